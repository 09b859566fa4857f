// The X.25 port advanced dialog ("qadvp"): the less common settings of an
// X.25 port (maximum BTU size, activation limit, the implicit link type of a
// branch network node) and the port's DSPU template list, on the port
// advanced framework (vgaptadv.h).  A modal child of the X.25 port dialog
// (vgaqllcp.h); it writes back into that dialog only when its OK passes every
// check, and sends no verb.  The call user data frame and the X.25 support
// level belong to other implementations: they are hidden here and the port
// keeps their stored values.
#ifndef VGAQADVP_H
#define VGAQADVP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over an X.25 port dialog, or raises the one open.
void vga_display_qllc_port_advanced_dialog(VGA_DEF_DESC *port_dialog);
// Checks the fields and, when every check passes, writes the values into the
// port dialog and closes: 1 (also when the port dialog is read-only, which
// takes nothing); 0 when a field was refused (its box shown).
NB_USHORT vga_qadvp_validate_fields(VGA_DIALOG_DESC *desc);
// The registry row's procedures.
NB_USHORT vga_get_widgets_qllc_port_advanced(VGA_DIALOG_DESC *desc);
NB_USHORT vga_qadvp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_qadvp_dialog();

#endif
