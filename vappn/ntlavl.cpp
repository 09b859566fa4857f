// AVL tree: insertion, deletion, lookups and walks.
#include "vappn/ntlavl.h"

#include "platform/base/nba.h"

namespace {
// Keeps records in key order through nodes embedded in them, so nothing here allocates or frees. A
// node stores the heights of its two subtrees, not its own; after a change, ntl_avl_balance_tree
// climbs from the changed place to the root, renewing these heights and rotating where they differ
// by more than 1. Insertion and deletion set the links and the heights at the place of change,
// then start that climb. The value NTL_AVL_NOT_IN_TREE in the heights marks a node that is not
// filed, so ntl_avl_init_node must run before a node's first use.
inline NB_SHORT h(NB_USHORT v) { return static_cast<NB_SHORT>(v); }

inline NB_USHORT height_of(const NTL_AVL_NODE *n) {
  if (n == nullptr) return 0;
  return static_cast<NB_USHORT>((h(n->l_height) > h(n->r_height) ? n->l_height : n->r_height) + 1);
}

// The slot that holds a node: its parent's child pointer, or the root.
inline NTL_AVL_NODE **slot_of(NTL_AVL_TREE *tree, NTL_AVL_NODE *n) {
  if (n->parent == nullptr) return &tree->root;
  return n->parent->right == n ? &n->parent->right : &n->parent->left;
}
}  // namespace

// Lifts the left child, which must exist, into the slot; its right subtree lies between the two
// keys and becomes n's left one. The height stored in the parent above the slot is left for the
// caller to renew.
void ntl_avl_rotate_right(NTL_AVL_NODE **slot) {
  NTL_AVL_NODE *n = *slot;
  NTL_AVL_NODE *l = n->left;
  n->left = l->right;
  if (n->left) n->left->parent = n;
  n->l_height = l->r_height;
  l->parent = n->parent;
  l->right = n;
  n->parent = l;
  // Must follow the update of n's left height, from which it is computed.
  l->r_height = height_of(n);
  *slot = l;
}

// Mirror image of ntl_avl_rotate_right; the right child must exist.
void ntl_avl_rotate_left(NTL_AVL_NODE **slot) {
  NTL_AVL_NODE *n = *slot;
  NTL_AVL_NODE *r = n->right;
  n->right = r->left;
  if (n->right) n->right->parent = n;
  n->r_height = r->l_height;
  r->parent = n->parent;
  r->left = n;
  n->parent = r;
  r->l_height = height_of(n);
  *slot = r;
}

// Restores the balance of one node whose subtrees are balanced and whose stored heights are
// current.
void ntl_avl_rebalance(NTL_AVL_NODE **slot) {
  NTL_AVL_NODE *n = *slot;
  if (h(n->r_height) - h(n->l_height) > 1) {
    NTL_AVL_NODE *r = n->right;
    // When the inner grandchild is the higher one, a single rotation would only move the excess to
    // the other side. With 1 on top, 3 to its right and 2 left of 3, the first rotation puts 2
    // above 3 and the second lifts 2 over 1. The height of n is out of date in between, but the
    // second rotation overwrites it.
    if (h(r->l_height) > h(r->r_height)) {
      ntl_avl_rotate_right(&n->right);
    }
    ntl_avl_rotate_left(slot);
  } else if (h(n->l_height) - h(n->r_height) > 1) {
    NTL_AVL_NODE *l = n->left;
    if (h(l->r_height) > h(l->l_height)) {
      ntl_avl_rotate_left(&n->left);
    }
    ntl_avl_rotate_right(slot);
  }
}

// The heights in start must already be right; those of its ancestors are renewed here.
void ntl_avl_balance_tree(NTL_AVL_TREE *tree, NTL_AVL_NODE *start) {
  NTL_AVL_NODE *t = start;
  while (t->parent != nullptr) {
    // Read before rebalancing, which may push t below another node; p itself is not moved by it.
    NTL_AVL_NODE *p = t->parent;
    if (p->right == t) {
      ntl_avl_rebalance(&p->right);
      p->r_height = height_of(p->right);
    } else {
      ntl_avl_rebalance(&p->left);
      p->l_height = height_of(p->left);
    }
    t = p;
  }
  // The root has no parent, so the loop does not rebalance it.
  if (tree->root->l_height != tree->root->r_height) ntl_avl_rebalance(&tree->root);
}

void *ntl_avl_find(NTL_AVL_TREE *tree, const void *key) {
  NTL_AVL_NODE *n = tree->root;
  while (n != nullptr) {
    NB_LONG c = tree->compare(key, n->key);
    if (c == 0) return n->data;
    n = c > 0 ? n->right : n->left;
  }
  return nullptr;
}

