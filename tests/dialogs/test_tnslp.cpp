// The TN3270 SLP dialog in the running program: the scopes it lists and
// sends (a 32-character scope fills its slot and leaves the next byte as it
// was), the refused scope names, the bounds of its numbers, and the stored
// settings sent unchanged when advertising is off.  The TN server window
// offers the dialog only in builds that advertise through SLP; the tests
// open it through its display procedure.
#include <gtest/gtest.h>

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnslp.h"
#include "vga/store/vgads.h"

namespace {

// Opcode of the define these tests look for. A block carries it low byte first, as 0xE0 then 0xF0.
constexpr NB_USHORT kDefine = 0xF0E0;
const char k32[] = "abcdefghijklmnopqrstuvwxyz012345";
// sizeof counts the terminator, so 33 means exactly 32 characters, the longest name a slot can
// hold.
static_assert(sizeof k32 == 33, "a 32-character scope");

TEST(TnSlpBlock, AThirtyTwoCharacterScopeFillsItsSlotAndNothingMore) {
  unsigned char stored[394];
  // The filler runs from 0x40 to 0x7F and is never zero, so a stray terminator written over a
  // carried byte shows up as a difference.
  for (std::size_t i = 0; i < sizeof stored; ++i) stored[i] = static_cast<unsigned char>(0x40 + (i & 0x3F));
  VGA_TNSLP_VALUES v{};
  v.advertise = 1;
  v.frequency = 32767;
  v.threshold = 99;
  v.load_factor = -99;
  v.num_scopes = 10;
  for (int i = 0; i < 9; ++i) std::snprintf(v.scopes[i], sizeof v.scopes[i], "s%d", i);
  // All 33 bytes are copied, terminator included. In the block the same name has only 32 bytes,
  // with no room for a terminator.
  std::memcpy(v.scopes[9], k32, 33);
  std::vector<unsigned char> b(408, 0);
  vga_tnslp_build_define(b.data(), stored, v);
  EXPECT_EQ(b[0], 0xE0);
  EXPECT_EQ(b[1], 0xF0);
  EXPECT_EQ(b[12], 1);
  EXPECT_EQ(b[13], stored[1]);  // carried
  EXPECT_EQ(b[14] | (b[15] << 8), 32767);
  EXPECT_EQ(b[16] | (b[17] << 8), 99);
  EXPECT_EQ(static_cast<std::int16_t>(b[18] | (b[19] << 8)), -99);
  EXPECT_EQ(b[20], 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[21])), "s0");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[21 + 32 * 8])), "s8");
  // Slot 9 starts at 21 + 32 * 9 = 309 and ends at 340. The explicit length is needed because the
  // full slot has no terminator; the shorter names above end at their own.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[21 + 32 * 9]), 32), k32);
  // Block byte 329 (define byte 341) is carried, not a terminator.
  EXPECT_EQ(b[341], stored[329]);
  // Define offsets are the stored offsets plus 12, the header's length: byte 341 comes from stored
  // 329, and byte 405 from stored 393, the last one.
  for (std::size_t i = 341; i < 406; ++i) EXPECT_EQ(b[i], stored[i - 12]) << "carried byte " << i;
  // Read back with a 32-byte bound.
  char name[33];
  // The byte after this slot is stored[329], 0x49, so a reader that looked for a terminator would
  // run on past the 32 characters.
  vga_tnslp_get_scope(&b[21 + 32 * 9], name);
  EXPECT_EQ(std::string(name), k32);
}

// Each test fills the node's stored block, opens the dialog over it, works its widgets and then
// reads the defines the simulator received. The block has to be filled before the dialog opens.
class TnSlpDialog : public RunningProgram {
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
    app_settle();
    // Runs after a failed assertion too, so a dialog or box left open does not become the one the
    // next test finds.
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNSLP)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("central"); }
  // The stored block: advertising, 60, 80, -5, the scopes given, markers in
  // the carried bytes.
  static void store(bool on, std::vector<std::string> scopes) {
    // Writes straight into the node's block without sending a verb. It has room for ten scopes of
    // up to 32 characters: 9 + 32 * 10 = 329, where the carried bytes begin.
    unsigned char *b = node()->tn_slp;
    std::memset(b, 0, 394);
    b[0] = on ? 1 : 0;
    b[1] = 0x77;
    b[2] = 60;
    b[4] = 80;
    // -5 as a 16-bit value is 0xFFFB, low byte first.
    b[6] = 0xFB;  // -5
    b[7] = 0xFF;
    b[8] = static_cast<unsigned char>(scopes.size());
    // No terminators are copied; the memset above supplies them for names shorter than 32
    // characters.
    for (std::size_t i = 0; i < scopes.size(); ++i) std::memcpy(b + 9 + 32 * i, scopes[i].data(), scopes[i].size());
    for (int i = 329; i < 394; ++i) b[i] = static_cast<unsigned char>(i & 0xFF);
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNSLP);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*tnslp") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(w, nullptr) << role;
    // Emptied first so that the typed text replaces the old value.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    // Lets the program finish its work before the caller looks. OK may have closed the dialog by
    // then, so w is not used again.
    app_settle();
  }
  static bool open_dialog() {
    if (!vga_display_tn_slp_dialog(node())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static int scope_count() {
    int n = 0;
    XtVaGetValues(field("SLPScopesList"), XmNitemCount, &n, nullptr);
    return n;
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefine) out.push_back(r.block);
    return out;
  }
};

