// The node-wide settings in the running program beside other programs: the
// LDAP password of the SSL and LDAP settings never reaches standard output,
// standard error, the problem log or any file but the node's own, whatever
// the dialog does with it (shown as the placeholder, sent back, replaced,
// refused, read only) and when another administrator sets it; the settings
// another administrator defines reach the program's store through its sink.
// Blocks built by hand at the verbs' offsets.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/dialogs/security_test.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnssl.h"
#include "vga/store/vgads.h"

namespace {
using namespace security_test;

constexpr NB_USHORT kSslDefine = 0xF09A;
const char kStored[] = "Stored-Pw-71";
const char kTyped[] = "Typed-Pw-38";
const char kOthers[] = "Others-Pw-55";

Bytes text(const char *t) { return Bytes(t, t + std::strlen(t)); }

// NAP_DEFINE_TN3270_SSL_LDAP (1682 bytes, 0xF09A): CRL checking at 14, the
// LDAP address at 16 (256), port at 272, user at 274 (1024), password at
// 1298 (128).
Bytes ssl_define(const char *user, const char *password) {
  Bytes b = block(1682, kSslDefine);
  b[14] = 1;
  at(b, 16, text("ldap.example.com"));
  at(b, 272, u16(636));
  at(b, 274, text(user));
  at(b, 1298, text(password));
  return b;
}

class NodeWideSettings : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNSSL)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    node()->node_state = VGA_NODE_STATE_STOPPED;
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("branch"); }  // stopped in the sample
  static std::string node_file() { return nofsim::domain_dir() + "/nodes/branch.cfg"; }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNSSL);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*tnssl") + role).c_str()) : nullptr;
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static bool open_dialog() {
    if (!vga_display_tn_ssl_dialog(node())) return false;
    app_settle();
    return dialog() != nullptr;
  }
  // Another administrator's define, answered with its codes.
  static void from_other(const Bytes &b) {
    NB_USHORT primary = 0xFFFF;
    ASSERT_TRUE(nofsim::apply_as_other("branch", 0, b, &primary));
    EXPECT_EQ(primary, 0);
    app_settle();
  }
  static std::string stored_password() {
    return std::string(reinterpret_cast<const char *>(node()->tn_ssl_ldap + 1286),
                       strnlen(reinterpret_cast<const char *>(node()->tn_ssl_ldap + 1286), 128));
  }
};

