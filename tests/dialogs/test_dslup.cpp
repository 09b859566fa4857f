// The DSPU template LU range dialog and the template list of the port
// advanced dialog, in the running program: the range offered, the overlap
// and host LU checks, the delete walk, the question on a template other
// ports share, and what reaches the node: nothing before the port's OK,
// which then sends NAP_DEFINE_DSPU_TEMPLATE with its 20-byte ranges in order
// of their first LU (checked at the offsets of the verb's table).
#include <gtest/gtest.h>

#include <Xm/DrawnB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgadslup.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The delete code is here only to prove that no such verb is sent when the changes to a template
// are dropped.
constexpr NB_USHORT kDefinePort = 0x2041, kDefineTemplate = 0x500A, kDeleteTemplate = 0x500B;

// Ports TRT1 and TRT2 name templates TPL1 and TPL2, each with ranges 2-10
// (pool DISPLAYS) and 11-20 (pool PRINTERS); ports TRS1 and TRS2 share
// template SHARED.
const char *kExtra = R"(
dspu_template TPL1
    description = Ranges of the tests
    max_instance = 2
dspu_range TPL1 2
    last = 10
    host_lu = DISPLAYS
    timeout = yes
dspu_range TPL1 11
    last = 20
    host_lu = PRINTERS
    logon = yes
port TRT1
    dlc = TR0
    number = 3
    mac = 000000000000
    sap = 30
    template = TPL1
dspu_template TPL2
    description = Ranges of the tests
    max_instance = 2
dspu_range TPL2 2
    last = 10
    host_lu = DISPLAYS
    timeout = yes
dspu_range TPL2 11
    last = 20
    host_lu = PRINTERS
    logon = yes
port TRT2
    dlc = TR0
    number = 6
    mac = 000000000000
    sap = 3C
    template = TPL2
dspu_template SHARED
dspu_range SHARED 5
    last = 6
    host_lu = DISPLAYS
port TRS1
    dlc = TR0
    number = 4
    mac = 000000000000
    sap = 34
    template = SHARED
port TRS2
    dlc = TR0
    number = 5
    mac = 000000000000
    sap = 38
    template = SHARED
)";

// A slice past the end gives an empty result, so a short block fails the comparison instead of
// being read beyond its end.
Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
  if (at + n > b.size()) return Bytes();
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// Pads with blanks, not zeros, and cuts at n: "TPL2" in 8 bytes is followed by four blanks. Port
// and template names are compared in this form.
Bytes ascii(const char *text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// The blanks are added before the conversion, so the padding becomes EBCDIC blanks as well;
// padding afterwards would leave ASCII ones that match no host LU name.
Bytes ebcdic_name(const char *text) {
  Bytes out = ascii(text, 8);
  nba_local_to_ebcdic(out.data(), 8);
  return out;
}
// Low byte first: 0x500A becomes 0A 50.
Bytes u16(unsigned v) { return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)}; }
// A 20-byte range as the verb carries it.
Bytes range_bytes(unsigned first, unsigned last, unsigned timeout, unsigned logon, const char *host) {
  // The first and last LU and the two flags fill bytes 0 to 3, bytes 4 to 11 stay zero and the
  // host LU name takes 12 to 19. For 11-20 with logon, the block starts 0B 14 00 01.
  Bytes r(20, 0);
  r[0] = static_cast<unsigned char>(first);
  r[1] = static_cast<unsigned char>(last);
  r[2] = static_cast<unsigned char>(timeout);
  r[3] = static_cast<unsigned char>(logon);
  Bytes h = ebcdic_name(host);
  std::copy(h.begin(), h.end(), r.begin() + 12);
  return r;
}

// The ports of the sample carry no link-specific data of their own: the
// LLC2 fields of the advanced dialog get values a node would hold.
void llc2_values(VGA_DIALOG_DESC *d) {
  for (auto f : {std::make_pair("*ladvpXIDRetry", "5"), std::make_pair("*ladvpT1Timer", "5000"),
                 std::make_pair("*ladvpT2Timer", "100"), std::make_pair("*ladvpT1Count", "3"),
                 std::make_pair("*ladvpLSWindowSize", "7"), std::make_pair("*ladvpLSWindowInc", "1")}) {
    Widget w = XtNameToWidget(d->main_widget, f.first);
    // A field that is absent, or whose row is not shown for this port, is left alone.
    if (w == nullptr || !XtIsManaged(XtParent(w))) continue;
    XmTextFieldSetString(w, const_cast<char *>(f.second));
  }
}

