// The LAN port advanced dialog in the running program over the sample
// domain with a few ports of its own, and through it the port advanced
// framework: its values reach the port dialog only when its OK passes every
// check, the port's OK then sends them (checked byte by byte at the offsets
// of DEFINE_PORT, DEFINE_DLC and the link-specific data, never through the
// program's layouts), a new Ethernet LAN type replaces the adapter's DLC,
// and a port with link stations keeps its LAN type.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/dialogs/port_blocks.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgaladvp.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"

namespace {

using namespace port_blocks;

// The requests that sequence() lets through. The two template opcodes are among them so that an
// unexpected template request makes an exact comparison of the order fail.
constexpr NB_USHORT kDefinePort = 0x2041, kDeletePort = 0x2045, kDefineDlc = 0x2039, kDeleteDlc = 0x2043,
                    kStopDlc = 0x2035, kDefineTemplate = 0x500A, kDeleteTemplate = 0x500B;

// An active Ethernet DLC on adapter 4 that carries only port E1 (no link
// stations), an Ethernet DLC on adapter 5 whose port E2 has a link station,
// and a token ring port TRADV.
const char *kExtra = R"(
dlc ETHE4
    type = ethernet
    adapter = 4
    lan_type = 61
    state = active
port E1
    dlc = ETHE4
    number = 0
    mac = 000000000000
    sap = 04
dlc ETHE5
    type = ethernet
    adapter = 5
    lan_type = 61
port E2
    dlc = ETHE5
    number = 0
    mac = 000000000000
    sap = 04
ls E2LS
    port = E2
    adjacent_cp_type = network
    adjacent_cp_name = APPN.E2NN
    remote_mac = 400000000E02
port TRADV
    dlc = TR0
    number = 3
    mac = 000000000000
    sap = 2C
)";

