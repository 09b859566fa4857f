// A node's single blocks: query node, its limits and defaults, the trace
// settings, the TN3270 server's settings and the Mistra defaults.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("node", XOMB_FUZZ_NODE_OPCODES)
