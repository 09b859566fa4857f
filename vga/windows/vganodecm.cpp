// The node window's commands.  Each finds the window's descriptor in the
// user data of the widget that called it and the node in the descriptor's
// parent item; the checks in front of a command explain in an information
// box why nothing can be done yet.
#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgastopl.h"
#include "vga/windows/vgastrtl.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofms.h"
#include "vga/frame/vgautil.h"
#include "vga/windows/vgawin.h"

// Turns the node window's menu, toolbar and button callbacks into either an open request or a
// direct start or stop call. A command resolves its widget to a window and node, runs its checks,
// picks the record it acts on from the viewer selection, and hands a request to vga_open_request.
// That function notes the request here and looks up the display procedure in open_procs, which
// must have been filled through vga_set_open_proc beforehand. Start and Stop open a dialog only
// for session activation or an undecided link station; their other actions call the node and
// connectivity functions directly.
VGA_NODEW_OPEN_REQUEST gvga_nodew_last_open = {};
NB_ULONG gvga_nodew_open_count = 0;

namespace {
// Passes null through, so a widget without a node window yields a null node and the callers need
// to test only the node.
VGA_NODE *node_of(VGA_NODEW_DESC *desc) {
  return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr;
}
// The dialog id is tested before the cast because the widget's descriptor may belong to some other
// dialog. The cast itself relies on the common descriptor sitting at the start of VGA_NODEW_DESC,
// so that member must stay first.
VGA_NODEW_DESC *desc_of_widget(Widget w) {
  VGA_DIALOG_DESC *dialog = w ? vga_widget_desc(w) : nullptr;
  return dialog && dialog->dialog_id == VGA_UID_NODEW ? reinterpret_cast<VGA_NODEW_DESC *>(dialog) : nullptr;
}
void info(VGA_NODE *node, NB_USHORT message, const char *help_key) {
  vga_display_info_dialog(vga_node_box_parent(node), message, help_key, nullptr, 0, "");
}

// Opening a dialog or window: through the table of display procedures.
void open(NB_USHORT what, VGA_NODE *node, void *record = nullptr, NB_USHORT copy = 0, NB_ULONG arg = 0,
          void *extra = nullptr, NB_ULONG arg2 = 0) {
  vga_open_request(VGA_NODEW_OPEN_REQUEST{what, node, record, copy, arg, arg2, extra});
}

// Indexed by VGA_NODEW_OPEN_*. The entries start as null, and a null entry makes vga_open_request
// show the not-available box instead of calling anything.
VGA_OPEN_PROC open_procs[VGA_NODEW_OPEN_COUNT] = {};

// ---------------------------------------------------------------- the two recurring tests
bool unconfigured(const VGA_NODE *node) { return node->node_state == VGA_NODE_STATE_UNCONFIGURED; }

// These two ports sit in the node's port tree like the others but do not count as a port the user
// defined, so has_port must skip them.
bool is_fake_port(const VGA_NODE *node, const VGA_PORT *port) {
  return port == node->dlur_fake_port || port == node->primary_line_fake_port;
}
// The tree being non-empty is not enough: a tree holding just the two fake ports gives false,
// while one further port gives true and ends the walk.
bool has_port(VGA_NODE *node) {
  for (VGA_PORT *port = static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree)); port;
       port = static_cast<VGA_PORT *>(ntl_avl_next(&port->node_leaf))) {
    if (!is_fake_port(node, port)) return true;
  }
  return false;
}
// Weaker than has_port: a node with no real port but with mistra_defaults set passes here. Such a
// node may define a partner LU, yet is still refused a dependent local LU or an LS routing entry,
// whose commands ask has_port.
bool has_connectivity(VGA_NODE *node) { return has_port(node) || node->mistra_defaults != nullptr; }
bool has_local_pu(VGA_NODE *node) { return node->local_pu_tree.first != nullptr; }
// Stricter than has_local_pu: the PUs are walked until one with a non-empty LU tree is found, so a
// node whose PUs are all without LUs gives false.
bool has_local_pu_with_lu(VGA_NODE *node) {
  for (VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu;
       pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    if (pu->lu_tree.first != nullptr) return true;
  }
  return false;
}

