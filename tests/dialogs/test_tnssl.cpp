// The TN3270 SSL and LDAP dialog in the running program: the stored
// password is never shown and is sent back only while the placeholder is
// left; the define's bytes at the block's offsets; editable only while the
// node is stopped; no copy of the password left in the dialog once closed.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnssl.h"
#include "vga/store/vgads.h"

namespace {

// The opcode that picks the dialog's define out of everything the simulator received. In the block
// it lies low byte first, so 0xF09A is checked as 0x9A at offset 0 and 0xF0 at offset 1.
constexpr NB_USHORT kDefine = 0xF09A;
const char kPassword[] = "Sesame-42!";

// Zero-fills the whole field before copying, so a shorter text leaves no tail of an earlier one.
// The text must be shorter than the width if a terminating zero is to remain.
void put_text(unsigned char *b, std::size_t at, std::size_t width, const char *text) {
  std::memset(b + at, 0, width);
  std::memcpy(b + at, text, std::strlen(text));
}
// Stops at the first zero byte or at the field's width, so a text that fills its field completely
// is still read within bounds.
std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t width) {
  std::string s;
  for (std::size_t i = at; i < at + width && b[i] != 0; ++i) s += static_cast<char>(b[i]);
  return s;
}
// Searches raw bytes instead of using a string function, because a descriptor holds zero bytes and
// a string search would end at the first of them.
bool holds(const unsigned char *p, std::size_t n, const char *needle) {
  const std::size_t k = std::strlen(needle);
  return std::search(p, p + n, needle, needle + k) != p + n;
}

class TnSslDialog : public RunningProgram {
 protected:
  // Runs once for the suite, so the tests share one running program and the support flag stays set
  // between them.
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    // Emptied before each test, so that the counts taken from defines() cover just the verbs the
    // test itself caused.
    nofsim::clear_received();
    nofsim::clear_scripts();
    // Tests overwrite the node's state directly. The sample's value is kept here and put back in
    // TearDown, after the dialogs have been closed.
    saved_state_ = node()->node_state;
    node()->node_state = VGA_NODE_STATE_STOPPED;
  }
  void TearDown() override {
    app_settle();
    // A test that failed half way may leave a dialog open with a message box on it. The boxes are
    // dismissed first, then the dialog is closed, so the next test starts with none.
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNSSL)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    node()->node_state = saved_state_;
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("branch"); }  // stopped in the sample
  // The node's stored block (block offsets), with markers in the carried bytes.
  static void store(bool crl, const char *address, unsigned port, const char *user, const char *password) {
    // Writes straight into the node's record without sending a verb, so it adds nothing to the
    // received list. The block is 1670 bytes: address at 4, port at 260, user at 262, password at
    // 1286 and carried bytes from 1414.
    unsigned char *b = node()->tn_ssl_ldap;
    std::memset(b, 0, 1670);
    b[0] = 0x11;
    b[1] = 0x22;
    b[2] = crl ? 1 : 0;
    b[3] = 0x33;
    put_text(b, 4, 256, address);
    // The port is stored low byte first: 636 is 0x027C, giving 0x7C at 260 and 0x02 at 261.
    b[260] = static_cast<unsigned char>(port & 0xFF);
    b[261] = static_cast<unsigned char>(port >> 8);
    put_text(b, 262, 1024, user);
    put_text(b, 1286, 128, password);
    // Each carried byte gets a value derived from its own offset, so a shifted copy shows up as
    // well as a lost one. Byte 1414 holds 1414 & 0x7F = 6.
    for (int i = 1414; i < 1670; ++i) b[i] = static_cast<unsigned char>(i & 0x7F);
  }
  // Returns null when no such dialog is displayed; the tests use that as the sign that OK or
  // Cancel closed it.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNSSL);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    // The leading star lets the lookup find the widget at any depth below the main widget.
    return XtNameToWidget(d->main_widget, (std::string("*tnssl") + role).c_str());
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on
    // with the field unset and the failure recorded.
    ASSERT_NE(w, nullptr) << role;
    // The field is emptied first, so the typed text replaces the old contents whatever was
    // selected. An empty text leaves the field empty.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Succeeds when the display call accepts the node and the dialog is still displayed after
  // pending events have been handled.
  static bool open_dialog() {
    if (!vga_display_tn_ssl_dialog(node())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  // Copies the define blocks in the order they were received, so index 0 is the first OK of the
  // test.
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefine) out.push_back(r.block);
    return out;
  }
  static unsigned get16(const std::vector<unsigned char> &b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
  // The stored block's carried bytes went out unchanged.
  static void expect_carried(const std::vector<unsigned char> &b) {
    // The define puts 12 bytes in front of the stored block, so stored offsets 0, 1 and 3 are
    // found at 12, 13 and 15. Offset 14 is the CRL switch, which the tests check separately.
    EXPECT_EQ(b[12], 0x11);
    EXPECT_EQ(b[13], 0x22);
    EXPECT_EQ(b[15], 0x33);
    // Takes the 12 off again to get the marker store() wrote: define byte 1426 is stored byte 1414
    // and must be 6.
    for (std::size_t i = 1426; i < 1682; ++i) EXPECT_EQ(b[i], (i - 12) & 0x7F) << "carried byte " << i;
  }
  NB_ULONG saved_state_ = 0;
};

