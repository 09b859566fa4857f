// The local LU 6.2 dialog (vgalu62d.h), on the definition dialog kit.
#include "vga/lus/vgalu62d.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalupu.h"
#include "vga/lus/vgapusel.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
// The catalog texts of the title and the PU button.
enum : NB_USHORT {
  kTitleNew = VMSG(550),
  kTitleChange = VMSG(563),
  kPuButtonLs = VMSG(515),
  kPuButtonLsPu = VMSG(516),
};
using D = VGA_LU62_DEFINITION;
using V = VGA_DEF_LOCAL_LU_LAYOUT;
using E = VGA_LOCAL_LU_ENTRY;
// These checks tie three layouts together: the private copy, the data part of the define verb and
// the data kept in the store's entry. The code moves the definition between them with plain copies
// of D::size bytes, so a field that shifted in one of them would otherwise be misread without
// notice.
static_assert(D::size == V::def_data::width && V::def_data::off == D::block_offset, "the copy is the define's data");
static_assert(E::def_data::width == D::size, "the entry keeps the whole definition");
static_assert(E::lu_alias::off == E::def_data::off + D::lu_alias::off, "the alias in the entry");
static_assert(E::nau_address::off == E::def_data::off + D::nau_address::off, "the NAU in the entry");
static_assert(E::timeout::off == E::def_data::off + D::timeout::off, "the timeout in the entry");

// def must stay the first member, because lu62d_of casts a VGA_DIALOG_DESC pointer straight to
// this type. The edited state is kept twice: definition is what the dialogs work on, while
// want_name and want are the checked snapshot that has to survive from the delete to the define
// that follows it.
struct VGA_LU62D_DESC {
  VGA_DEF_DESC def;
  unsigned char definition[D::size];  // the private copy (the advanced dialog edits it too)
  NB_USHORT dependent;                // dep_frame is managed: a dependent LU
  NB_USHORT cp_lu;                    // the dialog changes the node's control point LU
  NB_USHORT sessions_marked;          // 5250 sessions are marked for the alias update
  VGA_UPDATE_BATCH updates;
  // What the last OK or Apply checked: what the chain sends.
  unsigned char want_name[8];         // EBCDIC, blank padded
  unsigned char want[D::size];
  Widget lu_name, lu_alias, dep_frame, pu_name, nau_address, def_pool, apply_button, advanced_button, ls_button,
      description;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LU62D_DESC, lu_name, "Name"),
    VGA_BIND(VGA_LU62D_DESC, lu_alias, "Alias"),
    VGA_BIND(VGA_LU62D_DESC, dep_frame, "DepFrame"),
    VGA_BIND(VGA_LU62D_DESC, pu_name, "PUName"),
    VGA_BIND(VGA_LU62D_DESC, nau_address, "Number"),
    VGA_BIND(VGA_LU62D_DESC, def_pool, "DefaultPoolButton"),
    VGA_BIND(VGA_LU62D_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_LU62D_DESC, advanced_button, "AdvancedButton"),
    VGA_BIND(VGA_LU62D_DESC, ls_button, "PUButton"),
    VGA_BIND(VGA_LU62D_DESC, description, "Desc"),
};

VGA_LU62D_DESC *lu62d(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LU62D_DESC>(def, VGA_UID_LU62D); }
// Gives null for a dialog with another id, which is what lets the accessors at the end answer null
// or 0 for a dialog that is not this one.
VGA_LU62D_DESC *lu62d_of(VGA_DIALOG_DESC *dialog) {
  return dialog && dialog->dialog_id == VGA_UID_LU62D ? reinterpret_cast<VGA_LU62D_DESC *>(dialog) : nullptr;
}

// The LU the dialog changes, or none while it adds one (also once the LU
// was deleted, here or by another administrator).
VGA_LU62 *shown_lu(VGA_LU62D_DESC *desc) { return static_cast<VGA_LU62 *>(desc->def.common.parent_item); }

// The node is looked up by its correlator at each use and no pointer is kept, since the node can
// disappear while the dialog is open. Callers that go on to use the record check for null.
VGA_NODE *node_of(VGA_LU62D_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_LU62D_DESC *desc, NB_USHORT message, const char *help_key, Widget field, const char *kinds = "",
           const unsigned char *name = nullptr) {
  if (name != nullptr) {
    vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, kinds, 8, name);
  } else {
    vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  }
  focus(field);
}

