// Shared by the tests of the configuration processors: verb blocks built
// byte by byte at their offsets, the copy of a verb applied through the
// dispatchers as another administrator's change, and a text picture of the
// store to compare before and after.
#ifndef CF_TEST_H
#define CF_TEST_H

#include <functional>
#include <string>
#include <vector>

#include "tests/unit/store_test.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofcf.h"

// A verb block: opcode at 0, primary return code at 4, nothing else set.
inline Entry verb(std::size_t size, unsigned opcode, unsigned primary = 0x0210) {
  Entry e(size, false);
  e.u16(0, opcode).u16(4, primary);
  return e;
}

class CfTest : public StoreTest {
 public:
  VGA_NODE *node = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("NODEA", "CP1", "CPALIAS");
    ASSERT_NE(node, nullptr);
    node->nof_target = 0x1234;
    for (NB_ULONG &flag : node->startup_flags) flag = 0;  // every list loaded
    for (NB_USHORT &flag : gvga_system->startup_flags) flag = 0;
  }
  void TearDown() override { StoreTest::TearDown(); }

  // The copy of a node's verb, as the sink delivers it.
  void copy(Entry &block) {
    VGA_WORK work{node->nof_target, block.data(), node->corr};
    vga_process_node_config_ind(&work);
  }
  // The copy of a domain verb from a target.
  void copy_domain(Entry &block, NB_ULONG target = 0) {
    VGA_WORK work{target, block.data(), 0};
    vga_process_system_config_ind(&work);
  }
};

// What the store holds of a node (and of the domain), as text.
std::string picture(VGA_NODE *node);

// One case of a family: the store before, the verb, what must hold after.
struct CfCase {
  const char *what;
  std::function<void(CfTest &)> before;
  std::function<Entry(CfTest &)> block;
  std::function<void(CfTest &)> after;
};

// Applies each case's copy to a fresh store, checks it, applies it again
// and checks that the store is the same.
void run_cases(CfTest &t, const CfCase &c, bool domain = false);

#endif
