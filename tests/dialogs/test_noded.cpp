// The node dialog in the running program over the sample domain: the new
// definition of the sample's unconfigured node, sent as NAP_DEFINE_NODE and
// then NAP_DEFINE_DEFAULTS (checked byte by byte at the verbs' offsets),
// the node configured and stopped, and configured still after a restart of
// the program; the checks in their order with their messages and focus;
// the read-only form of a running node; the questions about the CP name and
// the emulator sessions of a renamed CP alias; failures that leave the
// dialog usable.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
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
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganoded.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kDefineNode = 0xF006;
constexpr NB_USHORT kDefaults = 0x0015;
constexpr NB_USHORT kDefineUser = 0xF041;

using Bytes = std::vector<unsigned char>;

class NodeDialog : public RunningProgram {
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
    for (NB_USHORT id : {VGA_UID_NODEA, VGA_UID_NODED}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    for (const char *name : {"central", "branch", "spare"}) {
      if (VGA_NODE *n = node_named(name); n && n->gui_data.node_window) dismiss_boxes(n->gui_data.node_window);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_NODED);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*noded") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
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
  static std::string focused_role() {
    VGA_DIALOG_DESC *d = dialog();
    Widget w = d ? XmGetFocusWidget(d->main_widget) : nullptr;
    if (w == nullptr) return "";
    std::string name = XtName(w);
    return name.rfind("noded", 0) == 0 ? name.substr(5) : name;
  }
  // Opens the node's dialog as the Node parameters entry of its window does.
  static bool open_dialog(const char *node) {
    VGA_NODEW_DESC *w = open_node_window(node);
    if (w == nullptr) return false;
    Widget entry = XtNameToWidget(w->common.main_widget, "*nodewMenuParamsButton");
    if (entry == nullptr) return false;
    vga_nodew_node_params(entry, nullptr, nullptr);
    app_settle();
    return dialog() != nullptr;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static std::vector<NB_USHORT> node_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefineNode || op == kDefaults || op == kDefineUser) out.push_back(op);
    }
    return out;
  }
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static unsigned u16(const Bytes &b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
  static unsigned long u32(const Bytes &b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned long>(b[at + 3]) << 24);
  }
  static Bytes ascii(const char *text, std::size_t n) {
    Bytes out(n, ' ');
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // Every byte of the block not listed is zero (the head's return codes aside).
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
  // The node window's box (over which 803 and the refusals at OK go).
  static VGA_DIALOG_DESC *window_of(const char *node) { return node_named(node)->gui_data.node_window; }
  static Widget type_entry() {
    Widget chosen = nullptr;
    XtVaGetValues(field("TypeMenu"), XmNmenuHistory, &chosen, nullptr);
    return chosen;
  }
};

// ================================================================ a running node
TEST_F(NodeDialog, ARunningNodeIsShownReadOnlyAndOkOnlyCloses) {
  ASSERT_EQ(node_named("central")->node_state, VGA_NODE_STATE_ACTIVE);
  ASSERT_TRUE(open_dialog("central"));
  VGA_DIALOG_DESC *d = dialog();
  EXPECT_EQ(app_title(d->shell), box_text(809, "s", "central"));
  EXPECT_EQ(d->parent, window_of("central"));
  Box b = box_of(d);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.text, box_text(788, ""));
  EXPECT_EQ(b.help, "smnode");
  app_screenshot("noded-read-only");
  ASSERT_TRUE(answer_box(d));
  // The stored definition.
  EXPECT_EQ(app_text(field("NetNameText")), "APPN");
  EXPECT_EQ(app_text(field("CPNameText")), "CENTRAL");
  EXPECT_EQ(app_text(field("CPAliasText")), "CENTRAL");
  EXPECT_EQ(app_text(field("IDBlockText")), "05D");  // the field shows hexadecimal in capitals
  EXPECT_EQ(app_text(field("IDNumberText")), "0C001");
  EXPECT_EQ(app_text(field("Desc")), "Central network node");
  EXPECT_EQ(type_entry(), field("TypeNetworkNode"));
  EXPECT_EQ(app_label(field("OKButton")), vga_msg(209));
  EXPECT_FALSE(XtIsManaged(field("CancelButton")));
  // A second request raises the open dialog.
  vga_open_request(VGA_NODEW_OPEN_REQUEST{VGA_NODEW_OPEN_NODE_DIALOG, node_named("central"), nullptr, 0, 0, 0,
                                          nullptr});
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_NODED).size(), 1u);
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(node_verbs().empty());
  EXPECT_EQ(node_named("central")->gui_data.node_dialog, nullptr);
}

