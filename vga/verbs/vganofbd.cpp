// Building and queueing the verbs that read the nodes and the domain's
// files: connections, files, indication sinks and the processing mode.
#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlavl.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofld.h"
#include "nof/vgavcbcn.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/store/vgawinp.h"

namespace {
// Queues a zeroed block of the given size; 0 (nothing left allocated) when
// memory ran out or the queue refused it.
template <typename Fill>
NB_USHORT queue_new(std::size_t size, NB_USHORT opcode, NB_ULONG target, NB_ULONG correlator,
                    VGA_COMPLETION_PROC completion, Fill fill) {
  // Both failures look the same to the caller: 0 means that no completion is to be expected from
  // this call.
  unsigned char *vcb = vga_new_verb(opcode, size);
  if (vcb == nullptr) return 0;
  fill(vcb);
  // The fields must be filled in before this call, which gives the block to the queue.
  return vga_send_verb(vcb, target, correlator, completion);
}

void no_fields(void *) {}
}  // namespace

NB_USHORT vga_issue_connect_node(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // The target is 0 because the node has none yet: vga_process_connect_node takes it from the
  // answer. The node's correlator ties that answer to the node.
  return queue_new(VGA_CONNECT_NODE_LAYOUT::size, VGA_OPC_CONNECT_NODE, 0, node->corr, completion,
                   [&](void *vcb) { VGA_CONNECT_NODE_LAYOUT::node_name::set(vcb, node->name); });
}

namespace {
NB_USHORT open_file(NB_UCHAR role, const char *node_name, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_OPEN_FILE_LAYOUT::size, NAP_OPEN_FILE, 0, correlator, completion, [&](void *vcb) {
    VGA_OPEN_FILE_LAYOUT::requested_role::set(vcb, role);
    // A null name leaves the field zeroed, as for the two domain files, which are not asked for by
    // node.
    if (node_name) VGA_OPEN_FILE_LAYOUT::node_name::set(vcb, node_name);
  });
}
}  // namespace

NB_USHORT vga_issue_open_system_config_file(VGA_COMPLETION_PROC completion) {
  return open_file(VGA_FILE_ROLE_DOMAIN_CONFIG, nullptr, gvga_system->corr, completion);
}

NB_USHORT vga_issue_open_net_file(VGA_COMPLETION_PROC completion) {
  return open_file(VGA_FILE_ROLE_SNA_NET, nullptr, gvga_system->corr, completion);
}

NB_USHORT vga_issue_open_tp_load_info(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // Unlike the domain files, this one belongs to a node, so both the name and the correlator are
  // the node's.
  return open_file(NAP_TP_LOAD_INFO, node->name, node->corr, completion);
}

NB_USHORT vga_issue_register_sink(NB_ULONG target, NB_ULONG correlator, NB_USHORT indication_opcode,
                                  VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_REGISTER_SINK_LAYOUT::size, VGA_OPC_REGISTER_INDICATION_SINK, target, correlator, completion,
                   [&](void *vcb) { VGA_REGISTER_SINK_LAYOUT::indication_opcode::set(vcb, indication_opcode); });
}

NB_USHORT vga_issue_set_proc_mode(NB_ULONG target, NB_ULONG correlator, NB_UCHAR mode,
                                  VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_SET_PROC_MODE_LAYOUT::size, VGA_OPC_SET_PROCESSING_MODE, target, correlator, completion,
                   [&](void *vcb) { VGA_SET_PROC_MODE_LAYOUT::mode::set(vcb, mode); });
}

NB_USHORT vga_issue_disconnect_node(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  // The target alone says what to disconnect, so there is nothing to fill in.
  return queue_new(VGA_DISCONNECT_NODE_LAYOUT::size, NAP_DISCONNECT_NODE, target, correlator, completion, no_fields);
}

NB_USHORT vga_issue_close_file(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_CLOSE_FILE_LAYOUT::size, NAP_CLOSE_FILE, target, correlator, completion, no_fields);
}

// vga_no_action_callback lives with the store's release procedures.

// ---------------------------------------------------------------- results
namespace {
const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }
bool ok(const void *vcb) { return head_of(vcb)->primary_rc == NAP_OK; }
// Both codes must match: a state check with another secondary code is a different result and gives
// false.
bool rc_is(const void *vcb, NB_USHORT primary, NB_ULONG secondary) {
  return head_of(vcb)->primary_rc == primary && head_of(vcb)->secondary_rc == secondary;
}
}  // namespace

NB_USHORT vga_process_connect_node(VGA_NODE *node, void *vcb) {
  if (!ok(vcb)) {
    // Whatever the reason for the refusal, the node is marked back level and its line updated. No
    // verb failure is recorded, and 0 tells the caller that nof_target was not set.
    node->node_state = VGA_NODE_STATE_BACK_LEVEL;
    VGA_WINDOW_CALL(update_node_viewer, node);
    return 0;
  }
  node->nof_target = VGA_CONNECT_NODE_LAYOUT::target::get(vcb);
  // All VGA_NODE_NAME_LENGTH bytes are compared, so the padding has to agree as well as the name.
  // On a match the logger is reached through this node's target.
  if (std::memcmp(node->name, gvga_system->central_logger_name, VGA_NODE_NAME_LENGTH) == 0) {
    gvga_system->logger_target = node->nof_target;
  }
  return 1;
}

