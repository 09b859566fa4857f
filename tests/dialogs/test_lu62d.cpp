// The local LU 6.2 dialog and its advanced dialog in the running program
// over the sample domain: the alias proposed when the name field is left,
// the define block of a new LU byte by byte, the control point LU defined
// again in place and any other LU deleted then defined, the refusals of
// clashing names and aliases, and the advanced timeout with its bounds.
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
#include "vga/lus/vgalu62d.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// Both appear low byte first at the start of a block: 0x21 0x00 for the define and 0x44 0x00 for
// the delete.
constexpr NB_USHORT kDefine = 0x0021;
constexpr NB_USHORT kDelete = 0x0044;
typedef std::vector<unsigned char> Bytes;

class LocalLuDialog : public RunningProgram {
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
    // Two tests change this flag to switch between client/server and node-only mode. It is saved
    // here so that TearDown can put it back even when such a test stops halfway.
    client_server_ = gvga_supported[VGA_SUPPORT_DOMAIN];
  }
  void TearDown() override {
    // Held verbs are let go and answered before the dialogs are closed, so no answer is left over
    // for the next test.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    // The advanced dialog is closed before the LU dialog that opened it.
    for (NB_USHORT id : {VGA_UID_LU62A, VGA_UID_LU62D}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    gvga_supported[VGA_SUPPORT_DOMAIN] = client_server_;
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // Local LUs of type 6.2 are kept in a tree of their own node, so the name alone, as 8 EBCDIC
  // bytes, is the key. An edit can delete the LU and define it again, so look it up afresh
  // afterwards instead of keeping the old pointer.
  static VGA_LU62 *lu(const char *name) {
    Bytes key = ebcdic(name, 8);
    return static_cast<VGA_LU62 *>(ntl_avl_find(&central()->lu62_tree, key.data()));
  }
  // Null when none is displayed, which the tests take as proof that OK closed it.
  static VGA_DIALOG_DESC *dialog(NB_USHORT id = VGA_UID_LU62D) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role, NB_USHORT id = VGA_UID_LU62D) {
    VGA_DIALOG_DESC *d = dialog(id);
    if (d == nullptr) return nullptr;
    std::string name = std::string(id == VGA_UID_LU62D ? "*lu62d" : "*lu62a") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static void set(const char *role, const char *text, NB_USHORT id = VGA_UID_LU62D) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first because app_type adds characters to what is there. Setting an empty text is
    // also how a test blanks a field.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role, NB_USHORT id = VGA_UID_LU62D) {
    Widget w = field(role, id);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // A null LU asks for a new one. The last argument decides between an independent LU and a
  // dependent one, which also shows the PU and number fields.
  static bool open_new(bool dependent = false) {
    if (!vga_display_lu62_dialog(central(), nullptr, 0, nullptr, dependent ? 1 : 0)) return false;
    app_settle();
    return dialog() != nullptr;
  }
  // Takes the record instead of a name, so that the control point LU can be passed straight from
  // the node.
  static bool open_lu(VGA_LU62 *l) {
    if (!vga_display_lu62_dialog(central(), l, 0, nullptr, 0)) return false;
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
  // Keeps just the define and the delete, so the sequences compared below say nothing about other
  // verbs; the alias test looks for user updates in the full list.
  static std::vector<NB_USHORT> lu_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  static Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Aliases and access list names are padded with blanks and have no terminator: newlu1 in 8 bytes
  // ends in two blanks. Text longer than n is cut.
  static Bytes ascii(const char *text, std::size_t n) {
    Bytes out(n, ' ');
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // Descriptions are padded with zeros instead, so the two helpers cannot be swapped in a
  // comparison.
  static Bytes cstr(const char *text, std::size_t n) {
    Bytes out(n, 0);
    for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // The name field loses the focus, as when the user tabs out of it.
  static void leave_name() {
    Widget w = field("Name");
    ASSERT_NE(w, nullptr);
    // The callbacks are called directly with the losing-focus reason, so the test does not depend
    // on where the real keyboard focus is. The other members of the structure are zero.
    XmAnyCallbackStruct cbs{};
    cbs.reason = XmCR_LOSING_FOCUS;
    XtCallCallbacks(w, XmNlosingFocusCallback, &cbs);
    app_settle();
  }

  VGA_NODEW_DESC *window_ = nullptr;
  NB_USHORT client_server_ = 0;
};

TEST_F(LocalLuDialog, LeavingTheNameFillsAnEmptyAliasInLowerCaseAndKeepsATypedOne) {
  ASSERT_TRUE(open_new());
  EXPECT_EQ(app_title(dialog()->shell), box_text(550, "cs", 128, central()->name));
  set("Name", "CPLU01");
  leave_name();
  // The alias is the name in lower case, and it is filled in because the field was empty. Further
  // down the field already has text, so leaving the name a second time must not touch it.
  EXPECT_EQ(app_text(field("Alias")), "cplu01");
  // A typed alias stays what it is.
  set("Alias", "MINE");
  set("Name", "OTHER1");
  leave_name();
  EXPECT_EQ(app_text(field("Alias")), "MINE");
  // The dependent part is not shown for an independent LU.
  EXPECT_FALSE(XtIsManaged(field("DepFrame")));
  app_screenshot("lu62d-new");
}

TEST_F(LocalLuDialog, ANewIndependentLuSendsItsDefinitionAtTheVerbsOffsets) {
  ASSERT_TRUE(open_new());
  set("Name", "NEWLU1");
  set("Desc", "A new LU");
  press("OKButton");
  ASSERT_FALSE(box_of(window_ ? &window_->common : nullptr).open);
  std::vector<Bytes> sent = blocks(kDefine);
  ASSERT_EQ(sent.size(), 1u);
  const Bytes &b = sent[0];
  ASSERT_EQ(b.size(), 316u);
  EXPECT_EQ(b[0], 0x21);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("NEWLU1", 8));
  EXPECT_EQ(bytes(b, 20, 32), cstr("A new LU", 32));
  EXPECT_EQ(bytes(b, 53, 14), Bytes(14, 0));  // no access list
  // No alias was typed in this test, yet the define carries one made from the name, in lower case
  // and padded with blanks.
  EXPECT_EQ(bytes(b, 68, 8), ascii("newlu1", 8));
  EXPECT_EQ(b[76], 0);                        // independent: no NAU
  EXPECT_EQ(bytes(b, 82, 8), Bytes(8, 0));    // and no PU
  EXPECT_EQ(bytes(b, 100, 128), Bytes(128, 0));
  // 0x3C is 60, low byte first: the timeout a new LU starts with, which the advanced dialog shows
  // as 60.
  EXPECT_EQ(bytes(b, 228, 4), (Bytes{0x3C, 0x00, 0x00, 0x00}));
  EXPECT_EQ(b[232], 0);
  EXPECT_TRUE(lu_verbs() == std::vector<NB_USHORT>{kDefine});
  EXPECT_EQ(dialog(), nullptr);  // OK closed it
  VGA_LU62 *made = lu("NEWLU1");
  ASSERT_NE(made, nullptr) << "the LU is in the store";
  EXPECT_TRUE(made->viewer.selected) << "and selected in the local LU pane";
}

TEST_F(LocalLuDialog, TheControlPointLuIsDefinedInPlaceAndAnyOtherLuIsDeletedFirst) {
  VGA_LU62 *cp = central()->cp_lu;
  ASSERT_NE(cp, nullptr);
  // Opening this LU raises a box at once, before any change, and it has to be answered before the
  // fields can be used.
  ASSERT_TRUE(open_lu(cp));
  // Its name and alias are locked, with the box that says why.
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).help, "cantmodifycplu");
  ASSERT_TRUE(answer_box(dialog()));
  Boolean editable = True;
  XtVaGetValues(field("Name"), XmNeditable, &editable, nullptr);
  EXPECT_FALSE(editable);
  set("Desc", "The node's own LU");
  press("OKButton");
  // No delete is sent for the control point LU: its definition is replaced by the define alone.
  EXPECT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDefine}));
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  EXPECT_EQ(bytes(blocks(kDefine)[0], 12, 8), ebcdic("CENTRAL", 8));
  EXPECT_EQ(bytes(blocks(kDefine)[0], 20, 32), cstr("The node's own LU", 32));
  EXPECT_EQ(dialog(), nullptr);

  // Another LU: the delete of the old definition, then the define.
  nofsim::clear_received();
  VGA_LU62 *lua = lu("LUA");
  ASSERT_NE(lua, nullptr);
  // Copied before the edit, because the stored record goes away with the delete. These 296 bytes
  // are offsets 20 to 315 of the define: the store keeps each field 8 bytes earlier than the verb.
  Bytes before(lua->vcb + 12, lua->vcb + 12 + 296);
  ASSERT_TRUE(open_lu(lua));
  set("Desc", "Changed description");
  press("OKButton");
  // LUA has sessions and LS routing entries: each question once.
  for (int asked = 0; asked < 2 && box_of(dialog()).open; ++asked) {
    EXPECT_EQ(box_of(dialog()).help, "confirmmodifylu62");
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  }
  ASSERT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const Bytes del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(del[0], 0x44);
  EXPECT_EQ(del[1], 0x00);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("LUA", 8));
  const Bytes def = blocks(kDefine)[0];
  EXPECT_EQ(bytes(def, 20, 32), cstr("Changed description", 32));
  // Every byte the dialog does not edit travels back as it was.
  EXPECT_EQ(bytes(def, 52, 316 - 52), Bytes(before.begin() + 32, before.end()));
  EXPECT_NE(lu("LUA"), nullptr);
}

