// The APPC-over-IP defaults dialog in the running program: a new block's
// values and the settings the dialog does not show, as sent (byte by byte at
// the define's offsets); a stored block carried; the suffix and port rules;
// the routing lock of a running node; a refused define.  The Mistra window
// that opens it is switched off in this release: the tests open the dialog
// through its display procedure.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgaapdfd.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {

// Drives the dialog as a user would and compares what the simulated node software received with
// what the node then holds. Each test starts from a stopped node without stored defaults; it may
// store a block, opens the dialog, types into fields, presses a button, and then reads defines()
// and node()->mistra_defaults. The same 344 bytes appear in two places: the sent block puts a
// 12-byte head before them, so the port, at stored offset 248, is sent at 260. SetUp takes away
// the node's own defaults and state, and TearDown must put both back, since the tests share one
// running program.
constexpr NB_USHORT kDefine = 0xFC00;

// Low byte first: 0x8D, 0x01 gives 141 + 256 = 397. There is no bounds check, so the caller must
// know that at + 1 lies inside the block.
unsigned get16(const std::vector<unsigned char> &b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
unsigned long get32(const std::vector<unsigned char> &b, std::size_t at) {
  return static_cast<unsigned long>(b[at]) | (static_cast<unsigned long>(b[at + 1]) << 8) |
         (static_cast<unsigned long>(b[at + 2]) << 16) | (static_cast<unsigned long>(b[at + 3]) << 24);
}
// Low byte first, to match get32: 1001 is 0x3E9 and is written as E9 03 00 00.
void put32(unsigned char *b, std::size_t at, unsigned long v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
// Ends at the first zero byte or after width bytes, whichever comes first, so leftovers behind a
// terminator do not show in the result; the tests check those bytes separately.
std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t width) {
  std::string s;
  for (std::size_t i = at; i < at + width && b[i] != 0; ++i) s += static_cast<char>(b[i]);
  return s;
}

// The tests write node_state and the defaults directly into the node's record in the store, which
// is why the fixture saves both.
class AppcIpDefaultsDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    // Set after start() and left on for the whole suite: one test presses ApplyButton and another
    // expects it to be sensitive.
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
    // The copy has to be taken before the delete below. A node without defaults leaves saved_
    // empty, and TearDown then restores none.
    if (node()->mistra_defaults) saved_.assign(node()->mistra_defaults, node()->mistra_defaults + 344);
    vga_delete_mistra_appcip_defaults(node());
    state_ = node()->node_state;
    node()->node_state = VGA_NODE_STATE_STOPPED;
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_APDFD)) {
      // An open message box is dismissed before its dialog is closed, so a test that failed
      // halfway leaves neither behind for the next one.
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    app_settle();
    vga_delete_mistra_appcip_defaults(node());
    if (!saved_.empty()) vga_add_mistra_appcip_defaults(node(), saved_.data());
    node()->node_state = state_;
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("branch"); }
  // Stored defaults (block offsets): routing, suffix, port, description, the
  // five settings the dialog does not show, markers in the carried bytes.
  static void store(unsigned char routing, const char *suffix, unsigned port, const char *description) {
    // The zero fill supplies the terminators, as the copies below take only strlen bytes.
    unsigned char b[344] = {};
    b[0] = routing;
    std::memcpy(b + 1, suffix, std::strlen(suffix));
    put32(b, 240, 1001);
    put32(b, 244, 1002);
    // Low byte first: 2500 is 0x09C4, stored as C4 09.
    b[248] = static_cast<unsigned char>(port & 0xFF);
    b[249] = static_cast<unsigned char>(port >> 8);
    put32(b, 252, 1003);
    put32(b, 256, 1004);
    put32(b, 260, 1005);
    std::memcpy(b + 264, description, std::strlen(description));
    b[239] = 0x5A;  // the byte after the suffix's room
    // Forty-eight different values, 0x80 to 0xAF, so a byte moved by one place is noticed as well
    // as a lost one.
    for (int i = 296; i < 344; ++i) b[i] = static_cast<unsigned char>(0x80 + (i - 296));
    vga_add_mistra_appcip_defaults(node(), b);
  }
  // Null when none is displayed, which the tests use as the sign that OK or Cancel closed it.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_APDFD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*apdfd") + role).c_str()) : nullptr;
  }
  // A field's text as typed (the field's own filter applies).
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    // A fatal assertion in a helper leaves only the helper; the test itself goes on.
    ASSERT_NE(w, nullptr) << role;
    // Emptied first, so that the typed text replaces the old value instead of joining it.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static bool open_dialog() {
    if (!vga_display_mistra_appcip_dialog(node())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static Widget chosen() {
    Widget w = nullptr;
    XtVaGetValues(field("RoutingMenu"), XmNmenuHistory, &w, nullptr);
    return w;
  }
  static void choose(const char *entry) {
    // Setting the history does not run the entry's callbacks. The test that uses this expects
    // routing 0 in the define, so the dialog has to read the menu itself when it sends.
    XtVaSetValues(field("RoutingMenu"), XmNmenuHistory, field(entry), nullptr);
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefine) out.push_back(r.block);
    return out;
  }
  // Answers the open box after checking its text and help key.
  static void expect_box(const std::string &text) {
    ASSERT_NE(dialog(), nullptr);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open) << text;
    EXPECT_EQ(b.text, text);
    EXPECT_EQ(b.help, "apdfd");
    // Answered here so that the box is not still open when the test presses the next button.
    ASSERT_TRUE(answer_box(dialog()));
  }
  std::vector<unsigned char> saved_;
  NB_ULONG state_ = 0;
};

