// The TN3270 SLP status window in the running program over the sample
// domain: its query (its size and opcode), the
// window shown with the first answer and the values read at their literal
// offsets, one refresh cycle per opening (raising the window starts no
// second one, and a window closed and opened again within 5 seconds runs one
// cycle of its own), a failed query that ends the cycle, and the form that
// answers only while the node runs and advertises.  The TN server window's
// entry stays out of its menu in this release; the tests press it all the
// same.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnslp.h"
#include "vga/services/vgatnsls.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kQuery = 0xF0E1;
typedef std::vector<unsigned char> Bytes;

TEST(TnSlsAnswer, TheValuesAreReadAtTheirOffsets) {
  unsigned char answer[440] = {};
  answer[14] = 0x2D;  // frequency 301
  answer[15] = 0x01;
  answer[16] = 75;    // threshold
  answer[18] = 0x9D;  // load factor -99
  answer[19] = 0xFF;
  answer[406] = 0x34;  // current load 0x1234
  answer[407] = 0x12;
  const VGA_TNSLS_VALUES v = vga_tnsls_read_answer(answer);
  EXPECT_EQ(v.frequency, 301);
  EXPECT_EQ(v.threshold, 75);
  EXPECT_EQ(v.load_factor, -99);
  EXPECT_EQ(v.current_load, 0x1234);
}

class TnSlpStatus : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
    saved_state_ = node()->node_state;
    saved_advertise_ = node()->tn_slp[0];
    node()->tn_slp[0] = 1;
    ASSERT_TRUE(nofsim::tn_slp_load("central", 37));
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (NB_USHORT id : {NB_USHORT(VGA_UID_TNSLS), NB_USHORT(VGA_UID_TNSLP), NB_USHORT(VGA_UID_TNW)}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    nofsim::clear_scripts();
    app_settle();
    node()->node_state = saved_state_;
    node()->tn_slp[0] = saved_advertise_;
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("central"); }
  static VGA_DIALOG_DESC *window() { return node()->gui_data.slp_status_window; }
  static Widget widget(const char *role) {
    VGA_DIALOG_DESC *d = window();
    return d ? XtNameToWidget(d->main_widget, (std::string("*tnsls") + role).c_str()) : nullptr;
  }
  static std::string value(const char *role) {
    Widget w = widget(role);
    return w ? app_label(w) : "(none)";
  }
  // The window is on the screen (popped up and mapped).
  static bool shown() {
    VGA_DIALOG_DESC *d = window();
    if (d == nullptr || !d->displayed || !XtIsRealized(d->shell)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(XtDisplay(d->shell), XtWindow(d->shell), &a)) return false;
    return a.map_state != IsUnmapped;
  }
  // The window's size as the X server has it ("800x159").
  static std::string size_on_screen() {
    VGA_DIALOG_DESC *d = window();
    XWindowAttributes a;
    if (d == nullptr || !XtIsRealized(d->shell) || !XGetWindowAttributes(XtDisplay(d->shell), XtWindow(d->shell), &a))
      return "(none)";
    return std::to_string(a.width) + "x" + std::to_string(a.height);
  }
  // 800 pixels wide, and as high as its form wants.
  static void expect_800_wide() {
    const std::string size = size_on_screen();
    EXPECT_EQ(size.substr(0, 4), "800x") << size;
    EXPECT_GT(std::atoi(size.c_str() + 4), 100) << size;
  }
  static std::vector<Bytes> queries() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kQuery) out.push_back(r.block);
    return out;
  }
  // The node's SLP settings defined by another administrator: the program
  // takes them from the copy.
  static void define_settings(bool advertise) {
    Bytes d(408, 0);
    d[0] = 0xE0;
    d[1] = 0xF0;
    d[12] = advertise ? 1 : 0;
    d[14] = 45;
    d[16] = 70;
    d[18] = 0xF9;  // -7
    d[19] = 0xFF;
    NB_USHORT primary = 0xFFFF;
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, d, &primary));
    EXPECT_EQ(primary, 0);
    app_settle();
  }
  NB_ULONG saved_state_ = 0;
  unsigned char saved_advertise_ = 0;
};

TEST_F(TnSlpStatus, TheFirstAnswerShowsTheLoadAndTheSettings) {
  define_settings(true);
  ASSERT_EQ(node()->tn_slp[0], 1);
  nofsim::hold(kQuery);
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle(500);
  ASSERT_NE(window(), nullptr);
  EXPECT_FALSE(shown()) << "not before the first answer";
  // Asked for again while the query is outstanding: nothing more.
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle(500);
  ASSERT_EQ(queries().size(), 1u);
  const Bytes q = queries()[0];
  ASSERT_EQ(q.size(), 440u);
  EXPECT_EQ(q[0], 0xE1);
  EXPECT_EQ(q[1], 0xF0);
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_TRUE(shown());
  EXPECT_EQ(app_title(window()->shell), box_text(1281, "cs", 128, node()->name));
  EXPECT_EQ(value("CurrLoadValue"), "37");
  EXPECT_EQ(value("FreqValue"), "45");
  EXPECT_EQ(value("ThresholdValue"), "70");
  EXPECT_EQ(value("LoadFactorValue"), "-7");
  EXPECT_TRUE(XtIsSensitive(widget("Form"))) << "a running node that advertises";
  EXPECT_TRUE(vga_tnsls_timer_set(window()));
  expect_800_wide();
  app_screenshot("tnsls");
  // Raised, not queried, when asked for again.
  nofsim::clear_received();
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle(500);
  EXPECT_TRUE(queries().empty());
}

