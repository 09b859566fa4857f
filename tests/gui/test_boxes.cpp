// Message boxes and their queue, the verb error texts, the field filters
// typed into real text fields, and web help.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgacb.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "vga/windows/vgawin.h"

namespace {
std::vector<NB_ULONG> info_answers;
void info_done(NB_ULONG value) { info_answers.push_back(value); }

struct Answer {
  VGA_DIALOG_DESC *desc;
  NB_ULONG value;
  NB_USHORT answer;
};
std::vector<Answer> answers;
void question_done(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer) {
  answers.push_back({desc, value, answer});
  vga_close_confirm_dialog(desc);
}

VGA_DIALOG_DESC *main_dialog() { return gvga_main_dialog; }
// The box over the main dialog, read through the dialog manager.
Box box() { return box_of(gvga_main_dialog); }
bool press(NB_USHORT reply) { return answer_box(gvga_main_dialog, reply); }

// The boxes over the main dialog as soon as the program runs (its domain
// need not be built).
class Boxes : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    started_ = app_start() == 1;
    if (!started_) return;
    app_settle();
    dismiss_boxes(gvga_main_dialog);  // the start-up's information box
    take_records();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningProgram::SetUp());
    info_answers.clear();
    answers.clear();
  }
  void TearDown() override {
    dismiss_boxes(gvga_main_dialog);
    RunningProgram::TearDown();
  }
};
}  // namespace

TEST_F(Boxes, ABoxRequestedWhileAMenuIsPostedWaitsForItToClose) {
  Widget pane = app_find("*syswMenuFilePane");
  ASSERT_NE(pane, nullptr);
  XtCallCallbacks(pane, XmNmapCallback, nullptr);  // the pulldown is mapped
  vga_display_error_dialog(main_dialog(), VMSG(211), "verbfailed", info_done, 5, "");
  app_settle();
  EXPECT_FALSE(box().open);
  ASSERT_EQ(boxes_waiting(main_dialog()).size(), 1u);
  EXPECT_EQ(boxes_waiting(main_dialog())[0].help, "verbfailed");
  XtCallCallbacks(pane, XmNunmapCallback, nullptr);
  ASSERT_TRUE(wait_for_box(main_dialog(), 2000));
  EXPECT_EQ(box().type, VGA_BOX_ERROR);
  EXPECT_EQ(box().text, box_text(VMSG(211), ""));
  EXPECT_TRUE(boxes_waiting(main_dialog()).empty());
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  EXPECT_EQ(info_answers, std::vector<NB_ULONG>{5});
}

TEST_F(Boxes, TwoErrorsShowOneAfterTheOther) {
  vga_display_error_dialog(main_dialog(), VMSG(211), "verbfailed", info_done, 1, "");
  vga_display_info_dialog(main_dialog(), VMSG(224), "verbfailed", info_done, 2, "");
  ASSERT_TRUE(box().open);
  EXPECT_EQ(box().type, VGA_BOX_ERROR);
  EXPECT_EQ(box().text, box_text(VMSG(211), ""));
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  ASSERT_TRUE(box().open);
  EXPECT_EQ(box().type, VGA_BOX_INFO);
  EXPECT_EQ(box().text, box_text(VMSG(224), ""));
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  EXPECT_FALSE(box().open);
  EXPECT_EQ(info_answers, (std::vector<NB_ULONG>{1, 2}));
}

TEST_F(Boxes, AQuestionReplacesAShownQuestion) {
  vga_display_confirm_dialog(main_dialog(), VMSG(205), "confirmexit", question_done, 10, 0, 0, "");
  vga_display_confirm_dialog(main_dialog(), VMSG(1225), "confirmdelbackup", question_done, 11, 1, 1, "s",
                             "branch");
  const Box b = box();
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "confirmdelbackup");
  EXPECT_EQ(b.text, box_text(VMSG(1225), "s", "branch"));
  EXPECT_TRUE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  ASSERT_TRUE(press(VGA_ANSWER_NO));
  ASSERT_EQ(answers.size(), 1u);  // the first question's procedure was never called
  EXPECT_EQ(answers[0].value, 11u);
  EXPECT_EQ(answers[0].answer, VGA_ANSWER_NO);
}

