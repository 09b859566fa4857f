// The node window's commands in the running program over the sample domain:
// the checks in front of each command, Add by the calling widget and pane,
// Start and Stop through the start and stop layer with the lines and the
// toolbar following every state change, the server button, Zoom and Copy by
// DLC kind and Status.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "nof/vganap.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
// The program is started once for the whole suite and the tests share its nodes and globals. A
// test that changes a node's state, a record or a global therefore puts the old value back before
// it ends.
class NodeCommands : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
};

// ---------------------------------------------------------------- lines and presses
bool named(const char *have, const char *want) { return std::strncmp(have, want, std::strlen(want)) == 0; }

// Makes a pane the selected one with nothing selected in it.
void select_pane(VGA_NODEW_DESC *desc, int pane) {
  // The old selection is cleared before the pane is chosen, and the button states are worked out
  // last because they follow from both.
  vga_nodew_clear_selection(static_cast<VGA_NODE *>(desc->common.parent_item));
  vga_nodew_pane_selection(desc, vga_nodew_pane_form(desc, pane));
  vga_nodew_set_button_states(&desc->common);
}

struct Buttons {
  bool start, stop;
};
// XtIsSensitive also looks at the ancestors, so a button inside an insensitive parent counts as
// off here even if its own resource is on.
Buttons buttons(VGA_NODEW_DESC *d) { return {XtIsSensitive(d->button_start) != 0, XtIsSensitive(d->button_stop) != 0}; }

// A command run: the box it showed over the window and what it asked to open.
struct Outcome {
  Box box;
  // This is the growth of the global request counter during the command, not its total, so earlier
  // commands do not show in it.
  NB_ULONG opened;  // requests made
  VGA_NODEW_OPEN_REQUEST request;
};
// Calls the command directly, without client or call data, so it runs whether or not its button is
// sensitive. The last request is blanked first, so a command that asks for nothing leaves an empty
// request rather than the previous one. Without a widget the command sees the Add menu entry as
// its caller.
Outcome run(VGA_NODEW_DESC *desc, XtCallbackProc command, Widget w = nullptr) {
  const NB_ULONG before = gvga_nodew_open_count;
  gvga_nodew_last_open = VGA_NODEW_OPEN_REQUEST{};
  command(w ? w : desc->menu_item_add, nullptr, nullptr);
  app_settle();
  Outcome o{box_of(&desc->common), gvga_nodew_open_count - before, gvga_nodew_last_open};
  // The box is copied into the outcome before it is answered, so callers can still check its text
  // and type after it has gone. Answering it keeps it from being taken for the next command's box.
  if (o.box.open) answer_box(&desc->common);
  return o;
}
std::string text_of(NB_USHORT message) { return box_text(message, ""); }

// While it lives, requests of these kinds find no display procedure and are
// answered with the not-available box, as every request is before its
// dialog exists: the checks in front of a command are seen on their own.
struct WithoutOpenProcs {
  // Holds each kind with the procedure it had, which may be null, so that the destructor can put
  // back exactly what was there.
  std::vector<std::pair<NB_USHORT, VGA_OPEN_PROC>> saved;
  explicit WithoutOpenProcs(std::initializer_list<NB_USHORT> kinds) {
    // Each kind should be listed once. For a repeated kind the second pass would save the null
    // just stored, and the destructor, going in the same order, would put that null back last.
    for (NB_USHORT k : kinds) {
      saved.emplace_back(k, vga_get_open_proc(k));
      vga_set_open_proc(k, nullptr);
    }
  }
  // Runs at the end of the scope, also when an ASSERT leaves the test early, so the procedures
  // come back for the tests that follow.
  ~WithoutOpenProcs() {
    for (auto &[k, proc] : saved) vga_set_open_proc(k, proc);
  }
};
}  // namespace

