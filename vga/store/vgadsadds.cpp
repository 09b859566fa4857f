// Building and inserting the service, security and user records: TPs, TP
// load information, CPI-C, RJE, emulator users, access lists, conversation
// and session security, the TN3270 server, Mistra sessions, configuration
// servers and user status lines.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgawinp.h"

using namespace vgads;

// ================================================================ services, security, users
namespace {
// The TP name's display form: its hexadecimal flag and formatted width.
void tp_name_form(const unsigned char *tp_name, NB_USHORT *hex, NB_USHORT *width) {
  *hex = vga_hex_tp_name(tp_name);
  // The text is built just to be measured: the buffer goes at return, and its length stays as the
  // column width the name needs.
  char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
  vga_format_tp_name(text, sizeof text, tp_name, *hex, 1);
  *width = static_cast<NB_USHORT>(std::strlen(text));
}

// A TP record wider than the node's widest widens both TP panes at once.
void widen_tp_panes(VGA_NODE *node, NB_USHORT width) {
  // The width only grows here. With 8 on the node, a 12-character name raises it to 12 and redraws
  // both displayed panes; a later 10-character name returns at once.
  if (width <= node->tp_name_width) return;
  node->tp_name_width = width;
  if (node->tp_def_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_def_viewer_root);
  if (node->tp_load_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_load_viewer_root);
}

// The general rule of a duplicate: the existing record takes the whole new
// entry and its line is refreshed; the new record goes.
template <class T>
T *take_over(NTL_AVL_TREE *tree, T *record, VGA_VIEWER_ROOT *root) {
  // The lookup goes by the new record's key, after an insert has already failed on it. If nothing
  // is found, the new record is discarded all the same and the caller gets null, so callers must
  // use the returned pointer and not the one they passed in.
  T *old = static_cast<T *>(existing_in(tree, record->leaf.key));
  if (old != nullptr) {
    // Only the entry bytes move across. The old record keeps its handle, its tree links and
    // whatever else hangs on it, and since the keys compare equal, overwriting a key held inside
    // the entry does not disturb the tree order. The sizeof needs vcb to be an array in the
    // record, which is why TP load information, with its separately allocated block, cannot come
    // through here.
    std::memcpy(old->vcb, record->vcb, sizeof old->vcb);
    refresh_line(root, &old->viewer);
  }
  discard(record);
  return old;
}

// Finds the line a new one is to follow: that of the record's predecessor in key order, or the
// given title when the record is the first. It walks from the record's own leaf, so the record
// must already be in its tree.
template <class T>
VGA_VIEWER_ITEM *prev_line(T *record, VGA_VIEWER_ITEM *title) {
  T *prev = prev_of<T>(record->leaf);
  return prev ? &prev->viewer : title;
}
}  // namespace

// Builds a record that is not yet in a tree or a pane; vga_insert_vga_tp_def does both. Null means
// that the record or its handle could not be had.
VGA_TP_DEF *vga_init_vga_tp_def(VGA_NODE *node, const void *entry) {
  VGA_TP_DEF *tp = alloc_record<VGA_TP_DEF>();
  if (tp == nullptr || !give_handle(tp)) return nullptr;
  copy_entry(tp->vcb, entry, sizeof tp->vcb);
  tp->parent = node;
  // The key points into the record's own copy of the entry, so the copy has to come first, and the
  // caller's entry need not outlive the call. The same order holds in the other init functions
  // that key on their vcb.
  ntl_avl_init_node(&tp->leaf, tp, VGA_TP_DEF_ENTRY::tp_name::ptr(tp->vcb));
  prepare_line(&tp->viewer, tp);
  tp_name_form(VGA_TP_DEF_ENTRY::tp_name::ptr(tp->vcb), &tp->hex_name, &tp->name_width);
  return tp;
}

// Consumes the record passed in. The result is either that record, now in the tree with a line, or
// the older record of the same name carrying the new definition, or null if that one could not be
// found.
VGA_TP_DEF *vga_insert_vga_tp_def(VGA_TP_DEF *tp, VGA_NODE *node) {
  tp->parent = node;
  // A duplicate skips the widening: the display width comes from the TP name, which is also the
  // key, so the existing record has already been counted.
  if (!ntl_avl_insert(&node->tp_def_tree, &tp->leaf)) return take_over(&node->tp_def_tree, tp, &node->tp_def_viewer_root);
  // Widening comes before the line is made, so that the new line is added with the node's width
  // already large enough for it.
  widen_tp_panes(node, tp->name_width);
  make_line(&node->tp_def_viewer_root, &tp->viewer, VGA_VIEWER_TP, tp, nullptr, prev_line(tp, nullptr));
  return tp;
}

