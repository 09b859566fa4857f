// The modes window and the mode dialog in the running program over the
// sample domain: the define, rename and timeout verbs (checked byte by byte
// at their offsets), the chain's order, SNASVCMG's limits, the question on
// an active node, an unchanged mode, a timeout another administrator
// deleted meanwhile, the delete walk with the modes that cannot go, and the
// default mode.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/lus/vgamoded.h"
#include "vga/lus/vgamodew.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// Drives the modes window and the mode dialog as a user would, by typing, toggling and pressing,
// and then compares three things: the verbs the simulated node recorded, the program's store and
// the texts on screen. The cases share one running program and its domain, so a mode defined by
// one case is still there for the next; each case therefore creates what it needs only when it is
// absent and clears the received list afterwards. "branch" is the stopped node, where changes go
// out without a question, and "central" the active one, where they may be asked about first. The
// last case starts the same executable again over a copy of the files.
constexpr NB_USHORT kDefineMode = 0x0039, kDeleteMode = 0x003F, kDefineTimeout = 0x0064, kDeleteTimeout = 0x0065,
                    kDefineDefaults = 0x0015;
typedef std::vector<unsigned char> Bytes;

class ModeDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Answers still held are let through before the dialogs go, and holding stops first so that
    // nothing sent meanwhile is caught.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // Mode dialogs are closed before the modes window, since the window's Add button opens them.
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_MODED)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_MODEW)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    app_settle();
    RunningProgram::TearDown();
  }

  // Looks the mode up by its 8-byte EBCDIC name and gives null when the node has none. Cases call
  // it again after each change instead of keeping the pointer, since a rename or a delete takes
  // the entry out of the tree.
  static VGA_MODE_DEF *mode(VGA_NODE *node, const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_MODED);
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *window() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_MODEW);
    return open.empty() ? nullptr : open.back();
  }
  // The default argument is evaluated at each call, so the field is sought in the dialog open at
  // that moment. "Name" becomes *modedName; the modes window is reached by passing window() and
  // "modew". Without a dialog the result is null.
  static Widget field(const char *role, VGA_DIALOG_DESC *d = dialog(), const char *uid = "moded") {
    return d ? XtNameToWidget(d->main_widget, (std::string("*") + uid + role).c_str()) : nullptr;
  }
  // Replaces the field's text: it is emptied first so that the typed characters do not join the
  // old value. A failed ASSERT here leaves only this helper and the calling test goes on, which
  // holds for the other void helpers as well.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void toggle(const char *role, bool on) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The last True makes Motif call the value-changed callbacks, as a click would; without it the
    // dialog would not learn of the change.
    XmToggleButtonSetState(w, on ? True : False, True);
    app_settle();
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static void press_window(const char *role) {
    Widget w = field(role, window(), "modew");
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Also false when the dialog is gone, so it proves both that the dialog is still open and that
  // OK can be pressed.
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  // The outer loop runs over what was received, so the result keeps the order of arrival whatever
  // the order of the list given. Repeated verbs stay repeated, which lets a case compare a whole
  // chain at once.
  static std::vector<NB_USHORT> verbs(std::initializer_list<NB_USHORT> of) {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      for (NB_USHORT o : of)
        if (op == o) out.push_back(op);
    return out;
  }
  // Narrowed to the four verbs of a mode and its timeout, so other traffic does not disturb the
  // comparison.
  static std::vector<NB_USHORT> mode_verbs() {
    return verbs({kDefineMode, kDeleteMode, kDefineTimeout, kDeleteTimeout});
  }
  // Empty when the verb was not sent. Cases that take element 0 first assert the verb list or the
  // count.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Copied rather than cast, since the offset may be unaligned; the value is read in the host's
  // byte order.
  static NB_USHORT u16(const Bytes &b, std::size_t at) {
    NB_USHORT v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  }
  // At most 31 characters are copied, so the last byte stays zero. "My mode" gives 7 characters
  // and 25 zeros.
  static Bytes text32(const char *text) {
    Bytes out(32, 0);
    std::memcpy(out.data(), text, std::min<std::size_t>(31, std::strlen(text)));
    return out;
  }
  // 17 bytes: an 8-character EBCDIC name padded with EBCDIC blanks.
  static Bytes name17(const char *name) {
    // The timeout verbs carry the name in a field of 17 bytes: the 8 from ebcdic() and 9 more
    // blanks (0x40).
    Bytes out = ebcdic(name, 8);
    out.resize(17, 0x40);
    return out;
  }
  static bool open_window(VGA_NODE *node) {
    if (!vga_display_mode_window(node)) return false;
    app_settle();
    return window() != nullptr;
  }
  // Selects exactly these modes in the window's list (Control for the others).
  static void select_modes(VGA_NODE *node, std::initializer_list<const char *> names) {
    bool first = true;
    for (const char *n : names) {
      VGA_MODE_DEF *m = mode(node, n);
      ASSERT_NE(m, nullptr) << n;
      // The first press has no modifier and so replaces the old selection; the Control presses
      // then add to it.
      press_line(&node->mode_viewer_root, &m->viewer, first ? 0 : ControlMask);
      first = false;
    }
  }
  // A new mode through the window's Add, with a timeout when given.
  static void define_mode(VGA_NODE *node, const char *name, int timeout) {
    // Leaves the definition to the dialog's own defaults apart from name, description and timeout.
    // Several cases later expect the description "Test mode". The modes window stays open
    // afterwards.
    ASSERT_TRUE(open_window(node));
    press_window("AddButton");
    ASSERT_NE(dialog(), nullptr);
    set("Name", name);
    set("Desc", "Test mode");
    // A negative timeout means none; 0 would be entered as a value.
    if (timeout >= 0) {
      toggle("TimeoutButton", true);
      set("Timeout", std::to_string(timeout).c_str());
    }
    press("OKButton");
  }
};

