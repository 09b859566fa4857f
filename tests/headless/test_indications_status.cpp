// Status indications of a running node: each kind changes its record's kept
// state bytes and asks for its line to be redrawn; a port that becomes active
// is read again; a dynamic link station is read with its downstream LUs; an
// LU 0 to 3 whose application connection starts is read in detail; copies
// of another administrator's start and stop verbs; and the NOF status,
// server and SNA network file indications of the domain.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/base/nba.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_indications.h"
#include "vga/frame/vgafrm.h"
#include "vga/verbs/vgaindi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// Returns a copy, so a later indication does not alter what was read. The range is not checked and
// must lie within the block.
std::vector<unsigned char> bytes_of(const unsigned char *p, std::size_t off, std::size_t n) {
  return std::vector<unsigned char>(p + off, p + off + n);
}
}  // namespace

// Reads the kept blocks at raw offsets and not through the entry accessors, so the test ties down
// the layout as well as the values.
TEST_F(IndicationTest, EachKindChangesItsRecordsKeptStateBytes) {
  build_sample();
  VGA_NODE *n = central;
  struct Case {
    const char *kind;
    const char *name;
    const char *state;
    // A function, because the bytes are read twice, before and after the indication, and the
    // record is looked up anew each time.
    std::function<std::vector<unsigned char>()> kept;  // the kept bytes the indication sets
    std::vector<unsigned char> before, after;
    // False only for the DLC: its state byte changes, but the indication must not count a redraw.
    bool redrawn;
  } cases[] = {
      {"dlc", "ETHER0", "inactive", [&] { return bytes_of(dlc_named(n, "ETHER0")->vcb, 12, 1); }, {1}, {0}, false},
      {"port", "TRP0", "inactive", [&] { return bytes_of(port_named(n, "TRP0")->vcb, 12, 1); }, {1}, {0}, true},
      {"ls", "PEERLS", "stopping", [&] { return bytes_of(ls_named(n, "PEERLS")->vcb, 15, 1); }, {1}, {8}, true},
      // The build leaves PUs on link stations inactive until they report.
      {"pu", "HOSTPU", "active", [&] { return bytes_of(local_pu_named(n, "HOSTPU")->vcb, 66, 1); }, {0}, {1}, true},
      {"dlur_pu", "DLURPU", "inactive", [&] { return bytes_of(local_pu_named(n, "DLURPU")->dlur_data, 115, 1); },
       {1}, {7}, true},
      {"down_pu", "DLPU1", "active", [&] { return bytes_of(down_pu_named(n, "DLPU1")->vcb, 66, 1); }, {0}, {1},
       true},
      {"lu03", "HPRT0001", "active", [&] { return bytes_of(lu03_named(n, "HOSTPU", "HPRT0001")->vcb, 12, 3); },
       {1, 0, 0}, {1, 0, 1}, true},
      {"lu", "LU62DEP", "inactive", [&] { return bytes_of(lu62_named(n, "LU62DEP")->vcb, 308, 1); }, {1}, {0}, true},
      {"down_lu", "BRLU003", "active", [&] { return bytes_of(down_lu_named(n, "BRPU", "BRLU003")->vcb, 12, 2); },
       {1, 0}, {1, 1}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    // Proves that the row starts from another value, so that the comparison after the indication
    // cannot pass without a change.
    EXPECT_EQ(c.kept(), c.before);
    const NB_ULONG redraws = gvga_ind_redraws;
    // Unlike silently_set, this changes the simulated object and sends the indication for it in
    // one call.
    ASSERT_TRUE(nofsim::set_state("central", c.kind, c.name, c.state));
    settle();
    // Neighbouring bytes are compared too where the row reads several. The lu03 row goes from 1,
    // 0, 0 to 1, 0, 1, so only the last of its three bytes may move.
    EXPECT_EQ(c.kept(), c.after);
    // Any rise counts as redrawn, however many redraws were asked for; a row marked false allows
    // none at all.
    EXPECT_EQ(gvga_ind_redraws > redraws, c.redrawn);
  }
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(assertion_texts(take_records()).empty());
}

TEST_F(IndicationTest, LinkStationStatesFollowTheStateTable) {
  build_sample();
  // The node and the store use different codes: the node's 1 is kept as 2, its 3 as 8 and its 0x11
  // as 1. New states 2 and 0x80 also take bit 0x01 out of the activation byte, so 0x03 becomes
  // 0x02; the other rows leave it alone.
  struct Case {
    unsigned char new_state;
    unsigned char kept_state;  // byte 15 afterwards
    unsigned char activation;  // byte 141 afterwards, from 0x03 before
  } cases[] = {{1, 2, 0x03}, {2, 0, 0x02}, {3, 8, 0x03}, {4, 0x10, 0x03},
               {0x20, 0, 0x03}, {0x80, 0, 0x02}, {0x11, 1, 0x03}};
  VGA_LS *ls = ls_named(central, "PEERLS");
  ASSERT_NE(ls, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.new_state));
    // Both bytes are set back for each row. After the row for state 2 the activation would be
    // 0x02, and the row for state 3 could no longer show that it leaves 0x03 untouched.
    VGA_LS_ENTRY::state::set(ls->vcb, 1);
    VGA_LS_ENTRY::activation::set(ls->vcb, 0x03);
    // The station's name starts at byte 14 and the adjacent CP name fills 70 to 86. The session
    // count is at 88, the new state at 90 and the TG number at 164.
    std::vector<unsigned char> b = block_of(0x4006, 168);
    put(b, 14, local8("PEERLS"));
    put(b, 70, fq17("APPN.PEERNN"));
    b[87] = 2;
    b[88] = 5;  // 5 sessions
    b[90] = c.new_state;
    b[164] = 21;
    ASSERT_EQ(nofsim::indicate("central", 0, b), 1);
    settle();
    EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), c.kept_state);
    EXPECT_EQ(VGA_LS_ENTRY::activation::get(ls->vcb), c.activation);
    // The rest of the indication is kept whatever the new state is: even the rows that end with
    // state 0 must hold the 5 sessions, the CP name and TG 21.
    EXPECT_EQ(VGA_LS_ENTRY::active_sessions::get(ls->vcb), 5);
    EXPECT_EQ(fq_name(VGA_LS_ENTRY::adjacent_cp_name::ptr(ls->vcb)), "APPN.PEERNN");
    EXPECT_EQ(VGA_LS_ENTRY::tg_number::get(ls->vcb), 21);
  }
}

