// The item types of the node window's and the domain window's lines: their
// rows of the outline viewer's item-type table.
#include "vga/frame/vgaview.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgasyswi.h"

// The node window's rows: the procedures of vganode2 by kind, with the node
// window's disarm and button-state procedures.
#define NROW(text, icon, procs, drag, decor, expands, level, no_expand_space)                                  \
  VGA_VIEWER_DESC {vga_create_##text##_viewer_text, vga_choose_##icon##_viewer_icon, 1, vga_nodew_##procs##_arm_cb, \
   vga_nodew_disarm, vga_nodew_##procs##_act_cb, drag, decor, vga_nodew_set_button_states, expands, level, \
   no_expand_space}

void vga_install_window_item_types() {
  // icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_LU62] = NROW(lu62, lu62, lu62, nullptr, vga_nodew_lu62_decor_cb, 1, 0, 1);  // local LU 6.2
  gvga_viewer_desc[VGA_VIEWER_LU62_MODE] = NROW(mode, mode, mode, vga_nodew_mode_drag_cb, nullptr, 0, 1, 0);  // mode under an LU 6.2
  gvga_viewer_desc[VGA_VIEWER_PORT] = NROW(port, port, port, vga_nodew_port_drag_cb, nullptr, 1, 0, 1);  // port
  gvga_viewer_desc[VGA_VIEWER_LS] = NROW(ls, ls, ls, nullptr, nullptr, 1, 1, 0);  // link station with LUs
  gvga_viewer_desc[VGA_VIEWER_LOCAL_PU] = NROW(local_pu, local_pu, local_pu, nullptr, nullptr, 1, 1, 0);  // local PU
  gvga_viewer_desc[VGA_VIEWER_LU03] = NROW(deplu, deplu, deplu, nullptr, nullptr, 0, 2, 0);  // LU 0 to 3 or dependent LU 6.2
  gvga_viewer_desc[VGA_VIEWER_DOWN_LU] = NROW(down_lu, down_lu, down_lu, nullptr, nullptr, 0, 2, 0);  // downstream LU
  gvga_viewer_desc[VGA_VIEWER_NODE] = VGA_VIEWER_DESC {vga_create_node_viewer_text, vga_choose_node_viewer_icon, 1, vga_sysw_node_arm_cb, vga_sysw_node_disarm,
     vga_sysw_node_act_cb, vga_sysw_node_drag_cb, nullptr, vga_sysw_item_button_states, 0, 0, 1};  // node
  gvga_viewer_desc[VGA_VIEWER_LS_FLAT] = NROW(ls, ls, ls, nullptr, nullptr, 0, 1, 0);  // link station, flat
  gvga_viewer_desc[VGA_VIEWER_REM_SYS] = NROW(rem_sys, rem_sys, rem_sys, vga_nodew_rem_sys_drag_cb, nullptr, 1, 0, 1);  // remote system
  gvga_viewer_desc[VGA_VIEWER_PLU] = NROW(rem_plu, rem_plu, rem_plu, nullptr, vga_nodew_rem_plu_decor_cb, 1, 1, 0);  // partner LU with sessions
  gvga_viewer_desc[VGA_VIEWER_REM_SESS] = NROW(rem_sess, rem_sess, rem_sess, nullptr, nullptr, 0, 2, 0);  // remote session
  gvga_viewer_desc[VGA_VIEWER_PLU_FLAT] = NROW(rem_plu, rem_plu, rem_plu, nullptr, vga_nodew_rem_plu_decor_cb, 0, 1, 0);  // partner LU, flat
  gvga_viewer_desc[VGA_VIEWER_LSR_TITLE] = VGA_VIEWER_DESC {vga_create_ls_r_title_viewer_text, vga_choose_ls_r_title_viewer_icon, 1, vga_nodew_ls_r_title_arm_cb,
     vga_nodew_disarm, nullptr, vga_nodew_no_drag_cb, vga_nodew_ls_r_title_decor_cb, vga_nodew_set_button_states, 1, 1,
     0};  // LS routing title
  gvga_viewer_desc[VGA_VIEWER_LSR] = NROW(ls_r, ls_r, ls_r, nullptr, nullptr, 0, 2, 0);  // LS routing entry
  gvga_viewer_desc[VGA_VIEWER_PRI_LINE] = NROW(primary_line, primary_line, primary_line, nullptr, nullptr, 1, 1, 0);  // primary line
  gvga_viewer_desc[VGA_VIEWER_PRI_LU0] = NROW(primary_lu0, primary_lu0, primary_lu0, nullptr, nullptr, 0, 2, 0);  // primary LU 0
}
#undef NROW