// One program serves the whole suite, so what a test sends stays in the domain unless the base
// class undoes it. SetUp() gives each test an open node window and an empty record of requests,
// and TearDown() closes what a failed test left behind.
class LanPortAdvanced : public RunningProgram {
 protected:
  // The process number in the folder name keeps two runs side by side from sharing one copy. The
  // extra blocks have to be in the node's file before start(), which is given that folder.
  static void SetUpTestSuite() {
    const std::string dir = copy_domain("ladvp-src-" + std::to_string(::getpid()), "");
    {
      // Append mode keeps the sample's own DLCs and ports, such as TR0 that TRADV names. The inner
      // scope closes the stream, so the text is on disk when the program starts.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
  }
  // The window opens before the record is cleared, so requests sent for opening it do not count as
  // sent by the test.
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // A failed assertion leaves a test at once with its dialogs open. Boxes over the advanced
  // dialogs are answered first, then the port dialogs are closed from below. The card rows go back
  // too, since a test may have stopped while its own row was in use.
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LADVP)) dismiss_boxes(d);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LLC2P)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    vga_ptdlg_use_card_rows(nullptr);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // The tree is keyed by the name in an 8-byte field. Look a port up again after a send instead of
  // keeping the pointer: replacing a DLC deletes and defines its port anew.
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_DLC *dlc(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_DLC *>(ntl_avl_find(&central()->dlc_tree, key.data()));
  }
  // Null when no port dialog is displayed, otherwise the last of the list. advanced() works the
  // same way, and the tests take its null to mean that the dialog has closed.
  static VGA_DIALOG_DESC *port_dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LLC2P);
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *advanced() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LADVP);
    return open.empty() ? nullptr : open.back();
  }
  // The leading asterisk lets Xt find the widget at any depth, so \"*ladvpOKButton\" needs no
  // knowledge of the forms in between. A dialog that is not open gives null instead of a crash.
  static Widget in(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + uid + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static Widget adv(const char *role) { return in(advanced(), "ladvp", role); }
  // The field is emptied first because typing would otherwise add to the old text. An empty text
  // therefore leaves the field empty, which the cases of missing values use. A failed assertion
  // here ends only this helper; the calling test goes on.
  static void set(const char *role, const char *text) {
    Widget w = adv(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // The choice is made by setting the option menu's history, which runs no activate callback of
  // the button. The new type can therefore take effect only where the dialog reads the menu.
  static void choose(const char *menu, const char *button) {
    Widget m = adv(menu), b = adv(button);
    ASSERT_NE(m, nullptr) << menu;
    ASSERT_NE(b, nullptr) << button;
    XtVaSetValues(m, XmNmenuHistory, b, nullptr);
  }
  static void press_adv(const char *role) {
    Widget w = adv(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static void press_port(const char *role) {
    Widget w = in(port_dialog(), "llc2p", role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }

  // The port's dialog and its advanced dialog over it.
  bool open_advanced(VGA_PORT *p) {
    // A port that was not found gives false, so the caller's ASSERT_TRUE reports it before
    // anything reads the port's parent.
    if (p == nullptr) return false;
    NB_USHORT found = 0;
    const NB_ULONG card = vga_ptdlg_card_of_dlc(p->parent, &found);
    if (!vga_display_llc2_port_dialog(central(), p, 0, card)) return false;
    app_settle();
    if (port_dialog() == nullptr) return false;
    press_port("AdvancedButton");
    if (advanced() == nullptr) return false;
    // Without these values OK would stop at the first empty LLC2 field, and a test could not reach
    // the check it is about. Tests type their own values over them afterwards.
    llc2_values();
    return true;
  }
  // The ports of the sample carry no link-specific data of their own: the
  // LLC2 fields get values a node would hold.
  static void llc2_values() {
    for (auto f : {std::make_pair("XIDRetry", "5"), std::make_pair("T1Timer", "5000"), std::make_pair("T2Timer", "100"),
                   std::make_pair("T1Count", "3"), std::make_pair("LSWindowSize", "7"),
                   std::make_pair("LSWindowInc", "1")}) {
      Widget w = adv(f.first);
      // Which rows are managed depends on the implementation type, so a hidden field is passed
      // over. It is the parent row that is tested, because the dialog hides the row and not the
      // text field itself.
      if (w == nullptr || !XtIsManaged(XtParent(w))) continue;
      XmTextFieldSetString(w, const_cast<char *>(f.second));
    }
  }
  // Opens the pair of dialogs for a port that does not exist yet. Unlike open_advanced() it fills
  // in no LLC2 values, so the fields keep what the dialog gives a new port.
  bool open_new_advanced(NB_USHORT impl_type) {
    NB_ULONG card = 0;
    // The port dialog takes an index into the card table, so the walk looks for the first row with
    // this implementation type on the running platform. The null after the last row ends it and
    // makes the function return false.
    while (vga_ptdlg_card(card) != nullptr &&
           !(vga_ptdlg_card(card)->impl_type == impl_type && vga_ptdlg_card(card)->platform == gvga_platform))
      ++card;
    if (vga_ptdlg_card(card) == nullptr || !vga_display_llc2_port_dialog(central(), nullptr, 0, card)) return false;
    app_settle();
    press_port("AdvancedButton");
    return advanced() != nullptr;
  }

  // Copies of the blocks in the order received, so clearing the record later does not touch them.
  // The list may be empty: check its size, or the sequence, before taking element 0.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  // Other requests the program sends in between are dropped, so a test can compare the whole list
  // and notice one define, stop or delete too many.
  static std::vector<NB_USHORT> sequence() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefinePort || op == kDeletePort || op == kDefineDlc || op == kDeleteDlc || op == kStopDlc ||
          op == kDefineTemplate || op == kDeleteTemplate)
        out.push_back(op);
    return out;
  }
};

// ---------------------------------------------------------------- the Ethernet LAN type
TEST_F(LanPortAdvanced, DixOnAnAdapterOfOnePortReplacesItsDlcWhenThePortIsSent) {
  // E1 is the only port of ETHE4 and has no link stations, which is what allows the change from
  // LAN type 61 to 13.
  ASSERT_NE(dlc("ETHE4"), nullptr);
  ASSERT_TRUE(open_advanced(port("E1")));
  EXPECT_TRUE(XtIsManaged(adv("EthernetTypeMenu")));
  EXPECT_TRUE(XtIsManaged(adv("EthernetTypeDIX")));
  EXPECT_FALSE(XtIsManaged(adv("EthernetTypeStandard"))) << "implementation type 6 has no standard type";
  Widget shown = nullptr;
  XtVaGetValues(adv("EthernetTypeMenu"), XmNmenuHistory, &shown, nullptr);
  EXPECT_EQ(shown, adv("EthernetTypeDetect")) << "the DLC's LAN type 61";
  choose("EthernetTypeMenu", "EthernetTypeDIX");
  press_adv("OKButton");
  EXPECT_EQ(advanced(), nullptr) << "accepted and closed";
  EXPECT_TRUE(sequence().empty()) << "the advanced dialog sends nothing";
  press_port("OKButton");
  // The order matters: the port leaves its DLC first, the active DLC is stopped before it is
  // deleted, and the port comes last because its definition names the new DLC.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDeletePort, kStopDlc, kDeleteDlc, kDefineDlc, kDefinePort}));
  EXPECT_EQ(bytes(blocks(kDeletePort)[0], 12, 8), ascii("E1", 8));
  EXPECT_EQ(blocks(kStopDlc)[0][12], 1);
  EXPECT_EQ(bytes(blocks(kStopDlc)[0], 13, 8), ascii("ETHE4", 8));
  EXPECT_EQ(bytes(blocks(kDeleteDlc)[0], 12, 8), ascii("ETHE4", 8));
  const Bytes d = blocks(kDefineDlc)[0];
  // The size is asserted before the fixed offsets are read, so a shorter block fails here and not
  // in a read past its end.
  ASSERT_EQ(d.size(), 156u);
  EXPECT_EQ(bytes(d, 92, 4), u32(4)) << "the adapter";
  EXPECT_EQ(bytes(d, 120, 2), u16(13)) << "the LAN type DIX";
  const Bytes p = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(p, 12, 8), ascii("E1", 8));
  // Bytes 68 to 75 of DEFINE_PORT are compared with bytes 12 to 19 of DEFINE_DLC, so the two
  // requests must agree whatever name the DLC was given.
  EXPECT_EQ(bytes(p, 68, 8), bytes(d, 12, 8)) << "the port names the new DLC";
  ASSERT_NE(port("E1"), nullptr);
  // The port is looked up afresh, and its parent must be the DLC with the new type. This checks
  // the store after the requests themselves were checked.
  EXPECT_EQ(VGA_DLC_DETAIL_ENTRY::lan_type::get(port("E1")->parent->vcb), 13);
}

// E2LS on port E2 is what blocks the change: replacing the DLC would mean deleting a port that
// still has a link station.
TEST_F(LanPortAdvanced, ANewLanTypeOnAPortWithLinkStationsIsRefusedAndNothingIsSent) {
  ASSERT_TRUE(open_advanced(port("E2")));
  choose("EthernetTypeMenu", "EthernetType8023");
  press_adv("OKButton");
  ASSERT_NE(advanced(), nullptr) << "refused: the dialog stays";
  const Box b = box_of(advanced());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(353, "i", 5));
  EXPECT_EQ(b.help, "cantchangeporthasls");
  ASSERT_TRUE(answer_box(advanced()));
  // Nothing of the refused OK reached the port dialog.
  press_adv("CancelButton");
  // Had the refused 802.3 type reached the port dialog, this OK would send the stop, the deletes
  // and the new DLC as well. A single DEFINE_PORT shows that it did not.
  press_port("OKButton");
  EXPECT_EQ(sequence(), (std::vector<NB_USHORT>{kDefinePort})) << "the DLC stays as it was";
  ASSERT_NE(port("E2"), nullptr);
  EXPECT_EQ(VGA_DLC_DETAIL_ENTRY::lan_type::get(port("E2")->parent->vcb), 61);
}

// ---------------------------------------------------------------- the values
TEST_F(LanPortAdvanced, TheBtuBoundsFollowTheMediumAndTheValueGoesToBothBtuFields) {
  // For each medium the highest value is accepted, while one above it and 264, one below the lower
  // bound of 265, are refused.
  struct Case {
    const char *port;
    const char *typed;
    bool accepted;
  } cases[] = {
      {"E1", "7689", true}, {"E1", "7690", false}, {"E1", "264", false},
      {"TRADV", "17745", true}, {"TRADV", "17746", false}, {"TRADV", "264", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.typed);
    // Cleared for each case, so that the count of one DEFINE_PORT further down belongs to this
    // case alone.
    nofsim::clear_received();
    ASSERT_TRUE(open_advanced(port(c.port)));
    set("BTU", c.typed);
    press_adv("OKButton");
    if (!c.accepted) {
      ASSERT_NE(advanced(), nullptr);
      const NB_ULONG hi = std::strcmp(c.port, "E1") == 0 ? 7689 : 17745;
      EXPECT_EQ(box_of(advanced()).text, box_text(337, "l l", 265ul, static_cast<unsigned long>(hi)));
      EXPECT_EQ(box_of(advanced()).help, "badbtusize");
      ASSERT_TRUE(answer_box(advanced()));
      press_adv("CancelButton");
      // Cancel closes only the advanced dialog. The port dialog is closed here so that the next
      // case starts from a new one; in an accepted case its own OK does that.
      vga_close_children(port_dialog(), 1, 1);
      app_settle();
      continue;
    }
    ASSERT_EQ(advanced(), nullptr);
    press_port("OKButton");
    ASSERT_EQ(blocks(kDefinePort).size(), 1u);
    const Bytes p = blocks(kDefinePort)[0];
    const unsigned v = static_cast<unsigned>(std::atoi(c.typed));
    EXPECT_EQ(bytes(p, 88, 2), u16(v)) << "maximum BTU size";
    EXPECT_EQ(bytes(p, 134, 2), u16(v)) << "maximum BTU size of implicit link stations";
  }
}

TEST_F(LanPortAdvanced, TheSmallerBtuIsShownAndCancelLeavesThePortDialogAsItWas) {
  VGA_PORT *p = port("TRADV");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(open_advanced(p));
  // The port dialog's copy with two different BTU sizes.
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_dialog());
  // The dialog is closed and opened again around the change below, because it has to load the
  // altered bytes when it opens.
  press_adv("CancelButton");
  // def_data begins at offset 20 of DEFINE_PORT, so offset 88 is def_data[68]. The low byte comes
  // first: 00 08 is 0x0800, or 2048, and 00 04 at offset 134 is 0x0400, or 1024.
  pt->def_data[88 - 20] = 0x00;  // 2048
  pt->def_data[89 - 20] = 0x08;
  pt->def_data[134 - 20] = 0x00;  // 1024
  pt->def_data[135 - 20] = 0x04;
  press_port("AdvancedButton");
  ASSERT_NE(advanced(), nullptr);
  EXPECT_EQ(app_text(adv("BTU")), "1024");
  set("BTU", "4000");
  set("ActLim", "9");
  set("T1Timer", "7000");
  // Three changed fields are dropped here. The port dialog's OK must then send 2048 and 1024 as
  // they were set above, and an activation limit other than 9.
  press_adv("CancelButton");
  press_port("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(bytes(b, 88, 2), u16(2048)) << "Cancel wrote nothing back";
  EXPECT_EQ(bytes(b, 134, 2), u16(1024));
  EXPECT_NE(bytes(b, 90, 2), u16(9));
}

// Implementation type 5 (token ring): both T1 offsets take the value, the
// XID retry limit accepts 0 on a port, the window values go to DEFINE_PORT
// 131 and the port-specific offset 60.
TEST_F(LanPortAdvanced, TheLlc2ValuesOfTheGroupOf5To7GoToTheirOffsets) {
  // Most values differ from each other, so a value written to a neighbour's offset shows up as a
  // mismatch.
  ASSERT_TRUE(open_advanced(port("TRADV")));
  EXPECT_TRUE(XtIsManaged(adv("T2TimerRowColumn")));
  EXPECT_TRUE(XtIsManaged(adv("LSWindowIncRowColumn")));
  EXPECT_FALSE(XtIsManaged(adv("EthernetTypeMenu"))) << "no LAN type on token ring";
  set("XIDRetry", "0");
  set("T1Timer", "5000");
  set("T2Timer", "250");
  set("T1Count", "9");
  set("LSWindowSize", "12");
  set("LSWindowInc", "3");
  set("ActLim", "100");
  press_adv("OKButton");
  ASSERT_EQ(advanced(), nullptr);
  press_port("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  // Port-specific data from 720 (152 bytes), link-specific from 872.
  constexpr std::size_t link = 872;
  EXPECT_EQ(bytes(b, 90, 2), u16(100)) << "activation limit";
  EXPECT_EQ(b[131], 12) << "window size";
  // Offset 780 of the block. The window size sits in the common part as a single byte, but the
  // increment threshold is a two-byte value in the port-specific data.
  EXPECT_EQ(bytes(b, 720 + 60, 2), u16(3)) << "window increment threshold";
  EXPECT_EQ(bytes(b, link + 44, 2), u16(0)) << "XID retry limit";
  EXPECT_EQ(bytes(b, link + 48, 2), u16(0)) << "XID retry limit, second copy";
  // 872 + 50 is offset 922 and its second copy follows at 924. Both must hold 5000, and the T2
  // timer comes right after them at 926.
  EXPECT_EQ(bytes(b, link + 50, 2), u16(5000)) << "T1 timer";
  EXPECT_EQ(bytes(b, link + 52, 2), u16(5000)) << "T1 timer, second copy";
  EXPECT_EQ(bytes(b, link + 54, 2), u16(250)) << "T2 timer";
  EXPECT_EQ(bytes(b, link + 62, 2), u16(9)) << "T1 retry count";
}

// Each case spoils one field while open_advanced() has filled the LLC2 ones with valid values, so
// the box must come from the field under test.
TEST_F(LanPortAdvanced, EveryLlc2FieldIsRefusedOutsideItsBoundsWithItsOwnMessage) {
  struct Case {
    const char *role;
    const char *typed;
    NB_USHORT message;
    unsigned long lo, hi;
  } cases[] = {
      {"ActLim", "0", 336, 1, 65535},      {"ActLim", "", 345, 0, 0},
      {"XIDRetry", "65536", 339, 0, 65535}, {"XIDRetry", "", 347, 0, 0},
      {"T1Timer", "0", 341, 1, 65535},     {"T1Timer", "", 349, 0, 0},
      {"T2Timer", "0", 342, 1, 65535},     {"T1Count", "", 348, 0, 0},
      {"LSWindowSize", "128", 344, 1, 127}, {"LSWindowInc", "0", 343, 1, 65535},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.role) + " '" + c.typed + "'");
    ASSERT_TRUE(open_advanced(port("TRADV")));
    set(c.role, c.typed);
    press_adv("OKButton");
    ASSERT_NE(advanced(), nullptr);
    const Box b = box_of(advanced());
    // An upper bound of 0 marks a case with an empty field, whose message takes no numbers. For
    // \"128\" in the window size the text is message 344 with 1 and 127.
    EXPECT_EQ(b.text, c.hi ? box_text(c.message, "l l", c.lo, c.hi) : box_text(c.message, ""));
    EXPECT_EQ(b.help, "ladvp");
    ASSERT_TRUE(answer_box(advanced()));
    press_adv("CancelButton");
    vga_close_children(port_dialog(), 1, 1);
    app_settle();
  }
}

