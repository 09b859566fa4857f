// The node context-add dialog in the running program over the sample
// domain: what Add in the connectivity pane preselects for each kind of
// selected line (a table of cases), the modes of the Port and Link Station
// entries, and what OK opens through the table of display procedures, with
// the refusals when the port or PU went away while the dialog was open.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

// What OK asked to open (the kinds the tests record in place of their dialogs).
std::vector<VGA_NODEW_OPEN_REQUEST> g_opened;
// Takes the place of the program's display procedures. The request is copied into g_opened, so a
// test can still read its fields after OK has closed the dialog that made it.
NB_USHORT record_open(const VGA_NODEW_OPEN_REQUEST &request) {
  g_opened.push_back(request);
  return 1;
}
// SetUp and TearDown both walk this list, so a kind added here is both replaced and put back. Each
// kind also serves as the index into saved_ and must stay below VGA_NODEW_OPEN_COUNT.
const NB_USHORT kRecorded[] = {VGA_NODEW_OPEN_SDLC_PORT, VGA_NODEW_OPEN_QLLC_PORT, VGA_NODEW_OPEN_LLC2_PORT,
                               VGA_NODEW_OPEN_CHNL_PORT, VGA_NODEW_OPEN_IP_PORT,   VGA_NODEW_OPEN_SDLC_LS,
                               VGA_NODEW_OPEN_QLLC_LS,   VGA_NODEW_OPEN_LLC2_LS,   VGA_NODEW_OPEN_CHNL_LS,
                               VGA_NODEW_OPEN_IP_LS,     VGA_NODEW_OPEN_PU,        VGA_NODEW_OPEN_LU03,
                               VGA_NODEW_OPEN_LU62,      VGA_NODEW_OPEN_DOWN_LU};

