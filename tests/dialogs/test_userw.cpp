// The emulator users window in the running program over the sample domain:
// the sample's users and sessions with their texts, the button states, the
// delete walk of sessions (ten names a verb after yes to all, checked byte
// by byte at the delete's offsets) and of a user, the question of a single
// row, and the close question about a user without sessions.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"

// Drives the users window through its own entry points and checks both what it shows and the
// request blocks it sends. The fixture opens the window before a test and empties the list of
// received requests. A test then selects lines, calls the delete or close procedure, answers the
// question box and reads the blocks back through deletes(). The program is started once for the
// suite, so a user defined by one test is still there in the next, and the later walker tests look
// for the user before defining it.
void vga_userw_delete(Widget w, XtPointer client_data, XtPointer call_data);

namespace {

// Session deletes and whole-user deletes both arrive under this opcode; the count at offset 44
// tells them apart.
constexpr NB_USHORT kDelete = 0xF042;

// Builds a fixed-width field without a terminating null: longer text is cut at n, shorter text is
// filled up with pad. With n = 8, "W02" becomes those three letters and five blanks.
std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Copies the bytes in the machine's own order, so the offset need not be aligned. The caller must
// keep at + 4 within the block.
NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
  NB_ULONG v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
// Takes exactly eight bytes, trailing blanks included, so an expected name has to be written at
// its full width.
std::string name_at(const std::vector<unsigned char> &b, std::size_t at) {
  return std::string(reinterpret_cast<const char *>(&b[at]), 8);
}

// The search key is the full 32-byte padded name. The tests rely on a null result, both to wait
// for a definition and to confirm a delete.
VGA_USER *user(const char *name) {
  std::vector<unsigned char> key = padded(name, 32);
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key.data()));
}
// Searches only the tree of the given user, which must not be null; the wait for W14 therefore
// tests user() first.
VGA_USER_SESSION *session(VGA_USER *u, const char *name) {
  std::vector<unsigned char> key = padded(name, 8);
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&u->session_tree, key.data()));
}

// Another administrator defines user "walker" with 3270 sessions W01 to W<count>.
bool define_walker(int count) {
  // One 132-byte header followed by 112 bytes a session: 14 sessions make 132 + 1568 = 1700 bytes.
  std::vector<unsigned char> b(132 + 112 * count, 0);
  b[0] = 0x41;
  b[1] = 0xF0;
  std::memcpy(&b[12], padded("walker", 32).data(), 32);
  b[115] = 1;
  // The count in the header must agree with the number of entries appended behind it.
  const NB_ULONG c = static_cast<NB_ULONG>(count);
  std::memcpy(&b[104], &c, 4);
  for (int i = 0; i < count; ++i) {
    unsigned char *s = &b[132 + 112 * i];
    char name[9];
    std::snprintf(name, sizeof name, "W%02d", i + 1);
    std::memcpy(s + 2, padded(name, 8).data(), 8);
    s[10] = 1;
    // The LU name is written in EBCDIC, unlike the session name at offset 2 of the same entry.
    std::memcpy(s + 60, ebcdic("HDSP0003", 8).data(), 8);
    s[68] = 2;
    s[69] = 1;
  }
  // Starts at a nonzero value, so a call that leaves it untouched is not taken for success.
  NB_USHORT primary = 0xFFFF;
  return nofsim::apply_as_other("", 1, b, &primary) && primary == 0;
}

class UsersWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_TRUE(vga_display_user_window());
    app_settle();
    window_ = vga_user_window();
    ASSERT_NE(window_, nullptr);
    // Opening the window may have sent requests of its own; from here on only those of the test
    // count.
    nofsim::clear_received();
  }
  void TearDown() override {
    // A box left open by a failed test would still be there for the next one, as the program lives
    // on.
    if (window_) dismiss_boxes(&window_->common);
    RunningProgram::TearDown();
  }
  static VGA_VIEWER_ROOT *root() { return &gvga_system->user_viewer_root; }
  // Selects the sessions numbered from to to, both included. The user's line is expanded first,
  // because the session lines are what gets pressed.
  void select_sessions(VGA_USER *u, int from, int to) {
    if (!u->viewer.expanded) vga_expand_viewer(root(), &u->viewer);
    app_settle();
    for (int i = from; i <= to; ++i) {
      char name[9];
      std::snprintf(name, sizeof name, "W%02d", i);
      VGA_USER_SESSION *s = session(u, name);
      // A fatal assertion in a helper leaves only the helper, so the tests check select_count
      // after the call.
      ASSERT_NE(s, nullptr) << name;
      // The first press has no modifier and starts a new selection; the presses with Control add
      // to it.
      press_line(root(), &s->viewer, i == from ? 0 : ControlMask);
    }
  }
  // Returns copies of the delete blocks in the order received since the last clear_received().
  std::vector<std::vector<unsigned char>> deletes() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kDelete) out.push_back(r.block);
    }
    return out;
  }
  // Null when SetUp failed early or a test has closed the window; TearDown then leaves the boxes
  // alone.
  VGA_USERW_DESC *window_ = nullptr;
};

