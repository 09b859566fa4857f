// Deleting from the node window (vganodedl.cpp): the Delete command and the
// walk of each family of items over the selected siblings of one list.
#ifndef VGANODEDL_H
#define VGANODEDL_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LOCAL_PU;
struct VGA_DOWN_LU;
struct VGA_LU62;
struct VGA_PRIMARY_LINE;
struct VGA_PRIMARY_LU0;
struct VGA_LS_ROUTING;
struct VGA_REM_SYS;
struct VGA_REM_PLU;

// The Delete button, menu entry and the window's delete procedure.
void vga_nodew_delete(Widget w, XtPointer client_data, XtPointer call_data);

// The walks (node, candidate, ask): from the candidate to the next selected
// record of its list; ask 0 deletes it without a question.
void vga_nodew_delete_port(VGA_NODE *node, VGA_PORT *port, NB_USHORT ask);
void vga_nodew_delete_ls(VGA_NODE *node, VGA_LS *ls, NB_USHORT ask);
void vga_nodew_delete_local_pu(VGA_NODE *node, VGA_LOCAL_PU *pu, NB_USHORT ask);
void vga_nodew_delete_deplu(VGA_NODE *node, void *lu, NB_USHORT ask);  // VGA_LU03 or dependent VGA_LU62
void vga_nodew_delete_down_lu(VGA_NODE *node, VGA_DOWN_LU *lu, NB_USHORT ask);
void vga_nodew_delete_primary_line(VGA_NODE *node, VGA_PRIMARY_LINE *line, NB_USHORT ask);
void vga_nodew_delete_primary_lu0(VGA_NODE *node, VGA_PRIMARY_LU0 *lu, NB_USHORT ask);
void vga_nodew_delete_lu62(VGA_NODE *node, VGA_LU62 *lu, NB_USHORT ask);
void vga_nodew_delete_ls_routing(VGA_NODE *node, VGA_LS_ROUTING *entry, NB_USHORT ask);
void vga_nodew_delete_rem_sys(VGA_NODE *node, VGA_REM_SYS *sys, NB_USHORT ask);
void vga_nodew_delete_rem_plu(VGA_NODE *node, VGA_REM_PLU *plu, NB_USHORT ask);

// A remote system's next deletion step: its next defined partner LU, else
// its directory entry (type 244).  Non-zero when the verb was queued.
NB_USHORT vga_delete_rem_sys_proc(VGA_REM_SYS *sys);

#endif
