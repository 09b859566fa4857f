// The express logon dialog in the running program: the define it sends
// (a clean head, the fields at the block's offsets), the fields it does
// not read when express logon is off, and the stopped-node rule.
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
#include "vga/services/vgatnexl.h"
#include "vga/store/vgads.h"

namespace {

// Runs the express logon dialog on the node "branch" and compares the define it sends with the
// node's stored block. Here the stored block is a full 304 bytes with its head, so stored and sent
// offsets are the same, and whatever a query left in the head would go out again unless the dialog
// clears it. SetUp forces the node's state to stopped, because the dialog sends nothing for a
// running node, and TearDown puts the old state back. Each test calls store before it opens the
// dialog.
constexpr NB_USHORT kDefine = 0xF08E;

// Stops at the first zero or after width bytes, so a field filled to its end does not run into the
// next one.
std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t width) {
  std::string s;
  for (std::size_t i = at; i < at + width && b[i] != 0; ++i) s += static_cast<char>(b[i]);
  return s;
}

class TnExlDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
    // The state is saved before it is overwritten. Tests change it again as they run, and TearDown
    // restores this value whatever they left.
    saved_state_ = node()->node_state;
    node()->node_state = VGA_NODE_STATE_STOPPED;
  }
  // The dialogs are closed while the test's node state still holds; the saved state returns after
  // that.
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNEXL)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    node()->node_state = saved_state_;
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("branch"); }  // stopped in the sample
  // The node's stored block as a query answer left it: the query's opcode
  // and return codes in the head, markers in the carried bytes.
  static void store(bool enabled, const char *address, unsigned port) {
    unsigned char *b = node()->tn_express_logon;
    // Everything is zeroed first, which also terminates the address: the copy below leaves out the
    // ending zero, so the address must stay shorter than 256 characters.
    std::memset(b, 0, 304);
    b[0] = 0x8F;  // the query's opcode 0xF08F
    b[1] = 0xF0;
    b[2] = 0x05;
    b[4] = 0x01;  // primary return code
    b[8] = 0x44;  // secondary return code
    b[11] = 0x55;
    std::memcpy(b + 12, address, std::strlen(address));
    // Low byte first: port 8990 is 0x231E and is stored as 0x1E, 0x23.
    b[268] = static_cast<unsigned char>(port & 0xFF);
    b[269] = static_cast<unsigned char>(port >> 8);
    b[270] = enabled ? 1 : 0;
    // The marker is the low byte of the offset itself, from 0x0F at 271 to 0x2F at 303, so a
    // shifted copy shows.
    for (int i = 271; i < 304; ++i) b[i] = static_cast<unsigned char>(i & 0xFF);
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNEXL);
    return open.empty() ? nullptr : open.back();
  }
  // Null when no dialog is open or it has no such widget; set and press turn that into a failure
  // that names the role.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    return XtNameToWidget(d->main_widget, (std::string("*tnexl") + role).c_str());
  }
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
  static bool open_dialog() {
    if (!vga_display_tn_exl_dialog(node())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefine) out.push_back(r.block);
    return out;
  }
  // Reads the resource by which the dialog hides the address and port rows without unmanaging
  // them.
  static bool mapped(Widget w) {
    Boolean m = False;
    XtVaGetValues(w, XmNmappedWhenManaged, &m, nullptr);
    return m == True;
  }
  NB_ULONG saved_state_ = 0;
};

