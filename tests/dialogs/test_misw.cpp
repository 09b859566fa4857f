// The Mistra window in the running program over the sample domain: reached
// through the node window's entry, which stays out of the menu in this
// release; the title row with and without APPC-over-IP defaults; the
// sessions the node reports, with their state texts and address columns
// (an unknown address leaves its column empty), the first one selected; the
// hints of the pane's buttons; adding and deleting the defaults refused on a
// running node, the delete asked about and sent (12 bytes, 0xFC01) on a
// stopped one, a failed delete shown in the window.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgamisw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/verbs/vganofbds.h"
#include "vga/verbs/vganofqy.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kDelete = 0xFC01;
typedef std::vector<unsigned char> Bytes;

// The sessions the node reports, loaded as the node's build loads them
// (the build asks only with the Mistra transport, never in this release).
void load_sessions_cb(VGA_WORK *work) {
  VGA_NODE *node = vga_kit_record<VGA_NODE>(work->corr);
  ASSERT_NE(node, nullptr);
  VGA_MISTRA_APPCIP_SESS *last = nullptr;
  EXPECT_EQ(vga_process_query_mistra_appcip_sess(node, work->vcb, &last), 1);
}

TEST(MistraRows, EveryStateHasItsTextAndAnUnknownAddressIsEmpty) {
  const NB_USHORT want[15] = {33, 34, 35, 40, 36, 39, 39, 38, 46, 37, 41, 42, 43, 44, 45};
  for (NB_UCHAR s = 0; s < 15; ++s) EXPECT_EQ(vga_misw_state_message(s), VMSG(want[s])) << int(s);
  EXPECT_EQ(vga_misw_state_message(15), 0);
  char text[64];
  const unsigned char none[5] = {2, 0, 0, 0, 0};
  vga_misw_format_address(text, sizeof text, none, 397);
  EXPECT_STREQ(text, "");
  const unsigned char some[5] = {2, 10, 0, 0, 9};
  vga_misw_format_address(text, sizeof text, some, 397);
  EXPECT_EQ(std::string(text), box_text(1451, "i i i i i", 10, 0, 0, 9, 397));
}

class MistraWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
    saved_state_ = node()->node_state;
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_MISW)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    if (node()->gui_data.node_window) dismiss_boxes(node()->gui_data.node_window);
    nofsim::clear_scripts();
    node()->node_state = saved_state_;
    app_settle();
    RunningProgram::TearDown();
  }
  static VGA_NODE *node() { return node_named("central"); }
  static VGA_DIALOG_DESC *window() { return node()->gui_data.mistra_window; }
  static Widget widget(const char *role) {
    VGA_DIALOG_DESC *d = window();
    return d ? XtNameToWidget(d->main_widget, (std::string("*misw") + role).c_str()) : nullptr;
  }
  static std::string message_bar() {
    char *s = XmTextFieldGetString(widget("MessageBar"));
    std::string out = s ? s : "";
    XtFree(s);
    return out;
  }
  // Opened as the node window's entry would open it.
  static bool open_window() {
    Widget entry = XtNameToWidget(node()->gui_data.node_window->main_widget, "*nodewMenuMistraButton");
    if (entry == nullptr) return false;
    XtCallCallbacks(entry, XmNactivateCallback, nullptr);
    app_settle();
    return window() != nullptr && window()->displayed;
  }
  // Defaults defined by another administrator; the program takes the copy.
  static void define_defaults() {
    Bytes d(356, 0);
    d[0] = 0x00;
    d[1] = 0xFC;
    d[12] = 2;
    d[260] = 397 & 0xFF;
    d[261] = 397 >> 8;
    NB_USHORT primary = 0xFFFF;
    ASSERT_TRUE(nofsim::apply_as_other("central", 0, d, &primary));
    EXPECT_EQ(primary, 0);
    app_settle();
    ASSERT_NE(node()->mistra_defaults, nullptr);
  }
  static std::vector<Bytes> deletes() {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDelete) out.push_back(r.block);
    return out;
  }
  // A row's text as the catalog formats it (box_text would break the line).
  static std::string session_text(NB_USHORT state, const char *local, const char *partner, const std::string &la,
                                  const std::string &ra) {
    Bytes l = ebcdic(local, 17), p = ebcdic(partner, 17);
    char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
    vga_print_msg(text, sizeof text, vga_msg(VMSG(69)), "s ea ea s s", vga_msg(state), 17, l.data(), 17, p.data(),
                  la.c_str(), ra.c_str());
    return text;
  }
  // The texts of the list's lines from the top down.
  static std::vector<std::string> shown_lines() {
    VGA_VIEWER_ROOT *root = &node()->mistra_viewer_root;
    std::vector<VGA_VIEWER_ITEM *> items = all_lines(root);
    std::sort(items.begin(), items.end(), [root](VGA_VIEWER_ITEM *a, VGA_VIEWER_ITEM *b) {
      return vga_viewer_get_screen_pos(root, a) < vga_viewer_get_screen_pos(root, b);
    });
    std::vector<std::string> out;
    for (VGA_VIEWER_ITEM *item : items) out.push_back(line_text(item));
    return out;
  }
  NB_ULONG saved_state_ = 0;
};

