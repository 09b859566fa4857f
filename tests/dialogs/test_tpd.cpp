// The TP window and the TP definition dialog in the running program over
// the sample domain: the window's rows and buttons, the delete walk, and
// what each OK sends (NAP_DEFINE_TP and NAP_DELETE_TP checked byte by byte
// at the verb's offsets), the checks in their order, the rename as delete
// then define with the stored bytes kept, and a failed delete leaving the
// old definition and a usable dialog.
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
#include "vga/frame/vgakit.h"
#include "vga/services/vgatpd.h"
#include "vga/services/vgatpw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// The two verbs whose blocks and order are checked. Both are below 256, so the opcode's second
// byte in a block is zero.
constexpr NB_USHORT kDefine = 0x0030;
constexpr NB_USHORT kDelete = 0x0031;

// Each test starts with the TP window of "central" open and its pointer in window_. The dialog is
// looked up afresh on each use, since OK may have closed it.
class TpDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    // The node window comes first, then the TP window. If either fails, the test body is skipped,
    // so tests use window_ without checking it.
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_EQ(vga_display_tp_window(central()), 1);
    app_settle();
    window_ = central()->gui_data.tp_window;
    ASSERT_NE(window_, nullptr);
    // Cleared after the window has opened, so that traffic from the opening does not count.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // A failed test may leave verbs held back. Holding is stopped, the held ones are released and
    // the replies handled before any dialog is closed.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TPD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    // Null when a test has closed the window itself, in which case there is nothing to dismiss.
    if (window_) dismiss_boxes(window_);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_TP_DEF *tp(const std::vector<unsigned char> &name64) {
    // The tree is keyed by the full 64-byte name. This form takes raw bytes, because a service
    // TP's name need not be text; the overload for readable names converts to EBCDIC first.
    return static_cast<VGA_TP_DEF *>(ntl_avl_find(&central()->tp_def_tree, name64.data()));
  }
  static VGA_TP_DEF *tp(const char *name) { return tp(ebcdic(name, 64)); }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TPD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w_of(VGA_DIALOG_DESC *d, const char *name) {
    // Accepts a null descriptor, so looking for a field after the dialog has closed gives null
    // instead of a crash.
    return d ? XtNameToWidget(d->main_widget, name) : nullptr;
  }
  static Widget field(const char *role) { return w_of(dialog(), (std::string("*tpd") + role).c_str()); }
  static Widget window_widget(VGA_DIALOG_DESC *w, const char *role) {
    return w_of(w, (std::string("*tpw") + role).c_str());
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first, so that the typed text does not join the old one; an empty text just clears
    // the field.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // False as well when no dialog is open, so a true result shows both that the dialog is still
  // there and that OK can be pressed.
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  // Leaves out other opcodes, so the expected order of deletes and defines is not disturbed by
  // other verbs.
  static std::vector<NB_USHORT> tp_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    // The caller has to know that the block reaches at + n; the tests compare block sizes first
    // where the size is in question.
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Another administrator defines a TP with these characteristics bytes
  // (verb offsets 76 to 267), so the store holds bytes no dialog field shows.
  static void define_as_other(const char *name, const std::vector<unsigned char> &chars) {
    // 12 bytes in front, 64 of name and 192 of characteristics make 268. A characteristics index
    // is therefore its verb offset less 76, and at most 192 bytes may be passed.
    std::vector<unsigned char> b(268, 0);
    b[0] = 0x30;
    b[1] = 0x00;
    std::vector<unsigned char> n = ebcdic(name, 64);
    std::copy(n.begin(), n.end(), b.begin() + 12);
    std::copy(chars.begin(), chars.end(), b.begin() + 76);
    NB_USHORT primary = 0xFFFF;
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, b, &primary));
    // Lets the change reach this program's store, where tp() looks it up.
    app_settle();
    ASSERT_NE(tp(name), nullptr);
  }

  // Set by SetUp. A test that closes the window must set this to null or to the reopened window,
  // because TearDown uses it.
  VGA_DIALOG_DESC *window_ = nullptr;
};

