// The link station details dialog in the running program over the sample
// domain's node "central" (which has traffic, so the byte counters of its
// active link stations move): the named detail query and the RTP connection
// count, checked byte by byte; every field from the entry; the refresh
// every 5 seconds while open, and none after it closes, also for a dialog
// made again for another link station; an inactive link station asked only
// once; a failed query.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgalinks.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// The opcodes travel in the first two bytes of a block, low byte first: 0x210B arrives as 0x0B,
// 0x21.
constexpr NB_USHORT kQueryLs = 0x210B;
constexpr NB_USHORT kQueryRtp = 0x2129;
// Longer than one refresh interval of 5 seconds and shorter than two. A wait of this length
// therefore sees one query from a running timer and none from a stopped one.
constexpr int kRefreshWaitMs = 7000;

using Bytes = std::vector<unsigned char>;

// The program is started once for the suite, so the tests share its node, its link stations and
// the simulator's settings. Whatever a test holds, scripts or opens has to be undone in TearDown,
// or the next test starts from it.
class LinkDetails : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared only after the node window is open, so that the blocks counted later come from the
    // dialog and not from opening the window.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Held answers are let go and handled first, while the dialogs they belong to still exist.
    // Page splitting is a setting of the simulator, so it is put back to 0 here for the tests that
    // follow.
    nofsim::stop_holding();
    nofsim::release();
    nofsim::split_pages(kQueryRtp, 0);
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LINKS)) {
      // A box over the dialog is dismissed before the dialog itself is closed.
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_LS *ls(const char *name) {
    // The tree is keyed by 8 bytes padded with blanks and without a terminator. A name longer than
    // 8 characters would overrun the key.
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, std::strlen(name));
    return static_cast<VGA_LS *>(ntl_avl_find(&node_named("central")->ls_tree, key));
  }
  // Null both for an unknown link station and for one that has no details dialog at the moment, so
  // a test can use it to ask whether the dialog is there.
  static VGA_DIALOG_DESC *dialog_of(const char *name) { return ls(name) ? ls(name)->gui_data.det_dialog : nullptr; }
  static Widget field(VGA_DIALOG_DESC *d, const char *role) {
    // The asterisk is Xt's loose binding: the widget is found at whatever depth it lies below the
    // main widget, so the tests do not depend on the forms around it.
    return XtNameToWidget(d->main_widget, (std::string("*links") + role).c_str());
  }
  static std::string value(VGA_DIALOG_DESC *d, const char *role) {
    Widget w = field(d, role);
    // A missing widget gives a text that no field shows, so the comparison fails with a readable
    // message instead of passing a null widget on.
    return w ? app_label(w) : "(missing)";
  }
  static bool mapped(Widget w) {
    // This reads the resource, not what is on the screen. A widget that is managed but not mapped
    // keeps its place in the layout, which is why StatsDeact is tested this way and not with
    // XtIsManaged.
    Boolean m = False;
    XtVaGetValues(w, XmNmappedWhenManaged, &m, nullptr);
    return m != False;
  }
  // The blocks come in the order of arrival, so index 0 is the first query since the last
  // clear_received.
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
  static Bytes at(const Bytes &b, std::size_t off, std::size_t n) {
    // There is no range check: off + n must lie within the block.
    return Bytes(b.begin() + static_cast<long>(off), b.begin() + static_cast<long>(off + n));
  }
  bool open(const char *name) {
    VGA_LS *l = ls(name);
    if (l == nullptr) return false;
    // The Status callback is given no link station. It works on the line pressed before it, so the
    // press has to come first.
    press_line(&node_named("central")->connectivity_viewer_root, &l->viewer);
    vga_nodew_status(window_->button_status_icon, nullptr, nullptr);
    app_settle();
    return dialog_of(name) != nullptr;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(LinkDetails, AnHprLinkShowsItsEntryAndCountsTheSessionsOfItsRtpConnections) {
  ASSERT_TRUE(open("PEERLS"));
  VGA_DIALOG_DESC *d = dialog_of("PEERLS");
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_LINK_DETAILS);
  EXPECT_EQ(app_title(d->shell), box_text(364, "s", "PEERLS"));
  // The query: one named link station, with detail.
  std::vector<Bytes> q = blocks(kQueryLs);
  // The size is asserted before bytes are read at fixed offsets, so a short block ends the test
  // instead of being read past its end.
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(q[0].size(), 56u);
  EXPECT_EQ(q[0][0], 0x0B);
  EXPECT_EQ(q[0][1], 0x21);
  EXPECT_EQ(q[0][32], 1) << "one entry";
  EXPECT_EQ(q[0][36], 0x05) << "from the key, with detail";
  EXPECT_EQ(at(q[0], 38, 8), ascii8("PEERLS"));
  // Then the RTP connections' summary from the first.
  std::vector<Bytes> r = blocks(kQueryRtp);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][36], 0x12);
  // A query from the first entry names no key, so its 8 key bytes are zero and not blanks.
  EXPECT_EQ(at(r[0], 38, 8), Bytes(8, 0));
  // Token ring: MAC and SAP; no IP address.
  EXPECT_TRUE(XtIsManaged(field(d, "AddressLANForm")));
  EXPECT_FALSE(XtIsManaged(field(d, "AddressIPForm")));
  EXPECT_EQ(value(d, "AddressMAC"), "400000000C02");
  EXPECT_EQ(value(d, "AddressSAP"), "04");
  // Active: the counters, the adjacent network node, HPR and the sessions of
  // the one RTP connection whose first hop is this link station (2).
  EXPECT_EQ(value(d, "StatsTimeLabel"), box_text(370, ""));
  EXPECT_FALSE(mapped(field(d, "StatsDeact")));
  EXPECT_EQ(value(d, "StatsActISR"), "0");
  EXPECT_EQ(value(d, "StatsActEnd"), "3");
  // The sample's 512000 bytes, moved by the node's traffic (2048 a step) at
  // each answer after the build's.
  const unsigned long received = std::strtoul(value(d, "StatsBytesReceived").c_str(), nullptr, 10);
  EXPECT_GT(received, 512000u);
  // The counter may have moved by more than one step by now, so only the step size is checked:
  // 514048 and 516096 both pass, 513000 does not.
  EXPECT_EQ((received - 512000u) % 2048u, 0u) << received;
  EXPECT_EQ(value(d, "RemoteTG"), "2");
  EXPECT_EQ(value(d, "RemoteNodeName"), "APPN.PEERNN");
  EXPECT_EQ(value(d, "RemoteNodeType"), box_text(363, ""));
  EXPECT_EQ(value(d, "HPRYesNoLabel"), box_text(372, ""));
  EXPECT_EQ(value(d, "StatsActRTP"), "2");
  EXPECT_TRUE(XtIsSensitive(field(d, "StatsActRTP")));
  EXPECT_FALSE(XtIsManaged(field(d, "BranchForm"))) << "not a branch network node";
  app_screenshot("links");
  // Status again raises it.
  ASSERT_TRUE(open("PEERLS"));
  EXPECT_EQ(displayed_dialogs(VGA_UID_LINKS).size(), 1u);
}

