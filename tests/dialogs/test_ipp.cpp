// The IP port, link station and advanced dialogs in the running program
// over the sample domain: what each OK sends, checked byte by byte at the
// offsets of the verbs' tables (never through the program's layouts), the
// UDP ports that tell IP DLCs apart, the remote host that fills the end of
// the link station's block, and the node's refusals of an interface and of
// a remote host.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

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
#include "vga/ports/vgaipl.h"
#include "vga/ports/vgaipp.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

using namespace port_blocks;

// These four opcodes are the ones sequence() lets through, so a test can compare the order of the
// defines without regard to other verbs the program sends. The connection network's verb, 0x2038,
// is not among them and is read through blocks().
constexpr NB_USHORT kDefinePort = 0x2041, kDefineDlc = 0x2039, kDefineLs = 0x2040, kDeletePort = 0x2045;

NB_ULONG ip_card_row() { return card_row_of(20, "IP"); }

// A host name of n characters.
std::string host_of(std::size_t n) {
  // The letters repeat after 26: host_of(255) runs through the alphabet nine times and ends with
  // 21 more letters, the last a 'u'. The changing pattern shows a shifted or shortened copy that a
  // row of equal characters would hide.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The program is started once for the suite and the tests share it, so a port defined by one test
// may still be in the store when the next one runs. For this reason the tests read a new port's
// name from the dialog instead of fixing it, and give their link stations different names. The
// usual path is to open a dialog, fill it by role, press OK, then compare the received blocks and
// the store.
class IpDialogs : public PortDialogs {
 protected:
  static void SetUpTestSuite() {
    // The process id in the directory's name keeps the copies of two simultaneous runs apart.
    start({}, copy_domain("ipp-src-" + std::to_string(::getpid()), ""));
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the window has opened, so that verbs from the start or from an earlier test
    // are not counted by blocks() and sequence().
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // The advanced dialogs come before the dialogs they were opened from. The list is asked for
    // again for each id, so a dialog that has gone by then is not visited through an old pointer.
    for (NB_USHORT id : {VGA_UID_IADVL, VGA_UID_IADVP, VGA_UID_IPL, VGA_UID_IPP}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        // A test that stopped at a failed assertion can leave a message box open; it is dismissed
        // before its dialog is closed.
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    // A scripted refusal left in place could answer a define of the next test.
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  // These four helpers look the widget up at each call. Tests open and close the same dialog
  // several times, so a kept Widget could belong to one that is already destroyed.
  static Widget pf(const char *role) { return field(VGA_UID_IPP, "ipp", role); }
  static Widget lf(const char *role) { return field(VGA_UID_IPL, "ipl", role); }
  static Widget apf(const char *role) { return field(VGA_UID_IADVP, "iadvp", role); }
  static Widget alf(const char *role) { return field(VGA_UID_IADVL, "iadvl", role); }
  // The ASSERT returns from this helper alone: with a missing widget the failure is recorded, but
  // the calling test carries on with its next statement.
  static void set(Widget w, const std::string &text) {
    ASSERT_NE(w, nullptr);
    XmTextFieldSetString(w, const_cast<char *>(""));
    if (!text.empty()) XmTextFieldSetString(w, const_cast<char *>(text.c_str()));
  }
  static std::vector<NB_USHORT> sequence() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefinePort || op == kDefineDlc || op == kDefineLs || op == kDeletePort) out.push_back(op);
    return out;
  }

  // A new IP port by the dialog's OK (IPv6 when asked); its name.
  std::string add_port(bool ipv6, const char *interface_name = "eth0") {
    // An empty string means failure, either here because the dialog did not open or at the end
    // because OK left it open. Callers look the port up by the returned name and stop when they
    // find none.
    if (!vga_display_ip_port_dialog(central(), nullptr, 0, ip_card_row())) return "";
    app_settle();
    // The name has to be read before OK, since an accepted OK closes the dialog and its fields go
    // with it.
    const std::string name = app_text(pf("Name"));
    // The second True makes Motif run the toggle's value-changed callbacks, as a click would;
    // without it the program would not hear of the change.
    if (ipv6) XmToggleButtonSetState(pf("IPv6"), True, True);
    set(pf("IPInterface"), interface_name);
    press(pf("OKButton"));
    return dialog(VGA_UID_IPP) == nullptr ? name : "";
  }
  bool open_port(VGA_PORT *p) {
    NB_USHORT found = 0;
    // A change needs the card that belongs to the port's DLC, so it is derived from the parent; a
    // new port gets the row from ip_card_row() instead.
    const NB_ULONG card = vga_ptdlg_card_of_dlc(p->parent, &found);
    if (!vga_display_ip_port_dialog(central(), p, 0, card)) return false;
    app_settle();
    return dialog(VGA_UID_IPP) != nullptr;
  }
  bool open_ls(VGA_PORT *p) {
    // The null link station together with a port asks for a new one on that port. An existing link
    // station is opened the other way round, with the link station given and the port null.
    if (!vga_display_ip_ls_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return dialog(VGA_UID_IPL) != nullptr;
  }
  // A new link station on the port by the dialog's OK; whether it was defined.
  bool add_ls(VGA_PORT *p, const char *name, const std::string &host) {
    if (!open_ls(p)) return false;
    set(lf("Name"), name);
    set(lf("RemoteHost"), host);
    press(lf("OKButton"));
    return dialog(VGA_UID_IPL) == nullptr;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

// The fields of a new IPv6 port's DEFINE_PORT.
std::vector<Field> ipv6_port_defaults(const std::string &name, const unsigned char *dlc_name) {
  // Offsets count from the start of the block, and the lengths in it fit together. The first
  // address area starts at 140 and takes 274 bytes, so the second block begins at 414; its area
  // from 418 ends at 692. The port-specific data from 720 takes 84 bytes up to 804, and 300 bytes
  // of link data from there end at 1104, the block's size. The DLC's name is passed in as eight
  // bytes, because it is known only after OK has made the DLC.
  return {
      {12, ascii(name.c_str(), 8), "port name"},
      {52, raw({1}), "initially active"},
      {54, u16(30), "54"},
      {56, u16(65535), "56"},
      {68, Bytes(dlc_name, dlc_name + 8), "the DLC's name"},
      {76, raw({4, 128}), "port type 4, byte 77"},
      {84, u32(0), "port number"},
      {88, u16(1500), "maximum BTU size"},
      {90, u16(4096), "activation limit"},
      {124, raw({30}), "124"},
      {126, raw({9}), "126"},
      {128, raw({5}), "128"},
      {130, raw({1, 7, 7}), "130 to 132"},
      {134, u16(1500), "maximum BTU size of implicit link stations"},
      {136, u16(1), "first address block: 1"},
      {138, u16(274), "its length"},
      {140, raw({4, 0x60}), "4, IPv6"},
      {414, u16(1), "second address block: 1"},
      {416, u16(274), "its length"},
      {418, raw({4, 0x60}), "4, IPv6"},
      {692, raw({1, 0, 1, 0}), "implicit CP-CP sessions, 693, implicit HPR 1, no link-level error recovery"},
      {697, raw({160}), "TG characteristics: capacity"},
      {706, raw({1, 0x4C}), "706, 707"},
      {709, raw({128, 128, 128}), "709 to 711"},
      {714, u16(84), "port-specific length"},
      {716, u16(300), "link-specific length"},
      {720, u16(20), "port-specific: implementation type"},
      {724, u32(62), "port-specific: card type"},
      {756, zascii("eth0", 45), "port-specific +36: the interface"},
      {804, u16(20), "implicit link data: implementation type"},
      {808, u32(62), "its card type"},
      {840, u16(300), "+36"},
      {842, u16(10000), "+38: ACK timeout"},
      {844, u16(10), "+40: retry limit"},
      {846, u16(10000), "+42: liveness timeout"},
      {848, raw({0}), "+44"},
  };
}

// Follows one port from an empty dialog to the store, then a link station whose block is partly
// built from the port's, and at last opens both again from the node window. The port's block b is
// kept because the link station's bytes are compared with it.
TEST_F(IpDialogs, AnIpv6PortAndLinkStationSendTheDlcThePortAndAHostThatStaysInsideTheBlock) {
  ASSERT_TRUE(vga_display_ip_port_dialog(central(), nullptr, 0, ip_card_row()));
  app_settle();
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPP);
  ASSERT_NE(d, nullptr);
  // The node keeps a pointer to its open port dialog; it must be null again once OK has closed the
  // dialog, which is checked further down.
  EXPECT_EQ(central()->gui_data.ip_port_dialog, d);
  EXPECT_EQ(app_title(d->shell), box_text(1063, "cs", 7, "central"));
  EXPECT_TRUE(XmToggleButtonGetState(pf("IPv4"))) << "a new port is IPv4";
  EXPECT_FALSE(XmToggleButtonGetState(pf("IPv6")));
  EXPECT_FALSE(XtIsManaged(pf("HPRSupport"))) << "implicit HPR support is not offered";
  EXPECT_FALSE(XtIsManaged(pf("DummyFrame")));
  // The adapter number and the name are noted while the dialog is open, to be compared with the
  // DLC's block and used for finding the port in the store.
  const std::string adapter = app_text(pf("AdapterNumber"));
  const std::string name = app_text(pf("Name"));
  ASSERT_FALSE(name.empty());
  // The advanced dialog shows a new DLC's UDP ports.
  press(pf("AdvancedButton"));
  ASSERT_NE(dialog(VGA_UID_IADVP), nullptr);
  const char *udp[] = {"UDPLLC", "UDPNetwork", "UDPHigh", "UDPMedium", "UDPLow"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(app_text(apf(udp[i])), std::to_string(12000 + i)) << udp[i];
  EXPECT_EQ(app_text(apf("BTU")), "1500");
  app_screenshot("iadvp-new");
  press(apf("CancelButton"));
  XmToggleButtonSetState(pf("IPv6"), True, True);
  XmToggleButtonSetState(pf("IPv4"), False, True);
  set(pf("IPInterface"), "eth0");
  app_screenshot("ipp-new");
  press(pf("OKButton"));
  // The order matters because the port's block names its DLC at byte 68, so the DLC has to exist
  // first.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort})) << "the new adapter's DLC first";
  const Bytes dlc = blocks(kDefineDlc)[0];
  ASSERT_EQ(dlc.size(), 136u) << "84 bytes and 52 of IP DLC data";
  EXPECT_EQ(dlc[68], 15) << "an IP DLC";
  EXPECT_EQ(get16(dlc, 82), 52u) << "DLC-specific length";
  EXPECT_EQ(get16(dlc, 84), 20u) << "implementation type";
  EXPECT_EQ(bytes(dlc, 88, 4), u32(62)) << "card type";
  EXPECT_EQ(bytes(dlc, 92, 4), u32(std::stoul(adapter)));
  // Two bytes for each port: UDPLLC is at 120 and UDPLow at 120 + 2 * 4 = 128.
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(get16(dlc, 120 + 2 * i), 12000u + i) << "UDP port " << i;
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 1104u);
  VGA_PORT *made = port(name);
  ASSERT_NE(made, nullptr) << "the store holds the port";
  ASSERT_NE(made->parent, nullptr);
  // The expected DLC name comes from the store's parent entry, so this also checks that the port
  // sent and the port stored are on the same DLC.
  expect_block(b, ipv6_port_defaults(name, reinterpret_cast<const unsigned char *>(made->parent->name)),
               "DEFINE_PORT");
  EXPECT_EQ(dialog(VGA_UID_IPP), nullptr) << "OK closed it";
  EXPECT_EQ(central()->gui_data.ip_port_dialog, nullptr);

  // A link station of the port: the port's version at 99, the host at 553.
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(made));
  EXPECT_EQ(app_title(dialog(VGA_UID_IPL)->shell), box_text(1066, "cs", 7, "central"));
  EXPECT_FALSE(XtIsManaged(lf("TrafficFrame"))) << "independent traffic only";
  EXPECT_EQ(app_text(lf("Port")), name);
  const std::string host = host_of(255);
  set(lf("RemoteHost"), host + "xyz");  // more than 255 characters: the first 255 are taken
  set(lf("Name"), "IPLS1");
  app_screenshot("ipl-new");
  press(lf("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes s = blocks(kDefineLs)[0];
  // The IP data starts at 508 and takes 300 bytes, which gives 808. The host begins 45 bytes into
  // it, at 553, and 553 + 255 = 808: a host of full length fills the block to its last byte and
  // leaves no room for a closing NUL.
  ASSERT_EQ(s.size(), 808u) << "the host ends with the block";
  EXPECT_EQ(bytes(s, 12, 8), ascii("IPLS1", 8));
  EXPECT_EQ(bytes(s, 68, 8), ascii(name.c_str(), 8));
  EXPECT_EQ(get16(s, 94), 1u);
  EXPECT_EQ(get16(s, 96), 274u) << "address length";
  EXPECT_EQ(s[98], 4);
  EXPECT_EQ(s[99], 0x60) << "the port's IP version";
  // The address is 274 bytes from 98: the two bytes checked above and these 272, ending at 372.
  EXPECT_EQ(bytes(s, 100, 272), Bytes(272, 0)) << "the rest of the address area is cleared";
  EXPECT_EQ(s[428], 1) << "HPR support";
  EXPECT_EQ(get16(s, 430), 30u);
  EXPECT_EQ(s[434], 0) << "host type";
  // Port bytes 697 to 712 become link station bytes 448 to 463.
  EXPECT_EQ(bytes(s, 448, 16), bytes(b, 697, 16)) << "16 bytes of the port's TG characteristics";
  EXPECT_EQ(get16(s, 466), 1500u) << "the smaller of the port's BTU sizes";
  EXPECT_EQ(s[468], 0);
  EXPECT_EQ(get16(s, 504), 300u) << "IP link station data length";
  // Port bytes 804 to 848 land at 508 to 552, right before the host at 553. The timeouts and the
  // retry limit are among them, which is how a new link station gets the port's values.
  EXPECT_EQ(bytes(s, 508, 45), bytes(b, 804, 45)) << "the port's implicit link station data";
  EXPECT_EQ(bytes(s, 553, 255), Bytes(host.begin(), host.end())) << "the host fills +45 to +299";
  EXPECT_EQ(dialog(VGA_UID_IPL), nullptr);

  // The node window opens both for a change, from the open table.
  VGA_LS *ls = static_cast<VGA_LS *>(ntl_avl_find(&made->ls_tree, ascii("IPLS1", 8).data()));
  ASSERT_NE(ls, nullptr);
  // Choosing the line and pressing the zoom button goes through the window's own choice of dialog,
  // which gvga_nodew_last_open then reports; calling the display function directly would not test
  // that choice.
  press_line(&central()->connectivity_viewer_root, &ls->viewer);
  vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_IP_LS);
  ASSERT_NE(dialog(VGA_UID_IPL), nullptr);
  EXPECT_EQ(app_text(lf("RemoteHost")), host) << "the stored host, all 255 characters";
  vga_close_children(dialog(VGA_UID_IPL), 1, 1);
  app_settle();
  press_line(&central()->connectivity_viewer_root, &made->viewer);
  vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_IP_PORT);
  ASSERT_NE(dialog(VGA_UID_IPP), nullptr);
  // In the format, "cs" takes a length and then a text: 8 for the port's name, whose field has
  // that fixed width, and 7 for "central".
  EXPECT_EQ(app_title(dialog(VGA_UID_IPP)->shell), box_text(1064, "cs cs", 8, made->name, 7, "central"));
  EXPECT_TRUE(XmToggleButtonGetState(pf("IPv6")));
  EXPECT_EQ(app_text(pf("IPInterface")), "eth0");
}

// The values are planted in the dialog's own data before OK and followed through the port's block
// into the link station's, so a copy of fifteen bytes would lose the last one.
TEST_F(IpDialogs, TheLinkStationTakesAllSixteenBytesOfThePortsTgCharacteristics) {
  ASSERT_TRUE(vga_display_ip_port_dialog(central(), nullptr, 0, ip_card_row()));
  app_settle();
  const std::string name = app_text(pf("Name"));
  // The byte after the fifteen the other families copy, as a stored port may have it.
  unsigned char *def_data = vga_ipp_def_data(vga_def_desc(dialog(VGA_UID_IPP)));
  ASSERT_NE(def_data, nullptr);
  // The define data starts at byte 20 of the block, so block offset 712 is index 692 here.
  def_data[712 - 20] = 0x5A;
  def_data[711 - 20] = 0x33;
  press(pf("OKButton"));
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(blocks(kDefinePort).at(0)[712], 0x5A);
  nofsim::clear_received();
  ASSERT_TRUE(add_ls(p, "IPTG16", "tg.example"));
  const Bytes s = blocks(kDefineLs).at(0);
  // The two blocks differ by 697 - 448 = 249, so 711 arrives at 462 and 712 at 463.
  EXPECT_EQ(s[462], 0x33) << "port 711";
  EXPECT_EQ(s[463], 0x5A) << "port 712 becomes link station 463";
  // Ten characters and the NUL take 553 to 563; the remaining 244 bytes, up to 808, must be zero.
  EXPECT_EQ(bytes(s, 553, 11), zascii("tg.example", 11)) << "a shorter host ends with a NUL";
  EXPECT_EQ(bytes(s, 564, 244), Bytes(244, 0));
}

TEST_F(IpDialogs, AnEmptyRemoteHostIsRefusedWith1068AndTheAdvancedValuesAreChecked) {
  const std::string name = add_port(false);
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(p));
  set(lf("Name"), "IPNOHOST");
  set(lf("RemoteHost"), "   ");
  // Three blanks count as an empty host: OK stops with a box and, as checked below, no DEFINE_LS
  // goes out.
  press(lf("OKButton"));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPL);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(box_of(d).text, box_text(1068, ""));
  EXPECT_EQ(box_of(d).help, "ipl");
  ASSERT_TRUE(answer_box(d));
  EXPECT_TRUE(XtIsSensitive(lf("OKButton"))) << "a refusal leaves the dialog sensitive";
  EXPECT_TRUE(blocks(kDefineLs).empty());
  // The advanced dialog's values: each refusal with its own box.
  set(lf("RemoteHost"), "192.0.2.7");
  press(lf("AdvancedButton"));
  VGA_DIALOG_DESC *a = dialog(VGA_UID_IADVL);
  ASSERT_NE(a, nullptr);
  // These are the port's defaults from bytes 842, 844 and 846 of its block, shown before the link
  // station has any values of its own.
  EXPECT_EQ(app_text(alf("ACKTimeout")), "10000") << "from the port's implicit link station data";
  EXPECT_EQ(app_text(alf("Retry")), "10");
  EXPECT_EQ(app_text(alf("LivenessTimeout")), "10000");
  app_screenshot("iadvl");
  // An empty kinds stands for a message without arguments, as for a missing value; otherwise lo
  // and hi are the limits that the message names.
  struct Refusal {
    const char *role, *value;
    NB_USHORT message;
    const char *kinds;
    long lo, hi;
  };
  // Each field is tried empty and above its limit. The limits follow the width of the field in the
  // block: 65535 for two bytes, 255 for the retry limit.
  const Refusal refusals[] = {
      {"ACKTimeout", "", 1076, "", 0, 0},      {"ACKTimeout", "65536", 1073, "l l", 0, 65535},
      {"Retry", "", 1077, "", 0, 0},           {"Retry", "256", 1074, "l l", 0, 255},
      {"LivenessTimeout", "", 1078, "", 0, 0}, {"LivenessTimeout", "70000", 1075, "l l", 0, 65535},
  };
  // The dialog stays open from one pass to the next, so all three fields are first given good
  // values. Only the field under test is then wrong, and the box can be about nothing else.
  for (const Refusal &r : refusals) {
    set(alf("ACKTimeout"), "500");
    set(alf("Retry"), "3");
    set(alf("LivenessTimeout"), "2000");
    set(alf(r.role), r.value);
    press(alf("OKButton"));
    ASSERT_NE(dialog(VGA_UID_IADVL), nullptr) << r.role << " " << r.value;
    const std::string want = r.kinds[0] ? box_text(r.message, r.kinds, r.lo, r.hi) : box_text(r.message, "");
    EXPECT_EQ(box_of(a).text, want) << r.role << " '" << r.value << "'";
    EXPECT_EQ(box_of(a).help, "iadvl");
    // The box has to be answered before the next pass, or that pass could read this one's text.
    ASSERT_TRUE(answer_box(a));
  }
  // The BTU size of an IP link station: 767 is refused, 768 taken.
  set(alf("ACKTimeout"), "500");
  set(alf("Retry"), "3");
  set(alf("LivenessTimeout"), "2000");
  set(alf("BTU"), "767");
  press(alf("OKButton"));
  ASSERT_NE(dialog(VGA_UID_IADVL), nullptr);
  EXPECT_TRUE(box_of(a).open) << "767 is below an IP link's minimum";
  ASSERT_TRUE(answer_box(a));
  set(alf("BTU"), "768");
  press(alf("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_IADVL), nullptr);
  // The advanced dialog's OK hands its values to the link station dialog; the block goes out with
  // this second OK. The count of one below also confirms that the refusals sent none.
  press(lf("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes s = blocks(kDefineLs)[0];
  EXPECT_EQ(get16(s, 466), 768u);
  // The offsets are relative to the IP data at 508: 508 + 38 = 546, and likewise 548 and 550.
  EXPECT_EQ(get16(s, 546), 500u) << "+38: ACK timeout";
  EXPECT_EQ(get16(s, 548), 3u) << "+40: retry limit";
  EXPECT_EQ(get16(s, 550), 2000u) << "+42: liveness timeout";
  EXPECT_EQ(s[99], 0x48) << "an IPv4 port's link station";
}

// The UDP ports are data of the DLC, not of the port, so changing them in a port's dialog means
// moving the port to another DLC. A port with link stations cannot be moved, while one without
// them is deleted and defined again.
TEST_F(IpDialogs, NewUdpPortsGive1062WithLinkStationsAndANewDlcWithout) {
  // With a link station: refused, nothing sent.
  const std::string with = add_port(false);
  VGA_PORT *p = port(with);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(add_ls(p, "IPUDP", "host.example"));
  const std::string adapter = std::to_string(vga_ptdlg_dlc_adapter(p->parent));
  // Cleared after the setup, so that the empty sequence() further down speaks for the refused
  // change alone.
  nofsim::clear_received();
  ASSERT_TRUE(open_port(p));
  press(pf("AdvancedButton"));
  ASSERT_NE(dialog(VGA_UID_IADVP), nullptr);
  set(apf("UDPLLC"), "0");
  // Zero is just below the lowest port number, 1, and gets the range message; an empty field has a
  // message of its own, 1060.
  press(apf("OKButton"));
  EXPECT_EQ(box_of(dialog(VGA_UID_IADVP)).text, box_text(1061, "l l", 1L, 65535L));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_IADVP)));
  set(apf("UDPLLC"), "");
  press(apf("OKButton"));
  EXPECT_EQ(box_of(dialog(VGA_UID_IADVP)).text, box_text(1060, ""));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_IADVP)));
  set(apf("UDPLLC"), "13000");
  press(apf("OKButton"));
  ASSERT_EQ(dialog(VGA_UID_IADVP), nullptr);
  // 13000 is a good value, so the advanced dialog accepted it. Whether the port can move is
  // decided here, at the port dialog's OK.
  press(pf("OKButton"));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(box_of(d).text, box_text(1062, "i", std::stoi(adapter)));
  EXPECT_EQ(box_of(d).help, "cantchangeporthasls");
  ASSERT_TRUE(answer_box(d));
  EXPECT_TRUE(sequence().empty());
  EXPECT_TRUE(XtIsSensitive(pf("OKButton")));
  vga_close_children(d, 1, 1);
  app_settle();

  // Without: the port moves to a new DLC with those ports; the old one stays.
  const std::string without = add_port(false);
  VGA_PORT *q = port(without);
  ASSERT_NE(q, nullptr);
  // The name is copied because the old port entry is deleted by the change; for the same reason q
  // is looked up again afterwards.
  const std::string old_dlc(q->parent->name, q->parent->name + 8);
  nofsim::clear_received();
  ASSERT_TRUE(open_port(q));
  press(pf("AdvancedButton"));
  set(apf("UDPLow"), "14004");
  press(apf("OKButton"));
  press(pf("OKButton"));
  // The port is deleted before it is defined again under the same name, and the new DLC comes
  // before the port that names it.
  EXPECT_EQ(sequence(), (std::vector<NB_USHORT>{kDeletePort, kDefineDlc, kDefinePort}));
  ASSERT_EQ(blocks(kDefineDlc).size(), 1u);
  const Bytes dlc = blocks(kDefineDlc)[0];
  EXPECT_EQ(get16(dlc, 128), 14004u) << "the low-priority UDP port";
  EXPECT_EQ(get16(dlc, 120), 12000u);
  // Bytes 12 to 19 of DEFINE_DLC are the DLC's name. It must differ from the old one and, as
  // checked below, match the parent of the port now in the store.
  EXPECT_NE(bytes(dlc, 12, 8), Bytes(old_dlc.begin(), old_dlc.end())) << "another DLC";
  q = port(without);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(q->parent, nullptr);
  EXPECT_EQ(bytes(dlc, 12, 8), Bytes(q->parent->name, q->parent->name + 8)) << "the port is on the new DLC";
  // sequence() would not report the deletion of a DLC, so the old one is looked for in the node's
  // tree.
  EXPECT_NE(ntl_avl_find(&central()->dlc_tree, old_dlc.data()), nullptr) << "the old DLC stays";
}

