// The TN3270 SLP status window ("tnsls"): the current load of the node's
// TN3270 server and its advertising settings, read with
// NAP_QUERY_TN3270_SLP when it opens and again every 5 seconds while it is
// open.  One per node.  The TN server window offers it only in builds that
// advertise through SLP; it is reached through vga_display_tnsls_dialog.
//
// One refresh cycle runs per open window: either one query or one timer is
// outstanding.  Raising the open window starts no second cycle, and closing
// it removes the timer and drops the query still outstanding, so a window
// opened again runs a cycle of its own.  A failed query ends the cycle.
#ifndef VGATNSLS_H
#define VGATNSLS_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_WORK;

#define VGA_UID_TN_SLS_DIALOG VGA_UID_TNSLS
#define VGA_TNSLS_REFRESH_MS 5000
#define VGA_TNSLS_WIDTH 800

// What the window shows of a NAP_QUERY_TN3270_SLP answer (frequency at 14,
// threshold at 16, load factor, signed, at 18, current load at 406).
struct VGA_TNSLS_VALUES {
  NB_USHORT current_load;
  NB_USHORT frequency;
  NB_USHORT threshold;
  NB_SHORT load_factor;
};
VGA_TNSLS_VALUES vga_tnsls_read_answer(const unsigned char *answer);

// refresh 0 opens the node's window (or raises the open one, which keeps
// its own cycle); refresh 1 queries again for the open window.  1, or 0
// when the window could not be made or the query not queued.
NB_USHORT vga_display_tnsls_dialog(VGA_NODE *node, NB_USHORT refresh);
// The node's open window, or null.
VGA_DIALOG_DESC *vga_tnsls_window_of(VGA_NODE *node);
// The form of the node's open window (if any) sensitive only while the node
// is active and advertises (after an SLP define, and at opening).
void vga_tnsls_update_form(VGA_NODE *node);

NB_USHORT vga_get_widgets_tnsls_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnsls_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
void vga_display_tnsls_cb(VGA_WORK *work);
// The timer procedure (client data: the window's handle).
void vga_tnsls_refresh(XtPointer client_data, XtIntervalId *id);
// A refresh timer of the window is set (for tests of the one-cycle rule).
NB_USHORT vga_tnsls_timer_set(VGA_DIALOG_DESC *window);
void vga_install_tnsls_dialog();

#endif