// Runs each test against the node window of "central", with the display procedures swapped for
// record_open. The static helpers look the dialog and its widgets up afresh on each call, so a
// test keeps no widget pointers from one dialog to the next. The program is started once for the
// whole suite.
class NodeContextAdd : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }
  void SetUp() override {
    RunningProgram::SetUp();
    window_ = open_node_window("central");
    ASSERT_NE(window_, nullptr);
    for (NB_USHORT kind : kRecorded) {
      // The current procedure has to be read before the recorder goes in. The other way round,
      // saved_ would hold record_open itself and TearDown would leave it installed.
      saved_[kind] = vga_get_open_proc(kind);
      vga_set_open_proc(kind, record_open);
    }
    // The list lives at file scope and outlasts the fixture object, so requests from an earlier
    // test would otherwise be counted in this one.
    g_opened.clear();
  }
  // A test that stops at a failed ASSERT can leave its dialog or a message box on the screen. Both
  // are cleared away here, before the base class does its own teardown.
  void TearDown() override {
    for (NB_USHORT kind : kRecorded) vga_set_open_proc(kind, saved_[kind]);
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_NCTXD)) vga_close_children(d, 1, 1);
    dismiss_boxes(&window_->common);
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  // Gives the last entry of the displayed dialogs of this kind, or null when there is none. The
  // tests use the null to check that OK or Cancel closed the dialog.
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_NCTXD);
    return open.empty() ? nullptr : open.back();
  }
  // Finds a widget by its role: "LSButton" becomes "*nctxdLSButton", where the asterisk lets Xt
  // match at any depth below the main widget. Gives null when no dialog is displayed or no widget
  // has that name.
  static Widget w(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*nctxd") + role).c_str()) : nullptr;
  }
  static bool set(const char *role) { return XmToggleButtonGetState(w(role)) != 0; }
  static bool managed(const char *role) { return XtIsManaged(w(role)) != 0; }
  // XtIsSensitive also looks at the ancestors, so a widget inside a greyed row counts as
  // insensitive even if its own resource is still on.
  static bool sensitive(const char *role) { return XtIsSensitive(w(role)) != 0; }
  // The entry an option menu shows.
  static Widget shown(const char *menu) {
    // The result is the entry's widget itself, so it can be compared with w(...) as well as read
    // for its label.
    Widget entry = nullptr;
    XtVaGetValues(w(menu), XmNmenuHistory, &entry, nullptr);
    return entry;
  }
  // The entries of an option menu's pane.
  static std::vector<Widget> entries(const char *menu) {
    Widget pane = nullptr;
    XtVaGetValues(w(menu), XmNsubMenuId, &pane, nullptr);
    std::vector<Widget> out;
    if (pane == nullptr) return out;
    // Xt hands back the pane's own child array, not a copy. It must not be freed, and the widgets
    // are copied into a vector so that callers don't depend on it.
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) {
      // Xt destroys widgets in two phases, so an entry already marked for destruction can still
      // stand in its parent's child list. Counting it would give labels the menu no longer offers.
      if (!children[i]->core.being_destroyed) out.push_back(children[i]);
    }
    return out;
  }
  // A label's text: with an 8-character name (blank padded, as the records hold it).
  static std::string text(NB_USHORT message, const char *kinds = "", const char *name = nullptr) {
    // Without a name the message is built from its number and kinds alone. With one, "TRP0"
    // becomes TRP0 and four blanks, and a name over 8 characters is cut. The buffer has no
    // terminating null, which is why the length 8 is passed along with it.
    if (name == nullptr) return box_text(message, kinds);
    char padded[8];
    std::memset(padded, ' ', 8);
    std::memcpy(padded, name, std::min<std::size_t>(std::strlen(name), 8));
    return box_text(message, kinds, 8, padded);
  }
  // The message number within the set is the card type itself. catgets returns the empty default
  // when the catalog has no such message.
  static std::string card_name(NB_ULONG card_type) {
    return catgets(gvga_catalog, VGA_CARD_SET, static_cast<int>(card_type), "");
  }
  // Add in the connectivity pane with a line selected (none: nothing).
  void add_with(VGA_VIEWER_ITEM *line) {
    VGA_VIEWER_ROOT *links = &central()->connectivity_viewer_root;
    if (line != nullptr) {
      press_line(links, line);
    } else {
      // An earlier call may have left a line selected, so the empty selection is set up explicitly
      // here and not taken for granted.
      vga_nodew_clear_selection(central());
      vga_nodew_pane_selection(window_, vga_nodew_pane_form(window_, VGA_NODEW_PANE_LINKS));
    }
    // The callback is called directly with the widget it belongs to. The Port and Link Station
    // tests call the same function with their menu items, so the widget passed is what tells the
    // modes apart.
    vga_nodew_add_items(window_->button_add_icon, nullptr, nullptr);
    app_settle();
  }
  // Settles after the press so that the closing of the dialog and the call of the display
  // procedure are done before the test checks either.
  void ok() {
    app_press(w("OKButton"));
    app_settle();
  }
  // Finds a connectivity line by type and name, or gives null. Port and link station names are
  // compared over the length given, so "TRP0" matches a blank-padded record; a name passed here
  // should not be the beginning of another one of that type. PU and LU names are compared as 8
  // whole bytes of EBCDIC.
  VGA_VIEWER_ITEM *line(NB_UCHAR type, const char *name) {
    return line_of(&central()->connectivity_viewer_root, type, [&](void *d) -> bool {
      switch (type) {
        case VGA_VIEWER_PORT: return std::strncmp(static_cast<VGA_PORT *>(d)->name, name, std::strlen(name)) == 0;
        case VGA_VIEWER_LS:
        case VGA_VIEWER_LS_FLAT: return std::strncmp(static_cast<VGA_LS *>(d)->name, name, std::strlen(name)) == 0;
        case VGA_VIEWER_LOCAL_PU: {
          const unsigned char *n = VGA_PU_ENTRY::name::ptr(static_cast<VGA_LOCAL_PU *>(d)->vcb);
          return ebcdic(name, 8) == std::vector<unsigned char>(n, n + 8);
        }
        case VGA_VIEWER_LU03:
        case VGA_VIEWER_DOWN_LU: {
          // The line type alone does not give the record's class: a VGA_VIEWER_LU03 line may carry
          // a dependent LU 6.2, which lu_type reveals. The cast has to follow it, because each
          // class has its own vcb member; the name starts at byte 2 in all three.
          const unsigned char *n = type == VGA_VIEWER_DOWN_LU ? static_cast<VGA_DOWN_LU *>(d)->vcb + 2
                                   : static_cast<VGA_DEPLU *>(d)->lu_type == VGA_DEPLU_TYPE_LU62
                                       ? static_cast<VGA_LU62 *>(d)->vcb + 2
                                       : static_cast<VGA_LU03 *>(d)->vcb + 2;
          return ebcdic(name, 8) == std::vector<unsigned char>(n, n + 8);
        }
        default: return false;
      }
    });
  }
  // A link station's line can be of either of two types, so both are tried before giving up with
  // null.
  VGA_VIEWER_ITEM *ls_line(const char *name) {
    VGA_VIEWER_ITEM *l = line(VGA_VIEWER_LS, name);
    return l ? l : line(VGA_VIEWER_LS_FLAT, name);
  }

  VGA_NODEW_DESC *window_ = nullptr;
  // Indexed by kind, not by position in kRecorded. Slots of kinds outside that list stay null and
  // are not written back.
  VGA_OPEN_PROC saved_[VGA_NODEW_OPEN_COUNT] = {};
};

