// The TN redirector dialog in the running program over the sample domain:
// the define and delete blocks byte by byte at their tables' offsets, a
// changed client key deleted first and defined after the delete's answer,
// the checks of its fields, the node's refusals, a redirection another
// administrator deleted under an open dialog, and what survives a restart.
#include <gtest/gtest.h>

#include <Xm/RowColumn.h>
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
#include "vga/services/vgatnrdd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF09C;
constexpr NB_USHORT kDelete = 0xF09D;

class TnRedirect : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  // The TN window is opened for every test because some of them use its pane and buttons. The
  // record is cleared after that, so nothing sent while the windows open is counted.
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_TRUE(vga_display_tn_window(central()));
    app_settle();
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    // A test may stop with a delete still held. Holding ends and the answer is let go before the
    // program settles, so it cannot arrive in the next test.
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_TNRDD)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    // The TN window itself stays open; just its boxes are dismissed.
    if (VGA_DIALOG_DESC *w = window()) dismiss_boxes(w);
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_DIALOG_DESC *window() { return central() ? central()->gui_data.tn_window : nullptr; }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_TNRDD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    if (d == nullptr) return nullptr;
    std::string name = std::string("*tnrdd") + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  // The TN window must be open: its descriptor is used without a null check.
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
  // The last argument makes Motif call the value changed callbacks, which is what lets the dialog
  // show and hide the fields that depend on the button.
  static void toggle(const char *role, bool on) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmToggleButtonSetState(w, on ? True : False, True);
  }
  // Setting the menu history changes the shown choice without activating the entry, so the dialog
  // has to read the menu when it builds the define.
  static void choose(const char *menu, const char *entry) {
    Widget m = field(menu);
    Widget e = field(entry);
    ASSERT_NE(m, nullptr) << menu;
    ASSERT_NE(e, nullptr) << entry;
    XtVaSetValues(m, XmNmenuHistory, e, nullptr);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  // The widget must exist, as its resource is read without a null check.
  static bool mapped(const char *role) {
    Boolean on = False;
    XtVaGetValues(field(role), XmNmappedWhenManaged, &on, nullptr);
    return on != False;
  }
  // The node's redirection of this client ("" for the default record) and port.
  static VGA_TN_REDIRECT *redirect(const char *address, NB_USHORT port) {
    // Walks the whole tree and compares the key taken from each record. Null means that no such
    // redirection is stored, which the tests use as proof of a delete.
    for (auto *r = static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(central()->tn_redirect_tree)); r;
         r = static_cast<VGA_TN_REDIRECT *>(ntl_avl_next(&r->leaf))) {
      NB_USHORT is_default = 0, p = 0;
      char a[256];
      vga_tnw_redirect_key(r, &is_default, a, &p);
      if (p != port) continue;
      // The default record is matched by its flag and port, and its address text is ignored. A
      // named client never matches the default record, even on the same port.
      if (address[0] == '\0' ? is_default != 0 : !is_default && std::strcmp(a, address) == 0) return r;
    }
    return nullptr;
  }
  static std::vector<std::vector<unsigned char>> blocks(NB_USHORT opcode) {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == opcode) out.push_back(r.block);
    }
    return out;
  }
  // Keeps the order of arrival, so a delete followed by a define can be told from the reverse.
  // Other verbs are left out, as they do not matter to these tests.
  static std::vector<NB_USHORT> redirect_verbs() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes()) {
      if (op == kDefine || op == kDelete) out.push_back(op);
    }
    return out;
  }
  static NB_USHORT u16(const std::vector<unsigned char> &b, std::size_t at) {
    return static_cast<NB_USHORT>(b[at] | (b[at + 1] << 8));
  }
  static std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = at; i < at + n && b[i] != 0; ++i) s += static_cast<char>(b[i]);
    return s;
  }
  // The range includes from and excludes to.
  static bool zero(const std::vector<unsigned char> &b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (b[i] != 0) return false;
    return true;
  }
  // The key part of a define or delete block for a client address and port.
  static void expect_key(const std::vector<unsigned char> &b, const char *address, NB_USHORT port) {
    // An empty address stands for the default record, whose flag at 12 is 1 and whose address
    // field is all zero.
    const bool is_default = address[0] == '\0';
    EXPECT_EQ(u16(b, 12), is_default ? 1 : 0);
    EXPECT_EQ(text_at(b, 15, 256), address);
    EXPECT_TRUE(zero(b, 15 + std::strlen(address), 271)) << "the address is terminated and zero filled";
    EXPECT_EQ(u16(b, 272), port);
    EXPECT_TRUE(zero(b, 274, 354)) << "274 to 353 are zero";
  }
  // A new redirection of a client address through the dialog.
  void open_new(const char *address, const char *port, const char *host, const char *host_port) {
    // A null redirection asks for a new one, so OK has no old key to delete.
    ASSERT_TRUE(vga_display_tn_redirect_dialog(central(), nullptr, 0));
    app_settle();
    ASSERT_NE(dialog(), nullptr);
    // A new dialog starts on the default record, so an empty address needs no press; otherwise the
    // button comes first, because it brings up the address field.
    if (address[0] != '\0') {
      toggle("ClientAddressButton", true);
      set("ClientAddress", address);
    }
    set("ClientPort", port);
    set("HostAddress", host);
    set("HostPort", host_port);
  }
};

