// How the windows open on screens of several sizes, with and without a window
// manager, in both modes: every window within the screen with its message bar
// in view, each pane of a node window at least three lines high, and the
// titles.  One configuration a run, from the environment: the screen of the
// X server (tests/harness/with-xvfb.sh), XOMB_TEST_WM=mwm for a window
// manager, XOMBRELAY_CLIENT_SERVER for the mode and XOMB_TEST_HELD=1 for a
// domain that another administrator holds (the tool is read-only then), and
// XOMB_TEST_GEOMETRY for a position the user asks for every window.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/wmtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgasyswi.h"
#include "vga/windows/vgawin.h"

namespace {
bool env_is(const char *name, const char *value) {
  const char *v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool domain_mode() { return !env_is("XOMBRELAY_CLIENT_SERVER", "no"); }

// The run's configuration in a word, for the screenshots' names.
std::string configuration() {
  std::string name = domain_mode() ? "domain" : "standalone";
  if (gvga_display) {
    name += "-" + std::to_string(DisplayWidth(gvga_display, DefaultScreen(gvga_display))) + "x" +
            std::to_string(DisplayHeight(gvga_display, DefaultScreen(gvga_display)));
  }
  name += env_is("XOMB_TEST_WM", "mwm") ? "-mwm" : "-nowm";
  if (env_is("XOMB_TEST_HELD", "1")) name += "-readonly";
  if (std::getenv("XOMB_TEST_GEOMETRY")) name += "-placed";
  return name;
}

VGA_NODE *node_named(const char *name) {
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    std::string have(n->name, VGA_NODE_NAME_LENGTH);
    have = have.substr(0, have.find_last_not_of(std::string(" \0", 2)) + 1);
    if (have == name) return n;
  }
  return nullptr;
}

// Puts away what stands over the windows after the build: the boxes of the
// main window and the start help dialogs.
void close_what_stands_over() {
  for (int i = 0; i < 5 && gvga_main_dialog && gvga_main_dialog->modal_dlg.open; ++i) {
    app_press(XmMessageBoxGetChild(gvga_main_dialog->modal_dlg.dialog, XmDIALOG_OK_BUTTON));
    app_run(100);
  }
  NB_LQE *head = &gvga_uid_desc[VGA_UID_SHLPD].instances;
  std::vector<VGA_DIALOG_DESC *> open;
  for (NB_LQE *l = head->next; l && l != head; l = l->next) {
    auto *d = NB_LIST_ENTRY(l, VGA_DIALOG_DESC, instance_link);
    if (d->displayed) open.push_back(d);
  }
  for (VGA_DIALOG_DESC *d : open) vga_close_children(d, 1, 1);
  app_run(100);
}

bool viewable(Widget shell) {
  if (shell == nullptr || !XtIsRealized(shell)) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(gvga_display, XtWindow(shell), &a) && a.map_state == IsViewable;
}

// Waits until the window is on the screen and the window manager has done
// with it (its frame stays where it is for a while).
void settle(Widget shell) {
  app_run_until([&] { return viewable(shell); }, 5000);
  std::string last;
  for (int i = 0; i < 30; ++i) {
    app_run(100);
    std::string now = rect_text(frame_rect(gvga_display, XtWindow(shell))) + " " +
                      rect_text(window_rect(gvga_display, XtWindow(shell)));
    if (now == last) break;
    last = now;
  }
}

std::string title(NB_USHORT message, const std::string &name) {
  char text[400];
  vga_print_msg(text, sizeof text, vga_msg(message), "s", name.c_str());
  return text;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (env_is("XOMB_TEST_WM", "mwm")) wm_ok = wm_start();
    std::string home = build_path("tests/home-window-fit");
    write_text(home + "/.xombrc", "");
    ::setenv("HOME", home.c_str(), 1);
    std::string domain;
    if (env_is("XOMB_TEST_HELD", "1")) {
      // The sample domain, held by another administrator.
      domain = build_path("tests/data/held-domain-" + std::to_string(::getpid()));
      std::string command = "rm -rf '" + domain + "' && cp -r '" + source_path("sim") + "' '" + domain + "'";
      if (std::system(command.c_str()) != 0) return;
      std::string cfg = read_file(domain + "/domain.cfg");
      std::size_t at = cfg.find("\ndomain\n");
      if (at == std::string::npos) return;
      cfg.insert(at + 8, "    held_by_another_administrator = yes\n");
      write_text(domain + "/domain.cfg", cfg);
    }
    std::vector<std::string> args;
    if (const char *geometry = std::getenv("XOMB_TEST_GEOMETRY")) {
      // Where the user asks the windows to be put.
      args = {"-xrm", std::string("xombrelay.geometry: ") + geometry};
    }
    started = app_start(args, domain);
    if (started != 1) return;
    built = app_run_until([] { return gvga_build_ended != 0; }, 15000);
    app_run(300);
    close_what_stands_over();
    take_records();
  }
  static void TearDownTestSuite() {
    app_finish();
    wm_stop();
  }
  void SetUp() override {
    if (env_is("XOMB_TEST_WM", "mwm")) {
      ASSERT_TRUE(wm_ok) << "mwm did not start";
    }
    ASSERT_EQ(started, 1);
    ASSERT_TRUE(built);
  }
  void TearDown() override {
    app_run(50);
    for (const NbaRecord &r : take_records()) {
      ADD_FAILURE() << "record kind " << int(r.kind) << " code 0x" << std::hex << r.code << std::dec << " " << r.args
                    << " " << r.file << ":" << r.line;
    }
  }

