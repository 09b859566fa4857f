// The port dialog framework: what every port dialog (LAN, SDLC, X.25, channel,
// IP) shares.  The common part of the descriptors and its widgets, the
// default port and DLC names, the choice of adapter and port number for a new
// port, the DLC a port needs (an existing one on the adapter, a new one, or a
// replacement when its settings no longer fit) and its define verb, the
// common fields of the port's define verb, the DSPU template a port may name,
// and the steps of the one define sequence every family runs on the kit's
// define cycle:
//
//   delete the port (a rename, a move to another DLC), stop and delete the DLC
//   it replaces, define a new DLC, define the port, then (by family) its DSPU
//   template and its connection network.
//
// The user never names a DLC: the dialog picks or defines it.  Everything a
// step needs beyond the store is what the checks of the last OK or Apply
// kept (VGA_PTDLG_VALUES); a re-entry reads no field.
#ifndef VGAPTDLG_H
#define VGAPTDLG_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"

// The port's define data as NAP_DEFINE_PORT carries it from its offset 20.
#define VGA_PORT_DEF_DATA_LEN 700
// Offsets of the define data (its byte n is the define block's n + 20).
#define VGA_PORT_DEF_OFFSET 20

// The framework's part of a port dialog's descriptor.
struct VGA_PORT_DESC {
  NB_ULONG card_index;  // the card row the dialog was opened for (fixed while it is open)
  NBA_HANDLE dlc_corr;  // the handle of the DLC the port is defined on; 0: a new DLC is to be defined
  // What an existing DLC must have to carry the port: an Ethernet DLC its
  // LAN type (implementation types 6 and 11), an IP DLC its five UDP ports
  // (LLC, network, high, medium and low priority).
  NB_USHORT lan_type;
  NB_USHORT udp_ports[5];
  Widget port_name;                    // "Name"
  Widget adapter_number;               // "AdapterNumber"
  Widget adapter_number_label;         // "AdapterLabel"
  Widget adapter_row_col;              // "AdapterRowColumn"
  Widget port_number_label;            // "PortNumberLabel"
  Widget port_number;                  // "PortNumber"
  Widget port_row_col;                 // "PortNumberRowColumn"
  Widget description;                  // "Desc"
  Widget init_active;                  // "Active"
  Widget implicit_hpr_support;         // "HPRSupport"
  Widget implicit_hpr_link_lvl_error;  // "HPRLinkLvlError"
  Widget apply_button;                 // "ApplyButton"
  Widget advanced_button;              // "AdvancedButton"
};

// What the checks of an OK or Apply kept of the common fields: the define
// sends these, and a re-entry reads no widget.
struct VGA_PTDLG_VALUES {
  NB_ULONG adapter;          // the adapter number (0 to 255)
  NB_ULONG port_number;      // as typed (cards of more than one port), else 0
  NB_USHORT keep_number;     // the port keeps this number (a changed port of a card without limit)
  char name[8];              // blank padded
  char description[32];      // up to 31 characters and a NUL
  NB_UCHAR init_active;      // the "Active" toggle
  NB_UCHAR hpr_read;         // "HPRSupport" was managed: hpr_support holds it
  NB_UCHAR hpr_support;
  NB_UCHAR hpr_lle_read;     // "HPRLinkLvlError" was managed
  NB_UCHAR hpr_lle;
};

// The prefix of every port dialog's descriptor; the family's fields follow.
struct VGA_PTDLG_DESC {
  VGA_DEF_DESC def;                     // common (parent_item: the port changed, or none), the kit's flags
  VGA_DSPU_TEMPLATE dspu_template;      // the private copy of the port's DSPU template
  NB_USHORT templates_changed;          // the copy is to be defined again after the port
  VGA_PORT_DESC pt_hdr;
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  VGA_PTDLG_VALUES want;
};

// ---------------------------------------------------------------- card rows
// The card row of an index: v0_card_types, or the rows a test put in its
// place; null beyond the table.
const V0_CARD_TYPE *vga_ptdlg_card(NB_ULONG card_index);
// Tests only: the port dialogs read these rows (ended by a row of platform
// 0) instead of v0_card_types; null puts v0_card_types back.  The program
// never calls it.
void vga_ptdlg_use_card_rows(const V0_CARD_TYPE *rows);
// Whether a DLC is of a card row (its implementation and card types).
NB_USHORT vga_ptdlg_dlc_of_card(const VGA_DLC *dlc, const V0_CARD_TYPE *card);
// The index of the card row of a DLC; 0 when none matches (*found 0).
NB_ULONG vga_ptdlg_card_of_dlc(const VGA_DLC *dlc, NB_USHORT *found);
// Message numbers of the name prefixes by DLC kind: a port's (1022, 1020,
// 1025, 1011, 1009, 1013, 1003, 1026) and a DLC's (1023, 1021, 1024, 1010,
// 1008, 1012, 1004, 1027); 0 for a kind without one.
NB_USHORT vga_ptdlg_port_prefix_message(NB_UCHAR kind);
NB_USHORT vga_ptdlg_dlc_prefix_message(NB_UCHAR kind);

