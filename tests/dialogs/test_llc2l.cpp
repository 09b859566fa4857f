// The LAN link station dialog in the running program, over the sample domain
// with a port that is not switched added to the central node and the branch
// office made a LEN node: what OK and Apply send (NAP_DEFINE_LS checked byte
// by byte at its offsets, with the LAN part and what a new link station
// takes from its port), the Flip button, the address and SAP checks, the
// common checks of the link station framework in their order (TG numbers,
// link addresses, PUs with LUs, redefinition as delete and define), the
// remote-node question of a LEN node with its directory entries, the
// read-only form of an active link station, and the link station and its
// remote node found again by a program started afresh over the same files.
#include <gtest/gtest.h>

#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgallc2l.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// The opcodes that change the configuration. verbs() lets only these three through, so queries
// sent by the windows do not disturb the expected sequences.
constexpr NB_USHORT kDefineLs = 0x2040;
constexpr NB_USHORT kDeleteLs = 0x2044;
constexpr NB_USHORT kDefineDir = 0x2050;
typedef std::vector<unsigned char> Bytes;

// The domain of these tests: the sample, with a non-switched Ethernet port
// of the central node carrying one link station, and the branch office a
// LEN node.
std::string test_domain() {
  // The tests rewrite the configuration files, so they work on a copy of the sample domain.
  const std::string dir = copy_domain("llc2l-domain");
  std::string central = read_text(dir + "/nodes/central.cfg");
  // The port and its link station are appended as text before the program starts, so the program
  // reads them like entries that were there from the beginning. NSLS1 uses MAC 400000000001 with
  // SAP 04, which the duplicate address check later collides with.
  central +=
      "\nport ETHNS\n    dlc = ETHER0\n    description = Leased segment\n    number = 1\n"
      "    port_type = non_switched\n    activation_limit = 3\n    mac = 02608C2F1A01\n    sap = 08\n"
      "ls NSLS1\n    port = ETHNS\n    description = On the leased segment\n    adjacent_cp_type = end\n"
      "    adjacent_cp_name = APPN.NS1\n    remote_mac = 400000000001\n    remote_sap = 04\n";
  write_text(dir + "/nodes/central.cfg", central);
  std::string branch = read_text(dir + "/nodes/branch.cfg");
  const std::size_t at = branch.find("node_type = end");
  // 15 is the length of the text being replaced.
  if (at != std::string::npos) branch.replace(at, 15, "node_type = len");
  write_text(dir + "/nodes/branch.cfg", branch);
  return dir;
}

