// The modes window (vgamodew.h).
//
// Deleting walks the selected modes in the order of their list through the
// kit's delete walk: the SNA-defined modes and the default mode are reported
// and skipped, the others asked about one at a time (yes to all is the walk's
// own flag, so it survives the completions between the deletes).
#include "vga/lus/vgamodew.h"

#include <Xm/DrawnB.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"
#include "vga/lus/vgamoded.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vganofms.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
constexpr NB_USHORT kTitle655 = VMSG(655);
using M = VGA_MODE_RECORD;

// The window's own record, built on the common dialog part. The button handlers, the delete walk
// and the verb completions all find their state here, reaching it from a widget, a dialog pointer
// or the node's mode_window slot.
struct VGA_MODEW_DESC {
  VGA_DIALOG_DESC common;
  Widget modes, h_scroll, v_scroll, button_delete, button_modify, button_copy, button_default, window_form;
  // The form's normal colours, read when the window opens and before any swap. Both focus loss and
  // closing restore from them, so they must not be refreshed while form_inverted is 1.
  Pixel form_background, form_foreground;
  // Cached by vga_modew_set_button_states and tested by vga_modew_modify, so a selection change
  // that skips that function leaves it stale.
  NB_USHORT single_selection;
  NB_USHORT form_inverted;
  // Progress of a delete that spans several boxes and verb completions. It is cleared on opening
  // and on closing, so a walk does not carry over into another opening.
  VGA_KIT_WALK_STATE walk;
};

// Pairs each widget member with its widget name. vga_get_widgets_mode_window gives up when this
// binding fails, so a renamed member or widget has to be changed here too.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_MODEW_DESC, modes, "DrawArea"),
    VGA_BIND(VGA_MODEW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_MODEW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_MODEW_DESC, button_delete, "DeleteButton"),
    VGA_BIND(VGA_MODEW_DESC, button_modify, "ModifyButton"),
    VGA_BIND(VGA_MODEW_DESC, button_copy, "CopyButton"),
    VGA_BIND(VGA_MODEW_DESC, button_default, "DefaultButton"),
    VGA_BIND(VGA_MODEW_DESC, window_form, "WindowForm"),
};

// A null dialog gives null instead of reaching the cast, which lets callers pass an empty
// mode_window slot or the description of a widget without checking first.
VGA_MODEW_DESC *modew(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_MODEW_DESC>(dialog, VGA_UID_MODEW) : nullptr;
}
// parent_item is the node that vga_display_mode_window handed to vga_get_dialog, which is what
// makes this cast valid. The description itself must not be null.
VGA_NODE *node_of(VGA_MODEW_DESC *desc) { return static_cast<VGA_NODE *>(desc->common.parent_item); }

// With next_mode this gives the tree order, which is also the order in which a delete visits the
// modes.
VGA_MODE_DEF *first_mode(VGA_NODE *node) { return static_cast<VGA_MODE_DEF *>(AVL_FIRST(node->mode_def_tree)); }
VGA_MODE_DEF *next_mode(VGA_MODE_DEF *mode) { return static_cast<VGA_MODE_DEF *>(ntl_avl_next(&mode->leaf)); }

// The one selected mode of the window's node, or null.
VGA_MODE_DEF *selected_mode(VGA_MODEW_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return nullptr;
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(&node->mode_viewer_root, &type);
  // The record is cast only when the viewer reports a mode item. The type starts at 0, so a call
  // that leaves it unset is judged by that value.
  return type == VGA_VIEWER_MODE ? static_cast<VGA_MODE_DEF *>(record) : nullptr;
}

// The press's modifiers: Control extends the selection, Shift selects a range.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  // XEvent is a union, so the state is read from the member that matches the event type. Other
  // event types leave it 0 and count as a plain press. Control and Shift together set both flags.
  unsigned int state = 0;
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// ---------------------------------------------------------------- the delete walk
void *walk_next(void *record) { return next_mode(static_cast<VGA_MODE_DEF *>(record)); }
VGA_VIEWER_ITEM *walk_item(void *record) { return &static_cast<VGA_MODE_DEF *>(record)->viewer; }
NBA_HANDLE walk_corr(void *record) { return static_cast<VGA_MODE_DEF *>(record)->corr; }

