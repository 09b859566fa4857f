// The builders of the delete verbs (and of the LU pool define the pool
// dialogs send membership changes with): each takes the store's record,
// builds the verb from its key and queues it to the right target.
#include <cstdlib>
#include <cstring>

#include "vga/frame/vgafrmx.h"
#include "vga/verbs/vganofcfi.h"
#include "vga/verbs/vgaqueue.h"

using namespace vgacf;
using vgads::first_of;
using vgads::next_of;

namespace {

// First step of the builders below: it gets a block of the given size for the opcode. A builder
// writes its key only into a block that is not null, then passes the block to send, which ends its
// part.
unsigned char *new_verb(NB_USHORT opcode, std::size_t size) { return vga_new_verb(opcode, size); }
// Hands the block on with its target, correlator and completion procedure, and gives back the
// return code of vga_send_verb. Most builders pass the block on even when new_verb gave null, so
// that case is left to vga_send_verb; vga_issue_del_dspu_template and vga_issue_del_cn return
// before they get here.
NB_USHORT send(unsigned char *block, NB_ULONG target, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return vga_send_verb(block, target, corr, proc);
}

// Shared by the verbs whose whole key is one name, so their builders differ only in opcode, name
// and target. No length comes with the name: it must point at a field at least as wide as V::name.
NB_USHORT del_name8(NB_USHORT opcode, const void *name, NB_ULONG target, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_NAME8_LAYOUT;
  unsigned char *b = new_verb(opcode, V::size);
  if (b) V::name::set(b, name);
  return send(b, target, corr, proc);
}

// A null node gives target 0 instead of a crash, so builders can pass a parent pointer straight in
// without testing it.
NB_ULONG node_target(const VGA_NODE *node) { return node ? node->nof_target : 0; }
// Used by the domain verbs near the end, which belong to no node. The target is 0 while
// gvga_system is null.
NB_ULONG config_target() { return gvga_system ? gvga_system->config_file_target : 0; }

bool selected(const VGA_VIEWER_ITEM &item) { return item.selected != 0; }

}  // namespace

// ================================================================ connectivity
NB_USHORT vga_issue_del_dlc(VGA_DLC *dlc, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_DLC, dlc->name, node_target(dlc->parent), corr, proc);
}

NB_USHORT vga_issue_del_port(VGA_PORT *port, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  // A port is created under a DLC, not under a node, so vga_port_node has to find the node whose
  // target is used.
  return del_name8(NAP_DELETE_PORT, port->name, node_target(vga_port_node(port)), corr, proc);
}

NB_USHORT vga_issue_del_ls(VGA_LS *ls, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_LS, ls->name, node_target(vga_ls_node(ls)), corr, proc);
}

NB_USHORT vga_issue_del_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC proc) {
  // There is no correlator argument here: the one stored in the PU record is sent, so it must be
  // set before the call.
  return del_name8(NAP_DELETE_INTERNAL_PU, VGA_PU_ENTRY::pu_name::ptr(pu->vcb), node_target(pu->parent), pu->corr,
                   proc);
}

NB_USHORT vga_issue_del_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_DIALOG_DESC *dialog, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_DSPU_TEMPLATE_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_DSPU_TEMPLATE, V::size);
  // Without a block nothing is queued: the exit is set to fatal and the result is 0, so no verb
  // carries proc.
  if (b == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return 0;
  }
  V::template_name::set(b, tmpl->name);
  // The dialog's handle serves as correlator; a call without a dialog sends 0.
  return send(b, node_target(tmpl->parent), dialog ? dialog->handle : 0, proc);
}

NB_USHORT vga_issue_del_ls_routing(VGA_LS_ROUTING *entry, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_LS_ROUTING_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_LS_ROUTING, V::size);
  if (b) {
    // The key has three parts. The wildcard flag must go along with the partner name, because
    // vga_process_del_ls_routing turns it into the directory type it searches with; the same name
    // with another flag is another key.
    V::lu_name::set(b, VGA_LU62_ENTRY::name::ptr(entry->parent->vcb));
    V::partner::set(b, entry->partner_name);
    V::wildcard::set(b, VGA_LS_ROUTING_ENTRY::wildcard::get(entry->vcb));
  }
  return send(b, node_target(entry->parent->parent), corr, proc);
}

