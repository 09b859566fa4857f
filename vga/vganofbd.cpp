// Building and queueing the verbs that read the nodes and the domain's
// files: connections, files, indication sinks and the processing mode.
#include <cstring>

#include "platform/base/nba.h"
#include "vga/vganap.h"
#include "vga/vganofcn.h"
#include "vga/vganofld.h"
#include "vga/vgavcbcn.h"

namespace {
// Queues a zeroed block of the given size; 0 (nothing left allocated) when
// memory ran out or the queue refused it.
template <typename Fill>
NB_USHORT queue_new(std::size_t size, NB_USHORT opcode, NB_ULONG target, NB_ULONG correlator,
                    VGA_COMPLETION_PROC completion, Fill fill) {
  // The block starts zeroed and the opcode is set before fill runs, so a caller writes only the
  // fields that differ from zero. All of this precedes the queueing, after which the block is no
  // longer touched here.
  void *vcb = vga_alloc_vcb(size);
  if (vcb == nullptr) return 0;
  vga_vcb(vcb)->opcode = opcode;
  fill(vcb);
  if (!vga_queue_verb(target, vcb, correlator, completion)) {
    // A refused block still belongs to this function and would leak if it were not freed.
    vga_free_vcb(vcb);
    return 0;
  }
  return 1;
}

// For verbs that need nothing beyond the opcode.
void no_fields(void *) {}
}  // namespace

NB_USHORT vga_issue_connect_node(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // The target is 0 because no connection exists yet. The node's handle is the correlator, which
  // ties the answer to its node.
  return queue_new(VGA_CONNECT_NODE_LAYOUT::size, VGA_OPC_CONNECT_NODE, 0, node->corr, completion,
                   [&](void *vcb) { VGA_CONNECT_NODE_LAYOUT::node_name::set(vcb, node->name); });
}

namespace {
NB_USHORT open_file(NB_UCHAR role, const char *node_name, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_OPEN_FILE_LAYOUT::size, NAP_OPEN_FILE, 0, correlator, completion, [&](void *vcb) {
    VGA_OPEN_FILE_LAYOUT::requested_role::set(vcb, role);
    // Without a name the field keeps its zeroes, as for the two domain-wide files below.
    if (node_name) VGA_OPEN_FILE_LAYOUT::node_name::set(vcb, node_name);
  });
}
}  // namespace

NB_USHORT vga_issue_open_system_config_file(VGA_COMPLETION_PROC completion) {
  // The answer is tied to the whole store, so gvga_system must exist before this call.
  return open_file(VGA_FILE_ROLE_DOMAIN_CONFIG, nullptr, gvga_system->corr, completion);
}

NB_USHORT vga_issue_open_net_file(VGA_COMPLETION_PROC completion) {
  return open_file(VGA_FILE_ROLE_SNA_NET, nullptr, gvga_system->corr, completion);
}

NB_USHORT vga_issue_open_tp_load_info(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // This file belongs to one node, so both the name and the correlator come from it.
  return open_file(NAP_TP_LOAD_INFO, node->name, node->corr, completion);
}

NB_USHORT vga_issue_register_sink(NB_ULONG target, NB_ULONG correlator, NB_USHORT indication_opcode,
                                  VGA_COMPLETION_PROC completion) {
  // Two opcodes are involved: the block's own asks for the registration, while indication_opcode
  // names what is to be reported.
  return queue_new(VGA_REGISTER_SINK_LAYOUT::size, VGA_OPC_REGISTER_INDICATION_SINK, target, correlator, completion,
                   [&](void *vcb) { VGA_REGISTER_SINK_LAYOUT::indication_opcode::set(vcb, indication_opcode); });
}

NB_USHORT vga_issue_set_proc_mode(NB_ULONG target, NB_ULONG correlator, NB_UCHAR mode,
                                  VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_SET_PROC_MODE_LAYOUT::size, VGA_OPC_SET_PROCESSING_MODE, target, correlator, completion,
                   [&](void *vcb) { VGA_SET_PROC_MODE_LAYOUT::mode::set(vcb, mode); });
}

NB_USHORT vga_issue_disconnect_node(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_DISCONNECT_NODE_LAYOUT::size, NAP_DISCONNECT_NODE, target, correlator, completion, no_fields);
}

NB_USHORT vga_issue_close_file(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return queue_new(VGA_CLOSE_FILE_LAYOUT::size, NAP_CLOSE_FILE, target, correlator, completion, no_fields);
}

// ---------------------------------------------------------------- loaders
int vga_load_begin(const void *block, NB_USHORT opcode, const char *assertion, NB_ULONG site, bool empty_allowed,
                   const char *file, NB_ULONG line) {
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(block);
  // Checks that the answer is of the kind the loader expects before its return code is read.
  if (vcb->opcode != opcode) v0_assert(file, line, assertion);
  if (vcb->primary_rc == NAP_OK) return VGA_LOAD_ENTRIES;
  // An empty answer counts as success only if the caller allows it. With empty_allowed false the
  // same code falls through, is recorded as a failure and gives VGA_LOAD_STOP.
  if (empty_allowed && vcb->primary_rc == VGA_RC_EMPTY_ANSWER) return VGA_LOAD_NOTHING;
  // The file and line are the caller's, so the record points to the loader that failed and not to
  // this shared helper.
  vga_verb_failure_record(site, block, file, line);
  return VGA_LOAD_STOP;
}
