// The remote node dialog in the running program over the sample domain:
// the CP entry and the CP's own LU entry it sends (checked byte by byte at
// the directory entry's offsets), the parent by node type, the checks in
// their order, a change as delete and define, refused while other LUs are
// registered, the read-only form of a node with CP-CP sessions, and the
// node's refusal for a node it learns from the network.
#include <gtest/gtest.h>

#include <Xm/TextF.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simstatus.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/lus/vgaremnd.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kDefineDir = 0x2050;
constexpr NB_USHORT kDeleteDir = 0x2051;
typedef std::vector<unsigned char> Bytes;

class RemoteNodeDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_NODE *n : {node_named("central"), node_named("branch")}) {
      if (n && n->gui_data.node_window) dismiss_boxes(n->gui_data.node_window);
    }
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_REMND)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_REM_SYS *remote(VGA_NODE *node, const char *name) {
    Bytes key = ebcdic(name, 17);
    return static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_REMND);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*remnd") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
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
  static bool open_dialog(VGA_NODE *node, VGA_REM_SYS *sys, NB_USHORT copy = 0) {
    if (!vga_display_rem_node_dialog(node, sys, nullptr, copy)) return false;
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  static std::vector<NB_USHORT> directory_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefineDir || op == kDeleteDir) out.push_back(op);
    return out;
  }
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static NB_USHORT u16(const Bytes &b, std::size_t at) {
    NB_USHORT v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  }
  // A NUL-terminated text in a 32-byte field, then zeros.
  static Bytes text32(const char *text) {
    Bytes out(32, 0);
    std::memcpy(out.data(), text, std::min<std::size_t>(31, std::strlen(text)));
    return out;
  }
  // Every byte of the block not listed is zero.
  static void expect_zero_but(const Bytes &b, std::vector<std::pair<std::size_t, std::size_t>> spans) {
    spans.push_back({0, 2});
    spans.push_back({4, 8});
    for (std::size_t i = 0; i < b.size(); ++i) {
      bool listed = false;
      for (auto [at, n] : spans) listed = listed || (i >= at && i < at + n);
      if (!listed) {
        EXPECT_EQ(b[i], 0) << "byte " << i;
      }
    }
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(RemoteNodeDialog, ANetworkNodeSendsTheCpEntryUnderItselfThenTheCpsOwnLu) {
  // From the node window's menu entry.
  vga_nodew_add_remote_system(window_->menu_item_add, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_REM_NODE);
  EXPECT_EQ(app_title(dialog()->shell), box_text(1084, "cs", 128, central()->name));
  EXPECT_EQ(app_text(field("NetName")), "APPN") << "the node's own network ID";
  EXPECT_EQ(app_text(field("Name")), "");
  set("Name", "REMA");
  set("Desc", "Remote A");
  app_screenshot("remnd-new");
  press("OKButton");
  ASSERT_EQ(directory_verbs(), (std::vector<NB_USHORT>{kDefineDir, kDefineDir}));
  const Bytes cp = blocks(kDefineDir)[0];
  ASSERT_EQ(cp.size(), 108u);
  EXPECT_EQ(u16(cp, 0), 0x2050);
  EXPECT_EQ(bytes(cp, 12, 17), ebcdic("APPN.REMA", 17));
  EXPECT_EQ(u16(cp, 30), 244) << "an end node's CP";
  EXPECT_EQ(bytes(cp, 32, 32), text32("Remote A"));
  EXPECT_EQ(bytes(cp, 80, 17), ebcdic("APPN.CENTRAL", 17)) << "the network node itself is the parent";
  EXPECT_EQ(u16(cp, 98), 246);
  expect_zero_but(cp, {{12, 17}, {30, 2}, {32, 32}, {80, 17}, {98, 2}});
  const Bytes lu = blocks(kDefineDir)[1];
  ASSERT_EQ(lu.size(), 108u);
  EXPECT_EQ(bytes(lu, 12, 17), ebcdic("APPN.REMA", 17));
  EXPECT_EQ(u16(lu, 30), 243) << "an LU";
  EXPECT_EQ(bytes(lu, 32, 32), text32(box_text(484, "").c_str()));
  EXPECT_EQ(bytes(lu, 80, 17), ebcdic("APPN.REMA", 17)) << "under the CP";
  EXPECT_EQ(u16(lu, 98), 244) << "the CP entry's type";
  expect_zero_but(lu, {{12, 17}, {30, 2}, {32, 32}, {80, 17}, {98, 2}});
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  // The node window says so, with the remote system and its LU in the store.
  ASSERT_TRUE(box_of(&window_->common).open);
  EXPECT_EQ(box_of(&window_->common).text, box_text(1089, "es", 17, ebcdic("APPN.REMA", 17).data()));
  EXPECT_EQ(box_of(&window_->common).help, "autoremncplu");
  ASSERT_TRUE(answer_box(&window_->common));
  VGA_REM_SYS *sys = remote(central(), "APPN.REMA");
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->real);
  EXPECT_TRUE(sys->viewer.selected) << "selected in the remote systems pane";
  EXPECT_NE(AVL_FIRST(sys->remote_plu_tree), nullptr);
  // The node software keeps both, as a node of the domain's files.
  const std::string file = read_text(nofsim::domain_dir() + "/nodes/central.cfg");
  EXPECT_NE(file.find("directory end_node APPN.REMA\n"), std::string::npos);
  EXPECT_NE(file.find("directory lu APPN.REMA\n"), std::string::npos);
}

