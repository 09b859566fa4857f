// The RJE workstations window (vgarjew.h): the domain's workstations, from
// which they are added, copied, changed and deleted.  Not offered in this
// release: no menu opens it while the RJE switch is off.
#include <Xm/DrawnB.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgarjew.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"

namespace {
using E = VGA_RJE_WKSTN_ENTRY;

// State of the one open window. The walk that deletes several workstations keeps no list of its
// own: between a question, its answer and the verb's completion it holds only yes_to_all here and
// the selected flags in the store.
struct VGA_RJEWW_DESC {
  VGA_DIALOG_DESC common;
  Widget rje_list, h_scroll, v_scroll, button_delete, button_modify, button_copy, window_form;
  // The form's normal colours, read once at opening; the focus handler swaps them, so reading them
  // back later could give the swapped pair.
  Pixel background, foreground;
  NB_USHORT modify_enabled;
  NB_USHORT list_focused;
  NB_USHORT yes_to_all;  // the delete walk's last answer was yes to all
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_RJEWW_DESC, rje_list, "DrawArea"),       VGA_BIND(VGA_RJEWW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_RJEWW_DESC, v_scroll, "VScrollBar"),     VGA_BIND(VGA_RJEWW_DESC, button_delete, "DeleteButton"),
    VGA_BIND(VGA_RJEWW_DESC, button_modify, "ModifyButton"), VGA_BIND(VGA_RJEWW_DESC, button_copy, "CopyButton"),
    VGA_BIND(VGA_RJEWW_DESC, window_form, "WindowForm"),
};

// A null dialog gives null, so callers need only one test of the result.
VGA_RJEWW_DESC *rjeww(VGA_DIALOG_DESC *d) { return d ? vga_dialog_cast<VGA_RJEWW_DESC>(d, VGA_UID_RJEWW) : nullptr; }
VGA_RJEWW_DESC *window() { return gvga_system ? rjeww(gvga_system->gui_data.rje_window) : nullptr; }
// Dereferences gvga_system unchecked. A non-null window() proves that pointer is set, which is why
// the handlers test the window first.
VGA_VIEWER_ROOT *root() { return &gvga_system->rje_viewer_root; }
VGA_RJE_WKSTN *first_wkstn() { return static_cast<VGA_RJE_WKSTN *>(AVL_FIRST(gvga_system->rje_tree)); }
VGA_RJE_WKSTN *next_wkstn(VGA_RJE_WKSTN *w) { return static_cast<VGA_RJE_WKSTN *>(ntl_avl_next(&w->leaf)); }
// The search includes the starting record, and a null start gives null, so the result of
// next_wkstn can be passed directly even at the end of the tree.
VGA_RJE_WKSTN *first_selected(VGA_RJE_WKSTN *from) {
  for (VGA_RJE_WKSTN *w = from; w; w = next_wkstn(w)) {
    if (w->viewer.selected) return w;
  }
  return nullptr;
}

// Ignores its argument and works on window(), so callers may pass null. Delete accepts one or more
// selected workstations, Modify and Copy exactly one: with three selected only Delete is
// sensitive.
void set_button_states(VGA_DIALOG_DESC *) {
  VGA_RJEWW_DESC *desc = window();
  if (desc == nullptr) return;
  const NB_LONG n = root()->select_count;
  vga_set_sensitive(desc->button_delete, n > 0);
  vga_set_sensitive(desc->button_modify, n == 1);
  vga_set_sensitive(desc->button_copy, n == 1);
  // vga_rjeww_modify tests this flag rather than the count, so it must be refreshed whenever the
  // selection changes.
  desc->modify_enabled = n == 1 ? 1 : 0;
}

void end_walk(VGA_RJEWW_DESC *desc) {
  desc->yes_to_all = 0;
  vga_close_confirm_dialog(&desc->common);
}

void delete_confirm_cb(VGA_DIALOG_DESC *w, NB_ULONG value, NB_USHORT answer);
void delete_cb(VGA_WORK *work);

