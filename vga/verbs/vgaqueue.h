// The verb queue: every verb the program sends is queued here and owned by
// the queue until its completion returns.
#ifndef VGAQUEUE_H
#define VGAQUEUE_H

#include <cstddef>

#include "platform/base/nblist.h"
#include "vga/frame/vgafrm.h"

// One queued verb, owned by the queue.
struct VGA_QUEUE_ENTRY {
  NB_LQE link;
  NB_USHORT issued;       // 1 once handed to the NOF library
  NB_ULONG target;
  void *vcb;              // owned by the queue until the entry is freed
  NB_ULONG correlator;
  VGA_COMPLETION_PROC proc;  // null after a purge of an outstanding verb
};

extern NB_LQE gvga_nof_queue;
extern NB_LQE gvga_immediate_nof_queue;
// Set while the orderly shut-down runs: an answer saying that the node
// software is gone then ends the run instead of stalling the chain.
extern NB_USHORT gvga_shutting_down;

void vga_init_verb_queues();
NB_USHORT vga_queue_verb(NB_ULONG target, void *vcb, NB_ULONG correlator, VGA_COMPLETION_PROC proc);
void vga_purge_verb_queue(NB_ULONG target, NB_USHORT opcode, void *vcb, NB_ULONG correlator,
                          VGA_COMPLETION_PROC proc);
void vga_nof_verb_callback(NB_ULONG target, void *vcb, NB_ULONG correlator, NB_ULONG reserved);
// True for the 76 opcodes whose copies go to the node configuration dispatcher.
bool vga_is_node_config_opcode(NB_USHORT opcode);
// Completes every verb waiting on the immediate queue (the main loop's first step).
void vga_complete_immediate_verbs();
// Frees every entry of both queues without calling its completion.
void vga_free_verb_queues();
unsigned char *vga_get_querybuf(NB_ULONG size);
void vga_free_querybuf(void *vcb);
// Allocates a zeroed verb block of the given size, or null.
void *vga_alloc_vcb(std::size_t size);
// A zeroed verb block of the given size with its opcode set, or null when
// memory ran out.
unsigned char *vga_new_verb(NB_USHORT opcode, std::size_t size);
// Queues a block (null is refused); a block the queue refuses is freed.
// 1 queued; 0 when memory ran out or the queue refused it, with nothing left
// allocated (the caller then sets exit code 1).
NB_USHORT vga_send_verb(void *vcb, NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC proc);
// Frees a verb block and the buffer it owns by the verb table's rule.
void vga_free_vcb(void *vcb);

// Hands an unsolicited block (an indication, or the copy of a verb another
// administrator issued) to the handler of its kind (vgaindrt.cpp).
void vga_route_indication(VGA_WORK *work);

#endif
