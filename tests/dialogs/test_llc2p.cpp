// The LAN port dialog in the running program over the sample domain with a
// few ports and DLCs of its own, and through it the port framework: what
// each OK and Apply sends, checked byte by byte at the offsets of the verbs'
// tables (never through the program's layouts), the refusals of the checks,
// the DLC a port is put on, the connection network steps, the locked form
// of an active port, and the faults mended in the sequence.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/dialogs/port_blocks.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

using namespace port_blocks;

// Drives the LAN port dialog as a user would and compares the verbs that reach the node software
// with blocks worked out by hand. The fixture starts the program for the suite over a copied
// domain enlarged by extra_objects(). Its helpers find fields by role in the newest open dialog,
// type, press and let the program settle. nofsim records the verbs, and sequence() keeps the nine
// opcodes below, so their order can be compared while other traffic is ignored. Scripted return
// codes, held verbs and values set straight in the store bring about the failures; TearDown
// releases what is still held.
constexpr NB_USHORT kDefinePort = 0x2041, kDeletePort = 0x2045, kDefineDlc = 0x2039, kDeleteDlc = 0x2043,
                    kStopDlc = 0x2035, kDefineCn = 0x2038, kDeleteCn = 0x2042, kDefineTemplate = 0x500A,
                    kDeleteTemplate = 0x500B;

// What the tests add to the central node: ports on the token-ring DLC with
// SAPs 04 (its own port), 08, 0C, 14 and 18 and no MAC address of their own,
// one of them with a link station, one naming the DSPU template the Ethernet
// port names, one in the connection network of the Ethernet port; an
// Ethernet DLC of another LAN type with a port; a DLC holding the name of a
// new DLC on adapter 6, and every name the program makes for adapter 7.
std::string extra_objects() {
  // ETH13 and ETH9 both differ in LAN type from a new Ethernet port, but ETH13 has a port and ETH9
  // has none: the first adapter must be refused, the second gets its DLC replaced. ETH6 is of type
  // mpc, so adapter 6 stays free for Ethernet while the name is used up. The gap in SAPs after 0C
  // makes 10 the next free one on TR0.
  std::string text = R"(
port TRSAP8
    dlc = TR0
    number = 1
    mac = 000000000000
    sap = 08
port TRSAPC
    dlc = TR0
    number = 2
    mac = 000000000000
    sap = 0C
port TRLS
    dlc = TR0
    number = 5
    mac = 000000000000
    sap = 14
ls TRLSLS
    port = TRLS
    adjacent_cp_type = network
    adjacent_cp_name = APPN.TRLSNN
    remote_mac = 400000000E01
port TRT
    dlc = TR0
    number = 6
    mac = 000000000000
    sap = 18
    template = BRTMPL
cn_port APPN.LANCN TRSAP8
dlc ETH13
    type = ethernet
    adapter = 3
    lan_type = 13
port ETP13
    dlc = ETH13
    number = 0
    mac = 000000000000
    sap = 04
dlc ETH6
    type = mpc
    adapter = 6
dlc ETH9
    type = ethernet
    adapter = 9
    lan_type = 3
    state = active
)";
  // With the loop this makes 1 + 4 * 26 = 105 names: ETH7, ETH7A to ETH7Z, ETH7AA to ETH7AZ, and
  // so on up to ETH7AAAZ, which fills the eight characters of a DLC name.
  std::vector<std::string> taken = {"ETH7"};
  for (const char *stem : {"ETH7", "ETH7A", "ETH7AA", "ETH7AAA"})
    for (char c = 'A'; c <= 'Z'; ++c) taken.push_back(std::string(stem) + c);
  // The 105 DLCs get adapters 100 to 204, away from the adapters the tests type. They are there
  // for their names; as mpc DLCs on other adapters they leave adapter 7 itself free.
  int adapter = 100;
  for (const std::string &name : taken)
    text += "dlc " + name + "\n    type = mpc\n    adapter = " + std::to_string(adapter++) + "\n";
  return text;
}

// The rows of the card table the tests put in place of this platform's: the
// two LAN rows, and LAN rows of the other implementation groups and media.
const V0_CARD_TYPE kTestCards[] = {
    {VGA_DLC_TR, 1, 14, 5, 66, 0},     // 0 token ring
    {VGA_DLC_ETHER, 1, 14, 6, 59, 0},  // 1 Ethernet
    {VGA_DLC_FDDI, 1, 14, 7, 90, 0},   // 2 FDDI, the group of 5 and 6
    {VGA_DLC_FR, 1, 14, 14, 91, 0},    // 3 frame relay (36 and 52 bytes)
    {VGA_DLC_TR, 1, 14, 8, 92, 0},     // 4 token ring with a local name (48 and 64 bytes)
    {VGA_DLC_TR, 1, 14, 5, 93, 2},     // 5 token ring, two ports an adapter
    {0, 0, 0, 0, 0, 0}};

// A new token-ring port of the implementation group of types 5, 6 and
// 7, as a new port has it: the common fields and the specific data (from
// 720 the port-specific, from 872 the link-specific data).
std::vector<Field> token_ring_defaults(const char *name, const char *dlc, unsigned number, unsigned sap) {
  // The two lengths at 714 and 716 fix the layout: the port-specific data starts at 720 and runs
  // 152 bytes to 872, the link-specific data runs 64 bytes from there to 936, the size of the
  // whole block. A labelled "+n" counts from the start of its part, so +64 of the port-specific
  // data is 784, where the DLC's name of offset 68 stands a second time.
  return {
      {0, u16(0x2041), "opcode"},
      {12, ascii(name, 8), "port name"},
      {52, raw({1}), "initially active"},
      {68, ascii(dlc, 8), "the DLC's name"},
      {76, raw({4}), "76"},
      {84, u32(number), "port number"},
      {88, u16(4105), "maximum BTU size"},
      {90, u16(64), "activation limit"},
      {124, u16(30), "124"},
      {126, u16(9), "126"},
      {128, u16(5), "128"},
      {130, raw({1, 7}), "130 and the window size at 131"},
      {132, u16(7), "132"},
      {134, u16(4105), "maximum BTU size of implicit link stations"},
      {138, u16(7), "the address's length"},
      {146, raw({sap}), "local SAP"},
      {692, raw({1}), "692 (a network node)"},
      {694, raw({1}), "implicit HPR (the node has HPR)"},
      {697, raw({0x85}), "effective capacity"},
      {706, raw({1, 0x4C}), "security and propagation delay"},
      {709, raw({0x80, 0x80, 0x80}), "user-defined characteristics"},
      {714, u16(152), "port-specific length"},
      {716, u16(64), "link-specific length"},
      {720, u16(5), "port-specific: implementation type"},
      {780, u16(1), "port-specific +60: window increment threshold"},
      {784, ascii(dlc, 8), "port-specific +64: the DLC's name"},
      {872, u16(5), "link-specific: implementation type"},
      {914, u16(10), "link-specific +42"},
      {916, u16(5), "+44: XID retry limit"},
      {918, u16(10), "+46"},
      {920, u16(5), "+48: XID retry limit again"},
      {922, u16(5000), "+50: T1 timer"},
      {924, u16(5000), "+52: T1 timer again"},
      {926, u16(100), "+54: T2 timer"},
      {928, u16(10), "+56"},
      {930, u16(30), "+58"},
      {932, u16(30), "+60"},
      {934, u16(3), "+62: T1 retry count"},
  };
}

// The index of a card row in the table the dialogs read.
NB_ULONG card_row(NB_USHORT impl_type) {
  // The first row that fits wins, and it is looked up in whichever table is in use at the time, so
  // an index must not be kept across vga_ptdlg_use_card_rows(). In kTestCards type 5 gives row 0;
  // row 5, also of type 5, can't be reached this way and is named by its index.
  for (NB_ULONG i = 0; vga_ptdlg_card(i) != nullptr; ++i)
    if (vga_ptdlg_card(i)->impl_type == impl_type && vga_ptdlg_card(i)->platform == gvga_platform) return i;
  // A fatal assertion can't be used in a function that returns a value, so the failure is recorded
  // and row 0 lets the caller go on.
  ADD_FAILURE() << "no card row of implementation type " << impl_type;
  return 0;
}

