// Running the program in the test's own process under the test's X server
// (tests/harness/with-xvfb.sh): start it, drive its event loop, find widgets
// by name, press, type, read back and take screenshots.
#ifndef APPTEST_H
#define APPTEST_H

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

// Starts the program with these arguments after the program name.  The
// domain is a fresh copy of the sample (or of `domain`), the catalog and
// the layout files those of the build tree.  Returns the result of the
// program's start-up (1 when its main loop may run).
int app_start(const std::vector<std::string> &args = {}, const std::string &domain = "");
// Runs the main loop until cond() holds or max_ms pass; returns cond().
bool app_run_until(const std::function<bool()> &cond, int max_ms = 10000);
// Runs the main loop for ms milliseconds.
void app_run(int ms);
// Ends the program as its main would: returns the exit status.
int app_finish();

// A widget by name ("*syswMessageBar") in any of the program's shells, or null.
Widget app_find(const char *name);
// Presses a push button (arm and activate, with a real button event).
void app_press(Widget w);
// Types text into a text field at its end, as the keyboard would (the
// field's filters see it).
void app_type(Widget w, const char *text);
std::string app_text(Widget w);
std::string app_label(Widget w);
std::string app_title(Widget shell);
// The shell that holds a widget.
Widget app_shell_of(Widget w);
// Saves a PNG of the whole screen in the build tree's screenshots folder;
// returns its path ("" when it failed).
std::string app_screenshot(const std::string &name);

#endif
