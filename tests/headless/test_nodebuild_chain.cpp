// The node build chain over the simulated node software: which verbs each
// kind of node is asked, the order of sinks and queries, the start-up flags
// that each answer clears, paging, lost targets and the side chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/store/vgadsbldi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"

std::string describe_node(VGA_NODE *node);

namespace {
// Opcodes, as the node software knows them.
enum : NB_USHORT {
  SINK = 0x4000,
  CONNECT = 0xF001,
  OPEN_FILE = 0xF004,
  PROC_MODE = 0xF003,
  QUERY_NODE = 0x212C,
};

// Every query a node's chains may send, with the flag it stands for.
const NB_USHORT kTnQueries[] = {0xF092, 0xF097, 0xF099, 0xF09B, 0xF09E, 0xF08F, 0xF0E1, 0xF0E3, 0xF094};

bool received_any(NB_USHORT opcode, const std::string &node) { return count_of(opcode, node) != 0; }

std::string upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The node file of a plain configured node: active, a network node, with
// DLUR, PU concentration, the TN server and the back-level trace not
// offered, and a little of every kind it may still have.
std::string plain_node(const std::string &name, const std::string &extra_node_fields = "") {
  return "node " + name + "\n"
         "    configured = yes\n"
         "    state = active\n"
         "    node_type = network\n"
         "    cp_name = APPN." + upper(name) + "\n"
         "    dlur = no\n"
         "    pu_concentration = no\n"
         "    tn_server = no\n"
         "    back_level_trace = no\n" +
         extra_node_fields +
         "dlc ETH0\n"
         "    type = ethernet\n"
         "    state = active\n"
         "port ETHP0\n"
         "    dlc = ETH0\n"
         "    mac = 02608C000001\n"
         "    state = active\n"
         "ls HOSTLS\n"
         "    port = ETHP0\n"
         "    adjacent_cp_type = host_xid3\n"
         "    local_pu = HPU\n"
         "    remote_mac = 400010000001\n"
         "    state = active\n"
         "lu03 DSP1\n"
         "    pu = HPU\n"
         "    number = 2\n"
         "    model = 2\n"
         "lu62 LUX\n"
         "    alias = LUX\n"
         "partner LUX APPN.FAR\n"
         "    alias = FAR\n"
         "mode_in_use LUX APPN.FAR #INTER\n"
         "    active_sessions = 1\n"
         "mode BATCHX\n"
         "    cos = #BATCH\n";
}

// The index of the first received block with that opcode on that target
// (and, for sinks, that indication opcode); npos when none.
std::size_t first_index(NB_USHORT opcode, const std::string &target, NB_USHORT sink_opcode = 0) {
  const std::vector<nofsim::Received> &all = nofsim::received();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const nofsim::Received &r = all[i];
    if (r.opcode != opcode || r.target_name != target) continue;
    if (opcode == SINK && u16_at(r.block.data(), 18) != sink_opcode) continue;
    return i;
  }
  return std::string::npos;
}
}  // namespace