TEST_F(ModeDialog, ANewModeSendsItsDefinitionAndItsTimeout) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  // On a running node the dialog may ask before sending; the stopped node lets OK send at once.
  ASSERT_EQ(branch->node_state, VGA_NODE_STATE_STOPPED);
  ASSERT_NE(open_node_window("branch"), nullptr);
  ASSERT_TRUE(open_window(branch));
  EXPECT_EQ(app_title(window()->shell), box_text(655, "cs", 128, branch->name));
  press_window("AddButton");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(617, "cs", 128, branch->name));
  // The values a new mode starts with. They are left untouched here and are looked for again in
  // the sent block.
  EXPECT_EQ(app_text(field("SesLimMax")), "32767");
  EXPECT_EQ(app_text(field("SesLimInit")), "2");
  EXPECT_EQ(app_text(field("RcvPacWindowInit")), "4");
  EXPECT_EQ(app_text(field("RcvPacWindowMax")), "") << "no maximum pacing window";
  set("Name", "MYMODE");
  set("Desc", "My mode");
  toggle("TimeoutButton", true);
  set("Timeout", "30");
  app_screenshot("moded-new");
  press("OKButton");
  // The mode has to be defined before the timeout that names it. The assertion also guards the
  // element 0 taken from both block lists below.
  ASSERT_EQ(mode_verbs(), (std::vector<NB_USHORT>{kDefineMode, kDefineTimeout}));
  const Bytes m = blocks(kDefineMode)[0];
  ASSERT_EQ(m.size(), 128u);
  EXPECT_EQ(u16(m, 0), 0x0039);
  // Offsets follow from the field sizes: the description starts at 22 and takes 32 bytes to 53,
  // the zero area 54 takes 16 to 69, and the first number stands at 70.
  EXPECT_EQ(bytes(m, 12, 8), ebcdic("MYMODE", 8));
  EXPECT_EQ(bytes(m, 22, 32), text32("My mode"));
  EXPECT_EQ(bytes(m, 54, 16), Bytes(16, 0));
  EXPECT_EQ(u16(m, 70), 1024);
  EXPECT_EQ(m[72], 4);
  EXPECT_EQ(m[73], 1) << "the default RU sizes";
  EXPECT_EQ(u16(m, 74), 32767);
  EXPECT_EQ(u16(m, 76), 2);
  EXPECT_EQ(u16(m, 78), 1);
  EXPECT_EQ(bytes(m, 80, 8), ebcdic("#CONNECT", 8)) << "an end node without mapping sends the stored class";
  // The fields the dialog does not fill must go out as zero: single bytes at 88, 89, 98 and 99,
  // and 16-bit values between them.
  for (std::size_t at : {88, 89, 98, 99}) EXPECT_EQ(m[at], 0) << at;
  for (std::size_t at : {90, 92, 94, 96}) EXPECT_EQ(u16(m, at), 0) << at;
  EXPECT_EQ(bytes(m, 100, 26), Bytes(26, 0));
  const Bytes t = blocks(kDefineTimeout)[0];
  ASSERT_EQ(t.size(), 32u);
  EXPECT_EQ(u16(t, 0), 0x0064);
  EXPECT_EQ(t[12], 4) << "a mode";
  EXPECT_EQ(bytes(t, 13, 17), name17("MYMODE"));
  // The value follows the name directly (13 + 17 = 30), low byte first: 30 is 0x1E, 0x00.
  EXPECT_EQ(bytes(t, 30, 2), (Bytes{0x1E, 0x00}));
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  VGA_MODE_DEF *mine = mode(branch, "MYMODE");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(mine->timeout, nullptr) << "the timeout is linked to its mode";
  // OK also moves the selection in the list behind the dialog to the new mode.
  EXPECT_TRUE(mine->viewer.selected) << "selected in the modes window";
  EXPECT_EQ(line_text(&mine->viewer), box_text(650, "ea s", 8, ebcdic("MYMODE", 8).data(), "My mode"));
  // Both survive in the node's file.
  const std::string file = read_text(nofsim::domain_dir() + "/nodes/branch.cfg");
  EXPECT_NE(file.find("mode MYMODE\n"), std::string::npos);
  EXPECT_NE(file.find("session_timeout mode MYMODE\n"), std::string::npos);
}