// The Mistra window's add-defaults request opens the dialog through the open table.
TEST_F(AppcIpDefaultsDialog, TheMistraWindowsRequestOpensIt) {
  ASSERT_NE(vga_get_open_proc(VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS), nullptr);
  VGA_NODEW_OPEN_REQUEST request{};
  request.what = VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS;
  request.node = node();
  vga_open_request(request);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(node()->gui_data.mistra_defaults_dialog, dialog());
  // SetUp stopped the node, so the message for a running node must not appear.
  EXPECT_FALSE(box_of(dialog()).open);
}

TEST_F(AppcIpDefaultsDialog, ANewBlockSendsRoutingTwoPort397AndTheHiddenValues) {
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(95, "cs", 128, node()->name));
  EXPECT_EQ(chosen(), field("RoutingSNATCPIP"));
  EXPECT_TRUE(XtIsSensitive(field("RoutingSNA")));
  EXPECT_EQ(app_text(field("PortNumber")), "397");
  EXPECT_EQ(app_text(field("DomainName")), VGA_APDFD_DEFAULT_SUFFIX);
  EXPECT_EQ(app_text(field("Desc")), "");
  app_screenshot("apdfd");
  set("Desc", "Branch defaults");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  // 12 head bytes and the 344 bytes of the stored block.
  ASSERT_EQ(b.size(), 356u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0xFC);
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(b[i], 0) << "head byte " << i;
  EXPECT_EQ(b[12], 2) << "SNA then TCP/IP";
  EXPECT_EQ(text_at(b, 13, 238), "appcip.local");
  // The suffix has 12 characters, so the check starts at its terminator, byte 25, and runs to 251,
  // the byte behind the 238 bytes of room.
  for (std::size_t i = 13 + 12; i < 252; ++i) EXPECT_EQ(b[i], 0) << "suffix room " << i;
  EXPECT_EQ(get32(b, 252), 300u);
  EXPECT_EQ(get32(b, 256), 30u);
  EXPECT_EQ(get16(b, 260), 397u);
  EXPECT_EQ(get16(b, 262), 0u);
  EXPECT_EQ(get32(b, 264), 30u);
  EXPECT_EQ(get32(b, 268), 3u);
  EXPECT_EQ(get32(b, 272), 60u);
  EXPECT_EQ(text_at(b, 276, 32), "Branch defaults");
  // The description's 15 characters end at 290; its terminator, the rest of its room and the tail
  // must be zero in a new block.
  for (std::size_t i = 276 + 15; i < 356; ++i) EXPECT_EQ(b[i], 0) << i;
  // The node keeps them, and the next opening shows them under the other title.
  ASSERT_NE(node()->mistra_defaults, nullptr);
  // The head is skipped: byte 12 of the define is byte 0 of what the node stores.
  EXPECT_EQ(std::memcmp(node()->mistra_defaults, b.data() + 12, 344), 0);
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(103, "cs", 128, node()->name));
  EXPECT_EQ(app_text(field("Desc")), "Branch defaults");
}