TEST_F(TnSslDialog, ThePlaceholderStandsForTheStoredPasswordWhichOkSendsBack) {
  store(true, "ldap.example.com", 636, "cn=admin,o=example", kPassword);
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1282, "cs", 128, node()->name));
  const std::string shown = app_text(field("LDAPPassword"));
  EXPECT_EQ(shown, box_text(1288, ""));
  EXPECT_EQ(shown.find("Sesame"), std::string::npos);
  // A null selection would mean that nothing is selected. The whole placeholder must be, so that
  // the first typed character replaces it instead of being added to it.
  char *selected = XmTextFieldGetSelection(field("LDAPPassword"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(std::string(selected), shown);
  // Motif returns the selection in allocated memory that the caller has to free.
  XtFree(selected);
  EXPECT_EQ(app_text(field("LDAPAddr")), "ldap.example.com");
  EXPECT_EQ(app_text(field("LDAPPort")), "636");
  EXPECT_EQ(app_text(field("LDAPUser")), "cn=admin,o=example");
  app_screenshot("tnssl");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  // The 12 bytes in front plus the 1670 of the stored block.
  ASSERT_EQ(b.size(), 1682u);
  EXPECT_EQ(b[0], 0x9A);
  EXPECT_EQ(b[1], 0xF0);
  EXPECT_EQ(b[14], 1);
  EXPECT_EQ(text_at(b, 16, 256), "ldap.example.com");
  EXPECT_EQ(get16(b, 272), 636u);
  EXPECT_EQ(text_at(b, 274, 1024), "cn=admin,o=example");
  EXPECT_EQ(text_at(b, 1298, 128), kPassword);
  expect_carried(b);
}

TEST_F(TnSslDialog, ATypedPasswordReplacesTheStoredOneAndAnEmptiedFieldSendsNone) {
  store(true, "ldap.example.com", 389, "cn=admin", kPassword);
  ASSERT_TRUE(open_dialog());
  // Typed without emptying the field first, so this relies on the placeholder being selected on
  // opening. Six asterisks for six characters show that none of it was left.
  app_type(field("LDAPPassword"), "Open-9");
  EXPECT_EQ(app_text(field("LDAPPassword")), "******");
  press("OKButton");
  ASSERT_TRUE(open_dialog());
  // The password just sent is now the stored one, and the reopened dialog shows the same
  // placeholder for it.
  EXPECT_EQ(app_text(field("LDAPPassword")), box_text(1288, ""));
  set("LDAPPassword", "");
  press("OKButton");
  // Typing exactly as many characters as the placeholder has is still a new password.
  ASSERT_TRUE(open_dialog());
  set("LDAPPassword", "abcdefgh");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(text_at(sent[0], 1298, 128), "Open-9");
  // Checks all 128 bytes, since text_at() stops at the first zero and would miss remains of the
  // old password behind it.
  for (std::size_t i = 1298; i < 1426; ++i) EXPECT_EQ(sent[1][i], 0) << i;
  EXPECT_EQ(text_at(sent[2], 1298, 128), "abcdefgh");
}

TEST_F(TnSslDialog, CrlOffSendsTheStoredLdapValuesUnchanged) {
  store(true, "ldap.example.com", 389, "cn=admin", kPassword);
  ASSERT_TRUE(open_dialog());
  // The block was stored with CRL on, so this press turns it off. The address typed next must then
  // be ignored in favour of the stored one.
  press("CRLButton");
  set("LDAPAddr", "other.example.com");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][14], 0);
  EXPECT_EQ(text_at(sent[0], 16, 256), "ldap.example.com");
  EXPECT_EQ(get16(sent[0], 272), 389u);
  EXPECT_EQ(text_at(sent[0], 274, 1024), "cn=admin");
  EXPECT_EQ(text_at(sent[0], 1298, 128), kPassword);
  expect_carried(sent[0]);
}

