// The frame in the running program: the dialog manager (a released dialog
// taken again, closing deepest first, a close procedure that refuses), titles
// with the dialogs' names shown, the busy cursor, the X error handler, the
// fields read when OK is pressed, and the host LU chooser.
//
// The binary sends the program's calls of XDefineCursor and XUndefineCursor
// through the recorders below (tests/CMakeLists.txt wraps them), since X has
// no request that reads a window's cursor back.
#include <gtest/gtest.h>

#include <X11/Xproto.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgapopup.h"
#include "vga/windows/vgawin.h"

// ---------------------------------------------------------------- cursors
namespace {
std::map<Window, Cursor> g_cursors;  // the cursor the program defined on each window
}  // namespace

extern "C" {
int __real_XDefineCursor(Display *display, Window w, Cursor cursor);
int __real_XUndefineCursor(Display *display, Window w);
int __wrap_XDefineCursor(Display *display, Window w, Cursor cursor) {
  g_cursors[w] = cursor;
  return __real_XDefineCursor(display, w, cursor);
}
int __wrap_XUndefineCursor(Display *display, Window w) {
  g_cursors.erase(w);
  return __real_XUndefineCursor(display, w);
}
}

namespace {
// The sample domain with LUs 0 to 3 outside every pool on two link stations
// of the central node: displays (models 2, 5 and 255), printers (128 and
// 129) beside the sample's RJE LU (model 32).
std::string chooser_domain() {
  std::string dir = copy_domain("frame-domain");
  std::ofstream(dir + "/nodes/central.cfg", std::ios::app) << R"(
lu03 HDSP0009
    pu = HOSTPU
    description = Display outside the pools
    number = 9
    model = 5
lu03 HLU00012
    pu = HOSTPU
    description = LU 0 outside the pools
    number = 12
    model = lu0
lu03 HSCS0011
    pu = HOSTPU
    description = SCS printer outside the pools
    number = 11
    model = scs_printer
lu03 OLDDSP01
    pu = OLDPU
    description = Old display
    number = 2
    model = 2
lu03 OLDPRT01
    pu = OLDPU
    description = Old printer
    number = 3
    model = printer
)";
  return dir;
}

class Frame : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    start({}, chooser_domain());
  }
  void TearDown() override {
    dismiss_boxes(gvga_main_dialog);
    gvga_display_names = 0;
    RunningProgram::TearDown();
  }
};

// The children of a dialog, walked with a bound so that a list that has
// become a loop shows as a long one instead of hanging the test.
std::vector<VGA_DIALOG_DESC *> children_bounded(VGA_DIALOG_DESC *parent, std::size_t bound = 20) {
  std::vector<VGA_DIALOG_DESC *> out;
  NB_LQE *head = &parent->children_root_lqe;
  for (NB_LQE *l = head->next; l != head && out.size() < bound; l = l->next) out.push_back(vga_child_of(l));
  return out;
}
// The same walked backwards.
std::vector<VGA_DIALOG_DESC *> children_backwards(VGA_DIALOG_DESC *parent, std::size_t bound = 20) {
  std::vector<VGA_DIALOG_DESC *> out;
  NB_LQE *head = &parent->children_root_lqe;
  for (NB_LQE *l = head->prev; l != head && out.size() < bound; l = l->prev) out.insert(out.begin(), vga_child_of(l));
  return out;
}
}  // namespace

// ---------------------------------------------------------------- the dialog manager

