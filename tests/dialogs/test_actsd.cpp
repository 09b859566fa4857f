// The activate session dialog in the running program over the sample
// domain: the block it sends (checked byte by byte), the session that then
// shows under the local LU, its refusals, and one instance per LU.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgaactsd.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {

// Matched against the opcode of received blocks and given to script_rc; in a block it lies low
// byte first, so the first test expects 0x14 and then 0x10.
constexpr NB_USHORT kActivate = 0x1014;
typedef std::vector<unsigned char> Bytes;

// Tests type and press through set and press, then read the outcome from sent, mode_under or a
// message box.
class ActivateSessionDialog : public RunningProgram {
 protected:
  // Runs once for the suite, so the tests share one running program and each must leave it without
  // open dialogs, boxes or scripts.
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the window is open, so that sent() holds just the blocks the test itself
    // causes.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // A test may end with dialogs still open, as the one for two LUs does; each has its boxes
    // dismissed before it is closed.
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_ACTSD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    if (window_) dismiss_boxes(&window_->common);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_LU62 *lu(const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_LU62 *>(ntl_avl_find(&node_named("central")->lu62_tree, key.data()));
  }
  // The last of the displayed dialogs is taken as the newest; null when none is open.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_ACTSD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    // The star finds the widget at any depth: "OKButton" is looked up as "*actsdOKButton".
    return XtNameToWidget(d->main_widget, (std::string("*actsd") + role).c_str());
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first, so that the typed text replaces what the field held; an empty text therefore
    // leaves it blank.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static std::vector<Bytes> sent() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kActivate) out.push_back(r.block);
    }
    return out;
  }
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static Bytes ascii(const char *text, std::size_t n) {
    Bytes out(n, ' ');
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // The mode of a partner in use under an LU, or null.
  static VGA_MODE *mode_under(VGA_LU62 *l, const char *partner, const char *mode) {
    // The keys must have the trees' full widths, 17 bytes for the partner's qualified name and 8
    // for the mode.
    Bytes p = ebcdic(partner, 17), m = ebcdic(mode, 8);
    auto *plu = static_cast<VGA_PLU *>(ntl_avl_find(&l->plu_tree, p.data()));
    return plu ? static_cast<VGA_MODE *>(ntl_avl_find(&plu->mode_tree, m.data())) : nullptr;
  }

  // Stays null if SetUp fails early, hence the test in TearDown.
  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(ActivateSessionDialog, AnAliasAndAModeSendTheBlockAndTheSessionShowsUnderTheLu) {
  VGA_LU62 *lua = lu("LUA");
  ASSERT_NE(lua, nullptr);
  // Were the session there already, the wait at the end would succeed without the dialog having
  // done anything.
  ASSERT_EQ(mode_under(lua, "APPN.PEERLU1", "BULK"), nullptr);
  ASSERT_TRUE(vga_display_acts_dialog(lua, nullptr));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(3, "es", 8, ebcdic("LUA", 8).data()));
  EXPECT_TRUE(XmToggleButtonGetState(field("PLUUseAlias")));
  EXPECT_TRUE(XtIsManaged(field("PolFirst"))) << "an independent LU may be first speaker";
  app_screenshot("actsd");
  set("Alias", "PEERLU1");
  set("Mode", "BULK");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "the dialog closes once the verb is queued";
  std::vector<Bytes> blocks = sent();
  ASSERT_EQ(blocks.size(), 1u);
  const Bytes &b = blocks[0];
  // Must stop the test on failure: the checks below index up to byte 87.
  ASSERT_EQ(b.size(), 88u);
  EXPECT_EQ(b[0], 0x14);
  EXPECT_EQ(b[1], 0x10);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(b, 20, 8), Bytes(8, 0)) << "the alias only when the name is empty";
  EXPECT_EQ(bytes(b, 28, 8), ascii("PEERLU1", 8));
  EXPECT_EQ(bytes(b, 36, 8), ebcdic("BULK", 8));
  EXPECT_EQ(bytes(b, 44, 17), Bytes(17, 0));
  EXPECT_EQ(b[61], 0);  // either
  EXPECT_EQ(b[70], 1);
  for (std::size_t i : {62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 71u, 80u, 87u}) EXPECT_EQ(b[i], 0) << i;
  // The node starts the session and says so: it shows under the LU.
  ASSERT_TRUE(app_run_until([&] { return mode_under(lu("LUA"), "APPN.PEERLU1", "BULK") != nullptr; }, 5000));
  // Looked at only after the session has appeared; earlier, a closed box would prove nothing.
  EXPECT_FALSE(box_of(&window_->common).open) << "a session that started reports nothing";
}

