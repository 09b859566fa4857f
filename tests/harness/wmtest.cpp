/*
 * Runs an mwm process for GUI tests and measures windows in root coordinates. wm_start launches
 * mwm only if wm_pid is 0 and wm_running sees no manager, then polls until one appears; wm_stop
 * ends just the process held in wm_pid. The rectangle functions ask the display at each call, and
 * frame_rect climbs to the outermost ancestor before measuring it with window_rect.
 */
#include "tests/harness/wmtest.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char **environ;

namespace {
// Stays 0 when the manager was already running, so wm_stop leaves that one alone.
pid_t wm_pid = 0;

void pause_ms(int ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// Xlib's default handler exits the process; with this one a request on a vanished window just
// reports failure.
int ignore_errors(Display *, XErrorEvent *) { return 0; }
}  // namespace

bool wm_running(Display *display) {
  // mwm announces itself on the root window with _MOTIF_WM_INFO.
  Atom info = XInternAtom(display, "_MOTIF_WM_INFO", True);
  if (info == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), info, 0, 2, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  if (data) XFree(data);
  // A missing property also returns Success, but with type None.
  return status == Success && type != None && count > 0;
}

bool wm_start() {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  if (wm_pid == 0 && !wm_running(display)) {
    char arg0[] = "mwm";
    char *argv[] = {arg0, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mwm", nullptr, nullptr, argv, environ) == 0) wm_pid = pid;
  }
  bool running = false;
  // Waits up to 200 x 25 ms, about five seconds, even when the spawn failed.
  for (int i = 0; i < 200 && !(running = wm_running(display)); ++i) pause_ms(25);
  XCloseDisplay(display);
  return running;
}

void wm_stop() {
  if (wm_pid == 0) return;
  // mwm ignores SIGTERM while it holds the screen.
  kill(wm_pid, SIGKILL);
  int status = 0;
  waitpid(wm_pid, &status, 0);
  wm_pid = 0;
}

ScreenRect window_rect(Display *display, Window window) {
  ScreenRect r;
  XErrorHandler old = XSetErrorHandler(ignore_errors);
  XWindowAttributes a;
  // If the window is gone, the rectangle stays all zero.
  if (XGetWindowAttributes(display, window, &a)) {
    Window child = 0;
    XTranslateCoordinates(display, window, a.root, 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
  }
  XSetErrorHandler(old);
  return r;
}

ScreenRect frame_rect(Display *display, Window window) {
  Window top = window;
  XErrorHandler old = XSetErrorHandler(ignore_errors);
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // parent is 0 when top is the root itself.
    if (parent == 0 || parent == root) break;
    top = parent;
  }
  XSetErrorHandler(old);
  ScreenRect r = window_rect(display, top);
  // The border of the outermost window belongs to the frame too.
  XWindowAttributes a;
  // A 100x50 window at 10,20 with border 2 becomes 104x54 at 8,18.
  if (XGetWindowAttributes(display, top, &a) && a.border_width > 0) {
    r.x -= a.border_width;
    r.y -= a.border_width;
    r.width += 2 * a.border_width;
    r.height += 2 * a.border_width;
  }
  return r;
}

ScreenRect screen_rect(Display *display) {
  ScreenRect r;
  r.width = DisplayWidth(display, DefaultScreen(display));
  r.height = DisplayHeight(display, DefaultScreen(display));
  return r;
}

std::string rect_text(const ScreenRect &r) {
  char text[80];
  std::snprintf(text, sizeof text, "%d,%d %dx%d", r.x, r.y, r.width, r.height);
  return text;
}

// Touching edges count as inside, since right() and bottom() lie one past the last pixel.
bool rect_inside(const ScreenRect &inner, const ScreenRect &outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}