// A field's text, at most n characters of whole characters (out holds n + 1).
void field_text(Widget w, char *out, std::size_t n) {
  vga_kit_get_text(w, out, n, '\0');
  out[n] = '\0';
}

// The text of a blank-padded (or NUL-padded) local-text field of n bytes.
void stored_text(const unsigned char *p, std::size_t n, char *out) {
  // NUL bytes become blanks before the strip, so fields padded either way give the same text. out
  // needs n + 1 bytes.
  for (std::size_t i = 0; i < n; ++i) out[i] = p[i] == '\0' ? ' ' : static_cast<char>(p[i]);
  out[n] = '\0';
  vga_strip_spaces(out);
}

void ebcdic_text(const unsigned char *p, char *out) {
  // The conversion works in place, so it is done on a local copy; p usually points into a stored
  // record that must stay in EBCDIC.
  unsigned char name[8];
  std::memcpy(name, p, 8);
  nba_ebcdic_to_local(name, 8);
  stored_text(name, 8, out);
}

bool is_cp_lu(const VGA_NODE *node, const VGA_LU62 *lu) { return lu != nullptr && node->cp_lu == lu; }

// The default NAU in the number field, for the PU the PU field names.
void fill_default_number(VGA_LU62D_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  char text[9];
  field_text(desc->pu_name, text, 8);
  VGA_LOCAL_PU *pu = vga_lu_find_local_pu(node, text);
  // An unknown or unfinished PU name leaves the number field as it is, with no message. The
  // refusal comes from check_fields at OK or Apply.
  if (pu == nullptr) return;
  bool used[256];
  // used is indexed by the NAU itself, 0 to 255. A default of 0 means that no number is left on
  // this PU, and the field is then emptied so that a number belonging to another PU does not stay
  // behind.
  vga_lu_local_pu_naus(pu, used);
  const NB_UCHAR nau = vga_lu_default_nau(used);
  if (nau == 0) {
    vga_display_info_dialog(&desc->def.common, VMSG(265), "nonausleft", nullptr, 0, "i", 1);
    set_text(desc->nau_address, "");
    return;
  }
  char number[8];
  nb_sprintf(number, sizeof number, "%u", static_cast<unsigned>(nau));
  set_text(desc->nau_address, number);
}

// ---------------------------------------------------------------- questions
NB_USHORT recheck(VGA_DEF_DESC *def, NB_USHORT flags) { return vga_issue_def_lu62(def, flags); }

void unmark(VGA_LU62D_DESC *desc) {
  // The call names just the kind of mark, not this dialog. The flag therefore keeps a dialog that
  // has marked nothing from removing marks, and clearing it makes a second call harmless.
  if (desc->sessions_marked) vga_unmark_sessions(VGA_MARK_5250);
  desc->sessions_marked = 0;
}
// Yes to 540: rename and update the sessions.
NB_USHORT update_yes(VGA_DEF_DESC *def, NB_USHORT) { return vga_issue_def_lu62(def, 0); }
// No to 540: rename; the sessions keep the old alias.
NB_USHORT update_no(VGA_DEF_DESC *def, NB_USHORT) {
  // The marks go before the define is issued. vga_define_lu62_cb updates the sessions just when
  // sessions_marked is still set, so this is what leaves the old alias in them.
  if (VGA_LU62D_DESC *desc = lu62d(def)) unmark(desc);
  return vga_issue_def_lu62(def, 0);
}
// Cancel to 540: nothing is sent and nothing stays marked.
void update_cancel(VGA_DEF_DESC *def) {
  if (VGA_LU62D_DESC *desc = lu62d(def)) unmark(desc);
}