TEST_F(NodeContextAdd, TheSelectedLineDecidesTheChoiceAndItsContext) {
  enum Choice { PORT, LS, DLUR, LU };
  // One row gives the selection and everything the dialog should then show. For HOSTLS: the LU
  // choice is set, the link station label names its port ETHP0 through message 659, and the LU
  // button names HOSTLS through 661. The lines are looked up once, before the loop, and stay
  // usable because each row ends in Cancel.
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    Choice chosen;
    NB_USHORT ls_label;      // 659 with the port named, or 657
    const char *port;        // the port of 659
    NB_USHORT lu_label;      // 660 when there is no PU, else 661, 662 or 656
    const char *lu_name;     // the link station or PU of the LU label
    bool lu_menu;            // the LU-use menu (and label) shown for the context
    const char *use;         // the entry of the LU-use menu preselected, or null
  } cases[] = {
      {"nothing", nullptr, PORT, 657, nullptr, 660, nullptr, true, nullptr},
      {"port", line(VGA_VIEWER_PORT, "TRP0"), LS, 659, "TRP0", 660, nullptr, true, nullptr},
      {"LS to a host", ls_line("HOSTLS"), LU, 659, "ETHP0", 661, "HOSTLS", true, nullptr},
      {"LS with a downstream PU", ls_line("BRANCHLS"), LU, 659, "ETHP0", 656, "BRANCHLS", false, nullptr},
      {"LS served by DLUR", ls_line("DLURLS"), LS, 659, "ETHP0", 660, nullptr, true, nullptr},
      {"LS without a PU", ls_line("PEERLS"), LS, 659, "TRP0", 660, nullptr, true, nullptr},
      {"implicit LS", ls_line("@I000001"), LS, 659, "ETHP0", 660, nullptr, true, nullptr},
      {"3270 display LU", line(VGA_VIEWER_LU03, "HDSP0003"), LU, 659, "ETHP0", 661, "HOSTLS", true, "LUList3270Display"},
      {"3270 printer LU", line(VGA_VIEWER_LU03, "HPRT0001"), LU, 659, "ETHP0", 661, "HOSTLS", true, "LUList3270Printer"},
      {"RJE LU", line(VGA_VIEWER_LU03, "HRJE0001"), LU, 659, "ETHP0", 661, "HOSTLS", true, "LUListRJE"},
      {"dependent LU 6.2", line(VGA_VIEWER_LU03, "LU62DEP"), LU, 659, "ETHP0", 661, "HOSTLS", true, "LUListAPPC"},
      {"downstream LU", line(VGA_VIEWER_DOWN_LU, "BRLU002"), LU, 659, "ETHP0", 656, "BRANCHLS", false, nullptr},
      {"DLUR placeholder port", &central()->dlur_fake_port->viewer, DLUR, 657, nullptr, 660, nullptr, true, nullptr},
      {"internal PU", line(VGA_VIEWER_LOCAL_PU, "DLURPU"), LU, 657, nullptr, 662, "DLURPU", true, nullptr},
      {"LU of an internal PU", line(VGA_VIEWER_LU03, "DLDSP001"), LU, 657, nullptr, 662, "DLURPU", true,
       "LUList3270Display"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A null selection is legitimate in the PORT row alone. Anywhere else it means the sample
    // domain lacks the named line, and add_with would quietly test "nothing selected" instead.
    ASSERT_TRUE(c.selected != nullptr || c.chosen == PORT);
    add_with(c.selected);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(app_title(dialog()->shell), box_text(667, "s", "central"));
    EXPECT_EQ(set("PortButton"), c.chosen == PORT);
    EXPECT_EQ(set("LSButton"), c.chosen == LS);
    EXPECT_EQ(set("DlurPUButton"), c.chosen == DLUR);
    EXPECT_EQ(set("LUButton"), c.chosen == LU);
    // Exactly one choice is set.
    EXPECT_EQ(set("PortButton") + set("LSButton") + set("DlurPUButton") + set("LUButton") + set("PrimLineButton") +
                  set("PrimLUButton"),
              1);
    EXPECT_EQ(app_label(w("LSButton")), c.ls_label == 659 ? text(659, "cs", c.port) : text(657));
    // Message 659 names a port, so the new link station has a parent and the choice is open. With
    // 657 there is none and the button is greyed.
    EXPECT_EQ(sensitive("LSButton"), c.ls_label == 659);
    if (c.lu_label == 662) {
      // An internal PU's name is passed as 8 EBCDIC bytes with the kinds "es", whereas link
      // station names go through text() as blank-padded characters with "cs".
      EXPECT_EQ(app_label(w("LUButton")), box_text(662, "es", 8, ebcdic(c.lu_name, 8).data()));
      EXPECT_EQ(app_label(w("LULabel")), box_text(664, "es", 8, ebcdic(c.lu_name, 8).data()));
    } else if (c.lu_label == 660) {
      EXPECT_EQ(app_label(w("LUButton")), text(660));
      EXPECT_FALSE(sensitive("LUButton"));
      EXPECT_TRUE(managed("LUList"));
      EXPECT_FALSE(sensitive("LUList"));
      EXPECT_FALSE(managed("LULabel"));
    } else {
      EXPECT_EQ(app_label(w("LUButton")), text(c.lu_label, "cs", c.lu_name));
      if (c.lu_label == 661) {
        EXPECT_EQ(app_label(w("LULabel")), text(663, "cs", c.lu_name));
      }
    }
    // Rows with 660 were checked in full above. They cannot share these checks: their lu_menu is
    // true, yet the label beside the menu is unmanaged and the menu greyed.
    if (c.lu_label != 660) {
      EXPECT_TRUE(sensitive("LUButton"));
      EXPECT_EQ(managed("LUList"), c.lu_menu);
      EXPECT_EQ(managed("LULabel"), c.lu_menu);
    }
    if (c.use != nullptr) {
      EXPECT_EQ(shown("LUList"), w(c.use));
    }
    // The central node offers DLUR and has link stations.
    EXPECT_TRUE(managed("DlurPUButton"));
    EXPECT_TRUE(sensitive("DlurPUButton"));
    EXPECT_FALSE(managed("PrimLineButton")) << "no primary lines in this release";
    EXPECT_FALSE(managed("PrimLUButton"));
    EXPECT_FALSE(managed("PortList")) << "the link station takes the selection's port";
    if (c.selected == nullptr) app_screenshot("nctxd-nothing-selected");
    if (c.lu_label == 661 && c.use == nullptr) app_screenshot("nctxd-host-link");
    app_press(w("CancelButton"));
    app_settle();
    // Stops the loop if the dialog is still there, since dialog() takes the last one displayed and
    // the next row could end up examining the wrong one.
    ASSERT_EQ(dialog(), nullptr);
    EXPECT_EQ(central()->gui_data.context_add_dialog, nullptr);
  }
  EXPECT_TRUE(g_opened.empty()) << "Cancel opens nothing";
}