TEST_F(TnRedirect, AddInTheRedirectionPaneSendsTheDefineAtTheTablesOffsets) {
  // The pane's Add opens this dialog (not the access or association dialog).
  VGA_TN_REDIRECT *sample = redirect("10.1.30.7", 992);
  ASSERT_NE(sample, nullptr);
  // The selected line makes the redirection pane the one that Add works for.
  press_line(&central()->tn_redirect_viewer_root, &sample->viewer);
  vga_tnw_add(window_widget("AddButtonIcon"), nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_title(dialog()->shell), box_text(1289, "cs", 128, central()->name));
  EXPECT_TRUE(XmToggleButtonGetState(field("ClientDefaultButton")));
  EXPECT_FALSE(mapped("ClientAddress"));
  EXPECT_EQ(app_text(field("ClientPort")), "");
  EXPECT_EQ(app_text(field("HostPort")), "");
  EXPECT_TRUE(XmToggleButtonGetState(field("HostAddressButton")));
  EXPECT_FALSE(XmToggleButtonGetState(field("ClientSSLButton")));
  // The authentication button and both security menus stay hidden until SSL is turned on for their
  // side.
  EXPECT_FALSE(mapped("CliAuthButton"));
  EXPECT_FALSE(mapped("ClientSecurityMenu"));
  EXPECT_FALSE(mapped("HostSecurityMenu"));
  EXPECT_TRUE(XtIsSensitive(field("ClientSSLButton"))) << "the sample node supports TN3270 SSL";
  // The two client buttons exclude each other: turning this one on must turn the default record
  // off.
  toggle("ClientAddressButton", true);
  EXPECT_FALSE(XmToggleButtonGetState(field("ClientDefaultButton")));
  EXPECT_TRUE(mapped("ClientAddress"));
  set("ClientAddress", "10.5.5.5");
  set("ClientPort", "2323");
  toggle("ClientSSLButton", true);
  EXPECT_TRUE(mapped("CliAuthButton"));
  EXPECT_TRUE(mapped("ClientSecurityMenu"));
  toggle("CliAuthButton", true);
  choose("ClientSecurityMenu", "ClientSecurity128");
  set("HostAddress", "mainframe.example.com");
  set("HostPort", "23");
  toggle("HostSSLButton", true);
  EXPECT_TRUE(mapped("HostSecurityMenu"));
  choose("HostSecurityMenu", "HostSecurity256");
  set("Desc", "Lab clients");
  app_screenshot("tnrdd");
  press("OKButton");
  // A new redirection needs no delete, so the define goes alone.
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  const std::vector<unsigned char> b = blocks(kDefine)[0];
  ASSERT_EQ(b.size(), 872u);
  EXPECT_EQ(u16(b, 0), kDefine);
  expect_key(b, "10.5.5.5", 2323);
  EXPECT_EQ(b[14], 0);  // a dotted address
  EXPECT_EQ(text_at(b, 354, 32), "Lab clients");
  // "Lab clients" has 11 characters and fills 354 to 364, so its terminator is at 365.
  EXPECT_EQ(b[365], 0);
  // One byte carries two buttons, client SSL and client authentication; with SSL off it is 0.
  EXPECT_EQ(b[402], 2);  // SSL with client authentication
  EXPECT_EQ(b[403], 1);  // host SSL
  EXPECT_EQ(b[404], 1);  // the host is a host name
  EXPECT_EQ(text_at(b, 406, 256), "mainframe.example.com");
  EXPECT_EQ(u16(b, 662), 23);
  EXPECT_EQ(b[664], 4);  // 128-bit
  EXPECT_EQ(b[665], 6);  // 256-bit
  EXPECT_EQ(dialog(), nullptr);
  VGA_TN_REDIRECT *made = redirect("10.5.5.5", 2323);
  ASSERT_NE(made, nullptr);
  // The window selects the redirection just defined, so the user sees where it went.
  EXPECT_TRUE(made->viewer.selected);
}

