// Building and inserting the store's records: the built-in tables, the helpers
// the record families share, and the root and node records.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgawinp.h"


using namespace vgads;

// ================================================================ built-in tables
namespace {
// Code page 037 of the characters the built-in names use.
constexpr unsigned char ebc(char c) {
  // EBCDIC letters sit in three separate runs (A-I from 0xC1, J-R from 0xD1, S-Z from 0xE2), so
  // one offset from ASCII can't serve them all. For example, "#CONNECT" becomes 7B C3 D6 D5 D5 C5
  // C3 E3. A character outside the handled set, including a lower-case letter, turns into a blank,
  // 0x40.
  return (c >= 'A' && c <= 'I')   ? static_cast<unsigned char>(0xC1 + (c - 'A'))
         : (c >= 'J' && c <= 'R') ? static_cast<unsigned char>(0xD1 + (c - 'J'))
         : (c >= 'S' && c <= 'Z') ? static_cast<unsigned char>(0xE2 + (c - 'S'))
         : (c >= '0' && c <= '9') ? static_cast<unsigned char>(0xF0 + (c - '0'))
         : c == '#'               ? 0x7B
         : c == '@'               ? 0x7C
         : c == '$'               ? 0x5B
                                  : 0x40;
}
// Written as one recursive return so that it can run at compile time; the names in the tables
// below are measured this way.
constexpr std::size_t text_len(const char *s) { return *s ? 1 + text_len(s + 1) : 0; }
// Character i of an 8-byte EBCDIC name, padded with EBCDIC blanks.
constexpr unsigned char name_byte(const char *s, std::size_t i) { return i < text_len(s) ? ebc(s[i]) : 0x40; }
// Expands to a brace initializer for one 8-byte name. A shorter name is blank-padded, and
// characters past the eighth are dropped without a diagnostic.
#define VGA_E8(s) \
  { name_byte(s, 0), name_byte(s, 1), name_byte(s, 2), name_byte(s, 3), \
    name_byte(s, 4), name_byte(s, 5), name_byte(s, 6), name_byte(s, 7) }

// Readable form of one mode row. mode_byte() turns it into the record layout at compile time, so
// values are edited here and never as raw bytes.
struct SnaMode {
  const char *name;
  NB_USHORT max_ru_upper;
  NB_UCHAR pacing;
  NB_UCHAR default_ru;
  NB_USHORT max_sess;
  NB_USHORT plu_sess;
  NB_USHORT min_winners;
  const char *cos;
  NB_UCHAR compression;
  // Written to both the compression and the decompression level of the record.
  NB_UCHAR levels;
};
// Row order is the index order of gv0_sna_modes. Each cos name used here also appears in
// gvga_sna_cos, so a new class of service must be added there too.
constexpr SnaMode sna_modes[VGA_NUM_SNA_MODES] = {
    {"CPSVCMG", 1152, 7, 0, 2, 2, 1, "CPSVCMG", 0, 0},
    {"SNASVCMG", 1024, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0},
    {"", 1024, 3, 1, 8, 8, 4, "#CONNECT", 0, 0},
    {"#INTER", 1024, 7, 1, 8, 8, 4, "#INTER", 0, 0},
    {"#INTERSC", 1024, 7, 1, 8, 8, 4, "#INTERSC", 0, 0},
    {"#BATCH", 1024, 3, 1, 8, 8, 4, "#BATCH", 0, 0},
    {"#BATCHSC", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 0, 0},
    {"#INTERC", 1024, 7, 1, 8, 8, 4, "#INTER", 1, 2},
    {"#INTERCS", 1024, 7, 1, 8, 8, 4, "#INTERSC", 1, 2},
    {"#BATCHC", 1024, 3, 1, 8, 8, 4, "#BATCH", 1, 2},
    {"#BATCHCS", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 1, 2},
    {"CPSVRMGR", 1152, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0},
    {"QPCSUPP", 0, 7, 1, 64, 64, 32, "#CONNECT", 0, 0},
};

// u16_byte() puts the low byte first, which matches host order only on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire fields are written in host order");
// Byte i of a 16-bit value at offset off, in host order.
constexpr unsigned char u16_byte(NB_USHORT v, std::size_t off, std::size_t i) {
  // At offset off this gives the low byte, and at any other index the high byte, so callers must
  // first check with within(). For example, 1152 is 0x0480 and yields 0x80, then 0x04.
  return i == off ? static_cast<unsigned char>(v & 0xFF) : static_cast<unsigned char>(v >> 8);
}
// The range is half open: offset 10 with width 8 covers bytes 10 to 17.
constexpr bool within(std::size_t i, std::size_t off, std::size_t width) { return i >= off && i < off + width; }

// Byte i of row r of gv0_sna_modes.
constexpr unsigned char mode_byte(std::size_t r, std::size_t i) {
  using M = VGA_MODE_RECORD;
  const SnaMode &m = sna_modes[r];
  // Picks the field that covers byte i and takes that field's own byte from it. The length field
  // holds the size of the whole record, and a byte that no listed field covers is zero.
  return within(i, M::length::off, 2)             ? u16_byte(M::size, M::length::off, i)
         : within(i, M::name::off, 8)             ? name_byte(m.name, i - M::name::off)
         : within(i, M::max_ru_upper::off, 2)     ? u16_byte(m.max_ru_upper, M::max_ru_upper::off, i)
         : i == M::receive_pacing::off            ? m.pacing
         : i == M::default_ru_size::off           ? m.default_ru
         : within(i, M::max_neg_sess_lim::off, 2) ? u16_byte(m.max_sess, M::max_neg_sess_lim::off, i)
         : within(i, M::plu_mode_sess_lim::off, 2) ? u16_byte(m.plu_sess, M::plu_mode_sess_lim::off, i)
         : within(i, M::min_conwin_src::off, 2)   ? u16_byte(m.min_winners, M::min_conwin_src::off, i)
         : within(i, M::cos_name::off, 8)         ? name_byte(m.cos, i - M::cos_name::off)
         : i == M::compression::off               ? m.compression
         : i == M::compression_level::off         ? m.levels
         : i == M::decompression_level::off       ? m.levels
                                                  : 0;
}
// An array initializer needs a literal list of elements, so these macros double up until they can
// spell out a whole row as single mode_byte() calls. Each VGA_Mn(r, i) yields n consecutive bytes
// starting at i.
#define VGA_M1(r, i) mode_byte(r, i)
#define VGA_M2(r, i) VGA_M1(r, i), VGA_M1(r, (i) + 1)
#define VGA_M4(r, i) VGA_M2(r, i), VGA_M2(r, (i) + 2)
#define VGA_M8(r, i) VGA_M4(r, i), VGA_M4(r, (i) + 4)
#define VGA_M16(r, i) VGA_M8(r, i), VGA_M8(r, (i) + 8)
#define VGA_M32(r, i) VGA_M16(r, i), VGA_M16(r, (i) + 16)
#define VGA_M64(r, i) VGA_M32(r, i), VGA_M32(r, (i) + 32)
// The pieces start where the previous one ends: 0, 64, 96 and 112, with the last two bytes at 112
// and 113.
#define VGA_MODE_ROW(r) { VGA_M64(r, 0), VGA_M32(r, 64), VGA_M16(r, 96), VGA_M2(r, 112) }
// If the record changes size, this stops the build until the pieces in VGA_MODE_ROW are adjusted
// to match.
static_assert(64 + 32 + 16 + 2 == VGA_MODE_RECORD::size, "a mode row is 114 bytes");
}  // namespace

