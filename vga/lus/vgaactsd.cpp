// The activate session dialog (vgaactsd.h).
#include "vga/lus/vgaactsd.h"

#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalupu.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofms.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgapopup.h"

// Orders two eight-character names. Only the sign of the result is used: add_sorted moves on past
// an entry while the result is negative.
NB_LONG vga_compare_asc8(const void *a, const void *b);

namespace {
// The catalog text of the title.
enum : NB_USHORT { kTitle = VMSG(3) };
using L = VGA_ACTIVATE_SESSION_LAYOUT;

// What the dialog keeps while it is open: the common part, then its widgets. Code here passes
// &desc->common to functions that take any dialog, and actsd goes the other way from the common
// part to this type.
struct VGA_ACTSD_DESC {
  VGA_DIALOG_DESC common;  // parent item: the local LU 6.2
  Widget use_alias, use_full, alias_form, alias, fqplu_rc, fqplu_net, fqplu_name, mode, either, first_speaker, bidder,
      pol_menu;
};

// Ties each widget name to the field that holds it. A new Widget field needs a row here, since
// vga_bind_widgets fills the fields from this table.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_ACTSD_DESC, use_alias, "PLUUseAlias"),
    VGA_BIND(VGA_ACTSD_DESC, use_full, "PLUUseFull"),
    VGA_BIND(VGA_ACTSD_DESC, alias_form, "AliasForm"),
    VGA_BIND(VGA_ACTSD_DESC, alias, "Alias"),
    VGA_BIND(VGA_ACTSD_DESC, fqplu_rc, "FQPLURowColumn"),
    VGA_BIND(VGA_ACTSD_DESC, fqplu_net, "FQPLUNetName"),
    VGA_BIND(VGA_ACTSD_DESC, fqplu_name, "FQPLUName"),
    VGA_BIND(VGA_ACTSD_DESC, mode, "Mode"),
    VGA_BIND(VGA_ACTSD_DESC, either, "PolEither"),
    VGA_BIND(VGA_ACTSD_DESC, first_speaker, "PolFirst"),
    VGA_BIND(VGA_ACTSD_DESC, bidder, "PolBidder"),
    VGA_BIND(VGA_ACTSD_DESC, pol_menu, "PolMenuRC"),
};

VGA_ACTSD_DESC *actsd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_ACTSD_DESC>(dialog, VGA_UID_ACTSD); }
// The result may be null: vga_issue_activate_session takes that to mean the LU has gone, so test
// it before use.
VGA_LU62 *lu_of(VGA_ACTSD_DESC *desc) { return static_cast<VGA_LU62 *>(desc->common.parent_item); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
// Shows the message first and then moves the focus, so that the user comes back to the field that
// was refused.
void error(VGA_ACTSD_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->common, message, help_key, nullptr, 0, "");
  focus(field);
}

// A NAU address of zero marks an independent LU; a dependent one has the address its host knows it
// by.
bool independent(const VGA_LU62 *lu) { return VGA_LU62_ENTRY::nau_address::get(lu->vcb) == 0; }

// The alias form or the full-name form, as the two toggles choose.
void form_mapper(VGA_ACTSD_DESC *desc, bool by_alias) {
  // The last False keeps the toggles from running their value-changed callbacks, so setting them
  // here cannot call back into this function.
  XmToggleButtonSetState(desc->use_alias, by_alias ? True : False, False);
  XmToggleButtonSetState(desc->use_full, by_alias ? False : True, False);
  // One form is taken away as the other is shown, so the visible fields match the toggle that
  // check_fields reads.
  manage(desc->alias_form, by_alias);
  manage(desc->fqplu_rc, !by_alias);
}

// 1 when the alias (8 characters, blank padded) names an independent local
// LU 6.2 of the node other than lu; 2 when it is lu's own.
int local_alias(VGA_NODE *node, const VGA_LU62 *lu, const unsigned char *alias) {
  auto *other = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_alias_tree, alias));
  // A dependent LU counts as not found, so its alias is refused with the same message as an
  // unknown one.
  if (other == nullptr || !independent(other)) return 0;
  return other == lu ? 2 : 1;
}

