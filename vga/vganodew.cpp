// The node window: one node's connectivity, local LUs and remote systems.
#include <Xm/MainW.h>
#include <Xm/PanedW.h>
#include <Xm/Protocols.h>
#include <Xm/TextF.h>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/vgads.h"
#include "vga/vgawin.h"

// The window's commands.  Placeholders until the node window's contents are
// built: the placeholder window is insensitive, so none of them can be used.
namespace {
// The commands share the Xt callback signature, so one table can hold them all. A new command
// needs its function here, a row in gvga_nodew_callbacks and a matching VGA_NUM_NODEW_CALLBACKS.
void vga_nodew_server(Widget, XtPointer, XtPointer) {}
void vga_nodew_server_arm_cb(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_items(Widget, XtPointer, XtPointer) {}
void vga_nodew_plu_def(Widget, XtPointer, XtPointer) {}
void vga_nodew_wildcard_def(Widget, XtPointer, XtPointer) {}
void vga_nodew_alias_def(Widget, XtPointer, XtPointer) {}
void vga_nodew_ls_routing_def(Widget, XtPointer, XtPointer) {}
void vga_nodew_dir(Widget, XtPointer, XtPointer) {}
void vga_nodew_mode_cos(Widget, XtPointer, XtPointer) {}
void vga_nodew_tp_def(Widget, XtPointer, XtPointer) {}
void vga_nodew_cn(Widget, XtPointer, XtPointer) {}
void vga_nodew_tracing(Widget, XtPointer, XtPointer) {}
void vga_nodew_start(Widget, XtPointer, XtPointer) {}
void vga_nodew_stop(Widget, XtPointer, XtPointer) {}
void vga_nodew_zoom(Widget, XtPointer, XtPointer) {}
void vga_nodew_status(Widget, XtPointer, XtPointer) {}
void vga_nodew_copy(Widget, XtPointer, XtPointer) {}
void vga_nodew_delete(Widget, XtPointer, XtPointer) {}
void vga_nodew_disarm(Widget, XtPointer, XtPointer) {}
void vga_nodew_select_top_pane(Widget, XtPointer, XtPointer) {}
void vga_nodew_select_middle_pane(Widget, XtPointer, XtPointer) {}
void vga_nodew_select_bottom_pane(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_dlur_pu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_dslu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_3270_lu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_3270_printer(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_rje_lu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_lu0(Widget, XtPointer, XtPointer) {}
void vga_nodew_rje_wkstn(Widget, XtPointer, XtPointer) {}
void vga_nodew_tn_server(Widget, XtPointer, XtPointer) {}
void vga_nodew_mistra(Widget, XtPointer, XtPointer) {}
void vga_nodew_primary_line(Widget, XtPointer, XtPointer) {}
void vga_nodew_primary_lu0(Widget, XtPointer, XtPointer) {}
void vga_nodew_secondary_lu0(Widget, XtPointer, XtPointer) {}
void vga_nodew_hpr(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_indep_local_lu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_dep_local_lu(Widget, XtPointer, XtPointer) {}
void vga_nodew_add_remote_system(Widget, XtPointer, XtPointer) {}
void vga_nodew_cl_security(Widget, XtPointer, XtPointer) {}
void vga_nodew_sl_security(Widget, XtPointer, XtPointer) {}
void vga_nodew_node_params(Widget, XtPointer, XtPointer) {}

// Remembers the button under the pointer until the leave action clears it. Both functions are Xt
// actions rather than callbacks, which is why they take an event and string parameters.
void vga_nodew_enter_button(Widget w, XEvent *, String *, Cardinal *) { gvga_current_button = w; }
void vga_nodew_leave_button(Widget w, XEvent *, String *, Cardinal *) {
  // The descriptor is found through the widget itself, so the button must have been given its
  // context by vga_get_widgets_node_window. Without a descriptor the message bar is left alone,
  // but gvga_current_button is still cleared.
  VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(vga_widget_desc(w));
  if (desc) vga_message_node_window(desc, 0);
  gvga_current_button = nullptr;
}

void resize_top_sash(Widget, XtPointer, XtPointer) {}
void resize_bottom_sash(Widget, XtPointer, XtPointer) {}
}  // namespace

// Makes one row from one identifier, so the name string cannot drift from the function:
// VGA_CB(vga_nodew_stop) gives "vga_nodew_stop" and its address. The static_cast lets the compiler
// reject a function with the wrong signature before the reinterpret_cast hides its type.
#define VGA_CB(name) {#name, reinterpret_cast<XtPointer>(static_cast<XtCallbackProc>(name))}
// The size is fixed by the constant: one row too many does not compile, but one row too few
// compiles and leaves a zeroed row at the end.
const VGA_CALLBACK_ROW gvga_nodew_callbacks[VGA_NUM_NODEW_CALLBACKS] = {
    VGA_CB(vga_nodew_server),
    VGA_CB(vga_nodew_server_arm_cb),
    VGA_CB(vga_nodew_add_items),
    VGA_CB(vga_nodew_plu_def),
    VGA_CB(vga_nodew_wildcard_def),
    VGA_CB(vga_nodew_alias_def),
    VGA_CB(vga_nodew_ls_routing_def),
    VGA_CB(vga_nodew_dir),
    VGA_CB(vga_nodew_mode_cos),
    VGA_CB(vga_nodew_tp_def),
    VGA_CB(vga_nodew_cn),
    VGA_CB(vga_nodew_tracing),
    VGA_CB(vga_nodew_start),
    VGA_CB(vga_nodew_stop),
    VGA_CB(vga_nodew_zoom),
    VGA_CB(vga_nodew_status),
    VGA_CB(vga_nodew_copy),
    VGA_CB(vga_nodew_delete),
    VGA_CB(vga_nodew_disarm),
    VGA_CB(vga_nodew_select_top_pane),
    VGA_CB(vga_nodew_select_middle_pane),
    VGA_CB(vga_nodew_select_bottom_pane),
    VGA_CB(vga_nodew_add_dlur_pu),
    VGA_CB(vga_nodew_add_dslu),
    VGA_CB(vga_nodew_add_3270_lu),
    VGA_CB(vga_nodew_add_3270_printer),
    VGA_CB(vga_nodew_add_rje_lu),
    VGA_CB(vga_nodew_add_lu0),
    VGA_CB(vga_nodew_rje_wkstn),
    VGA_CB(vga_nodew_tn_server),
    VGA_CB(vga_nodew_mistra),
    VGA_CB(vga_nodew_primary_line),
    VGA_CB(vga_nodew_primary_lu0),
    VGA_CB(vga_nodew_secondary_lu0),
    VGA_CB(vga_nodew_hpr),
    VGA_CB(vga_nodew_add_indep_local_lu),
    VGA_CB(vga_nodew_add_dep_local_lu),
    VGA_CB(vga_nodew_add_remote_system),
    VGA_CB(vga_nodew_cl_security),
    VGA_CB(vga_nodew_sl_security),
    VGA_CB(vga_nodew_node_params),
};
#undef VGA_CB

// The const_cast is needed because XtActionsRec declares its name as a plain char pointer. Action
// names are looked up as text, so they must match the spelling used in translation tables.
const XtActionsRec gvga_nodew_actions[VGA_NUM_NODEW_ACTIONS] = {
    {const_cast<char *>("vga_nodew_enter_button"), vga_nodew_enter_button},
    {const_cast<char *>("vga_nodew_leave_button"), vga_nodew_leave_button},
};

// The commands above have internal linkage. These three forwarders give other source files a way
// to call delete, zoom and add without exposing the rest.
void vga_nodew_delete_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_delete(w, c, d); }
void vga_nodew_zoom_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_zoom(w, c, d); }
void vga_nodew_add_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_add_items(w, c, d); }

namespace {
// Widgets whose callbacks or actions need to get from the widget back to the window's descriptor.
// This list is separate from the fields table below: a widget may be in one and not the other,
// such as the message bar, which is only a field, so a new widget may have to be added to both.
const char *const context_widgets[] = {
    "*nodewServerForm", "*nodewServerIconButton", "*nodewServerTextButton", "*nodewMenuExit", "*nodewMenuClose",
    "*nodewMenuAddItemButton", "*nodewMenuModifyButton", "*nodewMenuStatusButton", "*nodewMenuCopyButton",
    "*nodewMenuDeleteButton", "*nodewMenuStartButton", "*nodewMenuStopButton", "*nodewMenuParamsButton",
    "*nodewMenuPortButton", "*nodewMenuLSButton", "*nodewMenuLU03Button", "*nodewMenuDLURPUButton",
    "*nodewMenuDownstreamButton", "*nodewMenu3270LUButton", "*nodewMenu3270PrinterButton",
    "*nodewMenu3270UsersButton", "*nodewMenu5250UsersButton", "*nodewMenuLUPoolButton", "*nodewMenuLUPoolButton2",
    "*nodewMenuLUPoolButton3", "*nodewMenuCPICButton", "*nodewMenuRJELUButton", "*nodewMenuRJEWkstnButton",
    "*nodewMenuLU62Button", "*nodewMenuLU62DepButton", "*nodewMenuAliasButton", "*nodewMenuWildcardButton",
    "*nodewMenuPLUButton", "*nodewMenuLSRoutingButton", "*nodewMenuRemoteButton", "*nodewMenuModeCOSButton",
    "*nodewMenuCLSecurityButton", "*nodewMenuSLSecurityButton", "*nodewMenuTPDefButton", "*nodewMenuTNHostLUButton",
    "*nodewMenuTNLUPoolButton", "*nodewMenuTNServerButton", "*nodewMenuMistraButton",
    "*nodewMenuLU0AddPrimLineButton", "*nodewMenuLU0AddPrimLU0Button", "*nodewMenuLU0AddSecLU0Button",
    "*nodewMenuHPRButton", "*nodewMenuUpstreamButton", "*nodewMenuLoggingButton", "*nodewMenuTracingButton",
    "*nodewMenuUsersWinButton", "*nodewMenuRJEWinButton", "*nodewMenuLUPoolsWinButton", "*nodewMenuCPICWinButton",
    "*nodewMenuHelpAbout", "*nodewStartButtonFrame", "*nodewStartButtonIcon", "*nodewStartButtonText",
    "*nodewStopButtonFrame", "*nodewStopButtonIcon", "*nodewStopButtonText", "*nodewAddButtonFrame",
    "*nodewAddButtonIcon", "*nodewAddButtonText", "*nodewDeleteButtonFrame", "*nodewDeleteButtonIcon",
    "*nodewDeleteButtonText", "*nodewZoomButtonFrame", "*nodewZoomButtonIcon", "*nodewZoomButtonText",
    "*nodewStatusButtonFrame", "*nodewStatusButtonIcon", "*nodewStatusButtonText", "*nodewCopyButtonFrame",
    "*nodewCopyButtonIcon", "*nodewCopyButtonText", "*nodewLinksForm", "*nodewConnectivityTitle",
    "*nodewConnectivityKey", "*nodewLocalLUsTitle", "*nodewLocalLUsKey", "*nodewRemSysTitle", "*nodewRemSysKey",
    "*nodewLinksDrawArea", "*nodewLinksHScrollBar", "*nodewLinksVScrollBar", "*nodewRemSysForm",
    "*nodewRemSysDrawArea", "*nodewRemSysHScrollBar", "*nodewRemSysVScrollBar", "*nodewLUsForm",
    "*nodewLUsDrawArea", "*nodewLUsHScrollBar", "*nodewLUsVScrollBar"};

Widget bind(VGA_DIALOG_DESC *desc, const char *name) { return vga_find_widget(desc, name); }
}  // namespace

// Prepares a node window's descriptor after its widgets exist: contexts, widget fields,
// window-manager messages, graphics, icons, feature switches, size and help. Returns 1 on success
// and 0 if an essential widget is missing or the graphics cannot start. The fields are filled
// before the later steps, which read them.
NB_USHORT vga_get_widgets_node_window(VGA_DIALOG_DESC *dialog) {
  // Both types describe the same block: the general dialog descriptor is the node window
  // descriptor's leading part, common. The dialog id checked next is what makes this cast valid.
  VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(dialog);
  // 1.
  V0_ASSERT(desc->common.dialog_id == VGA_UID_NODEW);
  // 2. Every named widget finds the descriptor in its user data.
  for (const char *name : context_widgets) vga_put_widget_context(dialog, name);
  // 3. The descriptor's widgets.
  struct {
    // The address of a descriptor member, so a single loop can fill them all; a new widget field
    // needs just one more row.
    Widget *field;
    const char *name;
  } fields[] = {
      {&desc->server, "*nodewServerForm"},
      {&desc->text_server, "*nodewServerTextButton"},
      {&desc->icon_server, "*nodewServerIconButton"},
      {&desc->menu_item_port, "*nodewMenuPortButton"},
      {&desc->menu_item_add, "*nodewMenuAddItemButton"},
      {&desc->menu_item_ls, "*nodewMenuLSButton"},
      {&desc->menu_item_start, "*nodewMenuStartButton"},
      {&desc->menu_item_stop, "*nodewMenuStopButton"},
      {&desc->menu_item_del, "*nodewMenuDeleteButton"},
      {&desc->menu_item_zoom, "*nodewMenuModifyButton"},
      {&desc->menu_item_status, "*nodewMenuStatusButton"},
      {&desc->menu_item_copy, "*nodewMenuCopyButton"},
      {&desc->window_menu, "*nodewMenuWindowsPane"},
      {&desc->menu_item_dlur, "*nodewMenuDLURPUButton"},
      {&desc->menu_item_pu_conc, "*nodewMenuPUConcCascade"},
      {&desc->menu_item_tn, "*nodewMenuTNCascade"},
      {&desc->menu_item_mistra, "*nodewMenuMistraCascade"},
      {&desc->menu_item_lu0, "*nodewMenuLU0Cascade"},
      {&desc->menu_item_hpr, "*nodewMenuHPRButton"},
      {&desc->button_start, "*nodewStartButtonFrame"},
      {&desc->button_start_icon, "*nodewStartButtonIcon"},
      {&desc->button_stop, "*nodewStopButtonFrame"},
      {&desc->button_stop_icon, "*nodewStopButtonIcon"},
      {&desc->button_add, "*nodewAddButtonFrame"},
      {&desc->button_add_icon, "*nodewAddButtonIcon"},
      {&desc->button_del, "*nodewDeleteButtonFrame"},
      {&desc->button_del_icon, "*nodewDeleteButtonIcon"},
      {&desc->button_zoom, "*nodewZoomButtonFrame"},
      {&desc->button_zoom_icon, "*nodewZoomButtonIcon"},
      {&desc->button_status, "*nodewStatusButtonFrame"},
      {&desc->button_status_icon, "*nodewStatusButtonIcon"},
      {&desc->button_copy, "*nodewCopyButtonFrame"},
      {&desc->button_copy_icon, "*nodewCopyButtonIcon"},
      {&desc->message_bar, "*nodewMessageBar"},
      {&desc->link, "*nodewLinksDrawArea"},
      {&desc->link_h_scroll, "*nodewLinksHScrollBar"},
      {&desc->link_v_scroll, "*nodewLinksVScrollBar"},
      {&desc->rem_sys, "*nodewRemSysDrawArea"},
      {&desc->rem_sys_h_scroll, "*nodewRemSysHScrollBar"},
      {&desc->rem_sys_v_scroll, "*nodewRemSysVScrollBar"},
      {&desc->lu, "*nodewLUsDrawArea"},
      {&desc->lu_h_scroll, "*nodewLUsHScrollBar"},
      {&desc->lu_v_scroll, "*nodewLUsVScrollBar"},
      {&desc->top_pane, "*nodewLinksForm"},
      {&desc->middle_pane, "*nodewLUsForm"},
      {&desc->bottom_pane, "*nodewRemSysForm"},
      {&desc->paned_window, "*nodewPanes"},
  };
  // A name that is not found leaves a null in its field.
  for (auto &f : fields) *f.field = bind(dialog, f.name);
  // These three are essential: the drawing area and the server text button are handed to
  // vga_init_graphics, and the message bar becomes the main window's message area. Another missing
  // widget does not stop the build here.
  if (desc->link == nullptr || desc->text_server == nullptr || desc->message_bar == nullptr) return 0;

  // 4. The window-manager menu entries that move the sashes.
  Atom messages = XInternAtom(gvga_display, "_MOTIF_WM_MESSAGES", True);
  // The atom was asked for with only-if-exists set, so None means that no client of this X server
  // has created it yet. The test below then skips the menu entries and the rest of the window is
  // still built.
  V0_ASSERT(messages != None);
  // These two names belong to the program, so they are created if the server does not have them
  // yet.
  Atom top = XInternAtom(gvga_display, "_VGA_RESIZE_TOP_SASH", False);
  Atom bottom = XInternAtom(gvga_display, "_VGA_RESIZE_BOTTOM_SASH", False);
  if (messages != None) {
    // Each atom is registered as a message of the _MOTIF_WM_MESSAGES protocol. The Motif window
    // manager offers a menu entry that sends a message only while the window lists that message as
    // active.
    XmAddProtocols(dialog->shell, messages, &top, 1);
    XmAddProtocols(dialog->shell, messages, &bottom, 1);
    // The dialog goes along as client data, so a handler can reach its window.
    XmAddProtocolCallback(dialog->shell, messages, top, resize_top_sash, dialog);
    XmAddProtocolCallback(dialog->shell, messages, bottom, resize_bottom_sash, dialog);
    char menu[512];
    // The atoms are numbers given out by the server at run time, so the menu text cannot hold them
    // as constants. They are formatted into message 878, top first and bottom second, and the
    // arguments must keep the order that the text expects.
    vga_print_msg(menu, sizeof menu, vga_msg(VMSG(878)), "l l", static_cast<NB_ULONG>(top),
                  static_cast<NB_ULONG>(bottom));
    XtVaSetValues(dialog->shell, XmNmwmMenu, menu, nullptr);
  }

  // 5. The graphics, when this is the main window.
  if (!gvga_supported[VGA_SUPPORT_DOMAIN] && !vga_init_graphics(desc->link, desc->text_server)) {
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }

  // 6. Toolbar pixmaps.
  struct {
    // Each toolbar icon has two pictures, one for the usable and one for the insensitive button.
    // The widgets are copied from the descriptor, so this table has to come after the fields are
    // filled.
    Widget icon;
    int normal, insensitive;
  } icons[] = {{desc->button_start_icon, VGA_ICON_START, VGA_ICON_STARTINS},
               {desc->button_stop_icon, VGA_ICON_STOP, VGA_ICON_STOPINS},
               {desc->button_zoom_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS},
               {desc->button_status_icon, VGA_ICON_STATUS, VGA_ICON_STATUSINS},
               {desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS},
               {desc->button_del_icon, VGA_ICON_DEL, VGA_ICON_DELINS},
               {desc->button_copy_icon, VGA_ICON_COPY, VGA_ICON_COPYINS}};
  for (auto &i : icons) vga_set_toolbar_icon(i.icon, i.normal, i.insensitive);
  vga_put_widget_pixmap(dialog, "*nodewServerIconButton", VGA_ICON_TERMINAL);
  for (const char *key : {"*nodewConnectivityKey", "*nodewLocalLUsKey", "*nodewRemSysKey"}) {
    vga_put_widget_pixmap(dialog, key, VGA_ICON_KEY);
  }
  // Null means that no pane has been chosen; vga_focus_parent_list then falls back to the
  // connectivity drawing area.
  desc->selected_pane = nullptr;

  // 7. Feature switches.
  auto unmanage = [&](const char *name) {
    // The lookup may fail, and XtUnmanageChild must not be given a null widget. Unmanaging hides
    // an entry and lets its menu close the gap, while the widget itself stays alive, so fields
    // such as menu_item_port remain usable.
    Widget w = bind(dialog, name);
    if (w) XtUnmanageChild(w);
  };
  if (!gvga_supported[VGA_SUPPORT_CPIC]) {
    unmanage("*nodewMenuCPICButton");
    unmanage("*nodewMenuCPICWinButton");
  }
  if (!gvga_supported[VGA_SUPPORT_RJE]) {
    unmanage("*nodewMenuRJECascade");
    unmanage("*nodewMenuRJEWinButton");
  }
  // One group or the other is removed, never both. With gvga_corvel set, for example, the 3270,
  // 5250 and users window entries go and the web help entries stay; with both flags clear it is
  // the other way round.
  if (gvga_corvel || gvga_sarnet) {
    unmanage("*nodewMenu3270UsersButton");
    unmanage("*nodewMenu5250Cascade");
    unmanage("*nodewMenuUsersWinButton");
  } else {
    unmanage("*nodewMenuHelpSepWeb");
    unmanage("*nodewMenuHelpWeb1");
    unmanage("*nodewMenuHelpWeb2");
  }
  // A window under the domain window offers Close and no Exit. A node window that is itself the
  // main window offers Exit, and loses Close along with the entry and separator that lead to the
  // domain window. vga_nodew_close_proc makes the same distinction.
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    unmanage("*nodewMenuExit");
  } else {
    unmanage("*nodewMenuClose");
    unmanage("*nodewMenuDomainWinButton");
    unmanage("*nodewMenuWinSep");
  }