TEST_F(TnRedirect, ADefaultRecordWithSslOffSendsLevelsZeroWhateverTheMenusShow) {
  open_new("", "2525", "10.9.0.7", "2525");
  // SSL has to be on while the level is chosen and off again afterwards. This leaves a real choice
  // in a hidden menu, which the define must not pick up.
  toggle("HostSSLButton", true);
  choose("HostSecurityMenu", "HostSecurity256");
  toggle("HostSSLButton", false);
  EXPECT_FALSE(mapped("HostSecurityMenu"));
  toggle("ClientSSLButton", true);
  choose("ClientSecurityMenu", "ClientSecurity56");
  toggle("ClientSSLButton", false);
  press("ApplyButton");
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  const std::vector<unsigned char> b = blocks(kDefine)[0];
  ASSERT_EQ(b.size(), 872u);
  expect_key(b, "", 2525);
  EXPECT_EQ(b[14], 0);
  EXPECT_EQ(b[402], 0);
  EXPECT_EQ(b[403], 0);
  EXPECT_EQ(b[404], 0);  // a dotted host address
  EXPECT_EQ(b[664], 0);
  EXPECT_EQ(b[665], 0);
  ASSERT_NE(redirect("", 2525), nullptr);
  // Apply on a new redirection: still a new one, ready for the next client port.
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->parent_item, nullptr);
  // The stored record is not tied to the dialog. If it were, the next port typed here would count
  // as a changed key and delete the record just made.
  EXPECT_EQ(redirect("", 2525)->gui_data.dialog, nullptr);
  // The port is emptied because the same key again would be a duplicate; the host is kept for the
  // next entry.
  EXPECT_EQ(app_text(field("ClientPort")), "");
  EXPECT_EQ(app_text(field("HostAddress")), "10.9.0.7");
}

