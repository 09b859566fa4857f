// The node dialog (vganoded.h), on the definition dialog kit.
#include "vga/windows/vganoded.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kTitleNewNode = VMSG(798),
  kTitleNode = VMSG(809),
};

using D = VGA_NODE_DEF;
using F = VGA_DEFAULTS_DATA;
// Raw byte arrays hold the private copies, so their sizes must equal those of the layouts that the
// D and F accessors read and write.
static_assert(VGA_NODED_DEF_LEN == D::size && VGA_NODED_DEFAULTS_LEN == F::size, "the private copies");
// Definitions are copied with memcpy straight out of node_data at this offset, so all D::size
// bytes have to lie inside it.
static_assert(VGA_NODE_DATA_DEF_OFFSET + D::size <= VGA_NODE_DATA_LEN, "the node keeps its definition");
// Three fields are checked at both ends of the mapping: each must have the same place whether it
// is read through the definition or through the node's data.
static_assert(D::node_type::off + VGA_NODE_DATA_DEF_OFFSET == VGA_NODE_DATA::node_type::off &&
                  D::cp_name::off + VGA_NODE_DATA_DEF_OFFSET == VGA_NODE_DATA::fq_cp_name::off &&
                  D::cp_alias::off + VGA_NODE_DATA_DEF_OFFSET == VGA_NODE_DATA::cp_alias::off,
              "the node keeps its definition from offset 12");

// The node limits' bytes the dialog reads.
enum : std::size_t {
  // Each value is an index into the node's limits bytes. Type entries count as offered when their
  // byte is nonzero, while DLUR is also compared with 1 in vga_noded_set_node_type.
  kLimitNetworkNode = 0,
  kLimitEndNode = 1,
  kLimitLenNode = 2,
  kLimitDlur = 3,
  kLimitPuConc = 4,
  kLimitHpr = 6,
  kLimitBranchNode = 10,
};

// The dialog's own state behind the kit's descriptor. The kit's part must stay the first member,
// because noded_of casts a plain dialog pointer straight to this type.
struct VGA_NODED_DESC {
  VGA_DEF_DESC def;
  // What the dialog shows and starts each check from. It is replaced by the checked values only
  // after the node has accepted the define.
  unsigned char definition[D::size];  // the private copies
  unsigned char defaults[F::size];
  // Kept apart from the shown copy so that a refused check or a failed define leaves that copy as
  // it was.
  unsigned char want[D::size];        // what the last OK or Apply checked and sends
  unsigned char want_defaults[F::size];
  // Set by the answer to the define and used up by the answer to the defaults, so the box for a
  // first configuration appears once.
  NB_USHORT first_config;     // the node was unconfigured when its definition succeeded
  // Holds the result of vga_mark_sessions. It must go back to 0 whenever the marks are removed or
  // the updates have been queued.
  NB_USHORT sessions_marked;  // 5250 emulator sessions are marked for the alias update
  VGA_UPDATE_BATCH updates;   // the session updates of the running chain
  Widget cp_net_name, cp_name, cp_alias, node_type, node_type_label, net_node, branch_network_node, end_node,
      len_node, id_block, id_number, apply_button, description, advanced_button;
};

// Ties each widget field to its name in the interface description; vga_get_widgets_node_dialog
// fails the dialog if the binding fails.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_NODED_DESC, cp_net_name, "NetNameText"),
    VGA_BIND(VGA_NODED_DESC, cp_name, "CPNameText"),
    VGA_BIND(VGA_NODED_DESC, cp_alias, "CPAliasText"),
    VGA_BIND(VGA_NODED_DESC, node_type, "TypeMenu"),
    VGA_BIND(VGA_NODED_DESC, node_type_label, "TypeLabel"),
    VGA_BIND(VGA_NODED_DESC, net_node, "TypeNetworkNode"),
    VGA_BIND(VGA_NODED_DESC, branch_network_node, "TypeBrNN"),
    VGA_BIND(VGA_NODED_DESC, end_node, "TypeEndNode"),
    VGA_BIND(VGA_NODED_DESC, len_node, "TypeLENNode"),
    VGA_BIND(VGA_NODED_DESC, id_block, "IDBlockText"),
    VGA_BIND(VGA_NODED_DESC, id_number, "IDNumberText"),
    VGA_BIND(VGA_NODED_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_NODED_DESC, description, "Desc"),
    VGA_BIND(VGA_NODED_DESC, advanced_button, "AdvancedButton"),
};

VGA_NODED_DESC *noded(VGA_DEF_DESC *def) { return vga_def_cast<VGA_NODED_DESC>(def, VGA_UID_NODED); }
// Accepts null and dialogs of other kinds and gives null for both, so the public accessors at the
// end need no check of their own.
VGA_NODED_DESC *noded_of(VGA_DIALOG_DESC *dialog) {
  return dialog && dialog->dialog_id == VGA_UID_NODED ? reinterpret_cast<VGA_NODED_DESC *>(dialog) : nullptr;
}

