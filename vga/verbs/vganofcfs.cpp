// Processors of the partner LU, mode, session timeout and node defaults
// verbs, and of the service verbs: conversation and session security,
// security access lists, TP definitions and TP load information, the TN3270
// server, the Mistra APPC-over-IP defaults and the trace settings.
#include <cstdlib>
#include <cstring>

#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofcfi.h"

using namespace vgacf;
using vgads::first_of;
using vgads::next_of;
using vgads::round4;

// ================================================================ partner LUs
void vga_process_def_plu(VGA_WORK *work, VGA_NODE *node, VGA_REM_PLU **result) {
  using V = VGA_DEF_PARTNER_LU_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DEFINE_PARTNER_LU);
  // The result pointer is optional. It is cleared first so that a failed build leaves the caller
  // with null rather than an old value.
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // The partner LU is built detached and joins the node only through the insert below, so a failed
  // build leaves the node's trees untouched.
  VGA_REM_PLU *plu = vga_init_vga_rem_plu(V::plu_name::ptr(b), VGA_DIR_TYPE_LU, 0, 1, V::definition::ptr(b), nullptr);
  if (plu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // The pointer the insert returns replaces the one that was built. Later code, and the caller
  // through result, must use the returned one and not assume the two are the same object.
  plu = vga_insert_vga_rem_plu(plu, nullptr, node);
  if (result) *result = plu;
}

// The verb gives a partner name but no remote system, so the search tries network_fake_rem_sys
// first and then walks rem_sys_tree in order, stopping at the first system that holds a defined
// partner of that name. When none does, the verb ends without a report.
void vga_process_del_plu(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_PARTNER_LU_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_PARTNER_LU);
  // The key starts as zeros, so bytes outside the name and the directory type have a fixed value
  // when the tree compares them.
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, V::plu_name::ptr(block_of(work)));
  VGA_REM_PLU_KEY::dir_type::set(key, VGA_DIR_TYPE_LU);
  // An entry whose plu_defn is not set counts as not found. The search then goes on to the next
  // system, so a partner that is merely known under one system does not hide one defined under
  // another.
  auto defined_in = [&key](VGA_REM_SYS *sys) -> VGA_REM_PLU * {
    if (sys == nullptr) return nullptr;
    VGA_REM_PLU *plu = find<VGA_REM_PLU>(sys->remote_plu_tree, key);
    return plu != nullptr && plu->plu_defn ? plu : nullptr;
  };
  VGA_REM_PLU *plu = defined_in(node->network_fake_rem_sys);
  for (VGA_REM_SYS *sys = first_of<VGA_REM_SYS>(node->rem_sys_tree); plu == nullptr && sys;
       sys = next_of<VGA_REM_SYS>(sys->leaf))
    plu = defined_in(sys);
  if (plu != nullptr) vga_delete_vga_rem_plu(plu, 1, 0, 0, 1);
}

// ================================================================ modes
void vga_process_def_mode(VGA_WORK *work, VGA_NODE *node, VGA_MODE_DEF **result) {
  using V = VGA_DEF_MODE_LAYOUT;
  using E = VGA_MODE_DEF_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_MODE);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // The verb's fields are moved into an entry of the layout the init function takes. The entry is
  // zeroed first, so whatever the verb does not supply reads as 0.
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::mode_name::set(entry, V::mode_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_MODE_DEF *mode = vga_init_vga_mode_def(node, entry);
  if (mode == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // As with partner LUs, the insert's return value is the one to hand on.
  mode = vga_insert_vga_mode_def(mode, node);
  if (result) *result = mode;
}

void vga_process_del_mode(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_MODE);
  // The raw name field of the verb serves directly as the tree key. An unknown mode is passed over
  // without a report.
  VGA_MODE_DEF *mode = find<VGA_MODE_DEF>(node->mode_def_tree, V::name::ptr(block_of(work)));
  if (mode != nullptr) vga_delete_vga_mode_def(mode, 1);
}

// ================================================================ LU 6.2 session timeouts
void vga_process_def_lu62_timeout(VGA_WORK *work, VGA_NODE *node, VGA_LU62_TIMEOUT **result) {
  using V = VGA_DEF_LU62_TIMEOUT_LAYOUT;
  using E = VGA_LU62_TIMEOUT_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LU62_TIMEOUT);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::resource_type::set(entry, V::resource_type::get(b));
  E::resource_name::set(entry, V::resource_name::ptr(b));
  // The timeout is moved as raw bytes at the width of the verb's field, without going through get
  // and set as the resource type does. The entry's field therefore has to share the verb's width
  // and byte order.
  std::memcpy(entry + E::timeout::off, V::timeout::ptr(b), V::timeout::width);
  VGA_LU62_TIMEOUT *timeout = vga_init_vga_lu62_timeout(node, entry);
  if (timeout == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  timeout = vga_insert_vga_lu62_timeout(timeout, node);
  if (result) *result = timeout;
}

