// The RTP connection status dialog ("rtpd"): one RTP connection of a node,
// opened from the HPR window (one per connection) and kept current by the
// HPR window's refresh.  A connection that ends leaves its dialog open,
// showing that it has ended.
#ifndef VGARTPD_H
#define VGARTPD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_RTP_CONN;

// The registry's id of the dialog.
#define VGA_UID_RTP_CONN_STATUS_DIALOG VGA_UID_RTPD

// The texts of a connection's type and ARB mode (their catalog messages).
NB_USHORT vga_rtp_conn_type_message(NB_UCHAR type);
NB_USHORT vga_rtp_conn_arb_message(NB_UCHAR arb_mode);

// Opens the connection's status dialog under its node's HPR window, or
// raises the open one.  1, or 0 when it could not be made.
NB_USHORT vga_display_rtp_conn_status_dialog(VGA_RTP_CONN *conn);
// Writes the connection into its open dialog: with all every field, else
// (present) the fields whose value changed, or (not present) the state and
// the session count of a connection that has ended.
void vga_update_rtp_conn_status_dialog(VGA_RTP_CONN *conn, NB_USHORT present, NB_USHORT all);
// A status dialog of the node that has lost its connection record and shows
// a connection of that name (8 characters), or null: a connection filed
// again under another record finds its dialog through it.
VGA_DIALOG_DESC *vga_rtpd_detached_dialog(VGA_NODE *node, const unsigned char *name8);
// Links an open status dialog to a connection record again.
void vga_rtpd_attach(VGA_DIALOG_DESC *dialog, VGA_RTP_CONN *conn);
// The registry row's procedures.
NB_USHORT vga_get_widgets_rtp_conn_status(VGA_DIALOG_DESC *desc);
NB_USHORT vga_rtpd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The dialog's row: at start-up.
void vga_install_rtp_conn_status_dialog();

#endif