// One program serves the whole suite, so link stations defined by one test are still there for the
// next. The helpers work on the LAN link station dialog displayed last, which is why a test keeps
// only one open.
class LanLinkStationDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start({}, test_domain());
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // The traffic of opening the node window is dropped, so that blocks() and verbs() start empty
    // in the test.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Answers still held are delivered while their dialogs exist; only then are boxes and dialogs
    // taken down.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // Some questions and messages are shown over the node window and not over the dialog, so the
    // windows of both nodes are cleared of boxes too.
    for (const char *n : {"central", "branch"}) {
      VGA_NODE *node = node_named(n);
      if (node && node->gui_data.node_window) dismiss_boxes(node->gui_data.node_window);
    }
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LLC2L)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_PORT *port(VGA_NODE *node, const char *name) {
    // Port names are keyed as 8 bytes filled up with blanks, without a terminator, so a name may
    // have at most 8 characters.
    Bytes key(8, ' ');
    std::memcpy(key.data(), name, std::strlen(name));
    return static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, key.data()));
  }
  static VGA_LS *ls(VGA_NODE *node, const char *name) {
    Bytes key(8, ' ');
    std::memcpy(key.data(), name, std::strlen(name));
    return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LLC2L);
    // Null when no dialog is displayed, which the tests use to see that OK or Cancel has closed
    // it.
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    // Null when there is no dialog or no such widget. The helpers that act on a field therefore
    // assert it before they use it.
    return d ? XtNameToWidget(d->main_widget, (std::string("*llc2l") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    // An ASSERT in a helper leaves only the helper. The test goes on after it, so its own checks
    // must still hold for a field that was not set.
    ASSERT_NE(w, nullptr) << role;
    // The old text is removed first, since typing adds to what the field holds. An empty text
    // therefore leaves the field empty.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // A choice of an option menu, as its entry's activation makes it.
  static void choose(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmPushButtonCallbackStruct cbs{};
    cbs.reason = XmCR_ACTIVATE;
    // The menu is not popped up: the activate callbacks of the entry are called directly, with
    // callback data of which only the reason is set.
    XtCallCallbacks(w, XmNactivateCallback, &cbs);
    app_settle();
  }
  // A traffic toggle set as a click sets it.
  static void toggle(const char *role) {
    // The other toggles are switched off without notification and only the chosen one notifies.
    // The program thus sees one change, at a moment when the group is already consistent.
    for (const char *t : {"IndepToggle", "DepToggle", "AnyToggle"})
      if (std::strcmp(t, role) != 0) XmToggleButtonSetState(field(t), False, False);
    XmToggleButtonSetState(field(role), True, True);
    app_settle();
  }
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  static bool open_new(VGA_NODE *node, VGA_PORT *p) {
    // A null link station means a new one; the adapter number and the port then say where it
    // belongs.
    if (!vga_display_llc2_ls_dialog(node, nullptr, 0, p->parent->card_index, p)) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static bool open_ls(VGA_LS *l, NB_USHORT copy = 0) {
    // Three steps up from a link station lead to its node: port, the port's parent, node. A
    // nonzero copy uses the link station only as the pattern for a new one.
    if (!vga_display_llc2_ls_dialog(l->parent->parent->parent, l, copy, 0, nullptr)) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  static std::vector<NB_USHORT> verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefineLs || op == kDeleteLs || op == kDefineDir) out.push_back(op);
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
  static NB_USHORT u16(const Bytes &b, std::size_t at) {
    NB_USHORT v;
    // The value is copied bytewise, so the offset needs no alignment, and it is read in the byte
    // order of the machine.
    std::memcpy(&v, b.data() + at, 2);
    return v;
  }
  // The box over the dialog, answered.
  static Box take_box() {
    // The box is read before it is answered, because the answer takes it away. A test checks the
    // returned copy, whose open member tells whether there was a box at all.
    Box b = box_of(dialog());
    if (b.open) answer_box(dialog());
    return b;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

// ---------------------------------------------------------------- pure rules
TEST(LanLinkStationRules, FlipReversesTheBitsOfEachByteAndTwiceRestores) {
  unsigned char mac[6];
  ASSERT_TRUE(vga_llc2l_parse_mac("400000000001", mac));
  // Only the bits within a byte are reversed; the bytes keep their places. 0x40 is 01000000 and
  // becomes 00000010, or 0x02, and 0x01 becomes 0x80.
  vga_llc2l_flip_mac(mac);
  char text[13];
  vga_llc2l_format_mac(mac, text);
  EXPECT_STREQ(text, "020000000080");
  vga_llc2l_flip_mac(mac);
  vga_llc2l_format_mac(mac, text);
  EXPECT_STREQ(text, "400000000001");
  ASSERT_TRUE(vga_llc2l_parse_mac("a1B2c3D4e5F6", mac));
  vga_llc2l_flip_mac(mac);
  vga_llc2l_format_mac(mac, text);
  // Both cases of hex digits are read and capitals are written. The byte C3 is its own mirror
  // image and stays.
  EXPECT_STREQ(text, "854DC32BA76F");
  // Refused are an empty text, 11 digits, 13 digits and a character that is no hex digit: exactly
  // 12 digits are needed.
  for (const char *bad : {"", "40000000000", "4000000000011", "40000000000G"}) {
    EXPECT_FALSE(vga_llc2l_parse_mac(bad, mac)) << bad;
  }
  struct Sap {
    unsigned value;
    // 0x02 and 0x06 are no multiples of 4. 0x00 and 0xF0 are, yet they are refused as well, so
    // divisibility alone does not make a SAP acceptable.
    bool ok;
  } saps[] = {{0x04, true}, {0xEC, true}, {0x00, false}, {0x06, false}, {0xF0, false}, {0x02, false}};
  for (const Sap &s : saps) EXPECT_EQ(vga_llc2l_sap_ok(s.value) != 0, s.ok) << s.value;
}

TEST(LanLinkStationRules, TheLowestFreeTgNumberCountsDefinedAndLearntNumbersTowardsTheCp) {
  const Bytes cp = ebcdic("APPN.CP1", 17), other = ebcdic("APPN.CP2", 17);
  std::vector<VGA_LS_TG_USE> uses = {
      {cp.data(), 1, 0, nullptr, 0},      // defined 1
      {cp.data(), 0, 1, cp.data(), 2},    // a dynamic one learnt 2
      {other.data(), 3, 0, nullptr, 0},   // another CP's 3
      {cp.data(), 4, 0, other.data(), 3}, // defined 4 (a learnt number of a defined one does not count)
      {cp.data(), 25, 0, nullptr, 0},     // outside 1 to 20: ignored
  };
  // Towards this CP 1 and 4 are defined and 2 is learnt, so 3 is the lowest gap. Number 3 is in
  // use only towards the other CP, which does not matter here.
  EXPECT_EQ(vga_ls_free_tg_number(uses.data(), uses.size(), cp.data()), 3);
  // The other CP has only its 3 taken, so counting starts at 1 for it.
  EXPECT_EQ(vga_ls_free_tg_number(uses.data(), uses.size(), other.data()), 1);
  std::vector<VGA_LS_TG_USE> full;
  for (NB_UCHAR n = 1; n <= 20; ++n) full.push_back({cp.data(), n, 0, nullptr, 0});
  // With all of 1 to 20 taken the result is 0, which can never be a number handed out and so
  // serves as the failure value.
  EXPECT_EQ(vga_ls_free_tg_number(full.data(), full.size(), cp.data()), 0);
}

TEST(LanLinkStationRules, AddressesAreEqualWhenBothAreEmptyOrTheOthersFirstBytesAreMine) {
  const unsigned char a[] = {0x40, 0, 0, 0, 0, 1, 4};
  // The two addresses agree in the first six bytes and differ in the seventh, so the result
  // depends on the length compared.
  const unsigned char b[] = {0x40, 0, 0, 0, 0, 1, 8};
  struct Case {
    const unsigned char *mine;
    std::size_t my_len;
    const unsigned char *other;
    std::size_t other_len;
    bool equal;
  } cases[] = {
      {a, 0, b, 0, true}, {a, 0, b, 7, false}, {a, 7, b, 0, false}, {a, 7, a, 7, true},
      {a, 7, b, 7, false}, {a, 6, b, 7, true},  {a, 7, b, 6, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vga_ls_same_address(c.mine, c.my_len, c.other, c.other_len) != 0, c.equal)
        << c.my_len << " " << c.other_len;
  }
}

TEST(LanLinkStationRules, NodeIdsArePackedAsBlockAndNumberBigEndian) {
  // Block and number are packed without a gap: 05D and 0C001 make the eight hex digits 05D0C001,
  // written high byte first.
  unsigned char id[4];
  ASSERT_EQ(vga_ls_pack_node_id("05D", "0C001", id), VGA_NODE_ID_OK);
  EXPECT_EQ(Bytes(id, id + 4), (Bytes{0x05, 0xD0, 0xC0, 0x01}));
  // Each buffer has room for the digits and the terminating zero: three and one, five and one.
  char block[4], number[6];
  vga_ls_format_node_id(id, block, number);
  EXPECT_STREQ(block, "05d");
  EXPECT_STREQ(number, "0c001");
  EXPECT_EQ(vga_ls_pack_node_id("", "", id), VGA_NODE_ID_EMPTY);
  // The digits are not filled up with zeros: a block of two digits or a number of four is refused,
  // each with a result of its own. Only both fields empty together count as no node ID.
  EXPECT_EQ(vga_ls_pack_node_id("5D", "0C001", id), VGA_NODE_ID_BAD_BLOCK);
  EXPECT_EQ(vga_ls_pack_node_id("05D", "C001", id), VGA_NODE_ID_BAD_ID);
  const unsigned char none[4] = {0, 0, 0, 0};
  vga_ls_format_node_id(none, block, number);
  EXPECT_STREQ(block, "");
  EXPECT_STREQ(number, "");
}

// ---------------------------------------------------------------- the dialog
TEST_F(LanLinkStationDialog, ANewLinkStationTakesItsPortsValuesAndSendsTheLanPart) {
  VGA_PORT *eth = port(central(), "ETHP0");
  ASSERT_NE(eth, nullptr);
  // The port's link-specific data, marked so that the copy shows.
  const std::size_t link_at = 744 + VGA_PORT_ENTRY::port_data_length::get(eth->vcb);
  ASSERT_EQ(VGA_PORT_ENTRY::link_data_length::get(eth->vcb), 64);
  ASSERT_LE(link_at + 64, eth->vcb_size);
  // The pattern runs from 0x80 to 0xBF without repeating, so a copy from a wrong offset or of a
  // wrong length shows.
  for (std::size_t i = 0; i < 64; ++i) eth->vcb[link_at + i] = static_cast<unsigned char>(0x80 + i);
  // The 15 bytes are kept before the dialog opens, so they are compared with what the port held at
  // that time.
  const Bytes tg_chars(eth->vcb + 721, eth->vcb + 736);
  ASSERT_TRUE(open_new(central(), eth));
  EXPECT_EQ(app_title(dialog()->shell), box_text(376, "cs", 128, central()->name));
  EXPECT_EQ(app_text(field("Name")), box_text(442, "") + "0") << "the first free default name";
  EXPECT_EQ(app_text(field("Port")), "ETHP0");
  EXPECT_EQ(app_text(field("MAC")), "");
  EXPECT_EQ(app_text(field("SAP")), "04");
  EXPECT_TRUE(XmToggleButtonGetState(field("AnyToggle"))) << "a host link on a negotiable port, with its adjacent node";
  app_screenshot("llc2l-new");
  set("MAC", "400000000001");
  set("Desc", "A new one");
  press("OKButton");
  std::vector<Bytes> sent = blocks(kDefineLs);
  ASSERT_EQ(sent.size(), 1u);
  const Bytes &b = sent[0];
  // The block has no fixed size: the link data is appended at 508, and the length at 504 says how
  // much there is.
  ASSERT_EQ(b.size(), 572u) << "508 bytes and the port's 64 bytes of link data";
  EXPECT_EQ(u16(b, 0), 0x2040);
  const std::string name = box_text(442, "") + "0";
  // The link station and port names are sent in ASCII, while the PU name and the adjacent node
  // name are sent in EBCDIC.
  EXPECT_EQ(bytes(b, 12, 8), ascii(name.c_str(), 8));
  Bytes desc(32, 0);
  std::memcpy(desc.data(), "A new one", 9);
  EXPECT_EQ(bytes(b, 20, 32), desc);
  EXPECT_EQ(b[52], 0) << "activated by the administrator";
  EXPECT_EQ(u16(b, 54), 30);
  EXPECT_EQ(u16(b, 56), 65535);
  EXPECT_EQ(bytes(b, 68, 8), ascii("ETHP0", 8));
  EXPECT_EQ(bytes(b, 76, 17), Bytes(17, 0)) << "no adjacent node named: learnt";
  EXPECT_EQ(b[93], 0);
  // The length of 7 covers six bytes of MAC from 98 and one byte of SAP at 104. The rest of the
  // address area, up to 371, must be zero.
  EXPECT_EQ(u16(b, 96), 7);
  EXPECT_EQ(bytes(b, 98, 6), (Bytes{0x40, 0, 0, 0, 0, 0x01})) << "the MAC as typed";
  EXPECT_EQ(b[104], 4);
  EXPECT_EQ(bytes(b, 105, 267), Bytes(267, 0));
  EXPECT_EQ(b[372], 0);
  EXPECT_EQ(b[373], 0);
  EXPECT_EQ(b[375], 1) << "a host link";
  // The PU name is derived from the link station's name, converted to EBCDIC and padded to 8
  // bytes.
  Bytes pu = ebcdic(name.c_str(), 8);
  EXPECT_EQ(bytes(b, 376, 8), pu) << "its PU named after it";
  EXPECT_EQ(b[385], 0);
  EXPECT_EQ(b[428], 0);
  EXPECT_EQ(u16(b, 430), 30);
  EXPECT_EQ(bytes(b, 442, 4), Bytes(4, 0)) << "the node's own node ID is sent as 0";
  EXPECT_EQ(b[446], 1) << "CP-CP sessions on a network node";
  EXPECT_EQ(b[447], 1);
  EXPECT_EQ(bytes(b, 448, 15), tg_chars) << "the port's TG characteristics";
  EXPECT_EQ(b[448], 0xA0);
  EXPECT_EQ(u16(b, 464), 7);
  EXPECT_EQ(u16(b, 466), 1492) << "the smaller of the port's two maximum BTU sizes";
  EXPECT_EQ(b[468], 0xFF);
  EXPECT_EQ(u16(b, 504), 64);
  for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(b[508 + i], 0x80 + i) << "link data byte " << i;
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  // The new link station has to reach the program's own tree too, not only the node, since the
  // connectivity pane is drawn from there.
  VGA_LS *made = ls(central(), name.c_str());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent, eth);
  EXPECT_TRUE(made->viewer.selected) << "selected in the connectivity pane";
  // The simulator writes its configuration back to the file, so the definition also outlives the
  // program.
  const std::string file = read_text(nofsim::domain_dir() + "/nodes/central.cfg");
  EXPECT_NE(file.find("ls " + name + "\n"), std::string::npos);
}

TEST_F(LanLinkStationDialog, FlipAndTheAddressChecks) {
  VGA_PORT *eth = port(central(), "ETHP0");
  ASSERT_TRUE(open_new(central(), eth));
  set("MAC", "400000000001");
  // Flip works on the text in the field, so a second press brings back what was typed.
  press("FlipButton");
  EXPECT_EQ(app_text(field("MAC")), "020000000080");
  press("FlipButton");
  EXPECT_EQ(app_text(field("MAC")), "400000000001");
  set("MAC", "40000000000");
  press("FlipButton");
  Box b = take_box();
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(386, ""));
  EXPECT_EQ(b.help, "invalidmacaddress");
  EXPECT_EQ(app_text(field("MAC")), "40000000000") << "Flip leaves a short address as it is";
  // The rows run through the combinations of activation, MAC and SAP. An empty MAC is refused for
  // activation at start or on demand. With activation by the administrator it is allowed, but then
  // the SAP must be empty too, hence 383 for a SAP without a MAC.
  struct Case {
    const char *act, *mac, *sap;
    NB_USHORT message;
    const char *help, *focus;
  } cases[] = {
      {"ActivateTypeAdmin", "40000000000", "04", 386, "invalidmacaddress", "MAC"},
      {"ActivateTypeInitial", "", "", 385, "emptymaccantautoact", "MAC"},
      {"ActivateTypeDemand", "", "", 385, "emptymaccantautoact", "MAC"},
      {"ActivateTypeAdmin", "", "04", 383, "cantspecifysapnumber", "SAP"},
      {"ActivateTypeAdmin", "400000000001", "", 391, "nosapnumber", "SAP"},
      {"ActivateTypeAdmin", "400000000001", "06", 381, "badsapnumber", "SAP"},
      {"ActivateTypeAdmin", "400000000001", "00", 381, "badsapnumber", "SAP"},
      {"ActivateTypeAdmin", "400000000001", "F0", 381, "badsapnumber", "SAP"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.mac + "/" + c.sap);
    // The activation is chosen anew in each round, because the dialog stays open and keeps the
    // choice of the round before.
    choose(c.act);
    set("MAC", c.mac);
    set("SAP", c.sap);
    press("OKButton");
    b = take_box();
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    // OK must be usable again after a refusal, or the user could not send the corrected values.
    EXPECT_TRUE(ok_sensitive());
  }
  EXPECT_TRUE(verbs().empty());
  // No MAC and no SAP, activated by the administrator: defined without an address.
  choose("ActivateTypeAdmin");
  choose("APPNLearn");  // on demand had made it End
  set("MAC", "");
  set("SAP", "");
  press("OKButton");
  // If OK left the dialog open, the text of the box over it is printed, which tells why the
  // definition was refused.
  if (dialog() != nullptr) {
    EXPECT_FALSE(box_of(dialog()).open) << box_of(dialog());
  }
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes d = blocks(kDefineLs)[0];
  EXPECT_EQ(u16(d, 96), 0);
  // These 274 bytes reach from the MAC at 98 to the end of the address area at 371, so no leftover
  // of the earlier rounds is sent.
  EXPECT_EQ(bytes(d, 98, 274), Bytes(274, 0));
  EXPECT_EQ(u16(d, 56), 0) << "no reactivation without an address";
}

TEST_F(LanLinkStationDialog, OnDemandLinkStationsToOneNodeGetTheFreeTgNumbers) {
  VGA_PORT *eth = port(central(), "ETHP0");
  // The first round leaves TG number 1 in use towards APPN.ODCP, so the second has to find 2. Each
  // round has a MAC of its own, since both link stations are on the same port.
  for (unsigned i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    nofsim::clear_received();
    ASSERT_TRUE(open_new(central(), eth));
    char mac[13];
    std::snprintf(mac, sizeof mac, "4000000001%02u", i);
    set("MAC", mac);
    choose("ActivateTypeDemand");
    toggle("IndepToggle");
    set("NodeNetName", "APPN");
    set("NodeName", "ODCP");
    press("OKButton");
    ASSERT_EQ(blocks(kDefineLs).size(), 1u);
    const Bytes b = blocks(kDefineLs)[0];
    EXPECT_EQ(b[372], 1) << "on demand";
    EXPECT_EQ(b[373], i + 1) << "TG number";
    EXPECT_EQ(b[374], 1) << "a limited resource on a switched port";
    EXPECT_EQ(bytes(b, 76, 17), ebcdic("APPN.ODCP", 17));
    EXPECT_EQ(b[93], 3) << "on demand, the node type is End";
    EXPECT_EQ(b[446], 0) << "no CP-CP sessions on demand";
    EXPECT_EQ(u16(b, 56), 0) << "no reactivation on demand";
    EXPECT_EQ(b[375], 0) << "independent traffic only";
  }
  // Every TG number of a node taken: 475, nothing sent.
  for (unsigned n = 1; n <= 20; ++n) {
    // The definitions are built by hand to the same layout the dialog sends: 508 bytes and the
    // port's 64 bytes of link data, with that length stored at 504.
    Bytes d(572, 0);
    const NB_USHORT op = kDefineLs;
    std::memcpy(d.data(), &op, 2);
    char name[9];
    std::snprintf(name, sizeof name, "FULL%02u", n);
    Bytes lsname = ascii(name, 8);
    std::copy(lsname.begin(), lsname.end(), d.begin() + 12);
    Bytes p = ascii("ETHP0", 8);
    std::copy(p.begin(), p.end(), d.begin() + 68);
    Bytes cp = ebcdic("APPN.FULLCP", 17);
    std::copy(cp.begin(), cp.end(), d.begin() + 76);
    // Only the low bytes are set at 96 and 504. The block is zero otherwise and the numbers are
    // stored low byte first, so they read as 7 and 64.
    d[93] = 3;
    d[96] = 7;
    d[98] = 0x40;
    // The last MAC byte runs from 0x21 to 0x34, so the twenty link stations have different
    // addresses.
    d[103] = static_cast<unsigned char>(0x20 + n);
    d[104] = 4;
    d[372] = 1;
    d[373] = static_cast<unsigned char>(n);
    d[504] = 64;
    NB_USHORT primary = 0;
    // The definitions reach the node past the dialog, as if someone else had made them. The
    // program has to learn of them, hence the settling before the dialog opens.
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, d, &primary)) << n << ": " << primary;
  }
  app_settle();
  // Cleared after the twenty definitions, so that the check for nothing sent concerns this OK
  // alone.
  nofsim::clear_received();
  ASSERT_TRUE(open_new(central(), eth));
  set("MAC", "400000000199");
  choose("ActivateTypeDemand");
  toggle("IndepToggle");
  set("NodeNetName", "APPN");
  set("NodeName", "FULLCP");
  press("OKButton");
  Box b = take_box();
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(475, ""));
  EXPECT_EQ(b.help, "nofreetgno");
  EXPECT_TRUE(verbs().empty());
}

