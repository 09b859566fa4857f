// The node build over the simulated node software: a fixture that builds the
// store of a domain (the sample, or one a test writes) without X windows,
// pumping the answers as the main loop would, and small readers of the
// store and of the blocks the node software received.
#ifndef TEST_NODEBUILD_H
#define TEST_NODEBUILD_H

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "vga/store/vgads.h"

class NodeBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Replaces the copied domain's files: domain.cfg with these nodes (the
  // first is the master and runs the logger), and one node file each.
  void write_domain(const std::vector<std::string> &nodes);
  void write_node(const std::string &name, const std::string &text);
  // Loads the domain directory into the simulated node software (after the
  // files are written).
  void load_domain();

  // Starts the domain's build; then pumps until the build has ended or
  // nothing more arrives.  True when the build has ended.
  void start_build();
  bool pump_build(int max_ms = 8000);
  bool build() {
    start_build();
    return pump_build();
  }
  // Releases the store and starts afresh over the same domain directory
  // (scripts, holds and page limits of the node software are forgotten).
  void restart();

  std::string dir;
  NB_ULONG handles_before = 0;
};

// The node record of that name, or null.
VGA_NODE *node_named(const char *name);
// The indices of the node's start-up flags that are set.
std::set<int> flags_set(const VGA_NODE *node);
// Every start-up flag index but those given.
std::set<int> all_flags_but(std::initializer_list<int> but);

// The blocks the node software received with that opcode on the named
// target ("" for any; a node's name, or the node's TP load-information file).
std::vector<nofsim::Received> received_of(NB_USHORT opcode, const std::string &target = "");
std::size_t count_of(NB_USHORT opcode, const std::string &target = "");
// The indication opcodes of the sinks registered on a target, in order.
std::vector<NB_USHORT> sinks_registered(const std::string &target);

// Text of a fixed-width name: local text or EBCDIC, trailing blanks and zeros cut.
std::string local_name(const unsigned char *p, std::size_t width);
std::string ebcdic_name(const unsigned char *p, std::size_t width);
// A fully qualified EBCDIC name as "NET.NAME".
inline std::string fq_name(const unsigned char *p) { return ebcdic_name(p, 17); }

std::uint16_t u16_at(const unsigned char *p, std::size_t off);
std::uint32_t u32_at(const unsigned char *p, std::size_t off);

// The records of a tree whose tree node is the record's member `leaf`.
template <class T>
std::vector<T *> tree_records(const NTL_AVL_TREE &tree) {
  std::vector<T *> out;
  for (T *r = static_cast<T *>(AVL_FIRST(tree)); r; r = static_cast<T *>(ntl_avl_next(&r->leaf))) out.push_back(r);
  return out;
}

#endif
