// The CPI-C side information window (vgacpicw.h).
#include "vga/services/vgacpicw.h"

#include <Xm/DrawnB.h>
#include <Xm/Xm.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgacpicd.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"

namespace {
using E = VGA_CPIC_ENTRY;

// Lists the domain's CPI-C entries in a viewer and turns its buttons into dialog requests or
// delete verbs. The list and its selection belong to gvga_system->cpic_viewer_root, not to the
// window: opening attaches that root to the drawing area and closing detaches it. A press on a row
// changes the selection, and the button states are then worked out again from the selection count.
// Deleting runs as a walk over the entry tree, driven by the kWalk functions. The install routine
// has to run before the window is first requested, because it registers the dialog row, the walk
// and the row type.
struct VGA_CPICW_DESC {
  VGA_DIALOG_DESC common;
  Widget cpics, h_scroll, v_scroll, button_delete, button_modify, button_copy, window_form;
  Pixel background, foreground;
  NB_USHORT modify_enabled;
  VGA_KIT_WALK_STATE walk;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CPICW_DESC, cpics, "DrawArea"),
    VGA_BIND(VGA_CPICW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_CPICW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_CPICW_DESC, button_delete, "DeleteButton"),
    VGA_BIND(VGA_CPICW_DESC, button_modify, "ModifyButton"),
    VGA_BIND(VGA_CPICW_DESC, button_copy, "CopyButton"),
    VGA_BIND(VGA_CPICW_DESC, window_form, "WindowForm"),
};

VGA_CPICW_DESC *cpicw(VGA_DIALOG_DESC *d) { return vga_dialog_cast<VGA_CPICW_DESC>(d, VGA_UID_CPICW); }
VGA_CPICW_DESC *cpicw_of(Widget w) { return vga_widget_dialog<VGA_CPICW_DESC>(w, VGA_UID_CPICW); }
// Null until gvga_system exists, so a caller that got a root may use gvga_system without testing
// it again.
VGA_VIEWER_ROOT *root() { return gvga_system ? &gvga_system->cpic_viewer_root : nullptr; }

// Gives the entry only when exactly one row is selected and that row is a CPI-C entry; with none
// or several the result is null and the callers do nothing.
VGA_CPIC *selected_one() {
  VGA_VIEWER_ROOT *r = root();
  if (r == nullptr || r->select_count != 1) return nullptr;
  NB_UCHAR type = 0;
  void *data = vga_viewer_get_selection(r, &type);
  return type == VGA_VIEWER_CPIC ? static_cast<VGA_CPIC *>(data) : nullptr;
}

// ---------------------------------------------------------------- the delete walk
void *next_entry(void *r) { return ntl_avl_next(&static_cast<VGA_CPIC *>(r)->leaf); }
VGA_VIEWER_ITEM *item_of(void *r) { return &static_cast<VGA_CPIC *>(r)->viewer; }
NBA_HANDLE corr_of(void *r) { return static_cast<VGA_CPIC *>(r)->corr; }
// The symbolic destination name is passed with its length of 8, so it needs no terminating NUL.
// The flag several goes in twice, for two separate parameters of the question.
void ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  const VGA_CPIC *c = static_cast<const VGA_CPIC *>(r);
  vga_display_confirm_dialog(window, VMSG(200), "confirmdeletecpic", answer, value, several, several, "cs", 8,
                             reinterpret_cast<const char *>(E::sym_dest_name::ptr(c->vcb)));
}
NB_USHORT issue(VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return vga_issue_del_cpic(static_cast<VGA_CPIC *>(r), corr, proc);
}
// Takes no account of the window, so an answer can update the store whichever window state it
// meets.
void apply(VGA_DIALOG_DESC *, VGA_WORK *work) { vga_process_del_cpic(work); }
// The initialiser is positional: the functions must stay in the order of VGA_KIT_WALK's fields,
// with the fourth left null.
const VGA_KIT_WALK kWalk = {next_entry, item_of, corr_of, nullptr, ask, issue, apply};
// Leads from a dialog to the walk state kept inside it, or to null when the dialog is not this
// window.
VGA_KIT_WALK_STATE *walk_state(VGA_DIALOG_DESC *window) {
  VGA_CPICW_DESC *d = cpicw(window);
  return d ? &d->walk : nullptr;
}

