// The dialog registry: its rows, and the names the program registers with
// the layout reader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

namespace {
void visit_name(const VGA_CALLBACK_ROW &row, void *arg) {
  static_cast<std::vector<std::string> *>(arg)->push_back(row.name);
}
}  // namespace

// The walk the layout checks rely on: the common tables (the frame's first),
// then each row's table in row order.
TEST(Registry, EveryRegisteredNameIsVisitedInTableOrder) {
  vga_install_subsystems();
  std::vector<std::string> common, all;
  vga_for_each_common_callback(visit_name, &common);
  vga_for_each_registered_callback(visit_name, &all);
  std::size_t expected = common.size();
  for (const VGA_UID_DESC &row : gvga_uid_desc) expected += row.num_callbacks;
  ASSERT_EQ(all.size(), expected);
  EXPECT_EQ(all.front(), "vga_close_cb");
  EXPECT_EQ(all[common.size()], "vga_sysw_start");  // the first row's first
  // Every subsystem's common callbacks are among them.
  for (const char *name : {"vga_check_tp_name_cb", "vga_action_user", "vga_raise_sys_window", "vga_ls_toggle",
                           "vga_dslu_template_add"}) {
    EXPECT_NE(std::find(common.begin(), common.end(), name), common.end()) << name;
  }
  vga_for_each_registered_callback(nullptr, nullptr);  // nothing to call: nothing happens
}

// A name registered twice must stand for one procedure: the layout reader
// keeps the last registration, so another procedure would take over the name
// for every tree.
TEST(Registry, ANameStandsForOneProcedure) {
  vga_install_subsystems();
  std::map<std::string, XtPointer> seen;
  vga_for_each_registered_callback(
      [](const VGA_CALLBACK_ROW &cb, void *arg) {
        auto &names = *static_cast<std::map<std::string, XtPointer> *>(arg);
        ASSERT_NE(cb.name, nullptr);
        EXPECT_NE(cb.name[0], '\0');
        EXPECT_NE(cb.proc, nullptr) << cb.name;
        auto [it, fresh] = names.emplace(cb.name, cb.proc);
        EXPECT_TRUE(fresh || it->second == cb.proc) << cb.name << " names two procedures";
      },
      &seen);
  EXPECT_FALSE(seen.empty());
}

TEST(Registry, RowsCarryTheirIndexAndTheRegistryNames) {
  vga_install_subsystems();
  for (int i = 0; i <= VGA_UID_MAX; ++i) {
    EXPECT_EQ(gvga_uid_desc[i].dialog_id, i);
    EXPECT_NE(gvga_uid_desc[i].get_widgets, nullptr) << gvga_uid_desc[i].uid_name;
    EXPECT_GE(gvga_uid_desc[i].desc_size, sizeof(VGA_DIALOG_DESC));
  }
  EXPECT_STREQ(gvga_uid_desc[VGA_UID_SYSW].uid_name, "sysw");
  EXPECT_STREQ(gvga_uid_desc[VGA_UID_NODEW].uid_name, "nodew");
  EXPECT_STREQ(gvga_uid_desc[VGA_UID_TNEXL].uid_name, "tnexl");
  EXPECT_EQ(gvga_uid_desc[VGA_UID_NODEW].num_callbacks, 41);
  EXPECT_EQ(gvga_uid_desc[VGA_UID_SYSW].num_callbacks, 7);
  EXPECT_NE(gvga_uid_desc[VGA_UID_NODEW].focus_list, nullptr);
}
