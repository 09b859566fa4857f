// Indication dispatch: per-node status indications and the NOF status,
// server and SNA network file indications.
#include "vga/vganap.h"
#include "vga/vganof.h"

VGA_UNHANDLED_DISPATCH gvga_unhandled[64];
NB_ULONG gvga_unhandled_count = 0;

void vga_note_unhandled(const char *dispatcher, const VGA_WORK *work) {
  NB_USHORT opcode = work->vcb ? static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->opcode : 0;
  gvga_unhandled[gvga_unhandled_count % 64] = VGA_UNHANDLED_DISPATCH{dispatcher, opcode, work->corr};
  gvga_unhandled_count++;
}

// Placeholders: the status indications are handled once the store follows
// the nodes' state changes.
void vga_indication_handler(VGA_WORK *work, void *) { vga_note_unhandled("vga_indication_handler", work); }
void vga_process_nof_status_ind(VGA_WORK *work, void *) { vga_note_unhandled("vga_process_nof_status_ind", work); }
void vga_process_server_ind(VGA_WORK *work, void *) { vga_note_unhandled("vga_process_server_ind", work); }
void vga_process_sna_net_ind(VGA_WORK *work, void *) { vga_note_unhandled("vga_process_sna_net_ind", work); }
void vga_process_node_status_ind(VGA_WORK *work, void *) {
  vga_note_unhandled("vga_process_node_status_ind", work);
}
