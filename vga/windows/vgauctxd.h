// The users context-add dialog ("uctxd"): Add in the emulator user window
// asks whether to add a user, a group, or a 3270 or 5250 session of the
// selected user or group; OK opens that definition dialog.
#ifndef VGAUCTXD_H
#define VGAUCTXD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;

// Opens or raises the dialog (one for the domain) over the user window (the
// main dialog while that window is closed).  1, or 0 when the dialog could
// not be made.
NB_USHORT vga_display_users_context_add_dialog();
// The registry row's procedures.
NB_USHORT vga_get_widgets_users_context_add(VGA_DIALOG_DESC *desc);
NB_USHORT vga_uctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The dialog's row and callbacks: at start-up.
void vga_install_users_context_add_dialog();

#endif