// ================================================================ the checks
TEST_F(NodeDialog, TheChecksRefuseInTheirOrderWithTheirMessageAndFocus) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_EQ(branch->node_state, VGA_NODE_STATE_STOPPED);
  ASSERT_TRUE(open_dialog("branch"));
  EXPECT_EQ(app_title(dialog()->shell), box_text(809, "s", "branch"));
  EXPECT_FALSE(box_of(dialog()).open) << "a stopped node is editable";
  struct Case {
    const char *net, *cp, *alias, *block, *number;
    NB_USHORT message;
    const char *help;
    const char *focus;
  } cases[] = {
      {"", "BRANCH", "BRANCH", "05D", "0C002", 806, "noded", "NetNameText"},
      {"APPN", "", "BRANCH", "05D", "0C002", 806, "noded", "NetNameText"},
      // A new name that another LU or resource holds.
      {"APPN", "BRLU62", "BRANCH", "05D", "0C002", 793, "cpnameclash", "CPNameText"},   // a local LU 6.2
      {"APPN", "DISPLAYS", "BRANCH", "05D", "0C002", 794, "cpnameclash", "CPNameText"}, // a pool of the domain
      {"APPN", "BRANCH", "", "05D", "0C002", 805, "noded", "CPAliasText"},
      {"APPN", "BRANCH", "BRLU62", "05D", "0C002", 790, "cpnameclash", "CPAliasText"}, // a local LU's alias
      {"APPN", "BRANCH", "BRANCH", "", "", 807, "noded", "IDBlockText"},
      {"APPN", "BRANCH", "BRANCH", "05", "0C002", 801, "noded", "IDBlockText"},
      {"APPN", "BRANCH", "BRANCH", "05D", "0C0", 801, "noded", "IDNumberText"},
      {"APPN", "BRANCH", "BRANCH", "", "0C002", 801, "noded", "IDBlockText"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.cp + "/" + c.alias + " " + c.block + "." + c.number);
    set("NetNameText", c.net);
    set("CPNameText", c.cp);
    set("CPAliasText", c.alias);
    set("IDBlockText", c.block);
    set("IDNumberText", c.number);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, VGA_BOX_ERROR);
    EXPECT_TRUE(boxes_waiting(dialog()).empty()) << "one box for one press";
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    EXPECT_EQ(focused_role(), c.focus);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  EXPECT_TRUE(node_verbs().empty());
}

// The clashes that need the resources of the central node: its dependent
// and downstream LUs, a defined partner LU, a remote node, a partner LU's
// alias.  The node is taken as stopped in the store, so the dialog is
// editable; nothing is sent.
TEST_F(NodeDialog, ANewCpNameOrAliasThatTheNodesResourcesHoldIsRefused) {
  VGA_NODE *central = node_named("central");
  const NB_ULONG saved = central->node_state;
  central->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(open_dialog("central"));
  ASSERT_FALSE(box_of(dialog()).open);
  struct Case {
    const char *net, *cp, *alias;
    NB_USHORT message;
    const char *focus;
  } cases[] = {
      {"APPN", "HDSP0002", "CENTRAL", 791, "CPNameText"},  // an LU of a local PU
      {"APPN", "BRLU002", "CENTRAL", 789, "CPNameText"},   // a downstream LU
      {"APPN", "PEERLU1", "CENTRAL", 796, "CPNameText"},   // a defined partner LU
      {"APPN", "PEERNN", "CENTRAL", 797, "CPNameText"},    // a remote node
      {"APPN", "CENTRAL", "LUA", 790, "CPAliasText"},      // a local LU's alias
      {"APPN", "CENTRAL", "PEERLU1", 795, "CPAliasText"},  // a partner LU's alias
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message));
    set("NetNameText", c.net);
    set("CPNameText", c.cp);
    set("CPAliasText", c.alias);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, "cpnameclash");
    EXPECT_EQ(focused_role(), c.focus);
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(node_verbs().empty());
  press("CancelButton");
  central->node_state = saved;
}

