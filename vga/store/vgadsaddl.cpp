// Building and inserting the LU records and pools, and the partner,
// directory, mode and class-of-service records.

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

// ================================================================ LUs and pools
VGA_NODE *vga_lu03_node(const VGA_LU03 *lu) { return lu->parent ? lu->parent->parent : nullptr; }

namespace {
// The previous LU of a PU's LU tree whose line is listed (of either kind).
VGA_VIEWER_ITEM *prev_pu_lu_line(NTL_AVL_NODE *pu_leaf) {
  // Starts below pu_leaf itself, so a newly inserted LU can pass its own leaf and get the line it
  // belongs after. The tree holds LU 0 to 3 and dependent LU 6.2 records alike, which is why each
  // step goes through pu_leaf_of and viewer_of_deplu.
  for (void *p = ntl_avl_prev(pu_leaf); p; p = ntl_avl_prev(pu_leaf_of(p))) {
    VGA_VIEWER_ITEM *item = viewer_of_deplu(p);
    if (line_listed(item)) return item;
  }
  return nullptr;
}

// The pool's appl_count is raised and lowered by this test, so the flag has to read the same when
// an LU leaves a pool as when it was last counted.
bool application_lu(const VGA_LU03 *lu) { return VGA_LU03_ENTRY::appl_conn_active::get(lu->vcb) == 1; }

// The CP name of a node: the 8 bytes after the EBCDIC period of its fully
// qualified CP name (the whole name when it has no period), blank padded.
void cp_name_of(const VGA_NODE *node, unsigned char *name) {
  // For NETA.CPONE the period is at index 4, so start becomes 5 and the result is CPONE followed
  // by three blanks. The first period ends the search.
  const unsigned char *fq = VGA_NODE_DATA::fq_cp_name::ptr(node->node_data);
  std::size_t start = 0;
  for (std::size_t i = 0; i < VGA_NODE_DATA::fq_cp_name::width; ++i) {
    if (fq[i] == NTL_EBCDIC_PERIOD) {
      start = i + 1;
      break;
    }
  }
  std::memset(name, NTL_EBCDIC_BLANK, 8);
  // Two bounds apply: at most 8 bytes are written, and reading stops at the end of the fully
  // qualified name. A period in its last byte therefore gives an all-blank name.
  for (std::size_t i = 0; i < 8 && start + i < VGA_NODE_DATA::fq_cp_name::width; ++i) name[i] = fq[start + i];
}
}  // namespace

// Builds a record that is in no tree yet; vga_insert_vga_lu03 files it. The entry is copied first
// because the keys set up below point into that copy.
VGA_LU03 *vga_init_vga_lu03(VGA_LOCAL_PU *pu, const void *entry) {
  using E = VGA_LU03_ENTRY;
  VGA_LU03 *lu = alloc_record<VGA_LU03>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  lu->lu_type = VGA_DEPLU_TYPE_LU03;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = pu;
  // The key holds pointers, not copies: the LU name stays in the record's own entry and the node
  // name in the node. Neither may change while the record is filed.
  lu->lu_key.lu_name = E::name::ptr(lu->vcb);
  lu->lu_key.node_name = (pu && pu->parent) ? pu->parent->name : nullptr;
  // One record can sit in four trees at once: the system's by LU and node name, the PU's by name,
  // the PU's by LU number, and a pool part's by name. Each needs a leaf of its own.
  ntl_avl_init_node(&lu->leaf, lu, &lu->lu_key);
  ntl_avl_init_node(&lu->pu_leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_number_leaf, lu, lu->vcb + E::lu_number::off);
  ntl_avl_init_node(&lu->pool_leaf, lu, E::name::ptr(lu->vcb));
  prepare_line(&lu->viewer, lu);
  // The line shown under the pool is allocated by make_pool_lu_line when it is first wanted.
  lu->pool_viewer = nullptr;
  lu->extra_data = nullptr;
  lu->user = nullptr;
  return lu;
}