// One program serves all the tests, so a template changed on the node stays changed. Only the test
// on TRT2 lets new ranges reach the node; the tests on TRT1 drop theirs before the port's OK and
// so each find 2-10 and 11-20 again. A new test that sends ranges needs a port and template of its
// own.
class TemplateRanges : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps runs at the same time from writing to one another's directory.
    const std::string dir = copy_domain("dslup-src-" + std::to_string(::getpid()), "");
    {
      // The inner block closes the stream, so the added text is on disk before the program starts
      // and reads it.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    // The record is emptied once the window is open, so "nothing sent" covers just what the test
    // itself does.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // Boxes are dismissed in all three kinds of dialog before anything is closed. Only the port
    // dialogs are then closed directly, since the other two are opened from them.
    for (NB_USHORT id : {VGA_UID_DSLUP, VGA_UID_LADVP, VGA_UID_LLC2P})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) dismiss_boxes(d);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LLC2P)) vga_close_children(d, 1, 1);
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // This tree takes the name in ASCII with blanks, unlike the host LU names, which are EBCDIC. The
  // result is the port in the store, whose template_ changes only when the node has taken a new
  // one.
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  // Null when no dialog of this kind is displayed, which is how the tests see that one has closed.
  static VGA_DIALOG_DESC *last_of(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *port_dialog() { return last_of(VGA_UID_LLC2P); }
  static VGA_DIALOG_DESC *advanced() { return last_of(VGA_UID_LADVP); }
  static VGA_DIALOG_DESC *range_dialog() { return last_of(VGA_UID_DSLUP); }
  // Its dspu_template is the dialog's working copy. The range dialog changes that copy, while
  // port(...)->template_ stays as the node has it, so the tests look at one or the other depending
  // on how far a change should have come.
  static VGA_PTADV_DESC *adv_desc() { return vga_ptadv_of(advanced()); }
  // A null dialog gives a null widget, so a dialog that failed to open shows up as a failed check
  // in the caller.
  static Widget in(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + uid + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static void press(VGA_DIALOG_DESC *d, const char *uid, const char *role) {
    Widget w = in(d, uid, role);
    ASSERT_NE(w, nullptr) << uid << role;
    app_press(w);
    app_settle();
  }
  // A null argument leaves its field as it is, while an empty string clears it. The copy test uses
  // the first to keep the host LU that was copied, the checks of empty fields use the second.
  static void set_range(const char *first, const char *last, const char *host = nullptr) {
    for (auto f : {std::make_pair("First", first), std::make_pair("Last", last), std::make_pair("HostLUName", host)}) {
      if (f.second == nullptr) continue;
      Widget w = in(range_dialog(), "dslup", f.first);
      ASSERT_NE(w, nullptr);
      XmTextFieldSetString(w, const_cast<char *>(""));
      app_type(w, f.second);
    }
  }
  // A missing widget counts as insensitive, so a false result alone does not prove that the button
  // exists; the tests also see each button sensitive at some point.
  static bool sensitive(const char *role) {
    Widget w = in(advanced(), "ladvp", role);
    return w != nullptr && XtIsSensitive(w);
  }

  bool open_advanced(VGA_PORT *p) {
    if (p == nullptr) return false;
    NB_USHORT found = 0;
    // The port dialog wants the card of the DLC that the port hangs under, so it is worked out
    // from the port's parent.
    const NB_ULONG card = vga_ptdlg_card_of_dlc(p->parent, &found);
    if (!vga_display_llc2_port_dialog(central(), p, 0, card)) return false;
    app_settle();
    press(port_dialog(), "llc2p", "AdvancedButton");
    // A failed check inside press returns only from press, so the result is tested again here
    // before the fields are filled in.
    if (advanced() == nullptr) return false;
    llc2_values(advanced());
    return true;
  }
  // The ranges of the advanced dialog's copy as "first-last".
  static std::vector<std::string> ranges_shown() {
    std::vector<std::string> out;
    VGA_PTADV_DESC *a = adv_desc();
    if (a == nullptr) return out;
    // The tree is ordered by first LU, so the strings come out in that order, whatever the order
    // in which the ranges were added.
    for (void *r = AVL_FIRST(a->dspu_template.dslu_tree); r; r = ntl_avl_next(&static_cast<VGA_DSLU_TEMPLATE *>(r)->leaf)) {
      const VGA_DSLU_TEMPLATE *t = static_cast<const VGA_DSLU_TEMPLATE *>(r);
      out.push_back(std::to_string(t->vcb[0]) + "-" + std::to_string(t->vcb[1]));
    }
    return out;
  }
  // The key is the exact first LU as one byte: with 11-20 in the list, 11 finds the range and 12
  // finds nothing.
  static VGA_DSLU_TEMPLATE *range_from(unsigned first) {
    VGA_PTADV_DESC *a = adv_desc();
    unsigned char key = static_cast<unsigned char>(first);
    return a ? static_cast<VGA_DSLU_TEMPLATE *>(ntl_avl_find(&a->dspu_template.dslu_tree, &key)) : nullptr;
  }
  static void select_only(std::initializer_list<unsigned> firsts) {
    VGA_PTADV_DESC *a = adv_desc();
    ASSERT_NE(a, nullptr);
    // Whatever was selected before is dropped, so an empty list leaves nothing selected.
    vga_viewer_clear_selection(&a->dspu_template.viewer_root);
    bool first = true;
    for (unsigned f : firsts) {
      VGA_DSLU_TEMPLATE *r = range_from(f);
      ASSERT_NE(r, nullptr) << f;
      // As a press selects (the first) and a Control press adds (the others).
      vga_viewer_select(&r->viewer, &a->dspu_template.viewer_root, first ? 0 : 1, 0, 0, 0);
      first = false;
    }
    // The selection was made directly and not by a press, so the buttons have to be brought in
    // line by hand.
    vga_dslu_template_set_button_states(advanced());
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
};

// ---------------------------------------------------------------- the range offered
TEST(DspuRangeDefault, TheFirstFreeBandFromTwoIsOffered) {
  // The search starts at 2 and steps past each range it meets. With 1-3, 4-9 and 30-40, 2 lies in
  // the first, 4 in the second and 10 is free, and the next range ends the band at 29. When
  // nothing is free the result is 0, but first is still set, to 1 and 2 in the last two rows; last
  // is then not compared.
  struct Case {
    std::vector<std::pair<int, int>> ranges;
    NB_USHORT found;
    NB_ULONG first, last;
  } cases[] = {
      {{}, 1, 2, 255},
      {{{2, 10}, {11, 20}}, 1, 21, 255},
      {{{5, 10}}, 1, 2, 4},
      {{{1, 3}, {4, 9}, {30, 40}}, 1, 10, 29},
      {{{1, 255}}, 0, 1, 0},
      {{{2, 200}, {201, 255}}, 0, 2, 0},
  };
  for (const Case &c : cases) {
    VGA_DSPU_TEMPLATE tmpl{};
    // The tree needs its comparison before the first insert; it compares one byte, the first LU at
    // the start of the definition.
    ntl_avl_init_tree(&tmpl.dslu_tree, vga_compare_byte);
    for (auto r : c.ranges) {
      unsigned char def[20] = {};
      // Only the two ends matter to the search, so the flags and the host LU stay zero.
      def[0] = static_cast<unsigned char>(r.first);
      def[1] = static_cast<unsigned char>(r.second);
      VGA_DSLU_TEMPLATE *range = vga_init_vga_dslu_template(&tmpl, def);
      ASSERT_NE(range, nullptr);
      vga_insert_vga_dslu_template(range, &tmpl, 0);
    }
    NB_ULONG first = 0, last = 0;
    EXPECT_EQ(vga_dslup_default_range(&tmpl, &first, &last), c.found);
    EXPECT_EQ(first, c.first);
    if (c.found) {
      EXPECT_EQ(last, c.last);
    }
    // The template is a local of this round, so its ranges are removed before it goes out of
    // scope.
    vga_delete_vga_dspu_template(&tmpl, nullptr, 0);
  }
}

// The result is the range that is in the way and not just a yes or no, because the dialog names
// that range's host LU in its message.
TEST(DspuRangeOverlap, ARangeOverlapsWhenAnEndLiesInAnotherOrItHoldsOne) {
  VGA_DSPU_TEMPLATE tmpl{};
  ntl_avl_init_tree(&tmpl.dslu_tree, vga_compare_byte);
  unsigned char def[20] = {};
  def[0] = 32;
  def[1] = 35;
  VGA_DSLU_TEMPLATE *held = vga_insert_vga_dslu_template(vga_init_vga_dslu_template(&tmpl, def), &tmpl, 0);
  ASSERT_NE(held, nullptr);
  // Neither 30 nor 40 lies in 32-35, so looking at the two ends of the new range would miss this;
  // the held range must be tested against the new one too.
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 30, 40, nullptr), held) << "it lies wholly within";
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 35, 40, nullptr), held) << "the first within it";
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 20, 32, nullptr), held) << "the last within it";
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 33, 34, nullptr), held);
  // Both ends of a range belong to it: 35 still collides and 36 is free, so ranges may touch.
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 36, 40, nullptr), nullptr);
  // Without this exception a range could never be changed to one that shares LUs with its old
  // self.
  EXPECT_EQ(vga_dslup_overlap(&tmpl, 30, 40, held), nullptr) << "the range changed does not count";
  vga_delete_vga_dspu_template(&tmpl, nullptr, 0);
}