NB_USHORT vga_issue_del_dir(VGA_NODE *node, const unsigned char *name17, NB_USHORT type, NB_ULONG corr,
                            VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_DIRECTORY_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_DIRECTORY_ENTRY, V::size);
  if (b) {
    V::resource_name::set(b, name17);
    // The type decides where vga_process_del_dir looks: among the remote systems for an end or
    // network node, among their partner LUs for other types. The name alone would not be enough.
    V::resource_type::set(b, type);
  }
  return send(b, node_target(node), corr, proc);
}

// ================================================================ LUs
NB_USHORT vga_issue_del_lu62(VGA_LU62 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_LOCAL_LU, VGA_LU62_ENTRY::name::ptr(lu->vcb), node_target(lu->parent), corr, proc);
}

NB_USHORT vga_issue_del_lu03(VGA_LU03 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_LU_0_TO_3, VGA_LU03_ENTRY::lu_name::ptr(lu->vcb), node_target(vga_lu03_node(lu)), corr,
                   proc);
}

// The correlator comes before the target here, the reverse of send. Both are NB_ULONG, so the
// compiler accepts a call that swaps them.
NB_USHORT vga_issue_del_extra_data(NB_USHORT type, const unsigned char *name, NB_ULONG corr, NB_ULONG target,
                                   VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_EXTRA_DATA_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_EXTRA_DATA, V::size);
  if (b) {
    V::resource_type::set(b, type);
    // The caller gives an 8-byte LU name; the rest of the name field stays zero.
    std::memcpy(V::name::ptr(b), name, 8);
  }
  return send(b, target, corr, proc);
}

NB_USHORT vga_issue_del_down_lu(VGA_DOWN_LU *lu, VGA_COMPLETION_PROC proc) {
  // The node is two steps up from the LU. With no parent the target is 0, and the correlator is
  // the one kept in the record.
  return del_name8(NAP_DELETE_DOWNSTREAM_LU, VGA_DOWNSTREAM_LU_ENTRY::lu_name::ptr(lu->vcb),
                   node_target(lu->parent ? lu->parent->parent : nullptr), lu->corr, proc);
}

NB_USHORT vga_issue_del_lu_pool(VGA_SYS_POOL *pool, VGA_POOL *part, const unsigned char *names, NB_USHORT count,
                                NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_LU_POOL_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_LU_POOL, V::size);
  if (b) {
    V::pool_name::set(b, pool->name);
    // A null names pointer means no LUs whatever count says: count 5 with null names gives num_lus
    // 0. Otherwise count is limited to max_lus so that the copy stays inside the block. The names
    // must lie packed, lu_len bytes apart.
    const std::size_t n = names ? capped(count, V::max_lus) : 0;
    V::num_lus::set(b, static_cast<NB_USHORT>(n));
    if (n) std::memcpy(b + V::lu_offset, names, n * V::lu_len);
  }
  // The name comes from the pool but the target from the part, so one call reaches only the node
  // of that part.
  return send(b, node_target(part->node), corr, proc);
}

NB_USHORT vga_issue_def_lu_pool(VGA_NODE *node, const unsigned char *pool_name, VGA_LU03 *const *lus,
                                NB_USHORT count, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEF_LU_POOL_LAYOUT;
  unsigned char *b = new_verb(NAP_DEFINE_LU_POOL, V::size);
  if (b) {
    V::pool_name::set(b, pool_name);
    // The same rule as in the delete verb: no array means no LUs, and a long one is cut at
    // max_lus. Here the names are not packed by the caller but gathered from the LU records, so
    // the first n pointers must all be valid.
    const std::size_t n = lus ? capped(count, V::max_lus) : 0;
    V::num_lus::set(b, static_cast<NB_USHORT>(n));
    for (std::size_t i = 0; i < n; ++i)
      std::memcpy(b + V::lu_offset + i * V::lu_len, VGA_LU03_ENTRY::lu_name::ptr(lus[i]->vcb), V::lu_len);
  }
  return send(b, node_target(node), corr, proc);
}