  // The window and its message bar within the screen.
  static void expect_on_screen(Widget shell, Widget message_bar, const char *what) {
    SCOPED_TRACE(what);
    const ScreenRect screen = screen_rect(gvga_display);
    const ScreenRect frame = frame_rect(gvga_display, XtWindow(shell));
    EXPECT_TRUE(rect_inside(frame, screen)) << "window " << rect_text(frame) << " on a screen of "
                                            << rect_text(screen);
    ASSERT_NE(message_bar, nullptr);
    const ScreenRect bar = window_rect(gvga_display, XtWindow(message_bar));
    EXPECT_GT(bar.height, 0);
    EXPECT_TRUE(rect_inside(bar, screen)) << "message bar " << rect_text(bar) << " on a screen of "
                                          << rect_text(screen);
  }

  // Each pane's list shows three lines or more.
  static void expect_usable_panes(VGA_NODEW_DESC *desc) {
    struct {
      Widget list;
      const char *pane;
    } panes[] = {{desc->link, "connectivity"}, {desc->lu, "local LUs"}, {desc->rem_sys, "remote systems"}};
    for (const auto &p : panes) {
      SCOPED_TRACE(p.pane);
      ASSERT_NE(p.list, nullptr);
      const ScreenRect list = window_rect(gvga_display, XtWindow(p.list));
      EXPECT_GE(list.height, 3 * gvga_viewer_item_height) << "a list " << list.height << " pixels high, lines of "
                                                          << gvga_viewer_item_height;
    }
  }

  static VGA_NODEW_DESC *open_node_window(const char *name) {
    VGA_NODE *node = node_named(name);
    if (node == nullptr || vga_display_node_window(node, 1) != 1) return nullptr;
    auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(node->gui_data.node_window);
    if (desc == nullptr) return nullptr;
    settle(desc->common.shell);
    if (desc->common.modal_dlg.open) {
      app_press(XmMessageBoxGetChild(desc->common.modal_dlg.dialog, XmDIALOG_OK_BUTTON));
      app_run(100);
    }
    return desc;
  }

  static bool wm_ok;
  static int started;
  static bool built;
};
bool WindowFit::wm_ok = false;
int WindowFit::started = 0;
bool WindowFit::built = false;
}  // namespace

TEST_F(WindowFit, TheMainWindowOpensWithinTheScreen) {
  ASSERT_NE(gvga_main_dialog, nullptr);
  settle(gvga_main_dialog->shell);
  if (domain_mode()) {
    ASSERT_EQ(gvga_main_dialog->dialog_id, VGA_UID_SYSW);
    auto *desc = reinterpret_cast<VGA_SYSW_DESC *>(gvga_main_dialog);
    expect_on_screen(desc->common.shell, desc->message_bar, "domain window");
  } else {
    ASSERT_EQ(gvga_main_dialog->dialog_id, VGA_UID_NODEW);
    auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(gvga_main_dialog);
    expect_on_screen(desc->common.shell, desc->message_bar, "node window");
    expect_usable_panes(desc);
  }
  EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-main").empty());
}

