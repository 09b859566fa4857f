// The HPR window ("hprw"): the RTP connections of one node, in a window of
// its own opened by the node window's HPR command.  The list is read again
// every 5 seconds while the window is open (page by page; a connection not
// reported any more has ended and leaves the list), the path of the
// selected connections can be switched one after the other, and a
// connection's status dialog opens from it.
#ifndef VGAHPRW_H
#define VGAHPRW_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgaview.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_RTP_CONN;

// The registry's id of the window.
#define VGA_UID_HPR_WINDOW VGA_UID_HPRW

// The refresh interval of the window and of the status dialogs it keeps current.
#define VGA_HPRW_REFRESH_MS 5000

// NAP_PATH_SWITCH (20 bytes, zeroed by the caller): opcode and the
// connection's 8-character name at 12.
void vga_hprw_build_path_switch(unsigned char *block, const unsigned char *rtp_name8);
// Builds and queues the path switch of a connection to its node's target.
// 1 queued, 0 when memory ran out or the queue refused it.
NB_USHORT vga_issue_path_switch(VGA_RTP_CONN *conn, NB_ULONG correlator, VGA_COMPLETION_PROC completion);

// Opens the node's HPR window, or raises the open one.  1, or 0 when it
// could not be made.
NB_USHORT vga_display_hpr_window(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_hpr_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_hprw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The callbacks of gvga_hprw_callbacks (the Status button is also the zoom).
void vga_hprw_status(Widget, XtPointer, XtPointer);
void vga_hprw_path_switch(Widget, XtPointer, XtPointer);
void vga_hprw_focus(Widget, XtPointer, XtPointer);
void vga_hprw_disarm(Widget, XtPointer, XtPointer);
// The buttons by the number of connections selected.
void vga_hprw_set_button_states(VGA_DIALOG_DESC *window);

// The refresh cycle: marks every connection of the node unconfirmed and
// asks for the first page (1 queued, 0 when the query could not be queued);
// the answer of each page; the timer procedure (client data: the node's
// handle).
NB_USHORT vga_start_check_rtp_conn(VGA_NODE *node);
void vga_check_rtp_conn(VGA_WORK *work);
void vga_hprw_refresh(XtPointer client_data, XtIntervalId *id);

// One step of a path switch walk: the first selected connection of the node
// at or after conn (in the order of their names) gets the verb, or the walk
// ends with its information box when there is none.  0 when the verb could
// not be queued.
NB_USHORT vga_hprw_path_switch_proc(VGA_NODE *node, VGA_RTP_CONN *conn);
// The answer of a path switch.
void vga_hprw_path_switch_cb(VGA_WORK *work);

// Item types 29 (RTP connection) and 30 (the list's title).
int vga_create_rtp_conn_viewer_text(void *data, char *text);
int vga_choose_rtp_conn_viewer_icon(void *data);
void vga_hprw_rtp_conn_arm_cb(void *data, void *call_data);
void vga_hprw_rtp_conn_act_cb(void *data, void *call_data);
int vga_create_rtp_conn_title_viewer_text(void *data, char *text);
int vga_choose_rtp_conn_title_viewer_icon(void *data);
void vga_rtp_conn_title_decor_cb(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc);

// The window's row, its item types and the open request: at start-up.
void vga_install_hpr_window();

#endif