TEST_F(IndicationTest, APortThatBecomesActiveIsReadAgainAndOneThatStopsIsNot) {
  build_sample();
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCP0", "active"));
  settle();
  std::vector<nofsim::Received> q = received_of(NAP_QUERY_PORT, "central");
  ASSERT_EQ(q.size(), 1u);
  // The query must start from a key, and that key, at byte 38, must be the port that changed. Only
  // the one option bit is tested, as others may be set in the same byte.
  EXPECT_EQ(q[0].block.at(36) & VGA_LIST_FROM_KEY, VGA_LIST_FROM_KEY);
  EXPECT_EQ(local_name(q[0].block.data() + 38, 8), "SDLCP0");
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "SDLCP0")->vcb), 1);
  // Forgets the query made for the start, so that the count of 0 below speaks for the stop alone.
  nofsim::clear_received();
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCP0", "inactive"));
  settle();
  EXPECT_EQ(count_of(NAP_QUERY_PORT), 0u);
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "SDLCP0")->vcb), 0);
}

TEST_F(IndicationTest, ADynamicLinkStationIsReadWithItsDownstreamLusPageByPage) {
  build_sample();
  // The LUs are put on the node before its link station appears and without an indication, so the
  // store can learn of them only from the query that follows the new station.
  for (int i = 2; i <= 4; ++i) {
    silently_add("central", "downstream_lu", "DYNLU00" + std::to_string(i),
                 {{"pu", "DLPU9"}, {"number", std::to_string(i)}, {"state", "active"}, {"origin", "dlur"}});
  }
  // One LU a page makes the three LUs added above take at least three queries, so the reading has
  // to go on after the first reply.
  nofsim::split_pages(NAP_QUERY_DOWNSTREAM_LU, 1);
  ASSERT_TRUE(nofsim::dynamic_ls_appears("central", "@I000002", "ETHP0", "DLPU9"));
  settle();
  VGA_LS *ls = ls_named(central, "@I000002");
  ASSERT_NE(ls, nullptr);
  EXPECT_EQ(VGA_LS_ENTRY::dynamic::get(ls->vcb), 1);
  // One query is enough, because only the new station is read and not the whole list.
  ASSERT_EQ(count_of(NAP_QUERY_LS, "central"), 1u);
  std::vector<nofsim::Received> pages = received_of(NAP_QUERY_DOWNSTREAM_LU, "central");
  EXPECT_GE(pages.size(), 3u);
  // Each page must name DLPU9, which shows that the reading keeps to the PU of the new station and
  // does not run on into other PUs.
  for (const nofsim::Received &p : pages) EXPECT_EQ(ebcdic_name(p.block.data() + 38, 8), "DLPU9");
  for (const char *lu : {"DYNLU002", "DYNLU003", "DYNLU004"}) EXPECT_NE(down_lu_named(central, "DLPU9", lu), nullptr) << lu;
  // Removed: a dynamic link station goes, a defined one keeps its record.
  ASSERT_NO_FATAL_FAILURE(silently_remove("central", "ls", "@I000002"));
  // The object has already left the node when this is called, so the indication reports a removal
  // and not a new state.
  ASSERT_EQ(nofsim::status_changed("central", "ls", "@I000002"), 1);
  ASSERT_NO_FATAL_FAILURE(silently_remove("central", "ls", "PEERLS"));
  ASSERT_EQ(nofsim::status_changed("central", "ls", "PEERLS"), 1);
  settle();
  EXPECT_EQ(ls_named(central, "@I000002"), nullptr);
  // The same removal leaves PEERLS in the store with state 0, since it is a defined station and
  // can be started again.
  ASSERT_NE(ls_named(central, "PEERLS"), nullptr);
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_named(central, "PEERLS")->vcb), 0);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, AnApplicationConnectionIsReadInDetailAndItsEndReleasesTheUser) {
  build_sample();
  VGA_LU03 *lu = lu03_named(central, "HOSTPU", "HPRT0001");
  ASSERT_NE(lu, nullptr);
  ASSERT_EQ(lu->user, nullptr);
  // All three fields are changed before the single status_changed below, so the node reports the
  // finished connection once and one detail query is expected.
  ASSERT_NO_FATAL_FAILURE(silently_set("central", "lu03", "HPRT0001", "state", "active"));
  ASSERT_NO_FATAL_FAILURE(silently_set("central", "lu03", "HPRT0001", "user", "alice"));
  ASSERT_NO_FATAL_FAILURE(silently_set("central", "lu03", "HPRT0001", "user_kind", "emulator"));
  const NB_ULONG redraws = gvga_ind_redraws;
  ASSERT_EQ(nofsim::status_changed("central", "lu03", "HPRT0001"), 1);
  // Waits only until the query has been sent. The block is looked at before settle() lets the rest
  // of the exchange run out.
  pump_until([] { return count_of(NAP_QUERY_LU_0_TO_3, "central") == 1; });
  std::vector<nofsim::Received> q = received_of(NAP_QUERY_LU_0_TO_3, "central");
  ASSERT_EQ(q.size(), 1u);
  // The LU name follows the PU name of bytes 38 to 45, so the query asks for this one LU and not
  // only for its PU.
  EXPECT_EQ(ebcdic_name(q[0].block.data() + 46, 8), "HPRT0001");
  settle();
  EXPECT_GT(gvga_ind_redraws, redraws);
  // The mark must be gone once the reply has been handled, as no query for this LU is outstanding
  // any more.
  EXPECT_EQ(lu->user_query_pending, 0);
  EXPECT_EQ(VGA_LU03_ENTRY::appl_conn_active::get(lu->vcb), 1);
  EXPECT_EQ(lu->user, user_named("alice"));
  // The connection ends: the user and its data go at once, without a query.
  nofsim::clear_received();
  // Only the user is taken away while the LU's state stays active, so what ends is the application
  // connection and not the LU's session.
  nofsim::engine().domain.node_file("central")->find("lu03", "HPRT0001")->remove_field("user");
  ASSERT_EQ(nofsim::status_changed("central", "lu03", "HPRT0001"), 1);
  settle();
  EXPECT_EQ(count_of(NAP_QUERY_LU_0_TO_3), 0u);
  EXPECT_EQ(VGA_LU03_ENTRY::appl_conn_active::get(lu->vcb), 0);
  EXPECT_EQ(lu->user, nullptr);
  // As wide as the field itself, so the whole of user_data must be cleared. Anything left would
  // show the former user's data on an LU that has no user.
  std::vector<unsigned char> zero(VGA_LU03_ENTRY::user_data::width, 0);
  EXPECT_EQ(bytes_of(lu->vcb, VGA_LU03_ENTRY::user_data::off, zero.size()), zero);
}