NB_USHORT vga_issue_del_primary_line(VGA_PRIMARY_LINE *line, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_PRIMARY_LINE_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_PRIMARY_LINE, V::size);
  if (b) V::line_name::set(b, line->name);
  return send(b, node_target(line->parent), corr, proc);
}

NB_USHORT vga_issue_del_primary_lu0(VGA_PRIMARY_LU0 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_PRIMARY_LU0, lu->name, node_target(lu->parent ? lu->parent->parent : nullptr), corr,
                   proc);
}

// ================================================================ partners, modes, timeouts
NB_USHORT vga_issue_del_plu(VGA_REM_PLU *plu, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_PARTNER_LU_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_PARTNER_LU, V::size);
  if (b) V::plu_name::set(b, plu->name);
  // The partner hangs two steps below the node, so the first step is tested for null before the
  // second is taken.
  return send(b, node_target(plu->parent ? plu->parent->parent : nullptr), corr, proc);
}

NB_USHORT vga_issue_del_mode(VGA_MODE_DEF *mode, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return del_name8(NAP_DELETE_MODE, VGA_MODE_RECORD::name::ptr(mode->vcb), node_target(mode->parent), corr, proc);
}

NB_USHORT vga_issue_del_lu62_timeout(VGA_LU62_TIMEOUT *timeout, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_LU62_TIMEOUT_LAYOUT;
  using E = VGA_LU62_TIMEOUT_ENTRY;
  unsigned char *b = new_verb(NAP_DELETE_LU62_TIMEOUT, V::size);
  if (b) {
    // Type and name together are the key, and both are read from the stored record so that the
    // verb matches what was defined.
    V::resource_type::set(b, E::resource_type::get(timeout->vcb));
    V::resource_name::set(b, E::resource_name::ptr(timeout->vcb));
  }
  return send(b, node_target(timeout->node), corr, proc);
}

// ================================================================ security and TPs
NB_USHORT vga_issue_del_userid_password(VGA_CLSEC_DEF *user, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_USERID_PASSWORD_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_USERID_PASSWORD, V::size);
  if (b) {
    // The delete type is fixed: this builder always asks for the removal of the user, never for a
    // change to part of its entry.
    V::delete_type::set(b, NAP_REMOVE_USER);
    V::user_id::set(b, VGA_CLSEC_ENTRY::user_id::ptr(user->vcb));
  }
  return send(b, node_target(user->parent), corr, proc);
}

NB_USHORT vga_issue_del_security_access_list(VGA_ACCESS_LIST *list, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_ACCESS_LIST_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_SECURITY_ACCESS_LIST, V::size);
  if (b) {
    V::list_name::set(b, list->name);
    // The user count is 0, so the verb carries the list name and no single users.
    V::num_users::set(b, 0);
  }
  return send(b, node_target(list->parent), corr, proc);
}

NB_USHORT vga_issue_del_lu_lu_password(VGA_SLSEC_DEF *password, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_LU_LU_PASSWORD_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_LU_LU_PASSWORD, V::size);
  if (b) {
    // A password belongs to a pair of LUs: the local name comes from the parent LU's record, the
    // partner name from the password's own record. The parent must not be null, as it is followed
    // without a test.
    V::lu_name::set(b, VGA_LU62_ENTRY::name::ptr(password->parent->vcb));
    V::plu_name::set(b, VGA_SLSEC_ENTRY::partner_name::ptr(password->vcb));
  }
  return send(b, node_target(password->parent->parent), corr, proc);
}

NB_USHORT vga_issue_del_tp_def(VGA_TP_DEF *tp, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_TP_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_TP, V::size);
  if (b) V::tp_name::set(b, VGA_TP_DEF_ENTRY::tp_name::ptr(tp->vcb));
  return send(b, node_target(tp->parent), corr, proc);
}