// Fixture for the running program with the node window of "central" open. The helpers are static
// and keep no widget: they look the dialog up again at each call, because OK closes it and a test
// may open several in turn. A fatal assertion inside a helper ends that helper, not the test that
// called it.
class LanPortDialog : public RunningProgram {
 protected:
  // Prepares the domain before start(), since the program is to find the added objects when it
  // first reads the node.
  static void SetUpTestSuite() {
    // The process id keeps the directories of test processes running at the same time apart.
    const std::string dir = copy_domain("llc2p-src-" + std::to_string(::getpid()), "");
    {
      // Opened for appending, so the objects of the sample node stay and the new ones follow them.
      // The inner block closes the stream, which writes the text out before start() uses the
      // directory.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << extra_objects();
    }
    start({}, dir);
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  // The window is opened first and the record cleared after it, so verbs caused by opening the
  // window don't count as sent by the test.
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // The order matters. Holding stops before the release, so that a verb sent in answer to a
  // released one isn't held in turn; settling lets unfinished sequences end while their dialogs
  // still exist; and the dialogs are closed before the test's card rows are taken away from under
  // them. It runs after a failed test too, so it must cope with boxes still open and verbs still
  // held.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // Boxes go before the dialog they belong to. The same arguments to vga_close_children() close
    // a dialog in mid-sequence in the forced-close test, so a dialog that is still busy is no
    // obstacle here.
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LLC2P)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    vga_ptdlg_use_card_rows(nullptr);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // The tree is keyed by eight-byte names, so the name is padded to eight characters before the
  // search. The result is null when the node has no such port, which the tests use to show that a
  // port has been deleted or renamed.
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  // Works as port() does, on the tree of DLCs; the tests compare its result with a port's parent
  // to see which DLC the port was put on.
  static VGA_DLC *dlc(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_DLC *>(ntl_avl_find(&central()->dlc_tree, key.data()));
  }

  // The open dialog (one at a time in these tests).
  static VGA_DIALOG_DESC *dialog() {
    // With two open, as after Copy in the first test, the last in the list is taken, which is the
    // one opened last. Null means that none is displayed, and tests use that to show that OK
    // closed it.
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LLC2P);
    return open.empty() ? nullptr : open.back();
  }
  // The leading asterisk is Xt's loose binding: it finds the widget at whatever depth it lies in
  // the form, so the role alone is enough ("SAP" gives "*llc2pSAP"). Null when no dialog is open
  // or it has no such widget.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*llc2p") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  // The field is emptied first because typing would add to the text already there; over "10",
  // typing "EC" must not leave a mixture. An empty text leaves the field empty, which several
  // refusals need.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // The last argument makes Motif call the value-changed callbacks, so the dialog reacts as it
  // would to a click; without it only the look of the button would change.
  static void toggle(const char *role, bool on) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmToggleButtonSetState(w, on ? True : False, True);
  }
  // Settling after the press lets the verbs and their answers run through before the caller looks
  // at the result. The dialog may be gone by then, so widgets fetched before a press must not be
  // used after it.
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Shows whether the dialog takes input again: it must be false while a sequence runs and true
  // after a refusal. It is also false when no dialog is open, and XtIsSensitive() takes the
  // ancestors into account, so making the whole form insensitive counts too.
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  // A field the form doesn't have counts the same as one that is there but not shown.
  static bool managed(const char *role) {
    Widget w = field(role);
    return w != nullptr && XtIsManaged(w);
  }
  // Needs an open dialog that has this text field, as the widget is used without a test.
  static bool editable(const char *role) {
    Boolean on = False;
    XtVaGetValues(field(role), XmNeditable, &on, nullptr);
    return on;
  }
  // The widget with the keyboard focus in the dialog.
  static Widget focused() {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XmGetFocusWidget(d->main_widget) : nullptr;
  }

  // A new port of a card row; an existing port to change (copy 0) or copy.
  bool open_new(NB_USHORT impl_type) {
    // No port and copy 0 ask for a dialog that adds a port. True means that a dialog is displayed
    // after settling, not just that the call accepted the request.
    if (!vga_display_llc2_port_dialog(central(), nullptr, 0, card_row(impl_type))) return false;
    app_settle();
    return dialog() != nullptr;
  }
  // The card isn't given by the caller but found from the DLC the port belongs to, so the form
  // fits the port's medium. With copy 1 the port lends its values to a dialog that adds a new one.
  bool open_port(VGA_PORT *p, NB_USHORT copy = 0) {
    if (p == nullptr) return false;
    NB_USHORT found = 0;
    const NB_ULONG card = vga_ptdlg_card_of_dlc(p->parent, &found);
    if (!vga_display_llc2_port_dialog(central(), p, copy, card)) return false;
    app_settle();
    return dialog() != nullptr;
  }

  // The blocks of one opcode the node received since the test began.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    // In order of arrival, so [0] is the first. The record starts again at each clear_received(),
    // which tests with several parts call between them so that [0] belongs to the part at hand.
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  // The verbs of the sequence received, in order.
  static std::vector<NB_USHORT> sequence() {
    // Verbs other than the nine, such as queries the program makes by itself, are dropped; a
    // comparison with the result therefore checks both the order of the nine and that none was
    // sent in excess.
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefinePort || op == kDeletePort || op == kDefineDlc || op == kDeleteDlc || op == kStopDlc ||
          op == kDefineCn || op == kDeleteCn || op == kDefineTemplate || op == kDeleteTemplate)
        out.push_back(op);
    }
    return out;
  }

  // Set anew by SetUp for each test; the first test works its Zoom and Copy buttons through it.
  VGA_NODEW_DESC *window_ = nullptr;
};

// ---------------------------------------------------------------- opening
TEST_F(LanPortDialog, TheNodeWindowOpensItForAPortAndForItsCopy) {
  VGA_PORT *trp0 = port("TRP0");
  ASSERT_NE(trp0, nullptr);
  // Zoom and Copy act on the selected line, so the port's line is pressed before the button's
  // callback is called directly.
  press_line(&central()->connectivity_viewer_root, &trp0->viewer);
  vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_LLC2_PORT);
  // A dialog for an existing port is remembered in that port, one that adds a port in the node
  // (tr_port_dialog below). This is how a later request finds the dialog to raise.
  EXPECT_EQ(trp0->gui_data.dialog, dialog());
  // The format pairs a length with each string: 8 for the padded port name, 7 for "central".
  EXPECT_EQ(app_title(dialog()->shell), box_text(419, "cs cs", 8, "TRP0    ", 7, "central"));
  EXPECT_EQ(app_text(field("Name")), "TRP0");
  EXPECT_EQ(app_text(field("AdapterNumber")), "1");
  EXPECT_EQ(app_text(field("SAP")), "04");
  EXPECT_EQ(app_label(field("AdapterLabel")), "Token ring adapter");
  // An active port: its name, adapter, port number and SAP are locked; the
  // box says what can still change.
  ASSERT_TRUE(box_of(dialog()).open);
  // The box comes up by itself on opening; it has to be answered before the dialog can be worked
  // further.
  EXPECT_EQ(box_of(dialog()).text, box_text(411, ""));
  EXPECT_EQ(box_of(dialog()).help, "smconn");
  for (const char *role : {"Name", "AdapterNumber", "PortNumber", "SAP"}) EXPECT_FALSE(editable(role)) << role;
  EXPECT_TRUE(editable("Desc"));
  app_screenshot("llc2p-active");
  ASSERT_TRUE(answer_box(dialog()));
  // A second request raises it.
  vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_LLC2P).size(), 1u);
  // Copy: a new port of the same card, with the next default name.
  vga_nodew_copy(window_->button_copy_icon, nullptr, nullptr);
  app_settle();
  // The port's own dialog stays open next to the copy's, which is why dialog() now gives the
  // second one.
  ASSERT_EQ(displayed_dialogs(VGA_UID_LLC2P).size(), 2u);
  EXPECT_EQ(central()->gui_data.tr_port_dialog, dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(399, "cs", 7, "central"));
  EXPECT_EQ(app_text(field("Name")), "TRP1");
  EXPECT_TRUE(editable("Name"));
  // TRP0 is active, but its copy is a new port: nothing is locked and no box appears.
  EXPECT_FALSE(box_of(dialog()).open);
}

