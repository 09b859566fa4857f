// The emulator user dialog: one user or group of the domain with its name,
// description, style file, session limit and permissions.  A user and its
// sessions travel in NAP_DEFINE_EMULATOR_USER on the domain configuration
// file, at most 256 sessions a verb; a change is the delete of the whole
// user followed by the defines of the dialog's copy of its sessions.
#ifndef VGAUSERD_H
#define VGAUSERD_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DEF_DESC;
struct VGA_DIALOG_DESC;
struct VGA_USER;
struct VGA_WORK;

// The most sessions one define of this dialog carries.
#define VGA_USERD_SESSIONS_PER_VERB 256

// Opens or raises the dialog: user none adds a user (is_group 0) or a group
// (1); a user with copy 0 changes it, with copy 1 starts a new one from it.
// 1 when shown or raised, 0 when it could not be made.
NB_USHORT vga_display_user_dialog(VGA_USER *user, NB_USHORT copy, NB_USHORT is_group);
NB_USHORT vga_get_widgets_user_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_userd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the fields (OK or Apply) and sends what the change needs.
NB_USHORT vga_issue_def_user(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_user_cb(VGA_WORK *work);

// ---------------------------------------------------------------- blocks
// The define: 132 bytes, then count entries of 112 bytes.  head is the fixed
// part the check kept (name at 12, definition 44 to 131); the count at 104
// is written here.
std::size_t vga_userd_define_size(std::size_t count);
void vga_userd_build_define(unsigned char *block, const unsigned char *head, const unsigned char *sessions,
                            std::size_t count);

void vga_install_user_dialog();

#endif