// Keeps the list in ascending order without duplicates. With A and C in the list, B stops at C and
// goes in before it; a second C also stops at C, is found equal and is dropped. An alias can come
// both from a local LU and from a partner, so duplicates do occur.
void add_sorted(std::vector<std::string> *lines, const unsigned char *alias) {
  // The alias is blank padded and need not end in a null, so exactly eight characters are taken.
  std::string a(reinterpret_cast<const char *>(alias), 8);
  auto at = lines->begin();
  while (at != lines->end() && vga_compare_asc8(at->c_str(), a.c_str()) < 0) ++at;
  if (at != lines->end() && *at == a) return;
  lines->insert(at, a);
}

void alias_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *desc = static_cast<VGA_ACTSD_DESC *>(client_data);
  // A choice that arrives when the dialog is no longer displayed is ignored.
  if (desc == nullptr || !desc->common.displayed) return;
  char text[9];
  vga_lu_popup_choice(call_data, text, sizeof text);
  set_text(desc->alias, text);
}
void mode_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *desc = static_cast<VGA_ACTSD_DESC *>(client_data);
  if (desc == nullptr || !desc->common.displayed) return;
  char text[9];
  vga_lu_popup_choice(call_data, text, sizeof text);
  set_text(desc->mode, text);
}

// Fills the popup list and shows it. The descriptor goes along as client data, which is how
// alias_chosen and mode_chosen find the field to set.
void show_list(Widget w, VGA_ACTSD_DESC *desc, XtCallbackProc chosen, const std::vector<std::string> &lines) {
  Widget list = vga_get_popup_list(w, chosen, desc, 0);
  if (list == nullptr) return;
  for (const std::string &line : lines) {
    std::string text = line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    XmString item = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    // Position 0 adds at the end, which keeps the order of lines. The list makes its own copy of
    // the item, so the string is freed at once.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  // The first line is highlighted without running the callback; otherwise opening the list would
  // already fill the field.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(XtParent(list)));
}

// Reads and checks the fields into values; a refusal shows its box with the
// focus on its field and gives false.
bool check_fields(VGA_ACTSD_DESC *desc, VGA_LU62 *lu, VGA_ACTSD_VALUES *v) {
  VGA_NODE *node = lu->parent;
  // The partner form that is not chosen stays all zero, as by_alias tells vga_actsd_build which of
  // the two to use.
  std::memset(v, 0, sizeof *v);
  std::memcpy(v->lu_name, VGA_LU62_ENTRY::name::ptr(lu->vcb), 8);
  std::memcpy(v->lu_alias, VGA_LU62_ENTRY::alias::ptr(lu->vcb), 8);
  // 3. The partner.
  if (XmToggleButtonGetState(desc->use_full)) {
    char network[9], name[9];
    vga_kit_get_text(desc->fqplu_net, network, 8, '\0');
    network[8] = '\0';
    vga_kit_get_text(desc->fqplu_name, name, 8, '\0');
    name[8] = '\0';
    // Both parts are required, and a pair that cannot be built into a full name gets the same
    // message as an empty one.
    if (network[0] == '\0' || name[0] == '\0' || !vga_build_fq_name_text(network, name, v->fqplu_name)) {
      error(desc, VMSG(501), "lu32a", desc->fqplu_net);
      return false;
    }
    v->by_alias = 0;
  } else {
    char text[9];
    vga_kit_get_text(desc->alias, text, 8, '\0');
    text[8] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(1206), "actsd", desc->alias);
      return false;
    }
    unsigned char alias[8];
    // The alias tree is searched with eight blank-padded characters: LUA becomes LUA and five
    // blanks. The alias stays in local characters, unlike the mode name below.
    vga_kit_copy_text(reinterpret_cast<char *>(alias), 8, text, ' ');
    // An alias already used for a partner is accepted without a look at the local LUs. Otherwise
    // it must name another independent local LU, and that way is open only when this LU is
    // independent too.
    if (!vga_lu_partner_alias_used(node, alias)) {
      const int local = independent(lu) ? local_alias(node, lu, alias) : 0;
      if (local == 2) {
        error(desc, VMSG(4), "actsd", desc->alias);
        return false;
      }
      if (local == 0) {
        error(desc, VMSG(5), "actsd", desc->alias);
        return false;
      }
    }
    std::memcpy(v->plu_alias, alias, 8);
    v->by_alias = 1;
  }
  // 4. The mode: one of the node's.  The blank mode is SNA-defined, so an
  // empty field is refused by itself.
  char mode_text[9];
  vga_kit_get_text(desc->mode, mode_text, 8, '\0');
  mode_text[8] = '\0';
  unsigned char mode[8];
  // Pad first, then convert: the blanks must become EBCDIC blanks as well, or the key would not
  // match the tree. #INTER gets two blanks, which turn into X'40'.
  vga_kit_copy_text(reinterpret_cast<char *>(mode), 8, mode_text, ' ');
  nba_local_to_ebcdic(mode, 8);
  if (mode_text[0] == '\0' || ntl_avl_find(&node->mode_def_tree, mode) == nullptr) {
    error(desc, VMSG(7), "actsd", desc->mode);
    return false;
  }
  std::memcpy(v->mode_name, mode, 8);
  // 5. The polarity.
  Widget chosen = nullptr;
  XtVaGetValues(desc->pol_menu, XmNmenuHistory, &chosen, nullptr);
  // Whatever is not one of the two named buttons counts as either, including no button at all.
  v->polarity = chosen == desc->first_speaker ? VGA_POLARITY_FIRST
                : chosen == desc->bidder      ? VGA_POLARITY_BIDDER
                                              : VGA_POLARITY_EITHER;
  return true;
}
}  // namespace

