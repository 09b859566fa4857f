// The SDLC port advanced dialog in the running program over the sample
// domain, opened from the SDLC port dialog: what it shows of the port, the
// checks of its fields, and what the port's DEFINE_PORT then carries,
// checked at the offsets of the verb's table (never through the program's
// layouts).  The define of the port dialog stores an open advanced dialog
// first; a cancelled one leaves the port as it was.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgasadvp.h"
#include "vga/ports/vgasdlcp.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {

typedef std::vector<unsigned char> Bytes;
// The opcode by which blocks() picks the port defines out of all the verbs received. The plain
// offsets read further down, such as 88 or 720 + 64, are offsets into the block of this verb.
constexpr NB_USHORT kDefinePort = 0x2041;

// A leased secondary port of the tests' own, without link stations.
const char *const kExtra = R"(
port SDLCAV
    dlc = SDLC0
    number = 8
    port_type = non_switched
    link_role = secondary
    activation_limit = 1
)";

// Cuts or pads to exactly n bytes: ascii("SDLCAV", 8) gives the six letters and two spaces, the
// form in which a port name is both a key of the port tree and a field of the define.
Bytes ascii(const std::string &text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Low byte first. A read past the end gives 0xDEAD0000, which no 16-bit value can equal, so a
// block that is too short fails the comparison instead of being read out of bounds.
unsigned get16(const Bytes &b, std::size_t at) { return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0xDEAD0000u; }
// As get16, for four bytes. The top byte is widened before its shift, because 24 places could
// carry it into the sign bit of an int.
unsigned long get32(const Bytes &b, std::size_t at) {
  return at + 4 <= b.size() ? b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned long>(b[at + 3]) << 24)
                            : 0xDEAD0000ul;
}

// The row depends on gvga_platform at the moment of the call, so a test that changes the platform
// opens the port dialog first. With no match the test is marked failed, but the caller still goes
// on with row 0.
NB_ULONG sdlc_card_row() {
  for (NB_ULONG i = 0; vga_ptdlg_card(i) != nullptr; ++i)
    if (vga_ptdlg_card(i)->protocol == VGA_DLC_SDLC && vga_ptdlg_card(i)->platform == gvga_platform) return i;
  ADD_FAILURE() << "no SDLC card row";
  return 0;
}

// The platform the program runs as, changed for one test (other platforms
// offer the timers and constant RTS) and restored.
struct PlatformAs {
  NB_USHORT was;
  // The old value is saved by the initialiser, before the body overwrites the global. The platform
  // changes as soon as the object is declared, so where the declaration stands in a test matters.
  explicit PlatformAs(NB_USHORT p) : was(gvga_platform) { gvga_platform = p; }
  void restore() { gvga_platform = was; }
  // Runs when an ASSERT leaves the test early, too. After an explicit restore() it writes the same
  // value once more, which changes nothing.
  ~PlatformAs() { restore(); }
};

