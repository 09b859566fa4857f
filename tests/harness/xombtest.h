// Shared helpers of the tests.
#ifndef XOMBTEST_H
#define XOMBTEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/nbatest.h"

// Takes the problem-log records and assertions written so far.  A test that
// provokes them takes and checks them; whatever is left when the test ends
// fails it.
inline std::vector<NbaRecord> take_records() { return nba_test_take_records(); }

// The expressions of the assertions among records (in order).
std::vector<std::string> assertion_texts(const std::vector<NbaRecord> &records);

// Bytes from a hexadecimal text ("c1 c2 40"), for building blocks by hand.
std::vector<unsigned char> hex_bytes(const char *text);

// An EBCDIC copy of a local text, padded with EBCDIC blanks to width.
std::vector<unsigned char> ebcdic(const char *text, std::size_t width);

// Path of a file of the source tree or of the build tree.
std::string source_path(const std::string &relative);
std::string build_path(const std::string &relative);

// Every source (.cpp) and header (.h) of the program: the files under vga/ and
// its subsystem folders, as full paths in name order.
std::vector<std::string> program_sources();

#endif