// Returns 1 when the mode may not be deleted and a box says why, 0 when the walk may go on to ask.
// The box receives go_on and value, so dismissing it resumes the walk at the next step instead of
// ending it.
NB_USHORT walk_refusal(VGA_DIALOG_DESC *window, void *record, VGA_BOX_PROC go_on, NB_ULONG value, NB_USHORT *) {
  VGA_MODE_DEF *mode = static_cast<VGA_MODE_DEF *>(record);
  const char *name = reinterpret_cast<const char *>(M::name::ptr(mode->vcb));
  // Tested before the default check, so a mode that is both SNA-defined and the default is
  // reported once, with message 654.
  if (mode->sna_defined) {
    // An earlier question may still be on screen from the previous mode; it is closed before the
    // information box takes its place.
    vga_close_confirm_dialog(window);
    vga_display_info_dialog(window, VMSG(654), "cantdeletesnamode", go_on, value, "es", 8, name);
    return 1;
  }
  if (vga_modew_is_default(mode)) {
    vga_close_confirm_dialog(window);
    vga_display_info_dialog(window, VMSG(653), "cantdeletedefaultmode", go_on, value, "es", 8, name);
    return 1;
  }
  return 0;
}

void walk_ask(VGA_DIALOG_DESC *window, void *record, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  VGA_MODE_DEF *mode = static_cast<VGA_MODE_DEF *>(record);
  vga_display_confirm_dialog(window, VMSG(652), "confirmdeletemode", answer, value, several, several, "es", 8,
                             reinterpret_cast<const char *>(M::name::ptr(mode->vcb)));
}

// The walk's correlator and completion pass straight through to the verb, so the walk continues
// when the delete completes. The result tells the walk whether the verb was issued.
NB_USHORT walk_issue(VGA_DIALOG_DESC *, void *record, NB_ULONG corr, VGA_COMPLETION_PROC completion) {
  return vga_issue_del_mode(static_cast<VGA_MODE_DEF *>(record), corr, completion);
}

// Runs when a delete completes, which may be after the window has closed. The node then comes from
// the verb's target instead of the window, so the store is still brought up to date.
void walk_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  VGA_MODEW_DESC *desc = window ? modew(window) : nullptr;
  VGA_NODE *node = desc ? node_of(desc) : vga_node_of_target(work->target);
  if (node != nullptr) vga_process_del_mode(work, node);
  // Follows the store update so that the buttons reflect the selection count left after the
  // delete.
  if (desc != nullptr) vga_modew_set_button_states(window);
}

// Filled by position: the order must match the members of VGA_KIT_WALK.
const VGA_KIT_WALK kModeWalk = {walk_next, walk_item, walk_corr, walk_refusal, walk_ask, walk_issue, walk_apply};

// Registered with the kit at start-up so that it can get from a window back to its walk. A window
// that is gone or of another kind yields null.
VGA_KIT_WALK_STATE *walk_state_of(VGA_DIALOG_DESC *window) {
  VGA_MODEW_DESC *desc = modew(window);
  return desc ? &desc->walk : nullptr;
}

// Adapts the node window's open request to vga_display_mode_window, passing on the node only.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_mode_window(request.node); }
void no_drag(void *, NB_USHORT, NB_USHORT) {}
}  // namespace

// ---------------------------------------------------------------- item type
NB_USHORT vga_modew_is_default(const VGA_MODE_DEF *mode) {
  // A mode not attached to a node has no defaults to compare with and counts as not the default.
  if (mode == nullptr || mode->parent == nullptr) return 0;
  // Both names are fixed eight-byte fields in the same encoding, so they are compared as raw
  // bytes, padding included.
  return std::memcmp(M::name::ptr(mode->vcb), VGA_NODE_DEFAULTS::mode_name::ptr(mode->parent->defaults), 8) == 0
             ? 1
             : 0;
}

