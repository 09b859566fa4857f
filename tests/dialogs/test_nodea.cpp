// The node advanced dialog in the running program: it shows the node
// dialog's copies, checks the timeout, writes its settings into those copies
// only (nothing is sent until the node dialog's OK, whose verbs then carry
// them at their offsets), and is read-only where the node dialog is.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// Received blocks are picked out by these two opcodes. A block carries its opcode low byte first,
// so 0xF006 begins with the bytes 06 F0.
constexpr NB_USHORT kDefineNode = 0xF006;
constexpr NB_USHORT kDefaults = 0x0015;
using Bytes = std::vector<unsigned char>;

// The program is started once for the whole suite, so the tests share one store. The first two
// expect the branch as the sample has it and leave it so; the third really redefines it (timeout
// 45), so a test that needs the 30 seconds must run before it.
class NodeAdvanced : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
  }
  // The advanced dialog is a child of the node dialog, so it is closed first, and each dialog's
  // boxes go before the dialog itself. This also cleans up after a test that stopped at a failed
  // ASSERT.
  void TearDown() override {
    app_settle();
    for (NB_USHORT id : {VGA_UID_NODEA, VGA_UID_NODED}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    RunningProgram::TearDown();
  }
  // Looked up afresh at each call, since dialogs close and reopen within a test; null when none is
  // displayed.
  static VGA_DIALOG_DESC *of(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  // The leading * in the names lets Xt find the widget at any depth below the main widget. Null
  // when the dialog is not open or has no such widget.
  static Widget w(NB_USHORT id, const char *name) {
    VGA_DIALOG_DESC *d = of(id);
    return d ? XtNameToWidget(d->main_widget, name) : nullptr;
  }
  // The role completes the widget's name: a("Timeout") looks for *nodeaTimeout, n("OKButton") for
  // *nodedOKButton.
  static Widget a(const char *role) { return w(VGA_UID_NODEA, (std::string("*nodea") + role).c_str()); }
  static Widget n(const char *role) { return w(VGA_UID_NODED, (std::string("*noded") + role).c_str()); }
  // A failed ASSERT here leaves only this function; the calling test runs on.
  static void press(Widget button) {
    ASSERT_NE(button, nullptr);
    app_press(button);
    app_settle();
  }
  // The field is emptied first, so that the typed text replaces the value shown and "" leaves an
  // empty field.
  static void set_timeout(const char *text) {
    XmTextFieldSetString(a("Timeout"), const_cast<char *>(""));
    app_type(a("Timeout"), text);
  }
  // The node dialog of a node, then its advanced dialog.
  static bool open_advanced(const char *node) {
    if (!open_node_window(node)) return false;
    vga_open_request(VGA_NODEW_OPEN_REQUEST{VGA_NODEW_OPEN_NODE_DIALOG, node_named(node), nullptr, 0, 0, 0, nullptr});
    app_settle();
    if (of(VGA_UID_NODED) == nullptr) return false;
    // A running node's dialog opens with a message box over it, which has to go before Advanced is
    // pressed.
    dismiss_boxes(of(VGA_UID_NODED));
    press(n("AdvancedButton"));
    return of(VGA_UID_NODEA) != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static bool on(Widget toggle) { return XmToggleButtonGetState(toggle) != 0; }
};

TEST_F(NodeAdvanced, ShowsTheNodeDialogsCopiesAndChecksTheTimeout) {
  ASSERT_TRUE(open_advanced("branch"));
  VGA_DIALOG_DESC *adv = of(VGA_UID_NODEA);
  EXPECT_EQ(adv->parent, of(VGA_UID_NODED));
  EXPECT_EQ(app_title(adv->shell), box_text(785, ""));
  // The branch's defaults: implicit sessions and session security on, 30 seconds.
  EXPECT_TRUE(on(a("SessButton")));
  EXPECT_TRUE(on(a("SecurityButton")));
  EXPECT_EQ(app_text(a("Timeout")), "30");
  EXPECT_FALSE(XtIsManaged(a("NMAPIFrame"))) << "no NMAPI styles in this release";
  EXPECT_FALSE(on(a("CPLUSyncptButton")));
  EXPECT_FALSE(on(a("CPLUAttributesButton")));
  app_screenshot("nodea");
  // A second request raises it.
  press(n("AdvancedButton"));
  EXPECT_EQ(displayed_dialogs(VGA_UID_NODEA).size(), 1u);
  // An empty field has its own message; 65536 is the first value past the range, whose limits 0
  // and 65535 are filled into message 787.
  struct Case {
    const char *timeout;
    NB_USHORT message;  // 0: accepted
  } cases[] = {{"", 786}, {"65536", 787}, {"99999", 787}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.timeout);
    set_timeout(c.timeout);
    press(a("OKButton"));
    Box b = box_of(adv);
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, VGA_BOX_ERROR);
    EXPECT_EQ(b.help, "nodea");
    EXPECT_EQ(b.text, c.message == 786 ? box_text(786, "") : box_text(787, "l l", 0ul, 65535ul));
    EXPECT_EQ(XmGetFocusWidget(adv->main_widget), a("Timeout"));
    ASSERT_TRUE(answer_box(adv));
    EXPECT_NE(of(VGA_UID_NODEA), nullptr) << "a refusal keeps it open";
  }
  // Both limits are themselves accepted. Each round ends with the dialog open again, ready for the
  // next value.
  for (const char *accepted : {"0", "65535"}) {
    SCOPED_TRACE(accepted);
    set_timeout(accepted);
    press(a("OKButton"));
    EXPECT_FALSE(box_of(adv).open);
    EXPECT_EQ(of(VGA_UID_NODEA), nullptr) << "accepted: closed";
    press(n("AdvancedButton"));
    ASSERT_NE(of(VGA_UID_NODEA), nullptr);
    EXPECT_EQ(app_text(a("Timeout")), accepted) << "kept in the node dialog's copy";
  }
  // The node dialog's OK is not pressed in this test, so the 65535 left in its copy never reaches
  // the branch.
  EXPECT_TRUE(nofsim::received().empty()) << "nothing is sent by the advanced dialog";
}

