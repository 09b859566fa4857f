// The outline viewer's drawing, checked on a recording surface: what one line
// draws and in what order, tab stops, icons and indentation, title
// underlines, and which lines a redraw touches.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/harness/viewer_recorder.h"
#include "tests/harness/xombtest.h"

namespace {
// The line height, 16 pixels in the expected strings below; line n of an unscrolled list starts at
// n * h.
constexpr NB_ULONG h = kLineH;
constexpr int kWidth = 400;

class ViewerDraw : public ViewerFixture {
 protected:
  // The operations of redrawing one line.
  std::vector<ViewerOp> draw_line(const std::string &name) {
    // Drops what earlier calls such as append or expand recorded, so that the result holds this
    // one redraw.
    g_recorder.take();
    vga_update_viewer(&root_, item(name));
    return g_recorder.take();
  }
  // Keeps the text operations only, as x position and text in drawing order.
  static std::vector<std::pair<int, std::string>> segments(const std::vector<ViewerOp> &ops) {
    std::vector<std::pair<int, std::string>> out;
    for (const ViewerOp &op : ops) {
      if (op.kind == ViewerOp::Text) out.emplace_back(op.x, op.text);
    }
    return out;
  }
};

TEST_F(ViewerDraw, SelectedOutlinedLineDrawsFillIconsTextDecorationAndOutlineInOrder) {
  display(kWidth, 10 * h);
  append("p", VGA_VIEWER_PORT);
  TestRecord *plu = append("plu", VGA_VIEWER_PLU, rec("p"));  // level 1, expandable, decorated
  plu->text = "PARTNER%t12%ACTIVE";
  plu->icon = 30;
  // The child gives plu something to expand; without it no minus icon would be drawn.
  append("sess", VGA_VIEWER_REM_SESS, plu);
  vga_expand_viewer(&root_, item("p"));
  vga_expand_viewer(&root_, item("plu"));
  // Selecting the line also makes it the outline line, which the assertion below confirms, because
  // both the reversed fill and the dashed rectangle depend on it.
  vga_viewer_select(item("plu"), &root_, 0, 0, 0, 0);
  ASSERT_EQ(root_.outline_viewer, item("plu"));

  const std::vector<ViewerOp> ops = draw_line("plu");
  std::vector<std::string> got;
  for (const ViewerOp &op : ops) got.push_back(describe(op));
  const int w = static_cast<int>(h);  // the line's window y
  // One level of indentation, the room for the expand icon, the line's own icon and a gap of 4.
  // Tab columns count from here, so the stop at 12 lands at text_x + 12 * kCharW.
  const int text_x = kIndent + kExpandW + kIconW + 4;
  // The order matters because later operations paint over earlier ones: the fill has to come
  // before icons and text, and the outline last. The rectangle is 399x15 because X draws one pixel
  // more than the given width and height, which covers the full 400x16.
  const std::vector<std::string> expected = {
      "clear gc-1 0," + std::to_string(w) + " 400x16",                    // the band of the update
      "clear gc-1 0," + std::to_string(w) + " 400x16",                    // the outline line, cleared first
      "fill gc0 0," + std::to_string(w) + " 400x16",                      // reversed background
      "icon gc1 inverted #1 48," + std::to_string(w + kExpandY),          // minus: expanded
      "icon gc1 inverted #30 58," + std::to_string(w + kIconY),           // the line's icon
      "text gc1 " + std::to_string(text_x) + "," + std::to_string(w + kTextY) + " \"PARTNER\"",
      "text gc1 " + std::to_string(text_x + 12 * kCharW) + "," + std::to_string(w + kTextY) + " \"ACTIVE\"",
      "decor plu gc1 " + std::to_string(text_x) + "," + std::to_string(w),
      "rectangle gc2 0," + std::to_string(w) + " 399x15",                 // the dashed outline
  };
  EXPECT_EQ(got, expected);
}

TEST_F(ViewerDraw, PlainLineUsesTheNormalContextAndScrollsLeft) {
  display(100, 10 * h);
  TestRecord *r = append("r", VGA_VIEWER_LU03);  // level 2, flat, keeps expand room
  // Forty characters make the line wider than the view, which leaves room to scroll by the full 30
  // pixels.
  r->text = std::string(40, 'r');
  vga_viewer_scroll_view_horizontal(&root_, 30);
  ASSERT_EQ(root_.scroll_x, 30u);
  const std::vector<ViewerOp> ops = draw_line("r");
  ASSERT_EQ(ops.size(), 3u);  // clear, icon, text: no fill, no outline
  // Icon and text both move left by the scroll offset, while the indentation of two levels is
  // counted as usual.
  EXPECT_EQ(describe(ops[1]), "icon gc0 #2 " + std::to_string(2 * kIndent + kExpandW - 30) + ",0");
  EXPECT_EQ(ops[2].gc, VGA_VIEWER_GC_NORMAL);
  EXPECT_EQ(ops[2].x, 2 * kIndent + kExpandW + kIconW + 4 - 30);
}

struct IndentCase {
  const char *what;
  NB_UCHAR type;
  int children;   // created under the line
  bool expanded;
  int expand_icon;  // -1: none drawn
  int text_x;
};

TEST_F(ViewerDraw, ExpandIconAndIndentationFollowTheItemType) {
  // The lines of all cases pile up in one list. Seven lines and the one expanded child make eight,
  // so each stays within the twenty visible lines and is really drawn.
  display(kWidth, 20 * h);
  const IndentCase cases[] = {
      {"expandable without children: no icon, room kept", VGA_VIEWER_PORT, 0, false, -1, kExpandW + kIconW + 4},
      {"collapsed with children: plus", VGA_VIEWER_PORT, 1, false, VGA_VIEWER_ICON_PLUS, kExpandW + kIconW + 4},
      {"expanded: minus", VGA_VIEWER_PORT, 1, true, VGA_VIEWER_ICON_MINUS, kExpandW + kIconW + 4},
      {"flat at its indentation", VGA_VIEWER_CPIC, 0, false, -1, kIconW + 4},
      {"flat aligned with expandable siblings", VGA_VIEWER_LS_FLAT, 0, false, -1,
       kIndent + kExpandW + kIconW + 4},
      {"level 2", VGA_VIEWER_LU03, 0, false, -1, 2 * kIndent + kExpandW + kIconW + 4},
      {"without an icon", VGA_VIEWER_USER_STATUS, 0, false, -1, kExpandW},
  };
  int n = 0;
  for (const IndentCase &c : cases) {
    const std::string name = "line" + std::to_string(n++);
    append(name, c.type);
    for (int i = 0; i < c.children; ++i) append(name + "child", VGA_VIEWER_LS, rec(name));
    if (c.expanded) vga_expand_viewer(&root_, item(name));
    const std::vector<ViewerOp> ops = draw_line(name);
    // Stays -1 when neither plus nor minus is drawn, which is how the table writes that case.
    int expand_icon = -1;
    int icons = 0;
    for (const ViewerOp &op : ops) {
      if (op.kind != ViewerOp::Icon) continue;
      ++icons;
      if (op.index == VGA_VIEWER_ICON_PLUS || op.index == VGA_VIEWER_ICON_MINUS) expand_icon = op.index;
    }
    EXPECT_EQ(expand_icon, c.expand_icon) << c.what;
    EXPECT_EQ(icons, (c.expand_icon >= 0 ? 1 : 0) + (c.type == VGA_VIEWER_USER_STATUS ? 0 : 1)) << c.what;
    const auto segs = segments(ops);
    ASSERT_EQ(segs.size(), 1u) << c.what;
    EXPECT_EQ(segs[0].first, c.text_x) << c.what;
  }
}

// Columns and widths are in characters from the start of the text. The width is where the last
// segment or stop ends, so "a%t8%" is 8 wide although it draws one letter.
struct TabCase {
  const char *text;
  std::vector<std::pair<int, std::string>> segments;  // column, text
  int width;                                          // of the text, in characters
};

TEST_F(ViewerDraw, TabStopsPlaceSegmentsAtTheirColumns) {
  display(4000, 20 * h);
  const std::string long25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // A stop cuts off whatever already reaches past its column. In "name%t10%x%t5%y" the x at column
  // 10 goes when the stop at 5 comes, name ends at column 4 and stays, and y at 5 gives a width of
  // 6. Empty segments are not drawn, and the closing percent sign may be missing, as in "ab%t5cd".
  const TabCase cases[] = {
      {"plain", {{0, "plain"}}, 5},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY%t20%next", {{0, "ABCDEFGHIJKLMNOPQRST"}, {20, "next"}}, 24},
      {"ab%t5cd", {{0, "ab"}, {5, "cd"}}, 7},
      {"name%t10%x%t5%y", {{0, "name"}, {5, "y"}}, 6},  // a stop left of the column cuts the segment away
      {"%t3%abc", {{3, "abc"}}, 6},
      {"100% sure", {{0, "100% sure"}}, 9},           // a percent sign without t is text
      {"\xc3\xa9\xc3\xa9\xc3\xa9%t2%x", {{0, "\xc3\xa9\xc3\xa9"}, {2, "x"}}, 3},  // cut in characters
      {"a%t8%", {{0, "a"}}, 8},
  };
  const int text_x = kExpandW + kIconW + 4;
  int n = 0;
  for (const TabCase &c : cases) {
    const std::string name = "t" + std::to_string(n++);
    TestRecord *r = append(name, VGA_VIEWER_PORT);
    r->text = c.text;
    std::vector<std::pair<int, std::string>> expected;
    for (const auto &s : c.segments) expected.emplace_back(text_x + s.first * kCharW, s.second);
    EXPECT_EQ(segments(draw_line(name)), expected) << c.text;
    // The width is compared for the rows without two-byte characters.
    if (std::string(c.text).find('\xc3') == std::string::npos) {
      EXPECT_EQ(vga_viewer_text_width(c.text), c.width * kCharW) << c.text;
    }
  }
}

TEST_F(ViewerDraw, TitleUnderlinesEveryRunOfMinusSignsInTheLinesColours) {
  display(kWidth, 5 * h);
  TestRecord *title = append("title", VGA_VIEWER_TN_SESS_TITLE);
  // The stop puts the first minus sign at column 2, so the runs cover columns 2 to 6, 8 to 11 and
  // 17. The two minus signs at 14 and 15 follow an x directly and get no line.
  title->underline = "%t2%----- ---- x-- -";
  const int x = kIconW + 4;  // where the decoration starts
  const int y = static_cast<int>(h - 2);
  for (int selected = 0; selected < 2; ++selected) {
    // Sets the flag directly instead of through vga_viewer_select, so the line changes colours
    // without becoming the outline line.
    item("title")->selected = static_cast<NB_USHORT>(selected);
    std::vector<ViewerOp> lines;
    for (const ViewerOp &op : draw_line("title")) {
      if (op.kind == ViewerOp::Line) lines.push_back(op);
    }
    ASSERT_EQ(lines.size(), 3u);
    const int gc = selected ? VGA_VIEWER_GC_INVERTED : VGA_VIEWER_GC_NORMAL;
    const int runs[3][2] = {{2, 7}, {8, 12}, {17, 18}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lines[i].gc, gc);
      EXPECT_EQ(lines[i].x, x + runs[i][0] * kCharW);
      // For a line operation, w and h hold the end point, not a size. The run {2, 7} goes from x +
      // 2 * kCharW to the last pixel before column 7, and equal y and h make it horizontal.
      EXPECT_EQ(lines[i].w, x + runs[i][1] * kCharW - 1);
      EXPECT_EQ(lines[i].y, y);
      EXPECT_EQ(lines[i].h, y);
    }
  }
}

