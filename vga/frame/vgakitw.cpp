// The list windows of the definition dialog kit (vgakitw.h).
#include "vga/frame/vgakitw.h"

#include <map>

#include <Xm/PanedW.h>
#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"

// ================================================================ panes
namespace {
// The kind of the delete each window's walk has outstanding, by the window's
// handle (its correlator): what its answer is applied with when the window
// has closed meanwhile.
std::map<NB_ULONG, const VGA_KIT_WALK *> &deletes_running() {
  // Built on first use and shared by issue, which writes an entry, and vga_kit_walk_cb, which
  // takes it out. It holds borrowed pointers, so a VGA_KIT_WALK has to outlive the window whose
  // delete is running.
  static std::map<NB_ULONG, const VGA_KIT_WALK *> running;
  return running;
}
}  // namespace

namespace {
// The pane's form and its title rows in the given colours; the list itself
// stays in the window's colours so that its lines stay readable.
void paint(const VGA_KIT_PANES *panes, int index, bool selected) {
  // An index outside the added panes is ignored, so callers can pass a selected value of -1
  // without testing it first.
  if (index < 0 || index >= panes->count) return;
  Widget form = panes->pane[index].form;
  if (form == nullptr) return;
  const Pixel background = selected ? panes->foreground : panes->background;
  const Pixel foreground = selected ? panes->background : panes->foreground;
  XtVaSetValues(form, XmNbackground, background, XmNforeground, foreground, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    // Only row-column children, the title rows, are recoloured; children of other classes keep
    // their colours.
    if (XmIsRowColumn(children[i])) vga_set_colours(children[i], background, foreground);
  }
}

// Walks up the parent chain starting at w itself, so a widget counts as inside itself. A null
// ancestor never matches, because the loop stops before p is null.
bool inside(Widget w, Widget ancestor) {
  for (Widget p = w; p != nullptr; p = XtParent(p)) {
    if (p == ancestor) return true;
  }
  return false;
}

void traversal(Widget w, bool on) {
  if (w) XtVaSetValues(w, XmNtraversalOn, on ? True : False, nullptr);
}
}  // namespace

void vga_kit_panes_init(VGA_KIT_PANES *panes, Widget paned_window, Widget message_bar, Pixel background,
                        Pixel foreground) {
  *panes = VGA_KIT_PANES{};
  // Zero is a valid pane index, so the cleared structure has to be set to -1 explicitly to mean no
  // selection.
  panes->selected = -1;
  panes->paned_window = paned_window;
  panes->message_bar = message_bar;
  panes->background = background;
  panes->foreground = foreground;
}

int vga_kit_panes_add(VGA_KIT_PANES *panes, Widget form, Widget list, VGA_VIEWER_ROOT *root) {
  if (panes->count >= VGA_KIT_MAX_PANES) {
    V0_ASSERT(panes->count < VGA_KIT_MAX_PANES);
    return -1;
  }
  panes->pane[panes->count] = VGA_KIT_PANE{form, list, root};
  // Returns the index just filled and then counts it: the first pane added gets 0 and leaves count
  // at 1.
  return panes->count++;
}

int vga_kit_pane_of(const VGA_KIT_PANES *panes, Widget w) {
  for (int i = 0; i < panes->count; ++i) {
    if (inside(w, panes->pane[i].form) || inside(w, panes->pane[i].list)) return i;
  }
  return -1;
}

