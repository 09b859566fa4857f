// The query loaders of LUs, partners, modes, the directory and the classes of
// service: each answer's entries become records of the store through its
// constructors and insertions.
//
// Entries are read through the full entry layouts of the verb layer (the
// :: names below); the store reads its own copies through vga/vgadsent.h.
// The two describe the same bytes, and the loader tests check that they
// agree.  Every constructor keeps a fixed number of bytes of its entry, so it
// is handed a zero-filled copy of that size holding no more than the entry's
// own length: a short or summary entry is never read past its end.
#include "vga/verbs/vganofbdl.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"
#include "vga/verbs/vganofld.h"
#include "vga/frame/vgaview.h"
#include "nof/vgawire.h"

#include "nof/vgavcbqc.h"
#include "nof/vgavcbql.h"

namespace {

// A zero-filled copy of the first N bytes of an entry, of which only the
// entry's own length is taken.
template <std::size_t N>
struct Kept {
  unsigned char b[N];
  Kept() { std::memset(b, 0, N); }
  void take(const unsigned char *entry, NB_USHORT length) {
    std::memset(b, 0, N);
    std::memcpy(b, entry, length < N ? length : N);
  }
};

// The fatal exit state after memory ran out (set by a constructor failing
// here, or inside an insertion that had to build something).
bool memory_ran_out() { return gvga_exit_code == VGA_EXIT_FATAL; }

// The missing-owner record with a fully qualified EBCDIC name, given in the
// local code page ("x ca").
void missing_owner_fq(NB_ULONG subcode, NB_USHORT opcode, const unsigned char *ebcdic_name17) {
  unsigned char local[17];
  std::memcpy(local, ebcdic_name17, sizeof local);
  nba_ebcdic_to_local(local, sizeof local);
  vga_missing_owner_ca(subcode, opcode, sizeof local, local);
}

// A name that is all zero or all EBCDIC blanks names nothing.
bool empty_name(const unsigned char *name, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (name[i] != 0 && name[i] != 0x40) return false;
  }
  return true;
}

// The common loop of the loaders that build one record per entry under the
// owner they are given: constructor (owner, entry), insertion (record, owner).
template <std::size_t Size, class Owner, class Rec>
NB_USHORT load_each(int begin, Owner *owner, void *vcb, Rec **last, Rec *(*init)(Owner *, const void *),
                    Rec *(*insert)(Rec *, Owner *)) {
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  Rec *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<Size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    Rec *record = init(owner, entry.b);
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = insert(record, owner);  // null: the store dropped it
    if (memory_ran_out()) break;
  }
  if (last) *last = loaded;
  return 1;
}

}  // namespace

// ================================================================ one record per entry
NB_USHORT vga_process_query_lu62(VGA_NODE *node, void *vcb, VGA_LU62 **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LOCAL_LU, 25, false);
  return load_each<::VGA_LOCAL_LU_ENTRY::size>(begin, node, vcb, last, vga_init_vga_lu62, vga_insert_vga_lu62);
}

NB_USHORT vga_process_query_lu03(VGA_LOCAL_PU *pu, void *vcb, VGA_LU03 **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LU_0_TO_3, 28, false);
  return load_each<::VGA_LU03_ENTRY::size>(begin, pu, vcb, last, vga_init_vga_lu03, vga_insert_vga_lu03);
}

NB_USHORT vga_process_query_down_lu(VGA_DOWN_PU *pu, void *vcb, VGA_DOWN_LU **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_DOWNSTREAM_LU, 29, false);
  return load_each<::VGA_DOWNSTREAM_LU_ENTRY::size>(begin, pu, vcb, last, vga_init_vga_down_lu,
                                                      vga_insert_vga_down_lu);
}

NB_USHORT vga_process_query_lu62_timeout(VGA_NODE *node, void *vcb, VGA_LU62_TIMEOUT **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LU62_TIMEOUT, 43, false);
  return load_each<::VGA_LU62_TIMEOUT_ENTRY::size>(begin, node, vcb, last, vga_init_vga_lu62_timeout,
                                                     vga_insert_vga_lu62_timeout);
}

NB_USHORT vga_process_query_mode_def(VGA_NODE *node, void *vcb, VGA_MODE_DEF **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_MODE_DEFINITION, 19, false);
  return load_each<::VGA_MODE_DEF_ENTRY::size>(begin, node, vcb, last, vga_init_vga_mode_def,
                                                 vga_insert_vga_mode_def);
}

