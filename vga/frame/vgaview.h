// The outline viewer: the list widget of every window pane and list window.
//
// A viewer root holds the lines of one list in AVL trees keyed by their
// vertical position; each line (an item) is embedded in the record it shows.
// Lines are drawn with Xlib on a Motif drawn button inside a scrolled window
// with two scroll bars.
//
// The model (positions, heights, selection, keyboard rules) reaches the
// screen only through a drawing surface (VGA_VIEWER_SURFACE): the program
// draws through the Xlib surface, tests through a recording one.  This header
// needs no X header, so tests of the pure logic include it alone.
#ifndef VGAVIEW_H
#define VGAVIEW_H

#include "platform/base/nbtypes.h"
#include "vappn/ntlavl.h"

// X and Motif types, opaque here (the same types as Widget, GC and XEvent).
struct _WidgetRec;
struct _XGC;
union _XEvent;
typedef struct _WidgetRec *VGA_VIEWER_WIDGET;
struct VGA_DIALOG_DESC;

// The drawing metrics, computed once by the graphics initialisation (tests of
// the model set them directly).
extern int gvga_viewer_icon_width;
extern int gvga_viewer_icon_height;
extern int gvga_viewer_expand_icon_width;
extern int gvga_viewer_expand_icon_height;
extern int gvga_viewer_char_width;
extern int gvga_viewer_char_ascent;
extern int gvga_viewer_char_descent;
extern int gvga_viewer_indent_width;
extern int gvga_viewer_item_height;
extern int gvga_viewer_expand_icon_y;
extern int gvga_viewer_icon_y;
extern int gvga_viewer_text_y;

#define VGA_VIEWER_MAX_TEXT_LENGTH 1000
// Size of the buffer given to create_text: more than the longest text.
#define VGA_VIEWER_TEXT_BUFFER_SIZE 1024
#define VGA_VIEWER_SELECT_NONE 255
#define VGA_VIEWER_NUM_TYPES 43
#define VGA_VIEWER_NUM_ICONS 85
#define VGA_VIEWER_ICON_PLUS 0
#define VGA_VIEWER_ICON_MINUS 1
#define VGA_VIEWER_ICON_BLANK 14

// Drag phases and directions.
enum : NB_USHORT { VGA_VIEWER_DRAG_ENTER = 0, VGA_VIEWER_DRAG_LEAVE = 1 };
enum : NB_USHORT { VGA_VIEWER_DRAG_DOWN = 0, VGA_VIEWER_DRAG_UP = 1 };

// Codes of vga_viewer_key_move.
enum : NB_USHORT {
  VGA_VIEWER_MOVE_UP = 1,
  VGA_VIEWER_MOVE_DOWN = 2,
  VGA_VIEWER_MOVE_PAGE_UP = 3,
  VGA_VIEWER_MOVE_PAGE_DOWN = 4,
  VGA_VIEWER_MOVE_HOME = 5,
  VGA_VIEWER_MOVE_END = 6
};

// ---------------------------------------------------------------- item types
// The rows of gvga_viewer_desc.
enum : NB_UCHAR {
  VGA_VIEWER_LU62 = 0,            // local LU 6.2, node window
  VGA_VIEWER_LU62_MODE = 1,       // mode under an LU 6.2
  VGA_VIEWER_PORT = 2,
  VGA_VIEWER_LS = 3,              // link station with its LUs below
  VGA_VIEWER_LOCAL_PU = 4,
  VGA_VIEWER_LU03 = 5,
  VGA_VIEWER_DOWN_LU = 6,
  VGA_VIEWER_USER = 7,            // emulator user, user window
  VGA_VIEWER_POOL = 8,
  VGA_VIEWER_CPIC = 9,
  VGA_VIEWER_MODE = 10,           // mode definition, mode window
  VGA_VIEWER_NODE = 11,           // node, domain window (single selection)
  VGA_VIEWER_RJE = 12,
  VGA_VIEWER_LS_FLAT = 13,        // link station, not expandable
  VGA_VIEWER_REM_SYS = 14,
  VGA_VIEWER_PLU = 15,            // partner LU with its sessions below
  VGA_VIEWER_REM_SESS = 16,
  VGA_VIEWER_PLU_FLAT = 17,       // partner LU, not expandable
  VGA_VIEWER_USER_SESS = 18,
  VGA_VIEWER_USER_STATUS = 19,
  VGA_VIEWER_USER_STATUS_TITLE = 20,
  VGA_VIEWER_TN_SESS = 21,
  VGA_VIEWER_TN_SESS_TITLE = 22,
  VGA_VIEWER_POOL_LU = 23,
  VGA_VIEWER_CLSEC = 24,
  VGA_VIEWER_SLSEC_TITLE = 25,
  VGA_VIEWER_SLSEC = 26,
  VGA_VIEWER_TN_ASSOC = 27,
  VGA_VIEWER_TN_ASSOC_TITLE = 28,
  VGA_VIEWER_RTP_CONN = 29,
  VGA_VIEWER_RTP_CONN_TITLE = 30,
  VGA_VIEWER_LSR_TITLE = 31,
  VGA_VIEWER_LSR = 32,
  VGA_VIEWER_APPCIP_TITLE = 33,
  VGA_VIEWER_APPCIP = 34,
  VGA_VIEWER_DSLU_TEMPLATE = 35,
  VGA_VIEWER_PRI_LINE = 36,
  VGA_VIEWER_PRI_LU0 = 37,
  VGA_VIEWER_ACCESS_LIST = 38,
  VGA_VIEWER_TP = 39,
  VGA_VIEWER_TP_LOAD = 40,
  VGA_VIEWER_TN_REDIRECT = 41,
  VGA_VIEWER_TN_REDIRECT_TITLE = 42
};

