// The windows' common callbacks that the dialog layouts name.
#ifndef VGAWINCB_H
#define VGAWINCB_H

#include "vga/frame/vgacb.h"

// Domain-wide windows from the menus.
VGA_CALLBACK(vga_action_user);
VGA_CALLBACK(vga_action_lu_pool);
VGA_CALLBACK(vga_action_cpic);
VGA_CALLBACK(vga_action_rje);

// The domain window's Logging item, also used by the node window.
VGA_CALLBACK(vga_sysw_logging);

// Raises the domain window (the Windows menus' first entry).
VGA_CALLBACK(vga_raise_sys_window);

// The windows' common callbacks, the registry rows of the domain and node
// windows, their item types and the window procedures of the store and verb
// layer: installed at start-up.
void vga_install_windows();

#endif
