// The node window where its own invariants break: a layout without the
// window's key widgets ends the run instead of leaving a window that can
// neither draw nor speak, and Stop on an LU 0 to 3 line (never offered)
// reports the broken invariant and touches nothing, where it used to take
// the LU 0 to 3 record for an LU 6.2.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
class NodeWindowGuards : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    start();
  }
};
}  // namespace

// The window's layout without the widgets it draws and speaks through: each
// missing one is reported, and the procedure ends the run with the start-up
// failure code instead of returning quietly.
TEST_F(NodeWindowGuards, ALayoutWithoutTheKeyWidgetsEndsTheRun) {
  Widget shell = XtVaAppCreateShell("bareNodew", "BareNodew", topLevelShellWidgetClass, gvga_display, nullptr);
  Widget form = XmCreateForm(shell, const_cast<char *>("bareForm"), nullptr, 0);
  auto *desc = static_cast<VGA_NODEW_DESC *>(std::calloc(1, sizeof(VGA_NODEW_DESC)));
  ASSERT_NE(desc, nullptr);
  desc->common.dialog_id = VGA_UID_NODEW;
  desc->common.shell = shell;
  desc->common.main_widget = form;
  EXPECT_EQ(vga_get_widgets_node_window(&desc->common), 0);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_STARTUP);
  const std::vector<std::string> missing = assertion_texts(take_records());
  EXPECT_FALSE(missing.empty()) << "the missing widgets are reported";
  vga_set_exit(0, 0, "", 0);
  std::free(desc);
  XtDestroyWidget(shell);
}

// Stop with an LU 0 to 3 selected is never offered; run all the same, it
// reports the broken invariant, asks nothing and sends nothing.
TEST_F(NodeWindowGuards, StopOnAnLu0To3LineTouchesNothing) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_LU03 *lu = nullptr;
  for (auto *l = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); l && lu == nullptr;
       l = static_cast<VGA_LU03 *>(ntl_avl_next(&l->leaf))) {
    if (vga_lu03_node(l) == node) lu = l;
  }
  ASSERT_NE(lu, nullptr);
  vga_nodew_deplu_select(lu, 0, 0);
  vga_nodew_set_button_states(&desc->common);  // as every caller of the select procedures does
  app_settle();
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  ASSERT_EQ(vga_nodew_get_selection(desc, &type, &count, nullptr), lu);
  ASSERT_EQ(type, VGA_VIEWER_LU03);
  EXPECT_FALSE(XtIsSensitive(desc->button_stop)) << "Stop is not offered for an LU 0 to 3";
  nofsim::clear_received();
  vga_nodew_stop(desc->menu_item_stop, nullptr, nullptr);
  app_settle();
  EXPECT_FALSE(box_of(&desc->common).open) << "no question was asked";
  EXPECT_TRUE(nofsim::received().empty());
  EXPECT_EQ(assertion_texts(take_records()),
            std::vector<std::string>{"static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62"});
  EXPECT_EQ(gvga_exit_code, 0);
}
