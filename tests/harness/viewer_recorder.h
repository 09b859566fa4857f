// A recording drawing surface for the outline viewer, and a fixture that
// gives the viewer fixed metrics, item types of the test's own and that
// surface, so that layout, selection and keyboard rules run without X.
#ifndef VIEWER_RECORDER_H
#define VIEWER_RECORDER_H

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vga/frame/vgaview.h"

// One call the viewer made on the surface (or on an item procedure the
// fixture installs).
struct ViewerOp {
  enum Kind {
    Clear, Fill, Icon, Text, Line, Rect, Decor,       // drawing
    ShowBar, HideBar, BarValue, BarIncrement,          // scroll bars
    AddTimer, RemoveTimer,                             // timers
    Disarm, Act, Buttons, Drag                         // item procedures
  };
  ViewerOp(Kind k) : kind(k) {}  // NOLINT: implicit, so that {ViewerOp::Disarm} reads well
  Kind kind;
  int gc = -1;        // VGA_VIEWER_GC, or -1
  int inverted = 0;   // icons
  int index = 0;      // icon index; the bar (0 horizontal, 1 vertical); the timer id
  int x = 0, y = 0, w = 0, h = 0;  // geometry; a line's end point is (w, h)
  long value = 0;     // bar value, increment, timer interval, click count, drag phase
  long maximum = 0, slider = 0, page = 0;  // bars
  std::string text;   // text segments; the record of item procedures
};

std::string describe(const ViewerOp &op);

// A pending timer the viewer started on the recording surface.
struct RecordedTimer {
  unsigned long id;
  unsigned long interval;
  VGA_VIEWER_TIMER_PROC proc;
  NBA_HANDLE handle;
  bool removed;
};

struct ViewerRecorder {
  std::vector<ViewerOp> ops;
  std::vector<RecordedTimer> timers;
  bool realized = true;
  bool pointer_on_screen = true;
  int pointer_x = 0, pointer_y = 0;
  unsigned long next_timer = 1;
  // The last settings and managed state of each bar (0 horizontal, 1 vertical).
  bool bar_shown[2] = {false, false};
  long bar_maximum[2] = {0, 0}, bar_slider[2] = {0, 0}, bar_value[2] = {0, 0}, bar_page[2] = {0, 0};

  void reset();
  std::vector<ViewerOp> take();  // the ops so far; the list is emptied
  // Ops of the given kinds only.
  std::vector<ViewerOp> of(std::initializer_list<ViewerOp::Kind> kinds) const;
  // Timers started and neither fired nor removed.
  std::vector<RecordedTimer *> pending();
  // Fires a pending timer as the toolkit would (it is no longer pending).
  void fire(RecordedTimer *timer);
};

extern ViewerRecorder g_recorder;
extern const VGA_VIEWER_SURFACE g_recording_surface;

// A record shown by a test line.
struct TestRecord {
  VGA_VIEWER_ITEM item;
  std::string name;
  std::string text;  // what create_text writes
  int icon = 2;
  std::string underline;  // when set, the decoration underlines this pattern
};

// What the fixture's arm procedure reads from the press: the modifiers.
struct TestPress {
  int shift = 0;
  int control = 0;
};
// What the fixture's act procedure reads: the click count the viewer set.
struct TestClick {
  int click_count = 1;
};

// Fixed metrics (pixels): characters 6 wide, lines 16 high, indent 48,
// icons 16 x 16, expand icons 10 x 10.
constexpr int kCharW = 6;
constexpr int kLineH = 16;
constexpr int kIndent = 48;
constexpr int kIconW = 16;
constexpr int kIconH = 16;
constexpr int kExpandW = 10;
constexpr int kExpandH = 10;
constexpr int kExpandY = 3;
constexpr int kIconY = 0;
constexpr int kTextY = 12;

class ViewerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record whose line shows text (by default its name).
  TestRecord *record(const std::string &name, const std::string &text = "");
  // Creates the line of a new record of the given type under parent, directly
  // below after (null: as the top-most sibling).
  TestRecord *add(const std::string &name, NB_UCHAR type, TestRecord *parent = nullptr, TestRecord *after = nullptr);
  // Appends as the bottom-most sibling.
  TestRecord *append(const std::string &name, NB_UCHAR type, TestRecord *parent = nullptr);
  // Attaches the root to fake widgets of the given size.
  void display(int width, int height);

  VGA_VIEWER_ITEM *item(const std::string &name);
  TestRecord *rec(const std::string &name);
  static std::string name_of(const VGA_VIEWER_ITEM *item);
  // Names of the lines in display order ("a b b1 c").
  std::string display_order();
  // Names of the selected lines in display order.
  std::string selected();
  // y_offset and height of a line in lines ("2+3": offset 2h, height 3h).
  std::string geometry(const std::string &name);

  // Presses (arm, then release) and clicks on the line at list position y.
  void press(NB_ULONG list_y, int shift = 0, int control = 0);
  void release();

  VGA_VIEWER_ROOT root_{};
  VGA_VIEWER_DESC table_[VGA_VIEWER_NUM_TYPES];
  std::deque<TestRecord> records_;
  char widget_[3][8] = {};  // storage whose addresses stand for the widgets

  VGA_VIEWER_WIDGET draw() { return reinterpret_cast<VGA_VIEWER_WIDGET>(widget_[0]); }
  VGA_VIEWER_WIDGET hbar() { return reinterpret_cast<VGA_VIEWER_WIDGET>(widget_[1]); }
  VGA_VIEWER_WIDGET vbar() { return reinterpret_cast<VGA_VIEWER_WIDGET>(widget_[2]); }

 private:
  int saved_metrics_[12];
  const VGA_VIEWER_DESC *saved_types_;
  const VGA_VIEWER_SURFACE *saved_surface_;
  NB_USHORT (*saved_placeholder_)(const VGA_VIEWER_ITEM *);
};

// The fixture of the test running now (the item procedures reach it).
extern ViewerFixture *g_viewer_fixture;
extern VGA_VIEWER_ROOT *g_viewer_root;

#endif
