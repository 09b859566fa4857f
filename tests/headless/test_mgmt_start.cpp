// Starting and stopping DLCs, ports and link stations over the simulated
// node software: the chain from a stopped node, the DLC stopped with its last
// port, the states the records keep, and what the node software refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/boxcapture.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/store/vgadsi.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofms.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"

namespace {
// A node with one Ethernet DLC, two ports on it and a link station on the
// first; the resources start as given when the node runs.
std::string edge_node(const std::string &name, const std::string &node_state, const std::string &dlc_state,
                      const std::string &dlc_extra = "") {
  return "node " + name + "\n"
         "    configured = yes\n"
         "    state = " + node_state + "\n"
         "    node_type = network\n"
         "    cp_name = APPN.EDGE\n"
         "    dlur = no\n"
         "    pu_concentration = no\n"
         "    tn_server = no\n"
         "dlc ETH0\n"
         "    type = ethernet\n"
         "    state = " + dlc_state + "\n" + dlc_extra +
         "port ETHP0\n"
         "    dlc = ETH0\n"
         "    mac = 02608C000001\n"
         "    state = inactive\n"
         "port ETHP1\n"
         "    dlc = ETH0\n"
         "    mac = 02608C000002\n"
         "    state = inactive\n"
         "ls LINK1\n"
         "    port = ETHP0\n"
         "    adjacent_cp_type = network\n"
         "    remote_mac = 400010000001\n"
         "    state = inactive\n";
}

std::string name8(const char *text) {
  std::string s(8, ' ');
  std::memcpy(&s[0], text, std::strlen(text));
  return s;
}
std::string bytes_at(const std::vector<unsigned char> &b, std::size_t off, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(b.data() + off), n);
}

class MgmtStartTest : public NodeBuildTest {
 protected:
  void build_node(const std::string &text, bool held_elsewhere = false) {
    write_domain({"edge"});
    if (held_elsewhere) {
      write_text(dir + "/domain.cfg", "domain\n    master = edge\n    held_by_another_administrator = yes\n"
                                      "node edge\nlogger\n    node = edge\n");
    }
    write_node("edge", text);
    load_domain();
    ASSERT_TRUE(build());
    node = node_named("edge");
    ASSERT_NE(node, nullptr);
    dlc = static_cast<VGA_DLC *>(AVL_FIRST(node->dlc_tree));
    ASSERT_NE(dlc, nullptr);
    port0 = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, name8("ETHP0").data()));
    port1 = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, name8("ETHP1").data()));
    ls = static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, name8("LINK1").data()));
    ASSERT_NE(port0, nullptr);
    ASSERT_NE(port1, nullptr);
    ASSERT_NE(ls, nullptr);
    nofsim::clear_received();
  }
  // The start and stop verbs the node software received, in order (the
  // queries that status indications start on the way are left out).
  static std::vector<nofsim::Received> chain() {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == NAP_INIT_NODE || r.opcode == VGA_OPC_START_DLC || r.opcode == NAP_START_PORT ||
          r.opcode == NAP_START_LS || r.opcode == NAP_STOP_DLC || r.opcode == NAP_STOP_PORT ||
          r.opcode == NAP_STOP_LS) {
        out.push_back(r);
      }
    }
    return out;
  }
  // Releases the held answers and waits until the node software received n
  // start and stop verbs in all.
  bool release_until(std::size_t n) {
    nofsim::release();
    bool got = pump_until([n] { return chain().size() >= n; });
    pump_idle(100);
    return got;
  }
  std::vector<nofsim::Received> stop_dlcs() { return received_of(NAP_STOP_DLC, "edge"); }

  VGA_NODE *node = nullptr;
  VGA_DLC *dlc = nullptr;
  VGA_PORT *port0 = nullptr;
  VGA_PORT *port1 = nullptr;
  VGA_LS *ls = nullptr;
};

NB_UCHAR state_of(const VGA_DLC *d) { return VGA_DLC_ENTRY::state::get(d->vcb); }
NB_UCHAR state_of(const VGA_PORT *p) { return VGA_PORT_ENTRY::state::get(p->vcb); }
NB_UCHAR state_of(const VGA_LS *l) { return VGA_LS_ENTRY::state::get(l->vcb); }
}  // namespace