TEST_F(IndicationTest, AnLu0To3IndicationNamingADependentLu62ChangesNothing) {
  build_sample();
  VGA_LU62 *lu = lu62_named(central, "LU62DEP");
  ASSERT_NE(lu, nullptr);
  // A copy of the whole block, so a change to any byte shows. This relies on vcb being an array
  // inside the record; for a pointer, sizeof would cover only the pointer.
  std::vector<unsigned char> kept(lu->vcb, lu->vcb + sizeof lu->vcb);
  // The PU name fills bytes 13 to 20 and the LU name 21 to 28. Both exist in the store, but the LU
  // there is an LU 6.2 and must not be treated as an LU 0 to 3.
  std::vector<unsigned char> b = block_of(0x4010, 84);
  put(b, 13, ebcdic8("HOSTPU"));
  put(b, 21, ebcdic8("LU62DEP"));
  b[78] = 0;
  b[79] = 0;
  b[80] = 0;
  ASSERT_EQ(nofsim::indicate("central", 0, b), 1);
  // The second indication differs only in this byte. Both must be turned away in the same manner,
  // and neither may start a detail query.
  b[79] = 1;
  ASSERT_EQ(nofsim::indicate("central", 0, b), 1);
  settle();
  EXPECT_EQ(std::vector<unsigned char>(lu->vcb, lu->vcb + sizeof lu->vcb), kept);
  EXPECT_EQ(count_of(NAP_QUERY_LU_0_TO_3), 0u);
  // Recorded as an LU 0 to 3 the PU does not hold, once for each indication.
  int recorded = 0;
  for (const NbaRecord &r : take_records()) recorded += r.code == VGA_PD_MISSING_OWNER && r.subcode == 12;
  EXPECT_EQ(recorded, 2);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, SessionsThatComeAndGoKeepTheCounts) {
  build_sample();
  VGA_LU62 *lu = lu62_named(central, "LUA");
  ASSERT_NE(lu, nullptr);
  // The LU may have sessions with other partners, so its total is followed relative to this value.
  const NB_ULONG total = lu->act_sess_count;
  ASSERT_TRUE(nofsim::sessions_changed("central", "LUA", "APPN.NEWLU", "#BATCH", 3, "APPN.PEERNN"));
  settle();
  // The indication has to bring in the partner and the mode if the store lacks them; without
  // either, this lookup gives null.
  VGA_MODE *mode = mode_named(plu_named(lu, "APPN.NEWLU"), "#BATCH");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->act_sess_count, 3u);
  EXPECT_EQ(lu->act_sess_count, total + 3);
  ASSERT_TRUE(nofsim::sessions_changed("central", "LUA", "APPN.NEWLU", "#BATCH", 1));
  settle();
  // The number in an indication is the new count and not a difference. Going from 3 to 1 leaves
  // the mode at 1 and takes 2 off the LU's total, which ends at total + 1.
  EXPECT_EQ(mode_named(plu_named(lu, "APPN.NEWLU"), "#BATCH")->act_sess_count, 1u);
  EXPECT_EQ(lu->act_sess_count, total + 1);
  ASSERT_TRUE(nofsim::sessions_changed("central", "LUA", "APPN.NEWLU", "#BATCH", 0));
  settle();
  EXPECT_EQ(plu_named(lu, "APPN.NEWLU"), nullptr) << "the partner went with its last mode";
  EXPECT_EQ(lu->act_sess_count, total);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, AModeWithNoSessionsDeletesTheDependentLusPartner) {
  build_sample();
  VGA_LU62 *lu = lu62_named(central, "LU62DEP");
  ASSERT_NE(plu_named(lu, "HOSTNET.TXNPROD"), nullptr);
  std::vector<unsigned char> b = block_of(0x4007, 108);
  // The indication names the LU by its local alias, DEPLU, while lu62_named() looks it up as
  // LU62DEP. The handler has to get from the alias to the same record.
  put(b, 14, local8("DEPLU"));
  put(b, 30, fq17("HOSTNET.TXNPROD"));
  put(b, 47, ebcdic8("#INTER"));
  ASSERT_EQ(nofsim::indicate("central", 0, b), 1);  // count 0
  settle();
  EXPECT_EQ(plu_named(lu, "HOSTNET.TXNPROD"), nullptr);
  // The sessions of the deleted partner must leave the LU's total as well, which here brings it
  // down to 0.
  EXPECT_EQ(lu->act_sess_count, 0u);
}

