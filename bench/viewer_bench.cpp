// Benchmark of the outline viewer against Motif's XmList, in the same process
// on the same X server, with the same lines in the same font.
//
// The XmList is given the font the viewer's font set draws ASCII text with
// (a plain font: it draws each line with one XDrawString) and shows as many
// lines as the viewer's window (XmNvisibleItemCount).  Its lines are the
// viewer's texts with the tab stops expanded to blanks.
//
// For each N (default 1,000 and 100,000), one repetition measures:
//   append      N lines inserted one by one in key order into a displayed
//               list (viewer: vga_create_viewer below the previous line;
//               XmList: XmListAddItemUnselected at the end), per line;
//   add_all     XmList only: the N lines in one XmListAddItems call, per line;
//   redraw      one page redrawn after an expose (the window cleared with
//               exposures, the expose handled, a round trip), with the view
//               at the top, the middle and the bottom of the list;
//   page_click  one page scrolled by a click in the scroll bar's trough below
//               the slider (the bar's own Select and Release actions with
//               button events, as the pointer would send them);
//   drag_step   one step of a drag of the slider (Select on the slider,
//               one Moved of 2 pixels down; Release after the steps);
//   top_insert  one line inserted at the top of the displayed list, with the
//               view at the top: every line in view moves down one line.
// Every figure ends with a round trip to the server, so that the server's
// part is counted; figures of one kind are the median of several tries.
//
// Output: one "name value" line per figure and repetition, as
// "viewer_redraw_top_ms_100k 0.41" and "xmlist_redraw_top_ms_100k 0.19"
// (bench/run-all.sh reads them), then a table of the medians.
//
// --extra-redraws K: K more page redraws at the top, unmeasured, before the
// measured ones (bench/run-all.sh counts the X server's instructions of a
// page redraw as the difference between runs with and without them).
//
//   viewer_bench [--repeat R] [--only viewer|list] [--extra-redraws K] [N ...]
#include <Xm/Xm.h>
#include <Xm/List.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/viewer_xworld.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaview.h"

namespace {
using Clock = std::chrono::steady_clock;

// The X server's CPU clock (the process named by the display's lock file),
// or none.  Every figure is the CPU time of this process and the server
// together, which the machine's load moves far less than the wall time.
clockid_t g_server_clock;
bool g_server_clock_ok = false;

void find_server_clock() {
  const char *display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] != ':') return;
  const int number = std::atoi(display + 1);
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.X%d-lock", number);
  FILE *lock = std::fopen(path, "r");
  if (lock == nullptr) return;
  long pid = 0;
  if (std::fscanf(lock, "%ld", &pid) == 1 && pid > 0 &&
      clock_getcpuclockid(static_cast<pid_t>(pid), &g_server_clock) == 0) {
    timespec ts;
    g_server_clock_ok = clock_gettime(g_server_clock, &ts) == 0;
  }
  std::fclose(lock);
}

double clock_seconds(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Stamp {
  double cpu;   // this process and the server
  Clock::time_point wall;
};
Stamp stamp() {
  Stamp s;
  s.cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) + (g_server_clock_ok ? clock_seconds(g_server_clock) : 0);
  s.wall = Clock::now();
  return s;
}
double g_last_wall = 0;  // the wall time of the last measurement
// The CPU seconds since t0 (the wall time goes to g_last_wall).
double since(const Stamp &t0) {
  const Stamp t1 = stamp();
  g_last_wall = std::chrono::duration<double>(t1.wall - t0.wall).count();
  return t1.cpu - t0.cpu;
}

constexpr int kRedraws = 51;   // redraws per position
constexpr int kClicks = 31;    // page clicks (fewer than the pages of 1,000 lines)
constexpr int kDragSteps = 31; // drag steps
constexpr int kTopInserts = 9;

struct BenchRecord {
  VGA_VIEWER_ITEM item;
  char text[64];
};

int bench_text(void *data, char *text) {
  const BenchRecord *r = static_cast<const BenchRecord *>(data);
  const std::size_t n = std::strlen(r->text);
  std::memcpy(text, r->text, n + 1);
  return static_cast<int>(n);
}
int bench_icon(void *) { return VGA_ICON_PORTSDLC; }

