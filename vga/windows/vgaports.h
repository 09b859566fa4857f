// The port details dialog ("ports"): the XID counters and the local address
// of an active port, from the node window's Status command, read from the
// port's detail entry and refreshed every 5 seconds while the dialog is
// open.  One per port.
#ifndef VGAPORTS_H
#define VGAPORTS_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_PORT_DET_DIALOG VGA_UID_PORTS

// The good and bad XID counts of a port detail entry (sent plus received).
NB_ULONG vga_ports_good_xids(const unsigned char *entry);
NB_ULONG vga_ports_bad_xids(const unsigned char *entry);

// Opens the port's details dialog (refresh 0), or raises the open one;
// refresh 1 is the timer's new query.  1, or 0 when the dialog could not be
// made.
NB_USHORT vga_display_port_det_dialog(VGA_PORT *port, NB_USHORT refresh);
// The timer procedure (client data: the dialog's handle).
void vga_ports_refresh(XtPointer client_data, XtIntervalId *id);
// The completion of the port query.
void vga_display_port_det_cb(VGA_WORK *work);
// The registry row's procedures.
NB_USHORT vga_get_widgets_port_det(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ports_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The dialog's row and open request: at start-up.
void vga_install_port_det_dialog();

#endif
