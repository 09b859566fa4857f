// The channel link station advanced dialog ("cadvl"): the shared fields of
// the link station advanced framework (vgalsadv.h) for a link station of
// independent traffic only: its maximum BTU size from 768 to 4096, and its
// port's BTU sizes at least 768 at every OK.  A modal child of the channel
// link station dialog (vgachnll.h); a maximum BTU size above the port's asks
// question 324 first.  It sends no verb.
#ifndef VGACADVL_H
#define VGACADVL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Opens the dialog over a channel link station dialog, or raises the one open.
void vga_display_chnl_ls_adv(VGA_DEF_DESC *ls_dialog);
// Checks the fields: the shared ones go into the link station dialog's
// define data when they pass; with check_btu, a BTU size above the smaller
// of the port's two asks question 324.  1 when the dialog closed, 0 when a
// field was refused or the question is asked.
NB_USHORT vga_cadvl_validate_fields(VGA_DIALOG_DESC *desc, NB_USHORT check_btu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_chnl_ls_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_cadvl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_cadvl_dialog();

#endif
