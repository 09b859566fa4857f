// The dialog layout file against the program: the objects it exports are
// exactly the rows of the dialog registry, each of a kind that fits its row;
// the callback and action names it uses are listed in uil/CALLBACKS.txt and
// are names the program registers for that window; mnemonics can be typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/uilsource.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"

namespace {

// The callbacks the program registers at start for every dialog (the common
// table) and the per-window tables, registered when the window's row is first
// used.
constexpr std::array<const char *, 52> kCommonCallbacks = {
    "vga_close_cb", "vga_help_cb", "vga_check_ebcdic_cb", "vga_check_ebcdic_lower_cb", "vga_check_ebcdic_ae_cb",
    "vga_check_ebcdic_ae_pwd_cb", "vga_check_hex_cb", "vga_check_hex_pwd_cb", "vga_check_num_cb",
    "vga_check_signed_num_cb", "vga_check_alphanum_cb", "vga_check_caps_alphanum_cb", "vga_check_filename_cb",
    "vga_check_pathname_cb", "vga_check_mode_name_cb", "vga_all_caps_cb", "vga_ptdlg_toggle_hpr_support",
    "vga_ls_adv_toggle_hpr_support", "vga_ls_act_menu", "vga_ls_toggle", "vga_ls_port_select", "vga_ls_node_select",
    "vga_ls_appn_menu", "vga_ls_type_menu", "vga_ls_cp_name_change", "vga_action_user", "vga_action_lu_pool",
    "vga_action_cpic", "vga_action_rje", "vga_sysw_logging", "vga_menu_help_contents", "vga_menu_help_index",
    "vga_menu_help_help", "vga_menu_help_about", "vga_menu_help_web", "vga_raise_sys_window",
    "vga_ls_adv_cp_cp_sess", "vga_ls_adv_xid_toggle", "vga_ls_adv_verify_cp_toggle", "vga_button_push",
    "vga_button_pop", "vga_ls_port_changed", "vga_check_ip_addr_cb", "vga_check_ip_name_cb",
    "vga_check_lu_name_template_cb", "vga_dslu_template_add", "vga_dslu_template_delete",
    "vga_dslu_template_modify", "vga_dslu_template_copy", "vga_dslu_template_disarm", "vga_ptadv_focus",
    "vga_check_tp_name_cb"};

constexpr std::array<const char *, 7> kSyswCallbacks = {"vga_sysw_start",  "vga_sysw_stop",       "vga_sysw_zoom",
                                                        "vga_sysw_tracing", "vga_sysw_disarm",     "vga_sysw_add_backup",
                                                        "vga_sysw_del_backup"};
constexpr std::array<const char *, 2> kSyswActions = {"vga_sysw_enter_button", "vga_sysw_leave_button"};

constexpr std::array<const char *, 41> kNodewCallbacks = {
    "vga_nodew_server", "vga_nodew_server_arm_cb", "vga_nodew_add_items", "vga_nodew_plu_def",
    "vga_nodew_wildcard_def", "vga_nodew_alias_def", "vga_nodew_ls_routing_def", "vga_nodew_dir",
    "vga_nodew_mode_cos", "vga_nodew_tp_def", "vga_nodew_cn", "vga_nodew_tracing", "vga_nodew_start",
    "vga_nodew_stop", "vga_nodew_zoom", "vga_nodew_status", "vga_nodew_copy", "vga_nodew_delete",
    "vga_nodew_disarm", "vga_nodew_select_top_pane", "vga_nodew_select_middle_pane", "vga_nodew_select_bottom_pane",
    "vga_nodew_add_dlur_pu", "vga_nodew_add_dslu", "vga_nodew_add_3270_lu", "vga_nodew_add_3270_printer",
    "vga_nodew_add_rje_lu", "vga_nodew_add_lu0", "vga_nodew_rje_wkstn", "vga_nodew_tn_server", "vga_nodew_mistra",
    "vga_nodew_primary_line", "vga_nodew_primary_lu0", "vga_nodew_secondary_lu0", "vga_nodew_hpr",
    "vga_nodew_add_indep_local_lu", "vga_nodew_add_dep_local_lu", "vga_nodew_add_remote_system",
    "vga_nodew_cl_security", "vga_nodew_sl_security", "vga_nodew_node_params"};
constexpr std::array<const char *, 2> kNodewActions = {"vga_nodew_enter_button", "vga_nodew_leave_button"};

constexpr std::array<const char *, 1> kAboutCallbacks = {"vga_about_easter_egg"};
constexpr std::array<const char *, 2> kShlpdCallbacks = {"vga_shlpd_yes", "vga_shlpd_no"};

// The actions of a push button's own translations.
const std::set<std::string> kPushButtonActions = {"Arm",    "Activate", "Disarm",  "ArmAndActivate", "Enter",
                                                  "Leave",  "Help",     "BtnDown", "BtnUp",          "MultiArm",
                                                  "MultiActivate", "ButtonTakeFocus", "ProcessDrag", "Select"};

template <std::size_t N>
void add_all(std::set<std::string> &to, const std::array<const char *, N> &names) {
  to.insert(names.begin(), names.end());
}

class UilLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = new UilModule(read_uil_module(source_path("uil/xombdlg.uil")));
    std::ifstream list(source_path("uil/CALLBACKS.txt"));
    for (std::string line; std::getline(list, line);) listed_.push_back(line);
  }
  static void TearDownTestSuite() {
    delete module_;
    module_ = nullptr;
  }

  static const UilModule &m() { return *module_; }

  // The registry's uid names and kinds.
  static std::map<std::string, NB_ULONG> registry() {
    std::map<std::string, NB_ULONG> out;
    for (const VGA_UID_DESC &row : gvga_uid_desc) out[row.uid_name] = row.kind;
    return out;
  }

  // The root an object belongs to, by following the controls lists upward.
  static std::map<std::string, std::string> parents() {
    std::map<std::string, std::string> out;
    for (const auto &[name, object] : m().objects) {
      for (const std::string &child : object.children) out[child] = name;
    }
    return out;
  }
  static std::string root_of(const std::string &name) {
    static const std::map<std::string, std::string> up = parents();
    std::string at = name;
    for (int guard = 0; guard < 100; ++guard) {
      auto it = up.find(at);
      if (it == up.end()) return at;
      at = it->second;
    }
    return "";
  }

  // Every action named in the translation tables an object uses.
  static std::vector<std::string> actions_of(const UilObject &object) {
    std::vector<std::string> out;
    auto it = object.arguments.find("XmNtranslations");
    if (it == object.arguments.end()) return out;
    auto table = m().translation_actions.find(it->second);
    if (table != m().translation_actions.end()) out = table->second;
    return out;
  }

  static UilModule *module_;
  static std::vector<std::string> listed_;
};

