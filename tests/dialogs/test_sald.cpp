// The security access list dialog in the running program over the sample
// domain: what a change of a list's users sends (the delete naming the
// removed users first, then the define naming the added ones, byte by byte),
// the users moved between the lists with their annotations, a name another
// list has refused on add, a rename of a list in use refused.
#include <gtest/gtest.h>

#include <Xm/List.h>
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
#include "vga/services/vgasald.h"
#include "vga/store/vgads.h"

namespace {
using namespace security_test;

constexpr NB_USHORT kDefine = 0xF0D2;
constexpr NB_USHORT kDelete = 0xF0D3;

// NAP_DEFINE_USERID_PASSWORD of a user (the dialog offers the node's users).
Bytes define_user(const char *id) {
  // The ID is written as ten EBCDIC characters at offset 13, whereas define_list() writes its
  // names through loc(). The two verbs are built separately for that reason.
  Bytes b = block(196, 0x0058);
  b[12] = 1;
  at(b, 13, ebcdic(id, 10));
  at(b, 84, ebcdic("PW", 10));
  return b;
}
// NAP_DEFINE_SECURITY_ACCESS_LIST by hand: name at 12, description at 28,
// the count at 76, from 96 each user (2 bytes 0, its name).
Bytes define_list(const char *name, const std::vector<const char *> &users) {
  Bytes b = block(96, kDefine);
  at(b, 12, loc(name, 14));
  at(b, 28, loc("Pay", 3));
  at(b, 76, u32(users.size()));
  // Each user takes 12 bytes, of which the name is the last 10: the first name starts at 98, the
  // second at 110. A list of two users is thus 96 + 24 = 120 bytes long.
  for (std::size_t i = 0; i < users.size(); ++i) at(b, 96 + 12 * i + 2, loc(users[i], 10));
  return b;
}

// The program runs on from test to test, and TearDown closes dialogs without deleting what was
// defined. The lists that the tests create therefore have names of their own, such as PAYLIST and
// BIGLIST.
class AccessListDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    // Turns the Apply support on for the suite; the test of a new list presses that button.
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SALD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    app_settle();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // The key is the name in 14 bytes. A test looks a list up again after a delete or a define
  // instead of relying on the pointer it had before.
  static VGA_ACCESS_LIST *list(const char *name) {
    Bytes key = loc(name, 14);
    return static_cast<VGA_ACCESS_LIST *>(ntl_avl_find(&central()->access_list_tree, key.data()));
  }
  static void elsewhere(const Bytes &verb) {
    // Starts at a value other than 0, so that a call which leaves the return code untouched is not
    // taken for a success.
    NB_USHORT primary = 0xFFFF;
    // Applied on behalf of another program: the verb changes the node, but it is not among those
    // received() returns. A test can prepare lists this way and still count just the verbs of the
    // dialog.
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, verb, &primary));
    ASSERT_EQ(primary, 0);
    app_settle();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_SALD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*sald") + role).c_str()) : nullptr;
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Reads the dialog's own arrays and not the widget's strings. The names are 10 bytes without a
  // terminator, so the padding is cut off here, and a user with an annotation gets a star:
  // "AUDITOR*".
  static std::vector<std::string> assigned() {
    const VGA_SALD_NAME *names = nullptr;
    const NB_USHORT *notes = nullptr;
    std::vector<std::string> out;
    const std::size_t n = vga_sald_assigned(dialog(), &names, &notes);
    for (std::size_t i = 0; i < n; ++i) {
      std::string s(names[i].name, 10);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(notes[i] ? s + "*" : s);
    }
    return out;
  }
  // Counts from 1, as Motif list positions do, so that select() can pass the result on and 0 is
  // left to mean "not in the list". The comparison covers the full padded 10 bytes, so a name that
  // merely begins alike does not match.
  static int position(const char *role, const char *name) {
    const VGA_SALD_NAME *names = nullptr;
    const NB_USHORT *notes = nullptr;
    std::size_t n = 0;
    if (std::string(role) == "AssignedList") {
      n = vga_sald_assigned(dialog(), &names, &notes);
    } else {
      n = vga_sald_available(dialog(), &names);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (std::string(names[i].name, 10) == std::string(reinterpret_cast<const char *>(loc(name, 10).data()), 10)) {
        return static_cast<int>(i + 1);
      }
    }
    return 0;
  }
  // Selects entries of a list as a user would (the callback runs).
  static void select(const char *role, const std::vector<const char *> &names) {
    Widget l = field(role);
    ASSERT_NE(l, nullptr);
    XmListDeselectAllItems(l);
    // Each position adds to the selection, as Control clicks do; then the
    // list's callback runs as after the last click.
    XtVaSetValues(l, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
    for (const char *name : names) {
      const int pos = position(role, name);
      ASSERT_GT(pos, 0) << name;
      // False keeps the list's callback from running for each position; the handler is called
      // once, below, when the selection is complete.
      XmListSelectPos(l, pos, False);
    }
    // The policy goes back to extended selection before the handler runs, so the dialog sees the
    // list in its usual mode.
    XtVaSetValues(l, XmNselectionPolicy, XmEXTENDED_SELECT, nullptr);
    if (std::string(role) == "AvailableList") {
      vga_sald_select_available(l, nullptr, nullptr);
    } else {
      vga_sald_select_assigned(l, nullptr, nullptr);
    }
  }
};

