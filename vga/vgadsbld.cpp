// The build chains of the domain and of each node.
#include "vga/vgads.h"
#include "vga/vgamain.h"

// Placeholder: until the domain build chain exists, the build ends at once
// with no nodes.
void vga_start_build_system() {
  for (NB_USHORT &flag : gvga_system->startup_flags) flag = 0;
  vga_system_built();
}
