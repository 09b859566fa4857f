// The answers to the management verbs, over blocks built byte by byte: the
// message each return code shows, the states the records keep, the blocks
// the commands queue, and the choices of the start and stop commands.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/boxcapture.h"
#include "tests/unit/store_test.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofms.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// Fills just the fields read from every answer: the opcode at 0, the primary code at 4 and the
// secondary code at 8. Codes left at 0 make a success; tests add verb-specific bytes afterwards.
Entry answer(std::size_t size, unsigned opcode, unsigned primary = 0, std::uint32_t secondary = 0) {
  Entry b(size, false);
  b.u16(0, opcode).u16(4, primary).u32(8, secondary);
  return b;
}

// Looks at the queue without removing anything, so entries add up over a test and are addressed by
// their position. The pointers stay owned by the queue.
std::vector<VGA_QUEUE_ENTRY *> queued() {
  std::vector<VGA_QUEUE_ENTRY *> out;
  // The cast from list element to queue entry relies on the link being the first member of
  // VGA_QUEUE_ENTRY.
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l))
    out.push_back(reinterpret_cast<VGA_QUEUE_ENTRY *>(l));
  return out;
}
const unsigned char *block_of(const VGA_QUEUE_ENTRY *e) { return static_cast<const unsigned char *>(e->vcb); }
NB_USHORT opcode_of(const VGA_QUEUE_ENTRY *e) { return static_cast<VERB_CONTROL_BLOCK *>(e->vcb)->opcode; }
std::vector<NB_USHORT> queued_opcodes() {
  std::vector<NB_USHORT> out;
  for (VGA_QUEUE_ENTRY *e : queued()) out.push_back(opcode_of(e));
  return out;
}

// The work item points into the block without copying it, so the Entry must outlive the callback.
// The correlator is what leads the callback back to its record.
VGA_WORK work_of(Entry &block, NB_ULONG corr) { return VGA_WORK{0, block.data(), corr}; }

// The text of an EBCDIC name of 8 as the boxes show it.
std::string ebcdic8(const char *text) {
  // The result holds raw EBCDIC bytes, always 8 of them. Where its data() is used after the full
  // expression, the tests keep the string in a named variable, since the temporary would be gone.
  Entry e(8, false);
  e.ebc(0, text, 8);
  return std::string(reinterpret_cast<const char *>(e.data()), 8);
}

// Gives each test a small tree of one node, one DLC, one port and one link station, with empty
// verb queues. Commands are checked by what they queue, and answers are fed straight into the
// callbacks, so no node is needed.
class MgmtResults : public StoreTest {
 protected:
  static void SetUpTestSuite() {
    // Xt must be initialised before an application context can be created. No display is opened.
    XtToolkitInitialize();
    gvga_app_context = XtCreateApplicationContext();
  }
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the macro makes this one
    // stop too, before it uses a store that was not built.
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    vga_init_verb_queues();
    gvga_read_only = 0;
    // Drops records left by the setup so that a test sees just its own.
    take_records();
    node = add_node("central");
    // An arbitrary handle that can be recognised: verbs queued for this node's records must carry
    // 7 as their target.
    node->nof_target = 7;
    node->node_state = VGA_NODE_STATE_ACTIVE;
    dlc = add_dlc(node, "ETH0");
    port = add_port(dlc, "ETHP0");
    ls = add_ls(port, "LINK1");
  }
  void TearDown() override {
    // The queues and the global exit code are reset here because all tests of the program share
    // them.
    vga_free_verb_queues();
    vga_set_exit(0, 0, "", 0);
    StoreTest::TearDown();
  }
  // The one box shown since the last look: its help key and its text.
  void expect_box(BoxCapture &boxes, const char *help_key, const std::string &text) {
    // Taking the boxes also empties the capture, so the empty check that follows in the callers
    // proves that no second box came up. A failed ASSERT here ends this helper, not the calling
    // test.
    std::vector<ShownBox> shown = boxes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].help_key, help_key);
    EXPECT_EQ(shown[0].text, text);
  }
  VGA_NODE *node = nullptr;
  VGA_DLC *dlc = nullptr;
  VGA_PORT *port = nullptr;
  VGA_LS *ls = nullptr;
};

// The state lies inside the kept verb data, at offset 12 for DLCs and ports and 15 for link
// stations. References are returned so that tests can set the state as well as read it.
NB_UCHAR &dlc_state(VGA_DLC *d) { return d->vcb[12]; }
NB_UCHAR &port_state(VGA_PORT *p) { return p->vcb[12]; }
NB_UCHAR &ls_state(VGA_LS *l) { return l->vcb[15]; }

// One answer and what it should show. Fields left out are zero. One loop over link station starts
// uses the message field for the expected return value instead.
struct Code {
  NB_USHORT primary;
  NB_ULONG secondary;
  NB_USHORT message;  // 0: no box
};
}  // namespace

