// Domain answers: the node list, emulator users, CPI-C side information,
// the configuration servers and the central logger's settings.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("domain", NAP_QUERY_NODE_ALL, NAP_QUERY_EMULATOR_USER_DEF, NAP_QUERY_CPIC_SIDE_INFO,
                 NAP_QUERY_RJE_WKSTN_DEF, NAP_QUERY_SNA_NET, NAP_QUERY_CENTRAL_LOGGER, NAP_QUERY_CENTRAL_LOGGING,
                 NAP_QUERY_GLOBAL_LOG_TYPE)