UilModule *UilLayout::module_ = nullptr;
std::vector<std::string> UilLayout::listed_;

TEST_F(UilLayout, ReadsTheFile) {
  EXPECT_EQ(m().errors, std::vector<std::string>{});
  EXPECT_GT(m().objects.size(), 87u);
  // Mrm looks the names up as the program spells them.
  EXPECT_EQ(m().module_settings.count("names = case_sensitive"), 1u);
}

TEST_F(UilLayout, ExportsExactlyTheRegistryRows) {
  std::set<std::string> exported;
  for (const auto &[name, object] : m().objects) {
    if (!object.is_private) exported.insert(name);
  }
  std::set<std::string> rows;
  for (const auto &[name, kind] : registry()) rows.insert(name);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(VGA_UID_MAX + 1));
  EXPECT_EQ(exported, rows);
}

TEST_F(UilLayout, EveryPrivateObjectHasOneParentAndEveryRowNone) {
  std::map<std::string, int> parent_count;
  for (const auto &[name, object] : m().objects) {
    for (const std::string &child : object.children) {
      ++parent_count[child];
      EXPECT_EQ(m().objects.count(child), 1u) << name << " names a child that is not declared: " << child;
    }
  }
  for (const auto &[name, object] : m().objects) {
    if (object.is_private) {
      EXPECT_EQ(parent_count[name], 1) << name << " (line " << object.line << ")";
    } else {
      EXPECT_EQ(parent_count[name], 0) << "the window or dialog " << name << " is also a child";
    }
  }
}