// The values are read from the port dialog's own copy and nothing is sent. OK has to pass with the
// LLC2 values a new port starts with, since the test types only the BTU size.
TEST_F(LanPortAdvanced, ANewPortTakesTheValuesIntoItsFirstDefine) {
  ASSERT_TRUE(open_new_advanced(6));
  set("BTU", "1500");
  choose("EthernetTypeMenu", "EthernetTypeDIX");
  press_adv("OKButton");
  ASSERT_EQ(advanced(), nullptr);
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_dialog());
  ASSERT_NE(pt, nullptr);
  EXPECT_EQ(pt->pt_hdr.lan_type, 13) << "the LAN type a DLC of the port must have";
  // The shift binds tighter than the bitwise or: 1500 is 0x05DC, so def_data[68] holds 0xDC and
  // def_data[69] holds 0x05, which is moved up by 8 bits.
  EXPECT_EQ(pt->def_data[88 - 20] | pt->def_data[89 - 20] << 8, 1500);
}

// With an active port the port dialog is read-only: the advanced dialog
// only shows the values and its OK closes it, taking nothing.
TEST_F(LanPortAdvanced, AnActivePortsAdvancedDialogOnlyShowsItsValues) {
  VGA_PORT *p = port("ETHP0");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(vga_ptdlg_port_state(p), 0) << "the sample's Ethernet port is active";
  NB_USHORT found = 0;
  // Opened by hand and not through open_advanced(), which would press the Advanced button before a
  // box could be dismissed and would write LLC2 values into the fields.
  ASSERT_TRUE(vga_display_llc2_port_dialog(central(), p, 0, vga_ptdlg_card_of_dlc(p->parent, &found)));
  app_settle();
  for (VGA_DIALOG_DESC *d : {port_dialog()}) dismiss_boxes(d);
  press_port("AdvancedButton");
  ASSERT_NE(advanced(), nullptr);
  EXPECT_EQ(app_label(adv("OKButton")), box_text(209, ""));
  EXPECT_FALSE(XtIsManaged(adv("CancelButton")));
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_dialog());
  // The copy is taken before the BTU field is typed over. Comparing the whole data area afterwards
  // would also show a change in a field the test never touched.
  const Bytes before(pt->def_data, pt->def_data + VGA_PORT_DEF_DATA_LEN);
  set("BTU", "1000");
  press_adv("OKButton");
  EXPECT_EQ(advanced(), nullptr);
  EXPECT_EQ(Bytes(pt->def_data, pt->def_data + VGA_PORT_DEF_DATA_LEN), before);
  EXPECT_TRUE(sequence().empty());
}