// From a stopped node the start of a link station sends init node alone;
// start DLC, start port and start link station follow one at a time, each
// from the answer to the one before, all with the link station's handle.
TEST_F(MgmtStartTest, StartingALinkStationOfAStoppedNodeRunsTheWholeChain) {
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "stopped", "inactive")));
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_STOPPED);
  BoxCapture boxes;
  nofsim::hold(0);
  vga_nodew_init_start_ls(ls, 0);
  EXPECT_EQ(nofsim::received_opcodes(), std::vector<NB_USHORT>{NAP_INIT_NODE});
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STARTING);
  EXPECT_EQ(state_of(port0), VGA_RES_STARTING);
  EXPECT_EQ(state_of(ls), VGA_RES_STARTING);
  pump_idle(100);
  EXPECT_EQ(chain().size(), 1u);  // nothing more before the answer

  ASSERT_TRUE(release_until(2));
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  ASSERT_EQ(chain().size(), 2u);
  const nofsim::Received start_dlc = chain()[1];
  EXPECT_EQ(start_dlc.opcode, VGA_OPC_START_DLC);
  EXPECT_EQ(start_dlc.block.size(), 20u);
  EXPECT_EQ(bytes_at(start_dlc.block, 12, 8), name8("ETH0"));
  EXPECT_EQ(state_of(dlc), VGA_RES_STARTING);

  ASSERT_TRUE(release_until(3));
  ASSERT_EQ(chain().size(), 3u);
  const nofsim::Received start_port = chain()[2];
  EXPECT_EQ(start_port.opcode, NAP_START_PORT);
  EXPECT_EQ(start_port.block.size(), 20u);
  EXPECT_EQ(bytes_at(start_port.block, 12, 8), name8("ETHP0"));
  EXPECT_EQ(state_of(dlc), VGA_RES_ACTIVE);

  ASSERT_TRUE(release_until(4));
  ASSERT_EQ(chain().size(), 4u);
  const nofsim::Received start_ls = chain()[3];
  EXPECT_EQ(start_ls.opcode, NAP_START_LS);
  EXPECT_EQ(start_ls.block.size(), 24u);
  EXPECT_EQ(bytes_at(start_ls.block, 12, 8), name8("LINK1"));
  EXPECT_EQ(start_ls.block[20], 0);  // a start, not only an enable
  EXPECT_EQ(state_of(port0), VGA_RES_ACTIVE);
  EXPECT_EQ(ls->start_requested, 1);

  nofsim::release();
  pump_until([this] { return state_of(ls) == VGA_RES_ACTIVE; });
  EXPECT_EQ(state_of(ls), VGA_RES_ACTIVE);
  EXPECT_EQ(ls->start_requested, 0);
  for (const nofsim::Received &r : chain()) EXPECT_EQ(r.correlator, ls->corr) << std::hex << r.opcode;
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(nofsim::node_is_running("edge"));
}

// An enable-only start from a stopped node: the link station itself is not
// shown as starting, and the start link station carries the enable bits.
TEST_F(MgmtStartTest, AnEnableOnlyChainCarriesTheEnableBits) {
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "stopped", "inactive")));
  ls->vcb[864] = 1;  // activated on demand: both bits
  vga_nodew_init_start_ls(ls, 1);
  EXPECT_EQ(state_of(ls), VGA_RES_INACTIVE);
  EXPECT_EQ(state_of(port0), VGA_RES_STARTING);
  ASSERT_TRUE(pump_until([] { return count_of(NAP_START_LS, "edge") == 1; }));
  pump_idle(100);
  EXPECT_EQ(received_of(NAP_START_LS, "edge")[0].block[20], 3);
  EXPECT_EQ(state_of(ls), VGA_RES_INACTIVE);
  EXPECT_EQ(ls->vcb[141] & 3, 3);  // the enable bits are kept
}