NB_USHORT vga_process_query_cos(VGA_NODE *node, void *vcb, VGA_COS **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_COS, 21, false);
  return load_each<::VGA_COS_ENTRY::size>(begin, node, vcb, last, vga_init_vga_cos, vga_insert_vga_cos);
}

// ================================================================ extra data
NB_USHORT vga_process_query_extra_data(VGA_NODE *node, void *vcb, unsigned char **last) {
  using X = ::VGA_EXTRA_DATA_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_EXTRA_DATA, 44, false);
  if (begin == VGA_LOAD_STOP) return 0;
  unsigned char *loaded = nullptr;
  if (::VGA_QUERY_EXTRA_DATA_LAYOUT::resource_kind::get(vcb) == VGA_EXTRA_DATA_LU03) {
    VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
    NB_USHORT length = 0;
    for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
         raw = vga_entry_walk_next(&walk, &length)) {
      // The copy takes the block's own length, which is the entry's: the
      // walk has checked that it lies inside the buffer.
      unsigned char *block = vga_init_extra_data(raw);
      if (block == nullptr) {
        VGA_LOAD_NO_MEMORY();
        break;
      }
      vga_insert_lu03_extra_data(block, node);
      VGA_LU_KEY key{X::lu_name::ptr(block), node->name};
      VGA_LU03 *lu = static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
      if (lu == nullptr || lu->extra_data != block) {
        // No LU 0 to 3 of that name on the node: nothing keeps the block.
        vga_missing_owner_es(44, NAP_QUERY_EXTRA_DATA, X::lu_name::ptr(block));
        std::free(block);
        loaded = nullptr;
        continue;
      }
      loaded = block;
    }
  }
  if (last) *last = loaded;
  return 1;
}

// ================================================================ LU pools
NB_USHORT vga_process_query_lu_pool(VGA_NODE *node, void *vcb, VGA_SYS_POOL **last) {
  using P = ::VGA_LU_POOL_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LU_POOL, 41, false);
  if (begin == VGA_LOAD_STOP) return 0;
  VGA_SYS_POOL *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<P::size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    VGA_SYS_POOL *sys_pool = vga_init_vga_sys_pool(P::pool_name::ptr(entry.b));
    if (sys_pool == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    sys_pool = vga_insert_vga_sys_pool(sys_pool);  // an existing pool of that name instead
    loaded = sys_pool;
    if (sys_pool == nullptr) continue;
    VGA_POOL *pool = vga_init_vga_pool(sys_pool, node);
    if (pool == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    vga_insert_vga_pool(pool, sys_pool);
  }
  if (last) *last = loaded;
  return 1;
}

// ================================================================ partners
NB_USHORT vga_process_query_plu(VGA_LU62 *lu, void *vcb, VGA_PLU **last) {
  using P = ::VGA_PARTNER_LU_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_PARTNER_LU, 30, true);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  VGA_PLU *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<P::size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    const unsigned char *owning_cp =
        P::owning_cp_valid::get(entry.b) == 1 ? P::owning_cp_name::ptr(entry.b) : nullptr;
    VGA_PLU *plu = vga_init_vga_plu(lu, P::partner_name::ptr(entry.b), owning_cp);
    if (plu == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = vga_insert_vga_plu(plu, lu);
  }
  if (last) *last = loaded;
  return 1;
}

NB_USHORT vga_process_query_plu_def(VGA_NODE *node, void *vcb, VGA_REM_PLU **last) {
  using P = ::VGA_PARTNER_LU_DEF_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_PARTNER_LU_DEFINITION, 20, false);
  if (begin == VGA_LOAD_STOP) return 0;
  VGA_REM_PLU *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<P::size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    VGA_REM_PLU *plu = vga_init_vga_rem_plu(P::partner_name::ptr(entry.b), VGA_DIR_TYPE_LU, 0, 1,
                                            P::definition::ptr(entry.b), nullptr);
    if (plu == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = vga_insert_vga_rem_plu(plu, nullptr, node);
    if (memory_ran_out()) {
      // The placeholder system could not be built: the partner came back
      // unfiled and nothing else holds it.
      if (loaded == plu && !AVL_IN_TREE(plu->leaf)) {
        nba_destroy_handle(plu->corr);
        std::free(plu);
      }
      loaded = nullptr;
      break;
    }
  }
  if (last) *last = loaded;
  return 1;
}

