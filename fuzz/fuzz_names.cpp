// SNA names: an input is one byte choosing the check's type, then a name's
// bytes.  The checks, the splitting and making of fully qualified names and
// the internal names must stay within their fields.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "vappn/ntlname.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2 || size > 512) return 0;
  const NB_USHORT type = data[0];
  std::vector<unsigned char> name(data + 1, data + size);
  ntl_check_name(type, name.data(), static_cast<NB_USHORT>(name.size()));
  // A fully qualified name is 17 bytes.
  std::vector<unsigned char> fq(17, 0x40);
  std::memcpy(fq.data(), name.data(), std::min<std::size_t>(17, name.size()));
  ntl_check_fq_name(fq.data());
  unsigned char network[8 + 8], local[8 + 8], made[17 + 8];
  std::memset(network, 0xA5, sizeof network);
  std::memset(local, 0xA5, sizeof local);
  ntl_split_fq_name(fq.data(), network, local);
  for (std::size_t i = 8; i < 16; ++i)
    if (network[i] != 0xA5 || local[i] != 0xA5) std::abort();
  std::memset(made, 0xA5, sizeof made);
  ntl_make_fq_name(network, local, made);
  for (std::size_t i = 17; i < sizeof made; ++i)
    if (made[i] != 0xA5) std::abort();
  unsigned char changed[17 + 8];
  std::memset(changed, 0xA5, sizeof changed);
  ntl_change_local_name(fq.data(), local, changed);
  for (std::size_t i = 17; i < sizeof changed; ++i)
    if (changed[i] != 0xA5) std::abort();
  unsigned char internal[8 + 8];
  std::memset(internal, 0xA5, sizeof internal);
  ntl_make_internal_name(internal, 8, name.data(), static_cast<NB_USHORT>(name.size()));
  for (std::size_t i = 8; i < sizeof internal; ++i)
    if (internal[i] != 0xA5) std::abort();
  return 0;
}
