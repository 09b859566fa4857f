// Deleting from the node window in the running program over a copy of the
// sample domain with extra ports, link stations and remote systems: the walk
// asks one item at a time, refuses and warns, sends the delete verbs in
// their order, and ends with a failed verb.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/windows/vganodedl.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofdm.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbdl.h"
#include "vga/windows/vgawin.h"

namespace {

// The resources the tests delete, added to the central node.
const char kExtra[] = R"(
port DELP
    dlc = ETHER0
    description = Three links to delete
    number = 5
    state = inactive
    mac = 02608C2F1A05
ls LS1
    port = DELP
    adjacent_cp_type = network
    adjacent_cp_name = APPN.DELNN1
    remote_mac = 02608C2F1E01
    state = inactive
ls LS2
    port = DELP
    adjacent_cp_type = network
    adjacent_cp_name = APPN.DELNN2
    remote_mac = 02608C2F1E02
    state = active
ls LS3
    port = DELP
    adjacent_cp_type = network
    adjacent_cp_name = APPN.DELNN3
    remote_mac = 02608C2F1E03
    state = inactive
port WARNP
    dlc = ETHER0
    number = 6
    state = inactive
    mac = 02608C2F1A06
ls WLS1
    port = WARNP
    adjacent_cp_type = network
    adjacent_cp_name = APPN.DELNN4
    remote_mac = 02608C2F1E04
    state = inactive
port SOLO1
    dlc = ETHER0
    number = 7
    state = inactive
    mac = 02608C2F1A07
port SOLO2
    dlc = ETHER0
    number = 8
    state = inactive
    mac = 02608C2F1A08
port CNP1
    dlc = ETHER0
    number = 9
    state = inactive
    mac = 02608C2F1A09
port CNP2
    dlc = ETHER0
    number = 10
    state = inactive
    mac = 02608C2F1A0A
port ALL1
    dlc = ETHER0
    number = 11
    state = inactive
    mac = 02608C2F1A0B
port ALL2
    dlc = ETHER0
    number = 12
    state = inactive
    mac = 02608C2F1A0C
port ALL3
    dlc = ETHER0
    number = 13
    state = inactive
    mac = 02608C2F1A0D
port YTA1
    dlc = ETHER0
    number = 14
    state = inactive
    mac = 02608C2F1A0E
port YTA2
    dlc = ETHER0
    number = 15
    state = inactive
    mac = 02608C2F1A0F
ls YLS1
    port = YTA2
    adjacent_cp_type = network
    adjacent_cp_name = APPN.DELNN5
    remote_mac = 02608C2F1E05
    state = inactive
port YTA3
    dlc = ETHER0
    number = 16
    state = inactive
    mac = 02608C2F1A10
cn APPN.DELCN
cn_port APPN.DELCN CNP1
cn_port APPN.DELCN CNP2
lu62 LUDEL1
    description = A local LU to delete
directory end_node APPN.REMX
    description = Two partners
directory lu APPN.REMLU1
    parent = APPN.REMX
    parent_type = end_node
directory lu APPN.REMLU2
    parent = APPN.REMX
    parent_type = end_node
partner_def APPN.REMLU1
    alias = REMLU1
partner_def APPN.REMLU2
    alias = REMLU2
directory end_node APPN.REMY
    description = Partner will not go
directory lu APPN.REMYLU
    parent = APPN.REMY
    parent_type = end_node
directory lu APPN.REMYLU2
    parent = APPN.REMY
    parent_type = end_node
partner_def APPN.REMYLU
    alias = REMYLU
partner_def APPN.REMYLU2
    alias = REMYLU2
)";

