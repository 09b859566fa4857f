// The help and quick-help dialogs under a real X server: what they show, how
// links, Back and the index move through topics, Print through lp, closing,
// and what the program changes on them.  Runs under tests/harness/with-xvfb.sh.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/xomhelp.h"
#include "platform/help/xomhelp_store.h"
#include "tests/harness/xombtest.h"

namespace {

// One toolkit context and display serve the whole run. SetUpTestSuite fills both, and pump, press
// and open use them without checking, so none of these may run before it.
XtAppContext g_app = nullptr;
Display *g_display = nullptr;

// The appendix stands last in the file but first by title, which lets the index test tell sorting
// by title from file order. A "-" in a link line reaches the link procedure as an empty volume
// name, while a named volume such as TestVol is passed on as written.
const char kTestVolume[] =
    "topic first\n"
    "title The first topic\n"
    "text\n"
    "The first topic's text, long enough to wrap in a window of sixty columns: it goes on and on.\n"
    "\n"
    "A second paragraph.\n"
    "link 1 - second The second topic\n"
    "link 4 - lp(1) The lp command\n"
    "end\n"
    "topic second\n"
    "title The second topic\n"
    "text\n"
    "The second topic's text.\n"
    "link 1 TestVol third The third topic\n"
    "end\n"
    "topic third\n"
    "title The third topic\n"
    "text\n"
    "The third topic's text.\n"
    "end\n"
    "topic appendix\n"
    "title An appendix, last in the file\n"
    "text\n"
    "The appendix's text.\n"
    "end\n";

// The stream closes on return, so a script or volume written here is complete before another
// process or the store reads it.
void write_file(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A file that cannot be opened reads as an empty string, so a print that never happened shows up
// as a failed comparison.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Removes what an earlier test left, so an old fake lp or man cannot be found again. The commands
// have absolute paths because tests point PATH at directories that hold no rm or mkdir.
std::string make_dir(const std::string &relative) {
  std::string path = build_path(relative);
  std::string command = "/bin/rm -rf '" + path + "' && /bin/mkdir -p '" + path + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
  return path;
}

// Lets the toolkit handle what is pending, for about ms milliseconds.
void pump(int ms = 60) {
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (true) {
    // XSync sends the queued requests and waits until the server has handled them, so the events
    // they cause are already here when XtAppPending looks. False keeps those events in the queue.
    XSync(g_display, False);
    while (XtAppPending(g_app)) XtAppProcessEvent(g_app, XtIMAll);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 1 s 990 ms to 2 s 50 ms gives 1000 - 940 = 60. The
    // test comes after the events are handled, so even a very short pump handles them once.
    long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= ms) break;
    // Five milliseconds of sleep keep the loop from spinning while timers run down and the server
    // answers.
    struct timespec pause = {0, 5 * 1000000};
    nanosleep(&pause, nullptr);
  }
}

// Callers pass "*name", which matches at any depth below the dialog. A null result means that no
// such widget exists, and several tests check for exactly that.
Widget child(Widget dialog, const char *name) { return XtNameToWidget(dialog, name); }

// Runs the button's own action with a made-up event, so neither pointer nor focus matters. It goes
// round the event dispatch, where Xt would drop input for insensitive widgets. The widget must be
// realized, since the event carries its window. A null widget ends only this function: the calling
// test is marked failed but goes on.
void press(Widget w) {
  ASSERT_NE(nullptr, w);
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xbutton.type = ButtonPress;
  event.xbutton.display = g_display;
  event.xbutton.window = XtWindow(w);
  event.xbutton.time = CurrentTime;
  XtCallActionProc(w, "ArmAndActivate", &event, nullptr, 0);
  pump(20);
}

// The markers for a missing widget or topic differ between these helpers, so two failed lookups
// never compare equal. XmTextGetString returns a copy that has to be freed.
std::string text_of(Widget dialog) {
  Widget text = child(dialog, "*topicText");
  if (!text) return "(no text widget)";
  char *s = XmTextGetString(text);
  std::string out = s ? s : "";
  XtFree(s);
  return out;
}

// Unlike most resources, XmNlabelString is handed out as a copy, so the compound string is freed
// here along with the plain text made from it.
std::string label_of(Widget w) {
  if (!w) return "(no widget)";
  XmString s = nullptr;
  XtVaGetValues(w, XmNlabelString, &s, nullptr);
  char *text = static_cast<char *>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text ? text : "";
  XtFree(text);
  XmStringFree(s);
  return out;
}

// Works like label_of, for the message of a message box: both the compound string and its plain
// form belong to the caller.
std::string message_of(Widget box) {
  XmString s = nullptr;
  XtVaGetValues(box, XmNmessageString, &s, nullptr);
  char *text = static_cast<char *>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text ? text : "";
  XtFree(text);
  XmStringFree(s);
  return out;
}

// Gives the expected text straight from the store, so the tests compare what a dialog shows with
// what the store delivers and need no formatted text of their own.
std::string store_text(const char *volume, const char *location) {
  // The buffer is static to keep a text of the maximum size off the stack. Each call overwrites
  // it, which is harmless because the result is copied into a string on return.
  static char text[XOMHELP_MAX_TEXT + 1];
  char title[XOMHELP_TITLE_SIZE];
  if (!xomhelp_find_topic(volume, location, title, sizeof title, text, sizeof text)) return "(no topic)";
  return text;
}

std::string store_title(const char *volume, const char *location) {
  char title[XOMHELP_TITLE_SIZE];
  // The null buffer of size 0 asks for the title alone.
  if (!xomhelp_find_topic(volume, location, title, sizeof title, nullptr, 0)) return "(no topic)";
  return title;
}

// Holds copies of the link's strings, so a record stays readable whatever becomes of the link
// after the call.
struct LinkCall {
  Widget dialog;
  int kind;
  std::string volume, location;
};

// The client data is the test's vector of LinkCall, which has to live as long as links of that
// dialog may still be pressed.
void record_link(Widget dialog, const XomHelpLink *link, XtPointer data) {
  static_cast<std::vector<LinkCall> *>(data)->push_back({dialog, link->kind, link->volume, link->location});
}

struct CloseCall {
  Widget widget;
  int reason;
};

// Keeps the reason so that tests can tell the Close button from the window manager. A call without
// callback data is recorded as -1.
void record_close(Widget w, XtPointer data, XtPointer call) {
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  static_cast<std::vector<CloseCall> *>(data)->push_back({w, cbs ? cbs->reason : -1});
}

// Closes the way the program does: destroys the dialog's shell.
void destroy_shell(Widget w, XtPointer, XtPointer) {
  // Climbs from the widget to the nearest shell. Xt destroys in two phases, so calling this from
  // within one of the dialog's own callbacks only marks the widgets, and their memory goes after
  // the callback has returned.
  Widget shell = w;
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  XtDestroyWidget(shell);
}

void count_call(Widget, XtPointer data, XtPointer) { ++*static_cast<int *>(data); }

// Chooses the create function in open. Tests of behaviour common to both dialogs loop over the two
// values.
enum Kind { kFull, kQuick };

// Gives every test a fresh volume directory and a PATH without commands, and keeps track of the
// shells it opens. The environment belongs to the whole process, so TearDown has to put back what
// SetUp and the test changed.
class HelpDialogs : public ::testing::Test {
 protected:
  std::string volume_dir;
  std::string saved_path;
  // Shells that TearDown destroys. An entry turns null once the test itself has got rid of that
  // shell.
  std::vector<Widget> shells;