TEST_F(MistraWindow, TheHiddenEntryOpensTheWindowWithTheTitleRowAndTheSessions) {
  Widget cascade = XtNameToWidget(node()->gui_data.node_window->main_widget, "*nodewMenuMistraCascade");
  ASSERT_NE(cascade, nullptr);
  EXPECT_FALSE(XtIsManaged(cascade)) << "out of the menu in this release";
  if (node()->mistra_defaults != nullptr) GTEST_SKIP() << "the sample's node has defaults";
  ASSERT_TRUE(open_window());
  EXPECT_EQ(app_title(window()->shell), box_text(32, "cs", 128, node()->name));
  EXPECT_EQ(message_bar(), "");
  std::vector<std::string> lines = shown_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], box_text(68, ""));
  define_defaults();
  lines = shown_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], box_text(70, "")) << "the title row follows the defaults";
  // The sessions the node reports, loaded while the window is closed (as the
  // node's build loads them).
  vga_close_children(window(), 1, 0);
  app_settle();
  ASSERT_EQ(window(), nullptr);
  ASSERT_TRUE(nofsim::mistra_session("central", 7, {{"local_lu", "APPN.LUA"},
                                                    {"partner_lu", "APPN.PEER7"},
                                                    {"state", "9"},
                                                    {"local_address", "10.1.2.3"},
                                                    {"local_port", "397"},
                                                    {"remote_address", "192.168.4.5"},
                                                    {"remote_port", "2050"}}));
  ASSERT_TRUE(nofsim::mistra_session("central", 3, {{"local_lu", "APPN.LUA"},
                                                    {"partner_lu", "APPN.PEER3"},
                                                    {"state", "3"},
                                                    {"local_address", "10.1.2.3"},
                                                    {"local_port", "2001"}}));
  ASSERT_TRUE(nofsim::mistra_session("central", 12, {{"local_lu", "APPN.LUB"},
                                                     {"partner_lu", "APPN.PEER12"},
                                                     {"state", "14"}}));
  ASSERT_EQ(vga_issue_query_mistra_appcip_sess(node(), nullptr, load_sessions_cb), 1);
  app_settle();
  ASSERT_TRUE(open_window());
  lines = shown_lines();
  // The title, then the sessions in display order (local LU, partner LU):
  // the sample's own session to APPN.ASTOCK among them.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], box_text(70, ""));
  lines.erase(lines.begin() + 1);
  const std::string l397 = box_text(1451, "i i i i i", 10, 1, 2, 3, 397);
  const std::string l2001 = box_text(1451, "i i i i i", 10, 1, 2, 3, 2001);
  const std::string r2050 = box_text(1451, "i i i i i", 192, 168, 4, 5, 2050);
  EXPECT_EQ(lines[1], session_text(40, "APPN.LUA", "APPN.PEER3", l2001, "")) << "remote 0.0.0.0: empty";
  EXPECT_EQ(lines[2], session_text(37, "APPN.LUA", "APPN.PEER7", l397, r2050));
  EXPECT_EQ(lines[3], session_text(45, "APPN.LUB", "APPN.PEER12", "", ""));
  // The first session is selected.
  NB_UCHAR type = 0;
  void *selected = vga_viewer_get_selection(&node()->mistra_viewer_root, &type);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(type, VGA_VIEWER_APPCIP);
  EXPECT_EQ(node()->mistra_viewer_root.select_count, 1);
  auto *first = static_cast<VGA_MISTRA_APPCIP_SESS *>(selected);
  EXPECT_EQ(Bytes(first->vcb + 26, first->vcb + 43), ebcdic("APPN.ASTOCK", 17));
  app_screenshot("misw");
  // A session that ended leaves the list.
  ASSERT_TRUE(nofsim::mistra_session_ends("central", 3));
  vga_start_check_mistra_sess(node());
  app_settle();
  EXPECT_EQ(shown_lines().size(), 4u);
}

