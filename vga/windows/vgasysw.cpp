// The domain window: the nodes of the domain with their state and server
// role; starting and stopping a node, opening its node window, its tracing
// and the domain's logging, and adding or removing a backup configuration
// server.
#include <Xm/DrawnB.h>
#include <Xm/MainW.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/windows/vgawincb.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofbk.h"
#include "vga/verbs/vganofcn.h"
#include "vga/windows/vgasyswi.h"
#include "vga/frame/vgautil.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawinmn.h"
#include "vga/windows/vgalogd.h"
#include "vga/windows/vgatrcd.h"
#include "vga/verbs/vgaqueue.h"


namespace {
// The cast relies on the common dialog part standing at the very start of VGA_SYSW_DESC. The
// result is null when there is no domain window.
VGA_SYSW_DESC *sysw() { return reinterpret_cast<VGA_SYSW_DESC *>(vga_system_window()); }

VGA_VIEWER_ROOT *node_root() { return gvga_system ? &gvga_system->system_viewer_root : nullptr; }

// The one node selected in the node list, or null.
VGA_NODE *selected_node() {
  VGA_VIEWER_ROOT *root = node_root();
  if (root == nullptr) return nullptr;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *data = vga_viewer_get_selection(root, &type);
  // The type is checked before the cast, so a selection of another kind also counts as no node.
  return (data != nullptr && type == VGA_VIEWER_NODE) ? static_cast<VGA_NODE *>(data) : nullptr;
}

// Turns a handle kept across a dialog back into its node. Callers must test for null, as the node
// may have been removed meanwhile.
VGA_NODE *node_of(NB_ULONG handle) { return static_cast<VGA_NODE *>(nba_validate_handle(handle)); }

// Changes are refused while the domain is read-only.
bool refused_read_only(VGA_DIALOG_DESC *desc) {
  // Shows the error itself, so a caller only has to return on true. Callers test the selection
  // first, so a command without a node ends without a message.
  if (!gvga_read_only) return false;
  vga_display_error_dialog(desc, VMSG(607), "readonly", nullptr, 0, "s", "sna");
  return true;
}

// ---------------------------------------------------------------- geometry
Dimension dim(Widget w, String resource) {
  // d starts at 0, so a null widget adds nothing to the size sums below.
  Dimension d = 0;
  if (w) XtVaGetValues(w, resource, &d, nullptr);
  return d;
}

// The shell's minimum width becomes the toolbar's x position, width and
// borders plus its parents' margins and shadows plus extra; a narrower shell
// is widened to it.
void set_toolbar_width(VGA_DIALOG_DESC *desc, Widget toolbar, int extra) {
  if (toolbar == nullptr || desc->shell == nullptr) return;
  Position x = 0;
  XtVaGetValues(toolbar, XmNx, &x, nullptr);
  // For example, x 10, width 200, border 2 and extra 0 give 214; a RowColumn parent with margin 3
  // and shadow 2 adds 10, making 224.
  int width = x + dim(toolbar, XmNwidth) + 2 * dim(toolbar, XmNborderWidth) + extra;
  for (Widget p = XtParent(toolbar); p && p != desc->shell; p = XtParent(p)) {
    if (XmIsRowColumn(p) || XmIsMainWindow(p)) {
      width += 2 * (dim(p, XmNmarginWidth) + dim(p, XmNshadowThickness));
    }
  }
  XtVaSetValues(desc->shell, XmNminWidth, width, nullptr);
  // A shell that is already wider keeps its width; only the minimum changes for it.
  if (dim(desc->shell, XmNwidth) < width) XtVaSetValues(desc->shell, XmNwidth, static_cast<Dimension>(width), nullptr);
}

// The shell's minimum height becomes the two widgets' heights with twice
// their borders plus extra; a lower domain window is set to 400.
void set_window_height(VGA_DIALOG_DESC *desc, Widget upper, Widget lower, int extra) {
  int height = extra;
  // For example, extra 50, a menu bar of height 30 without a border and a message bar of height 40
  // with border 1 give 50 + 30 + 42 = 122.
  for (Widget w : {upper, lower}) height += dim(w, XmNheight) + 2 * dim(w, XmNborderWidth);
  XtVaSetValues(desc->shell, XmNminHeight, height, nullptr);
  if (desc->dialog_id == VGA_UID_SYSW && dim(desc->shell, XmNheight) < height) {
    XtVaSetValues(desc->shell, XmNheight, static_cast<Dimension>(400), nullptr);
  }
}

// ---------------------------------------------------------------- backup servers
void show_verb_failure(VGA_WORK *work) {
  // Builds the text from the verb's opcode and its two return codes. The text is allocated and
  // freed here after the dialog call, and an empty string stands in when there is none.
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
  vga_display_error_dialog(vga_system_window() ? vga_system_window() : gvga_main_dialog, VMSG(167), help_key,
                           nullptr, 0, "s", text ? text : "");
  std::free(text);
}

// Runs when the add verb returns. The change is processed only on NAP_OK; other return codes are
// shown to the user and nothing is processed here. The opcode is checked first because the rest is
// meaningful only for that verb.
void vga_sysw_add_backup_cb(VGA_WORK *work) {
  if (vga_vcb(work->vcb)->opcode != NAP_ADD_BACKUP) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_ADD_BACKUP");
    return;
  }
  if (vga_vcb(work->vcb)->primary_rc == NAP_OK) {
    vga_process_add_backup(work);
  } else {
    show_verb_failure(work);
  }
}

