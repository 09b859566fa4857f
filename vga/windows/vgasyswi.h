// The item procedures of the node lines of the domain window (item type 11),
// for the viewer's item-type table.  No X header: the viewer's pure-logic
// tests include the table's header alone.
#ifndef VGASYSWI_H
#define VGASYSWI_H

#include "vga/frame/vgaview.h"

int vga_create_node_viewer_text(void *node, char *text);
int vga_choose_node_viewer_icon(void *node);
void vga_sysw_node_arm_cb(void *node, void *call_data);
void vga_sysw_node_disarm(VGA_VIEWER_WIDGET widget, void *client_data, void *call_data);
void vga_sysw_node_act_cb(void *node, void *call_data);
void vga_sysw_node_drag_cb(void *node, NB_USHORT phase, NB_USHORT direction);
void vga_sysw_item_button_states(VGA_DIALOG_DESC *desc);

#endif
