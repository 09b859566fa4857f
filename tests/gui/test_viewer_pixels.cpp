// The outline viewer's pixels on a real X server.  Printable ASCII text goes
// to the server through the font set's ASCII font, a line's pieces in one
// request; everything else through the font set.  These tests hold what the
// window shows against the font set's own drawing of every piece (the way the
// viewer drew before), for a list with tab stops, icons, expand icons,
// indentation, a selected line, the focus outline, an underlined title and
// text outside ASCII; and they check that partial exposes, lines put at the
// top of the displayed list and the scroll bar leave the window as a full
// redraw draws it.
#include <gtest/gtest.h>

#include <Xm/Xm.h>
#include <Xm/ScrollBar.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tests/harness/viewer_xworld.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaview.h"

namespace {
struct PixRecord {
  VGA_VIEWER_ITEM item;
  std::string text;
  int icon = VGA_ICON_PORTSDLC;
  const char *underline = nullptr;
};

struct World {
  ViewerXWorld x;
  VGA_VIEWER_ROOT root{};
  VGA_VIEWER_DESC table[VGA_VIEWER_NUM_TYPES];
  std::deque<PixRecord> records;
};
World *w = nullptr;

PixRecord *rec_of(void *data) { return static_cast<PixRecord *>(data); }
int pix_text(void *data, char *text) {
  const std::string &t = rec_of(data)->text;
  std::memcpy(text, t.c_str(), t.size() + 1);
  return static_cast<int>(t.size());
}
int pix_icon(void *data) { return rec_of(data)->icon; }
void pix_decor(void *data, Widget, int x, int y, GC) {
  PixRecord *r = rec_of(data);
  if (r->underline) vga_viewer_add_underline(&w->root, &r->item, x, y, r->underline);
}

void pump(int ms = 30) { viewer_x_pump(&w->x, ms); }

PixRecord *line(const std::string &text, NB_UCHAR type, PixRecord *parent, PixRecord *after, int icon) {
  w->records.emplace_back();
  PixRecord *r = &w->records.back();
  std::memset(&r->item, 0, sizeof r->item);
  r->text = text;
  r->icon = icon;
  vga_create_viewer(nullptr, &r->item, type, r, nullptr, nullptr);
  vga_create_viewer(&w->root, &r->item, type, r, parent ? &parent->item : nullptr, after ? &after->item : nullptr);
  return r;
}

// The way every piece of text was drawn before: through the font set.
const VGA_VIEWER_SURFACE *xlib() { return &gvga_viewer_xlib_surface; }
void set_text(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, const char *text, int length) {
  GC context = gc == VGA_VIEWER_GC_INVERTED ? gvga_inverted_gc : gc == VGA_VIEWER_GC_OUTLINE ? gvga_outline_gc
                                                                                              : gvga_normal_gc;
  if (length > 0) {
    XmbDrawString(w->x.dpy, XtWindow(root->draw_widget), gvga_viewer_fontset, context, x, y, text, length);
  }
}
VGA_VIEWER_SURFACE g_font_set_surface;

using Picture = std::vector<unsigned long>;
Picture capture() {
  XSync(w->x.dpy, False);
  const int width = w->root.width, height = w->root.height;
  XImage *image = XGetImage(w->x.dpy, XtWindow(w->x.draw), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  Picture p;
  if (image == nullptr) return p;
  p.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return p;
}
// Where two pictures differ first, as "x,y (n pixels differ)", or "".
std::string difference(const Picture &a, const Picture &b) {
  if (a.size() != b.size() || a.empty()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  std::size_t first = a.size(), count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      if (first == a.size()) first = i;
      ++count;
    }
  }
  if (count == 0) return "";
  const std::size_t width = w->root.width;
  return std::to_string(first % width) + "," + std::to_string(first / width) + " (" + std::to_string(count) +
         " pixels differ)";
}
std::size_t ink(const Picture &p) {
  std::size_t n = 0;
  for (unsigned long v : p) n += v != gvga_background && v != WhitePixelOfScreen(XtScreen(w->x.shell));
  return n;
}

// The whole view drawn afresh by the font set alone.
Picture drawn_by_font_set() {
  gvga_viewer_surface = &g_font_set_surface;
  vga_viewer_redraw_view(&w->root);
  Picture p = capture();
  gvga_viewer_surface = xlib();
  return p;
}
Picture redrawn() {
  vga_viewer_redraw_view(&w->root);
  return capture();
}

PixRecord *g_title = nullptr;
std::vector<PixRecord *> g_ports;
PixRecord *g_station = nullptr;

void make_world() {
  w = new World;
  ASSERT_TRUE(viewer_x_open(&w->x, "XOmbrelayViewerPixels", 560, 400));
  for (int i = 0; i < VGA_VIEWER_NUM_TYPES; ++i) {
    VGA_VIEWER_DESC d = gvga_viewer_desc[i];
    d.create_text = pix_text;
    d.choose_icon = pix_icon;
    if (d.decor_cb) d.decor_cb = pix_decor;
    d.arm_cb = nullptr;
    d.disarm_cb = nullptr;
    d.act_cb = nullptr;
    d.set_button_states = nullptr;
    w->table[i] = d;
  }
  gvga_viewer_types = w->table;
  g_font_set_surface = gvga_viewer_xlib_surface;
  g_font_set_surface.text = set_text;
  g_font_set_surface.texts = nullptr;
  ASSERT_EQ(vga_viewer_init_root(&w->root), 1);
  vga_viewer_display_root(&w->root, w->x.draw, w->x.hbar, w->x.vbar);
  XtRealizeWidget(w->x.shell);
  pump(300);

  g_title = line("Name%t16%State%t28%Type", VGA_VIEWER_RTP_CONN_TITLE, nullptr, nullptr, VGA_ICON_BLANK);
  g_title->underline = "----%t16%-----%t28%----";
  const char *texts[] = {
      "PORT0001%t16%Active%t28%SDLC",
      "Z\xc3\xbcrich%t16%A\xc3\xa7\xc3\xa3o%t28%\xe2\x82\xac 5",  // outside ASCII
      "AVERYLONGPORTNAMEINDEED%t16%cut at the stop%t28%x",      // a piece cut at its stop
      "PLAIN LINE WITHOUT STOPS",
      "TAB\tIN%t16%TEXT",                                         // a control character
      "P%t3%Q%t80%far right",
  };
  const int icons[] = {VGA_ICON_PORTSDLC, VGA_ICON_PORTTR, VGA_ICON_PORTETHER, VGA_ICON_PORTIP};
  PixRecord *after = g_title;
  for (int i = 0; i < 300; ++i) {
    char text[96];
    if (i < 6) {
      std::snprintf(text, sizeof text, "%s", texts[i]);
    } else {
      std::snprintf(text, sizeof text, "PORT%04d%%t16%%%s%%t28%%%s", i, i % 3 ? "Active" : "Inactive",
                    i % 2 ? "SDLC" : "Ethernet");
    }
    after = line(text, VGA_VIEWER_PORT, nullptr, after, icons[i % 4]);
    g_ports.push_back(after);
  }
  // Stations under the first ports; the first and third expanded.
  for (int p = 0; p < 4; ++p) {
    PixRecord *prev = nullptr;
    for (int s = 0; s < 3; ++s) {
      char text[64];
      std::snprintf(text, sizeof text, "LS%04d%c%%t16%%%s", p, 'A' + s, s == 1 ? "Active" : "Inactive");
      prev = line(text, VGA_VIEWER_LS_FLAT, g_ports[p], prev, VGA_ICON_LSHOST);
      if (p == 0 && s == 1) g_station = prev;
    }
  }
  vga_expand_viewer(&w->root, &g_ports[0]->item);
  vga_expand_viewer(&w->root, &g_ports[2]->item);
  // A selected line and the focus outline on another.
  w->root.select_count += vga_viewer_set_select(&w->root, &g_ports[1]->item, 1);
  w->root.select_anchor = &g_ports[1]->item;
  w->root.select_type = g_ports[1]->item.type;
  w->root.outline_viewer = &g_station->item;
  pump(100);
}

void drop_world() {
  if (w == nullptr) return;
  gvga_viewer_surface = xlib();
  if (w->root.displayed) vga_viewer_undisplay(&w->root);
  vga_viewer_destroy_root(&w->root);
  gvga_viewer_types = gvga_viewer_desc;
  viewer_x_close(&w->x);
  delete w;
  w = nullptr;
  g_ports.clear();
}

class ViewerPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { make_world(); }
  static void TearDownTestSuite() { drop_world(); }
  void SetUp() override {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->root.displayed);
  }
};