namespace {
// A number key taken over from a new entry: the record leaves the number
// tree while its key changes and is filed again under the new one.
template <class T>
void refile_number(NTL_AVL_TREE *tree, NTL_AVL_NODE *leaf, T apply) {
  // A record that was not in the tree before the change is left out of it afterwards too.
  const bool filed = AVL_IN_TREE(*leaf);
  if (filed) ntl_avl_delete(tree, leaf);
  apply();
  // The insert fails when another record already has the new number; the record then stays out of
  // the number tree.
  if (filed && !ntl_avl_insert(tree, leaf)) V0_ASSERT(FALSE);
}

// An existing LU 0 to 3 takes the status part of a new entry.  The part
// holds the LU number and the pool name, which key the record in the PU's
// number tree and in its pool: the record is filed again under them.
void take_lu03_status(VGA_LU03 *old, VGA_LU03 *lu, VGA_NODE *node) {
  using E = VGA_LU03_ENTRY;
  // Compared before the status part is copied, since the copy overwrites the old pool name.
  const bool pool_changed =
      std::memcmp(E::pool_name::ptr(old->vcb), E::pool_name::ptr(lu->vcb), E::pool_name::width) != 0;
  // vga_remove_pool_lu looks the pool up by the name in the record's entry, so it has to run while
  // the old name is still there. The 0 keeps the LU out of the null pool, because it joins its new
  // pool a few lines down.
  if (pool_changed && AVL_IN_TREE(old->pool_leaf)) vga_remove_pool_lu(old, node, 0);
  refile_number(&old->parent->lu_number_tree, &old->pu_number_leaf,
                [&] { E::status_part::set(old->vcb, E::status_part::ptr(lu->vcb)); });
  // With the new name in the entry, vga_build_pool_ds finds or creates the matching pool. An LU
  // whose pool leaf is still filed is not inserted a second time.
  if (pool_changed && !AVL_IN_TREE(old->pool_leaf) && !vga_build_pool_ds(old)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}
}  // namespace

// Takes over lu and returns the record to use from then on: lu itself, or the one already filed
// under that name after it took the new status. Null means a key clash, with lu discarded. The PU
// must already have a node.
VGA_LU03 *vga_insert_vga_lu03(VGA_LU03 *lu, VGA_LOCAL_PU *pu) {
  using E = VGA_LU03_ENTRY;
  VGA_NODE *node = pu->parent;
  lu->parent = pu;
  // Half of the system tree's key, so it has to be set before the insert into that tree.
  lu->lu_key.node_name = node->name;
  if (!ntl_avl_insert(&pu->lu_tree, &lu->pu_leaf)) {
    VGA_LU03 *old = static_cast<VGA_LU03 *>(existing_in(&pu->lu_tree, E::name::ptr(lu->vcb)));
    if (old != nullptr) take_lu03_status(old, lu, node);
    // Discarded after take_lu03_status, which still reads the new entry.
    discard(lu);
    return old;
  }
  // The name is new but another LU of this PU has the number. The clash is reported and the name
  // filing undone, so no tree keeps a pointer to the discarded record.
  if (!ntl_avl_insert(&pu->lu_number_tree, &lu->pu_number_leaf)) {
    vga_missing_owner_es(3, NAP_DEFINE_LU_0_TO_3, E::name::ptr(lu->vcb));
    ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    discard(lu);
    return nullptr;
  }
  // The key pairs the LU name with the node name, so equal names on different nodes can coexist. A
  // clash here means another PU of the same node already has an LU of this name.
  if (!ntl_avl_insert(&gvga_system->lu_tree, &lu->leaf)) {
    vga_missing_owner_es(4, NAP_DEFINE_LU_0_TO_3, E::name::ptr(lu->vcb));
    ntl_avl_delete(&pu->lu_number_tree, &lu->pu_number_leaf);
    ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    discard(lu);
    return nullptr;
  }
  // An LU without a pool goes through this too: the null name has a pool record of its own, which
  // gets no line.
  if (!vga_build_pool_ds(lu)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  // LU lines are put off until the node's window is displayed. The call makes lines for the LUs
  // filed so far and sets lu_lines, so the test below then takes its first branch.
  if (!node->lu_lines && node->connectivity_viewer_root.displayed) vga_make_node_lu_lines(node);
  if (node->lu_lines) {
    make_line(&node->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_LU03, lu, pu_lu_parent_line(pu),
              prev_pu_lu_line(&lu->pu_leaf));
  } else {
    lu->viewer.type = VGA_VIEWER_LU03;  // its line comes with the node window's
  }
  // An LU that arrives with its application connection already active is counted among the user
  // sessions at once.
  if (application_lu(lu)) vga_update_user_sessions(lu, 1);
  return lu;
}

// Does its work once per node: lu_lines is set on the first call and later calls return at once.
// From then on vga_insert_vga_lu03 makes the line of each LU it adds.
void vga_make_node_lu_lines(VGA_NODE *node) {
  if (node == nullptr || node->lu_lines) return;
  node->lu_lines = 1;
  for (VGA_LOCAL_PU *pu = first_of<VGA_LOCAL_PU>(node->local_pu_tree); pu; pu = next_of<VGA_LOCAL_PU>(pu->leaf)) {
    VGA_VIEWER_ITEM *after = nullptr;  // the last listed line of the PU's LUs so far
    // Dependent LU 6.2 records are in this tree as well. They got their lines when inserted, so
    // none is made for them here, but they still serve as the line that the next LU goes after.
    for (void *deplu = AVL_FIRST(pu->lu_tree); deplu; deplu = ntl_avl_next(pu_leaf_of(deplu))) {
      VGA_VIEWER_ITEM *item = viewer_of_deplu(deplu);
      if (static_cast<VGA_DEPLU *>(deplu)->lu_type == VGA_DEPLU_TYPE_LU03) {
        make_line(&node->connectivity_viewer_root, item, VGA_VIEWER_LU03, deplu, pu_lu_parent_line(pu), after);
      }
      if (line_listed(item)) after = item;
    }
  }
}

// Returns a heap copy, or null when memory runs out. The length is read from the block itself, so
// the block must really be that long. Handing the copy to vga_insert_lu03_extra_data lets the LU
// own it.
unsigned char *vga_init_extra_data(const void *block) {
  const std::size_t length = VGA_LU03_EXTRA_DATA::length::get(block);
  // Room for every field the store reads, whatever length the block gives.
  const std::size_t n = length > VGA_LU03_EXTRA_DATA::size ? length : VGA_LU03_EXTRA_DATA::size;
  // Zeroed memory makes fields beyond a short block read as 0. With a structure size of 64, for
  // example, a block of length 20 gives 64 bytes: 20 copied, 44 zero.
  unsigned char *copy = static_cast<unsigned char *>(std::calloc(1, n));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, block, length);
  return copy;
}

namespace {
// The search key lives on the stack and borrows both names, which is enough because it is used for
// the lookup alone.
VGA_LU03 *find_lu03(const unsigned char *lu_name, VGA_NODE *node) {
  VGA_LU_KEY key{lu_name, node ? node->name : nullptr};
  return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
}
}  // namespace

// When the LU is found it becomes the owner of the block, and its earlier block is freed. When no
// LU matches, the block is returned without being attached to anything.
unsigned char *vga_insert_lu03_extra_data(unsigned char *block, VGA_NODE *node) {
  VGA_LU03 *lu = find_lu03(VGA_LU03_EXTRA_DATA::lu_name::ptr(block), node);
  // Comparing the pointers keeps a repeated call with the same block from freeing the data it is
  // about to store.
  if (lu != nullptr && lu->extra_data != block) {
    std::free(lu->extra_data);
    lu->extra_data = block;
  }
  return block;
}

void vga_delete_lu03_extra_data(const unsigned char *lu_name, VGA_NODE *node) {
  VGA_LU03 *lu = find_lu03(lu_name, node);
  if (lu == nullptr || lu->extra_data == nullptr) return;
  std::free(lu->extra_data);
  // Cleared so that a second delete returns early and a later insert does not free the old block
  // again.
  lu->extra_data = nullptr;
}

// Makes an unfiled LU 6.2 record. The PU leaf and number leaf are prepared for every LU but come
// into use when vga_insert_vga_lu62 finds a nonzero NAU address.
VGA_LU62 *vga_init_vga_lu62(VGA_NODE *node, const void *entry) {
  using E = VGA_LU62_ENTRY;
  VGA_LU62 *lu = alloc_record<VGA_LU62>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  lu->lu_type = VGA_DEPLU_TYPE_LU62;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = node;
  // Stays null for an independent LU. Other code in the store uses this field to tell the two
  // kinds apart.
  lu->parent_pu = nullptr;
  ntl_avl_init_node(&lu->leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_number_leaf, lu, lu->vcb + E::nau_address::off);
  ntl_avl_init_node(&lu->alias_leaf, lu, E::alias::ptr(lu->vcb));
  lu->startup_status = 7;
  prepare_line(&lu->viewer, lu);
  prepare_line(&lu->ls_routing_title, lu);
  ntl_avl_init_tree(&lu->ls_routing_tree, vga_compare_rem_plu);
  ntl_avl_init_tree(&lu->plu_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&lu->tp_tree, vga_compare_tp_names);
  lu->timeout = nullptr;
  return lu;
}

// Both the alias and the name must match the node's control point. The name is compared with the
// part after the period, since the LU entry holds no network name.
NB_USHORT vga_is_cp_lu(const VGA_LU62 *lu, const VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  if (std::memcmp(E::alias::ptr(lu->vcb), VGA_NODE_DATA::cp_alias::ptr(node->node_data), E::alias::width) != 0) {
    return 0;
  }
  unsigned char cp_name[8];
  cp_name_of(node, cp_name);
  return std::memcmp(E::name::ptr(lu->vcb), cp_name, sizeof cp_name) == 0 ? 1 : 0;
}

// Files an LU by name and alias, then by its NAU address: nonzero makes it a dependent LU under a
// PU, zero an independent LU in the LU window. It takes over lu and returns the filed record, or
// null when a dependent LU cannot be placed.
VGA_LU62 *vga_insert_vga_lu62(VGA_LU62 *lu, VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  lu->parent = node;
  const bool cp = vga_is_cp_lu(lu, node) != 0;
  // Done before the first insert, so that an existing record about to take over this entry gets
  // the default description as well. Text that came with the entry is kept, and the control
  // point's wording wins over the default LU's.
  if (empty_text(E::description::ptr(lu->vcb), E::description::width)) {
    if (cp) {
      put_message(E::description::ptr(lu->vcb), E::description::width, VMSG(231));
    } else if (E::default_lu::get(lu->vcb) == 1) {
      put_message(E::description::ptr(lu->vcb), E::description::width, VMSG(234));
    }
  }
  if (!ntl_avl_insert(&node->lu62_tree, &lu->leaf)) {
    VGA_LU62 *old = static_cast<VGA_LU62 *>(existing_in(&node->lu62_tree, E::name::ptr(lu->vcb)));
    if (old != nullptr) {
      // The alias is a key and is about to be overwritten, so the record leaves the alias tree
      // first and is filed again under the new alias below. The name is equal in both entries, so
      // the trees keyed by name keep their order.
      if (AVL_IN_TREE(old->alias_leaf)) ntl_avl_delete(&node->lu62_alias_tree, &old->alias_leaf);
      // The NAU address keys a dependent LU in its PU's number tree.
      if (old->parent_pu != nullptr) {
        refile_number(&old->parent_pu->lu_number_tree, &old->pu_number_leaf,
                      [&] { std::memcpy(old->vcb, lu->vcb, sizeof old->vcb); });
      } else {
        std::memcpy(old->vcb, lu->vcb, sizeof old->vcb);
      }
      if (!ntl_avl_insert(&node->lu62_alias_tree, &old->alias_leaf)) V0_ASSERT(FALSE);
      VGA_WINDOW_CALL(update_lu62_viewer, old);
    }
    discard(lu);
    return old;
  }
  if (!ntl_avl_insert(&node->lu62_alias_tree, &lu->alias_leaf)) V0_ASSERT(FALSE);
  if (E::nau_address::get(lu->vcb) != 0) {
    VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, E::pu_name::ptr(lu->vcb)));
    // The three ways to fail share one clean-up below, which takes the LU out of the node's trees.
    // Each branch undoes just what it did in the PU's trees.
    bool filed = false;
    if (pu == nullptr) {
      vga_missing_owner_es(0, NAP_DEFINE_LOCAL_LU, E::pu_name::ptr(lu->vcb));
    } else if (!ntl_avl_insert(&pu->lu_tree, &lu->pu_leaf)) {
      vga_missing_owner_es(1, NAP_DEFINE_LOCAL_LU, E::name::ptr(lu->vcb));
    } else if (!ntl_avl_insert(&pu->lu_number_tree, &lu->pu_number_leaf)) {
      vga_missing_owner_es(2, NAP_DEFINE_LOCAL_LU, E::name::ptr(lu->vcb));
      // The name insert had succeeded before the number clashed, so it is reversed here.
      ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    } else {
      filed = true;
    }
    if (!filed) {
      ntl_avl_delete(&node->lu62_tree, &lu->leaf);
      // Tested because the alias insert may have failed, leaving nothing to delete.
      if (AVL_IN_TREE(lu->alias_leaf)) ntl_avl_delete(&node->lu62_alias_tree, &lu->alias_leaf);
      discard(lu);
      return nullptr;
    }
    // Set once both PU trees hold the LU; a set parent_pu thus marks an LU filed there.
    lu->parent_pu = pu;
    // A dependent LU is listed below its PU among the LUs 0 to 3 and with their line type. Its
    // line is made at once, without waiting for lu_lines.
    make_line(&node->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_LU03, lu, pu_lu_parent_line(pu),
              prev_pu_lu_line(&lu->pu_leaf));
  } else {
    // The name tree mixes both kinds, but this window lists independent LUs. With A independent, B
    // dependent and C new, the walk starts at C, passes over B and stops at A, so C goes after A.
    // Reaching the start of the tree makes it the first line.
    VGA_LU62 *prev = lu;
    do {
      prev = prev_of<VGA_LU62>(prev->leaf);
    } while (prev != nullptr && (prev->parent_pu != nullptr || !line_listed(&prev->viewer)));
    make_line(&node->lu_viewer_root, &lu->viewer, VGA_VIEWER_LU62, lu, nullptr, prev ? &prev->viewer : nullptr);
  }
  if (cp) {
    // A node has one control point LU at a time, so the pointer must be clear before a new one is
    // recorded.
    V0_ASSERT(node->cp_lu == NULL);
    node->cp_lu = lu;
  }
  return lu;
}

