// Services answers: TPs and their load information, security, the TN3270
// server's lists and the Mistra sessions.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("services", NAP_QUERY_TP_DEFINITION, NAP_QUERY_TP_LOAD_INFO, NAP_QUERY_USERID_PASSWORD,
                 NAP_QUERY_LU_LU_PASSWORD, NAP_QUERY_SECURITY_ACCESS_LIST, NAP_QUERY_TN3270_ACCESS_DEF,
                 NAP_QUERY_TN3270_ASSOCIATION, NAP_QUERY_TN_REDIRECT_DEF, NAP_QUERY_MISTRA_APPCIP)