// ================================================================ the checks of the menu commands
TEST_F(NodeCommands, EachMenuCommandRunsItsChecksInOrderAndOpensOnlyWhenTheyPass) {
  // VGA_NODEW_OPEN_REM_NODE is left out on purpose of this list: the last part of the test needs
  // the remote node dialog to open for real.
  WithoutOpenProcs built({VGA_NODEW_OPEN_TRACING, VGA_NODEW_OPEN_HPR_WINDOW, VGA_NODEW_OPEN_NODE_DIALOG,
                          VGA_NODEW_OPEN_PLU_DEF, VGA_NODEW_OPEN_MODE_WINDOW, VGA_NODEW_OPEN_LULID,
                          VGA_NODEW_OPEN_LU62, VGA_NODEW_OPEN_DOWN_LU,
                          VGA_NODEW_OPEN_TN_WINDOW, VGA_NODEW_OPEN_CL_SECURITY,
                          VGA_NODEW_OPEN_SL_SECURITY});
  VGA_NODEW_DESC *spare = open_node_window("spare");
  ASSERT_NE(spare, nullptr);
  VGA_NODE *node = node_named("spare");
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_UNCONFIGURED);
  ASSERT_EQ(node->port_tree.first, nullptr) << "the cases of a configured node without a port";
  // The node only borrows this buffer. The cases switch the pointer between it and null, and it is
  // null again at the end, so the node keeps no reference to the test's memory.
  static unsigned char mistra[VGA_MISTRA_DEFAULTS_LEN];
  // UNCONFIGURED sets that node state; the other two set the stopped state, and MISTRA_ONLY adds
  // the APPC over IP defaults. None of them has a port, as asserted above. The same command can
  // thus meet different checks: primary LU 0 gives 776 on the unconfigured node and 771 on the
  // configured one without a port.
  enum Setup { UNCONFIGURED, NO_PORT, MISTRA_ONLY };
  struct Case {
    Setup setup;
    XtCallbackProc command;
    const char *name;
    NB_USHORT message;  // 1453: the not-available box of an opened dialog
    const char *key;
    NB_USHORT what;     // with 1453
    // Tells apart commands that share one kind of request: partner LU, alias and wildcard all ask
    // for VGA_NODEW_OPEN_PLU_DEF, with 0, 1 and 2 here.
    NB_ULONG arg;
  } cases[] = {
      // An unconfigured node: 215, or the entry's own message.
      {UNCONFIGURED, vga_nodew_plu_def, "partner LU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_alias_def, "alias", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_wildcard_def, "wildcard", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_remote_system, "remote node", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_indep_local_lu, "local LU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_dep_local_lu, "dependent LU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_ls_routing_def, "LS routing", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_mode_cos, "modes", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_tp_def, "TPs", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_cl_security, "conversation security", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_sl_security, "session security", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_3270_lu, "3270 LU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_lu0, "LU 0", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_dslu, "downstream LU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_dlur_pu, "DLUR PU", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_tn_server, "TN server", 215, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_mistra, "APPC over IP", 772, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_tracing, "tracing", 773, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_hpr, "HPR", 774, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_primary_line, "primary line", 775, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_primary_lu0, "primary LU 0", 776, "tasknode", 0, 0},
      {UNCONFIGURED, vga_nodew_add_items, "Add", 215, "tasknode", 0, 0},
      // Node parameters does not look at the node state.
      {UNCONFIGURED, vga_nodew_node_params, "node parameters", 1453, "notavailable", VGA_NODEW_OPEN_NODE_DIALOG, 0},
      {UNCONFIGURED, vga_nodew_dir, "directory", 1452, "", 0, 0},
      {UNCONFIGURED, vga_nodew_cn, "connection networks", 1452, "", 0, 0},
      // Configured, without a port.
      {NO_PORT, vga_nodew_plu_def, "partner LU", 768, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_indep_local_lu, "local LU", 768, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_mode_cos, "modes", 768, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_dep_local_lu, "dependent LU", 768, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_ls_routing_def, "LS routing", 768, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_3270_lu, "3270 LU", 770, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_3270_printer, "3270 printer", 770, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_rje_lu, "RJE LU", 770, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_secondary_lu0, "secondary LU 0", 770, "taskconn", 0, 0},
      {NO_PORT, vga_nodew_add_dslu, "downstream LU", 668, "taskdspu", 0, 0},
      {NO_PORT, vga_nodew_add_dlur_pu, "DLUR PU", 778, "taskdlur", 0, 0},
      {NO_PORT, vga_nodew_primary_lu0, "primary LU 0", 771, "tasklu0", 0, 0},
      {NO_PORT, vga_nodew_primary_line, "primary line", 1453, "notavailable", VGA_NODEW_OPEN_LULID, 0},
      {NO_PORT, vga_nodew_tracing, "tracing", 1453, "notavailable", VGA_NODEW_OPEN_TRACING, 0},
      {NO_PORT, vga_nodew_tn_server, "TN server", 1453, "notavailable", VGA_NODEW_OPEN_TN_WINDOW, 0},
      // APPC over IP defaults without a port are connectivity.
      {MISTRA_ONLY, vga_nodew_plu_def, "partner LU", 1453, "notavailable", VGA_NODEW_OPEN_PLU_DEF, 0},
      {MISTRA_ONLY, vga_nodew_alias_def, "alias", 1453, "notavailable", VGA_NODEW_OPEN_PLU_DEF, 1},
      {MISTRA_ONLY, vga_nodew_wildcard_def, "wildcard", 1453, "notavailable", VGA_NODEW_OPEN_PLU_DEF, 2},
      {MISTRA_ONLY, vga_nodew_add_indep_local_lu, "local LU", 1453, "notavailable", VGA_NODEW_OPEN_LU62, 0},
      {MISTRA_ONLY, vga_nodew_mode_cos, "modes", 1453, "notavailable", VGA_NODEW_OPEN_MODE_WINDOW, 0},
      {MISTRA_ONLY, vga_nodew_cl_security, "conversation security", 1453, "notavailable", VGA_NODEW_OPEN_CL_SECURITY, 0},
      {MISTRA_ONLY, vga_nodew_sl_security, "session security", 1453, "notavailable", VGA_NODEW_OPEN_SL_SECURITY, 0},
      // ... but dependent LU 6.2s and LS routing still need a port.
      {MISTRA_ONLY, vga_nodew_add_dep_local_lu, "dependent LU", 768, "taskconn", 0, 0},
      {MISTRA_ONLY, vga_nodew_ls_routing_def, "LS routing", 768, "taskconn", 0, 0},
  };
  // The loop writes the node state directly into the record, without any start or stop, so the
  // value found at the beginning is kept for the end.
  const NB_ULONG saved_state = node->node_state;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    node->node_state = c.setup == UNCONFIGURED ? VGA_NODE_STATE_UNCONFIGURED : VGA_NODE_STATE_STOPPED;
    node->mistra_defaults = c.setup == MISTRA_ONLY ? mistra : nullptr;
    // Each case begins with the same pane and nothing selected, so neither an earlier case nor a
    // selected line can influence the command.
    select_pane(spare, VGA_NODEW_PANE_LINKS);
    Outcome o = run(spare, c.command);
    // A box is expected in both outcomes: a refusal shows its own message, and a request that
    // passed the checks ends in the not-available box because its procedure was taken away.
    ASSERT_TRUE(o.box.open);
    EXPECT_EQ(o.box.type, VGA_BOX_INFO);
    EXPECT_EQ(o.box.help, c.key);
    EXPECT_EQ(o.box.text, text_of(c.message));
    if (c.message == 1453) {
      // The request is counted and recorded even though nothing can display it, which is what lets
      // the test see that the checks were passed.
      EXPECT_EQ(o.opened, 1u);
      EXPECT_EQ(o.request.what, c.what);
      EXPECT_EQ(o.request.node, node);
      EXPECT_EQ(o.request.arg, c.arg);
    } else {
      EXPECT_EQ(o.opened, 0u) << "a refused command opens nothing";
    }
  }
  // APPC over IP defaults are connectivity enough for the remote node dialog, which opens.
  node->node_state = VGA_NODE_STATE_STOPPED;
  node->mistra_defaults = mistra;
  // This kind kept its procedure, so the request leads to a dialog instead of a box. Compare the
  // partner LU case with the same setup, which ends in 1453.
  Outcome remote = run(spare, vga_nodew_add_remote_system);
  EXPECT_FALSE(remote.box.open);
  EXPECT_EQ(remote.opened, 1u);
  EXPECT_EQ(remote.request.what, VGA_NODEW_OPEN_REM_NODE);
  // The dialog is looked up by its identifier, and exactly one is expected; a second one would
  // mean that the command opened it twice or that an earlier one was left behind.
  std::vector<VGA_DIALOG_DESC *> shown = displayed_dialogs(VGA_UID_REMND);
  ASSERT_EQ(shown.size(), 1u);
  // The dialog is closed while the node still has the state it was opened with; only then are the
  // defaults and the node state put back.
  vga_close_children(shown[0], 1, 0);
  node->mistra_defaults = nullptr;
  node->node_state = saved_state;
}