// Builds the line from the stored block each time, so a change of default shows as soon as the
// line's text is made again. Returns the length after truncation.
int vga_create_mode_def_viewer_text(void *data, char *text) {
  const VGA_MODE_DEF *mode = static_cast<const VGA_MODE_DEF *>(data);
  char description[M::description::width + 1];
  std::memcpy(description, M::description::ptr(mode->vcb), M::description::width);
  // The field need not end in a null, so the copy has one extra byte for it. The next line cuts
  // the text further at VGA_DESCRIPTION_LEN, which must not exceed the field's width or the write
  // would leave the buffer.
  description[M::description::width] = '\0';
  description[VGA_DESCRIPTION_LEN] = '\0';
  const NB_USHORT message = vga_modew_is_default(mode) ? VMSG(651) : VMSG(650);
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(message), "ea s", 8,
                reinterpret_cast<const char *>(M::name::ptr(mode->vcb)), description);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_choose_mode_def_viewer_icon(void *) { return VGA_ICON_MODE; }

// The press only changes the selection; the buttons follow on release, through vga_modew_disarm.
void vga_modew_mode_arm_cb(void *data, void *call_data) {
  VGA_MODE_DEF *mode = static_cast<VGA_MODE_DEF *>(data);
  if (mode == nullptr || mode->parent == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&mode->viewer, &mode->parent->mode_viewer_root, extend, range, 0, 0);
}

void vga_modew_mode_act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A single click has already done its work in the arm callback. A click count of 2 passes this
  // test and opens the mode for change.
  if (cb == nullptr || cb->click_count == 1) return;
  VGA_MODE_DEF *mode = static_cast<VGA_MODE_DEF *>(data);
  if (mode == nullptr || mode->parent == nullptr) return;
  vga_display_mode_dialog(mode->parent, mode, 0);
}

// ---------------------------------------------------------------- buttons and focus
void vga_modew_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_MODEW_DESC *desc = modew(window);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  // Without a node the count is 0 and every button goes grey. With three modes selected, Delete
  // alone is usable and single_selection becomes 0.
  const NB_LONG selected = node ? node->mode_viewer_root.select_count : 0;
  desc->single_selection = selected == 1 ? 1 : 0;
  vga_set_sensitive(desc->button_delete, selected >= 1 ? 1 : 0);
  vga_set_sensitive(desc->button_modify, selected == 1 ? 1 : 0);
  vga_set_sensitive(desc->button_copy, selected == 1 ? 1 : 0);
  vga_set_sensitive(desc->button_default, selected == 1 ? 1 : 0);
}

// Serves both as a named widget callback and as the disarm entry of the mode item type, so it must
// cope with widgets whose dialog is not this window.
void vga_modew_disarm(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = vga_widget_desc(w);
  if (modew(dialog)) vga_modew_set_button_states(dialog);
}

// The client data is a string whose first character decides: '1' swaps the form's colours and
// moves the keyboard focus to the drawing area, '0' puts the saved colours back. Any other value
// trips the assertion.
void vga_modew_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_MODEW_DESC *desc = modew(vga_widget_desc(w));
  const char *val = static_cast<const char *>(client_data);
  if (desc == nullptr || val == nullptr) return;
  if (*val == '1') {
    XtVaSetValues(desc->window_form, XmNbackground, desc->form_foreground, XmNforeground, desc->form_background,
                  nullptr);
    desc->form_inverted = 1;
    if (desc->modes) XmProcessTraversal(desc->modes, XmTRAVERSE_CURRENT);
  } else if (*val == '0') {
    XtVaSetValues(desc->window_form, XmNbackground, desc->form_background, XmNforeground, desc->form_foreground,
                  nullptr);
    desc->form_inverted = 0;
  } else {
    v0_assert(__FILE__, __LINE__, "val == '1' || val == '0'");
  }
}

// ---------------------------------------------------------------- commands
void vga_modew_add(Widget w, XtPointer, XtPointer) {
  VGA_MODEW_DESC *desc = modew(vga_widget_desc(w));
  if (desc == nullptr || node_of(desc) == nullptr) return;
  vga_display_mode_dialog(node_of(desc), nullptr, 0);
}

void vga_modew_copy(Widget w, XtPointer, XtPointer) {
  VGA_MODEW_DESC *desc = modew(vga_widget_desc(w));
  if (desc == nullptr) return;
  if (VGA_MODE_DEF *mode = selected_mode(desc)) vga_display_mode_dialog(node_of(desc), mode, 1);
}