// A failed start of a DLC's last port stops the DLC (24 bytes, byte 12 = 1,
// the name at 13), but not after "port stopping", nor when the DLC is kept
// running, nor while another port of it is active.
TEST_F(MgmtStartTest, AFailedStartOfTheLastPortStopsItsDlc) {
  struct Case {
    NB_USHORT primary;
    NB_ULONG secondary;
    NB_USHORT message;  // 0: none
    NB_UCHAR port_state;
    bool stops_dlc;
  };
  const Case cases[] = {
      {0x0200, 0x11100000, 924, VGA_RES_STOPPING, false},
      {0x2100, 0, 922, VGA_RES_INACTIVE, true},
      {0x0200, 0x40100000, 923, VGA_RES_INACTIVE, true},
      {0x0100, 0x12345678, 921, VGA_RES_INACTIVE, true},
      {0x03F0, 0, 0, VGA_RES_INACTIVE, true},
      {0x0100, 0x0C100000, 0, VGA_RES_STARTING, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.primary << "/" << c.secondary);
    ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "active")));
    ASSERT_EQ(state_of(dlc), VGA_RES_ACTIVE);
    BoxCapture boxes;
    nofsim::script_rc(NAP_START_PORT, c.primary, c.secondary);
    vga_nodew_init_start_port(port0);
    EXPECT_EQ(nofsim::received_opcodes(), std::vector<NB_USHORT>{NAP_START_PORT});
    ASSERT_TRUE(pump_until([&] { return state_of(port0) != VGA_RES_STARTING || c.port_state == VGA_RES_STARTING; }));
    pump_idle(150);
    EXPECT_EQ(state_of(port0), c.port_state);
    std::vector<ShownBox> shown = boxes.take();
    if (c.message == 0) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].help_key, "startportfail");
      std::string expected = c.message == 924 || c.message == 922 ? box_text(c.message, "cs", 8, port0->name)
                             : c.message == 923 ? box_text(923, "cs cs i", 8, port0->name, 8, dlc->name,
                                                          static_cast<int>(dlc->dlc_word))
                                                : box_text(921, "cs x lx", 8, port0->name, c.primary, c.secondary);
      EXPECT_EQ(shown[0].text, expected);
    }
    std::vector<nofsim::Received> stops = stop_dlcs();
    if (c.stops_dlc) {
      ASSERT_EQ(stops.size(), 1u);
      EXPECT_EQ(stops[0].block.size(), 24u);
      EXPECT_EQ(stops[0].block[12], 1);
      EXPECT_EQ(bytes_at(stops[0].block, 13, 8), name8("ETH0"));
      EXPECT_EQ(stops[0].correlator, port0->corr);
      EXPECT_EQ(state_of(dlc), VGA_RES_INACTIVE);  // the node software stopped it
    } else {
      EXPECT_TRUE(stops.empty());
      EXPECT_EQ(state_of(dlc), VGA_RES_ACTIVE);
    }
    EXPECT_EQ(gvga_exit_code, 0);
    nofsim::clear_scripts();
    restart();
  }
}

TEST_F(MgmtStartTest, AKeptDlcOrAnotherActivePortKeepsTheDlcRunning) {
  // The DLC is kept running without ports.
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "active", "    initially_active = yes\n")));
  ASSERT_NE(dlc->vcb[68], 0);
  nofsim::script_rc(NAP_START_PORT, 0x2100, 0);
  vga_nodew_init_start_port(port0);
  pump_until([this] { return state_of(port0) == VGA_RES_INACTIVE; });
  pump_idle(150);
  EXPECT_TRUE(stop_dlcs().empty());
  nofsim::clear_scripts();
  restart();
  // Another port of the DLC is active.
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "active")));
  vga_nodew_init_start_port(port1);
  ASSERT_TRUE(pump_until([this] { return state_of(port1) == VGA_RES_ACTIVE; }));
  nofsim::script_rc(NAP_START_PORT, 0x2100, 0);
  vga_nodew_init_start_port(port0);
  pump_until([this] { return state_of(port0) == VGA_RES_INACTIVE; });
  pump_idle(150);
  EXPECT_TRUE(stop_dlcs().empty());
  // Stopping the last active port stops the DLC.
  BoxCapture boxes;
  vga_stop_port_confirm_cb(boxes.desc(), port1->corr, VGA_ANSWER_OK);
  EXPECT_EQ(state_of(port1), VGA_RES_STOPPING);
  ASSERT_TRUE(pump_until([this] { return state_of(dlc) == VGA_RES_INACTIVE; }));
  EXPECT_EQ(state_of(port1), VGA_RES_INACTIVE);
  ASSERT_EQ(stop_dlcs().size(), 1u);
  EXPECT_EQ(stop_dlcs()[0].correlator, port1->corr);
  EXPECT_TRUE(nofsim::node_is_running("edge"));
}

