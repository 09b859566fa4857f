// The domain window over the sample domain: its node lines, its buttons, the
// start and stop of a node, the backup configuration servers and the
// domain-wide windows' refusals.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/windows/vgawincb.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofbk.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgasyswi.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawinmn.h"

namespace {
// Drives the domain window of a running program and compares what the user sees with the node
// records behind it and the blocks the simulator received. The program is started once for the
// suite, so node states, roles, file targets and menu entries carry over from test to test, and a
// test that changes them puts them back as it goes. The usual path is to select a node, press a
// button or call a menu callback, run events until a box or an answer arrives, then read the node,
// its line and the received blocks. Clear the received blocks before the step whose blocks are
// counted.
class DomainWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // HOME and its empty .xombrc have to be in place before start, so that whatever the program
    // reads from there is the same on each run.
    std::string home = build_path("tests/home-domain-window");
    write_text(home + "/.xombrc", "");
    ::setenv("HOME", home.c_str(), 1);
    start();
  }
  void SetUp() override {
    // A failed ASSERT inside the base SetUp returns from that function alone; this wrapper makes
    // the failure end this SetUp too, before the window is touched.
    ASSERT_NO_FATAL_FAILURE(RunningProgram::SetUp());
    // The window is handed out as its common part. The cast relies on common lying at the very
    // start of VGA_SYSW_DESC, which the closing test confirms by comparing the two addresses.
    desc = reinterpret_cast<VGA_SYSW_DESC *>(vga_system_window());
    ASSERT_NE(desc, nullptr);
    // Scripts, holds and the read-only flag live as long as the program. Resetting them here keeps
    // a test that ended early on a failed ASSERT from changing the outcome of the next one.
    nofsim::clear_scripts();
    nofsim::stop_holding();
    gvga_read_only = 0;
  }
  void TearDown() override {
    // A test that returns early can leave its box up, and box() in the next test would then read
    // that one.
    dismiss_boxes(gvga_main_dialog);
    RunningProgram::TearDown();
  }

  static std::string line(VGA_NODE *n) {
    char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
    vga_create_node_viewer_text(n, text);
    return text;
  }
  // Selects a node's line as a press on it does; false (after a failure)
  // when there is no such node.
  bool select(const char *name) {
    VGA_NODE *n = node_named(name);
    if (n == nullptr) {
      ADD_FAILURE() << "no node " << name;
      return false;
    }
    // The button states are worked out right after the selection, so a caller can read their
    // sensitivity at once, without running events first.
    vga_sysw_node_arm_cb(n, nullptr);
    vga_sysw_set_button_states(&desc->common);
    return true;
  }
  // The box over the domain window (the main dialog).
  static Box box() { return box_of(gvga_main_dialog); }
  static bool answer(NB_USHORT reply) { return answer_box(gvga_main_dialog, reply); }
  // The blocks of one opcode received since the last clear.
  static std::vector<nofsim::Received> sent(NB_USHORT opcode) {
    // Matching blocks are copied, so the result stays valid after a later clear_received.
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r);
    }
    return out;
  }

  VGA_SYSW_DESC *desc = nullptr;
};

std::string msg(NB_USHORT n) { return vga_msg(n); }
}  // namespace

