// The answers of the connection, file, sink and processing-mode verbs, the
// node states they and the query node, init node and stop node answers set,
// and the domain-wide loaders, over blocks built byte by byte.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/unit/store_test.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// A block of size bytes with its opcode and return codes.
Entry answer(std::size_t size, unsigned opcode, unsigned primary = 0, std::uint32_t secondary = 0) {
  Entry b(size, false);
  // The opcode is 16 bits at offset 0, the primary code 16 bits at 4 and the secondary code 32
  // bits at 8. Tests add the fields of their verb on top.
  b.u16(0, opcode).u16(4, primary).u32(8, secondary);
  return b;
}

// The queued verbs, oldest first.
std::vector<VGA_QUEUE_ENTRY *> queued() {
  // The entries stay in the queue and belong to it; the vector only holds pointers to them. The
  // cast relies on the list link being at the start of an entry.
  std::vector<VGA_QUEUE_ENTRY *> out;
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l))
    out.push_back(reinterpret_cast<VGA_QUEUE_ENTRY *>(l));
  return out;
}
NB_USHORT opcode_of(const VGA_QUEUE_ENTRY *e) { return static_cast<VERB_CONTROL_BLOCK *>(e->vcb)->opcode; }

// Node names are padded with zeros, not blanks, and are compared over their full width. The text
// must not be longer than VGA_NODE_NAME_LENGTH.
std::string name128(const char *text) {
  std::string s(VGA_NODE_NAME_LENGTH, '\0');
  std::memcpy(&s[0], text, std::strlen(text));
  return s;
}

// Gives each test a fresh store, empty verb queues and cleared globals. The exit code, the
// read-only switch and the queues are program-wide, so anything left in them would show up in the
// next test.
class Results : public StoreTest {
 protected:
  static void SetUpTestSuite() {
    // Xt has to be initialised before an application context can be created. Once is enough for
    // the suite, and no display is opened.
    XtToolkitInitialize();
    gvga_app_context = XtCreateApplicationContext();
  }
  void SetUp() override {
    // Stops here if the store could not be set up, since the lines below would otherwise go on
    // without it.
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    vga_init_verb_queues();
    gvga_read_only = 0;
    // Drops the records written during set-up, so that a test sees only those it causes.
    take_records();
  }
  void TearDown() override {
    vga_free_verb_queues();
    vga_set_exit(0, 0, "", 0);
    StoreTest::TearDown();
  }
};
}  // namespace

// ---------------------------------------------------------------- connection and files
TEST_F(Results, AConnectionGivesTheTargetOrMarksTheNodeBackLevel) {
  VGA_NODE *node = add_node("central");
  VGA_NODE *other = add_node("branch");
  // Makes "central" the logger's node by name; its connection alone may set the logger target.
  std::memcpy(gvga_system->central_logger_name, name128("central").data(), VGA_NODE_NAME_LENGTH);
  Entry ok = answer(164, VGA_OPC_CONNECT_NODE);
  // The target of the new connection is read from offset 144.
  ok.u32(144, 0x1234);
  EXPECT_EQ(vga_process_connect_node(node, ok.data()), 1);
  EXPECT_EQ(node->nof_target, 0x1234u);
  EXPECT_EQ(gvga_system->logger_target, 0x1234u);  // the logger's node supplies its target
  Entry refused = answer(164, VGA_OPC_CONNECT_NODE, VGA_RC_STATE_CHECK, 0x1111);
  EXPECT_EQ(vga_process_connect_node(other, refused.data()), 0);
  EXPECT_EQ(other->node_state, VGA_NODE_STATE_BACK_LEVEL);
  // A node that refuses the connection is marked and left alone; it does not end the program.
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(gvga_system->logger_target, 0x1234u);
}