NB_USHORT vga_issue_del_tp_load_info(VGA_TP_LOAD_INFO *record, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_TP_LOAD_INFO_LAYOUT;
  using E = VGA_TP_LOAD_INFO_ENTRY;
  unsigned char *b = new_verb(NAP_DELETE_TP_LOAD_INFO, V::size);
  if (b) {
    V::tp_name::set(b, E::tp_name::ptr(record->vcb));
    V::lu_alias::set(b, E::lu_alias::ptr(record->vcb));
  }
  // Unlike the other node verbs this one goes to the node's tp_load_target, not its nof_target, so
  // node_target cannot be used.
  return send(b, record->parent ? record->parent->tp_load_target : 0, corr, proc);
}

// ================================================================ TN3270 server and Mistra
NB_USHORT vga_issue_del_tn_assoc(VGA_TN_ASSOC *assoc, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_TN_ASSOC_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_TN3270_ASSOCIATION, V::size);
  if (b) V::display_lu::set(b, VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb));
  return send(b, node_target(assoc->parent), corr, proc);
}

NB_USHORT vga_issue_del_tn_redirect(VGA_TN_REDIRECT *redirect, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_TN_REDIRECT_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_TN_REDIRECT, V::size);
  if (b) V::key_part::set(b, VGA_TN_REDIRECT_ENTRY::key::ptr(redirect->vcb));
  return send(b, node_target(redirect->parent), corr, proc);
}

NB_USHORT vga_issue_del_tn_access(VGA_TN_SESS *sess, NB_ULONG corr, NB_USHORT all, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_TN_ACCESS_LAYOUT;
  using C = VGA_TN_CLIENT_ENTRY;
  VGA_TN_CLIENT *client = sess->parent;
  // All sessions of the client are counted, selected or not, to tell later whether the ones to
  // delete make up the whole client.
  std::size_t total = 0;
  for (VGA_TN_SESS *s = first_of<VGA_TN_SESS>(client->sess_tree); s; s = next_of<VGA_TN_SESS>(s->leaf)) ++total;
  // The sessions named: this one and, with all, the selected ones after it.
  std::size_t named = 1;
  // Counting starts after sess because sess is already in the 1. Selected sessions that stand
  // before it in the tree are not counted, so the caller should pass the first selected one when
  // it sets all.
  if (all) {
    for (VGA_TN_SESS *s = next_of<VGA_TN_SESS>(sess->leaf); s; s = next_of<VGA_TN_SESS>(s->leaf))
      if (selected(s->viewer)) ++named;
  }
  // The limit comes before the comparison with total. If every session is chosen but there are
  // more than max_sessions, the verb lists max_sessions of them instead of naming the whole
  // client.
  if (named > V::max_sessions) named = V::max_sessions;
  // With 3 sessions of which 2 are named, the block grows by 2 * session_len and lists both. With
  // 1 session in all, named 1 reaches total 1, so the verb names just the client and keeps the
  // bare size.
  const bool whole_client = named >= total;
  const std::size_t size = whole_client ? V::size : V::size + V::session_len * named;
  unsigned char *b = new_verb(NAP_DELETE_TN3270_ACCESS, size);
  if (b) {
    V::address_type::set(b, C::default_record::get(client->vcb));
    V::address::set(b, C::address::ptr(client->vcb));
    // A count of 0 stands for the whole client, so it must go with the short block that has no
    // session list.
    V::num_sessions::set(b, whole_client ? 0 : static_cast<NB_ULONG>(named));
    V::all_sessions::set(b, 0);
    if (!whole_client) {
      std::size_t i = 0;
      // This walk must pick the same sessions as the count above, since the block was sized from
      // named. The test on i keeps it from writing past the last slot when the limit cut the
      // number.
      for (VGA_TN_SESS *s = sess; s && i < named; s = next_of<VGA_TN_SESS>(s->leaf)) {
        if (s != sess && !selected(s->viewer)) continue;
        VGA_DEL_TN_SESSION_PORT::set(b + V::session_offset + i * V::session_len,
                                     VGA_TN_SESS_ENTRY::number::get(s->vcb));
        ++i;
      }
    }
  }
  return send(b, node_target(client->parent), corr, proc);
}

