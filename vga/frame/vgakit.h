// The definition dialog kit: the one road every definition dialog and list
// window runs.
//
// A definition dialog shows one record of the store (or none, to add one),
// edits a private copy of its definition, checks its fields, queues the
// verbs a change needs and applies each answer to the store.  What is the
// same for every dialog lives here; a dialog's own source holds its fields,
// checks, block building and completion steps.  In order of use:
//
//   registry row        vga_dialog_row: the row a dialog installs, with its
//                       callback and action counts taken from the arrays
//   widgets             VGA_BIND rows and vga_bind_widgets: "*" + uid name +
//                       role into descriptor fields, the first missing named
//   descriptor          VGA_DEF_DESC: the common header, the flags
//                       (apply_flag, new_flag, active_at_open, copy_flag),
//                       the still-ask flags and the define cycle's state;
//                       vga_dialog_cast and friends: checked casts from a
//                       header, a widget or a handle
//   opening             vga_kit_open: raise the dialog a slot holds (one add
//                       and copy slot per kind, one modify slot per record),
//                       else get a descriptor and fill the slot
//   forms               vga_kit_read_only, vga_kit_lock_fields
//   fields              vga_kit_get_text (whole characters only),
//                       vga_kit_hex_digits, vga_kit_wipe
//   labels, choices     vga_kit_label (a catalog text as a label),
//                       vga_kit_one_of and vga_kit_chosen (toggles of which
//                       exactly one is set)
//   questions           vga_kit_ask: a question asked once per OK or Apply;
//                       yes reruns the checks from the start with its
//                       still-ask flag cleared, no and cancel change nothing
//                       (vga_kit_ask_cancel: what a cancel undoes)
//   the define cycle    vga_kit_press (OK and Apply), vga_kit_start,
//                       vga_kit_queued, vga_kit_answer, vga_kit_live,
//                       vga_kit_step_done, vga_kit_chain_failed,
//                       vga_kit_may_close: see "The define cycle" below
//   timers              VGA_KIT_TIMER: one refresh timer at a time, removed
//                       on close
//
// The list windows with panes are in vgakitw.h.
#ifndef VGAKIT_H
#define VGAKIT_H

#include <cstddef>
#include <type_traits>

#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrmx.h"

// ================================================================ registry row
// The row a dialog's subsystem installs (vga_install_dialog_row), with the
// counts of its tables taken from the arrays themselves.
template <class DESC, std::size_t NC, std::size_t NA>
VGA_DIALOG_ROW vga_dialog_row(NB_USHORT dialog_id, VGA_GET_WIDGETS_PROC get_widgets, VGA_CLOSE_PROC close_proc,
                              const VGA_CALLBACK_ROW (&callbacks)[NC], const XtActionsRec (&actions)[NA]) {
  static_assert(std::is_standard_layout<DESC>::value, "descriptors are plain records");
  return VGA_DIALOG_ROW{dialog_id, get_widgets, close_proc, nullptr, nullptr, nullptr, callbacks,
                        static_cast<NB_USHORT>(NC), actions, static_cast<NB_USHORT>(NA), sizeof(DESC), nullptr};
}
// The same for a dialog without actions.
template <class DESC, std::size_t NC>
VGA_DIALOG_ROW vga_dialog_row(NB_USHORT dialog_id, VGA_GET_WIDGETS_PROC get_widgets, VGA_CLOSE_PROC close_proc,
                              const VGA_CALLBACK_ROW (&callbacks)[NC]) {
  static_assert(std::is_standard_layout<DESC>::value, "descriptors are plain records");
  return VGA_DIALOG_ROW{dialog_id, get_widgets, close_proc, nullptr, nullptr, nullptr, callbacks,
                        static_cast<NB_USHORT>(NC), nullptr, 0, sizeof(DESC), nullptr};
}

// ================================================================ widgets
// One widget a dialog binds: "*" + uid name + role, stored at an offset of
// the descriptor.
struct VGA_WIDGET_BINDING {
  const char *role;
  std::size_t offset;
};
// A binding row: VGA_BIND(VGA_LSRD_DESC, lu_name, "LUName").
#define VGA_BIND(DESC, field, role) \
  VGA_WIDGET_BINDING { role, offsetof(DESC, field) }

