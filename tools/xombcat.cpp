// Checks the message catalog source and writes the complete gencat input.
//
// The source is gencat syntax with one addition: every message of set 2 is
// preceded by a line "$= <kinds>" naming the argument kinds the program
// formats it with (blank-separated words of c b s ca i x l lx ea cs es; "$="
// alone for none).  The tool checks that every placeholder %N of the text
// names one of those arguments, that numbers are unique and in range, and
// fills every number of set 2 that has no text with a neutral one, so that
// loading messages 1 to 1487 always succeeds.
//
//   xombcat [--omit N] <source.msg> <output.msg>
//
// --omit N leaves message N out of set 2 (a broken catalog for tests).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int kMaxMessage = 1487;
// Numbers after kMaxMessage, up to kLastMessage, are the boxes of mended
// faults: written when the source has them, never filled.
constexpr int kLastMessage = 1599;
const std::set<std::string> kKinds = {"c", "b", "s", "ca", "i", "x", "l", "lx", "ea", "cs", "es"};

struct Entry {
  int number;
  std::string text;  // as written, between the quotes
  int line;
};

int errors = 0;

void error(const std::string &file, int line, const std::string &what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  ++errors;
}

// Highest argument number a text refers to (%N or %N%); column tabs (%tN%)
// and %% are not arguments.
int highest_placeholder(const std::string &text) {
  int highest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int n = 0;
    bool any = false;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      n = n * 10 + (text[j] - '0');
      any = true;
      ++j;
    }
    if (any && n > highest) highest = n;
  }
  return highest;
}
}  // namespace

int main(int argc, char **argv) {
  int omit = 0;
  if (argc == 5 && std::strcmp(argv[1], "--omit") == 0) {
    omit = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::cerr << "usage: xombcat [--omit N] <source.msg> <output.msg>\n";
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source);
  if (!in) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  std::map<int, std::map<int, Entry>> sets;
  int set = 0;
  bool have_kinds = false;
  int kinds_count = 0;
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    if (line.empty()) continue;
    if (line.rfind("$set", 0) == 0) {
      set = std::atoi(line.c_str() + 4);
      if (set <= 0) error(source, lineno, "bad $set");
      continue;
    }
    if (line.rfind("$quote", 0) == 0) continue;
    if (line.rfind("$=", 0) == 0) {
      std::istringstream words(line.substr(2));
      std::string w;
      kinds_count = 0;
      while (words >> w) {
        if (!kKinds.count(w)) error(source, lineno, "unknown argument kind '" + w + "'");
        ++kinds_count;
      }
      have_kinds = true;
      continue;
    }
    if (line[0] == '$') continue;  // a comment
    std::size_t p = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') ++p;
    if (p == 0 || p >= line.size() || line[p] != ' ') {
      error(source, lineno, "expected a message number, a blank and a quoted text");
      continue;
    }
    int number = std::atoi(line.substr(0, p).c_str());
    std::size_t q1 = line.find('"', p);
    std::size_t q2 = line.rfind('"');
    if (q1 == std::string::npos || q2 == q1) {
      error(source, lineno, "the text must be in double quotes");
      continue;
    }
    std::string text = line.substr(q1 + 1, q2 - q1 - 1);
    if (set == 0) {
      error(source, lineno, "message outside a $set");
      continue;
    }
    if (set == 2) {
      if (number < 1 || number > kLastMessage) error(source, lineno, "number outside 1 to 1599");
      if (!have_kinds) {
        error(source, lineno, "message " + std::to_string(number) + " has no \"$=\" kinds line");
      } else if (highest_placeholder(text) > kinds_count) {
        error(source, lineno,
              "message " + std::to_string(number) + " refers to argument " +
                  std::to_string(highest_placeholder(text)) + " but has " + std::to_string(kinds_count) +
                  " kinds");
      }
    }
    if (sets[set].count(number)) {
      error(source, lineno, "message " + std::to_string(number) + " is defined twice");
      continue;
    }
    sets[set][number] = Entry{number, text, lineno};
    have_kinds = false;
  }
  if (errors) return 1;

  sets[2];  // set 2 is always written, complete
  std::ofstream out(argv[2]);
  out << "$ Generated from " << source << "; do not edit.\n";
  for (auto &s : sets) {
    out << "$set " << s.first << "\n$quote \"\n";
    if (s.first == 2) {
      for (int n = 1; n <= kMaxMessage; ++n) {
        if (n == omit) continue;
        auto it = s.second.find(n);
        if (it != s.second.end()) {
          out << n << " \"" << it->second.text << "\"\n";
        } else {
          out << n << " \"[message " << n << "]\"\n";
        }
      }
      for (auto it = s.second.upper_bound(kMaxMessage); it != s.second.end(); ++it) {
        out << it->first << " \"" << it->second.text << "\"\n";
      }
    } else {
      for (auto &e : s.second) out << e.first << " \"" << e.second.text << "\"\n";
    }
  }
  return out ? 0 : 1;
}
