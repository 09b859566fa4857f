// The session limits dialog in the running program over the sample domain:
// its one query (checked at the offsets of NAP_QUERY_MODE), the dialog shown
// only with the first answer, the values of the answer's entry, one refresh
// cycle per opening (also when it is opened again within 5 seconds), the
// silent close on the three codes, and a refresh failure that ends the cycle.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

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
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgamdsls.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {

// Each case takes the mode's entry from the loaded store, opens the dialog on it and judges the
// result from two sides: the request blocks the simulated node recorded, and the state and labels
// of the dialog's widgets. The program is started once for the suite, so held opcodes, scripted
// answers and open dialogs outlive a case unless SetUp and TearDown clear them. A hold or a script
// has to be in place before the call that sends the query, and the program has to be run for a
// while before its reaction can be read.
constexpr NB_USHORT kQueryMode = 0x210C;
typedef std::vector<unsigned char> Bytes;

class SessionLimits : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    // The node window comes first, so that whatever its opening sends is wiped with the received
    // list and queries() counts the dialog's own requests.
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Holding ends before the release, so a query sent while the program settles is not caught
    // again. The late answers then arrive while their dialogs still exist.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_MDSLS)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    app_settle();
    RunningProgram::TearDown();
  }
  // The mode #INTER between LUA and APPN.PEERLU1.
  static VGA_MODE *the_mode() {
    VGA_NODE *node = node_named("central");
    if (node == nullptr) return nullptr;
    // Walks the store level by level: local LU, partner LU, mode. Keys are raw EBCDIC of fixed
    // width, 8 bytes for the LU and the mode and 17 for the partner. A miss at any level gives
    // null.
    Bytes lu_name = ebcdic("LUA", 8);
    VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, lu_name.data()));
    if (lu == nullptr) return nullptr;
    Bytes partner = ebcdic("APPN.PEERLU1", 17);
    VGA_PLU *plu = static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, partner.data()));
    if (plu == nullptr) return nullptr;
    Bytes mode = ebcdic("#INTER", 8);
    return static_cast<VGA_MODE *>(ntl_avl_find(&plu->mode_tree, mode.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_MDSLS);
    return open.empty() ? nullptr : open.back();
  }
  // A missing dialog or label gives "(none)", which makes the comparison fail with a readable text
  // instead of crashing. The role is a suffix: "Limit" finds the widget *mdslsLimit at any depth.
  static std::string value(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    Widget w = d ? XtNameToWidget(d->main_widget, (std::string("*mdsls") + role).c_str()) : nullptr;
    return w ? app_label(w) : "(none)";
  }
  // The dialog exists before it is visible, so finding it is not enough; its main widget must be
  // managed too.
  static bool shown() {
    VGA_DIALOG_DESC *d = dialog();
    return d != nullptr && XtIsManaged(d->main_widget);
  }
  static std::vector<Bytes> queries() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kQueryMode) out.push_back(r.block);
    return out;
  }
  // There is no bounds check: at + n must not pass the end of b, which is why callers assert the
  // block's size first.
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
};

