// The LU, partner and mode dialogs' start-up: their registry rows, common
// callbacks and the open requests they serve.
#ifndef VGALUINST_H
#define VGALUINST_H

void vga_install_lus();

#endif