// ---------------------------------------------------------------- kinds of node
TEST_F(NodeBuildTest, PlainConfiguredNodeAsksOnlyForWhatItOffers) {
  write_domain({"plain"});
  write_node("plain", plain_node("plain"));
  load_domain();
  ASSERT_TRUE(build());
  EXPECT_EQ(gvga_exit_code, 0);
  VGA_NODE *node = node_named("plain");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  EXPECT_TRUE(flags_set(node).empty());
  EXPECT_EQ(gvga_build_ended, 1);
  for (NB_USHORT f : gvga_system->startup_flags) EXPECT_EQ(f, 0);

  // Nothing the node does not offer: no TN3270 setting, no DSPU template,
  // downstream PU or LU, no DLUR PU, no back-level trace, and (no connection
  // network being defined) no connection-network port.
  for (NB_USHORT op : kTnQueries) EXPECT_FALSE(received_any(op, "plain")) << std::hex << op;
  for (NB_USHORT op : {0x20FE, 0x2120, 0x211F, 0x2127, 0x2101, 0xF0A1, 0xFC02, 0xFC10, 0xF0C2, 0xF0C6}) {
    EXPECT_FALSE(received_any(static_cast<NB_USHORT>(op), "plain")) << std::hex << op;
  }
  std::vector<NB_USHORT> sinks = sinks_registered("plain");
  for (NB_USHORT op : {0x4012, 0x4013, 0x401A, 0xFC12}) {
    EXPECT_EQ(std::count(sinks.begin(), sinks.end(), op), 0) << std::hex << op;
  }
  // What a node without those features is asked, once each.
  for (NB_USHORT op : {0x2107, 0x2113, 0x2117, 0x210B, 0x211E, 0x2109, 0x210D, 0x20FC, 0x2105, 0x2112, 0x20FA, 0x2102,
                       0x2103, 0x2104, 0x2116, 0x212B, 0xF0D4, 0x211D, 0xF02D, 0xF071, 0x2132, 0x8002, 0xF00B}) {
    EXPECT_EQ(count_of(static_cast<NB_USHORT>(op), "plain"), 1u) << std::hex << op;
  }
  // Its one local PU: its LUs, then (the walk finding that PU read) the
  // extra data, once; its local LUs: the node's control point and LUX.
  EXPECT_EQ(count_of(0x211C, "plain"), 1u);
  std::vector<nofsim::Received> extra = received_of(0xF067, "plain");
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(u16_at(extra[0].block.data(), 38), 0x5000);
  EXPECT_EQ(count_of(0x2111, "plain"), 2u);  // partners of each independent LU
  EXPECT_EQ(count_of(0x210C, "plain"), 1u);  // modes only of the LU that has partners
  EXPECT_EQ(count_of(0x212A, "plain"), 2u);  // LU-LU passwords of each
  // The TP load information, on its own file.
  EXPECT_EQ(count_of(0xF0D7, "plain"), 1u);
  EXPECT_NE(received_of(0xF0D7, "plain").at(0).target, nofsim::target_of("plain"));
}

// Outside domain mode there are no configuration servers: no node is asked
// for their trace.
TEST_F(NodeBuildTest, OutsideDomainModeNoServerTraceIsAsked) {
  write_domain({"plain"});
  write_node("plain", plain_node("plain"));
  load_domain();
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  const bool ended = build();
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  ASSERT_TRUE(ended);
  EXPECT_EQ(count_of(0xF071, "plain"), 0u);
  EXPECT_TRUE(flags_set(node_named("plain")).empty());
}

