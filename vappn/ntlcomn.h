// Compare procedures for the usual SNA key kinds, in the form a tree takes.
#ifndef NTLCOMN_H
#define NTLCOMN_H

#include "platform/base/nbtypes.h"

#define NTL_EBCDIC_BLANK 0x40
#define NTL_EBCDIC_PERIOD 0x4B
#define NTL_ASCII_BLANK 0x20
#define NTL_NAME_LEN 8
#define NTL_FQ_NAME_LEN 17
#define NTL_TP_NAME_LEN 64

NB_LONG ntl_compare_byte(const void *a, const void *b);
NB_LONG ntl_compare_lfsid(const void *a, const void *b);
NB_LONG ntl_compare_proc_id(const void *a, const void *b);
NB_LONG ntl_compare_name(const void *a, const void *b);
NB_LONG ntl_compare_fq_name(const void *a, const void *b);
NB_LONG ntl_compare_tp_name(const void *a, const void *b);
NB_LONG ntl_compare_mib_ascii_sna_name(const void *a, const void *b);
NB_LONG ntl_compare_mib_sna_name(const void *a, const void *b);
NB_LONG ntl_compare_mib_fq_name(const void *a, const void *b);
NB_LONG ntl_compare_mib_tp_name(const void *a, const void *b);
NB_LONG ntl_compare_fqpcid(const void *a, const void *b);

// Position of the first EBCDIC blank within width bytes, or width.
NB_USHORT ntl_name_length(const void *name, NB_USHORT width);

#endif
