// The partner LU dialog (vgaplud.h), on the definition dialog kit.
//
// OK and Apply check the fields once (the questions in their order, each
// asked once), keep what they checked and start the chain; each completion
// applies its verb to the store and sends the next: the deletes of the old
// definition, the location's CP entry and the CP's own LU entry when the
// location is new, the partner's directory entry, the definition, and the
// updates of the 5250 sessions that named the old alias.  A chain that ends
// before the definition (a cancel, a refusal, a failure) leaves no session
// marked.
#include "vga/lus/vgaplud.h"

#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/lus/vgaremnd.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgapopup.h"

// One help id for each partner kind. vga_display_plu_def_dialog picks one into help_id, and it
// then serves both the Help button and the field errors, so the two always open the same topic.
const char *vga_plud_normal_help_id = "plud";
const char *vga_plud_alias_help_id = "aliasplud";
const char *vga_plud_wildcard_help_id = "wildplud";

namespace {
using P = VGA_PLUD_DEF;
using DP = VGA_DEF_PARTNER_LU_LAYOUT;
using DD = VGA_DEF_DIRECTORY_LAYOUT;
constexpr NB_USHORT kTitleNew = VMSG(941);
constexpr NB_USHORT kTitleChange = VMSG(961);
constexpr NB_USHORT kNameLabel = VMSG(954);
constexpr NB_USHORT kWildcardLabel = VMSG(960);
// vga_plud_build_define copies P::size bytes into the block from plu_name on, so the record has to
// end inside the define block or that copy would run past it.
static_assert(DP::plu_name::off + P::size <= DP::size, "the private copy fits the define block");

// The step the chain is at: what the last verb sent was.
enum : NB_USHORT { kStepNone, kStepDelPlu, kStepDelDir, kStepDirCp, kStepDirCpLu, kStepDirLu, kStepPlu };

// Everything a chain needs between one completion and the next lives here, because each verb
// answers in a separate call of vga_define_plu_cb. check_fields fills want, vga_plud_issue_verb
// fills the old_ fields, and the rest is set when the dialog opens.
struct VGA_PLUD_DESC {
  VGA_DEF_DESC def;
  // Holds the whole definition, including the parts the fields don't show, such as the mistra
  // value. The define verb starts from this copy, so those parts survive a change.
  unsigned char plu_def[P::size];  // the private copy
  NB_LONG plu_kind;
  const char *help_id;
  // A flag of 0 or 1, not a count. While it is 1 this dialog owns the 5250 marks, and each way out
  // of the chain has to drop them or hand them to the updates.
  NB_USHORT sessions_marked;
  VGA_UPDATE_BATCH updates;
  // What check_fields accepted last. The later verbs are built from this and not from the widgets,
  // so typing while the chain runs can't mix two sets of values.
  VGA_PLUD_VALUES want;
  // The record being changed, as it was when the chain began.
  NB_USHORT old_defined, old_dir;
  // Copied because the directory delete may follow the delete of the definition, when the record
  // itself can no longer be relied on to supply its name.
  unsigned char old_name[17];
  NB_USHORT old_type;
  NB_USHORT step;
  Widget lu_net_name, lu_name, lu_name_label, plu_chars, lu_alias, lu_alias_label, un_name, parallel_sess,
      plu_location, owner_net_name, owner_name, mistra, mistra_menu, mistra_sna, mistra_tcpip, mistra_sna_tcpip,
      mistra_tcpip_sna, mistra_default, apply_button, description, help_button;
};

// Ties each Widget member to the widget of that name in the dialog. A new widget needs a member, a
// row here and the same name in the dialog's own layout; if the binding fails,
// vga_get_widgets_plu_conf returns 0.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_PLUD_DESC, lu_net_name, "NetName"),
    VGA_BIND(VGA_PLUD_DESC, lu_name, "Name"),
    VGA_BIND(VGA_PLUD_DESC, lu_name_label, "NameLabel"),
    VGA_BIND(VGA_PLUD_DESC, plu_chars, "CharsFrame"),
    VGA_BIND(VGA_PLUD_DESC, lu_alias, "Alias"),
    VGA_BIND(VGA_PLUD_DESC, lu_alias_label, "AliasOptionLabel"),
    VGA_BIND(VGA_PLUD_DESC, un_name, "UnName"),
    VGA_BIND(VGA_PLUD_DESC, parallel_sess, "ParallelButton"),
    VGA_BIND(VGA_PLUD_DESC, plu_location, "LocationForm"),
    VGA_BIND(VGA_PLUD_DESC, owner_net_name, "LocationNetName"),
    VGA_BIND(VGA_PLUD_DESC, owner_name, "LocationName"),
    VGA_BIND(VGA_PLUD_DESC, mistra, "MistraForm"),
    VGA_BIND(VGA_PLUD_DESC, mistra_menu, "MistraMenuRC"),
    VGA_BIND(VGA_PLUD_DESC, mistra_sna, "MistraSNA"),
    VGA_BIND(VGA_PLUD_DESC, mistra_tcpip, "MistraTCPIP"),
    VGA_BIND(VGA_PLUD_DESC, mistra_sna_tcpip, "MistraSNATCPIP"),
    VGA_BIND(VGA_PLUD_DESC, mistra_tcpip_sna, "MistraTCPIPSNA"),
    VGA_BIND(VGA_PLUD_DESC, mistra_default, "MistraDefault"),
    VGA_BIND(VGA_PLUD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_PLUD_DESC, description, "Desc"),
    VGA_BIND(VGA_PLUD_DESC, help_button, "HelpButton"),
};

VGA_PLUD_DESC *plud(VGA_DEF_DESC *def) { return vga_def_cast<VGA_PLUD_DESC>(def, VGA_UID_PLUD); }
// The record being changed. vga_define_plu_cb clears parent_item once a delete has succeeded, so
// this is null for the rest of the chain until finished binds the new record after Apply.
VGA_REM_PLU *shown_plu(VGA_PLUD_DESC *desc) { return static_cast<VGA_REM_PLU *>(desc->def.common.parent_item); }
// The node is looked up by its correlator each time and no pointer is kept, so a node that has
// gone gives null. Callers that run after the opening test for that.
VGA_NODE *node_of(VGA_PLUD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }
const unsigned char *own_cp(const VGA_NODE *node) { return VGA_NODE_DATA::fq_cp_name::ptr(node->node_data); }
NB_UCHAR node_type(const VGA_NODE *node) { return VGA_NODE_DATA::node_type::get(node->node_data); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_PLUD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, desc->help_id, nullptr, 0, "");
  focus(field);
}

