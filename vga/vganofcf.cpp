// Configuration indications: copies of node and domain configuration verbs.
#include "vga/vganof.h"
#include "vga/vganofcf.h"
#include "vga/vgavcbdl.h"
#include "vga/vgavcbds.h"

// Placeholders: the copies are applied once the define, delete and set
// processors exist.
void vga_process_node_config_ind(VGA_WORK *work) { vga_note_unhandled("vga_process_node_config_ind", work); }
void vga_process_system_config_ind(VGA_WORK *work) { vga_note_unhandled("vga_process_system_config_ind", work); }
