// LU answers: local LUs, LUs 0 to 3 and their extra data, downstream LUs,
// pools, timeouts, mode definitions, classes of service and their rows.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("lu", XOMB_FUZZ_LU_OPCODES)
