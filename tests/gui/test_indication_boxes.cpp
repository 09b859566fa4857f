// The boxes of the domain's indications, in the running program: a node
// whose connection is lost shows "nodedead" and leaves the domain window's
// list; the node software shutting down ends the program with code 167 after
// the "systemshutdown" box, and status 0 once the box is acknowledged.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <string>

#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"

namespace {
std::string box_text(VGA_DIALOG_DESC *desc) {
  XmString s = nullptr;
  XtVaGetValues(desc->modal_dlg.dialog, XmNmessageString, &s, nullptr);
  char *t = static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(s);
  std::string out = t ? t : "";
  XtFree(t);
  return out;
}
void press_ok(VGA_DIALOG_DESC *desc) { app_press(XmMessageBoxGetChild(desc->modal_dlg.dialog, XmDIALOG_OK_BUTTON)); }

VGA_NODE *node_called(const char *name) {
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (std::string(n->name, strnlen(n->name, sizeof n->name)) == name) return n;
  }
  return nullptr;
}

// Acknowledges the box that the end of the program shows, from a timer,
// since the program waits for it inside its own loop.
std::string acknowledged_key;
void acknowledge_when_shown(XtPointer, XtIntervalId *) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  if (main && main->modal_dlg.open && main->modal_dlg.dialog) {
    acknowledged_key = main->modal_dlg.help_key ? main->modal_dlg.help_key : "";
    press_ok(main);
    return;
  }
  XtAppAddTimeOut(gvga_app_context, 50, acknowledge_when_shown, nullptr);
}

class IndicationBoxes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    started = app_start();
    app_run_until([] { return gvga_build_ended != 0; }, 10000);
    app_run(200);
    if (started && gvga_main_dialog->modal_dlg.open) press_ok(gvga_main_dialog);  // the start-up's box
    take_records();
  }
  static int started;
};
int IndicationBoxes::started = 0;
}  // namespace

TEST_F(IndicationBoxes, ALostNodeShowsNodedeadAndLeavesTheDomain) {
  ASSERT_EQ(started, 1);
  ASSERT_NE(node_called("branch"), nullptr);
  const NB_ULONG lost = nofsim::target_of("branch");
  ASSERT_NE(lost, 0u);
  ASSERT_GE(nofsim::nof_status(0x1234, lost), 1);
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  ASSERT_TRUE(app_run_until([&] { return main->modal_dlg.open != 0; }, 3000));
  EXPECT_EQ(main->modal_dlg.type, VGA_BOX_INFO);
  EXPECT_STREQ(main->modal_dlg.help_key, "nodedead");
  const std::string text = box_text(main);
  EXPECT_NE(text.find("branch"), std::string::npos) << text;
  EXPECT_EQ(node_called("branch"), nullptr) << "in domain mode the node is released at once";
  EXPECT_FALSE(app_screenshot("indication-nodedead").empty());
  press_ok(main);
  app_run(200);
  EXPECT_EQ(gvga_exit_code, 0) << "acknowledging it in domain mode ends nothing";
  take_records();
}

// Last: it ends the program.
TEST_F(IndicationBoxes, TheNodeSoftwareShuttingDownEndsWithItsBox) {
  ASSERT_EQ(started, 1);
  ASSERT_GE(nofsim::nof_status(0x5543, 0), 1);
  ASSERT_TRUE(app_run_until([] { return gvga_exit_code != 0; }, 3000));
  EXPECT_EQ(gvga_exit_code, 167);
  XtAppAddTimeOut(gvga_app_context, 50, acknowledge_when_shown, nullptr);
  EXPECT_EQ(app_finish(), 0);
  EXPECT_EQ(acknowledged_key, "systemshutdown");
}
