// The 3270 session dialog: one 3270 display or printer session of an
// emulator user or group, or (when adding) a run of up to 1000 display
// sessions with generated names, on a dependent LU of type 0 to 3 or a
// domain LU pool.  It sends NAP_DEFINE_EMULATOR_USER with the user's stored
// definition and one entry per new or changed session; a rename deletes the
// old session first.
#ifndef VGASS32D_H
#define VGASS32D_H

#include "platform/base/nbtypes.h"

struct VGA_DEF_DESC;
struct VGA_DIALOG_DESC;
struct VGA_USER;
struct VGA_USER_SESSION;
struct VGA_WORK;

// Opens or raises the dialog: session none adds to the user; a session with
// copy 0 changes it, with copy 1 starts a new one from it.
NB_USHORT vga_display_3270_session_dialog(VGA_USER_SESSION *session, NB_USHORT copy, VGA_USER *parent_user);
NB_USHORT vga_get_widgets_3270_session(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ss32d_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_3270_session(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_3270_session_cb(VGA_WORK *work);

// The first name from the prefix and *number upward ("%s%*.*d": the number
// zero-padded to 8 - prefix length digits) that no session of the user has;
// *number is left one past it.  0 when the numbers run out.
NB_USHORT vga_ss32d_next_session_name(VGA_USER *user, const char *prefix, NB_ULONG *number, char *name);

// The run's question about session names: asked at most once per run (tests
// set it again).
extern NB_USHORT gvga_ss32d_ask_names;

void vga_install_3270_session_dialog();

#endif
