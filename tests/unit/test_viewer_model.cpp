// The outline viewer's model: positions and heights through create, expand,
// contract and delete; finding lines; display order; scroll-bar arithmetic;
// making a line visible; the resize timer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/harness/viewer_recorder.h"
#include "tests/harness/xombtest.h"

namespace {
constexpr NB_UCHAR kTop = VGA_VIEWER_PORT;     // level 0, expandable
constexpr NB_UCHAR kMid = VGA_VIEWER_LS;       // level 1, expandable
constexpr NB_UCHAR kLeaf = VGA_VIEWER_LU03;    // level 2
constexpr NB_UCHAR kFlat = VGA_VIEWER_CPIC;    // level 0, flat
constexpr NB_ULONG h = kLineH;

// Tells whether a batch of operations painted something. Other kinds, such as disarms or timer
// removals, fall to the default branch, so a list may change its state without counting as drawn.
bool drew_anything(const std::vector<ViewerOp> &ops) {
  for (const ViewerOp &op : ops) {
    switch (op.kind) {
      case ViewerOp::Clear:
      case ViewerOp::Fill:
      case ViewerOp::Icon:
      case ViewerOp::Text:
      case ViewerOp::Line:
      case ViewerOp::Rect:
      case ViewerOp::Decor:
        return true;
      default:
        break;
    }
  }
  return false;
}

// Keeps the order in which the texts were painted. The tests read one entry as one repainted line.
std::vector<std::string> texts(const std::vector<ViewerOp> &ops) {
  std::vector<std::string> out;
  for (const ViewerOp &op : ops) {
    if (op.kind == ViewerOp::Text) out.push_back(op.text);
  }
  return out;
}

class ViewerModel : public ViewerFixture {
 protected:
  // a (expanded) [a1 (expanded) [x1 x2], a2], b (collapsed) [b1], c
  void build_tree() {
    append("a", kTop);
    append("a1", kMid, rec("a"));
    append("x1", kLeaf, rec("a1"));
    append("x2", kLeaf, rec("a1"));
    append("a2", kMid, rec("a"));
    append("b", kTop);
    append("b1", kMid, rec("b"));
    append("c", kFlat);
    // a1 is expanded while its parent is still collapsed, so expanding a afterwards has to take in
    // a1's three lines as well as a2: a becomes five lines high.
    vga_expand_viewer(&root_, item("a1"));
    vga_expand_viewer(&root_, item("a"));
  }
};

TEST_F(ViewerModel, LinesCreatedOneAfterAnotherArePackedFromTheTop) {
  display(300, 10 * h);
  TestRecord *a = add("a", kFlat);
  TestRecord *b = add("b", kFlat, nullptr, a);
  add("c", kFlat, nullptr, b);
  // geometry() gives position and height in lines, as "position+height". The position counts from
  // the top of the line's own level and not from the top of the list.
  EXPECT_EQ(geometry("a"), "0+1");
  EXPECT_EQ(geometry("b"), "1+1");
  EXPECT_EQ(geometry("c"), "2+1");
  EXPECT_EQ(root_.total_height, 3 * h);
  EXPECT_EQ(root_.top_count, 3u);
  EXPECT_FALSE(g_recorder.bar_shown[1]);
}

TEST_F(ViewerModel, LineCreatedWithoutPredecessorBecomesTopMostAndPushesSiblingsDown) {
  display(300, 10 * h);
  append("a", kFlat);
  append("b", kFlat);
  // No predecessor is passed, which files the line at the top of its level; a and b each move down
  // by one.
  add("n", kFlat);
  EXPECT_EQ(display_order(), "n a b");
  EXPECT_EQ(geometry("n"), "0+1");
  EXPECT_EQ(geometry("a"), "1+1");
  EXPECT_EQ(geometry("b"), "2+1");
  EXPECT_EQ(root_.total_height, 3 * h);
}

TEST_F(ViewerModel, LineCreatedInTheMiddleMovesOnlyTheLinesBelow) {
  append("a", kFlat);
  append("b", kFlat);
  append("c", kFlat);
  add("n", kFlat, nullptr, rec("a"));
  EXPECT_EQ(display_order(), "a n b c");
  EXPECT_EQ(geometry("a"), "0+1");
  EXPECT_EQ(geometry("n"), "1+1");
  EXPECT_EQ(geometry("c"), "3+1");
}

TEST_F(ViewerModel, FirstChildOfCollapsedVisibleLineRedrawsOnlyThatLine) {
  display(300, 10 * h);
  append("p", kTop);
  append("q", kFlat);
  // Drops the painting done while p and q were added, so that what is read back below comes from
  // the child alone.
  g_recorder.take();
  append("child", kMid, rec("p"));

  EXPECT_EQ(geometry("p"), "0+1");
  EXPECT_EQ(geometry("q"), "1+1");
  EXPECT_EQ(root_.total_height, 2 * h);
  const std::vector<ViewerOp> ops = g_recorder.take();
  // q neither moved nor changed, so a single text is expected; p is repainted because it now has
  // something to expand.
  EXPECT_EQ(texts(ops), std::vector<std::string>{"p"});
  bool plus = false;
  for (const ViewerOp &op : ops) plus |= op.kind == ViewerOp::Icon && op.index == VGA_VIEWER_ICON_PLUS;
  EXPECT_TRUE(plus) << "the line gains its expand icon";
}

TEST_F(ViewerModel, ChildUnderExpandedLineGrowsEveryExpandedAncestorAndMovesLinesBelow) {
  display(300, 20 * h);
  build_tree();
  ASSERT_EQ(display_order(), "a a1 x1 x2 a2 b c");
  // The new line adds one to a1 (three to four lines) and one to a (five to six), and pushes b
  // from 5 to 6 and c from 6 to 7.
  append("x3", kLeaf, rec("a1"));
  EXPECT_EQ(display_order(), "a a1 x1 x2 x3 a2 b c");
  EXPECT_EQ(geometry("a1"), "0+4");
  EXPECT_EQ(geometry("a2"), "4+1");
  EXPECT_EQ(geometry("a"), "0+6");
  EXPECT_EQ(geometry("b"), "6+1");
  EXPECT_EQ(geometry("c"), "7+1");
  EXPECT_EQ(root_.total_height, 8 * h);
}

TEST_F(ViewerModel, ChildUnderCollapsedLineLeavesEverythingOutsideIt) {
  build_tree();
  append("b2", kMid, rec("b"));
  EXPECT_EQ(geometry("b"), "5+1");
  // Inside the collapsed b the level is kept packed all the same: b2 follows b1 at 1, ready for a
  // later expansion.
  EXPECT_EQ(geometry("b2"), "1+1");
  EXPECT_EQ(geometry("c"), "6+1");
  EXPECT_EQ(rec("b")->item.child_count, 2u);
}

// Removing lines keeps positions and heights right whatever the redraw flag
// says and whether or not the list is displayed; the flag only decides
// whether anything is painted.
struct RemovalCase {
  const char *what;
  bool delete_line;  // else contract it
  NB_USHORT redraw;
  bool displayed;
};

// Joins the model fixture with a RemovalCase parameter, so each case runs as a separate test on a
// root of its own.
class ViewerRemoval : public ViewerModel, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ViewerRemoval, KeepsTheListPackedAndPaintsOnlyWhenAsked) {
  const RemovalCase &c = GetParam();
  // Displayed before the lines are added, so they are created, expanded and removed in a live
  // list; otherwise the whole test runs on a root without a display.
  if (c.displayed) display(300, 20 * h);
  append("p", kTop);
  for (const char *n : {"p1", "p2", "p3"}) append(n, kMid, rec("p"));
  append("q", kFlat);
  append("r", kFlat);
  vga_expand_viewer(&root_, item("p"));
  ASSERT_EQ(geometry("p"), "0+4");
  ASSERT_EQ(geometry("q"), "4+1");
  g_recorder.take();

