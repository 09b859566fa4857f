// The session security window (vgaslscw.h).
#include "vga/services/vgaslscw.h"

#include <Xm/DrawnB.h>
#include <Xm/Xm.h>

#include <cstring>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgaslscd.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"

namespace {
// A title or hint message of the catalog (its arguments are no help key).
constexpr NB_USHORT kit_message(int number) { return static_cast<NB_USHORT>(VMSG(number)); }

// State of one session security window on top of the common dialog part. The rows themselves hang
// off the node, in slsec_viewer_root and slsec_tree, so closing the window detaches the list but
// leaves the entries in place.
struct VGA_SLSCW_DESC {
  VGA_DIALOG_DESC common;  // common.parent_item: the node
  Widget items, button_add, button_modify, button_delete, button_copy, button_done, h_scroll, v_scroll;
  Widget window_form, buttons_form, header;
  // The form's normal colours, read on opening. They are swapped while the list has the focus and
  // put back when it leaves or the window closes.
  Pixel form_background, form_foreground;
  // Written by vga_slscw_set_button_states alone; Modify and Copy test it before they look up the
  // selected entry.
  NB_USHORT single_selection;
  NB_USHORT focused;         // the window form shows that the list has the focus
  // Held here so that walk_state can hand it back to the kit for a window of this kind.
  VGA_KIT_WALK_STATE walk;   // the delete walk now running
  // A handle and not a pointer: questions and verb answers come between the steps of a walk, so
  // the node is looked up afresh each time.
  NB_ULONG walk_node;        // the handle of the node whose entries it deletes
};

// Ties the widget fields to their names in the dialog. vga_get_widgets_sl_security_window gives up
// when this binding fails, so a name changed here must change in the widget tree too.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SLSCW_DESC, items, "DrawArea"),
    VGA_BIND(VGA_SLSCW_DESC, button_add, "AddButton"),
    VGA_BIND(VGA_SLSCW_DESC, button_modify, "ModifyButton"),
    VGA_BIND(VGA_SLSCW_DESC, button_delete, "DeleteButton"),
    VGA_BIND(VGA_SLSCW_DESC, button_copy, "CopyButton"),
    VGA_BIND(VGA_SLSCW_DESC, button_done, "DoneButton"),
    VGA_BIND(VGA_SLSCW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_SLSCW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_SLSCW_DESC, window_form, "WindowForm"),
    VGA_BIND(VGA_SLSCW_DESC, buttons_form, "ButtonsForm"),
    VGA_BIND(VGA_SLSCW_DESC, header, "Header"),
};

constexpr int kLuLen = 8;
// Room for a fully qualified partner name: a network name of 8, a dot and an LU name of 8.
constexpr int kPartnerLen = 17;
constexpr int kNodeNameLen = 128;

// Passes null through, so that callers can chain slscw, node_of and a single null test at the end.
VGA_SLSCW_DESC *slscw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_SLSCW_DESC>(dialog, VGA_UID_SLSCW) : nullptr;
}
VGA_SLSCW_DESC *of_widget(Widget w) {
  VGA_DIALOG_DESC *d = w ? vga_widget_desc(w) : nullptr;
  // The dialog id is tested before the cast, so a widget that belongs to another kind of dialog
  // gives null.
  return d != nullptr && d->dialog_id == VGA_UID_SLSCW ? slscw(d) : nullptr;
}
// Null for a null window and also after vga_slscw_close_proc, which clears parent_item.
VGA_NODE *node_of(VGA_SLSCW_DESC *desc) { return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr; }
VGA_SLSCW_DESC *window_of(VGA_NODE *node) {
  return node && node->gui_data.slsec_window ? slscw(node->gui_data.slsec_window) : nullptr;
}