// The NMAPI styles exist only at a release level this release does not
// have; the release flag is switched on here to reach them.
TEST_F(NodeAdvanced, TheNmapiStylesOfAnotherReleaseLevelSetDefinitionBytes36And37) {
  // The flag is global to the program, so its value is kept and put back once the advanced dialog
  // has closed.
  const NB_USHORT saved = gvga_corvel;
  gvga_corvel = 1;
  ASSERT_TRUE(open_advanced("branch"));
  EXPECT_TRUE(XtIsManaged(a("NMAPIFrame")));
  Widget shown = nullptr;
  XtVaGetValues(a("NMAPIMenu"), XmNmenuHistory, &shown, nullptr);
  EXPECT_EQ(shown, a("NMAPINormal"));
  EXPECT_FALSE(XtIsManaged(a("NMVTButton"))) << "the NMVT switch belongs to the backward-compatible style";
  // Backward compatible, with NMVT off.
  XtVaSetValues(a("NMAPIMenu"), XmNmenuHistory, a("NMAPIBack"), nullptr);
  // Setting the menu's history only changes the entry shown; the press activates it, and the NMVT
  // switch appears.
  press(a("NMAPIBack"));
  EXPECT_TRUE(XtIsManaged(a("NMVTButton")));
  // The last True makes the toggle call its callbacks, as a user's click would.
  XmToggleButtonSetState(a("NMVTButton"), False, True);
  press(a("OKButton"));
  ASSERT_EQ(of(VGA_UID_NODEA), nullptr);
  gvga_corvel = saved;
  nofsim::script_rc(kDefineNode, 0x0100, 0x01020304);  // refused: the branch keeps its definition
  press(n("OKButton"));
  ASSERT_EQ(blocks(kDefineNode).size(), 1u);
  const Bytes def = blocks(kDefineNode)[0];
  // The definition starts at byte 144 of the block, so these are bytes 180 and 181: 1 for the
  // backward-compatible style, 0 for NMVT off.
  EXPECT_EQ(def[144 + 36], 1);
  EXPECT_EQ(def[144 + 37], 0);
  dismiss_boxes(of(VGA_UID_NODED));
  // This fixture's own SetUp and TearDown clear no scripts, so the test does it, lest a scripted
  // refusal meet a later define.
  nofsim::clear_scripts();
}

