// The fatal-exit state, and the problem-log records of unexpected verb
// results that set it.
#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/frame/vgafrm.h"

NB_LONG gvga_exit_code = 0;
NB_ULONG gvga_exit_subcode = 0;
const char *gvga_exit_file = "";
NB_ULONG gvga_exit_line = 0;

void vga_set_exit(NB_LONG code, NB_ULONG subcode, const char *file, NB_ULONG line) {
  gvga_exit_code = code;
  gvga_exit_subcode = subcode;
  gvga_exit_file = file;
  gvga_exit_line = line;
}