void line_text(char *out, std::size_t size, long i) {
  std::snprintf(out, size, "PORT%07ld%%t16%%%s%%t28%%%s", i, i % 7 == 2 ? "Inactive" : "Active",
                i % 2 ? "SDLC" : "Ethernet");
}

ViewerXWorld g_world;
VGA_VIEWER_DESC g_table[VGA_VIEWER_NUM_TYPES];
Widget g_list_shell = nullptr;
Widget g_list = nullptr;
Widget g_list_vbar = nullptr;
Time g_time = 1;
int g_extra_redraws = 0;  // --extra-redraws

void settle() {
  XSync(g_world.dpy, False);
  while (XtAppPending(g_world.app)) XtAppProcessEvent(g_world.app, XtIMAll);
  XSync(g_world.dpy, False);
  while (XtAppPending(g_world.app)) XtAppProcessEvent(g_world.app, XtIMAll);
}

// CPU and wall times of tries of one kind.
struct Samples {
  std::vector<double> cpu, wall;
  void add(double cpu_seconds) {
    cpu.push_back(cpu_seconds);
    wall.push_back(g_last_wall);
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One page redrawn: the window is cleared with exposures, the toolkit runs
// the expose, and the server finishes drawing.
// Out of line: bench/run-all.sh counts its instructions by its name.
__attribute__((noinline)) double redraw_page(Window window) {
  settle();
  const Stamp t0 = stamp();
  XClearArea(g_world.dpy, window, 0, 0, 0, 0, True);
  settle();
  return since(t0);
}

// A button or motion event on a scroll bar, handed to the bar's action.
void bar_action(Widget bar, const char *action, int type, int x, int y) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.xbutton.display = g_world.dpy;
  e.xbutton.window = XtWindow(bar);
  e.xbutton.root = DefaultRootWindow(g_world.dpy);
  e.xbutton.time = g_time += 10;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.same_screen = True;
  if (type == MotionNotify) {
    e.xmotion.state = Button1Mask;
  } else {
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
  }
  XtCallActionProc(bar, action, &e, nullptr, 0);
}

// The slider's place in the bar's window: its top and height, in pixels.
void slider_geometry(Widget bar, int *top, int *height) {
  int value = 0, slider = 0, minimum = 0, maximum = 1;
  Dimension bar_h = 0;
  XtVaGetValues(bar, XmNvalue, &value, XmNsliderSize, &slider, XmNminimum, &minimum, XmNmaximum, &maximum,
                XmNheight, &bar_h, nullptr);
  // Arrows at both ends, about as tall as the bar is wide.
  Dimension bar_w = 0;
  XtVaGetValues(bar, XmNwidth, &bar_w, nullptr);
  const int trough = std::max(1, bar_h - 2 * bar_w);
  const double range = std::max(1, maximum - minimum);
  int h = static_cast<int>(trough * slider / range);
  h = std::max(h, 6);
  *top = bar_w + static_cast<int>((trough - h) * (value - minimum) / std::max(1.0, range - slider));
  *height = h;
}

// One click in the trough below the slider: the bar scrolls by a page.
__attribute__((noinline)) double page_click(Widget bar) {
  Dimension bar_h = 0, bar_w = 0;
  XtVaGetValues(bar, XmNheight, &bar_h, XmNwidth, &bar_w, nullptr);
  const int x = bar_w / 2;
  const int y = bar_h - bar_w - 3;  // just above the lower arrow
  settle();
  const Stamp t0 = stamp();
  bar_action(bar, "Select", ButtonPress, x, y);
  bar_action(bar, "Release", ButtonRelease, x, y);
  settle();
  return since(t0);
}

// A drag of the slider down by steps of 2 pixels: the time of each step.
Samples drag_steps(Widget bar) {
  int top = 0, height = 0;
  slider_geometry(bar, &top, &height);
  Dimension bar_w = 0;
  XtVaGetValues(bar, XmNwidth, &bar_w, nullptr);
  const int x = bar_w / 2;
  int y = top + height / 2;
  Samples times;
  bar_action(bar, "Select", ButtonPress, x, y);
  settle();
  for (int k = 0; k < kDragSteps; ++k) {
    y += 2;
    const Stamp t0 = stamp();
    bar_action(bar, "Moved", MotionNotify, x, y);
    settle();
    times.add(since(t0));
  }
  bar_action(bar, "Release", ButtonRelease, x, y);
  settle();
  return times;
}

int bar_value(Widget bar) {
  int value = 0;
  XtVaGetValues(bar, XmNvalue, &value, nullptr);
  return value;
}

struct Figures {
  std::map<std::string, double> v;  // name -> value
};

std::string size_label(long n) {
  if (n % 1000 == 0) return std::to_string(n / 1000) + "k";
  return std::to_string(n);
}

void put(Figures *f, const std::string &side, const std::string &what, long n, double value) {
  const std::string name = side + "_" + what + "_" + size_label(n);
  f->v[name] = value;
  std::printf("%s %.4f\n", name.c_str(), value);
  std::fflush(stdout);
}

// The medians of the tries, in milliseconds: CPU as side_what_ms_N, wall
// time as side_what_wall_ms_N.
void put_ms(Figures *f, const std::string &side, const std::string &what, long n, const Samples &s) {
  put(f, side, what + "_ms", n, median(s.cpu) * 1e3);
  put(f, side, what + "_wall_ms", n, median(s.wall) * 1e3);
}
void put_us_per_line(Figures *f, const std::string &side, const std::string &what, long n, double cpu, long lines) {
  put(f, side, what + "_us", n, cpu * 1e6 / static_cast<double>(lines));
  put(f, side, what + "_wall_us", n, g_last_wall * 1e6 / static_cast<double>(lines));
}

// With VIEWER_BENCH_SCREENSHOT=prefix, a picture of the window as
// prefix-<which>.png (to compare the two by eye).
void screenshot(Widget shell, const char *which) {
  const char *prefix = std::getenv("VIEWER_BENCH_SCREENSHOT");
  if (prefix == nullptr) return;
  viewer_x_pump(&g_world, 100);
  const std::string command =
      "import -window " + std::to_string(XtWindow(shell)) + " " + prefix + "-" + which + ".png";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "no screenshot: %s\n", command.c_str());
}