TEST_F(UsersWindow, ShowsTheSampleUsersAndTheirSessions) {
  std::vector<std::string> texts = line_texts(root());
  ASSERT_GE(texts.size(), 4u);
  VGA_USER *alice = user("alice");
  ASSERT_NE(alice, nullptr);
  VGA_USER *printers = user("printers");
  ASSERT_NE(printers, nullptr);
  EXPECT_EQ(gvga_viewer_desc[VGA_VIEWER_USER].choose_icon(printers), VGA_ICON_USERGROUP);
  EXPECT_EQ(gvga_viewer_desc[VGA_VIEWER_USER].choose_icon(alice), VGA_ICON_USER);
  // A 3270 printer, a 5250 printer, and a session's description in its line.
  VGA_USER_SESSION *prt = session(printers, "PRT1");
  ASSERT_NE(prt, nullptr);
  EXPECT_EQ(gvga_viewer_desc[VGA_VIEWER_USER_SESS].choose_icon(prt), VGA_ICON_PRINT3270);
  VGA_USER_SESSION *bprt = session(user("bob"), "BPRT");
  ASSERT_NE(bprt, nullptr);
  EXPECT_EQ(gvga_viewer_desc[VGA_VIEWER_USER_SESS].choose_icon(bprt), VGA_ICON_PRINT5250);
  EXPECT_NE(line_text(&prt->viewer).find("Host printer 1"), std::string::npos);
  // Opening selects the first line, as the Up key does.
  EXPECT_EQ(root()->select_count, 1);
  // Button states: none selected, then a user, then a session.
  vga_viewer_clear_selection(root());
  // After the selection is cleared by the viewer call, the states are refreshed by hand; the
  // checks below rely on press_line alone.
  vga_userw_set_button_states(nullptr);
  EXPECT_FALSE(XtIsSensitive(window_->button_delete_icon));
  EXPECT_FALSE(XtIsSensitive(window_->menu_item_add_3270));
  press_line(root(), &alice->viewer);
  EXPECT_TRUE(XtIsSensitive(window_->button_delete_icon));
  EXPECT_TRUE(XtIsSensitive(window_->button_status_icon));
  EXPECT_TRUE(XtIsSensitive(window_->menu_item_add_5250));
  EXPECT_EQ(window_->modify_enabled, 1);
  if (!alice->viewer.expanded) vga_expand_viewer(root(), &alice->viewer);
  app_settle();
  press_line(root(), &session(alice, "A3270")->viewer);
  EXPECT_FALSE(XtIsSensitive(window_->button_status_icon));
  EXPECT_TRUE(XtIsSensitive(window_->button_modify_icon));
  // Control keeps A3270 selected, so two sessions are now marked: modify goes off, while delete
  // stays on.
  press_line(root(), &session(alice, "A5250")->viewer, ControlMask);
  EXPECT_FALSE(XtIsSensitive(window_->button_modify_icon));
  EXPECT_TRUE(XtIsSensitive(window_->button_delete_icon));
  EXPECT_EQ(window_->modify_enabled, 0);
  app_screenshot("userw");
}

TEST_F(UsersWindow, TwelveSessionsWithYesToAllGoInTwoDeletesOfTenAndTwo) {
  ASSERT_TRUE(define_walker(14));
  // The definition comes from another administrator, so the window learns of it only as events are
  // handled. Waiting for the last session, W14, ensures that the whole set has arrived.
  ASSERT_TRUE(app_run_until([] { return user("walker") != nullptr && session(user("walker"), "W14") != nullptr; }));
  VGA_USER *walker = user("walker");
  select_sessions(walker, 2, 13);
  ASSERT_EQ(root()->select_count, 12);
  // Drops what the definition and the selection caused, leaving only the delete's own requests.
  nofsim::clear_received();
  vga_userw_delete(window_->button_delete_icon, nullptr, nullptr);
  app_settle();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_TRUE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  EXPECT_EQ(b.help, "userw");
  EXPECT_EQ(b.text, box_text(1419, "cs", 8, "W02     "));
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK_TO_ALL));
  app_settle();
  EXPECT_FALSE(box_of(&window_->common).open);  // nothing more is asked
  std::vector<std::vector<unsigned char>> d = deletes();
  ASSERT_EQ(d.size(), 2u);
  for (const auto &blk : d) {
    // Ten names of 8 bytes from offset 50 end at 130, which fits the fixed 132-byte block; this is
    // why twelve sessions need two blocks.
    ASSERT_EQ(blk.size(), 132u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&blk[12]), 32),
              std::string(reinterpret_cast<const char *>(padded("walker", 32).data()), 32));
    EXPECT_EQ(blk[48], 0);
    EXPECT_EQ(blk[49], 0);
  }
  EXPECT_EQ(u32(d[0], 44), 10u);
  for (int i = 0; i < 10; ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "W%02d     ", i + 2);
    // The names follow the selection without gaps: i = 0 reads W02 at offset 50, i = 9 reads W11
    // at offset 122.
    EXPECT_EQ(name_at(d[0], 50 + 8 * i), name);
  }
  EXPECT_EQ(u32(d[1], 44), 2u);
  EXPECT_EQ(name_at(d[1], 50), "W12     ");
  EXPECT_EQ(name_at(d[1], 58), "W13     ");
  // Two names end at 50 + 16 = 66. The rest must be zero, so no name from the first block is
  // carried over into the second.
  for (std::size_t i = 66; i < 132; ++i) EXPECT_EQ(d[1][i], 0) << i;
  // W01 and W14 stay.
  ASSERT_NE(user("walker"), nullptr);
  EXPECT_NE(session(user("walker"), "W01"), nullptr);
  EXPECT_NE(session(user("walker"), "W14"), nullptr);
  EXPECT_EQ(session(user("walker"), "W07"), nullptr);
}

