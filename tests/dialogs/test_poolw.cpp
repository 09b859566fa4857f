// The LU pools window and the LU pool dialog in the running program over the
// sample domain with more LUs in no pool on two nodes: a pool built from LUs
// of both nodes (NAP_DEFINE_LU_POOL checked byte by byte, ten LUs a verb,
// grouped by node), the checks of a new pool, a node that refuses while the
// other's LUs go in, LUs removed ten at a time one verb after the other
// (NAP_DELETE_LU_POOL at its offsets), a pool deleted node part by node part,
// and what is kept in the node's file.
#include <gtest/gtest.h>

#include <Xm/List.h>
#include <Xm/TextF.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgapoold.h"
#include "vga/lus/vgapoolw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {

constexpr NB_USHORT kDefinePool = 0x5004, kDeletePool = 0x5005;
typedef std::vector<unsigned char> Bytes;

// Three digits keep the order of names the same as that of numbers, which the list and verb checks
// below rely on: CDSP009 comes before CDSP010. The result is seven characters, within the 8 bytes
// of an LU name.
std::string lu_name(const char *base, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", base, n);
  return text;
}

// The sample with fourteen displays in no pool on the central node and four
// on the branch office (on a PU of a link station of its own).
std::string test_domain() {
  // The sample is copied and the copy extended, as text, before the program starts on it. An added
  // block begins with a line break, so it stands on a line of its own even if the file does not
  // end with one.
  const std::string dir = copy_domain("poolw-domain");
  std::string central = read_text(dir + "/nodes/central.cfg");
  for (int i = 1; i <= 14; ++i) {
    central += "\nlu03 " + lu_name("CDSP", i) + "\n    pu = HOSTPU\n    number = " + std::to_string(20 + i) +
               "\n    model = 2\n";
  }
  write_text(dir + "/nodes/central.cfg", central);
  std::string branch = read_text(dir + "/nodes/branch.cfg");
  branch +=
      "\nls BRHOSTLS\n    port = ETHP0\n    description = Link to the host\n    adjacent_cp_type = host_xid3\n"
      "    adjacent_cp_name = HOSTNET.BRHOST\n    remote_mac = 400010000002\n    remote_sap = 04\n"
      "    local_pu = BRHPU\n";
  for (int i = 1; i <= 4; ++i) {
    branch += "\nlu03 " + lu_name("BDSP", i) + "\n    pu = BRHPU\n    number = " + std::to_string(i + 1) +
              "\n    model = 2\n";
  }
  write_text(dir + "/nodes/branch.cfg", branch);
  return dir;
}

