// The conversation security window and dialog in the running program over
// the sample domain: what a change of a user ID sends (byte by byte at the
// define's and delete's offsets), that the stored password goes back when
// its placeholder is left and is never shown, the window's panes, buttons
// and delete walk, and that no password leaves the node's own file.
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
#include "vga/services/vgaclscd.h"
#include "vga/services/vgaclscw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {
using namespace security_test;

// The verb's opcode is both the argument to block() that starts a hand-built verb and the key by
// which received() picks out what the program sent.
constexpr NB_USHORT kDefine = 0x0058;
constexpr NB_USHORT kDelete = 0x0059;

// NAP_DEFINE_USERID_PASSWORD by hand: define type at 12, user ID at 13,
// description at 32, profile count at 80, two bytes at 82, the password at
// 84, the profiles from 94.
Bytes define_user(const char *id, const char *password, const std::vector<const char *> &profiles) {
  Bytes b = block(196, kDefine);
  b[12] = 1;
  at(b, 13, ebcdic(id, 10));
  at(b, 32, loc("Defined elsewhere", 17));
  at(b, 80, u16(static_cast<unsigned>(profiles.size())));
  // A recognisable non-zero value: if the dialog rebuilt the verb from its fields instead of
  // starting from the stored record, these two bytes would come back as something else.
  at(b, 82, u16(0x5A5A));  // bytes the dialog does not edit
  at(b, 84, ebcdic(password, 10));
  for (std::size_t i = 0; i < profiles.size(); ++i) at(b, 94 + 10 * i, ebcdic(profiles[i], 10));
  return b;
}

// Fixture for the tests of both the security window and its dialog. The program is started once
// for the suite, while each test opens the node window, starts with empty records of received
// verbs, and closes its dialogs again. The static helpers look the dialog, its fields and the
// store up on every call, so they keep no pointers that a close or a define could leave stale.
class ConversationSecurity : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    // Set before any dialog is built, because two of the tests work through the Apply button.
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    // Opening the node window comes before the clearing below, so verbs sent while it opens are
    // not counted as a test's own. A fatal failure here keeps the test body from running.
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // Dialogs are closed before windows, and on each one the message boxes go first. Without this
    // a test that failed halfway would leave its dialog for the next test, where dialog() would
    // find it.
    for (NB_USHORT id : {VGA_UID_CLSCD, VGA_UID_CLSCW}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    app_settle();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // Finds a user by the stored form of its ID, ten EBCDIC bytes padded with blanks, so "USER1" is
  // looked up as five letters and five 0x40 bytes. The result is null when there is no such user,
  // which the tests use to prove a delete.
  static VGA_CLSEC_DEF *user(const char *id) {
    Bytes key = ebcdic(id, 10);
    return static_cast<VGA_CLSEC_DEF *>(ntl_avl_find(&central()->clsec_tree, key.data()));
  }
  // A user defined by another administrator reaches the program's store.
  static void define_elsewhere(const Bytes &verb) {
    // Starts at a value that is not success, so a call that never fills in the return code cannot
    // pass the check for 0.
    NB_USHORT primary = 0xFFFF;
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, verb, &primary));
    ASSERT_EQ(primary, 0);
    // The program has to work through the change before its store shows the new user. The ASSERTs
    // above only leave this helper, not the test, so a caller that needs the record checks user()
    // itself.
    app_settle();
  }
  // Null means that no security dialog is on display; the tests rely on this to see that OK has
  // closed it.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_CLSCD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    // The role is the widget name without its prefix: "UserID" becomes "*clscdUserID". The leading
    // asterisk lets Xt match the widget at any depth, so the tests do not depend on the dialog's
    // layout of frames and forms.
    return d ? XtNameToWidget(d->main_widget, (std::string("*clscd") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptying the field first makes the typed text replace the old content instead of adding to
    // it. An empty text therefore leaves an empty field, which the refusal cases need.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    // Lets the button's work finish, including a close of the dialog, so the next line of a test
    // sees the result.
    app_settle();
  }
  static std::string node_file() { return nofsim::domain_dir() + "/nodes/central.cfg"; }
};

