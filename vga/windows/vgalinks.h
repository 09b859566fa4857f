// The link station details dialog ("links"): counters, addresses and the
// adjacent node of an active link station, from the node window's Status
// command, read from the link station's detail entry and refreshed every
// 5 seconds while the dialog is open.  One per link station.
#ifndef VGALINKS_H
#define VGALINKS_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_LS;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_LINK_DET_DIALOG VGA_UID_LINKS
// The refresh interval.
#define VGA_DETAILS_REFRESH_MS 5000

// Texts of a detail entry's fields, as the dialog shows them (plain
// procedures over the entry's bytes, for tests without X).
// The adjacent node ID: "05D.0C001" from its four bytes.
void vga_links_format_node_id(char *out, std::size_t size, const unsigned char *id4);
// A MAC address in upper-case hexadecimal, or "" for an all-zero one.
void vga_links_format_mac(char *out, std::size_t size, const unsigned char *mac6);
// An IP address of a detail entry (version byte, then an IPv4 address or a
// counted host name) as text; 0 for an empty or zero address or another
// version (nothing written then).
NB_USHORT vga_links_format_ip(char *out, std::size_t size, const unsigned char *address, std::size_t room);
// The message naming a deactivation cause; the adjacent node's type text
// (with the name to show: from the entry's defined adjacent name or its
// learnt CP name); the branch link type's text (0 for a value without one).
NB_USHORT vga_links_cause_message(NB_UCHAR cause);
NB_USHORT vga_links_adjacent(const unsigned char *entry, const unsigned char **name17);
NB_USHORT vga_links_branch_message(NB_UCHAR link_type);

// Opens the link station's details dialog (refresh 0), or raises the open
// one; refresh 1 is the timer's new query.  1, or 0 when the dialog could
// not be made.
NB_USHORT vga_display_link_det_dialog(VGA_LS *ls, NB_USHORT refresh);
// The timer procedure (client data: the dialog's handle).
void vga_links_refresh(XtPointer client_data, XtIntervalId *id);
// The completion of the link station and RTP connection queries.
void vga_display_link_det_cb(VGA_WORK *work);
// The registry row's procedures.
NB_USHORT vga_get_widgets_link_det(VGA_DIALOG_DESC *desc);
NB_USHORT vga_links_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The dialog's row and open request: at start-up.
void vga_install_link_det_dialog();

#endif