// Copies an entry of variable length into a block of its own, sized by what the entry says of
// itself, because the LTV data follows the fixed part. The record owns that block through vcb, and
// vcb_size remembers its length.
VGA_TP_LOAD_INFO *vga_init_vga_tp_load_info(VGA_NODE *node, const void *entry) {
  using E = VGA_TP_LOAD_INFO_ENTRY;
  const std::size_t have = E::overlay_size::get(entry);
  // An entry shorter than its fixed part and the LTV data it announces is
  // refused: copying it would read past the entry.
  if (have < E::fixed_size || have < E::fixed_size + E::ltv_length::get(entry)) {
    v0_assert(__FILE__, __LINE__, "vcb->overlay_size >= sizeof(TP_LOAD_INFO) + vcb->def_data.ltv_length");
    return nullptr;
  }
  VGA_TP_LOAD_INFO *tp = alloc_record<VGA_TP_LOAD_INFO>();
  if (tp == nullptr || !give_handle(tp)) return nullptr;
  // The block is exactly as long as the entry, so later readers must stay within vcb_size.
  tp->vcb = static_cast<unsigned char *>(std::malloc(have));
  if (tp->vcb == nullptr) {
    discard(tp);
    return nullptr;
  }
  std::memcpy(tp->vcb, entry, have);
  tp->vcb_size = static_cast<NB_ULONG>(have);
  tp->parent = node;
  // The key is the start of the allocated block and not a part of the record, so whoever replaces
  // vcb must move leaf.key along with it.
  ntl_avl_init_node(&tp->leaf, tp, tp->vcb);
  prepare_line(&tp->viewer, tp);
  tp_name_form(E::tp_name::ptr(tp->vcb), &tp->hex_name, &tp->name_width);
  return tp;
}

// On a duplicate, the existing record takes ownership of the new block instead of copying it,
// since the two blocks may differ in length. The record passed in is used up either way.
VGA_TP_LOAD_INFO *vga_insert_vga_tp_load_info(VGA_TP_LOAD_INFO *tp, VGA_NODE *node) {
  tp->parent = node;
  if (!ntl_avl_insert(&node->tp_load_tree, &tp->leaf)) {
    VGA_TP_LOAD_INFO *old = static_cast<VGA_TP_LOAD_INFO *>(existing_in(&node->tp_load_tree, tp->vcb));
    if (old != nullptr) {
      // The tree reads its key from the block: it moves to the new block
      // (whose key is the same) before the old one is freed.
      unsigned char *gone = old->vcb;
      old->leaf.key = tp->vcb;
      old->vcb = tp->vcb;
      old->vcb_size = tp->vcb_size;
      std::free(gone);
      refresh_line(&node->tp_load_viewer_root, &old->viewer);
    } else {
      // With no existing record to take the block, nobody else owns it, so it is freed here.
      std::free(tp->vcb);
    }
    // By now the block belongs to the old record or has been freed, yet tp->vcb still holds its
    // address. Only the record itself may be released here, not what vcb points to.
    discard(tp);
    return old;
  }
  widen_tp_panes(node, tp->name_width);
  make_line(&node->tp_load_viewer_root, &tp->viewer, VGA_VIEWER_TP_LOAD, tp, nullptr, prev_line(tp, nullptr));
  return tp;
}

VGA_CPIC *vga_init_vga_cpic(const void *entry) {
  VGA_CPIC *cpic = alloc_record<VGA_CPIC>();
  if (cpic == nullptr || !give_handle(cpic)) return nullptr;
  copy_entry(cpic->vcb, entry, sizeof cpic->vcb);
  ntl_avl_init_node(&cpic->leaf, cpic, VGA_CPIC_ENTRY::name::ptr(cpic->vcb));
  prepare_line(&cpic->viewer, cpic);
  return cpic;
}

// CPI-C records belong to the system and not to a node, so there is no parent to set. The
// duplicate is handled here instead of in take_over because the wipe must fall between copying the
// entry and discarding the record.
VGA_CPIC *vga_insert_vga_cpic(VGA_CPIC *cpic) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->cpic_tree, &cpic->leaf)) {
    // The entry holds a password: the record that goes is wiped first.
    VGA_CPIC *old = static_cast<VGA_CPIC *>(existing_in(&system->cpic_tree, cpic->leaf.key));
    if (old != nullptr) {
      std::memcpy(old->vcb, cpic->vcb, sizeof old->vcb);
      refresh_line(&system->cpic_viewer_root, &old->viewer);
    }
    wipe(cpic->vcb, sizeof cpic->vcb);
    discard(cpic);
    return old;
  }
  make_line(&system->cpic_viewer_root, &cpic->viewer, VGA_VIEWER_CPIC, cpic, nullptr, prev_line(cpic, nullptr));
  return cpic;
}