TEST_F(DomainWindow, ListsEveryNodeWithItsStateRoleAndDescription) {
  // The role column holds a message number, because the line shows the role as catalog text. A
  // null description means that the line should carry message 888 in its place.
  struct {
    const char *name;
    const char *state;
    NB_USHORT role;
    const char *description;
  } cases[] = {
      {"branch", "Inactive", VMSG(1226), "Branch office end node"},
      {"central", "Active", VMSG(1228), "Central network node"},
      {"spare", "Not configured", VMSG(1229), nullptr},
  };
  for (auto &c : cases) {
    VGA_NODE *n = node_named(c.name);
    ASSERT_NE(n, nullptr) << c.name;
    std::string text = line(n);
    // A backward search that starts at position 0 can match only there, so this tests that the
    // line begins with the node's name.
    EXPECT_EQ(text.rfind(c.name, 0), 0u) << text;
    EXPECT_NE(text.find(c.state), std::string::npos) << text;
    EXPECT_NE(text.find(msg(c.role)), std::string::npos) << text;
    EXPECT_NE(text.find(c.description ? c.description : vga_msg(VMSG(888))), std::string::npos) << "[" << text << "]";
    EXPECT_EQ(vga_choose_node_viewer_icon(n), VGA_ICON_NODE);
  }
  // The lines follow the node list, one per node.
  VGA_VIEWER_ROOT &root = gvga_system->system_viewer_root;
  EXPECT_EQ(root.top_count, 3u);
  EXPECT_TRUE(root.displayed);
  EXPECT_EQ(root.draw_widget, desc->nodes);
  // A back-level node has an icon of its own.
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  // The icon and the text are worked out from the node at the time of the call, so changing the
  // field is enough. The checks before the restore are EXPECTs, which do not return, so the real
  // state is put back even when one fails.
  NB_ULONG state = spare->node_state;
  spare->node_state = VGA_NODE_STATE_BACK_LEVEL;
  EXPECT_EQ(vga_choose_node_viewer_icon(spare), VGA_ICON_BACKNODE);
  EXPECT_NE(line(spare).find("Back level"), std::string::npos);
  spare->node_state = state;
  // The Windows menu holds one numbered entry per node, in the node list's order.
  EXPECT_EQ(menu_labels(desc->window_menu, "NodeItem", true),
            (std::vector<std::string>{"1 branch", "2 central", "3 spare"}));
  // The keyboard outline starts on the first line, the first node's.
  ASSERT_NE(root.outline_viewer, nullptr);
  EXPECT_EQ(root.outline_viewer->data, node_named("branch"));
  EXPECT_EQ(vga_viewer_ypos(&root, root.outline_viewer), 0u);
  ASSERT_TRUE(select("central"));
  app_settle();
  EXPECT_FALSE(app_screenshot("domain-window").empty());
}

TEST_F(DomainWindow, ButtonsFollowTheSelectedNodesStateAndRole) {
  // The rows spell out the rule. Start is on for Stopped and Stopping, Stop for Active and
  // Starting, Trace for those four states. Add backup needs a node without a role, Delete backup
  // one with a role; both also need the net file's target and a node that is not back-level. So an
  // unconfigured node without a role offers Add backup but neither Start nor Trace.
  struct {
    const char *name;
    NB_ULONG state;
    NB_ULONG role;
    bool net_file;
    bool start, stop, trace, add, del;
  } cases[] = {
      {"branch", VGA_NODE_STATE_STOPPED, VGA_ROLE_BACKUP, true, true, false, true, false, true},
      {"branch", VGA_NODE_STATE_STOPPING, VGA_ROLE_NONE, true, true, false, true, true, false},
      {"central", VGA_NODE_STATE_ACTIVE, VGA_ROLE_MASTER, true, false, true, true, false, true},
      {"central", VGA_NODE_STATE_STARTING, VGA_ROLE_NONE, true, false, true, true, true, false},
      {"spare", VGA_NODE_STATE_UNCONFIGURED, VGA_ROLE_NONE, true, false, false, false, true, false},
      {"spare", VGA_NODE_STATE_BACK_LEVEL, VGA_ROLE_NONE, true, false, false, false, false, false},
      {"spare", VGA_NODE_STATE_BACK_LEVEL, VGA_ROLE_BACKUP, true, false, false, false, false, false},
      {"branch", VGA_NODE_STATE_STOPPED, VGA_ROLE_NONE, false, true, false, true, false, false},
      {"branch", VGA_NODE_STATE_STOPPED, VGA_ROLE_BACKUP, false, true, false, true, false, false},
  };
  // A target of zero plays the part of a net file that is not open; the real target is kept for
  // the rows that need it and for later tests.
  NB_ULONG net = gvga_system->net_file_target;
  for (auto &c : cases) {
    VGA_NODE *n = node_named(c.name);
    ASSERT_NE(n, nullptr) << c.name;
    NB_ULONG state = n->node_state, role = n->server_role;
    // State, role and target must be set before select, which works out the buttons from them.
    n->node_state = c.state;
    n->server_role = c.role;
    gvga_system->net_file_target = c.net_file ? net : 0;
    ASSERT_TRUE(select(c.name));
    std::string where = std::string(c.name) + " state " + std::to_string(c.state) + " role " + std::to_string(c.role);
    EXPECT_TRUE(XtIsSensitive(desc->button_zoom)) << where;
    EXPECT_EQ(desc->zoom_allowed, 1) << where;
    // A toolbar button and its menu item are checked against the same expectation, so the two
    // cannot drift apart. Comparing with 0 turns Xt's Boolean into a bool.
    EXPECT_EQ(XtIsSensitive(desc->button_start) != 0, c.start) << where;
    EXPECT_EQ(XtIsSensitive(desc->menu_item_start) != 0, c.start) << where;
    EXPECT_EQ(XtIsSensitive(desc->button_stop) != 0, c.stop) << where;
    EXPECT_EQ(XtIsSensitive(desc->menu_item_stop) != 0, c.stop) << where;
    EXPECT_EQ(XtIsSensitive(desc->menu_item_trace) != 0, c.trace) << where;
    EXPECT_EQ(XtIsSensitive(desc->menu_item_add_backup) != 0, c.add) << where;
    EXPECT_EQ(XtIsSensitive(desc->menu_item_del_backup) != 0, c.del) << where;
    n->node_state = state;
    n->server_role = role;
  }
  gvga_system->net_file_target = net;
  // Nothing selected: everything off.
  vga_viewer_clear_selection(&gvga_system->system_viewer_root);
  // Clearing the selection is followed by an explicit update, as select does, so the checks below
  // do not depend on the clearing to refresh the buttons.
  vga_sysw_set_button_states(&desc->common);
  for (Widget w : {desc->button_start, desc->button_stop, desc->button_zoom, desc->menu_item_trace,
                   desc->menu_item_add_backup, desc->menu_item_del_backup}) {
    EXPECT_FALSE(XtIsSensitive(w)) << XtName(w);
  }
  EXPECT_EQ(desc->zoom_allowed, 0);
}

