// The tracing dialog in the running program over the sample domain's node
// "central" (token ring, Ethernet and SDLC DLCs with ports; a port on the
// Ethernet DLC and a link station on the token ring DLC traced): what OK
// sends against the node's trace state, each verb checked byte by byte at
// the offsets of its table; the truncation check; All on and All off; the
// TN server toggle that follows the node's start and stop; failures.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgatrcd.h"
#include "vga/windows/vgawin.h"

namespace {

// In the blocks the opcode is stored low byte first: 0x8000 is checked below as 00 80, and 0x8001
// as 01 80.
constexpr NB_USHORT kAddTrace = 0x8000;
constexpr NB_USHORT kRemoveTrace = 0x8001;
constexpr NB_USHORT kTraceType = 0xF026;
constexpr NB_USHORT kCsTrace = 0xF070;
constexpr NB_USHORT kTnsTrace = 0xF093;
constexpr NB_USHORT kBackCsTrace = 0xF0A0;
constexpr NB_USHORT kSlpTrace = 0xF0E2;

using Bytes = std::vector<unsigned char>;

// Puts the value together low byte first, whatever the machine's order. Each byte is widened
// before its shift, since a high byte shifted by 24 as a plain int could run into the sign bit.
NB_ULONG u32(const Bytes &b, std::size_t at) {
  return static_cast<NB_ULONG>(b[at]) | static_cast<NB_ULONG>(b[at + 1]) << 8 | static_cast<NB_ULONG>(b[at + 2]) << 16 |
         static_cast<NB_ULONG>(b[at + 3]) << 24;
}
NB_USHORT u16(const Bytes &b, std::size_t at) { return static_cast<NB_USHORT>(b[at] | b[at + 1] << 8); }
// Every byte of the block outside the spans given is zero.
void expect_zero_but(const Bytes &b, std::vector<std::pair<std::size_t, std::size_t>> spans) {
  // Spans are pairs of offset and length. The list is taken by value, so adding the common ones
  // does not change the caller's. Bytes 2 and 3 are in neither of them and so have to be zero too.
  spans.push_back({0, 2});  // the opcode
  spans.push_back({4, 8});  // the return codes the node filled in
  for (std::size_t i = 0; i < b.size(); ++i) {
    bool listed = false;
    for (auto [at, n] : spans) listed = listed || (i >= at && i < at + n);
    if (!listed) {
      EXPECT_EQ(b[i], 0) << "byte " << i;
    }
  }
}
// Names fill 8 bytes and are padded with blanks, which is why the expected ones are written as
// "TR0     ".
std::string name_at(const Bytes &b, std::size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 8)); }

