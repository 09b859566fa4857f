// The TN3270 defaults dialog in the running program: what it shows of the
// node's block, the define it sends (checked byte by byte at the block's
// offsets), the interval's bounds, and a refused define.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatndfd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

// Drives the defaults dialog on the node "central" through its real widgets, with a simulated node
// recording each verb it receives. A test writes the node's 40-byte block with store, opens the
// dialog, edits it with set and press, then reads the sent blocks back from defines. The sent
// block is a 12-byte head followed by those 40 bytes, so stored offset n is found at n + 12. The
// program is started once for the suite, so the stored block outlives a test, and a test that
// checks values has to call store before open_dialog.
constexpr NB_USHORT kDefine = 0xF098;

// Low byte first, as the block holds its numbers: 600 is 0x0258 and is stored as 0x58, 0x02.
void put16(unsigned char *b, std::size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char *b, std::size_t at, unsigned long v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
// There is no bounds check in either reader: the block must reach at least at + 2 bytes here and
// at + 4 in get32.
unsigned get16(const std::vector<unsigned char> &b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Each byte is widened before its shift, so a top byte of 0xFF shifted by 24 cannot reach the sign
// bit of an int. The interval 4294967295 depends on this.
unsigned long get32(const std::vector<unsigned char> &b, std::size_t at) {
  return static_cast<unsigned long>(b[at]) | (static_cast<unsigned long>(b[at + 1]) << 8) |
         (static_cast<unsigned long>(b[at + 2]) << 16) | (static_cast<unsigned long>(b[at + 3]) << 24);
}

class TnDefaultsDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  // The record of received verbs is emptied after the base class has set up, so defines counts
  // just what the test itself sent.
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // A test that stops at a failed ASSERT leaves its dialog open. It is closed here, boxes first,
  // or the next test would find it through dialog and work on old fields.
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNDFD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // The node's stored block: force responses, keepalive type, interval, and
  // a marker in the carried bytes (block 8..39).
  static void store(unsigned force, unsigned type, unsigned long interval) {
    // Writes straight into the node's memory and sends no verb, so it leaves no trace in defines.
    unsigned char *b = central()->tn_defaults;
    std::memset(b, 0, 40);
    put16(b, 0, force);
    put16(b, 2, type);
    put32(b, 4, interval);
    // The markers run from 0xA8 at byte 8 to 0xC7 at byte 39. No two are equal, so a copy shifted
    // by even one byte is noticed.
    for (int i = 8; i < 40; ++i) b[i] = static_cast<unsigned char>(0xA0 + i);
  }
  // Null means that no defaults dialog is displayed, which is how the tests tell that OK or Cancel
  // closed it.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNDFD);
    return open.empty() ? nullptr : open.back();
  }
  // The leading "*" finds the widget at any depth below the main widget, so the tests do not
  // depend on the dialog's layout.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    return XtNameToWidget(d->main_widget, (std::string("*tndfd") + role).c_str());
  }
  // The field is emptied first so that the typed text replaces the old value. A failed ASSERT in
  // this helper leaves the helper alone; the calling test runs on.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // A press may close the dialog, so callers ask for dialog and field again afterwards and keep no
  // widget across it.
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static bool open_dialog() {
    if (!vga_display_tn_defaults_dialog(central())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefine) out.push_back(r.block);
    return out;
  }
  // The dialog hides a row by this resource while the row stays managed. Asking whether the widget
  // is managed would not tell a hidden row from a shown one.
  static bool mapped(Widget w) {
    Boolean m = False;
    XtVaGetValues(w, XmNmappedWhenManaged, &m, nullptr);
    return m == True;
  }
};

// The TN server window's settings entry opens this dialog over the node.
TEST_F(TnDefaultsDialog, TheTnServerWindowsSettingsEntryOpensIt) {
  ASSERT_NE(open_node_window("central"), nullptr);
  ASSERT_TRUE(vga_display_tn_window(central()));
  app_settle();
  std::vector<VGA_DIALOG_DESC *> windows = displayed_dialogs(VGA_UID_TNW);
  ASSERT_EQ(windows.size(), 1u);
  Widget entry = XtNameToWidget(windows[0]->main_widget, "*tnwMenuAdvButton");
  ASSERT_NE(entry, nullptr);
  XtCallCallbacks(entry, XmNactivateCallback, nullptr);  // as the menu entry is chosen
  app_settle();
  EXPECT_FALSE(box_of(windows[0]).open) << box_of(windows[0]);
  EXPECT_NE(dialog(), nullptr) << "the defaults dialog opens";
  // TearDown closes defaults dialogs alone, so the TN window this test opened has to be closed
  // here.
  vga_close_children(windows[0], 1, 1);
}

