// The link station dialog framework (vgalsdlg.h), on the definition dialog kit.
#include "vga/ports/vgalsdlg.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/lus/vgaremnd.h"
#include "vga/ports/vgallc2l.h"
#include "vga/ports/vgaqllcl.h"
#include "vga/ports/vgaptcb.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgapopup.h"

namespace {
using DD = VGA_LS_DEF_DATA;      // the define data (def_data)
using B = VGA_DEF_LS_LAYOUT;     // the NAP_DEFINE_LS block
using E = VGA_LS_ENTRY;          // a stored link station (its query entry)
using P = VGA_PORT_ENTRY;        // a stored port
using LIM = VGA_QUERY_NODE_LIMITS_LAYOUT;

// Adjacent CP types.
enum : NB_UCHAR { CP_LEARN = 0, CP_NETWORK = 2, CP_END = 3, CP_OTHER = 5 };
// DSPU services.
enum : NB_UCHAR { DSPU_NONE = 0, DSPU_PU_CONC = 1, DSPU_DLUR = 2 };
// Branch link types.
enum : NB_UCHAR { BRANCH_UPLINK = 1, BRANCH_DOWNLINK = 2 };

// ---------------------------------------------------------------- the node
NB_UCHAR node_type(const VGA_NODE *node) { return VGA_NODE_DATA::node_type::get(node->node_data); }
bool len_node(const VGA_NODE *node) { return node_type(node) == VGA_NODE_TYPE_LEN; }
bool branch_node(const VGA_NODE *node) { return node_type(node) == VGA_NODE_TYPE_BRANCH; }
const unsigned char *own_cp(const VGA_NODE *node) { return VGA_NODE_DATA::fq_cp_name::ptr(node->node_data); }
const unsigned char *own_node_id(const VGA_NODE *node) { return VGA_QUERY_NODE_LAYOUT::node_id::ptr(node->node_data); }
// PU concentration and DLUR are offered when the node's definition and its
// limits both say so; DLUR only on a network node or branch network node.
bool offers_pu_conc(const VGA_NODE *node) {
  // limits holds the part of the node query that starts at LIM::limits, so a field's offset within
  // the query is reduced by where that part starts.
  return VGA_NODE_DATA::pu_conc_support::get(node->node_data) == 1 &&
         node->limits[LIM::pu_concentration::off - LIM::limits::off] == 1;
}
bool offers_dlur(const VGA_NODE *node) {
  const NB_UCHAR t = node_type(node);
  return VGA_NODE_DATA::dlur_support::get(node->node_data) != 0 && node->limits[LIM::dlur::off - LIM::limits::off] != 0 &&
         (t == VGA_NODE_TYPE_NETWORK || t == VGA_NODE_TYPE_BRANCH);
}

// Two rules differ for these links: XID0 is replaced by XID3 as the host type, and CP-CP sessions
// are off when both kinds of traffic are allowed.
bool mpc_link(const VGA_LS_DESC *ls) { return ls->dlc_type == VGA_DLC_MPC || ls->dlc_type == VGA_DLC_MPC_PLUS; }

VGA_DEF_DESC *def_of(const VGA_LS_DESC *ls) { return vga_def_desc(ls->ls_dialog); }

// The LS part of a family's descriptor: it follows the kit's header.
VGA_LS_DESC *ls_part(VGA_DEF_DESC *desc) {
  // The LS part is reached by arithmetic, so a family's descriptor has to place its VGA_LS_DESC
  // directly behind the VGA_DEF_DESC, with no member or padding between them; otherwise the fields
  // read through it are other bytes.
  return desc ? reinterpret_cast<VGA_LS_DESC *>(reinterpret_cast<char *>(desc) + sizeof(VGA_DEF_DESC)) : nullptr;
}

// The link station the dialog shows (changes), or none.
VGA_LS *stored_ls(const VGA_LS_DESC *ls) {
  // parent_item is a link station only while new_flag is clear. It becomes null once
  // vga_ls_del_ls_cb has handled the delete, and step() then takes null as the sign to go on to
  // the define.
  VGA_DEF_DESC *def = def_of(ls);
  return def->new_flag ? nullptr : static_cast<VGA_LS *>(def->common.parent_item);
}

// ---------------------------------------------------------------- widgets
void show(Widget w, bool on) {
  if (w == nullptr) return;
  if (on)
    XtManageChild(w);
  else
    XtUnmanageChild(w);
}
void map(Widget w, bool on) {
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}
void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
Widget choice_of(Widget option_menu) {
  Widget current = nullptr;
  if (option_menu) XtVaGetValues(option_menu, XmNmenuHistory, &current, nullptr);
  return current;
}
void choose(Widget option_menu, Widget button) {
  if (option_menu && button) XtVaSetValues(option_menu, XmNmenuHistory, button, nullptr);
}
bool toggled(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }
// The text of a field: at most n bytes of whole characters.
std::string field_text(Widget w, std::size_t n) {
  char text[64];
  if (n >= sizeof text) n = sizeof text - 1;
  const std::size_t used = vga_kit_get_text(w, text, n, '\0');
  text[used] = '\0';
  return text;
}

bool on_demand_chosen(const VGA_LS_DESC *ls) { return choice_of(ls->act_type) == ls->act_type_demand; }
bool dep_only(const VGA_LS_DESC *ls) { return !ls->indep_only && ls->traffic_choice == ls->dep_toggle; }

// ---------------------------------------------------------------- names and records
void blank_padded(const std::string &text, unsigned char *out8) {
  // The result is a key for the link station and port trees: LINK0 becomes those five characters
  // and three blanks, without a terminator.
  vga_kit_copy_text(reinterpret_cast<char *>(out8), 8, text.c_str(), ' ');
}

VGA_LS *link_station_named(VGA_NODE *node, const unsigned char *name8) {
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, name8));
}
VGA_PORT *port_named(VGA_NODE *node, const unsigned char *name8) {
  return static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, name8));
}
NB_UCHAR port_dlc_kind(const VGA_PORT *port) {
  return port->vcb_size >= P::dlc_type::end ? P::dlc_type::get(port->vcb) : 0xFF;
}
bool zero(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}
// An 8-byte EBCDIC name that holds nothing (zeros or blanks).
bool empty_name(const unsigned char *p) {
  for (int i = 0; i < 8; ++i)
    if (p[i] != 0 && p[i] != 0x40) return false;
  return true;
}
bool host_link(NB_UCHAR type, NB_UCHAR host_flag) { return type == NAP_HOST_XID3 || type == VGA_HOST_XID0 || host_flag == 1; }
// The lu_tree is reached through the derived record, so pu_type selects the cast. A null PU, as a
// link station without one has, counts as having no LUs.
bool pu_has_lus(const VGA_PU *pu) {
  if (pu == nullptr) return false;
  if (pu->pu_type == VGA_PU_TYPE_LOCAL) return AVL_FIRST(static_cast<const VGA_LOCAL_PU *>(pu)->lu_tree) != nullptr;
  return AVL_FIRST(static_cast<const VGA_DOWN_PU *>(pu)->lu_tree) != nullptr;
}
// A PU of the node of that EBCDIC name other than the link station's own.
bool pu_name_clash(VGA_NODE *node, const unsigned char *name8, const VGA_LS *own) {
  // The own PU is excluded by address, so a link station may keep its PU name. For a new one
  // own_pu is null and a hit in either tree is a clash.
  const VGA_PU *own_pu = own ? own->pu_entry : nullptr;
  auto *local = static_cast<VGA_PU *>(ntl_avl_find(&node->local_pu_tree, name8));
  auto *down = static_cast<VGA_PU *>(ntl_avl_find(&node->down_pu_tree, name8));
  return (local != nullptr && local != own_pu) || (down != nullptr && down != own_pu);
}

void error(VGA_LS_DESC *ls, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(ls->ls_dialog, message, help_key, nullptr, 0, "");
  focus(field);
}

// ---------------------------------------------------------------- the node ID fields
void show_node_id(Widget block, Widget number, const unsigned char *id4) {
  char b[4], n[6];
  vga_ls_format_node_id(id4, b, n);
  set_text(block, b);
  set_text(number, n);
}

// ---------------------------------------------------------------- APPN choice helpers
// The CP-CP sessions the rule of the APPN choice gives.
NB_UCHAR cp_cp_rule(const VGA_LS_DESC *ls, const VGA_NODE *node, Widget choice) {
  // The order counts: on-demand links and MPC links with mixed traffic get 0 on every type of
  // node. Then a network or branch node gives 1, an end node 1 unless the neighbour is an end node
  // too, and a LEN node 0.
  if (on_demand_chosen(ls)) return 0;
  if (mpc_link(ls) && ls->traffic_choice == ls->any_toggle) return 0;
  switch (node_type(node)) {
    case VGA_NODE_TYPE_NETWORK:
    case VGA_NODE_TYPE_BRANCH: return 1;
    case VGA_NODE_TYPE_END: return choice == ls->appn_end ? 0 : 1;
    default: return 0;
  }
}

