// Refresh checks: a data_lost indication of each kind makes the store read
// that kind again and leaves it equal to the node's; the link-station check
// pages on past pages it knows nothing of and sweeps only after the last; a
// second LU 0 to 3 check restarts the running one; the LU 0 to 3 check moves
// an LU from one emulator user to another; the directory check stands in for
// the build's own directory query and the build still ends.
#include <gtest/gtest.h>

#include <functional>

#include "platform/nof/simengine.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_indications.h"
#include "vga/frame/vgafrm.h"
#include "vga/verbs/vgaindi.h"
#include "nof/vganap.h"

// The rows run on one domain and are never undone, so each works on what the earlier ones left. A
// new row needs an object whose starting value differs from what its equal() expects; otherwise
// equal() would pass without the store having been read again.
TEST_F(IndicationTest, DataLostOnEachKindReadsItAgain) {
  build_sample();
  VGA_NODE *n = central;
  struct Case {
    // Goes to nofsim::data_lost as it stands and may differ from the simulated object's own kind:
    // the dlur_pu row changes an internal_pu and the lu row a lu62.
    const char *kind;
    std::function<void()> change;  // made on the node without an indication
    NB_USHORT query;
    std::function<bool()> equal;  // the store holds what the node now says
  } cases[] = {
      {"dlc", [] { silently_set("central", "dlc", "ETHER0", "state", "inactive"); }, NAP_QUERY_DLC,
       [&] { return VGA_DLC_ENTRY::state::get(dlc_named(n, "ETHER0")->vcb) == 0; }},
      {"port", [] { silently_set("central", "port", "TRP0", "state", "inactive"); }, NAP_QUERY_PORT,
       [&] { return VGA_PORT_ENTRY::state::get(port_named(n, "TRP0")->vcb) == 0; }},
      {"ls", [] { silently_set("central", "ls", "PEERLS", "state", "stopping"); }, NAP_QUERY_LS,
       [&] { return VGA_LS_ENTRY::state::get(ls_named(n, "PEERLS")->vcb) == 8; }},
      // The build leaves PUs on link stations inactive; the node says they are active.
      {"pu", [] {}, NAP_QUERY_PU, [&] { return VGA_PU_ENTRY::state::get(local_pu_named(n, "HOSTPU")->vcb) == 1; }},
      {"dlur_pu", [] { silently_set("central", "internal_pu", "DLURPU", "state", "inactive"); }, NAP_QUERY_DLUR_PU,
       [&] { return VGA_DLUR_PU_ENTRY::dlur_pu_status::get(local_pu_named(n, "DLURPU")->dlur_data) != 1; }},
      {"down_pu", [] {}, NAP_QUERY_DOWNSTREAM_PU,
       [&] { return VGA_PU_ENTRY::state::get(down_pu_named(n, "DLPU1")->vcb) == 1; }},
      {"lu", [] { silently_set("central", "lu62", "LU62DEP", "state", "inactive"); }, NAP_QUERY_LOCAL_LU,
       [&] { return VGA_LOCAL_LU_ENTRY::state::get(lu62_named(n, "LU62DEP")->vcb) == 0; }},
      {"lu03", [] { silently_set("central", "lu03", "HPRT0001", "state", "active"); }, NAP_QUERY_LU_0_TO_3,
       [&] { return VGA_LU03_ENTRY::plu_active::get(lu03_named(n, "HOSTPU", "HPRT0001")->vcb) == 1; }},
      {"down_lu", [] { silently_set("central", "downstream_lu", "BRLU003", "state", "active"); },
       NAP_QUERY_DOWNSTREAM_LU,
       [&] { return VGA_DOWNSTREAM_LU_ENTRY::plu_active::get(down_lu_named(n, "BRPU", "BRLU003")->vcb) == 1; }},
      {"down_lu",
       [] {
         // Covers an LU the store has no record of. This check has to create the record, where the
         // link-station check adds none.
         silently_add("central", "downstream_lu", "DLLU0003",
                      {{"pu", "DLPU1"}, {"number", "3"}, {"state", "active"}, {"origin", "dlur"}});
       },
       NAP_QUERY_DOWNSTREAM_LU, [&] { return down_lu_named(n, "DLPU1", "DLLU0003") != nullptr; }},
      {"plu",
       [] {
         // The mode goes before its partner, so the node is not left with a mode in use under a
         // partner that is gone. A failed removal leaves only this lambda; the loop below still
         // goes on to send the indication.
         ASSERT_NO_FATAL_FAILURE(silently_remove("central", "mode_in_use", "LUA APPN.ASTOCK QPCSUPP"));
         ASSERT_NO_FATAL_FAILURE(silently_remove("central", "partner", "LUA APPN.ASTOCK"));
       },
       NAP_QUERY_PARTNER_LU, [&] { return plu_named(lu62_named(n, "LUA"), "APPN.ASTOCK") == nullptr; }},
      {"mode", [] { silently_set("central", "mode_in_use", "LUA APPN.PEERLU1 #INTER", "active_sessions", "5"); },
       NAP_QUERY_MODE,
       [&] { return mode_named(plu_named(lu62_named(n, "LUA"), "APPN.PEERLU1"), "#INTER")->act_sess_count == 5; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    c.change();
    // Emptied for each row so that the count below covers this indication alone. The two down_lu
    // rows wait for the same query, and the second could otherwise pass on the first one's.
    nofsim::clear_received();
    ASSERT_EQ(nofsim::data_lost("central", c.kind), 1);
    settle();
    // Only a lower bound holds, since a check may take several pages to read one kind.
    EXPECT_GE(count_of(c.query, "central"), 1u);
    EXPECT_TRUE(c.equal());
    EXPECT_EQ(gvga_exit_code, 0);
  }
  // Taken once after the loop, so an assertion recorded during any of the rows fails the test
  // here.
  EXPECT_TRUE(assertion_texts(take_records()).empty());
}

TEST_F(IndicationTest, TheLinkStationCheckPagesPastUnknownEntriesAndSweepsAfterTheLastPage) {
  build_sample();
  // First in the node's order, and unknown to the store.
  silently_add("central", "ls", "#NEWLS", {{"port", "ETHP0"}, {"state", "active"}});
  // OLDLS now exists only in the store. No page will mention it, so only the sweep at the end of
  // the check can delete it.
  ASSERT_NO_FATAL_FAILURE(silently_remove("central", "ls", "OLDLS"));
  // With one entry a page, #NEWLS fills the first page alone and the check meets a page on which
  // it knows nothing. Taking that page for the end of the list would leave the other stations
  // unread.
  nofsim::split_pages(NAP_QUERY_LS, 1);
  ASSERT_EQ(nofsim::data_lost("central", "ls"), 1);
  settle();
  // The node lists at least #NEWLS and the five stations named below, which at one entry a page
  // makes six queries or more.
  EXPECT_GE(count_of(NAP_QUERY_LS, "central"), 6u) << "one page per link station";
  EXPECT_EQ(ls_named(central, "OLDLS"), nullptr) << "the node no longer reports it";
  // A sweep made before the last page would have deleted those of these stations that had not been
  // reported yet.
  for (const char *kept : {"HOSTLS", "PEERLS", "BRANCHLS", "DLURLS", "@I000001"}) {
    EXPECT_NE(ls_named(central, kept), nullptr) << kept;
  }
  EXPECT_EQ(ls_named(central, "#NEWLS"), nullptr) << "the check adds no link station";
}

TEST_F(IndicationTest, ASecondLu0To3CheckRestartsTheRunningOne) {
  build_sample();
  // The held reply keeps the first check running. Without it the check could finish before the
  // second indication arrives, and there would be nothing to restart.
  nofsim::hold(NAP_QUERY_LU_0_TO_3);
  ASSERT_EQ(nofsim::data_lost("central", "lu03"), 1);
  pump_until([] { return nofsim::held_count() == 1; });
  ASSERT_EQ(nofsim::held_count(), 1u);
  ASSERT_NO_FATAL_FAILURE(silently_set("central", "lu03", "HPRT0001", "state", "active"));
  ASSERT_EQ(nofsim::data_lost("central", "lu03"), 1);
  settle();
  EXPECT_EQ(count_of(NAP_QUERY_LU_0_TO_3, "central"), 1u) << "no second check runs beside the first";
  // Holding ends before the release, so that the queries the restarted check sends once the first
  // reply arrives are answered and not held in their turn.
  nofsim::stop_holding();
  nofsim::release();
  settle();
  std::vector<nofsim::Received> q = received_of(NAP_QUERY_LU_0_TO_3, "central");
  ASSERT_GE(q.size(), 2u);
  // Bytes 38 to 45 of the query hold the name of the PU to read from. The same name in the first
  // two queries shows that the second does not continue from the first reply.
  EXPECT_EQ(ebcdic_name(q[1].block.data() + 38, 8), ebcdic_name(q[0].block.data() + 38, 8))
      << "it starts over from the first PU";
  EXPECT_EQ(VGA_LU03_ENTRY::plu_active::get(lu03_named(central, "HOSTPU", "HPRT0001")->vcb), 1);
}

TEST_F(IndicationTest, TheLu0To3CheckMovesAnLuFromOneUserToAnother) {
  build_sample();
  VGA_LU03 *lu = lu03_named(central, "HOSTPU", "HDSP0002");
  VGA_USER *alice = user_named("alice"), *bob = user_named("bob");
  ASSERT_NE(lu, nullptr);
  ASSERT_NE(alice, nullptr);
  ASSERT_NE(bob, nullptr);
  // The LU has to start with alice, so that the check must both take it from one user and give it
  // to another.
  ASSERT_EQ(lu->user, alice);
  // Either user may have other sessions in the sample, so the counts are compared with their
  // starting values and not with fixed numbers.
  const NB_LONG alice_count = alice->session_count, bob_count = bob->session_count;
  ASSERT_NO_FATAL_FAILURE(silently_set("central", "lu03", "HDSP0002", "user", "bob"));
  ASSERT_EQ(nofsim::data_lost("central", "lu03"), 1);
  settle();
  EXPECT_EQ(lu->user, bob);
  EXPECT_EQ(alice->session_count, alice_count - 1);
  EXPECT_EQ(bob->session_count, bob_count + 1);
  // The user is kept twice, as the link to the user record and as a name of 32 bytes in the LU's
  // own block. Both must move together.
  EXPECT_EQ(local_name(VGA_LU03_ENTRY::user_name::ptr(lu->vcb), 32), "bob");
  EXPECT_TRUE(assertion_texts(take_records()).empty());
}

TEST_F(IndicationTest, TheDirectoryCheckReadsTheDirectoryAgain) {
  // Switched on before the build, because the entries counted below are those the build has read.
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  build_sample();
  const std::size_t entries = tree_records<VGA_DIR>(central->dir_tree).size();
  ASSERT_GT(entries, 0u);
  ASSERT_EQ(nofsim::data_lost("central", "dir"), 1);
  settle();
  EXPECT_GE(count_of(NAP_QUERY_DIRECTORY_ENTRY, "central"), 1u);
  // The node's directory has not changed, so a second reading must neither double the entries nor
  // lose one.
  EXPECT_EQ(tree_records<VGA_DIR>(central->dir_tree).size(), entries);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, ADirectoryEntryWithNoPlaceIsSkippedAndRecorded) {
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  build_sample();
  const std::size_t entries = tree_records<VGA_DIR>(central->dir_tree).size();
  // Drops what the build recorded, so that the search below sees only records made from here on.
  take_records();
  // The entry's name fills bytes 14 to 30 with its type at 32, and the parent's name fills 34 to
  // 50 with its type at 52. The bytes not set stay zero.
  std::vector<unsigned char> b = block_of(0x4002, 56);
  put(b, 14, fq17("APPN.ORPHAN"));
  b[32] = 243;  // an LU
  put(b, 34, fq17("APPN.NONODE"));
  b[52] = 246;  // under a network node the store does not hold
  ASSERT_EQ(nofsim::indicate("central", 0, b), 1);
  settle();
  EXPECT_EQ(tree_records<VGA_DIR>(central->dir_tree).size(), entries);
  bool recorded = false;
  // Other records may stand beside it; a single one with subcode 7, the site for a directory entry
  // without its parent, is enough.
  for (const NbaRecord &r : take_records()) recorded |= r.code == VGA_PD_MISSING_OWNER && r.subcode == 7;
  EXPECT_TRUE(recorded);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, ADirectoryCheckDuringTheBuildTakesOverItsDirectoryQueryAndTheBuildEnds) {
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  nofsim::hold(NAP_QUERY_DIRECTORY_ENTRY);
  // build_sample() waits for the build to end, which the held query prevents. The test therefore
  // starts the build itself and looks the node up by name, and central stays null.
  start_build();
  pump_until([] { return received_of(NAP_QUERY_DIRECTORY_ENTRY, "central").size() == 1; }, 8000);
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  // Flag 13 stands for the build's outstanding directory query: it is 1 while the reply is held
  // and must be 0 once the build has ended.
  ASSERT_EQ(node->startup_flags[13], 1u);
  // Called while the build's own query is unanswered. The check must then also do what the build
  // expected of that query, which is to clear the flag and let the build go on.
  vga_start_check_dir(node);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  EXPECT_EQ(node->startup_flags[13], 0u);
  EXPECT_TRUE(flags_set(node).empty());
  // Exactly one of each shows that the build was not carried on twice, once for its own reply and
  // once for the check's.
  EXPECT_EQ(count_of(NAP_QUERY_PARTNER_LU_DEFINITION, "central"), 1u);
  EXPECT_EQ(count_of(NAP_QUERY_LU62_TIMEOUT, "central"), 1u);
  EXPECT_GT(tree_records<VGA_DIR>(node->dir_tree).size(), 0u);
  EXPECT_EQ(gvga_exit_code, 0);
}
