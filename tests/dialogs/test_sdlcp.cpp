// The SDLC port dialog in the running program over the sample domain: what
// each OK sends, checked byte by byte at the offsets of the verb's tables
// (never through the program's layouts), the line type and link role table,
// the poll address, the role change that redefines a port, and the choices
// a switched line hides.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgasdlcp.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// These opcodes are also the filter of sequence(), which is how a test proves that a port was
// deleted before it was defined again, or that no DLC was defined.
constexpr NB_USHORT kDefinePort = 0x2041, kDeletePort = 0x2045, kDefineDlc = 0x2039;

// An SDLC port of the tests' own on the sample's SDLC DLC: a leased
// secondary port without link stations.
const char *const kExtra = R"(
port SDLCNL
    dlc = SDLC0
    number = 7
    port_type = non_switched
    link_role = secondary
    activation_limit = 1
)";

// An empty result for a range past the end makes expect_block() report a mismatch for that field
// rather than read outside the block.
Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
  if (at + n > b.size()) return Bytes();
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// Short names are filled with blanks and long ones cut at n. The same eight-byte form serves as
// the key of the port tree and as the expected name in a block.
Bytes ascii(const std::string &text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Low byte first, as the blocks hold it: 265 is 0x0109 and becomes 09 01.
Bytes u16(unsigned v) { return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)}; }
// Four bytes, lowest first: 10000 is 0x2710 and becomes 10 27 00 00.
Bytes u32(unsigned long v) {
  return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
               static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 24) & 0xFF)};
}
// One byte for each value, for fields that are single bytes or runs of them. A number wider than a
// byte would lose its upper bits here, so those go through u16() or u32().
Bytes raw(std::initializer_list<unsigned> v) {
  Bytes b;
  for (unsigned x : v) b.push_back(static_cast<unsigned char>(x));
  return b;
}
// The marker for a read past the end lies above 0xFFFF, so it cannot equal a value made from two
// bytes.
unsigned get16(const Bytes &b, std::size_t at) { return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0xDEAD0000u; }

// One expected piece of a block. The offset counts from the start of the whole block, and the
// length of want decides how many bytes are compared and marked as listed.
struct Field {
  std::size_t at;
  Bytes want;
  const char *what;
};
// The listed fields hold their values; every byte not listed is zero.
void expect_block(const Bytes &b, const std::vector<Field> &fields, const char *where) {
  std::vector<bool> listed(b.size(), false);
  // Bytes 2 and 3 lie between the opcode and the return codes and are not exempt, so they must be
  // zero unless a field lists them.
  for (std::size_t i = 0; i < 2 && i < b.size(); ++i) listed[i] = true;   // the opcode
  for (std::size_t i = 4; i < 12 && i < b.size(); ++i) listed[i] = true;  // the return codes
  for (const Field &f : fields) {
    EXPECT_EQ(bytes(b, f.at, f.want.size()), f.want) << where << ": " << f.what << " at " << f.at;
    // The bound on b.size() keeps a field beyond a short block from writing outside listed; the
    // comparison above has already reported it.
    for (std::size_t i = f.at; i < f.at + f.want.size() && i < b.size(); ++i) listed[i] = true;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!listed[i]) {
      // Any stray byte is reported with its own index and the loop goes on, so one run shows all
      // the places where the table and the block differ.
      EXPECT_EQ(b[i], 0) << where << ": byte " << i;
    }
  }
}