TEST_F(LocalLuDialog, ClashingNamesAndAliasesAreRefusedWithTheirOwnBoxes) {
  struct Case {
    const char *name;
    const char *alias;
    NB_USHORT message;
    const char *help;
  };
  // The rows about names leave the alias empty and the rows about aliases use an unused name, so
  // the expected box can have just one cause.
  const Case cases[] = {
      {"", "", 560, "lu62d"},                    // no name
      {"HDSP0002", "", 249, "lunameclash"},      // an LU 0 to 3 of the node
      {"DISPLAYS", "", 237, "lunameclash"},      // a domain pool
      {"BRLU002", "", 510, "lunameclash"},       // a downstream LU
      {"NEWLU7", "PEERLU1", 553, "lu62d"},       // a partner's alias
      {"NEWLU7", "LUA", 554, "lu62d"},           // another local LU's alias
      {"BRANCH", "", 556, "lu62d"},              // a remote node's name (APPN.BRANCH)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    nofsim::clear_received();
    ASSERT_TRUE(open_new());
    set("Name", c.name);
    set("Alias", c.alias);
    press("OKButton");
    ASSERT_TRUE(box_of(dialog()).open);
    EXPECT_EQ(box_of(dialog()).text, box_text(c.message, ""));
    EXPECT_EQ(box_of(dialog()).help, c.help);
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(lu_verbs().empty());
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    // Closed by force and opened again for the next row, so that no text from this one is carried
    // over.
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(LocalLuDialog, ADependentLuNeedsAPuAndAFreeNumber) {
  ASSERT_TRUE(open_new(true));
  EXPECT_TRUE(XtIsManaged(field("DepFrame")));
  set("Name", "DEPLU9");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // The missing PU is reported first: the number has not been checked at this point.
  EXPECT_EQ(box_of(dialog()).text, box_text(562, ""));
  ASSERT_TRUE(answer_box(dialog()));
  set("PUName", "HOSTLS");  // the host link station stands for its PU
  set("Number", "2");       // HDSP0002 has it
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // A number already held by an LU of type 0 to 3 is refused for an LU 6.2 too, since both kinds
  // share the numbers of their PU.
  EXPECT_EQ(box_of(dialog()).text, box_text(252, ""));
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(lu_verbs().empty());
  set("Number", "40");
  // The False at the end sets the toggle without running its callbacks, unlike a click.
  XmToggleButtonSetState(field("DefaultPoolButton"), True, False);
  press("OKButton");
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  const Bytes b = blocks(kDefine)[0];
  EXPECT_EQ(b[76], 40);
  EXPECT_EQ(b[78], 1);
  EXPECT_EQ(b[79], 0);
  EXPECT_EQ(b[80], 1);
  // HOSTLS was typed, but the block names the PU behind that link station.
  EXPECT_EQ(bytes(b, 82, 8), ebcdic("HOSTPU", 8));
  VGA_LU62 *made = lu("DEPLU9");
  ASSERT_NE(made, nullptr);
  // The stored LU is linked to its PU record as well as carrying the name.
  EXPECT_NE(made->parent_pu, nullptr);
}

TEST_F(LocalLuDialog, TheAdvancedTimeoutEmptiedSendsNoTimeoutAndTooLargeIsRefused) {
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;  // the attach routing data are edited in client/server mode
  ASSERT_TRUE(open_new());
  set("Name", "ADVLU1");
  press("AdvancedButton");
  ASSERT_NE(dialog(VGA_UID_LU62A), nullptr);
  EXPECT_TRUE(XtIsManaged(field("AttachFrame", VGA_UID_LU62A)));
  EXPECT_EQ(app_text(field("Timeout", VGA_UID_LU62A)), "60");
  EXPECT_FALSE(XtIsManaged(field("RestrictRowColumn", VGA_UID_LU62A))) << "independent: no SSCP ID";
  app_screenshot("lu62a");
  // 4294967295 would read back as "no timeout": refused, with the bounds.
  set("Timeout", "4294967295", VGA_UID_LU62A);
  press("OKButton", VGA_UID_LU62A);
  // The pointer can be kept through the refusals below, because a refused OK leaves the advanced
  // dialog open.
  VGA_DIALOG_DESC *adv = dialog(VGA_UID_LU62A);
  ASSERT_NE(adv, nullptr);
  ASSERT_TRUE(box_of(adv).open);
  // The largest timeout accepted is one less than the largest 32-bit value, since that value, four
  // bytes of 0xFF, is what an empty field sends.
  EXPECT_EQ(box_of(adv).text, box_text(1540, "l l", 0ul, 4294967294ul));
  ASSERT_TRUE(answer_box(adv));
  // An access list this node does not have is refused.
  XmToggleButtonSetState(field("AccessListToggle", VGA_UID_LU62A), True, True);
  set("AccessList", "BRLIST", VGA_UID_LU62A);  // no list of this node
  set("Timeout", "", VGA_UID_LU62A);
  // The timeout was emptied first; with the refused value still in place, the box could be about
  // the timeout instead of the access list.
  press("OKButton", VGA_UID_LU62A);
  ASSERT_TRUE(box_of(adv).open);
  EXPECT_EQ(box_of(adv).text, box_text(547, ""));
  ASSERT_TRUE(answer_box(adv));
  set("AccessList", "PAYROLL", VGA_UID_LU62A);
  XmToggleButtonSetState(field("SyncButton", VGA_UID_LU62A), True, False);
  press("OKButton", VGA_UID_LU62A);
  EXPECT_EQ(dialog(VGA_UID_LU62A), nullptr);
  press("OKButton");
  ASSERT_EQ(blocks(kDefine).size(), 1u);
  const Bytes b = blocks(kDefine)[0];
  // The empty timeout goes out as 0xFFFFFFFF and comes back from the store as an empty field at
  // the end of the test, not as a number.
  EXPECT_EQ(bytes(b, 228, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(bytes(b, 53, 14), ascii("PAYROLL", 14));
  EXPECT_EQ(b[77], 1);
  // The new LU opens with an empty timeout again.
  VGA_LU62 *made = lu("ADVLU1");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(open_lu(made));
  press("AdvancedButton");
  EXPECT_EQ(app_text(field("Timeout", VGA_UID_LU62A)), "");
}

// The 5250 sessions of the domain that are marked for an update.
int marked_sessions() {
  // Counts over all users without looking at the kind of session. The tests need to know whether
  // it is zero, not which sessions are marked.
  int marked = 0;
  for (auto *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
       u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
    for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); s;
         s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
      marked += s->update_mark ? 1 : 0;
    }
  }
  return marked;
}

TEST_F(LocalLuDialog, ANewAliasOfAnLuThatSessionsUseAsksAndCancelLeavesNothingMarked) {
  VGA_LU62 *lua = lu("LUA");
  ASSERT_NE(lua, nullptr);
  ASSERT_TRUE(open_lu(lua));
  set("Alias", "LUANEW");
  // Presses OK and says yes to the questions about the LU itself until the one about the sessions
  // appears. It is used twice, because after Cancel the next OK asks everything again.
  auto to_update_question = [&] {
    press("OKButton");
    while (box_of(dialog()).open && box_of(dialog()).help == "confirmmodifylu62") {
      ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
    }
    ASSERT_TRUE(box_of(dialog()).open);
    EXPECT_EQ(box_of(dialog()).help, "renameluupdate");
    EXPECT_TRUE(box_of(dialog()).no);
  };
  to_update_question();
  EXPECT_GT(marked_sessions(), 0) << "the sessions using alias LUA are marked while the question is open";
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  // Cancel gives up the whole change: the marks go, nothing is sent and the dialog is ready for
  // another OK.
  EXPECT_EQ(marked_sessions(), 0);
  EXPECT_TRUE(lu_verbs().empty());
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  // No: the LU is renamed, the sessions keep the old alias.
  to_update_question();
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_NO));
  // No refuses only the update of the sessions. The LU still gets its new alias, by a delete and a
  // define.
  EXPECT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  EXPECT_EQ(marked_sessions(), 0);
  for (NB_USHORT op : nofsim::received_opcodes()) EXPECT_NE(op, 0xF041) << "no emulator user is redefined";
  ASSERT_NE(lu("LUA"), nullptr);
  // The alias is at 60 in the stored LU, 8 bytes before its place in the define. The name is still
  // LUA, so later tests find the LU under it.
  EXPECT_EQ(Bytes(lu("LUA")->vcb + 60, lu("LUA")->vcb + 68), ascii("LUANEW", 8));
}

