// The list windows of the definition dialog kit: windows with two or three
// panes (the TN server, conversation security and TP windows), each pane a
// list of the outline viewer.
//
//   panes        VGA_KIT_PANES: one selected pane at a time, in inverted
//                colours with the keyboard focus; selecting a pane clears
//                the other panes' selections
//   buttons      vga_kit_pane_buttons: modify, copy and delete by the
//                selected pane's selection count, add only with a selected
//                pane
//   sashes       vga_kit_panes_find_sashes (out of keyboard traversal at
//                open) and vga_kit_panes_add_resize_entry: the window
//                manager's menu entry sent as "_VGA_RESIZE_TOP_SASH" (and
//                "_VGA_RESIZE_BOTTOM_SASH") makes a sash traversable
//   hints        vga_kit_hint_enter/leave: the toolbar buttons explain
//                themselves in the message bar
//   delete walk  VGA_KIT_WALK: the selected rows of the selected pane in
//                list order, one question at a time (yes, yes to all, no,
//                cancel), refusals in information boxes, a failed verb ends
//                the walk with its error box
#ifndef VGAKITW_H
#define VGAKITW_H

#include <X11/Intrinsic.h>

#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaview.h"

// ================================================================ panes
#define VGA_KIT_MAX_PANES 3

struct VGA_KIT_PANE {
  Widget form;            // the pane's form: its colours show the selection
  Widget list;            // the list's drawing widget (the keyboard focus)
  VGA_VIEWER_ROOT *root;  // the list
};

struct VGA_KIT_PANES {
  VGA_KIT_PANE pane[VGA_KIT_MAX_PANES];
  int count;               // panes added
  int selected;            // the selected pane, -1 for none
  Pixel background;        // the window's colours
  Pixel foreground;
  Widget paned_window;
  Widget sash[VGA_KIT_MAX_PANES - 1];  // the managed sashes, the top one first
  Widget message_bar;      // the window's message bar, or none
};

// Starts an empty set of panes in the window's colours.
void vga_kit_panes_init(VGA_KIT_PANES *panes, Widget paned_window, Widget message_bar, Pixel background,
                        Pixel foreground);
// Adds a pane (in order from the top); its index, or -1 when full.
int vga_kit_panes_add(VGA_KIT_PANES *panes, Widget form, Widget list, VGA_VIEWER_ROOT *root);
// The pane a widget of a pane belongs to (its form, its list or one of
// their children), or -1.
int vga_kit_pane_of(const VGA_KIT_PANES *panes, Widget w);
// Makes a pane the selected one: the one selected before gets its colours
// back, this one inverted colours and the keyboard focus, the other panes
// lose their selections.  -1 selects none (every selection cleared).
void vga_kit_panes_select(VGA_KIT_PANES *panes, int index);
// The same for a row's own press: the pane becomes the selected one (colours
// and focus) but the other panes keep their selections.
void vga_kit_panes_highlight(VGA_KIT_PANES *panes, int index);
// The selected pane's list, or null.
VGA_VIEWER_ROOT *vga_kit_panes_root(const VGA_KIT_PANES *panes);

// Which commands the selected pane allows.
struct VGA_KIT_PANE_BUTTONS {
  NB_USHORT add;     // a pane is selected
  NB_USHORT modify;  // exactly one row is selected
  NB_USHORT copy;    // exactly one row is selected
  NB_USHORT del;     // one row or more
};
VGA_KIT_PANE_BUTTONS vga_kit_pane_buttons(const VGA_KIT_PANES *panes);

