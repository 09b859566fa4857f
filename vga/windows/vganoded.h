// The node dialog ("noded"): the definition of one node (its control
// point's fully qualified name and alias, node type, node ID and
// description), and through its Advanced button the node advanced dialog
// (vganodea.h).  OK and Apply send NAP_DEFINE_NODE and then
// NAP_DEFINE_DEFAULTS; a renamed CP alias also updates the 5250 emulator
// sessions that use it.  A node can be configured only while it is stopped
// or unconfigured; otherwise the dialog is read-only.
#ifndef VGANODED_H
#define VGANODED_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

// The bytes of the private copies: the node definition (as NAP_DEFINE_NODE
// carries it from 144) and the node defaults (as NAP_DEFINE_DEFAULTS carries
// them from 12).
#define VGA_NODED_DEF_LEN 312
#define VGA_NODED_DEFAULTS_LEN 304

// The still-ask flags of the checks: the CP name an LU 0 to 3 of another
// node holds (799), the alias renamed while the domain configuration file is
// not open (804), the 5250 sessions that use the alias (808).
enum : NB_USHORT { VGA_NODED_ASK_CLASH = 0x0001, VGA_NODED_ASK_MASTER = 0x0002, VGA_NODED_ASK_UPDATE = 0x0004 };

// A new definition and defaults for an unconfigured node: the node type the
// node limits (32 bytes) offer first (end node, LEN node, network node,
// branch network node), the CP name from the node's name (message 800,
// upper case; "APPN." alone when the name part is no type-A name), the
// alias from the first 8 bytes of the name (whole characters), node ID
// 071.00000 and the fixed values of the definition.  node_name: the node's
// name, terminated.  No X: the tests call it.
void vga_noded_new_definition(const char *node_name, const unsigned char *limits, unsigned char *definition,
                              unsigned char *defaults);
// What every send recomputes from the node limits for a node type (1, 2, 3
// or 10): definition bytes 50, 123 and 126.
void vga_noded_set_node_type(unsigned char *definition, NB_UCHAR node_type, const unsigned char *limits);
// NAP_DEFINE_NODE (456 bytes, zeroed by the caller): the opcode, the node's
// name (128 bytes as the node record holds it) at 12, the definition at 144.
void vga_noded_build_define(unsigned char *block, const char *node_name128, const unsigned char *definition);
// The node ID fields' texts of a definition: block 3 hexadecimal digits,
// number 5 (lower case); each buffer at least 6 bytes.
void vga_noded_node_id_text(const unsigned char *definition, char *block, char *number);

// Opens or raises the node dialog of a node (keep 0: an unconfigured node
// gets a new definition).  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_node_dialog(VGA_NODE *node, NB_USHORT keep);
// The registry row's procedures.
NB_USHORT vga_get_widgets_node_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_noded_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: the checks, the questions and the define; 1 when handled,
// 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_node(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completions of the define, of the defaults and of the session updates.
void vga_noded_def_node_cb(VGA_WORK *work);
void vga_noded_update_cb(VGA_WORK *work);

// The node dialog's private copies, which the advanced dialog edits (null
// when the descriptor is no node dialog).
unsigned char *vga_noded_definition(VGA_DIALOG_DESC *node_dialog);
unsigned char *vga_noded_defaults(VGA_DIALOG_DESC *node_dialog);
// 1 when the node dialog shows its read-only form.
NB_USHORT vga_noded_read_only(VGA_DIALOG_DESC *node_dialog);

// The dialog's row, callbacks and open requests: at start-up.
void vga_install_node_dialog();

#endif