// Nodes of several kinds built side by side: what each is asked follows its
// type, its state and what its software offers.
TEST_F(NodeBuildTest, WhatANodeIsAskedFollowsItsKind) {
  write_domain({"plain", "lennode", "tnstop", "tnrun", "oldtrace", "dlurnode"});
  write_node("plain", plain_node("plain"));
  std::string len = plain_node("lennode");
  len.replace(len.find("node_type = network"), 19, "node_type = len");
  write_node("lennode", len);
  std::string tnstop = plain_node("tnstop");
  tnstop.replace(tnstop.find("state = active"), 14, "state = stopped");
  tnstop.replace(tnstop.find("tn_server = no"), 14, "tn_server = yes");
  write_node("tnstop", tnstop);
  std::string tnrun = plain_node("tnrun");
  tnrun.replace(tnrun.find("tn_server = no"), 14, "tn_server = yes");
  write_node("tnrun", tnrun);
  std::string old = plain_node("oldtrace");
  old.replace(old.find("back_level_trace = no"), 21, "back_level_trace = yes");
  write_node("oldtrace", old);
  std::string dlur = plain_node("dlurnode");
  dlur.replace(dlur.find("dlur = no"), 9, "dlur = yes");
  dlur += "internal_pu IPU1\n    dlus = APPN.SSCP1\n    state = active\n";
  write_node("dlurnode", dlur);
  load_domain();
  ASSERT_TRUE(build());
  EXPECT_EQ(gvga_exit_code, 0);
  for (const char *n : {"plain", "lennode", "tnstop", "tnrun", "oldtrace", "dlurnode"}) {
    VGA_NODE *node = node_named(n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_TRUE(flags_set(node).empty()) << n;
  }

  struct Case {
    const char *node;
    NB_USHORT opcode;
    std::size_t count;
  } cases[] = {
      // A LEN node has no connection networks.
      {"lennode", 0x2117, 0},
      {"lennode", 0x2101, 0},
      {"plain", 0x2117, 1},
      // A TN server that is not active: every TN3270 setting but the server trace.
      {"tnstop", 0xF092, 1},
      {"tnstop", 0xF097, 1},
      {"tnstop", 0xF099, 1},
      {"tnstop", 0xF09B, 1},
      {"tnstop", 0xF09E, 1},
      {"tnstop", 0xF08F, 1},
      {"tnstop", 0xF094, 0},
      {"tnrun", 0xF094, 1},
      // SLP belongs to another release level.
      {"tnrun", 0xF0E1, 0},
      {"tnrun", 0xF0E3, 0},
      {"oldtrace", 0xF0A1, 1},
      {"plain", 0xF0A1, 0},
      // DLUR in use: the DLUR PU list, after its sink.
      {"dlurnode", 0x2127, 1},
      {"plain", 0x2127, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(count_of(c.opcode, c.node), c.count) << c.node << " " << std::hex << c.opcode;
  }
  // With DLUR, the local LU and LU 0 to 3 sinks wait for the DLUR PU list;
  // without, they follow the PU list at once.
  std::size_t dlur_list = first_index(0x2127, "dlurnode");
  ASSERT_NE(dlur_list, std::string::npos);
  EXPECT_LT(first_index(SINK, "dlurnode", 0x401A), dlur_list);
  EXPECT_GT(first_index(SINK, "dlurnode", 0x4016), dlur_list);
  EXPECT_GT(first_index(SINK, "dlurnode", 0x4010), dlur_list);
  // The internal PU's DLUR data is in.
  VGA_NODE *d = node_named("dlurnode");
  std::vector<VGA_LOCAL_PU *> pus = tree_records<VGA_LOCAL_PU>(d->local_pu_tree);
  ASSERT_EQ(pus.size(), 2u);
  bool found = false;
  for (VGA_LOCAL_PU *pu : pus) {
    if (ebcdic_name(pu->vcb + 2, 8) == "IPU1") {
      found = true;
      EXPECT_EQ(pu->dlur_data[96], 2);  // a PU of this node
      EXPECT_EQ(fq_name(pu->dlur_data + 58), "APPN.SSCP1");
    }
  }
  EXPECT_TRUE(found);
}

// Every sink of a node goes before the first query of what it reports, so
// that nothing changed while the list is read is lost.
TEST_F(NodeBuildTest, EverySinkComesBeforeTheQueriesOfWhatItReports) {
  ASSERT_TRUE(build());
  struct Case {
    NB_USHORT sink;
    std::vector<NB_USHORT> queries;
  } cases[] = {
      {0xF018, {PROC_MODE}},
      {0x400E, {0x2107, 0x8002}},
      {0x400D, {0x2113, 0x2117, 0x2101}},
      {0x4006, {0x210B}},
      {0x4011, {0x211E}},
      {0x4012, {0x2120}},
      {0x401A, {0x2127}},
      {0x4016, {0x2109}},
      {0x4010, {0x211C, 0xF067}},
      {0x4013, {0x211F}},
      {0x400A, {0x2111}},
      {0x4007, {0x210C}},
      {0x4002, {0x2105}},
  };
  for (const Case &c : cases) {
    std::size_t sink = first_index(SINK, "central", c.sink);
    ASSERT_NE(sink, std::string::npos) << std::hex << c.sink;
    for (NB_USHORT q : c.queries) {
      std::size_t query = first_index(q, "central");
      ASSERT_NE(query, std::string::npos) << std::hex << q;
      EXPECT_LT(sink, query) << std::hex << c.sink << " before " << q;
    }
  }
  // The TP load-information file has its own sink before its query.
  std::vector<nofsim::Received> tp = received_of(0xF0D7, "central");
  ASSERT_EQ(tp.size(), 1u);
  std::size_t file_sink = std::string::npos, file_query = std::string::npos;
  const std::vector<nofsim::Received> &all = nofsim::received();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].target != tp[0].target) continue;
    if (all[i].opcode == SINK && u16_at(all[i].block.data(), 18) == 0xF018 && file_sink == std::string::npos) {
      file_sink = i;
    }
    if (all[i].opcode == 0xF0D7 && file_query == std::string::npos) file_query = i;
  }
  ASSERT_NE(file_sink, std::string::npos);
  EXPECT_LT(file_sink, file_query);
}