// What the node software refuses, answered to blocks built from the layouts.
TEST_F(MgmtStartTest, TheNodeSoftwareRefusesWhatANodeRefuses) {
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "inactive")));
  // A port of a stopped DLC.
  vga_nodew_init_start_port(port0);  // the node runs, the DLC does not: start DLC first
  EXPECT_EQ(nofsim::received_opcodes(), std::vector<NB_USHORT>{VGA_OPC_START_DLC});
  pump_until([this] { return state_of(port0) == VGA_RES_ACTIVE; });
  EXPECT_EQ(state_of(dlc), VGA_RES_ACTIVE);
  // Stopping the DLC takes the port down with it; a port of it is then refused.
  ASSERT_EQ(vga_issue_stop_dlc(dlc, vga_nodew_start_port_cb, port0->corr), 1);
  pump_until([this] { return state_of(dlc) == VGA_RES_INACTIVE; });
  BoxCapture boxes;
  ASSERT_EQ(vga_issue_start_port(port0, vga_nodew_start_port_cb, port0->corr), 1);
  pump_until([this] { return state_of(port0) != VGA_RES_STARTING; });
  pump_idle(100);
  std::vector<ShownBox> shown = boxes.take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, box_text(922, "cs", 8, port0->name));
  // A link station whose port is not active: 0x2100/0x13100000, shown
  // because this program asked for the start.
  ASSERT_EQ(vga_issue_start_ls(ls, vga_nodew_start_ls_cb, ls->corr, 0), 1);
  pump_until([this] { return state_of(ls) != VGA_RES_STARTING; });
  pump_idle(100);
  shown = boxes.take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, box_text(915, "cs", 8, ls->name));
  EXPECT_EQ(state_of(ls), VGA_RES_INACTIVE);
  // Read-only: every management verb is refused with 0x0100/0x5514.
  restart();
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "active"), true));
  EXPECT_EQ(gvga_read_only, 1);
  BoxCapture ro;
  ASSERT_EQ(vga_issue_start_port(port0, vga_nodew_start_port_cb, port0->corr), 1);
  pump_until([this] { return state_of(port0) != VGA_RES_STARTING; });
  pump_idle(100);
  std::vector<nofsim::Received> got = received_of(NAP_START_PORT, "edge");
  ASSERT_EQ(got.size(), 1u);
  shown = ro.take();
  // The port's start and then the stop of its DLC, its last port having failed.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, box_text(921, "cs x lx", 8, port0->name, 0x0100, static_cast<NB_ULONG>(0x5514)));
  EXPECT_EQ(shown[1].text, box_text(930, "cs x lx", 8, dlc->name, 0x0100, static_cast<NB_ULONG>(0x5514)));
  EXPECT_EQ(state_of(port0), VGA_RES_INACTIVE);
  EXPECT_EQ(received_of(NAP_STOP_DLC, "edge").size(), 1u);
  EXPECT_TRUE(nofsim::node_is_running("edge"));
}

