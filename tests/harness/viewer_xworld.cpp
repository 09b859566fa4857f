// The viewer's small Motif world (see viewer_xworld.h).
#include "tests/harness/viewer_xworld.h"

#include <Xm/Xm.h>
#include <Xm/DrawnB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "vga/frame/vgafrmx.h"

namespace {
constexpr int kIconSize = 16;
// An odd size gives the boxes a true middle pixel: 9 / 2 is 4, with four pixels on either side.
constexpr int kExpandSize = 9;

Pixel named_colour(Display *dpy, const char *name) {
  XColor exact, screen;
  if (!XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), name, &screen, &exact)) {
    return BlackPixel(dpy, DefaultScreen(dpy));
  }
  return screen.pixel;
}

// A coloured tile with a border for each icon and its reversed form; plus
// and minus boxes for the expand icons; the blank icon is empty.
void make_icons(Display *dpy) {
  const char *colours[] = {"steel blue", "dark orange", "sea green", "firebrick", "goldenrod", "medium purple"};
  Pixel palette[6];
  for (int i = 0; i < 6; ++i) palette[i] = named_colour(dpy, colours[i]);
  const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
  const Window root = DefaultRootWindow(dpy);
  GC gc = XCreateGC(dpy, root, 0, nullptr);
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    for (int inverted = 0; inverted < 2; ++inverted) {
      const bool expand = i == VGA_ICON_PLUS || i == VGA_ICON_MINUS;
      const int size = expand ? kExpandSize : kIconSize;
      Pixmap p = XCreatePixmap(dpy, root, size, size, static_cast<unsigned>(depth));
      const Pixel back = inverted ? gvga_foreground : gvga_background;
      const Pixel fore = inverted ? gvga_background : gvga_foreground;
      // A new pixmap's contents are undefined, so it is filled before anything is drawn on it.
      XSetForeground(dpy, gc, back);
      XFillRectangle(dpy, p, gc, 0, 0, size, size);
      XSetForeground(dpy, gc, fore);
      if (i == VGA_ICON_BLANK) {
        // the background only
      } else if (expand) {
        // XDrawRectangle reaches one pixel beyond the size given, so size - 1 puts the right and
        // bottom edges on pixel 8 of 9.
        XDrawRectangle(dpy, p, gc, 0, 0, size - 1, size - 1);
        XDrawLine(dpy, p, gc, 2, size / 2, size - 3, size / 2);
        if (i == VGA_ICON_PLUS) XDrawLine(dpy, p, gc, size / 2, 2, size / 2, size - 3);
      } else {
        XSetForeground(dpy, gc, palette[i % 6]);
        XFillRectangle(dpy, p, gc, 2, 2, size - 4, size - 4);
        XSetForeground(dpy, gc, fore);
        XDrawRectangle(dpy, p, gc, 1, 1, size - 3, size - 3);
        XDrawLine(dpy, p, gc, 4, size - 5, size - 5, 4);
      }
      (inverted ? gvga_inverted_pixmaps : gvga_pixmaps)[i] = p;
    }
  }
  XFreeGC(dpy, gc);
}

