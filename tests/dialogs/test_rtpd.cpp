// The RTP connection status dialog in the running program over the sample
// domain's node "central" (which has traffic, so its connections' byte
// counters move): opened from the HPR window, every field from the
// connection, kept current by the window's refresh, showing "Ended" with no
// sessions when the connection ends, closed with the window or when the node
// stops.
#include <gtest/gtest.h>

#include <Xm/DrawnB.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgahprw.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgartpd.h"
#include "vga/windows/vgawin.h"

namespace {

// Upper limit for the waits that depend on the window's periodic refresh. The waits for a node
// state use the default limit of app_run_until instead.
constexpr int kRefreshWaitMs = 7000;

// SetUp opens the node window of "central" and, from its menu callback, the HPR window that the
// status dialogs hang under. The tests then change connections in the simulated node and wait for
// the program to notice. Closing the HPR window takes the status dialogs with it, so TearDown
// closes just that one.
class RtpStatusDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    vga_nodew_hpr(window_->menu_item_add, nullptr, nullptr);
    app_settle();
    ASSERT_NE(hprw(), nullptr);
    nofsim::clear_received();
  }
  void TearDown() override {
    app_settle();
    // A test may have closed the window already, in which case the node's pointer is null and
    // there is nothing to close.
    if (VGA_DIALOG_DESC *d = hprw()) vga_close_children(d, 1, 1);
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_DIALOG_DESC *hprw() { return central()->gui_data.hpr_window; }
  // The tree key is eight bytes, blank-padded and without a terminator. The name must not be
  // longer than eight characters, as it is copied whole; "@R000001" fills the key exactly. Gives
  // null after the connection has ended.
  static VGA_RTP_CONN *conn(const char *name) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_RTP_CONN *>(ntl_avl_find(&central()->rtp_conn_tree, key));
  }
  static std::vector<VGA_DIALOG_DESC *> open() { return displayed_dialogs(VGA_UID_RTPD); }
  // An absent widget gives "(missing)", so a comparison fails with a readable text instead of
  // using a null widget.
  static std::string value(VGA_DIALOG_DESC *d, const char *role) {
    Widget w = XtNameToWidget(d->main_widget, (std::string("*rtpd") + role).c_str());
    return w ? app_label(w) : "(missing)";
  }
  static std::string number(unsigned long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%lu", n);
    return text;
  }
  // The counter sits at offset 48 of the connection's byte block in the machine's own byte order.
  // Copying it avoids any demand on alignment.
  static NB_ULONG bytes_sent(const VGA_RTP_CONN *c) {
    NB_ULONG v;
    std::memcpy(&v, c->vcb + 48, 4);
    return v;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(RtpStatusDialog, StatusOpensOneDialogPerConnectionWithEveryField) {
  VGA_RTP_CONN *c = conn("@R000001");
  ASSERT_NE(c, nullptr);
  // Status acts on the selected line, so the line is pressed before the button.
  press_line(&central()->hpr_viewer_root, &c->viewer);
  Widget status = XtNameToWidget(hprw()->main_widget, "*hprwStatusButton");
  app_press(status);
  app_settle();
  ASSERT_EQ(open().size(), 1u);
  VGA_DIALOG_DESC *d = open()[0];
  // The connection holds a pointer to its dialog. The later tests rely on this link to see that an
  // open dialog is reused.
  EXPECT_EQ(c->gui_data.dialog, d);
  EXPECT_EQ(d->parent, hprw()) << "under the HPR window";
  EXPECT_EQ(app_title(d->shell), box_text(1113, "s", "@R000001"));
  EXPECT_EQ(value(d, "ConnName"), "@R000001");
  EXPECT_EQ(value(d, "ConnDestNode"), "APPN.PEERNN");
  EXPECT_EQ(value(d, "ConnFirstHopLS"), "PEERLS");
  EXPECT_EQ(value(d, "ConnCOSName"), "CPSVCMG");
  EXPECT_EQ(value(d, "ConnType"), box_text(290, ""));
  EXPECT_EQ(value(d, "ConnARBMode"), box_text(295, ""));
  EXPECT_EQ(value(d, "ConnState"), box_text(1111, ""));
  EXPECT_EQ(value(d, "StatsActSess"), "2");
  // The traffic keeps this counter moving, so it is compared with the connection's current block
  // and not with a fixed number.
  EXPECT_EQ(value(d, "StatsBytesSent"), number(bytes_sent(c)));
  app_screenshot("rtpd");
  // Status again raises it; a double click on another line opens its own.
  app_press(status);
  app_settle();
  EXPECT_EQ(open().size(), 1u);
  VGA_RTP_CONN *other = conn("@R000002");
  ASSERT_NE(other, nullptr);
  XmDrawnButtonCallbackStruct cb{};
  // A click count of 2 marks the double click. The callback takes the connection itself, so no
  // line has to be selected for it.
  cb.click_count = 2;
  vga_hprw_rtp_conn_act_cb(other, &cb);
  app_settle();
  ASSERT_EQ(open().size(), 2u);
  EXPECT_EQ(value(other->gui_data.dialog, "ConnType"), box_text(291, ""));
  EXPECT_EQ(value(other->gui_data.dialog, "ConnARBMode"), box_text(296, ""));
}

TEST_F(RtpStatusDialog, TheRefreshKeepsItCurrentAndAnEndedConnectionStaysShownAsEnded) {
  VGA_RTP_CONN *c = conn("@R000001");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(vga_display_rtp_conn_status_dialog(c));
  app_settle();
  // The pointer is kept to the end of the test, where the same dialog must serve the new
  // connection of that name.
  VGA_DIALOG_DESC *d = c->gui_data.dialog;
  ASSERT_NE(d, nullptr);
  // Read before the sessions change, so the later text can be shown to differ.
  const std::string before = value(d, "StatsBytesSent");
  // The node's traffic moves the bytes; the sessions change.
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001", {{"sessions", "5"}}));
  // The change is made in the simulated node alone. The test asks for no update, so the value can
  // reach the dialog just through the refresh.
  ASSERT_TRUE(app_run_until([&] { return value(d, "StatsActSess") == "5"; }, kRefreshWaitMs));
  EXPECT_NE(value(d, "StatsBytesSent"), before) << "the bytes moved";
  EXPECT_EQ(value(d, "StatsBytesSent"), number(bytes_sent(conn("@R000001"))));
  // The connection ends: the dialog stays, detached, and says so.
  ASSERT_TRUE(nofsim::rtp_connection_ends("central", "@R000001"));
  // From here the old pointer c is stale. The connection is looked up by name again wherever it is
  // needed.
  ASSERT_TRUE(app_run_until([] { return conn("@R000001") == nullptr; }, kRefreshWaitMs));
  ASSERT_EQ(open().size(), 1u);
  // With the connection gone, the dialog must no longer point at it; its shown values have to
  // stand on their own.
  EXPECT_EQ(d->parent_item, nullptr);
  EXPECT_EQ(value(d, "ConnState"), box_text(1112, ""));
  EXPECT_EQ(value(d, "StatsActSess"), "0");
  EXPECT_EQ(value(d, "ConnDestNode"), "APPN.PEERNN") << "the last values stay readable";
  // A connection of that name again: the open dialog takes it up.
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001",
                                     {{"first_hop", "PEERLS"}, {"destination", "APPN.PEERNN"}, {"type", "0"},
                                      {"cos", "CPSVCMG"}, {"sessions", "2"}, {"arb_mode", "2"}}));
  ASSERT_TRUE(app_run_until([] { return conn("@R000001") != nullptr; }, kRefreshWaitMs));
  // The new entry is matched by name and linked to the dialog already open, which goes back from
  // the ended state to the active one.
  EXPECT_EQ(conn("@R000001")->gui_data.dialog, d);
  EXPECT_EQ(value(d, "ConnState"), box_text(1111, ""));
  EXPECT_EQ(value(d, "StatsActSess"), "2");
}

