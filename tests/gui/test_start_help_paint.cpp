// The start help dialogs over a drawn program: while one is up, the window
// under it and the dialog itself are painted, and the node window under the
// node's start help is painted once the dialog has gone.  What is checked is
// what the screen shows over a widget (read back from the root window): a
// widget that never handled its exposure shows its background alone.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
// The distinct pixel values the screen shows over the widget's rectangle;
// empty when the widget is not on the screen.
std::set<unsigned long> colours_over(Widget w) {
  std::set<unsigned long> out;
  if (w == nullptr || !XtIsRealized(w) || !XtIsManaged(w)) return out;
  Display *display = XtDisplayOfObject(w);
  Screen *screen = XtScreenOfObject(w);
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  const int x0 = std::max<int>(x, 0), y0 = std::max<int>(y, 0);
  const int x1 = std::min<int>(x + width, WidthOfScreen(screen));
  const int y1 = std::min<int>(y + height, HeightOfScreen(screen));
  if (x1 <= x0 || y1 <= y0) return out;
  XSync(display, False);
  XImage *image = XGetImage(display, RootWindowOfScreen(screen), x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  for (int j = 0; j < y1 - y0; ++j) {
    for (int i = 0; i < x1 - x0; ++i) out.insert(XGetPixel(image, i, j));
  }
  XDestroyImage(image);
  return out;
}

// A painted label or button shows its text (or shadows) over its fill.
bool painted(Widget w) { return colours_over(w).size() >= 2; }

// Runs the program until the widget shows as painted, at most max_ms.
bool runs_until_painted(Widget w, int max_ms = 5000) {
  return app_run_until([w] { return painted(w); }, max_ms);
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

// The displayed start help dialog of the given intro type, or null.
VGA_SHLPD_DESC *start_help(NB_ULONG intro_type) {
  NB_LQE *head = &gvga_uid_desc[VGA_UID_SHLPD].instances;
  for (NB_LQE *l = head->next; l && l != head; l = l->next) {
    auto *d = reinterpret_cast<VGA_DIALOG_DESC *>(reinterpret_cast<char *>(l) - offsetof(VGA_DIALOG_DESC, instance_link));
    auto *shlpd = reinterpret_cast<VGA_SHLPD_DESC *>(d);
    if (d->displayed && shlpd->intro_type == intro_type) return shlpd;
  }
  return nullptr;
}

// The dialog's No button, as the user presses it.
void answer_no(VGA_SHLPD_DESC *desc) {
  Widget no = XtNameToWidget(desc->common.main_widget, "*shlpdNoButton");
  ASSERT_NE(no, nullptr);
  app_press(no);
}

class StartHelpPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    started = app_start();
    if (!started) return;
    app_run_until([] { return gvga_build_ended != 0; }, 15000);
    take_records();
  }
  static void TearDownTestSuite() { app_finish(); }
  void TearDown() override {
    app_run(50);
    for (const NbaRecord &r : take_records()) {
      ADD_FAILURE() << "record kind " << int(r.kind) << " code 0x" << std::hex << r.code << std::dec << " " << r.args
                    << " " << r.file << ":" << r.line;
    }
  }
  static int started;
};
int StartHelpPaint::started = 0;
}  // namespace

TEST_F(StartHelpPaint, DomainAndNodeWindowsPaintUnderTheirStartHelp) {
  ASSERT_EQ(started, 1);
  ASSERT_NE(gvga_build_ended, 0);
  // The domain's start help stands over the domain window after the build.
  ASSERT_TRUE(app_run_until([] { return start_help(VGA_INTRO_TYPE_CS) != nullptr; }, 3000));
  VGA_SHLPD_DESC *domain_help = start_help(VGA_INTRO_TYPE_CS);
  ASSERT_TRUE(app_run_until([&] { return XtIsRealized(domain_help->cs_label1); }, 3000));
  // A box of the build (the master configuration or read-only notice) is not
  // this test's business.
  if (gvga_main_dialog->modal_dlg.open) {
    app_press(XmMessageBoxGetChild(gvga_main_dialog->modal_dlg.dialog, XmDIALOG_OK_BUTTON));
  }
  Widget file_menu = app_find("*syswMenuFileCascade");
  ASSERT_NE(file_menu, nullptr);
  EXPECT_TRUE(runs_until_painted(domain_help->cs_label1)) << "the dialog's text stays blank";
  EXPECT_TRUE(runs_until_painted(XtNameToWidget(domain_help->common.main_widget, "*shlpdYesButton")))
      << "the dialog's Yes button stays blank";
  EXPECT_TRUE(runs_until_painted(file_menu)) << "the domain window's menu bar stays blank under the dialog";
  answer_no(domain_help);
  EXPECT_TRUE(app_run_until([] { return start_help(VGA_INTRO_TYPE_CS) == nullptr; }, 2000));

  // The unconfigured node's window opens with the node's start help over it.
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  ASSERT_EQ(spare->node_state, VGA_NODE_STATE_UNCONFIGURED);
  ASSERT_EQ(vga_display_node_window(spare, 1), 1);
  auto *nodew = reinterpret_cast<VGA_NODEW_DESC *>(spare->gui_data.node_window);
  ASSERT_NE(nodew, nullptr);
  VGA_SHLPD_DESC *node_help = start_help(VGA_INTRO_TYPE_NODE);
  ASSERT_NE(node_help, nullptr);
  EXPECT_EQ(node_help->common.parent, &nodew->common);
  ASSERT_TRUE(app_run_until([&] { return XtIsRealized(node_help->node_label1); }, 3000));
  EXPECT_TRUE(runs_until_painted(node_help->node_label1)) << "the dialog's text stays blank";
  EXPECT_TRUE(runs_until_painted(nodew->text_server)) << "the node window's server text stays blank under the dialog";
  answer_no(node_help);
  EXPECT_TRUE(app_run_until([] { return start_help(VGA_INTRO_TYPE_NODE) == nullptr; }, 2000));
  // Once it has gone, the window is whole: the server text and the toolbar.
  EXPECT_TRUE(runs_until_painted(nodew->text_server)) << "the node window's server text stays blank";
  Widget toolbar = XtParent(XtParent(nodew->server));
  EXPECT_TRUE(runs_until_painted(toolbar)) << "the node window's toolbar stays blank";
  app_run(200);
  EXPECT_FALSE(app_screenshot("node-window-after-start-help").empty());
}