// The branch link type follows the APPN choice on a branch network node.
void branch_rule(VGA_LS_DESC *ls, const VGA_NODE *node, Widget choice) {
  if (!branch_node(node)) return;
  // Towards a network node only an uplink is possible, so the downlink entry is disabled and the
  // menu moved off it. For other neighbours the entry returns and the menu's present choice is
  // stored, since this also runs when only the traffic choice changed.
  if (choice == ls->appn_network) {
    XtSetSensitive(ls->branch_link_type_down, False);
    choose(ls->branch_link_type_menu, ls->branch_link_type_up);
    DD::branch_link_type::set(ls->def_data, BRANCH_UPLINK);
  } else {
    XtSetSensitive(ls->branch_link_type_down, True);
    DD::branch_link_type::set(ls->def_data, choice_of(ls->branch_link_type_menu) == ls->branch_link_type_down
                                                ? BRANCH_DOWNLINK
                                                : BRANCH_UPLINK);
  }
}

// The user data is the LS part only on the widgets that vga_ls_build_desc gave it to. A dialog not
// displayed gives null too, so callbacks that run while it is filled beforehand do nothing;
// vga_ls_display_dialog allows for that when it sets the traffic toggle.
VGA_LS_DESC *ls_of_widget(Widget w) {
  XtPointer data = nullptr;
  if (w) XtVaGetValues(w, XmNuserData, &data, nullptr);
  VGA_LS_DESC *ls = static_cast<VGA_LS_DESC *>(data);
  if (ls == nullptr || ls->ls_dialog == nullptr || !ls->ls_dialog->displayed) return nullptr;
  return ls;
}

// The rows again after frames or rows were shown or hidden: the dependent
// frame's own, then the family's.
void relayout(VGA_LS_DESC *ls) {
  if (!ls->indep_only) {
    const Widget dep[] = {ls->node_type, ls->id_send_block, ls->id_rcv_block, ls->dlur_frame};
    vga_stack_column(nullptr, dep, sizeof dep / sizeof dep[0]);
  }
  if (ls->family != nullptr && ls->family->relayout != nullptr) ls->family->relayout(def_of(ls));
}

// The traffic toggle rules (the toggle became set).
void apply_traffic(VGA_LS_DESC *ls, Widget toggle) {
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) return;
  if (toggle == ls->dep_toggle) {
    show(ls->indep_frame, false);
    // A finer choice made in the advanced dialog survives: downstream links keep the type without
    // XID, and host links keep XID0 unless they are MPC links. Any other type is set to the XID
    // form, so 3 with the DLUR node type becomes NAP_DSPU_XID.
    const NB_UCHAR type = DD::adj_cp_type::get(ls->def_data);
    const Widget nt = choice_of(ls->node_type);
    if (nt == ls->node_type_pu_conc || nt == ls->node_type_dlur) {
      if (type != NAP_DSPU_NOXID) DD::adj_cp_type::set(ls->def_data, NAP_DSPU_XID);
    } else if (!(type == VGA_HOST_XID0 && !mpc_link(ls))) {
      DD::adj_cp_type::set(ls->def_data, NAP_HOST_XID3);
    }
  } else {
    show(ls->indep_frame, true);
    const Widget appn = choice_of(ls->appn_type);
    // CP_OTHER comes from the CP name verification of the advanced dialog and cannot be derived
    // from the APPN menu, so it is left alone.
    if (DD::adj_cp_type::get(ls->def_data) != CP_OTHER) {
      DD::adj_cp_type::set(ls->def_data, appn == ls->appn_network ? CP_NETWORK : appn == ls->appn_end ? CP_END : CP_LEARN);
    }
    if (mpc_link(ls) && toggle != ls->traffic_choice) {
      const Widget was = ls->traffic_choice;
      ls->traffic_choice = toggle;  // the rule reads the new choice
      DD::cp_cp_sessions::set(ls->def_data, cp_cp_rule(ls, node, appn));
      ls->traffic_choice = was;
    }
    branch_rule(ls, node, appn);
  }
  show(ls->dep_frame, toggle != ls->indep_toggle);
  // Recorded after the rules ran, because the MPC test above compares the new toggle with the
  // former choice.
  ls->traffic_choice = toggle;
  relayout(ls);
}

// ---------------------------------------------------------------- pick lists
std::string list_choice(XtPointer call_data) {
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  std::string out;
  if (cbs == nullptr || cbs->value == nullptr) return out;
  char *text = nullptr;
  if (XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text) {
    out = text;
    XtFree(text);
  }
  return out;
}
void add_item(Widget list, const char *text) {
  XmString item = XmStringCreateLocalized(const_cast<char *>(text));
  XmListAddItemUnselected(list, item, 0);
  XmStringFree(item);
}
void show_list(Widget list) {
  // The first row is selected without running the callback. The box is managed through the list's
  // grandparent, as the list's direct parent is its scrolled window; that pops the list up.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(XtParent(list)));
}

void port_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *ls = static_cast<VGA_LS_DESC *>(client_data);
  if (ls == nullptr || ls->ls_dialog == nullptr || !ls->ls_dialog->displayed) return;
  std::string name = list_choice(call_data);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  set_text(ls->port_name, name.c_str());
}

void node_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *ls = static_cast<VGA_LS_DESC *>(client_data);
  if (ls == nullptr || ls->ls_dialog == nullptr || !ls->ls_dialog->displayed) return;
  const std::string name = list_choice(call_data);
  // This row stands for a neighbour to be learnt and is recognized by its text, so it must stay
  // the same message that vga_ls_node_select puts first.
  if (name == vga_msg(VMSG(439))) {
    set_text(ls->cp_net_name, "");
    set_text(ls->cp_name, "");
    vga_ls_set_indep_type(ls, ls->appn_learn);
    return;
  }
  // NET1.NODEA fills the fields with NET1 and NODEA. Without a dot the whole text goes to the
  // network name and the node name is emptied.
  const std::size_t dot = name.find('.');
  set_text(ls->cp_net_name, name.substr(0, dot).c_str());
  set_text(ls->cp_name, dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
  // The number belonged to the former neighbour; 0 makes the checks of an on-demand link look for
  // a free one towards this CP.
  DD::tg_number::set(ls->def_data, 0);
  vga_ls_set_indep_type(ls, ls->appn_end);
}

// ---------------------------------------------------------------- the define cycle
NB_USHORT step(VGA_DEF_DESC *def, VGA_LS_DESC *ls);

NB_USHORT remote_yes(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_LS_DESC *ls = ls_part(def);
  // The answer is kept here because the define then starts over from its checks. vga_ls_fill_vcb
  // clears it only while ask_flags still carries the question.
  ls->remote_answer = 1;
  return ls->family->issue(def, flags);
}
NB_USHORT remote_no(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_LS_DESC *ls = ls_part(def);
  ls->remote_answer = 0;
  return ls->family->issue(def, flags);
}

// The next verb of the chain from the store and the checked block: the
// adjacent node's CP entry, the delete of the link station shown, the define.
NB_USHORT step(VGA_DEF_DESC *def, VGA_LS_DESC *ls) {
  // Runs once for OK and again after each completed verb, and works out where the chain stands
  // from the store and the want flags instead of counting. A node deleted meanwhile ends the
  // chain.
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) {
    vga_kit_refused(def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(def);
  VGA_LS_WANT &w = ls->want;
  if (w.define_remote && !w.remote_done) {
    auto *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, w.remote_name));
    if (sys == nullptr || !sys->real) {
      char text[32];
      vga_remnd_description_of(VMSG(485), text);
      return vga_kit_queued(def, vga_issue_def_dir_cp_name(node, w.remote_name, text, corr, vga_ls_def_rem_sys_cb));
    }
    w.remote_done = 1;  // another administrator defined it meanwhile
  }
  VGA_LS *stored = stored_ls(ls);
  // After the delete stored_ls() is null, so the next pass falls through to the define instead of
  // deleting twice.
  if (w.redefine && stored != nullptr) return vga_kit_queued(def, vga_issue_del_ls(stored, corr, vga_ls_del_ls_cb));
  // The port may have gone while the earlier verbs ran.
  if (vga_kit_record<VGA_PORT>(w.port_handle) == nullptr) {
    error(ls, VMSG(450), "invalidportname", ls->port_name);
    vga_kit_refused(def);
    return 1;
  }
  // The verb is a fresh copy, so want.block keeps the checked definition whatever becomes of the
  // queued one. A failed allocation takes the same way out as a refused queue.
  unsigned char *block = vga_new_verb(NAP_DEFINE_LS, w.size);
  if (block == nullptr) return vga_kit_queued(def, 0);
  std::memcpy(block, w.block, w.size);
  return vga_kit_queued(def, vga_send_verb(block, node->nof_target, corr, ls->family->define_cb));
}

