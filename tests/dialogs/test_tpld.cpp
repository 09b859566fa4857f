// The TP load information dialog in the running program over the sample
// domain: the variable-length NAP_DEFINE_TP_LOAD_INFO it sends to the node's
// TP load-information file (fixed part and LTV entries checked at literal
// offsets), the environment's rules, the entries a change leaves as they
// were, and a change of LU alias as delete then define.  The block pieces
// without X (the environment, the timeout rule) get a table of their own.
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
#include "vga/services/vgaltv.h"
#include "vga/services/vgatpld.h"
#include "vga/services/vgatpw.h"
#include "vga/store/vgads.h"

namespace {

// The node's block holds the opcode low byte first, so 0xF0D5 shows up in the checks below as byte
// 0 = 0xD5 and byte 1 = 0xF0.
constexpr NB_USHORT kDefine = 0xF0D5;
constexpr NB_USHORT kDelete = 0xF0D6;

std::vector<unsigned char> ascii(const std::string &text) { return std::vector<unsigned char>(text.begin(), text.end()); }
// Builds one entry the way the verb carries it: a two-byte length, high byte first, then the type,
// then the text without a terminator. The length counts its own two bytes and the type, so "A=1"
// as type 6 gives 3 + 3 = 6 and becomes 00 06 06 41 3D 31.
std::vector<unsigned char> ltv(unsigned type, const std::string &text) {
  const std::size_t len = text.size() + 3;
  std::vector<unsigned char> e = {static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len & 0xFF),
                                  static_cast<unsigned char>(type)};
  e.insert(e.end(), text.begin(), text.end());
  return e;
}

// The accepted rows show that blanks around a piece are dropped, blanks inside a value stay, one
// closing bar is allowed and a value may be empty. The refused rows report the offset where the
// bad piece starts, before its blanks are skipped: in "A=1|  |B=2" that is 4, just after the first
// bar.
TEST(TpLoadPieces, TheEnvironmentIsSplitAtBarsWithItsRefusals) {
  const struct {
    const char *text;
    int message;
    std::size_t bad_at;
    std::vector<std::string> vars;
  } cases[] = {
      {" A=1 |B=2|", 0, 0, {"A=1", "B=2"}},
      {"A=1", 0, 0, {"A=1"}},
      {"X=a b|Y=", 0, 0, {"X=a b", "Y="}},
      {"A=1||B=2", 1362, 4, {}},
      {"A=1|  |B=2", 1362, 4, {}},
      {"A=1|NOEQUALS", 1362, 4, {}},
  };
  for (const auto &c : cases) {
    // The parser gets the address of d and may put another block there, so the comparison and the
    // free below use d as it stands after the call.
    VGA_LTV_DATA *d = vga_new_ltv_data(nullptr, 0);
    std::size_t bad = 0;
    const NB_USHORT m = vga_tpld_parse_environment(c.text, &d, &bad);
    EXPECT_EQ(m, c.message) << c.text;
    if (m == 0) {
      std::vector<unsigned char> want;
      for (const std::string &v : c.vars) {
        const auto e = ltv(6, v);
        want.insert(want.end(), e.begin(), e.end());
      }
      EXPECT_EQ(std::vector<unsigned char>(vga_ltv_entries(d), vga_ltv_entries(d) + d->ltv_length), want) << c.text;
    } else {
      EXPECT_EQ(bad, c.bad_at) << c.text;
    }
    vga_free_ltv_data(d);
  }
  // 256 characters in one variable, and the 65th variable.
  std::string long_var = "L=" + std::string(254, 'v');
  // "L=" and 254 letters make the 256 characters. The "A=1|" in front shows that the offset points
  // at the long variable and not at the start of the text.
  VGA_LTV_DATA *d = vga_new_ltv_data(nullptr, 0);
  std::size_t bad = 0;
  EXPECT_EQ(vga_tpld_parse_environment(("A=1|" + long_var).c_str(), &d, &bad), 1362);
  EXPECT_EQ(bad, 4u);
  vga_free_ltv_data(d);
  std::string many;
  // Every variable ends in a bar, so the accepted text also shows that the closing bar does not
  // count as a 65th piece. Ten pieces of 5 characters and 54 of 6 make 374 characters, which is
  // therefore the offset reported for LAST=1 below.
  for (int i = 0; i < 64; ++i) many += "V" + std::to_string(i) + "=x|";
  d = vga_new_ltv_data(nullptr, 0);
  EXPECT_EQ(vga_tpld_parse_environment(many.c_str(), &d, &bad), 0);
  vga_free_ltv_data(d);
  d = vga_new_ltv_data(nullptr, 0);
  const std::string sixty_fifth = many + "LAST=1";
  EXPECT_EQ(vga_tpld_parse_environment(sixty_fifth.c_str(), &d, &bad), 1365);
  EXPECT_EQ(bad, many.size());
  vga_free_ltv_data(d);
}

