// Every callback and action name the dialog layout file uses is registered
// by the program, so every fetch resolves every name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

TEST(Registry, EveryNameOfTheLayoutsIsRegistered) {
  vga_install_subsystems();
  std::set<std::string> registered;
  vga_for_each_registered_callback(
      [](const char *name, void *arg) { static_cast<std::set<std::string> *>(arg)->insert(name); }, &registered);
  registered.insert("vga_activate_action");
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    for (NB_USHORT i = 0; i < row.num_actions; ++i) registered.insert(row.actions[i].string);
  }
  std::ifstream in(source_path("uil/CALLBACKS.txt"));
  ASSERT_TRUE(in.good());
  std::string name;
  int count = 0;
  while (in >> name) {
    if (name[0] == '#') {
      std::getline(in, name);
      continue;
    }
    ++count;
    EXPECT_TRUE(registered.count(name)) << name << " is named by the layouts but not registered";
  }
  EXPECT_GT(count, 0);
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
}
