// The recording surface and the viewer fixture.
#include "tests/harness/viewer_recorder.h"

#include "vga/windows/vganodei.h"

#include <cstdint>
#include <sstream>

// The surface functions and test procedures below are plain functions without a context of their
// own, so they reach the recorder, and the root where they need it, through these globals. Only
// one fixture can be active at a time.
ViewerRecorder g_recorder;
ViewerFixture *g_viewer_fixture = nullptr;
VGA_VIEWER_ROOT *g_viewer_root = nullptr;

namespace {
// Indexed by op.kind in describe, so the order must follow ViewerOp::Kind and a new kind needs its
// name at the matching place.
const char *const kind_names[] = {"clear", "fill", "icon", "text", "line", "rectangle", "decor", "show_bar",
                                  "hide_bar", "bar_value", "bar_increment", "add_timer", "remove_timer",
                                  "disarm", "act", "buttons", "drag"};

// Distinct stand-ins for the three graphics contexts.
char fake_gcs[3];
// The address alone serves as the graphics context, and nothing here reads through it. gc_index
// turns it back into the number by comparing addresses.
struct _XGC *fake_gc(VGA_VIEWER_GC which) { return reinterpret_cast<struct _XGC *>(&fake_gcs[which]); }
int gc_index(struct _XGC *gc) {
  for (int i = 0; i < 3; ++i) {
    if (reinterpret_cast<char *>(gc) == &fake_gcs[i]) return i;
  }
  // Reached for a null pointer or for a context that fake_gc did not hand out.
  return -1;
}

// Whatever is not the root's vertical bar counts as the horizontal one, index 0.
int bar_index(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar) { return bar == root->v_scroll_bar ? 1 : 0; }

// Drawing, scroll bar, timer and item procedure calls all pass through here, so the log shows
// their order relative to each other.
void push(ViewerOp op) { g_recorder.ops.push_back(std::move(op)); }

NB_USHORT rec_realized(VGA_VIEWER_ROOT *) { return g_recorder.realized ? 1 : 0; }
void rec_clear(VGA_VIEWER_ROOT *, int x, int y, int w, int h) {
  ViewerOp op{ViewerOp::Clear};
  op.x = x, op.y = y, op.w = w, op.h = h;
  push(op);
}
void rec_fill(VGA_VIEWER_ROOT *, VGA_VIEWER_GC gc, int x, int y, int w, int h) {
  ViewerOp op{ViewerOp::Fill};
  op.gc = gc, op.x = x, op.y = y, op.w = w, op.h = h;
  push(op);
}
void rec_icon(VGA_VIEWER_ROOT *, VGA_VIEWER_GC gc, NB_USHORT inverted, int index, int x, int y, int w, int h) {
  ViewerOp op{ViewerOp::Icon};
  op.gc = gc, op.inverted = inverted, op.index = index, op.x = x, op.y = y, op.w = w, op.h = h;
  push(op);
}
void rec_text(VGA_VIEWER_ROOT *, VGA_VIEWER_GC gc, int x, int y, const char *text, int length) {
  ViewerOp op{ViewerOp::Text};
  // Exactly length bytes are copied, so the text needs no terminator and its buffer may be reused
  // after the call.
  op.gc = gc, op.x = x, op.y = y, op.text.assign(text, static_cast<std::size_t>(length));
  push(op);
}
void rec_line(VGA_VIEWER_ROOT *, VGA_VIEWER_GC gc, int x1, int y1, int x2, int y2) {
  ViewerOp op{ViewerOp::Line};
  // The end point goes into w and h. A line from 2,3 to 10,3 is therefore described as 2,3 10x3,
  // which is not a size.
  op.gc = gc, op.x = x1, op.y = y1, op.w = x2, op.h = y2;
  push(op);
}
void rec_rectangle(VGA_VIEWER_ROOT *, VGA_VIEWER_GC gc, int x, int y, int w, int h) {
  ViewerOp op{ViewerOp::Rect};
  op.gc = gc, op.x = x, op.y = y, op.w = w, op.h = h;
  push(op);
}
// A fixed-width font: every byte is one character.
int rec_text_width(const char *, int length) { return length * kCharW; }
void rec_show_bar(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG maximum, NB_ULONG slider, NB_ULONG value,
                  NB_ULONG page) {
  const int i = bar_index(root, bar);
  ViewerOp op{ViewerOp::ShowBar};
  op.index = i, op.maximum = maximum, op.slider = slider, op.value = value, op.page = page;
  push(op);
  // Besides the log entry the recorder mirrors the bar's present state, which survives take() and
  // lets a test ask for the last values without replaying the log.
  g_recorder.bar_shown[i] = true;
  g_recorder.bar_maximum[i] = maximum, g_recorder.bar_slider[i] = slider;
  g_recorder.bar_value[i] = value, g_recorder.bar_page[i] = page;
}
void rec_hide_bar(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar) {
  const int i = bar_index(root, bar);
  ViewerOp op{ViewerOp::HideBar};
  op.index = i;
  push(op);
  g_recorder.bar_shown[i] = false;
}
void rec_bar_value(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG value) {
  const int i = bar_index(root, bar);
  ViewerOp op{ViewerOp::BarValue};
  op.index = i, op.value = value;
  push(op);
  g_recorder.bar_value[i] = value;
}
void rec_bar_increment(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG increment) {
  ViewerOp op{ViewerOp::BarIncrement};
  // Only logged; the mirrored bar state has no part in it.
  op.index = bar_index(root, bar), op.value = increment;
  push(op);
}
unsigned long rec_add_timer(VGA_VIEWER_ROOT *, unsigned long interval, VGA_VIEWER_TIMER_PROC proc, NBA_HANDLE handle) {
  // Ids count upwards and are not reused before the recorder is reset. Nothing runs by itself: a
  // timer fires only when a test hands it to ViewerRecorder::fire.
  const unsigned long id = g_recorder.next_timer++;
  g_recorder.timers.push_back({id, interval, proc, handle, false});
  ViewerOp op{ViewerOp::AddTimer};
  op.index = static_cast<int>(id), op.value = static_cast<long>(interval);
  push(op);
  return id;
}
void rec_remove_timer(unsigned long id) {
  ViewerOp op{ViewerOp::RemoveTimer};
  op.index = static_cast<int>(id);
  push(op);
  for (RecordedTimer &t : g_recorder.timers) {
    // Removed entries stay in the list, so a match has to be pending too. Removing a timer twice,
    // or after it has fired, ends in the failure below.
    if (t.id == id && !t.removed) {
      t.removed = true;
      return;
    }
  }
  ADD_FAILURE() << "the viewer removed timer " << id << ", which is not pending";
}
NB_USHORT rec_query_pointer(VGA_VIEWER_ROOT *, int *x, int *y) {
  *x = g_recorder.pointer_x;
  *y = g_recorder.pointer_y;
  return g_recorder.pointer_on_screen ? 1 : 0;
}

// ---- item procedures of the test types
TestRecord *record_of(void *data) { return static_cast<TestRecord *>(data); }
int test_text(void *data, char *text) {
  const TestRecord *r = record_of(data);
  const std::string &t = r->text;
  // One byte is reserved for the terminator.
  const std::size_t n = t.size() < VGA_VIEWER_TEXT_BUFFER_SIZE - 1 ? t.size() : VGA_VIEWER_TEXT_BUFFER_SIZE - 1;
  t.copy(text, n);
  text[n] = '\0';
  // This is the full length even when the copy was cut, so a result of VGA_VIEWER_TEXT_BUFFER_SIZE
  // or more tells the caller that the text did not fit.
  return static_cast<int>(t.size());
}
int test_icon(void *data) { return record_of(data)->icon; }
void test_arm(void *data, void *call_data) {
  // The call data is the TestPress built by ViewerFixture::press. A null pointer counts as a press
  // without shift or control.
  const TestPress *press = static_cast<const TestPress *>(call_data);
  vga_viewer_select(&record_of(data)->item, g_viewer_root, press ? press->control : 0, press ? press->shift : 0, 0,
                    0);
}
void test_disarm(VGA_VIEWER_WIDGET, void *, void *) { push({ViewerOp::Disarm}); }
void test_act(void *data, void *call_data) {
  ViewerOp op{ViewerOp::Act};
  op.text = record_of(data)->name;
  // A value of -1 marks an activation that came without click data, as distinct from any real
  // click count.
  op.value = call_data ? static_cast<TestClick *>(call_data)->click_count : -1;
  push(op);
}
void test_drag(void *data, NB_USHORT phase, NB_USHORT direction) {
  ViewerOp op{ViewerOp::Drag};
  op.text = record_of(data)->name;
  // The phase is stored in value and the direction in index; describe prints neither, so tests
  // compare the fields.
  op.value = phase;
  op.index = direction;
  push(op);
}
// A row with a drag step of its own takes the viewer's default step unless
// it refuses drags altogether (as the LS routing title does): the test's
// step records itself and then takes the default one.
void test_drag_step(void *data, NB_USHORT phase, NB_USHORT direction) {
  // Recorded first, so that the Drag entry precedes whatever the default step records.
  test_drag(data, phase, direction);
  vga_viewer_drag_cb(&record_of(data)->item, g_viewer_root, phase, direction);
}
// Decorations record themselves, then underline the record's pattern.
void test_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *gc) {
  TestRecord *r = record_of(data);
  ViewerOp op{ViewerOp::Decor};
  op.text = r->name;
  op.x = x, op.y = y, op.gc = gc_index(gc);
  push(op);
  if (!r->underline.empty()) vga_viewer_add_underline(g_viewer_root, &r->item, x, y, r->underline.c_str());
}
void test_buttons(VGA_DIALOG_DESC *) { push({ViewerOp::Buttons}); }
}  // namespace

