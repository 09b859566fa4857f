// The modes window ("modew"): the mode definitions of one node, where modes
// are added, changed, copied, deleted and made the node's default mode.  It
// is a dialog under the node window; the node keeps it in a slot and the
// store places its lines (item type 10) as modes come and go.
#ifndef VGAMODEW_H
#define VGAMODEW_H

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_MODE_DEF;

// The registry's id of the window.
#define VGA_UID_MODE_WINDOW VGA_UID_MODEW

// Opens the node's modes window, or raises it when open.  1, or 0 when the
// window could not be made.
NB_USHORT vga_display_mode_window(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_mode_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_modew_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The buttons by the selection: one mode, every button; several, Delete
// only; none, none.
void vga_modew_set_button_states(VGA_DIALOG_DESC *window);
// The line of a mode: message 651 for the node's default mode, else 650.
int vga_create_mode_def_viewer_text(void *data, char *text);
int vga_choose_mode_def_viewer_icon(void *data);
// 1 when the mode is the node's default mode.
NB_USHORT vga_modew_is_default(const VGA_MODE_DEF *mode);
// Makes the selected mode the node's default (NAP_DEFINE_DEFAULTS with a
// copy of the node's defaults); nothing when it is the default already.
void vga_modew_make_default(VGA_DIALOG_DESC *window);
// The completion of NAP_DEFINE_DEFAULTS.
void vga_modew_default_cb(VGA_WORK *work);
// The window's row, callbacks, item type and open request: at start-up.
void vga_install_mode_window();

#endif
