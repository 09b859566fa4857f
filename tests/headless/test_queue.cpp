// The verb queue: completions, the routing of indications, the purge fence,
// synchronous completions and freeing every block and buffer once.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "nof/vgavcbcn.h"
#include "nof/vgavcbdc.h"
#include "vga/verbs/vgaqueue.h"

namespace {
struct Done {
  int calls = 0;
  VGA_WORK work{};
  NB_USHORT primary = 0;
  std::vector<unsigned char> answer;  // copy of the block's first bytes at completion
};
std::vector<std::pair<int, Done>> done;  // by requester id

template <int Id>
void complete(VGA_WORK *work) {
  Done d;
  d.calls = 1;
  d.work = *work;
  d.primary = static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc;
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  d.answer.assign(b, b + 12);
  done.push_back({Id, d});
}

int calls_of(int id) {
  int n = 0;
  for (auto &d : done) n += d.first == id;
  return n;
}

void *connect_block(const char *name) {
  void *b = vga_alloc_vcb(VGA_CONNECT_NODE_LAYOUT::size);
  vga_vcb(b)->opcode = VGA_OPC_CONNECT_NODE;
  VGA_CONNECT_NODE_LAYOUT::node_name::fill(b, 0);
  std::memcpy(VGA_CONNECT_NODE_LAYOUT::node_name::ptr(b), name, std::strlen(name));
  return b;
}

void *sink_block(NB_USHORT opcode) {
  void *b = vga_alloc_vcb(VGA_REGISTER_SINK_LAYOUT::size);
  vga_vcb(b)->opcode = VGA_OPC_REGISTER_INDICATION_SINK;
  VGA_REGISTER_SINK_LAYOUT::indication_opcode::set(b, opcode);
  return b;
}

void *list_block(NB_USHORT opcode) {
  void *b = vga_alloc_vcb(48);
  vga_vcb(b)->opcode = opcode;
  vga_list_head(b)->buf_ptr = vga_get_querybuf(0);
  vga_list_head(b)->buf_size = gvga_querybuf_size;
  vga_list_head(b)->list_options = VGA_LIST_FIRST;
  return b;
}

int sim_count(NB_USHORT opcode) {
  int n = 0;
  for (const nofsim::Received &r : nofsim::received()) n += r.opcode == opcode;
  return n;
}

std::size_t queue_length(NB_LQE *q) {
  std::size_t n = 0;
  for (NB_LQE *l = nb_list_first(q); l; l = nb_list_next(q, l)) ++n;
  return n;
}

class QueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XtToolkitInitialize();
    gvga_app_context = XtCreateApplicationContext();
  }
  void SetUp() override {
    dir = copy_domain(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(nofsim::reset(dir));
    vga_init_verb_queues();
    vga_set_exit(0, 0, "", 0);
    gvga_shutting_down = 0;
    gvga_unhandled_count = 0;
    done.clear();
    // A connected node to send verbs to.
    ASSERT_EQ(vga_queue_verb(0, connect_block("central"), 1, complete<100>), 1);
    ASSERT_TRUE(pump_until([] { return calls_of(100) == 1; }));
    node = nofsim::target_of("central");
    ASSERT_NE(node, 0u);
    ASSERT_EQ(vga_queue_verb(0, connect_block("branch"), 1, complete<101>), 1);
    ASSERT_TRUE(pump_until([] { return calls_of(101) == 1; }));
    other = nofsim::target_of("branch");
    done.clear();
    nofsim::clear_received();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    nofsim::set_synchronous(false);
    vga_free_verb_queues();
    vga_set_exit(0, 0, "", 0);
    gvga_shutting_down = 0;
    remove_tree(dir);
  }
  std::string dir;
  NB_ULONG node = 0;
  NB_ULONG other = 0;
};
}  // namespace

TEST_F(QueueTest, CompletionGetsTargetBlockAndCorrelator) {
  void *b = sink_block(0x400D);
  ASSERT_EQ(vga_queue_verb(node, b, 0xCAFE, complete<1>), 1);
  EXPECT_EQ(queue_length(&gvga_nof_queue), 1u);
  ASSERT_TRUE(pump_until([] { return calls_of(1) == 1; }));
  EXPECT_EQ(done[0].second.work.target, node);
  EXPECT_EQ(done[0].second.work.vcb, b);
  EXPECT_EQ(done[0].second.work.corr, 0xCAFEu);
  EXPECT_EQ(done[0].second.primary, 0);
  EXPECT_EQ(queue_length(&gvga_nof_queue), 0u);  // the entry and its block are gone
  // Two verbs to one node are outstanding together.
  nofsim::hold(0x4000);
  vga_queue_verb(node, sink_block(0x400E), 2, complete<2>);
  vga_queue_verb(node, sink_block(0x4006), 3, complete<3>);
  EXPECT_EQ(sim_count(0x4000), 3);
  EXPECT_EQ(nofsim::held_count(), 2u);
}

