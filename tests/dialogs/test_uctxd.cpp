// The users context-add dialog in the running program over the sample
// domain, opened through its display procedure (the user window that opens
// it from its Add button belongs to another part of the program): what the
// selection in the users list preselects, what OK opens through the table of
// display procedures, and its refusals.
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
#include "vga/windows/vgauctxd.h"

namespace {

std::vector<VGA_NODEW_OPEN_REQUEST> g_opened;
NB_USHORT record_open(const VGA_NODEW_OPEN_REQUEST &request) {
  g_opened.push_back(request);
  return 1;
}
const NB_USHORT kRecorded[] = {VGA_NODEW_OPEN_USER_DIALOG, VGA_NODEW_OPEN_3270_SESSION, VGA_NODEW_OPEN_5250_SESSION};

class UsersContextAdd : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    for (NB_USHORT kind : kRecorded) {
      saved_[kind] = vga_get_open_proc(kind);
      vga_set_open_proc(kind, record_open);
    }
    g_opened.clear();
  }
  void TearDown() override {
    for (NB_USHORT kind : kRecorded) vga_set_open_proc(kind, saved_[kind]);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_UCTXD)) vga_close_children(d, 1, 1);
    vga_viewer_clear_selection(&gvga_system->user_viewer_root);
    dismiss_boxes(gvga_main_dialog);
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_UCTXD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*uctxd") + role).c_str()) : nullptr;
  }
  static bool set(const char *role) { return XmToggleButtonGetState(w(role)) != 0; }
  static bool sensitive(const char *role) { return XtIsSensitive(w(role)) != 0; }
  static VGA_USER *user(const char *name) {
    for (auto *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
         u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
      if (std::strncmp(reinterpret_cast<const char *>(u->vcb + 4), name, std::strlen(name)) == 0 &&
          (std::strlen(name) == 32 || u->vcb[4 + std::strlen(name)] == ' ' || u->vcb[4 + std::strlen(name)] == 0)) {
        return u;
      }
    }
    return nullptr;
  }
  static VGA_USER_SESSION *session(VGA_USER *u, const char *name) {
    for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); s;
         s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
      if (std::strncmp(reinterpret_cast<const char *>(s->vcb + 2), name, std::strlen(name)) == 0) return s;
    }
    return nullptr;
  }
  // The users list's selection, then the dialog.
  static void open_with(VGA_VIEWER_ITEM *line) {
    VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
    vga_viewer_clear_selection(root);
    if (line != nullptr) vga_viewer_select(line, root, 0, 0, 0, 0);
    ASSERT_EQ(vga_display_users_context_add_dialog(), 1);
    app_settle();
    ASSERT_NE(dialog(), nullptr);
  }
  static void ok() {
    app_press(w("OKButton"));
    app_settle();
  }
  static std::string label(NB_USHORT message, const char *name = nullptr) {
    char text[256];
    if (name) {
      vga_print_msg(text, sizeof text, vga_msg(message), "s", name);
    } else {
      vga_print_msg(text, sizeof text, vga_msg(message), "");
    }
    return text;
  }
  VGA_OPEN_PROC saved_[VGA_NODEW_OPEN_COUNT] = {};
};

