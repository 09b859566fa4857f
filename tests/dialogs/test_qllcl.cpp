// The X.25 dialogs reached from the node window over the sample's X.25 port
// and its switched and permanent link stations: zoom, copy and the
// context-add dialog open them; an active port and an active link station
// open in their restricted forms; Apply keeps a dialog open for the next
// definition; the link station advanced dialog asks question 324 about a
// BTU size above its port's and compares nothing with a port that has gone.
// Blocks read at the literal offsets of the verbs' tables.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/dialogs/port_blocks.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqllcl.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

using namespace port_blocks;

// In a block the opcode comes first, low byte first: the delete built by hand in the last test
// starts 0x45, 0x20, which is 0x2045.
constexpr NB_USHORT kDefinePort = 0x2041, kDefineDlc = 0x2039, kDefineLs = 0x2040;

NB_ULONG x25_card_row() { return card_row_of(15, "X.25"); }

// The program is started once for the suite, so a test must not count on a fresh store. New link
// stations get names of their own (X25COPY, X25APP1, X25APP2, X25BTU), and the test that deletes
// X25GONE stands last because earlier ones need that port and its adapter.
class X25FromTheNodeWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The configuration is extended below, so the suite works on a copy of the domain. The process
    // id in the name keeps two runs at the same time out of each other's directory.
    const std::string dir = copy_domain("qllcl-src-" + std::to_string(::getpid()), "");
    {
      // A second X.25 card with an inactive port, which another
      // administrator deletes in one test.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      // The leading newline starts a fresh line even if the copied file does not end with one.
      // Adapter 1 matters too: the test that applies a new port expects adapters 0 and 1 to be
      // taken.
      out << "\ndlc X25DLC1\n    type = qllc\n    adapter = 1\n"
             "port X25GONE\n    dlc = X25DLC1\n    description = Deleted elsewhere\n";
    }
    // The inner block has ended, so the stream is closed and its text written before the program
    // is started on the directory.
    start({}, dir);
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialogs are first made, so their Apply buttons stay
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    // A fatal failure here makes the test framework skip the test body, so the tests use window_
    // without checking it.
    ASSERT_NE(window_, nullptr);
    // Drops what opening the window sent, so the block counts in a test start from zero.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // A test that stops at a failed assertion can leave dialogs and boxes behind, and last_of() in
    // the next test would then find the wrong one. Boxes are dismissed over the whole list before
    // the first dialog is closed.
    for (NB_USHORT id : {VGA_UID_QADVL, VGA_UID_QLLCL, VGA_UID_QLLCP, VGA_UID_NCTXD})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) dismiss_boxes(d);
    for (NB_USHORT id : {VGA_UID_QLLCL, VGA_UID_QLLCP, VGA_UID_NCTXD})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) vga_close_children(d, 1, 1);
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // Looks the port up by its name as an 8-byte field, the form names have in the verb blocks, not
  // as a C string. The result is null when the tree has no such port, which the tests use to see
  // that a definition arrived or went away.
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_LS *ls(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_LS *>(ntl_avl_find(&central()->ls_tree, key.data()));
  }
  // Takes the last entry of the displayed dialogs of this kind, or null when there is none. pt(),
  // lw() and adv() call it afresh each time, so they follow a dialog that was closed and opened
  // again.
  static VGA_DIALOG_DESC *last_of(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  // Builds a name such as "*qllcpDesc"; the star lets Xt find the widget at any depth below the
  // main widget. Without a dialog the result is null, which set() and press() turn into a test
  // failure.
  static Widget in(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + uid + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static Widget pt(const char *role) { return in(last_of(VGA_UID_QLLCP), "qllcp", role); }
  static Widget lw(const char *role) { return in(last_of(VGA_UID_QLLCL), "qllcl", role); }
  static Widget adv(const char *role) { return in(last_of(VGA_UID_QADVL), "qadvl", role); }
  // Empties the field first so that the typed text replaces the old value. It does not settle the
  // program: a test that checks what follows from the typing, without a press in between, must
  // call app_settle() itself. The assertion leaves just this helper, and the test goes on.
  static void set(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // Settles after the press, so that the verbs it causes and their answers are dealt with before
  // the next check.
  static void press(Widget w) {
    ASSERT_NE(w, nullptr);
    app_press(w);
    app_settle();
  }
  // A null widget counts as not editable.
  static bool editable(Widget w) {
    Boolean on = False;
    if (w != nullptr) XtVaGetValues(w, XmNeditable, &on, nullptr);
    return on;
  }
  // Copies the blocks received with this opcode since the last clear_received(). A test that
  // defines twice clears in between, so that index 0 is the newer define.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  // zoom() and copy() take no item of their own: they act on the line selected here, and the
  // selection has to come first.
  void select(VGA_VIEWER_ITEM *line) { press_line(&central()->connectivity_viewer_root, line); }
  void zoom() {
    vga_nodew_zoom(window_->button_zoom_icon, nullptr, nullptr);
    app_settle();
  }
  void copy() {
    vga_nodew_copy(window_->button_copy_icon, nullptr, nullptr);
    app_settle();
  }
  // The link station dialog's define data (the framework's copy).
  static const unsigned char *ls_def_data() {
    VGA_LS_DESC *lsd = vga_qllcl_ls_desc(vga_def_desc(last_of(VGA_UID_QLLCL)));
    return lsd ? lsd->def_data : nullptr;
  }
  static unsigned ls_max_btu() {
    const unsigned char *d = ls_def_data();
    // The define data starts 20 bytes into the verb block, after the name at 12 to 19, so block
    // offset 466 is index 446 here. The size is stored low byte first: 0x09, 0x01 gives 9 + 256 =
    // 265. Without data the result is 0.
    return d ? d[466 - 20] | d[467 - 20] << 8 : 0;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

// ---------------------------------------------------------------- zoom: the restricted forms
TEST_F(X25FromTheNodeWindow, ZoomOnTheActivePortLocksItsPlaceAndStillDefinesTheRest) {
  VGA_PORT *p = port("X25P0");
  ASSERT_NE(p, nullptr) << "the sample has an X.25 port";
  select(&p->viewer);
  zoom();
  VGA_DIALOG_DESC *d = last_of(VGA_UID_QLLCP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_QLLC_PORT);
  // The port keeps a pointer to its open dialog. It must be null again once the dialog has closed,
  // as the end of this test checks.
  EXPECT_EQ(p->gui_data.dialog, d);
  // Each "cs" in the format takes a length and then a text, so the port name is passed with its
  // padding to 8 characters and the node name with its 7.
  EXPECT_EQ(app_title(d->shell), box_text(1057, "cs cs", 8, "X25P0   ", 7, "central"));
  EXPECT_EQ(app_text(pt("Name")), "X25P0");
  EXPECT_EQ(app_text(pt("AdapterNumber")), "0");
  // The sample's node has HPR: 412, not 409.
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(412, ""));
  EXPECT_EQ(b.help, "smconn");
  // These three fields say which port it is and where it sits, so they are locked while the port
  // is active. The description stays open to change, and that is what the define below relies on.
  for (const char *role : {"Name", "AdapterNumber", "PortNumber"}) EXPECT_FALSE(editable(pt(role))) << role;
  EXPECT_TRUE(editable(pt("Desc")));
  app_screenshot("qllcp-active");
  ASSERT_TRUE(answer_box(d));
  // A second zoom raises the same dialog.
  zoom();
  EXPECT_EQ(displayed_dialogs(VGA_UID_QLLCP).size(), 1u);
  // The description still changes; the port's stored specific data go back as listed.
  set(pt("Desc"), "Changed from the window");
  press(pt("OKButton"));
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_TRUE(blocks(kDefineDlc).empty()) << "the port's own DLC";
  const Bytes s = blocks(kDefinePort)[0];
  ASSERT_EQ(s.size(), 1420u);
  EXPECT_EQ(bytes(s, 12, 8), ascii("X25P0", 8));
  EXPECT_EQ(bytes(s, 20, 32), zascii("Changed from the window", 32));
  EXPECT_EQ(s[52], 1) << "initially active";
  // The test typed nothing but the description, so the values from here on show that the rest of
  // the stored definition survives the round trip through the dialog.
  EXPECT_EQ(get16(s, 88), 265u);
  EXPECT_EQ(get16(s, 90), 64u);
  EXPECT_EQ(get16(s, 714), 192u);
  EXPECT_EQ(get16(s, 716), 508u);
  EXPECT_EQ(get16(s, 720), 15u) << "port-specific data as the node listed it";
  EXPECT_EQ(s[769], 1) << "port-specific +49";
  EXPECT_EQ(s[900], 1) << "port-specific +180";
  EXPECT_EQ(get16(s, 912), 15u) << "link-specific data from 912";
  // Byte 40 of the link-specific data (952 - 912). The link station's block has the same byte at
  // 548, where that data starts at 508.
  EXPECT_EQ(s[952], 1);
  EXPECT_EQ(get16(s, 1102), 1u);
  EXPECT_EQ(s[1104], 0xCB);
  EXPECT_EQ(last_of(VGA_UID_QLLCP), nullptr) << "the define completed and OK closed it";
  EXPECT_EQ(p->gui_data.dialog, nullptr);
}

TEST_F(X25FromTheNodeWindow, ZoomOnTheActivePvcIsReadOnlyAndOnTheSvcShowsItsAddress) {
  VGA_LS *pvc = ls("X25PVC");
  VGA_LS *svc = ls("X25SVC");
  ASSERT_NE(pvc, nullptr);
  ASSERT_NE(svc, nullptr);
  select(&pvc->viewer);
  zoom();
  VGA_DIALOG_DESC *d = last_of(VGA_UID_QLLCL);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_QLLC_LS);
  EXPECT_EQ(pvc->gui_data.dialog, d);
  EXPECT_EQ(app_title(d->shell), box_text(1050, "cs cs", 8, "X25PVC  ", 7, "central"));
  EXPECT_TRUE(XmToggleButtonGetState(lw("PVCButton")));
  EXPECT_FALSE(XmToggleButtonGetState(lw("SVCButton")));
  EXPECT_EQ(app_text(lw("PVCChannel")), "12");
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(382, ""));
  EXPECT_EQ(b.help, "smconn");
  // The read-only form: OK only closes, no Cancel.
  EXPECT_EQ(app_label(lw("OKButton")), box_text(209, ""));
  EXPECT_FALSE(XtIsManaged(lw("CancelButton")));
  app_screenshot("qllcl-active-pvc");
  ASSERT_TRUE(answer_box(d));
  press(lw("OKButton"));
  // The dialog closes on OK without a define, so an active link station cannot be changed from
  // here.
  EXPECT_TRUE(blocks(kDefineLs).empty()) << "the read-only form sends nothing";
  EXPECT_EQ(last_of(VGA_UID_QLLCL), nullptr);

  select(&svc->viewer);
  zoom();
  // The dialog of the permanent station is closed by now, so d has to be fetched again.
  d = last_of(VGA_UID_QLLCL);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(box_of(d).open) << "an inactive link station opens editable";
  EXPECT_TRUE(XmToggleButtonGetState(lw("SVCButton")));
  EXPECT_EQ(app_text(lw("SVCAddress")), "31102080014711");
  EXPECT_TRUE(editable(lw("SVCAddress")));
  set(lw("Desc"), "Changed from the window");
  press(lw("OKButton"));
  // If the count is wrong, the message box of the dialog still open is printed, which usually
  // tells why the define was not sent.
  ASSERT_EQ(blocks(kDefineLs).size(), 1u) << box_of(last_of(VGA_UID_QLLCL));
  const Bytes s = blocks(kDefineLs)[0];
  ASSERT_EQ(s.size(), 1016u);
  EXPECT_EQ(bytes(s, 12, 8), ascii("X25SVC", 8));
  EXPECT_EQ(bytes(s, 20, 32), zascii("Changed from the window", 32));
  EXPECT_EQ(bytes(s, 68, 8), ascii("X25P0", 8));
  // The address is stored as a length at 96 and its digits from 98: "31102080014711" has 14
  // digits, so 14 bytes are compared.
  EXPECT_EQ(get16(s, 96), 14u);
  EXPECT_EQ(bytes(s, 98, 14), ascii("31102080014711", 14));
  EXPECT_EQ(get16(s, 504), 508u);
  EXPECT_EQ(get16(s, 508), 15u) << "the link-specific data the node listed";
  EXPECT_EQ(s[548], 1);
  EXPECT_EQ(get16(s, 690), 1u);
  EXPECT_EQ(last_of(VGA_UID_QLLCL), nullptr);
}

// ---------------------------------------------------------------- copy
TEST_F(X25FromTheNodeWindow, CopyStartsANewDefinitionFromTheSelectedOne) {
  VGA_LS *svc = ls("X25SVC");
  ASSERT_NE(svc, nullptr);
  select(&svc->viewer);
  copy();
  VGA_DIALOG_DESC *d = last_of(VGA_UID_QLLCL);
  ASSERT_NE(d, nullptr);
  // A node has one slot for the link station being added, while an existing station has a slot of
  // its own. A copy must use the first and leave the source's empty, or the new definition would
  // be taken for a change of X25SVC.
  EXPECT_EQ(central()->gui_data.qllc_ls_dialog, d) << "a copy takes the add slot";
  EXPECT_EQ(svc->gui_data.dialog, nullptr);
  EXPECT_EQ(app_title(d->shell), box_text(1042, "cs", 7, "central"));
  EXPECT_TRUE(editable(lw("Name")));
  EXPECT_EQ(app_text(lw("SVCAddress")), "31102080014711") << "the copied address";
  set(lw("Name"), "X25COPY");
  set(lw("SVCAddress"), "31102080014712");
  press(lw("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u) << box_of(last_of(VGA_UID_QLLCL));
  const Bytes s = blocks(kDefineLs)[0];
  EXPECT_EQ(bytes(s, 12, 8), ascii("X25COPY", 8));
  EXPECT_EQ(bytes(s, 68, 8), ascii("X25P0", 8)) << "on the copied link station's port";
  EXPECT_EQ(get16(s, 96), 14u);
  EXPECT_EQ(bytes(s, 98, 14), ascii("31102080014712", 14));
  EXPECT_NE(ls("X25COPY"), nullptr) << "the store holds the copy";
  EXPECT_EQ(central()->gui_data.qllc_ls_dialog, nullptr);

  // The port's copy: a new port of the same card, not locked.
  VGA_PORT *p = port("X25P0");
  ASSERT_NE(p, nullptr);
  select(&p->viewer);
  copy();
  VGA_DIALOG_DESC *pd = last_of(VGA_UID_QLLCP);
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(central()->gui_data.qllc_port_dialog, pd);
  EXPECT_EQ(app_title(pd->shell), box_text(1052, "cs", 7, "central"));
  EXPECT_FALSE(box_of(pd).open) << "a copy is no active port";
  // The source's name is not carried over, since a define under X25P0 would address the existing
  // port.
  EXPECT_NE(app_text(pt("Name")), "X25P0");
  EXPECT_TRUE(editable(pt("Name")));
  EXPECT_TRUE(editable(pt("AdapterNumber")));
  press(pt("CancelButton"));
  EXPECT_EQ(central()->gui_data.qllc_port_dialog, nullptr);
}

// ---------------------------------------------------------------- context add and Apply
TEST_F(X25FromTheNodeWindow, TheContextAddDialogOpensALinkStationOfThePortAndApplyKeepsItOpen) {
  VGA_PORT *p = port("X25P0");
  ASSERT_NE(p, nullptr);
  select(&p->viewer);
  vga_nodew_add_items(window_->button_add_icon, nullptr, nullptr);
  app_settle();
  VGA_DIALOG_DESC *add = last_of(VGA_UID_NCTXD);
  ASSERT_NE(add, nullptr);
  // Nothing is chosen in the context-add dialog: for a selected X.25 port its preset choice is a
  // link station, and the port travels along in the request's extra field.
  press(in(add, "nctxd", "OKButton"));
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_QLLC_LS);
  EXPECT_EQ(gvga_nodew_last_open.extra, p);
  VGA_DIALOG_DESC *d = last_of(VGA_UID_QLLCL);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(app_text(lw("Port")), "X25P0");
  set(lw("Name"), "X25APP1");
  set(lw("SVCAddress"), "4711");
  press(lw("ApplyButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefineLs)[0], 12, 8), ascii("X25APP1", 8));
  // "4711" has four digits, so the length is 4.
  EXPECT_EQ(get16(blocks(kDefineLs)[0], 96), 4u);
  ASSERT_EQ(last_of(VGA_UID_QLLCL), d) << "Apply keeps the dialog";
  EXPECT_TRUE(XtIsSensitive(lw("OKButton")));
  EXPECT_NE(ls("X25APP1"), nullptr);
  // An X.25 port is switched: the program leaves a second station with the
  // same address to the node, which refuses it; the dialog stays for another try.
  nofsim::clear_received();
  set(lw("Name"), "X25APP2");
  press(lw("ApplyButton"));
  // The block count shows that the define did go out, so the refusal came from the node and not
  // from a check in the dialog.
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  ASSERT_TRUE(answer_box(d));
  EXPECT_EQ(ls("X25APP2"), nullptr);
  EXPECT_TRUE(XtIsSensitive(lw("OKButton"))) << "a refused define leaves the dialog sensitive";
  nofsim::clear_received();
  set(lw("SVCAddress"), "4712");
  // The name typed before the refusal is still in the field, so correcting the address is enough
  // for the second try.
  press(lw("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u) << box_of(last_of(VGA_UID_QLLCL));
  EXPECT_EQ(bytes(blocks(kDefineLs)[0], 12, 8), ascii("X25APP2", 8));
  EXPECT_NE(ls("X25APP2"), nullptr);
  EXPECT_EQ(last_of(VGA_UID_QLLCL), nullptr);
}

TEST_F(X25FromTheNodeWindow, ApplyOnANewPortShowsTheNextNameAndAdapter) {
  // Opens the dialog by a direct request with the row of the X.25 card, without going through a
  // selection in the window.
  vga_open_request(VGA_NODEW_OPEN_REQUEST{VGA_NODEW_OPEN_QLLC_PORT, central(), nullptr, 0, x25_card_row(), 0, nullptr});
  app_settle();
  VGA_DIALOG_DESC *d = last_of(VGA_UID_QLLCP);
  ASSERT_NE(d, nullptr);
  const std::string first = app_text(pt("Name"));
  const std::string adapter = app_text(pt("AdapterNumber"));
  ASSERT_FALSE(first.empty());
  EXPECT_NE(adapter, "0") << "adapters 0 and 1 hold X.25 ports";
  EXPECT_NE(adapter, "1");
  press(pt("ApplyButton"));
  // The adapter offered has no DLC yet, so two verbs are needed, one for the DLC and one for the
  // port. The zoomed port above sent no DLC because its own already existed.
  ASSERT_EQ(blocks(kDefineDlc).size(), 1u) << "a new adapter's DLC";
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 12, 8), ascii(first.c_str(), 8));
  EXPECT_EQ(blocks(kDefinePort)[0].size(), 1420u);
  ASSERT_EQ(last_of(VGA_UID_QLLCP), d) << "Apply keeps the dialog";
  EXPECT_NE(port(first.c_str()), nullptr);
  EXPECT_NE(app_text(pt("Name")), first) << "the next default name";
  EXPECT_NE(app_text(pt("AdapterNumber")), adapter) << "an X.25 card takes one port: the next adapter";
  press(pt("CancelButton"));
  EXPECT_EQ(last_of(VGA_UID_QLLCP), nullptr);
}

// ---------------------------------------------------------------- the subnet row
// The subnet row belongs to X.25 cards of other platforms.
TEST(X25LinkStationRules, TheSubnetRowShowsOnlyForX25CardsOfOtherPlatforms) {
  // The row shows when three things hold together: implementation 15, card 49 or 18, and a
  // platform other than 14. Thus {15, 49, 13} shows it, while platform 14, card 32 or
  // implementation 9 each hide it.
  struct Case {
    NB_USHORT impl;
    NB_ULONG card;
    NB_USHORT platform;
    NB_USHORT shown;
  } cases[] = {
      {15, 49, 14, 0}, {15, 18, 14, 0}, {15, 49, 13, 1}, {15, 18, 1, 1},
      {15, 32, 13, 0}, {9, 49, 13, 0},  {9, 18, 11, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vga_qllcl_subnet_shown(c.impl, c.card, c.platform), c.shown)
        << "implementation " << c.impl << ", card " << c.card << ", platform " << c.platform;
}

TEST_F(X25FromTheNodeWindow, NamingAnotherPortKeepsTheSubnetRowHiddenHere) {
  ASSERT_TRUE(vga_display_qllc_ls_dialog(central(), nullptr, 0, port("X25P0")));
  app_settle();
  Widget row = lw("SubnetRow");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(XtIsManaged(row));
  set(lw("Port"), "X25GONE");
  app_settle();
  VGA_LS_DESC *lsd = vga_qllcl_ls_desc(vga_def_desc(last_of(VGA_UID_QLLCL)));
  ASSERT_NE(lsd, nullptr);
  // Checked before the row, since a row still hidden would prove nothing if the dialog had kept
  // working with X25P0.
  ASSERT_EQ(vga_ls_port(lsd), port("X25GONE")) << "the framework follows the field";
  EXPECT_FALSE(XtIsManaged(row)) << "an X.25 card of this platform has no subnet";
}

// ---------------------------------------------------------------- the link station advanced dialog
TEST_F(X25FromTheNodeWindow, ABtuAboveThePortsIsAskedWith324) {
  VGA_PORT *p = port("X25P0");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(vga_display_qllc_ls_dialog(central(), nullptr, 0, p));
  app_settle();
  ASSERT_NE(last_of(VGA_UID_QLLCL), nullptr);
  EXPECT_EQ(ls_max_btu(), 265u) << "a new link station takes its port's BTU size";
  press(lw("AdvancedButton"));
  VGA_DIALOG_DESC *a = last_of(VGA_UID_QADVL);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(app_title(a->shell), box_text(1028, ""));
  app_screenshot("qadvl");
  set(adv("BTU"), "1000");
  press(adv("OKButton"));
  ASSERT_EQ(last_of(VGA_UID_QADVL), a);
  Box b = box_of(a);
  ASSERT_TRUE(b.open) << box_of(last_of(VGA_UID_QLLCL));
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(324, "cs", 8, "X25P0   "));
  EXPECT_EQ(b.help, "qadvl");
  ASSERT_TRUE(answer_box(a, VGA_ANSWER_CANCEL));
  ASSERT_EQ(last_of(VGA_UID_QADVL), a) << "a cancelled question leaves the dialog open";
  // Yes takes it.
  press(adv("OKButton"));
  // The cancelled question left 1000 in the field, so pressing OK again raises the same question,
  // this time answered with yes.
  ASSERT_TRUE(answer_box(a, VGA_ANSWER_OK));
  EXPECT_EQ(last_of(VGA_UID_QADVL), nullptr);
  // Accepting writes the size into the link station dialog's define data. The node hears of it
  // when that dialog is confirmed, as the block at the end shows.
  EXPECT_EQ(ls_max_btu(), 1000u);
  // A size within the port's asks nothing.
  press(lw("AdvancedButton"));
  a = last_of(VGA_UID_QADVL);
  ASSERT_NE(a, nullptr);
  set(adv("BTU"), "265");
  press(adv("OKButton"));
  // The streamed text is evaluated only when the expectation fails, that is, while the dialog is
  // still there to be asked for its box.
  EXPECT_EQ(last_of(VGA_UID_QADVL), nullptr) << box_of(a);
  EXPECT_EQ(ls_max_btu(), 265u);
  set(lw("Name"), "X25BTU");
  set(lw("SVCAddress"), "99");
  press(lw("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u) << box_of(last_of(VGA_UID_QLLCL));
  EXPECT_EQ(get16(blocks(kDefineLs)[0], 466), 265u) << "maximum BTU size";
}

TEST_F(X25FromTheNodeWindow, APortDeletedWhileTheAdvancedDialogIsOpenIsNotCompared) {
  VGA_PORT *p = port("X25GONE");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(vga_display_qllc_ls_dialog(central(), nullptr, 0, p));
  app_settle();
  ASSERT_NE(last_of(VGA_UID_QLLCL), nullptr);
  press(lw("AdvancedButton"));
  ASSERT_NE(last_of(VGA_UID_QADVL), nullptr);
  // Another administrator deletes the port: NAP_DELETE_PORT, the name at 12.
  Bytes del(20, 0);
  del[0] = 0x45;
  del[1] = 0x20;
  const Bytes name = ascii("X25GONE", 8);
  std::copy(name.begin(), name.end(), del.begin() + 12);
  // Preset so that a failure message shows 0xFFFF if the call gave no return code.
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary)) << primary;
  app_settle();
  // From here on p must not be used. The open advanced dialog belongs to a link station whose port
  // the store no longer has.
  ASSERT_EQ(port("X25GONE"), nullptr) << "the store let it go";
  VGA_DIALOG_DESC *a = last_of(VGA_UID_QADVL);
  ASSERT_NE(a, nullptr) << "the advanced dialog of a new link station stays";
  set(adv("BTU"), "1000");
  // The same 1000 drew question 324 over X25P0 in the test before. Being accepted at once here
  // shows that the comparison is left out when the port is gone.
  press(adv("OKButton"));
  EXPECT_FALSE(box_of(a).open) << box_of(a);
  EXPECT_EQ(last_of(VGA_UID_QADVL), nullptr) << "accepted without a question" << box_of(last_of(VGA_UID_QLLCL));
  EXPECT_EQ(ls_max_btu(), 1000u);
  // The dialog could close as expected and still have tripped an internal assertion over the lost
  // port, so the program's records are searched too. front() is reached only on failure, when the
  // list has an entry.
  std::vector<std::string> asserted = assertion_texts(take_records());
  EXPECT_TRUE(asserted.empty()) << asserted.front();
}

}  // namespace
