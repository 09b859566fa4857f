// The list windows of the dialog kit under an X server: a two-pane window
// made here (its shell a registry row's, its panes built in the test) shows
// one selected pane at a time in inverted colours with the focus, its
// buttons follow the selected pane's count, the window manager's entry
// makes the top sash traversable (a real client message), and the delete
// walk over three rows asks, deletes with yes to all, and stops where it
// must.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/DrawnB.h>
#include <Xm/Form.h>
#include <Xm/PanedW.h>
#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>
#include <cstdio>
#include <vector>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"

namespace {

// A row of the test window's lists.
struct Row {
  VGA_VIEWER_ITEM item;
  NBA_HANDLE corr;
  Row *next;
  int number;
};

// The window under test: a placeholder window's descriptor with two panes.
struct TestWindow {
  VGA_DIALOG_DESC *desc = nullptr;
  VGA_KIT_PANES panes{};
  VGA_VIEWER_ROOT roots[2]{};
  Row rows[2][3]{};
  VGA_KIT_WALK_STATE walk{};
};
TestWindow *g_window = nullptr;

// A type whose lines may be selected, with procedures of this test's own
// (an arm procedure that does nothing, as a placeholder's): the rows are not
// records of that type.
constexpr NB_UCHAR kRowType = VGA_VIEWER_RJE;
int row_text(void *data, char *text) { return std::sprintf(text, "row %d", static_cast<Row *>(data)->number); }
int row_icon(void *) { return VGA_VIEWER_ICON_BLANK; }
void row_press(void *, void *) {}
void row_disarm(VGA_VIEWER_WIDGET, void *, void *) {}
void row_buttons(VGA_DIALOG_DESC *) {}

class KitPanes : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    if (!started_) return;
    static TestWindow window;
    g_window = &window;
    gvga_viewer_desc[kRowType] =
        VGA_VIEWER_DESC{row_text, row_icon, 1, row_press, row_disarm, row_press, nullptr, nullptr, row_buttons, 0, 0, 1};
    // The RJE workstations window's row (hidden in this release, its layout still
    // the placeholder) stands in for the test window: its layout is a
    // form this test fills with panes.
    vga_install_dialog_row({VGA_UID_RJEWW, [](VGA_DIALOG_DESC *) -> NB_USHORT { return 1; },
                            [](VGA_DIALOG_DESC *, NB_USHORT) -> NB_USHORT { return 1; }, nullptr, nullptr, nullptr,
                            nullptr, 0, nullptr, 0, sizeof(VGA_DIALOG_DESC), nullptr});
    VGA_DIALOG_DESC *desc = nullptr;
    if (!vga_get_dialog(VGA_UID_RJEWW, nullptr, nullptr, &desc)) return;
    window.desc = desc;
    Pixel background = 0, foreground = 0;
    XtVaGetValues(desc->main_widget, XmNbackground, &background, XmNforeground, &foreground, nullptr);
    // The placeholder's own label and button make way for the panes.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(desc->main_widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> old(children, children + count);
    for (Widget w : old) XtUnmanageChild(w);
    Widget paned = XtVaCreateManagedWidget("kitPaned", xmPanedWindowWidgetClass, desc->main_widget, XmNtopAttachment,
                                           XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                           XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNwidth, 300,
                                           XmNheight, 300, nullptr);
    Widget bar = XtVaCreateManagedWidget("kitMessageBar", xmTextFieldWidgetClass, desc->main_widget, nullptr);
    vga_kit_panes_init(&window.panes, paned, bar, background, foreground);
    for (int p = 0; p < 2; ++p) {
      Widget form = XtVaCreateManagedWidget(p ? "kitPane1" : "kitPane0", xmFormWidgetClass, paned, XmNheight, 120,
                                            nullptr);
      Widget h = XtVaCreateManagedWidget("h", xmScrollBarWidgetClass, form, XmNorientation, XmHORIZONTAL,
                                         XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                         XmNrightAttachment, XmATTACH_FORM, nullptr);
      Widget v = XtVaCreateManagedWidget("v", xmScrollBarWidgetClass, form, XmNorientation, XmVERTICAL,
                                         XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET,
                                         XmNbottomWidget, h, XmNrightAttachment, XmATTACH_FORM, nullptr);
      Widget list = XtVaCreateManagedWidget("list", xmDrawnButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                            XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                                            XmNrightWidget, v, XmNbottomAttachment, XmATTACH_WIDGET,
                                            XmNbottomWidget, h, XmNpushButtonEnabled, False, XmNtraversalOn, True,
                                            nullptr);
      VGA_VIEWER_ROOT *root = &window.roots[p];
      vga_viewer_init_root(root);
      vga_viewer_display_root(root, list, h, v);
      vga_kit_panes_add(&window.panes, form, list, root);
      Row *prev = nullptr;
      for (int r = 0; r < 3; ++r) {
        Row &row = window.rows[p][r];
        row.number = p * 10 + r;
        row.corr = nba_create_handle(&row);
        vga_create_viewer(root, &row.item, kRowType, &row, nullptr, prev ? &prev->item : nullptr);
        if (prev) prev->next = &row;
        prev = &row;
      }
    }
    vga_kit_walk_register(VGA_UID_RJEWW, [](VGA_DIALOG_DESC *) { return &g_window->walk; });
    vga_display_dialog(desc);
    app_settle();
    vga_kit_panes_find_sashes(&window.panes);
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(g_window, nullptr);
    ASSERT_NE(g_window->desc, nullptr);
    vga_kit_panes_select(&g_window->panes, -1);
    issued.clear();
  }

  static VGA_KIT_PANES *panes() { return &g_window->panes; }
  static Pixel background_of(Widget w) {
    Pixel p = 0;
    XtVaGetValues(w, XmNbackground, &p, nullptr);
    return p;
  }
  static void select_rows(int pane, std::initializer_list<int> rows) {
    vga_kit_panes_select(panes(), pane);
    VGA_VIEWER_ROOT *root = &g_window->roots[pane];
    vga_viewer_clear_selection(root);
    select_in(root, pane, std::vector<int>(rows));
  }
  // As the user selects: a click on the first row, Control-clicks on the others.
  static void select_in(VGA_VIEWER_ROOT *root, int pane, const std::vector<int> &rows) {
    bool first = true;
    for (int r : rows) {
      vga_viewer_select(&g_window->rows[pane][r].item, root, first ? 0 : 1, 0, 0, 0);
      first = false;
    }
  }

 public:
  static std::vector<int> issued;  // the rows whose delete was queued, in order
  static int refused_row;          // a row the walk must refuse (-1: none)
  static NB_USHORT refusal_ends;
};
std::vector<int> KitPanes::issued;
int KitPanes::refused_row = -1;
NB_USHORT KitPanes::refusal_ends = 0;

