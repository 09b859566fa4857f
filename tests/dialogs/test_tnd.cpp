// The TN server window and its TN3270 access dialog in the running program
// over the sample domain: what a new entry, a move and the delete walk send
// (checked byte by byte at the define and delete blocks' offsets), that a
// move defines the new entry before it deletes the old one, and that a
// yes-to-all names every selected entry of a client in one delete.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/boxtext.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgatnd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF090;
constexpr NB_USHORT kDelete = 0xF091;
constexpr NB_USHORT kDeleteRedirect = 0xF09D;

class TnServer : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;  // before the dialog is first made, so its Apply button stays
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_TRUE(vga_display_tn_window(central()));
    app_settle();
    ASSERT_NE(window(), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TND)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    if (VGA_DIALOG_DESC *w = window()) dismiss_boxes(w);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }

  static VGA_NODE *central() { return node_named("central"); }
  static VGA_DIALOG_DESC *window() { return central() ? central()->gui_data.tn_window : nullptr; }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TND);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*tnd") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static Widget window_widget(const char *role) {
    std::string name = std::string("*tnw") + role;
    return XtNameToWidget(window()->main_widget, name.c_str());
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

  // The client of the node with this address ("" for the default record).
  static VGA_TN_CLIENT *client(const char *address) {
    for (auto *c = static_cast<VGA_TN_CLIENT *>(AVL_FIRST(central()->tn_client_tree)); c;
         c = static_cast<VGA_TN_CLIENT *>(ntl_avl_next(&c->leaf))) {
      const bool is_default = VGA_TN_CLIENT_ENTRY::default_record::get(c->vcb) != 0;
      if (address[0] == '\0' ? is_default
                             : !is_default && std::strcmp(reinterpret_cast<const char *>(c->vcb + 6), address) == 0)
        return c;
    }
    return nullptr;
  }
  static VGA_TN_SESS *sess(const char *address, NB_USHORT port) {
    VGA_TN_CLIENT *c = client(address);
    return c ? static_cast<VGA_TN_SESS *>(ntl_avl_find(&c->sess_tree, &port)) : nullptr;
  }
  static std::vector<NB_USHORT> ports(const char *address) {
    std::vector<NB_USHORT> out;
    VGA_TN_CLIENT *c = client(address);
    if (c == nullptr) return out;
    for (auto *s = static_cast<VGA_TN_SESS *>(AVL_FIRST(c->sess_tree)); s;
         s = static_cast<VGA_TN_SESS *>(ntl_avl_next(&s->leaf))) {
      NB_USHORT p;
      std::memcpy(&p, s->vcb + 50, 2);
      out.push_back(p);
    }
    return out;
  }

  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  static std::vector<NB_USHORT> access_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  static std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  static NB_USHORT u16(const std::vector<unsigned char> &b, std::size_t at) {
    return static_cast<NB_USHORT>(b[at] | (b[at + 1] << 8));
  }
  static NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
    return static_cast<NB_ULONG>(b[at]) | (static_cast<NB_ULONG>(b[at + 1]) << 8) |
           (static_cast<NB_ULONG>(b[at + 2]) << 16) | (static_cast<NB_ULONG>(b[at + 3]) << 24);
  }
  static std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = at; i < at + n && b[i] != 0; ++i) s += static_cast<char>(b[i]);
    return s;
  }

  // Defines one access entry of a client address through the dialog (Apply
  // on a new definition keeps it open for the next port).
  void add_entry(const char *address, const char *port, const char *lu) {
    if (dialog() == nullptr) {
      ASSERT_TRUE(vga_display_tn_dialog(central(), nullptr, 0));
      app_settle();
      ASSERT_NE(dialog(), nullptr);
      XmToggleButtonSetState(field("ClientAddressButton"), True, True);
      set("ClientAddress", address);
    }
    set("Port", port);
    set("LU", lu);
    press("ApplyButton");
    ASSERT_FALSE(box_of(dialog()).open) << box_of(dialog());
  }

  // Deletes the selected rows of the selected pane, answering each question.
  void delete_selected(NB_USHORT answer) {
    vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
    app_settle();
    ASSERT_TRUE(box_of(window()).open);
    ASSERT_TRUE(answer_box(window(), answer));
    app_settle();
  }
};

