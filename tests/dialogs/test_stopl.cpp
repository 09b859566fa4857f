// The stop link station dialog in the running program over the sample
// domain: Stop on a running link station asks first; Stop sends a plain
// stop and Stop and disable the disable bits (NAP_STOP_LS checked at its
// offsets); Cancel sends nothing and frees the node's slot; a link station
// deleted while the dialog is open gets nothing.
#include <gtest/gtest.h>

#include <Xm/ToggleB.h>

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
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each test works on a different running link station, since stopping or deleting one changes the
// domain for the tests that follow. The node window is kept in window_ because the stop command
// needs its button and the dialogs are its children.
class StopLinkStation : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
  }
  void TearDown() override {
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_STOPL)) vga_close_children(d, 1, 1);
    dismiss_boxes(&window_->common);
    RunningProgram::TearDown();
  }
  // The key is 8 bytes filled up with spaces and has no terminating null, so name may have at most
  // 8 characters. The result is null once the link station has been deleted.
  static VGA_LS *ls_named(const char *name) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_LS *>(ntl_avl_find(&node_named("central")->ls_tree, key));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_STOPL);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*stopl") + role).c_str()) : nullptr;
  }
  // Selects the link station's line first, because the stop command works on the selection, and
  // then calls the button's callback directly with the icon as its widget.
  void stop_command(VGA_LS *ls) {
    press_line(&node_named("central")->connectivity_viewer_root, &ls->viewer);
    vga_nodew_stop(window_->button_stop_icon, nullptr, nullptr);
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
  // Builds the expected toggle text from the message and the 8-byte name in the link station, so
  // the test does not depend on the wording.
  static std::string label(NB_USHORT message, const VGA_LS *ls) {
    char text[256];
    vga_print_msg(text, sizeof text, vga_msg(message), "cs", 8, ls->name);
    return text;
  }
  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(StopLinkStation, AsksFirstAndCancelSendsNothingAndFreesTheSlot) {
  VGA_LS *ls = ls_named("PEERLS");
  ASSERT_NE(ls, nullptr);
  ASSERT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
  stop_command(ls);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(nofsim::received().empty()) << "nothing before the answer";
  VGA_DIALOG_DESC *d = dialog();
  EXPECT_EQ(d->parent, &window_->common);
  // The node keeps a pointer to its open stop dialog. It has to be cleared when the dialog closes,
  // or it would point at a dialog that no longer exists.
  EXPECT_EQ(node_named("central")->gui_data.stop_ls_dialog, d);
  EXPECT_EQ(app_title(d->shell), box_text(1215, ""));
  EXPECT_EQ(app_label(w("StopToggle")), label(1214, ls));
  EXPECT_EQ(app_label(w("DisableToggle")), label(1213, ls));
  // The plain stop is chosen at the start, so pressing OK at once does not disable the link
  // station.
  EXPECT_TRUE(XmToggleButtonGetState(w("StopToggle")));
  EXPECT_FALSE(XmToggleButtonGetState(w("DisableToggle")));
  app_screenshot("stopl");
  app_press(w("CancelButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(node_named("central")->gui_data.stop_ls_dialog, nullptr);
  EXPECT_TRUE(nofsim::received().empty());
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
  // A second Stop on the same link station shows that cancelling left nothing behind that blocks a
  // new dialog.
  stop_command(ls);
  EXPECT_NE(dialog(), nullptr) << "the next Stop asks again";
}

TEST_F(StopLinkStation, StopAndStopAndDisableSendTheirBits) {
  struct Case {
    const char *ls;
    bool disable;
    NB_UCHAR bits;
  } cases[] = {{"PEERLS", false, 0}, {"HOSTLS", true, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ls);
    VGA_LS *ls = ls_named(c.ls);
    ASSERT_NE(ls, nullptr);
    ASSERT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
    // Cleared for each case, so the check for a single stop verb does not count the one from the
    // case before.
    nofsim::clear_received();
    stop_command(ls);
    ASSERT_NE(dialog(), nullptr);
    if (c.disable) XmToggleButtonSetState(w("DisableToggle"), True, True);
    // Setting one toggle must clear the other. The test sets only DisableToggle, so this also
    // checks that StopToggle was released.
    EXPECT_NE(XmToggleButtonGetState(w("StopToggle")), XmToggleButtonGetState(w("DisableToggle")));
    app_press(w("OKButton"));
    // The stop takes effect some time after the press, so the test runs the program until the
    // state changes before it looks at the verb.
    ASSERT_TRUE(app_run_until([ls] { return VGA_LS_ENTRY::state::get(ls->vcb) == VGA_RES_INACTIVE; }));
    app_settle();
    EXPECT_EQ(dialog(), nullptr);
    std::vector<Bytes> stops = blocks(NAP_STOP_LS);
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(stops[0].size(), 28u);
    EXPECT_EQ(stops[0][0], 0x36);
    EXPECT_EQ(stops[0][1], 0x20);
    EXPECT_EQ(stops[0][12], 1);
    // The name takes bytes 13 to 20, the bits follow at 21, and 22 to 27 close the 28-byte block.
    EXPECT_EQ(Bytes(stops[0].begin() + 13, stops[0].begin() + 21), ascii(c.ls, 8));
    EXPECT_EQ(stops[0][21], c.bits);
    for (std::size_t i = 22; i < 28; ++i) EXPECT_EQ(stops[0][i], 0) << "byte " << i;
    if (c.disable) {
      EXPECT_EQ(VGA_LS_ENTRY::activation::get(ls->vcb), 0) << "disabled as well";
    }
  }
}

// Last: another administrator deletes the link station.
TEST_F(StopLinkStation, ALinkStationDeletedWhileItAsksGetsNothing) {
  VGA_LS *ls = ls_named("BRANCHLS");
  ASSERT_NE(ls, nullptr);
  ASSERT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
  stop_command(ls);
  ASSERT_NE(dialog(), nullptr);
  // The delete is 20 bytes long, with the 8-byte name at 12 to 19 and the opcode 0x2044 in front,
  // low byte first.
  Bytes del(20, 0);
  del[0] = 0x44;
  del[1] = 0x20;  // NAP_DELETE_LS
  std::memcpy(&del[12], "BRANCHLS", 8);
  NB_USHORT primary = 0;
  NB_ULONG secondary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary, &secondary));
  ASSERT_EQ(primary, 0);
  // Waits until the program has taken the link station out of its tree. From here on ls must not
  // be used, as it points at the removed entry.
  ASSERT_TRUE(app_run_until([] { return ls_named("BRANCHLS") == nullptr; }));
  // Cleared after the deletion has arrived, so that only what OK sends is counted.
  nofsim::clear_received();
  XmToggleButtonSetState(w("DisableToggle"), True, True);
  app_press(w("OKButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(nofsim::received().empty()) << "nothing is sent for a link station that has gone";
  EXPECT_EQ(node_named("central")->gui_data.stop_ls_dialog, nullptr);
  take_records();
}

}  // namespace