TEST_F(KitPanes, SelectingAPaneMovesTheColoursAndTheFocusAndClearsTheOtherPane) {
  select_rows(0, {1});
  EXPECT_EQ(g_window->roots[0].select_count, 1);
  EXPECT_EQ(background_of(panes()->pane[0].form), panes()->foreground) << "inverted";
  EXPECT_EQ(background_of(panes()->pane[1].form), panes()->background);
  vga_kit_panes_select(panes(), 1);
  app_settle();
  EXPECT_EQ(g_window->roots[0].select_count, 0) << "the other pane's selection is cleared";
  EXPECT_EQ(background_of(panes()->pane[0].form), panes()->background) << "its colours given back";
  EXPECT_EQ(background_of(panes()->pane[1].form), panes()->foreground);
  EXPECT_EQ(XmGetFocusWidget(g_window->desc->main_widget), panes()->pane[1].list);
  EXPECT_EQ(vga_kit_pane_of(panes(), panes()->pane[1].list), 1);
  EXPECT_EQ(vga_kit_pane_of(panes(), g_window->desc->main_widget), -1);
  app_screenshot("kit-panes");
}

TEST_F(KitPanes, TheButtonsFollowTheSelectedPanesCount) {
  struct Case {
    int pane;
    std::vector<int> rows;
    VGA_KIT_PANE_BUTTONS want;
  } cases[] = {
      {-1, {}, {0, 0, 0, 0}},       // no pane selected: not even Add
      {0, {}, {1, 0, 0, 0}},        // a pane, nothing in it selected
      {0, {2}, {1, 1, 1, 1}},       // one row
      {1, {0, 2}, {1, 0, 0, 1}},    // several: delete only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pane);
    vga_kit_panes_select(panes(), c.pane);
    if (c.pane >= 0) {
      vga_viewer_clear_selection(&g_window->roots[c.pane]);
      select_in(&g_window->roots[c.pane], c.pane, c.rows);
    }
    VGA_KIT_PANE_BUTTONS b = vga_kit_pane_buttons(panes());
    EXPECT_EQ(b.add, c.want.add);
    EXPECT_EQ(b.modify, c.want.modify);
    EXPECT_EQ(b.copy, c.want.copy);
    EXPECT_EQ(b.del, c.want.del);
  }
}

