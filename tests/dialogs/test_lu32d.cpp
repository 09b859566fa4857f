// The LU type 0 to 3 dialog and its advanced dialog in the running program
// over the sample domain: the default number, a hexadecimal range with a
// start (the block at its literal offsets and the names the node and the
// store give its LUs), a change of an LU in session with and without a
// delete, a rename that updates the definitions naming the LU, the marks
// undone on a refusal and on a cancel, the extra data of a secondary LU 0
// and its failures, the SSCP ID round trip, and all of it after a restart.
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
#include "vappn/ntlavl.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/lus/vgalu32a.h"
#include "vga/lus/vgalu32d.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Opcodes are compared with what the simulated node received. A block starts with its opcode low
// byte first, so kRange, 0x5001, shows up as 0x01 at offset 0 and 0x50 at offset 1.
constexpr NB_USHORT kDefine = 0x5000;
constexpr NB_USHORT kRange = 0x5001;
constexpr NB_USHORT kDelete = 0x5002;
constexpr NB_USHORT kDefineXd = 0xF065;
constexpr NB_USHORT kDeleteXd = 0xF066;
constexpr NB_USHORT kDefineUser = 0xF041;
constexpr NB_USHORT kDefineAccess = 0xF090;
constexpr NB_USHORT kDefineAssoc = 0xF095;
constexpr NB_USHORT kDeleteAssoc = 0xF096;

// ---------------------------------------------------------------- the default number (no X)
// A PU whose number tree holds the given NAUs.
struct FakePu {
  VGA_LOCAL_PU pu{};
  // The tree links point into keys and nodes, so both vectors get their full size in the
  // constructor and must not grow afterwards. A reallocation, or a copy of the struct, would leave
  // the tree pointing at the wrong storage.
  std::vector<unsigned char> keys;
  std::vector<NTL_AVL_NODE> nodes;
  explicit FakePu(const std::vector<int> &used) : keys(used.size()), nodes(used.size()) {
    ntl_avl_init_tree(&pu.lu_number_tree, vga_compare_byte);
    for (std::size_t i = 0; i < used.size(); ++i) {
      // The key is one byte, so a number above 255 would wrap; the cases stay within 1 to 255.
      keys[i] = static_cast<unsigned char>(used[i]);
      ntl_avl_init_node(&nodes[i], &keys[i], &keys[i]);
      ntl_avl_insert(&pu.lu_number_tree, &nodes[i]);
    }
  }
};
// Both ends are included: span(2, 10) gives nine numbers. With from above to the result is empty.
std::vector<int> span(int from, int to) {
  std::vector<int> v;
  for (int n = from; n <= to; ++n) v.push_back(n);
  return v;
}