VGA_SLSEC_DEF *entry_of(void *r) { return static_cast<VGA_SLSEC_DEF *>(r); }
// The local LU name is not taken from the entry's own verb data: it comes from the parent LU's, so
// the entry must still be linked to its parent here.
const unsigned char *lu_name_of(const VGA_SLSEC_DEF *e) { return VGA_LU62_ENTRY::name::ptr(e->parent->vcb); }
const unsigned char *partner_of(const VGA_SLSEC_DEF *e) { return VGA_SLSEC_ENTRY::partner_name::ptr(e->vcb); }

void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  // Control asks to extend the selection and Shift to select a range. Both stay 0 when there is no
  // event, which makes the press a plain selection.
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // The event is a union, so the modifier state is read from the member that fits its type. For
  // other event types the state stays 0.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// Colours the form and its header together. Callers show the focus by passing the two form colours
// in reverse order.
void paint_window_form(VGA_SLSCW_DESC *desc, Pixel background, Pixel foreground) {
  XtVaSetValues(desc->window_form, XmNbackground, background, XmNforeground, foreground, nullptr);
  vga_set_colours(desc->header, background, foreground);
}

// ---------------------------------------------------------------- the delete walk
VGA_NODE *walk_node(VGA_DIALOG_DESC *window) {
  // Goes from the window to the stored handle and from there to the node. The result can be null,
  // so the walk's answer step tests it before using it.
  VGA_SLSCW_DESC *desc = slscw(window);
  return desc ? vga_kit_record<VGA_NODE>(desc->walk_node) : nullptr;
}

// How the kit's walk handles this kind of record: next entry, its row, its handle, the question to
// ask, the verb to send and the processing of the answer. The records are the node's VGA_SLSEC_DEF
// entries, in tree order.
const VGA_KIT_WALK kWalk = {
    [](void *r) -> void * { return ntl_avl_next(&entry_of(r)->leaf); },
    [](void *r) { return &entry_of(r)->viewer; },
    [](void *r) { return entry_of(r)->corr; },
    nullptr,
    [](VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
      // The names are passed with the "es" format and fixed widths of 8 and 17, since they are
      // fixed-length fields of the verb data and not C strings.
      vga_display_confirm_dialog(window, VMSG(1170), "confirmdeleteslsec", answer, value, several, several, "es es",
                                 kLuLen, lu_name_of(entry_of(r)), kPartnerLen, partner_of(entry_of(r)));
    },
    [](VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) -> NB_USHORT {
      return vga_issue_del_lu_lu_password(entry_of(r), corr, completion);
    },
    [](VGA_DIALOG_DESC *window, VGA_WORK *work) {
      V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_LU_LU_PASSWORD);
      // The answer is applied to the node whose walk it was, found through walk_node. Nothing is
      // processed when that lookup gives null.
      if (VGA_NODE *node = walk_node(window)) vga_process_del_lu_lu_password(work, node);
    },
};

// Registered with the kit at start-up, which uses it to find the walk of a given window.
VGA_KIT_WALK_STATE *walk_state(VGA_DIALOG_DESC *window) {
  VGA_SLSCW_DESC *desc = slscw(window);
  return desc ? &desc->walk : nullptr;
}

// The title row can be selected like an entry, so the type is compared before the record is cast.
// Null means that no entry is selected.
VGA_SLSEC_DEF *selected_entry(VGA_NODE *node) {
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = vga_viewer_get_selection(&node->slsec_viewer_root, &type);
  return type == VGA_VIEWER_SLSEC ? entry_of(record) : nullptr;
}

void focus_list(VGA_DIALOG_DESC *window) {
  VGA_SLSCW_DESC *desc = slscw(window);
  // The focus is moved only once the window is displayed and its draw area is bound.
  if (desc != nullptr && window->displayed && desc->items) XmProcessTraversal(desc->items, XmTRAVERSE_CURRENT);
}

const VGA_CALLBACK_ROW gvga_slscw_callbacks[] = {VGA_CB(vga_slscw_add),    VGA_CB(vga_slscw_delete),
                                                 VGA_CB(vga_slscw_modify), VGA_CB(vga_slscw_copy),
                                                 VGA_CB(vga_slscw_focus),  VGA_CB(vga_slscw_disarm)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_sl_security_window(request.node); }