TEST_F(Boxes, AnswersOfAQuestion) {
  struct Case {
    const char *what;
    NB_USHORT expected;
  } cases[] = {{"ok", VGA_ANSWER_OK}, {"ok to all", VGA_ANSWER_OK_TO_ALL}, {"no", VGA_ANSWER_NO},
               {"cancel", VGA_ANSWER_CANCEL}, {"window manager", VGA_ANSWER_CANCEL}};
  for (const Case &c : cases) {
    answers.clear();
    vga_display_confirm_dialog(main_dialog(), VMSG(205), "confirmexit", question_done, 7, 1, 1, "");
    ASSERT_TRUE(box().open);
    std::string what = c.what;
    if (what == "window manager") {
      XmAnyCallbackStruct cbs{};
      cbs.reason = XmCR_PROTOCOLS;
      vga_modal_dialog_cb(main_dialog()->modal_dlg.shell, main_dialog(), &cbs);
    } else {
      ASSERT_TRUE(press(c.expected));
    }
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_EQ(answers[0].answer, c.expected) << c.what;
    EXPECT_FALSE(box().open) << c.what;
  }
}

// The procedure of an error or information box runs while its box is still
// up; a box it asks for over the same dialog waits and follows.
namespace {
std::vector<bool> open_in_procedure;
void note_and_ask_again(NB_ULONG value) {
  open_in_procedure.push_back(box_of(gvga_main_dialog).open);
  if (value == 1) vga_display_info_dialog(gvga_main_dialog, VMSG(224), "verbfailed", info_done, 2, "");
}
}  // namespace

TEST_F(Boxes, TheProcedureRunsBeforeItsBoxCloses) {
  open_in_procedure.clear();
  vga_display_error_dialog(main_dialog(), VMSG(211), "verbfailed", note_and_ask_again, 1, "");
  ASSERT_TRUE(box().open);
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  EXPECT_EQ(open_in_procedure, std::vector<bool>{true}) << "the error box had gone before its procedure ran";
  // The box its procedure asked for comes next.
  ASSERT_TRUE(box().open);
  EXPECT_EQ(box().type, VGA_BOX_INFO);
  EXPECT_EQ(box().value, 2u);
  vga_display_info_dialog(main_dialog(), VMSG(224), "verbfailed", note_and_ask_again, 3, "");
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  EXPECT_EQ(info_answers, std::vector<NB_ULONG>{2});
  ASSERT_TRUE(box().open) << "the request that waited behind it";
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  EXPECT_EQ(open_in_procedure, (std::vector<bool>{true, true})) << "the information box had gone first";
  EXPECT_FALSE(box().open);
}

// A closed box gives up its window; the next request makes it again.
TEST_F(Boxes, AClosedBoxIsUnrealisedAndShownAgainOnRequest) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vga_display_error_dialog(main_dialog(), VMSG(211), "verbfailed", nullptr, 0, "");
    app_settle();
    Widget dialog = main_dialog()->modal_dlg.dialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(XtIsRealized(dialog));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(gvga_display, XtWindow(dialog), &a));
    EXPECT_EQ(a.map_state, IsViewable);
    ASSERT_TRUE(press(VGA_ANSWER_OK));
    EXPECT_FALSE(XtIsRealized(dialog));
    EXPECT_FALSE(box().open);
  }
}

namespace {
// The position of a top-level window in the screen's stacking order (0 the
// lowest), or -1.
int stacking_position(Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(gvga_display, gvga_root_window, &root, &parent, &children, &n)) return -1;
  int at = -1;
  for (unsigned int i = 0; i < n; ++i) {
    if (children[i] == w) at = static_cast<int>(i);
  }
  if (children) XFree(children);
  return at;
}
}  // namespace

// A box over a window brings that window to the front first.
TEST_F(Boxes, AWindowUnderANewBoxIsRaised) {
  Widget other = XtVaAppCreateShell("coverWindow", "CoverWindow", topLevelShellWidgetClass, gvga_display,
                                    XmNwidth, 300, XmNheight, 200, nullptr);
  XtRealizeWidget(other);
  XMapRaised(gvga_display, XtWindow(other));
  app_settle();
  const Window main_window = XtWindow(main_dialog()->shell);
  ASSERT_GT(stacking_position(XtWindow(other)), stacking_position(main_window)) << "the cover is on top";
  vga_display_info_dialog(main_dialog(), VMSG(224), "verbfailed", nullptr, 0, "");
  app_settle();
  ASSERT_TRUE(box().open);
  EXPECT_GT(stacking_position(main_window), stacking_position(XtWindow(other)))
      << "the window under the box stayed below another window";
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  XtDestroyWidget(other);
  app_settle();
}

