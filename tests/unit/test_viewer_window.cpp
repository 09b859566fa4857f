// The outline viewer and the window that shows it: the window's add, delete
// and modify commands started by Insert, Delete and Return, and the
// window's button states after the selection changed behind its back.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "tests/harness/viewer_recorder.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"

namespace {
// Points the viewer's root at a window record and checks what passes between them when keys
// arrive, lines are deleted or p is contracted. The window's dialog_id selects a row of the global
// gvga_uid_desc table, and the procedures in that row are the commands that the keys start. The
// command test puts recording stubs there, and TearDown restores the saved row for later tests.
constexpr NB_ULONG h = kLineH;

std::vector<std::string> g_commands;
// The commands are called like callbacks with the list's drawing widget.
Widget g_command_widget = nullptr;
void add_command(Widget w, XtPointer, XtPointer) {
  g_commands.push_back("add");
  g_command_widget = w;
}
void delete_command(Widget w, XtPointer, XtPointer) {
  g_commands.push_back("delete");
  g_command_widget = w;
}
void modify_command(Widget w, XtPointer, XtPointer) {
  g_commands.push_back("modify");
  g_command_widget = w;
}

class ViewerWindow : public ViewerFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerFixture::SetUp());
    saved_row_ = gvga_uid_desc[VGA_UID_TPW];
    window_.dialog_id = VGA_UID_TPW;
    window_.displayed = 1;
    root_.window = &window_;
    g_commands.clear();
    g_command_widget = nullptr;
    // p1, added below under p, ends up as the last visible line; the deletion test relies on this
    // when it removes a line appended after it.
    for (const char *n : {"a", "b", "c"}) append(n, VGA_VIEWER_TP);
    append("p", VGA_VIEWER_PORT);
    append("p1", VGA_VIEWER_LS, rec("p"));
    vga_expand_viewer(&root_, item("p"));
    display(400, 10 * h);
  }
  void TearDown() override {
    gvga_uid_desc[VGA_UID_TPW] = saved_row_;
    ViewerFixture::TearDown();
  }
  // Counts since the last take(), so a test empties the recorder after its setup; otherwise
  // updates from selecting a line could be counted too.
  size_t button_updates() { return g_recorder.of({ViewerOp::Buttons}).size(); }

  VGA_DIALOG_DESC window_{};
  VGA_UID_DESC saved_row_;
};

struct CommandCase {
  const char *what;
  unsigned long keysym;
  bool with_procedures;
  bool with_window;
  const char *command;  // "" for none
};

TEST_F(ViewerWindow, InsertDeleteAndReturnStartTheWindowsCommands) {
  const CommandCase cases[] = {
      {"Insert", XK_Insert, true, true, "add"},
      {"Delete", XK_Delete, true, true, "delete"},
      {"keypad Delete", XK_KP_Delete, true, true, "delete"},
      {"Return", XK_Return, true, true, "modify"},
      {"keypad Enter", XK_KP_Enter, true, true, "modify"},
      {"Insert in a window without the command", XK_Insert, false, true, ""},
      {"Delete in a window without the command", XK_Delete, false, true, ""},
      {"Return in a window without the command", XK_Return, false, true, ""},
      {"Delete in a list shown by no window", XK_Delete, true, false, ""},
  };
  for (const CommandCase &c : cases) {
    // A reference into the global table, rewritten each turn so that no procedure of an earlier
    // case stays in force.
    VGA_UID_DESC &row = gvga_uid_desc[VGA_UID_TPW];
    row.add_proc = c.with_procedures ? add_command : nullptr;
    row.delete_proc = c.with_procedures ? delete_command : nullptr;
    row.zoom_proc = c.with_procedures ? modify_command : nullptr;
    root_.window = c.with_window ? &window_ : nullptr;
    g_commands.clear();
    g_command_widget = nullptr;
    vga_viewer_select(item("b"), &root_, 0, 0, 0, 0);
    // The key counts as handled, with a result of 1, even when there is no procedure or no window
    // and so nothing starts.
    EXPECT_EQ(vga_viewer_key_command(&root_, c.keysym, 0, 0), 1) << c.what;
    if (*c.command) {
      EXPECT_EQ(g_commands, std::vector<std::string>{c.command}) << c.what;
      EXPECT_EQ(g_command_widget, reinterpret_cast<Widget>(root_.draw_widget)) << c.what;
    } else {
      EXPECT_TRUE(g_commands.empty()) << c.what;
    }
    EXPECT_EQ(selected(), "b") << c.what;
  }
}

struct ButtonCase {
  const char *what;
  NB_USHORT redraw;
  NB_USHORT window_displayed;
  size_t updates;
};

TEST_F(ViewerWindow, DeletingASelectedLineUpdatesTheButtonsWhenRedrawn) {
  const ButtonCase cases[] = {
      {"redrawn in an open window", 1, 1, 1},
      {"not redrawn", 0, 1, 0},
      {"window closed", 1, 0, 0},
  };
  for (const ButtonCase &c : cases) {
    // The new line goes below p at the top level and is deleted again in the same turn, so each
    // case starts from the same five lines.
    TestRecord *r = append(std::string("x") + c.what, VGA_VIEWER_TP);
    window_.displayed = c.window_displayed;
    vga_viewer_select(&r->item, &root_, 0, 0, 0, 0);
    g_recorder.take();
    vga_delete_viewer(&root_, &r->item, c.redraw);
    // The update needs both flags: redraw 1 with an open window gives 1, and either flag at 0
    // gives 0. The selection moves on to p1 in all three cases.
    EXPECT_EQ(button_updates(), c.updates) << c.what;
    EXPECT_EQ(selected(), "p1") << c.what << ": the last visible line above took the selection";
  }
  // An unselected line's deletion leaves the buttons alone.
  g_recorder.take();
  window_.displayed = 1;
  vga_delete_viewer(&root_, item("a"), 1);
  EXPECT_EQ(button_updates(), 0u);
}

TEST_F(ViewerWindow, ContractingOverTheSelectionUpdatesTheButtonsOfAnOpenWindow) {
  for (NB_USHORT displayed : {1, 0}) {
    window_.displayed = displayed;
    // The turn before left p contracted, so it is opened again; otherwise p1 would be a hidden
    // line when it is selected.
    vga_expand_viewer(&root_, item("p"));
    vga_viewer_select(item("p1"), &root_, 0, 0, 0, 0);
    g_recorder.take();
    vga_viewer_contract(&root_, item("p"), 1);
    EXPECT_EQ(button_updates(), displayed ? 1u : 0u) << "window displayed " << displayed;
    EXPECT_EQ(root_.select_count, 0);
    EXPECT_EQ(root_.outline_viewer, item("p"));
  }
  // Contracting elsewhere leaves the buttons alone.
  window_.displayed = 1;
  // Without opening p first the contraction would have nothing to hide, and the missing update
  // would prove nothing.
  vga_expand_viewer(&root_, item("p"));
  vga_viewer_select(item("a"), &root_, 0, 0, 0, 0);
  g_recorder.take();
  vga_viewer_contract(&root_, item("p"), 1);
  EXPECT_EQ(button_updates(), 0u);
  EXPECT_EQ(selected(), "a");
}
}  // namespace