TEST_F(NodeAdvanced, ItsSettingsTravelInTheNodeDialogsVerbsAndCancelKeepsNothing) {
  ASSERT_TRUE(open_advanced("branch"));
  // Changed, then cancelled: the copies stay as they were.
  XmToggleButtonSetState(a("SessButton"), False, True);
  set_timeout("99");
  press(a("CancelButton"));
  ASSERT_EQ(of(VGA_UID_NODEA), nullptr);
  press(n("AdvancedButton"));
  EXPECT_TRUE(on(a("SessButton")));
  EXPECT_EQ(app_text(a("Timeout")), "30");
  // Changed and kept.
  XmToggleButtonSetState(a("SessButton"), False, True);
  XmToggleButtonSetState(a("SecurityButton"), False, True);
  XmToggleButtonSetState(a("CPLUSyncptButton"), True, True);
  XmToggleButtonSetState(a("CPLUAttributesButton"), True, True);
  set_timeout("45");
  press(a("OKButton"));
  ASSERT_EQ(of(VGA_UID_NODEA), nullptr);
  EXPECT_TRUE(nofsim::received().empty());
  press(n("OKButton"));
  ASSERT_EQ(blocks(kDefineNode).size(), 1u);
  ASSERT_EQ(blocks(kDefaults).size(), 1u);
  const Bytes def = blocks(kDefineNode)[0];
  // Byte 356 of the block, 212 within the definition.
  EXPECT_EQ(def[144 + 212], 1);          // syncpoint support
  // Only the lowest bit is compared; the others may hold anything.
  EXPECT_EQ(def[144 + 213] & 0x01, 1);   // the CP LU's attributes switch
  const Bytes defaults = blocks(kDefaults)[0];
  // The defaults start at byte 12, and these two bytes are inverted against the toggles: a toggle
  // switched off is sent as 1.
  EXPECT_EQ(defaults[12 + 56], 1);       // implicit sessions off
  EXPECT_EQ(defaults[12 + 57], 1);       // session security off
  // Two bytes, low one first: 45 travels as 45, 0, where 300 would be 44, 1.
  EXPECT_EQ(defaults[12 + 58] | (defaults[12 + 59] << 8), 45);
  EXPECT_EQ(of(VGA_UID_NODED), nullptr);
  // The node holds them now.
  VGA_NODE *branch = node_named("branch");
  // The store keeps the definition from byte 12 of node_data, not 144 as in the verb; the offset
  // within it, 212, is the same.
  EXPECT_EQ(branch->node_data[12 + 212], 1);
  EXPECT_EQ(VGA_NODE_DEFAULTS::value58::get(branch->defaults), 45);
}

TEST_F(NodeAdvanced, IsReadOnlyForARunningNode) {
  ASSERT_TRUE(open_advanced("central"));
  EXPECT_EQ(app_label(a("OKButton")), vga_msg(209));
  EXPECT_FALSE(XtIsManaged(a("CancelButton")));
  // The text is put into the field by the test itself, so what is proved is that OK discards it:
  // the reopened dialog shows the copy's value again.
  set_timeout("1");
  press(a("OKButton"));
  EXPECT_EQ(of(VGA_UID_NODEA), nullptr);
  press(n("AdvancedButton"));
  // Compared as "not 1", so the test does not depend on the timeout the central node has.
  EXPECT_NE(app_text(a("Timeout")), "1") << "the read-only form changes nothing";
}

}  // namespace