TEST_F(Boxes, VerbErrorTextsByRule) {
  struct Case {
    NB_USHORT opcode, primary;
    NB_ULONG secondary;
    NB_USHORT read_only;
    NB_USHORT message;
    const char *key;
  } cases[] = {
      {0x2040, 0x0200, 0x554C, 0, VMSG(211), "verbfailed"}, {0x2040, 0x03F0, 0x5542, 0, VMSG(224), "verbfailed"},
      {0x2040, 0x0100, 0x5514, 1, VMSG(607), "readonly"},   {0x2040, 0x0100, 0x5514, 0, VMSG(228), "verbfailed"},
      {0x7000, 0x0100, 0x62100000, 0, VMSG(694), "nohprconn"}, {0xF073, 0x1234, 0x5554, 0, VMSG(207), "verbfailed"},
      {0xF072, 0x0200, 0x5554, 0, VMSG(228), "verbfailed"},
  };
  for (const Case &c : cases) {
    gvga_read_only = c.read_only;
    const char *key = nullptr;
    char *text = vga_get_verb_error_message(c.opcode, c.primary, c.secondary, &key);
    ASSERT_NE(text, nullptr);
    char expected[1024];
    if (c.message == VMSG(228)) {
      vga_print_msg(expected, sizeof expected, vga_msg(VMSG(228)), "x x lx", c.opcode, c.primary, c.secondary);
    } else if (c.message == VMSG(607)) {
      vga_print_msg(expected, sizeof expected, vga_msg(VMSG(607)), "s", "sna");
    } else {
      vga_print_msg(expected, sizeof expected, vga_msg(c.message), "");
    }
    EXPECT_STREQ(text, expected) << std::hex << c.opcode << " " << c.primary << " " << c.secondary;
    EXPECT_STREQ(key, c.key);
    std::free(text);
  }
  gvga_read_only = 0;
}

namespace {
Widget field(const char *name, XtCallbackProc filter) {
  Widget w = XtNameToWidget(gvga_main_dialog->main_widget, name);
  if (w == nullptr) {
    w = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, gvga_main_dialog->main_widget, XmNuserData,
                                gvga_main_dialog, nullptr);
    XtAddCallback(w, XmNmodifyVerifyCallback, filter, nullptr);
  }
  XmTextFieldSetString(w, const_cast<char *>(""));
  return w;
}
}  // namespace

TEST_F(Boxes, TypingIntoFilteredFields) {
  struct Case {
    const char *name;
    XtCallbackProc filter;
    std::vector<const char *> typed;
    const char *result;
  } cases[] = {
      {"nameField", vga_check_ebcdic_cb, {"l", "u", "1"}, "LU1"},
      {"nameField", vga_check_ebcdic_cb, {"1", "a", "-", "b"}, "AB"},
      {"nameField", vga_check_ebcdic_cb, {"abcdefgh", "i"}, "ABCDEFGH"},
      {"numField", vga_check_num_cb, {"12", "x", "3"}, "123"},
      {"hexField", vga_check_hex_cb, {"0a", "g", "f"}, "0AF"},
      {"modeField", vga_check_mode_name_cb, {"#", "inter"}, "#INTER"},
      {"ipField", vga_check_ip_addr_cb, {"10.", "a", "1"}, "10.1"},
  };
  for (const Case &c : cases) {
    Widget w = field(c.name, c.filter);
    for (const char *t : c.typed) app_type(w, t);
    EXPECT_EQ(app_text(w), c.result) << c.name;
  }
}

