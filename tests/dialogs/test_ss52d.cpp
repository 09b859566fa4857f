// The 5250 session dialog in the running program over the sample domain: a
// new session with the default local LU and a partner by fully qualified
// name sends 244 bytes (checked byte by byte at the entry's offsets), an
// empty network ID is refused with nothing sent, a copy keeps its mode, and
// a rename deletes the old session first.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/services/vgass52d.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF041;
// The rename test tells this verb from the define by its opcode, and user_verbs() keeps both.
constexpr NB_USHORT kDelete = 0xF042;
constexpr std::size_t kEntry = 132;  // the session entry in the define

// Pads with spaces by default because the user and session names are stored and sent that way. No
// null is added, so the result can be compared with a field of exactly n bytes.
std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
  return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
  NB_ULONG v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Looks the user up afresh on each call. The tests call it again after a define instead of relying
// on what the tree held before.
VGA_USER *user(const char *name) {
  std::vector<unsigned char> key = padded(name, 32);
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key.data()));
}
// Returns null when the user has no such session, which the rename test uses to show that the old
// name has gone.
VGA_USER_SESSION *session(VGA_USER *u, const char *name) {
  std::vector<unsigned char> key = padded(name, 8);
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&u->session_tree, key.data()));
}

// Opens the user window for each test and clears what that sent, so that user_verbs() holds just
// the verbs of the session dialog. Any dialog a test leaves open is closed in TearDown, its boxes
// first.
class Session5250Dialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_TRUE(vga_display_user_window());
    app_settle();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SS52D)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_SS52D);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*ss52d") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    // Typed through the widget rather than set, so that the field's own input handling runs. An
    // empty text leaves the field empty, which the refusal tests need.
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static void choose(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Runs the callbacks of the toggle as a click would, so the dialog follows the change between
    // a partner name and an alias.
    XmToggleButtonSetState(w, True, True);
    app_settle();
  }
  // Keeps defines and deletes in one list in the order they were received, so a test can check
  // which came first. Verbs with other opcodes are dropped.
  static std::vector<nofsim::Received> user_verbs() {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kDefine || r.opcode == kDelete) out.push_back(r);
    }
    return out;
  }
};

TEST_F(Session5250Dialog, ANewSessionWithTheDefaultLocalLuAndAPartnerByName) {
  VGA_USER *alice = user("alice");
  ASSERT_NE(alice, nullptr);
  // Copied before the dialog is used, so the define is compared with the user's definition as it
  // stood before this change.
  const std::vector<unsigned char> stored(alice->vcb, alice->vcb + 132);
  ASSERT_TRUE(vga_display_5250_session_dialog(nullptr, 0, alice));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // With no local LU chosen, the field shows a message text. That text must not reach the block,
  // where the field is checked as zeros further down.
  EXPECT_EQ(app_text(field("LocalLU")), box_text(1204, ""));
  EXPECT_TRUE(XtIsManaged(field("ApplyButton")));
  set("Name", "NEW5250");
  set("Description", "Stock display");
  choose("PartnerFQButton");
  set("PartnerFQNameID", "NETA");
  set("PartnerFQNameName", "PLU1");
  press("OKButton");
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 1u);
  const std::vector<unsigned char> &b = v[0].block;
  ASSERT_EQ(b.size(), 244u);
  // The opcode 0xF041 is stored low byte first.
  EXPECT_EQ(b[0], 0x41);
  EXPECT_EQ(b[1], 0xF0);
  // The user's name (its entry's 4 to 35) at 12, its definition at 44 to 131.
  EXPECT_EQ(bytes(b, 12, 32), padded("alice", 32));
  // (the count at 104 is this verb's own: one session)
  EXPECT_EQ(bytes(b, 44, 60), bytes(stored, 44, 60));
  // The comparison is split around the count: 44 + 60 ends at 104, the count takes 104 to 107, and
  // 108 + 24 ends at 132, where the session entry begins.
  EXPECT_EQ(bytes(b, 108, 24), bytes(stored, 108, 24));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[44])), "Alice Martin, accounts");
  EXPECT_EQ(u32(b, 104), 1u);
  // The session entry, at its own offsets.
  EXPECT_EQ(bytes(b, kEntry + 2, 8), padded("NEW5250", 8));
  EXPECT_EQ(b[kEntry + 10], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[kEntry + 12])), "Stock display");
  EXPECT_EQ(bytes(b, kEntry + 60, 16), std::vector<unsigned char>(16, 0));  // default local LU, no alias
  // Within the entry the partner name takes 76 to 92, the mode 93 to 100, and the byte at 101
  // tells a display from a printer.
  EXPECT_EQ(bytes(b, kEntry + 76, 17), ebcdic("NETA.PLU1", 17));
  EXPECT_EQ(bytes(b, kEntry + 93, 8), ebcdic("QPCSUPP", 8));
  EXPECT_EQ(b[kEntry + 101], 0);  // display
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_NE(session(user("alice"), "NEW5250"), nullptr);
  // The domain file keeps it.
  const std::string file = read_text(nofsim::domain_dir() + "/domain.cfg");
  // Shows that the define was also written to the domain file, under the user's name, and did not
  // only change the tree in memory.
  EXPECT_NE(file.find("session alice NEW5250"), std::string::npos);
  EXPECT_NE(file.find("partner_fq = NETA.PLU1"), std::string::npos);
}