// The refusals on an unconfigured node send the user to the node parameters:
// they name that menu entry and its menu as the window labels them.
TEST_F(NodeCommands, UnconfiguredNodeRefusalsNameTheMenuEntryAsTheMenuLabelsIt) {
  VGA_NODEW_DESC *spare = open_node_window("spare");
  ASSERT_NE(spare, nullptr);
  // The leading asterisk lets Xt find the widget at any depth under the shell, so the lookup does
  // not depend on how the menus are nested.
  Widget entry = XtNameToWidget(spare->common.shell, "*nodewMenuParamsButton");
  Widget menu = XtNameToWidget(spare->common.shell, "*nodewMenuNodeCascade");
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(menu, nullptr);
  // The labels are read from the live widgets, not written out here, so renaming a menu entry
  // without its messages makes the test fail.
  const std::string entry_label = app_label(entry), menu_label = app_label(menu);
  // These are the six messages the commands give on an unconfigured node: the general 215 and the
  // five that belong to single entries.
  for (NB_USHORT m : {VMSG(215), VMSG(772), VMSG(773), VMSG(774), VMSG(775), VMSG(776)}) {
    SCOPED_TRACE(m);
    const std::string text = vga_msg(m);
    // The entry has to appear in double quotes and the menu's label has to be followed by the word
    // menu, so a chance mention of either label elsewhere in the sentence is less likely to pass.
    EXPECT_NE(text.find("\"" + entry_label + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(menu_label + " menu"), std::string::npos) << text;
  }
}

TEST_F(NodeCommands, CommandsOnAConfiguredNodeWithItsResourcesOpenTheirDialogs) {
  WithoutOpenProcs built({VGA_NODEW_OPEN_HPR_WINDOW, VGA_NODEW_OPEN_LU03, VGA_NODEW_OPEN_PU, VGA_NODEW_OPEN_LU62,
                          VGA_NODEW_OPEN_DOWN_LU});
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  // Checked before the table, so that a sample domain with an empty down_pu_tree stops the test
  // here and not as an unexpected refusal in the downstream LU case.
  ASSERT_NE(node->down_pu_tree.first, nullptr);
  struct Case {
    XtCallbackProc command;
    const char *name;
    NB_USHORT what;
    // Five of the entries ask for VGA_NODEW_OPEN_LU03 and differ only in these two values. The
    // first is not enough by itself: 3270 LU and secondary LU 0 both send 2, and only the second
    // value, 0 against 1, separates them.
    NB_ULONG arg, arg2;
  } cases[] = {
      {vga_nodew_add_dep_local_lu, "dependent LU", VGA_NODEW_OPEN_LU62, 1, 0},
      {vga_nodew_add_3270_lu, "3270 LU", VGA_NODEW_OPEN_LU03, 2, 0},
      {vga_nodew_add_3270_printer, "3270 printer", VGA_NODEW_OPEN_LU03, 128, 0},
      {vga_nodew_add_rje_lu, "RJE LU", VGA_NODEW_OPEN_LU03, 32, 0},
      {vga_nodew_add_lu0, "LU 0", VGA_NODEW_OPEN_LU03, 255, 0},
      {vga_nodew_secondary_lu0, "secondary LU 0", VGA_NODEW_OPEN_LU03, 2, 1},
      {vga_nodew_add_dslu, "downstream LU", VGA_NODEW_OPEN_DOWN_LU, 0, 0},
      {vga_nodew_add_dlur_pu, "DLUR PU", VGA_NODEW_OPEN_PU, 0, 0},
      {vga_nodew_hpr, "HPR", VGA_NODEW_OPEN_HPR_WINDOW, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run(desc, c.command);
    EXPECT_EQ(o.box.help, "notavailable");
    EXPECT_EQ(o.box.text, text_of(1453));
    // An ASSERT, because the request checked below would be the blank one if nothing had been
    // asked for.
    ASSERT_EQ(o.opened, 1u);
    EXPECT_EQ(o.request.what, c.what);
    EXPECT_EQ(o.request.arg, c.arg);
    EXPECT_EQ(o.request.arg2, c.arg2);
    EXPECT_EQ(o.request.record, nullptr) << "a new definition";
  }
  // HPR: a LEN node, then HPR switched off in the node's parameters.
  const NB_UCHAR type = VGA_NODE_DATA::node_type::get(node->node_data);
  // Both settings are read before either is changed, since each of the two refusals below is
  // provoked by altering one of them in the live node data.
  const NB_UCHAR hpr = VGA_NODE_DATA::hpr_support::get(node->node_data);
  VGA_NODE_DATA::node_type::set(node->node_data, 1);
  Outcome len = run(desc, vga_nodew_hpr);
  EXPECT_EQ(len.box.help, "lennodenohpr");
  EXPECT_EQ(len.box.text, text_of(693));
  // The node type is put back before HPR is switched off, so the second refusal can only come from
  // the HPR setting and the two messages are not mixed up.
  VGA_NODE_DATA::node_type::set(node->node_data, type);
  VGA_NODE_DATA::hpr_support::set(node->node_data, 0);
  Outcome off = run(desc, vga_nodew_hpr);
  EXPECT_EQ(off.box.help, "hprdisablednohpr");
  EXPECT_EQ(off.box.text, text_of(692));
  // One sum covers both runs: it is zero only if neither refused command made a request.
  EXPECT_EQ(len.opened + off.opened, 0u);
  VGA_NODE_DATA::hpr_support::set(node->node_data, hpr);
  // The RJE workstation window needs the domain configuration file first.
  const NB_ULONG config = gvga_system->config_file_target;
  // A zero target is how the command sees that there is no domain configuration file. The value
  // belongs to the whole system, not to this node, so it is restored straight after the one
  // command that needs it.
  gvga_system->config_file_target = 0;
  Outcome no_file = run(desc, vga_nodew_rje_wkstn);
  EXPECT_EQ(no_file.box.help, "mastercfg");
  EXPECT_EQ(no_file.box.text, text_of(218));
  gvga_system->config_file_target = config;
}

TEST_F(NodeCommands, LsRoutingPreselectsTheLocalLuOfASelectedEntryOrTitleOnly) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *lus = &node->lu_viewer_root;
  VGA_VIEWER_ITEM *entry = line_of(lus, VGA_VIEWER_LSR);
  VGA_VIEWER_ITEM *title = line_of(lus, VGA_VIEWER_LSR_TITLE);
  VGA_VIEWER_ITEM *lu = line_of(lus, VGA_VIEWER_LU62);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(lu, nullptr);
  // The two kinds of line lead to the local LU differently: an entry's data is the routing record,
  // whose parent is the LU, while a title's data is used as the LU itself.
  VGA_LU62 *owner = static_cast<VGA_LS_ROUTING *>(entry->data)->parent;
  struct Case {
    VGA_VIEWER_ITEM *selected;
    const char *name;
    // Null for the local LU line: although an LU is selected there, it is not passed on as a
    // preselection, neither by the LS routing command nor by Add.
    void *lu;                // preselected by the LS routing entry
    NB_USHORT add_what;      // what Add in the pane opens
  } cases[] = {
      {entry, "entry", owner, VGA_NODEW_OPEN_LS_ROUTING},
      {title, "title", title->data, VGA_NODEW_OPEN_LS_ROUTING},
      {lu, "local LU", nullptr, VGA_NODEW_OPEN_LU62},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Pressing a line also selects the pane it stands in, which the next check confirms, since Add
    // goes by that pane.
    press_line(lus, c.selected);
    ASSERT_EQ(desc->selected_pane, vga_nodew_pane_form(desc, VGA_NODEW_PANE_LUS));
    // No display procedure is taken away in this test, so what appears on the screen depends on
    // the kind of dialog. Only the recorded request is checked, not the box.
    Outcome def = run(desc, vga_nodew_ls_routing_def);
    ASSERT_EQ(def.opened, 1u);
    EXPECT_EQ(def.request.what, VGA_NODEW_OPEN_LS_ROUTING);
    EXPECT_EQ(def.request.extra, c.lu);
    // The toolbar's Add button is passed as the caller, so Add decides by the selection in the
    // pane. For the routing entry and title it asks for the same dialog as the menu command; for
    // the LU line it asks for a new local LU.
    Outcome add = run(desc, vga_nodew_add_items, desc->button_add_icon);
    ASSERT_EQ(add.opened, 1u);
    EXPECT_EQ(add.request.what, c.add_what);
    EXPECT_EQ(add.request.extra, c.lu);
  }
}

// ================================================================ Add
TEST_F(NodeCommands, AddLooksAtTheCallingWidgetThenAtTheSelectedPane) {
  VGA_NODEW_DESC *central = open_node_window("central");
  VGA_NODEW_DESC *spare = open_node_window("spare");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(spare, nullptr);
  VGA_NODE *spare_node = node_named("spare");
  const NB_ULONG saved_state = spare_node->node_state;
  spare_node->node_state = VGA_NODE_STATE_STOPPED;  // configured, without connectivity
  WithoutOpenProcs built({VGA_NODEW_OPEN_NODE_CONTEXT_ADD, VGA_NODEW_OPEN_RS_CONTEXT_ADD, VGA_NODEW_OPEN_LU62,
                          VGA_NODEW_OPEN_DOWN_LU});
  enum From { PORT_ENTRY, LS_ENTRY, BUTTON };
  // The calling widget comes before the pane. With the remote systems pane selected, the Port
  // entry still asks for VGA_NODEW_OPEN_NODE_CONTEXT_ADD with 1 and 2, while the toolbar button on
  // the same pane asks for VGA_NODEW_OPEN_RS_CONTEXT_ADD with 0 and 0.
  struct Case {
    VGA_NODEW_DESC *desc;
    From from;
    int pane;  // -1 the server form
    const char *name;
    // Needed as a column because one refusal differs: the Link Station entry without a port shows
    // an error box, while the other rows expect an information box.
    NB_ULONG box_type;
    NB_USHORT message;
    const char *key;
    NB_USHORT what;
    // For the node's own Add these say what was asked for: 1 and 2 from the Port entry, 1 and 3
    // from the Link Station entry, 0 and 0 from the button, which leaves the choice open.
    NB_ULONG arg, arg2;
  } cases[] = {
      {central, PORT_ENTRY, VGA_NODEW_PANE_REMOTE, "Port entry", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 1, 2},
      {central, LS_ENTRY, VGA_NODEW_PANE_REMOTE, "Link Station entry", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 1, 3},
      {spare, PORT_ENTRY, VGA_NODEW_PANE_LINKS, "Port entry, no port", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 1, 2},
      {spare, LS_ENTRY, VGA_NODEW_PANE_LINKS, "Link Station entry, no port", VGA_BOX_ERROR, 478, "taskconn", 0, 0, 0},
      {central, BUTTON, VGA_NODEW_PANE_LINKS, "connectivity pane", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 0, 0},
      {central, BUTTON, -1, "server form", VGA_BOX_INFO, 1453, "notavailable", VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 0, 0},
      {central, BUTTON, VGA_NODEW_PANE_LUS, "local LUs pane", VGA_BOX_INFO, 1453, "notavailable", VGA_NODEW_OPEN_LU62,
       0, 0},
      {central, BUTTON, VGA_NODEW_PANE_REMOTE, "remote systems pane", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_RS_CONTEXT_ADD, 0, 0},
      {spare, BUTTON, VGA_NODEW_PANE_LINKS, "connectivity pane, no port", VGA_BOX_INFO, 1453, "notavailable",
       VGA_NODEW_OPEN_NODE_CONTEXT_ADD, 0, 0},
      {spare, BUTTON, VGA_NODEW_PANE_LUS, "local LUs pane, no port", VGA_BOX_INFO, 768, "taskconn", 0, 0, 0},
      {spare, BUTTON, VGA_NODEW_PANE_REMOTE, "remote systems pane, no port", VGA_BOX_INFO, 768, "taskconn", 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pane < 0) {
      // The server form is not one of the numbered panes, so it cannot go through select_pane and
      // is selected here by its widget.
      vga_nodew_clear_selection(static_cast<VGA_NODE *>(c.desc->common.parent_item));
      vga_nodew_pane_selection(c.desc, c.desc->server);
    } else {
      select_pane(c.desc, c.pane);
    }
    // The command is the same for all three origins; only the widget handed to it changes.
    Widget w = c.from == PORT_ENTRY ? c.desc->menu_item_port : c.from == LS_ENTRY ? c.desc->menu_item_ls
                                                                                   : c.desc->button_add_icon;
    Outcome o = run(c.desc, vga_nodew_add_items, w);
    ASSERT_TRUE(o.box.open);
    EXPECT_EQ(o.box.type, c.box_type);
    EXPECT_EQ(o.box.help, c.key);
    EXPECT_EQ(o.box.text, text_of(c.message));
    // A box opens in every case, so the request counter is what separates a passed check from a
    // refusal.
    EXPECT_EQ(o.opened, c.message == 1453 ? 1u : 0u);
    if (c.message == 1453) {
      EXPECT_EQ(o.request.what, c.what);
      EXPECT_EQ(o.request.arg, c.arg);
      EXPECT_EQ(o.request.arg2, c.arg2);
    }
  }
  // The spare node is shared with the other tests, some of which expect to find it unconfigured.
  spare_node->node_state = saved_state;
}

// ================================================================ Start and Stop
namespace {
// Runs the pump until cond holds (answers and indications arrive through it).
bool settle_until(const std::function<bool()> &cond) { return app_run_until(cond, 5000); }
}  // namespace

TEST_F(NodeCommands, StartAndStopOfAPortAndALinkStationFollowTheAnswersInTheLineAndTheToolbar) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  ASSERT_EQ(node->node_state, VGA_NODE_STATE_ACTIVE);
  VGA_VIEWER_ROOT *links = &node->connectivity_viewer_root;
  // The name is compared over the six characters of the wanted text only, because the record's
  // name field may go on after them. A port whose longer name began the same way would match too.
  VGA_VIEWER_ITEM *port_line = line_of(links, VGA_VIEWER_PORT, [](void *d) {
    return named(static_cast<VGA_PORT *>(d)->name, "SDLCP0");
  });
  ASSERT_NE(port_line, nullptr);
  auto *port = static_cast<VGA_PORT *>(port_line->data);
  // The whole sequence below counts on a stopped port: 0 is the stopped state and 1 the active one
  // in the checks that follow.
  ASSERT_EQ(VGA_PORT_ENTRY::state::get(port->vcb), 0);
  auto state_word = [](NB_USHORT m) {
    // The state column of a line's message ("%1%%t10%Starting%t22%%2").
    std::string s = vga_msg(m);
    // Takes the text between the two column marks. In the example above, %t10% is found at 3, so a
    // is 8; %t22% is found at 16, so b is 16 and the 8 characters from 8 on are Starting. The
    // message must contain both marks.
    const std::size_t a = s.find("%t10%") + 5, b = s.find("%t22%");
    return s.substr(a, b - a);
  };

  // Start: the DLC, then the port, whose answer is held for a while.
  press_line(links, port_line);
  EXPECT_TRUE(buttons(desc).start);
  EXPECT_FALSE(buttons(desc).stop);
  nofsim::clear_received();
  // The simulator keeps back its answer to the port start, which makes the short starting state
  // last long enough to be looked at. It has to be set before the button is pressed.
  nofsim::hold(NAP_START_PORT);
  app_press(desc->button_start_icon);
  // Waiting for the held request proves that the port start has reached the simulator, so the line
  // and buttons are looked at in the middle of the start.
  ASSERT_TRUE(settle_until([] { return nofsim::held_count() == 1; }));
  app_settle();
  // The whole list is compared, so an extra request or the opposite order fails as well.
  EXPECT_EQ(nofsim::received_opcodes(), (std::vector<NB_USHORT>{VGA_OPC_START_DLC, NAP_START_PORT}));
  EXPECT_NE(line_text(port_line).find(state_word(812)), std::string::npos) << line_text(port_line);
  // While the start is pending the toolbar already offers Stop and no longer Start, the same pair
  // as for an active port.
  EXPECT_FALSE(buttons(desc).start) << "a starting port is not started again";
  EXPECT_TRUE(buttons(desc).stop);
  EXPECT_EQ(nofsim::release(1), 1);
  // The wait is on the port's record; the settling after it lets the window finish redrawing the
  // line and the buttons before they are read.
  ASSERT_TRUE(settle_until([&] { return VGA_PORT_ENTRY::state::get(port->vcb) == 1; }));
  app_settle();
  EXPECT_NE(line_text(port_line).find(state_word(810)), std::string::npos) << line_text(port_line);
  EXPECT_FALSE(buttons(desc).start);
  EXPECT_TRUE(buttons(desc).stop);
  // Holding must end here: starting the link station further down sends NAP_START_PORT again, and
  // a held answer would keep that start from completing.
  nofsim::stop_holding();
  app_screenshot("node_window_port_started");

  // A status indication: the port goes down elsewhere.
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCP0", "inactive"));
  ASSERT_TRUE(settle_until([&] { return VGA_PORT_ENTRY::state::get(port->vcb) == 0; }));
  app_settle();
  EXPECT_NE(line_text(port_line).find(state_word(811)), std::string::npos) << line_text(port_line);
  EXPECT_TRUE(buttons(desc).start);
  EXPECT_FALSE(buttons(desc).stop);
  // The port is brought up again because the Stop part that follows needs an active one.
  ASSERT_TRUE(nofsim::set_state("central", "port", "SDLCP0", "active"));
  ASSERT_TRUE(settle_until([&] { return VGA_PORT_ENTRY::state::get(port->vcb) == 1; }));
  app_settle();
  EXPECT_TRUE(buttons(desc).stop);

  // Stop asks first; OK sends the stop.
  nofsim::clear_received();
  app_press(desc->button_stop_icon);
  app_settle();
  Box confirm = box_of(&desc->common);
  ASSERT_TRUE(confirm.open);
  EXPECT_EQ(confirm.type, VGA_BOX_QUESTION);
  EXPECT_TRUE(nofsim::received().empty()) << "nothing before the answer";
  EXPECT_TRUE(answer_box(&desc->common));
  ASSERT_TRUE(settle_until([&] { return VGA_PORT_ENTRY::state::get(port->vcb) == 0; }));
  app_settle();
  // An ASSERT, since front() on an empty list is undefined. Only the first request is fixed;
  // others may follow the stop.
  ASSERT_FALSE(nofsim::received_opcodes().empty());
  EXPECT_EQ(nofsim::received_opcodes().front(), NAP_STOP_PORT);
  EXPECT_NE(line_text(port_line).find(state_word(811)), std::string::npos) << line_text(port_line);
  EXPECT_TRUE(buttons(desc).start);
  EXPECT_FALSE(buttons(desc).stop);

  // A link station on a stopped port: DLC, port and link station in turn.
  VGA_VIEWER_ITEM *ls_line = line_of(links, VGA_VIEWER_LS, [](void *d) {
    return named(static_cast<VGA_LS *>(d)->name, "OLDLS");
  });
  // A link station may be listed under either of two line types, so the second is tried when the
  // first finds nothing.
  if (ls_line == nullptr) ls_line = line_of(links, VGA_VIEWER_LS_FLAT, [](void *d) {
    return named(static_cast<VGA_LS *>(d)->name, "OLDLS");
  });
  ASSERT_NE(ls_line, nullptr);
  auto *ls = static_cast<VGA_LS *>(ls_line->data);
  press_line(links, ls_line);
  // Start is offered although the port below the link station is stopped, because starting the
  // station brings up what it needs.
  ASSERT_TRUE(buttons(desc).start);
  nofsim::clear_received();
  app_press(desc->button_start_icon);
  app_settle();
  // Not enabled for activation: the start link station dialog asks first.
  if (VGA_LS_ENTRY::activation::get(ls->vcb) == 0) {
    EXPECT_TRUE(nofsim::received().empty()) << "nothing before the answer";
    // The question comes from a dialog of its own and not from a message box over the window, so
    // its OK button is looked up by widget name and pressed.
    Widget ok = app_find("*strtlOKButton");
    ASSERT_NE(ok, nullptr);
    app_press(ok);
  }
  ASSERT_TRUE(settle_until([&] { return VGA_LS_ENTRY::state::get(ls->vcb) == 1; }));
  app_settle();
  // A copy is taken once the link station is active, so the checks below all look at the same
  // list.
  std::vector<NB_USHORT> sent = nofsim::received_opcodes();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), VGA_OPC_START_DLC) << "the stopped port's DLC first";
  // The DLC start must come first; the port and link station starts only have to be present, and
  // their order is not checked here.
  EXPECT_NE(std::find(sent.begin(), sent.end(), NAP_START_PORT), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), NAP_START_LS), sent.end());
  EXPECT_NE(line_text(ls_line).find(state_word(814)), std::string::npos) << line_text(ls_line);
  EXPECT_FALSE(buttons(desc).start);
  EXPECT_TRUE(buttons(desc).stop);
  app_screenshot("node_window_ls_started");

  // And stopped again: the stop link station dialog asks, Stop first.
  nofsim::clear_received();
  // Unlike the port, whose Stop shows a question box, the link station brings up a dialog, again
  // answered through its OK button.
  app_press(desc->button_stop_icon);
  app_settle();
  EXPECT_TRUE(nofsim::received().empty()) << "nothing before the answer";
  Widget stop_ok = app_find("*stoplOKButton");
  ASSERT_NE(stop_ok, nullptr);
  app_press(stop_ok);
  ASSERT_TRUE(settle_until([&] { return VGA_LS_ENTRY::state::get(ls->vcb) == 0; }));
  app_settle();
  ASSERT_FALSE(nofsim::received_opcodes().empty());
  EXPECT_EQ(nofsim::received_opcodes().front(), NAP_STOP_LS);
  // Checked by absence: the word shown while the link station was active must have gone from the
  // line.
  EXPECT_EQ(line_text(ls_line).find(state_word(814)), std::string::npos) << line_text(ls_line);
  EXPECT_TRUE(buttons(desc).start);
  // An on-demand link station keeps Stop, which disables it.
  EXPECT_EQ(buttons(desc).stop, VGA_LS_ENTRY::activation::get(ls->vcb) != 0);
  // Guards the whole run: none of the starts, stops and indications may have left an exit code
  // behind.
  EXPECT_EQ(gvga_exit_code, 0);
}