// ---------------------------------------------------------------- flags
// An answer that never comes leaves its own flag set, and those of the
// lists that wait for it; the domain's build waits.  Once it comes, the
// build ends.
TEST_F(NodeBuildTest, WithheldAnswerLeavesExactlyItsFlagsSet) {
  struct Case {
    NB_USHORT opcode;
    std::set<int> flags;  // of the central node
  } cases[] = {
      {0x8002, {18}},            // line traces
      {0x20FC, {29}},            // LS routing
      {0x20FA, {25}},            // session timeouts
      {0x2116, {16}},            // TP definitions
      {0xF02D, {17}},            // trace type
      {0xF071, {19}},            // configuration-server trace
      {0x2132, {21}},            // node defaults
      {0x212B, {22}},            // user IDs
      {0x211D, {23}},            // LU pools
      {0xF092, {20}},            // TN3270 access
      {0xF097, {27}},            // TN3270 associations
      {0xF099, {28}},            // TN3270 defaults
      {0xF094, {30}},            // TN server trace
      {0xF0D4, {39}},            // security access lists
      {0xF09B, {41}},            // SSL and LDAP
      {0xF09E, {42}},            // redirector
      {0xF08F, {45}},            // express logon
      {0xF0D7, {40}},            // TP load information
      {0xF067, {26}},            // extra data
      {0x2101, {4}},             // connection-network ports
      {0x211F, {2}},             // downstream LUs
      {0x2104, {11}},            // class-of-service TG rows
      {0x2103, {11}},            // node rows, before the TG rows
      {0x212A, {6}},             // LU-LU passwords
      {0x2111, {6}},             // partners
      {0x210C, {6}},             // modes
      {0x211C, {0, 26}},         // LUs 0 to 3, before the extra data
      {0x2102, {12, 11}},        // classes of service, before their rows
      {0x2117, {5, 4}},          // connection networks, before their ports
      {0x2120, {3, 2}},          // downstream PUs, before their LUs
      {0x2112, {15, 25}},        // partner LU definitions, before the timeouts
      {0x2105, {13, 15, 25}},    // the directory, before the partner definitions
      {0x210D, {14, 13, 15, 25}},  // mode definitions, before the directory
      {0x2127, {1, 0, 26, 7, 6, 14, 13, 15, 25, 29}},  // DLUR PUs, before every local LU
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "withheld 0x" << std::hex << c.opcode);
    restart();
    nofsim::hold(c.opcode);
    start_build();
    pump_until([] { return nofsim::held_count() != 0; });
    // The rest of the build goes on around the withheld answer: wait until it
    // settles (on a loaded machine that takes longer than on an idle one).
    pump_until(
        [&] {
          VGA_NODE *n = node_named("central");
          return n != nullptr && flags_set(n) == c.flags;
        },
        5000);
    pump_idle(100);
    VGA_NODE *central = node_named("central");
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(flags_set(central), c.flags);
    EXPECT_EQ(gvga_build_ended, 0);
    nofsim::stop_holding();
    nofsim::release();
    EXPECT_TRUE(pump_build());
    EXPECT_TRUE(flags_set(central).empty());
    EXPECT_EQ(gvga_exit_code, 0);
  }
}

// ---------------------------------------------------------------- a stopped node
TEST_F(NodeBuildTest, StoppedNodeGetsWhatItsSoftwareDefinesItself) {
  ASSERT_TRUE(build());
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->node_state, VGA_NODE_STATE_STOPPED);
  EXPECT_TRUE(flags_set(branch).empty());
  // The placeholder control-point LU, named by the node's CP.
  ASSERT_NE(branch->cp_lu, nullptr);
  EXPECT_EQ(ebcdic_name(branch->cp_lu->vcb + 2, 8), "BRANCH");
  EXPECT_EQ(local_name(branch->cp_lu->vcb + 60, 8), "BRANCH");
  // The 13 SNA-defined modes and the 7 classes of service.
  for (const auto &row : gv0_sna_modes) {
    VGA_MODE_DEF *md = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&branch->mode_def_tree, row + 2));
    EXPECT_NE(md, nullptr) << ebcdic_name(row + 2, 8);
  }
  for (const auto &name : gvga_sna_cos) {
    EXPECT_NE(ntl_avl_find(&branch->cos_tree, name), nullptr) << ebcdic_name(name, 8);
  }
  // Its own definition of #BATCH wins over the built-in one.
  std::vector<unsigned char> batch = ebcdic("#BATCH", 8);
  VGA_MODE_DEF *md = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&branch->mode_def_tree, batch.data()));
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(u16_at(md->vcb, 58), 2048);  // max RU size
  // So it asks for class-of-service rows.
  EXPECT_EQ(count_of(0x2103, "branch"), 1u);
  EXPECT_EQ(count_of(0x2104, "branch"), 1u);
  // Its local LUs (the control point's and BRLU62) read only their LU-LU
  // passwords: a stopped node has no partners or modes to tell.
  EXPECT_EQ(count_of(0x2111, "branch"), 0u);
  EXPECT_EQ(count_of(0x210C, "branch"), 0u);
  std::set<std::string> password_lus;
  for (const nofsim::Received &r : received_of(0x212A, "branch")) password_lus.insert(ebcdic_name(&r.block[38], 8));
  EXPECT_EQ(password_lus, (std::set<std::string>{"BRANCH", "BRLU62"}));
  EXPECT_EQ(count_of(0x212A, "branch"), 2u);
  for (VGA_LU62 *lu : tree_records<VGA_LU62>(branch->lu62_tree)) EXPECT_EQ(lu->startup_status, 0u);
  // Not active: no TN server trace (it offers no TN server anyway), no directory tree.
  EXPECT_EQ(AVL_FIRST(branch->dir_tree), nullptr);
}