TEST_F(WindowFit, NodeWindowsOpenWithinTheScreenWithUsablePanes) {
  if (!domain_mode()) GTEST_SKIP() << "a stand-alone node has only its main window (the test above)";
  std::vector<VGA_NODEW_DESC *> opened;
  // Every node's window at once: the window manager places each one lower
  // than the one before.
  for (const char *name : {"central", "branch", "spare"}) {
    SCOPED_TRACE(name);
    VGA_NODEW_DESC *desc = open_node_window(name);
    ASSERT_NE(desc, nullptr);
    close_what_stands_over();
    expect_on_screen(desc->common.shell, desc->message_bar, "node window");
    expect_usable_panes(desc);
    opened.push_back(desc);
  }
  EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-node-windows").empty());
  for (VGA_NODEW_DESC *desc : opened) vga_close_children(&desc->common, 1, 1);
  app_run(200);
}

// The titles name the domain or node without its padding, with the
// read-only marker right after the name.
TEST_F(WindowFit, TitlesNameTheDomainOrNodeAndMarkReadOnly) {
  EXPECT_EQ(gvga_read_only != 0, env_is("XOMB_TEST_HELD", "1"));
  std::string marker = gvga_read_only ? " (read-only)" : "";
  if (domain_mode()) {
    std::string name(reinterpret_cast<const char *>(gvga_system->sna_net_name), 128);
    name = name.substr(0, name.find_last_not_of(std::string(" \0", 2)) + 1);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(app_title(gvga_main_dialog->shell), title(gvga_read_only ? VMSG(883) : VMSG(882), name));
    EXPECT_NE(app_title(gvga_main_dialog->shell).find(name + marker), std::string::npos);
    VGA_NODEW_DESC *desc = open_node_window("central");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(app_title(desc->common.shell), title(gvga_read_only ? VMSG(880) : VMSG(879), "central"));
    EXPECT_NE(app_title(desc->common.shell).find("central" + marker), std::string::npos);
    EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-titles").empty());
    vga_close_children(&desc->common, 1, 1);
    app_run(200);
  } else {
    VGA_NODE *first = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
    ASSERT_NE(first, nullptr);
    std::string name(first->name, VGA_NODE_NAME_LENGTH);
    name = name.substr(0, name.find_last_not_of(std::string(" \0", 2)) + 1);
    EXPECT_EQ(app_title(gvga_main_dialog->shell), title(gvga_read_only ? VMSG(880) : VMSG(879), name));
    EXPECT_NE(app_title(gvga_main_dialog->shell).find(name + marker), std::string::npos);
  }
}

// The full help window as Help > Index opens it: the index beside a topic
// text that keeps its sixty columns, within the screen; the Index button
// hides the index again.
TEST_F(WindowFit, TheHelpIndexLeavesTheTopicItsWidthAndHidesAgain) {
  Widget dialog = vga_display_help_topic(gvga_main_dialog->main_widget, nullptr, "_hometopic", 1, VGA_HELP_TOPIC);
  ASSERT_NE(dialog, nullptr);
  Widget shell = app_shell_of(dialog);
  settle(shell);
  Widget text = XtNameToWidget(dialog, "*topicText");
  Widget index = XtNameToWidget(dialog, "*btnBoxIndexBtn");
  Widget list = XtNameToWidget(dialog, "*indexList");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(index, nullptr);
  ASSERT_NE(list, nullptr);
  short columns = 0;
  XtVaGetValues(text, XmNcolumns, &columns, nullptr);
  EXPECT_GE(columns, 60);
  const int sixty_columns = window_rect(gvga_display, XtWindow(text)).width;
  // As the menu entry does.
  XtCallCallbacks(index, XmNactivateCallback, nullptr);
  settle(shell);
  EXPECT_TRUE(XtIsManaged(XtParent(list)));
  EXPECT_GE(window_rect(gvga_display, XtWindow(text)).width, sixty_columns);
  EXPECT_TRUE(rect_inside(frame_rect(gvga_display, XtWindow(shell)), screen_rect(gvga_display)));
  EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-help-index").empty());
  app_press(index);
  settle(shell);
  EXPECT_FALSE(XtIsManaged(XtParent(list)));
  EXPECT_GE(window_rect(gvga_display, XtWindow(text)).width, sixty_columns);
  XtDestroyWidget(shell);
  app_run(100);
}