TEST_F(UilLayout, EachRowHasAMainWidgetOfItsKind) {
  for (const auto &[name, kind] : registry()) {
    auto it = m().objects.find(name);
    ASSERT_NE(it, m().objects.end()) << name;
    const UilObject &object = it->second;
    if (kind == VGA_KIND_WINDOW) {
      EXPECT_TRUE(object.widget_class == "XmMainWindow" || object.widget_class == "XmForm")
          << name << " is a window but a " << object.widget_class;
    } else {
      // Managed by the program in a dialog shell: a bulletin board that does
      // not unmanage itself when one of its buttons is pressed.
      EXPECT_TRUE(object.widget_class == "XmForm" || object.widget_class == "XmBulletinBoard")
          << name << " is a dialog but a " << object.widget_class;
      auto arg = object.arguments.find("XmNautoUnmanage");
      ASSERT_NE(arg, object.arguments.end()) << name;
      EXPECT_EQ(arg->second, "false") << name;
    }
  }
}

TEST_F(UilLayout, WidgetNamesBeginWithTheirDialogsName) {
  for (const auto &[name, object] : m().objects) {
    if (!object.is_private) continue;
    std::string root = root_of(name);
    EXPECT_EQ(name.compare(0, root.size(), root), 0) << name << " in " << root;
    EXPECT_GT(name.size(), root.size()) << name;
  }
}

TEST_F(UilLayout, CallbacksTxtListsEveryNameUsedAndNoOther) {
  std::set<std::string> used;
  for (const auto &[name, object] : m().objects) {
    for (const UilCallback &cb : object.callbacks) used.insert(cb.procedure);
    for (const std::string &action : actions_of(object)) {
      if (!kPushButtonActions.count(action)) used.insert(action);
    }
  }
  std::set<std::string> listed(listed_.begin(), listed_.end());
  EXPECT_EQ(listed.size(), listed_.size()) << "a name is listed twice";
  for (const std::string &line : listed_) {
    EXPECT_FALSE(line.empty() || std::isspace(static_cast<unsigned char>(line.back())) ||
                 std::isspace(static_cast<unsigned char>(line.front())))
        << "'" << line << "'";
  }
  EXPECT_EQ(listed, used);
  // Every procedure used is declared (uil insists on it too).
  std::set<std::string> declared(m().procedures.begin(), m().procedures.end());
  for (const auto &[name, object] : m().objects) {
    for (const UilCallback &cb : object.callbacks) EXPECT_EQ(declared.count(cb.procedure), 1u) << cb.procedure;
  }
}

TEST_F(UilLayout, ListedNamesAreNamesTheProgramRegisters) {
  std::set<std::string> known;
  add_all(known, kCommonCallbacks);
  add_all(known, kSyswCallbacks);
  add_all(known, kSyswActions);
  add_all(known, kNodewCallbacks);
  add_all(known, kNodewActions);
  add_all(known, kAboutCallbacks);
  add_all(known, kShlpdCallbacks);
  ASSERT_EQ(known.size(), 52u + 7 + 2 + 41 + 2 + 1 + 2);
  for (const std::string &name : listed_) EXPECT_EQ(known.count(name), 1u) << name;
}

