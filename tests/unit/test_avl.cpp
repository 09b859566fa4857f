// The intrusive AVL tree: structure after each operation, against std::set
// under random use, and the broken invariants it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "tests/harness/xombtest.h"
#include "vappn/ntlavl.h"

namespace {
// Drives the tree with records that embed their own node, so a record is linked in place and has
// to stay at its address while it is filed. prepare ties a node to its record and key, and has to
// run before the node is inserted. The fixture gives each test an empty tree ordered by cmp_int;
// add files heap records in it, while the random tests file records from a pool of fixed size.
// check_tree then verifies the structure through the recursive check_subtree and returns the keys
// met on a walk, for comparison with a literal list or a std::set model.
struct Rec {
  NTL_AVL_NODE leaf;
  int key;
};

// Compares instead of subtracting, because a difference of two ints can overflow and turn the
// order round. Keys 2 and 5 give -1, equal keys 0.
NB_LONG cmp_int(const void *a, const void *b) {
  int x = *static_cast<const int *>(a);
  int y = *static_cast<const int *>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The node keeps pointers to r and to r.key, so moving or copying r afterwards would leave them
// aimed at the old place.
void prepare(Rec &r, int key) {
  r.key = key;
  ntl_avl_init_node(&r.leaf, &r, &r.key);
}

// Checks heights, balance, parent links and order; returns the true height.
int check_subtree(const NTL_AVL_NODE *n, const NTL_AVL_NODE *parent, const int *lo, const int *hi,
                  int *count) {
  // An empty subtree has height 0, so a leaf stores 0 on both sides and returns 1.
  if (n == nullptr) return 0;
  EXPECT_EQ(n->parent, parent);
  const int k = *static_cast<const int *>(n->key);
  EXPECT_EQ(static_cast<const Rec *>(n->data)->key, k);
  // lo and hi are exclusive bounds handed down from the ancestors; null means no bound yet.
  // Comparing with the parent alone would miss a deeper misplacement: under root 4 with left child
  // 2, a right child of 2 must lie between 2 and 4, so a 5 there fails on hi.
  if (lo) {
    EXPECT_LT(*lo, k);
  }
  if (hi) {
    EXPECT_GT(*hi, k);
  }
  int lh = check_subtree(n->left, n, lo, &k, count);
  int rh = check_subtree(n->right, n, &k, hi, count);
  // The stored heights are held against recomputed ones, so a stale height shows up even where the
  // shape happens to be balanced.
  EXPECT_EQ(n->l_height, lh);
  EXPECT_EQ(n->r_height, rh);
  EXPECT_LE(std::abs(lh - rh), 1);
  ++*count;
  return std::max(lh, rh) + 1;
}

// Every invariant of a tree, and its keys in order by walking first to last.
std::vector<int> check_tree(NTL_AVL_TREE &tree) {
  int count = 0;
  check_subtree(tree.root, nullptr, nullptr, nullptr, &count);
  std::vector<int> keys;
  // Both ends must be cleared along with the root. Returning here also keeps the backward walk
  // below from reading through a null last.
  if (tree.root == nullptr) {
    EXPECT_EQ(tree.first, nullptr);
    EXPECT_EQ(tree.last, nullptr);
    return keys;
  }
  // The ends are found through child links alone, which makes them an independent check on the
  // first and last pointers the tree maintains.
  const NTL_AVL_NODE *leftmost = tree.root;
  while (leftmost->left) leftmost = leftmost->left;
  const NTL_AVL_NODE *rightmost = tree.root;
  while (rightmost->right) rightmost = rightmost->right;
  EXPECT_EQ(tree.first, leftmost);
  EXPECT_EQ(tree.last, rightmost);
  Rec *last = nullptr;
  for (Rec *r = static_cast<Rec *>(AVL_FIRST(tree)); r; r = static_cast<Rec *>(ntl_avl_next(&r->leaf))) {
    keys.push_back(r->key);
    last = r;
  }
  EXPECT_EQ(last ? &last->leaf : nullptr, tree.last);
  // A walk that skipped a subtree would still yield ascending keys; the node count from the
  // recursive descent exposes the gap.
  EXPECT_EQ(static_cast<int>(keys.size()), count);
  // Backwards from last with ntl_avl_prev gives the same keys reversed.
  std::vector<int> back;
  for (Rec *r = static_cast<Rec *>(tree.last->data); r; r = static_cast<Rec *>(ntl_avl_prev(&r->leaf))) {
    back.push_back(r->key);
  }
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, keys);
  return keys;
}

class AvlTest : public ::testing::Test {
 protected:
  void SetUp() override { ntl_avl_init_tree(&tree, cmp_int); }
  Rec *add(int key) {
    // Each record has its own heap block, so growth of recs moves the pointers but not the nodes
    // the tree links to.
    recs.emplace_back(new Rec);
    prepare(*recs.back(), key);
    EXPECT_EQ(ntl_avl_insert(&tree, &recs.back()->leaf), 1);
    return recs.back().get();
  }
  int root_key() const { return *static_cast<const int *>(tree.root->key); }
  NTL_AVL_TREE tree;
  std::vector<std::unique_ptr<Rec>> recs;
};
}  // namespace