TEST_F(ModeDialog, RenamingAModeWithATimeoutSendsFourVerbsInOrder) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  // define_mode sends verbs of its own, so the received list is cleared after it and before the
  // rename.
  if (mode(branch, "RENMODE") == nullptr) define_mode(branch, "RENMODE", 30);
  ASSERT_NE(mode(branch, "RENMODE"), nullptr);
  ASSERT_NE(mode(branch, "RENMODE")->timeout, nullptr);
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "RENMODE"), 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "RENMODE");
  EXPECT_EQ(app_text(field("Timeout")), "30");
  EXPECT_TRUE(XmToggleButtonGetState(field("TimeoutButton")));
  set("Name", "NEWMODE");
  press("OKButton");
  // The old name goes before the new one is defined, first for the mode and then for its timeout.
  // Each name appears in two blocks, so the checks below tell the old one from the new one.
  ASSERT_EQ(mode_verbs(), (std::vector<NB_USHORT>{kDeleteMode, kDefineMode, kDeleteTimeout, kDefineTimeout}));
  const Bytes del = blocks(kDeleteMode)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("RENMODE", 8));
  const Bytes def = blocks(kDefineMode)[0];
  ASSERT_EQ(def.size(), 128u);
  EXPECT_EQ(bytes(def, 12, 8), ebcdic("NEWMODE", 8));
  // This is the description define_mode typed; the rename touched only the name field, so the rest
  // must come from the stored entry.
  EXPECT_EQ(bytes(def, 22, 32), text32("Test mode")) << "the rest of the definition travels unchanged";
  const Bytes dt = blocks(kDeleteTimeout)[0];
  ASSERT_EQ(dt.size(), 32u);
  EXPECT_EQ(dt[12], 4);
  EXPECT_EQ(bytes(dt, 13, 17), name17("RENMODE")) << "the old name's timeout";
  const Bytes t = blocks(kDefineTimeout)[0];
  EXPECT_EQ(bytes(t, 13, 17), name17("NEWMODE"));
  EXPECT_EQ(bytes(t, 30, 2), (Bytes{0x1E, 0x00}));
  EXPECT_EQ(dialog(), nullptr);
  // Both names are looked up afresh: the store must have lost the old entry and linked the timeout
  // to the new one.
  EXPECT_EQ(mode(branch, "RENMODE"), nullptr);
  ASSERT_NE(mode(branch, "NEWMODE"), nullptr);
  EXPECT_NE(mode(branch, "NEWMODE")->timeout, nullptr);
}