void vga_actsd_use_alias(Widget w, XtPointer, XtPointer) {
  if (VGA_ACTSD_DESC *desc = vga_widget_dialog<VGA_ACTSD_DESC>(w, VGA_UID_ACTSD)) form_mapper(desc, true);
}
void vga_actsd_use_full(Widget w, XtPointer, XtPointer) {
  if (VGA_ACTSD_DESC *desc = vga_widget_dialog<VGA_ACTSD_DESC>(w, VGA_UID_ACTSD)) form_mapper(desc, false);
}

// Offers the aliases of the other independent local LUs, if this LU is independent, and those of
// the partners. The local part follows the same rule as check_fields, so the list does not offer a
// local alias that would be refused.
void vga_actsd_alias_select(Widget w, XtPointer, XtPointer) {
  VGA_ACTSD_DESC *desc = vga_widget_dialog<VGA_ACTSD_DESC>(w, VGA_UID_ACTSD);
  VGA_LU62 *lu = desc ? lu_of(desc) : nullptr;
  if (lu == nullptr) return;
  VGA_NODE *node = lu->parent;
  std::vector<std::string> lines;
  if (independent(lu)) {
    for (auto *other = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_alias_tree)); other;
         other = static_cast<VGA_LU62 *>(ntl_avl_next(&other->alias_leaf))) {
      // This LU itself is left out, because check_fields refuses an LU as its own partner.
      if (other != lu && independent(other)) add_sorted(&lines, VGA_LU62_ENTRY::alias::ptr(other->vcb));
    }
  }
  // The lambda captures nothing, so that it can be passed as a plain function pointer; the list
  // reaches it through arg.
  vga_lu_each_partner_alias(
      node,
      [](const unsigned char *alias, void *arg) {
        add_sorted(static_cast<std::vector<std::string> *>(arg), alias);
        return true;
      },
      &lines);
  if (lines.empty()) {
    vga_display_error_dialog(&desc->common, VMSG(9), "actsd", nullptr, 0, "");
    return;
  }
  show_list(w, desc, alias_chosen, lines);
}