TEST_F(LocalLuDialog, AnLuDeletedWhileItsDialogIsOpenIsDefinedWithoutADelete) {
  ASSERT_TRUE(open_new());
  set("Name", "GONELU");
  press("OKButton");
  VGA_LU62 *made = lu("GONELU");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(open_lu(made));
  // Another administrator deletes it: the store drops it, the dialog stays.
  vga_delete_vga_lu62(made, 1);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // The dialog has let go of the deleted record instead of keeping a dangling pointer. With no LU
  // behind it, OK treats the fields as a new definition and has nothing to delete.
  EXPECT_EQ(dialog()->parent_item, nullptr);
  // Forgets the define that created the LU, so that the list holds just what the second OK sends.
  nofsim::clear_received();
  set("Desc", "Back again");
  press("OKButton");
  EXPECT_EQ(lu_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_NE(lu("GONELU"), nullptr);
}

TEST_F(LocalLuDialog, AFailedDefineLeavesTheDialogOpenAndSensitive) {
  // The return codes are set up before OK, so the node refuses the define after the dialog's own
  // checks have passed.
  nofsim::script_rc(kDefine, 0x0001, 0x0C000000);
  ASSERT_TRUE(open_new());
  set("Name", "FAILLU");
  press("OKButton");
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).help.empty(), false);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  // The LU is put in the store after a successful answer, not when the verb is sent, so a refusal
  // leaves nothing to remove.
  EXPECT_EQ(lu("FAILLU"), nullptr);
}

