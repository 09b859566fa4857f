// The IP port dialog ("ipp"): the ports of an IP data link control, which
// carries SNA over UDP/IP (HPR over IP).  It stands on the port framework
// (vgaptdlg.h) and adds the defaults of an IP port, its port-specific data
// (84 bytes: the local IP interface) and the implicit link station data
// every new link station of the port starts from (300 bytes), the IP version
// of the port's two address blocks (IPv4 or IPv6), the connection network a
// port may join, and the locked form of an active port.  An IP DLC is told
// apart by its five UDP ports, which the advanced dialog (vgaiadvp.h) edits.
#ifndef VGAIPP_H
#define VGAIPP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_IP_PORT_DIALOG VGA_UID_IPP

// The port-specific data and the implicit link station data of an IP port,
// as they follow offset 720 of NAP_DEFINE_PORT (the second from 804).
#define VGA_IP_PORT_DATA_LEN 84
#define VGA_IP_LINK_DATA_LEN 300
// The local IP interface name within the port-specific data.
#define VGA_IP_INTERFACE_OFFSET 36
#define VGA_IP_INTERFACE_LEN 45
// The IP versions an address block names (its second byte).
enum : unsigned char { IP_VERSION_4_HOSTNAME = 0x48, IP_VERSION_6_HOSTNAME = 0x60 };
// The UDP ports of a new IP DLC: LLC, network, high, medium and low priority.
extern const NB_USHORT vga_ip_default_udp_ports[5];

// The define data (700 bytes, DEFINE_PORT offsets 20 to 719), the
// port-specific data and the implicit link station data of a new IP port.
void vga_ipp_new_port_defaults(unsigned char *def_data, unsigned char *port_data, unsigned char *link_data);
// Both address blocks of the define data: length 274, first byte 4, then
// the version byte.
void vga_ipp_set_version(unsigned char *def_data, unsigned char version);

// Opens or raises the dialog: with a port and copy 0 it changes the port,
// with copy 1 it adds a copy of it, without a port it adds a port of the
// card row of card_index.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_ip_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index);
// The registry row's procedures.
NB_USHORT vga_get_widgets_ip_port(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ipp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define sequence: 1 when
// handled, 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_ip_port(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the sequence.
void vga_define_ip_port_cb(VGA_WORK *work);
// What the IP port advanced dialog (vgaiadvp.h) edits of its port dialog:
// the define data (700 bytes), the port-specific and implicit link station
// data, the five UDP ports, whether the port was active when the dialog was
// filled, and the slot of the open advanced dialog; null (or 0) for another
// dialog.
unsigned char *vga_ipp_def_data(VGA_DEF_DESC *port_dialog);
unsigned char *vga_ipp_port_data(VGA_DEF_DESC *port_dialog);
unsigned char *vga_ipp_link_data(VGA_DEF_DESC *port_dialog);
NB_USHORT *vga_ipp_udp_ports(VGA_DEF_DESC *port_dialog);
VGA_DIALOG_DESC **vga_ipp_advanced_slot(VGA_DEF_DESC *port_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_ip_port_dialog();

#endif