TEST_F(NodeDialog, AnLuOfAnotherNodeIsAskedAboutOnceWithoutNo) {
  ASSERT_TRUE(open_dialog("branch"));
  set("CPNameText", "HDSP0002");  // an LU 0 to 3 of the central node
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(799, ""));
  EXPECT_EQ(b.help, "cpnameclash");
  EXPECT_FALSE(b.no);
  EXPECT_FALSE(b.ok_to_all);
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  EXPECT_TRUE(node_verbs().empty()) << "Cancel sends nothing";
  EXPECT_TRUE(ok_sensitive());
  // Yes checks again without the question, and sends; the node refuses it
  // here, so the branch keeps its definition.
  nofsim::script_rc(kDefineNode, 0x0100, 0x11223344);
  press("OKButton");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  ASSERT_EQ(node_verbs(), std::vector<NB_USHORT>{kDefineNode});
  const Bytes def = blocks(kDefineNode)[0];
  EXPECT_EQ(bytes(def, 144 + 51, 17), ebcdic("APPN.HDSP0002", 17));
  // The refusal: the verb's error, the dialog usable with its fields.
  Box failed = box_of(dialog());
  ASSERT_TRUE(failed.open);
  char *text = vga_get_verb_error_message(kDefineNode, 0x0100, 0x11223344, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(failed.text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_EQ(app_text(field("CPNameText")), "HDSP0002");
  EXPECT_EQ(node_verbs(), std::vector<NB_USHORT>{kDefineNode}) << "no defaults after a refused define";
}

TEST_F(NodeDialog, OnlyTheOfferedNodeTypesAreInTheMenuWhichGoesWithOneType) {
  VGA_NODE *branch = node_named("branch");
  unsigned char saved[VGA_NODE_LIMITS_LEN];
  std::memcpy(saved, branch->limits, sizeof saved);
  struct Case {
    NB_UCHAR nn, en, len, bnn;
    bool menu;
  } cases[] = {{1, 1, 1, 1, true}, {0, 1, 1, 0, true}, {0, 1, 0, 0, false}, {1, 0, 0, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.nn) + std::to_string(c.en) + std::to_string(c.len) + std::to_string(c.bnn));
    branch->limits[0] = c.nn;
    branch->limits[1] = c.en;
    branch->limits[2] = c.len;
    branch->limits[10] = c.bnn;
    ASSERT_TRUE(open_dialog("branch"));
    EXPECT_EQ(XtIsManaged(field("TypeNetworkNode")) != 0, c.nn != 0);
    EXPECT_EQ(XtIsManaged(field("TypeEndNode")) != 0, c.en != 0);
    EXPECT_EQ(XtIsManaged(field("TypeLENNode")) != 0, c.len != 0);
    EXPECT_EQ(XtIsManaged(field("TypeBrNN")) != 0, c.bnn != 0);
    EXPECT_EQ(XtIsManaged(field("TypeMenu")) != 0, c.menu);
    EXPECT_EQ(XtIsManaged(field("TypeLabel")) != 0, c.menu);
    press("CancelButton");
  }
  std::memcpy(branch->limits, saved, sizeof saved);
}

