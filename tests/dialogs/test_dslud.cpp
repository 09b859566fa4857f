// The downstream LU dialog in the running program: a range under a pool
// that has LUs on two nodes (its question, then one range block checked
// byte by byte, and the LUs it makes), a single LU changed as delete then
// define with the LU's handle as the delete's correlator, the host LU
// looked up on this node first, and the refusals that send nothing.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgadslud.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {

// The blocks open with these codes low byte first, so 0x5007 is checked below as the bytes 07 50.
constexpr NB_USHORT kDefine = 0x5006;
constexpr NB_USHORT kRange = 0x5007;
constexpr NB_USHORT kDelete = 0x5008;
typedef std::vector<unsigned char> Bytes;

// The sample domain with the branch node holding LUs of its own: one in the
// DISPLAYS pool (so that the pool has LUs on two nodes) and one named like
// a display LU of the central node (HDSP0003), through a host link.
std::string test_domain() {
  // The edits go to a copy, so the sample domain stays as the other suites expect it.
  const std::string dir = copy_domain("dslud-domain");
  std::string branch = read_text(dir + "/nodes/branch.cfg");
  // BRDSP002 is what gives DISPLAYS an LU on a second node; without it the range test would get no
  // question. HDSP0003 is kept out of the pools, and the text is appended with a leading newline
  // so that it cannot run into the last line already there.
  branch +=
      "\nls BRHOSTLS\n    port = ETHP0\n    description = Branch host link\n    adjacent_cp_type = host_xid3\n"
      "    remote_mac = 400010000009\n    remote_sap = 04\n    local_pu = BRHPU\n"
      "lu03 BRDSP002\n    pu = BRHPU\n    number = 2\n    pool = DISPLAYS\n    model = 2\n"
      "lu03 HDSP0003\n    pu = BRHPU\n    number = 3\n    model = 2\n"
      "lu_pool DISPLAYS\n    description = 3270 displays\n";
  write_text(dir + "/nodes/branch.cfg", branch);
  return dir;
}