TEST_F(SessionLimits, TheFirstAnswerShowsTheDialogWithItsValues) {
  VGA_MODE *mode = the_mode();
  ASSERT_NE(mode, nullptr);
  nofsim::hold(kQueryMode);
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle(500);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(shown()) << "not before the first answer";
  // Asked again while the first query is outstanding: nothing more.
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle(500);
  ASSERT_EQ(queries().size(), 1u);
  const Bytes q = queries()[0];
  ASSERT_EQ(q.size(), 88u);
  NB_USHORT opcode;
  std::memcpy(&opcode, q.data(), 2);
  EXPECT_EQ(opcode, 0x210C);
  NB_ULONG buf_size;
  std::memcpy(&buf_size, q.data() + 24, 4);
  EXPECT_EQ(buf_size, 120u);
  NB_USHORT count;
  std::memcpy(&count, q.data() + 32, 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(q[36], 0x05) << "the named entry, in detail";
  EXPECT_EQ(bytes(q, 38, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(q, 62, 17), ebcdic("APPN.PEERLU1", 17));
  // The names lie back to back: the partner fills 62 to 78, the mode 79 to 86, leaving one byte of
  // the 88.
  EXPECT_EQ(bytes(q, 79, 8), ebcdic("#INTER", 8));
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_TRUE(shown());
  EXPECT_EQ(app_title(dialog()->shell), box_text(615, ""));
  const struct {
    const char *role, *text;
  } values[] = {{"LU", "LUA"},          {"PLU", "APPN.PEERLU1"}, {"Mode", "#INTER"},      {"Limit", "8"},
                {"Act", "2"},           {"MinConwinner", "4"},   {"MinConloser", "4"},   {"ActConwinner", "1"},
                {"ActConloser", "1"},   {"AutoAct", "0"}};
  for (const auto &v : values) EXPECT_EQ(value(v.role), v.text) << v.role;
  app_screenshot("mdsls");
  // Raised, not queried, when asked for again.
  nofsim::clear_received();
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle(500);
  EXPECT_TRUE(queries().empty());
}

TEST_F(SessionLimits, OneRefreshCycleRunsAlsoWhenTheDialogIsOpenedAgainWithinFiveSeconds) {
  VGA_MODE *mode = the_mode();
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  // Closed with its timer set, and opened again at once.
  app_run(2000);
  // Closed two seconds into its refresh interval, so a timer that survived would fire during the
  // wait below.
  vga_close_children(dialog(), 1, 0);
  app_settle();
  ASSERT_EQ(mode->gui_data.dialog, nullptr);
  nofsim::clear_received();
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle();
  // Long enough for one refresh of the new opening and too short for two. With an interval of 5000
  // ms the old timer would come due about 3000 ms into this wait and make a third query.
  app_run(VGA_MDSLS_REFRESH_MS + 1500);
  // The opening's query and one refresh: the closed opening's timer is gone.
  EXPECT_EQ(queries().size(), 2u);
}

TEST_F(SessionLimits, TheThreeCodesCloseTheDialogWithoutAWord) {
  VGA_MODE *mode = the_mode();
  ASSERT_NE(mode, nullptr);
  for (NB_ULONG code : {0x1C100000ul, 0x29100000ul, 0x15020000ul}) {
    SCOPED_TRACE(code);
    // Drops the previous turn's answer, so that only this turn's code is in force.
    nofsim::clear_scripts();
    nofsim::script_rc(kQueryMode, 0x0100, code);
    ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
    app_settle();
    EXPECT_EQ(dialog(), nullptr) << "closed";
    // The entry must let go of the closed dialog, because the next turn opens it from the same
    // entry.
    EXPECT_EQ(mode->gui_data.dialog, nullptr);
    VGA_NODE *node = node_named("central");
    EXPECT_FALSE(box_of(node->gui_data.node_window).open) << "no box";
  }
}

TEST_F(SessionLimits, ARefreshThatFailsKeepsTheValuesShowsTheErrorAndStops) {
  VGA_MODE *mode = the_mode();
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(vga_display_sess_limit_dialog(mode, 0), 1);
  app_settle();
  ASSERT_TRUE(shown());
  // Scripted only after the first answer has filled the dialog, so it is the refresh that fails
  // and not the opening.
  nofsim::script_rc(kQueryMode, 0x0100, 0x12345678);
  nofsim::clear_received();
  app_run(VGA_MDSLS_REFRESH_MS + 1000);
  ASSERT_EQ(queries().size(), 1u);
  ASSERT_TRUE(wait_for_box(dialog()));
  EXPECT_EQ(box_of(dialog()).type, VGA_BOX_ERROR);
  const char *help_key = nullptr;
  // The expected text comes from the program's own function, so the check covers message 167
  // around it. The caller owns the returned string and frees it.
  char *text = vga_get_verb_error_message(kQueryMode, 0x0100, 0x12345678, &help_key);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(167, "s", text));
  std::free(text);
  EXPECT_EQ(value("Limit"), "8") << "the last values stay";
  ASSERT_TRUE(answer_box(dialog()));
  nofsim::clear_received();
  // A full interval after the box was answered: a timer set again by the failure or by the answer
  // would show up as a query.
  app_run(VGA_MDSLS_REFRESH_MS + 1000);
  EXPECT_TRUE(queries().empty()) << "no more refreshes";
  EXPECT_TRUE(shown());
}

}  // namespace