// Follows one user from a define by another administrator, through an unchanged OK, to a rename.
// The stored password and the bytes that the dialog has no field for must survive both steps.
TEST_F(ConversationSecurity, AnUntouchedPasswordSendsTheStoredOneAndARenameDeletesTheOldIdFirst) {
  // Capturing begins before the password first enters the program, so the search at the end covers
  // the output of the whole test.
  Capture capture;
  define_elsewhere(define_user("USER1", "SECRET", {"PROF1", "PROF2"}));
  VGA_CLSEC_DEF *u1 = user("USER1");
  ASSERT_NE(u1, nullptr);
  ASSERT_TRUE(vga_display_cl_security_dialog(central(), u1, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("UserID")), "USER1");
  EXPECT_EQ(app_text(field("Password")), box_text(174, "")) << "the placeholder, never the password";
  EXPECT_EQ(app_title(dialog()->shell).find("SECRET"), std::string::npos);
  app_screenshot("clscd-change");

  // OK with the password untouched: the stored password and the stored bytes.
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "OK closes after the define";
  std::vector<Bytes> defines = received(kDefine);
  // Nothing was cleared after define_elsewhere(), so a count of one also relies on verbs applied
  // as another administrator staying out of this record.
  ASSERT_EQ(defines.size(), 1u);
  const Bytes &d = defines[0];
  ASSERT_EQ(d.size(), 196u);
  EXPECT_EQ(get16(d, 0), kDefine);
  EXPECT_EQ(d[12], 1) << "define type 1";
  EXPECT_EQ(bytes(d, 13, 10), ebcdic("USER1", 10));
  // Written out as bytes rather than through ebcdic(), so the check does not lean on the helper
  // that built the input: six letters, then four EBCDIC blanks of 0x40.
  EXPECT_EQ(bytes(d, 84, 10), Bytes({0xE2, 0xC5, 0xC3, 0xD9, 0xC5, 0xE3, 0x40, 0x40, 0x40, 0x40}));
  EXPECT_EQ(get16(d, 80), 2) << "the profile count as stored";
  EXPECT_EQ(get16(d, 82), 0x5A5A) << "bytes 82-83 as stored";
  EXPECT_EQ(bytes(d, 94, 10), ebcdic("PROF1", 10));
  EXPECT_EQ(bytes(d, 104, 10), ebcdic("PROF2", 10));
  // Two profiles fill 94 to 113, which leaves eight slots of ten bytes, 114 to 193.
  EXPECT_EQ(bytes(d, 114, 80), Bytes(80, 0)) << "the other profiles as stored (none)";
  EXPECT_EQ(bytes(d, 32, 17), loc("Defined elsewhere", 17));
  // Spot checks in the gaps: 23 is the first byte after the user ID (13 + 10) and 194 the first
  // after the tenth profile slot.
  for (std::size_t i : {2u, 3u, 23u, 194u}) EXPECT_EQ(d[i], 0) << "byte " << i;

  // Renamed to USER2: the delete of USER1 first, then the define with the
  // same password.
  nofsim::clear_received();
  // Looked up again because the define just sent may have replaced the record; the earlier pointer
  // is not relied on.
  u1 = user("USER1");
  ASSERT_NE(u1, nullptr);
  ASSERT_TRUE(vga_display_cl_security_dialog(central(), u1, 0));
  app_settle();
  set("UserID", "USER2");
  press("OKButton");
  // Both opcodes are taken in one list, since separate lists for each opcode could not show which
  // verb came first.
  EXPECT_EQ(received_of({kDefine, kDelete}), (std::vector<NB_USHORT>{kDelete, kDefine}));
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  ASSERT_EQ(deletes[0].size(), 188u);
  EXPECT_EQ(get16(deletes[0], 12), 1) << "the whole user";
  EXPECT_EQ(bytes(deletes[0], 14, 10), ebcdic("USER1", 10));
  EXPECT_EQ(get16(deletes[0], 72), 0) << "no profiles named";
  defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(bytes(defines[0], 13, 10), ebcdic("USER2", 10));
  EXPECT_EQ(bytes(defines[0], 84, 10), ebcdic("SECRET", 10));
  EXPECT_EQ(get16(defines[0], 80), 2);
  EXPECT_EQ(user("USER1"), nullptr);
  ASSERT_NE(user("USER2"), nullptr);
  // The rename has to reach the file on disk as well as the store in memory.
  EXPECT_NE(read_text(node_file()).find("user_id USER2"), std::string::npos);

  struct stat st;
  ASSERT_EQ(::stat(node_file().c_str(), &st), 0);
  // The mask 077 picks the group and other permission bits. Mode 0600 gives 0 and passes; 0640
  // would give 040 and fail.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the node's file holds passwords: mode 0600";
  // Searches for the password as text and as the hex of its EBCDIC form. Only six characters are
  // converted, so the hex has no trailing blanks and matches padded and unpadded copies alike. The
  // node's file is passed as the one place where the password belongs.
  expect_secret_nowhere(capture.text(), {"SECRET", hex_of(ebcdic("SECRET", 6))}, node_file());
}