// ================================================================ modes in use
namespace {
enum class Step { done, skipped, no_memory };

// Steps 4 and 5 of a mode entry of an independent LU whose partner names an
// owning control point other than the node's own: the remote system, its
// remote partner and the session of this LU and mode, with their counts.
Step remote_session(VGA_LU62 *lu, VGA_PLU *plu, const unsigned char *mode_name, NB_ULONG count) {
  VGA_NODE *node = lu->parent;
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, plu->owning_cp_name));
  if (sys == nullptr) {
    VGA_REM_SYS *made = vga_init_vga_rem_sys(node, plu->owning_cp_name, 0, nullptr);
    if (made == nullptr) return Step::no_memory;
    sys = vga_insert_vga_rem_sys(made, node);
    if (sys == nullptr) {
      missing_owner_fq(31, NAP_QUERY_MODE, plu->owning_cp_name);
      return Step::skipped;
    }
  }
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, plu->name);
  VGA_REM_PLU_KEY::dir_type::set(key, VGA_DIR_TYPE_LU);
  VGA_REM_PLU *rem_plu = static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
  if (rem_plu == nullptr) {
    VGA_REM_PLU *made = vga_init_vga_rem_plu(plu->name, VGA_DIR_TYPE_LU, 0, 0, nullptr, nullptr);
    if (made == nullptr) return Step::no_memory;
    rem_plu = vga_insert_vga_rem_plu(made, sys, node);
    if (rem_plu == nullptr) {
      missing_owner_fq(31, NAP_QUERY_MODE, plu->name);
      return Step::skipped;
    }
  }
  unsigned char data[VGA_REM_SESS_DATA::size] = {};
  VGA_REM_SESS_DATA::local_lu::set(data, VGA_LU62_ENTRY::name::ptr(lu->vcb));
  VGA_REM_SESS_DATA::mode::set(data, mode_name);
  VGA_REM_SESS *sess = vga_add_vga_rem_sess(rem_plu, data);
  if (sess == nullptr) return Step::no_memory;

  // Each count grows by the entry's count less the session's previous one.
  const NB_ULONG before = sess->count;
  sys->sess_count = sys->sess_count - before + count;
  if (sys->sess_count == 0) {
    vga_delete_vga_rem_sys(sys, 0, 1, 1);  // goes unless it is real
    return Step::done;
  }
  vga_update_viewer(root, &sys->viewer);
  rem_plu->sess_count = rem_plu->sess_count - before + count;
  if (rem_plu->sess_count == 0) {
    vga_delete_vga_rem_plu(rem_plu, 0, 0, 1, 1);
    return Step::done;
  }
  vga_update_viewer(root, &rem_plu->viewer);
  sess->count = count;
  if (count == 0) {
    vga_delete_vga_rem_sess(sess, 1);
  } else {
    vga_update_viewer(root, &sess->viewer);
  }
  return Step::done;
}

// Steps 2 to 5 of one mode entry.  *plu is the partner of the previous entry
// (or null) and becomes this entry's.
Step mode_entry(VGA_LU62 *lu, bool dependent, VGA_PLU **plu, const unsigned char *partner_name,
                const unsigned char *mode_name, NB_ULONG count) {
  VGA_NODE *node = lu->parent;
  if (*plu == nullptr || std::memcmp((*plu)->name, partner_name, sizeof (*plu)->name) != 0) {
    VGA_PLU *found = static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, partner_name));
    if (found != nullptr) {
      found->check_mark = 0;
    } else {
      VGA_PLU *made = vga_init_vga_plu(lu, partner_name, nullptr);
      if (made == nullptr) return Step::no_memory;
      found = vga_insert_vga_plu(made, lu);
      if (found == nullptr) {
        *plu = nullptr;
        missing_owner_fq(31, NAP_QUERY_MODE, partner_name);
        return Step::skipped;
      }
    }
    *plu = found;
  }
  VGA_MODE *mode = vga_init_vga_mode(*plu, mode_name);
  if (mode == nullptr) return Step::no_memory;
  mode = vga_insert_vga_mode(mode, *plu);
  if (mode == nullptr) {
    missing_owner_fq(31, NAP_QUERY_MODE, partner_name);
    return Step::skipped;
  }
  lu->act_sess_count = lu->act_sess_count - mode->act_sess_count + count;
  mode->act_sess_count = count;
  if (dependent) {
    vga_update_viewer(&node->connectivity_viewer_root, &lu->viewer);
    return Step::done;
  }
  vga_update_viewer(&node->lu_viewer_root, &lu->viewer);
  vga_update_viewer(&node->lu_viewer_root, &mode->viewer);

  const unsigned char *own_cp = VGA_NODE_DATA::fq_cp_name::ptr(node->node_data);
  if (empty_name((*plu)->owning_cp_name, sizeof (*plu)->owning_cp_name) ||
      std::memcmp((*plu)->owning_cp_name, own_cp, sizeof (*plu)->owning_cp_name) == 0) {
    return Step::done;
  }
  return remote_session(lu, *plu, mode_name, count);
}
}  // namespace

