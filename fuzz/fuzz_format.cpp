// Message formatting: an input is a message text, a zero byte, then the
// text of its arguments.  The text is filled with one argument of each kind
// (%1 to %11, %%, the column tabs %tN%), then wrapped and its tabs expanded;
// nothing may be written past the room given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vga/frame/vgafrm.h"

namespace {
constexpr std::size_t kRoom = 512, kGuard = 64;
bool guard_intact(const std::vector<char> &b) {
  for (std::size_t i = kRoom; i < b.size(); ++i)
    if (b[i] != '#') return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const char *begin = reinterpret_cast<const char *>(data);
  const char *zero = static_cast<const char *>(std::memchr(begin, 0, size));
  std::string message(begin, zero ? zero : begin + size);
  std::string arg = zero ? std::string(zero + 1, begin + size) : std::string();
  arg = arg.substr(0, arg.find('\0'));
  std::vector<char> out(kRoom + kGuard, '#');
  vga_print_msg(out.data(), kRoom, message.c_str(), "s i x ca l lx es c b cs ea", arg.c_str(), -7, 0xBEEF,
                static_cast<int>(arg.size()), arg.data(), static_cast<NB_ULONG>(4000000000u),
                static_cast<NB_ULONG>(0xDEADBEEF), static_cast<int>(arg.size()), arg.data(), 'Z', 0x1FF,
                static_cast<int>(arg.size()), arg.data(), static_cast<int>(arg.size()), arg.data());
  if (!guard_intact(out) || std::memchr(out.data(), 0, kRoom) == nullptr) std::abort();
  vga_wrap_text(out.data(), 1 + (size % 80));
  if (!guard_intact(out)) std::abort();
  std::vector<char> tabbed(kRoom + kGuard, '#');
  vga_tab_msg(tabbed.data(), kRoom, out.data());
  if (!guard_intact(tabbed) || std::memchr(tabbed.data(), 0, kRoom) == nullptr) std::abort();
  return 0;
}