// Opens the central node's window before each test, since the dialog is reached through that
// window's menu. The tests then set toggles, press a button and compare the received verbs with
// the node's trace state in the store, which is shared by the whole suite.
class TracingDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Drops what opening the node window sent, so that the lists below start with the test's own
    // verbs.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // Works after a failed test as well: held answers are released and handled first, because a
  // dialog may still be waiting for them, and message boxes go before the dialog that owns them.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TRCD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TRCD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*trcd") + role).c_str()) : nullptr;
  }
  // Like sensitive() below, this needs an open dialog and an existing toggle, as the widget is not
  // checked for null.
  static bool on(const char *role) { return XmToggleButtonGetState(field(role)) != 0; }
  static bool sensitive(const char *role) { return XtIsSensitive(field(role)) != 0; }
  static void set(const char *role, bool state) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The last argument makes Motif call the value-changed callbacks as a click would. Without it
    // the toggle would change but the dialog would not react, for instance by showing the
    // truncation length.
    XmToggleButtonSetState(w, state ? True : False, True);
  }
  static void type(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first, so that the typed characters make up the whole value and are not added to an
    // earlier one.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  bool open_dialog() {
    // Calls the callback of the menu entry directly. When the dialog is already displayed this
    // raises it, so a true result does not mean that a new one was made.
    vga_nodew_tracing(window_->menu_item_add, nullptr, nullptr);
    app_settle();
    return dialog() != nullptr;
  }
  // Keeps the order of arrival and drops other verbs the program may send, so a test can compare
  // the whole sequence.
  static std::vector<NB_USHORT> trace_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kAddTrace || op == kRemoveTrace || op == kTraceType || op == kCsTrace || op == kTnsTrace ||
          op == kBackCsTrace || op == kSlpTrace) {
        out.push_back(op);
      }
    }
    return out;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(TracingDialog, OpensWithTheNodesTraceStateAndTheKindsItHas) {
  VGA_NODE *node = central();
  ASSERT_EQ(node->limits[5], 1) << "the sample's central node offers the TN server";
  ASSERT_TRUE(open_dialog());
  // The node keeps a pointer to its dialog; the end of this test checks that further requests do
  // not produce a second one.
  EXPECT_EQ(node->gui_data.trace_dialog, dialog());
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_TRACING);
  EXPECT_EQ(app_title(dialog()->shell), box_text(1391, "s", "central"));
  // Line traces: the kinds the node has, set where they are traced now.
  struct Line {
    const char *role;
    bool sensitive, on;
  } lines[] = {{"TokenRingButton", true, true},   {"EthernetButton", true, true}, {"SDLCButton", true, false},
               {"X25Button", true, false},        {"ChannelButton", true, false},  {"IPButton", false, false}};
  for (const Line &l : lines) {
    SCOPED_TRACE(l.role);
    EXPECT_EQ(sensitive(l.role), l.sensitive);
    EXPECT_EQ(on(l.role), l.on);
  }
  // FDDI and frame relay: not in this platform's card table.
  EXPECT_FALSE(XtIsManaged(field("FDDIButton")));
  EXPECT_FALSE(XtIsManaged(field("FrameRelayButton")));
  EXPECT_FALSE(XtIsManaged(field("SDLCLevel2Button"))) << "not shown on this platform";
  EXPECT_FALSE(XtIsManaged(field("BackCSButton"))) << "the node does not offer it";
  EXPECT_FALSE(XtIsManaged(field("TN3270SLPButton")));
  // XtIsManaged looks at the widget's own state and not at its parents', so for this group the
  // check is made on the container two levels up.
  EXPECT_FALSE(XtIsManaged(XtParent(XtParent(field("GSNAButton")))));
  EXPECT_TRUE(XtIsManaged(field("TNServerButton")));
  EXPECT_TRUE(sensitive("TNServerButton")) << "the node is active";
  // Truncation off: the length row is not shown.
  EXPECT_FALSE(on("TruncButton"));
  // The length row is hidden by not mapping it while it stays managed, so it keeps its place in
  // the layout. That is why the resource is read here instead of calling XtIsManaged.
  Boolean mapped = True;
  XtVaGetValues(field("TruncLengthRC"), XmNmappedWhenManaged, &mapped, nullptr);
  EXPECT_FALSE(mapped);
  set("TruncButton", true);
  XtVaGetValues(field("TruncLengthRC"), XmNmappedWhenManaged, &mapped, nullptr);
  EXPECT_TRUE(mapped);
  app_screenshot("trcd");
  // A second request raises it; the domain window opens the same one.
  ASSERT_TRUE(open_dialog());
  // The node's line is selected first because the entry in the domain window acts on the
  // selection.
  press_line(&gvga_system->system_viewer_root, &node->viewer);
  Widget entry = XtNameToWidget(vga_system_window()->main_widget, "*syswMenuTracingButton");
  ASSERT_NE(entry, nullptr);
  XtCallCallbacks(entry, XmNactivateCallback, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_TRCD).size(), 1u);
}

