// The primary LU 0 dialog ("lulud") and its advanced sub-dialog ("lulua"):
// an LU 0 that the node serves as primary on a primary line, standing for
// the secondary LU at an address of the line.  The main dialog sends
// NAP_DEFINE_PRIMARY_LU0; one that gets a new name or moves to another line
// is first deleted (NAP_DELETE_PRIMARY_LU0).  The advanced dialog edits the
// BIND fields in the main dialog's private copy; it sends nothing.
#ifndef VGALULUD_H
#define VGALULUD_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PRIMARY_LINE;
struct VGA_PRIMARY_LU0;
struct VGA_WORK;

// The registry's ids of the dialogs.
#define VGA_UID_LULU_DIALOG VGA_UID_LULUD
#define VGA_UID_LULU_ADV_DIALOG VGA_UID_LULUA

// The private copy: the definition as NAP_DEFINE_PRIMARY_LU0 carries it from
// offset 20 (byte n is block offset n + 20).
#define VGA_LULUD_DEF_DATA_LEN 192
#define VGA_LULUD_BLOCK_LEN 212

// The definition of a new primary LU 0 (on the line named, when given).
void vga_lulud_new_def_data(unsigned char *def_data, const char *line_name);

// Opens or raises the main dialog: with an LU and copy 0 it changes it, with
// copy 1 it adds a copy, without one it adds a new one (on the line given).
// 1, or 0 when the dialog could not be made.
NB_USHORT vga_display_lulud_dialog(VGA_NODE *node, VGA_PRIMARY_LINE *line, VGA_PRIMARY_LU0 *lu, NB_USHORT copy);
NB_USHORT vga_get_widgets_lulud_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lulud_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: 1 when handled, 0 when memory ran out or the queue refused.
NB_USHORT vga_issue_def_prim_lu0(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_prim_lu0_cb(VGA_WORK *work);
// The main dialog's private copy (the advanced dialog edits it), or null.
unsigned char *vga_lulud_def_data(VGA_DIALOG_DESC *main);

// The advanced dialog over a main dialog; 0 when it could not be made.
NB_USHORT vga_display_lulua_adv(VGA_DIALOG_DESC *main);
NB_USHORT vga_get_widgets_lulua_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lulua_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the BIND fields; writes them into the main dialog's copy and
// closes, or shows the field's refusal and leaves the copy as it was.
NB_USHORT vga_lulua_validate_fields(VGA_DIALOG_DESC *desc);
// The hexadecimal text of bytes ("%2.2x" each, no separators).
void vga_lulua_hex_text(char *out, const unsigned char *bytes, std::size_t count);

void vga_install_lulud_dialog();
void vga_install_lulua_dialog();

#endif
