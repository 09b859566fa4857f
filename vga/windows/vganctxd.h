// The node context-add dialog ("nctxd"): Add in the node window's
// connectivity pane asks what to add (port, link station, DLUR PU, LU) and
// offers the choices that make sense for the selected line; OK opens the
// definition dialog of the choice with its parent (port, PU) filled in.
// The Port and Link Station entries of the Add menu open it for that one
// kind (a card type, or one of the node's ports).
#ifndef VGANCTXD_H
#define VGANCTXD_H

#include "platform/base/nbtypes.h"
#include "vga/frame/vgaview.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;

// The kinds of the single-choice mode: the item types of what is added.
enum : NB_USHORT { VGA_NCTXD_KIND_PORT = VGA_VIEWER_PORT, VGA_NCTXD_KIND_LS = VGA_VIEWER_LS };

// Opens or raises the node's context-add dialog: single 0 with the full
// choice, single 1 for one kind (VGA_NCTXD_KIND_PORT or _LS).  1, or 0 when
// the dialog could not be made.
NB_USHORT vga_display_node_context_add_dialog(VGA_NODE *node, NB_USHORT single, NB_USHORT kind);
// The registry row's procedures.
NB_USHORT vga_get_widgets_node_context_add(VGA_DIALOG_DESC *desc);
NB_USHORT vga_nctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Rebuilds the card-type menu: the card rows of this platform (labels from
// catalog set 6); the row of the port's DLC preselected, else the first.
void vga_nctxd_get_card_types(VGA_DIALOG_DESC *desc, NB_ULONG preselect_row);
// Rebuilds the port list of the link-station-only mode: the node's ports in
// name order, without channel ports that already have a link station.
void vga_nctxd_get_port_list(VGA_NODE *node, VGA_DIALOG_DESC *desc);

// The dialog's row, callbacks and open request: at start-up.
void vga_install_node_context_add_dialog();

#endif
