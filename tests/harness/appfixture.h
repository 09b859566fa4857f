// Fixtures of the tests that drive the running program (tests/harness/apptest.h):
// waiting until the program is idle, the boxes its dialogs show (read
// through the dialog manager), the start-up over a built domain, nodes and
// their windows, and the lines of the panes.
//
// Helpers that can fail report why with ADD_FAILURE and return null or
// false: the caller stops with ASSERT_NE(..., nullptr) or ASSERT_TRUE(...).
//
// A test of a dialog, in short:
//
//   class LuDialog : public RunningProgram {
//    protected:
//     static void SetUpTestSuite() { start(); }  // or start({}, domain_dir)
//   };
//   TEST_F(LuDialog, ...) {
//     VGA_NODEW_DESC *w = open_node_window("central");
//     ASSERT_NE(w, nullptr);
//     press_line(&node_named("central")->lu_viewer_root, line);  // select
//     app_press(w->button_add_icon);                              // a gesture
//     app_settle();                                 // never a fixed pause
//     const Box b = box_of(&w->common);             // what the box says
//     EXPECT_EQ(b.text, box_text(1453, ""));
//     ASSERT_TRUE(answer_box(&w->common, VGA_ANSWER_OK));
//   }
//
// The suite fails on any problem-log record a test leaves (take_records()
// first what the test provokes on purpose).  Widgets are found by name with
// app_find("*uidName...") and driven with app_press and app_type.
#ifndef APPFIXTURE_H
#define APPFIXTURE_H

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"

struct VGA_NODE;
struct VGA_NODEW_DESC;
struct VGA_VIEWER_ITEM;
struct VGA_VIEWER_ROOT;

// ---------------------------------------------------------------- waiting
// Nothing left to do: no verb queued or waiting for its answer, no answer
// undelivered by the simulated node software, no X event, due timer or
// ready input.
bool app_idle();
// Runs the main loop until the program is idle (at most max_ms); returns
// whether it became idle.  Use it after a gesture instead of a fixed pause.
bool app_settle(int max_ms = 10000);

// ---------------------------------------------------------------- problem log
// Fails the running test for every problem-log record and assertion taken
// since the last take (the records a test expects it takes itself first).
void expect_no_records();

// ---------------------------------------------------------------- boxes
// A message box as the dialog manager shows it (or will show it).
struct Box {
  bool open = false;        // a box is shown (or waits, for boxes_waiting)
  NB_ULONG type = 0;        // VGA_BOX_ERROR, VGA_BOX_INFO, VGA_BOX_QUESTION
  std::string help;         // its help key, "" when none
  NB_ULONG value = 0;       // the value handed to its procedure
  bool ok_to_all = false;   // a question offers OK to all
  bool no = false;          // a question offers No
  std::string text;         // as shown: a line feed where a line breaks
  // The text on one line (line breaks as blanks), for finding words in it.
  std::string flat() const;
};
std::ostream &operator<<(std::ostream &os, const Box &b);
// The box shown over a dialog ({} with open false when none).
Box box_of(VGA_DIALOG_DESC *desc);
// The boxes waiting behind it, next first.
std::vector<Box> boxes_waiting(VGA_DIALOG_DESC *desc);
// Runs until a box is shown over the dialog; false (after a failure) when
// none comes within max_ms.
bool wait_for_box(VGA_DIALOG_DESC *desc, int max_ms = 5000);
// Answers the shown box with its button (VGA_ANSWER_OK, _OK_TO_ALL, _NO,
// _CANCEL; an error or information box has OK only) as a user presses it,
// then lets the program settle.  False (after a failure) when no box is
// shown or it does not offer that answer.
bool answer_box(VGA_DIALOG_DESC *desc, NB_USHORT answer = VGA_ANSWER_OK);
// Answers every box over the dialog (cancel for questions, OK otherwise)
// until none is left; returns how many were answered.
int dismiss_boxes(VGA_DIALOG_DESC *desc);
// (box_text(message, kinds, ...), the text a box shows for a catalog
// message, is in tests/harness/boxtext.h.)

// ---------------------------------------------------------------- dialogs
// The displayed instances of a registry row (VGA_UID_...), oldest first.
std::vector<VGA_DIALOG_DESC *> displayed_dialogs(NB_USHORT dialog_id);
// The displayed children of a dialog, in the order they were opened.
std::vector<VGA_DIALOG_DESC *> children_of(VGA_DIALOG_DESC *desc);
// Closes every displayed start help dialog, as a user who answers them.
void close_start_help();

// ---------------------------------------------------------------- the program
// Starts the program in domain mode over a fresh copy of the sample domain
// (or of `domain`), waits until the domain is built and the program idle,
// acknowledges a box of the start-up over the main dialog and closes the
// start help.  False (after a failure) when any step did not happen.
bool app_start_built(const std::vector<std::string> &args = {}, const std::string &domain = "");

// A suite over the running program, started once for the suite: the
// subclass's SetUpTestSuite calls start(); every test then runs only when the
// program started, and fails on problem-log records left when it ends (after
// the program settled).
class RunningProgram : public ::testing::Test {
 protected:
  static void start(const std::vector<std::string> &args = {}, const std::string &domain = "") {
    started_ = app_start_built(args, domain);
  }
  static void TearDownTestSuite() { app_finish(); }
  void SetUp() override { ASSERT_TRUE(started_) << "the program did not start over its domain"; }
  void TearDown() override {
    app_settle();
    expect_no_records();
  }
  static bool started_;
};

// ---------------------------------------------------------------- nodes
// A node of the domain by name, or null.
VGA_NODE *node_named(const char *name);
// Opens a node's window and waits until it is mapped; closes the start help
// (unless kept) and acknowledges a box over it.  Null (after a failure) when
// the node is unknown or its window did not come up.
VGA_NODEW_DESC *open_node_window(const char *name, bool keep_start_help = false);
// The labels of a menu's children of that widget name ("NodeItem"), in order.
std::vector<std::string> menu_labels(Widget menu, const char *child_name, bool managed_only = false);

// ---------------------------------------------------------------- lines
// Every line of a list in order, those under collapsed lines included.
std::vector<VGA_VIEWER_ITEM *> all_lines(VGA_VIEWER_ROOT *root);
// The first line of a type whose record passes `ok` (any record without it).
VGA_VIEWER_ITEM *line_of(VGA_VIEWER_ROOT *root, NB_UCHAR type, const std::function<bool(void *)> &ok = nullptr);
// The text a line shows, as its type's text procedure makes it.
std::string line_text(const VGA_VIEWER_ITEM *item);
// The texts of every line of a list, in order.
std::vector<std::string> line_texts(VGA_VIEWER_ROOT *root);
// A real button press and release on a line (with modifiers such as
// ControlMask), after scrolling it into view; the program settles after it.
void press_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, unsigned int state = 0);

#endif
