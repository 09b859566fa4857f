// The compiled dialog layouts under a real X server: every registry row
// fetches from xombdlg.uid into the shell of its kind without a toolkit
// warning, and nothing else can be fetched; the domain window, the node
// window, the about box and the start help dialog have every widget the
// program looks up, of the kind it uses it as, and call the callbacks and
// actions their commands are; the toolbar icons still arm and activate with
// their message-bar translations in place.
#include <gtest/gtest.h>

#include <Mrm/MrmPublic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawnB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <array>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

namespace {

// These four are set once by SetUpTestSuite and shared by the tests and helpers below. A test
// destroys the shell it fetched, while base_shell stays, because the dialog shells are created as
// its children.
XtAppContext app;
Display *dpy;
Widget base_shell;
MrmHierarchy hierarchy;
// Every name the program registers: its callbacks and the actions of the
// registry rows, each registered here both ways.
std::vector<std::string> names;
// Both warning handlers append here. SetUp empties it and TearDown requires it to be empty, so a
// warning fails the test during which it was raised. Those raised during the suite's own setup are
// dropped by the first SetUp.
std::vector<std::string> warnings;

// One recorded run of a registered callback or action. data stays empty for actions, for other
// callbacks, and when the client pointer is null.
struct Call {
  std::string name;    // the registered name that was called
  std::string widget;  // the widget it was called for
  std::string data;    // the client data, for vga_menu_help_web
};
// Entries are in the order the toolkit made the calls. Code that checks them clears the list first
// and then causes the calls, since entries of an earlier step would otherwise count too.
std::vector<Call> calls;

// One procedure per registered name, so that the name a call came through is
// known.
template <std::size_t I>
void record_callback(Widget w, XtPointer client, XtPointer) {
  // names[I] is read when the call happens, not when the table is built, as names is still empty
  // then. The order of names must therefore not change once the procedures are registered.
  Call c{names[I], XtName(w), ""};
  // The client pointer has no type, so it is read as text just for the callback whose data the
  // tests compare. The text is copied, so the record stays valid after the widget is destroyed.
  if (names[I] == "vga_menu_help_web" && client) c.data = static_cast<const char *>(client);
  calls.push_back(c);
}
template <std::size_t I>
void record_action(Widget w, XEvent *, String *, Cardinal *) {
  // An action procedure gets no client data, hence the empty third field.
  calls.push_back({names[I], XtName(w), ""});
}
// The number of procedures instantiated at compile time for each table. A name can be recorded
// only if its index is below this, which SetUpTestSuite checks before it registers anything.
constexpr std::size_t kMaxNames = 1024;
// The pack expands in order: for I = 0, 1, 2 the array is record_callback<0>, record_callback<1>,
// record_callback<2>. Element i is thus the procedure that reports names[i], and registration
// relies on that pairing.
template <std::size_t... I>
constexpr std::array<XtCallbackProc, sizeof...(I)> callback_table(std::index_sequence<I...>) {
  return {record_callback<I>...};
}
// The same pairing for actions, which have another signature and so need a table of their own.
template <std::size_t... I>
constexpr std::array<XtActionProc, sizeof...(I)> action_table(std::index_sequence<I...>) {
  return {record_action<I>...};
}
const auto kCallbacks = callback_table(std::make_index_sequence<kMaxNames>());
const auto kActions = action_table(std::make_index_sequence<kMaxNames>());

// A null message is still recorded, as an empty string, so that the warning makes the list
// non-empty and fails the test.
void warning_handler(String message) { warnings.push_back(message ? message : ""); }
// Builds "name/type/class: default text" followed by the parameters. They are appended rather than
// put into the text's own format places, so a pattern such as "%s" stays visible in the failure
// message. num is read only when params is not null.
void warning_msg_handler(String name, String type, String cls, String def, String *params, Cardinal *num) {
  std::string text = std::string(name ? name : "") + "/" + (type ? type : "") + "/" + (cls ? cls : "") + ": " +
                     (def ? def : "");
  for (Cardinal i = 0; params && i < *num; ++i) text += std::string(" ") + params[i];
  warnings.push_back(text);
}

// Runs the event loop until the display is quiet, without blocking: XtAppPending is asked before
// each event is processed. One empty queue is not enough, since answers from the server or the
// window manager come later, so it drains, syncs and sleeps 5 ms five times, at least 25 ms in
// all, and drains once more.
void settle() {
  for (int i = 0; i < 5; ++i) {
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    // Waits until the server has handled the requests sent so far, so that the events they cause
    // are there for the next round.
    XSync(dpy, False);
    struct timespec ts = {0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
}

// The class record is private to Xt, which is why IntrinsicP.h is included. The name serves
// failure messages and finds the sashes of the paned window.
std::string class_name(Widget w) { return XtClass(w)->core_class.class_name; }

// A fetched window or dialog in the shell of its registry kind.
struct Fetched {
  // The shell is created before the fetch, so it exists even when status is a failure. The caller
  // checks status before using main, and destroys the shell, which takes the fetched tree with it.
  Widget shell = nullptr;
  Widget main = nullptr;
  Cardinal status = 0;
};

// Creates the shell and fetches the named tree into it, but neither manages nor realises anything.
// A test can therefore still change the tree before show(), as the start help test does with its
// labels. A failed fetch is not reported here; it is left in status.
Fetched fetch(const char *uid_name, NB_ULONG kind) {
  Fetched f;
  Arg args[2];
  // Lets the shell follow when its child asks for another size after it is shown, for instance
  // when an icon gets its pixmap.
  XtSetArg(args[0], XmNallowShellResize, True);
  if (kind == VGA_KIND_WINDOW) {
    f.shell = XtAppCreateShell(uid_name, "XOmbrelay", applicationShellWidgetClass, dpy, args, 1);
  } else {
    f.shell = XmCreateDialogShell(base_shell, const_cast<char *>("XOmbrelay"), args, 1);
  }
  MrmType cls = 0;
  f.status = MrmFetchWidget(hierarchy, const_cast<char *>(uid_name), f.shell, &f.main, &cls);
  return f;
}

// Shows it as the dialog manager does: a window is managed and realised, a
// dialog managed in its dialog shell.
void show(const Fetched &f, NB_ULONG kind) {
  // Managing comes first so that a window's shell can take its size from the child when it is
  // realised. A dialog shell pops itself up when its child is managed, so it needs no realise
  // call.
  XtManageChild(f.main);
  if (kind == VGA_KIND_WINDOW) XtRealizeWidget(f.shell);
  settle();
}

// The leading "*" makes the match loose, so the widget is found at any depth:
// "*syswStopButtonIcon" is found below its frame without naming the levels between. The search
// covers what is below top, not top itself, and gives null when there is no match.
Widget named(Widget top, const std::string &name) { return XtNameToWidget(top, ("*" + name).c_str()); }

// Runs the activate callbacks directly, without an event. Translations, sensitivity and visibility
// play no part, so menu entries can be tried while their menus are closed. The recorders stand in
// for the program's procedures, so activating an exit or delete entry just adds a record.
std::vector<Call> activate(Widget w) {
  calls.clear();
  if (!w) {
    // With a missing widget the result is empty as well, so a caller that expects a name fails too
    // instead of passing an old list.
    ADD_FAILURE() << "no widget to activate";
    return calls;
  }
  XmPushButtonCallbackStruct cbs{};
  cbs.reason = XmCR_ACTIVATE;
  cbs.click_count = 1;
  XtCallCallbacks(w, XmNactivateCallback, &cbs);
  return calls;
}

// The same direct call for another callback list, chosen by its resource name, such as
// XmNarmCallback or XmNfocusCallback.
std::vector<Call> run_callbacks(Widget w, const char *reason) {
  calls.clear();
  if (!w) {
    ADD_FAILURE() << "no widget for " << reason;
    return calls;
  }
  XmAnyCallbackStruct cbs{};
  XtCallCallbacks(w, reason, &cbs);
  return calls;
}

// Keeps order and repeats, so comparing with a list of one name also requires that there was
// exactly one call. A callback attached twice gives two names and fails.
std::vector<std::string> names_of(const std::vector<Call> &cs) {
  std::vector<std::string> out;
  for (const Call &c : cs) out.push_back(c.name);
  return out;
}

using Names = std::vector<std::string>;

// Real X events through the toolkit: the translations decide what runs.
void dispatch_crossing(Widget w, int type) {
  // The event is built here and handed straight to Xt, so the pointer does not move and the
  // actions have run when the function returns. Xt finds the widget from the display and window,
  // so the widget must be realised first.
  XEvent ev{};
  ev.xcrossing.type = type;
  ev.xcrossing.display = dpy;
  ev.xcrossing.window = XtWindow(w);
  ev.xcrossing.root = DefaultRootWindow(dpy);
  ev.xcrossing.x = 2;
  ev.xcrossing.y = 2;
  ev.xcrossing.mode = NotifyNormal;
  ev.xcrossing.detail = NotifyAncestor;
  ev.xcrossing.same_screen = True;
  ev.xcrossing.time = CurrentTime;
  XtDispatchEvent(&ev);
}
// Places the event in the middle of the widget, since a push button activates when the release is
// inside it. A widget 30 wide and 24 high gets (15, 12). The size is read at each call, so a
// pending resize should be settled before.
void dispatch_button(Widget w, int type) {
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  XEvent ev{};
  ev.xbutton.type = type;
  ev.xbutton.display = dpy;
  ev.xbutton.window = XtWindow(w);
  ev.xbutton.root = DefaultRootWindow(dpy);
  ev.xbutton.x = width / 2;
  ev.xbutton.y = height / 2;
  Position root_x = 0, root_y = 0;
  // Widget coordinates are turned into root coordinates so that both pairs in the event name the
  // same point.
  XtTranslateCoords(w, static_cast<Position>(ev.xbutton.x), static_cast<Position>(ev.xbutton.y), &root_x, &root_y);
  ev.xbutton.x_root = root_x;
  ev.xbutton.y_root = root_y;
  ev.xbutton.button = Button1;
  // X reports the buttons that were down just before the event: none for the press, button 1 for
  // its release.
  ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
  ev.xbutton.same_screen = True;
  ev.xbutton.time = CurrentTime;
  XtDispatchEvent(&ev);
}

// The toolkit, the display and the hierarchy are set up once for the suite, while the two record
// lists start empty for each test. The checks are static void functions, so an ASSERT that fails
// in one ends that check and the test goes on after it.
class LayoutX : public ::testing::Test {
 protected:
  // The order matters. The names are collected and fixed first, because the recorders index them.
  // The display must exist before the hierarchy can be opened on it, and names and actions are
  // registered before the first fetch, which has to resolve them.
  static void SetUpTestSuite() {
    vga_install_subsystems();
  std::set<std::string> registered;
    // The collecting procedure takes a plain argument pointer, so the set is passed through it
    // instead of being captured.
    vga_for_each_registered_callback(
        [](const VGA_CALLBACK_ROW &row, void *arg) { static_cast<std::set<std::string> *>(arg)->insert(row.name); }, &registered);
    for (const VGA_UID_DESC &row : gvga_uid_desc) {
      // A row may have no action table, so the pointer is tested before its count is used.
      for (NB_USHORT i = 0; row.actions && i < row.num_actions; ++i) registered.insert(row.actions[i].string);
    }
    // The set has merged names found both as a callback and as an action, or in several rows, so
    // each name gets one index and one pair of recorders.
    names.assign(registered.begin(), registered.end());
    // Guards the table lookups below: 1024 names still fit, with 1023 as the last index, and one
    // more would read past the end of both tables.
    ASSERT_LE(names.size(), kMaxNames) << "more registered names than recording procedures: raise kMaxNames";
    MrmInitialize();
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    // Fallback resources are read when a display is opened, so they must be set before
    // XtOpenDisplay. The list ends at the null entry.
    String fallbacks[] = {const_cast<String>("*fontList: Fixed"), nullptr};
    XtAppSetFallbackResources(app, fallbacks);
    int argc = 1;
    char arg0[] = "gui_layout";
    char *argv[] = {arg0, nullptr};
    dpy = XtOpenDisplay(app, nullptr, "gui_layout", "XOmbrelay", nullptr, 0, &argc, argv);
    ASSERT_NE(dpy, nullptr) << "no X display";
    // Xt reports warnings by two routes, a plain message or a name with type, class and
    // parameters. A handler is set for both, so neither kind can pass unnoticed.
    XtAppSetWarningHandler(app, warning_handler);
    XtAppSetWarningMsgHandler(app, warning_msg_handler);
    base_shell = XtAppCreateShell("gui_layout", "XOmbrelay", applicationShellWidgetClass, dpy, nullptr, 0);
    // A shell without a child has no size of its own, and Xt refuses to realise one of zero width
    // or height, so it is given explicitly.
    XtVaSetValues(base_shell, XmNwidth, 100, XmNheight, 100, nullptr);
    XtRealizeWidget(base_shell);

    std::vector<MrmRegisterArg> regs;
    std::vector<XtActionsRec> actions;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The layout compiler stores callbacks by name and Mrm looks them up at fetch time. Entry i
      // pairs names[i] with the recorder that reports names[i]; shifting one list against the
      // other would make calls appear under wrong names.
      regs.push_back({const_cast<char *>(names[i].c_str()), reinterpret_cast<XtPointer>(kCallbacks[i])});
      actions.push_back({const_cast<char *>(names[i].c_str()), kActions[i]});
    }
    MrmRegisterNames(regs.data(), static_cast<MrmCount>(regs.size()));
    // Translations name actions as text and Xt binds them when the widget is realised. An unknown
    // one would give a warning, and so a failing test.
    XtAppAddActions(app, actions.data(), static_cast<Cardinal>(actions.size()));
    std::string path = build_path("uid/xombdlg.uid");
    String files[] = {const_cast<String>(path.c_str())};
    ASSERT_EQ(MrmOpenHierarchyPerDisplay(dpy, 1, files, nullptr, &hierarchy), static_cast<Cardinal>(MrmSUCCESS))
        << path;
  }

  void SetUp() override {
    warnings.clear();
    calls.clear();
  }
  // Settling first lets late warnings, including those from destroying the test's window, arrive
  // while this test can still be blamed for them.
  void TearDown() override {
    settle();
    EXPECT_EQ(warnings, std::vector<std::string>{});
  }

  // Takes the kind from the registry, so a test gets the shell that the row asks for. An unknown
  // name is a failure but does not stop the caller, which goes on with 0.
  static NB_ULONG kind_of(const char *uid_name) {
    for (const VGA_UID_DESC &row : gvga_uid_desc) {
      if (std::strcmp(row.uid_name, uid_name) == 0) return row.kind;
    }
    ADD_FAILURE() << uid_name << " is no registry row";
    return 0;
  }

  // Checks the named widgets exist under the tree.
  static void expect_widgets(Widget top, const Names &required) {
    // A missing name does not end the loop, so one run lists every absent widget.
    for (const std::string &name : required) EXPECT_NE(named(top, name), nullptr) << name;
  }

  // Each entry calls exactly the given name on activation.
  static void expect_activations(Widget top, const std::vector<std::pair<std::string, std::string>> &table) {
    // The pairs are widget name and expected callback name. A missing widget is reported once and
    // skipped, so activate() does not report it again.
    for (const auto &[widget, callback] : table) {
      Widget w = named(top, widget);
      if (!w) {
        ADD_FAILURE() << widget << " missing";
        continue;
      }
      EXPECT_EQ(names_of(activate(w)), Names{callback}) << widget;
    }
  }

  // A toolbar button: a frame whose grandchild is the icon, with the text in
  // it; entering and leaving the icon run the window's actions, and a click
  // arms (pressed look), runs the command and disarms.
  static void expect_toolbar_button(Widget top, const std::string &prefix, const std::string &command,
                                    const std::string &enter_action, const std::string &leave_action) {
    // The window must already be shown, since the checks need the icon's X window for the pixmap
    // and the events. They go through translations rather than direct calls, because the window's
    // enter and leave actions must work beside the button's own arm and activate.
    Widget frame = named(top, prefix + "ButtonFrame");
    Widget icon = named(top, prefix + "ButtonIcon");
    Widget text = named(top, prefix + "ButtonText");
    ASSERT_NE(frame, nullptr) << prefix;
    ASSERT_NE(icon, nullptr) << prefix;
    ASSERT_NE(text, nullptr) << prefix;
    EXPECT_TRUE(XmIsFrame(frame)) << prefix;
    EXPECT_TRUE(XmIsPushButton(icon)) << prefix;
    // Two steps up: the icon's parent is a container and that container's parent is the frame. The
    // text may sit at any depth, so for it the tree is climbed until the frame or the top is
    // reached.
    EXPECT_EQ(XtParent(XtParent(icon)), frame) << prefix << ": the icon's grandparent is not its frame";
    EXPECT_TRUE(XmIsLabel(text)) << prefix;
    Widget up = text;
    while (up && up != frame) up = XtParent(up);
    EXPECT_EQ(up, frame) << prefix << ": the text is outside the frame";
    // Xt copies as many bytes as the resource has, so the variable must have the resource's exact
    // type, unsigned char for enumerated Motif resources.
    unsigned char type = 0;
    XtVaGetValues(icon, XmNlabelType, &type, nullptr);
    EXPECT_EQ(type, XmPIXMAP) << prefix;
    // The program gives the icon its pixmap.
    Pixmap pixmap = XCreatePixmap(dpy, XtWindow(icon), 24, 24, DefaultDepth(dpy, DefaultScreen(dpy)));
    XtVaSetValues(icon, XmNlabelPixmap, pixmap, nullptr);
    // The pixmap can change the icon's size, and with it the layout around it. That has to be over
    // before dispatch_button computes the middle.
    settle();

    // Drops what was recorded while settling, such as a real crossing if the pointer happens to
    // lie over the icon.
    calls.clear();
    dispatch_crossing(icon, EnterNotify);
    EXPECT_EQ(names_of(calls), Names{enter_action}) << prefix;
    // The next line reads the first record, which does not exist if no action ran.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].widget, XtName(icon));
    calls.clear();
    // Press and release are recorded together, so the comparison also fixes the order: the pressed
    // look, then the command, then the look undone.
    dispatch_button(icon, ButtonPress);
    dispatch_button(icon, ButtonRelease);
    EXPECT_EQ(names_of(calls), (Names{"vga_button_push", command, "vga_button_pop"})) << prefix;
    calls.clear();
    dispatch_crossing(icon, LeaveNotify);
    EXPECT_EQ(names_of(calls), Names{leave_action}) << prefix;
    settle();
  }

  // A list: a drawn button as the work area of a scrolled window that holds
  // the two scroll bars.
  static void expect_list(Widget top, const std::string &draw, const std::string &h, const std::string &v) {
    // All three are looked up by name and then tied together by a common parent, so a scroll bar
    // that belongs to another pane's list is noticed.
    Widget d = named(top, draw), hs = named(top, h), vs = named(top, v);
    ASSERT_NE(d, nullptr) << draw;
    ASSERT_NE(hs, nullptr) << h;
    ASSERT_NE(vs, nullptr) << v;
    EXPECT_TRUE(XmIsDrawnButton(d)) << draw;
    EXPECT_TRUE(XmIsScrolledWindow(XtParent(d))) << draw << " is not in a scrolled window";
    EXPECT_EQ(XtParent(hs), XtParent(d)) << h;
    EXPECT_EQ(XtParent(vs), XtParent(d)) << v;
    unsigned char ho = 0, vo = 0;
    XtVaGetValues(hs, XmNorientation, &ho, nullptr);
    XtVaGetValues(vs, XmNorientation, &vo, nullptr);
    // Catches a pair whose names are swapped: both widgets would exist in the right parent, but
    // each would scroll the wrong way.
    EXPECT_EQ(ho, XmHORIZONTAL) << h;
    EXPECT_EQ(vo, XmVERTICAL) << v;
  }

  static void expect_message_bar(Widget main, const std::string &name) {
    Widget bar = named(main, name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_TRUE(XmIsTextField(bar) || XmIsText(bar)) << name;
    // Starts as True so that the check fails if the value is not delivered.
    Boolean editable = True;
    XtVaGetValues(bar, XmNeditable, &editable, nullptr);
    EXPECT_FALSE(editable) << name;
    // The program makes it the main window's message area: it must be a
    // child of the main window.
    EXPECT_EQ(XtParent(bar), main) << name;
  }

  // A pulldown pane is a row column, and so is a toolbar; the type resource tells them apart. It
  // is asked for after the class check because it belongs to that class.
  static void expect_pulldown(Widget top, const std::string &name) {
    Widget pane = named(top, name);
    ASSERT_NE(pane, nullptr) << name;
    ASSERT_TRUE(XmIsRowColumn(pane)) << name;
    unsigned char type = 0;
    XtVaGetValues(pane, XmNrowColumnType, &type, nullptr);
    EXPECT_EQ(type, XmMENU_PULLDOWN) << name;
  }
};

TEST_F(LayoutX, EveryRowFetchesAndShowsInTheShellOfItsKind) {
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    Fetched f = fetch(row.uid_name, row.kind);
    // A row that cannot be fetched ends the whole loop, since there is no tree to look at; the
    // message names the row.
    ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS)) << row.uid_name;
    if (row.kind == VGA_KIND_WINDOW) {
      // Either class is accepted for a window, as some have a menu bar and message area and others
      // are plain forms.
      EXPECT_TRUE(XmIsMainWindow(f.main) || XmIsForm(f.main)) << row.uid_name << ": " << class_name(f.main);
    } else {
      ASSERT_TRUE(XmIsBulletinBoard(f.main)) << row.uid_name << ": " << class_name(f.main);
      Boolean auto_unmanage = True;
      XtVaGetValues(f.main, XmNautoUnmanage, &auto_unmanage, nullptr);
      // By default a bulletin board unmanages itself when one of its buttons is activated. The
      // dialog would then vanish before the program has decided whether it may close.
      EXPECT_FALSE(auto_unmanage) << row.uid_name;
    }
    show(f, row.kind);
    EXPECT_TRUE(XtIsRealized(f.main)) << row.uid_name;
    XtDestroyWidget(f.shell);
    settle();
    // Checked and cleared per row, after the shell is gone, so that a warning is reported with the
    // row that caused it and not once more by TearDown.
    EXPECT_EQ(warnings, std::vector<std::string>{}) << row.uid_name;
    warnings.clear();
  }
}