TEST_F(ModeDialog, OnlyTheTimeoutChangesOrNothingAtAll) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  if (mode(branch, "TOMODE") == nullptr) define_mode(branch, "TOMODE", 30);
  ASSERT_NE(mode(branch, "TOMODE"), nullptr);
  // Unchanged: nothing is sent and OK closes.
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "TOMODE"), 0));
  app_settle();
  // OK compares the fields with the stored mode, finds no difference and closes without a verb.
  press("OKButton");
  EXPECT_TRUE(mode_verbs().empty());
  EXPECT_EQ(dialog(), nullptr);
  // Only the value: only the timeout's define.
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "TOMODE"), 0));
  app_settle();
  set("Timeout", "45");
  press("OKButton");
  // The unchanged opening sent nothing, so the received list needs no clearing in between.
  ASSERT_EQ(mode_verbs(), std::vector<NB_USHORT>{kDefineTimeout});
  EXPECT_EQ(bytes(blocks(kDefineTimeout)[0], 30, 2), (Bytes{45, 0}));
  // The toggle cleared: only the timeout's delete.
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "TOMODE"), 0));
  app_settle();
  toggle("TimeoutButton", false);
  press("OKButton");
  // A cleared toggle means no timeout, so the mode's own definition is not sent again.
  ASSERT_EQ(mode_verbs(), std::vector<NB_USHORT>{kDeleteTimeout});
  EXPECT_EQ(bytes(blocks(kDeleteTimeout)[0], 13, 17), name17("TOMODE"));
  // The store must unlink the timeout as well, or the next opening would offer it again.
  EXPECT_EQ(mode(branch, "TOMODE")->timeout, nullptr);
}

TEST_F(ModeDialog, ACopyOffersTheTimeoutButNeverDeletesTheSourcesOwn) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  if (mode(branch, "SRCMODE") == nullptr) define_mode(branch, "SRCMODE", 40);
  ASSERT_NE(mode(branch, "SRCMODE"), nullptr);
  ASSERT_NE(mode(branch, "SRCMODE")->timeout, nullptr);
  nofsim::clear_received();
  // The last argument 1 opens the dialog as a copy of the given mode; 0, used elsewhere, edits the
  // mode itself.
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "SRCMODE"), 1));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "") << "a copy starts without a name";
  EXPECT_EQ(app_text(field("Timeout")), "40");
  EXPECT_TRUE(XmToggleButtonGetState(field("TimeoutButton")));
  set("Name", "CPYMODE");
  press("OKButton");
  // Editing under a new name would delete the old mode and its timeout first. A copy takes the
  // same values but may only define.
  ASSERT_EQ(mode_verbs(), (std::vector<NB_USHORT>{kDefineMode, kDefineTimeout})) << "no delete of the source's timeout";
  EXPECT_EQ(bytes(blocks(kDefineTimeout)[0], 13, 17), name17("CPYMODE"));
  EXPECT_EQ(bytes(blocks(kDefineTimeout)[0], 30, 2), (Bytes{40, 0}));
  ASSERT_NE(mode(branch, "SRCMODE"), nullptr);
  EXPECT_NE(mode(branch, "SRCMODE")->timeout, nullptr) << "the source keeps its timeout";
  ASSERT_NE(mode(branch, "CPYMODE"), nullptr);
  EXPECT_NE(mode(branch, "CPYMODE")->timeout, nullptr);
}