TEST_F(NodeWideSettings, TheLdapPasswordReachesNoOutputNoLogAndNoFileButTheNodes) {
  Capture capture;
  // A known text written to each place the search reads: standard output,
  // standard error and the problem log are the places the program writes to.
  std::printf("marker-on-standard-output\n");
  std::fprintf(stderr, "marker-on-standard-error\n");
  nba_pd_print_problem(0x7E57, 1, "s", "marker-in-the-problem-log");
  take_records();

  // Set by another administrator: the program's store learns it from its sink.
  from_other(ssl_define("cn=admin", kStored));
  EXPECT_EQ(stored_password(), kStored);
  // Shown as the placeholder, and sent back with OK.
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(app_text(field("LDAPPassword")).find(kStored), std::string::npos);
  press("OKButton");
  ASSERT_EQ(received(kSslDefine).size(), 1u);
  EXPECT_EQ(bytes(received(kSslDefine)[0], 1298, std::strlen(kStored)), text(kStored));
  // Replaced by a typed one, first refused by the node, then taken.
  ASSERT_TRUE(open_dialog());
  XmTextFieldSetString(field("LDAPPassword"), const_cast<char *>(""));
  app_type(field("LDAPPassword"), kTyped);
  nofsim::script_rc(kSslDefine, 0x0100, 0x12345678);
  press("ApplyButton");
  ASSERT_TRUE(box_of(dialog()).open) << "the refusal's box";
  ASSERT_TRUE(answer_box(dialog()));
  nofsim::clear_scripts();
  press("CancelButton");  // a refused define holds OK and Apply until the dialog closes
  ASSERT_TRUE(open_dialog());
  XmTextFieldSetString(field("LDAPPassword"), const_cast<char *>(""));
  app_type(field("LDAPPassword"), kTyped);
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(stored_password(), kTyped);
  // Read only on a running node; another administrator changes it meanwhile.
  node()->node_state = VGA_NODE_STATE_ACTIVE;
  ASSERT_TRUE(open_dialog());
  ASSERT_TRUE(answer_box(dialog()));
  press("OKButton");
  node()->node_state = VGA_NODE_STATE_STOPPED;
  from_other(ssl_define("cn=other", kOthers));
  EXPECT_EQ(stored_password(), kOthers);
  app_settle();
  EXPECT_TRUE(take_records().empty());

  const std::string output = capture.text();
  EXPECT_NE(output.find("marker-on-standard-output"), std::string::npos);
  EXPECT_NE(output.find("marker-on-standard-error"), std::string::npos);
  ASSERT_NE(nba_pd_log_path(), nullptr);
  EXPECT_NE(read_text(nba_pd_log_path()).find("marker-in-the-problem-log"), std::string::npos);
  // The node's own file holds the password, in a file only its owner reads.
  EXPECT_NE(read_text(node_file()).find(kOthers), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(node_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  expect_secret_nowhere(output,
                        {kStored, kTyped, kOthers, hex_of(text(kStored)), hex_of(text(kTyped)),
                         hex_of(text(kOthers))},
                        node_file());
}

// Another administrator's defines of the node-wide settings reach the
// program's store as they were sent.
TEST_F(NodeWideSettings, OtherAdministratorsDefinesReachTheStore) {
  // NAP_DEFINE_TN3270_DEFAULTS (52 bytes, 0xF098): force responses at 12,
  // keepalive type at 14, interval at 16.
  Bytes defaults = block(52, 0xF098);
  at(defaults, 12, u16(1));
  at(defaults, 14, u16(2));
  at(defaults, 16, u32(4321));
  from_other(defaults);
  EXPECT_EQ(bytes(Bytes(node()->tn_defaults, node()->tn_defaults + 40), 0, 8),
            (Bytes{1, 0, 2, 0, 0xE1, 0x10, 0, 0}));
  // NAP_DEFINE_TN3270_EXPRESS_LOGON (304 bytes, 0xF08E): the DCAS address at
  // 12 (256), its port at 268, the switch at 270.
  Bytes exl = block(304, 0xF08E);
  at(exl, 12, text("dcas.example.com"));
  at(exl, 268, u16(8443));
  exl[270] = 1;
  from_other(exl);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node()->tn_express_logon + 12)), "dcas.example.com");
  EXPECT_EQ(node()->tn_express_logon[268] | (node()->tn_express_logon[269] << 8), 8443);
  EXPECT_EQ(node()->tn_express_logon[270], 1);
  // NAP_DEFINE_TN3270_SLP (408 bytes, 0xF0E0): advertising at 12, frequency
  // at 14, threshold at 16, load factor at 18, scopes counted at 20 from 21.
  Bytes slp = block(408, 0xF0E0);
  slp[12] = 1;
  at(slp, 14, u16(90));
  at(slp, 16, u16(70));
  at(slp, 18, u16(static_cast<unsigned>(-5) & 0xFFFF));
  slp[20] = 1;
  at(slp, 21, text("SITEA"));
  from_other(slp);
  EXPECT_EQ(node()->tn_slp[0], 1);
  EXPECT_EQ(node()->tn_slp[2] | (node()->tn_slp[3] << 8), 90);
  EXPECT_EQ(node()->tn_slp[8], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node()->tn_slp + 9)), "SITEA");
  // NAP_DEFINE_MISTRA_APPCIP_DEFAULTS (356 bytes, 0xFC00) and its delete
  // (12 bytes, 0xFC01).
  Bytes mistra = block(356, 0xFC00);
  mistra[12] = 1;
  at(mistra, 13, text("other.example.com"));
  at(mistra, 260, u16(2222));
  from_other(mistra);
  ASSERT_NE(node()->mistra_defaults, nullptr);
  EXPECT_EQ(node()->mistra_defaults[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(node()->mistra_defaults + 1)), "other.example.com");
  EXPECT_EQ(node()->mistra_defaults[248] | (node()->mistra_defaults[249] << 8), 2222);
  from_other(block(12, 0xFC01));
  EXPECT_EQ(node()->mistra_defaults, nullptr);
}

}  // namespace
