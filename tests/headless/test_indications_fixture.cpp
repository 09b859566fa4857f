// The fixture and helpers of the indication tests.
#include "tests/headless/test_indications.h"

#include <cstring>

#include "platform/base/nba.h"
#include "platform/nof/simengine.h"
#include "tests/harness/simtest.h"

void IndicationTest::build_sample() {
  ASSERT_TRUE(build());
  central = node_named("central");
  ASSERT_NE(central, nullptr);
  ASSERT_EQ(central->node_state, VGA_NODE_STATE_ACTIVE);
  // Drops the queries of the build itself, so that a test counts only what its own indications
  // cause.
  nofsim::clear_received();
}

namespace {
// The tree hands back an untyped pointer, so T must be the record type this tree holds. A key that
// is not found gives null.
template <class T>
T *find(NTL_AVL_TREE &tree, const void *key) {
  return static_cast<T *>(ntl_avl_find(&tree, key));
}
}  // namespace

// Cuts a longer text to 8 characters and pads a shorter one: "TRP0" becomes TRP0 and four blanks.
std::vector<unsigned char> local8(const char *text) {
  std::vector<unsigned char> b(8, ' ');
  std::memcpy(b.data(), text, std::min<std::size_t>(8, std::strlen(text)));
  return b;
}
// Pads before converting, so the padding too becomes EBCDIC blanks.
std::vector<unsigned char> ebcdic8(const char *text) {
  std::vector<unsigned char> b = local8(text);
  nba_local_to_ebcdic(b.data(), 8);
  return b;
}
// Room for a network name of 8, the dot and a name of 8. "APPN.PEERNN" has 11 characters and gets
// 6 blanks.
std::vector<unsigned char> fq17(const char *text) {
  std::vector<unsigned char> b(17, ' ');
  std::memcpy(b.data(), text, std::min<std::size_t>(17, std::strlen(text)));
  nba_local_to_ebcdic(b.data(), 17);
  return b;
}
// Stores the opcode low byte first on any host: 0x4006 gives 0x06 and then 0x40. n must be at
// least 2.
std::vector<unsigned char> block_of(unsigned short opcode, std::size_t n) {
  std::vector<unsigned char> b(n, 0);
  b[0] = static_cast<unsigned char>(opcode & 0xFF);
  b[1] = static_cast<unsigned char>(opcode >> 8);
  return b;
}
// Overwrites in place and never grows the block, so off plus the length must fit: 17 bytes at 34
// end at byte 50.
void put(std::vector<unsigned char> &b, std::size_t off, const std::vector<unsigned char> &bytes) {
  std::memcpy(b.data() + off, bytes.data(), bytes.size());
}

// DLCs, ports and link stations are keyed by local characters, PUs and LUs by EBCDIC. A key in the
// wrong code finds nothing.
VGA_DLC *dlc_named(VGA_NODE *node, const char *name) { return find<VGA_DLC>(node->dlc_tree, local8(name).data()); }
VGA_PORT *port_named(VGA_NODE *node, const char *name) {
  return find<VGA_PORT>(node->port_tree, local8(name).data());
}
VGA_LS *ls_named(VGA_NODE *node, const char *name) { return find<VGA_LS>(node->ls_tree, local8(name).data()); }
VGA_LOCAL_PU *local_pu_named(VGA_NODE *node, const char *name) {
  return find<VGA_LOCAL_PU>(node->local_pu_tree, ebcdic8(name).data());
}
VGA_DOWN_PU *down_pu_named(VGA_NODE *node, const char *name) {
  return find<VGA_DOWN_PU>(node->down_pu_tree, ebcdic8(name).data());
}
// The tree of a PU can hold dependent LUs of other types, so the type is checked through VGA_DEPLU
// before the cast. Another type gives null, just as a missing PU or LU does.
VGA_LU03 *lu03_named(VGA_NODE *node, const char *pu, const char *name) {
  VGA_LOCAL_PU *p = local_pu_named(node, pu);
  void *r = p ? ntl_avl_find(&p->lu_tree, ebcdic8(name).data()) : nullptr;
  return r && static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03 ? static_cast<VGA_LU03 *>(r) : nullptr;
}
VGA_LU62 *lu62_named(VGA_NODE *node, const char *name) {
  return find<VGA_LU62>(node->lu62_tree, ebcdic8(name).data());
}
VGA_DOWN_LU *down_lu_named(VGA_NODE *node, const char *pu, const char *name) {
  VGA_DOWN_PU *p = down_pu_named(node, pu);
  return p ? find<VGA_DOWN_LU>(p->lu_tree, ebcdic8(name).data()) : nullptr;
}
// Null in gives null out, here and in mode_named, so the lookups can be nested without a test
// between them.
VGA_PLU *plu_named(VGA_LU62 *lu, const char *fq) { return lu ? find<VGA_PLU>(lu->plu_tree, fq17(fq).data()) : nullptr; }
VGA_MODE *mode_named(VGA_PLU *plu, const char *name) {
  return plu ? find<VGA_MODE>(plu->mode_tree, ebcdic8(name).data()) : nullptr;
}
// Compares the readable form of each 32-byte name in tree order, with no key to build; null if
// none matches.
VGA_USER *user_named(const char *name) {
  for (VGA_USER *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
       u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
    if (local_name(VGA_USER_ENTRY::user_name::ptr(u->vcb), 32) == name) return u;
  }
  return nullptr;
}

// The key of a nested object joins its names with blanks, as in "LUA APPN.PEERLU1 #INTER". The
// ASSERT leaves only this function, so a caller that depends on the change wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void silently_set(const std::string &node, const std::string &kind, const std::string &key, const std::string &field,
                  const std::string &value) {
  nofsim::SimObject *o = nofsim::engine().domain.node_file(node)->find(kind, key);
  ASSERT_NE(o, nullptr) << kind << " " << key;
  o->set(field, value);
}
void silently_remove(const std::string &node, const std::string &kind, const std::string &key) {
  ASSERT_TRUE(nofsim::engine().domain.node_file(node)->remove(kind, key)) << kind << " " << key;
}
void silently_add(const std::string &node, const std::string &kind, const std::string &key,
                  const std::vector<std::pair<std::string, std::string>> &fields) {
  nofsim::SimObject &o = nofsim::engine().domain.node_file(node)->add(kind, key);
  for (const auto &f : fields) o.set(f.first, f.second);
}
