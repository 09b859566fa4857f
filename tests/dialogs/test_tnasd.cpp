// The TN3270 association dialog in the running program over the sample
// domain: the define block byte by byte, a changed display LU deleted first
// and then defined, the questions about LUs another association uses, and
// the refusals of its fields.
#include <gtest/gtest.h>

#include <Xm/TextF.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnasd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

// Opcodes stand low byte first at the start of a block, so a define begins 0x95, 0xF0.
constexpr NB_USHORT kDefine = 0xF095;
constexpr NB_USHORT kDelete = 0xF096;

// The program is started once for the suite, so associations defined by one test are still there
// for the next and the tests must run in the order written. Each test works through the same path:
// open the dialog, fill its fields by role, press a button, then read what the simulated node
// received.
class TnAssociation : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  // The received list is cleared last, so that anything sent while the windows were opening is not
  // counted as the test's own.
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_TRUE(vga_display_tn_window(central()));
    app_settle();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  // Held answers are released and handled while the dialog still exists. Only then are its boxes
  // dismissed and the dialog closed, which also covers a test that stopped early at a failed
  // assertion.
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNASD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // Null means that no association dialog is displayed; the tests read that as closed.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNASD);
    return open.empty() ? nullptr : open.back();
  }
  // The leading asterisk lets the widget sit at any depth: "OKButton" is looked up as
  // "*tnasdOKButton".
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*tnasd") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  // The field is emptied first because an existing association fills it in. A failed assertion
  // here leaves only this helper, not the calling test.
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
  // The tree is keyed by the 8-byte EBCDIC name, so the ASCII name is converted before the search.
  static VGA_TN_ASSOC *assoc(const char *display) {
    std::vector<unsigned char> key = ebcdic(display, 8);
    return static_cast<VGA_TN_ASSOC *>(ntl_avl_find(&central()->tn_assoc_tree, key.data()));
  }
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  // Other verbs are left out, so a test can compare the exact order of defines and deletes.
  static std::vector<NB_USHORT> assoc_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  // There is no bounds check: assert the block's size before calling this.
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // Stops at the first NUL or after n bytes, so an unterminated field is cut at its end.
  static std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = at; i < at + n && b[i] != 0; ++i) s += static_cast<char>(b[i]);
    return s;
  }
};

TEST_F(TnAssociation, ChangingTheDisplayLuDeletesTheOldAssociationThenDefinesTheNew) {
  VGA_TN_ASSOC *old = assoc("HDSP0003");
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(vga_display_tn_assoc_dialog(central(), old, 0));
  app_settle();
  EXPECT_EQ(app_text(field("DisplayLU")), "HDSP0003");
  EXPECT_EQ(app_text(field("PrinterLU")), "HPRT0001");
  app_screenshot("tnasd");
  set("DisplayLU", "HDSP0002");
  set("Desc", "Moved display");
  press("OKButton");
  ASSERT_EQ(assoc_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  // The name fills bytes 12 to 19, which makes up the whole 20-byte block.
  const std::vector<unsigned char> del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 20u);
  EXPECT_EQ(bytes(del, 12, 8), ebcdic("HDSP0003", 8));
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  ASSERT_EQ(def.size(), 84u);
  EXPECT_EQ(def[0], 0x95);
  EXPECT_EQ(def[1], 0xF0);
  EXPECT_EQ(bytes(def, 12, 8), ebcdic("HDSP0002", 8));
  EXPECT_EQ(text_at(def, 20, 32), "Moved display");
  EXPECT_EQ(def[51], 0);  // terminated within its 32 bytes
  EXPECT_EQ(bytes(def, 68, 8), ebcdic("HPRT0001", 8));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(assoc("HDSP0003"), nullptr);
  ASSERT_NE(assoc("HDSP0002"), nullptr);
  EXPECT_TRUE(assoc("HDSP0002")->viewer.selected);
  // Only the description changed: one define, no delete.
  nofsim::clear_received();
  // The display LU is the key; with it unchanged, the define alone updates the association.
  ASSERT_TRUE(vga_display_tn_assoc_dialog(central(), assoc("HDSP0002"), 0));
  app_settle();
  set("Desc", "Again");
  press("OKButton");
  EXPECT_EQ(assoc_verbs(), (std::vector<NB_USHORT>{kDefine}));
}

// HPRT0001 is in use here only because the first test moved its association to HDSP0002.
TEST_F(TnAssociation, APrinterAnotherAssociationUsesIsAskedAboutOnce) {
  ASSERT_NE(assoc("HDSP0002"), nullptr) << "left by the test before";
  ASSERT_TRUE(vga_display_tn_assoc_dialog(central(), nullptr, 0));
  app_settle();
  set("DisplayLU", "HDSP0004");
  set("PrinterLU", "HPRT0001");
  press("OKButton");
  Box q = box_of(dialog());
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.type, VGA_BOX_QUESTION);
  EXPECT_EQ(q.help, "tnasd");
  // Nothing may be sent until the question is answered.
  EXPECT_TRUE(assoc_verbs().empty());
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  app_settle();
  EXPECT_EQ(assoc_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_NE(assoc("HDSP0004"), nullptr);
}

TEST_F(TnAssociation, TheFieldsAreRefusedWithTheirOwnMessages) {
  struct Case {
    const char *display;
    const char *printer;
    NB_USHORT message;
  };
  // Each row has one fault: display LU empty, then unknown; printer LU empty, then unknown; last,
  // one LU given for both.
  const Case cases[] = {
      {"", "HPRT0001", 1242},
      {"NOSUCH", "HPRT0001", 1237},
      {"HDSP0004", "", 1244},
      {"HDSP0004", "NOSUCH", 1238},
      {"HDSP0004", "HDSP0004", 1246},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(vga_display_tn_assoc_dialog(central(), nullptr, 0));
    app_settle();
    set("DisplayLU", c.display);
    set("PrinterLU", c.printer);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, "tnasd");
    EXPECT_TRUE(assoc_verbs().empty());
    // A refusal leaves the dialog open, so it is closed here to give the next row a fresh one.
    dismiss_boxes(dialog());
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

}  // namespace
