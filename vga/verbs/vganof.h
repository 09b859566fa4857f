// The node operator verb layer: dispatchers of indications and of copies of
// verbs done elsewhere.
#ifndef VGANOF_H
#define VGANOF_H

#include "vga/frame/vgafrm.h"

// Per-node status indications.
void vga_indication_handler(VGA_WORK *work, void *block);
// NOF status, server and SNA network file indications.
void vga_process_nof_status_ind(VGA_WORK *work, void *block);
void vga_process_server_ind(VGA_WORK *work, void *block);
void vga_process_sna_net_ind(VGA_WORK *work, void *block);
// Copies of init node and stop node done elsewhere.
void vga_process_node_status_ind(VGA_WORK *work, void *block);
// Copies of management verbs (starting and stopping DLCs, ports, link
// stations and internal PUs) done elsewhere.
void vga_process_node_manage_ind(VGA_WORK *work);
// Copies of domain configuration verbs.
void vga_process_system_config_ind(VGA_WORK *work);
// Copies of node configuration verbs.
void vga_process_node_config_ind(VGA_WORK *work);

// Dispatchers whose handling is still to be built record what reached them
// here, newest last (at most 64), and otherwise ignore it.
struct VGA_UNHANDLED_DISPATCH {
  const char *dispatcher;
  NB_USHORT opcode;
  NB_ULONG correlator;
};
extern VGA_UNHANDLED_DISPATCH gvga_unhandled[64];
extern NB_ULONG gvga_unhandled_count;
void vga_note_unhandled(const char *dispatcher, const VGA_WORK *work);

#endif
