// Processors of the domain configuration verbs: node definitions, CPI-C side
// information, emulator users with their sessions, RJE workstations and the
// central logging settings.
#include <cstring>

#include "vga/verbs/vganofcfi.h"
#include "vga/store/vgawinp.h"

using namespace vgacf;
using vgads::first_of;
using vgads::next_of;

namespace {

// The tree node after n in key order (records of any kind).
NTL_AVL_NODE *next_node(NTL_AVL_NODE *n) {
  // With a right subtree, the successor is the leftmost node of that subtree.
  if (n->right != nullptr) {
    n = n->right;
    while (n->left != nullptr) n = n->left;
    return n;
  }
  while (n->parent != nullptr && n->parent->right == n) n = n->parent;
  // The climb stops where n is a left child, whose parent comes next in order, or at the root,
  // whose null parent ends the walk after the last node.
  return n->parent;
}

}  // namespace

// ================================================================ node definitions
void vga_process_def_node(VGA_WORK *work, VGA_NODE **result) {
  using V = VGA_DEF_NODE_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DEFINE_NODE);
  // Cleared before any lookup, so every early return leaves the caller a null result. The caller
  // may also pass no result pointer at all.
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_NODE *node = nullptr;
  if (static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc == NAP_INDICATION) {
    // A copy carries the correlator of the sink, which may be the root
    // record's: the node is the one the block names.
    char name[VGA_NODE_NAME_LENGTH];
    V::node_name::get(b, name);
    node = find<VGA_NODE>(gvga_system->node_tree, name);
  } else {
    node = node_of_handle(work->corr);
  }
  // Either lookup can fail. Nothing has been changed by then, so the verb is dropped with at most
  // an exception record.
  if (node == nullptr) {
    if (!nba_exceptions_suppressed()) nba_pd_print_exception(VGA_PD_MISSING_OWNER, 32, "x", NAP_DEFINE_NODE);
    return;
  }
  // Overwrites only the definition part of node_data; the bytes around it keep their values.
  std::memcpy(node->node_data + VGA_NODE_DATA_DEF_OFFSET, V::node_def::ptr(b), V::node_def::width);
  // The control point LU is deleted and built anew rather than edited. The rebuild is given only
  // the node, so the new definition has to be in node_data before this point. The same order holds
  // for the modes and classes of service below.
  if (node->cp_lu != nullptr) {
    vga_delete_vga_lu62(node->cp_lu, 1);
    vga_create_fake_cp_lu(node);
  }
  vga_init_sna_modes(node);
  vga_init_sna_cos(node);
  // A defined node counts as stopped whatever its state was before. The state is set ahead of the
  // viewer update so that the update finds the new one.
  node->node_state = VGA_NODE_STATE_STOPPED;
  VGA_WINDOW_CALL(update_node_viewer, node);
  if (result) *result = node;
}

// ================================================================ CPI-C side information
void vga_process_def_cpic(VGA_WORK *work, VGA_CPIC **result) {
  using V = VGA_DEF_CPIC_LAYOUT;
  using E = VGA_CPIC_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_CPIC_SIDE_INFO);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // The entry starts as zeros, so a field not set below reaches the initializer as zero.
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::sym_dest_name::set(entry, V::sym_dest_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_CPIC *cpic = vga_init_vga_cpic(entry);
  std::memset(entry, 0, sizeof entry);  // it held the password
  if (cpic == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // The pointer returned by the insert replaces the local one. Use that from here on, and do not
  // assume it is the record that was passed in.
  cpic = vga_insert_vga_cpic(cpic);
  if (result) *result = cpic;
}

// Looks the entry up by its symbolic destination name and deletes it. A name that is not in the
// tree changes nothing and is recorded only if the domain's CPI-C list has been loaded.
void vga_process_del_cpic(VGA_WORK *work) {
  using V = VGA_DEL_CPIC_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_CPIC_SIDE_INFO);
  const unsigned char *b = block_of(work);
  VGA_CPIC *cpic = find<VGA_CPIC>(gvga_system->cpic_tree, V::sym_dest_name::ptr(b));
  if (cpic == nullptr) {
    missing_sys_ca(SF_CPIC, 31, NAP_DELETE_CPIC_SIDE_INFO, 8, V::sym_dest_name::ptr(b));
    return;
  }
  vga_delete_vga_cpic(cpic, 1);
}

