// The node entries ("NodeItem") of a Windows menu: one per node, numbered
// from 1, each opening or raising its node's window.
#ifndef VGAWINMN_H
#define VGAWINMN_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_DIALOG_DESC;

// Adds a numbered entry for the node to the menu, or removes it (renumbering
// the entries after it).
void vga_add_node_window_widget(VGA_NODE *node, Widget menu);
void vga_remove_node_window_widget(VGA_NODE *node, Widget menu);
void vga_remove_all_node_window_widgets(Widget menu);
void vga_node_widget_mnemonic(Widget entry, int number);
int vga_get_node_number_from_widget(Widget entry);
void vga_raise_node_window(Widget w, XtPointer client_data, XtPointer call_data);

// The Windows menu of the emulator users window while it is open, or null;
// set by that window.
extern Widget (*gvga_user_window_node_menu)(VGA_DIALOG_DESC *user_window);
// A node joined the domain, or is leaving it: every open Windows menu (the
// domain window's, the users window's, the other nodes' windows') gains or
// loses its entry.
void vga_windows_menus_node_joined(VGA_NODE *node);
void vga_windows_menus_node_leaving(VGA_NODE *node);

#endif