// A timeout of 0 becomes -1 when the type goes from 1 to 2 or 3, and -1 becomes 0 on the way back
// to 1. Positive values pass through, and 0 or -1 stays when the type does not change. Another
// negative value is brought to -1, as with -5 from 2 to 3.
TEST(TpLoadPieces, TheTimeoutFollowsTheLoadType) {
  const struct {
    NB_LONG timeout;
    NB_UCHAR from, to;
    NB_LONG sent;
  } cases[] = {{0, 1, 2, -1}, {0, 1, 3, -1}, {30, 1, 2, 30}, {-1, 2, 1, 0}, {-1, 3, 1, 0},
               {-5, 2, 3, -1}, {60, 2, 1, 60}, {0, 1, 1, 0}, {-1, 2, 2, -1}};
  for (const auto &c : cases) {
    // The types are unsigned characters; without the conversion to int the failure text would
    // print them as control characters.
    EXPECT_EQ(vga_tpld_timeout(c.timeout, c.from, c.to), c.sent) << c.timeout << " " << int(c.from) << "->" << int(c.to);
  }
}

// Opens the central node's TP window before each test and offers the helpers that fill in the
// dialog, press its buttons and pick the verbs that reached the node. The store and the simulated
// domain are shared by the suite, so what a test defines can still be there for the next one.
class TpLoadDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    // Set before any test opens the dialog, because one of the tests below presses its Apply
    // button.
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_EQ(vga_display_tp_window(central()), 1);
    app_settle();
    // Cleared after the windows have settled, so that whatever opening them sent is not counted
    // among the verbs of the test.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // Runs after a failed assertion too, so it cannot assume that the dialog was closed. Held
  // answers are let go and handled first, then the message boxes are dismissed before the dialog
  // they belong to is closed.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TPLD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // Builds the search key of the tree by hand: the name in EBCDIC over 64 bytes from offset 2, the
  // alias in ASCII over 8 bytes from offset 66, the rest zero. An empty alias becomes eight
  // blanks, which is how an entry for the default LU is found.
  static VGA_TP_LOAD_INFO *entry(const char *name, const char *alias) {
    std::vector<unsigned char> key(260, 0);
    std::vector<unsigned char> n = ebcdic(name, 64);
    std::copy(n.begin(), n.end(), key.begin() + 2);
    std::string a = alias;
    a.resize(8, ' ');
    std::copy(a.begin(), a.end(), key.begin() + 66);
    // The result is null when no entry has this name and alias; the alias test relies on that to
    // see that the old entry is gone.
    return static_cast<VGA_TP_LOAD_INFO *>(ntl_avl_find(&central()->tp_load_tree, key.data()));
  }
  // Null when none is displayed, which the tests take as the sign that OK was accepted and closed
  // the dialog.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TPLD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*tpld") + role).c_str()) : nullptr;
  }
  // A failed ASSERT leaves just this helper, not the test that called it. The test goes on with
  // the field unchanged, so look for this message first when later checks fail as well.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(text));
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Returns copies in the order of arrival, so the result stays valid when the received list is
  // cleared afterwards.
  static std::vector<nofsim::Received> sent(NB_USHORT opcode) {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r);
    }
    return out;
  }
  // Does not check the bounds: the block must hold at least at + n bytes.
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
};