TEST_F(NodeCommands, ReadOnlyStartAndStopShowTheReadOnlyErrorAndSendNothing) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ITEM *port_line = line_of(&node->connectivity_viewer_root, VGA_VIEWER_PORT, [](void *d) {
    return static_cast<VGA_PORT *>(d)->corr != 0;
  });
  ASSERT_NE(port_line, nullptr);
  // A global that affects the whole program, so it is saved here and put back after the last case.
  const NB_USHORT saved = gvga_read_only;
  gvga_read_only = 1;
  struct Case {
    XtCallbackProc command;
    // True selects the server form, which makes Start and Stop mean the node itself; false selects
    // the port's line.
    bool server;
    const char *name;
  } cases[] = {{vga_nodew_start, false, "Start a port"}, {vga_nodew_stop, false, "Stop a port"},
               {vga_nodew_start, true, "Start the node"}, {vga_nodew_stop, true, "Stop the node"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.server) {
      vga_nodew_clear_selection(node);
      vga_nodew_pane_selection(desc, desc->server);
    } else {
      // The line is pressed again in each case, because the commands act on the current selection
      // and not on an argument.
      press_line(&node->connectivity_viewer_root, port_line);
    }
    nofsim::clear_received();
    // Run directly and not by pressing the toolbar, so Start and Stop both reach their read-only
    // check whatever the port's state has done to the buttons. The Start icon is passed in all
    // four cases; the command itself comes from the table.
    Outcome o = run(desc, c.command, desc->button_start_icon);
    ASSERT_TRUE(o.box.open);
    EXPECT_EQ(o.box.type, VGA_BOX_ERROR);
    EXPECT_EQ(o.box.help, "readonly");
    EXPECT_EQ(o.box.text, box_text(607, "s", "sna"));
    EXPECT_TRUE(nofsim::received().empty());
    // The refusal was already answered inside run, so a box that is open now would be a question
    // shown after it.
    EXPECT_FALSE(box_of(&desc->common).open) << "no confirmation after the refusal";
  }
  gvga_read_only = saved;
}

