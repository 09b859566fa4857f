// The channel port, link station and advanced dialogs in the running program
// over the sample domain: what each OK sends, checked byte by byte at the
// offsets of the verbs' tables (never through the program's layouts), what
// a new link station takes from its port (16 bytes of TG characteristics,
// the smaller BTU size), the BTU rules of the advanced dialogs, and a port
// deleted while a link station's advanced dialog is open.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/nba.h"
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
#include "vga/ports/vgachnll.h"
#include "vga/ports/vgachnlp.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {

using namespace port_blocks;

// Walks a port dialog, a link station dialog and the advanced dialog of each through their
// buttons, then reads the define blocks the simulator recorded. An advanced dialog's OK only hands
// its values to the dialog that opened it; the define goes out with that dialog's own OK, so tests
// finish the inner dialog first. The helpers follow this order: add_port makes a stored port,
// open_ls opens a link station on it, and open_ls_adv goes one level deeper. All tests share one
// running program, and ports made by one stay in the store for the next, so a test works with the
// name its own dialog offered.
constexpr NB_USHORT kDefinePort = 0x2041, kDefineDlc = 0x2039, kDefineLs = 0x2040;

// The row is looked up by 18, the implementation type the tests expect in the blocks, and by the
// card's text.
NB_ULONG mpc_card_row() { return card_row_of(18, "MPC"); }

// Empty for a null dialog, so a dialog that did not open fails the comparison instead of crashing
// the test.
std::string title_of(VGA_DIALOG_DESC *d) { return d ? app_title(app_shell_of(d->main_widget)) : ""; }

class ChannelDialogs : public PortDialogs {
 protected:
  // The domain is a copy with the process id in its name, so the ports defined here do not end up
  // in the sample and two runs at once do not share files.
  static void SetUpTestSuite() { start({}, copy_domain("chnlp-src-" + std::to_string(::getpid()), "")); }
  void SetUp() override {
    RunningProgram::SetUp();
    // Cleared after the base class has set up, so that only verbs caused by the test are counted.
    nofsim::clear_received();
  }
  void TearDown() override {
    app_settle();
    // The advanced dialogs come before the dialogs that open them, and the displayed ones are
    // asked for anew for each id, so a dialog already closed is not closed twice.
    for (NB_USHORT id : {VGA_UID_CADVL, VGA_UID_CADVP, VGA_UID_CHNLL, VGA_UID_CHNLP}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    RunningProgram::TearDown();
  }

  static Widget pt(const char *role) { return field(VGA_UID_CHNLP, "chnlp", role); }
  static Widget padv(const char *role) { return field(VGA_UID_CADVP, "cadvp", role); }
  static Widget ls(const char *role) { return field(VGA_UID_CHNLL, "chnll", role); }
  static Widget ladv(const char *role) { return field(VGA_UID_CADVL, "cadvl", role); }
  static void set(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    // Emptied first, so that the typed text replaces the default value.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // Keeps the order of arrival and drops other verbs, so one comparison with a list checks both
  // which defines were sent and which came first.
  static std::vector<NB_USHORT> defines() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefinePort || op == kDefineDlc || op == kDefineLs) out.push_back(op);
    return out;
  }

