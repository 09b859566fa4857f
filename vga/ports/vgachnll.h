// The channel link station dialog ("chnll"): the link stations of channel
// ports, which carry independent traffic only.  It stands on the link
// station framework (vgalsdlg.h) and adds the channel link station data (88
// bytes, NAP_DEFINE_LS from offset 508) that a new link station takes from
// its port's implicit link station data, the subchannel or MPC group name
// (hidden on this platform), and what a new link station takes from its
// port: 16 bytes of TG characteristics and the smaller of its BTU sizes.
#ifndef VGACHNLL_H
#define VGACHNLL_H

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LS_DESC;

// The registry's id of the dialog.
#define VGA_UID_CHNL_LS_DIALOG VGA_UID_CHNLL

// The bytes of TG characteristics a channel link station takes from its
// port (DEFINE_PORT 697 to 712 into DEFINE_LS 448 to 463).
#define VGA_CHNL_TG_CHARS_LEN 16

// The 16-bit value at channel link station data +36 (DEFINE_LS 544) for an
// adjacent CP type: 0 for 7, 8 and 9, else 1.
NB_USHORT vga_chnll_value_36(NB_UCHAR adj_cp_type);

// Opens or raises the dialog: with a link station it changes it (copy 0) or
// starts a new one from it (copy 1); without one it adds a link station to
// the port given (required).  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_chnl_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port);
// The registry row's procedures.
NB_USHORT vga_get_widgets_chnl_ls(VGA_DIALOG_DESC *desc);
NB_USHORT vga_chnll_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the fields and starts the define.  1 when handled, 0 when memory
// ran out or a verb could not be queued.
NB_USHORT vga_issue_def_chnl_ls(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of NAP_DEFINE_LS.
void vga_define_chnl_ls_cb(VGA_WORK *work);
// What the channel link station advanced dialog (vgacadvl.h) reads of its
// link station dialog: the framework's part, the channel link station data,
// whether the dialog was filled editable, the slot of the open advanced
// dialog; null (or 0) for another dialog.
VGA_LS_DESC *vga_chnll_ls_desc(VGA_DEF_DESC *ls_dialog);
unsigned char *vga_chnll_ls_data(VGA_DEF_DESC *ls_dialog);
NB_USHORT vga_chnll_editable(VGA_DEF_DESC *ls_dialog);
VGA_DIALOG_DESC **vga_chnll_advanced_slot(VGA_DEF_DESC *ls_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_chnl_ls_dialog();

#endif
