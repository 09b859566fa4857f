// The logging dialog (vgalogd.h), on the definition dialog kit.
//
// OK and Apply read the toggles once and send them as a chain of the kit:
// the set central logging verb when the location changed (domain mode
// only), then the set global log type verb.  Every answer is applied to the
// store; the dialog becomes usable again only when the last answer has come,
// closes after OK only when every verb succeeded, and stays open with its
// box after a failure.
#include "vga/windows/vgalogd.h"

#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using C = VGA_SET_CENTRAL_LOGGING_LAYOUT;
using G = VGA_SET_GLOBAL_LOG_TYPE_LAYOUT;

// The root record's four global log types, in their order.
enum { LOG_AUDIT = 0, LOG_AUDIT_VERBOSE = 1, LOG_EXCEPTION = 2, LOG_EXCEPTION_VERBOSE = 3 };

struct VGA_LOGD_DESC {
  VGA_DEF_DESC def;
  VGA_LOGD_VALUES want;    // what the last OK or Apply read from the toggles
  NB_USHORT failed;        // a verb of the running chain failed (its box was shown)
  NB_USHORT refusal_held;  // a read-only refusal came while others were outstanding
  NB_USHORT held_opcode;   // ... of this verb
  NB_ULONG requeried_from; // the logger target found moved, whose answers the re-query covers
  Widget location, central, logger_name, local, audit, audit_verbose, audit_succinct, exception,
      exception_verbose, exception_succinct, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LOGD_DESC, location, "LocationFrame"),
    VGA_BIND(VGA_LOGD_DESC, central, "CentralButton"),
    VGA_BIND(VGA_LOGD_DESC, logger_name, "CentralLabel"),
    VGA_BIND(VGA_LOGD_DESC, local, "LocalButton"),
    VGA_BIND(VGA_LOGD_DESC, audit, "AuditButton"),
    VGA_BIND(VGA_LOGD_DESC, audit_verbose, "AuditVerbose"),
    VGA_BIND(VGA_LOGD_DESC, audit_succinct, "AuditSuccinct"),
    VGA_BIND(VGA_LOGD_DESC, exception, "ExceptionButton"),
    VGA_BIND(VGA_LOGD_DESC, exception_verbose, "ExceptionVerbose"),
    VGA_BIND(VGA_LOGD_DESC, exception_succinct, "ExceptionSuccinct"),
    VGA_BIND(VGA_LOGD_DESC, apply_button, "ApplyButton"),
};

VGA_LOGD_DESC *logd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LOGD_DESC>(def, VGA_UID_LOGD); }

bool domain_mode() { return gvga_supported[VGA_SUPPORT_DOMAIN] != 0; }

bool state(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }

void set_state(Widget w, bool on, bool notify) {
  if (w) XmToggleButtonSetState(w, on ? True : False, notify ? True : False);
}

void set_mapped(Widget w, bool mapped) {
  if (w == nullptr) return;
  XtSetMappedWhenManaged(w, mapped ? True : False);
}

