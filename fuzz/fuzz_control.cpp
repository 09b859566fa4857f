// The simulated node software's control commands: an input is lines of
// commands, carried out on a copy of the sample domain.  Whatever they do,
// the domain's files must still load afterwards (a command never makes the
// next start refuse the domain), and nothing may crash or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/nof/nofsim.h"
#include "platform/nof/simdomain.h"
#include "platform/nof/simq.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *sample = std::getenv("XOMB_FUZZ_DOMAIN");
  char tmpl[] = "/tmp/xomb-fuzz-control-XXXXXX";
  if (sample == nullptr || ::mkdtemp(tmpl) == nullptr) {
    std::fprintf(stderr, "fuzz_control: XOMB_FUZZ_DOMAIN names the sample domain\n");
    std::abort();
  }
  g_dir = std::string(tmpl) + "/domain";
  std::string error;
  if (!nofsim::sim_copy_sample(sample, g_dir, &error)) {
    std::fprintf(stderr, "fuzz_control: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!nofsim::reset(g_dir)) std::abort();
  nofsim::set_synchronous(true);
  std::istringstream lines(std::string(reinterpret_cast<const char *>(data), size));
  std::string line;
  int count = 0;
  while (std::getline(lines, line) && ++count <= 64) nofsim::control(line);
  nofsim::SimDomain domain;
  std::string error;
  if (!nofsim::sim_load_domain(g_dir, &domain, &error) || !nofsim::sim_check_domain(domain, &error)) {
    std::fprintf(stderr, "fuzz_control: the domain no longer loads: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
