// The simulated domain's file loader: an input is a file's text (after one
// byte choosing the family: domain, net, node or tpload).  A text the
// parser refuses must be refused with its file and line and nothing of the
// line; a text it takes must be written back so that reading the written
// text gives the same text again (a save never changes a definition), and
// the family's schema check must end.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/nof/simfile.h"
#include "platform/nof/simq.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  static const char *const kFamilies[] = {"domain", "net", "node", "tpload"};
  const char *family = kFamilies[data[0] % 4];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  nofsim::SimFile f;
  std::string error;
  if (!nofsim::sim_parse_text("fuzz.cfg", text, &f, &error)) {
    if (error.rfind("fuzz.cfg:", 0) != 0) std::abort();
    for (char c : error)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();  // a byte of the line came back
    return 0;
  }
  nofsim::sim_check_file(f, family, &error);
  const std::string written = nofsim::sim_format_file(f);
  nofsim::SimFile again;
  if (!nofsim::sim_parse_text("fuzz.cfg", written, &again, &error)) {
    std::fprintf(stderr, "a written file does not read back: %s\n", error.c_str());
    std::abort();
  }
  if (nofsim::sim_format_file(again) != written) {
    std::fprintf(stderr, "a file read back writes another text\n");
    std::abort();
  }
  return 0;
}
