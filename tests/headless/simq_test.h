// Helpers of the tests of the simulated node software's queries.  Blocks are
// built and read at raw byte offsets (never through the program's layout
// definitions), so that an offset that is wrong in a layout fails a test.
#ifndef SIMQ_TEST_H
#define SIMQ_TEST_H

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"

namespace simq_test {

typedef std::vector<unsigned char> Bytes;

inline void put16(unsigned char *b, std::size_t off, NB_USHORT v) { std::memcpy(b + off, &v, 2); }
inline void put32(unsigned char *b, std::size_t off, NB_ULONG v) { std::memcpy(b + off, &v, 4); }
inline NB_USHORT get16(const unsigned char *b, std::size_t off) {
  NB_USHORT v;
  std::memcpy(&v, b + off, 2);
  return v;
}
inline NB_ULONG get32(const unsigned char *b, std::size_t off) {
  NB_ULONG v;
  std::memcpy(&v, b + off, 4);
  return v;
}

// Expected field contents.
inline Bytes u8(unsigned v) { return Bytes{static_cast<unsigned char>(v)}; }
inline Bytes u16(unsigned v) {
  Bytes b(2);
  put16(b.data(), 0, static_cast<NB_USHORT>(v));
  return b;
}
inline Bytes u32(unsigned long v) {
  Bytes b(4);
  put32(b.data(), 0, static_cast<NB_ULONG>(v));
  return b;
}
// Blank-padded local text.
inline Bytes loc(const std::string &s, std::size_t w, unsigned char pad = ' ') {
  Bytes b(w, pad);
  std::memcpy(b.data(), s.data(), std::min(w, s.size()));
  return b;
}
// Zero-padded local text.
inline Bytes zloc(const std::string &s, std::size_t w) { return loc(s, w, 0); }
// Blank-padded EBCDIC.
inline Bytes ebc(const std::string &s, std::size_t w) {
  Bytes b = loc(s, w);
  nba_local_to_ebcdic(b.data(), static_cast<NB_USHORT>(w));
  return b;
}
inline Bytes zeros(std::size_t w) { return Bytes(w, 0); }
inline Bytes raw(std::initializer_list<unsigned> v) {
  Bytes b;
  for (unsigned x : v) b.push_back(static_cast<unsigned char>(x));
  return b;
}

struct Check {
  std::size_t off;
  Bytes want;
  const char *what;
};

// Compares fields of an entry or a block; reports every mismatch by name.
inline void expect_fields(const unsigned char *p, std::size_t len, const std::vector<Check> &checks,
                          const std::string &where) {
  for (const Check &c : checks) {
    ASSERT_LE(c.off + c.want.size(), len) << where << ": " << c.what << " lies outside";
    EXPECT_EQ(Bytes(p + c.off, p + c.off + c.want.size()), c.want) << where << ": " << c.what << " at " << c.off;
  }
}

// One list or single query, built by hand.
struct Answer {
  Bytes block;
  Bytes buf;
  NB_USHORT rc() const { return get16(block.data(), 4); }
  NB_ULONG sec() const { return get32(block.data(), 8); }
  NB_USHORT num() const { return get16(block.data(), 32); }
  NB_USHORT total() const { return get16(block.data(), 34); }
  // The entries, each advanced by its 16-bit length at its offset 0 (or by
  // fixed bytes); stops at a malformed length.
  std::vector<const unsigned char *> entries(std::size_t fixed = 0) const {
    std::vector<const unsigned char *> out;
    std::size_t off = 0;
    for (NB_USHORT i = 0; i < num(); ++i) {
      std::size_t len = fixed ? fixed : get16(buf.data(), off);
      if (len < 2 || off + len > buf.size()) {
        ADD_FAILURE() << "entry " << i << " has a bad length " << len;
        break;
      }
      out.push_back(buf.data() + off);
      off += len;
    }
    return out;
  }
};

// Sends a block to the simulated node software (synchronously) and returns it.
inline void send_block(NB_ULONG target, unsigned char *block) {
  NB_USHORT rc = nof_async_version(2, target, block, [](NB_ULONG, void *, NB_ULONG, NB_ULONG) {}, 1);
  EXPECT_EQ(rc, 0x18F0) << "the tests answer synchronously";
}

inline Answer ask(NB_ULONG target, NB_USHORT opcode, std::size_t size, NB_UCHAR options,
                  const std::function<void(unsigned char *)> &keys = {}, std::size_t buf_size = 4096,
                  NB_USHORT num = 0) {
  Answer a;
  a.block.assign(std::max<std::size_t>(size, 40), 0);
  a.buf.assign(buf_size, 0xEE);
  unsigned char *b = a.block.data();
  put16(b, 0, opcode);
  unsigned char *p = buf_size ? a.buf.data() : nullptr;
  std::memcpy(b + 16, &p, sizeof p);
  put32(b, 24, static_cast<NB_ULONG>(buf_size));
  put16(b, 32, num);
  b[36] = options;
  if (keys) keys(b);
  send_block(target, b);
  return a;
}

inline Answer ask_single(NB_ULONG target, NB_USHORT opcode, std::size_t size) {
  Answer a;
  a.block.assign(size, 0);
  put16(a.block.data(), 0, opcode);
  send_block(target, a.block.data());
  return a;
}

inline NB_ULONG connect(const std::string &node) {
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, node.data(), node.size());
  send_block(0, b);
  EXPECT_EQ(get16(b, 4), 0) << node;
  return get32(b, 144);
}

inline NB_ULONG open_file(unsigned char role, const std::string &node = "") {
  unsigned char b[232] = {};
  put16(b, 0, 0xF004);
  b[12] = role;
  std::memcpy(b + 14, node.data(), node.size());
  send_block(0, b);
  EXPECT_EQ(get16(b, 4), 0) << "role " << int(role);
  return get32(b, 224);
}

// A domain of the test's own: copies the sample, then writes the given files.
struct DomainFile {
  const char *path;
  std::string text;
};
inline std::string make_domain(const std::string &name, const std::vector<DomainFile> &files) {
  std::string dir = copy_domain(name);
  std::string cmd = "rm -f '" + dir + "'/nodes/*.cfg '" + dir + "'/tpload/*.cfg";
  if (std::system(cmd.c_str()) != 0) return "";
  for (const DomainFile &f : files) write_text(dir + "/" + f.path, f.text);
  return dir;
}

}  // namespace simq_test

#endif
