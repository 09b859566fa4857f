// A window manager for GUI tests (mwm on the test's own X server), and where
// a window really is on the screen once the window manager has framed it.
#ifndef WMTEST_H
#define WMTEST_H

#include <X11/Xlib.h>

#include <string>

// Starts mwm on the display named by DISPLAY and waits until it manages the
// screen.  True when it runs (at once when this process started it already).
bool wm_start();
// Ends the mwm this process started (by its process id), if any.
void wm_stop();
// True while a window manager manages the screen of the display.
bool wm_running(Display *display);

// A rectangle in root-window coordinates.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};
// The window's own rectangle, and that of its outermost ancestor below the
// root (the window manager's frame; the window itself without one).
ScreenRect window_rect(Display *display, Window window);
ScreenRect frame_rect(Display *display, Window window);
// The screen's rectangle.
ScreenRect screen_rect(Display *display);
// "x,y widthxheight" for messages.
std::string rect_text(const ScreenRect &r);
// True when inner lies wholly inside outer.
bool rect_inside(const ScreenRect &inner, const ScreenRect &outer);

#endif