// Builds a control point LU from the node's own data. Name and alias are taken from the node, so
// vga_is_cp_lu recognises the result, and the NAU address left at 0 makes it an independent LU.
VGA_LU62 *vga_create_fake_cp_lu(VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  unsigned char entry[E::size] = {};
  unsigned char name[8];
  cp_name_of(node, name);
  E::name::set(entry, name);
  E::alias::set(entry, VGA_NODE_DATA::cp_alias::ptr(node->node_data));
  put_message(E::description::ptr(entry), E::description::width, VMSG(231));
  E::value220::set(entry, 0xFFFF);
  VGA_LU62 *lu = vga_init_vga_lu62(node, entry);
  if (lu == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    node->cp_lu = nullptr;
    return nullptr;
  }
  lu = vga_insert_vga_lu62(lu, node);
  // Needed when an LU of this name was already filed: the insert then returns that older record by
  // a path that does not set cp_lu.
  if (lu != nullptr) node->cp_lu = lu;
  return node->cp_lu;
}

// The pool keeps its own copy of the name as the key for both leaves. The caller's name may lie in
// an LU entry that changes when the LU moves to another pool.
VGA_SYS_POOL *vga_init_vga_sys_pool(const unsigned char *name) {
  VGA_SYS_POOL *pool = alloc_record<VGA_SYS_POOL>();
  if (pool == nullptr || !give_handle(pool)) return nullptr;
  pool->lu_type = VGA_DEPLU_TYPE_POOL;
  std::memcpy(pool->name, name, sizeof pool->name);
  ntl_avl_init_node(&pool->leaf, pool, pool->name);
  ntl_avl_init_node(&pool->lu_leaf, pool, pool->name);
  ntl_avl_init_tree(&pool->node_pool_tree, vga_compare_node_name);
  prepare_line(&pool->viewer, pool);
  pool->total_count = 0;
  pool->appl_count = 0;
  return pool;
}

namespace {
// The null name marks the pool that collects LUs belonging to no named pool.
bool null_pool_name(const unsigned char *name) { return std::memcmp(name, gvga_null_name, 8) == 0; }
}  // namespace

VGA_SYS_POOL *vga_insert_vga_sys_pool(VGA_SYS_POOL *pool) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->pool_tree, &pool->leaf)) {
    // The existing pool is kept as it is, with its counts and members; the new record carried
    // nothing but the name.
    VGA_SYS_POOL *old = static_cast<VGA_SYS_POOL *>(existing_in(&system->pool_tree, pool->name));
    discard(pool);
    return old;
  }
  if (!null_pool_name(pool->name)) {
    VGA_SYS_POOL *prev = prev_of<VGA_SYS_POOL>(pool->leaf);
    // A null pool just before this one has no line to go after, so the new line is then placed
    // first.
    make_line(&system->pool_viewer_root, &pool->viewer, VGA_VIEWER_POOL, pool, nullptr,
              (prev && !null_pool_name(prev->name)) ? &prev->viewer : nullptr);
  }
  return pool;
}

// Stands for one node's share of a system-wide pool. The LUs hang below these parts, while the
// counts are kept on the system pool across all nodes.
VGA_POOL *vga_init_vga_pool(VGA_SYS_POOL *sys_pool, VGA_NODE *node) {
  VGA_POOL *pool = alloc_record<VGA_POOL>();
  if (pool == nullptr || !give_handle(pool)) return nullptr;
  pool->parent = sys_pool;
  pool->node = node;
  // The name of a part is its node's name, not the pool's, because the tree it is filed in tells
  // the nodes apart.
  std::memcpy(pool->name, node->name, sizeof pool->name);
  ntl_avl_init_node(&pool->leaf, pool, pool->name);
  ntl_avl_init_tree(&pool->lu_tree, vga_compare_ebc8);
  return pool;
}

// As with the system pool, the returned record may be an older one and the argument is then gone,
// so callers must go on with the result.
VGA_POOL *vga_insert_vga_pool(VGA_POOL *pool, VGA_SYS_POOL *sys_pool) {
  pool->parent = sys_pool;
  if (ntl_avl_insert(&sys_pool->node_pool_tree, &pool->leaf)) return pool;
  VGA_POOL *old = static_cast<VGA_POOL *>(existing_in(&sys_pool->node_pool_tree, pool->name));
  discard(pool);
  return old;
}