  if (c.delete_line) {
    vga_delete_viewer(&root_, item("p"), c.redraw);
    EXPECT_EQ(display_order(), "q r");
    EXPECT_EQ(geometry("q"), "0+1");
    EXPECT_EQ(geometry("r"), "1+1");
    // The total is kept for a displayed list and is 0 for one that is not, so it is compared only
    // here.
    if (c.displayed) {
      EXPECT_EQ(root_.total_height, 2 * h);
    }
  } else {
    // Contracting p removes its three children from view but keeps p itself, so q moves from 4 to
    // 1; deleting p moves it to 0.
    vga_viewer_contract(&root_, item("p"), c.redraw);
    EXPECT_EQ(display_order(), "p q r");
    EXPECT_EQ(geometry("p"), "0+1");
    EXPECT_EQ(geometry("q"), "1+1");
    EXPECT_EQ(geometry("r"), "2+1");
    if (c.displayed) {
      EXPECT_EQ(root_.total_height, 3 * h);
    }
  }
  const std::vector<ViewerOp> ops = g_recorder.take();
  EXPECT_EQ(drew_anything(ops), c.displayed && c.redraw != 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    DeleteAndContract, ViewerRemoval,
    ::testing::Values(RemovalCase{"delete, redraw, displayed", true, 1, true},
                      RemovalCase{"delete, no redraw, displayed", true, 0, true},
                      RemovalCase{"delete, no redraw, not displayed", true, 0, false},
                      RemovalCase{"contract, redraw, displayed", false, 1, true},
                      RemovalCase{"contract, no redraw, displayed", false, 0, true},
                      RemovalCase{"contract, no redraw, not displayed", false, 0, false}),
    [](const ::testing::TestParamInfo<RemovalCase> &info) {
      // A googletest name may hold only letters, digits and underscores, so other characters are
      // replaced: "delete, redraw, displayed" becomes delete__redraw__displayed. The case texts
      // have to stay distinct after that, since duplicate names are rejected.
      std::string n = info.param.what;
      for (char &ch : n) {
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST_F(ViewerModel, DeletingChildrenWithoutRedrawKeepsTheirLevelPackedWhileHidden) {
  // The store deletes with redraw 0, also under lines that are collapsed.
  append("p", kTop);
  for (const char *n : {"p1", "p2", "p3", "p4"}) append(n, kMid, rec("p"));
  // p is collapsed, so nothing on the screen depends on this, yet the positions must be mended
  // now: p3 goes from 2 to 1 and, after p1 is gone, to 0. The expansion below relies on them.
  vga_delete_viewer(&root_, item("p2"), 0);
  vga_delete_viewer(&root_, item("p1"), 0);
  EXPECT_EQ(geometry("p3"), "0+1");
  EXPECT_EQ(geometry("p4"), "1+1");
  vga_expand_viewer(&root_, item("p"));
  EXPECT_EQ(geometry("p"), "0+3");
  EXPECT_EQ(display_order(), "p p3 p4");
}

TEST_F(ViewerModel, DeletedLineAndItsDescendantsLeaveTheirTrees) {
  build_tree();
  vga_delete_viewer(&root_, item("a"), 1);
  EXPECT_EQ(display_order(), "b c");
  EXPECT_EQ(root_.top_count, 2u);
  for (const char *n : {"a", "a1", "x1", "x2", "a2"}) {
    // The items are part of the test's records and can still be read after the deletion; each leaf
    // must be marked as being in no tree, for the descendants as much as for a.
    EXPECT_FALSE(AVL_IN_TREE(item(n)->leaf)) << n;
  }
  // The count is cleared along with the children, so the record does not claim lines it no longer
  // has.
  EXPECT_EQ(rec("a1")->item.child_count, 0u);
  // A second deletion of a line in no list does nothing.
  vga_delete_viewer(&root_, item("x1"), 1);
  EXPECT_EQ(display_order(), "b c");
}

TEST_F(ViewerModel, ContractingCollapsesAndRepacksEveryLevelBelow) {
  build_tree();
  vga_viewer_contract(&root_, item("a"), 1);
  EXPECT_EQ(display_order(), "a b c");
  EXPECT_EQ(item("a1")->expanded, 0);
  // a1 was three lines high while expanded and is one line now, which moves a2 from 3 to 1 within
  // the level. x2 keeps its place under a1, since nothing above it there changed.
  EXPECT_EQ(geometry("a1"), "0+1");
  EXPECT_EQ(geometry("a2"), "1+1");
  EXPECT_EQ(geometry("x2"), "1+1");
  // Expanding again shows only the direct children.
  vga_expand_viewer(&root_, item("a"));
  EXPECT_EQ(display_order(), "a a1 a2 b c");
  EXPECT_EQ(geometry("a"), "0+3");
}

TEST_F(ViewerModel, ExpandingALineWithoutChildrenOnlyMarksIt) {
  display(300, 10 * h);
  append("p", kTop);
  append("q", kFlat);
  // With no children the height stays one line, but the flag is kept, and it is what lets p1 show
  // as soon as it is added.
  vga_expand_viewer(&root_, item("p"));
  EXPECT_EQ(item("p")->expanded, 1);
  EXPECT_EQ(geometry("p"), "0+1");
  EXPECT_EQ(geometry("q"), "1+1");
  // Its first child then shows at once.
  append("p1", kMid, rec("p"));
  EXPECT_EQ(display_order(), "p p1 q");
  EXPECT_EQ(geometry("q"), "2+1");
}

TEST_F(ViewerModel, CopyStateExpandsOrContractsTheTarget) {
  build_tree();
  TestRecord *twin = append("twin", kTop);
  append("t1", kMid, twin);
  // The expanded state of a is carried over to twin, whose own child t1 appears. Below, the
  // collapsed b folds twin again.
  vga_viewer_copy_state(item("a"), item("twin"), &root_);
  EXPECT_EQ(display_order(), "a a1 x1 x2 a2 b c twin t1");
  vga_viewer_copy_state(item("b"), item("twin"), &root_);
  EXPECT_EQ(display_order(), "a a1 x1 x2 a2 b c twin");
}

// A pixel position and the line expected there; "(none)" is how name_of() writes a null line.
struct FindCase {
  NB_ULONG y;
  const char *line;
};

TEST_F(ViewerModel, FindViewerReturnsTheLineHoldingAPosition) {
  build_tree();
  // A line holds its first pixel and not the first pixel of the next: h - 1 is still a, h is
  // already a1. The seven lines end at 7h, where nothing is found.
  const FindCase cases[] = {{0, "a"},          {h - 1, "a"},         {h, "a1"},  {2 * h + h / 2, "x1"},
                            {3 * h, "x2"},     {4 * h + 5, "a2"},    {5 * h, "b"}, {6 * h + h - 1, "c"},
                            {7 * h, "(none)"}, {100 * h, "(none)"}};
  for (const FindCase &c : cases) {
    EXPECT_EQ(name_of(vga_find_viewer(&root_, c.y)), c.line) << "y " << c.y;
  }
}

TEST_F(ViewerModel, ScreenPositionSumsTheLevels) {
  build_tree();
  const std::vector<std::string> order = {"a", "a1", "x1", "x2", "a2", "b", "c"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    // For x2 the sum is a at 0 plus its own line, a1 at 0 plus its own line, and 1 within a1: 3h.
    // The search below has to lead back from there to the same item.
    EXPECT_EQ(vga_viewer_get_screen_pos(&root_, item(order[i])), i * h) << order[i];
    EXPECT_EQ(vga_find_viewer(&root_, static_cast<NB_ULONG>(i * h)), item(order[i])) << order[i];
  }
}

TEST_F(ViewerModel, NextAndPreviousWalkTheDisplayOrderAcrossLevels) {
  build_tree();
  std::string backward;
  // Walks upwards on the screen from the last line, stepping into the expanded a from its bottom
  // end.
  for (VGA_VIEWER_ITEM *it = item("c"); it; it = vga_viewer_get_prev_item(&root_, it)) {
    backward += name_of(it) + " ";
  }
  EXPECT_EQ(backward, "c b a2 x2 x1 a1 a ");
  EXPECT_EQ(display_order(), "a a1 x1 x2 a2 b c");
  EXPECT_EQ(vga_viewer_get_next_item(&root_, item("c")), nullptr);
  EXPECT_EQ(vga_viewer_get_prev_item(&root_, item("a")), nullptr);
  EXPECT_EQ(name_of(vga_viewer_last_visible(&root_)), "c");
  vga_delete_viewer(&root_, item("c"), 0);
  vga_delete_viewer(&root_, item("b"), 0);
  // With b and c gone, the last line is found by going down into a, and after a2 is deleted one
  // level further, into a1.
  EXPECT_EQ(name_of(vga_viewer_last_visible(&root_)), "a2");
  vga_delete_viewer(&root_, item("a2"), 0);
  EXPECT_EQ(name_of(vga_viewer_last_visible(&root_)), "x2");
}

TEST_F(ViewerModel, SelectionOfAnEmptyRootIsNone) {
  NB_UCHAR type = 0;
  EXPECT_EQ(vga_viewer_get_selection(&root_, &type), nullptr);
  EXPECT_EQ(type, VGA_VIEWER_SELECT_NONE);
  EXPECT_EQ(vga_viewer_get_selected_viewer(&root_), nullptr);
}

// ---------------------------------------------------------------- scroll bars
struct BarCase {
  int lines;
  int height;           // pixels
  bool shown;
  NB_ULONG total;       // in lines
  NB_ULONG page_height; // pixels
};

TEST_F(ViewerModel, ScrollBarValuesFollowTheListAndCarryOneExtraLine) {
  const BarCase cases[] = {
      {0, 5 * kLineH, false, 0, 5 * kLineH},
      {5, 5 * kLineH, false, 5, 5 * kLineH},       // fits exactly
      {6, 5 * kLineH, true, 7, 4 * kLineH},        // one too many: a blank line at the end
      {6, 5 * kLineH + 7, true, 7, 4 * kLineH},    // a part line does not count
      {40, 10 * kLineH, true, 41, 9 * kLineH},
      {3, kLineH / 2, true, 4, 0},                 // less than a line high
  };
  for (const BarCase &c : cases) {
    // Each case gets a cleared recorder and a new root, so no bar state is carried over from the
    // case before.
    g_recorder.reset();
    ASSERT_EQ(vga_viewer_init_root(&root_), 1);
    for (int i = 0; i < c.lines; ++i) append("l" + std::to_string(i), kFlat);
    display(300, c.height);
    const std::string where = std::to_string(c.lines) + " lines in " + std::to_string(c.height) + " px";
    EXPECT_EQ(root_.v_scroll_shown, c.shown ? 1 : 0) << where;
    EXPECT_EQ(g_recorder.bar_shown[1], c.shown) << where;
    EXPECT_EQ(root_.total_height, c.total * h) << where;
    EXPECT_EQ(root_.page_height, c.page_height) << where;
    if (c.shown) {
      EXPECT_EQ(g_recorder.bar_maximum[1], static_cast<long>(c.total * h)) << where;
      EXPECT_EQ(g_recorder.bar_slider[1], c.height) << where;
      // The bar's page is in pixels and is not rounded to lines, unlike page_height: a view of 5h
      // + 7 gives 4h + 7 here and 4h there. It does not fall below one line, even for a view of
      // half a line.
      EXPECT_EQ(g_recorder.bar_page[1], c.height < 2 * kLineH ? kLineH : c.height - kLineH) << where;
    }
    vga_viewer_destroy_root(&root_);
  }
  // The last pass destroyed the root, so it is set up again and the test ends with an initialised
  // root, as it began.
  ASSERT_EQ(vga_viewer_init_root(&root_), 1);
}

TEST_F(ViewerModel, BarAppearsWithTheOverflowingLineAndGoesWithTheExtraLine) {
  display(300, 5 * h);
  for (int i = 0; i < 5; ++i) append("l" + std::to_string(i), kFlat);
  EXPECT_FALSE(g_recorder.bar_shown[1]);
  append("l5", kFlat);
  EXPECT_TRUE(g_recorder.bar_shown[1]);
  EXPECT_EQ(root_.total_height, 7 * h);

  // The furthest position is the total less the view, 7h - 5h, however large the step.
  vga_viewer_scroll_view(&root_, 100 * h);
  EXPECT_EQ(root_.scroll_y, 2 * h) << "to the blank line at the end";
  EXPECT_EQ(g_recorder.bar_value[1], static_cast<long>(2 * h));

  // Five lines fit again, so the bar and the blank line both go, the view returns to the top and
  // the page is back to five full lines.
  vga_delete_viewer(&root_, item("l5"), 1);
  EXPECT_FALSE(g_recorder.bar_shown[1]);
  EXPECT_EQ(root_.total_height, 5 * h);
  EXPECT_EQ(root_.scroll_y, 0u);
  EXPECT_EQ(root_.page_height, 5 * h);
}

TEST_F(ViewerModel, ScrollingIsBoundedAndInWholeLines) {
  for (int i = 0; i < 20; ++i) append("l" + std::to_string(i), kFlat);
  display(300, 5 * h + 3);
  // 21 lines with the blank one: the furthest position, 21h - (5h + 3), is rounded down to 15h.
  const struct {
    NB_LONG delta;
    NB_ULONG expect;
  } steps[] = {{-5, 0}, {h + 5, h}, {3 * h - 1, 3 * h}, {1000 * h, 15 * h}, {-2 * kLineH, 13 * h}, {-1000, 0}};
  // Each delta is added to the position left by the step before, then bounded and rounded down:
  // from h, a step of 3h - 1 gives 4h - 1, which becomes 3h.
  for (const auto &s : steps) {
    vga_viewer_scroll_view(&root_, s.delta);
    EXPECT_EQ(root_.scroll_y, s.expect) << "delta " << s.delta;
    EXPECT_EQ(root_.scroll_y % h, 0u);
  }
}

TEST_F(ViewerModel, HorizontalBarFollowsTheWidestLine) {
  display(60, 5 * h);
  EXPECT_FALSE(g_recorder.bar_shown[0]);
  TestRecord *r = record("wide", std::string(30, 'w'));
  vga_create_viewer(&root_, &r->item, kFlat, r, nullptr, nullptr);
  const int width = kIconW + 4 + 30 * kCharW;  // flat, no expand room, icon, text
  EXPECT_EQ(root_.max_width, width);
  EXPECT_TRUE(g_recorder.bar_shown[0]);
  EXPECT_EQ(g_recorder.bar_maximum[0], width);
  EXPECT_EQ(g_recorder.bar_slider[0], 60);
  // A page sideways is the view less one character, as a page downwards is the view less one line.
  EXPECT_EQ(g_recorder.bar_page[0], 60 - kCharW);

  vga_viewer_scroll_view_horizontal(&root_, 1000);
  EXPECT_EQ(root_.scroll_x, static_cast<NB_ULONG>(width - 60));
  // Sideways there is no rounding to whole characters: seven pixels back from width - 60 is
  // exactly width - 67.
  vga_viewer_scroll_view_horizontal(&root_, -7);
  EXPECT_EQ(root_.scroll_x, static_cast<NB_ULONG>(width - 67));
  // The widest line gone, the width stays; the last line gone, it resets.
  vga_delete_viewer(&root_, &r->item, 1);
  EXPECT_EQ(root_.max_width, 0);
  EXPECT_FALSE(g_recorder.bar_shown[0]);
  EXPECT_EQ(root_.scroll_x, 0u);
}

TEST_F(ViewerModel, DisplayingComputesTheHeightOfWhatWasBuiltMeanwhile) {
  build_tree();  // built while the list is not displayed
  EXPECT_EQ(root_.total_height, 0u);
  display(300, 4 * h);
  EXPECT_EQ(root_.total_height, 8 * h) << "seven lines and the blank one";
  EXPECT_EQ(root_.v_scroll_shown, 1);
  // Detaching clears the displayed state and the total but touches neither the lines nor their
  // expanded flags.
  vga_viewer_detach(&root_);
  EXPECT_EQ(root_.total_height, 0u);
  EXPECT_EQ(root_.displayed, 0);
  EXPECT_EQ(display_order(), "a a1 x1 x2 a2 b c") << "the lines stay in the root";
}

// Lines filed into and taken out of the middle of levels at random, lines
// expanded and contracted, first while the list is not displayed and then
// while it is: after each step every position read back is the sum of the
// heights above it in its level, every height is one line plus the children
// of an expanded line, and the display order maps to consecutive lines both
// ways.
namespace {
// Checks one level of the list, and through recursion the levels below it, and returns the summed
// height of its lines. An empty tree gives 0. Collapsed lines have their children checked too, but
// the children's height is then not added to the line's.
NB_ULONG check_level(VGA_VIEWER_ROOT *root, NTL_AVL_TREE *tree, const std::string &where) {
  NB_ULONG k = 0;
  // The tree runs opposite to the screen: its last node is the top-most line, and the previous
  // node is the next line down.
  for (auto *c = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(*tree)); c;
       c = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_prev(&c->leaf))) {
    // k is the height of the lines already passed, so it is the position this line must have in
    // its level.
    EXPECT_EQ(vga_viewer_ypos(root, c), k) << static_cast<TestRecord *>(c->data)->name << " " << where;
    const NB_ULONG inner = check_level(root, &c->child_tree, where);
    EXPECT_EQ(c->height, c->expanded ? h + inner : h) << static_cast<TestRecord *>(c->data)->name << " " << where;
    k += c->height;
  }
  return k;
}
}  // namespace

TEST_F(ViewerModel, PositionsStayRightUnderRandomFilingWhetherDisplayedOrNot) {
  // A fixed seed makes the run repeat the same steps, so the phase and step in a failure message
  // can be reached again.
  std::mt19937 rng(4242);
  std::vector<TestRecord *> lines;  // every line ever made
  int made = 0;
  // Lists the lines of one type still in a tree. Deleted lines drop out, and so do those removed
  // with an ancestor; lines hidden under a collapsed parent stay in.
  auto live = [&](NB_UCHAR type) {
    std::vector<TestRecord *> out;
    for (TestRecord *r : lines) {
      if (AVL_IN_TREE(r->item.leaf) && r->item.type == type) out.push_back(r);
    }
    return out;
  };
  // Returns null for an empty choice, which also avoids a remainder by zero; the callers either
  // test for it or take it to mean no parent or no predecessor.
  auto pick = [&](const std::vector<TestRecord *> &v) -> TestRecord * {
    return v.empty() ? nullptr : v[rng() % v.size()];
  };
  // Undisplayed, displayed, undisplayed again after lines were put at the
  // top of the displayed list and the top lines deleted (which move the
  // top level's base instead of the lines), displayed again.
  bool base_moved = false;
  // Odd phases run displayed and even ones do not. Phase 0 has nothing to detach, as the list has
  // not been displayed yet.
  for (int phase = 0; phase < 4; ++phase) {
    const bool shown = phase % 2 == 1;
    if (shown) {
      display(300, 10 * h);
      const NB_ULONG total = check_level(&root_, &root_.tree, "on display");
      // The blank line is added only when the lines exceed the ten-line view; a list that fits has
      // a total equal to its lines.
      EXPECT_EQ(root_.total_height, total > 10 * h ? total + h : total);
    } else if (phase > 0) {
      vga_viewer_detach(&root_);
    }
    for (int step = 0; step < 600; ++step) {
      const unsigned what = rng() % 10;
      const std::string where = "phase " + std::to_string(phase) + " step " + std::to_string(step);
      if (what < 6) {
        // A new line under a random parent, below a random sibling or at the top.
        const unsigned level = rng() % 3;
        // If no line of the wanted parent type is left, the parent is null and the new line goes
        // to the top level, with its type chosen to match.
        TestRecord *parent = level == 0 ? nullptr : pick(live(level == 1 ? kTop : kMid));
        const NB_UCHAR type = parent == nullptr ? kTop : (parent->item.type == kTop ? kMid : kLeaf);
        std::vector<TestRecord *> siblings;
        for (TestRecord *r : live(type)) {
          // The predecessor has to come from the same level, so lines of the right type under
          // another parent are filtered out.
          if (r->item.parent == (parent ? &parent->item : nullptr)) siblings.push_back(r);
        }
        // One time in four the line goes to the top of its level on purpose; a level without
        // siblings gives null as well.
        TestRecord *after = rng() % 4 == 0 ? nullptr : pick(siblings);
        lines.push_back(add("n" + std::to_string(made++), type, parent, after));
        if (after) {
          // The previous tree node is the next line down, so this confirms that the new line
          // landed directly below its chosen sibling.
          EXPECT_EQ(ntl_avl_prev(&after->item.leaf), &lines.back()->item) << where;
        }
      } else if (what < 8) {
        // Picks a line that can have children and flips its state; it may lie under a collapsed
        // parent, so hidden levels are reworked too.
        TestRecord *r = pick(live(rng() % 2 ? kTop : kMid));
        if (r && r->item.expanded) {
          vga_viewer_contract(&root_, &r->item, 1);
        } else if (r) {
          vga_expand_viewer(&root_, &r->item);
        }
      } else {
        NB_UCHAR types[] = {kTop, kMid, kLeaf};
        if (TestRecord *r = pick(live(types[rng() % 3]))) vga_delete_viewer(&root_, &r->item, rng() % 2);
      }
      // The full walk visits every visible line, so it is made on every seventh step and on the
      // last nine of a phase.
      if (step % 7 == 0 || step > 590) {
        const NB_ULONG total = check_level(&root_, &root_.tree, where);
        NB_ULONG y = 0;
        for (auto *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(root_.tree)); it;
             it = vga_viewer_get_next_item(&root_, it), y += h) {
          ASSERT_EQ(vga_viewer_get_screen_pos(&root_, it), y) << name_of(it) << " " << where;
          ASSERT_EQ(vga_find_viewer(&root_, y), it) << where;
        }
        // The walk counts one h for each visible line while total adds up the stored heights; they
        // agree only if no line is skipped or counted twice. The position just past the end must
        // then find nothing.
        EXPECT_EQ(y, total) << where;
        EXPECT_EQ(vga_find_viewer(&root_, total), nullptr) << where;
        if (shown) {
          EXPECT_EQ(root_.total_height, root_.v_scroll_shown ? total + h : total) << where;
        }
      }
      // Remembers whether the base was non-zero after a step, since it may be back at 0 by the
      // end. Without such a step the test would not have covered that way of moving the top level.
      base_moved |= root_.top_base != 0;
    }
  }
  EXPECT_TRUE(base_moved) << "no line was put at the top of the displayed list";
  // Six of ten steps on average add a line, about 1440 of the 2400, so a count below this limit
  // would mean that the mix of steps had changed.
  EXPECT_GT(made, 1000);
}

// ---------------------------------------------------------------- set view
TEST_F(ViewerModel, SetViewExpandsCollapsedAncestorsAndCentresTheLine) {
  for (int i = 0; i < 30; ++i) append("l" + std::to_string(i), kTop);
  append("k1", kMid, rec("l20"));
  append("leaf", kLeaf, rec("k1"));
  display(300, 6 * h);
  vga_viewer_set_view(item("leaf"), &root_);
  EXPECT_EQ(item("l20")->expanded, 1);
  EXPECT_EQ(item("k1")->expanded, 1);
  const NB_ULONG p = vga_viewer_get_screen_pos(&root_, item("leaf"));
  EXPECT_EQ(p, 22 * h);
  // (p + h/2) - (height/2 + 0), rounded down to a line: the line in the middle.
  EXPECT_EQ(root_.scroll_y, (22 * h + h / 2 - 3 * h) / h * h);
  const NB_ULONG before = root_.scroll_y;
  vga_viewer_set_view(item("l20"), &root_);  // already in view: nothing moves
  EXPECT_EQ(root_.scroll_y, before);
}

TEST_F(ViewerModel, SetViewOnAnUndisplayedListChangesNothing) {
  append("p", kTop);
  append("p1", kMid, rec("p"));
  // Without a display there is no view to bring the line into, so p is not expanded either.
  vga_viewer_set_view(item("p1"), &root_);
  EXPECT_EQ(item("p")->expanded, 0);
}

// ---------------------------------------------------------------- resize timer
TEST_F(ViewerModel, ResizeSchedulesOneRecomputationThatFreesItsTimer) {
  for (int i = 0; i < 10; ++i) append("l" + std::to_string(i), kFlat);
  display(300, 20 * h);
  EXPECT_FALSE(g_recorder.bar_shown[1]);
  vga_viewer_resized(&root_, 300, 4 * h);
  // The second resize comes before the timer has fired and uses the pending one; the later size is
  // what counts, as the page of 4h for a view of 5h shows.
  vga_viewer_resized(&root_, 300, 5 * h);
  ASSERT_EQ(g_recorder.pending().size(), 1u);
  EXPECT_EQ(g_recorder.pending()[0]->interval, 0u);
  EXPECT_NE(root_.scrollbar_timer, 0u);
  g_recorder.take();
  // The work is put off until the timer fires; only then does the bar appear, since ten lines no
  // longer fit into five.
  g_recorder.fire(g_recorder.pending()[0]);
  EXPECT_EQ(root_.scrollbar_timer, 0u) << "a fired timer leaves no id behind";
  EXPECT_TRUE(g_recorder.bar_shown[1]);
  EXPECT_EQ(root_.page_height, 4 * h);
  EXPECT_EQ(texts(g_recorder.take()).size(), 5u) << "the view is redrawn";
  // A later detach has no timer to remove.
  vga_viewer_detach(&root_);
  EXPECT_TRUE(g_recorder.of({ViewerOp::RemoveTimer}).empty());
}

TEST_F(ViewerModel, ResizeTimerOfADetachedOrDestroyedRootDoesNothing) {
  append("l", kFlat);
  display(300, 5 * h);
  vga_viewer_resized(&root_, 300, 4 * h);
  ASSERT_EQ(g_recorder.pending().size(), 1u);
  // A copy, because detaching takes the pending timer away while its id and handle are still
  // needed for the late call below.
  RecordedTimer copy = *g_recorder.pending()[0];
  vga_viewer_detach(&root_);
  EXPECT_TRUE(g_recorder.pending().empty()) << "detaching removes the pending recomputation";
  EXPECT_EQ(root_.scrollbar_timer, 0u);
  // Should the toolkit still call it, the root is left alone.
  g_recorder.take();
  unsigned long id = copy.id;
  // The client data carries a handle in the form of a pointer, so a late call can be recognised as
  // meaning a root that is detached, or further down destroyed, and end without recording an
  // operation.
  vga_viewer_scrollbar_timer(reinterpret_cast<void *>(static_cast<std::uintptr_t>(copy.handle)), &id);
  EXPECT_TRUE(g_recorder.take().empty());
  vga_viewer_destroy_root(&root_);
  vga_viewer_scrollbar_timer(reinterpret_cast<void *>(static_cast<std::uintptr_t>(copy.handle)), &id);
  EXPECT_TRUE(g_recorder.take().empty());
  ASSERT_EQ(vga_viewer_init_root(&root_), 1);
}

// ---------------------------------------------------------------- broken invariants
TEST_F(ViewerModel, CreatingALineThatIsAlreadyInAListIsRefused) {
  append("a", kFlat);
  append("b", kFlat);
  // a is already filed, and b is given as the predecessor; were the call carried out, a would be
  // linked twice. The order and b's position show that the list was not touched.
  vga_create_viewer(&root_, item("a"), kFlat, rec("a"), nullptr, item("b"));
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"!linked"});
  EXPECT_EQ(display_order(), "a b");
  EXPECT_EQ(geometry("b"), "1+1");
}

TEST_F(ViewerModel, OverlongTextIsReportedAndCut) {
  display(10000, 5 * h);
  TestRecord *r = record("long", std::string(1200, 'x'));
  vga_create_viewer(&root_, &r->item, kFlat, r, nullptr, nullptr);
  const std::vector<std::string> asserted = assertion_texts(take_records());
  ASSERT_FALSE(asserted.empty());
  // The text may be reported more than once, so what each report says is checked and not how many
  // there are.
  for (const std::string &a : asserted) EXPECT_EQ(a, "text_len <= VGA_VIEWER_MAX_TEXT_LENGTH");
  // The width is that of the cut text: the icon, the gap of 4 and the maximum number of
  // characters, not the 1200 that were given.
  EXPECT_EQ(root_.max_width, kIconW + 4 + VGA_VIEWER_MAX_TEXT_LENGTH * kCharW);
}
}  // namespace