// The node the dialog shows (its parent item), while it still exists.
VGA_NODE *node_of(VGA_NODED_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Motif's prototype takes a non-const string although the function only reads it, hence the cast.
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// The box goes up first and the focus is set afterwards, so the user returns to the field that has
// to change. The message takes no inserts.
void error(VGA_NODED_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

// The node's name as text (at most 128 characters, trailing blanks cut).
void node_name_text(const VGA_NODE *node, char *out) {
  // The stored name need not end in a zero, so the buffer must hold VGA_NODE_NAME_LENGTH + 1
  // bytes.
  std::memcpy(out, node->name, VGA_NODE_NAME_LENGTH);
  out[VGA_NODE_NAME_LENGTH] = '\0';
  vga_strip_spaces(out);
}

// Whether a node may be configured now: stopped or unconfigured.
bool editable_state(const VGA_NODE *node) {
  return node->node_state == VGA_NODE_STATE_STOPPED || node->node_state == VGA_NODE_STATE_UNCONFIGURED;
}

// The 8 bytes after the EBCDIC period of a fully qualified name (EBCDIC
// blanks where the name is shorter).
void name_part(const unsigned char *fq, unsigned char *name) {
  // Filling with blanks first gives short names their padding, and leaves the result all blank
  // when the 17 bytes contain no period.
  std::memset(name, NTL_EBCDIC_BLANK, 8);
  for (int i = 0; i < 17; ++i) {
    if (fq[i] != NTL_EBCDIC_PERIOD) continue;
    // With NETA.NODE1 the period is at index 4, so copying starts at 5 and takes 8 bytes, blanks
    // included. With an 8-character network ID the last byte read is index 16, the end of the
    // name.
    for (int j = 0; j < 8 && i + 1 + j < 17; ++j) name[j] = fq[i + 1 + j];
    return;
  }
}

// The entry of the node-type menu for a type, and back.
Widget type_entry(VGA_NODED_DESC *desc, NB_UCHAR type) {
  switch (type) {
    case VGA_NODE_TYPE_NETWORK: return desc->net_node;
    case VGA_NODE_TYPE_BRANCH: return desc->branch_network_node;
    case VGA_NODE_TYPE_END: return desc->end_node;
    // Any type without an entry of its own is shown as LEN, the same fallback that chosen_type and
    // vga_noded_set_node_type use.
    default: return desc->len_node;
  }
}
NB_UCHAR chosen_type(VGA_NODED_DESC *desc) {
  // Stays null if the menu has no history, which then counts as LEN.
  Widget chosen = nullptr;
  XtVaGetValues(desc->node_type, XmNmenuHistory, &chosen, nullptr);
  if (chosen == desc->net_node) return VGA_NODE_TYPE_NETWORK;
  if (chosen == desc->branch_network_node) return VGA_NODE_TYPE_BRANCH;
  if (chosen == desc->end_node) return VGA_NODE_TYPE_END;
  return VGA_NODE_TYPE_LEN;
}

void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

// The fields shown for the private copy.
void show_fields(VGA_NODED_DESC *desc, const VGA_NODE *node) {
  char text[40];
  vga_get_fq_net_name(text, D::cp_name::ptr(desc->definition));
  set_text(desc->cp_net_name, text);
  vga_get_fq_name(text, D::cp_name::ptr(desc->definition));
  set_text(desc->cp_name, text);
  std::memcpy(text, D::cp_alias::ptr(desc->definition), 8);
  // A zero byte would end the text early and hide what follows it. Turned into blanks, trailing
  // zeros are stripped with the padding, and an alias of all zeros shows as an empty field.
  for (int i = 0; i < 8; ++i) text[i] = text[i] == '\0' ? ' ' : text[i];
  text[8] = '\0';
  vga_strip_spaces(text);
  set_text(desc->cp_alias, text);
  char block[8], number[8];
  vga_noded_node_id_text(desc->definition, block, number);
  set_text(desc->id_block, block);
  set_text(desc->id_number, number);
  const unsigned char *stored = D::description::ptr(desc->definition);
  // The scan stops at width - 1, so a description without a terminator is still cut there and the
  // zero appended below has room.
  std::size_t n = 0;
  while (n < D::description::width - 1 && stored[n] != 0) ++n;
  std::memcpy(text, stored, n);
  text[n] = '\0';
  set_text(desc->description, text);
  // The node types the node software offers; the menu only when there is a choice.
  const bool offered[4] = {node->limits[kLimitNetworkNode] != 0, node->limits[kLimitBranchNode] != 0,
                           node->limits[kLimitEndNode] != 0, node->limits[kLimitLenNode] != 0};
  // Same order as the offered array above; the loop pairs the two by index.
  Widget entries[4] = {desc->net_node, desc->branch_network_node, desc->end_node, desc->len_node};
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    manage(entries[i], offered[i]);
    count += offered[i] ? 1 : 0;
  }
  // Set even when the menu is about to be hidden, because chosen_type reads it on every OK or
  // Apply. With one type offered this is the only source of the type.
  XtVaSetValues(desc->node_type, XmNmenuHistory, type_entry(desc, D::node_type::get(desc->definition)), nullptr);
  // One offered type leaves nothing to choose, so the menu and its label go together.
  manage(desc->node_type, count >= 2);
  manage(desc->node_type_label, count >= 2);
  // Without the menu the node ID follows the alias.
  XtVaSetValues(desc->id_block, XmNtopWidget, count >= 2 ? desc->node_type : desc->cp_alias, nullptr);
}

// ---------------------------------------------------------------- the checks
// Reads and checks the fields into desc->want (and the defaults into
// want_defaults); a refusal shows its box with the focus on its field and
// gives 0, a question gives 2, success 1.
int check_fields(VGA_NODED_DESC *desc, VGA_NODE *node, NB_USHORT flags);

// A yes runs the whole request again instead of resuming it: the fields are read and checked anew,
// with the flags deciding which questions may still come up.
NB_USHORT recheck_after_clash(VGA_DEF_DESC *def, NB_USHORT flags) { return vga_issue_def_node(def, flags); }
// A yes to 804 or 808 also passes the questions asked before it.
NB_USHORT recheck_after_master(VGA_DEF_DESC *def, NB_USHORT flags) {
  // The clash question comes earlier in check_fields. Without clearing its flag, a yes here could
  // bring that question up a second time.
  return vga_issue_def_node(def, static_cast<NB_USHORT>(flags & ~VGA_NODED_ASK_CLASH));
}
// Flags of 0 skip the alias step altogether, so the marks made before the question survive the
// second check and are still there when the define is answered.
NB_USHORT recheck_after_update(VGA_DEF_DESC *def, NB_USHORT) { return vga_issue_def_node(def, 0); }

void unmark(VGA_NODED_DESC *desc) {
  // The call names only a kind of session, not a dialog, so it is made only if this dialog has
  // marks. Resetting the flag makes a repeated call do nothing.
  if (desc->sessions_marked) vga_unmark_sessions(VGA_MARK_5250);
  desc->sessions_marked = 0;
}
// No to 808: only the node changes; the sessions keep the old alias.
NB_USHORT no_update(VGA_DEF_DESC *def, NB_USHORT) {
  // With the flag back at 0, the answer to the define queues no session updates, and flags of 0
  // keep the question from returning.
  if (VGA_NODED_DESC *desc = noded(def)) unmark(desc);
  return vga_issue_def_node(def, 0);
}
// Cancel to 808: nothing is sent and nothing stays marked.
void cancel_update(VGA_DEF_DESC *def) {
  if (VGA_NODED_DESC *desc = noded(def)) unmark(desc);
}

// The alias of a partner LU definition as the store keeps it.
const unsigned char *plu_alias(const VGA_REM_PLU *plu) {
  // The store keeps just the definition part of a partner LU entry, so the alias offset within the
  // entry is reduced by the offset at which that part begins.
  constexpr std::size_t kAlias = VGA_PARTNER_LU_DEF_ENTRY::def_plu_alias::off - VGA_PARTNER_LU_DEF_ENTRY::definition::off;
  static_assert(kAlias + 8 <= VGA_PLU_DEFN::size, "the alias lies in the stored definition");
  return plu->defn + kAlias;
}
bool partner_alias_in(const VGA_REM_SYS *sys, const unsigned char *alias) {
  for (auto *plu = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); plu;
       plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(const_cast<NTL_AVL_NODE *>(&plu->leaf)))) {
    // Entries without a definition have no alias to compare and are passed over. The comparison
    // ignores case, so "Node1" clashes with "NODE1".
    if (plu->plu_defn && strncasecmp(reinterpret_cast<const char *>(plu_alias(plu)),
                                     reinterpret_cast<const char *>(alias), 8) == 0) {
      return true;
    }
  }
  return false;
}
// A defined partner LU of the node with this alias: under the node's own
// remote-system entry first, then under any remote system.
bool partner_alias_used(VGA_NODE *node, const unsigned char *alias) {
  // This entry is reached through its own pointer and may be absent, so it is tested for null
  // before the walk over the tree.
  if (node->network_fake_rem_sys && partner_alias_in(node->network_fake_rem_sys, alias)) return true;
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    if (partner_alias_in(sys, alias)) return true;
  }
  return false;
}

