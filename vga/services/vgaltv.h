// TP load information's variable items: the LTV entries (a big-endian
// length that counts its 3-byte header, a type, the text without a NUL)
// and VGA_LTV_DATA, the in-memory container that holds a sequence of them
// while the TP load information dialog edits it.  No X here.
#ifndef VGALTV_H
#define VGALTV_H

#include <cstddef>

#include "platform/base/nbtypes.h"

// The entry types.
enum : NB_UCHAR {
  VGA_LTV_TYPE_PATH = 1,
  VGA_LTV_TYPE_ARGS = 2,
  VGA_LTV_TYPE_STDIN = 3,
  VGA_LTV_TYPE_STDOUT = 4,
  VGA_LTV_TYPE_STDERR = 5,
  VGA_LTV_TYPE_ENV = 6,  // one per environment variable, in order
};

// The container: two 16-bit header fields in the machine's order, then
// ltv_length bytes of entries.  Allocated with malloc by vga_new_ltv_data;
// whoever created it frees it with vga_free_ltv_data.
struct VGA_LTV_DATA {
  NB_USHORT alloc_size;  // bytes allocated, these 4 header bytes included
  NB_USHORT ltv_length;  // bytes of entries that follow
  // the entries follow
};
#define VGA_LTV_HEADER_SIZE 4u
// The largest container: its allocation size is a 16-bit number.
#define VGA_LTV_MAX_ALLOC 0xFFFFu

// The entries of a container.
inline unsigned char *vga_ltv_entries(VGA_LTV_DATA *data) {
  return reinterpret_cast<unsigned char *>(data) + VGA_LTV_HEADER_SIZE;
}
inline const unsigned char *vga_ltv_entries(const VGA_LTV_DATA *data) {
  return reinterpret_cast<const unsigned char *>(data) + VGA_LTV_HEADER_SIZE;
}

// A new container of round_up4(4 + length) bytes holding a copy of length
// bytes of entries (bytes may be null when length is 0).  No memory: the
// fatal exit code 1 is set and null returned.
VGA_LTV_DATA *vga_new_ltv_data(const unsigned char *bytes, NB_USHORT length);
// Frees a container (null does nothing).
void vga_free_ltv_data(VGA_LTV_DATA *data);
// 1 when one more entry with data_length bytes of data fits the container's
// 16-bit sizes, else 0.
NB_USHORT vga_ltv_fits(const VGA_LTV_DATA *data, std::size_t data_length);
// Appends one entry; returns the container, which may have moved.  An entry
// that would take the container past 65,535 bytes is refused (reported
// through the assertion routine) and the container returned unchanged; no
// memory: the fatal exit code 1, the container unchanged.
VGA_LTV_DATA *vga_add_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type, const void *value, std::size_t data_length);
// Removes every entry of the type (compacting in place); null stays null.
VGA_LTV_DATA *vga_del_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type);
// Removes every entry of the type, then appends one with the data when
// data_length is not 0.
VGA_LTV_DATA *vga_set_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type, const void *value, std::size_t data_length);
// Finds an entry of the type: from the first entry when from_start is set,
// else the next one after the entry at *offset (counted from the start of
// the entries).  Found: 1, *offset the entry's offset, *value its data and
// *data_length its length - 3.  Not found: 0, *offset = ltv_length, *value
// null, *data_length 0.
NB_USHORT vga_find_ltv(const VGA_LTV_DATA *data, NB_UCHAR type, NB_USHORT from_start, NB_USHORT *offset,
                       const unsigned char **value, NB_USHORT *data_length);
// Copies at most maximum bytes of the data of the first entry of the type
// into buffer (no NUL added); *length the count, 0 when there is none.
void vga_get_ltv_data(const VGA_LTV_DATA *data, NB_UCHAR type, void *buffer, NB_USHORT *length,
                      std::size_t maximum);
// 1 when the two containers hold the same entries of the type, in order.
NB_USHORT vga_ltv_same_entries(const VGA_LTV_DATA *a, const VGA_LTV_DATA *b, NB_UCHAR type);

#endif
