// Services answers: TPs and their load information, security, the TN3270
// server's lists and the Mistra sessions.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("services", XOMB_FUZZ_SERVICES_OPCODES)
