// The primary line and primary LU 0 dialogs in the running program: lines
// and LU 0s that another administrator defines reach the node window as
// configuration copies and open their dialogs; what the dialogs send is
// checked byte by byte at the define and delete blocks' offsets.
#include <gtest/gtest.h>

#include <Xm/List.h>
#include <Xm/SelectioB.h>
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
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/lus/vgalulud.h"
#include "vga/ports/vgalulid.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// The blocks carry opcodes low byte first, so 0xF0C0 is C0 F0 in bytes 0 and 1. The numeric forms
// here are for comparing with received opcodes.
constexpr NB_USHORT kDefLine = 0xF0C0;
constexpr NB_USHORT kDelLine = 0xF0C1;
constexpr NB_USHORT kDefLu = 0xF0C4;
constexpr NB_USHORT kDelLu = 0xF0C5;

// Makes a fixed-width field: text shorter than n is padded with blanks and longer text is cut,
// with no terminating zero. ascii("mpq0", 5) gives "mpq0" and one blank; ascii("", 8) gives eight
// blanks.
std::vector<unsigned char> ascii(const char *text, std::size_t n) {
  std::vector<unsigned char> out(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Overwrites bytes in place and never grows the block, so at plus v.size() must stay within
// b.size().
void put(std::vector<unsigned char> &b, std::size_t at, const std::vector<unsigned char> &v) {
  std::memcpy(b.data() + at, v.data(), v.size());
}
// Copies the half-open range from at to at + n, which must lie inside the block; callers check the
// block's size before they use this.
std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
  return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// Another administrator's NAP_DEFINE_PRIMARY_LINE, built from the verb's table.
std::vector<unsigned char> line_block(const char *name, const char *desc) {
  // Bytes not set below stay zero, among them the end of the description field.
  std::vector<unsigned char> b(92, 0);
  b[0] = 0xC0;
  b[1] = 0xF0;
  put(b, 12, ascii(name, 14));
  // The description is zero-filled, unlike the blank-padded name. At most 31 characters are copied
  // to offset 26, so byte 57, the last of the 32, stays zero.
  for (std::size_t i = 0; i < 31 && desc[i]; ++i) b[26 + i] = static_cast<unsigned char>(desc[i]);
  put(b, 74, ascii("mpq0", 5));
  b[82] = 0x09;  // 265, as the layout carries 16-bit values
  b[83] = 0x01;
  b[84] = 0xC1;  // remote address
  b[85] = 0x01;  // local address
  b[86] = 0x20;  // EIA-232D
  b[87] = 0x4C;  // NRZI, RTS controlled, DTR
  b[88] = 0x80;  // 9600
  // These flags are the base for the advanced dialog's test: internal clocking adds 0x10 to them,
  // giving 0x5C.
  b[89] = 0x25;
  // Low byte first again: 0x80 then 0x25 is 0x2580, which is 9600.
  return b;
}
// Another administrator's NAP_DEFINE_PRIMARY_LU0 on a line.
std::vector<unsigned char> lu_block(const char *name, const char *line, unsigned char address) {
  std::vector<unsigned char> b(212, 0);
  b[0] = 0xC4;
  b[1] = 0xF0;
  put(b, 12, ascii(name, 8));
  put(b, 68, ascii("", 8));
  put(b, 76, ascii(line, 14));
  b[90] = address;
  b[92] = 3;
  b[93] = 3;
  // Six bytes, which the advanced dialog shows as twelve hexadecimal digits.
  put(b, 96, {0x07, 0x07, 0x85, 0x85, 0x87, 0x07});
  b[102] = 0xB0;
  b[103] = 0xB0;
  // Byte 105 stays zero, so the pair at 104 reads 40 00 and the dialog shows "4000".
  b[104] = 0x40;
  // A 16-bit count, low byte first, with byte 107 left zero; the bytes it counts start at 108.
  b[106] = 3;  // three PS protocol bytes
  put(b, 108, {0x01, 0x02, 0x03});
  // Blanks fill 146 to 210, and byte 211, the last of the block, stays zero.
  put(b, 146, ascii("", 65));
  return b;
}

class PrimaryLineDialogs : public RunningProgram {
 protected:
  // Runs once for all the tests of the suite, so they share one program and its store. TearDown
  // deletes no lines, which is why each test injects lines under names of its own.
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the window is open, so that whatever was sent on the way there does not count
    // among a test's verbs.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Held replies are let go and settled before the dialogs are closed, so that none of them is
    // still outstanding when its dialog goes.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // The advanced dialogs come before the dialogs that opened them, and each one's message boxes
    // are dismissed before it is closed. A test that stops half way thus leaves no dialog to the
    // next one.
    for (NB_USHORT id : {VGA_UID_LULIA, VGA_UID_LULUA, VGA_UID_LULID, VGA_UID_LULUD}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // The tree's key is the full 14-byte blank-padded name, so the short name must be padded before
  // the search. Null means that the store has no such line; the rename test relies on that.
  static VGA_PRIMARY_LINE *line(const char *name) {
    std::vector<unsigned char> key = ascii(name, 14);
    return static_cast<VGA_PRIMARY_LINE *>(ntl_avl_find(&central()->primary_line_tree, key.data()));
  }
  static VGA_PRIMARY_LU0 *lu0(VGA_PRIMARY_LINE *l, const char *name) {
    // Passing a missing line through as null lets tests write lu0(line(...), ...) and check only
    // the final result.
    if (l == nullptr) return nullptr;
    std::vector<unsigned char> key = ascii(name, 8);
    return static_cast<VGA_PRIMARY_LU0 *>(ntl_avl_find(&l->lu0_tree, key.data()));
  }
  // A line with two LU 0s, defined by another administrator.
  static bool inject_line(const char *name, const char *lu_prefix) {
    NB_USHORT primary = 0;
    // The line goes first because both LU 0 blocks name it.
    if (!nofsim::apply_as_other("central", 0, line_block(name, "Another admin's line"), &primary)) return false;
    // Prefix "LINEO" gives LINEOA at address 2 and LINEOB at address 3. The prefix may have at
    // most seven characters, or the eight-byte name field would cut off the letter that tells them
    // apart.
    std::string a = std::string(lu_prefix) + "A";
    std::string b = std::string(lu_prefix) + "B";
    if (!nofsim::apply_as_other("central", 0, lu_block(a.c_str(), name, 2), &primary)) return false;
    if (!nofsim::apply_as_other("central", 0, lu_block(b.c_str(), name, 3), &primary)) return false;
    // The configuration copies must have reached the store before the line is looked up.
    app_settle();
    // Only the line is checked here; tests that need the LU 0s look them up themselves.
    return line(name) != nullptr;
  }
  static VGA_DIALOG_DESC *dialog(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  // Looks the dialog up on every call, so a test never keeps a widget of a dialog that has closed.
  // The leading asterisk finds the name at any depth; a closed dialog gives null.
  static Widget field(NB_USHORT id, const char *prefix, const char *role) {
    VGA_DIALOG_DESC *d = dialog(id);
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + prefix + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static Widget lf(const char *role) { return field(VGA_UID_LULID, "lulid", role); }
  static Widget uf(const char *role) { return field(VGA_UID_LULUD, "lulud", role); }
  static void set(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    // Emptied first, so that the typed text replaces the old value instead of joining it. Empty
    // text therefore just leaves the field blank.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(Widget w) {
    ASSERT_NE(w, nullptr);
    app_press(w);
    // Lets the effects of the press finish, so the caller can check boxes, verbs and the store at
    // once.
    app_settle();
  }
  // An option menu's entry chosen as a user chooses it: shown, then activated.
  static void choose(Widget menu, Widget entry) {
    ASSERT_NE(menu, nullptr);
    // Setting the menu history changes only the entry shown and runs no callback; the press that
    // follows makes the dialog react.
    XtVaSetValues(menu, XmNmenuHistory, entry, nullptr);
    press(entry);
  }
  // Keeps the order of arrival. Tests take element 0 only after verbs() has proved that the opcode
  // was received.
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static std::vector<NB_USHORT> verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      // Only the four define and delete opcodes are kept, in order, so other traffic of the
      // program does not disturb an exact comparison.
      if (op == kDefLine || op == kDelLine || op == kDefLu || op == kDelLu) out.push_back(op);
    }
    return out;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(PrimaryLineDialogs, TheLinesOfTheNodesFileReachTheStoreWithoutAQuery) {
  // The sample's line and its LU 0 (the program does not query lines): the
  // node software sends their defines when the program registers for the
  // node's configuration changes.
  VGA_PRIMARY_LINE *l = line("PLINE1");
  ASSERT_NE(l, nullptr);
  // The stored vcb begins at byte 10 of the define block: the description at 26 is found at 16,
  // the remote address at 84 is found at 74, and an LU 0's address at 90 is found at 80.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(l->vcb + 16)), "Line to the remote 3274");
  EXPECT_EQ(l->vcb[74], 0xC1) << "the remote address of the file";
  VGA_PRIMARY_LU0 *lu = lu0(l, "PLU0A");
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->vcb[80], 2) << "its address";
  // The match is by record pointer, not by name: the window's item must refer to the very record
  // held in the store.
  EXPECT_NE(line_of(&central()->connectivity_viewer_root, VGA_VIEWER_PRI_LINE, [l](void *r) { return r == l; }),
            nullptr)
      << "the line is listed in the node window";
}

TEST_F(PrimaryLineDialogs, AnotherAdministratorsLineOpensWithItsValuesAndRefusesBadAddresses) {
  ASSERT_TRUE(inject_line("LINEONE", "LINEO"));
  VGA_PRIMARY_LINE *l = line("LINEONE");
  ASSERT_NE(lu0(l, "LINEOA"), nullptr);
  ASSERT_NE(lu0(l, "LINEOB"), nullptr);
  // Zoom on the line's item in the node window opens its dialog.
  vga_nodew_open_line_dialog(VGA_VIEWER_PRI_LINE, l);
  app_settle();
  ASSERT_NE(dialog(VGA_UID_LULID), nullptr);
  // The line's record points back to its open dialog.
  EXPECT_EQ(l->gui_data.dialog, dialog(VGA_UID_LULID));
  EXPECT_EQ(app_title(dialog(VGA_UID_LULID)->shell), box_text(578, "s", "LINEONE"));
  EXPECT_EQ(app_text(lf("Name")), "LINEONE");
  EXPECT_EQ(app_text(lf("Device")), "mpq0");
  EXPECT_EQ(app_text(lf("LocalAddress")), "01");
  // Shown as two lower-case hexadecimal digits; the block holds 0xC1.
  EXPECT_EQ(app_text(lf("RemoteAddress")), "c1");
  EXPECT_EQ(app_text(lf("Desc")), "Another admin's line");
  app_screenshot("lulid-change");
  // The local address: two hexadecimal digits from 01 to FE.
  for (const char *bad : {"FF", "00", "1", "1G", "G1"}) {
    // The values fail in different ways: FF is above 254, 00 is below 1, "1" is too short, and the
    // last two have a non-hexadecimal digit in either place. The trace names the failing one.
    SCOPED_TRACE(bad);
    set(lf("LocalAddress"), bad);
    press(lf("OKButton"));
    Box b = box_of(dialog(VGA_UID_LULID));
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(571, "b b", 1, 254));
    EXPECT_EQ(b.help, "lulid");
    ASSERT_TRUE(answer_box(dialog(VGA_UID_LULID)));
  }
  set(lf("LocalAddress"), "");
  press(lf("OKButton"));
  // An empty address has a message of its own, not the range message 571.
  EXPECT_EQ(box_of(dialog(VGA_UID_LULID)).text, box_text(576, ""));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_LULID)));
  EXPECT_TRUE(verbs().empty());
  // Unchanged: OK sends nothing and closes.
  set(lf("LocalAddress"), "01");
  // The field was retyped several times but again holds the stored value, so what counts as a
  // change is the value and not the typing.
  press(lf("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_LULID), nullptr);
  EXPECT_TRUE(verbs().empty());
}

TEST_F(PrimaryLineDialogs, ADescriptionChangeSendsTheDefineAloneAndARenameDeletesTheLineWithItsLuZeros) {
  ASSERT_TRUE(inject_line("LINETWO", "LINET"));
  ASSERT_TRUE(vga_display_lulid_dialog(central(), line("LINETWO"), 0));
  app_settle();
  set(lf("Desc"), "Changed here");
  press(lf("OKButton"));
  // The exact comparison also proves that no delete went out: a change under the same name is one
  // define.
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefLine});
  std::vector<unsigned char> def = blocks(kDefLine)[0];
  ASSERT_EQ(def.size(), 92u);
  EXPECT_EQ(def[0], 0xC0);
  EXPECT_EQ(def[1], 0xF0);
  EXPECT_EQ(bytes(def, 12, 14), ascii("LINETWO", 14));
  // Zero-filled to the full 32 bytes, so the comparison also proves that nothing of the longer old
  // description is left behind the new one.
  std::vector<unsigned char> desc(32, 0);
  std::memcpy(desc.data(), "Changed here", 12);
  EXPECT_EQ(bytes(def, 26, 32), desc);
  EXPECT_EQ(bytes(def, 74, 5), ascii("mpq0", 5));
  EXPECT_EQ(bytes(def, 82, 8), (std::vector<unsigned char>{0x09, 0x01, 0xC1, 0x01, 0x20, 0x4C, 0x80, 0x25}))
      << "what the dialog does not edit travels as stored";
  ASSERT_NE(lu0(line("LINETWO"), "LINETA"), nullptr) << "a change in place keeps the LU 0s";

  // A rename: the delete, then the define under the new name; the LU 0s go.
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_lulid_dialog(central(), line("LINETWO"), 0));
  app_settle();
  set(lf("Name"), "LINE2RENAMED");
  press(lf("OKButton"));
  ASSERT_EQ(verbs(), (std::vector<NB_USHORT>{kDelLine, kDefLine}));
  std::vector<unsigned char> del = blocks(kDelLine)[0];
  // 12 bytes of header, the 14-byte name and two trailing zero bytes make 28.
  ASSERT_EQ(del.size(), 28u);
  EXPECT_EQ(del[0], 0xC1);
  EXPECT_EQ(del[1], 0xF0);
  EXPECT_EQ(bytes(del, 12, 14), ascii("LINETWO", 14));
  for (std::size_t i = 26; i < 28; ++i) EXPECT_EQ(del[i], 0) << i;
  def = blocks(kDefLine)[0];
  ASSERT_EQ(def.size(), 92u);
  EXPECT_EQ(bytes(def, 12, 14), ascii("LINE2RENAMED", 14));
  // The description from the first half of the test comes back out of the store with the rename.
  EXPECT_EQ(bytes(def, 26, 32), desc);
  EXPECT_EQ(line("LINETWO"), nullptr);
  // Looked up afresh under the new name, since the record of the old name has left the store.
  VGA_PRIMARY_LINE *renamed = line("LINE2RENAMED");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(AVL_FIRST(renamed->lu0_tree), nullptr) << "the LU 0s are not defined again";
  EXPECT_TRUE(renamed->viewer.selected);
  EXPECT_EQ(dialog(VGA_UID_LULID), nullptr);
}