TEST_F(LanLinkStationDialog, TheCommonChecksRefuseInTheirOrder) {
  VGA_PORT *ns = port(central(), "ETHNS");
  ASSERT_NE(ns, nullptr);
  ASSERT_NE(ls(central(), "NSLS1"), nullptr);
  // Each row is valid up to the check it is meant to fail, which shows the order of the checks:
  // name, port, adjacent node, then address.
  struct Case {
    const char *what, *name, *port, *mac, *net, *cp;
    NB_USHORT message;
    const char *help;
    std::string text;  // "" the message without arguments
  } cases[] = {
      {"no name", "", "ETHNS", "400000000002", "", "", 477, "nolsname", ""},
      {"another's name", "PEERLS", "ETHNS", "400000000002", "", "", 441, "duplsname", ""},
      {"no port", "NEWLS", "", "400000000002", "", "", 479, "noportname", ""},
      {"a token ring port", "NEWLS", "TRP0", "400000000002", "", "", 450, "invalidportname", ""},
      {"no such port", "NEWLS", "NOPORT", "400000000002", "", "", 450, "invalidportname", ""},
      {"the node's own name", "NEWLS", "ETHNS", "400000000002", "APPN", "CENTRAL", 486, "samecpname", ""},
      {"the same adjacent node as another type", "NEWLS", "ETHNS", "400000000002", "APPN", "PEERNN", 434,
       "dupcpname", box_text(434, "cs", 8, "PEERLS  ")},
      {"the same MAC and SAP on the port", "NEWLS", "ETHNS", "400000000001", "", "", 462, "dupmac",
       box_text(462, "cs", 8, "NSLS1   ")},
  };
  // One dialog goes through all the rows. A refusal leaves the fields as typed, so each row sets
  // them all again.
  ASSERT_TRUE(open_new(central(), ns));
  toggle("IndepToggle");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    set("Name", c.name);
    set("Port", c.port);
    set("MAC", c.mac);
    set("SAP", "04");
    set("NodeNetName", c.net);
    set("NodeName", c.cp);
    // An adjacent node given by name needs a type, while without a name the type is left to be
    // learnt.
    choose(*c.cp ? "APPNEnd" : "APPNLearn");
    press("OKButton");
    Box b = take_box();
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, c.text.empty() ? box_text(c.message, "") : c.text);
    EXPECT_EQ(b.help, c.help);
    EXPECT_TRUE(ok_sensitive());
  }
  EXPECT_TRUE(verbs().empty());
}