TEST_F(ModeDialog, ATimeoutDeletedMeanwhileDoesNotLeaveTheDialogInsensitive) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  if (mode(branch, "GONEMODE") == nullptr) define_mode(branch, "GONEMODE", 20);
  ASSERT_NE(mode(branch, "GONEMODE"), nullptr);
  ASSERT_NE(mode(branch, "GONEMODE")->timeout, nullptr);
  // Opened while the timeout still exists, so the dialog shows it and then has to cope with its
  // loss.
  ASSERT_TRUE(vga_display_mode_dialog(branch, mode(branch, "GONEMODE"), 0));
  app_settle();
  // Another administrator deletes the timeout while the dialog is open.
  Bytes del(32, 0);
  // The delete block is built by hand: 0x65 is the low byte of the opcode 0x0065, 4 at offset 12
  // marks a mode, and the blank-padded name starts at 13.
  del[0] = 0x65;
  del[12] = 4;
  Bytes n = name17("GONEMODE");
  std::memcpy(del.data() + 13, n.data(), 17);
  NB_USHORT primary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("branch", 0, del, &primary)) << primary;
  // The other administrator's change reaches the store while the program settles; the dialog's
  // fields were filled before that.
  app_settle();
  ASSERT_EQ(mode(branch, "GONEMODE")->timeout, nullptr) << "the copy reached the store";
  nofsim::clear_received();
  // The user now clears a timeout the store no longer has. Sending its delete would fail or wait
  // for nothing, so the chain must consist of the description's define alone.
  toggle("TimeoutButton", false);
  set("Desc", "Changed");
  press("OKButton");
  EXPECT_EQ(mode_verbs(), std::vector<NB_USHORT>{kDefineMode}) << "no delete of a timeout that has gone";
  EXPECT_EQ(dialog(), nullptr) << "the chain ended and OK closed the dialog";
}

TEST_F(ModeDialog, SnasvcmgKeepsItsClassOfServiceAndItsLimits) {
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(open_node_window("central"), nullptr);
  VGA_MODE_DEF *m = mode(central, "SNASVCMG");
  ASSERT_NE(m, nullptr);
  struct Case {
    const char *init, *winners, *cos;
    NB_USHORT refusal;  // 0: accepted
  } cases[] = {
      {"1", "1", "SNASVCMG", 633}, {"2", "0", "SNASVCMG", 633}, {"3", "1", "SNASVCMG", 633},
      {"2", "1", "#INTER", 634},   {"0", "0", "SNASVCMG", 0},   {"1", "0", "SNASVCMG", 0},
      {"2", "1", "SNASVCMG", 0},
  };
  // With the class left at SNASVCMG, the pairs of initial limit and winners accepted are 0/0, 1/0
  // and 2/1; 1/1, 2/0 and 3/1 get message 633. The class is judged separately: 2/1 with #INTER
  // gets 634.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.init) + "/" + c.winners + " " + c.cos);
    nofsim::clear_received();
    ASSERT_TRUE(vga_display_mode_dialog(central, mode(central, "SNASVCMG"), 0));
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    set("SesLimMax", "8");
    set("SesLimInit", c.init);
    set("ConnWinnerLimit", c.winners);
    set("ConnLoserLimit", "0");
    set("AutoAct", "0");
    set("COSName", c.cos);
    press("OKButton");
    Box b = box_of(dialog());
    if (c.refusal != 0) {
      ASSERT_TRUE(b.open);
      EXPECT_EQ(b.text, box_text(c.refusal, ""));
      EXPECT_EQ(b.help, "moded");
      ASSERT_TRUE(answer_box(dialog()));
      // A refusal must leave the dialog open and usable with nothing sent, so that the user can
      // correct the values.
      EXPECT_TRUE(ok_sensitive());
      EXPECT_TRUE(mode_verbs().empty());
    } else if (b.open) {
      // The node is active: the change question, not a refusal.
      EXPECT_NE(b.text, box_text(633, ""));
      EXPECT_EQ(b.help, "modechange");
    }
    // A refused or questioned dialog is still open here. It is closed so that the next case starts
    // from the stored values and dialog() does not find the old one.
    if (dialog()) {
      dismiss_boxes(dialog());
      vga_close_children(dialog(), 1, 1);
      app_settle();
    }
  }
}

