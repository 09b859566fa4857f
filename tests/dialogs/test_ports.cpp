// The port details dialog in the running program over the sample domain's
// node "central" (which has traffic, so the XID counts of its active ports
// move): the named detail query checked byte by byte, the fields from the
// entry, the refresh every 5 seconds while the port is active and none
// after the dialog closes, a port that is not active only watched, and a
// failed query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgaports.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kQueryPort = 0x2113;
constexpr int kRefreshWaitMs = 7000;

using Bytes = std::vector<unsigned char>;

class PortDetails : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_PORTS)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_PORT *port(const char *name) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_PORT *>(ntl_avl_find(&node_named("central")->port_tree, key));
  }
  static VGA_DIALOG_DESC *dialog_of(const char *name) { return port(name) ? port(name)->gui_data.det_dialog : nullptr; }
  static Widget field(VGA_DIALOG_DESC *d, const char *role) {
    return XtNameToWidget(d->main_widget, (std::string("*ports") + role).c_str());
  }
  static std::string value(VGA_DIALOG_DESC *d, const char *role) {
    Widget w = field(d, role);
    return w ? app_label(w) : "(missing)";
  }
  static std::vector<Bytes> blocks() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kQueryPort) out.push_back(r.block);
    }
    return out;
  }
  bool open(const char *name) {
    VGA_PORT *p = port(name);
    if (p == nullptr) return false;
    press_line(&node_named("central")->connectivity_viewer_root, &p->viewer);
    vga_nodew_status(window_->button_status_icon, nullptr, nullptr);
    app_settle();
    return dialog_of(name) != nullptr;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(PortDetails, ShowsTheXidCountsAndTheLocalAddressOfTheDetailEntry) {
  ASSERT_TRUE(open("ETHP0"));
  VGA_DIALOG_DESC *d = dialog_of("ETHP0");
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_PORT_DETAILS);
  EXPECT_EQ(app_title(d->shell), box_text(997, "s", "ETHP0"));
  std::vector<Bytes> q = blocks();
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(q[0].size(), 56u);
  EXPECT_EQ(q[0][0], 0x13);
  EXPECT_EQ(q[0][1], 0x21);
  EXPECT_EQ(q[0][32], 1) << "one entry";
  EXPECT_EQ(q[0][36], 0x05) << "from the key, with detail";
  EXPECT_EQ(Bytes(q[0].begin() + 38, q[0].begin() + 46), (Bytes{'E', 'T', 'H', 'P', '0', ' ', ' ', ' '}));
  // Ethernet: MAC and SAP; the XIDs sent and received added up.
  EXPECT_TRUE(XtIsManaged(field(d, "AddressFrame")));
  EXPECT_TRUE(XtIsManaged(field(d, "AddressLANForm")));
  EXPECT_FALSE(XtIsManaged(field(d, "AddressIPForm")));
  EXPECT_EQ(value(d, "AddressMAC"), "02608C2F1A00");
  EXPECT_EQ(value(d, "AddressSAP"), "04");
  // The sample's 42 good XIDs, and one more at each answer after the build's.
  EXPECT_GT(std::strtoul(value(d, "XIDGood").c_str(), nullptr, 10), 42u);
  EXPECT_EQ(value(d, "XIDBad"), "1");
  app_screenshot("ports");
}

TEST_F(PortDetails, AnActivePortIsAskedAgainEveryFiveSecondsAndNotAfterTheClose) {
  ASSERT_TRUE(open("TRP0"));
  VGA_DIALOG_DESC *d = dialog_of("TRP0");
  const std::string before = value(d, "XIDGood");
  nofsim::clear_received();
  ASSERT_TRUE(app_run_until([] { return blocks().size() == 1; }, kRefreshWaitMs));
  app_settle();
  EXPECT_NE(value(d, "XIDGood"), before) << "the node's traffic brought XIDs";
  vga_close_children(d, 1, 0);
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_TRUE(blocks().empty()) << "no query after the close";
}

TEST_F(PortDetails, APortThatIsNotActiveIsOnlyWatched) {
  VGA_PORT *p = port("SDLCP0");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->vcb[12], 1) << "inactive in the sample";
  ASSERT_TRUE(vga_display_port_det_dialog(p, 0));
  app_settle();
  VGA_DIALOG_DESC *d = dialog_of("SDLCP0");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(XtIsManaged(field(d, "AddressFrame"))) << "SDLC: no address";
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_TRUE(blocks().empty());
  EXPECT_TRUE(d->displayed);
}

TEST_F(PortDetails, AFailedQueryIsShownAndEndsTheRefresh) {
  nofsim::script_rc(kQueryPort, 0x0100, 0x12345678, "", 1);
  ASSERT_TRUE(open("ETHP0"));
  VGA_DIALOG_DESC *d = dialog_of("ETHP0");
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  char *text = vga_get_verb_error_message(kQueryPort, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(d));
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_TRUE(blocks().empty());
}

// The XID counts of an entry built by hand: sent plus received.
TEST(PortDetailTexts, AddTheXidsSentAndReceived) {
  std::vector<unsigned char> entry(744, 0);
  entry[16] = 3;    // good sent
  entry[18] = 1;    // bad sent
  entry[20] = 0x10;  // good received (16-bit, 0x0110)
  entry[21] = 0x01;
  entry[22] = 2;    // bad received
  EXPECT_EQ(vga_ports_good_xids(entry.data()), 3u + 0x0110u);
  EXPECT_EQ(vga_ports_bad_xids(entry.data()), 3u);
}

}  // namespace