VGA_RJE_WKSTN *vga_init_vga_rje_wkstn(const void *entry) {
  VGA_RJE_WKSTN *rje = alloc_record<VGA_RJE_WKSTN>();
  if (rje == nullptr || !give_handle(rje)) return nullptr;
  copy_entry(rje->vcb, entry, sizeof rje->vcb);
  ntl_avl_init_node(&rje->leaf, rje, VGA_RJE_WKSTN_ENTRY::name::ptr(rje->vcb));
  prepare_line(&rje->viewer, rje);
  rje->update_marks = 0;
  return rje;
}

// Keyed by workstation name in one system-wide tree. A second definition of the same name replaces
// the entry of the first, and the caller gets the first record back.
VGA_RJE_WKSTN *vga_insert_vga_rje_wkstn(VGA_RJE_WKSTN *rje) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->rje_tree, &rje->leaf)) {
    return take_over(&system->rje_tree, rje, &system->rje_viewer_root);
  }
  make_line(&system->rje_viewer_root, &rje->viewer, VGA_VIEWER_RJE, rje, nullptr, prev_line(rje, nullptr));
  return rje;
}

// Caps the count announced in the entry at VGA_RJE_MAX_LUS, so a loop over the LUs that uses this
// result stays within that limit even when the entry states a larger number.
NB_USHORT vga_rje_lu_count(const VGA_RJE_WKSTN *rje) {
  const NB_USHORT n = VGA_RJE_WKSTN_ENTRY::lu_count::get(rje->vcb);
  return n > VGA_RJE_MAX_LUS ? VGA_RJE_MAX_LUS : n;
}

VGA_USER *vga_init_vga_user(const void *entry) {
  VGA_USER *user = alloc_record<VGA_USER>();
  if (user == nullptr || !give_handle(user)) return nullptr;
  copy_entry(user->vcb, entry, sizeof user->vcb);
  ntl_avl_init_node(&user->leaf, user, VGA_USER_ENTRY::name::ptr(user->vcb));
  // Each user has a session tree of its own, empty at first and ordered by eight-character ASCII
  // names. It must be set up before vga_insert_vga_user_session can add to it.
  ntl_avl_init_tree(&user->session_tree, vga_compare_asc8);
  prepare_line(&user->viewer, user);
  return user;
}

VGA_USER *vga_insert_vga_user(VGA_USER *user) {
  using E = VGA_USER_ENTRY;
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->user_tree, &user->leaf)) {
    VGA_USER *old = static_cast<VGA_USER *>(existing_in(&system->user_tree, user->leaf.key));
    // The record that is about to go must not have sessions yet, because they would be left
    // pointing to a discarded parent. Sessions are therefore to be added to the record that the
    // insert returns.
    V0_ASSERT(AVL_FIRST(user->session_tree) == NULL);
    if (old != nullptr) {
      E::session_count::set(user->vcb, E::session_count::get(user->vcb) + E::session_count::get(old->vcb));
      E::definition::set(old->vcb, E::definition::ptr(user->vcb));
      refresh_line(&system->user_viewer_root, &old->viewer);
    }
    discard(user);
    return old;
  }
  make_line(&system->user_viewer_root, &user->viewer, VGA_VIEWER_USER, user, nullptr, prev_line(user, nullptr));
  return user;
}

VGA_USER_SESSION *vga_init_vga_user_session(VGA_USER *user, const void *entry) {
  VGA_USER_SESSION *s = alloc_record<VGA_USER_SESSION>();
  if (s == nullptr || !give_handle(s)) return nullptr;
  copy_entry(s->vcb, entry, sizeof s->vcb);
  s->parent = user;
  ntl_avl_init_node(&s->leaf, s, VGA_USER_SESSION_ENTRY::name::ptr(s->vcb));
  prepare_line(&s->viewer, s);
  return s;
}

// User sessions share the pane of the users. The user's own line is passed as the parent line, so
// the user must already have been inserted, and the session is placed after its predecessor within
// that user's tree alone.
VGA_USER_SESSION *vga_insert_vga_user_session(VGA_USER_SESSION *session, VGA_USER *user) {
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  session->parent = user;
  if (!ntl_avl_insert(&user->session_tree, &session->leaf)) return take_over(&user->session_tree, session, root);
  make_line(root, &session->viewer, VGA_VIEWER_USER_SESS, session, &user->viewer, prev_line(session, nullptr));
  return session;
}

VGA_ACCESS_LIST *vga_init_vga_access_list(VGA_NODE *node, const void *entry) {
  VGA_ACCESS_LIST *list = alloc_record<VGA_ACCESS_LIST>();
  if (list == nullptr || !give_handle(list)) return nullptr;
  copy_entry(list->vcb, entry, sizeof list->vcb);
  list->parent = node;
  // The name is copied out of the entry into a field of its own, and that field serves as the key.
  // Changing the entry later therefore does not touch what the tree compares.
  VGA_ACCESS_LIST_ENTRY::name::get(list->vcb, list->name);
  ntl_avl_init_node(&list->leaf, list, list->name);
  ntl_avl_init_tree(&list->user_tree, vga_compare_asc10);
  prepare_line(&list->viewer, list);
  return list;
}