// ---------------------------------------------------------------- a new port
TEST_F(LanPortDialog, ANewTokenRingPortTakesTheNextSapAndSendsTheDefaultsOnItsDlc) {
  ASSERT_TRUE(open_new(5));
  EXPECT_EQ(app_text(field("Name")), "TRP1");
  EXPECT_EQ(app_text(field("AdapterNumber")), "1");
  // The lowest free multiple of 4 is taken, not the one after the highest: 14 and 18 are in use on
  // TR0 as well, yet 10 is offered.
  EXPECT_EQ(app_text(field("SAP")), "10") << "04, 08 and 0C are taken on TR0";
  EXPECT_FALSE(managed("PortNumberRowColumn")) << "a LAN card numbers its ports itself";
  EXPECT_FALSE(managed("PortNumberLabel"));
  EXPECT_FALSE(managed("LocalName"));
  EXPECT_FALSE(managed("DLCINumber"));
  EXPECT_TRUE(managed("HPRFrame"));
  EXPECT_TRUE(managed("CNFrame"));
  EXPECT_TRUE(XmToggleButtonGetState(field("Active")));
  app_screenshot("llc2p-new");
  press("OKButton");
  // TR0 is on adapter 1 and fits the card, so the port joins it and one verb is enough.
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort}) << "no DLC is defined for a DLC that takes the port";
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 936u);
  // The port number is 3 because TR0 has ports numbered 0, 1, 2, 5 and 6: as with the SAP, the
  // lowest gap is filled.
  expect_block(b, token_ring_defaults("TRP1", "TR0", 3, 0x10), "DEFINE_PORT");
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  VGA_PORT *made = port("TRP1");
  ASSERT_NE(made, nullptr);
  // The store must have hung the new port under the existing DLC object, not under a second one of
  // the same name.
  EXPECT_EQ(made->parent, dlc("TR0"));
  EXPECT_TRUE(made->viewer.selected) << "selected in the node window";
  // Kept by the node software, also across a restart of its files.
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("port TRP1\n"), std::string::npos);
}

// ---------------------------------------------------------------- the SAP
TEST_F(LanPortDialog, TheSapIsAMultipleOf4From04ToECThatNoOtherPortOfTheAdapterHas) {
  // The same dialog serves for all the cases: a refusal leaves it open and usable, which the last
  // check of the loop makes sure of before the next value is typed.
  ASSERT_TRUE(open_new(5));
  struct Case {
    const char *sap;
    NB_USHORT message;
    const char *help;
  } cases[] = {
      {"ED", 381, "badsapnumber"}, {"06", 381, "badsapnumber"}, {"00", 381, "badsapnumber"},
      {"", 391, "nosapdefnumber"}, {"08", 402, "dupsapno"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sap);
    set("SAP", c.sap);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    // Only the duplicate's message takes an argument, the name of the port that has the SAP,
    // padded to its eight characters.
    EXPECT_EQ(b.text, c.message == 402 ? box_text(402, "cs", 8, "TRSAP8  ") : box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    EXPECT_TRUE(boxes_waiting(dialog()).empty()) << "one box for one press";
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  // A character that is not a hexadecimal digit is refused, not read as far
  // as it goes ("1G" is not 01).
  XmTextFieldSetString(field("SAP"), const_cast<char *>("1G"));
  // The field may turn the letter away itself, and then there is nothing left to refuse on OK; the
  // check runs just when the text got in.
  if (app_text(field("SAP")) == "1G") {
    press("OKButton");
    ASSERT_TRUE(box_of(dialog()).open);
    EXPECT_EQ(box_of(dialog()).text, box_text(381, ""));
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(sequence().empty()) << "nothing was sent";
  set("SAP", "EC");
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  // EC is 236, or 59 * 4, the top of the range, so the limit itself is shown to be allowed.
  EXPECT_EQ(blocks(kDefinePort)[0][146], 0xEC);
  // The address at 140 is six MAC bytes followed by the SAP at 146, seven bytes in all, as the
  // length at 138 says. A new port leaves the MAC part zero.
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 140, 6), Bytes(6, 0)) << "the MAC bytes of a new port";
}

// ---------------------------------------------------------------- connection networks
TEST_F(LanPortDialog, APortMovesBetweenNetworksAndTheLastPortTakesItsNetworkAlong) {
  // This test runs in two halves that depend on each other: TRSAP8 has to leave APPN.LANCN before
  // ETHP0 can be its last port.
  VGA_PORT *p = port("TRSAP8");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->cn, nullptr) << "TRSAP8 shares APPN.LANCN with ETHP0";
  ASSERT_TRUE(open_port(p));
  EXPECT_TRUE(XmToggleButtonGetState(field("CNButton")));
  EXPECT_EQ(app_text(field("CNNetName")), "APPN");
  EXPECT_EQ(app_text(field("CNName")), "LANCN");
  set("CNName", "NEWCN");
  press("OKButton");
  // The port is defined first, so a refused define leaves its network as it was. Then the port
  // leaves the old network before it joins the new one.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort, kDeleteCn, kDefineCn}));
  const Bytes del = blocks(kDeleteCn)[0];
  ASSERT_EQ(del.size(), 96u);
  // A count of 1 with a port name takes that port out and keeps the network; compare the delete
  // further down, which names no port and removes the network as a whole.
  expect_block(del,
               {{0, u16(0x2042), "opcode"},
                {12, ebcdic("APPN.LANCN", 17), "the network"},
                {30, u16(1), "one port: another port stays in it"},
                {32, ascii("TRSAP8", 8), "the port"}},
               "DELETE_CN");
  const Bytes def = blocks(kDefineCn)[0];
  ASSERT_EQ(def.size(), 176u);
  // The characteristics fill the 15 bytes from 94 to 108, right up to the port's name at 109. They
  // keep the spacing of the port's own at 697: capacity first, security and delay 9 bytes on (706
  // in the port, 103 here), the user-defined ones 12 bytes on (709 and 106).
  expect_block(def,
               {{0, u16(0x2038), "opcode"},
                {12, ebcdic("APPN.NEWCN", 17), "the network"},
                {77, raw({1}), "one port name"},
                {94, raw({0x85, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x4C, 0, 0x80, 0x80, 0x80}),
                 "the port's default TG characteristics (a network the node does not have)"},
                {109, ascii("TRSAP8", 8), "the port"}},
               "DEFINE_CN");
  ASSERT_NE(p->cn, nullptr);
  // The network's name starts 2 bytes into the stored entry and is 17 bytes of EBCDIC, in the same
  // form as in the verb.
  EXPECT_EQ(Bytes(p->cn->vcb + 2, p->cn->vcb + 19), ebcdic("APPN.NEWCN", 17));
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("cn_port APPN.NEWCN TRSAP8\n"),
            std::string::npos);

  // ETHP0 is the last port of APPN.LANCN now: leaving it deletes the network.
  VGA_PORT *eth = port("ETHP0");
  ASSERT_NE(eth, nullptr);
  ASSERT_TRUE(open_port(eth));
  dismiss_boxes(dialog());  // the port is active
  // Cleared here so that the sequence below has the verbs of the second port alone.
  nofsim::clear_received();
  toggle("CNButton", false);
  press("OKButton");
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort, kDeleteCn}));
  const Bytes last = blocks(kDeleteCn)[0];
  ASSERT_EQ(last.size(), 96u);
  expect_block(last, {{0, u16(0x2042), "opcode"}, {12, ebcdic("APPN.LANCN", 17), "the network"}},
               "DELETE_CN of the last port (count 0 at 30)");
  EXPECT_EQ(eth->cn, nullptr);
  // The node software reports the deletion and the program's tree must follow it, not just the
  // port's own pointer.
  EXPECT_EQ(ntl_avl_find(&central()->cn_tree, ebcdic("APPN.LANCN", 17).data()), nullptr);
}

TEST_F(LanPortDialog, ANetworkNameNeedsBothParts) {
  // The network is switched on before the names are typed. "APPN" without a second part would make
  // an incomplete name, so OK stops before the port is defined.
  ASSERT_TRUE(open_new(5));
  toggle("CNButton", true);
  set("CNNetName", "APPN");
  set("CNName", "");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(403, ""));
  EXPECT_EQ(box_of(dialog()).help, "nocnname");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
}

// ---------------------------------------------------------------- renames
TEST_F(LanPortDialog, ARenameDeletesThePortFirstAndIsRefusedWhenItHasLinkStations) {
  // TRLS has the link station TRLSLS. A rename means deleting the port and defining it again,
  // which would take the link station's port away, so the check comes before any verb.
  ASSERT_TRUE(open_port(port("TRLS")));
  set("Name", "TRLS2");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(408, ""));
  EXPECT_EQ(box_of(dialog()).help, "cantchangeporthasls");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty()) << "nothing is sent";
  EXPECT_TRUE(ok_sensitive());
  // Moved to an adapter without a token-ring DLC: it would go to a new DLC.
  set("Name", "TRLS");
  set("AdapterNumber", "8");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(407, ""));
  EXPECT_EQ(box_of(dialog()).help, "cantchangeporthasls");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
  press("CancelButton");
  ASSERT_EQ(dialog(), nullptr);

  // TRSAPC has no link station, so its rename goes through.
  ASSERT_TRUE(open_port(port("TRSAPC")));
  set("Name", "TRREN");
  press("OKButton");
  // The name is what identifies a port to the node software, so a define under the new name alone
  // would add a second port. The old one goes first, which also frees its number and SAP for the
  // new definition.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDeletePort, kDefinePort}));
  const Bytes del = blocks(kDeletePort)[0];
  ASSERT_EQ(del.size(), 20u);
  expect_block(del, {{0, u16(0x2045), "opcode"}, {12, ascii("TRSAPC", 8), "the old name"}}, "DELETE_PORT");
  const Bytes def = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(def, 12, 8), ascii("TRREN", 8));
  EXPECT_EQ(bytes(def, 68, 8), ascii("TR0", 8)) << "on the same DLC";
  // Number 2 and SAP 0C are carried over from the old port; a newly chosen number would be 3 or
  // another gap.
  EXPECT_EQ(bytes(def, 84, 4), u32(2)) << "it keeps its number";
  EXPECT_EQ(def[146], 0x0C);
  EXPECT_EQ(port("TRSAPC"), nullptr);
  ASSERT_NE(port("TRREN"), nullptr);
  EXPECT_EQ(port("TRREN")->parent, dlc("TR0"));
}