void vga_process_del_lu62_timeout(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_LU62_TIMEOUT_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LU62_TIMEOUT);
  const unsigned char *b = block_of(work);
  // Both parts of the key are handed over as addresses inside the verb block, the type included,
  // so the block has to stay in place until the lookup is done.
  VGA_TIMEOUT_KEY key{V::resource_name::ptr(b), b + V::resource_type::off};
  VGA_LU62_TIMEOUT *timeout = find<VGA_LU62_TIMEOUT>(node->timeout_tree, &key);
  if (timeout != nullptr) vga_delete_vga_lu62_timeout(timeout);
}

// ================================================================ node defaults
void vga_process_def_defaults(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEF_DEFAULTS_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DEFAULTS);
  // The old default mode must be looked up before the next statement, because that statement
  // overwrites the name inside node->defaults. Afterwards there would be no way to tell which line
  // used to carry the mark.
  VGA_MODE_DEF *before = find<VGA_MODE_DEF>(node->mode_def_tree, VGA_NODE_DEFAULTS::mode_name::ptr(node->defaults));
  V::defaults::get(block_of(work), node->defaults);
  VGA_MODE_DEF *after = find<VGA_MODE_DEF>(node->mode_def_tree, VGA_NODE_DEFAULTS::mode_name::ptr(node->defaults));
  // Equal pointers cover two cases: the default mode did not change, or neither name has a
  // definition. If the default goes from mode A to mode B and both are defined, both lines are
  // refreshed; if only B is defined, before is null and just B's line is.
  if (before == after) return;
  // The mark of the default mode moves.
  if (before) vgads::refresh_line(&node->mode_viewer_root, &before->viewer);
  if (after) vgads::refresh_line(&node->mode_viewer_root, &after->viewer);
}

// ================================================================ conversation security
void vga_process_def_userid_password(VGA_WORK *work, VGA_NODE *node, VGA_CLSEC_DEF **result) {
  using V = VGA_DEF_USERID_PASSWORD_LAYOUT;
  using E = VGA_USERID_PASSWORD_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_USERID_PASSWORD);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::user_id::set(entry, V::user_id::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_CLSEC_DEF *clsec = vga_init_vga_clsec_def(node, entry);
  // Placed ahead of the null test so that the failure return passes through it too. Nothing below
  // may read entry; the insert takes define_type from the verb block instead.
  std::memset(entry, 0, sizeof entry);  // it held the password
  if (clsec == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // define_type is not examined here. It goes to the insert together with the new definition.
  clsec = vga_insert_vga_clsec_def(clsec, node, V::define_type::get(b));
  if (result) *result = clsec;
}

// Has two forms. NAP_REMOVE_PROFILES takes the named profiles off the user and keeps the user,
// even when no profile is left; the other form deletes the whole definition. An unknown user is
// reported before the form is looked at, so both share that check.
void vga_process_del_userid_password(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_USERID_PASSWORD_LAYOUT;
  using C = VGA_CLSEC_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DELETE_USERID_PASSWORD);
  const unsigned char *b = block_of(work);
  VGA_CLSEC_DEF *clsec = find<VGA_CLSEC_DEF>(node->clsec_tree, V::user_id::ptr(b));
  if (clsec == nullptr) {
    missing_es(node, NF_USERID, 58, NAP_DELETE_USERID_PASSWORD, 10, V::user_id::ptr(b));
    return;
  }
  if (V::delete_type::get(b) == NAP_REMOVE_PROFILES) {
    // Both counts are held to the size of their arrays before they bound a loop, so a count larger
    // than its array cannot carry the indexes past the end.
    const std::size_t named = capped(V::num_profiles::get(b), V::max_profiles);
    const std::size_t have = capped(C::profile_count::get(clsec->vcb), VGA_CLSEC_MAX_PROFILES);
    unsigned char *profiles = C::profiles::ptr(clsec->vcb);
    std::size_t kept = 0;
    // The array is compacted in place, with kept as the next slot to fill. With profiles A B C D
    // and B named, A stays in slot 0, B is skipped, C moves from 2 to 1 and D from 3 to 2. kept
    // ends at 3, and slot 3 onward is zeroed below.
    for (std::size_t i = 0; i < have; ++i) {
      const unsigned char *p = profiles + i * VGA_CLSEC_PROFILE_LEN;
      bool removed = false;
      // A stored profile goes if it equals any named one, so naming a profile twice, or naming one
      // the user does not have, changes nothing further and is not reported. The verb's array is
      // stepped by its own profile_len, while the comparison covers VGA_CLSEC_PROFILE_LEN bytes.
      for (std::size_t j = 0; j < named && !removed; ++j)
        removed = std::memcmp(p, b + V::profile_offset + j * V::profile_len, VGA_CLSEC_PROFILE_LEN) == 0;
      if (removed) continue;
      if (kept != i) std::memmove(profiles + kept * VGA_CLSEC_PROFILE_LEN, p, VGA_CLSEC_PROFILE_LEN);
      ++kept;
    }
    // Clears every slot behind the kept ones, so neither a removed profile nor the old copy of a
    // moved one remains. When all slots are kept the length is 0.
    std::memset(profiles + kept * VGA_CLSEC_PROFILE_LEN, 0, (VGA_CLSEC_MAX_PROFILES - kept) * VGA_CLSEC_PROFILE_LEN);
    C::profile_count::set(clsec->vcb, static_cast<NB_USHORT>(kept));
    return;
  }
  // A type other than the two is reported by the assertion and, where that returns, handled like
  // NAP_REMOVE_USER.
  if (V::delete_type::get(b) != NAP_REMOVE_USER) v0_assert(__FILE__, __LINE__, "vcb->delete_type == NAP_REMOVE_USER");
  vga_delete_vga_clsec_def(clsec, 1);
}