// One step of the delete walk; a null workstation means none is left and ends it. The question
// carries the record's correlator, not its pointer, because the record may be gone by the time the
// answer comes.
void ask(VGA_RJEWW_DESC *desc, VGA_RJE_WKSTN *wkstn) {
  if (wkstn == nullptr) {
    end_walk(desc);
    return;
  }
  const NB_USHORT several = root()->select_count > 1 ? 1 : 0;
  vga_display_confirm_dialog(&desc->common, VMSG(1107), "confirmdeleterjework", delete_confirm_cb, wkstn->corr,
                             several, several, "cs", 4, E::wkstn_name::ptr(wkstn->vcb));
}

// On success the walk goes on in delete_cb when the verb completes. If the verb cannot be issued
// no callback is awaited, so the walk ends here.
void issue(VGA_RJEWW_DESC *desc, VGA_RJE_WKSTN *wkstn) {
  if (!vga_issue_del_rje_wkstn(wkstn, wkstn->corr, delete_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    end_walk(desc);
  }
}

void delete_confirm_cb(VGA_DIALOG_DESC *w, NB_ULONG value, NB_USHORT answer) {
  VGA_RJEWW_DESC *desc = rjeww(w);
  if (desc == nullptr) return;
  VGA_RJE_WKSTN *wkstn = vga_kit_record<VGA_RJE_WKSTN>(value);
  if (wkstn == nullptr) {
    end_walk(desc);
    return;
  }
  if (answer == VGA_ANSWER_OK || answer == VGA_ANSWER_OK_TO_ALL) {
    desc->yes_to_all = answer == VGA_ANSWER_OK_TO_ALL ? 1 : 0;
    issue(desc, wkstn);
  } else if (answer == VGA_ANSWER_NO) {
    // No leaves this workstation selected and moves on. The search starts after it, otherwise the
    // same question would come up again.
    ask(desc, first_selected(next_wkstn(wkstn)));
  } else {
    end_walk(desc);
  }
}

void delete_cb(VGA_WORK *work) {
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_RJE_WKSTN);
  VGA_RJEWW_DESC *desc = window();
  VGA_RJE_WKSTN *wkstn = vga_kit_record<VGA_RJE_WKSTN>(work->corr);
  // The record vanished while the verb was out, so there is no position to continue from: the walk
  // asks again from the first selected workstation, or ends if at most one is selected.
  if (wkstn == nullptr) {
    if (desc == nullptr) return;
    if (root()->select_count <= 1) {
      end_walk(desc);
    } else {
      ask(desc, first_selected(first_wkstn()));
    }
    return;
  }
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->primary_rc != NAP_OK) {
    if (desc == nullptr) return;
    // A failed delete stops the whole walk, even after yes to all, and closes the question before
    // the error box opens. The workstations not yet reached stay selected.
    end_walk(desc);
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "rjeww", nullptr, 0, "s", text);
      std::free(text);
    }
    return;
  }
  // Both values are taken before the store processes the delete, which may remove the record and
  // change the count. Example: A, B and C are selected and A was answered no. After B the count is
  // 3 and next is C; after C next is null, so the walk ends although A is still selected.
  const bool last = root()->select_count == 1;
  VGA_RJE_WKSTN *next = first_selected(next_wkstn(wkstn));
  vga_process_del_rje_wkstn(work);
  // The store has been updated by now even if the window was closed while the verb was out; only
  // the window's part is skipped.
  if (desc == nullptr) return;
  if (last || next == nullptr) {
    end_walk(desc);
  } else if (desc->yes_to_all) {
    issue(desc, next);
  } else {
    ask(desc, next);
  }
  set_button_states(nullptr);
}

bool has_rje_lu() {
  for (auto *d = static_cast<VGA_DEPLU *>(AVL_FIRST(gvga_system->lu_tree)); d;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    // The model is read through the LU03 layout, so entries of other types are passed over first.
    if (d->lu_type != VGA_DEPLU_TYPE_LU03) continue;
    const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(reinterpret_cast<VGA_LU03 *>(d)->vcb);
    if (model == 32 || model == 255) return true;
  }
  return false;
}

// Needs exactly one selected item, which both callers check. Zero opens the workstation for
// change, 1 as a copy.
void zoom_or_copy(NB_USHORT copy) {
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(root(), &type);
  V0_ASSERT(root()->select_count == 1);
  if (record != nullptr && type == VGA_VIEWER_RJE) vga_display_rje_dialog(static_cast<VGA_RJE_WKSTN *>(record), copy);
}

