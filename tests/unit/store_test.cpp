// Shared helpers of the data store's tests.
#include "tests/unit/store_test.h"

#include <map>

#include "vga/frame/vgafrm.h"
#include "vga/store/vgawinp.h"

// ---------------------------------------------------------------- window side
int g_lu62_redraws = 0;
namespace {
// The map is built on the first call, so it is ready whatever the order of static initialisation.
// It holds plain pointers and owns neither dialogs nor lists.
std::map<VGA_DIALOG_DESC *, VGA_USTAD_LIST *> &status_lists() {
  static std::map<VGA_DIALOG_DESC *, VGA_USTAD_LIST *> lists;
  return lists;
}
}  // namespace
// Registering the same dialog again replaces its list.
void test_register_status_list(VGA_DIALOG_DESC *dialog, VGA_USTAD_LIST *list) { status_lists()[dialog] = list; }
void test_forget_status_lists() { status_lists().clear(); }

namespace {
// The window procedures these tests watch: the LU 6.2 line redraws and the
// user status lists; the store's other window calls find null entries.
void count_lu62_redraw(VGA_LU62 *) { ++g_lu62_redraws; }
VGA_USTAD_LIST *status_list_of(VGA_DIALOG_DESC *dialog) {
  // Uses find, not the index operator, so asking about an unknown dialog gives null without adding
  // an entry.
  auto it = status_lists().find(dialog);
  return it == status_lists().end() ? nullptr : it->second;
}
}  // namespace

void store_install_window_procs() {
  // The whole table is reset before the two hooks are set, so a procedure installed by an earlier
  // test does not carry over. The redraw counter is not reset here.
  gvga_window_procs = VGA_WINDOW_PROCS{};
  gvga_window_procs.update_lu62_viewer = count_lu62_redraw;
  gvga_window_procs.ustad_list = status_list_of;
}

namespace {
bool messages_loaded = false;
}

// Loads the messages once per process. A failed assertion returns before the flag is set, so the
// next fixture tries again; it leaves only this function, which is why SetUp wraps the call in its
// own assertion.
void store_load_messages() {
  if (messages_loaded) return;
  ASSERT_EQ(v0_initialise_message_catalog(&gvga_catalog), 0);
  ASSERT_EQ(vga_load_messages(), 1);
  messages_loaded = true;
}

void StoreTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(store_load_messages());
  nba_test_set_ptrc_byte16(0);
  // Clears the exit code so that the check in TearDown sees only what was set during this test.
  vga_set_exit(0, 0, "", 0);
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  // Counted after the messages are loaded and before the system is created: handles from loading
  // are left out of the balance, and those made by the store must be gone at the end.
  handles_before = nba_handle_count();
  store_install_window_procs();
  gvga_system = vga_init_vga_system();
  ASSERT_NE(gvga_system, nullptr);
}

// The store is destroyed first, while the status lists are still registered, and only then are the
// lists forgotten and the globals checked.
void StoreTest::TearDown() {
  vga_destroy_data_structures();
  test_forget_status_lists();
  EXPECT_EQ(gvga_system, nullptr);
  // Every handle the store made went with its record.
  EXPECT_EQ(nba_handle_count(), handles_before);
  EXPECT_EQ(gvga_exit_code, 0);
  nba_test_set_ptrc_byte16(0);
}

// ---------------------------------------------------------------- entries
Entry dlc_entry(const char *name) {
  Entry e(112);
  e.asc(2, name, 8).u16(98, 12).u16(100, 0).u32(104, 0).u32(108, 0);
  return e;
}

Entry port_entry(const char *name, const char *tmpl) {
  Entry e(744);
  // An empty template name passes 0 as the last argument, where a real name passes a space.
  e.asc(2, name, 8).asc(136, tmpl, 8, tmpl[0] ? ' ' : 0);
  return e;
}

Entry ls_entry(const char *name, unsigned adjacent, unsigned local_pu, unsigned down_pu) {
  Entry e(1000);
  e.asc(2, name, 8).u8(585, adjacent).u8(867, local_pu).u8(877, down_pu);
  return e;
}

Entry pu_entry(const char *name, const char *ls_name, unsigned attachment) {
  Entry e(140);
  // The PU name is written in EBCDIC but the link station name in ASCII. With an empty ls_name the
  // field at 58 is not written at all.
  e.ebc(2, name, 8).u8(67, attachment);
  if (ls_name[0]) e.asc(58, ls_name, 8);
  return e;
}

Entry lu03_entry(const char *name, unsigned number, const char *pool, unsigned appl, const char *user,
                 unsigned user_type) {
  Entry e(632);
  e.ebc(2, name, 8).u8(13, appl).asc(136, user, 32).u8(496, user_type).u8(564, number);
  // Null and "" differ here: null leaves the pool field unwritten, while "" still writes its 8
  // bytes.
  if (pool) e.ebc(565, pool, 8);
  return e;
}

Entry lu62_entry(const char *name, const char *alias, unsigned nau, const char *pu) {
  Entry e(372);
  e.ebc(2, name, 8).asc(60, alias, 8).u8(68, nau);
  if (pu[0]) e.ebc(74, pu, 8);
  return e;
}

Entry user_entry(const char *name, std::uint32_t sessions) {
  Entry e(132, false);
  // The entry carries its own length, 132, at offset 2, so the name starts at 4 instead of 2 as in
  // the other entries.
  e.u16(2, 132).asc(4, name, 32).u32(104, sessions);
  return e;
}