// The program is started once and shared by the tests of the suite. The helpers look the dialogs
// up by their identifier on each call and keep no pointer, so a dialog closed by OK or Cancel
// shows up as a null adv() or pd().
class SdlcPortAdvanced : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The process ID in the directory name keeps two runs at the same time from writing into one
    // copy of the domain.
    const std::string dir = copy_domain("sadvp-src-" + std::to_string(::getpid()), "");
    {
      // The inner block closes the stream, and so flushes the added port to the file, before
      // start() is given the directory.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    // Cleared after the node window is open, so that checks such as "the dialog sends nothing"
    // count from the start of the test and not from what opening the window may have sent.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // Advanced dialogs are closed before the port dialogs that are their parents, and a box still
    // open on a dialog is dismissed before the dialog itself. This also tidies up after a test
    // that stopped halfway.
    for (NB_USHORT id : {static_cast<NB_USHORT>(VGA_UID_SADVP), static_cast<NB_USHORT>(VGA_UID_SDLCP)})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    // The last of the open dialogs is taken; null means that none is displayed, which the tests
    // use as proof that a dialog has closed.
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *adv() { return dialog(VGA_UID_SADVP); }
  static VGA_DIALOG_DESC *pd() { return dialog(VGA_UID_SDLCP); }
  // A widget of the advanced dialog ("*sadvp" + role) or of the port dialog.
  static Widget a(const char *role) {
    // The leading asterisk finds the widget at any depth below the main widget. Without an open
    // dialog the result is null, which shown(), type_into() and press() each handle.
    return adv() ? XtNameToWidget(adv()->main_widget, (std::string("*sadvp") + role).c_str()) : nullptr;
  }
  static Widget p(const char *role) {
    return pd() ? XtNameToWidget(pd()->main_widget, (std::string("*sdlcp") + role).c_str()) : nullptr;
  }
  // XtIsManaged looks at the widget alone and not at its parents: a field inside a hidden row may
  // still count as managed. The checks for absent timers therefore ask for the row and not for the
  // field.
  static bool shown(Widget w) { return w != nullptr && XtIsManaged(w); }
  static void type_into(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    // The field is emptied first so that the typed text replaces the old value and is not added to
    // it; with "" as the text the field simply stays empty, as the empty-field cases need.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(Widget w) {
    ASSERT_NE(w, nullptr);
    app_press(w);
    // Lets the program finish its reaction, such as closing the dialog or putting up a box, before
    // the caller looks at the result.
    app_settle();
  }
  static void pick(const char *menu, const char *entry) {
    Widget m = p(menu), e = p(entry);
    ASSERT_NE(m, nullptr) << menu;
    ASSERT_NE(e, nullptr) << entry;
    // The menu's current choice is set as well as the entry pressed: the one makes the option menu
    // name the entry, the other lets the dialog react to the choice.
    XtVaSetValues(m, XmNmenuHistory, e, nullptr);
    app_press(e);
    app_settle();
  }
  // A null port asks for a new one. False means that the port dialog did not come up; a menu or
  // entry missing in pick() is recorded as a failure there and does not change the result.
  bool open_new(const char *type = "TypeLeased", const char *role = "RoleSecondary") {
    if (!vga_display_sdlc_port_dialog(central(), nullptr, 0, sdlc_card_row())) return false;
    app_settle();
    if (pd() == nullptr) return false;
    pick("TypeMenu", type);
    pick("RoleMenu", role);
    return true;
  }
  bool open_advanced() {
    // Goes through the button of the port dialog, as a user would, so the port dialog must already
    // be open.
    press(p("AdvancedButton"));
    return adv() != nullptr;
  }
  static std::vector<Bytes> blocks() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefinePort) out.push_back(r.block);
    return out;
  }
  // The port dialog's OK and the one DEFINE_PORT it sent (empty: none).
  static Bytes port_ok() {
    // Drops the defines of earlier steps, so that a test can call this twice and still find
    // exactly one each time.
    nofsim::clear_received();
    press(p("OKButton"));
    std::vector<Bytes> sent = blocks();
    // No define and several defines are both failures. The empty block returned then stops the
    // caller at its check for 1640 bytes, before it indexes into the block.
    if (sent.size() != 1) {
      ADD_FAILURE() << "DEFINE_PORTs sent: " << sent.size();
      return Bytes();
    }
    return sent[0];
  }
};

