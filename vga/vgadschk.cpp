// Refresh checks: reading a part of a node again and filing what changed.
//
// Placeholder: the directory check is not built yet.  Until it is, a request
// is only counted, so that the callers (the reset of a stopped node) can be
// seen asking for it; the directory stays as it was.
#include "vga/vgads.h"

NB_ULONG gvga_check_dir_requests = 0;

void vga_start_check_dir(VGA_NODE *) { ++gvga_check_dir_requests; }