// ---------------------------------------------------------------- management copies
TEST_F(IndicationTest, ACopyOfStopPortStopsThePortAndItsLinkStationsAndQueuesNothing) {
  build_sample();
  // Plays another administrator who stops the port. The program itself has asked for nothing and
  // sees only the copy of the verb.
  ASSERT_TRUE(nofsim::other_admin_manage("central", NAP_STOP_PORT, "TRP0"));
  settle();
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "TRP0")->vcb), 0);
  // PEERLS runs over TRP0, so it has to go down with the port without an indication of its own.
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_named(central, "PEERLS")->vcb), 0);
  EXPECT_EQ(VGA_DLC_ENTRY::state::get(dlc_named(central, "TR0")->vcb), 1) << "its DLC keeps running";
  EXPECT_TRUE(nofsim::received().empty()) << "no verb was sent";
  // Looked at as well as the received list, because a verb still waiting in the queue has not
  // reached the node and would not show there.
  EXPECT_EQ(nb_list_first(&gvga_nof_queue), nullptr);
}

TEST_F(IndicationTest, CopiesOfStartAndStopVerbsApplyTheirSuccessBranches) {
  build_sample();
  // The rows depend on their order. SDLC0 and OLDLS are started before they are stopped, and the
  // DLURPU rows take turns at stop and start, so each begins from the opposite state. Moved about,
  // a row could pass without changing anything.
  struct Case {
    NB_USHORT opcode;
    const char *name;
    int bits;
    std::function<int()> state;
    int expected;
  } cases[] = {
      {VGA_OPC_START_DLC, "SDLC0", 0, [&] { return VGA_DLC_ENTRY::state::get(dlc_named(central, "SDLC0")->vcb); }, 1},
      {NAP_STOP_DLC, "SDLC0", 0, [&] { return VGA_DLC_ENTRY::state::get(dlc_named(central, "SDLC0")->vcb); }, 0},
      {NAP_START_PORT, "SDLCP0", 0, [&] { return VGA_PORT_ENTRY::state::get(port_named(central, "SDLCP0")->vcb); },
       1},
      {NAP_START_LS, "OLDLS", 0, [&] { return VGA_LS_ENTRY::state::get(ls_named(central, "OLDLS")->vcb); }, 1},
      {NAP_STOP_LS, "OLDLS", 0, [&] { return VGA_LS_ENTRY::state::get(ls_named(central, "OLDLS")->vcb); }, 0},
      {NAP_STOP_INTERNAL_PU, "DLURPU", 0,
       [&] { return VGA_PU_ENTRY::state::get(local_pu_named(central, "DLURPU")->vcb); }, 0},
      {NAP_START_INTERNAL_PU, "DLURPU", 0,
       [&] { return VGA_PU_ENTRY::state::get(local_pu_named(central, "DLURPU")->vcb); }, 1},
      // The DLUR status its line shows follows the node's indications.
      {NAP_STOP_INTERNAL_PU, "DLURPU", 0,
       [&] { return VGA_DLUR_PU_ENTRY::dlur_pu_status::get(local_pu_named(central, "DLURPU")->dlur_data); }, 7},
      {NAP_START_INTERNAL_PU, "DLURPU", 0,
       [&] { return VGA_DLUR_PU_ENTRY::dlur_pu_status::get(local_pu_named(central, "DLURPU")->dlur_data); }, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.opcode);
    ASSERT_TRUE(nofsim::other_admin_manage("central", c.opcode, c.name, c.bits));
    settle();
    EXPECT_EQ(c.state(), c.expected);
  }
  // A copy that only enables a link station in state 16 adds the enable bits
  // and makes it inactive.
  VGA_LS *ls = ls_named(central, "OLDLS");
  // Written straight into the store, and the activation cleared with it, so that the bits seen
  // afterwards can come only from the copy.
  VGA_LS_ENTRY::state::set(ls->vcb, 0x10);
  VGA_LS_ENTRY::activation::set(ls->vcb, 0);
  // With bits 2 the copy enables but does not start: activation goes from 0 to 2 and the state
  // from 0x10 to 0. The same opcode with bits 0, as in the rows above, makes the station active.
  ASSERT_TRUE(nofsim::other_admin_manage("central", NAP_START_LS, "OLDLS", 2));
  settle();
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), 0);
  EXPECT_EQ(VGA_LS_ENTRY::activation::get(ls->vcb), 2);
  EXPECT_TRUE(nofsim::received().empty());
}

