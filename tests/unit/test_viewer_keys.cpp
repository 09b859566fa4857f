// The outline viewer's keyboard: the sixteen keys of a list and the moves of
// vga_viewer_key_move, over a recording surface.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "tests/harness/viewer_recorder.h"
#include "tests/harness/xombtest.h"

namespace {
constexpr NB_ULONG h = kLineH;
constexpr NB_UCHAR kTitle = VGA_VIEWER_TN_SESS_TITLE;  // no arm procedure
constexpr NB_UCHAR kSession = VGA_VIEWER_TN_SESS;
constexpr NB_UCHAR kPort = VGA_VIEWER_PORT;
constexpr NB_UCHAR kLs = VGA_VIEWER_LS;

class ViewerKeys : public ViewerFixture {
 protected:
  // Returns the key handler's own answer: 1 when the key was taken, 0 when it was ignored. A taken
  // key need not change anything, as Up on s0 shows.
  NB_USHORT key(unsigned long keysym, int shift = 0, int control = 0) {
    return vga_viewer_key_command(&root_, keysym, static_cast<NB_USHORT>(shift), static_cast<NB_USHORT>(control));
  }
  // Leaves the named line as the sole selection and as the focus line; later Shift moves extend
  // from it.
  void select_only(const std::string &name) { vga_viewer_select(item(name), &root_, 0, 0, 0, 0); }
  // Counts what was recorded since the recorder was last drained, so a test that wants an exact
  // number calls take() between its setup and the key.
  size_t disarms() { return g_recorder.of({ViewerOp::Disarm}).size(); }
  // Builds the text selected() gives for a run of lines: range("s", 0, 2) is "s0 s1 s2". It is
  // empty when from exceeds to.
  static std::string range(const char *prefix, int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "" : " ") + std::string(prefix) + std::to_string(i);
    return out;
  }
};

// A session list under its title line: t s0 .. s39, ten lines high.
class ViewerSessionKeys : public ViewerKeys {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerKeys::SetUp());
    append("t", kTitle);
    for (int i = 0; i < 40; ++i) append("s" + std::to_string(i), kSession);
    display(400, 10 * h);
  }
};

TEST_F(ViewerSessionKeys, FirstMoveSelectsTheFirstSelectableLine) {
  // With no focus line yet, even a move up selects from the top of the list, and the title is
  // passed over.
  vga_viewer_key_move(&root_, VGA_VIEWER_MOVE_UP, 0, 0);
  EXPECT_EQ(selected(), "s0");
  EXPECT_EQ(root_.outline_viewer, item("s0"));
  EXPECT_EQ(root_.select_type, kSession);
  EXPECT_EQ(disarms(), 1u);
}

// One keystroke from a fresh single selection. The selected field lists the chosen lines in
// display order, separated by blanks; outline names the focus line, which Control can move away
// from the selection.
struct MoveCase {
  const char *start;
  unsigned long keysym;
  int shift;
  int control;
  const char *selected;
  const char *outline;
};

