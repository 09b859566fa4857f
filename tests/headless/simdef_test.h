// Shared by the tests of the definitions the simulated node software keeps:
// blocks built by hand, the row of a kind (KindCase), and a node with our
// program and another one connected.  A family of kinds adds its rows from
// a file of its own (simdef_<family>.cpp, linked into headless_simdef):
//
//   void add_rows(std::vector<KindCase> &rows) { rows.push_back({...}); }
//   const KindRows registered(add_rows);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/nof/simdefkind.h"
#include "tests/headless/simq_test.h"

namespace simdef_test {
using namespace simq_test;

// ---------------------------------------------------------------- blocks by hand
inline Bytes block(std::size_t size, NB_USHORT opcode) {
  Bytes b(size, 0);
  put16(b.data(), 0, opcode);
  return b;
}
inline Bytes &at(Bytes &b, std::size_t off, const Bytes &v) {
  if (b.size() < off + v.size()) b.resize(off + v.size(), 0);
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(off));
  return b;
}
inline Bytes with(Bytes b, std::size_t off, const Bytes &v) { return at(b, off, v); }
inline Bytes cat(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------- the rows
struct KeySpan {
  std::size_t request_off, entry_off, len;
};

struct KindCase {
  const char *name;
  const char *objects;  // the node's file after the node itself: what the definitions need
  NB_USHORT query;
  std::size_t query_size;
  std::vector<KeySpan> key;  // what the list is ordered and paged by
  // One object, the same object changed, and another one the kind tells apart.
  Bytes define, redefine, other;
  std::vector<Check> shown, shown_redefined, shown_other;
  const char *header, *other_header;  // their first lines in the node's file
  std::vector<std::string> readable;  // lines the first one has there
  Bytes del, del_other;
  // Refusals: no parent, a name another kind holds (empty: the kind has
  // none), a move to another parent (empty: it cannot move), a delete of
  // something not defined.
  Bytes no_parent, clash, move, undefined;
  // A password the definition carries, as the file writes it (empty: none).
  std::string secret;
  // A delete of one child and what the entry shows after it; the delete of a
  // child that is not there (empty: no children).
  Bytes del_child;
  std::vector<Check> shown_after_child_delete;
  Bytes undefined_child;
  // A delete of the first object's parent, which takes the first object along.
  Bytes del_parent;
  // A definition whose parent is the node's own control point LU, and what
  // its entry shows (empty: such a parent is refused).
  Bytes of_cp_lu;
  std::vector<Check> shown_of_cp_lu;
  // List options added to every list query (0x01: the detail form).
  NB_UCHAR list_options = 0;
  // The node's state in its file.
  const char *state = "active";
  // Bytes every list query carries (a list of one local LU's objects).
  std::vector<std::pair<std::size_t, Bytes>> selector = {};
  // A list of two levels: each entry is followed by its children, as many as
  // the 32-bit count at this offset of the entry says (0: one level).  The
  // list's answers are read with each entry and its children as one entry,
  // its length at 0 covering them (Node::list).
  std::size_t children_at = 0;
};

// The rows of every kind: this test's own and those the family files add.
const std::vector<KindCase> &kind_cases();

// A family's rows, added to the table by a file of its own.
using KindRowsProc = void (*)(std::vector<KindCase> &);
inline std::vector<KindRowsProc> &kind_row_procs() {
  static std::vector<KindRowsProc> procs;
  return procs;
}
struct KindRows {
  explicit KindRows(KindRowsProc add) { kind_row_procs().push_back(add); }
};

// ---------------------------------------------------------------- the two programs
// Our program sends the verbs; the other program only listens.  Each
// registers a configuration sink on a target of its own; the node software
// leaves out the sink of the program that made a change.
inline std::vector<Bytes> ours_got, theirs_got;
inline std::size_t copy_length = 0;  // of the copies on their way

inline void take_copy(std::vector<Bytes> &to, void *vcb) {
  const unsigned char *p = static_cast<const unsigned char *>(vcb);
  to.emplace_back(p, p + copy_length);
}
inline void ours(NB_ULONG, void *vcb, NB_ULONG, NB_ULONG) { take_copy(ours_got, vcb); }
inline void theirs(NB_ULONG, void *vcb, NB_ULONG, NB_ULONG) { take_copy(theirs_got, vcb); }

struct Codes {
  NB_USHORT primary;
  NB_ULONG secondary;
};

class Node {
 public:
  std::string dir;
  NB_ULONG ours_target = 0, theirs_target = 0;

  // Starts the node software afresh from the files of dir.
  bool start() {
    std::string error;
    if (!nofsim::reset(dir, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    nofsim::set_synchronous(true);
    ours_target = connect("nodea");
    theirs_target = connect("nodea");
    sink(ours_target, ours);
    sink(theirs_target, theirs);
    ours_got.clear();
    theirs_got.clear();
    return ours_target != 0 && theirs_target != 0;
  }

  // Our program sends a verb; its copies arrive.
  Codes send(const Bytes &verb) {
    Bytes b = verb;
    copy_length = b.size();
    ours_got.clear();
    theirs_got.clear();
    EXPECT_EQ(nof_async_version(2, ours_target, b.data(), ours, 5), 0x18F0);
    pump_idle(200);
    return Codes{get16(b.data(), 4), get32(b.data(), 8)};
  }

  // Another administrator's tool sends it.
  Codes from_other(const Bytes &verb) {
    copy_length = verb.size();
    ours_got.clear();
    theirs_got.clear();
    Codes c{0xFFFF, 0xFFFFFFFF};
    nofsim::apply_as_other("nodea", 0, verb, &c.primary, &c.secondary);
    pump_idle(200);
    return c;
  }

  Answer list(const KindCase &k, NB_UCHAR options = 0x10, const unsigned char *after = nullptr) {
    Answer a = ask(ours_target, k.query, k.query_size, static_cast<NB_UCHAR>(options | k.list_options), [&](unsigned char *b) {
      for (const auto &sel : k.selector) std::memcpy(b + sel.first, sel.second.data(), sel.second.size());
      if (after == nullptr) return;
      for (const KeySpan &s : k.key) std::memcpy(b + s.request_off, after + s.entry_off, s.len);
    });
    if (k.children_at != 0) fold_children(a, k.children_at);
    return a;
  }

  // A two-level answer read as one level: each entry's length at 0 is made
  // to cover the children that follow it.
  static void fold_children(Answer &a, std::size_t children_at) {
    std::size_t off = 0;
    for (NB_USHORT i = 0; i < a.num() && off + children_at + 4 <= a.buf.size(); ++i) {
      std::size_t end = off + get16(a.buf.data(), off);
      const NB_ULONG children = get32(a.buf.data(), off + children_at);
      for (NB_ULONG c = 0; c < children && end + 2 <= a.buf.size(); ++c) end += get16(a.buf.data(), end);
      if (end <= off || end > a.buf.size() || end - off > 0xFFFF) {
        ADD_FAILURE() << "entry " << i << " and its children overrun the answer";
        return;
      }
      put16(a.buf.data(), off, static_cast<NB_USHORT>(end - off));
      off = end;
    }
  }

  std::string file() const { return read_text(dir + "/nodes/nodea.cfg"); }
  unsigned mode() const {
    struct stat st;
    return ::stat((dir + "/nodes/nodea.cfg").c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
  // The mode of a file written with these permissions, under this process's mask.
  static unsigned written(unsigned permissions) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return permissions & ~static_cast<unsigned>(mask);
  }

 private:
  static void sink(NB_ULONG target, NOF_CALLBACK callback) {
    unsigned char b[20] = {};
    put16(b, 0, 0x4000);
    put16(b, 18, 0xF018);
    nof_async_version(2, target, b, callback, 9);
    EXPECT_EQ(get16(b, 4), 0);
  }
};

// The copy of a verb: its block with primary NAP_INDICATION (0x0210).
inline Bytes copy_of(const Bytes &verb) {
  Bytes c = verb;
  put16(c.data(), 4, 0x0210);
  put32(c.data(), 8, 0);
  return c;
}

inline std::string node_file(const KindCase &k) {
  return std::string(
             "node nodea\n"
             "    configured = yes\n"
             "    state = ") +
         k.state +
         "\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n" +
         k.objects;
}

inline std::string domain_file(bool read_only) {
  return std::string("domain\n    master = nodea\n") + (read_only ? "    held_by_another_administrator = yes\n" : "") +
         "node nodea\nlogger\n    node = nodea\n";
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

inline std::size_t count_of(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace simdef_test