// ---------------------------------------------------------------- the DLC
TEST_F(LanPortDialog, AnAdapterOfAnotherLanTypeIsRefusedAndAFreeAdapterGetsANamedDlc) {
  // Type 6 is the Ethernet card. The adapter is typed over the offered one, and the DLC is chosen
  // from it when OK is pressed.
  ASSERT_TRUE(open_new(6));
  EXPECT_EQ(app_text(field("AdapterNumber")), "0") << "ETHER0 has the LAN type of a new port";
  set("AdapterNumber", "3");
  // Adapter 3 has ETH13 of LAN type 13 with the port ETP13 on it. A DLC in use can't be replaced,
  // so the dialog refuses and names the adapter.
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(415, "i", 3));
  EXPECT_EQ(box_of(dialog()).help, "adaplan");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
  // A free adapter: a new DLC named by the prefix and the adapter number.
  set("AdapterNumber", "4");
  press("OKButton");
  // The DLC goes first because the port's verb names it at 68.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort}));
  const Bytes d = blocks(kDefineDlc)[0];
  // The DLC-specific data starts at 84 and has the 72 bytes given at 82: 84 + 72 = 156.
  ASSERT_EQ(d.size(), 156u);
  expect_block(d,
               {{0, u16(0x2039), "opcode"},
                {12, ascii("ETH4", 8), "the DLC's name: 1008 and the adapter"},
                {68, raw({7}), "DLC type: Ethernet"},
                {69, raw({1}), "69"},
                {70, raw({4}), "70"},
                {82, u16(72), "DLC-specific length"},
                {84, u16(6), "implementation type"},
                {88, u32(59), "card type"},
                {92, u32(4), "adapter number"},
                {120, u16(61), "the LAN type"}},
               "DEFINE_DLC");
  const Bytes p = blocks(kDefinePort)[0];
  ASSERT_EQ(p.size(), 936u);
  EXPECT_EQ(bytes(p, 68, 8), ascii("ETH4", 8));
  EXPECT_EQ(bytes(p, 784, 8), ascii("ETH4", 8));
  EXPECT_EQ(bytes(p, 88, 2), u16(1033)) << "an Ethernet port's BTU size";
  EXPECT_EQ(bytes(p, 134, 2), u16(1033));
  EXPECT_EQ(p[697], 0xA0);
  EXPECT_EQ(p[146], 0x08) << "the SAP the dialog offered when it opened (over ETHER0)";
  ASSERT_NE(dlc("ETH4"), nullptr);
  // The new DLC has the port under it, so the two definitions were tied together in the store.
  EXPECT_EQ(dlc("ETH4")->port_tree.first != nullptr, true);

  // A name in use gets a letter; with every name taken nothing is sent.
  ASSERT_TRUE(open_new(6));
  nofsim::clear_received();
  set("AdapterNumber", "6");
  press("OKButton");
  // The DLC that holds the name ETH6 is no Ethernet DLC, so adapter 6 still needs one; only the
  // name has to give way.
  ASSERT_EQ(blocks(kDefineDlc).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefineDlc)[0], 12, 8), ascii("ETH6A", 8)) << "ETH6 is another DLC's";
  ASSERT_TRUE(open_new(6));
  nofsim::clear_received();
  set("AdapterNumber", "7");
  press("OKButton");
  // The 105 names from extra_objects() are every one the program would try for adapter 7. It finds
  // this out before sending, so no DLC is defined without a usable name.
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1465, "i", 7));
  EXPECT_EQ(box_of(dialog()).help, "nodlcname");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
  EXPECT_TRUE(ok_sensitive());
}

// The texts of the name prefixes leave room for their numbers: a DLC's
// three characters for the adapter (up to 255) and two letters, a port's and
// a template's for a counter up to 999.
TEST_F(LanPortDialog, NamePrefixesLeaveRoomForTheirNumbers) {
  // A DLC name must hold the prefix, an adapter of up to three digits and two letters: 3 + 3 + 2 =
  // 8. A translated text longer than that would leave no room for telling names apart.
  for (NB_USHORT m : {1004, 1008, 1010, 1012, 1021, 1023, 1024, 1027}) {
    EXPECT_GE(std::strlen(vga_msg(m)), 1u) << m;
    EXPECT_LE(std::strlen(vga_msg(m)), 3u) << m;
  }
  // Here a counter of up to three digits follows, so the prefix may have five characters: 5 + 3 =
  // 8.
  for (NB_USHORT m : {1003, 1005, 1009, 1011, 1013, 1020, 1022, 1025, 1026}) {
    EXPECT_GE(std::strlen(vga_msg(m)), 1u) << m;
    EXPECT_LE(std::strlen(vga_msg(m)) + 3, 8u) << m;
  }
}

// The DLC name: the base, then one letter, then "A" and a letter, and so
// on until the name has 8 characters; none when all are taken.
TEST_F(LanPortDialog, ADlcNameTakesLettersUntilItsEightCharactersAreUsed) {
  // Works on a node built here, without the running program, so the names in use are exactly those
  // the test puts in the tree.
  std::unique_ptr<VGA_NODE> node(new VGA_NODE());
  ntl_avl_init_tree(&node->dlc_tree, vga_compare_asc8);
  // Holds the DLCs by pointer so that they stay where they are when the vector grows; the tree
  // keeps the addresses of the nodes inside them.
  std::vector<std::unique_ptr<VGA_DLC>> dlcs;
  // The name has to be filled in before the insert, because the tree node points at it as its key.
  // The insert fails on a duplicate, so the assertion also catches a name taken twice.
  auto take = [&](const std::string &name) {
    dlcs.emplace_back(new VGA_DLC());
    VGA_DLC *d = dlcs.back().get();
    Bytes padded = ascii(name.c_str(), 8);
    std::memcpy(d->name, padded.data(), 8);
    ntl_avl_init_node(&d->leaf, d, d->name);
    ASSERT_TRUE(ntl_avl_insert(&node->dlc_tree, &d->leaf)) << name;
  };
  // The result fills eight characters, padded with blanks and without a closing null, so it is
  // compared as a string of length 8.
  char out[8];
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_TR, 255));
  EXPECT_EQ(std::string(out, 8), "TR255   ");
  take("TR255");
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_TR, 255));
  EXPECT_EQ(std::string(out, 8), "TR255A  ");
  // TR255A is among these, so the base and all 26 names with one letter are now in use, and the
  // program has to go on to "A" and a second letter.
  for (char c = 'A'; c <= 'Z'; ++c) take(std::string("TR255") + c);
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_TR, 255));
  EXPECT_EQ(std::string(out, 8), "TR255AA ");
  // Uses up TR255AA to TR255AZ; five characters of base and three letters make the eight of the
  // next name.
  for (char c = 'A'; c <= 'Z'; ++c) take(std::string("TR255A") + c);
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_TR, 255));
  EXPECT_EQ(std::string(out, 8), "TR255AAA") << "the last letter fills the eighth character";
  for (char c = 'A'; c <= 'Z'; ++c) take(std::string("TR255AA") + c);
  // 1 + 3 * 26 = 79 names are taken. Another letter would be a ninth character, so the function
  // reports failure instead of giving a name that is cut short or in use.
  EXPECT_FALSE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_TR, 255)) << "TR255AAZ was the last";
  // With a six-character base (three of prefix, three of adapter): one
  // letter, then two.
  take("ETH255");
  for (char c = 'A'; c <= 'Z'; ++c) take(std::string("ETH255") + c);
  // ETH255 and its 26 one-letter names are taken. Two letters bring the six characters to eight,
  // so for this base AA is the start of the last round.
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_ETHER, 255));
  EXPECT_EQ(std::string(out, 8), "ETH255AA");
  // IP takes three characters of its prefix.
  ASSERT_TRUE(vga_ptdlg_get_default_adapter_name(node.get(), out, VGA_DLC_IP, 12));
  EXPECT_EQ(std::string(out, 8), "IP12    ");
}