// Finds the paned window's managed sashes (the upper first) and takes them
// out of keyboard traversal.
void vga_kit_panes_find_sashes(VGA_KIT_PANES *panes);
// Adds the window manager's menu entries that resize the sashes: one
// protocol per sash ("_VGA_RESIZE_TOP_SASH", then "_VGA_RESIZE_BOTTOM_SASH")
// under "_MOTIF_WM_MESSAGES", with the menu text of message (kinds "l l": the
// two protocol atoms).  Each entry makes its sash traversable with the focus,
// leaves no pane selected and calls refresh (the window's button states).
void vga_kit_panes_add_resize_entry(VGA_DIALOG_DESC *window, VGA_KIT_PANES *panes, NB_USHORT message,
                                    void (*refresh)(VGA_DIALOG_DESC *window));
// What the window-manager entry of sash `which` does (exposed for tests).
void vga_kit_panes_resize_sash(VGA_KIT_PANES *panes, int which);

// ================================================================ hints
// A toolbar button's hint: message shown in the message bar while the
// pointer is over the button (gvga_current_button is set), cleared when it
// leaves.
void vga_kit_hint_enter(const VGA_KIT_PANES *panes, Widget button, NB_USHORT message);
// The same with the message formatted with its arguments (vga_print_msg
// kinds); message 0 leaves the message bar empty.
void vga_kit_hint_enter_args(const VGA_KIT_PANES *panes, Widget button, NB_USHORT message, const char *kinds, ...);
void vga_kit_hint_leave(const VGA_KIT_PANES *panes, Widget button);

// ================================================================ delete walk
// What a delete walk needs of one kind of row.
struct VGA_KIT_WALK {
  // The next record of the list after this one (in list order), or null.
  void *(*next)(void *record);
  VGA_VIEWER_ITEM *(*item)(void *record);
  NBA_HANDLE (*corr)(void *record);
  // Whether a record cannot be deleted: 0 when it can; else 1, and it has
  // shown its box over the window: an error box with no procedure when the
  // walk ends there (*ends set), or an information box with the procedure
  // and value given, through which the walk goes on with the next selected
  // record once the box is acknowledged.
  NB_USHORT (*refusal)(VGA_DIALOG_DESC *window, void *record, VGA_BOX_PROC go_on, NB_ULONG value, NB_USHORT *ends);
  // Shows the question about one record over the window, with the answer
  // procedure and value given and yes-to-all and No when several.
  void (*ask)(VGA_DIALOG_DESC *window, void *record, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value);
  // Queues the delete of the record with the correlator and completion
  // given; 0 when memory ran out or the queue refused it.
  NB_USHORT (*issue)(VGA_DIALOG_DESC *window, void *record, NB_ULONG corr, VGA_COMPLETION_PROC completion);
  // Applies a successful delete to the store (its processor).  window is
  // null when the window closed while the delete ran: the node is then the
  // one the verb went to (vga_node_of_target(work->target)).
  void (*apply)(VGA_DIALOG_DESC *window, VGA_WORK *work);
};

// One walk at a time per window, kept in its descriptor.
struct VGA_KIT_WALK_STATE {
  const VGA_KIT_WALK *kind;
  NBA_HANDLE window_corr;  // the window's handle
  NBA_HANDLE next_corr;    // the record the walk goes on with, 0 for none
  NB_USHORT yes_to_all;
  NB_USHORT several;       // more than one row was selected when it began
  NB_USHORT running;       // a delete is outstanding
};

// Starts the walk over the selected rows from `first` (the first record of
// the selected pane's list): the first selected one is asked about.
void vga_kit_walk_start(VGA_DIALOG_DESC *window, VGA_KIT_WALK_STATE *state, const VGA_KIT_WALK *kind, void *first);
// The completion every delete of a walk is queued with (the correlator is
// the window's handle); exposed for tests.
void vga_kit_walk_cb(VGA_WORK *work);
// The walk state of a window: the window's row supplies it through this
// procedure (set by the window at start-up for its dialog id).
typedef VGA_KIT_WALK_STATE *(*VGA_KIT_WALK_STATE_OF)(VGA_DIALOG_DESC *window);
void vga_kit_walk_register(NB_USHORT dialog_id, VGA_KIT_WALK_STATE_OF state_of);

#endif