TEST_F(LanLinkStationDialog, ARenameDeletesAndDefinesUnlessItsPuHasLus) {
  // HOSTLS carries the host PU with its LUs: stopped, then renamed: 454.
  ASSERT_TRUE(nofsim::set_state("central", "ls", "HOSTLS", "inactive"));
  app_settle();
  VGA_LS *host = ls(central(), "HOSTLS");
  ASSERT_NE(host, nullptr);
  // The link station must be inactive here: an active one opens read-only and its name could not
  // be changed.
  ASSERT_EQ(VGA_LS_ENTRY::state::get(host->vcb), 0);
  ASSERT_TRUE(open_ls(host));
  set("Name", "HOSTLS2");
  press("OKButton");
  Box b = take_box();
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(454, ""));
  EXPECT_EQ(b.help, "cantchangelshaslus");
  EXPECT_TRUE(verbs().empty()) << "nothing sent";
  press("CancelButton");
  // The other tests use the same node, so HOSTLS is made active again.
  ASSERT_TRUE(nofsim::set_state("central", "ls", "HOSTLS", "active"));
  app_settle();
  // NSLS1 has no PU: renamed, it is deleted and defined under its new name.
  VGA_LS *old = ls(central(), "NSLS1");
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(open_ls(old));
  EXPECT_EQ(app_title(dialog()->shell), box_text(392, "cs cs", 8, "NSLS1   ", 128, central()->name));
  EXPECT_EQ(app_text(field("MAC")), "400000000001");
  set("Name", "NSLS2");
  // A rename is a delete followed by a define. Holding the delete's answer stops the chain
  // halfway, so the dialog can be tested while it waits.
  nofsim::hold(kDeleteLs);
  press("OKButton");
  EXPECT_FALSE(ok_sensitive());
  set("Name", "NSLS9");  // typed while the delete runs
  press("CancelButton");
  // Closing now would take away the dialog that the held answer is meant for, and the define would
  // still be outstanding.
  EXPECT_NE(dialog(), nullptr) << "Cancel waits for the chain";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  // The define may go out only after the answer to the delete: the two definitions share one
  // address on the port.
  ASSERT_EQ(verbs(), (std::vector<NB_USHORT>{kDeleteLs, kDefineLs}));
  const Bytes del = blocks(kDeleteLs)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(u16(del, 0), 0x2044);
  EXPECT_EQ(bytes(del, 12, 8), ascii("NSLS1", 8));
  const Bytes def = blocks(kDefineLs)[0];
  // The name was taken when OK was pressed. The NSLS9 typed meanwhile has not been through the
  // checks and must not be sent.
  EXPECT_EQ(bytes(def, 12, 8), ascii("NSLS2", 8)) << "the name checked at OK";
  EXPECT_EQ(bytes(def, 68, 8), ascii("ETHNS", 8));
  EXPECT_EQ(bytes(def, 98, 6), (Bytes{0x40, 0, 0, 0, 0, 1}));
  EXPECT_EQ(dialog(), nullptr) << "closed once the chain ended";
  EXPECT_EQ(ls(central(), "NSLS1"), nullptr);
  ASSERT_NE(ls(central(), "NSLS2"), nullptr);
  // In state 0x10 it opens editable and OK is refused with 387.
  VGA_LS *now = ls(central(), "NSLS2");
  // The state is changed only in the program's copy of the entry, not at the node, and it is set
  // back to 0 at the end of the test.
  VGA_LS_ENTRY::state::set(now->vcb, 0x10);
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(now));
  // Unlike a link station that is active, this one opens without a message; the refusal comes only
  // with OK.
  EXPECT_FALSE(box_of(dialog()).open);
  set("Desc", "Changed");
  press("OKButton");
  b = take_box();
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(387, ""));
  EXPECT_EQ(b.help, "cantchangelsactive");
  EXPECT_TRUE(verbs().empty());
  VGA_LS_ENTRY::state::set(now->vcb, 0);
}

