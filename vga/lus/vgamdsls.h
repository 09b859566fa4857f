// The session limits dialog ("mdsls"): for one mode between a local LU 6.2
// and a partner LU, the session limit and the active and minimum contention
// winner and loser counts, asked for with NAP_QUERY_MODE and refreshed every
// 5 seconds while it is open.
#ifndef VGAMDSLS_H
#define VGAMDSLS_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_MODE;

// The registry's id of the dialog.
#define VGA_UID_SESS_LIMIT_DIALOG VGA_UID_MDSLS
// The refresh interval.
#define VGA_MDSLS_REFRESH_MS 5000

// With refresh 0 opens the dialog for the mode (shown when the first answer
// arrives), or raises it when it is open and shown; with refresh 1 asks again
// for the mode's open dialog.  The queue's result (1 also when nothing was
// needed); a query that cannot be queued sets exit code 1.
NB_USHORT vga_display_sess_limit_dialog(VGA_MODE *mode, NB_USHORT refresh);
// The registry row's procedures.
NB_USHORT vga_get_widgets_sess_limit(VGA_DIALOG_DESC *desc);
NB_USHORT vga_mdsls_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The query's completion and the refresh timer's procedure (client data: the
// dialog's handle).
void vga_display_sess_limit_cb(VGA_WORK *work);
void vga_mdsls_refresh(XtPointer client_data, XtIntervalId *id);
// The dialog's row and open request: at start-up.
void vga_install_sess_limit_dialog();

#endif
