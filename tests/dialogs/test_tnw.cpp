// The TN server window in the running program over the sample domain: the
// toolbar hints by pane and selection, the window manager's sash entries,
// Copy by pane, the association pane's delete walk and the redirection
// delete, each delete block checked byte by byte at its table's offsets.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdarg>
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
#include "vga/services/vgatnd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"

namespace {

// Opcodes by which blocks() separates the two kinds of delete from the other verbs received.
constexpr NB_USHORT kDeleteAssoc = 0xF096;
constexpr NB_USHORT kDeleteRedirect = 0xF09D;
// Associations the walk's test adds (display LU, printer LU).
const char *const kPair1[] = {"HDSP0002", "HDSP0004"};
// The first pair reversed: each LU is the display of one association and the printer of the other.
// A delete that matched on the printer LU would therefore hit the wrong row.
const char *const kPair2[] = {"HDSP0004", "HDSP0002"};

// A catalog message with its values on one line, as the message bar shows it.
std::string plain(NB_USHORT message, const char *kinds, ...) {
  // Expected texts are built through the program's own catalog and formatter, so the tests depend
  // on message numbers and values, not on wording. The kinds string must match the arguments: "i"
  // takes an integer, "cs" a width and a string, "es" a length and EBCDIC bytes.
  char text[1024];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  va_end(args);
  return text;
}

// The tests share one program and the node "central". SetUp makes sure that its TN window is open,
// and each test finds rows through the store's trees and presses them in the viewers.
class TnWindow : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    // The node window is opened before the TN window. A fatal failure in SetUp keeps the test body
    // from running, so the tests can rely on window() not being null.
    ASSERT_NE(open_node_window("central"), nullptr);
    ASSERT_TRUE(vga_display_tn_window(central()));
    app_settle();
    ASSERT_NE(window(), nullptr);
    // Cleared last, so that verbs sent while the windows opened are not counted by a test.
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // Definition dialogs are dealt with before the window's own boxes. Each has its boxes
    // dismissed before it is closed.
    for (NB_USHORT id : {VGA_UID_TND, VGA_UID_TNASD}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    if (VGA_DIALOG_DESC *w = window()) dismiss_boxes(w);
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // Read from the node on each call instead of being cached, so it is null as soon as the node no
  // longer refers to a window.
  static VGA_DIALOG_DESC *window() { return central() ? central()->gui_data.tn_window : nullptr; }
  // Needs an open window, since it goes through window() without a check.
  static Widget window_widget(const char *role) {
    std::string name = std::string("*tnw") + role;
    return XtNameToWidget(window()->main_widget, name.c_str());
  }
  static VGA_DIALOG_DESC *open_dialog(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static std::string dialog_text(VGA_DIALOG_DESC *d, const char *name) {
    Widget w = XtNameToWidget(d->main_widget, name);
    // A missing widget gives a text such as "(no *tndPort)", so a failed comparison names the
    // widget instead of crashing on a null one.
    return w ? app_text(w) : std::string("(no ") + name + ")";
  }

  // An empty address asks for the default record. The outer tree holds clients and each client
  // holds a tree of sessions keyed by port.
  static VGA_TN_SESS *sess(const char *address, NB_USHORT port) {
    for (auto *c = static_cast<VGA_TN_CLIENT *>(AVL_FIRST(central()->tn_client_tree)); c;
         c = static_cast<VGA_TN_CLIENT *>(ntl_avl_next(&c->leaf))) {
      const bool is_default = VGA_TN_CLIENT_ENTRY::default_record::get(c->vcb) != 0;
      // The default flag is tested on both sides, so an address search cannot match the default
      // record, whatever its address field contains.
      const bool same = address[0] == '\0' ? is_default
                                           : !is_default && std::strcmp(reinterpret_cast<const char *>(c->vcb + 6),
                                                                        address) == 0;
      // The first matching client settles the result. If it has no session on this port, the
      // answer is null and no other client is tried.
      if (same) return static_cast<VGA_TN_SESS *>(ntl_avl_find(&c->sess_tree, &port));
    }
    return nullptr;
  }
  static VGA_TN_ASSOC *assoc(const char *display) {
    // The tree's key is the display LU name as 8 EBCDIC bytes; the printer LU takes no part in the
    // lookup.
    std::vector<unsigned char> key = ebcdic(display, 8);
    return static_cast<VGA_TN_ASSOC *>(ntl_avl_find(&central()->tn_assoc_tree, key.data()));
  }
  // Walks the tree in order and compares decoded keys, so that callers can give a readable
  // address. Redirections have one flat tree, with the port as part of each record's key.
  static VGA_TN_REDIRECT *redirect(const char *address, NB_USHORT port) {
    for (auto *r = static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(central()->tn_redirect_tree)); r;
         r = static_cast<VGA_TN_REDIRECT *>(ntl_avl_next(&r->leaf))) {
      NB_USHORT is_default = 0, p = 0;
      char a[256];
      vga_tnw_redirect_key(r, &is_default, a, &p);
      if (p != port) continue;
      // For an empty address the flag alone decides: redirect("", 23) finds the default record on
      // port 23. Otherwise the record must not be the default one and its address must be equal.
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
  // Two-byte fields of a block lie low byte first: 992 is 0x03E0, stored as 0xE0, 0x03.
  static NB_USHORT u16(const std::vector<unsigned char> &b, std::size_t at) {
    return static_cast<NB_USHORT>(b[at] | (b[at + 1] << 8));
  }
  static std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = at; i < at + n && b[i] != 0; ++i) s += static_cast<char>(b[i]);
    return s;
  }
  // The range is half open: from is checked, to is not.
  static bool zero(const std::vector<unsigned char> &b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (b[i] != 0) return false;
    return true;
  }
  // The message bar while the pointer is over a toolbar button.
  static std::string hint(const char *button) {
    Widget w = window_widget(button);
    // Calls the button's action with a made-up event, so the hint does not depend on where the
    // real pointer is. The text is read back at once, without running the event loop.
    XEvent ev{};
    ev.type = EnterNotify;
    XtCallActionProc(w, "vga_tnw_enter_button", &ev, nullptr, 0);
    return app_text(window_widget("MessageBar"));
  }
  static void leave(const char *button) {
    XEvent ev{};
    ev.type = LeaveNotify;
    XtCallActionProc(window_widget(button), "vga_tnw_leave_button", &ev, nullptr, 0);
  }
  // The address column of the hints: 24 characters, blank padded.
  static std::string column(const char *address) {
    std::string s(address);
    s.resize(24, ' ');
    return s;
  }
  // Sends the window manager's menu entry (a protocol of _MOTIF_WM_MESSAGES).
  static void wm_entry(const char *atom) {
    XClientMessageEvent ev{};
    ev.type = ClientMessage;
    ev.display = gvga_display;
    ev.window = XtWindow(window()->shell);
    ev.message_type = XInternAtom(gvga_display, "_MOTIF_WM_MESSAGES", False);
    // Format 32 means that the data is passed as longs: the protocol's atom first, then the time.
    ev.format = 32;
    ev.data.l[0] = static_cast<long>(XInternAtom(gvga_display, atom, False));
    ev.data.l[1] = CurrentTime;
    // With no event mask, the X server sends the event to the client that created the window,
    // which is this program. It therefore comes back through the normal event loop.
    XSendEvent(gvga_display, ev.window, False, NoEventMask, reinterpret_cast<XEvent *>(&ev));
    // Pushes the request out of Xlib's buffer. The caller must still run the event loop before the
    // entry takes effect.
    XFlush(gvga_display);
  }
  // The paned window's managed sashes (it names them "Sash"), the upper first.
  static std::vector<Widget> sashes() {
    std::vector<Widget> out;
    WidgetList children = nullptr;
    Cardinal count = 0;
    // The child list belongs to the paned window and must not be freed or changed. It holds the
    // panes as well as the sashes, hence the filter by name.
    XtVaGetValues(window_widget("Panes"), XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i)
      if (std::strcmp(XtName(children[i]), "Sash") == 0 && XtIsManaged(children[i])) out.push_back(children[i]);
    // Sorted by vertical position, because the child order says nothing certain about which sash
    // is on top.
    std::sort(out.begin(), out.end(), [](Widget a, Widget b) {
      Position ya = 0, yb = 0;
      XtVaGetValues(a, XmNy, &ya, nullptr);
      XtVaGetValues(b, XmNy, &yb, nullptr);
      return ya < yb;
    });
    return out;
  }
  static bool traversable(Widget w) {
    Boolean on = False;
    XtVaGetValues(w, XmNtraversalOn, &on, nullptr);
    return on != False;
  }
};

TEST_F(TnWindow, TheToolbarHintsNameTheSelectedRowOfTheSelectedPane) {
  // One row to press and the full text expected in the message bar for each of the four buttons.
  struct Case {
    const char *what;
    VGA_VIEWER_ROOT *root;
    VGA_VIEWER_ITEM *row;
    std::string add, del, modify, copy;
  };
  VGA_TN_SESS *default_sess = sess("", 23);
  VGA_TN_SESS *branch = sess("branch.example.com", 992);
  VGA_TN_ASSOC *a = assoc("HDSP0003");
  VGA_TN_REDIRECT *rd = redirect("", 23);
  VGA_TN_REDIRECT *ra = redirect("10.1.30.7", 992);
  // Checked before the table is built, because the table takes the address of each record's viewer
  // item.
  ASSERT_TRUE(default_sess && branch && a && rd && ra);
  const std::vector<unsigned char> display = ebcdic("HDSP0003", 8);
  const std::string col = column("branch.example.com");
  const std::string rcol = column("10.1.30.7");
  // The message number depends on the kind of key. Default rows name just the port, address rows
  // the padded address and the port, and association rows the display LU. The add hint depends on
  // the pane alone.
  const Case cases[] = {
      {"default access row", &central()->tn_sess_viewer_root, &default_sess->viewer, plain(1317, ""),
       plain(1324, "i", 23), plain(1328, "i", 23), plain(1320, "i", 23)},
      {"address access row", &central()->tn_sess_viewer_root, &branch->viewer, plain(1317, ""),
       plain(1323, "cs i", 24, col.c_str(), 992), plain(1327, "cs i", 24, col.c_str(), 992),
       plain(1319, "cs i", 24, col.c_str(), 992)},
      {"association row", &central()->tn_assoc_viewer_root, &a->viewer, plain(1316, ""),
       plain(1321, "es", 8, display.data()), plain(1326, "es", 8, display.data()),
       plain(1318, "es", 8, display.data())},
      {"default redirection row", &central()->tn_redirect_viewer_root, &rd->viewer, plain(1334, ""),
       plain(1338, "i", 23), plain(1341, "i", 23), plain(1336, "i", 23)},
      {"address redirection row", &central()->tn_redirect_viewer_root, &ra->viewer, plain(1334, ""),
       plain(1337, "cs i", 24, rcol.c_str(), 992), plain(1340, "cs i", 24, rcol.c_str(), 992),
       plain(1335, "cs i", 24, rcol.c_str(), 992)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Pressing a row without a modifier selects it and its pane, which decides the set of hints
    // that follows.
    press_line(c.root, c.row);
    EXPECT_EQ(hint("AddButtonIcon"), c.add);
    EXPECT_EQ(hint("DeleteButtonIcon"), c.del);
    EXPECT_EQ(hint("ZoomButtonIcon"), c.modify);
    EXPECT_EQ(hint("CopyButtonIcon"), c.copy);
    leave("CopyButtonIcon");
    EXPECT_EQ(app_text(window_widget("MessageBar")), "");
  }
  // Several rows: delete says so, modify and copy say nothing.
  struct Several {
    VGA_VIEWER_ROOT *root;
    VGA_VIEWER_ITEM *first, *second;
    NB_USHORT del;
  };
  VGA_TN_SESS *branch23 = sess("branch.example.com", 23);
  ASSERT_NE(branch23, nullptr);
  for (const Several &s : {Several{&central()->tn_sess_viewer_root, &default_sess->viewer, &branch23->viewer, 1325},
                           Several{&central()->tn_redirect_viewer_root, &rd->viewer, &ra->viewer, 1339}}) {
    SCOPED_TRACE(s.del);
    press_line(s.root, s.first);
    // Control adds the row to the selection; a plain press would have replaced the first one.
    press_line(s.root, s.second, ControlMask);
    ASSERT_EQ(s.root->select_count, 2);
    EXPECT_EQ(hint("DeleteButtonIcon"), plain(s.del, ""));
    // The bar still held the delete hint, as no leave came between. An empty bar therefore shows
    // that entering modify clears it.
    EXPECT_EQ(hint("ZoomButtonIcon"), "");
    EXPECT_EQ(hint("CopyButtonIcon"), "");
    // Modify works on a single row, so it goes insensitive with two, while delete can walk through
    // several.
    EXPECT_FALSE(XtIsSensitive(window_widget("ZoomButtonIcon")));
    EXPECT_TRUE(XtIsSensitive(window_widget("DeleteButtonIcon")));
    leave("CopyButtonIcon");
  }
}

TEST_F(TnWindow, TheSashEntriesMakeTheirSashTraversableAndLeaveNoPaneSelected) {
  std::vector<Widget> s = sashes();
  ASSERT_EQ(s.size(), 2u) << "three panes, two sashes";
  // Both start outside keyboard traversal, so a change seen later comes from the menu entry.
  EXPECT_FALSE(traversable(s[0]));
  EXPECT_FALSE(traversable(s[1]));
  struct Case {
    const char *atom;
    int sash;
  };
  for (const Case &c : {Case{"_VGA_RESIZE_TOP_SASH", 0}, Case{"_VGA_RESIZE_BOTTOM_SASH", 1}}) {
    SCOPED_TRACE(c.atom);
    VGA_TN_SESS *first = sess("", 23);
    ASSERT_NE(first, nullptr);
    // A row is selected again in each round, since the previous entry left no pane selected. The
    // sensitive add button confirms the starting point.
    press_line(&central()->tn_sess_viewer_root, &first->viewer);
    ASSERT_TRUE(XtIsSensitive(window_widget("AddButtonIcon")));
    wm_entry(c.atom);
    // The message travels through the X server, so its effect is waited for and not expected at
    // once.
    ASSERT_TRUE(app_run_until([&] { return traversable(s[c.sash]); }, 5000));
    // 1 - sash is the other one. In the second round this also shows that the top sash was taken
    // out of traversal again.
    EXPECT_FALSE(traversable(s[1 - c.sash]));
    // The root's count and the row's own flag are separate records of the selection, and both have
    // to be reset.
    EXPECT_EQ(central()->tn_sess_viewer_root.select_count, 0);
    EXPECT_FALSE(first->viewer.selected);
    // No pane is selected: every command of the toolbar is off.
    EXPECT_FALSE(XtIsSensitive(window_widget("AddButtonIcon")));
    EXPECT_FALSE(XtIsSensitive(window_widget("DeleteButtonIcon")));
    EXPECT_FALSE(XtIsSensitive(window_widget("ZoomButtonIcon")));
    EXPECT_FALSE(XtIsSensitive(window_widget("CopyButtonIcon")));
  }
}

TEST_F(TnWindow, CopyOpensTheSelectedPanesDialogPrefilledAsANewDefinition) {
  // An access entry of a client address: port, LU and settings, not the address.
  VGA_TN_SESS *s = sess("branch.example.com", 992);
  ASSERT_NE(s, nullptr);
  press_line(&central()->tn_sess_viewer_root, &s->viewer);
  // Calls the toolbar's callback directly with the icon as its widget; which dialog opens follows
  // from the pane selected by the press.
  vga_tnw_copy(window_widget("CopyButtonIcon"), nullptr, nullptr);
  app_settle();
  VGA_DIALOG_DESC *d = open_dialog(VGA_UID_TND);
  ASSERT_NE(d, nullptr);
  // A dialog with no parent item is not tied to an existing entry, so its OK would define a new
  // one instead of changing the copied one.
  EXPECT_EQ(d->parent_item, nullptr);
  EXPECT_EQ(s->gui_data.dialog, nullptr) << "the entry keeps no dialog of its own";
  EXPECT_EQ(dialog_text(d, "*tndPort"), "992");
  EXPECT_EQ(dialog_text(d, "*tndLU"), "HDSP0004");
  EXPECT_EQ(dialog_text(d, "*tndClientAddress"), "");
  EXPECT_TRUE(XmToggleButtonGetState(XtNameToWidget(d->main_widget, "*tndSSLButton")));
  // Closed before the next copy, which is made from another pane and opens another kind of dialog.
  vga_close_children(d, 1, 1);
  app_settle();
  // An association: both LUs.
  VGA_TN_ASSOC *a = assoc("HDSP0003");
  ASSERT_NE(a, nullptr);
  press_line(&central()->tn_assoc_viewer_root, &a->viewer);
  vga_tnw_copy(window_widget("CopyButtonIcon"), nullptr, nullptr);
  app_settle();
  d = open_dialog(VGA_UID_TNASD);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parent_item, nullptr);
  // Unlike the access entry, the copied association keeps its key, the display LU, in the field.
  EXPECT_EQ(dialog_text(d, "*tnasdDisplayLU"), "HDSP0003");
  EXPECT_EQ(dialog_text(d, "*tnasdPrinterLU"), "HPRT0001");
  EXPECT_EQ(dialog_text(d, "*tnasdDesc"), "Warehouse display and printer");
}

TEST_F(TnWindow, TheAssociationWalkAsksPerRowAndDeletesEachByItsDisplayLu) {
  // Two more associations, through the association dialog.
  for (const char *const *pair : {kPair1, kPair2}) {
    ASSERT_TRUE(vga_display_tn_assoc_dialog(central(), nullptr, 0));
    app_settle();
    VGA_DIALOG_DESC *d = open_dialog(VGA_UID_TNASD);
    ASSERT_NE(d, nullptr);
    // Fills the display LU on the first pass and the printer LU on the second; each field is
    // emptied before typing.
    for (int i = 0; i < 2; ++i) {
      Widget w = XtNameToWidget(d->main_widget, i == 0 ? "*tnasdDisplayLU" : "*tnasdPrinterLU");
      ASSERT_NE(w, nullptr);
      XmTextFieldSetString(w, const_cast<char *>(""));
      app_type(w, pair[i]);
    }
    app_press(XtNameToWidget(d->main_widget, "*tnasdOKButton"));
    app_settle();
    // No box after OK means that the definition was accepted.
    ASSERT_FALSE(box_of(d).open) << box_of(d);
  }
  ASSERT_NE(assoc("HDSP0002"), nullptr);
  ASSERT_NE(assoc("HDSP0004"), nullptr);
  // Drops the defines just sent, so that the walk's blocks are counted from zero.
  nofsim::clear_received();
  VGA_VIEWER_ROOT *root = &central()->tn_assoc_viewer_root;
  // The first press replaces any selection and the other two add to it. The walk is expected to
  // ask in the order HDSP0002, HDSP0003, HDSP0004.
  press_line(root, &assoc("HDSP0002")->viewer);
  press_line(root, &assoc("HDSP0003")->viewer, ControlMask);
  press_line(root, &assoc("HDSP0004")->viewer, ControlMask);
  ASSERT_EQ(root->select_count, 3);
  vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
  app_settle();
  Box q = box_of(window());
  ASSERT_TRUE(q.open);
  // Yes to all and No are offered because three rows are selected.
  EXPECT_TRUE(q.ok_to_all);
  EXPECT_TRUE(q.no);
  EXPECT_EQ(q.help, "tnw");
  const std::vector<unsigned char> d2 = ebcdic("HDSP0002", 8), d3 = ebcdic("HDSP0003", 8), d4 = ebcdic("HDSP0004", 8);
  EXPECT_EQ(q.text, box_text(1311, "es", 8, d2.data()));
  // No to the first: the second is asked about; yes deletes it alone.
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_NO));
  app_settle();
  q = box_of(window());
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.text, box_text(1311, "es", 8, d3.data()));
  // Moving past the refused row must not have sent a delete for it.
  EXPECT_TRUE(blocks(kDeleteAssoc).empty());
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  app_settle();
  std::vector<std::vector<unsigned char>> del = blocks(kDeleteAssoc);
  ASSERT_EQ(del.size(), 1u);
  // 12 bytes in front and the 8-byte display LU name. The printer LU is not part of the block.
  ASSERT_EQ(del[0].size(), 20u);
  EXPECT_EQ(u16(del[0], 0), kDeleteAssoc);
  EXPECT_EQ(std::vector<unsigned char>(del[0].begin() + 12, del[0].end()), d3);
  // Then the third, with yes.
  q = box_of(window());
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.text, box_text(1311, "es", 8, d4.data()));
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
  app_settle();
  // The list still includes the first delete, so the new one is at index 1.
  del = blocks(kDeleteAssoc);
  ASSERT_EQ(del.size(), 2u);
  EXPECT_EQ(std::vector<unsigned char>(del[1].begin() + 12, del[1].end()), d4);
  // After the last row the walk ends without another question.
  EXPECT_FALSE(box_of(window()).open);
  EXPECT_NE(assoc("HDSP0002"), nullptr) << "answered no";
  EXPECT_EQ(assoc("HDSP0003"), nullptr);
  EXPECT_EQ(assoc("HDSP0004"), nullptr);
  // One selected row: only yes and cancel; yes to all is not offered.
  nofsim::clear_received();
  // A fresh press leaves one row selected: the one that was answered with No and is still there.
  press_line(root, &assoc("HDSP0002")->viewer);
  vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
  app_settle();
  q = box_of(window());
  ASSERT_TRUE(q.open);
  EXPECT_FALSE(q.ok_to_all);
  EXPECT_FALSE(q.no);
  ASSERT_TRUE(answer_box(window(), VGA_ANSWER_CANCEL));
  app_settle();
  // Cancel sends nothing, and the association stays in the store.
  EXPECT_TRUE(blocks(kDeleteAssoc).empty());
  EXPECT_NE(assoc("HDSP0002"), nullptr);
}