// The search begins at 2 and falls back to 1 when 2 to 255 are taken. With 2, 3, 5 and 9 used, 4
// is the first free number and 5 ends its gap, so number and last are both 4. With 7 and 8 used,
// the gap is 2 to 6.
TEST(Lu32dDefaultNumber, TheLowestFreeNumberFromTwoAndTheEndOfItsGap) {
  struct Case {
    const char *what;
    std::vector<int> used;
    bool found;
    int number, last;
  } cases[] = {
      {"no LU", {}, true, 2, 255},
      {"2 to 10 used, 1 free", span(2, 10), true, 11, 255},
      {"a gap after a run", {2, 3, 5, 9}, true, 4, 4},
      {"the lowest used above 2", {7, 8}, true, 2, 6},
      {"1 used alone", {1, 4}, true, 2, 3},
      {"2 to 255 used: 1", span(2, 255), true, 1, 1},
      {"1 to 255 used: none", span(1, 255), false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakePu p(c.used);
    VGA_LU32D_NAU n = vga_lu32d_default_nau(&p.pu);
    EXPECT_EQ(n.found != 0, c.found);
    // When nothing is free the number and the last are not compared, so the zeros in the final row
    // are not expectations.
    if (c.found) {
      EXPECT_EQ(n.number, c.number);
      EXPECT_EQ(n.last, c.last);
    }
  }
}

// A range name is the base followed by three decimal digits or two upper-case hexadecimal digits,
// in at most eight characters. 26 in hexadecimal gives DSP1A. ABCDEFG with 007 would need ten
// characters, so the base is cut to ABCDE and the digits stay whole.
TEST(Lu32dBlocks, RangeNamesAndTheDefaultExtraData) {
  struct Case {
    const char *base;
    NB_USHORT hex;
    NB_ULONG number;
    const char *name;
  } cases[] = {
      {"PRT", 0, 10, "PRT010"}, {"PRT", 0, 1, "PRT001"}, {"DSP", 1, 26, "DSP1A"},
      {"ABCDEF", 1, 255, "ABCDEFFF"}, {"ABCDEFG", 0, 7, "ABCDE007"},  // a longer base is cut
  };
  for (const Case &c : cases) {
    char out[16];
    vga_lu32d_range_name(c.base, c.hex, c.number, out, sizeof out);
    EXPECT_STREQ(out, c.name);
  }
  unsigned char xd[VGA_LU32D_XD_LEN];
  vga_lu32d_extra_default(xd);
  // The block starts with its own length, 70, low byte first. The same value is expected at offset
  // 78 of the extra data define sent by the secondary LU 0 test.
  EXPECT_EQ(xd[0], 70);
  EXPECT_EQ(xd[1], 0);
  EXPECT_EQ(vga_lu32d_extra_is_default(xd, "ANY"), 1);
  xd[33] = 2;  // a secondary LU 0
  EXPECT_EQ(vga_lu32d_extra_is_default(xd, "ANY"), 0);
  vga_lu32d_extra_default(xd);
  // The name is six letters and eight blanks, 14 bytes without a terminator. Such a block still
  // counts as default for the LU of that name, while for another LU the same bytes are a real
  // setting.
  std::memcpy(xd + 2, "LUNAME        ", 14);
  EXPECT_EQ(vga_lu32d_extra_is_default(xd, "LUNAME"), 1) << "named after the LU itself";
  EXPECT_EQ(vga_lu32d_extra_is_default(xd, "OTHER"), 0);
  xd[61] = 'X';  // the link name does not count
  EXPECT_EQ(vga_lu32d_extra_is_default(xd, "LUNAME"), 1);
}

// ---------------------------------------------------------------- the dialog
class Lu03Dialog : public RunningProgram {
 protected:
  // Runs once for the suite, so the tests share one program and one domain. What one test defines
  // is still there for those after it: the restart test looks for DSP1A, HDSP0013 and SECLU1,
  // which earlier tests create. Reordering the tests, or running one alone, can therefore change
  // its result.
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the window is open, so that verbs sent while opening it do not count among
    // those of the test.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // This also runs after a failed ASSERT, so it assumes nothing about what the test left open.
  // Held verbs are released and settled first, so that their answers arrive before the dialogs are
  // torn down.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // The advanced dialog comes before the LU dialog it is opened from, so the child is closed
    // first. The casts give the braced list a single element type.
    for (NB_USHORT id : {static_cast<NB_USHORT>(VGA_UID_LU32A), static_cast<NB_USHORT>(VGA_UID_LU32D),
                         static_cast<NB_USHORT>(VGA_UID_LEADD)}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    // The restart test sets window_ to null, because the window it pointed to went with the old
    // program.
    if (window_) dismiss_boxes(&window_->common);
    dismiss_boxes(gvga_main_dialog);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // PUs are keyed by name within their node, as 8 EBCDIC bytes. The key has to stay in a named
  // variable because the search reads it through a pointer.
  static VGA_LOCAL_PU *pu(const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&central()->local_pu_tree, key.data()));
  }
  // LUs of type 0 to 3 are held in one tree for the whole system, so the key pairs the LU name
  // with the node name. The result is null when central has no such LU, which the tests use to
  // check that a name is gone.
  static VGA_LU03 *lu(const char *name) {
    Bytes key = ebcdic(name, 8);
    VGA_LU_KEY k{key.data(), central()->name};
    return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &k));
  }
  // Null means that no such dialog is displayed, and the tests read that as closed. An OK or a
  // Cancel can close the dialog, so it is looked up afresh instead of being kept across a press.
  static VGA_DIALOG_DESC *dialog(NB_USHORT id = VGA_UID_LU32D) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  // The role completes the widget name: OKButton becomes *lu32dOKButton, or *lu32aOKButton in the
  // advanced dialog. The leading asterisk lets Xt find it at any depth below the main widget.
  static Widget field(const char *role, NB_USHORT id = VGA_UID_LU32D) {
    VGA_DIALOG_DESC *d = dialog(id);
    if (d == nullptr) return nullptr;
    std::string name = std::string(id == VGA_UID_LU32D ? "*lu32d" : "*lu32a") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  // The old text is removed first, so that the typed characters replace it instead of joining it.
  // A failed ASSERT here leaves only this helper; the calling test carries on with the field
  // unchanged.
  static void set(const char *role, const char *text, NB_USHORT id = VGA_UID_LU32D) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void toggle(const char *role, bool on, NB_USHORT id = VGA_UID_LU32D) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    // The last argument asks Motif to call the value-changed callbacks, as a click would. Without
    // it the button would change but the dialog would not react, for instance by filling First and
    // Last.
    XmToggleButtonSetState(w, on ? True : False, True);
    app_settle();
  }
  static void press(const char *role, NB_USHORT id = VGA_UID_LU32D) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // False for a greyed button and also for a closed dialog, so a true result shows both that the
  // dialog is still there and that it takes another OK.
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  // A null LU asks for a new definition. The type is the model value that ends up in the define,
  // such as 2 for a display or 128 for a printer. A PU name that is not found is passed on as
  // null, just like no name.
  static bool open_new(NB_UCHAR type, const char *pu_name, NB_USHORT secondary = 0) {
    if (!vga_display_lu03_dialog(central(), nullptr, 0, type, pu_name ? pu(pu_name) : nullptr, secondary))
      return false;
    app_settle();
    return dialog() != nullptr;
  }
  // The LU is looked up by name and a missing one gives false, so a test that depends on an
  // earlier one stops here instead of opening an empty dialog.
  static bool open_lu(const char *name) {
    VGA_LU03 *l = lu(name);
    if (l == nullptr || !vga_display_lu03_dialog(central(), l, 0, 0, nullptr, 0)) return false;
    app_settle();
    return dialog() != nullptr;
  }

  // The blocks are copies in the order of arrival, so they stay valid after clear_received. Check
  // the count, or lu_verbs, before taking element 0.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  // Verbs outside this list are dropped, so a test can compare the whole sequence exactly even if
  // the program sends something unrelated in between.
  static std::vector<NB_USHORT> lu_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kRange || op == kDelete || op == kDefineXd || op == kDeleteXd ||
          op == kDefineUser || op == kDefineAccess || op == kDefineAssoc || op == kDeleteAssoc)
        out.push_back(op);
    }
    return out;
  }
  // Nothing checks the bounds: at + n must not exceed the size of the block, which is why the
  // tests assert a size before they read far into one.
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Two-byte values are stored low byte first: 0x1E then 0x00 reads as 30.
  static unsigned u16(const Bytes &b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
  static bool zero(const Bytes &b, std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i)
      if (b[i] != 0) return false;
    return true;
  }
  // Whether any 3270 session of any user still carries an update mark.
  static bool sessions_marked() {
    // The outer loop walks the users and the inner one the sessions of each; the first mark found
    // ends both. The check behind OK sets these marks before it asks its question, so they must be
    // gone again after a refusal, a cancel or a completed update.
    for (auto *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
         u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
      for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); s;
           s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf)))
        if (s->update_mark) return true;
    }
    return false;
  }
  // An association names a display LU and a printer LU, and a renamed LU can be either, so both
  // marks are looked at.
  static bool assocs_marked() {
    for (auto *a = static_cast<VGA_TN_ASSOC *>(AVL_FIRST(central()->tn_assoc_tree)); a;
         a = static_cast<VGA_TN_ASSOC *>(ntl_avl_next(&a->leaf)))
      if (a->display_mark || a->printer_mark) return true;
    return false;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(Lu03Dialog, ANewLuProposesTheLowestFreeNumberOfItsPu) {
  ASSERT_TRUE(open_new(2, "HOSTPU"));
  EXPECT_EQ(app_title(dialog()->shell), box_text(507, "cs", 7, "central"));
  EXPECT_EQ(app_text(field("PUName")), "HOSTLS") << "a PU with a link station is shown by it";
  EXPECT_EQ(app_text(field("Number")), "7") << "2 to 6 are used on HOSTPU";
  // The range fields take both ends of the gap that starts at the proposed number: 7 is free and
  // 10 is the next one used, which leaves 7 to 9.
  toggle("RangeButton", true);
  EXPECT_EQ(app_text(field("First")), "7");
  EXPECT_EQ(app_text(field("Last")), "9") << "one less than the next used number (the dependent LU 6.2 at 10)";
  app_screenshot("lu32d-range");
}

TEST_F(Lu03Dialog, AHexRangeWithAStartSendsOneBlockAndTheNodeNamesItsLus) {
  ASSERT_TRUE(open_new(2, "OLDPU"));
  set("Name", "DSP");
  // The LU numbers 2 and 3 and the numbers in the names are separate here. The names count from
  // the hexadecimal start 1a, so LU number 2 becomes DSP1A and LU number 3 becomes DSP1B.
  toggle("RangeButton", true);
  toggle("ExtTypeHex", true);
  set("First", "2");
  set("Last", "3");
  set("NumberFrom", "1a");
  set("Desc", "Hex range");
  press("OKButton");
  // If OK has closed the dialog, an error box would hang from the node window, so whichever of the
  // two is present is checked.
  EXPECT_FALSE(box_of(dialog() ? dialog() : &window_->common).open);
  ASSERT_EQ(lu_verbs(), std::vector<NB_USHORT>{kRange}) << "one range define, no extra data";
  const Bytes b = blocks(kRange)[0];
  ASSERT_EQ(b.size(), 136u);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0x50);
  // The base name takes 6 bytes where a single define has an 8-byte name, so the description
  // starts at 18 here and at 20 there. The fields after it are shifted as well, so offsets from
  // one block cannot be used for the other.
  EXPECT_EQ(bytes(b, 12, 6), ebcdic("DSP", 6));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[18])), "Hex range");
  EXPECT_EQ(b[66], 0x02);
  EXPECT_EQ(b[67], 0x03);
  EXPECT_TRUE(zero(b, 68, 8)) << "no pool";
  EXPECT_EQ(bytes(b, 76, 8), ebcdic("OLDPU", 8));
  EXPECT_EQ(b[84], 2) << "model class of a display";
  EXPECT_EQ(b[85], 2) << "model 2";
  EXPECT_EQ(b[117], 0x03) << "hexadecimal, with a start";
  EXPECT_EQ(b[118], 0x1A);
  EXPECT_TRUE(zero(b, 119, 17));
  // The store names them as the node does.
  ASSERT_NE(lu("DSP1A"), nullptr);
  ASSERT_NE(lu("DSP1B"), nullptr);
  // 26 is 0x1A in decimal, so this name would appear if the store had numbered the range in
  // decimal.
  EXPECT_EQ(lu("DSP026"), nullptr);
  // Offset 564 of the stored LU holds its number, which the single define carries at 68. The
  // description (20 and 516) and the model (86 and 582) are also 496 bytes further on in the
  // store.
  EXPECT_EQ(lu("DSP1A")->vcb[564], 2);
  EXPECT_EQ(lu("DSP1B")->vcb[564], 3);
  EXPECT_EQ(lu("DSP1A")->parent, pu("OLDPU"));
  std::vector<std::string> lines = line_texts(&central()->connectivity_viewer_root);
  bool a = false, bb = false;
  for (const std::string &l : lines) {
    a = a || l.find("DSP1A") != std::string::npos;
    bb = bb || l.find("DSP1B") != std::string::npos;
  }
  EXPECT_TRUE(a && bb) << "the node window lists DSP1A and DSP1B";
}

