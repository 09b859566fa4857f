// The primary line dialog ("lulid") and its advanced sub-dialog ("lulia"):
// an SDLC line that the node drives as the primary station, on which the
// primary LU 0s are defined.  The main dialog sends NAP_DEFINE_PRIMARY_LINE;
// a line that gets a new name is first deleted (NAP_DELETE_PRIMARY_LINE),
// which deletes its primary LU 0s too.  The advanced dialog edits the line's
// maximum I-field size, clocking, transmit rate and interface in the main
// dialog's private copy; it sends nothing.
#ifndef VGALULID_H
#define VGALULID_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PRIMARY_LINE;
struct VGA_WORK;

// The registry's ids of the dialogs.
#define VGA_UID_LULI_DIALOG VGA_UID_LULID
#define VGA_UID_LULI_ADV_DIALOG VGA_UID_LULIA

// The private copy: the line's definition as NAP_DEFINE_PRIMARY_LINE carries
// it from offset 26 (byte n is block offset n + 26).
#define VGA_LULID_DEF_DATA_LEN 64
#define VGA_LULID_BLOCK_LEN 92

// The line's flags (block offset 87) and interface types (offset 86).
enum : NB_UCHAR {
  VGA_LINE_NRZI = 0x40,
  VGA_LINE_SWITCHED = 0x20,
  VGA_LINE_INTERNAL_CLOCK = 0x10,
  VGA_LINE_RTS_CONTROLLED = 0x08,
  VGA_LINE_DTR = 0x04,
};
enum : NB_UCHAR { VGA_EIA232D = 0x20, NAP_EIA422A = 0x10 };

// The definition of a new line: device "mpq0", I-field 265, addresses 1,
// EIA-232D, NRZI with RTS controlled and DTR, 1200 bits per second.
void vga_lulid_new_def_data(unsigned char *def_data);
// An address field's text: two hexadecimal digits from 01 to FE give the
// value, anything else 0.
NB_UCHAR vga_lulid_address(const char *text);

// Opens or raises the main dialog: with a line and copy 0 it changes the
// line, with copy 1 it adds a copy, without a line it adds a new one.  1, or
// 0 when the dialog could not be made.
NB_USHORT vga_display_lulid_dialog(VGA_NODE *node, VGA_PRIMARY_LINE *line, NB_USHORT copy);
NB_USHORT vga_get_widgets_lulid_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lulid_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: 1 when handled (verb queued, refusal or question shown,
// nothing to send), 0 when memory ran out or the queue refused the verb.
NB_USHORT vga_issue_def_prim_line(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the delete and of the define.
void vga_define_prim_line_cb(VGA_WORK *work);
// The main dialog's private copy (the advanced dialog edits it), or null
// for a descriptor of another dialog.
unsigned char *vga_lulid_def_data(VGA_DIALOG_DESC *main);

// The advanced dialog over a main dialog; 0 when it could not be made.
NB_USHORT vga_display_lulia_adv(VGA_DIALOG_DESC *main);
NB_USHORT vga_get_widgets_lulia_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lulia_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the advanced fields; writes them into the main dialog's copy and
// closes, or shows the refusal and leaves the copy as it was.  1 when
// written.
NB_USHORT vga_lulia_validate_fields(VGA_DIALOG_DESC *desc);

// The rows, callbacks and open requests of both dialogs: at start-up.
void vga_install_lulid_dialog();
void vga_install_lulia_dialog();

#endif