// A dialog released without being closed (as the node window does when it
// cannot show a node) and then taken again for the same parent is in the
// parent's children once, at the end.
TEST_F(Frame, AReleasedDialogTakenAgainIsAChildOnce) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  ASSERT_TRUE(children_bounded(main).empty());
  VGA_DIALOG_DESC *first = nullptr, *second = nullptr;
  ASSERT_EQ(vga_get_dialog(VGA_UID_ABOUT, main, nullptr, &first), 1);
  ASSERT_EQ(vga_get_dialog(VGA_UID_SHLPD, main, nullptr, &second), 1);
  vga_display_dialog(first);
  vga_display_dialog(second);
  vga_release_dialog(first);
  EXPECT_FALSE(first->displayed);
  VGA_DIALOG_DESC *again = nullptr;
  ASSERT_EQ(vga_get_dialog(VGA_UID_ABOUT, main, nullptr, &again), 1);
  EXPECT_EQ(again, first) << "the released dialog is taken again";
  vga_display_dialog(again);
  EXPECT_EQ(children_bounded(main), (std::vector<VGA_DIALOG_DESC *>{second, first}));
  EXPECT_EQ(children_backwards(main), (std::vector<VGA_DIALOG_DESC *>{second, first}));
  for (VGA_DIALOG_DESC *d : {second, first}) {
    EXPECT_EQ(vga_close_children(d, 1, 1), 1);
  }
  app_settle();
  EXPECT_TRUE(children_bounded(main).empty());
  EXPECT_FALSE(first->displayed);
  EXPECT_FALSE(second->displayed);
}

namespace {
// Three rows of the registry lent to the tests below: their procedures are
// replaced for the test's time (their callback tables stay, so that their
// layouts still fetch) by ones that bind nothing and log every close.
struct CloseCall {
  VGA_DIALOG_DESC *desc;
  NB_USHORT forced;
};
std::vector<CloseCall> g_closes;
VGA_DIALOG_DESC *g_refuser = nullptr;
NB_USHORT bind_nothing(VGA_DIALOG_DESC *) { return 1; }
NB_USHORT log_close(VGA_DIALOG_DESC *desc, NB_USHORT forced) {
  g_closes.push_back({desc, forced});
  return desc == g_refuser ? 0 : 1;
}

class LentRows {
 public:
  explicit LentRows(std::initializer_list<NB_USHORT> ids) {
    for (NB_USHORT id : ids) {
      saved_.push_back(gvga_uid_desc[id]);
      VGA_UID_DESC &row = gvga_uid_desc[id];
      vga_install_dialog_row({id, bind_nothing, log_close, nullptr, nullptr, nullptr, row.callbacks,
                              row.num_callbacks, row.actions, row.num_actions, row.desc_size, nullptr});
    }
  }
  ~LentRows() {
    for (const VGA_UID_DESC &row : saved_) {
      VGA_UID_DESC &target = gvga_uid_desc[row.dialog_id];
      NB_LQE instances = target.instances;  // the descriptors made meanwhile stay the row's
      target = row;
      target.instances = instances;
    }
  }

 private:
  std::vector<VGA_UID_DESC> saved_;
};

VGA_DIALOG_DESC *open_dialog(NB_USHORT id, VGA_DIALOG_DESC *parent) {
  VGA_DIALOG_DESC *d = nullptr;
  if (!vga_get_dialog(id, parent, nullptr, &d)) return nullptr;
  vga_display_dialog(d);
  return d;
}

std::string names(const std::vector<CloseCall> &calls, const std::map<VGA_DIALOG_DESC *, std::string> &name_of) {
  std::string out;
  for (const CloseCall &c : calls) {
    auto it = name_of.find(c.desc);
    out += (out.empty() ? "" : " ") + (it == name_of.end() ? std::string("?") : it->second) +
           (c.forced ? "!" : "");
  }
  return out;
}
}  // namespace