TEST_F(Results, TheDomainConfigurationFileNamesItsMaster) {
  VGA_NODE *central = add_node("central");
  // No domain configuration file: nothing recorded, no exit.
  Entry none = answer(232, NAP_OPEN_FILE, VGA_RC_STATE_CHECK, VGA_SEC_NO_CONFIG_FILE);
  none.u8(12, 1);
  // The result is 0 because there is no file to work with, yet this is not treated as an error.
  EXPECT_EQ(vga_process_open_config_file(none.data()), 0);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(exceptions_of(take_records()).empty());
  Entry ok = answer(232, NAP_OPEN_FILE);
  // The master's name takes 128 bytes from offset 14, and the file's target is at 224.
  ok.u8(12, 1).u8(13, 1).asc(14, "central", 128, 0).u32(224, 77);
  EXPECT_EQ(vga_process_open_config_file(ok.data()), 1);
  EXPECT_EQ(gvga_system->config_file_target, 77u);
  EXPECT_EQ(std::string(gvga_system->master_name, VGA_NODE_NAME_LENGTH), name128("central"));
  // The role is set on the node already in the store whose name matches the one in the answer.
  EXPECT_EQ(central->server_role, VGA_ROLE_MASTER);
  // Any other failure ends the program.
  Entry bad = answer(232, NAP_OPEN_FILE, VGA_RC_PARAMETER_CHECK, 7);
  EXPECT_EQ(vga_process_open_config_file(bad.data()), 0);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_VERB_FAILED);
  // The subcode carries the opcode of the verb that failed.
  EXPECT_EQ(gvga_exit_subcode, NAP_OPEN_FILE);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/0"});
  vga_set_exit(0, 0, "", 0);
}

TEST_F(Results, SinksAndProcessingModes) {
  // A read-only refusal of the processing mode counts as success and only sets the read-only
  // switch. The same primary code with another secondary code is fatal, so both codes have to be
  // looked at.
  struct Case {
    unsigned opcode;
    unsigned primary;
    std::uint32_t secondary;
    NB_USHORT result;
    NB_LONG exit_code;
    NB_USHORT read_only;
  } cases[] = {
      {VGA_OPC_SET_PROCESSING_MODE, 0, 0, 1, 0, 0},
      {VGA_OPC_SET_PROCESSING_MODE, VGA_RC_STATE_CHECK, VGA_SEC_READ_ONLY, 1, 0, 1},
      {VGA_OPC_SET_PROCESSING_MODE, VGA_RC_STATE_CHECK, 0x1234, 0, VGA_EXIT_VERB_FAILED, 0},
      {VGA_OPC_REGISTER_INDICATION_SINK, 0, 0, 1, 0, 0},
      {VGA_OPC_REGISTER_INDICATION_SINK, VGA_RC_PARAMETER_CHECK, 1, 0, VGA_EXIT_VERB_FAILED, 0},
  };
  for (const Case &c : cases) {
    // Both globals keep their values between rows, and a row that expects 0 would otherwise see
    // what an earlier one left.
    gvga_read_only = 0;
    vga_set_exit(0, 0, "", 0);
    Entry b = answer(20, c.opcode, c.primary, c.secondary);
    NB_USHORT r = c.opcode == VGA_OPC_SET_PROCESSING_MODE ? vga_process_set_proc_mode(b.data())
                                                           : vga_process_register_sink(b.data());
    EXPECT_EQ(r, c.result) << std::hex << c.opcode << " " << c.primary;
    EXPECT_EQ(gvga_exit_code, c.exit_code) << std::hex << c.opcode << " " << c.primary;
    EXPECT_EQ(gvga_read_only, c.read_only) << std::hex << c.opcode << " " << c.primary;
  }
  vga_set_exit(0, 0, "", 0);
  // The failing rows wrote exception records that no check here needs.
  take_records();
}

TEST_F(Results, ABusyCloseOrDisconnectIsAskedAgain) {
  Entry busy_close = answer(12, NAP_CLOSE_FILE, VGA_RC_STATE_CHECK, VGA_SEC_RETRY);
  // The work item holds the target, the answer block and the correlator, in that order, as the
  // checks on the queue below show.
  VGA_WORK close{55, busy_close.data(), 0xAB};
  vga_process_close_file(&close);
  Entry busy_disc = answer(12, NAP_DISCONNECT_NODE, VGA_RC_STATE_CHECK, VGA_SEC_RETRY);
  VGA_WORK disc{66, busy_disc.data(), 0xCD};
  vga_process_disconnect_node(&disc);
  // Any other answer is taken as it is.
  Entry done = answer(12, NAP_CLOSE_FILE, VGA_RC_STATE_CHECK, VGA_SEC_TARGET_LOST);
  // The primary code is the same as for the busy answers, so only the secondary code tells that
  // nothing is to be repeated.
  VGA_WORK other{77, done.data(), 1};
  vga_process_close_file(&other);
  std::vector<VGA_QUEUE_ENTRY *> q = queued();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(opcode_of(q[0]), NAP_CLOSE_FILE);
  EXPECT_EQ(q[0]->target, 55u);
  EXPECT_EQ(q[0]->correlator, 0xABu);  // the close keeps its correlator
  // The repeated verb comes back to the same procedure, so another busy answer would be handled in
  // the same way.
  EXPECT_EQ(q[0]->proc, vga_process_close_file);
  EXPECT_EQ(opcode_of(q[1]), NAP_DISCONNECT_NODE);
  EXPECT_EQ(q[1]->target, 66u);
  EXPECT_EQ(q[1]->correlator, 0u);  // the disconnect goes again with 0
  EXPECT_EQ(q[1]->proc, vga_process_disconnect_node);
  EXPECT_EQ(gvga_exit_code, 0);
}

