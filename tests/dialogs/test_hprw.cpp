// The HPR window in the running program over the sample domain's node
// "central" (two RTP connections): the list and its paging, the refresh
// every 5 seconds that adds, changes and drops connections, path switch of
// the selected connections one after the other (each block checked byte by
// byte) with each answer the window tells apart, the end of the refresh when
// the window closes (no timer left, no query after it), and a failed query
// that stops the refresh without ending the program.
#include <gtest/gtest.h>

#include <Xm/DrawnB.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgahprw.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgartpd.h"
#include "vga/windows/vgawin.h"

namespace {

// The opcode lies low byte first at the start of a sent block, so 0x2129 is checked as 0x29 at
// offset 0 and 0x21 at offset 1.
constexpr NB_USHORT kQueryRtp = 0x2129;
constexpr NB_USHORT kPathSwitch = 0x7000;
// A little more than one refresh interval.
constexpr int kRefreshWaitMs = 7000;

using Bytes = std::vector<unsigned char>;

// The program starts once for the suite and the simulated domain stays as a test leaves it. A test
// that adds, changes or ends a connection therefore puts the sample's two connections back before
// it returns.
class HprWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the node window is open, so that a test counts just the blocks sent from here
    // on.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // Held answers go out first and the program settles while the window still exists. Then the
  // boxes of child dialogs are dismissed, then the window's own, and last the window is closed, so
  // the next test begins without it.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    // Undoes the paging set by the long-list test; without this the tests after it would read the
    // list in pages too.
    nofsim::split_pages(kQueryRtp, 0);
    app_settle();
    if (VGA_DIALOG_DESC *d = hprw()) {
      for (VGA_DIALOG_DESC *c : children_of(d)) dismiss_boxes(c);
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // Null while the window is closed. TearDown, field and the closing test rely on that.
  static VGA_DIALOG_DESC *hprw() { return central()->gui_data.hpr_window; }
  // Puts "*hprw" before the role, so "DoneButton" is looked up as "*hprwDoneButton"; the leading
  // asterisk lets Xt find the widget at whatever depth it lies. The result is null when the window
  // is closed or has no such widget.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = hprw();
    return d ? XtNameToWidget(d->main_widget, (std::string("*hprw") + role).c_str()) : nullptr;
  }
  // A failed ASSERT in here leaves just this helper, not the test that called it; the role in the
  // message tells which button was missing.
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Calls the menu callback directly instead of walking the menu. True means that a window exists
  // afterwards, which also holds when it was open before the call.
  bool open_window() {
    vga_nodew_hpr(window_->menu_item_add, nullptr, nullptr);
    app_settle();
    return hprw() != nullptr;
  }
  // The tree's key is eight ASCII bytes filled up with blanks, without an ending null. A name may
  // therefore have eight characters at most. The result is null when the connection is not in the
  // store.
  static VGA_RTP_CONN *conn(const char *name) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_RTP_CONN *>(ntl_avl_find(&central()->rtp_conn_tree, key));
  }
  // The lines of the list, top to bottom.
  static std::vector<VGA_VIEWER_ITEM *> lines() {
    VGA_VIEWER_ROOT *root = &central()->hpr_viewer_root;
    std::vector<VGA_VIEWER_ITEM *> items = all_lines(root);
    // Sorted by screen position, so the tests see the order the user sees, whatever order
    // all_lines returns.
    std::sort(items.begin(), items.end(), [root](VGA_VIEWER_ITEM *a, VGA_VIEWER_ITEM *b) {
      return vga_viewer_get_screen_pos(root, a) < vga_viewer_get_screen_pos(root, b);
    });
    return items;
  }
  // The names of the connections the list shows, top to bottom.
  static std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (VGA_VIEWER_ITEM *item : lines()) {
      // The title is a line of the viewer as well, but its data is not a connection, so it must be
      // passed over before the cast.
      if (item->type != VGA_VIEWER_RTP_CONN) continue;
      const VGA_RTP_CONN *c = static_cast<const VGA_RTP_CONN *>(item->data);
      std::string name(reinterpret_cast<const char *>(c->vcb + 2), 8);
      // The name in the block is blank-padded and has no ending null. The cut keeps what stands
      // before the trailing blanks; for a name of blanks alone, npos + 1 wraps to 0 and gives an
      // empty string.
      out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    return out;
  }
  // Copies the blocks with this opcode in the order they were received, so index 0 is the oldest
  // since the last clear_received.
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static std::size_t count(NB_USHORT opcode) { return blocks(opcode).size(); }
  static Bytes ascii8(const char *text) {
    Bytes out(8, ' ');
    for (std::size_t i = 0; i < 8 && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // The range is not checked here; callers first assert the size of the block.
  static Bytes at(const Bytes &b, std::size_t off, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(off), b.begin() + static_cast<long>(off + n));
  }
  // The first press comes without a modifier and replaces the old selection, the later ones with
  // Control and add to it. For {"@R000001", "@R000002"} the modifiers are 0, then ControlMask. The
  // connections must already be in the store.
  static void select_only(std::initializer_list<const char *> names) {
    VGA_VIEWER_ROOT *root = &central()->hpr_viewer_root;
    bool first = true;
    for (const char *n : names) {
      VGA_RTP_CONN *c = conn(n);
      ASSERT_NE(c, nullptr) << n;
      press_line(root, &c->viewer, first ? 0 : ControlMask);
      first = false;
    }
  }
  // XtIsSensitive needs a real widget, so the window must be open when this is called.
  static bool sensitive(const char *role) { return XtIsSensitive(field(role)) != 0; }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(HprWindow, ListsTheNodesConnectionsInTheOrderOfTheirDestinations) {
  ASSERT_TRUE(open_window());
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_HPR_WINDOW);
  EXPECT_EQ(app_title(hprw()->shell), box_text(301, "s", "central"));
  // The order by destination is the reverse of the order by name here, so a list sorted by the
  // wrong key would show.
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000002", "@R000001"})) << "APPN.EN7 before APPN.PEERNN";
  EXPECT_EQ(central()->hpr_viewer_root.outline_viewer, &central()->rtp_conn_title) << "the keyboard starts at the top";
  // The first page: detail from the first entry, no key.
  std::vector<Bytes> q = blocks(kQueryRtp);
  // An ASSERT, because the checks below index q[0].
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(q[0].size(), 48u);
  EXPECT_EQ(q[0][0], 0x29);
  EXPECT_EQ(q[0][1], 0x21);
  EXPECT_EQ(q[0][36], 0x11);
  EXPECT_EQ(at(q[0], 38, 8), Bytes(8, 0));
  // The lines: title, then each connection's destination, first hop, COS, type and ARB mode.
  std::vector<std::string> texts;
  for (VGA_VIEWER_ITEM *item : lines()) texts.push_back(line_text(item));
  ASSERT_EQ(texts.size(), 3u);
  char text[1024];
  vga_print_msg(text, sizeof text, vga_msg(287), "");
  EXPECT_EQ(texts[0], text);
  // Names as the line shows them: padded to their widths (17, 8, 8).
  vga_print_msg(text, sizeof text, vga_msg(289), "ca ca ca s s", 17, "APPN.EN7         ", 8, "@I000001", 8, "#INTER  ",
                vga_msg(291), vga_msg(296));
  EXPECT_EQ(texts[1], text) << "type 1 CP-CP, ARB mode 3 progressive";
  vga_print_msg(text, sizeof text, vga_msg(289), "ca ca ca s s", 17, "APPN.PEERNN      ", 8, "PEERLS  ", 8, "CPSVCMG ",
                vga_msg(290), vga_msg(295));
  EXPECT_EQ(texts[2], text) << "type 0 LU-LU, ARB mode 2 responsive";
  // Nothing selected: neither Status nor Path switch.
  EXPECT_FALSE(sensitive("StatusButton"));
  EXPECT_FALSE(sensitive("PathSwitchButton"));
  select_only({"@R000001"});
  EXPECT_TRUE(sensitive("StatusButton"));
  EXPECT_TRUE(sensitive("PathSwitchButton"));
  select_only({"@R000001", "@R000002"});
  EXPECT_FALSE(sensitive("StatusButton")) << "Status is for one connection";
  EXPECT_TRUE(sensitive("PathSwitchButton"));
  app_screenshot("hprw");
  // A second request raises the open window.
  ASSERT_TRUE(open_window());
  // open_window would return true for the first window too, so the count of displayed dialogs is
  // what shows that no second one came.
  EXPECT_EQ(displayed_dialogs(VGA_UID_HPRW).size(), 1u);
}