TEST_F(RtpStatusDialog, ItClosesWithTheHprWindowAndWhenTheNodeStops) {
  ASSERT_TRUE(vga_display_rtp_conn_status_dialog(conn("@R000001")));
  ASSERT_TRUE(vga_display_rtp_conn_status_dialog(conn("@R000002")));
  app_settle();
  ASSERT_EQ(open().size(), 2u);
  // Nothing closes the two status dialogs directly: they go because the HPR window is their
  // parent.
  vga_close_children(hprw(), 1, 0);
  app_settle();
  EXPECT_TRUE(open().empty());
  // The node keeps its own list of status dialogs. It must be empty as well, or it would still
  // hold entries for dialogs no longer displayed.
  EXPECT_TRUE(NB_EMPTY_LIST(central()->rtp_conn_dialog_root_lqe));
  // Opened again, then the node stops: the connections go, and their dialogs close.
  vga_nodew_hpr(window_->menu_item_add, nullptr, nullptr);
  app_settle();
  ASSERT_TRUE(vga_display_rtp_conn_status_dialog(conn("@R000001")));
  app_settle();
  ASSERT_EQ(open().size(), 1u);
  ASSERT_TRUE(nofsim::node_action("central", false));
  // The stop takes effect through the event loop, so the dialogs are checked after the store shows
  // the node as stopped.
  ASSERT_TRUE(app_run_until([] { return central()->node_state == VGA_NODE_STATE_STOPPED; }));
  app_settle();
  EXPECT_TRUE(open().empty());
  EXPECT_TRUE(NB_EMPTY_LIST(central()->rtp_conn_dialog_root_lqe));
  EXPECT_EQ(central()->rtp_conn_tree.first, nullptr);
  // The running program is shared by the suite, so the node is started again and waited for; later
  // tests need its connections.
  ASSERT_TRUE(nofsim::node_action("central", true));
  ASSERT_TRUE(app_run_until([] { return central()->node_state == VGA_NODE_STATE_ACTIVE; }));
}

}  // namespace