TEST_F(AppcIpDefaultsDialog, StoredDefaultsAreShownAndEveryByteTheDialogDoesNotEditGoesBackUnchanged) {
  store(3, "sna.example.com", 2500, "Old");
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(chosen(), field("RoutingTCPIPSNA"));
  EXPECT_EQ(app_text(field("DomainName")), "sna.example.com");
  EXPECT_EQ(app_text(field("PortNumber")), "2500");
  EXPECT_EQ(app_text(field("Desc")), "Old");
  choose("RoutingSNA");
  set("DomainName", "ip.example.org");
  set("PortNumber", "65535");
  set("Desc", "0123456789012345678901234567890");  // 31 characters
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr) << "Apply keeps the dialog";
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  ASSERT_EQ(b.size(), 356u);
  EXPECT_EQ(b[12], 0);
  EXPECT_EQ(text_at(b, 13, 238), "ip.example.org");
  // The new suffix has 14 characters and the old one 15, so byte 27 would still hold the old final
  // letter if only the new text were copied over it.
  for (std::size_t i = 13 + 14; i < 251; ++i) EXPECT_EQ(b[i], 0) << "the old suffix's bytes are cleared: " << i;
  EXPECT_EQ(b[251], 0x5A) << "carried";
  // The five stored numbers run from 1001 to 1005, all different, so two settings exchanged on the
  // way would be noticed.
  EXPECT_EQ(get32(b, 252), 1001u);
  EXPECT_EQ(get32(b, 256), 1002u);
  EXPECT_EQ(get16(b, 260), 65535u);
  EXPECT_EQ(get32(b, 264), 1003u);
  EXPECT_EQ(get32(b, 268), 1004u);
  EXPECT_EQ(get32(b, 272), 1005u);
  EXPECT_EQ(text_at(b, 276, 32), "0123456789012345678901234567890");
  EXPECT_EQ(b[307], 0) << "the description's terminator";
  // Sent byte 308 is stored byte 296, the first marker, 0x80.
  for (std::size_t i = 308; i < 356; ++i) EXPECT_EQ(b[i], 0x80 + (i - 308)) << "carried byte " << i;
  EXPECT_EQ(node()->mistra_defaults[0], 0);
  // The low byte of 65535, at the port's stored offset.
  EXPECT_EQ(node()->mistra_defaults[248], 0xFF);
}

TEST_F(AppcIpDefaultsDialog, PortsBelow2001Other397AndBadSuffixesAreRefusedAndNothingIsSent) {
  // These strings must outlive the table below, which keeps only their c_str() pointers.
  const std::string long_ok = std::string(63, 'x') + ".ok", long_no = std::string(64, 'x') + ".no";
  struct Case {
    const char *suffix, *port;
    NB_USHORT message;  // 0: accepted
    const char *focus;
  } cases[] = {
      {"appcip.local", "397", 0, nullptr},
      {"appcip.local", "2000", 97, "PortNumber"},
      {"appcip.local", "2001", 0, nullptr},
      {"appcip.local", "1", 97, "PortNumber"},
      {"appcip.local", "0", 97, "PortNumber"},
      {"appcip.local", "65536", 97, "PortNumber"},
      {"appcip.local", "", 99, "PortNumber"},
      {"", "397", 98, "DomainName"},
      {"a..b", "397", 96, "DomainName"},
      {".example", "397", 96, "DomainName"},
      {"a:b", "397", 96, "DomainName"},  // the field lets a colon through; the check does not
      {long_ok.c_str(), "397", 0, nullptr},  // a label of 63 characters
      {long_no.c_str(), "397", 96, "DomainName"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " " + c.port);
    // Cleared for each case, so that defines() counts this case alone.
    nofsim::clear_received();
    ASSERT_TRUE(open_dialog());
    set("DomainName", c.suffix);
    set("PortNumber", c.port);
    press("OKButton");
    if (c.message == 0) {
      EXPECT_EQ(dialog(), nullptr);
      ASSERT_EQ(defines().size(), 1u);
      // Compared as text, so the table's port string serves both as the input and as the expected
      // number.
      EXPECT_EQ(std::to_string(get16(defines()[0], 260)), c.port);
      EXPECT_EQ(text_at(defines()[0], 13, 238), c.suffix);
      continue;
    }
    // Message 97 takes two numbers, so its expected text is built with them; 96, 98 and 99 take
    // none.
    if (c.message == 97) {
      expect_box(box_text(97, "l l", NB_ULONG(1), NB_ULONG(65535)));
    } else {
      expect_box(box_text(c.message, ""));
    }
    EXPECT_TRUE(defines().empty());
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    EXPECT_EQ(XmGetFocusWidget(dialog()->main_widget), field(c.focus)) << "the focus on the refused field";
    // A refused dialog is still open; without the cancel, the next case would meet it instead of a
    // fresh one.
    press("CancelButton");
    EXPECT_EQ(dialog(), nullptr);
  }
}

