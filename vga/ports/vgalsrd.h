// The LS routing dialog ("lsrd"): which link station carries the sessions
// between an independent local LU 6.2 and a partner LU, or every partner
// LU that matches a wildcard name.  It sends NAP_DEFINE_LS_ROUTING; a
// changed entry is deleted first (NAP_DELETE_LS_ROUTING).
#ifndef VGALSRD_H
#define VGALSRD_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_LS_ROUTING;
struct VGA_LU62;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_LS_ROUTING_DIALOG VGA_UID_LSRD

// The bytes of the private copy: the entry as the define block carries it
// from offset 10 to 103 (byte n is block offset n + 10, which is also the
// stored entry's offset n).
#define VGA_LSRD_DEF_DATA_LEN 94

// What the dialog's checks found in its fields: what OK or Apply sends.
struct VGA_LSRD_VALUES {
  unsigned char lu_name[8];   // EBCDIC, blank padded
  unsigned char partner[17];  // EBCDIC: network ID, period, name; or a wildcard form
  NB_UCHAR wildcard;          // 1 a wildcard partner
  unsigned char ls_name[8];   // local text (ASCII), blank padded
};

// The values an entry (or the private copy) holds.
void vga_lsrd_values_of(const unsigned char *def_data, VGA_LSRD_VALUES *values);
// 1 when the two say the same.
NB_USHORT vga_lsrd_same(const VGA_LSRD_VALUES &a, const VGA_LSRD_VALUES &b);
// NAP_DEFINE_LS_ROUTING (104 bytes, zeroed by the caller): the opcode, and the
// checked values at their offsets (12, 28, 45, 94).
void vga_lsrd_build_define(unsigned char *block, const VGA_LSRD_VALUES &values);

// Opens or raises the dialog: with an entry and copy 0 it changes that
// entry, with copy 1 it adds a copy of it, without one it adds a new entry
// for the given local LU (none when null).  1, or 0 when the dialog could
// not be made.
NB_USHORT vga_display_ls_routing_dialog(VGA_NODE *node, VGA_LS_ROUTING *entry, NB_USHORT copy, VGA_LU62 *lu);
// The registry row's procedures.
NB_USHORT vga_get_widgets_ls_routing(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lsrd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define: 1 when handled (verb
// queued, refusal or question shown, nothing to do), 0 when memory ran out
// or the queue refused a verb.
struct VGA_DEF_DESC;
NB_USHORT vga_issue_def_ls_routing(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the delete and of the define.
void vga_define_ls_routing_cb(VGA_WORK *work);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_ls_routing_dialog();

#endif