TEST_F(LanPortDialog, ATemplateNameIsRefusedWhenNoneOfATousandIsFree) {
  // Another node of its own, this time with the tree of templates. The thousand names are DSPU0 to
  // DSPU999, the full range of the counter.
  std::unique_ptr<VGA_NODE> node(new VGA_NODE());
  ntl_avl_init_tree(&node->dspu_template_tree, vga_compare_asc8);
  std::vector<std::unique_ptr<VGA_DSPU_TEMPLATE>> taken;
  for (int i = 0; i < 1000; ++i) {
    taken.emplace_back(new VGA_DSPU_TEMPLATE());
    VGA_DSPU_TEMPLATE *t = taken.back().get();
    Bytes name = ascii(("DSPU" + std::to_string(i)).c_str(), 8);
    std::memcpy(t->name, name.data(), 8);
    ntl_avl_init_node(&t->leaf, t, t->name);
    ASSERT_TRUE(ntl_avl_insert(&node->dspu_template_tree, &t->leaf));
    // Asked in the last pass, after DSPU999 went in, when the thousand names are in use. The
    // buffer isn't initialised, so the eight zero bytes must come from the function.
    if (i == 999) {
      char out[8];
      EXPECT_FALSE(vga_ptdlg_get_template_name(node.get(), out));
      EXPECT_EQ(std::string(out, 8), std::string(8, '\0')) << "the name is left empty";
    }
  }
  // With one gap made in the middle, DSPU500 is the single free name, so the search must look at
  // each number and not just continue after the highest.
  ntl_avl_delete(&node->dspu_template_tree, &taken[500]->leaf);
  char out[8];
  ASSERT_TRUE(vga_ptdlg_get_template_name(node.get(), out));
  EXPECT_EQ(std::string(out, 8), "DSPU500 ");
}

// ---------------------------------------------------------------- active ports
TEST_F(LanPortDialog, AnActivePortChangesWhatDoesNotNameItAndOneThatBecameActiveIsRefused) {
  VGA_PORT *trp0 = port("TRP0");
  ASSERT_TRUE(open_port(trp0));
  ASSERT_TRUE(box_of(dialog()).open);
  ASSERT_TRUE(answer_box(dialog()));
  set("Desc", "Ring to the peer node");
  // The counter is read just before OK; what counts is that it grows, not by how much.
  const NB_ULONG redraws = gvga_ind_redraws;
  press("OKButton");
  EXPECT_GT(gvga_ind_redraws, redraws) << "the port's line is drawn again";
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort});
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(b, 12, 8), ascii("TRP0", 8));
  // The description at 20 has a fixed 32 bytes: 21 characters of text and 11 zeros.
  EXPECT_EQ(bytes(b, 20, 32), Bytes({'R', 'i', 'n', 'g', ' ', 't', 'o', ' ', 't', 'h', 'e', ' ', 'p', 'e', 'e', 'r',
                                     ' ', 'n', 'o', 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(b, 84, 4), u32(0)) << "its number";
  // The MAC address 400000000C01 and the SAP 04 come from the stored port. A define that left them
  // zero, as a new port does, would change the port's address.
  EXPECT_EQ(bytes(b, 140, 7), raw({0x40, 0, 0, 0, 0x0C, 0x01, 0x04})) << "its address as stored";
  EXPECT_EQ(dialog(), nullptr) << "the node accepted it";
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(trp0->vcb + 44), 21), "Ring to the peer node");
  EXPECT_NE(line_text(&trp0->viewer).find("Ring to the peer node"), std::string::npos)
      << "its line shows the new description: " << line_text(&trp0->viewer);

  // A port that was inactive when the dialog opened but is active now.
  nofsim::clear_received();
  VGA_PORT *trt = port("TRT");
  ASSERT_TRUE(open_port(trt));
  EXPECT_FALSE(box_of(dialog()).open);
  EXPECT_TRUE(editable("Name"));
  // The state is changed in the store after the form was built unlocked, as an indication might
  // do. OK must therefore test the state again and not rely on what held at opening.
  VGA_PORT_ENTRY::state::set(trt->vcb, 1);
  press("OKButton");
  // Set back right after the press, before an assertion can end the test and leave the port active
  // for the rest of the run.
  VGA_PORT_ENTRY::state::set(trt->vcb, 0);
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(405, ""));
  EXPECT_EQ(box_of(dialog()).help, "cantchangeportactive");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
  EXPECT_TRUE(ok_sensitive());
}

// ---------------------------------------------------------------- Apply
TEST_F(LanPortDialog, ApplyOffersTheNextNewPortAndBindsAChangedOne) {
  ASSERT_TRUE(open_new(5));
  // Name and SAP are remembered, because the form replaces both once Apply has succeeded; the name
  // is needed later to find the port.
  const std::string name = app_text(field("Name"));
  const std::string sap = app_text(field("SAP"));
  press("ApplyButton");
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort});
  ASSERT_NE(dialog(), nullptr) << "Apply keeps it open";
  ASSERT_NE(port(name.c_str()), nullptr);
  EXPECT_TRUE(ok_sensitive());
  EXPECT_NE(app_text(field("Name")), name) << "the next default name";
  EXPECT_NE(app_text(field("SAP")), sap);
  char next_sap[4];
  // The expected SAP is worked out from the ports TR0 has now, the new one included, and written
  // with two digits as the field shows it.
  std::snprintf(next_sap, sizeof next_sap, "%2.2x", vga_port_default_sap_number(dlc("TR0")));
  EXPECT_EQ(app_text(field("SAP")), next_sap) << "the next SAP of the port's DLC";
  // After adding a port the dialog isn't tied to the port it made; if it were, the next Apply
  // would change that port instead of adding another.
  EXPECT_EQ(dialog()->parent_item, nullptr) << "it still adds ports";
  press("CancelButton");

  VGA_PORT *p = port(name.c_str());
  ASSERT_TRUE(open_port(p));
  set("Desc", "Applied");
  nofsim::clear_received();
  press("ApplyButton");
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort});
  ASSERT_NE(dialog(), nullptr);
  // For an existing port Apply leaves the link in both directions: the dialog refers to the port
  // and the port to the dialog, so a later Zoom can raise it. The port is looked up again by name,
  // as the define may have updated the store.
  EXPECT_EQ(dialog()->parent_item, port(name.c_str()));
  EXPECT_EQ(port(name.c_str())->gui_data.dialog, dialog());
}

// ---------------------------------------------------------------- replacing a DLC
TEST_F(LanPortDialog, AnAdapterWhoseUnusedDlcHasAnotherLanTypeGetsItsDlcReplaced) {
  // ETH9 is active, of LAN type 3 and without ports. The last point sets it apart from ETH13,
  // whose adapter is refused.
  ASSERT_NE(dlc("ETH9"), nullptr);
  ASSERT_TRUE(open_new(6));
  set("AdapterNumber", "9");
  press("OKButton");
  // An active DLC has to be stopped before it can be deleted, and deleted before its adapter and
  // name can be defined again; the port comes last, once there is a DLC to put it on.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kStopDlc, kDeleteDlc, kDefineDlc, kDefinePort}))
      << "the active DLC is stopped, deleted and defined again";
  EXPECT_EQ(bytes(blocks(kDeleteDlc)[0], 12, 8), ascii("ETH9", 8));
  const Bytes d = blocks(kDefineDlc)[0];
  EXPECT_EQ(bytes(d, 12, 8), ascii("ETH9", 8)) << "its name is free again";
  EXPECT_EQ(bytes(d, 92, 4), u32(9));
  EXPECT_EQ(bytes(d, 120, 2), u16(61)) << "the port's LAN type";
  ASSERT_NE(dlc("ETH9"), nullptr);
  // The stored DLC must carry the new LAN type, which shows that the old entry was replaced and
  // not kept beside the new one.
  EXPECT_EQ(VGA_DLC_DETAIL_ENTRY::lan_type::get(dlc("ETH9")->vcb), 61);
  EXPECT_EQ(dialog(), nullptr);
}

// A verb refused because its port or DLC is active has a box of its own.
TEST_F(LanPortDialog, AVerbRefusedForAnActiveResourceSaysSo) {
  ASSERT_TRUE(open_new(5));
  // The scripted answer goes to the define although the port itself is new: the test is about how
  // the dialog treats the return codes. The refusal leaves the dialog open, so the same form can
  // be sent again below.
  nofsim::script_rc(kDefinePort, 0x0200, 0x6A100000);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(406, ""));
  EXPECT_EQ(box_of(dialog()).help, "smconn");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  // A second secondary code with the same primary code leads to the same box.
  nofsim::script_rc(kDefinePort, 0x0200, 0x0E100000);
  press("OKButton");
  EXPECT_EQ(box_of(dialog()).text, box_text(406, ""));
  ASSERT_TRUE(answer_box(dialog()));
  // Any other failure: the verb's own text.
  nofsim::clear_scripts();
  nofsim::script_rc(kDefinePort, 0x0100, 0x12345678);
  press("OKButton");
  // The expected text is asked for with the codes scripted above. The caller owns the returned
  // string, hence the free() after the comparison.
  char *text = vga_get_verb_error_message(kDefinePort, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
}