  static void SetUpTestSuite() {
    // The toolkit must be initialized only once in the process, so a second call leaves the
    // existing context alone.
    if (g_app) return;
    static int argc = 1;
    static char arg0[] = "gui_help";
    static char *argv[] = {arg0, nullptr};
    static String fallbacks[] = {"*mnemonicCharSet: ISO8859-1", nullptr};
    // Installs the default language procedure, which sets the locale. This has to come before the
    // display is opened.
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    Widget top = XtOpenApplication(&g_app, "XOmbrelay", nullptr, 0, &argc, argv, fallbacks,
                                   applicationShellWidgetClass, nullptr, 0);
    g_display = XtDisplay(top);
  }

  void SetUp() override {
    ASSERT_NE(nullptr, g_display) << "no X display (run under tests/harness/with-xvfb.sh)";
    volume_dir = make_dir("tests/data/help-gui");
    write_file(volume_dir + "/TestVol.hlp", kTestVolume);
    setenv("XOMBRELAY_HELP_DIR", volume_dir.c_str(), 1);
    // Follows each change of XOMBRELAY_HELP_DIR, here, in TearDown and in Screenshots, so that
    // topics are looked up in the new directory.
    xomhelp_forget_volumes();
    // Copied into a string because the pointer from getenv may no longer be valid after the setenv
    // below.
    const char *p = std::getenv("PATH");
    saved_path = p ? p : "";
    // No lp and no man unless a test provides them.
    setenv("PATH", make_dir("tests/data/help-gui-path").c_str(), 1);
  }

