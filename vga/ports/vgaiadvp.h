// The IP port advanced dialog ("iadvp"): the less common settings of an IP
// port (maximum BTU size, activation limit, the implicit link type of a
// branch network node) and the five UDP ports of its DLC, on the port
// advanced framework (vgaptadv.h).  A modal child of the IP port dialog
// (vgaipp.h); it writes back into that dialog only when its OK passes every
// check, and sends no verb.  It looks up the template list of the framework
// but fills none: an IP port has no DSPU template here.
#ifndef VGAIADVP_H
#define VGAIADVP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over an IP port dialog, or raises the one open.
void vga_display_ip_port_advanced_dialog(VGA_DEF_DESC *port_dialog);
// Checks the fields and, when every check passes, writes the values into the
// port dialog and closes: 1 (also when the port dialog is read-only, which
// takes nothing); 0 when a field was refused (its box shown).
NB_USHORT vga_iadvp_validate_fields(VGA_DIALOG_DESC *desc);
// The registry row's procedures.
NB_USHORT vga_get_widgets_ip_port_advanced(VGA_DIALOG_DESC *desc);
NB_USHORT vga_iadvp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_iadvp_dialog();

#endif