// ---------------------------------------------------------------- DLCs
TEST_F(MgmtResults, StartDlcAnswers) {
  struct Row {
    Code code;
    NB_UCHAR state;
    NB_USHORT result;
  };
  // Primary 0x0210 counts as success just like 0. Of the failures, one pair leaves the state
  // alone, 0x03F0 goes inactive without a box, and a secondary code with no message of its own
  // falls back to 911, which prints both codes.
  const Row rows[] = {
      {{0x0000, 0, 0}, VGA_RES_ACTIVE, 1},
      {{0x0210, 0, 0}, VGA_RES_ACTIVE, 1},
      {{0x0100, 0x10050000, 0}, VGA_RES_STARTING, 0},  // left as it is
      {{0x0200, 0x86020000, 912}, VGA_RES_INACTIVE, 0},
      {{0x03F0, 0x5542, 0}, VGA_RES_INACTIVE, 0},
      {{0x0200, 0x11111111, 911}, VGA_RES_INACTIVE, 0},
  };
  BoxCapture boxes;
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.code.primary << "/" << r.code.secondary);
    // The state is set again for each row because the row before has changed it.
    dlc_state(dlc) = VGA_RES_STARTING;
    Entry a = answer(20, 0x2031, r.code.primary, r.code.secondary);
    EXPECT_EQ(vga_process_start_dlc(dlc, a.data()), r.result);
    EXPECT_EQ(dlc_state(dlc), r.state);
    if (r.code.message == 912) expect_box(boxes, "startdlcfail", box_text(912, "cs", 8, dlc->name));
    if (r.code.message == 911) {
      expect_box(boxes, "startdlcfail", box_text(911, "cs x lx", 8, dlc->name, r.code.primary, r.code.secondary));
    }
    // Also covers the rows with message 0, which must stay silent.
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtResults, StopDlcAnswers) {
  struct Row {
    Code code;
    NB_UCHAR state;
  };
  // Primary 0x2100 ends the DLC whatever its secondary code, here 0x1234. The refused stops keep
  // the stopping state; of those, just the codes without a special case show message 930.
  const Row rows[] = {
      {{0x0000, 0, 0}, VGA_RES_INACTIVE},          {{0x0210, 0, 0}, VGA_RES_INACTIVE},
      {{0x2100, 0x1234, 0}, VGA_RES_INACTIVE},     {{0x0200, 0x42100000, 0}, VGA_RES_STOPPING},
      {{0x0100, 0x10050000, 0}, VGA_RES_STOPPING}, {{0x03F0, 0, 0}, VGA_RES_STOPPING},
      {{0x0100, 0x77, 930}, VGA_RES_STOPPING},
  };
  BoxCapture boxes;
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.code.primary << "/" << r.code.secondary);
    dlc_state(dlc) = VGA_RES_STOPPING;
    Entry a = answer(24, NAP_STOP_DLC, r.code.primary, r.code.secondary);
    // The return value follows the outcome: 1 for the rows that end inactive, 0 for the rows still
    // stopping.
    EXPECT_EQ(vga_process_stop_dlc(dlc, a.data()), r.state == VGA_RES_INACTIVE ? 1 : 0);
    EXPECT_EQ(dlc_state(dlc), r.state);
    if (r.code.message) {
      expect_box(boxes, "stopdlcfail", box_text(930, "cs x lx", 8, dlc->name, r.code.primary, r.code.secondary));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

// ---------------------------------------------------------------- link stations
TEST_F(MgmtResults, StartLinkStationFailuresShowTheirMessages) {
  struct Row {
    Code code;
    const char *kinds;  // "cs" the link station, "cs cs" and its port, "cs x lx" the codes
    // Whether the start was requested from this program, which decides if 0x2100 with 0x13100000
    // is shown.
    bool requested;
  };
  // The pair 0x2100 and 0x13100000 stands here twice: with a request it shows message 915, without
  // one it stays silent. The last row pairs 0x13100000 with primary 0x0200 and gets the general
  // message 913, so both codes take part in the choice.
  const Row rows[] = {
      {{0x0200, 0x3E100000, 914}, "cs cs", true}, {{0x0200, 0x3F100000, 920}, "cs", true},
      {{0x0200, 0x12100000, 916}, "cs", true},    {{0x0200, 0x3D100000, 919}, "cs cs", true},
      {{0x2100, 0x13100000, 915}, "cs", true},    {{0x2100, 0x13100000, 0}, "", false},
      {{0x2300, 0x13200000, 918}, "cs", true},    {{0x2300, 0x13400000, 917}, "cs", true},
      {{0x03F0, 0, 0}, "", true},                 {{0x0200, 0x13100000, 913}, "cs x lx", true},
  };
  BoxCapture boxes;
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.code.primary << "/" << r.code.secondary);
    // Each row runs twice, with 0 and 1 at offset 21 of the answer. That byte picks the state
    // after the failure, start refused or inactive, and must not change the box.
    for (NB_UCHAR refused : {0, 1}) {
      ls_state(ls) = VGA_RES_STARTING;
      // Set anew in each pass, since handling an answer clears it.
      ls->start_requested = r.requested;
      Entry a = answer(24, NAP_START_LS, r.code.primary, r.code.secondary);
      a.u8(21, refused);
      EXPECT_EQ(vga_process_start_ls(ls, a.data()), 0);
      EXPECT_EQ(ls_state(ls), refused ? VGA_LS_START_REFUSED : VGA_RES_INACTIVE);
      EXPECT_EQ(ls->start_requested, 0);
      if (r.code.message == 0) {
        EXPECT_TRUE(boxes.take().empty());
      } else if (std::string(r.kinds) == "cs") {
        expect_box(boxes, "startlsfail", box_text(r.code.message, "cs", 8, ls->name));
      } else if (std::string(r.kinds) == "cs cs") {
        expect_box(boxes, "startlsfail", box_text(r.code.message, "cs cs", 8, ls->name, 8, port->name));
      } else {
        expect_box(boxes, "startlsfail",
                   box_text(r.code.message, "cs x lx", 8, ls->name, r.code.primary, r.code.secondary));
      }
    }
  }
}