// Looks every row's widget up under the dialog's main widget and stores it,
// with the descriptor as its user data (and as the user data of the bottom
// row's buttons: "OKButton", "ApplyButton", "CancelButton", "HelpButton").
// A missing widget is reported (the assertion routine, naming "*" + uid name
// + role) and the binding stops there: 0.  1 when every widget was found.
NB_USHORT vga_bind_widgets(VGA_DIALOG_DESC *desc, const VGA_WIDGET_BINDING *rows, std::size_t count);
template <std::size_t N>
NB_USHORT vga_bind_widgets(VGA_DIALOG_DESC *desc, const VGA_WIDGET_BINDING (&rows)[N]) {
  return vga_bind_widgets(desc, rows, N);
}

// ================================================================ descriptor
struct VGA_KIT_CHAIN;
struct VGA_NODE;
struct VGA_DEF_DESC;
// What a yes to a question does: the dialog's checks again from the start,
// with the still-ask flags given (this question's cleared).
typedef NB_USHORT (*VGA_KIT_RECHECK)(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// What a no does, when it goes on (a few questions: define without the
// extra step, or undo marks and check again); none: no changes nothing.
typedef NB_USHORT (*VGA_KIT_NO)(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// What a cancel (or the box's close) undoes, for a question that prepared
// something before it was asked (marks of dependants); none: nothing.
typedef void (*VGA_KIT_CANCEL)(VGA_DEF_DESC *desc);

// The prefix of every definition dialog's descriptor.  The dialog's own
// fields follow it.
struct VGA_DEF_DESC {
  VGA_DIALOG_DESC common;
  // The password-field filters read the first field after the common header
  // as their "initialised" flag; it belongs to the kit and stays first.
  NB_USHORT password_ready;
  NB_USHORT apply_flag;      // set by Apply, cleared by OK
  NB_USHORT new_flag;        // the dialog adds a new or copied object
  NB_USHORT copy_flag;       // the dialog was opened as a copy of a record
  NB_USHORT active_at_open;  // the object was active when filled: identifying fields locked
  NB_USHORT read_only;       // the dialog shows its read-only form
  NB_USHORT ask_flags;       // the still-ask flags the open question clears on yes
  VGA_KIT_RECHECK ask_yes;   // the open question's yes and no procedures
  VGA_KIT_NO ask_no;
  NB_USHORT cancel_waiting;  // Cancel was pressed while a chain ran: close when it ends
  NB_ULONG opening;          // the number of the current opening (vga_kit_open counts)
  NB_ULONG node_corr;        // the handle of the node the dialog belongs to, or 0
  Widget apply_button;       // the dialog's Apply button, or none
  VGA_KIT_CHAIN *chain;      // the define cycle now running, or none
  VGA_KIT_CANCEL ask_cancel; // the open question's cancel procedure, or none
};
static_assert(offsetof(VGA_DEF_DESC, password_ready) == sizeof(VGA_DIALOG_DESC),
              "the password filters' flag follows the common header");

// The descriptor of a dialog header, checked against its registry row (an
// instance of another row is reported and gives null).
template <class DESC>
DESC *vga_dialog_cast(VGA_DIALOG_DESC *dialog, NB_USHORT dialog_id) {
  static_assert(std::is_standard_layout<DESC>::value, "descriptors are plain records");
  if (dialog == nullptr) return nullptr;
  if (dialog->dialog_id != dialog_id) {
    V0_ASSERT(dialog->dialog_id == dialog_id);
    return nullptr;
  }
  return reinterpret_cast<DESC *>(dialog);
}
// The descriptor in a widget's user data (OK, Apply and the field callbacks).
template <class DESC>
DESC *vga_widget_dialog(Widget w, NB_USHORT dialog_id) {
  return vga_dialog_cast<DESC>(w ? vga_widget_desc(w) : nullptr, dialog_id);
}
// The descriptor a handle names (completions, timers, questions), or null
// when the handle no longer validates.
VGA_DIALOG_DESC *vga_handle_dialog(NB_ULONG handle);
template <class DESC>
DESC *vga_handle_dialog(NB_ULONG handle, NB_USHORT dialog_id) {
  return vga_dialog_cast<DESC>(vga_handle_dialog(handle), dialog_id);
}
// The definition dialog's prefix of a descriptor (every dialog that uses the
// kit begins with VGA_DEF_DESC).
inline VGA_DEF_DESC *vga_def_desc(VGA_DIALOG_DESC *dialog) { return reinterpret_cast<VGA_DEF_DESC *>(dialog); }

// The dialog's own descriptor of a definition dialog's prefix, checked
// against its registry row.
template <class DESC>
DESC *vga_def_cast(VGA_DEF_DESC *def, NB_USHORT dialog_id) {
  static_assert(std::is_standard_layout<DESC>::value, "descriptors are plain records");
  if (def == nullptr) return nullptr;
  if (def->common.dialog_id != dialog_id) {
    V0_ASSERT(def->common.dialog_id == dialog_id);
    return nullptr;
  }
  return reinterpret_cast<DESC *>(def);
}

// A record kept by its handle, or null when it has gone.
template <class T>
T *vga_kit_record(NB_ULONG handle) {
  return handle ? static_cast<T *>(nba_validate_handle(handle)) : nullptr;
}

// ================================================================ opening
// Opens or raises a definition dialog.  When *slot holds a dialog (the add
// and copy slot of the kind, or the record's gui_data.dialog when modifying)
// that dialog is raised and *found set to 1.  Otherwise a descriptor is
// made or reused under the parent (vga_get_dialog), its kit fields are reset
// for this opening (flags cleared, new_flag set when no record is shown,
// copy_flag stored, the opening counted, the node's handle kept), the slot
// is filled, and *found is 0.  Returns the descriptor, or null when none
// could be made (vga_get_dialog has shown its box).
VGA_DEF_DESC *vga_kit_open(NB_USHORT dialog_id, VGA_DIALOG_DESC *parent, void *record, NB_USHORT copy,
                           VGA_DIALOG_DESC **slot, NB_ULONG node_corr, NB_USHORT *found);
// Clears the slot when it holds this dialog (close procedures).
void vga_kit_clear_slot(VGA_DIALOG_DESC **slot, VGA_DIALOG_DESC *dialog);
// Sets the shell's title and icon name to a catalog message formatted with
// its arguments.
void vga_kit_title(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *kinds, ...);
// The dialog's editable form: allow edit, sensitive, shown; the focus to the
// first field (or none).
void vga_kit_show(VGA_DEF_DESC *desc, XtCallbackProc ok_proc, Widget first_field);

// ================================================================ forms
// The read-only form (OK relabelled 209 and closing, Cancel and Apply
// hidden) with its information box (message and help key, no arguments);
// vga_kit_show is not called for such a dialog, which is shown here.
void vga_kit_read_only(VGA_DEF_DESC *desc, XtCallbackProc ok_proc, NB_USHORT message, const char *help_key);
// Locks (or unlocks) identifying fields: not editable, no cursor, out of
// keyboard traversal.
void vga_kit_lock_fields(Widget *fields, std::size_t count, NB_USHORT lock);

// ================================================================ fields
// The text of a field as at most size bytes of whole characters (a
// character is never split), padded with the pad character to size bytes
// (pad 0: terminated instead when it fits).  Returns the number of bytes of
// text copied.
std::size_t vga_kit_copy_text(char *out, std::size_t size, const char *text, char pad);
std::size_t vga_kit_get_text(Widget field, char *out, std::size_t size, char pad);
// 1 when every character of the text is a hexadecimal digit (an empty text
// passes: emptiness is the caller's own check).
NB_USHORT vga_kit_hex_digits(const char *text);
// Overwrites memory that held a secret (private copies of passwords, blocks
// that carried one) so that no freed block keeps it.
void vga_kit_wipe(void *p, std::size_t size);

// ================================================================ labels and choices
// Sets the text of a label, toggle or button to a catalog message formatted
// with its arguments (a line feed starts a new line).
void vga_kit_label(Widget w, NB_USHORT message, const char *kinds, ...);
// A group of toggles of which exactly one is set: the value-changed
// callback of each calls this.  A toggle set clears the others (without
// notification); the set toggle cleared is set again.
void vga_kit_one_of(Widget changed, const Widget *group, std::size_t count);
// The set toggle of such a group, or null.
Widget vga_kit_chosen(const Widget *group, std::size_t count);

// ================================================================ questions
// Asks a question of a check unless its still-ask bit is clear in flags.
// Returns 1 when the check may go on (the bit was clear: asked and answered
// yes before), 0 when the question is now asked (the check stops and
// returns 1 to its caller).  Yes calls recheck (desc, flags without the
// bit); no calls the no procedure (when given) with the same flags; cancel
// and the box's close change nothing.  The buttons: yes-to-all and no shown
// as asked.  A result 0 of recheck or the no procedure sets exit code 1.
NB_USHORT vga_kit_ask(VGA_DEF_DESC *desc, NB_USHORT flags, NB_USHORT bit, VGA_KIT_RECHECK recheck,
                      VGA_KIT_NO no, NB_USHORT message, const char *help_key, NB_USHORT show_no,
                      const char *kinds, ...);

// Gives the question just asked (vga_kit_ask returned 0) a cancel
// procedure: a cancel or the box's close calls it before changing nothing
// else; yes and no do not call it.
void vga_kit_ask_cancel(VGA_DEF_DESC *desc, VGA_KIT_CANCEL cancel);

// ================================================================ the define cycle
// OK and Apply start a chain: the dialog checks its fields once (after its
// questions), keeps the checked values in its descriptor, and queues the
// first verb the change needs.  Each completion applies its verb to the
// store (always: the program's own verbs are not copied back to it), then,
// while the chain's dialog is still the same opening, recomputes from the
// store what remains and queues it, taking field values only from what the
// check kept, never from the widgets.  The dialog is insensitive while the
// chain runs; Cancel and the window manager's close wait for it; a forced
// close (record or node gone, exit) detaches the chain, whose verbs are
// still applied to the store while nothing more is sent.  Every refusal,
// failure and cancel ends the chain with the dialog sensitive again.
//
// The chain's handle is the correlator of its verbs; it names the chain, not
// the dialog, so a dialog closed and opened again is never taken for the
// opening that started the chain.
struct VGA_KIT_CHAIN {
  NBA_HANDLE corr;         // the correlator of the chain's verbs
  VGA_DEF_DESC *desc;      // the dialog, or none once detached
  NB_ULONG opening;        // the dialog's opening that started the chain
  NB_ULONG node_corr;      // the node's handle
  NB_USHORT outstanding;   // verbs queued and not yet answered
  NB_USHORT steps_done;    // the dialog says nothing more is to be sent
  NB_USHORT deleted_old;   // the old definition's delete succeeded
  NB_USHORT sensitive;     // the dialog stays sensitive while this chain runs
};

// The OK or Apply callback's body: takes the dialog from the button's user
// data, does nothing while a chain runs, sets apply_flag (Apply) or clears
// it (OK), clears the still-ask flags' history and calls issue (desc, every
// still-ask flag set); a result 0 sets exit code 1 with the caller's file
// and line.
void vga_kit_press(Widget button, NB_USHORT dialog_id, NB_USHORT apply, VGA_KIT_RECHECK issue, const char *file,
                   NB_ULONG line);
#define VGA_KIT_PRESS(button, dialog_id, apply, issue) \
  vga_kit_press((button), (dialog_id), (apply), (issue), __FILE__, __LINE__)

// Starts a chain for the dialog's current opening (the checks passed);
// with sensitive 1 the dialog stays sensitive while it runs (the user and
// session dialogs during their delete).  Returns the chain's correlator, or
// 0 when memory ran out (the caller returns 0).
NB_ULONG vga_kit_start(VGA_DEF_DESC *desc, NB_USHORT sensitive);
// The correlator of the dialog's running chain, or 0.
NB_ULONG vga_kit_corr(const VGA_DEF_DESC *desc);
// Counts a verb of the chain that the caller queued: pass the queue's (or
// the builder's) result; returns it.  A 0 ends the chain (the caller returns
// 0 and exit code 1 follows).
NB_USHORT vga_kit_queued(VGA_DEF_DESC *desc, NB_USHORT queued);

// What a completion learns of its chain.
struct VGA_KIT_ANSWER {
  VGA_KIT_CHAIN *chain;  // the chain the verb belongs to, or none (stale correlator)
  VGA_DEF_DESC *desc;    // the chain's dialog while it is the same opening, else none
  VGA_NODE *node;        // the chain's node, or none when it has gone
  NB_USHORT ok;          // the verb succeeded (primary return code NAP_OK)
};
// The first call of every completion of a chain's verb: counts the verb as
// answered and finds its chain, dialog and node.
VGA_KIT_ANSWER vga_kit_answer(const VGA_WORK *work);
// The dialog may go on with its chain (the same opening, displayed).
inline bool vga_kit_live(const VGA_KIT_ANSWER &a) { return a.desc != nullptr; }
// The delete of the old definition succeeded: a later failure says that the
// old definition is gone.
void vga_kit_deleted_old(const VGA_KIT_ANSWER &a);
// A failed verb: the error box 167 with the verb's error text (the box that
// also says the old definition is gone, when its delete succeeded), then
// the chain ends (dialog sensitive, still-ask flags reset, a waiting Cancel
// forgotten so the user keeps the fields).  Nothing but the end when the
// chain's dialog has gone.
void vga_kit_chain_failed(const VGA_KIT_ANSWER &a, const VGA_WORK *work);
// The dialog has sent everything its change needs; the chain ends once every
// verb is answered: the dialog becomes sensitive and closes when OK (or a
// waiting Cancel) asked for it.  Returns 1 when the dialog closed.
NB_USHORT vga_kit_step_done(const VGA_KIT_ANSWER &a);
// The end of a chain whose dialog has gone, or which a refusal stopped:
// frees the chain once no verb of it is outstanding; the dialog (if still
// the same opening) becomes sensitive.
void vga_kit_end(VGA_KIT_CHAIN *chain);
// A refusal in a check that runs inside a chain (a re-entry found the store
// changed): ends the chain and makes the dialog sensitive again.
void vga_kit_refused(VGA_DEF_DESC *desc);
// OK when nothing changed: closes after OK, stays after Apply; no verb.
void vga_kit_unchanged(VGA_DEF_DESC *desc);

// The close procedure's part: 0 (refuse) while a chain runs and the close is
// not forced (Cancel then waits for the chain and closes at its end); a
// forced close detaches the chain (its verbs still reach the store, nothing
// more is sent) and gives 1; with no chain, 1.
NB_USHORT vga_kit_may_close(VGA_DEF_DESC *desc, NB_USHORT forced);

// A completion's failure box text: the verb's error text, in the box that
// says the old definition is gone when old_gone is set.  Exposed for tests.
NB_USHORT vga_kit_failure_message(NB_USHORT old_gone);

// ================================================================ timers
// One refresh timer of a dialog: started on display, restarted by its own
// procedure, never two at once; removed on close; the procedure receives
// the dialog's handle and does nothing when it no longer validates.
struct VGA_KIT_TIMER {
  XtIntervalId id;  // 0 while no timer is set
};
// Sets the timer unless one is set already.
void vga_kit_timer_start(VGA_KIT_TIMER *timer, unsigned long ms, XtTimerCallbackProc proc, NB_ULONG handle);
// The timer procedure's first call: the timer has fired, so it is no longer set.
void vga_kit_timer_fired(VGA_KIT_TIMER *timer);
// Removes a set timer (close procedures).
void vga_kit_timer_stop(VGA_KIT_TIMER *timer);

#endif
