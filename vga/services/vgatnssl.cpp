// The TN3270 SSL and LDAP dialog (vgatnssl.h), on the definition dialog kit.
//
// The password field never holds the password: while it shows the
// placeholder (message 1288) nothing was typed and the stored password is
// kept; what is typed is kept in the descriptor and the field shows one
// asterisk per character.  The private copy, the typed password and the
// checked values are wiped when the dialog closes, and every block that
// carried the password is wiped before it is freed.
#include "vga/services/vgatnssl.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// A NUL-terminated text into a field of width bytes: at most width - 1
// characters, the rest zero.
void put_cstr(unsigned char *field, std::size_t width, const char *text) {
  std::memset(field, 0, width);
  std::memcpy(field, text, strnlen(text, width - 1));
}

using V = VGA_DEF_TN_SSL_LDAP_LAYOUT;
using E = VGA_TN_SSL_LDAP_ENTRY;  // the block's fields (block offset n is define offset n + 12)
static_assert(V::size == 1682 && V::data::off == 12 && V::data::width == VGA_TNSSL_DATA_LEN, "the define block");
static_assert(E::crl_checking::off == 2 && E::ldap_address::off == 4 && E::ldap_port::off == 260 &&
                  E::ldap_user::off == 262 && E::ldap_password::off == 1286,
              "the block's fields");
static_assert(VGA_TN_SSL_LDAP_LEN == VGA_TNSSL_DATA_LEN, "the node keeps the whole block");

struct VGA_TNSSL_DESC {
  VGA_DEF_DESC def;
  unsigned char data[VGA_TNSSL_DATA_LEN];  // the private copy (holds the stored password)
  VGA_TNSSL_VALUES want;                   // what the last OK or Apply checked
  char typed[128];                         // the password typed, NUL-terminated
  NB_USHORT typed_flag;                    // something was typed since the placeholder was shown
  NB_USHORT filling;                       // the dialog itself sets the password field
  Widget crl_button, ldap_fields, ldap_addr, ldap_port, ldap_user, ldap_password, apply_button, ok_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNSSL_DESC, crl_button, "CRLButton"),
    VGA_BIND(VGA_TNSSL_DESC, ldap_fields, "LDAPFieldsRC"),
    VGA_BIND(VGA_TNSSL_DESC, ldap_addr, "LDAPAddr"),
    VGA_BIND(VGA_TNSSL_DESC, ldap_port, "LDAPPort"),
    VGA_BIND(VGA_TNSSL_DESC, ldap_user, "LDAPUser"),
    VGA_BIND(VGA_TNSSL_DESC, ldap_password, "LDAPPassword"),
    VGA_BIND(VGA_TNSSL_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TNSSL_DESC, ok_button, "OKButton"),
};

VGA_TNSSL_DESC *tnssl(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNSSL_DESC>(def, VGA_UID_TNSSL); }
VGA_NODE *node_of(VGA_TNSSL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_TNSSL_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "tnssl", nullptr, 0, "");
  focus(field);
}

void forget_typed(VGA_TNSSL_DESC *desc) {
  vga_kit_wipe(desc->typed, sizeof desc->typed);
  desc->typed_flag = 0;
}

// The password field: the selected placeholder, or empty.
void show_password(VGA_TNSSL_DESC *desc, bool placeholder) {
  forget_typed(desc);
  desc->filling = 1;
  const char *text = placeholder ? vga_msg(VMSG(1288)) : "";
  XmTextFieldSetString(desc->ldap_password, const_cast<char *>(text));
  desc->filling = 0;
  if (placeholder) {
    XmTextFieldSetSelection(desc->ldap_password, 0, XmTextFieldGetLastPosition(desc->ldap_password),
                            XtLastTimestampProcessed(XtDisplay(desc->ldap_password)));
  }
}

bool user_field_empty(VGA_TNSSL_DESC *desc) {
  char user[8];
  vga_kit_get_text(desc->ldap_user, user, sizeof user - 1, '\0');
  user[sizeof user - 1] = '\0';
  return user[0] == '\0';
}

void hold_buttons(VGA_TNSSL_DESC *desc, bool hold) {
  for (Widget w : {desc->ok_button, desc->apply_button}) {
    if (w) XtSetSensitive(w, hold ? False : True);
  }
}

void wipe_all(VGA_TNSSL_DESC *desc) {
  forget_typed(desc);
  vga_kit_wipe(desc->data, sizeof desc->data);
  vga_kit_wipe(&desc->want, sizeof desc->want);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNSSL, 0, vga_issue_def_tn_ssl); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNSSL, 1, vga_issue_def_tn_ssl); }
}  // namespace

