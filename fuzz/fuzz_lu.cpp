// LU answers: local LUs, LUs 0 to 3 and their extra data, downstream LUs,
// pools, timeouts, mode definitions, classes of service and their rows.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("lu", NAP_QUERY_LOCAL_LU, NAP_QUERY_LU_0_TO_3, NAP_QUERY_EXTRA_DATA, NAP_QUERY_DOWNSTREAM_LU,
                 NAP_QUERY_LU_POOL, NAP_QUERY_LU62_TIMEOUT, NAP_QUERY_MODE_DEFINITION, NAP_QUERY_COS,
                 NAP_QUERY_COS_NODE_ROW, NAP_QUERY_COS_TG_ROW)
