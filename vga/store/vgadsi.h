// Helpers shared by the data store's modules (vgadsadd, vgadsdel, vgadsutl);
// not for other users.
#ifndef VGADSI_H
#define VGADSI_H

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/store/vgads.h"

namespace vgads {

// A zeroed record of a kind, or null.
template <class T>
T *alloc_record() {
  return static_cast<T *>(std::calloc(1, sizeof(T)));
}

// Gives a record its handle; without one the record is freed and the result
// is 0 (the caller then returns null).
template <class T>
bool give_handle(T *&record) {
  record->corr = nba_create_handle(record);
  if (record->corr == 0) {
    std::free(record);
    record = nullptr;
    return false;
  }
  return true;
}

inline void drop_handle(NBA_HANDLE &handle) {
  if (handle != 0) nba_destroy_handle(handle);
  handle = 0;
}

// Wipes memory that held a password, in a way the compiler keeps.
inline void wipe(void *p, std::size_t n) { explicit_bzero(p, n); }

// Makes a line that is in no list (a record is all zero when it is made, and
// zero heights would read as filed).
inline void prepare_line(VGA_VIEWER_ITEM *item, void *data) {
  ntl_avl_init_node(&item->leaf, item, &item->y_offset);
  ntl_avl_init_tree(&item->child_tree, vga_viewer_compare_ypos);
  item->data = data;
  item->parent = nullptr;
  item->expanded = 0;
  item->selected = 0;
  item->child_count = 0;
}

inline bool line_listed(const VGA_VIEWER_ITEM *item) { return item != nullptr && AVL_IN_TREE(item->leaf); }

// Creates a line under parent (null: at the top level) directly below after
// (null: as the first child).  Under a parent that is in no list the line is
// only prepared; an after that is not a listed sibling counts as none.
void make_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_UCHAR type, void *data, VGA_VIEWER_ITEM *parent,
               VGA_VIEWER_ITEM *after);
// Refreshes a line that is shown.
inline void refresh_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (line_listed(item)) vga_update_viewer(root, item);
}
inline void remove_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT redraw) {
  if (line_listed(item)) vga_delete_viewer(root, item, redraw);
}

// Clears a dialog's link to the record it shows, reporting a dialog that
// showed another record (the text is made of the two as the caller writes
// them, so it always says what was checked).
void unlink_dialog(VGA_DIALOG_DESC **slot, const void *record, const char *file, NB_ULONG line, const char *text);
#define VGA_UNLINK_DIALOG(slot, record) \
  vgads::unlink_dialog(&(slot), (record), __FILE__, __LINE__, #slot "->parent_item == " #record)
// The same without the check.
void clear_dialog(VGA_DIALOG_DESC **slot);
// The dialogs opened from a record's dialog are closed.
void close_children_of(VGA_DIALOG_DESC *dialog, NB_USHORT close_self, NB_USHORT forced);

// Copies n bytes of a kept entry (callers pass the kind's fixed size).
inline void copy_entry(void *to, const void *entry, std::size_t n) { std::memcpy(to, entry, n); }

// Decreases a count that never goes below 0; a larger decrease is a broken
// invariant (reported as "count >= by", written as the caller writes them)
// and leaves 0.
#define VGA_REDUCE_COUNT(count, by) vgads::reduce_count((count), (by), __FILE__, __LINE__, #count " >= " #by)
template <class C, class B>
void reduce_count(C &count, B by, const char *file, NB_ULONG line, const char *text) {
  if (static_cast<long long>(count) < static_cast<long long>(by)) {
    v0_assert(file, line, text);
    count = 0;
    return;
  }
  count = static_cast<C>(count - by);
}

// Size rounded up to a multiple of 4.
inline std::size_t round4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Trees of one record kind: the record behind a tree node.
template <class T>
T *first_of(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
template <class T>
T *last_of(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_LAST(tree));
}
template <class T>
T *next_of(NTL_AVL_NODE &node) {
  return static_cast<T *>(ntl_avl_next(&node));
}
template <class T>
T *prev_of(NTL_AVL_NODE &node) {
  return static_cast<T *>(ntl_avl_prev(&node));
}

// The tree node of an LU record of a PU tree (VGA_LU03 or VGA_LU62).
NTL_AVL_NODE *pu_leaf_of(void *deplu);
VGA_VIEWER_ITEM *viewer_of_deplu(void *deplu);

// The node's connectivity root and the line under which a local PU's LUs go.
VGA_VIEWER_ITEM *pu_lu_parent_line(VGA_LOCAL_PU *pu);

// A description that is empty (all zero or blank).
bool empty_text(const unsigned char *p, std::size_t n);
// A message text cut to n bytes, zero filled.
void put_message(unsigned char *to, std::size_t n, NB_USHORT message);

// True when the node runs in domain mode.
bool domain_mode();

// A copy of an entry with a variable part: the fixed part and var bytes,
// rounded up to a multiple of 4, reading no more than the entry's own
// length (an entry shorter than its parts is reported and cut).  have is
// that length; the result is zero filled past it, or null without memory.
unsigned char *kept_block(const void *entry, std::size_t have, std::size_t fixed, std::size_t var, NB_ULONG *size,
                          const char *file, NB_ULONG line);


// Shared by the insertion procedures of the record families (vgadsadd*.cpp).
// The previous record of a tree whose line is listed, for records whose line
// may be in no list.
template <class T>
T *prev_listed(T *rec, NTL_AVL_NODE T::*node, VGA_VIEWER_ITEM T::*item) {
  for (T *p = static_cast<T *>(ntl_avl_prev(&(rec->*node))); p; p = static_cast<T *>(ntl_avl_prev(&(p->*node)))) {
    if (line_listed(&(p->*item))) return p;
  }
  return nullptr;
}

// A record in the tree under the given key, reported when missing.
inline void *existing_in(NTL_AVL_TREE *tree, const void *key) {
  void *old = ntl_avl_find(tree, key);
  V0_ASSERT(old != NULL);
  return old;
}

// The existing record took the new one's data: the new record goes.
template <class T>
void discard(T *record) {
  drop_handle(record->corr);
  std::free(record);
}

inline NB_USHORT ebcdic_blank_tail(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != NTL_EBCDIC_BLANK) return 0;
  }
  return 1;
}
}  // namespace vgads

// Destroys a node's list roots, their title lines first.
void vga_destroy_node_roots(VGA_NODE *node);

namespace vgads {

}  // namespace vgads

#endif
