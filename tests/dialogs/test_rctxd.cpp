// The remote-system context-add dialog in the running program over the
// sample domain: what Add in the remote systems pane preselects for the
// selected line (a table of cases, a LEN node among them), what OK opens
// through the table of display procedures, and the refusal when the remote
// system went away while the dialog was open.
#include <gtest/gtest.h>

#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

std::vector<VGA_NODEW_OPEN_REQUEST> g_opened;
NB_USHORT record_open(const VGA_NODEW_OPEN_REQUEST &request) {
  g_opened.push_back(request);
  return 1;
}

class RemoteContextAdd : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    for (NB_USHORT kind : {VGA_NODEW_OPEN_REM_NODE, VGA_NODEW_OPEN_PLU_DEF}) {
      saved_[kind] = vga_get_open_proc(kind);
      vga_set_open_proc(kind, record_open);
    }
    g_opened.clear();
  }
  void TearDown() override {
    for (NB_USHORT kind : {VGA_NODEW_OPEN_REM_NODE, VGA_NODEW_OPEN_PLU_DEF}) vga_set_open_proc(kind, saved_[kind]);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_RCTXD)) vga_close_children(d, 1, 1);
    dismiss_boxes(&window_->common);
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_RCTXD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*rctxd") + role).c_str()) : nullptr;
  }
  static bool set(const char *role) { return XmToggleButtonGetState(w(role)) != 0; }
  static bool sensitive(const char *role) { return XtIsSensitive(w(role)) != 0; }
  void add_with(VGA_VIEWER_ITEM *line) {
    VGA_VIEWER_ROOT *remote = &central()->remote_viewer_root;
    if (line != nullptr) {
      press_line(remote, line);
    } else {
      vga_nodew_clear_selection(central());
      vga_nodew_pane_selection(window_, vga_nodew_pane_form(window_, VGA_NODEW_PANE_REMOTE));
    }
    vga_nodew_add_items(window_->button_add_icon, nullptr, nullptr);
    app_settle();
  }
  void ok() {
    app_press(w("OKButton"));
    app_settle();
  }
  // A remote system of the node that is (or is not) defined, with a partner LU line.
  static VGA_REM_SYS *system(bool defined, bool with_partner) {
    VGA_NODE *node = central();
    for (auto *s = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); s;
         s = static_cast<VGA_REM_SYS *>(ntl_avl_next(&s->leaf))) {
      if ((s->real != 0) == defined && (!with_partner || s->remote_plu_tree.first != nullptr)) return s;
    }
    return nullptr;
  }
  static VGA_REM_PLU *partner_of(VGA_REM_SYS *sys) { return static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); }

  VGA_NODEW_DESC *window_ = nullptr;
  VGA_OPEN_PROC saved_[VGA_NODEW_OPEN_COUNT] = {};
};

TEST_F(RemoteContextAdd, TheSelectedLineDecidesTheChoiceAndTheRemoteSystem) {
  VGA_NODE *node = central();
  VGA_REM_SYS *defined = system(true, false);
  VGA_REM_SYS *learned = system(false, true);
  ASSERT_NE(defined, nullptr);
  ASSERT_NE(learned, nullptr);
  ASSERT_NE(node->network_fake_rem_sys, nullptr);
  VGA_REM_PLU *own_partner = partner_of(node->network_fake_rem_sys);
  ASSERT_NE(own_partner, nullptr);
  VGA_VIEWER_ITEM *session = line_of(&node->remote_viewer_root, VGA_VIEWER_REM_SESS);
  ASSERT_NE(session, nullptr);
  VGA_REM_SYS *session_system = static_cast<VGA_REM_SESS *>(session->data)->parent->parent;
  enum Choice { REMOTE_NODE, PARTNER, ALIAS };
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    bool len;
    Choice chosen;
    VGA_REM_SYS *labelled;  // the system the partner labels name, or null: 1079/1081
  } cases[] = {
      {"nothing", nullptr, false, ALIAS, nullptr},
      {"nothing, LEN node", nullptr, true, REMOTE_NODE, nullptr},
      {"defined remote system", &defined->viewer, false, PARTNER, defined},
      {"the node's own entry", &node->network_fake_rem_sys->viewer, false, ALIAS, nullptr},
      {"a partner of the own entry", &own_partner->viewer, false, ALIAS, nullptr},
      {"a partner of a learned system", &partner_of(learned)->viewer, false, ALIAS, nullptr},
      {"a partner of a learned system, LEN node", &partner_of(learned)->viewer, true, REMOTE_NODE, nullptr},
      {"a session", session, false, session_system->real ? PARTNER : ALIAS,
       session_system->real ? session_system : nullptr},
  };
  unsigned char *type = node->node_data + 12 + 50;
  const unsigned char saved_type = *type;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    *type = c.len ? 1 : saved_type;
    add_with(c.selected);
    *type = saved_type;
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(app_title(dialog()->shell), box_text(667, "s", "central"));
    EXPECT_EQ(set("RemSysButton"), c.chosen == REMOTE_NODE);
    EXPECT_EQ(set("PLUButton"), c.chosen == PARTNER);
    EXPECT_EQ(set("DynPLUButton"), c.chosen == ALIAS);
    EXPECT_FALSE(set("WildcardButton"));
    if (c.labelled != nullptr) {
      EXPECT_EQ(app_label(w("PLUButton")), box_text(1080, "ea", 17, c.labelled->name));
      EXPECT_EQ(app_label(w("WildcardButton")), box_text(1082, "ea", 17, c.labelled->name));
      EXPECT_TRUE(sensitive("PLUButton"));
      EXPECT_TRUE(sensitive("WildcardButton"));
      app_screenshot("rctxd-remote-node");
    } else {
      EXPECT_EQ(app_label(w("PLUButton")), box_text(1079, ""));
      EXPECT_EQ(app_label(w("WildcardButton")), box_text(1081, ""));
      EXPECT_FALSE(sensitive("PLUButton"));
      EXPECT_FALSE(sensitive("WildcardButton"));
    }
    app_press(w("CancelButton"));
    app_settle();
    ASSERT_EQ(dialog(), nullptr);
    EXPECT_EQ(node->gui_data.rs_context_add_dialog, nullptr);
  }
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(RemoteContextAdd, EachContextAddDialogOfTheNodeHasItsOwnSlot) {
  add_with(nullptr);
  ASSERT_NE(dialog(), nullptr);
  VGA_DIALOG_DESC *remote = dialog();
  // The node context-add dialog opens beside it, and each is raised alone.
  vga_open_request(VGA_NODEW_OPEN_REQUEST{VGA_NODEW_OPEN_NODE_CONTEXT_ADD, central(), nullptr, 0, 0, 0, nullptr});
  app_settle();
  ASSERT_EQ(displayed_dialogs(VGA_UID_NCTXD).size(), 1u);
  VGA_DIALOG_DESC *node_add = displayed_dialogs(VGA_UID_NCTXD)[0];
  EXPECT_EQ(central()->gui_data.context_add_dialog, node_add);
  EXPECT_EQ(central()->gui_data.rs_context_add_dialog, remote);
  add_with(nullptr);
  EXPECT_EQ(displayed_dialogs(VGA_UID_RCTXD).size(), 1u) << "raised, not opened again";
  vga_close_children(node_add, 1, 0);
  EXPECT_EQ(central()->gui_data.context_add_dialog, nullptr);
  EXPECT_EQ(central()->gui_data.rs_context_add_dialog, remote) << "closing one leaves the other's slot";
}

