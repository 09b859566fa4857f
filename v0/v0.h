// Shared helpers: dial strings, type-A name generation, the UID search path
// and ignoring a signal.
#ifndef V0_H
#define V0_H

#include "platform/base/nbtypes.h"

#define V0_NUM_ESCAPES 34
extern const char *const v0_sdlc_escape_sequences[V0_NUM_ESCAPES];

// Text to bytes: 0 on success, else the 1-based position of the character
// where conversion failed, or text length + 1 when the output is too small.
// Lengths are capacities on entry and produced counts on return.
NB_USHORT v0_dialstring_text_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                       const char *text, NB_USHORT text_len);
NB_USHORT v0_dialstring_ascii_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                        const char *text, NB_USHORT text_len);
NB_USHORT v0_dialstring_hex_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                      const char *hex, NB_USHORT hex_len);
// Bytes to text (not terminated; *len is the number of characters).
void v0_dialstring_binary_to_text(char *text, NB_USHORT *text_len, const unsigned char *binary,
                                  NB_USHORT binary_len, bool as_hex);
void v0_dialstring_binary_to_ascii(char *ascii, NB_USHORT *ascii_len, const unsigned char *binary,
                                   NB_USHORT binary_len);
void v0_dialstring_binary_to_hex(char *hex, NB_USHORT *hex_len, const unsigned char *binary,
                                 NB_USHORT binary_len);

// Fills the n-byte name with a valid EBCDIC type-A name derived from a
// terminated local text, padded with EBCDIC blanks.
void v0_generate_ebcdic_a_name(const char *text, NB_USHORT n, unsigned char *name);

// Sets UIDPATH when it is not set.  display is an X Display (or null) used
// for the "xnlLang" resource of program_name when LANG is not set.
#define V0_MAX_UIDPATH 200
void v0_set_uidpath(const char *install_dir, const char *class_name, const char *program_name,
                    void *display);
// The value last put into the environment ("" when none).
const char *v0_uidpath();

int vsvig_signal_ignore(int signal_number);

#endif