// ================================================================ the server button
TEST_F(NodeCommands, TheServerButtonOpensOnADoubleClickOrReturnOnly) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  WithoutOpenProcs built({VGA_NODEW_OPEN_NODE_DIALOG});
  // Taken before the single click and used again after the double click, so the later check for
  // one more request covers both steps together.
  const NB_ULONG before = gvga_nodew_open_count;
  app_press(desc->icon_server);
  app_settle();
  EXPECT_EQ(desc->selected_pane, desc->server);
  EXPECT_FALSE(box_of(&desc->common).open) << "a single click only selects";
  EXPECT_EQ(gvga_nodew_open_count, before);

  // The double click is imitated by calling the button's activate callbacks with a click count of
  // 2, which does not depend on the timing of two real presses.
  XmPushButtonCallbackStruct cbs{};
  cbs.reason = XmCR_ACTIVATE;
  cbs.click_count = 2;
  XtCallCallbacks(desc->icon_server, XmNactivateCallback, &cbs);
  app_settle();
  EXPECT_EQ(gvga_nodew_open_count, before + 1);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_NODE_DIALOG);
  EXPECT_EQ(box_of(&desc->common).help, "notavailable");
  EXPECT_TRUE(answer_box(&desc->common));

  struct Key {
    KeySym sym;
    bool opens;
  } keys[] = {{XK_Return, true}, {XK_KP_Enter, true}, {XK_space, false}, {XK_a, false}};
  for (const Key &k : keys) {
    SCOPED_TRACE(XKeysymToString(k.sym));
    // Counted afresh for each key, since Return and KP_Enter each add a request to the running
    // total.
    const NB_ULONG count = gvga_nodew_open_count;
    // The event is zeroed, so no modifier is set, and only the fields needed to name the key and
    // its window are filled in.
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = XtDisplay(desc->icon_server);
    ev.xkey.window = XtWindow(desc->icon_server);
    // The X server's current keyboard mapping supplies the keycode. A key that is not on the
    // keyboard gives 0, which the next line rejects, because the handler could not turn it back
    // into the key.
    ev.xkey.keycode = XKeysymToKeycode(ev.xkey.display, k.sym);
    ASSERT_NE(ev.xkey.keycode, 0u);
    // Starts as False, so the check below passes only if the handler itself sets it to True.
    Boolean go_on = False;
    vga_nodew_server_key_input(desc->icon_server, desc, &ev, &go_on);
    app_settle();
    EXPECT_TRUE(go_on) << "the event always goes on to the widget";
    EXPECT_EQ(gvga_nodew_open_count - count, k.opens ? 1u : 0u);
    // Return and KP_Enter leave a not-available box behind; it is removed so that the next key
    // starts with a clear window.
    dismiss_boxes(&desc->common);
  }
}

