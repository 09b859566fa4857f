// The LAN link station advanced dialog in the running program, and through
// it the link station advanced framework: its values reach the link station
// dialog only when its OK completes (after question 324 when the BTU size
// exceeds the port's), the link station's OK then sends them (checked at
// the offsets of NAP_DEFINE_LS), and a compression byte stored with a link
// station that is not to a host survives.
#include <gtest/gtest.h>

#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgallc2l.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"

namespace {

typedef std::vector<unsigned char> Bytes;
constexpr NB_USHORT kDefineLs = 0x2040;

// A token ring port with a maximum BTU size of 2000 and two inactive link
// stations: one to a network node (TG 1), one to a host; a port without
// link stations.
const char *kExtra = R"(
port TRL
    dlc = TR0
    number = 6
    mac = 000000000000
    sap = 3C
    max_btu = 2000
ls TRLPEER
    port = TRL
    adjacent_cp_type = network
    adjacent_cp_name = APPN.TRLNN
    remote_mac = 400000000D01
    remote_sap = 04
    tg_number = 1
    state = inactive
ls TRLHOST
    port = TRL
    adjacent_cp_type = host_xid3
    adjacent_cp_name = HOSTNET.HOSTPU2
    remote_mac = 400000000D02
    remote_sap = 04
    state = inactive
port TRX
    dlc = TR0
    number = 7
    mac = 000000000000
    sap = 40
)";

