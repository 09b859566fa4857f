// Copies of another administrator's start and stop verbs, handed to the
// management dispatcher as the callback hands them over: they go through the
// program's own start and stop completions, which find the resource by the
// name in the block and apply only their success branches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_indications.h"
#include "vga/verbs/vgaindi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "nof/vgavcbms.h"
#include "vga/verbs/vgaqueue.h"

namespace {
bool is_stop(NB_USHORT opcode) {
  return opcode == NAP_STOP_DLC || opcode == NAP_STOP_PORT || opcode == NAP_STOP_LS || opcode == NAP_STOP_INTERNAL_PU;
}

// The copy of a verb as the node software sends it: primary NAP_INDICATION,
// the resource named at offset 12 (start verbs, internal PUs) or 13 (other
// stop verbs); bits at offset 20 of a start link station or 21 of a stop.
std::vector<unsigned char> copy_of(NB_USHORT opcode, const char *name, NB_UCHAR bits = 0) {
  std::vector<unsigned char> b = block_of(opcode, 56);
  const NB_USHORT primary = NAP_INDICATION;
  std::memcpy(b.data() + 4, &primary, 2);
  const bool pu = opcode == NAP_START_INTERNAL_PU || opcode == NAP_STOP_INTERNAL_PU;
  put(b, pu || !is_stop(opcode) ? 12 : 13, pu ? ebcdic8(name) : local8(name));
  if (is_stop(opcode) && !pu) b[12] = 1;
  if (opcode == NAP_STOP_INTERNAL_PU) b[20] = 1;
  if (opcode == NAP_START_LS) b[20] = bits;
  if (opcode == NAP_STOP_LS) b[21] = bits;
  return b;
}

void deliver(VGA_NODE *node, std::vector<unsigned char> block) {
  VGA_WORK work{node->nof_target, block.data(), node->corr};
  vga_process_node_manage_ind(&work);
}

int dlc_state(VGA_NODE *n, const char *name) { return VGA_DLC_ENTRY::state::get(dlc_named(n, name)->vcb); }
int port_state(VGA_NODE *n, const char *name) { return VGA_PORT_ENTRY::state::get(port_named(n, name)->vcb); }
int ls_state(VGA_NODE *n, const char *name) { return VGA_LS_ENTRY::state::get(ls_named(n, name)->vcb); }

// The link stations of a port, by name.
std::vector<VGA_LS *> ls_of(VGA_PORT *port) {
  std::vector<VGA_LS *> out;
  for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree)); ls;
       ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->leaf))) {
    out.push_back(ls);
  }
  return out;
}

bool nothing_queued() { return nofsim::received().empty() && nb_list_first(&gvga_nof_queue) == nullptr; }
}  // namespace

TEST_F(IndicationTest, ACopyOfStopPortOnARunningNodeStopsThePortAndAllItsLinkStationsOnly) {
  build_sample();
  VGA_PORT *port = port_named(central, "ETHP0");
  const std::vector<VGA_LS *> stations = ls_of(port);
  ASSERT_GE(stations.size(), 2u);
  for (VGA_LS *ls : stations) ASSERT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
  deliver(central, copy_of(NAP_STOP_PORT, "ETHP0"));
  EXPECT_EQ(port_state(central, "ETHP0"), VGA_RES_INACTIVE);
  for (VGA_LS *ls : stations) EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_INACTIVE);
  // ETHP0 was the only port of its DLC; the DLC is left to whoever stopped the port.
  EXPECT_EQ(dlc_state(central, "ETHER0"), VGA_RES_ACTIVE);
  EXPECT_EQ(port_state(central, "TRP0"), VGA_RES_ACTIVE);
  EXPECT_EQ(ls_state(central, "PEERLS"), VGA_RES_ACTIVE);
  pump_idle(100);
  EXPECT_TRUE(nothing_queued());
  EXPECT_EQ(central->node_state, VGA_NODE_STATE_ACTIVE);
}

TEST_F(IndicationTest, ACopyOfStopPortOnANodeThatDoesNotRunChangesNothing) {
  build_sample();
  const NB_ULONG states[] = {VGA_NODE_STATE_STOPPED, VGA_NODE_STATE_STOPPING, VGA_NODE_STATE_UNCONFIGURED,
                             VGA_NODE_STATE_BACK_LEVEL};
  for (NB_ULONG state : states) {
    SCOPED_TRACE(state);
    central->node_state = state;
    deliver(central, copy_of(NAP_STOP_PORT, "ETHP0"));
    EXPECT_EQ(port_state(central, "ETHP0"), VGA_RES_ACTIVE);
    for (VGA_LS *ls : ls_of(port_named(central, "ETHP0"))) {
      EXPECT_EQ(VGA_LS_ENTRY::state::get(ls->vcb), VGA_RES_ACTIVE);
    }
    EXPECT_EQ(dlc_state(central, "ETHER0"), VGA_RES_ACTIVE);
    EXPECT_EQ(central->node_state, state);
  }
  central->node_state = VGA_NODE_STATE_ACTIVE;
  pump_idle(100);
  EXPECT_TRUE(nothing_queued());
}