  void TearDown() override {
    for (Widget shell : shells) {
      if (shell) XtDestroyWidget(shell);
    }
    pump(10);
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("XOMBRELAY_HELP_DIR");
    xomhelp_forget_volumes();
  }

  // A dialog in an application shell of its own, shown, as the program makes it.
  // follows_child: the shell takes the sizes its child asks for (the
  // program's help shells do not).
  Widget open(Kind kind, const char *volume = "TestVol", const char *location = "first", bool follows_child = true) {
    Widget shell = XtVaAppCreateShell(nullptr, "XOmbrelay", applicationShellWidgetClass, g_display,
                                      XmNallowShellResize, follows_child ? True : False, nullptr);
    // Recorded before the dialog is made, so that TearDown cleans up the shell even if creating
    // the dialog fails.
    shells.push_back(shell);
    Widget dialog = kind == kFull ? xomhelp_create_help_dialog(shell, "helpDialog")
                                  : xomhelp_create_quick_dialog(shell, "helpDialog");
    EXPECT_NE(nullptr, dialog);
    if (!dialog) return nullptr;
    // The topic and its 60 columns are set before the shell is realized, so the window gets its
    // first size from the finished dialog.
    xomhelp_set_topic(dialog, volume, location, XOMHELP_TYPE_TOPIC, 60, "Help");
    XtManageChild(dialog);
    XtRealizeWidget(shell);
    pump();
    return dialog;
  }

  // The shell is gone: the test's teardown must not destroy it again.
  void forget_shell(Widget shell) {
    for (Widget &s : shells) {
      if (s == shell) s = nullptr;
    }
  }

  void index_beside_the_text(Widget dialog);

  void fake_lp(const std::string &dir) {
    // The script stores its standard input in the file "printed" beside itself. It calls cat by
    // its full path because PATH holds only this directory while it runs.
    write_file(dir + "/lp", "#!/bin/sh\n/bin/cat > '" + dir + "/printed'\n");
    chmod((dir + "/lp").c_str(), 0755);
  }
};

// ---------------------------------------------------------------- showing
TEST_F(HelpDialogs, ShowTheTopicWithItsTitleTextAndLinks) {
  for (Kind kind : {kFull, kQuick}) {
    SCOPED_TRACE(kind == kFull ? "full" : "quick");
    Widget d = open(kind);
    ASSERT_NE(nullptr, d);
    EXPECT_STREQ("helpDialog", XtName(d));
    EXPECT_EQ(store_text("TestVol", "first"), text_of(d));
    EXPECT_EQ(store_title("TestVol", "first"), label_of(child(d, "*topicTitle")));
    char *title = nullptr;
    // The window title belongs to the shell, the dialog's parent. Xt returns its own pointer for
    // it, so it is not freed.
    XtVaGetValues(XtParent(d), XmNtitle, &title, nullptr);
    EXPECT_STREQ("Help", title);
    short columns = 0;
    XtVaGetValues(child(d, "*topicText"), XmNcolumns, &columns, nullptr);
    EXPECT_EQ(60, columns);
    Boolean editable = True;
    XtVaGetValues(child(d, "*topicText"), XmNeditable, &editable, nullptr);
    EXPECT_FALSE(editable);
    EXPECT_EQ("The second topic", label_of(child(d, "*link0")));
    EXPECT_EQ("The lp command", label_of(child(d, "*link1")));
    EXPECT_TRUE(XtIsManaged(child(d, "*link1")));
    // The topic has two links, so a third button may be missing or merely unmanaged; both count as
    // not shown.
    Widget third_link = child(d, "*link2");
    EXPECT_TRUE(third_link == nullptr || !XtIsManaged(third_link));
    EXPECT_FALSE(XtIsSensitive(child(d, "*btnBoxBackBtn")));
    EXPECT_TRUE(XtIsManaged(child(d, "*btnBoxPrintBtn")));
    EXPECT_TRUE(XtIsManaged(child(d, "*btnBoxCloseBtn")));
    if (kind == kFull) {
      ASSERT_NE(nullptr, child(d, "*btnBoxIndexBtn"));
      EXPECT_TRUE(XtIsManaged(child(d, "*btnBoxIndexBtn")));
      EXPECT_EQ(nullptr, xomhelp_quick_child(d, XOMHELP_QUICK_MORE));
      EXPECT_EQ(nullptr, xomhelp_quick_child(d, XOMHELP_QUICK_HELP));
    } else {
      EXPECT_EQ(nullptr, child(d, "*btnBoxIndexBtn"));
      // Each button must be the same widget whether reached by number or by name. More exists from
      // the start but stays unmanaged until the program wants it.
      struct {
        XomHelpQuickChild which;
        const char *name;
        bool managed;
      } buttons[] = {{XOMHELP_QUICK_BACK, "*btnBoxBackBtn", true},  {XOMHELP_QUICK_PRINT, "*btnBoxPrintBtn", true},
                     {XOMHELP_QUICK_MORE, "*btnBoxMoreBtn", false}, {XOMHELP_QUICK_CLOSE, "*btnBoxCloseBtn", true},
                     {XOMHELP_QUICK_HELP, "*btnBoxHelpBtn", true}};
      for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(nullptr, xomhelp_quick_child(d, b.which));
        EXPECT_EQ(child(d, b.name), xomhelp_quick_child(d, b.which));
        EXPECT_EQ(b.managed, static_cast<bool>(XtIsManaged(xomhelp_quick_child(d, b.which))));
      }
    }
  }
}