const unsigned char gvga_sna_cos[VGA_NUM_SNA_COS][8] = {
    VGA_E8("#CONNECT"), VGA_E8("CPSVCMG"), VGA_E8("SNASVCMG"), VGA_E8("#INTER"),
    VGA_E8("#INTERSC"), VGA_E8("#BATCH"),  VGA_E8("#BATCHSC"),
};

// The rows are listed by hand. When VGA_NUM_SNA_MODES grows, a VGA_MODE_ROW must be added as well,
// or the new row is left all zero.
const unsigned char gv0_sna_modes[VGA_NUM_SNA_MODES][VGA_MODE_RECORD::size] = {
    VGA_MODE_ROW(0), VGA_MODE_ROW(1), VGA_MODE_ROW(2),  VGA_MODE_ROW(3),  VGA_MODE_ROW(4),
    VGA_MODE_ROW(5), VGA_MODE_ROW(6), VGA_MODE_ROW(7),  VGA_MODE_ROW(8),  VGA_MODE_ROW(9),
    VGA_MODE_ROW(10), VGA_MODE_ROW(11), VGA_MODE_ROW(12),
};

// ================================================================ shared helpers
namespace vgads {

// Shows a record's line in a list, or only prepares the line when it can't be shown yet. Passing a
// null root asks for preparation alone.
void make_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_UCHAR type, void *data, VGA_VIEWER_ITEM *parent,
               VGA_VIEWER_ITEM *after) {
  if (line_listed(item)) return;  // already shown
  // A line can't hang under a parent that isn't listed itself, so it is only prepared, exactly as
  // if no root had been given.
  if (parent != nullptr && !line_listed(parent)) root = nullptr;
  // The predecessor counts only if it is listed under the same parent. A neighbour in a tree may
  // belong to another parent or not be shown, and is then ignored.
  if (after != nullptr && (!line_listed(after) || after->parent != parent)) after = nullptr;
  if (root == nullptr) {
    prepare_line(item, data);
    // The type is kept even though the line isn't listed, because vga_create_viewer(), which
    // otherwise receives it, is not called on this path.
    item->type = type;
    return;
  }
  vga_create_viewer(root, item, type, data, parent, after);
}

