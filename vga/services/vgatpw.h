// The TP window ("tpw"): one per node, two panes: the node's TP definitions
// (edited by the TP definition dialog) and the TP load information of its
// TP load-information file (edited by the TP load information dialog).
#ifndef VGATPW_H
#define VGATPW_H

#include <cstddef>

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_TP_DEF;
struct VGA_TP_LOAD_INFO;

// Opens or raises the node's window: 1, or 0 when it could not be made.
NB_USHORT vga_display_tp_window(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_tp_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tpw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// After a define: the record's pane becomes the selected one and its row is
// selected (extend and range as given) and scrolled into view; nothing when
// the node has no open window.
void vga_tpw_tp_def_select(VGA_TP_DEF *tp, NB_USHORT extend, NB_USHORT range);
void vga_tpw_tp_load_info_select(VGA_TP_LOAD_INFO *tp, NB_USHORT extend, NB_USHORT range);
// Recomputes the window's buttons from the selected pane's selection.
void vga_tpw_set_button_states(VGA_DIALOG_DESC *window);
// The name column of both panes: the TP name formatted with decoration,
// padded with blanks to the node's widest formatted name + 3 (at least 24)
// and cut there.  Exposed for tests.
void vga_tpw_name_column(char *out, std::size_t size, const unsigned char *tp_name, NB_USHORT hex,
                         NB_USHORT widest);
// The item types' text procedures (rows 39 and 40).
int vga_create_tp_def_viewer_text(void *data, char *text);
int vga_create_tp_load_info_viewer_text(void *data, char *text);
// The window's Add command (also the registry row's add procedure).
void vga_tpw_add(Widget w, XtPointer client_data, XtPointer call_data);
// The window's row, callbacks, item types and open request: at start-up.
void vga_install_tp_window();

#endif