int check_fields(VGA_NODED_DESC *desc, VGA_NODE *node, NB_USHORT flags) {
  unsigned char *want = desc->want;
  // Starting from the private copy carries over the values that have no field here, including
  // changes made through the pointer from vga_noded_definition.
  std::memcpy(want, desc->definition, D::size);
  std::memcpy(desc->want_defaults, desc->defaults, F::size);
  // Changes are judged against what the node holds, not against the private copy, which may
  // already differ from it.
  const unsigned char *stored = node->node_data + VGA_NODE_DATA_DEF_OFFSET;
  const bool unconfigured = node->node_state == VGA_NODE_STATE_UNCONFIGURED;
  // 3. The fully qualified CP name.
  char network[9], name[9];
  vga_kit_get_text(desc->cp_net_name, network, 8, '\0');
  network[8] = '\0';
  vga_kit_get_text(desc->cp_name, name, 8, '\0');
  name[8] = '\0';
  unsigned char fq[17];
  if (!vga_build_fq_name_text(network, name, fq)) {
    error(desc, VMSG(806), "noded", desc->cp_net_name);
    return 0;
  }
  D::cp_name::set(want, fq);
  // 4. Clashes of a new name.
  if (unconfigured || std::memcmp(fq, D::cp_name::ptr(stored), 17) != 0) {
    unsigned char lu_name[8];
    name_part(fq, lu_name);
    void *found = nullptr;
    const NB_USHORT clash = vga_check_lu_name_clash(lu_name, node, &found);
    // Finding the node's own CP LU is no clash. Changing NETA.NODE1 to NETB.NODE1 keeps the name
    // part NODE1, which the node's own LU may already carry.
    if (clash != VGA_CLASH_NONE && !(found != nullptr && found == node->cp_lu)) {
      NB_USHORT message = 0;
      switch (clash) {
        case VGA_CLASH_LOCAL_PU_LU: message = VMSG(791); break;
        case VGA_CLASH_POOL: message = VMSG(794); break;
        case VGA_CLASH_DOWN_LU: message = VMSG(789); break;
        case VGA_CLASH_LU62: message = VMSG(793); break;
        case VGA_CLASH_EXTRA_DATA: message = VMSG(792); break;
        // Other kinds of clash leave message at 0 and lead to the question below instead of a
        // refusal.
        default: break;
      }
      if (message != 0) {
        error(desc, message, "cpnameclash", desc->cp_name);
        return 0;
      }
      // An LU 0 to 3 of another node: asked once.
      if (!vga_kit_ask(&desc->def, flags, VGA_NODED_ASK_CLASH, recheck_after_clash, nullptr, VMSG(799), "cpnameclash",
                       0, "")) {
        focus(desc->cp_name);
        return 2;
      }
    }
    // The checks above looked at the 8-byte name part alone; this one and the next compare the
    // full name with partner LUs and remote systems.
    if (vga_check_fq_name_plu_clash(fq, node, 1, 243) != nullptr) {
      error(desc, VMSG(796), "cpnameclash", desc->cp_name);
      return 0;
    }
    if (ntl_avl_find(&node->rem_sys_tree, fq) != nullptr) {
      error(desc, VMSG(797), "cpnameclash", desc->cp_name);
      return 0;
    }
  }
  // 5. The CP alias.
  unsigned char alias[8];
  char alias_text[9];
  vga_kit_get_text(desc->cp_alias, alias_text, 8, '\0');
  alias_text[8] = '\0';
  // An alias is required, and this must be tested before padding, since afterwards an empty one
  // would be eight blanks.
  if (alias_text[0] == '\0') {
    error(desc, VMSG(805), "noded", desc->cp_alias);
    return 0;
  }
  // Padded to the fixed width, so "NODE1" becomes NODE1 and three blanks. The comparisons and tree
  // lookup below work on all 8 bytes.
  vga_kit_copy_text(reinterpret_cast<char *>(alias), 8, alias_text, ' ');
  // An unchanged alias is not looked up, as the node's own LU could be the one found.
  if (!unconfigured && std::memcmp(alias, D::cp_alias::ptr(stored), 8) != 0) {
    if (ntl_avl_find(&node->lu62_alias_tree, alias) != nullptr) {
      error(desc, VMSG(790), "cpnameclash", desc->cp_alias);
      return 0;
    }
    if (partner_alias_used(node, alias)) {
      error(desc, VMSG(795), "cpnameclash", desc->cp_alias);
      return 0;
    }
  }
  D::cp_alias::set(want, alias);
  // 6. The node type, with what it offers of DLUR and HPR.
  vga_noded_set_node_type(want, chosen_type(desc), node->limits);
  // 7. The node ID.
  unsigned char id[4];
  // The function receives the messages, help keys and dialog for its refusals, so no box is shown
  // here when it fails.
  if (!vga_get_node_id(desc->id_block, desc->id_number, id, VMSG(807), "noded", VMSG(801), "noded",
                       &desc->def.common)) {
    return 0;
  }
  D::node_id::set(want, id);
  // 8. The description.
  D::description::fill(want, 0);
  // At most width - 1 bytes are read over a field just filled with zeros, so the last byte stays
  // zero and the text is always terminated.
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(D::description::ptr(want)), D::description::width - 1,
                   '\0');
  // 9. A renamed alias: the emulator sessions that use the CP LU's alias.
  if ((flags & VGA_NODED_ASK_UPDATE) && node->cp_lu != nullptr &&
      std::memcmp(alias, VGA_LU62_ENTRY::alias::ptr(node->cp_lu->vcb), 8) != 0) {
    // Without a target for the configuration file this question comes before the one about the
    // sessions. No sessions are marked until it has been answered.
    if ((flags & VGA_NODED_ASK_MASTER) && (gvga_system == nullptr || gvga_system->config_file_target == 0)) {
      vga_kit_ask(&desc->def, flags, VGA_NODED_ASK_MASTER, recheck_after_master, nullptr, VMSG(804),
                  "renamenodenomaster", 0, "");
      return 2;
    }
    // Marks may be left from an earlier question that got no answer; they are dropped so that the
    // new marks reflect the present alias.
    unmark(desc);
    // Raised only around the marking call and lowered straight after it, so the LU does not keep
    // the change flag while the user thinks about the answer.
    node->cp_lu->name_change = 1;
    desc->sessions_marked = vga_mark_sessions(VGA_MARK_5250, node, nullptr);
    node->cp_lu->name_change = 0;
    // With no session marked there is nothing to ask, and the check succeeds at once.
    if (desc->sessions_marked) {
      vga_kit_ask(&desc->def, flags, VGA_NODED_ASK_UPDATE, recheck_after_update, no_update, VMSG(808),
                  "renamenodeupdate", 1, "s", vga_msg(VMSG(549)));
      // Cancel needs its own handler: unlike No, it must remove the marks without sending the
      // define.
      vga_kit_ask_cancel(&desc->def, cancel_update);
      return 2;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- the chain
// The define, from the checked values only.
NB_USHORT send_define(VGA_NODED_DESC *desc, VGA_NODE *node) {
  // A block that cannot be allocated is reported to the kit with 0, the same route as a failed
  // send, so callers test one result for both.
  unsigned char *block = vga_new_verb(NAP_DEFINE_NODE, VGA_DEF_NODE_LAYOUT::size);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_noded_build_define(block, node->name, desc->want);
  // The correlator is the dialog's, not the node's, so that the answer can be matched to this
  // chain even if the dialog has closed meanwhile.
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_noded_def_node_cb));
}