// The logger label: the central logger's name when its target is known.
void show_logger(VGA_LOGD_DESC *desc) {
  char text[VGA_NODE_NAME_LENGTH + 200];
  if (gvga_system->logger_target != 0) {
    vga_print_msg(text, sizeof text, vga_msg(VMSG(420)), "cs", VGA_NODE_NAME_LENGTH,
                  gvga_system->central_logger_name);
  } else {
    vga_print_msg(text, sizeof text, vga_msg(VMSG(423)), "");
  }
  XmString s = vga_make_string(text);
  XtVaSetValues(desc->logger_name, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// The toggles as the root record holds the settings.
void show_settings(VGA_LOGD_DESC *desc) {
  if (domain_mode()) {
    XtManageChild(desc->location);
    show_logger(desc);
    const bool central = gvga_system->central_logging != 0;
    set_state(desc->central, central, true);
    set_state(desc->local, !central, true);
  } else {
    XtUnmanageChild(desc->location);
  }
  const NB_USHORT *types = gvga_system->global_log_types;
  set_state(desc->audit, types[LOG_AUDIT] != 0, true);
  set_state(desc->audit_verbose, types[LOG_AUDIT_VERBOSE] != 0, true);
  set_state(desc->audit_succinct, types[LOG_AUDIT_VERBOSE] == 0, true);
  set_state(desc->exception, types[LOG_EXCEPTION] != 0, true);
  set_state(desc->exception_verbose, types[LOG_EXCEPTION_VERBOSE] != 0, true);
  set_state(desc->exception_succinct, types[LOG_EXCEPTION_VERBOSE] == 0, true);
  // A toggle set to the state it had calls nobody: what each maps follows it here.
  if (domain_mode()) set_mapped(desc->logger_name, state(desc->central));
  set_mapped(XtParent(desc->audit_verbose), state(desc->audit));
  set_mapped(XtParent(desc->exception_verbose), state(desc->exception));
}

// What the toggles say now.
VGA_LOGD_VALUES read_toggles(VGA_LOGD_DESC *desc) {
  VGA_LOGD_VALUES v{};
  v.central = domain_mode() ? (state(desc->central) ? 1 : 0) : static_cast<NB_UCHAR>(gvga_system->central_logging != 0);
  v.audit = state(desc->audit) ? 1 : 0;
  v.exception = state(desc->exception) ? 1 : 0;
  v.audit_succinct = state(desc->audit_verbose) ? 0 : 1;
  v.exception_succinct = state(desc->exception_verbose) ? 0 : 1;
  return v;
}

// Queues one set verb to the central logger as a verb of the chain.  A verb
// that cannot be queued ends the chain when `fatal` (OK and Apply: exit code
// 1 follows); otherwise the chain goes on without it.
NB_USHORT queue_set(VGA_LOGD_DESC *desc, NB_USHORT opcode, bool fatal) {
  unsigned char *block = vga_new_verb(opcode, opcode == VGA_OPC_SET_CENTRAL_LOGGING ? C::size : G::size);
  NB_USHORT queued = 0;
  if (block != nullptr) {
    if (opcode == VGA_OPC_SET_CENTRAL_LOGGING) {
      vga_logd_build_central_logging(block, desc->want.central);
    } else {
      vga_logd_build_global_log_type(block, desc->want);
    }
    queued = vga_send_verb(block, gvga_system->logger_target, vga_kit_corr(&desc->def), vga_define_log_cb);
  }
  if (queued || fatal) return vga_kit_queued(&desc->def, queued);
  return 0;
}

// The settings to the central logger: the location when it differs from
// what the logger holds (domain mode), then the log types.  0 when a verb
// could not be queued.
NB_USHORT send_settings(VGA_LOGD_DESC *desc, bool fatal) {
  if (domain_mode() && desc->want.central != (gvga_system->central_logging != 0 ? 1 : 0)) {
    if (!queue_set(desc, VGA_OPC_SET_CENTRAL_LOGGING, fatal)) return 0;
  }
  return queue_set(desc, VGA_OPC_SET_GLOBAL_LOG_TYPE, fatal);
}

// The box of a failed verb: the verb's own error text in message 167.
void failure_box(VGA_LOGD_DESC *desc, NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary) {
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(opcode, primary, secondary, &help_key);
  if (text) {
    vga_display_error_dialog(&desc->def.common, VMSG(167), help_key, nullptr, 0, "s", text);
    std::free(text);
  }
  desc->failed = 1;
  desc->def.cancel_waiting = 0;  // the box is seen; the user decides again
}

// The last answer of a chain has come: usable again, closed after an OK
// whose every verb succeeded.
void finish(const VGA_KIT_ANSWER &a) {
  if (a.chain->outstanding != 0) return;
  VGA_LOGD_DESC *desc = a.desc ? logd(a.desc) : nullptr;
  if (desc != nullptr && desc->refusal_held && !desc->failed) {
    // A read-only refusal kept back while the others were out is reported
    // now that it is the last one to report.
    failure_box(desc, desc->held_opcode, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
  }
  if (desc != nullptr && desc->failed) {
    vga_kit_end(a.chain);
    return;
  }
  vga_kit_step_done(a);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LOGD, 0, vga_issue_log_verbs); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LOGD, 1, vga_issue_log_verbs); }
}  // namespace

void vga_logd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_logd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_logd_toggle_logger(Widget w, XtPointer, XtPointer) {
  VGA_LOGD_DESC *desc = vga_widget_dialog<VGA_LOGD_DESC>(w, VGA_UID_LOGD);
  if (desc == nullptr) return;
  // The logger's name belongs to central logging.
  if (w == desc->central) set_mapped(desc->logger_name, state(w));
}

void vga_logd_toggle_type(Widget w, XtPointer, XtPointer) {
  VGA_LOGD_DESC *desc = vga_widget_dialog<VGA_LOGD_DESC>(w, VGA_UID_LOGD);
  if (desc == nullptr) return;
  Widget choices = nullptr;
  if (w == desc->audit) {
    choices = XtParent(desc->audit_verbose);
  } else if (w == desc->exception) {
    choices = XtParent(desc->exception_verbose);
  } else {
    v0_assert(__FILE__, __LINE__, "this_widget == desc->exception");
    return;
  }
  set_mapped(choices, state(w));
}

