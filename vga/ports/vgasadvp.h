// The SDLC port advanced dialog ("sadvp"): the less common settings of an
// SDLC port (maximum BTU size, I-frame window size, the implicit link type of
// a branch network node, constant RTS, the link connection and idle timers
// of other platforms) and, for a switched incoming port, the port's DSPU
// template list, on the port advanced framework (vgaptadv.h).  A modal child
// of the SDLC port dialog (vgasdlcp.h); it writes back into that dialog only
// when its OK passes every check, and sends no verb.
#ifndef VGASADVP_H
#define VGASADVP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// The registry's id of the dialog.
#define VGA_UID_SDLC_PORT_ADV_DIALOG VGA_UID_SADVP

// Opens the dialog over an SDLC port dialog, or raises the one open.  With
// show_rts the constant-RTS toggle is offered (never on this platform); with
// with_templates (a switched incoming port) the DSPU template list is shown
// when the node offers PU concentration.
void vga_display_sdlc_port_advanced_dialog(VGA_DEF_DESC *port_dialog, NB_USHORT show_rts, NB_USHORT with_templates);
// Checks the fields and, when every check passes, writes the values into the
// port dialog and closes: 1 (also when the port dialog is read-only, which
// takes nothing); 0 when a field was refused (its box shown).
NB_USHORT vga_sadvp_validate_fields(VGA_DIALOG_DESC *desc);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sdlc_port_advanced(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sadvp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_sadvp_dialog();

#endif
