// The conversation security dialog ("clscd"): one user ID of a node with its
// password.  It sends NAP_DEFINE_USERID_PASSWORD; a user ID that is changed
// is deleted first (NAP_DELETE_USERID_PASSWORD).  The stored password is
// never shown: a modified or copied user shows a placeholder, and left as
// it is the stored password is sent again.
#ifndef VGACLSCD_H
#define VGACLSCD_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_CLSEC_DEF;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_CL_SECURITY_DIALOG VGA_UID_CLSCD

// The stored definition of a user as the private copy holds it (174 bytes:
// the entry of the user ID query).
#define VGA_CLSCD_USER_DEF_LEN 174

// What the checks found in the fields.
struct VGA_CLSCD_VALUES {
  unsigned char user_id[10];   // EBCDIC, blank padded
  unsigned char password[10];  // EBCDIC, blank padded (a secret)
  NB_USHORT stored_password;   // the placeholder was left: the stored password goes
};

// NAP_DEFINE_USERID_PASSWORD (196 bytes, zeroed by the caller): define type
// 1, the user ID at 13, the 162 bytes of the stored definition from 32 and
// the password at 84 (the stored one when stored_password is set).
void vga_clscd_build_define(unsigned char *block, const unsigned char *user_def, const VGA_CLSCD_VALUES &values);

// Opens or raises the dialog: a user with copy 0 changes it, with copy 1
// adds a new user prefilled from it, none adds a new user.  1, or 0 when
// the dialog could not be made.
NB_USHORT vga_display_cl_security_dialog(VGA_NODE *node, VGA_CLSEC_DEF *user, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_cl_security_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_clscd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
void vga_clscd_ok(Widget, XtPointer, XtPointer);
void vga_clscd_apply(Widget, XtPointer, XtPointer);
// OK and Apply: checks the fields and starts the define (1 when handled,
// 0 when memory ran out or the queue refused a verb).
NB_USHORT vga_issue_def_userid_password(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the delete and of the define.
void vga_define_clsec_cb(VGA_WORK *work);
// The dialog's row and callbacks: at start-up.
void vga_install_cl_security_dialog();

#endif