TEST_F(Session5250Dialog, AnEmptyNetworkIdIsRefusedWith949AndNothingSent) {
  // bob's change style is restricted and he has no style file: 1202 first.
  ASSERT_TRUE(vga_display_5250_session_dialog(nullptr, 0, user("bob")));
  app_settle();
  // This box is up as soon as the dialog opens, before anything is typed. It has to be answered
  // first, or the later look at the dialog's box could find this one.
  Box info = box_of(dialog());
  ASSERT_TRUE(info.open);
  EXPECT_EQ(info.type, VGA_BOX_INFO);
  EXPECT_EQ(info.text, box_text(1202, ""));
  EXPECT_EQ(info.help, "userd");
  ASSERT_TRUE(answer_box(dialog()));
  set("Name", "B2");
  choose("PartnerFQButton");
  set("PartnerFQNameID", "");
  set("PartnerFQNameName", "PLU1");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.text, box_text(949, ""));
  EXPECT_EQ(b.help, "ss52d");
  ASSERT_TRUE(answer_box(dialog()));
  // Both refusals must happen before a verb is built and sent, and the dialog stays usable after
  // the first so that the second can be tried in it.
  EXPECT_TRUE(user_verbs().empty());
  // By alias, an empty alias is refused with 1206.
  choose("PartnerAliasButton");
  set("PartnerAlias", "");
  press("OKButton");
  b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1206, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(user_verbs().empty());
  app_screenshot("ss52d-alias");
}

// A changed name cannot be sent as a plain change, because the session is keyed by its name; a
// define alone would leave BPRT beside BPRT2.
TEST_F(Session5250Dialog, ARenameDeletesTheOldSessionThenDefinesTheNewOneWithItsMode) {
  VGA_USER *bob = user("bob");
  ASSERT_NE(bob, nullptr);
  VGA_USER_SESSION *old = session(bob, "BPRT");
  ASSERT_NE(old, nullptr);
  // Takes the 8 mode bytes at 93 to 100 before the delete removes the session that old points at.
  const std::vector<unsigned char> mode(old->vcb + 93, old->vcb + 101);
  ASSERT_TRUE(vga_display_5250_session_dialog(old, 0, bob));
  app_settle();
  ASSERT_TRUE(answer_box(dialog()));  // 1202, as above
  EXPECT_EQ(app_text(field("Name")), "BPRT");
  EXPECT_EQ(app_text(field("PartnerAlias")), "ASTOCK");
  EXPECT_TRUE(XmToggleButtonGetState(field("PrinterButton")));
  // Apply is offered for a new session, as the first test checks, but not when an existing one is
  // opened.
  EXPECT_FALSE(XtIsManaged(field("ApplyButton")));
  set("Name", "BPRT2");
  press("OKButton");
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 2u);
  ASSERT_EQ(v[0].opcode, kDelete);
  // The delete has its own layout: the count of sessions is at 44, and the first name is at 50.
  EXPECT_EQ(u32(v[0].block, 44), 1u);
  EXPECT_EQ(bytes(v[0].block, 50, 8), padded("BPRT", 8));
  ASSERT_EQ(v[1].opcode, kDefine);
  const std::vector<unsigned char> &b = v[1].block;
  ASSERT_EQ(b.size(), 244u);
  EXPECT_EQ(bytes(b, kEntry + 2, 8), padded("BPRT2", 8));
  // Here both LUs are given by alias, so the fields that were zeros in the first test are filled
  // with space-padded names, and the 17-byte partner name is zeros instead.
  EXPECT_EQ(bytes(b, kEntry + 60, 8), padded("LUA", 8));
  EXPECT_EQ(bytes(b, kEntry + 68, 8), padded("ASTOCK", 8));
  EXPECT_EQ(bytes(b, kEntry + 76, 17), std::vector<unsigned char>(17, 0));
  // The mode was never typed or shown to the test, so equal bytes prove that it was carried over
  // from the old session.
  EXPECT_EQ(bytes(b, kEntry + 93, 8), mode);
  EXPECT_EQ(b[kEntry + 101], 1);  // printer
  EXPECT_EQ(session(user("bob"), "BPRT"), nullptr);
  EXPECT_NE(session(user("bob"), "BPRT2"), nullptr);
}

}  // namespace
