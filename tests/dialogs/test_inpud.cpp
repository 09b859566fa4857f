// The internal PU dialog in the running program over the sample domain:
// the blocks it sends (checked byte by byte at the define and delete
// blocks' offsets), its checks, its read-only forms, and a change whose
// define fails after the delete.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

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
#include "vga/frame/vgakit.h"
#include "vga/ports/vgainpud.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofms.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgawin.h"

namespace {

// In a block the opcode lies low byte first: 0x6000 is sent as 00 60, and the delete's 0x6004 as
// 04 60.
constexpr NB_USHORT kDefine = 0x6000;
constexpr NB_USHORT kDelete = 0x6004;

// The program starts once for the suite, and PUs defined by one test are still there in the next.
// So each test takes its own PU name and ID number; a repeated name is refused with 308 and a
// repeated PU ID with 307.
class InternalPuDialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    // Cleared after the node window is open, so that a test sees just the verbs it causes itself.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // Held answers go out before the dialogs are closed, so a delete and define that a failed test
  // left half done can finish while its dialog exists.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_INPUD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  // The key is eight EBCDIC bytes. A change deletes the PU and defines it anew, so a pointer taken
  // before OK must not be used after it; look the PU up again.
  static VGA_LOCAL_PU *pu(const char *name) {
    std::vector<unsigned char> key = ebcdic(name, 8);
    return static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&central()->local_pu_tree, key.data()));
  }
  // Null when no dialog is displayed. A closed dialog's descriptor is hidden and kept for reuse,
  // so it does not count here.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_INPUD);
    return open.empty() ? nullptr : open.back();
  }
  // Puts "*inpud" before the role, so "Name" is looked up as "*inpudName" at whatever depth the
  // widget lies. Null when no dialog is open or it has no such widget.
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*inpud") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  // Empties the field and then types the text, so the characters pass through the field's input
  // handling as a user's would. An empty text leaves the field empty.
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The cast is there because Motif takes a plain char pointer for the string.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // Also false when no dialog is open, so a true result shows both that the dialog stayed and that
  // OK can be pressed.
  static bool ok_sensitive() {
    Widget w = field("OKButton");
    return w != nullptr && XtIsSensitive(w);
  }
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  // Keeps the order of arrival and leaves out other verbs, such as the start of a PU, so a test
  // can compare the whole sequence of deletes and defines exactly.
  static std::vector<NB_USHORT> pu_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  // The range is not checked here, so the size of the block should be asserted before its parts
  // are read.
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Copies 31 characters at most, so the 32nd byte stays zero. "First new PU" gives 12 characters
  // and 20 zeros.
  static std::vector<unsigned char> text32(const char *text) {
    std::vector<unsigned char> out(32, 0);
    for (std::size_t i = 0; i < 31 && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  // A new PU through the dialog, defined with OK; true when it is in the store.
  bool define_pu(const char *name, const char *block, const char *number, const char *desc = "") {
    // No PU and a copy flag of 0 open the form for a new PU.
    if (!vga_display_pu_dialog(central(), nullptr, 0)) return false;
    app_settle();
    set("Name", name);
    set("DLUSNetName", "HOSTNET");
    set("DLUSName", "SSCP1");
    set("IDBlock", block);
    set("IDNumber", number);
    set("Desc", desc);
    press("OKButton");
    // A refusal or a failed define keeps the dialog open, so both conditions are needed to call
    // the PU defined.
    return dialog() == nullptr && pu(name) != nullptr;
  }

  VGA_NODEW_DESC *window_ = nullptr;
};

TEST_F(InternalPuDialog, ANewPuShowsTheNodeIdAndSendsTheDefineByteByByte) {
  ASSERT_TRUE(vga_display_pu_dialog(central(), nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(304, "s", "central"));
  // The node's own node ID (05D.0C001), split as the PU ID.
  EXPECT_EQ(app_text(field("IDBlock")), "05D");  // the hexadecimal filter shows capitals
  EXPECT_EQ(app_text(field("IDNumber")), "0C001");
  EXPECT_FALSE(XmToggleButtonGetState(field("InitActive")));
  EXPECT_FALSE(XmToggleButtonGetState(field("DLUSIndefRetryButton")));
  app_screenshot("inpud-new");
  set("Name", "NEWPU1");
  set("DLUSNetName", "HOSTNET");
  set("DLUSName", "SSCP1");
  set("IDBlock", "05D");
  set("IDNumber", "00001");
  set("Desc", "First new PU");
  // The last True makes the toggle call its value-changed callbacks, as a click by the user would.
  XmToggleButtonSetState(field("InitActive"), True, True);
  XmToggleButtonSetState(field("CompSupp"), True, True);
  XmToggleButtonSetState(field("DLUSIndefRetryButton"), True, True);
  press("OKButton");
  // A single define and no delete, since a new PU has nothing to replace. It also makes sure that
  // the block read next exists.
  ASSERT_EQ(pu_verbs(), std::vector<NB_USHORT>{kDefine});
  const std::vector<unsigned char> b = blocks(kDefine)[0];
  ASSERT_EQ(b.size(), 116u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0x60);
  EXPECT_EQ(bytes(b, 12, 8), ebcdic("NEWPU1", 8));
  EXPECT_EQ(bytes(b, 20, 32), text32("First new PU"));
  EXPECT_EQ(b[52], 1);
  EXPECT_EQ(bytes(b, 53, 15), std::vector<unsigned char>(15, 0)) << "a new PU's stored bytes are 0";
  // The two name parts are joined with a dot into one field of 17 bytes. The checked fields
  // adjoin: 68 + 17 = 85 for the backup, and 85 + 17 = 102 for the PU ID.
  EXPECT_EQ(bytes(b, 68, 17), ebcdic("HOSTNET.SSCP1", 17));
  EXPECT_EQ(bytes(b, 85, 17), std::vector<unsigned char>(17, 0)) << "no backup DLUS: zeros";
  // The three digits of the block and the five of the number are packed together, two to a byte:
  // 05D and 00001 make 05D00001, sent as 05 D0 00 01.
  EXPECT_EQ(bytes(b, 102, 4), (std::vector<unsigned char>{0x05, 0xD0, 0x00, 0x01}));
  EXPECT_EQ(bytes(b, 106, 2), (std::vector<unsigned char>{0, 0}));
  EXPECT_EQ(bytes(b, 108, 2), (std::vector<unsigned char>{0xFF, 0xFF}));
  EXPECT_EQ(b[110], 1);
  EXPECT_EQ(b[111], 0);
  EXPECT_EQ(b[112], 0);
  EXPECT_EQ(dialog(), nullptr) << "OK closed it";
  VGA_LOCAL_PU *made = pu("NEWPU1");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->viewer.selected) << "the new PU is selected in the node window";
  // Read from the simulated node's own file, so the define is shown to have reached the node and
  // not just the program's store.
  EXPECT_NE(read_text(nofsim::domain_dir() + "/nodes/central.cfg").find("internal_pu NEWPU1"), std::string::npos);
}

TEST_F(InternalPuDialog, RefusalsOfTheChecksNameTheirField) {
  // A row breaks one rule. The DLUS needs both of its name parts (311). The backup may be left out
  // but not half filled (315). The block needs three digits and the number five, so "5D" and
  // "0002" are refused (309). The last row is well formed, but its PU ID is taken (307).
  struct Case {
    const char *name, *net, *dlus, *bnet, *bname, *block, *number;
    NB_USHORT message;
    const char *focus;
  } cases[] = {
      {"", "HOSTNET", "SSCP1", "", "", "05D", "00002", 310, "Name"},
      {"DLURPU", "HOSTNET", "SSCP1", "", "", "05D", "00002", 308, "Name"},  // the sample's internal PU
      {"CHKPU", "", "SSCP1", "", "", "05D", "00002", 311, "DLUSNetName"},
      {"CHKPU", "HOSTNET", "", "", "", "05D", "00002", 311, "DLUSNetName"},
      {"CHKPU", "HOSTNET", "SSCP1", "", "SSCP2", "05D", "00002", 315, "BUDLUSNetName"},
      {"CHKPU", "HOSTNET", "SSCP1", "HOSTNET", "", "05D", "00002", 315, "BUDLUSNetName"},
      {"CHKPU", "HOSTNET", "SSCP1", "", "", "5D", "00002", 309, "IDBlock"},
      {"CHKPU", "HOSTNET", "SSCP1", "", "", "05D", "0002", 309, "IDNumber"},
      {"CHKPU", "HOSTNET", "SSCP1", "", "", "", "", 309, "IDBlock"},
      {"CHKPU", "HOSTNET", "SSCP1", "", "", "05D", "10001", 307, "IDBlock"},  // DLURPU's PU ID
  };
  // One opening serves the whole table. For that reason a row sets all seven fields, including the
  // empty ones, and nothing typed for the row before remains.
  ASSERT_TRUE(vga_display_pu_dialog(central(), nullptr, 0));
  app_settle();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.name + " " + c.block + "." + c.number);
    set("Name", c.name);
    set("DLUSNetName", c.net);
    set("DLUSName", c.dlus);
    set("BUDLUSNetName", c.bnet);
    set("BUDLUSName", c.bname);
    set("IDBlock", c.block);
    set("IDNumber", c.number);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, "inpud");
    // Answers the box before the next row, which would otherwise find this one still open.
    ASSERT_TRUE(answer_box(dialog()));
    EXPECT_TRUE(ok_sensitive());
  }
  // The checks come before the first verb, so a refused form sends neither a define nor a delete.
  EXPECT_TRUE(pu_verbs().empty());
}