// ---------------------------------------------------------------- node states
TEST_F(Results, TheQueryNodeAnswerDecidesTheState) {
  VGA_NODE *node = add_node("central");
  Entry running = answer(448, VGA_OPC_QUERY_NODE);
  running.asc(14, "The central node", 31, 0).u8(62, 2).u32(324, 1);
  EXPECT_EQ(vga_process_query_node(node, running.data()), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  EXPECT_EQ(std::memcmp(node->node_data, running.data(), 448), 0);  // kept whole
  // The return codes are as good as those of the running node; the state comes from the block's
  // fields, here without the values at 62 and 324.
  Entry stopped = answer(448, VGA_OPC_QUERY_NODE);
  EXPECT_EQ(vga_process_query_node(node, stopped.data()), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPED);
  // Being unconfigured is a state and not a failure, so the result is 1 and no exit is set.
  Entry unconfigured = answer(448, VGA_OPC_QUERY_NODE, VGA_RC_STATE_CHECK, VGA_SEC_UNCONFIGURED);
  EXPECT_EQ(vga_process_query_node(node, unconfigured.data()), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_UNCONFIGURED);
  // The description at offset 14 is replaced by a message text. Taking the text from the message
  // table keeps the test independent of its wording, and the cut to 31 characters follows the size
  // of the field.
  std::string expected(vga_msg(VMSG(888)));
  expected = expected.substr(0, 31);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node->node_data + 14), expected.size()), expected);
  EXPECT_EQ(gvga_exit_code, 0);
  // An error that stands for no known state is fatal, unlike the state check above.
  Entry failed = answer(448, VGA_OPC_QUERY_NODE, VGA_RC_PARAMETER_CHECK, 3);
  EXPECT_EQ(vga_process_query_node(node, failed.data()), 0);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_VERB_FAILED);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/11"});
  vga_set_exit(0, 0, "", 0);
}