TEST_F(TnServer, TheWindowListsTheAccessRowsAndSelectsTheFirst) {
  VGA_DIALOG_DESC *w = window();
  EXPECT_EQ(app_title(w->shell), box_text(1314, "cs", 128, central()->name));
  // The default record's row comes first (the client tree's order) and is selected.
  VGA_TN_SESS *first = sess("", 23);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->viewer.selected);
  const std::string row = line_text(&first->viewer);
  EXPECT_EQ(row.rfind(box_text(1313, ""), 0), 0u) << row;
  EXPECT_NE(row.find("DISPLAYS"), std::string::npos) << row;
  EXPECT_TRUE(XtIsSensitive(window_widget("ZoomButtonIcon")));
  EXPECT_TRUE(XtIsSensitive(window_widget("DeleteButtonIcon")));
  EXPECT_TRUE(XtIsSensitive(window_widget("AddButtonIcon")));
  // The SLP entries are in the layout but not in the menu.
  EXPECT_FALSE(XtIsManaged(window_widget("MenuSLPButton")));
  EXPECT_FALSE(XtIsManaged(window_widget("MenuSLPStatusButton")));
  // A second request raises the same window.
  ASSERT_TRUE(vga_display_tn_window(central()));
  app_settle();
  EXPECT_EQ(displayed_dialogs(VGA_UID_TNW).size(), 1u);
  app_screenshot("tnw");
}

TEST_F(TnServer, AnAddressIsCutAtItsEndInTheAddressColumn) {
  // 24 characters from a 256-byte field stop at the NUL and are padded.
  unsigned char address[256] = {};
  std::memcpy(address, "10.1.20.0", 9);
  std::memset(address + 10, 'X', 200);  // garbage after the NUL must not show
  char column[25];
  vga_tnw_address_column(address, sizeof address, column, 24);
  EXPECT_EQ(std::string(column), "10.1.20.0               ");
  std::memset(address, 'a', 255);
  vga_tnw_address_column(address, sizeof address, column, 24);
  EXPECT_EQ(std::string(column), std::string(24, 'a'));
}

TEST_F(TnServer, ANewDefaultEntryOnPort23SendsItsBlockWithTheModelOfTheLu) {
  // The sample's redirection of the default record on port 23 would clash:
  // deleted first from the redirection pane (356-byte delete, default flag).
  VGA_TN_REDIRECT *redirect = nullptr;
  for (auto *r = static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(central()->tn_redirect_tree)); r;
       r = static_cast<VGA_TN_REDIRECT *>(ntl_avl_next(&r->leaf))) {
    if (r->vcb[4] != 0) redirect = r;
  }
  ASSERT_NE(redirect, nullptr);
  press_line(&central()->tn_redirect_viewer_root, &redirect->viewer);
  delete_selected(VGA_ANSWER_OK);
  std::vector<std::vector<unsigned char>> rd = blocks(kDeleteRedirect);
  ASSERT_EQ(rd.size(), 1u);
  EXPECT_EQ(rd[0].size(), 356u);
  EXPECT_EQ(u16(rd[0], 0), kDeleteRedirect);
  // The default record's only entry goes with its client: 280 bytes, count 0.
  ASSERT_NE(sess("", 23), nullptr);
  press_line(&central()->tn_sess_viewer_root, &sess("", 23)->viewer);
  delete_selected(VGA_ANSWER_OK);
  std::vector<std::vector<unsigned char>> del = blocks(kDelete);
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(del[0].size(), 280u);
  EXPECT_EQ(u16(del[0], 12), 1);
  EXPECT_EQ(text_at(del[0], 14, 256), "");
  EXPECT_EQ(u32(del[0], 272), 0u);
  EXPECT_EQ(client(""), nullptr);

  // An LU of model 255 (unknown) is sent as model 2.
  VGA_LU_KEY key{nullptr, central()->name};
  std::vector<unsigned char> name = ebcdic("HDSP0003", 8);
  key.lu_name = name.data();
  auto *lu = static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
  ASSERT_NE(lu, nullptr);
  const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(lu->vcb);
  VGA_LU03_ENTRY::lu_model::set(lu->vcb, 255);
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_tn_dialog(central(), nullptr, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(XmToggleButtonGetState(field("ClientDefaultButton")));
  set("Port", "23");
  set("LU", "HDSP0003");
  set("Desc", "Any client");
  app_screenshot("tnd");
  press("OKButton");
  VGA_LU03_ENTRY::lu_model::set(lu->vcb, model);
  std::vector<std::vector<unsigned char>> def = blocks(kDefine);
  ASSERT_EQ(def.size(), 1u);
  const std::vector<unsigned char> &b = def[0];
  ASSERT_EQ(b.size(), 604u);
  EXPECT_EQ(u16(b, 0), kDefine);
  EXPECT_EQ(u16(b, 12), 1);                      // the default record
  EXPECT_EQ(bytes(b, 14, 256), std::vector<unsigned char>(256, 0));
  EXPECT_EQ(u16(b, 320), 0);                     // address format
  EXPECT_EQ(u32(b, 324), 1u);                    // one session entry
  EXPECT_EQ(text_at(b, 394, 32), "Any client");  // 392 + 2
  EXPECT_EQ(b[426], 1);                          // TN3270 support on
  EXPECT_EQ(b[427], 1);                          // specific LU on
  EXPECT_EQ(bytes(b, 428, 8), std::vector<unsigned char>(8, 0x40));  // no printer LU
  EXPECT_EQ(u16(b, 442), 23);                    // the port
  EXPECT_EQ(bytes(b, 444, 8), ebcdic("HDSP0003", 8));
  EXPECT_EQ(b[452], 2);                          // model 255 sent as 2
  EXPECT_EQ(b[453], 1);                          // the byte after it, 1 in a new definition
  EXPECT_EQ(b[454], 0);                          // SSL off
  EXPECT_EQ(b[455], 0);                          // security level none
  EXPECT_EQ(dialog(), nullptr);                  // OK closed it
  ASSERT_NE(sess("", 23), nullptr);
  EXPECT_TRUE(sess("", 23)->viewer.selected);    // selected in the window
}