// Closing a window closes its dialogs first, deepest first and in the order
// they were opened, each forced; the window's own close procedure comes last
// with the flag it was given.  A close procedure that refuses keeps its
// dialog and every ancestor open, and nothing after it is asked.
TEST_F(Frame, ClosingGoesDeepestFirstAndARefusalKeepsTheAncestorsOpen) {
  LentRows rows{VGA_UID_TPW, VGA_UID_TPD, VGA_UID_TPLD};
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "the deepest dialog refuses" : "every dialog agrees");
    VGA_DIALOG_DESC *window = open_dialog(VGA_UID_TPW, main);
    ASSERT_NE(window, nullptr);
    VGA_DIALOG_DESC *a = open_dialog(VGA_UID_TPD, window);
    VGA_DIALOG_DESC *b = open_dialog(VGA_UID_TPLD, a);
    VGA_DIALOG_DESC *c = open_dialog(VGA_UID_TPD, window);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(a, c);
    const std::map<VGA_DIALOG_DESC *, std::string> name_of{{window, "window"}, {a, "a"}, {b, "b"}, {c, "c"}};
    g_closes.clear();
    g_refuser = refuse ? b : nullptr;
    app_settle();
    const NB_USHORT closed = vga_close_children(window, 1, 0);
    app_settle();
    if (refuse) {
      EXPECT_EQ(closed, 0);
      EXPECT_EQ(names(g_closes, name_of), "b!");
      for (VGA_DIALOG_DESC *d : {window, a, b, c}) EXPECT_TRUE(d->displayed) << name_of.at(d);
      EXPECT_EQ(children_bounded(window), (std::vector<VGA_DIALOG_DESC *>{a, c}));
      EXPECT_EQ(children_bounded(a), std::vector<VGA_DIALOG_DESC *>{b});
      // Agreed now: the same walk closes everything.
      g_refuser = nullptr;
      g_closes.clear();
      EXPECT_EQ(vga_close_children(window, 1, 0), 1);
      app_settle();
    } else {
      EXPECT_EQ(closed, 1);
    }
    EXPECT_EQ(names(g_closes, name_of), "b! a! c! window");
    for (VGA_DIALOG_DESC *d : {window, a, b, c}) EXPECT_FALSE(d->displayed) << name_of.at(d);
    EXPECT_TRUE(children_bounded(window).empty());
    EXPECT_TRUE(children_bounded(main).empty());
    EXPECT_TRUE(XtIsRealized(a->main_widget) == False) << "a closed dialog gives up its window";
  }
  g_refuser = nullptr;
}

// With the names shown (XOMBMSG=1) a dialog's title begins with its name
// once, however often it is shown again; a help window's title begins with
// its location.
TEST_F(Frame, TitlesWithTheNamesShownCarryTheNameOnce) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  VGA_DIALOG_DESC *about = open_dialog(VGA_UID_ABOUT, main);
  ASSERT_NE(about, nullptr);
  const std::string plain = app_title(about->shell);
  vga_close_children(about, 1, 1);
  gvga_display_names = 1;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    VGA_DIALOG_DESC *again = open_dialog(VGA_UID_ABOUT, main);
    ASSERT_EQ(again, about);
    EXPECT_EQ(app_title(again->shell), "about: " + plain);
    vga_close_children(again, 1, 1);
    app_settle();
  }
  for (int names_shown : {1, 0}) {
    gvga_display_names = static_cast<NB_USHORT>(names_shown);
    Widget help = vga_display_help_topic(main->main_widget, nullptr, "lu62d", 0, VGA_HELP_TOPIC);
    ASSERT_NE(help, nullptr);
    const std::string expected = std::string(names_shown ? "lu62d: " : "") + vga_msg(VMSG(212));
    EXPECT_EQ(app_title(app_shell_of(help)), expected);
    XtDestroyWidget(app_shell_of(help));
    app_settle();
  }
}

// ---------------------------------------------------------------- the busy cursor
namespace {
// The windows the busy cursor goes on now: the shell of every descriptor that
// has a window, and the shell of every box that is open.
std::vector<Window> busy_windows() {
  std::vector<Window> out;
  for (int ii = 0; ii <= VGA_UID_MAX; ++ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      VGA_DIALOG_DESC *d = vga_instance_of(l);
      if (d->shell && XtWindow(d->shell)) out.push_back(XtWindow(d->shell));
      if (d->modal_dlg.open && XtWindow(d->modal_dlg.shell)) out.push_back(XtWindow(d->modal_dlg.shell));
    }
  }
  return out;
}
}  // namespace