TEST_F(Lu03Dialog, ChangingOnlyTheDescriptionOfAnLuInSessionSendsOneDefineAndNoQuestion) {
  // Checked first because the test proves nothing otherwise: for an LU that is not in session, the
  // absence of a question would be no news.
  ASSERT_EQ(lu("HDSP0004")->vcb[12], 1) << "the sample's LU is in session";
  ASSERT_TRUE(open_lu("HDSP0004"));
  EXPECT_EQ(app_title(dialog()->shell), box_text(544, "es cs", 8, ebcdic("HDSP0004", 8).data(), 7, "central"));
  // An existing LU cannot be turned into a range, so the choice is greyed.
  EXPECT_FALSE(XtIsSensitive(field("RangeButton")));
  EXPECT_TRUE(XmToggleButtonGetState(field("PoolButton"))) << "the LU is in a pool";
  EXPECT_EQ(app_text(field("PoolName")), "DISPLAYS");
  EXPECT_EQ(app_text(field("Number")), "4");
  app_screenshot("lu32d-change");
  set("Desc", "TN3270 display 4");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "closed after OK";
  ASSERT_EQ(lu_verbs(), std::vector<NB_USHORT>{kDefine}) << "no delete, no question, the extra data unchanged";
  const Bytes b = blocks(kDefine)[0];
  ASSERT_EQ(b.size(), 136u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0x50);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("HDSP0004", 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[20])), "TN3270 display 4");
  EXPECT_EQ(b[68], 4);
  EXPECT_EQ(bytes(b, 69, 8), ebcdic("DISPLAYS", 8));
  EXPECT_EQ(bytes(b, 77, 8), ebcdic("HOSTPU", 8));
  EXPECT_EQ(b[85], 2);
  EXPECT_EQ(b[86], 2);
  // Unchanged now: OK sends nothing.
  nofsim::clear_received();
  ASSERT_TRUE(open_lu("HDSP0004"));
  press("OKButton");
  EXPECT_TRUE(lu_verbs().empty());
  EXPECT_EQ(dialog(), nullptr);
}