// Procedures of an item type.  call_data of arm_cb and act_cb is the drawn
// button's callback data (an XmDrawnButtonCallbackStruct) passed through.
typedef int (*VGA_VIEWER_TEXT_PROC)(void *data, char *text);
typedef int (*VGA_VIEWER_ICON_PROC)(void *data);
typedef void (*VGA_VIEWER_PRESS_PROC)(void *data, void *call_data);
typedef void (*VGA_VIEWER_WIDGET_PROC)(VGA_VIEWER_WIDGET widget, void *client_data, void *call_data);
typedef void (*VGA_VIEWER_DRAG_PROC)(void *data, NB_USHORT phase, NB_USHORT direction);
typedef void (*VGA_VIEWER_DECOR_PROC)(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc);
typedef void (*VGA_VIEWER_BUTTONS_PROC)(VGA_DIALOG_DESC *window);

struct VGA_VIEWER_DESC {
  VGA_VIEWER_TEXT_PROC create_text;   // the line's text, at most 1000 characters, with tab stops
  VGA_VIEWER_ICON_PROC choose_icon;   // index into the icon sets
  NB_USHORT show_icon;
  VGA_VIEWER_PRESS_PROC arm_cb;       // pointer press; without it the keyboard skips the line
  VGA_VIEWER_WIDGET_PROC disarm_cb;   // after every keyboard selection: (drawn button, null, null)
  VGA_VIEWER_PRESS_PROC act_cb;       // click (double click: click count 2)
  VGA_VIEWER_DRAG_PROC drag_cb;       // null: the default drag step
  VGA_VIEWER_DECOR_PROC decor_cb;     // extra drawing after the text
  VGA_VIEWER_BUTTONS_PROC set_button_states;
  NB_USHORT expandable;
  NB_USHORT level;                    // indentation in units of 8 characters
  NB_USHORT no_expand_space;          // 1: a flat line starts at its indentation
};

// The item-type table; each window fills its rows at start-up.
extern VGA_VIEWER_DESC gvga_viewer_desc[VGA_VIEWER_NUM_TYPES];
// The table the viewer reads: gvga_viewer_desc, or a test's own copy.
extern const VGA_VIEWER_DESC *gvga_viewer_types;

// ---------------------------------------------------------------- records
struct VGA_VIEWER_ITEM {
  NTL_AVL_NODE leaf;         // in the parent's child tree or the root's tree
  NB_ULONG y_offset;         // within its level (top level: the list position plus the root's top_base)
  NB_ULONG height;           // one line, plus the children while expanded
  NB_UCHAR type;             // row of gvga_viewer_desc
  NB_USHORT expanded;
  NB_USHORT selected;
  void *data;                // the record the item's procedures are given
  VGA_VIEWER_ITEM *parent;   // null at the top level
  NTL_AVL_TREE child_tree;
  NB_ULONG child_count;
};