TEST_F(TnWindow, TheRedirectionDeleteNamesItsClientKeyAtTheTablesOffsets) {
  // The two cases differ in how the key is written: an address with flag 0, or an empty address
  // field with flag 1.
  struct Case {
    const char *address;  // "" for the default record
    NB_USHORT port;
  };
  for (const Case &c : {Case{"10.1.30.7", 992}, Case{"", 23}}) {
    SCOPED_TRACE(c.port);
    nofsim::clear_received();
    VGA_TN_REDIRECT *r = redirect(c.address, c.port);
    ASSERT_NE(r, nullptr);
    press_line(&central()->tn_redirect_viewer_root, &r->viewer);
    vga_tnw_delete(window_widget("DeleteButtonIcon"), nullptr, nullptr);
    app_settle();
    Box q = box_of(window());
    ASSERT_TRUE(q.open);
    // The question names the default record by a catalog text, since it has no address to show.
    const std::string shown = c.address[0] ? std::string(c.address) : box_text(1313, "");
    EXPECT_EQ(q.text, box_text(1332, "s i", shown.c_str(), static_cast<int>(c.port)));
    ASSERT_TRUE(answer_box(window(), VGA_ANSWER_OK));
    app_settle();
    std::vector<std::vector<unsigned char>> del = blocks(kDeleteRedirect);
    // The list is cleared at the start of each case, so one block is expected both times.
    ASSERT_EQ(del.size(), 1u);
    const std::vector<unsigned char> &b = del[0];
    ASSERT_EQ(b.size(), 356u);
    EXPECT_EQ(u16(b, 0), kDeleteRedirect);
    // The default-record flag is a two-byte field and is compared as a whole.
    EXPECT_EQ(u16(b, 12), c.address[0] ? 0 : 1);
    EXPECT_EQ(b[14], 0);  // address format: an IP address (0 for the default record too)
    EXPECT_EQ(text_at(b, 15, 256), c.address);
    EXPECT_TRUE(zero(b, 15 + std::strlen(c.address), 271));
    EXPECT_EQ(u16(b, 272), c.port);
    EXPECT_TRUE(zero(b, 274, 356)) << "the rest of the key part and the block's end are zero";
    // The delete reaches the store as well: the same lookup that found the record now returns
    // null.
    EXPECT_EQ(redirect(c.address, c.port), nullptr);
  }
}

}  // namespace