// Sent from the answer to the define, never together with it. Both verbs share one callback, which
// tells them apart by opcode.
NB_USHORT send_defaults(VGA_NODED_DESC *desc, VGA_NODE *node) {
  unsigned char *block = vga_new_verb(NAP_DEFINE_DEFAULTS, VGA_DEF_DEFAULTS_LAYOUT::size);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  VGA_DEF_DEFAULTS_LAYOUT::defaults::set(block, desc->want_defaults);
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_noded_def_node_cb));
}

// The third argument is the only difference between the two buttons: 0 for OK, 1 for Apply.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_NODED, 0, vga_issue_def_node); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_NODED, 1, vga_issue_def_node); }
}  // namespace

void vga_noded_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_noded_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }
// The Advanced button (vganodea.cpp).
void vga_noded_advanced(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
const VGA_CALLBACK_ROW gvga_noded_callbacks[] = {VGA_CB(vga_noded_ok), VGA_CB(vga_noded_advanced),
                                                 VGA_CB(vga_noded_apply)};

// Opening by request passes keep as 0, so an unconfigured node gets a newly built definition.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_node_dialog(request.node, 0); }
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_noded_set_node_type(unsigned char *definition, NB_UCHAR node_type, const unsigned char *limits) {
  // Set first for all types; the LEN case at the end takes it back to 0.
  D::hpr_support::set(definition, limits[kLimitHpr] != 0 ? 3 : 0);
  switch (node_type) {
    case VGA_NODE_TYPE_NETWORK:
      D::node_type::set(definition, VGA_NODE_TYPE_NETWORK);
      // A network node takes the limit byte as it is, while branch and end nodes map it. With a
      // DLUR limit of 1 the result is 1 for a network node, 3 for an end node and 0 for LEN.
      D::dlur_support::set(definition, limits[kLimitDlur]);
      break;
    case VGA_NODE_TYPE_BRANCH:
    case VGA_NODE_TYPE_END:
      D::node_type::set(definition, node_type);
      D::dlur_support::set(definition, limits[kLimitDlur] == 1 ? 3 : 0);
      break;
    default:
      D::node_type::set(definition, VGA_NODE_TYPE_LEN);
      D::dlur_support::set(definition, 0);
      D::hpr_support::set(definition, 0);
      break;
  }
}

void vga_noded_new_definition(const char *node_name, const unsigned char *limits, unsigned char *definition,
                              unsigned char *defaults) {
  // Both blocks are cleared first, so every field not set below is 0 and nothing depends on the
  // caller's buffers.
  std::memset(definition, 0, D::size);
  std::memset(defaults, 0, F::size);
  D::length::set(definition, D::size);
  // The node type the node software offers first.
  NB_UCHAR type = VGA_NODE_TYPE_BRANCH;
  // The order decides when several types are offered: end node, then LEN, then network node.
  // Branch is what remains, even if its own limit byte is 0.
  if (limits[kLimitEndNode] != 0) {
    type = VGA_NODE_TYPE_END;
  } else if (limits[kLimitLenNode] != 0) {
    type = VGA_NODE_TYPE_LEN;
  } else if (limits[kLimitNetworkNode] != 0) {
    type = VGA_NODE_TYPE_NETWORK;
  }
  D::node_type::set(definition, type);
  // The CP name from the first 8 characters of the node's name, cut at its
  // first period.
  char first[9];
  vga_kit_copy_text(first, 8, node_name, '\0');
  first[8] = '\0';
  // For "node1.lab" the first 8 characters are "node1.la", and the cut leaves "node1". The period
  // must go because the full name uses one as its separator.
  if (char *dot = std::strchr(first, '.')) *dot = '\0';
  char padded[8];
  // This buffer has no terminator; its length of 8 is passed along with it to the message
  // formatter.
  std::memset(padded, ' ', 8);
  std::memcpy(padded, first, std::strlen(first));
  char text[64];
  vga_print_msg(text, sizeof text, vga_msg(VMSG(800)), "cs", 8, padded);
  unsigned char fq[17];
  auto build = [&](const char *t) {
    // Blanks first, so a shorter text is padded to 17, and a second call leaves nothing of the
    // first name behind.
    std::memset(fq, ' ', 17);
    for (std::size_t i = 0; i < 17 && t[i] != '\0'; ++i) {
      // Upper case has to come before the conversion, because toupper works on local characters
      // and not on EBCDIC.
      fq[i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(t[i])));
    }
    nba_local_to_ebcdic(fq, 17);
  };
  build(text);
  // The name part must be a type-A name, else the network ID alone.
  unsigned char part[8];
  name_part(fq, part);
  NB_USHORT part_len = 0;
  while (part_len < 8 && part[part_len] != NTL_EBCDIC_BLANK) ++part_len;
  if (!nba_check_ebcdic(NBA_CHECK_TYPE_A, part, part_len)) {
    // Formatting the same text without inserts leaves the name part out; the user then has to
    // complete the name.
    vga_print_msg(text, sizeof text, vga_msg(VMSG(800)), "");
    build(text);
  }
  D::cp_name::set(definition, fq);
  // The alias: the first 8 bytes of the name, whole characters only.
  vga_kit_copy_text(reinterpret_cast<char *>(D::cp_alias::ptr(definition)), 8, node_name, ' ');
  // Node ID 071.00000.
  unsigned char id[4] = {};
  // If the conversion fails, the field keeps its zeros from the start of the function.
  if (vga_node_id_from_text("071", "00000", id) == VGA_NODE_ID_OK) D::node_id::set(definition, id);
  // The fixed values.
  D::nmapi_style::set(definition, 0);
  // None of the values from here to 118 has a field in this dialog. check_fields copies them
  // unchanged into what is sent.
  D::nmvt::set(definition, 1);
  D::byte76::set(definition, 1);
  D::byte77::set(definition, 1);
  D::value82::set(definition, 1500);
  D::value84::set(definition, 255);
  D::value86::set(definition, 0);
  D::value88::set(definition, 60);
  D::byte90::set(definition, 1);
  D::byte91::set(definition, 1);
  D::value92::set(definition, 100);
  D::value94::set(definition, 24);
  D::value96::set(definition, 40);
  D::value98::set(definition, 40);
  D::value104::set(definition, 1000);
  D::value108::set(definition, 900);
  D::value112::set(definition, 800);
  D::value116::set(definition, 16384);
  D::value118::set(definition, 8);
  // A starting value only: on OK or Apply vga_noded_set_node_type replaces it with the one for the
  // chosen type.
  D::dlur_support::set(definition, limits[kLimitDlur]);
  D::pu_conc_support::set(definition, limits[kLimitPuConc]);
  D::byte125::set(definition, 128);
  // The defaults.
  F::default_mode::fill(defaults, NTL_EBCDIC_BLANK);
  F::timeout::set(defaults, 20);
}