TEST_F(HprWindow, ALongListIsReadPageByPageAfterTheLastKey) {
  // With one connection to a page, the sample's two connections need two queries.
  nofsim::split_pages(kQueryRtp, 1);
  ASSERT_TRUE(open_window());
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000002", "@R000001"}));
  std::vector<Bytes> q = blocks(kQueryRtp);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0][36], 0x11);
  // Against the first query's 0x11, the bit 0x10 gives way to 0x08 and 0x01 stays. The key at
  // offset 38, zeros in the first query, now carries a name.
  EXPECT_EQ(q[1][36], 0x09) << "after the key, with detail";
  // The node's pages run by name, so @R000001 comes first there although the window lists it last.
  EXPECT_EQ(at(q[1], 38, 8), ascii8("@R000001")) << "the last connection of the first page";
}

TEST_F(HprWindow, TheRefreshAddsChangesAndDropsConnections) {
  ASSERT_TRUE(open_window());
  // The three changes are made in the simulated node alone; the program learns of them through its
  // own refresh.
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000009",
                                     {{"first_hop", "HOSTLS"}, {"destination", "APPN.AAA"}, {"type", "2"},
                                      {"cos", "#BATCH"}, {"sessions", "4"}, {"arb_mode", "1"}}));
  ASSERT_TRUE(nofsim::rtp_connection_ends("central", "@R000002"));
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001", {{"sessions", "7"}}));
  // The wait watches just the dropped connection. The added and the changed one are checked right
  // after it, so they must have arrived by the same refresh.
  ASSERT_TRUE(app_run_until([] { return conn("@R000002") == nullptr; }, kRefreshWaitMs));
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000009", "@R000001"}));
  ASSERT_NE(conn("@R000001"), nullptr);
  EXPECT_EQ(conn("@R000001")->vcb[44], 7) << "its sessions";
  // Back to the sample's connections.
  ASSERT_TRUE(nofsim::rtp_connection_ends("central", "@R000009"));
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000002",
                                     {{"first_hop", "@I000001"}, {"destination", "APPN.EN7"}, {"type", "1"},
                                      {"cos", "#INTER"}, {"sessions", "1"}, {"arb_mode", "3"}}));
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001", {{"sessions", "2"}}));
  // Waits until the program has seen the restored state, so that the refresh is also tested in the
  // other direction.
  ASSERT_TRUE(app_run_until([] { return conn("@R000009") == nullptr; }, kRefreshWaitMs));
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000002", "@R000001"}));
}

