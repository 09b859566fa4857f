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
#include <set>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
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

// The displayed start help dialog of the given intro type, or null.
VGA_SHLPD_DESC *start_help(NB_ULONG intro_type) {
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SHLPD)) {
    auto *shlpd = reinterpret_cast<VGA_SHLPD_DESC *>(d);
    if (shlpd->intro_type == intro_type) return shlpd;
  }
  return nullptr;
}

// The dialog's No button, as the user presses it; false (after a failure)
// when the dialog has none.
bool answer_no(VGA_SHLPD_DESC *desc) {
  Widget no = XtNameToWidget(desc->common.main_widget, "*shlpdNoButton");
  if (no == nullptr) {
    ADD_FAILURE() << "the start help dialog has no No button";
    return false;
  }
  app_press(no);
  return true;
}

// The program with its start help up: the domain is built, nothing closed.
class StartHelpPaint : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    started_ = app_start() == 1 && app_run_until([] { return gvga_build_ended != 0; }, 15000);
    take_records();
  }
};
}  // namespace

TEST_F(StartHelpPaint, DomainAndNodeWindowsPaintUnderTheirStartHelp) {
  // The domain's start help stands over the domain window after the build.
  ASSERT_TRUE(app_run_until([] { return start_help(VGA_INTRO_TYPE_CS) != nullptr; }, 3000));
  VGA_SHLPD_DESC *domain_help = start_help(VGA_INTRO_TYPE_CS);
  ASSERT_TRUE(app_run_until([&] { return XtIsRealized(domain_help->cs_label1); }, 3000));
  // A box of the build (the master configuration or read-only notice) is not
  // this test's business.
  dismiss_boxes(gvga_main_dialog);
  Widget file_menu = app_find("*syswMenuFileCascade");
  ASSERT_NE(file_menu, nullptr);
  EXPECT_TRUE(runs_until_painted(domain_help->cs_label1)) << "the dialog's text stays blank";
  EXPECT_TRUE(runs_until_painted(XtNameToWidget(domain_help->common.main_widget, "*shlpdYesButton")))
      << "the dialog's Yes button stays blank";
  EXPECT_TRUE(runs_until_painted(file_menu)) << "the domain window's menu bar stays blank under the dialog";
  ASSERT_TRUE(answer_no(domain_help));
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
  ASSERT_TRUE(answer_no(node_help));
  EXPECT_TRUE(app_run_until([] { return start_help(VGA_INTRO_TYPE_NODE) == nullptr; }, 2000));
  // Once it has gone, the window is whole: the server text and the toolbar.
  EXPECT_TRUE(runs_until_painted(nodew->text_server)) << "the node window's server text stays blank";
  Widget toolbar = XtParent(XtParent(nodew->server));
  EXPECT_TRUE(runs_until_painted(toolbar)) << "the node window's toolbar stays blank";
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-after-start-help").empty());
}
