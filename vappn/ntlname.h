// Checking, splitting and building SNA names and fully qualified names.
#ifndef NTLNAME_H
#define NTLNAME_H

#include "platform/base/nbtypes.h"

// Result codes of ntl_check_fq_name and ntl_split_fq_name.
enum : NB_USHORT {
  NTL_FQ_VALID = 1,           // network ID, period, name
  NTL_FQ_NO_NETID = 2,        // a valid name without a network ID
  NTL_FQ_NETID_TOO_LONG = 3,  // the period stands after position 8
  NTL_FQ_NAME_TOO_LONG = 4,
  NTL_FQ_NETID_INVALID = 5,
  NTL_FQ_NAME_INVALID = 6,
  NTL_FQ_NETID_EMPTY = 7,
  NTL_FQ_NAME_EMPTY = 8,
  NTL_FQ_TRAILING_BYTES = 9,  // a non-blank byte follows the blank that ends the name
};

NB_USHORT ntl_check_name(NB_USHORT type, const void *name, NB_USHORT length);
NB_USHORT ntl_check_fq_name(const void *fq_name);
NB_USHORT ntl_split_fq_name(const void *fq_name, void *network_id, void *name);
NB_USHORT ntl_make_fq_name(const void *network_id, const void *name, void *fq_name);
void ntl_change_local_name(const void *fq_name, const void *new_name, void *result);
void ntl_make_internal_name(void *result, NB_USHORT result_width, const void *source,
                            NB_USHORT source_length);

#endif