TEST_F(Results, AStartedNodeIsActiveAndItsLinkStationsMayBeActivated) {
  VGA_NODE *node = add_node("central");
  VGA_LS *auto_ls = add_ls(add_port(add_dlc(node, "ETHER0"), "ETSAP0"), "LINK1");
  // The node has just one port, so the first in the tree is the one created on the line above.
  VGA_LS *manual_ls = add_ls(static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree)), "LINK2");
  // The two stations have opposite values at 864 and 876. Only the one with 864 set has byte 141
  // changed to 3 when the node starts, so a mix-up of the two offsets would show.
  auto_ls->vcb[864] = 1;
  auto_ls->vcb[876] = 0;
  manual_ls->vcb[864] = 0;
  manual_ls->vcb[876] = 1;
  node->node_state = VGA_NODE_STATE_STARTING;
  Entry ok = answer(12, NAP_INIT_NODE);
  EXPECT_EQ(vga_process_init_node(node, ok.data()), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  EXPECT_EQ(auto_ls->vcb[141], 3);
  EXPECT_EQ(manual_ls->vcb[141], 0);
  // Already active: active, no word.
  node->node_state = VGA_NODE_STATE_STARTING;
  Entry already = answer(12, NAP_INIT_NODE, VGA_RC_STATE_CHECK, VGA_SEC_NODE_ACTIVE);
  EXPECT_EQ(vga_process_init_node(node, already.data()), 1);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  // A failure leaves it stopped.
  Entry failed = answer(12, NAP_INIT_NODE, VGA_RC_UNSUCCESSFUL, 0);
  // The result is 0, but a start that fails does not end the program; the node can be started
  // again from the stopped state.
  EXPECT_EQ(vga_process_init_node(node, failed.data()), 0);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPED);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(Results, StartAndStopAreQueuedOnlyFromTheirStates) {
  VGA_NODE *node = add_node("central");
  // A recognisable target, looked for in the stop verb further down.
  node->nof_target = 9;
  node->node_state = VGA_NODE_STATE_STOPPED;
  vga_nodew_start_node(node);
  // The state changes as soon as the verb is queued, before any answer, so that the node already
  // counts as starting.
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STARTING);
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(opcode_of(queued()[0]), NAP_INIT_NODE);
  // The verb carries the node's handle and not a pointer to it.
  EXPECT_EQ(queued()[0]->correlator, node->corr);
  // A confirmation answered after the node has stopped meanwhile queues nothing.
  VGA_DIALOG_DESC box{};  // the dialog the question was over
  node->node_state = VGA_NODE_STATE_STOPPED;
  // The callback looks at the state again when the answer arrives, because the node may have
  // changed while the dialog was open.
  vga_stop_node_confirm_cb(&box, node->corr, VGA_ANSWER_OK);
  EXPECT_EQ(queued().size(), 1u);
  node->node_state = VGA_NODE_STATE_ACTIVE;
  // The node is active now, so it is the answer alone that keeps the verb from being queued.
  vga_stop_node_confirm_cb(&box, node->corr, VGA_ANSWER_NO);
  EXPECT_EQ(queued().size(), 1u);
  vga_stop_node_confirm_cb(&box, node->corr, VGA_ANSWER_OK);
  ASSERT_EQ(queued().size(), 2u);
  VGA_QUEUE_ENTRY *stop = queued()[1];
  EXPECT_EQ(opcode_of(stop), NAP_STOP_NODE);
  EXPECT_EQ(static_cast<unsigned char *>(stop->vcb)[12], 1);
  EXPECT_EQ(stop->target, 9u);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPING);
}

// ---------------------------------------------------------------- domain-wide loaders
TEST_F(Results, ConfigurationServersAreWalkedIn136ByteSteps) {
  // The filler is not zero, so a walk with a wrong step or offset would pick up bytes that belong
  // to no name.
  std::vector<unsigned char> buffer(3 * 136, 0xEE);  // whatever lies between the names
  for (int i = 0; i < 3; ++i) {
    // Each name is 128 bytes long and starts 4 bytes into its entry, so the three begin at offsets
    // 4, 140 and 276.
    std::memset(&buffer[i * 136 + 4], 0, 128);
    const char *names[] = {"central", "branch", "spare"};
    std::memcpy(&buffer[i * 136 + 4], names[i], std::strlen(names[i]));
  }
  Entry block = answer(240, NAP_QUERY_SNA_NET);
  block.asc(38, "APPN", 128, 0).u16(32, 3).u16(34, 3);
  unsigned char *p = buffer.data();
  // The block holds the address of the buffer at offset 16 and its size, here 3 * 136 = 408, at
  // 24. The address is copied bytewise, as the block is plain bytes with no pointer member to
  // assign to.
  std::memcpy(block.data() + 16, &p, sizeof p);
  block.u32(24, static_cast<std::uint32_t>(buffer.size()));
  VGA_SNA_NET_NODE *last = nullptr;
  EXPECT_EQ(vga_process_query_sna_net(block.data(), &last), 1);
  EXPECT_EQ(count_of(gvga_system->sna_net_tree), 3u);
  // The last node loaded is handed back to the caller through the second argument.
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::string(last->name, 128), name128("spare"));
  EXPECT_EQ(std::string(gvga_system->sna_net_name, 4), "APPN");
}

