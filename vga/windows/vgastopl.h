// The stop link station dialog ("stopl"): Stop on a running link station
// asks whether to stop it, or to stop it and disable it as well (so that it
// is not activated again on demand or by the remote station).
#ifndef VGASTOPL_H
#define VGASTOPL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_LS;

// The registry's id of the dialog.
#define VGA_UID_STOP_LS_DIALOG VGA_UID_STOPL

// Opens the dialog of a link station (the node's slot must be empty).  1, or
// 0 when the dialog could not be made.
NB_USHORT vga_display_stop_ls_dialog(VGA_LS *ls);
// The registry row's procedures.
NB_USHORT vga_get_widgets_stop_ls_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_stopl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The dialog's row and callbacks: at start-up.
void vga_install_stop_ls_dialog();

#endif