// Runs one program over one domain for the whole suite, so a pool built by one test is there for
// the next, and tests that work on an existing pool build it only when it is absent. The first
// test counts eighteen LUs in no pool, so it has to run before an LU is taken, and CDSP013 has to
// be free for the checks of a new pool.
class LuPools : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start({}, test_domain());
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_EQ(vga_display_pool_window(), 1);
    app_settle();
    ASSERT_NE(window(), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // The next-step dialog is among them because building a pool opens it. The pool window itself
    // stays, and only its boxes are taken down.
    for (NB_USHORT id : {VGA_UID_LEADD, VGA_UID_POOLD, VGA_UID_PCTXD}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    if (window()) dismiss_boxes(window());
    app_settle();
    RunningProgram::TearDown();
  }

  static VGA_DIALOG_DESC *window() { return gvga_system ? gvga_system->gui_data.pool_window : nullptr; }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_POOLD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*poold") + role).c_str()) : nullptr;
  }
  static VGA_SYS_POOL *pool(const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, key.data()));
  }
  // LUs of all nodes share one tree, so the key is the pair of LU name and node name; the LU name
  // alone would not say which node is meant.
  static VGA_LU03 *lu(const char *node, const std::string &name) {
    VGA_NODE *n = node_named(node);
    if (n == nullptr) return nullptr;
    Bytes key = ebcdic(name.c_str(), 8);
    VGA_LU_KEY k{key.data(), n->name};
    return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &k));
  }
  // The line of an LU in the dialog's lists.
  static std::string entry(const char *node, const std::string &name) {
    // Built from message text 968 with the EBCDIC name and the node's name put in, the same form
    // the dialog's lists show, so a line can be compared whole.
    VGA_NODE *n = node_named(node);
    return box_text(968, "ea cs", 8, ebcdic(name.c_str(), 8).data(), 128, n ? n->name : "");
  }
  // The item table belongs to the list widget and is not freed, while the text that
  // XmStringGetLtoR returns is the caller's. An item with no text under the default tag is left
  // out, so the result can be shorter than the list.
  static std::vector<std::string> lines(Widget list) {
    std::vector<std::string> out;
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    for (int i = 0; i < count; ++i) {
      char *text = nullptr;
      if (XmStringGetLtoR(items[i], const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text) {
        out.push_back(text);
        XtFree(text);
      }
    }
    return out;
  }
  // Selects the lines of these LUs in the available list and presses Add.
  static void choose(const char *node, const std::vector<std::string> &names) {
    Widget list = field("AvailableList");
    ASSERT_NE(list, nullptr);
    std::vector<XmString> chosen;
    const std::vector<std::string> now = lines(list);
    // Each name must be among the lines as they stood before the call, so a test fails here by
    // name when an LU is already in a pool, and not later with a wrong verb.
    for (const std::string &name : names) {
      bool offered = false;
      for (const std::string &line : now) offered = offered || line == entry(node, name);
      ASSERT_TRUE(offered) << name << " is offered";
      chosen.push_back(XmStringCreateLocalized(const_cast<char *>(entry(node, name).c_str())));
    }
    // The selection is set as a resource, with no mouse events. The list widget keeps copies of
    // the strings, so they can be freed straight after.
    XtVaSetValues(list, XmNselectedItems, chosen.data(), XmNselectedItemCount, static_cast<int>(chosen.size()),
                  nullptr);
    for (XmString s : chosen) XmStringFree(s);
    app_press(field("AddButton"));
    app_settle();
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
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
  static std::vector<std::string> central_names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(lu_name("CDSP", i));
    return out;
  }
  // A new pool of these LUs, through the dialog.
  static void build_pool(const char *name, const std::vector<std::string> &central,
                         const std::vector<std::string> &branch) {
    // Stops after OK without judging the outcome, so the caller may find the dialog closed or,
    // after a refusal, still open with a box.
    ASSERT_EQ(vga_display_lu_pool_dialog(nullptr), 1);
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    XmTextFieldSetString(field("Name"), const_cast<char *>(name));
    if (!central.empty()) choose("central", central);
    if (!branch.empty()) choose("branch", branch);
    app_press(field("OKButton"));
    app_settle();
  }
};

// The LUs are picked central first and BDSP002 before BDSP001, yet the verbs come out by node and
// name: one with the branch's two LUs, then central's twelve as ten and two. No verb mixes the
// nodes.
TEST_F(LuPools, APoolOfTwoNodesIsSentTenLusAVerbGroupedByNode) {
  ASSERT_EQ(vga_display_lu_pool_dialog(nullptr), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(964, ""));
  // Every poolable LU in no pool, by node and name; the RJE LU is not offered.
  const std::vector<std::string> offered = lines(field("AvailableList"));
  // Fourteen on central and four on the branch. The branch sorts first, so central begins at index
  // 4 and ends at 17.
  ASSERT_EQ(offered.size(), 18u);
  EXPECT_EQ(offered[0], entry("branch", "BDSP001"));
  EXPECT_EQ(offered[4], entry("central", "CDSP001"));
  EXPECT_EQ(offered[17], entry("central", "CDSP014"));
  XmTextFieldSetString(field("Name"), const_cast<char *>("BIGPOOL"));
  choose("central", central_names(1, 12));
  choose("branch", {"BDSP002", "BDSP001"});
  EXPECT_EQ(lines(field("AssignedList")).size(), 14u);
  EXPECT_EQ(lines(field("AvailableList")).size(), 4u);
  EXPECT_EQ(lines(field("AssignedList"))[0], entry("branch", "BDSP001")) << "sorted by node, then LU";
  app_screenshot("poold");
  app_press(field("OKButton"));
  app_settle();
  const std::vector<Bytes> defs = blocks(kDefinePool);
  ASSERT_EQ(defs.size(), 3u);
  const struct {
    std::size_t count;
    std::vector<std::string> names;
  } want[] = {{2, {"BDSP001", "BDSP002"}}, {10, central_names(1, 10)}, {2, central_names(11, 12)}};
  for (std::size_t v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const Bytes &b = defs[v];
    ASSERT_EQ(b.size(), 156u);
    // The pool name is at 12, the number of LUs at 72, and the names follow from 74 in steps of 8.
    // Ten names end at 154, which leaves two of the 156 bytes.
    EXPECT_EQ(u16(b, 0), 0x5004);
    EXPECT_EQ(bytes(b, 12, 8), ebcdic("BIGPOOL", 8));
    EXPECT_EQ(u16(b, 72), want[v].count);
    for (std::size_t i = 0; i < want[v].names.size(); ++i)
      EXPECT_EQ(bytes(b, 74 + 8 * i, 8), ebcdic(want[v].names[i].c_str(), 8)) << i;
    // Slots without a name must be zero: with two LUs that is 90 to 155, with ten just 154 and
    // 155.
    for (std::size_t at = 74 + 8 * want[v].count; at < 156; ++at) EXPECT_EQ(b[at], 0) << at;
  }
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  VGA_SYS_POOL *p = pool("BIGPOOL");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->total_count, 14);
  EXPECT_TRUE(p->viewer.selected) << "selected in the pools window";
  ASSERT_NE(lu("branch", "BDSP001"), nullptr);
  EXPECT_EQ(bytes(Bytes(lu("branch", "BDSP001")->vcb, lu("branch", "BDSP001")->vcb + VGA_LU03_ENTRY::size), 565, 8),
            ebcdic("BIGPOOL", 8));
  // The next step for pools is offered over the pools window.
  EXPECT_FALSE(displayed_dialogs(VGA_UID_LEADD).empty());
  // The node software keeps the pool in both nodes' files.
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("pool = BIGPOOL"), std::string::npos);
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/branch.cfg").find("pool = BIGPOOL"), std::string::npos);
}