// ---------------------------------------------------------------- the checks
// Reads and checks the fields into want_name and want; a refusal shows its
// box with the focus on its field and gives 0, a question gives 2, success 1.
int check_fields(VGA_LU62D_DESC *desc, VGA_NODE *node, NB_USHORT flags) {
  // Null while an LU is being added. The tests below use it to let an LU keep its own name, alias
  // and number, which the store already lists as taken.
  VGA_LU62 *old = shown_lu(desc);
  unsigned char *want = desc->want;
  // The snapshot starts from the private copy and not from zeros, so that the values set in the
  // advanced dialog travel with it. The steps below overwrite the fields this dialog shows.
  std::memcpy(want, desc->definition, D::size);
  // 2. The LU name.
  char name_text[9];
  field_text(desc->lu_name, name_text, 8);
  if (name_text[0] == '\0') {
    error(desc, VMSG(560), "lu62d", desc->lu_name);
    return 0;
  }
  unsigned char name[8];
  // Padding comes before the conversion, so the fill blanks become EBCDIC blanks too and the eight
  // bytes can be compared directly with the names in the store.
  vga_kit_copy_text(reinterpret_cast<char *>(name), 8, name_text, ' ');
  nba_local_to_ebcdic(name, 8);
  // 3. Its fully qualified name against local LUs, partners and remote nodes.
  char network[9];
  vga_get_fq_net_name(network, VGA_NODE_DATA::fq_cp_name::ptr(node->node_data));
  // The key is 17 bytes, made from the network part of the node's control point name and the typed
  // LU name. A name from which it cannot be built is refused with the same message as an empty
  // one.
  unsigned char fq[17];
  if (!vga_build_fq_name_text(network, name_text, fq)) {
    error(desc, VMSG(560), "lu62d", desc->lu_name);
    return 0;
  }
  VGA_LU62 *local = vga_check_fq_name_local_clash(fq, node);
  // An LU that is being changed finds itself here, which is no clash.
  if (local != nullptr && local != old) {
    error(desc, VMSG(247), "lu62d", desc->lu_name);
    return 0;
  }
  if (vga_check_fq_name_plu_clash(fq, node, 0, 0) != nullptr) {
    error(desc, VMSG(555), "lu62d", desc->lu_name);
    return 0;
  }
  if (ntl_avl_find(&node->rem_sys_tree, fq) != nullptr) {
    error(desc, VMSG(556), "lu62d", desc->lu_name);
    return 0;
  }
  // 4. The name against every LU of the node and the domain.
  const bool name_changed = old == nullptr || std::memcmp(name, VGA_LU62_ENTRY::name::ptr(old->vcb), 8) != 0;
  if (name_changed) {
    void *found = nullptr;
    const NB_USHORT clash = vga_check_lu_name_clash(name, node, &found);
    if (clash != VGA_CLASH_NONE && !(old != nullptr && found == old)) {
      // Each kind in the switch is refused with its own text. A kind that is not listed leaves
      // message at 0 and is not refused by this block.
      NB_USHORT message = 0;
      switch (clash) {
        case VGA_CLASH_LOCAL_PU_LU: message = VMSG(249); break;
        case VGA_CLASH_POOL: message = VMSG(237); break;
        case VGA_CLASH_DOWN_LU: message = VMSG(510); break;
        case VGA_CLASH_LU62: message = VMSG(251); break;
        case VGA_CLASH_EXTRA_DATA: message = VMSG(250); break;
        default: break;
      }
      if (message != 0) {
        error(desc, message, "lunameclash", desc->lu_name);
        return 0;
      }
      if (clash == VGA_CLASH_DOMAIN_LU &&
          !vga_kit_ask(&desc->def, flags, VGA_LU62D_ASK_ACTIVE, recheck, nullptr, VMSG(508), "lunameclash", 0, "")) {
        focus(desc->lu_name);
        return 2;
      }
    }
  }
  // placeholder
  std::memcpy(desc->want_name, name, 8);
  // 5. The alias: an empty field takes the name in lower case.
  char alias_text[9];
  field_text(desc->lu_alias, alias_text, 8);
  if (alias_text[0] == '\0') {
    // The derived alias is also written to the field, so the user sees which alias was checked
    // even if a later check refuses the input.
    vga_lu62d_alias_of_name(name_text, alias_text);
    set_text(desc->lu_alias, alias_text);
  }
  unsigned char alias[8];
  vga_kit_copy_text(reinterpret_cast<char *>(alias), 8, alias_text, ' ');
  const bool alias_changed = old == nullptr || std::memcmp(alias, VGA_LU62_ENTRY::alias::ptr(old->vcb), 8) != 0;
  // The lookup is made for a changed alias alone, because an unchanged one would find the LU's own
  // entry. The partner aliases below are tested in both cases.
  if (alias_changed && ntl_avl_find(&node->lu62_alias_tree, alias) != nullptr) {
    error(desc, VMSG(554), "lu62d", desc->lu_alias);
    return 0;
  }
  if (vga_lu_partner_alias_used(node, alias)) {
    error(desc, VMSG(553), "lu62d", desc->lu_alias);
    return 0;
  }
  D::lu_alias::set(want, alias);
  // 6. Independent, or dependent on a local PU.
  if (!desc->dependent) {
    D::nau_address::set(want, 0);
    D::def_pool::set(want, 0);
    D::pu_name::fill(want, 0);
  } else {
    char pu_text[9];
    field_text(desc->pu_name, pu_text, 8);
    if (pu_text[0] == '\0') {
      error(desc, VMSG(562), "lu62d", desc->pu_name);
      return 0;
    }
    VGA_LOCAL_PU *pu = vga_lu_find_local_pu(node, pu_text);
    if (pu == nullptr) {
      error(desc, VMSG(514), "lu62d", desc->pu_name);
      return 0;
    }
    // The PU name is taken from the PU's own record, not from the typed text, so the define
    // carries the exact bytes the store holds.
    D::pu_name::set(want, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb));
    NB_ULONG nau = 0;
    if (!vga_check_field(&desc->def.common, desc->nau_address, 1, 255, VMSG(561), "lu62d", VMSG(254), "lu32d", &nau)) {
      return 0;
    }
    bool used[256];
    vga_lu_local_pu_naus(pu, used);
    // A number in use is accepted when it is this LU's own. An LU with number 5 may keep 5 on the
    // same PU, but moving it to a PU where 5 is in use is refused.
    const bool own = old != nullptr && old->parent_pu == pu && VGA_LU62_ENTRY::nau_address::get(old->vcb) == nau;
    if (used[nau] && !own) {
      error(desc, VMSG(252), "lu62d", desc->nau_address);
      return 0;
    }
    D::nau_address::set(want, static_cast<NB_UCHAR>(nau));
    D::dependent::set(want, 1);
    D::def_pool::set(want, XmToggleButtonGetState(desc->def_pool) ? 1 : 0);
  }
  // 7. The description.
  D::description::fill(want, 0);
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(D::description::ptr(want)), D::description::width - 1,
                   '\0');
  if (old == nullptr) return 1;
  // 9. A change.
  if (!name_changed && std::memcmp(want, E::def_data::ptr(old->vcb), D::size) == 0) return 3;  // nothing to send
  // The control point LU is defined again in place without a delete, so the questions about ending
  // sessions, losing routing entries and renaming do not arise.
  if (is_cp_lu(node, old)) return 1;
  const bool active = old->act_sess_count != 0 || E::state::get(old->vcb) == 1;
  // Each question has a bit in flags that says it is still to be asked. Yes leads through recheck
  // back into this function, which reads and checks the fields again from the start before it
  // reaches the next question.
  if (active && (flags & VGA_LU62D_ASK_ACTIVE)) {
    vga_kit_ask(&desc->def, flags, VGA_LU62D_ASK_ACTIVE, recheck, nullptr, VMSG(558), "confirmmodifylu62", 0, "es", 8,
                VGA_LU62_ENTRY::name::ptr(old->vcb));
    return 2;
  }
  if (AVL_FIRST(old->ls_routing_tree) != nullptr && (flags & VGA_LU62D_ASK_ROUTING)) {
    // The active bit is taken out of the flags handed on. Coming this far means that question was
    // answered or did not apply, and it must not be shown again after this one.
    vga_kit_ask(&desc->def, static_cast<NB_USHORT>(flags & ~VGA_LU62D_ASK_ACTIVE), VGA_LU62D_ASK_ROUTING, recheck,
                nullptr, VMSG(557), "confirmmodifylu62", 0, "es", 8, VGA_LU62_ENTRY::name::ptr(old->vcb));
    return 2;
  }
  if ((flags & VGA_LU62D_ASK_RENAME) && alias_changed) {
    // The sessions live in the domain configuration file: without it they
    // cannot follow the new alias.
    if ((flags & VGA_LU62D_ASK_MASTER) && (gvga_system == nullptr || gvga_system->config_file_target == 0)) {
      vga_kit_ask(&desc->def, static_cast<NB_USHORT>(flags & (VGA_LU62D_ASK_RENAME | VGA_LU62D_ASK_MASTER)),
                  VGA_LU62D_ASK_RENAME, recheck, nullptr, VMSG(526), "renamelunomaster", 0, "");
      return 2;
    }
    // Marks left from an earlier attempt are dropped first, so the flag describes this marking
    // alone.
    unmark(desc);
    // The marking call is given the node but not the LU. name_change is raised on the record just
    // around the call to single this LU out, and lowered at once so that a later marking does not
    // pick it up.
    old->name_change = 1;
    desc->sessions_marked = vga_mark_sessions(VGA_MARK_5250, node, nullptr);
    old->name_change = 0;
    if (desc->sessions_marked) {
      // Both Yes and No issue the define with flags 0, which skips this whole block on the second
      // pass. With Yes the marks therefore stay in place until the define is answered; cancelling
      // needs its own procedure, because then nothing else would remove them.
      vga_kit_ask(&desc->def, VGA_LU62D_ASK_RENAME, VGA_LU62D_ASK_RENAME, update_yes, update_no, VMSG(540),
                  "renameluupdate", 1, "s", vga_msg(VMSG(549)));
      vga_kit_ask_cancel(&desc->def, update_cancel);
      return 2;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- the chain
// The next verb, from what the store holds now: the delete of the LU shown
// (not of the control point LU, which is defined again in place), else the
// define of the checked values.
NB_USHORT step(VGA_LU62D_DESC *desc) {
  // Node and LU are looked up afresh for each verb, as either may have gone since the previous
  // answer. Without the node the chain is given up and the marks are removed.
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    unmark(desc);
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_LU62 *old = shown_lu(desc);
  // A change of an ordinary LU goes out as a delete first, whichever field was changed. The answer
  // clears the shown LU, so the next call of step falls through to the define.
  if (old != nullptr && !is_cp_lu(node, old)) {
    return vga_kit_queued(&desc->def, vga_issue_del_lu62(old, corr, vga_define_lu62_cb));
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_LOCAL_LU, V::size);
  // A block that could not be allocated is reported to the kit as a verb that was not queued, so
  // both failures take the same way out.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_lu62d_build_define(block, desc->want_name, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_lu62_cb));
}

// The dialog after a define: bound to the new LU after Apply on a change,
// emptied for the next LU after Apply on a new one; the LU selected in the
// node window.
void defined(VGA_LU62D_DESC *desc, VGA_NODE *node, VGA_LU62 *lu) {
  if (desc->def.apply_flag && lu != nullptr) {
    if (!desc->def.new_flag) {
      // After the delete and define the store may hold a new record for the LU, so the dialog and
      // the record are linked to each other again. The private copy is read back from the store,
      // which makes it the base for the next Apply.
      desc->def.common.parent_item = lu;
      lu->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->definition, E::def_data::ptr(lu->vcb), D::size);
    } else {
      // Only the name and alias are emptied; the PU, the description and the advanced settings
      // stay for the next, similar LU. A dependent LU gets a new default number, because the last
      // one is now in use.
      set_text(desc->lu_name, "");
      set_text(desc->lu_alias, "");
      focus(desc->lu_name);
      if (desc->dependent) fill_default_number(desc);
    }
  }
  if (lu != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    if (lu->parent_pu != nullptr) {
      vga_nodew_deplu_select(lu, 0, 0);
    } else {
      vga_nodew_lu62_select(lu, 0, 0);
    }
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// The PU pick list filled the PU field: the default number follows when the
// number field is empty or the dialog adds an LU.
void pu_chosen(VGA_DIALOG_DESC *dialog) {
  VGA_LU62D_DESC *desc = lu62d_of(dialog);
  if (desc == nullptr) return;
  // Room for three digits and the NUL, enough for the largest NAU, 255.
  char number[4];
  field_text(desc->nau_address, number, 3);
  if (number[0] == '\0' || desc->def.new_flag) fill_default_number(desc);
}
}  // namespace

void vga_lu62d_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LU62D, 0, vga_issue_def_lu62); }
void vga_lu62d_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LU62D, 1, vga_issue_def_lu62); }

