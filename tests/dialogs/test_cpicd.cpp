// The CPI-C side information window and dialog in the running program over
// the sample domain: the blocks sent to the domain configuration file
// (NAP_DEFINE_CPIC_SIDE_INFO and NAP_DELETE_CPIC_SIDE_INFO, checked at the
// verb's offsets), the placeholder that keeps a stored password, the
// refusals, a rename as delete then define, and the window's delete walk.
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
#include "vga/services/vgacpicd.h"
#include "vga/services/vgacpicw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawincb.h"

namespace {

constexpr NB_USHORT kDefine = 0x2062;
constexpr NB_USHORT kDelete = 0x2063;

// Gives text the form of a fixed-width field: padded with blanks, or cut, to n bytes.
// ascii("PRINTQ", 8) is the six letters and two blanks. It serves both for expected bytes and for
// lookup keys.
std::vector<unsigned char> ascii(const std::string &text, std::size_t n) {
  std::vector<unsigned char> out(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

// Fixture that opens the side information window for each test and keeps it in window_. Tests
// reach the dialog through helpers that look it up afresh each time, then read the verbs the
// program sent from the simulator's record.
class CpicDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_EQ(vga_display_cpic_window(), 1);
    app_settle();
    window_ = gvga_system->gui_data.cpic_window;
    ASSERT_NE(window_, nullptr);
    // Cleared only after the window is up, so whatever opening it sends does not count towards a
    // test's verbs.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_CPICD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    // TearDown also runs when SetUp has failed, and one test sets window_ to null itself, so the
    // pointer may be null here. Only the window's boxes are dismissed; the window itself is not
    // closed here.
    if (window_) dismiss_boxes(window_);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  // The tree is keyed by the eight-byte name padded with blanks. Null means no such entry, which
  // the tests use to prove a delete.
  static VGA_CPIC *entry(const char *name) {
    std::vector<unsigned char> key = ascii(name, 8);
    return static_cast<VGA_CPIC *>(ntl_avl_find(&gvga_system->cpic_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_CPICD);
    return open.empty() ? nullptr : open.back();
  }
  // Builds the widget name from the role, so "Name" is searched for as "*cpicdName" at any depth.
  // Null when no dialog is open, which set() and press() report with the role.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*cpicd") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Keeps the full record of each verb, not only its block, because the target matters too: these
  // verbs must go to the domain configuration file.
  static std::vector<nofsim::Received> sent(NB_USHORT opcode) {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r);
    }
    return out;
  }
  // Does no range check of its own, so the block must be at least at + n bytes long.
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
    NB_ULONG v = 0;
    // Copied rather than read through a cast pointer, since the offset in the byte buffer need not
    // be aligned for a 32-bit value.
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  VGA_DIALOG_DESC *window_ = nullptr;
};

// Fills in a new entry field by field and checks the resulting verb at its offsets. Names are
// padded with blanks, while the description and the unused fields are filled with zeros.
TEST_F(CpicDialog, ANewEntryIsSentToTheDomainConfigurationFile) {
  ASSERT_EQ(vga_display_cpic_dialog(nullptr, 0), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  app_screenshot("cpicd-new");
  set("Name", "NEWDEST");
  press("PLUUseFull");
  set("PLUNetName", "APPN");
  set("PLUName", "PEER1");
  set("Mode", "#INTER");
  set("TPASCII", "MYTP");
  press("SecuritySame");
  set("UserID", "CLERK");
  set("Desc", "A new destination");
  press("OKButton");
  // On failure the open box is printed, which shows the refusal that kept the dialog open.
  ASSERT_EQ(dialog(), nullptr) << box_of(dialog());
  const auto defs = sent(kDefine);
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].target, gvga_system->config_file_target);
  const auto &b = defs[0].block;
  ASSERT_EQ(b.size(), 228u);
  EXPECT_EQ(bytes(b, 20, 8), ascii("NEWDEST", 8));
  EXPECT_EQ(bytes(b, 28, 17), ascii("A new destination", 17));
  // The 17 characters of the description start at 28 and so end at 44. This is the first byte
  // after them, and it must be zero, not a blank.
  EXPECT_EQ(b[45], 0);
  EXPECT_EQ(b[59], 0);
  // The network ID and the LU name are typed into two fields but sent as one 17-byte name joined
  // by a dot: ten characters here, then seven blanks.
  EXPECT_EQ(bytes(b, 76, 17), ascii("APPN.PEER1", 17));
  // 0 goes with a TP name typed as characters; the entry with a hexadecimal TP name in the rename
  // test has 1 here.
  EXPECT_EQ(u32(b, 96), 0u);
  EXPECT_EQ(bytes(b, 100, 64), ascii("MYTP", 64));
  EXPECT_EQ(bytes(b, 164, 8), ascii("#INTER", 8));
  EXPECT_EQ(u32(b, 172), 1u);  // same
  EXPECT_EQ(bytes(b, 176, 10), ascii("CLERK", 10));
  EXPECT_EQ(bytes(b, 186, 10), std::vector<unsigned char>(10, 0));  // no password for "same"
  EXPECT_EQ(bytes(b, 196, 8), std::vector<unsigned char>(8, 0));   // the control point's LU
  ASSERT_NE(entry("NEWDEST"), nullptr);
}