// Breaks the link between a record and its dialog in both directions. The caller supplies the
// file, line and text so that a failed check points at the caller and not at this helper.
void unlink_dialog(VGA_DIALOG_DESC **slot, const void *record, const char *file, NB_ULONG line, const char *text) {
  VGA_DIALOG_DESC *dialog = *slot;
  if (dialog == nullptr) return;
  // The dialog must point back at the record that holds it; a mismatch means the two links have
  // got out of step.
  if (dialog->parent_item != record) v0_assert(file, line, text);
  dialog->parent_item = nullptr;
  *slot = nullptr;
}

// Clears the same pair of links as unlink_dialog(), but without checking which record the dialog
// belongs to.
void clear_dialog(VGA_DIALOG_DESC **slot) {
  if (*slot != nullptr) (*slot)->parent_item = nullptr;
  *slot = nullptr;
}

void close_children_of(VGA_DIALOG_DESC *dialog, NB_USHORT close_self, NB_USHORT forced) {
  if (dialog != nullptr) vga_close_children(dialog, close_self, forced);
}

NTL_AVL_NODE *pu_leaf_of(void *deplu) {
  VGA_DEPLU *d = static_cast<VGA_DEPLU *>(deplu);
  // The type is read through VGA_DEPLU before the real record type is known. Any type other than
  // LU03 is handled as an LU62, so a further record type would need its own case here and in
  // viewer_of_deplu().
  if (d->lu_type == VGA_DEPLU_TYPE_LU03) return &static_cast<VGA_LU03 *>(deplu)->pu_leaf;
  return &static_cast<VGA_LU62 *>(deplu)->pu_leaf;
}

VGA_VIEWER_ITEM *viewer_of_deplu(void *deplu) {
  VGA_DEPLU *d = static_cast<VGA_DEPLU *>(deplu);
  if (d->lu_type == VGA_DEPLU_TYPE_LU03) return &static_cast<VGA_LU03 *>(deplu)->viewer;
  return &static_cast<VGA_LU62 *>(deplu)->viewer;
}

VGA_VIEWER_ITEM *pu_lu_parent_line(VGA_LOCAL_PU *pu) {
  // LUs of a PU go under its link station's line when it has one, otherwise under the PU's own
  // line.
  return pu->ls_entry != nullptr ? &pu->ls_entry->viewer : &pu->viewer;
}