// One program serves the whole suite, so an LU defined by one test is still there in the next.
// Tests that define LUs therefore use names and NAU numbers of their own (DS010 to DS012, DT030,
// DT040), and a new test must avoid these too. The restart test relies on what the range test and
// the change test leave behind.
class DownstreamLuDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start({}, test_domain());
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the window is open, so that verbs sent while opening it are not counted as the
    // test's own.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // A failed ASSERT can leave a dialog with its box still open. Boxes are dismissed first and the
  // dialogs closed next, so that dialog() in the following test cannot pick up an old one.
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_DSLUD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // The tree is keyed by the 8-byte EBCDIC name, so a plain C string would not match. The result
  // points into the store and should be looked up again after a change.
  static VGA_DOWN_PU *pu(const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_DOWN_PU *>(ntl_avl_find(&central()->down_pu_tree, key.data()));
  }
  // A missing PU gives null just as a missing LU does, so a test needs one check for both.
  static VGA_DOWN_LU *down_lu(const char *pu_name, const char *name) {
    VGA_DOWN_PU *p = pu(pu_name);
    Bytes key = ebcdic(name, 8);
    return p ? static_cast<VGA_DOWN_LU *>(ntl_avl_find(&p->lu_tree, key.data())) : nullptr;
  }
  // With several open, the last one listed is taken; null means that none is displayed, which the
  // tests read as "OK closed it".
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_DSLUD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    // The asterisk is a loose binding: the widget is found at whatever depth it sits, so the tests
    // do not depend on the layout of the dialog.
    return d ? XtNameToWidget(d->main_widget, (std::string("*dslud") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The dialog may offer a value, such as the next free NAU; it is emptied first, or the typed
    // text would be added to it.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  // An ASSERT here leaves only this helper, and the test goes on. Settling lets the work started
  // by the press finish before the caller looks at boxes or verbs.
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static std::vector<nofsim::Received> of(NB_USHORT opcode) {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r);
    }
    return out;
  }
  // Verbs of other kinds are dropped and the order of arrival is kept, so comparing the whole list
  // proves both that nothing extra was sent and that the delete came before the define.
  static std::vector<NB_USHORT> dslu_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kRange || op == kDelete) out.push_back(op);
    }
    return out;
  }
  // There is no range check: at + n must lie within the block, which is why the tests check the
  // block's size before they slice it.
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Pads with zeros and cuts at n without a terminator. "Range of displays" in 32 bytes is 17
  // characters and 15 zeros.
  static Bytes cstr(const char *text, std::size_t n) {
    Bytes out(n, 0);
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // A null LU with a PU opens the dialog for a new LU under that PU; the tests that change an LU
  // pass the LU and a null PU instead.
  bool open_new(VGA_DOWN_PU *p) {
    if (!vga_display_down_lu_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return dialog() != nullptr;
  }

  // Valid only while the program runs; the restart test sets it to null before ending the program.
  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(DownstreamLuDialog, ARangeUnderAPoolOfTwoNodesAsksThenSendsOneRangeBlock) {
  VGA_DOWN_PU *brpu = pu("BRPU");
  ASSERT_NE(brpu, nullptr);
  ASSERT_TRUE(open_new(brpu));
  EXPECT_EQ(app_text(field("PUName")), "BRPU");
  EXPECT_EQ(app_text(field("Number")), "4") << "the first free NAU after 2 and 3";
  // The last argument asks for the callback, which is what swaps the number row for the first and
  // last row. For the flag buttons below, the state alone is enough, since it is read at OK.
  XmToggleButtonSetState(field("RangeButton"), True, True);
  EXPECT_TRUE(XtIsManaged(field("FirstRowColumn")));
  EXPECT_FALSE(XtIsManaged(field("NumberRowColumn")));
  set("Name", "DS");
  set("First", "10");
  set("Last", "12");
  set("HostLUName", "DISPLAYS");
  XmToggleButtonSetState(field("TimeoutButton"), True, False);
  set("Desc", "Range of displays");
  app_screenshot("dslud-range");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).type, static_cast<NB_ULONG>(VGA_BOX_QUESTION));
  EXPECT_EQ(box_of(dialog()).text, box_text(240, "cs", 128, central()->name));
  // The question holds everything back: no verb may leave before it is answered.
  EXPECT_TRUE(dslu_verbs().empty());
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  // Three LUs, 10 to 12, travel as one range verb and not as three defines.
  ASSERT_EQ(dslu_verbs(), (std::vector<NB_USHORT>{kRange}));
  // The fields follow one another without gaps: a 5-byte base name at 12, a zero, the description
  // at 18, 16 zeros at 50, the first and last NAU at 66 and 67, the PU at 68, the host LU at 76,
  // then the two flags and 6 zeros, which ends at 92.
  const Bytes b = of(kRange)[0].block;
  ASSERT_EQ(b.size(), 92u);
  EXPECT_EQ(b[0], 0x07);
  EXPECT_EQ(b[1], 0x50);
  EXPECT_EQ(bytes(b, 12, 5), ebcdic("DS", 5));
  EXPECT_EQ(b[17], 0);
  EXPECT_EQ(bytes(b, 18, 32), cstr("Range of displays", 32));
  EXPECT_EQ(bytes(b, 50, 16), Bytes(16, 0));
  EXPECT_EQ(b[66], 0x0A);
  EXPECT_EQ(b[67], 0x0C);
  EXPECT_EQ(bytes(b, 68, 8), ebcdic("BRPU", 8));
  EXPECT_EQ(bytes(b, 76, 8), ebcdic("DISPLAYS", 8));
  EXPECT_EQ(b[84], 1);
  EXPECT_EQ(b[85], 0);
  EXPECT_EQ(bytes(b, 86, 6), Bytes(6, 0));
  EXPECT_EQ(dialog(), nullptr);
  for (const char *name : {"DS010", "DS011", "DS012"}) {
    VGA_DOWN_LU *made = down_lu("BRPU", name);
    ASSERT_NE(made, nullptr) << name;
    // Each LU is named by the base name and its NAU in three digits: for DS011, name[4] is '1', so
    // NAU 11 is expected.
    EXPECT_EQ(made->vcb[240], name[4] - '0' + 10);
  }
}