TEST_F(HelpDialogs, SayWhatIsMissing) {
  struct Case {
    const char *volume, *location;
    int type;
    std::vector<std::string> said;
  } cases[] = {
      {"TestVol", "nowhere", XOMHELP_TYPE_TOPIC, {"TestVol", "nowhere"}},
      {"NoSuchVolume", "first", XOMHELP_TYPE_TOPIC, {"NoSuchVolume", "not found"}},
      {"TestVol", "lp(1)", XOMHELP_TYPE_MAN_PAGE, {"lp(1)", "not installed", "man 1 lp"}},
      {"TestVol", "first", 7, {"not provided"}},
  };
  Widget d = open(kQuick);
  ASSERT_NE(nullptr, d);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.location);
    xomhelp_set_topic(d, c.volume, c.location, c.type, 60, "Help");
    pump(10);
    std::string shown = text_of(d);
    for (const std::string &s : c.said) EXPECT_NE(std::string::npos, shown.find(s)) << shown;
    Widget link0 = child(d, "*link0");
    EXPECT_TRUE(link0 == nullptr || !XtIsManaged(link0)) << "no links of the earlier topic stay";
  }
}

TEST_F(HelpDialogs, ShowAManualPageThatManFormats) {
  std::string dir = make_dir("tests/data/help-gui-man");
  // This man prints each letter of LP, a backspace and the letter again, the way manual pages mark
  // bold, followed by its arguments and MANWIDTH. PATH holds only this directory, so the script
  // depends on printf being built into the shell.
  write_file(dir + "/man", "#!/bin/sh\nprintf 'L\\bLP\\bP(1)\\n\\nargs %s width %s\\n' \"$*\" \"$MANWIDTH\"\n");
  chmod((dir + "/man").c_str(), 0755);
  setenv("PATH", dir.c_str(), 1);
  Widget d = open(kQuick);
  ASSERT_NE(nullptr, d);
  xomhelp_set_topic(d, "TestVol", "lp(1)", XOMHELP_TYPE_MAN_PAGE, 72, "Help");
  pump(10);
  // The overstrikes are gone: L, backspace, L, P, backspace, P has become LP. The location lp(1)
  // was split into section 1 and name lp, passed after "--", and the 72 columns arrived as
  // MANWIDTH.
  EXPECT_EQ("LP(1)\n\nargs -- 1 lp width 72\n", text_of(d));
  EXPECT_EQ("Manual page lp(1)", label_of(child(d, "*topicTitle")));
}

// ---------------------------------------------------------------- links and Back
TEST_F(HelpDialogs, FollowALinkThroughTheLinkProcedure) {
  for (Kind kind : {kFull, kQuick}) {
    SCOPED_TRACE(kind == kFull ? "full" : "quick");
    Widget d = open(kind);
    ASSERT_NE(nullptr, d);
    std::vector<LinkCall> calls;
    xomhelp_set_link_proc(d, record_link, &calls);
    // With a link procedure set, a press only reports the link, so the first topic is still shown
    // and its second link can be pressed right after.
    press(child(d, "*link0"));
    press(child(d, "*link1"));
    xomhelp_set_topic(d, "TestVol", "second", XOMHELP_TYPE_TOPIC, 60, "Help");
    pump(10);
    press(child(d, "*link0"));
    // The first two links come from the first topic and give no volume; the third comes from the
    // second topic, which names TestVol.
    struct {
      int kind;
      const char *volume, *location;
    } expected[] = {{XOMHELP_LINK_TOPIC, "", "second"},
                    {XOMHELP_LINK_MAN_PAGE, "", "lp(1)"},
                    {XOMHELP_LINK_TOPIC, "TestVol", "third"}};
    // Stops here on a wrong count, since the loop below reads three entries.
    ASSERT_EQ(3u, calls.size());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(d, calls[i].dialog);
      EXPECT_EQ(expected[i].kind, calls[i].kind);
      EXPECT_EQ(expected[i].volume, calls[i].volume);
      EXPECT_EQ(expected[i].location, calls[i].location);
    }
    // The program decides where a followed topic shows: this dialog stays.
    EXPECT_EQ(store_text("TestVol", "second"), text_of(d));
    // Back covers only moves made inside the dialog, and the link procedure took these over.
    EXPECT_FALSE(XtIsSensitive(child(d, "*btnBoxBackBtn")));
  }
}