TEST_F(AccessListDialog, RemovingAndAddingUsersSendsTheDeleteThenTheDefine) {
  // The users are defined before the dialog opens, because it offers the user IDs of the node.
  for (const char *u : {"ALICE", "BOB", "CAROL"}) elsewhere(define_user(u));
  elsewhere(define_list("PAYLIST", {"ALICE", "BOB"}));
  VGA_ACCESS_LIST *l = list("PAYLIST");
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(vga_display_access_list_dialog(central(), l, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "PAYLIST");
  EXPECT_EQ(assigned(), (std::vector<std::string>{"ALICE", "BOB"}));
  EXPECT_GT(position("AvailableList", "CAROL"), 0);
  EXPECT_EQ(position("AvailableList", "ALICE"), 0) << "an assigned user is not offered";

  select("AssignedList", {"BOB"});
  EXPECT_TRUE(XtIsSensitive(field("RemoveButton")));
  press("RemoveButton");
  EXPECT_EQ(assigned(), (std::vector<std::string>{"ALICE"}));
  EXPECT_GT(position("AvailableList", "BOB"), 0) << "a user ID goes back to the available list";
  select("AvailableList", {"CAROL"});
  press("AddButton");
  EXPECT_EQ(assigned(), (std::vector<std::string>{"ALICE", "CAROL"}));
  app_screenshot("sald-change");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);

  // The result is in the order of arrival, so this one comparison proves both the sequence and
  // that nothing was sent twice.
  EXPECT_EQ(received_of({kDefine, kDelete}), (std::vector<NB_USHORT>{kDelete, kDefine}));
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  const Bytes &x = deletes[0];
  // 32 bytes up to the names and 10 for the one name, BOB, give 42.
  ASSERT_EQ(x.size(), 42u);
  EXPECT_EQ(bytes(x, 12, 14), loc("PAYLIST", 14));
  EXPECT_EQ(get32(x, 28), 1u);
  EXPECT_EQ(bytes(x, 32, 10), loc("BOB", 10));
  EXPECT_EQ(x[26], 0);
  EXPECT_EQ(x[27], 0);
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  const Bytes &d = defines[0];
  // 96 bytes and one user of 12 give 108. ALICE was in the list before and stays, so the define
  // names CAROL alone.
  ASSERT_EQ(d.size(), 108u);
  EXPECT_EQ(bytes(d, 12, 14), loc("PAYLIST", 14));
  // The description goes along with the change although the dialog's user did not touch it.
  // Reading it as a C string also needs a zero byte after the text.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.data() + 28)), "Pay");
  EXPECT_EQ(get32(d, 76), 1u);
  EXPECT_EQ(bytes(d, 96, 2), Bytes(2, 0));
  EXPECT_EQ(bytes(d, 98, 10), loc("CAROL", 10));
  EXPECT_EQ(bytes(d, 60, 16), Bytes(16, 0));
  EXPECT_EQ(bytes(d, 80, 16), Bytes(16, 0));
  // The store and the node's file agree.
  l = list("PAYLIST");
  ASSERT_NE(l, nullptr);
  std::string file = read_text(nofsim::domain_dir() + "/nodes/central.cfg");
  EXPECT_NE(file.find("security_user PAYLIST CAROL"), std::string::npos);
  EXPECT_EQ(file.find("security_user PAYLIST BOB"), std::string::npos);
}