// Needs w->draw, whose colours it copies into the globals before the GCs and icons are made from
// them. Without a font set it returns false before the icons and metrics; the GCs already made
// stay in their globals, where viewer_x_close frees them.
bool make_graphics(ViewerXWorld *w) {
  Display *dpy = w->dpy;
  XtVaGetValues(w->draw, XmNbackground, &gvga_background, XmNforeground, &gvga_foreground, nullptr);
  const Window root = DefaultRootWindow(dpy);
  XGCValues v;
  v.foreground = gvga_foreground;
  v.background = gvga_background;
  gvga_normal_gc = XCreateGC(dpy, root, GCForeground | GCBackground, &v);
  v.foreground = gvga_background;
  v.background = gvga_foreground;
  gvga_inverted_gc = XCreateGC(dpy, root, GCForeground | GCBackground, &v);
  v.function = GXxor;
  // XOR with this value turns background into foreground and back, so drawing the same outline
  // twice restores the picture. With background 5 and foreground 3 it is 6: 5 ^ 6 is 3, and 3 ^ 6
  // is 5.
  v.foreground = gvga_background ^ gvga_foreground;
  v.background = gvga_background;
  v.line_style = LineOnOffDash;
  v.dashes = 1;
  gvga_outline_gc = XCreateGC(dpy, root, GCFunction | GCForeground | GCBackground | GCLineStyle | GCDashList, &v);

  char **missing = nullptr;
  int missing_count = 0;
  char *def = nullptr;
  w->fontset = XCreateFontSet(dpy, "-misc-fixed-medium-r-normal--13-*,*", &missing, &missing_count, &def);
  // Charsets without a font are tolerated; a null font set is the failure. The list must be freed
  // here, but def belongs to Xlib.
  if (missing) XFreeStringList(missing);
  if (w->fontset == nullptr) {
    std::fprintf(stderr, "viewer_x_open: no font set could be made\n");
    return false;
  }
  gvga_viewer_fontset = w->fontset;

  make_icons(dpy);
  gvga_viewer_icon_width = gvga_viewer_icon_height = kIconSize;
  gvga_viewer_expand_icon_width = gvga_viewer_expand_icon_height = kExpandSize;
  gvga_viewer_char_width = XmbTextEscapement(w->fontset, "W", 1);
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  const int n = XFontsOfFontSet(w->fontset, &fonts, &names);
  // A set may hold several fonts, so the line must fit the tallest ascent and the deepest descent
  // among them.
  gvga_viewer_char_ascent = gvga_viewer_char_descent = 0;
  for (int i = 0; i < n; ++i) {
    gvga_viewer_char_ascent = std::max(gvga_viewer_char_ascent, static_cast<int>(fonts[i]->ascent));
    gvga_viewer_char_descent = std::max(gvga_viewer_char_descent, static_cast<int>(fonts[i]->descent));
  }
  gvga_viewer_indent_width = 8 * gvga_viewer_char_width;
  // The tallest part sets the line height and the others are centred in it. With ascent 11 and
  // descent 2 the height is max(13, 16, 9) = 16, the icon starts at 0, the expand icon at 3, and
  // the text baseline is (16 + 11 - 2) / 2 = 12.
  gvga_viewer_item_height = std::max({gvga_viewer_char_ascent + gvga_viewer_char_descent, gvga_viewer_icon_height,
                                      gvga_viewer_expand_icon_height});
  gvga_viewer_icon_y = (gvga_viewer_item_height - gvga_viewer_icon_height) / 2;
  gvga_viewer_expand_icon_y = (gvga_viewer_item_height - gvga_viewer_expand_icon_height) / 2;
  gvga_viewer_text_y = (gvga_viewer_item_height + gvga_viewer_char_ascent - gvga_viewer_char_descent) / 2;
  return true;
}
}  // namespace