// A completion's dialog and its LS part (null when the dialog has gone).
VGA_LS_DESC *answer_ls(const VGA_KIT_ANSWER &a) {
  if (a.desc == nullptr) return nullptr;
  VGA_LS_DESC *ls = ls_part(a.desc);
  if (ls->ls_dialog != &a.desc->common) {
    V0_ASSERT(ls->ls_dialog == &a.desc->common);
    return nullptr;
  }
  return ls;
}

void go_on(VGA_DEF_DESC *def, VGA_LS_DESC *ls) {
  if (!step(def, ls)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// The callback widgets (user data: the LS part) and the descriptor's (user data: the descriptor).
struct LsWidget {
  const char *role;
  std::size_t offset;
  bool dependent;  // looked up only when the family carries dependent traffic
  bool ls_data;    // its user data is the LS part
};
#define LSW(field, role, dep, data) LsWidget{role, offsetof(VGA_LS_DESC, field), dep, data}
// The offset lets one loop fill every slot. A field added to VGA_LS_DESC needs a row here and a
// widget of that role in every dialog that looks it up, or the dialog is not built. The three
// traffic toggles are marked false for user data because vga_ls_build_desc sets it for them
// separately.
const LsWidget kLsWidgets[] = {
    LSW(ls_name, "Name", false, false),
    LSW(port_name, "Port", false, true),
    LSW(port_button, "PortButton", false, true),
    LSW(act_type, "ActivateTypeMenu", false, false),
    LSW(act_type_user, "ActivateTypeAdmin", false, true),
    LSW(act_type_init, "ActivateTypeInitial", false, true),
    LSW(act_type_demand, "ActivateTypeDemand", false, true),
    LSW(traffic_frame, "TrafficFrame", false, false),
    LSW(indep_toggle, "IndepToggle", false, false),
    LSW(dep_toggle, "DepToggle", false, false),
    LSW(any_toggle, "AnyToggle", false, false),
    LSW(indep_frame, "IndepFrame", false, false),
    LSW(cp_net_name, "NodeNetName", false, true),
    LSW(cp_name, "NodeName", false, true),
    LSW(node_button, "NodeButton", false, true),
    LSW(cp_option_label, "NodeOptionLabel", false, false),
    LSW(appn_type_label, "APPNLabel", false, false),
    LSW(appn_type, "APPNMenu", false, false),
    LSW(appn_learn, "APPNLearn", false, true),
    LSW(appn_network, "APPNNetwork", false, true),
    LSW(appn_end, "APPNEnd", false, true),
    LSW(branch_link_type_label, "BranchLinkTypeLabel", false, false),
    LSW(branch_link_type_menu, "BranchLinkTypeMenu", false, false),
    LSW(branch_link_type_down, "BranchLinkTypeDownlink", false, false),
    LSW(branch_link_type_up, "BranchLinkTypeUplink", false, false),
    LSW(dep_frame, "DepFrame", true, false),
    LSW(node_type, "NodeTypeMenu", true, false),
    LSW(node_type_host, "NodeTypeHost", true, true),
    LSW(node_type_pu_conc, "NodeTypePUConc", true, true),
    LSW(node_type_dlur, "NodeTypeDLUR", true, true),
    LSW(id_send_block, "IDSendBlock", true, false),
    LSW(id_send_number, "IDSendNumber", true, false),
    LSW(id_rcv_block, "IDRcvBlock", true, false),
    LSW(id_rcv_number, "IDRcvNumber", true, false),
    LSW(dlur_frame, "DLURForm", true, false),
    LSW(dlus_net_name, "DLUSNameNetID", true, false),
    LSW(dlus_name, "DLUSNameNodeName", true, false),
    LSW(pu_name, "PUName", true, false),
    LSW(description, "Desc", false, false),
    LSW(apply_button, "ApplyButton", false, false),
    LSW(advanced_button, "AdvancedButton", false, false),
};
#undef LSW
}  // namespace

// ================================================================ pure rules
NB_UCHAR vga_ls_free_tg_number(const VGA_LS_TG_USE *uses, std::size_t count, const unsigned char *cp_name) {
  bool used[21] = {};
  for (std::size_t i = 0; i < count; ++i) {
    const VGA_LS_TG_USE &u = uses[i];
    if (u.defined_cp && std::memcmp(u.defined_cp, cp_name, 17) == 0 && u.defined_tg >= 1 && u.defined_tg <= 20)
      used[u.defined_tg] = true;
    // A dynamic link station may run under a CP name and number learnt from the partner, which
    // occupy that number as much as defined ones do.
    if (u.dynamic && u.learnt_cp && std::memcmp(u.learnt_cp, cp_name, 17) == 0 && u.learnt_tg >= 1 &&
        u.learnt_tg <= 20)
      used[u.learnt_tg] = true;
  }
  // With 1, 2 and 4 taken the result is 3; with all twenty taken it is 0.
  for (NB_UCHAR n = 1; n <= 20; ++n)
    if (!used[n]) return n;
  return 0;
}

NB_USHORT vga_ls_same_address(const unsigned char *mine, std::size_t my_len, const unsigned char *other,
                              std::size_t other_len) {
  // Two missing addresses are the same and a missing one differs from any other. Without this case
  // an empty address of mine would match every other, as a comparison of no bytes succeeds.
  if (my_len == 0 || other_len == 0) return my_len == other_len ? 1 : 0;
  if (other_len < my_len) return 0;
  // Only the length of mine is compared: 6 bytes equal the first 6 of an 8-byte address, while 8
  // bytes against 6 already counted as different above.
  return std::memcmp(mine, other, my_len) == 0 ? 1 : 0;
}

int vga_ls_pack_node_id(const char *block, const char *number, unsigned char *out4) {
  return vga_node_id_from_text(block, number, out4);
}

void vga_ls_format_node_id(const unsigned char *id4, char *block4, char *number6) {
  // The first byte is the highest: 05 D1 23 45 gives 0x05D12345, shown as block 05d and number
  // 12345. An ID of zero gives two empty texts instead of zeros.
  const NB_ULONG id = (static_cast<NB_ULONG>(id4[0]) << 24) | (static_cast<NB_ULONG>(id4[1]) << 16) |
                      (static_cast<NB_ULONG>(id4[2]) << 8) | id4[3];
  if (id == 0) {
    block4[0] = number6[0] = '\0';
    return;
  }
  // The block as two digits of its high byte and one of the rest; the
  // number as one digit and two pairs: three and five digits.
  std::snprintf(block4, 4, "%2.2x%1.1x", static_cast<unsigned>(id >> 24), static_cast<unsigned>((id >> 20) & 0xF));
  std::snprintf(number6, 6, "%1.1x%2.2x%2.2x", static_cast<unsigned>((id >> 16) & 0xF),
                static_cast<unsigned>((id >> 8) & 0xFF), static_cast<unsigned>(id & 0xFF));
}

// ================================================================ building and filling
VGA_NODE *vga_ls_node(const VGA_LS_DESC *ls) {
  // Looks the node up by its handle each time instead of holding a pointer, so a node deleted
  // while the dialog is open gives null. A null ls is accepted, which lets callbacks pass the
  // result of ls_of_widget() on untested.
  if (ls == nullptr || ls->ls_dialog == nullptr) return nullptr;
  return vga_kit_record<VGA_NODE>(def_of(ls)->node_corr);
}

VGA_PORT *vga_ls_port(const VGA_LS_DESC *ls) { return ls ? vga_kit_record<VGA_PORT>(ls->port_handle) : nullptr; }

// Fills the slots by the table and stops at the first widget that is missing, reporting it and
// returning 0. indep_only has to be set before the call, as it decides which rows are looked up.
// ls_dialog and family are set only at the end, when all the lookups have succeeded.
NB_USHORT vga_ls_build_desc(VGA_LS_DESC *ls, VGA_DIALOG_DESC *desc, const char *uid_name,
                            const VGA_LS_FAMILY *family) {
  for (const LsWidget &row : kLsWidgets) {
    Widget *slot = reinterpret_cast<Widget *>(reinterpret_cast<char *>(ls) + row.offset);
    *slot = nullptr;
    if (row.dependent && ls->indep_only) continue;
    Widget w = vga_name_widget(desc->main_widget, row.role, uid_name);
    if (w == nullptr) {
      char text[160];
      nb_sprintf(text, sizeof text, "ls_hdr->%s != NULL (*%s%s)", row.role, uid_name, row.role);
      v0_assert(__FILE__, __LINE__, text);
      return 0;
    }
    *slot = w;
    if (row.ls_data) vga_put_widget_context_prefix(desc->main_widget, ls, row.role, uid_name);
  }
  if (!ls->indep_only) {
    for (const char *role : {"AnyToggle", "DepToggle", "IndepToggle"})
      vga_put_widget_context_prefix(desc->main_widget, ls, role, uid_name);
  }
  // These two get the whole descriptor rather than the LS part, so ls_of_widget() must not be used
  // on them.
  vga_put_widget_context_prefix(desc->main_widget, desc, "AdvancedButton", uid_name);
  vga_put_widget_context_prefix(desc->main_widget, desc, "ApplyButton", uid_name);
  ls->ls_dialog = desc;
  ls->traffic_choice = nullptr;
  ls->family = family;
  vga_check_apply_widget(desc->main_widget, uid_name);
  return 1;
}

void vga_ls_set_defaults(VGA_LS_DESC *ls, VGA_NODE *node, VGA_PORT *port) {
  unsigned char *d = ls->def_data;
  std::memset(d, 0, VGA_LS_DEF_DATA_LEN);
  DD::activation_delay::set(d, 30);
  DD::reactivation::set(d, 65535);
  // A LEN node learns nothing about its neighbour and holds no CP-CP sessions, so it starts with
  // an end node and 0.
  DD::adj_cp_type::set(d, len_node(node) ? CP_END : CP_LEARN);
  DD::cp_cp_sessions::set(d, len_node(node) ? 0 : 1);
  DD::byte_447::set(d, 1);
  DD::value_464::set(d, 7);
  ls->port_handle = 0;
  if (port != nullptr && port_dlc_kind(port) == ls->dlc_type) {
    DD::port_name::set(d, port->name);
    ls->port_handle = port->corr;
  }
  if (ls->indep_only) return;
  DD::byte_468::set(d, 0xFF);
  const NB_UCHAR role = port != nullptr && port->vcb_size >= P::link_role::end ? P::link_role::get(port->vcb) : 0;
  if (port != nullptr && role == 1) {
    // A primary port's link stations serve downstream PUs.
    DD::host_link::set(d, 0);
    // PU concentration is preferred to DLUR. With neither, no host flag and no service remain,
    // which vga_ls_display_dialog shows as independent traffic.
    DD::dspu_services::set(d, offers_pu_conc(node) ? DSPU_PU_CONC : offers_dlur(node) ? DSPU_DLUR : DSPU_NONE);
  } else {
    // A host link whose adjacent CP type is an independent one is shown as mixed traffic, and
    // mixed traffic on an MPC link means no CP-CP sessions, hence the 0 below.
    DD::host_link::set(d, 1);
    DD::dspu_services::set(d, DSPU_NONE);
    if (mpc_link(ls)) DD::cp_cp_sessions::set(d, 0);
  }
}

// Tries the prefix of the DLC kind with 0, 1, 2 and so on until no link station of the node has
// the name. Names of more than 8 bytes end the search: a six-byte prefix gives up after 99.
// Without a free name, or when the node has gone, the field is left empty.
void vga_lsdlg_get_default_name(VGA_DIALOG_DESC *, VGA_LS_DESC *ls) {
  NB_USHORT prefix = 0;
  switch (ls->dlc_type) {
    case VGA_DLC_SDLC: prefix = VMSG(487); break;
    case VGA_DLC_QLLC: prefix = VMSG(483); break;
    case VGA_DLC_TR: prefix = VMSG(488); break;
    case VGA_DLC_FDDI: prefix = VMSG(444); break;
    case VGA_DLC_ETHER: prefix = VMSG(442); break;
    case VGA_DLC_FR: prefix = VMSG(445); break;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: prefix = VMSG(436); break;
    case VGA_DLC_IP: prefix = VMSG(451); break;
    default: V0_ASSERT(ls->dlc_type == VGA_DLC_ETHER); return;
  }
  VGA_NODE *node = vga_ls_node(ls);
  char text[16] = "";
  for (int n = 0; node != nullptr && n < 1000; ++n) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "%s%d", vga_msg(prefix), n);
    if (std::strlen(candidate) > 8) break;
    unsigned char key[8];
    blank_padded(candidate, key);
    if (link_station_named(node, key) == nullptr) {
      nb_sprintf(text, sizeof text, "%s", candidate);
      break;
    }
  }
  set_text(ls->ls_name, text);
  XmTextFieldSetSelection(ls->ls_name, 0, static_cast<XmTextPosition>(std::strlen(text)), CurrentTime);
}