TEST_F(HelpDialogs, BackReturnsThroughTheTopicsFollowedInTheDialog) {
  for (Kind kind : {kFull, kQuick}) {
    SCOPED_TRACE(kind == kFull ? "full" : "quick");
    Widget d = open(kind);
    ASSERT_NE(nullptr, d);
    // Fetched once and used to the end: the same Back button must survive every change of topic.
    Widget back = child(d, "*btnBoxBackBtn");
    press(child(d, "*link0"));  // first -> second
    EXPECT_EQ(store_text("TestVol", "second"), text_of(d));
    EXPECT_TRUE(XtIsSensitive(back));
    press(child(d, "*link0"));  // second -> third
    EXPECT_EQ(store_text("TestVol", "third"), text_of(d));
    press(back);
    EXPECT_EQ(store_text("TestVol", "second"), text_of(d));
    EXPECT_EQ(store_title("TestVol", "second"), label_of(child(d, "*topicTitle")));
    press(back);
    EXPECT_EQ(store_text("TestVol", "first"), text_of(d));
    EXPECT_EQ("The second topic", label_of(child(d, "*link0")));
    EXPECT_FALSE(XtIsSensitive(back));
    press(back);  // nothing further back
    EXPECT_EQ(store_text("TestVol", "first"), text_of(d));
    // A manual page link without a link procedure shows in place too.
    press(child(d, "*link1"));
    // SetUp's PATH has no man, so what appears is the message about the missing page, which names
    // lp(1).
    EXPECT_NE(std::string::npos, text_of(d).find("lp(1)"));
    // A topic the program sets starts the history anew.
    xomhelp_set_topic(d, "TestVol", "third", XOMHELP_TYPE_TOPIC, 60, "Help");
    pump(10);
    EXPECT_FALSE(XtIsSensitive(back));
  }
}