TEST_F(Frame, TheBusyCursorCoversEveryWindowAndOpenBox) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  // The build is over: nothing shows it.
  for (Window w : busy_windows()) EXPECT_EQ(g_cursors.count(w), 0u) << std::hex << w;
  VGA_NODEW_DESC *node_window = open_node_window("central");
  ASSERT_NE(node_window, nullptr);
  vga_display_info_dialog(main, VMSG(224), "verbfailed", nullptr, 0, "");
  app_settle();
  ASSERT_TRUE(box_of(main).open);
  const std::vector<Window> windows = busy_windows();
  ASSERT_GE(windows.size(), 3u) << "the domain window, its box and the node window";
  vga_display_hourglass(1);
  ASSERT_EQ(g_cursors.count(XtWindow(main->shell)), 1u) << "no busy cursor on the domain window";
  const Cursor busy = g_cursors[XtWindow(main->shell)];
  EXPECT_NE(busy, 0u);
  for (Window w : windows) {
    ASSERT_EQ(g_cursors.count(w), 1u) << std::hex << w;
    EXPECT_EQ(g_cursors[w], busy);
  }
  vga_display_hourglass(0);
  for (Window w : windows) EXPECT_EQ(g_cursors.count(w), 0u) << std::hex << w;
  ASSERT_TRUE(answer_box(main));
  // A dialog being made shows it until the dialog is on the screen.
  VGA_DIALOG_DESC *about = nullptr;
  ASSERT_EQ(vga_get_dialog(VGA_UID_ABOUT, main, nullptr, &about), 1);
  EXPECT_EQ(g_cursors.count(XtWindow(main->shell)), 1u) << "not busy while the dialog is made";
  vga_display_dialog(about);
  EXPECT_EQ(g_cursors.count(XtWindow(main->shell)), 0u) << "still busy once the dialog is shown";
  vga_close_children(about, 1, 1);
  vga_close_children(&node_window->common, 1, 1);
  app_settle();
}

// ---------------------------------------------------------------- the X error handler

// An X error is written to the problem log (unless exceptions are suppressed)
// and the program goes on.
TEST_F(Frame, AnXErrorIsLoggedAndTheProgramGoesOn) {
  char text[301];
  XGetErrorText(gvga_display, BadWindow, text, 300);
  const Window none_such = 0x1FFFFFF0;
  for (unsigned char suppressed : {0, 1}) {
    SCOPED_TRACE(suppressed ? "suppressed" : "written");
    nba_test_set_ptrc_byte16(suppressed);
    XDestroyWindow(gvga_display, none_such);
    XSync(gvga_display, False);
    nba_test_set_ptrc_byte16(0);
    std::vector<NbaRecord> r = take_records();
    if (suppressed) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, NbaRecordKind::exception);
    EXPECT_EQ(r[0].code, 0x4002000Bu);
    EXPECT_EQ(r[0].subcode, 0u);
    EXPECT_EQ(r[0].args, std::to_string(BadWindow) + " | " + std::to_string(X_DestroyWindow) + " | " + text);
  }
  app_settle();
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(gvga_main_dialog->displayed);
}

// ---------------------------------------------------------------- fields read at OK
namespace {
// The fields of a window of the test's own, each with the main dialog as its
// descriptor (the boxes of the checks go over the main dialog).
Widget text_field(const char *name, const char *text) {
  static Widget column = nullptr;
  if (column == nullptr) {
    // The window grows with its fields: a field outside it cannot take the focus.
    Widget shell = XtVaAppCreateShell("fieldWindow", "FieldWindow", topLevelShellWidgetClass, gvga_display,
                                      XmNallowShellResize, True, nullptr);
    column = XtVaCreateManagedWidget("fields", xmRowColumnWidgetClass, shell, nullptr);
  }
  Widget w = XtNameToWidget(column, name);
  if (w == nullptr) {
    w = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, column, XmNuserData, gvga_main_dialog, nullptr);
    Widget shell = XtParent(column);
    XtPopup(shell, XtGrabNone);
    XRaiseWindow(gvga_display, XtWindow(shell));
    app_settle();
  }
  XmTextFieldSetString(w, const_cast<char *>(text));
  return w;
}
// The focus moves to another field first, so that a check that sends it back
// is seen doing so.
bool focus_elsewhere() {
  Widget elsewhere = text_field("elsewhereField", "");
  XmProcessTraversal(elsewhere, XmTRAVERSE_CURRENT);
  app_settle();
  return XmGetFocusWidget(elsewhere) == elsewhere;
}
bool has_focus(Widget w) { return XmGetFocusWidget(w) == w; }

