// The definition dialog kit (vgakit.h).
#include "vga/frame/vgakit.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <initializer_list>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/frame/vgafrm.h"

// ================================================================ widgets
NB_USHORT vga_bind_widgets(VGA_DIALOG_DESC *desc, const VGA_WIDGET_BINDING *rows, std::size_t count) {
  const char *uid_name = gvga_uid_desc[desc->dialog_id].uid_name;
  for (std::size_t i = 0; i < count; ++i) {
    char name[128];
    // The leading "*" is a loose binding, so XtNameToWidget finds the widget at whatever depth it
    // sits below the main widget. With uid name "X" and role "LUName" the search is for
    // "*XLUName".
    nb_sprintf(name, sizeof name, "*%s%s", uid_name, rows[i].role);
    Widget w = desc->main_widget ? XtNameToWidget(desc->main_widget, name) : nullptr;
    if (w == nullptr) {
      // The text names the widget, so the record says which one is missing.
      char text[160];
      nb_sprintf(text, sizeof text, "this_widget != NULL (%s)", name);
      v0_assert(__FILE__, __LINE__, text);
      return 0;
    }
    *reinterpret_cast<Widget *>(reinterpret_cast<char *>(desc) + rows[i].offset) = w;
    // Callbacks get their descriptor back from this user data through vga_widget_dialog, so a
    // widget without it cannot lead to its dialog.
    XtVaSetValues(w, XmNuserData, desc, nullptr);
  }
  // The buttons of the bottom row find the dialog through their user data too.
  for (const char *role : {"OKButton", "ApplyButton", "CancelButton", "HelpButton"}) {
    char name[128];
    nb_sprintf(name, sizeof name, "*%s%s", uid_name, role);
    // Unlike the rows above, a missing button is passed over silently, so a dialog need not have
    // the full bottom row.
    if (Widget w = desc->main_widget ? XtNameToWidget(desc->main_widget, name) : nullptr) {
      XtVaSetValues(w, XmNuserData, desc, nullptr);
    }
  }
  return 1;
}

// ================================================================ descriptor
VGA_DIALOG_DESC *vga_handle_dialog(NB_ULONG handle) {
  return handle ? static_cast<VGA_DIALOG_DESC *>(nba_validate_handle(handle)) : nullptr;
}

// ================================================================ opening
VGA_DEF_DESC *vga_kit_open(NB_USHORT dialog_id, VGA_DIALOG_DESC *parent, void *record, NB_USHORT copy,
                           VGA_DIALOG_DESC **slot, NB_ULONG node_corr, NB_USHORT *found) {
  if (found) *found = 0;
  // A raised dialog keeps its kit fields, its running chain and the user's edits: record, copy and
  // node_corr are ignored on this path, and the caller must check *found before filling the form
  // again.
  if (slot && *slot) {
    vga_raise_dialog(*slot);
    if (found) *found = 1;
    return vga_def_desc(*slot);
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(dialog_id, parent, record, &dialog)) return nullptr;
  VGA_DEF_DESC *desc = vga_def_desc(dialog);
  // A reused descriptor keeps nothing of its last opening but its widgets.
  V0_ASSERT(desc->chain == NULL);
  desc->chain = nullptr;
  desc->password_ready = 0;
  desc->apply_flag = 0;
  desc->new_flag = record == nullptr ? 1 : 0;
  desc->copy_flag = copy;
  desc->active_at_open = 0;
  desc->read_only = 0;
  desc->ask_flags = 0;
  desc->ask_yes = nullptr;
  desc->ask_no = nullptr;
  desc->ask_cancel = nullptr;
  desc->cancel_waiting = 0;
  // The count tells one use of a reused descriptor from the next. A question asked in opening 4
  // and answered after the descriptor was opened again as 5 fails the comparison in
  // kit_question_cb, and same_opening rejects an old chain the same way.
  desc->opening++;
  desc->node_corr = node_corr;
  if (slot) *slot = dialog;
  return desc;
}

// The comparison keeps a closing dialog from emptying a slot that now holds a different one.
void vga_kit_clear_slot(VGA_DIALOG_DESC **slot, VGA_DIALOG_DESC *dialog) {
  if (slot && *slot == dialog) *slot = nullptr;
}

void vga_kit_title(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *kinds, ...) {
  char text[400];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  va_end(args);
  if (desc->shell) XtVaSetValues(desc->shell, XmNtitle, text, XmNiconName, text, nullptr);
}