TEST_F(ViewerSessionKeys, ArrowHomeAndEndKeysMoveTheFocusAndSelection) {
  const MoveCase cases[] = {
      {"s5", XK_Down, 0, 0, "s6", "s6"},
      {"s5", XK_KP_Down, 0, 0, "s6", "s6"},
      {"s5", XK_Up, 0, 0, "s4", "s4"},
      {"s0", XK_Up, 0, 0, "s0", "s0"},     // the title above cannot be selected
      {"s39", XK_Down, 0, 0, "s39", "s39"},  // the last line: nothing moves
      {"s5", XK_Down, 1, 0, "s5 s6", "s6"},
      {"s5", XK_KP_Up, 1, 0, "s4 s5", "s4"},
      {"s5", XK_Down, 0, 1, "s5", "s6"},   // Control moves the focus only
      {"s5", XK_End, 0, 0, "s39", "s39"},
      {"s5", XK_Home, 0, 0, "s0", "s0"},   // the title skipped
      {"s5", XK_End, 1, 0, "s5 s6 s7 s8 s9 s10 s11 s12 s13 s14 s15 s16 s17 s18 s19 s20 s21 s22 s23 s24 s25 s26 s27 "
                           "s28 s29 s30 s31 s32 s33 s34 s35 s36 s37 s38 s39", "s39"},
      {"s5", XK_KP_Home, 1, 0, "s0 s1 s2 s3 s4 s5", "s0"},
  };
  for (const MoveCase &c : cases) {
    const std::string what = std::string(c.start) + " key " + std::to_string(c.keysym) +
                             (c.shift ? " shift" : "") + (c.control ? " control" : "");
    select_only(c.start);
    // Drained after the start line is selected, so that disarms() below counts what the key itself
    // caused.
    g_recorder.take();
    EXPECT_EQ(key(c.keysym, c.shift, c.control), 1) << what;
    EXPECT_EQ(selected(), c.selected) << what;
    EXPECT_EQ(name_of(root_.outline_viewer), c.outline) << what;
    // The disarm goes with the focus and not with the selection: Control-Down from s5 leaves s5
    // selected yet records one, while Up on s0 records none.
    const bool moved = std::string(c.outline) != c.start;
    EXPECT_EQ(disarms(), moved ? 1u : 0u) << what;
    if (moved) {
      const NB_ULONG p = vga_viewer_get_screen_pos(&root_, root_.outline_viewer);
      EXPECT_GE(p, root_.scroll_y) << what << ": the new focus line is in view";
      // page_height is one line less than the view, so a line exactly at scroll_y + page_height is
      // the last whole line shown; hence the inclusive bound.
      EXPECT_LE(p, root_.scroll_y + root_.page_height) << what;
    }
  }
}

TEST_F(ViewerSessionKeys, PageKeysMoveByAPageAndScrollTheLeast) {
  select_only("s0");
  ASSERT_EQ(root_.page_height, 9 * h);
  const struct {
    unsigned long keysym;
    const char *selected;
    NB_ULONG scroll_y;
  } steps[] = {
      {XK_Next, "s9", h},         // s9 at 10h becomes the last whole line
      {XK_KP_Next, "s18", 10 * h},
      {XK_Prior, "s9", 10 * h},   // still in view: no scrolling
      {XK_KP_Prior, "s0", h},     // above the view: it becomes the top line
      {XK_Prior, "s0", h},        // above it only the title
  };
  // The steps build on one another: each key starts from the focus and scroll position left by the
  // one before.
  for (const auto &s : steps) {
    key(s.keysym);
    EXPECT_EQ(selected(), s.selected) << s.keysym;
    EXPECT_EQ(root_.scroll_y, s.scroll_y) << s.keysym;
  }
  select_only("s35");
  // Nine lines below s35 would be s44, so the move stops at the end of the list.
  key(XK_Next);
  EXPECT_EQ(selected(), "s39") << "past the end: the last line";
}

TEST_F(ViewerSessionKeys, SpaceSelectsTheFocusLine) {
  select_only("s5");
  key(XK_Down, 0, 1);  // focus to s6
  // Control-Space adds the focus line and keeps s5; the plain Space at the end replaces the whole
  // selection instead.
  key(XK_space, 0, 1);
  EXPECT_EQ(selected(), "s5 s6");
  key(XK_Down, 0, 1);
  key(XK_KP_Space, 1, 1);  // Control-Shift: add the range from the anchor
  EXPECT_EQ(selected(), "s5 s6 s7");
  key(XK_space);
  EXPECT_EQ(selected(), "s7");
}