TEST_F(AccessListDialog, ANewListTakesNoNameAnotherListHas) {
  ASSERT_TRUE(vga_display_access_list_dialog(central(), nullptr, 0));
  app_settle();
  // Emptied by hand because app_type() is given nothing but the new characters; the same pair of
  // calls replaces a name in the other tests.
  XmTextFieldSetString(field("Name"), const_cast<char *>(""));
  app_type(field("Name"), "ORDERS");
  press("OKButton");
  Box b = box_of(dialog());
  EXPECT_TRUE(b.open);
  EXPECT_EQ(b.help, "sald");
  dismiss_boxes(dialog());
  // The refusal has to come before anything is sent: a define for a name that exists would add to
  // that list.
  EXPECT_TRUE(received(kDefine).empty()) << "no users merged into an existing list";
  // An empty name is refused too.
  XmTextFieldSetString(field("Name"), const_cast<char *>(""));
  press("OKButton");
  EXPECT_TRUE(box_of(dialog()).open);
  dismiss_boxes(dialog());
  // A new name: one define naming the assigned users (none: 96 bytes).
  app_type(field("Name"), "EMPTYLIST");
  // Apply and not OK, so that the dialog stays open and its emptied name field can be checked.
  press("ApplyButton");
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(defines[0].size(), 96u);
  EXPECT_EQ(get32(defines[0], 76), 0u);
  EXPECT_NE(list("EMPTYLIST"), nullptr);
  EXPECT_EQ(app_text(field("Name")), "") << "Apply on a new list empties it for the next";
}

TEST_F(AccessListDialog, ARenameOfAListInUseSendsNothingAndAnUnusedOneIsDeletedWhole) {
  VGA_ACCESS_LIST *payroll = list("PAYROLL");  // named by the sample's LU and TP
  ASSERT_NE(payroll, nullptr);
  ASSERT_TRUE(vga_display_access_list_dialog(central(), payroll, 0));
  app_settle();
  XmTextFieldSetString(field("Name"), const_cast<char *>(""));
  app_type(field("Name"), "PAYROLL2");
  // A rename deletes the list under its old name, which is not possible while something refers to
  // it. The dialog says so in an information box, and the new name is not defined either.
  press("OKButton");
  Box b = box_of(dialog());
  EXPECT_TRUE(b.open);
  EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_INFO));
  EXPECT_EQ(b.help, "cantdelusedacclist");
  dismiss_boxes(dialog());
  EXPECT_TRUE(received_of({kDefine, kDelete}).empty());
  // The refused dialog is still open. It is closed here so that dialog() cannot return it in place
  // of the one for OLDNAME.
  vga_close_children(dialog(), 1, 1);
  app_settle();

  elsewhere(define_list("OLDNAME", {"PAYUSER"}));
  ASSERT_NE(list("OLDNAME"), nullptr);
  ASSERT_TRUE(vga_display_access_list_dialog(central(), list("OLDNAME"), 0));
  app_settle();
  XmTextFieldSetString(field("Name"), const_cast<char *>(""));
  app_type(field("Name"), "NEWNAME");
  press("OKButton");
  EXPECT_EQ(received_of({kDefine, kDelete}), (std::vector<NB_USHORT>{kDelete, kDefine}));
  std::vector<Bytes> deletes = received(kDelete);
  ASSERT_EQ(deletes.size(), 1u);
  // A delete without names is just the 32 bytes, with a count of 0, and takes the list away as a
  // whole; compare the 42 bytes when one user is removed.
  EXPECT_EQ(deletes[0].size(), 32u);
  EXPECT_EQ(get32(deletes[0], 28), 0u) << "the whole list";
  std::vector<Bytes> defines = received(kDefine);
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(bytes(defines[0], 12, 14), loc("NEWNAME", 14));
  // Under the new name the list starts from nothing, so the define has to name the user who was
  // already in the old one.
  EXPECT_EQ(get32(defines[0], 76), 1u);
  EXPECT_EQ(bytes(defines[0], 98, 10), loc("PAYUSER", 10));
  EXPECT_EQ(list("OLDNAME"), nullptr);
  EXPECT_NE(list("NEWNAME"), nullptr);
}