// ---------------------------------------------------------------- item type
int choose_icon(void *) { return VGA_ICON_CPIC; }
// Ctrl at the press extends the selection and Shift selects a range. A call without an event
// leaves both at 0 and so makes a plain selection.
void arm_cb(void *data, void *call_data) {
  VGA_CPIC *c = static_cast<VGA_CPIC *>(data);
  if (c == nullptr || root() == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb != nullptr && cb->event != nullptr) {
    unsigned int state = 0;
    // Button and key events keep their modifier state in different members of the XEvent union, so
    // the type has to be tested before either is read.
    if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
    if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
    extend = (state & ControlMask) ? 1 : 0;
    range = (state & ShiftMask) ? 1 : 0;
  }
  vga_viewer_select(&c->viewer, root(), extend, range, 0, 0);
  // The selection count has just changed, and Delete, Modify and Copy depend on it.
  if (gvga_system->gui_data.cpic_window) vga_cpicw_set_button_states(gvga_system->gui_data.cpic_window);
}
void act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A single click only selects, which arm_cb does; a double click arrives with click_count 2 and
  // goes on to open the entry for change.
  if (cb == nullptr || cb->click_count == 1) return;
  vga_display_cpic_dialog(static_cast<VGA_CPIC *>(data), 0);
}
void disarm_cb(VGA_VIEWER_WIDGET, void *, void *) {
  if (gvga_system && gvga_system->gui_data.cpic_window) vga_cpicw_set_button_states(gvga_system->gui_data.cpic_window);
}

// The request's contents are ignored, since there is one such window for the whole domain.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &) { return vga_display_cpic_window(); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_cpicw_add(Widget w, XtPointer, XtPointer) {
  if (cpicw_of(w)) vga_display_cpic_dialog(nullptr, 0);
}
void vga_cpicw_delete(Widget w, XtPointer, XtPointer) {
  VGA_CPICW_DESC *d = cpicw_of(w);
  if (d == nullptr || gvga_system == nullptr) return;
  vga_kit_walk_start(&d->common, &d->walk, &kWalk, AVL_FIRST(gvga_system->cpic_tree));
}
void vga_cpicw_modify(Widget w, XtPointer, XtPointer) {
  VGA_CPICW_DESC *d = cpicw_of(w);
  // This routine is also the row's zoom_proc, so it can be entered without the Modify button; the
  // flag gives that route the same condition as the button.
  if (d == nullptr || !d->modify_enabled) return;
  if (VGA_CPIC *c = selected_one()) vga_display_cpic_dialog(c, 0);
}
void vga_cpicw_copy(Widget w, XtPointer, XtPointer) {
  if (cpicw_of(w) == nullptr) return;
  if (VGA_CPIC *c = selected_one()) vga_display_cpic_dialog(c, 1);
}
// The first character of the tag tells the direction: '0' restores the colours saved at opening,
// '1' swaps foreground and background to mark the form and moves the keyboard focus into it.
void vga_cpicw_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_CPICW_DESC *d = cpicw_of(w);
  const char *tag = static_cast<const char *>(client_data);
  if (d == nullptr || tag == nullptr) return;
  if (tag[0] == '0') {
    vga_set_colours(d->window_form, d->background, d->foreground);
  } else if (tag[0] == '1') {
    vga_set_colours(d->window_form, d->foreground, d->background);
    XmProcessTraversal(d->window_form, XmTRAVERSE_CURRENT);
  } else {
    V0_ASSERT(tag[0] == '0' || tag[0] == '1');
  }
}
void vga_cpicw_disarm(Widget w, XtPointer, XtPointer) {
  if (VGA_CPICW_DESC *d = cpicw_of(w)) vga_cpicw_set_button_states(&d->common);
}

namespace {
const VGA_CALLBACK_ROW gvga_cpicw_callbacks[] = {
    VGA_CB(vga_cpicw_add),  VGA_CB(vga_cpicw_delete), VGA_CB(vga_cpicw_modify),
    VGA_CB(vga_cpicw_copy), VGA_CB(vga_cpicw_focus),  VGA_CB(vga_cpicw_disarm),
};
}  // namespace

int vga_create_cpic_viewer_text(void *data, char *text) {
  const VGA_CPIC *c = static_cast<const VGA_CPIC *>(data);
  char description[32];
  // At most 31 bytes are taken and a NUL is added behind them, so a description that fills its
  // field still ends.
  std::memcpy(description, E::description::ptr(c->vcb), 31);
  description[31] = '\0';
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(201)), "ca s", 8,
                reinterpret_cast<const char *>(E::sym_dest_name::ptr(c->vcb)), description);
  // Cuts the row at the viewer's limit; the caller's buffer must hold VGA_VIEWER_TEXT_BUFFER_SIZE
  // bytes.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// With 0 rows selected all three buttons are off, with 1 all are on, and with 3 only Delete stays
