// The logging dialog in the running program over the sample domain (central
// logger on the node "central"): the set verbs it sends, checked byte by
// byte at the offsets of their tables, to the central logger's target; a
// logger that moved is asked for again and gets the settings; failures keep
// the dialog open and usable only once every answer has come, and read-only
// refusals give one box.
#include <gtest/gtest.h>

#include <Xm/ToggleB.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgalogd.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawincb.h"

namespace {

constexpr NB_USHORT kCentral = 0xF021;
constexpr NB_USHORT kLogType = 0xF024;
constexpr NB_USHORT kLogger = 0xF029;

class LoggingDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    gvga_read_only = 0;
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LOGD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LOGD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    return XtNameToWidget(d->main_widget, (std::string("*logd") + role).c_str());
  }
  static bool on(const char *role) { return XmToggleButtonGetState(field(role)) != 0; }
  static void set(const char *role, bool state) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmToggleButtonSetState(w, state ? True : False, True);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  // Opens the dialog from the domain window's Logging entry.
  static bool open_from_domain_window() {
    VGA_DIALOG_DESC *sysw = vga_system_window();
    if (sysw == nullptr) return false;
    Widget entry = XtNameToWidget(sysw->main_widget, "*syswMenuLoggingButton");
    if (entry == nullptr) return false;
    vga_sysw_logging(entry, nullptr, nullptr);
    app_settle();
    return dialog() != nullptr;
  }
  // The settings the store holds: central, audit, audit verbose, exception, exception verbose.
  static std::vector<NB_USHORT> stored() {
    const NB_USHORT *t = gvga_system->global_log_types;
    return {gvga_system->central_logging, t[0], t[1], t[2], t[3]};
  }
  static std::vector<NB_USHORT> logging_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kCentral || op == kLogType || op == kLogger) out.push_back(op);
    }
    return out;
  }
  static std::vector<nofsim::Received> blocks(NB_USHORT opcode) {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r);
    }
    return out;
  }
  // Every byte of the block not listed is zero.
  static void expect_zero_but(const std::vector<unsigned char> &b, std::vector<std::size_t> bytes) {
    for (std::size_t i = 0; i < b.size(); ++i) {
      bool listed = i < 2 || (i >= 4 && i < 12);  // the opcode; the return codes the node filled in
      for (std::size_t at : bytes) listed = listed || i == at;
      if (!listed) {
        EXPECT_EQ(b[i], 0) << "byte " << i;
      }
    }
  }
  static std::string domain_file() { return read_text(nofsim::domain_dir() + "/domain.cfg"); }
};

TEST_F(LoggingDialog, OpensFromTheDomainWindowShowingTheLoggersSettings) {
  ASSERT_TRUE(open_from_domain_window());
  VGA_DIALOG_DESC *d = dialog();
  EXPECT_EQ(gvga_system->gui_data.log_dialog, d);
  EXPECT_EQ(app_title(d->shell), box_text(422, ""));
  EXPECT_TRUE(XtIsManaged(field("LocationFrame"))) << "domain mode";
  EXPECT_EQ(app_label(field("CentralLabel")), box_text(420, "s", "central"));
  // The sample: central logging, audit off, exception on and verbose.
  EXPECT_TRUE(on("CentralButton"));
  EXPECT_FALSE(on("LocalButton"));
  EXPECT_FALSE(on("AuditButton"));
  EXPECT_TRUE(on("ExceptionButton"));
  EXPECT_TRUE(on("ExceptionVerbose"));
  EXPECT_FALSE(on("ExceptionSuccinct"));
  // Only a log that is on shows its choices; the logger's name goes with central logging.
  Widget audit_choices = XtParent(field("AuditVerbose"));
  Widget exception_choices = XtParent(field("ExceptionVerbose"));
  Boolean mapped = False;
  XtVaGetValues(audit_choices, XmNmappedWhenManaged, &mapped, nullptr);
  EXPECT_FALSE(mapped);
  XtVaGetValues(exception_choices, XmNmappedWhenManaged, &mapped, nullptr);
  EXPECT_TRUE(mapped);
  app_screenshot("logd");
  set("LocalButton", true);
  XtVaGetValues(field("CentralLabel"), XmNmappedWhenManaged, &mapped, nullptr);
  EXPECT_FALSE(mapped);
  // A second request raises the one dialog of the program.
  ASSERT_TRUE(open_from_domain_window());
  EXPECT_EQ(displayed_dialogs(VGA_UID_LOGD).size(), 1u);
}

