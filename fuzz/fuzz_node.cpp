// A node's single blocks: query node, its limits and defaults, the trace
// settings, the TN3270 server's settings and the Mistra defaults.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("node", VGA_OPC_QUERY_NODE, NAP_QUERY_NODE_LIMITS, NAP_QUERY_DEFAULTS, NAP_QUERY_TRACE_TYPE,
                 NAP_QUERY_CS_TRACE, NAP_QUERY_TN_SERVER_TRACE, NAP_QUERY_BCK_CS_TRACE, NAP_QUERY_TN3270_SLP_TRACE,
                 NAP_QUERY_TN3270_EXPRESS_LOGON, NAP_QUERY_TN3270_DEFAULTS, NAP_QUERY_TN3270_SLP,
                 NAP_QUERY_TN3270_SSL_LDAP, NAP_QUERY_MISTRA_APPCIP_DEFAULTS)