// ---------------------------------------------------------------- paging
// Every list of the chains read one entry a page gives the store it gives
// read whole.
TEST_F(NodeBuildTest, EveryListReadOneEntryAPageGivesTheSameStore) {
  ASSERT_TRUE(build());
  std::map<std::string, std::string> whole;
  std::map<NB_USHORT, std::size_t> whole_counts;
  for (const char *n : {"central", "branch", "spare"}) whole[n] = describe_node(node_named(n));
  for (const nofsim::Received &r : nofsim::received()) whole_counts[r.opcode]++;

  const NB_USHORT lists[] = {0x2107, 0x20FE, 0x8002, 0x2113, 0x2117, 0x2101, 0x210B, 0x211E, 0x2127, 0x2120, 0x211F,
                             0x211C, 0xF067, 0x2109, 0x2111, 0x210C, 0x212A, 0x210D, 0x20FC, 0x2105, 0x2112, 0x20FA,
                             0x2102, 0x2103, 0x2104, 0x2116, 0x212B, 0x211D, 0xF097, 0xF09E, 0xF0D7};
  restart();
  for (NB_USHORT op : lists) nofsim::split_pages(op, 1);
  ASSERT_TRUE(build());
  EXPECT_EQ(gvga_exit_code, 0);
  for (const char *n : {"central", "branch", "spare"}) {
    VGA_NODE *node = node_named(n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_TRUE(flags_set(node).empty()) << n;
    EXPECT_EQ(describe_node(node), whole[n]) << n;
  }
  std::map<NB_USHORT, std::size_t> paged_counts;
  for (const nofsim::Received &r : nofsim::received()) paged_counts[r.opcode]++;
  // Each of these lists holds more than one entry somewhere in the sample,
  // so it took more verbs one entry a page.
  for (NB_USHORT op : {0x2107, 0x8002, 0x2113, 0x210B, 0x211E, 0x211F, 0x211C, 0x2109, 0x2111, 0x210C, 0x210D, 0x20FC,
                       0x2105, 0x2112, 0x20FA, 0x2102, 0x2103, 0x2104, 0x2116, 0x212B, 0x211D, 0xF09E, 0xF0D7}) {
    EXPECT_GT(paged_counts[op], whole_counts[op]) << std::hex << op;
  }
}

// ---------------------------------------------------------------- lost targets
// An answer saying that the node's target is lost, at any step of its
// chains, releases the node, and the domain's build still ends.
TEST_F(NodeBuildTest, LostTargetAtEveryStepReleasesTheNode) {
  // The verbs of each node's chains, from a build without losses.
  ASSERT_TRUE(build());
  struct Step {
    std::string node;
    NB_USHORT opcode;
    int occurrence;
  };
  std::vector<Step> steps;
  std::map<std::pair<std::string, NB_USHORT>, int> seen;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.target_name.empty()) continue;  // connect and open: no target yet
    // The central logging queries belong to the domain's chain; disconnects
    // and closes to the release of the store.
    if (r.opcode == 0xF022 || r.opcode == 0xF02B || r.opcode == 0xF002 || r.opcode == 0xF005) continue;
    int &n = seen[{r.target_name, r.opcode}];
    ++n;
    // Each sink is a step of its own; of other verbs, the first and a later page.
    if (r.opcode == SINK || n <= 2) steps.push_back(Step{r.target_name, r.opcode, n});
  }
  ASSERT_GT(steps.size(), 60u);
  for (const Step &s : steps) {
    SCOPED_TRACE(testing::Message() << s.node << " 0x" << std::hex << s.opcode << std::dec << " #" << s.occurrence);
    restart();
    nofsim::script_rc(s.opcode, VGA_RC_UNSUCCESSFUL, VGA_SEC_TARGET_LOST, s.node, s.occurrence);
    ASSERT_TRUE(build());
    EXPECT_EQ(gvga_exit_code, 0);
    EXPECT_EQ(node_named(s.node.c_str()), nullptr);
    for (const char *other : {"central", "branch", "spare"}) {
      if (s.node == other) continue;
      VGA_NODE *node = node_named(other);
      ASSERT_NE(node, nullptr) << other;
      EXPECT_TRUE(flags_set(node).empty()) << other;
    }
  }
}

