// Starting a link station of the sample node "central" after it stopped:
// the chain of init node, start DLC, start port and start link station runs
// to its end against the simulated node software, and afterwards the store
// and the node software's own answers agree on every DLC, port and link
// station; stopping the port takes it and its link stations down again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/boxcapture.h"
#include "tests/harness/simtest.h"
#include "tests/headless/simq_test.h"
#include "tests/headless/test_indications.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofms.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using simq_test::Answer;

// The states the node software gives in a list query: name -> state byte.
std::map<std::string, int> sim_states(NB_USHORT opcode, std::size_t size, std::size_t state_off) {
  nofsim::set_synchronous(true);
  NB_ULONG target = simq_test::connect("central");
  Answer a = simq_test::ask(target, opcode, size, 0x11, {}, 64 * 1024, 0);
  nofsim::set_synchronous(false);
  EXPECT_EQ(a.rc(), 0) << std::hex << opcode;
  std::map<std::string, int> out;
  for (const unsigned char *e : a.entries()) {
    std::string name(reinterpret_cast<const char *>(e + 2), 8);
    name.erase(name.find_last_not_of(' ') + 1);
    out[name] = e[state_off];
  }
  return out;
}

// The same from the store (DLCs hang in the node's tree by their leaf, ports
// and link stations by their node leaf).
template <class T, class E, NTL_AVL_NODE T::*Leaf>
std::map<std::string, int> store_states(NTL_AVL_TREE &tree) {
  std::map<std::string, int> out;
  for (T *r = static_cast<T *>(AVL_FIRST(tree)); r; r = static_cast<T *>(ntl_avl_next(&(r->*Leaf)))) {
    std::string name(reinterpret_cast<const char *>(r->name), 8);
    name.erase(name.find_last_not_of(' ') + 1);
    out[name] = E::state::get(r->vcb);
  }
  return out;
}

std::vector<NB_USHORT> chain_opcodes() {
  std::vector<NB_USHORT> out;
  for (const nofsim::Received &r : nofsim::received()) {
    switch (r.opcode) {
      case NAP_INIT_NODE: case VGA_OPC_START_DLC: case NAP_START_PORT: case NAP_START_LS:
      case NAP_STOP_DLC: case NAP_STOP_PORT: case NAP_STOP_LS:
        out.push_back(r.opcode);
        break;
      default:
        break;
    }
  }
  return out;
}

bool settled() { return nofsim::pending_count() == 0 && nb_list_first(&gvga_nof_queue) == nullptr; }
}  // namespace

class MgmtSampleTest : public IndicationTest {
 protected:
  // The store and the node software agree on every DLC, port and link station.
  void expect_store_matches_node_software() {
    EXPECT_EQ((store_states<VGA_DLC, VGA_DLC_ENTRY, &VGA_DLC::leaf>(central->dlc_tree)),
              sim_states(NAP_QUERY_DLC, VGA_QUERY_DLC_LAYOUT::size, VGA_DLC_ENTRY::state::off));
    EXPECT_EQ((store_states<VGA_PORT, VGA_PORT_ENTRY, &VGA_PORT::node_leaf>(central->port_tree)),
              sim_states(NAP_QUERY_PORT, VGA_QUERY_PORT_LAYOUT::size, VGA_PORT_ENTRY::state::off));
    EXPECT_EQ((store_states<VGA_LS, VGA_LS_ENTRY, &VGA_LS::node_leaf>(central->ls_tree)),
              sim_states(NAP_QUERY_LS, VGA_QUERY_LS_LAYOUT::size, VGA_LS_ENTRY::state::off));
  }
  void stop_central() {
    ASSERT_EQ(vga_issue_stop_node(central, vga_process_stop_node), 1);
    ASSERT_TRUE(pump_until([this] { return central->node_state == VGA_NODE_STATE_STOPPED; }));
    ASSERT_TRUE(pump_until(settled));
    pump_idle(200);
    ASSERT_FALSE(nofsim::node_is_running("central"));
    nofsim::clear_received();
  }
};