// Turns a fixed-width field of n bytes into a string without its trailing blanks and NULs: the 8
// bytes "LS1     " give "LS1", and a field with nothing but padding gives an empty string. Blanks
// inside the text stay.
std::string trimmed(const char *p, std::size_t n) {
  std::string s(p, n);
  // The explicit length 2 is needed: built from the literal alone, the set would stop at the NUL
  // and hold just the blank, so NUL-padded fields would keep their padding.
  const std::size_t end = s.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// The delete verbs received: opcode and the block's bytes.
std::vector<nofsim::Received> deletes() {
  // Filters everything the simulator received since the last clear, keeping arrival order, which
  // the order checks rely on. The result is a snapshot, so a test calls this again after each
  // answer to see new verbs.
  std::vector<nofsim::Received> out;
  for (const nofsim::Received &r : nofsim::received()) {
    const VGA_OPCODE_INFO *info = vga_opcode_info(r.opcode);
    // An opcode without table information is skipped, not counted as a delete.
    if (info != nullptr && info->kind == VGA_VERB_DELETE) out.push_back(r);
  }
  return out;
}
// Reads the name as plain text, without the EBCDIC conversion that ascii17() does, and fits just
// the verbs laid out with an 8-byte name at this offset, here the link station and port deletes.
std::string name8(const nofsim::Received &r) {
  return trimmed(reinterpret_cast<const char *>(r.block.data() + VGA_DEL_NAME8_LAYOUT::name::off), 8);
}
// Copies a 17-byte name untouched, padding included, so it can be compared byte for byte with the
// EBCDIC name kept in the store. The block must reach at least off + 17 bytes; nothing here checks
// that.
std::vector<unsigned char> bytes17(const nofsim::Received &r, std::size_t off) {
  return std::vector<unsigned char>(r.block.begin() + off, r.block.begin() + off + 17);
}

// One program run serves the whole suite, so a resource deleted by one test is gone for the next.
// The tests therefore work mostly on resources of their own from kExtra; SOLO1 and SOLO2 are
// shared, and the tests using them must leave SOLO1 in place.
class NodeDelete : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The process id in the directory name keeps test processes running at the same time from
    // writing into each other's copy.
    const std::string dir = copy_domain("delete-src-" + std::to_string(::getpid()), "");
    {
      // Append mode keeps the sample node's own definitions. The inner block destroys the stream,
      // and so flushes it, before start() is given the directory.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
    // After a failed start node and desc stay null, which SetUp() checks before a test body can
    // use them.
    if (!started_) return;
    node = node_named("central");
    desc = open_node_window("central");
    take_records();
  }
  void SetUp() override {
    // A fatal failure in a called function returns from that function alone; the wrapper also ends
    // this SetUp(), so the following lines don't run on a broken base.
    ASSERT_NO_FATAL_FAILURE(RunningProgram::SetUp());
    ASSERT_NE(node, nullptr);
    ASSERT_NE(desc, nullptr);
    // The tests count deletes from zero, and a scripted failure left by a test that stopped early
    // would make a later delete fail.
    nofsim::clear_scripts();
    nofsim::clear_received();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its box open; closing it here lets the next
    // test start with no walk waiting for an answer. This comes before the base class tears down.
    if (desc && shown().open) vga_close_confirm_dialog(&desc->common);
    RunningProgram::TearDown();
  }

  // The box over the node window.
  static Box shown() { return box_of(&desc->common); }
  // Whether a question offers yes to all and no (several items selected).
  static bool several(const Box &b) { return b.ok_to_all && b.no; }
  // Answers the box over the node window; the program settles after it.
  static bool answer(NB_USHORT reply) { return answer_box(&desc->common, reply); }
  // The Delete menu entry, as a user chooses it.
  static void choose_delete() {
    // Runs the entry's activate callbacks directly, with no pointer or key event, then lets the
    // program settle so that the first box can be inspected at once.
    XtCallCallbacks(desc->menu_item_del, XmNactivateCallback, nullptr);
    app_settle();
  }

  // Walks the node's port tree and compares trimmed names. Null means the store has no such port,
  // which the tests use as proof of a delete. A pointer obtained earlier must not be followed once
  // its port has been deleted.
  static VGA_PORT *port(const char *name) {
    for (VGA_PORT *p = static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree)); p;
         p = static_cast<VGA_PORT *>(ntl_avl_next(&p->node_leaf))) {
      if (trimmed(p->name, 8) == name) return p;
    }
    return nullptr;
  }
  static VGA_LS *ls(VGA_PORT *p, const char *name) {
    // Passing on the null of a failed port() lookup is allowed and gives null again.
    if (p == nullptr) return nullptr;
    for (VGA_LS *l = static_cast<VGA_LS *>(AVL_FIRST(p->ls_tree)); l; l = static_cast<VGA_LS *>(ntl_avl_next(&l->leaf)))
      if (trimmed(l->name, 8) == name) return l;
    return nullptr;
  }
  // A remote system or partner by its name's ASCII text (the store keeps EBCDIC).
  static std::string ascii17(const unsigned char *ebcdic) {
    // The conversion works in place, so it is done on a copy; converting the store's own bytes
    // would spoil the key. The 18th byte stays zero as terminator.
    char out[18] = {0};
    std::memcpy(out, ebcdic, 17);
    nba_ebcdic_to_local(out, 17);
    return trimmed(out, 17);
  }
  static VGA_REM_SYS *rem_sys(const char *name) {
    for (VGA_REM_SYS *s = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); s;
         s = static_cast<VGA_REM_SYS *>(ntl_avl_next(&s->leaf)))
      if (ascii17(s->name) == name) return s;
    return nullptr;
  }
  // Finds a local LU by the 8 EBCDIC bytes that start at offset 2 of its control block, converted
  // in a local copy before comparing.
  static VGA_LU62 *lu62(const char *name) {
    for (VGA_LU62 *l = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_tree)); l;
         l = static_cast<VGA_LU62 *>(ntl_avl_next(&l->leaf))) {
      char out[9] = {0};
      std::memcpy(out, l->vcb + 2, 8);
      nba_ebcdic_to_local(out, 8);
      if (trimmed(out, 8) == name) return l;
    }
    return nullptr;
  }

  // Static because SetUpTestSuite() fills them once, before any test object exists, and all the
  // tests then share them.
  static VGA_NODE *node;
  static VGA_NODEW_DESC *desc;
};
VGA_NODE *NodeDelete::node = nullptr;
VGA_NODEW_DESC *NodeDelete::desc = nullptr;

}  // namespace