// Sensitivity is set here explicitly because a forced close in vga_kit_may_close drops a running
// chain without making the dialog sensitive again. The focus comes last, since Motif refuses
// traversal to a widget that is not yet viewable.
void vga_kit_show(VGA_DEF_DESC *desc, XtCallbackProc ok_proc, Widget first_field) {
  vga_dialog_allow_edit(&desc->common, desc->apply_button, ok_proc);
  vga_dialog_sensitive(&desc->common, desc->apply_button, 1);
  vga_display_dialog(&desc->common);
  if (first_field) XmProcessTraversal(first_field, XmTRAVERSE_CURRENT);
}

// ================================================================ forms
void vga_kit_read_only(VGA_DEF_DESC *desc, XtCallbackProc ok_proc, NB_USHORT message, const char *help_key) {
  // From here on set_sensitive does nothing for this dialog, until vga_kit_open clears the flag
  // for another opening.
  desc->read_only = 1;
  vga_dialog_disallow_edit(&desc->common, desc->apply_button, ok_proc);
  vga_display_dialog(&desc->common);
  vga_display_info_dialog(&desc->common, message, help_key, nullptr, 0, "");
}

void vga_kit_lock_fields(Widget *fields, std::size_t count, NB_USHORT lock) {
  for (std::size_t i = 0; i < count; ++i) {
    Widget w = fields[i];
    if (w == nullptr) continue;
    XtVaSetValues(w, XmNeditable, lock ? False : True, XmNcursorPositionVisible, lock ? False : True,
                  XmNtraversalOn, lock ? False : True, nullptr);
  }
}

// ================================================================ fields
std::size_t vga_kit_copy_text(char *out, std::size_t size, const char *text, char pad) {
  if (size == 0) return 0;
  std::size_t used = 0;
  std::mbstate_t state{};
  const char *p = text ? text : "";
  std::size_t left = std::strlen(p);
  while (left > 0) {
    std::size_t n = std::mbrlen(p, left, &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      // Not a character of this locale: taken as one byte, as the toolkit shows it.
      n = 1;
      // After an error the conversion state is unspecified, so the next character starts from a
      // fresh one.
      state = std::mbstate_t{};
    }
    // With size 8 and 7 bytes used, a two-byte character would make 9, so copying stops at 7 and
    // the last byte is left to the padding or the terminator.
    if (n == 0 || used + n > size) break;  // a character that does not fit is left out whole
    std::memcpy(out + used, p, n);
    used += n;
    p += n;
    left -= n;
  }
  // Without a pad character, a text that fills the buffer exactly gets no terminator: 8 bytes into
  // size 8 returns 8 and writes no zero. Callers that need a C string must leave room or go by the
  // returned length.
  if (pad != '\0') {
    std::memset(out + used, pad, size - used);
  } else if (used < size) {
    out[used] = '\0';
  }
  return used;
}

std::size_t vga_kit_get_text(Widget field, char *out, std::size_t size, char pad) {
  char *text = field ? XmTextFieldGetString(field) : nullptr;
  std::size_t n = vga_kit_copy_text(out, size, text, pad);
  if (text) {
    // XmTextFieldGetString hands over a copy that the caller owns. It may be a password, so it is
    // overwritten before it goes back to the heap.
    vga_kit_wipe(text, std::strlen(text));
    XtFree(text);
  }
  return n;
}

NB_USHORT vga_kit_hex_digits(const char *text) {
  for (const char *p = text ? text : ""; *p; ++p) {
    // The cast matters for bytes above 127: isxdigit is undefined for the negative values a signed
    // char would give.
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return 0;
  }
  return 1;
}

