// The LS routing dialog in the running program over the sample domain, and
// through it the define cycle of the dialog kit: what each OK and Apply
// sends (checked byte by byte at the define and delete blocks' offsets),
// that a change is checked once and sent from what was checked, that Cancel
// waits for a chain and a forced close sends nothing more, that failures
// leave the dialog usable and say when the old entry is gone, and that the
// questions of a check are asked once.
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
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgalsrd.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

constexpr NB_USHORT kDefine = 0x2046;
constexpr NB_USHORT kDelete = 0x2047;

class LsRoutingDialog : public RunningProgram {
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
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_LSRD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_LU62 *lu(const char *name) {
    std::vector<unsigned char> key = ebcdic(name, 8);
    return static_cast<VGA_LU62 *>(ntl_avl_find(&central()->lu62_tree, key.data()));
  }
  // The entry of a local LU for a partner (as its 17 EBCDIC bytes hold it).
  static VGA_LS_ROUTING *entry(const char *lu_name, const char *partner, bool wildcard) {
    VGA_LU62 *l = lu(lu_name);
    if (l == nullptr) return nullptr;
    std::vector<unsigned char> p = ebcdic(partner, 17);
    for (auto *r = static_cast<VGA_LS_ROUTING *>(AVL_FIRST(l->ls_routing_tree)); r;
         r = static_cast<VGA_LS_ROUTING *>(ntl_avl_next(&r->leaf))) {
      if (std::memcmp(r->partner_name, p.data(), 17) == 0 && (r->dir_type == 4096) == wildcard) return r;
    }
    return nullptr;
  }
  static std::string ls_of(const VGA_LS_ROUTING *r) {
    return std::string(reinterpret_cast<const char *>(r->vcb + 84), 8);
  }
  // A link station of the node that the entry does not name (the tests
  // share one running program, so entries keep what earlier tests set).
  static const char *other_ls(const VGA_LS_ROUTING *r) { return ls_of(r) == "PEERLS  " ? "HOSTLS" : "PEERLS"; }

  // The open dialog (one at a time in these tests).
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_LSRD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*lsrd") + role;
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
  bool open_dialog(VGA_LS_ROUTING *e, NB_USHORT copy = 0, VGA_LU62 *l = nullptr) {
    if (!vga_display_ls_routing_dialog(central(), e, copy, l)) return false;
    app_settle();
    return dialog() != nullptr;
  }

