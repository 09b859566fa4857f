// The node window's commands: its menu entries, toolbar buttons and the
// server button, and the dispatchers that open a line's dialog.
#ifndef VGANODECM_H
#define VGANODECM_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_NODEW_DESC;
struct VGA_PORT;
struct VGA_LS;

// Callbacks of gvga_nodew_callbacks (widget, client data, callback data).
void vga_nodew_server(Widget, XtPointer, XtPointer);
void vga_nodew_add_items(Widget, XtPointer, XtPointer);
void vga_nodew_plu_def(Widget, XtPointer, XtPointer);
void vga_nodew_wildcard_def(Widget, XtPointer, XtPointer);
void vga_nodew_alias_def(Widget, XtPointer, XtPointer);
void vga_nodew_ls_routing_def(Widget, XtPointer, XtPointer);
void vga_nodew_dir(Widget, XtPointer, XtPointer);
void vga_nodew_mode_cos(Widget, XtPointer, XtPointer);
void vga_nodew_tp_def(Widget, XtPointer, XtPointer);
void vga_nodew_cn(Widget, XtPointer, XtPointer);
void vga_nodew_tracing(Widget, XtPointer, XtPointer);
void vga_nodew_start(Widget, XtPointer, XtPointer);
void vga_nodew_stop(Widget, XtPointer, XtPointer);
void vga_nodew_zoom(Widget, XtPointer, XtPointer);
void vga_nodew_status(Widget, XtPointer, XtPointer);
void vga_nodew_copy(Widget, XtPointer, XtPointer);
void vga_nodew_add_dlur_pu(Widget, XtPointer, XtPointer);
void vga_nodew_add_dslu(Widget, XtPointer, XtPointer);
void vga_nodew_add_3270_lu(Widget, XtPointer, XtPointer);
void vga_nodew_add_3270_printer(Widget, XtPointer, XtPointer);
void vga_nodew_add_rje_lu(Widget, XtPointer, XtPointer);
void vga_nodew_add_lu0(Widget, XtPointer, XtPointer);
void vga_nodew_rje_wkstn(Widget, XtPointer, XtPointer);
void vga_nodew_tn_server(Widget, XtPointer, XtPointer);
void vga_nodew_mistra(Widget, XtPointer, XtPointer);
void vga_nodew_primary_line(Widget, XtPointer, XtPointer);
void vga_nodew_primary_lu0(Widget, XtPointer, XtPointer);
void vga_nodew_secondary_lu0(Widget, XtPointer, XtPointer);
void vga_nodew_hpr(Widget, XtPointer, XtPointer);
void vga_nodew_add_indep_local_lu(Widget, XtPointer, XtPointer);
void vga_nodew_add_dep_local_lu(Widget, XtPointer, XtPointer);
void vga_nodew_add_remote_system(Widget, XtPointer, XtPointer);
void vga_nodew_cl_security(Widget, XtPointer, XtPointer);
void vga_nodew_sl_security(Widget, XtPointer, XtPointer);
void vga_nodew_node_params(Widget, XtPointer, XtPointer);
// Bound to no entry: they show the not-available box only.
void vga_nodew_tps(Widget, XtPointer, XtPointer);
void vga_nodew_trace_item(Widget, XtPointer, XtPointer);

// The key-press handler of the server icon button (client data the window).
void vga_nodew_server_key_input(Widget, XtPointer, XEvent *, Boolean *);

// Zoom (copy 0) or Copy (copy 1) of the window's selected item.
void vga_nodew_zoom_or_copy(VGA_NODEW_DESC *desc, NB_USHORT copy);

// The dialog of a port or link station by the kind of its DLC.
void vga_display_port_dialog(VGA_PORT *port, NB_USHORT copy);
void vga_nodew_display_ls_dialog(VGA_LS *ls, NB_USHORT copy);
// A double click on a line: the line's dialog (item type and record).
void vga_nodew_open_line_dialog(NB_UCHAR type, void *record);