// The connection itself failing is no loss: the node stays, back-level,
// with nothing outstanding.
TEST_F(NodeBuildTest, RefusedConnectionEndsTheNodesBuildAtOnce) {
  // The nodes are connected in the order of their names: branch first.
  nofsim::script_rc(CONNECT, VGA_RC_UNSUCCESSFUL, VGA_SEC_TARGET_LOST, "", 1);
  ASSERT_TRUE(build());
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->node_state, VGA_NODE_STATE_BACK_LEVEL);
  EXPECT_TRUE(flags_set(branch).empty());
  EXPECT_EQ(count_of(SINK, "branch"), 0u);
}

// A node whose TP load-information file cannot be opened is released: it
// cannot be administered without it.
TEST_F(NodeBuildTest, TpLoadInfoThatCannotBeOpenedReleasesTheNode) {
  write_text(dir + "/domain.cfg",
             "domain\n    master = central\nnode central\nnode branch\n    tp_load_info = no\nnode spare\n"
             "logger\n    node = central\n");
  load_domain();
  ASSERT_TRUE(build());
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(node_named("branch"), nullptr);
  ASSERT_NE(node_named("central"), nullptr);
  EXPECT_TRUE(flags_set(node_named("central")).empty());
  EXPECT_EQ(nofsim::target_of("branch"), 0u);  // disconnected
}

// ---------------------------------------------------------------- the directory
TEST_F(NodeBuildTest, DirectoryTreeOnlyWhenSupportedAndTheNodeActive) {
  // A stopped node with a directory of its own, beside the running central node.
  write_domain({"central", "stopdir"});
  std::string stopdir_file = plain_node("stopdir");
  stopdir_file.replace(stopdir_file.find("state = active"), 14, "state = stopped");
  write_node("stopdir", stopdir_file + "directory end_node APPN.FAREN\n    description = Far end node\n");
  load_domain();
  ASSERT_TRUE(build());
  VGA_NODE *central = node_named("central");
  VGA_NODE *stopdir = node_named("stopdir");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(stopdir, nullptr);
  // Off (the default): no tree, but the remote systems the directory names.
  EXPECT_EQ(AVL_FIRST(central->dir_tree), nullptr);
  EXPECT_EQ(AVL_FIRST(central->dir_top_tree), nullptr);
  std::vector<unsigned char> branch_cp = ebcdic("APPN.BRANCH", 17);
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&central->rem_sys_tree, branch_cp.data()));
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->real, 1);

  restart();
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  ASSERT_TRUE(build());
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  central = node_named("central");
  stopdir = node_named("stopdir");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(stopdir, nullptr);
  // The running node files its directory; the stopped one does not.
  std::set<std::string> top;
  for (VGA_DIR *d : tree_records<VGA_DIR>(central->dir_top_tree)) top.insert(fq_name(d->vcb + 2));
  EXPECT_TRUE(top.count("APPN.PEERNN")) << "top level";
  EXPECT_TRUE(top.count("APPN.BRANCH")) << "an end node without a network node";
  EXPECT_NE(AVL_FIRST(central->dir_tree), nullptr);
  EXPECT_EQ(AVL_FIRST(stopdir->dir_tree), nullptr);
  std::vector<unsigned char> far = ebcdic("APPN.FAREN", 17);
  EXPECT_NE(ntl_avl_find(&stopdir->rem_sys_tree, far.data()), nullptr);
  EXPECT_TRUE(flags_set(stopdir).empty());
}
