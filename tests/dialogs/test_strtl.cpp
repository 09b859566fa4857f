// The start link station dialog in the running program over the sample
// domain: Start on a link station that is not enabled for activation asks
// first; the choice sends the start or the enable (NAP_START_LS checked at
// its offsets); Cancel sends nothing and frees the node's slot; a link
// station deleted while the dialog is open gets nothing.
#include <gtest/gtest.h>

#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

using Bytes = std::vector<unsigned char>;

class StartLinkStation : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
    ls_ = ls_named("OLDLS");
    ASSERT_NE(ls_, nullptr);
    // Not enabled for activation and not started with the node: the choice
    // is the administrator's.
    VGA_LS_ENTRY::activation::set(ls_->vcb, 0);
    VGA_LS_ENTRY::initially_active::set(ls_->vcb, 0);
  }
  void TearDown() override {
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_STRTL)) vga_close_children(d, 1, 1);
    dismiss_boxes(&window_->common);
    RunningProgram::TearDown();
  }
  static VGA_LS *ls_named(const char *name) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_LS *>(ntl_avl_find(&node_named("central")->ls_tree, key));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_STRTL);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*strtl") + role).c_str()) : nullptr;
  }
  // Start in the node window with the link station selected.
  void start_command() {
    press_line(&node_named("central")->connectivity_viewer_root, &ls_->viewer);
    vga_nodew_start(window_->button_start_icon, nullptr, nullptr);
    app_settle();
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static Bytes ascii(const char *text, std::size_t n) {
    Bytes out(n, ' ');
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // A toggle's label: the catalog text with the link station's name.
  static std::string label(NB_USHORT message, const VGA_LS *ls) {
    char text[256];
    vga_print_msg(text, sizeof text, vga_msg(message), "cs", 8, ls->name);
    return text;
  }
  VGA_NODEW_DESC *window_ = nullptr;
  VGA_LS *ls_ = nullptr;
};

TEST_F(StartLinkStation, AsksFirstAndCancelSendsNothingAndFreesTheSlot) {
  start_command();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(nofsim::received().empty()) << "nothing before the answer";
  VGA_DIALOG_DESC *d = dialog();
  EXPECT_EQ(d->parent, &window_->common);
  EXPECT_EQ(d->parent_item, node_named("central"));
  EXPECT_EQ(node_named("central")->gui_data.start_ls_dialog, d);
  EXPECT_EQ(app_title(d->shell), box_text(1218, ""));
  EXPECT_EQ(app_label(w("StartToggle")), label(1217, ls_));
  EXPECT_EQ(app_label(w("EnableToggle")), label(1216, ls_));
  EXPECT_TRUE(XmToggleButtonGetState(w("StartToggle")));
  EXPECT_FALSE(XmToggleButtonGetState(w("EnableToggle")));
  app_screenshot("strtl");
  app_press(w("CancelButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(node_named("central")->gui_data.start_ls_dialog, nullptr);
  EXPECT_TRUE(nofsim::received().empty());
  // The next Start asks again.
  start_command();
  EXPECT_NE(dialog(), nullptr);
  app_press(w("CancelButton"));
  app_settle();
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(StartLinkStation, EnableSendsTheEnableBitsAndStartStartsIt) {
  // Enable: the chain brings up the DLC and the port, then enables the link station.
  start_command();
  ASSERT_NE(dialog(), nullptr);
  XmToggleButtonSetState(w("EnableToggle"), True, True);
  EXPECT_FALSE(XmToggleButtonGetState(w("StartToggle"))) << "a pair of radio toggles";
  app_press(w("OKButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_TRUE(app_run_until([] { return !blocks(NAP_START_LS).empty(); }));
  // The DLC and the port first, as the chain goes.
  std::vector<NB_USHORT> sent = nofsim::received_opcodes();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], VGA_OPC_START_DLC);
  EXPECT_EQ(sent[1], NAP_START_PORT);
  EXPECT_EQ(sent[2], NAP_START_LS);
  app_settle();
  std::vector<Bytes> starts = blocks(NAP_START_LS);
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(starts[0].size(), 24u);
  EXPECT_EQ(starts[0][0], 0x33);
  EXPECT_EQ(starts[0][1], 0x20);
  EXPECT_EQ(Bytes(starts[0].begin() + 12, starts[0].begin() + 20), ascii("OLDLS", 8));
  // The link station activates on demand (kept byte 864), so the bits are 3.
  ASSERT_EQ(ls_->vcb[864], 1);
  EXPECT_EQ(starts[0][20], 3);
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_->vcb), VGA_RES_INACTIVE) << "enabled, not started";
  // Start: not enabled again (taken back for the test), the plain start.
  VGA_LS_ENTRY::activation::set(ls_->vcb, 0);
  nofsim::clear_received();
  start_command();
  ASSERT_NE(dialog(), nullptr);
  app_press(w("OKButton"));
  ASSERT_TRUE(app_run_until([this] { return VGA_LS_ENTRY::state::get(ls_->vcb) == VGA_RES_ACTIVE; }));
  app_settle();
  starts = blocks(NAP_START_LS);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0][20], 0);
}

// Last: another administrator deletes the link station.
TEST_F(StartLinkStation, ALinkStationDeletedWhileItAsksGetsNothing) {
  VGA_LS *peer = ls_named("PEERLS");
  ASSERT_NE(peer, nullptr);
  ls_ = ls_named("BRANCHLS");
  ASSERT_NE(ls_, nullptr);
  // Stopped elsewhere and not enabled: Start asks.
  ASSERT_TRUE(nofsim::set_state("central", "ls", "BRANCHLS", "inactive"));
  ASSERT_TRUE(app_run_until([this] { return VGA_LS_ENTRY::state::get(ls_->vcb) == VGA_RES_INACTIVE; }));
  VGA_LS_ENTRY::activation::set(ls_->vcb, 0);
  VGA_LS_ENTRY::initially_active::set(ls_->vcb, 0);
  start_command();
  ASSERT_NE(dialog(), nullptr);
  Bytes del(20, 0);
  del[0] = 0x44;
  del[1] = 0x20;  // NAP_DELETE_LS
  std::memcpy(&del[12], "BRANCHLS", 8);
  NB_USHORT primary = 0;
  NB_ULONG secondary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary, &secondary));
  ASSERT_EQ(primary, 0);
  ASSERT_TRUE(app_run_until([] { return ls_named("BRANCHLS") == nullptr; }));
  ls_ = peer;
  nofsim::clear_received();
  ASSERT_NE(dialog(), nullptr) << "the dialog stays open";
  app_press(w("OKButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(nofsim::received().empty()) << "nothing is sent for a link station that has gone";
  EXPECT_EQ(node_named("central")->gui_data.start_ls_dialog, nullptr);
  take_records();
}

}  // namespace
