// The next-step dialog ("leadd"): after some definitions succeed it tells
// what usually has to be defined next (for an LU for 3270, a printer LU, an
// RJE LU, a display LU, an LU pool or an emulator user).  Each kind can be
// switched off for good: the switch is written to the per-user resource file
// and read at the next start.
#ifndef VGALEADD_H
#define VGALEADD_H

#include <string>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;

// The kinds (rows of gvga_lead_dialogs).
enum : NB_ULONG {
  VGA_LEAD_ANY_3270 = 0,
  VGA_LEAD_3270_PRINTER = 1,
  VGA_LEAD_RJE = 2,
  VGA_LEAD_3270_DISPLAY = 3,
  VGA_LEAD_POOL = 4,
  VGA_LEAD_USER = 5,
};

// Shows the next step of a kind over the dialog's parent window (kinds 0, 1
// and 3: the node window); nothing while the kind is switched off.  1, or 0
// when the dialog could not be made.
NB_USHORT vga_display_lead_dialog(VGA_DIALOG_DESC *parent_desc, NB_ULONG kind);
// The help key of a kind ("nextstepanylu", ...).
const char *vga_lead_help_key(NB_ULONG kind);
// The registry row's procedures.
NB_USHORT vga_get_widgets_lead_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_leadd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// Sets a resource to a value in the per-user database (made when there was
// none) and writes that database, and only it, to the per-user file: a new
// file of mode 0600 next to it, read back, then renamed over it.  Nothing is
// written when there is no home folder (no file name).  1 when written or
// skipped; 0 with what failed in *why.
NB_USHORT vga_write_local_resource(const char *resource, const char *value, std::string *why);

// The dialog's row and callbacks: at start-up.
void vga_install_lead_dialog();

#endif