TEST_F(TnSslDialog, RefusalsByFieldSendNothing) {
  // A null password means the field is left alone; an empty string in the other fields means they
  // are emptied.
  struct Case {
    const char *what;
    const char *address, *port, *user, *password;
    NB_USHORT message;
    const char *focus;
  } cases[] = {
      {"no address", "", "389", "cn=admin", nullptr, 1284, "LDAPAddr"},
      {"no port", "ldap", "", "cn=admin", nullptr, 1285, "LDAPPort"},
      {"port too high", "ldap", "65536", "cn=admin", nullptr, 1283, "LDAPPort"},
      {"password without user", "ldap", "389", "", "secret", 1286, "LDAPUser"},
  };
  // Stored with no password and no user, so that a refusal comes from what the case itself types.
  store(true, "ldap", 389, "", "");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(open_dialog());
    set("LDAPAddr", c.address);
    set("LDAPPort", c.port);
    set("LDAPUser", c.user);
    if (c.password) set("LDAPPassword", c.password);
    press("OKButton");
    ASSERT_NE(dialog(), nullptr);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    // The port message carries the limits 0 and 65535, while the others have no values. 65536 is
    // the first number that does not fit the two-byte port.
    if (c.message == 1283) {
      EXPECT_EQ(b.text, box_text(1283, "l l", NB_ULONG(0), NB_ULONG(65535)));
    } else {
      EXPECT_EQ(b.text, box_text(c.message, ""));
    }
    EXPECT_EQ(b.help, "tnssl");
    // The box is answered before the dialog is closed. The next case then opens a fresh dialog
    // filled from the stored block, not from this case's entries.
    ASSERT_TRUE(answer_box(dialog()));
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
  EXPECT_TRUE(defines().empty());
  // Port 0 is accepted.
  ASSERT_TRUE(open_dialog());
  set("LDAPPort", "0");
  press("OKButton");
  // The list was not cleared after the refusals, so a count of one also confirms that they sent
  // nothing.
  ASSERT_EQ(defines().size(), 1u);
  EXPECT_EQ(get16(defines()[0], 272), 0u);
}

TEST_F(TnSslDialog, ARunningNodeShowsTheReadOnlyFormAndANodeStartedMeanwhileIsRefused) {
  store(true, "ldap", 389, "cn=admin", kPassword);
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  ASSERT_TRUE(open_dialog());
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1287, ""));
  ASSERT_TRUE(answer_box(dialog()));
  // The read-only form has no Cancel; OK closes it, and the check at the end of the test shows
  // that this sent no define.
  EXPECT_FALSE(XtIsManaged(field("CancelButton")));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  // Opened while stopped, started before OK: the same message, nothing sent.
  node()->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(open_dialog());
  EXPECT_TRUE(XtIsManaged(field("CancelButton")));
  // The state is looked at again on OK, and starting counts as not stopped. The dialog stays open
  // under the message.
  node()->node_state = VGA_NODE_STATE_STARTING;
  press("OKButton");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(1287, ""));
  EXPECT_TRUE(defines().empty());
}

TEST_F(TnSslDialog, NoCopyOfThePasswordStaysInTheClosedDialog) {
  store(true, "ldap", 389, "cn=admin", kPassword);
  ASSERT_TRUE(open_dialog());
  // The pointer is taken now because dialog() returns null after closing, while the descriptor's
  // memory is still to be searched.
  VGA_DIALOG_DESC *d = dialog();
  const std::size_t size = gvga_uid_desc[VGA_UID_TNSSL].desc_size;
  // The descriptor has to be larger than the stored block to contain a private copy of it.
  ASSERT_GT(size, 1670u);
  // Finding the password here proves that the search works, which gives the two negative checks
  // after closing their meaning.
  EXPECT_TRUE(holds(reinterpret_cast<unsigned char *>(d), size, kPassword));  // the private copy, while open
  app_type(field("LDAPPassword"), "Typed-77");
  press("CancelButton");
  EXPECT_EQ(dialog(), nullptr);
  // The descriptor is kept for the next opening: nothing of either password in it.
  EXPECT_FALSE(holds(reinterpret_cast<unsigned char *>(d), size, kPassword));
  EXPECT_FALSE(holds(reinterpret_cast<unsigned char *>(d), size, "Typed-77"));
}

}  // namespace