// on. Call it after every change of the selection.
void vga_cpicw_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_CPICW_DESC *d = cpicw(window);
  VGA_VIEWER_ROOT *r = root();
  if (d == nullptr || r == nullptr) return;
  const NB_LONG count = r->select_count;
  vga_set_sensitive(d->button_delete, count >= 1);
  vga_set_sensitive(d->button_modify, count == 1);
  vga_set_sensitive(d->button_copy, count == 1);
  d->modify_enabled = count == 1 ? 1 : 0;
}

void vga_cpicw_select(VGA_CPIC *entry) {
  VGA_VIEWER_ROOT *r = root();
  if (entry == nullptr || r == nullptr || gvga_system->gui_data.cpic_window == nullptr) return;
  vga_viewer_select(&entry->viewer, r, 0, 0, 0, 0);
  vga_viewer_scroll_into_view(r, &entry->viewer);
  vga_cpicw_set_button_states(gvga_system->gui_data.cpic_window);
}

NB_USHORT vga_display_cpic_window() {
  if (gvga_system == nullptr) return 0;
  // A second request raises the existing window, so the pointer in gui_data is what keeps the
  // window single.
  if (VGA_DIALOG_DESC *open = gvga_system->gui_data.cpic_window) {
    vga_raise_dialog(open);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_CPICW, gvga_main_dialog, nullptr, &dialog)) return 0;
  VGA_CPICW_DESC *d = cpicw(dialog);
  // Saved for vga_cpicw_focus, which swaps these two colours and later restores them.
  XtVaGetValues(dialog->main_widget, XmNbackground, &d->background, XmNforeground, &d->foreground, nullptr);
  d->walk = VGA_KIT_WALK_STATE{};
  gvga_system->gui_data.cpic_window = dialog;
  // The viewer draws into the drawing area's X window, which exists only once the shell is
  // realized, so this comes before the root is displayed.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  VGA_VIEWER_ROOT *r = root();
  r->window = dialog;
  // A root still attached to another drawing area must be detached first; otherwise the next test
  // would find it displayed and leave it there.
  if (r->displayed && r->draw_widget != d->cpics) vga_viewer_undisplay(r);
  if (!r->displayed) vga_viewer_display_root(r, d->cpics, d->h_scroll, d->v_scroll);
  vga_viewer_key_move(r, VGA_VIEWER_MOVE_UP, 0, 0);
  vga_cpicw_set_button_states(dialog);
  const NB_USHORT title = VMSG(202);
  vga_kit_title(dialog, title, "");
  vga_display_dialog(dialog);
  vga_set_minimum_height(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_cpic_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CPICW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : {"*cpicwAddButton", "*cpicwDoneButton"}) vga_put_widget_context(dialog, name);
  vga_put_widget_pixmap(dialog, "*cpicwcpicIcon", VGA_ICON_CPIC);
  return 1;
}

// Ignores the forced flag and returns 1 on each path, so this window does not refuse to close.
NB_USHORT vga_cpicw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_CPICW_DESC *d = cpicw(dialog);
  if (d == nullptr) return 1;
  // A delete still outstanding is applied to the store when it is answered.
  if (!d->walk.running) d->walk = VGA_KIT_WALK_STATE{};
  if (VGA_VIEWER_ROOT *r = root()) {
    // Detaches the root only if it is drawn in this window; the tests on window and cpic_window
    // below follow the same rule, so another dialog's links stay intact.
    if (r->displayed && r->draw_widget == d->cpics) vga_viewer_undisplay(r);
    if (r->window == dialog) r->window = nullptr;
  }
  if (gvga_system && gvga_system->gui_data.cpic_window == dialog) gvga_system->gui_data.cpic_window = nullptr;
  return 1;
}

void vga_install_cpic_window() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_CPICW_DESC>(VGA_UID_CPICW, vga_get_widgets_cpic_window,
                                                       vga_cpicw_close_proc, gvga_cpicw_callbacks);
  // The same routines serve the buttons and these three hooks, which is why each checks the
  // widget's dialog itself.
  row.delete_proc = vga_cpicw_delete;
  row.zoom_proc = vga_cpicw_modify;
  row.add_proc = vga_cpicw_add;
  vga_install_dialog_row(row);
  vga_kit_walk_register(VGA_UID_CPICW, walk_state);
  gvga_viewer_desc[VGA_VIEWER_CPIC] = VGA_VIEWER_DESC{vga_create_cpic_viewer_text, choose_icon, 1, arm_cb, disarm_cb,
                                                      act_cb, nullptr, nullptr, vga_cpicw_set_button_states, 0, 0, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_CPIC_WINDOW, open_request);
}