TEST_F(HprWindow, AnEmptyAnswerKeepsTheListAndTheRefreshGoesOn) {
  ASSERT_TRUE(open_window());
  nofsim::clear_received();
  // One query gets this answer; the next one is answered normally again, which the last check of
  // the test needs.
  nofsim::script_rc(kQueryRtp, 0x1B00, 0, "", 1);
  ASSERT_TRUE(app_run_until([] { return count(kQueryRtp) >= 1; }, kRefreshWaitMs));
  // The wait ends when the query has been received, which can be before its answer is handled;
  // settling lets the answer reach the store.
  app_settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000002", "@R000001"})) << "nothing deleted";
  // The mark is 1 after an answer without connections and 0 after one that lists this connection.
  // A mark still set after the empty answer must not delete the connection.
  EXPECT_EQ(conn("@R000001")->check_mark, 1) << "the marks stay set";
  ASSERT_TRUE(app_run_until([] { return count(kQueryRtp) >= 2; }, kRefreshWaitMs)) << "5 seconds later again";
  app_settle();
  EXPECT_EQ(conn("@R000001")->check_mark, 0);
}

TEST_F(HprWindow, PathSwitchRunsOverTheSelectedConnectionsOneAfterTheOther) {
  ASSERT_TRUE(open_window());
  // Selected in the reverse order of the names, so the order checked below cannot come from the
  // order of selection.
  select_only({"@R000002", "@R000001"});
  // Keeps the first answer back, so the walk stays at its first connection while the button is
  // pressed again.
  nofsim::hold(kPathSwitch);
  press("PathSwitchButton");
  EXPECT_EQ(count(kPathSwitch), 1u) << "one at a time";
  press("PathSwitchButton");  // a walk runs: nothing more
  // Holding must stop before the release: the first answer makes the program send the second
  // switch, and that one has to be answered at once.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  std::vector<Bytes> sent = blocks(kPathSwitch);
  ASSERT_EQ(sent.size(), 2u);
  const char *order[] = {"@R000001", "@R000002"};  // in the order of their names
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(order[i]);
    ASSERT_EQ(sent[i].size(), 20u);
    EXPECT_EQ(sent[i][0], 0x00);
    EXPECT_EQ(sent[i][1], 0x70);
    EXPECT_EQ(at(sent[i], 12, 8), ascii8(order[i]));
    for (std::size_t b : {2u, 3u}) EXPECT_EQ(sent[i][b], 0) << "byte " << b;
  }
  Box b = box_of(hprw());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.text, box_text(298, ""));
  EXPECT_EQ(b.help, "hprw");
  // The walk ends with a single box; a box per connection would leave one waiting here.
  EXPECT_TRUE(boxes_waiting(hprw()).empty());
}