void vga_kit_wipe(void *p, std::size_t size) {
  // Writing through a volatile pointer keeps the compiler from dropping the stores as dead when
  // the memory is freed right afterwards.
  volatile unsigned char *bytes = static_cast<volatile unsigned char *>(p);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// ================================================================ labels and choices
void vga_kit_label(Widget w, NB_USHORT message, const char *kinds, ...) {
  if (w == nullptr) return;
  char text[512];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  va_end(args);
  XmString s = vga_make_string(text);
  // The widget makes its own copy of the string, so this one is freed below.
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

void vga_kit_one_of(Widget changed, const Widget *group, std::size_t count) {
  if (changed == nullptr) return;
  // The callback runs after the toggle has changed, so an unset state here means the user clicked
  // the toggle that was set. Passing False for notification, here and below, keeps these
  // corrections from calling the callback again.
  if (!XmToggleButtonGetState(changed)) {
    XmToggleButtonSetState(changed, True, False);  // the one set stays set
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (group[i] != nullptr && group[i] != changed) XmToggleButtonSetState(group[i], False, False);
  }
}

Widget vga_kit_chosen(const Widget *group, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (group[i] != nullptr && XmToggleButtonGetState(group[i])) return group[i];
  }
  return nullptr;
}

// ================================================================ questions
namespace {
void kit_question_cb(VGA_DIALOG_DESC *dialog, NB_ULONG opening, NB_USHORT answer) {
  vga_close_confirm_dialog(dialog);
  VGA_DEF_DESC *desc = vga_def_desc(dialog);
  // An answer for an earlier opening of the descriptor is no answer at all.
  if (!dialog->displayed || desc->opening != opening) return;
  // The procedures are copied out and cleared before one is called, because a yes reruns the
  // checks and these may ask the next question, which stores its own procedures in the same
  // fields. Clearing them afterwards would wipe that new question.
  VGA_KIT_RECHECK yes = desc->ask_yes;
  VGA_KIT_NO no = desc->ask_no;
  VGA_KIT_CANCEL cancel = desc->ask_cancel;
  NB_USHORT flags = desc->ask_flags;
  desc->ask_yes = nullptr;
  desc->ask_no = nullptr;
  desc->ask_cancel = nullptr;
  // A cancel, or a no without a procedure, leaves this at 1; a 0 from the yes or no procedure ends
  // in the fatal exit below.
  NB_USHORT result = 1;
  if (answer == VGA_ANSWER_OK || answer == VGA_ANSWER_OK_TO_ALL) {
    if (yes) result = yes(desc, flags);
  } else if (answer == VGA_ANSWER_NO) {
    if (no) result = no(desc, flags);
  } else if (cancel) {
    cancel(desc);
  }
  if (!result) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}
}  // namespace

NB_USHORT vga_kit_ask(VGA_DEF_DESC *desc, NB_USHORT flags, NB_USHORT bit, VGA_KIT_RECHECK recheck, VGA_KIT_NO no,
                      NB_USHORT message, const char *help_key, NB_USHORT show_no, const char *kinds, ...) {
  if ((flags & bit) == 0) return 1;  // asked and answered yes already
  // The flags are kept without this question's bit for the rerun. With flags 0xFFFF and bit 0x0002
  // the recheck gets 0xFFFD, so the same call then returns 1 at once and the checks move on to the
  // next question.
  desc->ask_flags = static_cast<NB_USHORT>(flags & ~bit);
  desc->ask_yes = recheck;
  desc->ask_no = no;
  desc->ask_cancel = nullptr;
  va_list args;
  va_start(args, kinds);
  // The opening number travels as the box's value and comes back to kit_question_cb as its opening
  // argument.
  vga_display_box_va(VGA_BOX_QUESTION, &desc->common, message, help_key, reinterpret_cast<void *>(kit_question_cb),
                     desc->opening, 0, show_no, kinds, args);
  va_end(args);
  return 0;
}

// Call this after vga_kit_ask, which resets ask_cancel; set earlier, the procedure would be lost.
void vga_kit_ask_cancel(VGA_DEF_DESC *desc, VGA_KIT_CANCEL cancel) {
  if (desc) desc->ask_cancel = cancel;
}

// ================================================================ the define cycle
namespace {
// The link must hold from both sides: the chain still names the dialog, and the displayed dialog
// still names this chain in the same opening.
bool same_opening(const VGA_KIT_CHAIN *chain) {
  return chain->desc != nullptr && chain->desc->common.displayed && chain->desc->chain == chain &&
         chain->desc->opening == chain->opening;
}

void set_sensitive(VGA_DEF_DESC *desc, NB_USHORT on) {
  if (desc->read_only) return;
  vga_dialog_sensitive(&desc->common, desc->apply_button, on);
}

// The chain leaves its dialog (which becomes sensitive again).
void release_dialog(VGA_KIT_CHAIN *chain) {
  VGA_DEF_DESC *desc = chain->desc;
  if (desc == nullptr) return;
  // A dialog that already belongs to another chain is left untouched; this chain just forgets it.
  if (desc->chain == chain) {
    desc->chain = nullptr;
    if (desc->common.displayed) set_sensitive(desc, 1);
  }
  chain->desc = nullptr;
}

// Frees a chain that has nothing outstanding and no dialog.
void free_if_done(VGA_KIT_CHAIN *chain) {
  // Both conditions are needed: verbs still out carry this handle as their correlator, and a
  // linked dialog still points at the chain.
  if (chain->desc != nullptr || chain->outstanding != 0) return;
  nba_destroy_handle(chain->corr);
  std::free(chain);
}
}  // namespace

void vga_kit_press(Widget button, NB_USHORT dialog_id, NB_USHORT apply, VGA_KIT_RECHECK issue, const char *file,
                   NB_ULONG line) {
  VGA_DEF_DESC *desc = vga_widget_dialog<VGA_DEF_DESC>(button, dialog_id);
  if (desc == nullptr || !desc->common.displayed) return;
  // This also covers a dialog that stays sensitive during its chain, where a second press can
  // still arrive.
  if (desc->chain != nullptr) return;  // the chain of the last press still runs
  desc->apply_flag = apply ? 1 : 0;
  desc->cancel_waiting = 0;
  // The mask 0xFFFF sets every still-ask bit, so a new press asks its questions afresh even if
  // they were answered yes last time.
  if (!issue(desc, 0xFFFF)) vga_set_exit(VGA_EXIT_FATAL, 0, file, line);
}

NB_ULONG vga_kit_start(VGA_DEF_DESC *desc, NB_USHORT sensitive) {
  // A later step may call this again without starting a second chain; the sensitive argument is
  // then ignored.
  if (desc->chain != nullptr) return desc->chain->corr;  // a re-entry of the running chain
  // calloc leaves the outstanding count and the step flags at zero.
  VGA_KIT_CHAIN *chain = static_cast<VGA_KIT_CHAIN *>(std::calloc(1, sizeof(VGA_KIT_CHAIN)));
  if (chain == nullptr) return 0;
  chain->corr = nba_create_handle(chain);
  if (chain->corr == 0) {
    std::free(chain);
    return 0;
  }
  chain->desc = desc;
  chain->opening = desc->opening;
  chain->node_corr = desc->node_corr;
  chain->sensitive = sensitive;
  desc->chain = chain;
  set_sensitive(desc, sensitive);
  return chain->corr;
}

NB_ULONG vga_kit_corr(const VGA_DEF_DESC *desc) { return desc && desc->chain ? desc->chain->corr : 0; }

NB_USHORT vga_kit_queued(VGA_DEF_DESC *desc, NB_USHORT queued) {
  VGA_KIT_CHAIN *chain = desc ? desc->chain : nullptr;
  // With no chain running, the result passes through and nothing is counted.
  if (chain == nullptr) return queued;
  if (queued) {
    chain->outstanding++;
    chain->steps_done = 0;
  } else {
    // Verbs queued earlier may still be out; the chain then loses its dialog but stays allocated
    // until the last of them is answered.
    vga_kit_end(chain);
  }
  return queued;
}

VGA_KIT_ANSWER vga_kit_answer(const VGA_WORK *work) {
  VGA_KIT_ANSWER a{};
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  // Taken before the chain is looked up, so a completion with a stale correlator still learns
  // whether its verb succeeded and can update the store.
  a.ok = head->primary_rc == NAP_OK ? 1 : 0;
  a.chain = static_cast<VGA_KIT_CHAIN *>(nba_validate_handle(work->corr));
  if (a.chain == nullptr) return a;
  // The count drops here, once per completion, so vga_kit_step_done afterwards sees just the verbs
  // still out. Calling this twice for one verb would end the chain too early.
  if (a.chain->outstanding > 0) {
    a.chain->outstanding--;
  } else {
    V0_ASSERT(a.chain->outstanding > 0);
  }
  a.node = static_cast<VGA_NODE *>(a.chain->node_corr ? nba_validate_handle(a.chain->node_corr) : nullptr);
  if (same_opening(a.chain)) {
    a.desc = a.chain->desc;
  } else {
    // This detaches the dialog but does not free the chain. The completion must still reach
    // vga_kit_step_done, vga_kit_chain_failed or vga_kit_end, which free it after the last answer.
    release_dialog(a.chain);  // the dialog has gone or shows another opening
  }
  return a;
}

void vga_kit_deleted_old(const VGA_KIT_ANSWER &a) {
  if (a.chain) a.chain->deleted_old = 1;
}

NB_USHORT vga_kit_failure_message(NB_USHORT old_gone) { return old_gone ? VMSG(1471) : VMSG(167); }

void vga_kit_chain_failed(const VGA_KIT_ANSWER &a, const VGA_WORK *work) {
  if (a.chain == nullptr) return;
  if (a.desc != nullptr) {
    const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    // Without an error text no box appears, but the chain still ends below.
    if (text) {
      vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(a.chain->deleted_old), help_key, nullptr, 0,
                               "s", text);
      std::free(text);
    }
    // The user keeps the fields to mend and send again; a Cancel that waited
    // for the chain is forgotten, so the box is seen.
    a.desc->cancel_waiting = 0;
  }
  vga_kit_end(a.chain);
}