// The first 8 characters of a field, NUL-terminated.
void field8(Widget w, char *out9) {
  // The caller supplies 9 bytes: 8 for the text and one for the terminator, which is set here even
  // when the field is full.
  vga_kit_get_text(w, out9, 8, '\0');
  out9[8] = '\0';
}

// Local text of an EBCDIC name, without trailing blanks.
void name_text(const unsigned char *ebcdic, std::size_t n, char *out) {
  // The conversion is done in place in out, which must hold n + 1 bytes. A 17-byte name therefore
  // needs a buffer of 18.
  std::memcpy(out, ebcdic, n);
  nba_ebcdic_to_local(out, static_cast<NB_USHORT>(n));
  out[n] = '\0';
  for (std::size_t i = 0; i < n; ++i) {
    // A zero byte inside the first n would end the string early, so padding zeros become blanks,
    // and the strip then removes them with the real trailing blanks. A name of 6 characters
    // followed by 11 zeros comes out as a string of length 6.
    if (out[i] == '\0') out[i] = ' ';
  }
  vga_strip_spaces(out);
}

// The test for "left empty" on the 8-byte names: check_fields starts from zeroed values and writes
// a blank-padded name only when the field had text, so an empty field stays all zeros.
bool all_zero(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// The tree is keyed by name and directory type together, so a wildcard and an LU entry with the
// same name are different records. The type must be the one wanted, not merely any type with that
// name.
VGA_REM_PLU *partner_of(VGA_REM_SYS *sys, const unsigned char *name, NB_USHORT type) {
  if (sys == nullptr) return nullptr;
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, name);
  VGA_REM_PLU_KEY::dir_type::set(key, type);
  return static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
}

VGA_REM_SYS *remote_system(VGA_NODE *node, const unsigned char *name) {
  return static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, name));
}

// Every remote system of the node, the network fake one first.
template <class F>
void each_system(VGA_NODE *node, F f) {
  // The fake system is handed over first and skipped in the walk below, so f sees it once even if
  // it is in the tree as well.
  if (node->network_fake_rem_sys) f(node->network_fake_rem_sys);
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    if (sys != node->network_fake_rem_sys) f(sys);
  }
}

// The text length of a wildcard name (its local text without blanks).
std::size_t wild_length(const unsigned char *name17) {
  char text[18];
  name_text(name17, 17, text);
  return std::strlen(text);
}

// The default names of an alias partner being added: an empty uninterpreted
// name takes the name, an empty alias the name in lower case.
void default_names(VGA_PLUD_DESC *desc) {
  // Only a new alias partner gets defaults. On a change an emptied field is taken as the user's
  // wish and stays empty.
  if (desc->plu_kind != VGA_PLUD_ALIAS || !desc->def.new_flag) return;
  char name[9], text[9];
  field8(desc->lu_name, name);
  if (name[0] == '\0') return;
  field8(desc->un_name, text);
  // This has to come before the loop below, which lowers name in place. With LUA01 typed, the
  // uninterpreted name becomes LUA01 and the alias lua01.
  if (text[0] == '\0') set_text(desc->un_name, name);
  field8(desc->lu_alias, text);
  if (text[0] == '\0') {
    for (char *c = name; *c; ++c) {
      if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    }
    set_text(desc->lu_alias, name);
  }
}

void unmark(VGA_PLUD_DESC *desc) {
  // vga_unmark_sessions is given only the kind of mark and no dialog, so without this test a
  // dialog that marked nothing could clear marks set elsewhere.
  if (!desc->sessions_marked) return;
  vga_unmark_sessions(VGA_MARK_5250);
  desc->sessions_marked = 0;
}
void unmark_on_cancel(VGA_DEF_DESC *def) {
  if (VGA_PLUD_DESC *desc = plud(def)) unmark(desc);
}
// The answer No still makes the change but leaves the sessions alone, so the marks go first.
// Passing 0 as the flags skips the remaining questions and goes through the field checks to the
// chain.
NB_USHORT update_no(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_PLUD_DESC *desc = plud(def);
  if (desc != nullptr) unmark(desc);
  return vga_plud_issue_verb(def, 0);
}
// The marks stay set here. With flags 0 the marking step is not entered again, and the completion
// of the define verb finds sessions_marked still 1 and sends the updates.
NB_USHORT update_yes(VGA_DEF_DESC *def, NB_USHORT) { return vga_plud_issue_verb(def, 0); }

// Yes to 944: the location may become a remote node unless its name is
// taken.
NB_USHORT location_yes(VGA_DEF_DESC *def, NB_USHORT flags) {
  // Stands between the question and vga_plud_issue_verb because the new remote node's name needs
  // checks that the field checks don't make. If one fails, nothing has been sent and the dialog
  // stays open at the location; otherwise flags goes on, so that the later questions can still be
  // put.
  VGA_PLUD_DESC *desc = plud(def);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return 1;
  const unsigned char *loc = desc->want.location;
  NB_USHORT message = 0;
  if (vga_check_fq_name_local_clash(loc, node) != nullptr) {
    message = VMSG(946);
  } else if (vga_check_fq_name_plu_clash(loc, node, 1, VGA_DIR_TYPE_LU) != nullptr) {
    message = VMSG(947);
  } else if (VGA_REM_SYS *sys = remote_system(node, loc); sys != nullptr && vga_check_cp_sess(sys)) {
    message = VMSG(945);
  } else if (std::memcmp(loc, own_cp(node), 17) == 0) {
    message = VMSG(948);
  }
  if (message != 0) {
    vga_display_error_dialog(&def->common, message, "newlocclash", nullptr, 0, "");
    focus(desc->owner_net_name);
    return 1;
  }
  return vga_plud_issue_verb(def, flags);
}