NB_UCHAR vga_ls_get_unused_tg_number(VGA_NODE *node, const unsigned char *cp_name) {
  std::vector<VGA_LS_TG_USE> uses;
  // All link stations of the node count, on whichever port, because a TG number must be unique
  // among the links to one CP. An entry shorter than the layout is skipped.
  for (auto *l = static_cast<VGA_LS *>(AVL_FIRST(node->ls_tree)); l; l = static_cast<VGA_LS *>(ntl_avl_next(&l->node_leaf))) {
    if (l->vcb == nullptr || l->vcb_size < E::size) continue;
    uses.push_back(VGA_LS_TG_USE{E::adjacent_name::ptr(l->vcb), E::tg_number_def::get(l->vcb),
                                 static_cast<NB_USHORT>(E::dynamic::get(l->vcb) == 1 ? 1 : 0),
                                 E::adjacent_cp_name::ptr(l->vcb), E::tg_number::get(l->vcb)});
  }
  return vga_ls_free_tg_number(uses.data(), uses.size(), cp_name);
}

// Called from the APPN menu, the pick list and the activation menu, so that a new choice changes
// adjacent CP type, sessions, default server and branch link type together.
void vga_ls_set_indep_type(VGA_LS_DESC *ls, Widget choice) {
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr || choice == nullptr) return;
  choose(ls->appn_type, choice);
  // With dependent traffic chosen, just the menu moves; apply_traffic() reads it when independent
  // traffic is chosen again.
  if (dep_only(ls)) return;
  unsigned char *d = ls->def_data;
  const NB_UCHAR type = DD::adj_cp_type::get(d);
  if (choice == ls->appn_learn) {
    DD::adj_cp_type::set(d, CP_LEARN);
  } else if (choice == ls->appn_network) {
    DD::adj_cp_type::set(d, CP_NETWORK);
  } else if (type != CP_END && type != CP_OTHER) {
    // CP_OTHER is kept like CP_END, as the verification chosen in the advanced dialog goes with
    // this entry.
    DD::adj_cp_type::set(d, CP_END);
  }
  // The label is visible just where vga_ls_fill_vcb takes an empty CP name: a neighbour still to
  // be learnt on a link that is not on demand.
  map(ls->cp_option_label, choice == ls->appn_learn && !on_demand_chosen(ls));
  DD::cp_cp_sessions::set(d, cp_cp_rule(ls, node, choice));
  DD::default_nn_server::set(d, node_type(node) == VGA_NODE_TYPE_END && choice == ls->appn_network ? 1 : 0);
  branch_rule(ls, node, choice);
}