// ---------------------------------------------------------------- the viewer
void scroll_viewer_to(VGA_VIEWER_ROOT *root, long value) {
  const long limit = static_cast<long>(root->total_height) - root->height;
  value = std::max(0L, std::min(value, limit));
  XmScrollBarSetValues(g_world.vbar, static_cast<int>(value), root->height, gvga_viewer_item_height,
                       root->height - gvga_viewer_item_height, True);
  settle();
}

void run_viewer(long n, Figures *f) {
  std::vector<BenchRecord> records(static_cast<std::size_t>(n + kTopInserts));
  for (std::size_t i = 0; i < records.size(); ++i) {
    line_text(records[i].text, sizeof records[i].text, static_cast<long>(i));
    vga_create_viewer(nullptr, &records[i].item, VGA_VIEWER_PORT, &records[i], nullptr, nullptr);
  }
  VGA_VIEWER_ROOT root;
  if (!vga_viewer_init_root(&root)) {
    std::fprintf(stderr, "no handle for the root\n");
    std::exit(1);
  }
  vga_viewer_display_root(&root, g_world.draw, g_world.hbar, g_world.vbar);
  viewer_x_pump(&g_world, 50);

  const Stamp t0 = stamp();
  VGA_VIEWER_ITEM *after = nullptr;
  for (long i = 0; i < n; ++i) {
    vga_create_viewer(&root, &records[i].item, VGA_VIEWER_PORT, &records[i], nullptr, after);
    after = &records[i].item;
  }
  XSync(g_world.dpy, False);
  put_us_per_line(f, "viewer", "append", n, since(t0), n);
  viewer_x_pump(&g_world, 50);
  if (root.top_count != static_cast<NB_ULONG>(n) ||
      root.total_height < static_cast<NB_ULONG>(n) * static_cast<NB_ULONG>(gvga_viewer_item_height)) {
    std::fprintf(stderr, "the viewer holds %lu lines, %lu px, for %ld\n", static_cast<unsigned long>(root.top_count),
                 static_cast<unsigned long>(root.total_height), n);
    std::exit(1);
  }

  screenshot(g_world.shell, "viewer");
  for (int k = g_extra_redraws; k > 0; --k) redraw_page(XtWindow(g_world.draw));
  const long h = gvga_viewer_item_height;
  const long positions[3] = {0, (n / 2) * h, static_cast<long>(root.total_height)};
  const char *names[3] = {"redraw_top", "redraw_middle", "redraw_bottom"};
  double redraw_top = 0;
  for (int p = 0; p < 3; ++p) {
    scroll_viewer_to(&root, positions[p]);
    Samples t;
    for (int k = 0; k < kRedraws; ++k) t.add(redraw_page(XtWindow(g_world.draw)));
    put_ms(f, "viewer", names[p], n, t);
    if (p == 0) redraw_top = median(t.cpu);
  }

  scroll_viewer_to(&root, 0);
  Samples t;
  for (int k = 0; k < kClicks; ++k) t.add(page_click(g_world.vbar));
  put_ms(f, "viewer", "page_click", n, t);
  if (root.scroll_y == 0 || static_cast<long>(root.scroll_y) != bar_value(g_world.vbar)) {
    std::fprintf(stderr, "the viewer did not follow its scroll bar (%lu against %d)\n",
                 static_cast<unsigned long>(root.scroll_y), bar_value(g_world.vbar));
    std::exit(1);
  }
  scroll_viewer_to(&root, 0);
  put_ms(f, "viewer", "drag_step", n, drag_steps(g_world.vbar));
  if (root.scroll_y == 0) {
    std::fprintf(stderr, "the viewer did not follow the drag\n");
    std::exit(1);
  }

  // Lines inserted at the top of the view at the top: the lines that move
  // are the lines in view, which a page redraw draws.
  scroll_viewer_to(&root, 0);
  t = Samples();
  for (int k = 0; k < kTopInserts; ++k) {
    BenchRecord &r = records[static_cast<std::size_t>(n + k)];
    settle();
    const Stamp t1 = stamp();
    vga_create_viewer(&root, &r.item, VGA_VIEWER_PORT, &r, nullptr, nullptr);
    settle();
    t.add(since(t1));
  }
  put_ms(f, "viewer", "top_insert", n, t);
  put(f, "viewer", "top_insert_per_redraw", n, median(t.cpu) / redraw_top);

  vga_viewer_undisplay(&root);
  vga_viewer_destroy_root(&root);
  viewer_x_pump(&g_world, 20);
}