TEST_F(TnSlpDialog, AScopeOfThirtyTwoCharactersInTheLastSlotLeavesTheCarriedByte) {
  // Nine scopes leave just the last slot free, so the added one must land next to the carried
  // bytes.
  store(true, {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1267, "cs", 128, node()->name));
  EXPECT_EQ(scope_count(), 9);
  EXPECT_EQ(app_text(field("SLPLoadFactor")), "-5");
  EXPECT_FALSE(XtIsSensitive(field("SLPScopeAddButton")));
  set("SLPNewScope", k32);
  EXPECT_TRUE(XtIsSensitive(field("SLPScopeAddButton")));
  press("SLPScopeAddButton");
  EXPECT_EQ(scope_count(), 10);
  // An eleventh is refused.
  set("SLPNewScope", "eleven");
  press("SLPScopeAddButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1275, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_EQ(scope_count(), 10);
  app_screenshot("tnslp");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  ASSERT_EQ(b.size(), 408u);
  EXPECT_EQ(b[20], 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[21 + 32 * 9]), 32), k32);
  // The marker that store() put at 329: 329 & 0xFF is 73, not zero, so a terminator written here
  // would be noticed.
  EXPECT_EQ(b[341], 329 & 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[21 + 32 * 8])), "nine");
}

TEST_F(TnSlpDialog, ReservedScopeNamesAndNumbersOutOfBoundsAreRefused) {
  store(true, {});
  ASSERT_TRUE(open_dialog());
  for (const char *name : {"LOCAL", "REMOTE"}) {
    set("SLPNewScope", name);
    press("SLPScopeAddButton");
    ASSERT_TRUE(box_of(dialog()).open) << name;
    EXPECT_EQ(box_of(dialog()).text, box_text(1274, ""));
    ASSERT_TRUE(answer_box(dialog()));
  }
  set("SLPNewScope", "local");
  press("SLPScopeAddButton");
  // A count of 1 shows that "local" was accepted, the reserved names being matched by case, and
  // that neither refused name was added.
  EXPECT_EQ(scope_count(), 1);
  // Values just outside each range, or empty, with the number of the message expected. Every pass
  // first restores valid numbers, so only the field under test can be refused.
  struct Case {
    const char *role, *text;
    NB_USHORT message;
  } cases[] = {{"SLPFreq", "0", 1269},         {"SLPFreq", "32768", 1269}, {"SLPFreq", "", 1268},
               {"SLPThreshold", "100", 1271},  {"SLPThreshold", "", 1270}, {"SLPLoadFactor", "-100", 1273},
               {"SLPLoadFactor", "101", 1273}, {"SLPLoadFactor", "", 1272}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.text);
    set("SLPFreq", "60");
    set("SLPThreshold", "80");
    set("SLPLoadFactor", "0");
    set(c.role, c.text);
    press("OKButton");
    ASSERT_NE(dialog(), nullptr);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.help, "tnslp");
    std::string want;
    switch (c.message) {
      // The range messages take their limits as arguments, numbers for 1269 and 1271 and strings
      // for 1273; the empty-field messages take none.
      case 1269: want = box_text(1269, "l l", NB_ULONG(1), NB_ULONG(32767)); break;
      case 1271: want = box_text(1271, "l l", NB_ULONG(1), NB_ULONG(99)); break;
      case 1273: want = box_text(1273, "s s", "-99", "100"); break;
      default: want = box_text(c.message, ""); break;
    }
    EXPECT_EQ(b.text, want);
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(defines().empty());
  set("SLPFreq", "60");
  set("SLPThreshold", "99");
  set("SLPLoadFactor", "-99");
  // Apply sends a define and leaves the dialog open, so OK can send a second one with the other
  // end of the load factor's range.
  press("ApplyButton");
  set("SLPLoadFactor", "100");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 2u);
  // Without the cast the two bytes of -99, 0xFF9D, would read as 65437.
  EXPECT_EQ(static_cast<std::int16_t>(sent[0][18] | (sent[0][19] << 8)), -99);
  EXPECT_EQ(static_cast<std::int16_t>(sent[1][18] | (sent[1][19] << 8)), 100);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&sent[1][21])), "local");
}

TEST_F(TnSlpDialog, AdvertisingOffSendsTheStoredSettingsUnchanged) {
  store(true, {"alpha", "beta"});
  ASSERT_TRUE(open_dialog());
  // The stored block advertises, so one press turns the switch off. The frequency typed next must
  // not be sent.
  press("SLPButton");
  set("SLPFreq", "1");
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = defines();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][12], 0);
  // Starts at 13 because byte 12, the switch, is the one byte meant to change.
  for (std::size_t i = 13; i < 406; ++i) EXPECT_EQ(sent[0][i], node()->tn_slp[i - 12]) << i;
  // The store takes over what a define sets, so the loop above could match a wrongly sent 1; the
  // literal 60 would not.
  EXPECT_EQ(sent[0][14], 60);
  EXPECT_EQ(sent[0][20], 2);
}

}  // namespace
