/*
 * Wraps calloc with two independent countdowns, one by call position and one by total byte size; a
 * call matching neither reaches the real calloc.
 */
#include "tests/harness/callocfail.h"

extern "C" void *__real_calloc(std::size_t count, std::size_t size);

namespace {
std::size_t g_fail_size = 0;
int g_fail_times = 0;
int g_fail_in = 0;  // fail the g_fail_in-th call from now (0: none)
}  // namespace

extern "C" void *__wrap_calloc(std::size_t count, std::size_t size) {
  // With 2 set, the next call leaves 1 and passes; the one after reaches 0 and fails.
  if (g_fail_in > 0 && --g_fail_in == 0) return nullptr;
  if (g_fail_times > 0 && count * size == g_fail_size) {
    --g_fail_times;
    return nullptr;
  }
  return __real_calloc(count, size);
}

void calloc_fail_size(std::size_t size, int times) {
  g_fail_size = size;
  g_fail_times = times;
}

void calloc_fail_nth(int n) { g_fail_in = n; }

void calloc_fail_none() {
  g_fail_times = 0;
  g_fail_in = 0;
}