TEST_F(DownstreamLuDialog, RefusalsSendNothing) {
  // number is used only for a single LU, first and last only for a range. An empty kinds means a
  // message without arguments, and arg is then ignored.
  struct Case {
    bool range;
    const char *name, *number, *first, *last, *host;
    NB_USHORT message;
    const char *kinds;
    NB_ULONG arg;
  };
  // The rows that name DISPLAYS also fix the order of the checks: their refusal appears in place
  // of the two-node question that this pool would bring.
  const Case cases[] = {
      {true, "DT", "", "10", "300", "DISPLAYS", 270, "l", 255},  // a last NAU above 255
      {true, "DT", "", "12", "10", "DISPLAYS", 270, "l", 255},   // below the first
      {false, "", "20", "", "", "DISPLAYS", 257, "", 0},         // no name
      {false, "DT020", "2", "", "", "DISPLAYS", 252, "", 0},     // BRLU002 has NAU 2
      {false, "DT020", "20", "", "", "", 261, "", 0},            // no host LU
      {false, "DT020", "20", "", "", "NOSUCH", 255, "", 0},      // a host LU known nowhere
      {false, "DT020", "20", "", "", "BRDSP002", 264, "", 0},    // an LU of the branch node
      {false, "HDSP0004", "20", "", "", "DISPLAYS", 249, "", 0}, // an LU of this node's PU
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.last + " " + c.host);
    nofsim::clear_received();
    ASSERT_TRUE(open_new(pu("BRPU")));
    // The callback must run before First and Last are filled in, because it brings up their row.
    if (c.range) XmToggleButtonSetState(field("RangeButton"), True, True);
    set("Name", c.name);
    if (c.range) {
      set("First", c.first);
      set("Last", c.last);
    } else {
      set("Number", c.number);
    }
    set("HostLUName", c.host);
    press("OKButton");
    ASSERT_TRUE(box_of(dialog()).open);
    const std::string expected = c.kinds[0] ? box_text(c.message, c.kinds, c.arg) : box_text(c.message, "");
    EXPECT_EQ(box_of(dialog()).text, expected);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(dslu_verbs().empty());
    // A refusal leaves the dialog open, so it is closed here; the next case needs a fresh one.
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(DownstreamLuDialog, TheHostLuOfThisNodeIsFoundBeforeOneOfTheSameNameElsewhere) {
  // HDSP0003 is an LU of both nodes; the central one is in a pool, which
  // does not matter to the lookup: it is this node's LU, so no 264.
  ASSERT_TRUE(open_new(pu("BRPU")));
  set("Name", "DT030");
  set("Number", "30");
  set("HostLUName", "HDSP0003");
  press("OKButton");
  EXPECT_FALSE(dialog() != nullptr && box_of(dialog()).open) << box_of(dialog());
  ASSERT_EQ(dslu_verbs(), (std::vector<NB_USHORT>{kDefine}));
  // Compared with a range, the name takes 8 bytes instead of 6 and one NAU byte replaces two. The
  // PU and the host LU therefore sit one byte later, at 69 and 77 instead of 68 and 76.
  const Bytes b = of(kDefine)[0].block;
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(b[0], 0x06);
  EXPECT_EQ(b[1], 0x50);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("DT030", 8));
  EXPECT_EQ(b[68], 30);
  EXPECT_EQ(bytes(b, 69, 8), ebcdic("BRPU", 8));
  EXPECT_EQ(bytes(b, 77, 8), ebcdic("HDSP0003", 8));
  EXPECT_NE(down_lu("BRPU", "DT030"), nullptr);
}

