// A small Motif world for the outline viewer outside the program: an
// application shell holding a scrolled window with two scroll bars and a
// drawn button, the three graphics contexts, a font set, simple icons and
// the viewer metrics computed from them, all set into the globals the
// viewer reads.  Used by the GUI tests and the benchmarks (no GoogleTest).
#ifndef VIEWER_XWORLD_H
#define VIEWER_XWORLD_H

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

struct ViewerXWorld {
  XtAppContext app = nullptr;
  Display *dpy = nullptr;
  Widget shell = nullptr;
  Widget scrolled = nullptr;
  Widget hbar = nullptr;
  Widget vbar = nullptr;
  Widget draw = nullptr;
  XFontSet fontset = nullptr;
};

// Opens the display (DISPLAY), makes the widgets (shell of the given size
// at 0,0), the graphics and the metrics.  false with a message on stderr
// when something is missing.
bool viewer_x_open(ViewerXWorld *world, const char *app_class, int width, int height);
// Runs the toolkit's events and timers for about ms milliseconds, syncing
// with the server before and after.
void viewer_x_pump(ViewerXWorld *world, int ms);
// Frees what viewer_x_open made and closes the display.
void viewer_x_close(ViewerXWorld *world);

#endif