TEST_F(ViewerDraw, RedrawTouchesOnlyTheLinesInView) {
  for (int i = 0; i < 100; ++i) append("l" + std::to_string(i), VGA_VIEWER_CPIC);
  // The extra 3 pixels leave a sixth line partly visible: scrolled to 160, the view ends at 243
  // and l15 starts at 240, so it has to be drawn as well.
  display(kWidth, 5 * h + 3);
  vga_viewer_scroll_view(&root_, 10 * h);
  ASSERT_EQ(root_.scroll_y, 10 * h);
  g_recorder.take();
  vga_viewer_redraw(&root_, 0, 0, nullptr, 1);
  const std::vector<ViewerOp> ops = g_recorder.take();
  std::vector<std::string> drawn;
  for (const auto &s : segments(ops)) drawn.push_back(s.second);
  EXPECT_EQ(drawn, (std::vector<std::string>{"l10", "l11", "l12", "l13", "l14", "l15"}));
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(describe(ops[0]), "clear gc-1 0,0 400x83");
  // An expose redraws its band without clearing, from the line it starts in.
  vga_viewer_exposed(&root_, 20, 10);
  drawn.clear();
  // The exposed band covers window rows 20 to 29, which lie inside the second visible line at 16
  // to 31.
  const std::vector<ViewerOp> exposed = g_recorder.take();
  for (const auto &s : segments(exposed)) drawn.push_back(s.second);
  EXPECT_EQ(drawn, std::vector<std::string>{"l11"});
  for (const ViewerOp &op : exposed) EXPECT_NE(op.kind, ViewerOp::Clear) << describe(op);
}

