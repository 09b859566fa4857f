// The domain and node windows, the about box and the start help dialog.
#ifndef VGAWIN_H
#define VGAWIN_H

#include "vga/frame/vgadlg.h"

struct VGA_NODE;

// ---------------------------------------------------------------- domain window
struct VGA_SYSW_DESC {
  VGA_DIALOG_DESC common;
  Widget nodes;
  Widget h_scroll;
  Widget v_scroll;
  Widget button_start, button_start_icon;
  Widget button_stop, button_stop_icon;
  Widget button_zoom, button_zoom_icon;
  Widget menu_item_start, menu_item_stop, menu_item_zoom;
  Widget menu_item_add_backup, menu_item_del_backup;
  Widget message_bar;
  Widget menu_item_trace;
  Widget window_menu;
  NB_USHORT zoom_allowed;
  // The size asked for the window when it was made; first_size_pending is 1
  // until it has come (a window manager gives it after the window is mapped,
  // first_size_mapped 1 then), and the panes are shared out again.
  Dimension first_width, first_height;
  NB_USHORT first_size_pending, first_size_mapped;
};

#define VGA_NUM_SYSW_CALLBACKS 7
#define VGA_NUM_SYSW_ACTIONS 2
extern const VGA_CALLBACK_ROW gvga_sysw_callbacks[VGA_NUM_SYSW_CALLBACKS];
extern const XtActionsRec gvga_sysw_actions[VGA_NUM_SYSW_ACTIONS];

NB_USHORT vga_display_system_window(NB_USHORT mode);
NB_USHORT vga_get_widgets_system_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_sysw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
void vga_sysw_zoom_proc(Widget w, XtPointer client_data, XtPointer call_data);
void vga_message_system_window(VGA_SYSW_DESC *desc, NB_USHORT message);
// The open domain window, or null.
VGA_DIALOG_DESC *vga_system_window();
// Recomputes the domain window's toolbar and menus from its selection.
void vga_sysw_set_button_states(VGA_DIALOG_DESC *desc);
// Redraws a node's line in the domain window and refreshes its node window.
void vga_update_node_viewer(VGA_NODE *node);

// ---------------------------------------------------------------- node window
struct VGA_NODEW_DESC {
  VGA_DIALOG_DESC common;
  Widget server, text_server, icon_server;
  Widget menu_item_port, menu_item_ls, menu_item_start, menu_item_stop, menu_item_del, menu_item_zoom,
      menu_item_status, menu_item_copy;
  Widget window_menu, menu_item_dlur, menu_item_pu_conc, menu_item_tn, menu_item_mistra, menu_item_lu0,
      menu_item_hpr;
  Widget button_start, button_start_icon, button_stop, button_stop_icon, button_add, button_add_icon, button_del,
      button_del_icon, button_zoom, button_zoom_icon, button_status, button_status_icon, button_copy,
      button_copy_icon;
  Widget message_bar;
  Widget link, link_h_scroll, link_v_scroll;
  Widget rem_sys, rem_sys_h_scroll, rem_sys_v_scroll;
  Widget lu, lu_h_scroll, lu_v_scroll;
  Widget top_pane, middle_pane, bottom_pane;
  Widget selected_pane;
  Pixel background, foreground;
  Widget top_sash, bottom_sash;
  Widget paned_window, menu_item_add;
  NB_USHORT zoom_allowed;
  // The size asked for the window when it was made; first_size_pending is 1
  // until it has come (a window manager gives it after the window is mapped,
  // first_size_mapped 1 then), and the panes are shared out again.
  Dimension first_width, first_height;
  NB_USHORT first_size_pending, first_size_mapped;
};

#define VGA_NUM_NODEW_CALLBACKS 41
#define VGA_NUM_NODEW_ACTIONS 2
extern const VGA_CALLBACK_ROW gvga_nodew_callbacks[VGA_NUM_NODEW_CALLBACKS];
extern const XtActionsRec gvga_nodew_actions[VGA_NUM_NODEW_ACTIONS];

NB_USHORT vga_display_node_window(VGA_NODE *node, NB_USHORT mode);
NB_USHORT vga_get_widgets_node_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_nodew_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT flag);
void vga_nodew_focus_list(VGA_DIALOG_DESC *desc);
void vga_nodew_delete_proc(Widget w, XtPointer client_data, XtPointer call_data);
void vga_nodew_zoom_proc(Widget w, XtPointer client_data, XtPointer call_data);
void vga_nodew_add_proc(Widget w, XtPointer client_data, XtPointer call_data);
void vga_message_node_window(VGA_NODEW_DESC *desc, NB_USHORT message);
NB_USHORT vga_build_node_window(VGA_NODE *node);
void vga_update_node_window(VGA_NODE *node);
void vga_clear_node_window(VGA_NODEW_DESC *desc);
void vga_nodew_set_insensitive(VGA_NODEW_DESC *desc, NB_USHORT message);
void vga_nodew_swap_colours(Widget w);


// The node window's and domain window's rows of the viewer's item types.
void vga_install_window_item_types();

#endif
