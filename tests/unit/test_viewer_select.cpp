// The outline viewer's selection with the pointer: presses with and without
// Shift and Control, clicks and double clicks, dragging with its auto-scroll
// timer, and where the selection goes when lines are deleted or hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/viewer_recorder.h"
#include "tests/harness/xombtest.h"

namespace {
// Drives the viewer with presses, moves, clicks and timer ticks, then compares the selected lines,
// the anchor, the focus line and the drag state with what is expected. Each fixture fills and
// displays its own list in SetUp, so a test starts from a known layout. A press leaves a drag open
// until the release, and several tests act between the two. The recorder holds the pending timers,
// which a test fires by hand instead of waiting.
constexpr NB_ULONG h = kLineH;
constexpr NB_UCHAR kLine = VGA_VIEWER_CPIC;   // level 0, flat, selectable
constexpr NB_UCHAR kParent = VGA_VIEWER_PORT; // level 0, expandable
constexpr NB_UCHAR kChild = VGA_VIEWER_LS;    // level 1
constexpr NB_UCHAR kTitle = VGA_VIEWER_TN_SESS_TITLE;

// l0 l1 l2 l3 l4 p [k1 k2] q, in a window of ten lines.
class ViewerSelect : public ViewerFixture {
 protected:
  // The nine visible lines fill rows 0 to 8, as p is expanded, so row 9 of the window stays empty.
  // Tests use y = 9 * h as a point below the last line.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerFixture::SetUp());
    for (int i = 0; i < 5; ++i) append("l" + std::to_string(i), kLine);
    append("p", kParent);
    append("k1", kChild, rec("p"));
    append("k2", kChild, rec("p"));
    append("q", kLine);
    vga_expand_viewer(&root_, item("p"));
    display(400, 10 * h);
  }
  // A position in the whole list, not in the window: press takes it as it is, while moves and
  // clicks take window_y, which subtracts the scroll offset.
  NB_ULONG pos(const std::string &name) { return vga_viewer_get_screen_pos(&root_, item(name)); }
  void click_on(const std::string &name, int shift = 0, int control = 0) {
    press(pos(name), shift, control);
    release();
  }
  // The window y of a line, a few pixels into it.
  int window_y(const std::string &name) { return static_cast<int>(pos(name) - root_.scroll_y) + 3; }
  // The selection is consistent: the count, the type and every selected
  // line a sibling of the anchor.
  void expect_consistent() {
    // Counts the selected flags itself rather than relying on select_count, so a line counted
    // twice or not taken off shows up as a difference at the end.
    int n = 0;
    for (VGA_VIEWER_ITEM *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(root_.tree)); it;
         it = vga_viewer_get_next_item(&root_, it)) {
      if (!it->selected) continue;
      ++n;
      ASSERT_NE(root_.select_anchor, nullptr);
      EXPECT_EQ(it->parent, root_.select_anchor->parent) << name_of(it);
    }
    if (!item("p")->expanded) {
      for (const char *hidden : {"k1", "k2"}) EXPECT_EQ(item(hidden)->selected, 0) << hidden;
    }
    EXPECT_EQ(root_.select_count, n);
    VGA_VIEWER_ITEM *selected = vga_viewer_get_selected_viewer(&root_);
    EXPECT_EQ(root_.select_type, selected ? selected->type : VGA_VIEWER_SELECT_NONE);
  }
};

struct PressStep {
  const char *line;
  int shift;
  int control;
};
// Steps run in order on one list. The expected selection gives names from top to bottom, whatever
// the order of the presses, and the last step's line must also hold the focus.
struct PressCase {
  const char *what;
  std::vector<PressStep> steps;
  const char *selected;
  const char *anchor;
};