// Inserts the list under its name or, when the name exists, refreshes the definition of the list
// already there. Users of a list go into the record returned here, not into the one passed in.
VGA_ACCESS_LIST *vga_insert_vga_access_list(VGA_ACCESS_LIST *list, VGA_NODE *node) {
  using E = VGA_ACCESS_LIST_ENTRY;
  list->parent = node;
  if (!ntl_avl_insert(&node->access_list_tree, &list->leaf)) {
    VGA_ACCESS_LIST *old = static_cast<VGA_ACCESS_LIST *>(existing_in(&node->access_list_tree, list->name));
    V0_ASSERT(AVL_FIRST(list->user_tree) == NULL);
    if (old != nullptr) {
      // Just the definition part is replaced. The existing list keeps its user tree, so redefining
      // a list does not drop the users already read for it.
      E::definition::set(old->vcb, E::definition::ptr(list->vcb));
      refresh_line(&node->access_list_viewer_root, &old->viewer);
    }
    discard(list);
    return old;
  }
  make_line(&node->access_list_viewer_root, &list->viewer, VGA_VIEWER_ACCESS_LIST, list, nullptr,
            prev_line(list, nullptr));
  return list;
}

VGA_SECURITY_USER *vga_init_vga_security_user(VGA_ACCESS_LIST *list, const void *entry) {
  VGA_SECURITY_USER *user = alloc_record<VGA_SECURITY_USER>();
  if (user == nullptr || !give_handle(user)) return nullptr;
  copy_entry(user->vcb, entry, sizeof user->vcb);
  user->parent = list;
  ntl_avl_init_node(&user->leaf, user, VGA_SECURITY_USER_ENTRY::name::ptr(user->vcb));
  return user;
}

// Security users have no line of their own here, so insertion is a matter of the tree alone. For a
// duplicate the existing user is returned unchanged and nothing is copied from the new entry.
VGA_SECURITY_USER *vga_insert_vga_security_user(VGA_SECURITY_USER *user, VGA_ACCESS_LIST *list) {
  user->parent = list;
  if (ntl_avl_insert(&list->user_tree, &user->leaf)) return user;
  VGA_SECURITY_USER *old = static_cast<VGA_SECURITY_USER *>(existing_in(&list->user_tree, user->leaf.key));
  discard(user);
  return old;
}

namespace {
NB_USHORT profile_count(const unsigned char *vcb) {
  // The count is capped because it is used as an offset and a copy length into the profile array.
  // A count beyond VGA_CLSEC_MAX_PROFILES would otherwise lead past the end of that array.
  const NB_USHORT n = VGA_CLSEC_ENTRY::profile_count::get(vcb);
  return n > VGA_CLSEC_MAX_PROFILES ? VGA_CLSEC_MAX_PROFILES : n;
}

// A record that held a password goes: its bytes are wiped first.
template <class T>
void discard_secret(T *record) {
  wipe(record->vcb, sizeof record->vcb);
  discard(record);
}
}  // namespace

VGA_CLSEC_DEF *vga_init_vga_clsec_def(VGA_NODE *node, const void *entry) {
  VGA_CLSEC_DEF *clsec = alloc_record<VGA_CLSEC_DEF>();
  if (clsec == nullptr || !give_handle(clsec)) return nullptr;
  copy_entry(clsec->vcb, entry, sizeof clsec->vcb);
  clsec->parent = node;
  ntl_avl_init_node(&clsec->leaf, clsec, VGA_CLSEC_ENTRY::user_id::ptr(clsec->vcb));
  prepare_line(&clsec->viewer, clsec);
  return clsec;
}

// Gives code elsewhere the same capped count that the insert below works with.
NB_USHORT vga_clsec_profile_count(const VGA_CLSEC_DEF *clsec) { return profile_count(clsec->vcb); }

