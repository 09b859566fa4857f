// A domain one of whose node files does not load, in the running program:
// the other nodes are built and administered as usual, the node whose file
// was kept out shows as not configured, and its file is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {
std::string broken_domain() {
  static std::string dir = [] {
    std::string d = copy_domain("kept-out-node");
    std::string file = d + "/nodes/branch.cfg";
    write_text(file, read_text(file) + "no_such_kind X\n");
    return d;
  }();
  return dir;
}

class KeptOutNode : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    before_ = read_text(broken_domain() + "/nodes/branch.cfg");
    start({}, broken_domain());
  }
  static std::string before_;
};
std::string KeptOutNode::before_;
}  // namespace

TEST_F(KeptOutNode, TheGoodNodesAreBuiltAndTheKeptOutOneIsNotConfigured) {
  EXPECT_EQ(gvga_exit_code, 0) << "one node's file does not end the program";
  VGA_NODE *central = node_named("central");
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(branch, nullptr) << "the node stays in the domain's node list";
  EXPECT_NE(central->node_state, VGA_NODE_STATE_UNCONFIGURED);
  EXPECT_NE(AVL_FIRST(central->ls_tree), nullptr) << "the good node's resources are built";
  EXPECT_EQ(branch->node_state, VGA_NODE_STATE_UNCONFIGURED);
  EXPECT_EQ(AVL_FIRST(branch->ls_tree), nullptr);
  // The good node's window opens over its lines as usual.
  VGA_NODEW_DESC *window = open_node_window("central");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(app_screenshot("kept-out-node-central").empty());
  EXPECT_EQ(read_text(broken_domain() + "/nodes/branch.cfg"), before_) << "the file is never rewritten";
}