TEST_F(ViewerSessionKeys, SelectAllSelectsEverySiblingAndKeepsTheFocus) {
  select_only("s5");
  g_recorder.take();
  key(XK_slash, 0, 1);
  // The title is on the same level but is left out, so 40 of the 41 lines are selected.
  EXPECT_EQ(selected(), range("s", 0, 39));
  EXPECT_EQ(root_.select_count, 40);
  EXPECT_EQ(root_.outline_viewer, item("s5"));
  EXPECT_EQ(root_.select_type, kSession);
  EXPECT_GE(disarms(), 1u);
  g_recorder.take();
  key(XK_backslash, 0, 1);
  EXPECT_EQ(selected(), "");
  EXPECT_EQ(root_.outline_viewer, item("s5")) << "the focus stays";
  EXPECT_EQ(root_.select_type, VGA_VIEWER_SELECT_NONE);
  EXPECT_EQ(disarms(), 1u) << "the window's buttons follow";
}

TEST_F(ViewerSessionKeys, SelectAllWithoutAFocusLineStartsFromTheSelectedLine) {
  for (const char *start : {"s5", "s0"}) {
    select_only(start);
    // Drops the focus but not the selection, so select-all has to start from the selected line,
    // which then becomes the focus.
    vga_clear_outline_selection(&root_);
    ASSERT_EQ(root_.outline_viewer, nullptr);
    key(XK_KP_Divide, 0, 1);
    EXPECT_EQ(selected(), range("s", 0, 39)) << start;
    EXPECT_EQ(root_.outline_viewer, item(start)) << start;
  }
  // With neither a focus nor a selection there is nothing to start from.
  vga_viewer_clear_selection(&root_);
  vga_clear_outline_selection(&root_);
  key(XK_slash, 0, 1);
  EXPECT_EQ(selected(), "");
}

TEST_F(ViewerSessionKeys, KeysAreIgnoredWhileDragging) {
  select_only("s2");
  // Pressing on the line starts a drag, and until the release the key handler returns 0 without
  // touching the selection.
  press(vga_viewer_get_screen_pos(&root_, item("s2")));
  ASSERT_EQ(root_.dragging, 1);
  EXPECT_EQ(key(XK_Down), 0);
  EXPECT_EQ(selected(), "s2");
  release();
  EXPECT_EQ(key(XK_Down), 1);
  EXPECT_EQ(selected(), "s3");
}

TEST_F(ViewerSessionKeys, EveryKeyOfTheTableIsTakenAndNoOther) {
  // The control column decides for slash and backslash: they are commands with Control held and
  // are not taken without it.
  const struct {
    unsigned long keysym;
    int control;
    NB_USHORT taken;
  } keys[] = {
      {XK_Up, 0, 1},       {XK_KP_Up, 0, 1},     {XK_Down, 0, 1},        {XK_KP_Down, 0, 1},
      {XK_Prior, 0, 1},    {XK_KP_Prior, 0, 1},  {XK_Next, 0, 1},        {XK_KP_Next, 0, 1},
      {XK_Home, 0, 1},     {XK_KP_Home, 0, 1},   {XK_End, 0, 1},         {XK_KP_End, 0, 1},
      {XK_Left, 0, 1},     {XK_KP_Left, 0, 1},   {XK_Right, 0, 1},       {XK_KP_Right, 0, 1},
      {XK_space, 0, 1},    {XK_KP_Space, 0, 1},  {XK_plus, 0, 1},        {XK_equal, 0, 1},
      {XK_KP_Add, 0, 1},   {XK_minus, 0, 1},     {XK_KP_Subtract, 0, 1}, {XK_slash, 1, 1},
      {XK_KP_Divide, 1, 1}, {XK_backslash, 1, 1}, {XK_Insert, 0, 1},     {XK_Delete, 0, 1},
      {XK_KP_Delete, 0, 1}, {XK_Return, 0, 1},   {XK_KP_Enter, 0, 1},
      {XK_slash, 0, 0},    {XK_backslash, 0, 0}, {XK_a, 0, 0},           {XK_Tab, 0, 0},
      {XK_F1, 0, 0},
  };
  for (const auto &k : keys) {
    // Starts afresh for each key, because earlier entries move the focus or clear the selection.
    select_only("s3");
    EXPECT_EQ(key(k.keysym, 0, k.control), k.taken) << "keysym 0x" << std::hex << k.keysym;
  }
}