TEST_F(AppcIpDefaultsDialog, ARunningNodeLocksTheRoutingAndTakesOnlyChangesOfDefaultsItHas) {
  // No defaults on a running node: the lock and 102 at the opening, 100 at OK.
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  ASSERT_TRUE(open_dialog());
  expect_box(box_text(102, ""));
  EXPECT_FALSE(XtIsSensitive(field("RoutingSNA")));
  EXPECT_FALSE(XtIsSensitive(field("RoutingTCPIP")));
  // A new block starts with routing 2, so this is the entry in use and the lock falls on the
  // others.
  EXPECT_TRUE(XtIsSensitive(field("RoutingSNATCPIP"))) << "the current entry stays";
  press("OKButton");
  expect_box(box_text(100, ""));
  EXPECT_TRUE(defines().empty());
  press("CancelButton");
  // Defaults of a running node: locked, but OK sends the define.
  store(1, "tcp.example.com", 397, "Run");
  ASSERT_TRUE(open_dialog());
  expect_box(box_text(102, ""));
  EXPECT_EQ(chosen(), field("RoutingTCPIP"));
  EXPECT_FALSE(XtIsSensitive(field("RoutingSNA")));
  set("PortNumber", "4000");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(defines().size(), 1u);
  // The locked routing is still sent, with its stored value 1, next to the changed port.
  EXPECT_EQ(defines()[0][12], 1);
  EXPECT_EQ(get16(defines()[0], 260), 4000u);
  // Opened while stopped (unlocked), started before OK: 101, nothing sent.
  nofsim::clear_received();
  node()->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(open_dialog());
  EXPECT_FALSE(box_of(dialog()).open);
  EXPECT_TRUE(XtIsSensitive(field("RoutingSNA")));
  // The state is changed directly in the store while the dialog stays open, and no field is
  // edited, so the refusal has to come from a look at the state when OK is pressed.
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  press("OKButton");
  expect_box(box_text(101, ""));
  EXPECT_TRUE(defines().empty());
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
}

TEST_F(AppcIpDefaultsDialog, ARefusedDefineShowsTheVerbsErrorAndLeavesTheDialogSensitive) {
  store(0, "keep.example.com", 397, "Kept");
  ASSERT_TRUE(open_dialog());
  // From here the simulator answers this verb with the given return codes until the scripts are
  // cleared.
  nofsim::script_rc(kDefine, 0x0100, 0x12345678);
  set("Desc", "Changed");
  press("OKButton");
  ASSERT_NE(dialog(), nullptr);
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, NB_ULONG(VGA_BOX_ERROR));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  EXPECT_TRUE(XtIsSensitive(field("ApplyButton")));
  // The description lies at stored offset 264. The old text shows that a refused define leaves the
  // node's copy alone.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node()->mistra_defaults + 264)), "Kept");
  // The next try goes through; a second request raises the one dialog.
  nofsim::clear_scripts();
  // The dialog is still open from the refusal, so this request must not create a second one.
  ASSERT_TRUE(vga_display_mistra_appcip_dialog(node()));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_APDFD).size(), 1u);
  // Nothing is typed again: the text entered before the refusal must have survived in the field
  // and is what goes out now.
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node()->mistra_defaults + 264)), "Changed");
  // The node's pointer has to be cleared with the dialog, or a later request would find a dialog
  // that is gone.
  EXPECT_EQ(node()->gui_data.mistra_defaults_dialog, nullptr);
}

}  // namespace