TEST_F(TnDefaultsDialog, AStoredIntervalZeroShowsSixHundredAndNopWithOkSendsIt) {
  store(1, 0, 0);
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1264, "cs", 128, central()->name));
  // An interval of 0 lies outside the accepted range, so the dialog offers 600 in its place. The
  // text is there even while the row is hidden.
  EXPECT_EQ(app_text(field("KeepaliveInt")), "600");
  EXPECT_TRUE(XmToggleButtonGetState(field("NoKeepaliveButton")));
  EXPECT_FALSE(mapped(field("KeepaliveIntRowCol1")));
  EXPECT_TRUE(XmToggleButtonGetState(field("ForceResponsesButton")));
  app_screenshot("tndfd");
  press("NOPKeepaliveButton");
  EXPECT_TRUE(mapped(field("KeepaliveIntRowCol1")));
  EXPECT_FALSE(XmToggleButtonGetState(field("NoKeepaliveButton")));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  // 12 bytes of head and the 40 bytes of the stored block.
  ASSERT_EQ(b.size(), 52u);
  EXPECT_EQ(b[0], 0x98);
  EXPECT_EQ(b[1], 0xF0);
  EXPECT_EQ(get16(b, 12), 1u);   // force responses
  EXPECT_EQ(get16(b, 14), 1u);   // NOP
  EXPECT_EQ(get32(b, 16), 600u);  // the interval
  // Byte 20 of the define is stored byte 8 and must be 0xA8; byte 51 is stored byte 39 and must be
  // 0xC7.
  for (std::size_t i = 20; i < 52; ++i) EXPECT_EQ(b[i], 0xA0 + (i - 12)) << "carried byte " << i;
  for (std::size_t i = 2; i < 4; ++i) EXPECT_EQ(b[i], 0) << i;
  // The node keeps what was sent.
  EXPECT_EQ(central()->tn_defaults[2], 1);
  // 600 is 2 * 256 + 88, so byte 4 holds 88 and byte 5 holds 2.
  EXPECT_EQ(central()->tn_defaults[4], 600 & 0xFF);
  EXPECT_EQ(central()->tn_defaults[5], 600 >> 8);
}

TEST_F(TnDefaultsDialog, TimingMarkSendsTheTypedIntervalAndNoKeepaliveKeepsTheStoredOne) {
  store(0, 2, 77);
  ASSERT_TRUE(open_dialog());
  EXPECT_TRUE(XmToggleButtonGetState(field("TMKeepaliveButton")));
  EXPECT_EQ(app_text(field("KeepaliveInt")), "77");
  set("KeepaliveInt", "4294967295");
  // Force responses was stored as 0, so this press turns it on and the first define carries 1 at
  // offset 12.
  press("ForceResponsesButton");
  press("OKButton");
  // With no keepalive the field is not read: the block keeps 4294967295.
  ASSERT_TRUE(open_dialog());
  press("NoKeepaliveButton");
  set("KeepaliveInt", "");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(get16(sent[0], 12), 1u);
  EXPECT_EQ(get16(sent[0], 14), 2u);
  EXPECT_EQ(get32(sent[0], 16), 4294967295UL);
  EXPECT_EQ(get16(sent[1], 14), 0u);
  // Had the emptied field been read, OK would have refused it and there would be no second define.
  EXPECT_EQ(get32(sent[1], 16), 4294967295UL);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(TnDefaultsDialog, IntervalsOutsideTheBoundsAreRefusedAndNothingIsSent) {
  // 4294967296 is one above the largest 32-bit value. 4294967297 cut to 32 bits would become 1, a
  // valid interval, so the check has to happen before any narrowing. Empty text has a message of
  // its own.
  struct Case {
    const char *text;
    NB_USHORT message;
  } cases[] = {{"4294967296", 1266}, {"99999999999", 1266}, {"4294967297", 1266}, {"0", 1266}, {"", 1265}};
  store(0, 2, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A refusal leaves the dialog open, so from the second case on this call raises the same
    // dialog again.
    ASSERT_TRUE(open_dialog());
    set("KeepaliveInt", c.text);
    press("OKButton");
    ASSERT_NE(dialog(), nullptr);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    if (c.message == 1266) {
      EXPECT_EQ(b.text, box_text(1266, "l l", NB_ULONG(1), NB_ULONG(4294967295UL)));
    } else {
      EXPECT_EQ(b.text, box_text(1265, ""));
    }
    EXPECT_EQ(b.help, "tndfd");
    ASSERT_TRUE(answer_box(dialog()));
    // A refusal by the dialog's own check gives OK back once the box is answered, so the user can
    // correct the field.
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  }
  EXPECT_TRUE(defines().empty());
}

TEST_F(TnDefaultsDialog, ARefusedDefineKeepsOkAndApplyInsensitiveUntilClosed) {
  store(0, 1, 30);
  ASSERT_TRUE(open_dialog());
  // The scripted return codes make the node refuse the define, after the dialog's own checks have
  // passed.
  nofsim::script_rc(kDefine, 0x0100, 0x12345678);
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr);
  Box b = box_of(dialog());
  EXPECT_TRUE(b.open);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_FALSE(XtIsSensitive(field("OKButton")));
  EXPECT_FALSE(XtIsSensitive(field("ApplyButton")));
  EXPECT_EQ(central()->tn_defaults[4], 30);  // the store keeps its block
  press("CancelButton");
  EXPECT_EQ(dialog(), nullptr);
  // The node keeps a pointer to its open dialog, and closing must clear it so that the next
  // request builds a new one.
  EXPECT_EQ(central()->gui_data.tn_defaults_dialog, nullptr);
  nofsim::clear_scripts();
  ASSERT_TRUE(open_dialog());
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  EXPECT_TRUE(XtIsSensitive(field("ApplyButton")));
  // A second request raises the open dialog.
  ASSERT_TRUE(vga_display_tn_defaults_dialog(central()));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_TNDFD).size(), 1u);
}

}  // namespace