TEST_F(AvlTest, FirstInsertionIsRootFirstAndLast) {
  Rec *r = add(5);
  EXPECT_EQ(tree.root, &r->leaf);
  EXPECT_EQ(tree.first, &r->leaf);
  EXPECT_EQ(tree.last, &r->leaf);
  EXPECT_EQ(r->leaf.l_height, 0);
  EXPECT_EQ(r->leaf.r_height, 0);
  EXPECT_EQ(AVL_FIRST(tree), r);
}

TEST_F(AvlTest, DuplicateIsRefusedAndLeavesBothUntouched) {
  add(1);
  add(2);
  Rec dup;
  prepare(dup, 2);
  EXPECT_EQ(ntl_avl_insert(&tree, &dup.leaf), 0);
  EXPECT_FALSE(AVL_IN_TREE(dup.leaf));
  // Height 0xFFFF on both sides goes with being outside a tree; a leaf that is filed has 0 there
  // instead.
  EXPECT_EQ(dup.leaf.l_height, 0xFFFF);
  EXPECT_EQ(dup.leaf.r_height, 0xFFFF);
  EXPECT_EQ(check_tree(tree), (std::vector<int>{1, 2}));
  // The refused node can be filed in another tree.
  NTL_AVL_TREE other;
  ntl_avl_init_tree(&other, cmp_int);
  EXPECT_EQ(ntl_avl_insert(&other, &dup.leaf), 1);
}

// The four insertion orders need a single left, a single right, a left-right and a right-left
// rotation in turn, and each must end with 2 above 1 and 3.
TEST_F(AvlTest, RotationsOnInsertion) {
  struct Case {
    std::vector<int> keys;
    int root;
  } cases[] = {{{1, 2, 3}, 2}, {{3, 2, 1}, 2}, {{3, 1, 2}, 2}, {{1, 3, 2}, 2}};
  for (const Case &c : cases) {
    // The tree forgets the previous case's nodes before clear frees them.
    ntl_avl_init_tree(&tree, cmp_int);
    recs.clear();
    for (int k : c.keys) add(k);
    EXPECT_EQ(root_key(), c.root);
    EXPECT_EQ(check_tree(tree), (std::vector<int>{1, 2, 3}));
  }
}

TEST_F(AvlTest, DeletingTheOnlyNodeEmptiesTheTree) {
  Rec *only = add(7);
  ntl_avl_delete(&tree, &only->leaf);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.first, nullptr);
  EXPECT_EQ(tree.last, nullptr);
  EXPECT_FALSE(AVL_IN_TREE(only->leaf));
  EXPECT_EQ(only->leaf.parent, nullptr);
}

TEST_F(AvlTest, FirstAndLastLeavesHandOverToTheirParent) {
  add(2);
  Rec *first = add(1);
  Rec *last = add(3);
  ntl_avl_delete(&tree, &first->leaf);
  EXPECT_EQ(*static_cast<int *>(tree.first->key), 2);
  ntl_avl_delete(&tree, &last->leaf);
  EXPECT_EQ(*static_cast<int *>(tree.last->key), 2);
  EXPECT_EQ(check_tree(tree), (std::vector<int>{2}));
}

// The new first is not always the parent: once 5 goes, the smallest key is its right child 6, not
// 10.
TEST_F(AvlTest, FirstWithRightChildHandsOverToTheChild) {
  add(10);
  Rec *first = add(5);
  add(20);
  add(6);  // 5 has only the right child 6
  ASSERT_EQ(first->leaf.right->data, recs.back().get());
  ntl_avl_delete(&tree, &first->leaf);
  EXPECT_EQ(*static_cast<int *>(tree.first->key), 6);
  EXPECT_EQ(check_tree(tree), (std::vector<int>{6, 10, 20}));
}

