// The session security window of a node ("slscw"): its LU-LU passwords, a
// row for each pair of a local LU 6.2 and a partner LU under a title row.
// The passwords themselves are never shown.  The session security dialog
// (vgaslscd.h) adds, changes and copies the entries; the window's delete
// walk deletes them.
#ifndef VGASLSCW_H
#define VGASLSCW_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_SLSEC_DEF;
struct _XGC;

// Opens the node's window, or raises it when it is open: 1, or 0 when it
// could not be made.
NB_USHORT vga_display_sl_security_window(VGA_NODE *node);
// The node's open window, or null.
VGA_DIALOG_DESC *vga_sl_security_window_of(VGA_NODE *node);

// The registry row's procedures.
NB_USHORT vga_get_widgets_sl_security_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_slscw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The window's commands.
void vga_slscw_add(Widget, XtPointer, XtPointer);
void vga_slscw_delete(Widget, XtPointer, XtPointer);
void vga_slscw_modify(Widget, XtPointer, XtPointer);
void vga_slscw_copy(Widget, XtPointer, XtPointer);
void vga_slscw_focus(Widget, XtPointer, XtPointer);
void vga_slscw_disarm(Widget, XtPointer, XtPointer);
// Modify, Delete and Copy by the selection (also the rows' button-state
// procedure).
void vga_slscw_set_button_states(VGA_DIALOG_DESC *window);
// For the dialog after a define: the entry's row is selected alone and
// scrolled into view; nothing when the node has no open window.
void vga_sl_security_select(VGA_SLSEC_DEF *entry);

// The item types 25 (the title row) and 26 (an entry).
int vga_create_sl_security_title_viewer_text(void *data, char *text);
int vga_create_sl_security_viewer_text(void *data, char *text);
void vga_slscw_arm_cb(void *data, void *call_data);
void vga_slscw_act_cb(void *data, void *call_data);

// The window's row, item types and open request, and the dialog's: at start-up.
void vga_install_sl_security_window();

#endif