// ---------------------------------------------------------------- the dialog over the list
TEST_F(TemplateRanges, TheListShowsTheRangesAndItsButtonsFollowTheSelection) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20"}));
  app_screenshot("ladvp-ranges");
  VGA_PTADV_DESC *a = adv_desc();
  VGA_VIEWER_ROOT *root = &a->dspu_template.viewer_root;
  EXPECT_EQ(root->window, advanced()) << "the list's questions belong to the advanced dialog";
  EXPECT_LT(vga_viewer_ypos(root, &range_from(2)->viewer), vga_viewer_ypos(root, &range_from(11)->viewer))
      << "listed by first LU";
  char text[256];
  // A line of the list is message 999 filled with the host LU, the first and the last LU. The name
  // is EBCDIC and goes in with its length of 8.
  vga_create_dslu_template_viewer_text(range_from(2), text);
  Bytes displays = ebcdic_name("DISPLAYS");
  EXPECT_EQ(std::string(text), box_text(999, "ea i i", 8, displays.data(), 2, 10));
  // Modify and Copy work on exactly one range, Delete on one or more; none, one and two selected
  // cover the three states.
  select_only({});
  EXPECT_FALSE(sensitive("ModifyButton"));
  EXPECT_FALSE(sensitive("CopyButton"));
  EXPECT_FALSE(sensitive("DeleteButton"));
  select_only({2});
  EXPECT_TRUE(sensitive("ModifyButton"));
  EXPECT_TRUE(sensitive("CopyButton"));
  EXPECT_TRUE(sensitive("DeleteButton"));
  select_only({2, 11});
  EXPECT_FALSE(sensitive("ModifyButton"));
  EXPECT_FALSE(sensitive("CopyButton"));
  EXPECT_TRUE(sensitive("DeleteButton"));
  // The arm procedure with the pressed button's event: a press selects one
  // range, Control adds another.
  select_only({});
  // The event is zeroed, so its state says that no modifier key is held. The callback reads the
  // event to choose between a new selection and an addition, so the structure must point to one.
  XEvent ev{};
  ev.xbutton.type = ButtonPress;
  XmDrawnButtonCallbackStruct cbs{};
  cbs.reason = XmCR_ARM;
  cbs.event = &ev;
  vga_dslu_template_arm_cb(range_from(11), &cbs);
  vga_dslu_template_set_button_states(advanced());
  EXPECT_TRUE(range_from(11)->viewer.selected);
  EXPECT_FALSE(range_from(2)->viewer.selected);
  EXPECT_TRUE(sensitive("ModifyButton"));
  ev.xbutton.state = ControlMask;
  vga_dslu_template_arm_cb(range_from(2), &cbs);
  vga_dslu_template_set_button_states(advanced());
  EXPECT_TRUE(range_from(2)->viewer.selected);
  EXPECT_TRUE(range_from(11)->viewer.selected);
  EXPECT_FALSE(sensitive("ModifyButton")) << "two selected: only Delete";
  EXPECT_TRUE(sensitive("DeleteButton"));
}