// While another administrator holds the domain, the refusal of a change says
// that this may be why, not only that the user may lack the group.
TEST_F(WindowFit, TheReadOnlyRefusalFitsADomainHeldByAnotherAdministrator) {
  if (!env_is("XOMB_TEST_HELD", "1")) GTEST_SKIP() << "the tool is read-only only in a held domain";
  ASSERT_TRUE(gvga_read_only);
  VGA_DIALOG_DESC *window = gvga_main_dialog;
  Widget start = nullptr;
  if (domain_mode()) {
    auto *desc = reinterpret_cast<VGA_SYSW_DESC *>(window);
    vga_sysw_node_arm_cb(node_named("branch"), nullptr);
    vga_sysw_set_button_states(window);
    start = desc->button_start_icon;
  } else {
    auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(window);
    vga_nodew_pane_selection(desc, desc->server);
    vga_nodew_set_button_states(window);
    start = desc->button_start_icon;
  }
  app_press(start);
  ASSERT_TRUE(app_run_until([&] { return window->modal_dlg.open != 0; }, 3000));
  EXPECT_EQ(window->modal_dlg.type, VGA_BOX_ERROR);
  EXPECT_STREQ(window->modal_dlg.help_key, "readonly");
  XmString s = nullptr;
  XtVaGetValues(window->modal_dlg.dialog, XmNmessageString, &s, nullptr);
  char *t = static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(s);
  std::string text = t ? t : "";
  XtFree(t);
  // The box breaks its lines at blanks: compare the words without them.
  auto squeezed = [](std::string x) {
    std::string out;
    for (char c : x) {
      if (c != ' ' && c != '\n') out += c;
    }
    return out;
  };
  EXPECT_NE(squeezed(text).find(squeezed("another administrator")), std::string::npos) << text;
  EXPECT_NE(squeezed(text).find(squeezed("sna group")), std::string::npos) << text;
  EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-refusal").empty());
  app_press(XmMessageBoxGetChild(window->modal_dlg.dialog, XmDIALOG_OK_BUTTON));
  app_run(100);
}

// A menu bar entry opened and closed again with the mouse looks as it did,
// its mnemonic still underlined (on a small screen, where widgets have no
// margins, the armed entry's shadow used to wipe out the underline).
TEST_F(WindowFit, AMenuBarEntryLooksTheSameAfterItsMenuWasOpened) {
  Widget cascade = XtNameToWidget(gvga_main_dialog->shell, domain_mode() ? "*syswMenuFileCascade" : "*nodewMenuNodeCascade");
  ASSERT_NE(cascade, nullptr);
  ASSERT_TRUE(XtIsRealized(cascade));
  settle(gvga_main_dialog->shell);
  auto image = [&] {
    XImage *img = XGetImage(gvga_display, XtWindow(cascade), 0, 0, window_rect(gvga_display, XtWindow(cascade)).width,
                            window_rect(gvga_display, XtWindow(cascade)).height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (img == nullptr) return pixels;
    for (int y = 0; y < img->height; ++y) {
      for (int x = 0; x < img->width; ++x) pixels.push_back(XGetPixel(img, x, y));
    }
    XDestroyImage(img);
    return pixels;
  };
  const std::vector<unsigned long> before = image();
  ASSERT_FALSE(before.empty());
  const ScreenRect r = window_rect(gvga_display, XtWindow(cascade));
  const std::string at = std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + at + " click 1").c_str()), 0);
  app_run(400);
  ASSERT_EQ(std::system("xdotool key Escape"), 0);
  app_run(300);
  ASSERT_EQ(std::system("xdotool mousemove 1 1"), 0);
  app_run(300);
  EXPECT_TRUE(image() == before) << "the entry changed after its menu was opened and closed";
  EXPECT_FALSE(app_screenshot("fit-" + configuration() + "-menu-bar").empty());
}