// A token-ring card of the group of 8, 11 and 12 (a test's card row): its
// timers count in steps of 500 ms, its counts run from 1 to 255, and only the
// window size is shown.
const V0_CARD_TYPE kGroup3Cards[] = {{VGA_DLC_TR, 1, 14, 8, 92, 0}, {0, 0, 0, 0, 0, 0}};

TEST_F(LanPortAdvanced, TheTimersOfTheGroupOf8To12CountHalfSeconds) {
  // With the test's rows in place, index 0 in the next call is the single row of implementation
  // type 8. The row of zeros after it closes the table.
  vga_ptdlg_use_card_rows(kGroup3Cards);
  ASSERT_TRUE(vga_display_llc2_port_dialog(central(), nullptr, 0, 0));
  app_settle();
  press_port("AdvancedButton");
  ASSERT_NE(advanced(), nullptr);
  EXPECT_EQ(app_text(adv("T1Timer")), "4000") << "the default 8 units of 500 ms";
  EXPECT_EQ(app_text(adv("T2Timer")), "500");
  EXPECT_TRUE(XtIsManaged(adv("LSWindowSizeRowColumn")));
  EXPECT_FALSE(XtIsManaged(adv("LSWindowIncRowColumn")));
  set("XIDRetry", "0");
  press_adv("OKButton");
  ASSERT_NE(advanced(), nullptr);
  // The same 0 is accepted for implementation type 5, where the lower bound is 0. Here the count
  // runs from 1 to 255.
  EXPECT_EQ(box_of(advanced()).text, box_text(339, "l l", 1ul, 255ul));
  ASSERT_TRUE(answer_box(advanced()));
  set("XIDRetry", "9");
  set("T1Timer", "499");
  press_adv("OKButton");
  // The bounds are shown in milliseconds: 1 unit is 500 and 255 units are 127500. The typed 499
  // lies just under the first.
  EXPECT_EQ(box_of(advanced()).text, box_text(341, "l l", 500ul, 127500ul));
  ASSERT_TRUE(answer_box(advanced()));
  set("T1Timer", "2600");
  set("T2Timer", "1000");
  set("T1Count", "7");
  set("LSWindowSize", "20");
  press_adv("OKButton");
  ASSERT_EQ(advanced(), nullptr) << box_of(advanced());
  press_port("OKButton");
  vga_ptdlg_use_card_rows(nullptr);
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  // 720 + 48 + 64 makes 832: the common part, the port-specific data and 64 bytes of link-specific
  // data. All the offsets below stay inside it.
  ASSERT_EQ(b.size(), 832u);
  // Port-specific data from 720 (48 bytes), link-specific from 768.
  EXPECT_EQ(b[131], 20) << "window size";
  EXPECT_EQ(bytes(b, 720 + 36, 2), u16(20)) << "port-specific +36: the window size again";
  EXPECT_EQ(bytes(b, 768 + 42, 2), u16(20)) << "link-specific +42: the window size again";
  EXPECT_EQ(bytes(b, 768 + 46, 2), u16(9)) << "XID retry limit";
  // 2600 is no multiple of 500: 2600 / 500 is 5.2, and only the 5 whole units are sent.
  EXPECT_EQ(bytes(b, 768 + 48, 2), u16(5)) << "T1 timer: 2600 ms is 5 units";
  EXPECT_EQ(bytes(b, 768 + 50, 2), u16(7)) << "T1 retry count";
  EXPECT_EQ(bytes(b, 768 + 52, 2), u16(2)) << "T2 timer: 1000 ms is 2 units";
}

}  // namespace