TEST_F(IndicationTest, ACopyForANodeTheStoreHoldsStoppedChangesNothing) {
  build_sample();
  // Only the store's view is changed; the simulated node still runs and its copy still arrives.
  // What is tested is that the handler goes by node_state before it touches the port.
  central->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(nofsim::other_admin_manage("central", NAP_STOP_PORT, "ETHP0"));
  settle();
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "ETHP0")->vcb), 1);
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_named(central, "HOSTLS")->vcb), 1);
  // Put back, because the simulated node never stopped and the store should agree with it again.
  central->node_state = VGA_NODE_STATE_ACTIVE;
}

// ---------------------------------------------------------------- the domain
TEST_F(IndicationTest, TheNodeSoftwareStoppingEndsTheProgramWithCode167) {
  build_sample();
  // This status is the one that ends the program. The test of a lost node sends 0x1234 instead,
  // and the exit code stays 0.
  ASSERT_GE(nofsim::nof_status(0x5543, 0), 1);
  settle();
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_SYSTEM_SHUTDOWN);
  // A target of 0 stands for something not open. All of them are cleared, for the domain files and
  // for the node, so that nothing is left pointing at software that has stopped.
  EXPECT_EQ(gvga_system->config_file_target, 0u);
  EXPECT_EQ(gvga_system->net_file_target, 0u);
  EXPECT_EQ(gvga_system->logger_target, 0u);
  EXPECT_EQ(central->nof_target, 0u);
  EXPECT_EQ(central->tp_load_target, 0u);
  EXPECT_EQ(gvga_system->central_logger_name[0], 0);
  // Also when the correlator no longer names anything.
  vga_set_exit(0, 0, "", 0);
  // The exit code was set back to 0 just above, so the result below can come only from this second
  // block. It holds the same 0x5543 at byte 12, low byte first.
  std::vector<unsigned char> b = block_of(0xF019, 20);
  b[12] = 0x43;
  b[13] = 0x55;
  // Neither the target nor the correlator leads to a node or the domain here, so the handler must
  // recognise the shutdown from the status alone.
  VGA_WORK work{0, b.data(), 0xDEADBEEF};
  vga_process_nof_status_ind(&work, b.data());
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_SYSTEM_SHUTDOWN);
  // The exit code is global, so it is cleared again and does not outlast the test.
  vga_set_exit(0, 0, "", 0);
}