TEST_F(PrimaryLineDialogs, TheAdvancedDialogEditsTheCopyAndKeepsTheRtsAndDtrBitsUnderEia422a) {
  ASSERT_TRUE(inject_line("LINEADV", "LINEV"));
  ASSERT_TRUE(vga_display_lulid_dialog(central(), line("LINEADV"), 0));
  app_settle();
  press(lf("AdvancedButton"));
  VGA_DIALOG_DESC *adv = dialog(VGA_UID_LULIA);
  ASSERT_NE(adv, nullptr);
  // Searches from adv, so it may be used only until the advanced dialog's OK closes that dialog.
  auto af = [&](const char *role) { return XtNameToWidget(adv->main_widget, (std::string("*lulia") + role).c_str()); };
  EXPECT_EQ(app_text(af("MaxIField")), "265");
  app_screenshot("lulia");
  // The rate can be read although its form is hidden: an unmanaged widget still exists and keeps
  // its text.
  EXPECT_EQ(app_text(af("TRField")), "9600");
  EXPECT_FALSE(XtIsManaged(af("TransmitRateForm"))) << "external clocking hides the rate";
  // Internal clocking with a rate one above the most: 568.
  choose(af("BitClockMenu"), af("Internal"));
  EXPECT_TRUE(XtIsManaged(af("TransmitRateForm")));
  set(af("TRField"), "38401");
  press(af("OKButton"));
  ASSERT_TRUE(box_of(adv).open);
  EXPECT_EQ(box_of(adv).text, box_text(568, "l l", 1200L, 38400L));
  ASSERT_TRUE(answer_box(adv));
  set(af("TRField"), "19200");
  choose(af("DLCTypeMenu"), af("EIA422A"));
  EXPECT_FALSE(XtIsManaged(af("RTSForm"))) << "EIA-422A hides RTS and DTR";
  EXPECT_FALSE(XtIsManaged(af("DTRControlForm")));
  app_screenshot("lulia-eia422a");
  // OK here writes only to the copy that the line dialog holds; that dialog's own OK is what sends
  // it.
  press(af("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_LULIA), nullptr);
  EXPECT_TRUE(verbs().empty()) << "the advanced dialog sends nothing";
  press(lf("OKButton"));
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefLine});
  const std::vector<unsigned char> def = blocks(kDefLine)[0];
  EXPECT_EQ(def[86], 0x10) << "EIA-422A";
  // 0x4C with 0x10 added is 0x5C. Hiding the RTS and DTR forms must not clear their bits.
  EXPECT_EQ(def[87], 0x5C) << "internal clocking added, RTS and DTR bits kept";
  // 0x4B00 is 75 times 256, or 19200.
  EXPECT_EQ(bytes(def, 88, 2), (std::vector<unsigned char>{0x00, 0x4B}));  // 19200
}