// Lists the node's modes in the order of their tree, without sorting them again.
void vga_actsd_mode_select(Widget w, XtPointer, XtPointer) {
  VGA_ACTSD_DESC *desc = vga_widget_dialog<VGA_ACTSD_DESC>(w, VGA_UID_ACTSD);
  VGA_LU62 *lu = desc ? lu_of(desc) : nullptr;
  if (lu == nullptr) return;
  std::vector<std::string> lines;
  for (auto *m = static_cast<VGA_MODE_DEF *>(AVL_FIRST(lu->parent->mode_def_tree)); m;
       m = static_cast<VGA_MODE_DEF *>(ntl_avl_next(&m->leaf))) {
    unsigned char name[8];
    // The name is converted in a copy. Converting it in place would change the node's own record.
    std::memcpy(name, VGA_MODE_RECORD::name::ptr(m->vcb), 8);
    nba_ebcdic_to_local(name, 8);
    std::string text(reinterpret_cast<const char *>(name), 8);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) lines.push_back(text);  // the blank mode cannot be chosen from a list
  }
  if (lines.empty()) {
    vga_display_error_dialog(&desc->common, VMSG(8), "actsd", nullptr, 0, "");
    return;
  }
  show_list(w, desc, mode_chosen, lines);
}

void vga_actsd_ok(Widget w, XtPointer, XtPointer) {
  VGA_ACTSD_DESC *desc = vga_widget_dialog<VGA_ACTSD_DESC>(w, VGA_UID_ACTSD);
  if (desc == nullptr || !desc->common.displayed) return;
  // Zero means that the verb could not be made or sent, which ends the program. A refused field
  // gives 1 and leaves the dialog open for correction.
  if (!vga_issue_activate_session(&desc->common)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

namespace {
const VGA_CALLBACK_ROW gvga_actsd_callbacks[] = {VGA_CB(vga_actsd_alias_select), VGA_CB(vga_actsd_mode_select),
                                                 VGA_CB(vga_actsd_use_alias), VGA_CB(vga_actsd_use_full),
                                                 VGA_CB(vga_actsd_ok)};

NB_USHORT vga_get_widgets_acts_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_ACTSD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_put_widget_context(dialog, "*actsdAliasSelect");
  vga_put_widget_context(dialog, "*actsdModeSelect");
  return 1;
}
// Clears the LU's pointer to this dialog, so that the next Start command builds a new one instead
// of raising one that is closed. The LU may be gone by then, and a pointer to some other dialog is
// left alone.
NB_USHORT vga_actsd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(dialog->parent_item);
  if (lu != nullptr && lu->gui_data.act_sess_dialog == dialog) lu->gui_data.act_sess_dialog = nullptr;
  return 1;
}

// The Start command on a local LU 6.2 (a dependent one shares the
// connectivity pane's item type with the LUs 0 to 3, which have no sessions
// to activate here), or on a mode under one.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  auto *lu = static_cast<VGA_LU62 *>(request.record);
  // The type is tested before anything else in the record is used, since the row may stand for an
  // LU 0 to 3.
  if (lu == nullptr || lu->lu_type != VGA_DEPLU_TYPE_LU62) return 0;
  return vga_display_acts_dialog(lu, static_cast<VGA_MODE *>(request.extra));
}
}  // namespace

// Sets one name for each side. The local LU goes by name, or by alias when the first byte of its
// name is zero; the partner goes by alias or full name as by_alias says.
void vga_actsd_build(unsigned char *block, const VGA_ACTSD_VALUES &v) {
  vga_vcb(block)->opcode = NAP_ACTIVATE_SESSION;
  L::lu_name::set(block, v.lu_name);
  if (v.lu_name[0] == 0) L::lu_alias::set(block, v.lu_alias);
  if (v.by_alias) {
    L::plu_alias::set(block, v.plu_alias);
  } else {
    L::fqplu_name::set(block, v.fqplu_name);
  }
  L::mode_name::set(block, v.mode_name);
  L::polarity::set(block, v.polarity);
  L::byte70::set(block, 1);
}