// Zero bytes and ASCII blanks both count as empty, and so does a length of zero. EBCDIC blanks
// (0x40) do not, so this suits ASCII fields only.
bool empty_text(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0 && p[i] != ' ') return false;
  }
  return true;
}

void put_message(unsigned char *to, std::size_t n, NB_USHORT message) {
  std::memset(to, 0, n);
  const char *text = vga_msg(message);
  std::size_t len = std::strlen(text);
  // A short message is followed by zeros from the memset. One of n bytes or more is cut to n and
  // leaves no terminating zero, so readers must go by the field's length.
  std::memcpy(to, text, len < n ? len : n);
}

bool domain_mode() { return gvga_supported[VGA_SUPPORT_DOMAIN] != 0; }

}  // namespace vgads


// ================================================================ root and node
VGA_SYSTEM *vga_init_vga_system() {
  VGA_SYSTEM *system = alloc_record<VGA_SYSTEM>();
  if (system == nullptr || !give_handle(system)) return nullptr;
  // A flag of 1 marks a startup step as outstanding; vga_check_system_startup() reports completion
  // only when all of them are zero.
  for (NB_USHORT &flag : system->startup_flags) flag = 1;
  ntl_avl_init_tree(&system->node_tree, vga_compare_node_name);
  ntl_avl_init_tree(&system->sna_net_tree, vga_compare_node_name);
  ntl_avl_init_tree(&system->user_tree, vga_compare_user_name);
  ntl_avl_init_tree(&system->cpic_tree, vga_compare_asc8);
  ntl_avl_init_tree(&system->rje_tree, vga_compare_asc4);
  ntl_avl_init_tree(&system->lu_tree, vga_compare_lu);
  ntl_avl_init_tree(&system->pool_tree, vga_compare_ebc8);
  VGA_VIEWER_ROOT *roots[] = {&system->system_viewer_root, &system->user_viewer_root, &system->cpic_viewer_root,
                              &system->rje_viewer_root, &system->pool_viewer_root};
  for (std::size_t i = 0; i < sizeof roots / sizeof roots[0]; ++i) {
    if (!vga_viewer_init_root(roots[i])) {
      // Undoes only the roots that were made: if the third fails, i is 2 and roots 0 and 1 are
      // destroyed. The handle is dropped before the memory it refers to is freed.
      for (std::size_t j = 0; j < i; ++j) vga_viewer_destroy_root(roots[j]);
      drop_handle(system->corr);
      std::free(system);
      return nullptr;
    }
  }
  gvga_viewer_is_placeholder = vga_is_placeholder_item;
  return system;
}

namespace {
// Describes one list of a node through member pointers, so that setup and teardown can loop over a
// single table. A null title means the list has no heading line, and type is then unused.
struct NodeRoot {
  VGA_VIEWER_ROOT VGA_NODE::*root;
  VGA_VIEWER_ITEM VGA_NODE::*title;
  NB_UCHAR type;
};
const NodeRoot node_roots[] = {
    {&VGA_NODE::connectivity_viewer_root, nullptr, 0},
    {&VGA_NODE::lu_viewer_root, nullptr, 0},
    {&VGA_NODE::mode_viewer_root, nullptr, 0},
    {&VGA_NODE::tp_def_viewer_root, nullptr, 0},
    {&VGA_NODE::tp_load_viewer_root, nullptr, 0},
    {&VGA_NODE::remote_viewer_root, nullptr, 0},
    {&VGA_NODE::hpr_viewer_root, &VGA_NODE::rtp_conn_title, VGA_VIEWER_RTP_CONN_TITLE},
    {&VGA_NODE::clsec_viewer_root, nullptr, 0},
    {&VGA_NODE::access_list_viewer_root, nullptr, 0},
    {&VGA_NODE::slsec_viewer_root, &VGA_NODE::slsec_title, VGA_VIEWER_SLSEC_TITLE},
    {&VGA_NODE::tn_sess_viewer_root, &VGA_NODE::tn_sess_title, VGA_VIEWER_TN_SESS_TITLE},
    {&VGA_NODE::tn_assoc_viewer_root, &VGA_NODE::tn_assoc_title, VGA_VIEWER_TN_ASSOC_TITLE},
    {&VGA_NODE::tn_redirect_viewer_root, &VGA_NODE::tn_redirect_title, VGA_VIEWER_TN_REDIRECT_TITLE},
    {&VGA_NODE::mistra_viewer_root, &VGA_NODE::mistra_sess_title, VGA_VIEWER_APPCIP_TITLE},
};
}  // namespace