// The checks in front of most commands: unconfigured 215, then without
// connectivity 768.  True when the command may go on.
bool configured_with_connectivity(VGA_NODE *node) {
  if (unconfigured(node)) {
    info(node, VMSG(215), "tasknode");
    return false;
  }
  if (!has_connectivity(node)) {
    info(node, VMSG(768), "taskconn");
    return false;
  }
  return true;
}
// Callers with a more specific explanation pass their own message, such as 775 for the primary
// line; the help key stays the same. On false the box has already been requested, so the caller
// just returns.
bool configured(VGA_NODE *node, NB_USHORT message = VMSG(215)) {
  if (!unconfigured(node)) return true;
  info(node, message, "tasknode");
  return false;
}
// The checks of the LU 0 to 3 entries: unconfigured 215, no local PU 770.
bool lu03_allowed(VGA_NODE *node) {
  if (!configured(node)) return false;
  if (!has_local_pu(node)) {
    info(node, VMSG(770), "taskconn");
    return false;
  }
  return true;
}

// When the returned node is non-null, the descriptor stored through out is non-null too, because
// the node is read from it. Callers therefore test the node and then use the descriptor without a
// test of its own.
VGA_NODE *command_node(Widget w, VGA_NODEW_DESC **out = nullptr) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  if (out) *out = desc;
  return node_of(desc);
}

// The local LU of a selected LS routing entry or title, else none.
VGA_LU62 *selected_ls_routing_lu(VGA_NODEW_DESC *desc) {
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  void *record = vga_nodew_get_selection(desc, &type, &count, nullptr);
  if (record == nullptr) return nullptr;
  if (type == VGA_VIEWER_LSR) return static_cast<VGA_LS_ROUTING *>(record)->parent;
  if (type == VGA_VIEWER_LSR_TITLE) return static_cast<VGA_LU62 *>(record);
  return nullptr;
}

// Start and Stop refuse while the tool is read-only.
bool refused_read_only(VGA_NODE *node) {
  // True means the command was refused and the user has been told, so the caller must return
  // without acting.
  if (!gvga_read_only) return false;
  vga_display_error_dialog(vga_node_box_parent(node), VMSG(607), "readonly", nullptr, 0, "s", "sna");
  return true;
}

// The selection Start and Stop act on: the connectivity pane's when that
// pane is selected, else the local LUs pane's.
void *start_stop_selection(VGA_NODEW_DESC *desc, VGA_NODE *node, NB_UCHAR *type) {
  VGA_VIEWER_ROOT *root = &node->lu_viewer_root;
  if (desc->selected_pane == desc->top_pane) {
    root = &node->connectivity_viewer_root;
  } else if (desc->selected_pane != desc->middle_pane) {
    V0_ASSERT(desc->selected_pane == desc->middle_pane);
  }
  *type = 0;
  // The type was set to 0 above, so with nothing selected the caller gets a null record together
  // with a defined type.
  if (root->select_count <= 0) return nullptr;
  return vga_viewer_get_selection(root, type);
}

// The node of a port or link station, through its DLC.
VGA_NODE *port_node(const VGA_PORT *port) { return port && port->parent ? port->parent->parent : nullptr; }

// The DLC kind of a port (the port's DLC type).
bool port_kind(const VGA_PORT *port, NB_UCHAR *kind) {
  if (port == nullptr || port->vcb == nullptr) return false;
  *kind = VGA_PORT_ENTRY::dlc_type::get(port->vcb);
  return true;
}
}  // namespace

// ================================================================ dispatchers
void vga_display_port_dialog(VGA_PORT *port, NB_USHORT copy) {
  VGA_NODE *node = port_node(port);
  NB_UCHAR kind = 0;
  if (node == nullptr || !port_kind(port, &kind)) return;
  const NB_ULONG card = port->parent->card_index;
  switch (kind) {
    case VGA_DLC_SDLC: open(VGA_NODEW_OPEN_SDLC_PORT, node, port, copy, card); break;
    case VGA_DLC_QLLC: open(VGA_NODEW_OPEN_QLLC_PORT, node, port, copy, card); break;
    case VGA_DLC_TR:
    case VGA_DLC_FDDI:
    case VGA_DLC_ETHER:
    case VGA_DLC_FR: open(VGA_NODEW_OPEN_LLC2_PORT, node, port, copy, card); break;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: open(VGA_NODEW_OPEN_CHNL_PORT, node, port, copy, card); break;
    case VGA_DLC_IP: open(VGA_NODEW_OPEN_IP_PORT, node, port, copy, card); break;
    default:
      // A DLC kind without a port dialog.
      V0_ASSERT(kind == VGA_DLC_SDLC);
      break;
  }
}

