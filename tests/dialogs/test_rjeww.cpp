// The RJE workstations window, which this release does not offer (no menu
// opens it: the RJE switch is off), reached through its display procedure:
// a workstation another administrator defines is listed, and deleted with
// its question and the 16-byte delete (checked at its offsets).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgarjew.h"
#include "vga/store/vgads.h"

// The test calls both callbacks with three null arguments, so what delete acts on comes from the
// line selected in the viewer.
void vga_rjeww_delete(Widget w, XtPointer client_data, XtPointer call_data);
void vga_rjeww_add(Widget w, XtPointer client_data, XtPointer call_data);

namespace {

std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// The tree is keyed by the four-byte name, so "WS9" must be padded to "WS9 " before the search.
// Gives null when the store has no such workstation, which the test uses to see both the arrival
// and the delete.
VGA_RJE_WKSTN *wkstn(const char *name) {
  std::vector<unsigned char> key = padded(name, 4);
  return static_cast<VGA_RJE_WKSTN *>(ntl_avl_find(&gvga_system->rje_tree, key.data()));
}

// The program starts once for the suite. TearDown closes workstation dialogs, such as the one Add
// opens, before the window, and dismisses the window's boxes before closing it, so that a test
// that stops early leaves nothing displayed.
class RjeWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void TearDown() override {
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_RJEWD)) vga_close_children(d, 1, 1);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_RJEWW)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    RunningProgram::TearDown();
  }
};

TEST_F(RjeWindow, ListsAWorkstationAndDeletesIt) {
  ASSERT_EQ(gvga_supported[VGA_SUPPORT_RJE], 0);
  ASSERT_TRUE(vga_display_rje_window());
  app_settle();
  std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_RJEWW);
  ASSERT_EQ(open.size(), 1u);
  VGA_DIALOG_DESC *window = open[0];
  EXPECT_EQ(app_title(window->shell), box_text(1110, ""));
  // Another administrator defines WS9.
  std::vector<unsigned char> b(316, 0);
  // The block has the layout of the dialog's own define: opcode low byte first, name at 12,
  // description at 16, user at 64, group at 96, one LU at 276. The system at 128 stays zero, which
  // the list must show as text 1108.
  b[0] = 0x61;
  b[1] = 0xF0;
  std::memcpy(&b[12], "WS9 ", 4);
  std::memcpy(&b[16], "Tape", 4);
  std::memcpy(&b[64], padded("batch", 32).data(), 32);
  std::memcpy(&b[96], padded("ops", 32).data(), 32);
  b[256] = 1;
  std::memcpy(&b[276], ebcdic("HRJE0001", 8).data(), 8);
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("", 1, b, &primary));
  // The define does not come from this program, so the event loop has to run until the store has
  // taken it in.
  ASSERT_TRUE(app_run_until([] { return wkstn("WS9") != nullptr; }));
  VGA_RJE_WKSTN *w = wkstn("WS9");
  const std::string text = line_text(&w->viewer);
  EXPECT_EQ(text.substr(0, 4), "WS9 ");
  EXPECT_NE(text.find(box_text(1108, "")), std::string::npos) << text;  // no system
  EXPECT_NE(text.find("Tape"), std::string::npos);
  // Delete works on the selection, so exactly one line must be selected before it is called.
  press_line(&gvga_system->rje_viewer_root, &w->viewer);
  ASSERT_EQ(gvga_system->rje_viewer_root.select_count, 1);
  // Drops what was received earlier, so the deletes counted below come from this one request.
  nofsim::clear_received();
  vga_rjeww_delete(nullptr, nullptr, nullptr);
  app_settle();
  Box q = box_of(window);
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.help, "confirmdeleterjework");
  // The name is passed with its length of 4, so its trailing blank is part of the question.
  EXPECT_EQ(q.text, box_text(1107, "cs", 4, "WS9 "));
  EXPECT_FALSE(q.ok_to_all);
  ASSERT_TRUE(answer_box(window, VGA_ANSWER_OK));
  std::vector<std::vector<unsigned char>> dels;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == 0xF062) dels.push_back(r.block);
  }
  ASSERT_EQ(dels.size(), 1u);
  // A 12-byte header and the four-byte name make 16.
  ASSERT_EQ(dels[0].size(), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&dels[0][12]), 4), "WS9 ");
  // The entry has left the tree, so w must not be used from here on.
  EXPECT_EQ(wkstn("WS9"), nullptr);
  // Add opens the dialog: the sample has an RJE LU.
  vga_rjeww_add(nullptr, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_RJEWD).size(), 1u);
  app_screenshot("rjeww");
}

}  // namespace