TEST_F(LinkDetails, TheRtpCountGoesOnPageByPage) {
  // With one entry to a page, the sample's RTP connections no longer fit in one answer and the
  // dialog has to ask again.
  nofsim::split_pages(kQueryRtp, 1);
  ASSERT_TRUE(open("PEERLS"));
  std::vector<Bytes> r = blocks(kQueryRtp);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1][36], 0x0A) << "after the key";
  // The second query carries the name of the last connection on the first page. Starting from the
  // first again would return the same page and count its sessions twice.
  EXPECT_EQ(at(r[1], 38, 8), ascii8("@R000001"));
  EXPECT_EQ(value(dialog_of("PEERLS"), "StatsActRTP"), "2") << "counted over both pages";
}

TEST_F(LinkDetails, ALinkToAHostWithoutHprAsksForNoRtpConnections) {
  ASSERT_TRUE(open("HOSTLS"));
  VGA_DIALOG_DESC *d = dialog_of("HOSTLS");
  EXPECT_EQ(count(kQueryRtp), 0u);
  EXPECT_EQ(value(d, "HPRYesNoLabel"), box_text(190, ""));
  EXPECT_FALSE(XtIsSensitive(field(d, "StatsActRTP")));
  EXPECT_EQ(value(d, "RemoteNodeType"), box_text(361, "")) << "a host (XID3)";
  EXPECT_EQ(value(d, "RemoteNodeName"), "HOSTNET.HOSTPU");
  EXPECT_EQ(value(d, "RemoteNodeID"), "017.00001");
  EXPECT_EQ(value(d, "AddressMAC"), "400010000001");
}