// ================================================================ session security
void vga_process_def_lu_lu_password(VGA_WORK *work, VGA_NODE *node, VGA_SLSEC_DEF **result) {
  using V = VGA_DEF_LU_LU_PASSWORD_LAYOUT;
  using E = VGA_LU_LU_PASSWORD_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LU_LU_PASSWORD);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  static const unsigned char zero8[8] = {};
  VGA_LU62 *lu = nullptr;
  // Eight zero bytes mean that no LU name was given. A name takes precedence, and the alias is
  // used for the lookup only when the name is all zero.
  if (std::memcmp(V::lu_name::ptr(b), zero8, 8) != 0)
    lu = find<VGA_LU62>(node->lu62_tree, V::lu_name::ptr(b));
  else
    lu = find<VGA_LU62>(node->lu62_alias_tree, V::lu_alias::ptr(b));
  if (lu == nullptr) {
    // A nonzero alias together with no match makes the verb fail: no password is stored and result
    // stays null. With an all-zero alias, node->cp_lu becomes the owner instead.
    if (std::memcmp(V::lu_alias::ptr(b), zero8, 8) != 0) {
      // The missing LU is reported only after the node's list of local LUs has been loaded, since
      // before that its absence proves nothing. The verb is dropped either way.
      if (node_list_loaded(node, NF_LOCAL_LU) && !nba_exceptions_suppressed())
        nba_pd_print_exception(VGA_PD_MISSING_OWNER, 59, "x es ca", NAP_DEFINE_LU_LU_PASSWORD, 8, V::lu_name::ptr(b), 8,
                               V::lu_alias::ptr(b));
      return;
    }
    lu = node->cp_lu;
    if (lu == nullptr) {
      v0_assert(__FILE__, __LINE__, "lu62 != NULL");
      return;
    }
  }
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::partner_name::set(entry, V::plu_name::ptr(b));
  E::def_data::set(entry, V::part_46::ptr(b));
  E::password::set(entry, V::part_102::ptr(b));
  E::lu_lu_flags::set(entry, V::byte_45::get(b));
  // The definition is built on the LU found above, not on the node, so the same partner name can
  // have a separate password under each LU.
  VGA_SLSEC_DEF *slsec = vga_init_vga_slsec_def(lu, entry);
  // Done before the null test so that both outcomes pass through it; entry must not be read after
  // this point.
  std::memset(entry, 0, sizeof entry);  // it held the password
  if (slsec == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  slsec = vga_insert_vga_slsec_def(slsec, node);
  if (result) *result = slsec;
}

// An all-zero LU name selects node->cp_lu directly. The alias plays no part in finding the LU
// here, unlike in the define verb.
void vga_process_del_lu_lu_password(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_LU_LU_PASSWORD_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LU_LU_PASSWORD);
  const unsigned char *b = block_of(work);
  static const unsigned char zero8[8] = {};
  VGA_LU62 *lu = nullptr;
  if (std::memcmp(V::lu_name::ptr(b), zero8, 8) == 0) {
    lu = node->cp_lu;
  } else {
    lu = find<VGA_LU62>(node->lu62_tree, V::lu_name::ptr(b));
    if (lu == nullptr) {
      missing_es(node, NF_LOCAL_LU, 60, NAP_DELETE_LU_LU_PASSWORD, 8, V::lu_name::ptr(b));
      return;
    }
  }
  // Reached with null when the verb gave no LU name and the node has no cp_lu. There is nothing to
  // delete then, and nothing is reported.
  if (lu == nullptr) return;
  // slsec_tree belongs to the node and holds the passwords of all its LUs, so a lookup needs the
  // owning LU as well as the partner name. A zeroed definition with just these two fields filled
  // in serves as the search key and never enters the tree.
  VGA_SLSEC_DEF key{};
  key.parent = lu;
  VGA_SLSEC_ENTRY::partner_name::set(key.vcb, V::plu_name::ptr(b));
  VGA_SLSEC_DEF *slsec = find<VGA_SLSEC_DEF>(node->slsec_tree, &key);
  if (slsec == nullptr) {
    // Only once the LU's LU-LU passwords have been read.
    if (!(lu->startup_status & 0x04)) missing_es(node, NF_ALWAYS, 61, NAP_DELETE_LU_LU_PASSWORD, 17, V::plu_name::ptr(b));
    return;
  }
  vga_delete_vga_slsec_def(slsec, 1);
}

