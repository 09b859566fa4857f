// The LAN port dialog ("llc2p"): the ports of the LAN data link controls that
// run LLC2 (token ring, Ethernet, FDDI, frame relay), on the port framework
// (vgaptdlg.h).  It adds the implementation groups of the LAN card rows and
// their defaults, the local SAP, the local name of one group, the LAN type
// an Ethernet DLC must have, the connection network a port may join with
// its two verbs, and the locked form of an active port.
#ifndef VGALLC2P_H
#define VGALLC2P_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_DLC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_LLC2_PORT_DIALOG VGA_UID_LLC2P

// The port-specific data followed by the link-specific data, as they follow
// offset 720 of NAP_DEFINE_PORT (at most 152 + 64 bytes).
#define VGA_LLC2P_SPECIFIC_DATA_LEN 216

// The three implementation groups of the LAN card rows: 2, 3, 13, 14 (36
// bytes of port-specific and 52 of link-specific data); 5, 6, 7 (152 and
// 64); 8, 11, 12 (48 and 64, and a local name).  0 for another type.
int vga_llc2p_group(NB_USHORT impl_type);
std::size_t vga_llc2p_port_data_length(NB_USHORT impl_type);
std::size_t vga_llc2p_link_data_length(NB_USHORT impl_type);

// The LAN media: the add slot, title and help location of the dialog.
enum : int { VGA_LAN_TOKEN_RING = 0, VGA_LAN_ETHERNET = 1, VGA_LAN_FDDI = 2, VGA_LAN_FRAME_RELAY = 3, VGA_LAN_NONE = -1 };
// The medium of an implementation type (2, 5, 8 token ring; 3, 6, 11
// Ethernet; 7, 12, 13 FDDI; 14 frame relay) and of a card row's DLC kind.
int vga_llc2p_medium_of_impl(NB_USHORT impl_type);
int vga_llc2p_medium_of_kind(NB_UCHAR kind);
// The help locations of the media.
extern const char *const vga_token_ring_port_ident;
extern const char *const vga_ethernet_port_ident;
extern const char *const vga_fddi_port_ident;
extern const char *const vga_fr_port_ident;

// The define data (700 bytes, DEFINE_PORT offsets 20 to 719) and the port-
// and link-specific data of a new LAN port of an implementation type, for a
// node with HPR or without (the local SAP is the caller's).  0 for a type
// outside the ten (the data are then zero).
NB_USHORT vga_llc2p_new_port_defaults(NB_USHORT impl_type, NB_USHORT node_hpr, unsigned char *def_data,
                                      unsigned char *specific_data);

// The default local SAP of a new port on a DLC: 4 without a DLC and for
// frame relay (type 14), else the first multiple of 4 from 4 that no port
// of the DLC has (0 when none is left).
NB_UCHAR vga_port_default_sap_number(const VGA_DLC *dlc);

// NAP_DEFINE_CN (176 bytes) for a port joining the connection network of
// that name: the network's TG characteristics when the node has it, else the
// port's default ones.  The caller frees it; null when memory ran out.
unsigned char *vga_llc2p_build_def_cn(const VGA_PORT *port, const unsigned char *cn_name17);
// Queues it on the port's node with the correlator; the queue's result (0
// when memory ran out or the queue refused the block: exit code 1 is set).
NB_USHORT vga_issue_def_cn(NB_ULONG corr, VGA_PORT *port, const unsigned char *cn_name17,
                           void (*proc)(VGA_WORK *work));

// Opens or raises the dialog: with a port and copy 0 it changes the port,
// with copy 1 it adds a copy of it, without a port it adds a port of the
// card row of card_index.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_llc2_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index);
// The registry row's procedures.
NB_USHORT vga_get_widgets_llc2_port(VGA_DIALOG_DESC *desc);
NB_USHORT vga_llc2p_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The still-ask flags of the define: the SAP question (413) and the
// local-name question (400).
enum : NB_USHORT { VGA_LLC2P_ASK_SAP = 0x0001, VGA_LLC2P_ASK_LOCAL_NAME = 0x0002 };
// OK and Apply (and the yes of a question) check the fields and start the
// define sequence: 1 when handled, 0 when memory ran out or the queue
// refused a verb.
NB_USHORT vga_issue_def_llc2_port(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the sequence.
void vga_define_llc2_port_cb(VGA_WORK *work);
// What the LAN port advanced dialog (vgaladvp.h) edits of its port dialog:
// the port- and link-specific data (VGA_LLC2P_SPECIFIC_DATA_LEN bytes) and the
// slot of the open advanced dialog; null for another dialog.
unsigned char *vga_llc2p_specific_data(VGA_DEF_DESC *port_dialog);
VGA_DIALOG_DESC **vga_llc2p_advanced_slot(VGA_DEF_DESC *port_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_llc2_port_dialog();

#endif