// Reads and checks the fields (the checks 1 to 7); the questions follow.
bool check_fields(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  // The values are gathered in a local and copied to want only after the last check, so a refused
  // field leaves the previous want whole.
  VGA_PLUD_VALUES v{};
  const NB_LONG kind = desc->plu_kind;
  // Null for a new or copied partner. For a change it lets the checks below pass over the record
  // itself, which would otherwise clash with its own name and alias.
  VGA_REM_PLU *changing = desc->def.new_flag ? nullptr : shown_plu(desc);
  char net[9], name[9];
  field8(desc->lu_net_name, net);
  field8(desc->lu_name, name);
  // 1.
  const NB_USHORT built = kind == VGA_PLUD_WILDCARD ? vga_buildw_fq_name_text(net, name, v.name)
                                                     : vga_build_fq_name_text(net, name, v.name);
  if (!built) {
    error(desc, VMSG(949), desc->lu_net_name);
    return false;
  }
  // 2.
  if (kind != VGA_PLUD_WILDCARD && vga_check_fq_name_local_clash(v.name, node) != nullptr) {
    error(desc, VMSG(958), desc->lu_name);
    return false;
  }
  // 3.
  VGA_REM_PLU *other = vga_check_fq_name_plu_clash(v.name, node, 0, 0);
  // Finding the record being changed is no clash: it is deleted before the new definition is sent,
  // so keeping the same name is allowed.
  if (other != nullptr && other != changing) {
    error(desc, VMSG(943), desc->lu_net_name);
    return false;
  }
  // The location (checked in 7, read here for 4).
  char onet[9], oname[9];
  field8(desc->owner_net_name, onet);
  field8(desc->owner_name, oname);
  // Built early because check 4 compares it with the partner name, but a failure is reported only
  // in check 7, which keeps the order of the messages. An alias partner has no location, so its
  // value stays false and its location all zeros.
  const bool location_built = kind != VGA_PLUD_ALIAS && vga_build_fq_name_text(onet, oname, v.location);
  // 4.
  if (VGA_REM_SYS *sys = remote_system(node, v.name); sys != nullptr && sys != node->network_fake_rem_sys) {
    // The name of a known remote system may be used only for that system's own CP LU, that is,
    // with the same name as location. If NETA.CPB is a remote system, partner NETA.CPB at location
    // NETA.CPB passes and the same partner at NETA.CPC is refused.
    const bool own_cp_lu = kind != VGA_PLUD_ALIAS && location_built && std::memcmp(v.location, v.name, 17) == 0;
    if (!own_cp_lu) {
      const bool cp_lu_record = changing != nullptr && changing->parent != nullptr &&
                                std::memcmp(changing->parent->name, changing->name, 17) == 0;
      // Chooses which field to blame. For a normal partner that has no definition, or that is
      // already its parent's CP LU, the message points at the location; in the other cases it
      // points at the partner name.
      if (changing != nullptr && kind == VGA_PLUD_NORMAL && (!changing->plu_defn || cp_lu_record)) {
        error(desc, VMSG(962), desc->owner_net_name);
      } else {
        error(desc, VMSG(959), desc->lu_name);
      }
      return false;
    }
  }
  // 5.
  default_names(desc);
  // 6.
  if (kind != VGA_PLUD_WILDCARD) {
    char alias[9];
    field8(desc->lu_alias, alias);
    if (alias[0] != '\0') {
      // The alias stays in local characters, padded with blanks to 8, which is the form used for
      // the tree lookup and the comparison below. An empty alias is allowed and skips the
      // duplicate test.
      vga_kit_copy_text(reinterpret_cast<char *>(v.alias), 8, alias, ' ');
      bool taken = ntl_avl_find(&node->lu62_alias_tree, v.alias) != nullptr;
      each_system(node, [&](VGA_REM_SYS *sys) {
        for (auto *p = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); p && !taken;
             p = static_cast<VGA_REM_PLU *>(ntl_avl_next(&p->leaf))) {
          // Records without a definition have no alias to compare, and the changed record's own
          // alias is about to be replaced. Once taken is set, the loops over the remaining systems
          // end at once.
          if (p == changing || !p->plu_defn) continue;
          taken = vga_compare_asc8(P::alias::ptr(p->defn), v.alias) == 0;
        }
      });
      if (taken) {
        error(desc, VMSG(942), desc->lu_alias);
        return false;
      }
    }
    char un[9];
    field8(desc->un_name, un);
    if (un[0] != '\0') {
      // Padding before converting matters: the blanks are turned into EBCDIC together with the
      // name, which they would not be if they were added afterwards.
      vga_kit_copy_text(reinterpret_cast<char *>(v.un_name), 8, un, ' ');
      nba_local_to_ebcdic(v.un_name, 8);
    }
    v.parallel = XmToggleButtonGetState(desc->parallel_sess) ? 1 : 0;
  }
  // 7.
  if (kind != VGA_PLUD_ALIAS && !location_built) {
    error(desc, VMSG(950), desc->owner_net_name);
    return false;
  }
  vga_kit_get_text(desc->description, v.description, VGA_DESCRIPTION_LEN, '\0');
  desc->want = v;
  return true;
}

// The partner is the location's own CP LU.
bool partner_is_cp_lu(const VGA_PLUD_DESC *desc) {
  // True when the partner's directory entry is itself the CP's LU entry. The chain then must not
  // make that entry separately, and must not take the partner's own entry for the automatic one.
  return desc->plu_kind == VGA_PLUD_NORMAL && std::memcmp(desc->want.name, desc->want.location, 17) == 0;
}

// A system can be in the tree without being real. Such a location counts as unknown here, so the
// user is asked about it and the chain defines its CP entry first.
bool location_real(VGA_NODE *node, const unsigned char *location) {
  VGA_REM_SYS *sys = remote_system(node, location);
  return sys != nullptr && sys->real;
}

// Every verb of the chain goes out through here. A queued value of 0, whether no block could be
// had or the send failed, is passed to the kit in the same way, so the callers need no error path
// of their own.
NB_USHORT send(VGA_PLUD_DESC *desc, NB_USHORT step, NB_USHORT queued) {
  desc->step = step;
  return vga_kit_queued(&desc->def, queued);
}

NB_USHORT send_plu(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  unsigned char *block = vga_new_verb(NAP_DEFINE_PARTNER_LU, DP::size);
  if (block == nullptr) return send(desc, kStepPlu, 0);
  vga_plud_build_define(block, desc->want, desc->plu_def);
  return send(desc, kStepPlu, vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_define_plu_cb));
}