// This order builds a full tree without rotations, so both sides of 4 have height 2. On that tie 3
// moves up, not the successor 5.
TEST_F(AvlTest, EqualSubtreesAreReplacedByThePredecessor) {
  for (int k : {4, 2, 6, 1, 3, 5, 7}) add(k);
  Rec *root = static_cast<Rec *>(tree.root->data);
  ASSERT_EQ(root->key, 4);
  ntl_avl_delete(&tree, &root->leaf);
  EXPECT_EQ(root_key(), 3);
  EXPECT_EQ(check_tree(tree), (std::vector<int>{1, 2, 3, 5, 6, 7}));
}

TEST_F(AvlTest, FindAndFindNext) {
  for (int k : {10, 20, 30, 40, 50}) add(k);
  int key = 30;
  ASSERT_NE(ntl_avl_find(&tree, &key), nullptr);
  EXPECT_EQ(static_cast<Rec *>(ntl_avl_find(&tree, &key))->key, 30);
  struct Case {
    int key;
    int next;  // 0: none
  } cases[] = {{0, 10}, {10, 20}, {15, 20}, {30, 40}, {49, 50}, {50, 0}, {99, 0}};
  // The search is strictly greater and the key need not be present: 10 and 15 both lead to 20.
  // Zero can stand for none because no record has that key.
  for (const Case &c : cases) {
    Rec *r = static_cast<Rec *>(ntl_avl_find_next(&tree, &c.key));
    EXPECT_EQ(r ? r->key : 0, c.next) << "after " << c.key;
  }
  key = 35;
  EXPECT_EQ(ntl_avl_find(&tree, &key), nullptr);
}

TEST_F(AvlTest, RandomUseMatchesStdSet) {
  // The fixed seed repeats the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(12345);
  const int kKeys = 600;
  std::vector<Rec> pool(kKeys);
  for (int i = 0; i < kKeys; ++i) prepare(pool[i], i);
  std::set<int> model;
  for (int step = 0; step < 20000; ++step) {
    int k = static_cast<int>(rng() % kKeys);
    // Two draws in three try to insert and one to delete, so the tree fills to roughly two thirds
    // of the keys and then keeps changing in both directions.
    if (rng() % 3 != 0) {
      NB_USHORT expect = model.count(k) ? 0 : 1;
      if (model.count(k)) {
        // Inserting a second record with a present key is refused.
        Rec dup;
        prepare(dup, k);
        EXPECT_EQ(ntl_avl_insert(&tree, &dup.leaf), 0);
      } else {
        EXPECT_EQ(ntl_avl_insert(&tree, &pool[k].leaf), expect);
        model.insert(k);
      }
    } else if (model.count(k)) {
      ntl_avl_delete(&tree, &pool[k].leaf);
      EXPECT_FALSE(AVL_IN_TREE(pool[k].leaf));
      model.erase(k);
    }
    // A check visits the whole tree, so it runs at intervals and then after each of the last
    // steps.
    if (step % 500 == 0 || step > 19900) {
      std::vector<int> keys = check_tree(tree);
      ASSERT_EQ(keys, std::vector<int>(model.begin(), model.end())) << "step " << step;
      // The probe runs from -1 to 600, one beyond the keys 0 to 599 on either side, so a search
      // before the first key and one past the last both occur.
      int probe = static_cast<int>(rng() % (kKeys + 2)) - 1;
      auto it = model.upper_bound(probe);
      Rec *next = static_cast<Rec *>(ntl_avl_find_next(&tree, &probe));
      EXPECT_EQ(next ? next->key : -100, it == model.end() ? -100 : *it);
    }
  }
  // Empty it again: every node leaves cleanly.
  for (int k : std::vector<int>(model.begin(), model.end())) ntl_avl_delete(&tree, &pool[k].leaf);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.first, nullptr);
  EXPECT_EQ(tree.last, nullptr);
}

TEST_F(AvlTest, AscendingAndDescendingRunsStayBalanced) {
  for (int k = 0; k < 1024; ++k) add(k);
  check_tree(tree);
  // The root stores the heights of its two subtrees, hence the 1 for its own level. Ten levels
  // hold at most 1023 nodes, so 1024 need at least 11.
  int height = std::max(tree.root->l_height, tree.root->r_height) + 1;
  EXPECT_LE(height, 11 + 1);  // a balanced tree of 1024 nodes
  for (int k = 2047; k >= 1024; --k) add(k);
  EXPECT_EQ(check_tree(tree).size(), 2048u);
}