TEST_F(TpLoadDialog, ANewEntryIsSentWithItsEntriesAndItsExactLength) {
  ASSERT_EQ(vga_display_tp_load_dialog(central(), nullptr, 0), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  app_screenshot("tpld-new");
  set("ApplTPName", "TPL1");
  set("TPPath", "/opt/tp/tp1");
  set("TPArgs", "-x 1");
  set("UserID", "snauser");
  set("Env", " A=1 |B=2|");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr);
  const auto defs = sent(kDefine);
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].target, central()->tp_load_target);
  const std::vector<unsigned char> &b = defs[0].block;
  // 268 bytes of fixed part and 33 of entries: 14 for the path (3 + 11), 7 for the arguments (3 +
  // 4) and 6 for each of the two variables.
  ASSERT_EQ(b.size(), 301u);
  EXPECT_EQ(b[0], 0xD5);
  EXPECT_EQ(b[1], 0xF0);
  EXPECT_EQ(bytes(b, 12, 64), ebcdic("TPL1", 64));
  // The name before it is EBCDIC but the alias is ASCII, and no alias is sent as eight blanks
  // instead of zeros.
  EXPECT_EQ(bytes(b, 76, 8), ascii("        "));
  for (std::size_t i = 84; i < 132; ++i) EXPECT_EQ(b[i], 0) << "description and bytes 116 to 131, byte " << i;
  EXPECT_EQ(bytes(b, 132, 7), ascii("snauser"));
  for (std::size_t i = 139; i < 260; ++i) EXPECT_EQ(b[i], 0) << "user and group IDs, byte " << i;
  // The timeout, and the total length at 266, are read in the machine's own byte order, unlike the
  // lengths inside the entries, which have the high byte first.
  NB_LONG timeout = 0;
  std::memcpy(&timeout, b.data() + 260, 4);
  EXPECT_EQ(timeout, -1);
  EXPECT_EQ(b[264], 2);  // queued
  EXPECT_EQ(b[265], 1);  // not compatible
  NB_USHORT length = 0;
  std::memcpy(&length, b.data() + 266, 2);
  EXPECT_EQ(length, 33);
  // The order is path, arguments, then the variables as typed, with the blanks around A=1 and the
  // closing bar gone.
  std::vector<unsigned char> want = hex_bytes("00 0E 01");
  for (const auto &part : {ascii("/opt/tp/tp1"), hex_bytes("00 07 02"), ascii("-x 1"), hex_bytes("00 06 06"),
                           ascii("A=1"), hex_bytes("00 06 06"), ascii("B=2")}) {
    want.insert(want.end(), part.begin(), part.end());
  }
  EXPECT_EQ(bytes(b, 268, 33), want);
  VGA_TP_LOAD_INFO *r = entry("TPL1", "");
  ASSERT_NE(r, nullptr);
  // Finding "TPL1" at position 0 means that the entry's line in the window starts with the new
  // name.
  EXPECT_EQ(line_text(&r->viewer).rfind("TPL1", 0), 0u);
}