// The counterpart for removing a backup server, with the same order: check the opcode, then
// process on NAP_OK or show the failure.
void vga_sysw_del_backup_cb(VGA_WORK *work) {
  if (vga_vcb(work->vcb)->opcode != NAP_DELETE_BACKUP) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_DELETE_BACKUP");
    return;
  }
  if (vga_vcb(work->vcb)->primary_rc == NAP_OK) {
    vga_process_delete_backup(work);
  } else {
    show_verb_failure(work);
  }
}

void vga_sysw_del_backup_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG node_handle, NB_USHORT answer) {
  // The box is closed whatever the answer. The node is then looked up again and its role checked,
  // since it may have gone or stopped being a server while the question was open.
  vga_close_confirm_dialog(box);
  VGA_NODE *node = node_of(node_handle);
  if (node == nullptr || node->server_role == VGA_ROLE_NONE || answer != VGA_ANSWER_OK) return;
  if (!vga_issue_backup(NAP_DELETE_BACKUP, node, vga_sysw_del_backup_cb)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// ---------------------------------------------------------------- commands
void vga_sysw_start(Widget, XtPointer, XtPointer) {
  VGA_NODE *node = selected_node();
  // Start and stop share this order: without a selected node nothing happens, and the read-only
  // message appears only when there is something to refuse.
  if (node == nullptr || refused_read_only(vga_system_window())) return;
  vga_nodew_start_node(node);
}

void vga_sysw_stop(Widget, XtPointer, XtPointer) {
  VGA_NODE *node = selected_node();
  if (node == nullptr || refused_read_only(vga_system_window())) return;
  vga_stop_node(node, vga_system_window());
}

void vga_sysw_zoom(Widget, XtPointer, XtPointer) {
  VGA_SYSW_DESC *desc = sysw();
  VGA_NODE *node = selected_node();
  // zoom_allowed is kept by vga_sysw_set_button_states. It is tested here as well because
  // vga_sysw_zoom_proc also leads to this code.
  if (desc == nullptr || node == nullptr || !desc->zoom_allowed) return;
  vga_display_node_window(node, 1);
}

void vga_sysw_tracing(Widget, XtPointer, XtPointer) {
  VGA_NODE *node = selected_node();
  if (node == nullptr) return;
  // The tracing menu item is insensitive in both of these states, so arriving here with one of
  // them is an internal error.
  if (node->node_state == VGA_NODE_STATE_UNCONFIGURED || node->node_state == VGA_NODE_STATE_BACK_LEVEL) {
    v0_assert(__FILE__, __LINE__,
              "(node->node_state != VGA_NODE_STATE_UNCONFIGURED) && (node->node_state != VGA_NODE_STATE_BACK_LEVEL)");
    return;
  }
  vga_display_trc_dialog(node, vga_system_window());
}

void vga_sysw_disarm(Widget, XtPointer, XtPointer) {
  if (VGA_DIALOG_DESC *desc = vga_system_window()) vga_sysw_set_button_states(desc);
}

void vga_sysw_add_backup(Widget, XtPointer, XtPointer) {
  VGA_NODE *node = selected_node();
  // The same condition on net_file_target that enables the menu item. gvga_system needs no test,
  // because selected_node returns null without it.
  if (node == nullptr || gvga_system->net_file_target == 0) return;
  if (!vga_issue_backup(NAP_ADD_BACKUP, node, vga_sysw_add_backup_cb)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// Keeps at least one configuration server in the domain by looking for a master or backup other
// than the selected node. With master A and backup B, removing B finds A and asks for
// confirmation; with B alone, the error is shown and no verb is issued.
void vga_sysw_del_backup(Widget, XtPointer, XtPointer) {
  VGA_NODE *node = selected_node();
  if (node == nullptr) return;
  bool other_server = false;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n != node && (n->server_role == VGA_ROLE_MASTER || n->server_role == VGA_ROLE_BACKUP)) {
      other_server = true;
      break;
    }
  }
  if (other_server) {
    // The node goes to the confirmation as its handle, which the callback validates once the user
    // has answered.
    vga_display_confirm_dialog(vga_system_window(), VMSG(1225), "confirmdelbackup", vga_sysw_del_backup_confirm_cb,
                               node->corr, 0, 0, "cs", VGA_NODE_NAME_LENGTH, node->name);
  } else {
    vga_display_error_dialog(vga_system_window(), VMSG(1224), "cantdellastbackup", nullptr, 0, "cs",
                             VGA_NODE_NAME_LENGTH, node->name);
  }
}

// ---------------------------------------------------------------- toolbar help
void vga_sysw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_SYSW_DESC *desc = sysw();
  // Remembered so that vga_sysw_set_button_states can clear the help text if this button becomes
  // insensitive under the pointer.
  gvga_current_button = w;
  if (desc == nullptr) return;
  Widget parent = XtParent(w);
  // The event comes from a widget two levels below the frame, and the frame is what the descriptor
  // stores, so the grandparent is compared.
  Widget frame = parent ? XtParent(parent) : nullptr;
  NB_USHORT with_node = 0, without = 0;
  if (frame == desc->button_start) {
    with_node = VMSG(1230);
    without = VMSG(1233);
  } else if (frame == desc->button_stop) {
    with_node = VMSG(1231);
    without = VMSG(1234);
  } else if (frame == desc->button_zoom) {
    with_node = VMSG(1232);
    without = VMSG(1235);
  } else {
    vga_message_system_window(desc, 0);
    return;
  }
  // With a node selected the help text names it; otherwise the general text for the same button is
  // used.
  VGA_NODE *node = selected_node();
  if (node == nullptr) {
    vga_message_system_window(desc, without);
    return;
  }
  char text[512];
  vga_print_msg(text, sizeof text, vga_msg(with_node), "cs", VGA_NODE_NAME_LENGTH, node->name);
  XmTextFieldSetString(desc->message_bar, text);
}

// Clears the help text and forgets the button, so that a later state change does not wipe an
// unrelated message.
void vga_sysw_leave_button(Widget, XEvent *, String *, Cardinal *) {
  if (VGA_SYSW_DESC *desc = sysw()) vga_message_system_window(desc, 0);
  gvga_current_button = nullptr;
}

Widget find(VGA_DIALOG_DESC *desc, const char *name) { return vga_find_widget(desc, name); }
}  // namespace