// Adds a conversation security record or merges it into the one of the same user ID. The define
// type matters only for a duplicate: 2 adds the new profiles to those held, and other values
// replace the whole entry. The record passed in is wiped and discarded once merged.
VGA_CLSEC_DEF *vga_insert_vga_clsec_def(VGA_CLSEC_DEF *clsec, VGA_NODE *node, NB_USHORT define_type) {
  using E = VGA_CLSEC_ENTRY;
  clsec->parent = node;
  if (ntl_avl_insert(&node->clsec_tree, &clsec->leaf)) {
    make_line(&node->clsec_viewer_root, &clsec->viewer, VGA_VIEWER_CLSEC, clsec, nullptr, prev_line(clsec, nullptr));
    return clsec;
  }
  VGA_CLSEC_DEF *old = static_cast<VGA_CLSEC_DEF *>(existing_in(&node->clsec_tree, clsec->leaf.key));
  if (old != nullptr) {
    if (define_type == 2) {
      const NB_USHORT have = profile_count(old->vcb);
      NB_USHORT adding = profile_count(clsec->vcb);
      // When the two sets do not fit together, a message naming the user ID is raised and only as
      // many profiles as there is room for are taken, from the front of the new list. With room
      // for two and five arriving, adding becomes 2; with no room it becomes 0 and the copy below
      // moves nothing.
      if (have + adding > VGA_CLSEC_MAX_PROFILES) {
        vga_missing_owner_ca(6, 88, E::user_id::width, E::user_id::ptr(old->vcb));
        adding = static_cast<NB_USHORT>(VGA_CLSEC_MAX_PROFILES - have);
      }
      // New profiles go straight after those held: with three held, the first new one lands at 3 *
      // VGA_CLSEC_PROFILE_LEN. The stored count is raised afterwards, from the same have and
      // adding.
      std::memcpy(E::profiles::ptr(old->vcb) + have * VGA_CLSEC_PROFILE_LEN, E::profiles::ptr(clsec->vcb),
                  std::size_t{adding} * VGA_CLSEC_PROFILE_LEN);
      E::profile_count::set(old->vcb, static_cast<NB_USHORT>(have + adding));
      // The password and value72 are not merged: the latest definition wins, even where the
      // profiles were only added to.
      E::password::set(old->vcb, E::password::ptr(clsec->vcb));
      E::value72::set(old->vcb, E::value72::get(clsec->vcb));
    } else {
      std::memcpy(old->vcb, clsec->vcb, sizeof old->vcb);
    }
    refresh_line(&node->clsec_viewer_root, &old->viewer);
  }
  discard_secret(clsec);
  return old;
}

VGA_SLSEC_DEF *vga_init_vga_slsec_def(VGA_LU62 *lu, const void *entry) {
  VGA_SLSEC_DEF *slsec = alloc_record<VGA_SLSEC_DEF>();
  if (slsec == nullptr || !give_handle(slsec)) return nullptr;
  copy_entry(slsec->vcb, entry, sizeof slsec->vcb);
  slsec->parent = lu;
  // The key is the record itself and not a part of the entry, so the tree's compare function is
  // handed whole records. The parent and the entry must therefore be filled in before any insert
  // or lookup.
  ntl_avl_init_node(&slsec->leaf, slsec, slsec);
  prepare_line(&slsec->viewer, slsec);
  return slsec;
}

// The parent LU set by the init function is left as it is, since the node passed here only
// supplies the tree and the pane.
VGA_SLSEC_DEF *vga_insert_vga_slsec_def(VGA_SLSEC_DEF *slsec, VGA_NODE *node) {
  V0_ASSERT(slsec != NULL);
  V0_ASSERT(node != NULL);
  if (slsec == nullptr || node == nullptr) return nullptr;
  if (ntl_avl_insert(&node->slsec_tree, &slsec->leaf)) {
    make_line(&node->slsec_viewer_root, &slsec->viewer, VGA_VIEWER_SLSEC, slsec, nullptr,
              prev_line(slsec, &node->slsec_title));
    return slsec;
  }
  VGA_SLSEC_DEF *old = static_cast<VGA_SLSEC_DEF *>(existing_in(&node->slsec_tree, slsec));
  if (old != nullptr) {
    // The parent lies outside the entry bytes, so it has to be taken over separately from the copy
    // that follows.
    old->parent = slsec->parent;
    std::memcpy(old->vcb, slsec->vcb, sizeof old->vcb);
    refresh_line(&node->slsec_viewer_root, &old->viewer);
  }
  discard_secret(slsec);
  return old;
}

// A client is kept for its sessions and gets neither a handle nor a line, which is why it can be
// released with a plain free.
VGA_TN_CLIENT *vga_init_vga_tn_client(VGA_NODE *node, const void *entry) {
  VGA_TN_CLIENT *client = alloc_record<VGA_TN_CLIENT>();
  if (client == nullptr) return nullptr;
  copy_entry(client->vcb, entry, sizeof client->vcb);
  // The count in the entry is ignored. It starts at zero and goes up by one for each session that
  // vga_insert_vga_tn_sess really adds, so it tells how many were added to this record.
  VGA_TN_CLIENT_ENTRY::session_count::set(client->vcb, 0);
  client->parent = node;
  ntl_avl_init_node(&client->leaf, client, client->vcb);
  ntl_avl_init_tree(&client->sess_tree, vga_compare_ushort);
  return client;
}

VGA_TN_CLIENT *vga_insert_vga_tn_client(VGA_TN_CLIENT *client, VGA_NODE *node) {
  using E = VGA_TN_CLIENT_ENTRY;
  client->parent = node;
  if (ntl_avl_insert(&node->tn_client_tree, &client->leaf)) return client;
  VGA_TN_CLIENT *old = static_cast<VGA_TN_CLIENT *>(existing_in(&node->tn_client_tree, client->vcb));
  if (old != nullptr) {
    // The new entry carries the zero set at init. The old count is saved and put back around the
    // copy, or a client with three sessions would suddenly show none.
    const NB_ULONG count = E::session_count::get(old->vcb);
    std::memcpy(old->vcb, client->vcb, sizeof old->vcb);
    E::session_count::set(old->vcb, count);
  }
  std::free(client);
  return old;
}

