// Shared helpers of the data store's tests: entries built byte by byte at
// their documented offsets (never through the store's own field aliases), a
// fixture that builds and releases the root record and checks that every
// handle it made is gone afterwards, and small readers of the lists.
#ifndef STORE_TEST_H
#define STORE_TEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "vga/store/vgads.h"

// A block of bytes written field by field; multi-byte values in host order
// (little endian on this machine), written byte by byte.
struct Entry {
  std::vector<unsigned char> b;
  explicit Entry(std::size_t n, bool with_length = true) : b(n, 0) {
    if (with_length) u16(0, static_cast<std::uint16_t>(n));
  }
  Entry &u8(std::size_t off, unsigned v) {
    b.at(off) = static_cast<unsigned char>(v);
    return *this;
  }
  Entry &u16(std::size_t off, unsigned v) {
    b.at(off) = static_cast<unsigned char>(v & 0xFF);
    b.at(off + 1) = static_cast<unsigned char>((v >> 8) & 0xFF);
    return *this;
  }
  Entry &u32(std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  // Local text padded with blanks (pad 0: zero filled).
  Entry &asc(std::size_t off, const char *text, std::size_t width, unsigned char pad = ' ') {
    for (std::size_t i = 0; i < width; ++i) b.at(off + i) = pad;
    for (std::size_t i = 0; i < width && text[i]; ++i) b.at(off + i) = static_cast<unsigned char>(text[i]);
    return *this;
  }
  // EBCDIC text padded with EBCDIC blanks.
  Entry &ebc(std::size_t off, const char *text, std::size_t width) {
    std::vector<unsigned char> e = ebcdic(text, width);
    for (std::size_t i = 0; i < width; ++i) b.at(off + i) = e[i];
    return *this;
  }
  unsigned char *data() { return b.data(); }
};

// An EBCDIC name as a string of bytes.
inline std::string E(const char *text, std::size_t width) {
  std::vector<unsigned char> e = ebcdic(text, width);
  return std::string(e.begin(), e.end());
}
inline std::string A(const char *text, std::size_t width) {
  std::string s(width, ' ');
  for (std::size_t i = 0; i < width && text[i]; ++i) s[i] = text[i];
  return s;
}
inline const unsigned char *U(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }
inline std::string bytes_at(const unsigned char *p, std::size_t n) { return std::string(reinterpret_cast<const char *>(p), n); }

// The exception records among records, as "code/subcode".
inline std::vector<std::string> exceptions_of(const std::vector<NbaRecord> &records) {
  std::vector<std::string> out;
  for (const NbaRecord &r : records) {
    if (r.kind == NbaRecordKind::exception) {
      char t[64];
      std::snprintf(t, sizeof t, "%x/%u", static_cast<unsigned>(r.code), static_cast<unsigned>(r.subcode));
      out.push_back(t);
    }
  }
  return out;
}

// Loads the message catalog once for the store tests (descriptions and
// placeholder names come from it).
void store_load_messages();

class StoreTest : public ::testing::Test {
 protected:
  NB_ULONG handles_before = 0;
  void SetUp() override;
  void TearDown() override;

 public:
  // A node with its CP name NETA.<cp> and CP alias.
  VGA_NODE *add_node(const char *name, const char *cp = "CP1", const char *alias = "CPALIAS");
  // false: add_node leaves the node's LU 0 to 3 lines to be made later, as
  // before its window is first displayed.
  bool lu_lines_at_once = true;
  VGA_DLC *add_dlc(VGA_NODE *node, const char *name);
  VGA_PORT *add_port(VGA_DLC *dlc, const char *name, const char *tmpl = "");
  VGA_LS *add_ls(VGA_PORT *port, const char *name, unsigned adjacent = 0, unsigned local_pu = 0, unsigned down_pu = 0);
  VGA_LOCAL_PU *add_local_pu(VGA_NODE *node, const char *name, const char *ls_name, unsigned attachment = 0);
  VGA_DOWN_PU *add_down_pu(VGA_NODE *node, const char *name, const char *ls_name);
  VGA_LU03 *add_lu03(VGA_LOCAL_PU *pu, const char *name, unsigned number, const char *pool = nullptr,
                     unsigned appl = 0, const char *user = "", unsigned user_type = 0);
  VGA_LU62 *add_lu62(VGA_NODE *node, const char *name, const char *alias, unsigned nau = 0, const char *pu = "");
  VGA_USER *add_user(const char *name, std::uint32_t sessions = 0);
  VGA_REM_SYS *add_rem_sys(VGA_NODE *node, const char *fq, NB_USHORT real);
};

// Entries of each kind at their offsets.
Entry dlc_entry(const char *name);
Entry port_entry(const char *name, const char *tmpl = "");
Entry ls_entry(const char *name, unsigned adjacent = 0, unsigned local_pu = 0, unsigned down_pu = 0);
Entry pu_entry(const char *name, const char *ls_name, unsigned attachment = 0);
Entry lu03_entry(const char *name, unsigned number, const char *pool = nullptr, unsigned appl = 0,
                 const char *user = "", unsigned user_type = 0);
Entry lu62_entry(const char *name, const char *alias, unsigned nau = 0, const char *pu = "");
Entry user_entry(const char *name, std::uint32_t sessions = 0);
Entry dir_entry(const char *fq, unsigned type, const char *parent = "", unsigned parent_type = 0,
                unsigned location = 0);
Entry plu_defn(unsigned fill);

// The records of a tree, in order.
template <class T>
std::vector<T *> records_of(NTL_AVL_TREE &tree) {
  std::vector<T *> out;
  for (NTL_AVL_NODE *n = tree.first; n;) {
    T *r = static_cast<T *>(n->data);
    out.push_back(r);
    void *next = ntl_avl_next(n);
    if (next == nullptr) break;
    // Find the node of the next record: the tree nodes of one tree are at the
    // same offset in every record of it.
    n = reinterpret_cast<NTL_AVL_NODE *>(reinterpret_cast<char *>(next) +
                                         (reinterpret_cast<char *>(n) - reinterpret_cast<char *>(r)));
  }
  return out;
}
inline std::size_t count_of(NTL_AVL_TREE &tree) {
  std::size_t n = 0;
  for (NTL_AVL_NODE *node = tree.first; node;) {
    ++n;
    void *next = ntl_avl_next(node);
    if (next == nullptr) break;
    node = reinterpret_cast<NTL_AVL_NODE *>(reinterpret_cast<char *>(next) +
                                            (reinterpret_cast<char *>(node) - reinterpret_cast<char *>(node->data)));
  }
  return n;
}

// Window-side procedures replaced in the test binary: the LU 6.2 line
// redraws are counted, and fake user status dialogs get lists.
extern int g_lu62_redraws;
// Fills the window-procedure table with the watchers above (StoreTest::SetUp
// does; other fixtures over the store call it themselves).
void store_install_window_procs();
void test_register_status_list(VGA_DIALOG_DESC *dialog, VGA_USTAD_LIST *list);
void test_forget_status_lists();

// The lines of a list in display order (top level and every child).
std::vector<VGA_VIEWER_ITEM *> lines_of(VGA_VIEWER_ROOT *root);
inline bool listed(const VGA_VIEWER_ITEM &item) { return AVL_IN_TREE(item.leaf); }

#endif