TEST_F(MgmtSampleTest, ALinkStationOfAStoppedNodeStartsWithItsNodeDlcAndPort) {
  build_sample();
  ASSERT_NO_FATAL_FAILURE(stop_central());
  VGA_LS *ls = ls_named(central, "PEERLS");
  VGA_PORT *port = port_named(central, "TRP0");
  VGA_DLC *dlc = dlc_named(central, "TR0");
  ASSERT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_INACTIVE);
  BoxCapture boxes;

  vga_nodew_start_ls(ls);
  EXPECT_EQ(chain_opcodes(), std::vector<NB_USHORT>{NAP_INIT_NODE});
  ASSERT_TRUE(pump_until([ls] { return VGA_LS_ENTRY::state::get(ls->vcb) != VGA_RES_STARTING; }));
  ASSERT_TRUE(pump_until(settled));
  pump_idle(200);
  EXPECT_EQ(chain_opcodes(),
            (std::vector<NB_USHORT>{NAP_INIT_NODE, VGA_OPC_START_DLC, NAP_START_PORT, NAP_START_LS}));
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == NAP_INIT_NODE || r.opcode == NAP_START_LS) {
      EXPECT_EQ(r.correlator, ls->corr);
    }
  }
  EXPECT_EQ(central->node_state, VGA_NODE_STATE_ACTIVE);
  EXPECT_EQ(VGA_DLC_ENTRY::state::get(dlc->vcb), VGA_RES_ACTIVE);
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port->vcb), VGA_RES_ACTIVE);
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
  EXPECT_EQ(ls->start_requested, 0);
  // What was not started is inactive on both sides.
  EXPECT_EQ(VGA_DLC_ENTRY::state::get(dlc_named(central, "ETHER0")->vcb), VGA_RES_INACTIVE);
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "ETHP0")->vcb), VGA_RES_INACTIVE);
  expect_store_matches_node_software();
  EXPECT_TRUE(boxes.take().empty());

  // Stopping the port, confirmed, takes its link station and its DLC down.
  nofsim::clear_received();
  vga_nodew_stop_port(port);
  std::vector<ShownBox> shown = boxes.take();
  ASSERT_EQ(shown.size(), 1u);
  vga_stop_port_confirm_cb(boxes.desc(), port->corr, VGA_ANSWER_OK);
  ASSERT_TRUE(pump_until([port] { return VGA_PORT_ENTRY::state::get(port->vcb) == VGA_RES_INACTIVE; }));
  ASSERT_TRUE(pump_until(settled));
  pump_idle(200);
  EXPECT_EQ(chain_opcodes(), (std::vector<NB_USHORT>{NAP_STOP_PORT, NAP_STOP_DLC}));
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_INACTIVE);
  EXPECT_EQ(VGA_DLC_ENTRY::state::get(dlc->vcb), VGA_RES_INACTIVE) << "its last active port stopped";
  EXPECT_EQ(central->node_state, VGA_NODE_STATE_ACTIVE);
  expect_store_matches_node_software();
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(gvga_exit_code, 0);
}

// Another administrator stops and starts the node: the node comes up with
// everything inactive, as the store has it, and without its dynamic link
// station until that appears again; what the node reports afterwards is
// reported as it happens.
TEST_F(MgmtSampleTest, ANodeStartedElsewhereComesUpAsTheStoreHoldsIt) {
  build_sample();
  ASSERT_TRUE(nofsim::node_action("central", false));
  ASSERT_TRUE(pump_until([this] { return central->node_state == VGA_NODE_STATE_STOPPED; }));
  ASSERT_TRUE(pump_until(settled));
  ASSERT_TRUE(nofsim::node_action("central", true));
  ASSERT_TRUE(pump_until([this] { return central->node_state == VGA_NODE_STATE_ACTIVE; }));
  ASSERT_TRUE(pump_until(settled));
  pump_idle(200);
  EXPECT_EQ(ls_named(central, "@I000001"), nullptr);
  const std::map<std::string, int> ls = sim_states(NAP_QUERY_LS, VGA_QUERY_LS_LAYOUT::size, VGA_LS_ENTRY::state::off);
  EXPECT_EQ(ls.count("@I000001"), 0u);
  for (const auto &entry : ls) EXPECT_EQ(entry.second, VGA_RES_INACTIVE) << entry.first;
  expect_store_matches_node_software();

  // The node's own changes after the start reach both sides.
  struct Step {
    const char *what;
    std::function<bool()> change;
  } steps[] = {
      {"the DLC comes up", [] { return nofsim::set_state("central", "dlc", "ETHER0", "active"); }},
      {"the port comes up", [] { return nofsim::set_state("central", "port", "ETHP0", "active"); }},
      {"the dynamic link station appears",
       [] { return nofsim::dynamic_ls_appears("central", "@I000001", "ETHP0", ""); }},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(s.change());
    ASSERT_TRUE(pump_until(settled));
    pump_idle(300);
    expect_store_matches_node_software();
  }
  ASSERT_NE(ls_named(central, "@I000001"), nullptr);
  EXPECT_EQ(VGA_LS_ENTRY::state::get(ls_named(central, "@I000001")->vcb), VGA_RES_ACTIVE);
  EXPECT_EQ(VGA_PORT_ENTRY::state::get(port_named(central, "ETHP0")->vcb), VGA_RES_ACTIVE);
}
