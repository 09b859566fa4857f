// The LU type 0 to 3 advanced dialog (vgalu32a.h).
#include "vga/lus/vgalu32a.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "nof/vgawire.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/lus/vgalu32d.h"

namespace {
// The catalog text of the title.
enum : NB_USHORT { kTitle = VMSG(500) };

// The two fields in the parent's definition (NAP_DEFINE_LU_0_TO_3 offset
// minus 20): the SSCP ID at 87 and the timeout at 94.
using SscpId = VBytes<67, 6>;
using Timeout = VU16<74>;

// Only widgets are kept here. The values live in the parent dialog's definition, which
// vga_display_lu32_adv reads at each fresh opening and vga_lu32a_validate_fields writes on OK.
struct VGA_LU32A_DESC {
  VGA_DIALOG_DESC common;  // parent: the LU type 0 to 3 dialog
  Widget lu_use_label, lu_use_menu, lu_use_standard, lu_use_lu13, lu_use_lu0, lu_use_gsna, sess_prof_label,
      sess_prof_rc, fqplu_label, fqplu_rc, host_app_form, host_app, log_mode_form, log_mode, api_trace,
      term_opt_self, term_opt_shut, send_init, lu0_sec_frame, prim_lu_pass_form, prim_lu_pass, timeout,
      timeout_form, timeout_button, sscp_id, sscp_id_form, sscp_id_button, sess_profile, fqplu_net_name, fqplu_name;
};

// A Widget member added to the descriptor needs a row here, since vga_get_widgets_lu32_adv fills
// the members from this table by widget name.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LU32A_DESC, lu_use_label, "LUUseLabel"),
    VGA_BIND(VGA_LU32A_DESC, lu_use_menu, "LUUseMenuRC"),
    VGA_BIND(VGA_LU32A_DESC, lu_use_standard, "LUUseStandard"),
    VGA_BIND(VGA_LU32A_DESC, lu_use_lu13, "LUUseLU13"),
    VGA_BIND(VGA_LU32A_DESC, lu_use_lu0, "LUUseLU0"),
    VGA_BIND(VGA_LU32A_DESC, lu_use_gsna, "LUUseGSNA"),
    VGA_BIND(VGA_LU32A_DESC, sess_prof_label, "SessProfLabel"),
    VGA_BIND(VGA_LU32A_DESC, sess_prof_rc, "SessProfRowColumn"),
    VGA_BIND(VGA_LU32A_DESC, fqplu_label, "FQPLULabel"),
    VGA_BIND(VGA_LU32A_DESC, fqplu_rc, "FQPLURowColumn"),
    VGA_BIND(VGA_LU32A_DESC, host_app_form, "HostAppForm"),
    VGA_BIND(VGA_LU32A_DESC, host_app, "HostApp"),
    VGA_BIND(VGA_LU32A_DESC, log_mode_form, "LogModeForm"),
    VGA_BIND(VGA_LU32A_DESC, log_mode, "LogMode"),
    VGA_BIND(VGA_LU32A_DESC, api_trace, "APITrace"),
    VGA_BIND(VGA_LU32A_DESC, term_opt_self, "TermOptSelf"),
    VGA_BIND(VGA_LU32A_DESC, term_opt_shut, "TermOptShut"),
    VGA_BIND(VGA_LU32A_DESC, send_init, "SendInit"),
    VGA_BIND(VGA_LU32A_DESC, lu0_sec_frame, "LU0SecFrame"),
    VGA_BIND(VGA_LU32A_DESC, prim_lu_pass_form, "PrimLUPassForm"),
    VGA_BIND(VGA_LU32A_DESC, prim_lu_pass, "PrimLUPass"),
    VGA_BIND(VGA_LU32A_DESC, timeout, "Timeout"),
    VGA_BIND(VGA_LU32A_DESC, timeout_form, "TimeoutForm"),
    VGA_BIND(VGA_LU32A_DESC, timeout_button, "TimeoutButton"),
    VGA_BIND(VGA_LU32A_DESC, sscp_id, "SSCP"),
    VGA_BIND(VGA_LU32A_DESC, sscp_id_form, "SSCPForm"),
    VGA_BIND(VGA_LU32A_DESC, sscp_id_button, "SSCPButton"),
    VGA_BIND(VGA_LU32A_DESC, sess_profile, "SessProf"),
    VGA_BIND(VGA_LU32A_DESC, fqplu_net_name, "FQPLUNetName"),
    VGA_BIND(VGA_LU32A_DESC, fqplu_name, "FQPLUName"),
};