// ---------------------------------------------------------------- the other media and groups
TEST_F(LanPortDialog, TheFddiFrameRelayAndLocalNameFormsFollowTheirGroups) {
  // From here on the card indexes refer to kTestCards, until TearDown puts the program's own rows
  // back.
  vga_ptdlg_use_card_rows(kTestCards);
  // FDDI: the group of 5, 6 and 7; a new DLC of the card's kind.
  ASSERT_TRUE(open_new(7));
  EXPECT_EQ(app_title(dialog()->shell), box_text(397, "cs", 7, "central"));
  // The callback list belongs to the widget and is only read; it ends at an entry with a null
  // callback. The medium's help must be there and the general "llc2p" must not, since both would
  // open if both were registered.
  XtCallbackList help = nullptr;
  XtVaGetValues(dialog()->main_widget, XmNhelpCallback, &help, nullptr);
  bool medium_help = false;
  for (XtCallbackList c = help; c && c->callback; ++c) {
    if (c->callback == vga_help_cb && c->closure != nullptr) {
      medium_help = medium_help || std::string(static_cast<const char *>(c->closure)) == "fddip";
      EXPECT_NE(std::string(static_cast<const char *>(c->closure)), "llc2p") << "the dialog's own help is replaced";
    }
  }
  EXPECT_TRUE(medium_help) << "the help of the medium";
  press("OKButton");
  // There is no FDDI DLC to join, so one is defined, named by its prefix and the offered adapter
  // 0.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort}));
  const Bytes fd = blocks(kDefineDlc)[0];
  // The specific data is the 36 bytes of the adapter part: 84 + 36 = 120. The Ethernet DLC above
  // has 72 bytes there and so 156.
  ASSERT_EQ(fd.size(), 120u);
  expect_block(fd,
               {{0, u16(0x2039), "opcode"},
                {12, ascii("FDD0", 8), "1010 and the adapter"},
                {68, raw({6, 1}), "FDDI, 69"},
                {82, u16(36), "the adapter part alone"},
                {84, u16(7), "implementation type"},
                {88, u32(90), "card type"}},
               "DEFINE_DLC of an FDDI card");
  const Bytes fp = blocks(kDefinePort)[0];
  // The same size as a token-ring port because types 5, 6 and 7 share the lengths 152 and 64; what
  // differs is the type number at the head of each part and the capacity at 697.
  ASSERT_EQ(fp.size(), 936u);
  EXPECT_EQ(bytes(fp, 88, 2), u16(4105));
  EXPECT_EQ(bytes(fp, 90, 2), u16(64));
  EXPECT_EQ(fp[697], 0x9A);
  EXPECT_EQ(bytes(fp, 720, 2), u16(7));
  EXPECT_EQ(bytes(fp, 784, 8), ascii("FDD0", 8));
  EXPECT_EQ(bytes(fp, 872, 2), u16(7));

  // Frame relay: 36 and 52 bytes, SAP 04 on any DLC.
  nofsim::clear_received();
  ASSERT_TRUE(open_new(14));
  EXPECT_EQ(app_title(dialog()->shell), box_text(398, "cs", 7, "central"));
  EXPECT_EQ(app_text(field("SAP")), "04");
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes fr = blocks(kDefinePort)[0];
  // 720 + 36 + 52 = 808. The link-specific part therefore starts at 756, and its +40 to +50 are
  // the offsets 796 to 806 below.
  ASSERT_EQ(fr.size(), 808u);
  EXPECT_EQ(bytes(blocks(kDefineDlc)[0], 12, 8), ascii("FR0", 8));
  expect_block(fr,
               {{0, u16(0x2041), "opcode"},
                {12, ascii("FRP0", 8), "1013 and a counter"},
                {52, raw({1}), "initially active"},
                {68, ascii("FR0", 8), "DLC"},
                {76, raw({4}), "76"},
                {88, u16(1033), "maximum BTU"},
                {90, u16(64), "activation limit"},
                {124, u16(30), "124"},
                {126, u16(9), "126"},
                {128, u16(5), "128"},
                {130, raw({1, 7}), "130, 131"},
                {132, u16(7), "132"},
                {134, u16(1033), "implicit BTU"},
                {138, u16(7), "address length"},
                {146, raw({4}), "SAP"},
                {692, raw({1}), "692"},
                {694, raw({1}), "HPR"},
                {697, raw({0x75}), "capacity"},
                {706, raw({1, 0x4C}), "security, delay"},
                {709, raw({0x80, 0x80, 0x80}), "user-defined"},
                {714, u16(36), "port-specific length"},
                {716, u16(52), "link-specific length"},
                {720, u16(14), "port-specific: implementation type"},
                {756, u16(14), "link-specific: implementation type"},
                {796, u16(5), "+40"},
                {798, u16(2), "+42 XID retry limit"},
                {800, u16(5), "+44"},
                {802, u16(2), "+46 XID retry limit again"},
                {804, u16(5), "+48 T1 timer"},
                {806, u16(5), "+50 T1 retry count"}},
               "DEFINE_PORT of a frame relay port");

  // A token-ring card with a local name (the group of 8, 11 and 12).
  nofsim::clear_received();
  ASSERT_TRUE(open_new(8));
  EXPECT_TRUE(managed("LocalName"));
  EXPECT_TRUE(managed("LocalNameLabel"));
  EXPECT_EQ(app_text(field("LocalName")), "");
  set("LocalName", "LANLOC");
  app_screenshot("llc2p-local-name");
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes ln = blocks(kDefinePort)[0];
  // 720 + 48 + 64 = 832, so the link-specific part of this group starts at 768 and its +42 and +58
  // are at 810 and 826.
  ASSERT_EQ(ln.size(), 832u);
  const std::string first_dlc(reinterpret_cast<const char *>(ln.data() + 68), 8);
  // Adapter 0 already has the token-ring DLC TR0, but of implementation type 5. This card needs a
  // DLC of its own type, and the name in use gets a letter.
  EXPECT_EQ(first_dlc, "TR0A    ") << "TR0 is another card's DLC";
  EXPECT_EQ(bytes(ln, 90, 2), u16(255));
  EXPECT_EQ(bytes(ln, 714, 2), u16(48));
  EXPECT_EQ(bytes(ln, 756, 2), u16(7)) << "port-specific +36: the window size of 131";
  // The name is sent in EBCDIC, padded to eight characters, though the port and DLC names beside
  // it are in ASCII.
  EXPECT_EQ(bytes(ln, 758, 8), ebcdic("LANLOC", 8)) << "+38: the local name";
  EXPECT_EQ(bytes(ln, 768, 2), u16(8)) << "link-specific: implementation type";
  EXPECT_EQ(bytes(ln, 808, 2), u16(26));
  EXPECT_EQ(bytes(ln, 810, 2), u16(7)) << "link-specific +42: the window size";
  EXPECT_EQ(bytes(ln, 826, 4), raw({0, 0, 1, 0})) << "+58 0, +60 1 for type 8";
  // Another port of that DLC with the name: refused, naming it.
  const std::string first_port(reinterpret_cast<const char *>(ln.data() + 12), 8);
  // The second dialog is put on the same adapter, so it would join TR0A, where the first port has
  // the local name already.
  ASSERT_TRUE(open_new(8));
  set("AdapterNumber", "0");
  set("LocalName", "LANLOC");
  nofsim::clear_received();
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(401, "cs", 8, first_port.c_str()));
  EXPECT_EQ(box_of(dialog()).help, "llc2p");
  ASSERT_TRUE(answer_box(dialog()));
  // A port of another DLC of the group with the name: a question; yes defines.
  set("AdapterNumber", "5");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).type, VGA_BOX_QUESTION);
  EXPECT_EQ(box_of(dialog()).text, box_text(400, "cs", 8, first_port.c_str()));
  EXPECT_FALSE(box_of(dialog()).ok_to_all);
  EXPECT_FALSE(box_of(dialog()).no);
  // The question comes before the first verb: until it is answered nothing has been sent, so
  // declining leaves the node unchanged.
  EXPECT_TRUE(sequence().empty());
  // The sequence goes on from where the question stopped it, first with the DLC for adapter 5 and
  // then the port.
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  EXPECT_EQ(sequence(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort}));
}