TEST_F(LanLinkStationDialog, AnActiveLinkStationIsShownReadOnly) {
  VGA_LS *peer = ls(central(), "PEERLS");
  ASSERT_NE(peer, nullptr);
  // A double click on its line opens it.
  vga_nodew_open_line_dialog(VGA_VIEWER_LS, peer);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_LLC2_LS);
  // The link station points to its dialog, which ties the two together while it is displayed.
  EXPECT_EQ(peer->gui_data.dialog, dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(395, "cs cs", 8, "PEERLS  ", 128, central()->name)) << "token ring";
  EXPECT_EQ(app_text(field("MAC")), "400000000C02");
  EXPECT_EQ(app_text(field("NodeName")), "PEERNN");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(382, ""));
  EXPECT_EQ(b.help, "smconn");
  app_screenshot("llc2l-active");
  // The box lies over the dialog, so it is answered before the dialog's own button is pressed.
  ASSERT_TRUE(answer_box(dialog()));
  // The OK button carries another text in the read-only form and only closes the dialog, as Cancel
  // is not there.
  EXPECT_EQ(app_label(field("OKButton")), box_text(209, ""));
  EXPECT_FALSE(XtIsManaged(field("CancelButton")));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(verbs().empty());
  // The Advanced button opens the advanced dialog over the link station dialog.
  VGA_LS *branchls = ls(central(), "BRANCHLS");
  // Opened as a copy, the dialog describes a new link station, so the Advanced button can be used
  // whatever the original's state is.
  ASSERT_TRUE(open_ls(branchls, 1));
  press("AdvancedButton");
  std::vector<VGA_DIALOG_DESC *> adv = displayed_dialogs(VGA_UID_LADVL);
  ASSERT_EQ(adv.size(), 1u);
  // The advanced dialog is a child of the link station dialog, not of the node window.
  EXPECT_EQ(adv[0]->parent, dialog());
  vga_close_children(adv[0], 1, 0);
  app_settle();
}