// ================================================================ Zoom, Copy and double clicks
TEST_F(NodeCommands, ZoomCopyAndDoubleClicksOpenThePortAndLinkStationDialogOfTheDlcKind) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *links = &node->connectivity_viewer_root;
  VGA_VIEWER_ITEM *port_line = line_of(links, VGA_VIEWER_PORT, [](void *d) {
    auto *p = static_cast<VGA_PORT *>(d);
    return p->corr != 0 && p->ls_tree.first != nullptr &&
           VGA_PORT_ENTRY::dlc_type::get(p->vcb) != 1;  // a LAN port: the X.25 card's dialogs check their card
  });
  ASSERT_NE(port_line, nullptr);
  auto *port = static_cast<VGA_PORT *>(port_line->data);
  // The predicate above has made sure that the port has at least one link station, so the first
  // one exists.
  auto *ls = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree));
  // The line is part of the link station record itself, so no search through the viewer is needed.
  VGA_VIEWER_ITEM *ls_line = &ls->viewer;
  // One port stands in for all the kinds: its kind is overwritten in the live record on each round
  // and put back after the loop.
  const NB_UCHAR saved_kind = VGA_PORT_ENTRY::dlc_type::get(port->vcb);
  // Several kinds share a pair of dialogs: 2, 6, 7 and 8 lead to the LLC2 pair, and 11, 129 and
  // 130 to the CHNL pair. Each is listed so that a kind dropped from the program's choice is
  // noticed.
  struct Kind {
    NB_UCHAR kind;
    NB_USHORT port_dialog, ls_dialog;
  } kinds[] = {
      {0, VGA_NODEW_OPEN_SDLC_PORT, VGA_NODEW_OPEN_SDLC_LS},  {1, VGA_NODEW_OPEN_QLLC_PORT, VGA_NODEW_OPEN_QLLC_LS},
      {2, VGA_NODEW_OPEN_LLC2_PORT, VGA_NODEW_OPEN_LLC2_LS},  {6, VGA_NODEW_OPEN_LLC2_PORT, VGA_NODEW_OPEN_LLC2_LS},
      {7, VGA_NODEW_OPEN_LLC2_PORT, VGA_NODEW_OPEN_LLC2_LS},  {8, VGA_NODEW_OPEN_LLC2_PORT, VGA_NODEW_OPEN_LLC2_LS},
      {11, VGA_NODEW_OPEN_CHNL_PORT, VGA_NODEW_OPEN_CHNL_LS}, {129, VGA_NODEW_OPEN_CHNL_PORT, VGA_NODEW_OPEN_CHNL_LS},
      {130, VGA_NODEW_OPEN_CHNL_PORT, VGA_NODEW_OPEN_CHNL_LS}, {15, VGA_NODEW_OPEN_IP_PORT, VGA_NODEW_OPEN_IP_LS},
  };
  for (const Kind &k : kinds) {
    SCOPED_TRACE(int(k.kind));
    VGA_PORT_ENTRY::dlc_type::set(port->vcb, k.kind);
    struct Step {
      VGA_VIEWER_ITEM *line;
      XtCallbackProc command;  // null: a double click on the line
      NB_USHORT copy;
      NB_USHORT what;
      void *record;
      // Expected in the request's argument. Port dialogs are given the card index of the port's
      // parent; link station dialogs get 0.
      NB_ULONG card;
    } steps[] = {
        {port_line, vga_nodew_zoom, 0, k.port_dialog, port, port->parent->card_index},
        {port_line, vga_nodew_copy, 1, k.port_dialog, port, port->parent->card_index},
        {port_line, nullptr, 0, k.port_dialog, port, port->parent->card_index},
        {ls_line, vga_nodew_zoom, 0, k.ls_dialog, ls, 0},
        {ls_line, vga_nodew_copy, 1, k.ls_dialog, ls, 0},
        {ls_line, nullptr, 0, k.ls_dialog, ls, 0},
    };
    for (const Step &s : steps) {
      SCOPED_TRACE(s.command == vga_nodew_zoom ? "zoom" : s.command ? "copy" : "double click");
      // Zoom and Copy take their record from the selected line. The double click carries its
      // record along, but starts from the same selection.
      press_line(links, s.line);
      Outcome o;
      if (s.command) {
        o = run(desc, s.command, desc->button_zoom_icon);
      } else {
        const NB_ULONG before = gvga_nodew_open_count;
        XmDrawnButtonCallbackStruct cbs{};
        cbs.reason = XmCR_ACTIVATE;
        cbs.click_count = 1;
        // The callback is picked from the viewer table by line type and given the line's record,
        // so the click runs the handler that belongs to that kind of line.
        gvga_viewer_desc[s.line->type].act_cb(s.line->data, &cbs);
        EXPECT_EQ(gvga_nodew_open_count, before) << "a single click opens nothing";
        cbs.click_count = 2;
        gvga_viewer_desc[s.line->type].act_cb(s.line->data, &cbs);
        app_settle();
        // Built by hand, because run starts commands with null call data and this handler needs
        // the click count. As in run, the box is copied before it is answered.
        o = Outcome{box_of(&desc->common), gvga_nodew_open_count - before, gvga_nodew_last_open};
        if (o.box.open) answer_box(&desc->common);
      }
      ASSERT_EQ(o.opened, 1u);
      // No procedures are taken away here, so the table of the program decides: a kind without one
      // must show the box, and a kind with one must put a dialog over the window.
      if (vga_get_open_proc(s.what) == nullptr) {
        EXPECT_EQ(o.box.help, "notavailable") << "a dialog not built yet";
      } else {
        // A dialog that is built opens over the window.
        EXPECT_FALSE(o.box.open);
        EXPECT_FALSE(children_of(&desc->common).empty());
        for (VGA_DIALOG_DESC *child : children_of(&desc->common)) {
          // Boxes over the dialog are dismissed before the dialog is closed, and every child is
          // closed before the next step, which would otherwise find it and take it for its own.
          dismiss_boxes(child);
          vga_close_children(child, 1, 1);
        }
      }
      EXPECT_EQ(o.request.what, s.what);
      EXPECT_EQ(o.request.record, s.record);
      // The only thing that tells Copy from Zoom: kind, record and card are the same, and the flag
      // is 1 for Copy and 0 for Zoom.
      EXPECT_EQ(o.request.copy, s.copy);
      EXPECT_EQ(o.request.arg, s.card);
    }
  }
  // The port gets its real kind back before the local PUs are zoomed, since some of their link
  // stations may belong to it.
  VGA_PORT_ENTRY::dlc_type::set(port->vcb, saved_kind);

  // A local PU opens its link station's dialog, a DLUR PU the PU dialog.
  struct Pu {
    bool with_ls;
    NB_USHORT what_not;  // for the link station case, any LS row
  };
  for (VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu;
       pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    // A PU without a line in the viewer cannot be pressed, so it is passed over.
    if (!AVL_IN_TREE(pu->viewer.leaf)) continue;
    press_line(links, &pu->viewer);
    Outcome o = run(desc, vga_nodew_zoom, desc->button_zoom_icon);
    ASSERT_EQ(o.opened, 1u);
    // With a link station, the request must carry that station and not the PU. Its kind is only
    // checked against a lower bound, as the port's DLC kind is not looked up here.
    if (pu->ls_entry) {
      EXPECT_EQ(o.request.record, pu->ls_entry);
      EXPECT_GE(o.request.what, VGA_NODEW_OPEN_SDLC_LS);
    } else {
      EXPECT_EQ(o.request.what, VGA_NODEW_OPEN_PU);
      EXPECT_EQ(o.request.record, pu);
    }
  }
}

