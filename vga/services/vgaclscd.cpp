// The conversation security dialog (vgaclscd.h), on the definition dialog kit.
#include "vga/services/vgaclscd.h"

#include <Xm/TextF.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgaclscw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// A title or hint message of the catalog (its arguments are no help key).
constexpr NB_USHORT kit_message(int number) { return static_cast<NB_USHORT>(VMSG(number)); }
using V = VGA_DEF_USERID_PASSWORD_LAYOUT;
using E = VGA_USERID_PASSWORD_ENTRY;
static_assert(VGA_CLSCD_USER_DEF_LEN == E::size && VGA_CLSCD_USER_DEF_LEN == VGA_CLSEC_ENTRY::size,
              "the private copy is the stored entry");
static_assert(V::def_data::off - E::def_data::off == 20 && V::password::off - E::password::off == 20,
              "the define block carries the entry from its offset 12 at 32");

constexpr int kUserIdLen = 10;
constexpr int kNodeNameLen = 128;

struct VGA_CLSCD_DESC {
  VGA_DEF_DESC def;  // first: the password filter's flag follows the common header
  Widget user_id, password, apply_button;
  unsigned char user_def[VGA_CLSCD_USER_DEF_LEN];  // the private copy (holds the stored password)
  VGA_CLSCD_VALUES want;                           // what the last OK or Apply checked
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CLSCD_DESC, user_id, "UserID"),
    VGA_BIND(VGA_CLSCD_DESC, password, "Password"),
    VGA_BIND(VGA_CLSCD_DESC, apply_button, "ApplyButton"),
};

VGA_CLSCD_DESC *clscd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_CLSCD_DESC>(def, VGA_UID_CLSCD); }

// The user the dialog changes, or none while it adds one.
VGA_CLSEC_DEF *shown_user(VGA_CLSCD_DESC *desc) { return static_cast<VGA_CLSEC_DEF *>(desc->def.common.parent_item); }

VGA_NODE *node_of(VGA_CLSCD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_CLSCD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "clscd", nullptr, 0, "");
  focus(field);
}

void forget_checked(VGA_CLSCD_DESC *desc) { vga_kit_wipe(&desc->want, sizeof desc->want); }

// The user ID field shows the private copy's ID (empty for a new user).
void show_user_id(VGA_CLSCD_DESC *desc) {
  char text[kUserIdLen + 1];
  std::memcpy(text, VGA_CLSEC_ENTRY::user_id::ptr(desc->user_def), kUserIdLen);
  text[kUserIdLen] = '\0';
  bool zero = true;
  for (int i = 0; i < kUserIdLen; ++i) zero = zero && text[i] == '\0';
  if (zero) {
    text[0] = '\0';
  } else {
    nba_ebcdic_to_local(text, kUserIdLen);
    vga_strip_spaces(text);
  }
  XmTextFieldSetString(desc->user_id, text);
}

// The password field: the placeholder of the stored password, or empty.
void show_password(VGA_CLSCD_DESC *desc, bool stored) {
  vga_set_password_field(desc->password, stored ? vga_msg(VMSG(174)) : "");
}

// Another user of the node with this ID (not the one the dialog changes).
bool taken(VGA_CLSCD_DESC *desc, VGA_NODE *node, const unsigned char *user_id) {
  VGA_CLSEC_DEF *other = static_cast<VGA_CLSEC_DEF *>(ntl_avl_find(&node->clsec_tree, user_id));
  return other != nullptr && other != shown_user(desc);
}