// Chooses by the kind of the link station's port, since the station is reached through that port's
// DLC. Unlike the port requests these carry no card index: arg stays 0, which marks an existing
// link station for the LLC2 dialog.
void vga_nodew_display_ls_dialog(VGA_LS *ls, NB_USHORT copy) {
  VGA_PORT *port = ls ? ls->parent : nullptr;
  VGA_NODE *node = port_node(port);
  NB_UCHAR kind = 0;
  if (node == nullptr || !port_kind(port, &kind)) return;
  switch (kind) {
    case VGA_DLC_SDLC: open(VGA_NODEW_OPEN_SDLC_LS, node, ls, copy); break;
    case VGA_DLC_QLLC: open(VGA_NODEW_OPEN_QLLC_LS, node, ls, copy); break;
    case VGA_DLC_TR:
    case VGA_DLC_FDDI:
    case VGA_DLC_ETHER:
    case VGA_DLC_FR: open(VGA_NODEW_OPEN_LLC2_LS, node, ls, copy, 0); break;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: open(VGA_NODEW_OPEN_CHNL_LS, node, ls, copy); break;
    case VGA_DLC_IP: open(VGA_NODEW_OPEN_IP_LS, node, ls, copy); break;
    default:
      // A DLC kind without a link station dialog.
      V0_ASSERT(kind == VGA_DLC_SDLC);
      break;
  }
}

namespace {
// The dialog of one item (Zoom, Copy and a double click on a line).
void open_item(VGA_NODE *node, NB_UCHAR type, void *record, NB_USHORT copy) {
  switch (type) {
    case VGA_VIEWER_LU62: {
      VGA_LU62 *lu = static_cast<VGA_LU62 *>(record);
      open(VGA_NODEW_OPEN_LU62, node, lu, copy, 0, lu->parent_pu);
      break;
    }
    case VGA_VIEWER_LU03:
      // The record may be one of two structures, so lu_type is read through VGA_DEPLU before
      // choosing the real type; both must keep that field where VGA_DEPLU expects it. An LU 6.2
      // found here is opened with arg 1, dependent, whereas the plain LU 6.2 line above passes 0.
      if (static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62) {
        VGA_LU62 *lu = static_cast<VGA_LU62 *>(record);
        open(VGA_NODEW_OPEN_LU62, node, lu, copy, 1, lu->parent_pu);
      } else {
        open(VGA_NODEW_OPEN_LU03, node, record, copy, 0);
      }
      break;
    case VGA_VIEWER_PORT: vga_display_port_dialog(static_cast<VGA_PORT *>(record), copy); break;
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: vga_nodew_display_ls_dialog(static_cast<VGA_LS *>(record), copy); break;
    case VGA_VIEWER_LOCAL_PU: {
      VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(record);
      // A PU that belongs to a link station is shown through that station's dialog, and the PU
      // record itself is not passed on. Only a PU without one gets the PU dialog.
      if (pu->ls_entry) {
        vga_nodew_display_ls_dialog(pu->ls_entry, copy);
      } else {
        open(VGA_NODEW_OPEN_PU, node, pu, copy);
      }
      break;
    }
    case VGA_VIEWER_DOWN_LU: open(VGA_NODEW_OPEN_DOWN_LU, node, record, copy); break;
    case VGA_VIEWER_NODE:
      // The node is never copied.
      V0_ASSERT(copy == 0);
      open(VGA_NODEW_OPEN_NODE_DIALOG, node, nullptr, 0, 0);
      break;
    case VGA_VIEWER_REM_SYS: open(VGA_NODEW_OPEN_REM_NODE, node, record, copy); break;
    case VGA_VIEWER_PLU:
    case VGA_VIEWER_PLU_FLAT: open(VGA_NODEW_OPEN_PLU_DEF, node, record, copy, 0); break;
    case VGA_VIEWER_LSR: open(VGA_NODEW_OPEN_LS_ROUTING, node, record, copy); break;
    case VGA_VIEWER_PRI_LINE: open(VGA_NODEW_OPEN_LULID, node, record, copy); break;
    case VGA_VIEWER_PRI_LU0: open(VGA_NODEW_OPEN_LULUD, node, record, copy); break;
    default:
      // An item without a dialog.
      V0_ASSERT(type == VGA_VIEWER_NODE);
      break;
  }
}

// The mode of a remote session: under the session's local LU and partner LU.
VGA_MODE *session_mode(VGA_NODE *node, VGA_REM_SESS *sess) {
  if (sess->parent == nullptr) return nullptr;
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, sess->local_lu));
  VGA_PLU *plu = lu ? static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, sess->parent->name)) : nullptr;
  return plu ? static_cast<VGA_MODE *>(ntl_avl_find(&plu->mode_tree, sess->mode)) : nullptr;
}
}  // namespace

