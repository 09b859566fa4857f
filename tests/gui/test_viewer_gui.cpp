// The outline viewer on a real X server: a list of 10,000 lines on a Motif
// drawn button inside a scrolled window with its two scroll bars, driven by
// the scroll bar, real pointer input (xdotool) and key events; a screenshot
// of it goes to the build folder.
//
// The program's own start-up (icons from the UID files, graphics contexts,
// font set) is not used here: the test makes a small shell, graphics
// contexts, a font set and simple icons of its own and sets the globals the
// viewer reads.
#include <gtest/gtest.h>

#include <Xm/Xm.h>
#include <Xm/DrawnB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/viewer_xworld.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaview.h"

namespace {
constexpr int kPorts = 2000;
constexpr int kStations = 4;  // under each port: 10,000 lines with the ports

// The viewer item is embedded in the record, and the record's own address is handed to the viewer
// as the item's data, which is how the callbacks find it again. Records are cleared with memset,
// so the members must stay plain arrays, numbers and pointers; a std::string here would be broken
// by that.
struct GuiRecord {
  VGA_VIEWER_ITEM item;
  char text[80];
  int icon;
  const char *underline;
  char name[16];
};

// ---------------------------------------------------------------- the world
struct World {
  ViewerXWorld x;
  XtAppContext app = nullptr;
  Display *dpy = nullptr;
  Widget shell = nullptr, hbar = nullptr, vbar = nullptr, draw = nullptr;
  std::vector<GuiRecord> records;  // reserved once: items live inside
  GuiRecord *title = nullptr;
  std::vector<GuiRecord *> ports;
  VGA_VIEWER_ROOT root{};
  // Copies of the program's line type descriptors with the test's callbacks put in. The global
  // gvga_viewer_types points into this array while the world exists.
  VGA_VIEWER_DESC table[VGA_VIEWER_NUM_TYPES];
  double build_seconds = 0;
  int disarms = 0;
  std::vector<std::pair<std::string, int>> activations;  // line, click count
};
// Shared by the callbacks, the helpers and the tests; null before make_world and again after
// drop_world.
World *w = nullptr;

GuiRecord *record_of(void *data) { return static_cast<GuiRecord *>(data); }
// Returns the length without the terminator. The caller's buffer must hold up to 79 characters and
// the terminator, the most a record's text can have.
int gui_text(void *data, char *text) {
  std::strcpy(text, record_of(data)->text);
  return static_cast<int>(std::strlen(text));
}
int gui_icon(void *data) { return record_of(data)->icon; }
// Stands in for the program's arm callback: the modifiers held during the press choose between a
// plain, a Control and a Shift selection. Call data without an event counts as no modifier.
void gui_arm(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  const unsigned state = cb && cb->event ? cb->event->xbutton.state : 0;
  vga_viewer_select(&record_of(data)->item, &w->root, (state & ControlMask) ? 1 : 0, (state & ShiftMask) ? 1 : 0, 0,
                    0);
}
void gui_disarm(Widget, XtPointer, XtPointer) { ++w->disarms; }
// Rows with a drag step of their own: the viewer's default step over the
// test's records.
void gui_drag(void *data, NB_USHORT phase, NB_USHORT direction) {
  vga_viewer_drag_cb(&record_of(data)->item, &w->root, phase, direction);
}
// Logs each activation by line name, so that a test can tell which line was hit and with what
// click count; -1 marks a call without call data.
void gui_act(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  w->activations.emplace_back(record_of(data)->name, cb ? cb->click_count : -1);
}
void gui_decor(void *data, Widget, int x, int y, GC) {
  GuiRecord *r = record_of(data);
  if (r->underline) vga_viewer_add_underline(&w->root, &r->item, x, y, r->underline);
}

void pump(int ms) { viewer_x_pump(&w->x, ms); }

// Hands out the next record from the reserved block, cleared and with its item pointing back at
// it. This first vga_create_viewer call has no root; the caller makes a second one with the real
// root, type, parent and predecessor to put the line into the list.
GuiRecord *new_record() {
  // Growing past the reserved capacity would move every record, leaving the title, the port
  // pointers and the list's own items pointing at freed memory.
  EXPECT_LT(w->records.size(), w->records.capacity());
  w->records.emplace_back();
  GuiRecord *r = &w->records.back();
  std::memset(r, 0, sizeof *r);
  vga_create_viewer(nullptr, &r->item, 0, r, nullptr, nullptr);
  return r;
}

void build_list() {
  // Room for the title and 2000 ports with four stations each: 1 + 2000 * 5 = 10,001 records.
  // Anyone adding lines to the list must raise this too.
  w->records.reserve(1 + kPorts * (1 + kStations));
  const auto start = std::chrono::steady_clock::now();
  w->title = new_record();
  // The doubled percent signs are for snprintf; the stored text is
  // "Name%t16%State%t28%Type%t40%Stations", with the column stops between percent signs.
  std::snprintf(w->title->text, sizeof w->title->text, "Name%%t16%%State%%t28%%Type%%t40%%Stations");
  std::snprintf(w->title->name, sizeof w->title->name, "title");
  w->title->underline = "----%t16%-----%t28%----%t40%--------";
  w->title->icon = VGA_ICON_BLANK;
  vga_create_viewer(&w->root, &w->title->item, VGA_VIEWER_RTP_CONN_TITLE, w->title, nullptr, nullptr);
  const int port_icons[] = {VGA_ICON_PORTSDLC, VGA_ICON_PORTTR, VGA_ICON_PORTETHER, VGA_ICON_PORTIP};
  const char *port_types[] = {"SDLC", "Token ring", "Ethernet", "IP"};
  GuiRecord *after = w->title;
  // Ports have no parent, so they are siblings on the top level. Each is inserted after the one
  // before it, starting from the title, which keeps them in number order.
  for (int p = 0; p < kPorts; ++p) {
    GuiRecord *r = new_record();
    std::snprintf(r->text, sizeof r->text, "PORT%04d%%t16%%%s%%t28%%%s%%t40%%%d", p, p % 7 == 2 ? "Inactive" : "Active",
                  port_types[p % 4], kStations);
    std::snprintf(r->name, sizeof r->name, "P%d", p);
    r->icon = port_icons[p % 4];
    vga_create_viewer(&w->root, &r->item, VGA_VIEWER_PORT, r, nullptr, &after->item);
    w->ports.push_back(r);
    after = r;
  }
  const int ls_icons[] = {VGA_ICON_LSHOST, VGA_ICON_LSPEER, VGA_ICON_LSDOWN, VGA_ICON_LS};
  // Stations come in a second pass, when w->ports is complete. A null predecessor makes the first
  // station the first child of its port, and the others follow it in turn.
  for (int p = 0; p < kPorts; ++p) {
    GuiRecord *prev = nullptr;
    for (int s = 0; s < kStations; ++s) {
      GuiRecord *r = new_record();
      // For example p = 5 and s = 2 give "LS0005C%t16%Inactive%t28%Peer", under the name "L5.2".
      // The tests build the names they expect from this pattern.
      std::snprintf(r->text, sizeof r->text, "LS%04d%c%%t16%%%s%%t28%%%s", p, 'A' + s, s == 1 ? "Active" : "Inactive",
                    s == 0 ? "Host" : "Peer");
      std::snprintf(r->name, sizeof r->name, "L%d.%d", p, s);
      r->icon = ls_icons[s];
      vga_create_viewer(&w->root, &r->item, VGA_VIEWER_LS_FLAT, r, &w->ports[p]->item, prev ? &prev->item : nullptr);
      prev = r;
    }
  }
  // Everything expanded but ports 1 and 3, so that both expand icons show.
  for (int p = 0; p < kPorts; ++p) {
    if (p != 1 && p != 3) vga_expand_viewer(&w->root, &w->ports[p]->item);
  }
  // Covers creating and expanding the lines in a list that is already displayed. The time is only
  // printed, never checked, so a slow machine does not fail the suite.
  w->build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void make_world() {
  // A failed ASSERT below returns from this function alone and leaves w set, so a non-null w does
  // not prove that the world is complete. That is why SetUp looks at root.displayed as well.
  w = new World;
  ASSERT_TRUE(viewer_x_open(&w->x, "XOmbrelayViewerTest", 560, 400));
  w->app = w->x.app;
  w->dpy = w->x.dpy;
  w->shell = w->x.shell;
  w->hbar = w->x.hbar;
  w->vbar = w->x.vbar;
  w->draw = w->x.draw;

  // Text and icon callbacks are replaced for every type, but the others only where the type
  // already has one, so that a type without, say, an arm or drag step still has none under test.
  for (int i = 0; i < VGA_VIEWER_NUM_TYPES; ++i) {
    VGA_VIEWER_DESC d = gvga_viewer_desc[i];
    d.create_text = gui_text;
    d.choose_icon = gui_icon;
    if (d.arm_cb) d.arm_cb = gui_arm;
    if (d.disarm_cb) d.disarm_cb = gui_disarm;
    if (d.act_cb) d.act_cb = gui_act;
    if (d.decor_cb) d.decor_cb = gui_decor;
    if (d.drag_cb) d.drag_cb = gui_drag;
    d.set_button_states = nullptr;
    w->table[i] = d;
  }
  gvga_viewer_types = w->table;
  ASSERT_EQ(vga_viewer_init_root(&w->root), 1);

  // The list is displayed while still empty and the shell realized before build_list runs, so the
  // lines are added to a live window.
  vga_viewer_display_root(&w->root, w->draw, w->hbar, w->vbar);
  XtRealizeWidget(w->shell);
  pump(300);
  build_list();
  pump(200);
  // Gives the list the keyboard focus inside the shell, for the tests that send keys.
  XmProcessTraversal(w->draw, XmTRAVERSE_CURRENT);
  pump(50);
}

// The order matters: the viewer lets go of its widgets while they still exist, and the global type
// table goes back to the program's own before the World holding the replacement is deleted. Does
// nothing when no world was made.
void drop_world() {
  if (w == nullptr) return;
  if (w->root.displayed) vga_viewer_undisplay(&w->root);
  vga_viewer_destroy_root(&w->root);
  gvga_viewer_types = gvga_viewer_desc;
  viewer_x_close(&w->x);
  delete w;
  w = nullptr;
}

// ---------------------------------------------------------------- helpers
int h() { return gvga_viewer_item_height; }
// Reads one pixel in window coordinates. XGetImage needs the window to be viewable and the point
// inside it; a null image gives ~0, which is meant to match no real colour.
Pixel pixel_at(int x, int y) {
  XImage *image = XGetImage(w->dpy, XtWindow(w->draw), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const Pixel p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}
// True when the line at window y shows the selected (reversed) background
// at its right end, where no text is drawn.
bool looks_selected(int window_y) { return pixel_at(w->root.width - 3, window_y + 1) == gvga_foreground; }
// True when some pixel of the text columns of the line differs from its background.
bool has_ink(int window_y, int x0, int x1) {
  // The background is taken from the top right pixel of the strip, so x1 must be chosen where that
  // corner is free of text. With x0 = 0 and x1 = 200 it is the pixel at x = 199 in the line's
  // first row.
  XImage *image = XGetImage(w->dpy, XtWindow(w->draw), x0, window_y, x1 - x0, h(), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const Pixel back = XGetPixel(image, x1 - x0 - 1, 0);
  bool ink = false;
  for (int y = 0; y < h() && !ink; ++y) {
    for (int x = 0; x < x1 - x0 && !ink; ++x) ink = XGetPixel(image, x, y) != back;
  }
  XDestroyImage(image);
  return ink;
}
std::string name_of(const VGA_VIEWER_ITEM *item) { return item ? record_of(item->data)->name : "(none)"; }
std::string selected_names() {
  std::string out;
  // Starting from AVL_LAST, the steps to the next item run down the list, so the names come out
  // from top to bottom, as in "P0 P1".
  for (auto *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(w->root.tree)); it;
       it = vga_viewer_get_next_item(&w->root, it)) {
    if (it->selected) out += (out.empty() ? "" : " ") + name_of(it);
  }
  return out;
}
VGA_VIEWER_ITEM *line_at_window_y(int y) { return vga_find_viewer(&w->root, w->root.scroll_y + y); }
int window_y_of(VGA_VIEWER_ITEM *item) {
  // Both positions are unsigned, so they are made signed before subtracting: a line at 0 in a view
  // scrolled by one line height gives -h(), not a huge number.
  return static_cast<int>(vga_viewer_get_screen_pos(&w->root, item)) - static_cast<int>(w->root.scroll_y);
}

// Real pointer input through the X server's test extension.
void xdotool(const std::string &args) {
  const std::string command = "xdotool " + args;
  // In a helper this ASSERT ends only the helper; the calling test goes on with the failure
  // recorded. The pump afterwards lets the program handle the input before the caller looks at the
  // result.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  pump(150);
}
std::string window_id() { return std::to_string(XtWindow(w->draw)); }
void click_line(VGA_VIEWER_ITEM *item, const char *modifier = nullptr) {
  // Aims at the middle of the line's height. The line must be in view, since the position is
  // relative to the window. Key down, click and key up go in one command, so the modifier is not
  // left held for the next click.
  const int y = window_y_of(item) + h() / 2;
  std::string args = "mousemove --window " + window_id() + " 200 " + std::to_string(y);
  if (modifier) args += std::string(" keydown ") + modifier;
  args += " click 1";
  if (modifier) args += std::string(" keyup ") + modifier;
  xdotool(args);
}

// Builds a key press by hand and sends it straight to the list's window, so it does not depend on
// where the X server's input focus is. The state argument carries the modifiers; no modifier key
// is itself pressed.
void send_key(KeySym keysym, unsigned state = 0) {
  XKeyEvent e;
  std::memset(&e, 0, sizeof e);
  e.type = KeyPress;
  e.display = w->dpy;
  e.window = XtWindow(w->draw);
  e.root = DefaultRootWindow(w->dpy);
  e.subwindow = 0;
  e.time = CurrentTime;
  e.x = e.y = 10;
  e.state = state;
  e.keycode = XKeysymToKeycode(w->dpy, keysym);
  e.same_screen = True;
  XSendEvent(w->dpy, e.window, True, KeyPressMask, reinterpret_cast<XEvent *>(&e));
  pump(30);
}

// One world serves all the tests, and they build on each other in the order written: the pointer
// test uses the scroll position left by the scroll bar test, and the key test the selection left
// by the pointer test. Running one alone or reordering them can change the outcome.
class ViewerGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { make_world(); }
  static void TearDownTestSuite() { drop_world(); }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests may use w and the
    // displayed list without checking again.
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->root.displayed);
  }
};