// Each kind of copy on the running node, with what the completion it goes
// through does beyond the state: a start asked for here and then made
// elsewhere is no longer waiting, a PU is no longer pending.
TEST_F(IndicationTest, EachKindOfCopyGoesThroughTheCompletionOfItsVerb) {
  build_sample();
  VGA_LS *oldls = ls_named(central, "OLDLS");
  VGA_LS *hostls = ls_named(central, "HOSTLS");
  VGA_LOCAL_PU *dlurpu = local_pu_named(central, "DLURPU");
  ASSERT_NE(hostls->pu_entry, nullptr);
  struct Case {
    const char *what;
    std::vector<unsigned char> copy;
    std::function<void()> before;
    std::function<void()> check;
  } cases[] = {
      {"start DLC", copy_of(VGA_OPC_START_DLC, "SDLC0"), [] {},
       [&] { EXPECT_EQ(dlc_state(central, "SDLC0"), VGA_RES_ACTIVE); }},
      {"start port", copy_of(NAP_START_PORT, "SDLCP0"), [] {},
       [&] { EXPECT_EQ(port_state(central, "SDLCP0"), VGA_RES_ACTIVE); }},
      {"start link station", copy_of(NAP_START_LS, "OLDLS"),
       [&] {
         oldls->start_requested = 1;
         VGA_LS_ENTRY::activation::set(oldls->vcb, 0);
       },
       [&] {
         EXPECT_EQ(ls_state(central, "OLDLS"), VGA_RES_ACTIVE);
         EXPECT_EQ(oldls->start_requested, 0);
         const int computed = (VGA_LS_ENTRY::on_demand::get(oldls->vcb) == 1 ? 1 : 0) |
                              (VGA_LS_ENTRY::no_remote_activation::get(oldls->vcb) == 0 ? 2 : 0);
         EXPECT_EQ(VGA_LS_ENTRY::activation::get(oldls->vcb), computed);
       }},
      {"enable a refused link station", copy_of(NAP_START_LS, "OLDLS", 2),
       [&] {
         VGA_LS_ENTRY::state::set(oldls->vcb, VGA_LS_START_REFUSED);
         VGA_LS_ENTRY::activation::set(oldls->vcb, 0);
       },
       [&] {
         EXPECT_EQ(ls_state(central, "OLDLS"), VGA_RES_INACTIVE);
         EXPECT_EQ(VGA_LS_ENTRY::activation::get(oldls->vcb), 2);
       }},
      {"stop link station and disable it", copy_of(NAP_STOP_LS, "HOSTLS", 3),
       [&] {
         VGA_LS_ENTRY::activation::set(hostls->vcb, 3);
         hostls->pu_entry->pending = 1;
       },
       [&] {
         EXPECT_EQ(ls_state(central, "HOSTLS"), VGA_RES_INACTIVE);
         EXPECT_EQ(VGA_LS_ENTRY::activation::get(hostls->vcb), 0);
         EXPECT_EQ(hostls->pu_entry->pending, 0);
         EXPECT_EQ(VGA_PU_ENTRY::state::get(static_cast<VGA_LOCAL_PU *>(hostls->pu_entry)->vcb), 0);
       }},
      {"stop DLC", copy_of(NAP_STOP_DLC, "TR0"), [] {},
       [&] {
         EXPECT_EQ(dlc_state(central, "TR0"), VGA_RES_INACTIVE);
         EXPECT_EQ(port_state(central, "TRP0"), VGA_RES_ACTIVE) << "its ports report for themselves";
       }},
      {"stop internal PU", copy_of(NAP_STOP_INTERNAL_PU, "DLURPU"), [&] { dlurpu->pending = 1; },
       [&] {
         EXPECT_EQ(VGA_PU_ENTRY::state::get(dlurpu->vcb), 0);
         EXPECT_EQ(dlurpu->pending, 0);
       }},
      {"start internal PU", copy_of(NAP_START_INTERNAL_PU, "DLURPU"), [&] { dlurpu->pending = 1; },
       [&] {
         EXPECT_EQ(VGA_PU_ENTRY::state::get(dlurpu->vcb), 1);
         EXPECT_EQ(dlurpu->pending, 0);
       }},
      {"a port the store does not hold", copy_of(NAP_START_PORT, "NOSUCH"), [] {},
       [&] { EXPECT_EQ(port_state(central, "SDLCP0"), VGA_RES_ACTIVE); }},
      {"a link station the store does not hold", copy_of(NAP_STOP_LS, "NOSUCH"), [] {},
       [&] { EXPECT_EQ(ls_state(central, "OLDLS"), VGA_RES_INACTIVE); }},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    deliver(central, c.copy);
    c.check();
  }
  pump_idle(100);
  EXPECT_TRUE(nothing_queued()) << "copies never send a verb";
  EXPECT_TRUE(take_records().empty());
}
