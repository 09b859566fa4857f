// The service, security and user dialogs' start-up: their registry rows,
// common callbacks and the open requests they serve.
#ifndef VGASVINST_H
#define VGASVINST_H

void vga_install_services();

#endif