// The entries are matched to the surface's members by position, so their order must follow
// VGA_VIEWER_SURFACE.
const VGA_VIEWER_SURFACE g_recording_surface = {
    rec_realized, rec_clear, rec_fill, rec_icon, rec_text, rec_line, rec_rectangle, rec_text_width, fake_gc,
    rec_show_bar, rec_hide_bar, rec_bar_value, rec_bar_increment, rec_add_timer, rec_remove_timer,
    rec_query_pointer, nullptr,  // texts: each piece is recorded as a text
};

std::string describe(const ViewerOp &op) {
  std::ostringstream s;
  s << kind_names[op.kind];
  switch (op.kind) {
    case ViewerOp::Text:
      s << " gc" << op.gc << " " << op.x << "," << op.y << " \"" << op.text << "\"";
      break;
    case ViewerOp::Icon:
      s << " gc" << op.gc << (op.inverted ? " inverted" : "") << " #" << op.index << " " << op.x << "," << op.y;
      break;
    case ViewerOp::Decor:
      s << " " << op.text << " gc" << op.gc << " " << op.x << "," << op.y;
      break;
    case ViewerOp::Act:
      s << " " << op.text << " clicks " << op.value;
      break;
    default:
      // The remaining kinds share one form, whichever fields they use. Timer ids, bar values and
      // drag phases do not appear, so two such entries can read alike and still differ.
      s << " gc" << op.gc << " " << op.x << "," << op.y << " " << op.w << "x" << op.h;
  }
  return s.str();
}