TEST_F(AvlTest, BrokenInvariantsAreReportedAndLeaveTheTreeIntact) {
  Rec *a = add(1);
  add(2);
  add(3);
  // Inserting a node that is already in a tree.
  EXPECT_EQ(ntl_avl_insert(&tree, &a->leaf), 0);
  // Taking the records also empties the list, so the later comparison sees only what was reported
  // after this point.
  EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"!AVL_IN_TREE(*node)"}));
  EXPECT_EQ(check_tree(tree), (std::vector<int>{1, 2, 3}));
  // Deleting and walking from a node that is in no tree.
  Rec loose;
  prepare(loose, 9);
  ntl_avl_delete(&tree, &loose.leaf);
  EXPECT_EQ(ntl_avl_next(&loose.leaf), nullptr);
  EXPECT_EQ(ntl_avl_prev(&loose.leaf), nullptr);
  // One report per call, in call order: the deletion, then the walk forwards, then the walk
  // backwards.
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"node_in_tree", "AVL_IN_TREE(*node)", "AVL_IN_TREE(*node)"}));
  EXPECT_EQ(check_tree(tree), (std::vector<int>{1, 2, 3}));
}

// Filing by position: each record goes before the record that follows it in
// key order (or last), mixed with deletions; order, balance and the first and
// last links must match a std::set as if the keys had been compared.
TEST_F(AvlTest, InsertBeforeKeepsOrderAndBalance) {
  std::mt19937 rng(777);
  const int kKeys = 500;
  std::vector<Rec> pool(kKeys);
  for (int i = 0; i < kKeys; ++i) prepare(pool[i], i);
  std::set<int> model;
  for (int step = 0; step < 12000; ++step) {
    int k = static_cast<int>(rng() % kKeys);
    if (rng() % 3 != 0) {
      if (model.count(k)) {
        // A node already in the tree is refused.
        EXPECT_EQ(ntl_avl_insert_before(&tree, &pool[k].leaf, nullptr), 0);
        EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"!AVL_IN_TREE(*node)"}));
        continue;
      }
      // As k is absent, upper_bound gives the record that must follow it. With 3 and 8 filed, 5
      // goes before 8, while 9 finds none and passes null, meaning last.
      auto it = model.upper_bound(k);
      NTL_AVL_NODE *next = it == model.end() ? nullptr : &pool[*it].leaf;
      EXPECT_EQ(ntl_avl_insert_before(&tree, &pool[k].leaf, next), 1);
      model.insert(k);
    } else if (model.count(k)) {
      ntl_avl_delete(&tree, &pool[k].leaf);
      model.erase(k);
    }
    if (step % 400 == 0 || step > 11950) {
      ASSERT_EQ(check_tree(tree), std::vector<int>(model.begin(), model.end())) << "step " << step;
    }
  }
  // A run always placed before the same node and a run always placed last
  // stay balanced as well.
  for (int k : std::vector<int>(model.begin(), model.end())) ntl_avl_delete(&tree, &pool[k].leaf);
  model.clear();
  // Key 499 starts the empty tree but stays out of the model until the runs are over, so the loops
  // name its node explicitly as the one to insert before.
  ASSERT_EQ(ntl_avl_insert_before(&tree, &pool[kKeys - 1].leaf, nullptr), 1);
  for (int k = 0; k < 255; ++k) {
    auto it = model.upper_bound(k);
    NTL_AVL_NODE *next = it == model.end() ? &pool[kKeys - 1].leaf : &pool[*it].leaf;
    EXPECT_EQ(ntl_avl_insert_before(&tree, &pool[k].leaf, next), 1);
    model.insert(k);
  }
  // The second bound ends the run at 498, since 499 is already filed.
  for (int k = 255; k < 511 && k < kKeys - 1; ++k) {
    EXPECT_EQ(ntl_avl_insert_before(&tree, &pool[k].leaf, &pool[kKeys - 1].leaf), 1);
    model.insert(k);
  }
  model.insert(kKeys - 1);
  EXPECT_EQ(check_tree(tree), std::vector<int>(model.begin(), model.end()));
  // A next that is in no tree is refused.
  Rec loose;
  prepare(loose, -5);
  Rec other;
  prepare(other, -6);
  // The new node is fine here; the refusal comes from loose, which marks no position in any tree.
  EXPECT_EQ(ntl_avl_insert_before(&tree, &other.leaf, &loose.leaf), 0);
  EXPECT_FALSE(AVL_IN_TREE(other.leaf));
  EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"AVL_IN_TREE(*next)"}));
  EXPECT_EQ(check_tree(tree), std::vector<int>(model.begin(), model.end()));
}