TEST_F(QueueTest, IndicationsAreRoutedByOpcode) {
  // The dispatchers that are still placeholders record what reached them;
  // the built ones (status, NOF status, server, SNA network file, node status
  // and management copies) record nothing, and their routing is followed
  // through its effects on the store in headless/test_indications*.cpp.
  struct Case {
    NB_USHORT opcode;
    NB_USHORT primary;
    const char *dispatcher;  // null: not recorded as unhandled
  } cases[] = {
      {0x400D, 0, nullptr},  {0x400C, 0x1234, nullptr}, {0x4015, 0, nullptr},  {0xFC12, 0, nullptr},
      {0x4002, 0x0210, nullptr}, {0x4003, 0, nullptr}, {0x401B, 0, nullptr},  {0xF019, 0, nullptr},
      {0xF01A, 0x0210, nullptr}, {0xF077, 0x0210, nullptr}, {0xF077, 0, nullptr},
      {0x2059, 0x0210, nullptr}, {0xF008, 0x0210, nullptr},
      {0x2031, 0x0210, nullptr}, {0x6003, 0x0210, nullptr},
      // The configuration dispatchers apply copies to the store (their own
      // tests follow them there): without a store, or for a correlator that
      // names no node, a copy changes nothing.
      {0xF006, 0x0210, nullptr}, {0xF073, 0x0210, nullptr},
      {0x2040, 0x0210, nullptr}, {0xFC01, 0x0210, nullptr},
      {0x2060, 0x0210, nullptr},
  };
  for (const Case &c : cases) {
    unsigned char block[2048] = {};  // room for the largest layout a dispatcher reads
    std::memcpy(block, &c.opcode, 2);
    std::memcpy(block + 4, &c.primary, 2);
    NB_ULONG before = gvga_unhandled_count;
    vga_nof_verb_callback(node, block, 0x55, 0);
    if (c.dispatcher) {
      ASSERT_EQ(gvga_unhandled_count, before + 1) << std::hex << c.opcode;
      const VGA_UNHANDLED_DISPATCH &d = gvga_unhandled[(gvga_unhandled_count - 1) % 64];
      EXPECT_STREQ(d.dispatcher, c.dispatcher) << std::hex << c.opcode;
      EXPECT_EQ(d.opcode, c.opcode);
      EXPECT_EQ(d.correlator, 0x55u);
    } else {
      EXPECT_EQ(gvga_unhandled_count, before) << std::hex << c.opcode;
    }
  }
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(QueueTest, ACopyAndACompletionOfTheSameOpcode) {
  // NAP_DEFINE_LS with NAP_INDICATION goes to the node configuration
  // dispatcher; the same opcode with primary 0 completes the queued verb.
  nofsim::script_rc(NAP_DEFINE_LS, 0, 0);
  void *mine = vga_alloc_vcb(VGA_DEF_LS_LAYOUT::size);  // the node software reads the whole verb
  vga_vcb(mine)->opcode = NAP_DEFINE_LS;
  ASSERT_EQ(vga_queue_verb(node, mine, 7, complete<1>), 1);
  unsigned char copy[2048] = {};
  NB_USHORT op = NAP_DEFINE_LS, ind = NAP_INDICATION;
  std::memcpy(copy, &op, 2);
  std::memcpy(copy + 4, &ind, 2);
  vga_nof_verb_callback(node, copy, 9, 0);  // a copy for no known node: ignored
  EXPECT_EQ(gvga_unhandled_count, 0u);
  EXPECT_EQ(calls_of(1), 0);
  ASSERT_TRUE(pump_until([] { return calls_of(1) == 1; }));
}

TEST_F(QueueTest, FatalIndicationAndTheNodeSoftwareGone) {
  unsigned char block[16] = {};
  NB_USHORT op = 0x2040, rc = 0x0210;
  NB_ULONG sec = 0x5561;
  std::memcpy(block, &op, 2);
  std::memcpy(block + 4, &rc, 2);
  std::memcpy(block + 8, &sec, 4);
  vga_nof_verb_callback(node, block, 1, 0);
  EXPECT_EQ(gvga_exit_code, 1);
  EXPECT_EQ(gvga_unhandled_count, 0u);
  vga_set_exit(0, 0, "", 0);

  // 0x03F0/0x5543: the completion is not called, the entry still goes.
  nofsim::script_rc(0x4000, 0x03F0, 0x5543);
  vga_queue_verb(node, sink_block(0x400D), 1, complete<1>);
  ASSERT_TRUE(pump_until([] { return queue_length(&gvga_nof_queue) == 0; }));
  EXPECT_EQ(calls_of(1), 0);
  EXPECT_EQ(gvga_exit_code, 0);
  // During the orderly shut-down such an answer ends the run.
  gvga_shutting_down = 1;
  vga_queue_verb(node, sink_block(0x400D), 1, complete<1>);
  ASSERT_TRUE(pump_until([] { return gvga_exit_code != 0; }));
  EXPECT_EQ(gvga_exit_code, -1);
  EXPECT_EQ(calls_of(1), 0);
}

TEST_F(QueueTest, PurgeFenceHoldsLaterVerbsOfTheSameTarget) {
  nofsim::hold(0x4000);
  void *a = sink_block(0x400D);
  vga_queue_verb(node, a, 11, complete<1>);
  nofsim::stop_holding();
  vga_purge_verb_queue(0, 0, nullptr, 11, nullptr);  // by correlator: outstanding, loses its completion
  void *b = sink_block(0x400E);
  vga_queue_verb(node, b, 12, complete<2>);
  EXPECT_EQ(sim_count(0x4000), 1);  // b is held in the queue
  vga_queue_verb(other, sink_block(0x400E), 13, complete<3>);  // another target is not held
  void *disc = vga_alloc_vcb(VGA_DISCONNECT_NODE_LAYOUT::size);
  vga_vcb(disc)->opcode = NAP_DISCONNECT_NODE;
  nofsim::hold(NAP_DISCONNECT_NODE);
  vga_queue_verb(node, disc, 14, complete<4>);  // a disconnect never waits
  EXPECT_EQ(sim_count(0x4000), 2);
  EXPECT_EQ(sim_count(NAP_DISCONNECT_NODE), 1);
  ASSERT_TRUE(pump_until([] { return calls_of(3) == 1; }));
  EXPECT_EQ(calls_of(2), 0);
  // The purged verb's answer releases b.
  nofsim::release(1);
  ASSERT_TRUE(pump_until([] { return calls_of(2) == 1; }));
  EXPECT_EQ(calls_of(1), 0);
  EXPECT_EQ(sim_count(0x4000), 3);
}

TEST_F(QueueTest, TwoPurgedVerbsReleaseOnlyAfterTheSecondAnswer) {
  nofsim::hold(0x4000);
  vga_queue_verb(node, sink_block(0x400D), 21, complete<1>);
  vga_queue_verb(node, sink_block(0x400E), 22, complete<1>);
  nofsim::stop_holding();
  vga_purge_verb_queue(node, 0, nullptr, 0, complete<1>);
  vga_queue_verb(node, sink_block(0x4006), 23, complete<2>);
  vga_queue_verb(node, sink_block(0x4007), 24, complete<3>);
  EXPECT_EQ(sim_count(0x4000), 2);
  nofsim::release(1);
  pump_idle(100);
  EXPECT_EQ(sim_count(0x4000), 2);
  nofsim::release(1);
  ASSERT_TRUE(pump_until([] { return calls_of(2) == 1 && calls_of(3) == 1; }));
  EXPECT_EQ(calls_of(1), 0);
  // Sent in queue order.
  std::vector<NB_ULONG> order;
  for (const nofsim::Received &r : nofsim::received()) order.push_back(r.correlator);
  EXPECT_EQ(order, (std::vector<NB_ULONG>{21, 22, 23, 24}));
}

TEST_F(QueueTest, AHeldVerbThatIsPurgedIsNeverSentAndItsBufferIsFreed) {
  nofsim::hold(0x4000);
  vga_queue_verb(node, sink_block(0x400D), 31, complete<1>);
  nofsim::stop_holding();
  vga_purge_verb_queue(0, 0, nullptr, 31, nullptr);
  vga_queue_verb(node, list_block(NAP_QUERY_CPIC_SIDE_INFO), 32, complete<2>);
  vga_purge_verb_queue(0, NAP_QUERY_CPIC_SIDE_INFO, nullptr, 0, nullptr);
  EXPECT_EQ(queue_length(&gvga_nof_queue), 1u);
  nofsim::release();
  pump_idle(100);
  EXPECT_EQ(sim_count(NAP_QUERY_CPIC_SIDE_INFO), 0);
  EXPECT_EQ(calls_of(2), 0);
  EXPECT_EQ(queue_length(&gvga_nof_queue), 0u);
}

TEST_F(QueueTest, SynchronousCompletionsWaitForTheMainLoopInOrder) {
  nofsim::set_synchronous(true);
  vga_queue_verb(node, sink_block(0x400D), 41, complete<1>);
  vga_queue_verb(node, list_block(NAP_QUERY_CPIC_SIDE_INFO), 42, complete<2>);
  EXPECT_EQ(queue_length(&gvga_immediate_nof_queue), 2u);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(XtAppPending(gvga_app_context) & XtIMTimer);  // the wake-up timer
  // A purge does not look at the immediate queue.
  vga_purge_verb_queue(0, 0, nullptr, 0, nullptr);
  vga_complete_immediate_verbs();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].first, 1);
  EXPECT_EQ(done[1].first, 2);
  EXPECT_EQ(queue_length(&gvga_immediate_nof_queue), 0u);
  while (XtAppPending(gvga_app_context) & XtIMTimer) XtAppProcessEvent(gvga_app_context, XtIMTimer);
}