TEST_F(RemoteNodeDialog, AnEndNodeSendsTheCpEntryWithoutParent) {
  VGA_NODEW_DESC *branch = open_node_window("branch");
  ASSERT_NE(branch, nullptr);
  VGA_NODE *node = node_named("branch");
  ASSERT_TRUE(open_dialog(node, nullptr));
  set("Name", "REMB");
  press("OKButton");
  ASSERT_GE(blocks(kDefineDir).size(), 1u);
  const Bytes cp = blocks(kDefineDir)[0];
  EXPECT_EQ(bytes(cp, 12, 17), ebcdic("APPN.REMB", 17));
  EXPECT_EQ(u16(cp, 30), 244);
  EXPECT_EQ(bytes(cp, 80, 17), Bytes(17, 0)) << "no parent";
  EXPECT_EQ(u16(cp, 98), 244);
  dismiss_boxes(&branch->common);
}

TEST_F(RemoteNodeDialog, ANameAPartnerOrLocalLuHasGetsNoLuEntryAndNoBox) {
  // HOSTNET.TXNPROD is a partner LU the node defines but the directory
  // does not hold: a remote node of that name gets its CP entry only.
  ASSERT_TRUE(open_dialog(central(), nullptr));
  set("NetName", "HOSTNET");
  set("Name", "TXNPROD");
  press("OKButton");
  EXPECT_EQ(directory_verbs(), std::vector<NB_USHORT>{kDefineDir}) << "only the CP entry";
  EXPECT_FALSE(box_of(&window_->common).open) << "no box about an LU";
  EXPECT_EQ(dialog(), nullptr);
  VGA_REM_SYS *sys = remote(central(), "HOSTNET.TXNPROD");
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->real);
}

TEST_F(RemoteNodeDialog, TheChecksRefuseInTheirOrderAndNameTheirField) {
  struct Case {
    const char *net, *name;
    NB_USHORT message;
    const char *help;
    const char *focus;  // "" the focus stays
  } cases[] = {
      {"", "X", 480, "remnd", "NetName"},
      {"APPN", "", 480, "remnd", "NetName"},
      {"APPN", "LUA", 1091, "remnd", "Name"},        // a local LU 6.2
      {"APPN", "BRLU62", 1092, "remnd", "Name"},     // an LU the directory holds under another remote node
      {"APPN", "BRANCH", 1085, "remnd", "Name"},     // a defined remote node
      {"APPN", "CENTRAL", 1091, "remnd", "Name"},    // the node itself: its CP LU is a local LU of the running node
  };
  ASSERT_TRUE(open_dialog(central(), nullptr));
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.net + "." + c.name);
    set("NetName", c.net);
    set("Name", c.name);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  EXPECT_TRUE(directory_verbs().empty());
}