void vga_nodew_open_line_dialog(NB_UCHAR type, void *record) {
  // There is no window descriptor on this path, so the node is derived from the line's type and
  // record instead of from a widget.
  VGA_NODE *node = vga_nodew_node_of(type, record);
  if (node == nullptr) return;
  if (type == VGA_VIEWER_REM_SESS) {
    // Nothing to open: the session's mode is looked up and the search stops there.
    (void)session_mode(node, static_cast<VGA_REM_SESS *>(record));
    return;
  }
  // These lines have no dialog of their own. Returning here keeps a double click on them from
  // reaching the default branch of open_item, which asserts.
  if (type == VGA_VIEWER_LU62_MODE || type == VGA_VIEWER_LSR_TITLE) return;
  open_item(node, type, record, 0);
}

void vga_nodew_zoom_or_copy(VGA_NODEW_DESC *desc, NB_USHORT copy) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  // The selection supplies both the type and the record, which keeps them matched for open_item.
  // With no selection nothing is opened and no box appears.
  void *record = vga_nodew_get_selection(desc, &type, &count, nullptr);
  if (record == nullptr) return;
  open_item(node, type, record, copy);
}

// ================================================================ menu entries
void vga_nodew_plu_def(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_PLU_DEF, node, nullptr, 0, 0);
}
// Opens the same kind of dialog as vga_nodew_plu_def; only arg tells the three forms apart: 0
// there, 1 here and 2 in vga_nodew_wildcard_def. The dialog's procedure depends on these values.
void vga_nodew_alias_def(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_PLU_DEF, node, nullptr, 0, 1);
}
void vga_nodew_wildcard_def(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_PLU_DEF, node, nullptr, 0, 2);
}
void vga_nodew_add_remote_system(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_REM_NODE, node);
}
void vga_nodew_add_indep_local_lu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_LU62, node, nullptr, 0, 0);
}
void vga_nodew_add_dep_local_lu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr || !configured(node)) return;
  // Asks for a real port rather than connectivity in the wider sense, so mistra_defaults alone
  // does not pass. With both the port and the local PU missing, the port is reported first.
  if (!has_port(node)) {
    info(node, VMSG(768), "taskconn");
  } else if (!has_local_pu(node)) {
    info(node, VMSG(777), "tasknode");
  } else {
    open(VGA_NODEW_OPEN_LU62, node, nullptr, 0, 1);
  }
}
void vga_nodew_ls_routing_def(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = nullptr;
  VGA_NODE *node = command_node(w, &desc);
  if (node == nullptr || !configured(node)) return;
  if (!has_port(node)) {
    info(node, VMSG(768), "taskconn");
  } else if (node->lu62_tree.first == nullptr) {
    info(node, VMSG(769), "taskconn");
  } else {
    // The LU of a selected routing entry or title goes along as extra so that the new entry can
    // belong to it; with another selection it is null.
    open(VGA_NODEW_OPEN_LS_ROUTING, node, nullptr, 0, 0, selected_ls_routing_lu(desc));
  }
}
void vga_nodew_mode_cos(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_MODE_WINDOW, node);
}
void vga_nodew_tp_def(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_TP_WINDOW, node);
}
void vga_nodew_cl_security(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_CL_SECURITY, node);
}
void vga_nodew_sl_security(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured_with_connectivity(node)) open(VGA_NODEW_OPEN_SL_SECURITY, node);
}
// The LU 0 to 3 entries share their checks and dialog and differ in arg: 2 here, 128 for the
// printer, 32 for RJE and 255 for LU 0. The secondary LU 0 entry also passes 2 and is told apart
// from this one only by its arg2 of 1.
void vga_nodew_add_3270_lu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && lu03_allowed(node)) open(VGA_NODEW_OPEN_LU03, node, nullptr, 0, 2);
}
void vga_nodew_add_3270_printer(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && lu03_allowed(node)) open(VGA_NODEW_OPEN_LU03, node, nullptr, 0, 128);
}
void vga_nodew_add_rje_lu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && lu03_allowed(node)) open(VGA_NODEW_OPEN_LU03, node, nullptr, 0, 32);
}
void vga_nodew_add_lu0(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && lu03_allowed(node)) open(VGA_NODEW_OPEN_LU03, node, nullptr, 0, 255);
}
void vga_nodew_secondary_lu0(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && lu03_allowed(node)) open(VGA_NODEW_OPEN_LU03, node, nullptr, 0, 2, nullptr, 1);
}
void vga_nodew_add_dslu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr || !configured(node)) return;
  // A local PU alone is not enough, since at least one must own an LU. Only then is a downstream
  // PU asked for, so a node lacking both shows 668 first and 767 on a later try.
  if (!has_local_pu_with_lu(node)) {
    info(node, VMSG(668), "taskdspu");
  } else if (node->down_pu_tree.first == nullptr) {
    info(node, VMSG(767), "taskdspu");
  } else {
    open(VGA_NODEW_OPEN_DOWN_LU, node);
  }
}
void vga_nodew_add_dlur_pu(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr || !configured(node)) return;
  // Either a link station or a local PU satisfies this; the command is refused only when both
  // trees are empty.
  if (node->ls_tree.first == nullptr && !has_local_pu(node)) {
    info(node, VMSG(778), "taskdlur");
  } else {
    open(VGA_NODEW_OPEN_PU, node);
  }
}
void vga_nodew_primary_line(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured(node, VMSG(775))) open(VGA_NODEW_OPEN_LULID, node);
}
void vga_nodew_primary_lu0(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr || !configured(node, VMSG(776))) return;
  if (node->primary_line_tree.first == nullptr) {
    info(node, VMSG(771), "tasklu0");
  } else {
    open(VGA_NODEW_OPEN_LULUD, node);
  }
}
void vga_nodew_hpr(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr || !configured(node, VMSG(774))) return;
  // The node type is tested before HPR support so that a type 1 node gets its own explanation even
  // when hpr_support is 0 as well. The window opens only for another type with a non-zero
  // hpr_support.
  if (VGA_NODE_DATA::node_type::get(node->node_data) == 1) {
    info(node, VMSG(693), "lennodenohpr");
  } else if (VGA_NODE_DATA::hpr_support::get(node->node_data) == 0) {
    info(node, VMSG(692), "hprdisablednohpr");
  } else {
    open(VGA_NODEW_OPEN_HPR_WINDOW, node);
  }
}
void vga_nodew_tracing(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured(node, VMSG(773))) open(VGA_NODEW_OPEN_TRACING, node);
}
void vga_nodew_tn_server(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured(node)) open(VGA_NODEW_OPEN_TN_WINDOW, node);
}
void vga_nodew_mistra(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node && configured(node, VMSG(772))) open(VGA_NODEW_OPEN_MISTRA_WINDOW, node);
}
void vga_nodew_rje_wkstn(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = command_node(w);
  if (node == nullptr) return;
  // Comes before the configured check, so the missing configuration target is reported first, even
  // for an unconfigured node. It also guarantees that gvga_system can be followed in the search
  // below.
  if (gvga_system == nullptr || gvga_system->config_file_target == 0) {
    info(node, VMSG(218), "mastercfg");
    return;
  }
  if (!configured(node)) return;
  bool rje_lus = false;
  // Searches the LU tree of gvga_system, not the trees of this node. One LU with model 255 or 32
  // is enough and ends the loop; 32 is also the value vga_nodew_add_rje_lu passes for a new LU.
  for (VGA_LU03 *lu = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); lu && !rje_lus;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    const NB_UCHAR model = VGA_LU03_ENTRY::model::get(lu->vcb);
    rje_lus = model == 255 || model == 32;
  }
  if (!rje_lus) {
    info(node, VMSG(779), "taskrje");
  } else {
    open(VGA_NODEW_OPEN_RJE_WINDOW, node);
  }
}
void vga_nodew_node_params(Widget w, XtPointer, XtPointer) {
  // No configured check here: this dialog must stay reachable for an unconfigured node, which the
  // other commands turn away.
  VGA_NODE *node = command_node(w);
  if (node) open(VGA_NODEW_OPEN_NODE_DIALOG, node, nullptr, 0, 0);
}
namespace {
void not_in_this_version(Widget w) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  // The box can still be shown when the widget has no node window, because the main dialog then
  // serves as its parent.
  vga_display_info_dialog(desc ? &desc->common : gvga_main_dialog, VMSG(1452), nullptr, nullptr, 0, "");
}
}  // namespace
void vga_nodew_dir(Widget w, XtPointer, XtPointer) { not_in_this_version(w); }
void vga_nodew_cn(Widget w, XtPointer, XtPointer) { not_in_this_version(w); }
void vga_nodew_tps(Widget w, XtPointer, XtPointer) { not_in_this_version(w); }
void vga_nodew_trace_item(Widget w, XtPointer, XtPointer) { not_in_this_version(w); }

