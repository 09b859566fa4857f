// Field helpers that need no widgets: names, TP names, IP addresses, node IDs,
// hexadecimal fields, and the checks the input filters make.
#ifndef VGAUTIL_H
#define VGAUTIL_H

#include <cstddef>

#include "platform/base/nbtypes.h"

// Removes trailing blanks.
void vga_strip_spaces(char *text);
// From the first zero byte within length, fills up to length with c.
void vga_pad_buffer(char *buffer, std::size_t length, char c);
// 1 when text holds none of the characters a file name may not hold.
NB_USHORT vga_check_filename_chars(const char *text, std::size_t length, NB_USHORT slash_allowed);

// Builds a fully qualified EBCDIC name from a local network ID and name.
// vga_build_fq_name: both must be given (else 0).  vga_buildw_fq_name: both
// empty give 17 EBCDIC blanks, a network ID alone gives the ID alone.
NB_USHORT vga_build_fq_name_text(const char *network, const char *name, unsigned char *fq);
NB_USHORT vga_buildw_fq_name_text(const char *network, const char *name, unsigned char *fq);
// Parts of a 17-byte EBCDIC fully qualified name, in the local code page.
void vga_get_fq_name(char *out, const unsigned char *fq);
void vga_get_fq_net_name(char *out, const unsigned char *fq);
void vga_getw_fq_net_name(char *out, const unsigned char *fq);

// TP names (64 bytes EBCDIC).
void vga_format_tp_name(char *out, std::size_t out_size, const unsigned char *tp_name, NB_USHORT hex,
                        NB_USHORT with_message);
NB_USHORT vga_parse_hex_tp_name(const char *text, unsigned char *tp_name);
// 1 when one of the 64 bytes is not printable text: the name is then shown
// and edited in hexadecimal.
NB_USHORT vga_hex_tp_name(const unsigned char *tp_name);
// 0 (service_error 0) for a blank followed by a non-blank; with the service
// check, 0 (service_error 1) for a service name that is not 1 to 4 bytes of
// a control character (neither 0x0E nor 0x0F) followed by type A characters.
NB_USHORT vga_valid_tp_name(const unsigned char *tp_name, NB_USHORT service_check, NB_USHORT *service_error);

// IPv4 addresses in the 24-byte address record.
NB_USHORT vga_parse_ip_addr(const char *text, unsigned char *address);
NB_USHORT vga_valid_ip_name(const char *text);
void vga_get_default_ip_addr_mask(const unsigned char *address, unsigned char *mask);
void vga_format_ip_addr(char *out, std::size_t out_size, const unsigned char *address);
void vga_format_ip_addr_port(char *out, std::size_t out_size, const unsigned char *address, NB_USHORT port);

// A node ID from its block (3 hexadecimal digits) and ID (5 digits).
enum : int { VGA_NODE_ID_OK = 0, VGA_NODE_ID_EMPTY = 1, VGA_NODE_ID_BAD_BLOCK = 2, VGA_NODE_ID_BAD_ID = 3 };
int vga_node_id_from_text(const char *block, const char *id, unsigned char *node_id);
// Hexadecimal digits to bytes: the byte count, 0 for an empty text, -1 for
// an odd number of digits or a character that is not a digit.
int vga_hex_text_to_bytes(const char *text, unsigned char *out, int max_bytes);

// A decimal field value: 0 empty, 1 a value, 2 out of the 32-bit range.
int vga_read_decimal(const char *text, NB_ULONG *value);
int vga_read_signed_decimal(const char *text, NB_LONG *value);

// The checks of the name filters: the EBCDIC test of an inserted text at a
// position, and of what a deletion leaves at the start of a field.
enum : int { VGA_NAME_PLAIN = 0, VGA_NAME_LOWER = 1, VGA_NAME_AE = 2, VGA_NAME_MODE = 3, VGA_NAME_TEMPLATE = 4 };
// The field's text after the change would be `after`; insert is what is typed
// at `start`; 1 when the change may be applied.
NB_USHORT vga_name_change_ok(int kind, const char *after, const char *insert, int start, int insert_length,
                             NB_USHORT deletion);
// The same for a field of max_length characters (vga_name_change_ok: 8).
NB_USHORT vga_name_change_ok_len(int kind, const char *after, const char *insert, int start, int insert_length,
                                 NB_USHORT deletion, std::size_t max_length);

#endif
