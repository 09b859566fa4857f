// The node window: one node's connectivity, local LUs and remote systems.
#include <X11/IntrinsicP.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/PanedW.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <cstring>
#include <vector>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodedl.h"
#include "vga/windows/vganodei.h"
#include "vga/frame/vgautil.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawinmn.h"

// The window's commands are in vganodecm.cpp, Delete in vganodedl.cpp.  The
// rule that makes the commands sensitive is here (vga_nodew_set_button_states
// below).
namespace {
// These handlers are declared ahead because the two tables below take their addresses, while their
// bodies come much later and lean on the helpers defined in between.
void vga_nodew_server_arm_cb(Widget, XtPointer, XtPointer);
void vga_nodew_select_top_pane(Widget, XtPointer, XtPointer);
void vga_nodew_select_middle_pane(Widget, XtPointer, XtPointer);
void vga_nodew_select_bottom_pane(Widget, XtPointer, XtPointer);

// These two have the signature of an Xt action (event, parameters, parameter count), not that of a
// callback, which is why they go into gvga_nodew_actions and not into the callback table.
void vga_nodew_enter_button(Widget w, XEvent *, String *, Cardinal *);
void vga_nodew_leave_button(Widget w, XEvent *, String *, Cardinal *);
void vga_nodew_resize_top_sash(Widget, XtPointer, XtPointer);
void vga_nodew_resize_bottom_sash(Widget, XtPointer, XtPointer);
}  // namespace

// The row count is fixed by VGA_NUM_NODEW_CALLBACKS: one row too many does not compile, but one
// too few leaves an empty row at the end without a word from the compiler. Change the constant
// together with the list.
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

// The names are the ones a translation table has to use to reach the two procedures. The
// const_cast is needed because the string field of XtActionsRec is not const.
const XtActionsRec gvga_nodew_actions[VGA_NUM_NODEW_ACTIONS] = {
    {const_cast<char *>("vga_nodew_enter_button"), vga_nodew_enter_button},
    {const_cast<char *>("vga_nodew_leave_button"), vga_nodew_leave_button},
};

void vga_nodew_delete_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_delete(w, c, d); }
void vga_nodew_zoom_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_zoom(w, c, d); }
void vga_nodew_add_proc(Widget w, XtPointer c, XtPointer d) { vga_nodew_add_items(w, c, d); }

