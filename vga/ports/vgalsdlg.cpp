// The link station dialog framework.
#include "vga/ports/vgaptcb.h"

// Placeholders: the link station dialogs are not built yet.
void vga_ls_act_menu(Widget, XtPointer, XtPointer) {}
void vga_ls_toggle(Widget, XtPointer, XtPointer) {}
void vga_ls_port_select(Widget, XtPointer, XtPointer) {}
void vga_ls_node_select(Widget, XtPointer, XtPointer) {}
void vga_ls_appn_menu(Widget, XtPointer, XtPointer) {}
void vga_ls_type_menu(Widget, XtPointer, XtPointer) {}
void vga_ls_cp_name_change(Widget, XtPointer, XtPointer) {}
void vga_ls_port_changed(Widget, XtPointer, XtPointer) {}