TEST_F(LuPools, TwelveSelectedLusLeaveThePoolInTwoVerbsOneAfterTheOther) {
  // Works on the pool left by the test before, which also has two branch LUs, or on a new one with
  // central's twelve alone. The same twelve are selected, so the verbs expected are the same in
  // either case.
  if (pool("BIGPOOL") == nullptr) build_pool("BIGPOOL", central_names(1, 12), {});
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LEADD)) vga_close_children(d, 1, 1);
  VGA_SYS_POOL *p = pool("BIGPOOL");
  ASSERT_NE(p, nullptr);
  VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
  vga_viewer_clear_selection(root);
  if (!p->viewer.expanded) vga_expand_viewer(root, &p->viewer);
  app_settle();
  bool first = true;
  for (const std::string &name : central_names(1, 12)) {
    VGA_LU03 *l = lu("central", name);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->pool_viewer, nullptr);
    // The first press, without Control, sets the selection to that line; Control then adds the
    // others, which makes twelve.
    press_line(root, l->pool_viewer, first ? 0 : ControlMask);
    first = false;
  }
  ASSERT_EQ(root->select_count, 12);
  app_screenshot("poolw");
  nofsim::clear_received();
  // With the verb held, its answer stays away and the test can see that the second is not sent
  // early.
  nofsim::hold(kDeletePool);
  XtCallActionProc(XtNameToWidget(window()->main_widget, "*poolwDeleteButtonIcon"), "ArmAndActivate", nullptr,
                   nullptr, 0);
  app_settle();
  Box b = box_of(window());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(975, "es", 8, ebcdic("BIGPOOL", 8).data()));
  EXPECT_EQ(b.help, "confirmdeletepoollu");
  EXPECT_FALSE(b.ok_to_all);
  EXPECT_FALSE(b.no);
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  ASSERT_EQ(blocks(kDeletePool).size(), 1u) << "the second waits for the first";
  nofsim::release(1);
  app_settle();
  ASSERT_EQ(blocks(kDeletePool).size(), 2u);
  // Holding ends before the last release, so a third verb, if the window sent one, would pass and
  // show up in the count of two below.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  const std::vector<Bytes> dels = blocks(kDeletePool);
  ASSERT_EQ(dels.size(), 2u) << "nothing more once no selected LU is left";
  for (std::size_t v = 0; v < 2; ++v) {
    const Bytes &d = dels[v];
    ASSERT_EQ(d.size(), 104u);
    EXPECT_EQ(u16(d, 0), 0x5005);
    EXPECT_EQ(bytes(d, 12, 8), ebcdic("BIGPOOL", 8));
    // Here the number is at 20 and the names start at 22. Ten names end at 102 of the 104 bytes,
    // so twelve LUs need two verbs, of 10 and 2.
    EXPECT_EQ(u16(d, 20), v == 0 ? 10 : 2);
  }
  EXPECT_EQ(bytes(dels[0], 22, 8), ebcdic("CDSP001", 8));
  EXPECT_EQ(bytes(dels[0], 22 + 8 * 9, 8), ebcdic("CDSP010", 8));
  EXPECT_EQ(bytes(dels[1], 22, 8), ebcdic("CDSP011", 8));
  EXPECT_EQ(bytes(dels[1], 30, 8), ebcdic("CDSP012", 8));
  // Two names end at 22 + 16 = 38; the rest of the block is zero.
  for (std::size_t at = 38; at < 104; ++at) EXPECT_EQ(dels[1][at], 0) << at;
  EXPECT_FALSE(box_of(window()).open);
  const VGA_LU03 *gone = lu("central", "CDSP012");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(bytes(Bytes(gone->vcb, gone->vcb + VGA_LU03_ENTRY::size), 565, 8), Bytes(8, 0)) << "in no pool again";
}

