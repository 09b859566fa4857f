// The fixture of the node build tests.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <cstring>

#include "platform/base/nba.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "nof/vgavcbcn.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// Outlives the suite, so a second pass through SetUpTestSuite skips the catalog. It is set only
// after both loads succeed; a failed assertion returns early and leaves it false.
bool catalog_loaded = false;
}

void NodeBuildTest::SetUpTestSuite() {
  XtToolkitInitialize();
  gvga_app_context = XtCreateApplicationContext();
  if (!catalog_loaded) {
    // The two loaders signal success differently: 0 here, 1 from the next.
    ASSERT_EQ(v0_initialise_message_catalog(&gvga_catalog), 0);
    ASSERT_EQ(vga_load_messages(), 1);
    catalog_loaded = true;
  }
}

void NodeBuildTest::SetUp() {
  dir = copy_domain(std::string("nodebuild_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(nofsim::reset(dir));
  vga_init_verb_queues();
  // pump_build gives up as soon as gvga_exit_code is non-zero, so no exit code may be left over
  // from an earlier test.
  vga_set_exit(0, 0, "", 0);
  gvga_shutting_down = 0;
  gvga_build_ended = 0;
  gvga_read_only = 0;
  gvga_corvel = 0;
  gvga_sarnet = 1;
  gvga_supported[VGA_SUPPORT_CPIC] = 1;
  gvga_supported[VGA_SUPPORT_RJE] = 0;
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  gvga_supported[VGA_SUPPORT_APPLY] = 0;
  // Counted before the store exists, so the handles of vga_init_vga_system must also be gone when
  // TearDown compares.
  handles_before = nba_handle_count();
  gvga_system = vga_init_vga_system();
  ASSERT_NE(gvga_system, nullptr);
}

void NodeBuildTest::TearDown() {
  nofsim::stop_holding();
  nofsim::release();
  nofsim::clear_scripts();
  vga_free_verb_queues();
  vga_set_exit(0, 0, "", 0);
  vga_destroy_data_structures();
  // Every handle the build made went with its record.
  EXPECT_EQ(nba_handle_count(), handles_before);
  gvga_shutting_down = 0;
  remove_tree(dir);
}

// Starts again on the same directory within one test. handles_before and the gvga_supported
// switches stay as they were, so handle counts from before and after a restart can be compared.
void NodeBuildTest::restart() {
  nofsim::stop_holding();
  nofsim::release();
  vga_free_verb_queues();
  vga_set_exit(0, 0, "", 0);
  vga_destroy_data_structures();
  std::string error;
  ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
  vga_init_verb_queues();
  gvga_shutting_down = 0;
  gvga_build_ended = 0;
  gvga_read_only = 0;
  gvga_system = vga_init_vga_system();
  ASSERT_NE(gvga_system, nullptr);
}

// The first name becomes master, logger node and server; an empty list makes at(0) throw. Only
// files are written: the simulator sees them after load_domain or restart.
void NodeBuildTest::write_domain(const std::vector<std::string> &nodes) {
  std::string text = "domain\n    master = " + nodes.at(0) + "\n";
  for (const std::string &n : nodes) text += "node " + n + "\n";
  text += "logger\n    node = " + nodes.at(0) + "\n";
  write_text(dir + "/domain.cfg", text);
  std::string net = "network APPN\nserver " + nodes.at(0) + "\n";
  write_text(dir + "/sna_net.cfg", net);
}

void NodeBuildTest::write_node(const std::string &name, const std::string &text) {
  write_text(dir + "/nodes/" + name + ".cfg", text);
}

void NodeBuildTest::load_domain() {
  std::string error;
  ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
}

void NodeBuildTest::start_build() {
  // Counts and orders read later then cover this build alone.
  nofsim::clear_received();
  vga_start_build_system();
}

bool NodeBuildTest::pump_build(int max_ms) {
  // An exit code also ends the wait, so a failed build does not use up max_ms.
  pump_until([] { return gvga_build_ended != 0 || gvga_exit_code != 0; }, max_ms);
  // Whatever is still on its way (a release after the end, ...).
  pump_idle(200);
  return gvga_build_ended != 0;
}

// ---------------------------------------------------------------- readers
VGA_NODE *node_named(const char *name) {
  if (gvga_system == nullptr) return nullptr;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (local_name(reinterpret_cast<const unsigned char *>(n->name), VGA_NODE_NAME_LENGTH) == name) return n;
  }
  return nullptr;
}

// Gives the indexes of the non-zero flags; an empty set means that no startup step is outstanding.
std::set<int> flags_set(const VGA_NODE *node) {
  std::set<int> out;
  for (int i = 0; i < VGA_NUM_NODE_FLAGS; ++i)
    if (node->startup_flags[i]) out.insert(i);
  return out;
}

std::set<int> all_flags_but(std::initializer_list<int> but) {
  std::set<int> out;
  for (int i = 0; i < VGA_NUM_NODE_FLAGS; ++i) out.insert(i);
  for (int i : but) out.erase(i);
  return out;
}

// An empty target matches every target. The copies keep arrival order and survive clear_received.
std::vector<nofsim::Received> received_of(NB_USHORT opcode, const std::string &target) {
  std::vector<nofsim::Received> out;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == opcode && (target.empty() || r.target_name == target)) out.push_back(r);
  }
  return out;
}

std::size_t count_of(NB_USHORT opcode, const std::string &target) { return received_of(opcode, target).size(); }

std::vector<NB_USHORT> sinks_registered(const std::string &target) {
  std::vector<NB_USHORT> out;
  for (const nofsim::Received &r : received_of(0x4000, target)) {
    // The sink's opcode lies low byte first at offset 18: bytes 11 40 (hex) give 0x4011. A block
    // that is too short makes at() throw.
    out.push_back(static_cast<NB_USHORT>(r.block.at(18) | (r.block.at(19) << 8)));
  }
  return out;
}

std::string local_name(const unsigned char *p, std::size_t width) {
  std::string s(reinterpret_cast<const char *>(p), width);
  // Cut at the NUL before trimming, so blanks in front of it go too: "AB", two blanks, NUL and
  // leftovers give "AB".
  std::size_t end = s.find('\0');
  if (end != std::string::npos) s.resize(end);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ebcdic_name(const unsigned char *p, std::size_t width) {
  // The conversion works in place, so it gets a copy and the caller's EBCDIC key stays intact.
  std::vector<unsigned char> copy(p, p + width);
  nba_ebcdic_to_local(copy.data(), static_cast<NB_USHORT>(width));
  return local_name(copy.data(), width);
}

// Low byte first whatever the host's order or alignment: 85 01 (hex) reads 389. The caller must
// ensure that off + 1 is within the block.
std::uint16_t u16_at(const unsigned char *p, std::size_t off) {
  return static_cast<std::uint16_t>(p[off] | (p[off + 1] << 8));
}
std::uint32_t u32_at(const unsigned char *p, std::size_t off) {
  // The top byte is widened to unsigned before its shift; as an int, a value of 0x80 or more would
  // run into the sign bit.
  return static_cast<std::uint32_t>(p[off] | (p[off + 1] << 8) | (p[off + 2] << 16)) |
         (static_cast<std::uint32_t>(p[off + 3]) << 24);
}