namespace {
const VGA_CALLBACK_ROW gvga_logd_callbacks[] = {VGA_CB(vga_logd_apply), VGA_CB(vga_logd_toggle_logger),
                                                VGA_CB(vga_logd_toggle_type)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_logd_build_central_logging(unsigned char *block, NB_UCHAR central) {
  vga_vcb(block)->opcode = VGA_OPC_SET_CENTRAL_LOGGING;
  C::enabled::set(block, central ? 1 : 0);
}

void vga_logd_build_global_log_type(unsigned char *block, const VGA_LOGD_VALUES &values) {
  vga_vcb(block)->opcode = VGA_OPC_SET_GLOBAL_LOG_TYPE;
  G::audit::set(block, values.audit ? 1 : 0);
  G::exception::set(block, values.exception ? 1 : 0);
  G::succinct_audits::set(block, values.audit_succinct ? 1 : 0);
  G::succinct_exceptions::set(block, values.exception_succinct ? 1 : 0);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_log_dialog(VGA_DIALOG_DESC *parent) {
  if (gvga_system == nullptr) return 0;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LOGD, parent ? parent : gvga_main_dialog, nullptr, 0,
                                   &gvga_system->gui_data.log_dialog, 0, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_LOGD_DESC *desc = logd(def);
  def->apply_button = desc->apply_button;
  desc->failed = 0;
  desc->refusal_held = 0;
  desc->requeried_from = 0;
  show_settings(desc);
  const NB_USHORT title = VMSG(422);
  vga_kit_title(&def->common, title, "");
  if (gvga_system->logger_target != 0) {
    vga_kit_show(def, vga_logd_ok, nullptr);
  } else {
    vga_kit_read_only(def, vga_logd_ok, VMSG(421), "mastercfg");
  }
  return 1;
}

NB_USHORT vga_get_widgets_log(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LOG_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "logd");
  return 1;
}

NB_USHORT vga_logd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LOGD_DESC *desc = vga_dialog_cast<VGA_LOGD_DESC>(dialog, VGA_UID_LOGD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.log_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_log_verbs(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_LOGD_DESC *desc = logd(def);
  if (desc == nullptr || def->chain != nullptr) return 1;
  if (gvga_system->logger_target == 0) {
    vga_display_error_dialog(&def->common, VMSG(421), "mastercfg", nullptr, 0, "");
    return 1;
  }
  desc->want = read_toggles(desc);
  desc->failed = 0;
  desc->refusal_held = 0;
  desc->requeried_from = 0;
  if (vga_kit_start(def, 0) == 0) return 0;
  return send_settings(desc, true);
}

void vga_define_log_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  VGA_LOGD_DESC *desc = a.desc ? logd(a.desc) : nullptr;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const NB_USHORT opcode = head->opcode;
  if (!a.ok) {
    if (opcode != NAP_QUERY_CENTRAL_LOGGER && head->primary_rc == VGA_RC_STATE_CHECK &&
        head->secondary_rc == VGA_SEC_LOGGER_AGAIN) {
      // The central logger has moved.  One question covers every verb that
      // went to the old one; the settings then go to the new one.
      if (desc == nullptr) {
        // Nobody resends; the store still learns where the logger is now.
        if (gvga_system->logger_target == work->target) {
          gvga_system->logger_target = 0;
          if (!vga_issue_query_central_logger(vga_rebuild_logging, gvga_system->corr)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        }
      } else if (work->target != desc->requeried_from) {
        desc->requeried_from = work->target;
        gvga_system->logger_target = 0;
        if (!vga_kit_queued(&desc->def, vga_issue_query_central_logger(vga_define_log_cb, vga_kit_corr(&desc->def)))) {
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
          return;
        }
      }
    } else if (desc != nullptr) {
      if (head->primary_rc == VGA_RC_PARAMETER_CHECK && head->secondary_rc == VGA_SEC_READ_ONLY_REFUSED &&
          gvga_read_only && a.chain->outstanding > 0) {
        // While the domain is read-only every verb is refused: one box, for the last.
        desc->refusal_held = 1;
        desc->held_opcode = opcode;
      } else {
        failure_box(desc, opcode, head->primary_rc, head->secondary_rc);
      }
    }
    finish(a);
    return;
  }
  switch (opcode) {
    case VGA_OPC_SET_CENTRAL_LOGGING: vga_process_set_central_logging(work); break;
    case VGA_OPC_SET_GLOBAL_LOG_TYPE: vga_process_set_global_log_type(work); break;
    case NAP_QUERY_CENTRAL_LOGGER:
      if (vga_process_query_central_logger(work) && desc != nullptr) {
        if (gvga_system->logger_target == 0) {
          // The logger named is no node of the domain: nothing can be sent.
          vga_display_error_dialog(&desc->def.common, VMSG(421), "mastercfg", nullptr, 0, "");
          desc->failed = 1;
          desc->def.cancel_waiting = 0;
        } else {
          show_logger(desc);
          // The same settings to the new logger; a queue that refuses them
          // now leaves the dialog open with what it shows.
          if (!send_settings(desc, false)) {
            desc->failed = 1;
            desc->def.cancel_waiting = 0;
          }
        }
      }
      break;
    default: V0_ASSERT(opcode == VGA_OPC_SET_GLOBAL_LOG_TYPE); break;
  }
  finish(a);
}

void vga_install_log_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LOGD_DESC>(VGA_UID_LOGD, vga_get_widgets_log, vga_logd_close_proc,
                                                       gvga_logd_callbacks));
}