TEST_F(IndicationTest, ALostNodeIsReleasedAndALostTargetOfZeroMatchesNoNode) {
  build_sample();
  const std::size_t nodes = tree_records<VGA_NODE>(gvga_system->node_tree).size();
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  spare->tp_load_target = 0;  // as a node whose TP load-information file is not open
  // The lost target 0 now equals spare's cleared TP load target. Comparing the two without first
  // ruling out 0 would release spare, and the node count below would fall by one.
  ASSERT_GE(nofsim::nof_status(0x1234, 0), 1);
  settle();
  EXPECT_EQ(tree_records<VGA_NODE>(gvga_system->node_tree).size(), nodes);
  // A target of 0 would only repeat the case above, so the test makes sure that branch has a real
  // one.
  const NB_ULONG lost = nofsim::target_of("branch");
  ASSERT_NE(lost, 0u);
  ASSERT_GE(nofsim::nof_status(0x1234, lost), 1);
  settle();
  EXPECT_EQ(node_named("branch"), nullptr);
  EXPECT_NE(node_named("central"), nullptr);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, ServerFlagsGiveTheirRoles) {
  // Bit 0x04 is needed for a role: with 0x08 it gives 1, with 0x2000 or 0x4000 it gives 2. In
  // 0x200C the 0x08 wins over the 0x2000, so the role is 1, while 0x04, 0x08 or 0x2000 alone gives
  // 0.
  struct Case {
    NB_ULONG flags;
    NB_ULONG role;
  } cases[] = {{0x0C, 1}, {0x2004, 2}, {0x4004, 2}, {0x04, 0}, {0x08, 0}, {0x2000, 0}, {0x200C, 1}};
  for (const Case &c : cases) EXPECT_EQ(vga_server_role_of(c.flags), c.role) << std::hex << c.flags;
}

