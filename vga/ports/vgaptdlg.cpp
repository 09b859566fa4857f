// The port dialog framework.
#include "vga/frame/vgacb.h"

// Placeholder: the port dialogs are not built yet; their layouts name this
// callback once they are.
void vga_ptdlg_toggle_hpr_support(Widget, XtPointer, XtPointer) {}