// Reads and checks the fields into desc->want; a refusal shows its box,
// returns the focus to the field and gives false.
bool check_fields(VGA_CLSCD_DESC *desc, VGA_NODE *node) {
  VGA_CLSCD_VALUES v{};
  char text[kUserIdLen + 1];
  vga_kit_get_text(desc->user_id, text, kUserIdLen, '\0');
  text[kUserIdLen] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(166), desc->user_id);
    return false;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(v.user_id), kUserIdLen, text, ' ');
  nba_local_to_ebcdic(v.user_id, kUserIdLen);
  if (taken(desc, node, v.user_id)) {
    vga_display_error_dialog(&desc->def.common, VMSG(164), "clscd", nullptr, 0, "es", kUserIdLen, v.user_id);
    focus(desc->user_id);
    return false;
  }
  if (vga_password_field_untouched(desc->password)) {
    // The placeholder stands for the password stored with the user shown
    // (or copied): it goes back as it is.
    v.stored_password = 1;
  } else {
    char typed[64];
    vga_get_password_field(desc->password, typed, sizeof typed);
    if (typed[0] == '\0') {
      vga_kit_wipe(typed, sizeof typed);
      vga_kit_wipe(&v, sizeof v);
      error(desc, VMSG(165), desc->password);
      return false;
    }
    vga_kit_copy_text(reinterpret_cast<char *>(v.password), sizeof v.password, typed, ' ');
    vga_kit_wipe(typed, sizeof typed);
    nba_local_to_ebcdic(v.password, sizeof v.password);
  }
  desc->want = v;
  vga_kit_wipe(&v, sizeof v);
  return true;
}

// The next verb of the chain, from what the store holds now: the delete of
// the user shown when its ID changes, else the define of the checked values.
NB_USHORT step(VGA_CLSCD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    forget_checked(desc);
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_CLSEC_DEF *old = shown_user(desc);
  if (old != nullptr && std::memcmp(VGA_CLSEC_ENTRY::user_id::ptr(old->vcb), desc->want.user_id, kUserIdLen) != 0) {
    return vga_kit_queued(&desc->def, vga_issue_del_userid_password(old, corr, vga_define_clsec_cb));
  }
  // Another administrator may have taken the ID while the delete ran.
  if (taken(desc, node, desc->want.user_id)) {
    vga_display_error_dialog(&desc->def.common, VMSG(164), "clscd", nullptr, 0, "es", kUserIdLen,
                             desc->want.user_id);
    focus(desc->user_id);
    forget_checked(desc);
    vga_kit_refused(&desc->def);
    return 1;
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_USERID_PASSWORD, V::size);
  if (block == nullptr) {
    forget_checked(desc);
    return vga_kit_queued(&desc->def, 0);
  }
  vga_clscd_build_define(block, desc->user_def, desc->want);
  forget_checked(desc);  // the block carries it now; the queue wipes it when it is freed
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_clsec_cb));
}

// The dialog after a define: bound to the user now stored after Apply on a
// change, emptied for the next user after Apply on a new one (OK closes it
// through the kit); the user selected in the window either way.
void defined(VGA_CLSCD_DESC *desc, VGA_CLSEC_DEF *user) {
  if (user == nullptr) return;
  if (desc->def.apply_flag) {
    if (!desc->def.new_flag) {
      desc->def.common.parent_item = user;
      user->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->user_def, user->vcb, sizeof desc->user_def);
      show_password(desc, true);  // the password sent is the stored one now
    } else {
      XmTextFieldSetString(desc->user_id, const_cast<char *>(""));
      show_password(desc, false);
      focus(desc->user_id);
    }
  }
  if (VGA_DIALOG_DESC *window = vga_cl_security_window_of(user->parent)) {
    vga_cl_security_select(user, 0, 0);
    vga_viewer_set_view(&user->viewer, &user->parent->clsec_viewer_root);
    vga_clscw_set_button_states(window);
  }
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CLSCD, 0, vga_issue_def_userid_password); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CLSCD, 1, vga_issue_def_userid_password); }

// The define's password is wiped before the queue frees its block.
struct WipePassword {
  VGA_WORK *work;
  ~WipePassword() {
    if (work && work->vcb && vga_vcb(work->vcb)->opcode == NAP_DEFINE_USERID_PASSWORD) {
      vga_kit_wipe(V::password::ptr(work->vcb), V::password::width);
    }
  }
};
}  // namespace