TEST_F(ViewerPixels, TheWindowShowsWhatTheFontSetDraws) {
  const Picture reference = drawn_by_font_set();
  EXPECT_GT(ink(reference), 2000u) << "text, icons and the selected line are on the screen";
  EXPECT_EQ(difference(redrawn(), reference), "");
  // Scrolled sideways, the pieces start left of the window.
  vga_viewer_scroll_view_horizontal(&w->root, 3 * gvga_viewer_char_width + 2);
  pump();
  ASSERT_GT(w->root.scroll_x, 0u);
  const Picture sideways = drawn_by_font_set();
  EXPECT_EQ(difference(redrawn(), sideways), "");
  EXPECT_NE(difference(sideways, reference), "") << "the view did move";
  vga_viewer_scroll_view_horizontal(&w->root, -static_cast<NB_LONG>(w->root.scroll_x));
  pump();
  EXPECT_EQ(w->root.scroll_x, 0u);
}

TEST_F(ViewerPixels, AnExposedBandIsRepaintedAsAFullRedrawDrawsIt) {
  const Picture full = redrawn();
  const int h = gvga_viewer_item_height;
  struct Band {
    int y, height;
  } bands[] = {{3 * h + 5, 2 * h}, {0, h / 2}, {w->root.height - h - 3, h + 3}, {7 * h, 1}};
  for (const Band &b : bands) {
    XClearArea(w->x.dpy, XtWindow(w->x.draw), 0, b.y, 0, static_cast<unsigned>(b.height), True);
    pump();
    EXPECT_EQ(difference(capture(), full), "") << "band at " << b.y << ", " << b.height << " high";
  }
}