// Destroys a node's list roots (the title lines first); shared with the release.
void vga_destroy_node_roots(VGA_NODE *node) {
  for (const NodeRoot &r : node_roots) {
    VGA_VIEWER_ROOT *root = &(node->*r.root);
    // The title line is embedded in the node and listed in this root, so it has to leave the list
    // while the root still exists.
    if (r.title) remove_line(root, &(node->*r.title), 0);
    vga_viewer_destroy_root(root);
  }
}

// Builds a node record from a list entry but does not put it in the system's tree;
// vga_insert_vga_node() does that.
VGA_NODE *vga_init_vga_node(const void *entry) {
  VGA_NODE *node = alloc_record<VGA_NODE>();
  if (node == nullptr || !give_handle(node)) return nullptr;
  for (NB_ULONG &flag : node->startup_flags) flag = 1;
  VGA_NODE_LIST_ENTRY::name::get(entry, node->name);
  node->nof_target = 0;
  node->tp_load_target = 0;
  node->node_state = VGA_NODE_STATE_UNCONFIGURED;

  ntl_avl_init_tree(&node->timeout_tree, vga_compare_lu62_timeouts);
  ntl_avl_init_tree(&node->dlc_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->primary_line_tree, vga_compare_asc14);
  ntl_avl_init_tree(&node->dspu_template_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->port_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->ls_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->lu62_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->lu62_alias_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->local_pu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->down_pu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->mode_def_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->tp_def_tree, vga_compare_tp_names);
  ntl_avl_init_tree(&node->tp_load_tree, vga_compare_tp_load_info);
  ntl_avl_init_tree(&node->cos_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->dir_top_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&node->dir_tree, vga_compare_directory_entries);
  ntl_avl_init_tree(&node->rem_sys_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&node->cn_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&node->rtp_conn_tree, vga_compare_asc8);
  ntl_avl_init_tree(&node->rtp_conn_order_tree, vga_compare_rtp_conn);
  ntl_avl_init_tree(&node->clsec_tree, vga_compare_ebc10);
  ntl_avl_init_tree(&node->access_list_tree, vga_compare_asc14);
  ntl_avl_init_tree(&node->slsec_tree, vga_compare_sl_sec);
  ntl_avl_init_tree(&node->tn_client_tree, vga_compare_client_address);
  ntl_avl_init_tree(&node->tn_assoc_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&node->tn_redirect_tree, vga_compare_tn_redirect);
  ntl_avl_init_tree(&node->mistra_sess_tree, vga_compare_ulong);
  ntl_avl_init_tree(&node->mistra_sess_order_tree, vga_compare_mistra_appcip_sess);

  std::size_t made = 0;
  for (const NodeRoot &r : node_roots) {
    if (!vga_viewer_init_root(&(node->*r.root))) break;
    ++made;
  }
  if (made < sizeof node_roots / sizeof node_roots[0]) {
    // No title line has been added at this point, so the roots are destroyed directly and not
    // through vga_destroy_node_roots(), which would also remove titles.
    for (std::size_t i = 0; i < made; ++i) vga_viewer_destroy_root(&(node->*node_roots[i].root));
    drop_handle(node->corr);
    std::free(node);
    return nullptr;
  }
  prepare_line(&node->viewer, node);
  // Titles are added in a second pass, once every root exists, which keeps the failure path above
  // simple.
  for (const NodeRoot &r : node_roots) {
    if (r.title) {
      prepare_line(&(node->*r.title), node);
      vga_create_viewer(&(node->*r.root), &(node->*r.title), r.type, node, nullptr, nullptr);
    }
  }
  nb_list_init(&node->rtp_conn_dialog_root_lqe);

  // The node's name is the key of its leaf, and was filled in from the entry above.
  ntl_avl_init_node(&node->leaf, node, node->name);
  node->dlc_trace_all = 0;
  for (NB_LONG &t : node->tracing) t = 0;
  node->dlur_fake_port = nullptr;
  node->primary_line_fake_port = nullptr;
  node->network_fake_rem_sys = nullptr;
  node->cp_lu = nullptr;
  node->timeout = nullptr;
  node->mistra_defaults = nullptr;

  VGA_NODE_DEFAULTS::mode_name::fill(node->defaults, NTL_EBCDIC_BLANK);
  VGA_NODE_DEFAULTS::value56::set(node->defaults, 0);
  VGA_NODE_DEFAULTS::value58::set(node->defaults, 20);
  VGA_TN_DEFAULTS::value0::set(node->tn_defaults, 0);
  VGA_TN_DEFAULTS::value4::set(node->tn_defaults, 600);

  // In domain mode the role depends on sna_net_tree and is settled on insertion or by
  // vga_setup_node_roles(). Outside it, the node is its own master.
  node->server_role = domain_mode() ? VGA_ROLE_NONE : VGA_ROLE_MASTER;
  return node;
}

