// Management verbs and the copies of management verbs done elsewhere.
#include "vga/vganof.h"

// Placeholder: the copies are applied once starting and stopping resources exist.
void vga_process_node_manage_ind(VGA_WORK *work) { vga_note_unhandled("vga_process_node_manage_ind", work); }