// The chain may be freed here, so the caller must not use it afterwards. Suppose two verbs are out
// and the first fails: its answer takes the count from 2 to 1 and the chain is kept without a
// dialog; the second answer takes it to 0, and the call made for that one frees it.
void vga_kit_end(VGA_KIT_CHAIN *chain) {
  if (chain == nullptr) return;
  release_dialog(chain);
  free_if_done(chain);
}

NB_USHORT vga_kit_step_done(const VGA_KIT_ANSWER &a) {
  if (a.chain == nullptr) return 0;
  a.chain->steps_done = 1;
  if (a.chain->outstanding != 0) return 0;  // independent verbs still out
  VGA_DEF_DESC *desc = a.desc;
  // The decision is taken first, but the chain ends before the dialog closes: while desc->chain is
  // set, vga_kit_may_close refuses an unforced close.
  bool close = desc != nullptr && (desc->apply_flag == 0 || desc->cancel_waiting);
  vga_kit_end(a.chain);
  if (close && desc->common.displayed) {
    desc->cancel_waiting = 0;
    vga_close_children(&desc->common, 1, 0);
    return 1;
  }
  return 0;
}

void vga_kit_refused(VGA_DEF_DESC *desc) {
  if (desc == nullptr) return;
  if (desc->chain) {
    // A waiting Cancel is dropped so that the dialog stays open for the user after the refusal.
    desc->cancel_waiting = 0;
    vga_kit_end(desc->chain);
  } else {
    set_sensitive(desc, 1);
  }
}

