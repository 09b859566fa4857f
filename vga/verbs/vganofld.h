// What every query loader shares: the check of an answer before its entries
// are walked, and the fatal point of a constructor that ran out of memory.
//
// A loader (vga_process_query_<kind>) receives the owner record, the answer
// block and, for list queries, a place for the last record loaded.  It
// returns 1 to go on (the last record is the record made or refreshed from
// the last entry, null when that entry was skipped or the answer held none)
// or 0 to stop (it has set the exit state).  After memory ran out it has set
// exit code 1 and returns 1: the main loop ends as soon as the completion
// returns.
//
// Paging never depends on the last record alone: when it is null although the
// answer held entries (the last entry was skipped or dropped), the caller goes
// on from the key of the last entry of the answer buffer, which
// vga_last_list_entry gives (vga/vganofqy.h).
#ifndef VGANOFLD_H
#define VGANOFLD_H

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"
#include "nof/vganap.h"

enum : int {
  VGA_LOAD_STOP = 0,     // failure: the verb-failure record is written, exit code 164
  VGA_LOAD_ENTRIES = 1,  // NAP_OK: walk the entries
  VGA_LOAD_NOTHING = 2,  // an allowed empty answer (0x1B00): result 1, store and last record untouched
};

// Asserts that the block is the expected query (the assertion text names it)
// and checks its return codes.  empty_allowed: primary 0x1B00 is an empty list.
int vga_load_begin(const void *vcb, NB_USHORT opcode, const char *assertion, NB_ULONG site, bool empty_allowed,
                   const char *file, NB_ULONG line);
#define VGA_LOAD_BEGIN(vcb, opcode, site, empty_allowed) \
  vga_load_begin((vcb), (opcode), "vcb->opcode == " #opcode, (site), (empty_allowed), __FILE__, __LINE__)

// A constructor ran out of memory: exit code 1, subcode 0, the source position.
#define VGA_LOAD_NO_MEMORY() VGA_SET_EXIT(VGA_EXIT_FATAL, 0)

#endif