TEST_F(TnRedirect, ADefineThatFailsAfterTheOldKeysDeleteSaysTheOldOneIsGone) {
  VGA_TN_REDIRECT *old = redirect("", 2525);
  ASSERT_NE(old, nullptr) << "left by the test before";
  ASSERT_TRUE(vga_display_tn_redirect_dialog(central(), old, 0));
  app_settle();
  EXPECT_TRUE(XmToggleButtonGetState(field("ClientDefaultButton")));
  EXPECT_EQ(app_text(field("ClientPort")), "2525");
  set("ClientPort", "2626");
  // Just the define is scripted to fail, so the delete of port 2525 before it goes through.
  nofsim::script_rc(kDefine, 0x0100, 0x12345678);
  press("OKButton");
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  // The caller owns the returned text and frees it once the comparison is done.
  char *text = vga_get_verb_error_message(kDefine, 0x0100, 0x12345678, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(b.text, box_text(vga_kit_failure_message(1), "s", text));
  std::free(text);
  EXPECT_EQ(redirect("", 2525), nullptr) << "the old key is gone";
  dismiss_boxes(dialog());
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  // The record is gone, so the dialog must let go of it. A kept link would make the next OK delete
  // a key that no longer exists.
  EXPECT_EQ(dialog()->parent_item, nullptr);
  // Again: the define alone, since the dialog no longer has a redirection.
  nofsim::clear_scripts();
  nofsim::clear_received();
  // The typed port 2626 is still in the field, so pressing OK again is enough.
  press("OKButton");
  EXPECT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_NE(redirect("", 2626), nullptr);
}

TEST_F(TnRedirect, AChangedClientPortDeletesTheOldRedirectionBeforeTheDefine) {
  VGA_TN_REDIRECT *old = redirect("10.5.5.5", 2323);
  ASSERT_NE(old, nullptr) << "left by the first test";
  ASSERT_TRUE(vga_display_tn_redirect_dialog(central(), old, 0));
  app_settle();
  EXPECT_EQ(app_text(field("ClientAddress")), "10.5.5.5");
  EXPECT_EQ(app_text(field("ClientPort")), "2323");
  EXPECT_EQ(app_text(field("HostAddress")), "mainframe.example.com");
  EXPECT_EQ(app_text(field("HostPort")), "23");
  EXPECT_TRUE(XmToggleButtonGetState(field("CliAuthButton")));
  EXPECT_TRUE(mapped("HostSecurityMenu"));
  // Only the host port: one define, no delete.
  set("HostPort", "2300");
  // Host settings are not part of the key, so the define replaces the stored redirection in place.
  press("ApplyButton");
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_EQ(u16(blocks(kDefine)[0], 662), 2300);
  EXPECT_EQ(dialog()->parent_item, redirect("10.5.5.5", 2323)) << "still linked after Apply";
  // The client port: the old redirection's delete, and the define only after its answer.
  nofsim::clear_received();
  set("ClientPort", "2424");
  // The delete's answer is held back so that the moment between the two verbs can be seen. If the
  // dialog sent both at once, the define would already be in the list below.
  nofsim::hold(kDelete);
  press("OKButton");
  EXPECT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDelete}));
  nofsim::release();
  app_settle();
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDelete, kDefine}));
  const std::vector<unsigned char> del = blocks(kDelete)[0];
  // The delete has the define's key at the same offsets, up to 353, and two more zero bytes.
  ASSERT_EQ(del.size(), 356u);
  EXPECT_EQ(u16(del, 0), kDelete);
  // The delete must carry the old port 2323, not the 2424 now in the field.
  expect_key(del, "10.5.5.5", 2323);
  EXPECT_TRUE(zero(del, 354, 356));
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  expect_key(def, "10.5.5.5", 2424);
  // The new record keeps the host port that Apply changed earlier, so the define is built from the
  // current settings.
  EXPECT_EQ(u16(def, 662), 2300);
  EXPECT_EQ(def[402], 2);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(redirect("10.5.5.5", 2323), nullptr);
  ASSERT_NE(redirect("10.5.5.5", 2424), nullptr);
}

TEST_F(TnRedirect, ChecksRefuseTheFieldsWithTheirOwnMessages) {
  struct Case {
    const char *address;  // "" for the default record, "-" for an empty address
    const char *port;
    const char *host;
    const char *host_port;
    NB_USHORT message;
  };
  const Case cases[] = {
      {"-", "2323", "10.9.0.5", "23", 1290},
      {"10.6.6.6", "", "10.9.0.5", "23", 1292},
      {"10.6.6.6", "0", "10.9.0.5", "23", 1293},           // unlike the access dialog, 0 is refused
      {"10.1.30.7", "992", "10.9.0.5", "23", 1295},        // the sample's redirection of that client
      {"branch.example.com", "23", "10.9.0.5", "23", 1296}, // an access entry of the client
      {"10.6.6.6", "2323", "", "23", 1297},
      {"10.6.6.6", "2323", "10.9.0.5", "", 1299},
      {"10.6.6.6", "2323", "10.9.0.5", "70000", 1300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    nofsim::clear_received();
    open_new(std::strcmp(c.address, "-") == 0 ? "" : c.address, c.port, c.host, c.host_port);
    // open_new takes an empty address as the default record. Turning the client button on
    // afterwards gives the wanted state: a named client whose address was never typed.
    if (std::strcmp(c.address, "-") == 0) toggle("ClientAddressButton", true);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.help, "tnrdd");
    // The port messages name the range 1 to 65535, the duplicate message names the client, and the
    // others take no values.
    if (c.message == 1293 || c.message == 1300) {
      EXPECT_EQ(b.text, box_text(c.message, "l l", 1ul, 65535ul));
    } else if (c.message == 1295) {
      EXPECT_EQ(b.text, box_text(c.message, "s", c.address));
    } else {
      EXPECT_EQ(b.text, box_text(c.message, ""));
    }
    // These checks come before any verb, so a refused field leaves the node untouched.
    EXPECT_TRUE(redirect_verbs().empty());
    dismiss_boxes(dialog());
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    // Closing the dialog gives the next case a new one, with no client button or text left from
    // this case.
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(TnRedirect, CopyPrefillsTheClientAndDefiningItUnchangedIsADuplicate) {
  VGA_TN_REDIRECT *sample = redirect("10.1.30.7", 992);
  ASSERT_NE(sample, nullptr);
  press_line(&central()->tn_redirect_viewer_root, &sample->viewer);
  vga_tnw_copy(window_widget("CopyButtonIcon"), nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->parent_item, nullptr) << "a copy is a new redirection";
  // The sample must not be linked to the copy, or a new port would move the sample instead of
  // adding a redirection.
  EXPECT_EQ(sample->gui_data.dialog, nullptr);
  EXPECT_EQ(app_text(field("ClientAddress")), "10.1.30.7");
  EXPECT_EQ(app_text(field("ClientPort")), "992");
  EXPECT_EQ(app_text(field("HostAddress")), "10.9.0.5");
  EXPECT_EQ(app_text(field("HostPort")), "992");
  EXPECT_TRUE(XmToggleButtonGetState(field("CliAuthButton")));
  EXPECT_TRUE(XmToggleButtonGetState(field("HostSSLButton")));
  // The copied key is still the sample's own, so OK without a change has to be refused as a
  // duplicate.
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1295, "s", "10.1.30.7"));
  EXPECT_TRUE(redirect_verbs().empty());
  // Another port: a new redirection beside the sample's, its settings copied.
  dismiss_boxes(dialog());
  set("ClientPort", "993");
  press("OKButton");
  ASSERT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  const std::vector<unsigned char> def = blocks(kDefine)[0];
  expect_key(def, "10.1.30.7", 993);
  // The description and both security levels come from the sample, though the test typed nothing
  // but a port.
  EXPECT_EQ(text_at(def, 354, 32), "Auditor through SSL");
  EXPECT_EQ(def[664], 4);
  EXPECT_EQ(def[665], 4);
  EXPECT_NE(redirect("10.1.30.7", 992), nullptr);
  EXPECT_NE(redirect("10.1.30.7", 993), nullptr);
}

