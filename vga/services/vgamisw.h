// The Mistra window of a node ("misw"): the APPC-over-IP sessions the node
// reports (state, local and partner LU, local and remote IP address and
// port) under a title row that says whether the node has APPC-over-IP
// defaults, with the commands that add, change and delete those defaults.
// The node window offers it only in builds with the Mistra transport; it is
// reached through vga_display_mistra_window.
#ifndef VGAMISW_H
#define VGAMISW_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_WORK;
struct _XGC;

#define VGA_UID_MISTRA_WINDOW VGA_UID_MISW

// Opens the node's window, or raises it when it is open: 1, or 0 when the
// dialog manager could not make it.
NB_USHORT vga_display_mistra_window(VGA_NODE *node);
// The node's open window, or null.
VGA_DIALOG_DESC *vga_mistra_window_of(VGA_NODE *node);

NB_USHORT vga_get_widgets_mistra_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_misw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The window's commands and actions.
void vga_misw_add_appcip_defaults(Widget, XtPointer, XtPointer);
void vga_misw_del_appcip_defaults(Widget, XtPointer, XtPointer);
void vga_misw_disarm(Widget, XtPointer, XtPointer);
void vga_misw_enter_button(Widget w, XEvent *event, String *params, Cardinal *count);
void vga_misw_leave_button(Widget w, XEvent *event, String *params, Cardinal *count);
// The delete question's answer (value: the node's handle) and the delete's
// completion.
void vga_del_appcip_defaults_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_del_appcip_defaults_cb(VGA_WORK *work);

// The rows (item types 33 and 34).
int vga_create_appcip_sess_title_viewer_text(void *data, char *text);
int vga_create_appcip_sess_viewer_text(void *data, char *text);
void vga_misw_appcip_sess_title_decor_cb(void *data, Widget widget, int x, int y, struct _XGC *gc);
void vga_misw_appcip_sess_arm_cb(void *data, void *call_data);
// The catalog message of a session state 0..14, 0 for another value.
NB_USHORT vga_misw_state_message(NB_UCHAR state);
// A session's address and port column: message 1451, empty when the four
// address bytes are zero (address: family byte, then the 4 bytes).
void vga_misw_format_address(char *out, std::size_t out_size, const unsigned char *address, NB_USHORT port);

void vga_install_mistra_window();

#endif