TEST_F(KitPanes, TheWindowManagersEntryMakesTheTopSashTraversable) {
  ASSERT_NE(panes()->sash[0], nullptr) << "the paned window's sash";
  Boolean on = True;
  XtVaGetValues(panes()->sash[0], XmNtraversalOn, &on, nullptr);
  EXPECT_FALSE(on) << "out of the keyboard traversal at open";
  int refreshed = 0;
  static int *count = nullptr;
  count = &refreshed;
  vga_kit_panes_add_resize_entry(g_window->desc, panes(), 175, [](VGA_DIALOG_DESC *) { ++*count; });
  select_rows(0, {0});
  // The window manager sends its menu entry's protocol as a client message.
  XClientMessageEvent ev{};
  ev.type = ClientMessage;
  ev.display = gvga_display;
  ev.window = XtWindow(g_window->desc->shell);
  ev.message_type = XInternAtom(gvga_display, "_MOTIF_WM_MESSAGES", False);
  ev.format = 32;
  ev.data.l[0] = static_cast<long>(XInternAtom(gvga_display, "_VGA_RESIZE_TOP_SASH", False));
  ev.data.l[1] = CurrentTime;
  XSendEvent(gvga_display, ev.window, False, NoEventMask, reinterpret_cast<XEvent *>(&ev));
  XFlush(gvga_display);
  ASSERT_TRUE(app_run_until([&] { return refreshed > 0; }, 5000));
  XtVaGetValues(panes()->sash[0], XmNtraversalOn, &on, nullptr);
  EXPECT_TRUE(on);
  EXPECT_EQ(panes()->selected, -1) << "no pane stays selected";
  EXPECT_EQ(g_window->roots[0].select_count, 0);
}

// ---------------------------------------------------------------- the delete walk
Row *row_of(void *r) { return static_cast<Row *>(r); }
const VGA_KIT_WALK kWalk = {
    [](void *r) -> void * { return row_of(r)->next; },
    [](void *r) { return &row_of(r)->item; },
    [](void *r) { return row_of(r)->corr; },
    [](VGA_DIALOG_DESC *w, void *r, VGA_BOX_PROC go_on, NB_ULONG value, NB_USHORT *ends) -> NB_USHORT {
      if (row_of(r)->number != KitPanes::refused_row) return 0;
      *ends = KitPanes::refusal_ends;
      if (*ends) {
        vga_display_error_dialog(w, 170, "cantdelusedacclist", nullptr, 0, "cs", 4, "LIST");
      } else {
        vga_display_info_dialog(w, 170, "cantdelusedacclist", go_on, value, "cs", 4, "LIST");
      }
      return 1;
    },
    [](VGA_DIALOG_DESC *w, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
      const std::string name = "ROW" + std::to_string(row_of(r)->number);
      vga_display_confirm_dialog(w, 1367, "tpw", answer, value, several, several, "s", name.c_str());
    },
    [](VGA_DIALOG_DESC *, void *r, NB_ULONG, VGA_COMPLETION_PROC) -> NB_USHORT {
      KitPanes::issued.push_back(row_of(r)->number);
      return 1;  // the test answers the delete itself
    },
    [](VGA_DIALOG_DESC *, VGA_WORK *) {},
};