TEST_F(ViewerPixels, LinesPutAtTheTopOfTheShownListMoveEveryLineDown) {
  const int h = gvga_viewer_item_height;
  ASSERT_EQ(w->root.scroll_y, 0u);
  VGA_VIEWER_ITEM *was_first = vga_viewer_first_line(&w->root);
  std::vector<PixRecord *> added;
  for (int i = 0; i < 3; ++i) {
    added.push_back(line("NEW" + std::to_string(i) + "%t16%on top", VGA_VIEWER_PORT, nullptr, nullptr, VGA_ICON_PORTIP));
  }
  // The last one put at the top is the first line; the rest follow in order.
  VGA_VIEWER_ITEM *it = vga_viewer_first_line(&w->root);
  for (int i = 2; i >= 0; --i, it = vga_viewer_get_next_item(&w->root, it)) {
    ASSERT_EQ(it, &added[i]->item);
    EXPECT_EQ(vga_viewer_ypos(&w->root, it), static_cast<NB_ULONG>((2 - i) * h));
  }
  EXPECT_EQ(it, was_first);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, was_first), 3u * h);
  EXPECT_EQ(vga_find_viewer(&w->root, 3 * h + 1), was_first);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, &g_station->item),
            static_cast<NB_ULONG>((3 + 3) * h));  // below the title, port 0 and its first station
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "") << "drawn in place as a full redraw draws it";

  // The top line deleted: the others move up again.
  vga_delete_viewer(&w->root, &added[2]->item, 1);
  pump();
  EXPECT_EQ(vga_viewer_first_line(&w->root), &added[1]->item);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, was_first), 2u * h);
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "");
  for (int i = 1; i >= 0; --i) vga_delete_viewer(&w->root, &added[i]->item, 1);
  pump();
  EXPECT_EQ(vga_viewer_first_line(&w->root), was_first);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, &g_ports[10]->item), static_cast<NB_ULONG>((1 + 10 + 6) * h));

  // Displayed again, the list keeps its height.
  const NB_ULONG total = w->root.total_height;
  vga_viewer_undisplay(&w->root);
  vga_viewer_display_root(&w->root, w->x.draw, w->x.hbar, w->x.vbar);
  pump(100);
  EXPECT_EQ(w->root.total_height, total);
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "");
}

// A button event handed to the scroll bar's own action, as the pointer
// sends it.
void bar_action(const char *action, int type, int x, int y) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.xbutton.display = w->x.dpy;
  e.xbutton.window = XtWindow(w->x.vbar);
  e.xbutton.root = DefaultRootWindow(w->x.dpy);
  e.xbutton.time = CurrentTime;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.button = Button1;
  e.xbutton.same_screen = True;
  XtCallActionProc(w->x.vbar, action, &e, nullptr, 0);
}

TEST_F(ViewerPixels, TheScrollBarShowsTheLinesAtItsValue) {
  const int h = gvga_viewer_item_height;
  // The bar set by value: the line at that position is the top line.
  XmScrollBarSetValues(w->x.vbar, 100 * h + 5, w->root.height, h, w->root.height - h, True);
  pump();
  EXPECT_EQ(w->root.scroll_y, 100u * h);
  VGA_VIEWER_ITEM *top = vga_find_viewer(&w->root, w->root.scroll_y);
  // Display order: the title, port 0 and its three stations, port 1, port 2
  // and its three, then the ports: port k from 3 on is line k + 7.
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top, &g_ports[93]->item);
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "");

  // A click in the trough below the slider: one page down.
  Dimension bar_w = 0, bar_h = 0;
  XtVaGetValues(w->x.vbar, XmNwidth, &bar_w, XmNheight, &bar_h, nullptr);
  int before = -1, page = 0;
  XtVaGetValues(w->x.vbar, XmNvalue, &before, XmNpageIncrement, &page, nullptr);
  EXPECT_EQ(page, w->root.height - h) << "a page is the view less a line";
  bar_action("Select", ButtonPress, bar_w / 2, bar_h - bar_w - 3);
  bar_action("Release", ButtonRelease, bar_w / 2, bar_h - bar_w - 3);
  pump();
  int value = -1;
  XtVaGetValues(w->x.vbar, XmNvalue, &value, nullptr);
  EXPECT_EQ(value, before + page);
  EXPECT_EQ(w->root.scroll_y, static_cast<NB_ULONG>(value - value % h)) << "whole lines";
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "");

  // To the end: the last line is shown, and the blank line under it.
  XmScrollBarSetValues(w->x.vbar, static_cast<int>(w->root.total_height - w->root.height), w->root.height, h,
                       w->root.height - h, True);
  pump();
  const NB_ULONG last = vga_viewer_get_screen_pos(&w->root, &g_ports.back()->item);
  EXPECT_EQ(last, w->root.total_height - 2 * h) << "the blank line under the last";
  EXPECT_LE(last + h, w->root.scroll_y + w->root.height) << "the last line is whole in view";
  EXPECT_EQ(difference(capture(), drawn_by_font_set()), "");
}
}  // namespace
