// The session security window and dialog in the running program over the
// sample domain: the 112-byte define of a new LU-LU password byte by byte,
// every change sent as the delete then the define with the stored bytes in
// place, the password never shown, the zero password and an alias refused,
// and no password outside the node's own file.
#include <gtest/gtest.h>

#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/dialogs/security_test.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgaslscd.h"
#include "vga/services/vgaslscw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {
using namespace security_test;

// Each opcode is also the first 16-bit value of its verb's block. The tests pass them to
// received() and received_of() to pick out the verbs that a step caused.
constexpr NB_USHORT kDefine = 0x0060;
constexpr NB_USHORT kDelete = 0x0061;

// The program is started once for the suite, and each test then opens the window of node central
// and starts with nothing recorded. TearDown closes dialogs and windows but takes back no
// definition itself, so a test that needs an entry in a known state creates it or looks it up
// first.
class SessionSecurity : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    // Cleared only after the node window is open, so that verbs sent while opening it are not
    // counted by a test that expects none or exactly one.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // The password dialog is closed before the list window, and the boxes of each are dismissed
    // before it is closed itself. This also cleans up after a test that stopped at a failed
    // assertion with a box still open.
    for (NB_USHORT id : {VGA_UID_SLSCD, VGA_UID_SLSCW}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    app_settle();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // Finds a stored password entry by walking the node's tree in order, or returns null when the
  // pair is not defined. The names are compared in EBCDIC at their full field widths, 8 and 17
  // bytes, so LUA does not match a longer name that starts the same way.
  static VGA_SLSEC_DEF *entry(const char *lu, const char *partner) {
    Bytes l = ebcdic(lu, 8), p = ebcdic(partner, 17);
    for (auto *e = static_cast<VGA_SLSEC_DEF *>(AVL_FIRST(central()->slsec_tree)); e;
         e = static_cast<VGA_SLSEC_DEF *>(ntl_avl_next(&e->leaf))) {
      // The local LU name is held in the parent's block and the partner name in the entry's own,
      // so both blocks have to be compared.
      if (std::memcmp(VGA_LU62_ENTRY::name::ptr(e->parent->vcb), l.data(), 8) == 0 &&
          std::memcmp(VGA_SLSEC_ENTRY::partner_name::ptr(e->vcb), p.data(), 17) == 0) {
        return e;
      }
    }
    return nullptr;
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_SLSCD);
    return open.empty() ? nullptr : open.back();
  }
  // Builds the widget name from the dialog's prefix, so "Password" looks up "*slscdPassword" at
  // any depth. The result is null when no dialog is open.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*slscd") + role).c_str()) : nullptr;
  }
  // Empties the field directly and then types the text, so the new value replaces the old one but
  // still passes through the field's key handling. A failed ASSERT here leaves only this helper,
  // not the test that called it.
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
  static std::string node_file() { return nofsim::domain_dir() + "/nodes/central.cfg"; }
};

