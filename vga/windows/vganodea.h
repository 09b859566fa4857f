// The node advanced dialog ("nodea"): a modal sub-dialog of the node dialog
// for the node's session defaults (implicit sessions, session security and
// the session timeout) and the control point LU's syncpoint support and
// attributes.  Its OK writes them into the node dialog's private copies;
// nothing is sent until OK or Apply of the node dialog.
#ifndef VGANODEA_H
#define VGANODEA_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;

// Opens or raises the advanced dialog of a node dialog.  1, or 0 when the
// dialog could not be made.
NB_USHORT vga_display_node_adv(VGA_DIALOG_DESC *node_dialog);
// The registry row's procedures.
NB_USHORT vga_get_widgets_node_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_nodea_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK's checks: the timeout, 0 to 65535 (786, 787); 1 when the node
// dialog's copies were updated, 0 after a refusal.
NB_USHORT vga_nodea_validate_fields(VGA_DIALOG_DESC *desc);

// The dialog's row and callbacks: at start-up.
void vga_install_node_adv_dialog();

#endif