TEST_F(ViewerSessionKeys, AMoveCodeOutsideTheTableIsABrokenInvariant) {
  select_only("s3");
  // Code 7 ends in an assertion whose text is FALSE, and the selection stays as it was.
  vga_viewer_key_move(&root_, 7, 0, 0);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"FALSE"});
  EXPECT_EQ(selected(), "s3");
}

TEST_F(ViewerKeys, LeftAndRightScrollByACharacterAndHomeScrollsBack) {
  TestRecord *wide = record("wide", std::string(40, 'w'));
  vga_create_viewer(&root_, &wide->item, VGA_VIEWER_CPIC, wide, nullptr, nullptr);
  append("other", VGA_VIEWER_CPIC);
  display(200, 5 * h);
  const NB_ULONG limit = root_.max_width - 200u;
  select_only("other");
  key(XK_Left);
  EXPECT_EQ(root_.scroll_x, 0u);
  key(XK_Right);
  key(XK_KP_Right);
  EXPECT_EQ(root_.scroll_x, 2u * kCharW);
  key(XK_KP_Left);
  EXPECT_EQ(root_.scroll_x, static_cast<NB_ULONG>(kCharW));
  // A hundred steps are more than the 40 characters of text need, so the position has to stop at
  // the widest line's width less the view's.
  for (int i = 0; i < 100; ++i) key(XK_Right);
  EXPECT_EQ(root_.scroll_x, limit);
  EXPECT_EQ(g_recorder.bar_value[0], static_cast<long>(limit));
  key(XK_Home);  // also when the focus does not move
  EXPECT_EQ(selected(), "wide");
  EXPECT_EQ(root_.scroll_x, 0u);
  key(XK_Right);
  key(XK_Home);
  EXPECT_EQ(root_.scroll_x, 0u) << "the focus stays on the top line, the view goes left";
}

// Ports with their link stations, all expanded: P0 [c0_0 c0_1 c0_2] ... P9.
class ViewerTreeKeys : public ViewerKeys {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerKeys::SetUp());
    for (int i = 0; i < 10; ++i) {
      const std::string port = "P" + std::to_string(i);
      append(port, kPort);
      for (int j = 0; j < 3; ++j) append("c" + std::to_string(i) + "_" + std::to_string(j), kLs, rec(port));
      vga_expand_viewer(&root_, item(port));
    }
    display(400, 10 * h);
  }
};

TEST_F(ViewerTreeKeys, PlainMovesCrossLevelsAndModifiedOnesStayAmongSiblings) {
  select_only("c0_2");
  key(XK_Down);
  EXPECT_EQ(selected(), "P1");
  key(XK_Up);
  EXPECT_EQ(selected(), "c0_2");
  key(XK_Down, 1);
  EXPECT_EQ(selected(), "c0_2") << "no sibling below";
  key(XK_Up, 1);
  EXPECT_EQ(selected(), "c0_1 c0_2");
  select_only("c0_0");
  key(XK_Next, 1);  // a page down lands in P2's stations: back up to the last sibling
  EXPECT_EQ(selected(), "c0_0 c0_1 c0_2");
  key(XK_Next, 1);
  EXPECT_EQ(selected(), "c0_0 c0_1 c0_2") << "no sibling further down";
  select_only("c2_0");
  key(XK_Prior, 1);  // lands on P0 and walks down to c2_0 itself; above P0 there is nothing
  EXPECT_EQ(selected(), "c2_0") << "no sibling above in P2";
  select_only("P5");
  key(XK_Prior, 1);
  EXPECT_EQ(selected(), "P3 P4 P5");
  // The range still runs from P5, the line selected without Shift, so it grows up to P0.
  key(XK_Home, 1);
  EXPECT_EQ(selected(), "P0 P1 P2 P3 P4 P5");
  select_only("c4_1");
  key(XK_Home, 1);
  EXPECT_EQ(selected(), "c4_0 c4_1");
  key(XK_End, 0, 1);
  EXPECT_EQ(selected(), "c4_0 c4_1");
  EXPECT_EQ(root_.outline_viewer, item("c4_2"));
}