// ---------------------------------------------------------------- XmList
std::vector<XmString> list_strings(long n) {
  char text[64];
  char expanded[80];
  std::vector<XmString> items(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    line_text(text, sizeof text, i);
    vga_tab_msg(expanded, sizeof expanded, text);
    items[i] = XmStringCreateLocalized(expanded);
  }
  return items;
}

void run_list(long n, Figures *f) {
  XmListDeleteAllItems(g_list);
  viewer_x_pump(&g_world, 50);
  std::vector<XmString> items = list_strings(n);

  // One by one at the end.  A large list gets the first lines one by one,
  // the rest in one call, so that the run stays short: the per-line figure
  // is taken from the first 10,000.
  const long one_by_one = std::min(n, 10000L);
  Stamp t0 = stamp();
  for (long i = 0; i < one_by_one; ++i) XmListAddItemUnselected(g_list, items[i], 0);
  XSync(g_world.dpy, False);
  put_us_per_line(f, "xmlist", "append", n, since(t0), one_by_one);
  XmListDeleteAllItems(g_list);
  viewer_x_pump(&g_world, 20);
  t0 = stamp();
  XmListAddItems(g_list, items.data(), static_cast<int>(n), 0);
  XSync(g_world.dpy, False);
  put_us_per_line(f, "xmlist", "add_all", n, since(t0), n);
  viewer_x_pump(&g_world, 50);
  int count = 0, visible = 0;
  XtVaGetValues(g_list, XmNitemCount, &count, XmNvisibleItemCount, &visible, nullptr);
  if (count != n) {
    std::fprintf(stderr, "the list holds %d items for %ld\n", count, n);
    std::exit(1);
  }

  for (int k = g_extra_redraws; k > 0; --k) redraw_page(XtWindow(g_list));
  screenshot(g_list_shell, "list");
  const char *names[3] = {"redraw_top", "redraw_middle", "redraw_bottom"};
  for (int p = 0; p < 3; ++p) {
    if (p == 0) XmListSetPos(g_list, 1);
    if (p == 1) XmListSetPos(g_list, static_cast<int>(n / 2) + 1);
    if (p == 2) XmListSetBottomPos(g_list, 0);
    settle();
    Samples t;
    for (int k = 0; k < kRedraws; ++k) t.add(redraw_page(XtWindow(g_list)));
    put_ms(f, "xmlist", names[p], n, t);
  }

  XmListSetPos(g_list, 1);
  settle();
  Samples t;
  for (int k = 0; k < kClicks; ++k) t.add(page_click(g_list_vbar));
  put_ms(f, "xmlist", "page_click", n, t);
  int top = 0;
  XtVaGetValues(g_list, XmNtopItemPosition, &top, nullptr);
  if (top <= 1) {
    std::fprintf(stderr, "the list did not follow its scroll bar\n");
    std::exit(1);
  }
  XmListSetPos(g_list, 1);
  settle();
  put_ms(f, "xmlist", "drag_step", n, drag_steps(g_list_vbar));

  XmListSetPos(g_list, 1);
  settle();
  t = Samples();
  for (int k = 0; k < kTopInserts; ++k) {
    settle();
    const Stamp t1 = stamp();
    XmListAddItemUnselected(g_list, items[static_cast<std::size_t>(k)], 1);
    settle();
    t.add(since(t1));
  }
  put_ms(f, "xmlist", "top_insert", n, t);

  for (XmString s : items) XmStringFree(s);
  XmListDeleteAllItems(g_list);
  viewer_x_pump(&g_world, 20);
}

