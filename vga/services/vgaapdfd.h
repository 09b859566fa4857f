// The APPC-over-IP defaults dialog ("apdfd"): the node's routing preference
// between SNA and TCP/IP, the domain-name suffix that maps LU names to IP
// names, the port and a description.  One per node, opened over the node's
// Mistra window; it sends NAP_DEFINE_MISTRA_APPCIP_DEFAULTS.  The Mistra
// window is switched off in this release, so the program does not reach the
// dialog; it is opened through vga_display_mistra_appcip_dialog.
#ifndef VGAAPDFD_H
#define VGAAPDFD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_MISTRA_APPCIP_DIALOG VGA_UID_APDFD
// The node's defaults block as the dialog keeps it (344 bytes).
#define VGA_APDFD_DATA_LEN 344
// The domain-name suffix of a new block.
#define VGA_APDFD_DEFAULT_SUFFIX "appcip.local"
// The port of a new block, and the one port below 2001 that is taken.
#define VGA_APDFD_DEFAULT_PORT 397u
// The lowest port other than 397 that is taken.
#define VGA_APDFD_LOWEST_PORT 2001u

// What the dialog's checks found: what OK or Apply sends.
struct VGA_APDFD_VALUES {
  NB_UCHAR routing;        // 0 SNA, 1 TCP/IP, 2 SNA then TCP/IP, 3 TCP/IP then SNA
  char domain_name[238];   // NUL-terminated, at most 237 characters
  NB_USHORT port;
  char description[32];    // NUL-terminated, at most 31 characters
};

// A new block: routing 2, the built-in suffix, then 300, 30, port 397, 30, 3
// and 60 for the settings the dialog does not show; the rest zero.
void vga_apdfd_new_block(unsigned char *data);
// NAP_DEFINE_MISTRA_APPCIP_DEFAULTS (356 bytes, zeroed by the caller): the
// opcode, the block at 12 with the checked values (routing at 12, suffix at
// 13, port at 260, description at 276); every other byte carried.
void vga_apdfd_build_define(unsigned char *block, const unsigned char *data, const VGA_APDFD_VALUES &values);

// Opens the node's dialog over its Mistra window (the node window, or the
// main window, when that is not open), or raises it.  1, or 0 when it could
// not be made.
NB_USHORT vga_display_mistra_appcip_dialog(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_mistra_appcip_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_apdfd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: 1 when handled (queued or refused with a box), 0 when memory
// ran out or the queue refused the verb.
NB_USHORT vga_issue_def_mistra_appcip_defaults(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_appcip_defaults_cb(VGA_WORK *work);
// The dialog's row and callbacks: at start-up.
void vga_install_mistra_appcip_dialog();

#endif