TEST_F(MgmtResults, StartLinkStationSuccessesSetTheStateOrTheEnableBits) {
  // The bits in byte 141 are computed from these two settings: 1 for on demand and 2 for
  // activation by the partner. With 1 and 0 here both apply, giving 3.
  ls->vcb[864] = 1;  // on demand
  ls->vcb[876] = 0;  // the partner may activate
  // A start: active with the computed bits.
  ls_state(ls) = VGA_RES_STARTING;
  ls->start_requested = 1;
  // Byte 20 stays 0, which makes this the answer to a real start and not to an enable.
  Entry start = answer(24, NAP_START_LS);
  EXPECT_EQ(vga_process_start_ls(ls, start.data()), 1);
  EXPECT_EQ(ls_state(ls), VGA_RES_ACTIVE);
  EXPECT_EQ(ls->vcb[141], 3);
  EXPECT_EQ(ls->start_requested, 0);
  // An enable of a link station the node held back: the bits, and inactive.
  ls_state(ls) = VGA_LS_START_REFUSED;
  ls->vcb[141] = 0;
  Entry enable = answer(24, NAP_START_LS, 0x0210);
  // The value 2 at offset 20 marks an enable of the partner's activation alone. The answer adds
  // that bit, so byte 141 goes from 0 to 2, and the link station does not become active.
  enable.u8(20, 2);
  EXPECT_EQ(vga_process_start_ls(ls, enable.data()), 1);
  EXPECT_EQ(ls_state(ls), VGA_RES_INACTIVE);
  EXPECT_EQ(ls->vcb[141], 2);
  // Already started, or nothing to change: only the request ends.
  for (const Code &c : {Code{0x0200, 0xC0010000, 1}, Code{0x0100, 0xB0020000, 0}}) {
    ls_state(ls) = VGA_RES_STARTING;
    ls->start_requested = 1;
    Entry a = answer(24, NAP_START_LS, c.primary, c.secondary);
    // The message field holds the expected return value in this loop: 1 for the first pair and 0
    // for the second. No state change is wanted from either.
    EXPECT_EQ(vga_process_start_ls(ls, a.data()), c.message);
    EXPECT_EQ(ls_state(ls), VGA_RES_STARTING);
    EXPECT_EQ(ls->start_requested, 0);
  }
}

TEST_F(MgmtResults, StopLinkStationAnswers) {
  VGA_LOCAL_PU *pu = add_local_pu(node, "HPU", "LINK1");
  // The link station and the PU point at each other, so that the end of the link station can be
  // carried on to its PU.
  ls->pu_entry = pu;
  pu->ls_entry = ls;
  BoxCapture boxes;
  // A stop that also disabled: the bits go, the PU stops.
  ls_state(ls) = VGA_RES_STOPPING;
  ls->vcb[141] = 3;
  // Active and pending are both set beforehand, so that the checks below see them being cleared.
  pu->vcb[66] = 1;
  pu->pending = 1;
  Entry disabled = answer(28, NAP_STOP_LS);
  // Offset 21 names the bits to disable. The value 3 takes away both, so byte 141 goes from 3 to
  // 0.
  disabled.u8(21, 3);
  VGA_WORK w = work_of(disabled, ls->corr);
  vga_nodew_stop_ls_cb(&w);
  EXPECT_EQ(ls_state(ls), VGA_RES_INACTIVE);
  EXPECT_EQ(ls->vcb[141], 0);
  EXPECT_EQ(pu->vcb[66], 0);
  EXPECT_EQ(pu->pending, 0);
  // A plain stop: the bits follow the definition again.
  ls_state(ls) = VGA_RES_STOPPING;
  // On demand is set and the partner may not activate, so the recomputed byte 141 is 1. Before the
  // stop it was 0, which shows that the value comes from the definition and is not just kept.
  ls->vcb[864] = 1;
  ls->vcb[876] = 1;
  Entry plain = answer(28, NAP_STOP_LS);
  w = work_of(plain, ls->corr);
  vga_nodew_stop_ls_cb(&w);
  EXPECT_EQ(ls->vcb[141], 1);
  // Quiet refusals and the one with a message.
  for (const Code &c : {Code{0x2100, 5, 0}, Code{0x0200, 0x12100000, 0}, Code{0x0100, 0x17100000, 0},
                        Code{0x03F0, 0, 0}, Code{0x0200, 0x99, 931}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.primary << "/" << c.secondary);
    ls_state(ls) = VGA_RES_STOPPING;
    Entry a = answer(28, NAP_STOP_LS, c.primary, c.secondary);
    w = work_of(a, ls->corr);
    vga_nodew_stop_ls_cb(&w);
    // A refused stop does not put the old state back; the link station stays stopping, with or
    // without a box.
    EXPECT_EQ(ls_state(ls), VGA_RES_STOPPING);
    if (c.message) expect_box(boxes, "stoplsfail", box_text(931, "cs x lx", 8, ls->name, c.primary, c.secondary));
    EXPECT_TRUE(boxes.take().empty());
  }
}

