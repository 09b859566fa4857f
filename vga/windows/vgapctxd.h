// The pool context-add dialog ("pctxd"): Add in the LU pool window asks
// whether to define a new LU pool or to add LUs to the selected pool; OK
// opens the LU pool dialog when the domain has an LU for 3270 that no pool
// holds yet.
#ifndef VGAPCTXD_H
#define VGAPCTXD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;

// Opens or raises the dialog (one for the domain) over the pool window (the
// main dialog while that window is closed).  1, or 0 when the dialog could
// not be made.
NB_USHORT vga_display_pool_context_add_dialog();
// The registry row's procedures.
NB_USHORT vga_get_widgets_pool_context_add(VGA_DIALOG_DESC *desc);
NB_USHORT vga_pctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The dialog's row and callbacks: at start-up.
void vga_install_pool_context_add_dialog();

#endif