TEST_F(LuPools, ANewPoolIsCheckedBeforeAnythingIsSent) {
  struct Case {
    const char *name;
    bool with_lus;
    NB_USHORT message;
    const char *help;
  } cases[] = {
      {"", true, 967, "poold"},
      {"DISPLAYS", true, 965, "poold"},
      {"HDSP0002", true, 249, "lunameclash"},
      {"LUA", true, 251, "lunameclash"},
      {"FRESH", false, 966, "poold"},
  };
  // CDSP013 is offered again once the dialog closes without making a pool, so a later round can
  // pick it too. FRESH gets past the name checks and fails only for having no LUs.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(vga_display_lu_pool_dialog(nullptr), 1);
    app_settle();
    XmTextFieldSetString(field("Name"), const_cast<char *>(c.name));
    if (c.with_lus) choose("central", {"CDSP013"});
    nofsim::clear_received();
    app_press(field("OKButton"));
    app_settle();
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    EXPECT_TRUE(blocks(kDefinePool).empty());
    dismiss_boxes(dialog());
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(LuPools, ANodeThatRefusesLeavesTheOtherNodesLusInThePool) {
  // The last argument limits the refusal to the branch, so central accepts its part.
  nofsim::script_rc(kDefinePool, 0x0100, 0x12340000, "branch");
  build_pool("HALFPOOL", {"CDSP013", "CDSP014"}, {"BDSP003"});
  ASSERT_NE(dialog(), nullptr) << "a refusal keeps the dialog open";
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).help, "verbfailed");
  ASSERT_TRUE(answer_box(dialog()));
  // All three are still listed although two of them are in the pool by now: the dialog does not
  // take the accepted part off the list.
  EXPECT_EQ(lines(field("AssignedList")).size(), 3u) << "as it was";
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  VGA_SYS_POOL *p = pool("HALFPOOL");
  ASSERT_NE(p, nullptr) << "the central node's part is defined";
  EXPECT_EQ(p->total_count, 2);
  nofsim::clear_scripts();
}

TEST_F(LuPools, APoolIsDeletedNodePartByNodePart) {
  // CDSP005 must be in no pool, which holds once BIGPOOL has given up its twelve LUs. One LU on
  // each node makes two parts to delete.
  if (pool("TWOPOOL") == nullptr) build_pool("TWOPOOL", {"CDSP005"}, {"BDSP004"});
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LEADD)) vga_close_children(d, 1, 1);
  VGA_SYS_POOL *p = pool("TWOPOOL");
  ASSERT_NE(p, nullptr);
  VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
  vga_viewer_clear_selection(root);
  // Pressing the pool's own line and not those of its LUs is what leads to question 974, for the
  // whole pool, where selected LUs led to 975.
  press_line(root, &p->viewer, 0);
  nofsim::clear_received();
  nofsim::hold(kDeletePool);
  XtCallActionProc(XtNameToWidget(window()->main_widget, "*poolwDeleteButtonIcon"), "ArmAndActivate", nullptr,
                   nullptr, 0);
  app_settle();
  Box b = box_of(window());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(974, "es", 8, ebcdic("TWOPOOL", 8).data()));
  EXPECT_EQ(b.help, "confirmdeletepool");
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  ASSERT_EQ(blocks(kDeletePool).size(), 1u);
  nofsim::release(1);
  app_settle();
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  const std::vector<Bytes> dels = blocks(kDeletePool);
  ASSERT_EQ(dels.size(), 2u);
  for (const Bytes &d : dels) {
    EXPECT_EQ(bytes(d, 12, 8), ebcdic("TWOPOOL", 8));
    EXPECT_EQ(u16(d, 20), 0) << "the node's whole part";
  }
  EXPECT_EQ(pool("TWOPOOL"), nullptr);
}