void vga_lu62d_pu_select(Widget w, XtPointer, XtPointer) {
  VGA_LU62D_DESC *desc = vga_widget_dialog<VGA_LU62D_DESC>(w, VGA_UID_LU62D);
  if (desc == nullptr) return;
  vga_pu_select(&desc->def.common, node_of(desc), w, desc->pu_name, "lu32d", pu_chosen);
}

void vga_lu62d_finish_name(Widget w, XtPointer, XtPointer) {
  VGA_LU62D_DESC *desc = vga_widget_dialog<VGA_LU62D_DESC>(w, VGA_UID_LU62D);
  // Runs when the user has finished the name. An alias that is already there is kept, and the
  // control point LU is left alone because its name and alias are locked. check_fields derives the
  // alias in the same way if it is still empty at OK.
  if (desc == nullptr || desc->cp_lu) return;
  char alias[9];
  field_text(desc->lu_alias, alias, 8);
  if (alias[0] != '\0') return;
  char name[9];
  field_text(desc->lu_name, name, 8);
  vga_lu62d_alias_of_name(name, alias);
  set_text(desc->lu_alias, alias);
}

void vga_lu62d_advanced(Widget w, XtPointer, XtPointer) {
  VGA_LU62D_DESC *desc = vga_widget_dialog<VGA_LU62D_DESC>(w, VGA_UID_LU62D);
  if (desc == nullptr) return;
  vga_display_lu62_adv(&desc->def.common);
}