struct VGA_VIEWER_ROOT {
  NBA_HANDLE handle;          // timers and callbacks carry it
  NB_USHORT displayed;        // attached to a widget
  NB_USHORT exposed;          // after the first expose
  VGA_VIEWER_WIDGET draw_widget;
  VGA_VIEWER_WIDGET h_scroll_bar;
  VGA_VIEWER_WIDGET v_scroll_bar;
  NB_ULONG total_height;      // while displayed; one line more while the vertical bar shows
  NB_USHORT max_width;        // widest line drawn or created so far
  NB_USHORT width;
  NB_USHORT height;
  NB_ULONG scroll_x;
  NB_ULONG scroll_y;          // a multiple of the item height
  NB_ULONG top_count;
  NTL_AVL_TREE tree;          // the top-level items
  VGA_VIEWER_ITEM *last_activated;
  NB_USHORT dragging;
  VGA_VIEWER_ITEM *last_dragged;
  unsigned long drag_timer;   // pending 50 ms auto-scroll timer, or 0
  VGA_VIEWER_ITEM *select_anchor;
  VGA_VIEWER_ITEM *outline_viewer;  // carries the keyboard focus rectangle
  NB_LONG select_count;
  NB_UCHAR select_type;       // 255 when nothing is selected
  VGA_DIALOG_DESC *window;    // the window that shows the list
  NB_ULONG page_height;
  NB_USHORT v_scroll_shown;
  unsigned long scrollbar_timer;  // pending recomputation after a resize, or 0
  // While the list is not displayed, inserting and deleting lines only keep
  // the heights: the y_offset of the lines below is brought up to date for
  // the whole list at the next read (vga_viewer_ypos and every lookup by
  // position), so filing many lines into the middle of a long list is not
  // quadratic.  The trees are then kept in order by position, not by key.
  NB_USHORT positions_stale;
  // The y_offset of list position 0 at the top level (modulo 2^32: the
  // trees compare positions by their difference).  A line inserted at the
  // top or the top line deleted moves this base instead of every line
  // below, so that changing the top of a long displayed list does not walk it.
  NB_ULONG top_base;
};

// Placeholder records (the node's placeholder ports and its stand-in remote
// system) never join a multiple selection.  The data store installs the
// check that recognises them; until then no line is a placeholder.
extern NB_USHORT (*gvga_viewer_is_placeholder)(const VGA_VIEWER_ITEM *item);

// ---------------------------------------------------------------- surface
enum VGA_VIEWER_GC : NB_USHORT { VGA_VIEWER_GC_NORMAL, VGA_VIEWER_GC_INVERTED, VGA_VIEWER_GC_OUTLINE };
// An X toolkit timer procedure (XtTimerCallbackProc).
typedef void (*VGA_VIEWER_TIMER_PROC)(void *client_data, unsigned long *id);

// One piece of a line's text, drawn from x (window coordinates).
struct VGA_VIEWER_TEXT_PIECE {
  int x;
  const char *text;
  int length;
};

// Everything the viewer does to the screen and the toolkit.  Coordinates are
// window coordinates of the root's drawn button.
struct VGA_VIEWER_SURFACE {
  NB_USHORT (*realized)(VGA_VIEWER_ROOT *root);
  void (*clear)(VGA_VIEWER_ROOT *root, int x, int y, int width, int height);
  void (*fill)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, int width, int height);
  void (*icon)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, NB_USHORT inverted, int index, int x, int y,
               int width, int height);
  void (*text)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, const char *text, int length);
  void (*line)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x1, int y1, int x2, int y2);
  void (*rectangle)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, int width, int height);
  int (*text_width)(const char *text, int length);
  struct _XGC *(*gc)(VGA_VIEWER_GC which);  // handed to decoration procedures
  void (*show_scroll_bar)(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG maximum,
                          NB_ULONG slider, NB_ULONG value, NB_ULONG page_increment);
  void (*hide_scroll_bar)(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar);
  void (*set_scroll_value)(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG value);
  void (*set_scroll_increment)(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET bar, NB_ULONG increment);
  unsigned long (*add_timer)(VGA_VIEWER_ROOT *root, unsigned long interval_ms, VGA_VIEWER_TIMER_PROC proc,
                             NBA_HANDLE handle);
  void (*remove_timer)(unsigned long id);
  // The pointer in window coordinates; 0 when it is on another screen.
  NB_USHORT (*query_pointer)(VGA_VIEWER_ROOT *root, int *x, int *y);
  // The pieces of one line's text on one baseline, from the left, drawn as
  // text would draw each; null: the viewer calls text for each piece.
  void (*texts)(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int y, const VGA_VIEWER_TEXT_PIECE *pieces, int count);
};