TEST_F(CpicDialog, ThePlaceholderKeepsTheStoredPasswordAndTypingReplacesIt) {
  VGA_CPIC *payroll = entry("PAYROLL");
  ASSERT_NE(payroll, nullptr);
  // A copy taken before the dialog opens, so the comparison still holds the old password if the
  // define changes the record. The record has it at 170, the define verb at 186.
  const std::vector<unsigned char> stored(payroll->vcb + 170, payroll->vcb + 180);
  // If the sample had no password, a dialog that lost it and sent zeros would pass the comparison
  // below.
  ASSERT_NE(stored, std::vector<unsigned char>(10, 0));
  ASSERT_EQ(vga_display_cpic_dialog(payroll, 0), 1);
  app_settle();
  EXPECT_EQ(app_text(field("Password")), box_text(174, ""));
  EXPECT_TRUE(XmToggleButtonGetState(field("SecurityProgram")));
  EXPECT_EQ(app_text(field("LocalLUAlias")), "LUA");
  set("Desc", "Payroll, changed");
  // Apply, not OK, because the dialog has to stay open for the second half of the test.
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr);
  ASSERT_EQ(sent(kDefine).size(), 1u);
  EXPECT_EQ(bytes(sent(kDefine)[0].block, 186, 10), stored);
  // Security type 2 belongs to the "program" choice seen selected above; "same" is sent as 1.
  EXPECT_EQ(u32(sent(kDefine)[0].block, 172), 2u);
  EXPECT_EQ(bytes(sent(kDefine)[0].block, 196, 8), ascii("LUA", 8));
  // A new password typed replaces the stored one; the field shows asterisks.
  nofsim::clear_received();
  set("Password", "NEWPW1");
  // Six asterisks for the six characters of NEWPW1, so nothing of the placeholder is left in the
  // field.
  EXPECT_EQ(app_text(field("Password")), "******");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr) << box_of(dialog());
  ASSERT_EQ(sent(kDefine).size(), 1u);
  EXPECT_EQ(bytes(sent(kDefine)[0].block, 186, 10), ascii("NEWPW1", 10));
}

TEST_F(CpicDialog, TheRefusalsNameTheirFieldsAndSendNothing) {
  ASSERT_EQ(vga_display_cpic_dialog(nullptr, 0), 1);
  app_settle();
  struct Case {
    const char *what;
    const char *name;
    bool alias_lu;
    bool full_partner;
    const char *net;
    const char *pname;
    const char *security;
    const char *user;
    int message;
  };
  // Each row breaks one rule and leaves the rest acceptable, so the message identifies the check
  // that refused it. The password is never typed, which is what the last row relies on.
  const Case cases[] = {
      {"no name", "", false, false, "", "", "SecurityNone", "", 193},
      {"a name taken", "ORDERS", false, false, "", "", "SecurityNone", "", 189},
      {"an empty alias", "X1", true, false, "", "", "SecurityNone", "", 192},
      {"a network ID alone", "X1", false, true, "APPN", "", "SecurityNone", "", 196},
      {"no user ID", "X1", false, false, "", "", "SecuritySame", "", 198},
      {"no password", "X1", false, false, "", "", "SecurityProgram", "U1", 194},
  };
  for (const Case &c : cases) {
    set("Name", c.name);
    // One dialog serves all rows and keeps its buttons between them, so each row presses every
    // choice, even the one a new dialog might start with.
    press(c.alias_lu ? "LocalLUAliasButton" : "CPLUButton");
    set("LocalLUAlias", "");
    press(c.full_partner ? "PLUUseFull" : "PLUUseAlias");
    set("PLUNetName", c.net);
    set("PLUName", c.pname);
    press(c.security);
    set("UserID", c.user);
    press("OKButton");
    const Box b = box_of(dialog());
    EXPECT_TRUE(b.open) << c.what;
    EXPECT_EQ(b.text, box_text(c.message, "")) << c.what;
    EXPECT_EQ(b.help, "cpicd") << c.what;
    // The box has to be answered before the next row can use the dialog.
    ASSERT_TRUE(answer_box(dialog())) << c.what;
  }
  EXPECT_TRUE(sent(kDefine).empty());
}