// The box a check showed over the main dialog (answered), or "" when none.
std::string box_shown() {
  const Box b = box_of(gvga_main_dialog);
  if (!b.open) return "";
  std::string out = b.help + ": " + b.text;
  answer_box(gvga_main_dialog);
  return out;
}
}  // namespace

TEST_F(Frame, NumberFieldsAreCheckedAgainstTheirBounds) {
  const std::string empty = "tnslp: " + box_text(VMSG(1268), "");
  struct Case {
    const char *text;
    NB_ULONG low, high;
    NB_USHORT result;
    NB_ULONG value;
    bool range_box;
  } cases[] = {
      {"", 1, 32767, 0, 0, false},      {"0", 1, 32767, 0, 0, true},          {"1", 1, 32767, 1, 1, false},
      {"32767", 1, 32767, 1, 32767, false}, {"32768", 1, 32767, 0, 0, true},  {"12ab", 1, 32767, 1, 12, false},
      {"4294967296", 0, 0xFFFFFFFF, 0, 0, true}, {"4294967295", 0, 0xFFFFFFFF, 1, 0xFFFFFFFF, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Widget w = text_field("numberField", c.text);
    ASSERT_TRUE(focus_elsewhere());
    NB_ULONG value = 7;
    EXPECT_EQ(vga_check_field(gvga_main_dialog, w, c.low, c.high, VMSG(1268), "tnslp", VMSG(1269), "tnslp", &value),
              c.result);
    app_settle();
    const bool boxed = c.result == 0;
    if (boxed) {
      EXPECT_TRUE(has_focus(w)) << "the focus goes back to the field";
    }
    const std::string shown = box_shown();
    if (!boxed) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(value, c.value);
    } else if (c.range_box) {
      EXPECT_EQ(shown, "tnslp: " + box_text(VMSG(1269), "l l", c.low, c.high));
      EXPECT_EQ(value, 7u) << "nothing stored";
    } else {
      EXPECT_EQ(shown, empty);
    }
  }
}

// A signed field names its bounds as signed numbers.
TEST_F(Frame, SignedFieldsNameNegativeBoundsAsTheyAre) {
  const std::string range = "tnslp: " + box_text(VMSG(1273), "s s", "-99", "100");
  ASSERT_NE(range.find("-99"), std::string::npos) << range;
  struct Case {
    const char *text;
    NB_USHORT result;
    NB_LONG value;
    const char *box;  // "" none, "range", "empty"
  } cases[] = {{"-100", 0, 0, "range"}, {"-99", 1, -99, ""}, {"0", 1, 0, ""}, {"100", 1, 100, ""},
               {"101", 0, 0, "range"},  {"", 0, 0, "empty"}, {"-2147483649", 0, 0, "range"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Widget w = text_field("signedField", c.text);
    ASSERT_TRUE(focus_elsewhere());
    NB_LONG value = 7;
    EXPECT_EQ(vga_check_signed_field(gvga_main_dialog, w, -99, 100, VMSG(1272), "tnslp", VMSG(1273), "tnslp", &value),
              c.result);
    app_settle();
    if (c.result == 0) {
      EXPECT_TRUE(has_focus(w));
    }
    const std::string shown = box_shown();
    const std::string what = c.box;
    if (what.empty()) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(shown, what == "range" ? range : "tnslp: " + box_text(VMSG(1272), ""));
    }
  }
}