void title_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  // The title row's record is the node itself, which gives the decoration both the viewer root and
  // the title item.
  if (node != nullptr) vga_viewer_add_underline(&node->slsec_viewer_root, &node->slsec_title, x, y, vga_msg(VMSG(1168)));
}
}  // namespace

// ---------------------------------------------------------------- the window
VGA_DIALOG_DESC *vga_sl_security_window_of(VGA_NODE *node) {
  VGA_SLSCW_DESC *desc = window_of(node);
  return desc ? &desc->common : nullptr;
}

NB_USHORT vga_display_sl_security_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // A node has one window at most: its slot is tested first, and an open window is only raised,
  // with its selection left alone.
  if (node->gui_data.slsec_window != nullptr) {
    vga_raise_dialog(node->gui_data.slsec_window);
    return 1;
  }
  // The node's own window is the parent when it is open, otherwise the main window.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_SLSCW, parent, node, &dialog)) return 0;
  VGA_SLSCW_DESC *desc = slscw(dialog);
  if (desc == nullptr) return 0;
  // Must come before any focus painting, because these values are what vga_slscw_focus and the
  // close procedure restore.
  XtVaGetValues(dialog->main_widget, XmNbackground, &desc->form_background, XmNforeground, &desc->form_foreground,
                nullptr);
  desc->focused = 0;
  node->gui_data.slsec_window = dialog;
  // Run before the window is shown, so the buttons match a selection that may remain in the node's
  // row tree.
  vga_slscw_set_button_states(dialog);
  vga_kit_title(dialog, kit_message(1171), "cs", kNodeNameLen, node->name);
  VGA_VIEWER_ROOT *root = &node->slsec_viewer_root;
  root->window = dialog;
  if (VGA_VIEWER_ITEM *first = vga_viewer_first_line(root)) root->outline_viewer = first;
  // The node's rows are drawn in one widget at a time. If they are still attached to another draw
  // area they are detached first, and the next test then attaches them to this one.
  if (root->displayed && root->draw_widget != desc->items) vga_viewer_undisplay(root);
  if (!root->displayed) vga_viewer_display_root(root, desc->items, desc->h_scroll, desc->v_scroll);
  // A shell can be shown again after a close, so it is realized only the first time.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  vga_display_dialog(dialog);
  vga_set_minimum_height(dialog);
  vga_set_toolbar_width(dialog, desc->button_done, 20);
  return 1;
}

NB_USHORT vga_get_widgets_sl_security_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SLSCW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The leading asterisk is the Xt loose binding, which finds the widget at any depth below the
  // dialog.
  for (const char *name : {"*slscwslscIcon", "*slscwslscLabel", "*slscwHelpButton"}) vga_put_widget_context(dialog, name);
  vga_put_widget_pixmap(dialog, "*slscwslscIcon", VGA_ICON_SESSSEC);
  return 1;
}

NB_USHORT vga_slscw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_SLSCW_DESC *desc = slscw(dialog);
  if (desc == nullptr) return 1;
  if (VGA_NODE *node = node_of(desc)) {
    VGA_VIEWER_ROOT *root = &node->slsec_viewer_root;
    // Detaches the rows only when they are drawn in this window's area; the same ownership test
    // guards the two pointers below.
    if (root->displayed && root->draw_widget == desc->items) vga_viewer_undisplay(root);
    if (root->window == dialog) root->window = nullptr;
    if (node->gui_data.slsec_window == dialog) node->gui_data.slsec_window = nullptr;
  }
  // Puts the normal colours back, so the next opening does not read or show the swapped pair.
  if (desc->focused) {
    paint_window_form(desc, desc->form_background, desc->form_foreground);
    desc->focused = 0;
  }
  // From here on node_of gives null, so a late callback on one of the window's widgets does
  // nothing.
  desc->common.parent_item = nullptr;
  return 1;
}