VGA_TN_SESS *vga_init_vga_tn_sess(VGA_TN_CLIENT *client, const void *entry) {
  VGA_TN_SESS *sess = alloc_record<VGA_TN_SESS>();
  if (sess == nullptr || !give_handle(sess)) return nullptr;
  copy_entry(sess->vcb, entry, sizeof sess->vcb);
  sess->parent = client;
  // The number is compared in place as an unsigned short within the client's own tree, so two
  // clients may each have a session with the same number.
  ntl_avl_init_node(&sess->leaf, sess, sess->vcb + VGA_TN_SESS_ENTRY::number::off);
  prepare_line(&sess->viewer, sess);
  return sess;
}

// The client must already belong to a node, because the pane is reached through its parent. A
// duplicate returns before the count is raised, so refreshing a session does not count it twice.
VGA_TN_SESS *vga_insert_vga_tn_sess(VGA_TN_SESS *sess, VGA_TN_CLIENT *client) {
  VGA_NODE *node = client->parent;
  sess->parent = client;
  if (!ntl_avl_insert(&client->sess_tree, &sess->leaf)) {
    return take_over(&client->sess_tree, sess, &node->tn_sess_viewer_root);
  }
  VGA_TN_CLIENT_ENTRY::session_count::set(client->vcb, VGA_TN_CLIENT_ENTRY::session_count::get(client->vcb) + 1);
  // The pane lists the sessions of the node's clients in one run, while each tree holds those of a
  // single client. The predecessor is therefore sought across the node and not with prev_line,
  // which would stop at this client's first session.
  VGA_TN_SESS *prev = vga_get_prev_tn_sess(sess, node);
  make_line(&node->tn_sess_viewer_root, &sess->viewer, VGA_VIEWER_TN_SESS, sess, nullptr,
            prev ? &prev->viewer : &node->tn_sess_title);
  return sess;
}

VGA_TN_ASSOC *vga_init_vga_tn_assoc(VGA_NODE *node, const void *entry) {
  VGA_TN_ASSOC *assoc = alloc_record<VGA_TN_ASSOC>();
  if (assoc == nullptr || !give_handle(assoc)) return nullptr;
  copy_entry(assoc->vcb, entry, sizeof assoc->vcb);
  assoc->parent = node;
  ntl_avl_init_node(&assoc->leaf, assoc, VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb));
  prepare_line(&assoc->viewer, assoc);
  return assoc;
}

// Keyed by the display LU name, so a display LU has one association at a time and a later one for
// it overwrites the entry.
VGA_TN_ASSOC *vga_insert_vga_tn_assoc(VGA_TN_ASSOC *assoc, VGA_NODE *node) {
  assoc->parent = node;
  if (!ntl_avl_insert(&node->tn_assoc_tree, &assoc->leaf)) {
    return take_over(&node->tn_assoc_tree, assoc, &node->tn_assoc_viewer_root);
  }
  make_line(&node->tn_assoc_viewer_root, &assoc->viewer, VGA_VIEWER_TN_ASSOC, assoc, nullptr,
            prev_line(assoc, &node->tn_assoc_title));
  return assoc;
}

VGA_TN_REDIRECT *vga_init_vga_tn_redirect(VGA_NODE *node, const void *entry) {
  VGA_TN_REDIRECT *r = alloc_record<VGA_TN_REDIRECT>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, entry, sizeof r->vcb);
  r->parent = node;
  ntl_avl_init_node(&r->leaf, r, VGA_TN_REDIRECT_ENTRY::key::ptr(r->vcb));
  prepare_line(&r->viewer, r);
  return r;
}

// The first record in the tree goes below the pane's title line; later ones follow their
// predecessor in key order.
VGA_TN_REDIRECT *vga_insert_vga_tn_redirect(VGA_TN_REDIRECT *redirect, VGA_NODE *node) {
  redirect->parent = node;
  if (!ntl_avl_insert(&node->tn_redirect_tree, &redirect->leaf)) {
    return take_over(&node->tn_redirect_tree, redirect, &node->tn_redirect_viewer_root);
  }
  make_line(&node->tn_redirect_viewer_root, &redirect->viewer, VGA_VIEWER_TN_REDIRECT, redirect, nullptr,
            prev_line(redirect, &node->tn_redirect_title));
  return redirect;
}