TEST_F(LanLinkStationDialog, ACopyIsDefinedChangedAndDeletedFromTheNodeWindow) {
  // Copy of the branch office's link station from the node window.
  VGA_LS *branchls = ls(central(), "BRANCHLS");
  ASSERT_NE(branchls, nullptr);
  // Copy acts on the line selected in the pane, so the line is pressed before the callback is
  // called.
  press_line(&central()->connectivity_viewer_root, &branchls->viewer);
  vga_nodew_copy(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_LLC2_LS);
  EXPECT_EQ(gvga_nodew_last_open.copy, 1);
  EXPECT_EQ(app_text(field("MAC")), "02608C2F1B00") << "the copied address";
  EXPECT_EQ(app_text(field("SAP")), "08");
  const std::string name = app_text(field("Name"));
  // The result 0 means that the name begins with the default text; the number after it depends on
  // what is already defined.
  ASSERT_EQ(name.rfind(box_text(442, ""), 0), 0u) << "a default name: " << name;
  // The same address again on the switched port: the node refuses it.
  press("OKButton");
  Box b = take_box();
  ASSERT_TRUE(b.open);
  char *text = vga_get_verb_error_message(kDefineLs, 0x0100, 0x15510000, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  std::free(text);
  EXPECT_TRUE(ok_sensitive());
  // Another address: defined, with a PU concentration PU of its own.
  nofsim::clear_received();
  set("MAC", "02608C2F1B77");
  // After the refusal the same dialog is used again; only the address is different.
  press("OKButton");
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes def = blocks(kDefineLs)[0];
  EXPECT_EQ(bytes(def, 12, 8), ascii(name.c_str(), 8));
  EXPECT_EQ(def[93], 8) << "a downstream PU with XID, as copied";
  EXPECT_EQ(def[385], 1) << "PU concentration";
  // The copy must not take over the PU name of the original, so its PU is named after the new link
  // station.
  EXPECT_EQ(bytes(def, 386, 8), ebcdic(name.c_str(), 8)) << "its PU named after it";
  VGA_LS *copy = ls(central(), name.c_str());
  ASSERT_NE(copy, nullptr);
  // Changed: the description only, defined in place.
  nofsim::clear_received();
  // Without the copy argument the existing link station is opened for change.
  ASSERT_TRUE(open_ls(copy));
  set("Desc", "Second controller");
  press("OKButton");
  // With its name unchanged it is defined again in place, without a delete before it.
  EXPECT_EQ(verbs(), std::vector<NB_USHORT>{kDefineLs});
  EXPECT_EQ(bytes(blocks(kDefineLs)[0], 386, 8), ebcdic(name.c_str(), 8)) << "the PU it had";
  // Deleted from the node window.
  nofsim::clear_received();
  // It is looked up again by name, so no pointer from before the redefinition is used.
  copy = ls(central(), name.c_str());
  ASSERT_NE(copy, nullptr);
  press_line(&central()->connectivity_viewer_root, &copy->viewer);
  XtCallCallbacks(window_->menu_item_del, XmNactivateCallback, nullptr);
  app_settle();
  ASSERT_TRUE(box_of(&window_->common).open);
  // Deleting asks first. The question is shown over the node window, and the delete is expected
  // only after this answer.
  ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK));
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDeleteLs});
  EXPECT_EQ(bytes(blocks(kDeleteLs)[0], 12, 8), ascii(name.c_str(), 8));
  EXPECT_EQ(ls(central(), name.c_str()), nullptr);
  // The delete must reach the file too, or the link station would come back at the next start.
  EXPECT_EQ(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("ls " + name + "\n"), std::string::npos);
}