TEST_F(UsersWindow, OneSelectedSessionIsAskedWithYesAndCancelOnly) {
  // After the preceding test the user still has W01 and W14; when this test runs alone, it defines
  // the user itself.
  if (user("walker") == nullptr) {
    ASSERT_TRUE(define_walker(14));
  }
  ASSERT_TRUE(app_run_until([] { return user("walker") != nullptr; }));
  VGA_USER *walker = user("walker");
  select_sessions(walker, 14, 14);
  ASSERT_EQ(root()->select_count, 1);
  vga_userw_delete(window_->button_delete_icon, nullptr, nullptr);
  app_settle();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  // With a single row there is nothing to skip to or to apply the answer to, so neither button is
  // offered.
  EXPECT_FALSE(b.ok_to_all);
  EXPECT_FALSE(b.no);
  EXPECT_EQ(b.text, box_text(1419, "cs", 8, "W14     "));
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_CANCEL));
  EXPECT_TRUE(deletes().empty());
  // Yes deletes that one session only.
  vga_userw_delete(window_->button_delete_icon, nullptr, nullptr);
  app_settle();
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK));
  std::vector<std::vector<unsigned char>> d = deletes();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(u32(d[0], 44), 1u);
  EXPECT_EQ(name_at(d[0], 50), "W14     ");
  EXPECT_EQ(session(user("walker"), "W14"), nullptr);
}

TEST_F(UsersWindow, DeletingAUserSendsTheWholeUserDelete) {
  if (user("walker") == nullptr) {
    ASSERT_TRUE(define_walker(3));
  }
  ASSERT_TRUE(app_run_until([] { return user("walker") != nullptr; }));
  press_line(root(), &user("walker")->viewer);
  vga_userw_delete(window_->button_delete_icon, nullptr, nullptr);
  app_settle();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "confirmdeleteuser");
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK));
  std::vector<std::vector<unsigned char>> d = deletes();
  ASSERT_EQ(d.size(), 1u);
  // A count of zero with no names behind it stands for the user as a whole, where a session delete
  // carries at least one name.
  EXPECT_EQ(u32(d[0], 44), 0u);
  for (std::size_t i = 48; i < 132; ++i) EXPECT_EQ(d[0][i], 0) << i;
  EXPECT_EQ(user("walker"), nullptr);
}

// Last: the close asks about the first user without sessions.
TEST_F(UsersWindow, ClosingWithAUserWithoutSessionsAsksOnce) {
  // Only the header is sent and the session count at offset 104 stays zero, which gives a user
  // without sessions.
  std::vector<unsigned char> b(132, 0);
  b[0] = 0x41;
  b[1] = 0xF0;
  std::memcpy(&b[12], padded("aaron", 32).data(), 32);
  b[115] = 1;
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("", 1, b, &primary));
  ASSERT_TRUE(app_run_until([] { return user("aaron") != nullptr; }));
  // The close procedure returns 0 while its question is open; the window goes only when the box is
  // answered with OK.
  EXPECT_EQ(vga_userw_close_proc(&window_->common, 0), 0);
  Box q = box_of(&window_->common);
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.help, "confirmusernosess");
  // The length is passed along because the padded name has no terminating null. The temporary
  // vector lives until the end of the statement, so its data() pointer holds during the call.
  EXPECT_EQ(q.text, box_text(1420, "cs", 32, padded("aaron", 32).data()));
  EXPECT_FALSE(q.no);
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_CANCEL));
  EXPECT_NE(vga_user_window(), nullptr);
  EXPECT_EQ(vga_userw_close_proc(&window_->common, 0), 0);
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK));
  EXPECT_EQ(vga_user_window(), nullptr);
  // The window is gone, and TearDown must not reach for its boxes through the old pointer.
  window_ = nullptr;
}

}  // namespace
