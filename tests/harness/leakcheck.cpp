/*
 * Runs LeakSanitizer's check, captures its report and splits the leaks between the toolkit and our
 * own program. leak_check_now() points descriptor 2 at a temporary file during the check, then
 * hands the text to leak_sort_report(), which cuts it into blocks, parses their frames and asks
 * toolkit_leak() for a verdict. A block it cannot pin on a listed toolkit function counts as ours.
 * The check needs an AddressSanitizer build, but the sorting works on report text in any build.
 */
#include "tests/harness/leakcheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define XOMB_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with &&, because a preprocessor without __has_feature could not parse
// the call.
#define XOMB_HAVE_LSAN 1
#endif
#endif

#ifdef XOMB_HAVE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

bool starts_with(const std::string &s, const char *prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

std::string trim(const std::string &s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// One frame of a stack: "#3 0x7f... in name location" or "#3 0x7f... (module+0x12)".
struct Frame {
  std::string function;  // empty when not symbolised
  std::string location;  // source file:line, or (module+offset)
};

bool parse_frame(const std::string &line, Frame *out) {
  std::string t = trim(line);
  if (t.empty() || t[0] != '#') return false;
  std::size_t sp = t.find(' ');
  if (sp == std::string::npos) return false;
  std::string rest = trim(t.substr(sp));  // "0x... in f loc" or "0x... (mod+0x..)"
  std::size_t sp2 = rest.find(' ');
  // Drops the address: "#3 0x7f in f a.c:5" has become "0x7f in f a.c:5" and now leaves "in f
  // a.c:5".
  rest = sp2 == std::string::npos ? "" : trim(rest.substr(sp2));
  out->function.clear();
  out->location.clear();
  if (starts_with(rest, "in ")) {
    rest = rest.substr(3);
    // C++ names hold blanks inside their argument lists: the location is
    // what follows the name's closing parenthesis, or its first blank.
    int depth = 0;
    // In "f(int, char) a.c:5" the blank after the comma is at depth 1 and skipped; the one after
    // the parenthesis is at depth 0 and ends the name.
    std::size_t i = 0;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '(' || c == '<') ++depth;
      else if (c == ')' || c == '>') --depth;
      else if (c == ' ' && depth <= 0) break;
    }
    out->function = rest.substr(0, i);
    out->location = i < rest.size() ? trim(rest.substr(i)) : "";
  } else {
    out->location = rest;
  }
  return true;
}

// The bare name of a frame's function ("operator new(unsigned long)" → "operator new").
std::string bare_name(const std::string &function) {
  if (starts_with(function, "operator new") || starts_with(function, "operator delete")) {
    std::size_t p = function.find('(');
    return p == std::string::npos ? function : function.substr(0, p);
  }
  std::size_t p = function.find('(');
  return p == std::string::npos ? function : function.substr(0, p);
}

bool allocator_frame(const Frame &f) {
  static const char *const kAllocators[] = {
      "malloc", "calloc", "realloc", "reallocarray", "free", "strdup", "strndup", "posix_memalign",
      "aligned_alloc", "memalign", "valloc", "pvalloc", "operator new", "operator new[]",
      "__interceptor_malloc", "__interceptor_calloc", "__interceptor_realloc", "__interceptor_strdup",
      "__interceptor_strndup", "__interceptor_posix_memalign"};
  const std::string name = bare_name(f.function);
  for (const char *a : kAllocators) {
    if (name == a) return true;
  }
  // The sanitizer's own frames are also known by their location, whatever the function is called.
  return f.location.find("libsanitizer") != std::string::npos || f.location.find("libasan") != std::string::npos ||
         f.location.find("liblsan") != std::string::npos;
}

// A frame of a library the system installed (the toolkit, the C and C++
// run-time libraries), as opposed to our own program.
bool system_frame(const Frame &f) {
  const std::string &l = f.location;
  // An unsymbolised location reads "(/lib/...+0x12)", so the path starts after the parenthesis.
  std::size_t at = l[0] == '(' ? 1 : 0;
  return l.compare(at, 5, "/lib/") == 0 || l.compare(at, 9, "/usr/lib/") == 0 || l.compare(at, 7, "/lib64/") == 0 ||
         l.compare(at, 13, "/usr/include/") == 0;
}

