// The IP link station dialog ("ipl"): the link stations of IP ports, each
// naming the remote host (an IP address or a host name) of the adjacent
// node; they always carry independent traffic with HPR.  It stands on the
// link station framework (vgalsdlg.h) and adds the remote host, the IP
// version taken from the port, and what a new link station takes from its
// port (its implicit link station data, 16 bytes of TG characteristics and
// the smaller BTU size).
#ifndef VGAIPL_H
#define VGAIPL_H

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
#define VGA_UID_IP_LS_DIALOG VGA_UID_IPL

// Within the IP link station data (NAP_DEFINE_LS from offset 508, 300
// bytes): the ACK timeout, the retry limit and the liveness timeout (16-bit
// each), a byte, then the remote host, which fills the area's last 255
// bytes (a shorter host ends with a NUL; one of 255 characters has none).
enum : std::size_t {
  VGA_IPL_ACK_TIMEOUT = 38,
  VGA_IPL_RETRY_LIMIT = 40,
  VGA_IPL_LIVENESS_TIMEOUT = 42,
  VGA_IPL_BYTE_44 = 44,
  VGA_IPL_REMOTE_HOST = 45,
  VGA_IPL_REMOTE_HOST_LEN = 255
};
// The bytes of TG characteristics a new IP link station copies from its
// port (the other families copy 15).
#define VGA_IPL_TG_CHARS_LEN 16

// ---------------------------------------------------------------- pure rules
// The remote host into the IP link station data: at most 255 bytes from
// offset 45, the rest of the area zeroed; nothing is written past it.
void vga_ipl_put_remote_host(unsigned char *link_data, const char *host);
// The stored remote host as text (up to 255 characters, trailing blanks cut).
void vga_ipl_get_remote_host(const unsigned char *link_data, char out[VGA_IPL_REMOTE_HOST_LEN + 1]);

// ---------------------------------------------------------------- the dialog
// Opens or raises the dialog: with a link station it changes it (copy 0) or
// starts a new one from it (copy 1); without one it adds a link station to
// the port given.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_ip_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port);
// The registry row's procedures.
NB_USHORT vga_get_widgets_ip_ls(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ipl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the fields and starts the define.  1 when handled, 0 when memory
// ran out or a verb could not be queued.
NB_USHORT vga_issue_def_ip_ls(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of NAP_DEFINE_LS: the node's two refusals of a remote host
// (1069, 1070) with the focus on it, else the framework's.
void vga_define_ip_ls_cb(VGA_WORK *work);
// What the IP link station advanced dialog (vgaiadvl.h) edits of its link
// station dialog: the framework's part, the IP link station data (300
// bytes), whether the dialog was filled editable, the slot of the open
// advanced dialog; null (or 0) for another dialog.
VGA_LS_DESC *vga_ipl_ls_desc(VGA_DEF_DESC *ls_dialog);
unsigned char *vga_ipl_link_data(VGA_DEF_DESC *ls_dialog);
NB_USHORT vga_ipl_editable(VGA_DEF_DESC *ls_dialog);
VGA_DIALOG_DESC **vga_ipl_advanced_slot(VGA_DEF_DESC *ls_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_ip_ls_dialog();

#endif
