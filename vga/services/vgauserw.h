// The emulator users window: the domain's emulator users and groups with
// their 3270 and 5250 sessions, from which they are added, copied, changed,
// deleted and watched.  Every verb goes to the domain configuration file.
#ifndef VGAUSERW_H
#define VGAUSERW_H

#include <X11/Intrinsic.h>

#include "vga/frame/vgafrmx.h"

struct VGA_USER;
struct VGA_WORK;

struct VGA_USERW_DESC {
  VGA_DIALOG_DESC common;
  Widget users, h_scroll, v_scroll;
  Widget menu_item_add_3270, menu_item_add_5250, menu_item_delete, menu_item_modify, menu_item_copy,
      menu_item_status;
  Widget button_add, button_add_icon, button_delete, button_delete_icon, button_modify, button_modify_icon,
      button_copy, button_copy_icon, button_status, button_status_icon;
  Widget pane_title, message_bar, window_menu;
  NB_USHORT modify_enabled;  // exactly one row is selected
  NB_USHORT walk_yes_to_all; // the delete walk's last answer was yes to all
};

// Opens or raises the window; 1, or 0 when it cannot be made.
NB_USHORT vga_display_user_window();
// The open window, or none.
VGA_USERW_DESC *vga_user_window();
// The button states of the open window (nothing while it is closed); also
// the item types' button-state procedure.
void vga_userw_set_button_states(VGA_DIALOG_DESC *any);
// The user of the current selection: the selected user or group, or the
// owner of the selected session; none for no or another selection.
VGA_USER *vga_userw_get_user();
// The close procedure: asks 1420 about the first user without a session
// unless forced (0: the close waits for the answer).
NB_USHORT vga_userw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The completions of the delete walk (exposed for tests).
void vga_delete_user_cb(VGA_WORK *work);
void vga_delete_user_sess_cb(VGA_WORK *work);
// The item-type procedures.
int vga_create_user_viewer_text(void *data, char *text);
int vga_create_user_sess_viewer_text(void *data, char *text);

void vga_install_user_window();

#endif