  // 8. The message bar and the initial size.
  if (XmIsMainWindow(dialog->main_widget)) {
    XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  }
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  // The size is counted in text cells, 90 columns by 30 lines, and then cut to the screen. With
  // cells of 8 by 20 pixels it is 720 by 600, which a 640 by 480 screen reduces to 640 by 480. The
  // arithmetic stays in int and is narrowed to Dimension only after the cut.
  int width = 90 * gvga_viewer_char_width;
  int height = 30 * gvga_viewer_item_height;
  if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
  if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                nullptr);

  // 9. Help on the panes.
  struct {
    Widget pane;
    const char *location;
  } helps[] = {{desc->top_pane, "connectivitypane"},
               {desc->middle_pane, "localluspane"},
               {desc->bottom_pane, "remotesystemspane"}};
  for (auto &h : helps) {
    // The callback keeps the location pointer as client data. The helps array ends with this
    // function, but the strings are literals and last as long as the program.
    if (h.pane) XtAddCallback(h.pane, XmNhelpCallback, vga_help_cb, const_cast<char *>(h.location));
  }
  return 1;
}

// Shows a message by number, or empties the bar for 0. A null descriptor or a missing bar is
// ignored, so callers need not test for them. The text field makes its own copy of the string, and
// the const_cast only satisfies the Motif prototype.
void vga_message_node_window(VGA_NODEW_DESC *desc, NB_USHORT message) {
  if (desc == nullptr || desc->message_bar == nullptr) return;
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(message ? vga_msg(message) : ""));
}