TEST_F(ViewerDraw, NothingIsDrawnOnAWidgetThatIsNotRealized) {
  // An Xt widget has no window before it is realized, so the list must accept appends and updates
  // while drawing nothing.
  g_recorder.realized = false;
  display(kWidth, 5 * h);
  append("a", VGA_VIEWER_CPIC);
  vga_viewer_redraw(&root_, 0, 0, nullptr, 1);
  vga_update_viewer(&root_, item("a"));
  EXPECT_TRUE(g_recorder.of({ViewerOp::Clear, ViewerOp::Text, ViewerOp::Icon, ViewerOp::Fill}).empty());
}

TEST_F(ViewerDraw, DeletingALineClearsWhatTheListNoLongerCovers) {
  display(kWidth, 10 * h);
  for (const char *n : {"a", "b", "c"}) append(n, VGA_VIEWER_CPIC);
  g_recorder.take();
  vga_delete_viewer(&root_, item("c"), 1);
  bool cleared = false;
  for (const ViewerOp &op : g_recorder.take()) {
    // One clear has to span the whole band from 2 * h to 3 * h where c stood; two clears covering
    // half each would not pass.
    cleared |= op.kind == ViewerOp::Clear && op.y <= static_cast<int>(2 * h) && op.y + op.h >= static_cast<int>(3 * h);
  }
  EXPECT_TRUE(cleared);
  // Deleting the middle line redraws from its place down.
  vga_delete_viewer(&root_, item("a"), 1);
  std::vector<std::string> drawn;
  for (const auto &s : segments(g_recorder.take())) drawn.push_back(s.second);
  // With c and a gone, b is the only line left and moves up into the place of a.
  EXPECT_EQ(drawn, std::vector<std::string>{"b"});
}

TEST_F(ViewerDraw, DrawingAWiderLineWidensTheList) {
  display(100, 5 * h);
  TestRecord *r = append("r", VGA_VIEWER_CPIC);
  // Checked before the change, so that the bar seen at the end is known to come from the update.
  EXPECT_FALSE(g_recorder.bar_shown[0]);
  r->text = std::string(50, 'w');  // the record's values changed
  vga_update_viewer(&root_, &r->item);
  // The update measures the line again: this type has no expand room, so the width is the icon,
  // the gap of 4 and fifty characters, more than the 100 pixels of the view.
  EXPECT_EQ(root_.max_width, kIconW + 4 + 50 * kCharW);
  EXPECT_TRUE(g_recorder.bar_shown[0]);
}
}  // namespace
