// The verb layer's blocks that carry a password are wiped before they are
// freed: the answer buffers of the queries that load passwords (user IDs,
// LU-LU passwords, the TN3270 SSL and LDAP settings with the LDAP password)
// and the define of the SSL and LDAP settings.  The memory is looked at as
// the allocator frees it (the address sanitizer's free hook), so a buffer
// freed with its password still in it is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "nof/vganap.h"
#include "vga/verbs/vgaqueue.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator calls the free hook with each block it frees,
// before the block is given up.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, std::size_t),
                                                         void (*free_hook)(const volatile void *));
#define XOMB_FREE_HOOK 1
#endif

namespace {

// The block being watched, and its bytes as they were when it was freed.
const volatile void *watched = nullptr;
std::size_t watched_size = 0;
std::vector<unsigned char> at_free;

void on_free(const volatile void *p) {
  if (p == nullptr || p != watched) return;
  const volatile unsigned char *b = static_cast<const volatile unsigned char *>(p);
  at_free.assign(watched_size, 0);
  for (std::size_t i = 0; i < watched_size; ++i) at_free[i] = b[i];
  watched = nullptr;
}
void on_malloc(const volatile void *, std::size_t) {}

bool hooks_installed() {
#ifdef XOMB_FREE_HOOK
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
  return installed;
#else
  return false;
#endif
}

void watch(const void *p, std::size_t size) {
  at_free.clear();
  watched_size = size;
  watched = p;
}

constexpr std::size_t kBuffer = 4096;
const char kSecret[] = "Sesame-42!";

// A list query block of the opcode with an answer buffer full of entries
// that hold the secret; freed as the queue frees an answered verb, with the
// buffer's bytes taken at its free.
std::vector<unsigned char> buffer_at_free(NB_USHORT opcode) {
  void *block = vga_alloc_vcb(80);
  vga_vcb(block)->opcode = opcode;
  NAP_LIST_HEAD *list = vga_list_head(block);
  list->buf_ptr = vga_get_querybuf(kBuffer);
  list->buf_size = kBuffer;
  for (std::size_t i = 0; i + sizeof kSecret <= kBuffer; i += sizeof kSecret)
    std::memcpy(list->buf_ptr + i, kSecret, sizeof kSecret);
  watch(list->buf_ptr, kBuffer);
  vga_free_vcb(block);
  return at_free;
}

bool holds_secret(const std::vector<unsigned char> &b) {
  return std::search(b.begin(), b.end(), kSecret, kSecret + std::strlen(kSecret)) != b.end();
}

TEST(VerbSecrets, TheAnswerBuffersOfThePasswordQueriesAreWipedBeforeTheyAreFreed) {
  if (!hooks_installed()) GTEST_SKIP() << "needs the address sanitizer's free hook (XOMB_SANITIZE=ON)";
  // A query that loads no password keeps its buffer as it was: the hook sees
  // the bytes the buffer held when it was freed.
  std::vector<unsigned char> plain = buffer_at_free(NAP_QUERY_TN3270_ASSOCIATION);
  ASSERT_EQ(plain.size(), kBuffer) << "the free of the buffer was seen";
  EXPECT_TRUE(holds_secret(plain));
  struct Case {
    const char *name;
    NB_USHORT opcode;
  } cases[] = {{"TN3270 SSL and LDAP settings", NAP_QUERY_TN3270_SSL_LDAP},
               {"user IDs and passwords", NAP_QUERY_USERID_PASSWORD},
               {"LU-LU passwords", NAP_QUERY_LU_LU_PASSWORD}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> b = buffer_at_free(c.opcode);
    ASSERT_EQ(b.size(), kBuffer) << "the free of the buffer was seen";
    EXPECT_EQ(std::count(b.begin(), b.end(), 0), static_cast<long>(kBuffer)) << "every byte wiped";
  }
}

TEST(VerbSecrets, TheDefineOfTheSslAndLdapSettingsLosesItsPasswordBeforeItIsFreed) {
  if (!hooks_installed()) GTEST_SKIP() << "needs the address sanitizer's free hook (XOMB_SANITIZE=ON)";
  // NAP_DEFINE_TN3270_SSL_LDAP: 1682 bytes, 0xF09A; the LDAP user at 274
  // (1024), the password at 1298 (128).
  unsigned char *b = vga_new_verb(NAP_DEFINE_TN3270_SSL_LDAP, 1682);
  ASSERT_NE(b, nullptr);
  std::memcpy(b + 274, "cn=admin", 8);
  std::memcpy(b + 1298, kSecret, std::strlen(kSecret));
  std::memset(b + 1298 + std::strlen(kSecret), 'x', 128 - std::strlen(kSecret));
  watch(b, 1682);
  vga_free_vcb(b);
  ASSERT_EQ(at_free.size(), 1682u) << "the free of the block was seen";
  for (std::size_t i = 1298; i < 1426; ++i) EXPECT_EQ(at_free[i], 0) << "password byte " << i;
  EXPECT_EQ(std::memcmp(at_free.data() + 274, "cn=admin", 8), 0) << "the rest of the block as it was";
  EXPECT_FALSE(holds_secret(at_free));
}

}  // namespace