TEST_F(LuPools, AddLeadsToTheContextAddDialogAndTheToolbarExplainsItself) {
  Widget add = XtNameToWidget(window()->main_widget, "*poolwAddButtonIcon");
  Widget del = XtNameToWidget(window()->main_widget, "*poolwDeleteButtonIcon");
  Widget bar = XtNameToWidget(window()->main_widget, "*poolwMessageBar");
  ASSERT_NE(add, nullptr);
  ASSERT_NE(bar, nullptr);
  // Pointer over Add, then over Delete with one pool selected.
  XtCallActionProc(add, "vga_poolw_enter_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(bar), box_text(976, ""));
  XtCallActionProc(add, "vga_poolw_leave_button", nullptr, nullptr, 0);
  EXPECT_EQ(app_text(bar), "");
  VGA_SYS_POOL *displays = pool("DISPLAYS");
  ASSERT_NE(displays, nullptr);
  VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
  vga_viewer_clear_selection(root);
  press_line(root, &displays->viewer, 0);
  XtCallActionProc(del, "vga_poolw_enter_button", nullptr, nullptr, 0);
  // The help for Delete depends on the selection: with one pool selected it names that pool, while
  // Add showed the fixed text 976.
  EXPECT_EQ(app_text(bar), box_text(979, "es", 8, ebcdic("DISPLAYS", 8).data()));
  XtCallActionProc(del, "vga_poolw_leave_button", nullptr, nullptr, 0);
  // LUs in no pool remain: Add opens the context-add dialog.
  XtCallActionProc(add, "ArmAndActivate", nullptr, nullptr, 0);
  app_settle();
  EXPECT_FALSE(box_of(window()).open);
  EXPECT_EQ(displayed_dialogs(VGA_UID_PCTXD).size(), 1u);
}

TEST_F(LuPools, ThePoolsAreFoundAgainAfterARestart) {
  if (pool("HALFPOOL") == nullptr) build_pool("HALFPOOL", {"CDSP013", "CDSP014"}, {});
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LEADD)) vga_close_children(d, 1, 1);
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_POOLD)) {
    dismiss_boxes(d);
    vga_close_children(d, 1, 1);
  }
  ASSERT_NE(pool("HALFPOOL"), nullptr);
  // The program started afresh over the same files, in a process of its own.
  const std::string copy = copy_domain("poolw-restart", nofsim::domain_dir());
  // The second process works on a copy of the files, named by the environment variable, while this
  // program goes on with its own. The path uses this process's number because a shell runs the
  // command: /proc/self/exe there would mean the shell and not the test program.
  const std::string cmd = "XOMB_POOLW_RESTART_DOMAIN='" + copy + "' '/proc/" + std::to_string(::getpid()) +
                          "/exe' --gtest_filter='LuPoolsAfterRestart.*' >'" + scratch_path("poolw-restart.log") +
                          "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_text(scratch_path("poolw-restart.log"));
  // An exit status of 0 is not enough, since a skipped test also ends with 0; the OK line proves
  // that the check ran.
  EXPECT_NE(read_text(scratch_path("poolw-restart.log")).find("[       OK ] LuPoolsAfterRestart.FindsThePools"),
            std::string::npos)
      << "the restarted program ran the check";
}

// Run by the test above, over the files it left.
class LuPoolsAfterRestart : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // In an ordinary run the variable is not set: no program is started here and the test is
    // skipped. started_ keeps the teardowns from touching a program that did not come up, since
    // gtest calls TearDown after a skip in SetUp too.
    if (const char *dir = std::getenv("XOMB_POOLW_RESTART_DOMAIN")) start({}, dir);
  }
  static void TearDownTestSuite() {
    if (started_) app_finish();
  }
  void SetUp() override {
    if (std::getenv("XOMB_POOLW_RESTART_DOMAIN") == nullptr) GTEST_SKIP() << "run by the restart test";
    RunningProgram::SetUp();
  }
  void TearDown() override {
    if (started_) RunningProgram::TearDown();
  }
};

TEST_F(LuPoolsAfterRestart, FindsThePools) {
  Bytes half = ebcdic("HALFPOOL", 8);
  auto *p = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, half.data()));
  ASSERT_NE(p, nullptr);
  // CDSP013 and CDSP014 on central, whether the pool came from the refusal test or was built for
  // the restart.
  EXPECT_EQ(p->total_count, 2);
  Bytes two = ebcdic("TWOPOOL", 8);
  EXPECT_EQ(ntl_avl_find(&gvga_system->pool_tree, two.data()), nullptr) << "the deleted pool stays deleted";
}

}  // namespace
