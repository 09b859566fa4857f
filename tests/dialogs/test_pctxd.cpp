// The pool context-add dialog in the running program over the sample
// domain, opened through its display procedure (the pool window that opens
// it from its Add button belongs to another part of the program): what the
// selection in the pools list preselects, and what OK opens or says when no
// LU for 3270 is free (937) or none exists (938).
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
#include "vga/windows/vgapctxd.h"

namespace {

std::vector<VGA_NODEW_OPEN_REQUEST> g_opened;
NB_USHORT record_open(const VGA_NODEW_OPEN_REQUEST &request) {
  g_opened.push_back(request);
  return 1;
}

class PoolContextAdd : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    saved_ = vga_get_open_proc(VGA_NODEW_OPEN_LU_POOL_DIALOG);
    vga_set_open_proc(VGA_NODEW_OPEN_LU_POOL_DIALOG, record_open);
    g_opened.clear();
  }
  void TearDown() override {
    vga_set_open_proc(VGA_NODEW_OPEN_LU_POOL_DIALOG, saved_);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_PCTXD)) vga_close_children(d, 1, 1);
    vga_viewer_clear_selection(&gvga_system->pool_viewer_root);
    dismiss_boxes(gvga_main_dialog);
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_PCTXD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*pctxd") + role).c_str()) : nullptr;
  }
  static bool set(const char *role) { return XmToggleButtonGetState(w(role)) != 0; }
  static VGA_SYS_POOL *pool(const char *name) {
    std::vector<unsigned char> key = ebcdic(name, 8);
    return static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, key.data()));
  }
  static VGA_LU03 *lu(const char *name) {
    std::vector<unsigned char> key = ebcdic(name, 8);
    for (auto *l = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); l;
         l = static_cast<VGA_LU03 *>(ntl_avl_next(&l->leaf))) {
      if (std::memcmp(l->vcb + 2, key.data(), 8) == 0) return l;
    }
    return nullptr;
  }
  // The pools list's selection (the second line added to it), then the dialog.
  static void open_with(VGA_VIEWER_ITEM *line, VGA_VIEWER_ITEM *also = nullptr) {
    VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
    vga_viewer_clear_selection(root);
    if (line != nullptr) vga_viewer_select(line, root, 0, 0, 0, 0);
    if (also != nullptr) vga_viewer_select(also, root, 1, 0, 0, 0);
    ASSERT_EQ(vga_display_pool_context_add_dialog(), 1);
    app_settle();
    ASSERT_NE(dialog(), nullptr);
  }
  static void ok() {
    app_press(w("OKButton"));
    app_settle();
  }
  VGA_OPEN_PROC saved_ = nullptr;
};

TEST_F(PoolContextAdd, OnePoolOrItsLusSelectedOffersToAddLusToIt) {
  VGA_SYS_POOL *displays = pool("DISPLAYS");
  VGA_SYS_POOL *printers = pool("PRINTERS");
  ASSERT_NE(displays, nullptr);
  ASSERT_NE(printers, nullptr);
  VGA_LU03 *member = lu("HDSP0003");
  ASSERT_NE(member, nullptr);
  vga_make_pool_lu_lines();  // the pool window's LU lines, made when it first shows
  ASSERT_TRUE(member->pool_viewer != nullptr && member->pool_viewer->parent != nullptr) << "the LU's line in its pool";
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected, *also;
    VGA_SYS_POOL *offered;  // the pool LUs are added to, or null: a new pool only
  } cases[] = {
      {"nothing", nullptr, nullptr, nullptr},
      {"one pool", &displays->viewer, nullptr, displays},
      {"an LU of a pool", member->pool_viewer, nullptr, displays},
      {"two pools", &displays->viewer, &printers->viewer, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open_with(c.selected, c.also);
    EXPECT_EQ(app_title(dialog()->shell), box_text(939, ""));
    EXPECT_EQ(gvga_system->gui_data.pool_add_context_dialog, dialog());
    EXPECT_EQ(set("LUsButton"), c.offered != nullptr);
    EXPECT_EQ(set("PoolButton"), c.offered == nullptr);
    EXPECT_EQ(XtIsSensitive(w("LUsButton")) != 0, c.offered != nullptr);
    if (c.offered) {
      EXPECT_EQ(app_label(w("LUsButton")), box_text(936, "es", 8, c.offered->name));
      app_screenshot("pctxd");
    } else {
      EXPECT_EQ(app_label(w("LUsButton")), box_text(935, ""));
    }
    app_press(w("CancelButton"));
    app_settle();
    EXPECT_EQ(gvga_system->gui_data.pool_add_context_dialog, nullptr);
  }
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(PoolContextAdd, OkOpensThePoolDialogOnlyWhenAnLuFor3270IsFree) {
  VGA_SYS_POOL *displays = pool("DISPLAYS");
  ASSERT_NE(displays, nullptr);
  // Every LU for 3270 of the sample is in a pool (the RJE LU is none).
  open_with(nullptr);
  ok();
  Box b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.text, box_text(937, ""));
  EXPECT_EQ(b.help, "nofreelusforpool");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  EXPECT_TRUE(g_opened.empty());
  // One taken out of its pool: a new pool, or LUs for the selected one.
  VGA_LU03 *free_lu = lu("HDSP0004");
  ASSERT_NE(free_lu, nullptr);
  unsigned char pool_name[8];
  std::memcpy(pool_name, VGA_LU03_ENTRY::pool_name::ptr(free_lu->vcb), 8);
  VGA_LU03_ENTRY::pool_name::fill(free_lu->vcb, 0);
  open_with(nullptr);
  ok();
  open_with(&displays->viewer);
  ok();
  VGA_LU03_ENTRY::pool_name::set(free_lu->vcb, pool_name);
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[0].what, VGA_NODEW_OPEN_LU_POOL_DIALOG);
  EXPECT_EQ(g_opened[0].record, nullptr) << "a new pool";
  EXPECT_EQ(g_opened[1].what, VGA_NODEW_OPEN_LU_POOL_DIALOG);
  EXPECT_EQ(g_opened[1].record, displays) << "LUs for the selected pool";
  EXPECT_FALSE(box_of(gvga_main_dialog).open);
  // No LU for 3270 at all (each taken as an RJE LU for the test).
  g_opened.clear();
  std::vector<std::pair<VGA_LU03 *, NB_UCHAR>> models;
  for (auto *l = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); l;
       l = static_cast<VGA_LU03 *>(ntl_avl_next(&l->leaf))) {
    models.push_back({l, VGA_LU03_ENTRY::lu_model::get(l->vcb)});
    VGA_LU03_ENTRY::lu_model::set(l->vcb, 32);
  }
  ASSERT_FALSE(models.empty());
  open_with(nullptr);
  ok();
  for (auto &[l, model] : models) VGA_LU03_ENTRY::lu_model::set(l->vcb, model);
  b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(938, ""));
  EXPECT_EQ(b.help, "task3270");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  EXPECT_TRUE(g_opened.empty());
}

}  // namespace
