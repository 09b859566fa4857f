// Definitions over the simulated node software: another administrator's
// define, delete and set verbs are checked, applied, saved and copied to the
// program, whose store takes them; the node software refuses what a node
// refuses; the files keep what was defined across a reload.
#include <gtest/gtest.h>

#include "platform/base/nba.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/verbs/vganofcf.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "vga/verbs/vgaqueue.h"

namespace {

std::string node_text(const std::string &name, const std::string &more = "") {
  return "node " + name +
         "\n"
         "    configured = yes\n"
         "    state = active\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n"
         "    dlur = no\n"
         "    pu_concentration = no\n"
         "    tn_server = no\n"
         "    back_level_trace = no\n"
         "dlc ETH0\n"
         "    type = ethernet\n"
         "    state = active\n"
         "port ETHP0\n"
         "    dlc = ETH0\n"
         "    state = active\n" +
         more;
}

// A block: opcode at 0, the rest zero.
std::vector<unsigned char> block_of(std::size_t size, NB_USHORT opcode) {
  std::vector<unsigned char> b(size, 0);
  std::memcpy(b.data(), &opcode, 2);
  return b;
}
void put(std::vector<unsigned char> &b, std::size_t off, const std::vector<unsigned char> &bytes) {
  std::memcpy(b.data() + off, bytes.data(), bytes.size());
}
void put_local(std::vector<unsigned char> &b, std::size_t off, const char *text, std::size_t width) {
  std::memset(b.data() + off, ' ', width);
  std::memcpy(b.data() + off, text, std::strlen(text));
}

std::vector<unsigned char> define_mode(const char *name, unsigned char fill) {
  std::vector<unsigned char> b = block_of(VGA_DEF_MODE_LAYOUT::size, NAP_DEFINE_MODE);
  put(b, 12, ebcdic(name, 8));
  b[22] = fill;
  return b;
}

VGA_MODE_DEF *mode_named(VGA_NODE *node, const char *name) {
  return node ? static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, ebcdic(name, 8).data())) : nullptr;
}

}  // namespace

class ConfigSimTest : public NodeBuildTest {};

// A define of another administrator reaches the program's store through its
// configuration sink, is written to the node's file and is there after the
// files are read again.
TEST_F(ConfigSimTest, AnotherAdministratorsDefineReachesTheStoreAndTheFiles) {
  write_domain({"nodea"});
  write_node("nodea", node_text("nodea"));
  load_domain();
  ASSERT_TRUE(build());
  VGA_NODE *node = node_named("nodea");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(mode_named(node, "NEWMODE"), nullptr);

  NB_USHORT primary = 0xFFFF;
  NB_ULONG secondary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("nodea", 0, define_mode("NEWMODE", 0x81), &primary, &secondary));
  EXPECT_EQ(primary, NAP_OK);
  ASSERT_TRUE(pump_until([&] { return mode_named(node, "NEWMODE") != nullptr; }));
  EXPECT_EQ(mode_named(node, "NEWMODE")->vcb[10], 0x81);

  const std::string text = read_text(dir + "/nodes/nodea.cfg");
  EXPECT_NE(text.find("mode NEWMODE"), std::string::npos);
  EXPECT_NE(text.find("definition = "), std::string::npos);

  // The files read again: the mode is in the node's list.
  restart();
  ASSERT_TRUE(build());
  ASSERT_NE(mode_named(node_named("nodea"), "NEWMODE"), nullptr);
  EXPECT_EQ(mode_named(node_named("nodea"), "NEWMODE")->vcb[10], 0x81);  // the definition, as defined

  // And the delete through the control channel goes the same way.
  std::vector<unsigned char> del = block_of(VGA_DEL_NAME8_LAYOUT::size, NAP_DELETE_MODE);
  put(del, 12, ebcdic("NEWMODE", 8));
  std::string hex;
  char two[3];
  for (unsigned char c : del) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  EXPECT_EQ(nofsim::control("admin nodea 0 " + hex).substr(0, 2), "ok");
  ASSERT_TRUE(pump_until([&] { return mode_named(node_named("nodea"), "NEWMODE") == nullptr; }));
  EXPECT_EQ(read_text(dir + "/nodes/nodea.cfg").find("mode NEWMODE"), std::string::npos);
}

