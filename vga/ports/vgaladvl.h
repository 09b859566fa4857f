// The LAN link station advanced dialog ("ladvl"): the less common settings
// of a token ring, Ethernet, FDDI or frame relay link station (the LLC2
// retry and timer values and, for a host link, compression) on the link
// station advanced framework (vgalsadv.h), which brings the shared ones.  A
// modal child of the LAN link station dialog (vgallc2l.h); it writes back
// into that dialog only when its OK completes (after question 324 when
// asked), and sends no verb.
#ifndef VGALADVL_H
#define VGALADVL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over a LAN link station dialog, or raises the one open.
void vga_display_llc2_ls_adv(VGA_DEF_DESC *ls_dialog);
// Checks the fields; with check_btu, a BTU size above the port's asks
// question 324 first.  When every check passed (and the question, if asked,
// was answered yes) the values go into the link station dialog and the
// dialog closes: 1.  0 when a field was refused or the question is asked.
NB_USHORT vga_ladvl_validate_fields(VGA_DIALOG_DESC *desc, NB_USHORT check_btu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_llc2_ls_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ladvl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_ladvl_dialog();

#endif
