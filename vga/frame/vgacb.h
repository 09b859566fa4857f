// Callbacks that the dialog layout file names: the common callbacks of the
// field filters, the window utilities and the port and link station
// frameworks.
#ifndef VGACB_H
#define VGACB_H

#include <X11/Intrinsic.h>

#define VGA_CALLBACK(name) void name(Widget w, XtPointer client_data, XtPointer call_data)

// Field input filters (verify callbacks).
VGA_CALLBACK(vga_check_ebcdic_cb);
VGA_CALLBACK(vga_check_ebcdic_lower_cb);
VGA_CALLBACK(vga_check_ebcdic_ae_cb);
VGA_CALLBACK(vga_check_ebcdic_ae_pwd_cb);
VGA_CALLBACK(vga_check_hex_cb);
VGA_CALLBACK(vga_check_hex_pwd_cb);
VGA_CALLBACK(vga_check_num_cb);
VGA_CALLBACK(vga_check_signed_num_cb);
VGA_CALLBACK(vga_check_alphanum_cb);
VGA_CALLBACK(vga_check_caps_alphanum_cb);
VGA_CALLBACK(vga_check_filename_cb);
VGA_CALLBACK(vga_check_pathname_cb);
VGA_CALLBACK(vga_check_mode_name_cb);
VGA_CALLBACK(vga_all_caps_cb);
VGA_CALLBACK(vga_check_ip_addr_cb);
VGA_CALLBACK(vga_check_ip_name_cb);
VGA_CALLBACK(vga_check_lu_name_template_cb);
VGA_CALLBACK(vga_check_tp_name_cb);

// Domain-wide windows from the menus.
VGA_CALLBACK(vga_action_user);
VGA_CALLBACK(vga_action_lu_pool);
VGA_CALLBACK(vga_action_cpic);
VGA_CALLBACK(vga_action_rje);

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

// The domain window's Logging item, also used by the node window.
VGA_CALLBACK(vga_sysw_logging);

#endif