// Takes over the node passed in. Callers must carry on with the returned pointer, since a
// duplicate name gives back the record already in the tree and the new one is discarded.
VGA_NODE *vga_insert_vga_node(VGA_NODE *node) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->node_tree, &node->leaf)) {
    VGA_NODE *old = static_cast<VGA_NODE *>(existing_in(&system->node_tree, node->name));
    // The existing record stays, with its lines and trees, and takes over only the fresh node
    // data.
    if (old) std::memcpy(old->node_data, node->node_data, sizeof old->node_data);
    // The roots are part of the node, so they are taken down before the record goes.
    vga_destroy_node_roots(node);
    discard(node);
    return old;
  }
  if (domain_mode()) {
    if (ntl_avl_find(&system->sna_net_tree, node->name) != nullptr) {
      node->server_role =
          std::memcmp(node->name, system->master_name, VGA_NODE_NAME_LENGTH) == 0 ? VGA_ROLE_MASTER : VGA_ROLE_BACKUP;
    } else {
      node->server_role = VGA_ROLE_NONE;
    }
  }
  // The preceding node in the tree gives the line's position, so the list follows name order. The
  // first node has no predecessor.
  VGA_NODE *prev = prev_of<VGA_NODE>(node->leaf);
  make_line(&system->system_viewer_root, &node->viewer, VGA_VIEWER_NODE, node, nullptr,
            prev ? &prev->viewer : nullptr);

  VGA_WINDOW_CALL(node_joined, node);
  return node;
}

NB_USHORT vga_check_system_startup() {
  for (NB_USHORT flag : gvga_system->startup_flags) {
    if (flag != 0) return 0;
  }
  return 1;
}

NB_USHORT vga_check_node_startup(VGA_NODE *node) {
  for (NB_ULONG flag : node->startup_flags) {
    if (flag != 0) return 0;
  }
  return 1;
}

// Recomputes the role of each node from the current sna_net_tree and master name, for use when
// either has changed after nodes were inserted.
void vga_setup_node_roles() {
  VGA_SYSTEM *system = gvga_system;
  for (VGA_NODE *node = first_of<VGA_NODE>(system->node_tree); node; node = next_of<VGA_NODE>(node->leaf)) {
    // Tested first, so a back-level node gets no role even if its name is in sna_net_tree.
    if (node->node_state == VGA_NODE_STATE_BACK_LEVEL) {
      node->server_role = VGA_ROLE_NONE;
    } else if (ntl_avl_find(&system->sna_net_tree, node->name) != nullptr) {
      node->server_role =
          std::memcmp(node->name, system->master_name, VGA_NODE_NAME_LENGTH) == 0 ? VGA_ROLE_MASTER : VGA_ROLE_BACKUP;
    } else {
      node->server_role = VGA_ROLE_NONE;
    }
  }
  // Called once after the loop, when all roles are settled.
  VGA_WINDOW_CALL(system_window_buttons);
}