TEST_F(TpLoadDialog, ADoubledBarIsRefusedWithTheCursorAtTheEmptyPiece) {
  ASSERT_EQ(vga_display_tp_load_dialog(central(), nullptr, 0), 1);
  app_settle();
  set("ApplTPName", "TPL2");
  set("UserID", "snauser");
  set("Env", "A=1||B=2");
  press("OKButton");
  const Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1362, ""));
  EXPECT_EQ(b.help, "tpld");
  // The empty piece starts after the four characters "A=1|", so the cursor stands in front of the
  // second bar.
  EXPECT_EQ(XmTextFieldGetInsertionPosition(field("Env")), 4);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sent(kDefine).empty());
  // An empty user ID is refused before the environment is looked at.
  set("UserID", "");
  press("OKButton");
  // The environment still holds the doubled bar, so getting 1364 instead of 1362 is what proves
  // the order of the two checks.
  EXPECT_EQ(box_of(dialog()).text, box_text(1364, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(sent(kDefine).empty());
}

TEST_F(TpLoadDialog, AChangedDescriptionKeepsTheStoredEntriesAsTheyAre) {
  VGA_TP_LOAD_INFO *payx = entry("PAYX", "");
  ASSERT_NE(payx, nullptr);
  const std::size_t stored_len = VGA_TP_LOAD_INFO_ENTRY::ltv_length::get(payx->vcb);
  ASSERT_GT(stored_len, 0u);
  // The entries start at offset 260 of the stored record but at 268 of the verb. They are copied
  // now because the define sent by OK may change the record before the comparison.
  const std::vector<unsigned char> stored(payx->vcb + 260, payx->vcb + 260 + stored_len);
  ASSERT_EQ(vga_display_tp_load_dialog(central(), payx, 0), 1);
  app_settle();
  EXPECT_EQ(app_text(field("UserID")), "payroll");
  set("Desc", "Payroll, changed");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr);
  const auto defs = sent(kDefine);
  ASSERT_EQ(defs.size(), 1u);
  const auto &b = defs[0].block;
  ASSERT_EQ(b.size(), 268 + stored_len);
  std::vector<unsigned char> description = ascii("Payroll, changed");
  // The text has 16 characters, so with the zero after it the comparison covers the 17 bytes from
  // 84 to 100.
  description.push_back(0);
  EXPECT_EQ(bytes(b, 84, 17), description);
  EXPECT_EQ(bytes(b, 268, stored_len), stored);
  NB_LONG timeout = 0;
  std::memcpy(&timeout, b.data() + 260, 4);
  // The load type was not touched, so the stored timeout goes back as it was.
  EXPECT_EQ(timeout, 60);
}

// The alias is part of the key, so a define with the new alias alone would leave the LUA entry in
// place beside the LUB one.
TEST_F(TpLoadDialog, AChangedAliasDeletesTheOldEntryFirst) {
  VGA_TP_LOAD_INFO *lua = entry("ORDERTP", "LUA");
  ASSERT_NE(lua, nullptr);
  ASSERT_EQ(vga_display_tp_load_dialog(central(), lua, 0), 1);
  app_settle();
  EXPECT_TRUE(XmToggleButtonGetState(field("SpecifyLU")));
  EXPECT_EQ(app_text(field("LUAlias")), "LUA");
  set("LUAlias", "LUB");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr);
  std::vector<NB_USHORT> ops;
  // The order matters here, so the two opcodes are filtered from one list of everything received;
  // separate lists per opcode would lose it.
  for (NB_USHORT op : nofsim::received_opcodes()) {
    if (op == kDefine || op == kDelete) ops.push_back(op);
  }
  EXPECT_EQ(ops, (std::vector<NB_USHORT>{kDelete, kDefine}));
  const auto del = sent(kDelete);
  ASSERT_EQ(del.size(), 1u);
  // The delete carries just the key after the 12-byte header: 12 + 64 + 8 = 84.
  ASSERT_EQ(del[0].block.size(), 84u);
  EXPECT_EQ(bytes(del[0].block, 12, 64), ebcdic("ORDERTP", 64));
  EXPECT_EQ(bytes(del[0].block, 76, 8), ascii("LUA     "));
  EXPECT_EQ(bytes(sent(kDefine)[0].block, 76, 8), ascii("LUB     "));
  EXPECT_EQ(entry("ORDERTP", "LUA"), nullptr);
  EXPECT_NE(entry("ORDERTP", "LUB"), nullptr);
}

}  // namespace

