// The fatal-exit state, and the problem-log records of unexpected verb
// results that set it.
#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/frame/vgafrm.h"

struct VGA_SYSTEM;

// The root record of the store.  Its storage is here, with the other
// program-wide state, because the frame's own dialogs read its window slots
// (the about box); the store creates, fills and frees it.
VGA_SYSTEM *gvga_system = nullptr;

// The procedure that starts the orderly shut-down when the user confirms the
// exit; the program's start-up sets it.
NB_USHORT (*gvga_start_shutdown)() = nullptr;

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

void vga_verb_failure_record(NB_ULONG site, const void *block, const char *file, NB_ULONG line) {
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(block);
  if (!nba_exceptions_suppressed()) {
    nba_pd_print_exception(VGA_PD_VERB_FAILED, site, "x x lx", vcb->opcode, vcb->primary_rc,
                           vcb->secondary_rc);
  }
  vga_set_exit(VGA_EXIT_VERB_FAILED, vcb->opcode, file, line);
}

void vga_missing_owner_ca(NB_ULONG subcode, NB_USHORT opcode, NB_USHORT length, const void *name) {
  if (nba_exceptions_suppressed()) return;
  nba_pd_print_exception(VGA_PD_MISSING_OWNER, subcode, "x ca", opcode, length, name);
}

void vga_missing_owner_es(NB_ULONG subcode, NB_USHORT opcode, const void *ebcdic_name8) {
  vga_missing_owner_es(subcode, opcode, 8, ebcdic_name8);
}

void vga_missing_owner_es(NB_ULONG subcode, NB_USHORT opcode, NB_USHORT length, const void *ebcdic_name) {
  if (nba_exceptions_suppressed()) return;
  nba_pd_print_exception(VGA_PD_MISSING_OWNER, subcode, "x es", opcode, static_cast<int>(length), ebcdic_name);
}