namespace {
// An LU's line under its pool's line, directly below after (null: as the
// first); its item is made with the first line.  Under a pool without a
// line (the null pool) none is made.
void make_pool_lu_line(VGA_LU03 *lu, VGA_SYS_POOL *sys, VGA_VIEWER_ITEM *after) {
  if (lu->pool_viewer == nullptr && !line_listed(&sys->viewer)) return;
  if (lu->pool_viewer == nullptr) {
    lu->pool_viewer = static_cast<VGA_VIEWER_ITEM *>(std::calloc(1, sizeof(VGA_VIEWER_ITEM)));
    if (lu->pool_viewer == nullptr) {
      // Without memory for the line the LU still stays in the pool's tree and counts.
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    prepare_line(lu->pool_viewer, lu);
  }
  make_line(&gvga_system->pool_viewer_root, lu->pool_viewer, VGA_VIEWER_POOL_LU, lu, &sys->viewer, after);
}
}  // namespace

void vga_insert_pool_lu(VGA_LU03 *lu, VGA_POOL *pool) {
  // An LU already in this part leaves here, before the counts, so a repeated call does not count
  // it twice.
  if (!ntl_avl_insert(&pool->lu_tree, &lu->pool_leaf)) return;
  VGA_SYS_POOL *sys = pool->parent;
  sys->total_count += 1;
  if (application_lu(lu)) sys->appl_count += 1;
  V0_ASSERT(sys->appl_count <= sys->total_count);
  // The entry must name the pool the LU is really in: vga_remove_pool_lu and vga_update_pool_lu
  // find the pool through this field.
  VGA_LU03_ENTRY::pool_name::set(lu->vcb, sys->name);
  if (!gvga_system->pool_lu_lines && gvga_system->pool_viewer_root.displayed) vga_make_pool_lu_lines();
  if (gvga_system->pool_lu_lines) {
    // Lines below a pool run by node and then by LU name. If node N1 has A and B, N2 has none and
    // C is the first LU of N3, then C has no predecessor in its own part, N2 is passed over, and C
    // goes after B.
    VGA_VIEWER_ITEM *after = nullptr;
    if (VGA_LU03 *prev = prev_of<VGA_LU03>(lu->pool_leaf)) {
      after = prev->pool_viewer;
    } else {
      for (VGA_POOL *p = prev_of<VGA_POOL>(pool->leaf); p; p = prev_of<VGA_POOL>(p->leaf)) {
        if (VGA_LU03 *last = last_of<VGA_LU03>(p->lu_tree)) {
          after = last->pool_viewer;
          break;
        }
      }
    }
    make_pool_lu_line(lu, sys, after);
  }
  // The counts have changed, so the pool's own line is redrawn as well.
  refresh_line(&gvga_system->pool_viewer_root, &sys->viewer);
}

// The counterpart of vga_make_node_lu_lines for the pool window, done once for the whole system.
// The flag is set first, and vga_insert_pool_lu handles each LU that comes later.
void vga_make_pool_lu_lines() {
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr || system->pool_lu_lines) return;
  system->pool_lu_lines = 1;
  for (VGA_SYS_POOL *sys = first_of<VGA_SYS_POOL>(system->pool_tree); sys; sys = next_of<VGA_SYS_POOL>(sys->leaf)) {
    // Reset for each system pool but carried across its node parts, so that all LUs of one pool
    // form a single run of lines.
    VGA_VIEWER_ITEM *after = nullptr;
    for (VGA_POOL *part = first_of<VGA_POOL>(sys->node_pool_tree); part; part = next_of<VGA_POOL>(part->leaf)) {
      for (VGA_LU03 *lu = first_of<VGA_LU03>(part->lu_tree); lu; lu = next_of<VGA_LU03>(lu->pool_leaf)) {
        make_pool_lu_line(lu, sys, after);
        after = lu->pool_viewer;
      }
    }
  }
}

// Returns 1 when the LU was taken out and 0 when its pool or the node's part of it is unknown, in
// which case nothing changes. The entry must still hold the name of the pool being left.
NB_USHORT vga_remove_pool_lu(VGA_LU03 *lu, VGA_NODE *node, NB_USHORT to_null_pool) {
  VGA_SYSTEM *system = gvga_system;
  VGA_SYS_POOL *sys =
      static_cast<VGA_SYS_POOL *>(ntl_avl_find(&system->pool_tree, VGA_LU03_ENTRY::pool_name::ptr(lu->vcb)));
  if (sys == nullptr) return 0;
  VGA_POOL *pool = static_cast<VGA_POOL *>(ntl_avl_find(&sys->node_pool_tree, node->name));
  if (pool == nullptr) return 0;
  VGA_REDUCE_COUNT(sys->total_count, 1);
  if (application_lu(lu)) VGA_REDUCE_COUNT(sys->appl_count, 1);
  remove_line(&system->pool_viewer_root, lu->pool_viewer, 1);
  if (AVL_IN_TREE(lu->pool_leaf)) ntl_avl_delete(&pool->lu_tree, &lu->pool_leaf);
  refresh_line(&system->pool_viewer_root, &sys->viewer);
  // With to_null_pool at 0 the entry keeps the old pool name, and the caller has to file the LU
  // elsewhere or write a new name.
  if (to_null_pool) {
    VGA_SYS_POOL *null_sys = nullptr;
    VGA_POOL *null_pool = nullptr;
    if (!vga_find_pool_insert_pos(gvga_null_name, node, &null_sys, &null_pool)) {
      vga_missing_owner_es(51, NAP_DELETE_LU_POOL, gvga_null_name);
      // The LU is already out of its old pool, so the name is cleared even though no null pool
      // could be made to hold it.
      VGA_LU03_ENTRY::pool_name::set(lu->vcb, gvga_null_name);
      return 1;
    }
    // Filed and counted directly instead of through vga_insert_pool_lu, as the null pool has no
    // lines to make or redraw.
    if (ntl_avl_insert(&null_pool->lu_tree, &lu->pool_leaf)) {
      if (application_lu(lu)) null_sys->appl_count += 1;
      null_sys->total_count += 1;
    }
    VGA_LU03_ENTRY::pool_name::set(lu->vcb, gvga_null_name);
  }
  return 1;
}

// Adjusts the count of LUs with an active application connection; membership and total_count stay
// the same. The flag in the LU's entry has to change along with this call, since
// vga_remove_pool_lu reads it to decide whether to lower the count.
void vga_update_pool_lu(VGA_LU03 *lu, NB_USHORT add) {
  VGA_SYS_POOL *pool =
      static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, VGA_LU03_ENTRY::pool_name::ptr(lu->vcb)));
  if (pool == nullptr) {
    V0_ASSERT(pool != NULL);
    return;
  }
  if (add) {
    pool->appl_count += 1;
  } else if (pool->appl_count > 0) {
    pool->appl_count -= 1;
  } else {
    // Removing from a count of 0 gives -1, which fails the range check below, is reported, and is
    // put back to 0.
    pool->appl_count = -1;  // reported below, then held at 0
  }
  if (!((pool->appl_count >= 0) && (pool->appl_count <= pool->total_count))) {
    v0_assert(__FILE__, __LINE__, "(pool->appl_count >= 0) && (pool->appl_count <= pool->total_count)");
    // A count above the total, such as 3 of 2, is reported as well but left unchanged.
    if (pool->appl_count < 0) pool->appl_count = 0;
  }
  refresh_line(&gvga_system->pool_viewer_root, lu->pool_viewer);
  refresh_line(&gvga_system->pool_viewer_root, &pool->viewer);
}

// Finds the system pool and the node's part of it, creating whichever does not exist. On failure
// it returns 0 and leaves the two outputs unset; a system pool created before the part failed
// remains filed.
NB_USHORT vga_find_pool_insert_pos(const unsigned char *name, VGA_NODE *node, VGA_SYS_POOL **sys_pool,
                                   VGA_POOL **pool) {
  VGA_SYS_POOL *sys = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, name));
  if (sys == nullptr) {
    sys = vga_init_vga_sys_pool(name);
    if (sys == nullptr) return 0;
    // The insert may hand back a record other than the one passed in, so the pointer is taken from
    // its result.
    sys = vga_insert_vga_sys_pool(sys);
    if (sys == nullptr) return 0;
  }
  VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&sys->node_pool_tree, node->name));
  if (part == nullptr) {
    part = vga_init_vga_pool(sys, node);
    if (part == nullptr) return 0;
    part = vga_insert_vga_pool(part, sys);
    if (part == nullptr) return 0;
  }
  *sys_pool = sys;
  *pool = part;
  return 1;
}

// Files an LU in the pool named by its entry. The LU must already have its PU and node, because
// the node's name selects the part of the pool. An LU that is already there also gives 1.
NB_USHORT vga_build_pool_ds(VGA_LU03 *lu) {
  VGA_SYS_POOL *sys = nullptr;
  VGA_POOL *pool = nullptr;
  if (!vga_find_pool_insert_pos(VGA_LU03_ENTRY::pool_name::ptr(lu->vcb), vga_lu03_node(lu), &sys, &pool)) return 0;
  vga_insert_pool_lu(lu, pool);
  return 1;
}

// The number leaf is keyed by the bytes inside the copied entry, so changing the LU number of a
// filed record has to go through refile_number.
VGA_DOWN_LU *vga_init_vga_down_lu(VGA_DOWN_PU *pu, const void *entry) {
  using E = VGA_DOWN_LU_ENTRY;
  VGA_DOWN_LU *lu = alloc_record<VGA_DOWN_LU>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = pu;
  ntl_avl_init_node(&lu->leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->number_leaf, lu, lu->vcb + E::lu_number::off);
  prepare_line(&lu->viewer, lu);
  return lu;
}

