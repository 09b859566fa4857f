// Shared by the security dialogs' tests: blocks by hand, the verbs the node
// received, and the search for a secret outside the node's own file
// (standard output and error, the problem log, every other file of the
// domain).
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"

namespace security_test {

using Bytes = std::vector<unsigned char>;

inline Bytes block(std::size_t size, NB_USHORT opcode) {
  Bytes b(size, 0);
  std::memcpy(b.data(), &opcode, 2);
  return b;
}
inline void at(Bytes &b, std::size_t off, const Bytes &v) {
  if (b.size() < off + v.size()) b.resize(off + v.size(), 0);
  std::copy(v.begin(), v.end(), b.begin() + static_cast<long>(off));
}
inline Bytes u16(unsigned v) {
  NB_USHORT x = static_cast<NB_USHORT>(v);
  Bytes b(2);
  std::memcpy(b.data(), &x, 2);
  return b;
}
inline Bytes u32(unsigned long v) {
  NB_ULONG x = static_cast<NB_ULONG>(v);
  Bytes b(4);
  std::memcpy(b.data(), &x, 4);
  return b;
}
// Local text, blank padded.
inline Bytes loc(const char *text, std::size_t n) {
  Bytes b(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) b[i] = static_cast<unsigned char>(text[i]);
  return b;
}
inline Bytes bytes(const Bytes &b, std::size_t off, std::size_t n) {
  return Bytes(b.begin() + static_cast<long>(off), b.begin() + static_cast<long>(off + n));
}
inline NB_USHORT get16(const Bytes &b, std::size_t off) {
  NB_USHORT v;
  std::memcpy(&v, b.data() + off, 2);
  return v;
}
inline NB_ULONG get32(const Bytes &b, std::size_t off) {
  NB_ULONG v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// The blocks of one opcode the node received, in order.
inline std::vector<Bytes> received(NB_USHORT opcode) {
  std::vector<Bytes> out;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == opcode) out.push_back(r.block);
  }
  return out;
}
// The opcodes of the given set the node received, in order.
inline std::vector<NB_USHORT> received_of(const std::vector<NB_USHORT> &wanted) {
  std::vector<NB_USHORT> out;
  for (NB_USHORT op : nofsim::received_opcodes()) {
    if (std::find(wanted.begin(), wanted.end(), op) != wanted.end()) out.push_back(op);
  }
  return out;
}

// Standard output and error go to files while it lives.
class Capture {
 public:
  Capture() {
    std::fflush(stdout);
    std::fflush(stderr);
    path_ = scratch_path("security-capture.txt");
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    saved_out_ = ::dup(1);
    saved_err_ = ::dup(2);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
  }
  // What was written, the capture ended.
  // The captured text is written out again, so that the test's own reports
  // made meanwhile are seen.
  std::string text() {
    end();
    std::string t = read_text(path_);
    std::fwrite(t.data(), 1, t.size(), stdout);
    std::fflush(stdout);
    return t;
  }
  ~Capture() {
    if (saved_out_ >= 0) text();
  }

 private:
  void end() {
    if (saved_out_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out_, 1);
    ::dup2(saved_err_, 2);
    ::close(saved_out_);
    ::close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }
  std::string path_;
  int saved_out_ = -1, saved_err_ = -1;
};

inline std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
inline std::string hex_of(const Bytes &b) {
  std::string s;
  char two[3];
  for (unsigned char c : b) {
    std::snprintf(two, sizeof two, "%02x", c);
    s += two;
  }
  return s;
}

inline void files_under(const std::string &dir, std::vector<std::string> *out) {
  DIR *d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      files_under(path, out);
    } else if (S_ISREG(st.st_mode)) {
      out->push_back(path);
    }
  }
  ::closedir(d);
}

// Every place but the node's own file where a secret must not appear: the
// texts (as typed, in hexadecimal and as the EBCDIC bytes' hexadecimal) are
// looked for in what was written to standard output and error, in the
// problem log and in every file of the domain but the node's.
inline void expect_secret_nowhere(const std::string &output, const std::vector<std::string> &needles,
                                  const std::string &node_file) {
  std::vector<std::pair<std::string, std::string>> places = {{"standard output and error", output}};
  if (const char *log = nba_pd_log_path()) places.push_back({log, read_text(log)});
  std::vector<std::string> files;
  files_under(nofsim::domain_dir(), &files);
  bool node_seen = false;
  for (const std::string &f : files) {
    if (f == node_file) {
      node_seen = true;
      continue;
    }
    places.push_back({f, read_text(f)});
  }
  EXPECT_TRUE(node_seen) << "the node's own file " << node_file << " is among the domain's files";
  for (const auto &[where, text] : places) {
    const std::string l = lower(text);
    for (const std::string &n : needles) EXPECT_EQ(l.find(lower(n)), std::string::npos) << n << " in " << where;
  }
}

}  // namespace security_test