// The item table still belongs to the list and must not be freed; only the text made from each
// item is.
std::vector<std::string> list_items(Widget list) {
  int count = 0;
  XmStringTable items = nullptr;
  XtVaGetValues(list, XmNitemCount, &count, XmNitems, &items, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    char *item = static_cast<char *>(
        XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    out.push_back(item ? item : "");
    XtFree(item);
  }
  return out;
}

// The variable must be exactly a Dimension, because XtVaGetValues writes through the pointer with
// the resource's own size.
Dimension width_of(Widget w) {
  Dimension width = 0;
  XtVaGetValues(w, XmNwidth, &width, nullptr);
  return width;
}

TEST_F(HelpDialogs, IndexListsTheVolumesTopicsByTitleAndGoesToTheChosenOne) {
  Widget d = open(kFull);
  ASSERT_NE(nullptr, d);
  // The list sits in a scrolled window, and it is this parent that is managed or unmanaged to show
  // or hide the index.
  Widget list = child(d, "*indexList");
  ASSERT_NE(nullptr, list);
  EXPECT_FALSE(XtIsManaged(XtParent(list))) << "the index starts hidden";
  // As the program's Help > Index does: the button's activate callbacks, no event.
  XtCallCallbacks(child(d, "*btnBoxIndexBtn"), XmNactivateCallback, nullptr);
  pump();
  EXPECT_TRUE(XtIsManaged(XtParent(list)));
  const std::vector<std::string> items = list_items(list);
  EXPECT_EQ(items, (std::vector<std::string>{"An appendix, last in the file", "The first topic", "The second topic",
                                             "The third topic"}));
  int *selected = nullptr;
  int selected_count = 0;
  ASSERT_TRUE(XmListGetSelectedPos(list, &selected, &selected_count));
  ASSERT_EQ(1, selected_count);
  // List positions count from 1 and the vector from 0: the first topic is in row 2, which is
  // items[1].
  EXPECT_EQ("The first topic", items[static_cast<std::size_t>(selected[0] - 1)]) << "the topic shown";
  XtFree(reinterpret_cast<char *>(selected));
  // A topic far down the index is scrolled into view.
  {
    int top = 0, visible = 0;
    // With two visible rows, four topics no longer fit. The third topic is in row 4, so a top of 3
    // passes (3 + 2 = 5 > 4), while a top of 2 leaves it just out of view (2 + 2 = 4).
    XtVaSetValues(list, XmNvisibleItemCount, 2, nullptr);
    xomhelp_set_topic(d, "TestVol", "third", XOMHELP_TYPE_TOPIC, 60, "Help");
    pump();
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    EXPECT_LE(top, 4);
    EXPECT_GT(top + visible, 4) << "the row of the third topic is out of view";
    // Puts the first topic back for the steps below and, being set by the program, starts the
    // history anew, so that the later Back has a single step to undo.
    xomhelp_set_topic(d, "TestVol", "first", XOMHELP_TYPE_TOPIC, 60, "Help");
    pump();
  }

  // Return on the first row (the last topic of the file) shows it; Back
  // returns to the first topic.
  XmListSetKbdItemPos(list, 1);
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xkey.type = KeyPress;
  event.xkey.display = g_display;
  event.xkey.window = XtWindow(list);
  XtCallActionProc(list, "ListKbdActivate", &event, nullptr, 0);
  pump();
  EXPECT_EQ(store_text("TestVol", "appendix"), text_of(d));
  press(child(d, "*btnBoxBackBtn"));
  EXPECT_EQ(store_text("TestVol", "first"), text_of(d));
}

// The index takes room beside the text without taking it from the text, and
// the Index button hides it again.
TEST_F(HelpDialogs, TheIndexLeavesTheTextItsWidthAndCanBeHiddenAgain) {
  // With false the shell refuses size requests from its child, so the dialog has to widen the
  // window by other means; with true the request is granted. Both must give the same result.
  for (bool follows_child : {false, true}) {
    SCOPED_TRACE(follows_child ? "a shell that follows its child" : "a shell of fixed size");
    index_beside_the_text(open(kFull, "TestVol", "first", follows_child));
  }
}

void HelpDialogs::index_beside_the_text(Widget d) {
  ASSERT_NE(nullptr, d);
  Widget shell = XtParent(d);
  Widget text_sw = XtParent(child(d, "*topicText"));
  Widget index = child(d, "*btnBoxIndexBtn");
  Widget index_sw = XtParent(child(d, "*indexList"));
  // These widths and the label are taken while the index is hidden, and each round has to come
  // back to exactly them.
  const Dimension text_width = width_of(text_sw);  // the 60 columns the program asked for
  const Dimension window_width = width_of(shell);
  const std::string label = label_of(index);
  // The second round shows that showing and hiding leaves nothing behind, such as a window that
  // grows a little each time.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    press(index);
    pump();
    ASSERT_TRUE(XtIsManaged(index_sw));
    EXPECT_GE(width_of(text_sw), text_width) << "the text keeps its 60 columns";
    EXPECT_GT(width_of(index_sw), 60) << "an index one can read";
    EXPECT_GT(width_of(shell), window_width);
    EXPECT_NE(label_of(index), label) << "the button says it hides the index now";
    press(index);
    pump();
    EXPECT_FALSE(XtIsManaged(index_sw));
    EXPECT_EQ(width_of(shell), window_width);
    EXPECT_EQ(width_of(text_sw), text_width);
    EXPECT_EQ(label_of(index), label);
  }
  // A window that is already nearly as wide as the screen: the index is
  // narrowed to the room left, and the window stays on the screen.
  const int screen_width = WidthOfScreen(XtScreen(shell));
  // Leaves 200 pixels of screen: on a screen 1024 wide the window becomes 824, and an index of at
  // most 200 must fit beside it.
  XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(screen_width - 200), nullptr);
  pump();
  const Dimension wide_text = width_of(text_sw);
  press(index);
  pump();
  EXPECT_LE(width_of(shell), screen_width);
  EXPECT_LE(width_of(index_sw), 200);
  // The text may give up some of its extra width to the index, but never falls below its 60
  // columns and loses at most 200 pixels. The sum is computed as int, so it cannot wrap like a
  // Dimension.
  EXPECT_GE(width_of(text_sw), text_width);
  EXPECT_GE(width_of(text_sw) + 200, wide_text);
}