namespace {
void *purge_target = nullptr;
void purge_in_completion(VGA_WORK *work) {
  complete<2>(work);
  vga_purge_verb_queue(0, 0, purge_target, 0, nullptr);
}
}  // namespace

TEST_F(QueueTest, ReleasingHeldVerbsSurvivesAPurgeInsideASynchronousCompletion) {
  nofsim::hold(0x4000);
  vga_queue_verb(node, sink_block(0x400D), 51, complete<1>);
  nofsim::stop_holding();
  vga_purge_verb_queue(0, 0, nullptr, 51, nullptr);
  nofsim::set_synchronous(true);
  vga_queue_verb(node, sink_block(0x400E), 52, purge_in_completion);
  purge_target = sink_block(0x4006);
  vga_queue_verb(node, purge_target, 53, complete<3>);
  EXPECT_EQ(sim_count(0x4000), 1);
  nofsim::release();
  ASSERT_TRUE(pump_until([] { return calls_of(2) == 1; }));
  pump_idle(50);
  EXPECT_EQ(calls_of(3), 0);
  EXPECT_EQ(sim_count(0x4000), 2);  // the purged third verb was never sent
  EXPECT_EQ(queue_length(&gvga_nof_queue), 0u);
}

TEST_F(QueueTest, AnAnswerNoEntryHoldsIsReported) {
  unsigned char stray[16] = {};
  NB_USHORT op = 0x4000;
  std::memcpy(stray, &op, 2);
  vga_nof_verb_callback(node, stray, 1, 0);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"FALSE"});
  // A block whose opcode the verb table does not know.
  void *odd = vga_alloc_vcb(16);
  vga_vcb(odd)->opcode = 0x1234;
  vga_free_vcb(odd);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"verbtab != NULL"});
}