TEST_F(LanLinkStationDialog, OnALenNodeAnUnknownAdjacentNodeIsOfferedAsARemoteNode) {
  VGA_NODEW_DESC *branch_window = open_node_window("branch");
  ASSERT_NE(branch_window, nullptr);
  VGA_NODE *branch = node_named("branch");
  VGA_PORT *eth = port(branch, "ETHP0");
  ASSERT_NE(eth, nullptr);
  // Each row gives one answer to the question and the verbs it must lead to. Cancel sends nothing,
  // No defines only the link station, and OK defines the remote node and its LU before the link
  // station.
  struct Case {
    NB_USHORT answer;
    const char *cp;
    std::vector<NB_USHORT> sent;
  } cases[] = {
      {VGA_ANSWER_CANCEL, "LENA", {}},
      {VGA_ANSWER_NO, "LENB", {kDefineLs}},
      {VGA_ANSWER_OK, "LENC", {kDefineDir, kDefineDir, kDefineLs}},
  };
  unsigned n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cp);
    nofsim::clear_received();
    ASSERT_TRUE(open_new(branch, eth));
    EXPECT_FALSE(XtIsManaged(field("APPNMenu"))) << "no APPN choice on a LEN node";
    char mac[13];
    // The counter goes up in each round, so a link station defined earlier cannot collide with the
    // next by its MAC.
    std::snprintf(mac, sizeof mac, "4000000002%02u", n++);
    set("MAC", mac);
    toggle("IndepToggle");
    set("NodeNetName", "APPN");
    set("NodeName", c.cp);
    press("OKButton");
    // The box is only read here and not answered at once, since each row answers it differently.
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, VGA_BOX_QUESTION);
    EXPECT_TRUE(b.no);
    const std::string fq = std::string("APPN.") + c.cp;
    // The node name is passed to the message as 17 bytes of EBCDIC.
    EXPECT_EQ(b.text, box_text(453, "es", 17, ebcdic(fq.c_str(), 17).data()));
    EXPECT_EQ(b.help, "defremsys");
    ASSERT_TRUE(answer_box(dialog(), c.answer));
    EXPECT_EQ(verbs(), c.sent);
    if (c.sent.empty()) {
      EXPECT_NE(dialog(), nullptr) << "cancel leaves the dialog as it was";
      press("CancelButton");
      continue;
    }
    // The link station's define is the last one of the chain.
    const Bytes def = blocks(kDefineLs).back();
    EXPECT_EQ(def[93], 3) << "an end node or LEN node";
    EXPECT_EQ(def[446], 0) << "no CP-CP sessions on a LEN node";
    if (c.answer == VGA_ANSWER_OK) {
      // Two entries are expected in this order. The remote node itself comes first, of type 244
      // and without a parent; then its LU, of type 243, with the node as parent, so the parent
      // exists before its child is defined.
      const Bytes cp = blocks(kDefineDir)[0];
      EXPECT_EQ(bytes(cp, 12, 17), ebcdic(fq.c_str(), 17));
      EXPECT_EQ(u16(cp, 30), 244);
      EXPECT_EQ(bytes(cp, 80, 17), Bytes(17, 0)) << "a LEN node's remote node has no parent";
      EXPECT_EQ(u16(cp, 98), 244);
      Bytes desc(32, 0);
      const std::string text = box_text(485, "");
      // At most 31 characters are taken, so the 32-byte field still ends with a zero.
      std::memcpy(desc.data(), text.data(), std::min<std::size_t>(31, text.size()));
      EXPECT_EQ(bytes(cp, 32, 32), desc);
      const Bytes lu = blocks(kDefineDir)[1];
      EXPECT_EQ(u16(lu, 30), 243);
      EXPECT_EQ(bytes(lu, 80, 17), ebcdic(fq.c_str(), 17));
      EXPECT_EQ(u16(lu, 98), 244);
      // By now the link station dialog has closed, so the message about the remote node is shown
      // over the branch office's window.
      Box info = box_of(&branch_window->common);
      ASSERT_TRUE(info.open);
      EXPECT_EQ(info.text, box_text(452, "es", 17, ebcdic(fq.c_str(), 17).data()));
      EXPECT_EQ(info.help, "autolsremncplu");
      ASSERT_TRUE(answer_box(&branch_window->common));
      Bytes key = ebcdic(fq.c_str(), 17);
      auto *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&branch->rem_sys_tree, key.data()));
      ASSERT_NE(sys, nullptr);
      // The entry must stand for a defined remote node, which the real flag tells.
      EXPECT_TRUE(sys->real);
    }
  }
  // The link station and its remote node, found again by the program
  // started afresh over the same files (in a process of its own).
  const std::string copy = copy_domain("llc2l-restart", nofsim::domain_dir());
  // The test program runs itself again, limited by the filter to the restart tests. The process
  // number is written out because /proc/self would mean the shell that runs the command.
  const std::string cmd = "XOMB_LLC2L_RESTART_DOMAIN='" + copy + "' '/proc/" + std::to_string(::getpid()) +
                          "/exe' --gtest_filter='LanLinkStationAfterRestart.*' >'" + scratch_path("restart.log") +
                          "' 2>&1";
  const int status = std::system(cmd.c_str());
  // A failed test in the second process makes the status nonzero, and its log is then printed
  // here.
  EXPECT_EQ(status, 0) << read_text(scratch_path("restart.log"));
}

