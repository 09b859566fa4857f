// The partner LU dialog in the running program over the sample domain: a
// partner with a new location (its question, then the CP entry, the CP's own
// LU entry with its box, the partner's entry and the definition, each
// checked byte by byte), the CP entry of an end node, an alias with its
// default names, a wildcard that ends after its directory entry, a change
// that deletes first, the node's refusal of a directory entry, and the
// checks in their order.
#include <gtest/gtest.h>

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
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgaplud.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kDefineDir = 0x2050, kDeleteDir = 0x2051, kDefinePlu = 0x0037, kDeletePlu = 0x003E;
typedef std::vector<unsigned char> Bytes;

// Tests type into the dialog's widgets, press OK, answer the boxes and then read the raw request
// blocks that the node simulator recorded. The program is started once for the suite and the code
// here does not take definitions back, so a test should use names the others leave alone or expect
// what they left behind.
class PartnerLuDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    // The box about a CP's own LU entry comes up over the node window and not over the dialog, so
    // central's window has to be open. If the assertion fails, the test body is skipped but
    // TearDown still runs.
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // Held requests are let go and their answers handled before the dialogs are closed, so that no
    // answer comes in for a dialog already gone.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_NODE *n : {node_named("central"), node_named("branch")}) {
      if (n && n->gui_data.node_window) dismiss_boxes(n->gui_data.node_window);
    }
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_PLUD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    app_settle();
    RunningProgram::TearDown();
  }
  // Looked up anew at each call, since OK may have closed the dialog and a kept pointer would then
  // be stale. With several open the last in the list is taken; null means that none is open, which
  // tests use as proof of closing.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_PLUD);
    return open.empty() ? nullptr : open.back();
  }
  // The role is joined to the widget prefix, so "OKButton" searches for "*pludOKButton", and the
  // asterisk lets Xt match at any depth. Null comes back when there is no dialog or no such
  // widget.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*plud") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(text));
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static std::vector<NB_USHORT> verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefineDir || op == kDeleteDir || op == kDefinePlu || op == kDeletePlu) out.push_back(op);
    return out;
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
  // There is no range check: at + n must not pass the end of the block. Reading 8 bytes at 85, for
  // instance, needs a block of at least 93.
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static NB_USHORT u16(const Bytes &b, std::size_t at) {
    NB_USHORT v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  }
  // Aliases are compared as ASCII padded with spaces, while LU names are EBCDIC: "plu1" becomes
  // its four letters and four spaces. The text must not be longer than 8 characters, as the buffer
  // has no room for more.
  static Bytes ascii8(const char *text) {
    Bytes out(8, ' ');
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
  }
  // Searches the node's network_fake_rem_sys first and then its remote systems in tree order, and
  // returns the first partner whose name and directory type both match. The type is part of the
  // key, so a CP entry and an LU entry of the same name are not confused.
  static VGA_REM_PLU *partner(VGA_NODE *node, const char *name, NB_USHORT type) {
    Bytes n = ebcdic(name, 17);
    VGA_REM_PLU *found = nullptr;
    auto look = [&](VGA_REM_SYS *sys) {
      if (sys == nullptr || found) return;
      unsigned char key[VGA_REM_PLU_KEY::size] = {};
      VGA_REM_PLU_KEY::name::set(key, n.data());
      VGA_REM_PLU_KEY::dir_type::set(key, type);
      found = static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
    };
    look(node->network_fake_rem_sys);
    for (auto *s = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); s;
         s = static_cast<VGA_REM_SYS *>(ntl_avl_next(&s->leaf)))
      look(s);
    return found;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

