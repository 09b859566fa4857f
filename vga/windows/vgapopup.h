// Pick lists: the modal selection list and the host LU chooser of the
// downstream LU and TN server dialogs.
#ifndef VGAPOPUP_H
#define VGAPOPUP_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_DIALOG_DESC;

// Which LUs 0 to 3 the host LU chooser offers.
enum : NB_USHORT { VGA_HOST_LU_ANY = 0, VGA_HOST_LU_DISPLAY = 1, VGA_HOST_LU_PRINTER = 2 };

// A modal pick list ("popupBoard") at the widget's place; OK calls ok_proc
// with data.  With with_none its first line is "(None)".  Returns the list
// widget, to which the caller adds lines, or null.
Widget vga_get_popup_list(Widget w, XtCallbackProc ok_proc, XtPointer data, NB_USHORT with_none);
// Offers the host LUs of a node: its domain pools first, then its LUs 0 to 3
// that are in no pool and pass the filter.  With none, error box 216.
void vga_popup_host_lu_list(VGA_NODE *node, NB_USHORT filter, VGA_DIALOG_DESC *desc, Widget w,
                            XtCallbackProc ok_proc);
// Whether an LU of this model passes a filter of the host LU chooser.
bool vga_host_lu_model_passes(NB_USHORT filter, NB_UCHAR model);

#endif