// ================================================================ a renamed CP alias
// A 5250 session of the sample uses the central node's CP alias as its local
// LU (set in the store for the test): renaming the alias asks whether to
// update it; Cancel sends nothing and leaves nothing marked.
TEST_F(NodeDialog, ARenamedAliasAsksAboutTheSessionsThatUseItAndUpdatesThemOnYes) {
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central->cp_lu, nullptr);
  VGA_USER *alice = nullptr;
  for (auto *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
       u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
    if (std::memcmp(u->vcb + 4, "alice", 5) == 0) alice = u;
  }
  ASSERT_NE(alice, nullptr);
  VGA_USER_SESSION *session = nullptr;
  for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(alice->session_tree)); s;
       s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
    if (std::memcmp(s->vcb + 2, "A5250", 5) == 0) session = s;
  }
  ASSERT_NE(session, nullptr);
  // Its local LU alias (session offset 60) becomes the CP alias.
  std::memcpy(session->vcb + 60, "CENTRAL ", 8);
  const NB_ULONG saved = central->node_state;
  central->node_state = VGA_NODE_STATE_STOPPED;
  ASSERT_TRUE(open_dialog("central"));
  set("CPAliasText", "CENTRAL2");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(808, "s", vga_msg(549)));
  EXPECT_EQ(b.help, "renamenodeupdate");
  EXPECT_TRUE(b.no);
  EXPECT_EQ(session->update_mark, 1) << "marked while the question is open";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  EXPECT_TRUE(node_verbs().empty()) << "Cancel sends nothing";
  EXPECT_EQ(session->update_mark, 0) << "and leaves nothing marked";
  EXPECT_EQ(alice->marked_5250, 0);
  EXPECT_TRUE(ok_sensitive());
  // Closing the dialog while the question is open unmarks as well.
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(session->update_mark, 1);
  VGA_DIALOG_DESC *d = dialog();
  dismiss_boxes(d);
  vga_close_children(d, 1, 0);
  app_settle();
  EXPECT_EQ(session->update_mark, 0);
  // Yes: the node first, then the session with the new alias, then the defaults.
  ASSERT_TRUE(open_dialog("central"));
  set("CPAliasText", "CENTRAL2");
  press("OKButton");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_EQ(node_verbs(), (std::vector<NB_USHORT>{kDefineNode, kDefineUser, kDefaults}));
  const Bytes def = blocks(kDefineNode)[0];
  EXPECT_EQ(bytes(def, 144 + 68, 8), ascii("CENTRAL2", 8));
  const Bytes user = blocks(kDefineUser)[0];
  EXPECT_EQ(bytes(user, 12, 5), ascii("alice", 5));
  EXPECT_EQ(u32(user, 104), 1u) << "one session";
  EXPECT_EQ(bytes(user, 132 + 2, 5), ascii("A5250", 5));
  EXPECT_EQ(bytes(user, 132 + 60, 8), ascii("CENTRAL2", 8));
  EXPECT_EQ(dialog(), nullptr) << "OK closes once every answer is in";
  EXPECT_EQ(std::memcmp(VGA_LU62_ENTRY::alias::ptr(central->cp_lu->vcb), "CENTRAL2", 8), 0);
  central->node_state = saved;
}

// ================================================================ the defaults
TEST_F(NodeDialog, ARefusedDefaultsVerbLeavesTheDialogSensitive) {
  ASSERT_TRUE(open_dialog("branch"));
  nofsim::script_rc(kDefaults, 0x0100, 0x55667788);
  press("OKButton");
  ASSERT_EQ(node_verbs(), (std::vector<NB_USHORT>{kDefineNode, kDefaults}));
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  char *text = vga_get_verb_error_message(kDefaults, 0x0100, 0x55667788, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive()) << "the refused verb is counted as answered";
  ASSERT_NE(dialog(), nullptr) << "and the dialog stays open";
  // The branch's defaults as the node holds them (timeout 30) went unchanged.
  const Bytes defaults = blocks(kDefaults)[0];
  ASSERT_EQ(defaults.size(), 316u);
  EXPECT_EQ(u16(defaults, 12 + 58), 30u);
  EXPECT_EQ(bytes(defaults, 12 + 48, 8), ebcdic("#BATCH", 8));
}