TEST_F(Boxes, PasswordFieldsShowOnlyAsterisks) {
  // The dialog's first own field is the flag that its initial value is in.
  struct PasswordDialog {
    VGA_DIALOG_DESC common;
    NB_USHORT initialised;
  };
  static PasswordDialog dialog{};
  dialog.common = *gvga_main_dialog;
  dialog.common.handle = 0;
  Widget w = XtVaCreateManagedWidget("pwdField", xmTextFieldWidgetClass, gvga_main_dialog->main_widget, XmNuserData,
                                     &dialog, nullptr);
  XtAddCallback(w, XmNmodifyVerifyCallback, vga_check_ebcdic_ae_pwd_cb, nullptr);
  XmTextFieldSetString(w, const_cast<char *>(vga_msg(VMSG(174))));  // the placeholder, put in by the dialog
  EXPECT_EQ(dialog.initialised, 1);
  EXPECT_EQ(vga_password_field_untouched(w), 1);
  char value[32];
  EXPECT_EQ(vga_get_password_field(w, value, sizeof value), 0) << "nothing typed yet";
  app_type(w, "s");  // the first keystroke replaces the placeholder
  EXPECT_EQ(app_text(w), "*");
  EXPECT_EQ(vga_password_field_untouched(w), 0);
  app_type(w, "ecret9");
  EXPECT_EQ(app_text(w), "*******");
  ASSERT_EQ(vga_get_password_field(w, value, sizeof value), 1);
  EXPECT_STREQ(value, "secret9");
  app_type(w, "abcd");  // more than 10 characters is refused
  EXPECT_EQ(app_text(w), "*******");
  XmTextFieldReplace(w, 6, 7, const_cast<char *>(""));  // delete the last character
  ASSERT_EQ(vga_get_password_field(w, value, sizeof value), 1);
  EXPECT_STREQ(value, "secret");
  // Eight characters typed show as many asterisks as the placeholder has:
  // they are still what was typed, and the next keystroke adds to them.
  XmTextFieldReplace(w, 0, 6, const_cast<char *>(""));
  app_type(w, "ABCDEFGH");
  EXPECT_EQ(app_text(w), vga_msg(VMSG(174)));
  EXPECT_EQ(vga_password_field_untouched(w), 0);
  app_type(w, "I");
  ASSERT_EQ(vga_get_password_field(w, value, sizeof value), 1);
  EXPECT_STREQ(value, "ABCDEFGHI");
  // A dialog puts its placeholder (or empties the field) through the frame:
  // what was typed is wiped, the text shows until a change replaces it.
  vga_set_password_field(w, vga_msg(VMSG(174)));
  EXPECT_EQ(vga_password_field_untouched(w), 1);
  EXPECT_EQ(vga_get_password_field(w, value, sizeof value), 0);
  XmTextFieldReplace(w, 0, XmTextFieldGetLastPosition(w), const_cast<char *>(""));  // cleared
  EXPECT_EQ(app_text(w), "");
  ASSERT_EQ(vga_get_password_field(w, value, sizeof value), 1);
  EXPECT_STREQ(value, "");
  vga_set_password_field(w, "");
  EXPECT_EQ(vga_password_field_untouched(w), 0);
  app_type(w, "X");  // filtered: the empty field's first keystroke is no initial value
  EXPECT_EQ(app_text(w), "*");
  XtDestroyWidget(w);
  app_settle();
  EXPECT_EQ(vga_get_password_field(w, value, sizeof value), 0);  // wiped with its field
}

// The hexadecimal password filter: digits only, letters in upper case, a
// default shown in the clear until the first keystroke replaces it.
TEST_F(Boxes, HexadecimalPasswordFieldsTakeDigitsOnly) {
  struct PasswordDialog {
    VGA_DIALOG_DESC common;
    NB_USHORT initialised;
  };
  static PasswordDialog dialog{};
  dialog.common = *gvga_main_dialog;
  dialog.common.handle = 0;
  Widget w = XtVaCreateManagedWidget("hexPwdField", xmTextFieldWidgetClass, gvga_main_dialog->main_widget,
                                     XmNuserData, &dialog, nullptr);
  XtAddCallback(w, XmNmodifyVerifyCallback, vga_check_hex_pwd_cb, nullptr);
  vga_set_password_field(w, "0000000000000000");
  EXPECT_EQ(app_text(w), "0000000000000000") << "a default is shown as it is";
  EXPECT_EQ(dialog.initialised, 1);
  app_type(w, "a");
  app_type(w, "g");  // not a hexadecimal digit
  app_type(w, "1f");
  EXPECT_EQ(app_text(w), "***");
  char value[32];
  ASSERT_EQ(vga_get_password_field(w, value, sizeof value), 1);
  EXPECT_STREQ(value, "A1F");
  XtDestroyWidget(w);
  app_settle();
}

