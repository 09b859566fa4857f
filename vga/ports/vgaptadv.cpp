// The port advanced framework and its DSPU template list.
#include "vga/ports/vgaptcb.h"

// Placeholders: the advanced port dialogs are not built yet.
void vga_ptadv_focus(Widget, XtPointer, XtPointer) {}
void vga_dslu_template_add(Widget, XtPointer, XtPointer) {}
void vga_dslu_template_delete(Widget, XtPointer, XtPointer) {}
void vga_dslu_template_modify(Widget, XtPointer, XtPointer) {}
void vga_dslu_template_copy(Widget, XtPointer, XtPointer) {}
void vga_dslu_template_disarm(Widget, XtPointer, XtPointer) {}
