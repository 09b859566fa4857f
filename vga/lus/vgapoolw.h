// The LU pools window ("poolw"): the domain's LU pools, each expandable to
// the LUs it holds on every node.  Pools are created and filled through the
// pool context-add dialog and the LU pool dialog, emptied LU by LU and
// deleted here.  One per program, kept in the root record.
#ifndef VGAPOOLW_H
#define VGAPOOLW_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_LU03;

// The registry's id of the window.
#define VGA_UID_POOL_WINDOW VGA_UID_POOLW

// Opens the pool window, or raises it.  1, or 0 when it could not be made.
NB_USHORT vga_display_pool_window();
// The registry row's procedures.
NB_USHORT vga_get_widgets_pool_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_poolw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Add always; Delete with at least one line selected.
void vga_poolw_set_button_states(VGA_DIALOG_DESC *window);
// The lines: a pool (type 8) and an LU in a pool (type 23).
int vga_create_pool_viewer_text(void *data, char *text);
int vga_create_pool_lu_viewer_text(void *data, char *text);
int vga_choose_pool_lu_viewer_icon(void *data);
// 1 for an LU that pools may hold: display models 2 to 5, printers 128 and
// 129, LU 0 (255).
NB_USHORT vga_poolable_lu(const VGA_LU03 *lu);
// The completions of the two delete walks (correlator: the window's handle).
void vga_delete_pool_cb(VGA_WORK *work);
void vga_poolw_delete_lu_cb(VGA_WORK *work);
// The window's row, callbacks, actions, item types and open request.
void vga_install_pool_window();

#endif