TEST_F(LayoutX, DomainWindow) {
  Fetched f = fetch("sysw", VGA_KIND_WINDOW);
  ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS));
  show(f, VGA_KIND_WINDOW);
  // Searching from the shell rather than from the main window keeps the main window itself within
  // reach of a lookup by name.
  Widget top = f.shell;
  expect_widgets(top, {"syswDrawArea",          "syswHScrollBar",          "syswVScrollBar",
                       "syswStartButtonFrame",  "syswStartButtonIcon",     "syswStopButtonFrame",
                       "syswStopButtonIcon",    "syswZoomButtonFrame",     "syswZoomButtonIcon",
                       "syswMenuStartButton",   "syswMenuStopButton",      "syswMenuZoomButton",
                       "syswMenuAddBackupButton", "syswMenuDelBackupButton", "syswMessageBar",
                       "syswMenuTracingButton", "syswMenuWindowsPane",     "syswMenuExit",
                       "syswMenuLoggingButton", "syswMenuUsersWinButton",  "syswMenuRJEWinButton",
                       "syswMenuLUPoolWinButton", "syswMenuCPICWinButton", "syswMenuHelpAboutButton",
                       "syswMenuHelpSepWeb",    "syswMenuHelpWeb1",        "syswMenuHelpWeb2"});
  EXPECT_TRUE(XmIsMainWindow(f.main));
  expect_list(top, "syswDrawArea", "syswHScrollBar", "syswVScrollBar");
  expect_message_bar(f.main, "syswMessageBar");
  expect_pulldown(top, "syswMenuWindowsPane");
  // The minimum height counts the row that holds the buttons (the Stop
  // frame's grandparent) inside a manager.
  Widget stop = named(top, "syswStopButtonFrame");
  // XtParent must not be given null, so the test ends here if the frame is missing.
  ASSERT_NE(stop, nullptr);
  EXPECT_TRUE(XmIsManager(XtParent(XtParent(stop))));
  EXPECT_TRUE(XmIsManager(XtParent(XtParent(XtParent(stop)))));

  // The toolbar checks further down expect the same start, stop and zoom commands as these menu
  // entries, so both routes must lead to one procedure.
  expect_activations(top, {{"syswMenuStartButton", "vga_sysw_start"},
                           {"syswMenuStopButton", "vga_sysw_stop"},
                           {"syswMenuZoomButton", "vga_sysw_zoom"},
                           {"syswMenuAddBackupButton", "vga_sysw_add_backup"},
                           {"syswMenuDelBackupButton", "vga_sysw_del_backup"},
                           {"syswMenuTracingButton", "vga_sysw_tracing"},
                           {"syswMenuLoggingButton", "vga_sysw_logging"},
                           {"syswMenuExit", "vga_close_cb"},
                           {"syswMenuUsersWinButton", "vga_action_user"},
                           {"syswMenuRJEWinButton", "vga_action_rje"},
                           {"syswMenuLUPoolWinButton", "vga_action_lu_pool"},
                           {"syswMenuCPICWinButton", "vga_action_cpic"},
                           {"syswMenuHelpAboutButton", "vga_menu_help_about"}});
  // Both web entries share one callback and differ only in their client data, which
  // expect_activations does not compare. The size is asserted before the first record is read.
  std::vector<Call> web1 = activate(named(top, "syswMenuHelpWeb1"));
  ASSERT_EQ(web1.size(), 1u);
  EXPECT_EQ(web1[0].name, "vga_menu_help_web");
  EXPECT_EQ(web1[0].data, "1");
  std::vector<Call> web2 = activate(named(top, "syswMenuHelpWeb2"));
  ASSERT_EQ(web2.size(), 1u);
  EXPECT_EQ(web2[0].data, "2");

  // Pressing a node line ends with the window's disarm: the buttons follow
  // the selection.
  EXPECT_EQ(names_of(run_callbacks(named(top, "syswDrawArea"), XmNdisarmCallback)), Names{"vga_sysw_disarm"});

  expect_toolbar_button(top, "syswStart", "vga_sysw_start", "vga_sysw_enter_button", "vga_sysw_leave_button");
  expect_toolbar_button(top, "syswStop", "vga_sysw_stop", "vga_sysw_enter_button", "vga_sysw_leave_button");
  expect_toolbar_button(top, "syswZoom", "vga_sysw_zoom", "vga_sysw_enter_button", "vga_sysw_leave_button");
  XtDestroyWidget(f.shell);
}

