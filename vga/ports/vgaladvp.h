// The LAN port advanced dialog ("ladvp"): the less common settings of a LAN
// port (maximum BTU size, activation limit, the implicit link type of a
// branch network node, the LAN type of an Ethernet adapter, the LLC2 retry,
// timer and window values) and the port's DSPU template list, on the port
// advanced framework (vgaptadv.h).  A modal child of the LAN port dialog
// (vgallc2p.h); it writes back into that dialog only when its OK passes
// every check, and sends no verb.
//
// The LLC2 values by implementation group, which the LAN link station
// advanced dialog (vgaladvl.h) shares, are the pure part below.
#ifndef VGALADVP_H
#define VGALADVP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;

// Where the LLC2 values of an implementation group live in the link-specific
// data (offsets; a second offset of 0 means none) and how they are shown.
struct VGA_LLC2_VALUES {
  int group;                 // 1: types 2, 3, 13, 14; 2: 5, 6, 7; 3: 8, 11, 12
  std::size_t xid_retry[2];  // the XID retry limit (written to both)
  std::size_t t1[2];         // the T1 timer (written to both; the larger shown)
  std::size_t t2;            // the T2 timer, 0: not shown
  std::size_t t1_count;      // the T1 retry count
  NB_ULONG unit;             // what one stored unit of a timer counts in its field (1 or 500)
  NB_USHORT unit_message;    // the timers' unit label (330 or 325)
  NB_ULONG timer_min, timer_max;        // as typed
  NB_ULONG port_count_min, port_count_max;  // XID retry limit and T1 retry count, port dialog
  NB_ULONG ls_count_min, ls_count_max;      // the same, link station dialog
};
// The values of an implementation type, or null for a type of no group.
const VGA_LLC2_VALUES *vga_llc2_values(NB_USHORT impl_type);
// A 16-bit little-endian value of the link-specific data, and its writing.
NB_ULONG vga_llc2_get(const unsigned char *link, std::size_t at);
void vga_llc2_set(unsigned char *link, std::size_t at, NB_ULONG value);

// The LAN types of an Ethernet adapter by implementation type: 6 takes 13
// (DIX), 3 (802.3) and 61 (detect); 11 takes 1 (802.3) and 0 (standard).
enum : NB_USHORT { VGA_LAN_TYPE_DIX = 13, VGA_LAN_TYPE_8023 = 3, VGA_LAN_TYPE_DETECT = 61,
                   VGA_LAN_TYPE_11_8023 = 1, VGA_LAN_TYPE_11_STANDARD = 0 };

// Opens the dialog over a LAN port dialog, or raises the one open.
void vga_display_llc2_port_advanced_dialog(VGA_DEF_DESC *port_dialog);
// Checks the fields and, when every check passes, writes the values into the
// port dialog and closes: 1 (also when the port dialog is read-only, which
// takes nothing); 0 when a field was refused (its box shown).
NB_USHORT vga_ladvp_validate_fields(VGA_DIALOG_DESC *desc);
// The registry row's procedures.
NB_USHORT vga_get_widgets_llc2_port_advanced(VGA_DIALOG_DESC *desc);
NB_USHORT vga_ladvp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The row and callbacks: at start-up.
void vga_install_ladvp_dialog();

#endif