// The refusals come from scripted return codes, not from the names typed. The dialog has to turn a
// pair of primary and secondary codes into the right message and stay open for another try.
TEST_F(IpDialogs, TheNodesRefusalsOfAnInterfaceAndOfARemoteHostHaveTheirOwnBoxes) {
  // The interface.
  nofsim::script_rc(kDefinePort, 0x0100, 0x68FF0000u);
  ASSERT_TRUE(vga_display_ip_port_dialog(central(), nullptr, 0, ip_card_row()));
  app_settle();
  const std::string name = app_text(pf("Name"));
  set(pf("IPInterface"), "nosuch0");
  press(pf("OKButton"));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPP);
  ASSERT_NE(d, nullptr) << "the dialog stays open";
  EXPECT_EQ(box_of(d).text, box_text(1065, ""));
  EXPECT_EQ(box_of(d).help, "ipp");
  ASSERT_TRUE(answer_box(d));
  EXPECT_TRUE(XtIsSensitive(pf("OKButton")));
  // Without this the second OK could meet the scripted refusal again instead of defining the port.
  nofsim::clear_scripts();
  set(pf("IPInterface"), "eth1");
  press(pf("OKButton"));
  // The name read before the refusal still holds, since the same dialog stayed open and was
  // accepted on the second try.
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  // The remote host: unknown, and another link station's.
  struct Refusal {
    NB_USHORT primary;
    NB_ULONG secondary;
    NB_USHORT message;
  };
  // The host typed is the same in both passes; the codes alone decide between 1069 and 1070.
  for (const Refusal &r : {Refusal{0x0100, 0x4FFF0000u, 1069}, Refusal{0x0200, 0x03100000u, 1070}}) {
    nofsim::clear_scripts();
    nofsim::script_rc(kDefineLs, r.primary, r.secondary);
    ASSERT_TRUE(open_ls(p));
    set(lf("Name"), "IPREF");
    set(lf("RemoteHost"), "nowhere.example");
    press(lf("OKButton"));
    VGA_DIALOG_DESC *l = dialog(VGA_UID_IPL);
    ASSERT_NE(l, nullptr) << r.message;
    EXPECT_EQ(box_of(l).text, box_text(r.message, "")) << r.message;
    EXPECT_EQ(box_of(l).help, "ipl");
    ASSERT_TRUE(answer_box(l));
    EXPECT_TRUE(XtIsSensitive(lf("OKButton"))) << r.message;
    // The focus must be on the field to be corrected, not on the button that was pressed.
    EXPECT_EQ(XmGetFocusWidget(l->main_widget), lf("RemoteHost")) << r.message;
    vga_close_children(l, 1, 1);
    app_settle();
  }
}