// ---------------------------------------------------------------- a new leased port
TEST_F(SdlcPortAdvanced, ANewLeasedPortShowsItsBtuAndWindowAndOnThisPlatformNothingElse) {
  ASSERT_TRUE(open_new());
  ASSERT_TRUE(open_advanced());
  EXPECT_EQ(app_title(adv()->shell), box_text(1127, ""));
  EXPECT_EQ(adv()->parent, pd());
  EXPECT_EQ(app_text(a("BTU")), "265");
  EXPECT_EQ(app_text(a("WindowSize")), "7");
  EXPECT_EQ(XmGetFocusWidget(adv()->main_widget), a("BTU"));
  EXPECT_FALSE(shown(a("DSPUFrame"))) << "a leased port has no DSPU templates";
  EXPECT_FALSE(shown(a("ImplicitLinkMenu"))) << "not a branch network node";
  EXPECT_FALSE(shown(a("LSConnTimerRow"))) << "no timers on this platform";
  EXPECT_FALSE(shown(a("IdleTimerRow")));
  EXPECT_FALSE(shown(a("ConstantRTS"))) << "no constant RTS choice on this platform";
  app_screenshot("sadvp-leased");
  // Pressing Advanced again raises the same dialog.
  VGA_DIALOG_DESC *first = adv();
  vga_display_sdlc_port_advanced_dialog(vga_def_desc(pd()), 1, 0);
  app_settle();
  // Comparing the whole list shows two things at once: there is still one advanced dialog, and it
  // is the same one as before.
  EXPECT_EQ(displayed_dialogs(VGA_UID_SADVP), std::vector<VGA_DIALOG_DESC *>{first});
}

TEST_F(SdlcPortAdvanced, TheFieldsAreCheckedAndTheBtuGoesIntoBothBtuFieldsOfTheDefine) {
  ASSERT_TRUE(open_new());
  ASSERT_TRUE(open_advanced());
  // The values lie just outside the bounds: 264 and 4106 around 265 to 4105, 0 and 128 around 1 to
  // 127. An empty field has a message of its own. Each case spoils one field and leaves the other
  // valid, so the message and the focus can only come from the spoiled one.
  struct Case {
    const char *btu, *window;
    NB_USHORT message;
    const char *help;
    const char *focus;
  } refused[] = {
      {"264", "7", 337, "badbtusize", "BTU"},  {"4106", "7", 337, "badbtusize", "BTU"},
      {"", "7", 346, "badbtusize", "BTU"},     {"265", "0", 1130, "sadvp", "WindowSize"},
      {"265", "128", 1130, "sadvp", "WindowSize"}, {"265", "", 1134, "sadvp", "WindowSize"},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(std::string(c.btu) + "/" + c.window);
    // Both fields are typed anew in each round, since the dialog stays open and still holds the
    // refused value of the round before.
    type_into(a("BTU"), c.btu);
    type_into(a("WindowSize"), c.window);
    press(a("OKButton"));
    Box b = box_of(adv());
    ASSERT_TRUE(b.open);
    // The two range messages are built with their bounds as long arguments; the messages for an
    // empty field take no arguments.
    if (c.message == 337) {
      EXPECT_EQ(b.text, box_text(337, "l l", 265L, 4105L));
    } else if (c.message == 1130) {
      EXPECT_EQ(b.text, box_text(1130, "l l", 1L, 127L));
    } else {
      EXPECT_EQ(b.text, box_text(c.message, ""));
    }
    EXPECT_EQ(b.help, c.help);
    // The box has to be answered before the focus is checked: the refused field gets it back,
    // ready for the correction.
    ASSERT_TRUE(answer_box(adv()));
    ASSERT_NE(adv(), nullptr) << "a refusal leaves the dialog open";
    EXPECT_EQ(XmGetFocusWidget(adv()->main_widget), a(c.focus));
  }
  EXPECT_TRUE(nofsim::received().empty()) << "the dialog sends nothing";
  // The bounds pass.
  type_into(a("BTU"), "4105");
  type_into(a("WindowSize"), "127");
  // OK moves the values into the data of the port dialog only. They reach the node with the define
  // that port_ok() triggers.
  press(a("OKButton"));
  EXPECT_EQ(adv(), nullptr) << "OK stored and closed";
  EXPECT_TRUE(nofsim::received().empty()) << "still nothing sent";
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  EXPECT_EQ(get16(b, 88), 4105u) << "maximum BTU size";
  EXPECT_EQ(get16(b, 134), 4105u) << "implicit maximum BTU size";
  EXPECT_EQ(b[131], 127) << "I-frame window size";
  EXPECT_EQ(b[130], 0) << "half duplex kept";
  EXPECT_EQ(b[81], 0) << "the implicit link type is left as it was off a branch network node";
  // The same flags stand in two places of the block, at 808 (720 + 88) and 1280 (1168 + 112). 0x40
  // alone is NRZI; constant RTS would add 0x80 and make 0xC0.
  EXPECT_EQ(b[720 + 88], 0x40) << "line flags unchanged: NRZI, no constant RTS";
  EXPECT_EQ(b[1168 + 112], 0x40);
  EXPECT_EQ(get16(b, 720 + 64), 60u) << "the hidden timers keep their values";
  EXPECT_EQ(get16(b, 720 + 40), 60u);

  // The lower bound too.
  ASSERT_TRUE(open_new());
  ASSERT_TRUE(open_advanced());
  type_into(a("BTU"), "265");
  type_into(a("WindowSize"), "1");
  press(a("OKButton"));
  ASSERT_EQ(adv(), nullptr);
  const Bytes low = port_ok();
  ASSERT_EQ(low.size(), 1640u);
  EXPECT_EQ(get16(low, 88), 265u);
  EXPECT_EQ(get16(low, 134), 265u);
  EXPECT_EQ(low[131], 1);
}

