// Domain answers: the node list, emulator users, CPI-C side information,
// the configuration servers and the central logger's settings.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("domain", XOMB_FUZZ_DOMAIN_OPCODES)