NB_USHORT vga_process_query_mode(VGA_LU62 *lu, void *vcb, unsigned char *partner_key, unsigned char *mode_key) {
  using M = ::VGA_MODE_SUMMARY_ENTRY;  // the detail form begins alike
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_MODE, 31, true);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  const bool dependent = VGA_LU62_ENTRY::nau_address::get(lu->vcb) != 0;
  VGA_PLU *plu = nullptr;
  bool any = false;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<M::size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    any = true;
    const NB_ULONG count = M::active_sessions::get(entry.b);
    // A dependent LU's modes without sessions are not kept.
    if (dependent && count == 0) continue;
    const Step step =
        mode_entry(lu, dependent, &plu, M::partner_name::ptr(entry.b), M::mode_name::ptr(entry.b), count);
    if (step == Step::no_memory) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
  }
  if (any) {
    if (partner_key) M::partner_name::get(entry.b, partner_key);
    if (mode_key) M::mode_name::get(entry.b, mode_key);
  }
  return 1;
}

// ================================================================ LS routing
NB_USHORT vga_process_query_ls_routing(VGA_NODE *node, void *vcb, VGA_LS_ROUTING **last) {
  using R = ::VGA_LS_ROUTING_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LS_ROUTING, 48, false);
  if (begin == VGA_LOAD_STOP) return 0;
  VGA_LS_ROUTING *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<R::size> entry;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, R::lu_name::ptr(entry.b)));
    if (lu == nullptr) {
      vga_missing_owner_es(67, NAP_QUERY_LS_ROUTING, R::lu_name::ptr(entry.b));
      loaded = nullptr;
      continue;
    }
    VGA_LS_ROUTING *routing = vga_init_vga_ls_routing(lu, entry.b);
    if (routing == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = vga_insert_vga_ls_routing(routing, lu);
  }
  if (last) *last = loaded;
  return 1;
}