TEST_F(TemplateRanges, AddOffersTheNextFreeBandAndOverlapIsRefusedWith269) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  // With 2-10 and 11-20 taken, the first free LU is 21, and nothing after it ends the band before
  // 255.
  press(advanced(), "ladvp", "AddButton");
  ASSERT_NE(range_dialog(), nullptr);
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "First")), "21");
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "Last")), "255");
  app_screenshot("dslup");
  press(range_dialog(), "dslup", "CancelButton");
  // 2-10 changed to 2-12 overlaps 11-20, served by PRINTERS.
  select_only({2});
  press(advanced(), "ladvp", "ModifyButton");
  ASSERT_NE(range_dialog(), nullptr);
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "First")), "2");
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "Last")), "10");
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "HostLUName")), "DISPLAYS");
  set_range("2", "12");
  press(range_dialog(), "dslup", "OKButton");
  ASSERT_NE(range_dialog(), nullptr);
  Bytes printers = ebcdic_name("PRINTERS");
  // The message names PRINTERS, the host LU of the range in the way, and not DISPLAYS from the
  // range being changed.
  EXPECT_EQ(box_of(range_dialog()).text, box_text(269, "es", 8, printers.data()));
  EXPECT_EQ(box_of(range_dialog()).help, "dslupoverlap");
  ASSERT_TRUE(answer_box(range_dialog()));
  // A refused change leaves the copy as it was and the dialog open, so the next values can be
  // entered at once.
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20"}));
  // 2-9 passes: the range itself does not count.
  set_range("2", "9");
  press(range_dialog(), "dslup", "OKButton");
  EXPECT_EQ(range_dialog(), nullptr);
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-9", "11-20"}));
  EXPECT_TRUE(nofsim::received().empty()) << "the range dialog sends nothing";
}

