// The boxes of the domain's indications, in the running program: a node
// whose connection is lost shows "nodedead" and leaves the domain window's
// list; the node software shutting down ends the program with code 167 after
// the "systemshutdown" box, and status 0 once the box is acknowledged.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <string>

#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"

namespace {
// Acknowledges the box that the end of the program shows, from a timer,
// since the program waits for it inside its own loop (so the button is
// pressed without waiting for the program to settle).
std::string acknowledged_key;
void acknowledge_when_shown(XtPointer, XtIntervalId *) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  const Box b = box_of(main);
  if (b.open) {
    acknowledged_key = b.help;
    app_press(XmMessageBoxGetChild(main->modal_dlg.dialog, XmDIALOG_OK_BUTTON));
    return;
  }
  XtAppAddTimeOut(gvga_app_context, 50, acknowledge_when_shown, nullptr);
}

// The last test ends the program itself.
class IndicationBoxes : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  static void TearDownTestSuite() {}
};
}  // namespace

TEST_F(IndicationBoxes, ALostNodeShowsNodedeadAndLeavesTheDomain) {
  ASSERT_NE(node_named("branch"), nullptr);
  const NB_ULONG lost = nofsim::target_of("branch");
  ASSERT_NE(lost, 0u);
  ASSERT_GE(nofsim::nof_status(0x1234, lost), 1);
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  ASSERT_TRUE(wait_for_box(main, 3000));
  const Box b = box_of(main);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.help, "nodedead");
  EXPECT_NE(b.flat().find("branch"), std::string::npos) << b;
  EXPECT_EQ(node_named("branch"), nullptr) << "in domain mode the node is released at once";
  EXPECT_FALSE(app_screenshot("indication-nodedead").empty());
  EXPECT_TRUE(answer_box(main));
  EXPECT_EQ(gvga_exit_code, 0) << "acknowledging it in domain mode ends nothing";
}

// Last: it ends the program.
TEST_F(IndicationBoxes, TheNodeSoftwareShuttingDownEndsWithItsBox) {
  ASSERT_GE(nofsim::nof_status(0x5543, 0), 1);
  ASSERT_TRUE(app_run_until([] { return gvga_exit_code != 0; }, 3000));
  EXPECT_EQ(gvga_exit_code, 167);
  XtAppAddTimeOut(gvga_app_context, 50, acknowledge_when_shown, nullptr);
  EXPECT_EQ(app_finish(), 0);
  EXPECT_EQ(acknowledged_key, "systemshutdown");
}