TEST_F(TpDialog, TheWindowListsBothKindsInNameColumnsAndStartsWithNoPaneSelected) {
  // The sample node's TPs, the name column at least 24 wide.
  const std::vector<std::string> defs = line_texts(&central()->tp_def_viewer_root);
  ASSERT_GE(defs.size(), 2u);
  bool found = false;
  for (const std::string &t : defs) {
    // A result of 0 means that the line begins with the name.
    if (t.rfind("ORDERTP", 0) == 0) {
      found = true;
      // Seven letters and 17 blanks make the column of 24.
      EXPECT_EQ(t.substr(0, 24), "ORDERTP                 ") << t;
      EXPECT_NE(t.find("Order entry"), std::string::npos) << t;
    }
  }
  EXPECT_TRUE(found);
  const std::vector<std::string> loads = line_texts(&central()->tp_load_viewer_root);
  ASSERT_GE(loads.size(), 3u);
  bool lua = false;
  // Both conditions have to hold for the same line: the load for ORDERTP must be the one that
  // shows LUA.
  for (const std::string &t : loads) lua = lua || (t.rfind("ORDERTP", 0) == 0 && t.find("LUA") != std::string::npos);
  EXPECT_TRUE(lua);
  // No row selected, add insensitive until a pane is chosen.
  EXPECT_EQ(central()->tp_def_viewer_root.select_count, 0);
  EXPECT_EQ(central()->tp_load_viewer_root.select_count, 0);
  Widget add = window_widget(window_, "AddButtonFrame");
  ASSERT_NE(add, nullptr);
  EXPECT_FALSE(XtIsSensitive(add));
  // A row pressed selects its pane: add, modify, copy and delete follow.
  VGA_TP_DEF *ordertp = tp("ORDERTP");
  ASSERT_NE(ordertp, nullptr);
  // The press goes to a row, yet the add button becomes sensitive too, since add depends on the
  // pane and not on the row.
  press_line(&central()->tp_def_viewer_root, &ordertp->viewer);
  EXPECT_TRUE(XtIsSensitive(add));
  EXPECT_TRUE(XtIsSensitive(window_widget(window_, "ZoomButtonFrame")));
  EXPECT_TRUE(XtIsSensitive(window_widget(window_, "DeleteButtonFrame")));
  app_screenshot("tpw");
  // The name column: the widest formatted name + 3, at least 24.
  char column[200];
  // With a widest name of 30 the column is 33, so "AB" gets 31 blanks. With 3 it would be 6, and
  // the minimum of 24 applies.
  vga_tpw_name_column(column, sizeof column, ebcdic("AB", 64).data(), 0, 30);
  EXPECT_EQ(std::string(column), "AB" + std::string(31, ' '));
  vga_tpw_name_column(column, sizeof column, ebcdic("AB", 64).data(), 0, 3);
  EXPECT_EQ(std::strlen(column), 24u);
}