TEST_F(NodeContextAdd, TheCardTypesAreThePlatformsWithThePortsOwnPreselected) {
  add_with(nullptr);
  ASSERT_NE(dialog(), nullptr);
  // The rows of this platform, in table order, labelled from catalog set 6.
  std::vector<std::string> want;
  // The table holds the rows of several platforms and ends at a row whose platform is 0.
  for (NB_ULONG i = 0; v0_card_types[i].platform != 0; ++i) {
    if (v0_card_types[i].platform != gvga_platform) continue;
    const NB_ULONG card = v0_card_types[i].card_type;
    // Card type 35 takes its label from message 671, not from the card catalog set like the
    // others.
    want.push_back(card == 35 ? vga_msg(671) : card_name(card));
  }
  std::vector<std::string> have;
  for (Widget e : entries("CardList")) have.push_back(app_label(e));
  EXPECT_EQ(have, want);
  EXPECT_EQ(app_label(shown("CardList")), want[0]) << "nothing selected: the platform's first row";
  // An entry chosen sets the port choice; OK opens the port dialog of its family.
  XmToggleButtonSetState(w("LSButton"), True, True);  // insensitive, but set as a test can
  std::vector<Widget> cards = entries("CardList");
  NB_ULONG sdlc_row = 0;
  // Two positions are tracked: sdlc_row counts all rows of the table, at counts this platform's
  // rows and so the menu's entries. If two rows of another platform came first, this platform's
  // first row would be 2 in the table and 0 in the menu. The request carries the table row.
  std::size_t at = 0;
  for (NB_ULONG i = 0; v0_card_types[i].platform != 0; ++i) {
    if (v0_card_types[i].platform != gvga_platform) continue;
    if (v0_card_types[i].protocol == VGA_DLC_SDLC) {
      sdlc_row = i;
      break;
    }
    ++at;
  }
  // If the platform had no SDLC row, at would have run up to the number of entries; this stops the
  // test before indexing past the end.
  ASSERT_LT(at, cards.size());
  app_press(cards[at]);
  app_settle();
  EXPECT_TRUE(set("PortButton"));
  EXPECT_FALSE(set("LSButton"));
  ok();
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].what, VGA_NODEW_OPEN_SDLC_PORT);
  EXPECT_EQ(g_opened[0].node, central());
  EXPECT_EQ(g_opened[0].record, nullptr);
  EXPECT_EQ(g_opened[0].arg, sdlc_row);
  EXPECT_EQ(dialog(), nullptr) << "OK closes it first";
  // A port selected: the row of its DLC.
  VGA_PORT *trp0 = static_cast<VGA_PORT *>(line(VGA_VIEWER_PORT, "TRP0")->data);
  add_with(&trp0->viewer);
  // card_index is a row of v0_card_types, not a card type, so it goes through the table to reach
  // the label.
  EXPECT_EQ(app_label(shown("CardList")), card_name(v0_card_types[trp0->parent->card_index].card_type));
}

