// The DSPU template LU range dialog ("dslup"): adds, changes or copies one
// LU range of the DSPU template that a port advanced dialog edits
// (vgaptadv.h).  It sends no verb: its OK writes the range into the advanced
// dialog's template copy and refreshes the list; the port dialog sends the
// whole template after the port.
//
// The range dialog lives beside the template list it edits: the port
// dialogs' library is the one that holds the list, and the range dialog
// calls back into it.
#ifndef VGADSLUP_H
#define VGADSLUP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_DSPU_TEMPLATE;
struct VGA_DSLU_TEMPLATE;

// The still-ask flags of the validation: the pool question (240) and the
// single-host-LU question (239).
enum : NB_USHORT { VGA_DSLUP_ASK_POOL = 0x0001, VGA_DSLUP_ASK_RANGE = 0x0002 };

// Opens or raises the dialog on a range of the advanced dialog's copy
// (copy 0: change it; copy 1: a new range filled from it), or for a new
// range (range null).  1, or 0 when it could not be made.
NB_USHORT vga_display_dslup_dialog(VGA_DSLU_TEMPLATE *range, VGA_DIALOG_DESC *parent, NB_USHORT copy);

// The range a new one is offered: walking the template's ranges by first
// LU, the first gap from 2 (see the dialog's opening).  1 with the two
// numbers; 0 when no number above the ranges from 1 or 2 is free (*first
// then holds the first range's first LU, for message 265).
NB_USHORT vga_dslup_default_range(const VGA_DSPU_TEMPLATE *tmpl, NB_ULONG *first, NB_ULONG *last);
// The range of the template that overlaps first..last, skipping `skip` (the
// range being changed), or null.
VGA_DSLU_TEMPLATE *vga_dslup_overlap(const VGA_DSPU_TEMPLATE *tmpl, NB_ULONG first, NB_ULONG last,
                                     const VGA_DSLU_TEMPLATE *skip);

// Puts a changed range into a template: the new record is made first and
// only then is the range it replaces (if any) removed and the new one filed
// (with its list line when with_item), so that a refused allocation leaves
// the template as it was.  The record kept, or null when memory ran out.
VGA_DSLU_TEMPLATE *vga_dslup_put_range(VGA_DSPU_TEMPLATE *tmpl, VGA_DSLU_TEMPLATE *old, const unsigned char *entry20,
                                       NB_USHORT with_item);

// Checks the fields and writes the range into the template copy: 1 when
// handled (also after a refusal box or a question), 0 when memory ran out.
NB_USHORT vga_dslup_validate_fields(VGA_DEF_DESC *desc, NB_USHORT ask_flags);

// The registry row's procedures.
NB_USHORT vga_get_widgets_dslup_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_dslup_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The dialog's row and callbacks: at start-up.
void vga_install_dslup_dialog();

#endif