// Covers a new user, for whom no stored password exists: the dialog is opened with a null record
// and its password field starts empty instead of showing the placeholder.
TEST_F(ConversationSecurity, ATypedPasswordIsSentBlankPaddedAndTheChecksRefuseInTheirOrder) {
  Capture capture;
  ASSERT_TRUE(vga_display_cl_security_dialog(central(), nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Password")), "");
  struct Case {
    const char *id, *password;
    NB_USHORT message;
    const char *focus;
  } cases[] = {
      {"", "PW", 166, "UserID"},
      {"PAYUSER", "PW", 164, "UserID"},  // a user of the sample
      {"NEWUSER", "", 165, "Password"},
  };
  // The same dialog serves all rows, so each row types both fields afresh and its box is dismissed
  // before the next row begins.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    set("UserID", c.id);
    set("Password", c.password);
    press("OKButton");
    Box b = box_of(dialog());
    EXPECT_TRUE(b.open);
    EXPECT_EQ(b.help, "clscd");
    dismiss_boxes(dialog());
    EXPECT_TRUE(XtIsSensitive(field("OKButton"))) << "a refusal leaves the dialog usable";
  }
  // None of the three refusals may have sent a define, and the count of one further down depends
  // on this too.
  EXPECT_TRUE(received(kDefine).empty());

  // A 10-character user ID is taken whole; the field holds no more than 10
  // characters of password (typed over, it is never shown).
  set("UserID", "LONGUSER10");
  set("Password", "PASSWORD12");
  EXPECT_EQ(app_text(field("UserID")), "LONGUSER10");
  EXPECT_EQ(app_text(field("Password")).find("PASSWORD"), std::string::npos) << "asterisks only";
  // Typed straight into the field without emptying it, so the two characters would follow the ten
  // already there. The check of the sent bytes below shows that the password stayed as it was.
  app_type(field("Password"), "XY");  // an 11th and 12th character are refused
  press("ApplyButton");
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(bytes(defines[0], 13, 10), ebcdic("LONGUSER10", 10));
  EXPECT_EQ(bytes(defines[0], 84, 10), ebcdic("PASSWORD12", 10));
  // These 48 bytes run from the description at 32 up to the profile count at 80.
  EXPECT_EQ(bytes(defines[0], 32, 48), Bytes(48, 0)) << "a new user stores nothing else";
  // Apply on a new user empties the fields for the next one.
  ASSERT_NE(dialog(), nullptr);
  // The dialog must still be open at this point; only its content is reset, unlike the change of
  // an existing user, where Apply keeps the fields.
  EXPECT_EQ(app_text(field("UserID")), "");
  EXPECT_EQ(app_text(field("Password")), "");
  ASSERT_NE(user("LONGUSER10"), nullptr);
  expect_secret_nowhere(capture.text(), {"PASSWORD12", hex_of(ebcdic("PASSWORD12", 10))}, node_file());
}

// Applies a change without editing anything. The ID in the field is already in the store, as it
// would be for a duplicate, and the dialog has to tell the two cases apart by the user it was
// opened for.
TEST_F(ConversationSecurity, ModifyKeepsItsOwnIdAfterThePlaceholderIsWritten) {
  // The dialog stays a change of its user: the unchanged ID is no clash and
  // Apply keeps the fields.
  VGA_CLSEC_DEF *u = user("PAYUSER");
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(vga_display_cl_security_dialog(central(), u, 0));
  app_settle();
  press("ApplyButton");
  EXPECT_FALSE(box_of(dialog()).open) << "no 164 on the user's own ID";
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("UserID")), "PAYUSER");
  EXPECT_EQ(app_text(field("Password")), box_text(174, ""));
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  // Compared as hex because the password comes from the sample data and not from this test; the
  // last three bytes are the blank padding.
  EXPECT_EQ(hex_of(bytes(defines[0], 84, 10)), "d7639f0305a1d62d8a0c") << "the sample's stored password";
  // With the ID unchanged there is no old user to remove, so the define goes out alone.
  EXPECT_TRUE(received(kDelete).empty());
}