TEST_F(Boxes, WebHelpPassesTheAddressAsOneArgument) {
  std::string dir = build_path("tests/web");
  std::string browser = dir + "/browser.sh", out = dir + "/args.txt", pwned = dir + "/pwned";
  write_text(browser, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'\n");
  ::chmod(browser.c_str(), 0755);
  ::unlink(out.c_str());
  ::unlink(pwned.c_str());
  nb_sprintf(gvga_web_browser, sizeof gvga_web_browser, "%s", browser.c_str());
  std::string url = "http://example.invalid/a?b=1&c=$(touch " + pwned + ");d='x y'";
  char *saved = gvga_messages[229];
  gvga_messages[229] = &url[0];
  auto start = std::chrono::steady_clock::now();
  vga_display_web_site(VMSG(229));
  gvga_messages[229] = saved;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // the browser is not waited for
  EXPECT_EQ(gvga_web_temp_pid, 0);
  for (int i = 0; i < 100 && read_text(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(read_text(out), "[" + url + "]\n");
  EXPECT_NE(::access(pwned.c_str(), F_OK), 0) << "the address ran as a command";
}

// The setting names the program and its arguments, and nothing in it runs
// as a command: a ";" is part of a word, a quoted path may hold blanks.
TEST_F(Boxes, WebHelpRunsTheBrowserSettingWithoutAShell) {
  std::string dir = build_path("tests/web/with space");
  std::string browser = dir + "/browser.sh", out = dir + "/args.txt", pwned = dir + "/pwned";
  write_text(browser, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'\n");
  ::chmod(browser.c_str(), 0755);
  struct Case {
    std::string setting;
    bool runs;
    std::string args;  // what the browser got, before the address
  } cases[] = {
      {"\"" + browser + "\" --new-window 'two words'", true, "[--new-window]\n[two words]\n"},
      {"'" + browser + "'", true, ""},
      {"/bin/true; touch '" + pwned + "'", false, ""},
      {browser, false, ""},  // unquoted, its blank splits the path
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    ::unlink(out.c_str());
    ::unlink(pwned.c_str());
    nb_sprintf(gvga_web_browser, sizeof gvga_web_browser, "%s", c.setting.c_str());
    vga_display_web_site(VMSG(229));
    if (c.runs) {
      for (int i = 0; i < 100 && read_text(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(read_text(out), c.args + "[" + vga_msg(VMSG(229)) + "]\n");
    } else {
      ASSERT_TRUE(app_run_until([] { return box().open != 0; }, 5000)) << "no box";
      EXPECT_EQ(box().text, box_text(VMSG(1470), "s", c.setting.c_str()));
      ASSERT_TRUE(answer_box(gvga_main_dialog, VGA_ANSWER_OK));
    }
    EXPECT_NE(::access(pwned.c_str(), F_OK), 0) << "a second command ran";
  }
  nb_sprintf(gvga_web_browser, sizeof gvga_web_browser, "%s", "netscape");
}

// A browser that cannot be run is reported in a box naming the command; one
// that runs, even for long, gets no box and does not hold the program up.
TEST_F(Boxes, WebHelpSaysSoWhenTheBrowserCannotBeStarted) {
  std::string dir = build_path("tests/web");
  std::string slow = dir + "/slow-browser.sh", out = dir + "/slow-args.txt";
  write_text(slow, "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + "'\nsleep 3\n");
  ::chmod(slow.c_str(), 0755);
  std::string not_executable = dir + "/not-executable.sh";
  write_text(not_executable, "#!/bin/sh\n");
  ::chmod(not_executable.c_str(), 0644);
  struct Case {
    std::string browser;
    bool box;
  } cases[] = {
      {"xomb-no-such-browser", true},
      {dir + "/no-such-folder/browser", true},
      {not_executable, true},
      {slow, false},
      {"/bin/true --quiet", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.browser);
    ::unlink(out.c_str());
    nb_sprintf(gvga_web_browser, sizeof gvga_web_browser, "%s", c.browser.c_str());
    auto start = std::chrono::steady_clock::now();
    vga_display_web_site(VMSG(229));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    if (c.box) {
      ASSERT_TRUE(app_run_until([] { return box().open != 0; }, 5000)) << "no box";
      EXPECT_EQ(box().type, VGA_BOX_ERROR);
      EXPECT_EQ(box().help, "_hometopic");  // no topic of its own yet
      EXPECT_EQ(box().text, box_text(VMSG(1470), "s", c.browser.c_str()));
      ASSERT_TRUE(answer_box(gvga_main_dialog, VGA_ANSWER_OK));
    } else {
      // The browser runs (the slow one writes the address first) and no box comes.
      app_run(c.browser == slow ? 1500 : 500);
      EXPECT_FALSE(box().open) << box().text;
      if (c.browser == slow) {
        EXPECT_EQ(read_text(out), vga_msg(VMSG(229)));
      }
    }
  }
  nb_sprintf(gvga_web_browser, sizeof gvga_web_browser, "%s", "netscape");
}

TEST_F(Boxes, ScreenshotsOfAnErrorAndAQuestion) {
  vga_display_error_dialog(main_dialog(), VMSG(167), "verbfailed", nullptr, 0, "s",
                           "The request was rejected because the configuration file is being updated by another "
                           "administrator. Try again later.");
  app_settle();
  EXPECT_FALSE(app_screenshot("error-box").empty());
  ASSERT_TRUE(press(VGA_ANSWER_OK));
  vga_display_confirm_dialog(main_dialog(), VMSG(1225), "confirmdelbackup", question_done, 1, 1, 1, "s", "branch");
  app_settle();
  EXPECT_FALSE(app_screenshot("question-box").empty());
  ASSERT_TRUE(press(VGA_ANSWER_CANCEL));
}