TEST_F(AccessListDialog, AUserWhoIsNoUserIdIsAnnotatedAndAskedAboutOnRemoval) {
  // PAYROLL holds AUDITOR and ALICE, who have no user ID in the sample.
  ASSERT_TRUE(vga_display_access_list_dialog(central(), list("PAYROLL"), 1));  // a copy
  app_settle();
  EXPECT_EQ(app_text(field("Name")), "") << "a copy starts without a name";
  std::vector<std::string> a = assigned();
  // The star marks the annotation: AUDITOR has one because the node knows no such user ID, while
  // PAYUSER appears without it.
  EXPECT_NE(std::find(a.begin(), a.end(), "AUDITOR*"), a.end());
  EXPECT_NE(std::find(a.begin(), a.end(), "PAYUSER"), a.end());
  select("AssignedList", {"AUDITOR"});
  press("RemoveButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  // The removal waits for an answer, because a user without a user ID does not return to the
  // available list and could not be added again from there.
  EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_QUESTION));
  EXPECT_EQ(b.help, "confirmdeleteqvxuser");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  // The earlier vector is a snapshot, so the list is read again after the answer.
  a = assigned();
  EXPECT_EQ(std::find(a.begin(), a.end(), "AUDITOR*"), a.end());
  EXPECT_EQ(position("AvailableList", "AUDITOR"), 0) << "no user ID: it cannot come back";
}

}  // namespace

namespace {
// A define names at most 100 users: more assigned users go in further
// defines, and the list holds them all.
TEST_F(AccessListDialog, MoreUsersThanOneDefineNamesGoInSeveralDefines) {
  std::vector<std::string> ids;
  // 102 is two more than one define can name, enough to force a second one with a size that is
  // easy to tell from the first.
  for (int i = 0; i < 102; ++i) {
    char id[11];
    std::snprintf(id, sizeof id, "BULK%03d", i);
    ids.push_back(id);
    elsewhere(define_user(id));
  }
  ASSERT_TRUE(vga_display_access_list_dialog(central(), nullptr, 0));
  app_settle();
  app_type(field("Name"), "BIGLIST");
  std::vector<const char *> all;
  // The pointers are taken only now that ids has its final size: while it grows its strings can
  // move, and pointers from c_str() taken earlier would dangle.
  for (const std::string &id : ids) all.push_back(id.c_str());
  select("AvailableList", all);
  press("AddButton");
  ASSERT_EQ(assigned().size(), 102u);
  press("OKButton");
  std::vector<Bytes> defines = received(kDefine);
  // 102 users are split into 100 and 2, so the blocks are 96 + 1200 = 1296 and 96 + 24 = 120 bytes
  // long. The second goes on with BULK100, so no user is skipped or repeated at the boundary.
  ASSERT_EQ(defines.size(), 2u);
  EXPECT_EQ(get32(defines[0], 76), 100u);
  EXPECT_EQ(defines[0].size(), 96u + 12 * 100);
  EXPECT_EQ(get32(defines[1], 76), 2u);
  EXPECT_EQ(defines[1].size(), 96u + 12 * 2);
  EXPECT_EQ(bytes(defines[1], 98, 10), loc("BULK100", 10));
  EXPECT_EQ(bytes(defines[1], 110, 10), loc("BULK101", 10));
  VGA_ACCESS_LIST *l = list("BIGLIST");
  ASSERT_NE(l, nullptr);
  std::size_t users = 0;
  // Counts the users in the program's own store. 102 shows that the second define added to the
  // list and did not replace the first 100.
  for (auto *u = static_cast<VGA_SECURITY_USER *>(AVL_FIRST(l->user_tree)); u;
       u = static_cast<VGA_SECURITY_USER *>(ntl_avl_next(&u->leaf))) {
    ++users;
  }
  EXPECT_EQ(users, 102u);
  EXPECT_EQ(dialog(), nullptr) << "OK closes once the last define is done";
}
}  // namespace