// Unlike the description, the number cannot be changed under a running session by a define alone:
// the LU is deleted and defined again, which ends the session, hence the question. The restart
// test later expects the number 8 set here.
TEST_F(Lu03Dialog, ChangingTheNumberOfAnLuInSessionAsksThenDeletesAndDefines) {
  ASSERT_TRUE(open_lu("HPRT0001"));
  set("Number", "8");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(517, "es", 8, ebcdic("HPRT0001", 8).data()));
  EXPECT_EQ(box_of(dialog()).help, "confirmmodifylu03");
  EXPECT_TRUE(lu_verbs().empty()) << "nothing before the answer";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const Bytes del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("HPRT0001", 8));
  const Bytes def = blocks(kDefine)[0];
  EXPECT_EQ(bytes(def, 12, 8), ebcdic("HPRT0001", 8));
  // The new number travels in the define and the printer model, 128, is carried over from the old
  // definition.
  EXPECT_EQ(def[68], 8);
  EXPECT_EQ(def[86], 128);
  ASSERT_NE(lu("HPRT0001"), nullptr);
  EXPECT_EQ(lu("HPRT0001")->vcb[564], 8);
}

TEST_F(Lu03Dialog, ARefusalAndACancelUndoEveryMarkTheCheckSet) {
  // HDSP0003: a 3270 session of bob, the display LU of a TN3270 client and
  // of an association.  Renamed and made a printer: the sessions are marked
  // first, then the TN3270 client refuses the model.
  ASSERT_TRUE(open_lu("HDSP0003"));
  set("Name", "HDSP0033");
  press("ModelPrinter");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(517, "es", 8, ebcdic("HDSP0003", 8).data())) << "in session";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(522, ""));
  EXPECT_EQ(box_of(dialog()).help, "tnupdatebadlu");
  EXPECT_FALSE(sessions_marked()) << "no mark stays behind the refusal";
  // The pending rename is kept on the LU itself as well as on the sessions, so a refusal has to
  // reset both.
  EXPECT_EQ(lu("HDSP0003")->name_change, 0);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  // The model kept: the question lists the dependants; Cancel undoes the marks.
  press("Model2");
  // The earlier yes does not carry over: after a refusal the next OK runs all the checks again
  // from the start.
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).help, "confirmmodifylu03") << "asked again for a new OK";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_TRUE(box_of(dialog()).open);
  // The box text is put together from one heading and one message for each kind of dependant, so
  // their order here is part of what is expected.
  const std::string list = std::string(vga_msg(506)) + vga_msg(543) + vga_msg(542);
  EXPECT_EQ(box_of(dialog()).text, box_text(540, "s", list.c_str()));
  EXPECT_TRUE(box_of(dialog()).no);
  // Marks are present while the question is open, because the check set them to find out what to
  // list. Seeing them here gives the two checks after Cancel their meaning.
  EXPECT_TRUE(sessions_marked());
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  app_settle();
  EXPECT_FALSE(sessions_marked());
  EXPECT_FALSE(assocs_marked());
  // The name typed above was not sent, so HDSP0003 still exists for the rename test that follows.
  EXPECT_TRUE(lu_verbs().empty());
  EXPECT_TRUE(ok_sensitive());
}