TEST_F(LocalLuDialog, ApplyOnANewLuEmptiesTheNameAndAliasForTheNextOne) {
  ASSERT_TRUE(open_new());
  set("Name", "APPLU1");
  press("ApplyButton");
  ASSERT_NE(dialog(), nullptr) << "Apply keeps the dialog open";
  EXPECT_NE(lu("APPLU1"), nullptr);
  EXPECT_EQ(app_text(field("Name")), "");
  // The alias has to be emptied with the name. A leftover applu1 would count as typed, and the
  // second LU would be sent with the alias of the first instead of applu2.
  EXPECT_EQ(app_text(field("Alias")), "");
  set("Name", "APPLU2");
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(blocks(kDefine).size(), 2u);
  EXPECT_EQ(bytes(blocks(kDefine)[1], 12, 8), ebcdic("APPLU2", 8));
  EXPECT_EQ(bytes(blocks(kDefine)[1], 68, 8), ascii("applu2", 8));
}

TEST_F(LocalLuDialog, TheControlPointLusAdvancedSettingsAreOnlyShownInNodeOnlyMode) {
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  ASSERT_TRUE(open_lu(central()->cp_lu));
  // The box about the locked name is open at this point and would be in the way of the Advanced
  // button.
  dismiss_boxes(dialog());
  press("AdvancedButton");
  VGA_DIALOG_DESC *adv = dialog(VGA_UID_LU62A);
  ASSERT_NE(adv, nullptr);
  EXPECT_FALSE(XtIsManaged(field("AttachFrame", VGA_UID_LU62A)));
  EXPECT_FALSE(XtIsSensitive(field("SyncButton", VGA_UID_LU62A)));
  EXPECT_FALSE(XtIsSensitive(field("PwdButton", VGA_UID_LU62A)));
  EXPECT_FALSE(XtIsManaged(field("CancelButton", VGA_UID_LU62A))) << "the read-only form";
  // In the read-only form OK is the one way out by button, and it just closes the dialog.
  press("OKButton", VGA_UID_LU62A);
  EXPECT_EQ(dialog(VGA_UID_LU62A), nullptr);
  // Another LU's advanced dialog is editable again.
  vga_close_children(dialog(), 1, 1);
  app_settle();
  ASSERT_TRUE(open_lu(lu("LUA")));
  press("AdvancedButton");
  ASSERT_NE(dialog(VGA_UID_LU62A), nullptr);
  // The greyed controls and the hidden Cancel button must not carry over from the control point LU
  // to the next LU opened.
  EXPECT_TRUE(XtIsSensitive(field("SyncButton", VGA_UID_LU62A)));
  EXPECT_TRUE(XtIsManaged(field("CancelButton", VGA_UID_LU62A)));
}