namespace {
void ignore_answer(NB_ULONG, void *, NB_ULONG, NB_ULONG) {}

struct Step {
  NB_USHORT opcode;
  const char *name;
  NB_UCHAR bits;  // enable bits of a start link station, disable bits of a stop
  NB_USHORT primary;
  NB_ULONG secondary;
};

// One verb built byte by byte from its layout, answered at once.
std::pair<NB_USHORT, NB_ULONG> send(NB_ULONG target, const Step &s) {
  std::vector<unsigned char> b(32, 0);
  std::memcpy(b.data(), &s.opcode, 2);
  const bool stop = s.opcode == NAP_STOP_DLC || s.opcode == NAP_STOP_PORT || s.opcode == NAP_STOP_LS;
  std::string name = name8(s.name);
  std::memcpy(b.data() + (stop ? 13 : 12), name.data(), 8);
  if (stop) b[12] = 1;
  if (s.opcode == NAP_START_LS) b[20] = s.bits;
  if (s.opcode == NAP_STOP_LS) b[21] = s.bits;
  EXPECT_EQ(nof_async_version(2, target, b.data(), ignore_answer, 1), NOF_COMPLETED_SYNC);
  NB_USHORT primary;
  NB_ULONG secondary;
  std::memcpy(&primary, b.data() + 4, 2);
  std::memcpy(&secondary, b.data() + 8, 4);
  return {primary, secondary};
}
}  // namespace

// The node software takes its resources through their states and refuses
// what a node refuses: a port of a DLC that does not run, a link station of
// a port that does not run, a start of what runs and a stop of what does not.
TEST_F(MgmtStartTest, TheNodeSoftwareFollowsTheStatesOfItsResources) {
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "active", "inactive")));
  const NB_ULONG target = nofsim::target_of("edge");
  ASSERT_NE(target, 0u);
  nofsim::set_synchronous(true);
  const Step steps[] = {
      {NAP_START_PORT, "ETHP0", 0, 0x2100, 0},
      {NAP_START_LS, "LINK1", 0, 0x2100, 0x13100000},
      {NAP_STOP_DLC, "ETH0", 0, 0x0100, 0x10050000},
      {VGA_OPC_START_DLC, "ETH0", 0, 0, 0},
      {VGA_OPC_START_DLC, "ETH0", 0, 0x0100, 0x10050000},
      {NAP_START_LS, "LINK1", 0, 0x2100, 0x13100000},
      {NAP_START_PORT, "ETHP0", 0, 0, 0},
      {NAP_START_PORT, "ETHP0", 0, 0x0200, 0x10100000},
      {NAP_STOP_PORT, "ETHP1", 0, 0x0100, 0x0C100000},
      {NAP_START_LS, "LINK1", 2, 0, 0},  // only enabled: still inactive
      {NAP_STOP_LS, "LINK1", 0, 0x0100, 0x17100000},
      {NAP_START_LS, "LINK1", 0, 0, 0},
      {NAP_START_LS, "LINK1", 0, 0x0200, 0xC0010000},
      {NAP_STOP_LS, "LINK1", 0, 0, 0},
      {NAP_START_LS, "LINK1", 0, 0, 0},
      {NAP_STOP_DLC, "ETH0", 0, 0, 0},  // takes its port and link station down
      {NAP_STOP_LS, "LINK1", 0, 0x0100, 0x17100000},
      {NAP_START_PORT, "ETHP0", 0, 0x2100, 0},
      {NAP_START_PORT, "NOSUCH", 0, 0x0100, 0x7FFB0000},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(::testing::Message() << std::hex << s.opcode << " " << s.name);
    std::pair<NB_USHORT, NB_ULONG> rc = send(target, s);
    EXPECT_EQ(rc.first, s.primary);
    EXPECT_EQ(rc.second, s.secondary);
  }
  // A stopped node starts nothing; started again, its resources are inactive.
  ASSERT_TRUE(nofsim::node_action("edge", false));
  EXPECT_EQ(send(target, {VGA_OPC_START_DLC, "ETH0", 0, 0, 0}).first, 0x0200);
  ASSERT_TRUE(nofsim::node_action("edge", true));
  EXPECT_EQ(send(target, {NAP_START_PORT, "ETHP0", 0, 0, 0}).first, 0x2100);
  nofsim::set_synchronous(false);
}