void paint_window_form(VGA_RJEWW_DESC *desc, Pixel background, Pixel foreground) {
  XtVaSetValues(desc->window_form, XmNbackground, background, XmNforeground, foreground, nullptr);
}

// ---------------------------------------------------------------- item type 12
int choose_icon(void *) { return VGA_ICON_RJEW; }

void arm_cb(void *data, void *call_data) {
  auto *w = static_cast<VGA_RJE_WKSTN *>(data);
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  unsigned int state = 0;
  // XEvent is a union, so the modifier state is read only from button events. Any other activation
  // counts as a plain selection without Control or Shift.
  if (cb && cb->event && (cb->event->type == ButtonPress || cb->event->type == ButtonRelease)) {
    state = cb->event->xbutton.state;
  }
  vga_viewer_select(&w->viewer, root(), (state & ControlMask) ? 1 : 0, (state & ShiftMask) ? 1 : 0, 0, 0);
}
void disarm_item(VGA_VIEWER_WIDGET, void *, void *) { set_button_states(nullptr); }
void act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // Only a second or later click of a series opens the workstation; the first click just selects
  // it.
  if (cb == nullptr || cb->click_count <= 1) return;
  vga_display_rje_dialog(static_cast<VGA_RJE_WKSTN *>(data), 0);
}

NB_USHORT get_widgets(VGA_DIALOG_DESC *dialog) {
  if (rjeww(dialog) == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : {"*rjewwAddButton", "*rjewwDoneButton"}) {
    if (Widget w = vga_find_widget(dialog, name)) XtVaSetValues(w, XmNuserData, dialog, nullptr);
  }
  vga_put_widget_pixmap(dialog, "*rjewwrjewIcon", VGA_ICON_RJEW);
  return 1;
}

// Detaches the viewer from the window before the slot is cleared. From then on window() gives
// null, so a delete still under way completes without touching the closed dialog.
NB_USHORT close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  if (gvga_system == nullptr) return 1;
  if (root()->displayed) vga_viewer_undisplay(root());
  root()->window = nullptr;
  if (gvga_system->gui_data.rje_window == dialog) gvga_system->gui_data.rje_window = nullptr;
  return 1;
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &) { return vga_display_rje_window(); }
}  // namespace

// Without a suitable LU the user gets an information box instead of the workstation dialog.
void vga_rjeww_add(Widget, XtPointer, XtPointer) {
  VGA_RJEWW_DESC *desc = window();
  if (desc == nullptr) return;
  if (!has_rje_lu()) {
    vga_display_info_dialog(&desc->common, VMSG(779), "taskrje", nullptr, 0, "");
    return;
  }
  vga_display_rje_dialog(nullptr, 0);
}
void vga_rjeww_delete(Widget, XtPointer, XtPointer) {
  VGA_RJEWW_DESC *desc = window();
  if (desc == nullptr || root()->select_count <= 0) return;
  // A yes to all from an earlier walk must not carry over to this one.
  desc->yes_to_all = 0;
  ask(desc, first_selected(first_wkstn()));
}
void vga_rjeww_modify(Widget, XtPointer, XtPointer) {
  VGA_RJEWW_DESC *desc = window();
  if (desc != nullptr && desc->modify_enabled) zoom_or_copy(0);
}
void vga_rjeww_copy(Widget, XtPointer, XtPointer) {
  if (window() != nullptr && root()->select_count == 1) zoom_or_copy(1);
}
void vga_rjeww_disarm(Widget, XtPointer, XtPointer) { set_button_states(nullptr); }
// Tag 1 marks the list focused, tag 0 unfocused. list_focused remembers which colours are shown,
// so a repeated event does not repaint.
void vga_rjeww_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_RJEWW_DESC *desc = rjeww(vga_widget_desc(w));
  const char *tag = static_cast<const char *>(client_data);
  if (desc == nullptr || tag == nullptr) return;
  if (*tag == '1') {
    // The arguments are deliberately crossed: the focused form is shown in reversed colours.
    if (!desc->list_focused) paint_window_form(desc, desc->foreground, desc->background);
    desc->list_focused = 1;
    XmProcessTraversal(desc->rje_list, XmTRAVERSE_CURRENT);
  } else if (*tag == '0') {
    if (desc->list_focused) paint_window_form(desc, desc->background, desc->foreground);
    desc->list_focused = 0;
  } else {
    v0_assert(__FILE__, __LINE__, "tag == '0' || tag == '1'");
  }
}