// The three directory entries go from the top down: the second and third give NETA.RN1 as parent
// at offset 80, which is the name the first has just defined. The definition of the partner itself
// comes last.
TEST_F(PartnerLuDialog, ANewLocationAsksThenSendsItsEntriesThenThePartner) {
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_NORMAL, nullptr), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(941, "cs", 128, central->name));
  set("NetName", "NETA");
  set("Name", "PLU1");
  set("Alias", "plu1");
  set("UnName", "PLU1");
  set("LocationNetName", "NETA");
  set("LocationName", "RN1");
  app_screenshot("plud-normal");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(944, "es", 17, ebcdic("NETA.RN1", 17).data()));
  EXPECT_EQ(b.help, "defremsysplu");
  EXPECT_TRUE(verbs().empty()) << "nothing before the answer";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  // The CP LU entry's box over the node window; the chain goes on.
  ASSERT_TRUE(wait_for_box(&window_->common));
  EXPECT_EQ(box_of(&window_->common).text, box_text(1089, "es", 17, ebcdic("NETA.RN1", 17).data()));
  EXPECT_EQ(box_of(&window_->common).help, "autoremncplu");
  ASSERT_TRUE(answer_box(&window_->common));
  app_settle();
  ASSERT_EQ(verbs(), (std::vector<NB_USHORT>{kDefineDir, kDefineDir, kDefineDir, kDefinePlu}));
  const std::vector<Bytes> dirs = blocks(kDefineDir);
  // The location's CP, under the network node itself.
  EXPECT_EQ(bytes(dirs[0], 12, 17), ebcdic("NETA.RN1", 17));
  // In a directory block the entry's name is at 12 and its type at 30, the parent's name at 80 and
  // the parent's type at 98. Here a 244 entry lies below a 246 one; the two later blocks hold 243
  // entries below a 244 one.
  EXPECT_EQ(u16(dirs[0], 30), 244);
  EXPECT_EQ(bytes(dirs[0], 80, 17), ebcdic("APPN.CENTRAL", 17));
  EXPECT_EQ(u16(dirs[0], 98), 246);
  // The CP's own LU, under the CP.
  EXPECT_EQ(bytes(dirs[1], 12, 17), ebcdic("NETA.RN1", 17));
  EXPECT_EQ(u16(dirs[1], 30), 243);
  EXPECT_EQ(bytes(dirs[1], 80, 17), ebcdic("NETA.RN1", 17));
  EXPECT_EQ(u16(dirs[1], 98), 244);
  // The partner, under its location.
  ASSERT_EQ(dirs[2].size(), 108u);
  EXPECT_EQ(bytes(dirs[2], 12, 17), ebcdic("NETA.PLU1", 17));
  EXPECT_EQ(u16(dirs[2], 30), 243);
  EXPECT_EQ(bytes(dirs[2], 80, 17), ebcdic("NETA.RN1", 17));
  EXPECT_EQ(u16(dirs[2], 98), 244);
  const Bytes p = blocks(kDefinePlu)[0];
  ASSERT_EQ(p.size(), 108u);
  EXPECT_EQ(u16(p, 0), 0x0037);
  EXPECT_EQ(bytes(p, 12, 17), ebcdic("NETA.PLU1", 17));
  EXPECT_EQ(bytes(p, 29, 8), ascii8("plu1"));
  EXPECT_EQ(bytes(p, 85, 8), ebcdic("PLU1", 8));
  EXPECT_EQ(p[93], 255) << "a new partner's routing is the default";
  EXPECT_EQ(p[97], 1) << "parallel sessions";
  // Offsets 37 to 68 stay zero when Desc is empty; they are not filled with spaces as the alias
  // is.
  EXPECT_EQ(bytes(p, 37, 32), Bytes(32, 0)) << "no description";
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  VGA_REM_PLU *made = partner(central, "NETA.PLU1", 243);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->plu_defn);
  EXPECT_TRUE(made->location);
  EXPECT_TRUE(made->viewer.selected) << "selected in the remote systems pane";
}

// For the network node the parent at 80 was APPN.CENTRAL with type 246. For an end node the
// parent's name is seventeen zero bytes, yet the type at 98 is still filled in, with 244.
TEST_F(PartnerLuDialog, AnEndNodesLocationEntryHasNoParent) {
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(open_node_window("branch"), nullptr);
  ASSERT_EQ(vga_display_plu_def_dialog(branch, nullptr, 0, VGA_PLUD_NORMAL, nullptr), 1);
  app_settle();
  set("NetName", "NETB");
  set("Name", "PLU2");
  set("UnName", "PLU2");
  set("LocationNetName", "NETB");
  set("LocationName", "RN2");
  press("OKButton");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_GE(blocks(kDefineDir).size(), 1u);
  const Bytes cp = blocks(kDefineDir)[0];
  EXPECT_EQ(bytes(cp, 12, 17), ebcdic("NETB.RN2", 17));
  EXPECT_EQ(u16(cp, 30), 244);
  EXPECT_EQ(bytes(cp, 80, 17), Bytes(17, 0));
  EXPECT_EQ(u16(cp, 98), 244);
  if (branch->gui_data.node_window) dismiss_boxes(branch->gui_data.node_window);
}

// Only Name is typed. From ALIASLU come the full name APPN.ALIASLU with the node's network, the
// alias aliaslu in lower case, and ALIASLU again at offset 85.
TEST_F(PartnerLuDialog, AnAliasTakesItsDefaultNamesAndSendsTheDefinitionOnly) {
  VGA_NODE *central = node_named("central");
  ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_ALIAS, nullptr), 1);
  app_settle();
  EXPECT_FALSE(XtIsManaged(field("LocationForm"))) << "an alias has no location";
  set("Name", "ALIASLU");
  press("OKButton");
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefinePlu});
  const Bytes p = blocks(kDefinePlu)[0];
  EXPECT_EQ(bytes(p, 12, 17), ebcdic("APPN.ALIASLU", 17));
  EXPECT_EQ(bytes(p, 29, 8), ascii8("aliaslu"));
  EXPECT_EQ(bytes(p, 85, 8), ebcdic("ALIASLU", 8));
}