// ---------------------------------------------------------------- records
// The DLC the port will be defined on (its handle still valid), or null.
VGA_DLC *vga_ptdlg_dlc(const VGA_PTDLG_DESC *desc);
void vga_ptdlg_set_dlc(VGA_PTDLG_DESC *desc, VGA_DLC *dlc);
// The port the dialog changes, or null while it adds one.
VGA_PORT *vga_ptdlg_port(const VGA_PTDLG_DESC *desc);
// The dialog's node, or null when it has gone.
VGA_NODE *vga_ptdlg_node(const VGA_PTDLG_DESC *desc);
// A DLC's adapter number, a port's number, its stored state byte.
NB_ULONG vga_ptdlg_dlc_adapter(const VGA_DLC *dlc);
NB_ULONG vga_ptdlg_port_number(const VGA_PORT *port);
NB_UCHAR vga_ptdlg_port_state(const VGA_PORT *port);
// Whether the node offers DSPU templates (its PU concentration is in use:
// the node offers it and its limits allow it).
NB_USHORT vga_ptdlg_node_has_templates(const VGA_NODE *node);
// Whether an existing DLC can carry the port: an Ethernet DLC (implementation
// type 6 or 11) with the dialog's LAN type, an IP DLC (type 20) with its five
// UDP ports; any other DLC.
NB_USHORT vga_ptdlg_compatible(const VGA_PTDLG_DESC *desc, const VGA_DLC *dlc);
// The first port number no port of the DLC has; 0 (and *found 0) when the
// card takes no more.
NB_ULONG vga_ptdlg_free_port_number(const VGA_DLC *dlc, NB_USHORT max_ports, NB_USHORT *found);

// ---------------------------------------------------------------- the widgets
// Binds the thirteen widgets of pt_hdr ("*" + uid name + role): the port part
// is the user data of "Name", "AdapterNumber", "PortNumber" and
// "HPRSupport", the descriptor of "ApplyButton" and "AdvancedButton"; Apply
// is hidden unless supported.  1, or 0 when a widget is missing (reported).
NB_USHORT vga_ptdlg_build_desc(VGA_PORT_DESC *pt, VGA_PTDLG_DESC *desc, const char *uid_name);
// The value-changed callback of every port dialog's "HPRSupport" toggle
// (common callback): maps "HPRLinkLvlError" while it is set.
void vga_ptdlg_toggle_hpr_support(Widget w, XtPointer client_data, XtPointer call_data);

// ---------------------------------------------------------------- names and numbers
// The first default port name no port of the node has (the kind's prefix and
// a counter from 0) into the name field, selected, with the focus; the field
// is left empty when 1000 are taken.
void vga_ptdlg_get_default_name(VGA_PTDLG_DESC *desc);
// The default port name as text (blank padded to 8): 1, or 0 when every one
// of the 1000 is taken.
NB_USHORT vga_ptdlg_default_port_name(const VGA_NODE *node, NB_UCHAR kind, char out[8]);
// The default DLC name (blank padded) for a DLC kind and adapter: the prefix
// (at most 5 characters of its message; 3 for IP) and the adapter number,
// then with one letter appended, then two, as the node's DLCs leave free.
// 1, or 0 when no name is free.
NB_USHORT vga_ptdlg_get_default_adapter_name(const VGA_NODE *node, char out[8], NB_UCHAR kind, NB_ULONG adapter);
// For a new or copied port: chooses the DLC and writes the adapter and port
// number fields (the typed adapter number is kept when a DLC on it can take
// the port).
void vga_ptdlg_get_numbers(VGA_NODE *node, VGA_PTDLG_DESC *desc);