// A new leased secondary port of implementation type 1 as the tables give
// it: the define data from 20, the port-specific data from 720 and the
// link-specific data from 1168.
std::vector<Field> sdlc_defaults(const std::string &name, unsigned number) {
  // The lengths and offsets tie together: 720 + 448 is 1168, where the link-specific data begins,
  // and 1168 + 472 is 1640, the size of the block. The plus offsets in the texts count from 720 or
  // 1168. Fields expected to be zero are listed too, so that a mismatch names them.
  return {
      {12, ascii(name, 8), "port name"},
      {52, raw({1}), "initially active"},
      {68, ascii("SDLC0", 8), "the DLC's name"},
      {76, raw({1}), "port type: leased"},
      {84, u32(number), "port number"},
      {88, u16(265), "maximum BTU size"},
      {90, u16(1), "total limit"},
      {92, u16(0), "inbound limit"},
      {94, u16(1), "outbound limit"},
      {96, raw({2}), "link role: secondary"},
      {124, u16(30), "124"},
      {126, u16(10), "126"},
      {128, u16(10), "128"},
      {130, raw({0, 7}), "half duplex, I-frame window 7"},
      {132, u16(7), "132"},
      {134, u16(265), "implicit maximum BTU"},
      {138, u16(1), "port address length"},
      {140, raw({0}), "port address: 0"},
      {692, raw({1}), "692"},
      {694, raw({0, 1}), "implicit HPR 0, link-level error recovery 1"},
      {697, raw({0x46}), "effective capacity"},
      {706, raw({1, 0x71}), "security, propagation delay"},
      {709, raw({0x80, 0x80, 0x80}), "user-defined characteristics"},
      {714, u16(448), "port-specific length"},
      {716, u16(472), "link-specific length"},
      // port-specific data
      {720, u16(1), "+0 implementation type"},
      {756, u32(1000), "+36 idle timer unit"},
      {760, u16(60), "+40 idle timer count"},
      {764, u32(1000), "+44"},
      {768, u16(60), "+48"},
      {770, raw({1}), "+50"},
      {772, u32(1000), "+52"},
      {776, u16(5), "+56"},
      {780, u32(1000), "+60 link connection timer unit"},
      {784, u16(60), "+64 link connection timer count"},
      {788, u16(0), "+68 full duplex"},
      {790, u16(0), "+70 full duplex again"},
      {794, u16(0), "+74 line type code: leased"},
      {796, u16(256), "+76"},
      {798, u16(10), "+78"},
      {802, u16(364), "+82"},
      {808, raw({0x40}), "+88 line flags: NRZI"},
      {816, u16(8), "+96"},
      {818, u16(1), "+98"},
      {1157, raw({1}), "+437"},
      {1158, u16(300), "+438"},
      // link-specific data
      {1168, u16(1), "+0 implementation type"},
      {1208, u32(3000), "+40 contact timer"},
      {1212, u16(10), "+44 contact retry limit"},
      {1216, u32(10000), "+48"},
      {1220, u16(0xFFFF), "+52"},
      {1224, u32(10000), "+56"},
      {1228, u16(2), "+60"},
      {1232, u32(100), "+64 NVE timer"},
      {1236, u16(0xFFFF), "+68"},
      {1240, u32(500), "+72"},
      {1244, u16(0xFFFF), "+76"},
      {1248, u32(2000), "+80 response timer"},
      {1252, u16(10), "+84 response retry limit"},
      {1256, u32(2000), "+88"},
      {1260, u16(10), "+92"},
      {1269, raw({0xBF}), "+101"},
      {1270, u16(1), "+102"},
      {1272, u16(364), "+104"},
      {1280, raw({0x40}), "+112 line flags: NRZI"},
      {1288, u16(8), "+120"},
      {1290, u16(1), "+122"},
      {1629, raw({1}), "+461"},
      {1630, u16(300), "+462"},
  };
}

// The index, not the card itself, is what the dialog is opened with. Both protocol and platform
// must match. If no row does, the failure is recorded and 0 returned, so the test runs on but is
// already failed.
NB_ULONG sdlc_card_row() {
  for (NB_ULONG i = 0; vga_ptdlg_card(i) != nullptr; ++i)
    if (vga_ptdlg_card(i)->protocol == VGA_DLC_SDLC && vga_ptdlg_card(i)->platform == gvga_platform) return i;
  ADD_FAILURE() << "no SDLC card row";
  return 0;
}