// Unlike the other tests, this one reads definitions that came with the sample domain, on another
// node, so it shows that stored blocks are turned back into fields without a dialog having written
// them.
TEST_F(IpDialogs, TheSamplesIpv6PortAndLinkStationOpenAsStored) {
  VGA_NODEW_DESC *w = open_node_window("branch");
  ASSERT_NE(w, nullptr);
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  VGA_PORT *p = static_cast<VGA_PORT *>(ntl_avl_find(&branch->port_tree, ascii("IPP0", 8).data()));
  ASSERT_NE(p, nullptr) << "the sample's IP port";
  press_line(&branch->connectivity_viewer_root, &p->viewer);
  vga_nodew_zoom(w->button_zoom_icon, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(VGA_UID_IPP), nullptr);
  EXPECT_TRUE(XmToggleButtonGetState(pf("IPv6")));
  EXPECT_FALSE(XmToggleButtonGetState(pf("IPv4")));
  EXPECT_EQ(app_text(pf("IPInterface")), "eth0");
  EXPECT_EQ(app_text(pf("Desc")), "HPR over IP to the campus");
  vga_close_children(dialog(VGA_UID_IPP), 1, 1);
  app_settle();
  VGA_LS *ls = static_cast<VGA_LS *>(ntl_avl_find(&p->ls_tree, ascii("IPLS0", 8).data()));
  ASSERT_NE(ls, nullptr);
  // With a link station and no port, the dialog has to find the port itself; the Port field
  // checked below shows that it did.
  ASSERT_TRUE(vga_display_ip_ls_dialog(branch, ls, 0, nullptr));
  app_settle();
  ASSERT_NE(dialog(VGA_UID_IPL), nullptr);
  EXPECT_EQ(app_text(lf("RemoteHost")), "2001:db8::10");
  EXPECT_EQ(app_text(lf("Port")), "IPP0");
  EXPECT_EQ(app_title(dialog(VGA_UID_IPL)->shell), box_text(1067, "cs cs", 8, ls->name, 6, "branch"));
  vga_close_children(dialog(VGA_UID_IPL), 1, 1);
  app_settle();
}

