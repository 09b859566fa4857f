// The node entries ("NodeItem") of a Windows menu: one per node, numbered
// from 1, each opening or raising its node's window.
#ifndef VGAWINMN_H
#define VGAWINMN_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;

void vga_remove_all_node_window_widgets(Widget menu);
void vga_node_widget_mnemonic(Widget entry, int number);
int vga_get_node_number_from_widget(Widget entry);
void vga_raise_node_window(Widget w, XtPointer client_data, XtPointer call_data);

#endif