// Last in the suite: the program starts again over the domain as the node
// software kept it, and a new LU is there with its whole definition.
TEST_F(LocalLuDialog, ADefinedLuIsThereAfterARestart) {
  ASSERT_TRUE(open_new(true));
  set("Name", "KEEPLU");
  set("PUName", "HOSTPU");
  set("Number", "41");
  set("Desc", "Kept across runs");
  press("OKButton");
  ASSERT_NE(lu("KEEPLU"), nullptr);
  // The copy is taken after the define is in the store and before the program ends. The simulator
  // is then reset to it, so the new program reads the LU from the saved domain.
  const std::string kept = copy_domain("lu62d-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  window_ = nullptr;
  take_records();
  app_finish();
  ASSERT_TRUE(nofsim::reset(kept));
  ASSERT_TRUE(app_start_built({}, kept));
  VGA_LU62 *again = lu("KEEPLU");
  ASSERT_NE(again, nullptr);
  const unsigned char *d = again->vcb + 12;  // the definition, as the define carried it from offset 20
  EXPECT_EQ(Bytes(d, d + 32), cstr("Kept across runs", 32));
  // Offsets from d are those of the define less 20: the alias at 48 was sent at 68, the number at
  // 56 at 76, the PU at 62 at 82 and the timeout at 208 at 228.
  EXPECT_EQ(Bytes(d + 48, d + 56), ascii("keeplu", 8));
  EXPECT_EQ(d[56], 41);
  EXPECT_EQ(Bytes(d + 62, d + 70), ebcdic("HOSTPU", 8));
  EXPECT_EQ(Bytes(d + 208, d + 212), (Bytes{0x3C, 0x00, 0x00, 0x00}));
  // The link to the PU is a pointer and cannot be saved, so it has to be rebuilt from the PU name
  // when the domain is loaded.
  EXPECT_NE(again->parent_pu, nullptr);
}

}  // namespace
