// The CPI-C side information window ("cpicw"): the domain's symbolic
// destinations, listed and deleted here, added, copied and changed in the
// CPI-C side information dialog.  Every verb goes to the domain
// configuration file.
#ifndef VGACPICW_H
#define VGACPICW_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_CPIC;

NB_USHORT vga_display_cpic_window();
NB_USHORT vga_get_widgets_cpic_window(VGA_DIALOG_DESC *desc);
NB_USHORT vga_cpicw_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
void vga_cpicw_set_button_states(VGA_DIALOG_DESC *window);
// After a define: the entry selected alone and scrolled into view, the
// buttons recomputed; nothing while the window is closed.
void vga_cpicw_select(VGA_CPIC *entry);
// The item type's text (row 9).
int vga_create_cpic_viewer_text(void *data, char *text);
void vga_install_cpic_window();

#endif
