// Test main: runs GoogleTest and fails every test in which an assertion of the
// program or a problem-log record fired that the test did not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <dirent.h>
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "tests/harness/leakcheck.h"
#include "tests/harness/xombtest.h"

namespace {
class UnexpectedRecords : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { nba_test_take_records(); }
  void OnTestEnd(const ::testing::TestInfo &) override {
    std::vector<NbaRecord> left = nba_test_take_records();
    for (const NbaRecord &r : left) {
      switch (r.kind) {
        case NbaRecordKind::assertion:
          ADD_FAILURE() << "unexpected assertion at " << r.file << ":" << r.line << ": " << r.args;
          break;
        case NbaRecordKind::problem:
        case NbaRecordKind::exception:
          ADD_FAILURE() << "unexpected problem-log record 0x" << std::hex << r.code << std::dec << "/"
                        << r.subcode << ": " << r.args;
          break;
      }
    }
  }
};
}  // namespace

std::vector<std::string> assertion_texts(const std::vector<NbaRecord> &records) {
  std::vector<std::string> out;
  for (const NbaRecord &r : records) {
    if (r.kind == NbaRecordKind::assertion) out.push_back(r.args);
  }
  return out;
}

namespace {
void list_sources(const std::string &dir, std::vector<std::string> *out) {
  DIR *d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      list_sources(path, out);
      continue;
    }
    const bool cpp = name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0;
    const bool header = name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0;
    if (cpp || header) out->push_back(path);
  }
  ::closedir(d);
}
}  // namespace

std::vector<std::string> program_sources() {
  std::vector<std::string> out;
  list_sources(source_path("vga"), &out);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<unsigned char> hex_bytes(const char *text) {
  std::vector<unsigned char> out;
  const char *p = text;
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\n') ++p;
    if (!*p) break;
    char pair[3] = {p[0], p[1], 0};
    out.push_back(static_cast<unsigned char>(std::strtoul(pair, nullptr, 16)));
    p += 2;
  }
  return out;
}

std::vector<unsigned char> ebcdic(const char *text, std::size_t width) {
  std::vector<unsigned char> out(width, ' ');
  for (std::size_t i = 0; i < width && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  nba_local_to_ebcdic(out.data(), static_cast<NB_USHORT>(width));
  return out;
}

std::string source_path(const std::string &relative) { return std::string(XOMB_SOURCE_DIR) + "/" + relative; }
std::string build_path(const std::string &relative) { return std::string(XOMB_BINARY_DIR) + "/" + relative; }

#if defined(__SANITIZE_ADDRESS__)
// The test program checks for leaks itself at the end of main (see
// tests/harness/leakcheck.h), not LeakSanitizer at exit.
extern "C" const char *__asan_default_options() { return "leak_check_at_exit=0"; }
#endif

int main(int argc, char **argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // The programs a test starts keep LeakSanitizer's check at their exit, with
  // the suppressions meant for them.
  if (const char *child = std::getenv("XOMB_PROGRAM_LSAN_OPTIONS")) ::setenv("LSAN_OPTIONS", child, 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
  // Our check runs before the printer so that its failures are reported with the test.
  ::testing::TestEventListener *printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new UnexpectedRecords);
  if (printer) listeners.Append(printer);
  nba_hm_initialise();
  int status = RUN_ALL_TESTS();
  if (leak_check_now(source_path("tests/lsan.supp")) > 0 && status == 0) status = 23;
  return status;
}
