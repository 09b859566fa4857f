// Program entry, the main loop and the orderly shut-down.
#ifndef VGAMAIN_H
#define VGAMAIN_H

#include "vga/frame/vgafrm.h"

// The program, in its phases (a test harness drives the same phases).
int vga_main(int argc, char **argv);
// Steps up to the start of the build; 1 when the main loop may run.
NB_USHORT vga_startup(int argc, char **argv);
// One turn of the main loop: completes synchronous verbs, then handles one
// event (blocking when none is pending).
void vga_main_loop_once();
// After the loop: frees what is left, reports the exit code, releases
// everything; returns the process exit status.
int vga_finish();

NB_USHORT vga_initialise_backend();
void vga_signal_catcher(int signal_number);
void vga_add_params_to_command_line(int argc, char **argv, int *new_argc, char ***new_argv);
// Fills the registry rows, common callbacks, item types and window procedures
// of every subsystem (the first step of vga_startup; tests of parts of the
// program call it themselves).
void vga_install_subsystems();
void vga_error_exit();
void vga_terminate_frontend();

// Whether the front end was initialised (and has to be released).
extern NB_USHORT gvga_frontend_ready;

#endif
