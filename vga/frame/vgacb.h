// The frame's common callbacks that the dialog layouts name: the field
// filters.  (The other subsystems declare theirs with their windows and
// dialogs.)
#ifndef VGACB_H
#define VGACB_H

#include <X11/Intrinsic.h>

#define VGA_CALLBACK(name) void name(Widget w, XtPointer client_data, XtPointer call_data)

// Field input filters (verify callbacks).  The name filters take an integer
// argument from the layout when the field holds more than 8 characters (the
// characters it holds); without one, 8.
VGA_CALLBACK(vga_check_ebcdic_cb);
VGA_CALLBACK(vga_check_ebcdic_lower_cb);
VGA_CALLBACK(vga_check_ebcdic_ae_cb);
VGA_CALLBACK(vga_check_ebcdic_ae_pwd_cb);
VGA_CALLBACK(vga_check_hex_cb);
VGA_CALLBACK(vga_check_hex_pwd_cb);
VGA_CALLBACK(vga_check_num_cb);
VGA_CALLBACK(vga_check_signed_num_cb);
VGA_CALLBACK(vga_check_alphanum_cb);
VGA_CALLBACK(vga_check_caps_alphanum_cb);
VGA_CALLBACK(vga_check_filename_cb);
VGA_CALLBACK(vga_check_pathname_cb);
VGA_CALLBACK(vga_check_mode_name_cb);
VGA_CALLBACK(vga_all_caps_cb);
VGA_CALLBACK(vga_check_ip_addr_cb);
VGA_CALLBACK(vga_check_ip_name_cb);
VGA_CALLBACK(vga_check_lu_name_template_cb);
VGA_CALLBACK(vga_check_tp_name_cb);

#endif