  // The blocks of one opcode the node received since the test began.
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static std::vector<NB_USHORT> routing_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static std::vector<unsigned char> ascii(const char *text, std::size_t n) {
    std::vector<unsigned char> out(n, ' ');
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // Every byte of the block not listed is zero.
  static void expect_zero_but(const std::vector<unsigned char> &b, std::vector<std::pair<std::size_t, std::size_t>> spans) {
    spans.push_back({0, 2});   // the opcode
    spans.push_back({4, 8});   // the return codes the node filled in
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

TEST_F(LsRoutingDialog, OpensFromTheNodeWindowPrefilledWithTheSelectedLocalLu) {
  // The LS routing title of LUA selected in the local LU pane, then the menu entry.
  VGA_LU62 *lua = lu("LUA");
  ASSERT_NE(lua, nullptr);
  press_line(&central()->lu_viewer_root, &lua->ls_routing_title);
  Widget entry_widget = XtNameToWidget(window_->common.main_widget, "*nodewMenuLSRoutingButton");
  ASSERT_NE(entry_widget, nullptr);
  vga_nodew_ls_routing_def(entry_widget, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(gvga_nodew_last_open.what, VGA_NODEW_OPEN_LS_ROUTING);
  EXPECT_EQ(app_text(field("LUName")), "LUA");
  EXPECT_EQ(app_text(field("LS")), "");
  EXPECT_EQ(app_title(dialog()->shell), box_text(490, ""));
  // A double click on an entry's line opens it to change (another instance).
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  vga_nodew_open_line_dialog(VGA_VIEWER_LSR, e);
  app_settle();
  ASSERT_EQ(displayed_dialogs(VGA_UID_LSRD).size(), 2u);
  EXPECT_EQ(e->gui_data.dialog, dialog());
  EXPECT_EQ(app_title(dialog()->shell), box_text(496, ""));
  EXPECT_EQ(app_text(field("LS")), "PEERLS");
  EXPECT_EQ(app_text(field("PLUNetName")), "APPN");
  EXPECT_EQ(app_text(field("PLUName")), "PEERLU1");
  // A second request raises the open dialog instead of opening another.
  vga_nodew_open_line_dialog(VGA_VIEWER_LSR, e);
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_LSRD).size(), 2u);
  app_screenshot("lsrd-change");
}

TEST_F(LsRoutingDialog, AnUnchangedOkSendsNothingAndClosesWhileApplyStaysOpen) {
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  press("ApplyButton");
  EXPECT_NE(dialog(), nullptr);
  EXPECT_FALSE(box_of(dialog()).open);
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(routing_verbs().empty());
}

TEST_F(LsRoutingDialog, AWildcardWithBothPartnerFieldsEmptySendsBlanksAndTheFlag) {
  ASSERT_TRUE(open_dialog(nullptr, 0, lu("LUA")));
  set("LS", "PEERLS");
  XmToggleButtonSetState(field("WildcardButton"), True, True);
  press("OKButton");
  std::vector<std::vector<unsigned char>> sent = blocks(kDefine);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<unsigned char> &b = sent[0];
  ASSERT_EQ(b.size(), 104u);
  EXPECT_EQ(b[0], 0x46);
  EXPECT_EQ(b[1], 0x20);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(b, 28, 17), std::vector<unsigned char>(17, 0x40));
  EXPECT_EQ(b[45], 1);
  EXPECT_EQ(bytes(b, 94, 8), ascii("PEERLS", 8));
  expect_zero_but(b, {{12, 8}, {28, 17}, {45, 1}, {94, 8}});
  EXPECT_EQ(dialog(), nullptr);  // OK closed it
  VGA_LS_ROUTING *made = entry("LUA", "", true);
  ASSERT_NE(made, nullptr) << "the entry is in the store";
  EXPECT_EQ(ls_of(made), "PEERLS  ");
  // Only a name, no network ID: refused with its own box, nothing sent.
  nofsim::clear_received();
  ASSERT_TRUE(open_dialog(nullptr, 0, lu("LUA")));
  set("LS", "PEERLS");
  set("PLUName", "ANY");
  XmToggleButtonSetState(field("WildcardButton"), True, True);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(495, ""));
  EXPECT_EQ(box_of(dialog()).help, "wildcardname");
  EXPECT_TRUE(routing_verbs().empty());
  EXPECT_TRUE(ok_sensitive());
}

TEST_F(LsRoutingDialog, AChangedLinkStationIsDeletedThenDefinedWithItsNameInAscii) {
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  set("LS", "HOSTLS");
  press("OKButton");
  ASSERT_EQ(routing_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const std::vector<unsigned char> del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 48u);
  EXPECT_EQ(del[0], 0x47);
  EXPECT_EQ(del[1], 0x20);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(del, 28, 17), ebcdic("APPN.PEERLU1", 17));
  EXPECT_EQ(del[45], 0);
  expect_zero_but(del, {{12, 8}, {28, 17}});
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  ASSERT_EQ(def.size(), 104u);
  EXPECT_EQ(bytes(def, 12, 8), ebcdic("LUA", 8));
  EXPECT_EQ(bytes(def, 28, 17), ebcdic("APPN.PEERLU1", 17));
  EXPECT_EQ(def[45], 0);
  EXPECT_EQ(bytes(def, 94, 8), ascii("HOSTLS", 8));
  EXPECT_EQ(dialog(), nullptr);
  VGA_LS_ROUTING *now = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(ls_of(now), "HOSTLS  ");
  // The entry is selected in the node window's local LU pane.
  EXPECT_TRUE(now->viewer.selected);
  // The node software kept it in its files.
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("ls = HOSTLS"), std::string::npos);
}

