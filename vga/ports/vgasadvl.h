// The SDLC link station advanced dialog ("sadvl"): the settings every link
// station shares (vgalsadv.h) and, on other platforms, the SDLC contact,
// NVE and response timers and retry limits and constant RTS.  A modal child
// of the SDLC link station dialog (vgasdlcl.h); it opens only while the
// dialog's Port field names an SDLC port, writes back only when its OK
// passes every check, and sends no verb.
#ifndef VGASADVL_H
#define VGASADVL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// The registry's id of the dialog.
#define VGA_UID_SDLC_LS_ADV_DIALOG VGA_UID_SADVL

// Opens the dialog over an SDLC link station dialog (or raises the one
// open); refused with 1125 while the Port field names no SDLC port of the
// node.  With show_rts the constant-RTS toggle is offered (never on this
// platform).
void vga_display_sdlc_ls_adv(VGA_DEF_DESC *ls_dialog, NB_USHORT show_rts);
// Checks the fields; with check_btu a maximum BTU size above what the port
// (found again by its handle) allows is asked about first (question 324).
// Stores and closes: 1; 0 after a refusal or while the question is open.
NB_USHORT vga_sadvl_validate_fields(VGA_DIALOG_DESC *desc, NB_USHORT check_btu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sdlc_ls_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sadvl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_sadvl_dialog();

#endif
