// The X.25 link station advanced dialog ("qadvl"): on this platform only the
// shared fields of the link station advanced framework (vgalsadv.h).  A
// modal child of the X.25 link station dialog (vgaqllcl.h); a maximum BTU
// size above the port's asks question 324 first.  It sends no verb.  The
// X.25 packet, window, retry and call user data fields belong to other
// platforms and are not looked up here.
#ifndef VGAQADVL_H
#define VGAQADVL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over an X.25 link station dialog, or raises the one open.
void vga_display_qllc_ls_adv(VGA_DEF_DESC *ls_dialog);
// Checks the fields: the shared ones go into the link station dialog's
// define data when they pass; with check_btu, a BTU size above the smaller
// of the port's two (its record revalidated first: a port that has gone is
// not compared) asks question 324.  1 when the dialog closed, 0 when a field
// was refused or the question is asked.
NB_USHORT vga_qadvl_validate_fields(VGA_DIALOG_DESC *desc, NB_USHORT check_btu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_qllc_ls_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_qadvl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_qadvl_dialog();

#endif