// ================================================================ directory
namespace {
using D = ::VGA_DIRECTORY_ENTRY;

bool node_type(NB_USHORT type) { return type == VGA_DIR_TYPE_NETWORK_NODE || type == VGA_DIR_TYPE_END_NODE; }

// Files one entry in the directory tree.  nn and en are the current network
// node and end node entries; the entries come in directory order (a network
// node, its LUs, then each of its end nodes followed by the end node's LUs).
Step file_dir_entry(VGA_NODE *node, const unsigned char *entry, VGA_DIR **nn, VGA_DIR **en) {
  const NB_USHORT type = D::resource_type::get(entry);
  if (type == VGA_DIR_TYPE_NETWORK_NODE || D::parent_name::ptr(entry)[0] == 0) {
    *nn = nullptr;
    *en = nullptr;
  }
  NTL_AVL_TREE *tree;
  VGA_DIR *record;
  if (type == VGA_DIR_TYPE_NETWORK_NODE) {
    record = vga_init_vga_dir(node, nullptr, nullptr, entry);
    tree = &node->dir_top_tree;
  } else if (type == VGA_DIR_TYPE_END_NODE) {
    record = vga_init_vga_dir(node, *nn, nullptr, entry);
    tree = *nn ? &(*nn)->end_node_tree : &node->dir_top_tree;
  } else {
    if (*en == nullptr && *nn == nullptr) {
      // An LU with neither an end node nor a network node to hold it.
      missing_owner_fq(20, NAP_QUERY_DIRECTORY_ENTRY, D::resource_name::ptr(entry));
      return Step::skipped;
    }
    record = vga_init_vga_dir(node, *nn, *en, entry);
    tree = *en ? &(*en)->lu_tree : &(*nn)->lu_tree;
  }
  if (record == nullptr) return Step::no_memory;
  VGA_DIR *filed = vga_insert_vga_dir(node, record, tree);
  if (filed == nullptr) missing_owner_fq(20, NAP_QUERY_DIRECTORY_ENTRY, D::resource_name::ptr(entry));
  if (type == VGA_DIR_TYPE_NETWORK_NODE) {
    *nn = filed;
    *en = nullptr;
  } else if (type == VGA_DIR_TYPE_END_NODE) {
    *en = filed;
  }
  return filed ? Step::done : Step::skipped;
}

// The remote systems and partners an entry implies.  *current is the remote
// system found or made last (or null).
Step remote_from_dir(VGA_NODE *node, const unsigned char *entry, VGA_REM_SYS **current) {
  const NB_USHORT type = D::resource_type::get(entry);
  const unsigned char *name = D::resource_name::ptr(entry);
  const unsigned char *own_cp = VGA_NODE_DATA::fq_cp_name::ptr(node->node_data);
  const std::size_t n = D::resource_name::width;
  switch (D::location::get(entry)) {
    case ::VGA_DIR_CACHED: {
      if (!node_type(type)) return Step::done;
      VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, name));
      if (sys != nullptr && sys->real) {
        vga_overwrite_vga_rem_sys(sys);
        // It goes unless it still has sessions.
        sys = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, name));
      }
      *current = sys;
      return Step::done;
    }
    case ::VGA_DIR_DEFINED: {
      if (type == VGA_DIR_TYPE_NETWORK_NODE || std::memcmp(name, own_cp, n) == 0) return Step::done;
      if (type == VGA_DIR_TYPE_END_NODE) {
        VGA_REM_SYS *made = vga_init_vga_rem_sys(node, name, 1, D::dir_data::ptr(entry));
        if (made == nullptr) return Step::no_memory;
        VGA_REM_SYS *sys = vga_insert_vga_rem_sys(made, node);
        if (sys == nullptr) {
          missing_owner_fq(18, NAP_QUERY_DIRECTORY_ENTRY, name);
          return Step::skipped;
        }
        *current = sys;
        return Step::done;
      }
      const unsigned char *owner = D::parent_name::ptr(entry);
      if (std::memcmp(owner, own_cp, n) == 0) return Step::done;
      VGA_REM_SYS *sys = (*current != nullptr && std::memcmp((*current)->name, owner, n) == 0)
                             ? *current
                             : static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, owner));
      if (sys == nullptr) return Step::done;
      VGA_REM_PLU *made = vga_init_vga_rem_plu(name, type, 1, 0, nullptr, D::dir_data::ptr(entry));
      if (made == nullptr) return Step::no_memory;
      if (vga_insert_vga_rem_plu(made, sys, node) == nullptr) {
        missing_owner_fq(18, NAP_QUERY_DIRECTORY_ENTRY, name);
        return Step::skipped;
      }
      return Step::done;
    }
    default:
      return Step::done;
  }
}
}  // namespace

NB_USHORT vga_process_query_dir(VGA_NODE *node, void *vcb, unsigned char *last_entry) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_DIRECTORY_ENTRY, 18, false);
  if (begin == VGA_LOAD_STOP) return 0;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  const unsigned char *raw = vga_entry_walk_next(&walk, &length);
  if (raw == nullptr) return 1;  // no entries: the place keeps the previous key
  Kept<D::size> entry;
  entry.take(raw, length);

  bool with_tree =
      gvga_supported[VGA_SUPPORT_DIRECTORY] != 0 && node->node_state == VGA_NODE_STATE_ACTIVE;
  VGA_DIR *nn = nullptr;
  VGA_DIR *en = nullptr;
  if (with_tree) {
    // A page may begin among the children of an entry of an earlier page.
    NTL_AVL_TREE *tree = nullptr;
    if (!vga_find_directory_insert_pos(node, entry.b, &nn, &en, &tree)) {
      vga_missing_owner_ca(20, NAP_QUERY_DIRECTORY_ENTRY, 8, ::VGA_QUERY_DIRECTORY_LAYOUT::parent_name::ptr(vcb));
      with_tree = false;
    }
  }
  VGA_REM_SYS *current = nullptr;
  for (; raw; raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    if (with_tree && file_dir_entry(node, entry.b, &nn, &en) == Step::no_memory) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
    if (remote_from_dir(node, entry.b, &current) == Step::no_memory) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
  }
  if (last_entry) std::memcpy(last_entry, entry.b, VGA_DIR_LAST_ENTRY_LEN);
  return 1;
}
static_assert(VGA_DIR_LAST_ENTRY_LEN == ::VGA_DIRECTORY_ENTRY::size, "the kept last entry is a whole entry");