VGA_LU32A_DESC *lu32a(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_LU32A_DESC>(dialog, VGA_UID_LU32A); }
VGA_LU32A_DESC *of_widget(Widget w) { return vga_widget_dialog<VGA_LU32A_DESC>(w, VGA_UID_LU32A); }

// The widget is only unmapped, so a hidden field stays managed and keeps its text for when its
// toggle is set again.
void show(Widget w, bool on) { XtSetMappedWhenManaged(w, on ? True : False); }
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
}  // namespace

// Number 300 (0x012C) becomes 05 00 00 00 01 2C. The leading 05 is what vga_lu32a_sscp_number
// later takes as the sign that an ID is present, so number 0 is still a set ID: 05 and five zero
// bytes.
void vga_lu32a_sscp_bytes(NB_USHORT number, unsigned char *out6) {
  out6[0] = 0x05;
  out6[1] = out6[2] = out6[3] = 0;
  out6[4] = static_cast<unsigned char>(number >> 8);
  out6[5] = static_cast<unsigned char>(number & 0xFF);
}

// Bytes 1 to 3 are ignored: 05 00 00 00 01 2C gives 1 * 256 + 44 = 300. A result of 0 alone does
// not tell a missing ID from number 0, so a caller that must know passes set; it may be null
// otherwise.
NB_USHORT vga_lu32a_sscp_number(const unsigned char *sscp6, NB_USHORT *set) {
  if (sscp6[0] == 0) {
    if (set) *set = 0;
    return 0;
  }
  if (set) *set = 1;
  return static_cast<NB_USHORT>(sscp6[4] * 256 + sscp6[5]);
}

void vga_lu32a_sscp(Widget w, XtPointer, XtPointer) {
  if (VGA_LU32A_DESC *desc = of_widget(w)) show(desc->sscp_id_form, XmToggleButtonGetState(desc->sscp_id_button));
}
void vga_lu32a_timeout(Widget w, XtPointer, XtPointer) {
  if (VGA_LU32A_DESC *desc = of_widget(w)) show(desc->timeout_form, XmToggleButtonGetState(desc->timeout_button));
}
// The LU-use part (hidden in this release): its widgets carry no edit here.
void vga_lu32a_select_lu_use_cb(Widget, XtPointer, XtPointer) {}
void vga_lu32a_send_init(Widget, XtPointer, XtPointer) {}
void vga_lu32a_partner_select(Widget, XtPointer, XtPointer) {}

// A refusal leaves the dialog open with the user's text. The close is reached only once the fields
// are in the parent's definition.
void vga_lu32a_ok(Widget w, XtPointer, XtPointer) {
  VGA_LU32A_DESC *desc = of_widget(w);
  if (desc == nullptr || !desc->common.displayed) return;
  if (!vga_lu32a_validate_fields(&desc->common)) return;
  vga_close_children(&desc->common, 1, 0);
}

namespace {
const VGA_CALLBACK_ROW gvga_lu32a_callbacks[] = {
    VGA_CB(vga_lu32a_sscp),          VGA_CB(vga_lu32a_timeout),         VGA_CB(vga_lu32a_select_lu_use_cb),
    VGA_CB(vga_lu32a_send_init),     VGA_CB(vga_lu32a_partner_select), VGA_CB(vga_lu32a_ok),
};
}  // namespace

