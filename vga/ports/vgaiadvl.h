// The IP link station advanced dialog ("iadvl"): the shared fields of the
// link station advanced framework (vgalsadv.h, independent traffic only)
// and the IP link's ACK timeout, retry limit and liveness timeout.  A modal
// child of the IP link station dialog (vgaipl.h); a maximum BTU size above
// the port's asks question 324 first.  It sends no verb.
#ifndef VGAIADVL_H
#define VGAIADVL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over an IP link station dialog, or raises the one open.
void vga_display_ip_ls_adv(VGA_DEF_DESC *ls_dialog);
// Checks the fields: the three IP values (each refused with its own box),
// then the shared ones, which go into the link station dialog's define data
// when they pass; with check_btu, a BTU size above the smaller of the port's
// two (the port found again through its handle: one that has gone is not
// compared) asks question 324.  1 when the dialog closed, 0 when a field was
// refused or the question is asked.
NB_USHORT vga_iadvl_validate_fields(VGA_DIALOG_DESC *desc, NB_USHORT check_btu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_ip_ls_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_iadvl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_iadvl_dialog();

#endif