void vga_ls_display_dialog(VGA_LS_DESC *ls, VGA_LS *stored, VGA_NODE *node, NB_USHORT copy) {
  // Setting the name fields runs their callbacks; while this is set vga_ls_cp_name_change leaves
  // the stored TG number alone.
  ls->filling = 1;
  unsigned char *d = ls->def_data;
  // 1. The traffic frames.
  if (ls->indep_only) {
    if (mpc_link(ls)) {
      show(ls->traffic_frame, false);
      show(ls->dep_frame, false);
      show(ls->indep_frame, true);
    }
    ls->traffic_choice = ls->indep_toggle;
  } else {
    show(ls->traffic_frame, true);
  }
  // 2. Name and port.
  if (stored == nullptr || copy) {
    vga_lsdlg_get_default_name(ls->ls_dialog, ls);
  } else {
    char name[9];
    std::memcpy(name, stored->name, 8);
    name[8] = '\0';
    vga_strip_spaces(name);
    set_text(ls->ls_name, name);
  }
  {
    char port[9];
    std::memcpy(port, DD::port_name::ptr(d), 8);
    port[8] = '\0';
    // Zeros become blanks so that an unset name is stripped to an empty text. The loop also
    // overwrites the terminator, which is why it is set again.
    for (char &c : port) c = c == '\0' ? ' ' : c;
    port[8] = '\0';
    vga_strip_spaces(port);
    set_text(ls->port_name, port);  // vga_ls_port_changed follows it
  }
  // 3. Activation.
  const NB_UCHAR type = DD::adj_cp_type::get(d);
  if (DD::initially_active::get(d) == 1) {
    choose(ls->act_type, ls->act_type_init);
  } else if (DD::on_demand::get(d) == 1) {
    choose(ls->act_type, ls->act_type_demand);
    // The original already holds its number towards this CP, so a copy with an independent
    // adjacent type gets the lowest free one; 0, when none is left, makes vga_ls_fill_vcb report
    // it.
    if (copy && (type == CP_LEARN || type == CP_NETWORK || type == CP_END || type == CP_OTHER))
      DD::tg_number::set(d, vga_ls_get_unused_tg_number(node, DD::adj_cp_name::ptr(d)));
  } else {
    choose(ls->act_type, ls->act_type_user);
  }
  // 4. Dependent traffic.
  if (!ls->indep_only) {
    show(ls->node_type_pu_conc, offers_pu_conc(node));
    show(ls->node_type_dlur, offers_dlur(node));
    show(ls->node_type, offers_pu_conc(node) || offers_dlur(node));
    Widget nt = ls->node_type_host;
    // Any sign of a host link decides before the service is looked at: a host type or the host
    // flag alone is enough.
    if (!(type == NAP_HOST_XID3 || type == VGA_HOST_XID0 || DD::host_link::get(d))) {
      switch (DD::dspu_services::get(d)) {
        case DSPU_NONE: nt = ls->node_type_host; break;
        case DSPU_PU_CONC: nt = ls->node_type_pu_conc; break;
        case DSPU_DLUR: nt = ls->node_type_dlur; break;
        default: V0_ASSERT(DD::dspu_services::get(d) <= DSPU_DLUR); break;
      }
    }
    choose(ls->node_type, nt);
    if (nt == ls->node_type_dlur) {
      show(ls->dlur_frame, true);
      char text[32];
      unsigned char pu[8];
      // The name is stored in EBCDIC, perhaps with zeros at the end. It is converted in a copy,
      // and zeros become blanks so that they can be stripped.
      std::memcpy(pu, DD::dspu_name::ptr(d), 8);
      nba_ebcdic_to_local(pu, 8);
      std::memcpy(text, pu, 8);
      text[8] = '\0';
      for (int i = 0; i < 8; ++i) text[i] = text[i] == '\0' ? ' ' : text[i];
      vga_strip_spaces(text);
      set_text(ls->pu_name, empty_name(DD::dspu_name::ptr(d)) ? "" : text);
      vga_get_fq_net_name(text, DD::dlus_name::ptr(d));
      set_text(ls->dlus_net_name, text);
      vga_get_fq_name(text, DD::dlus_name::ptr(d));
      set_text(ls->dlus_name, text);
    } else {
      show(ls->dlur_frame, false);
      set_text(ls->pu_name, "");
      set_text(ls->dlus_net_name, "");
      set_text(ls->dlus_name, "");
    }
    const unsigned char *send = DD::node_id_send::ptr(d);
    // An all-zero send ID shows the node's own ID. vga_ls_fill_vcb turns an unchanged one back
    // into zeros.
    show_node_id(ls->id_send_block, ls->id_send_number, zero(send, 4) ? own_node_id(node) : send);
    show_node_id(ls->id_rcv_block, ls->id_rcv_number, DD::node_id_rcv::ptr(d));
  }
  // 5. The adjacent CP.
  {
    char text[32];
    vga_get_fq_net_name(text, DD::adj_cp_name::ptr(d));
    set_text(ls->cp_net_name, text);
    vga_get_fq_name(text, DD::adj_cp_name::ptr(d));
    set_text(ls->cp_name, text);
  }
  // 6. The APPN choice.
  const bool demand = DD::on_demand::get(d) == 1 && DD::initially_active::get(d) != 1;
  Widget appn = ls->appn_end;
  if (!len_node(node)) {
    // A link without a CP name counts as one to be learnt even when its stored type says
    // otherwise. On a LEN node the choice stays on the end node, and the menu is hidden.
    if (type == CP_LEARN || zero(DD::adj_cp_name::ptr(d), 17))
      appn = ls->appn_learn;
    else if (type == CP_NETWORK)
      appn = ls->appn_network;
  }
  choose(ls->appn_type, appn);
  map(ls->cp_option_label, appn == ls->appn_learn && !demand);
  XtSetSensitive(ls->appn_learn, demand ? False : True);
  show(ls->appn_type_label, !len_node(node));
  show(ls->appn_type, !len_node(node));
  show(ls->cp_option_label, !len_node(node));
  // 7. The branch link type.
  show(ls->branch_link_type_label, branch_node(node));
  show(ls->branch_link_type_menu, branch_node(node));
  if (branch_node(node)) {
    if (appn == ls->appn_network) {
      XtSetSensitive(ls->branch_link_type_down, False);
      choose(ls->branch_link_type_menu, ls->branch_link_type_up);
    } else {
      XtSetSensitive(ls->branch_link_type_down, True);
      const NB_UCHAR b = DD::branch_link_type::get(d);
      V0_ASSERT(b == BRANCH_DOWNLINK || b == BRANCH_UPLINK || b == 0 || b == 4 || b == 255);
      choose(ls->branch_link_type_menu, b == BRANCH_DOWNLINK ? ls->branch_link_type_down : ls->branch_link_type_up);
    }
  }
  // 8. Traffic.
  if (ls->indep_only) {
    XmToggleButtonSetState(ls->indep_toggle, True, False);
  } else {
    Widget t = ls->dep_toggle;
    // Type 0 with neither host flag nor service gives independent traffic; type 0 with the host
    // flag, as a new link station may have, gives mixed traffic; a host type gives dependent
    // traffic.
    if (!(type == NAP_HOST_XID3 || type == VGA_HOST_XID0) && DD::host_link::get(d) == 0 &&
        DD::dspu_services::get(d) == DSPU_NONE) {
      t = ls->indep_toggle;
    } else if (type == CP_LEARN || type == CP_NETWORK || type == CP_END || type == CP_OTHER) {
      t = ls->any_toggle;
    }
    for (Widget other : {ls->indep_toggle, ls->dep_toggle, ls->any_toggle})
      if (other != t) XmToggleButtonSetState(other, False, False);
    // Cleared so that the test below can tell whether the callback ran. The callback does nothing
    // if the dialog is not displayed yet, and the rules are then applied directly.
    ls->traffic_choice = nullptr;
    XmToggleButtonSetState(t, True, True);  // the traffic rules follow
    if (ls->traffic_choice != t) apply_traffic(ls, t);
  }
  // 9. The description.
  {
    char text[33];
    std::memcpy(text, DD::description::ptr(d), 32);
    text[31] = '\0';
    set_text(ls->description, text);
  }
  relayout(ls);
  ls->filling = 0;
}

// ================================================================ the common callbacks
void vga_ls_act_menu(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  if (ls == nullptr) return;
  choose(ls->act_type, w);
  unsigned char *d = ls->def_data;
  if (w == ls->act_type_demand) {
    // On demand, a neighbour still to be learnt becomes an end node and the entry for learning is
    // disabled. Sessions and reactivation are switched off with it.
    map(ls->cp_option_label, false);
    if (choice_of(ls->appn_type) == ls->appn_learn) vga_ls_set_indep_type(ls, ls->appn_end);
    XtSetSensitive(ls->appn_learn, False);
    DD::cp_cp_sessions::set(d, 0);
    DD::reactivation::set(d, 0);
  } else {
    map(ls->cp_option_label, choice_of(ls->appn_type) == ls->appn_learn);
    XtSetSensitive(ls->appn_learn, True);
    // Only a 0 is replaced, so a count kept from before survives a change between the other two
    // activations.
    if (DD::reactivation::get(d) == 0) DD::reactivation::set(d, 65535);
  }
}

void vga_ls_appn_menu(Widget w, XtPointer, XtPointer) {
  if (VGA_LS_DESC *ls = ls_of_widget(w)) vga_ls_set_indep_type(ls, w);
}

void vga_ls_toggle(Widget w, XtPointer, XtPointer call_data) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  auto *cbs = static_cast<XmToggleButtonCallbackStruct *>(call_data);
  // The callback also comes for a toggle that is being cleared; acting on it would apply the rules
  // of the choice just left.
  if (ls == nullptr || !(cbs ? cbs->set : XmToggleButtonGetState(w))) return;
  apply_traffic(ls, w);
}

void vga_ls_type_menu(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  if (ls == nullptr || ls->indep_only) return;
  choose(ls->node_type, w);
  show(ls->dlur_frame, w == ls->node_type_dlur);
  relayout(ls);
  // With mixed traffic the adjacent CP type describes the independent partner, so the node type
  // must not overwrite it.
  if (ls->traffic_choice != ls->dep_toggle) return;
  unsigned char *d = ls->def_data;
  const NB_UCHAR type = DD::adj_cp_type::get(d);
  if (w == ls->node_type_host) {
    if (type != NAP_HOST_XID3 && !(type == VGA_HOST_XID0 && !mpc_link(ls))) DD::adj_cp_type::set(d, NAP_HOST_XID3);
  } else if (type != NAP_DSPU_XID && type != NAP_DSPU_NOXID) {
    DD::adj_cp_type::set(d, NAP_DSPU_XID);
  }
}

void vga_ls_cp_name_change(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  if (ls == nullptr || ls->filling) return;
  unsigned char fq[17];
  // The number is dropped only once both fields form a full name, not at every key; an incomplete
  // name leaves it.
  if (vga_build_fq_name_text(field_text(ls->cp_net_name, 8).c_str(), field_text(ls->cp_name, 8).c_str(), fq))
    DD::tg_number::set(ls->def_data, 0);
}

