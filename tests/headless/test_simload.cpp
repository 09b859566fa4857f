// The simulated node software loads its domain in the background from the
// first verb on: verbs sent meanwhile are queued, and answered from the
// loaded domain, in their order, once it has loaded.  A process of its own:
// the load starts only in an engine that has not loaded yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "tests/headless/simq_test.h"

namespace {
using simq_test::get16;
using simq_test::get32;
using simq_test::put16;
std::vector<NB_ULONG> answered;
void on_answer(NB_ULONG, void *, NB_ULONG corr, NB_ULONG) { answered.push_back(corr); }

// Connect to the node "central" and open the domain configuration file: the
// second fails when there is no domain.
void fill(unsigned char *connect, unsigned char *open_domain) {
  std::memset(connect, 0, 164);
  put16(connect, 0, 0xF001);
  std::memcpy(connect + 13, "central", 7);
  std::memset(open_domain, 0, 232);
  put16(open_domain, 0, 0xF004);
  open_domain[12] = 1;
}
}  // namespace

TEST(SimLoad, VerbsSentWhileTheDomainLoadsAreAnsweredFromItInTheirOrder) {
  const std::string dir = copy_domain("simload");
  ASSERT_FALSE(dir.empty());
  ::setenv("XOMBRELAY_DOMAIN", dir.c_str(), 1);
  unsigned char connect[164], open_domain[232];
  fill(connect, open_domain);
  nofsim::hold_domain_load(true);
  ASSERT_EQ(nof_async_version(2, 0, connect, on_answer, 1), 0);
  ASSERT_EQ(nof_async_version(2, 0, open_domain, on_answer, 2), 0);
  EXPECT_TRUE(nofsim::domain_loading());
  EXPECT_TRUE(answered.empty());
  nofsim::hold_domain_load(false);
  ASSERT_TRUE(pump_until([] { return answered.size() == 2; }));
  EXPECT_FALSE(nofsim::domain_loading());
  EXPECT_EQ(answered, (std::vector<NB_ULONG>{1, 2}));
  EXPECT_EQ(nofsim::received_opcodes(), (std::vector<NB_USHORT>{0xF001, 0xF004}));
  EXPECT_EQ(nofsim::domain_dir(), dir);
  EXPECT_EQ(get16(connect, 4), 0x0000);
  EXPECT_NE(get32(connect, 144), 0u);
  EXPECT_EQ(get16(open_domain, 4), 0x0000);

  // The same verbs against the same domain loaded up front: the same answers
  // but for the target handle each connection is given.
  std::vector<unsigned char> first_connect(connect, connect + 164), first_open(open_domain, open_domain + 232);
  std::string error;
  ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
  fill(connect, open_domain);
  answered.clear();
  ASSERT_EQ(nof_async_version(2, 0, connect, on_answer, 1), 0);
  ASSERT_EQ(nof_async_version(2, 0, open_domain, on_answer, 2), 0);
  ASSERT_TRUE(pump_until([] { return answered.size() == 2; }));
  EXPECT_EQ(std::vector<unsigned char>(connect, connect + 144),
            std::vector<unsigned char>(first_connect.begin(), first_connect.begin() + 144));
  EXPECT_EQ(get16(open_domain, 4), get16(first_open.data(), 4));
  EXPECT_EQ(get32(open_domain, 6), get32(first_open.data(), 6));
  remove_tree(dir);
}