TEST_F(IndicationTest, AServerIndicationSetsTheRoleAndARepeatedOneChangesNothing) {
  build_sample();
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->server_role, VGA_ROLE_BACKUP);
  // The CPI-C records belong to the whole domain, so their number shows whether the domain-wide
  // data was thrown away. It must be above 0 for that to be seen.
  const std::size_t cpic = tree_records<VGA_CPIC>(gvga_system->cpic_tree).size();
  ASSERT_GT(cpic, 0u);
  // Flags 0x2004 give the backup role that branch already has, so no file may be closed and no
  // record dropped.
  ASSERT_EQ(nofsim::server_indication("branch", true, 0x2004), 1);
  settle();
  EXPECT_EQ(branch->server_role, VGA_ROLE_BACKUP);
  EXPECT_EQ(count_of(NAP_CLOSE_FILE), 0u);
  EXPECT_EQ(tree_records<VGA_CPIC>(gvga_system->cpic_tree).size(), cpic);
  // Without 0x2000 the flags give no role. Losing the backup role changes this node alone and
  // leaves the domain's files open.
  ASSERT_EQ(nofsim::server_indication("branch", true, 0x04), 1);
  settle();
  EXPECT_EQ(branch->server_role, VGA_ROLE_NONE);
  EXPECT_EQ(count_of(NAP_CLOSE_FILE), 0u) << "the master did not change";
  // A new node that has started is added with its role and built.
  ASSERT_EQ(nofsim::server_indication("newnode", true, 0x2004), 1);
  settle();
  VGA_NODE *fresh = node_named("newnode");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->server_role, VGA_ROLE_BACKUP);
  EXPECT_GE(count_of(VGA_OPC_CONNECT_NODE), 1u);
  // A new master: the domain-wide records are thrown away and read again.
  nofsim::clear_received();
  // Flags 0x0C give role 1, the master's. The log was cleared just before, so the closes, opens
  // and queries counted below all follow from this change.
  ASSERT_EQ(nofsim::server_indication("branch", true, 0x0C), 1);
  settle();
  EXPECT_GE(count_of(NAP_CLOSE_FILE), 1u);
  EXPECT_GE(count_of(NAP_OPEN_FILE), 2u) << "the domain configuration file and the SNA network file";
  EXPECT_GE(count_of(NAP_QUERY_CPIC_SIDE_INFO), 1u);
}

