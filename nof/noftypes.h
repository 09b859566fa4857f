// Fixed-width types of the node operator facility's blocks, shared with the
// base run-time library.
#ifndef NOFTYPES_H
#define NOFTYPES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

typedef std::uint8_t NB_UCHAR;
typedef std::int8_t NB_CHAR;
typedef std::uint16_t NB_USHORT;
typedef std::int16_t NB_SHORT;
typedef std::uint32_t NB_ULONG;
typedef std::int32_t NB_LONG;
typedef std::uint32_t NBA_HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define NB_STRLEN(s) std::strlen(s)

#endif