TEST_F(ViewerGui, TenThousandLinesAreLaidOutWithTheirScrollBar) {
  std::printf("[ viewer   ] 10,001 lines built and laid out in %.3f s, line height %d\n", w->build_seconds, h());
  EXPECT_EQ(w->root.top_count, 1u + kPorts);
  // The title, 2000 ports and the stations of the 1998 expanded ports: 1 + 2000 + 7992 = 9993
  // lines. With the blank line the height is 9994 line heights.
  const NB_ULONG lines = 1 + kPorts + (kPorts - 2) * kStations;
  EXPECT_EQ(w->root.total_height, (lines + 1) * h()) << "the lines and the blank one";
  EXPECT_TRUE(w->root.exposed);
  EXPECT_TRUE(XtIsManaged(w->vbar));
  int maximum = 0, slider = 0, value = -1;
  XtVaGetValues(w->vbar, XmNmaximum, &maximum, XmNsliderSize, &slider, XmNvalue, &value, nullptr);
  EXPECT_EQ(maximum, static_cast<int>(w->root.total_height));
  EXPECT_EQ(slider, w->root.height);
  EXPECT_EQ(value, 0);
  Dimension dw = 0, dh = 0;
  XtVaGetValues(w->draw, XmNwidth, &dw, XmNheight, &dh, nullptr);
  EXPECT_EQ(w->root.width, dw);
  EXPECT_EQ(w->root.height, dh);
  // The title's underline and the first port's text are on the screen.
  const int text_x = gvga_viewer_icon_width + 4;
  EXPECT_EQ(pixel_at(text_x + 1, h() - 2), gvga_foreground) << "the title is underlined";
  EXPECT_TRUE(has_ink(h(), gvga_viewer_expand_icon_width + gvga_viewer_icon_width + 4, 200));
  EXPECT_FALSE(looks_selected(h()));
}