extern const VGA_VIEWER_SURFACE gvga_viewer_xlib_surface;
// The surface in use: the Xlib one unless a test installs its own.
extern const VGA_VIEWER_SURFACE *gvga_viewer_surface;

// ---------------------------------------------------------------- model
NB_USHORT vga_viewer_init_root(VGA_VIEWER_ROOT *root);
void vga_viewer_destroy_root(VGA_VIEWER_ROOT *root);
NB_LONG vga_viewer_compare_ypos(const void *a, const void *b);

void vga_create_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_UCHAR type, void *data,
                       VGA_VIEWER_ITEM *parent, VGA_VIEWER_ITEM *after);
void vga_delete_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT redraw);
void vga_update_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
void vga_viewer_copy_state(VGA_VIEWER_ITEM *source, VGA_VIEWER_ITEM *target, VGA_VIEWER_ROOT *root);
void vga_viewer_shuffle(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *from, VGA_VIEWER_ITEM *parent, NB_LONG delta);

// An item's y_offset within its level: every read of it outside the
// viewer's own updates goes through here (or vga_viewer_get_screen_pos).
NB_ULONG vga_viewer_ypos(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
// Brings every y_offset of the list up to date (nothing to do when fresh).
void vga_viewer_refresh_positions(VGA_VIEWER_ROOT *root);
VGA_VIEWER_ITEM *vga_find_viewer(VGA_VIEWER_ROOT *root, NB_ULONG y);
NB_ULONG vga_viewer_get_screen_pos(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
VGA_VIEWER_ITEM *vga_viewer_get_next_item(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
VGA_VIEWER_ITEM *vga_viewer_get_prev_item(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
// The first line in display order (the top-most top-level item); null in an
// empty list.  The items of a level are filed bottom first, so this is the
// last of the root's tree, not its first.
VGA_VIEWER_ITEM *vga_viewer_first_line(VGA_VIEWER_ROOT *root);
// The last line in display order: the bottom-most top-level item, then down
// through expanded items to their bottom-most child; null in an empty list.
VGA_VIEWER_ITEM *vga_viewer_last_visible(VGA_VIEWER_ROOT *root);
VGA_VIEWER_ITEM *vga_viewer_get_selected_viewer(VGA_VIEWER_ROOT *root);
void *vga_viewer_get_selection(VGA_VIEWER_ROOT *root, NB_UCHAR *type);
// 1 when the item is in a list and every ancestor is expanded.
NB_USHORT vga_viewer_item_shown(const VGA_VIEWER_ITEM *item);

// ---------------------------------------------------------------- drawing and scrolling
void vga_viewer_display_root(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET draw_widget, VGA_VIEWER_WIDGET h_scroll_bar,
                             VGA_VIEWER_WIDGET v_scroll_bar);
void vga_viewer_undisplay(VGA_VIEWER_ROOT *root);
// The model halves of attaching and detaching, without the toolkit: the
// widgets are only stored and handed to the surface.
void vga_viewer_attach(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET draw_widget, VGA_VIEWER_WIDGET h_scroll_bar,
                       VGA_VIEWER_WIDGET v_scroll_bar, NB_USHORT width, NB_USHORT height);
void vga_viewer_detach(VGA_VIEWER_ROOT *root);

void vga_viewer_redraw(VGA_VIEWER_ROOT *root, NB_ULONG y, NB_ULONG height, VGA_VIEWER_ITEM *item, NB_USHORT clear);
void vga_draw_viewer(VGA_VIEWER_ROOT *root, NB_ULONG y, VGA_VIEWER_ITEM *item);
void vga_viewer_set_scroll_bars(VGA_VIEWER_ROOT *root);
void vga_viewer_remove_scroll_bar(VGA_VIEWER_WIDGET scroll_bar);
void vga_viewer_set_width(VGA_VIEWER_ROOT *root, NB_USHORT width);
void vga_viewer_set_height(VGA_VIEWER_ROOT *root, NB_ULONG height);
int vga_viewer_text_width(const char *text);
// The pixel width of a whole line of the given type and text.
int vga_viewer_line_width(NB_UCHAR type, const char *text);
void vga_viewer_add_underline(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, int x, int y, const char *pattern);
void vga_viewer_scroll_view(VGA_VIEWER_ROOT *root, NB_LONG delta);
void vga_viewer_scroll_view_horizontal(VGA_VIEWER_ROOT *root, NB_LONG delta);
void vga_viewer_set_view(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root);
void vga_expand_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
void vga_viewer_contract(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT redraw);
NB_USHORT vga_viewer_check_expand(const VGA_VIEWER_DESC *desc, NB_LONG x);
// Redraws the whole view, clearing it first.
void vga_viewer_redraw_view(VGA_VIEWER_ROOT *root);
// Scrolls the least that brings the line into view (the keyboard's rule):
// a line above the view becomes the top line, one below it the last whole line.
void vga_viewer_scroll_into_view(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);

// Model halves of the widget callbacks.
void vga_viewer_resized(VGA_VIEWER_ROOT *root, NB_USHORT width, NB_USHORT height);
void vga_viewer_exposed(VGA_VIEWER_ROOT *root, int y, int height);
void vga_viewer_scrolled(VGA_VIEWER_ROOT *root, NB_USHORT vertical, NB_LONG value);
void vga_viewer_scroll_dragged(VGA_VIEWER_ROOT *root, NB_USHORT vertical, NB_LONG value);

// Widget callbacks (XtCallbackProc) and the timer procedure (XtTimerCallbackProc,
// client data: the root's handle).
void vga_viewer_resize(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_expose(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_scroll(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_scroll_drag(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_scrollbar_timer(void *client_data, unsigned long *id);

// ---------------------------------------------------------------- selection, drag, keyboard
void vga_viewer_select(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root, NB_USHORT toggle, NB_USHORT range,
                       NB_USHORT keyboard, NB_USHORT select_key);
void vga_viewer_clear_selection(VGA_VIEWER_ROOT *root);
NB_LONG vga_viewer_set_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT on);
NB_LONG vga_viewer_toggle_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
void vga_clear_outline_selection(VGA_VIEWER_ROOT *root);
void vga_viewer_key_move(VGA_VIEWER_ROOT *root, NB_USHORT code, NB_USHORT range, NB_USHORT toggle);
void vga_viewer_key_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT range, NB_USHORT toggle,
                           NB_USHORT select_key);
void vga_viewer_stop_drag(VGA_VIEWER_ROOT *root);
void vga_viewer_drag_to(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item);
void vga_viewer_drag_cb(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root, NB_USHORT phase, NB_USHORT direction);

// Model halves of the pointer and key handlers (window coordinates).
void vga_viewer_press(VGA_VIEWER_ROOT *root, int y, void *call_data);
void vga_viewer_click(VGA_VIEWER_ROOT *root, int x, int y, int *click_count, void *call_data);
void vga_viewer_pointer_moved(VGA_VIEWER_ROOT *root, int y);
void vga_viewer_pointer_left(VGA_VIEWER_ROOT *root);
void vga_viewer_pointer_entered(VGA_VIEWER_ROOT *root);
// One key press: the key symbol and the Shift and Control modifiers.
// 1 when a row of the keyboard table took the key.
NB_USHORT vga_viewer_key_command(VGA_VIEWER_ROOT *root, unsigned long keysym, NB_USHORT shift, NB_USHORT control);

// Widget callbacks, event handlers (XtEventHandler) and the drag timer.
void vga_viewer_arm(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_disarm(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_activate(VGA_VIEWER_WIDGET w, void *client_data, void *call_data);
void vga_viewer_motion(VGA_VIEWER_WIDGET w, void *client_data, union _XEvent *event, char *go_on);
void vga_viewer_enter_hierarchy(VGA_VIEWER_WIDGET w, void *client_data, union _XEvent *event, char *go_on);
void vga_viewer_leave_hierarchy(VGA_VIEWER_WIDGET w, void *client_data, union _XEvent *event, char *go_on);
void vga_viewer_key_input(VGA_VIEWER_WIDGET w, void *client_data, union _XEvent *event, char *go_on);
void vga_viewer_drag_timer(void *client_data, unsigned long *id);

// The root a callback's client data names (its handle), or null.
VGA_VIEWER_ROOT *vga_viewer_root_of(void *client_data);
// Client data carrying a root's handle.
void *vga_viewer_client_data(const VGA_VIEWER_ROOT *root);

#endif