// Hexadecimal bytes, node IDs and fully qualified names read from fields.
TEST_F(Frame, HexNodeIdAndNameFieldsAreReadFromTheirWidgets) {
  unsigned char bytes[8] = {};
  EXPECT_EQ(vga_get_hex_field(text_field("hexField", "0A1BFF"), bytes, 8, VMSG(1269), "tnslp", gvga_main_dialog), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 3), std::string("\x0A\x1B\xFF", 3));
  EXPECT_EQ(box_shown(), "");
  EXPECT_EQ(vga_get_hex_field(text_field("hexField", ""), bytes, 8, VMSG(1269), "tnslp", gvga_main_dialog), 0);
  EXPECT_EQ(box_shown(), "");
  EXPECT_EQ(vga_get_hex_field(text_field("hexField", "ABC"), bytes, 8, VMSG(1268), "tnslp", gvga_main_dialog), -1);
  app_settle();
  EXPECT_EQ(box_shown(), "tnslp: " + box_text(VMSG(1268), ""));

  struct Case {
    const char *block, *id;
    const char *empty_key;  // null: an empty node ID is allowed
    NB_USHORT result;
    const char *bytes;  // 4 bytes when the result is 1
    const char *box;    // "" none, "empty", "length"
    const char *focus;  // the field that gets the focus after a box
  } cases[] = {
      {"05D", "0A1B2", "tnslp", 1, "\x05\xD0\xA1\xB2", "", nullptr},
      {"", "", nullptr, 1, "\0\0\0\0", "", nullptr},
      {"", "", "tnslp", 0, nullptr, "empty", "blockField"},
      {"05D", "0A1B", "tnslp", 0, nullptr, "length", "idField"},
      {"5D", "0A1B2", "tnslp", 0, nullptr, "length", "blockField"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.block) + "/" + c.id);
    Widget block = text_field("blockField", c.block);
    Widget id = text_field("idField", c.id);
    ASSERT_TRUE(focus_elsewhere());
    unsigned char node_id[4] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(vga_get_node_id(block, id, node_id, VMSG(1268), c.empty_key, VMSG(1272), "tnslp", gvga_main_dialog),
              c.result);
    app_settle();
    if (c.result) {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(node_id), 4), std::string(c.bytes, 4));
    }
    if (c.focus) {
      EXPECT_TRUE(has_focus(c.focus[0] == 'b' ? block : id)) << c.focus;
    }
    const std::string what = c.box;
    EXPECT_EQ(box_shown(), what.empty() ? "" : "tnslp: " + box_text(what == "empty" ? VMSG(1268) : VMSG(1272), ""));
  }

  const std::vector<unsigned char> neta_lux = ebcdic("NETA.LUX", 17);
  const std::vector<unsigned char> neta = ebcdic("NETA", 17);
  const std::vector<unsigned char> blanks = ebcdic("", 17);
  struct Fq {
    const char *network, *name;
    NB_USHORT plain, lenient;                        // vga_build_fq_name, vga_buildw_fq_name
    const std::vector<unsigned char> *plain_out, *lenient_out;
  } fqs[] = {{"NETA", "LUX", 1, 1, &neta_lux, &neta_lux},
             {"", "", 0, 1, nullptr, &blanks},
             {"NETA", "", 0, 1, nullptr, &neta},
             {"", "LUX", 0, 0, nullptr, nullptr}};
  for (const Fq &f : fqs) {
    SCOPED_TRACE(std::string(f.network) + "/" + f.name);
    Widget network = text_field("netField", f.network);
    Widget name = text_field("nameField", f.name);
    unsigned char out[17];
    EXPECT_EQ(vga_build_fq_name(network, name, out), f.plain);
    if (f.plain_out) {
      EXPECT_EQ(std::vector<unsigned char>(out, out + 17), *f.plain_out);
    }
    EXPECT_EQ(vga_buildw_fq_name(network, name, out), f.lenient);
    if (f.lenient_out) {
      EXPECT_EQ(std::vector<unsigned char>(out, out + 17), *f.lenient_out);
    }
  }
}