TEST_F(ViewerGui, ScrollBarMovesTheViewInWholeLines) {
  const int target = 5000 * h() + 7;
  // The target is 7 pixels past a line's top, and the view must drop them to start on a whole
  // line. The final True makes the bar call its callbacks, through which the view hears of the
  // change.
  XmScrollBarSetValues(w->vbar, target, w->root.height, h(), w->root.height - h(), True);
  pump(100);
  EXPECT_EQ(w->root.scroll_y, 5000u * h());
  VGA_VIEWER_ITEM *top = line_at_window_y(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, top), 5000u * h());
  // The lines in view are drawn, the area under the list is blank.
  EXPECT_TRUE(has_ink(0, 0, 200));
  EXPECT_TRUE(has_ink(5 * h(), 0, 200));
}

TEST_F(ViewerGui, PointerClicksSelectOneLineOrARangeOfSiblings) {
  // The first port in view, and its stations.
  VGA_VIEWER_ITEM *port = nullptr;
  for (int y = 0; y < w->root.height && port == nullptr; y += h()) {
    VGA_VIEWER_ITEM *it = line_at_window_y(y);
    if (it && it->type == VGA_VIEWER_PORT && window_y_of(it) + 5 * h() < w->root.height) port = it;
  }
  ASSERT_NE(port, nullptr);
  VGA_VIEWER_ITEM *first = vga_viewer_get_next_item(&w->root, port);
  VGA_VIEWER_ITEM *last = first;
  // Three steps from the first station reach the fourth and last one.
  for (int i = 1; i < kStations; ++i) last = vga_viewer_get_next_item(&w->root, last);

  click_line(first);
  EXPECT_EQ(selected_names(), name_of(first));
  EXPECT_TRUE(looks_selected(window_y_of(first)));
  EXPECT_FALSE(looks_selected(window_y_of(port)));
  click_line(last, "shift");
  // Drops the leading "P", so that "P1002" leads to "L1002.0" to "L1002.3".
  const std::string p = name_of(port).substr(1);
  EXPECT_EQ(selected_names(), "L" + p + ".0 L" + p + ".1 L" + p + ".2 L" + p + ".3");
  EXPECT_EQ(w->root.select_count, kStations);
  EXPECT_TRUE(looks_selected(window_y_of(last)));
  click_line(port, "ctrl");  // another level: starts afresh
  EXPECT_EQ(selected_names(), name_of(port));

  // A double click on one line is delivered as such.
  w->activations.clear();
  xdotool("mousemove --window " + window_id() + " 200 " + std::to_string(window_y_of(first) + h() / 2) +
          " click --repeat 2 --delay 80 1");
  // The first click of the pair is an activation too, so at least two are logged, and the last one
  // must carry the count of 2.
  ASSERT_GE(w->activations.size(), 2u);
  EXPECT_EQ(w->activations.back().first, name_of(first));
  EXPECT_EQ(w->activations.back().second, 2);
}