TEST_F(RemoteContextAdd, OkOpensTheChosenDefinition) {
  VGA_REM_SYS *defined = system(true, false);
  ASSERT_NE(defined, nullptr);
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    const char *choose;
    NB_USHORT what;
    NB_ULONG kind;
    void *system;
  } cases[] = {
      {"remote node", nullptr, "RemSysButton", VGA_NODEW_OPEN_REM_NODE, 0, nullptr},
      {"partner LU", &defined->viewer, nullptr, VGA_NODEW_OPEN_PLU_DEF, 0, defined},
      {"wildcard partner LU", &defined->viewer, "WildcardButton", VGA_NODEW_OPEN_PLU_DEF, 2, defined},
      {"partner LU alias", nullptr, nullptr, VGA_NODEW_OPEN_PLU_DEF, 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_opened.clear();
    add_with(c.selected);
    ASSERT_NE(dialog(), nullptr);
    if (c.choose) XmToggleButtonSetState(w(c.choose), True, True);
    ok();
    EXPECT_EQ(dialog(), nullptr) << "OK closes it first";
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, c.what);
    EXPECT_EQ(g_opened[0].node, central());
    EXPECT_EQ(g_opened[0].record, nullptr);
    EXPECT_EQ(g_opened[0].copy, 0);
    EXPECT_EQ(g_opened[0].arg, c.kind);
    EXPECT_EQ(g_opened[0].extra, c.system);
  }
}

// Last: another administrator deletes the remote node.
TEST_F(RemoteContextAdd, ARemoteSystemGoneBeforeOkIsRefused) {
  VGA_REM_SYS *defined = system(true, false);
  ASSERT_NE(defined, nullptr);
  const std::vector<unsigned char> name(defined->name, defined->name + 17);
  add_with(&defined->viewer);
  ASSERT_TRUE(set("PLUButton"));
  // Its directory entries go (its LUs first, then the node itself).
  auto del = [](const std::vector<unsigned char> &fq, NB_USHORT type) {
    std::vector<unsigned char> b(32, 0);
    b[0] = 0x51;
    b[1] = 0x20;  // NAP_DELETE_DIRECTORY_ENTRY
    std::memcpy(&b[12], fq.data(), 17);
    b[30] = static_cast<unsigned char>(type);
    b[31] = static_cast<unsigned char>(type >> 8);
    NB_USHORT primary = 0;
    NB_ULONG secondary = 0;
    return nofsim::apply_as_other("central", 0, b, &primary, &secondary) && primary == 0;
  };
  for (auto *plu = partner_of(defined); plu; plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(&plu->leaf))) {
    del(std::vector<unsigned char>(plu->name, plu->name + 17), 243);
  }
  ASSERT_TRUE(del(name, 244) || del(name, 246));
  ASSERT_TRUE(app_run_until([&] { return ntl_avl_find(&central()->rem_sys_tree, name.data()) == nullptr; }));
  ok();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.text, box_text(1083, ""));
  EXPECT_EQ(b.help, "taskindep");
  ASSERT_TRUE(answer_box(&window_->common));
  EXPECT_TRUE(g_opened.empty());
  take_records();
}

}  // namespace