// ================================================================ security access lists
void vga_process_def_security_access_list(VGA_WORK *work, VGA_NODE *node, VGA_ACCESS_LIST **result) {
  using V = VGA_DEF_ACCESS_LIST_LAYOUT;
  using E = VGA_SECURITY_LIST_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_SECURITY_ACCESS_LIST);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::list_name::set(entry, V::list_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_ACCESS_LIST *list = vga_init_vga_access_list(node, entry);
  if (list == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // The users below must be added to the list that the insert returns, since that is the one the
  // node holds. When it returns null, no users are read and result stays null.
  list = vga_insert_vga_access_list(list, node);
  if (list == nullptr) return;
  const std::size_t count = capped(V::num_users::get(b), V::max_users);
  // Running out of memory ends the loop but undoes nothing: the users already inserted stay, and
  // result still receives the list. If the third of five users fails, the list keeps the first two
  // from the verb.
  for (std::size_t i = 0; i < count; ++i) {
    VGA_SECURITY_USER *user = vga_init_vga_security_user(list, b + V::user_offset + i * V::user_len);
    if (user == nullptr) {
      VGA_CF_NO_MEMORY();
      break;
    }
    vga_insert_vga_security_user(user, list);
  }
  if (result) *result = list;
}

void vga_process_del_security_access_list(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_ACCESS_LIST_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_SECURITY_ACCESS_LIST);
  const unsigned char *b = block_of(work);
  VGA_ACCESS_LIST *list = find<VGA_ACCESS_LIST>(node->access_list_tree, V::list_name::ptr(b));
  if (list == nullptr) {
    missing_ca(node, NF_SECURITY_LIST, 76, NAP_DELETE_SECURITY_ACCESS_LIST, 14, V::list_name::ptr(b));
    return;
  }
  // A user count of 0 asks for the whole list to be deleted. Any other count removes just the
  // named users, and the list itself stays even if its last user goes.
  if (V::num_users::get(b) == 0) {
    vga_delete_vga_access_list(list, 1);
    return;
  }
  const std::size_t count = capped(V::num_users::get(b), V::max_users);
  // A named user who is not in the list is reported and skipped, so the remaining names are still
  // handled.
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *name = b + V::user_offset + i * V::user_len;
    VGA_SECURITY_USER *user = find<VGA_SECURITY_USER>(list->user_tree, name);
    if (user == nullptr)
      missing_ca(node, NF_ALWAYS, 79, NAP_DELETE_SECURITY_ACCESS_LIST, 10, name);
    else
      vga_delete_vga_security_user(user);
  }
}

// ================================================================ TP definitions
void vga_process_def_tp(VGA_WORK *work, VGA_NODE *node, VGA_TP_DEF **result) {
  using V = VGA_DEF_TP_LAYOUT;
  using E = VGA_TP_DEF_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_TP);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::tp_name::set(entry, V::tp_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_TP_DEF *tp = vga_init_vga_tp_def(node, entry);
  if (tp == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  tp = vga_insert_vga_tp_def(tp, node);
  if (result) *result = tp;
}

void vga_process_del_tp(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_TP_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_TP);
  const unsigned char *b = block_of(work);
  VGA_TP_DEF *tp = find<VGA_TP_DEF>(node->tp_def_tree, V::tp_name::ptr(b));
  // A missing TP is reported through missing_es, whereas the partner LU and mode deletes pass over
  // a missing name in silence.
  if (tp == nullptr) {
    missing_es(node, NF_TP_DEF, 77, NAP_DELETE_TP, 64, V::tp_name::ptr(b));
    return;
  }
  vga_delete_vga_tp_def(tp, 1);
}

void vga_process_def_tp_load_info(VGA_WORK *work, VGA_NODE *node, VGA_TP_LOAD_INFO **result) {
  using V = VGA_DEF_TP_LOAD_INFO_LAYOUT;
  using E = VGA_TP_LOAD_INFO_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_TP_LOAD_INFO);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  const std::size_t var = V::var_length::get(b);
  // The definition ends in a part of variable length, so the entry is sized at run time. round4
  // pads that part, and because the buffer comes zeroed, padding that is not copied over stays 0.
  const std::size_t size = E::fixed_size + round4(var);
  unsigned char *entry = zeroed(size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, static_cast<NB_USHORT>(size));
  std::memcpy(entry + 2, V::key_part::ptr(b), V::key_part::width);
  // The fixed part and the variable part lie next to each other in the verb, so a single copy of
  // def_len + var bytes takes both.
  std::memcpy(entry + E::def_data::off, b + V::def_offset, V::def_len + var);
  VGA_TP_LOAD_INFO *tp = vga_init_vga_tp_load_info(node, entry);
  // Freed before the null test so that neither path leaks it. The load information built from
  // entry must not keep pointers into this buffer.
  std::free(entry);
  if (tp == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  tp = vga_insert_vga_tp_load_info(tp, node);
  if (result) *result = tp;
}