namespace {
// Another administrator's define on the node's TP load-information file.
void define_as_other(const std::string &name, const std::vector<unsigned char> &entries) {
  // Fills the fixed part at the same offsets the dialog's own verb is checked at, then appends the
  // entries. What is not set stays zero.
  std::vector<unsigned char> b(268, 0);
  b[0] = 0xD5;
  b[1] = 0xF0;
  const std::vector<unsigned char> n = ebcdic(name.c_str(), 64);
  std::copy(n.begin(), n.end(), b.begin() + 12);
  std::fill(b.begin() + 76, b.begin() + 84, ' ');
  // The dialog refuses an empty user ID, so without one here a test could not press OK on this
  // entry without filling the field in.
  const std::string user = "someone";
  std::copy(user.begin(), user.end(), b.begin() + 132);
  const NB_LONG timeout = -1;
  std::memcpy(b.data() + 260, &timeout, 4);
  b[264] = 2;
  b[265] = 1;
  const NB_USHORT length = static_cast<NB_USHORT>(entries.size());
  std::memcpy(b.data() + 266, &length, 2);
  b.insert(b.end(), entries.begin(), entries.end());
  // Starts at a value that stands out, so a refusal that leaves it alone can be told from one that
  // sets a code.
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 6, b, &primary)) << std::hex << primary;
  // Lets the program take in the other administrator's change before the caller looks the entry
  // up.
  app_settle();
}

TEST_F(TpLoadDialog, FieldsLeftAsShownKeepTheirStoredEntriesWhateverTheyHold) {
  // A 256-character path (one more than the field takes), an environment
  // value holding "|", and an entry of a type this program does not know.
  const std::string path = "/" + std::string(255, 'p');
  // The path entry is 256 + 3 = 259 bytes, length bytes 01 03, so it also needs the high byte.
  // With 8, 6 and 15 for the others the entries come to 288 bytes.
  std::vector<unsigned char> entries = ltv(1, path);
  for (const auto &e : {ltv(6, "X=a|b"), ltv(6, "Y=2"), ltv(42, "unknown kind")}) {
    entries.insert(entries.end(), e.begin(), e.end());
  }
  define_as_other("TPKEEP", entries);
  VGA_TP_LOAD_INFO *r = entry("TPKEEP", "");
  ASSERT_NE(r, nullptr);
  nofsim::clear_received();
  ASSERT_EQ(vga_display_tp_load_dialog(central(), r, 0), 1);
  app_settle();
  // Split at its bars this text would give "X=a", "b" and "Y=2", and "b" has no equals sign. OK
  // can succeed below just because an environment left as shown is not parsed again.
  EXPECT_EQ(app_text(field("Env")), "X=a|b|Y=2");
  set("Desc", "changed only here");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr) << box_of(dialog());
  const auto defs = sent(kDefine);
  ASSERT_EQ(defs.size(), 1u);
  ASSERT_EQ(defs[0].block.size(), 268 + entries.size());
  EXPECT_EQ(bytes(defs[0].block, 268, entries.size()), entries);
}

TEST_F(TpLoadDialog, ARecordAnnouncingMoreEntriesThanItHoldsIsReadOnlyAsFarAsItGoes) {
  VGA_TP_LOAD_INFO *r = entry("ORDERTP", "");
  ASSERT_NE(r, nullptr);
  const NB_USHORT saved = VGA_TP_LOAD_INFO_ENTRY::ltv_length::get(r->vcb);
  // The length is falsified in the stored record itself, which other tests use too. It is put back
  // as soon as the dialog has read it and before the first ASSERT that could end the test.
  VGA_TP_LOAD_INFO_ENTRY::ltv_length::set(r->vcb, 60000);
  const bool opened = vga_display_tp_load_dialog(central(), r, 0) == 1;
  app_settle();
  VGA_TP_LOAD_INFO_ENTRY::ltv_length::set(r->vcb, saved);
  ASSERT_TRUE(opened);
  // An assertion record is expected here: the bad length has to be reported, and the entries that
  // are really there still have to reach the fields.
  EXPECT_FALSE(assertion_texts(take_records()).empty());
  EXPECT_EQ(app_text(field("TPPath")), "/opt/apps/bin/ordertp");
  vga_close_children(dialog(), 1, 1);
  app_settle();
  take_records();
}
}  // namespace

