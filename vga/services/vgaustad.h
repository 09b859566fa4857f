// The user status dialog: which LUs of type 0 to 3 an emulator user or group
// is using now, one line per LU with the user information the LU reports.
// It sends no verb: the data store adds and removes its lines as the LUs'
// states change.  One dialog per user.
#ifndef VGAUSTAD_H
#define VGAUSTAD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_USER;

// Opens the dialog of a user or group, or raises the one it has; 1, or 0
// when it cannot be made.
NB_USHORT vga_display_user_status_dialog(VGA_USER *user);
NB_USHORT vga_ustad_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
int vga_ustad_create_viewer_text(void *data, char *text);
int vga_ustad_create_title_viewer_text(void *data, char *text);

void vga_install_user_status_dialog();

#endif