// The caller's buffer must hold VGA_VIEWER_TEXT_BUFFER_SIZE characters. Returns the length of the
// finished text.
int vga_create_rje_viewer_text(void *data, char *text) {
  const VGA_RJE_WKSTN *w = static_cast<const VGA_RJE_WKSTN *>(data);
  char system[128];
  const unsigned char *sys = E::system_name::ptr(w->vcb);
  bool empty = true;
  // The name counts as empty when all 128 bytes are zeros or blanks; a different message is then
  // used.
  for (int i = 0; i < 128; ++i) empty = empty && (sys[i] == 0 || sys[i] == ' ');
  if (empty) {
    vga_print_msg(system, sizeof system, vga_msg(VMSG(1108)), "");
  } else {
    vga_print_msg(system, sizeof system, vga_msg(VMSG(1109)), "cs", 64, sys);
  }
  char padded[85];
  // Fills the system column to 84 characters so that descriptions line up: a text of 20 gets 64
  // blanks, a longer one than 84 is cut.
  std::memset(padded, ' ', 84);
  padded[84] = '\0';
  const std::size_t n = std::strlen(system);
  std::memcpy(padded, system, n < 84 ? n : 84);
  char description[33];
  std::memcpy(description, E::description::ptr(w->vcb), 32);
  description[32] = '\0';
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1106)), "ca ca s", 4, E::wkstn_name::ptr(w->vcb), 84,
                padded, description);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

NB_USHORT vga_display_rje_window() {
  if (gvga_system == nullptr) return 0;
  // There is one such window at most; a second request raises it.
  if (VGA_RJEWW_DESC *open_one = window()) {
    vga_raise_dialog(&open_one->common);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_RJEWW, gvga_main_dialog, nullptr, &dialog)) return 0;
  VGA_RJEWW_DESC *desc = rjeww(dialog);
  if (desc == nullptr) return 0;
  XtVaGetValues(desc->window_form, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  desc->list_focused = 0;
  desc->yes_to_all = 0;
  // The slot must be set before the buttons, since set_button_states finds the window through it
  // and would otherwise do nothing.
  gvga_system->gui_data.rje_window = dialog;
  set_button_states(dialog);
  root()->window = dialog;
  if (!root()->displayed) vga_viewer_display_root(root(), desc->rje_list, desc->h_scroll, desc->v_scroll);
  vga_viewer_key_move(root(), VGA_VIEWER_MOVE_UP, 0, 0);
  const NB_USHORT title = VMSG(1110);
  vga_kit_title(dialog, title, "");
  vga_display_dialog(dialog);
  // Done again because the viewer was displayed and its cursor moved after the first call.
  set_button_states(dialog);
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_rjeww_callbacks[] = {
    VGA_CB(vga_rjeww_add),  VGA_CB(vga_rjeww_delete), VGA_CB(vga_rjeww_modify),
    VGA_CB(vga_rjeww_copy), VGA_CB(vga_rjeww_focus),  VGA_CB(vga_rjeww_disarm),
};
}  // namespace

void vga_install_rje_window() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_RJEWW_DESC>(VGA_UID_RJEWW, get_widgets, close_proc, gvga_rjeww_callbacks);
  // These generic actions share the buttons' handlers, so the same selection checks apply to them.
  row.delete_proc = vga_rjeww_delete;
  row.zoom_proc = vga_rjeww_modify;
  row.add_proc = vga_rjeww_add;
  vga_install_dialog_row(row);
  vga_set_open_proc(VGA_NODEW_OPEN_DOMAIN_RJE_WINDOW, open_request);
  // Connects the viewer's items of this type to the text, icon, press and double-click functions
  // above; zoom_or_copy checks for the same type.
  gvga_viewer_desc[VGA_VIEWER_RJE] = VGA_VIEWER_DESC{vga_create_rje_viewer_text, choose_icon, 1, arm_cb, disarm_item,
                                                     act_cb, nullptr, nullptr, set_button_states, 0, 0, 1};
}