void vga_process_del_tp_load_info(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_TP_LOAD_INFO_LAYOUT;
  using E = VGA_TP_LOAD_INFO_ENTRY;
  VGA_CF_OPCODE(work, NAP_DELETE_TP_LOAD_INFO);
  const unsigned char *b = block_of(work);
  // The tree is searched with an entry-shaped buffer in which the TP key is filled in and the rest
  // is zero, so the key lies at the same offset as in a stored entry.
  unsigned char key[E::fixed_size] = {};
  E::tp_key::set(key, V::key::ptr(b));
  VGA_TP_LOAD_INFO *tp = find<VGA_TP_LOAD_INFO>(node->tp_load_tree, key);
  if (tp == nullptr) {
    // The report names both the TP and the LU alias, because the two together identify the load
    // information. As elsewhere, it is made only once the list has been loaded.
    if (node_list_loaded(node, NF_TP_LOAD_INFO) && !nba_exceptions_suppressed())
      nba_pd_print_exception(VGA_PD_MISSING_OWNER, 82, "x es ca", NAP_DELETE_TP_LOAD_INFO, 64, V::tp_name::ptr(b), 8,
                             V::lu_alias::ptr(b));
    return;
  }
  vga_delete_vga_tp_load_info(tp, 1);
}

// ================================================================ TN3270 server
namespace {
// The key of a client: its address type and address, as its entry holds them.
void client_key(unsigned char key[VGA_TN_CLIENT_ENTRY::size], NB_USHORT type, const unsigned char *address) {
  // The whole entry is wiped, not just the two key fields. The define verb passes an uninitialized
  // buffer and goes on to use it as its full entry.
  std::memset(key, 0, VGA_TN_CLIENT_ENTRY::size);
  VGA_TN_CLIENT_ENTRY::default_record::set(key, type);
  VGA_TN_CLIENT_ENTRY::address::set(key, address);
}
}  // namespace

void vga_process_def_tn_access(VGA_WORK *work, VGA_NODE *node, VGA_TN_SESS **result) {
  using V = VGA_DEF_TN_ACCESS_LAYOUT;
  using E = VGA_TN_CLIENT_ENTRY;
  VGA_CF_OPCODE(work, NAP_DEFINE_TN3270_ACCESS);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size];
  // This call has to come first, as it zeroes the buffer; a size or settings stored before it
  // would be lost.
  client_key(entry, V::address_type::get(b), V::address::ptr(b));
  E::overlay_size::set(entry, E::size);
  E::settings::set(entry, V::def_data::ptr(b));
  VGA_TN_CLIENT *client = vga_init_vga_tn_client(node, entry);
  if (client == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  client = vga_insert_vga_tn_client(client, node);
  // Without a client in the node there is nothing to hang the sessions on, so they are not read.
  if (client == nullptr) return;
  const std::size_t count = capped(V::num_sessions::get(b), V::max_sessions);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *s = b + V::session_offset + i * V::session_len;
    if (s[VGA_TN_SESSION_HIDDEN_OFFSET] != 0) continue;  // not listed, as by the loader
    VGA_TN_SESS *sess = vga_init_vga_tn_sess(client, s);
    // The client and the sessions inserted so far stay in place, and result keeps pointing at the
    // last of them.
    if (sess == nullptr) {
      VGA_CF_NO_MEMORY();
      return;
    }
    sess = vga_insert_vga_tn_sess(sess, client);
    // Overwritten on each pass, so the caller ends up with the last session inserted. It stays
    // null when the verb lists no sessions or all of them are hidden.
    if (sess != nullptr && result) *result = sess;
  }
}

