// The side chains of a node's build: an unconfigured node's sinks, the
// walks over local LUs 6.2 and local PUs when records go while they run,
// and what the store keeps when a remote system's sessions end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsbldi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"

namespace {
enum : NB_USHORT { SINK = 0x4000, QUERY_NODE = 0x212C, PARTNER_LU = 0x2111, MODE = 0x210C, PASSWORDS = 0x212A };

NB_USHORT sink_opcode(const nofsim::Received &r) { return u16_at(r.block.data(), 18); }

// The sinks registered on a node's own target (not its TP load-information file).
std::vector<NB_USHORT> node_sinks(const std::string &node) {
  std::vector<NB_USHORT> out;
  const NB_ULONG target = nofsim::target_of(node);
  for (const nofsim::Received &r : received_of(SINK, node))
    if (r.target == target) out.push_back(sink_opcode(r));
  return out;
}

// The sub-chain queries of a local LU 6.2 (its name at offset 38).
std::size_t lu_queries(NB_USHORT opcode, const char *lu) {
  std::size_t n = 0;
  for (const nofsim::Received &r : received_of(opcode, "central")) n += ebcdic_name(&r.block[38], 8) == lu;
  return n;
}

VGA_LU62 *lu62_named(VGA_NODE *node, const char *name) {
  std::vector<unsigned char> key = ebcdic(name, 8);
  return static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, key.data()));
}

// A local LU 6.2 as another administrator's definition would file it.
VGA_LU62 *define_lu62(VGA_NODE *node, const char *name) {
  unsigned char entry[372] = {};
  entry[0] = static_cast<unsigned char>(sizeof entry & 0xFF);
  entry[1] = static_cast<unsigned char>(sizeof entry >> 8);
  std::vector<unsigned char> n = ebcdic(name, 8);
  std::memcpy(entry + 2, n.data(), 8);  // name
  std::memset(entry + 60, ' ', 8);      // alias
  std::memcpy(entry + 60, name, std::strlen(name));
  VGA_LU62 *lu = vga_init_vga_lu62(node, entry);
  return lu ? vga_insert_vga_lu62(lu, node) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- an unconfigured node
// The spare node of the sample has no configuration: it registers the sinks
// through which it will report what is defined later, the DLUR PU sink only
// once its PU sink is registered, and reads nothing else.
TEST_F(NodeBuildTest, UnconfiguredNodeRegistersItsSinksInOrder) {
  nofsim::hold(SINK);
  start_build();
  // Every sink is held; they are answered one at a time, in the order they
  // came, so that which answers have been given is known at each step.
  std::size_t answered = 0;
  bool pu_sink_answered = false;
  for (int step = 0; step < 400 && gvga_build_ended == 0; ++step) {
    pump_idle(60);
    const std::vector<nofsim::Received> sinks = received_of(SINK);
    for (const nofsim::Received &r : sinks) {
      if (r.target_name == "spare" && sink_opcode(r) == 0x401A) {
        EXPECT_TRUE(pu_sink_answered) << "the DLUR PU sink came before the PU sink was answered";
      }
    }
    if (nofsim::held_count() == 0) continue;
    ASSERT_LT(answered, sinks.size());
    const nofsim::Received &next = sinks[answered];
    nofsim::release(1);
    ++answered;
    if (next.target_name == "spare" && sink_opcode(next) == 0x4011) pu_sink_answered = true;
  }
  ASSERT_EQ(gvga_build_ended, 1);
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->node_state, VGA_NODE_STATE_UNCONFIGURED);
  EXPECT_TRUE(flags_set(spare).empty());
  // Its configuration sink, then the sinks of the unconfigured chain; its
  // software offers PU concentration and DLUR; the directory is off.
  EXPECT_EQ(node_sinks("spare"), (std::vector<NB_USHORT>{0xF018, 0x400E, 0x400D, 0x4006, 0x4011, 0x400A, 0x4007,
                                                          0x4010, 0x4013, 0x4012, 0x401A}));
  // Its only queries: node limits, the node, express logon (with its own
  // handle), and its TP load information.
  std::set<NB_USHORT> asked;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.target_name == "spare" && r.opcode != SINK) asked.insert(r.opcode);
  }
  EXPECT_EQ(asked, (std::set<NB_USHORT>{0xF003, 0xF00B, QUERY_NODE, 0xF08F, 0xF0D7}));
  EXPECT_EQ(received_of(0xF08F, "spare").at(0).correlator, spare->corr);
  // The LDAP port of its SSL and LDAP settings reads 389.
  EXPECT_EQ(u16_at(spare->tn_ssl_ldap, 260), 389);
}

