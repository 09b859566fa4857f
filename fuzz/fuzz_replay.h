// Fuzzing the query loaders through the whole build chain: the domain is
// built once with every query answer recorded; each input then replaces one
// recorded answer of its target's family and the store is built again from
// the recording, so that the program reads the input exactly where and as
// the node software would deliver it (the head's opcode and, for lists, the
// buffer's place and size are the real ones).
//
// An input is: a 16-bit slot number (which answer of the family, modulo
// their number), a 16-bit block length, that many bytes of the answer block
// (cut to the recorded block's size; its opcode, verb byte and format are
// always the recorded ones, and so are a list's request fields: its owner,
// the key it starts after and its options)
// and, for list queries, the rest as the answer buffer (cut to the query
// buffer size).
//
// Each build must end (a build that has not ended after 5 seconds counts as
// a hang and aborts), and every record it made must go when the store is
// released (the handle count is back where it was; else abort).
//
// Environment:
//   XOMBRELAY_CATALOG       the message catalog (required)
//   XOMB_FUZZ_DOMAIN        the domain directory (default: the sample)
//   XOMB_FUZZ_WRITE_SEEDS   writes one seed per recorded answer of the family
//                           into this directory and exits
//   XOMB_FUZZ_GENERATED     with XOMB_FUZZ_WRITE_SEEDS: a generated domain
//                           whose answers are written as seeds too
//   XOMB_FUZZ_REPORT        at exit, prints how many records the inputs'
//                           answers inserted (each input is built a second
//                           time with its answer emptied, to tell them apart)
#ifndef FUZZ_REPLAY_H
#define FUZZ_REPLAY_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/base/nbtypes.h"

#include <functional>

namespace xfuzz {
// The program's settings for a headless build; the domain is recorded.
void setup(const char *family);
// Builds the store from the recording (the answers as they stand); then,
// while the store stands, runs with_store.  The store is released after.
// Returns the number of records the build made.  A build that does not end
// within 5 seconds aborts when must_end.
unsigned long build(bool must_end, const std::function<void()> &with_store = {});
// Aborts with the family's name.
[[noreturn]] void fatal(const char *what);

// Records the domain and picks the answers of these opcodes (again for
// another family when called again).
void initialise(const char *family, std::initializer_list<NB_USHORT> opcodes);
// Builds the store with one answer replaced by the input.
int run_one(const std::uint8_t *data, std::size_t size);
}  // namespace xfuzz

#define XOMB_FUZZ_FAMILY(name, ...)                                          \
  extern "C" int LLVMFuzzerInitialize(int *, char ***) {                     \
    xfuzz::initialise(name, {__VA_ARGS__});                                  \
    return 0;                                                                \
  }                                                                          \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) { \
    return xfuzz::run_one(data, size);                                       \
  }

#endif