// ================================================================ class-of-service rows
namespace {
enum : NB_ULONG { VGA_COS_NODE_ROWS_DUE = 0x01, VGA_COS_TG_ROWS_DUE = 0x02 };

struct RowKind {
  NB_USHORT opcode;
  NB_ULONG flag;        // in the class's startup_status: rows of this kind may still arrive
  NB_ULONG first_site;  // the first entry's class is missing
  NB_ULONG later_site;  // a later entry's class is missing
  NTL_AVL_TREE VGA_COS::*rows;
};

template <std::size_t Size, class Row>
NB_USHORT load_rows(VGA_NODE *node, void *vcb, Row **last, const RowKind &kind, Row *(*init)(VGA_COS *, const void *),
                    Row *(*insert)(Row *, VGA_COS *)) {
  using C = ::VGA_COS_NODE_ROW_ENTRY;  // both row kinds begin with the class name
  Row *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  Kept<Size> entry;
  VGA_COS *cos = nullptr;
  unsigned char cos_name[C::cos_name::width];
  bool first = true;
  for (const unsigned char *raw = vga_entry_walk_next(&walk, &length); raw;
       raw = vga_entry_walk_next(&walk, &length)) {
    entry.take(raw, length);
    const unsigned char *name = C::cos_name::ptr(entry.b);
    if (first || std::memcmp(name, cos_name, sizeof cos_name) != 0) {
      if (cos != nullptr) cos->startup_status &= ~kind.flag;  // its rows of this kind are all in
      std::memcpy(cos_name, name, sizeof cos_name);
      cos = static_cast<VGA_COS *>(ntl_avl_find(&node->cos_tree, name));
      if (cos == nullptr) {
        // A class the store does not hold ends the page's loading: nothing
        // when it is the first, else the rows loaded so far stand and the
        // last row stays the last one loaded.
        vga_missing_owner_es(first ? kind.first_site : kind.later_site, kind.opcode, name);
        break;
      }
      if (first && AVL_FIRST(cos->*kind.rows) == nullptr) {
        // The first rows of this class: the class before it has all of its own.
        if (VGA_COS *prev = static_cast<VGA_COS *>(ntl_avl_prev(&cos->leaf))) prev->startup_status &= ~kind.flag;
      }
      first = false;
    }
    Row *row = init(cos, entry.b);
    if (row == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = insert(row, cos);
  }
  if (last) *last = loaded;
  return 1;
}
}  // namespace

NB_USHORT vga_process_query_cos_node_row(VGA_NODE *node, void *vcb, VGA_COS_NODE_ROW **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_COS_NODE_ROW, 26, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (vga_list_head(vcb)->num_entries != 0 && node->cos_tree.root == nullptr) {
    v0_assert(__FILE__, __LINE__, "node_cb->cos_tree.root");
  }
  static const RowKind kind{NAP_QUERY_COS_NODE_ROW, VGA_COS_NODE_ROWS_DUE, 23, 24, &VGA_COS::node_row_tree};
  return load_rows<::VGA_COS_NODE_ROW_ENTRY::size>(node, vcb, last, kind, vga_init_vga_cos_node_row,
                                                     vga_insert_vga_cos_node_row);
}

NB_USHORT vga_process_query_cos_tg_row(VGA_NODE *node, void *vcb, VGA_COS_TG_ROW **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_COS_TG_ROW, 27, false);
  if (begin == VGA_LOAD_STOP) return 0;
  static const RowKind kind{NAP_QUERY_COS_TG_ROW, VGA_COS_TG_ROWS_DUE, 25, 26, &VGA_COS::tg_row_tree};
  return load_rows<::VGA_COS_TG_ROW_ENTRY::size>(node, vcb, last, kind, vga_init_vga_cos_tg_row,
                                                   vga_insert_vga_cos_tg_row);
}