void vga_noded_build_define(unsigned char *block, const char *node_name128, const unsigned char *definition) {
  // Written here too, so the result does not depend on how the caller prepared the block, which
  // must have the full layout size. The name must supply the field's whole width.
  vga_vcb(block)->opcode = NAP_DEFINE_NODE;
  VGA_DEF_NODE_LAYOUT::node_name::set(block, node_name128);
  VGA_DEF_NODE_LAYOUT::node_def::set(block, definition);
}

void vga_noded_node_id_text(const unsigned char *definition, char *block, char *number) {
  const unsigned char *id = D::node_id::ptr(definition);
  // The 4 bytes split in the middle of the second one: 07 1A BC DE gives "071" and "abcde". The
  // number needs 5 digits and a terminator, which exactly fills the limit of 6.
  std::snprintf(block, 6, "%2.2x%1.1x", id[0], id[1] >> 4);
  std::snprintf(number, 6, "%1.1x%2.2x%2.2x", id[1] & 0x0F, id[2], id[3]);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_node_dialog(VGA_NODE *node, NB_USHORT keep) {
  if (node == nullptr) return 0;
  // The node's own window is the parent if it is open, otherwise the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def =
      vga_kit_open(VGA_UID_NODED, parent, node, 0, &node->gui_data.node_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  // An existing dialog is left as it is; loading the copies again would discard what the user has
  // entered.
  if (found) return 1;
  VGA_NODED_DESC *desc = noded(def);
  def->apply_button = desc->apply_button;
  def->new_flag = 0;
  desc->first_config = 0;
  desc->sessions_marked = 0;
  vga_init_update_batch(&desc->updates);
  char name[VGA_NODE_NAME_LENGTH + 1];
  node_name_text(node, name);
  const bool unconfigured = node->node_state == VGA_NODE_STATE_UNCONFIGURED;
  // Only an unconfigured node without keep gets a new definition. A nonzero keep loads what is
  // stored for the node in any state.
  if (!unconfigured || keep) {
    std::memcpy(desc->definition, node->node_data + VGA_NODE_DATA_DEF_OFFSET, D::size);
    std::memcpy(desc->defaults, node->defaults, F::size);
  } else {
    vga_noded_new_definition(name, node->limits, desc->definition, desc->defaults);
  }
  // Applied to stored and new definitions alike, after the copy, which would otherwise overwrite
  // it.
  D::byte143::set(desc->definition, 4);
  vga_kit_title(&def->common, unconfigured ? kTitleNewNode : kTitleNode, "s", name);
  show_fields(desc, node);
  // As a tab group of its own, the button is reached with Tab and not with the arrow keys from its
  // neighbours.
  XtVaSetValues(desc->advanced_button, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, nullptr);
  // In other states the dialog still opens, but only to show the definition.
  if (!editable_state(node)) {
    vga_kit_read_only(def, vga_noded_ok, VMSG(788), "smnode");
    return 1;
  }
  vga_kit_show(def, vga_noded_ok, desc->cp_net_name);
  return 1;
}

NB_USHORT vga_get_widgets_node_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_NODED);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  VGA_NODED_DESC *desc = reinterpret_cast<VGA_NODED_DESC *>(dialog);
  // Cleared as soon as the widgets are bound, because the close procedure reads it through unmark.
  desc->sessions_marked = 0;
  vga_check_apply_widget(dialog->main_widget, "noded");
  return 1;
}