TEST_F(TemplateRanges, TheFieldsAndTheHostLuAreCheckedWithTheirMessages) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  press(advanced(), "ladvp", "AddButton");
  ASSERT_NE(range_dialog(), nullptr);
  // The row 0-30 also overlaps 2-10 and 11-20 but gets 267, so the fields are checked before the
  // overlap. A first LU of 1 is allowed, as the limits in that message show, although the band
  // offered starts at 2.
  struct Case {
    const char *first, *last, *host;
    std::string text;
  } cases[] = {
      {"", "30", "DISPLAYS", box_text(258, "")},
      {"0", "30", "DISPLAYS", box_text(267, "i i", 1, 255)},
      {"30", "", "DISPLAYS", box_text(258, "")},
      {"30", "29", "DISPLAYS", box_text(270, "i", 255)},
      {"30", "256", "DISPLAYS", box_text(270, "i", 255)},
      {"30", "40", "", box_text(261, "")},
      {"30", "40", "NOSUCHLU", box_text(255, "")},
  };
  // One dialog serves all the rows: a refusal keeps it open, and each round replaces the three
  // fields, so no value is carried over.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.first) + "-" + c.last + " " + c.host);
    set_range(c.first, c.last, c.host);
    press(range_dialog(), "dslup", "OKButton");
    ASSERT_NE(range_dialog(), nullptr);
    EXPECT_EQ(box_of(range_dialog()).text, c.text);
    ASSERT_TRUE(answer_box(range_dialog()));
  }
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20"}));
}