TEST_F(ConversationSecurity, TheWindowOpensFromTheNodeWindowWithItsPanesAndButtons) {
  VGA_NODEW_DESC *nodew = open_node_window("central");
  ASSERT_NE(nodew, nullptr);
  Widget entry = XtNameToWidget(nodew->common.main_widget, "*nodewMenuCLSecurityButton");
  ASSERT_NE(entry, nullptr);
  // Calls the menu entry's callback directly, with the real menu widget as its source.
  vga_nodew_cl_security(entry, nullptr, nullptr);
  app_settle();
  std::vector<VGA_DIALOG_DESC *> windows = displayed_dialogs(VGA_UID_CLSCW);
  ASSERT_EQ(windows.size(), 1u);
  VGA_DIALOG_DESC *w = windows[0];
  EXPECT_EQ(app_title(w->shell), box_text(173, "cs", 128, central()->name));
  // The first user is selected in the user pane: modify and delete, no copy.
  EXPECT_EQ(vga_clscw_selected_pane(w), VGA_CLSCW_PANE_USERS);
  // A missing widget counts as not sensitive. The copy button is therefore checked both ways in
  // this test: false here, and true once a list is selected, which proves that the name finds a
  // widget.
  auto sensitive = [&](const char *name) {
    Widget b = XtNameToWidget(w->main_widget, name);
    return b != nullptr && XtIsSensitive(b);
  };
  EXPECT_TRUE(sensitive("*clscwZoomButtonFrame"));
  EXPECT_TRUE(sensitive("*clscwDeleteButtonFrame"));
  EXPECT_FALSE(sensitive("*clscwCopyButtonFrame")) << "no copy of a user ID";
  // The rows: user IDs, and access lists with their descriptions; no password.
  std::vector<std::string> users = line_texts(&central()->clsec_viewer_root);
  // Without at least one row the loop below would pass without checking anything.
  EXPECT_FALSE(users.empty());
  for (const std::string &t : users) EXPECT_EQ(t.find("PAYPW"), std::string::npos) << t;
  std::vector<std::string> lists = line_texts(&central()->access_list_viewer_root);
  bool payroll = false;
  for (const std::string &t : lists) payroll = payroll || t.find("PAYROLL") != std::string::npos;
  EXPECT_TRUE(payroll);
  // A list row selected: copy too.
  VGA_VIEWER_ITEM *first_list = line_of(&central()->access_list_viewer_root, VGA_VIEWER_ACCESS_LIST);
  ASSERT_NE(first_list, nullptr);
  // Selecting a row in the other pane also moves the window's current pane, and the buttons follow
  // that pane.
  press_line(&central()->access_list_viewer_root, first_list);
  EXPECT_EQ(vga_clscw_selected_pane(w), VGA_CLSCW_PANE_LISTS);
  EXPECT_TRUE(sensitive("*clscwCopyButtonFrame"));
  app_screenshot("clscw");
}

