// The outline viewer's item types: one row per kind of line, with the
// procedures that draw and handle it.  Every row starts with placeholder
// procedures; the window that shows a kind of line puts its own procedures
// into its rows at start-up (vga_install_node_window_item_types and the
// like), so the viewer knows no window.
#include "platform/base/nba.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaviewi.h"

namespace {
// Placeholder procedures for the item types whose windows are built later
// (every row until its window exists): the line shows an empty text with the
// blank icon, and pressing, releasing, clicking, decorating and updating the
// buttons do nothing.  A row keeps exactly the procedure slots its window
// fills, so that which lines the keyboard may select (those with an arm
// procedure) is already right.  Each window puts its own procedures into its
// rows when it is built.
int placeholder_text(void *, char *text) {
  text[0] = '\0';
  return 0;
}
int placeholder_icon(void *) { return VGA_VIEWER_ICON_BLANK; }
void placeholder_press(void *, void *) {}
void placeholder_disarm(VGA_VIEWER_WIDGET, void *, void *) {}
void placeholder_decor(void *, VGA_VIEWER_WIDGET, int, int, struct _XGC *) {}
void placeholder_buttons(VGA_DIALOG_DESC *) {}
}  // namespace

#define P_ARM placeholder_press
#define P_DIS placeholder_disarm
#define P_ACT placeholder_press
#define P_DEC placeholder_decor
#define P_BUT placeholder_buttons
// The rows whose windows bring a drag step of their own (modes under an LU,
// ports, nodes, remote systems) use the default step until then.
#define P_DRAG nullptr
#define VROW(icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space)                  \
  {placeholder_text, placeholder_icon, icon, arm, disarm, act, drag, decor, buttons, expands, level, \
   no_expand_space}

VGA_VIEWER_DESC gvga_viewer_desc[VGA_VIEWER_NUM_TYPES] = {
    // icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, P_DEC, P_BUT, 1, 0, 1),  // 0 local LU 6.2
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 1, 0),  // 1 mode under an LU 6.2
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 0, 1),  // 2 port
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 1, 0),  // 3 link station with LUs
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 1, 0),  // 4 local PU
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 2, 0),  // 5 LU 0 to 3 or dependent LU 6.2
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 2, 0),  // 6 downstream LU
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 0, 1),    // 7 emulator user
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, P_DEC, P_BUT, 1, 0, 1),      // 8 LU pool
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 9 CPI-C side information
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 10 mode definition
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 11 node, domain window
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 12 RJE workstation
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 1, 0),  // 13 link station, flat
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 0, 1),  // 14 remote system
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, P_DEC, P_BUT, 1, 1, 0),  // 15 partner LU with sessions
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 2, 0),  // 16 remote session
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, P_DEC, P_BUT, 0, 1, 0),  // 17 partner LU, flat
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 1, 0),    // 18 user session
    VROW(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0),  // 19 user status line
    VROW(0, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 0),    // 20 user status title
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 21 TN3270 session
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 22 TN3270 session title
    VROW(1, P_ARM, P_DIS, nullptr, nullptr, nullptr, P_BUT, 0, 1, 0),  // 23 LU in a pool
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 24 conversation security user
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 25 session security title
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 26 session security entry
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 27 TN3270 association
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 28 TN3270 association title
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 29 RTP connection
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 30 RTP connection title
    VROW(1, P_ARM, P_DIS, nullptr, nullptr, P_DEC, P_BUT, 1, 1, 0),    // 31 LS routing title
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 2, 0),  // 32 LS routing entry
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 33 APPC-over-IP session title
    VROW(1, P_ARM, P_DIS, nullptr, nullptr, nullptr, nullptr, 0, 0, 1),      // 34 APPC-over-IP session
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 35 LU range of a DSPU template
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 1, 1, 0),  // 36 primary line
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 2, 0),  // 37 primary LU 0
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 38 security access list
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 39 TP definition
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 40 TP load information
    VROW(1, P_ARM, P_DIS, P_ACT, nullptr, nullptr, P_BUT, 0, 0, 1),    // 41 TN redirector entry
    VROW(1, nullptr, nullptr, nullptr, nullptr, P_DEC, nullptr, 0, 0, 1),    // 42 TN redirector title
};
#undef VROW
#undef P_ARM
#undef P_DIS
#undef P_ACT
#undef P_DEC
#undef P_BUT
#undef P_DRAG

const VGA_VIEWER_DESC *gvga_viewer_types = gvga_viewer_desc;
NB_USHORT (*gvga_viewer_is_placeholder)(const VGA_VIEWER_ITEM *item) = nullptr;