// Works in three forms, tested in this order: delete the named sessions, delete all sessions but
// keep the client, or delete the client. Named sessions win, so all_sessions is ignored when the
// session count is not 0. In the first and third forms result receives the session that follows
// what was deleted, or null if there is none.
void vga_process_del_tn_access(VGA_WORK *work, VGA_NODE *node, VGA_TN_SESS **result) {
  using V = VGA_DEL_TN_ACCESS_LAYOUT;
  VGA_CF_OPCODE(work, NAP_DELETE_TN3270_ACCESS);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char key[VGA_TN_CLIENT_ENTRY::size];
  client_key(key, V::address_type::get(b), V::address::ptr(b));
  VGA_TN_CLIENT *client = find<VGA_TN_CLIENT>(node->tn_client_tree, key);
  if (client == nullptr) {
    missing_ca(node, NF_TN_ACCESS, 55, NAP_DELETE_TN3270_ACCESS, 256, V::address::ptr(b));
    return;
  }
  const std::size_t count = capped(V::num_sessions::get(b), V::max_sessions);
  if (count != 0) {
    for (std::size_t i = 0; i < count; ++i) {
      // Within a client a session is found by its port alone, so the port is the only field read
      // from each session in the verb.
      const NB_USHORT port = VGA_DEL_TN_SESSION_PORT::get(b + V::session_offset + i * V::session_len);
      VGA_TN_SESS *sess = find<VGA_TN_SESS>(client->sess_tree, &port);
      if (sess == nullptr) {
        if (node_list_loaded(node, NF_TN_ACCESS) && !nba_exceptions_suppressed())
          nba_pd_print_exception(VGA_PD_MISSING_OWNER, 54, "x x", NAP_DELETE_TN3270_ACCESS, port);
        continue;
      }
      // The following session has to be fetched before the delete, while sess is still in its
      // tree. With three sessions named this happens at i = 2; the other two are already gone by
      // then, so the result cannot be one of them. If the last named session is missing, result
      // stays null.
      if (i + 1 == count && result) *result = vga_get_next_tn_sess(sess, node);
      vga_delete_vga_tn_sess(sess, 1);
    }
    return;
  }
  // The loop takes the first session again each time instead of stepping on, because the session
  // just handled no longer exists. The client stays, with an empty session tree, and result stays
  // null.
  if (V::all_sessions::get(b) != 0) {
    while (VGA_TN_SESS *sess = first_of<VGA_TN_SESS>(client->sess_tree)) vga_delete_vga_tn_sess(sess, 1);
    return;
  }
  // The whole client: the next client that has sessions gives the result.
  VGA_TN_CLIENT *next = next_of<VGA_TN_CLIENT>(client->leaf);
  while (next != nullptr && first_of<VGA_TN_SESS>(next->sess_tree) == nullptr) next = next_of<VGA_TN_CLIENT>(next->leaf);
  // The next client was found before the delete below because the search starts from this client's
  // leaf. Clients without sessions are passed over, and if no later client has any, result stays
  // null.
  if (result && next) *result = first_of<VGA_TN_SESS>(next->sess_tree);
  vga_delete_vga_tn_client(client, 1);
}