void vga_tnssl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_tnssl_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_tnssl_select_crl(Widget w, XtPointer, XtPointer) {
  VGA_TNSSL_DESC *desc = vga_widget_dialog<VGA_TNSSL_DESC>(w, VGA_UID_TNSSL);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->crl_button);
  if (!XmToggleButtonGetState(w)) {
    XtSetMappedWhenManaged(desc->ldap_fields, False);
    return;
  }
  XtSetMappedWhenManaged(desc->ldap_fields, True);
  show_password(desc, !user_field_empty(desc));
}

// The password field's filter: the typed text is kept here and the field
// shows asterisks; the first change of the placeholder replaces it whole.
void vga_tnssl_password_verify(Widget w, XtPointer, XtPointer call_data) {
  XmTextVerifyCallbackStruct *c = static_cast<XmTextVerifyCallbackStruct *>(call_data);
  VGA_TNSSL_DESC *desc = vga_widget_dialog<VGA_TNSSL_DESC>(w, VGA_UID_TNSSL);
  if (desc == nullptr || c == nullptr) return;
  if (desc->filling) return;
  if (!desc->typed_flag) {
    // The field shows the placeholder or is empty: what is typed replaces it.
    c->startPos = 0;
    c->endPos = XmTextFieldGetLastPosition(w);
    desc->typed[0] = '\0';
    desc->typed_flag = 1;
  }
  const std::size_t have = std::strlen(desc->typed);
  std::size_t start = c->startPos < 0 ? 0 : static_cast<std::size_t>(c->startPos);
  std::size_t end = c->endPos < 0 ? 0 : static_cast<std::size_t>(c->endPos);
  if (start > have) start = have;
  if (end > have) end = have;
  if (end < start) end = start;
  const std::size_t ins = c->text && c->text->ptr ? static_cast<std::size_t>(c->text->length) : 0;
  if (have - (end - start) + ins > sizeof desc->typed - 1) {
    c->doit = False;
    return;
  }
  char next[sizeof desc->typed];
  std::memcpy(next, desc->typed, start);
  if (ins) std::memcpy(next + start, c->text->ptr, ins);
  std::memcpy(next + start + ins, desc->typed + end, have - end);
  next[have - (end - start) + ins] = '\0';
  std::memcpy(desc->typed, next, sizeof next);
  vga_kit_wipe(next, sizeof next);
  for (std::size_t i = 0; i < ins; ++i) c->text->ptr[i] = '*';
}

namespace {
const VGA_CALLBACK_ROW gvga_tnssl_callbacks[] = {VGA_CB(vga_tnssl_select_crl), VGA_CB(vga_tnssl_ok),
                                                 VGA_CB(vga_tnssl_apply), VGA_CB(vga_tnssl_password_verify)};

NB_USHORT queue(VGA_TNSSL_DESC *desc, VGA_NODE *node) {
  VGA_DEF_DESC *def = &desc->def;
  if (vga_kit_start(def, 0) == 0) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_SSL_LDAP, V::size);
  if (block == nullptr) return vga_kit_queued(def, 0);
  vga_tnssl_build_define(block, desc->data, desc->want);
  vga_kit_wipe(&desc->want, sizeof desc->want);
  NB_USHORT queued = vga_send_verb(block, node->nof_target, vga_kit_corr(def), vga_define_tn_ssl_cb);
  return vga_kit_queued(def, queued);
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_tnssl_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNSSL_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_SSL_LDAP;
  unsigned char *b = block + V::data::off;
  std::memcpy(b, stored, VGA_TNSSL_DATA_LEN);
  E::crl_checking::set(b, values.crl ? 1 : 0);
  if (!values.crl) return;  // the stored LDAP values go out unchanged
  put_cstr(E::ldap_address::ptr(b), E::ldap_address::width, values.address);
  E::ldap_port::set(b, values.port);
  put_cstr(E::ldap_user::ptr(b), E::ldap_user::width, values.user);
  if (!values.keep_password) {
    put_cstr(E::ldap_password::ptr(b), E::ldap_password::width, values.password);
  }
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_ssl_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TNSSL, parent, node, 0, &node->gui_data.tn_ssl_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  def->new_flag = 0;
  VGA_TNSSL_DESC *desc = tnssl(def);
  def->apply_button = desc->apply_button;
  hold_buttons(desc, false);
  std::memcpy(desc->data, node->tn_ssl_ldap, sizeof desc->data);
  const NB_USHORT title = VMSG(1282);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  char text[1024];
  vga_kit_copy_text(text, sizeof text, reinterpret_cast<const char *>(E::ldap_address::ptr(desc->data)), '\0');
  text[E::ldap_address::width - 1] = '\0';
  XmTextFieldSetString(desc->ldap_addr, text);
  std::memcpy(text, E::ldap_user::ptr(desc->data), E::ldap_user::width - 1);
  text[E::ldap_user::width - 1] = '\0';
  XmTextFieldSetString(desc->ldap_user, text);
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(E::ldap_port::get(desc->data)));
  XmTextFieldSetString(desc->ldap_port, text);
  const bool crl = E::crl_checking::get(desc->data) != 0;
  XmToggleButtonSetState(desc->crl_button, crl ? True : False, False);
  XtSetMappedWhenManaged(desc->ldap_fields, crl ? True : False);
  show_password(desc, crl && E::ldap_user::ptr(desc->data)[0] != 0);
  const bool stopped = node->node_state == VGA_NODE_STATE_STOPPED;
  if (stopped) {
    vga_kit_show(def, vga_tnssl_ok, crl ? desc->ldap_password : desc->crl_button);
  } else {
    vga_kit_read_only(def, vga_tnssl_ok, VMSG(1287), "tnssl");
  }
  return 1;
}