// Finds the record with the smallest key above the given one, which need not be in the tree. With
// 10, 20 and 30 filed, 25 goes right from 20 and stops at 30, which has no left child and is the
// answer.
void *ntl_avl_find_next(NTL_AVL_TREE *tree, const void *key) {
  NTL_AVL_NODE *n = tree->root;
  while (n != nullptr) {
    NB_LONG c = tree->compare(key, n->key);
    if (c == 0) return ntl_avl_next(n);
    if (c > 0) {
      // The search ended at the largest key below the given one, so its successor is wanted.
      if (n->right == nullptr) return ntl_avl_next(n);
      n = n->right;
    } else {
      if (n->left == nullptr) return n->data;
      n = n->left;
    }
  }
  return nullptr;
}

// The successor is the left-most node of the right subtree or, without one, the first ancestor
// reached from its left side. Null after the last node.
void *ntl_avl_next(NTL_AVL_NODE *node) {
  if (!AVL_IN_TREE(*node)) {
    V0_ASSERT(AVL_IN_TREE(*node));
    return nullptr;
  }
  if (node->right != nullptr) {
    NTL_AVL_NODE *n = node->right;
    while (n->left) n = n->left;
    return n->data;
  }
  NTL_AVL_NODE *n = node;
  while (n->parent != nullptr && n->parent->right == n) n = n->parent;
  return n->parent ? n->parent->data : nullptr;
}

// Mirror image of ntl_avl_next; null before the first node.
void *ntl_avl_prev(NTL_AVL_NODE *node) {
  if (!AVL_IN_TREE(*node)) {
    V0_ASSERT(AVL_IN_TREE(*node));
    return nullptr;
  }
  if (node->left != nullptr) {
    NTL_AVL_NODE *n = node->left;
    while (n->right) n = n->right;
    return n->data;
  }
  NTL_AVL_NODE *n = node;
  while (n->parent != nullptr && n->parent->left == n) n = n->parent;
  return n->parent ? n->parent->data : nullptr;
}

// Returns 1 when the node was filed and 0 when it was already in a tree or its key is taken.
NB_USHORT ntl_avl_insert(NTL_AVL_TREE *tree, NTL_AVL_NODE *node) {
  if (AVL_IN_TREE(*node)) {
    // Filing a node twice would corrupt both places: refuse it.
    V0_ASSERT(!AVL_IN_TREE(*node));
    return 0;
  }
  node->parent = node->left = node->right = nullptr;
  // From here on the node counts as being in a tree, so a refusal further down must set the mark
  // again.
  node->l_height = node->r_height = 0;
  if (tree->root == nullptr) {
    tree->root = tree->first = tree->last = node;
    return 1;
  }
  NTL_AVL_NODE *cur = tree->root;
  for (;;) {
    NB_LONG c = tree->compare(node->key, cur->key);
    if (c == 0) {
      // A duplicate key: the node is marked as free, so it can be offered again.
      node->l_height = node->r_height = NTL_AVL_NOT_IN_TREE;
      return 0;
    }
    if (c < 0) {
      if (cur->left == nullptr) {
        node->parent = cur;
        cur->left = node;
        cur->l_height = 1;
        // Only a new left child of the first node can come before it.
        if (tree->first == cur) tree->first = node;
        break;
      }
      cur = cur->left;
    } else {
      if (cur->right == nullptr) {
        node->parent = cur;
        cur->right = node;
        cur->r_height = 1;
        if (tree->last == cur) tree->last = node;
        break;
      }
      cur = cur->right;
    }
  }
  ntl_avl_balance_tree(tree, cur);
  return 1;
}

NB_USHORT ntl_avl_insert_before(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *next) {
  if (AVL_IN_TREE(*node)) {
    V0_ASSERT(!AVL_IN_TREE(*node));
    return 0;
  }
  if (next != nullptr && !AVL_IN_TREE(*next)) {
    V0_ASSERT(AVL_IN_TREE(*next));
    return 0;
  }
  node->parent = node->left = node->right = nullptr;
  node->l_height = node->r_height = 0;
  if (tree->root == nullptr) {
    // next is filed somewhere, but not in this empty tree.
    if (next != nullptr) {
      node->l_height = node->r_height = NTL_AVL_NOT_IN_TREE;
      return 0;
    }
    tree->root = tree->first = tree->last = node;
    return 1;
  }
  NTL_AVL_NODE *cur;
  if (next == nullptr) {
    // After the last node: its right child.
    cur = tree->last;
    node->parent = cur;
    cur->right = node;
    cur->r_height = 1;
    tree->last = node;
  } else if (next->left == nullptr) {
    cur = next;
    node->parent = cur;
    cur->left = node;
    cur->l_height = 1;
    if (tree->first == next) tree->first = node;
  } else {
    // The right-most node of next's left subtree is next's predecessor.
    cur = next->left;
    while (cur->right) cur = cur->right;
    // That node has no right child, so the new one fits there; first and last do not change.
    node->parent = cur;
    cur->right = node;
    cur->r_height = 1;
  }
  ntl_avl_balance_tree(tree, cur);
  return 1;
}

