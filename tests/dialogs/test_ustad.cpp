// The user status dialog in the running program over the sample domain: the
// LU a user holds, the title of a user without LUs and of a group, a second
// request raising the first dialog, and the close giving the lines back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgauserw.h"
#include "vga/services/vgaustad.h"
#include "vga/store/vgads.h"
#include "vga/store/vgawinp.h"

namespace {

std::vector<unsigned char> padded(const char *text, std::size_t n) {
  std::vector<unsigned char> out(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
VGA_USER *user(const char *name) {
  std::vector<unsigned char> key = padded(name, 32);
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key.data()));
}

class UserStatusDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_TRUE(vga_display_user_window());
    app_settle();
  }
  void TearDown() override {
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_USTAD)) vga_close_children(d, 1, 1);
    RunningProgram::TearDown();
  }
};

TEST_F(UserStatusDialog, AliceHoldsHerLuAndAGroupWithoutLusSaysSo) {
  VGA_USER *alice = user("alice");
  ASSERT_NE(alice, nullptr);
  ASSERT_EQ(alice->session_count, 1);
  ASSERT_TRUE(vga_display_user_status_dialog(alice));
  app_settle();
  std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_USTAD);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(alice->gui_data.status_dialog, open[0]);
  EXPECT_EQ(app_title(open[0]->shell), box_text(1442, "cs", 32, padded("alice", 32).data()));
  // A second request raises the same dialog.
  ASSERT_TRUE(vga_display_user_status_dialog(alice));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_USTAD).size(), 1u);
  char title[1024];
  vga_ustad_create_title_viewer_text(alice, title);
  EXPECT_EQ(std::string(title), box_text(1436, ""));
  // The title line and the LU alice holds (the list's first line is its title).
  VGA_USTAD_LIST *list = vga_window_ustad_list(open[0]);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> lines = line_texts(&list->viewer_root);
  ASSERT_EQ(lines.size(), 2u);
  VGA_VIEWER_ITEM *top = vga_viewer_first_line(&list->viewer_root);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->type, VGA_VIEWER_USER_STATUS_TITLE);
  VGA_VIEWER_ITEM *second = vga_viewer_get_next_item(&list->viewer_root, top);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->type, VGA_VIEWER_USER_STATUS);
  EXPECT_NE(line_text(second).find("HDSP0002"), std::string::npos) << line_text(second);
  // The group "printers" holds no LU.
  VGA_USER *printers = user("printers");
  ASSERT_NE(printers, nullptr);
  ASSERT_TRUE(vga_display_user_status_dialog(printers));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_USTAD).size(), 2u);
  vga_ustad_create_title_viewer_text(printers, title);
  EXPECT_EQ(std::string(title), box_text(1440, ""));
  VGA_USTAD_LIST *group_list = vga_window_ustad_list(printers->gui_data.status_dialog);
  ASSERT_NE(group_list, nullptr);
  EXPECT_EQ(line_texts(&group_list->viewer_root).size(), 1u);
  app_screenshot("ustad");
  // The close gives the user's link back.
  vga_close_children(alice->gui_data.status_dialog, 1, 0);
  app_settle();
  EXPECT_EQ(alice->gui_data.status_dialog, nullptr);
}

}  // namespace