// Sets the buttons from the node's selection: nothing or the title alone turns all three off, one
// entry turns all three on, and three rows leave only Delete on. Called on opening, after a press
// on a row and after vga_sl_security_select. A null or closed window is ignored.
void vga_slscw_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_SLSCW_DESC *desc = slscw(window);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  const NB_LONG count = node->slsec_viewer_root.select_count;
  // The title row is never an entry: only entries count.
  const bool one = count == 1 && selected_entry(node) != nullptr;
  desc->single_selection = one ? 1 : 0;
  vga_set_sensitive(desc->button_modify, one ? 1 : 0);
  vga_set_sensitive(desc->button_copy, one ? 1 : 0);
  // With one row selected, Delete needs it to be an entry. With more than one the count is enough,
  // without looking at the rows.
  vga_set_sensitive(desc->button_delete, count >= 1 && (count > 1 || one) ? 1 : 0);
}

// A null entry asks the dialog for a new definition.
void vga_slscw_add(Widget w, XtPointer, XtPointer) {
  if (VGA_NODE *node = node_of(of_widget(w))) vga_display_sl_security_dialog(node, nullptr, 0);
}

void vga_slscw_modify(Widget w, XtPointer, XtPointer) {
  VGA_SLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  // This procedure is also the row's zoom_proc, so it can be reached without the button. It
  // therefore repeats the test that the button's sensitivity stands for.
  if (node == nullptr || !desc->single_selection) return;
  if (VGA_SLSEC_DEF *e = selected_entry(node)) vga_display_sl_security_dialog(node, e, 0);
}

void vga_slscw_copy(Widget w, XtPointer, XtPointer) {
  VGA_SLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || !desc->single_selection) return;
  // The last argument, 1, is what sets Copy apart from Modify; both start from the same selected
  // entry.
  if (VGA_SLSEC_DEF *e = selected_entry(node)) vga_display_sl_security_dialog(node, e, 1);
}

void vga_slscw_delete(Widget w, XtPointer, XtPointer) {
  VGA_SLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // Set before the walk starts, because the walk's steps find their node only through this handle.
  desc->walk_node = node->corr;
  vga_kit_walk_start(&desc->common, &desc->walk, &kWalk, AVL_FIRST(node->slsec_tree));
}

void vga_slscw_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_SLSCW_DESC *desc = of_widget(w);
  if (desc == nullptr) return;
  const char *which = static_cast<const char *>(client_data);
  // The client data is text: a first character of '1' means that the focus enters the list, and
  // anything else, null included, that it leaves.
  const bool entering = which != nullptr && which[0] == '1';
  if (entering && !desc->focused) {
    paint_window_form(desc, desc->form_foreground, desc->form_background);
    // Set before the focus is moved, so that a focus callback caused by the move finds the state
    // already changed and does nothing.
    desc->focused = 1;
    if (desc->items) XmProcessTraversal(desc->items, XmTRAVERSE_CURRENT);
  } else if (!entering && desc->focused) {
    paint_window_form(desc, desc->form_background, desc->form_foreground);
    desc->focused = 0;
  }
}

// Runs after vga_slscw_arm_cb has changed the selection, which is when the buttons have to follow
// it.
void vga_slscw_disarm(Widget w, XtPointer, XtPointer) {
  if (VGA_SLSCW_DESC *desc = of_widget(w)) vga_slscw_set_button_states(&desc->common);
}

void vga_sl_security_select(VGA_SLSEC_DEF *entry) {
  // The node is reached through the entry's parent LU, so an entry that is not linked yet is
  // ignored.
  if (entry == nullptr || entry->parent == nullptr) return;
  VGA_NODE *node = entry->parent->parent;
  VGA_SLSCW_DESC *desc = window_of(node);
  if (desc == nullptr) return;
  // No extend and no range, so this replaces the selection. The buttons are refreshed last because
  // they depend on it.
  vga_viewer_select(&entry->viewer, &node->slsec_viewer_root, 0, 0, 0, 0);
  vga_viewer_set_view(&entry->viewer, &node->slsec_viewer_root);
  vga_slscw_set_button_states(&desc->common);
}