void vga_kit_panes_select(VGA_KIT_PANES *panes, int index) {
  // An index past the last pane is treated as none, so it clears every selection.
  if (index >= panes->count) index = -1;
  // Reselecting the current pane skips the repainting, but the selection clearing and the focus
  // below still take place.
  if (panes->selected != index) {
    paint(panes, panes->selected, false);
    paint(panes, index, true);
    panes->selected = index;
  }
  for (int i = 0; i < panes->count; ++i) {
    VGA_VIEWER_ROOT *root = panes->pane[i].root;
    // With index -1 no pane matches i, so every list that has selected rows is cleared.
    if (i != index && root != nullptr && root->select_count != 0) vga_viewer_clear_selection(root);
  }
  if (index >= 0 && panes->pane[index].list) XmProcessTraversal(panes->pane[index].list, XmTRAVERSE_CURRENT);
  // Undoes vga_kit_panes_resize_sash: once a pane is chosen, keyboard traversal passes the sashes
  // by again.
  for (Widget sash : panes->sash) traversal(sash, false);
}

void vga_kit_panes_highlight(VGA_KIT_PANES *panes, int index) {
  // Unlike vga_kit_panes_select, an index out of range changes nothing here, and the current pane
  // stays selected.
  if (index < 0 || index >= panes->count) return;
  if (panes->selected != index) {
    paint(panes, panes->selected, false);
    paint(panes, index, true);
    panes->selected = index;
  }
  if (panes->pane[index].list) XmProcessTraversal(panes->pane[index].list, XmTRAVERSE_CURRENT);
  for (Widget sash : panes->sash) traversal(sash, false);
}

VGA_VIEWER_ROOT *vga_kit_panes_root(const VGA_KIT_PANES *panes) {
  return panes->selected >= 0 ? panes->pane[panes->selected].root : nullptr;
}

VGA_KIT_PANE_BUTTONS vga_kit_pane_buttons(const VGA_KIT_PANES *panes) {
  VGA_KIT_PANE_BUTTONS b{};
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(panes);
  // With no pane selected all four flags stay 0, add included.
  if (root == nullptr) return b;
  b.add = 1;
  const NB_LONG count = root->select_count;
  // For example, a count of 0 allows only add, 1 allows all four commands, and 3 allows add and
  // delete but neither modify nor copy.
  b.modify = b.copy = count == 1 ? 1 : 0;
  b.del = count >= 1 ? 1 : 0;
  return b;
}