// The size comes from the header constant: too many rows would not compile, but too few would
// leave zeroed rows, so the two must change together.
const VGA_CALLBACK_ROW gvga_sysw_callbacks[VGA_NUM_SYSW_CALLBACKS] = {
    VGA_CB(vga_sysw_start),   VGA_CB(vga_sysw_stop),       VGA_CB(vga_sysw_zoom),      VGA_CB(vga_sysw_tracing),
    VGA_CB(vga_sysw_disarm),  VGA_CB(vga_sysw_add_backup), VGA_CB(vga_sysw_del_backup),
};

// The strings are the names under which translation tables reach these actions. The const_cast is
// there because XtActionsRec takes a non-const string.
const XtActionsRec gvga_sysw_actions[VGA_NUM_SYSW_ACTIONS] = {
    {const_cast<char *>("vga_sysw_enter_button"), vga_sysw_enter_button},
    {const_cast<char *>("vga_sysw_leave_button"), vga_sysw_leave_button},
};

// Gives code outside this file access to the zoom command, which is local to the file.
void vga_sysw_zoom_proc(Widget w, XtPointer client_data, XtPointer call_data) {
  vga_sysw_zoom(w, client_data, call_data);
}

void vga_sysw_logging(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *desc = vga_widget_desc(w);
  vga_display_log_dialog(desc ? desc : gvga_main_dialog);
}

