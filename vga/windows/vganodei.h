// The node window's item types, select and update procedures, its selection
// and its command states.  The rows of gvga_viewer_desc for the node window's
// lines name the procedures declared here.
//
// No X declarations here: the viewer's opaque widget and GC types suffice.
#ifndef VGANODEI_H
#define VGANODEI_H

#include "platform/base/nbtypes.h"
#include "vga/frame/vgaview.h"

struct VGA_DIALOG_DESC;
struct VGA_NODEW_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LOCAL_PU;
struct VGA_DOWN_LU;
struct VGA_LU62;
struct VGA_MODE;
struct VGA_PRIMARY_LINE;
struct VGA_PRIMARY_LU0;
struct VGA_LS_ROUTING;
struct VGA_REM_SYS;
struct VGA_REM_PLU;

// ---------------------------------------------------------------- item types (vganode2)
// Text builders: the line into text (VGA_VIEWER_TEXT_BUFFER_SIZE bytes); its length.
int vga_create_lu62_viewer_text(void *data, char *text);
int vga_create_mode_viewer_text(void *data, char *text);
int vga_create_port_viewer_text(void *data, char *text);
int vga_create_ls_viewer_text(void *data, char *text);
int vga_create_local_pu_viewer_text(void *data, char *text);
int vga_create_deplu_viewer_text(void *data, char *text);
int vga_create_down_lu_viewer_text(void *data, char *text);
int vga_create_rem_sys_viewer_text(void *data, char *text);
int vga_create_rem_plu_viewer_text(void *data, char *text);
int vga_create_rem_sess_viewer_text(void *data, char *text);
int vga_create_ls_r_title_viewer_text(void *data, char *text);
int vga_create_ls_r_viewer_text(void *data, char *text);
int vga_create_primary_line_viewer_text(void *data, char *text);
int vga_create_primary_lu0_viewer_text(void *data, char *text);

// Icon choosers: an index of gvga_pixmap_names.
int vga_choose_lu62_viewer_icon(void *data);
int vga_choose_mode_viewer_icon(void *data);
int vga_choose_port_viewer_icon(void *data);
int vga_choose_ls_viewer_icon(void *data);
int vga_choose_local_pu_viewer_icon(void *data);
int vga_choose_deplu_viewer_icon(void *data);
int vga_choose_down_lu_viewer_icon(void *data);
int vga_choose_rem_sys_viewer_icon(void *data);
int vga_choose_rem_plu_viewer_icon(void *data);
int vga_choose_rem_sess_viewer_icon(void *data);
int vga_choose_ls_r_title_viewer_icon(void *data);
int vga_choose_ls_r_viewer_icon(void *data);
int vga_choose_primary_line_viewer_icon(void *data);
int vga_choose_primary_lu0_viewer_icon(void *data);

// Arm callbacks (a press on the line; call_data the drawn button's callback data).
void vga_nodew_lu62_arm_cb(void *data, void *call_data);
void vga_nodew_mode_arm_cb(void *data, void *call_data);
void vga_nodew_port_arm_cb(void *data, void *call_data);
void vga_nodew_ls_arm_cb(void *data, void *call_data);
void vga_nodew_local_pu_arm_cb(void *data, void *call_data);
void vga_nodew_deplu_arm_cb(void *data, void *call_data);
void vga_nodew_down_lu_arm_cb(void *data, void *call_data);
void vga_nodew_rem_sys_arm_cb(void *data, void *call_data);
void vga_nodew_rem_plu_arm_cb(void *data, void *call_data);
void vga_nodew_rem_sess_arm_cb(void *data, void *call_data);
void vga_nodew_ls_r_title_arm_cb(void *data, void *call_data);
void vga_nodew_ls_r_arm_cb(void *data, void *call_data);
void vga_nodew_primary_line_arm_cb(void *data, void *call_data);
void vga_nodew_primary_lu0_arm_cb(void *data, void *call_data);

// Activate callbacks (a click; a double click opens the line's dialog).
void vga_nodew_lu62_act_cb(void *data, void *call_data);
void vga_nodew_mode_act_cb(void *data, void *call_data);
void vga_nodew_port_act_cb(void *data, void *call_data);
void vga_nodew_ls_act_cb(void *data, void *call_data);
void vga_nodew_local_pu_act_cb(void *data, void *call_data);
void vga_nodew_deplu_act_cb(void *data, void *call_data);
void vga_nodew_down_lu_act_cb(void *data, void *call_data);
void vga_nodew_rem_sys_act_cb(void *data, void *call_data);
void vga_nodew_rem_plu_act_cb(void *data, void *call_data);
void vga_nodew_rem_sess_act_cb(void *data, void *call_data);
void vga_nodew_ls_r_act_cb(void *data, void *call_data);
void vga_nodew_primary_line_act_cb(void *data, void *call_data);
void vga_nodew_primary_lu0_act_cb(void *data, void *call_data);

