// The TN3270 association dialog ("tnasd"): ties a display LU of the node to
// a printer LU, so that the TN server gives a client that holds the display
// LU its printer.  It sends NAP_DEFINE_TN3270_ASSOCIATION; an association is
// keyed by its display LU, so a changed display LU deletes the old
// association first (NAP_DELETE_TN3270_ASSOCIATION).
#ifndef VGATNASD_H
#define VGATNASD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_TN_ASSOC;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_TN_ASSOC_DIALOG VGA_UID_TNASD

// The bytes of the stored association the dialog keeps.
#define VGA_TNASD_DEF_DATA_LEN 76

// What the dialog's checks found in its fields.
struct VGA_TNASD_VALUES {
  unsigned char display_lu[8];  // EBCDIC, blank padded
  unsigned char printer_lu[8];  // EBCDIC, blank padded
  char description[32];         // local text, NUL-terminated (at most 31)
};

// NAP_DEFINE_TN3270_ASSOCIATION, 84 bytes zeroed by the caller: the opcode,
// the stored association's bytes from its offset 4 at 12 (carried over), and
// the checked values at 12, 20 and 68.
void vga_tnasd_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNASD_VALUES &values);

// Opens or raises the dialog (association or none, copy flag): 1, or 0 when
// it could not be made.
NB_USHORT vga_display_tn_assoc_dialog(VGA_NODE *node, VGA_TN_ASSOC *assoc, NB_USHORT copy);
NB_USHORT vga_get_widgets_tn_assoc_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnasd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_tn_assoc(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tn_assoc_cb(VGA_WORK *work);
void vga_install_tn_assoc_dialog();

#endif