NB_USHORT vga_process_open_config_file(void *vcb) {
  if (!ok(vcb)) {
    // A missing configuration file is an expected answer: it returns 0 like other failures but
    // leaves no failure record.
    if (rc_is(vcb, VGA_RC_STATE_CHECK, VGA_SEC_NO_CONFIG_FILE)) return 0;
    VGA_VERB_FAILURE(0, vcb);
    return 0;
  }
  VGA_SYSTEM *system = gvga_system;
  system->config_file_target = VGA_OPEN_FILE_LAYOUT::file_handle::get(vcb);
  // Without this flag the answer names no master, and the stored master_name stays as it was.
  if (VGA_OPEN_FILE_LAYOUT::master_named::get(vcb) == 1) {
    VGA_OPEN_FILE_LAYOUT::node_name::get(vcb, system->master_name);
    // The name is kept even when no such node is in the tree; only the role and the line update
    // need the node's record.
    if (VGA_NODE *master = static_cast<VGA_NODE *>(ntl_avl_find(&system->node_tree, system->master_name))) {
      master->server_role = VGA_ROLE_MASTER;
      VGA_WINDOW_CALL(update_node_viewer, master);
    }
  }
  return 1;
}

NB_USHORT vga_process_open_net_file(void *vcb) {
  // A refusal is reported by the 0 alone, with no failure record, and net_file_target keeps its
  // old value.
  if (!ok(vcb)) return 0;
  gvga_system->net_file_target = VGA_OPEN_FILE_LAYOUT::file_handle::get(vcb);
  return 1;
}

NB_USHORT vga_process_open_tp_load_info(VGA_NODE *node, void *vcb) {
  V0_ASSERT(head_of(vcb)->opcode == NAP_OPEN_FILE);
  V0_ASSERT(VGA_OPEN_FILE_LAYOUT::requested_role::get(vcb) == NAP_TP_LOAD_INFO);
  if (!ok(vcb)) return 0;
  // The handle is kept per node, unlike those of the domain files, which are kept in the system
  // record.
  node->tp_load_target = VGA_OPEN_FILE_LAYOUT::file_handle::get(vcb);
  return 1;
}

NB_USHORT vga_process_register_sink(void *vcb) {
  if (ok(vcb)) return 1;
  VGA_VERB_FAILURE(2, vcb);
  return 0;
}

NB_USHORT vga_process_set_proc_mode(void *vcb) {
  if (ok(vcb)) return 1;
  // Being refused update access counts as success: the session goes on with gvga_read_only set,
  // and 1 is returned just as for an accepted mode. Other failures are recorded and return 0.
  if (rc_is(vcb, VGA_RC_STATE_CHECK, VGA_SEC_READ_ONLY)) {
    // Another administrator holds the file for update: look, do not touch.
    gvga_read_only = 1;
    return 1;
  }
  VGA_VERB_FAILURE(1, vcb);
  return 0;
}

void vga_process_disconnect_node(VGA_WORK *work) {
  V0_ASSERT(head_of(work->vcb)->opcode == NAP_DISCONNECT_NODE);
  // Success and every failure other than a retry end the matter here without a record.
  if (!rc_is(work->vcb, VGA_RC_STATE_CHECK, VGA_SEC_RETRY)) return;
  // The library is still busy with the target: ask again.
  if (!vga_issue_disconnect_node(work->target, 0, vga_process_disconnect_node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_process_close_file(VGA_WORK *work) {
  V0_ASSERT(head_of(work->vcb)->opcode == NAP_CLOSE_FILE);
  // On a retry this procedure is queued again as its own completion, so the close is repeated
  // until another answer comes. The work's correlator is carried along, whereas the disconnect
  // above repeats with 0. If the repeat cannot be queued, the fatal exit code is set.
  if (!rc_is(work->vcb, VGA_RC_STATE_CHECK, VGA_SEC_RETRY)) return;
  if (!vga_issue_close_file(work->target, work->corr, vga_process_close_file)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// ---------------------------------------------------------------- loaders
int vga_load_begin(const void *block, NB_USHORT opcode, const char *assertion, NB_ULONG site, bool empty_allowed,
                   const char *file, NB_ULONG line) {
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(block);
  // The file and line are the caller's, so the assertion points at the loader that got the wrong
  // answer and not at this shared function.
  if (vcb->opcode != opcode) v0_assert(file, line, assertion);
  if (vcb->primary_rc == NAP_OK) return VGA_LOAD_ENTRIES;
  // An empty answer is good only where the loader allows it. The PU query (site 16) passes true,
  // gets VGA_LOAD_NOTHING and returns 1; the DLC query (site 12) passes false, so the same answer
  // is recorded as a failure and the loader returns 0.
  if (empty_allowed && vcb->primary_rc == VGA_RC_EMPTY_ANSWER) return VGA_LOAD_NOTHING;
  // The site number tells the loaders apart in the failure record, so each loader passes its own.
  vga_verb_failure_record(site, block, file, line);
  return VGA_LOAD_STOP;
}