TEST_F(UsersContextAdd, TheSelectionDecidesTheChoiceAndTheUser) {
  VGA_USER *alice = user("alice");
  VGA_USER *printers = user("printers");
  ASSERT_NE(alice, nullptr);
  ASSERT_NE(printers, nullptr);
  VGA_USER_SESSION *a5250 = session(alice, "A5250");
  VGA_USER_SESSION *a3270 = session(alice, "A3270");
  ASSERT_NE(a5250, nullptr);
  ASSERT_NE(a3270, nullptr);
  enum Choice { USER, S3270, S5250 };
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    Choice chosen;
    const char *who;  // the user or group the session labels name, or null
    bool group;
  } cases[] = {
      {"nothing", nullptr, USER, nullptr, false},
      {"a user", &alice->viewer, S3270, "alice", false},
      {"a group", &printers->viewer, S3270, "printers", true},
      {"a 5250 session", &a5250->viewer, S5250, "alice", false},
      {"a 3270 session", &a3270->viewer, S3270, "alice", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open_with(c.selected);
    EXPECT_EQ(app_title(dialog()->shell), box_text(1400, ""));
    EXPECT_EQ(gvga_system->gui_data.users_add_context_dialog, dialog());
    EXPECT_EQ(set("UserButton"), c.chosen == USER);
    EXPECT_FALSE(set("GroupButton"));
    EXPECT_EQ(set("3270Button"), c.chosen == S3270);
    EXPECT_EQ(set("5250Button"), c.chosen == S5250);
    if (c.who == nullptr) {
      EXPECT_EQ(app_label(w("3270Button")), label(1392));
      EXPECT_EQ(app_label(w("5250Button")), label(1395));
      EXPECT_FALSE(sensitive("3270Button"));
      EXPECT_FALSE(sensitive("5250Button"));
    } else {
      EXPECT_EQ(app_label(w("3270Button")), label(c.group ? 1393 : 1394, c.who));
      EXPECT_EQ(app_label(w("5250Button")), label(c.group ? 1396 : 1397, c.who));
      EXPECT_TRUE(sensitive("3270Button"));
      EXPECT_TRUE(sensitive("5250Button"));
    }
    if (c.chosen == S5250) app_screenshot("uctxd");
    // A second request raises the open one.
    ASSERT_EQ(vga_display_users_context_add_dialog(), 1);
    EXPECT_EQ(displayed_dialogs(VGA_UID_UCTXD).size(), 1u);
    app_press(w("CancelButton"));
    app_settle();
    EXPECT_EQ(gvga_system->gui_data.users_add_context_dialog, nullptr);
  }
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(UsersContextAdd, OkOpensTheChosenDefinitionOrSaysWhatIsMissing) {
  VGA_USER *alice = user("alice");
  ASSERT_NE(alice, nullptr);
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    const char *choose;
    NB_USHORT what;
    NB_ULONG arg;
    void *extra;
  } cases[] = {
      {"user", nullptr, nullptr, VGA_NODEW_OPEN_USER_DIALOG, 0, nullptr},
      {"group", nullptr, "GroupButton", VGA_NODEW_OPEN_USER_DIALOG, 1, nullptr},
      {"3270 session", &alice->viewer, nullptr, VGA_NODEW_OPEN_3270_SESSION, 0, alice},
      {"5250 session", &alice->viewer, "5250Button", VGA_NODEW_OPEN_5250_SESSION, 0, alice},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_opened.clear();
    open_with(c.selected);
    if (c.choose) XmToggleButtonSetState(w(c.choose), True, True);
    ok();
    EXPECT_EQ(dialog(), nullptr) << "OK closes it first";
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, c.what);
    EXPECT_EQ(g_opened[0].node, nullptr);
    EXPECT_EQ(g_opened[0].record, nullptr) << "a new definition";
    EXPECT_EQ(g_opened[0].arg, c.arg);
    EXPECT_EQ(g_opened[0].extra, c.extra);
  }
  // Without an LU for 3270 in the domain, or a local LU 6.2 on any node.
  g_opened.clear();
  const NTL_AVL_TREE lus = gvga_system->lu_tree;
  gvga_system->lu_tree.root = gvga_system->lu_tree.first = gvga_system->lu_tree.last = nullptr;
  open_with(&alice->viewer);
  ok();
  gvga_system->lu_tree = lus;
  Box b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.text, box_text(1398, ""));
  EXPECT_EQ(b.help, "task3270");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  std::vector<std::pair<VGA_NODE *, NTL_AVL_TREE>> kept;
  for (auto *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    kept.push_back({n, n->lu62_tree});
    n->lu62_tree.root = n->lu62_tree.first = n->lu62_tree.last = nullptr;
  }
  open_with(&alice->viewer);
  XmToggleButtonSetState(w("5250Button"), True, True);
  ok();
  for (auto &[n, tree] : kept) n->lu62_tree = tree;
  b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1399, ""));
  EXPECT_EQ(b.help, "task5250");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  EXPECT_TRUE(g_opened.empty());
}

// Last: another administrator deletes the user.
TEST_F(UsersContextAdd, AUserGoneBeforeOkIsRefused) {
  VGA_USER *bob = user("bob");
  ASSERT_NE(bob, nullptr);
  open_with(&bob->viewer);
  ASSERT_TRUE(set("3270Button"));
  std::vector<unsigned char> del(132, 0);
  del[0] = 0x42;
  del[1] = 0xF0;  // NAP_DELETE_EMULATOR_USER
  std::memset(&del[12], ' ', 32);
  std::memcpy(&del[12], "bob", 3);
  NB_USHORT primary = 0;
  NB_ULONG secondary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("", 1, del, &primary, &secondary));
  ASSERT_EQ(primary, 0);
  ASSERT_TRUE(app_run_until([] { return user("bob") == nullptr; }));
  ok();
  Box b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.text, box_text(1198, ""));
  EXPECT_EQ(b.help, "uctxd");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  EXPECT_TRUE(g_opened.empty());
  take_records();
}

}  // namespace