// A refused registration still clears its flags: the answers of the
// unconfigured chain are not examined.
TEST_F(NodeBuildTest, UnconfiguredNodeEndsEvenWhenEverySinkIsRefused) {
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  nofsim::hold(QUERY_NODE);
  start_build();
  ASSERT_TRUE(pump_until([] { return nofsim::held_count() == 3; }));
  pump_idle(100);
  // Its configuration sink and that of its TP load-information file are in;
  // every sink from here on is refused.
  ASSERT_EQ(count_of(SINK, "spare"), 2u);
  nofsim::script_rc(SINK, VGA_RC_PARAMETER_CHECK, 0x12340000, "spare", 0);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  EXPECT_EQ(gvga_exit_code, 0);
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_TRUE(flags_set(spare).empty());
  // With the directory on, its sink was asked for too; the DLUR PU sink
  // followed the refused PU sink.
  std::vector<NB_USHORT> sinks = node_sinks("spare");
  EXPECT_EQ(std::count(sinks.begin(), sinks.end(), 0x4002), 1);
  EXPECT_EQ(std::count(sinks.begin(), sinks.end(), 0x401A), 1);
}

// ---------------------------------------------------------------- the lists of a local LU 6.2
// A dependent LU asks for its modes without asking for partners; an
// independent one asks for partners, and for modes only when it has some;
// its LU-LU passwords go beside.
TEST_F(NodeBuildTest, WhatALocalLuIsAskedFollowsItsKind) {
  ASSERT_TRUE(build());
  struct Case {
    const char *lu;
    std::size_t partners, modes, passwords;
  } cases[] = {
      {"CENTRAL", 1, 0, 1},  // the control point's LU: no partners in session
      {"LU62DEP", 0, 1, 1},  // dependent
      {"LUA", 1, 1, 1},      // independent, with partners
  };
  for (const Case &c : cases) {
    EXPECT_EQ(lu_queries(PARTNER_LU, c.lu), c.partners) << c.lu;
    EXPECT_EQ(lu_queries(MODE, c.lu), c.modes) << c.lu;
    EXPECT_EQ(lu_queries(PASSWORDS, c.lu), c.passwords) << c.lu;
  }
  // LUA's modes after its partners.
  std::size_t partners_at = 0, modes_at = 0;
  const std::vector<nofsim::Received> &all = nofsim::received();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].target_name != "central" || (all[i].opcode != PARTNER_LU && all[i].opcode != MODE)) continue;
    if (ebcdic_name(&all[i].block[38], 8) != "LUA") continue;
    if (all[i].opcode == PARTNER_LU) partners_at = i;
    if (all[i].opcode == MODE) modes_at = i;
  }
  EXPECT_LT(partners_at, modes_at);
}

// A node that keeps no such list answers 0x1B00: an empty list.
TEST_F(NodeBuildTest, PartnerAndModeAnswersWithNothingToListCountAsEmpty) {
  for (NB_USHORT op : {PARTNER_LU, MODE}) {
    SCOPED_TRACE(testing::Message() << std::hex << op);
    restart();
    nofsim::script_rc(op, VGA_RC_EMPTY_ANSWER, 0, "central");
    ASSERT_TRUE(build());
    EXPECT_EQ(gvga_exit_code, 0);
    VGA_NODE *central = node_named("central");
    ASSERT_NE(central, nullptr);
    EXPECT_TRUE(flags_set(central).empty());
    VGA_LU62 *lua = lu62_named(central, "LUA");
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->startup_status, 0u);
    EXPECT_EQ(AVL_FIRST(lua->plu_tree) == nullptr, op == PARTNER_LU);
    // Without partners, no modes are asked for.
    EXPECT_EQ(lu_queries(MODE, "LUA"), op == PARTNER_LU ? 0u : 1u);
  }
}

// ---------------------------------------------------------------- local LUs 6.2 that go during the build
// The LU whose lists are being read goes: the walk moves on to the next LU,
// and the answers about the one that went are passed over.
TEST_F(NodeBuildTest, DeletingTheLuBeingReadMovesTheWalkOn) {
  nofsim::hold(PARTNER_LU);
  start_build();
  ASSERT_TRUE(pump_until([] { return nofsim::held_count() != 0; }));
  pump_idle(100);
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  // The walk is at the first LU, the node's control point.
  ASSERT_EQ(lu_queries(PARTNER_LU, "CENTRAL"), 1u);
  EXPECT_EQ(lu_queries(MODE, "LU62DEP"), 0u);
  vga_delete_vga_lu62(lu62_named(central, "CENTRAL"), 1);
  pump_idle(100);
  // The next LU, a dependent one, is asked for its modes.
  EXPECT_EQ(lu_queries(MODE, "LU62DEP"), 1u);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  EXPECT_TRUE(flags_set(central).empty());
  EXPECT_EQ(lu_queries(PARTNER_LU, "CENTRAL"), 1u);
  EXPECT_EQ(lu_queries(PARTNER_LU, "LUA"), 1u);
  EXPECT_EQ(lu_queries(PASSWORDS, "LUA"), 1u);
}