void vga_modew_modify(Widget w, XtPointer, XtPointer) {
  VGA_MODEW_DESC *desc = modew(vga_widget_desc(w));
  // Relies on the cached flag, so with two modes selected nothing opens even if the call did not
  // come from the button.
  if (desc == nullptr || !desc->single_selection) return;
  if (VGA_MODE_DEF *mode = selected_mode(desc)) vga_display_mode_dialog(node_of(desc), mode, 0);
}

void vga_modew_delete(Widget w, XtPointer, XtPointer) {
  VGA_MODEW_DESC *desc = modew(vga_widget_desc(w));
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || node->mode_viewer_root.select_count < 1) return;
  // The walk starts at the first mode of the tree, not at the first selected one; walk_item gives
  // the kit each mode's viewer item.
  vga_kit_walk_start(&desc->common, &desc->walk, &kModeWalk, first_mode(node));
}

void vga_modew_default(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = vga_widget_desc(w);
  if (modew(dialog)) vga_modew_make_default(dialog);
}

void vga_modew_make_default(VGA_DIALOG_DESC *window) {
  VGA_MODEW_DESC *desc = modew(window);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  VGA_MODE_DEF *mode = selected_mode(desc);
  if (node == nullptr || mode == nullptr || node->mode_viewer_root.select_count != 1) return;
  if (vga_modew_is_default(mode)) return;  // the default already: nothing to send
  unsigned char defaults[VGA_NODE_DEFAULTS_LEN];
  // The verb carries the whole set of defaults, so the other values are copied along and only the
  // mode name is replaced. The node's own copy stays as it is until the completion succeeds.
  std::memcpy(defaults, node->defaults, sizeof defaults);
  VGA_NODE_DEFAULTS::mode_name::set(defaults, M::name::ptr(mode->vcb));
  if (!vga_issue_def_defaults(defaults, node, vga_modew_default_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // Greys the button while the verb is outstanding; the completion sets it again from the
  // selection.
  vga_set_sensitive(desc->button_default, 0);
}

// The node is looked up again from the correlator because it may have gone while the verb was
// queued. The window is likewise taken from the node's slot and may be null: a success is still
// stored, but an error is shown only in an open window.
void vga_modew_default_cb(VGA_WORK *work) {
  VGA_NODE *node = vga_kit_record<VGA_NODE>(work->corr);
  if (node == nullptr) return;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_MODEW_DESC *desc = modew(node->gui_data.mode_window);
  if (head->primary_rc == NAP_OK) {
    vga_process_def_defaults(work, node);
  } else if (desc != nullptr) {
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "modew", nullptr, 0, "s", text);
      // The message text belongs to the caller and is released once the box has been given it.
      std::free(text);
    }
  }
  // Runs after success and failure alike, so a refused change makes the Default button usable
  // again.
  if (desc != nullptr) vga_modew_set_button_states(&desc->common);
}

// ---------------------------------------------------------------- the window
NB_USHORT vga_display_mode_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  if (VGA_DIALOG_DESC *open = node->gui_data.mode_window) {
    vga_raise_dialog(open);
    return 1;
  }
  // The window hangs under the node's own window when that is open, otherwise under the main
  // dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_MODEW, parent, node, &dialog)) return 0;
  VGA_MODEW_DESC *desc = modew(dialog);
  // Must come before the first focus change, or the swapped colours would be saved as the normal
  // ones.
  XtVaGetValues(desc->window_form, XmNbackground, &desc->form_background, XmNforeground, &desc->form_foreground,
                nullptr);
  desc->form_inverted = 0;
  desc->walk = VGA_KIT_WALK_STATE{};
  node->gui_data.mode_window = dialog;
  VGA_VIEWER_ROOT *root = &node->mode_viewer_root;
  root->window = dialog;
  vga_modew_set_button_states(dialog);
  // The viewer tree belongs to the node and can outlive a window. If it is still drawn in another
  // widget it is taken down first, and the next test then draws it in this one.
  if (root->displayed && root->draw_widget != desc->modes) vga_viewer_undisplay(root);
  if (!root->displayed) vga_viewer_display_root(root, desc->modes, desc->h_scroll, desc->v_scroll);
  vga_viewer_key_move(root, VGA_VIEWER_MOVE_UP, 0, 0);
  vga_kit_title(dialog, kTitle655, "cs", VGA_NODE_NAME_LENGTH, node->name);
  vga_display_dialog(dialog);
  vga_set_minimum_height(dialog);
  vga_set_toolbar_width(dialog, XtNameToWidget(dialog->main_widget, "*modewHelpButton"), 20);
  return 1;
}