TEST_F(ViewerGui, KeysMoveTheSelectionAndScrollTheView) {
  // The double click of the previous test left a station selected; without a selection there is
  // nothing for the keys to move from.
  VGA_VIEWER_ITEM *start = vga_viewer_get_selected_viewer(&w->root);
  ASSERT_NE(start, nullptr);
  send_key(XK_Down);
  EXPECT_EQ(vga_viewer_get_selected_viewer(&w->root), vga_viewer_get_next_item(&w->root, start));
  const NB_ULONG before = vga_viewer_get_screen_pos(&w->root, vga_viewer_get_selected_viewer(&w->root));
  send_key(XK_Next);
  VGA_VIEWER_ITEM *paged = vga_viewer_get_selected_viewer(&w->root);
  EXPECT_EQ(vga_viewer_get_screen_pos(&w->root, paged), before + w->root.page_height);
  EXPECT_TRUE(looks_selected(window_y_of(paged)));

  send_key(XK_End);
  VGA_VIEWER_ITEM *last = vga_viewer_last_visible(&w->root);
  EXPECT_EQ(selected_names(), name_of(last));
  // The last line becomes the last whole line of the view.
  EXPECT_EQ(w->root.scroll_y, vga_viewer_get_screen_pos(&w->root, last) - w->root.page_height);
  int value = -1;
  XtVaGetValues(w->vbar, XmNvalue, &value, nullptr);
  // Scrolling by key must carry the bar along, or its next move would start from an outdated
  // value.
  EXPECT_EQ(value, static_cast<int>(w->root.scroll_y));
  EXPECT_TRUE(looks_selected(window_y_of(last)));

  send_key(XK_Home);
  EXPECT_EQ(selected_names(), "P0") << "the title line cannot be selected";
  EXPECT_EQ(w->root.scroll_y, static_cast<NB_ULONG>(h())) << "the first selectable line becomes the top line";
  send_key(XK_Down, ShiftMask);  // P0's first station is no sibling: the range goes to P1
  EXPECT_EQ(selected_names(), "P0 P1");
}