// Opens the dialog for an LU, or raises the one it already has, so that an LU has at most one.
// Gives 0 when no dialog could be had.
NB_USHORT vga_display_acts_dialog(VGA_LU62 *lu, VGA_MODE *mode) {
  if (lu == nullptr) return 0;
  if (lu->gui_data.act_sess_dialog != nullptr) {
    vga_raise_dialog(lu->gui_data.act_sess_dialog);
    return 1;
  }
  VGA_NODE *node = lu->parent;
  // Without an open node window the main dialog serves as parent.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_ACTSD, parent, lu, &dialog)) return 0;
  VGA_ACTSD_DESC *desc = actsd(dialog);
  if (desc == nullptr) return 0;
  // Recorded so that a second request finds this dialog; vga_actsd_close_proc takes it back.
  lu->gui_data.act_sess_dialog = dialog;
  vga_kit_title(dialog, kTitle, "es", 8, VGA_LU62_ENTRY::name::ptr(lu->vcb));
  // A dependent LU is not offered the first speaker choice, which leaves it either and bidder.
  manage(desc->first_speaker, independent(lu));
  char text[16];
  // Opened on a mode, the dialog starts with the partner's full name and the mode filled in and
  // the full-name form showing. Opened on the LU alone, it starts empty with the alias form.
  if (mode == nullptr || mode->parent == nullptr) {
    set_text(desc->fqplu_net, "");
    set_text(desc->fqplu_name, "");
    set_text(desc->mode, "");
    form_mapper(desc, true);
  } else {
    vga_get_fq_net_name(text, mode->parent->name);
    set_text(desc->fqplu_net, text);
    vga_get_fq_name(text, mode->parent->name);
    set_text(desc->fqplu_name, text);
    unsigned char name[8];
    std::memcpy(name, mode->name, 8);
    nba_ebcdic_to_local(name, 8);
    std::memcpy(text, name, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
    set_text(desc->mode, text);
    form_mapper(desc, false);
  }
  set_text(desc->alias, "");
  // check_fields reads the polarity from this resource, so it must be set on opening. The either
  // button suits both kinds of LU.
  XtVaSetValues(desc->pol_menu, XmNmenuHistory, desc->either, nullptr);
  vga_dialog_allow_edit(dialog, nullptr, vga_actsd_ok);
  vga_dialog_sensitive(dialog, nullptr, 1);
  vga_display_dialog(dialog);
  focus(desc->alias);
  return 1;
}

// Gives 1 when the request was handled, even if that meant refusing it with a message, and 0 only
// when the verb could not be made or sent.
NB_USHORT vga_issue_activate_session(VGA_DIALOG_DESC *dialog) {
  VGA_ACTSD_DESC *desc = actsd(dialog);
  if (desc == nullptr) return 1;
  // 1. The LU was deleted meanwhile.
  VGA_LU62 *lu = lu_of(desc);
  if (lu == nullptr) {
    vga_display_error_dialog(dialog, VMSG(6), "actsd", nullptr, 0, "");
    return 1;
  }
  VGA_ACTSD_VALUES values;
  if (!check_fields(desc, lu, &values)) return 1;
  unsigned char *block = vga_new_verb(NAP_ACTIVATE_SESSION, L::size);
  if (block == nullptr) return 0;
  vga_actsd_build(block, values);
  // The reply goes to vga_nodew_activate_session_cb with the LU's correlator, not the dialog, so
  // the dialog need not wait for it.
  if (!vga_send_verb(block, lu->parent->nof_target, lu->corr, vga_nodew_activate_session_cb)) return 0;
  vga_close_children(dialog, 1, 0);
  return 1;
}

// Must run before the first Start command: it registers both the dialog's procedures and the open
// procedure that leads to them.
void vga_install_acts_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_ACTSD_DESC>(VGA_UID_ACTSD, vga_get_widgets_acts_dialog,
                                                        vga_actsd_close_proc, gvga_actsd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_ACTIVATE_SESSION, open_request);
}
