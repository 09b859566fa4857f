// The 5250 session dialog: one 5250 display or printer session of an
// emulator user or group, with its local LU 6.2 (by alias; none is the
// default local LU), its partner LU (by fully qualified name or alias) and
// its mode.  It sends NAP_DEFINE_EMULATOR_USER with the user's stored
// definition and this one session; a rename deletes the old session first.
#ifndef VGASS52D_H
#define VGASS52D_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DEF_DESC;
struct VGA_DIALOG_DESC;
struct VGA_USER;
struct VGA_USER_SESSION;
struct VGA_WORK;

// Opens or raises the dialog: session none adds a session to the user; a
// session with copy 0 changes it, with copy 1 starts a new one from it.
NB_USHORT vga_display_5250_session_dialog(VGA_USER_SESSION *session, NB_USHORT copy, VGA_USER *parent_user);
NB_USHORT vga_get_widgets_5250_session(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ss52d_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_5250_session(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_5250_session_cb(VGA_WORK *work);

// ---------------------------------------------------------------- blocks
// The define of one session of a user: 132 + 112 bytes.  The user's stored
// entry gives the name (entry 4 to 35, verb 12 to 43) and the definition
// (entry and verb 44 to 131); the count at 104 is 1.
constexpr std::size_t VGA_SESSION_DEFINE_SIZE = 244;
void vga_build_user_session_define(unsigned char *block, const unsigned char *user_entry,
                                   const unsigned char *session_entry);

void vga_install_5250_session_dialog();

#endif