void vga_kit_unchanged(VGA_DEF_DESC *desc) {
  if (desc->chain) vga_kit_end(desc->chain);
  if (desc->apply_flag == 0) vga_close_children(&desc->common, 1, 0);
}

NB_USHORT vga_kit_may_close(VGA_DEF_DESC *desc, NB_USHORT forced) {
  VGA_KIT_CHAIN *chain = desc->chain;
  if (chain == nullptr) return 1;
  if (!forced) {
    desc->cancel_waiting = 1;  // closes when the chain ends
    return 0;
  }
  // Forced: the chain goes on without its dialog; its verbs still reach the
  // store and nothing more is sent.
  chain->desc = nullptr;
  // Both links are cut by hand instead of through release_dialog, which would make the closing
  // dialog sensitive again. Later answers then find no dialog in the chain, and the last one lets
  // it be freed.
  desc->chain = nullptr;
  desc->cancel_waiting = 0;
  free_if_done(chain);
  return 1;
}

// ================================================================ timers
void vga_kit_timer_start(VGA_KIT_TIMER *timer, unsigned long ms, XtTimerCallbackProc proc, NB_ULONG handle) {
  // A timer that is already set is kept with its old interval, so a timer procedure must call
  // vga_kit_timer_fired before it starts the next one. The handle is passed instead of a pointer,
  // so the procedure can validate it if the dialog has gone meanwhile.
  if (timer->id != 0 || gvga_app_context == nullptr) return;
  timer->id = XtAppAddTimeOut(gvga_app_context, ms, proc, reinterpret_cast<XtPointer>(static_cast<uintptr_t>(handle)));
}

// An Xt timeout fires once and is then gone. A leftover id would block the next start and make
// vga_kit_timer_stop remove a timer that no longer exists.
void vga_kit_timer_fired(VGA_KIT_TIMER *timer) { timer->id = 0; }

void vga_kit_timer_stop(VGA_KIT_TIMER *timer) {
  if (timer->id != 0) XtRemoveTimeOut(timer->id);
  timer->id = 0;
}
