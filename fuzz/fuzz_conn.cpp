// Connectivity answers: DLCs, ports, link stations, PUs, connection
// networks, DSPU templates, primary lines, RTP connections, line traces.
#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"

XOMB_FUZZ_FAMILY("connectivity", XOMB_FUZZ_CONN_OPCODES)