// The program's own verb is answered, saved, and copied to the other
// administrators' sinks only: its own store takes it through its completion.
TEST_F(ConfigSimTest, TheProgramsOwnVerbIsNotCopiedBackToIt) {
  write_domain({"nodea"});
  write_node("nodea", node_text("nodea"));
  load_domain();
  ASSERT_TRUE(build());
  VGA_NODE *node = node_named("nodea");
  ASSERT_NE(node, nullptr);
  static int completions;
  static VGA_MODE_DEF *kept;
  completions = 0;
  kept = nullptr;
  std::vector<unsigned char> b = define_mode("OWNMODE", 0x42);
  void *vcb = vga_alloc_vcb(b.size());
  std::memcpy(vcb, b.data(), b.size());
  VGA_NODE *target_node = node;
  ASSERT_EQ(vga_queue_verb(node->nof_target, vcb, node->corr, [](VGA_WORK *work) {
              ++completions;
              VGA_NODE *n = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
              if (static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc == NAP_OK && n)
                vga_process_def_mode(work, n, &kept);
            }),
            1);
  ASSERT_TRUE(pump_until([] { return completions == 1; }));
  pump_idle(100);
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(mode_named(target_node, "OWNMODE"), kept);
  EXPECT_NE(read_text(dir + "/nodes/nodea.cfg").find("mode OWNMODE"), std::string::npos);
  // No copy came back to the program: the store holds one record.
  std::size_t modes = 0;
  for (VGA_MODE_DEF *m : tree_records<VGA_MODE_DEF>(node->mode_def_tree))
    modes += std::memcmp(m->vcb + 2, ebcdic("OWNMODE", 8).data(), 8) == 0;
  EXPECT_EQ(modes, 1u);
}

// What a node refuses: changes of a read-only domain, a child without its
// parent, a name another resource holds, a delete of what is not defined.
TEST_F(ConfigSimTest, TheNodeSoftwareRefusesWhatANodeRefuses) {
  write_domain({"nodea"});
  write_node("nodea", node_text("nodea",
                                "ls LS1\n"
                                "    port = ETHP0\n"
                                "    local_pu = HOSTPU\n"
                                "    host_link = yes\n"
                                "lu03 LUA\n"
                                "    pu = HOSTPU\n"
                                "    number = 2\n"));
  load_domain();
  struct Case {
    const char *what;
    std::function<std::vector<unsigned char>()> block;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"a port of a DLC that is not defined",
       [] {
         std::vector<unsigned char> b = block_of(VGA_DEF_PORT_LAYOUT::size, NAP_DEFINE_PORT);
         put_local(b, 12, "P9", 8);
         put_local(b, 68, "NODLC", 8);
         return b;
       },
       0x0100, 0x7FF90000},
      {"an LU 6.2 with the name of an LU 0 to 3",
       [] {
         std::vector<unsigned char> b = block_of(VGA_DEF_LOCAL_LU_LAYOUT::size, NAP_DEFINE_LOCAL_LU);
         put(b, 12, ebcdic("LUA", 8));
         return b;
       },
       0x0100, 0x7FFA0000},
      {"an LU 0 to 3 of a PU that is not defined",
       [] {
         std::vector<unsigned char> b = block_of(VGA_DEF_LU03_LAYOUT::size, NAP_DEFINE_LU_0_TO_3);
         put(b, 12, ebcdic("LUB", 8));
         put(b, 77, ebcdic("NOPU", 8));
         return b;
       },
       0x0100, 0x7FF90000},
      {"a port moved to another DLC",
       [] {
         std::vector<unsigned char> b = block_of(VGA_DEF_PORT_LAYOUT::size, NAP_DEFINE_PORT);
         put_local(b, 12, "ETHP0", 8);
         put_local(b, 68, "ETH1", 8);
         return b;
       },
       0x0100, 0x7FF90000},
      {"a delete of a mode that is not defined",
       [] {
         std::vector<unsigned char> b = block_of(VGA_DEL_NAME8_LAYOUT::size, NAP_DELETE_MODE);
         put(b, 12, ebcdic("NOMODE", 8));
         return b;
       },
       0x0100, 0x7FFB0000},
      {"an LU 0 to 3 range of the host PU", [] {
         std::vector<unsigned char> b = block_of(VGA_DEF_LU03_RANGE_LAYOUT::size, NAP_DEFINE_LU_0_TO_3_RANGE);
         put(b, 12, ebcdic("LU", 6));
         b[66] = 1;
         b[67] = 3;
         put(b, 76, ebcdic("HOSTPU", 8));
         return b;
       }, 0x0000, 0},
  };
  const std::string before = read_text(dir + "/nodes/nodea.cfg");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    NB_USHORT primary = 0xFFFF;
    NB_ULONG secondary = 0xFFFF;
    nofsim::apply_as_other("nodea", 0, c.block(), &primary, &secondary);
    EXPECT_EQ(primary, c.primary);
    EXPECT_EQ(secondary, c.secondary);
  }
  const std::string after = read_text(dir + "/nodes/nodea.cfg");
  EXPECT_NE(after.find("lu03 LU001"), std::string::npos);
  EXPECT_NE(after.find("lu03 LU003"), std::string::npos);
  EXPECT_EQ(after.find("lu62 LUA"), std::string::npos);

  // A read-only domain refuses every change and writes nothing.
  write_text(dir + "/domain.cfg", "domain\n    master = nodea\n    held_by_another_administrator = yes\nnode nodea\n"
                                  "logger\n    node = nodea\n");
  load_domain();
  NB_USHORT primary = 0;
  NB_ULONG secondary = 0;
  EXPECT_FALSE(nofsim::apply_as_other("nodea", 0, define_mode("RO", 1), &primary, &secondary));
  EXPECT_EQ(primary, 0x0100);
  EXPECT_EQ(secondary, 0x5514u);
  EXPECT_EQ(read_text(dir + "/nodes/nodea.cfg"), after);
  (void)before;
}