namespace {
// The handlers below begin with desc_of_widget and do nothing when it finds no descriptor, so a
// new widget that calls one of them needs its name here as well.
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

// Returns 1 when the window is ready for use. It returns 0 in two cases, when a needed widget is
// missing or when the graphics do not start, and in both the exit has already been set. The order
// matters: the fields are bound first because the later steps work through them.
NB_USHORT vga_get_widgets_node_window(VGA_DIALOG_DESC *dialog) {
  // The cast relies on the common part being the first member of VGA_NODEW_DESC. nodew_desc below
  // makes the same cast, and &desc->common goes the other way.
  VGA_NODEW_DESC *desc = reinterpret_cast<VGA_NODEW_DESC *>(dialog);
  // 1.
  V0_ASSERT(desc->common.dialog_id == VGA_UID_NODEW);
  // 2. Every named widget finds the descriptor in its user data.
  for (const char *name : context_widgets) vga_put_widget_context(dialog, name);
  // 3. The descriptor's widgets.
  struct {
    // The address of a descriptor member, so that one loop can fill all of them. A new widget
    // field needs just its own row here.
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
  // A name that is not found may leave its field null. The whole table is bound before the test
  // below, which names the three fields this window cannot do without.
  for (auto &f : fields) *f.field = bind(dialog, f.name);
  // Without these the window can neither draw nor speak: the layout file is
  // not the one this program was built with, and the run ends.
  if (desc->link == nullptr || desc->text_server == nullptr || desc->message_bar == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }

  // 4. The window-manager menu entries that move the sashes.
  Atom messages = XInternAtom(gvga_display, "_MOTIF_WM_MESSAGES", True);
  // The third argument True asks for the atom only if it already exists, so the result can be
  // None. In that case the sash entries are left out and the rest of the window is still set up.
  V0_ASSERT(messages != None);
  // The two private messages are created when absent (third argument False). Their names serve
  // only to obtain two distinct atoms.
  Atom top = XInternAtom(gvga_display, "_VGA_RESIZE_TOP_SASH", False);
  Atom bottom = XInternAtom(gvga_display, "_VGA_RESIZE_BOTTOM_SASH", False);
  if (messages != None) {
    XmAddProtocols(dialog->shell, messages, &top, 1);
    XmAddProtocols(dialog->shell, messages, &bottom, 1);
    // The client data is the dialog descriptor. The two procedures pass it on to resize_sash,
    // which casts it back, so nothing else may be registered here in its place.
    XmAddProtocolCallback(dialog->shell, messages, top, vga_nodew_resize_top_sash, dialog);
    XmAddProtocolCallback(dialog->shell, messages, bottom, vga_nodew_resize_bottom_sash, dialog);
    char menu[512];
    // The X server hands out atom numbers at run time and they can differ from one server to the
    // next, so the menu text cannot be a constant: both numbers are printed into message 878 on
    // each run.
    vga_print_msg(menu, sizeof menu, vga_msg(VMSG(878)), "l l", static_cast<NB_ULONG>(top),
                  static_cast<NB_ULONG>(bottom));
    XtVaSetValues(dialog->shell, XmNmwmMenu, menu, nullptr);
  }

  // 5. The graphics, when this is the main window.
  if (!gvga_supported[VGA_SUPPORT_DOMAIN] && !vga_init_graphics(desc->link, desc->text_server)) {
    // With domain support the first half of the condition is false and the graphics are not
    // started from here, since the node window is then not the main window.
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }

  // 6. Toolbar pixmaps.
  struct {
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
  // No pane is selected at first. While this is null vga_nodew_get_selection reports nothing, and
  // vga_nodew_set_button_states keeps even Add insensitive.
  desc->selected_pane = nullptr;

  // 7. Feature switches.
  auto unmanage = [&](const char *name) {
    Widget w = bind(dialog, name);
    // Unmanaging takes the entry out of the menu's layout but does not destroy it, so later
    // lookups by name still find it. A name missing from the layout is skipped.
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
  // One of the two groups goes in either case: the 3270 and 5250 user entries when one of these
  // flags is set, the web entries of the Help menu when neither is.
  if (gvga_corvel || gvga_sarnet) {
    unmanage("*nodewMenu3270UsersButton");
    unmanage("*nodewMenu5250Cascade");
    unmanage("*nodewMenuUsersWinButton");
  } else {
    unmanage("*nodewMenuHelpSepWeb");
    unmanage("*nodewMenuHelpWeb1");
    unmanage("*nodewMenuHelpWeb2");
  }
  // Exit and Close exclude each other. This matches vga_nodew_close_proc, where closing the main
  // window without domain support is taken as a wish to leave the program.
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
  int width = 90 * gvga_viewer_char_width;
  int height = 30 * gvga_viewer_item_height;
  if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
  if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                nullptr);

  // 9. Help on the panes.
  if (desc->top_pane) {
    // The client data is a string literal, so it outlives the callback and needs no freeing. The
    // const_cast is there because XtPointer is not const.
    XtAddCallback(desc->top_pane, XmNhelpCallback, vga_help_cb, const_cast<char *>("connectivitypane"));
  }
  if (desc->middle_pane) {
    XtAddCallback(desc->middle_pane, XmNhelpCallback, vga_help_cb, const_cast<char *>("localluspane"));
  }
  if (desc->bottom_pane) {
    XtAddCallback(desc->bottom_pane, XmNhelpCallback, vga_help_cb, const_cast<char *>("remotesystemspane"));
  }
  return 1;
}

// ================================================================ helpers
namespace {
VGA_NODEW_DESC *nodew_desc(VGA_DIALOG_DESC *dialog) { return reinterpret_cast<VGA_NODEW_DESC *>(dialog); }
// Null both for a null descriptor and for a window that has no node yet or no longer has one, such
// as the placeholder shown while the domain is read.
VGA_NODE *node_of(VGA_NODEW_DESC *desc) {
  return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr;
}
// Null for a null widget, for a widget without a descriptor and for a widget of another kind of
// window. As node_of accepts null, a handler can chain the two and test just the node.
VGA_NODEW_DESC *desc_of_widget(Widget w) {
  VGA_DIALOG_DESC *dialog = w ? vga_widget_desc(w) : nullptr;
  return dialog && dialog->dialog_id == VGA_UID_NODEW ? nodew_desc(dialog) : nullptr;
}

// The three panes: form, drawing area, scroll bars and the node's root.
struct Pane {
  // A Pane is a short-lived copy of pointers and owns nothing. share_panes builds its own with
  // only the form and the vertical scroll bar filled in.
  Widget form, draw, h, v;
  VGA_VIEWER_ROOT *root;
};
// Any value other than the first two gives the remote systems pane. Without a node the widgets are
// still returned and the root is null, so callers that go on to use the root need a node.
Pane pane_of(VGA_NODEW_DESC *desc, VGA_NODE *node, int which) {
  switch (which) {
    case VGA_NODEW_PANE_LINKS:
      return {desc->top_pane, desc->link, desc->link_h_scroll, desc->link_v_scroll,
              node ? &node->connectivity_viewer_root : nullptr};
    case VGA_NODEW_PANE_LUS:
      return {desc->middle_pane, desc->lu, desc->lu_h_scroll, desc->lu_v_scroll, node ? &node->lu_viewer_root : nullptr};
    default:
      return {desc->bottom_pane, desc->rem_sys, desc->rem_sys_h_scroll, desc->rem_sys_v_scroll,
              node ? &node->remote_viewer_root : nullptr};
  }
}

// Does nothing without a descriptor or a message bar, so callers need not test for them.
void show_message(VGA_NODEW_DESC *desc, const char *text) {
  if (desc && desc->message_bar) XmTextFieldSetString(desc->message_bar, const_cast<char *>(text));
}

// Menus that follow the node's features.
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
// The DLUR entry needs both the support and a node type other than 1: with dlur_support 1 and
// node_type 1 it stays hidden. It is called from the build and from every update, so that the
// menus follow a change in the node's data.
void set_feature_menus(VGA_NODEW_DESC *desc, VGA_NODE *node) {
  const NB_UCHAR type = VGA_NODE_DATA::node_type::get(node->node_data);
  manage(desc->menu_item_dlur, VGA_NODE_DATA::dlur_support::get(node->node_data) != 0 && type != 1);
  manage(desc->menu_item_pu_conc, VGA_NODE_DATA::pu_conc_support::get(node->node_data) == 1);
}

// The node's state text.
NB_USHORT state_message(NB_ULONG state) {
  switch (state) {
    case VGA_NODE_STATE_STOPPED: return VMSG(875);
    case VGA_NODE_STATE_STARTING: return VMSG(885);
    case VGA_NODE_STATE_STOPPING: return VMSG(886);
    case VGA_NODE_STATE_ACTIVE: return VMSG(874);
    case VGA_NODE_STATE_UNCONFIGURED: return VMSG(887);
    default: return VMSG(875);  // a back-level node: no text of its own
  }
}

// The node's name without its trailing blanks.
void node_name(const VGA_NODE *node, char *out) {
  std::memcpy(out, node->name, VGA_NODE_NAME_LENGTH);
  out[VGA_NODE_NAME_LENGTH] = '\0';
  vga_strip_spaces(out);
}

// The width a two-line label needs in a button (margins and shadows on both sides).
Dimension label_width(Widget button, const char *text) {
  XmRenderTable table = nullptr;
  Dimension margin_width = 0, shadow = 0, highlight = 0, margin_left = 0, margin_right = 0;
  XtVaGetValues(button, XmNrenderTable, &table, XmNmarginWidth, &margin_width, XmNshadowThickness, &shadow,
                XmNhighlightThickness, &highlight, XmNmarginLeft, &margin_left, XmNmarginRight, &margin_right,
                nullptr);
  XmString string = vga_make_string(text);
  Dimension width = table ? XmStringWidth(table, string) : 0;
  XmStringFree(string);
  return static_cast<Dimension>(width + 2 * (margin_width + shadow + highlight) + margin_left + margin_right);
}

// A pane's least height: its scroll bar's height and 6 pixels.
Dimension pane_minimum(Widget form, Widget v_scroll) {
  Dimension height = 0;
  if (v_scroll) XtVaGetValues(v_scroll, XmNheight, &height, nullptr);
  Dimension minimum = static_cast<Dimension>(height + 6);
  if (form) XtVaSetValues(form, XmNpaneMinimum, minimum, nullptr);
  return minimum;
}

// XmNheight leaves out the border, so that is added for top and bottom. A null widget counts as 0,
// which lets a sum include parts the layout may lack.
Dimension height_of(Widget w) {
  Dimension height = 0, border = 0;
  if (w) XtVaGetValues(w, XmNheight, &height, XmNborderWidth, &border, nullptr);
  return static_cast<Dimension>(height + 2 * border);
}

// The width the toolbar needs: its row of buttons and the server button, with
// the margin on their left repeated on their right.  (The toolbar's own
// width follows the window's, so it tells nothing of what the window needs.)
Dimension toolbar_least_width(Widget toolbar) {
  // Example: managed children at x 5 with width 300 and at x 320 with width 150, without borders,
  // give left 5 and right 470, so the toolbar needs 475.
  if (toolbar == nullptr) return 0;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(toolbar, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  // The -1 stands for no managed child seen yet; it is replaced by the first one found. If there
  // is none, the result is 0.
  int left = -1, right = 0;
  for (Cardinal i = 0; i < count; ++i) {
    // Hidden buttons take no room in the row, and their positions may be stale.
    if (!XtIsManaged(children[i])) continue;
    Position x = 0;
    Dimension width = 0, border = 0;
    XtVaGetValues(children[i], XmNx, &x, XmNwidth, &width, XmNborderWidth, &border, nullptr);
    if (left < 0 || x < left) left = x;
    if (x + width + 2 * border > right) right = x + width + 2 * border;
  }
  return static_cast<Dimension>(right + (left > 0 ? left : 0));
}

// The server button wide enough for the node name over the longest of the
// state texts, so that the toolbar stays where it is when the state changes.
void reserve_server_width(VGA_NODEW_DESC *desc, VGA_NODE *node) {
  if (node == nullptr || desc->text_server == nullptr) return;
  char name[VGA_NODE_NAME_LENGTH + 1];
  node_name(node, name);
  Dimension need = 0;
  for (NB_USHORT m : {VMSG(874), VMSG(885), VMSG(875), VMSG(886), VMSG(887)}) {
    char text[VGA_NODE_NAME_LENGTH + 200];
    vga_print_msg(text, sizeof text, "%1\n%2", "s s", name, vga_msg(m));
    Dimension w = label_width(desc->text_server, text);
    if (w > need) need = w;
  }
  Dimension have = 0;
  XtVaGetValues(desc->text_server, XmNwidth, &have, nullptr);
  // From here on a new label no longer resizes the button, which is what keeps the toolbar still.
  // In return vga_update_node_window must widen the button itself when a text needs more room.
  XtVaSetValues(desc->text_server, XmNrecomputeSize, False, nullptr);
  if (need > have) XtVaSetValues(desc->text_server, XmNwidth, need, nullptr);
  // The window is never narrower than its toolbar.
  Widget toolbar = desc->server ? XtParent(XtParent(desc->server)) : nullptr;
  const Dimension toolbar_width = toolbar_least_width(toolbar);
  int min_width = 0;  // a window manager shell's hint is an int
  XtVaGetValues(desc->common.shell, XmNminWidth, &min_width, nullptr);
  // The shell's minimum is only raised here. set_initial_size calls this procedure first and then
  // sets the minimum outright from the same measurement.
  if (toolbar_width > min_width) XtVaSetValues(desc->common.shell, XmNminWidth, static_cast<int>(toolbar_width), nullptr);
}

// Shares the paned window's height evenly among the three panes: each is
// held at its share while the paned window lays them out, then may be moved
// by its sash again.
void share_panes(VGA_NODEW_DESC *desc) {
  if (desc->paned_window == nullptr) return;
  Dimension height = 0, margin = 0, spacing = 0;
  XtVaGetValues(desc->paned_window, XmNheight, &height, XmNmarginHeight, &margin, XmNspacing, &spacing, nullptr);
  const Pane forms[] = {{desc->top_pane, nullptr, nullptr, desc->link_v_scroll, nullptr},
                        {desc->middle_pane, nullptr, nullptr, desc->lu_v_scroll, nullptr},
                        {desc->bottom_pane, nullptr, nullptr, desc->rem_sys_v_scroll, nullptr}};
  // Three panes have two gaps between them, hence twice the spacing. Example: height 600, margin 3
  // and spacing 8 leave 578; borders of 1 on each pane take 6 more, and 572 / 3 gives a share of
  // 190. The division drops the remaining 2 pixels.
  int room = height - 2 * margin - 2 * spacing;
  for (const Pane &p : forms) {
    Dimension border = 0;
    if (p.form) XtVaGetValues(p.form, XmNborderWidth, &border, nullptr);
    room -= 2 * border;
  }
  const int share = room / 3;
  // A window that is still too small to share out keeps the limits it had.
  if (share <= 0) return;
  // With minimum and maximum equal the paned window has no choice of height. All three panes are
  // pinned before the first is released, since a pane released early could be resized to absorb
  // the changes of the others.
  for (const Pane &p : forms) {
    if (p.form) XtVaSetValues(p.form, XmNpaneMinimum, share, XmNpaneMaximum, share, nullptr);
  }
  // The upper limit goes first, then the lower one falls back to the scroll bar's least height.
  // Without these two steps the sashes could not move.
  for (const Pane &p : forms) {
    if (p.form) XtVaSetValues(p.form, XmNpaneMaximum, 32767, nullptr);
  }
  for (const Pane &p : forms) pane_minimum(p.form, p.v);
}

// Under a window manager the size asked of a new window arrives only once
// the window manager has taken the window, after the window is mapped: the
// panes are shared out again at each new size until the asked size (or any
// size after the window was mapped) has come.
void first_size_cb(Widget shell, XtPointer client_data, XEvent *event, Boolean *) {
  // A MapNotify just sets the flag. The sharing is done at ConfigureNotify events, so after
  // mapping it takes one more size event before the handler takes itself off.
  VGA_NODEW_DESC *desc = static_cast<VGA_NODEW_DESC *>(client_data);
  if (event->type == MapNotify) {
    desc->first_size_mapped = 1;
    return;
  }
  if (event->type != ConfigureNotify) return;
  const int width = event->xconfigure.width, height = event->xconfigure.height;
  share_panes(desc);
  if ((width == desc->first_width && height == desc->first_height) || desc->first_size_mapped) {
    // The mask, procedure and client data must equal those given to XtAddEventHandler, otherwise
    // the handler stays and each later resize of the window would undo the sash positions the user
    // has chosen.
    XtRemoveEventHandler(shell, StructureNotifyMask, False, first_size_cb, client_data);
    // Clearing this allows set_initial_size to install the handler again.
    desc->first_size_pending = 0;
  }
}

// The initial size: every pane at its least height, the server button wide
// enough for the node name over the longest state text, and a window that
// shows about ten lines of each pane while it stays well within the screen.
void set_initial_size(VGA_NODEW_DESC *desc, VGA_NODE *node) {
  Dimension panes = 0;
  panes = static_cast<Dimension>(panes + pane_minimum(desc->top_pane, desc->link_v_scroll));
  panes = static_cast<Dimension>(panes + pane_minimum(desc->middle_pane, desc->lu_v_scroll));
  panes = static_cast<Dimension>(panes + pane_minimum(desc->bottom_pane, desc->rem_sys_v_scroll));

  // The toolbar is reached as the grandparent of the server form, here and in
  // reserve_server_width. A change to that nesting in the layout must be followed in both.
  Widget toolbar = XtParent(XtParent(desc->server));
  reserve_server_width(desc, node);
  // Measured after reserve_server_width, which may have made the server button, and with it the
  // toolbar, wider.
  const Dimension toolbar_width = toolbar_least_width(toolbar);

  Dimension margin = 0, spacing = 0;
  if (desc->paned_window) XtVaGetValues(desc->paned_window, XmNmarginHeight, &margin, XmNspacing, &spacing, nullptr);
  Widget menu_bar = vga_find_widget(&desc->common, "*nodewMenuBar");
  // All the height that is not pane: menu bar, toolbar, message bar, two margins and two gaps. A
  // part that does not exist adds 0.
  const Dimension fixed = static_cast<Dimension>(height_of(menu_bar) + height_of(toolbar) + height_of(desc->message_bar) +
                                                 2 * margin + 2 * spacing);
  const Dimension min_height = static_cast<Dimension>(fixed + panes);
  XtVaSetValues(desc->common.shell, XmNminHeight, min_height, XmNminWidth, toolbar_width, nullptr);

  // Readable at once: room for about ten lines in each pane and a hundred
  // characters across, in at most three quarters of the screen's height, so
  // that a window manager's frame, title and cascade leave it on the screen.
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  // Example: characters of 8 pixels give 840. With lines of 20 pixels and a fixed part of 120 the
  // height is 120 + 3 * 240 = 840; on a screen of 1024 lines the limit is 768, so the window asks
  // for 840 by 768.
  int width = 100 * gvga_viewer_char_width + 40;
  if (width < toolbar_width + 20) width = toolbar_width + 20;
  int height = fixed + 3 * (10 * gvga_viewer_item_height + 40);
  if (width > WidthOfScreen(screen) - 40) width = WidthOfScreen(screen) - 40;
  // (On a screen of fewer than 768 lines that leaves too little for three
  // panes: there the window leaves 80 lines for the frame and a panel.)
  const int most = HeightOfScreen(screen) >= 768 ? HeightOfScreen(screen) * 3 / 4 : HeightOfScreen(screen) - 80;
  // On 768 lines the limit is 576, on 600 lines it is 520.
  if (height > most) height = most;
  // Applied last, so the minimum wins over the screen limit: a window that is too tall can still
  // be moved, whereas one below its minimum would squeeze the panes.
  if (height < min_height) height = min_height;
  // The asked size is stored before it is set because first_size_cb compares the incoming sizes
  // with it.
  desc->first_width = static_cast<Dimension>(width);
  desc->first_height = static_cast<Dimension>(height);
  XtVaSetValues(desc->common.shell, XmNwidth, desc->first_width, XmNheight, desc->first_height, nullptr);
  share_panes(desc);
  Dimension have_width = 0, have_height = 0;
  XtVaGetValues(desc->common.shell, XmNwidth, &have_width, XmNheight, &have_height, nullptr);
  // If the shell took the size at once, the sharing above was final and no handler is needed. The
  // pending flag prevents a second registration while one is still waiting.
  if ((have_width != desc->first_width || have_height != desc->first_height) && !desc->first_size_pending) {
    desc->first_size_pending = 1;
    desc->first_size_mapped = 0;
    XtAddEventHandler(desc->common.shell, StructureNotifyMask, False, first_size_cb, desc);
  }
}

// The toolbar row is centred on the button frames.
void centre_toolbar(VGA_NODEW_DESC *desc) {
  Widget box = desc->button_start ? XtParent(desc->button_start) : nullptr;
  if (box == nullptr) return;
  Dimension box_height = 0, frame_height = 0;
  XtVaGetValues(box, XmNheight, &box_height, nullptr);
  XtVaGetValues(desc->button_start, XmNheight, &frame_height, nullptr);
  if (box_height > frame_height) {
    XtVaSetValues(box, XmNmarginHeight, static_cast<Dimension>((box_height - frame_height) / 2), nullptr);
  }
}

void take_out_of_traversal(Widget sash) {
  if (sash) XtVaSetValues(sash, XmNtraversalOn, False, nullptr);
}

// The managed sashes of the paned window, upper first.
void find_sashes(VGA_NODEW_DESC *desc) {
  desc->top_sash = desc->bottom_sash = nullptr;
  if (desc->paned_window == nullptr) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(desc->paned_window, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  Widget sashes[2] = {nullptr, nullptr};
  int found = 0;
  for (Cardinal i = 0; i < count; ++i) {
    if (std::strcmp(XtName(children[i]), "Sash") != 0 || !XtIsManaged(children[i])) continue;
    // The count runs on past two although no more are stored, so that the assertion notices a
    // surplus.
    if (found < 2) sashes[found] = children[i];
    ++found;
  }
  V0_ASSERT(found == 2);
  if (found < 2) return;
  Position y0 = 0, y1 = 0;
  XtVaGetValues(sashes[0], XmNy, &y0, nullptr);
  XtVaGetValues(sashes[1], XmNy, &y1, nullptr);
  // The order of the children says nothing about their place on the screen, so the y positions
  // decide which is the upper sash.
  desc->top_sash = y0 <= y1 ? sashes[0] : sashes[1];
  desc->bottom_sash = y0 <= y1 ? sashes[1] : sashes[0];
  // The sashes are kept out of keyboard traversal so that the Tab key moves between the panes.
  // resize_sash lets one in for as long as the user wants to move it.
  take_out_of_traversal(desc->top_sash);
  take_out_of_traversal(desc->bottom_sash);
}


}  // namespace

// ================================================================ the window
VGA_NODEW_DESC *vga_nodew_of(VGA_NODE *node) {
  return node && node->gui_data.node_window ? nodew_desc(node->gui_data.node_window) : nullptr;
}

// No node is passed, so the root in the result is null. That does no harm here because just the
// form is taken from it.
Widget vga_nodew_pane_form(VGA_NODEW_DESC *desc, int pane) { return desc ? pane_of(desc, nullptr, pane).form : nullptr; }

// Message 0 clears the bar.
void vga_message_node_window(VGA_NODEW_DESC *desc, NB_USHORT message) {
  show_message(desc, message ? vga_msg(message) : "");
}

// Child dialogs are closed first, since they work on a window that is about to stop accepting
// input. The state lasts until vga_display_node_window is called with mode 1 and a node, which
// makes the main widget sensitive again.
void vga_nodew_set_insensitive(VGA_NODEW_DESC *desc, NB_USHORT message) {
  if (desc == nullptr) return;
  vga_close_children(&desc->common, 0, 1);
  vga_message_node_window(desc, message);
  XtSetSensitive(desc->common.main_widget, False);
  if (desc->message_bar) XtVaSetValues(desc->message_bar, XmNsensitive, True, nullptr);
}

// Mode 0 shows the placeholder, mode 1 the node's contents. Returns 1 when the request was dealt
// with, which includes the message for a back-level node, and 0 when no dialog could be had or the
// contents could not be built.
NB_USHORT vga_display_node_window(VGA_NODE *node, NB_USHORT mode) {
  // 1. A back-level node never gets a window.
  if (node && node->node_state == VGA_NODE_STATE_BACK_LEVEL) {
    // The message is posted over the system window if there is one, otherwise over the main
    // dialog, because this node has no window of its own to carry it.
    VGA_DIALOG_DESC *over = vga_system_window() ? vga_system_window() : gvga_main_dialog;
    vga_display_info_dialog(over, VMSG(881), "backlevelnode", nullptr, 0, "");
    return 1;
  }
  VGA_DIALOG_DESC *dialog = node ? node->gui_data.node_window : nullptr;
  if (dialog != nullptr) {
    // 2. An open window of another node than the main one is only raised.
    if (mode == 1 && dialog != gvga_main_dialog && dialog->displayed) {
      vga_raise_dialog(dialog);
      return 1;
    }
  } else {
    // 3. A new window.
    if (!vga_get_dialog(VGA_UID_NODEW, vga_system_window(), node, &dialog)) return 0;
    // vga_nodew_of finds the window through this pointer, so it must be set before
    // vga_build_node_window and vga_update_node_window are called.
    if (node) node->gui_data.node_window = dialog;
    VGA_NODEW_DESC *made = nodew_desc(dialog);
    // The window's own colours are noted while nothing is highlighted. paint_pane derives both the
    // plain and the highlighted look from this pair.
    XtVaGetValues(dialog->main_widget, XmNbackground, &made->background, XmNforeground, &made->foreground, nullptr);
    // Realized and managed before set_initial_size, which reads the heights and positions of the
    // widgets and would otherwise measure values that the layout has yet to settle.
    if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
    XtManageChild(dialog->main_widget);
    set_initial_size(made, node);
  }
  VGA_NODEW_DESC *desc = nodew_desc(dialog);
  // 4.
  centre_toolbar(desc);
  if (mode == 0) {
    // 5. The placeholder while the domain is read.
    XtVaSetValues(dialog->shell, XmNtitle, vga_msg(VMSG(884)), XmNiconName, vga_msg(VMSG(884)), nullptr);
    vga_nodew_set_insensitive(desc, VMSG(876));
    vga_display_dialog(dialog);
    // The window has been displayed by now; a widget that is not viewable cannot take the focus.
    if (desc->server) XmProcessTraversal(desc->server, XmTRAVERSE_CURRENT);
    return 1;
  }
  if (mode != 1 || node == nullptr) {
    // 7.
    V0_ASSERT(mode == 1 && node != nullptr);
    vga_display_dialog(dialog);
    return 1;
  }
  // 6. The node's contents; a window first made as a placeholder has had no
  // node to reserve the server button's width for.
  if (!XtIsSensitive(dialog->main_widget)) XtSetSensitive(dialog->main_widget, True);
  reserve_server_width(desc, node);
  vga_message_node_window(desc, 0);
  if (!vga_build_node_window(node)) {
    // The links between node and dialog are cut in both directions before the dialog is released,
    // so that neither vga_nodew_of nor node_of can reach the other side through a stale pointer.
    node->gui_data.node_window = nullptr;
    dialog->parent_item = nullptr;
    vga_release_dialog(dialog);
    return 0;
  }
  vga_update_node_window(node);
  if (dialog != gvga_main_dialog) vga_display_dialog(dialog);
  if (desc->icon_server) XmProcessTraversal(desc->icon_server, XmTRAVERSE_CURRENT);
  if (node->node_state == VGA_NODE_STATE_UNCONFIGURED && !gvga_read_only) {
    // The window is drawn first: a modal dialog posted before its parent's
    // first exposures are handled leaves the parent unpainted.
    XSync(XtDisplay(dialog->shell), False);
    XmUpdateDisplay(dialog->shell);
    vga_display_start_help_dialog(node, VGA_INTRO_TYPE_NODE);
  }
  return 1;
}

// Can be run again on an open window: the menu entries are removed before they are added, a pane
// already shown in the right place is left alone, and the key handler is replaced. It returns 0
// only when the node has no window.
NB_USHORT vga_build_node_window(VGA_NODE *node) {
  VGA_NODEW_DESC *desc = vga_nodew_of(node);
  if (desc == nullptr) return 0;
  // 1. The three panes over the node's roots (the LU lines of the
  // connectivity pane are made the first time it shows).
  vga_make_node_lu_lines(node);
  for (int which : {VGA_NODEW_PANE_LINKS, VGA_NODEW_PANE_LUS, VGA_NODEW_PANE_REMOTE}) {
    Pane pane = pane_of(desc, node, which);
    VGA_VIEWER_ROOT *root = pane.root;
    // Gives the pane a line for the focus to rest on; select_pane selects it when the focus
    // enters. An empty pane keeps the value it had.
    if (VGA_VIEWER_ITEM *first = vga_viewer_first_line(root)) root->outline_viewer = first;
    root->window = &desc->common;
    // A root still drawn in another drawing area is taken out of it first, and the next line then
    // shows it here. On a rebuild in the same drawing area neither line acts.
    if (root->displayed && root->draw_widget != pane.draw) vga_viewer_undisplay(root);
    if (!root->displayed) vga_viewer_display_root(root, pane.draw, pane.h, pane.v);
  }
  // 2.
  vga_message_node_window(desc, 0);
  // 3. The other nodes of the domain in the Windows menu.
  vga_remove_all_node_window_widgets(desc->window_menu);
  if (gvga_supported[VGA_SUPPORT_DOMAIN] && gvga_system) {
    for (VGA_NODE *other = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); other;
         other = static_cast<VGA_NODE *>(ntl_avl_next(&other->leaf))) {
      // The node's own window is left out, as the menu is for moving to the others.
      if (other != node) vga_add_node_window_widget(other, desc->window_menu);
    }
  }
  // 4. The menus that depend on the node.
  set_feature_menus(desc, node);
  manage(desc->menu_item_tn, node->limits[5] == 1);
  manage(desc->menu_item_mistra, gvga_corvel != 0);
  manage(desc->menu_item_lu0, gvga_corvel != 0);
  manage(desc->menu_item_hpr, node->limits[6] == 1);
  // 5.
  if (desc->icon_server) {
    // Removing the handler first means that a rebuild does not add to an earlier registration. The
    // first time there is nothing to remove and the call does nothing.
    XtRemoveEventHandler(desc->icon_server, KeyPressMask, False, vga_nodew_server_key_input, desc);
    XtAddEventHandler(desc->icon_server, KeyPressMask, False, vga_nodew_server_key_input, desc);
  }
  // 6.
  find_sashes(desc);
  return 1;
}

// Refreshes name, state, titles, buttons and the drawing of the lines; it does not create lines or
// attach panes, which is the work of vga_build_node_window and must have been done before. Without
// an open window it does nothing.
void vga_update_node_window(VGA_NODE *node) {
  VGA_NODEW_DESC *desc = vga_nodew_of(node);
  if (desc == nullptr) return;
  // 1. Name over state.
  char name[VGA_NODE_NAME_LENGTH + 1];
  node_name(node, name);
  char text[VGA_NODE_NAME_LENGTH + 200];
  vga_print_msg(text, sizeof text, "%1\n%2", "s s", name, vga_msg(state_message(node->node_state)));
  if (desc->text_server) {
    XmString string = vga_make_string(text);
    XtVaSetValues(desc->text_server, XmNlabelString, string, nullptr);
    // The label keeps its own copy of the string, so this one can be freed at once.
    XmStringFree(string);
    const Dimension need = label_width(desc->text_server, text);
    Dimension have = 0;
    XtVaGetValues(desc->text_server, XmNwidth, &have, nullptr);
    // The button is widened but not narrowed: a shorter text must not move the rest of the
    // toolbar. The states' texts are covered by reserve_server_width, so this matters when the
    // name has become longer.
    if (need > have) XtVaSetValues(desc->text_server, XmNwidth, need, nullptr);
  }
  // 2. Title and icon name.
  char title[VGA_NODE_NAME_LENGTH + 200];
  vga_print_msg(title, sizeof title, vga_msg(gvga_read_only ? VMSG(880) : VMSG(879)), "s", name);
  char icon[VGA_NODE_NAME_LENGTH + 200];
  vga_print_msg(icon, sizeof icon, vga_msg(VMSG(877)), "s", name);
  XtVaSetValues(desc->common.shell, XmNtitle, title, XmNiconName, icon, nullptr);
  // 3.
  vga_nodew_set_button_states(&desc->common);
  for (int which : {VGA_NODEW_PANE_LINKS, VGA_NODEW_PANE_LUS, VGA_NODEW_PANE_REMOTE}) {
    VGA_VIEWER_ROOT *root = pane_of(desc, node, which).root;
    if (root->displayed) vga_viewer_redraw_view(root);
  }
  set_feature_menus(desc, node);
}

// Takes the node's lines off the widgets while the roots and their items stay with the node, so
// that a later window can show them again.
void vga_clear_node_window(VGA_NODEW_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  for (int which : {VGA_NODEW_PANE_LINKS, VGA_NODEW_PANE_LUS, VGA_NODEW_PANE_REMOTE}) {
    VGA_VIEWER_ROOT *root = pane_of(desc, node, which).root;
    if (root->displayed) vga_viewer_undisplay(root);
  }
}

NB_USHORT vga_nodew_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT flag) {
  // With flag 0 the main window is not taken apart here: the exit check decides what happens, and
  // 0 is returned with node and window still linked. A flag other than 0 skips this and goes on to
  // the real close.
  if (flag == 0 && !gvga_supported[VGA_SUPPORT_DOMAIN] && dialog == gvga_main_dialog) {
    vga_check_exit_ok();
    return 0;
  }
  VGA_NODEW_DESC *desc = nodew_desc(dialog);
  // Must come before parent_item is cleared, because the roots are reached through the node.
  vga_clear_node_window(desc);
  VGA_NODE *node = node_of(desc);
  // The pointer is cleared only if it still names this dialog, so that a window opened for the
  // node in the meantime is not lost.
  if (node && node->gui_data.node_window == dialog) node->gui_data.node_window = nullptr;
  dialog->parent_item = nullptr;
  desc->selected_pane = nullptr;
  vga_remove_all_node_window_widgets(desc->window_menu);
  return gvga_supported[VGA_SUPPORT_DOMAIN] ? 1 : 0;
}

// ================================================================ panes
void vga_nodew_swap_colours(Widget w) {
  if (w == nullptr) return;
  Pixel background = 0, foreground = 0;
  XtVaGetValues(w, XmNbackground, &background, XmNforeground, &foreground, nullptr);
  vga_set_colours(w, foreground, background);
}

namespace {
// The highlight of the selected pane: the pane and its title row in
// exchanged colours; the list itself stays in the window's colours so that
// its lines stay readable.  The server form is highlighted whole.
void paint_pane(VGA_NODEW_DESC *desc, Widget pane, bool selected) {
  if (pane == nullptr) return;
  const Pixel background = selected ? desc->foreground : desc->background;
  const Pixel foreground = selected ? desc->background : desc->foreground;
  if (pane == desc->server) {
    vga_set_colours(pane, background, foreground);
    return;
  }
  XtVaSetValues(pane, XmNbackground, background, XmNforeground, foreground, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  // The title row is the RowColumn child. The drawing area and the scroll bars are of other
  // classes and are passed over.
  for (Cardinal i = 0; i < count; ++i) {
    if (XmIsRowColumn(children[i])) vga_set_colours(children[i], background, foreground);
  }
}
}  // namespace

// Changes the highlight and the focus only. The selected lines and the command states are left to
// the caller, which has to clear and select and then call vga_nodew_set_button_states. A null pane
// removes the highlight without moving the focus.
void vga_nodew_pane_selection(VGA_NODEW_DESC *desc, Widget pane) {
  if (desc == nullptr) return;
  if (desc->selected_pane != pane) {
    paint_pane(desc, desc->selected_pane, false);
    paint_pane(desc, pane, true);
    // Set before the focus is moved: the change of focus can run select_pane, which returns at
    // once when its pane is already the selected one.
    desc->selected_pane = pane;
  }
  // The server form hands the focus to its icon button.
  if (pane) XmProcessTraversal(pane == desc->server ? desc->icon_server : pane, XmTRAVERSE_CURRENT);
  // Ends a sash move begun from the window menu, which may have left one sash in the traversal.
  take_out_of_traversal(desc->top_sash);
  take_out_of_traversal(desc->bottom_sash);
}

void vga_nodew_clear_selection(VGA_NODE *node) {
  if (node == nullptr) return;
  for (VGA_VIEWER_ROOT *root : {&node->connectivity_viewer_root, &node->lu_viewer_root, &node->remote_viewer_root}) {
    if (root->select_count != 0) vga_viewer_clear_selection(root);
  }
}

// The pane is forgotten before the states are computed, so with nothing selected all the commands,
// Add included, become insensitive.
void vga_nodew_deselect_pane(VGA_NODEW_DESC *desc) {
  if (desc == nullptr) return;
  paint_pane(desc, desc->selected_pane, false);
  desc->selected_pane = nullptr;
  vga_nodew_clear_selection(node_of(desc));
  vga_nodew_set_button_states(&desc->common);
}

namespace {
// Focus entering a pane: it becomes the selected pane with its focus line
// as the only selection.
void select_pane(Widget w, int which) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  Pane pane = pane_of(desc, node, which);
  // When the focus comes back to the same pane, from a menu for instance, a selection of several
  // lines must survive.
  if (desc->selected_pane == pane.form) return;
  vga_nodew_pane_selection(desc, pane.form);
  for (int other : {VGA_NODEW_PANE_LINKS, VGA_NODEW_PANE_LUS, VGA_NODEW_PANE_REMOTE}) {
    if (other == which) continue;
    VGA_VIEWER_ROOT *root = pane_of(desc, node, other).root;
    if (root->select_count != 0) vga_viewer_clear_selection(root);
  }
  // In an empty pane there is no line to select, but the pane is selected all the same, which
  // leaves Add available.
  if (pane.root->outline_viewer) vga_viewer_select(pane.root->outline_viewer, pane.root, 0, 0, 0, 0);
  vga_nodew_set_button_states(&desc->common);
}

void vga_nodew_select_top_pane(Widget w, XtPointer, XtPointer) { select_pane(w, VGA_NODEW_PANE_LINKS); }
void vga_nodew_select_middle_pane(Widget w, XtPointer, XtPointer) { select_pane(w, VGA_NODEW_PANE_LUS); }
void vga_nodew_select_bottom_pane(Widget w, XtPointer, XtPointer) { select_pane(w, VGA_NODEW_PANE_REMOTE); }

// The server button behaves like a fourth pane whose one item is the node itself, so the
// selections in the three lists are dropped first.
void vga_nodew_server_arm_cb(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || desc->selected_pane == desc->server) return;
  vga_nodew_clear_selection(node);
  vga_nodew_pane_selection(desc, desc->server);
  vga_nodew_set_button_states(&desc->common);
}

// The first parameter is a Widget in name only: it carries the dialog descriptor registered with
// the protocol callback and is cast back here before use.
void resize_sash(Widget shell_client, bool top) {
  VGA_NODEW_DESC *desc = nodew_desc(reinterpret_cast<VGA_DIALOG_DESC *>(shell_client));
  if (desc == nullptr) return;
  // The search during the build may have found no sashes, so it is repeated when they are needed.
  if (desc->top_sash == nullptr) find_sashes(desc);
  Widget chosen = top ? desc->top_sash : desc->bottom_sash;
  Widget other = top ? desc->bottom_sash : desc->top_sash;
  if (chosen) {
    // Traversal has to be switched on first, because XmProcessTraversal refuses a widget that is
    // not open to it.
    XtVaSetValues(chosen, XmNtraversalOn, True, nullptr);
    XmProcessTraversal(chosen, XmTRAVERSE_CURRENT);
  }
  take_out_of_traversal(other);
  // While a sash has the focus no pane counts as selected, so the highlight, the selections and
  // the commands are withdrawn. Traversal for the sash is switched off again by the next
  // vga_nodew_pane_selection.
  paint_pane(desc, desc->selected_pane, false);
  desc->selected_pane = nullptr;
  vga_nodew_clear_selection(node_of(desc));
  vga_nodew_set_button_states(&desc->common);
}
void vga_nodew_resize_top_sash(Widget, XtPointer client_data, XtPointer) {
  resize_sash(static_cast<Widget>(client_data), true);
}
void vga_nodew_resize_bottom_sash(Widget, XtPointer client_data, XtPointer) {
  resize_sash(static_cast<Widget>(client_data), false);
}
}  // namespace

// ================================================================ selection and command states
void *vga_nodew_get_selection(VGA_NODEW_DESC *desc, NB_UCHAR *type, NB_LONG *count, void **parent) {
  if (type) *type = 0;
  if (count) *count = 0;
  if (parent) *parent = nullptr;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || desc->selected_pane == nullptr) return nullptr;
  // The node is its own record with count 1, and its parent stays null.
  if (desc->selected_pane == desc->server) {
    if (type) *type = VGA_VIEWER_NODE;
    if (count) *count = 1;
    return node;
  }
  VGA_VIEWER_ROOT *root = nullptr;
  for (int which : {VGA_NODEW_PANE_LINKS, VGA_NODEW_PANE_LUS, VGA_NODEW_PANE_REMOTE}) {
    Pane pane = pane_of(desc, node, which);
    if (pane.form == desc->selected_pane) root = pane.root;
  }
  if (root == nullptr) {
    V0_ASSERT(root != nullptr);
    return nullptr;
  }
  NB_UCHAR selected_type = VGA_VIEWER_SELECT_NONE;
  void *record = root->select_count > 0 ? vga_viewer_get_selection(root, &selected_type) : nullptr;
  // Without a record the count is forced to 0, so record, type and count agree even if the root's
  // own counter does not.
  const NB_LONG selected = record ? root->select_count : 0;
  V0_ASSERT((selected > 0) == (record != nullptr));
  if (type) *type = record ? selected_type : 0;
  if (count) *count = selected;
  // Needs an anchor that has a parent line; for a line at the top level the parent remains null.
  if (parent && record && root->select_anchor && root->select_anchor->parent) {
    *parent = root->select_anchor->parent->data;
  }
  return record;
}

namespace {
// All commands start as off. An empty selection and a placeholder line keep these values, and
// one_selected turns on what applies.
struct Commands {
  bool start = false, stop = false, del = false, zoom = false, status = false, copy = false;
};

// Lines that group others without having a definition of their own: two ports and one remote
// system, recognised by address, and the routing title, recognised by type alone. For these all
// commands but Add are off.
bool is_placeholder_record(VGA_NODE *node, NB_UCHAR type, void *record) {
  if (type == VGA_VIEWER_PORT) return record == node->dlur_fake_port || record == node->primary_line_fake_port;
  if (type == VGA_VIEWER_REM_SYS) return record == node->network_fake_rem_sys;
  return type == VGA_VIEWER_LSR_TITLE;
}

// The state of the link station of a downstream LU's PU, 0 without one.
NB_UCHAR down_lu_ls_state(const VGA_DOWN_LU *lu) {
  const VGA_LS *ls = lu->parent ? lu->parent->ls_entry : nullptr;
  return ls && ls->vcb ? VGA_LS_ENTRY::state::get(ls->vcb) : 0;
}
// A downstream LU the downstream LU dialog does not change: served by DLUR,
// or by PU concentration over an implicit link station.
bool down_lu_fixed(const VGA_DOWN_LU *lu) {
  if (lu->parent == nullptr) return false;
  const NB_UCHAR services = VGA_PU_ENTRY::dspu_services::get(lu->parent->vcb);
  const VGA_LS *ls = lu->parent->ls_entry;
  const bool implicit = ls && ls->vcb && VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1;
  return services == NAP_DLUR || (services == VGA_DSPU_PU_CONCENTRATION && implicit);
}

// Three steps, each building on the one before: Start and Stop by type, their removal for an
// unconfigured node, then the other four commands. The record must be of the layout that type
// implies, since it is cast without a test; placeholders are sorted out by the caller.
Commands one_selected(VGA_NODE *node, NB_UCHAR type, void *record) {
  Commands c;
  const NB_ULONG state = node->node_state;
  const bool active = state == VGA_NODE_STATE_ACTIVE;
  // Start and Stop.
  const bool considered = type == VGA_VIEWER_NODE ||
                          ((state == VGA_NODE_STATE_STOPPED || state == VGA_NODE_STATE_STARTING || active) &&
                           type != VGA_VIEWER_REM_SYS && type != VGA_VIEWER_PLU && type != VGA_VIEWER_REM_SESS &&
                           type != VGA_VIEWER_PLU_FLAT && type != VGA_VIEWER_LSR_TITLE && type != VGA_VIEWER_LSR &&
                           type != VGA_VIEWER_PRI_LINE && type != VGA_VIEWER_PRI_LU0);
  if (considered) {
    // Start is on unless the case below says otherwise, while Stop and Status are off unless set.
    c.start = true;
    switch (type) {
      case VGA_VIEWER_LU62: {
        const VGA_LU62 *lu = static_cast<VGA_LU62 *>(record);
        // Sessions can be started beside existing ones, so both commands may be on: an active node
        // with 0 sessions gives Start alone, with 3 sessions Start and Stop.
        c.start = active;
        c.stop = active && lu->act_sess_count != 0;
        break;
      }
      case VGA_VIEWER_LU62_MODE: {
        const VGA_MODE *mode = static_cast<VGA_MODE *>(record);
        c.start = active;
        c.stop = active && mode->act_sess_count != 0;
        break;
      }
      case VGA_VIEWER_PORT: {
        const VGA_PORT *port = static_cast<VGA_PORT *>(record);
        // A port without a control block counts as state 0 and can be started. Start and Stop are
        // exact opposites here.
        const NB_UCHAR port_state = port->vcb ? VGA_PORT_ENTRY::state::get(port->vcb) : 0;
        c.start = !(port_state == 1 || port_state == 2);
        c.stop = port_state == 1 || port_state == 2;
        c.status = active;
        break;
      }
      case VGA_VIEWER_LS:
      case VGA_VIEWER_LS_FLAT: {
        const VGA_LS *ls = static_cast<VGA_LS *>(record);
        const NB_UCHAR ls_state = VGA_LS_ENTRY::state::get(ls->vcb);
        // Unlike a port, a link station can have both. State 16 gives Start and Stop, and so does
        // state 0 with a non-zero activation on an active node.
        c.start = !(ls_state == 1 || ls_state == 2);
        c.stop = ls_state == 1 || ls_state == 2 || ls_state == 16 ||
                 (VGA_LS_ENTRY::activation::get(ls->vcb) != 0 && active);
        c.status = active;
        break;
      }
      case VGA_VIEWER_LOCAL_PU: {
        const VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(record);
        const NB_UCHAR status = VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data);
        // Some values of the status give neither command: status 2 turns both off, and so does
        // status 0 while something is pending.
        c.start = (status == 0 || status == 6 || status == 7) && pu->pending == 0;
        c.stop = status == 1;
        break;
      }
      case VGA_VIEWER_LU03: {
        // Lines of this type hold either of two structures. The type field is read through
        // VGA_DEPLU, which covers both, before the record is cast to one of them.
        if (static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62) {
          const VGA_LU62 *lu = static_cast<VGA_LU62 *>(record);
          c.start = active && lu->act_sess_count == 0;
          c.stop = active && lu->act_sess_count != 0;
        } else {
          c.start = false;
        }
        break;
      }
      case VGA_VIEWER_DOWN_LU: {
        const VGA_DOWN_LU *lu = static_cast<VGA_DOWN_LU *>(record);
        // Both conditions are needed, and Stop stays off in all cases for this type.
        c.start = lu->vcb[12] == 0 && down_lu_ls_state(lu) == 1;
        break;
      }
      case VGA_VIEWER_NODE:
        // An unconfigured node passes this test, being neither starting nor active. The line after
        // the switch takes Start away again.
        c.start = state != VGA_NODE_STATE_STARTING && state != VGA_NODE_STATE_ACTIVE;
        c.stop = state == VGA_NODE_STATE_STARTING || state == VGA_NODE_STATE_ACTIVE;
        break;
      default:
        // Reached only when a type is let through by the condition above and has no case here. A
        // new item type has to be added to one or the other.
        V0_ASSERT(type == VGA_VIEWER_NODE);
        c.start = false;
        break;
    }
  }
  if (state == VGA_NODE_STATE_UNCONFIGURED) c.start = c.stop = false;
  // Delete and Copy; Zoom, or Status alone for what has no definition to show.
  c.del = c.copy = true;
  // The type is tested first because the cast is valid for link stations only; && keeps the second
  // half from running for other records.
  const bool implicit_ls = type == VGA_VIEWER_LS_FLAT && VGA_LS_ENTRY::dynamic::get(static_cast<VGA_LS *>(record)->vcb) == 1;
  if (type == VGA_VIEWER_LU62_MODE || type == VGA_VIEWER_REM_SESS || implicit_ls) {
    c.zoom = false;
    // Status replaces Zoom here and does not depend on the state of the node.
    c.status = true;
  } else {
    c.zoom = true;
  }
  if (type == VGA_VIEWER_LU62_MODE || type == VGA_VIEWER_REM_SESS || type == VGA_VIEWER_NODE ||
      (type == VGA_VIEWER_DOWN_LU && down_lu_fixed(static_cast<VGA_DOWN_LU *>(record)))) {
    // Overrides the general permission given above, so this must stay below it.
    c.del = c.copy = false;
  }
  return c;
}

// The toolbar button and the menu entry of a command are set together, so the two cannot disagree.
void set_command(Widget frame, Widget menu_entry, bool on) {
  vga_set_sensitive(frame, on ? 1 : 0);
  vga_set_sensitive(menu_entry, on ? 1 : 0);
}
}  // namespace