// The right-most node w of node's left subtree takes node's place; node's
// position becomes w's old one (as the right child of w's old parent).
void ntl_avl_swap_right_most(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *swap_node) {
  // Must not be used when swap_node is a direct child of node: it would become its own child. The
  // old parent of swap_node still points to it until the caller relinks that place.
  NTL_AVL_NODE **slot = slot_of(tree, node);
  swap_node->parent = node->parent;
  swap_node->left = node->left;
  swap_node->right = node->right;
  swap_node->l_height = node->l_height;
  swap_node->r_height = node->r_height;
  if (swap_node->left) swap_node->left->parent = swap_node;
  if (swap_node->right) swap_node->right->parent = swap_node;
  *slot = swap_node;
}

void ntl_avl_swap_left_most(NTL_AVL_TREE *tree, NTL_AVL_NODE *node, NTL_AVL_NODE *swap_node) {
  ntl_avl_swap_right_most(tree, node, swap_node);  // the exchange is symmetric
}

// Each case reduces to the same ending: x, possibly null, is hung below q on the side q_right
// tells, and the tree is balanced from q upwards.
void ntl_avl_delete(NTL_AVL_TREE *tree, NTL_AVL_NODE *node) {
  const bool node_in_tree = AVL_IN_TREE(*node);
  if (!node_in_tree) {
    V0_ASSERT(node_in_tree);
    return;
  }
  NTL_AVL_NODE *p = node->parent;
  NTL_AVL_NODE *x = nullptr;
  NTL_AVL_NODE *q = p;
  bool q_right = false;  // which side of q the vacated position is on
  bool slot_known = false;

  if (node->left == nullptr && node->right == nullptr) {
    // A leaf that is first is a left child or the root, so its parent is the successor, or null
    // for an emptied tree.
    if (tree->first == node) tree->first = p;
    if (tree->last == node) tree->last = p;
  } else if (node->left == nullptr) {
    x = node->right;
    // With no left subtree, balance limits the right one to a single leaf, which becomes the first
    // node.
    if (tree->first == node) tree->first = x;
  } else if (node->right == nullptr) {
    x = node->left;
    if (tree->last == node) tree->last = x;
  } else if (h(node->r_height) <= h(node->l_height)) {
    NTL_AVL_NODE *l = node->left;
    // The left child is itself the predecessor: it moves up with its own left subtree and adopts
    // the right one.
    if (l->right == nullptr) {
      l->right = node->right;
      l->right->parent = l;
      l->r_height = node->r_height;
      x = l;
    } else {
      NTL_AVL_NODE *swap_node = l->right;
      while (swap_node->right) swap_node = swap_node->right;
      V0_ASSERT(swap_node->r_height == 0);
      V0_ASSERT(swap_node->l_height <= 1);
      // Saved before the swap, which overwrites these links. The real gap is then where swap_node
      // was, and its left child, if any, fills it.
      NTL_AVL_NODE *old_parent = swap_node->parent;
      NTL_AVL_NODE *old_left = swap_node->left;
      ntl_avl_swap_right_most(tree, node, swap_node);
      x = old_left;
      q = old_parent;
      q_right = true;
      slot_known = true;
    }
  } else {
    NTL_AVL_NODE *r = node->right;
    if (r->left == nullptr) {
      r->left = node->left;
      r->left->parent = r;
      r->l_height = node->l_height;
      x = r;
    } else {
      NTL_AVL_NODE *swap_node = r->left;
      while (swap_node->left) swap_node = swap_node->left;
      V0_ASSERT(swap_node->l_height == 0);
      V0_ASSERT(swap_node->r_height <= 1);
      NTL_AVL_NODE *old_parent = swap_node->parent;
      NTL_AVL_NODE *old_right = swap_node->right;
      ntl_avl_swap_left_most(tree, node, swap_node);
      x = old_right;
      q = old_parent;
      q_right = false;
      slot_known = true;
    }
  }

  // Must be found out while q still points to node.
  if (!slot_known && q != nullptr) q_right = (q->right == node);

  node->parent = node->left = node->right = nullptr;
  node->l_height = node->r_height = NTL_AVL_NOT_IN_TREE;

  if (x != nullptr) x->parent = q;
  NB_USHORT xh = height_of(x);
  if (q == nullptr) {
    tree->root = x;
    return;
  }
  if (q_right) {
    q->right = x;
    q->r_height = xh;
  } else {
    q->left = x;
    q->l_height = xh;
  }
  // Climbs from q, the lowest node whose stored height has changed.
  ntl_avl_balance_tree(tree, q);
}