// ================================================================ Add
void vga_nodew_add_items(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = nullptr;
  VGA_NODE *node = command_node(w, &desc);
  if (node == nullptr) return;
  // 1.
  if (!configured(node)) return;
  // 2. and 3. The Port and Link Station menu entries.
  if (w == desc->menu_item_port) {
    open(VGA_NODEW_OPEN_NODE_CONTEXT_ADD, node, nullptr, 0, 1, nullptr, 2);
    return;
  }
  if (w == desc->menu_item_ls) {
    if (has_port(node)) {
      open(VGA_NODEW_OPEN_NODE_CONTEXT_ADD, node, nullptr, 0, 1, nullptr, 3);
    } else {
      vga_display_error_dialog(&desc->common, VMSG(478), "taskconn", nullptr, 0, "");
    }
    return;
  }
  // 4. By the selected pane.
  if (desc->selected_pane == desc->top_pane || desc->selected_pane == desc->server) {
    open(VGA_NODEW_OPEN_NODE_CONTEXT_ADD, node, nullptr, 0, 0, nullptr, 0);
  } else if (desc->selected_pane == desc->middle_pane) {
    // A selected routing entry or title makes Add mean another routing entry for the same LU. Its
    // presence already implies an LU, so connectivity is checked only for the other case, a new
    // independent LU.
    if (VGA_LU62 *lu = selected_ls_routing_lu(desc)) {
      open(VGA_NODEW_OPEN_LS_ROUTING, node, nullptr, 0, 0, lu);
    } else if (has_connectivity(node)) {
      open(VGA_NODEW_OPEN_LU62, node, nullptr, 0, 0);
    } else {
      info(node, VMSG(768), "taskconn");
    }
  } else if (has_connectivity(node)) {
    open(VGA_NODEW_OPEN_RS_CONTEXT_ADD, node);
  } else {
    info(node, VMSG(768), "taskconn");
  }
}