// APPN.BRANCH is a location the node already has, so no question comes up and no CP entry goes
// first; one directory verb is the whole exchange.
TEST_F(PartnerLuDialog, AWildcardEndsAfterItsDirectoryEntry) {
  VGA_NODE *central = node_named("central");
  ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_WILDCARD, nullptr), 1);
  app_settle();
  EXPECT_FALSE(XtIsManaged(field("CharsFrame")));
  set("NetName", "WILDNET");
  set("Name", "");
  set("LocationNetName", "APPN");
  set("LocationName", "BRANCH");
  press("OKButton");
  ASSERT_EQ(verbs(), std::vector<NB_USHORT>{kDefineDir}) << "no partner LU definition";
  const Bytes d = blocks(kDefineDir)[0];
  // Seven letters fill the start of the field and EBCDIC spaces (0x40) the other ten bytes, with
  // no dot after the network ID.
  Bytes name = ebcdic("WILDNET", 8);
  name.resize(17, 0x40);
  EXPECT_EQ(bytes(d, 12, 17), name) << "a network ID alone, padded";
  EXPECT_EQ(u16(d, 30), 4096);
  EXPECT_EQ(bytes(d, 80, 17), ebcdic("APPN.BRANCH", 17));
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PartnerLuDialog, AChangeDeletesTheDefinitionFirst) {
  VGA_NODE *central = node_named("central");
  VGA_REM_PLU *plu = partner(central, "APPN.ASTOCK", 243);
  ASSERT_NE(plu, nullptr);
  ASSERT_TRUE(plu->plu_defn);
  ASSERT_EQ(vga_display_plu_def_dialog(central, plu, 0, 0, nullptr), 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "ASTOCK");
  set("Desc", "Stock server");
  set("UnName", "ASTOCK");
  press("OKButton");
  // The node is active: the redefinition is asked about first.
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "pluredefine");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  const std::vector<NB_USHORT> sent = verbs();
  // Its definition is kept as an alias of the network: deleted, then defined.
  ASSERT_EQ(sent, (std::vector<NB_USHORT>{kDeletePlu, kDefinePlu})) << box_of(dialog());
  EXPECT_EQ(bytes(blocks(kDeletePlu)[0], 12, 17), ebcdic("APPN.ASTOCK", 17));
  const Bytes p = blocks(kDefinePlu).back();
  Bytes description(32, 0);
  std::memcpy(description.data(), "Stock server", 12);
  EXPECT_EQ(bytes(p, 37, 32), description);
}

TEST_F(PartnerLuDialog, ADirectoryEntryTheNodeLearnsIsRefusedWithItsOwnBox) {
  VGA_NODE *central = node_named("central");
  // The scripted return code applies to a directory definition. With the location already known,
  // the first such verb is the partner's own entry, so that entry is the one refused. TearDown
  // clears the script for the next test.
  nofsim::script_rc(kDefineDir, 0x0100, 0x8D020000);
  ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_NORMAL, nullptr), 1);
  app_settle();
  set("NetName", "APPN");
  set("Name", "NEWLU");
  set("UnName", "NEWLU");
  set("LocationNetName", "APPN");
  set("LocationName", "BRANCH");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1094, "es", 17, ebcdic("APPN.NEWLU", 17).data()));
  EXPECT_EQ(b.help, "remndcpsessnote");
  ASSERT_TRUE(answer_box(dialog()));
  // A refusal leaves the dialog open with OK usable again, and the partner definition, which would
  // have come next, is not sent.
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  EXPECT_TRUE(blocks(kDefinePlu).empty());
}

// PEERLU1 gives 943 when typed as a name and 942 as an alias. FRESHLU is a name that gets past the
// name checks, so the last two rows reach the alias and location checks.
TEST_F(PartnerLuDialog, TheChecksRefuseInTheirOrderAndNameTheirField) {
  VGA_NODE *central = node_named("central");
  struct Case {
    const char *net, *name, *alias, *loc_net, *loc_name;
    NB_USHORT message;
  } cases[] = {
      {"", "X", "", "APPN", "PEERNN", 949},
      {"APPN", "LUA", "", "APPN", "PEERNN", 958},       // a local LU
      {"APPN", "PEERLU1", "", "APPN", "PEERNN", 943},   // a partner the node has
      {"APPN", "BRANCH", "", "APPN", "PEERNN", 959},    // a remote node's name
      {"APPN", "FRESHLU", "PEERLU1", "APPN", "PEERNN", 942},  // a taken alias
      {"APPN", "FRESHLU", "", "APPN", "", 950},         // no location
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_NORMAL, nullptr), 1);
    app_settle();
    set("NetName", c.net);
    set("Name", c.name);
    set("Alias", c.alias);
    set("UnName", "X");
    set("LocationNetName", c.loc_net);
    set("LocationName", c.loc_name);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, "plud");
    dismiss_boxes(dialog());
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
  EXPECT_TRUE(verbs().empty());
}