void vga_clscd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_clscd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_clscd_callbacks[] = {VGA_CB(vga_clscd_ok), VGA_CB(vga_clscd_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_clscd_build_define(unsigned char *block, const unsigned char *user_def, const VGA_CLSCD_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_USERID_PASSWORD;
  V::define_type::set(block, 1);
  V::user_id::set(block, values.user_id);
  // The characteristics travel as stored: the 48 bytes before the password,
  // the profile count, two bytes, the password and the profiles.
  V::def_data::set(block, E::def_data::ptr(user_def));
  if (!values.stored_password) V::password::set(block, values.password);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_cl_security_dialog(VGA_NODE *node, VGA_CLSEC_DEF *user, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = user != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &user->gui_data.dialog : &node->gui_data.clsec_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.clsec_window ? node->gui_data.clsec_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CLSCD, parent, modify ? user : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_CLSCD_DESC *desc = clscd(def);
  def->apply_button = desc->apply_button;
  forget_checked(desc);
  if (user != nullptr) {
    std::memcpy(desc->user_def, user->vcb, sizeof desc->user_def);
  } else {
    vga_kit_wipe(desc->user_def, sizeof desc->user_def);
  }
  if (modify) {
    vga_kit_title(&def->common, kit_message(168), "es cs", kUserIdLen, VGA_CLSEC_ENTRY::user_id::ptr(user->vcb),
                  kNodeNameLen, node->name);
  } else {
    vga_kit_title(&def->common, kit_message(163), "cs", kNodeNameLen, node->name);
  }
  show_user_id(desc);
  show_password(desc, user != nullptr);
  vga_kit_show(def, vga_clscd_ok, desc->user_id);
  return 1;
}

NB_USHORT vga_get_widgets_cl_security_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CL_SECURITY_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "clscd");
  return 1;
}

NB_USHORT vga_clscd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_CLSCD_DESC *desc = vga_dialog_cast<VGA_CLSCD_DESC>(dialog, VGA_UID_CLSCD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_CLSEC_DEF *user = shown_user(desc)) {
    vga_kit_clear_slot(&user->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.clsec_dialog, dialog);
  }
  // Nothing of a password outlives the dialog: its private copy, what was
  // checked and what was typed.
  vga_kit_wipe(desc->user_def, sizeof desc->user_def);
  forget_checked(desc);
  vga_set_password_field(desc->password, "");
  return 1;
}

NB_USHORT vga_issue_def_userid_password(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_CLSCD_DESC *desc = clscd(def);
  if (desc == nullptr) return 1;
  if (def->chain == nullptr) {
    // OK or Apply: the fields are checked once, and only these values are sent.
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (vga_kit_start(def, 0) == 0) {
      forget_checked(desc);
      return 0;
    }
  }
  return step(desc);
}

void vga_define_clsec_cb(VGA_WORK *work) {
  WipePassword wipe{work};
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  VGA_CLSCD_DESC *desc = a.desc ? clscd(a.desc) : nullptr;
  if (!a.ok) {
    if (desc) forget_checked(desc);
    vga_kit_chain_failed(a, work);
    return;
  }
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_USERID_PASSWORD) {
    // The first step of a change of user ID: the old user has gone.
    if (a.node) vga_process_del_userid_password(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    desc->def.common.parent_item = nullptr;  // now the dialog defines the user anew
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_USERID_PASSWORD);
  VGA_CLSEC_DEF *user = nullptr;
  if (a.node) vga_process_def_userid_password(work, a.node, &user);
  if (desc != nullptr) defined(desc, user);
  vga_kit_step_done(a);
}

void vga_install_cl_security_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CLSCD_DESC>(VGA_UID_CLSCD, vga_get_widgets_cl_security_dialog,
                                                        vga_clscd_close_proc, gvga_clscd_callbacks));
}