// Works like vga_insert_vga_lu03 with two trees instead of four: a known name takes the new status
// and is returned, while a number already used in this PU is reported and gives null.
VGA_DOWN_LU *vga_insert_vga_down_lu(VGA_DOWN_LU *lu, VGA_DOWN_PU *pu) {
  using E = VGA_DOWN_LU_ENTRY;
  lu->parent = pu;
  if (!ntl_avl_insert(&pu->lu_tree, &lu->leaf)) {
    VGA_DOWN_LU *old = static_cast<VGA_DOWN_LU *>(existing_in(&pu->lu_tree, E::name::ptr(lu->vcb)));
    // The part taken holds the LU number, the key of the number tree.
    if (old != nullptr) {
      refile_number(&pu->lu_number_tree, &old->number_leaf,
                    [&] { E::status_part::set(old->vcb, E::status_part::ptr(lu->vcb)); });
    }
    discard(lu);
    return old;
  }
  if (!ntl_avl_insert(&pu->lu_number_tree, &lu->number_leaf)) {
    vga_missing_owner_es(5, NAP_DEFINE_DOWNSTREAM_LU, E::name::ptr(lu->vcb));
    // The name tree accepted the record before the number clashed, so it has to be removed there
    // before it is discarded.
    ntl_avl_delete(&pu->lu_tree, &lu->leaf);
    discard(lu);
    return nullptr;
  }
  // A downstream PU without a link station has no line to hold its LUs:
  // the LU stays in the store without a line.
  if (pu->ls_entry != nullptr) {
    VGA_DOWN_LU *prev = prev_of<VGA_DOWN_LU>(lu->leaf);
    make_line(&pu->parent->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_DOWN_LU, lu, &pu->ls_entry->viewer,
              prev ? &prev->viewer : nullptr);
  }
  return lu;
}

VGA_PRIMARY_LU0 *vga_init_vga_primary_lu0(VGA_PRIMARY_LINE *line, const void *entry) {
  VGA_PRIMARY_LU0 *lu = alloc_record<VGA_PRIMARY_LU0>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = line;
  // The name is copied out of the entry and serves as the key from the record itself, so the entry
  // can later be replaced without touching the tree.
  VGA_PRIMARY_LU0_ENTRY::name::get(lu->vcb, lu->name);
  ntl_avl_init_node(&lu->leaf, lu, lu->name);
  prepare_line(&lu->viewer, lu);
  return lu;
}

VGA_PRIMARY_LU0 *vga_insert_vga_primary_lu0(VGA_PRIMARY_LU0 *lu, VGA_PRIMARY_LINE *line) {
  lu->parent = line;
  VGA_VIEWER_ROOT *root = &line->parent->connectivity_viewer_root;
  if (!ntl_avl_insert(&line->lu0_tree, &lu->leaf)) {
    VGA_PRIMARY_LU0 *old = static_cast<VGA_PRIMARY_LU0 *>(existing_in(&line->lu0_tree, lu->name));
    if (old != nullptr) {
      // The whole entry is replaced, not just a status part as for the other LUs, since no key of
      // this record lies inside it.
      std::memcpy(old->vcb, lu->vcb, sizeof old->vcb);
      refresh_line(root, &old->viewer);
    }
    discard(lu);
    return old;
  }
  VGA_PRIMARY_LU0 *prev = prev_of<VGA_PRIMARY_LU0>(lu->leaf);
  make_line(root, &lu->viewer, VGA_VIEWER_PRI_LU0, lu, &line->viewer, prev ? &prev->viewer : nullptr);
  return lu;
}

// ================================================================ partners, directory, modes
static_assert(offsetof(VGA_REM_PLU, dir_type) - offsetof(VGA_REM_PLU, name) == 18,
              "the partner key: the name, then the directory type at 18");
// Lookups pass a pointer to the name as the whole key and the compare goes on to the type behind
// it. A field added or moved between the two would break the searches without any error, so the
// build stops instead.
static_assert(offsetof(VGA_LS_ROUTING, dir_type) - offsetof(VGA_LS_ROUTING, partner_name) == 18,
              "the LS routing key: the partner name, then the directory type at 18");

// Makes an unfiled remote system. A nonzero real marks one backed by directory data; the
// placeholder is made with 0 and no data.
VGA_REM_SYS *vga_init_vga_rem_sys(VGA_NODE *node, const unsigned char *name, NB_USHORT real,
                                  const unsigned char *dir_data) {
  VGA_REM_SYS *sys = alloc_record<VGA_REM_SYS>();
  if (sys == nullptr || !give_handle(sys)) return nullptr;
  sys->parent = node;
  std::memcpy(sys->name, name, sizeof sys->name);
  if (dir_data) std::memcpy(sys->dir_data, dir_data, sizeof sys->dir_data);
  sys->real = real;
  ntl_avl_init_node(&sys->leaf, sys, sys->name);
  ntl_avl_init_tree(&sys->remote_plu_tree, vga_compare_rem_plu);
  prepare_line(&sys->viewer, sys);
  return sys;
}

VGA_REM_SYS *vga_insert_vga_rem_sys(VGA_REM_SYS *sys, VGA_NODE *node) {
  sys->parent = node;
  if (ntl_avl_insert(&node->rem_sys_tree, &sys->leaf)) {
    VGA_REM_SYS *prev = prev_of<VGA_REM_SYS>(sys->leaf);
    make_line(&node->remote_viewer_root, &sys->viewer, VGA_VIEWER_REM_SYS, sys, nullptr,
              prev ? &prev->viewer : nullptr);
    return sys;
  }
  VGA_REM_SYS *old = static_cast<VGA_REM_SYS *>(existing_in(&node->rem_sys_tree, sys->name));
  // A duplicate that is not real changes nothing. A real one clears the mark on the existing
  // record and, the first time, turns it into a real system with the new directory data. If it was
  // real already, its data stays.
  if (old != nullptr && sys->real) {
    old->check_mark = 0;
    if (!old->real) {
      old->real = 1;
      std::memcpy(old->dir_data, sys->dir_data, sizeof old->dir_data);
      refresh_line(&node->remote_viewer_root, &old->viewer);
    }
  }
  discard(sys);
  return old;
}

// Returns the node's placeholder system, which holds partners defined without a known location. It
// is created on first use and kept in network_fake_rem_sys, not in rem_sys_tree, so walks over the
// node's systems do not meet it.
VGA_REM_SYS *vga_fake_vga_rem_sys(VGA_NODE *node) {
  if (node->network_fake_rem_sys != nullptr) return node->network_fake_rem_sys;
  const unsigned char zero[17] = {};
  VGA_REM_SYS *sys = vga_init_vga_rem_sys(node, zero, 0, nullptr);
  if (sys == nullptr) return nullptr;
  node->network_fake_rem_sys = sys;
  VGA_REM_SYS *last = last_of<VGA_REM_SYS>(node->rem_sys_tree);
  // Outside the tree it has no predecessor, so it goes after the last real entry. It is opened at
  // once to show the partners below it.
  make_line(&node->remote_viewer_root, &sys->viewer, VGA_VIEWER_REM_SYS, sys, nullptr,
            last ? &last->viewer : nullptr);
  vga_expand_viewer(&node->remote_viewer_root, &sys->viewer);
  return sys;
}

// Tells the user and then deletes the system. The node's own window is preferred for the message,
// with the main dialog as the second choice; if neither exists, the deletion is silent. It comes
// last because the message uses the name.
void vga_overwrite_vga_rem_sys(VGA_REM_SYS *sys) {
  VGA_NODE *node = sys->parent;
  if (node->gui_data.node_window != nullptr) {
    vga_display_info_dialog(node->gui_data.node_window, VMSG(282), "remndcpsessnote", nullptr, 0, "es cs", 17,
                            sys->name, VGA_NODE_NAME_LENGTH, node->name);
  } else if (gvga_main_dialog != nullptr) {
    vga_display_info_dialog(gvga_main_dialog, VMSG(283), "remndcpsessnote", nullptr, 0, "es cs", 17, sys->name,
                            VGA_NODE_NAME_LENGTH, node->name);
  }
  sys->check_mark = 0;
  vga_delete_vga_rem_sys(sys, 1, 0, 1);
}