TEST_F(ActivateSessionDialog, TheFullNameFormAndThePolaritySendTheirBytes) {
  ASSERT_TRUE(vga_display_acts_dialog(lu("LUA"), nullptr));
  app_settle();
  // The last True makes Motif call the toggle's callbacks; the change of forms checked next
  // depends on them.
  XmToggleButtonSetState(field("PLUUseFull"), True, True);
  EXPECT_TRUE(XtIsManaged(field("FQPLURowColumn")));
  EXPECT_FALSE(XtIsManaged(field("AliasForm")));
  set("FQPLUNetName", "APPN");
  set("FQPLUName", "ASTOCK");
  set("Mode", "#INTER");
  // Sets the option menu's current choice without pressing a button, so the 2 expected at byte 61
  // has to come from the menu's state.
  XtVaSetValues(field("PolMenuRC"), XmNmenuHistory, field("PolBidder"), nullptr);
  press("OKButton");
  ASSERT_EQ(sent().size(), 1u);
  // A copy, because the vector sent() returns is gone at the end of the statement and a reference
  // into it would dangle.
  const Bytes b = sent()[0];
  EXPECT_EQ(bytes(b, 28, 8), Bytes(8, 0));
  // The two typed parts arrive joined by a dot, 11 characters in a field of 17; the alias at 28
  // stays zero.
  EXPECT_EQ(bytes(b, 44, 17), ebcdic("APPN.ASTOCK", 17));
  EXPECT_EQ(bytes(b, 36, 8), ebcdic("#INTER", 8));
  EXPECT_EQ(b[61], 2);
}

TEST_F(ActivateSessionDialog, RefusalsNameTheirFieldAndSendNothing) {
  struct Case {
    const char *alias;
    const char *mode;
    NB_USHORT message;
  };
  const Case cases[] = {
      {"", "BULK", 1206},         // no partner alias
      {"LUA", "BULK", 4},         // the LU's own alias
      {"NOBODY", "BULK", 5},      // an alias known nowhere
      {"PEERLU1", "", 7},         // no mode: the blank SNA mode is not taken for it
      {"PEERLU1", "NOMODE", 7},   // a mode the node lacks
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.alias) + "/" + c.mode);
    ASSERT_TRUE(vga_display_acts_dialog(lu("LUA"), nullptr));
    app_settle();
    set("Alias", c.alias);
    set("Mode", c.mode);
    press("OKButton");
    // A refusal keeps the dialog open, unlike an accepted OK, and the box belongs to the dialog
    // rather than to the node window.
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(box_of(dialog()).open);
    EXPECT_EQ(box_of(dialog()).text, box_text(c.message, ""));
    EXPECT_EQ(box_of(dialog()).help, "actsd");
    ASSERT_TRUE(answer_box(dialog()));
    // Closed so that the next case starts with a new dialog; while this one is open, another
    // request for LUA opens no second one.
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
  // Nothing is cleared between the cases, so a block sent by any of them would show here.
  EXPECT_TRUE(sent().empty());
}

TEST_F(ActivateSessionDialog, OneDialogPerLuAndADependentLuOffersNoFirstSpeaker) {
  ASSERT_TRUE(vga_display_acts_dialog(lu("LUA"), nullptr));
  // The repeated request also succeeds, yet the count below stays at one.
  ASSERT_TRUE(vga_display_acts_dialog(lu("LUA"), nullptr));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_ACTSD).size(), 1u);
  VGA_LU62 *dep = lu("LU62DEP");
  ASSERT_NE(dep, nullptr);
  ASSERT_TRUE(vga_display_acts_dialog(dep, nullptr));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_ACTSD).size(), 2u);
  // The LU points to its own dialog, which is also the newest, so the field lookup below searches
  // the dependent LU's dialog and not LUA's.
  EXPECT_EQ(dep->gui_data.act_sess_dialog, dialog());
  EXPECT_FALSE(XtIsManaged(field("PolFirst")));
}

TEST_F(ActivateSessionDialog, AFailureIsReportedByTheNodeWindow) {
  // Set before OK is pressed, so that the activation is answered with this primary code and a zero
  // secondary code.
  nofsim::script_rc(kActivate, 0x0410, 0);  // the partner LU could not be found
  ASSERT_TRUE(vga_display_acts_dialog(lu("LUA"), nullptr));
  app_settle();
  set("Alias", "ASTOCK");
  set("Mode", "#INTER");
  press("OKButton");
  // The dialog closes once the verb is queued, so the failure arrives later and has to be waited
  // for on the node window.
  ASSERT_TRUE(wait_for_box(&window_->common));
  EXPECT_EQ(box_of(&window_->common).text, box_text(899, "es", 8, ebcdic("LUA", 8).data()));
  EXPECT_EQ(box_of(&window_->common).help, "actsessfail");
}

}  // namespace