void scroll_to_top() {
  XmScrollBarSetValues(w->vbar, 0, w->root.height, h(), w->root.height - h(), True);
  pump(50);
  ASSERT_EQ(w->root.scroll_y, 0u);
}

TEST_F(ViewerGui, DraggingBelowTheListScrollsAndExtendsTheSelection) {
  scroll_to_top();
  VGA_VIEWER_ITEM *p0 = &w->ports[0]->item;
  const int y = window_y_of(p0) + h() / 2;
  xdotool("mousemove --window " + window_id() + " 200 " + std::to_string(y) + " mousedown 1");
  EXPECT_EQ(w->root.dragging, 1);
  xdotool("mousemove --window " + window_id() + " 200 " + std::to_string(w->root.height + 30));
  // The button is still down with the pointer 30 pixels below the view, so only the drag timer
  // scrolls now. At two lines per 50 ms, 600 ms allow about 24 lines; the check asks for 8, which
  // leaves room for a slow machine.
  pump(600);
  xdotool("mouseup 1");
  EXPECT_EQ(w->root.dragging, 0);
  EXPECT_GE(w->root.scroll_y, 8u * h()) << "two lines every 50 ms";
  // A timer left running after the release would go on scrolling.
  EXPECT_EQ(w->root.drag_timer, 0u);
  // Only the ports (siblings of the anchor) take part.
  EXPECT_GT(w->root.select_count, 2);
  for (auto *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(w->root.tree)); it;
       it = vga_viewer_get_next_item(&w->root, it)) {
    if (it->selected) {
      EXPECT_EQ(it->parent, nullptr) << name_of(it);
    }
  }
}

