// Connectivity answers: DLCs, ports, link stations, PUs, connection
// networks, DSPU templates, primary lines, RTP connections, line traces.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("connectivity", NAP_QUERY_DLC, NAP_QUERY_PORT, NAP_QUERY_LS, NAP_QUERY_PU, NAP_QUERY_DOWNSTREAM_PU,
                 NAP_QUERY_DLUR_PU, NAP_QUERY_CN, NAP_QUERY_CN_PORT, NAP_QUERY_DSPU_TEMPLATE, NAP_QUERY_PRIMARY_LINE,
                 NAP_QUERY_PRIMARY_LU0, NAP_QUERY_RTP_CONNECTION, NAP_QUERY_DLC_TRACE)