// A partner can be known from the directory (location), from a definition (plu_defn), or both. The
// two flags record which, and vga_insert_vga_rem_plu relies on them when it merges records.
VGA_REM_PLU *vga_init_vga_rem_plu(const unsigned char *name, NB_USHORT dir_type, NB_USHORT location,
                                  NB_USHORT plu_defn, const unsigned char *defn, const unsigned char *dir_data) {
  VGA_REM_PLU *plu = alloc_record<VGA_REM_PLU>();
  if (plu == nullptr || !give_handle(plu)) return nullptr;
  std::memcpy(plu->name, name, sizeof plu->name);
  plu->dir_type = dir_type;
  plu->location = location;
  plu->plu_defn = plu_defn;
  if (defn) std::memcpy(plu->defn, defn, sizeof plu->defn);
  if (dir_data) {
    std::memcpy(plu->dir_data, dir_data, sizeof plu->dir_data);
    // With no definition to supply it, the definition block at least carries the directory data. A
    // real definition is left untouched.
    if (!plu_defn) VGA_PLU_DEFN::dir_data::set(plu->defn, plu->dir_data);
  }
  ntl_avl_init_node(&plu->leaf, plu, plu->name);
  ntl_avl_init_tree(&plu->sess_tree, vga_compare_rem_sess);
  prepare_line(&plu->viewer, plu);
  return plu;
}

namespace {
// The name pointer of the sample record is the key, so its directory type takes part in the match
// as well as its name.
VGA_REM_PLU *partner_in(VGA_REM_SYS *sys, const VGA_REM_PLU *like) {
  return sys ? static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, like->name)) : nullptr;
}

void take_definition(VGA_REM_PLU *to, const VGA_REM_PLU *from) {
  to->plu_defn = 1;
  std::memcpy(to->defn, from->defn, sizeof to->defn);
}

// The partner must already be filed and have its parent set, as both decide where the line goes.
// Wildcards and partners under the placeholder get the flat line type.
void partner_line(VGA_REM_PLU *plu, VGA_NODE *node) {
  VGA_REM_SYS *sys = plu->parent;
  VGA_REM_PLU *prev = prev_of<VGA_REM_PLU>(plu->leaf);
  const NB_UCHAR type = (sys == node->network_fake_rem_sys || plu->dir_type == VGA_DIR_TYPE_WILDCARD)
                            ? VGA_VIEWER_PLU_FLAT
                            : VGA_VIEWER_PLU;
  make_line(&node->remote_viewer_root, &plu->viewer, type, plu, &sys->viewer, prev ? &prev->viewer : nullptr);
}
}  // namespace

// Brings together two sources that may arrive in either order. With sys set, the partner comes
// from the directory and has no definition; with sys null, it is a definition looking for a
// located partner. The argument may be discarded, so callers must use the result.
VGA_REM_PLU *vga_insert_vga_rem_plu(VGA_REM_PLU *plu, VGA_REM_SYS *sys, VGA_NODE *node) {
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  if (sys != nullptr) {
    V0_ASSERT(!plu->plu_defn);
    plu->parent = sys;
    VGA_REM_PLU *kept = plu;
    const bool fresh = ntl_avl_insert(&sys->remote_plu_tree, &plu->leaf) != 0;
    if (!fresh) {
      kept = static_cast<VGA_REM_PLU *>(existing_in(&sys->remote_plu_tree, plu->name));
      // A partner known without a location now gets one, together with the directory data. Its
      // definition, if it has one, is kept as it was.
      if (kept != nullptr && plu->location && !kept->location) {
        kept->location = 1;
        kept->dir_type = plu->dir_type;
        std::memcpy(kept->dir_data, plu->dir_data, sizeof kept->dir_data);
        if (!kept->plu_defn) VGA_PLU_DEFN::dir_data::set(kept->defn, kept->dir_data);
      }
      discard(plu);
      if (kept == nullptr) return nullptr;
    }
    // A partner the directory now knows takes over the definition that
    // waited under the placeholder system.
    VGA_REM_SYS *fake = node->network_fake_rem_sys;
    // If sys were the placeholder itself, the search would find the very record just filed and
    // delete it; hence the last test.
    if (kept->location && fake != nullptr && fake != sys) {
      if (VGA_REM_PLU *waiting = partner_in(fake, kept)) {
        // The definition is copied out before the waiting record is deleted.
        if (waiting->plu_defn) take_definition(kept, waiting);
        vga_delete_vga_rem_plu(waiting, 1, 0, 1, 1);
      }
    }
    if (!fresh) {
      refresh_line(root, &kept->viewer);
      return kept;
    }
    // The line of a new partner is made after the merge, so it appears with any definition it has
    // just taken over.
    partner_line(kept, node);
    return kept;
  }

  V0_ASSERT(plu->plu_defn);
  // The first system that has this partner with a location receives the definition. A partner
  // without a location does not count as known.
  for (VGA_REM_SYS *s = first_of<VGA_REM_SYS>(node->rem_sys_tree); s; s = next_of<VGA_REM_SYS>(s->leaf)) {
    VGA_REM_PLU *known = partner_in(s, plu);
    if (known != nullptr && known->location) {
      take_definition(known, plu);
      refresh_line(root, &known->viewer);
      discard(plu);
      return known;
    }
  }
  // No system has located the partner, so the definition waits under the placeholder until the
  // directory reports it through the other branch.
  VGA_REM_SYS *fake = vga_fake_vga_rem_sys(node);
  if (fake == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return plu;
  }
  plu->parent = fake;
  if (!ntl_avl_insert(&fake->remote_plu_tree, &plu->leaf)) {
    VGA_REM_PLU *old = static_cast<VGA_REM_PLU *>(existing_in(&fake->remote_plu_tree, plu->name));
    if (old != nullptr) {
      // A second definition of the same partner replaces the one that was waiting.
      take_definition(old, plu);
      refresh_line(root, &old->viewer);
    }
    discard(plu);
    return old;
  }
  partner_line(plu, node);
  return plu;
}

// Files one session by local LU and mode. An existing session is returned with its mark cleared,
// so it counts as seen again.
VGA_REM_SESS *vga_add_vga_rem_sess(VGA_REM_PLU *plu, const void *data) {
  VGA_REM_SESS *sess = alloc_record<VGA_REM_SESS>();
  if (sess == nullptr) return nullptr;
  sess->parent = plu;
  VGA_REM_SESS_DATA::local_lu::get(data, sess->local_lu);
  VGA_REM_SESS_DATA::mode::get(data, sess->mode);
  sess->count = 0;
  sess->check_mark = 0;
  // The record is its own key: the compare reads the local LU and mode straight from it, so both
  // are filled in before this point.
  ntl_avl_init_node(&sess->leaf, sess, sess);
  prepare_line(&sess->viewer, sess);
  if (!ntl_avl_insert(&plu->sess_tree, &sess->leaf)) {
    // The lookup comes before the free because the new record is the search key. It was given no
    // handle, so a plain free is enough.
    VGA_REM_SESS *old = static_cast<VGA_REM_SESS *>(ntl_avl_find(&plu->sess_tree, sess));
    std::free(sess);
    V0_ASSERT(old != NULL);
    if (old) old->check_mark = 0;
    return old;
  }
  VGA_REM_SESS *prev = prev_of<VGA_REM_SESS>(sess->leaf);
  VGA_NODE *node = plu->parent ? plu->parent->parent : nullptr;
  make_line(node ? &node->remote_viewer_root : nullptr, &sess->viewer, VGA_VIEWER_REM_SESS, sess, &plu->viewer,
            prev ? &prev->viewer : nullptr);
  return sess;
}

namespace {
// End nodes and network nodes are handled as nodes; other entry types are treated as LUs.
bool node_entry(const unsigned char *vcb) {
  const NB_USHORT type = VGA_DIR_ENTRY::type::get(vcb);
  return type == VGA_DIR_TYPE_END_NODE || type == VGA_DIR_TYPE_NETWORK_NODE;
}
}  // namespace

// Each entry has two leaves: dir_leaf for the node-wide directory and leaf for the tree of the
// place it belongs to. An entry can itself have end nodes and LUs below it.
VGA_DIR *vga_init_vga_dir(VGA_NODE *node, VGA_DIR *nn_parent, VGA_DIR *owner, const void *entry) {
  VGA_DIR *dir = alloc_record<VGA_DIR>();
  if (dir == nullptr || !give_handle(dir)) return nullptr;
  copy_entry(dir->vcb, entry, sizeof dir->vcb);
  ntl_avl_init_node(&dir->dir_leaf, dir, dir->vcb);
  // Node entries are filed by name, LU entries by name and type.
  ntl_avl_init_node(&dir->leaf, dir, node_entry(dir->vcb) ? dir->vcb + VGA_DIR_ENTRY::name::off : dir->vcb);
  dir->owner = owner;
  dir->node = node;
  dir->nn_parent = nn_parent;
  ntl_avl_init_tree(&dir->end_node_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&dir->lu_tree, vga_compare_directory_entries);
  return dir;
}

