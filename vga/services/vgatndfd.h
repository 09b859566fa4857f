// The TN3270 defaults dialog ("tndfd"): the keepalive method and interval
// of the node's TN3270 server and whether it forces responses from printer
// clients.  One per node; it sends NAP_DEFINE_TN3270_DEFAULTS.
#ifndef VGATNDFD_H
#define VGATNDFD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_TN_DEFAULTS_DIALOG VGA_UID_TNDFD

// The node's defaults block as the dialog keeps it (40 bytes).
#define VGA_TNDFD_DATA_LEN 40
// The interval shown and sent for a stored interval of 0.
#define VGA_TNDFD_DEFAULT_INTERVAL 600u

// The private copy of a node's block: its bytes, with a stored interval of
// 0 made 600.
void vga_tndfd_copy_block(unsigned char *data, const unsigned char *stored);
// NAP_DEFINE_TN3270_DEFAULTS (52 bytes, zeroed by the caller): the opcode
// and the block at 12.
void vga_tndfd_build_define(unsigned char *block, const unsigned char *data);

// Opens the node's dialog, or raises it.  1, or 0 when it could not be made.
NB_USHORT vga_display_tn_defaults_dialog(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_tn_defaults_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tndfd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: 1 when handled (queued or refused with a box), 0 when memory
// ran out or the queue refused the verb.
NB_USHORT vga_issue_def_tn_defaults(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tn_defaults_cb(VGA_WORK *work);
// The dialog's row and callbacks: at start-up.
void vga_install_tn_defaults_dialog();

#endif
