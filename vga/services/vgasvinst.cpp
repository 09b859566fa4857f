// The service, security and user dialogs: their registry rows, callbacks and
// the requests that open them, installed at start-up.
#include "vga/services/vgasvinst.h"

void vga_install_services() {
  // Each dialog of this folder adds its install call here.
}