NB_USHORT send_dir_lu(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  unsigned char *block = vga_new_verb(NAP_DEFINE_DIRECTORY_ENTRY, DD::size);
  if (block == nullptr) return send(desc, kStepDirLu, 0);
  vga_plud_build_dir_lu(block, desc->want, desc->plu_kind == VGA_PLUD_WILDCARD ? 1 : 0);
  return send(desc, kStepDirLu, vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_define_plu_cb));
}

// The define step: the definition of an alias; for the other kinds the
// location's CP entry when it is no remote node yet, else the partner's own
// directory entry.
NB_USHORT define_step(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  // An alias partner has no directory entry, so its chain goes straight to the definition. For the
  // others the location must exist first, since the partner's entry names it as parent.
  if (desc->plu_kind == VGA_PLUD_ALIAS) return send_plu(desc, node);
  if (!location_real(node, desc->want.location)) {
    char text[32];
    vga_remnd_description_of(VMSG(485), text);
    return send(desc, kStepDirCp,
                vga_issue_def_dir_cp_name(node, desc->want.location, text, vga_kit_corr(&desc->def),
                                          vga_define_plu_cb));
  }
  return send_dir_lu(desc, node);
}

// The chain's first verb.
NB_USHORT first_step(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  // A change is made by deleting and defining anew. A partner with both a definition and a
  // directory entry goes through delete definition, delete entry, then define_step; a new one has
  // both old_ flags 0 and starts at define_step.
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (desc->old_defined) {
    VGA_REM_PLU *old = shown_plu(desc);
    if (old != nullptr) return send(desc, kStepDelPlu, vga_issue_del_plu(old, corr, vga_define_plu_cb));
  }
  if (desc->old_dir) {
    return send(desc, kStepDelDir,
                vga_issue_del_dir(node, desc->old_name, desc->old_type, corr, vga_define_plu_cb));
  }
  return define_step(desc, node);
}

// The end of the chain: the record shown in the node window, the dialog
// bound or emptied after Apply.
void finished(VGA_PLUD_DESC *desc, VGA_NODE *node, VGA_REM_PLU *record) {
  // Must run before vga_kit_step_done, which may close the dialog after OK. The node window is
  // optional, so without one there is nothing to select.
  if (record != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_viewer_set_view(&record->viewer, &node->remote_viewer_root);
    vga_nodew_rem_plu_select(record, 0, 0);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
  if (!desc->def.apply_flag) return;
  if (!desc->def.new_flag) {
    if (record != nullptr) {
      // The old record was deleted by the chain, so the dialog is tied to the new one in both
      // directions and takes over its stored definition. The next Apply then deletes and replaces
      // the right record.
      desc->def.common.parent_item = record;
      record->gui_data.dialog = &desc->def.common;
      if (record->plu_defn) std::memcpy(desc->plu_def, record->defn, P::size);
    }
    return;
  }
  // After Apply on a new partner the dialog stays ready for another one: the names are emptied,
  // while the network name is set again from the location just used, or from the node's own CP
  // when there is none.
  set_text(desc->lu_name, "");
  set_text(desc->lu_alias, "");
  char text[18] = "";
  if (record != nullptr && record->parent != nullptr && record->parent != node->network_fake_rem_sys) {
    vga_get_fq_net_name(text, record->parent->name);
  } else if (node != nullptr) {
    vga_get_fq_net_name(text, own_cp(node));
  }
  set_text(desc->lu_net_name, text);
  focus(desc->lu_name);
}

// The record the chain defined, as the store holds it now.
VGA_REM_PLU *defined_record(VGA_PLUD_DESC *desc, VGA_NODE *node) {
  const NB_USHORT type = desc->plu_kind == VGA_PLUD_WILDCARD ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU;
  VGA_REM_PLU *found = nullptr;
  each_system(node, [&](VGA_REM_SYS *sys) {
    // each_system can't be stopped early, so the first match is kept and the later systems are
    // passed over.
    if (found == nullptr) found = partner_of(sys, desc->want.name, type);
  });
  return found;
}

void location_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The client data is the dialog's handle and not a pointer, so a list that outlives its dialog
  // gets null here and does nothing.
  VGA_PLUD_DESC *desc = vga_handle_dialog<VGA_PLUD_DESC>(
      static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)), VGA_UID_PLUD);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || !desc->def.common.displayed || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) || text == nullptr) return;
  // Splits at the first dot: NETA.CPB fills the fields with NETA and CPB. Text without a dot goes
  // whole into the network name and empties the other field.
  char *dot = std::strchr(text, '.');
  if (dot != nullptr) *dot = '\0';
  set_text(desc->owner_net_name, text);
  set_text(desc->owner_name, dot ? dot + 1 : "");
  // XmStringGetLtoR allocates the text for its caller, so it is freed here, after both fields have
  // taken their copies.
  XtFree(text);
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_plu_def_dialog(request.node, static_cast<VGA_REM_PLU *>(request.record), request.copy,
                                    static_cast<NB_USHORT>(request.arg), static_cast<VGA_REM_SYS *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_plud_build_define(unsigned char *block, const VGA_PLUD_VALUES &v, const unsigned char *d) {
  // Starts from the private copy and lays the checked values over it, so that fields the dialog
  // doesn't offer go back to the node as they were. d itself is not changed.
  unsigned char copy[P::size];
  std::memcpy(copy, d, P::size);
  P::name::set(copy, v.name);
  P::alias::set(copy, v.alias);
  // Zeroed first, so that the bytes of the block's field beyond VGA_DESCRIPTION_LEN are defined.
  unsigned char description[P::description::width] = {};
  std::memcpy(description, v.description, VGA_DESCRIPTION_LEN);
  P::description::set(copy, description);
  P::un_name::set(copy, v.un_name);
  P::parallel::set(copy, v.parallel);
  vga_vcb(block)->opcode = NAP_DEFINE_PARTNER_LU;
  std::memcpy(block + DP::plu_name::off, copy, P::size);
}

void vga_plud_build_dir_lu(unsigned char *block, const VGA_PLUD_VALUES &v, NB_USHORT wildcard) {
  vga_vcb(block)->opcode = NAP_DEFINE_DIRECTORY_ENTRY;
  DD::resource_name::set(block, v.name);
  DD::resource_type::set(block, wildcard ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU);
  vga_kit_copy_text(reinterpret_cast<char *>(DD::description::ptr(block)), DD::description::width - 1,
                    v.description, '\0');
  DD::parent_name::set(block, v.location);
  DD::parent_type::set(block, VGA_DIR_TYPE_END_NODE);
}

// ---------------------------------------------------------------- callbacks
void vga_plud_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_PLUD, 0, vga_plud_issue_verb); }
void vga_plud_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_PLUD, 1, vga_plud_issue_verb); }