TEST_F(NodeContextAdd, OkOpensTheChosenDefinitionWithItsParent) {
  VGA_NODE *node = central();
  VGA_PORT *trp0 = static_cast<VGA_PORT *>(line(VGA_VIEWER_PORT, "TRP0")->data);
  VGA_LS *host = static_cast<VGA_LS *>(ls_line("HOSTLS")->data);
  VGA_LS *branch = static_cast<VGA_LS *>(ls_line("BRANCHLS")->data);
  // What arg and extra hold depends on what is opened. For a link station, arg is the card table
  // row and extra the parent port; for an LU, extra is the PU entry it belongs to. The DLUR PU has
  // no parent, so its extra is null even with the host link selected.
  struct Case {
    const char *name;
    VGA_VIEWER_ITEM *selected;
    const char *choose;  // the toggle set before OK, or null: the preselected one
    const char *use;     // the LU-use entry chosen, or null
    NB_USHORT what;
    NB_ULONG arg;
    void *extra;
  } cases[] = {
      {"link station on a token ring port", &trp0->viewer, nullptr, nullptr, VGA_NODEW_OPEN_LLC2_LS,
       trp0->parent->card_index, trp0},
      {"3270 printer on the host link", &host->viewer, nullptr, "LUList3270Printer", VGA_NODEW_OPEN_LU03, 128,
       host->pu_entry},
      {"LU 0 on the host link", &host->viewer, nullptr, "LUListLUA", VGA_NODEW_OPEN_LU03, 255, host->pu_entry},
      {"RJE on the host link", &host->viewer, nullptr, "LUListRJE", VGA_NODEW_OPEN_LU03, 32, host->pu_entry},
      {"dependent LU 6.2 on the host link", &host->viewer, nullptr, "LUListAPPC", VGA_NODEW_OPEN_LU62, 1,
       host->pu_entry},
      {"downstream LU", &branch->viewer, nullptr, nullptr, VGA_NODEW_OPEN_DOWN_LU, 0, branch->pu_entry},
      {"DLUR PU", &host->viewer, "DlurPUButton", nullptr, VGA_NODEW_OPEN_PU, 0, nullptr},
      {"link station on the host link's port", &host->viewer, "LSButton", nullptr, VGA_NODEW_OPEN_LLC2_LS,
       host->parent->parent->card_index, host->parent},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_opened.clear();
    add_with(c.selected);
    ASSERT_NE(dialog(), nullptr);
    // The last True asks Motif to notify, so the toggle's callbacks run as they would for a user's
    // click.
    if (c.choose) XmToggleButtonSetState(w(c.choose), True, True);
    if (c.use) {
      // As a choice in the menu does: the menu shows the entry, which is activated.
      XtVaSetValues(w("LUList"), XmNmenuHistory, w(c.use), nullptr);
      app_press(w(c.use));
      app_settle();
      EXPECT_TRUE(set("LUButton")) << "an LU use chosen sets the LU choice";
    }
    ok();
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, c.what);
    EXPECT_EQ(g_opened[0].node, node);
    EXPECT_EQ(g_opened[0].record, nullptr) << "a new definition";
    EXPECT_EQ(g_opened[0].copy, 0);
    EXPECT_EQ(g_opened[0].arg, c.arg);
    EXPECT_EQ(g_opened[0].extra, c.extra);
    EXPECT_EQ(dialog(), nullptr);
  }
  // A kind without a display procedure answers with the not-available box.
  vga_set_open_proc(VGA_NODEW_OPEN_LLC2_LS, nullptr);
  // With TRP0 selected the preselected choice is a link station of the kind just set to null, as
  // the first row of the table showed. TearDown puts the real procedure back.
  add_with(&trp0->viewer);
  ok();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(1453, ""));
  EXPECT_EQ(b.help, "notavailable");
  ASSERT_TRUE(answer_box(&window_->common));
}

