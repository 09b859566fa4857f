// The node-limits answer that says a node's configuration file cannot be
// read, in the running program: box 889 names the node over the node window
// (clearing its message bar) or, without one, over the main dialog.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <cstring>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofbds.h"
#include "vga/windows/vgawin.h"

namespace {
// The answer: primary 0x0200, secondary 0x5549, limits the loader must not take.
std::vector<unsigned char> unreadable_file_answer() {
  // Every byte starts as 0x77, so a limit copied out of this answer by mistake would show up as a
  // non-zero value. The three fields are then laid over the filler at offsets 0, 4 and 8 in the
  // machine's own byte order.
  std::vector<unsigned char> b(288, 0x77);
  const NB_USHORT opcode = 0xF00B, primary = 0x0200;
  const NB_ULONG secondary = 0x5549;
  std::memcpy(b.data(), &opcode, 2);
  std::memcpy(b.data() + 4, &primary, 2);
  std::memcpy(b.data() + 8, &secondary, 4);
  return b;
}

// The name goes in at offset 2 of a zeroed 130-byte entry without a length check, so it must stay
// under 128 bytes to keep a terminating zero. Null comes back if the entry is not accepted.
VGA_NODE *add_node(const char *name) {
  std::vector<unsigned char> entry(130, 0);
  std::memcpy(entry.data() + 2, name, std::strlen(name));
  VGA_NODE *node = vga_init_vga_node(entry.data());
  return node ? vga_insert_vga_node(node) : nullptr;
}

class LimitsBox : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  // The exit code is global, so it is cleared before the base class ends the test; otherwise the
  // 164 set by a refused answer could be carried into the next one.
  void TearDown() override {
    vga_set_exit(0, 0, "", 0);
    RunningProgram::TearDown();
  }
};
}  // namespace

TEST_F(LimitsBox, TheBoxNamesTheNodeOverTheMainDialogWithoutANodeWindow) {
  VGA_NODE *node = add_node("farnode");
  ASSERT_NE(node, nullptr);
  std::vector<unsigned char> answer = unreadable_file_answer();
  EXPECT_EQ(vga_process_query_node_limits(node, answer.data()), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(gvga_exit_subcode, 0xF00Bu);
  EXPECT_TRUE(take_records().empty()) << "no problem-log record";
  EXPECT_EQ(node->limits[5], 0) << "the limits are not taken";
  vga_set_exit(0, 0, "", 0);  // the fatal box of the exit code is not this test's business
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  ASSERT_TRUE(wait_for_box(main, 2000));
  const Box b = box_of(main);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.help, "fileunavailable");
  EXPECT_NE(b.flat().find("farnode"), std::string::npos) << b;
  // Only the first 24 characters are compared with the raw message, because the shown text also
  // carries the node name, which is looked for separately.
  EXPECT_EQ(b.text.substr(0, 24), std::string(vga_msg(VMSG(889))).substr(0, 24)) << b;
  EXPECT_FALSE(app_screenshot("node-limits-file-unavailable").empty());
  EXPECT_TRUE(answer_box(main));
  EXPECT_FALSE(box_of(main).open);
}

TEST_F(LimitsBox, TheBoxGoesOverTheNodeWindowAndClearsItsMessageBar) {
  VGA_NODE *node = add_node("nearnode");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(vga_display_node_window(node, 1), 1);
  VGA_DIALOG_DESC *window = node->gui_data.node_window;
  ASSERT_NE(window, nullptr);
  app_settle();
  // The window is held as its common dialog part; the cast back to the full descriptor gives
  // access to the message bar.
  VGA_NODEW_DESC *nodew = reinterpret_cast<VGA_NODEW_DESC *>(window);
  ASSERT_NE(nodew->message_bar, nullptr);
  // Text is put in first, so that finding the bar empty later proves it was cleared.
  XmTextFieldSetString(nodew->message_bar, const_cast<char *>("Reading the node"));
  std::vector<unsigned char> answer = unreadable_file_answer();
  EXPECT_EQ(vga_process_query_node_limits(node, answer.data()), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  vga_set_exit(0, 0, "", 0);
  EXPECT_EQ(app_text(nodew->message_bar), "");
  ASSERT_TRUE(wait_for_box(window, 2000));
  const Box b = box_of(window);
  EXPECT_EQ(b.help, "fileunavailable");
  EXPECT_NE(b.flat().find("nearnode"), std::string::npos) << b;
  EXPECT_FALSE(box_of(gvga_main_dialog).open) << "not over the main dialog";
  EXPECT_TRUE(answer_box(window));
  vga_close_children(window, 1, 1);
  app_settle();
}