void vga_plud_finish_name(Widget w, XtPointer, XtPointer) {
  VGA_PLUD_DESC *desc = vga_widget_dialog<VGA_PLUD_DESC>(w, VGA_UID_PLUD);
  // While a chain runs the values have already been taken, so leaving the name field then changes
  // nothing.
  if (desc != nullptr && desc->def.chain == nullptr) default_names(desc);
}

void vga_plud_location_select(Widget w, XtPointer, XtPointer) {
  VGA_PLUD_DESC *desc = vga_widget_dialog<VGA_PLUD_DESC>(w, VGA_UID_PLUD);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree));
  if (sys == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(956), "rctxd", nullptr, 0, "cs", 17, node->name);
    return;
  }
  // The list gets the handle as its client data, which location_chosen turns back into the dialog
  // when an item is picked.
  Widget list = vga_get_popup_list(w, location_chosen,
                                   reinterpret_cast<XtPointer>(static_cast<uintptr_t>(desc->def.common.handle)), 0);
  if (list == nullptr) return;
  for (; sys; sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    // The fake system stands for no real location, so it is not offered.
    if (sys == node->network_fake_rem_sys) continue;
    char text[18];
    name_text(sys->name, 17, text);
    XmString item = XmStringCreateLocalized(text);
    // Position 0 means the end of the list, so the items keep the order of the tree.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  // The first item is preselected with notification off, so no callback runs before the user has
  // chosen.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(XtParent(list)));
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_plu_def_dialog(VGA_NODE *node, VGA_REM_PLU *plu, NB_USHORT copy, NB_USHORT kind,
                                     VGA_REM_SYS *location) {
  if (node == nullptr) return 0;
  if (plu != nullptr) {
    location = plu->parent;
    // A partner the directory knows and whose alias definition sits under
    // the network's stand-in system: that definition is what is shown.
    if (plu->dir_type == VGA_DIR_TYPE_LU && !plu->plu_defn && node->network_fake_rem_sys != nullptr) {
      if (VGA_REM_PLU *alias = partner_of(node->network_fake_rem_sys, plu->name, VGA_DIR_TYPE_LU)) plu = alias;
    }
  }
  const bool modify = plu != nullptr && !copy;
  // Each partner has its own slot for a change, while new partners and copies share the node's
  // single slot. Partners can thus be changed side by side, but only one new one is entered per
  // node.
  VGA_DIALOG_DESC **slot = modify ? &plu->gui_data.dialog : &node->gui_data.plu_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_PLUD, parent, modify ? plu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open. It is left as it is, so that what the user has typed is not
  // overwritten.
  if (found) return 1;
  VGA_PLUD_DESC *desc = plud(def);
  def->apply_button = desc->apply_button;
  desc->sessions_marked = 0;
  vga_init_update_batch(&desc->updates);
  desc->step = kStepNone;
  if (plu != nullptr && plu->plu_defn) {
    // A copy takes this path too, which is how it inherits the settings of the partner it was made
    // from.
    std::memcpy(desc->plu_def, plu->defn, P::size);
  } else {
    std::memset(desc->plu_def, 0, sizeof desc->plu_def);
    P::parallel::set(desc->plu_def, 1);
    P::mistra::set(desc->plu_def, 255);  // the default routing, which the hidden menu holds
  }
  if (plu != nullptr) {
    // The wildcard type is tested first. After that the parent decides: under the network's fake
    // system it is an alias partner, under any other system a normal one.
    kind = plu->dir_type == VGA_DIR_TYPE_WILDCARD ? VGA_PLUD_WILDCARD
           : plu->parent == node->network_fake_rem_sys ? VGA_PLUD_ALIAS
                                                       : VGA_PLUD_NORMAL;
  }
  // A kind beyond the known ones is treated as normal, so the choices below need no case for it.
  if (kind > VGA_PLUD_WILDCARD) kind = VGA_PLUD_NORMAL;
  desc->plu_kind = kind;
  desc->help_id = kind == VGA_PLUD_ALIAS    ? vga_plud_alias_help_id
                  : kind == VGA_PLUD_WILDCARD ? vga_plud_wildcard_help_id
                                              : vga_plud_normal_help_id;
  // The help topic depends on the kind, so it is attached at each opening. Removing the old
  // callback first keeps a second opening from showing two topics.
  XtRemoveAllCallbacks(desc->help_button, XmNactivateCallback);
  XtAddCallback(desc->help_button, XmNactivateCallback, vga_help_cb, const_cast<char *>(desc->help_id));
  if (modify) {
    vga_kit_title(&def->common, kTitleChange, "es cs", 17, reinterpret_cast<const char *>(plu->name),
                  VGA_NODE_NAME_LENGTH, node->name);
  } else {
    vga_kit_title(&def->common, kTitleNew, "cs", VGA_NODE_NAME_LENGTH, node->name);
  }
  vga_kit_label(desc->lu_name_label, kind == VGA_PLUD_WILDCARD ? kWildcardLabel : kNameLabel, "");
  char text[40];
  if (kind == VGA_PLUD_WILDCARD) {
    XtUnmanageChild(desc->plu_chars);
  } else {
    XtManageChild(desc->plu_chars);
    text[0] = '\0';
    // A copy starts with an empty alias, because the original still holds its own and check 6
    // would refuse a duplicate.
    if (plu != nullptr && plu->plu_defn && !copy) {
      std::memcpy(text, P::alias::ptr(desc->plu_def), 8);
      text[8] = '\0';
      for (int i = 0; i < 8; ++i) text[i] = text[i] == '\0' ? ' ' : text[i];
      vga_strip_spaces(text);
    }
    set_text(desc->lu_alias, text);
    text[0] = '\0';
    if (!all_zero(P::un_name::ptr(desc->plu_def), 8)) name_text(P::un_name::ptr(desc->plu_def), 8, text);
    set_text(desc->un_name, text);
    // The last argument turns off notification, so setting the button here doesn't run its
    // callbacks.
    XmToggleButtonSetState(desc->parallel_sess, P::parallel::get(desc->plu_def) == 1 ? True : False, False);
  }
  // The partner's name.
  if (plu != nullptr && modify) {
    if (kind == VGA_PLUD_WILDCARD) {
      vga_getw_fq_net_name(text, plu->name);
    } else {
      vga_get_fq_net_name(text, plu->name);
    }
    set_text(desc->lu_net_name, text);
    vga_get_fq_name(text, plu->name);
    set_text(desc->lu_name, text);
  } else {
    // A new partner gets only a suggested network name: that of the copied partner, else that of
    // the given location, else that of the node's own CP. The name itself is left for the user.
    if (plu != nullptr) {
      vga_get_fq_net_name(text, plu->name);
    } else if (location != nullptr && kind != VGA_PLUD_ALIAS && location != node->network_fake_rem_sys) {
      vga_get_fq_net_name(text, location->name);
    } else {
      vga_get_fq_net_name(text, own_cp(node));
    }
    set_text(desc->lu_net_name, text);
    set_text(desc->lu_name, "");
  }
  // The location.
  if (kind == VGA_PLUD_ALIAS) {
    XtUnmanageChild(desc->plu_location);
    // Unmapped instead of unmanaged, so the label is invisible but keeps its place in the layout.
    XtSetMappedWhenManaged(desc->lu_alias_label, False);
  } else {
    XtManageChild(desc->plu_location);
    XtSetMappedWhenManaged(desc->lu_alias_label, True);
    // The fake system is never shown as a location. Without a real one only the node's own network
    // name is filled in, and check 7 sees to the rest.
    if (location != nullptr && location != node->network_fake_rem_sys) {
      vga_get_fq_net_name(text, location->name);
      set_text(desc->owner_net_name, text);
      vga_get_fq_name(text, location->name);
      set_text(desc->owner_name, text);
    } else {
      vga_get_fq_net_name(text, own_cp(node));
      set_text(desc->owner_net_name, text);
      set_text(desc->owner_name, "");
    }
  }
  // This release has no APPC-over-IP routing: the menu stays hidden.
  if (gvga_corvel && kind != VGA_PLUD_WILDCARD) {
    XtManageChild(desc->mistra);
  } else {
    XtUnmanageChild(desc->mistra);
  }
  text[0] = '\0';
  if (plu != nullptr) {
    if (plu->plu_defn) {
      // A defined partner's description comes from its definition, otherwise from its directory
      // data. text must hold VGA_DESCRIPTION_LEN + 1 bytes for the terminator added after the
      // copy.
      std::memcpy(text, P::description::ptr(plu->defn), VGA_DESCRIPTION_LEN);
      text[VGA_DESCRIPTION_LEN] = '\0';
    } else if (plu->location) {
      std::memcpy(text, plu->dir_data, VGA_DESCRIPTION_LEN);
      text[VGA_DESCRIPTION_LEN] = '\0';
    }
  }
  set_text(desc->description, text);
  vga_kit_show(def, vga_plud_ok, desc->lu_name);
  return 1;
}

NB_USHORT vga_get_widgets_plu_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_PLU_DEF_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "plud");
  return 1;
}