void vga_process_def_tn_assoc(VGA_WORK *work, VGA_NODE *node, VGA_TN_ASSOC **result) {
  using V = VGA_DEF_TN_ASSOC_LAYOUT;
  using E = VGA_TN_ASSOC_ENTRY;
  VGA_CF_OPCODE(work, NAP_DEFINE_TN3270_ASSOCIATION);
  if (result) *result = nullptr;
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::def_data::set(entry, V::def_data::ptr(block_of(work)));
  VGA_TN_ASSOC *assoc = vga_init_vga_tn_assoc(node, entry);
  if (assoc == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  assoc = vga_insert_vga_tn_assoc(assoc, node);
  if (result) *result = assoc;
}

void vga_process_del_tn_assoc(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_TN_ASSOC_LAYOUT;
  VGA_CF_OPCODE(work, NAP_DELETE_TN3270_ASSOCIATION);
  const unsigned char *b = block_of(work);
  VGA_TN_ASSOC *assoc = find<VGA_TN_ASSOC>(node->tn_assoc_tree, V::display_lu::ptr(b));
  // Whether a missing association is worth a report is judged by the NF_TN_ACCESS list, the same
  // one the client verbs use.
  if (assoc == nullptr) {
    missing_es(node, NF_TN_ACCESS, 66, NAP_DELETE_TN3270_ASSOCIATION, 8, V::display_lu::ptr(b));
    return;
  }
  vga_delete_vga_tn_assoc(assoc, 1);
}

void vga_process_def_tn_redirect(VGA_WORK *work, VGA_NODE *node, VGA_TN_REDIRECT **result) {
  using V = VGA_DEF_TN_REDIRECT_LAYOUT;
  using E = VGA_TN_REDIRECT_ENTRY;
  VGA_CF_OPCODE(work, NAP_DEFINE_TN_REDIRECT);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // A verb with this flag set leaves the redirect tree alone. The delete verb makes the same test,
  // so neither acts on such an entry.
  if (V::not_redirector::get(b) != 0) return;
  unsigned char *entry = zeroed(E::size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, E::size);
  E::key::set(entry, V::key_part::ptr(b));
  E::settings::set(entry, V::host_part::ptr(b));
  VGA_TN_REDIRECT *redirect = vga_init_vga_tn_redirect(node, entry);
  // The buffer is released before the outcome is examined, so both paths free it. The redirect
  // must not point into it.
  std::free(entry);
  if (redirect == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  redirect = vga_insert_vga_tn_redirect(redirect, node);
  if (result) *result = redirect;
}

void vga_process_del_tn_redirect(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_TN_REDIRECT_LAYOUT;
  VGA_CF_OPCODE(work, NAP_DELETE_TN_REDIRECT);
  const unsigned char *b = block_of(work);
  if (V::not_redirector::get(b) != 0) return;
  VGA_TN_REDIRECT *redirect = find<VGA_TN_REDIRECT>(node->tn_redirect_tree, V::key_part::ptr(b));
  // The report needs the client's address text and port, so it is built here. The address goes
  // through a terminated copy because the format treats it as a string.
  if (redirect == nullptr) {
    if (node_list_loaded(node, NF_TN_REDIRECT) && !nba_exceptions_suppressed()) {
      // The address text, bounded by its field whatever the block holds.
      char text[V::client_text::width + 1];
      std::memcpy(text, V::client_text::ptr(b), V::client_text::width);
      text[V::client_text::width] = '\0';
      nba_pd_print_exception(VGA_PD_MISSING_OWNER, 84, "x s d", NAP_DELETE_TN_REDIRECT, text,
                             static_cast<int>(V::client_port::get(b)));
    }
    return;
  }
  vga_delete_vga_tn_redirect(redirect, 1);
}

void vga_process_def_tn_defaults(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_CONTRACT(work, NAP_DEFINE_TN3270_DEFAULTS);
  // The defaults are replaced as one block, with no merging by field, so the verb must carry a
  // complete set. The SSL/LDAP, SLP and express logon settings below are handled in the same way.
  VGA_DEF_TN_DEFAULTS_LAYOUT::data::get(block_of(work), node->tn_defaults);
}

void vga_process_def_tn_ssl_ldap(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_CONTRACT(work, NAP_DEFINE_TN3270_SSL_LDAP);
  VGA_DEF_TN_SSL_LDAP_LAYOUT::data::get(block_of(work), node->tn_ssl_ldap);
}

void vga_process_def_tn_slp(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_CONTRACT(work, NAP_DEFINE_TN3270_SLP);
  VGA_DEF_TN_SLP_LAYOUT::data::get(block_of(work), node->tn_slp);
}

void vga_process_def_tn_exl(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_CONTRACT(work, NAP_DEFINE_TN3270_EXPRESS_LOGON);
  VGA_DEF_TN_EXPRESS_LOGON_LAYOUT::data::get(block_of(work), node->tn_express_logon);
}

// ================================================================ Mistra APPC-over-IP defaults
void vga_process_def_mistra_appcip_defaults(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_CONTRACT(work, NAP_DEFINE_MISTRA_APPCIP_DEFAULTS);
  vga_add_mistra_appcip_defaults(node, VGA_DEF_MISTRA_DEFAULTS_LAYOUT::data::ptr(block_of(work)));
  // Failure is read from the node afterwards: a null mistra_defaults means the defaults could not
  // be stored.
  if (node->mistra_defaults == nullptr) VGA_CF_NO_MEMORY();
}

void vga_process_del_mistra_appcip_defaults(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_OPCODE(work, NAP_DELETE_MISTRA_APPCIP_DEFAULTS);
  vga_delete_mistra_appcip_defaults(node);
}

// ================================================================ trace settings
void vga_process_set_tn3270_slp_trace(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_RC(work);
  node->trace.tn3270_slp_trace = VGA_SET_LEVEL_TRACE_LAYOUT::trace_level::get(block_of(work));
}

void vga_process_set_tns_trace(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_RC(work);
  node->trace.tn_server_trace = VGA_SET_LEVEL_TRACE_LAYOUT::trace_level::get(block_of(work));
}

void vga_process_set_back_cs_trace(VGA_WORK *work, VGA_NODE *node) {
  VGA_CF_RC(work);
  node->trace.back_cs_trace = VGA_SET_BACK_CS_TRACE_LAYOUT::state::get(block_of(work));
}

void vga_process_set_cs_trace(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_SET_CS_TRACE_LAYOUT;
  VGA_CF_RC(work);
  node->trace.cs_trace_level = V::trace_level::get(block_of(work));
  // The level and the value are always replaced together, so neither is left over from an earlier
  // verb.
  node->trace.cs_trace_value = V::trace_value::get(block_of(work));
}

void vga_process_set_trace_type(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_SET_TRACE_TYPE_LAYOUT;
  VGA_CF_RC(work);
  const unsigned char *b = block_of(work);
  // The truncation length is replaced whichever way the flags are treated, so a verb meant to
  // change flags must carry the wanted length as well.
  node->trace.truncation_length = V::truncation_length::get(b);
  const NB_ULONG flags = V::trace_flags::get(b);
  const NB_ULONG flags2 = V::trace_flags2::get(b);
  // Chooses between replacing, adding and clearing, with init_flags taking precedence over
  // set_flags. With 0x03 stored and 0x05 in the verb, the first gives 0x05, the second 0x07 and
  // the last 0x02. Both flag words are treated alike.
  if (V::init_flags::get(b) == 1) {
    node->trace.trace_flags = flags;
    node->trace.trace_flags2 = flags2;
  } else if (V::set_flags::get(b) == 1) {
    node->trace.trace_flags |= flags;
    node->trace.trace_flags2 |= flags2;
  } else {
    node->trace.trace_flags &= ~flags;
    node->trace.trace_flags2 &= ~flags2;
  }
}

namespace {

// The DLC whose type chooses the counter of a traced resource, or null.
VGA_DLC *traced_dlc(VGA_NODE *node, NB_UCHAR type, const unsigned char *name) {
  switch (type) {
    case VGA_DLC_TRACE_LS: {
      // The type of link belongs to the DLC, so the search climbs from the link station to its
      // port and from there to the DLC. A station without a port gives null.
      VGA_LS *ls = find<VGA_LS>(node->ls_tree, name);
      return ls && ls->parent ? ls->parent->parent : nullptr;
    }
    // The three port types share one lookup by port name; what sets them apart does not affect
    // which counter is used.
    case VGA_DLC_TRACE_PORT:
    case VGA_DLC_TRACE_PORT4:
    case VGA_DLC_TRACE_PORT5: {
      VGA_PORT *port = find<VGA_PORT>(node->port_tree, name);
      return port ? port->parent : nullptr;
    }
    case VGA_DLC_TRACE_DLC: return find<VGA_DLC>(node->dlc_tree, name);
    // Other types have no DLC, and the caller then leaves the counters unchanged.
    default: return nullptr;
  }
}

// Assertion texts, indexed like node->tracing. The order has to match the indexes
// vga_tracing_index returns, or a failed check would name the wrong counter.
const char *const kTracingText[VGA_NUM_DLC_KINDS] = {
    "node->tracing.token_ring > 0", "node->tracing.ethernet > 0",    "node->tracing.sdlc > 0",
    "node->tracing.fddi > 0",       "node->tracing.frame_relay > 0", "node->tracing.x25 > 0",
    "node->tracing.chnl > 0",       "node->tracing.ip > 0",
};

// Finds the counter for the kind of DLC behind the named resource and moves it by one. All
// resources on the same kind of DLC share a counter, so two adds on different ports of that kind
// bring it to 2 and removing one leaves 1.
void count_dlc_trace(VGA_NODE *node, const unsigned char *b, int by) {
  using V = VGA_DLC_TRACE_LAYOUT;
  VGA_DLC *dlc = traced_dlc(node, V::resource_type::get(b), V::resource_name::ptr(b));
  // The type may be read only if the DLC's record reaches to the end of that field. An unknown
  // resource or a short record ends the call without a report.
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size < VGA_DLC_DETAIL_ENTRY::dlc_type::end) return;
  const int index = vga_tracing_index(VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb));
  // The index is checked before use because both node->tracing and kTracingText are indexed with
  // it.
  if (index < 0 || index >= VGA_NUM_DLC_KINDS) {
    v0_assert(__FILE__, __LINE__, "FALSE");
    return;
  }
  // Only the sign of by matters: the step is always 1, whatever its size.
  if (by > 0) {
    node->tracing[index]++;
  } else if (node->tracing[index] > 0) {
    node->tracing[index]--;
  } else {
    // A counter never goes below 0.
    v0_assert(__FILE__, __LINE__, kTracingText[index]);
  }
}

}  // namespace