TEST_F(InternalPuDialog, AChangeOfTheDescriptionDeletesThenDefinesWithTheStoredBytes) {
  ASSERT_TRUE(define_pu("CHGPU", "05D", "00003", "Before"));
  VGA_LOCAL_PU *p = pu("CHGPU");
  ASSERT_NE(p, nullptr);
  // Drops the define that define_pu sent, so the verbs below belong to the change alone.
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_pu_dialog(central(), p, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // An open dialog is linked from its PU. A new PU or a copy has no such link yet.
  EXPECT_EQ(p->gui_data.dialog, dialog());
  EXPECT_EQ(app_text(field("Name")), "CHGPU");
  EXPECT_EQ(app_text(field("IDBlock")), "05D");
  EXPECT_EQ(app_text(field("IDNumber")), "00003");
  EXPECT_EQ(app_text(field("DLUSNetName")), "HOSTNET");
  EXPECT_EQ(app_text(field("BUDLUSNetName")), "");
  set("Desc", "After");
  press("OKButton");
  // The order matters: the changed PU keeps its name and PU ID, so the old definition has to go
  // before the new one is sent.
  ASSERT_EQ(pu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const std::vector<unsigned char> del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(del[0], 0x04);
  EXPECT_EQ(del[1], 0x60);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("CHGPU", 8));
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  ASSERT_EQ(def.size(), 116u);
  EXPECT_EQ(bytes(def, 12, 8), ebcdic("CHGPU", 8));
  EXPECT_EQ(bytes(def, 20, 32), text32("After"));
  EXPECT_EQ(bytes(def, 68, 17), ebcdic("HOSTNET.SSCP1", 17));
  EXPECT_EQ(bytes(def, 85, 17), std::vector<unsigned char>(17, 0));
  // The ID was not touched in the dialog, so it must come back as it was: 05D and 00003 packed to
  // 05 D0 00 03.
  EXPECT_EQ(bytes(def, 102, 4), (std::vector<unsigned char>{0x05, 0xD0, 0x00, 0x03}));
  EXPECT_EQ(dialog(), nullptr);
  // Looked up again, because p pointed to the PU that the delete removed.
  VGA_LOCAL_PU *now = pu("CHGPU");
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(now->viewer.selected) << "the PU is selected again";
}

TEST_F(InternalPuDialog, ADefineThatFailsAfterTheDeleteLeavesThePuGoneAndTheDialogOpen) {
  ASSERT_TRUE(define_pu("FAILPU", "05D", "00004"));
  ASSERT_TRUE(vga_display_pu_dialog(central(), pu("FAILPU"), 0));
  app_settle();
  set("Desc", "Refused");
  nofsim::clear_received();
  // Just the define is scripted to fail; the delete before it succeeds, which is what leaves the
  // PU gone.
  nofsim::script_rc(kDefine, 0x0100, 0x12345678);
  press("OKButton");
  ASSERT_EQ(pu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  ASSERT_NE(dialog(), nullptr) << "the dialog stays open";
  ASSERT_TRUE(box_of(dialog()).open);
  char *text = vga_get_verb_error_message(kDefine, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  // After a successful delete the failed define is reported with 1471, which carries the verb's
  // error text.
  EXPECT_EQ(box_of(dialog()).text, box_text(1471, "s", text));
  std::free(text);
  EXPECT_EQ(pu("FAILPU"), nullptr) << "the PU left the store";
  // The store and the lines of the node window are separate, so both are checked for the PU.
  for (const std::string &t : line_texts(&central()->connectivity_viewer_root)) {
    EXPECT_EQ(t.find("FAILPU"), std::string::npos) << "the PU left the node window: " << t;
  }
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
  EXPECT_EQ(app_text(field("Desc")), "Refused") << "the fields stay";
  // Sent again, it is defined anew (no delete: nothing is left to delete).
  nofsim::clear_scripts();
  nofsim::clear_received();
  press("OKButton");
  // The dialog was opened to change a PU, but must have taken note that the PU is gone; a second
  // delete would have nothing to act on.
  EXPECT_EQ(pu_verbs(), std::vector<NB_USHORT>{kDefine});
  EXPECT_NE(pu("FAILPU"), nullptr);
}

TEST_F(InternalPuDialog, AStartingPuOpensReadOnlyWith305AndTheNodesRefusalOfTheDeleteIs305) {
  ASSERT_TRUE(define_pu("STARTPU", "05D", "00005"));
  VGA_LOCAL_PU *p = pu("STARTPU");
  ASSERT_NE(p, nullptr);
  nofsim::clear_received();
  // Keeps the answer to the start back, so the PU is still pending when the dialog opens.
  nofsim::hold(NAP_START_INTERNAL_PU);
  vga_nodew_start_pu(p);
  app_settle();
  ASSERT_NE(p->pending, 0) << "its start is outstanding";
  ASSERT_TRUE(vga_display_pu_dialog(central(), p, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  // The same text 305 comes in two forms: as information when the dialog opens read-only, and
  // below as an error when the node refuses the delete.
  EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_INFO));
  EXPECT_EQ(b.text, box_text(305, ""));
  EXPECT_EQ(b.help, "smdlur");
  EXPECT_FALSE(XtIsManaged(field("CancelButton"))) << "the read-only form";
  ASSERT_TRUE(answer_box(dialog()));
  press("OKButton");
  EXPECT_EQ(dialog(), nullptr) << "OK of the read-only form closes";
  EXPECT_TRUE(pu_verbs().empty());
  // The start has to finish here, or it would still be outstanding in the second half of the test.
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  // An inactive PU that the node still refuses to delete: 305 as an error.
  ASSERT_TRUE(define_pu("BUSYPU", "05D", "00006"));
  ASSERT_TRUE(vga_display_pu_dialog(central(), pu("BUSYPU"), 0));
  app_settle();
  nofsim::clear_received();
  // These codes on the delete give message 305, not a box with the general verb error text.
  nofsim::script_rc(kDelete, 0x0200, 0x0A900000);
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  EXPECT_EQ(box_of(dialog()).text, box_text(305, ""));
  EXPECT_EQ(box_of(dialog()).type, static_cast<NB_ULONG>(VGA_BOX_ERROR));
  // A refused delete ends the change: no define follows, and the PU stays in the store as it was.
  EXPECT_EQ(pu_verbs(), std::vector<NB_USHORT>{kDelete});
  EXPECT_NE(pu("BUSYPU"), nullptr);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(ok_sensitive());
}

TEST_F(InternalPuDialog, CancelWhileTheDeleteIsOutstandingWaitsAndTheDefineIsSentFromTheChecks) {
  ASSERT_TRUE(define_pu("WAITPU", "05D", "00007", "Old"));
  ASSERT_TRUE(vga_display_pu_dialog(central(), pu("WAITPU"), 0));
  app_settle();
  set("Desc", "Checked");
  nofsim::clear_received();
  // Holds the delete, so the test can type and press Cancel between the two verbs of the change.
  nofsim::hold(kDelete);
  press("OKButton");
  set("Desc", "Typed later");  // typed while the delete runs
  press("CancelButton");
  // The delete is already with the node. Closing now would lose the PU, since its define is sent
  // when the delete's answer comes.
  EXPECT_NE(dialog(), nullptr) << "Cancel waits for the chain";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  ASSERT_EQ(pu_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  // The define takes the values that passed the checks at OK, so "Checked" is sent and the text
  // typed during the delete is not.
  EXPECT_EQ(bytes(blocks(kDefine)[0], 20, 32), text32("Checked"));
  EXPECT_EQ(dialog(), nullptr) << "and closes once it is done";
  EXPECT_NE(pu("WAITPU"), nullptr) << "the PU was defined again, not lost";
}

TEST_F(InternalPuDialog, AForcedCloseWhileTheDeleteIsOutstandingAppliesItAndSendsNoDefine) {
  ASSERT_TRUE(define_pu("GONEPU", "05D", "00008"));
  ASSERT_TRUE(vga_display_pu_dialog(central(), pu("GONEPU"), 0));
  app_settle();
  // Kept to compare with the dialog opened later.
  VGA_DIALOG_DESC *d = dialog();
  ASSERT_NE(d, nullptr);
  set("Desc", "Never sent");
  nofsim::clear_received();
  nofsim::hold(kDelete);
  press("OKButton");
  // Unlike Cancel, this close does not wait for the outstanding delete.
  EXPECT_EQ(vga_close_children(d, 1, 1), 1);  // as when the node goes or the program ends
  // The same descriptor opened again for a new PU is another opening.
  ASSERT_TRUE(vga_display_pu_dialog(central(), nullptr, 0));
  app_settle();
  // Old and new opening share one address, so the late answer cannot be matched to its opening by
  // the pointer alone. Taken for the new opening, it could send a define from the wrong form.
  EXPECT_EQ(dialog(), d) << "the hidden descriptor is reused";
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  EXPECT_EQ(pu_verbs(), std::vector<NB_USHORT>{kDelete}) << "no define from a closed dialog";
  // The answer still updates the store although its dialog has closed, because the node has
  // deleted the PU.
  EXPECT_EQ(pu("GONEPU"), nullptr) << "the delete reached the store";
  EXPECT_EQ(d->parent_item, nullptr) << "the new opening adds a PU";
  EXPECT_EQ(app_text(field("Name")), "");
  // The late answer must leave the new opening alone: its name is still empty and its OK button
  // still works.
  EXPECT_TRUE(ok_sensitive());
}

TEST_F(InternalPuDialog, TheSamplesActivePuOpensReadOnlyWith305AndStoppedWithItsLusWith306) {
  VGA_LOCAL_PU *p = pu("DLURPU");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(AVL_FIRST(p->lu_tree), nullptr) << "the sample's DLUR PU has LUs";
  // The rows depend on their order: the first needs the PU active as in the sample, the second
  // stops it. Once stopped, it is still read-only because of its LUs, and the message and help
  // change with the reason.
  struct Case {
    bool stop_first;
    NB_USHORT message;
    const char *help;
  } cases[] = {{false, 305, "smdlur"}, {true, 306, "taskdlur"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    if (c.stop_first) {
      vga_nodew_stop_pu(p);  // asks first, over the node window
      app_settle();
      // The question stands over the node window, not over the PU dialog, so it is answered
      // through that window's descriptor.
      ASSERT_TRUE(answer_box(&window_->common, VGA_ANSWER_OK));
      app_settle();
      // The stop changes the PU in place, so p stays valid for the dialog and for the restart at
      // the end.
      ASSERT_EQ(pu("DLURPU"), p);
      ASSERT_EQ(p->pending, 0);
      EXPECT_EQ(int(p->dlur_data[115]), 7) << "status";
    }
    ASSERT_TRUE(vga_display_pu_dialog(central(), p, 0));
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(app_text(field("Name")), "DLURPU");
    EXPECT_EQ(app_text(field("BUDLUSName")), "SSCP2");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, static_cast<NB_ULONG>(VGA_BOX_INFO));
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    ASSERT_TRUE(answer_box(dialog()));
    press("OKButton");
    EXPECT_EQ(dialog(), nullptr);
  }
  EXPECT_TRUE(pu_verbs().empty()) << "a read-only dialog sends nothing";
  // The domain is shared by the suite, so the sample's PU is started again for the tests that
  // follow.
  vga_nodew_start_pu(p);  // as the sample had it
  app_settle();
}

TEST_F(InternalPuDialog, ACopyStartsWithoutANameAndWithTheCopiedPuIdWhichIsRefusedUntilChanged) {
  ASSERT_TRUE(define_pu("COPYSRC", "05D", "00009", "Copied"));
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_pu_dialog(central(), pu("COPYSRC"), 1));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // Without a linked PU, OK treats the form as a new PU, though its fields were filled from
  // COPYSRC.
  EXPECT_EQ(dialog()->parent_item, nullptr) << "a copy shows no PU";
  EXPECT_EQ(app_text(field("Name")), "");
  EXPECT_EQ(app_text(field("DLUSName")), "SSCP1");
  EXPECT_EQ(app_text(field("IDNumber")), "00009");
  EXPECT_EQ(app_text(field("Desc")), "Copied");
  set("Name", "COPYDST");
  press("OKButton");
  ASSERT_TRUE(box_of(dialog()).open);
  // The new name passes, but the PU ID is still that of COPYSRC, so the form is refused until the
  // number changes.
  EXPECT_EQ(box_of(dialog()).text, box_text(307, ""));
  ASSERT_TRUE(answer_box(dialog()));
  set("IDNumber", "0000A");
  press("OKButton");
  ASSERT_EQ(pu_verbs(), std::vector<NB_USHORT>{kDefine}) << "a copy is a new PU: no delete";
  // Block 05D with the new number 0000A packs to 05 D0 00 0A.
  EXPECT_EQ(bytes(blocks(kDefine)[0], 102, 4), (std::vector<unsigned char>{0x05, 0xD0, 0x00, 0x0A}));
  EXPECT_NE(pu("COPYSRC"), nullptr);
  EXPECT_NE(pu("COPYDST"), nullptr);
}

}  // namespace