// Assigning a fresh object also restarts the timer ids and bar state. Pointers obtained from
// pending() are invalid afterwards.
void ViewerRecorder::reset() { *this = ViewerRecorder(); }

std::vector<ViewerOp> ViewerRecorder::take() {
  std::vector<ViewerOp> out;
  // The swap leaves the log empty, so the next call returns only what happened since; timers and
  // bar state are untouched.
  out.swap(ops);
  return out;
}

// Keeps the recorded order and leaves the log as it is. A kind listed twice yields its entries
// twice.
std::vector<ViewerOp> ViewerRecorder::of(std::initializer_list<ViewerOp::Kind> kinds) const {
  std::vector<ViewerOp> out;
  for (const ViewerOp &op : ops) {
    for (ViewerOp::Kind k : kinds) {
      if (op.kind == k) out.push_back(op);
    }
  }
  return out;
}

// The pointers refer to the recorder's own entries, so fire can mark them.
std::vector<RecordedTimer *> ViewerRecorder::pending() {
  std::vector<RecordedTimer *> out;
  for (RecordedTimer &t : timers) {
    if (!t.removed) out.push_back(&t);
  }
  return out;
}

void ViewerRecorder::fire(RecordedTimer *timer) {
  timer->removed = true;  // a fired timer is gone
  // Everything is read from the entry before the call, and the entry is not touched afterwards,
  // because the procedure may add timers to the same list.
  unsigned long id = timer->id;
  VGA_VIEWER_TIMER_PROC proc = timer->proc;
  void *client = reinterpret_cast<void *>(static_cast<std::uintptr_t>(timer->handle));
  proc(client, &id);
}