TEST_F(ViewerGui, ScreenshotShowsIndentationIconsSelectionAndOutline) {
  scroll_to_top();
  // Select the second station of port 0 and move the focus two lines down
  // with Control, so that the dashed outline sits on an unselected line.
  VGA_VIEWER_ITEM *station = vga_viewer_get_next_item(&w->root, vga_viewer_get_next_item(&w->root, &w->ports[0]->item));
  click_line(station);
  ASSERT_EQ(selected_names(), name_of(station));
  // The selected station is the second of port 0, so two steps put the outline on its fourth,
  // while the selection stays behind.
  send_key(XK_Down, ControlMask);
  send_key(XK_Down, ControlMask);
  VGA_VIEWER_ITEM *outline = w->root.outline_viewer;
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->selected);
  // The dashed outline: alternate pixels of its top edge differ.
  const int oy = window_y_of(outline);
  EXPECT_NE(pixel_at(10, oy), pixel_at(11, oy));
  pump(100);

  const std::string png = build_path("tests/viewer_gui.png");
  const std::string command = "import -window " + std::to_string(XtWindow(w->shell)) + " " + png;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  struct stat st{};
  ASSERT_EQ(stat(png.c_str(), &st), 0);
  // The size only guards against an empty or truncated picture; what it shows is left to a person
  // to look at.
  EXPECT_GT(st.st_size, 1000);
  std::printf("[ viewer   ] screenshot: %s\n", png.c_str());
}