TEST_F(TnSlpStatus, OneRefreshCycleRunsPerOpeningAlsoWhenRaisedOrOpenedAgainWithinFiveSeconds) {
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  nofsim::clear_received();
  // Raised twice while its timer is set: still the one cycle.
  app_run(1000);
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_run(VGA_TNSLS_REFRESH_MS + 500);
  EXPECT_EQ(queries().size(), 1u) << "one refresh in 6.5 seconds";
  ASSERT_TRUE(nofsim::tn_slp_load("central", 55));
  app_run(VGA_TNSLS_REFRESH_MS + 500);
  EXPECT_EQ(queries().size(), 2u);
  EXPECT_EQ(value("CurrLoadValue"), "55") << "each answer refreshes the values";
  expect_800_wide();  // a refresh keeps it
  // Closed with its timer set, and opened again at once.
  app_run(2000);
  vga_close_children(window(), 1, 0);
  app_settle();
  ASSERT_EQ(window(), nullptr);
  nofsim::clear_received();
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  app_run(VGA_TNSLS_REFRESH_MS + 1500);
  // The opening's query and one refresh: the closed opening's timer is gone.
  EXPECT_EQ(queries().size(), 2u);
}

TEST_F(TnSlpStatus, AFailedQueryShowsTheErrorAndEndsTheRefresh) {
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  nofsim::script_rc(kQuery, 0x0100, 0x12345678);
  nofsim::clear_received();
  app_run(VGA_TNSLS_REFRESH_MS + 1000);
  ASSERT_EQ(queries().size(), 1u);
  ASSERT_TRUE(wait_for_box(window()));
  EXPECT_EQ(box_of(window()).type, VGA_BOX_ERROR);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(kQuery, 0x0100, 0x12345678, &help_key);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(window()).text, box_text(167, "s", text));
  std::free(text);
  EXPECT_EQ(value("CurrLoadValue"), "37") << "the last values stay";
  ASSERT_TRUE(answer_box(window()));
  EXPECT_FALSE(vga_tnsls_timer_set(window()));
  nofsim::clear_received();
  app_run(VGA_TNSLS_REFRESH_MS + 1000);
  EXPECT_TRUE(queries().empty()) << "no more refreshes";
  EXPECT_TRUE(shown());
  // A first query that fails still shows the window, with its box.
  vga_close_children(window(), 1, 0);
  app_settle();
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  ASSERT_TRUE(wait_for_box(window()));
  EXPECT_EQ(box_of(window()).type, VGA_BOX_ERROR);
}

TEST_F(TnSlpStatus, TheFormAnswersOnlyWhileTheNodeRunsAndAdvertises) {
  node()->tn_slp[0] = 0;
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  EXPECT_FALSE(XtIsSensitive(widget("Form"))) << "advertising off";
  // The SLP dialog's define brings the open window's form up to date.
  ASSERT_EQ(vga_display_tn_slp_dialog(node()), 1);
  app_settle();
  std::vector<VGA_DIALOG_DESC *> slp = displayed_dialogs(VGA_UID_TNSLP);
  ASSERT_EQ(slp.size(), 1u);
  Widget toggle = XtNameToWidget(slp[0]->main_widget, "*tnslpSLPButton");
  ASSERT_NE(toggle, nullptr);
  app_press(toggle);
  app_settle();
  app_press(XtNameToWidget(slp[0]->main_widget, "*tnslpOKButton"));
  app_settle();
  EXPECT_TRUE(displayed_dialogs(VGA_UID_TNSLP).empty());
  EXPECT_EQ(node()->tn_slp[0], 1);
  EXPECT_TRUE(XtIsSensitive(widget("Form"))) << "advertising on";
  vga_close_children(window(), 1, 0);
  app_settle();
  // A node that is not running.
  node()->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_EQ(vga_display_tnsls_dialog(node(), 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  EXPECT_FALSE(XtIsSensitive(widget("Form")));
}

TEST_F(TnSlpStatus, TheTnServerWindowsEntryIsHiddenAndOpensTheWindow) {
  ASSERT_NE(open_node_window("central"), nullptr);
  ASSERT_EQ(vga_display_tn_window(node()), 1);
  app_settle();
  ASSERT_NE(node()->gui_data.tn_window, nullptr);
  Widget entry = XtNameToWidget(node()->gui_data.tn_window->main_widget, "*tnwMenuSLPStatusButton");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(XtIsManaged(entry)) << "out of the menu in this release";
  XtCallCallbacks(entry, XmNactivateCallback, nullptr);
  app_settle();
  ASSERT_TRUE(shown());
  EXPECT_EQ(window()->dialog_id, VGA_UID_TNSLS);
}

}  // namespace