// The program is started once for the suite, over its own copy of the domain. Ports that one test
// defines may therefore be there for the next, which is why the new port tests read the name and
// number from the dialog instead of assuming them.
class SdlcPortDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = copy_domain("sdlcp-src-" + std::to_string(::getpid()), "");
    {
      // The stream's block ends before start(), so the extra port is on disk when the program is
      // given the directory.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Clearing comes after the node window is opened, so sequence() and blocks() count from the
    // test's own first step.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // The simulator is released before the settle, and boxes are dismissed before their dialog is
    // closed. The scripts are cleared last so that none stays behind for the next test.
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SDLCP)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_SDLCP);
    // With several dialogs open the last in the list is taken. Null means none is open, which the
    // tests also use to check that OK closed the dialog.
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    // The loose binding finds the widget at any depth, so the tests do not depend on how the rows
    // are nested. With no dialog open the result is null.
    return d ? XtNameToWidget(d->main_widget, (std::string("*sdlcp") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first, since typing adds to what is there. There is no settle here; the press() that
    // usually follows does it.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // A choice of an option menu as a user makes it.
  static void pick(const char *menu, const char *entry) {
    Widget m = field(menu), e = field(entry);
    ASSERT_NE(m, nullptr) << menu;
    ASSERT_NE(e, nullptr) << entry;
    // The entry is pressed directly and not through its menu, so the history is set first.
    // chosen() reads that same resource, and the dialog may change it again in answer to the
    // press, as a switched type does to a multipoint role.
    XtVaSetValues(m, XmNmenuHistory, e, nullptr);
    app_press(e);
    app_settle();
  }
  static std::string chosen(const char *menu) {
    Widget h = nullptr;
    XtVaGetValues(field(menu), XmNmenuHistory, &h, nullptr);
    // This is the full widget name, so expected values carry the prefix, as in sdlcpTypeLeased,
    // while pick() and field() take the role without it.
    return h ? XtName(h) : "";
  }
  static bool managed(const char *role) {
    Widget w = field(role);
    // A widget that does not exist counts as not managed, so a row left out altogether and a row
    // merely hidden give the same answer.
    return w != nullptr && XtIsManaged(w);
  }
  static bool sensitive(const char *role) {
    Widget w = field(role);
    // Xt also takes the ancestors into account, so an entry under an insensitive parent is
    // reported as insensitive.
    return w != nullptr && XtIsSensitive(w);
  }
  static Widget focused() {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XmGetFocusWidget(d->main_widget) : nullptr;
  }
  bool open_new() {
    // The null port is what makes this a new port; open_port() passes the port to be changed in
    // the same place.
    if (!vga_display_sdlc_port_dialog(central(), nullptr, 0, sdlc_card_row())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  bool open_port(VGA_PORT *p) {
    if (p == nullptr) return false;
    if (!vga_display_sdlc_port_dialog(central(), p, 0, sdlc_card_row())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  static std::vector<NB_USHORT> sequence() {
    std::vector<NB_USHORT> out;
    // Keeps the order of arrival and drops other opcodes, so unrelated verbs cannot disturb a
    // comparison of the whole list.
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefinePort || op == kDeletePort || op == kDefineDlc) out.push_back(op);
    return out;
  }
  // The one box of a refusal: its text and help, then answered.
  static void expect_refusal(NB_USHORT message, const char *help) {
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open) << message;
    EXPECT_EQ(b.text, box_text(message, ""));
    EXPECT_EQ(b.help, help);
    ASSERT_TRUE(answer_box(dialog()));
    // After the answer OK must work again, because the tests correct the field and press it a
    // second time in the same dialog.
    EXPECT_TRUE(sensitive("OKButton"));
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

// ---------------------------------------------------------------- opening
TEST_F(SdlcPortDialog, TheNodeWindowAndItsAddDialogOpenIt) {
  VGA_PORT *p = port("SDLCP0");
  ASSERT_NE(p, nullptr);
  // Zooming acts on the selected line, so the port's line is pressed first.
  press_line(&central()->connectivity_viewer_root, &p->viewer);
  vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_SDLC_PORT);
  EXPECT_EQ(p->gui_data.dialog, dialog());
  // The name is passed with its blanks because the length before it is 8, the full width of the
  // field.
  EXPECT_EQ(app_title(dialog()->shell), box_text(1156, "cs cs", 8, "SDLCP0  ", 7, "central"));
  EXPECT_EQ(app_text(field("Name")), "SDLCP0");
  EXPECT_EQ(chosen("TypeMenu"), "sdlcpTypeLeased");
  // Closed before the second half, so that the dialog found there can only be the one for the new
  // port.
  vga_close_children(dialog(), 1, 1);
  app_settle();

  // The context-add dialog with the SDLC card chosen.
  vga_nodew_clear_selection(central());
  vga_nodew_pane_selection(window_, vga_nodew_pane_form(window_, VGA_NODEW_PANE_LINKS));
  vga_nodew_add_items(window_->button_add_icon, nullptr, nullptr);
  app_settle();
  std::vector<VGA_DIALOG_DESC *> add = displayed_dialogs(VGA_UID_NCTXD);
  ASSERT_EQ(add.size(), 1u);
  Widget list = XtNameToWidget(add[0]->main_widget, "*nctxdCardList");
  ASSERT_NE(list, nullptr);
  const std::string sdlc_card = catgets(gvga_catalog, VGA_CARD_SET, 67, "");
  Widget pane = nullptr, chosen_entry = nullptr;
  // The entries of an option menu are children of its pulldown pane and not of the menu itself, so
  // the pane is fetched first and its children are searched.
  XtVaGetValues(list, XmNsubMenuId, &pane, nullptr);
  ASSERT_NE(pane, nullptr);
  WidgetList kids = nullptr;
  Cardinal n = 0;
  XtVaGetValues(pane, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
  // The entry is found by its label from the message catalog, so the test does not depend on the
  // order of the cards.
  for (Cardinal i = 0; i < n; ++i)
    if (app_label(kids[i]) == sdlc_card) chosen_entry = kids[i];
  ASSERT_NE(chosen_entry, nullptr) << "the card menu offers " << sdlc_card;
  XtVaSetValues(list, XmNmenuHistory, chosen_entry, nullptr);
  app_press(chosen_entry);
  app_settle();
  app_press(XtNameToWidget(add[0]->main_widget, "*nctxdOKButton"));
  app_settle();
  ASSERT_NE(dialog(), nullptr) << "the SDLC port dialog opens for a new port";
  // A new port has no record of its own yet, so its dialog is kept at the node, whereas the dialog
  // of an existing port hangs on that port.
  EXPECT_EQ(central()->gui_data.sdlc_port_dialog, dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1152, "cs", 7, "central"));
}

// ---------------------------------------------------------------- a new port
TEST_F(SdlcPortDialog, ANewPortIsLeasedSecondaryNrziHalfDuplexAndSendsTheTablesDefaults) {
  ASSERT_TRUE(open_new());
  EXPECT_EQ(chosen("TypeMenu"), "sdlcpTypeLeased");
  EXPECT_EQ(chosen("RoleMenu"), "sdlcpRoleSecondary");
  EXPECT_EQ(chosen("NRZMenu"), "sdlcpNRZI");
  EXPECT_EQ(chosen("DuplexMenu"), "sdlcpHalfDuplex");
  // The field shows C1 although the block below carries 0 at byte 140: on a leased port the row is
  // hidden, and a hidden row is not read.
  EXPECT_EQ(app_text(field("PollAddress")), "C1") << "address 0 shows C1";
  EXPECT_FALSE(managed("PollAddressRowColumn")) << "a leased port has no poll address row";
  EXPECT_TRUE(XmToggleButtonGetState(field("Active")));
  EXPECT_FALSE(managed("DialStringRow")) << "not on this platform";
  EXPECT_FALSE(managed("PhysicalLinkRow"));
  EXPECT_FALSE(managed("DTRRow"));
  app_screenshot("sdlcp-new");
  // Name and number are proposed by the dialog and must be read now, since OK closes it and the
  // fields go with it.
  const std::string name = app_text(field("Name"));
  const unsigned number = static_cast<unsigned>(std::stoul(app_text(field("PortNumber"))));
  press("OKButton");
  // Comparing the whole sequence also shows that no DEFINE_DLC went out: the DLC is already there.
  ASSERT_EQ(sequence(), std::vector<NB_USHORT>{kDefinePort}) << "on the DLC of adapter 0";
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 1640u);
  expect_block(b, sdlc_defaults(name, number), "DEFINE_PORT");
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  ASSERT_NE(port(name.c_str()), nullptr);
  // The newline after the name keeps a longer name with the same beginning from matching.
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("port " + name + "\n"), std::string::npos);
}

TEST_F(SdlcPortDialog, EveryLineTypeAndRoleSetsThePortTypeLimitsRoleAndLineCode) {
  struct Case {
    const char *type, *role;
    // Both switched types send port type 2. They are told apart by the limits and the line code:
    // incoming has inbound 1, outbound 0 and code 2, outgoing has inbound 0, outbound 1 and code
    // 1.
    unsigned port_type, total, inbound, outbound, role_byte, line_code, multipoint68;
  } cases[] = {
      {"TypeLeased", "RoleNeg", 1, 1, 0, 1, 0, 0, 0xFFFF},
      {"TypeLeased", "RolePrimary", 1, 1, 0, 1, 1, 0, 0xFFFF},
      {"TypeLeased", "RoleSecondary", 1, 1, 0, 1, 2, 0, 0xFFFF},
      {"TypeLeased", "RolePrimaryMulti", 1, 254, 0, 254, 1, 0, 250},
      {"TypeLeased", "RoleSecondaryMultiPU", 1, 254, 0, 254, 2, 0, 0xFFFF},
      {"TypeSwitchedIn", "RoleNeg", 2, 1, 1, 0, 0, 2, 0xFFFF},
      {"TypeSwitchedIn", "RolePrimary", 2, 1, 1, 0, 1, 2, 0xFFFF},
      {"TypeSwitchedIn", "RoleSecondary", 2, 1, 1, 0, 2, 2, 0xFFFF},
      {"TypeSwitchedOut", "RoleNeg", 2, 1, 0, 1, 0, 1, 0xFFFF},
      {"TypeSwitchedOut", "RolePrimary", 2, 1, 0, 1, 1, 1, 0xFFFF},
      {"TypeSwitchedOut", "RoleSecondary", 2, 1, 0, 1, 2, 1, 0xFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.role);
    // Each case starts with no received blocks, so the count of one below belongs to this case
    // alone.
    nofsim::clear_received();
    ASSERT_TRUE(open_new());
    // The type goes first because it decides which roles can be chosen. The multipoint roles
    // appear in the table with the leased type alone.
    pick("TypeMenu", c.type);
    pick("RoleMenu", c.role);
    press("OKButton");
    std::vector<Bytes> sent = blocks(kDefinePort);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes &b = sent[0];
    ASSERT_EQ(b.size(), 1640u);
    EXPECT_EQ(b[76], c.port_type);
    EXPECT_EQ(get16(b, 90), c.total);
    EXPECT_EQ(get16(b, 92), c.inbound);
    EXPECT_EQ(get16(b, 94), c.outbound);
    EXPECT_EQ(b[96], c.role_byte);
    EXPECT_EQ(get16(b, 720 + 74), c.line_code);
    // The field is 250 for a primary multipoint port and 0xFFFF in the other ten cases, the
    // secondary port with several PUs included.
    EXPECT_EQ(get16(b, 1168 + 68), c.multipoint68);
    // The row is shown for an incoming port whose role is negotiable or secondary, so its C1 is
    // sent there. In the other cases the row is hidden and the address stays 0.
    EXPECT_EQ(b[140], std::string(c.type) == "TypeSwitchedIn" && std::string(c.role) != "RolePrimary" ? 0xC1 : 0)
        << "the shown C1 is sent where the row is read";
    EXPECT_EQ(dialog(), nullptr);
  }
}

TEST_F(SdlcPortDialog, EncodingAndDuplexGoIntoBothLineFlagBytes) {
  ASSERT_TRUE(open_new());
  pick("NRZMenu", "NRZ");
  pick("DuplexMenu", "FullDuplex");
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(b[130], 1) << "full duplex";
  EXPECT_EQ(get16(b, 720 + 68), 1u);
  EXPECT_EQ(get16(b, 720 + 70), 1u);
  // 0x90 is 0x80 for constant RTS plus 0x10 for full duplex. The NRZI bit, 0x40 in the defaults,
  // must be gone. The link byte below has the 0x10 without the 0x80.
  EXPECT_EQ(b[720 + 88], 0x90) << "constant RTS and full duplex, NRZ";
  EXPECT_EQ(b[1168 + 112], 0x10) << "full duplex, NRZ";
}

// ---------------------------------------------------------------- switched lines
TEST_F(SdlcPortDialog, ASwitchedLineHasNoMultipointRolesAndLeasedGivesThemBack) {
  ASSERT_TRUE(open_new());
  // The multipoint role is chosen while the line is still leased. Switching the type must then
  // move the menu from RolePrimaryMulti to RolePrimary, not merely disable the entry.
  pick("RoleMenu", "RolePrimaryMulti");
  pick("TypeMenu", "TypeSwitchedIn");
  EXPECT_EQ(chosen("RoleMenu"), "sdlcpRolePrimary");
  EXPECT_FALSE(sensitive("RolePrimaryMulti"));
  EXPECT_FALSE(sensitive("RoleSecondaryMultiPU"));
  EXPECT_FALSE(managed("PollAddressRowColumn")) << "a primary incoming port has no poll address of its own";
  pick("TypeMenu", "TypeLeased");
  EXPECT_TRUE(sensitive("RolePrimaryMulti"));
  EXPECT_TRUE(sensitive("RoleSecondaryMultiPU"));
  // Going back to leased makes the multipoint roles available again but does not bring back the
  // earlier choice.
  EXPECT_EQ(chosen("RoleMenu"), "sdlcpRolePrimary") << "the role stays";
  pick("TypeMenu", "TypeSwitchedOut");
  // An outgoing line hides encoding and duplex along with the poll address. An incoming line shows
  // them again below, so hiding is undone by the next change of type.
  EXPECT_FALSE(managed("NRZMenu"));
  EXPECT_FALSE(managed("DuplexMenu"));
  EXPECT_FALSE(managed("PollAddressRowColumn"));
  pick("TypeMenu", "TypeSwitchedIn");
  pick("RoleMenu", "RoleSecondary");
  EXPECT_TRUE(managed("PollAddressRowColumn"));
  EXPECT_TRUE(managed("NRZMenu"));
  app_screenshot("sdlcp-switched-in");
}

TEST_F(SdlcPortDialog, ThePollAddressOfASwitchedIncomingPort) {
  ASSERT_TRUE(open_new());
  pick("TypeMenu", "TypeSwitchedIn");
  // The secondary role keeps the poll address row shown, and a shown row is checked on OK.
  pick("RoleMenu", "RoleSecondary");
  // FF is refused on an incoming port too. The others are zero, one digit where two are needed,
  // and nothing at all.
  for (const char *bad : {"FF", "00", "1", ""}) {
    SCOPED_TRACE(bad);
    set("PollAddress", bad);
    press("OKButton");
    expect_refusal(1154, "sdlcp");
    // Checked after the box is answered, so the user lands on the field that needs correcting.
    EXPECT_EQ(focused(), field("PollAddress"));
  }
  EXPECT_TRUE(sequence().empty()) << "nothing was sent";
  set("PollAddress", "C2");
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_EQ(blocks(kDefinePort)[0][140], 0xC2);
}

TEST_F(SdlcPortDialog, TheHiddenPollRowOfAPrimaryIncomingPortIsNeitherReadNorChecked) {
  // A switched incoming primary port with address C5.
  ASSERT_TRUE(open_new());
  const std::string name = app_text(field("Name"));
  pick("TypeMenu", "TypeSwitchedIn");
  set("PollAddress", "C5");
  // The role is changed after C5 was typed, so the field still holds C5 when its row disappears.
  // The 0 in the block shows that the text was ignored.
  pick("RoleMenu", "RolePrimary");
  EXPECT_FALSE(managed("PollAddressRowColumn"));
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_EQ(blocks(kDefinePort)[0][140], 0) << "a new port's address: the hidden row is not read";
  // The port changed: its hidden row holds a bad address, which neither
  // refuses the define nor replaces the stored one.
  VGA_PORT *p = port(name.c_str());
  ASSERT_NE(p, nullptr);
  // The define above sent 0, so C5 is written straight into the stored entry. Without it the test
  // could not tell a kept address from a default one.
  p->vcb[VGA_PORT_ENTRY::local_address::off] = 0xC5;  // as the node would hold it
  nofsim::clear_received();
  ASSERT_TRUE(open_port(p));
  EXPECT_EQ(chosen("TypeMenu"), "sdlcpTypeSwitchedIn");
  EXPECT_EQ(chosen("RoleMenu"), "sdlcpRolePrimary");
  EXPECT_EQ(app_text(field("PollAddress")), "C5");
  EXPECT_FALSE(managed("PollAddressRowColumn"));
  // Set directly, because a hidden field cannot be typed into. If the row were checked, 00 would
  // be refused; if it were read, byte 140 would be 0 instead of C5.
  XmTextFieldSetString(field("PollAddress"), const_cast<char *>("00"));
  press("OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u) << "no 1154 for a hidden field";
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(b[140], 0xC5) << "the stored address";
  EXPECT_EQ(b[76], 2);
  EXPECT_EQ(get16(b, 92), 1u);
  EXPECT_EQ(b[96], 1);
}

// ---------------------------------------------------------------- a changed role
TEST_F(SdlcPortDialog, AChangedLinkRoleRedefinesThePortUnlessItHasLinkStations) {
  VGA_PORT *with_ls = port("SDLCP0");
  ASSERT_NE(with_ls, nullptr);
  // The refusal depends on this link station, so the test stops here if the sample no longer has
  // one.
  ASSERT_NE(with_ls->ls_tree.first, nullptr) << "the sample's SDLC port has a link station";
  ASSERT_TRUE(open_port(with_ls));
  // The port must start as primary, or picking secondary would not be a change and nothing would
  // be refused.
  ASSERT_EQ(VGA_PORT_ENTRY::link_role::get(with_ls->vcb), 1) << "the sample's port is primary";
  pick("RoleMenu", "RoleSecondary");
  press("OKButton");
  expect_refusal(1153, "cantchangeporthasls");
  EXPECT_TRUE(sequence().empty());
  // A refused dialog stays open, so it is closed before the next port's dialog is opened.
  if (dialog()) vga_close_children(dialog(), 1, 1);
  app_settle();
  nofsim::clear_received();

  ASSERT_TRUE(open_port(port("SDLCNL")));
  EXPECT_EQ(chosen("RoleMenu"), "sdlcpRoleSecondary");
  pick("RoleMenu", "RolePrimary");
  press("OKButton");
  // The delete must come before the define, since both name the same port and the other order
  // would remove the new definition.
  ASSERT_EQ(sequence(), (std::vector<NB_USHORT>{kDeletePort, kDefinePort}));
  const Bytes del = blocks(kDeletePort)[0];
  EXPECT_EQ(bytes(del, 12, 8), ascii("SDLCNL", 8)) << "DELETE_PORT names the port";
  const Bytes def = blocks(kDefinePort)[0];
  EXPECT_EQ(def[96], 1);
  // Looked up again by name, because the entry was deleted and defined anew and a pointer from
  // before need not be valid.
  VGA_PORT *again = port("SDLCNL");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(VGA_PORT_ENTRY::link_role::get(again->vcb), 1);
}

}  // namespace