NB_USHORT vga_plud_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_PLUD_DESC *desc = vga_dialog_cast<VGA_PLUD_DESC>(dialog, VGA_UID_PLUD);
  if (desc == nullptr) return 1;
  // Asked before anything is released: if the kit refuses, the dialog stays open with its marks
  // and slots intact.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  unmark(desc);
  // The dialog can be filed under a partner or under the node, and finished may have moved it to a
  // new record after Apply, so both places are cleared.
  if (VGA_REM_PLU *plu = shown_plu(desc)) vga_kit_clear_slot(&plu->gui_data.dialog, dialog);
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.plu_dialog, dialog);
  if (desc->help_button) XtRemoveAllCallbacks(desc->help_button, XmNactivateCallback);
  return 1;
}

// Entered from OK or Apply and again from the answers to the questions. flags holds the questions
// that may still be put; with 0 it goes from the field checks straight to the chain. Returns 1
// when the press has been dealt with, even if refused or waiting for an answer, and 0 when the
// chain could not be started.
NB_USHORT vga_plud_issue_verb(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_PLUD_DESC *desc = plud(def);
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  if (!check_fields(desc, node)) {
    // An answer can bring control back here with sessions already marked. If the fields no longer
    // pass, no define verb will follow to use the marks.
    unmark(desc);
    return 1;
  }
  const NB_LONG kind = desc->plu_kind;
  const VGA_PLUD_VALUES &v = desc->want;
  VGA_REM_PLU *changing = def->new_flag ? nullptr : shown_plu(desc);
  // 8. Overlapping wildcards.
  if (kind == VGA_PLUD_WILDCARD && (flags & VGA_PLUD_ASK_WILDCARD)) {
    const std::size_t l = wild_length(v.name);
    bool overlap = false;
    for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys && !overlap;
         sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
      if (!sys->real) continue;
      for (auto *p = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); p && !overlap;
           p = static_cast<VGA_REM_PLU *>(ntl_avl_next(&p->leaf))) {
        if (p->dir_type != VGA_DIR_TYPE_WILDCARD || p == changing) continue;
        // Two wildcards overlap when the shorter is the beginning of the longer. NETA.LU (7) and
        // NETA.LUX (8) agree in their first 7 bytes and overlap. An empty wildcard gives n = 0 and
        // is left out, and so is an identical name.
        const std::size_t n = std::min(l, wild_length(p->name));
        overlap = n != 0 && std::memcmp(p->name, v.name, n) == 0 && std::memcmp(p->name, v.name, 17) != 0;
      }
    }
    if (overlap && !vga_kit_ask(def, flags, VGA_PLUD_ASK_WILDCARD, vga_plud_issue_verb, nullptr, VMSG(963),
                                "pludupwildcard", 0, ""))
      return 1;
  }
  // 9. An alias on a LEN node that no wildcard covers.
  if (kind == VGA_PLUD_ALIAS && (flags & VGA_PLUD_ASK_DEPLU) && node_type(node) == VGA_NODE_TYPE_LEN) {
    bool covered = false;
    for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys && !covered;
         sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
      if (!sys->real) continue;
      for (auto *p = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); p && !covered;
           p = static_cast<VGA_REM_PLU *>(ntl_avl_next(&p->leaf))) {
        if (p->dir_type != VGA_DIR_TYPE_WILDCARD) continue;
        // Here the wildcard's whole length is compared: NETA.LU covers NETA.LUB1. An empty
        // wildcard gives m = 0, which matches everything, so it covers any partner, unlike in the
        // overlap test.
        const std::size_t m = wild_length(p->name);
        covered = std::memcmp(p->name, v.name, m) == 0;
      }
    }
    if (!covered && !vga_kit_ask(def, flags, VGA_PLUD_ASK_DEPLU, vga_plud_issue_verb, nullptr, VMSG(952),
                                 "pludeponly", 0, ""))
      return 1;
  }
  // 10. A location the node does not know as a remote node.
  if (kind != VGA_PLUD_ALIAS && (flags & VGA_PLUD_ASK_LOCATION) && !location_real(node, v.location)) {
    // A yes goes to location_yes and not straight back here, because the location's name has to be
    // checked before it is made a remote node.
    if (!vga_kit_ask(def, flags, VGA_PLUD_ASK_LOCATION, location_yes, nullptr, VMSG(944), "defremsysplu", 0, "es",
                     17, reinterpret_cast<const char *>(v.location)))
      return 1;
  }
  // 11. No uninterpreted name.
  if (kind != VGA_PLUD_WILDCARD && (flags & VGA_PLUD_ASK_UNNAME) && all_zero(v.un_name, 8)) {
    if (!vga_kit_ask(def, flags, VGA_PLUD_ASK_UNNAME, vga_plud_issue_verb, nullptr, VMSG(957), "plunounname", 0, ""))
      return 1;
  }
  // 12. A change of an active node's partner.
  if (changing != nullptr && (flags & VGA_PLUD_ASK_REDEFINE) && node->node_state == VGA_NODE_STATE_ACTIVE) {
    if (!vga_kit_ask(def, flags, VGA_PLUD_ASK_REDEFINE, vga_plud_issue_verb, nullptr, VMSG(953), "pluredefine", 0,
                     ""))
      return 1;
  }
  // 13. A changed alias: the 5250 sessions that name the old one.
  if (changing != nullptr && changing->plu_defn && (flags & VGA_PLUD_ASK_UPDATE) && !all_zero(v.alias, 8) &&
      vga_compare_asc8(P::alias::ptr(changing->defn), v.alias) != 0) {
    if ((flags & VGA_PLUD_ASK_MASTER) && gvga_system->config_file_target == 0) {
      // Only these two flags are passed on, so the earlier questions are not put again, while the
      // one about updating the sessions is still to come.
      if (!vga_kit_ask(def, VGA_PLUD_ASK_MASTER | VGA_PLUD_ASK_UPDATE, VGA_PLUD_ASK_MASTER, vga_plud_issue_verb,
                       nullptr, VMSG(955), "renamelunomaster", 0, ""))
        return 1;
    } else {
      // Marks from an earlier round are dropped first, so that the set belongs to this alias
      // alone. When no session names the old alias there is nothing to ask, and the chain starts.
      unmark(desc);
      desc->sessions_marked = vga_mark_sessions(VGA_MARK_5250, node, P::alias::ptr(changing->defn)) ? 1 : 0;
      if (desc->sessions_marked) {
        if (!vga_kit_ask(def, flags, VGA_PLUD_ASK_UPDATE, update_yes, update_no, VMSG(951), "renameluupdate", 1,
                         "s", vga_msg(VMSG(549)))) {
          // The marks are already set while the question is open, so a cancel has to take them
          // off; neither of the two answers would run in that case.
          vga_kit_ask_cancel(def, unmark_on_cancel);
          return 1;
        }
      }
    }
  }
  // 14. The chain.
  desc->old_defined = changing != nullptr && changing->plu_defn ? 1 : 0;
  desc->old_dir = changing != nullptr && changing->location ? 1 : 0;
  if (changing != nullptr) {
    std::memcpy(desc->old_name, changing->name, 17);
    desc->old_type = changing->dir_type;
  }
  vga_init_update_batch(&desc->updates);
  if (vga_kit_start(def, 0) == 0) return 0;
  return first_step(desc, node);
}