// Null before the domain record exists and again after the window has closed, so callers have to
// test it.
VGA_DIALOG_DESC *vga_system_window() { return gvga_system ? gvga_system->gui_data.system_window : nullptr; }

// ---------------------------------------------------------------- node lines
int vga_create_node_viewer_text(void *data, char *text) {
  const VGA_NODE *node = static_cast<const VGA_NODE *>(data);
  NB_USHORT message;
  switch (node->node_state) {
    case VGA_NODE_STATE_STOPPED: message = VMSG(1221); break;
    case VGA_NODE_STATE_STARTING: message = VMSG(1220); break;
    case VGA_NODE_STATE_STOPPING: message = VMSG(1222); break;
    case VGA_NODE_STATE_ACTIVE: message = VMSG(1219); break;
    case VGA_NODE_STATE_UNCONFIGURED: message = VMSG(1223); break;
    // Covers back-level nodes and any state not listed above.
    default: message = VMSG(1227); break;
  }
  NB_USHORT role = node->server_role == VGA_ROLE_MASTER   ? VMSG(1228)
                   : node->server_role == VGA_ROLE_BACKUP ? VMSG(1226)
                                                          : VMSG(1229);
  char description[32];
  // An unconfigured node gets a catalog text in place of a description from its node_data.
  if (node->node_state == VGA_NODE_STATE_UNCONFIGURED) {
    std::snprintf(description, sizeof description, "%s", vga_msg(VMSG(888)));
  } else {
    // Copies 31 bytes and terminates the 32nd, so a description that fills its field without a NUL
    // is still a proper string.
    std::memcpy(description, VGA_NODE_DATA::description::ptr(node->node_data), 31);
    description[31] = '\0';
  }
  const char *role_text = vga_msg(role);
  // The name may fill its field without a NUL, hence strnlen and the explicit length passed to
  // vga_print_msg. Name and role are limited to 64 and 15 characters.
  int name_length = static_cast<int>(strnlen(node->name, VGA_NODE_NAME_LENGTH));
  if (name_length > 64) name_length = 64;
  int role_length = static_cast<int>(strnlen(role_text, 15));
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(message), "ca ca s", name_length, node->name, role_length,
                role_text, description);
  // Cuts the line to the longest text the viewer takes; the length returned is that of the cut
  // line.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_choose_node_viewer_icon(void *data) {
  return static_cast<const VGA_NODE *>(data)->node_state == VGA_NODE_STATE_BACK_LEVEL ? VGA_ICON_BACKNODE
                                                                                       : VGA_ICON_NODE;
}

void vga_sysw_node_arm_cb(void *data, void *) {
  VGA_VIEWER_ROOT *root = node_root();
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (root == nullptr) return;
  // The old selection and its outline are cleared first, so that pressing on a node leaves that
  // node as the only selection, which selected_node depends on.
  vga_viewer_clear_selection(root);
  vga_clear_outline_selection(root);
  vga_viewer_select(&node->viewer, root, 0, 0, 0, 0);
}