TEST_F(SdlcPortAdvanced, CancelLeavesThePortAsItWas) {
  ASSERT_TRUE(open_new());
  ASSERT_TRUE(open_advanced());
  // Both values are within bounds, so it is the cancel and not a refusal that keeps 265 and 7 in
  // the define.
  type_into(a("BTU"), "2000");
  type_into(a("WindowSize"), "20");
  press(a("CancelButton"));
  EXPECT_EQ(adv(), nullptr);
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  EXPECT_EQ(get16(b, 88), 265u);
  EXPECT_EQ(get16(b, 134), 265u);
  EXPECT_EQ(b[131], 7);
}

TEST_F(SdlcPortAdvanced, ThePortsDefineStoresAnOpenAdvancedDialogFirstAndStopsAtItsRefusal) {
  ASSERT_TRUE(open_new());
  ASSERT_TRUE(open_advanced());
  type_into(a("BTU"), "264");
  nofsim::clear_received();
  // Pressed directly and not through port_ok(), which would report a failure when no define is
  // sent.
  press(p("OKButton"));
  // The box belongs to the advanced dialog although the button pressed was the port dialog's: the
  // define runs the same check as the advanced dialog's own OK.
  Box b = box_of(adv());
  ASSERT_TRUE(b.open) << "the advanced dialog's check refused";
  EXPECT_EQ(b.text, box_text(337, "l l", 265L, 4105L));
  ASSERT_TRUE(answer_box(adv()));
  EXPECT_TRUE(blocks().empty()) << "nothing was sent";
  ASSERT_NE(pd(), nullptr);
  // The button must be usable again after the refusal, because the same port dialog is used for
  // the second attempt below.
  EXPECT_TRUE(XtIsSensitive(p("OKButton")));
  ASSERT_NE(adv(), nullptr);
  type_into(a("BTU"), "2000");
  // The advanced dialog's own OK is never pressed in this test, so 2000 can reach the block only
  // through the port's define.
  const Bytes sent = port_ok();
  ASSERT_EQ(sent.size(), 1640u);
  EXPECT_EQ(adv(), nullptr) << "stored and closed by the port's define";
  EXPECT_EQ(get16(sent, 88), 2000u);
  EXPECT_EQ(get16(sent, 134), 2000u);
}