TEST_F(LsRoutingDialog, AnEditWhileTheDeleteIsOutstandingDoesNotChangeTheDefine) {
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  const char *target = other_ls(e);
  set("LS", target);
  nofsim::hold(kDelete);
  press("OKButton");
  EXPECT_FALSE(ok_sensitive()) << "insensitive while its verbs are outstanding";
  set("LS", "DLURLS");  // typed while the delete runs
  press("OKButton");    // a second press while the chain runs does nothing
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_EQ(routing_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  EXPECT_EQ(bytes(blocks(kDefine)[0], 94, 8), ascii(target, 8));
}

TEST_F(LsRoutingDialog, CancelWhileTheDeleteIsOutstandingWaitsForTheDefine) {
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  set("LS", "BRANCHLS");
  nofsim::hold(kDelete);
  press("OKButton");
  press("CancelButton");
  EXPECT_NE(dialog(), nullptr) << "Cancel waits for the chain";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_EQ(routing_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  EXPECT_EQ(dialog(), nullptr) << "and closes once it is done";
  VGA_LS_ROUTING *now = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(now, nullptr) << "the entry was defined again, not lost";
  EXPECT_EQ(ls_of(now), "BRANCHLS");
}

TEST_F(LsRoutingDialog, AForcedCloseInMidChainUpdatesTheStoreAndSendsNothingMore) {
  VGA_LS_ROUTING *e = entry("LUA", "APPN.PEERLU1", false);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  set("LS", other_ls(e));
  nofsim::hold(kDelete);
  press("OKButton");
  VGA_DIALOG_DESC *d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(vga_close_children(d, 1, 1), 1);  // as when its node goes or the program ends
  EXPECT_EQ(dialog(), nullptr);
  // The same descriptor opened again meanwhile is a new opening: the old
  // chain's answer must not drive it.
  VGA_LS_ROUTING *other = entry("LUA", "APPN", true);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(open_dialog(other));
  EXPECT_EQ(dialog(), d) << "the hidden descriptor is reused";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  EXPECT_EQ(routing_verbs(), std::vector<NB_USHORT>{kDelete});
  EXPECT_EQ(entry("LUA", "APPN.PEERLU1", false), nullptr) << "the delete reached the store";
  EXPECT_EQ(d->parent_item, other) << "the new opening still shows its own entry";
  EXPECT_TRUE(ok_sensitive());
}

TEST_F(LsRoutingDialog, ARefusedDefineLeavesTheDialogSensitiveAndSaysWhenTheOldEntryIsGone) {
  // A new entry refused by the node: the verb's error, the dialog usable.
  ASSERT_TRUE(open_dialog(nullptr, 0, lu("LUA")));
  set("LS", "PEERLS");
  set("PLUNetName", "APPN");
  set("PLUName", "REFUSED");
  nofsim::script_rc(kDefine, 0x0100, 0x12345678);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  char *text = vga_get_verb_error_message(kDefine, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(167, "s", text));
  std::free(text);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_EQ(app_text(field("PLUName")), "REFUSED") << "the fields stay";
  press("CancelButton");
  EXPECT_EQ(dialog(), nullptr);
  // A change whose delete succeeded and whose define failed: the box says
  // the old entry is gone.
  VGA_LS_ROUTING *e = entry("LUA", "APPN", true);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(open_dialog(e));
  set("LS", other_ls(e));
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  text = vga_get_verb_error_message(kDefine, 0x0100, 0x12345678, nullptr);
  EXPECT_EQ(box_of(dialog()).text, box_text(1471, "s", text));
  std::free(text);
  EXPECT_EQ(entry("LUA", "APPN", true), nullptr) << "the old entry is gone, as the box says";
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  // Sending it again defines it anew.
  nofsim::clear_scripts();
  nofsim::clear_received();
  press("OKButton");
  EXPECT_EQ(routing_verbs(), std::vector<NB_USHORT>{kDefine});
  ASSERT_NE(entry("LUA", "APPN", true), nullptr);
}

TEST_F(LsRoutingDialog, RefusalsOfTheChecksNameTheirField) {
  struct Case {
    const char *lu, *ls, *net, *name;
    NB_USHORT message;
    const char *help;
    const char *focus;
  } cases[] = {
      {"", "PEERLS", "APPN", "X", 560, "lsrd", "LUName"},
      {"LU62DEP", "PEERLS", "APPN", "X", 494, "lsrd", "LUName"},   // a dependent LU
      {"NOSUCH", "PEERLS", "APPN", "X", 494, "lsrd", "LUName"},
      {"LUA", "", "APPN", "X", 492, "lsrd", "LS"},
      {"LUA", "NOSUCHLS", "APPN", "X", 493, "lsrd", "LS"},
      {"LUA", "PEERLS", "", "X", 491, "lsrd", "PLUNetName"},
      {"LUA", "PEERLS", "APPN", "", 491, "lsrd", "PLUNetName"},
  };
  ASSERT_TRUE(open_dialog(nullptr));
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.lu + "/" + c.ls);
    set("LUName", c.lu);
    set("LS", c.ls);
    set("PLUNetName", c.net);
    set("PLUName", c.name);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_TRUE(boxes_waiting(dialog()).empty()) << "one box for one press";
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  EXPECT_TRUE(routing_verbs().empty());
}

TEST_F(LsRoutingDialog, ApplyEmptiesANewEntryAndBindsAChangedOneToItsNewRecord) {
  ASSERT_TRUE(open_dialog(nullptr, 0, lu("LUA")));
  set("LS", "PEERLS");
  set("PLUNetName", "APPN");
  set("PLUName", "APPLIED");
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr);
  ASSERT_NE(entry("LUA", "APPN.APPLIED", false), nullptr);
  for (const char *role : {"LUName", "LS", "PLUNetName", "PLUName"}) EXPECT_EQ(app_text(field(role)), "") << role;
  EXPECT_FALSE(XmToggleButtonGetState(field("WildcardButton")));
  press("CancelButton");
  // A change applied: the dialog now shows the entry just defined.
  VGA_LS_ROUTING *e = entry("LUA", "APPN.APPLIED", false);
  ASSERT_TRUE(open_dialog(e));
  set("LS", "HOSTLS");
  press("ApplyButton");
  VGA_LS_ROUTING *now = entry("LUA", "APPN.APPLIED", false);
  ASSERT_NE(now, nullptr);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->parent_item, now);
  EXPECT_EQ(now->gui_data.dialog, dialog());
  nofsim::clear_received();
  press("OKButton");  // nothing changed since: nothing sent, closed
  EXPECT_TRUE(routing_verbs().empty());
  EXPECT_EQ(dialog(), nullptr);
}

