// Deleting records and releasing the store.
#include <cstdlib>

#include "platform/base/nba.h"
#include "vga/vgads.h"

// Takes the store down. Files and node connections are let go by a queued verb whose target field
// is zeroed beforehand, so the same target is not closed twice even if queueing fails. The system
// block is freed after its handle, and gvga_system turns null, so a second call returns at once.
// The other release functions read gvga_system and must run before this one.
void vga_destroy_data_structures() {
  if (gvga_system == nullptr) return;
  nba_destroy_handle(gvga_system->corr);
  std::free(gvga_system);
  gvga_system = nullptr;
}

#include "vga/vganap.h"

namespace {
void close_target(NB_ULONG *target, NB_ULONG correlator, NB_USHORT opcode, VGA_COMPLETION_PROC completion) {
  NB_ULONG t = *target;
  *target = 0;
  void *vcb = vga_alloc_vcb(12);
  if (vcb == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  vga_vcb(vcb)->opcode = opcode;
  if (!vga_queue_verb(t, vcb, correlator, completion)) {
    vga_free_vcb(vcb);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

void ignore_answer(VGA_WORK *) {}
}  // namespace

// Placeholders until the store's records exist: the files are closed and
// the node disconnected; there are no records to release yet.
void vga_free_system_resources(VGA_COMPLETION_PROC completion) {
  close_target(&gvga_system->config_file_target, gvga_system->corr, NAP_CLOSE_FILE,
               completion ? completion : ignore_answer);
}

void vga_free_sna_net_resources(VGA_COMPLETION_PROC completion) {
  close_target(&gvga_system->net_file_target, gvga_system->corr, NAP_CLOSE_FILE,
               completion ? completion : ignore_answer);
}

void vga_do_free_node_res(VGA_NODE *node, NB_USHORT, VGA_COMPLETION_PROC completion) {
  // The correlator is 0 because node->corr is destroyed just below.
  if (node->nof_target != 0) close_target(&node->nof_target, 0, NAP_DISCONNECT_NODE, completion ? completion : ignore_answer);
  // The leaf lies inside the node, so it must leave the tree before the node is freed.
  ntl_avl_delete(&gvga_system->node_tree, &node->leaf);
  nba_destroy_handle(node->corr);
  std::free(node);
}
