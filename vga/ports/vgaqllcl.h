// The X.25 link station dialog ("qllcl"): the link stations of X.25 ports,
// each over a switched virtual circuit (SVC, with the remote DTE address) or
// a permanent one (PVC, with its channel number).  It stands on the link
// station framework (vgalsdlg.h) and adds the circuit choice, the clearing
// of the switched-circuit settings for a permanent circuit, and what a new
// link station takes from its port.
#ifndef VGAQLLCL_H
#define VGAQLLCL_H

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
#define VGA_UID_QLLC_LS_DIALOG VGA_UID_QLLCL

// ---------------------------------------------------------------- pure rules
// The remote DTE address as typed: the first 15 characters, trailing blanks
// cut; its length (0: none).
std::size_t vga_qllcl_dte_address(const char *typed, char out[16]);
// A PVC channel as typed (up to 4 characters, trailing blanks cut): 1 with
// the value when it is a decimal number from 1 to 4096; 0 with *empty set
// when nothing was typed.
NB_USHORT vga_qllcl_channel(const char *typed, NB_USHORT *channel, NB_USHORT *empty);
// The switched-circuit settings a PVC does not send, cleared in a
// NAP_DEFINE_LS block (the packet sizes at 550 and 551, the call user data
// length at 698 and its 128 bytes from 700).
void vga_qllcl_clear_svc_settings(unsigned char *block);
// Whether the subnet row shows for a port of this card: only with
// implementation type 15, card type 49 or 18, on a platform other than 14
// (so never on this one).
NB_USHORT vga_qllcl_subnet_shown(NB_USHORT impl_type, NB_ULONG card_type, NB_USHORT platform);

// ---------------------------------------------------------------- the dialog
// Opens or raises the dialog: with a link station it changes it (copy 0) or
// starts a new one from it (copy 1); without one it adds a link station to
// the port given.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_qllc_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port);
// The family's hook when the link station's port changes (at opening and
// whenever the Port field names another port of the node): manages the
// subnet row as vga_qllcl_subnet_shown says for the port's card and lays
// the rows out again.
void vga_qllcl_port_changed(VGA_DEF_DESC *desc, VGA_PORT *port);
// The registry row's procedures.
NB_USHORT vga_get_widgets_qllc_ls(VGA_DIALOG_DESC *desc);
NB_USHORT vga_qllcl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the fields and starts the define (OK and Apply: every still-ask
// flag set; the framework's re-issues none).  1 when handled, 0 when memory
// ran out or a verb could not be queued.
NB_USHORT vga_issue_def_qllc_ls(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of NAP_DEFINE_LS.
void vga_define_qllc_ls_cb(VGA_WORK *work);
// What the X.25 link station advanced dialog (vgaqadvl.h) edits of its link
// station dialog: the framework's part, the link-specific data (508 bytes),
// whether the dialog was filled editable, the slot of the open advanced
// dialog; null (or 0) for another dialog.
VGA_LS_DESC *vga_qllcl_ls_desc(VGA_DEF_DESC *ls_dialog);
unsigned char *vga_qllcl_link_data(VGA_DEF_DESC *ls_dialog);
NB_USHORT vga_qllcl_editable(VGA_DEF_DESC *ls_dialog);
VGA_DIALOG_DESC **vga_qllcl_advanced_slot(VGA_DEF_DESC *ls_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_qllc_ls_dialog();

#endif