TEST_F(ModeDialog, AnActiveNodeAsksBeforeTheSessionSettingsChange) {
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  ASSERT_EQ(central->node_state, VGA_NODE_STATE_ACTIVE);
  ASSERT_NE(open_node_window("central"), nullptr);
  struct Case {
    const char *field, *value;
    NB_USHORT question;  // 0: none
  } cases[] = {
      {"SesLimMax", "9", 629},   // a session setting
      {"COSName", "#BATCH", 631},  // only the class of service
      {"Desc", "Another text", 0},  // neither
  };
  // The changes add up: every turn ends with its define sent, so the next opening of BULK shows
  // what the turn before stored.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(vga_display_mode_dialog(central, mode(central, "BULK"), 0));
    app_settle();
    // Cleared after the opening, so the verb checks below see only what OK sends.
    nofsim::clear_received();
    set(c.field, c.value);
    press("OKButton");
    if (c.question == 0) {
      EXPECT_FALSE(box_of(dialog()).open);
      EXPECT_EQ(mode_verbs(), std::vector<NB_USHORT>{kDefineMode});
      continue;
    }
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.question, ""));
    EXPECT_EQ(b.help, "modechange");
    EXPECT_TRUE(mode_verbs().empty()) << "nothing before the answer";
    EXPECT_FALSE(b.no) << "yes and cancel only";
    // Cancel first, then OK on the same dialog: the refused question must send nothing and keep
    // the typed value, so that a second press asks again.
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
    EXPECT_TRUE(mode_verbs().empty()) << "cancel changes nothing";
    EXPECT_TRUE(ok_sensitive());
    press("OKButton");
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
    EXPECT_EQ(mode_verbs(), std::vector<NB_USHORT>{kDefineMode});
    EXPECT_EQ(dialog(), nullptr);
  }
  // Both changed: 630 (the field values as the message's table of texts gives them).
  ASSERT_TRUE(vga_display_mode_dialog(central, mode(central, "BULK"), 0));
  app_settle();
  set("SesLimMax", "12");
  set("COSName", "#INTER");
  press("OKButton");
  // The values 12 and #INTER differ from the 9 and #BATCH stored by the loop, so both kinds of
  // change are present. The question stays unanswered and TearDown closes the dialog.
  EXPECT_EQ(box_of(dialog()).text, box_text(630, ""));
}

TEST_F(ModeDialog, TheDeleteWalkReportsTheModesThatCannotGoAndYesToAllGoesOn) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(open_node_window("branch"), nullptr);
  // Timeouts are left out (-1), so each deletion is a single verb.
  for (const char *n : {"DELA", "DELB", "DELC"})
    if (mode(branch, n) == nullptr) define_mode(branch, n, -1);
  ASSERT_TRUE(open_window(branch));
  // #BATCH is the branch's default mode; #INTER is SNA-defined only when the
  // node software reports it, so the walk is made of what the node holds.
  ASSERT_NE(mode(branch, "#BATCH"), nullptr);
  // One mode that must stay and three that may go, so the walk has to pass over a refusal and
  // still reach the rest.
  select_modes(branch, {"#BATCH", "DELA", "DELB", "DELC"});
  EXPECT_EQ(branch->mode_viewer_root.select_count, 4);
  app_screenshot("modew");
  nofsim::clear_received();
  press_window("DeleteButton");
  VGA_DIALOG_DESC *w = window();
  // #BATCH sorts first: reported as the default (or as SNA-defined).
  Box b = box_of(w);
  ASSERT_TRUE(b.open);
  const std::string as_default = box_text(653, "es", 8, ebcdic("#BATCH", 8).data());
  const std::string as_sna = box_text(654, "es", 8, ebcdic("#BATCH", 8).data());
  // Either reason is accepted, because which one applies depends on what the node reports; in both
  // cases the walk stops for an answer and sends nothing for #BATCH.
  EXPECT_TRUE(b.text == as_default || b.text == as_sna) << b;
  ASSERT_TRUE(answer_box(w));
  b = box_of(w);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(652, "es", 8, ebcdic("DELA", 8).data()));
  EXPECT_EQ(b.help, "confirmdeletemode");
  // Answers for DELA and for the modes still to come, so DELB and DELC must go without a box of
  // their own.
  ASSERT_TRUE(answer_box(w, VGA_ANSWER_OK_TO_ALL));
  EXPECT_FALSE(box_of(w).open) << "yes to all asks no more";
  const std::vector<Bytes> dels = blocks(kDeleteMode);
  // Three and not four: #BATCH was reported but not sent. The order is that of the walk.
  ASSERT_EQ(dels.size(), 3u);
  EXPECT_EQ(bytes(dels[0], 12, 8), ebcdic("DELA", 8));
  EXPECT_EQ(bytes(dels[1], 12, 8), ebcdic("DELB", 8));
  EXPECT_EQ(bytes(dels[2], 12, 8), ebcdic("DELC", 8));
  for (const char *n : {"DELA", "DELB", "DELC"}) EXPECT_EQ(mode(branch, n), nullptr) << n;
  ASSERT_NE(mode(branch, "#BATCH"), nullptr);
}