TEST_F(ViewerSelect, PressesWithShiftAndControlSelectWithinOneLevel) {
  // A Control press moves the anchor even when it deselects; a Shift press among siblings keeps
  // it. Example for the last case: l0, l1 and l2 are selected, then Control on l1 deselects it and
  // anchors there. Control-Shift on l3 gives l1 to l3 the anchor's cleared state, so only l0 is
  // left.
  const PressCase cases[] = {
      {"a plain press selects one line", {{"l1", 0, 0}}, "l1", "l1"},
      {"a second plain press replaces it", {{"l1", 0, 0}, {"l3", 0, 0}}, "l3", "l3"},
      {"Control adds a sibling", {{"l1", 0, 0}, {"l3", 0, 1}}, "l1 l3", "l3"},
      {"Control removes a selected sibling", {{"l1", 0, 0}, {"l3", 0, 1}, {"l1", 0, 1}}, "l3", "l1"},
      {"Control in another level starts afresh", {{"l1", 0, 0}, {"k1", 0, 1}}, "k1", "k1"},
      {"Shift selects the range from the anchor", {{"l1", 0, 0}, {"l4", 1, 0}}, "l1 l2 l3 l4", "l1"},
      {"Shift upward", {{"l3", 0, 0}, {"l1", 1, 0}}, "l1 l2 l3", "l3"},
      {"Control-Shift adds a range", {{"l1", 0, 0}, {"l4", 1, 0}, {"l0", 1, 1}}, "l0 l1 l2 l3 l4", "l1"},
      {"Shift replaces the selection", {{"l1", 0, 0}, {"l3", 0, 1}, {"l4", 1, 0}}, "l3 l4", "l3"},
      {"Shift into another level selects one line", {{"l1", 0, 0}, {"k2", 1, 0}}, "k2", "k2"},
      {"Control-Shift from a deselected anchor clears the range",
       {{"l0", 0, 0}, {"l1", 0, 1}, {"l2", 0, 1}, {"l1", 0, 1}, {"l3", 1, 1}},
       "l0",
       "l1"},
  };
  // The cases share one list, and clearing the selection keeps the old anchor. That does not
  // matter because each case opens with a plain press, which sets an anchor of its own; a new case
  // must do the same.
  for (const PressCase &c : cases) {
    for (const PressStep &s : c.steps) click_on(s.line, s.shift, s.control);
    EXPECT_EQ(selected(), c.selected) << c.what;
    EXPECT_EQ(name_of(root_.select_anchor), c.anchor) << c.what;
    EXPECT_EQ(root_.outline_viewer, item(c.steps.back().line)) << c.what;
    expect_consistent();
    vga_viewer_clear_selection(&root_);
    EXPECT_EQ(selected(), "") << c.what;
  }
}

TEST_F(ViewerSelect, OnlyASecondClickOnTheSameLineCountsAsADoubleClick) {
  // toolkit_count is what the toolkit reports, delivered what the line's action should receive. A
  // 2 on l2 right after l1 arrives as 1, because the last activated line is another one.
  struct Click {
    const char *line;
    int x;
    int toolkit_count;
    int delivered;
  };
  const Click clicks[] = {
      {"l1", 60, 2, 1},  // nothing activated before
      {"l1", 60, 2, 2},  // the same line again
      {"l2", 60, 2, 1},  // another line
      {"p", 60, 1, 1},
      {"p", 3, 2, 1},    // on the expand icon: never a double click
  };
  for (const Click &c : clicks) {
    TestClick click;
    click.click_count = c.toolkit_count;
    vga_viewer_click(&root_, c.x, window_y(c.line), &click.click_count, &click);
    const std::vector<ViewerOp> acts = g_recorder.of({ViewerOp::Act});
    ASSERT_FALSE(acts.empty());
    EXPECT_EQ(acts.back().text, c.line);
    EXPECT_EQ(acts.back().value, c.delivered) << c.line << " at " << c.x;
  }
  EXPECT_EQ(item("p")->expanded, 0) << "the click on the icon contracted it";
  EXPECT_EQ(display_order(), "l0 l1 l2 l3 l4 p q");
  // A click below the last line forgets the last activated line.
  TestClick click;
  vga_viewer_click(&root_, 60, static_cast<int>(9 * h), &click.click_count, &click);
  EXPECT_EQ(root_.last_activated, nullptr);
}

TEST_F(ViewerSelect, DraggingDownAndBackLeavesTheLinesBetweenAnchorAndPointer) {
  press(pos("l1"));
  ASSERT_EQ(root_.dragging, 1);
  // One move jumps from l1 to l4, so the drag has to fill in l2 and l3, where no pointer position
  // was reported. Moving back to l2 then takes off l3 and l4.
  vga_viewer_pointer_moved(&root_, window_y("l4"));
  EXPECT_EQ(selected(), "l1 l2 l3 l4");
  EXPECT_EQ(root_.outline_viewer, item("l4"));
  vga_viewer_pointer_moved(&root_, window_y("l2"));
  EXPECT_EQ(selected(), "l1 l2");
  expect_consistent();
  release();
  EXPECT_EQ(root_.dragging, 0);
  vga_viewer_pointer_moved(&root_, window_y("l4"));
  EXPECT_EQ(selected(), "l1 l2") << "no drag after the release";
}