TEST_F(TpDialog, ANewServiceTpIsSentAsItsBytesWithTheNewTpDefaults) {
  // No definition and a last argument of 0 open the dialog for a new TP. A definition with 0 is a
  // modification, and with 1 a copy.
  ASSERT_EQ(vga_display_tp_dialog(central(), nullptr, 0), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  app_screenshot("tpd-new");
  press("ServiceTP");
  set("ServiceTPName", "06f1");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr) << box_of(displayed_dialogs(VGA_UID_TPD).empty() ? window_ : dialog());
  const auto sent = blocks(kDefine);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  ASSERT_EQ(b.size(), 268u);
  EXPECT_EQ(b[0], 0x30);
  EXPECT_EQ(b[1], 0x00);
  // The digits typed in lower case are read in pairs as bytes: "06f1" becomes 0x06, 0xF1.
  EXPECT_EQ(b[12], 0x06);
  EXPECT_EQ(b[13], 0xF1);
  // The rest of the name is filled with 0x40, the EBCDIC blank, even though the name itself is
  // given in hexadecimal.
  for (std::size_t i = 14; i < 76; ++i) EXPECT_EQ(b[i], 0x40) << "byte " << i;
  for (std::size_t i = 76; i < 124; ++i) EXPECT_EQ(b[i], 0) << "description and access list, byte " << i;
  EXPECT_EQ(b[124], 2);  // either
  EXPECT_EQ(b[125], 0);  // security not required
  EXPECT_EQ(b[126], 4);  // negotiable
  EXPECT_EQ(b[127], 1);
  EXPECT_EQ(b[128], 1);
  EXPECT_EQ(b[129], 1);  // PIP allowed
  for (std::size_t i = 130; i < 268; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
  // The define has to go to the node the dialog was opened for.
  EXPECT_EQ(nofsim::received().back().target, central()->nof_target);
  // The row shows the name in hexadecimal.
  std::vector<unsigned char> name(64, 0x40);
  name[0] = 0x06;
  name[1] = 0xF1;
  VGA_TP_DEF *defined = tp(name);
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(line_text(&defined->viewer).rfind("X'06F1'", 0), 0u) << line_text(&defined->viewer);
}

TEST_F(TpDialog, TheChecksRefuseInTheirOrderAndSendNothing) {
  ASSERT_EQ(vga_display_tp_dialog(central(), nullptr, 0), 1);
  app_settle();
  // The state of each control for one attempt and the number of the message expected. The list
  // field is filled even where the list is not in use.
  struct Case {
    const char *what;
    bool service;
    const char *name;
    bool security;
    bool use_list;
    const char *list;
    int message;
  };
  const Case cases[] = {
      {"empty application name", false, "", false, false, "", 1355},
      {"empty service name", true, "", false, false, "", 1355},
      {"odd number of digits", true, "06F", false, false, "", 1351},
      {"a name taken", false, "ORDERTP", false, false, "", 1353},
      {"an empty list", false, "NEWTP1", true, true, "", 1354},
      {"a list the node lacks", false, "NEWTP1", true, true, "NOSUCH", 1350},
      {"an embedded blank", false, "NEW TP", false, false, "", 1351},
  };
  // All cases run in one dialog, so each sets the kind, name, toggles and list again; a value left
  // from the previous case could trigger another refusal.
  for (const Case &c : cases) {
    press(c.service ? "ServiceTP" : "ApplTP");
    set(c.service ? "ServiceTPName" : "ApplTPName", c.name);
    // The last argument makes the toggle call its callbacks, so the dialog reacts as it would to a
    // click.
    XmToggleButtonSetState(field("SecurityRqd"), c.security ? True : False, True);
    XmToggleButtonSetState(field("UseAccessList"), c.use_list ? True : False, True);
    set("AccessList", c.list);
    press("OKButton");
    const Box b = box_of(dialog());
    EXPECT_TRUE(b.open) << c.what;
    EXPECT_EQ(b.text, box_text(c.message, "")) << c.what;
    EXPECT_EQ(b.help, "tpd") << c.what;
    // The message must be answered before the next case. OK being sensitive afterwards shows that
    // a refusal leaves the dialog usable.
    ASSERT_TRUE(answer_box(dialog())) << c.what;
    EXPECT_TRUE(ok_sensitive()) << c.what;
  }
  // Checked once at the end, which covers all the cases.
  EXPECT_TRUE(tp_verbs().empty());
}

TEST_F(TpDialog, AQuestionableServiceNameIsAskedOnceAndCancelSendsNothing) {
  ASSERT_EQ(vga_display_tp_dialog(central(), nullptr, 0), 1);
  app_settle();
  press("ServiceTP");
  set("ServiceTPName", "0102030405");  // five bytes
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  // Ten digits are a valid name of five bytes, so this is a question that can be confirmed and not
  // a refusal.
  EXPECT_EQ(b.text, box_text(1352, ""));
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  EXPECT_TRUE(tp_verbs().empty());
  EXPECT_TRUE(ok_sensitive());
  // Cancelling does not settle the question: the same name is asked about again on the next OK.
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  // The five bytes go out as typed, followed by the first padding byte.
  EXPECT_EQ(bytes(blocks(kDefine)[0], 12, 6), hex_bytes("01 02 03 04 05 40"));
}

TEST_F(TpDialog, AnAccessListTypedInAnotherCaseIsSentUnderItsOwnName) {
  ASSERT_EQ(vga_display_tp_dialog(central(), nullptr, 0), 1);
  app_settle();
  set("ApplTPName", "SECTP");
  // Security is switched on before the access list toggle, both with callbacks.
  XmToggleButtonSetState(field("SecurityRqd"), True, True);
  XmToggleButtonSetState(field("UseAccessList"), True, True);
  set("AccessList", "payroll");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr);
  const auto sent = blocks(kDefine);
  ASSERT_EQ(sent.size(), 1u);
  const auto &b = sent[0];
  EXPECT_EQ(b[125], 1);
  // The list name sits at offset 108 in 14 bytes. It is in ASCII and padded with ASCII blanks,
  // unlike the EBCDIC TP name in the same block.
  EXPECT_EQ(bytes(b, 108, 14), std::vector<unsigned char>({'P', 'A', 'Y', 'R', 'O', 'L', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
}

TEST_F(TpDialog, ARenameDeletesThenDefinesKeepingTheStoredBytes) {
  // Index 48 here is verb offset 124, index 50 is 126, and indexes 51 and 52 are 127 and 128.
  std::vector<unsigned char> chars(192, 0);
  chars[48] = 0;  // basic
  chars[50] = 1;  // confirm
  chars[51] = 7;
  chars[52] = 9;
  chars[53] = 0;
  // Each byte holds its own index, so a lost or shifted byte shows.
  for (std::size_t i = 54; i < 192; ++i) chars[i] = static_cast<unsigned char>(i);  // 130 to 267
  define_as_other("TPA", chars);
  nofsim::clear_received();
  ASSERT_EQ(vga_display_tp_dialog(central(), tp("TPA"), 0), 1);
  app_settle();
  EXPECT_EQ(app_text(field("ApplTPName")), "TPA");
  set("ApplTPName", "TPB");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  // The order matters: the old name is removed first, and the define follows once that has
  // succeeded.
  EXPECT_EQ(tp_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const auto del = blocks(kDelete);
  ASSERT_EQ(del.size(), 1u);
  // A delete has the 12 bytes in front and the 64-byte name, nothing more.
  ASSERT_EQ(del[0].size(), 76u);
  EXPECT_EQ(bytes(del[0], 12, 64), ebcdic("TPA", 64));
  const auto def = blocks(kDefine);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(bytes(def[0], 12, 64), ebcdic("TPB", 64));
  EXPECT_EQ(def[0][124], 0);
  EXPECT_EQ(def[0][126], 1);
  // The values 7 and 9 differ from the 1 a new TP gets at both offsets, so finding them shows that
  // the stored bytes were used and not the defaults.
  EXPECT_EQ(def[0][127], 7);
  EXPECT_EQ(def[0][128], 9);
  // The 138 bytes from 130 to the end at 268, compared with the markers from index 54 on.
  EXPECT_EQ(bytes(def[0], 130, 138), std::vector<unsigned char>(chars.begin() + 54, chars.end()));
  EXPECT_EQ(tp("TPA"), nullptr);
  EXPECT_NE(tp("TPB"), nullptr);
}

TEST_F(TpDialog, AFailedDeleteOfARenameLeavesTheOldTpAndASensitiveDialog) {
  // Defined only if missing, since the TP may already be in the store.
  if (tp("TPC") == nullptr) define_as_other("TPC", std::vector<unsigned char>(192, 0));
  nofsim::clear_received();
  // Makes the simulator answer the delete with these return codes. It is set before OK is pressed,
  // which sends that delete.
  nofsim::script_rc(kDelete, 0x0100, 0x11111111);
  ASSERT_EQ(vga_display_tp_dialog(central(), tp("TPC"), 0), 1);
  app_settle();
  set("ApplTPName", "TPD");
  press("OKButton");
  ASSERT_NE(dialog(), nullptr);
  const Box b = box_of(dialog());
  EXPECT_TRUE(b.open);
  // The define must not follow a failed delete, or the node would end up with both names.
  EXPECT_EQ(tp_verbs(), (std::vector<NB_USHORT>{kDelete}));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_NE(tp("TPC"), nullptr);
  EXPECT_EQ(tp("TPD"), nullptr);
  EXPECT_TRUE(ok_sensitive());
  // The new name is still in the field, so the user can try again without typing it.
  EXPECT_EQ(app_text(field("ApplTPName")), "TPD");
}

TEST_F(TpDialog, TheWindowDeletesTheSelectedTpAfterTheQuestion) {
  if (tp("TPDEL") == nullptr) define_as_other("TPDEL", std::vector<unsigned char>(192, 0));
  nofsim::clear_received();
  VGA_TP_DEF *gone = tp("TPDEL");
  press_line(&central()->tp_def_viewer_root, &gone->viewer);
  app_press(window_widget(window_, "DeleteButtonIcon"));
  app_settle();
  const Box b = box_of(window_);
  ASSERT_TRUE(b.open);
  // The question shows the name without the blanks that fill it up to 64 bytes in the key.
  EXPECT_EQ(b.text, box_text(1367, "s", "TPDEL"));
  EXPECT_EQ(b.help, "tpw");
  // With one row selected there is no next one to move on to, so No is not offered.
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(window_, VGA_ANSWER_OK));
  const auto del = blocks(kDelete);
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(bytes(del[0], 12, 64), ebcdic("TPDEL", 64));
  EXPECT_EQ(tp("TPDEL"), nullptr);
}

}  // namespace

namespace {
TEST_F(TpDialog, TheNodeWindowsTpCommandOpensTheWindowOnce) {
  // SetUp has opened the window already; it is closed here so that the command has to create one.
  // Closing must also clear the node's pointer to it.
  vga_close_children(window_, 1, 1);
  app_settle();
  // Cleared so that TearDown does not touch the closed window if a later assertion fails.
  window_ = nullptr;
  ASSERT_EQ(central()->gui_data.tp_window, nullptr);
  VGA_NODEW_DESC *nodew = open_node_window("central");
  ASSERT_NE(nodew, nullptr);
  Widget entry = XtNameToWidget(nodew->common.main_widget, "*nodewMenuTPDefButton");
  ASSERT_NE(entry, nullptr);
  vga_nodew_tp_def(entry, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_TP_WINDOW);
  // Taken again from the node, so that TearDown works on the new window.
  window_ = central()->gui_data.tp_window;
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(displayed_dialogs(VGA_UID_TPW).size(), 1u);
  EXPECT_EQ(app_title(window_->shell), box_text(1388, "cs", 128, central()->name));
  // A second request raises the same window.
  vga_nodew_tp_def(entry, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_TPW).size(), 1u);
}
}  // namespace

namespace {
TEST_F(TpDialog, ACopyKeepsTheCharacteristicsAndApplyEmptiesOnlyTheNames) {
  VGA_TP_DEF *payx = tp("PAYX");
  ASSERT_NE(payx, nullptr);
  // In the stored record the characteristics start at 66, ten bytes earlier than in the verb, and
  // run for the same 192 bytes. They are copied out here for comparison with what is sent.
  const std::vector<unsigned char> chars(payx->vcb + 66, payx->vcb + 258);
  ASSERT_EQ(vga_display_tp_dialog(central(), payx, 1), 1);
  app_settle();
  EXPECT_EQ(app_text(field("ApplTPName")), "");
  EXPECT_TRUE(XmToggleButtonGetState(field("SecurityRqd")));
  EXPECT_EQ(app_text(field("AccessList")), "PAYROLL");
  set("ApplTPName", "PAYXCOPY");
  press("ApplyButton");
  // Apply sends the definition but keeps the dialog open, with the name emptied for the next one
  // and the other settings left as they were.
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(box_of(dialog()).open);
  EXPECT_EQ(app_text(field("ApplTPName")), "");
  EXPECT_EQ(app_text(field("AccessList")), "PAYROLL");
  const auto sent = blocks(kDefine);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(bytes(sent[0], 12, 64), ebcdic("PAYXCOPY", 64));
  // All 192 bytes are compared, including those that no field of the dialog shows.
  EXPECT_EQ(bytes(sent[0], 76, 192), chars);
  ASSERT_NE(tp("PAYXCOPY"), nullptr);
  // The new definition becomes the single selected row, although PAYX was the one copied.
  EXPECT_EQ(central()->tp_def_viewer_root.select_count, 1);
  EXPECT_TRUE(tp("PAYXCOPY")->viewer.selected);
}
}  // namespace

namespace {
TEST_F(TpDialog, ADeleteAnsweredAfterTheWindowClosedStillReachesTheStore) {
  if (tp("TPLATE") == nullptr) define_as_other("TPLATE", std::vector<unsigned char>(192, 0));
  nofsim::clear_received();
  press_line(&central()->tp_def_viewer_root, &tp("TPLATE")->viewer);
  // Set before the button is pressed, so that the delete's reply is held back once the question
  // has been answered.
  nofsim::hold(kDelete);
  app_press(window_widget(window_, "DeleteButtonIcon"));
  app_settle();
  ASSERT_TRUE(box_of(window_).open);
  ASSERT_TRUE(answer_box(window_, VGA_ANSWER_OK));
  // One verb is waiting: it has been issued but not completed when the window closes.
  ASSERT_EQ(nofsim::held_count(), 1u);
  vga_close_children(window_, 1, 1);
  app_settle();
  window_ = nullptr;
  // Holding ends before the release, and settling then lets the completion run with its window
  // gone.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  // The store's update must not depend on the window that started the delete.
  EXPECT_EQ(tp("TPLATE"), nullptr);
  EXPECT_EQ(blocks(kDelete).size(), 1u);
}
}  // namespace

namespace {
TEST_F(TpDialog, YesToAllDeletesEverySelectedTpWithoutAskingAgain) {
  // Only missing ones are defined, so three definitions are certain to exist before the selection.
  for (const char *name : {"TPW1", "TPW2", "TPW3"}) {
    if (tp(name) == nullptr) define_as_other(name, std::vector<unsigned char>(192, 0));
  }
  nofsim::clear_received();
  // A plain press starts the selection; the two Control presses extend it to three rows.
  press_line(&central()->tp_def_viewer_root, &tp("TPW1")->viewer);
  press_line(&central()->tp_def_viewer_root, &tp("TPW2")->viewer, ControlMask);
  press_line(&central()->tp_def_viewer_root, &tp("TPW3")->viewer, ControlMask);
  ASSERT_EQ(central()->tp_def_viewer_root.select_count, 3);
  // The delete button explains itself for several rows.
  Widget icon = window_widget(window_, "DeleteButtonIcon");
  XtCallActionProc(icon, "vga_tpw_enter_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(window_widget(window_, "MessageBar")), box_text(1377, ""));
  XtCallActionProc(icon, "vga_tpw_leave_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(window_widget(window_, "MessageBar")), "");
  app_press(icon);
  app_settle();
  const Box b = box_of(window_);
  ASSERT_TRUE(b.open);
  EXPECT_TRUE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  ASSERT_TRUE(answer_box(window_, VGA_ANSWER_OK_TO_ALL));
  // The remaining deletes run without a new question, so no box may be open after the single
  // answer.
  EXPECT_FALSE(box_of(window_).open);
  const auto del = blocks(kDelete);
  ASSERT_EQ(del.size(), 3u);
  // The first and last blocks show that the deletes go out in the order of the rows.
  EXPECT_EQ(bytes(del[0], 12, 64), ebcdic("TPW1", 64));
  EXPECT_EQ(bytes(del[2], 12, 64), ebcdic("TPW3", 64));
  for (const char *name : {"TPW1", "TPW2", "TPW3"}) EXPECT_EQ(tp(name), nullptr) << name;
}

TEST_F(TpDialog, AddWithNoPaneSelectedOpensTheTpDefinitionDialog) {
  // The window is closed and opened again so that it starts with no pane selected, whatever was
  // chosen in it before.
  vga_close_children(window_, 1, 1);
  app_settle();
  ASSERT_EQ(vga_display_tp_window(central()), 1);
  app_settle();
  window_ = central()->gui_data.tp_window;
  ASSERT_NE(window_, nullptr);
  EXPECT_FALSE(XtIsSensitive(window_widget(window_, "AddButtonFrame")));
  // The callback is called directly with the menu entry, because the toolbar's add button is
  // insensitive in this state.
  vga_tpw_add(window_widget(window_, "MenuAddButton"), nullptr, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_TPD).size(), 1u);
  // With no pane to decide, add must fall back to the definition dialog and leave the other kind
  // closed.
  EXPECT_TRUE(displayed_dialogs(VGA_UID_TPLD).empty());
}
}  // namespace