// ---------------------------------------------------------------- a LEN node
TEST_F(LanPortDialog, ALenNodeHasNoConnectionNetworkAndSends692AsZero) {
  // The node type is changed straight in the stored node data, since the form is built from it and
  // the block takes its byte at 692 from it. It has to stay changed until OK has been pressed and
  // is put back before the results are checked.
  VGA_NODE *node = central();
  const NB_UCHAR type = VGA_NODE_DATA::node_type::get(node->node_data);
  VGA_NODE_DATA::node_type::set(node->node_data, 1);
  ASSERT_TRUE(open_new(5));
  EXPECT_FALSE(managed("CNFrame"));
  EXPECT_FALSE(XmToggleButtonGetState(field("CNButton")));
  press("OKButton");
  VGA_NODE_DATA::node_type::set(node->node_data, type);
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  // A port of the network node has 1 here, as token_ring_defaults() lists.
  EXPECT_EQ(blocks(kDefinePort)[0][692], 0);
}

// ---------------------------------------------------------------- DSPU templates
namespace {
// NAP_DELETE_PORT as another administrator's tool sent it, for the program
// alone (the node software keeps the port): primary NAP_INDICATION.
Bytes port_deleted_elsewhere(const char *name) {
  // Twenty bytes like the DELETE_PORT the rename sends, with the opcode 0x2045 low byte first at
  // 0, the primary return code at 4 and the padded name at 12.
  Bytes b(20, 0);
  b[0] = 0x45;
  b[1] = 0x20;
  b[4] = 0x10;
  b[5] = 0x02;
  Bytes n = ascii(name, 8);
  std::copy(n.begin(), n.end(), b.begin() + 12);
  return b;
}
}  // namespace

TEST_F(LanPortDialog, ACopiedPortDefinesATemplateOfItsOwnAfterThePort) {
  VGA_PORT *eth = port("ETHP0");
  ASSERT_NE(eth, nullptr);
  // The copy must have a template to take over, and the node must support templates, or nothing
  // would be defined after the port and the test would prove nothing.
  ASSERT_NE(eth->template_, nullptr) << "ETHP0 names BRTMPL";
  ASSERT_TRUE(vga_ptdlg_node_has_templates(central()));
  ASSERT_TRUE(open_port(eth, 1));
  const std::string name = app_text(field("Name"));
  // Switched off so that no connection network step comes between the verbs this test compares.
  toggle("CNButton", false);
  press("OKButton");
  // The port is defined first, although it already names the template at 112, and the template
  // follows under that name.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort, kDefineTemplate}));
  const Bytes p = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(p, 112, 8), ascii(name.c_str(), 8)) << "the template takes the port's name";
  // 1 goes with a template name at 112; a port without one has 0 here and zeros for the name.
  EXPECT_EQ(p[123], 1);
  const Bytes t = blocks(kDefineTemplate)[0];
  ASSERT_EQ(t.size(), 124u);
  Bytes description(32, 0);
  const char *text = "Branch controller LUs";
  std::copy(text, text + std::strlen(text), description.begin());
  // Each range is 12 bytes of values and an 8-byte EBCDIC name, 20 bytes in all. Two of them from
  // 84 on end at 84 + 2 * 20 = 124, the size of the block.
  Bytes first = raw({2, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes displays = ebcdic("DISPLAYS", 8);
  first.insert(first.end(), displays.begin(), displays.end());
  Bytes second = raw({20, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes prirui = ebcdic("#PRIRUI#", 8);
  second.insert(second.end(), prirui.begin(), prirui.end());
  expect_block(t,
               {{0, u16(0x500A), "opcode"},
                {12, ascii(name.c_str(), 8), "the template's name"},
                {20, description, "the copied template's description"},
                {80, u16(4), "its number of instances"},
                {82, u16(2), "two LU ranges"},
                {84, first, "the first range, by first LU"},
                {104, second, "the second"}},
               "DEFINE_DSPU_TEMPLATE");
  VGA_PORT *copy = port(name.c_str());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->template_, nullptr);
  // Sharing the original's template would let a later change to one port's template reach the
  // other.
  EXPECT_NE(copy->template_, eth->template_) << "a template of its own";
  const Bytes padded = ascii(name.c_str(), 8);
  EXPECT_EQ(Bytes(copy->template_->name, copy->template_->name + 8), padded);
  EXPECT_NE(copy->template_->dslu_tree.first, nullptr) << "with the copied ranges";
}

TEST_F(LanPortDialog, NoTemplateIsSentUnderAnEmptyName) {
  VGA_NODE *node = central();
  ASSERT_TRUE(open_port(port("ETHP0"), 1));
  // The template would first try the port's own name, so this has to be read from the form before
  // the names are blocked.
  const std::string name = app_text(field("Name"));
  // Every name the copy's template could take is in use.
  std::vector<VGA_DSPU_TEMPLATE *> fakes;
  // Puts a template into the program's store alone, through the store's own functions, so the node
  // software knows nothing of it. The entry is 76 bytes, with the padded name from offset 2.
  auto fake = [&](const std::string &n) {
    unsigned char entry[76] = {};
    entry[0] = 76;
    Bytes padded = ascii(n.c_str(), 8);
    std::memcpy(entry + 2, padded.data(), 8);
    VGA_DSPU_TEMPLATE *t = vga_init_vga_dspu_template(node, entry, 0);
    ASSERT_NE(t, nullptr);
    fakes.push_back(vga_insert_vga_dspu_template(t, node));
  };
  fake(name);
  // With the port's name that makes 1001 templates: the preferred name and the thousand of the
  // counter.
  for (int i = 0; i < 1000; ++i) fake("DSPU" + std::to_string(i));
  toggle("CNButton", false);
  press("OKButton");
  // Taken out right after the press, before an assertion can end the test, so the fakes don't stay
  // in the store.
  for (VGA_DSPU_TEMPLATE *t : fakes) vga_delete_vga_dspu_template(t, node, 0);
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1466, ""));
  EXPECT_EQ(box_of(dialog()).help, "notemplatename");
  ASSERT_TRUE(answer_box(dialog()));
  // The name is settled before the first verb, so the port isn't defined either and no half of the
  // pair is left behind.
  EXPECT_TRUE(sequence().empty()) << "nothing is sent";
  EXPECT_TRUE(ok_sensitive());
}

// A port that gives up a template another port still names keeps its link
// in the store until its define has succeeded.
TEST_F(LanPortDialog, ASharedTemplateStaysLinkedUntilThePortsDefineSucceeds) {
  VGA_NODE *node = central();
  VGA_PORT *trt = port("TRT");
  ASSERT_NE(trt, nullptr);
  VGA_DSPU_TEMPLATE *shared = trt->template_;
  ASSERT_NE(shared, nullptr);
  // ETHP0 naming the same template is what makes it shared; it must outlive the port that gives it
  // up.
  ASSERT_EQ(port("ETHP0")->template_, shared);
  // Without template support the dialog's copy is empty: the port gives it up.
  const unsigned char limit = node->limits[4];
  // The limit is off just while the dialog opens and takes its copy of the template. It is back
  // before OK, so the sending works under the node's real limits.
  node->limits[4] = 0;
  ASSERT_TRUE(open_port(trt));
  node->limits[4] = limit;
  // The first OK must fail, to show that the link isn't cut in advance: the store would then say
  // that TRT has no template while the node software still has one for it.
  nofsim::script_rc(kDefinePort, 0x0100, 0x12345678);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort}) << "a shared template is not deleted";
  EXPECT_EQ(trt->template_, shared) << "the refused define changed nothing";
  nofsim::clear_scripts();
  nofsim::clear_received();
  // The same form is sent again without a new entry, so the refused attempt must not have lost the
  // port's wish to give up its template.
  press("OKButton");
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort});
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(b, 112, 8), Bytes(8, 0));
  EXPECT_EQ(b[123], 0);
  EXPECT_EQ(port("TRT")->template_, nullptr) << "now the store follows the define";
  // One user is left, so the template stays, and no delete of it appeared in the sequence.
  EXPECT_EQ(port("ETHP0")->template_, shared) << "the other port keeps it";
}