namespace {

// ---------------------------------------------------------------- link stations
TEST_F(NodeDelete, YesToAllDeletesTheInactiveLinksAndAsksAgainAfterARefusal) {
  // Traces one walk over three links: yes to all deletes LS1, the active LS2 is refused, and LS3
  // gets a question of its own. The delete count goes 0, 1, 1, 2 along the way.
  VGA_PORT *p = port("DELP");
  ASSERT_NE(p, nullptr);
  VGA_LS *ls1 = ls(p, "LS1"), *ls2 = ls(p, "LS2"), *ls3 = ls(p, "LS3");
  ASSERT_TRUE(ls1 && ls2 && ls3);
  // Precondition for the refusal: if LS2 were not active the walk would have no reason to stop at
  // it under yes to all.
  ASSERT_EQ(ls2->vcb[15], 1) << "LS2 is active";
  // The handles are copied first because LS1 and LS3 leave the store during the walk; their
  // numbers can still be checked afterwards, their records can't be read.
  const NB_ULONG c1 = ls1->corr, c2 = ls2->corr, c3 = ls3->corr;
  // The first call passes 0 and the later ones 1, which leaves all three links selected together,
  // as the several() check below confirms.
  vga_nodew_ls_select(ls1, 0, 0);
  vga_nodew_ls_select(ls2, 1, 0);
  vga_nodew_ls_select(ls3, 1, 0);
  choose_delete();
  Box s = shown();
  EXPECT_EQ(s.help, "confirmdeletels");
  EXPECT_EQ(s.type, VGA_BOX_QUESTION);
  EXPECT_TRUE(several(s)) << "three selected: yes to all and no are offered";
  EXPECT_EQ(s.value, c1);
  EXPECT_NE(s.flat().find("link station LS1?"), std::string::npos) << s;
  EXPECT_TRUE(deletes().empty()) << "nothing goes before the answer";

  // This single answer sends the delete for LS1 and moves on to LS2 without a question, so the
  // next box already belongs to LS2.
  ASSERT_TRUE(answer(VGA_ANSWER_OK_TO_ALL));
  s = shown();
  EXPECT_EQ(s.help, "lsactivecantdelete");
  EXPECT_EQ(s.type, VGA_BOX_INFO);
  EXPECT_EQ(s.value, c2);
  EXPECT_NE(s.flat().find("Link station LS2 cannot be deleted"), std::string::npos) << s;
  ASSERT_EQ(deletes().size(), 1u);
  EXPECT_EQ(nba_validate_handle(c1), nullptr) << "LS1 left the store";

  // OK on the information box only acknowledges the refusal. It sends nothing and lets the walk go
  // on.
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  s = shown();
  EXPECT_EQ(s.help, "confirmdeletels") << "a refusal clears yes to all: LS3 is asked about";
  EXPECT_EQ(s.value, c3);
  EXPECT_NE(s.flat().find("link station LS3?"), std::string::npos) << s;
  EXPECT_EQ(deletes().size(), 1u);

  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  const std::vector<nofsim::Received> sent = deletes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].opcode, NAP_DELETE_LS);
  EXPECT_EQ(name8(sent[0]), "LS1");
  EXPECT_EQ(sent[1].opcode, NAP_DELETE_LS);
  EXPECT_EQ(name8(sent[1]), "LS3");
  // The deleted links are looked up by name again rather than through ls1 and ls3, which no longer
  // point to live records.
  EXPECT_EQ(ls(p, "LS1"), nullptr);
  EXPECT_EQ(ls(p, "LS3"), nullptr);
  EXPECT_EQ(ls(p, "LS2"), ls2) << "the refused link stays";
  EXPECT_FALSE(shown().open) << "the walk ended after the last selected item";
}