TEST_F(LayoutX, NodeWindow) {
  Fetched f = fetch("nodew", VGA_KIND_WINDOW);
  ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS));
  show(f, VGA_KIND_WINDOW);
  Widget top = f.shell;
  Names required = {
      "nodewServerForm", "nodewServerIconButton", "nodewServerTextButton", "nodewMenuExit", "nodewMenuClose",
      "nodewMenuAddItemButton", "nodewMenuModifyButton", "nodewMenuStatusButton", "nodewMenuCopyButton",
      "nodewMenuDeleteButton", "nodewMenuStartButton", "nodewMenuStopButton", "nodewMenuParamsButton",
      "nodewMenuPortButton", "nodewMenuLSButton", "nodewMenuLU03Button", "nodewMenuDLURPUButton",
      "nodewMenuDownstreamButton", "nodewMenu3270LUButton", "nodewMenu3270PrinterButton",
      "nodewMenu3270UsersButton", "nodewMenu5250UsersButton", "nodewMenuLUPoolButton", "nodewMenuLUPoolButton2",
      "nodewMenuLUPoolButton3", "nodewMenuCPICButton", "nodewMenuRJELUButton", "nodewMenuRJEWkstnButton",
      "nodewMenuLU62Button", "nodewMenuLU62DepButton", "nodewMenuAliasButton", "nodewMenuWildcardButton",
      "nodewMenuPLUButton", "nodewMenuLSRoutingButton", "nodewMenuRemoteButton", "nodewMenuModeCOSButton",
      "nodewMenuCLSecurityButton", "nodewMenuSLSecurityButton", "nodewMenuTPDefButton", "nodewMenuTNHostLUButton",
      "nodewMenuTNLUPoolButton", "nodewMenuTNServerButton", "nodewMenuMistraButton",
      "nodewMenuLU0AddPrimLineButton", "nodewMenuLU0AddPrimLU0Button", "nodewMenuLU0AddSecLU0Button",
      "nodewMenuHPRButton", "nodewMenuUpstreamButton", "nodewMenuLoggingButton", "nodewMenuTracingButton",
      "nodewMenuUsersWinButton", "nodewMenuRJEWinButton", "nodewMenuLUPoolsWinButton", "nodewMenuCPICWinButton",
      "nodewMenuHelpAbout", "nodewLinksForm", "nodewConnectivityTitle", "nodewConnectivityKey",
      "nodewLocalLUsTitle", "nodewLocalLUsKey", "nodewRemSysTitle", "nodewRemSysKey", "nodewLinksDrawArea",
      "nodewLinksHScrollBar", "nodewLinksVScrollBar", "nodewRemSysForm", "nodewRemSysDrawArea",
      "nodewRemSysHScrollBar", "nodewRemSysVScrollBar", "nodewLUsForm", "nodewLUsDrawArea", "nodewLUsHScrollBar",
      "nodewLUsVScrollBar", "nodewMenuWindowsPane", "nodewMenuPUConcCascade", "nodewMenuTNCascade",
      "nodewMenuMistraCascade", "nodewMenuLU0Cascade", "nodewMenuHPRButton", "nodewMessageBar", "nodewPanes",
      "nodewMenuRJECascade", "nodewMenu5250Cascade", "nodewMenuHelpSepWeb", "nodewMenuHelpWeb1",
      "nodewMenuHelpWeb2", "nodewMenuDomainWinButton", "nodewMenuWinSep"};
  // Adds the 21 toolbar names, seven buttons with three parts each, for example
  // "nodewStartButtonIcon".
  for (const char *button : {"Start", "Stop", "Add", "Delete", "Zoom", "Status", "Copy"}) {
    for (const char *role : {"ButtonFrame", "ButtonIcon", "ButtonText"}) {
      required.push_back(std::string("nodew") + button + role);
    }
  }
  expect_widgets(top, required);
  EXPECT_TRUE(XmIsMainWindow(f.main));
  expect_message_bar(f.main, "nodewMessageBar");
  expect_pulldown(top, "nodewMenuWindowsPane");
  for (const char *cascade : {"nodewMenuPUConcCascade", "nodewMenuTNCascade", "nodewMenuMistraCascade",
                              "nodewMenuLU0Cascade", "nodewMenuRJECascade", "nodewMenu5250Cascade"}) {
    Widget w = named(top, cascade);
    ASSERT_NE(w, nullptr) << cascade;
    EXPECT_TRUE(XmIsCascadeButton(w)) << cascade;
    Widget sub = nullptr;
    XtVaGetValues(w, XmNsubMenuId, &sub, nullptr);
    // Without a submenu the cascade would still exist and be of the right class, but would open
    // nothing.
    EXPECT_NE(sub, nullptr) << cascade << " has no submenu";
  }
  for (const char *sep : {"nodewMenuWinSep", "nodewMenuHelpSepWeb"}) {
    Widget w = named(top, sep);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(XmIsSeparator(w)) << sep;
  }
  for (const char *key : {"nodewConnectivityKey", "nodewLocalLUsKey", "nodewRemSysKey", "nodewServerIconButton",
                          "nodewServerTextButton"}) {
    Widget w = named(top, key);
    // The class test also accepts subclasses, so a push button passes as a label. The null test
    // comes first, as the macro reads the widget.
    EXPECT_TRUE(w && XmIsLabel(w)) << key;  // the program gives them pixmaps or texts
  }

  // The three panes, top to bottom, in the paned window with its two sashes.
  Widget panes = named(top, "nodewPanes");
  ASSERT_TRUE(panes && XmIsPanedWindow(panes));
  std::vector<std::string> managed_forms;
  int sashes = 0;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(panes, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    // The paned window keeps children of its own beside the panes, and some may be unmanaged.
    // Counting the managed ones gives the sashes in use: three panes have two borders between
    // them.
    if (!XtIsManaged(children[i])) continue;
    if (class_name(children[i]) == "XmSash") {
      ++sashes;
    } else if (XmIsForm(children[i])) {
      managed_forms.push_back(XtName(children[i]));
    }
  }
  // The forms are collected in the order of the child list, so this checks their order as well as
  // their presence.
  EXPECT_EQ(managed_forms, (Names{"nodewLinksForm", "nodewLUsForm", "nodewRemSysForm"}));
  EXPECT_EQ(sashes, 2);
  expect_list(top, "nodewLinksDrawArea", "nodewLinksHScrollBar", "nodewLinksVScrollBar");
  expect_list(top, "nodewLUsDrawArea", "nodewLUsHScrollBar", "nodewLUsVScrollBar");
  expect_list(top, "nodewRemSysDrawArea", "nodewRemSysHScrollBar", "nodewRemSysVScrollBar");
  // Each pane's lists and headings are inside its form.
  for (const auto &[form, inside] : std::vector<std::pair<std::string, Names>>{
           {"nodewLinksForm", {"nodewLinksDrawArea", "nodewConnectivityTitle", "nodewConnectivityKey"}},
           {"nodewLUsForm", {"nodewLUsDrawArea", "nodewLocalLUsTitle", "nodewLocalLUsKey"}},
           {"nodewRemSysForm", {"nodewRemSysDrawArea", "nodewRemSysTitle", "nodewRemSysKey"}}}) {
    Widget pane = named(top, form);
    ASSERT_NE(pane, nullptr) << form;
    for (const std::string &name : inside) {
      Widget up = named(top, name);
      while (up && up != pane) up = XtParent(up);
      EXPECT_EQ(up, pane) << name << " is not in " << form;
    }
  }
  // The toolbar buttons are the children of the toolbar row column.
  Widget start = named(top, "nodewStartButtonFrame");
  ASSERT_NE(start, nullptr);
  // The Start frame serves as the reference: its parent must be a row column, and the other six
  // frames must have that same parent.
  EXPECT_TRUE(XmIsRowColumn(XtParent(start)));
  for (const char *button : {"Stop", "Add", "Delete", "Zoom", "Status", "Copy"}) {
    Widget frame = named(top, std::string("nodew") + button + "ButtonFrame");
    EXPECT_TRUE(frame && XtParent(frame) == XtParent(start)) << button;
  }

  // Several entries may share a command, as the LU pool entries and the two close entries do. Just
  // the callback's name is compared here, not which entry it came from.
  expect_activations(
      top, {{"nodewMenuExit", "vga_close_cb"},
            {"nodewMenuClose", "vga_close_cb"},
            {"nodewMenuAddItemButton", "vga_nodew_add_items"},
            {"nodewMenuPortButton", "vga_nodew_add_items"},
            {"nodewMenuLSButton", "vga_nodew_add_items"},
            {"nodewMenuModifyButton", "vga_nodew_zoom"},
            {"nodewMenuStatusButton", "vga_nodew_status"},
            {"nodewMenuCopyButton", "vga_nodew_copy"},
            {"nodewMenuDeleteButton", "vga_nodew_delete"},
            {"nodewMenuStartButton", "vga_nodew_start"},
            {"nodewMenuStopButton", "vga_nodew_stop"},
            {"nodewMenuParamsButton", "vga_nodew_node_params"},
            {"nodewMenuDLURPUButton", "vga_nodew_add_dlur_pu"},
            {"nodewMenuDownstreamButton", "vga_nodew_add_dslu"},
            {"nodewMenu3270LUButton", "vga_nodew_add_3270_lu"},
            {"nodewMenu3270PrinterButton", "vga_nodew_add_3270_printer"},
            {"nodewMenu3270UsersButton", "vga_action_user"},
            {"nodewMenu5250UsersButton", "vga_action_user"},
            {"nodewMenuLUPoolButton", "vga_action_lu_pool"},
            {"nodewMenuLUPoolButton2", "vga_action_lu_pool"},
            {"nodewMenuLUPoolButton3", "vga_action_lu_pool"},
            {"nodewMenuCPICButton", "vga_action_cpic"},
            {"nodewMenuRJELUButton", "vga_nodew_add_rje_lu"},
            {"nodewMenuRJEWkstnButton", "vga_nodew_rje_wkstn"},
            {"nodewMenuLU62Button", "vga_nodew_add_indep_local_lu"},
            {"nodewMenuLU62DepButton", "vga_nodew_add_dep_local_lu"},
            {"nodewMenuAliasButton", "vga_nodew_alias_def"},
            {"nodewMenuWildcardButton", "vga_nodew_wildcard_def"},
            {"nodewMenuPLUButton", "vga_nodew_plu_def"},
            {"nodewMenuLSRoutingButton", "vga_nodew_ls_routing_def"},
            {"nodewMenuRemoteButton", "vga_nodew_add_remote_system"},
            {"nodewMenuModeCOSButton", "vga_nodew_mode_cos"},
            {"nodewMenuCLSecurityButton", "vga_nodew_cl_security"},
            {"nodewMenuSLSecurityButton", "vga_nodew_sl_security"},
            {"nodewMenuTPDefButton", "vga_nodew_tp_def"},
            {"nodewMenuTNLUPoolButton", "vga_action_lu_pool"},
            {"nodewMenuTNServerButton", "vga_nodew_tn_server"},
            {"nodewMenuMistraButton", "vga_nodew_mistra"},
            {"nodewMenuLU0AddPrimLineButton", "vga_nodew_primary_line"},
            {"nodewMenuLU0AddPrimLU0Button", "vga_nodew_primary_lu0"},
            {"nodewMenuLU0AddSecLU0Button", "vga_nodew_secondary_lu0"},
            {"nodewMenuHPRButton", "vga_nodew_hpr"},
            {"nodewMenuLoggingButton", "vga_sysw_logging"},
            {"nodewMenuTracingButton", "vga_nodew_tracing"},
            {"nodewMenuUsersWinButton", "vga_action_user"},
            {"nodewMenuRJEWinButton", "vga_action_rje"},
            {"nodewMenuLUPoolsWinButton", "vga_action_lu_pool"},
            {"nodewMenuCPICWinButton", "vga_action_cpic"},
            {"nodewMenuHelpAbout", "vga_menu_help_about"},
            {"nodewMenuDomainWinButton", "vga_raise_sys_window"}});
  // The LU 0 entry: the 0-to-3 entries and the upstream and TN host LU
  // entries each open one of the LU definitions, and among them is LU 0.
  std::set<std::string> lu_entries;
  // Which entry opens which definition is left open. Calls to add_lu0, add_3270_lu and add_3270_lu
  // pass, with two names in the set, while three calls to add_3270_lu fail because no entry adds
  // an LU 0.
  for (const char *entry : {"nodewMenuLU03Button", "nodewMenuUpstreamButton", "nodewMenuTNHostLUButton"}) {
    Names got = names_of(activate(named(top, entry)));
    ASSERT_EQ(got.size(), 1u) << entry;
    EXPECT_TRUE(got[0] == "vga_nodew_add_lu0" || got[0] == "vga_nodew_add_3270_lu" ||
                got[0] == "vga_nodew_add_3270_printer")
        << entry << " calls " << got[0];
    lu_entries.insert(got[0]);
  }
  EXPECT_EQ(lu_entries.count("vga_nodew_add_lu0"), 1u) << "no menu entry adds an LU 0";
  std::vector<Call> web1 = activate(named(top, "nodewMenuHelpWeb1"));
  ASSERT_EQ(web1.size(), 1u);
  EXPECT_EQ(web1[0].name, "vga_menu_help_web");
  EXPECT_EQ(web1[0].data, "1");
  std::vector<Call> web2 = activate(named(top, "nodewMenuHelpWeb2"));
  ASSERT_EQ(web2.size(), 1u);
  EXPECT_EQ(web2[0].data, "2");

  // The server button: pressing selects the node, activating opens it.
  for (const char *server : {"nodewServerIconButton", "nodewServerTextButton"}) {
    Widget w = named(top, server);
    // The icon and the text are separate widgets that act as one button, so both must carry both
    // callbacks.
    EXPECT_EQ(names_of(run_callbacks(w, XmNarmCallback)), Names{"vga_nodew_server_arm_cb"}) << server;
    EXPECT_EQ(names_of(activate(w)), Names{"vga_nodew_server"}) << server;
  }
  // Focus entering a pane selects it; a press in a list ends with the
  // window's disarm.
  EXPECT_EQ(names_of(run_callbacks(named(top, "nodewLinksForm"), XmNfocusCallback)),
            Names{"vga_nodew_select_top_pane"});
  EXPECT_EQ(names_of(run_callbacks(named(top, "nodewLUsForm"), XmNfocusCallback)),
            Names{"vga_nodew_select_middle_pane"});
  EXPECT_EQ(names_of(run_callbacks(named(top, "nodewRemSysForm"), XmNfocusCallback)),
            Names{"vga_nodew_select_bottom_pane"});
  for (const char *draw : {"nodewLinksDrawArea", "nodewLUsDrawArea", "nodewRemSysDrawArea"}) {
    EXPECT_EQ(names_of(run_callbacks(named(top, draw), XmNdisarmCallback)), Names{"vga_nodew_disarm"}) << draw;
  }

  const std::pair<const char *, const char *> buttons[] = {
      {"Start", "vga_nodew_start"}, {"Stop", "vga_nodew_stop"},     {"Add", "vga_nodew_add_items"},
      {"Delete", "vga_nodew_delete"}, {"Zoom", "vga_nodew_zoom"},   {"Status", "vga_nodew_status"},
      {"Copy", "vga_nodew_copy"}};
  for (const auto &[button, command] : buttons) {
    // The seven buttons share one enter and one leave action, so those must tell the buttons apart
    // by the widget they are called for.
    expect_toolbar_button(top, std::string("nodew") + button, command, "vga_nodew_enter_button",
                          "vga_nodew_leave_button");
  }
  XtDestroyWidget(f.shell);
}