void vga_ls_port_select(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) return;
  Widget list = nullptr;
  for (auto *p = static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree)); p;
       p = static_cast<VGA_PORT *>(ntl_avl_next(&p->node_leaf))) {
    if (p->corr == 0 || port_dlc_kind(p) != ls->dlc_type) continue;
    if (list == nullptr) list = vga_get_popup_list(w, port_chosen, ls, 0);
    if (list == nullptr) return;
    char name[9];
    std::memcpy(name, p->name, 8);
    name[8] = '\0';
    vga_strip_spaces(name);
    add_item(list, name);
  }
  if (list) show_list(list);
}

void vga_ls_node_select(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) return;
  Widget list = nullptr;
  if (!len_node(node) && !on_demand_chosen(ls)) {
    list = vga_get_popup_list(w, node_chosen, ls, 0);
    if (list == nullptr) return;
    add_item(list, vga_msg(VMSG(439)));
  }
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    if (!sys->real || sys == node->network_fake_rem_sys) continue;
    if (list == nullptr) list = vga_get_popup_list(w, node_chosen, ls, 0);
    if (list == nullptr) return;
    char net[16], name[16], text[40];
    vga_get_fq_net_name(net, sys->name);
    vga_get_fq_name(name, sys->name);
    nb_sprintf(text, sizeof text, "%s.%s", net, name);
    add_item(list, text);
  }
  if (list == nullptr) {
    vga_display_info_dialog(ls->ls_dialog, VMSG(471), "indepparams", nullptr, 0, "cs",
                            static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
    return;
  }
  show_list(list);
}

void vga_ls_port_changed(Widget w, XtPointer, XtPointer) {
  VGA_LS_DESC *ls = ls_of_widget(w);
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) return;
  unsigned char key[8];
  blank_padded(field_text(ls->port_name, 8), key);
  VGA_PORT *port = port_named(node, key);
  // Follows every edit, so the handle is 0 while the text names no port. vga_ls_port() and the HPR
  // check of the advanced dialogs rely on it; the DLC kind is not looked at here but in
  // vga_ls_fill_vcb.
  ls->port_handle = port ? port->corr : 0;
}

