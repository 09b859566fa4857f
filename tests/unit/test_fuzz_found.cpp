// Inputs the fuzz targets found, fed again through the same replay of the
// sample domain's build: each build must end, leave no record behind when
// the store is released, and (the test's sanitizers) read no freed memory
// and leak nothing.
//
//   conn-second-pu-on-a-link-station  a PU answer with a second PU on a
//       link station that had one; releasing the store read the freed
//       link station
//   partner-failed-mode-answer, lu-failed-extra-data-answer  a failed
//       answer stopped the build; releasing the store then started the next
//       local LU 6.2's lists, whose blocks were never freed
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_families.h"
#include "fuzz/fuzz_replay.h"
#include "platform/base/nba.h"
#include "tests/harness/simtest.h"

namespace {
std::vector<std::uint8_t> input(const std::string &name) {
  std::ifstream in(std::string(XOMB_FUZZ_FOUND_DIR) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(FoundByFuzzing, EachInputBuildsAndReleasesTheStoreWhole) {
  const std::string dir = copy_domain("fuzzfound");
  ASSERT_FALSE(dir.empty());
  ::setenv("XOMB_FUZZ_DOMAIN", dir.c_str(), 1);
  struct Found {
    const char *family;
    const char *file;
  } found[] = {
      {"conn", "conn-second-pu-on-a-link-station"},
      {"partner", "partner-failed-mode-answer"},
      {"lu", "lu-failed-extra-data-answer"},
  };
  for (const Found &f : found) {
    SCOPED_TRACE(f.file);
    const std::string family = f.family;
    if (family == "conn") xfuzz::initialise("connectivity", {XOMB_FUZZ_CONN_OPCODES});
    if (family == "partner") xfuzz::initialise("partner", {XOMB_FUZZ_PARTNER_OPCODES});
    if (family == "lu") xfuzz::initialise("lu", {XOMB_FUZZ_LU_OPCODES});
    const std::vector<std::uint8_t> bytes = input(f.file);
    ASSERT_GT(bytes.size(), 4u);
    const NB_ULONG handles = nba_handle_count();
    EXPECT_EQ(xfuzz::run_one(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(nba_handle_count(), handles);
  }
  ::unsetenv("XOMB_FUZZ_DOMAIN");
  remove_tree(dir);
}
