// The local PU pieces that the LU dialogs share: the PU a PU field names
// (by link station name, then by PU name), the name a PU is shown by, and
// the PU pick list of the LU 0 to 3 and dependent local LU 6.2 dialogs.
#ifndef VGAPUSEL_H
#define VGAPUSEL_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_LOCAL_PU;
struct VGA_DIALOG_DESC;

// The local PU a PU field's text names: the text (at most 8 characters,
// blank padded) as a link station name of the node, giving that station's
// PU, else converted to EBCDIC as a local PU name.  Only a local PU
// qualifies (a link station to a downstream PU does not); null otherwise.
VGA_LOCAL_PU *vga_lu_find_local_pu(VGA_NODE *node, const char *text);

// The name a local PU is shown by: its link station's name when it has one,
// else its own name, in local text without trailing blanks (out: 9 bytes).
void vga_lu_pu_shown_name(const VGA_LOCAL_PU *pu, char *out9);

// What a dialog does after the PU pick list filled its PU field: called with
// the dialog (still displayed, the same instance) when an entry was chosen.
typedef void (*VGA_PU_CHOSEN_PROC)(VGA_DIALOG_DESC *dialog);

// The PU pick list: the node's local PUs in tree order, each by its shown
// name, the first selected; choosing one puts its name into the field and
// calls chosen.  No local PU: error box 530 (help key help_key) on the
// dialog.  The list is placed at the button.
void vga_pu_select(VGA_DIALOG_DESC *dialog, VGA_NODE *node, Widget button, Widget field, const char *help_key,
                   VGA_PU_CHOSEN_PROC chosen);

#endif