TEST_F(DownstreamLuDialog, AChangeIsDeletedWithTheLusHandleThenDefinedAndThePrimaryRuiClearsTheFlags) {
  VGA_DOWN_LU *old = down_lu("BRPU", "BRLU003");
  ASSERT_NE(old, nullptr);
  // Copied before OK, since the change deletes this LU and the old pointer must not be read
  // afterwards.
  const NB_ULONG handle = old->corr;
  ASSERT_TRUE(vga_display_down_lu_dialog(central(), old, 0, nullptr));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // An existing LU cannot be turned into a range.
  EXPECT_FALSE(XtIsSensitive(field("RangeButton")));
  set("HostLUName", "#PRIRUI#");
  XmToggleButtonSetState(field("TimeoutButton"), True, False);
  XmToggleButtonSetState(field("LogonButton"), True, False);
  press("OKButton");
  // BRLU003 is in session with its SSCP: asked once.
  if (dialog() != nullptr && box_of(dialog()).open) {
    // The help name tells this question from a refusal, which would also leave a box open.
    EXPECT_EQ(box_of(dialog()).help, "dsluactivemodify");
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  }
  ASSERT_EQ(dslu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const nofsim::Received del = of(kDelete)[0];
  ASSERT_EQ(del.block.size(), 20u);
  EXPECT_EQ(del.block[0], 0x08);
  EXPECT_EQ(del.block[1], 0x50);
  EXPECT_EQ(bytes(del.block, 12, 8), ebcdic("BRLU003", 8));
  EXPECT_EQ(del.correlator, handle);
  const Bytes b = of(kDefine)[0].block;
  EXPECT_EQ(bytes(b, 77, 8), ebcdic("#PRIRUI#", 8));
  // Both flags were switched on above, yet they go out as zero, because the host LU is #PRIRUI#.
  EXPECT_EQ(b[85], 0);
  EXPECT_EQ(b[86], 0);
  EXPECT_EQ(b[68], 3);
  EXPECT_NE(down_lu("BRPU", "BRLU003"), nullptr);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DownstreamLuDialog, APoolWithLusOnThisNodeOnlyIsTakenWithoutAQuestion) {
  ASSERT_TRUE(open_new(pu("BRPU")));
  set("Name", "DT040");
  set("Number", "40");
  set("HostLUName", "PRINTERS");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "no question, and OK closed the dialog";
  ASSERT_EQ(dslu_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_EQ(bytes(of(kDefine)[0].block, 77, 8), ebcdic("PRINTERS", 8));
}

// The notice comes up on opening. After it Cancel is gone and OK merely closes the dialog, without
// a delete or a define.
TEST_F(DownstreamLuDialog, TheLusOfADynamicPuOpenReadOnly) {
  VGA_DOWN_LU *dynamic = down_lu("DLPU1", "DLLU0002");
  ASSERT_NE(dynamic, nullptr);
  ASSERT_TRUE(vga_display_down_lu_dialog(central(), dynamic, 0, nullptr));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(256, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_FALSE(XtIsManaged(field("CancelButton")));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(dslu_verbs().empty());
}

// Last in the suite: the LUs the suite defined are there after the program
// and the node software start again over what the node software kept.
TEST_F(DownstreamLuDialog, DefinedLusAreThereAfterARestart) {
  // Tests run in the order they are written unless shuffled. Run alone, this one stops here, as
  // DS011 has not been defined.
  ASSERT_NE(down_lu("BRPU", "DS011"), nullptr) << "defined by the range test";
  // What the node software kept is copied out first, because the reset below starts it again from
  // that copy.
  const std::string kept = copy_domain("dslud-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  window_ = nullptr;
  take_records();
  app_finish();
  ASSERT_TRUE(nofsim::reset(kept));
  ASSERT_TRUE(app_start_built({}, kept));
  // Looked up afresh: pointers from before the restart belong to the program that has ended.
  VGA_DOWN_LU *again = down_lu("BRPU", "DS011");
  ASSERT_NE(again, nullptr);
  // The stored block holds the fields of a single define 172 bytes further on: the NAU at 68 is
  // found at 240, the host LU at 77 at 249 and the first flag at 85 at 257. An LU made by a range
  // is thus kept in the same form as one defined singly.
  EXPECT_EQ(again->vcb[240], 11);
  EXPECT_EQ(Bytes(again->vcb + 249, again->vcb + 257), ebcdic("DISPLAYS", 8));
  EXPECT_EQ(Bytes(again->vcb + 192, again->vcb + 224), cstr("Range of displays", 32));
  EXPECT_EQ(again->vcb[257], 1);
  // This relies on the change test, which gave BRLU003 its new host LU.
  VGA_DOWN_LU *changed = down_lu("BRPU", "BRLU003");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(Bytes(changed->vcb + 249, changed->vcb + 257), ebcdic("#PRIRUI#", 8));
}

}  // namespace