TEST_F(TnRedirect, TheNodesRefusalsShowTheirOwnMessagesAndKeepTheDialog) {
  struct Case {
    NB_USHORT primary;
    NB_ULONG secondary;
    NB_USHORT message;
    const char *help;
  };
  // Each row pairs the node's return codes with the expected message. The third row gives 1296,
  // the same message the dialog's own access entry check uses. The last has another primary code
  // and a box without a help name.
  const Case cases[] = {{0x0100, 0x5580, 1301, "tnrdd"},
                        {0x0100, 0x553F, 1302, "tnrdd"},
                        {0x0100, 0x69FF0000, 1296, "tnrdd"},
                        {0x0610, 0, 1452, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    nofsim::clear_scripts();
    nofsim::script_rc(kDefine, c.primary, c.secondary);
    // These values pass the dialog's own checks, so the define reaches the node and the answer is
    // the scripted one.
    open_new("10.7.7.7", "3000", "10.9.0.8", "23");
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.type, VGA_BOX_ERROR);
    EXPECT_EQ(b.text, box_text(c.message, ""));
    EXPECT_EQ(b.help, c.help);
    dismiss_boxes(dialog());
    // After a refused define the user can correct and try again: OK works and the typed port is
    // still there.
    EXPECT_TRUE(XtIsSensitive(field("OKButton")));
    EXPECT_EQ(app_text(field("ClientPort")), "3000");
    EXPECT_EQ(redirect("10.7.7.7", 3000), nullptr);
    vga_close_children(dialog(), 1, 1);
    app_settle();
  }
}