  // A new channel port by the dialog's OK, with a maximum BTU size set in its
  // advanced dialog when btu is given; its name.
  std::string add_port(const char *btu = nullptr) {
    // The null pointer asks for a new port, and the card row tells which kind. An empty string is
    // returned on each failure, and the callers assert that the name is not empty.
    if (!vga_display_chnl_port_dialog(central(), nullptr, 0, mpc_card_row())) return "";
    app_settle();
    // Read before OK, because the field goes away with the dialog.
    const std::string name = app_text(pt("Name"));
    if (btu != nullptr) {
      press(pt("AdvancedButton"));
      if (dialog(VGA_UID_CADVP) == nullptr) return "";
      set(padv("BTU"), btu);
      press(padv("OKButton"));
      // Still displayed means that the BTU size was refused.
      if (dialog(VGA_UID_CADVP) != nullptr) return "";
    }
    press(pt("OKButton"));
    // The name is returned only if the store holds the port, so a caller can look it up at once.
    return port(name) != nullptr ? name : "";
  }
  bool open_ls(VGA_PORT *p) {
    if (!vga_display_chnl_ls_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return dialog(VGA_UID_CHNLL) != nullptr;
  }
  // Needs the link station dialog open, since the button is looked up in it.
  bool open_ls_adv() {
    press(ls("AdvancedButton"));
    return dialog(VGA_UID_CADVL) != nullptr;
  }
};

// The fields of a new MPC port's DEFINE_PORT (884 bytes).
std::vector<Field> mpc_port_defaults(const std::string &name, const unsigned char *dlc_name) {
  // Each entry gives an offset, the expected bytes and a label for the failure message. The
  // lengths fit together: the port data starts at 720 and is 76 bytes long, which gives 796 for
  // the implicit link station data; its 88 bytes end at 884, the size of the block, and its offset
  // 36 is 832. The DLC name is taken as exactly eight bytes, with no terminator needed.
  return {
      {12, ascii(name.c_str(), 8), "port name"},
      {52, raw({1}), "initially active"},
      {68, Bytes(dlc_name, dlc_name + 8), "the DLC's name"},
      {76, raw({2, 128}), "port type 2 and byte 77"},
      {84, raw({0, 0, 0, 0}), "port number"},
      {88, u16(4096), "maximum BTU size"},
      {90, u16(1), "activation limit"},
      {124, raw({30}), "124"},
      {126, raw({9}), "126"},
      {128, raw({5}), "128"},
      {130, raw({1, 7, 7}), "130 to 132"},
      {134, u16(4096), "maximum BTU size of implicit link stations"},
      {692, raw({1, 0, 0, 1}), "692 (a network node), 693, implicit HPR 0, its error recovery 1"},
      {697, raw({152}), "implicit links' TG characteristics: card type 35"},
      {706, raw({1}), "706"},
      {709, raw({128, 128, 128}), "709 to 711"},
      {714, u16(76), "port data length"},
      {716, u16(88), "implicit link station data length"},
      {720, u16(18), "port data: implementation type"},
      {796, u16(18), "implicit link station data: implementation type"},
      {832, u16(1), "implicit link station data +36"},
  };
}

TEST_F(ChannelDialogs, ANewMpcPortHidesTheAdapterRowAndSendsThe884ByteDefaults) {
  ASSERT_TRUE(vga_display_chnl_port_dialog(central(), nullptr, 0, mpc_card_row()));
  app_settle();
  VGA_DIALOG_DESC *d = dialog(VGA_UID_CHNLP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(central()->gui_data.chnl_port_dialog, d);
  EXPECT_EQ(title_of(d), box_text(157, "cs", 128, central()->name)) << "the MPC column of the new-port row";
  EXPECT_FALSE(XtIsManaged(pt("AdapterRowColumn"))) << "the adapter row is always hidden";
  EXPECT_FALSE(XtIsManaged(XtParent(pt("AdapterRowColumn")))) << "its caption goes with it";
  EXPECT_TRUE(XtIsManaged(pt("PortNumberRowColumn"))) << "254 ports: the port number is shown";
  EXPECT_EQ(app_text(pt("PortNumber")), "1") << "the sample's MPC adapter has port 0";
  EXPECT_FALSE(XtIsManaged(pt("HPRSupport")));
  EXPECT_FALSE(XtIsManaged(pt("HPRLinkLvlError")));
  app_screenshot("chnlp-new");
  const std::string name = app_text(pt("Name"));
  ASSERT_FALSE(name.empty());
  press(pt("OKButton"));
  // The DLC is already defined in the sample, so no DEFINE_DLC may appear. The fatal assertion
  // also guards the index 0 below.
  ASSERT_EQ(defines(), (std::vector<NB_USHORT>{kDefinePort}))
      << "on the sample's MPC DLC; " << (dialog(VGA_UID_CHNLP) ? box_of(dialog(VGA_UID_CHNLP)) : Box{});
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 884u);
  EXPECT_EQ(get16(b, 0), 0x2041u);
  VGA_PORT *made = port(name);
  ASSERT_NE(made, nullptr) << "the store holds the port";
  ASSERT_NE(made->parent, nullptr);
  EXPECT_EQ(bytes(b, 68, 8), ascii("MPC0", 8));
  std::vector<Field> want = mpc_port_defaults(name, reinterpret_cast<const unsigned char *>(made->parent->name));
  want.push_back({84, raw({1, 0, 0, 0}), "port number 1"});
  // Drops the default entry for the port number, the one at 84 that begins with 0, and leaves the
  // entry with 1 just added.
  want.erase(std::remove_if(want.begin(), want.end(), [](const Field &f) { return f.at == 84 && f.want[0] == 0; }),
             want.end());
  expect_block(b, want, "DEFINE_PORT");
  EXPECT_EQ(dialog(VGA_UID_CHNLP), nullptr) << "OK closed it";
  // Cleared on closing, so that the node does not point to a dialog that is gone.
  EXPECT_EQ(central()->gui_data.chnl_port_dialog, nullptr);
}

TEST_F(ChannelDialogs, APortOnAnotherAdapterDefinesItsDlcFirstNamedByMessage1004) {
  ASSERT_TRUE(vga_display_chnl_port_dialog(central(), nullptr, 0, mpc_card_row()));
  app_settle();
  ASSERT_NE(dialog(VGA_UID_CHNLP), nullptr);
  // Set directly instead of typed, since the row that holds the field is not managed.
  XmTextFieldSetString(pt("AdapterNumber"), const_cast<char *>("7"));  // the hidden field the numbers fill
  XmTextFieldSetString(pt("PortNumber"), const_cast<char *>("0"));
  press(pt("OKButton"));
  // The order matters: the port names the DLC, so the DLC has to exist first.
  ASSERT_EQ(defines(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort})) << "the new adapter's DLC first";
  const Bytes dlc = blocks(kDefineDlc)[0];
  // The fields read below reach up to byte 93, so a shorter block must stop the test here.
  ASSERT_GE(dlc.size(), 96u);
  EXPECT_EQ(get16(dlc, 84), 18u) << "MPC implementation type";
  EXPECT_EQ(get16(dlc, 88), 35u) << "card type";
  EXPECT_EQ(get16(dlc, 92), 7u) << "adapter number";
  // Five characters and the digit 7 make a prefix of six. Only that many bytes are compared, so
  // what fills the rest of the name is left open.
  const std::string prefix = box_text(1004, "").substr(0, 5) + "7";
  EXPECT_EQ(bytes(dlc, 12, prefix.size()), Bytes(prefix.begin(), prefix.end()))
      << "the DLC is named by the first five characters of message 1004 and the adapter number";
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 884u);
  EXPECT_EQ(bytes(b, 68, prefix.size()), Bytes(prefix.begin(), prefix.end())) << "the port names its new DLC";
}

