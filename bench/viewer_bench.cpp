// Benchmark of the outline viewer against Motif's XmList, in the same run on
// the same X server.
//
// For each N (default 1,000 and 100,000):
//   viewer: N lines inserted one by one in key order into a displayed list
//           (each below the previous one, as the data store's build does),
//           then one page redrawn after an expose;
//   XmList: the same N lines (tab stops expanded) as compound strings, added
//           in one XmListAddItems call, then one page redrawn after an expose.
// Every phase ends with a round trip to the server, so that the server's
// part of the work is counted.  Each measurement is repeated and the best
// run is kept.
//
//   viewer_bench [--repeat R] [--only viewer|list] [N ...]
#include <Xm/Xm.h>
#include <Xm/List.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/viewer_xworld.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaview.h"

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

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

// One page redrawn: the window is cleared with exposures, the toolkit runs
// the expose, and the server finishes drawing.
double redraw_page(Window window) {
  const auto t0 = Clock::now();
  XClearArea(g_world.dpy, window, 0, 0, 0, 0, True);
  XSync(g_world.dpy, False);
  while (XtAppPending(g_world.app)) XtAppProcessEvent(g_world.app, XtIMAll);
  XSync(g_world.dpy, False);
  return since(t0);
}

struct Timing {
  double insert = 1e30;
  double redraw = 1e30;
  double strings = 1e30;  // XmList only: making the compound strings
};

Timing run_viewer(long n, int repeat) {
  Timing best;
  for (int r = 0; r < repeat; ++r) {
    std::vector<BenchRecord> records(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      line_text(records[i].text, sizeof records[i].text, i);
      vga_create_viewer(nullptr, &records[i].item, VGA_VIEWER_PORT, &records[i], nullptr, nullptr);
    }
    VGA_VIEWER_ROOT root;
    if (!vga_viewer_init_root(&root)) {
      std::fprintf(stderr, "no handle for the root\n");
      std::exit(1);
    }
    vga_viewer_display_root(&root, g_world.draw, g_world.hbar, g_world.vbar);
    viewer_x_pump(&g_world, 50);

    const auto t0 = Clock::now();
    VGA_VIEWER_ITEM *after = nullptr;
    for (long i = 0; i < n; ++i) {
      vga_create_viewer(&root, &records[i].item, VGA_VIEWER_PORT, &records[i], nullptr, after);
      after = &records[i].item;
    }
    XSync(g_world.dpy, False);
    best.insert = std::min(best.insert, since(t0));
    viewer_x_pump(&g_world, 50);
    if (root.top_count != static_cast<NB_ULONG>(n) ||
        root.total_height < static_cast<NB_ULONG>(n) * static_cast<NB_ULONG>(gvga_viewer_item_height)) {
      std::fprintf(stderr, "the viewer holds %lu lines, %lu px, for %ld\n", static_cast<unsigned long>(root.top_count),
                   static_cast<unsigned long>(root.total_height), n);
      std::exit(1);
    }
    for (int k = 0; k < 5; ++k) best.redraw = std::min(best.redraw, redraw_page(XtWindow(g_world.draw)));
    vga_viewer_undisplay(&root);
    vga_viewer_destroy_root(&root);
    viewer_x_pump(&g_world, 20);
  }
  return best;
}

Timing run_list(long n, int repeat) {
  Timing best;
  char text[64];
  char expanded[80];
  for (int r = 0; r < repeat; ++r) {
    XmListDeleteAllItems(g_list);
    viewer_x_pump(&g_world, 50);
    std::vector<std::string> lines(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      line_text(text, sizeof text, i);
      vga_tab_msg(expanded, sizeof expanded, text);
      lines[i] = expanded;
    }
    std::vector<XmString> items(static_cast<std::size_t>(n));
    const auto t0 = Clock::now();
    for (long i = 0; i < n; ++i) items[i] = XmStringCreateLocalized(const_cast<char *>(lines[i].c_str()));
    best.strings = std::min(best.strings, since(t0));
    const auto t1 = Clock::now();
    XmListAddItems(g_list, items.data(), static_cast<int>(n), 0);
    XSync(g_world.dpy, False);
    best.insert = std::min(best.insert, since(t1));
    for (XmString s : items) XmStringFree(s);
    viewer_x_pump(&g_world, 50);
    int count = 0;
    XtVaGetValues(g_list, XmNitemCount, &count, nullptr);
    if (count != n) {
      std::fprintf(stderr, "the list holds %d items for %ld\n", count, n);
      std::exit(1);
    }
    for (int k = 0; k < 5; ++k) best.redraw = std::min(best.redraw, redraw_page(XtWindow(g_list)));
  }
  XmListDeleteAllItems(g_list);
  viewer_x_pump(&g_world, 20);
  return best;
}