NB_USHORT vga_noded_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_NODED_DESC *desc = vga_dialog_cast<VGA_NODED_DESC>(dialog, VGA_UID_NODED);
  if (desc == nullptr) return 1;
  // This comes before any cleanup: a close that is turned down must leave the marks and the node's
  // slot alone.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Sessions marked for a question that was never answered keep nothing marked.
  unmark(desc);
  VGA_NODE *node = static_cast<VGA_NODE *>(dialog->parent_item);
  V0_ASSERT(node != NULL);
  // The node is looked up again by its correlator, since it may have been removed while the dialog
  // was open. In that case there is no slot to clear.
  if (VGA_NODE *live = node_of(desc)) vga_kit_clear_slot(&live->gui_data.node_dialog, dialog);
  return 1;
}

// Carries out OK and Apply, and runs again after each answered question. Refusals, open questions
// and a vanished node all give 1; 0 means that the chain could not be started or the define not
// sent.
NB_USHORT vga_issue_def_node(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_NODED_DESC *desc = noded(def);
  // A chain still running makes a second press do nothing, which protects the checked values that
  // the later verbs are built from.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // 1. Only a stopped or unconfigured node takes a definition.
  if (!editable_state(node)) {
    vga_display_error_dialog(&def->common, VMSG(802), "cantchangenode", nullptr, 0, "");
    return 1;
  }
  // Both a refusal (0) and an open question (2) stop here. After a yes the kit calls this function
  // again.
  if (check_fields(desc, node, ask_flags) != 1) return 1;
  vga_init_update_batch(&desc->updates);
  // The chain has to exist before send_define, which registers its verb with it. On failure no
  // answer will come to deal with the marks, so they are removed here.
  if (vga_kit_start(def, 0) == 0) {
    unmark(desc);
    return 0;
  }
  if (!send_define(desc, node)) {
    unmark(desc);
    return 0;
  }
  return 1;
}