// Each answer to the first of two selected connections: done (the walk goes
// on to the second and ends with 298) or the box that ends the walk there.
TEST_F(HprWindow, EachPathSwitchAnswerGoesOnOrEndsTheWalkWithItsBox) {
  // Two verbs mean that the walk went on to the second connection, one that the first answer ended
  // it. In the rows with a switch field the two codes are 0 and unused.
  struct Case {
    const char *how;          // the first connection's switch field, or null for a scripted answer
    NB_USHORT primary;        // scripted
    NB_ULONG secondary;
    std::size_t verbs;        // path switches sent
    NB_USHORT message;        // the box at the end
    NB_ULONG type;
  } cases[] = {
      {"done_state", 0, 0, 2, 298, VGA_BOX_INFO},   {"done_param", 0, 0, 2, 298, VGA_BOX_INFO},
      {"no_route", 0, 0, 1, 297, VGA_BOX_ERROR},    {"in_progress", 0, 0, 1, 1480, VGA_BOX_ERROR},
      {"not_active", 0, 0, 1, 299, VGA_BOX_ERROR},  {nullptr, 0x0100, 0x12345678, 1, 167, VGA_BOX_ERROR},
  };
  ASSERT_TRUE(open_window());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how ? c.how : "another answer");
    nofsim::clear_received();
    nofsim::clear_scripts();
    // The scripted row sets the field to "ok", since the simulator would otherwise still hold
    // "not_active" from the row before.
    ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001", {{"switch", c.how ? c.how : "ok"}}));
    // Scripted for one verb, the first of the walk, which goes to @R000001 because the walk runs
    // by name.
    if (!c.how) nofsim::script_rc(kPathSwitch, c.primary, c.secondary, "", 1);
    select_only({"@R000001", "@R000002"});
    press("PathSwitchButton");
    EXPECT_EQ(count(kPathSwitch), c.verbs);
    Box b = box_of(hprw());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, c.type);
    // Message 167 has the verb's error text inserted, so the expected box is built from the same
    // two codes; the caller frees that text. The other messages have no insert.
    if (c.message == 167) {
      char *text = vga_get_verb_error_message(kPathSwitch, c.primary, c.secondary, nullptr);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(b.text, box_text(167, "s", text));
      std::free(text);
    } else {
      EXPECT_EQ(b.text, box_text(c.message, ""));
      EXPECT_EQ(b.help, "hprw");
    }
    // The box must be gone before the next row, or box_of would find this one again.
    ASSERT_TRUE(answer_box(hprw()));
  }
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001", {{"switch", "ok"}}));
}