NB_USHORT vga_get_widgets_tn_ssl_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_SSL_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnssl");
  return 1;
}

NB_USHORT vga_tnssl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNSSL_DESC *desc = vga_dialog_cast<VGA_TNSSL_DESC>(dialog, VGA_UID_TNSSL);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.tn_ssl_dialog, dialog);
  // No copy of the password outlives the dialog: the field's asterisks, the
  // typed text, the private copy.
  desc->filling = 1;
  XmTextFieldSetString(desc->ldap_password, const_cast<char *>(""));
  desc->filling = 0;
  wipe_all(desc);
  return 1;
}

NB_USHORT vga_issue_def_tn_ssl(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TNSSL_DESC *desc = tnssl(def);
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // Editable only while the node is stopped: it may have started since the
  // dialog opened.
  if (node->node_state != VGA_NODE_STATE_STOPPED) {
    vga_display_error_dialog(&def->common, VMSG(1287), "tnssl", nullptr, 0, "");
    return 1;
  }
  VGA_TNSSL_VALUES &v = desc->want;
  vga_kit_wipe(&v, sizeof v);
  v.crl = XmToggleButtonGetState(desc->crl_button) ? 1 : 0;
  if (v.crl) {
    vga_kit_get_text(desc->ldap_addr, v.address, sizeof v.address - 1, '\0');
    v.address[sizeof v.address - 1] = '\0';
    if (v.address[0] == '\0') {
      error(desc, VMSG(1284), desc->ldap_addr);
      return 1;
    }
    NB_ULONG port = 0;
    if (!vga_check_field(&def->common, desc->ldap_port, 0, 65535, VMSG(1285), "tnssl", VMSG(1283), "tnssl", &port)) {
      return 1;
    }
    v.port = static_cast<NB_USHORT>(port);
    vga_kit_get_text(desc->ldap_user, v.user, sizeof v.user - 1, '\0');
    v.user[sizeof v.user - 1] = '\0';
    v.keep_password = desc->typed_flag ? 0 : 1;
    if (!v.keep_password) {
      std::memcpy(v.password, desc->typed, sizeof v.password);
      v.password[sizeof v.password - 1] = '\0';
      if (v.password[0] != '\0' && v.user[0] == '\0') {
        vga_kit_wipe(&v, sizeof v);
        error(desc, VMSG(1286), desc->ldap_user);
        return 1;
      }
    }
  }
  return queue(desc, node);
}

void vga_define_tn_ssl_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_TNSSL_DESC *desc = a.desc ? tnssl(a.desc) : nullptr;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    if (desc != nullptr) hold_buttons(desc, true);
  } else {
    if (a.node) vga_process_def_tn_ssl_ldap(work, a.node);
    // The sent block becomes the dialog's block; what was typed is now stored.
    if (desc != nullptr) {
      V::data::get(static_cast<const unsigned char *>(work->vcb), desc->data);
      if (desc->typed_flag && !user_field_empty(desc)) show_password(desc, true);
    }
    vga_kit_step_done(a);
  }
  // The block carried the password: nothing of it stays in freed memory.
  vga_kit_wipe(static_cast<unsigned char *>(work->vcb) + V::data::off + E::ldap_password::off,
               E::ldap_password::width);
}

void vga_install_tn_ssl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TNSSL_DESC>(VGA_UID_TNSSL, vga_get_widgets_tn_ssl_dialog,
                                                        vga_tnssl_close_proc, gvga_tnssl_callbacks));
}
