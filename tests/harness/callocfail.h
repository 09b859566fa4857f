// Making calloc fail on purpose, in a test binary built with
// xomb_wrap_calloc(<target>) (tests/CMakeLists.txt): every call of calloc in
// the binary, the program's included, goes through the wrapper.
#ifndef CALLOCFAIL_H
#define CALLOCFAIL_H

#include <cstddef>

// The next `times` calls that ask for `size` bytes in all return null.
void calloc_fail_size(std::size_t size, int times = 1);
// The n-th call from now (1: the next one) returns null.
void calloc_fail_nth(int n);
// Every call succeeds again.
void calloc_fail_none();

#endif