// ---------------------------------------------------------------- ports
TEST_F(NodeDelete, YesToAllDeletesEveryFollowingSelectedItemWithoutAsking) {
  // The plain case of yes to all: three inactive ports without link stations, so neither a refusal
  // nor a warning interrupts the walk and one answer covers them all.
  VGA_PORT *p1 = port("ALL1"), *p2 = port("ALL2"), *p3 = port("ALL3");
  ASSERT_TRUE(p1 && p2 && p3);
  vga_nodew_port_select(p1, 0, 0);
  vga_nodew_port_select(p2, 1, 0);
  vga_nodew_port_select(p3, 1, 0);
  choose_delete();
  const Box s = shown();
  EXPECT_EQ(s.help, "confirmdeleteport");
  EXPECT_EQ(s.value, p1->corr);
  ASSERT_TRUE(several(s)) << s;
  ASSERT_TRUE(answer(VGA_ANSWER_OK_TO_ALL));
  EXPECT_FALSE(shown().open) << "asked again after yes to all: " << shown();
  std::vector<std::string> names;
  for (const nofsim::Received &r : deletes()) names.push_back(name8(r));
  // Comparing whole vectors checks the number and the order of the deletes as well as the names.
  EXPECT_EQ(names, (std::vector<std::string>{"ALL1", "ALL2", "ALL3"}));
  for (const char *name : {"ALL1", "ALL2", "ALL3"}) EXPECT_EQ(port(name), nullptr) << name;
}

// A warning still comes under yes to all; after it the walk asks again.
TEST_F(NodeDelete, UnderYesToAllAPortWithLinksIsStillWarnedAboutAndTheNextIsAsked) {
  // YTA1 and YTA3 have no link stations, YTA2 has YLS1. Yes to all sends YTA1 and stops at the
  // warning for YTA2; OK there sends YTA2 and brings a question for YTA3, so three answers in all
  // give three deletes.
  VGA_PORT *p1 = port("YTA1"), *p2 = port("YTA2"), *p3 = port("YTA3");
  ASSERT_TRUE(p1 && p2 && p3);
  // Without a link station on the middle port no warning would come, and the walk would run
  // through to YTA3.
  ASSERT_NE(AVL_FIRST(p2->ls_tree), nullptr);
  // Both handles are needed after the walk has started deleting, so they are taken while the
  // records surely exist.
  const NB_ULONG c2 = p2->corr, c3 = p3->corr;
  vga_nodew_port_select(p1, 0, 0);
  vga_nodew_port_select(p2, 1, 0);
  vga_nodew_port_select(p3, 1, 0);
  choose_delete();
  ASSERT_TRUE(answer(VGA_ANSWER_OK_TO_ALL));
  Box s = shown();
  EXPECT_EQ(s.help, "deleteporthasls");
  EXPECT_EQ(s.value, c2);
  EXPECT_FALSE(several(s)) << s;
  ASSERT_EQ(deletes().size(), 1u) << "the first port went without a question";
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  s = shown();
  EXPECT_EQ(s.help, "confirmdeleteport") << "after the warning the next port is asked about";
  EXPECT_EQ(s.value, c3);
  ASSERT_EQ(deletes().size(), 2u);
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  std::vector<std::string> names;
  for (const nofsim::Received &r : deletes()) names.push_back(name8(r));
  EXPECT_EQ(names, (std::vector<std::string>{"YTA1", "YTA2", "YTA3"}));
  EXPECT_FALSE(shown().open);
}

TEST_F(NodeDelete, APortWithLinksIsWarnedAboutAloneAndCancelLeavesIt) {
  // Goes through the same warning twice, first cancelling and then accepting, which shows that the
  // cancelled attempt changed neither the store nor the selection.
  VGA_PORT *p = port("WARNP");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(AVL_FIRST(p->ls_tree), nullptr);
  vga_nodew_port_select(p, 0, 0);
  choose_delete();
  Box s = shown();
  EXPECT_EQ(s.help, "deleteporthasls");
  EXPECT_EQ(s.type, VGA_BOX_QUESTION);
  EXPECT_FALSE(several(s)) << "a warning offers neither yes to all nor no";
  EXPECT_NE(s.flat().find("Port WARNP has link stations"), std::string::npos) << s;
  ASSERT_TRUE(answer(VGA_ANSWER_CANCEL));
  EXPECT_FALSE(shown().open);
  EXPECT_TRUE(deletes().empty());
  EXPECT_EQ(port("WARNP"), p);

  // The port is not selected again here: the selection made before the cancel still holds, so the
  // menu entry finds it.
  choose_delete();
  EXPECT_EQ(shown().help, "deleteporthasls");
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  const std::vector<nofsim::Received> sent = deletes();
  // One verb in total, although WLS1 hangs on the port: the link station gets no delete verb of
  // its own.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].opcode, NAP_DELETE_PORT);
  EXPECT_EQ(name8(sent[0]), "WARNP");
  EXPECT_EQ(port("WARNP"), nullptr);
  EXPECT_FALSE(shown().open) << "the only selected item went: the box closes";
}