// ---------------------------------------------------------------- fixture
void ViewerFixture::SetUp() {
  // Pointers and values are paired by position: entry 4, the character width, gets kCharW, and
  // entries 5 and 6, ascent and descent, get 11 and 2. TearDown repeats the list and must keep the
  // same order.
  int *metrics[12] = {&gvga_viewer_icon_width, &gvga_viewer_icon_height, &gvga_viewer_expand_icon_width,
                      &gvga_viewer_expand_icon_height, &gvga_viewer_char_width, &gvga_viewer_char_ascent,
                      &gvga_viewer_char_descent, &gvga_viewer_indent_width, &gvga_viewer_item_height,
                      &gvga_viewer_expand_icon_y, &gvga_viewer_icon_y, &gvga_viewer_text_y};
  const int values[12] = {kIconW, kIconH, kExpandW, kExpandH, kCharW, 11, 2, kIndent, kLineH, kExpandY, kIconY, kTextY};
  for (int i = 0; i < 12; ++i) {
    saved_metrics_[i] = *metrics[i];
    *metrics[i] = values[i];
  }
  saved_types_ = gvga_viewer_types;
  saved_surface_ = gvga_viewer_surface;
  saved_placeholder_ = gvga_viewer_is_placeholder;

  // The real rows' shapes, with the test's procedures in the slots each row fills.
  for (int i = 0; i < VGA_VIEWER_NUM_TYPES; ++i) {
    // Works on a copy, so the real table stays as it is. Slots that are null remain null, which
    // keeps each row's own set of abilities visible to the viewer.
    VGA_VIEWER_DESC d = gvga_viewer_desc[i];
    d.create_text = test_text;
    d.choose_icon = test_icon;
    if (d.arm_cb) d.arm_cb = test_arm;
    if (d.disarm_cb) d.disarm_cb = test_disarm;
    if (d.act_cb) d.act_cb = test_act;
    // The comparison still sees the real procedure. A row that refuses drags only records the
    // step, while the others go on to the viewer's default step.
    if (d.drag_cb) d.drag_cb = d.drag_cb == vga_nodew_no_drag_cb ? test_drag : test_drag_step;
    if (d.decor_cb) d.decor_cb = test_decor;
    if (d.set_button_states) d.set_button_states = test_buttons;
    table_[i] = d;
  }
  gvga_viewer_types = table_;
  gvga_viewer_surface = &g_recording_surface;
  gvga_viewer_is_placeholder = nullptr;
  // The recorder, the tables and the global root must all be in place before the root is
  // initialised, because the viewer may call back into them from then on.
  g_recorder.reset();
  records_.clear();
  g_viewer_fixture = this;
  g_viewer_root = &root_;
  ASSERT_EQ(vga_viewer_init_root(&root_), 1);
}

void ViewerFixture::TearDown() {
  // The root goes first, while the recording surface and the test's types are still installed, so
  // that calls made during destruction reach them and not the real ones.
  vga_viewer_destroy_root(&root_);
  int *metrics[12] = {&gvga_viewer_icon_width, &gvga_viewer_icon_height, &gvga_viewer_expand_icon_width,
                      &gvga_viewer_expand_icon_height, &gvga_viewer_char_width, &gvga_viewer_char_ascent,
                      &gvga_viewer_char_descent, &gvga_viewer_indent_width, &gvga_viewer_item_height,
                      &gvga_viewer_expand_icon_y, &gvga_viewer_icon_y, &gvga_viewer_text_y};
  for (int i = 0; i < 12; ++i) *metrics[i] = saved_metrics_[i];
  gvga_viewer_types = saved_types_;
  gvga_viewer_surface = saved_surface_;
  gvga_viewer_is_placeholder = saved_placeholder_;
  g_viewer_fixture = nullptr;
  g_viewer_root = nullptr;
}