TEST_F(TnRedirect, ARedirectionAnotherAdministratorDeletedIsDefinedAloneFromItsOpenDialog) {
  VGA_TN_REDIRECT *shown = redirect("10.5.5.5", 2424);
  ASSERT_NE(shown, nullptr) << "left by the tests before";
  ASSERT_TRUE(vga_display_tn_redirect_dialog(central(), shown, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // Another administrator's delete of it, built from the delete's table.
  std::vector<unsigned char> del(356, 0);
  // The block starts as zeros, so the default record flag at 12 and the end of the address need no
  // further work.
  del[0] = 0x9D;
  del[1] = 0xF0;
  std::memcpy(&del[15], "10.5.5.5", 8);
  // 2424 is 0x0978: 0x78 at 272 and 0x09 at 273.
  del[272] = 2424 & 0xFF;
  del[273] = 2424 >> 8;
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary)) << primary;
  // The program did not send this delete and learns of it later, so the test runs it until the
  // record leaves the tree or the time is up.
  ASSERT_TRUE(app_run_until([&] { return redirect("10.5.5.5", 2424) == nullptr; }, 5000));
  ASSERT_NE(dialog(), nullptr) << "the dialog stays open without its redirection";
  // The dialog's link must be cleared together with the record, or it would point at a deleted
  // one.
  EXPECT_EQ(dialog()->parent_item, nullptr);
  // Its new key: a define alone, no delete of the redirection that is gone.
  nofsim::clear_received();
  set("ClientPort", "2525");
  press("OKButton");
  // Port 2525 differs from the 2424 the dialog was opened with. That would normally mean a delete
  // first, but there is no longer an old record to delete.
  EXPECT_EQ(redirect_verbs(), (std::vector<NB_USHORT>{kDefine}));
  EXPECT_FALSE(box_of(dialog()).open);
  EXPECT_NE(redirect("10.5.5.5", 2525), nullptr);
}

TEST_F(TnRedirect, ADefaultRecordOnAPortItsAccessEntryUsesIsRefusedBeforeAnyVerb) {
  // The sample's default record redirection on port 23 goes first (the
  // window's delete), else the duplicate check would answer.
  VGA_TN_REDIRECT *sample = redirect("", 23);
  ASSERT_NE(sample, nullptr);
  press_line(&central()->tn_redirect_viewer_root, &sample->viewer);
  vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
  app_settle();
  // The window asks before it deletes; the question belongs to the TN window, not to the dialog.
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  app_settle();
  ASSERT_EQ(redirect("", 23), nullptr);
  // The window's own delete is dropped from the record, so the empty list checked at the end
  // speaks for the dialog alone.
  nofsim::clear_received();
  open_new("", "23", "10.9.0.5", "23");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  // With the duplicate out of the way, the default record's access entry on port 23 is what
  // refuses the new redirection.
  EXPECT_EQ(b.text, box_text(1296, ""));
  EXPECT_TRUE(redirect_verbs().empty());
}

// It restarts the program; it stays the last test of the suite.
TEST_F(TnRedirect, WhatTheDialogDefinedSurvivesARestart) {
  // The domain is copied while the program still runs, and both the simulated node and the new
  // program then start from that copy.
  const std::string kept = copy_domain("tnrdd-restart", nofsim::domain_dir());
  ASSERT_FALSE(kept.empty());
  take_records();
  app_finish();
  ASSERT_TRUE(nofsim::reset(kept));
  ASSERT_TRUE(app_start_built({}, kept));
  ASSERT_NE(central(), nullptr);
  EXPECT_EQ(redirect("10.5.5.5", 2323), nullptr);
  EXPECT_EQ(redirect("10.5.5.5", 2424), nullptr);
  EXPECT_EQ(redirect("", 23), nullptr);
  VGA_TN_REDIRECT *r = redirect("10.5.5.5", 2525);
  ASSERT_NE(r, nullptr);
  // The entry at its own offsets (the define block's less 8).
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r->vcb + 346)), "Lab clients");
  // Define offset 402 less 8 is 394. In the same way 403 to 395, 404 to 396, 406 to 398, 662 to
  // 654 and 664 to 656.
  EXPECT_EQ(r->vcb[394], 2);
  EXPECT_EQ(r->vcb[395], 1);
  EXPECT_EQ(r->vcb[396], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r->vcb + 398)), "mainframe.example.com");
  // 2300 is 8 * 256 + 252. It was set by an Apply on port 2323 and has come through two changes of
  // the client port.
  EXPECT_EQ(r->vcb[654] | (r->vcb[655] << 8), 2300);
  EXPECT_EQ(r->vcb[656], 4);
  EXPECT_EQ(r->vcb[657], 6);
  EXPECT_EQ(redirect("", 2525), nullptr);
  // The default record's move from 2525 to 2626 was saved too, with host SSL still off.
  ASSERT_NE(redirect("", 2626), nullptr);
  EXPECT_EQ(redirect("", 2626)->vcb[395], 0);
  EXPECT_NE(redirect("10.1.30.7", 993), nullptr);
}

}  // namespace