// ================================================================ Start and Stop
void vga_nodew_start(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = nullptr;
  VGA_NODE *node = command_node(w, &desc);
  if (node == nullptr) return;
  // 1. Start is never offered for an unconfigured node.
  V0_ASSERT(!unconfigured(node));
  // 2.
  if (refused_read_only(node)) return;
  // 3.
  if (desc->selected_pane == desc->server) {
    vga_nodew_start_node(node);
    return;
  }
  // 4.
  NB_UCHAR type = 0;
  void *record = start_stop_selection(desc, node, &type);
  if (record == nullptr) return;
  switch (type) {
    case VGA_VIEWER_LU62:
    case VGA_VIEWER_LU03: open(VGA_NODEW_OPEN_ACTIVATE_SESSION, node, record); break;
    case VGA_VIEWER_LU62_MODE: {
      VGA_MODE *mode = static_cast<VGA_MODE *>(record);
      // Climbs from the mode through its partner LU to the local LU. The request carries the local
      // LU as record and the mode as extra, so activation can be limited to that mode; for an LU
      // line extra stays null.
      VGA_LU62 *lu = mode->parent ? mode->parent->parent : nullptr;
      open(VGA_NODEW_OPEN_ACTIVATE_SESSION, node, lu, 0, 0, mode);
      break;
    }
    case VGA_VIEWER_PORT: vga_nodew_init_start_port(static_cast<VGA_PORT *>(record)); break;
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: {
      // Start now or only enable, when the link station does not settle it.
      VGA_LS *ls = static_cast<VGA_LS *>(record);
      // The call either handles the command itself or returns VGA_LS_COMMAND_ASK, and only that
      // result leads to the question dialog. Other results need nothing more here.
      if (vga_nodew_start_ls(ls) == VGA_LS_COMMAND_ASK) vga_display_start_ls_dialog(ls);
      break;
    }
    case VGA_VIEWER_LOCAL_PU: vga_nodew_start_pu(static_cast<VGA_LOCAL_PU *>(record)); break;
    case VGA_VIEWER_DOWN_LU: vga_issue_define_downstream_lu(static_cast<VGA_DOWN_LU *>(record)); break;
    default:
      // Start is never offered for other items.
      V0_ASSERT(type == VGA_VIEWER_PORT);
      break;
  }
}