TEST_F(ViewerSelect, DraggingUpAndAcrossLevelsTouchesOnlyTheAnchorsSiblings) {
  press(pos("l3"));
  vga_viewer_pointer_moved(&root_, window_y("l0"));
  EXPECT_EQ(selected(), "l0 l1 l2 l3");
  // The pointer crosses the anchor l3 in one move: l0 to l2 are dropped, l4 and p added. k1 and k2
  // lie in the range too but are children of p, so they stay unselected.
  vga_viewer_pointer_moved(&root_, window_y("k2"));
  EXPECT_EQ(selected(), "l3 l4 p");
  // Below the last line the drag goes to the last visible line.
  vga_viewer_pointer_moved(&root_, static_cast<int>(9 * h));
  EXPECT_EQ(selected(), "l3 l4 p q");
  expect_consistent();
  release();
}

TEST_F(ViewerSelect, DragStepsCountOnlyTheLinesThatChanged) {
  // l0 selected, then Control-press l2 adds it and starts the drag.
  click_on("l0");
  press(pos("l2"), 0, 1);
  ASSERT_EQ(selected(), "l0 l2");
  // The steps pass l1 and l0. Only l1 changes, so the count goes from 2 to 3; counting l0 again
  // would give 4.
  vga_viewer_pointer_moved(&root_, window_y("l0"));  // l0 is already selected
  EXPECT_EQ(selected(), "l0 l1 l2");
  expect_consistent();
  vga_viewer_pointer_moved(&root_, window_y("l2"));
  EXPECT_EQ(selected(), "l2");
  expect_consistent();
  release();

  // A drag from a deselected anchor returns over lines already deselected.
  click_on("l0");
  click_on("l2", 1, 0);  // l0 l1 l2
  press(pos("l2"), 0, 1);  // deselects l2, which anchors the drag
  ASSERT_EQ(selected(), "l0 l1");
  vga_viewer_pointer_moved(&root_, window_y("l1"));
  EXPECT_EQ(selected(), "l0");
  // The drag spreads the anchor's deselected state, so the way up cleared l1. On the way back l1
  // is already clear and must not lower the count of 1 again.
  vga_viewer_pointer_moved(&root_, window_y("l2"));
  EXPECT_EQ(selected(), "l0");
  expect_consistent();
  release();
}

TEST_F(ViewerSelect, PressWithoutAnAnchorStartsNoDrag) {
  // A line whose press selects nothing (a title) starts no drag.
  vga_viewer_clear_selection(&root_);
  root_.select_anchor = nullptr;
  TestRecord *t = add("t", kTitle);
  press(vga_viewer_get_screen_pos(&root_, &t->item));
  EXPECT_EQ(root_.dragging, 0);
  EXPECT_EQ(root_.outline_viewer, nullptr) << "a press clears the focus rectangle";
}

// ---------------------------------------------------------------- auto-scroll
class ViewerAutoScroll : public ViewerFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerFixture::SetUp());
    for (int i = 0; i < 30; ++i) append("l" + std::to_string(i), kLine);
    display(400, 5 * h);
  }
  std::string range(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "l" : " l") + std::to_string(i);
    return out;
  }
  // Uses EXPECT because an ASSERT cannot leave a function that returns a value. With no timer
  // pending it returns null.
  RecordedTimer *only_timer() {
    std::vector<RecordedTimer *> p = g_recorder.pending();
    EXPECT_EQ(p.size(), 1u);
    return p.empty() ? nullptr : p[0];
  }
};

TEST_F(ViewerAutoScroll, PointerBelowTheListScrollsTwoLinesPerTickToTheEnd) {
  ASSERT_EQ(root_.total_height, 31 * h);
  press(2 * h);
  vga_viewer_pointer_left(&root_);
  RecordedTimer *t = only_timer();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->interval, 50u);
  EXPECT_EQ(root_.drag_timer, t->id);

  g_recorder.pointer_y = static_cast<int>(5 * h + 10);
  // A timer fires once, so each tick must start the next one and store its id in drag_timer.
  // Thirteen ticks of two rows reach 26 * h, which is 31 rows less the five in the window.
  for (int tick = 1; tick <= 13; ++tick) {
    g_recorder.fire(only_timer());
    EXPECT_EQ(root_.scroll_y, 2 * h * tick) << "tick " << tick;
    EXPECT_EQ(g_recorder.bar_value[1], static_cast<long>(root_.scroll_y));
    RecordedTimer *next = only_timer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(root_.drag_timer, next->id);
    EXPECT_EQ(next->interval, 50u);
  }
  EXPECT_EQ(root_.scroll_y, 26 * h) << "the end: the last line and the blank one in view";
  EXPECT_EQ(selected(), range(2, 29));
  g_recorder.fire(only_timer());
  EXPECT_EQ(root_.scroll_y, 26 * h);

  // Above the list it scrolls back and the selection follows the top line.
  g_recorder.pointer_y = -3;
  g_recorder.fire(only_timer());
  EXPECT_EQ(root_.scroll_y, 24 * h);
  EXPECT_EQ(selected(), range(2, 24));
  // Inside the list nothing moves, and the timer goes on.
  g_recorder.pointer_y = 20;
  g_recorder.fire(only_timer());
  EXPECT_EQ(root_.scroll_y, 24 * h);
  EXPECT_EQ(selected(), range(2, 24));

  // Coming back into the widget ends the timer.
  vga_viewer_pointer_entered(&root_);
  EXPECT_TRUE(g_recorder.pending().empty());
  EXPECT_EQ(root_.drag_timer, 0u);
  release();
}