void vga_sysw_node_disarm(VGA_VIEWER_WIDGET w, void *client_data, void *call_data) {
  vga_sysw_disarm(w, client_data, call_data);
}

void vga_sysw_node_act_cb(void *data, void *call_data) {
  const XmDrawnButtonCallbackStruct *cb = static_cast<const XmDrawnButtonCallbackStruct *>(call_data);
  // A single click is ignored. A double click opens the node window, and so does an activation
  // without call data.
  if (cb != nullptr && cb->click_count == 1) return;
  vga_display_node_window(static_cast<VGA_NODE *>(data), 1);
}

// While something is dragged over a node, the node is made to look selected by writing the
// viewer's fields directly; the other phases undo it. The count, the type and the node's own flag
// must agree, or the list and selected_node would disagree.
void vga_sysw_node_drag_cb(void *data, NB_USHORT phase, NB_USHORT) {
  VGA_VIEWER_ROOT *root = node_root();
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (root == nullptr) return;
  if (phase == VGA_VIEWER_DRAG_ENTER) {
    root->select_anchor = &node->viewer;
    root->outline_viewer = &node->viewer;
    root->select_count = 1;
    root->select_type = VGA_VIEWER_NODE;
    node->viewer.selected = 1;
  } else {
    // Another node may already have taken the outline, so it is removed only if it is still on
    // this one.
    if (root->outline_viewer == &node->viewer) root->outline_viewer = nullptr;
    root->select_count = 0;
    root->select_type = VGA_VIEWER_SELECT_NONE;
    node->viewer.selected = 0;
  }
  vga_update_viewer(root, &node->viewer);
}

void vga_sysw_item_button_states(VGA_DIALOG_DESC *desc) { vga_sysw_set_button_states(desc); }

// Call after a node's state or role changes. Its line is redrawn, the buttons are recomputed only
// if the node is selected, and its node window is updated even when there is no domain window.
void vga_update_node_viewer(VGA_NODE *node) {
  if (node == nullptr || gvga_system == nullptr) return;
  vga_update_viewer(&gvga_system->system_viewer_root, &node->viewer);
  VGA_DIALOG_DESC *desc = vga_system_window();
  if (desc != nullptr && node->viewer.selected) vga_sysw_set_button_states(desc);
  vga_update_node_window(node);
}

// Derives the command states afresh from the selected node. For example, a stopped backup server
// with net_file_target set gets start, zoom, tracing and delete backup, but neither stop nor add
// backup. With no node selected everything is off.
void vga_sysw_set_button_states(VGA_DIALOG_DESC *dialog) {
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
  if (desc == nullptr || desc != sysw()) {
    v0_assert(__FILE__, __LINE__, "desc == (VGA_SYSW_DESC *) dialog");
    return;
  }
  VGA_NODE *node = selected_node();
  bool start = false, stop = false, zoom = false, trace = false, add = false, del = false;
  if (node != nullptr) {
    zoom = true;
    switch (node->node_state) {
      case VGA_NODE_STATE_STOPPED:
      // A node that is still stopping can already be started again, just as one that is still
      // starting can be stopped.
      case VGA_NODE_STATE_STOPPING:
        start = trace = true;
        break;
      case VGA_NODE_STATE_STARTING:
      case VGA_NODE_STATE_ACTIVE:
        stop = trace = true;
        break;
      default:
        break;
    }
    // Backup changes need a node that is not back-level and a non-zero net_file_target. The role
    // then decides between add and delete, so the two are never enabled together.
    bool may_serve = node->node_state != VGA_NODE_STATE_BACK_LEVEL && gvga_system->net_file_target != 0;
    add = may_serve && node->server_role == VGA_ROLE_NONE;
    del = may_serve && node->server_role != VGA_ROLE_NONE;
  }
  // Recorded apart from the widgets, as vga_sysw_zoom checks it however it is reached.
  desc->zoom_allowed = zoom ? 1 : 0;
  struct {
    Widget w;
    bool on;
  } items[] = {{desc->button_start, start},     {desc->menu_item_start, start},     {desc->button_stop, stop},
               {desc->menu_item_stop, stop},       {desc->button_zoom, zoom},          {desc->menu_item_zoom, zoom},
               {desc->menu_item_trace, trace},     {desc->menu_item_add_backup, add}, {desc->menu_item_del_backup, del}};
  for (auto &i : items) vga_set_sensitive(i.w, i.on ? 1 : 0);
  // If the button under the pointer has just become insensitive, its help text no longer applies
  // and is cleared.
  if (gvga_current_button != nullptr && !XtIsSensitive(gvga_current_button)) vga_message_system_window(desc, 0);
}