// Files an entry in the node's directory and in the given location tree. When the key exists, the
// location field decides which record survives, so callers must go on with the returned one.
VGA_DIR *vga_insert_vga_dir(VGA_NODE *node, VGA_DIR *dir, NTL_AVL_TREE *location_tree) {
  using E = VGA_DIR_ENTRY;
  if (ntl_avl_insert(&node->dir_tree, &dir->dir_leaf)) {
    if (ntl_avl_insert(location_tree, &dir->leaf)) {
      // Remembers which tree holds the leaf, as this differs from entry to entry.
      dir->location_tree = location_tree;
    } else {
      V0_ASSERT(FALSE);
    }
    return dir;
  }
  VGA_DIR *old = static_cast<VGA_DIR *>(existing_in(&node->dir_tree, dir->vcb));
  if (old == nullptr) {
    discard(dir);
    return nullptr;
  }
  const bool new_first = E::location::get(dir->vcb) == VGA_DIR_LOCATION_PRECEDENCE;
  const bool old_first = E::location::get(old->vcb) == VGA_DIR_LOCATION_PRECEDENCE;
  // An entry with precedence displaces one without it. The old record has to go first, since its
  // equal key would block the insert.
  if (new_first && !old_first) {
    vga_delete_vga_dir(old);
    if (!ntl_avl_insert(&node->dir_tree, &dir->dir_leaf)) V0_ASSERT(FALSE);
    if (ntl_avl_insert(location_tree, &dir->leaf)) {
      dir->location_tree = location_tree;
    } else {
      V0_ASSERT(FALSE);
    }
    return dir;
  }
  // In the other cases the old record stays where it is filed and takes the new data. The copy
  // would also overwrite its location, so an old entry that had precedence gets it back: old first
  // and new not first ends as new data with the old location.
  std::memcpy(old->vcb, dir->vcb, sizeof old->vcb);
  if (old_first) E::location::set(old->vcb, VGA_DIR_LOCATION_PRECEDENCE);
  discard(dir);
  return old;
}

// Makes a partner of one local LU, with a tree for its modes. This is a separate record from the
// remote partner of the directory.
VGA_PLU *vga_init_vga_plu(VGA_LU62 *lu, const unsigned char *name, const unsigned char *owning_cp_name) {
  VGA_PLU *plu = alloc_record<VGA_PLU>();
  if (plu == nullptr || !give_handle(plu)) return nullptr;
  plu->parent = lu;
  std::memcpy(plu->name, name, sizeof plu->name);
  if (owning_cp_name) std::memcpy(plu->owning_cp_name, owning_cp_name, sizeof plu->owning_cp_name);
  ntl_avl_init_node(&plu->leaf, plu, plu->name);
  ntl_avl_init_tree(&plu->mode_tree, vga_compare_ebc8);
  return plu;
}

VGA_PLU *vga_insert_vga_plu(VGA_PLU *plu, VGA_LU62 *lu) {
  plu->parent = lu;
  if (ntl_avl_insert(&lu->plu_tree, &plu->leaf)) return plu;
  VGA_PLU *old = static_cast<VGA_PLU *>(existing_in(&lu->plu_tree, plu->name));
  if (old != nullptr) {
    // The owning control point may have changed since the last report, so it is taken over, while
    // the modes already below the partner stay.
    std::memcpy(old->owning_cp_name, plu->owning_cp_name, sizeof old->owning_cp_name);
    old->check_mark = 0;
  }
  discard(plu);
  return old;
}

VGA_MODE *vga_init_vga_mode(VGA_PLU *plu, const unsigned char *name) {
  VGA_MODE *mode = alloc_record<VGA_MODE>();
  if (mode == nullptr || !give_handle(mode)) return nullptr;
  mode->parent = plu;
  std::memcpy(mode->name, name, sizeof mode->name);
  ntl_avl_init_node(&mode->leaf, mode, mode->name);
  prepare_line(&mode->viewer, mode);
  return mode;
}

// Files a mode under its partner. A known mode just has its mark cleared; a new one may get a line
// and is passed on to the LU's window.
VGA_MODE *vga_insert_vga_mode(VGA_MODE *mode, VGA_PLU *plu) {
  mode->parent = plu;
  if (!ntl_avl_insert(&plu->mode_tree, &mode->leaf)) {
    VGA_MODE *old = static_cast<VGA_MODE *>(existing_in(&plu->mode_tree, mode->name));
    if (old != nullptr) old->check_mark = 0;
    discard(mode);
    return old;
  }
  VGA_LU62 *lu = plu->parent;
  // Only LUs with a zero NAU address have a line in the LU window that modes could go below.
  if (VGA_LU62_ENTRY::nau_address::get(lu->vcb) == 0) {
    VGA_VIEWER_ITEM *after = nullptr;
    if (VGA_MODE *prev = prev_of<VGA_MODE>(mode->leaf)) {
      after = &prev->viewer;
    } else {
      // The modes of all partners form one run below the LU. If partner P1 has M1 and M2 and P2
      // has none, the first mode of P3 goes after M2. With no earlier mode it becomes the first
      // line.
      for (VGA_PLU *p = prev_of<VGA_PLU>(plu->leaf); p; p = prev_of<VGA_PLU>(p->leaf)) {
        if (VGA_MODE *last = last_of<VGA_MODE>(p->mode_tree)) {
          after = &last->viewer;
          break;
        }
      }
    }
    make_line(&lu->parent->lu_viewer_root, &mode->viewer, VGA_VIEWER_LU62_MODE, mode, &lu->viewer, after);
  }
  VGA_WINDOW_CALL(update_lu62_viewer, lu);
  return mode;
}

// The leaf is keyed by the name inside the copied record. The link to a timeout is filled in later
// by vga_insert_vga_lu62_timeout.
VGA_MODE_DEF *vga_init_vga_mode_def(VGA_NODE *node, const void *record) {
  VGA_MODE_DEF *md = alloc_record<VGA_MODE_DEF>();
  if (md == nullptr || !give_handle(md)) return nullptr;
  copy_entry(md->vcb, record, sizeof md->vcb);
  md->parent = node;
  ntl_avl_init_node(&md->leaf, md, VGA_MODE_RECORD::name::ptr(md->vcb));
  prepare_line(&md->viewer, md);
  md->sna_defined = 0;
  md->timeout = nullptr;
  return md;
}

namespace {
// Compares the full name width, so a name that merely begins like a standard mode does not match.
bool sna_mode_name(const unsigned char *name) {
  for (const auto &row : gv0_sna_modes) {
    if (std::memcmp(VGA_MODE_RECORD::name::ptr(row), name, VGA_MODE_RECORD::name::width) == 0) return true;
  }
  return false;
}

void put_description(VGA_MODE_DEF *md, NB_USHORT message) {
  put_message(VGA_MODE_RECORD::description::ptr(md->vcb), VGA_DESCRIPTION_LEN, message);
}
}  // namespace

VGA_MODE_DEF *vga_insert_vga_mode_def(VGA_MODE_DEF *mode_def, VGA_NODE *node) {
  using M = VGA_MODE_RECORD;
  mode_def->parent = node;
  if (!ntl_avl_insert(&node->mode_def_tree, &mode_def->leaf)) {
    VGA_MODE_DEF *old = static_cast<VGA_MODE_DEF *>(existing_in(&node->mode_def_tree, mode_def->leaf.key));
    // Just the entry is replaced: the timeout link, the line and the sna_defined mark of the
    // existing record survive.
    if (old != nullptr) std::memcpy(old->vcb, mode_def->vcb, sizeof old->vcb);
    discard(mode_def);
    return old;
  }
  if (sna_mode_name(M::name::ptr(mode_def->vcb))) {
    mode_def->sna_defined = 1;
    // A description that came with the definition is kept; the standard text fills an empty one.
    if (empty_text(M::description::ptr(mode_def->vcb), M::description::width)) put_description(mode_def, VMSG(235));
  }
  VGA_MODE_DEF *prev = prev_of<VGA_MODE_DEF>(mode_def->leaf);
  make_line(&node->mode_viewer_root, &mode_def->viewer, VGA_VIEWER_MODE, mode_def, nullptr,
            prev ? &prev->viewer : nullptr);
  return mode_def;
}