TestRecord *ViewerFixture::record(const std::string &name, const std::string &text) {
  records_.emplace_back();
  // The item is embedded in the record and gets linked by address, so a record must stay where it
  // is for as long as the root uses it.
  TestRecord *r = &records_.back();
  r->item = VGA_VIEWER_ITEM{};
  vga_create_viewer(nullptr, &r->item, 0, r, nullptr, nullptr);  // prepared, in no list, as the store's constructors leave it
  r->name = name;
  // An empty text means that the name is shown; a test that wants a row without text sets the
  // field afterwards.
  r->text = text.empty() ? name : text;
  return r;
}

TestRecord *ViewerFixture::add(const std::string &name, NB_UCHAR type, TestRecord *parent, TestRecord *after) {
  TestRecord *r = record(name);
  // The second call for the same item, this time with the root, links it into a list: the parent's
  // children, or the top level when parent is null.
  vga_create_viewer(&root_, &r->item, type, r, parent ? &parent->item : nullptr, after ? &after->item : nullptr);
  return r;
}

TestRecord *ViewerFixture::append(const std::string &name, NB_UCHAR type, TestRecord *parent) {
  NTL_AVL_TREE *tree = parent ? &parent->item.child_tree : &root_.tree;
  // The trees run against the display order, so AVL_FIRST is the lowest row. Passing it as the
  // predecessor puts the new row at the bottom; an empty list gives null.
  auto *bottom = static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(*tree));
  TestRecord *after = bottom ? static_cast<TestRecord *>(bottom->data) : nullptr;
  return add(name, type, parent, after);
}

void ViewerFixture::display(int width, int height) {
  // Attaching supplies the widgets and the size, so it has to precede the exposure.
  vga_viewer_attach(&root_, draw(), hbar(), vbar(), static_cast<NB_USHORT>(width), static_cast<NB_USHORT>(height));
  vga_viewer_exposed(&root_, 0, 0);
}

TestRecord *ViewerFixture::rec(const std::string &name) {
  // With duplicate names the earliest record wins. An unknown name fails the test and returns
  // null, which item() passes on.
  for (TestRecord &r : records_) {
    if (r.name == name) return &r;
  }
  ADD_FAILURE() << "no record " << name;
  return nullptr;
}

VGA_VIEWER_ITEM *ViewerFixture::item(const std::string &name) {
  TestRecord *r = rec(name);
  return r ? &r->item : nullptr;
}

std::string ViewerFixture::name_of(const VGA_VIEWER_ITEM *item) {
  return item ? static_cast<const TestRecord *>(item->data)->name : std::string("(none)");
}

std::string ViewerFixture::display_order() {
  std::string out;
  // AVL_LAST is the top row, and the viewer's own step function leads on from there, so the result
  // reflects how the viewer itself walks its rows.
  auto *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(root_.tree));
  for (; it; it = vga_viewer_get_next_item(&root_, it)) {
    if (!out.empty()) out += ' ';
    out += name_of(it);
  }
  return out;
}

std::string ViewerFixture::selected() {
  std::string out;
  auto *it = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(root_.tree));
  // The names come in display order, not in the order in which the rows were selected.
  for (; it; it = vga_viewer_get_next_item(&root_, it)) {
    if (!it->selected) continue;
    if (!out.empty()) out += ' ';
    out += name_of(it);
  }
  return out;
}

std::string ViewerFixture::geometry(const std::string &name) {
  VGA_VIEWER_ITEM *it = item(name);
  if (!it) return "?";
  std::ostringstream s;
  const NB_ULONG y = vga_viewer_ypos(&root_, it);
  // Position and height are given in whole lines, with leftover pixels in brackets: an item three
  // lines down and two lines tall gives 3+2, and one pixel lower it gives 3(+1)+2.
  s << y / kLineH;
  if (y % kLineH) s << "(+" << y % kLineH << ")";
  s << "+" << it->height / kLineH;
  if (it->height % kLineH) s << "(+" << it->height % kLineH << ")";
  return s.str();
}

void ViewerFixture::press(NB_ULONG list_y, int shift, int control) {
  TestPress p;
  p.shift = shift;
  p.control = control;
  // Turns a position in the list into one in the window: with scroll_y at 40, list position 100 is
  // pressed at 60. The press data lives only for the duration of this call.
  vga_viewer_press(&root_, static_cast<int>(list_y - root_.scroll_y), &p);
}

void ViewerFixture::release() { vga_viewer_stop_drag(&root_); }