// ---------------------------------------------------------------- the define sequence
// The state of one step of the sequence.
struct VGA_PTDLG_STEP {
  unsigned char *block;       // the DEFINE_PORT block being built (the caller frees it when it stops)
  std::size_t size;
  NB_USHORT delete_port;      // the stored port is deleted first (a rename, another DLC)
  NBA_HANDLE replace_dlc;     // the DLC to stop and delete first, or 0
  NB_USHORT press;            // the checks of an OK or Apply: the fields are read
};
// Checks the adapter (at a press read from its field, 0 to 255) and chooses
// the DLC: the dialog's when it still fits, else the first compatible DLC of
// the card row on the adapter, else none (a new one); an Ethernet or IP DLC
// whose settings no longer fit is replaced when no other port needs it.  1 to
// go on, 0 refused (its box shown, the focus on the adapter field).
NB_USHORT vga_ptdlg_check_existing_dlc(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step);
// The common fields of DEFINE_PORT (the block holds the define data at 20):
// the DLC's name, the port number, the name (a rename marks the port for
// deletion), the DSPU template, the description, the activation and the
// HPR settings.  At a press each field is read into desc->want.  1 when
// valid and written, 0 refused (its box shown).
NB_USHORT vga_ptdlg_fill_vcb(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step);
// What the sequence does now, after the family's own checks.
enum VGA_PTDLG_NEXT : NB_USHORT {
  VGA_PTDLG_DEFINE_PORT = 0,  // the DLC is in place: the family queues the port's define
  VGA_PTDLG_WAIT = 1,         // a verb was queued: the step waits for its answer
  VGA_PTDLG_REFUSED = 2,      // refused with a box
  VGA_PTDLG_FAILED = 3        // memory or the queue failed (exit code 1 follows)
};
// The steps between the checks and the port's define: 407 or 408 when the
// port must be deleted and has link stations, the DSPU template the port no
// longer uses, the port's delete, and the DLC's verbs.  The block is freed
// unless the result is VGA_PTDLG_DEFINE_PORT.
VGA_PTDLG_NEXT vga_ptdlg_before_define(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step, VGA_COMPLETION_PROC proc);
// NAP_DEFINE_DLC's head (84 bytes) and DLC-specific data (up to 88 bytes)
// for the card row's implementation type; returns the data length.
std::size_t vga_ptdlg_set_def_data(unsigned char *head, unsigned char *data, const VGA_PTDLG_DESC *desc,
                                   NB_ULONG adapter);
// A DSPU template name that the node has none of (message 1005 and a
// counter): 1, or 0 after 1000 tries.
NB_USHORT vga_ptdlg_get_template_name(const VGA_NODE *node, char out[8]);
// Fills a template copy: emptied; with a stored template its definition, its
// name (unless leave_name_empty) and a copy of each LU range.
void vga_ptdlg_build_dspu_template(VGA_DSPU_TEMPLATE *copy, const VGA_DSPU_TEMPLATE *stored,
                                   NB_USHORT leave_name_empty, NB_USHORT with_list);
// Queues NAP_DEFINE_DSPU_TEMPLATE for the dialog's template copy.
NB_USHORT vga_issue_def_dspu_template(VGA_NODE *node, VGA_PTDLG_DESC *desc, VGA_COMPLETION_PROC proc);
// NAP_DEFINE_DSPU_TEMPLATE for a template copy: 84 bytes and 20 per range
// (the caller frees it); *size its length.  Null when memory ran out.
unsigned char *vga_ptdlg_build_template_verb(const VGA_DSPU_TEMPLATE *copy, std::size_t *size);
// When the port's template is one no other port names, queues its delete
// (1); 0 when nothing was queued (the port names none, or another port of the
// node names it: the store keeps its link until the port's define says
// otherwise).  *failed: the queue failed.
NB_USHORT vga_del_unused_dspu_template(VGA_PORT *port, VGA_PTDLG_DESC *desc, VGA_COMPLETION_PROC proc,
                                       NB_USHORT *failed);

// What a completion of the sequence does with the common verbs (stop DLC,
// define and delete DLC, delete port, delete DSPU template): applies it to
// the store and says whether the sequence goes on from the start.  0 for
// the other opcodes.
NB_USHORT vga_ptdlg_common_answer(VGA_PTDLG_DESC *desc, VGA_NODE *node, VGA_WORK *work);
// A failed verb of the sequence: box 406 "smconn" for an active port or DLC
// (0x0200 with 0x6A100000 or 0x0E100000), else the kit's failure box.
void vga_ptdlg_failed(const VGA_KIT_ANSWER &a, VGA_WORK *work);
// After the sequence: the dialog emptied or bound as OK and Apply want it,
// the port selected in the node window.
void vga_ptdlg_finish(VGA_PTDLG_DESC *desc, VGA_NODE *node, VGA_PORT *port);

// The port dialogs' common callbacks and registry rows: installed at start-up.
void vga_install_ports();

#endif