TEST_F(TemplateRanges, NothingIsSentBeforeThePortsOkWhichSendsTheRangesInOrder) {
  // TRT2 has a template of its own because this test changes it on the node for good.
  ASSERT_TRUE(open_advanced(port("TRT2")));
  press(advanced(), "ladvp", "AddButton");
  set_range("30", "40", "DISPLAYS");
  XmToggleButtonSetState(in(range_dialog(), "dslup", "LogonButton"), True, False);
  press(range_dialog(), "dslup", "OKButton");
  ASSERT_EQ(range_dialog(), nullptr);
  // A range before the others, added later, goes first by its first LU.
  press(advanced(), "ladvp", "AddButton");
  // 30-40 has not been sent, yet the band now stops at 29: the offer is worked out from the
  // dialog's copy.
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "First")), "21");
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "Last")), "29");
  set_range("1", "1", "#PRIRUI#");
  XmToggleButtonSetState(in(range_dialog(), "dslup", "TimeoutButton"), True, False);
  press(range_dialog(), "dslup", "OKButton");
  ASSERT_EQ(range_dialog(), nullptr) << box_of(range_dialog());
  // The ranges pass through three stages: the range dialog changes the advanced dialog's copy,
  // this OK hands the copy to the port dialog, and the port's OK sends it.
  press(advanced(), "ladvp", "OKButton");
  ASSERT_EQ(advanced(), nullptr);
  EXPECT_TRUE(nofsim::received().empty()) << "the advanced dialog sends nothing either";
  press(port_dialog(), "llc2p", "OKButton");
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefinePort)[0], 112, 8), ascii("TPL2", 8));
  EXPECT_EQ(blocks(kDefinePort)[0][123], 1);
  ASSERT_EQ(blocks(kDefineTemplate).size(), 1u);
  const Bytes t = blocks(kDefineTemplate)[0];
  // A head of 84 bytes is followed by 20 for each range: 84 + 4 * 20 = 164. The count at 82 has to
  // agree with the ranges that follow.
  ASSERT_EQ(t.size(), 84u + 4 * 20);
  EXPECT_EQ(bytes(t, 0, 2), u16(0x500A));
  EXPECT_EQ(bytes(t, 12, 8), ascii("TPL2", 8));
  EXPECT_EQ(bytes(t, 80, 2), u16(2)) << "its number of instances travels back";
  EXPECT_EQ(bytes(t, 82, 2), u16(4));
  // The ranges start at 84, 104, 124 and 144. 1-1 was added last but leads, and its timeout flag
  // is zero although the button was switched on.
  EXPECT_EQ(bytes(t, 84, 20), range_bytes(1, 1, 0, 0, "#PRIRUI#")) << "#PRIRUI# takes no flags";
  EXPECT_EQ(bytes(t, 104, 20), range_bytes(2, 10, 1, 0, "DISPLAYS"));
  EXPECT_EQ(bytes(t, 124, 20), range_bytes(11, 20, 0, 1, "PRINTERS"));
  EXPECT_EQ(bytes(t, 144, 20), range_bytes(30, 40, 0, 1, "DISPLAYS"));
  // The node keeps them: the store shows four ranges.
  ASSERT_NE(port("TRT2"), nullptr);
  ASSERT_NE(port("TRT2")->template_, nullptr);
  int n = 0;
  for (void *r = AVL_FIRST(port("TRT2")->template_->dslu_tree); r;
       r = ntl_avl_next(&static_cast<VGA_DSLU_TEMPLATE *>(r)->leaf))
    ++n;
  EXPECT_EQ(n, 4);
}

TEST_F(TemplateRanges, CancelOfTheAdvancedDialogAfterDeletingRangesLeavesTheTemplate) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  select_only({2, 11});
  press(advanced(), "ladvp", "DeleteButton");
  // A copy of what the box shows now; after the answer it has to be read again.
  Box b = box_of(advanced());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(998, "i i", 2, 10));
  EXPECT_EQ(b.help, "confirmdeletedslutemplate");
  EXPECT_TRUE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  // 11-20 goes without a question of its own.
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_OK_TO_ALL));
  EXPECT_FALSE(box_of(advanced()).open) << "yes to all asks no more";
  EXPECT_TRUE(ranges_shown().empty());
  press(advanced(), "ladvp", "CancelButton");
  ASSERT_EQ(advanced(), nullptr);
  // The cast relies on the port dialog's structure beginning with the common dialog descriptor.
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_dialog());
  EXPECT_EQ(pt->templates_changed, 0);
  // OK still sends the port itself; what must be missing is a verb for the template, even though
  // its ranges were deleted in the dropped copy.
  press(port_dialog(), "llc2p", "OKButton");
  EXPECT_EQ(blocks(kDefinePort).size(), 1u);
  EXPECT_TRUE(blocks(kDefineTemplate).empty());
  EXPECT_TRUE(blocks(kDeleteTemplate).empty()) << "the template is left as it was";
  ASSERT_NE(port("TRT1")->template_, nullptr);
  EXPECT_NE(AVL_FIRST(port("TRT1")->template_->dslu_tree), nullptr);
}

TEST_F(TemplateRanges, NoKeepsARangeAndTheWalkAsksAboutTheNext) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  select_only({2, 11});
  press(advanced(), "ladvp", "DeleteButton");
  // No spares 2-10 only: the walk does not end but moves on to 11-20, and the OK there deletes
  // that one.
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_NO));
  ASSERT_TRUE(box_of(advanced()).open);
  EXPECT_EQ(box_of(advanced()).text, box_text(998, "i i", 11, 20));
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_OK));
  EXPECT_FALSE(box_of(advanced()).open);
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10"}));
}

