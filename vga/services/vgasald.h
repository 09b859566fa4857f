// The security access list dialog ("sald"): a named list of a node's
// conversation-security users, picked from the node's user IDs.  A change
// removes users with NAP_DELETE_SECURITY_ACCESS_LIST naming them, then adds
// users and sets the description with NAP_DEFINE_SECURITY_ACCESS_LIST; a
// change of name deletes the whole old list and defines the new one.
#ifndef VGASALD_H
#define VGASALD_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_ACCESS_LIST;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_SALD_DIALOG VGA_UID_SALD

// A user name as a list holds it: 10 characters of local text, blank padded.
struct VGA_SALD_NAME {
  char name[10];
};

// NAP_DEFINE_SECURITY_ACCESS_LIST: 96 bytes and 12 a user (the size for n).
std::size_t vga_sald_define_size(std::size_t users);
// Builds it into a zeroed block of that size: the name (14, blank padded)
// at 12, the description (at most 31 characters and a NUL) at 28, the count
// at 76 and from 96 each user (2 bytes 0, its name).
void vga_sald_build_define(unsigned char *block, const char *name14, const char *description,
                           const VGA_SALD_NAME *users, std::size_t count);
// NAP_DELETE_SECURITY_ACCESS_LIST naming users: 32 bytes and 10 a user.
std::size_t vga_sald_delete_size(std::size_t users);
// Builds it into a zeroed block of that size: the name at 12, the count at
// 28 and from 32 the names.
void vga_sald_build_delete(unsigned char *block, const char *name14, const VGA_SALD_NAME *users, std::size_t count);

// Opens or raises the dialog: a list with copy 0 changes it, with copy 1
// adds a new list prefilled from it (description and users), none adds an
// empty list.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_access_list_dialog(VGA_NODE *node, VGA_ACCESS_LIST *list, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sald_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sald_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The dialog's callbacks.
void vga_sald_remove(Widget, XtPointer, XtPointer);
void vga_sald_add(Widget, XtPointer, XtPointer);
void vga_sald_select_assigned(Widget, XtPointer, XtPointer);
void vga_sald_select_available(Widget, XtPointer, XtPointer);
void vga_sald_ok(Widget, XtPointer, XtPointer);
void vga_sald_apply(Widget, XtPointer, XtPointer);
// OK and Apply: checks the fields and starts the change (1 when handled, 0
// when memory ran out or the queue refused a verb).
NB_USHORT vga_issue_def_access_list(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the deletes and defines.
void vga_define_access_list_cb(VGA_WORK *work);
// The names the dialog shows now (the assigned list, then the available
// one), in their order: for tests.
std::size_t vga_sald_assigned(VGA_DIALOG_DESC *desc, const VGA_SALD_NAME **names, const NB_USHORT **annotated);
std::size_t vga_sald_available(VGA_DIALOG_DESC *desc, const VGA_SALD_NAME **names);
// The dialog's row and callbacks: at start-up.
void vga_install_access_list_dialog();

#endif