void vga_nodew_stop(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = nullptr;
  VGA_NODE *node = command_node(w, &desc);
  if (node == nullptr) return;
  V0_ASSERT(!unconfigured(node));
  if (refused_read_only(node)) return;
  if (desc->selected_pane == desc->server) {
    // Unlike the start call this takes the window's descriptor as well as the node.
    vga_stop_node(node, &desc->common);
    return;
  }
  NB_UCHAR type = 0;
  void *record = start_stop_selection(desc, node, &type);
  if (record == nullptr) return;
  switch (type) {
    case VGA_VIEWER_LU62: vga_nodew_deact_all_lu_sessions(static_cast<VGA_LU62 *>(record)); break;
    case VGA_VIEWER_LU03:
      // A dependent LU line holds an LU 0 to 3 or a dependent LU 6.2; only
      // the LU 6.2 has sessions to end (Stop is never offered for the other).
      if (static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62) {
        vga_nodew_deact_all_lu_sessions(static_cast<VGA_LU62 *>(record));
      } else {
        V0_ASSERT(static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62);
      }
      break;
    case VGA_VIEWER_LU62_MODE: vga_nodew_deact_lu_lu_mode_sessions(static_cast<VGA_MODE *>(record)); break;
    case VGA_VIEWER_PORT: vga_nodew_stop_port(static_cast<VGA_PORT *>(record)); break;
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: {
      // Stop, or stop and disable as well.
      VGA_LS *ls = static_cast<VGA_LS *>(record);
      if (vga_nodew_stop_ls(ls) == VGA_LS_COMMAND_ASK) vga_display_stop_ls_dialog(ls);
      break;
    }
    case VGA_VIEWER_LOCAL_PU: vga_nodew_stop_pu(static_cast<VGA_LOCAL_PU *>(record)); break;
    default:
      // Stop is never offered for other items.
      V0_ASSERT(type == VGA_VIEWER_PORT);
      break;
  }
}

// ================================================================ Zoom, Copy, Status
void vga_nodew_zoom(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  // zoom_allowed is checked again here, so a callback that arrives while zooming is not allowed
  // has no effect.
  if (desc == nullptr || desc->zoom_allowed == 0) return;
  vga_nodew_zoom_or_copy(desc, 0);
}

void vga_nodew_copy(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = desc_of_widget(w);
  if (desc) vga_nodew_zoom_or_copy(desc, 1);
}