TEST_F(IndicationTest, TheSnaNetworkFileIndicationReleasesTheServerListWhateverItsReturnCodes) {
  build_sample();
  // The list must hold something first, or finding it empty afterwards would prove nothing.
  ASSERT_NE(AVL_FIRST(gvga_system->sna_net_tree), nullptr);
  ASSERT_EQ(nofsim::sna_net_changed(), 1);
  settle();
  // Still empty after settle(), so the indication releases the list without reading it again at
  // once.
  EXPECT_EQ(AVL_FIRST(gvga_system->sna_net_tree), nullptr);
  EXPECT_TRUE(assertion_texts(take_records()).empty());
  // The same block with primary 0 is routed too: it is no completion.
  std::vector<unsigned char> b = block_of(0xF077, 12);
  // In a completion a primary return code of 0 would mean success. The callback must therefore
  // tell this block apart by its opcode and not look for a verb that it completes.
  vga_nof_verb_callback(0, b.data(), gvga_system->corr, 0);
  EXPECT_TRUE(assertion_texts(take_records()).empty());
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, TheControlChannelAsksForTheSameIndications) {
  build_sample();
  // status and data-lost answer with a number, which is 0 for a kind nobody knows, while state
  // answers with an error for a resource that does not exist. A manage command without a name gets
  // its usage back.
  struct Case {
    const char *command;
    const char *reply;
  } cases[] = {
      {"status central port TRP0", "ok 1"},
      {"status central mode LUA APPN.PEERLU1 #INTER", "ok 1"},
      {"status central nothing X", "ok 0"},
      {"data-lost central dlc", "ok 1"},
      {"state central ls PEERLS stopping", "ok"},
      {"state central ls NOSUCH active", "error no such resource"},
      {"sessions central LUA APPN.NEWLU #BATCH 2", "ok"},
      {"dynamic-ls central @I000009 ETHP0", "ok"},
      {"manage central 0x2037 SDLCP0", "ok"},
      {"manage central 0x2037", "error usage: manage <node> <opcode> <name> [bits]"},
      {"sna-net-changed", "ok 1"},
      {"server branch start 0x2004", "ok 1"},
  };
  // The replies come before the indications have been worked through, so their effects on the
  // store are looked at only after the settle() that follows the loop.
  for (const Case &c : cases) EXPECT_EQ(nofsim::control(c.command), c.reply) << c.command;
  settle();
  // The state command's "stopping" is kept as 8, the same value the state indication of a link
  // station leaves.
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_named(central, "PEERLS")->vcb), 8);
  EXPECT_NE(mode_named(plu_named(lu62_named(central, "LUA"), "APPN.NEWLU"), "#BATCH"), nullptr);
  EXPECT_NE(ls_named(central, "@I000009"), nullptr);
  EXPECT_EQ(AVL_FIRST(gvga_system->sna_net_tree), nullptr);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(IndicationTest, IndicationsWithoutAHandlerChangeNothing) {
  build_sample();
  const NB_ULONG redraws = gvga_ind_redraws;
  for (NB_USHORT opcode : {NB_USHORT{0x400C}, NB_USHORT{0x4015}}) {
    std::vector<unsigned char> b = block_of(opcode, 64);
    b[12] = 1;  // even data_lost starts nothing
    VGA_WORK work{central->nof_target, b.data(), central->corr};
    // Called directly, past the callback, so the result depends only on how the handler treats an
    // opcode it does not know.
    vga_indication_handler(&work, b.data());
  }
  // An opcode without a handler is not dropped in silence: each of the two leaves one assertion
  // record, and nothing beyond that may happen.
  EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"0", "0"}));
  settle();
  EXPECT_TRUE(nofsim::received().empty());
  EXPECT_EQ(gvga_ind_redraws, redraws);
  EXPECT_EQ(gvga_exit_code, 0);
}

// The records of an indication whose owner the store does not hold carry
// the whole fully qualified name: the partner of a removed partner LU, and
// the parent of a directory entry that finds no place.
TEST_F(IndicationTest, MissingOwnerRecordsNameTheWholeFullyQualifiedName) {
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  build_sample();
  // Drops the records of the build, so that the first row collects only its own.
  take_records();
  struct Case {
    // Compared with the subcode of the record, which tells the places that report a missing owner
    // apart: 15 for the partner LU, 7 for the parent of a directory entry.
    NB_ULONG site;
    std::vector<unsigned char> block;
    // The opcode in hex, a bar and the name without its padding. APPN.NOSUCHLU has 13 characters,
    // so a record that treated it as an 8-byte name would stop at APPN.NOS and fail.
    const char *args;
  } cases[] = {
      {15, [] {
         // The local LU at byte 14 is one the store holds; only the partner at byte 30 is unknown.
         // The record must therefore name the partner and not the LU.
         std::vector<unsigned char> b = block_of(0x400A, 116);
         b[13] = 1;  // removed
         put(b, 14, local8("LUA"));
         put(b, 30, fq17("APPN.NOSUCHLU"));
         return b;
       }(),
       "0x400a | APPN.NOSUCHLU"},
      {7, [] {
         std::vector<unsigned char> b = block_of(0x4002, 56);
         put(b, 14, fq17("APPN.ORPHAN"));
         b[32] = 243;  // an LU
         put(b, 34, fq17("APPN.NOSUCHNN"));
         b[52] = 246;  // under a network node the store does not hold
         return b;
       }(),
       "0x4002 | APPN.NOSUCHNN"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.site);
    ASSERT_EQ(nofsim::indicate("central", 0, c.block), 1);
    settle();
    std::vector<std::string> args;
    for (const NbaRecord &r : take_records()) {
      if (r.code == VGA_PD_MISSING_OWNER && r.subcode == c.site) args.push_back(r.args);
    }
    // Comparing the whole list asks for exactly one record from this site, so a missing record
    // fails and so does a repeated one.
    EXPECT_EQ(args, std::vector<std::string>{c.args});
  }
  EXPECT_EQ(gvga_exit_code, 0);
}
