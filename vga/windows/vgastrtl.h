// The start link station dialog ("strtl"): Start on a link station that is
// not enabled for activation asks whether to start it now or only enable it
// (for activation on demand or by the remote station).
#ifndef VGASTRTL_H
#define VGASTRTL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_LS;

// The registry's id of the dialog.
#define VGA_UID_START_LS_DIALOG VGA_UID_STRTL

// Opens the dialog of a link station (the node's slot must be empty).  1, or
// 0 when the dialog could not be made.
NB_USHORT vga_display_start_ls_dialog(VGA_LS *ls);
// The registry row's procedures.
NB_USHORT vga_get_widgets_start_ls_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_strtl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The dialog's row and callbacks: at start-up.
void vga_install_start_ls_dialog();

#endif