// ---------------------------------------------------------------- item types
int vga_create_sl_security_title_viewer_text(void *, char *text) {
  // The buffer must hold VGA_VIEWER_MAX_TEXT_LENGTH characters and a final null; the length
  // returned leaves the null out.
  vga_print_msg(text, VGA_VIEWER_MAX_TEXT_LENGTH + 1, vga_msg(VMSG(1167)), "");
  return static_cast<int>(std::strlen(text));
}

// The LU names only: the password is never shown.
int vga_create_sl_security_viewer_text(void *data, char *text) {
  const VGA_SLSEC_DEF *e = static_cast<const VGA_SLSEC_DEF *>(data);
  vga_print_msg(text, VGA_VIEWER_MAX_TEXT_LENGTH + 1, vga_msg(VMSG(1169)), "ea ea", kLuLen, lu_name_of(e),
                kPartnerLen, partner_of(e));
  return static_cast<int>(std::strlen(text));
}

void vga_slscw_arm_cb(void *data, void *call_data) {
  VGA_SLSEC_DEF *e = static_cast<VGA_SLSEC_DEF *>(data);
  if (e == nullptr || e->parent == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  // The selection changes on the press itself. The button states follow later, in
  // vga_slscw_disarm.
  vga_viewer_select(&e->viewer, &e->parent->parent->slsec_viewer_root, extend, range, 0, 0);
}

void vga_slscw_act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A first click only selects. A count other than 1, such as the second click of a double click,
  // opens the entry for a change.
  if (cb == nullptr || cb->click_count == 1) return;
  VGA_SLSEC_DEF *e = static_cast<VGA_SLSEC_DEF *>(data);
  if (e && e->parent) vga_display_sl_security_dialog(e->parent->parent, e, 0);
}

namespace {
int title_icon(void *) { return VGA_ICON_BLANK; }
int entry_icon(void *) { return VGA_ICON_SESSSEC; }
}  // namespace

void vga_install_sl_security_window() {
  VGA_DIALOG_ROW row =
      vga_dialog_row<VGA_SLSCW_DESC>(VGA_UID_SLSCW, vga_get_widgets_sl_security_window, vga_slscw_close_proc,
                                     gvga_slscw_callbacks);
  // Delete, zoom and add requests share the button callbacks, so those callbacks must check the
  // selection for themselves.
  row.delete_proc = vga_slscw_delete;
  row.zoom_proc = vga_slscw_modify;
  row.add_proc = vga_slscw_add;
  row.focus_list = focus_list;
  vga_install_dialog_row(row);
  vga_kit_walk_register(VGA_UID_SLSCW, walk_state);
  // The title row has no arm, disarm or activate procedure; only its text, icon and decoration are
  // given.
  gvga_viewer_desc[VGA_VIEWER_SLSEC_TITLE] =
      VGA_VIEWER_DESC{vga_create_sl_security_title_viewer_text, title_icon, 1, nullptr, nullptr, nullptr, nullptr,
                      title_decor, nullptr, 0, 0, 0};
  // Arm selects, disarm refreshes the buttons and activate opens the dialog. The button-state
  // procedure is given too, for selection changes made outside these callbacks.
  gvga_viewer_desc[VGA_VIEWER_SLSEC] =
      VGA_VIEWER_DESC{vga_create_sl_security_viewer_text, entry_icon, 1, vga_slscw_arm_cb, vga_slscw_disarm,
                      vga_slscw_act_cb, nullptr, nullptr, vga_slscw_set_button_states, 0, 0, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_SL_SECURITY, open_request);
  vga_install_sl_security_dialog();
}