// ---------------------------------------------------------------- ports
TEST_F(MgmtResults, StopPortAnswers) {
  BoxCapture boxes;
  dlc_state(dlc) = VGA_RES_ACTIVE;
  port_state(port) = VGA_RES_STOPPING;
  ls_state(ls) = VGA_RES_ACTIVE;
  // A copy of a stop made elsewhere: port and link station stop, the DLC stays.
  Entry copy = answer(24, NAP_STOP_PORT, 0x0210);
  // A copy carries the port's name in ASCII at offset 13, padded to 8.
  copy.u8(12, 1).asc(13, "ETHP0", 8);
  // The correlator is the node's, not the port's, so the port has to be found by the name in the
  // block.
  VGA_WORK w = work_of(copy, node->corr);
  vga_nodew_stop_port_cb(&w);
  EXPECT_EQ(port_state(port), VGA_RES_INACTIVE);
  EXPECT_EQ(ls_state(ls), VGA_RES_INACTIVE);
  // The DLC is left running because this program did not ask for the stop.
  EXPECT_TRUE(queued().empty());
  // This program's stop of the last port stops the DLC too.
  port_state(port) = VGA_RES_STOPPING;
  Entry own = answer(24, NAP_STOP_PORT);
  // An answer to an own stop arrives with the port's correlator and needs no name in the block.
  w = work_of(own, port->corr);
  vga_nodew_stop_port_cb(&w);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{NAP_STOP_DLC});
  // The DLC stop carries the port's correlator and the same callback, so its answer comes back to
  // the function that queued it.
  EXPECT_EQ(queued()[0]->correlator, port->corr);
  EXPECT_EQ(queued()[0]->proc, vga_nodew_stop_port_cb);
  EXPECT_EQ(dlc_state(dlc), VGA_RES_STOPPING);
  for (const Code &c : {Code{0x0200, 0x11100000, 0}, Code{0x0100, 0x0C100000, 0}, Code{0x03F0, 0, 0},
                        Code{0x0200, 0x42, 933}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.primary << "/" << c.secondary);
    // The stop of the DLC is still in the queue; the loop therefore checks states and boxes, not
    // the queue.
    port_state(port) = VGA_RES_STOPPING;
    Entry a = answer(24, NAP_STOP_PORT, c.primary, c.secondary);
    w = work_of(a, port->corr);
    vga_nodew_stop_port_cb(&w);
    EXPECT_EQ(port_state(port), VGA_RES_STOPPING);
    if (c.message) {
      expect_box(boxes, "stopportfail", box_text(933, "cs x lx", 8, port->name, c.primary, c.secondary));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtResults, TheStopCommandsConfirmOrStopByTheirStates) {
  BoxCapture boxes;
  // A port that is not running is not stopped.
  port_state(port) = VGA_RES_INACTIVE;
  // No box means no confirmation is pending either, so nothing can be sent later.
  vga_nodew_stop_port(port);
  EXPECT_TRUE(boxes.take().empty());
  port_state(port) = VGA_RES_ACTIVE;
  vga_nodew_stop_port(port);
  expect_box(boxes, "confirmstopport", box_text(906, "cs", 8, port->name));
  // A confirmation answered after the port is gone sends nothing.
  vga_stop_port_confirm_cb(boxes.desc(), 0x7777, VGA_ANSWER_OK);
  EXPECT_TRUE(queued().empty());
  vga_stop_port_confirm_cb(boxes.desc(), port->corr, VGA_ANSWER_OK);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{NAP_STOP_PORT});
  EXPECT_EQ(block_of(queued()[0])[12], 1);
  // This name goes out in ASCII, unlike the PU and LU names, which are compared in EBCDIC below.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(block_of(queued()[0]) + 13), 8), "ETHP0   ");
  // Link stations: dynamic, running, inactive but enabled, inactive and disabled.
  ls->vcb[43] = 1;
  // A dynamic link station gets its own question, message 904, which takes no name. It is not
  // answered here, and the queue count further down shows that asking alone sends nothing.
  vga_nodew_stop_ls(ls);
  expect_box(boxes, "confirmstopdynamicls", box_text(904, ""));
  ls->vcb[43] = 0;
  ls_state(ls) = VGA_RES_INACTIVE;
  // Inactive, yet the partner may still activate it, so there is something to disable and the
  // question is message 903.
  ls->vcb[141] = 2;
  vga_nodew_stop_ls(ls);
  expect_box(boxes, "confirmdisablels", box_text(903, "cs", 8, ls->name));
  vga_disable_ls_confirm_cb(boxes.desc(), ls->corr, VGA_ANSWER_OK);
  // Entry 0 is the port stop queued above, so the new verb is entry 1.
  ASSERT_EQ(queued().size(), 2u);
  EXPECT_EQ(opcode_of(queued()[1]), NAP_STOP_LS);
  EXPECT_EQ(block_of(queued()[1])[21], 3);  // disable as well
  ls->vcb[141] = 0;
  // Inactive with no bits set leaves nothing to stop or disable: neither a box nor a verb.
  vga_nodew_stop_ls(ls);
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(queued().size(), 2u);
  // A running link station: stop, or stop and disable, is the
  // administrator's choice (the stop link station dialog); nothing is sent.
  ls_state(ls) = VGA_RES_ACTIVE;
  ls->start_requested = 1;
  // The ASK result hands the decision to the caller. The command must leave state, request flag
  // and queue untouched, because the administrator may still cancel.
  EXPECT_EQ(vga_nodew_stop_ls(ls), VGA_LS_COMMAND_ASK);
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(queued().size(), 2u);
  EXPECT_EQ(ls_state(ls), VGA_RES_ACTIVE);
  EXPECT_EQ(ls->start_requested, 1);
  // A QLLC link station kept without its link-specific data is no permanent
  // circuit: asked as well, and nothing is read past its kept data.
  dlc->vcb[84] = 1;
  EXPECT_EQ(vga_nodew_stop_ls(ls), VGA_LS_COMMAND_ASK);
  EXPECT_TRUE(boxes.take().empty());
  EXPECT_EQ(queued().size(), 2u);
  // Every other case is settled by the command itself.
  ls_state(ls) = VGA_RES_INACTIVE;
  ls->vcb[141] = 0;
  EXPECT_EQ(vga_nodew_stop_ls(ls), VGA_LS_COMMAND_DONE);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(MgmtResults, TheStartCommandChoosesBetweenStartEnableAndMessage) {
  BoxCapture boxes;
  dlc_state(dlc) = VGA_RES_ACTIVE;
  port_state(port) = VGA_RES_ACTIVE;
  dlc->vcb[84] = 7;  // Ethernet
  // No destination address, already enabled: message 900, nothing sent.
  ls->vcb[141] = 2;
  vga_nodew_start_ls(ls);
  // Taken by hand and not through expect_box, because the box type matters here as well.
  std::vector<ShownBox> shown = boxes.take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].type, VGA_BOX_INFO);
  EXPECT_EQ(shown[0].help_key, "cantstartlsemptymac");
  EXPECT_EQ(shown[0].text, box_text(900, "cs", 8, ls->name));
  EXPECT_TRUE(queued().empty());
  // Not enabled yet: only an enable.
  ls->vcb[141] = 0;
  vga_nodew_start_ls(ls);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{NAP_START_LS});
  // Offset 20 tells a start from an enable: 2 enables, 0 starts. An enable leaves the state
  // inactive and is remembered in enable_only.
  EXPECT_EQ(block_of(queued()[0])[20], 2);
  EXPECT_EQ(ls_state(ls), VGA_RES_INACTIVE);
  EXPECT_EQ(ls->enable_only, 1);
  // With an address but not enabled for activation: start now or only
  // enable is the administrator's choice (the start link station dialog).
  ls->vcb[588] = 6;
  // Cleared by hand, since no answer to the queued enable is delivered in this test.
  ls->enable_only = 0;
  EXPECT_EQ(vga_nodew_start_ls(ls), VGA_LS_COMMAND_ASK);
  EXPECT_TRUE(boxes.take().empty());
  // Still the one enable from before: asking queues nothing.
  EXPECT_EQ(queued().size(), 1u);
  EXPECT_EQ(ls_state(ls), VGA_RES_INACTIVE);
  // Enabled: a plain start, the link station starting.
  ls->vcb[141] = 1;
  // Byte 141 is 1 now, so activation is already enabled and no choice is left to make. The state
  // changes to starting when the verb is queued, not when the answer arrives.
  EXPECT_EQ(vga_nodew_start_ls(ls), VGA_LS_COMMAND_DONE);
  ASSERT_EQ(queued().size(), 2u);
  EXPECT_EQ(block_of(queued()[1])[20], 0);
  EXPECT_EQ(ls_state(ls), VGA_RES_STARTING);
  EXPECT_EQ(ls->start_requested, 1);
  // A link station that is starting is left alone.
  EXPECT_EQ(vga_nodew_start_ls(ls), VGA_LS_COMMAND_DONE);
  // The repeated command queued no second start.
  EXPECT_EQ(queued().size(), 2u);
}