TEST_F(Lu03Dialog, ARenameUpdatesTheSessionsClientsAndAssociationsThatNameTheLu) {
  ASSERT_TRUE(open_lu("HDSP0003"));
  set("Name", "HDSP0013");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // 517 first (the LU is in session), then 540.
  EXPECT_EQ(box_of(dialog()).text, box_text(517, "es", 8, ebcdic("HDSP0003", 8).data()));
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).help, "renameluupdate");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  // The delete must come first and the define second, so both are pinned by position. The updates
  // that follow are checked by kind, which leaves their order among themselves open.
  std::vector<NB_USHORT> verbs = lu_verbs();
  ASSERT_GE(verbs.size(), 3u);
  EXPECT_EQ(verbs[0], kDelete);
  EXPECT_EQ(verbs[1], kDefine);
  EXPECT_EQ(bytes(blocks(kDelete)[0], 12, 8), ebcdic("HDSP0003", 8));
  EXPECT_EQ(bytes(blocks(kDefine)[0], 12, 8), ebcdic("HDSP0013", 8));
  // bob's 3270 session: NAP_DEFINE_EMULATOR_USER with the new name at 60 of its session.
  ASSERT_EQ(blocks(kDefineUser).size(), 1u);
  const Bytes user = blocks(kDefineUser)[0];
  // The session part starts at 132 and must have its 112 bytes, 244 in all, before the name at 192
  // is read.
  ASSERT_GE(user.size(), 132u + 112u);
  EXPECT_EQ(user[104], 1) << "one session";
  EXPECT_EQ(bytes(user, 132 + 60, 8), ebcdic("HDSP0013", 8));
  // The TN3270 client of 10.1.20.0: the session's LU at 392 + 52.
  ASSERT_EQ(blocks(kDefineAccess).size(), 1u);
  const Bytes access = blocks(kDefineAccess)[0];
  // The session part starts at 392, so the LU name lies at 444 to 451, inside the 604 bytes
  // asserted here.
  ASSERT_GE(access.size(), 392u + 212u);
  EXPECT_EQ(bytes(access, 392 + 52, 8), ebcdic("HDSP0013", 8));
  // The association: deleted under the old display LU, defined under the new one.
  ASSERT_EQ(blocks(kDeleteAssoc).size(), 1u);
  // An association is identified by its display LU, so a new display name cannot be sent as a
  // change: the old entry is deleted and another defined. The printer LU at 68 stays as it was.
  EXPECT_EQ(bytes(blocks(kDeleteAssoc)[0], 12, 8), ebcdic("HDSP0003", 8));
  ASSERT_EQ(blocks(kDefineAssoc).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefineAssoc)[0], 12, 8), ebcdic("HDSP0013", 8));
  EXPECT_EQ(bytes(blocks(kDefineAssoc)[0], 68, 8), ebcdic("HPRT0001", 8));
  EXPECT_EQ(lu("HDSP0003"), nullptr);
  ASSERT_NE(lu("HDSP0013"), nullptr);
  EXPECT_FALSE(sessions_marked());
  EXPECT_EQ(dialog(), nullptr) << "closed once every update is answered";
}