// Shows the window of a node, creating it on first use. Mode 0 shows it disabled with message 876;
// mode 1 shows it ready for use. The node may be null, which gives a window tied to no node.
// Returns 0 only when the dialog cannot be created.
NB_USHORT vga_display_node_window(VGA_NODE *node, NB_USHORT mode) {
  if (node && node->node_state == VGA_NODE_STATE_BACK_LEVEL) {
    // A back-level node gets an information dialog instead of a window, placed over the system
    // window or, without one, over the main dialog. The result is 1 because the request has been
    // dealt with.
    VGA_DIALOG_DESC *over = vga_system_window() ? vga_system_window() : gvga_main_dialog;
    vga_display_info_dialog(over, VMSG(881), "backlevelnode", nullptr, 0, "");
    return 1;
  }
  VGA_DIALOG_DESC *dialog = node ? node->gui_data.node_window : nullptr;
  if (dialog == nullptr) {
    if (!vga_get_dialog(VGA_UID_NODEW, vga_system_window(), node, &dialog)) return 0;
    // Stored so that the next call finds this window instead of making a second one;
    // vga_nodew_close_proc clears it again. For a null node nothing is remembered here.
    if (node) node->gui_data.node_window = dialog;
    VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(dialog);
    // The colours are read once, when the window is created, and kept in the descriptor.
    XtVaGetValues(dialog->main_widget, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  } else if (mode == 1 && dialog != gvga_main_dialog) {
    // An open window that is not the main one is just brought to the front. The main window goes
    // on instead, so that it can pass from the disabled state of mode 0 to the usable one.
    vga_raise_dialog(dialog);
    return 1;
  }
  VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(dialog);
  if (mode == 0) {
    XtVaSetValues(dialog->shell, XmNtitle, vga_msg(VMSG(884)), XmNiconName, vga_msg(VMSG(884)), nullptr);
    vga_close_children(dialog, 0, 1);
    vga_message_node_window(desc, VMSG(876));
    // Insensitivity of the main widget extends to everything below it, so this one call disables
    // the menus, the toolbar and the panes.
    XtSetSensitive(dialog->main_widget, False);
    XtVaSetValues(desc->message_bar, XmNsensitive, True, nullptr);
    vga_display_dialog(dialog);
    return 1;
  }
  if (mode != 1) {
    // This condition is false whenever the line is reached, so it reports any mode other than 0
    // and 1. The window is then displayed as it stands.
    V0_ASSERT(mode == 1);
    vga_display_dialog(dialog);
    return 1;
  }
  // The built window: its panes come with the node window's contents.
  if (!XtIsSensitive(dialog->main_widget)) XtSetSensitive(dialog->main_widget, True);
  // Clears message 876, which mode 0 may have left in the bar.
  vga_message_node_window(desc, 0);
  if (node) {
    char title[256];
    // A read-only session takes message 880 for its title and others take 879. The node name is
    // passed with its field width of 128, and sizeof title bounds the result.
    vga_print_msg(title, sizeof title, vga_msg(gvga_read_only ? VMSG(880) : VMSG(879)), "cs", 128, node->name);
    XtVaSetValues(dialog->shell, XmNtitle, title, nullptr);
  }
  // Only a window created in this call gets here without being the main one, since an existing one
  // was raised and returned above. The main window is updated without being displayed again.
  if (dialog != gvga_main_dialog) vga_display_dialog(dialog);
  return 1;
}

// Runs when a node window closes. It either turns the request into an exit check or separates the
// window from its node.
NB_USHORT vga_nodew_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT flag) {
  // Closing the main window without domain support means leaving the program, so vga_check_exit_ok
  // takes over and the links stay intact. A nonzero flag skips this and detaches the window
  // directly.
  if (flag == 0 && !gvga_supported[VGA_SUPPORT_DOMAIN] && dialog == gvga_main_dialog) {
    vga_check_exit_ok();
    return 0;
  }
  VGA_NODE *node = static_cast<VGA_NODE *>(dialog->parent_item);
  // Both directions of the link are cut. A pointer left in the node would make
  // vga_display_node_window raise a closed dialog instead of creating a new one. The comparison
  // protects a node that by now refers to another window.
  if (node && node->gui_data.node_window == dialog) node->gui_data.node_window = nullptr;
  dialog->parent_item = nullptr;
  return gvga_supported[VGA_SUPPORT_DOMAIN] ? 1 : 0;
}

// Gives the keyboard focus back to the list of a parent window. A null parent, one that is not
// displayed or one that is not a node window is left alone.
void vga_focus_parent_list(VGA_DIALOG_DESC *parent) {
  if (parent == nullptr || !parent->displayed) return;
  if (parent->dialog_id == VGA_UID_NODEW) {
    VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(parent);
    // Uses the pane chosen last, or the connectivity area while selected_pane is still null.
    Widget list = desc->selected_pane ? desc->selected_pane : desc->link;
    if (list) XmProcessTraversal(list, XmTRAVERSE_CURRENT);
  }
}

// The same rules serve a window that focuses its own list, so it is passed as if it were the
// parent.
void vga_focus_own_list(VGA_DIALOG_DESC *desc) { vga_focus_parent_list(desc); }
