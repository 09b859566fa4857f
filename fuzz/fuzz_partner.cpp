// Partner answers: partner LUs in use, their modes, partner LU definitions,
// LS routing and the directory.
#include "fuzz/fuzz_replay.h"
#include "vga/vganap.h"

XOMB_FUZZ_FAMILY("partner", NAP_QUERY_PARTNER_LU, NAP_QUERY_MODE, NAP_QUERY_PARTNER_LU_DEFINITION,
                 NAP_QUERY_LS_ROUTING, NAP_QUERY_DIRECTORY_ENTRY)