// Each row: the node's trace state, the toggles changed, and the verbs that
// OK sends (the line traces are always removed first and then rebuilt).
TEST_F(TracingDialog, OkSendsOnlyTheSetVerbsThatDifferFromTheNodesState) {
  VGA_NODE *node = central();
  struct Row {
    const char *name;
    std::function<void(VGA_NODE_TRACE &)> state;
    std::function<void()> toggles;
    std::vector<NB_USHORT> verbs;  // after the removal and before the rebuilt line traces
    // Gets the blocks that carry the last opcode in verbs. Rows that expect no set verb leave it
    // null.
    std::function<void(const std::vector<Bytes> &)> check;  // the set verb's bytes (the last one listed)
    std::vector<std::string> traced;  // the DLCs the rebuilt line traces name, in order
  } rows[] = {
      {"nothing changed", [](VGA_NODE_TRACE &) {}, [] {}, {}, nullptr, {"TR0     ", "ETHER0  "}},
      {"APPC messages on",
       [](VGA_NODE_TRACE &) {},
       [] { set("APPCButton", true); },
       {kTraceType},
       [](const std::vector<Bytes> &b) {
         ASSERT_EQ(b[0].size(), 32u);
         EXPECT_EQ(b[0][0], 0x26);
         EXPECT_EQ(b[0][1], 0xF0);
         // The trace flags are at offset 12 and the truncation length at 16; 0x04 is the bit of
         // the APPC toggle.
         EXPECT_EQ(u32(b[0], 12), 0x04u);
         EXPECT_EQ(u32(b[0], 16), 0u) << "no truncation";
         EXPECT_EQ(b[0][20], 1);
         EXPECT_EQ(u32(b[0], 28), 0u);
         expect_zero_but(b[0], {{12, 1}, {20, 1}});
       },
       {"TR0     ", "ETHER0  "}},
      {"node internal on keeps bit 0x02 and the bits above 0xFFFFF",
       [](VGA_NODE_TRACE &t) { t.trace_flags = 0x00100002; },
       [] { set("NodeButton", true); },
       {kTraceType},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u32(b[0], 12), 0x00100002u | 0xFFD81u); },
       {"TR0     ", "ETHER0  "}},
      {"node internal off clears only its bits",
       [](VGA_NODE_TRACE &t) { t.trace_flags = 0xFFFFFFFF; },
       [] { set("NodeButton", false); },
       {kTraceType},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u32(b[0], 12), 0xFFF0027Eu); },
       {"TR0     ", "ETHER0  "}},
      {"LUA off clears both of its bits",
       [](VGA_NODE_TRACE &t) { t.trace_flags = 0x18 | 0x20; },
       [] { set("LUAButton", false); },
       {kTraceType},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u32(b[0], 12), 0x20u); },
       {"TR0     ", "ETHER0  "}},
      {"client/server on",
       [](VGA_NODE_TRACE &) {},
       [] { set("CSButton", true); },
       {kCsTrace},
       [](const std::vector<Bytes> &b) {
         ASSERT_EQ(b[0].size(), 156u);
         EXPECT_EQ(b[0][0], 0x70);
         EXPECT_EQ(b[0][1], 0xF0);
         // On means two things, level 7 at 144 and the value 0x0300 at 146, seen here as the bytes
         // 00 03. The next row has the level without the value and must therefore send the verb
         // although no toggle was changed.
         EXPECT_EQ(u16(b[0], 144), 7);
         EXPECT_EQ(b[0][146], 0x00);
         EXPECT_EQ(b[0][147], 0x03);
         expect_zero_but(b[0], {{144, 1}, {147, 1}});
       },
       {"TR0     ", "ETHER0  "}},
      {"client/server on at level 7 without its value",
       [](VGA_NODE_TRACE &t) { t.cs_trace_level = 7; },
       [] {},
       {kCsTrace},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u16(b[0], 144), 7); },
       {"TR0     ", "ETHER0  "}},
      {"client/server already on",
       [](VGA_NODE_TRACE &t) {
         // Level and value both match what the toggle stands for, so there is nothing to send.
         t.cs_trace_level = 7;
         t.cs_trace_value = 0x0300;
       },
       [] {},
       {},
       nullptr,
       {"TR0     ", "ETHER0  "}},
      {"client/server off",
       [](VGA_NODE_TRACE &t) {
         t.cs_trace_level = 7;
         t.cs_trace_value = 0x0300;
       },
       [] { set("CSButton", false); },
       {kCsTrace},
       [](const std::vector<Bytes> &b) {
         // Switching off changes the level to 0 but still sends the value 0x0300.
         EXPECT_EQ(u16(b[0], 144), 0);
         EXPECT_EQ(b[0][147], 0x03);
       },
       {"TR0     ", "ETHER0  "}},
      {"TN server on",
       [](VGA_NODE_TRACE &) {},
       [] { set("TNServerButton", true); },
       {kTnsTrace},
       [](const std::vector<Bytes> &b) {
         ASSERT_EQ(b[0].size(), 20u);
         EXPECT_EQ(b[0][0], 0x93);
         EXPECT_EQ(b[0][1], 0xF0);
         // On is level 15 and off is level 0; both fit in the low byte, which is why the span
         // below has a length of 1.
         EXPECT_EQ(u16(b[0], 12), 15);
         expect_zero_but(b[0], {{12, 1}});
       },
       {"TR0     ", "ETHER0  "}},
      {"TN server off",
       [](VGA_NODE_TRACE &t) { t.tn_server_trace = 15; },
       [] { set("TNServerButton", false); },
       {kTnsTrace},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u16(b[0], 12), 0); },
       {"TR0     ", "ETHER0  "}},
      {"SDLC line trace on, Ethernet off",
       [](VGA_NODE_TRACE &) {},
       [] {
         set("SDLCButton", true);
         set("EthernetButton", false);
       },
       {},
       nullptr,
       {"TR0     ", "SDLC0   "}},
      {"truncation at 256 bytes",
       [](VGA_NODE_TRACE &) {},
       [] {
         set("TruncButton", true);
         type("TruncLength", "256");
       },
       {kTraceType},
       [](const std::vector<Bytes> &b) {
         EXPECT_EQ(u32(b[0], 12), 0u);
         EXPECT_EQ(u32(b[0], 16), 256u);
         // 256 is stored as 00 01 00 00, so the span from 16 has to reach the second byte.
         expect_zero_but(b[0], {{16, 2}, {20, 1}});
       },
       {"TR0     ", "ETHER0  "}},
      {"truncation off from 256",
       [](VGA_NODE_TRACE &t) { t.truncation_length = 256; },
       [] { set("TruncButton", false); },
       {kTraceType},
       [](const std::vector<Bytes> &b) { EXPECT_EQ(u32(b[0], 16), 0u); },
       {"TR0     ", "ETHER0  "}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // The node's trace state as the row says (the line traces as the sample has them).
    node->trace = VGA_NODE_TRACE{};
    // Written straight into the program's store, so no verb goes out for it. It decides what
    // counts as a difference: with flags 0x00100002 switching node internal on adds 0xFFD81 and
    // sends 0x001FFD83, and from 0xFFFFFFFF switching it off leaves 0xFFF0027E.
    r.state(node->trace);
    // Opened after the state is set, because the dialog takes its toggles from the node when it
    // opens. The line toggles are then put to a fixed start, since an earlier row may have changed
    // which lines are traced.
    ASSERT_TRUE(open_dialog());
    set("EthernetButton", true);
    set("TokenRingButton", true);
    set("SDLCButton", false);
    // Runs after that fixed start, so a row can override it, as the SDLC row does.
    r.toggles();
    nofsim::clear_received();
    press("OKButton");
    EXPECT_EQ(dialog(), nullptr) << "OK closed it once every answer came";
    // The removal comes first and the adds last. An add sent before it would be wiped out again,
    // since the removal covers every resource.
    std::vector<NB_USHORT> want{kRemoveTrace};
    want.insert(want.end(), r.verbs.begin(), r.verbs.end());
    want.insert(want.end(), r.traced.size(), kAddTrace);
    EXPECT_EQ(trace_verbs(), want);
    // The removal of every line trace, then one add per DLC of each kind chosen.
    const Bytes removal = blocks(kRemoveTrace).at(0);
    ASSERT_EQ(removal.size(), 28u);
    EXPECT_EQ(removal[0], 0x01);
    EXPECT_EQ(removal[1], 0x80);
    EXPECT_EQ(removal[12], 6) << "every resource";
    EXPECT_EQ(removal[26], 0xFF);
    expect_zero_but(removal, {{12, 1}, {26, 1}});
    std::vector<Bytes> adds = blocks(kAddTrace);
    ASSERT_EQ(adds.size(), r.traced.size());
    for (std::size_t i = 0; i < adds.size(); ++i) {
      ASSERT_EQ(adds[i].size(), 28u);
      EXPECT_EQ(adds[i][0], 0x00);
      EXPECT_EQ(adds[i][1], 0x80);
      EXPECT_EQ(adds[i][12], 3) << "one DLC";
      EXPECT_EQ(name_at(adds[i], 13), r.traced[i]);
      EXPECT_EQ(adds[i][26], 0xFF);
      // Byte 12 is the kind of resource and bytes 13 to 20 the DLC name, together the 9 bytes of
      // the first span. The port and link station names stay zero because a whole DLC is traced.
      expect_zero_but(adds[i], {{12, 9}, {26, 1}});
    }
    // Rows without a check are the ones with an empty verb list, so back() is not called on an
    // empty vector. A new row with a check needs at least one verb.
    if (r.check) r.check(blocks(r.verbs.back()));
  }
  // The node's own state after the last row, kept in its file.
  EXPECT_EQ(node->trace.truncation_length, 0u);
  // An earlier row switched Ethernet off; the later ones have to bring it back in the store too.
  EXPECT_EQ(node->tracing[1], 1) << "Ethernet traced again";
  const std::string file = read_text(nofsim::domain_dir() + "/nodes/central.cfg");
  EXPECT_NE(file.find("dlc_trace dlc TR0"), std::string::npos);
  EXPECT_NE(file.find("dlc_trace dlc ETHER0"), std::string::npos);
  // The sample's trace on a single port is not kept: OK replaces it with a trace of the whole DLC.
  EXPECT_EQ(file.find("dlc_trace port ETHP0"), std::string::npos) << "the old line traces were removed";
  node->trace = VGA_NODE_TRACE{};
}