NB_USHORT vga_get_widgets_mode_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_MODE_WINDOW);
  // Without the bound members the window cannot work, so 0 is returned before anything else is set
  // up.
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : {"*modewAddButton", "*modewDoneButton", "*modewButtonsForm", "*modewmodeIcon",
                           "*modewmodeLabel"}) {
    vga_put_widget_context(dialog, name);
  }
  vga_put_widget_pixmap(dialog, "*modewmodeIcon", VGA_ICON_MODE);
  vga_set_colours(dialog->main_widget, gvga_background, gvga_foreground);
  return 1;
}

// Detaches the node from the window, ignores the forced flag and returns 1 on every path, so this
// procedure does not hold up a close.
NB_USHORT vga_modew_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_MODEW_DESC *desc = modew(dialog);
  if (desc == nullptr) return 1;
  desc->walk = VGA_KIT_WALK_STATE{};
  if (VGA_NODE *node = node_of(desc)) {
    VGA_VIEWER_ROOT *root = &node->mode_viewer_root;
    // The tree and both pointers are released only if they still refer to this window, so closing
    // it cannot detach a different one.
    if (root->displayed && root->draw_widget == desc->modes) vga_viewer_undisplay(root);
    if (root->window == dialog) root->window = nullptr;
    if (node->gui_data.mode_window == dialog) node->gui_data.mode_window = nullptr;
  }
  // Closing while the window has the focus would otherwise leave the form in its swapped colours.
  if (desc->form_inverted) {
    XtVaSetValues(desc->window_form, XmNbackground, desc->form_background, XmNforeground, desc->form_foreground,
                  nullptr);
    desc->form_inverted = 0;
  }
  return 1;
}

// ---------------------------------------------------------------- install
namespace {
// These three fill the delete, modify and add slots of the dialog row and end in the same code as
// the buttons.
void delete_proc(Widget w, XtPointer c, XtPointer d) { vga_modew_delete(w, c, d); }
void modify_proc(Widget w, XtPointer c, XtPointer d) { vga_modew_modify(w, c, d); }
void add_proc(Widget w, XtPointer c, XtPointer d) { vga_modew_add(w, c, d); }

// The row takes its count from the size of this table, so a new callback needs only an entry here.
const VGA_CALLBACK_ROW gvga_modew_callbacks[] = {VGA_CB(vga_modew_add),     VGA_CB(vga_modew_delete),
                                                 VGA_CB(vga_modew_modify),  VGA_CB(vga_modew_copy),
                                                 VGA_CB(vga_modew_default), VGA_CB(vga_modew_focus),
                                                 VGA_CB(vga_modew_disarm)};
}  // namespace

// Ties the window to the frame: the dialog row with the size of its record, the walk lookup, the
// mode item type of the viewer and the node window's open request. The row and the item type are
// filled by position.
void vga_install_mode_window() {
  vga_install_dialog_row({VGA_UID_MODEW, vga_get_widgets_mode_window, vga_modew_close_proc, delete_proc, modify_proc,
                          add_proc, gvga_modew_callbacks,
                          static_cast<NB_USHORT>(sizeof gvga_modew_callbacks / sizeof gvga_modew_callbacks[0]),
                          nullptr, 0, sizeof(VGA_MODEW_DESC), nullptr});
  vga_kit_walk_register(VGA_UID_MODEW, walk_state_of);
  // text, icon, show icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_MODE] =
      VGA_VIEWER_DESC{vga_create_mode_def_viewer_text, vga_choose_mode_def_viewer_icon, 1, vga_modew_mode_arm_cb,
                      vga_modew_disarm, vga_modew_mode_act_cb, no_drag, nullptr, vga_modew_set_button_states, 0, 0, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_MODE_WINDOW, open_request);
}