// ---------------------------------------------------------------- the window
NB_USHORT vga_get_widgets_system_window(VGA_DIALOG_DESC *dialog) {
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
  V0_ASSERT(desc->common.dialog_id == VGA_UID_SYSW);
  for (const char *name : {"*syswMenuExit", "*syswMenuLoggingButton", "*syswMenuTracingButton",
                           "*syswMenuUsersWinButton", "*syswMenuRJEWinButton", "*syswMenuLUPoolWinButton",
                           "*syswMenuCPICWinButton", "*syswMenuHelpAboutButton", "*syswDrawArea"}) {
    vga_put_widget_context(dialog, name);
  }
  // The leading asterisk is Xt's loose binding, which finds the widget at any depth, so containers
  // can be added to the layout without changing these names.
  desc->nodes = find(dialog, "*syswDrawArea");
  V0_ASSERT(desc->nodes != NULL);
  desc->h_scroll = find(dialog, "*syswHScrollBar");
  V0_ASSERT(desc->h_scroll != NULL);
  desc->v_scroll = find(dialog, "*syswVScrollBar");
  V0_ASSERT(desc->v_scroll != NULL);
  desc->button_start = find(dialog, "*syswStartButtonFrame");
  V0_ASSERT(desc->button_start != NULL);
  desc->button_start_icon = find(dialog, "*syswStartButtonIcon");
  V0_ASSERT(desc->button_start_icon != NULL);
  desc->button_stop = find(dialog, "*syswStopButtonFrame");
  V0_ASSERT(desc->button_stop != NULL);
  desc->button_stop_icon = find(dialog, "*syswStopButtonIcon");
  V0_ASSERT(desc->button_stop_icon != NULL);
  desc->button_zoom = find(dialog, "*syswZoomButtonFrame");
  V0_ASSERT(desc->button_zoom != NULL);
  desc->button_zoom_icon = find(dialog, "*syswZoomButtonIcon");
  V0_ASSERT(desc->button_zoom_icon != NULL);
  desc->menu_item_start = find(dialog, "*syswMenuStartButton");
  V0_ASSERT(desc->menu_item_start != NULL);
  desc->menu_item_stop = find(dialog, "*syswMenuStopButton");
  V0_ASSERT(desc->menu_item_stop != NULL);
  desc->menu_item_zoom = XtNameToWidget(dialog->main_widget, "*syswMenuZoomButton");  // may be absent
  desc->menu_item_add_backup = find(dialog, "*syswMenuAddBackupButton");
  V0_ASSERT(desc->menu_item_add_backup != NULL);
  desc->menu_item_del_backup = find(dialog, "*syswMenuDelBackupButton");
  V0_ASSERT(desc->menu_item_del_backup != NULL);
  desc->message_bar = find(dialog, "*syswMessageBar");
  V0_ASSERT(desc->message_bar != NULL);
  desc->menu_item_trace = find(dialog, "*syswMenuTracingButton");
  V0_ASSERT(desc->menu_item_trace != NULL);
  desc->window_menu = find(dialog, "*syswMenuWindowsPane");
  V0_ASSERT(desc->window_menu != NULL);
  desc->zoom_allowed = 0;
  // Only these two widgets make the function fail here, because vga_init_graphics below works on
  // both of them.
  if (desc->nodes == nullptr || desc->message_bar == nullptr) return 0;

  // Without graphics the program cannot go on: the start-up exit is recorded and 0 is returned.
  if (!vga_init_graphics(desc->nodes, desc->message_bar)) {
    vga_set_exit(VGA_EXIT_STARTUP, 0, "vga/vgasysw", 116);
    return 0;
  }
  struct {
    Widget icon;
    int normal, insensitive;
  } icons[] = {{desc->button_start_icon, VGA_ICON_START, VGA_ICON_STARTINS},
               {desc->button_stop_icon, VGA_ICON_STOP, VGA_ICON_STOPINS},
               {desc->button_zoom_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS}};
  for (auto &i : icons) vga_set_toolbar_icon(i.icon, i.normal, i.insensitive);
  // Hides a menu entry by unmanaging it; an entry missing from the layout is skipped.
  auto unmanage = [&](const char *name) {
    Widget w = find(dialog, name);
    if (w) XtUnmanageChild(w);
  };
  if (!gvga_supported[VGA_SUPPORT_CPIC]) unmanage("*syswMenuCPICWinButton");
  if (!gvga_supported[VGA_SUPPORT_RJE]) unmanage("*syswMenuRJEWinButton");
  // With either flag set the users window entry goes and the web help entries stay; otherwise it
  // is the other way round.
  if (gvga_sarnet || gvga_corvel) {
    unmanage("*syswMenuUsersWinButton");
  } else {
    unmanage("*syswMenuHelpSepWeb");
    unmanage("*syswMenuHelpWeb1");
    unmanage("*syswMenuHelpWeb2");
  }
  // XmNmessageWindow is a resource of XmMainWindow, so it is set only on a widget of that class.
  if (XmIsMainWindow(dialog->main_widget)) {
    XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  }
  // Room for 100 viewer characters, but no wider than the screen: a character width of 8 gives
  // 800, which a 640 pixel screen cuts to 640.
  int width = 100 * gvga_viewer_char_width;
  int display_width = WidthOfScreen(ScreenOfDisplay(gvga_display, gvga_screen));
  if (width > display_width) width = display_width;
  // The height is what the window's contents ask for; only the width is set.
  XtWidgetGeometry preferred;
  XtQueryGeometry(dialog->main_widget, nullptr, &preferred);
  // preferred.height is meaningful only when the CWHeight bit is set. Without the bit, or with a
  // height of 1 or less, 400 is used.
  Dimension height = (preferred.request_mode & CWHeight) && preferred.height > 1 ? preferred.height : 400;
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, height, nullptr);
  return 1;
}