TEST_F(ViewerAutoScroll, UndisplayingEndsTheDragAndItsTimer) {
  press(h);
  vga_viewer_pointer_left(&root_);
  ASSERT_EQ(g_recorder.pending().size(), 1u);
  // No release comes first, so detaching itself has to end the drag. A timer left pending would
  // fire for a list that is no longer displayed.
  vga_viewer_detach(&root_);
  EXPECT_EQ(root_.dragging, 0);
  EXPECT_EQ(root_.last_dragged, nullptr);
  EXPECT_EQ(root_.drag_timer, 0u);
  EXPECT_TRUE(g_recorder.pending().empty());
  EXPECT_EQ(root_.select_count, 0);
  EXPECT_EQ(selected(), "");
}

void stop_drag_step(void *, NB_USHORT, NB_USHORT) { vga_viewer_stop_drag(g_viewer_root); }

TEST_F(ViewerAutoScroll, ATimerThatFiredLeavesNoIdForALaterRemoval) {
  // The lines' own drag step ends the drag while the timer runs, so the
  // timer does not start again; nothing may then remove the fired timer
  // (the recording surface fails a removal of a timer that is not pending).
  table_[kLine].drag_cb = stop_drag_step;
  press(h);
  vga_viewer_pointer_left(&root_);
  g_recorder.pointer_y = static_cast<int>(5 * h + 10);
  g_recorder.fire(only_timer());
  EXPECT_EQ(root_.dragging, 0);
  EXPECT_EQ(root_.drag_timer, 0u);
  EXPECT_TRUE(g_recorder.pending().empty());
  vga_viewer_pointer_entered(&root_);
  vga_viewer_stop_drag(&root_);
  vga_viewer_detach(&root_);
  EXPECT_TRUE(g_recorder.of({ViewerOp::RemoveTimer}).empty());
}

TEST_F(ViewerAutoScroll, DragTimerOfAGoneRootDoesNothing) {
  press(h);
  vga_viewer_pointer_left(&root_);
  RecordedTimer copy = *only_timer();
  vga_viewer_destroy_root(&root_);
  g_recorder.take();
  unsigned long id = copy.id;
  // The timer carries the root as a handle number inside the pointer, not as an address. After the
  // destroy the handle must lead to no root, so the call leaves no record.
  vga_viewer_drag_timer(reinterpret_cast<void *>(static_cast<std::uintptr_t>(copy.handle)), &id);
  EXPECT_TRUE(g_recorder.take().empty());
  ASSERT_EQ(vga_viewer_init_root(&root_), 1);
}

// ---------------------------------------------------------------- deletion and contraction
struct DeleteCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char *what;
  std::vector<PressStep> presses;
  std::vector<const char *> removed;
  const char *selected;
  const char *anchor;
};

class ViewerDeleteSelected : public ViewerSelect, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ViewerDeleteSelected, HandsTheSelectionOn) {
  const DeleteCase &c = GetParam();
  for (const PressStep &s : c.presses) click_on(s.line, s.shift, s.control);
  for (const char *r : c.removed) vga_delete_viewer(&root_, item(r), 1);
  EXPECT_EQ(selected(), c.selected);
  EXPECT_EQ(name_of(root_.select_anchor), c.anchor);
  EXPECT_NE(root_.outline_viewer, nullptr);
  expect_consistent();
}