// ---------------------------------------------------------------- a stored port
TEST_F(SdlcPortAdvanced, AStoredPortWhoseTwoBtuSizesDifferShowsTheSmaller) {
  VGA_PORT *stored = port("SDLCAV");
  ASSERT_NE(stored, nullptr);
  VGA_PORT_ENTRY::max_btu::set(stored->vcb, 4105);  // as the node would hold them
  // The two sizes must differ for the test to tell which one is shown: of 4105 and 1033 the field
  // has to give 1033, and OK then writes it over both.
  VGA_PORT_ENTRY::implicit_max_btu::set(stored->vcb, 1033);
  ASSERT_TRUE(vga_display_sdlc_port_dialog(central(), stored, 0, sdlc_card_row()));
  app_settle();
  ASSERT_TRUE(open_advanced());
  // The title takes the name by its length of 8, so the two padding spaces belong to the expected
  // text.
  EXPECT_EQ(app_title(adv()->shell), box_text(1135, "cs", 8, "SDLCAV  "));
  EXPECT_EQ(app_text(a("BTU")), "1033");
  EXPECT_EQ(app_text(a("WindowSize")), "7") << "a port written by hand has a new port's window size";
  press(a("OKButton"));
  ASSERT_EQ(adv(), nullptr);
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  EXPECT_EQ(get16(b, 88), 1033u) << "both take the value shown";
  EXPECT_EQ(get16(b, 134), 1033u);
  EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 20), ascii("SDLCAV", 8));
}