Entry dir_entry(const char *fq, unsigned type, const char *parent, unsigned parent_type, unsigned location) {
  Entry e(132);
  // The fully qualified names take 17 bytes: the entry's own fills 2 to 18 and the parent's 70 to
  // 86, just clear of the parent type at 88.
  e.ebc(2, fq, 17).u16(20, type).u16(88, parent_type).u8(90, location);
  if (parent[0]) e.ebc(70, parent, 17);
  return e;
}

Entry plu_defn(unsigned fill) {
  Entry e(94, false);
  // Every byte gets the same value, so definitions made with different fills differ throughout.
  for (std::size_t i = 0; i < 94; ++i) e.u8(i, fill);
  return e;
}

// ---------------------------------------------------------------- records
VGA_NODE *StoreTest::add_node(const char *name, const char *cp, const char *alias) {
  Entry e(130, false);
  e.asc(2, name, 128, 0);
  VGA_NODE *node = vga_init_vga_node(e.data());
  if (node == nullptr) return nullptr;
  std::string fq = std::string("NETA.") + cp;
  std::vector<unsigned char> f = ebcdic(fq.c_str(), 17);
  // The 17 bytes at 63 end just where the alias begins, since 63 + 17 = 80. Both are set before
  // the node is inserted.
  std::memcpy(node->node_data + 63, f.data(), 17);
  // Blanks come first because the copy below writes at most 8 chars and no terminator: "CPALIAS"
  // fills 80 to 86 and leaves a blank at 87, and a longer alias is cut.
  std::memset(node->node_data + 80, ' ', 8);
  std::memcpy(node->node_data + 80, alias, std::strlen(alias) < 8 ? std::strlen(alias) : 8);
  node = vga_insert_vga_node(node);
  // The store's tests file LU 0 to 3 lines one by one, as while the node
  // window is shown (the lines made later are checked on their own).
  if (node != nullptr && lu_lines_at_once) vga_make_node_lu_lines(node);
  return node;
}

VGA_DLC *StoreTest::add_dlc(VGA_NODE *node, const char *name) {
  Entry e = dlc_entry(name);
  // The entry is a local buffer that lives until both calls have returned. The pointer handed back
  // is the one from the insert, as in the other add functions.
  return vga_insert_vga_dlc(vga_init_vga_dlc(node, e.data()), node);
}

VGA_PORT *StoreTest::add_port(VGA_DLC *dlc, const char *name, const char *tmpl) {
  Entry e = port_entry(name, tmpl);
  return vga_insert_vga_port(vga_init_vga_port(dlc, e.data()), dlc);
}

VGA_LS *StoreTest::add_ls(VGA_PORT *port, const char *name, unsigned adjacent, unsigned local_pu, unsigned down_pu) {
  Entry e = ls_entry(name, adjacent, local_pu, down_pu);
  return vga_insert_vga_ls(vga_init_vga_ls(port, e.data()), port);
}

VGA_LOCAL_PU *StoreTest::add_local_pu(VGA_NODE *node, const char *name, const char *ls_name, unsigned attachment) {
  Entry e = pu_entry(name, ls_name, attachment);
  return vga_insert_vga_local_pu(vga_init_vga_local_pu(node, e.data()), node);
}

VGA_DOWN_PU *StoreTest::add_down_pu(VGA_NODE *node, const char *name, const char *ls_name) {
  Entry e = pu_entry(name, ls_name);
  return vga_insert_vga_down_pu(vga_init_vga_down_pu(node, e.data()), node);
}

VGA_LU03 *StoreTest::add_lu03(VGA_LOCAL_PU *pu, const char *name, unsigned number, const char *pool, unsigned appl,
                              const char *user, unsigned user_type) {
  Entry e = lu03_entry(name, number, pool, appl, user, user_type);
  return vga_insert_vga_lu03(vga_init_vga_lu03(pu, e.data()), pu);
}

VGA_LU62 *StoreTest::add_lu62(VGA_NODE *node, const char *name, const char *alias, unsigned nau, const char *pu) {
  Entry e = lu62_entry(name, alias, nau, pu);
  return vga_insert_vga_lu62(vga_init_vga_lu62(node, e.data()), node);
}

VGA_USER *StoreTest::add_user(const char *name, std::uint32_t sessions) {
  Entry e = user_entry(name, sessions);
  // A user belongs to the domain, so no node is passed.
  return vga_insert_vga_user(vga_init_vga_user(e.data()));
}

VGA_REM_SYS *StoreTest::add_rem_sys(VGA_NODE *node, const char *fq, NB_USHORT real) {
  std::string n = E(fq, 17);
  return vga_insert_vga_rem_sys(vga_init_vga_rem_sys(node, U(n), real, nullptr), node);
}

// ---------------------------------------------------------------- lines
namespace {
// Appends each line and then everything below it before moving to the next sibling. With siblings
// at positions 3 and 1, the first having one child, out receives 3, its child, then 1. An empty
// child tree ends the recursion.
void collect(NTL_AVL_TREE *tree, std::vector<VGA_VIEWER_ITEM *> &out) {
  // Siblings are ordered by descending position: the last node is the top line.
  for (VGA_VIEWER_ITEM *item = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(*tree)); item;
       item = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_prev(&item->leaf))) {
    out.push_back(item);
    collect(&item->child_tree, out);
  }
}
}  // namespace

// The result is the flattened list from top to bottom, and its size counts nested lines too. The
// pointers still belong to the viewer tree, so they must not be used once their lines are removed.
std::vector<VGA_VIEWER_ITEM *> lines_of(VGA_VIEWER_ROOT *root) {
  std::vector<VGA_VIEWER_ITEM *> out;
  collect(&root->tree, out);
  return out;
}