TEST_F(Lu03Dialog, ASecondaryLu0GetsItsExtraDataAndAFailureLeavesTheDialogUsable) {
  ASSERT_TRUE(open_new(2, "HOSTPU", 1));
  set("Name", "SECLU0");
  // The extra data verb is made to fail while the LU define before it succeeds. That leaves an LU
  // in the store with no extra data, the half-finished state the dialog has to cope with.
  nofsim::script_rc(kDefineXd, 0x0100, 0x35FF0000, "", 0);
  press("OKButton");
  ASSERT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDefine, kDefineXd}));
  ASSERT_NE(dialog(), nullptr) << "a failed extra-data define keeps the dialog open";
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(520, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  // Removed so that the second OK gets a normal answer to the same verb.
  nofsim::clear_scripts();
  const Bytes xd = blocks(kDefineXd)[0];
  // 78 bytes of verb fields followed by the 70-byte extra data block. Positions written as 78 + n
  // below are offset n of that block.
  ASSERT_EQ(xd.size(), 148u);
  EXPECT_EQ(xd[0], 0x65);
  EXPECT_EQ(xd[1], 0xF0);
  // The extra data name the kind of definition they belong to with its define opcode, the value of
  // kDefine, followed by the LU name.
  EXPECT_EQ(u16(xd, 12), 0x5000u);
  EXPECT_EQ(bytes(xd, 14, 8), ebcdic("SECLU0", 8));
  EXPECT_TRUE(zero(xd, 22, 56));
  EXPECT_EQ(u16(xd, 78), 70u) << "the block's length";
  EXPECT_EQ(xd[78 + 33], 2) << "LU use: a secondary LU 0";
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&xd[78 + 61]), 6), "HOSTLS") << "the link name";
  ASSERT_NE(lu("SECLU0"), nullptr) << "the LU itself was defined";
  EXPECT_EQ(lu("SECLU0")->extra_data, nullptr);
  // OK again with another name: both verbs answered, the dialog closes.
  nofsim::clear_received();
  set("Name", "SECLU1");
  set("Number", "7");  // SECLU0 holds the number it had
  press("OKButton");
  EXPECT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDefine, kDefineXd}));
  EXPECT_EQ(dialog(), nullptr) << "closed after OK once every verb was answered";
  ASSERT_NE(lu("SECLU1"), nullptr);
  ASSERT_NE(lu("SECLU1")->extra_data, nullptr) << "the extra data is stored";
  // The stored copy lacks the first 12 bytes of the verb, so the block starts at 66 there instead
  // of 78 and the LU use is at 99.
  EXPECT_EQ(lu("SECLU1")->extra_data[66 + 33], 2);
  // The descriptor reused: a new opening closes after its OK too.
  ASSERT_TRUE(open_new(2, "HOSTPU", 1));
  set("Name", "SECLU2");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(Lu03Dialog, TheSscpIdRoundTripsThroughTheAdvancedDialog) {
  ASSERT_TRUE(open_new(128, "HOSTPU"));
  set("Name", "PRTSSCP");
  press("AdvancedButton");
  ASSERT_NE(dialog(VGA_UID_LU32A), nullptr);
  EXPECT_FALSE(XtIsManaged(field("LUUseMenuRC", VGA_UID_LU32A))) << "the LU-use part is hidden";
  app_screenshot("lu32a");
  toggle("SSCPButton", true, VGA_UID_LU32A);
  set("SSCP", "65536", VGA_UID_LU32A);
  press("OKButton", VGA_UID_LU32A);
  // 65536 is one above the largest SSCP ID accepted. The refusal belongs to the advanced dialog,
  // which stays open for the correction.
  ASSERT_TRUE(box_of(dialog(VGA_UID_LU32A)).open);
  EXPECT_EQ(box_of(dialog(VGA_UID_LU32A)).text, box_text(498, "l l", NB_ULONG(0), NB_ULONG(65535)));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_LU32A)));
  set("SSCP", "258", VGA_UID_LU32A);
  toggle("TimeoutButton", true, VGA_UID_LU32A);
  set("Timeout", "30", VGA_UID_LU32A);
  press("OKButton", VGA_UID_LU32A);
  // OK in the advanced dialog hands its settings to the LU dialog without a define of its own;
  // they travel in the single define counted below.
  EXPECT_EQ(dialog(VGA_UID_LU32A), nullptr);
  press("OKButton");
  EXPECT_EQ(displayed_dialogs(VGA_UID_LEADD).size(), 1u) << "the next step for a new printer LU";
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  const Bytes b = blocks(kDefine)[0];
  // 258 is 0x0102, and the ID sits in the last bytes with the high byte first: 0x01, 0x02. The
  // timeout of 30 at offset 94 is stored the other way round, low byte first.
  EXPECT_EQ(bytes(b, 87, 6), (Bytes{0x05, 0x00, 0x00, 0x00, 0x01, 0x02}));
  EXPECT_EQ(u16(b, 94), 30u);
  // A printer has model class 1 at this offset, where the displays of the other tests have 2.
  EXPECT_EQ(b[85], 1);
  EXPECT_EQ(b[86], 128);
  // Opened again on the LU: 258 shown.
  ASSERT_TRUE(open_lu("PRTSSCP"));
  press("AdvancedButton");
  ASSERT_NE(dialog(VGA_UID_LU32A), nullptr);
  EXPECT_EQ(app_text(field("SSCP", VGA_UID_LU32A)), "258");
  EXPECT_TRUE(XmToggleButtonGetState(field("SSCPButton", VGA_UID_LU32A)));
  EXPECT_EQ(app_text(field("Timeout", VGA_UID_LU32A)), "30");
}