Bytes ascii(const char *text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
unsigned get16(const Bytes &b, std::size_t at) { return b[at] | b[at + 1] << 8; }

class LanLsAdvanced : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = copy_domain("ladvl-src-" + std::to_string(::getpid()), "");
    {
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (NB_USHORT id : {VGA_UID_LADVL, VGA_UID_LLC2L})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) dismiss_boxes(d);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LLC2L)) vga_close_children(d, 1, 1);
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_LS *ls(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_LS *>(ntl_avl_find(&central()->ls_tree, key.data()));
  }
  static VGA_DIALOG_DESC *last_of(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *ls_dialog() { return last_of(VGA_UID_LLC2L); }
  static VGA_DIALOG_DESC *advanced() { return last_of(VGA_UID_LADVL); }
  static Widget in(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + uid + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static Widget adv(const char *role) { return in(advanced(), "ladvl", role); }
  static void press(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    Widget w = in(d, uid, role);
    ASSERT_NE(w, nullptr) << uid << role;
    app_press(w);
    app_settle();
  }
  static void set(const char *role, const char *text) {
    Widget w = adv(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // The link station dialog and its advanced dialog over it.  The link
  // stations of the sample carry no link-specific data of their own, so the
  // LLC2 fields are given values a node would hold.
  bool open_advanced(VGA_LS *l) {
    if (l == nullptr || !vga_display_llc2_ls_dialog(central(), l, 0, 0, nullptr)) return false;
    app_settle();
    if (ls_dialog() == nullptr) return false;
    press(ls_dialog(), "llc2l", "AdvancedButton");
    if (advanced() == nullptr) return false;
    set("XIDRetry", "3");
    set("T1Timer", "5000");
    set("T2Timer", "100");
    set("T1Count", "4");
    return true;
  }
  // A new link station on a port, its advanced dialog not open yet.
  bool open_new(VGA_PORT *p) {
    if (p == nullptr || !vga_display_llc2_ls_dialog(central(), nullptr, 0, p->parent->card_index, p)) return false;
    app_settle();
    return ls_dialog() != nullptr;
  }
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static void set_ls(const char *role, const char *text) {
    Widget w = in(ls_dialog(), "llc2l", role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void choose_ls(const char *role) {
    Widget w = in(ls_dialog(), "llc2l", role);
    ASSERT_NE(w, nullptr) << role;
    XmPushButtonCallbackStruct cbs{};
    cbs.reason = XmCR_ACTIVATE;
    XtCallCallbacks(w, XmNactivateCallback, &cbs);
    app_settle();
  }
  static void toggle_ls(const char *role) {
    for (const char *t : {"IndepToggle", "DepToggle", "AnyToggle"})
      if (std::strcmp(t, role) != 0) XmToggleButtonSetState(in(ls_dialog(), "llc2l", t), False, False);
    XmToggleButtonSetState(in(ls_dialog(), "llc2l", role), True, True);
    app_settle();
  }
  // The link station dialog's define data (its framework's copy).
  static const unsigned char *parent_def_data() {
    VGA_LS_DESC *lsd = vga_llc2l_ls_desc(vga_def_desc(ls_dialog()));
    return lsd ? lsd->def_data : nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
};

TEST_F(LanLsAdvanced, AStoredCompressionByteSurvivesOnALinkStationNotToAHost) {
  VGA_LS *peer = ls("TRLPEER");
  ASSERT_NE(peer, nullptr);
  // The definition as stored: DEFINE_LS byte 474 (define data 454) is 1.
  VGA_LS_ENTRY::def_data::ptr(peer->vcb)[474 - 20] = 1;
  ASSERT_TRUE(open_advanced(peer));
  EXPECT_FALSE(XtIsManaged(adv("CompSupp"))) << "compression is offered to a host only";
  press(advanced(), "ladvl", "OKButton");
  ASSERT_EQ(advanced(), nullptr);
  press(ls_dialog(), "llc2l", "OKButton");
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  EXPECT_EQ(blocks(kDefineLs)[0][474], 1) << "the hidden toggle left the stored byte as it was";
}

TEST_F(LanLsAdvanced, AHostLinkTakesTheCompressionToggle) {
  ASSERT_TRUE(open_advanced(ls("TRLHOST")));
  ASSERT_TRUE(XtIsManaged(adv("CompSupp")));
  app_screenshot("ladvl-host");
  XmToggleButtonSetState(adv("CompSupp"), True, False);
  press(advanced(), "ladvl", "OKButton");
  ASSERT_EQ(advanced(), nullptr);
  press(ls_dialog(), "llc2l", "OKButton");
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  EXPECT_EQ(blocks(kDefineLs)[0][474], 1);
}

TEST_F(LanLsAdvanced, ABtuAboveThePortsIsAskedAndNoLeavesTheLinkStationDialogUnchanged) {
  ASSERT_TRUE(open_advanced(ls("TRLPEER")));
  ASSERT_NE(parent_def_data(), nullptr);
  const Bytes before(parent_def_data(), parent_def_data() + VGA_LS_DEF_DATA_LEN);
  set("BTU", "4000");
  XmToggleButtonSetState(adv("ReactivateButton"), XmToggleButtonGetState(adv("ReactivateButton")) ? False : True,
                         False);
  set("T1Timer", "7000");
  press(advanced(), "ladvl", "OKButton");
  ASSERT_NE(advanced(), nullptr);
  Box b = box_of(advanced());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(324, "cs", 8, "TRL     "));
  EXPECT_EQ(b.help, "ladvl");
  EXPECT_FALSE(b.no);
  EXPECT_FALSE(b.ok_to_all);
  // The question comes before anything is written back.
  EXPECT_EQ(Bytes(parent_def_data(), parent_def_data() + VGA_LS_DEF_DATA_LEN), before);
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_CANCEL));
  ASSERT_NE(advanced(), nullptr) << "the dialog stays open";
  EXPECT_EQ(Bytes(parent_def_data(), parent_def_data() + VGA_LS_DEF_DATA_LEN), before)
      << "a cancelled question leaves the link station dialog as it was";
  // Yes takes the values.
  press(advanced(), "ladvl", "OKButton");
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_OK));
  ASSERT_EQ(advanced(), nullptr);
  press(ls_dialog(), "llc2l", "OKButton");
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes d = blocks(kDefineLs)[0];
  EXPECT_EQ(get16(d, 466), 4000u) << "maximum BTU size";
  const bool reactivated_before = before[56 - 20] != 0 || before[57 - 20] != 0;
  EXPECT_EQ(get16(d, 56) != 0, !reactivated_before) << "reactivation as toggled";
  // Link-specific data from 508: types 5, 6, 7 keep T1 at 50 and 52.
  EXPECT_EQ(get16(d, 508 + 50), 7000u);
  EXPECT_EQ(get16(d, 508 + 52), 7000u);
}

TEST_F(LanLsAdvanced, FieldsAreCheckedAgainstTheMediumsBounds) {
  struct Case {
    const char *role;
    const char *typed;
    NB_USHORT message;
    unsigned long lo, hi;
  } cases[] = {
      {"BTU", "17746", 431, 265, 17745}, {"BTU", "264", 431, 265, 17745}, {"BTU", "", 432, 0, 0},
      {"XIDRetry", "65536", 323, 0, 65535}, {"T1Timer", "0", 321, 1, 65535}, {"T2Timer", "", 328, 0, 0},
      {"T1Count", "", 326, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.role) + " '" + c.typed + "'");
    ASSERT_TRUE(open_advanced(ls("TRLPEER")));
    set(c.role, c.typed);
    press(advanced(), "ladvl", "OKButton");
    ASSERT_NE(advanced(), nullptr);
    const Box b = box_of(advanced());
    EXPECT_EQ(b.text, c.hi ? box_text(c.message, "l l", c.lo, c.hi) : box_text(c.message, ""));
    ASSERT_TRUE(answer_box(advanced()));
    press(advanced(), "ladvl", "CancelButton");
    vga_close_children(ls_dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(LanLsAdvanced, HprOnAPortBelow768IsRefusedNamingThePort) {
  VGA_LS *peer = ls("TRLPEER");
  ASSERT_NE(peer, nullptr);
  VGA_PORT *p = peer->parent;
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(open_advanced(peer));
  if (!XtIsManaged(adv("HPRSupportButton"))) GTEST_SKIP() << "the node offers no HPR";
  // The port's stored BTU size (DEFINE_PORT 88, entry define data 68) below 768.
  unsigned char *pd = VGA_PORT_ENTRY::def_data::ptr(p->vcb);
  const unsigned char saved[2] = {pd[88 - 20], pd[89 - 20]};
  pd[88 - 20] = 0x00;
  pd[89 - 20] = 0x02;  // 512
  XmToggleButtonSetState(adv("HPRSupportButton"), True, True);
  press(advanced(), "ladvl", "OKButton");
  ASSERT_NE(advanced(), nullptr);
  EXPECT_EQ(box_of(advanced()).text, box_text(430, "cs i", 8, "TRL     ", 768));
  EXPECT_EQ(box_of(advanced()).help, "lshprportbtusize");
  ASSERT_TRUE(answer_box(advanced()));
  pd[88 - 20] = saved[0];
  pd[89 - 20] = saved[1];
}

TEST_F(LanLsAdvanced, AnOnDemandLinkStationIsOfferedTheLowestFreeTgNumber) {
  // TRLPEER as the store keeps it: defined towards APPN.TRLNN with TG 1.
  VGA_LS *peer = ls("TRLPEER");
  ASSERT_NE(peer, nullptr);
  Bytes cp = ascii("APPN.TRLNN", 17);
  nba_local_to_ebcdic(cp.data(), 17);
  VGA_LS_ENTRY::adjacent_name::set(peer->vcb, cp.data());
  VGA_LS_ENTRY::tg_number_def::set(peer->vcb, 1);
  ASSERT_TRUE(open_new(port("TRX")));
  set_ls("MAC", "400000000E77");
  choose_ls("ActivateTypeDemand");
  toggle_ls("IndepToggle");
  set_ls("NodeNetName", "APPN");
  set_ls("NodeName", "TRLNN");
  press(ls_dialog(), "llc2l", "AdvancedButton");
  ASSERT_NE(advanced(), nullptr);
  ASSERT_TRUE(XtIsManaged(adv("TGNumber")));
  EXPECT_EQ(app_text(adv("TGNumber")), "2") << "TRLPEER has TG 1 towards APPN.TRLNN";
  set("TGNumber", "21");
  set("XIDRetry", "3");
  set("T1Timer", "5000");
  set("T2Timer", "100");
  set("T1Count", "4");
  press(advanced(), "ladvl", "OKButton");
  ASSERT_NE(advanced(), nullptr);
  EXPECT_EQ(box_of(advanced()).text, box_text(424, "l l", 1ul, 20ul));
  EXPECT_EQ(box_of(advanced()).help, "invalidtgno");
  ASSERT_TRUE(answer_box(advanced()));
}

// Another administrator deletes the port while the advanced dialog of a new
// link station on it is open: the port is not compared any more, the
// dialog neither asks about its BTU size nor reads the freed port.
TEST_F(LanLsAdvanced, APortDeletedMeanwhileIsNotCompared) {
  ASSERT_TRUE(open_new(port("TRX")));
  press(ls_dialog(), "llc2l", "AdvancedButton");
  ASSERT_NE(advanced(), nullptr);
  Bytes del(20, 0);
  del[0] = 0x45;
  del[1] = 0x20;
  Bytes name = ascii("TRX", 8);
  std::copy(name.begin(), name.end(), del.begin() + 12);
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary)) << primary;
  app_settle();
  ASSERT_EQ(port("TRX"), nullptr);
  if (advanced() == nullptr) GTEST_SKIP() << "the dialogs closed with the port";
  set("BTU", "17000");
  set("XIDRetry", "3");
  set("T1Timer", "5000");
  set("T2Timer", "100");
  set("T1Count", "4");
  press(advanced(), "ladvl", "OKButton");
  EXPECT_FALSE(box_of(advanced()).open) << box_of(advanced());
  EXPECT_EQ(advanced(), nullptr) << "accepted without a question";
  ASSERT_NE(ls_dialog(), nullptr);
  VGA_LS_DESC *lsd = vga_llc2l_ls_desc(vga_def_desc(ls_dialog()));
  ASSERT_NE(lsd, nullptr);
  EXPECT_EQ(lsd->def_data[466 - 20] | lsd->def_data[467 - 20] << 8, 17000);
}

}  // namespace
