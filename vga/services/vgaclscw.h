// The conversation security window of a node ("clscw"): its user IDs with
// their passwords in one pane, its security access lists in the other, each
// opened by its dialog (vgaclscd.h, vgasald.h) and deleted by the window's
// delete walk.
#ifndef VGACLSCW_H
#define VGACLSCW_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_CLSEC_DEF;
struct VGA_ACCESS_LIST;

// The registry's id of the window.
#define VGA_UID_CL_SECURITY_WINDOW VGA_UID_CLSCW

// The panes, from the top.
enum : int { VGA_CLSCW_PANE_USERS = 0, VGA_CLSCW_PANE_LISTS = 1 };

// Opens the node's window, or raises it when it is open: 1, or 0 when it
// could not be made.
NB_USHORT vga_display_cl_security_window(VGA_NODE *node);
// The node's open window, or null.
VGA_DIALOG_DESC *vga_cl_security_window_of(VGA_NODE *node);
// The selected pane of a window (VGA_CLSCW_PANE_*, -1 for none).
int vga_clscw_selected_pane(VGA_DIALOG_DESC *window);

// The registry row's procedures.
NB_USHORT vga_get_widgets_cl_security_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_clscw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The window's commands (callbacks of its menus, toolbar and panes).
void vga_clscw_add(Widget, XtPointer, XtPointer);
void vga_clscw_delete(Widget, XtPointer, XtPointer);
void vga_clscw_modify(Widget, XtPointer, XtPointer);
void vga_clscw_copy(Widget, XtPointer, XtPointer);
void vga_clscw_select_conv_pane(Widget, XtPointer, XtPointer);
void vga_clscw_select_access_pane(Widget, XtPointer, XtPointer);
void vga_clscw_disarm(Widget, XtPointer, XtPointer);
// The toolbar's actions: a button's hint in the message bar.
void vga_clscw_enter_button(Widget w, XEvent *, String *, Cardinal *);
void vga_clscw_leave_button(Widget w, XEvent *, String *, Cardinal *);

// For the dialogs after a define: the record's pane becomes the selected
// pane and its row is selected (extend and range as vga_viewer_select
// takes them); nothing when the node has no open window.  The other pane
// keeps its selection.
void vga_cl_security_select(VGA_CLSEC_DEF *user, NB_USHORT extend, NB_USHORT range);
void vga_access_list_select(VGA_ACCESS_LIST *list, NB_USHORT extend, NB_USHORT range);
// Recomputes the window's toolbar and menu from the selected pane's
// selection (also the item types' button-state procedure).
void vga_clscw_set_button_states(VGA_DIALOG_DESC *window);

// The item types of the two panes (24 user ID, 38 access list).
int vga_create_cl_security_viewer_text(void *data, char *text);
int vga_choose_cl_security_viewer_icon(void *data);
int vga_create_access_list_viewer_text(void *data, char *text);
int vga_choose_access_list_viewer_icon(void *data);
void vga_cl_security_arm_cb(void *data, void *call_data);
void vga_cl_security_act_cb(void *data, void *call_data);
void vga_access_list_arm_cb(void *data, void *call_data);
void vga_access_list_act_cb(void *data, void *call_data);

// The window's row, item types, callbacks and open request: at start-up.
void vga_install_cl_security_window();

#endif