TEST_F(IpDialogs, AnActivePortLocksItsNameAndInterfaceAndAnActiveLinkStationIsReadOnly) {
  const std::string name = add_port(true, "eth2");
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(add_ls(p, "IPACT", "act.example"));
  VGA_LS *ls = static_cast<VGA_LS *>(ntl_avl_find(&p->ls_tree, ascii("IPACT", 8).data()));
  ASSERT_NE(ls, nullptr);
  // As the node reports them once started.
  VGA_PORT_ENTRY::state::set(p->vcb, VGA_RES_ACTIVE);
  VGA_LS_ENTRY::state::set(ls->vcb, VGA_RES_ACTIVE);
  ASSERT_TRUE(open_port(p));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPP);
  // The notice comes up with the dialog, before any button is pressed, and must be answered before
  // the fields are used.
  ASSERT_TRUE(box_of(d).open);
  EXPECT_EQ(box_of(d).text, box_text(410, ""));
  EXPECT_EQ(box_of(d).help, "smconn");
  ASSERT_TRUE(answer_box(d));
  for (const char *role : {"Name", "IPInterface"}) {
    // Each flag starts with the opposite of the expected value, here True and for the description
    // False, so a query that wrote nothing would fail the check.
    Boolean on = True;
    XtVaGetValues(pf(role), XmNeditable, &on, nullptr);
    EXPECT_FALSE(on) << role;
  }
  Boolean desc_on = False;
  XtVaGetValues(pf("Desc"), XmNeditable, &desc_on, nullptr);
  EXPECT_TRUE(desc_on);
  // Its advanced dialog is read-only and takes nothing.
  press(pf("AdvancedButton"));
  ASSERT_NE(dialog(VGA_UID_IADVP), nullptr);
  set(apf("UDPLLC"), "0");
  // In an editable form a UDP port of 0 brings up message 1061. That the dialog closes here shows
  // that the value was not even checked.
  press(apf("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_IADVP), nullptr) << "OK only closes the read-only form";
  EXPECT_EQ(vga_ipp_udp_ports(vga_def_desc(d))[0], 12000) << "nothing was taken";
  vga_close_children(d, 1, 1);
  app_settle();
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_ip_ls_dialog(central(), ls, 0, nullptr));
  app_settle();
  VGA_DIALOG_DESC *l = dialog(VGA_UID_IPL);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(box_of(l).text, box_text(382, ""));
  EXPECT_EQ(box_of(l).help, "smconn");
  ASSERT_TRUE(answer_box(l));
  EXPECT_EQ(app_text(lf("RemoteHost")), "act.example");
  press(lf("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_IPL), nullptr) << "OK closes the read-only form";
  EXPECT_TRUE(blocks(kDefineLs).empty()) << "and sends nothing";
  // The states were changed in the store that the whole suite shares, so they are set back for the
  // tests that follow.
  VGA_PORT_ENTRY::state::set(p->vcb, VGA_RES_INACTIVE);
  VGA_LS_ENTRY::state::set(ls->vcb, VGA_RES_INACTIVE);
}

// The first OK has a network name but no connection network name and is refused; the second, in
// the same dialog, completes the pair and the network is defined along with the port.
TEST_F(IpDialogs, AConnectionNetworkNeedsBothNamesAndFollowsThePortsDefine) {
  ASSERT_TRUE(vga_display_ip_port_dialog(central(), nullptr, 0, ip_card_row()));
  app_settle();
  const std::string name = app_text(pf("Name"));
  EXPECT_FALSE(XmToggleButtonGetState(pf("CNButton"))) << "a new port joins no network";
  XmToggleButtonSetState(pf("CNButton"), True, True);
  set(pf("CNNetName"), "APPN");
  set(pf("CNName"), "");
  press(pf("OKButton"));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_IPP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(box_of(d).text, box_text(403, ""));
  EXPECT_EQ(box_of(d).help, "nocnname");
  ASSERT_TRUE(answer_box(d));
  EXPECT_TRUE(sequence().empty()) << "refused before any verb";
  set(pf("CNName"), "IPCN");
  press(pf("OKButton"));
  ASSERT_EQ(dialog(VGA_UID_IPP), nullptr);
  ASSERT_EQ(blocks(0x2038).size(), 1u) << "the network after the port";
  const Bytes cn = blocks(0x2038)[0];
  ASSERT_EQ(cn.size(), 176u);
  // The qualified name takes 17 bytes, eight and eight with a dot between them, and is sent in
  // EBCDIC, while the port's name at 109 is in ASCII.
  EXPECT_EQ(bytes(cn, 12, 17), ebcdic("APPN.IPCN", 17));
  EXPECT_EQ(cn[77], 1) << "one port";
  EXPECT_EQ(bytes(cn, 109, 8), ascii(name.c_str(), 8));
  VGA_PORT *p = port(name);
  ASSERT_NE(p, nullptr);
  // The stored port points to its network, and the reopened dialog must show the two halves of the
  // name separately again.
  ASSERT_NE(p->cn, nullptr);
  // Shown again when the port is changed.
  ASSERT_TRUE(open_port(p));
  EXPECT_TRUE(XmToggleButtonGetState(pf("CNButton")));
  EXPECT_EQ(app_text(pf("CNNetName")), "APPN");
  EXPECT_EQ(app_text(pf("CNName")), "IPCN");
}

}  // namespace