TEST_F(LoggingDialog, ChangedLocationAndTypesGoToTheLoggerByteByByteAndAreKept) {
  ASSERT_TRUE(open_from_domain_window());
  set("LocalButton", true);  // local logging
  set("AuditButton", true);
  set("AuditSuccinct", true);
  set("ExceptionButton", false);
  press("OKButton");
  ASSERT_EQ(logging_verbs(), (std::vector<NB_USHORT>{kCentral, kLogType}));
  const nofsim::Received central = blocks(kCentral)[0];
  EXPECT_EQ(central.target_name, "central") << "the central logger's node";
  ASSERT_EQ(central.block.size(), 16u);
  EXPECT_EQ(central.block[0], 0x21);
  EXPECT_EQ(central.block[1], 0xF0);
  EXPECT_EQ(central.block[12], 0) << "local logging";
  expect_zero_but(central.block, {});
  const nofsim::Received types = blocks(kLogType)[0];
  EXPECT_EQ(types.target_name, "central");
  ASSERT_EQ(types.block.size(), 20u);
  EXPECT_EQ(types.block[0], 0x24);
  EXPECT_EQ(types.block[1], 0xF0);
  EXPECT_EQ(types.block[12], 1) << "audit on";
  EXPECT_EQ(types.block[13], 0) << "exception off";
  EXPECT_EQ(types.block[14], 1) << "audit succinct";
  EXPECT_EQ(types.block[15], 0) << "exception verbose, as its toggle (hidden) still says";
  expect_zero_but(types.block, {12, 14});
  EXPECT_EQ(dialog(), nullptr) << "OK closed it once both answers came";
  EXPECT_EQ(stored(), (std::vector<NB_USHORT>{0, 1, 0, 0, 1}));
  const std::string file = domain_file();
  EXPECT_NE(file.find("central_logging = no"), std::string::npos);
  EXPECT_NE(file.find("audit = yes"), std::string::npos);
  // Opened again, the dialog shows what the logger accepted; an unchanged
  // location sends only the log types.
  nofsim::clear_received();
  ASSERT_TRUE(open_from_domain_window());
  EXPECT_TRUE(on("LocalButton"));
  EXPECT_TRUE(on("AuditSuccinct"));
  set("ExceptionButton", true);
  press("ApplyButton");
  EXPECT_EQ(logging_verbs(), std::vector<NB_USHORT>{kLogType});
  EXPECT_NE(dialog(), nullptr) << "Apply stays open";
  EXPECT_TRUE(ok_sensitive());
  // Back to the sample's settings for the tests that follow.
  set("CentralButton", true);
  set("AuditButton", false);
  set("ExceptionVerbose", true);
  press("OKButton");
  EXPECT_EQ(stored(), (std::vector<NB_USHORT>{1, 0, 0, 1, 1}));
}

TEST_F(LoggingDialog, AMovedLoggerIsAskedForAgainAndGetsTheSettingsOnce) {
  ASSERT_TRUE(open_from_domain_window());
  set("LocalButton", true);
  // Both verbs reach a node that no longer runs the central logger.
  nofsim::script_rc(kCentral, 0x0200, 0x552C, "", 1);
  nofsim::script_rc(kLogType, 0x0200, 0x552C, "", 1);
  press("OKButton");
  EXPECT_EQ(logging_verbs(), (std::vector<NB_USHORT>{kCentral, kLogType, kLogger, kCentral, kLogType}))
      << "one question for both, then both settings again";
  EXPECT_EQ(blocks(kLogger)[0].block.size(), 144u);
  const nofsim::Received again = blocks(kCentral)[1];
  EXPECT_EQ(again.target_name, "central");
  EXPECT_EQ(again.block[12], 0);
  EXPECT_NE(gvga_system->logger_target, 0u) << "the logger's target is known again";
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(gvga_system->central_logging, 0);
  // Back to central logging.
  ASSERT_TRUE(open_from_domain_window());
  set("CentralButton", true);
  press("OKButton");
  EXPECT_EQ(gvga_system->central_logging, 1);
}

TEST_F(LoggingDialog, AFailureKeepsTheDialogInsensitiveUntilTheLastAnswerAndOpenAfterOk) {
  ASSERT_TRUE(open_from_domain_window());
  set("LocalButton", true);
  nofsim::script_rc(kCentral, 0x0100, 0x12345678, "", 1);
  nofsim::hold(kLogType);
  press("OKButton");
  // The refusal of the first has come; the second is still out.
  ASSERT_TRUE(box_of(dialog()).open);
  char *text = vga_get_verb_error_message(kCentral, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(167, "s", text));
  std::free(text);
  EXPECT_FALSE(ok_sensitive()) << "no second OK while a verb of the first is out";
  press("OKButton");
  EXPECT_EQ(blocks(kCentral).size(), 1u);
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_NE(dialog(), nullptr) << "after a failure the dialog stays open";
  EXPECT_TRUE(ok_sensitive());
  EXPECT_TRUE(on("LocalButton")) << "with the settings chosen";
  EXPECT_EQ(gvga_system->central_logging, 1) << "the refused setting is not stored";
}

TEST_F(LoggingDialog, BothVerbsRefusedWhileReadOnlyGiveOneBox) {
  ASSERT_TRUE(open_from_domain_window());
  set("LocalButton", true);
  gvga_read_only = 1;
  nofsim::script_rc(kCentral, 0x0100, 0x5514);
  nofsim::script_rc(kLogType, 0x0100, 0x5514);
  press("OKButton");
  ASSERT_EQ(logging_verbs(), (std::vector<NB_USHORT>{kCentral, kLogType}));
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "readonly");
  EXPECT_TRUE(boxes_waiting(dialog()).empty()) << "one box, not two";
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(LoggingDialog, WithoutACentralLoggerItOnlyShowsAndSendsNothing) {
  const NB_ULONG target = gvga_system->logger_target;
  gvga_system->logger_target = 0;
  ASSERT_TRUE(open_from_domain_window());
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(421, ""));
  EXPECT_EQ(b.help, "mastercfg");
  EXPECT_EQ(app_label(field("CentralLabel")), box_text(423, ""));
  EXPECT_FALSE(XtIsManaged(field("CancelButton"))) << "the read-only form";
  ASSERT_TRUE(answer_box(dialog()));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(logging_verbs().empty());
  gvga_system->logger_target = target;
}

TEST_F(LoggingDialog, OutsideDomainModeTheLocationIsHiddenAndNeverSent) {
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  ASSERT_TRUE(vga_display_log_dialog(gvga_main_dialog));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(XtIsManaged(field("LocationFrame")));
  set("LocalButton", true);  // hidden: what it says is not sent
  set("AuditButton", true);
  press("OKButton");
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  EXPECT_EQ(logging_verbs(), std::vector<NB_USHORT>{kLogType});
  EXPECT_EQ(gvga_system->central_logging, 1);
  ASSERT_TRUE(open_from_domain_window());
  set("AuditButton", false);
  press("OKButton");
}

}  // namespace