// It restarts the program; the tests after it run on the program started again.
TEST_F(Lu03Dialog, WhatTheDialogDefinedSurvivesARestart) {
  // The domain is copied while the program still runs, then the simulator is reset to the copy
  // before the new start. The new program therefore has nothing but the saved definitions to build
  // its store from.
  const std::string kept = copy_domain("lu32d-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  take_records();
  app_finish();
  ASSERT_TRUE(nofsim::reset(kept));
  window_ = nullptr;  // the old program's window has gone
  ASSERT_TRUE(app_start_built({}, kept));
  ASSERT_NE(central(), nullptr);
  VGA_LU03 *a = lu("DSP1A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->vcb[564], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->vcb + 516)), "Hex range") << "the range's description";
  EXPECT_EQ(a->vcb[582], 2);
  ASSERT_NE(lu("HDSP0013"), nullptr);
  EXPECT_EQ(lu("HDSP0003"), nullptr);
  // The number given by the test that changed it from within a session, so the restart covers a
  // delete and define as well as plain defines.
  EXPECT_EQ(lu("HPRT0001")->vcb[564], 8);
  VGA_LU03 *p = lu("PRTSSCP");
  ASSERT_NE(p, nullptr);
  // Offsets 583 to 588 match 87 to 92 of the define, again 496 further on.
  EXPECT_EQ(Bytes(p->vcb + 583, p->vcb + 589), (Bytes{0x05, 0x00, 0x00, 0x00, 0x01, 0x02}));
  VGA_LU03 *s = lu("SECLU1");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->extra_data, nullptr) << "the extra data kept";
  EXPECT_EQ(s->extra_data[66 + 33], 2);
}

TEST_F(Lu03Dialog, APuWithEveryNumberUsedOffersNone) {
  // OLDPU holds 2 and 3 (the hexadecimal range): a decimal range 4 to 255
  // and one LU at 1 fill it.
  ASSERT_TRUE(open_new(255, "OLDPU"));
  set("Name", "F");
  toggle("RangeButton", true);
  set("First", "4");
  set("Last", "255");
  press("ApplyButton");
  // The range takes 252 numbers, 4 to 255. It relies on the hexadecimal range of the earlier test
  // for 2 and 3; without that, 2 would remain free and the proposal below would differ.
  ASSERT_EQ(lu_verbs(), std::vector<NB_USHORT>{kRange});
  ASSERT_NE(lu("F004"), nullptr);
  ASSERT_NE(lu("F255"), nullptr);
  ASSERT_NE(dialog(), nullptr) << "Apply keeps it open";
  EXPECT_EQ(app_text(field("Name")), "") << "emptied for the next LU";
  // After Apply the dialog looks for a free number again. 2 to 255 are now used, so it falls back
  // to 1, which is also the end of its gap.
  EXPECT_EQ(app_text(field("First")), "1") << "the one number left";
  EXPECT_EQ(app_text(field("Last")), "1");
  // Apply leaves the range choice on, and the last LU is to be defined as a single one.
  toggle("SingleButton", true);
  set("Name", "ONE");
  set("Number", "1");
  press("OKButton");
  ASSERT_NE(lu("ONE"), nullptr);
  ASSERT_TRUE(open_new(2, "OLDPU"));
  // The warning appears as soon as the dialog opens, before any OK, and the number is left empty
  // because there is nothing to propose.
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(265, "i", 1));
  EXPECT_EQ(box_of(dialog()).help, "nonausleft");
  EXPECT_EQ(app_text(field("Number")), "");
}