// ================================================================ the unconfigured node
// Last: it restarts the program.
TEST_F(NodeDialog, TheUnconfiguredNodeIsConfiguredAndStaysConfiguredAfterARestart) {
  VGA_NODE *spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  ASSERT_EQ(spare->node_state, VGA_NODE_STATE_UNCONFIGURED);
  ASSERT_TRUE(open_dialog("spare"));
  EXPECT_EQ(app_title(dialog()->shell), box_text(798, "s", "spare"));
  EXPECT_FALSE(box_of(dialog()).open);
  // The new definition's fields.
  EXPECT_EQ(app_text(field("NetNameText")), "APPN");
  EXPECT_EQ(app_text(field("CPNameText")), "SPARE");
  EXPECT_EQ(app_text(field("CPAliasText")), "spare");
  EXPECT_EQ(app_text(field("IDBlockText")), "071");
  EXPECT_EQ(app_text(field("IDNumberText")), "00000");
  EXPECT_EQ(app_text(field("Desc")), "");
  EXPECT_EQ(type_entry(), field("TypeEndNode")) << "the node software offers an end node";
  EXPECT_TRUE(XtIsManaged(field("TypeMenu")));
  app_screenshot("noded-new");
  set("Desc", "Spare node");
  nofsim::hold(kDefineNode);
  press("OKButton");
  EXPECT_FALSE(ok_sensitive()) << "insensitive while its verbs are outstanding";
  EXPECT_EQ(node_verbs(), std::vector<NB_USHORT>{kDefineNode}) << "the defaults wait for the define's answer";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_EQ(node_verbs(), (std::vector<NB_USHORT>{kDefineNode, kDefaults}));

  // NAP_DEFINE_NODE: the node's name at 12, the definition at 144.
  const Bytes def = blocks(kDefineNode)[0];
  ASSERT_EQ(def.size(), 456u);
  EXPECT_EQ(def[0], 0x06);
  EXPECT_EQ(def[1], 0xF0);
  EXPECT_EQ(bytes(def, 12, 128), Bytes(spare->name, spare->name + 128));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&def[12]), 5), "spare");
  EXPECT_EQ(u16(def, 144), 312u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&def[146])), "Spare node");
  EXPECT_EQ(def[180], 0);  // NMAPI style
  EXPECT_EQ(def[181], 1);  // NMVT
  EXPECT_EQ(def[194], 3);  // end node
  EXPECT_EQ(bytes(def, 195, 17), ebcdic("APPN.SPARE", 17));
  EXPECT_EQ(bytes(def, 212, 8), ascii("spare", 8));
  EXPECT_EQ(def[220], 1);
  EXPECT_EQ(def[221], 1);
  EXPECT_EQ(bytes(def, 222, 4), (Bytes{0x07, 0x10, 0x00, 0x00}));
  EXPECT_EQ(u16(def, 226), 1500u);
  EXPECT_EQ(u16(def, 228), 255u);
  EXPECT_EQ(u16(def, 232), 60u);
  EXPECT_EQ(def[234], 1);
  EXPECT_EQ(def[235], 1);
  EXPECT_EQ(u16(def, 236), 100u);
  EXPECT_EQ(u16(def, 238), 24u);
  EXPECT_EQ(u16(def, 240), 40u);
  EXPECT_EQ(u16(def, 242), 40u);
  EXPECT_EQ(u32(def, 248), 1000u);
  EXPECT_EQ(u32(def, 252), 900u);
  EXPECT_EQ(u32(def, 256), 800u);
  EXPECT_EQ(u16(def, 260), 16384u);
  EXPECT_EQ(u16(def, 262), 8u);
  EXPECT_EQ(def[267], 3);    // an end node where DLUR is offered (limits byte 3 is 1)
  EXPECT_EQ(def[268], 1);    // PU concentration offered
  EXPECT_EQ(def[269], 128);
  EXPECT_EQ(def[270], 3);    // HPR offered
  EXPECT_EQ(def[287], 4);
  expect_zero_but(def, {{12, 128}, {144, 2}, {146, 10}, {181, 1}, {194, 1}, {195, 17}, {212, 8}, {220, 2},
                        {222, 2}, {226, 4}, {232, 6}, {236, 8}, {248, 12}, {260, 4}, {267, 4}, {287, 1}});

  // NAP_DEFINE_DEFAULTS: the new node's defaults from 12.
  const Bytes defaults = blocks(kDefaults)[0];
  ASSERT_EQ(defaults.size(), 316u);
  EXPECT_EQ(defaults[0], 0x15);
  EXPECT_EQ(defaults[1], 0x00);
  EXPECT_EQ(bytes(defaults, 60, 8), Bytes(8, 0x40));
  EXPECT_EQ(defaults[68], 0);
  EXPECT_EQ(defaults[69], 0);
  EXPECT_EQ(u16(defaults, 70), 20u);
  expect_zero_but(defaults, {{60, 8}, {70, 1}});

  // Closed, the node configured and stopped, and told so over its window.
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(spare->node_state, VGA_NODE_STATE_STOPPED);
  Box told = box_of(window_of("spare"));
  ASSERT_TRUE(told.open);
  EXPECT_EQ(told.type, VGA_BOX_INFO);
  EXPECT_EQ(told.text, box_text(803, "s", "spare"));
  EXPECT_EQ(told.help, "autonodecplu");
  app_screenshot("noded-configured");
  ASSERT_TRUE(answer_box(window_of("spare")));
  EXPECT_EQ(VGA_NODE_DATA::node_type::get(spare->node_data), 3);
  EXPECT_EQ(VGA_NODE_DEFAULTS::value58::get(spare->defaults), 20);
  const std::string file = read_text(nofsim::domain_dir() + "/nodes/spare.cfg");
  EXPECT_NE(file.find("configured = yes"), std::string::npos) << file;
  EXPECT_NE(file.find("cp_name = APPN.SPARE"), std::string::npos) << file;
  // The node starts now.
  VGA_NODEW_DESC *w = open_node_window("spare");
  ASSERT_NE(w, nullptr);
  vga_nodew_clear_selection(spare);
  vga_nodew_pane_selection(w, w->server);
  vga_nodew_set_button_states(&w->common);
  EXPECT_TRUE(XtIsSensitive(w->button_start_icon)) << "Start is offered for the configured node";
  nofsim::clear_received();
  vga_nodew_start(w->button_start_icon, nullptr, nullptr);
  ASSERT_TRUE(app_run_until([spare] { return spare->node_state == VGA_NODE_STATE_ACTIVE; }));
  app_settle();
  EXPECT_EQ(nofsim::received_opcodes().front(), NAP_INIT_NODE);
  EXPECT_TRUE(nofsim::node_is_running("spare"));
  dismiss_boxes(&w->common);
  // Opened again, the stored definition is shown (no longer a new one); the
  // running node's is read-only.
  ASSERT_TRUE(open_dialog("spare"));
  EXPECT_EQ(app_title(dialog()->shell), box_text(809, "s", "spare"));
  EXPECT_EQ(app_text(field("Desc")), "Spare node");
  EXPECT_EQ(box_of(dialog()).text, box_text(788, ""));
  dismiss_boxes(dialog());
  press("OKButton");

  // The program starts again over the domain as the node software kept it.
  const std::string kept = copy_domain("noded-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  take_records();
  app_finish();
  // The node software starts afresh over what it kept, as after a restart of the machine's software too.
  ASSERT_TRUE(nofsim::reset(kept));
  ASSERT_TRUE(app_start_built({}, kept));
  spare = node_named("spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->node_state, VGA_NODE_STATE_STOPPED) << "configured after the restart";
  const unsigned char *stored = spare->node_data + 12;
  EXPECT_EQ(stored[50], 3);
  EXPECT_EQ(Bytes(stored + 51, stored + 68), ebcdic("APPN.SPARE", 17));
  EXPECT_EQ(Bytes(stored + 68, stored + 76), ascii("spare", 8));
  EXPECT_EQ(Bytes(stored + 78, stored + 82), (Bytes{0x07, 0x10, 0x00, 0x00}));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(stored + 2)), "Spare node");
  EXPECT_EQ(stored[143], 4) << "the definition as it was given";
  EXPECT_EQ(VGA_NODE_DEFAULTS::value58::get(spare->defaults), 20);
  ASSERT_TRUE(open_dialog("spare"));
  EXPECT_EQ(app_text(field("CPNameText")), "SPARE");
  EXPECT_FALSE(box_of(dialog()).open) << "a stopped node is editable";
  press("CancelButton");
}

}  // namespace