// The selection goes to the sibling below, else to one above, else to the parent. Deleting q
// differs: the sibling above, p, is expanded, so its last visible line k2 takes over, in another
// level. Where another line is still selected, as l1 beside the anchor l3, it only becomes the
// anchor.
INSTANTIATE_TEST_SUITE_P(
    Lines, ViewerDeleteSelected,
    ::testing::Values(
        DeleteCase{"SoleSelectedGoesToTheLineBelow", {{"l2", 0, 0}}, {"l2"}, "l3", "l3"},
        DeleteCase{"BottomMostGoesToTheLineAbove", {{"k2", 0, 0}}, {"k2"}, "k1", "k1"},
        DeleteCase{"OnlyChildGoesToItsParent", {{"k2", 0, 0}}, {"k1", "k2"}, "p", "p"},
        DeleteCase{"BelowAnExpandedSiblingGoesToItsLastVisibleLine", {{"q", 0, 0}}, {"q"}, "k2", "k2"},
        DeleteCase{"AnchorOfTwoGoesToTheOther", {{"l1", 0, 0}, {"l3", 0, 1}}, {"l3"}, "l1", "l1"},
        DeleteCase{"UnselectedLineLeavesTheSelection", {{"l1", 0, 0}}, {"l3"}, "l1", "l1"}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.what); });

TEST_F(ViewerSelect, DeletingBeforeATitleSkipsToTheLineAfterIt) {
  add("t", kTitle, nullptr, rec("l2"));
  click_on("l2");
  // A title cannot be selected, so the search for a successor passes t and ends on l3; the type
  // check shows that t's type was not taken over.
  vga_delete_viewer(&root_, item("l2"), 0);
  EXPECT_EQ(selected(), "l3");
  EXPECT_EQ(root_.select_type, kLine);
  expect_consistent();
}

TEST_F(ViewerSelect, DeletingTheAnchorOfAClearedSelectionSelectsNothing) {
  click_on("l1");
  vga_viewer_clear_selection(&root_);
  // The anchor outlives the cleared selection. Deleting its line must reset it, or it would point
  // at a line no longer in the list, and must not select a neighbour.
  ASSERT_EQ(root_.select_anchor, item("l1"));
  vga_delete_viewer(&root_, item("l1"), 1);
  EXPECT_EQ(selected(), "");
  EXPECT_EQ(root_.select_anchor, nullptr);
  EXPECT_EQ(root_.select_type, VGA_VIEWER_SELECT_NONE);
}

TEST_F(ViewerSelect, DeletingDuringADragEndsIt) {
  press(pos("l1"));
  ASSERT_EQ(root_.dragging, 1);
  vga_delete_viewer(&root_, item("l4"), 1);
  EXPECT_EQ(root_.dragging, 0);
  EXPECT_EQ(root_.last_dragged, nullptr);
}

TEST_F(ViewerSelect, ContractingOverTheSelectionDropsItAndTakesTheFocus) {
  click_on("k2");
  ASSERT_EQ(root_.outline_viewer, item("k2"));
  // Unlike a deletion, this contraction hands the selection to no other line: p gets only the
  // focus. The anchor goes too, since it sat on k2.
  vga_viewer_contract(&root_, item("p"), 1);
  EXPECT_EQ(selected(), "");
  EXPECT_EQ(root_.select_count, 0);
  EXPECT_EQ(root_.select_anchor, nullptr);
  EXPECT_EQ(root_.select_type, VGA_VIEWER_SELECT_NONE);
  EXPECT_EQ(root_.outline_viewer, item("p")) << "the focus never stays on a hidden line";
  // The keyboard goes on from the contracted line, not from a hidden one.
  vga_viewer_key_move(&root_, VGA_VIEWER_MOVE_UP, 0, 0);
  EXPECT_EQ(selected(), "l4");
}

TEST_F(ViewerSelect, ContractingElsewhereKeepsTheSelection) {
  click_on("l1");
  click_on("l2", 0, 1);
  vga_viewer_contract(&root_, item("p"), 1);
  EXPECT_EQ(selected(), "l1 l2");
  expect_consistent();
}

TEST_F(ViewerSelect, DefaultDragStepOutsideADragIsABrokenInvariant) {
  vga_viewer_clear_selection(&root_);
  root_.select_anchor = nullptr;
  // Called directly, with no press before it. The harness records both failed assertions instead
  // of stopping, and the step must return without selecting l1.
  vga_viewer_drag_cb(item("l1"), &root_, VGA_VIEWER_DRAG_ENTER, VGA_VIEWER_DRAG_DOWN);
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"root->dragging", "root->select_anchor != NULL"}));
  EXPECT_EQ(selected(), "");
}
}  // namespace