// What the commands open.  Every request goes through one table from its
// kind to the display procedure of its dialog or window, which that
// dialog's subsystem fills at start-up (vga_set_open_proc); a kind whose
// dialog is not built yet has no procedure and is answered with the
// not-available box 1453.  The last request is noted in gvga_nodew_last_open.
enum : NB_USHORT {
  VGA_NODEW_OPEN_NONE = 0,
  VGA_NODEW_OPEN_PLU_DEF,          // record partner LU, copy, arg kind, extra remote system
  VGA_NODEW_OPEN_REM_NODE,         // record remote system, copy
  VGA_NODEW_OPEN_LU62,             // record LU, copy, extra parent PU, arg dependent
  VGA_NODEW_OPEN_LS_ROUTING,       // record entry, copy, extra local LU
  VGA_NODEW_OPEN_MODE_WINDOW,
  VGA_NODEW_OPEN_TP_WINDOW,
  VGA_NODEW_OPEN_CL_SECURITY,
  VGA_NODEW_OPEN_SL_SECURITY,
  VGA_NODEW_OPEN_LU03,             // record LU, copy, arg LU type, arg2 secondary LU 0 form, extra local PU
  VGA_NODEW_OPEN_DOWN_LU,          // record LU, copy, extra downstream PU
  VGA_NODEW_OPEN_PU,               // record DLUR PU, copy
  VGA_NODEW_OPEN_LULID,            // record primary line, copy
  VGA_NODEW_OPEN_LULUD,            // record primary LU 0, copy, extra primary line
  VGA_NODEW_OPEN_HPR_WINDOW,
  VGA_NODEW_OPEN_TRACING,
  VGA_NODEW_OPEN_TN_WINDOW,
  VGA_NODEW_OPEN_MISTRA_WINDOW,
  VGA_NODEW_OPEN_RJE_WINDOW,
  VGA_NODEW_OPEN_NODE_DIALOG,
  VGA_NODEW_OPEN_NODE_CONTEXT_ADD, // arg, arg2: the two modes
  VGA_NODEW_OPEN_RS_CONTEXT_ADD,
  VGA_NODEW_OPEN_ACTIVATE_SESSION, // record LU, extra mode
  VGA_NODEW_OPEN_SESSION_LIMITS,   // record mode
  VGA_NODEW_OPEN_PORT_DETAILS,     // record port
  VGA_NODEW_OPEN_LINK_DETAILS,     // record link station
  VGA_NODEW_OPEN_SDLC_PORT,        // record port, copy, arg card row
  VGA_NODEW_OPEN_QLLC_PORT,
  VGA_NODEW_OPEN_LLC2_PORT,
  VGA_NODEW_OPEN_CHNL_PORT,
  VGA_NODEW_OPEN_IP_PORT,
  VGA_NODEW_OPEN_SDLC_LS,          // record link station, copy, extra parent port of a new one
                                   // (LLC2: arg card row, 0 for a link station shown)
  VGA_NODEW_OPEN_QLLC_LS,
  VGA_NODEW_OPEN_LLC2_LS,
  VGA_NODEW_OPEN_CHNL_LS,
  VGA_NODEW_OPEN_IP_LS,
  // The domain-wide windows of the menus (vga_action_*); no node.
  VGA_NODEW_OPEN_USER_WINDOW,
  VGA_NODEW_OPEN_POOL_WINDOW,
  VGA_NODEW_OPEN_CPIC_WINDOW,
  VGA_NODEW_OPEN_DOMAIN_RJE_WINDOW,
  // The dialogs the users and pool context-add dialogs open; no node.
  VGA_NODEW_OPEN_USER_DIALOG,      // record user or group, copy, arg group
  VGA_NODEW_OPEN_3270_SESSION,     // record session, copy, extra owning user or group
  VGA_NODEW_OPEN_5250_SESSION,     // record session, copy, extra owning user or group
  VGA_NODEW_OPEN_LU_POOL_DIALOG,   // record domain LU pool (none: a new pool)
  VGA_NODEW_OPEN_USER_STATUS,      // record user or group
  // The TN server window's dialogs (record, copy) and server-wide settings.
  VGA_NODEW_OPEN_TN_ASSOC,         // record association, copy
  VGA_NODEW_OPEN_TN_REDIRECT,      // record redirection, copy
  VGA_NODEW_OPEN_TN_DEFAULTS,
  VGA_NODEW_OPEN_TN_EXPRESS_LOGON,
  VGA_NODEW_OPEN_TN_SSL,
  VGA_NODEW_OPEN_TN_SLP,
  VGA_NODEW_OPEN_TN_SLP_STATUS,
  // The Mistra window's APPC-over-IP defaults dialog of the node.
  VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS,
  VGA_NODEW_OPEN_COUNT
};
struct VGA_NODEW_OPEN_REQUEST {
  NB_USHORT what;  // VGA_NODEW_OPEN_*
  VGA_NODE *node;
  void *record;
  NB_USHORT copy;
  NB_ULONG arg;
  NB_ULONG arg2;
  void *extra;
};
extern VGA_NODEW_OPEN_REQUEST gvga_nodew_last_open;
// A display procedure of the table: opens or raises what the request asks
// for; 1, or 0 when the dialog could not be made (its box was shown).
typedef NB_USHORT (*VGA_OPEN_PROC)(const VGA_NODEW_OPEN_REQUEST &request);
// Fills the table's entry of a kind (a subsystem's start-up).
void vga_set_open_proc(NB_USHORT what, VGA_OPEN_PROC proc);
// The table's entry of a kind, or null.
VGA_OPEN_PROC vga_get_open_proc(NB_USHORT what);
// Opens what a request asks for through the table (1453 for a kind not
// built yet), and notes it.
void vga_open_request(const VGA_NODEW_OPEN_REQUEST &request);
extern NB_ULONG gvga_nodew_open_count;

#endif