// Completion of every verb in the chain. It first applies the answer to the store, even if the
// dialog has gone, then uses the opcode and the entry's type to decide what to send next. Without
// the dialog or the node nothing more is sent and the chain ends at the bottom.
void vga_define_plu_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_PLUD_DESC *desc = a.desc ? plud(a.desc) : nullptr;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  if (!a.ok) {
    if (desc != nullptr) unmark(desc);  // nothing will redefine the sessions now
    // This one refusal gets its own message, 1094 for an LU entry and 1088 for the other types,
    // with the resource's name. It ends through vga_kit_refused, so the general failure report is
    // not shown as well.
    if (head->opcode == NAP_DEFINE_DIRECTORY_ENTRY && head->primary_rc == VGA_RC_PARAMETER_CHECK &&
        head->secondary_rc == 0x8D020000u && desc != nullptr) {
      const NB_USHORT type = DD::resource_type::get(b);
      const NB_USHORT message = type == VGA_DIR_TYPE_LU ? VMSG(1094) : VMSG(1088);
      vga_display_error_dialog(&desc->def.common, message, "remndcpsessnote", nullptr, 0, "es", 17,
                               reinterpret_cast<const char *>(DD::resource_name::ptr(b)));
      vga_kit_refused(&desc->def);
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_NODE *node = a.node;
  switch (head->opcode) {
    case NAP_DELETE_PARTNER_LU:
      if (node) vga_process_del_plu(work, node);
      vga_kit_deleted_old(a);
      if (desc == nullptr || node == nullptr) break;
      // The record behind parent_item has just been deleted, so the dialog must not lead to it any
      // more. From here on old_name and old_type stand in for it.
      desc->def.common.parent_item = nullptr;
      if (desc->old_dir) {
        if (!send(desc, kStepDelDir,
                  vga_issue_del_dir(node, desc->old_name, desc->old_type, vga_kit_corr(&desc->def),
                                    vga_define_plu_cb)))
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      if (!define_step(desc, node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    case NAP_DELETE_DIRECTORY_ENTRY:
      if (node) vga_process_del_dir(work, node);
      vga_kit_deleted_old(a);
      if (desc == nullptr || node == nullptr) break;
      // Cleared here as well, since a partner without a definition starts its chain with this
      // delete.
      desc->def.common.parent_item = nullptr;
      if (!define_step(desc, node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    case NAP_DEFINE_DIRECTORY_ENTRY: {
      void *made = nullptr;
      if (node) vga_process_def_dir(work, node, &made);
      if (desc == nullptr || node == nullptr) break;
      const NB_USHORT type = DD::resource_type::get(b);
      const unsigned char *resource = DD::resource_name::ptr(b);
      if (type == VGA_DIR_TYPE_END_NODE || type == VGA_DIR_TYPE_NETWORK_NODE) {
        // The CP entry was just made. Its LU entry follows only if the partner is not that LU
        // itself and the name is free among both the partners and the local LUs; otherwise the
        // chain goes on with the partner's entry.
        const bool cp_lu_wanted = !partner_is_cp_lu(desc) &&
                                  vga_check_fq_name_plu_clash(resource, node, 1, VGA_DIR_TYPE_LU) == nullptr &&
                                  vga_check_fq_name_local_clash(resource, node) == nullptr;
        NB_USHORT queued;
        if (cp_lu_wanted) {
          char text[32];
          vga_remnd_description_of(VMSG(484), text);
          queued = send(desc, kStepDirCpLu,
                        vga_issue_def_dir_cp_lu(node, resource, type, text, vga_kit_corr(&desc->def),
                                                vga_define_plu_cb));
        } else {
          queued = send_dir_lu(desc, node);
        }
        if (!queued) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      // An LU entry with the same name as its parent is the CP's own, such as NETA.CPB under
      // NETA.CPB. When the partner is that LU, the entry is the partner's, and the chain goes on
      // to the definition below.
      if (std::memcmp(resource, DD::parent_name::ptr(b), 17) == 0 && !partner_is_cp_lu(desc)) {
        // The CP's own LU entry just made.
        VGA_DIALOG_DESC *over = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
        vga_display_info_dialog(over, VMSG(1089), "autoremncplu", nullptr, 0, "es", 17,
                                reinterpret_cast<const char *>(resource));
        if (!send_dir_lu(desc, node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      // A wildcard exists only in the directory and has no partner definition, so its chain ends
      // here.
      if (desc->plu_kind == VGA_PLUD_WILDCARD) {
        finished(desc, node, defined_record(desc, node));
        vga_kit_step_done(a);
        return;
      }
      if (!send_plu(desc, node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    case NAP_DEFINE_PARTNER_LU: {
      VGA_REM_PLU *record = nullptr;
      if (node) vga_process_def_plu(work, node, &record);
      if (desc == nullptr) break;
      if (desc->sessions_marked && record != nullptr) {
        // Each update sent answers to vga_plud_update_cb, with the dialog's handle as its
        // correlator. n is added to the batch so that the dialog knows how many answers to wait
        // for.
        const NB_LONG n = vga_update_sessions(nullptr, nullptr, record, desc->def.common.handle, vga_plud_update_cb);
        desc->updates.outstanding += n;
        // The marks now belong to the updates, so the flag is cleared without unmarking. Only when
        // no update was sent are they removed at once.
        desc->sessions_marked = 0;
        if (n == 0) vga_unmark_sessions(VGA_MARK_5250);
      } else {
        unmark(desc);
      }
      finished(desc, node, record);
      if (desc->updates.outstanding > 0) {
        // The dialog closes when the last update has answered (OK), so the
        // chain ends here with the dialog open.
        const NB_USHORT apply = desc->def.apply_flag;
        // Set to Apply just for this call, so that the kit ends the chain without closing the
        // dialog. The real value is put back because vga_plud_update_cb passes it on with each
        // answer.
        desc->def.apply_flag = 1;
        vga_kit_step_done(a);
        desc->def.apply_flag = apply;
        return;
      }
      // desc is not touched after this call, since after OK it can close the dialog.
      vga_kit_step_done(a);
      return;
    }
    default: break;
  }
  vga_kit_end(a.chain);
}

void vga_plud_update_cb(VGA_WORK *work) {
  // The correlator is a handle, so an answer that arrives after the dialog has closed finds null
  // and not a stale pointer.
  VGA_PLUD_DESC *desc = vga_handle_dialog<VGA_PLUD_DESC>(work->corr, VGA_UID_PLUD);
  VGA_NODE *node = nullptr;
  if (desc != nullptr) node = node_of(desc);
  if (desc == nullptr) {
    // The dialog has gone: the update still reaches the store.
    VGA_UPDATE_BATCH alone;
    vga_init_update_batch(&alone);
    // A batch of one on the stack stands in for the dialog's, so that this single answer has a
    // count to be taken from.
    alone.outstanding = 1;
    vga_process_update(work, nullptr, 1, nullptr, &alone);
    return;
  }
  vga_process_update(work, &desc->def.common, desc->def.apply_flag, node, &desc->updates);
}

// Registers the dialog with its widget binding, close procedure and callbacks, and sends the node
// window's requests for a partner definition to open_request. It has to run before such a request
// can be served.
void vga_install_plu_def_dialog() {
  static const VGA_CALLBACK_ROW gvga_plud_callbacks[] = {VGA_CB(vga_plud_location_select),
                                                         VGA_CB(vga_plud_finish_name), VGA_CB(vga_plud_ok),
                                                         VGA_CB(vga_plud_apply)};
  vga_install_dialog_row(vga_dialog_row<VGA_PLUD_DESC>(VGA_UID_PLUD, vga_get_widgets_plu_conf, vga_plud_close_proc,
                                                       gvga_plud_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_PLU_DEF, open_request);
}