TEST_F(NodeDelete, CancelStopsTheWalkAndNoSkipsOneItem) {
  // Both cases use the same two ports, so the cancelling case has to run first; the other one
  // deletes SOLO2.
  VGA_PORT *p1 = port("SOLO1"), *p2 = port("SOLO2");
  ASSERT_TRUE(p1 && p2);
  const NB_ULONG c2 = p2->corr;
  struct Case {
    const char *what;
    NB_USHORT first;  // the answer to the first question (0: no, then yes)
    std::vector<std::string> deleted;
  } cases[] = {
      {"cancel", VGA_ANSWER_CANCEL, {}},
      {"no, then yes", 0, {"SOLO2"}},
  };
  // SetUp() runs once per test, not per case, so each round clears the received verbs itself to
  // count from zero.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    nofsim::clear_received();
    vga_nodew_port_select(p1, 0, 0);
    vga_nodew_port_select(p2, 1, 0);
    choose_delete();
    Box s = shown();
    EXPECT_EQ(s.help, "confirmdeleteport");
    EXPECT_TRUE(several(s));
    EXPECT_EQ(s.value, p1->corr);
    // Zero is a marker in the table and never sent as an answer; it picks the branch with two
    // answers, no for SOLO1 and then OK for SOLO2.
    if (k.first != 0) {
      ASSERT_TRUE(answer(k.first));
      EXPECT_FALSE(shown().open);
    } else {
      ASSERT_TRUE(answer(VGA_ANSWER_NO));
      s = shown();
      EXPECT_EQ(s.help, "confirmdeleteport");
      EXPECT_EQ(s.value, c2) << "no goes on with the next selected port";
      ASSERT_TRUE(answer(VGA_ANSWER_OK));
      EXPECT_FALSE(shown().open);
    }
    std::vector<std::string> names;
    for (const nofsim::Received &r : deletes()) names.push_back(name8(r));
    EXPECT_EQ(names, k.deleted);
    // Holds in both cases, and the failed-delete test needs SOLO1 to be still there.
    EXPECT_EQ(port("SOLO1"), p1) << "the port answered with no or cancel stays";
  }
}

TEST_F(NodeDelete, APortInASharedConnectionNetworkLeavesTheNetworkThenGoes) {
  // The delete of one port takes two verbs here: the first takes CNP1 out of APPN.DELCN, the
  // second deletes the port itself. The order matters, since the port is still a member when the
  // first is sent.
  VGA_PORT *p1 = port("CNP1"), *p2 = port("CNP2");
  ASSERT_TRUE(p1 && p2);
  ASSERT_NE(p1->cn, nullptr);
  // Both ports must belong to the same network; CNP2 is what keeps the network in being after CNP1
  // has left.
  ASSERT_EQ(p1->cn, p2->cn);
  // Kept apart because p1 is gone by the time the verb is compared, while the network, still
  // holding CNP2, can be read through this pointer.
  VGA_CN *cn = p1->cn;
  vga_nodew_port_select(p1, 0, 0);
  choose_delete();
  EXPECT_EQ(shown().help, "confirmdeleteport");
  EXPECT_FALSE(several(shown()));
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  const std::vector<nofsim::Received> sent = deletes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].opcode, NAP_DELETE_CN);
  using V = VGA_DEL_CN_LAYOUT;
  // The full 17 bytes are compared as stored, with padding and without conversion, so both sides
  // must use the same form of the name.
  EXPECT_EQ(std::memcmp(sent[0].block.data() + V::cn_name::off, VGA_CN_ENTRY::cn_name::ptr(cn->vcb), 17), 0);
  EXPECT_EQ(V::num_ports::get(sent[0].block.data()), 1) << "only this port leaves the network";
  // The list of leaving ports starts at port_offset with 8-byte names. With a count of 1 the first
  // entry is the whole list.
  EXPECT_EQ(trimmed(reinterpret_cast<const char *>(sent[0].block.data() + V::port_offset), 8), "CNP1");
  EXPECT_EQ(sent[1].opcode, NAP_DELETE_PORT);
  EXPECT_EQ(name8(sent[1]), "CNP1");
  EXPECT_EQ(port("CNP1"), nullptr);
  ASSERT_EQ(port("CNP2"), p2);
  EXPECT_EQ(p2->cn, cn) << "the other port keeps its network";
}