void vga_nodew_status(Widget w, XtPointer, XtPointer) {
  VGA_NODEW_DESC *desc = nullptr;
  VGA_NODE *node = command_node(w, &desc);
  if (node == nullptr) return;
  // Status is offered only for a configured node.
  V0_ASSERT(!unconfigured(node));
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  void *record = vga_nodew_get_selection(desc, &type, &count, nullptr);
  if (record == nullptr) return;
  switch (type) {
    case VGA_VIEWER_LU62_MODE: open(VGA_NODEW_OPEN_SESSION_LIMITS, node, record); break;
    case VGA_VIEWER_PORT: open(VGA_NODEW_OPEN_PORT_DETAILS, node, record); break;
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: open(VGA_NODEW_OPEN_LINK_DETAILS, node, record); break;
    case VGA_VIEWER_REM_SESS:
      // A session line has no limits of its own, so the request is made for the mode it runs
      // under, as if that mode line had been selected. Without a matching mode nothing opens.
      if (VGA_MODE *mode = session_mode(node, static_cast<VGA_REM_SESS *>(record))) {
        open(VGA_NODEW_OPEN_SESSION_LIMITS, node, mode);
      }
      break;
    default:
      // Status is never offered for other items.
      V0_ASSERT(type == VGA_VIEWER_PORT);
      break;
  }
}

// ================================================================ the server button
void vga_nodew_server(Widget w, XtPointer, XtPointer call_data) {
  auto *cb = static_cast<XmPushButtonCallbackStruct *>(call_data);
  VGA_NODE *node = command_node(w);
  // A first click only selects, so it is ignored. On a double click Motif reports click_count 1
  // and then 2, and the second call opens the dialog.
  if (node == nullptr || cb == nullptr || cb->click_count == 1) return;
  open(VGA_NODEW_OPEN_NODE_DIALOG, node, nullptr, 0, 0);
}

void vga_nodew_server_key_input(Widget, XtPointer client_data, XEvent *event, Boolean *continue_to_dispatch) {
  // Set before any return, so the key press still reaches the button's other handlers whether or
  // not it is acted on here.
  if (continue_to_dispatch) *continue_to_dispatch = True;
  VGA_NODE *node = node_of(static_cast<VGA_NODEW_DESC *>(client_data));
  if (node == nullptr || event == nullptr || event->type != KeyPress) return;
  KeySym keysym = NoSymbol;
  char text[8];
  // Only the keysym matters. The text buffer is there to satisfy the call, and longer text is
  // simply cut to its size, so its content must not be relied on.
  XLookupString(&event->xkey, text, sizeof text, &keysym, nullptr);
  if (keysym == XK_Return || keysym == XK_KP_Enter) open(VGA_NODEW_OPEN_NODE_DIALOG, node, nullptr, 0, 0);
}

// A later call for the same kind replaces the earlier procedure, and passing null empties the
// entry again. A kind at or past VGA_NODEW_OPEN_COUNT is never stored, which keeps the write
// inside the table.
void vga_set_open_proc(NB_USHORT what, VGA_OPEN_PROC proc) {
  if (what >= VGA_NODEW_OPEN_COUNT) {
    V0_ASSERT(what < VGA_NODEW_OPEN_COUNT);
    return;
  }
  open_procs[what] = proc;
}

VGA_OPEN_PROC vga_get_open_proc(NB_USHORT what) { return what < VGA_NODEW_OPEN_COUNT ? open_procs[what] : nullptr; }

void vga_open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  // Noted and counted before the lookup, so a request answered with the not-available box is
  // recorded too. If the procedure issues a request of its own, that one replaces this. The copy
  // holds bare pointers and does not keep the node or record alive.
  gvga_nodew_last_open = request;
  ++gvga_nodew_open_count;
  VGA_OPEN_PROC proc = request.what < VGA_NODEW_OPEN_COUNT ? open_procs[request.what] : nullptr;
  if (proc != nullptr) {
    proc(request);
    return;
  }
  // Domain-wide requests carry no node, so their box is placed over the main dialog instead of a
  // node window.
  VGA_DIALOG_DESC *over = request.node ? vga_node_box_parent(request.node) : gvga_main_dialog;
  vga_display_info_dialog(over, VMSG(1453), "notavailable", nullptr, 0, "");
}