// Sorts one block ("Direct leak of ..." and its frames): true when the toolkit made it.
bool toolkit_leak(const std::vector<Frame> &frames, const std::vector<std::string> &toolkit_functions) {
  // Walks from the allocation outwards, and the first telling frame decides: a listed function
  // makes the leak the toolkit's, a frame of our own reached before it makes it ours.
  for (const Frame &f : frames) {
    if (allocator_frame(f)) continue;
    const std::string name = bare_name(f.function);
    for (const std::string &t : toolkit_functions) {
      // The name alone is not enough: a function of our own that shares a listed name has a source
      // location outside the system directories and stays ours.
      if (name == t) return system_frame(f) || f.location.empty();
    }
    if (!system_frame(f)) return false;
  }
  // No listed function in the whole stack, or no frames at all: counted as ours.
  return false;
}

}  // namespace

// Reads the "leak:" lines and ignores the rest. A file that cannot be opened gives an empty list,
// and then every leak counts as ours.
std::vector<std::string> leak_toolkit_functions(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (starts_with(line, "leak:")) out.push_back(trim(line.substr(5)));
  }
  return out;
}

LeakTally leak_sort_report(const std::string &report, const std::vector<std::string> &toolkit_functions) {
  LeakTally tally;
  std::istringstream in(report);
  std::string line;
  std::string block;
  std::vector<Frame> frames;
  bool in_block = false;
  // Closes the current block, if one is open, and tallies it. Calling it again without a new
  // header does nothing, so every possible end of a block may call it.
  auto finish = [&]() {
    if (!in_block) return;
    if (toolkit_leak(frames, toolkit_functions)) {
      ++tally.toolkit;
    } else {
      ++tally.ours;
      tally.report += block + "\n";
    }
    in_block = false;
    block.clear();
    frames.clear();
  };
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (starts_with(t, "Direct leak of") || starts_with(t, "Indirect leak of")) {
      finish();
      in_block = true;
      block = line + "\n";
      continue;
    }
    if (!in_block) continue;
    Frame f;
    if (parse_frame(line, &f)) {
      frames.push_back(f);
      block += line + "\n";
    } else if (t.empty() || starts_with(t, "SUMMARY:")) {
      finish();
    } else {
      block += line + "\n";
    }
  }
  // The text may stop without a blank line or summary after the last block.
  finish();
  return tally;
}

bool leak_check_available() {
#ifdef XOMB_HAVE_LSAN
  return true;
#else
  return false;
#endif
}

int leak_check_now(const std::string &suppressions_path) {
#ifdef XOMB_HAVE_LSAN
  // LeakSanitizer writes its report to descriptor 2: catch it in a file.
  std::fflush(stderr);
  std::FILE *catcher = std::tmpfile();
  if (catcher == nullptr) {
    // Without a file to catch the report it goes straight to stderr, unsorted, and any leak gives
    // 1.
    return __lsan_do_recoverable_leak_check() ? 1 : 0;
  }
  const int saved = ::dup(2);
  ::dup2(::fileno(catcher), 2);
  const int found = __lsan_do_recoverable_leak_check();
  ::dup2(saved, 2);
  ::close(saved);
  if (!found) {
    std::fclose(catcher);
    return 0;
  }
  std::string report;
  // Both descriptors share one file offset, which the report left at its end.
  std::rewind(catcher);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, catcher)) > 0) report.append(buf, n);
  std::fclose(catcher);
  const LeakTally tally = leak_sort_report(report, leak_toolkit_functions(suppressions_path));
  // Leaks of the toolkit alone print nothing and return 0.
  if (tally.ours > 0) {
    std::fprintf(stderr, "LeakSanitizer: %d leak(s) of ours (%d made by the toolkit passed):\n\n%s", tally.ours,
                 tally.toolkit, tally.report.c_str());
  }
  return tally.ours;
#else
  (void)suppressions_path;
  // This 0 means that nothing was checked; leak_check_available() tells the two cases apart.
  return 0;
#endif
}