// ---------------------------------------------------------------- local LUs
TEST_F(NodeDelete, TheControlPointLuIsRefusedAndTheOthersAreAskedAbout) {
  // Searches for the LU that vga_is_cp_lu() recognises instead of assuming a name. The loop has no
  // early exit, so if several matched the last would be taken.
  VGA_LU62 *cp = nullptr;
  for (VGA_LU62 *l = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_tree)); l;
       l = static_cast<VGA_LU62 *>(ntl_avl_next(&l->leaf)))
    if (vga_is_cp_lu(l, node)) cp = l;
  VGA_LU62 *other = lu62("LUDEL1");
  ASSERT_TRUE(cp && other);
  // The control point LU is selected together with an ordinary one, to show that a refusal skips
  // one item and does not end the walk.
  vga_nodew_lu62_select(cp, 0, 0);
  vga_nodew_lu62_select(other, 1, 0);
  choose_delete();
  Box s = shown();
  EXPECT_EQ(s.help, "cantdeletecplu");
  EXPECT_EQ(s.type, VGA_BOX_INFO);
  EXPECT_EQ(s.value, cp->corr);
  EXPECT_NE(s.flat().find("Local LU CENTRAL is the control point LU"), std::string::npos) << s;
  // Acknowledging the refusal sends no verb; the next box is the question for LUDEL1, and the
  // single delete counted below is the one it leads to.
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  s = shown();
  EXPECT_EQ(s.help, "confirmdeletelu62");
  EXPECT_EQ(s.value, other->corr);
  EXPECT_NE(s.flat().find("local LU LUDEL1?"), std::string::npos) << s;
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  const std::vector<nofsim::Received> sent = deletes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].opcode, NAP_DELETE_LOCAL_LU);
  EXPECT_EQ(lu62("LUDEL1"), nullptr);
  EXPECT_NE(nba_validate_handle(cp->corr), nullptr) << "the control point LU stays";
}

// The control point LU is known by its name alone: with the node's
// control-point alias changed it is still refused.
TEST_F(NodeDelete, TheControlPointLuIsKnownByItsNameWhateverTheAlias) {
  // vga_is_cp_lu() follows the alias, while the delete walk must refuse by name. Changing the
  // alias separates the two: the function now says no, and the refusal still has to come.
  VGA_LU62 *cp = lu62("CENTRAL");
  ASSERT_NE(cp, nullptr);
  // Points into the live node data, so the overwrite below is seen by the whole program until the
  // saved bytes are put back.
  unsigned char *alias = VGA_NODE_DATA::cp_alias::ptr(node->node_data);
  const std::vector<unsigned char> kept(alias, alias + VGA_NODE_DATA::cp_alias::width);
  std::memcpy(alias, "ELSEWHER", VGA_NODE_DATA::cp_alias::width);
  EXPECT_EQ(vga_is_cp_lu(cp, node), 0) << "the alias no longer matches";
  vga_nodew_lu62_select(cp, 0, 0);
  choose_delete();
  const Box s = shown();
  // Restored before the box is checked, and with no ASSERT since the overwrite, so a failing check
  // can't leave the wrong alias to later tests.
  std::memcpy(alias, kept.data(), kept.size());
  EXPECT_EQ(s.help, "cantdeletecplu");
  EXPECT_EQ(s.value, cp->corr);
  // OK is given to the refusal alone. Had a delete question come up instead, the same answer would
  // delete the control point LU; such a box is left for TearDown() to close.
  if (s.help == "cantdeletecplu") {
    EXPECT_TRUE(answer(VGA_ANSWER_OK));
  }
  EXPECT_TRUE(deletes().empty());
  EXPECT_NE(nba_validate_handle(cp->corr), nullptr) << "the control point LU stays";
}

// ---------------------------------------------------------------- remote systems
TEST_F(NodeDelete, ARemoteSystemLosesItsPartnersOneAfterTheOtherThenItsEntry) {
  // One confirmed question leads to three verbs: a partner delete for each of REMLU1 and REMLU2,
  // then the directory entry of the system that owned them.
  VGA_REM_SYS *sys = rem_sys("APPN.REMX");
  ASSERT_NE(sys, nullptr);
  // Names are gathered in tree order, which is also the order the verbs are expected in, and only
  // for entries with plu_defn set. They are copied because the entries are gone when the
  // comparison is made.
  std::vector<std::vector<unsigned char>> partners;
  for (VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); plu;
       plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(&plu->leaf)))
    if (plu->plu_defn) partners.emplace_back(plu->name, plu->name + 17);
  ASSERT_EQ(partners.size(), 2u);
  const std::vector<unsigned char> sys_name(sys->name, sys->name + 17);
  vga_nodew_rem_sys_select(sys, 0, 0);
  choose_delete();
  EXPECT_EQ(shown().help, "confirmdeleteremnode");
  EXPECT_FALSE(several(shown()));
  EXPECT_NE(shown().flat().find("remote node APPN.REMX and"), std::string::npos) << shown();
  ASSERT_TRUE(answer(VGA_ANSWER_OK));
  // The verbs go out one after another, so a single settle may come too early. The wait ends when
  // three deletes have arrived and none is pending, or when the time limit runs out.
  EXPECT_TRUE(app_run_until([] { return deletes().size() == 3 && nofsim::pending_count() == 0; }, 5000))
      << deletes().size() << " deletes; " << shown();
  // Settles once more and then counts again, so that a fourth delete sent late would be noticed.
  app_settle();
  const std::vector<nofsim::Received> sent = deletes();
  ASSERT_EQ(sent.size(), 3u);
  using P = VGA_DEL_PARTNER_LU_LAYOUT;
  using D = VGA_DEL_DIRECTORY_LAYOUT;
  EXPECT_EQ(sent[0].opcode, NAP_DELETE_PARTNER_LU);
  EXPECT_EQ(bytes17(sent[0], P::plu_name::off), partners[0]);
  EXPECT_EQ(sent[1].opcode, NAP_DELETE_PARTNER_LU);
  EXPECT_EQ(bytes17(sent[1], P::plu_name::off), partners[1]);
  EXPECT_EQ(sent[2].opcode, NAP_DELETE_DIRECTORY_ENTRY);
  EXPECT_EQ(bytes17(sent[2], D::resource_name::off), sys_name);
  EXPECT_EQ(D::resource_type::get(sent[2].block.data()), 244);
  EXPECT_EQ(rem_sys("APPN.REMX"), nullptr);
  EXPECT_FALSE(shown().open);
}