// A window's own table is registered when the window is first made, so a tree
// may use only the common callbacks and the names of its own row.
TEST_F(UilLayout, EachTreeUsesOnlyTheNamesRegisteredForIt) {
  std::set<std::string> common;
  add_all(common, kCommonCallbacks);
  std::map<std::string, std::set<std::string>> own_callbacks, own_actions;
  add_all(own_callbacks["sysw"], kSyswCallbacks);
  add_all(own_actions["sysw"], kSyswActions);
  add_all(own_callbacks["nodew"], kNodewCallbacks);
  add_all(own_actions["nodew"], kNodewActions);
  add_all(own_callbacks["about"], kAboutCallbacks);
  add_all(own_callbacks["shlpd"], kShlpdCallbacks);
  for (const auto &[name, object] : m().objects) {
    std::string root = root_of(name);
    for (const UilCallback &cb : object.callbacks) {
      EXPECT_TRUE(common.count(cb.procedure) || own_callbacks[root].count(cb.procedure))
          << name << " in " << root << " calls " << cb.procedure;
    }
    for (const std::string &action : actions_of(object)) {
      EXPECT_TRUE(kPushButtonActions.count(action) || own_actions[root].count(action))
          << name << " in " << root << " binds the action " << action;
    }
  }
}

TEST_F(UilLayout, MnemonicsAreInTheLabelAndUniqueInTheirMenu) {
  const std::map<std::string, std::string> up = parents();
  std::map<std::string, std::map<char, std::string>> by_menu;
  for (const auto &[name, object] : m().objects) {
    auto mn = object.arguments.find("XmNmnemonic");
    auto parent = up.find(name);
    if (parent != up.end() && (object.widget_class == "XmPushButton" || object.widget_class == "XmCascadeButton")) {
      const std::string &menu_class = m().objects.at(parent->second).widget_class;
      if (menu_class == "XmPulldownMenu" || menu_class == "XmMenuBar") {
        EXPECT_NE(mn, object.arguments.end()) << "the menu entry " << name << " has no mnemonic";
      }
    }
    if (mn == object.arguments.end()) continue;
    char c = uil_keysym_value(mn->second);
    ASSERT_NE(c, 0) << name << ": " << mn->second;
    auto label = object.arguments.find("XmNlabelString");
    ASSERT_NE(label, object.arguments.end()) << name;
    std::string text = uil_string_value(label->second);
    EXPECT_NE(text.find(c), std::string::npos) << name << ": '" << c << "' is not in \"" << text << "\"";
    char key = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string menu = up.at(name);
    auto [it, fresh] = by_menu[menu].emplace(key, name);
    EXPECT_TRUE(fresh) << menu << ": " << name << " and " << it->second << " share '" << key << "'";
  }
}

// The compiler's listing of the same run that wrote xombdlg.uid: its public
// widget records are the objects Mrm can fetch.
TEST_F(UilLayout, CompiledFileHoldsExactlyTheRegistryRows) {
  std::ifstream in(build_path("uid/xombdlg.lis"));
  ASSERT_TRUE(in) << build_path("uid/xombdlg.lis");
  std::set<std::string> widgets_public, widgets_all;
  std::string name;
  bool widget = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Motif Uil Compiler") != std::string::npos || line.rfind("Module:", 0) == 0) continue;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::size_t at = line.find("Resource index: ");
    if (at != std::string::npos) {
      name = line.substr(at + 16);
      name.erase(name.find_last_not_of(' ') + 1);
      widget = false;
      continue;
    }
    if (!name.empty() && line.find("widget record") != std::string::npos) {
      widget = true;
      continue;
    }
    if (widget && line.find("access: ") != std::string::npos) {
      widgets_all.insert(name);
      if (line.find("access: public") != std::string::npos) widgets_public.insert(name);
      widget = false;
      name.clear();
    }
  }
  std::set<std::string> rows;
  for (const auto &[row, kind] : registry()) rows.insert(row);
  EXPECT_EQ(widgets_public, rows);
  EXPECT_EQ(widgets_all.size(), m().objects.size());
}

}  // namespace