// The window closed while its delete ran: the node deleted the mode, so the
// store lets it go too when the answer comes.
TEST_F(ModeDialog, ADeleteAnsweredAfterTheWindowClosedStillLeavesTheStore) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(open_node_window("branch"), nullptr);
  if (mode(branch, "GONEMODE") == nullptr) define_mode(branch, "GONEMODE", -1);
  ASSERT_TRUE(open_window(branch));
  select_modes(branch, {"GONEMODE"});
  // The hold must be set before the button is pressed, or the delete could be answered before the
  // window is closed.
  nofsim::hold(kDeleteMode);
  press_window("DeleteButton");
  VGA_DIALOG_DESC *w = window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(box_of(w).open);
  ASSERT_TRUE(answer_box(w));
  ASSERT_EQ(nofsim::held_count(), 1u) << "the delete waits in the node software";
  // From here the answer has no window to return to; its handler must reach the store without
  // using the closed dialog.
  vga_close_children(w, 1, 1);
  app_settle();
  EXPECT_TRUE(displayed_dialogs(VGA_UID_MODEW).empty());
  // Holding stops before the release, so that the waiting delete is answered and later requests
  // run through.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  EXPECT_EQ(mode(branch, "GONEMODE"), nullptr) << "the node's delete reached the store";
}

TEST_F(ModeDialog, DefaultSendsTheDefaultsWithTheModeAndTheListMarksIt) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(open_node_window("branch"), nullptr);
  if (mode(branch, "DEFMODE") == nullptr) define_mode(branch, "DEFMODE", -1);
  ASSERT_TRUE(open_window(branch));
  // A copy, because the store's own bytes change once the new defaults are accepted and could not
  // serve for the comparison.
  const Bytes before(branch->defaults, branch->defaults + VGA_NODE_DEFAULTS_LEN);
  // The default already: nothing is sent.
  select_modes(branch, {"#BATCH"});
  nofsim::clear_received();
  press_window("DefaultButton");
  // Choosing the mode that is already the default must not send the whole defaults record again.
  EXPECT_TRUE(verbs({kDefineDefaults}).empty());
  select_modes(branch, {"DEFMODE"});
  press_window("DefaultButton");
  ASSERT_EQ(verbs({kDefineDefaults}).size(), 1u);
  const Bytes d = blocks(kDefineDefaults)[0];
  ASSERT_EQ(d.size(), 316u);
  // The record follows a 12-byte header, so offset 48 within the defaults is 60 in the block.
  EXPECT_EQ(bytes(d, 60, 8), ebcdic("DEFMODE", 8)) << "the default mode at 48 of the defaults";
  for (std::size_t i = 0; i < VGA_NODE_DEFAULTS_LEN; ++i) {
    // Bytes 48 to 55 hold the 8-character mode name, the one part meant to differ. The verb
    // replaces all the defaults, so any other byte that changed would alter an unrelated setting.
    if (i >= 48 && i < 56) continue;
    EXPECT_EQ(d[12 + i], before[i]) << "defaults byte " << i << " travels unchanged";
  }
  EXPECT_TRUE(vga_modew_is_default(mode(branch, "DEFMODE")));
  // A default mode is listed with message 651, other modes with 650, so the line must be formatted
  // anew when the default moves.
  EXPECT_EQ(line_text(&mode(branch, "DEFMODE")->viewer),
            box_text(651, "ea s", 8, ebcdic("DEFMODE", 8).data(), "Test mode"));
  // The mode that was the default until now must lose its mark, so two lines have to change for
  // one verb.
  EXPECT_EQ(line_text(&mode(branch, "#BATCH")->viewer).find("(default)"), std::string::npos);
  // Back, so that other tests find the sample's default.
  select_modes(branch, {"#BATCH"});
  press_window("DefaultButton");
  EXPECT_TRUE(vga_modew_is_default(mode(branch, "#BATCH")));
}

}  // namespace