TEST_F(MistraWindow, ThePanesButtonsExplainThemselvesInTheMessageBar) {
  ASSERT_TRUE(open_window());
  const struct {
    const char *role;
    NB_USHORT message;
  } buttons[] = {{"AppcIpSessKey", 51}, {"AppcIpSessAddDefaults", 49}, {"AppcIpSessDelDefaults", 55}};
  for (const auto &b : buttons) {
    Widget w = widget(b.role);
    ASSERT_NE(w, nullptr) << b.role;
    vga_misw_enter_button(w, nullptr, nullptr, nullptr);
    EXPECT_EQ(message_bar(), box_text(b.message, "")) << b.role;
    EXPECT_EQ(gvga_current_button, w);
    vga_misw_leave_button(w, nullptr, nullptr, nullptr);
    EXPECT_EQ(message_bar(), "");
    EXPECT_EQ(gvga_current_button, nullptr);
  }
  vga_misw_enter_button(widget("AppcIpSessLabel"), nullptr, nullptr, nullptr);
  EXPECT_EQ(message_bar(), "") << "another widget empties the bar";
}

TEST_F(MistraWindow, DefaultsAreAddedAndDeletedOnlyWhileTheNodeIsStopped) {
  ASSERT_TRUE(open_window());
  if (node()->mistra_defaults != nullptr) {
    node()->node_state = VGA_NODE_STATE_STOPPED;
    app_press(widget("AppcIpSessDelDefaults"));
    app_settle();
    ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
    app_settle();
    node()->node_state = saved_state_;
  }
  ASSERT_EQ(node()->mistra_defaults, nullptr);
  ASSERT_FALSE(box_of(window()).open) << "the question closes when its delete is done";
  ASSERT_EQ(node()->node_state, VGA_NODE_STATE_ACTIVE);
  nofsim::clear_received();
  // Running, no defaults: adding is refused, deleting does nothing.
  app_press(widget("AppcIpSessAddDefaults"));
  app_settle();
  Box b = box_of(window());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.text, box_text(73, ""));
  EXPECT_EQ(b.help, "misw");
  ASSERT_TRUE(answer_box(window()));
  app_press(widget("AppcIpSessDelDefaults"));
  app_settle();
  EXPECT_FALSE(box_of(window()).open);
  EXPECT_TRUE(deletes().empty());
  // Running, with defaults: deleting is refused; adding opens the defaults dialog.
  define_defaults();
  app_press(widget("MenuDelAppcIpButton"));
  app_settle();
  b = box_of(window());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(75, ""));
  EXPECT_EQ(b.help, "misw");
  ASSERT_TRUE(answer_box(window()));
  const NB_ULONG opened = gvga_nodew_open_count;
  app_press(widget("MenuAddAppcIpButton"));
  app_settle();
  EXPECT_EQ(gvga_nodew_open_count, opened + 1);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS);
  EXPECT_EQ(gvga_nodew_last_open.node, node());
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_APDFD)) vga_close_children(d, 1, 1);
  dismiss_boxes(node()->gui_data.node_window);
  EXPECT_TRUE(deletes().empty());
  // Stopped: the question, No keeps the defaults, a failed delete is shown.
  node()->node_state = VGA_NODE_STATE_STOPPED;
  app_press(widget("AppcIpSessDelDefaults"));
  app_settle();
  b = box_of(window());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(78, "cs", 128, node()->name));
  EXPECT_EQ(b.help, "confirmdelappcipdflts");
  EXPECT_FALSE(b.ok_to_all);
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_CANCEL));
  app_settle();
  EXPECT_TRUE(deletes().empty());
  ASSERT_NE(node()->mistra_defaults, nullptr);
  nofsim::script_rc(kDelete, 0x0100, 0x12345678);
  app_press(widget("AppcIpSessDelDefaults"));
  app_settle();
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_EQ(deletes().size(), 1u);
  ASSERT_TRUE(wait_for_box(window()));
  b = box_of(window());
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(kDelete, 0x0100, 0x12345678, &help_key);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(window()));
  ASSERT_NE(node()->mistra_defaults, nullptr) << "kept after a failed delete";
  // Yes: the 12-byte delete, and the title row says there are none.
  nofsim::clear_scripts();
  nofsim::clear_received();
  app_press(widget("AppcIpSessDelDefaults"));
  app_settle();
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  app_settle();
  std::vector<Bytes> sent = deletes();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 12u);
  EXPECT_EQ(sent[0][0], 0x01);
  EXPECT_EQ(sent[0][1], 0xFC);
  EXPECT_EQ(node()->mistra_defaults, nullptr);
  std::vector<std::string> lines = shown_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], box_text(68, ""));
  EXPECT_FALSE(box_of(window()).open);
}

}  // namespace