// An internal PU of a stopped node: the node is started first, then the PU,
// both with the PU's handle; stopping it twice is no failure.
TEST_F(MgmtStartTest, AnInternalPuOfAStoppedNodeStartsAfterTheNode) {
  std::string text = edge_node("edge", "stopped", "inactive");
  text.replace(text.find("dlur = no"), 9, "dlur = yes");
  text += "internal_pu IPU1\n    dlus = APPN.SSCP1\n    state = inactive\n";
  ASSERT_NO_FATAL_FAILURE(build_node(text));
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree));
  ASSERT_NE(pu, nullptr);
  ASSERT_EQ(pu->vcb[67], 4);
  BoxCapture boxes;
  vga_nodew_start_pu(pu);
  EXPECT_EQ(nofsim::received_opcodes(), std::vector<NB_USHORT>{NAP_INIT_NODE});
  EXPECT_EQ(pu->pending, 1);
  ASSERT_TRUE(pump_until([pu] { return pu->vcb[66] == 1; }));
  EXPECT_EQ(nofsim::received_opcodes(), (std::vector<NB_USHORT>{NAP_INIT_NODE, NAP_START_INTERNAL_PU}));
  for (const nofsim::Received &r : nofsim::received()) EXPECT_EQ(r.correlator, pu->corr);
  EXPECT_EQ(pu->pending, 0);
  for (int i = 0; i < 2; ++i) {
    vga_stop_pu_confirm_cb(boxes.desc(), pu->corr, VGA_ANSWER_OK);
    pump_until([] { return nofsim::pending_count() == 0; });
    pump_idle(100);
    EXPECT_EQ(pu->vcb[66], 0);
  }
  EXPECT_EQ(count_of(NAP_STOP_INTERNAL_PU, "edge"), 2u);
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(gvga_exit_code, 0);
}

// A link station deleted while its chain waits: the node still takes the
// answer to init node, and the DLC the answer to its start; nothing follows.
TEST_F(MgmtStartTest, AChainWhoseLinkStationIsGoneStillSetsTheNodeAndDlc) {
  ASSERT_NO_FATAL_FAILURE(build_node(edge_node("edge", "stopped", "inactive")));
  nofsim::hold(0);
  vga_nodew_init_start_ls(ls, 0);
  vga_delete_vga_ls(ls, 1);
  ls = nullptr;
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_STARTING);
  nofsim::release();
  ASSERT_TRUE(pump_until([this] { return node->node_state != VGA_NODE_STATE_STARTING; }));
  pump_idle(100);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  EXPECT_EQ(nofsim::received_opcodes(), std::vector<NB_USHORT>{NAP_INIT_NODE});
  // The same for a port whose chain reached its DLC.
  vga_nodew_init_start_port(port1);
  ASSERT_EQ(nofsim::received().size(), 2u);
  EXPECT_EQ(nofsim::received()[1].opcode, VGA_OPC_START_DLC);
  vga_delete_vga_port(port1, 1);
  nofsim::release();
  ASSERT_TRUE(pump_until([this] { return VGA_DLC_ENTRY::state::get(dlc->vcb) != VGA_RES_STARTING; }));
  pump_idle(100);
  EXPECT_EQ(VGA_DLC_ENTRY::state::get(dlc->vcb), VGA_RES_ACTIVE);
  EXPECT_EQ(nofsim::received().size(), 2u);
  EXPECT_EQ(gvga_exit_code, 0);
}

namespace {
// What an internal PU's line is drawn from: its pending start and the DLUS
// status its DLUR data keeps (1 active, 2 or 3 pending active, shown as
// starting, 4 or 5 pending inactive, shown as stopping, 7 reset).
struct PuShown {
  NB_USHORT pending;
  NB_UCHAR dlus_status;
  bool operator==(const PuShown &o) const { return pending == o.pending && dlus_status == o.dlus_status; }
};
std::ostream &operator<<(std::ostream &out, const PuShown &s) {
  return out << "{pending " << s.pending << ", status " << int(s.dlus_status) << "}";
}
PuShown shown_of(const VGA_LOCAL_PU *pu) {
  return {pu->pending, VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data)};
}
// What the PU shows while the node's answers and indications arrive one at
// a time, what it showed before them first.
std::vector<PuShown> shown_until_quiet(VGA_LOCAL_PU *pu) {
  std::vector<PuShown> seen{shown_of(pu)};
  const int limit = vpm_get_io_limit();
  vpm_set_io_limit(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    if (vpm_pump(50) == 0 && nofsim::pending_count() == 0) break;
    if (!(shown_of(pu) == seen.back())) seen.push_back(shown_of(pu));
  }
  vpm_set_io_limit(limit);
  return seen;
}
}  // namespace