TEST_F(ConversationSecurity, DeletingAListThatATpOrLuNamesIsRefusedBeforeAnyQuestion) {
  ASSERT_TRUE(vga_display_cl_security_window(central()));
  app_settle();
  // at() throws when no window is on display, so the test fails there instead of using a bad
  // pointer.
  VGA_DIALOG_DESC *w = displayed_dialogs(VGA_UID_CLSCW).at(0);
  // PAYROLL is named by a local LU 6.2 and a TP of the sample.
  VGA_VIEWER_ITEM *payroll = line_of(&central()->access_list_viewer_root, VGA_VIEWER_ACCESS_LIST, [](void *r) {
    // Takes exactly seven characters, so the comparison does not depend on what pads or ends the
    // name. A longer name starting with PAYROLL would match as well.
    return std::string(static_cast<VGA_ACCESS_LIST *>(r)->name, 7) == "PAYROLL";
  });
  ASSERT_NE(payroll, nullptr);
  press_line(&central()->access_list_viewer_root, payroll);
  app_press(XtNameToWidget(w->main_widget, "*clscwDeleteButtonIcon"));
  app_settle();
  Box b = box_of(w);
  EXPECT_TRUE(b.open);
  // An error box, not a question: the user gets no chance to confirm the delete.
  EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_ERROR));
  EXPECT_EQ(b.help, "cantdelusedacclist");
  dismiss_boxes(w);
  EXPECT_TRUE(received(0xF0D3).empty());
}

}  // namespace

namespace {
// Deletes two selected users with a single answer and checks that the verbs go out in the order of
// the rows.
TEST_F(ConversationSecurity, TheUserDeleteWalkGoesThroughTheSelectedRowsWithYesToAll) {
  define_elsewhere(define_user("ZDEL1", "PWONE", {}));
  define_elsewhere(define_user("ZDEL2", "PWTWO", {}));
  ASSERT_TRUE(vga_display_cl_security_window(central()));
  app_settle();
  VGA_DIALOG_DESC *w = displayed_dialogs(VGA_UID_CLSCW).at(0);
  VGA_VIEWER_ROOT *root = &central()->clsec_viewer_root;
  press_line(root, &user("ZDEL1")->viewer);
  // Control adds this row to the selection; a plain press would select it alone, and the walk
  // would then have one user to delete.
  press_line(root, &user("ZDEL2")->viewer, ControlMask);
  EXPECT_EQ(root->select_count, 2);
  Widget zoom = XtNameToWidget(w->main_widget, "*clscwZoomButtonFrame");
  EXPECT_FALSE(XtIsSensitive(zoom)) << "no modify of two rows";
  app_press(XtNameToWidget(w->main_widget, "*clscwDeleteButtonIcon"));
  app_settle();
  Box b = box_of(w);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "confirmdeleteclsec");
  EXPECT_TRUE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  EXPECT_EQ(b.text.find("PWONE"), std::string::npos);
  // One answer has to cover both rows. If the walk asked again for ZDEL2, only one delete would
  // have been sent and a box would still be open at the end.
  ASSERT_TRUE(answer_box(w, VGA_ANSWER_OK_TO_ALL));
  app_settle();
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(bytes(deletes[0], 14, 10), ebcdic("ZDEL1", 10));
  EXPECT_EQ(bytes(deletes[1], 14, 10), ebcdic("ZDEL2", 10));
  for (const Bytes &d : deletes) {
    EXPECT_EQ(d.size(), 188u);
    EXPECT_EQ(get16(d, 12), 1);
  }
  EXPECT_EQ(user("ZDEL1"), nullptr);
  EXPECT_EQ(user("ZDEL2"), nullptr);
  EXPECT_FALSE(box_of(w).open);
}
}  // namespace