void vga_init_sna_modes(VGA_NODE *node) {
  for (const auto &row : gv0_sna_modes) {
    // A mode the node already has is passed over. Inserting the table row would otherwise
    // overwrite its entry.
    if (ntl_avl_find(&node->mode_def_tree, VGA_MODE_RECORD::name::ptr(row)) != nullptr) continue;
    VGA_MODE_DEF *md = vga_init_vga_mode_def(node, row);
    if (md == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    put_description(md, VMSG(235));
    md = vga_insert_vga_mode_def(md, node);
    if (md != nullptr) md->sna_defined = 1;
  }
}

VGA_LU62_TIMEOUT *vga_init_vga_lu62_timeout(VGA_NODE *node, const void *entry) {
  using E = VGA_LU62_TIMEOUT_ENTRY;
  VGA_LU62_TIMEOUT *t = alloc_record<VGA_LU62_TIMEOUT>();
  if (t == nullptr || !give_handle(t)) return nullptr;
  copy_entry(t->vcb, entry, sizeof t->vcb);
  t->node = node;
  t->resource = nullptr;
  // The key consists of two pointers into the record's own entry, so name and type take part in
  // the order without being copied.
  t->timeout_key.name = E::resource_name::ptr(t->vcb);
  t->timeout_key.type = t->vcb + E::resource_type::off;
  ntl_avl_init_node(&t->leaf, t, &t->timeout_key);
  return t;
}

// Files a timeout and links it with what it applies to. A duplicate hands its entry to the
// existing record, which then goes through the linking too, so the links are renewed on each
// report.
VGA_LU62_TIMEOUT *vga_insert_vga_lu62_timeout(VGA_LU62_TIMEOUT *timeout, VGA_NODE *node) {
  using E = VGA_LU62_TIMEOUT_ENTRY;
  timeout->node = node;
  if (!ntl_avl_insert(&node->timeout_tree, &timeout->leaf)) {
    VGA_LU62_TIMEOUT *old = static_cast<VGA_LU62_TIMEOUT *>(existing_in(&node->timeout_tree, &timeout->timeout_key));
    if (old != nullptr) std::memcpy(old->vcb, timeout->vcb, sizeof old->vcb);
    discard(timeout);
    if (old == nullptr) return nullptr;
    timeout = old;
  }
  // LU and mode lookups use short names. Without this test a longer name such as ABCDEFGHI would
  // find the LU ABCDEFGH by its leading bytes.
  const bool short_name = ebcdic_blank_tail(E::resource_name_rest::ptr(timeout->vcb), E::resource_name_rest::width);
  switch (E::resource_type::get(timeout->vcb)) {
    case VGA_GLOBAL_TIMEOUT:
      timeout->resource = node;
      node->timeout = timeout;
      break;
    case NAP_LOCAL_LU_TIMEOUT:
      if (short_name) {
        VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, E::resource_name::ptr(timeout->vcb)));
        // Set to null when the node has no such LU; the timeout stays filed without a link.
        timeout->resource = lu;
        if (lu) lu->timeout = timeout;
      }
      break;
    case NAP_MODE_TIMEOUT:
      if (short_name) {
        VGA_MODE_DEF *md =
            static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, E::resource_name::ptr(timeout->vcb)));
        timeout->resource = md;
        if (md) md->timeout = timeout;
      }
      break;
    // Accepted as a valid type but linked to nothing, so a new record keeps its null resource.
    case VGA_PARTNER_LU_TIMEOUT:
      break;
    default:
      v0_assert(__FILE__, __LINE__,
                "(timeout->vcb.resource_type == NAP_LOCAL_LU_TIMEOUT) || "
                "(timeout->vcb.resource_type == NAP_MODE_TIMEOUT)");
      break;
  }
  return timeout;
}

// Makes an unfiled class of service with two empty trees for its node rows and TG rows, both
// ordered by row number.
VGA_COS *vga_init_vga_cos(VGA_NODE *node, const void *entry) {
  VGA_COS *cos = alloc_record<VGA_COS>();
  if (cos == nullptr || !give_handle(cos)) return nullptr;
  copy_entry(cos->vcb, entry, sizeof cos->vcb);
  cos->parent = node;
  cos->startup_status = 3;
  ntl_avl_init_node(&cos->leaf, cos, VGA_COS_ENTRY::name::ptr(cos->vcb));
  ntl_avl_init_tree(&cos->node_row_tree, vga_compare_ushort);
  ntl_avl_init_tree(&cos->tg_row_tree, vga_compare_ushort);
  return cos;
}

VGA_COS *vga_insert_vga_cos(VGA_COS *cos, VGA_NODE *node) {
  cos->parent = node;
  if (ntl_avl_insert(&node->cos_tree, &cos->leaf)) return cos;
  VGA_COS *old = static_cast<VGA_COS *>(existing_in(&node->cos_tree, cos->leaf.key));
  // The rows below the existing record are left in place; only its own entry is replaced.
  if (old != nullptr) std::memcpy(old->vcb, cos->vcb, sizeof old->vcb);
  discard(cos);
  return old;
}

// Unlike vga_init_sna_modes this does no lookup first, so a class of service already filed under
// one of these names has its entry replaced by this almost empty one. The order of calls therefore
// matters.
void vga_init_sna_cos(VGA_NODE *node) {
  for (const auto &name : gvga_sna_cos) {
    unsigned char entry[VGA_COS_ENTRY::size] = {};
    VGA_COS_ENTRY::name::set(entry, name);
    VGA_COS_ENTRY::byte58::set(entry, 1);
    VGA_COS *cos = vga_init_vga_cos(node, entry);
    if (cos == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    vga_insert_vga_cos(cos, node);
  }
}

namespace {
// Shared by node rows and TG rows, which differ in entry layout; Layout supplies the offset of the
// row number that serves as the key.
template <class Row, class Layout>
Row *init_cos_row(VGA_COS *cos, const void *entry) {
  Row *row = alloc_record<Row>();
  if (row == nullptr || !give_handle(row)) return nullptr;
  copy_entry(row->vcb, entry, sizeof row->vcb);
  row->parent = cos;
  ntl_avl_init_node(&row->leaf, row, row->vcb + Layout::row::off);
  return row;
}

template <class Row>
Row *insert_cos_row(Row *row, VGA_COS *cos, NTL_AVL_TREE *tree) {
  row->parent = cos;
  if (ntl_avl_insert(tree, &row->leaf)) return row;
  // The key points into the new row's own entry, so this search has to come before the discard.
  // The entry copied over has the same row number, which leaves the tree order intact.
  Row *old = static_cast<Row *>(existing_in(tree, row->leaf.key));
  if (old != nullptr) std::memcpy(old->vcb, row->vcb, sizeof old->vcb);
  discard(row);
  return old;
}
}  // namespace

VGA_COS_NODE_ROW *vga_init_vga_cos_node_row(VGA_COS *cos, const void *entry) {
  return init_cos_row<VGA_COS_NODE_ROW, VGA_COS_NODE_ROW_ENTRY>(cos, entry);
}
VGA_COS_TG_ROW *vga_init_vga_cos_tg_row(VGA_COS *cos, const void *entry) {
  return init_cos_row<VGA_COS_TG_ROW, VGA_COS_TG_ROW_ENTRY>(cos, entry);
}
// The caller picks the row type and this wrapper the matching tree, so node rows and TG rows with
// equal numbers do not collide.
VGA_COS_NODE_ROW *vga_insert_vga_cos_node_row(VGA_COS_NODE_ROW *row, VGA_COS *cos) {
  return insert_cos_row(row, cos, &cos->node_row_tree);
}
VGA_COS_TG_ROW *vga_insert_vga_cos_tg_row(VGA_COS_TG_ROW *row, VGA_COS *cos) {
  return insert_cos_row(row, cos, &cos->tg_row_tree);
}