void vga_kit_panes_find_sashes(VGA_KIT_PANES *panes) {
  // The old widgets are forgotten first, so fewer sashes on a later call leave null slots, not
  // stale ones.
  for (Widget &sash : panes->sash) sash = nullptr;
  if (panes->paned_window == nullptr) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(panes->paned_window, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  Widget found[VGA_KIT_MAX_PANES - 1] = {};
  int n = 0;
  // Stops once found is full: three panes have at most two sashes between them.
  for (Cardinal i = 0; i < count && n < VGA_KIT_MAX_PANES - 1; ++i) {
    // The paned window names its sashes "Sash".
    if (std::strcmp(XtName(children[i]), "Sash") == 0 && XtIsManaged(children[i])) found[n++] = children[i];
  }
  // The upper sash first.
  if (n == 2) {
    // The order of the children need not be the order on screen, so the y positions decide which
    // sash is the upper one.
    Position y0 = 0, y1 = 0;
    XtVaGetValues(found[0], XmNy, &y0, nullptr);
    XtVaGetValues(found[1], XmNy, &y1, nullptr);
    if (y1 < y0) std::swap(found[0], found[1]);
  }
  for (int i = 0; i < n; ++i) {
    panes->sash[i] = found[i];
    traversal(found[i], false);
  }
}

void vga_kit_panes_resize_sash(VGA_KIT_PANES *panes, int which) {
  // An empty first slot means the sashes have not been found yet, so they are looked up on demand.
  if (panes->sash[0] == nullptr) vga_kit_panes_find_sashes(panes);
  // Traversal goes on for the wanted sash and off for the other. This has to come before
  // XmProcessTraversal, since Motif gives no focus to a widget whose XmNtraversalOn is false.
  for (int i = 0; i < VGA_KIT_MAX_PANES - 1; ++i) traversal(panes->sash[i], i == which);
  if (which >= 0 && which < VGA_KIT_MAX_PANES - 1 && panes->sash[which]) {
    XmProcessTraversal(panes->sash[which], XmTRAVERSE_CURRENT);
  }
  // The focus moves from a list to a sash, so the pane gets its normal colours back before
  // selected is reset; paint needs the old index.
  paint(panes, panes->selected, false);
  panes->selected = -1;
  for (int i = 0; i < panes->count; ++i) {
    VGA_VIEWER_ROOT *root = panes->pane[i].root;
    if (root != nullptr && root->select_count != 0) vga_viewer_clear_selection(root);
  }
}

namespace {
// The window and its panes of one resize entry.
struct RESIZE_ENTRY {
  VGA_DIALOG_DESC *window;
  VGA_KIT_PANES *panes;
  void (*refresh)(VGA_DIALOG_DESC *window);
  int which;
};

void resize_cb(Widget, XtPointer client_data, XtPointer) {
  const RESIZE_ENTRY *entry = static_cast<const RESIZE_ENTRY *>(client_data);
  // The panes are changed first, so refresh already sees no selected pane and no selected rows.
  vga_kit_panes_resize_sash(entry->panes, entry->which);
  if (entry->refresh) entry->refresh(entry->window);
}

void free_entry(Widget, XtPointer client_data, XtPointer) { std::free(client_data); }
}  // namespace

void vga_kit_panes_add_resize_entry(VGA_DIALOG_DESC *window, VGA_KIT_PANES *panes, NB_USHORT message,
                                    void (*refresh)(VGA_DIALOG_DESC *window)) {
  // The protocols are attached to the shell, so it has to exist before this is called.
  if (window == nullptr || window->shell == nullptr || gvga_display == nullptr) return;
  Atom messages = XInternAtom(gvga_display, "_MOTIF_WM_MESSAGES", False);
  const char *names[VGA_KIT_MAX_PANES - 1] = {"_VGA_RESIZE_TOP_SASH", "_VGA_RESIZE_BOTTOM_SASH"};
  Atom atoms[VGA_KIT_MAX_PANES - 1] = {0, 0};
  // There is one sash fewer than panes: three panes give two entries, and one pane or none gives
  // no entry. The panes therefore have to be added before this call.
  const int sashes = panes->count > 1 ? panes->count - 1 : 0;
  for (int i = 0; i < sashes; ++i) {
    atoms[i] = XInternAtom(gvga_display, names[i], False);
    // The entry lives on the heap because the callback uses it long after this function returns;
    // the shell's destroy callback below frees it.
    RESIZE_ENTRY *entry = static_cast<RESIZE_ENTRY *>(std::calloc(1, sizeof(RESIZE_ENTRY)));
    if (entry == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    *entry = RESIZE_ENTRY{window, panes, refresh, i};
    XmAddProtocols(window->shell, messages, &atoms[i], 1);
    XmAddProtocolCallback(window->shell, messages, atoms[i], resize_cb, entry);
    XtAddCallback(window->shell, XmNdestroyCallback, free_entry, entry);
  }
  if (sashes == 0) return;
  // With two panes only the first atom is interned, and the second argument of the message is 0.
  char menu[512];
  vga_print_msg(menu, sizeof menu, vga_msg(message), "l l", static_cast<NB_ULONG>(atoms[0]),
                static_cast<NB_ULONG>(atoms[1]));
  XtVaSetValues(window->shell, XmNmwmMenu, menu, nullptr);
}

// ================================================================ hints
void vga_kit_hint_enter(const VGA_KIT_PANES *panes, Widget button, NB_USHORT message) {
  gvga_current_button = button;
  if (panes->message_bar) XmTextFieldSetString(panes->message_bar, const_cast<char *>(vga_msg(message)));
}

void vga_kit_hint_enter_args(const VGA_KIT_PANES *panes, Widget button, NB_USHORT message, const char *kinds, ...) {
  gvga_current_button = button;
  if (panes->message_bar == nullptr) return;
  char text[512] = "";
  if (message != 0) {
    va_list args;
    va_start(args, kinds);
    vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
    va_end(args);
  }
  XmTextFieldSetString(panes->message_bar, text);
}

void vga_kit_hint_leave(const VGA_KIT_PANES *panes, Widget button) {
  // Cleared only while this button is still the current one, so a late leave does not wipe out a
  // button entered since.
  if (gvga_current_button == button) gvga_current_button = nullptr;
  if (panes->message_bar) XmTextFieldSetString(panes->message_bar, const_cast<char *>(""));
}

// ================================================================ delete walk
namespace {
// Indexed by dialog id, hence the extra element for VGA_UID_MAX itself. Ids without a registered
// procedure stay null.
VGA_KIT_WALK_STATE_OF walk_states[VGA_UID_MAX + 1] = {};

// Gives null for a null window, an id out of range or an unregistered dialog, so callbacks can
// pass the result of a handle lookup straight in.
VGA_KIT_WALK_STATE *state_of(VGA_DIALOG_DESC *window) {
  if (window == nullptr || window->dialog_id > VGA_UID_MAX) return nullptr;
  VGA_KIT_WALK_STATE_OF proc = walk_states[window->dialog_id];
  return proc ? proc(window) : nullptr;
}

// A null kind is what marks the walk as over: the callbacks test it before they act, and
// vga_kit_walk_start needs it to begin again.
void end(VGA_KIT_WALK_STATE *state) {
  state->kind = nullptr;
  state->next_corr = 0;
  state->yes_to_all = 0;
  state->running = 0;
}

void go_on(VGA_DIALOG_DESC *window, VGA_KIT_WALK_STATE *state, void *record);

// Queues the delete of one record, and vga_kit_walk_cb continues from there. With rows A, B and C
// of which A and C are selected, deleting A skips B and stores C's handle in next_corr.
void issue(VGA_DIALOG_DESC *window, VGA_KIT_WALK_STATE *state, void *record) {
  // The next selected record is taken before the delete changes the list:
  // the list hands the selection of a deleted last row on to the row after
  // it, which the user never selected, so the walk goes on only with a row
  // that was selected before this delete.
  void *next = state->kind->next(record);
  while (next != nullptr && !state->kind->item(next)->selected) next = state->kind->next(next);
  state->next_corr = next ? state->kind->corr(next) : 0;
  state->running = 1;
  // Recorded before the delete is queued, so that the completion finds the kind even if the window
  // is gone by then.
  deletes_running()[window->handle] = state->kind;
  if (!state->kind->issue(window, record, window->handle, vga_kit_walk_cb)) {
    end(state);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

// Receives the answer to the question go_on asked; value is the record's handle. No moves on to
// the following record, cancel ends the walk, and the other answers delete the record.
void answer_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  vga_close_confirm_dialog(window);
  VGA_KIT_WALK_STATE *state = state_of(window);
  if (state == nullptr || state->kind == nullptr) return;
  // The record may have left the list while the question was open, so its handle is checked before
  // it is used; a null result ends the walk.
  void *record = nba_validate_handle(value);
  if (record == nullptr || answer == VGA_ANSWER_CANCEL) {
    end(state);
    return;
  }
  if (answer == VGA_ANSWER_NO) {
    go_on(window, state, state->kind->next(record));
    return;
  }
  // Stays set until the walk ends, so go_on issues the remaining deletes without asking.
  if (answer == VGA_ANSWER_OK_TO_ALL) state->yes_to_all = 1;
  issue(window, state, record);
}

// The refusal box was acknowledged: the walk goes on with the next record.
void refusal_done(NB_ULONG window_corr) {
  VGA_DIALOG_DESC *window = vga_handle_dialog(window_corr);
  VGA_KIT_WALK_STATE *state = state_of(window);
  if (state == nullptr || state->kind == nullptr) return;
  void *next = state->next_corr ? nba_validate_handle(state->next_corr) : nullptr;
  go_on(window, state, next);
}

// The walk's central step: skips to the next selected record from the given one, then refuses it,
// deletes it or asks about it. It returns without waiting, and the box's procedure or the delete's
// completion resumes the walk.
void go_on(VGA_DIALOG_DESC *window, VGA_KIT_WALK_STATE *state, void *record) {
  const VGA_KIT_WALK *kind = state->kind;
  while (record != nullptr && !kind->item(record)->selected) record = kind->next(record);
  if (record == nullptr || !window->displayed) {
    end(state);
    return;
  }
  // The successor is stored before the box opens because refusal_done gets only the window's
  // handle. It may be an unselected row, which go_on skips.
  if (kind->refusal) {
    void *next = kind->next(record);
    state->next_corr = next ? kind->corr(next) : 0;
    NB_USHORT ends = 0;
    if (kind->refusal(window, record, refusal_done, window->handle, &ends)) {
      if (ends) end(state);
      return;
    }
  }
  // Tested after the refusal, so yes to all does not override a record that cannot be deleted.
  if (state->yes_to_all) {
    issue(window, state, record);
    return;
  }
  kind->ask(window, record, state->several, answer_cb, kind->corr(record));
}
}  // namespace

void vga_kit_walk_register(NB_USHORT dialog_id, VGA_KIT_WALK_STATE_OF state_of_window) {
  if (dialog_id <= VGA_UID_MAX) walk_states[dialog_id] = state_of_window;
}

void vga_kit_walk_start(VGA_DIALOG_DESC *window, VGA_KIT_WALK_STATE *state, const VGA_KIT_WALK *kind, void *first) {
  if (window == nullptr || state == nullptr || kind == nullptr) return;
  if (state->kind != nullptr) return;  // a walk of this window still runs
  *state = VGA_KIT_WALK_STATE{};
  state->kind = kind;
  state->window_corr = window->handle;
  NB_LONG selected = 0;
  // Counts the selected rows of the whole list once at the start: one selected row gives several
  // 0, three give 1. Later changes to the selection do not alter it.
  for (void *r = first; r; r = kind->next(r)) selected += kind->item(r)->selected ? 1 : 0;
  state->several = selected > 1 ? 1 : 0;
  go_on(window, state, first);
}

void vga_kit_walk_cb(VGA_WORK *work) {
  const VGA_KIT_WALK *kind = nullptr;
  // The entry is taken out whatever the result, since this delete is no longer outstanding; a
  // following delete adds its own through issue.
  auto running = deletes_running().find(work->corr);
  if (running != deletes_running().end()) {
    kind = running->second;
    deletes_running().erase(running);
  }
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_DIALOG_DESC *window = vga_handle_dialog(work->corr);
  VGA_KIT_WALK_STATE *state = state_of(window);
  if (state == nullptr || state->kind == nullptr) {
    // The window closed while its delete ran: what the node deleted still
    // leaves the store, although the walk goes no further.
    if (kind != nullptr && head->primary_rc == NAP_OK) kind->apply(nullptr, work);
    return;
  }
  state->running = 0;
  if (head->primary_rc != NAP_OK) {
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(window, VMSG(167), help_key, nullptr, 0, "s", text);
      // The text belongs to this function and is released only after the dialog call that formats
      // it.
      std::free(text);
    }
    end(state);
    return;
  }
  state->kind->apply(window, work);
  // A walk begun with one selected row stops here, even if the list has since moved the selection
  // to another row.
  if (!state->several) {
    end(state);
    return;
  }
  // The stored handle is checked again because the list may have changed while the delete ran. A
  // null record makes go_on end the walk.
  void *next = state->next_corr ? nba_validate_handle(state->next_corr) : nullptr;
  go_on(window, state, next);
}
