// Stopping a running node of the sample domain: what the store keeps of a
// running node is reset, and what only a running node has is gone.  The
// node software's answer to stop node comes through the real queue.
#include <gtest/gtest.h>

#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"

std::string describe_node(VGA_NODE *node);

namespace {
struct Counts {
  std::size_t dlcs_active = 0, ports_active = 0, ls_active = 0, ls_dynamic = 0, ls_static = 0;
  std::size_t pus_active = 0, lu03_in_session = 0, partners = 0, lu62_sessions = 0;
  std::size_t rtp = 0, mistra = 0, down_lu_sessions = 0;
};

Counts count(VGA_NODE *node) {
  Counts c;
  for (VGA_DLC *dlc : tree_records<VGA_DLC>(node->dlc_tree)) {
    c.dlcs_active += dlc->vcb[12] != 0;  // DLC entry: state at 12
    for (VGA_PORT *port : tree_records<VGA_PORT>(dlc->port_tree)) {
      c.ports_active += port->vcb[12] != 0;  // port entry: state at 12
      for (VGA_LS *ls : tree_records<VGA_LS>(port->ls_tree)) {
        c.ls_active += ls->vcb[15] != 0;  // LS entry: state at 15, dynamic at 43
        (ls->vcb[43] == 1 ? c.ls_dynamic : c.ls_static) += 1;
      }
    }
  }
  for (VGA_LOCAL_PU *pu : tree_records<VGA_LOCAL_PU>(node->local_pu_tree)) {
    c.pus_active += pu->vcb[66] != 0;
    for (void *rec = AVL_FIRST(pu->lu_tree); rec;) {
      const VGA_DEPLU *dep = static_cast<const VGA_DEPLU *>(rec);
      NTL_AVL_NODE *leaf = nullptr;
      if (dep->lu_type == VGA_DEPLU_TYPE_LU03) {
        const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(rec);
        // LU 0 to 3 entry: the session status bytes at 12 and 14 around the
        // application connection at 13.
        c.lu03_in_session += (lu->vcb[12] | lu->vcb[13] | lu->vcb[14]) != 0;
        leaf = const_cast<NTL_AVL_NODE *>(&lu->pu_leaf);
      } else {
        leaf = const_cast<NTL_AVL_NODE *>(&static_cast<const VGA_LU62 *>(rec)->pu_leaf);
      }
      rec = ntl_avl_next(leaf);
    }
  }
  for (VGA_DOWN_PU *pu : tree_records<VGA_DOWN_PU>(node->down_pu_tree)) {
    c.pus_active += pu->vcb[66] != 0;
    for (VGA_DOWN_LU *lu : tree_records<VGA_DOWN_LU>(pu->lu_tree)) c.down_lu_sessions += (lu->vcb[12] | lu->vcb[13]) != 0;
  }
  for (VGA_LU62 *lu : tree_records<VGA_LU62>(node->lu62_tree)) {
    c.lu62_sessions += lu->act_sess_count;
    c.partners += tree_records<VGA_PLU>(lu->plu_tree).size();
  }
  c.rtp = tree_records<VGA_RTP_CONN>(node->rtp_conn_tree).size();
  c.mistra = tree_records<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree).size();
  return c;
}
}  // namespace

TEST_F(NodeBuildTest, StoppingARunningNodeResetsWhatARunningNodeHad) {
  ASSERT_TRUE(build());
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);

  // The sample's central node runs: it has active resources of each kind
  // the stop resets, so the test shows each being reset.
  const Counts before = count(node);
  ASSERT_GT(before.dlcs_active, 0u);
  ASSERT_GT(before.ports_active, 0u);
  ASSERT_GT(before.ls_active, 0u);
  ASSERT_GT(before.ls_dynamic, 0u);
  ASSERT_GT(before.ls_static, 0u);
  ASSERT_GT(before.pus_active, 0u);
  ASSERT_GT(before.partners, 0u);
  const std::size_t rem_sys_before = tree_records<VGA_REM_SYS>(node->rem_sys_tree).size();
  node->trace.tn_server_trace = 3;
  const std::size_t dir_queries = count_of(NAP_QUERY_DIRECTORY_ENTRY, "central");

  ASSERT_EQ(vga_issue_stop_node(node, vga_process_stop_node), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPING);
  ASSERT_TRUE(pump_until([&] { return node->node_state != VGA_NODE_STATE_STOPPING; }));
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_STOPPED);

  const Counts after = count(node);
  EXPECT_EQ(after.dlcs_active, 0u);
  EXPECT_EQ(after.ports_active, 0u);
  EXPECT_EQ(after.ls_active, 0u);
  EXPECT_EQ(after.ls_dynamic, 0u) << "a dynamic link station goes with its connection";
  EXPECT_EQ(after.ls_static, before.ls_static) << "static link stations stay, inactive";
  EXPECT_EQ(after.pus_active, 0u);
  EXPECT_EQ(after.lu03_in_session, 0u);
  EXPECT_EQ(after.down_lu_sessions, 0u);
  EXPECT_EQ(after.lu62_sessions, 0u);
  EXPECT_EQ(after.partners, 0u);
  EXPECT_EQ(after.rtp, 0u);
  EXPECT_EQ(after.mistra, 0u);
  EXPECT_EQ(node->trace.tn_server_trace, 0);
  // Remote systems known only through sessions go; those the node defines stay.
  for (VGA_REM_SYS *sys : tree_records<VGA_REM_SYS>(node->rem_sys_tree)) EXPECT_TRUE(sys->real);
  EXPECT_LE(tree_records<VGA_REM_SYS>(node->rem_sys_tree).size(), rem_sys_before);
  EXPECT_TRUE(pump_until([&] { return count_of(NAP_QUERY_DIRECTORY_ENTRY, "central") > dir_queries; }))
      << "the directory is read again";

  // The other nodes are not touched.
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  EXPECT_NE(branch->node_state, VGA_NODE_STATE_STOPPING);
}

TEST_F(NodeBuildTest, AFailedStopLeavesTheNodeAsItWas) {
  ASSERT_TRUE(build());
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  const std::string before = describe_node(node);
  nofsim::script_rc(NAP_STOP_NODE, VGA_RC_STATE_CHECK, 0, "central", 0);
  ASSERT_EQ(vga_issue_stop_node(node, vga_process_stop_node), 1);
  ASSERT_TRUE(pump_until([] { return count_of(NAP_STOP_NODE, "central") == 1; }));
  pump_idle(100);
  EXPECT_EQ(describe_node(node), before);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPING) << "a refused stop leaves the state as it is";
}