double us_per(double seconds, long n) { return seconds * 1e6 / static_cast<double>(n); }
}  // namespace

int main(int argc, char **argv) {
  int repeat = 5;
  std::string only;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      const long n = std::atol(argv[i]);
      if (n <= 0) {
        std::fprintf(stderr, "usage: %s [--repeat R] [--only viewer|list] [N ...]\n", argv[0]);
        return 2;
      }
      sizes.push_back(n);
    }
  }
  if (sizes.empty()) sizes = {1000, 100000};

  nba_hm_initialise();
  if (!viewer_x_open(&g_world, "XOmbrelayBench", 560, 400)) return 1;
  for (int i = 0; i < VGA_VIEWER_NUM_TYPES; ++i) g_table[i] = gvga_viewer_desc[i];
  g_table[VGA_VIEWER_PORT].create_text = bench_text;
  g_table[VGA_VIEWER_PORT].choose_icon = bench_icon;
  gvga_viewer_types = g_table;

  g_list_shell = XtVaAppCreateShell("listBench", "XOmbrelayBench", applicationShellWidgetClass, g_world.dpy,
                                    XmNwidth, 560, XmNheight, 400, XmNx, 600, XmNy, 0, nullptr);
  Arg args[4];
  int n = 0;
  XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT), ++n;
  XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), ++n;
  XtSetArg(args[n], XmNselectionPolicy, XmEXTENDED_SELECT), ++n;
  g_list = XmCreateScrolledList(g_list_shell, const_cast<char *>("list"), args, n);
  XtManageChild(g_list);
  XtRealizeWidget(g_world.shell);
  XtRealizeWidget(g_list_shell);
  viewer_x_pump(&g_world, 300);

  std::printf("Outline viewer against XmList, best of %d runs (microseconds per line; page redraw in ms)\n", repeat);
  std::printf("%9s | %14s %12s | %14s %14s %14s %12s\n", "N", "viewer insert", "viewer page", "XmList add",
              "XmList strings", "XmList total", "XmList page");
  struct Row {
    long n;
    Timing viewer, list;
  };
  std::vector<Row> rows;
  for (long size : sizes) {
    Row row{size, only == "list" ? Timing() : run_viewer(size, repeat),
            only == "viewer" ? Timing() : run_list(size, repeat)};
    rows.push_back(row);
    auto cell = [](char *out, double value, bool ran) {
      if (ran) {
        std::snprintf(out, 24, "%.3f", value);
      } else {
        std::snprintf(out, 24, "-");
      }
    };
    const bool viewer_ran = only != "list";
    const bool list_ran = only != "viewer";
    char c[7][24];
    cell(c[0], us_per(row.viewer.insert, size), viewer_ran);
    cell(c[1], row.viewer.redraw * 1e3, viewer_ran);
    cell(c[2], us_per(row.list.insert, size), list_ran);
    cell(c[3], us_per(row.list.strings, size), list_ran);
    cell(c[4], us_per(row.list.insert + row.list.strings, size), list_ran);
    cell(c[5], row.list.redraw * 1e3, list_ran);
    std::printf("%9ld | %14s %12s | %14s %14s %14s %12s\n", size, c[0], c[1], c[2], c[3], c[4], c[5]);
    std::fflush(stdout);
  }

  int failed = 0;
  if (!only.empty()) {
    gvga_viewer_types = gvga_viewer_desc;
    XtDestroyWidget(g_list_shell);
    viewer_x_close(&g_world);
    return 0;
  }
  if (rows.size() >= 2) {
    const Row &small = rows.front();
    const Row &large = rows.back();
    const double growth = us_per(large.viewer.insert, large.n) / us_per(small.viewer.insert, small.n);
    std::printf("viewer per-line insert at %ld / at %ld: %.2f (goal: at most 2)%s\n", large.n, small.n, growth,
                growth <= 2.0 ? "" : "  NOT MET");
    failed += growth > 2.0;
  }
  const Row &large = rows.back();
  const double against_add = large.viewer.insert / large.list.insert;
  const double against_total = large.viewer.insert / (large.list.insert + large.list.strings);
  std::printf("viewer insert / XmListAddItems at %ld: %.2f (goal: at most 1)%s\n", large.n, against_add,
              against_add <= 1.0 ? "" : "  NOT MET");
  std::printf("viewer insert / (XmString creation + XmListAddItems) at %ld: %.2f\n", large.n, against_total);
  std::printf("viewer page redraw / XmList page redraw at %ld: %.2f\n", large.n, large.viewer.redraw / large.list.redraw);
  failed += against_add > 1.0;

  gvga_viewer_types = gvga_viewer_desc;
  XtDestroyWidget(g_list_shell);
  viewer_x_close(&g_world);
  return failed ? 1 : 0;
}