TEST_F(PrimaryLineDialogs, APrimaryLuZeroOpensWithItsBindFieldsAndIsDefinedAgainWhenMoved) {
  ASSERT_TRUE(inject_line("LINELU", "LINEL"));
  // The target of the later move. It already has OTHERA at address 2 and OTHERB at address 3,
  // which supply the clashes below.
  ASSERT_TRUE(inject_line("LINEOTHER", "OTHER"));
  VGA_PRIMARY_LU0 *lu = lu0(line("LINELU"), "LINELA");
  ASSERT_NE(lu, nullptr);
  vga_nodew_open_line_dialog(VGA_VIEWER_PRI_LU0, lu);
  app_settle();
  ASSERT_NE(dialog(VGA_UID_LULUD), nullptr);
  EXPECT_EQ(app_text(uf("Name")), "LINELA");
  EXPECT_EQ(app_text(uf("PrimLine")), "LINELU");
  EXPECT_EQ(app_text(uf("SecLUAddress")), "2");
  EXPECT_FALSE(XtIsManaged(uf("AppPathForm"))) << "no application path without init-self";
  // The last argument asks for the value-changed callbacks to run; without it the button would
  // change but the form would stay hidden.
  XmToggleButtonSetState(uf("InitSelfButton"), True, True);
  EXPECT_TRUE(XtIsManaged(uf("AppPathForm")));
  app_screenshot("lulud-change");
  XmToggleButtonSetState(uf("InitSelfButton"), False, True);
  press(uf("AdvancedButton"));
  VGA_DIALOG_DESC *adv = dialog(VGA_UID_LULUA);
  ASSERT_NE(adv, nullptr);
  auto af = [&](const char *role) { return XtNameToWidget(adv->main_widget, (std::string("*lulua") + role).c_str()); };
  EXPECT_EQ(app_text(af("TransSubProt")), "07078585870" "7");
  EXPECT_EQ(app_text(af("FMPrimProt")), "b0");
  EXPECT_EQ(app_text(af("FMComProt")), "4000");
  // The count of 3 at offset 106 decides how many bytes are shown, here six digits.
  EXPECT_EQ(app_text(af("PSProt")), "010203");
  EXPECT_EQ(app_text(af("UserData")), "");
  app_screenshot("lulua");
  // Four transmission subsystem bytes, or an odd count: the field's message.
  struct Case {
    const char *role, *text;
    // The inputs are four bytes where six are needed, an odd number of digits, and a digit that is
    // not hexadecimal.
    NB_USHORT message;
  } cases[] = {{"TransSubProt", "07078585", 581}, {"PSProt", "01020", 585}, {"FMComProt", "4G00", 584}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.role);
    // The good value is put back after each round, so that only one field is wrong at a time and
    // the final OK can pass.
    const std::string before = app_text(af(c.role));
    set(af(c.role), c.text);
    press(af("OKButton"));
    ASSERT_TRUE(box_of(adv).open);
    EXPECT_EQ(box_of(adv).text, box_text(c.message, ""));
    EXPECT_EQ(box_of(adv).help, "lulua");
    ASSERT_TRUE(answer_box(adv));
    set(af(c.role), before.c_str());
  }
  press(af("OKButton"));
  EXPECT_EQ(dialog(VGA_UID_LULUA), nullptr);
  // Another line's LU with the same address passes; the move is a delete, then the define.
  set(uf("PrimLine"), "LINEOTHER");
  set(uf("SecLUAddress"), "3");
  press(uf("OKButton"));
  ASSERT_TRUE(box_of(dialog(VGA_UID_LULUD)).open) << "address 3 is OTHERB's on the other line";
  EXPECT_EQ(box_of(dialog(VGA_UID_LULUD)).text, box_text(590, ""));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_LULUD)));
  set(uf("SecLUAddress"), "2");
  set(uf("Name"), "OTHERA");
  press(uf("OKButton"));
  // Both the name and address 2 now clash with OTHERA, yet the message is 596 and not the address
  // message 590: the name is checked first.
  EXPECT_EQ(box_of(dialog(VGA_UID_LULUD)).text, box_text(596, ""));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_LULUD)));
  set(uf("Name"), "LINELA");
  set(uf("SecLUAddress"), "9");
  press(uf("OKButton"));
  ASSERT_EQ(verbs(), (std::vector<NB_USHORT>{kDelLu, kDefLu}));
  const std::vector<unsigned char> del = blocks(kDelLu)[0];
  // 12 bytes of header and the eight-byte name; the line is not part of the delete.
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(del[0], 0xC5);
  EXPECT_EQ(del[1], 0xF0);
  EXPECT_EQ(bytes(del, 12, 8), ascii("LINELA", 8));
  const std::vector<unsigned char> def = blocks(kDefLu)[0];
  ASSERT_EQ(def.size(), 212u);
  EXPECT_EQ(bytes(def, 12, 8), ascii("LINELA", 8));
  EXPECT_EQ(bytes(def, 76, 14), ascii("LINEOTHER", 14));
  EXPECT_EQ(def[90], 9);
  // This and the PS bytes below passed through the advanced dialog's OK, so they also prove that
  // its fields were converted back to bytes unchanged.
  EXPECT_EQ(bytes(def, 96, 6), (std::vector<unsigned char>{0x07, 0x07, 0x85, 0x85, 0x87, 0x07}));
  EXPECT_EQ(bytes(def, 106, 2), (std::vector<unsigned char>{3, 0}));
  EXPECT_EQ(bytes(def, 108, 3), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(lu0(line("LINELU"), "LINELA"), nullptr);
  EXPECT_NE(lu0(line("LINEOTHER"), "LINELA"), nullptr);
  // The node's refusal 0x34FF0000 of a define is 591.
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_lulud_dialog(central(), line("LINEOTHER"), lu0(line("LINEOTHER"), "LINELA"), 0));
  app_settle();
  set(uf("Desc"), "Refused");
  // Scripted before OK is pressed, so that it answers the define which that press sends.
  nofsim::script_rc(kDefLu, 0x0100, 0x34FF0000);
  press(uf("OKButton"));
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefLu}) << "a change in place sends the define alone";
  ASSERT_TRUE(box_of(dialog(VGA_UID_LULUD)).open);
  EXPECT_EQ(box_of(dialog(VGA_UID_LULUD)).text, box_text(591, ""));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_LULUD)));
  // After a refusal the dialog stays open with OK usable, so the user can correct the values and
  // try again.
  EXPECT_TRUE(XtIsSensitive(uf("OKButton")));
}