// ---------------------------------------------------------------- print
TEST_F(HelpDialogs, PrintHandsTheTopicToLpOrSaysPrintingIsNotAvailable) {
  std::string lp_dir = make_dir("tests/data/help-gui-lp");
  std::string empty_dir = make_dir("tests/data/help-gui-nolp");
  fake_lp(lp_dir);
  for (Kind kind : {kFull, kQuick}) {
    SCOPED_TRACE(kind == kFull ? "full" : "quick");
    Widget d = open(kind);
    ASSERT_NE(nullptr, d);
    // Removes the output of the previous dialog kind, which would otherwise satisfy the comparison
    // even if nothing were printed now.
    std::remove((lp_dir + "/printed").c_str());
    setenv("PATH", lp_dir.c_str(), 1);
    press(child(d, "*btnBoxPrintBtn"));
    char expected[4096];
    // Printing wraps at 72 columns whatever the window uses; the dialog itself was opened with 60.
    xomhelp_format_for_print(store_title("TestVol", "first").c_str(), store_text("TestVol", "first").c_str(), 72,
                             expected, sizeof expected);
    // Read straight after the press, so lp must have finished by the time press returns.
    EXPECT_EQ(std::string(expected), read_file(lp_dir + "/printed"));
    Widget box = child(d, "*printMessage");
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(XtIsManaged(box));
    EXPECT_NE(std::string::npos, message_of(box).find("sent to the printer")) << message_of(box);
    // Hidden by hand, so that finding it managed again proves that the second Print raised it. The
    // same box is used for both messages.
    XtUnmanageChild(box);

    setenv("PATH", empty_dir.c_str(), 1);
    press(child(d, "*btnBoxPrintBtn"));
    EXPECT_TRUE(XtIsManaged(box));
    EXPECT_NE(std::string::npos, message_of(box).find("Printing is not available on this system"))
        << message_of(box);
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
  }
}

// ---------------------------------------------------------------- closing
TEST_F(HelpDialogs, CloseCallsTheCloseCallbacksWhichMayDestroyTheShell) {
  for (Kind kind : {kFull, kQuick}) {
    SCOPED_TRACE(kind == kFull ? "full" : "quick");
    Widget d = open(kind);
    ASSERT_NE(nullptr, d);
    Widget shell = XtParent(d);
    std::vector<CloseCall> calls;
    // The callbacks run in the order they were added: record, destroy, record. One entry in calls
    // therefore means that the calls stopped after the shell was destroyed.
    xomhelp_add_close_callback(d, record_close, &calls);
    xomhelp_add_close_callback(d, destroy_shell, nullptr);
    xomhelp_add_close_callback(d, record_close, &calls);  // after the destroy: not called
    press(child(d, "*btnBoxCloseBtn"));
    // Has to come before anything that can end the test early, or TearDown would destroy the shell
    // a second time.
    forget_shell(shell);
    ASSERT_EQ(1u, calls.size());
    // Compares the pointer value only; the dialog is gone by now and must not be used.
    EXPECT_EQ(d, calls[0].widget);
    EXPECT_EQ(XmCR_ACTIVATE, calls[0].reason);
    pump();
  }
}

TEST_F(HelpDialogs, TheWindowManagersCloseCallsTheCloseCallbacks) {
  Widget d = open(kQuick);
  ASSERT_NE(nullptr, d);
  Widget shell = XtParent(d);
  std::vector<CloseCall> calls;
  xomhelp_add_close_callback(d, record_close, &calls);
  // The client message a window manager sends.
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.display = g_display;
  event.xclient.window = XtWindow(shell);
  // A close request is a WM_PROTOCOLS message in 32-bit format whose first long is the
  // WM_DELETE_WINDOW atom.
  event.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is this process. It arrives through the normal queue, so the pump is needed before
  // looking at calls.
  XSendEvent(g_display, XtWindow(shell), False, NoEventMask, &event);
  pump();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(d, calls[0].widget);
  // The reason differs from the XmCR_ACTIVATE of the Close button, so callbacks can tell the two
  // ways of closing apart.
  EXPECT_EQ(XmCR_PROTOCOLS, calls[0].reason);
  EXPECT_FALSE(shell->core.being_destroyed) << "the shell stays until the program closes it";
}

TEST_F(HelpDialogs, WithoutCloseCallbacksCloseHidesTheDialog) {
  Widget d = open(kQuick);
  ASSERT_NE(nullptr, d);
  press(child(d, "*btnBoxCloseBtn"));
  // The dialog is only unmanaged and still exists, so it can be asked about here and TearDown
  // still destroys its shell.
  EXPECT_FALSE(XtIsManaged(d));
}

