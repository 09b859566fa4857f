// The handlers of the status indications that vga_indication_handler routes
// to, the completions that belong to them and the refresh checks they start.
#ifndef VGAINDI_H
#define VGAINDI_H

#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"

struct VERB_CONTROL_BLOCK;

// The node of a correlator, or null when the handle no longer validates.
VGA_NODE *vga_node_of_handle(NB_ULONG corr);
// The server role a server indication's flags give.
NB_ULONG vga_server_role_of(NB_ULONG flags);
// The acknowledgement of the "nodedead" box (value: the node's handle).
void vga_node_dead_info_cb(NB_ULONG value);

// Connectivity (vgaindc.cpp).
void vga_process_dlc_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_port_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_dlur_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_ls_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_down_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_check_one_port(VGA_WORK *work);
void vga_build_implicit_ls(VGA_WORK *work);

// LUs, partners, directory and Mistra sessions (vgaindl.cpp).
void vga_process_lu03_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_local_lu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_down_lu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_plu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_mode_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_dir_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_mistra_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb);
void vga_process_lu03_user(VGA_WORK *work);

// Refresh checks (vgadschk.cpp): each start queues the first page, each
// check processes a page and queues the next.
void vga_start_check_dlc(VGA_NODE *node);
void vga_start_check_port(VGA_NODE *node);
void vga_start_check_pu(VGA_NODE *node);
void vga_start_check_dlur_pu(VGA_NODE *node);
void vga_start_check_ls(VGA_NODE *node);
void vga_start_check_local_lu(VGA_NODE *node);
void vga_start_check_lu03(VGA_NODE *node);
void vga_start_check_down_pu(VGA_NODE *node);
void vga_start_check_down_lu(VGA_NODE *node);
void vga_start_check_lu62(VGA_LU62 *lu);
void vga_start_check_mistra_sess(VGA_NODE *node);
// vga_start_check_dir is declared with the store (vga/vgads.h).
void vga_check_dlc(VGA_WORK *work);
void vga_check_port(VGA_WORK *work);
void vga_check_pu(VGA_WORK *work);
void vga_check_dlur_pu(VGA_WORK *work);
void vga_check_ls(VGA_WORK *work);
void vga_check_local_lu(VGA_WORK *work);
void vga_check_lu03(VGA_WORK *work);
void vga_lu03_wait_restart_check(VGA_WORK *work);
void vga_check_down_pu(VGA_WORK *work);
void vga_check_down_lu(VGA_WORK *work);
void vga_check_lu62(VGA_WORK *work);
void vga_check_dir(VGA_WORK *work);
void vga_check_mistra_sess(VGA_WORK *work);

// Redrawing a record's line after a status change.  The node window's line
// update procedures are not in this tree yet; until they are, these redraw
// the record's own line (and, where the window's procedure would, the lines
// below it) through the store's viewer calls.  This is the one place to
// rewire to vga_update_port_viewer, vga_update_ls_viewer,
// vga_update_local_pu_viewer and the others once they exist (vgaindr.cpp).
void vga_ind_redraw_port(VGA_PORT *port, NB_USHORT with_ls);
void vga_ind_redraw_ls(VGA_LS *ls);
void vga_ind_redraw_local_pu(VGA_LOCAL_PU *pu);
void vga_ind_redraw_lu03(VGA_LU03 *lu);
void vga_ind_redraw_down_lu(VGA_DOWN_LU *lu);
void vga_ind_redraw_lu62(VGA_LU62 *lu);
void vga_ind_redraw_mode(VGA_MODE *mode);
void vga_ind_redraw_rem_sys(VGA_REM_SYS *sys);
void vga_ind_redraw_rem_plu(VGA_REM_PLU *plu);
void vga_ind_redraw_rem_sess(VGA_REM_SESS *sess);
// Recomputes the node window's buttons when its connectivity pane has just
// this one item selected (none: any downstream LU).
void vga_ind_buttons_if_selected(VGA_NODE *node, const VGA_VIEWER_ITEM *item, NB_UCHAR type);

// How many line redraws the indication handlers and checks asked for (tests).
extern NB_ULONG gvga_ind_redraws;

#endif