// ================================================================ the checks
NB_USHORT vga_ls_fill_vcb(VGA_DEF_DESC *desc, VGA_LS_DESC *ls, unsigned char *b, VGA_LS *stored, VGA_NODE *node,
                          NB_USHORT ask_flags, NB_USHORT *redefine, VGA_PORT **out_port) {
  // changed collects the differences that call for a delete before the define, such as a new name,
  // port or PU name, and ends as *redefine. unlisted notes that the neighbour is no defined remote
  // node.
  bool changed = false, unlisted = false;
  *redefine = 0;
  if (out_port) *out_port = nullptr;
  ls->want.define_remote = 0;
  // 1. The name.
  const std::string name_text = field_text(ls->ls_name, 8);
  if (name_text.empty()) {
    error(ls, VMSG(477), "nolsname", ls->ls_name);
    return 0;
  }
  unsigned char name[8];
  blank_padded(name_text, name);
  VGA_LS *same = link_station_named(node, name);
  // A changed link station finds itself under its old name, so a hit is a duplicate only after
  // renaming or for a new one.
  const bool renamed = stored != nullptr && vga_compare_asc8(stored->name, name) != 0;
  if (same != nullptr && (stored == nullptr || renamed)) {
    error(ls, VMSG(441), "duplsname", ls->ls_name);
    return 0;
  }
  B::ls_name::set(b, name);
  if (renamed) changed = true;
  // 2. The port.
  const std::string port_text = field_text(ls->port_name, 8);
  if (port_text.empty()) {
    error(ls, VMSG(479), "noportname", ls->port_name);
    return 0;
  }
  unsigned char port_key[8];
  blank_padded(port_text, port_key);
  VGA_PORT *port = port_named(node, port_key);
  // The name can be typed as well as picked, so what vga_ls_port_select filters out has to be
  // refused here too.
  if (port == nullptr || port->corr == 0 || port_dlc_kind(port) != ls->dlc_type) {
    error(ls, VMSG(450), "invalidportname", ls->port_name);
    return 0;
  }
  if (stored != nullptr && stored->parent != port) changed = true;
  B::port_name::set(b, port->name);
  if (out_port) *out_port = port;
  const NB_UCHAR port_type = P::port_type::get(port->vcb);
  const NB_UCHAR link_role = P::link_role::get(port->vcb);
  // 3. The activation.
  const Widget act = choice_of(ls->act_type);
  const bool demand = act == ls->act_type_demand;
  if (act == ls->act_type_init) {
    // Without on demand the TG number and the limited resource flag are cleared, so that values
    // left from an earlier on-demand choice are not sent.
    B::initially_active::set(b, 1);
    B::on_demand::set(b, 0);
    B::tg_number::set(b, 0);
    B::limited_resource::set(b, 0);
  } else if (demand) {
    B::initially_active::set(b, 0);
    B::on_demand::set(b, 1);
    // On a port of type 1 the link is no limited resource. Elsewhere an on-demand link has to be
    // one, and a nonzero value already set is kept.
    if (port_type == 1)
      B::limited_resource::set(b, 0);
    else if (B::limited_resource::get(b) == 0)
      B::limited_resource::set(b, 1);
  } else {
    B::initially_active::set(b, 0);
    B::on_demand::set(b, 0);
    B::tg_number::set(b, 0);
    B::limited_resource::set(b, 0);
  }
  // 4. Independent traffic.
  const bool dependent_only = !ls->indep_only && toggled(ls->dep_toggle);
  if (!dependent_only) {
    // An incomplete name is accepted only for a neighbour to be learnt, on a link not on demand
    // and a node that is not LEN; it is then stored as zeros.
    const bool required = len_node(node) || demand || choice_of(ls->appn_type) != ls->appn_learn;
    unsigned char cp[17];
    const std::string net = field_text(ls->cp_net_name, 8), cpn = field_text(ls->cp_name, 8);
    if (!vga_build_fq_name_text(net.c_str(), cpn.c_str(), cp)) {
      if (required) {
        error(ls, (len_node(node) || demand) ? VMSG(480) : VMSG(489), "indepparams", ls->cp_net_name);
        return 0;
      }
      std::memset(cp, 0, 17);
    }
    B::adj_cp_name::set(b, cp);
    const bool named = !zero(cp, 17);
    if (named && std::memcmp(cp, own_cp(node), 17) == 0) {
      error(ls, VMSG(486), "samecpname", ls->cp_name);
      return 0;
    }
    const NB_UCHAR type = B::adj_cp_type::get(b);
    if (type == CP_LEARN && demand) {
      error(ls, VMSG(437), "demandnotype", ls->appn_type);
      return 0;
    }
    if (named) {
      for (auto *o = static_cast<VGA_LS *>(AVL_FIRST(node->ls_tree)); o;
           o = static_cast<VGA_LS *>(ntl_avl_next(&o->node_leaf))) {
        // Parallel links to one CP have to agree on its type. 3 against 2 is refused with 434,
        // while 0 against 2 passes because one side is still to be learnt. Type 5 allows no second
        // link at all, so even 5 against 5 is refused with 470.
        if (o == stored || o->vcb_size < E::size || std::memcmp(E::adjacent_name::ptr(o->vcb), cp, 17) != 0) continue;
        const NB_UCHAR other = E::adjacent_cp_type::get(o->vcb);
        NB_USHORT message = 0;
        if (type == CP_OTHER || other == CP_OTHER)
          message = VMSG(470);
        else if (type != 0 && other != 0 && type != other)
          message = VMSG(434);
        if (message != 0) {
          vga_display_error_dialog(ls->ls_dialog, message, message == VMSG(470) ? "indepparams" : "dupcpname",
                                   nullptr, 0, "cs", 8, o->name);
          focus(ls->cp_name);
          return 0;
        }
      }
      auto *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, cp));
      unlisted = sys == nullptr || !sys->real;
      if (demand) {
        NB_UCHAR tg = B::tg_number::get(b);
        // 0 asks for the lowest free number. A number already in the define data is checked
        // against the other links to this CP instead, as another may have taken it since.
        if (tg == 0) {
          tg = vga_ls_get_unused_tg_number(node, cp);
          if (tg == 0) {
            vga_display_error_dialog(ls->ls_dialog, VMSG(475), "nofreetgno", nullptr, 0, "");
            return 0;
          }
          B::tg_number::set(b, tg);
        } else {
          for (auto *o = static_cast<VGA_LS *>(AVL_FIRST(node->ls_tree)); o;
               o = static_cast<VGA_LS *>(ntl_avl_next(&o->node_leaf))) {
            if (o == stored || o->vcb_size < E::size) continue;
            if (std::memcmp(E::adjacent_name::ptr(o->vcb), cp, 17) == 0 && E::tg_number_def::get(o->vcb) == tg) {
              vga_display_error_dialog(ls->ls_dialog, VMSG(424), "invalidtgno", nullptr, 0, "l l", 1L, 20L);
              return 0;
            }
          }
        }
      }
    }
    if (branch_node(node)) {
      const Widget bt = choice_of(ls->branch_link_type_menu);
      V0_ASSERT(bt == ls->branch_link_type_down || bt == ls->branch_link_type_up);
      B::branch_link_type::set(b, bt == ls->branch_link_type_down ? BRANCH_DOWNLINK : BRANCH_UPLINK);
    } else {
      B::branch_link_type::set(b, 0);
    }
  } else {
    // The adjacent CP type is not cleared with the rest: for dependent traffic it carries the host
    // or downstream kind that step 8 reads.
    B::adj_cp_name::fill(b, 0);
    B::tg_number::set(b, 0);
    B::cp_cp_sessions::set(b, 0);
    B::hpr_support::set(b, 0);
  }
  // 5. Dependent traffic.
  if (ls->indep_only || toggled(ls->indep_toggle)) {
    B::host_link::set(b, 0);
    B::local_pu_name::fill(b, 0);
    B::dspu_services::set(b, DSPU_NONE);
    B::dspu_name::fill(b, 0);
  } else {
    const Widget nt = choice_of(ls->node_type);
    unsigned char pu[8];
    // The PU name proposed from the link station's name, or the one it kept.
    auto proposed = [&](const unsigned char *stored_pu) {
      // A stored PU name equal to the link station's old name counts as derived from it and
      // follows the new one; a different name is kept. With link station and PU both LINK0,
      // renaming to LINK1 derives the PU name anew, while a PU called HOSTPU stays. The names are
      // compared in EBCDIC, the form in which PU names are stored.
      if (stored != nullptr && !empty_name(stored_pu)) {
        unsigned char own[8];
        std::memcpy(own, stored->name, 8);
        nba_local_to_ebcdic(own, 8);
        if (std::memcmp(stored_pu, own, 8) != 0) {
          std::memcpy(pu, stored_pu, 8);
          return;
        }
      }
      vga_ls_to_pu_name(pu, reinterpret_cast<const char *>(B::ls_name::ptr(b)), stored, node);
    };
    if (nt == ls->node_type_dlur) {
      B::host_link::set(b, 0);
      B::local_pu_name::fill(b, 0);
      B::dspu_services::set(b, DSPU_DLUR);
      const std::string pu_text = field_text(ls->pu_name, 8);
      if (pu_text.empty()) {
        error(ls, VMSG(476), "depparams", ls->pu_name);
        return 0;
      }
      blank_padded(pu_text, pu);
      nba_local_to_ebcdic(pu, 8);
      B::dspu_name::set(b, pu);
      if (stored != nullptr && std::memcmp(E::downstream_pu_name::ptr(stored->vcb), pu, 8) != 0) changed = true;
      unsigned char dlus[17];
      if (!vga_build_fq_name_text(field_text(ls->dlus_net_name, 8).c_str(), field_text(ls->dlus_name, 8).c_str(),
                                  dlus)) {
        error(ls, VMSG(474), "nodlus", ls->dlus_net_name);
        return 0;
      }
      B::dlus_name::set(b, dlus);
    } else if (nt == ls->node_type_pu_conc) {
      B::host_link::set(b, 0);
      B::local_pu_name::fill(b, 0);
      B::dlus_name::fill(b, 0);
      B::part_411::fill(b, 0);
      B::dspu_services::set(b, DSPU_PU_CONC);
      proposed(stored ? E::downstream_pu_name::ptr(stored->vcb) : nullptr);
      B::dspu_name::set(b, pu);
    } else {
      B::host_link::set(b, 1);
      B::dspu_services::set(b, DSPU_NONE);
      B::dspu_name::fill(b, 0);
      B::dlus_name::fill(b, 0);
      B::part_411::fill(b, 0);
      proposed(stored ? E::local_pu_name::ptr(stored->vcb) : nullptr);
      B::local_pu_name::set(b, pu);
    }
    // The focus goes to where the name came from: the PU field for DLUR, otherwise the link
    // station name.
    if (pu_name_clash(node, pu, stored)) {
      if (nt == ls->node_type_dlur)
        error(ls, VMSG(482), "taskconn", ls->pu_name);
      else
        error(ls, VMSG(472), "lspunameclash", ls->ls_name);
      return 0;
    }
    unsigned char id[4] = {};
    if (!vga_get_node_id(ls->id_send_block, ls->id_send_number, id, VMSG(481), "depparams", VMSG(448), "depparams",
                         ls->ls_dialog))
      return 0;
    // The field showed the node's own ID for an all-zero one. If it still does, zeros are stored
    // again, so that opening the dialog and pressing OK does not change the definition.
    if (zero(DD::node_id_send::ptr(ls->def_data), 4) && std::memcmp(id, own_node_id(node), 4) == 0)
      std::memset(id, 0, 4);
    B::node_id_send::set(b, id);
    std::memset(id, 0, 4);
    if (!vga_get_node_id(ls->id_rcv_block, ls->id_rcv_number, id, 0, nullptr, VMSG(447), "depparams", ls->ls_dialog))
      return 0;
    B::node_id_rcv::set(b, id);
  }
  // 6. The description.
  B::description::fill(b, 0);
  vga_kit_get_text(ls->description, reinterpret_cast<char *>(B::description::ptr(b)), 31, '\0');
  B::description::ptr(b)[31] = 0;
  // 7. A changed host or DSPU choice.
  if (stored != nullptr && (E::host_link::get(stored->vcb) != B::host_link::get(b) ||
                            E::dspu_services::get(stored->vcb) != B::dspu_services::get(b)))
    changed = true;
  // 8. The port's link role.
  const NB_UCHAR type = B::adj_cp_type::get(b);
  // A port with link role 1 serves downstream PUs and takes no host link. If the node offers no
  // such service, the node type menu is hidden, so the focus goes to the independent toggle as the
  // way out.
  if (host_link(type, B::host_link::get(b)) && link_role == 1) {
    const bool neither = !offers_pu_conc(node) && !offers_dlur(node);
    vga_display_error_dialog(ls->ls_dialog, neither ? VMSG(438) : VMSG(446), "sdlcparams", nullptr, 0, "cs", 8,
                             port->name);
    focus(neither ? ls->indep_toggle : ls->node_type);
    return 0;
  }
  // The opposite case: on a port with link role 2 downstream links are refused, whether the type
  // or the service shows it.
  if ((type == NAP_DSPU_XID || type == NAP_DSPU_NOXID || B::dspu_services::get(b) != DSPU_NONE) && link_role == 2) {
    vga_display_error_dialog(ls->ls_dialog, VMSG(440), "sdlcparams", nullptr, 0, "cs", 8, port->name);
    focus(ls->node_type);
    return 0;
  }
  // 9. The link address.
  std::size_t count = 0;
  // Links on a port of type 2 and IP links may share an address.
  const bool unique = port_type != 2 && ls->dlc_type != VGA_DLC_IP;
  const std::size_t my_len = std::min<std::size_t>(B::address_length::get(b), B::address::width);
  for (auto *o = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree)); o; o = static_cast<VGA_LS *>(ntl_avl_next(&o->leaf))) {
    if (o == stored || o->vcb_size < E::size) continue;
    const std::size_t other_len = std::min<std::size_t>(E::address_length::get(o->vcb), E::address::width);
    if (unique && vga_ls_same_address(B::address::ptr(b), my_len, E::address::ptr(o->vcb), other_len)) {
      const bool dynamic = E::dynamic::get(o->vcb) == 1;
      NB_USHORT named = 0, implicit = 0;
      const char *key = nullptr;
      switch (ls->dlc_type) {
        case VGA_DLC_SDLC: named = VMSG(466), implicit = VMSG(467), key = "duppoll"; break;
        case VGA_DLC_QLLC: named = VMSG(455), implicit = VMSG(456), key = "dupaddress"; break;
        case VGA_DLC_FR: named = VMSG(460), implicit = VMSG(461), key = "dupfraddress"; break;
        case VGA_DLC_TR:
        case VGA_DLC_FDDI:
        case VGA_DLC_ETHER: named = VMSG(462), implicit = VMSG(463), key = "dupmac"; break;
        default: break;  // channel links: refused without a box
      }
      if (key != nullptr) {
        if (dynamic)
          vga_display_error_dialog(ls->ls_dialog, implicit, key, nullptr, 0, "es", 17, E::adjacent_cp_name::ptr(o->vcb));
        else
          vga_display_error_dialog(ls->ls_dialog, named, key, nullptr, 0, "cs", 8, o->name);
      }
      focus(ls->family->address_field ? ls->family->address_field(desc) : nullptr);
      return 0;
    }
    ++count;
  }
  // 10. The activation limit of a new link station.
  if (stored == nullptr) {
    const NB_USHORT total = P::total_limit::get(port->vcb), outbound = P::outbound_limit::get(port->vcb);
    // With a total limit of 2 and two link stations present, a third is refused on a port of type
    // 1, unless the outbound limit is 2 as well. A channel port takes a single link station.
    if ((port_type == 1 && total <= count && outbound < total) || (ls->dlc_type == VGA_DLC_CHNL && count != 0)) {
      vga_display_error_dialog(ls->ls_dialog, VMSG(443), "actlslimit", nullptr, 0, "");
      return 0;
    }
  }
  // 11. An adjacent node that is no defined remote node, on a LEN node.
  if (ask_flags & VGA_LS_ASK_REMOTE_NODE) ls->remote_answer = 0;
  if (unlisted && len_node(node)) {
    // The run stops here while the answer is open; remote_yes or remote_no then starts the define
    // over with the answer recorded.
    if (!vga_kit_ask(desc, ask_flags, VGA_LS_ASK_REMOTE_NODE, remote_yes, remote_no, VMSG(453), "defremsys", 1, "es",
                     17, B::adj_cp_name::ptr(b)))
      return 0;
    if (ls->remote_answer) {
      ls->want.define_remote = 1;
      std::memcpy(ls->want.remote_name, B::adj_cp_name::ptr(b), 17);
    }
  }
  // changed is set only together with a stored link station, so stored is not null from here on.
  // Without a change of that kind the define goes over the existing one and no delete is needed.
  if (!changed) return 1;
  // 13. Defined again: not while its PU has LUs.
  const bool was_host = host_link(E::adjacent_cp_type::get(stored->vcb), E::host_link::get(stored->vcb));
  const VGA_PU *pu = stored->pu_entry;
  // A PU that still has LUs blocks the delete and the new define. Only a PU that matches the
  // former kind of link counts: local for a host link, downstream for the others.
  if (pu != nullptr && ((was_host && pu->pu_type == VGA_PU_TYPE_LOCAL) || (!was_host && pu->pu_type == VGA_PU_TYPE_DOWN)) &&
      pu_has_lus(pu)) {
    vga_display_error_dialog(ls->ls_dialog, VMSG(454), "cantchangelshaslus", nullptr, 0, "");
    return 0;
  }
  *redefine = 1;
  return 1;
}