// An LU the walk has not reached goes: no second walk starts, so the LU
// being read is not asked again.
TEST_F(NodeBuildTest, DeletingAnotherLuStartsNoSecondWalk) {
  nofsim::hold(PARTNER_LU);
  start_build();
  ASSERT_TRUE(pump_until([] { return nofsim::held_count() != 0; }));
  pump_idle(100);
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  vga_delete_vga_lu62(lu62_named(central, "LUA"), 1);
  pump_idle(100);
  EXPECT_EQ(lu_queries(PARTNER_LU, "CENTRAL"), 1u);
  EXPECT_EQ(lu_queries(PASSWORDS, "CENTRAL"), 1u);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  EXPECT_TRUE(flags_set(central).empty());
  for (NB_USHORT op : {PARTNER_LU, MODE, PASSWORDS}) {
    EXPECT_EQ(lu_queries(op, "CENTRAL"), op == MODE ? 0u : 1u) << std::hex << op;
    EXPECT_EQ(lu_queries(op, "LUA"), 0u) << std::hex << op;
  }
  EXPECT_EQ(lu_queries(MODE, "LU62DEP"), 1u);
}

// After the build, LUs that other administrators define keep their marks
// (nothing reads them); deleting one of them starts nothing.
TEST_F(NodeBuildTest, DeletingAnLuAfterTheBuildStartsNothing) {
  ASSERT_TRUE(build());
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  VGA_LU62 *first = define_lu62(central, "NEWLU1");
  VGA_LU62 *second = define_lu62(central, "NEWLU2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->startup_status, 7u);
  nofsim::clear_received();
  vga_delete_vga_lu62(first, 1);
  pump_idle(200);
  EXPECT_TRUE(nofsim::received().empty());
  EXPECT_EQ(second->startup_status, 7u);
  EXPECT_TRUE(flags_set(central).empty());
}

// ---------------------------------------------------------------- a local PU that goes during the build
// The PU whose LUs are being read is deleted before the answer comes: the
// walk goes on with the other PUs, and the build still ends.
TEST_F(NodeBuildTest, DeletingThePuBeingReadDoesNotStallTheBuild) {
  nofsim::hold(0x211C);
  start_build();
  ASSERT_TRUE(pump_until([] { return nofsim::held_count() != 0; }));
  pump_idle(100);
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  std::vector<nofsim::Received> asked = received_of(0x211C, "central");
  ASSERT_EQ(asked.size(), 1u);
  const std::string first = ebcdic_name(&asked[0].block[38], 8);
  std::vector<unsigned char> key = ebcdic(first.c_str(), 8);
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&central->local_pu_tree, key.data()));
  ASSERT_NE(pu, nullptr) << first;
  vga_delete_vga_local_pu(pu, 1);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  EXPECT_TRUE(flags_set(central).empty());
  // Every other PU had its LUs read, and the extra data followed.
  for (VGA_LOCAL_PU *other : tree_records<VGA_LOCAL_PU>(central->local_pu_tree)) {
    EXPECT_EQ(other->startup_status, 0u) << ebcdic_name(other->vcb + 2, 8);
  }
  EXPECT_EQ(count_of(0xF067, "central"), 1u);
}

// ---------------------------------------------------------------- remote partners
// When the directory comes after the sessions, a partner is located in the
// remote system of its sessions and takes its definition there.  When those
// sessions end the system goes; the partner's definition stays.
TEST_F(NodeBuildTest, DefinedPartnerOutlivesTheSystemOfItsSessions) {
  nofsim::hold(0x2105);
  start_build();
  ASSERT_TRUE(pump_until([] {
    VGA_NODE *c = node_named("central");
    return c && flags_set(c) == std::set<int>{13, 15, 25};
  }));
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_build());
  VGA_NODE *central = node_named("central");
  std::vector<unsigned char> peernn = ebcdic("APPN.PEERNN", 17);
  std::vector<unsigned char> peerlu = ebcdic("APPN.PEERLU1", 17);
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&central->rem_sys_tree, peernn.data()));
  ASSERT_NE(sys, nullptr);
  std::vector<VGA_REM_PLU *> in_sys = tree_records<VGA_REM_PLU>(sys->remote_plu_tree);
  ASSERT_EQ(in_sys.size(), 1u);
  EXPECT_EQ(fq_name(in_sys[0]->name), "APPN.PEERLU1");
  ASSERT_EQ(in_sys[0]->plu_defn, 1);
  ASSERT_EQ(in_sys[0]->location, 1);

  // The sessions end with the LU that held them.
  vga_delete_vga_lu62(lu62_named(central, "LUA"), 1);
  EXPECT_EQ(ntl_avl_find(&central->rem_sys_tree, peernn.data()), nullptr);
  ASSERT_NE(central->network_fake_rem_sys, nullptr);
  bool kept = false;
  for (VGA_REM_PLU *plu : tree_records<VGA_REM_PLU>(central->network_fake_rem_sys->remote_plu_tree)) {
    if (std::memcmp(plu->name, peerlu.data(), 17) != 0) continue;
    kept = true;
    EXPECT_EQ(plu->plu_defn, 1);
    EXPECT_EQ(local_name(plu->defn + 25, 32), "Order server on the peer node");
  }
  EXPECT_TRUE(kept);
}