// Start and stop of an internal PU on a running node: the node reports its
// DLUS session on the way and at its end, as it does for a PU that DLUR
// serves, so the PU goes from start pending to starting and active, and
// from active to stopping and reset, never back to reset on the way up.
TEST_F(MgmtStartTest, AnInternalPuFollowsItsStartAndStop) {
  std::string text = edge_node("edge", "active", "inactive");
  text.replace(text.find("dlur = no"), 9, "dlur = yes");
  text += "internal_pu IPU1\n    description = Served by DLUR\n    dlus = APPN.SSCP1\n    state = inactive\n";
  build_node(text);
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree));
  ASSERT_NE(pu, nullptr);
  ASSERT_EQ(pu->vcb[67], 4);
  ASSERT_EQ(shown_of(pu), (PuShown{0, 7}));
  BoxCapture boxes;
  vga_nodew_start_pu(pu);
  EXPECT_EQ(shown_until_quiet(pu), (std::vector<PuShown>{{1, 7}, {0, 2}, {0, 1}}));
  EXPECT_EQ(pu->vcb[66], 1);
  vga_stop_pu_confirm_cb(boxes.desc(), pu->corr, VGA_ANSWER_OK);
  EXPECT_EQ(shown_until_quiet(pu), (std::vector<PuShown>{{0, 1}, {0, 4}, {0, 7}}));
  EXPECT_EQ(pu->vcb[66], 0);
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(gvga_exit_code, 0);
}

// Start offered on the PU of a host link (its DLUR status is all zeros):
// the node refuses it as no PU that DLUR serves; the start is no longer
// pending, its state stays what the PU's own indications say, and the
// refusal is shown.
TEST_F(MgmtStartTest, AStartOfAPuThatDlurDoesNotServeIsRefusedAndNotLeftPending) {
  std::string text = edge_node("edge", "active", "active");
  text += "ls HOSTLS\n    port = ETHP1\n    adjacent_cp_type = host_xid3\n    remote_mac = 400010000002\n"
          "    local_pu = HOSTPU1\n    state = inactive\n";
  build_node(text);
  VGA_LOCAL_PU *pu = nullptr;
  for (auto *p = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); p;
       p = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&p->leaf))) {
    if (p->vcb[67] != 4) pu = p;
  }
  ASSERT_NE(pu, nullptr);
  ASSERT_EQ(VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data), 0);
  const NB_UCHAR state = pu->vcb[66];
  BoxCapture boxes;
  vga_nodew_start_pu(pu);
  EXPECT_EQ(pu->pending, 1);
  ASSERT_TRUE(pump_until([pu] { return pu->pending == 0; }, 3000)) << "the start stays pending";
  pump_idle(100);
  EXPECT_EQ(pu->vcb[66], state);
  const std::vector<nofsim::Received> sent = received_of(NAP_START_INTERNAL_PU, "edge");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::memcmp(sent[0].block.data() + 12, pu->vcb + 2, 8), 0) << "the PU's name";
  const std::vector<ShownBox> shown = boxes.take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].type, VGA_BOX_ERROR);
  EXPECT_EQ(shown[0].help_key, "startpufail");
  EXPECT_EQ(shown[0].text, box_text(925, "es x lx", 8, pu->vcb + 2, 0x0200, 0x55100000u));
  // The two broken invariants of a start of such a PU are reported.
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"the_pu->ls_entry == NULL", "the_pu->vcb.host_attachment == NAP_DLUR_ATTACHED"}));
  EXPECT_EQ(gvga_exit_code, 0);
}
