// The SDLC link station dialog in the running program over the sample
// domain: the default poll address by port, the FF and C1 swap when the
// Port field changes, the label that replaces the address row on a switched
// incoming port, and the DEFINE_LS it sends, checked byte by byte at the
// offsets of the verb's table.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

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
#include "vga/ports/vgasdlcl.h"
#include "vga/ports/vgasdlcp.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

typedef std::vector<unsigned char> Bytes;
constexpr NB_USHORT kDefineLs = 0x2040;

// A switched outgoing primary port with one link station at most and a
// leased secondary port, both on the sample's SDLC DLC.
const char *const kExtra = R"(
port SWPRI
    dlc = SDLC0
    number = 5
    port_type = switched
    link_role = primary
    activation_limit = 1
port LEASED
    dlc = SDLC0
    number = 6
    port_type = non_switched
    link_role = secondary
    activation_limit = 1
)";

// Pads with blanks to n bytes and cuts longer text, so ascii("SWPRI", 8) is SWPRI and three
// blanks. The port lookup uses this form as its key, and the block checks expect it in name
// fields.
Bytes ascii(const std::string &text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// A range that runs past the end gives an empty vector, so a short block fails the comparison
// instead of reading outside the vector.
Bytes bytes_of(const Bytes &b, std::size_t at, std::size_t n) {
  if (at + n > b.size()) return Bytes();
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// Reads the low byte first: D4 05 gives 0x05D4, which is 1492. Past the end it returns a marker
// above 0xFFFF, which no two bytes can produce, so a short block cannot match by chance.
unsigned get16(const Bytes &b, std::size_t at) { return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0xDEAD0000u; }
// The top byte is widened before the shift by 24, because a byte of 0x80 or more would not fit a
// signed int there. B8 0B 00 00 gives 3000.
unsigned long get32(const Bytes &b, std::size_t at) {
  return at + 4 <= b.size() ? b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned long>(b[at + 3]) << 24)
                            : 0xDEAD0000ul;
}

class SdlcLsDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The two ports are appended to a private copy of the domain before start() is given that
    // directory. The process id in the name keeps runs going on at the same time apart.
    const std::string dir = copy_domain("sdlcl-src-" + std::to_string(::getpid()), "");
    {
      // The inner block closes the stream, so the appended ports are flushed to the file before
      // the program starts.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    // Cleared after the node window is open, so whatever was received up to then does not count in
    // the test's own blocks.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // Port dialogs are closed too, because switched_incoming() opens one and may leave it open
    // when its OK is refused. Boxes are dismissed before the dialog under them is closed.
    for (NB_USHORT id : {static_cast<NB_USHORT>(VGA_UID_SDLCL), static_cast<NB_USHORT>(VGA_UID_SDLCP)})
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
  static VGA_DIALOG_DESC *dialog(NB_USHORT id = VGA_UID_SDLCL) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role, NB_USHORT id = VGA_UID_SDLCL) {
    VGA_DIALOG_DESC *d = dialog(id);
    // The asterisk is Xt's loose binding, so the widget is found at any depth below the main
    // widget. Callers pass the role without the prefix: "Poll" becomes *sdlclPoll.
    const char *prefix = id == VGA_UID_SDLCL ? "*sdlcl" : "*sdlcp";
    return d ? XtNameToWidget(d->main_widget, (std::string(prefix) + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The old text is removed first because app_type() adds to the field as typing does. An empty
    // text therefore leaves the field empty, which the bad address loop uses.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
    app_settle();
  }
  static void press(const char *role, NB_USHORT id = VGA_UID_SDLCL) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static bool managed(const char *role) {
    Widget w = field(role);
    return w != nullptr && XtIsManaged(w);
  }
  bool open_new(VGA_PORT *p) {
    // A null port gives false, so a failed port lookup shows up at the caller's ASSERT_TRUE.
    if (p == nullptr || !vga_display_sdlc_ls_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  // A switched incoming port, defined through the SDLC port dialog.
  VGA_PORT *switched_incoming(const char *role_entry) {
    for (NB_ULONG i = 0; vga_ptdlg_card(i) != nullptr; ++i) {
      // Finds the row that is both SDLC and of the running platform; its index i is what the port
      // dialog is opened with.
      if (vga_ptdlg_card(i)->protocol != VGA_DLC_SDLC || vga_ptdlg_card(i)->platform != gvga_platform) continue;
      if (!vga_display_sdlc_port_dialog(central(), nullptr, 0, i)) return nullptr;
      app_settle();
      // The name is the one the dialog proposes. It is read before OK, which closes the dialog,
      // and is then the key for finding the new port.
      const std::string name = app_text(field("Name", VGA_UID_SDLCP));
      for (const char *pick : {"TypeSwitchedIn", role_entry}) {
        Widget e = field(pick, VGA_UID_SDLCP);
        // The first letter selects the menu: TypeSwitchedIn goes to TypeMenu, and the Role entries
        // go to RoleMenu. The type is picked first.
        Widget menu = field(pick[0] == 'T' ? "TypeMenu" : "RoleMenu", VGA_UID_SDLCP);
        // Pressing the entry widget directly does not go through the option menu, so the menu's
        // history is set by hand to show the entry as chosen.
        XtVaSetValues(menu, XmNmenuHistory, e, nullptr);
        app_press(e);
        app_settle();
      }
      if (managed_in_port("PollAddressRowColumn")) {
        // C7 differs from the usual C1, so a label that shows C7 must have taken it from this
        // port. With a primary role the row is hidden and this step is skipped.
        XmTextFieldSetString(field("PollAddress", VGA_UID_SDLCP), const_cast<char *>("C7"));
      }
      press("OKButton", VGA_UID_SDLCP);
      return port(name.c_str());
    }
    return nullptr;
  }
  static bool managed_in_port(const char *role) {
    Widget w = field(role, VGA_UID_SDLCP);
    return w != nullptr && XtIsManaged(w);
  }
  // OK, and the DEFINE_LS it sent (empty when none: the box is reported).
  Bytes ok_and_block() {
    nofsim::clear_received();
    press("OKButton");
    std::vector<Bytes> sent = blocks(kDefineLs);
    // When the count is not one and the dialog is still open, the text of its box goes into the
    // failure. If the dialog has closed without sending, the empty result fails the caller's size
    // check instead.
    if (sent.size() != 1 && dialog() != nullptr) {
      Box b = box_of(dialog());
      ADD_FAILURE() << "no DEFINE_LS; box: " << b.text;
      return Bytes();
    }
    return sent.empty() ? Bytes() : sent[0];
  }
};

TEST_F(SdlcLsDialog, TheDefaultAddressFollowsThePort) {
  ASSERT_TRUE(open_new(port("LEASED")));
  EXPECT_EQ(app_text(field("Poll")), "C1");
  EXPECT_TRUE(managed("PollRow"));
  EXPECT_FALSE(managed("AddressFromPort"));
  EXPECT_FALSE(managed("DialRow")) << "not on this platform";
  app_screenshot("sdlcl-new-leased");
  // The first dialog is closed before the next is opened, so that dialog() and field() look at the
  // one for SWPRI.
  vga_close_children(dialog(), 1, 1);
  app_settle();
  ASSERT_TRUE(open_new(port("SWPRI")));
  EXPECT_EQ(app_text(field("Poll")), "FF") << "a switched primary port with one link station";
}

TEST_F(SdlcLsDialog, ChangingThePortSwapsFFAndC1ButKeepsATypedAddress) {
  // The swap applies to the two default values: FF becomes C1 on LEASED and FF again on SWPRI. A5
  // is neither, so it must survive the change in both directions.
  ASSERT_TRUE(open_new(port("SWPRI")));
  ASSERT_EQ(app_text(field("Poll")), "FF");
  set("Port", "LEASED");
  EXPECT_EQ(app_text(field("Poll")), "C1");
  set("Port", "SWPRI");
  EXPECT_EQ(app_text(field("Poll")), "FF");
  set("Poll", "A5");
  set("Port", "LEASED");
  EXPECT_EQ(app_text(field("Poll")), "A5");
  set("Port", "SWPRI");
  EXPECT_EQ(app_text(field("Poll")), "A5");
}

TEST_F(SdlcLsDialog, AnAddressIsTwoHexDigitsNotZeroAndFFOnlyOnASwitchedPrimaryPortOfOneStation) {
  ASSERT_TRUE(open_new(port("LEASED")));
  // LEASED is a secondary port, so FF is refused here along with zero, a single digit and an empty
  // field.
  for (const char *bad : {"FF", "00", "1", ""}) {
    SCOPED_TRACE(bad);
    set("Poll", bad);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(1146, ""));
    EXPECT_EQ(b.help, "invalidsdlcaddress");
    // The box is answered in each round so that the next address can be typed and OK pressed
    // again.
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(blocks(kDefineLs).empty());
  set("Poll", "A5");
  const Bytes b = ok_and_block();
  ASSERT_EQ(b.size(), 980u);
  EXPECT_EQ(get16(b, 0), 0x2040u);
  EXPECT_EQ(bytes_of(b, 68, 8), ascii("LEASED", 8)) << "the port";
  EXPECT_EQ(get16(b, 96), 1u) << "address length";
  EXPECT_EQ(b[98], 0xA5);
  EXPECT_EQ(b[428], 0) << "HPR support";
  EXPECT_EQ(b[429], 1) << "HPR link-level error recovery";
  EXPECT_EQ(get16(b, 430), 30u);
  EXPECT_EQ(get16(b, 466), 1492u) << "the port's maximum BTU size";
  // The SDLC data begins at 508, and 508 + 472 is 980, the size of the whole block checked above.
  EXPECT_EQ(get16(b, 504), 472u) << "length of the SDLC data";
}

TEST_F(SdlcLsDialog, OnASwitchedIncomingPortTheLabelNamesThePortsAddressAndTheStationSendsZero) {
  // The secondary role matters: it keeps the port dialog's poll address row shown, so C7 is really
  // entered and sent.
  VGA_PORT *in = switched_incoming("RoleSecondary");
  ASSERT_NE(in, nullptr) << "the switched incoming port was defined";
  ASSERT_TRUE(open_new(in));
  EXPECT_FALSE(managed("PollRow"));
  EXPECT_TRUE(managed("AddressFromPort"));
  EXPECT_EQ(app_label(field("AddressFromPort")), box_text(1149, "ca", 2, "C7"));
  app_screenshot("sdlcl-switched-in");
  const Bytes b = ok_and_block();
  ASSERT_EQ(b.size(), 980u);
  EXPECT_EQ(get16(b, 96), 1u);
  EXPECT_EQ(b[98], 0) << "the port's own address serves";
  // The port's link-specific data, as the port dialog sent it.
  EXPECT_EQ(get16(b, 508), 1u) << "implementation type";
  // The offsets after 508 count from the start of the link-specific data and are the same ones
  // that DEFINE_PORT uses from its byte 1168, so +40 is the contact timer in both verbs.
  EXPECT_EQ(get32(b, 508 + 40), 3000ul) << "contact timer";
  EXPECT_EQ(get16(b, 508 + 44), 10u) << "contact retry limit";
  EXPECT_EQ(get32(b, 508 + 80), 2000ul) << "response timer";
  EXPECT_EQ(b[508 + 112], 0x40) << "line flags: NRZI";
  EXPECT_EQ(get16(b, 466), 265u) << "the smaller of the port's BTU sizes";
  EXPECT_EQ(Bytes(b.begin() + 448, b.begin() + 451), (Bytes{0x46, 0, 0})) << "the port's TG characteristics";
}

}  // namespace