// ================================================================ Status
TEST_F(NodeCommands, StatusOpensTheDetailsOfPortsAndLinkStationsAndTheSessionLimitsOfModes) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ITEM *port = line_of(&node->connectivity_viewer_root, VGA_VIEWER_PORT, [](void *d) {
    return static_cast<VGA_PORT *>(d)->corr != 0;
  });
  VGA_VIEWER_ITEM *ls = line_of(&node->connectivity_viewer_root, VGA_VIEWER_LS);
  VGA_VIEWER_ITEM *mode = line_of(&node->lu_viewer_root, VGA_VIEWER_LU62_MODE);
  // Picks a session that can be traced to a mode: the local LU is found by the session's name for
  // it, the partner LU by the name of the session's parent, and the mode by the session's mode
  // name. A failed step gives null and the line is skipped.
  VGA_VIEWER_ITEM *sess = line_of(&node->remote_viewer_root, VGA_VIEWER_REM_SESS, [&](void *d) {
    auto *s = static_cast<VGA_REM_SESS *>(d);
    auto *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, s->local_lu));
    auto *plu = lu ? static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, s->parent->name)) : nullptr;
    return plu && ntl_avl_find(&plu->mode_tree, s->mode) != nullptr;
  });
  ASSERT_NE(port, nullptr);
  ASSERT_NE(ls, nullptr);
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(sess, nullptr);
  auto *s = static_cast<VGA_REM_SESS *>(sess->data);
  // The same lookups as in the predicate, here without null checks, because the line was chosen
  // only if all of them succeeded.
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, s->local_lu));
  VGA_PLU *plu = static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, s->parent->name));
  void *sess_mode = ntl_avl_find(&plu->mode_tree, s->mode);
  struct Case {
    VGA_VIEWER_ROOT *root;
    VGA_VIEWER_ITEM *line;
    const char *name;
    NB_USHORT what;
    // For the remote session this is the mode found under the local LU, not the session's own
    // record, so both session limit cases hand over the same type of record.
    void *record;
  } cases[] = {
      {&node->connectivity_viewer_root, port, "port", VGA_NODEW_OPEN_PORT_DETAILS, port->data},
      {&node->connectivity_viewer_root, ls, "link station", VGA_NODEW_OPEN_LINK_DETAILS, ls->data},
      {&node->lu_viewer_root, mode, "mode", VGA_NODEW_OPEN_SESSION_LIMITS, mode->data},
      {&node->remote_viewer_root, sess, "remote session", VGA_NODEW_OPEN_SESSION_LIMITS, sess_mode},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    press_line(c.root, c.line);
    Outcome o = run(desc, vga_nodew_status, desc->button_status_icon);
    ASSERT_EQ(o.opened, 1u);
    EXPECT_EQ(o.request.what, c.what);
    EXPECT_EQ(o.request.record, c.record);
  }
  // Zoom does nothing on a mode or remote session.
  for (const Case &c : {cases[2], cases[3]}) {
    // Runs for the last two rows of the table, the mode and the remote session, which Status
    // accepts and Zoom ignores.
    press_line(c.root, c.line);
    EXPECT_EQ(run(desc, vga_nodew_zoom, desc->button_zoom_icon).opened, 0u) << c.name;
  }
  // A remote session whose mode is no longer known: nothing.
  unsigned char saved[8];
  std::memcpy(saved, s->mode, 8);
  // Replaces the 8-byte key with a value that is not expected among the partner LU's modes, so the
  // lookup behind Status finds nothing while the line itself stays on the screen.
  std::memset(s->mode, 0xC9, 8);
  press_line(&node->remote_viewer_root, sess);
  Outcome gone = run(desc, vga_nodew_status, desc->button_status_icon);
  EXPECT_EQ(gone.opened, 0u);
  EXPECT_FALSE(gone.box.open);
  // The name belongs to the shared node's record, so it is put back once the outcome has been
  // checked.
  std::memcpy(s->mode, saved, 8);
}