TEST_F(LayoutX, AboutBox) {
  Fetched f = fetch("about", kind_of("about"));
  ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS));
  show(f, kind_of("about"));
  expect_widgets(f.main, {"aboutOKButton", "aboutVersion", "aboutLabel1"});
  Widget version = named(f.main, "aboutVersion");
  Widget logo = named(f.main, "aboutLabel1");
  Widget ok = named(f.main, "aboutOKButton");
  ASSERT_TRUE(version && logo && ok);
  EXPECT_TRUE(XmIsLabel(version));
  EXPECT_TRUE(XmIsLabel(logo));  // shows the logo
  // The close callback is merely recorded, so the dialog is still there for the default button
  // check below.
  EXPECT_EQ(names_of(activate(ok)), Names{"vga_close_cb"});
  Widget def = nullptr;
  XtVaGetValues(f.main, XmNdefaultButton, &def, nullptr);
  // The default button is the one the Return key activates, so Return closes the box.
  EXPECT_EQ(def, ok);
  XtDestroyWidget(f.shell);
}

TEST_F(LayoutX, StartHelpDialogShowsEitherForm) {
  Fetched f = fetch("shlpd", kind_of("shlpd"));
  ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS));
  std::vector<Widget> node, cs;
  // Both sets of labels are in the fetched tree, and lookup by name finds them whether managed or
  // not.
  for (int i = 1; i <= 4; ++i) {
    node.push_back(named(f.main, "shlpdNodeLabel" + std::to_string(i)));
    cs.push_back(named(f.main, "shlpdCSLabel" + std::to_string(i)));
    ASSERT_NE(node.back(), nullptr) << i;
    ASSERT_NE(cs.back(), nullptr) << i;
    EXPECT_TRUE(XmIsLabel(node.back()));
    EXPECT_TRUE(XmIsLabel(cs.back()));
  }
  // The node form, as the program shows it: the client/server labels hidden.
  for (Widget w : cs) XtUnmanageChild(w);
  show(f, kind_of("shlpd"));
  Position last_y = -1;
  for (Widget w : node) {
    Position y = 0;
    Dimension h = 0;
    XtVaGetValues(w, XmNy, &y, XmNheight, &h, nullptr);
    // last_y is the bottom pixel row of the label above. With y = 10 and height 20 it is 29, so
    // the next label must start at 30 or lower down, without overlap. The start value of -1 lets
    // the first label begin at 0.
    EXPECT_GT(y, last_y) << XtName(w) << " does not follow the label above it";
    EXPECT_GT(h, 0);
    last_y = static_cast<Position>(y + h - 1);
  }
  Widget yes = named(f.main, "shlpdYesButton");
  Widget no = named(f.main, "shlpdNoButton");
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(names_of(activate(yes)), Names{"vga_shlpd_yes"});
  EXPECT_EQ(names_of(activate(no)), Names{"vga_shlpd_no"});
  XtDestroyWidget(f.shell);
}

// The placeholders, the rows whose dialogs are not built yet, close like
// every dialog does.
TEST_F(LayoutX, PlaceholdersHaveACloseButton) {
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    // A placeholder is known by the procedure in its row, so a row that gets its own procedure
    // drops out of this test without a change here.
    if (row.get_widgets != vga_placeholder_get_widgets) continue;
    Fetched f = fetch(row.uid_name, row.kind);
    ASSERT_EQ(f.status, static_cast<Cardinal>(MrmSUCCESS)) << row.uid_name;
    std::string uid = row.uid_name;
    // Both names are built from the row's uid name. For "abc" they would be "abcPlaceholderLabel"
    // and "abcCloseButton".
    Widget label = named(f.main, uid + "PlaceholderLabel");
    Widget close = named(f.main, uid + "CloseButton");
    EXPECT_TRUE(label && XmIsLabel(label)) << uid;
    ASSERT_NE(close, nullptr) << uid;
    // The dialog is not shown for this, as running a callback list directly needs no window.
    EXPECT_EQ(names_of(activate(close)), Names{"vga_close_cb"}) << uid;
    XtDestroyWidget(f.shell);
  }
}

}  // namespace