TEST_F(ChannelDialogs, TheSamplesChannelPortOpensForAChange) {
  VGA_PORT *p = port("MPCP0");
  ASSERT_NE(p, nullptr) << "the sample domain has a channel port";
  vga_display_port_dialog(p, 0);
  app_settle();
  VGA_DIALOG_DESC *d = dialog(VGA_UID_CHNLP);
  ASSERT_NE(d, nullptr);
  // A stored port keeps its dialog in its own record, whereas a new port's dialog hangs on the
  // node.
  EXPECT_EQ(p->gui_data.dialog, d);
  EXPECT_EQ(app_text(pt("Name")), "MPCP0");
  EXPECT_EQ(app_text(pt("PortNumber")), "0");
  EXPECT_EQ(app_text(pt("Desc")), "Channel to the host (MPC)");
  EXPECT_EQ(title_of(d), box_text(161, "cs", 128, central()->name)) << "MPC modify: the node's name only";
  press(pt("AdvancedButton"));
  ASSERT_NE(dialog(VGA_UID_CADVP), nullptr);
  // The key is handed over as eight characters, so the five of the name are followed by three
  // blanks.
  EXPECT_EQ(title_of(dialog(VGA_UID_CADVP)), box_text(141, "cs", 8, "MPCP0   "));
  EXPECT_EQ(app_text(padv("BTU")), "4096");
}