TEST_F(LinkDetails, TheRefreshAsksAgainEveryFiveSecondsAndTheCountersMove) {
  ASSERT_TRUE(open("PEERLS"));
  VGA_DIALOG_DESC *d = dialog_of("PEERLS");
  const std::string before = value(d, "StatsBytesSent");
  nofsim::clear_received();
  // The wait ends as soon as the first refresh query arrives. Settling afterwards lets its answer
  // reach the fields before they are compared.
  ASSERT_TRUE(app_run_until([] { return count(kQueryLs) == 1; }, kRefreshWaitMs));
  app_settle();
  EXPECT_NE(value(d, "StatsBytesSent"), before) << "the node's traffic moved them";
  // One more second is well inside the next interval, so a second query in this time could only
  // come from a second timer.
  app_run(1000);
  EXPECT_EQ(count(kQueryLs), 1u) << "one query per interval";
}

TEST_F(LinkDetails, AnInactiveLinkStationIsAskedOnceAndShowsWhyItStopped) {
  VGA_LS *old = ls("OLDLS");
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->vcb[15], 0) << "inactive in the sample";
  // The dialog is opened with the link station itself instead of through a pressed line, so the
  // caller has to let the program settle before the answer shows.
  ASSERT_TRUE(vga_display_link_det_dialog(old, 0));
  app_settle();
  VGA_DIALOG_DESC *d = dialog_of("OLDLS");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(XtIsManaged(field(d, "AddressFrame"))) << "SDLC: no address shown";
  EXPECT_EQ(value(d, "StatsTimeLabel"), box_text(371, ""));
  EXPECT_TRUE(mapped(field(d, "StatsDeact")));
  EXPECT_EQ(value(d, "StatsDeact"), box_text(367, ""));
  for (const char *role : {"StatsActISR", "StatsActEnd", "StatsActRTP", "StatsBytesSent", "StatsBytesReceived",
                           "RemoteNodeName", "RemoteTG"}) {
    EXPECT_FALSE(XtIsSensitive(field(d, role))) << role;
  }
  // The query made by opening the dialog is cleared away, so the count after the wait holds only
  // refreshes.
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_EQ(count(kQueryLs), 0u) << "watched, not asked again";
  EXPECT_NE(dialog_of("OLDLS"), nullptr);
}

TEST_F(LinkDetails, AClosedDialogAsksNoMoreAndOneMadeAgainTakesNoOldAnswer) {
  ASSERT_TRUE(open("PEERLS"));
  VGA_DIALOG_DESC *d = dialog_of("PEERLS");
  // With 0 as the last argument the descriptor survives the close. The expectation below that the
  // next dialog gets the same pointer rests on this.
  vga_close_children(d, 1, 0);
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_EQ(count(kQueryLs), 0u) << "no query after the close";
  // The answer of a closed dialog still out when the same descriptor shows another link station.
  nofsim::hold(kQueryLs);
  ASSERT_TRUE(vga_display_link_det_dialog(ls("PEERLS"), 0));
  vga_close_children(dialog_of("PEERLS"), 1, 0);
  ASSERT_TRUE(vga_display_link_det_dialog(ls("HOSTLS"), 0));
  EXPECT_EQ(dialog_of("HOSTLS"), d) << "the hidden descriptor is reused";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  EXPECT_EQ(app_title(d->shell), box_text(364, "s", "HOSTLS"));
  EXPECT_EQ(value(d, "RemoteNodeName"), "HOSTNET.HOSTPU") << "the old link station's answer was dropped";
  // PEERLS supports HPR, so taking its late answer would also have started the RTP count. No such
  // query may appear.
  EXPECT_EQ(count(kQueryRtp), 0u) << "nothing of the HPR link's count";
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  // Both dialogs started a refresh on the same descriptor. Had the first timer outlived its close,
  // two queries would arrive here.
  EXPECT_EQ(count(kQueryLs), 1u) << "one timer: one query in one interval";
}