// ---------------------------------------------------------------- line types
TEST_F(SdlcPortAdvanced, TheDspuTemplatesOnlyForASwitchedIncomingPortOnANodeWithPuConcentration) {
  ASSERT_TRUE(vga_ptdlg_node_has_templates(central())) << "the sample's central node offers PU concentration";
  // The role is secondary in all three cases, so the line type alone decides whether the list is
  // shown.
  struct Case {
    const char *type;
    bool list;
  } cases[] = {{"TypeSwitchedIn", true}, {"TypeLeased", false}, {"TypeSwitchedOut", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(open_new(c.type, "RoleSecondary"));
    ASSERT_TRUE(open_advanced());
    EXPECT_EQ(shown(a("DSPUFrame")), c.list);
    if (c.list) app_screenshot("sadvp-switched-in");
    press(a("CancelButton"));
    // Closes the port dialog as well, so that the next round starts from a new one and pd() cannot
    // return that of the last line type.
    vga_close_children(pd(), 1, 1);
    app_settle();
  }
}

TEST_F(SdlcPortAdvanced, OnABranchNetworkNodeTheImplicitLinkTypeGoesToOffset81) {
  ASSERT_TRUE(open_new());
  // The node as a branch network node (type 10) while the dialog is open.
  VGA_NODE *node = central();
  const NB_UCHAR was = VGA_NODE_DATA::node_type::get(node->node_data);
  // Changed before the advanced dialog is opened, since it is the node type at that moment that
  // makes the implicit link menu appear.
  VGA_NODE_DATA::node_type::set(node->node_data, 10);
  ASSERT_TRUE(open_advanced());
  EXPECT_TRUE(shown(a("ImplicitLinkMenu")));
  EXPECT_TRUE(shown(a("ImplicitLinkLabel")));
  Widget h = nullptr;
  XtVaGetValues(a("ImplicitLinkMenu"), XmNmenuHistory, &h, nullptr);
  EXPECT_EQ(h, a("ImplicitLinkDownlink")) << "offset 81 = 0";
  // Setting the menu's choice is enough here, without pressing the entry: the dialog reads the
  // choice from the menu when OK is pressed.
  XtVaSetValues(a("ImplicitLinkMenu"), XmNmenuHistory, a("ImplicitLinkUplink"), nullptr);
  press(a("OKButton"));
  // The node has its own type again before the port is defined, so the 1 expected at offset 81 was
  // stored by the advanced dialog's OK.
  VGA_NODE_DATA::node_type::set(node->node_data, was);
  ASSERT_EQ(adv(), nullptr);
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  EXPECT_EQ(b[81], 1) << "uplink";
}

// ---------------------------------------------------------------- other platforms
TEST_F(SdlcPortAdvanced, OtherPlatformsEditTheTimersInSecondsAndConstantRtsInBothFlagBytes) {
  ASSERT_TRUE(open_new());
  // Declared after open_new(), because sdlc_card_row() looks for a card of the current platform
  // and has to find the real one.
  PlatformAs other(1);
  ASSERT_TRUE(open_advanced());
  ASSERT_TRUE(shown(a("LSConnTimer")));
  ASSERT_TRUE(shown(a("IdleTimer")));
  EXPECT_TRUE(shown(a("LSConnTimerRow")));
  // The field shows seconds, worked out from a count and a unit: 60 counts of 1000 ms are 60
  // seconds.
  EXPECT_EQ(app_text(a("LSConnTimer")), "60") << "60 counts of 1000 ms";
  EXPECT_EQ(app_text(a("IdleTimer")), "60");
  EXPECT_TRUE(shown(a("ConstantRTS"))) << "a leased line offers constant RTS";
  EXPECT_FALSE(XmToggleButtonGetState(a("ConstantRTS")));
  app_screenshot("sadvp-other-platform");
  // Zero is below the range of 1 to 65535 and has a message with the bounds; an empty field has
  // another message without arguments. The two timers have separate numbers for both.
  struct Case {
    const char *conn, *idle;
    NB_USHORT message;
    bool empty;
    const char *focus;
  } refused[] = {
      {"0", "60", 1129, false, "LSConnTimer"}, {"", "60", 1133, true, "LSConnTimer"},
      {"60", "0", 1128, false, "IdleTimer"},   {"60", "", 1131, true, "IdleTimer"},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(std::string(c.conn) + "/" + c.idle);
    type_into(a("LSConnTimer"), c.conn);
    type_into(a("IdleTimer"), c.idle);
    press(a("OKButton"));
    Box b = box_of(adv());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, c.empty ? box_text(c.message, "") : box_text(c.message, "l l", 1L, 65535L));
    EXPECT_EQ(b.help, "sadvp");
    ASSERT_TRUE(answer_box(adv()));
    ASSERT_NE(adv(), nullptr);
    EXPECT_EQ(XmGetFocusWidget(adv()->main_widget), a(c.focus));
  }
  type_into(a("LSConnTimer"), "90");
  type_into(a("IdleTimer"), "65535");
  // The last True makes the toggle run its value-changed callbacks, as a click would.
  XmToggleButtonSetState(a("ConstantRTS"), True, True);
  press(a("OKButton"));
  ASSERT_EQ(adv(), nullptr);
  // The port's own define runs on the real platform again; the values were already stored by the
  // advanced dialog's OK.
  other.restore();
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  // The count sits at 784 and its unit at 780, so 90 seconds are sent as 90 counts of 1000 ms. For
  // the idle timer, 65535 is the largest count that two bytes hold.
  EXPECT_EQ(get16(b, 720 + 64), 90u) << "link connection timer count";
  EXPECT_EQ(get32(b, 720 + 60), 1000ul) << "its unit";
  EXPECT_EQ(get16(b, 720 + 40), 65535u) << "idle timer count";
  EXPECT_EQ(get32(b, 720 + 36), 1000ul) << "its unit";
  EXPECT_EQ(b[720 + 88], 0xC0) << "constant RTS and NRZI";
  EXPECT_EQ(b[1168 + 112], 0xC0) << "in the link-specific flags too";
}