// An answer whose primary return code is NAP_INDICATION on one of the
// program's own blocks completes that verb like any other answer: it is not
// routed as an indication, and its entry leaves the queue, whether it came
// through the callback or completed synchronously.
TEST_F(QueueTest, AnOwnVerbAnsweredWithPrimaryIndicationCompletesIt) {
  nofsim::script_rc(0x4000, NAP_INDICATION, 0);
  vga_queue_verb(node, sink_block(0x400D), 61, complete<1>);
  ASSERT_TRUE(pump_until([] { return calls_of(1) == 1 || queue_length(&gvga_nof_queue) == 0; }));
  EXPECT_EQ(calls_of(1), 1);
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.back().second.primary, NAP_INDICATION);
  EXPECT_EQ(done.back().second.work.corr, 61u);
  EXPECT_EQ(queue_length(&gvga_nof_queue), 0u);

  nofsim::set_synchronous(true);
  vga_queue_verb(node, sink_block(0x400E), 62, complete<2>);
  ASSERT_EQ(queue_length(&gvga_immediate_nof_queue), 1u);
  // What the main loop's first step does for the entry at the head; were the
  // block taken for an indication, the entry would stay there and the main
  // loop would complete it for ever.
  VGA_QUEUE_ENTRY *e = NB_LIST_ENTRY(nb_list_first(&gvga_immediate_nof_queue), VGA_QUEUE_ENTRY, link);
  vga_nof_verb_callback(e->target, e->vcb, e->correlator, 0);
  EXPECT_EQ(queue_length(&gvga_immediate_nof_queue), 0u);
  EXPECT_EQ(calls_of(2), 1);
  EXPECT_EQ(gvga_unhandled_count, 0u);
  EXPECT_EQ(gvga_exit_code, 0);
  while (XtAppPending(gvga_app_context) & XtIMTimer) XtAppProcessEvent(gvga_app_context, XtIMTimer);
}
