// Partner answers: partner LUs in use, their modes, partner LU definitions,
// LS routing and the directory.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("partner", XOMB_FUZZ_PARTNER_OPCODES)