// ---------------------------------------------------------------- what the program changes
TEST_F(HelpDialogs, TheProgramRelabelsRemovesAndShowsQuickButtons) {
  Widget d = open(kQuick);
  ASSERT_NE(nullptr, d);
  Widget help = xomhelp_quick_child(d, XOMHELP_QUICK_HELP);
  XtDestroyWidget(help);
  pump(10);
  // The lookup must notice that the program destroyed the button and return null, not the old
  // pointer.
  EXPECT_EQ(nullptr, xomhelp_quick_child(d, XOMHELP_QUICK_HELP));
  Widget back = xomhelp_quick_child(d, XOMHELP_QUICK_BACK);
  XmString label = XmStringCreateLocalized(const_cast<char *>("Previous"));
  XtVaSetValues(back, XmNlabelString, label, nullptr);
  // The widget keeps its own copy of the label, so ours can be freed at once.
  XmStringFree(label);
  EXPECT_EQ("Previous", label_of(child(d, "*btnBoxBackBtn")));
  Widget more = xomhelp_quick_child(d, XOMHELP_QUICK_MORE);
  int more_pressed = 0;
  XtAddCallback(more, XmNactivateCallback, count_call, &more_pressed);
  XtManageChild(more);
  pump(10);
  press(more);
  EXPECT_EQ(1, more_pressed);
  // The help button of a dialog the program keeps: help on help, through the link procedure.
  Widget d2 = open(kQuick);
  std::vector<LinkCall> calls;
  xomhelp_set_link_proc(d2, record_link, &calls);
  press(xomhelp_quick_child(d2, XOMHELP_QUICK_HELP));
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(XOMHELP_LINK_TOPIC, calls[0].kind);
  EXPECT_EQ("Help4Help", calls[0].volume);
  EXPECT_EQ("_hometopic", calls[0].location);
}

// ---------------------------------------------------------------- screenshots
// A quick help and a full help window on the real volumes, as the program sets
// them up, into the build folder for a person to look at.
TEST_F(HelpDialogs, Screenshots) {
  // This test needs the real PATH: mkdir and xwd are called by name, without a directory.
  setenv("PATH", saved_path.c_str(), 1);
  setenv("XOMBRELAY_HELP_DIR", source_path("help").c_str(), 1);
  xomhelp_forget_volumes();
  std::string dir = build_path("tests/screenshots");
  ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
  struct Shot {
    Kind kind;
    const char *location, *file;
    bool print;  // with the message of a Print that found no lp
  } shots[] = {{kQuick, "lu62d", "help-quick.png", false},
               {kFull, "_hometopic", "help-full.png", false},
               {kQuick, "readonly", "help-print-unavailable.png", true}};
  for (const Shot &s : shots) {
    SCOPED_TRACE(s.file);
    Widget d = open(s.kind, "Help4Ombrelay", s.location);
    ASSERT_NE(nullptr, d);
    if (s.kind == kQuick) {
      // Swaps Help for More in the quick dialog, while the full dialog is pictured with its index
      // open.
      XtUnmanageChild(xomhelp_quick_child(d, XOMHELP_QUICK_HELP));
      XtManageChild(xomhelp_quick_child(d, XOMHELP_QUICK_MORE));
    } else {
      XtCallCallbacks(child(d, "*btnBoxIndexBtn"), XmNactivateCallback, nullptr);
    }
    EXPECT_EQ(store_text("Help4Ombrelay", s.location), text_of(d));
    if (s.print) {
      // PATH lacks lp only during the press, which brings up the message that printing is not
      // available. It is restored at once because the screenshot command needs it.
      setenv("PATH", make_dir("tests/data/help-gui-path").c_str(), 1);
      press(child(d, "*btnBoxPrintBtn"));
      setenv("PATH", saved_path.c_str(), 1);
    }
    // A longer wait than elsewhere, so that everything is painted before the picture is taken.
    pump(300);
    std::string path = dir + "/" + s.file;
    std::remove(path.c_str());
    // Takes the whole root window, which is why each shell is destroyed at the end of its round
    // and does not appear in the next picture.
    std::string command = "xwd -root -silent | /usr/bin/convert xwd:- png:'" + path + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
    // The status of a pipeline is that of its last command, so a failing xwd need not show above.
    // The file is therefore checked for existence and a plausible size.
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_GT(st.st_size, 1000);
    Widget shell = XtParent(d);
    // Taken off the list before it is destroyed, so TearDown leaves it alone.
    forget_shell(shell);
    XtDestroyWidget(shell);
    pump(50);
  }
}

}  // namespace