TEST_F(DomainWindow, TheToolbarExplainsItselfInTheMessageBar) {
  ASSERT_TRUE(select("branch"));
  // The action is called by name with no event, which stands for the pointer entering the button
  // without moving a real pointer.
  XtCallActionProc(desc->button_start_icon, "vga_sysw_enter_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(desc->message_bar), "Start node branch.");
  XtCallActionProc(desc->button_start_icon, "vga_sysw_leave_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(desc->message_bar), "");
  // With no node to name, the Zoom button's explanation is the fixed message 1235.
  vga_viewer_clear_selection(&gvga_system->system_viewer_root);
  XtCallActionProc(desc->button_zoom_icon, "vga_sysw_enter_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(desc->message_bar), msg(VMSG(1235)));
  XtCallActionProc(desc->button_zoom_icon, "vga_sysw_leave_button", nullptr, nullptr, 0);
}

TEST_F(DomainWindow, StartAndStopChangeTheStateAsTheAnswersArrive) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->node_state, VGA_NODE_STATE_STOPPED);
  ASSERT_TRUE(select("branch"));
  // The hold has to be in place before the press. Otherwise the answer could arrive and turn
  // Starting into Active before the checks below see it.
  nofsim::hold(NAP_INIT_NODE);
  app_press(desc->button_start_icon);
  // No events are run between the press and this check: the press itself sets Starting, and the
  // answer later sets Active.
  EXPECT_EQ(branch->node_state, VGA_NODE_STATE_STARTING);
  EXPECT_NE(line(branch).find("Starting"), std::string::npos);
  EXPECT_FALSE(XtIsSensitive(desc->button_start));
  EXPECT_TRUE(XtIsSensitive(desc->button_stop));
  // The request must have reached the simulator before release, so that there is a held block to
  // let go.
  ASSERT_TRUE(app_run_until([] { return nofsim::held_count() == 1; }));
  nofsim::release();
  ASSERT_TRUE(app_run_until([&] { return branch->node_state == VGA_NODE_STATE_ACTIVE; }));
  EXPECT_TRUE(nofsim::node_is_running("branch"));

  // Stop asks first; Cancel sends nothing.
  nofsim::clear_received();
  app_press(desc->button_stop_icon);
  app_settle();
  EXPECT_EQ(box().help, "confirmstopnode");
  ASSERT_TRUE(answer(VGA_ANSWER_CANCEL));
  EXPECT_TRUE(sent(NAP_STOP_NODE).empty());
  nofsim::hold(NAP_STOP_NODE);
  app_press(desc->button_stop_icon);
  app_settle();
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  // Stopping is set by the OK answer, not by the press of Stop, which merely brings up the
  // question.
  EXPECT_EQ(branch->node_state, VGA_NODE_STATE_STOPPING);
  ASSERT_TRUE(app_run_until([] { return nofsim::held_count() == 1; }));
  nofsim::release();
  // The node ends as it began, stopped, which other tests rely on.
  ASSERT_TRUE(app_run_until([&] { return branch->node_state == VGA_NODE_STATE_STOPPED; }));
  EXPECT_FALSE(nofsim::node_is_running("branch"));
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(DomainWindow, StartAndStopAreRefusedWhileReadOnly) {
  ASSERT_TRUE(select("branch"));
  // Set after the selection and left on at the end; the next SetUp turns it off.
  gvga_read_only = 1;
  nofsim::clear_received();
  app_press(desc->button_start_icon);
  app_settle();
  EXPECT_EQ(box().help, "readonly");
  EXPECT_EQ(box().type, VGA_BOX_ERROR);
  dismiss_boxes(gvga_main_dialog);
  EXPECT_TRUE(sent(NAP_INIT_NODE).empty());
  EXPECT_EQ(node_named("branch")->node_state, VGA_NODE_STATE_STOPPED);
}

TEST_F(DomainWindow, DeleteAndAddBackupSendTheirBlocksAndTheAnswersSetTheRoles) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->server_role, VGA_ROLE_BACKUP);
  ASSERT_TRUE(select("branch"));
  nofsim::clear_received();
  // Another server remains: the question; No sends nothing.
  XtCallCallbacks(desc->menu_item_del_backup, XmNactivateCallback, nullptr);
  app_settle();
  EXPECT_EQ(box().help, "confirmdelbackup");
  ASSERT_TRUE(answer(VGA_ANSWER_CANCEL));
  // Running events before the check gives a wrongly sent block the chance to show up.
  app_settle();
  EXPECT_TRUE(sent(NAP_DELETE_BACKUP).empty());
  XtCallCallbacks(desc->menu_item_del_backup, XmNactivateCallback, nullptr);
  app_settle();
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  // The role changes when the answer comes back, so the test waits for it instead of checking
  // right after OK.
  ASSERT_TRUE(app_run_until([&] { return branch->server_role == VGA_ROLE_NONE; }));
  std::vector<nofsim::Received> del = sent(NAP_DELETE_BACKUP);
  ASSERT_EQ(del.size(), 1u);
  // Both verbs share one layout of 144 bytes: the opcode in bytes 0 and 1, the node name in the
  // 128 bytes from 12 to 139, and four zero bytes from 140 to 143. The size is an ASSERT because
  // the indexing after it depends on it.
  auto check_block = [&](const nofsim::Received &r, NB_USHORT opcode) {
    ASSERT_EQ(r.block.size(), 144u);
    // The opcode is stored low byte first: bytes 0x34 and 0x12 would read as 0x1234.
    EXPECT_EQ(r.block[0] | (r.block[1] << 8), opcode);
    EXPECT_EQ(r.target, gvga_system->net_file_target);
    EXPECT_EQ(r.correlator, branch->corr);
    // All 128 bytes are compared, so the padding after the name must match the node record as
    // well; the next check reads the name up to its terminator.
    EXPECT_EQ(std::memcmp(&r.block[12], branch->name, 128), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&r.block[12])), "branch");
    for (int i : {2, 3, 140, 141, 142, 143}) EXPECT_EQ(r.block[i], 0) << i;
  };
  check_block(del[0], NAP_DELETE_BACKUP);
  // The change has to reach three places: the tree of servers in memory, the node's line and the
  // sna_net.cfg file of the domain.
  EXPECT_EQ(ntl_avl_find(&gvga_system->sna_net_tree, branch->name), nullptr);
  EXPECT_NE(line(branch).find(msg(VMSG(1229))), std::string::npos);
  EXPECT_NE(read_text(std::string(::getenv("XOMBRELAY_DOMAIN")) + "/sna_net.cfg").find("server central"),
            std::string::npos);
  EXPECT_EQ(read_text(std::string(::getenv("XOMBRELAY_DOMAIN")) + "/sna_net.cfg").find("server branch"),
            std::string::npos);
  // The buttons follow the new role.
  EXPECT_TRUE(XtIsSensitive(desc->menu_item_add_backup));
  EXPECT_FALSE(XtIsSensitive(desc->menu_item_del_backup));

  // The master is now the only server: its removal is refused, nothing sent.
  ASSERT_TRUE(select("central"));
  nofsim::clear_received();
  XtCallCallbacks(desc->menu_item_del_backup, XmNactivateCallback, nullptr);
  app_settle();
  EXPECT_EQ(box().help, "cantdellastbackup");
  EXPECT_EQ(box().type, VGA_BOX_ERROR);
  dismiss_boxes(gvga_main_dialog);
  app_settle();
  EXPECT_TRUE(sent(NAP_DELETE_BACKUP).empty());
  EXPECT_EQ(node_named("central")->server_role, VGA_ROLE_MASTER);

  // A refused add shows the verb's error and changes nothing.
  ASSERT_TRUE(select("branch"));
  nofsim::script_rc(NAP_ADD_BACKUP, 0x0200, 0x12345678);
  XtCallCallbacks(desc->menu_item_add_backup, XmNactivateCallback, nullptr);
  // This box follows the simulator's answer, not the menu item, so it has to be waited for.
  ASSERT_TRUE(wait_for_box(gvga_main_dialog));
  EXPECT_EQ(box().type, VGA_BOX_ERROR);
  dismiss_boxes(gvga_main_dialog);
  EXPECT_EQ(branch->server_role, VGA_ROLE_NONE);
  // The scripted refusal is withdrawn so that the add below gets the simulator's own answer.
  nofsim::clear_scripts();

  // Add backup: the block, then the role from the answer.
  nofsim::clear_received();
  XtCallCallbacks(desc->menu_item_add_backup, XmNactivateCallback, nullptr);
  ASSERT_TRUE(app_run_until([&] { return branch->server_role == VGA_ROLE_BACKUP; }));
  std::vector<nofsim::Received> add = sent(NAP_ADD_BACKUP);
  ASSERT_EQ(add.size(), 1u);
  check_block(add[0], NAP_ADD_BACKUP);
  EXPECT_NE(ntl_avl_find(&gvga_system->sna_net_tree, branch->name), nullptr);
  EXPECT_NE(line(branch).find(msg(VMSG(1226))), std::string::npos);
  // With branch back in the file, the domain is as the test found it.
  EXPECT_NE(read_text(std::string(::getenv("XOMBRELAY_DOMAIN")) + "/sna_net.cfg").find("server branch"),
            std::string::npos);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(DomainWindow, ProcessorsApplyCopiesOfOtherAdministratorsVerbs) {
  // The rows run in order and build on each other: branch is removed and put back, elsewhere is
  // recorded and removed, and central goes from master to no role and back to master. The servers
  // therefore end as they began.
  struct {
    NB_USHORT opcode;
    const char *name;
    NB_ULONG role_after;
    bool listed_after;
  } cases[] = {
      {NAP_DELETE_BACKUP, "branch", VGA_ROLE_NONE, false},
      {NAP_ADD_BACKUP, "branch", VGA_ROLE_BACKUP, true},
      {NAP_ADD_BACKUP, "elsewhere", VGA_ROLE_NONE, true},  // not in the node list: only recorded
      {NAP_DELETE_BACKUP, "elsewhere", VGA_ROLE_NONE, false},
      {NAP_DELETE_BACKUP, "central", VGA_ROLE_NONE, false},
      {NAP_ADD_BACKUP, "central", VGA_ROLE_MASTER, true},  // the master keeps its own role
  };
  for (auto &c : cases) {
    unsigned char block[144] = {};
    std::memcpy(block, &c.opcode, 2);
    // The indication mark in bytes 4 and 5 makes the block a copy of a verb issued elsewhere, not
    // an answer to one of this program's own.
    NB_USHORT indication = NAP_INDICATION;
    std::memcpy(block + 4, &indication, 2);
    // At most 127 characters go into the zeroed 128-byte field, so the name keeps its terminator.
    std::strncpy(reinterpret_cast<char *>(block + 12), c.name, 127);
    VGA_WORK work{gvga_system->net_file_target, block, 0};
    if (c.opcode == NAP_ADD_BACKUP) {
      vga_process_add_backup(&work);
    } else {
      vga_process_delete_backup(&work);
    }
    // The key is zero-filled beyond the name, the same form the name has in the block.
    char key[VGA_NODE_NAME_LENGTH] = {};
    std::strncpy(key, c.name, sizeof key - 1);
    EXPECT_EQ(ntl_avl_find(&gvga_system->sna_net_tree, key) != nullptr, c.listed_after) << c.name;
    // A name outside the node list, such as elsewhere, gives null here, and its role_after is not
    // checked.
    if (VGA_NODE *n = node_named(c.name)) {
      EXPECT_EQ(n->server_role, c.role_after) << c.name;
    }
  }
  EXPECT_EQ(node_named("spare")->server_role, VGA_ROLE_NONE);
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(DomainWindow, DomainWideWindowsAreRefusedWithoutTheirFileOrAConfiguredNode) {
  Widget pool_item = app_find("*syswMenuLUPoolWinButton");
  Widget cpic_item = app_find("*syswMenuCPICWinButton");
  ASSERT_NE(pool_item, nullptr);
  ASSERT_NE(cpic_item, nullptr);
  NB_ULONG config = gvga_system->config_file_target;
  // The CPI-C, user and RJE actions need the configuration file, and CPI-C is also shown to need a
  // configured node. The LU pool action asks for a configured node alone: its row has no file
  // either, yet expects message 219 and not 218.
  struct {
    XtCallbackProc action;
    Widget item;
    bool config_file;
    bool configured_nodes;
    const char *key;
    NB_USHORT message;
  } cases[] = {
      {vga_action_cpic, cpic_item, false, true, "mastercfg", VMSG(218)},
      {vga_action_user, cpic_item, false, true, "mastercfg", VMSG(218)},
      {vga_action_rje, cpic_item, false, true, "mastercfg", VMSG(218)},
      {vga_action_cpic, cpic_item, true, false, "tasknode", VMSG(219)},
      {vga_action_lu_pool, pool_item, false, false, "tasknode", VMSG(219)},
  };
  for (auto &c : cases) {
    gvga_system->config_file_target = c.config_file ? config : 0;
    // The real states are kept per node and put back at the end of the row, after the box has been
    // read.
    std::vector<std::pair<VGA_NODE *, NB_ULONG>> saved;
    if (!c.configured_nodes) {
      for (const char *name : {"branch", "central", "spare"}) {
        VGA_NODE *n = node_named(name);
        ASSERT_NE(n, nullptr) << name;
        saved.push_back({n, n->node_state});
        n->node_state = VGA_NODE_STATE_UNCONFIGURED;
      }
    }
    c.action(c.item, nullptr, nullptr);
    app_settle();
    const Box b = box();
    EXPECT_EQ(b.help, c.key) << c.message;
    EXPECT_EQ(b.type, VGA_BOX_INFO);
    EXPECT_EQ(b.text, box_text(c.message, "")) << b;
    dismiss_boxes(gvga_main_dialog);
    for (auto &s : saved) s.first->node_state = s.second;
  }
  // With a configured node the LU pools window opens, without a box.
  gvga_system->config_file_target = 0;
  // The target is still zero here, which shows that the missing file does not stop this window.
  vga_action_lu_pool(pool_item, nullptr, nullptr);
  app_settle();
  EXPECT_FALSE(box().open);
  ASSERT_NE(gvga_system->gui_data.pool_window, nullptr);
  // The window belongs to the shared program, so it is closed before the next test.
  vga_close_children(gvga_system->gui_data.pool_window, 1, 1);
  app_settle();
  gvga_system->config_file_target = config;
}

TEST_F(DomainWindow, RemovingANodesEntryRenumbersTheEntriesAfterIt) {
  Widget menu = desc->window_menu;
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  vga_remove_node_window_widget(central, menu);
  app_settle();
  std::vector<std::string> labels;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    // The menu has children other than node entries, so the entries are picked by widget name.
    if (std::strcmp(XtName(children[i]), "NodeItem") != 0) continue;
    labels.push_back(app_label(children[i]));
    // Spare was entry 3 and moves up to 2 once central is gone. Its mnemonic and the number read
    // back from the widget must follow the label, or the keyboard would pick by the old number.
    if (labels.back() == "2 spare") {
      KeySym mnemonic = NoSymbol;
      XtVaGetValues(children[i], XmNmnemonic, &mnemonic, nullptr);
      // The keysym of a digit equals its character code, so the cast is enough.
      EXPECT_EQ(mnemonic, static_cast<KeySym>('2'));
      EXPECT_EQ(vga_get_node_number_from_widget(children[i]), 2);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1 branch", "2 spare"}));
  // Central's entry goes back, since the tests share one menu.
  vga_add_node_window_widget(central, menu);
}

TEST_F(DomainWindow, ClosingAsksTheExitQuestionAndKeepsTheWindow) {
  // The close procedure returns 0, a refusal, straight away: the answer to the question arrives
  // later through the box, so the window has to stay open meanwhile.
  EXPECT_EQ(vga_sysw_close_proc(&desc->common, 0), 0);
  app_settle();
  EXPECT_EQ(box().help, "confirmexit");
  ASSERT_TRUE(answer(VGA_ANSWER_CANCEL));
  // An exit code still at 0 shows that Cancel did not begin the end of the program.
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(vga_system_window(), &desc->common);
}