// Unlike the checks above, this one comes only after the user agrees to a new location: the help
// topic goes from defremsysplu to newlocclash, and still no verb is sent. OK is then usable again,
// so another location can be typed.
TEST_F(PartnerLuDialog, ALocationWhoseNameIsTakenIsRefusedAfterTheQuestion) {
  VGA_NODE *central = node_named("central");
  struct Case {
    const char *location;
    NB_USHORT message;
  } cases[] = {
      {"LUA", 946},      // a local LU of the node
      {"CENTRAL", 946},  // the node's own CP, whose LU is a local LU of the running node
      {"ASTOCK", 947},   // a partner LU
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.location);
    ASSERT_EQ(vga_display_plu_def_dialog(central, nullptr, 0, VGA_PLUD_NORMAL, nullptr), 1);
    app_settle();
    set("NetName", "APPN");
    set("Name", "LOCLU");
    set("UnName", "LOCLU");
    set("LocationNetName", "APPN");
    set("LocationName", c.location);
    press("OKButton");
    ASSERT_EQ(box_of(dialog()).help, "defremsysplu");
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, "newlocclash");
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
  EXPECT_TRUE(verbs().empty());
}

// bob's 5250 printer session names the partner by its alias ASTOCK.
VGA_USER_SESSION *bob_printer() {
  // The user tree's key is 32 bytes and the session tree's is 8, both ASCII padded with spaces.
  // The whole key is filled before the name goes in, so that no byte is left undefined.
  char key[32];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, "bob", 3);
  auto *user = static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key));
  if (user == nullptr) return nullptr;
  char name[8];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, "BPRT", 4);
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&user->session_tree, name));
}

TEST_F(PartnerLuDialog, ANewAliasUpdatesTheSessionsThatNameTheOldOneAndACancelLeavesNoneMarked) {
  VGA_NODE *central = node_named("central");
  VGA_USER_SESSION *session = bob_printer();
  ASSERT_NE(session, nullptr);
  // The session's vcb holds the partner's alias in 8 bytes at offset 68. The first 112 bytes are
  // copied into a vector just so that bytes() can take the slice.
  ASSERT_EQ(bytes(Bytes(session->vcb, session->vcb + 112), 68, 8), ascii8("ASTOCK"));
  // Brings the dialog to the point after the redefinition question, where the rename question is
  // expected. It runs twice and finds the partner anew each time, since the first round is
  // cancelled and closed.
  auto open_and_rename = [&]() {
    VGA_REM_PLU *plu = partner(central, "APPN.ASTOCK", 243);
    ASSERT_NE(plu, nullptr);
    ASSERT_EQ(vga_display_plu_def_dialog(central, plu, 0, 0, nullptr), 1);
    app_settle();
    set("Alias", "STOCK2");
    set("UnName", "ASTOCK");
    press("OKButton");
    ASSERT_EQ(box_of(dialog()).help, "pluredefine");
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  };
  open_and_rename();
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.help, "renameluupdate");
  EXPECT_FALSE(b.ok_to_all);
  EXPECT_TRUE(b.no);
  EXPECT_EQ(session->update_mark, 1) << "marked while the question is open";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  EXPECT_EQ(session->update_mark, 0) << "a cancel leaves no session marked";
  EXPECT_TRUE(verbs().empty());
  // Cancel leaves the dialog open, so it is closed here before the second round opens another.
  vga_close_children(dialog(), 1, 1);
  app_settle();
  // Yes: the partner is defined again, then the session names the new alias.
  open_and_rename();
  ASSERT_EQ(box_of(dialog()).help, "renameluupdate");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  EXPECT_EQ(verbs(), (std::vector<NB_USHORT>{kDeletePlu, kDefinePlu}));
  ASSERT_EQ(blocks(0xF041).size(), 1u) << "one emulator user update";
  EXPECT_EQ(bytes(blocks(kDefinePlu)[0], 29, 8), ascii8("STOCK2"));
  // Fetched again, since an update may put a new record in the tree and the pointer from before
  // must not be relied on.
  session = bob_printer();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(bytes(Bytes(session->vcb, session->vcb + 112), 68, 8), ascii8("STOCK2"));
  EXPECT_EQ(session->update_mark, 0);
  EXPECT_EQ(dialog(), nullptr) << "OK closed it once the update had answered";
}

}  // namespace