// Renames an entry whose TP name is hexadecimal, so the test also shows that this form survives
// the move to the new name.
TEST_F(CpicDialog, ARenameDeletesTheOldEntryThenDefinesTheNewOne) {
  VGA_CPIC *printq = entry("PRINTQ");
  ASSERT_NE(printq, nullptr);
  ASSERT_EQ(vga_display_cpic_dialog(printq, 0), 1);
  app_settle();
  EXPECT_TRUE(XmToggleButtonGetState(field("TPUseHex")));
  set("Name", "PRINTQ2");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr) << box_of(dialog());
  std::vector<NB_USHORT> ops;
  // Collects both opcodes in the order of arrival; sent() looks at one opcode at a time and could
  // not show that the delete came first.
  for (NB_USHORT op : nofsim::received_opcodes()) {
    if (op == kDefine || op == kDelete) ops.push_back(op);
  }
  EXPECT_EQ(ops, (std::vector<NB_USHORT>{kDelete, kDefine}));
  ASSERT_EQ(sent(kDelete).size(), 1u);
  // The delete ends with the entry's name: eight bytes from 20 to 27.
  ASSERT_EQ(sent(kDelete)[0].block.size(), 28u);
  EXPECT_EQ(bytes(sent(kDelete)[0].block, 20, 8), ascii("PRINTQ", 8));
  const std::vector<unsigned char> b = sent(kDefine).at(0).block;
  EXPECT_EQ(bytes(b, 20, 8), ascii("PRINTQ2", 8));
  EXPECT_EQ(u32(b, 96), 1u);
  // The hexadecimal TP name travels as its digits in ASCII, four characters followed by blanks,
  // not as two binary bytes.
  EXPECT_EQ(bytes(b, 100, 8), ascii("06F1", 8));
  EXPECT_EQ(entry("PRINTQ"), nullptr);
  EXPECT_NE(entry("PRINTQ2"), nullptr);
}

TEST_F(CpicDialog, TheWindowDeletesTheSelectedEntryAfterQuestion200) {
  VGA_CPIC *orders = entry("ORDERS");
  ASSERT_NE(orders, nullptr);
  // Opening the window already selects the first entry, so ORDERS is pressed explicitly to make it
  // the one that is deleted.
  press_line(&gvga_system->cpic_viewer_root, &orders->viewer);
  Widget del = XtNameToWidget(window_->main_widget, "*cpicwDeleteButton");
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(XtIsSensitive(del));
  app_screenshot("cpicw");
  app_press(del);
  app_settle();
  const Box b = box_of(window_);
  ASSERT_TRUE(b.open);
  // The question shows the name in its stored width of eight, hence the two blanks after ORDERS.
  EXPECT_EQ(b.text, box_text(200, "cs", 8, "ORDERS  "));
  EXPECT_EQ(b.help, "confirmdeletecpic");
  ASSERT_TRUE(answer_box(window_, VGA_ANSWER_OK));
  ASSERT_EQ(sent(kDelete).size(), 1u);
  EXPECT_EQ(bytes(sent(kDelete)[0].block, 20, 8), ascii("ORDERS", 8));
  EXPECT_EQ(entry("ORDERS"), nullptr);
}

}  // namespace

namespace {
TEST_F(CpicDialog, TheDomainsCpicCommandOpensTheWindowOnce) {
  // SetUp has already opened the window, so it is closed first; otherwise the first command would
  // only meet an existing window.
  vga_close_children(window_, 1, 1);
  app_settle();
  // Cleared at once so that TearDown does not touch the closed window if a check below ends the
  // test early.
  window_ = nullptr;
  ASSERT_EQ(gvga_system->gui_data.cpic_window, nullptr);
  Widget item = app_find("*syswMenuCPICWinButton");
  ASSERT_NE(item, nullptr);
  vga_action_cpic(item, nullptr, nullptr);
  app_settle();
  window_ = gvga_system->gui_data.cpic_window;
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(app_title(window_->shell), box_text(202, ""));
  // A second command while the window is open must reuse it, so the count below stays at one.
  vga_action_cpic(item, nullptr, nullptr);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_CPICW).size(), 1u);
  // Opening selects the first entry, as the Up key does.
  EXPECT_EQ(gvga_system->cpic_viewer_root.select_count, 1);
}
}  // namespace