TEST_F(SessionSecurity, ANewPasswordIsSentAsItsEightBytesAt102) {
  // Created before anything is opened, so that the search for the password at the end covers the
  // output of the whole test.
  Capture capture;
  VGA_NODEW_DESC *nodew = open_node_window("central");
  ASSERT_NE(nodew, nullptr);
  Widget menu_entry = XtNameToWidget(nodew->common.main_widget, "*nodewMenuSLSecurityButton");
  ASSERT_NE(menu_entry, nullptr);
  vga_nodew_sl_security(menu_entry, nullptr, nullptr);
  app_settle();
  ASSERT_EQ(displayed_dialogs(VGA_UID_SLSCW).size(), 1u);
  // A null entry asks for a new password; passing an existing entry, as the next test does, opens
  // a change.
  ASSERT_TRUE(vga_display_sl_security_dialog(central(), nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Password")), "0000000000000000") << "a new entry's default";
  set("LocalLU", "LUA");
  set("PLUNetName", "NETA");
  set("PLUName", "PLU1");
  // Sixteen zeros are no password.
  press("OKButton");
  // The refusal leaves the dialog open under its box, so the same fields can be used again once
  // the box is dismissed.
  EXPECT_TRUE(box_of(dialog()).open);
  dismiss_boxes(dialog());
  EXPECT_TRUE(received(kDefine).empty());
  set("Password", "0123456789abcdef");
  EXPECT_EQ(app_text(field("Password")).find("0123"), std::string::npos) << "typed digits show as asterisks";
  app_screenshot("slscd-new");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  const Bytes &d = defines[0];
  ASSERT_EQ(d.size(), 112u);
  EXPECT_EQ(get16(d, 0), kDefine);
  EXPECT_EQ(bytes(d, 12, 8), ebcdic("LUA", 8));
  // The partner is one 17-byte field: up to 8 characters of network ID, a dot and up to 8 of name.
  // It fills bytes 28 to 44, which makes 45 the next byte.
  EXPECT_EQ(bytes(d, 28, 17), ebcdic("NETA.PLU1", 17));
  // Each pair of typed digits becomes one byte, so 01 is 0x01 and ef is 0xEF, and the sixteen
  // digits fill bytes 102 to 109.
  EXPECT_EQ(bytes(d, 102, 8), Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(d[45], 0);
  EXPECT_EQ(bytes(d, 46, 48), Bytes(48, 0)) << "a new entry stores nothing else";
  EXPECT_TRUE(received(kDelete).empty()) << "a new entry deletes nothing";
  ASSERT_NE(entry("LUA", "NETA.PLU1"), nullptr);
  // The window's row names the LUs only.
  for (const std::string &t : line_texts(&central()->slsec_viewer_root)) {
    EXPECT_EQ(lower(t).find("0123456789"), std::string::npos) << t;
  }
  app_screenshot("slscw");
  expect_secret_nowhere(capture.text(), {"0123456789abcdef"}, node_file());
}

TEST_F(SessionSecurity, AChangeDeletesThenDefinesWithTheStoredBytesInPlace) {
  // The sample's password of LUA for APPN.PEERLU1 (0123456789ABCDEF, a
  // description).
  VGA_SLSEC_DEF *e = entry("LUA", "APPN.PEERLU1");
  ASSERT_NE(e, nullptr);
  // Copied before OK is pressed, because the delete removes the entry that e points at and the
  // checks below need its old bytes.
  const Bytes stored(e->vcb, e->vcb + 86);
  ASSERT_TRUE(vga_display_sl_security_dialog(central(), e, 0));
  app_settle();
  EXPECT_EQ(app_text(field("LocalLU")), "LUA");
  EXPECT_EQ(app_text(field("PLUNetName")), "APPN");
  EXPECT_EQ(app_text(field("PLUName")), "PEERLU1");
  // The field shows a message text in place of the stored digits. Pressing OK with that text
  // untouched must keep the old password.
  EXPECT_EQ(app_text(field("Password")), box_text(1165, ""));
  press("OKButton");
  // The order matters: a delete sent after the define would remove the entry just made.
  EXPECT_EQ(received_of({kDefine, kDelete}), (std::vector<NB_USHORT>{kDelete, kDefine}));
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].size(), 48u);
  EXPECT_EQ(bytes(deletes[0], 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(deletes[0], 28, 17), ebcdic("APPN.PEERLU1", 17));
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  const Bytes &d = defines[0];
  // The 48 bytes move up by 19 between the two layouts. In the stored entry the password follows
  // them at 75 to 82, and the carried byte comes next at 83.
  EXPECT_EQ(bytes(d, 46, 48), bytes(stored, 27, 48)) << "entry 27-74 back at 46-93";
  EXPECT_EQ(d[45], stored[83]) << "the byte carried at 45";
  EXPECT_EQ(bytes(d, 102, 8), bytes(stored, 75, 8)) << "the stored password kept";
  EXPECT_EQ(hex_of(bytes(d, 102, 8)), "0123456789abcdef");
  ASSERT_NE(entry("LUA", "APPN.PEERLU1"), nullptr);
}

TEST_F(SessionSecurity, AnAliasOrAnIncompletePartnerIsRefused) {
  ASSERT_TRUE(vga_display_sl_security_dialog(central(), nullptr, 0));
  app_settle();
  // Each row breaks one rule and is otherwise acceptable. The password 11 reads as 0x11 followed
  // by zeros, so it is not the zero password, while 000 reads as zero bytes only. One dialog
  // serves all the rows because a refusal does not close it.
  struct Case {
    const char *lu, *net, *name, *password;
    const char *message;
  } cases[] = {
      {"", "NETA", "PLU1", "11", "empty local LU"},
      {"NOSUCHLU", "NETA", "PLU1", "11", "an LU the node lacks"},
      {"DEPLU", "NETA", "PLU1", "11", "the alias of LU62DEP, not its name"},
      {"LUA", "", "PLU1", "11", "no network ID"},
      {"LUA", "NETA", "PLU1", "000", "zeros"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    set("LocalLU", c.lu);
    set("PLUNetName", c.net);
    set("PLUName", c.name);
    set("Password", c.password);
    press("OKButton");
    Box b = box_of(dialog());
    EXPECT_TRUE(b.open);
    EXPECT_EQ(b.help, "slscd");
    if (std::string(c.lu) == "DEPLU") {
      EXPECT_EQ(b.text, box_text(1158, "es", 8, ebcdic("DEPLU", 8).data()));
    }
    dismiss_boxes(dialog());
  }
  EXPECT_TRUE(received(kDefine).empty());
  // Fewer than 16 digits: the missing bytes are 0, an odd last digit alone.
  unsigned char out[8];
  ASSERT_EQ(vga_slscd_read_password("ABC", out), 1);
  EXPECT_EQ(Bytes(out, out + 8), Bytes({0xAB, 0x0C, 0, 0, 0, 0, 0, 0}));
  // G is not a hexadecimal digit, so the whole text is rejected, although the pair before it could
  // be read.
  EXPECT_EQ(vga_slscd_read_password("12G4", out), 0);
}

}  // namespace

namespace {
TEST_F(SessionSecurity, TheWindowsDeleteWalkAsksOnceAndSendsTheDelete) {
  // An entry of our own to delete.
  Bytes define = block(112, kDefine);
  at(define, 12, ebcdic("LUA", 8));
  at(define, 28, ebcdic("NETB.GONE", 17));
  at(define, 102, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  // Starts as a value other than 0, so the check for 0 below passes only if the call stored its
  // return code here.
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, define, &primary));
  ASSERT_EQ(primary, 0);
  app_settle();
  VGA_SLSEC_DEF *e = entry("LUA", "NETB.GONE");
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(vga_display_sl_security_window(central()));
  app_settle();
  VGA_DIALOG_DESC *w = displayed_dialogs(VGA_UID_SLSCW).at(0);
  // Selecting the entry's row is what the Delete button acts on, so it comes before the check that
  // the button is sensitive.
  press_line(&central()->slsec_viewer_root, &e->viewer);
  Widget del = XtNameToWidget(w->main_widget, "*slscwDeleteButton");
  ASSERT_TRUE(XtIsSensitive(del));
  app_press(del);
  app_settle();
  Box b = box_of(w);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_QUESTION));
  EXPECT_EQ(b.help, "confirmdeleteslsec");
  EXPECT_FALSE(b.ok_to_all) << "one entry: yes and cancel only";
  // The question must not show the start of the password defined above.
  EXPECT_EQ(b.text.find("01020304"), std::string::npos);
  ASSERT_TRUE(answer_box(w, VGA_ANSWER_OK));
  app_settle();
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].size(), 48u);
  EXPECT_EQ(bytes(deletes[0], 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(deletes[0], 28, 17), ebcdic("NETB.GONE", 17));
  EXPECT_EQ(entry("LUA", "NETB.GONE"), nullptr);
  // One answer finishes the walk, with no second question and no error box left on the window.
  EXPECT_FALSE(box_of(w).open);
}
}  // namespace