TEST_F(Results, SessionsThatContinueAGoneUserArePassedOver) {
  VGA_USER *gone = add_user("ghost", 3);
  // Taken before the deletion, so that nothing reads through gone afterwards.
  NB_ULONG handle = gone->corr;
  vga_delete_vga_user(gone, 0);
  // The page: two sessions of the gone user, then bob with one session.
  std::vector<unsigned char> buffer;
  // Appends one 112-byte session with its name at offset 2. The order of the calls is the order on
  // the page.
  auto session = [&](const char *name) {
    Entry s(112);
    s.asc(2, name, 8).u8(10, 1);
    buffer.insert(buffer.end(), s.b.begin(), s.b.end());
  };
  session("G1");
  session("G2");
  Entry bob = user_entry("bob", 1);
  bob.u16(2, 132).u32(36, 1);
  buffer.insert(buffer.end(), bob.b.begin(), bob.b.end());
  session("B1");
  Entry block = answer(96, NAP_QUERY_EMULATOR_USER_DEF);
  block.asc(38, "ghost", 32).u16(32, 2).u16(34, 2).u32(80, 2);
  unsigned char *p = buffer.data();
  std::memcpy(block.data() + 16, &p, sizeof p);
  block.u32(24, static_cast<std::uint32_t>(buffer.size()));
  VGA_USER *last_user = nullptr;
  VGA_USER_SESSION *last_session = nullptr;
  VGA_PAGE_END end{};
  // The handle no longer leads to a user, yet the loader must still step over G1 and G2 to find
  // where bob begins.
  EXPECT_EQ(vga_process_query_user_def(handle, block.data(), &last_user, &last_session, &end), 1);
  // Only bob is there: the gone user is not created again to hold its sessions.
  ASSERT_EQ(count_of(gvga_system->user_tree), 1u);
  ASSERT_NE(last_user, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(last_user->vcb + 4), 3), "bob");
  // G1 and G2 must not end up under bob either, so B1 is his only session.
  EXPECT_EQ(count_of(last_user->session_tree), 1u);
  ASSERT_NE(last_session, nullptr);
  // The end of the page is described by two keys, the last session and the user it belongs to.
  ASSERT_NE(end.child_key, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(end.child_key), 2), "B1");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(end.parent_key), 3), "bob");
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(Results, LogTypesComeOnlyFromAGoodAnswerAndAMovedLoggerIsAskedFor) {
  NB_USHORT *types = gvga_system->global_log_types;
  Entry ok = answer(20, NAP_QUERY_GLOBAL_LOG_TYPE);
  ok.u8(12, 1).u8(13, 0).u8(14, 0).u8(15, 1);  // audit on and verbose, exceptions off and succinct
  VGA_WORK w1{5, ok.data(), 0};
  EXPECT_EQ(vga_process_query_global_log_type(&w1), 1);
  // Bytes 1, 0, 0, 1 become types 1, 1, 0, 0, so the values are not simply copied across: a
  // succinct flag is stored as its opposite.
  EXPECT_EQ(std::vector<NB_USHORT>(types, types + 4), (std::vector<NB_USHORT>{1, 1, 0, 0}));
  // A failure reports and leaves them.
  Entry bad = answer(20, NAP_QUERY_GLOBAL_LOG_TYPE, VGA_RC_PARAMETER_CHECK, 1);
  // The failed block carries values that differ from those stored, so the check below would notice
  // if they were taken.
  bad.u8(12, 0).u8(14, 1);
  VGA_WORK w2{5, bad.data(), 0};
  EXPECT_EQ(vga_process_query_global_log_type(&w2), 0);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_VERB_FAILED);
  EXPECT_EQ(std::vector<NB_USHORT>(types, types + 4), (std::vector<NB_USHORT>{1, 1, 0, 0}));
  vga_set_exit(0, 0, "", 0);
  take_records();
  // The logger moved: its target is forgotten and it is asked for again.
  gvga_system->logger_target = 5;
  Entry moved = answer(20, NAP_QUERY_GLOBAL_LOG_TYPE, VGA_RC_STATE_CHECK, VGA_SEC_LOGGER_AGAIN);
  VGA_WORK w3{5, moved.data(), 0};
  // The result is 0 since no types were loaded, but a moved logger is no error and sets no exit.
  EXPECT_EQ(vga_process_query_global_log_type(&w3), 0);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(gvga_system->logger_target, 0u);
  EXPECT_EQ(std::vector<NB_USHORT>(types, types + 4), (std::vector<NB_USHORT>{1, 1, 0, 0}));
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(opcode_of(queued()[0]), NAP_QUERY_CENTRAL_LOGGER);
  // The old target is of no use any more, so the question goes out with target 0. It carries the
  // system's handle, and vga_rebuild_logging takes the answer.
  EXPECT_EQ(queued()[0]->target, 0u);
  EXPECT_EQ(queued()[0]->correlator, gvga_system->corr);
  EXPECT_EQ(queued()[0]->proc, vga_rebuild_logging);
}
