// The session security dialog ("slscd"): one LU-LU password of a node, for
// a local LU 6.2 (named by its LU name) and a partner LU (network ID and
// name).  The password is typed as 16 hexadecimal digits and never shown:
// a changed or copied entry shows a placeholder that, left as it is, keeps
// the stored bytes.  Every change is sent as the delete of the entry shown
// (NAP_DELETE_LU_LU_PASSWORD), then NAP_DEFINE_LU_LU_PASSWORD.
#ifndef VGASLSCD_H
#define VGASLSCD_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DEF_DESC;
struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_SLSEC_DEF;
struct VGA_WORK;

// What the checks found in the fields.
struct VGA_SLSCD_VALUES {
  unsigned char lu_name[8];   // EBCDIC, blank padded
  unsigned char partner[17];  // EBCDIC, NETID.NAME
  unsigned char password[8];  // a secret
  NB_USHORT stored_password;  // the placeholder was left: the stored bytes go
};

// The stored entry's definition as the dialog keeps it (86 bytes).
#define VGA_SLSCD_ENTRY_LEN 86

// NAP_DEFINE_LU_LU_PASSWORD (112 bytes, zeroed by the caller): the LU name
// at 12, the partner at 28, the byte carried at 45 and the stored bytes 27
// to 74 of the entry at 46 to 93 (none for a new entry: zeros), the
// password at 102 (the stored one when stored_password is set).
void vga_slscd_build_define(unsigned char *block, const unsigned char *entry, const VGA_SLSCD_VALUES &values);
// Reads up to 16 hexadecimal digits as 8 bytes (missing ones are 0; an odd
// last digit is read alone).  0 when a character is no hexadecimal digit.
NB_USHORT vga_slscd_read_password(const char *digits, unsigned char out[8]);

// Opens or raises the dialog: an entry with copy 0 changes it, with copy 1
// adds a new entry prefilled from it, none adds one.
NB_USHORT vga_display_sl_security_dialog(VGA_NODE *node, VGA_SLSEC_DEF *entry, NB_USHORT copy);
NB_USHORT vga_get_widgets_sl_security_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_slscd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
void vga_slscd_ok(Widget, XtPointer, XtPointer);
void vga_slscd_apply(Widget, XtPointer, XtPointer);
void vga_slscd_local_lu_select(Widget, XtPointer, XtPointer);
void vga_slscd_plu_select(Widget, XtPointer, XtPointer);
// OK and Apply: checks the fields and starts the change.
NB_USHORT vga_issue_def_lu_lu_password(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the delete and of the define.
void vga_define_slsec_cb(VGA_WORK *work);
void vga_install_sl_security_dialog();

#endif
