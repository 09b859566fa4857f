// The channel port advanced dialog ("cadvp"): the maximum BTU size of a
// channel port and its implicit links, the activation limit (kept, not shown
// on this platform) and the implicit link type of a branch network node.  A
// modal child of the channel port dialog (vgachnlp.h); it writes back into
// that dialog only when its OK passes every check, and sends no verb.  It has
// no DSPU template list.
#ifndef VGACADVP_H
#define VGACADVP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// The bounds of a channel port's maximum BTU size: from 265 (768 for MPC+
// channel data) to 4096.
NB_ULONG vga_cadvp_min_btu(NB_USHORT impl_type);
#define VGA_CADVP_MAX_BTU 4096

// Opens the dialog over a channel port dialog, or raises the one open.
void vga_display_chnl_port_advanced_dialog(VGA_DEF_DESC *port_dialog);
// Checks the fields and, when every check passes, writes the values into the
// port dialog and closes: 1 (also when the port dialog was filled for an
// active port, which takes nothing); 0 when a field was refused (box shown).
NB_USHORT vga_cadvp_validate_fields(VGA_DIALOG_DESC *desc);
// The registry row's procedures.
NB_USHORT vga_get_widgets_chnl_port_advanced(VGA_DIALOG_DESC *desc);
NB_USHORT vga_cadvp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_cadvp_dialog();

#endif
