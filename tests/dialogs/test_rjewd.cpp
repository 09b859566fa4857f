// The RJE workstation dialog, which this release does not offer (no menu
// opens it: the RJE switch is off), reached here through its display
// procedure: a new workstation with an RJE LU (checked byte by byte at the
// define's offsets), the checks of its fields, at most five LUs.
#include <gtest/gtest.h>

#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/services/vgarjew.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF061;

// Copies text up to its terminator or n bytes, whichever comes first, and leaves the rest as pad.
// padded("WS2", 4) gives "WS2 ", and a longer text is cut with no terminator.
std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
  return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// The program starts once for the suite, so TearDown has to leave no dialog behind for the next
// test. The helpers look the dialog and its widgets up again at each use, since a successful OK
// closes the dialog.
class RjeDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    EXPECT_EQ(gvga_supported[VGA_SUPPORT_RJE], 0);  // not offered in this release
    nofsim::clear_received();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_RJEWD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    RunningProgram::TearDown();
  }
  // Gives null once no dialog is displayed, which is also how the test sees that OK closed it.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_RJEWD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*rjewd") + role).c_str()) : nullptr;
  }
  // Empties the field first, so the typed text replaces what was there. A failed assertion leaves
  // just this helper; the test itself goes on.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // The dialog must be open and the list must exist, as the widget goes to Xt without a check.
  static int items(const char *role) {
    int n = 0;
    XtVaGetValues(field(role), XmNitemCount, &n, nullptr);
    return n;
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kDefine) out.push_back(r.block);
    }
    return out;
  }
  // Reads the box before answering it, then answers so that the dialog can be edited again. If OK
  // raised no box, the returned Box has open false.
  static Box refusal() {
    press("OKButton");
    Box b = box_of(dialog());
    if (b.open) answer_box(dialog());
    return b;
  }
};

TEST_F(RjeDialog, ANewWorkstationWithItsRjeLu) {
  ASSERT_TRUE(vga_display_rje_dialog(nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(items("AssignedList"), 0);
  ASSERT_GE(items("AvailableList"), 1);  // HRJE0001 of the sample
  EXPECT_FALSE(XtIsSensitive(field("AddButton")));
  // The checks, in their order.
  set("Name", "WS2");
  // One more field is filled between refusals, so the changing message shows which check comes
  // next. The first box is kept because its help is compared too.
  Box b = refusal();
  EXPECT_EQ(b.text, box_text(1102, ""));
  EXPECT_EQ(b.help, "rjewd");
  set("User", "batch");
  EXPECT_EQ(refusal().text, box_text(1099, ""));
  set("Group", "operators");
  EXPECT_EQ(refusal().text, box_text(1100, ""));
  EXPECT_TRUE(defines().empty());
  // List positions count from 1. True makes Motif run the selection callback, as a click would;
  // without it the program would not learn of the selection and Add would stay insensitive.
  XmListSelectPos(field("AvailableList"), 1, True);
  app_settle();
  EXPECT_TRUE(XtIsSensitive(field("AddButton")));
  press("AddButton");
  EXPECT_EQ(items("AssignedList"), 1);
  EXPECT_FALSE(XtIsSensitive(field("AddButton")));
  set("Desc", "Night batch");
  press("OKButton");
  std::vector<std::vector<unsigned char>> d = defines();
  ASSERT_EQ(d.size(), 1u);
  const std::vector<unsigned char> &blk = d[0];
  // The LU names start at offset 276 with 8 bytes apiece, so five of them end at 276 + 40 = 316.
  ASSERT_EQ(blk.size(), 316u);
  // The opcode is stored low byte first: 0xF061 becomes 0x61, 0xF0.
  EXPECT_EQ(blk[0], 0x61);
  EXPECT_EQ(blk[1], 0xF0);
  EXPECT_EQ(bytes(blk, 12, 4), padded("WS2", 4));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&blk[16])), "Night batch");
  EXPECT_EQ(blk[47], 0);
  EXPECT_EQ(bytes(blk, 64, 32), padded("batch", 32));
  EXPECT_EQ(bytes(blk, 96, 32), padded("operators", 32));
  EXPECT_EQ(bytes(blk, 128, 128), std::vector<unsigned char>(128, 0));  // no system: zeros, not blanks
  EXPECT_EQ(blk[256], 1);
  EXPECT_EQ(blk[257], 0);
  // The LU name travels in EBCDIC, while the workstation, user and group names above are compared
  // as blank-padded ASCII.
  EXPECT_EQ(bytes(blk, 276, 8), ebcdic("HRJE0001", 8));
  EXPECT_EQ(bytes(blk, 284, 32), std::vector<unsigned char>(32, 0));
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