TEST_F(ViewerGui, AListWindowClosedBeforeItsScrollBarsCaughtUpIsLeftAlone) {
  // A second list window: its bars get settings that the toolkit applies
  // only when control returns to it; the window goes first.
  Widget shell = XtVaAppCreateShell("second", "XOmbrelayViewerTest", applicationShellWidgetClass, w->dpy, XmNwidth,
                                    300, XmNheight, 200, XmNx, 600, XmNy, 0, nullptr);
  Widget scrolled = XtVaCreateManagedWidget("viewerScroll", xmScrolledWindowWidgetClass, shell, XmNscrollingPolicy,
                                            XmAPPLICATION_DEFINED, XmNscrollBarDisplayPolicy, XmSTATIC, nullptr);
  // Both bars are created unmanaged; it is the viewer that decides when to show them.
  Widget hbar = XtVaCreateWidget("hbar", xmScrollBarWidgetClass, scrolled, XmNorientation, XmHORIZONTAL, nullptr);
  Widget vbar = XtVaCreateWidget("vbar", xmScrollBarWidgetClass, scrolled, XmNorientation, XmVERTICAL, nullptr);
  Widget draw = XtVaCreateManagedWidget("viewerList", xmDrawnButtonWidgetClass, scrolled, XmNshadowThickness, 0,
                                        XmNpushButtonEnabled, False, nullptr);
  XtRealizeWidget(shell);
  pump(100);
  VGA_VIEWER_ROOT root;
  ASSERT_EQ(vga_viewer_init_root(&root), 1);
  vga_viewer_display_root(&root, draw, hbar, vbar);
  // Sized once, so the items keep their addresses while the list links them. This second list uses
  // the same replaced type table, but the selection callbacks act on w->root, so no input may be
  // sent to this window.
  std::vector<GuiRecord> lines(200);
  VGA_VIEWER_ITEM *after = nullptr;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    std::memset(&lines[i], 0, sizeof lines[i]);
    std::snprintf(lines[i].text, sizeof lines[i].text, "LINE%03d%%t60%%a column far to the right", i);
    std::snprintf(lines[i].name, sizeof lines[i].name, "x%d", i % 1000);
    vga_create_viewer(&root, &lines[i].item, VGA_VIEWER_CPIC, &lines[i], nullptr, after);
    after = &lines[i].item;
  }
  EXPECT_EQ(root.v_scroll_shown, 1);
  EXPECT_FALSE(XtIsManaged(vbar)) << "the bar follows when control returns to the toolkit";
  // The list is taken down before its shell is destroyed, with the bar update still waiting, which
  // is the order under test.
  vga_viewer_undisplay(&root);
  vga_viewer_destroy_root(&root);
  XtDestroyWidget(shell);
  pump(100);  // the pending update runs and must not touch the destroyed bars
  // The first window's list must come through unharmed, with its own bar still managed.
  ASSERT_TRUE(w->root.displayed);
  EXPECT_EQ(w->root.v_scroll_shown, 1);
  EXPECT_TRUE(XtIsManaged(w->vbar));
}

TEST_F(ViewerGui, UndisplayedListNoLongerFollowsItsWidgets) {
  vga_viewer_undisplay(&w->root);
  EXPECT_EQ(w->root.displayed, 0);
  EXPECT_EQ(w->root.select_count, 0);
  const NB_ULONG scroll = w->root.scroll_y;
  XmScrollBarSetValues(w->vbar, 100 * h(), 10, h(), h(), True);
  send_key(XK_End);
  pump(50);
  EXPECT_EQ(w->root.scroll_y, scroll);
  EXPECT_EQ(vga_viewer_get_selected_viewer(&w->root), nullptr);
  // Displayed again, it starts from the top.
  vga_viewer_display_root(&w->root, w->draw, w->hbar, w->vbar);
  pump(50);
  EXPECT_EQ(w->root.scroll_y, 0u);
  // The same count as at the start: the expanded ports stay expanded while the list is not
  // displayed.
  const NB_ULONG lines = 1 + kPorts + (kPorts - 2) * kStations;
  EXPECT_EQ(w->root.total_height, (lines + 1) * h());
}
}  // namespace