TEST_F(NodeContextAdd, ThePortAndLinkStationEntriesOfferOneKind) {
  // The Port entry: the card types only.
  vga_nodew_add_items(window_->menu_item_port, nullptr, nullptr);
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(managed("PortrowColumn"));
  EXPECT_FALSE(managed("LSrowColumn"));
  EXPECT_FALSE(managed("DlurPUButton"));
  EXPECT_FALSE(managed("LURowColumn"));
  EXPECT_TRUE(set("PortButton"));
  // Starts as True so that the check below fails if the resource is not filled in.
  Boolean indicator = True;
  XtVaGetValues(w("PortButton"), XmNindicatorOn, &indicator, nullptr);
  EXPECT_FALSE(indicator) << "a single choice shows no indicator";
  app_screenshot("nctxd-port-entry");
  app_press(w("CancelButton"));
  app_settle();
  // The Link Station entry: the node's ports in name order, without channel
  // ports that already have a link station (SDLCP0, taken as one here).
  VGA_PORT *sdlc = static_cast<VGA_PORT *>(line(VGA_VIEWER_PORT, "SDLCP0")->data);
  // The rule under test leaves out a channel port that has a link station, so the port borrowed
  // for it must really have one.
  ASSERT_NE(sdlc->ls_tree.first, nullptr);
  const NB_UCHAR kind = VGA_PORT_ENTRY::dlc_type::get(sdlc->vcb);
  VGA_PORT_ENTRY::dlc_type::set(sdlc->vcb, VGA_DLC_CHNL);
  vga_nodew_add_items(window_->menu_item_ls, nullptr, nullptr);
  app_settle();
  // The dialog has built its list by now, so the real type goes back before the next ASSERT. A
  // failed ASSERT returns at once and would leave the altered record to the rest of the suite.
  VGA_PORT_ENTRY::dlc_type::set(sdlc->vcb, kind);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(managed("PortrowColumn"));
  EXPECT_TRUE(managed("LSrowColumn"));
  EXPECT_TRUE(managed("PortList"));
  EXPECT_TRUE(set("LSButton"));
  EXPECT_TRUE(sensitive("LSButton"));
  EXPECT_EQ(app_label(w("LSButton")), text(658));
  std::vector<std::string> ports;
  for (Widget e : entries("PortList")) ports.push_back(app_label(e));
  // SDLCP0 is missing because it counted as a channel port while the list was built. The whole
  // vector is compared, so order and number are checked too.
  EXPECT_EQ(ports, (std::vector<std::string>{"ETHP0", "MPCP0", "SDLCIN", "SDLCOUT", "TRP0", "X25P0"}));
  EXPECT_EQ(app_label(shown("PortList")), "ETHP0") << "the first port preselected";
  app_screenshot("nctxd-ls-entry");
  // The port chosen in the list is the new link station's parent.
  Widget trp0_entry = nullptr;
  for (Widget e : entries("PortList"))
    if (app_label(e) == "TRP0") trp0_entry = e;
  ASSERT_NE(trp0_entry, nullptr);
  // The entry is shown but not pressed, so this checks that OK goes by what the menu shows.
  XtVaSetValues(w("PortList"), XmNmenuHistory, trp0_entry, nullptr);
  ok();
  ASSERT_EQ(g_opened.size(), 1u);
  VGA_PORT *trp0 = static_cast<VGA_PORT *>(line(VGA_VIEWER_PORT, "TRP0")->data);
  EXPECT_EQ(g_opened[0].what, VGA_NODEW_OPEN_LLC2_LS);
  EXPECT_EQ(g_opened[0].extra, trp0);
  EXPECT_EQ(g_opened[0].arg, trp0->parent->card_index);
}