// ---------------------------------------------------------------- a port that goes meanwhile
TEST_F(LanPortDialog, APortDeletedWhileItsNetworkStepRunsEndsTheSequenceWithoutIt) {
  // Apply is used because it keeps the dialog, so its state can be looked at after the sequence
  // has been cut short.
  ASSERT_TRUE(open_new(5));
  set("Name", "TRGONE");
  toggle("CNButton", true);
  set("CNNetName", "APPN");
  set("CNName", "GONECN");
  // Holding the network's define stops the sequence at a fixed point: the port is defined and in
  // the store, and the step that still refers to it is waiting for its answer.
  nofsim::hold(kDefineCn);
  press("ApplyButton");
  ASSERT_NE(port("TRGONE"), nullptr);
  ASSERT_EQ(nofsim::held_count(), 1u);
  // Takes the port out of the store while the sequence is waiting. When the answer arrives, the
  // dialog must look the port up anew and not go on with what it had before.
  ASSERT_EQ(nofsim::config_copy("central", port_deleted_elsewhere("TRGONE")), 1);
  app_settle();
  ASSERT_EQ(port("TRGONE"), nullptr) << "another administrator deleted it";
  // First no more holding, then the release; the answer then runs through to the end of the
  // sequence.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  // Assertions of the program are written to its records and would not fail the test by
  // themselves, so they are read back here. The text after the check is evaluated only on failure,
  // when the list has a first entry.
  std::vector<std::string> asserted = assertion_texts(take_records());
  EXPECT_TRUE(asserted.empty()) << asserted.front();
  EXPECT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort, kDefineCn}));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(ok_sensitive()) << "the sequence ended";
  press("CancelButton");

  // The same while the port leaves its network to join another: the new
  // network is not joined.
  VGA_PORT *p = port("TRSAP8");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->cn, nullptr);
  ASSERT_TRUE(open_port(p));
  set("CNName", "OTHERCN");
  nofsim::clear_received();
  // Here the held step is the one before the join, so the network's define hasn't been sent yet
  // and must not be sent any more.
  nofsim::hold(kDeleteCn);
  press("ApplyButton");
  ASSERT_EQ(nofsim::held_count(), 1u);
  nofsim::config_copy("central", port_deleted_elsewhere("TRSAP8"));
  app_settle();
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  asserted = assertion_texts(take_records());
  EXPECT_TRUE(asserted.empty()) << asserted.front();
  EXPECT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort, kDeleteCn})) << "no network for a port that is gone";
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(ok_sensitive());
}

// ---------------------------------------------------------------- a forced close
TEST_F(LanPortDialog, AForcedCloseInMidSequenceKeepsTheNewDlcAndSendsNothingMore) {
  ASSERT_TRUE(open_new(6));
  set("AdapterNumber", "10");
  // The DLC is the first step for an adapter without one; held there, the sequence still has the
  // port to define.
  nofsim::hold(kDefineDlc);
  press("OKButton");
  VGA_DIALOG_DESC *d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(ok_sensitive()) << "insensitive while the DLC is defined";
  // The last argument forces the close: without it a dialog in the middle of a sequence could hold
  // it up. The result 1 says that it was closed.
  EXPECT_EQ(vga_close_children(d, 1, 1), 1);
  EXPECT_EQ(dialog(), nullptr);
  nofsim::stop_holding();
  // The answer now arrives for a dialog that no longer exists. The new DLC must still be taken
  // into the store, but the port that was to follow is dropped.
  nofsim::release();
  app_settle();
  EXPECT_EQ(sequence(), std::vector<NB_USHORT>{kDefineDlc}) << "nothing after the close";
  ASSERT_NE(dlc("ETH10"), nullptr) << "the defined DLC reached the store";
}

// ---------------------------------------------------------------- the framework's other checks
TEST_F(LanPortDialog, ACardOfSeveralPortsNumbersThemAsTypedWithinItsMaximum) {
  vga_ptdlg_use_card_rows(kTestCards);
  // Opens row 5 by its index, since card_row(5) would find the one-port card of row 0. A helper
  // for the three rounds on adapter 20, whose DLC has no port in the first, one in the second and
  // two in the third.
  auto open_card = [&]() {
    ASSERT_TRUE(vga_display_llc2_port_dialog(central(), nullptr, 0, 5));
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    set("AdapterNumber", "20");
  };
  // A fatal assertion inside the lambda would leave only the lambda; this form ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(open_card());
  EXPECT_TRUE(managed("PortNumberRowColumn")) << "a card of two ports shows its number";
  struct Case {
    const char *number;
    NB_USHORT message;
  } cases[] = {{"", 1016}, {"2", 1014}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    set("PortNumber", c.number);
    press("OKButton");
    ASSERT_TRUE(box_of(dialog()).open);
    EXPECT_EQ(box_of(dialog()).text, box_text(c.message, "i i", 0, 1));
    EXPECT_EQ(box_of(dialog()).help, "badportnum");
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(sequence().empty());
  set("PortNumber", "0");
  press("OKButton");
  // Adapter 20 has no DLC yet, so the first accepted port brings TR20 with it; the second port
  // joins it with a single verb.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort}));
  EXPECT_EQ(bytes(blocks(kDefineDlc)[0], 12, 8), ascii("TR20", 8));
  const std::string first(reinterpret_cast<const char *>(blocks(kDefinePort)[0].data() + 12), 8);
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 84, 4), u32(0));
  // The number of the port already there.
  ASSERT_NO_FATAL_FAILURE(open_card());
  set("PortNumber", "0");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // On this card the number is typed by the user, so a clash is reported with the name of the port
  // that has it and not resolved by the program.
  EXPECT_EQ(box_of(dialog()).text, box_text(1007, "cs", 8, first.c_str()));
  ASSERT_TRUE(answer_box(dialog()));
  set("PortNumber", "1");
  nofsim::clear_received();
  press("OKButton");
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort}) << "on the same DLC";
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 84, 4), u32(1));
  // The adapter is full.
  ASSERT_NO_FATAL_FAILURE(open_card());
  nofsim::clear_received();
  // No number is typed: with both numbers in use none could be accepted, so the dialog says that
  // adapter 20 has its 2 ports.
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1017, "i i", 20, 2));
  EXPECT_EQ(box_of(dialog()).help, "nofreeportnum");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
}

TEST_F(LanPortDialog, HprNeedsBtusOf768AndNegotiableLinkStationsNeedTheirDlc) {
  // The BTU sizes come with the advanced settings: here from the stored port.
  VGA_PORT *p = port("TRT");
  ASSERT_NE(p, nullptr);
  const NB_USHORT btu = VGA_PORT_ENTRY::max_btu::get(p->vcb);
  // Set in the store only while the dialog opens and copies it, then put back, so that 767 is a
  // value of the form alone. It is one below the 768 that HPR asks for.
  VGA_PORT_ENTRY::max_btu::set(p->vcb, 767);
  ASSERT_TRUE(open_port(p));
  VGA_PORT_ENTRY::max_btu::set(p->vcb, btu);
  toggle("HPRSupport", true);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1019, "i", 768));
  EXPECT_EQ(box_of(dialog()).help, "porthprbtusize");
  ASSERT_TRUE(answer_box(dialog()));
  // The same size is accepted once HPR is off, so the limit hangs on HPR and isn't a general
  // minimum.
  toggle("HPRSupport", false);
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u) << "without HPR 767 is enough";
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 88, 2), u16(767));
  EXPECT_EQ(blocks(kDefinePort)[0][694], 0);

  // A DLC without negotiable link stations takes no port of the negotiable role.
  VGA_DLC *tr0 = dlc("TR0");
  ASSERT_NE(tr0, nullptr);
  ASSERT_TRUE(open_new(5));
  nofsim::clear_received();
  // Cleared just for the press, because the DLC is examined when OK chooses it, and set again
  // before the checks so that TR0 serves the other tests unchanged.
  VGA_DLC_DETAIL_ENTRY::negotiable_ls::set(tr0->vcb, 0);
  press("OKButton");
  VGA_DLC_DETAIL_ENTRY::negotiable_ls::set(tr0->vcb, 1);
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(404, ""));
  EXPECT_EQ(box_of(dialog()).help, "nonegls");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sequence().empty());
}

TEST_F(LanPortDialog, TheAdvancedButtonOpensTheAdvancedDialogOverThePortDialog) {
  ASSERT_TRUE(open_new(5));
  press("AdvancedButton");
  std::vector<VGA_DIALOG_DESC *> adv = displayed_dialogs(VGA_UID_LADVP);
  ASSERT_EQ(adv.size(), 1u);
  // As a child of the port dialog it is closed along with it.
  EXPECT_EQ(adv[0]->parent, dialog());
  app_screenshot("ladvp");
  // A second press raises the same dialog.
  press("AdvancedButton");
  EXPECT_EQ(displayed_dialogs(VGA_UID_LADVP).size(), 1u);
  // Closed without the force that TearDown uses. Opening and leaving the advanced settings changes
  // nothing at the node; they go out with the port's own define.
  vga_close_children(adv[0], 1, 0);
  app_settle();
  EXPECT_TRUE(sequence().empty());
}

}  // namespace