TEST_F(HprWindow, AConnectionThatEndsBeforeItsAnswerLetsTheWalkGoOn) {
  ASSERT_TRUE(open_window());
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000009",
                                     {{"first_hop", "HOSTLS"}, {"destination", "APPN.ZZZ"}, {"sessions", "1"}}));
  // select_only looks the connections up in the store, so the new one must have come in by a
  // refresh first.
  ASSERT_TRUE(app_run_until([] { return conn("@R000009") != nullptr; }, kRefreshWaitMs));
  select_only({"@R000001", "@R000002", "@R000009"});
  // Only path switches are held; the RTP queries are still answered, so the refresh can drop the
  // connection in the meantime.
  nofsim::hold(kPathSwitch);
  press("PathSwitchButton");
  // The first connection ends and the refresh drops it before its answer comes.
  ASSERT_TRUE(nofsim::rtp_connection_ends("central", "@R000001"));
  ASSERT_TRUE(app_run_until([] { return conn("@R000001") == nullptr; }, kRefreshWaitMs));
  // Three were selected and the dropped one left the selection, which makes 2.
  EXPECT_EQ(central()->hpr_viewer_root.select_count, 2);
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  // One switch went to the connection that ended and one to each of the two that remain, so 3 in
  // all.
  ASSERT_TRUE(app_run_until([] { return count(kPathSwitch) == 3; }, 2000))
      << "the other selected connections still get theirs";
  app_settle();
  Box b = box_of(hprw());
  ASSERT_TRUE(b.open);
  // The walk reached its end, yet 300 is shown in place of 298, the box of a walk without such a
  // loss.
  EXPECT_EQ(b.text, box_text(300, ""));
  EXPECT_EQ(b.help, "hprw");
  EXPECT_TRUE(boxes_waiting(hprw()).empty()) << "300 says it all: no end box after it";
  // Back to the sample's connections.
  ASSERT_TRUE(nofsim::rtp_connection_ends("central", "@R000009"));
  ASSERT_TRUE(nofsim::rtp_connection("central", "@R000001",
                                     {{"first_hop", "PEERLS"}, {"destination", "APPN.PEERNN"}, {"type", "0"},
                                      {"cos", "CPSVCMG"}, {"sessions", "2"}, {"arb_mode", "2"}}));
}

TEST_F(HprWindow, ClosingTheWindowEndsItsRefreshAndAReopenedOneRunsOneCycle) {
  ASSERT_TRUE(open_window());
  press("DoneButton");
  ASSERT_EQ(hprw(), nullptr);
  nofsim::clear_received();
  // Runs for 7 seconds, longer than the 5-second interval, so a timer left behind would fire and
  // send a query.
  app_run(kRefreshWaitMs);
  EXPECT_EQ(count(kQueryRtp), 0u) << "no query after the window closed";
  // Closed and opened again within the interval: one cycle, not two.
  ASSERT_TRUE(open_window());
  press("DoneButton");
  ASSERT_TRUE(open_window());
  // Drops the queries of the two openings, so that just the refreshes are counted.
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  // In 7 seconds a 5-second cycle fires once, its next turn being due at 10. A second cycle left
  // from the first opening would make the count 2.
  EXPECT_EQ(count(kQueryRtp), 1u) << "one refresh in one interval";
}

TEST_F(HprWindow, AFailedRefreshIsSaidOnceAndStopsTheRefreshButNotTheProgram) {
  ASSERT_TRUE(open_window());
  nofsim::clear_received();
  // Only the next refresh fails. Were the cycle still running, the query after it would succeed
  // and raise the count checked below.
  nofsim::script_rc(kQueryRtp, 0x0100, 0x12345678, "", 1);
  ASSERT_TRUE(app_run_until([] { return box_of(hprw()).open; }, kRefreshWaitMs));
  Box b = box_of(hprw());
  char *text = vga_get_verb_error_message(kQueryRtp, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  std::free(text);
  EXPECT_EQ(gvga_exit_code, 0) << "the program goes on";
  ASSERT_TRUE(answer_box(hprw()));
  app_run(kRefreshWaitMs);
  // The one query is the failed refresh itself, counted since the clear before the script.
  EXPECT_EQ(count(kQueryRtp), 1u) << "no more refreshes";
  EXPECT_FALSE(box_of(hprw()).open) << "said once";
  // The failure leaves the connections read before it in the list.
  EXPECT_EQ(listed(), (std::vector<std::string>{"@R000002", "@R000001"}));
}

}  // namespace
