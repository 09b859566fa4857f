// Without domain support the node window is the program's main window: a
// placeholder while the domain is read, then the first node of the domain;
// closing it asks whether to end the program.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <string>
#include <utility>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
// Started without waiting for the domain: the placeholder is looked at.
class MainNodeWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "no", 1);  // a stand-alone node
    started_ = app_start() == 1;
  }
};
}  // namespace

TEST_F(MainNodeWindow, ThePlaceholderBecomesTheFirstNodesWindow) {
  ASSERT_NE(gvga_main_dialog, nullptr);
  ASSERT_EQ(gvga_main_dialog->dialog_id, VGA_UID_NODEW);
  auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(gvga_main_dialog);
  if (gvga_build_ended == 0) {
    // While the domain is read: the placeholder, insensitive, with its message.
    EXPECT_EQ(app_title(gvga_main_dialog->shell), vga_msg(VMSG(884)));
    EXPECT_FALSE(XtIsSensitive(gvga_main_dialog->main_widget));
  }
  ASSERT_TRUE(app_run_until([] { return gvga_build_ended != 0; }, 15000));
  app_settle();
  dismiss_boxes(gvga_main_dialog);
  VGA_NODE *first = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gvga_main_dialog->parent_item, first);
  EXPECT_EQ(first->gui_data.node_window, gvga_main_dialog);
  EXPECT_TRUE(XtIsSensitive(gvga_main_dialog->main_widget));
  std::string name(first->name, VGA_NODE_NAME_LENGTH);
  name = name.substr(0, name.find_first_of(std::string(" \0", 2)));
  char title[300];
  vga_print_msg(title, sizeof title, vga_msg(VMSG(879)), "s", name.c_str());
  EXPECT_EQ(app_title(gvga_main_dialog->shell), title);
  EXPECT_EQ(first->connectivity_viewer_root.draw_widget, desc->link);
  EXPECT_TRUE(first->connectivity_viewer_root.displayed);
  EXPECT_EQ(app_text(desc->message_bar), "");
  // No Windows menu entries without domain support.
  EXPECT_TRUE(menu_labels(desc->window_menu, "NodeItem").empty());
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-main").empty());

  // Closing the main window is the exit question; the window stays.
  EXPECT_EQ(vga_nodew_close_proc(gvga_main_dialog, 0), 0);
  ASSERT_TRUE(wait_for_box(gvga_main_dialog));
  const Box b = box_of(gvga_main_dialog);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.help, "confirmexit");
  EXPECT_EQ(first->gui_data.node_window, gvga_main_dialog);
  EXPECT_TRUE(answer_box(gvga_main_dialog, VGA_ANSWER_CANCEL));
  EXPECT_EQ(gvga_exit_code, 0);
}

// The server button has room for the node's name over any of its states, so
// the toolbar does not move when the state changes.
TEST_F(MainNodeWindow, TheServerButtonKeepsItsWidthWhateverTheNodesState) {
  ASSERT_TRUE(app_run_until([] { return gvga_build_ended != 0; }, 15000));
  auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(gvga_main_dialog);
  VGA_NODE *node = static_cast<VGA_NODE *>(gvga_main_dialog->parent_item);
  ASSERT_NE(node, nullptr);
  const NB_ULONG state = node->node_state;
  auto geometry = [&] {
    Dimension width = 0;
    XtVaGetValues(desc->text_server, XmNwidth, &width, nullptr);
    int start_x = 0, start_y = 0;
    Window child = 0;
    XTranslateCoordinates(gvga_display, XtWindow(desc->button_start), DefaultRootWindow(gvga_display), 0, 0,
                          &start_x, &start_y, &child);
    return std::make_pair(static_cast<int>(width), start_x);
  };
  const auto before = geometry();
  for (NB_ULONG s : {VGA_NODE_STATE_ACTIVE, VGA_NODE_STATE_STARTING, VGA_NODE_STATE_STOPPED,
                     VGA_NODE_STATE_STOPPING, VGA_NODE_STATE_UNCONFIGURED}) {
    SCOPED_TRACE(s);
    node->node_state = s;
    vga_update_node_window(node);
    app_run(50);
    EXPECT_EQ(geometry(), before) << "server text " << app_label(desc->text_server);
  }
  node->node_state = state;
  vga_update_node_window(node);
  app_run(50);
}