// Handles the answers to both verbs of the chain. A successful define updates the store, queues
// the session updates and sends the defaults; the answer to the defaults finishes the job. Either
// answer may arrive after the dialog has closed, so desc can be null.
void vga_noded_def_node_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  VGA_NODED_DESC *desc = a.desc ? noded(a.desc) : nullptr;
  if (!a.ok) {
    // The sessions marked for the alias keep the old alias: nothing stays marked.
    if (opcode == NAP_DEFINE_NODE && desc) unmark(desc);
    vga_kit_chain_failed(a, work);
    return;
  }
  if (opcode == NAP_DEFINE_NODE) {
    // Read before the answer is processed, because that may change the node's state.
    const bool was_unconfigured = a.node && a.node->node_state == VGA_NODE_STATE_UNCONFIGURED;
    if (a.node) {
      // The processor finds the node by its handle.
      VGA_WORK own = *work;
      own.corr = a.node->corr;
      vga_process_def_node(&own, nullptr);
    }
    if (desc == nullptr || a.node == nullptr) {
      vga_kit_end(a.chain);  // the dialog or its node has gone: nothing more is sent
      return;
    }
    desc->first_config = was_unconfigured ? 1 : 0;
    if (desc->sessions_marked && a.node->cp_lu != nullptr) {
      const NB_LONG queued =
          vga_update_sessions(nullptr, a.node->cp_lu, nullptr, vga_kit_corr(&desc->def), vga_noded_update_cb);
      // Each update counts as a step of the chain: with 3 queued, vga_noded_update_cb must run 3
      // times before the chain can end.
      for (NB_LONG i = 0; i < queued; ++i) vga_kit_queued(&desc->def, 1);
      desc->updates.outstanding += queued;
    }
    desc->sessions_marked = 0;
    // The dialog now shows what the node holds: a later Apply compares with it.
    std::memcpy(desc->definition, desc->want, D::size);
    std::memcpy(desc->defaults, desc->want_defaults, F::size);
    // The dialog may have opened under the title for a new node, which no longer fits after an
    // Apply.
    if (was_unconfigured) {
      char name[VGA_NODE_NAME_LENGTH + 1];
      node_name_text(a.node, name);
      vga_kit_title(&desc->def.common, kTitleNode, "s", name);
    }
    if (!send_defaults(desc, a.node)) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    // Reported only after the defaults have been queued, so the chain still has a step open and
    // does not end between the two verbs.
    vga_kit_step_done(a);
    return;
  }
  if (opcode != NAP_DEFINE_DEFAULTS) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_DEFINE_DEFAULTS");
    vga_kit_step_done(a);
    return;
  }
  // The store takes the new defaults even if the dialog has gone; only the node is needed.
  if (a.node) vga_process_def_defaults(work, a.node);
  if (desc != nullptr && desc->first_config && a.node != nullptr) {
    desc->first_config = 0;
    char name[VGA_NODE_NAME_LENGTH + 1];
    node_name_text(a.node, name);
    // The box hangs on a parent chosen for the node and not on this dialog, which may close at the
    // end of the chain.
    vga_display_info_dialog(vga_node_box_parent(a.node), VMSG(803), "autonodecplu", nullptr, 0, "s", name);
  }
  vga_kit_step_done(a);
}