TEST_F(SdlcPortAdvanced, ASwitchedOutgoingLineOffersNoConstantRtsAndKeepsTheBit) {
  ASSERT_TRUE(open_new("TypeSwitchedOut", "RolePrimary"));
  PlatformAs other(1);
  ASSERT_TRUE(open_advanced());
  EXPECT_FALSE(shown(a("ConstantRTS")));
  EXPECT_TRUE(shown(a("LSConnTimer")));
  // OK and not Cancel, so that the storing code runs while the toggle is hidden; the mask 0x80
  // then looks at the constant RTS bit alone.
  press(a("OKButton"));
  ASSERT_EQ(adv(), nullptr);
  other.restore();
  const Bytes b = port_ok();
  ASSERT_EQ(b.size(), 1640u);
  EXPECT_EQ(b[720 + 88] & 0x80, 0);
  EXPECT_EQ(b[1168 + 112] & 0x80, 0);
}

// ---------------------------------------------------------------- the sample and an active port
TEST_F(SdlcPortAdvanced, TheSampleHasAnSdlcPortOfEachLineType) {
  struct Case {
    const char *name, *type;
    bool list;
  } cases[] = {{"SDLCP0", "sdlcpTypeLeased", false},
               {"SDLCIN", "sdlcpTypeSwitchedIn", true},
               {"SDLCOUT", "sdlcpTypeSwitchedOut", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    VGA_PORT *stored = port(c.name);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(vga_display_sdlc_port_dialog(central(), stored, 0, sdlc_card_row()));
    app_settle();
    ASSERT_NE(pd(), nullptr);
    Widget h = nullptr;
    XtVaGetValues(p("TypeMenu"), XmNmenuHistory, &h, nullptr);
    ASSERT_NE(h, nullptr);
    // XtName gives the full widget name, so the table holds it with the "sdlcp" prefix that p()
    // otherwise adds.
    EXPECT_STREQ(XtName(h), c.type);
    ASSERT_TRUE(open_advanced());
    EXPECT_EQ(shown(a("DSPUFrame")), c.list);
    EXPECT_EQ(app_text(a("WindowSize")), "7") << "the window a new SDLC port has";
    press(a("CancelButton"));
    vga_close_children(pd(), 1, 1);
    app_settle();
  }
}

TEST_F(SdlcPortAdvanced, AnActivePortsAdvancedDialogIsReadOnlyAndTakesNothing) {
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCAV", "active"));
  // The program must have taken in the new state before the dialog is opened, since the read-only
  // form depends on the port being active.
  app_settle();
  VGA_PORT *stored = port("SDLCAV");
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(vga_display_sdlc_port_dialog(central(), stored, 0, sdlc_card_row()));
  app_settle();
  ASSERT_NE(pd(), nullptr);
  dismiss_boxes(pd());  // the box that says the port is active
  ASSERT_TRUE(open_advanced());
  EXPECT_FALSE(shown(a("CancelButton"))) << "the read-only form";
  const unsigned char *before = vga_sdlcp_def_data(vga_def_desc(pd()));
  ASSERT_NE(before, nullptr);
  // A copy of the bytes, because the pointer leads into data of the dialog that a store would
  // change in place; comparing through it later would prove nothing.
  const Bytes kept(before, before + VGA_PORT_DEF_DATA_LEN);
  // Set directly and not typed, since the form is read-only. In an editable dialog 264 would bring
  // up message 337, so the absence of a box shows that the check is skipped.
  XmTextFieldSetString(a("BTU"), const_cast<char *>("264"));
  press(a("OKButton"));
  // OK may already have closed the advanced dialog, in which case the box is looked for on the
  // port dialog.
  EXPECT_FALSE(box_of(adv() ? adv() : pd()).open) << "nothing is checked";
  EXPECT_EQ(adv(), nullptr) << "OK closes";
  const unsigned char *after = vga_sdlcp_def_data(vga_def_desc(pd()));
  EXPECT_EQ(Bytes(after, after + VGA_PORT_DEF_DATA_LEN), kept) << "nothing is stored";
  vga_close_children(pd(), 1, 1);
  app_settle();
  // The simulated node is shared by the suite, so the port is made inactive again for the tests
  // that follow.
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCAV", "inactive"));
  app_settle();
}

}  // namespace
