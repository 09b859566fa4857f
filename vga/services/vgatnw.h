// The TN server window ("tnw"): one per node, three panes listing the TN
// server's TN3270 access entries (one row per client and port), its
// display-to-printer LU associations and its TN redirections; Add, Modify,
// Copy and Delete by pane, and the menus to the server-wide dialogs.
#ifndef VGATNW_H
#define VGATNW_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_TN_SESS;
struct VGA_TN_ASSOC;
struct VGA_TN_REDIRECT;
struct VGA_WORK;

// The registry's id of the window.
#define VGA_UID_TN_WINDOW VGA_UID_TNW

// Opens or raises the node's window: 1, or 0 when it could not be made.
NB_USHORT vga_display_tn_window(VGA_NODE *node);
// The registry row's procedures.
NB_USHORT vga_get_widgets_tn_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// For the dialogs after a define: make the record's pane the selected one
// and select its row (extend and range as vga_viewer_select takes them),
// then recompute the buttons.  Nothing when the node has no open window.
void vga_tnw_sess_select(VGA_TN_SESS *sess, NB_USHORT extend, NB_USHORT range);
void vga_tnw_assoc_select(VGA_TN_ASSOC *assoc, NB_USHORT extend, NB_USHORT range);
void vga_tnw_redirect_select(VGA_TN_REDIRECT *redirect, NB_USHORT extend, NB_USHORT range);
// Recomputes the toolbar and menu states from the selected pane.
void vga_tnw_set_button_states(VGA_DIALOG_DESC *window);

// A stored redirection's client key: default flag, client address (local
// text, NUL-terminated, 256 bytes) and client port.
void vga_tnw_redirect_key(const VGA_TN_REDIRECT *redirect, NB_USHORT *default_record, char *address,
                          NB_USHORT *port);
// At most width characters of a NUL-terminated address, blank padded to
// width (out holds width + 1 bytes): the address column of the rows and of
// the message bar.
void vga_tnw_address_column(const unsigned char *address, std::size_t size, char *out, std::size_t width);

// The row texts (exposed for tests).
int vga_create_tn_sess_viewer_text(void *data, char *text);
int vga_create_tn_assoc_viewer_text(void *data, char *text);
int vga_create_tn_redirect_viewer_text(void *data, char *text);
// The SSL text of an SSL byte and security level (messages 1342 to 1349).
NB_USHORT vga_get_tn_ssl_security_string(NB_UCHAR ssl, NB_UCHAR level);

// The menu, toolbar and pane callbacks (gvga_tnw_callbacks).
void vga_tnw_add(Widget, XtPointer, XtPointer);
void vga_tnw_delete(Widget, XtPointer, XtPointer);
void vga_tnw_modify(Widget, XtPointer, XtPointer);
void vga_tnw_copy(Widget, XtPointer, XtPointer);

// The window's row, callbacks, item types and open request: at start-up.
void vga_install_tn_window();

#endif