VGA_MISTRA_APPCIP_SESS *vga_init_vga_mistra_appcip_sess(VGA_NODE *node, const void *entry) {
  VGA_MISTRA_APPCIP_SESS *sess = alloc_record<VGA_MISTRA_APPCIP_SESS>();
  if (sess == nullptr) return nullptr;
  copy_entry(sess->vcb, entry, sizeof sess->vcb);
  sess->parent = node;
  ntl_avl_init_node(&sess->leaf, sess, sess->vcb + VGA_MISTRA_APPCIP_ENTRY::number::off);
  // A session hangs in two trees: leaf finds it by number, and order_leaf, keyed on the whole
  // record, gives its place in the pane.
  ntl_avl_init_node(&sess->order_leaf, sess, sess);
  prepare_line(&sess->viewer, sess);
  return sess;
}

// A number already in use is either the same session seen again, which is updated in place, or a
// different session that has taken over the number, in which case the old one is deleted and the
// new one inserted afresh. The caller must drop pointers to the old record, as it may be gone on
// return.
VGA_MISTRA_APPCIP_SESS *vga_insert_vga_mistra_appcip_sess(VGA_MISTRA_APPCIP_SESS *sess, VGA_NODE *node) {
  sess->parent = node;
  if (!ntl_avl_insert(&node->mistra_sess_tree, &sess->leaf)) {
    VGA_MISTRA_APPCIP_SESS *old =
        static_cast<VGA_MISTRA_APPCIP_SESS *>(existing_in(&node->mistra_sess_tree, sess->leaf.key));
    if (old == nullptr) {
      std::free(sess);
      return nullptr;
    }
    // Equal numbers alone do not prove that it is the same session, so the records themselves are
    // compared before the old one is kept.
    if (vga_compare_mistra_appcip_sess(old, sess) == 0) {
      std::memcpy(old->vcb, sess->vcb, sizeof old->vcb);
      // The mark is cleared because the session has just been reported again.
      old->check_mark = 0;
      refresh_line(&node->mistra_viewer_root, &old->viewer);
      std::free(sess);
      return old;
    }
    // The old record must be out of the number tree before the second insert, which would
    // otherwise fail on the same key again.
    vga_delete_vga_mistra_appcip_sess(old, 1);
    if (!ntl_avl_insert(&node->mistra_sess_tree, &sess->leaf)) {
      V0_ASSERT(FALSE);
      std::free(sess);
      return nullptr;
    }
  }
  if (!ntl_avl_insert(&node->mistra_sess_order_tree, &sess->order_leaf)) V0_ASSERT(FALSE);
  // The session may have failed to enter the order tree. Its leaf then has no neighbours to walk
  // to, so the line is put directly below the title.
  VGA_MISTRA_APPCIP_SESS *prev =
      AVL_IN_TREE(sess->order_leaf) ? prev_of<VGA_MISTRA_APPCIP_SESS>(sess->order_leaf) : nullptr;
  make_line(&node->mistra_viewer_root, &sess->viewer, VGA_VIEWER_APPCIP, sess, nullptr,
            prev ? &prev->viewer : &node->mistra_sess_title);
  return sess;
}

VGA_SNA_NET_NODE *vga_init_sna_net_node(const char *name) {
  VGA_SNA_NET_NODE *entry = alloc_record<VGA_SNA_NET_NODE>();
  if (entry == nullptr) return nullptr;
  // Copies the full width of the name field without looking for a terminator, so the caller must
  // pass a buffer of at least that many bytes, padded the way the tree compares it.
  std::memcpy(entry->name, name, sizeof entry->name);
  ntl_avl_init_node(&entry->leaf, entry, entry->name);
  return entry;
}

// The name is the key, so a duplicate brings nothing to merge: the new entry is freed and the one
// already known is returned.
VGA_SNA_NET_NODE *vga_insert_sna_net_node(VGA_SNA_NET_NODE *entry) {
  if (ntl_avl_insert(&gvga_system->sna_net_tree, &entry->leaf)) return entry;
  VGA_SNA_NET_NODE *old = static_cast<VGA_SNA_NET_NODE *>(existing_in(&gvga_system->sna_net_tree, entry->name));
  std::free(entry);
  return old;
}