TEST_F(ViewerTreeKeys, PlusAndMinusExpandAndContractTheSelectedLine) {
  select_only("P1");
  key(XK_minus);
  EXPECT_EQ(item("P1")->expanded, 0);
  key(XK_plus);
  EXPECT_EQ(item("P1")->expanded, 1);
  key(XK_KP_Subtract);
  key(XK_equal);
  EXPECT_EQ(item("P1")->expanded, 1);
  key(XK_minus);
  key(XK_KP_Add);
  EXPECT_EQ(item("P1")->expanded, 1);
  // Two expanded ports of four lines each stand above P2, so the repeated folding has left no
  // drift in the positions.
  EXPECT_EQ(vga_viewer_get_screen_pos(&root_, item("P2")), 8 * h);
}

TEST_F(ViewerKeys, TheDomainsNodeListSelectsOneLineAtATime) {
  for (int i = 0; i < 5; ++i) append("n" + std::to_string(i), VGA_VIEWER_NODE);
  display(400, 10 * h);
  select_only("n1");
  // In a session list Shift-Down would select two lines; for this type the modifiers are
  // disregarded and a single line stays selected.
  key(XK_Down, 1);
  EXPECT_EQ(selected(), "n2");
  key(XK_Down, 0, 1);
  EXPECT_EQ(selected(), "n3");
  key(XK_End, 1, 1);
  EXPECT_EQ(selected(), "n4");
}

// The node's placeholder ports (recognised by the store's check; here by
// name) never join a multiple selection.
NB_USHORT named_placeholder(const VGA_VIEWER_ITEM *item) {
  // rfind with position 0 can match only at the start, so this is a prefix test. It relies on data
  // pointing at the line's TestRecord.
  return static_cast<const TestRecord *>(item->data)->name.rfind("ph", 0) == 0 ? 1 : 0;
}

class ViewerPlaceholderKeys : public ViewerKeys {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerKeys::SetUp());
    for (const char *n : {"Pa", "Pb", "Pc", "ph1", "ph2"}) append(n, kPort);
    display(400, 10 * h);
    gvga_viewer_is_placeholder = named_placeholder;
  }
};

TEST_F(ViewerPlaceholderKeys, RangeMovesNeverReachAPlaceholder) {
  // Shift-End from Pa meets ph2 and ph1 at the bottom and settles on Pc, the nearest line above
  // them that may join a range.
  const MoveCase cases[] = {
      {"Pc", XK_Down, 1, 0, "Pc", "Pc"},         // the sibling below is a placeholder
      {"Pc", XK_Down, 0, 1, "Pc", "Pc"},
      {"Pa", XK_End, 1, 0, "Pa Pb Pc", "Pc"},    // the bottom-most two are placeholders
      {"Pb", XK_Next, 1, 0, "Pb Pc", "Pc"},
      {"ph1", XK_Up, 1, 0, "ph1", "ph1"},        // from a placeholder nothing moves
      {"Pc", XK_Down, 0, 0, "ph1", "ph1"},       // a plain move may land on one
  };
  for (const MoveCase &c : cases) {
    select_only(c.start);
    key(c.keysym, c.shift, c.control);
    EXPECT_EQ(selected(), c.selected) << c.start << " " << c.keysym;
    EXPECT_EQ(name_of(root_.outline_viewer), c.outline) << c.start << " " << c.keysym;
  }
  select_only("Pb");
  // Select-all follows the same rule as the range moves and leaves ph1 and ph2 out.
  key(XK_slash, 0, 1);
  EXPECT_EQ(selected(), "Pa Pb Pc");
}
}  // namespace