// To be called after each change of selection, selected pane or state of the selected record. It
// reads the selection afresh and needs no knowledge of what changed. Without a node it leaves the
// commands as they are.
void vga_nodew_set_button_states(VGA_DIALOG_DESC *dialog) {
  VGA_NODEW_DESC *desc = nodew_desc(dialog);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  void *record = vga_nodew_get_selection(desc, &type, &count, nullptr);
  // 1.
  set_command(desc->button_add, desc->menu_item_add, desc->selected_pane != nullptr);
  Commands c;
  if (count > 1) {
    // With several items only Delete applies. It is offered without looking at the single records.
    c.del = true;
  } else if (count == 1 && !is_placeholder_record(node, type, record)) {
    c = one_selected(node, type, record);
  }
  set_command(desc->button_start, desc->menu_item_start, c.start);
  set_command(desc->button_stop, desc->menu_item_stop, c.stop);
  set_command(desc->button_del, desc->menu_item_del, c.del);
  set_command(desc->button_zoom, desc->menu_item_zoom, c.zoom);
  set_command(desc->button_status, desc->menu_item_status, c.status);
  set_command(desc->button_copy, desc->menu_item_copy, c.copy);
  desc->zoom_allowed = c.zoom ? 1 : 0;
  // 9. The help of a button that just became insensitive goes.
  if (gvga_current_button) {
    for (Widget icon : {desc->button_start_icon, desc->button_stop_icon, desc->button_add_icon, desc->button_del_icon,
                        desc->button_zoom_icon, desc->button_status_icon, desc->button_copy_icon}) {
      // The sensitivity was set on the frame, not on the icon, so the test goes two levels up;
      // XtIsSensitive also takes the ancestors into account. Without this the bar would go on
      // describing a button that no longer works.
      if (icon == gvga_current_button && icon && !XtIsSensitive(XtParent(XtParent(icon)))) {
        vga_message_node_window(desc, 0);
      }
    }
  }
}