void vga_message_system_window(VGA_SYSW_DESC *desc, NB_USHORT message) {
  if (desc == nullptr || desc->message_bar == nullptr) return;
  // Message 0 clears the bar.
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(message ? vga_msg(message) : ""));
}

// Blocks the window while there is nothing to work on. Making the main widget insensitive takes in
// all the widgets below it; vga_display_system_window with a non-zero mode lifts this again.
void vga_sysw_set_insensitive(VGA_SYSW_DESC *desc, NB_USHORT message) {
  if (desc == nullptr) return;
  vga_close_children(&desc->common, 0, 1);
  if (message) vga_message_system_window(desc, message);
  XtSetSensitive(desc->common.main_widget, False);
  XtVaSetValues(desc->message_bar, XmNsensitive, True, nullptr);
}

// Works in two stages. Mode 0 creates the window, insensitive and showing a message, without
// touching gvga_system. A non-zero mode fills in the existing window with title, node list,
// Windows menu and minimum size, and returns 0 if there is no window yet. It can be repeated.
NB_USHORT vga_display_system_window(NB_USHORT mode) {
  if (mode == 0) {
    VGA_DIALOG_DESC *dialog = nullptr;
    if (!vga_get_dialog(VGA_UID_SYSW, nullptr, nullptr, &dialog)) return 0;
    VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
    XtVaSetValues(dialog->shell, XmNtitle, vga_msg(VMSG(884)), XmNiconName, vga_msg(VMSG(884)), nullptr);
    vga_sysw_set_insensitive(desc, VMSG(876));
    vga_display_dialog(dialog);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = vga_system_window();
  if (dialog == nullptr) return 0;
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
  // The name without its padding, so that the read-only marker follows it.
  char name[129];
  // The name field is 128 bytes and may have no NUL, hence the extra byte.
  std::memcpy(name, gvga_system->sna_net_name, 128);
  name[128] = '\0';
  vga_strip_spaces(name);
  char title[256];
  vga_print_msg(title, sizeof title, vga_msg(gvga_read_only ? VMSG(883) : VMSG(882)), "s", name);
  XtVaSetValues(dialog->shell, XmNtitle, title, XmNiconName, title, nullptr);
  if (!XtIsSensitive(dialog->main_widget)) XtSetSensitive(dialog->main_widget, True);
  vga_message_system_window(desc, 0);
  // Comes after the main widget is sensitive again, so the individual buttons end up in the state
  // the selection calls for.
  vga_sysw_set_button_states(dialog);

  // The node list.
  VGA_VIEWER_ROOT *root = &gvga_system->system_viewer_root;
  root->window = dialog;
  // The list is attached to its widgets only once; a repeated call just moves the outline back to
  // the first line.
  if (!root->displayed) vga_viewer_display_root(root, desc->nodes, desc->h_scroll, desc->v_scroll);
  if (VGA_VIEWER_ITEM *first = vga_viewer_first_line(root)) {
    // Only the outline is placed here; select_count is left alone, so no node becomes selected by
    // this.
    root->outline_viewer = first;
    vga_update_viewer(root, first);
  }

  // The Windows menu: one entry per node, in the order of the node list.
  vga_remove_all_node_window_widgets(desc->window_menu);
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    vga_add_node_window_widget(node, desc->window_menu);
  }

  // The smallest size that shows the toolbar, the menu bar and the message bar.
  set_toolbar_width(dialog, desc->button_zoom, 0);
  // Climbs from the stop button's frame to the box around the toolbar row and to that box's
  // holder, testing each step for null, to find the height the toolbar takes up.
  Widget row = desc->button_stop ? XtParent(desc->button_stop) : nullptr;
  Widget row_box = row ? XtParent(row) : nullptr;
  Widget holder = row_box ? XtParent(row_box) : nullptr;
  int extra = 0;
  if (row_box) {
    extra = dim(row_box, XmNheight) + 2 * dim(row_box, XmNborderWidth);
  }
  if (holder) {
    // For example, a box of height 40 with border 1 gives 42; a holder with no border, margin 3
    // and shadow 2 adds 10, so extra is 52.
    extra += 2 * (dim(holder, XmNborderWidth) + dim(holder, XmNmarginHeight) + dim(holder, XmNshadowThickness));
  }
  Widget menu_bar = find(dialog, "*syswMenuBar");
  set_window_height(dialog, menu_bar, desc->message_bar, extra);
  XmProcessTraversal(desc->nodes, XmTRAVERSE_CURRENT);
  return 1;
}

// A close that is not forced is treated as a request to leave the program: it goes to
// vga_check_exit_ok and the window's state is left untouched. Only a forced close takes the node
// list off the window and clears the window slot.
NB_USHORT vga_sysw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  if (!forced) {
    vga_check_exit_ok();
    return 0;
  }
  if (gvga_system) {
    VGA_VIEWER_ROOT *root = &gvga_system->system_viewer_root;
    if (root->displayed) vga_viewer_undisplay(root);
    // From here on vga_system_window returns null, which turns the commands and help actions above
    // into no-ops.
    if (gvga_system->gui_data.system_window == dialog) gvga_system->gui_data.system_window = nullptr;
  }
  dialog->parent_item = nullptr;
  return 0;
}

void vga_raise_sys_window(Widget, XtPointer, XtPointer) {
  if (VGA_DIALOG_DESC *desc = vga_system_window()) vga_raise_dialog(desc);
}
