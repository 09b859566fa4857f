// The X.25 port dialog ("qllcp"): the ports of an X.25 card, whose links run
// QLLC over switched or permanent virtual circuits.  It stands on the port
// framework (vgaptdlg.h) and adds the defaults of an X.25 port, its
// port-specific data (192 bytes) and the link-specific data every new link
// station of the port starts from (508 bytes), and the locked form of an
// active port.
#ifndef VGAQLLCP_H
#define VGAQLLCP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_QLLC_PORT_DIALOG VGA_UID_QLLCP

// The port-specific and link-specific data of an X.25 port, as they follow
// offset 720 of NAP_DEFINE_PORT (the link-specific data from 912).
#define VGA_QLLC_PORT_DATA_LEN 192
#define VGA_QLLC_LINK_DATA_LEN 508
// The X.25 support level of 1988 (kept, used only by implementation type 9).
#define GDLC_X25_1988 1988
// The call user data match modes of the port-specific data's byte 49.
enum : NB_UCHAR { VQL_DONTCARE = 1, VQL_MATCH_ALL = 2, VQL_MATCH_START = 3 };

// The define data (700 bytes, DEFINE_PORT offsets 20 to 719) and the port-
// and link-specific data of a new X.25 port of an implementation type.
void vga_qllcp_new_port_defaults(NB_USHORT impl_type, unsigned char *def_data, unsigned char *port_data,
                                 unsigned char *link_data);

// Opens or raises the dialog: with a port and copy 0 it changes the port,
// with copy 1 it adds a copy of it, without a port it adds a port of the
// card row of card_index.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_qllc_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index);
// The registry row's procedures.
NB_USHORT vga_get_widgets_qllc_port(VGA_DIALOG_DESC *desc);
NB_USHORT vga_qllcp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define sequence: 1 when
// handled, 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_qllc_port(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the sequence.
void vga_define_qllc_port_cb(VGA_WORK *work);
// What the X.25 port advanced dialog (vgaqadvp.h) edits of its port dialog:
// the port-specific data (192 bytes), the support level, the slot of the
// open advanced dialog; null for another dialog.
unsigned char *vga_qllcp_port_data(VGA_DEF_DESC *port_dialog);
NB_USHORT *vga_qllcp_support_level(VGA_DEF_DESC *port_dialog);
VGA_DIALOG_DESC **vga_qllcp_advanced_slot(VGA_DEF_DESC *port_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_qllc_port_dialog();

#endif