NB_USHORT vga_display_lu32_adv(VGA_DIALOG_DESC *parent) {
  // The pointer leads to the parent's live definition, so the fields show what an earlier OK here
  // stored even when nothing has been sent yet. It is null when the parent is not an LU type 0 to
  // 3 dialog.
  unsigned char *definition = vga_lu32d_definition(parent);
  if (definition == nullptr) return 0;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_LU32A, parent, parent->parent_item, &dialog)) return 0;
  VGA_LU32A_DESC *desc = lu32a(dialog);
  if (desc == nullptr) return 0;
  vga_kit_title(dialog, kTitle, "");
  if (!gvga_corvel) {
    for (Widget w : {desc->lu_use_menu, desc->lu_use_label, desc->lu0_sec_frame, desc->sess_prof_label,
                     desc->sess_prof_rc, desc->fqplu_label, desc->fqplu_rc})
      XtUnmanageChild(w);
  }
  NB_USHORT set = 0;
  const NB_USHORT sscp = vga_lu32a_sscp_number(SscpId::ptr(definition), &set);
  char text[16];
  if (set) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(sscp));
    set_text(desc->sscp_id, text);
  } else {
    set_text(desc->sscp_id, "");
  }
  // The form is shown or hidden explicitly as well as through the toggle's notify, so it matches
  // the toggle even when setting the state runs no callback.
  XmToggleButtonSetState(desc->sscp_id_button, set ? True : False, True);
  show(desc->sscp_id_form, set != 0);
  // A timeout of 0 stands for none, so entering 0 with the toggle set comes back as a cleared
  // toggle at the next opening. An SSCP number of 0 does come back, because its first byte is 05.
  const NB_USHORT timeout = Timeout::get(definition);
  if (timeout != 0) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(timeout));
    set_text(desc->timeout, text);
  } else {
    set_text(desc->timeout, "");
  }
  XmToggleButtonSetState(desc->timeout_button, timeout != 0 ? True : False, True);
  show(desc->timeout_form, timeout != 0);
  vga_dialog_allow_edit(dialog, nullptr, vga_lu32a_ok);
  vga_dialog_sensitive(dialog, nullptr, 1);
  vga_display_dialog(dialog);
  XmProcessTraversal(desc->sscp_id_button, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_lu32_adv(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LU32A);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_put_widget_context(dialog, "*lu32aPrimLUPassButton");
  return 1;
}

// Closing is not refused, forced or not. Edits that were not confirmed are lost with it, as they
// exist only in the widgets. The OK procedure registered at opening is withdrawn here.
NB_USHORT vga_lu32a_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_LU32A_DESC *desc = lu32a(dialog);
  if (desc != nullptr) vga_dialog_disallow_edit(dialog, nullptr, vga_lu32a_ok);
  return 1;
}

NB_USHORT vga_lu32a_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_LU32A_DESC *desc = lu32a(dialog);
  if (desc == nullptr) return 0;
  unsigned char *definition = vga_lu32d_definition(dialog->parent);
  if (definition == nullptr) return 0;
  // Both fields go into a local copy first, so that a bad SSCP number after a good timeout does
  // not leave the parent with half of the change.
  unsigned char copy[VGA_LU32D_DEF_LEN];
  std::memcpy(copy, definition, sizeof copy);
  NB_ULONG timeout = 0;
  // A cleared toggle skips the check and stores 0, whatever text the hidden field still holds. The
  // limit of 65535 makes the narrowing to NB_USHORT lossless.
  if (XmToggleButtonGetState(desc->timeout_button) &&
      !vga_check_field(dialog, desc->timeout, 0, 65535, VMSG(503), "lu32a", VMSG(497), "lu32a", &timeout))
    return 0;
  Timeout::set(copy, static_cast<NB_USHORT>(timeout));
  NB_ULONG sscp = 0;
  if (XmToggleButtonGetState(desc->sscp_id_button)) {
    if (!vga_check_field(dialog, desc->sscp_id, 0, 65535, VMSG(505), "lu32a", VMSG(498), "lu32a", &sscp)) return 0;
    vga_lu32a_sscp_bytes(static_cast<NB_USHORT>(sscp), SscpId::ptr(copy));
  } else {
    // Zeroing all six bytes clears the first one, and that is how a missing SSCP ID is told apart.
    SscpId::fill(copy, 0);
  }
  std::memcpy(definition, copy, sizeof copy);
  return 1;
}

void vga_install_lu32_adv_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LU32A_DESC>(VGA_UID_LU32A, vga_get_widgets_lu32_adv,
                                                        vga_lu32a_close_proc, gvga_lu32a_callbacks));
}
