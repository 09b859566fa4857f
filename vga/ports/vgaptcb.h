// The port and link station frameworks' common callbacks that the dialog
// layouts name.
#ifndef VGAPTCB_H
#define VGAPTCB_H

#include "vga/frame/vgacb.h"

// The port and link station frameworks.
VGA_CALLBACK(vga_ptdlg_toggle_hpr_support);
VGA_CALLBACK(vga_ls_adv_toggle_hpr_support);
VGA_CALLBACK(vga_ls_act_menu);
VGA_CALLBACK(vga_ls_toggle);
VGA_CALLBACK(vga_ls_port_select);
VGA_CALLBACK(vga_ls_node_select);
VGA_CALLBACK(vga_ls_appn_menu);
VGA_CALLBACK(vga_ls_type_menu);
VGA_CALLBACK(vga_ls_cp_name_change);
VGA_CALLBACK(vga_ls_adv_cp_cp_sess);
VGA_CALLBACK(vga_ls_adv_xid_toggle);
VGA_CALLBACK(vga_ls_adv_verify_cp_toggle);
VGA_CALLBACK(vga_ls_port_changed);
VGA_CALLBACK(vga_ptadv_focus);
// The DSPU template list of the advanced port dialogs (also its list
// commands Insert, Delete and Return).
VGA_CALLBACK(vga_dslu_template_add);
VGA_CALLBACK(vga_dslu_template_delete);
VGA_CALLBACK(vga_dslu_template_modify);
VGA_CALLBACK(vga_dslu_template_copy);
VGA_CALLBACK(vga_dslu_template_disarm);

// The port and link station dialogs' common callbacks and registry rows:
// installed at start-up.
void vga_install_ports();

#endif