bool viewer_x_open(ViewerXWorld *w, const char *app_class, int width, int height) {
  static char arg0[] = "viewer";
  static char *argv[] = {arg0, nullptr};
  int argc = 1;
  // Xt keeps this array without copying it, so it must outlive the call.
  static String fallbacks[] = {const_cast<char *>("*fontList: fixed"), nullptr};
  // Installs Xt's default language procedure, which sets the locale when the display is opened;
  // the font set made later depends on that locale.
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtToolkitInitialize();
  w->app = XtCreateApplicationContext();
  XtAppSetFallbackResources(w->app, fallbacks);
  w->dpy = XtOpenDisplay(w->app, nullptr, nullptr, app_class, nullptr, 0, &argc, argv);
  if (w->dpy == nullptr) {
    std::fprintf(stderr, "viewer_x_open: cannot open the display\n");
    // With app and dpy both null, a later viewer_x_close returns at once.
    XtDestroyApplicationContext(w->app);
    w->app = nullptr;
    return false;
  }
  w->shell = XtVaAppCreateShell(nullptr, app_class, applicationShellWidgetClass, w->dpy, XmNwidth, width,
                                XmNheight, height, XmNx, 0, XmNy, 0, nullptr);
  gvga_app_context = w->app;
  gvga_display = w->dpy;
  gvga_top_level = w->shell;
  gvga_screen = DefaultScreen(w->dpy);
  gvga_root_window = DefaultRootWindow(w->dpy);

  w->scrolled = XtVaCreateManagedWidget("viewerScroll", xmScrolledWindowWidgetClass, w->shell, XmNscrollingPolicy,
                                        XmAPPLICATION_DEFINED, XmNvisualPolicy, XmVARIABLE,
                                        XmNscrollBarDisplayPolicy, XmSTATIC, nullptr);
  // Both bars are created unmanaged, so they stay hidden until they are managed.
  w->hbar = XtVaCreateWidget("hbar", xmScrollBarWidgetClass, w->scrolled, XmNorientation, XmHORIZONTAL,
                             XmNtraversalOn, False, nullptr);
  w->vbar = XtVaCreateWidget("vbar", xmScrollBarWidgetClass, w->scrolled, XmNorientation, XmVERTICAL,
                             XmNtraversalOn, False, nullptr);
  // Without shadow, highlight and margins the whole window is drawing area, starting at its
  // corner. XmMULTICLICK_KEEP reports repeated clicks with their count instead of dropping them.
  w->draw = XtVaCreateManagedWidget(
      "viewerList", xmDrawnButtonWidgetClass, w->scrolled, XmNbackground, WhitePixelOfScreen(XtScreen(w->shell)),
      XmNforeground, BlackPixelOfScreen(XtScreen(w->shell)), XmNshadowThickness, 0, XmNhighlightThickness, 0,
      XmNmarginWidth, 0, XmNmarginHeight, 0, XmNpushButtonEnabled, False, XmNmultiClick, XmMULTICLICK_KEEP,
      XmNrecomputeSize, False, XmNtraversalOn, True, nullptr);
  XmString empty = XmStringCreateLocalized(const_cast<char *>(""));
  XtVaSetValues(w->draw, XmNlabelString, empty, nullptr);
  XmStringFree(empty);
  return make_graphics(w);
}

// Drains everything pending, then sleeps until the deadline in slices. The deadline is checked
// only between drains, so even ms = 0 handles what is already queued.
void viewer_x_pump(ViewerXWorld *w, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  XSync(w->dpy, False);
  for (;;) {
    while (XtAppPending(w->app)) XtAppProcessEvent(w->app, XtIMAll);
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    const long left = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(end - now).count());
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(w->dpy), &fds);
    // select watches the X connection but not Xt's timers, so a wait lasts at most 5 ms before
    // timers are looked at again. An idle 12 ms pump sleeps about 5, 5 and 2 ms.
    timeval tv{0, std::min(left, 5000L)};
    select(ConnectionNumber(w->dpy) + 1, &fds, nullptr, nullptr, &tv);
  }
  // Collects what the server sent in answer to the last requests.
  XSync(w->dpy, False);
  while (XtAppPending(w->app)) XtAppProcessEvent(w->app, XtIMAll);
}

void viewer_x_close(ViewerXWorld *w) {
  if (w->dpy == nullptr) return;
  if (w->shell) XtDestroyWidget(w->shell);
  // Events and timers still queued run here, while the pixmaps, GCs and font set they may use
  // still exist.
  viewer_x_pump(w, 20);
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    if (gvga_pixmaps[i]) XFreePixmap(w->dpy, gvga_pixmaps[i]);
    if (gvga_inverted_pixmaps[i]) XFreePixmap(w->dpy, gvga_inverted_pixmaps[i]);
    gvga_pixmaps[i] = gvga_inverted_pixmaps[i] = 0;
  }
  for (GC *gc : {&gvga_normal_gc, &gvga_inverted_gc, &gvga_outline_gc}) {
    if (*gc) XFreeGC(w->dpy, *gc);
    *gc = nullptr;
  }
  if (w->fontset) XFreeFontSet(w->dpy, w->fontset);
  gvga_viewer_fontset = nullptr;
  XtCloseDisplay(w->dpy);
  XtDestroyApplicationContext(w->app);
  gvga_app_context = nullptr;
  gvga_display = nullptr;
  gvga_top_level = nullptr;
  *w = ViewerXWorld();
}