TEST_F(TracingDialog, ATruncationLengthIsCheckedOnceAndRefusedOutsideItsRange) {
  ASSERT_TRUE(open_dialog());
  set("TruncButton", true);
  // An empty field has a message of its own. 255 is one below the range, and 4294967296 is one
  // above it and would become 0 if cut to 32 bits.
  struct Case {
    const char *text;
    NB_USHORT message;
  } cases[] = {{"", 1390}, {"255", 1389}, {"4294967296", 1389}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    type("TruncLength", c.text);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.help, "trcd");
    // The limits are given as unsigned long to match the two "l" in the format, as the function
    // takes them as variable arguments.
    EXPECT_EQ(b.text, c.message == 1389 ? box_text(1389, "l l", 256UL, 4294967295UL) : box_text(1390, ""));
    ASSERT_TRUE(answer_box(dialog()));
    // A refusal must give the buttons back, otherwise the next round of this loop could not press
    // OK.
    EXPECT_TRUE(sensitive("OKButton"));
  }
  EXPECT_TRUE(trace_verbs().empty()) << "nothing is sent";
  // The largest length is taken.  The line traces rebuilt after the removal
  // is answered are those checked at Apply, whatever is edited meanwhile.
  type("TruncLength", "4294967295");
  set("EthernetButton", true);
  // Holding back the answer to the removal opens a gap between Apply and the adds. Ethernet is
  // switched off in that gap and the answer is released afterwards.
  nofsim::hold(kRemoveTrace);
  press("ApplyButton");
  set("EthernetButton", false);
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  std::vector<Bytes> sent = blocks(kTraceType);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(u32(sent[0], 16), 4294967295u);
  EXPECT_EQ(central()->trace.truncation_length, 4294967295u);
  std::vector<Bytes> adds = blocks(kAddTrace);
  // Both DLCs are still added although Ethernet was off by then, so the adds come from the choice
  // taken at Apply and not from the toggles at the time of the answer.
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(name_at(adds[1], 13), "ETHER0  ");
  set("EthernetButton", true);
  // Back to no truncation.
  set("TruncButton", false);
  // Puts the length back to 0 in the node as well as in the store, so that the following tests do
  // not start with truncation.
  press("OKButton");
  EXPECT_EQ(central()->trace.truncation_length, 0u);
}