namespace {

TEST_F(ModeDialog, AModeAndItsTimeoutAreFoundAgainAfterARestart) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(open_node_window("branch"), nullptr);
  if (mode(branch, "KEEPMODE") == nullptr) define_mode(branch, "KEEPMODE", 25);
  ASSERT_NE(mode(branch, "KEEPMODE"), nullptr);
  // The program started afresh over the same files, in a process of its own.
  const std::string copy = copy_domain("moded-restart", nofsim::domain_dir());
  // The executable is named by this process's number, because /proc/self in the command would mean
  // the process that reads it. The variable carries the copied domain to the new process, which
  // leaves the files of the running program alone.
  const std::string cmd = "XOMB_MODED_RESTART_DOMAIN='" + copy + "' '/proc/" + std::to_string(::getpid()) +
                          "/exe' --gtest_filter='ModeDialogAfterRestart.*' >'" + scratch_path("moded-restart.log") +
                          "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_text(scratch_path("moded-restart.log"));
  // The exit status is also 0 when the check is skipped or the filter matches nothing, so the log
  // must show that it really ran and passed.
  EXPECT_NE(read_text(scratch_path("moded-restart.log")).find("[       OK ] ModeDialogAfterRestart.FindsTheModeWithItsTimeout"),
            std::string::npos)
      << "the restarted program ran the check";
}

// Run by the test above, over the files it left.
class ModeDialogAfterRestart : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // In an ordinary run the variable is unset and no second start is attempted in the same
    // process.
    if (const char *dir = std::getenv("XOMB_MODED_RESTART_DOMAIN")) start({}, dir);
  }
  static void TearDownTestSuite() {
    // Nothing is to be finished when the suite was skipped without a start.
    if (started_) app_finish();
  }
  void SetUp() override {
    // The skip returns before the base SetUp, which expects a running program.
    if (std::getenv("XOMB_MODED_RESTART_DOMAIN") == nullptr) GTEST_SKIP() << "run by the restart test";
    RunningProgram::SetUp();
  }
  void TearDown() override {
    // Googletest calls TearDown even after a skip in SetUp, so the base part needs this guard.
    if (started_) RunningProgram::TearDown();
  }
};

TEST_F(ModeDialogAfterRestart, FindsTheModeWithItsTimeout) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  // This fixture does not derive from ModeDialog, so the lookup is written out here.
  Bytes key = ebcdic("KEEPMODE", 8);
  auto *m = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&branch->mode_def_tree, key.data()));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(VGA_MODE_RECORD::description::ptr(m->vcb))), "Test mode");
  ASSERT_NE(m->timeout, nullptr);
  // 25 is the value the first process typed. It can only come from the files, since this process
  // defined nothing.
  EXPECT_EQ(VGA_LU62_TIMEOUT_ENTRY::timeout::get(m->timeout->vcb), 25);
}

}  // namespace