TEST_F(TemplateRanges, ATemplateOtherPortsShareIsConfirmedFirst) {
  ASSERT_TRUE(open_advanced(port("TRS1")));
  press(advanced(), "ladvp", "AddButton");
  // The question comes at the press of Add, before a range can be typed, and offers no No button:
  // the choice is to go on or to leave the template alone.
  Box b = box_of(advanced());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1001, ""));
  EXPECT_EQ(b.help, "dsputemplateshared");
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_CANCEL));
  EXPECT_EQ(range_dialog(), nullptr) << "Cancel opens nothing";
  // Cancel is not remembered as an answer, so the same press asks again.
  press(advanced(), "ladvp", "AddButton");
  ASSERT_TRUE(answer_box(advanced(), VGA_ANSWER_OK));
  ASSERT_NE(range_dialog(), nullptr);
  // SHARED holds only 5-6, so the first free band is 2-4.
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "First")), "2");
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "Last")), "4");
}

TEST_F(TemplateRanges, ASingleHostLuForSeveralLusIsAskedAboutAndACopyAddsARange) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  press(advanced(), "ladvp", "AddButton");
  // 30-40 is 11 LUs, and HRJE0001 is a single host LU and not a pool, which is what brings the
  // question.
  set_range("30", "40", "HRJE0001");
  press(range_dialog(), "dslup", "OKButton");
  Box b = box_of(range_dialog());
  ASSERT_TRUE(b.open);
  Bytes lu = ebcdic_name("HRJE0001");
  EXPECT_EQ(b.text, box_text(239, "es", 8, lu.data()));
  EXPECT_EQ(b.help, "dslup");
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(range_dialog(), VGA_ANSWER_CANCEL));
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20"})) << "Cancel adds nothing";
  // OK is pressed again without typing: Cancel left the range dialog open with its values.
  press(range_dialog(), "dslup", "OKButton");
  ASSERT_TRUE(answer_box(range_dialog(), VGA_ANSWER_OK));
  EXPECT_EQ(range_dialog(), nullptr);
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20", "30-40"}));
  // One LU of its own: no question.
  press(advanced(), "ladvp", "AddButton");
  set_range("50", "50", "HRJE0001");
  press(range_dialog(), "dslup", "OKButton");
  EXPECT_EQ(range_dialog(), nullptr) << box_of(range_dialog());
  // A copy starts from the range and adds one; the original stays.
  select_only({2});
  press(advanced(), "ladvp", "CopyButton");
  ASSERT_NE(range_dialog(), nullptr);
  EXPECT_EQ(app_text(in(range_dialog(), "dslup", "HostLUName")), "DISPLAYS");
  EXPECT_EQ(XmToggleButtonGetState(in(range_dialog(), "dslup", "TimeoutButton")), True) << "the flags are copied";
  // No host LU is given, so the copied DISPLAYS stays in the field and is checked in the new range
  // below.
  set_range("60", "70");
  press(range_dialog(), "dslup", "OKButton");
  EXPECT_EQ(range_dialog(), nullptr) << box_of(range_dialog());
  EXPECT_EQ(ranges_shown(), (std::vector<std::string>{"2-10", "11-20", "30-40", "50-50", "60-70"}));
  ASSERT_NE(range_from(60), nullptr);
  // A range in the copy has the layout it has in the verb: the timeout flag at 2 and the host LU
  // at 12 to 19.
  EXPECT_EQ(range_from(60)->vcb[2], 1);
  EXPECT_EQ(Bytes(range_from(60)->vcb + 12, range_from(60)->vcb + 20), ebcdic_name("DISPLAYS"));
  // A flag and not a count: three ranges were added and it is still 1.
  EXPECT_EQ(adv_desc()->templates_changed, 1);
  EXPECT_TRUE(nofsim::received().empty());
}

TEST_F(TemplateRanges, OkWithoutAChangeClosesAndLeavesTheCopyUnchanged) {
  ASSERT_TRUE(open_advanced(port("TRT1")));
  select_only({11});
  press(advanced(), "ladvp", "ModifyButton");
  ASSERT_NE(range_dialog(), nullptr);
  // OK alone does not count as a change. The values are the same as before, so the flag stays 0
  // and no template would be sent for nothing.
  press(range_dialog(), "dslup", "OKButton");
  EXPECT_EQ(range_dialog(), nullptr);
  EXPECT_EQ(adv_desc()->templates_changed, 0);
  // The advanced OK then leaves the port dialog's template as it was.
  press(advanced(), "ladvp", "OKButton");
  ASSERT_EQ(advanced(), nullptr);
  EXPECT_EQ(reinterpret_cast<VGA_PTDLG_DESC *>(port_dialog())->templates_changed, 0);
}

}  // namespace