// ---------------------------------------------------------------- the host LU chooser
namespace {
std::vector<XtPointer> g_picked;
void picked(Widget, XtPointer data, XtPointer) { g_picked.push_back(data); }

std::vector<std::string> list_lines(Widget list) {
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    char *t = static_cast<char *>(
        XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    out.push_back(t ? t : "");
    XtFree(t);
  }
  return out;
}

// A catalog message with its placeholders filled in by hand.
std::string filled(NB_USHORT message, const std::string &first, const std::string &second = "") {
  std::string t = vga_msg(message);
  for (const auto &p : {std::make_pair(std::string("%1"), first), std::make_pair(std::string("%2"), second)}) {
    std::size_t at = t.find(p.first);
    if (at != std::string::npos) t.replace(at, p.first.size(), p.second);
  }
  return t;
}
std::string pool_line(const char *pool) { return filled(VMSG(226), pool); }
std::string lu_line(const char *lu, const char *ls) { return filled(VMSG(225), lu, ls); }

// The chooser's dialog, or null.
Widget chooser() { return app_find("*popupBoard"); }
}  // namespace

// The chooser offers the node's domain pools first, then its LUs 0 to 3 that
// are in no pool, by link station, as far as the filter lets them through;
// the first line is selected, OK hands the caller's data to its procedure.
TEST_F(Frame, TheHostLuChooserOffersPoolsThenFreeLusByLinkStation) {
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  Widget anchor = app_find("*syswMessageBar");
  ASSERT_NE(anchor, nullptr);
  const std::vector<std::string> pools{pool_line("DISPLAYS"), pool_line("PRINTERS")};
  struct Case {
    NB_USHORT filter;
    std::vector<std::string> lus;
  } cases[] = {
      {VGA_HOST_LU_ANY,
       {lu_line("HDSP0009", "HOSTLS"), lu_line("HLU00012", "HOSTLS"), lu_line("HRJE0001", "HOSTLS"),
        lu_line("HSCS0011", "HOSTLS"), lu_line("OLDDSP01", "OLDLS"), lu_line("OLDPRT01", "OLDLS")}},
      {VGA_HOST_LU_DISPLAY,
       {lu_line("HDSP0009", "HOSTLS"), lu_line("HLU00012", "HOSTLS"), lu_line("OLDDSP01", "OLDLS")}},
      {VGA_HOST_LU_PRINTER, {lu_line("HSCS0011", "HOSTLS"), lu_line("OLDPRT01", "OLDLS")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.filter);
    g_picked.clear();
    vga_popup_host_lu_list(central, c.filter, main, anchor, picked);
    app_settle();
    Widget board = chooser();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(XtIsManaged(board));
    Widget list = XmSelectionBoxGetChild(board, XmDIALOG_LIST);
    std::vector<std::string> expected = pools;
    expected.insert(expected.end(), c.lus.begin(), c.lus.end());
    EXPECT_EQ(list_lines(list), expected);
    int *positions = nullptr;
    int selected = 0;
    ASSERT_TRUE(XmListGetSelectedPos(list, &positions, &selected));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(positions[0], 1);
    XtFree(reinterpret_cast<char *>(positions));
    EXPECT_EQ(app_title(app_shell_of(board)), vga_msg(VMSG(223)));
    unsigned char style = 0;
    XtVaGetValues(board, XmNdialogStyle, &style, nullptr);
    EXPECT_NE(style, XmDIALOG_MODELESS);
    app_press(XmSelectionBoxGetChild(board, XmDIALOG_OK_BUTTON));
    app_settle();
    EXPECT_EQ(g_picked, std::vector<XtPointer>{main});
    EXPECT_EQ(chooser(), nullptr) << "the chooser went with OK";
  }
  // A node without LUs offers nothing: the box says so.
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  g_picked.clear();
  vga_popup_host_lu_list(spare, VGA_HOST_LU_ANY, main, anchor, picked);
  app_settle();
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(box_shown(), "dslud: " + box_text(VMSG(216), ""));
  EXPECT_TRUE(g_picked.empty());
}