// ================================================================ the define cycle
NB_USHORT vga_ls_issue(VGA_DEF_DESC *def, VGA_LS_DESC *ls, NB_USHORT ask_flags) {
  // A chain still running makes a second OK do nothing, since want is in use until it ends.
  if (def == nullptr || ls == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr) return 1;
  VGA_LS *stored = stored_ls(ls);
  if (stored != nullptr) {
    // Dynamic and active link stations are refused before any field is read; both return 1, as the
    // box has told the user.
    if (E::dynamic::get(stored->vcb) == 1) {
      vga_display_error_dialog(ls->ls_dialog, VMSG(389), "cantchangeimpls", nullptr, 0, "cs", 8, stored->name);
      return 1;
    }
    if (E::state::get(stored->vcb) != VGA_RES_INACTIVE) {
      vga_display_error_dialog(ls->ls_dialog, VMSG(387), "cantchangelsactive", nullptr, 0, "");
      return 1;
    }
  }
  VGA_LS_WANT &w = ls->want;
  std::memset(w.block, 0, sizeof w.block);
  vga_vcb(w.block)->opcode = NAP_DEFINE_LS;
  // The block starts from the define data, so settings without a field in this dialog, such as
  // those of the advanced dialog, are carried along. The family's build, the common checks and its
  // finish then work on it in this order; the checks compare the address in the block, so it must
  // be there before they run.
  B::def_data::set(w.block, ls->def_data);
  const NB_ULONG size = ls->family->build(def, w.block, sizeof w.block, ask_flags);
  if (size == 0) return 1;
  NB_USHORT redefine = 0;
  VGA_PORT *port = nullptr;
  if (!vga_ls_fill_vcb(def, ls, w.block, stored, node, ask_flags, &redefine, &port)) return 1;
  ls->family->finish(def, w.block, size);
  w.size = size;
  w.redefine = redefine;
  w.remote_done = 0;
  w.port_handle = port ? port->corr : 0;
  if (vga_kit_start(def, 0) == 0) return 0;
  return step(def, ls);
}

void vga_ls_del_ls_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_LS);
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  // The store is brought up to date even when the dialog has gone, because the node has already
  // deleted the link station.
  if (a.node) vga_process_del_ls(work, a.node);
  // Marks the chain, so that a later failure can say that the old link station is gone;
  // vga_ls_define_done looks at deleted_old.
  vga_kit_deleted_old(a);
  VGA_LS_DESC *ls = answer_ls(a);
  if (ls == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  a.desc->common.parent_item = nullptr;  // the store has let the dialog go; it defines the link station anew
  go_on(a.desc, ls);
}

void vga_ls_def_rem_sys_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  using D = VGA_DEF_DIRECTORY_LAYOUT;
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  void *made = nullptr;
  if (a.node) vga_process_def_dir(work, a.node, &made);
  VGA_LS_DESC *ls = answer_ls(a);
  if (ls == nullptr || a.node == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  // Serves two verbs in turn: the first defines the neighbour's CP as an end node, the second its
  // CP LU. The type in the answer tells which one it is.
  if (D::resource_type::get(b) == VGA_DIR_TYPE_END_NODE) {
    const unsigned char *name = D::resource_name::ptr(b);
    // If the name clashes with an LU already known, the second verb is left out and the chain goes
    // on.
    if (vga_check_fq_name_plu_clash(name, a.node, 1, VGA_DIR_TYPE_LU) == nullptr &&
        vga_check_fq_name_local_clash(name, a.node) == nullptr) {
      char text[32];
      vga_remnd_description_of(VMSG(484), text);
      if (!vga_kit_queued(a.desc, vga_issue_def_dir_cp_lu(a.node, name, D::resource_type::get(b), text,
                                                          vga_kit_corr(a.desc), vga_ls_def_rem_sys_cb)))
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      // remote_done stays 0 here; the answer for the CP LU comes back to this callback and takes
      // the other branch.
      return;
    }
  } else {
    auto *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&a.node->rem_sys_tree, D::parent_name::ptr(b)));
    VGA_DIALOG_DESC *over = a.node->gui_data.node_window ? a.node->gui_data.node_window : gvga_main_dialog;
    // Reached for the CP LU, whose parent is the remote node just defined; its row is expanded
    // before the user is told of it.
    if (sys != nullptr && a.node->gui_data.node_window) vga_expand_viewer(&a.node->remote_viewer_root, &sys->viewer);
    vga_display_info_dialog(over, VMSG(452), "autolsremncplu", nullptr, 0, "es", 17, D::resource_name::ptr(b));
  }
  ls->want.remote_done = 1;
  go_on(a.desc, ls);
}

void vga_ls_define_done(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DEFINE_LS);
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (!a.ok) {
    // This state check has a text of its own. If the old link station was already deleted, that
    // text is put into the kit's failure message, so the user learns of both.
    if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == 0x15540000u) {
      if (a.desc != nullptr) {
        if (a.chain->deleted_old) {
          vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(1), "deflsbadtg", nullptr, 0, "s",
                                   vga_msg(VMSG(384)));
        } else {
          vga_display_error_dialog(&a.desc->common, VMSG(384), "deflsbadtg", nullptr, 0, "");
        }
        vga_kit_refused(a.desc);  // ends the chain
      } else {
        vga_kit_end(a.chain);
      }
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_LS *rec = nullptr;
  // Stored before the dialog is considered, so the link station is recorded even if the dialog was
  // closed. rec stays null without a node, and the dialog and window updates below are then
  // skipped.
  if (a.node) vga_process_def_ls(work, a.node, &rec);
  VGA_LS_DESC *ls = answer_ls(a);
  // After Apply the dialog stays open. One that changes a link station is tied to the new record,
  // in both directions, and takes the accepted block as its define data, so the next Apply starts
  // from what the node has. One that adds gets the next free name, which works only because the
  // store already holds this one.
  if (ls != nullptr && rec != nullptr && a.desc->apply_flag) {
    if (!a.desc->new_flag) {
      a.desc->common.parent_item = rec;
      rec->gui_data.dialog = &a.desc->common;
      std::memcpy(ls->def_data, B::def_data::ptr(work->vcb), VGA_LS_DEF_DATA_LEN);
    } else {
      vga_lsdlg_get_default_name(&a.desc->common, ls);
    }
  }
  if (ls != nullptr && rec != nullptr && a.node != nullptr && a.node->gui_data.node_window != nullptr) {
    vga_viewer_set_view(&rec->viewer, &a.node->connectivity_viewer_root);
    vga_nodew_ls_select(rec, 0, 0);
    vga_nodew_set_button_states(a.node->gui_data.node_window);
  }
  vga_kit_step_done(a);
}

void vga_ls_close(VGA_LS_DESC *ls) {
  // A reopened dialog must not find an old block, answer or filling mark.
  vga_kit_wipe(&ls->want, sizeof ls->want);
  ls->remote_answer = 0;
  ls->filling = 0;
}

void vga_install_ls_dialogs() {
  vga_install_llc2_ls_dialog();
  vga_install_qllc_ls_dialog();
}
