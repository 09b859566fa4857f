// Test hooks of the base library: problem-log records and assertions are also
// kept in memory, so that tests can read back what was written and fail when
// something fired that they did not expect.
#ifndef NBATEST_H
#define NBATEST_H

#include <string>
#include <vector>

#include "nbtypes.h"

enum class NbaRecordKind { problem, exception, assertion };

struct NbaRecord {
  NbaRecordKind kind;
  NB_ULONG code;     // problem and exception records
  NB_ULONG subcode;  // problem and exception records
  std::string args;  // formatted values, joined by " | "; the expression of an assertion
  std::string file;  // assertions
  NB_ULONG line;     // assertions
};

// All records since the last take, oldest first; the list is emptied.
std::vector<NbaRecord> nba_test_take_records();
// Records currently kept (not yet taken).
const std::vector<NbaRecord> &nba_test_peek_records();
// Sets byte 16 of the trace control block (bit 0 suppresses exceptions).
void nba_test_set_ptrc_byte16(unsigned char value);
// Forgets the problem log's path, so that the next record finds it afresh
// from the environment.
void nba_test_forget_log_path();
// Forgets every handle (a fresh handle manager), for test isolation.
void nba_test_reset_handles();
// Unregisters every input source and forgets the scheduler hooks.
void nba_test_reset_scheduler();

#endif