TEST_F(TnServer, AMovedEntryIsDefinedFirstAndTheOldPortDeletedAfterItsAnswer) {
  add_entry("10.1.1.1", "23", "DISPLAYS");
  add_entry("10.1.1.1", "25", "DISPLAYS");
  vga_close_children(dialog(), 1, 1);
  app_settle();
  ASSERT_EQ(ports("10.1.1.1"), (std::vector<NB_USHORT>{23, 25}));
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_tn_dialog(central(), sess("10.1.1.1", 23), 0));
  app_settle();
  EXPECT_EQ(app_text(field("ClientAddress")), "10.1.1.1");
  EXPECT_EQ(app_text(field("Port")), "23");
  set("Port", "24");
  nofsim::hold(kDefine);
  press("OKButton");
  // Nothing is deleted while the define has not been answered.
  EXPECT_EQ(access_verbs(), (std::vector<NB_USHORT>{kDefine}));
  nofsim::release();
  app_settle();
  ASSERT_EQ(access_verbs(), (std::vector<NB_USHORT>{kDefine, kDelete}));
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  EXPECT_EQ(u16(def, 12), 0);
  EXPECT_EQ(text_at(def, 14, 256), "10.1.1.1");
  EXPECT_EQ(u16(def, 320), 0);  // a dotted address
  EXPECT_EQ(u16(def, 442), 24);
  // The client keeps its other entry, so the old one goes alone: 280 + 48.
  const std::vector<unsigned char> del = blocks(kDelete)[0];
  ASSERT_EQ(del.size(), 328u);
  EXPECT_EQ(u16(del, 12), 0);
  EXPECT_EQ(text_at(del, 14, 256), "10.1.1.1");
  EXPECT_EQ(u32(del, 272), 1u);
  EXPECT_EQ(u16(del, 280), 23);
  EXPECT_EQ(ports("10.1.1.1"), (std::vector<NB_USHORT>{24, 25}));
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(TnServer, YesToAllDeletesTheSelectedEntriesOfAClientInOneVerb) {
  add_entry("10.1.9.9", "23", "DISPLAYS");
  add_entry("10.1.9.9", "24", "DISPLAYS");
  add_entry("10.1.9.9", "26", "DISPLAYS");
  vga_close_children(dialog(), 1, 1);
  app_settle();
  nofsim::clear_received();
  VGA_VIEWER_ROOT *root = &central()->tn_sess_viewer_root;
  press_line(root, &sess("10.1.9.9", 23)->viewer);
  press_line(root, &sess("10.1.9.9", 24)->viewer, ControlMask);
  ASSERT_EQ(root->select_count, 2);
  vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
  app_settle();
  Box q = box_of(window());
  ASSERT_TRUE(q.open);
  EXPECT_TRUE(q.ok_to_all);
  EXPECT_TRUE(q.no);
  EXPECT_EQ(q.text, box_text(1312, "s i", "10.1.9.9", 23));
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK_TO_ALL));
  app_settle();
  std::vector<std::vector<unsigned char>> del = blocks(kDelete);
  ASSERT_EQ(del.size(), 1u);
  ASSERT_EQ(del[0].size(), 376u);  // 280 + 2 x 48
  EXPECT_EQ(text_at(del[0], 14, 256), "10.1.9.9");
  EXPECT_EQ(u32(del[0], 272), 2u);
  EXPECT_EQ(u16(del[0], 280), 23);
  EXPECT_EQ(u16(del[0], 328), 24);
  EXPECT_EQ(ports("10.1.9.9"), (std::vector<NB_USHORT>{26}));
  EXPECT_FALSE(box_of(window()).open);

  // Every entry of a client named: the whole client, 280 bytes, count 0.
  add_entry("10.1.9.9", "27", "DISPLAYS");
  vga_close_children(dialog(), 1, 1);
  app_settle();
  nofsim::clear_received();
  press_line(root, &sess("10.1.9.9", 26)->viewer);
  press_line(root, &sess("10.1.9.9", 27)->viewer, ControlMask);
  vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
  app_settle();
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK_TO_ALL));
  app_settle();
  del = blocks(kDelete);
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(del[0].size(), 280u);
  EXPECT_EQ(u32(del[0], 272), 0u);
  EXPECT_EQ(client("10.1.9.9"), nullptr);
}