void vga_noded_update_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_NODED_DESC *desc = a.desc ? noded(a.desc) : nullptr;
  // With the dialog open the result goes into its batch; otherwise each update is applied or its
  // failure reported singly.
  if (desc != nullptr) {
    // The dialog closes at the end of its chain (the kit), not here.
    vga_process_update(work, &desc->def.common, 1, a.node, &desc->updates);
  } else if (a.ok) {
    if (!vga_apply_update(work, a.node)) V0_ASSERT(FALSE);
  } else {
    vga_report_failed_update(work->vcb);
  }
  // Reached once for every answer, failed ones included, to match the steps counted when the
  // updates were queued.
  vga_kit_step_done(a);
}

// Gives the live copy, not a duplicate: what is written there goes into the next OK or Apply. The
// pointer is good only while the dialog exists, and a successful define overwrites the contents.
unsigned char *vga_noded_definition(VGA_DIALOG_DESC *node_dialog) {
  VGA_NODED_DESC *desc = noded_of(node_dialog);
  return desc ? desc->definition : nullptr;
}
unsigned char *vga_noded_defaults(VGA_DIALOG_DESC *node_dialog) {
  VGA_NODED_DESC *desc = noded_of(node_dialog);
  return desc ? desc->defaults : nullptr;
}
// A null pointer or another kind of dialog gives 0, the same as an editable node dialog.
NB_USHORT vga_noded_read_only(VGA_DIALOG_DESC *node_dialog) {
  VGA_NODED_DESC *desc = noded_of(node_dialog);
  return desc ? desc->def.read_only : 0;
}

// Must run before the dialog is first opened: it registers the binding and close procedures with
// the callbacks, and the route by which the node window asks for the dialog.
void vga_install_node_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_NODED_DESC>(VGA_UID_NODED, vga_get_widgets_node_dialog,
                                                        vga_noded_close_proc, gvga_noded_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_NODE_DIALOG, open_request);
}
