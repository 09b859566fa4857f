// The dialog registry: its rows, and the names the program registers with
// the layout reader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"

namespace {
struct Visited {
  std::vector<std::string> names;
};
void visit_name(const char *name, void *arg) { static_cast<Visited *>(arg)->names.push_back(name); }
}  // namespace

// The walk the layout checks rely on: the common table, then each row's
// table in row order.
TEST(Registry, EveryRegisteredNameIsVisitedInTableOrder) {
  Visited v;
  vga_for_each_registered_callback(visit_name, &v);
  std::size_t expected = VGA_NUM_COMMON_CALLBACKS;
  for (const VGA_UID_DESC &row : gvga_uid_desc) expected += row.num_callbacks;
  ASSERT_EQ(v.names.size(), expected);
  EXPECT_EQ(v.names.front(), "vga_close_cb");
  EXPECT_EQ(v.names[VGA_NUM_COMMON_CALLBACKS - 1], "vga_check_tp_name_cb");
  EXPECT_EQ(v.names[VGA_NUM_COMMON_CALLBACKS], "vga_sysw_start");  // the first row's first
  vga_for_each_registered_callback(nullptr, nullptr);  // nothing to call: nothing happens
}

// A name registered twice must stand for one procedure: the layout reader
// keeps the last registration, so another procedure would take over the name
// for every tree.
TEST(Registry, ANameStandsForOneProcedure) {
  std::map<std::string, XtPointer> seen;
  auto check = [&seen](const VGA_CALLBACK_ROW &cb, const char *table) {
    ASSERT_NE(cb.name, nullptr) << table;
    EXPECT_NE(cb.name[0], '\0') << table;
    EXPECT_NE(cb.proc, nullptr) << cb.name;
    auto [it, fresh] = seen.emplace(cb.name, cb.proc);
    EXPECT_TRUE(fresh || it->second == cb.proc) << cb.name << " in " << table << " names another procedure";
  };
  for (const VGA_CALLBACK_ROW &cb : gvga_common_callbacks) check(cb, "the common table");
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    for (NB_USHORT i = 0; row.callbacks && i < row.num_callbacks; ++i) check(row.callbacks[i], row.uid_name);
  }
}

TEST(Registry, RowsCarryTheirIndexAndTheRegistryNames) {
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
}