TEST_F(TnExlDialog, OkSendsTheEditedFieldsWithACleanHeadAndTheCarriedBytes) {
  store(true, "dcas.example.com", 8990);
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1276, "cs", 128, node()->name));
  // Express logon is stored as enabled, so the address and port are shown from the start.
  EXPECT_TRUE(mapped(field("DCASFieldsRC")));
  EXPECT_EQ(app_text(field("DCASAddr")), "dcas.example.com");
  EXPECT_EQ(app_text(field("DCASPort")), "8990");
  app_screenshot("tnexl");
  set("DCASAddr", "10.1.2.3");
  set("DCASPort", "9443");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  ASSERT_EQ(b.size(), 304u);
  EXPECT_EQ(b[0], 0x8E);
  EXPECT_EQ(b[1], 0xF0);
  // The node fills in the return codes of its answer: the program's own
  // record of what it sent is the store's copy, whose head must be clean.
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(b[i], 0) << "head byte " << i;
  // store put nonzero values at bytes 2, 4, 8 and 11, so zeros here show that the head was cleared
  // and not merely empty from the beginning.
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(node()->tn_express_logon[i], 0) << "stored head byte " << i;
  EXPECT_EQ(text_at(b, 12, 256), "10.1.2.3");
  // The old address has 16 characters and the new one 8. Without clearing the field, "mple.com"
  // would remain in bytes 20 to 27, behind the new terminator.
  for (std::size_t i = 12 + 8; i < 268; ++i) EXPECT_EQ(b[i], 0) << i;
  // 9443 is 0x24E3: 0xE3 at 268 and 0x24 at 269.
  EXPECT_EQ(b[268], 9443 & 0xFF);
  EXPECT_EQ(b[269], 9443 >> 8);
  EXPECT_EQ(b[270], 1);
  for (std::size_t i = 271; i < 304; ++i) EXPECT_EQ(b[i], i & 0xFF) << "carried byte " << i;
}

TEST_F(TnExlDialog, DisablingSendsTheStoredAddressAndPortWithoutReadingTheFields) {
  store(false, "", 0);
  ASSERT_TRUE(open_dialog());
  EXPECT_FALSE(mapped(field("DCASFieldsRC")));
  // Two presses bring the button back to off; between them the rows must appear and then hide
  // again.
  press("EnableButton");
  EXPECT_TRUE(mapped(field("DCASFieldsRC")));
  press("EnableButton");
  EXPECT_FALSE(mapped(field("DCASFieldsRC")));
  set("DCASPort", "");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  // The port field is empty, which is refused when express logon is on. That a define went out at
  // all shows that the field was not read.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][270], 0);
  EXPECT_EQ(sent[0][268], 0);
  EXPECT_EQ(text_at(sent[0], 12, 256), "");
}

TEST_F(TnExlDialog, RefusalsByField) {
  // Each case has one bad field. 65536 is one above the highest port and would become 0 if it were
  // cut to 16 bits.
  struct Case {
    const char *address, *port;
    NB_USHORT message;
  } cases[] = {{"dcas", "", 1277}, {"dcas", "0", 1278}, {"dcas", "65536", 1278}, {"", "8990", 1279}};
  // Express logon must be on, or OK would not check the fields at all.
  store(true, "dcas", 8990);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // The dialog stays open after a refusal, so later cases retype both fields in the same one.
    ASSERT_TRUE(open_dialog());
    set("DCASAddr", c.address);
    set("DCASPort", c.port);
    press("OKButton");
    ASSERT_NE(dialog(), nullptr);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    if (c.message == 1278) {
      EXPECT_EQ(b.text, box_text(1278, "l l", NB_ULONG(1), NB_ULONG(65535)));
    } else {
      EXPECT_EQ(b.text, box_text(c.message, ""));
    }
    EXPECT_EQ(b.help, "tnexl");
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(defines().empty());
}

TEST_F(TnExlDialog, ARunningNodeIsReadOnlyAndANodeStartedSinceOpeningIsRefusedAtOk) {
  store(true, "dcas", 8990);
  // With the node running before the dialog opens, the message comes at opening, and OK then
  // closes the dialog without sending.
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  ASSERT_TRUE(open_dialog());
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1280, ""));
  ASSERT_TRUE(answer_box(dialog()));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  node()->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(open_dialog());
  EXPECT_FALSE(box_of(dialog()).open);
  // The node starts while the dialog is open. OK has to look at the state again, since what was
  // true at opening no longer holds.
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  press("OKButton");
  // Unlike the read-only case above, the dialog stays open here with its message; TearDown
  // dismisses the box.
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(1280, ""));
  EXPECT_TRUE(defines().empty());
}

}  // namespace