// ================================================================ emulator users
void vga_process_def_user(VGA_WORK *work, VGA_USER **result) {
  using V = VGA_DEF_USER_LAYOUT;
  using E = VGA_USER_ENTRY;
  using L = VGA_LU03_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_EMULATOR_USER);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::user_name::set(entry, V::user_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_USER *user = vga_init_vga_user(entry);
  if (user == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  user = vga_insert_vga_user(user);
  // A null from the insert ends the verb before any session is read, with the result still null.
  if (user == nullptr) return;
  // Handed out before the sessions are added, so the caller gets the user even if memory runs out
  // in the loop.
  if (result) *result = user;
  // The cap keeps the loop inside the session array of the block, whatever count the block claims.
  const std::size_t count = capped(V::num_sessions::get(b), V::max_sessions);
  for (std::size_t i = 0; i < count; ++i) {
    VGA_USER_SESSION *session = vga_init_vga_user_session(user, b + V::session_offset + i * V::session_len);
    if (session == nullptr) {
      VGA_CF_NO_MEMORY();
      return;
    }
    vga_insert_vga_user_session(session, user);
  }
  // The kept count of the definition's sessions is the number the user now
  // has: a redefinition names sessions the user may already have, and those
  // are not counted twice.
  NB_ULONG sessions = 0;
  // Counts the tree instead of adding to the old number: a user with sessions A and B, redefined
  // with B and C, ends with 3 and not 4.
  for (VGA_USER_SESSION *s = first_of<VGA_USER_SESSION>(user->session_tree); s; s = next_of<VGA_USER_SESSION>(s->leaf))
    ++sessions;
  E::session_count::set(user->vcb, sessions);

  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  // This is not the count stored just above. E::session_count holds the defined sessions, while
  // user->session_count holds the LUs assigned to the user, as the loop below shows. A user with
  // LUs needs no scan.
  if (user->session_count > 0) {
    vgads::refresh_line(root, &user->viewer);
    return;
  }
  // A user that holds no LU yet takes those whose user information names it.
  for (NTL_AVL_NODE *n = gvga_system->lu_tree.first; n; n = next_node(n)) {
    // The record is read as the general dependent LU first, because the cast to VGA_LU03 holds
    // only once the type has been checked. Another type is reported and skipped.
    VGA_DEPLU *deplu = static_cast<VGA_DEPLU *>(n->data);
    if (deplu->lu_type != VGA_DEPLU_TYPE_LU03) {
      v0_assert(__FILE__, __LINE__, "lu03->lu_type == VGA_DEPLU_TYPE_LU03");
      continue;
    }
    VGA_LU03 *lu = static_cast<VGA_LU03 *>(n->data);
    // An LU qualifies if its user is an emulator, its application connection is active, the
    // application is not RJE and its user data leads to this user. The last test leaves out an LU
    // the user already owns, which would otherwise be counted twice.
    if (L::user_kind::get(lu->vcb) == VGA_LU03_USER_EMULATOR && L::appl_conn_active::get(lu->vcb) == 1 &&
        L::appl_kind::get(lu->vcb) != VGA_LU03_APPL_RJE &&
        vga_get_emulator_user(L::user_data::ptr(lu->vcb)) == user && lu->user != user) {
      // The LU moves from one user to another, so the old owner's count drops by one and its line
      // is redrawn. Each LU thus stays counted under a single user.
      if (VGA_USER *old = lu->user) {
        VGA_REDUCE_COUNT(old->session_count, 1);
        vgads::refresh_line(root, &old->viewer);
      }
      lu->user = user;
      user->session_count += 1;
    }
  }
  // Redrawn once after the scan, with the final count, and not at all if no LU was taken.
  if (user->session_count > 0) vgads::refresh_line(root, &user->viewer);
}

// Runs the whole user definition, then returns the session the block names first. With several
// sessions in the block, the others are defined but not returned.
void vga_process_def_user_session(VGA_WORK *work, VGA_USER_SESSION **result) {
  if (result) *result = nullptr;
  VGA_USER *user = nullptr;
  vga_process_def_user(work, &user);
  if (user == nullptr || result == nullptr) return;
  *result = find<VGA_USER_SESSION>(user->session_tree, VGA_DEF_USER_LAYOUT::first_session_name::ptr(block_of(work)));
}

// Works in three ways. With no session named and a zero type mask the whole user goes; with no
// session named and a mask, the sessions of matching types go; otherwise the named sessions go.
void vga_process_del_user(VGA_WORK *work, VGA_USER_SESSION **result) {
  using V = VGA_DEL_USER_LAYOUT;
  using S = VGA_USER_SESSION_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DELETE_EMULATOR_USER);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_USER *user = find<VGA_USER>(gvga_system->user_tree, V::user_name::ptr(b));
  if (user == nullptr) {
    missing_sys_ca(SF_USER, 30, NAP_DELETE_EMULATOR_USER, 32, V::user_name::ptr(b));
    return;
  }
  const std::size_t count = capped(V::num_sessions::get(b), V::max_sessions);
  if (count == 0) {
    const NB_USHORT mask = V::session_types::get(b);
    if (mask == 0) {
      vga_delete_vga_user(user, 1);
      return;
    }
    for (VGA_USER_SESSION *s = first_of<VGA_USER_SESSION>(user->session_tree); s;) {
      // The successor is read before the deletion, since s and its leaf must not be used
      // afterwards.
      VGA_USER_SESSION *next = next_of<VGA_USER_SESSION>(s->leaf);
      // The types are bits: a mask of 6 deletes sessions of type 2 or 4 and keeps those of type 1.
      if (S::emulator_type::get(s->vcb) & mask) vga_delete_vga_user_session(s, 1);
      s = next;
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *name = b + V::session_offset + i * V::session_len;
    VGA_USER_SESSION *s = find<VGA_USER_SESSION>(user->session_tree, name);
    if (s == nullptr) {
      // A missing session is recorded and the remaining names are still handled.
      missing_sys_ca(SF_USER, 29, NAP_DELETE_EMULATOR_USER, 8, name);
      continue;
    }
    // The result is the session that follows the last one named, read while s is still linked. It
    // stays null if that last name is not found or nothing follows it.
    if (i + 1 == count && result) *result = next_of<VGA_USER_SESSION>(s->leaf);
    vga_delete_vga_user_session(s, 1);
  }
}

// ================================================================ RJE workstations
void vga_process_def_rje_wkstn(VGA_WORK *work, VGA_RJE_WKSTN **result) {
  using V = VGA_DEF_RJE_WKSTN_LAYOUT;
  using E = VGA_RJE_WKSTN_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_RJE_WKSTN);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::wkstn_name::set(entry, V::wkstn_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_RJE_WKSTN *rje = vga_init_vga_rje_wkstn(entry);
  if (rje == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  rje = vga_insert_vga_rje_wkstn(rje);
  if (result) *result = rje;
}

// Deletes the workstation by its name, of which 4 characters go into the record if it is missing.
void vga_process_del_rje_wkstn(VGA_WORK *work) {
  using V = VGA_DEL_RJE_WKSTN_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_RJE_WKSTN);
  const unsigned char *b = block_of(work);
  VGA_RJE_WKSTN *rje = find<VGA_RJE_WKSTN>(gvga_system->rje_tree, V::wkstn_name::ptr(b));
  if (rje == nullptr) {
    missing_sys_ca(SF_RJE, 28, NAP_DELETE_RJE_WKSTN, 4, V::wkstn_name::ptr(b));
    return;
  }
  vga_delete_vga_rje_wkstn(rje, 1);
}

// ================================================================ central logging
void vga_process_set_central_logging(VGA_WORK *work) {
  VGA_CF_CONTRACT(work, VGA_OPC_SET_CENTRAL_LOGGING);
  if (work->target != gvga_system->logger_target) return;  // not about the central logger
  // Only the value 1 switches central logging on; any other value is stored as 0.
  gvga_system->central_logging = VGA_SET_CENTRAL_LOGGING_LAYOUT::enabled::get(block_of(work)) == 1 ? 1 : 0;
}

// Stores the four global log settings, and only if the verb was sent to the central logger's
// target.
void vga_process_set_global_log_type(VGA_WORK *work) {
  using V = VGA_SET_GLOBAL_LOG_TYPE_LAYOUT;
  VGA_CF_CONTRACT(work, VGA_OPC_SET_GLOBAL_LOG_TYPE);
  if (work->target != gvga_system->logger_target) return;
  const unsigned char *b = block_of(work);
  NB_USHORT *types = gvga_system->global_log_types;
  // Slots 0 and 2 are set only by the value 1. Slots 1 and 3 are inverted and are set only when
  // the succinct flag is 0. Audit 1, succinct audits 1, exception 0 and succinct exceptions 0 give
  // 1, 0, 0, 1.
  types[0] = V::audit::get(b) == 1;
  types[1] = V::succinct_audits::get(b) == 0;
  types[2] = V::exception::get(b) == 1;
  types[3] = V::succinct_exceptions::get(b) == 0;
}
