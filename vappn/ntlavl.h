// The intrusive AVL tree that holds every collection of the program.  The
// tree node is a field of the record it files; the module never allocates.
#ifndef NTLAVL_H
#define NTLAVL_H

#include "platform/base/nbtypes.h"

typedef NB_LONG (*NTL_AVL_COMPARE)(const void *a, const void *b);

struct NTL_AVL_NODE {
  NTL_AVL_NODE *parent;
  NTL_AVL_NODE *left;
  NTL_AVL_NODE *right;
  NB_USHORT l_height;  // 0 for an empty subtree, 1 for a single leaf
  NB_USHORT r_height;
  void *data;  // the record that contains this node
  void *key;   // the key inside the record
};

struct NTL_AVL_TREE {
  NTL_AVL_COMPARE compare;
  NTL_AVL_NODE *root;
  NTL_AVL_NODE *first;
  NTL_AVL_NODE *last;
};

#define NTL_AVL_NOT_IN_TREE 0xFFFF
#define AVL_IN_TREE(node) \
  ((node).l_height != NTL_AVL_NOT_IN_TREE && (node).r_height != NTL_AVL_NOT_IN_TREE)
#define AVL_FIRST(tree) ((tree).first ? (tree).first->data : nullptr)
#define AVL_LAST(tree) ((tree).last ? (tree).last->data : nullptr)

// Prepares a node before its first insertion: no links, in no tree.
inline void ntl_avl_init_node(NTL_AVL_NODE *node, void *data, void *key) {
  node->parent = node->left = node->right = nullptr;
  node->l_height = node->r_height = NTL_AVL_NOT_IN_TREE;
  node->data = data;
  node->key = key;
}

inline void ntl_avl_init_tree(NTL_AVL_TREE *tree, NTL_AVL_COMPARE compare) {
  tree->compare = compare;
  tree->root = tree->first = tree->last = nullptr;
}

void *ntl_avl_find(NTL_AVL_TREE *tree, const void *key);
void *ntl_avl_find_next(NTL_AVL_TREE *tree, const void *key);
void *ntl_avl_next(NTL_AVL_NODE *node);
void *ntl_avl_prev(NTL_AVL_NODE *node);
NB_USHORT ntl_avl_insert(NTL_AVL_TREE *tree, NTL_AVL_NODE *node);
// Files node directly before next in the tree's order (as the last node when
// next is null) without comparing keys: for trees whose order is kept by the
// caller.  0 when node is already in a tree or next is not.
NB_USHORT ntl_avl_insert_before(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *next);
void ntl_avl_delete(NTL_AVL_TREE *tree, NTL_AVL_NODE *node);

// Internal steps (each slot is a parent's left or right, or the tree's root).
void ntl_avl_rotate_right(NTL_AVL_NODE **slot);
void ntl_avl_rotate_left(NTL_AVL_NODE **slot);
void ntl_avl_rebalance(NTL_AVL_NODE **slot);
void ntl_avl_balance_tree(NTL_AVL_TREE *tree, NTL_AVL_NODE *start);
void ntl_avl_swap_left_most(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *swap_node);
void ntl_avl_swap_right_most(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *swap_node);

#endif
