// The RJE workstations window and dialog: the domain's remote job entry
// workstations, each with the user and group it runs as, the system it runs
// on and one to five RJE LUs.  Not offered in this release (the RJE switch
// is off, so no menu opens them); the display procedures reach them.
#ifndef VGARJEW_H
#define VGARJEW_H

#include "platform/base/nbtypes.h"

struct VGA_DEF_DESC;
struct VGA_DIALOG_DESC;
struct VGA_RJE_WKSTN;
struct VGA_WORK;

// Opens or raises the window; 1, or 0 when it cannot be made.
NB_USHORT vga_display_rje_window();
// Opens or raises the dialog: none adds, copy 1 starts a new workstation
// from the given one, copy 0 changes it.
NB_USHORT vga_display_rje_dialog(VGA_RJE_WKSTN *entry, NB_USHORT copy);
NB_USHORT vga_issue_def_rje_wkstn(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_rje_wkstn_cb(VGA_WORK *work);
int vga_create_rje_viewer_text(void *data, char *text);

void vga_install_rje_dialog();
void vga_install_rje_window();

#endif
