// The dialog layout files against the program: the module includes one file
// per row of the dialog registry and each file holds that row's tree; the
// objects exported are exactly the registry rows, each of a kind that fits
// its row; every procedure the layouts declare is registered by the program
// and every registered name is declared, in the file of the row that
// registers it; each tree uses only the names registered for it; the
// placeholder layouts are the rows not built yet; mnemonics can be typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/uilsource.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

namespace {

// The actions of a push button's own translations.
const std::set<std::string> kPushButtonActions = {"Arm",    "Activate", "Disarm",  "ArmAndActivate", "Enter",
                                                  "Leave",  "Help",     "BtnDown", "BtnUp",          "MultiArm",
                                                  "MultiActivate", "ButtonTakeFocus", "ProcessDrag", "Select"};

class UilLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vga_install_subsystems();
    module_ = new UilModule(read_uil_module(source_path("uil/xombdlg.uil")));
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

  // The file of a row's tree.
  static std::string file_of_row(const std::string &uid_name) { return "dialogs/" + uid_name + ".uil"; }

  static std::set<std::string> common_callbacks() {
    std::set<std::string> out;
    vga_for_each_common_callback(
        [](const VGA_CALLBACK_ROW &cb, void *arg) { static_cast<std::set<std::string> *>(arg)->insert(cb.name); }, &out);
    return out;
  }
  // The names a row registers for its own tree when it is first used.
  static std::set<std::string> row_callbacks(const VGA_UID_DESC &row) {
    std::set<std::string> out;
    for (NB_USHORT i = 0; row.callbacks && i < row.num_callbacks; ++i) out.insert(row.callbacks[i].name);
    return out;
  }
  static std::set<std::string> row_actions(const VGA_UID_DESC &row) {
    std::set<std::string> out;
    for (NB_USHORT i = 0; row.actions && i < row.num_actions; ++i) out.insert(row.actions[i].string);
    return out;
  }
  static const VGA_UID_DESC *row_named(const std::string &uid_name) {
    for (const VGA_UID_DESC &row : gvga_uid_desc) {
      if (uid_name == row.uid_name) return &row;
    }
    return nullptr;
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
};

UilModule *UilLayout::module_ = nullptr;

void collect_name(const VGA_CALLBACK_ROW &row, void *arg) {
  static_cast<std::vector<std::string> *>(arg)->push_back(row.name);
}

TEST_F(UilLayout, ReadsTheFile) {
  EXPECT_EQ(m().errors, std::vector<std::string>{});
  EXPECT_GT(m().objects.size(), 87u);
  // Mrm looks the names up as the program spells them.
  EXPECT_EQ(m().module_settings.count("names = case_sensitive"), 1u);
}

// One file per row, each named by its uid name and holding that row's tree,
// and no file in the folder that the module leaves out.
TEST_F(UilLayout, IncludesOneFileForEachRowOfTheRegistry) {
  std::set<std::string> expected;
  for (const VGA_UID_DESC &row : gvga_uid_desc) expected.insert(file_of_row(row.uid_name));
  std::set<std::string> included(m().included.begin(), m().included.end());
  EXPECT_EQ(included.size(), m().included.size()) << "a file is included twice";
  EXPECT_EQ(included, expected);
  std::set<std::string> in_folder;
  for (const auto &entry : std::filesystem::directory_iterator(source_path("uil/dialogs"))) {
    in_folder.insert("dialogs/" + entry.path().filename().string());
  }
  EXPECT_EQ(in_folder, expected);
  for (const auto &[name, object] : m().objects) {
    EXPECT_EQ(object.file, file_of_row(root_of(name))) << name << " is not in the file of its tree";
  }
}

// A file's own values and lists begin with its uid name and '_' ("tnd_..."
// cannot be "tndfd_..."), so that two files never declare the same name; the
// shared ones are in the module.
TEST_F(UilLayout, AFilesOwnValuesAndListsBeginWithItsName) {
  for (const auto *declared : {&m().value_file, &m().list_file}) {
    for (const auto &[name, file] : *declared) {
      if (file == "xombdlg.uil") continue;
      ASSERT_EQ(file.compare(0, 8, "dialogs/"), 0) << name << " in " << file;
      std::string prefix = file.substr(8, file.size() - 8 - 4) + "_";
      EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name << " in " << file;
    }
  }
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

// Both ways: every procedure declared is a name the program registers, the
// common callbacks in the module and a row's own in the row's file; and every
// name the program registers is declared.
TEST_F(UilLayout, DeclaresExactlyTheRegisteredNamesWhereTheyAreRegistered) {
  const std::set<std::string> common = common_callbacks();
  for (const std::string &procedure : m().procedures) {
    const std::string &file = m().procedure_file.at(procedure);
    if (common.count(procedure)) {
      EXPECT_EQ(file, "xombdlg.uil") << "the common callback " << procedure << " is declared in " << file;
      continue;
    }
    std::set<std::string> files;
    for (const VGA_UID_DESC &row : gvga_uid_desc) {
      if (row_callbacks(row).count(procedure)) files.insert(file_of_row(row.uid_name));
    }
    EXPECT_FALSE(files.empty()) << procedure << " (" << file << ") is not registered by the program";
    if (!files.empty()) {
      EXPECT_EQ(files.count(file), 1u) << procedure << " is declared in " << file;
    }
  }
  std::vector<std::string> registered;
  vga_for_each_registered_callback(collect_name, &registered);
  ASSERT_GT(registered.size(), common_callbacks().size());
  const std::set<std::string> declared(m().procedures.begin(), m().procedures.end());
  for (const std::string &name : registered) EXPECT_EQ(declared.count(name), 1u) << name << " is not declared";
}

// A row's own names are registered when its tree is first made, so a tree
// may use only the common callbacks and the names of its own row; and the
// procedures it calls are declared (uil insists on it too).
TEST_F(UilLayout, EachTreeUsesOnlyTheNamesRegisteredForIt) {
  const std::set<std::string> common = common_callbacks();
  const std::set<std::string> declared(m().procedures.begin(), m().procedures.end());
  int callbacks = 0;
  int actions = 0;
  for (const auto &[name, object] : m().objects) {
    std::string root = root_of(name);
    const VGA_UID_DESC *row = row_named(root);
    ASSERT_NE(row, nullptr) << name << " is in " << root << ", which is no registry row";
    const std::set<std::string> own_callbacks = row_callbacks(*row);
    const std::set<std::string> own_actions = row_actions(*row);
    for (const UilCallback &cb : object.callbacks) {
      ++callbacks;
      EXPECT_TRUE(common.count(cb.procedure) || own_callbacks.count(cb.procedure))
          << name << " in " << root << " calls " << cb.procedure;
      EXPECT_EQ(declared.count(cb.procedure), 1u) << cb.procedure;
    }
    for (const std::string &action : actions_of(object)) {
      ++actions;
      EXPECT_TRUE(kPushButtonActions.count(action) || own_actions.count(action))
          << name << " in " << root << " binds the action " << action;
    }
  }
  EXPECT_GT(callbacks, 0);
  EXPECT_GT(actions, 0);
}

// A row whose dialog is not built yet has the placeholder layout, and a row
// that is built no longer has it.
TEST_F(UilLayout, PlaceholderLayoutsAreTheRowsNotBuiltYet) {
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    bool placeholder_row = row.get_widgets == vga_placeholder_get_widgets;
    std::string uid = row.uid_name;
    EXPECT_EQ(m().objects.count(uid + "PlaceholderLabel") == 1, placeholder_row)
        << uid << (placeholder_row ? " is not built but its layout is no placeholder"
                                   : " is built but its layout is still the placeholder");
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
