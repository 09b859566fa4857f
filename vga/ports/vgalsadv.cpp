// The link station advanced framework.
#include "vga/ports/vgaptcb.h"

// Placeholders: the advanced link station dialogs are not built yet.
void vga_ls_adv_toggle_hpr_support(Widget, XtPointer, XtPointer) {}
void vga_ls_adv_cp_cp_sess(Widget, XtPointer, XtPointer) {}
void vga_ls_adv_xid_toggle(Widget, XtPointer, XtPointer) {}
void vga_ls_adv_verify_cp_toggle(Widget, XtPointer, XtPointer) {}