// Run by the test above in a process of its own, over the files it left.
class LanLinkStationAfterRestart : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    const char *dir = std::getenv("XOMB_LLC2L_RESTART_DOMAIN");
    // In an ordinary run the variable is not set and this suite starts no program.
    if (dir != nullptr) start({}, dir);
  }
  static void TearDownTestSuite() {
    // Guarded, since after a skipped run there is no program to finish.
    if (started_) app_finish();
  }
  void SetUp() override {
    // The skip returns from SetUp at once, so the base class is not set up without a program.
    if (std::getenv("XOMB_LLC2L_RESTART_DOMAIN") == nullptr) GTEST_SKIP() << "run by the LEN node test";
    RunningProgram::SetUp();
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too, hence the same guard.
    if (started_) RunningProgram::TearDown();
  }
};

TEST_F(LanLinkStationAfterRestart, FindsTheLinkStationAndItsRemoteNode) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  unsigned found = 0;
  // The default name of the link station is not known in this process, so the whole tree is walked
  // and the entry is recognised by its adjacent node.
  for (auto *l = static_cast<VGA_LS *>(AVL_FIRST(branch->ls_tree)); l;
       l = static_cast<VGA_LS *>(ntl_avl_next(&l->node_leaf))) {
    if (std::memcmp(VGA_LS_ENTRY::adjacent_name::ptr(l->vcb), ebcdic("APPN.LENC", 17).data(), 17) != 0) continue;
    ++found;
    // These values come from the file alone: an address of MAC and SAP, the first byte of the MAC,
    // and the type of an end node or LEN node.
    EXPECT_EQ(VGA_LS_ENTRY::address_length::get(l->vcb), 7);
    EXPECT_EQ(VGA_LS_ENTRY::remote_mac::ptr(l->vcb)[0], 0x40);
    EXPECT_EQ(VGA_LS_ENTRY::adjacent_cp_type::get(l->vcb), 3);
    // The port name is 8 bytes with blanks and without a terminator, so the length is given.
    EXPECT_EQ(std::string(l->parent->name, 8), "ETHP0   ");
  }
  // Exactly one: a second entry would mean that reading the file had doubled the link station.
  EXPECT_EQ(found, 1u);
  Bytes key = ebcdic("APPN.LENC", 17);
  auto *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&branch->rem_sys_tree, key.data()));
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->real);
  EXPECT_NE(AVL_FIRST(sys->remote_plu_tree), nullptr) << "with its own LU";
}

}  // namespace
