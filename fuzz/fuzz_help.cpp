// The help-volume parser: an input is a volume file's text.  Every topic it
// keeps is looked up by its location and formatted for printing at a few
// widths; the volume is freed (a leak fails the run).  Its diagnostics are
// collected and must name the file and line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/help/xomhelp_store.h"

namespace {
void diagnostic(const char *line, void *) {
  if (std::strncmp(line, "fuzz.hlp:", 9) != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool set = (xomhelp_set_diagnostic_proc(diagnostic, nullptr), true);
  (void)set;
  std::vector<char> copy(data, data + size);
  std::FILE *in = fmemopen(size ? copy.data() : nullptr, size, "r");
  if (in == nullptr) return 0;
  XomHelpVolume *volume = xomhelp_parse_volume("Fuzz", "fuzz.hlp", in);
  std::fclose(in);
  if (volume == nullptr) return 0;
  for (int i = 0; i < volume->num_topics; ++i) {
    const XomHelpTopic &t = volume->topics[i];
    if (t.text == nullptr) std::abort();
    if (xomhelp_volume_topic(volume, t.location) == nullptr) std::abort();
    xomhelp_valid_location(t.location);
    for (int width : {1, 20, 72}) {
      char out[4096];
      std::memset(out, 0, sizeof out);
      int n = xomhelp_format_for_print(t.title, t.text, width, out, 1024);
      if (n > 1024) std::abort();
      for (std::size_t k = 1024; k < sizeof out; ++k)
        if (out[k] != 0) std::abort();  // written past its room
    }
  }
  xomhelp_free_volume(volume);
  return 0;
}
