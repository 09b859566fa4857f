// The answer families of the loader fuzz targets: the opcodes whose
// recorded answers each target's inputs replace.
#ifndef FUZZ_FAMILIES_H
#define FUZZ_FAMILIES_H

#include "nof/vganap.h"

// Connectivity answers: DLCs, ports, link stations, PUs, connection
// networks, DSPU templates, primary lines, RTP connections, line traces.
#define XOMB_FUZZ_CONN_OPCODES \
  NAP_QUERY_DLC, NAP_QUERY_PORT, NAP_QUERY_LS, NAP_QUERY_PU, NAP_QUERY_DOWNSTREAM_PU, \
  NAP_QUERY_DLUR_PU, NAP_QUERY_CN, NAP_QUERY_CN_PORT, NAP_QUERY_DSPU_TEMPLATE, \
  NAP_QUERY_PRIMARY_LINE, NAP_QUERY_PRIMARY_LU0, NAP_QUERY_RTP_CONNECTION, NAP_QUERY_DLC_TRACE

// LU answers: local LUs, LUs 0 to 3 and their extra data, downstream LUs,
// pools, timeouts, mode definitions, classes of service and their rows.
#define XOMB_FUZZ_LU_OPCODES \
  NAP_QUERY_LOCAL_LU, NAP_QUERY_LU_0_TO_3, NAP_QUERY_EXTRA_DATA, NAP_QUERY_DOWNSTREAM_LU, \
  NAP_QUERY_LU_POOL, NAP_QUERY_LU62_TIMEOUT, NAP_QUERY_MODE_DEFINITION, NAP_QUERY_COS, \
  NAP_QUERY_COS_NODE_ROW, NAP_QUERY_COS_TG_ROW

// Partner answers: partner LUs in use, their modes, partner LU definitions,
// LS routing and the directory.
#define XOMB_FUZZ_PARTNER_OPCODES \
  NAP_QUERY_PARTNER_LU, NAP_QUERY_MODE, NAP_QUERY_PARTNER_LU_DEFINITION, NAP_QUERY_LS_ROUTING, \
  NAP_QUERY_DIRECTORY_ENTRY

// Services answers: TPs and their load information, security, the TN3270
// server's lists and the Mistra sessions.
#define XOMB_FUZZ_SERVICES_OPCODES \
  NAP_QUERY_TP_DEFINITION, NAP_QUERY_TP_LOAD_INFO, NAP_QUERY_USERID_PASSWORD, \
  NAP_QUERY_LU_LU_PASSWORD, NAP_QUERY_SECURITY_ACCESS_LIST, NAP_QUERY_TN3270_ACCESS_DEF, \
  NAP_QUERY_TN3270_ASSOCIATION, NAP_QUERY_TN_REDIRECT_DEF, NAP_QUERY_MISTRA_APPCIP

// Domain answers: the node list, emulator users, CPI-C side information,
// the configuration servers and the central logger's settings.
#define XOMB_FUZZ_DOMAIN_OPCODES \
  NAP_QUERY_NODE_ALL, NAP_QUERY_EMULATOR_USER_DEF, NAP_QUERY_CPIC_SIDE_INFO, \
  NAP_QUERY_RJE_WKSTN_DEF, NAP_QUERY_SNA_NET, NAP_QUERY_CENTRAL_LOGGER, NAP_QUERY_CENTRAL_LOGGING, \
  NAP_QUERY_GLOBAL_LOG_TYPE

// A node's single blocks: query node, its limits and defaults, the trace
// settings, the TN3270 server's settings and the Mistra defaults.
#define XOMB_FUZZ_NODE_OPCODES \
  VGA_OPC_QUERY_NODE, NAP_QUERY_NODE_LIMITS, NAP_QUERY_DEFAULTS, NAP_QUERY_TRACE_TYPE, \
  NAP_QUERY_CS_TRACE, NAP_QUERY_TN_SERVER_TRACE, NAP_QUERY_BCK_CS_TRACE, \
  NAP_QUERY_TN3270_SLP_TRACE, NAP_QUERY_TN3270_EXPRESS_LOGON, NAP_QUERY_TN3270_DEFAULTS, \
  NAP_QUERY_TN3270_SLP, NAP_QUERY_TN3270_SSL_LDAP, NAP_QUERY_MISTRA_APPCIP_DEFAULTS

#endif