TEST_F(NodeDelete, AFailedDeleteEndsTheWalkWithTheVerbErrorBox) {
  // Each case scripts a failure for the first verb of a walk that has more to send, then checks
  // that an error box comes, nothing further is sent and the item is still in the store.
  VGA_REM_SYS *sys = rem_sys("APPN.REMY");
  ASSERT_NE(sys, nullptr);
  VGA_PORT *p = port("SOLO1");
  ASSERT_NE(p, nullptr);
  struct Case {
    const char *what;
    NB_USHORT opcode;
    std::function<void()> select;
    std::function<bool()> still_there;
  } cases[] = {
      // The second partner waits for the first: after the first failed it is never sent.
      {"the first of two partners of a remote system", NAP_DELETE_PARTNER_LU, [&] { vga_nodew_rem_sys_select(sys, 0, 0); },
       [&] { return rem_sys("APPN.REMY") == sys && AVL_FIRST(sys->remote_plu_tree) != nullptr; }},
      {"the first of two ports with yes to all", NAP_DELETE_PORT,
       [&] {
         vga_nodew_port_select(p, 0, 0);
         // SOLO2 may already have been deleted by the cancel test. DELP then takes its place, as
         // the case just needs a second selected port that would be next in the walk.
         vga_nodew_port_select(port("SOLO2") ? port("SOLO2") : port("DELP"), 1, 0);
       },
       [&] { return port("SOLO1") == p; }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    nofsim::clear_received();
    // Makes the simulator answer this opcode on the central node with the two codes that are later
    // used to build the expected error text, so both places must agree.
    nofsim::script_rc(k.opcode, 0x0001, 0x00000011, "central", 0);
    k.select();
    choose_delete();
    ASSERT_EQ(shown().type, VGA_BOX_QUESTION);
    // The remote system is a single item and gets a plain OK; the two ports offer yes to all,
    // which shows that a failure ends even a walk that was told not to ask.
    if (several(shown())) {
      ASSERT_TRUE(answer(VGA_ANSWER_OK_TO_ALL));
    } else {
      ASSERT_TRUE(answer(VGA_ANSWER_OK));
    }
    const Box s = shown();
    EXPECT_EQ(s.type, VGA_BOX_ERROR) << "box 167 with the verb's error text";
    const char *help = nullptr;
    // The expected text is built from the same message function and box template as the program's
    // own, so the check follows the message tables instead of repeating their wording.
    char *expected = vga_get_verb_error_message(k.opcode, 0x0001, 0x00000011, &help);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(s.text, box_text(167, "s", expected)) << "the text of the failed verb";
    // The help name can be null when the message has none; the box then has to show an empty one.
    EXPECT_EQ(s.help, help ? help : "");
    // The message text belongs to the caller and is released here, after its last use in the
    // comparison above.
    std::free(expected);
    // The failed verb itself counts as received, so 1 means that the second partner or port was
    // never sent.
    EXPECT_EQ(deletes().size(), 1u) << "nothing more is sent after the failure";
    EXPECT_TRUE(k.still_there());
    if (shown().open) {
      ASSERT_TRUE(answer(VGA_ANSWER_OK));
    }
    EXPECT_FALSE(shown().open) << "the walk ended";
    EXPECT_EQ(deletes().size(), 1u);
    // Removes the scripted failure before the next case sets its own.
    nofsim::clear_scripts();
  }
}

}  // namespace