TEST_F(RemoteNodeDialog, AChangeDeletesAndDefinesItsCpEntryAndIsRefusedWhileOtherLusAreRegistered) {
  // A remote node of the test's own, defined first.
  ASSERT_TRUE(open_dialog(central(), nullptr));
  set("Name", "REMC");
  set("Desc", "Before");
  press("OKButton");
  dismiss_boxes(&window_->common);
  VGA_REM_SYS *sys = remote(central(), "APPN.REMC");
  ASSERT_NE(sys, nullptr);
  nofsim::clear_received();
  // Opened to change: its fields, its title.
  ASSERT_TRUE(open_dialog(central(), sys));
  EXPECT_EQ(sys->gui_data.dialog, dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(1093, "es cs", 17, ebcdic("APPN.REMC", 17).data(), 128, central()->name));
  EXPECT_EQ(app_text(field("Name")), "REMC");
  EXPECT_EQ(app_text(field("Desc")), "Before");
  // Nothing changed: nothing sent, Apply stays, OK closes.
  press("ApplyButton");
  EXPECT_NE(dialog(), nullptr);
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(directory_verbs().empty());
  // Only the description changed: the entry is deleted and defined again.
  ASSERT_TRUE(open_dialog(central(), sys));
  set("Desc", "After");
  press("OKButton");
  ASSERT_EQ(directory_verbs(), (std::vector<NB_USHORT>{kDeleteDir, kDefineDir, kDefineDir}));
  const Bytes del = blocks(kDeleteDir)[0];
  ASSERT_EQ(del.size(), 32u);
  EXPECT_EQ(bytes(del, 12, 17), ebcdic("APPN.REMC", 17));
  EXPECT_EQ(u16(del, 30), 244);
  expect_zero_but(del, {{12, 17}, {30, 2}});
  EXPECT_EQ(bytes(blocks(kDefineDir)[0], 32, 32), text32("After"));
  dismiss_boxes(&window_->common);
  // The branch office's node has an LU registered under it besides its own: refused.
  VGA_REM_SYS *branch = remote(central(), "APPN.BRANCH");
  ASSERT_NE(branch, nullptr);
  nofsim::clear_received();
  ASSERT_TRUE(open_dialog(central(), branch));
  set("Desc", "Changed");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(1090, "es", 17, ebcdic("APPN.BRANCH", 17).data()));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_TRUE(directory_verbs().empty());
}

TEST_F(RemoteNodeDialog, ANodeWithCpCpSessionsIsShownReadOnlyAndCannotBeDefined) {
  // The peer network node comes to hold CP-CP sessions with this node.
  ASSERT_TRUE(nofsim::sessions_changed("central", "CENTRAL", "APPN.PEERNN", "CPSVCMG", 2, "APPN.PEERNN"));
  app_settle();
  VGA_REM_SYS *peer = remote(central(), "APPN.PEERNN");
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(vga_check_cp_sess(peer));
  ASSERT_TRUE(open_dialog(central(), peer));
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1086, "es", 17, ebcdic("APPN.PEERNN", 17).data()));
  EXPECT_EQ(b.help, "remndcpsessnote");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_FALSE(XtIsManaged(field("CancelButton"))) << "the read-only form";
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "OK only closes";
  // Adding it: refused, the focus stays.
  ASSERT_TRUE(open_dialog(central(), nullptr));
  set("Name", "PEERNN");
  press("OKButton");
  b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1087, "es", 17, ebcdic("APPN.PEERNN", 17).data()));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(directory_verbs().empty());
  ASSERT_TRUE(nofsim::sessions_changed("central", "CENTRAL", "APPN.PEERNN", "CPSVCMG", 0, "APPN.PEERNN"));
  app_settle();
}

TEST_F(RemoteNodeDialog, TheNodeRefusesANodeItLearnsFromTheNetworkWithItsOwnBox) {
  // APPN.EN7 reaches this node over a dynamic link with CP-CP sessions; the
  // program does not know of the sessions, the node does.
  ASSERT_TRUE(open_dialog(central(), nullptr));
  set("Name", "EN7");
  press("OKButton");
  ASSERT_EQ(directory_verbs(), std::vector<NB_USHORT>{kDefineDir});
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1088, "es", 17, ebcdic("APPN.EN7", 17).data()));
  EXPECT_EQ(b.help, "remndcpsessnote");
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_EQ(app_text(field("Name")), "EN7") << "the fields stay";
}

TEST_F(RemoteNodeDialog, ApplyEmptiesTheNameOfANewNodeAndAClosedDialogSendsNothingMore) {
  ASSERT_TRUE(open_dialog(central(), nullptr));
  set("Name", "REMD");
  press("ApplyButton");
  dismiss_boxes(&window_->common);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "");
  EXPECT_EQ(app_text(field("NetName")), "APPN");
  ASSERT_NE(remote(central(), "APPN.REMD"), nullptr);
  // A forced close while the CP entry is outstanding: it reaches the store,
  // the LU entry is never sent.
  nofsim::clear_received();
  set("Name", "REME");
  nofsim::hold(kDefineDir);
  press("ApplyButton");
  EXPECT_FALSE(ok_sensitive());
  ASSERT_EQ(vga_close_children(dialog(), 1, 1), 1);
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  EXPECT_EQ(directory_verbs(), std::vector<NB_USHORT>{kDefineDir});
  VGA_REM_SYS *sys = remote(central(), "APPN.REME");
  ASSERT_NE(sys, nullptr) << "the completed entry is in the store";
  EXPECT_TRUE(sys->real);
}

}  // namespace
