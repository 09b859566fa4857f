// The build chains of the domain and of each node.
#include "vga/vgads.h"
#include "vga/vgamain.h"

// Placeholder: until the domain build chain exists, the build ends at once
// with no nodes.
void vga_start_build_system() {
  for (NB_USHORT &flag : gvga_system->startup_flags) flag = 0;
  vga_system_built();
}

// Placeholder: the build phases that a record's finished (or abandoned) step
// advances are not built yet, so nothing waits on this call; a deleted local
// LU 6.2 reports through it that its build steps are over.
void vga_build_next_action(NB_USHORT, void *) {}