// Last: another administrator deletes a port and a PU.
TEST_F(NodeContextAdd, APortOrPuDeletedWhileTheDialogIsOpenIsRefusedAtOk) {
  // The port of the link station to be added goes.
  add_with(line(VGA_VIEWER_PORT, "SDLCP0"));
  ASSERT_TRUE(set("LSButton"));
  // The request is 20 bytes: the operation code in the first two, high byte first, and the 8-byte
  // blank-padded port name from byte 12 to the end.
  std::vector<unsigned char> del(20, 0);
  del[0] = 0x45;
  del[1] = 0x20;  // NAP_DELETE_PORT
  std::memcpy(&del[12], "SDLCP0  ", 8);
  NB_USHORT primary = 0;
  NB_ULONG secondary = 0;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary, &secondary));
  ASSERT_EQ(primary, 0);
  // The deletion happens on the node, and the program learns of it later. Pressing OK before the
  // line has gone from the pane would test a port the program still knows.
  ASSERT_TRUE(app_run_until([] { return line_of(&node_named("central")->connectivity_viewer_root, VGA_VIEWER_PORT,
                                                [](void *d) {
                                                  return std::strncmp(static_cast<VGA_PORT *>(d)->name, "SDLCP0",
                                                                      6) == 0;
                                                }) == nullptr; }));
  ok();
  Box b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.text, box_text(669, ""));
  EXPECT_EQ(b.help, "taskconn");
  // The box is answered before the second half, so that the box read there is the one raised for
  // the PU.
  ASSERT_TRUE(answer_box(&window_->common));
  EXPECT_TRUE(g_opened.empty());
  // The PU of the LU to be added goes.
  add_with(line(VGA_VIEWER_LOCAL_PU, "DLURPU"));
  ASSERT_TRUE(set("LUButton"));
  std::vector<unsigned char> del_pu(20, 0);
  del_pu[0] = 0x04;
  del_pu[1] = 0x60;  // NAP_DELETE_INTERNAL_PU
  // The PU name goes into the same place as the port name did, but in EBCDIC; plain characters
  // would not match the PU.
  std::vector<unsigned char> name = ebcdic("DLURPU", 8);
  std::memcpy(&del_pu[12], name.data(), 8);
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del_pu, &primary, &secondary));
  ASSERT_EQ(primary, 0);
  ASSERT_TRUE(app_run_until([this] { return line(VGA_VIEWER_LOCAL_PU, "DLURPU") == nullptr; }));
  ok();
  b = box_of(&window_->common);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(675, ""));
  EXPECT_EQ(b.help, "taskconn");
  ASSERT_TRUE(answer_box(&window_->common));
  EXPECT_TRUE(g_opened.empty());
  take_records();
}

}  // namespace