// The questions of a check, through the kit: asked once per OK, yes checks
// again from the start with that question's flag cleared, no goes on only
// when the dialog gives a procedure for it, cancel changes nothing.
NB_USHORT g_yes_flags = 0;
int g_yes_calls = 0, g_no_calls = 0;
NB_USHORT recheck(VGA_DEF_DESC *, NB_USHORT flags) {
  g_yes_flags = flags;
  ++g_yes_calls;
  return 1;
}
NB_USHORT on_no(VGA_DEF_DESC *, NB_USHORT) {
  ++g_no_calls;
  return 1;
}

TEST_F(LsRoutingDialog, AQuestionIsAskedOnceAndYesChecksAgainWithItsFlagCleared) {
  ASSERT_TRUE(open_dialog(nullptr));
  VGA_DEF_DESC *def = vga_def_desc(dialog());
  // The flag clear: no question, the check goes on.
  EXPECT_EQ(vga_kit_ask(def, 0x0002, 0x0001, recheck, on_no, 540, "lsrd", 1, ""), 1);
  EXPECT_FALSE(box_of(dialog()).open);
  struct Case {
    NB_USHORT answer;
    int yes, no;
  } cases[] = {{VGA_ANSWER_OK, 1, 0}, {VGA_ANSWER_NO, 0, 1}, {VGA_ANSWER_CANCEL, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    g_yes_calls = g_no_calls = 0;
    g_yes_flags = 0xFFFF;
    EXPECT_EQ(vga_kit_ask(def, 0x0007, 0x0002, recheck, on_no, 540, "lsrd", 1, ""), 0);
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, VGA_BOX_QUESTION);
    EXPECT_TRUE(b.no);
    ASSERT_TRUE(answer_box(dialog(), c.answer));
    EXPECT_EQ(g_yes_calls, c.yes);
    EXPECT_EQ(g_no_calls, c.no);
    if (c.yes) {
      EXPECT_EQ(g_yes_flags, 0x0005) << "only this question's flag is cleared";
    }
    EXPECT_FALSE(box_of(dialog()).open);
  }
  // An answer that comes after the dialog was closed and opened again is
  // no answer for the new opening.
  g_yes_calls = 0;
  EXPECT_EQ(vga_kit_ask(def, 0x0001, 0x0001, recheck, nullptr, 540, "lsrd", 0, ""), 0);
  const NB_ULONG old_opening = def->opening;
  ++def->opening;
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  EXPECT_EQ(g_yes_calls, 0);
  def->opening = old_opening;
}

}  // namespace