namespace {
// ---------------------------------------------------------------- the other families
// One selected item of each: its question names it, Yes sends its verb with
// its name and the store lets it go.
TEST_F(NodeDelete, ASingleItemOfEachOtherFamilyIsAskedAboutAndDeleted) {
  // The lookups below are lambdas called inside the loop, so each finds its item when its case
  // runs. The items come from the sample domain, not from kExtra.
  auto ebc8 = [](const unsigned char *p) {
    char out[9] = {0};
    std::memcpy(out, p, 8);
    nba_ebcdic_to_local(out, 8);
    return trimmed(out, 8);
  };
  // The LU 0 to 3 of a local PU, by name.
  auto lu03 = [&](const char *name) -> VGA_LU03 * {
    // The LU tree of a local PU holds records of more than one type, so lu_type is tested before a
    // record is read as a VGA_LU03, and the leaf for stepping on is obtained through pu_leaf_of().
    for (auto *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu;
         pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf)))
      for (void *r = AVL_FIRST(pu->lu_tree); r; r = ntl_avl_next(vgads::pu_leaf_of(r)))
        if (static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03 &&
            ebc8(static_cast<VGA_LU03 *>(r)->vcb + 2) == name)
          return static_cast<VGA_LU03 *>(r);
    return nullptr;
  };
  auto down_lu = [&](const char *name) -> VGA_DOWN_LU * {
    for (auto *pu = static_cast<VGA_DOWN_PU *>(AVL_FIRST(node->down_pu_tree)); pu;
         pu = static_cast<VGA_DOWN_PU *>(ntl_avl_next(&pu->leaf)))
      for (auto *l = static_cast<VGA_DOWN_LU *>(AVL_FIRST(pu->lu_tree)); l;
           l = static_cast<VGA_DOWN_LU *>(ntl_avl_next(&l->leaf)))
        if (ebc8(l->vcb + 2) == name) return l;
    return nullptr;
  };
  auto routing = [&](const char *partner) -> VGA_LS_ROUTING * {
    // Only the routing entries under local LU LUA are searched; without that LU the result is
    // null, as for a partner not found.
    VGA_LU62 *lu = lu62("LUA");
    if (lu == nullptr) return nullptr;
    for (auto *e = static_cast<VGA_LS_ROUTING *>(AVL_FIRST(lu->ls_routing_tree)); e;
         e = static_cast<VGA_LS_ROUTING *>(ntl_avl_next(&e->leaf)))
      if (ascii17(e->partner_name) == partner) return e;
    return nullptr;
  };
  struct Case {
    const char *what;
    std::function<NB_ULONG()> select;  // selects the item, returns its handle (0: not found)
    const char *help, *words;
    NB_USHORT opcode;
  } cases[] = {
      {"an LU 0 to 3",
       [&]() -> NB_ULONG {
         VGA_LU03 *lu = lu03("HDSP0004");
         if (lu) vga_nodew_deplu_select(lu, 0, 0);
         return lu ? lu->corr : 0;
       },
       "confirmdeletedeplu", "delete LU HDSP0004?", NAP_DELETE_LU_0_TO_3},
      {"a downstream LU",
       [&]() -> NB_ULONG {
         VGA_DOWN_LU *lu = down_lu("BRLU003");
         if (lu) vga_nodew_down_lu_select(lu, 0, 0);
         return lu ? lu->corr : 0;
       },
       "confirmdeletedownlu", "downstream LU BRLU003?", NAP_DELETE_DOWNSTREAM_LU},
      {"an LS routing entry",
       [&]() -> NB_ULONG {
         VGA_LS_ROUTING *e = routing("APPN.PEERLU1");
         if (e) vga_nodew_ls_r_select(e, 0, 0);
         return e ? e->corr : 0;
       },
       "confirmdeletelsrouting", "partner LU APPN.PEERLU1?", NAP_DELETE_LS_ROUTING},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    nofsim::clear_received();
    // The handle is taken before the delete, so it can be checked against the box and later shown
    // to be invalid without touching the deleted record. Zero stops the test before an empty
    // selection is deleted.
    const NB_ULONG handle = k.select();
    ASSERT_NE(handle, 0u);
    choose_delete();
    const Box s = shown();
    EXPECT_EQ(s.help, k.help);
    EXPECT_FALSE(several(s));
    EXPECT_EQ(s.value, handle);
    EXPECT_NE(s.flat().find(k.words), std::string::npos) << s;
    ASSERT_TRUE(answer(VGA_ANSWER_OK));
    const std::vector<nofsim::Received> sent = deletes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, k.opcode);
    EXPECT_EQ(nba_validate_handle(handle), nullptr) << "the store let it go";
    EXPECT_FALSE(shown().open);
  }
}
}  // namespace
