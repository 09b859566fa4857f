// The next-step dialog in the running program: the texts and help of each
// kind, and the switch that turns a kind off for good: written to the
// per-user resource file (and only what that file held, through a file of
// mode 0600), made when there was none, reported in a box when it cannot be
// written, skipped without a home folder, and honoured by a second run.
#include <gtest/gtest.h>

#include <X11/Xresource.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgaleadd.h"
#include "vga/windows/vgawin.h"

namespace {

// A home folder inside the build tree, so the tests do not write to the .xombrc of whoever runs
// them.
std::string home() { return build_path("tests/home-leadd"); }

// The tests share one program and one per-user file, and a kind that is switched off stays off.
// Their order therefore counts: the test that shows every kind comes before those that switch
// kinds off, and the restart comes last.
class NextStep : public RunningProgram {
 protected:
  // HOME is set before start() so that the program finds this file. Mode 0644 is given on purpose:
  // when a later test sees 0600, the program's own write must have brought it about.
  static void SetUpTestSuite() {
    // A per-user file of its own, with a line of another setting.
    write_text(home() + "/.xombrc", "XOmbrelay.webBrowser: lynx\n");
    ::chmod((home() + "/.xombrc").c_str(), 0644);
    ::setenv("HOME", home().c_str(), 1);
    start();
  }
  void TearDown() override {
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LEADD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    // Boxes also open over the main window, for example when the file cannot be written, and
    // closing the next-step dialogs does not remove those.
    for (VGA_DIALOG_DESC *d : {gvga_main_dialog}) dismiss_boxes(d);
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LEADD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*leadd") + role).c_str()) : nullptr;
  }
  // Returns the roles of the managed texts. Comparing the whole set catches a text that should be
  // hidden as well as one that is missing.
  static std::set<std::string> shown_texts() {
    std::set<std::string> out;
    for (const char *role : {"LUHeader", "PoolHeader", "UserText", "RJEText", "LU32Text", "LU32TNText",
                             "LU32PrinterText", "LU32TNPrinterText", "LU32AnyTNText", "AnyRJEText", "LUAText",
                             "Pool3270Text", "PoolTN3270Text", "PoolPUConcText", "LU32PUConcText"}) {
      if (XtIsManaged(w(role))) out.insert(role);
    }
    return out;
  }
  // The help location a widget's callbacks of that kind are given.
  static std::string help_of(Widget widget, const char *resource) {
    // An Xt callback list ends with an entry whose callback is null. The entry of vga_help_cb
    // carries the help key as its closure. If there is none, the empty result fails the comparison
    // with the expected key.
    XtCallbackList list = nullptr;
    XtVaGetValues(widget, resource, &list, nullptr);
    for (; list && list->callback; ++list) {
      if (list->callback == vga_help_cb) return static_cast<const char *>(list->closure);
    }
    return "";
  }
  static std::string file() { return read_text(home() + "/.xombrc"); }
};

TEST_F(NextStep, EachKindShowsItsTextsAndHelp) {
  VGA_NODEW_DESC *central = open_node_window("central");
  VGA_NODEW_DESC *branch = open_node_window("branch");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(branch, nullptr);
  // The expected sets rest on this byte: kind 0 shows LU32PUConcText over the central node, where
  // it is 1, and leaves it out over the branch node, where it is 0.
  ASSERT_EQ(node_named("central")->node_data[12 + 124], 1) << "the central node runs PU concentration";
  ASSERT_EQ(node_named("branch")->node_data[12 + 124], 0);
  struct Case {
    NB_ULONG kind;
    VGA_DIALOG_DESC *parent;
    std::set<std::string> texts;
    const char *help;
  } cases[] = {
      {0, &central->common, {"LUHeader", "LU32AnyTNText", "LUAText", "LU32Text", "LU32PUConcText"}, "nextstepanylu"},
      {0, &branch->common, {"LUHeader", "LU32AnyTNText", "LUAText", "LU32Text"}, "nextstepanylu"},
      {1, &central->common, {"LUHeader", "LU32TNPrinterText", "LU32PrinterText", "LU32PUConcText"}, "nextstepprlu"},
      {3, &central->common, {"LUHeader", "LU32TNText", "LU32Text", "LU32PUConcText"}, "nextstepdisplu"},
      {3, &branch->common, {"LUHeader", "LU32TNText", "LU32Text"}, "nextstepdisplu"},
      {4, gvga_main_dialog, {"PoolHeader", "PoolTN3270Text", "Pool3270Text", "PoolPUConcText"}, "nextsteppool"},
      {5, gvga_main_dialog, {"UserText"}, "nextstepuser"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " over " + gvga_uid_desc[c.parent->dialog_id].uid_name);
    ASSERT_EQ(vga_display_lead_dialog(c.parent, c.kind), 1);
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->parent, c.parent);
    EXPECT_EQ(app_title(dialog()->shell), box_text(355, ""));
    EXPECT_EQ(shown_texts(), c.texts);
    EXPECT_FALSE(XmToggleButtonGetState(w("DismissButton")));
    EXPECT_EQ(help_of(w("HelpButton"), XmNactivateCallback), c.help);
    EXPECT_EQ(help_of(dialog()->main_widget, XmNhelpCallback), c.help);
    // The key must come out the same three ways: from the Help button, from the dialog's help
    // callback and from the lookup by kind.
    EXPECT_EQ(std::string(vga_lead_help_key(c.kind)), c.help);
    if (c.kind == 4) app_screenshot("leadd-pool");
    app_press(w("OKButton"));
    app_settle();
    EXPECT_EQ(dialog(), nullptr);
  }
  // The RJE kind, where RJE is supported.
  gvga_supported[VGA_SUPPORT_RJE] = 1;
  ASSERT_EQ(vga_display_lead_dialog(&central->common, 2), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(shown_texts(), (std::set<std::string>{"RJEText"}));
  EXPECT_EQ(help_of(w("HelpButton"), XmNactivateCallback), "ldlurje");
  app_press(w("OKButton"));
  app_settle();
  // Taken back because the program runs on for the tests that follow.
  gvga_supported[VGA_SUPPORT_RJE] = 0;
  // Without the switch nothing was written.
  EXPECT_EQ(file(), "XOmbrelay.webBrowser: lynx\n");
}

TEST_F(NextStep, TheSwitchIsWrittenToThePerUserFileAndHonoured) {
  // The kind has to be on at the start, or the dialog would not open and there would be nothing to
  // switch off.
  ASSERT_EQ(gvga_lead_dialogs[VGA_LEAD_POOL].flag, 1);
  ASSERT_EQ(vga_display_lead_dialog(gvga_main_dialog, VGA_LEAD_POOL), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // The last argument makes Motif run the toggle's value-changed callbacks, as a click by the user
  // would.
  XmToggleButtonSetState(w("DismissButton"), True, True);
  app_press(w("OKButton"));
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(box_of(gvga_main_dialog).open) << box_of(gvga_main_dialog);
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_POOL].flag, 0);
  // The per-user file: its own line kept, the switch added, mode 0600.
  const std::string text = file();
  // The line was written with a space after the colon and comes back with a tab, the form in which
  // Xrm writes a database. The file is thus written anew from the resources, not appended to.
  EXPECT_NE(text.find("XOmbrelay.webBrowser:\tlynx"), std::string::npos) << text;
  EXPECT_NE(text.find("XOmbrelay.displayLeadPool:\tN"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "only what the per-user file held, and the switch: "
                                                             << text;
  struct stat st;
  ASSERT_EQ(::stat((home() + "/.xombrc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::system(("ls -a '" + home() + "' | grep -q 'xombrc\\.'").c_str()) == 0, false);
  // Switched off: nothing more is shown.
  EXPECT_EQ(vga_display_lead_dialog(gvga_main_dialog, VGA_LEAD_POOL), 1);
  // The call returned 1 although the kind is off, so the result does not tell whether a dialog was
  // shown. Only the missing dialog does.
  app_settle();
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(NextStep, AFileThatWasNotThereIsMadeWithTheSwitchAlone) {
  const std::string other = build_path("tests/home-leadd-new");
  // The placeholder is there so that the folder exists while .xombrc does not. A .xombrc left by
  // an earlier run is removed after it.
  write_text(other + "/placeholder", "");
  ::unlink((other + "/.xombrc").c_str());
  // The path and the database belong to the running program. Both are kept here and put back at
  // the end, so later tests go on with the real per-user file.
  char saved_file[sizeof gvga_local_db_file];
  std::memcpy(saved_file, gvga_local_db_file, sizeof saved_file);
  XrmDatabase saved_db = gvga_local_database;
  std::snprintf(gvga_local_db_file, sizeof gvga_local_db_file, "%s/.xombrc", other.c_str());
  // A null database stands for a user who has no file yet. With the old one in place, its
  // webBrowser line would be written too and the exact comparison below would fail.
  gvga_local_database = nullptr;
  std::string why;
  EXPECT_EQ(vga_write_local_resource("XOmbrelay.displayLead3270Printer", "N", &why), 1) << why;
  const std::string text = read_text(other + "/.xombrc");
  EXPECT_EQ(text, "XOmbrelay.displayLead3270Printer:\tN\n");
  struct stat st;
  ASSERT_EQ(::stat((other + "/.xombrc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The database now held was made by the write, so it is freed before the saved pointer takes its
  // place. Doing it the other way round would destroy the program's own.
  if (gvga_local_database) XrmDestroyDatabase(gvga_local_database);
  gvga_local_database = saved_db;
  std::memcpy(gvga_local_db_file, saved_file, sizeof saved_file);
}

TEST_F(NextStep, AFileThatCannotBeWrittenIsReportedAndNoHomeWritesNothing) {
  char saved_file[sizeof gvga_local_db_file];
  std::memcpy(saved_file, gvga_local_db_file, sizeof saved_file);
  const std::string before = file();
  // A folder that does not exist: the box says so, the switch holds for this run.
  std::snprintf(gvga_local_db_file, sizeof gvga_local_db_file, "%s/no-such-folder/.xombrc", home().c_str());
  ASSERT_EQ(vga_display_lead_dialog(gvga_main_dialog, VGA_LEAD_USER), 1);
  app_settle();
  XmToggleButtonSetState(w("DismissButton"), True, True);
  app_press(w("OKButton"));
  app_settle();
  Box b = box_of(gvga_main_dialog);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  // The box names the path and the system's reason, here ENOENT because the folder in the path
  // does not exist.
  EXPECT_EQ(b.text, box_text(1477, "s s", gvga_local_db_file, std::strerror(ENOENT)));
  EXPECT_EQ(b.help, "leadd");
  ASSERT_TRUE(answer_box(gvga_main_dialog));
  // The failed write does not undo the choice: the kind stays off for this run. Since nothing was
  // saved, the restart test finds it on again.
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_USER].flag, 0);
  // No home folder: nothing is written, no box.
  gvga_local_db_file[0] = '\0';
  // The second part uses another parent and another kind, because VGA_LEAD_USER is off by now and
  // would not open its dialog.
  VGA_NODEW_DESC *central = open_node_window("central");
  ASSERT_NE(central, nullptr);
  ASSERT_EQ(vga_display_lead_dialog(&central->common, VGA_LEAD_ANY_3270), 1);
  app_settle();
  XmToggleButtonSetState(w("DismissButton"), True, True);
  app_press(w("OKButton"));
  app_settle();
  EXPECT_FALSE(box_of(&central->common).open);
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_ANY_3270].flag, 0);
  std::memcpy(gvga_local_db_file, saved_file, sizeof saved_file);
  // file() reads through home() and not through the changed path, so it compares the real per-user
  // file with its text from before.
  EXPECT_EQ(file(), before) << "neither wrote the per-user file";
}

// Last: it restarts the program.
TEST_F(NextStep, ASecondRunReadsTheSwitchesWritten) {
  take_records();
  app_finish();
  // The simulator starts over on the same domain folder, while HOME still points to the test's
  // folder. The switches can only come from the file there.
  ASSERT_TRUE(nofsim::reset(nofsim::domain_dir()));
  ASSERT_TRUE(app_start_built());
  // This relies on the test that switched the pool kind off having run before; run alone, this
  // test would find the flag at 1.
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_POOL].flag, 0) << "written by the first run";
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_USER].flag, 1) << "not written: on again";
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_ANY_3270].flag, 1) << "not written: on again";
  EXPECT_EQ(gvga_lead_dialogs[VGA_LEAD_3270_DISPLAY].flag, 1);
  EXPECT_EQ(vga_display_lead_dialog(gvga_main_dialog, VGA_LEAD_POOL), 1);
  app_settle();
  EXPECT_EQ(dialog(), nullptr) << "no next step for pools";
  ASSERT_EQ(vga_display_lead_dialog(gvga_main_dialog, VGA_LEAD_USER), 1);
  app_settle();
  // The user kind was switched off in the first run only in memory, so its dialog must open again
  // now.
  EXPECT_NE(dialog(), nullptr);
}

}  // namespace
