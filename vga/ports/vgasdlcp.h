// The SDLC port dialog ("sdlcp"): the ports of the SDLC data link controls,
// on the port framework (vgaptdlg.h).  It adds the line type (leased,
// switched incoming, switched outgoing) and the link role and how they set
// the port's type, activation limits and role, the port's own poll address
// for incoming calls, NRZ or NRZI encoding and half or full duplex in both
// line-flag bytes, the dial string and the locked form of an active port.
#ifndef VGASDLCP_H
#define VGASDLCP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_SDLC_PORT_DIALOG VGA_UID_SDLCP

// The port-specific data (448 bytes) followed by the link-specific data (472
// bytes), as they follow offset 720 of NAP_DEFINE_PORT.
#define VGA_SDLCP_PORT_DATA_LEN 448
#define VGA_SDLCP_LINK_DATA_LEN 472
#define VGA_SDLCP_SPECIFIC_DATA_LEN (VGA_SDLCP_PORT_DATA_LEN + VGA_SDLCP_LINK_DATA_LEN)

// The line types and link roles the dialog offers.
enum VGA_SDLC_LINE : int { VGA_SDLC_LEASED = 0, VGA_SDLC_SWITCHED_IN = 1, VGA_SDLC_SWITCHED_OUT = 2 };
enum VGA_SDLC_ROLE : int {
  VGA_SDLC_NEGOTIABLE = 0,
  VGA_SDLC_PRIMARY = 1,
  VGA_SDLC_PRIMARY_MULTI = 2,
  VGA_SDLC_SECONDARY = 3,
  VGA_SDLC_SECONDARY_MULTI_PU = 4
};
// What a line type and link role write into the define data (DEFINE_PORT
// offsets 76, 90, 92, 94 and 96) and the port-specific line type code
// (offset 74 of the data: 0 leased, 1 switched outgoing, 2 switched incoming).
struct VGA_SDLC_LINE_BYTES {
  NB_UCHAR port_type;
  NB_USHORT total_limit, inbound_limit, outbound_limit;
  NB_UCHAR link_role;
  NB_USHORT line_code;
};
// A multipoint role on a switched line is taken as its single-point role.
VGA_SDLC_LINE_BYTES vga_sdlcp_line_bytes(int line, int role);
// The line type and role a stored port's define data (700 bytes from
// DEFINE_PORT offset 20) say.
int vga_sdlcp_line_of(const unsigned char *def_data);
int vga_sdlcp_role_of(const unsigned char *def_data);

// The define data (700 bytes, DEFINE_PORT offsets 20 to 719) and the port-
// and link-specific data of a new SDLC port of an implementation and card
// type.
void vga_sdlcp_new_port_defaults(NB_USHORT impl_type, NB_ULONG card_type, unsigned char *def_data,
                                 unsigned char *specific_data);
// The poll address field of a switched incoming port: exactly two
// hexadecimal digits, neither 00 nor FF, except FF with the primary role.  1
// with *value set, or 0.
NB_USHORT vga_sdlcp_poll_address(const char *text, NB_USHORT primary, NB_UCHAR *value);

// Opens or raises the dialog: with a port and copy 0 it changes the port,
// with copy 1 it adds a copy of it, without a port it adds a port of the
// card row of card_index.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_sdlc_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sdlc_port(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sdlcp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply (and a re-entry) check the fields and run the define
// sequence: 1 when handled, 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_sdlc_port(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the sequence.
void vga_define_sdlc_port_cb(VGA_WORK *work);
// What the SDLC port advanced dialog edits of its port dialog: the port- and
// link-specific data (VGA_SDLCP_SPECIFIC_DATA_LEN bytes), the define data, the
// slot of the open advanced dialog, its line type and whether it shows an
// active port; null (or -1, 0) for another dialog.
unsigned char *vga_sdlcp_specific_data(VGA_DEF_DESC *port_dialog);
unsigned char *vga_sdlcp_def_data(VGA_DEF_DESC *port_dialog);
VGA_DIALOG_DESC **vga_sdlcp_advanced_slot(VGA_DEF_DESC *port_dialog);
int vga_sdlcp_line(VGA_DEF_DESC *port_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_sdlc_port_dialog();

#endif
