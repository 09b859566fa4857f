// The LU type 0 to 3 advanced dialog ("lu32a"): a modal sub-dialog of the
// LU type 0 to 3 dialog that edits two optional fields of that dialog's
// private definition, the SSCP ID and the timeout.  It sends nothing: OK
// writes the fields back into the parent's copy, whose OK or Apply sends
// them.  The LU-use part is hidden in this release.
#ifndef VGALU32A_H
#define VGALU32A_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;

// The SSCP ID's six bytes of a number: 05 00 00 00 and the number high byte
// first.
void vga_lu32a_sscp_bytes(NB_USHORT number, unsigned char *out6);
// The number of an SSCP ID's six bytes; 0 (with *set 0) when its first byte
// is 0 (no SSCP ID).
NB_USHORT vga_lu32a_sscp_number(const unsigned char *sscp6, NB_USHORT *set);

// Opens the dialog over the LU type 0 to 3 dialog: 1, or 0 when it could not
// be made.
NB_USHORT vga_display_lu32_adv(VGA_DIALOG_DESC *parent);
// The registry row's procedures.
NB_USHORT vga_get_widgets_lu32_adv(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lu32a_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK: checks the fields and writes them into the parent's definition; 0 after
// a refusal (the parent's definition unchanged).
NB_USHORT vga_lu32a_validate_fields(VGA_DIALOG_DESC *desc);
// The dialog's row and callbacks: at start-up.
void vga_install_lu32_adv_dialog();

#endif