TEST_F(Lu03Dialog, RefusalsNameTheirFieldAndSendNothing) {
  struct Case {
    const char *what;
    const char *name, *pu, *number, *pool;  // pool null: the pool toggle clear
    NB_USHORT message;
    const char *help;
    const char *kinds;
    const char *node;  // the "cs" argument
  } cases[] = {
      {"no name", "", "HOSTLS", "12", nullptr, 531, "lu32d", "", nullptr},
      {"an LU of the node", "HDSP0004", "HOSTLS", "12", nullptr, 249, "lunameclash", "", nullptr},
      {"a pool of the domain", "DISPLAYS", "HOSTLS", "12", nullptr, 237, "lunameclash", "", nullptr},
      {"a downstream LU", "BRLU002", "HOSTLS", "12", nullptr, 510, "lunameclash", "", nullptr},
      {"a local LU 6.2", "LUA", "HOSTLS", "12", nullptr, 251, "lunameclash", "", nullptr},
      {"no PU", "NEWLU", "", "12", nullptr, 534, "lu32d", "", nullptr},
      {"no such PU", "NEWLU", "NOSUCH", "12", nullptr, 514, "lu32d", "", nullptr},
      {"a link station to a downstream PU", "NEWLU", "BRANCHLS", "12", nullptr, 514, "lu32d", "", nullptr},
      {"no number", "NEWLU", "HOSTLS", "", nullptr, 532, "lu32d", "", nullptr},
      {"a number in use", "NEWLU", "HOSTLS", "4", nullptr, 252, "lu32d", "", nullptr},
      {"no pool name", "NEWLU", "HOSTLS", "12", "", 533, "lu32d", "", nullptr},
      {"a pool named as a local LU 6.2", "NEWLU", "HOSTLS", "12", "LUA", 537, "lunameclash", "cs", "central"},
      {"a pool named as the LU", "NEWLU", "HOSTLS", "12", "NEWLU", 528, "lunameclash", "", nullptr},
  };
  ASSERT_TRUE(open_new(2, "HOSTPU"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    set("Name", c.name);
    set("PUName", c.pu);
    set("Number", c.number);
    // A null pool switches the toggle off, while an empty string switches it on and leaves the
    // name blank, which is an error of its own. One dialog serves all the rows, so each row sets
    // every field it depends on.
    toggle("PoolButton", c.pool != nullptr);
    if (c.pool) set("PoolName", c.pool);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    // A message that names the node needs the length and the text as arguments; the rest take
    // none.
    EXPECT_EQ(b.text, c.node ? box_text(c.message, c.kinds, static_cast<int>(std::strlen(c.node)), c.node)
                             : box_text(c.message, c.kinds));
    EXPECT_EQ(b.help, c.help);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  set("Number", "999");
  press("OKButton");
  EXPECT_EQ(box_of(dialog()).text, box_text(254, "l l", NB_ULONG(1), NB_ULONG(255)));
  ASSERT_TRUE(answer_box(dialog()));
  // The list has not been cleared since the test began, so this covers all the rows and the number
  // 999 together.
  EXPECT_TRUE(lu_verbs().empty()) << "no refusal sends anything";
  // An RJE LU is in no pool.
  toggle("PoolButton", true);
  press("ModelRJE");
  // Choosing RJE both clears the pool toggle and greys it. Going back to a display model makes it
  // usable again but does not restore the choice, so the test switches it on again below.
  EXPECT_FALSE(XmToggleButtonGetState(field("PoolButton")));
  EXPECT_FALSE(XtIsSensitive(field("PoolButton")));
  press("Model2");
  EXPECT_TRUE(XtIsSensitive(field("PoolButton")));
  // A pool that exists in the domain is accepted.
  set("Name", "NEWLU");
  set("Number", "12");
  toggle("PoolButton", true);
  set("PoolName", "DISPLAYS");
  press("OKButton");
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefine)[0], 69, 8), ebcdic("DISPLAYS", 8));
}

// Last: it leaves the sample's display LU deleted.
TEST_F(Lu03Dialog, AForcedCloseInMidRenameSendsNothingMoreAndUndoesTheMarks) {
  ASSERT_TRUE(open_lu("HDSP0013"));
  set("Name", "HDSP0023");
  // The delete is received but not answered, so the chain stops between the delete and the define,
  // with the marks still set.
  nofsim::hold(kDelete);
  press("OKButton");
  // Limited to three boxes, so that a question that keeps coming back fails the test instead of
  // looping for ever.
  for (int i = 0; i < 3 && box_of(dialog()).open; ++i) {
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));  // in session; the definitions to update
    app_settle();
  }
  ASSERT_EQ(lu_verbs(), std::vector<NB_USHORT>{kDelete});
  EXPECT_TRUE(sessions_marked()) << "bob's session waits for the update";
  // Cancel waits for the chain; a forced close (the record gone, exit) does not.
  press("CancelButton");
  ASSERT_NE(dialog(), nullptr) << "Cancel waits for the verbs outstanding";
  // The forced close has to clear the marks itself, since the updates that would have removed them
  // are not going to run.
  vga_close_children(dialog(), 1, 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(sessions_marked()) << "no update will come for these marks";
  nofsim::stop_holding();
  // The answer to the delete now arrives with its dialog gone. The store must still drop the old
  // LU, but no define may follow, so neither the old nor the new name exists at the end.
  nofsim::release();
  app_settle();
  EXPECT_EQ(lu_verbs(), std::vector<NB_USHORT>{kDelete}) << "nothing is sent after the forced close";
  EXPECT_EQ(lu("HDSP0013"), nullptr) << "the answered delete still reaches the store";
  EXPECT_EQ(lu("HDSP0023"), nullptr);
}

}  // namespace