// Adds a line to the user's open status window, whose list owns the tree and the pane. Without a
// window or its list nothing is done. Both byte pointers must supply the full width of their key
// fields.
void vga_add_vga_user_status(VGA_USER *user, const unsigned char *data, const unsigned char *lu_name) {
  VGA_DIALOG_DESC *desc = user->gui_data.status_dialog;
  V0_ASSERT(desc != NULL);
  VGA_USTAD_LIST *list = desc ? vga_window_ustad_list(desc) : nullptr;
  if (list == nullptr) return;
  VGA_USER_STATUS *status = alloc_record<VGA_USER_STATUS>();
  if (status == nullptr) return;
  status->user = user;
  std::memcpy(status->key.data, data, sizeof status->key.data);
  std::memcpy(status->key.lu_name, lu_name, sizeof status->key.lu_name);
  ntl_avl_init_node(&status->leaf, status, &status->key);
  prepare_line(&status->viewer, status);
  // The key joins the status data and the LU name, so the same pair is listed once and a repeat is
  // dropped without a change to the window.
  if (!ntl_avl_insert(&list->status_tree, &status->leaf)) {
    std::free(status);
    return;
  }
  // Being both first and last means that the list was empty until now, and only then does the
  // title need redrawing along with the new line.
  const bool first = AVL_FIRST(list->status_tree) == status && AVL_LAST(list->status_tree) == status;
  VGA_USER_STATUS *prev = prev_of<VGA_USER_STATUS>(status->leaf);
  make_line(&list->viewer_root, &status->viewer, VGA_VIEWER_USER_STATUS, status, nullptr,
            prev ? &prev->viewer : &list->title);
  if (first) refresh_line(&list->viewer_root, &list->title);
}

namespace {
// Rebuilds the key from the LU's present entry, in the form vga_add_vga_user_status stored it. It
// finds the line only while the status data and name in the entry are still those the line was
// added with.
VGA_USER_STATUS *find_status_line(VGA_USTAD_LIST *list, VGA_LU03 *lu) {
  VGA_USER_STATUS_KEY key;
  VGA_LU03_ENTRY::status_data::get(lu->vcb, key.data);
  VGA_LU03_ENTRY::name::get(lu->vcb, key.lu_name);
  return static_cast<VGA_USER_STATUS *>(ntl_avl_find(&list->status_tree, &key));
}
}  // namespace

// Keeps lu->user, the user's session count and the open status window in step when an LU gains or
// loses its emulator user. On removal, call it before the LU's entry is overwritten: the user type
// tested first and the key of the status line are both read from there.
void vga_update_user_sessions(VGA_LU03 *lu, NB_USHORT add) {
  using E = VGA_LU03_ENTRY;
  if (E::user_type::get(lu->vcb) != VGA_LU03_USER_BOOKKEEPING) return;
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  if (!add) {
    VGA_USER *user = lu->user;
    // An LU that was never counted, such as an RJE LU passed over below, has no user, so its
    // removal changes no count.
    if (user == nullptr) return;
    VGA_REDUCE_COUNT(user->session_count, 1);
    if (VGA_DIALOG_DESC *desc = user->gui_data.status_dialog) {
      if (VGA_USTAD_LIST *list = vga_window_ustad_list(desc)) {
        VGA_USER_STATUS *item = find_status_line(list, lu);
        V0_ASSERT(item != NULL);
        if (item) vga_delete_vga_user_status(item, 1);
      }
    }
    // The link is cut so that a second removal does not lower the count again and a later add is
    // not taken for a repeat.
    lu->user = nullptr;
    refresh_line(root, &user->viewer);
    return;
  }
  if (E::rje_byte::get(lu->vcb) == VGA_LU03_RJE_LU) return;
  VGA_USER *user = vga_get_emulator_user(E::user_name::ptr(lu->vcb));
  if (user == nullptr) return;
  if (lu->user != nullptr) {
    // Counting the LU twice would leave its first user's count too high.
    V0_ASSERT(lu->user == NULL);
    return;
  }
  // From here on the LU counts towards this user. The stored link, not the name in the entry,
  // decides whose count goes down on removal.
  lu->user = user;
  user->session_count += 1;
  if (user->gui_data.status_dialog != nullptr) {
    vga_add_vga_user_status(user, E::status_data::ptr(lu->vcb), E::name::ptr(lu->vcb));
  }
  refresh_line(root, &user->viewer);
}

// Keeps a private copy of the defaults on the node. A block already there is overwritten in place
// without a redraw; the title is refreshed only when the defaults first appear. If memory runs
// out, the node simply stays without defaults.
void vga_add_mistra_appcip_defaults(VGA_NODE *node, const unsigned char *data) {
  if (node->mistra_defaults != nullptr) {
    std::memcpy(node->mistra_defaults, data, VGA_MISTRA_DEFAULTS_LEN);
    return;
  }
  unsigned char *block = static_cast<unsigned char *>(std::malloc(VGA_MISTRA_DEFAULTS_LEN));
  if (block == nullptr) return;
  std::memcpy(block, data, VGA_MISTRA_DEFAULTS_LEN);
  node->mistra_defaults = block;
  refresh_line(&node->mistra_viewer_root, &node->mistra_sess_title);
}

void vga_delete_mistra_appcip_defaults(VGA_NODE *node) {
  if (node->mistra_defaults == nullptr) return;
  std::free(node->mistra_defaults);
  // The pointer is cleared before the title is refreshed, so nothing that runs during the redraw
  // can reach the freed block through the node. A later add then allocates a new one.
  node->mistra_defaults = nullptr;
  refresh_line(&node->mistra_viewer_root, &node->mistra_sess_title);
}