// The font the viewer's font set draws ASCII text with: the graphics
// context's font after an ASCII text is drawn through the set.
XFontStruct *ascii_font_of_set(XFontSet set) {
  Pixmap p = XCreatePixmap(g_world.dpy, DefaultRootWindow(g_world.dpy), 8, 8,
                           static_cast<unsigned>(DefaultDepth(g_world.dpy, DefaultScreen(g_world.dpy))));
  GC gc = XCreateGC(g_world.dpy, p, 0, nullptr);
  XmbDrawString(g_world.dpy, p, set, gc, 0, 6, "Aa", 2);
  XGCValues values;
  XGetGCValues(g_world.dpy, gc, GCFont, &values);
  XFreeGC(g_world.dpy, gc);
  XFreePixmap(g_world.dpy, p);
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  const int count = XFontsOfFontSet(set, &fonts, &names);
  for (int i = 0; i < count; ++i) {
    if (fonts[i]->fid == values.font) return fonts[i];
  }
  return nullptr;
}
const char *font_name(XFontSet set, XFontStruct *font) {
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  const int count = XFontsOfFontSet(set, &fonts, &names);
  for (int i = 0; i < count; ++i) {
    if (fonts[i] == font) return names[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  int repeat = 1;
  std::string only;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--extra-redraws") == 0 && i + 1 < argc) {
      g_extra_redraws = std::max(0, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      const long n = std::atol(argv[i]);
      if (n <= 0) {
        std::fprintf(stderr, "usage: %s [--repeat R] [--only viewer|list] [--extra-redraws K] [N ...]\n", argv[0]);
        return 2;
      }
      sizes.push_back(n);
    }
  }
  if (sizes.empty()) sizes = {1000, 100000};

  nba_hm_initialise();
  find_server_clock();
  if (!viewer_x_open(&g_world, "XOmbrelayBench", 560, 400)) return 1;
  for (int i = 0; i < VGA_VIEWER_NUM_TYPES; ++i) g_table[i] = gvga_viewer_desc[i];
  g_table[VGA_VIEWER_PORT].create_text = bench_text;
  g_table[VGA_VIEWER_PORT].choose_icon = bench_icon;
  gvga_viewer_types = g_table;

  XFontStruct *font = ascii_font_of_set(g_world.fontset);
  const char *name = font ? font_name(g_world.fontset, font) : nullptr;
  if (name == nullptr) {
    std::fprintf(stderr, "the font set's ASCII font is not known\n");
    return 1;
  }
  // The viewer's window first: the list shows as many lines as it does.
  XtRealizeWidget(g_world.shell);
  viewer_x_pump(&g_world, 200);
  Dimension draw_h = 0;
  XtVaGetValues(g_world.draw, XmNheight, &draw_h, nullptr);
  const int viewer_lines = (draw_h + gvga_viewer_item_height - 1) / gvga_viewer_item_height;

  g_list_shell = XtVaAppCreateShell("listBench", "XOmbrelayBench", applicationShellWidgetClass, g_world.dpy,
                                    XmNwidth, 560, XmNx, 600, XmNy, 0, nullptr);
  XmFontListEntry entry = XmFontListEntryLoad(g_world.dpy, const_cast<char *>(name), XmFONT_IS_FONT,
                                              const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
  XmFontList font_list = XmFontListAppendEntry(nullptr, entry);
  XmFontListEntryFree(&entry);
  Arg args[6];
  int n = 0;
  XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT), ++n;
  XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), ++n;
  XtSetArg(args[n], XmNselectionPolicy, XmEXTENDED_SELECT), ++n;
  XtSetArg(args[n], XmNfontList, font_list), ++n;
  XtSetArg(args[n], XmNvisibleItemCount, viewer_lines), ++n;
  g_list = XmCreateScrolledList(g_list_shell, const_cast<char *>("list"), args, n);
  XtManageChild(g_list);
  XtVaGetValues(XtParent(g_list), XmNverticalScrollBar, &g_list_vbar, nullptr);
  XtRealizeWidget(g_list_shell);
  viewer_x_pump(&g_world, 300);
  int visible = 0, spacing = 0;
  XtVaGetValues(g_list, XmNvisibleItemCount, &visible, XmNlistSpacing, &spacing, nullptr);
  std::printf("# font %s; viewer %d lines a page (%d px each), XmList %d (spacing %d)\n", name, viewer_lines,
              gvga_viewer_item_height, visible, spacing);
  std::printf("# times: CPU of this process%s; _wall_: wall time\n",
              g_server_clock_ok ? " and the X server" : " alone (the X server's clock could not be read)");

  std::vector<Figures> reps;
  for (int r = 0; r < repeat; ++r) {
    Figures f;
    std::printf("# repetition %d\n", r + 1);
    for (long size : sizes) {
      // The two sides alternate which goes first.
      if ((r % 2 == 0) && only != "list") run_viewer(size, &f);
      if (only != "viewer") run_list(size, &f);
      if ((r % 2 == 1) && only != "list") run_viewer(size, &f);
    }
    reps.push_back(f);
  }

  if (only.empty()) {
    std::printf("# medians of %d repetitions: viewer, XmList, ratio\n", repeat);
    const char *whats[] = {"append_us",       "redraw_top_ms",      "redraw_middle_ms", "redraw_bottom_ms",
                           "page_click_ms",   "drag_step_ms",       "top_insert_ms",    "append_wall_us",
                           "redraw_top_wall_ms", "redraw_middle_wall_ms", "redraw_bottom_wall_ms",
                           "page_click_wall_ms", "drag_step_wall_ms", "top_insert_wall_ms"};
    for (long size : sizes) {
      for (const char *what : whats) {
        std::vector<double> a, b, ratio;
        for (const Figures &f : reps) {
          const std::string key = std::string(what) + "_" + size_label(size);
          const double va = f.v.at("viewer_" + key);
          const double vb = f.v.at("xmlist_" + key);
          a.push_back(va);
          b.push_back(vb);
          ratio.push_back(va / vb);
        }
        std::printf("# %-7s %-18s %10.4f %10.4f %6.2f\n", size_label(size).c_str(), what, median(a), median(b),
                    median(ratio));
      }
      std::vector<double> ratio;
      for (const Figures &f : reps) ratio.push_back(f.v.at("viewer_top_insert_per_redraw_" + size_label(size)));
      std::printf("# %-7s %-18s %10.2f (one top insert / one page redraw at the top)\n", size_label(size).c_str(),
                  "top_insert/redraw", median(ratio));
    }
  }

  gvga_viewer_types = gvga_viewer_desc;
  XtDestroyWidget(g_list_shell);
  XmFontListFree(font_list);
  viewer_x_close(&g_world);
  return 0;
}