// ---------------------------------------------------------------- internal PUs
class MgmtPuResults : public MgmtResults {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MgmtResults::SetUp());
    pu = add_local_pu(node, "IPU1", "", 4);
    // The DLUR data keeps the PU name in EBCDIC at offset 2. Exactly 8 bytes are copied, without a
    // NUL.
    std::memcpy(pu->dlur_data + 2, ebcdic8("IPU1").data(), 8);
  }
  VGA_LOCAL_PU *pu = nullptr;
};

TEST_F(MgmtPuResults, StartPuAnswers) {
  struct Row {
    Code code;
    NB_UCHAR active;
    NB_USHORT pending;
    NB_USHORT result;
  };
  // Secondary 0x05900000 under primary 0x0200 counts as active although the verb failed, and
  // 0x03900000 keeps the start pending with result 1. The other failures end the pending start.
  // Message 925 is the general case that prints both codes, here for two different primaries;
  // 0x03F0 stays silent.
  const Row rows[] = {
      {{0x0000, 0, 0}, 1, 0, 1},          {{0x0210, 0, 0}, 1, 0, 1},          {{0x0200, 0x05900000, 0}, 1, 0, 1},
      {{0x0200, 0x03900000, 0}, 0, 1, 1}, {{0x0200, 0x55100000, 925}, 0, 0, 0}, {{0x1400, 0x07900000, 928}, 0, 0, 0},
      {{0x1400, 0x09900000, 926}, 0, 0, 0}, {{0x1400, 0x08900000, 927}, 0, 0, 0}, {{0x0200, 0x01900000, 929}, 0, 0, 0},
      {{0x03F0, 0, 0}, 0, 0, 0},          {{0x1400, 0x1, 925}, 0, 0, 0},
  };
  BoxCapture boxes;
  const std::string name = ebcdic8("IPU1");
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.code.primary << "/" << r.code.secondary);
    pu->vcb[66] = 0;
    // Pending is set before each answer, so a row expecting 0 proves that the answer cleared it.
    pu->pending = 1;
    Entry a = answer(56, NAP_START_INTERNAL_PU, r.code.primary, r.code.secondary);
    EXPECT_EQ(vga_process_start_internal_pu(pu, a.data()), r.result);
    EXPECT_EQ(pu->vcb[66], r.active);
    EXPECT_EQ(pu->pending, r.pending);
    if (r.code.message == 925) {
      expect_box(boxes, "startpufail", box_text(925, "es x lx", 8, name.data(), r.code.primary, r.code.secondary));
    } else if (r.code.message) {
      expect_box(boxes, "startpufail", box_text(r.code.message, "es", 8, name.data()));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtPuResults, StartAndStopOfAPu) {
  // Only from the DLUR states 0, 6 and 7.
  pu->dlur_data[115] = 1;
  // State 1 is none of the allowed ones, so the command does nothing.
  vga_nodew_start_pu(pu);
  EXPECT_TRUE(queued().empty());
  // A stopped node is started first, with the PU's handle.
  pu->dlur_data[115] = 7;
  node->node_state = VGA_NODE_STATE_STOPPED;
  // The start takes two steps: the node's start is queued first, under the PU's correlator, and
  // the answer to it then queues the start of the PU itself.
  vga_nodew_start_pu(pu);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{NAP_INIT_NODE});
  EXPECT_EQ(queued()[0]->correlator, pu->corr);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STARTING);
  EXPECT_EQ(pu->pending, 1);
  Entry started = answer(12, NAP_INIT_NODE);
  // The answer to the node's start arrives with the PU's correlator, which tells the callback
  // which PU to go on with.
  VGA_WORK w = work_of(started, pu->corr);
  vga_nodew_start_pu_cb(&w);
  ASSERT_EQ(queued().size(), 2u);
  const unsigned char *b = block_of(queued()[1]);
  EXPECT_EQ(opcode_of(queued()[1]), NAP_START_INTERNAL_PU);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 12), 8), ebcdic8("IPU1"));
  // The target is the handle the fixture gave the node.
  EXPECT_EQ(queued()[1]->target, 7u);
  // A failed init node ends the pending start.
  Entry failed = answer(12, NAP_INIT_NODE, 0x03F0);
  w = work_of(failed, pu->corr);
  // Without a running node the PU cannot start, so no further verb is queued and the pending mark
  // must go, or the PU would look as if it were still starting.
  vga_nodew_start_pu_cb(&w);
  EXPECT_EQ(pu->pending, 0);
  EXPECT_EQ(queued().size(), 2u);
  // Stop: confirmed with the name from the DLUR data, then 24 bytes with 1 at 20.
  BoxCapture boxes;
  pu->vcb[66] = 1;
  vga_nodew_stop_pu(pu);
  // The expected text is built from 4 ASCII characters: the kind cs drops trailing blanks, so a
  // padded name of 8 gives the same text.
  expect_box(boxes, "confirmstoppu", box_text(907, "cs", 4, "IPU1"));
  vga_stop_pu_confirm_cb(boxes.desc(), pu->corr, VGA_ANSWER_OK);
  ASSERT_EQ(queued().size(), 3u);
  b = block_of(queued()[2]);
  EXPECT_EQ(opcode_of(queued()[2]), NAP_STOP_INTERNAL_PU);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 12), 8), ebcdic8("IPU1"));
  EXPECT_EQ(b[20], 1);
  for (const Code &c : {Code{0x0200, 0x04900000, 0}, Code{0x0200, 0x55100000, 0}, Code{0x03F0, 0, 0},
                        Code{0x0200, 0x3, 934}, Code{0x0200, 0x06900000, 0}, Code{0x0000, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.primary << "/" << c.secondary);
    pu->vcb[66] = 1;
    Entry a = answer(24, NAP_STOP_INTERNAL_PU, c.primary, c.secondary);
    w = work_of(a, pu->corr);
    vga_nodew_stop_pu_cb(&w);
    // Secondary 0x06900000 ends the PU like a success does, although its primary code is 0x0200.
    // The other refusals leave it active.
    const bool stopped = c.primary == 0 || c.secondary == 0x06900000;
    EXPECT_EQ(pu->vcb[66], stopped ? 0 : 1);
    if (c.message) {
      const std::string name = ebcdic8("IPU1");
      expect_box(boxes, "stoppufail", box_text(934, "es x lx", 8, name.data(), c.primary, c.secondary));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
  // A stopped PU that is not pending is not stopped again.
  pu->vcb[66] = 0;
  pu->pending = 0;
  // Not active and not pending: without this check the administrator would be asked to confirm a
  // stop that has nothing to stop.
  vga_nodew_stop_pu(pu);
  EXPECT_TRUE(boxes.take().empty());
}

// ---------------------------------------------------------------- sessions, downstream LUs, defaults
TEST_F(MgmtResults, ActivateSessionFailuresShowTheirMessages) {
  VGA_LU62 *lu = add_lu62(node, "LOCAL1", "ALIAS1");
  const std::string name = ebcdic8("LOCAL1");
  // For 0x1B00, 0x1A00, 0x0310 and 0x0410 each primary has its own message, while under 0x0100 the
  // secondary code chooses. An unknown secondary code there falls back to 897, which prints both
  // codes. Success and 0x03F0 show nothing.
  const Code codes[] = {{0x0100, 0x5C010000, 892}, {0x0100, 0x1C100000, 893}, {0x0100, 0x26020000, 894},
                        {0x1B00, 0x5, 895},        {0x1A00, 0, 896},          {0x0310, 0, 898},
                        {0x0410, 0, 899},          {0x03F0, 0, 0},            {0x0000, 0, 0},
                        {0x0100, 0x1, 897}};
  BoxCapture boxes;
  for (const Code &c : codes) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.primary << "/" << c.secondary);
    Entry a = answer(120, NAP_ACTIVATE_SESSION, c.primary, c.secondary);
    // The LU is found by its correlator; its name is not in the answer block, yet it appears in
    // the box.
    VGA_WORK w = work_of(a, lu->corr);
    vga_nodew_activate_session_cb(&w);
    if (c.message == 897) {
      expect_box(boxes, "actsessfail", box_text(897, "es x lx", 8, name.data(), c.primary, c.secondary));
    } else if (c.message) {
      expect_box(boxes, "actsessfail", box_text(c.message, "es", 8, name.data()));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtResults, DeactivatingSessionsQueuesOneVerbPerActiveMode) {
  VGA_LU62 *lu = add_lu62(node, "LOCAL1", "ALIAS1");
  Entry fq(17, false);
  // The 17 bytes of the full partner name: 4 for the network name, the EBCDIC period 0x4B, then 12
  // for the partner name padded with blanks.
  fq.ebc(0, "NETA", 4).u8(4, 0x4B).ebc(5, "PARTNER", 12);
  VGA_PLU *plu = vga_insert_vga_plu(vga_init_vga_plu(lu, fq.data(), fq.data()), lu);
  ASSERT_NE(plu, nullptr);
  VGA_MODE *busy = vga_insert_vga_mode(vga_init_vga_mode(plu, reinterpret_cast<const unsigned char *>(ebcdic8("BUSY").data())), plu);
  VGA_MODE *idle = vga_insert_vga_mode(vga_init_vga_mode(plu, reinterpret_cast<const unsigned char *>(ebcdic8("IDLE").data())), plu);
  ASSERT_NE(busy, nullptr);
  ASSERT_NE(idle, nullptr);
  // Sessions are active on one of the two modes, so stopping all sessions of the LU must queue one
  // verb and pass over the idle mode.
  busy->act_sess_count = 2;
  lu->act_sess_count = 2;
  BoxCapture boxes;
  vga_nodew_deact_all_lu_sessions(lu);
  expect_box(boxes, "confirmdeactallsess", box_text(902, "es", 8, ebcdic8("LOCAL1").data()));
  vga_deact_all_lu_sessions_confirm_cb(boxes.desc(), lu->corr, VGA_ANSWER_OK);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{0x002E});
  const unsigned char *b = block_of(queued()[0]);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 12), 8), ebcdic8("LOCAL1"));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 20), 8), std::string(8, '\0'));  // no alias with a name
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 44), 8), ebcdic8("BUSY"));
  EXPECT_EQ(b[52], 2);
  // The partner goes into the verb by its full name of 17 bytes at offset 60.
  EXPECT_EQ(std::memcmp(b + 60, fq.data(), 17), 0);
  // The verb is correlated with the mode, not with the LU the command was given for, so each
  // answer leads to its own mode.
  EXPECT_EQ(queued()[0]->correlator, busy->corr);
  // An idle mode asks nothing and queues nothing.
  vga_nodew_deact_lu_lu_mode_sessions(idle);
  EXPECT_TRUE(boxes.take().empty());
  // The return value is 1 although nothing was queued: having no sessions to end counts as done,
  // not as a failure.
  EXPECT_EQ(vga_issue_deactivate_session(idle, vga_nodew_deact_session_cb), 1);
  EXPECT_EQ(queued().size(), 1u);
  vga_nodew_deact_lu_lu_mode_sessions(busy);
  // Held in variables because the pointers must stay valid while the expected text is built and
  // compared.
  const std::string lu_name = ebcdic8("LOCAL1"), mode_name = ebcdic8("BUSY");
  expect_box(boxes, "confirmdeactlulumode",
             box_text(901, "es es es", 8, lu_name.data(), 17, reinterpret_cast<const char *>(fq.data()), 8,
                      mode_name.data()));
  // The answers.
  for (const Code &c : {Code{0x0000, 0, 0}, Code{0x03F0, 0, 0}, Code{0x1B00, 0, 0}, Code{0x1A00, 0, 0},
                        Code{0x0200, 0x9, 908}}) {
    // Primaries 0x1B00 and 0x1A00 stay silent here, although they have messages when a session is
    // activated. The message for the last pair names the LU, which the callback reaches from the
    // mode given by the correlator.
    Entry a = answer(100, 0x002E, c.primary, c.secondary);
    VGA_WORK w = work_of(a, busy->corr);
    vga_nodew_deact_session_cb(&w);
    if (c.message) {
      expect_box(boxes, "deactsessfail", box_text(908, "es x lx", 8, lu_name.data(), c.primary, c.secondary));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtResults, ADownstreamLuIsDefinedAgainFromItsKeptDefinition) {
  VGA_DOWN_PU *dpu = add_down_pu(node, "DPU1", "LINK1");
  Entry e(268);
  e.ebc(2, "DSLU1", 8).u8(240, 3).ebc(241, "DPU1", 8).ebc(249, "HOSTLU", 8);
  // Every byte gets a value equal to its offset, so a copy that starts one byte off fails the
  // comparison.
  for (int i = 192; i < 240; ++i) e.u8(i, static_cast<unsigned>(i));
  // The kept entry's bytes past the definition (265 to 267) stay out of the verb.
  for (int i = 264; i < 268; ++i) e.u8(i, 0xA0u + static_cast<unsigned>(i - 264));
  VGA_DOWN_LU *lu = vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, e.data()), dpu);
  ASSERT_NE(lu, nullptr);
  ASSERT_EQ(vga_issue_define_downstream_lu(lu), 1);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{0x5006});
  const unsigned char *b = block_of(queued()[0]);
  EXPECT_EQ(std::memcmp(b + 12, e.data() + 2, 8), 0);
  // Entry offset 192 goes to verb offset 20, a shift of 172, so the last of the 73 bytes moves
  // from 264 to 92.
  EXPECT_EQ(std::memcmp(b + 20, e.data() + 192, 73), 0) << "the definition: entry offsets 192 to 264";
  // Offset 264 was set to 0xA0 and is the last byte that belongs to the definition. Together with
  // the loop below this pins the end of the copy: one byte fewer loses 0xA0, one more puts 0xA1 at
  // offset 93.
  EXPECT_EQ(b[92], 0xA0);
  for (int i = 93; i < 96; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(queued()[0]->correlator, lu->corr);
  EXPECT_EQ(queued()[0]->target, 7u);
  BoxCapture boxes;
  const std::string name = ebcdic8("DSLU1");
  for (const Code &c : {Code{0x0000, 0, 0}, Code{0x0200, 0x27900000, 0}, Code{0x0200, 0x25900000, 890},
                        Code{0x0100, 0x4, 891}}) {
    Entry a = answer(96, 0x5006, c.primary, c.secondary);
    VGA_WORK w = work_of(a, lu->corr);
    vga_define_downstream_lu_cb(&w);
    // Message 890 belongs to one secondary code under 0x0200; its neighbour 0x27900000 is silent,
    // and other codes get 891 with both values.
    if (c.message == 890) expect_box(boxes, "actdownlufail", box_text(890, "es", 8, name.data()));
    if (c.message == 891) {
      expect_box(boxes, "actdownlufail", box_text(891, "es x lx", 8, name.data(), c.primary, c.secondary));
    }
    EXPECT_TRUE(boxes.take().empty());
  }
}

TEST_F(MgmtResults, TheNodeDefaultsGoWhole) {
  unsigned char defaults[304];
  // Multiplying by 7 modulo 256 gives 256 different values before the pattern repeats, so shifted
  // or swapped bytes show up in the comparison.
  for (int i = 0; i < 304; ++i) defaults[i] = static_cast<unsigned char>(i * 7);
  ASSERT_EQ(vga_issue_def_defaults(defaults, node, vga_no_action_callback), 1);
  ASSERT_EQ(queued_opcodes(), std::vector<NB_USHORT>{0x0015});
  // All 304 bytes must arrive unchanged right behind the 12-byte head of the verb.
  EXPECT_EQ(std::memcmp(block_of(queued()[0]) + 12, defaults, 304), 0);
  EXPECT_EQ(queued()[0]->correlator, node->corr);
  // The caller's callback is passed through to the queue entry as given.
  EXPECT_EQ(queued()[0]->proc, vga_no_action_callback);
}