TEST_F(TnServer, ChecksRefuseDuplicatesAndUnknownLusWithTheirMessages) {
  struct Case {
    const char *address;  // "" for the default record
    const char *port;
    const char *lu;
    NB_USHORT message;
  };
  const Case cases[] = {
      {"branch.example.com", "23", "DISPLAYS", 1253},  // the client has port 23
      {"10.2.2.2", "", "DISPLAYS", 1256},              // no port
      {"10.2.2.2", "70000", "DISPLAYS", 1251},         // out of range
      {"10.2.2.2", "23", "NOSUCH", 1250},              // neither a pool nor an LU of this node
      {"10.1.30.7", "992", "DISPLAYS", 1263},          // a redirection of the client uses it
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    nofsim::clear_received();
    ASSERT_TRUE(vga_display_tn_dialog(central(), nullptr, 0));
    app_settle();
    XmToggleButtonSetState(field("ClientAddressButton"), True, True);
    set("ClientAddress", c.address);
    set("Port", c.port);
    set("LU", c.lu);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.help, "tnd");
    if (c.message != 1253) {
      EXPECT_EQ(b.text, box_text(c.message, c.message == 1251 ? "l l" : "", 0ul, 65535ul));
    }
    EXPECT_TRUE(access_verbs().empty());
    dismiss_boxes(dialog());
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(TnServer, TheNodesRefusalsShowTheirOwnMessageAndKeepTheDialog) {
  struct Case {
    NB_ULONG secondary;
    NB_USHORT message;
  };
  for (const Case &c : {Case{0x5580, 1257}, Case{0x553F, 1258}, Case{0x69FF0000, 1263}}) {
    SCOPED_TRACE(c.message);
    nofsim::clear_scripts();
    nofsim::script_rc(kDefine, 0x0100, c.secondary);
    ASSERT_TRUE(vga_display_tn_dialog(central(), nullptr, 0));
    app_settle();
    XmToggleButtonSetState(field("ClientAddressButton"), True, True);
    set("ClientAddress", "host.example.com");
    set("Port", "3270");
    set("LU", "DISPLAYS");
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    dismiss_boxes(dialog());
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    EXPECT_EQ(app_text(field("Port")), "3270");
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
  // A host name is sent with address format 1.
  nofsim::clear_scripts();
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_tn_dialog(central(), nullptr, 0));
  app_settle();
  XmToggleButtonSetState(field("ClientAddressButton"), True, True);
  set("ClientAddress", "host.example.com");
  set("Port", "3270");
  set("LU", "DISPLAYS");
  press("OKButton");
  std::vector<std::vector<unsigned char>> def = blocks(kDefine);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(u16(def[0], 320), 1);
  EXPECT_EQ(text_at(def[0], 14, 256), "host.example.com");
}

// It restarts the program; it stays the last test of the suite.
TEST_F(TnServer, WhatTheWindowAndDialogChangedSurvivesARestart) {
  const std::string kept = copy_domain("tnd-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  take_records();
  app_finish();
  ASSERT_TRUE(nofsim::reset(kept));
  ASSERT_TRUE(app_start_built({}, kept));
  ASSERT_NE(central(), nullptr);
  // The moved entry and the one beside it; the deleted client is gone.
  EXPECT_EQ(ports("10.1.1.1"), (std::vector<NB_USHORT>{24, 25}));
  EXPECT_EQ(client("10.1.9.9"), nullptr);
  // The default record defined anew on port 23, with its LU, model and description.
  VGA_TN_SESS *s = sess("", 23);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(s->vcb + 52, s->vcb + 60), ebcdic("HDSP0003", 8));
  EXPECT_EQ(s->vcb[60], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(s->vcb + 2)), "Any client");
  EXPECT_EQ(s->vcb[34], 1);
  EXPECT_EQ(s->vcb[35], 1);
}

}  // namespace