NB_USHORT vga_issue_del_mistra_appcip_defaults(VGA_NODE *node, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  // These defaults have no key: the node is chosen by the target alone, and nothing is written
  // after new_verb.
  return send(new_verb(NAP_DELETE_MISTRA_APPCIP_DEFAULTS, VGA_DEL_MISTRA_DEFAULTS_SIZE), node_target(node), corr,
              proc);
}

// ================================================================ domain
NB_USHORT vga_issue_del_cpic(VGA_CPIC *entry, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_CPIC_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_CPIC_SIDE_INFO, V::size);
  if (b) V::sym_dest_name::set(b, VGA_CPIC_ENTRY::sym_dest_name::ptr(entry->vcb));
  return send(b, config_target(), corr, proc);
}

NB_USHORT vga_issue_del_rje_wkstn(VGA_RJE_WKSTN *wkstn, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_RJE_WKSTN_LAYOUT;
  unsigned char *b = new_verb(NAP_DELETE_RJE_WKSTN, V::size);
  if (b) V::wkstn_name::set(b, VGA_RJE_WKSTN_ENTRY::wkstn_name::ptr(wkstn->vcb));
  return send(b, config_target(), corr, proc);
}

NB_USHORT vga_issue_del_user(VGA_USER *user, VGA_USER_SESSION *session, NB_ULONG corr, NB_USHORT all,
                             VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_USER_LAYOUT;
  using S = VGA_USER_SESSION_ENTRY;
  unsigned char *b = new_verb(NAP_DELETE_EMULATOR_USER, V::size);
  if (b) {
    V::user_name::set(b, VGA_USER_ENTRY::user_name::ptr(user->vcb));
    std::size_t n = 0;
    // Without a session n stays 0 and the verb names the user alone.
    if (session != nullptr) {
      for (VGA_USER_SESSION *s = session; s && n < V::max_sessions; s = next_of<VGA_USER_SESSION>(s->leaf)) {
        // The first session is taken whether selected or not. For the others, all decides: when it
        // is 0 the loop stops at the second session with n at 1; when it is set, unselected ones
        // are skipped and the walk goes on.
        if (s != session && !(all && selected(s->viewer))) {
          if (!all) break;
          continue;
        }
        S::session_name::get(s->vcb, b + V::session_offset + n * V::session_len);
        ++n;
      }
    }
    V::num_sessions::set(b, static_cast<NB_ULONG>(n));
    V::session_types::set(b, 0);
  }
  return send(b, config_target(), corr, proc);
}

// The verb that takes a port out of its connection network: the port alone
// when another port of the node is in the same network, else the network.
NB_USHORT vga_issue_del_cn(VGA_PORT *port, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  using V = VGA_DEL_CN_LAYOUT;
  VGA_NODE *node = vga_port_node(port);
  // A port outside a connection network, or one without a node, has nothing to remove: 0 is
  // returned and no verb is queued.
  if (port->cn == nullptr || node == nullptr) return 0;
  unsigned char *b = new_verb(NAP_DELETE_CN, V::size);
  if (b == nullptr) return 0;
  V::cn_name::set(b, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
  bool shared = false;
  for (VGA_PORT *p = first_of<VGA_PORT>(node->port_tree); p; p = next_of<VGA_PORT>(p->node_leaf)) {
    // Only other ports count; without the first test the port would match its own network and
    // shared would always be true.
    if (p != port && p->cn == port->cn) shared = true;
  }
  if (shared) {
    // vga_process_del_cn reads this count: 1 makes it unlink the named port, 0 makes it delete the
    // network. With ports A and B in one network, deleting for A sends 1 and A's name; a later
    // call for B, now alone, sends 0.
    V::num_ports::set(b, 1);
    std::memcpy(b + V::port_offset, port->name, V::port_len);
  } else {
    V::num_ports::set(b, 0);
  }
  return send(b, node->nof_target, corr, proc);
}