TEST_F(PrimaryLineDialogs, ANewLuZeroPicksItsLineFromTheNodesLinesAndStartsWithTheNewValues) {
  // Null for both the line and the LU 0 opens the dialog for a new definition.
  ASSERT_TRUE(vga_display_lulud_dialog(central(), nullptr, nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(VGA_UID_LULUD), nullptr);
  EXPECT_EQ(app_text(uf("PrimLine")), "");
  EXPECT_EQ(app_text(uf("SecLUAddress")), "2");
  EXPECT_EQ(app_text(uf("DefaultLU")), "");
  EXPECT_FALSE(XmToggleButtonGetState(uf("InitSelfButton")));
  press(uf("PrimLineButton"));
  Widget board = app_find("*popupBoard");
  ASSERT_NE(board, nullptr);
  Widget list = XmSelectionBoxGetChild(board, XmDIALOG_LIST);
  int count = 0;
  XtVaGetValues(list, XmNitemCount, &count, nullptr);
  // Counted from the store and not written as a number, because lines injected by earlier tests
  // may still be there.
  int lines = 0;
  for (auto *l = static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(central()->primary_line_tree)); l;
       l = static_cast<VGA_PRIMARY_LINE *>(ntl_avl_next(&l->leaf))) {
    ++lines;
  }
  EXPECT_EQ(count, lines) << "one entry per line of the node";
  int *positions = nullptr;
  int selected = 0;
  // The call is false when nothing is selected, and the assertion then stops the test before
  // positions is read. List positions count from 1, and the array belongs to the caller, who frees
  // it.
  ASSERT_TRUE(XmListGetSelectedPos(list, &positions, &selected));
  EXPECT_EQ(positions[0], 1) << "the first entry is selected";
  XtFree(reinterpret_cast<char *>(positions));
  auto *first = static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(central()->primary_line_tree));
  ASSERT_NE(first, nullptr);
  // The stored name is 14 bytes without a terminator, so the length is given. For "PLINE1" the
  // last non-blank is at index 5 and the erase starts at 6.
  std::string name(first->name, 14);
  name.erase(name.find_last_not_of(' ') + 1);
  press(XmSelectionBoxGetChild(board, XmDIALOG_OK_BUTTON));
  EXPECT_EQ(app_text(uf("PrimLine")), name) << "the chosen line, trailing blanks cut";
  // A new LU 0 on it: the new values of the define block.
  set(uf("Name"), "NEWLU0");
  press(uf("OKButton"));
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefLu});
  const std::vector<unsigned char> def = blocks(kDefLu)[0];
  ASSERT_EQ(def.size(), 212u);
  EXPECT_EQ(bytes(def, 12, 8), ascii("NEWLU0", 8));
  EXPECT_EQ(bytes(def, 68, 8), ascii("", 8));
  EXPECT_EQ(bytes(def, 76, 14), ascii(name.c_str(), 14));
  // Address 2 and the two 3s are the values that lu_block also uses.
  EXPECT_EQ(bytes(def, 90, 5), (std::vector<unsigned char>{2, 0, 3, 3, 0}));
  EXPECT_EQ(bytes(def, 96, 10), (std::vector<unsigned char>{0x07, 0x07, 0x85, 0x85, 0x87, 0x07, 0xB0, 0xB0, 0x40, 0}));
  // A new LU 0 has no PS protocol bytes, so the count is zero, where lu_block carries three.
  EXPECT_EQ(bytes(def, 106, 2), (std::vector<unsigned char>{0, 0}));
  EXPECT_EQ(bytes(def, 120, 2), (std::vector<unsigned char>{0, 0}));
  EXPECT_EQ(bytes(def, 146, 65), ascii("", 65));
  EXPECT_EQ(def[211], 0);
  EXPECT_EQ(dialog(VGA_UID_LULUD), nullptr);
  EXPECT_NE(lu0(first, "NEWLU0"), nullptr);
}


// A station address is two hexadecimal digits from 01 to FE, nothing else.
TEST(PrimaryLineAddress, OnlyTwoHexadecimalDigitsFrom01ToFE) {
  struct Case {
    const char *text;
    // Zero stands for a refused address, which is possible because 00 is itself outside the range.
    // "001" and " 1" show that neither extra digits nor a leading blank is accepted, even where
    // the number would be 1.
    int value;
  } cases[] = {{"01", 1}, {"FE", 254}, {"fe", 254}, {"c1", 0xC1}, {"FF", 0}, {"00", 0},
               {"1", 0},  {"1G", 0},   {"G1", 0},   {"001", 0}, {" 1", 0}, {"", 0}};
  // The quotes in the failure message make the empty text and the leading blank visible.
  for (const Case &c : cases) EXPECT_EQ(vga_lulid_address(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