TEST_F(TracingDialog, AllOnSetsOnlyWhatTheNodeCanTraceAndAllOffClearsIt) {
  ASSERT_TRUE(open_dialog());
  set("TruncButton", true);
  // Truncation was switched on first so that both buttons can be seen to leave it alone; starting
  // with it off would hide a change made by All off.
  press("AllOnButton");
  for (const char *role : {"TokenRingButton", "EthernetButton", "SDLCButton", "X25Button", "ChannelButton", "APPCButton",
                           "MSButton", "LUAButton", "NOFButton", "NodeButton", "CSButton", "TNServerButton"}) {
    EXPECT_TRUE(on(role)) << role;
  }
  // An insensitive toggle is skipped, so All on cannot ask for a kind of line the node does not
  // have.
  for (const char *role : {"IPButton"}) EXPECT_FALSE(on(role)) << role << " (insensitive)";
  EXPECT_TRUE(on("TruncButton")) << "truncation is not touched";
  press("AllOffButton");
  for (const char *role : {"TokenRingButton", "EthernetButton", "SDLCButton", "X25Button", "ChannelButton", "APPCButton",
                           "MSButton", "LUAButton", "NOFButton", "NodeButton", "CSButton", "TNServerButton"}) {
    EXPECT_FALSE(on(role)) << role;
  }
  EXPECT_TRUE(on("TruncButton"));
}

