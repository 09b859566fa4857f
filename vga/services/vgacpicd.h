// The CPI-C side information dialog ("cpicd"): one symbolic destination of
// the domain: the local LU (an alias or the control point's LU), the
// partner LU, the mode, the target TP and the conversation security.  It
// sends NAP_DEFINE_CPIC_SIDE_INFO to the domain configuration file; a
// rename deletes the old entry first.  The entry's password is never shown:
// the field shows a placeholder that keeps it.
#ifndef VGACPICD_H
#define VGACPICD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_CPIC;
struct VGA_WORK;

// The definition bytes the dialog edits: the verb's offsets 28 to 227.
#define VGA_CPICD_DEF_LEN 200
#define VGA_CPICD_DEF_OFFSET 28

// Opens or raises the dialog: an entry with copy 0 changes it, with copy 1
// adds a copy of it, none adds a new entry.  1, or 0 when it could not be made.
NB_USHORT vga_display_cpic_dialog(VGA_CPIC *entry, NB_USHORT copy);
NB_USHORT vga_get_widgets_cpic_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_cpicd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_cpic(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_cpic_cb(VGA_WORK *work);
void vga_install_cpic_dialog();

#endif