// Recomputes the states from the selection, so what the button looked like while pressed does not
// matter.
void vga_nodew_disarm(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  if (desc) vga_nodew_set_button_states(&desc->common);
}

// ================================================================ message-bar help
namespace {
// The values index the message columns of kHelp and kHelpAny, so their order must match those
// tables. B_COUNT comes last and gives the number of columns. Example: a selected port and
// B_DELETE lead to message 719.
enum Button { B_START, B_STOP, B_DELETE, B_ZOOM, B_COPY, B_STATUS, B_COUNT };
// The help of each button with one selected item, by item type (0: none).
struct ButtonHelp {
  // One row serves one item type. show_button_help searches by this field, so the order of the
  // rows is free.
  NB_UCHAR type;
  NB_USHORT message[B_COUNT];
};
// A 0 leaves the message bar as it is. It stands where a command has no text for that type, as for
// Start on a routing entry.
constexpr ButtonHelp kHelp[] = {
    {VGA_VIEWER_LU62, {728, 748, 717, 759, 705, 738}},
    {VGA_VIEWER_LU03, {728, 744, 717, 759, 705, 738}},
    {VGA_VIEWER_LU62_MODE, {729, 749, 0, 0, 0, 699}},
    {VGA_VIEWER_PORT, {731, 751, 719, 761, 707, 740}},
    {VGA_VIEWER_LS, {727, 747, 715, 757, 703, 737}},
    {VGA_VIEWER_LS_FLAT, {727, 747, 715, 757, 703, 737}},
    {VGA_VIEWER_LOCAL_PU, {726, 746, 714, 756, 702, 736}},
    {VGA_VIEWER_DOWN_LU, {725, 745, 713, 755, 701, 735}},
    {VGA_VIEWER_NODE, {730, 750, 718, 760, 706, 739}},
    {VGA_VIEWER_REM_SYS, {733, 753, 723, 765, 711, 742}},
    {VGA_VIEWER_PLU, {732, 752, 722, 764, 710, 741}},
    {VGA_VIEWER_PLU_FLAT, {732, 752, 722, 764, 710, 741}},
    {VGA_VIEWER_LSR, {0, 0, 716, 758, 704, 0}},
    {VGA_VIEWER_PRI_LINE, {0, 0, 720, 762, 708, 0}},
    {VGA_VIEWER_PRI_LU0, {0, 0, 721, 763, 709, 0}},
};
// Without one selected item.
constexpr NB_USHORT kHelpAny[B_COUNT] = {734, 754, 724, 766, 712, 743};

// The caller must have made sure that the window has a node, because its name is used without a
// test.
void show_button_help(VGA_NODEW_DESC *desc, Widget icon) {
  VGA_NODE *node = node_of(desc);
  char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
  text[0] = '\0';
  if (icon == desc->button_add_icon) {
    // Add refers to the node whatever is selected, so it is answered before the selection is
    // looked at. The name is passed with its length because the field need not be terminated.
    vga_print_msg(text, sizeof text, vga_msg(VMSG(700)), "cs", VGA_NODE_NAME_LENGTH, node->name);
    show_message(desc, text);
    return;
  }
  Button button;
  if (icon == desc->button_start_icon) {
    button = B_START;
  } else if (icon == desc->button_stop_icon) {
    button = B_STOP;
  } else if (icon == desc->button_del_icon) {
    button = B_DELETE;
  } else if (icon == desc->button_zoom_icon) {
    button = B_ZOOM;
  } else if (icon == desc->button_copy_icon) {
    button = B_COPY;
  } else if (icon == desc->button_status_icon) {
    button = B_STATUS;
  } else {
    return;
  }
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  void *record = vga_nodew_get_selection(desc, &type, &count, nullptr);
  // Covers no selection and several alike: both get the general text for the button.
  if (count != 1) {
    show_message(desc, vga_msg(kHelpAny[button]));
    return;
  }
  // One text serves all the buttons for this type, which therefore has no row in kHelp.
  if (type == VGA_VIEWER_REM_SESS) {
    show_message(desc, vga_msg(VMSG(784)));
    return;
  }
  NB_USHORT message = 0;
  for (const ButtonHelp &row : kHelp) {
    if (row.type == type) message = row.message[button];
  }
  if (message == 0) return;
  const char *m = vga_msg(message);
  // The kind of argument has to fit the message's placeholder and the field's layout, so each type
  // prints its own name. A row added to kHelp needs a case here too, otherwise the default returns
  // and no help appears.
  switch (type) {
    case VGA_VIEWER_LU62:
      vga_print_msg(text, sizeof text, m, "es", 8, VGA_LU62_ENTRY::name::ptr(static_cast<VGA_LU62 *>(record)->vcb));
      break;
    case VGA_VIEWER_LU03: {
      // The same choice between two structures as in one_selected: the name lies at a different
      // place in each.
      const unsigned char *name = static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62
                                      ? VGA_LU62_ENTRY::name::ptr(static_cast<VGA_LU62 *>(record)->vcb)
                                      : VGA_LU03_ENTRY::lu_name::ptr(static_cast<VGA_LU03 *>(record)->vcb);
      vga_print_msg(text, sizeof text, m, "es", 8, name);
      break;
    }
    case VGA_VIEWER_LU62_MODE: vga_print_msg(text, sizeof text, m, ""); break;
    case VGA_VIEWER_PORT: vga_print_msg(text, sizeof text, m, "cs", 8, static_cast<VGA_PORT *>(record)->name); break;
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: vga_print_msg(text, sizeof text, m, "cs", 8, static_cast<VGA_LS *>(record)->name); break;
    case VGA_VIEWER_LOCAL_PU:
      vga_print_msg(text, sizeof text, m, "es", 8, VGA_PU_ENTRY::pu_name::ptr(static_cast<VGA_LOCAL_PU *>(record)->vcb));
      break;
    case VGA_VIEWER_DOWN_LU:
      vga_print_msg(text, sizeof text, m, "es", 8, VGA_DOWN_LU_ENTRY::name::ptr(static_cast<VGA_DOWN_LU *>(record)->vcb));
      break;
    case VGA_VIEWER_NODE: vga_print_msg(text, sizeof text, m, "cs", VGA_NODE_NAME_LENGTH, node->name); break;
    case VGA_VIEWER_REM_SYS: vga_print_msg(text, sizeof text, m, "es", 17, static_cast<VGA_REM_SYS *>(record)->name); break;
    case VGA_VIEWER_PLU:
    case VGA_VIEWER_PLU_FLAT: vga_print_msg(text, sizeof text, m, "es", 17, static_cast<VGA_REM_PLU *>(record)->name); break;
    case VGA_VIEWER_LSR: {
      const VGA_LS_ROUTING *entry = static_cast<VGA_LS_ROUTING *>(record);
      if (entry->partner_name[0] == 0x40) {
        vga_print_msg(text, sizeof text, m, "s", vga_msg(VMSG(873)));
      } else {
        vga_print_msg(text, sizeof text, m, "ea", 17, entry->partner_name);
      }
      break;
    }
    case VGA_VIEWER_PRI_LINE:
      vga_print_msg(text, sizeof text, m, "cs", 14, static_cast<VGA_PRIMARY_LINE *>(record)->name);
      break;
    case VGA_VIEWER_PRI_LU0:
      vga_print_msg(text, sizeof text, m, "cs", 8, static_cast<VGA_PRIMARY_LU0 *>(record)->name);
      break;
    default: return;
  }
  show_message(desc, text);
}

void vga_nodew_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  if (node_of(desc) == nullptr) return;
  // Remembered so that vga_nodew_set_button_states can clear the help if the button becomes
  // insensitive while the pointer rests on it.
  gvga_current_button = w;
  show_button_help(desc, w);
}

void vga_nodew_leave_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  if (node_of(desc) == nullptr) return;
  // The bar is emptied whatever it showed, so another message put there while the pointer was on
  // the button goes as well.
  vga_message_node_window(desc, 0);
  gvga_current_button = nullptr;
}
}  // namespace

// Without a selected pane the focus goes to the drawing area of the connectivity pane, so that the
// keyboard has a place to start from.
void vga_nodew_focus_list(VGA_DIALOG_DESC *dialog) {
  VGA_NODEW_DESC *desc = nodew_desc(dialog);
  Widget list = desc->selected_pane ? desc->selected_pane : desc->link;
  if (list) XmProcessTraversal(list, XmTRAVERSE_CURRENT);
}