TEST_F(LinkDetails, AFailedQueryIsShownAndEndsTheRefresh) {
  // The return codes are scripted before the dialog opens, so that its very first query fails.
  nofsim::script_rc(kQueryLs, 0x0100, 0x12345678, "", 1);
  ASSERT_TRUE(open("PEERLS"));
  VGA_DIALOG_DESC *d = dialog_of("PEERLS");
  // The dialog stays on the screen although its query failed; the error box lies over it.
  ASSERT_TRUE(d->displayed);
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  char *text = vga_get_verb_error_message(kQueryLs, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  // The caller owns the message text, so it is freed, but only after the comparison that uses it.
  std::free(text);
  ASSERT_TRUE(answer_box(d));
  nofsim::clear_received();
  app_run(kRefreshWaitMs);
  EXPECT_EQ(count(kQueryLs), 0u);
}

// The texts of the entry's fields, over bytes built by hand.
TEST(LinkDetailTexts, FormatTheEntrysFields) {
  char text[64];
  // The first three hex digits are the block and the other five the number, so the dot falls in
  // the middle of the second byte: 05 D | 0 C0 01.
  const unsigned char id[4] = {0x05, 0xD0, 0xC0, 0x01};
  vga_links_format_node_id(text, sizeof text, id);
  EXPECT_STREQ(text, "05D.0C001");
  const unsigned char mac[6] = {0x40, 0x00, 0x10, 0xAB, 0x00, 0x0F};
  vga_links_format_mac(text, sizeof text, mac);
  EXPECT_STREQ(text, "400010AB000F");
  const unsigned char zero[6] = {};
  vga_links_format_mac(text, sizeof text, zero);
  EXPECT_STREQ(text, "") << "shown as none";
  // With 72 in the first byte, the four bytes after it are printed in decimal. Four zero bytes
  // count as no address and return 0.
  const unsigned char v4[5] = {72, 10, 1, 2, 254};
  ASSERT_EQ(vga_links_format_ip(text, sizeof text, v4, sizeof v4), 1);
  EXPECT_STREQ(text, "10.1.2.254");
  const unsigned char v4zero[5] = {72, 0, 0, 0, 0};
  EXPECT_EQ(vga_links_format_ip(text, sizeof text, v4zero, sizeof v4zero), 0);
  // With 96 in the first byte, the second counts the characters of the name: 6 takes "host.a" and
  // leaves the X out.
  const unsigned char host[9] = {96, 6, 'h', 'o', 's', 't', '.', 'a', 'X'};
  ASSERT_EQ(vga_links_format_ip(text, sizeof text, host, sizeof host), 1);
  EXPECT_STREQ(text, "host.a") << "the counted name, not what follows it";
  // The count of 200 is larger than the three bytes left, so the length passed in sets the limit.
  const unsigned char cut[5] = {96, 200, 'a', 'b', 'c'};
  ASSERT_EQ(vga_links_format_ip(text, sizeof text, cut, sizeof cut), 1);
  EXPECT_STREQ(text, "abc") << "never past the entry";
  struct Cause {
    NB_UCHAR cause;
    NB_USHORT message;
  } causes[] = {{0, 367}, {1, 369}, {2, 368}, {3, 365}, {4, 366}};
  for (const Cause &c : causes) EXPECT_EQ(vga_links_cause_message(c.cause), c.message) << int(c.cause);
  struct Branch {
    NB_UCHAR type;
    NB_USHORT message;
  } branch[] = {{0, 373}, {1, 374}, {2, 373}, {3, 373}, {4, 375}, {255, 375}, {9, 0}};
  for (const Branch &b : branch) EXPECT_EQ(vga_links_branch_message(b.type), b.message) << int(b.type);
  // The adjacent node: by the adjacent kind (585), else the learnt type (34).
  struct Adjacent {
    NB_UCHAR kind, type;
    bool named;
    NB_USHORT message;
    std::size_t name_at;
  } adjacent[] = {{5, 0, true, 357, 568}, {6, 0, true, 361, 568}, {7, 0, true, 361, 568}, {8, 0, true, 359, 568},
                  {9, 0, true, 359, 568}, {2, 2, true, 363, 17},  {3, 4, true, 358, 17},  {2, 1, true, 360, 17},
                  {2, 0, true, 362, 17},  {2, 2, false, 362, 17}};
  for (const Adjacent &a : adjacent) {
    SCOPED_TRACE(std::to_string(a.kind) + "/" + std::to_string(a.type));
    std::vector<unsigned char> entry(1000, 0);
    entry[585] = a.kind;
    entry[34] = a.type;
    // This fills bytes 17 to 33 with the EBCDIC letter A and stops just before the type at 34.
    if (a.named) std::memset(entry.data() + 17, 0xC1, 17);
    const unsigned char *name = nullptr;
    EXPECT_EQ(vga_links_adjacent(entry.data(), &name), a.message);
    // The name comes back as a pointer into the entry, not as a copy, so it is valid only as long
    // as the entry is.
    EXPECT_EQ(name, entry.data() + a.name_at);
  }
}

}  // namespace