// Domain-wide definitions go to the domain configuration file and to the
// program's sink on it.
TEST_F(ConfigSimTest, DomainDefinitionsReachTheDomainFileAndTheStore) {
  write_domain({"nodea"});
  write_node("nodea", node_text("nodea"));
  load_domain();
  ASSERT_TRUE(build());
  std::vector<unsigned char> b = block_of(VGA_DEF_CPIC_LAYOUT::size, NAP_DEFINE_CPIC_SIDE_INFO);
  put_local(b, 20, "SIDEX", 8);
  b[28] = 'd';
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("", 1, b, &primary));
  ASSERT_TRUE(pump_until([] { return AVL_FIRST(gvga_system->cpic_tree) != nullptr; }));
  VGA_CPIC *c = static_cast<VGA_CPIC *>(AVL_FIRST(gvga_system->cpic_tree));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(c->vcb + 2), 8), "SIDEX   ");
  EXPECT_NE(read_text(dir + "/domain.cfg").find("cpic SIDEX"), std::string::npos);
  restart();
  ASSERT_TRUE(build());
  ASSERT_NE(AVL_FIRST(gvga_system->cpic_tree), nullptr);
  EXPECT_EQ(static_cast<VGA_CPIC *>(AVL_FIRST(gvga_system->cpic_tree))->vcb[12], 'd');
}

// A port and an LU 6.2 defined by another administrator are listed with
// their definitions once the files are read again.
TEST_F(ConfigSimTest, DefinedResourcesAreListedWithTheirDefinitionsAfterAReload) {
  write_domain({"nodea"});
  write_node("nodea", node_text("nodea"));
  load_domain();
  ASSERT_TRUE(build());
  std::vector<unsigned char> port = block_of(VGA_DEF_PORT_LAYOUT::size, NAP_DEFINE_PORT);
  put_local(port, 12, "NEWP", 8);
  put_local(port, 68, "ETH0", 8);
  port[20] = 'x';
  ASSERT_TRUE(nofsim::apply_as_other("nodea", 0, port));
  std::vector<unsigned char> lu = block_of(VGA_DEF_LOCAL_LU_LAYOUT::size, NAP_DEFINE_LOCAL_LU);
  put(lu, 12, ebcdic("NEWLU", 8));
  lu[20] = 'y';
  put_local(lu, 68, "NEWALIAS", 8);
  ASSERT_TRUE(nofsim::apply_as_other("nodea", 0, lu));
  auto port_of = [] {
    VGA_NODE *n = node_named("nodea");
    char name[8];
    std::memcpy(name, "NEWP    ", 8);
    return n ? static_cast<VGA_PORT *>(ntl_avl_find(&n->port_tree, name)) : nullptr;
  };
  auto lu_of = [] {
    VGA_NODE *n = node_named("nodea");
    return n ? static_cast<VGA_LU62 *>(ntl_avl_find(&n->lu62_tree, ebcdic("NEWLU", 8).data())) : nullptr;
  };
  ASSERT_TRUE(pump_until([&] { return port_of() != nullptr && lu_of() != nullptr; }));
  EXPECT_EQ(port_of()->vcb[44], 'x');
  restart();
  ASSERT_TRUE(build());
  ASSERT_NE(port_of(), nullptr);
  EXPECT_EQ(port_of()->vcb[44], 'x');
  EXPECT_EQ(std::string(reinterpret_cast<char *>(port_of()->parent->name), 4), "ETH0");
  ASSERT_NE(lu_of(), nullptr);
  EXPECT_EQ(lu_of()->vcb[12], 'y');
  EXPECT_EQ(std::string(reinterpret_cast<char *>(lu_of()->vcb + 60), 8), "NEWALIAS");
}