// Drag steps.
void vga_nodew_mode_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction);
void vga_nodew_port_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction);
void vga_nodew_rem_sys_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction);
void vga_nodew_no_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction);

// Decorations: the column underlines of an expanded title line.
void vga_nodew_lu62_decor_cb(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc);
void vga_nodew_ls_r_title_decor_cb(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc);
void vga_nodew_rem_plu_decor_cb(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc);

// The session-count text (messages 871, 872, 870) into buffer (at least 131 bytes).
void vga_session_count_string(NB_ULONG count, char *buffer);
#define VGA_SESSION_COUNT_LEN 130

// Select procedures: select a record's line in its pane of the node window
// (extend: add it to the selection; range: select up to it); nothing while
// the node has no window.
void vga_nodew_port_select(VGA_PORT *port, NB_USHORT extend, NB_USHORT range);
void vga_nodew_ls_select(VGA_LS *ls, NB_USHORT extend, NB_USHORT range);
void vga_nodew_local_pu_select(VGA_LOCAL_PU *pu, NB_USHORT extend, NB_USHORT range);
void vga_nodew_deplu_select(void *lu, NB_USHORT extend, NB_USHORT range);  // VGA_LU03 or dependent VGA_LU62
void vga_nodew_down_lu_select(VGA_DOWN_LU *lu, NB_USHORT extend, NB_USHORT range);
void vga_nodew_primary_line_select(VGA_PRIMARY_LINE *line, NB_USHORT extend, NB_USHORT range);
void vga_nodew_primary_lu0_select(VGA_PRIMARY_LU0 *lu, NB_USHORT extend, NB_USHORT range);
void vga_nodew_lu62_select(VGA_LU62 *lu, NB_USHORT extend, NB_USHORT range);
void vga_nodew_ls_r_select(VGA_LS_ROUTING *entry, NB_USHORT extend, NB_USHORT range);
void vga_nodew_ls_r_title_select(VGA_LU62 *lu, NB_USHORT extend, NB_USHORT range);
void vga_nodew_rem_sys_select(VGA_REM_SYS *sys, NB_USHORT extend, NB_USHORT range);
void vga_nodew_rem_plu_select(VGA_REM_PLU *plu, NB_USHORT extend, NB_USHORT range);

// ---------------------------------------------------------------- updates (vganodev)
// Redraw a changed record's line and, when it is the one selected item of
// its pane, recompute the buttons.
void vga_update_port_viewer(VGA_PORT *port, NB_USHORT with_ls);
void vga_update_ls_viewer(VGA_LS *ls);
void vga_update_local_pu_viewer(VGA_LOCAL_PU *pu);
void vga_update_deplu_viewer(void *lu);  // VGA_LU03 or dependent VGA_LU62
void vga_update_down_lu_viewer(VGA_DOWN_LU *lu);
void vga_update_lu62_viewer(VGA_LU62 *lu);
void vga_update_mode_viewer(VGA_MODE *mode);

// ---------------------------------------------------------------- window (vganodew)
// The node a record of the node window belongs to (by item type), or null.
VGA_NODE *vga_nodew_node_of(NB_UCHAR type, void *data);
// The node's open node window, or null.
VGA_NODEW_DESC *vga_nodew_of(VGA_NODE *node);
// The selection of the window: the record, with its type, count and the
// record of the anchor's parent line.
void *vga_nodew_get_selection(VGA_NODEW_DESC *desc, NB_UCHAR *type, NB_LONG *count, void **parent);
void vga_nodew_set_button_states(VGA_DIALOG_DESC *desc);
void vga_nodew_disarm(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
// The pane form of a pane root of the node (0 connectivity, 1 local LUs, 2 remote systems).
enum : int { VGA_NODEW_PANE_LINKS = 0, VGA_NODEW_PANE_LUS = 1, VGA_NODEW_PANE_REMOTE = 2 };
VGA_VIEWER_WIDGET vga_nodew_pane_form(VGA_NODEW_DESC *desc, int pane);
void vga_nodew_pane_selection(VGA_NODEW_DESC *desc, VGA_VIEWER_WIDGET pane);
void vga_nodew_clear_selection(VGA_NODE *node);
void vga_nodew_deselect_pane(VGA_NODEW_DESC *desc);

#endif