namespace {
const VGA_CALLBACK_ROW gvga_lu62d_callbacks[] = {VGA_CB(vga_lu62d_pu_select), VGA_CB(vga_lu62d_ok),
                                                 VGA_CB(vga_lu62d_apply), VGA_CB(vga_lu62d_finish_name),
                                                 VGA_CB(vga_lu62d_advanced)};

// Unpacks the node window's general request: record is the LU, extra the local PU and arg the
// dependent flag.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_lu62_dialog(request.node, static_cast<VGA_LU62 *>(request.record), request.copy,
                                 static_cast<VGA_LOCAL_PU *>(request.extra), static_cast<NB_USHORT>(request.arg));
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_lu62d_build_define(unsigned char *block, const unsigned char *lu_name, const unsigned char *definition) {
  vga_vcb(block)->opcode = NAP_DEFINE_LOCAL_LU;
  V::lu_name::set(block, lu_name);
  V::def_data::set(block, definition);
}

void vga_lu62d_alias_of_name(const char *name, char *out) {
  std::size_t n = 0;
  // Copies at most eight characters, so out needs nine bytes. Just A to Z are changed: "LUA#01"
  // gives "lua#01".
  for (; n < 8 && name[n] != '\0'; ++n) {
    const char c = name[n];
    out[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  out[n] = '\0';
  vga_strip_spaces(out);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_lu62_dialog(VGA_NODE *node, VGA_LU62 *lu, NB_USHORT copy, VGA_LOCAL_PU *pu,
                                  NB_USHORT dependent) {
  if (node == nullptr) return 0;
  const bool modify = lu != nullptr && !copy;
  // A change uses the slot in the LU's record, so each LU can have its own dialog, while adding
  // and copying share one slot in the node's record. When the kit finds a dialog that is already
  // open, the function returns before the fields are filled, so input in progress is kept.
  VGA_DIALOG_DESC **slot = modify ? &lu->gui_data.dialog : &node->gui_data.lu62_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LU62D, parent, modify ? lu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_LU62D_DESC *desc = lu62d(def);
  def->apply_button = desc->apply_button;
  desc->sessions_marked = 0;
  vga_init_update_batch(&desc->updates);
  if (lu != nullptr) {
    std::memcpy(desc->definition, E::def_data::ptr(lu->vcb), D::size);
    // An existing LU overrides the pu and dependent arguments, for a copy as well as for a change.
    // The dependent byte is looked at too, so an LU whose PU record is not linked is still shown
    // as dependent.
    if (lu->parent_pu != nullptr) pu = lu->parent_pu;
    dependent = lu->parent_pu != nullptr || D::dependent::get(desc->definition) == 1 ? 1 : 0;
  } else {
    std::memset(desc->definition, 0, D::size);
    if (pu != nullptr) {
      D::pu_name::set(desc->definition, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb));
    } else {
      D::pu_name::fill(desc->definition, NTL_EBCDIC_BLANK);
    }
    // Without this the zeroed definition would carry a timeout of 0, which the advanced dialog
    // shows as a real value.
    D::timeout::set(desc->definition, VGA_LU62_NEW_TIMEOUT);
  }
  desc->dependent = dependent ? 1 : 0;
  desc->cp_lu = modify && is_cp_lu(node, lu) ? 1 : 0;
  char node_name[VGA_NODE_NAME_LENGTH + 1];
  std::memcpy(node_name, node->name, VGA_NODE_NAME_LENGTH);
  node_name[VGA_NODE_NAME_LENGTH] = '\0';
  if (modify) {
    vga_kit_title(&def->common, kTitleChange, "es cs", 8, VGA_LU62_ENTRY::name::ptr(lu->vcb),
                  static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  } else {
    vga_kit_title(&def->common, kTitleNew, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  }
  char text[40];
  if (modify) {
    ebcdic_text(VGA_LU62_ENTRY::name::ptr(lu->vcb), text);
    set_text(desc->lu_name, text);
    stored_text(D::lu_alias::ptr(desc->definition), 8, text);
    set_text(desc->lu_alias, text);
  } else {
    set_text(desc->lu_name, "");
    set_text(desc->lu_alias, "");
  }
  if (pu != nullptr) {
    vga_lu_pu_shown_name(pu, text);
    set_text(desc->pu_name, text);
    if (modify) {
      nb_sprintf(text, sizeof text, "%u", static_cast<unsigned>(D::nau_address::get(desc->definition)));
      set_text(desc->nau_address, text);
    } else {
      // A copy must not offer the number of the LU it was made from, so the field stays empty here
      // and gets a free number once the dialog is shown.
      set_text(desc->nau_address, "");
    }
    XmToggleButtonSetState(desc->def_pool, D::def_pool::get(desc->definition) == 1 ? True : False, False);
  } else {
    set_text(desc->pu_name, "");
    set_text(desc->nau_address, "");
    XmToggleButtonSetState(desc->def_pool, False, False);
  }
  if (desc->dependent) {
    XtManageChild(desc->dep_frame);
  } else {
    XtUnmanageChild(desc->dep_frame);
  }
  const bool dlur = VGA_NODE_DATA::dlur_support::get(node->node_data) != 0 &&
                    VGA_NODE_DATA::node_type::get(node->node_data) != 1;
  vga_kit_label(desc->ls_button, dlur ? kPuButtonLsPu : kPuButtonLs, "");
  std::size_t n = 0;
  const unsigned char *stored = D::description::ptr(desc->definition);
  while (n < D::description::width - 1 && stored[n] != 0) ++n;
  std::memcpy(text, stored, n);
  text[n] = '\0';
  set_text(desc->description, text);
  Widget locked[] = {desc->lu_name, desc->lu_alias};
  vga_kit_lock_fields(locked, 2, desc->cp_lu);
  vga_kit_show(def, vga_lu62d_ok, desc->cp_lu ? desc->description : desc->lu_name);
  // This follows the show because it can put up the box that says no number is left, which belongs
  // to the displayed dialog. A change keeps the LU's own number.
  if (pu != nullptr && !modify && desc->dependent) fill_default_number(desc);
  if (desc->cp_lu) {
    vga_display_info_dialog(&def->common, gvga_supported[VGA_SUPPORT_DOMAIN] ? VMSG(559) : VMSG(551),
                            "cantmodifycplu", nullptr, 0, "");
  }
  return 1;
}

NB_USHORT vga_get_widgets_lu62_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LU62_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "lu62d");
  return 1;
}

NB_USHORT vga_lu62d_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LU62D_DESC *desc = vga_dialog_cast<VGA_LU62D_DESC>(dialog, VGA_UID_LU62D);
  if (desc == nullptr) return 1;
  // The kit may refuse the close, and then marks and slot must stay as they are, so this test
  // comes before the cleanup.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  unmark(desc);
  // The slot to clear follows from the state at closing time, not from how the dialog was opened:
  // a dialog whose LU was deleted meanwhile has no shown LU and goes to the node's slot.
  if (VGA_LU62 *lu = shown_lu(desc)) {
    vga_kit_clear_slot(&lu->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.lu62_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_lu62(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_LU62D_DESC *desc = lu62d(def);
  if (desc == nullptr) return 1;
  // The fields are read just when no chain is running. With a chain under way the call goes
  // straight on to the next verb, using the snapshot taken earlier.
  if (def->chain == nullptr) {
    // OK or Apply: the fields are checked once, and only these values are sent.
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    const int checked = check_fields(desc, node, ask_flags);
    if (checked == 3) {
      vga_kit_unchanged(def);
      return 1;
    }
    if (checked != 1) {
      // On a refusal the marks are removed. On a question they must stay, because the question
      // about updating the sessions relies on them when it is answered.
      if (checked == 0) unmark(desc);
      return 1;
    }
    vga_init_update_batch(&desc->updates);
    // 0 means the chain could not be started. Nothing has been sent at this point, so removing the
    // marks is enough to undo the attempt.
    if (vga_kit_start(def, 0) == 0) {
      unmark(desc);
      return 0;
    }
  }
  return step(desc);
}

void vga_define_lu62_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  VGA_LU62D_DESC *desc = a.desc ? lu62d(a.desc) : nullptr;
  if (!a.ok) {
    // The sessions marked for the alias keep the old alias: nothing stays marked.
    if (desc) unmark(desc);
    vga_kit_chain_failed(a, work);
    return;
  }
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_LOCAL_LU) {
    // The store is brought up to date even if the dialog has been closed in the meantime; what
    // depends on the dialog comes after this.
    if (a.node) vga_process_del_lu62(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    desc->def.common.parent_item = nullptr;  // now the dialog defines the LU anew
    // With no shown LU, step takes the define branch and sends the values checked before the
    // delete. A 0 here means the LU is deleted but its define could not be queued, and the
    // program's fatal exit is set.
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_LU62 *lu = nullptr;
  if (a.node) vga_process_def_lu62(work, a.node, &lu);
  if (desc != nullptr) {
    // The sessions are updated after the define was processed, since the update takes the new
    // alias from the LU's record in the store.
    if (desc->sessions_marked && lu != nullptr) {
      const NB_LONG queued =
          vga_update_sessions(nullptr, lu, nullptr, vga_kit_corr(&desc->def), vga_lu62d_update_cb);
      // Each update is entered in the chain as a queued verb of its own. With three updates the
      // chain waits for three more answers, each ended by the vga_kit_step_done in
      // vga_lu62d_update_cb, and outstanding goes up by the same three.
      for (NB_LONG i = 0; i < queued; ++i) vga_kit_queued(&desc->def, 1);
      desc->updates.outstanding += queued;
    }
    // Cleared without unmarking, as the queued updates now take care of the marked sessions;
    // calling unmark here would interfere with them.
    desc->sessions_marked = 0;
    defined(desc, a.node, lu);
  }
  // This ends the define's own step and comes after the updates were counted. In the other order
  // the chain could finish, and the dialog close, before the updates were part of it.
  vga_kit_step_done(a);
}

void vga_lu62d_update_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_LU62D_DESC *desc = a.desc ? lu62d(a.desc) : nullptr;
  if (desc != nullptr) {
    // The dialog closes at the end of its chain (the kit), not here.
    vga_process_update(work, &desc->def.common, 1, a.node, &desc->updates);
  } else if (a.ok) {
    // With the dialog gone the answer still has to reach the store, so a successful update is
    // applied directly and a failed one is reported without a dialog to show it on.
    if (!vga_apply_update(work, a.node)) V0_ASSERT(FALSE);
  } else {
    vga_report_failed_update(work->vcb);
  }
  vga_kit_step_done(a);
}

// The pointer leads to the live private copy, not to a duplicate. What the advanced dialog writes
// through it is picked up when check_fields next copies the definition, and it is valid for as
// long as the dialog exists.
unsigned char *vga_lu62d_definition(VGA_DIALOG_DESC *dialog) {
  VGA_LU62D_DESC *desc = lu62d_of(dialog);
  return desc ? desc->definition : nullptr;
}
NB_USHORT vga_lu62d_dependent(VGA_DIALOG_DESC *dialog) {
  VGA_LU62D_DESC *desc = lu62d_of(dialog);
  return desc ? desc->dependent : 0;
}
NB_USHORT vga_lu62d_is_cp_lu(VGA_DIALOG_DESC *dialog) {
  VGA_LU62D_DESC *desc = lu62d_of(dialog);
  return desc ? desc->cp_lu : 0;
}
VGA_NODE *vga_lu62d_node(VGA_DIALOG_DESC *dialog) {
  VGA_LU62D_DESC *desc = lu62d_of(dialog);
  // Null has two causes here: the dialog is of another kind, or its node is no longer in the
  // store. The advanced dialog tests for null before it uses the result.
  return desc ? node_of(desc) : nullptr;
}

void vga_install_lu62_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LU62D_DESC>(VGA_UID_LU62D, vga_get_widgets_lu62_conf,
                                                        vga_lu62d_close_proc, gvga_lu62d_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_LU62, open_request);
}