// ================================================================ Start and Stop by item type
TEST_F(NodeCommands, StartAndStopOfLocalLusAndModesGoToTheSessionCommands) {
  // Without its procedure the activate-session dialog does not come up, so the Start cases can
  // look at the request alone and no dialog is left over the window for the Stop cases.
  WithoutOpenProcs built({VGA_NODEW_OPEN_ACTIVATE_SESSION});
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *lus = &node->lu_viewer_root;
  // The LU and the mode are chosen with active sessions, since the last part needs Stop to be
  // available on both lines.
  VGA_VIEWER_ITEM *lu = line_of(lus, VGA_VIEWER_LU62, [](void *d) { return static_cast<VGA_LU62 *>(d)->act_sess_count != 0; });
  VGA_VIEWER_ITEM *mode = line_of(lus, VGA_VIEWER_LU62_MODE, [](void *d) { return static_cast<VGA_MODE *>(d)->act_sess_count != 0; });
  ASSERT_NE(lu, nullptr);
  ASSERT_NE(mode, nullptr);
  auto *m = static_cast<VGA_MODE *>(mode->data);
  // Start opens the activate-session dialog, prefilled from a mode.
  struct StartCase {
    VGA_VIEWER_ITEM *line;
    const char *name;
    // For a mode the record is still the local LU, two levels up through the partner LU, and the
    // mode goes along as the extra. For a local LU there is no extra.
    void *record, *extra;
  } starts[] = {{lu, "local LU", lu->data, nullptr}, {mode, "mode", m->parent->parent, m}};
  for (const StartCase &c : starts) {
    SCOPED_TRACE(c.name);
    press_line(lus, c.line);
    // Start stays available although sessions are already active, because it offers to activate
    // another one.
    ASSERT_TRUE(buttons(desc).start);
    nofsim::clear_received();
    Outcome o = run(desc, vga_nodew_start, desc->button_start_icon);
    ASSERT_EQ(o.opened, 1u);
    EXPECT_EQ(o.request.what, VGA_NODEW_OPEN_ACTIVATE_SESSION);
    EXPECT_EQ(o.request.record, c.record);
    EXPECT_EQ(o.request.extra, c.extra);
    // Start by itself only asks for the dialog; no request goes to the node at this point.
    EXPECT_TRUE(nofsim::received().empty());
  }
  // Stop asks before the sessions are deactivated; Cancel sends nothing.
  for (VGA_VIEWER_ITEM *line : {lu, mode}) {
    press_line(lus, line);
    // An ASSERT, because pressing an insensitive button would do nothing and the missing question
    // would look like a different failure.
    ASSERT_TRUE(buttons(desc).stop);
    nofsim::clear_received();
    const NB_ULONG before = gvga_nodew_open_count;
    // The real button is pressed here and not run, which would answer the question with the
    // default before Cancel could be given.
    app_press(desc->button_stop_icon);
    app_settle();
    Box confirm = box_of(&desc->common);
    ASSERT_TRUE(confirm.open);
    EXPECT_EQ(confirm.type, VGA_BOX_QUESTION);
    EXPECT_TRUE(answer_box(&desc->common, VGA_ANSWER_CANCEL));
    EXPECT_TRUE(nofsim::received().empty());
    // Stop works through the question box alone and must not ask for a dialog the way Start does.
    EXPECT_EQ(gvga_nodew_open_count, before);
  }
}