namespace {
// The last argument, 1, asks for a copy of the entry. Name and alias form the key, so they come up
// empty and the name has to be typed before OK.
TEST_F(TpLoadDialog, ACopyKeepsEverythingButTheNameAndTheAlias) {
  VGA_TP_LOAD_INFO *payx = entry("PAYX", "");
  ASSERT_NE(payx, nullptr);
  const std::size_t stored_len = VGA_TP_LOAD_INFO_ENTRY::ltv_length::get(payx->vcb);
  const std::vector<unsigned char> stored(payx->vcb + 260, payx->vcb + 260 + stored_len);
  const std::vector<unsigned char> fixed(payx->vcb + 76, payx->vcb + 258);  // description to compatible
  ASSERT_EQ(vga_display_tp_load_dialog(central(), payx, 1), 1);
  app_settle();
  EXPECT_EQ(app_text(field("ApplTPName")), "");
  EXPECT_EQ(app_text(field("LUAlias")), "");
  EXPECT_TRUE(XmToggleButtonGetState(field("DefaultLU")));
  EXPECT_EQ(app_text(field("UserID")), "payroll");
  EXPECT_EQ(app_text(field("GroupID")), "finance");
  set("ApplTPName", "PAYXCOPY");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr) << box_of(dialog());
  const auto defs = sent(kDefine);
  ASSERT_EQ(defs.size(), 1u);
  const std::vector<unsigned char> b = defs[0].block;
  EXPECT_EQ(bytes(b, 12, 64), ebcdic("PAYXCOPY", 64));
  // The range includes the timeout and the two type bytes, so the copy must not alter them on the
  // way through the dialog.
  EXPECT_EQ(bytes(b, 84, 182), fixed);  // verb 84 to 265 = entry 76 to 257
  EXPECT_EQ(bytes(b, 268, stored_len), stored);
  EXPECT_NE(entry("PAYX", ""), nullptr);
  EXPECT_NE(entry("PAYXCOPY", ""), nullptr);
}

TEST_F(TpLoadDialog, ApplyOnANewEntryEmptiesOnlyTheNameAndAlias) {
  ASSERT_EQ(vga_display_tp_load_dialog(central(), nullptr, 0), 1);
  app_settle();
  set("ApplTPName", "TPAPP1");
  set("UserID", "snauser");
  set("TPPath", "/opt/tp/app");
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(box_of(dialog()).open);
  EXPECT_EQ(app_text(field("ApplTPName")), "");
  EXPECT_EQ(app_text(field("UserID")), "snauser");
  EXPECT_EQ(app_text(field("TPPath")), "/opt/tp/app");
  EXPECT_NE(entry("TPAPP1", ""), nullptr);
  set("ApplTPName", "TPAPP2");
  press("OKButton");
  ASSERT_EQ(dialog(), nullptr);
  const auto defs = sent(kDefine);
  // Just the name was typed for the second define, so its path shows that the fields Apply left in
  // place are sent again.
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(bytes(defs[1].block, 12, 64), ebcdic("TPAPP2", 64));
  // The path has 11 characters, which makes the entry 14 bytes, 0x0E, including its three leading
  // bytes.
  EXPECT_EQ(bytes(defs[1].block, 268, 3 + 11), hex_bytes("00 0E 01 2F 6F 70 74 2F 74 70 2F 61 70 70"));
}
}  // namespace