TEST_F(ChannelDialogs, ThePortAdvancedDialogTakesBtusFrom265To4096AndFrom768ForMpcPlus) {
  ASSERT_TRUE(vga_display_chnl_port_dialog(central(), nullptr, 0, mpc_card_row()));
  app_settle();
  VGA_DIALOG_DESC *pd = dialog(VGA_UID_CHNLP);
  ASSERT_NE(pd, nullptr);
  press(pt("AdvancedButton"));
  VGA_DIALOG_DESC *ad = dialog(VGA_UID_CADVP);
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(title_of(ad), box_text(137, ""));
  EXPECT_EQ(app_text(padv("BTU")), "4096");
  EXPECT_FALSE(XtIsManaged(padv("ActLimRowColumn"))) << "the activation limit is not shown here";
  EXPECT_FALSE(XtIsManaged(padv("ImplicitLinkMenu"))) << "central is no branch network node";
  app_screenshot("cadvp");
  struct Case {
    const char *btu;
    NB_USHORT message;  // 0: accepted
  };
  // 264 and 4097 are the nearest values outside the range. An empty field has its own message,
  // 346, though it names the same bounds.
  for (const Case &c : {Case{"", 346}, Case{"264", 337}, Case{"4097", 337}}) {
    set(padv("BTU"), c.btu);
    press(padv("OKButton"));
    ASSERT_NE(dialog(VGA_UID_CADVP), nullptr) << c.btu;
    if (c.message == 337) {
      EXPECT_EQ(box_of(ad).text, box_text(337, "l l", 265L, 4096L)) << c.btu;
    } else {
      EXPECT_EQ(box_of(ad).text, box_text(346, "l l", 265L, 4096L)) << c.btu;
    }
    EXPECT_EQ(box_of(ad).help, "badbtusize");
    // The dialog stays open after a refusal, so the next case types into the same field once the
    // box is answered.
    ASSERT_TRUE(answer_box(ad));
  }
  set(padv("BTU"), "265");
  press(padv("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_CADVP), nullptr) << "an MPC port takes 265";
  // MPC+ channel data: 767 refused, 768 taken.
  unsigned char *data = vga_chnlp_port_data(vga_def_desc(pd));
  ASSERT_NE(data, nullptr);
  // The first byte is the low byte of the implementation type, 18 for MPC. It is changed before
  // the advanced dialog opens again, which then shows the MPC+ title and the higher lower bound.
  data[0] = 21;
  press(pt("AdvancedButton"));
  ad = dialog(VGA_UID_CADVP);
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(title_of(ad), box_text(138, "")) << "the MPC+ column";
  set(padv("BTU"), "767");
  press(padv("OKButton"));
  ASSERT_NE(dialog(VGA_UID_CADVP), nullptr);
  EXPECT_EQ(box_of(ad).text, box_text(337, "l l", 768L, 4096L));
  ASSERT_TRUE(answer_box(ad));
  set(padv("BTU"), "768");
  press(padv("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_CADVP), nullptr);
  // Put back before the port dialog's OK, so the define goes out as an MPC port that carries the
  // accepted 768.
  data[0] = 18;
  const std::string name = app_text(pt("Name"));
  press(pt("OKButton"));
  // One define for the whole test: neither the refusals nor the accepted advanced dialogs sent
  // anything themselves.
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(get16(b, 88), 768u) << "the port's maximum BTU size";
  EXPECT_EQ(get16(b, 134), 768u) << "and its implicit links'";
  EXPECT_EQ(get16(b, 90), 1u) << "the hidden activation limit as it was";
}

TEST_F(ChannelDialogs, ANewLinkStationTakesSixteenBytesOfTgCharacteristicsAndTheSmallerBtu) {
  const std::string name = add_port();
  ASSERT_FALSE(name.empty());
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  // A stored entry keeps the verb 24 bytes further in, so 884 bytes need 908, which is 744 + 76 +
  // 88. Without this check the writes below could run past the entry.
  ASSERT_GE(p->vcb_size, 744u + 76u + 88u);
  // The stored port's TG characteristics (verb 697 to 712, entry 721 to 736)
  // and BTU sizes (verb 88 and 134, entry 112 and 158), as another
  // administrator may have set them.
  for (unsigned i = 0; i < 16; ++i) p->vcb[721 + i] = static_cast<unsigned char>(0xA0 + i);
  // Low byte first: 0x07D0 is 2000 and 0x0BB8 is 3000. The two sizes differ so that the define
  // shows which one was taken.
  p->vcb[112] = 0xD0;  // 2000
  p->vcb[113] = 0x07;
  p->vcb[158] = 0xB8;  // 3000
  p->vcb[159] = 0x0B;
  // Drops the define of the port itself, so the record starts with the link station.
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(p));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_CHNLL);
  EXPECT_EQ(title_of(d), box_text(145, "cs", 128, central()->name)) << "the MPC column of the new-LS row";
  EXPECT_FALSE(XtIsManaged(ls("SubChannelRow"))) << "no subchannel name on this platform";
  EXPECT_FALSE(XtIsManaged(ls("TrafficFrame"))) << "an MPC link carries independent traffic only";
  EXPECT_FALSE(XtIsManaged(ls("DepFrame")));
  app_screenshot("chnll-new");
  set(ls("Name"), "MPCLS1");
  press(ls("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes s = blocks(kDefineLs)[0];
  // The channel data starts at 508 and is 88 bytes long, which ends at 596.
  ASSERT_EQ(s.size(), 596u);
  EXPECT_EQ(get16(s, 0), 0x2040u);
  EXPECT_EQ(bytes(s, 12, 8), ascii("MPCLS1", 8));
  EXPECT_EQ(bytes(s, 68, 8), ascii(name.c_str(), 8)) << "its port";
  EXPECT_EQ(get16(s, 54), 1u) << "define data 34: 1";
  EXPECT_EQ(get16(s, 96), 0u) << "no link address";
  EXPECT_EQ(bytes(s, 98, 20), Bytes(20, 0));
  EXPECT_EQ(s[428], 0) << "HPR support";
  EXPECT_EQ(s[429], 1) << "HPR link-level error recovery";
  EXPECT_EQ(get16(s, 430), 30u);
  // The expected run A0 to AF has sixteen different values, so a missing last byte or a shift
  // would show. The last one goes to 448 + 15 = 463.
  Bytes tg;
  for (unsigned i = 0; i < 16; ++i) tg.push_back(static_cast<unsigned char>(0xA0 + i));
  EXPECT_EQ(bytes(s, 448, 16), tg) << "all 16 bytes of the port's TG characteristics, 712 into 463 too";
  EXPECT_EQ(get16(s, 466), 2000u) << "the smaller of the port's two BTU sizes";
  EXPECT_EQ(s[468], 255);
  EXPECT_EQ(get16(s, 504), 88u) << "the channel link station data's length";
  EXPECT_EQ(get16(s, 508), 18u) << "the port's implicit link station data: implementation type";
  EXPECT_EQ(get16(s, 544), 1u) << "+36: 1 for an adjacent CP of type 0";
  // With the two values at 508 and 544, these ranges cover the channel data completely: 2 + 34 + 2
  // + 50 = 88 bytes.
  EXPECT_EQ(bytes(s, 510, 34), Bytes(34, 0));
  EXPECT_EQ(bytes(s, 546, 50), Bytes(50, 0));
}

TEST_F(ChannelDialogs, TheValueAt544IsZeroOnlyForAdjacentCpTypes7To9) {
  struct Case {
    NB_UCHAR type;
    NB_USHORT value;
  };
  // The function is called directly, without a dialog. Type 0 gives the 1 that a new link station
  // sends at 544, and 6 and 7 are the two sides of the change.
  for (const Case &c : {Case{0, 1}, Case{2, 1}, Case{3, 1}, Case{5, 1}, Case{6, 1}, Case{7, 0}, Case{8, 0},
                        Case{9, 0}}) {
    EXPECT_EQ(vga_chnll_value_36(c.type), c.value) << "adjacent CP type " << static_cast<int>(c.type);
  }
}

TEST_F(ChannelDialogs, TheLinkStationAdvancedDialogRefusesBtusBelow768AndEveryOkOnAPortBelow768) {
  // A port whose maximum BTU size is 700.
  const std::string small = add_port("700");
  ASSERT_FALSE(small.empty());
  ASSERT_TRUE(open_ls(port(small)));
  set(ls("Name"), "SMALLLS");
  ASSERT_TRUE(open_ls_adv());
  VGA_DIALOG_DESC *ad = dialog(VGA_UID_CADVL);
  EXPECT_EQ(title_of(ad), box_text(129, ""));
  EXPECT_FALSE(XtIsManaged(ladv("HPRSupportButton")));
  EXPECT_FALSE(XtIsManaged(ladv("HPRLinkLvlErrButton")));
  EXPECT_FALSE(XtIsManaged(ladv("HostTypeMenu")));
  EXPECT_FALSE(XtIsManaged(ladv("DLUSIndefRetryButton")));
  app_screenshot("cadvl");
  // Each of these is within the link station's own range of 768 to 4096, so the refusal can only
  // come from the port's 700.
  for (const char *btu : {"768", "1000", "4096"}) {
    set(ladv("BTU"), btu);
    press(ladv("OKButton"));
    ASSERT_NE(dialog(VGA_UID_CADVL), nullptr) << btu;
    // Message 430 takes the port's name as a key of eight characters, so the name is brought to
    // that length first.
    Bytes key = ascii(small.c_str(), 8);
    EXPECT_EQ(box_of(ad).text, box_text(430, "cs i", 8, reinterpret_cast<const char *>(key.data()), 768))
        << "the port's BTU sizes are below 768 (" << btu << ")";
    ASSERT_TRUE(answer_box(ad));
    EXPECT_TRUE(XtIsSensitive(ladv("OKButton")));
  }
  // The refusals left both dialogs open. The advanced one is closed first, then its link station
  // dialog, so that the second half starts with neither.
  dismiss_boxes(ad);
  vga_close_children(ad, 1, 1);
  app_settle();
  vga_close_children(dialog(VGA_UID_CHNLL), 1, 1);
  app_settle();
  // On a port of 4096: the link station's own bounds 768 to 4096.
  const std::string big = add_port();
  ASSERT_FALSE(big.empty());
  ASSERT_TRUE(open_ls(port(big)));
  set(ls("Name"), "BIGLS");
  ASSERT_TRUE(open_ls_adv());
  // Fetched again, because the earlier pointer belonged to the dialog closed above.
  ad = dialog(VGA_UID_CADVL);
  // The nearest values on either side of 768 to 4096. This port has 4096, so now the link
  // station's own bounds decide, with message 431 instead of 430.
  for (const char *btu : {"767", "4097"}) {
    set(ladv("BTU"), btu);
    press(ladv("OKButton"));
    ASSERT_NE(dialog(VGA_UID_CADVL), nullptr) << btu;
    EXPECT_EQ(box_of(ad).text, box_text(431, "l l", 768L, 4096L)) << btu;
    EXPECT_EQ(box_of(ad).help, "badbtusize");
    ASSERT_TRUE(answer_box(ad));
  }
  set(ladv("BTU"), "768");
  press(ladv("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_CADVL), nullptr) << "768 is taken";
  nofsim::clear_received();
  press(ls("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  EXPECT_EQ(get16(blocks(kDefineLs)[0], 466), 768u);
  EXPECT_EQ(blocks(kDefineLs)[0][428], 0) << "HPR support neither read nor changed";
  EXPECT_EQ(blocks(kDefineLs)[0][429], 1);
}

TEST_F(ChannelDialogs, ABtuAboveThePortsIsAskedAboutAndKeptOnYes) {
  const std::string name = add_port("1000");
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(open_ls(port(name)));
  set(ls("Name"), "ASKLS");
  ASSERT_TRUE(open_ls_adv());
  VGA_DIALOG_DESC *ad = dialog(VGA_UID_CADVL);
  // A new link station begins with the size of its port, here 1000.
  EXPECT_EQ(app_text(ladv("BTU")), "1000") << "the port's BTU size";
  set(ladv("BTU"), "2000");
  press(ladv("OKButton"));
  ASSERT_NE(dialog(VGA_UID_CADVL), nullptr);
  Bytes key = ascii(name.c_str(), 8);
  // 2000 is within the link station's range but above the port's 1000, so the user gets a question
  // instead of a refusal.
  EXPECT_EQ(box_of(ad).text, box_text(324, "cs", 8, reinterpret_cast<const char *>(key.data())));
  EXPECT_EQ(box_of(ad).help, "cadvl");
  ASSERT_TRUE(answer_box(ad, VGA_ANSWER_OK));
  app_settle();
  EXPECT_EQ(dialog(VGA_UID_CADVL), nullptr) << "Yes keeps the value and closes";
  nofsim::clear_received();
  press(ls("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  // The value confirmed by the user goes out as it is and is not cut down to 1000.
  EXPECT_EQ(get16(blocks(kDefineLs)[0], 466), 2000u);
}

TEST_F(ChannelDialogs, APortDeletedWhileTheAdvancedDialogIsOpenRefusesItsOk) {
  const std::string name = add_port();
  ASSERT_FALSE(name.empty());
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(open_ls(p));
  set(ls("Name"), "GONELS");
  ASSERT_TRUE(open_ls_adv());
  VGA_DIALOG_DESC *ad = dialog(VGA_UID_CADVL);
  // Another administrator deletes the port meanwhile.
  vga_delete_vga_port(p, 1);
  app_settle();
  // The port is looked up by name here, and p is not used again, since its entry has been deleted.
  ASSERT_EQ(port(name), nullptr);
  set(ladv("BTU"), "2000");
  press(ladv("OKButton"));
  ASSERT_NE(dialog(VGA_UID_CADVL), nullptr) << "the BTU sizes cannot be compared: refused, not passed";
  EXPECT_EQ(box_of(ad).text, box_text(450, ""));
  EXPECT_EQ(box_of(ad).help, "invalidportname");
  ASSERT_TRUE(answer_box(ad));
  EXPECT_TRUE(XtIsSensitive(ladv("OKButton")));
  // No define is sent in this test, so the check reads the data held by the link station dialog,
  // where an accepted value would have been written.
  VGA_LS_DESC *lsd = vga_chnll_ls_desc(vga_def_desc(dialog(VGA_UID_CHNLL)));
  ASSERT_NE(lsd, nullptr);
  EXPECT_NE(VGA_LS_DEF_DATA::max_btu::get(lsd->def_data), 2000u) << "nothing written into the link station dialog";
}

TEST_F(ChannelDialogs, TheNodeWindowsRequestsOpenTheChannelDialogsOfAStoredPortAndLinkStation) {
  const std::string name = add_port();
  ASSERT_FALSE(name.empty());
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  // Zoom of a port (the node window's dialog by the kind of its DLC).
  vga_display_port_dialog(p, 0);
  app_settle();
  VGA_DIALOG_DESC *d = dialog(VGA_UID_CHNLP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p->gui_data.dialog, d);
  EXPECT_EQ(app_text(pt("Name")), name);
  EXPECT_EQ(title_of(d), box_text(161, "cs", 128, central()->name)) << "MPC modify: the node's name only";
  // Closed before the next request, so that the dialog found afterwards is the one for a new port.
  vga_close_children(d, 1, 1);
  app_settle();
  // The context-add dialog's requests: a port of the MPC card row, a link
  // station of the port.
  VGA_NODEW_OPEN_REQUEST add_port{};
  // From here on add_port is this request and hides the fixture's helper of the same name. The
  // card row travels in arg.
  add_port.what = VGA_NODEW_OPEN_CHNL_PORT;
  add_port.node = central();
  add_port.arg = mpc_card_row();
  vga_open_request(add_port);
  app_settle();
  d = dialog(VGA_UID_CHNLP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(central()->gui_data.chnl_port_dialog, d) << "a new port's dialog";
  vga_close_children(d, 1, 1);
  app_settle();
  VGA_NODEW_OPEN_REQUEST request{};
  request.what = VGA_NODEW_OPEN_CHNL_LS;
  request.node = central();
  // A link station request carries its port in extra, and the new dialog must show that port's
  // name.
  request.extra = p;
  vga_open_request(request);
  app_settle();
  ASSERT_NE(dialog(VGA_UID_CHNLL), nullptr);
  EXPECT_EQ(app_text(ls("Port")), name);
  set(ls("Name"), "ZOOMLS");
  press(ls("OKButton"));
  // The tree is searched with a full key of eight characters. The temporary that holds it lives
  // until the end of the statement, long enough for the search.
  VGA_LS *stored = static_cast<VGA_LS *>(ntl_avl_find(&p->ls_tree, ascii("ZOOMLS", 8).data()));
  ASSERT_NE(stored, nullptr) << "the link station is stored under its port";
  vga_nodew_display_ls_dialog(stored, 0);
  app_settle();
  d = dialog(VGA_UID_CHNLL);
  ASSERT_NE(d, nullptr);
  // A stored link station, like a stored port, points to its open dialog from its own record.
  EXPECT_EQ(stored->gui_data.dialog, d);
  EXPECT_EQ(title_of(d), box_text(149, "cs", 128, central()->name));
}

}  // namespace
