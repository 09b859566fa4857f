// The remote-system context-add dialog ("rctxd"): Add in the node window's
// remote systems pane asks whether to add a remote node, a partner LU, a
// wildcard partner LU or a partner LU alias, with the selected remote
// system as the partner's parent; OK opens that definition dialog.
#ifndef VGARCTXD_H
#define VGARCTXD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;

// Opens or raises the node's remote-system context-add dialog.  1, or 0
// when the dialog could not be made.
NB_USHORT vga_display_rs_context_add_dialog(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_rs_context_add(VGA_DIALOG_DESC *desc);
NB_USHORT vga_rctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The dialog's row, callbacks and open request: at start-up.
void vga_install_rs_context_add_dialog();

#endif