TEST_F(TracingDialog, AFailureKeepsTheDialogOpenAndInsensitiveUntilTheLastAnswer) {
  VGA_NODE *node = central();
  // Starts from an empty state so that both toggles below differ from it and each leads to a verb.
  node->trace = VGA_NODE_TRACE{};
  ASSERT_TRUE(open_dialog());
  set("APPCButton", true);
  set("CSButton", true);
  // One verb is refused while the answer to another is held back, so the failure is reported with
  // the OK still unfinished.
  nofsim::script_rc(kCsTrace, 0x0100, 0x12345678, "", 1);
  nofsim::hold(kTraceType);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // The expected text comes from the program's own function and is then placed in message 167. The
  // string belongs to the caller, who has to free it.
  char *text = vga_get_verb_error_message(kCsTrace, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(167, "s", text));
  std::free(text);
  EXPECT_FALSE(sensitive("OKButton")) << "a verb of this OK is still out";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_NE(dialog(), nullptr) << "after a failure OK leaves it open";
  EXPECT_TRUE(sensitive("OKButton"));
  // The verbs of one OK succeed or fail on their own: a refusal does not take back what another
  // verb has already changed.
  EXPECT_EQ(node->trace.trace_flags, 0x04u) << "the verb that succeeded reached the store";
  EXPECT_EQ(node->trace.cs_trace_level, 0) << "the refused one did not";
  // Undo for the tests that follow.
  dismiss_boxes(dialog());
  // All off also clears the line toggles, so the two kinds that were traced are switched on again
  // before OK. The message boxes had to go first.
  press("AllOffButton");
  set("EthernetButton", true);
  set("TokenRingButton", true);
  press("OKButton");
  EXPECT_EQ(node->trace.trace_flags, 0u);
}

TEST_F(TracingDialog, TheTnServerToggleFollowsTheNodesStopAndStart) {
  VGA_NODE *node = central();
  ASSERT_TRUE(open_dialog());
  set("TNServerButton", true);
  ASSERT_TRUE(nofsim::node_action("central", false));  // another administrator stops it
  // The stop reaches the program as a later event, so the test waits for the store to show it and
  // then lets the dialog catch up.
  ASSERT_TRUE(app_run_until([&] { return node->node_state == VGA_NODE_STATE_STOPPED; }));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(on("TNServerButton")) << "switched off";
  EXPECT_FALSE(sensitive("TNServerButton"));
  // While the node is stopped no TN server verb is sent, whatever the toggle says.
  set("TNServerButton", true);
  // Cleared so that just the verbs of this Apply are looked at. The toggle was switched on by the
  // call above, although a user could not do that while it is insensitive.
  nofsim::clear_received();
  press("ApplyButton");
  EXPECT_TRUE(blocks(kTnsTrace).empty());
  ASSERT_TRUE(nofsim::node_action("central", true));
  ASSERT_TRUE(app_run_until([&] { return node->node_state == VGA_NODE_STATE_ACTIVE; }));
  app_settle();
  // The same open dialog has to follow the start as well, without being closed and opened again.
  EXPECT_TRUE(sensitive("TNServerButton"));
}

TEST_F(TracingDialog, OutsideDomainModeNoClientServerVerbIsSent) {
  VGA_NODE *node = central();
  node->trace = VGA_NODE_TRACE{};
  ASSERT_TRUE(open_dialog());
  set("CSButton", true);
  // Changed after the dialog was opened and the toggle set, so the test shows that the mode is
  // looked at when OK sends its verbs.
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  press("OKButton");
  // Put back before the checks because the flag is global and the other tests need domain mode. A
  // failed ASSERT inside press() leaves just that helper, so this line is still reached.
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  EXPECT_TRUE(blocks(kCsTrace).empty());
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