// Answers the walk's outstanding delete as the node would.
void complete(NB_USHORT primary = NAP_OK) {
  VERB_CONTROL_BLOCK vcb{};
  vcb.opcode = 0x00D0;
  vcb.primary_rc = primary;
  VGA_WORK work{0, &vcb, g_window->desc->handle};
  vga_kit_walk_cb(&work);
  app_settle();
}

TEST_F(KitPanes, YesToAllDeletesEveryRowAndARefusalThatEndsStopsTheWalk) {
  select_rows(0, {0, 1, 2});
  vga_kit_walk_start(g_window->desc, &g_window->walk, &kWalk, &g_window->rows[0][0]);
  app_settle();
  Box b = box_of(g_window->desc);
  ASSERT_TRUE(b.open);
  EXPECT_TRUE(b.ok_to_all && b.no) << "several rows: yes to all and no offered";
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_OK_TO_ALL));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(issued.size(), static_cast<std::size_t>(i + 1));
    EXPECT_FALSE(box_of(g_window->desc).open) << "no further question under yes to all";
    complete();
  }
  EXPECT_EQ(issued, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(g_window->walk.kind, nullptr) << "the walk ended";
  // A row that may not be deleted ends the walk with its box.
  issued.clear();
  refused_row = 1;
  refusal_ends = 1;
  select_rows(0, {0, 1, 2});
  vga_kit_walk_start(g_window->desc, &g_window->walk, &kWalk, &g_window->rows[0][0]);
  app_settle();
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_OK_TO_ALL));
  complete();
  b = box_of(g_window->desc);
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.text, box_text(170, "cs", 4, "LIST"));
  ASSERT_TRUE(answer_box(g_window->desc));
  EXPECT_EQ(issued, std::vector<int>{0});
  EXPECT_EQ(g_window->walk.kind, nullptr);
  refused_row = -1;
}

TEST_F(KitPanes, NoSkipsARowCancelStopsARefusalThatGoesOnAsksAboutTheNextAndAFailureEnds) {
  // No, then yes.
  select_rows(1, {0, 2});
  vga_kit_walk_start(g_window->desc, &g_window->walk, &kWalk, &g_window->rows[1][0]);
  app_settle();
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_NO));
  ASSERT_TRUE(box_of(g_window->desc).open) << "asked about the next selected row";
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_OK));
  EXPECT_EQ(issued, std::vector<int>{12});
  complete();
  EXPECT_EQ(g_window->walk.kind, nullptr);
  // Cancel at the first question: nothing.
  issued.clear();
  vga_kit_walk_start(g_window->desc, &g_window->walk, &kWalk, &g_window->rows[1][0]);
  app_settle();
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_CANCEL));
  EXPECT_TRUE(issued.empty());
  EXPECT_EQ(g_window->walk.kind, nullptr);
  // A refusal that goes on: its box, then the next row is asked about.
  refused_row = 10;
  refusal_ends = 0;
  vga_kit_walk_start(g_window->desc, &g_window->walk, &kWalk, &g_window->rows[1][0]);
  app_settle();
  EXPECT_EQ(box_of(g_window->desc).text, box_text(170, "cs", 4, "LIST"));
  ASSERT_TRUE(answer_box(g_window->desc));
  ASSERT_TRUE(box_of(g_window->desc).open);
  EXPECT_EQ(box_of(g_window->desc).type, VGA_BOX_QUESTION);
  ASSERT_TRUE(answer_box(g_window->desc, VGA_ANSWER_OK));
  EXPECT_EQ(issued, std::vector<int>{12});
  refused_row = -1;
  // A failed delete ends the walk with the verb's error box.
  complete(0x0100);
  EXPECT_EQ(box_of(g_window->desc).type, VGA_BOX_ERROR);
  ASSERT_TRUE(answer_box(g_window->desc));
  EXPECT_EQ(g_window->walk.kind, nullptr);
}

}  // namespace