void vga_process_add_dlc_trace(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DLC_TRACE_LAYOUT;
  VGA_CF_RC(work);
  const unsigned char *b = block_of(work);
  if (V::resource_type::get(b) == VGA_DLC_TRACE_ALL) {
    // Tracing of everything is a flag of its own, separate from the counters. Setting it twice is
    // the same as setting it once, and a single removal clears it.
    node->dlc_trace_all = 1;
    return;
  }
  count_dlc_trace(node, b, 1);
}

void vga_process_remove_dlc_trace(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DLC_TRACE_LAYOUT;
  VGA_CF_RC(work);
  const unsigned char *b = block_of(work);
  switch (V::resource_type::get(b)) {
    // Clears the flag alone. The counters keep their values, so traces added for single resources
    // remain counted after tracing of everything ends.
    case VGA_DLC_TRACE_ALL: node->dlc_trace_all = 0; return;
    case VGA_DLC_TRACE_EVERY:
      // Resets the counters however many adds they hold, along with the flag. A later removal for
      // a single resource then finds its counter at 0 and runs into the assertion in
      // count_dlc_trace.
      for (NB_LONG &count : node->tracing) count = 0;
      node->dlc_trace_all = 0;
      return;
    default: count_dlc_trace(node, b, -1); return;
  }
}
