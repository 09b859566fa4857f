// The SDLC link station dialog ("sdlcl"): the link stations of SDLC ports,
// on the link station framework (vgalsdlg.h).  It adds the link station's
// poll address with its default by port and the rule for address FF, the
// SDLC data a new link station takes from its port, and the label that
// names the port's own address on a switched incoming port.
#ifndef VGASDLCL_H
#define VGASDLCL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
struct VGA_WORK;
struct VGA_LS_DESC;

// The registry's id of the dialog.
#define VGA_UID_SDLC_LS_DIALOG VGA_UID_SDLCL

// The link station's SDLC data: NAP_DEFINE_LS from offset 508.
#define VGA_SDLCL_SPECIFIC_DATA_LEN 472

// What a port's stored definition says of its line (entry fields).
struct VGA_SDLC_PORT_FACTS {
  NB_USHORT switched, switched_in, switched_out, primary;
  NB_USHORT total_limit;
  NB_UCHAR poll_address;
};
VGA_SDLC_PORT_FACTS vga_sdlc_port_facts(const VGA_PORT *port);
// The default poll address of a new link station on such a port: 0 on a
// switched incoming port, 0xFF on a switched primary port with a total
// limit of 1, else 0xC1.
NB_UCHAR vga_sdlcl_default_address(const VGA_SDLC_PORT_FACTS &facts);
// Whether address FF may be sent: a switched primary port with a total
// limit of 1.
NB_USHORT vga_sdlcl_ff_allowed(const VGA_SDLC_PORT_FACTS &facts);

// Opens or raises the dialog: with a link station it changes it (copy 0) or
// starts a new one from it (copy 1); without one it adds a link station to
// parent_port.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_sdlc_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sdlc_ls(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sdlcl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The define of the shared sequence (OK, Apply and the questions' answers).
NB_USHORT vga_issue_def_sdlc_ls(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of NAP_DEFINE_LS.
void vga_define_sdlc_ls_cb(VGA_WORK *work);
// The SDLC hook of the Port field: it names a port of the node.
void vga_sdlcl_port_changed(VGA_DEF_DESC *desc, VGA_PORT *port);
// What the SDLC link station advanced dialog edits of its link station
// dialog: the framework's part, the SDLC data, the editable form, whether
// the line fields are shown and the slot of the open advanced dialog; null
// (or 0) for another dialog.
VGA_LS_DESC *vga_sdlcl_ls_desc(VGA_DEF_DESC *ls_dialog);
unsigned char *vga_sdlcl_specific_data(VGA_DEF_DESC *ls_dialog);
NB_USHORT vga_sdlcl_editable(VGA_DEF_DESC *ls_dialog);
VGA_DIALOG_DESC **vga_sdlcl_advanced_slot(VGA_DEF_DESC *ls_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_sdlc_ls_dialog();

#endif
