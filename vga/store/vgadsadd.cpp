// Building and inserting the store's records: the root and node records,
// connectivity, LUs and pools, partners, directory, modes and classes of
// service, and the service, security and user records.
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
#include "vga/windows/vgawin.h"

VGA_SYSTEM *gvga_system = nullptr;

using namespace vgads;

// ================================================================ built-in tables
namespace {
// Code page 037 of the characters the built-in names use.
constexpr unsigned char ebc(char c) {
  return (c >= 'A' && c <= 'I')   ? static_cast<unsigned char>(0xC1 + (c - 'A'))
         : (c >= 'J' && c <= 'R') ? static_cast<unsigned char>(0xD1 + (c - 'J'))
         : (c >= 'S' && c <= 'Z') ? static_cast<unsigned char>(0xE2 + (c - 'S'))
         : (c >= '0' && c <= '9') ? static_cast<unsigned char>(0xF0 + (c - '0'))
         : c == '#'               ? 0x7B
         : c == '@'               ? 0x7C
         : c == '$'               ? 0x5B
                                  : 0x40;
}
constexpr std::size_t text_len(const char *s) { return *s ? 1 + text_len(s + 1) : 0; }
// Character i of an 8-byte EBCDIC name, padded with EBCDIC blanks.
constexpr unsigned char name_byte(const char *s, std::size_t i) { return i < text_len(s) ? ebc(s[i]) : 0x40; }
#define VGA_E8(s) \
  { name_byte(s, 0), name_byte(s, 1), name_byte(s, 2), name_byte(s, 3), \
    name_byte(s, 4), name_byte(s, 5), name_byte(s, 6), name_byte(s, 7) }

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
  NB_UCHAR levels;
};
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

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire fields are written in host order");
// Byte i of a 16-bit value at offset off, in host order.
constexpr unsigned char u16_byte(NB_USHORT v, std::size_t off, std::size_t i) {
  return i == off ? static_cast<unsigned char>(v & 0xFF) : static_cast<unsigned char>(v >> 8);
}
constexpr bool within(std::size_t i, std::size_t off, std::size_t width) { return i >= off && i < off + width; }

// Byte i of row r of gv0_sna_modes.
constexpr unsigned char mode_byte(std::size_t r, std::size_t i) {
  using M = VGA_MODE_RECORD;
  const SnaMode &m = sna_modes[r];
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
#define VGA_M1(r, i) mode_byte(r, i)
#define VGA_M2(r, i) VGA_M1(r, i), VGA_M1(r, (i) + 1)
#define VGA_M4(r, i) VGA_M2(r, i), VGA_M2(r, (i) + 2)
#define VGA_M8(r, i) VGA_M4(r, i), VGA_M4(r, (i) + 4)
#define VGA_M16(r, i) VGA_M8(r, i), VGA_M8(r, (i) + 8)
#define VGA_M32(r, i) VGA_M16(r, i), VGA_M16(r, (i) + 16)
#define VGA_M64(r, i) VGA_M32(r, i), VGA_M32(r, (i) + 32)
#define VGA_MODE_ROW(r) { VGA_M64(r, 0), VGA_M32(r, 64), VGA_M16(r, 96), VGA_M2(r, 112) }
static_assert(64 + 32 + 16 + 2 == VGA_MODE_RECORD::size, "a mode row is 114 bytes");
}  // namespace

const unsigned char gvga_sna_cos[VGA_NUM_SNA_COS][8] = {
    VGA_E8("#CONNECT"), VGA_E8("CPSVCMG"), VGA_E8("SNASVCMG"), VGA_E8("#INTER"),
    VGA_E8("#INTERSC"), VGA_E8("#BATCH"),  VGA_E8("#BATCHSC"),
};

const unsigned char gv0_sna_modes[VGA_NUM_SNA_MODES][VGA_MODE_RECORD::size] = {
    VGA_MODE_ROW(0), VGA_MODE_ROW(1), VGA_MODE_ROW(2),  VGA_MODE_ROW(3),  VGA_MODE_ROW(4),
    VGA_MODE_ROW(5), VGA_MODE_ROW(6), VGA_MODE_ROW(7),  VGA_MODE_ROW(8),  VGA_MODE_ROW(9),
    VGA_MODE_ROW(10), VGA_MODE_ROW(11), VGA_MODE_ROW(12),
};

// ================================================================ shared helpers
namespace vgads {

void make_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_UCHAR type, void *data, VGA_VIEWER_ITEM *parent,
               VGA_VIEWER_ITEM *after) {
  if (line_listed(item)) return;  // already shown
  if (parent != nullptr && !line_listed(parent)) root = nullptr;
  if (after != nullptr && (!line_listed(after) || after->parent != parent)) after = nullptr;
  if (root == nullptr) {
    prepare_line(item, data);
    item->type = type;
    return;
  }
  vga_create_viewer(root, item, type, data, parent, after);
}

void unlink_dialog(VGA_DIALOG_DESC **slot, const void *record, const char *file, NB_ULONG line, const char *text) {
  VGA_DIALOG_DESC *dialog = *slot;
  if (dialog == nullptr) return;
  if (dialog->parent_item != record) v0_assert(file, line, text);
  dialog->parent_item = nullptr;
  *slot = nullptr;
}

void clear_dialog(VGA_DIALOG_DESC **slot) {
  if (*slot != nullptr) (*slot)->parent_item = nullptr;
  *slot = nullptr;
}

void close_children_of(VGA_DIALOG_DESC *dialog, NB_USHORT close_self, NB_USHORT forced) {
  if (dialog != nullptr) vga_close_children(dialog, close_self, forced);
}

NTL_AVL_NODE *pu_leaf_of(void *deplu) {
  VGA_DEPLU *d = static_cast<VGA_DEPLU *>(deplu);
  if (d->lu_type == VGA_DEPLU_TYPE_LU03) return &static_cast<VGA_LU03 *>(deplu)->pu_leaf;
  return &static_cast<VGA_LU62 *>(deplu)->pu_leaf;
}

VGA_VIEWER_ITEM *viewer_of_deplu(void *deplu) {
  VGA_DEPLU *d = static_cast<VGA_DEPLU *>(deplu);
  if (d->lu_type == VGA_DEPLU_TYPE_LU03) return &static_cast<VGA_LU03 *>(deplu)->viewer;
  return &static_cast<VGA_LU62 *>(deplu)->viewer;
}

VGA_VIEWER_ITEM *pu_lu_parent_line(VGA_LOCAL_PU *pu) {
  return pu->ls_entry != nullptr ? &pu->ls_entry->viewer : &pu->viewer;
}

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
  std::memcpy(to, text, len < n ? len : n);
}

bool domain_mode() { return gvga_supported[VGA_SUPPORT_DOMAIN] != 0; }

}  // namespace vgads

namespace {
// The previous record of a tree whose line is listed, for records whose line
// may be in no list.
template <class T>
T *prev_listed(T *rec, NTL_AVL_NODE T::*node, VGA_VIEWER_ITEM T::*item) {
  for (T *p = static_cast<T *>(ntl_avl_prev(&(rec->*node))); p; p = static_cast<T *>(ntl_avl_prev(&(p->*node)))) {
    if (line_listed(&(p->*item))) return p;
  }
  return nullptr;
}

// A record in the tree under the given key, reported when missing.
void *existing_in(NTL_AVL_TREE *tree, const void *key) {
  void *old = ntl_avl_find(tree, key);
  VGA_ASSERT_TEXT(old != nullptr, "old_entry != NULL");
  return old;
}

// The existing record took the new one's data: the new record goes.
template <class T>
void discard(T *record) {
  drop_handle(record->corr);
  std::free(record);
}

NB_USHORT ebcdic_blank_tail(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != NTL_EBCDIC_BLANK) return 0;
  }
  return 1;
}
}  // namespace

// ================================================================ root and node
VGA_SYSTEM *vga_init_vga_system() {
  VGA_SYSTEM *system = alloc_record<VGA_SYSTEM>();
  if (system == nullptr || !give_handle(system)) return nullptr;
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
    if (r.title) remove_line(root, &(node->*r.title), 0);
    vga_viewer_destroy_root(root);
  }
}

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
    for (std::size_t i = 0; i < made; ++i) vga_viewer_destroy_root(&(node->*node_roots[i].root));
    drop_handle(node->corr);
    std::free(node);
    return nullptr;
  }
  prepare_line(&node->viewer, node);
  for (const NodeRoot &r : node_roots) {
    if (r.title) {
      prepare_line(&(node->*r.title), node);
      vga_create_viewer(&(node->*r.root), &(node->*r.title), r.type, node, nullptr, nullptr);
    }
  }
  nb_list_init(&node->rtp_conn_dialog_root_lqe);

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

  node->server_role = domain_mode() ? VGA_ROLE_NONE : VGA_ROLE_MASTER;
  return node;
}

VGA_NODE *vga_insert_vga_node(VGA_NODE *node) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->node_tree, &node->leaf)) {
    VGA_NODE *old = static_cast<VGA_NODE *>(existing_in(&system->node_tree, node->name));
    if (old) std::memcpy(old->node_data, node->node_data, sizeof old->node_data);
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
  VGA_NODE *prev = prev_of<VGA_NODE>(node->leaf);
  make_line(&system->system_viewer_root, &node->viewer, VGA_VIEWER_NODE, node, nullptr,
            prev ? &prev->viewer : nullptr);

  if (domain_mode() && system->gui_data.system_window != nullptr) {
    vga_add_node_window_widget(node,
                               reinterpret_cast<VGA_SYSW_DESC *>(system->gui_data.system_window)->window_menu);
  }
  if (system->gui_data.user_window != nullptr) {
    if (Widget menu = vga_user_window_node_menu(system->gui_data.user_window)) vga_add_node_window_widget(node, menu);
  }
  for (VGA_NODE *other = first_of<VGA_NODE>(system->node_tree); other; other = next_of<VGA_NODE>(other->leaf)) {
    if (other == node || other->gui_data.node_window == nullptr) continue;
    vga_add_node_window_widget(node, reinterpret_cast<VGA_NODEW_DESC *>(other->gui_data.node_window)->window_menu);
  }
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

void vga_setup_node_roles() {
  VGA_SYSTEM *system = gvga_system;
  for (VGA_NODE *node = first_of<VGA_NODE>(system->node_tree); node; node = next_of<VGA_NODE>(node->leaf)) {
    if (node->node_state == VGA_NODE_STATE_BACK_LEVEL) {
      node->server_role = VGA_ROLE_NONE;
    } else if (ntl_avl_find(&system->sna_net_tree, node->name) != nullptr) {
      node->server_role =
          std::memcmp(node->name, system->master_name, VGA_NODE_NAME_LENGTH) == 0 ? VGA_ROLE_MASTER : VGA_ROLE_BACKUP;
    } else {
      node->server_role = VGA_ROLE_NONE;
    }
  }
  if (system->gui_data.system_window != nullptr) vga_sysw_set_button_states(system->gui_data.system_window);
}

// ================================================================ connectivity
namespace vgads {
unsigned char *kept_block(const void *entry, std::size_t have, std::size_t fixed, std::size_t var, NB_ULONG *size,
                          const char *file, NB_ULONG line) {
  if (have < fixed + var) {
    v0_assert(file, line, "vcb->overlay_size >= fixed part + variable part");
    var = have > fixed ? have - fixed : 0;
  }
  const std::size_t n = fixed + round4(var);
  unsigned char *block = static_cast<unsigned char *>(std::calloc(1, n));
  if (block == nullptr) return nullptr;
  std::memcpy(block, entry, have < n ? have : n);
  *size = static_cast<NB_ULONG>(n);
  return block;
}
}  // namespace vgads

VGA_NODE *vga_port_node(const VGA_PORT *port) { return port->parent ? port->parent->parent : nullptr; }
VGA_NODE *vga_ls_node(const VGA_LS *ls) { return ls->parent ? vga_port_node(ls->parent) : nullptr; }

NB_USHORT vga_ls_has_pu(const VGA_LS *ls) {
  const NB_UCHAR adjacent = VGA_LS_ENTRY::adjacent_type::get(ls->vcb);
  return (adjacent == 6 || adjacent == 7 || VGA_LS_ENTRY::local_pu::get(ls->vcb) == 1 ||
          VGA_LS_ENTRY::down_pu::get(ls->vcb) != 0)
             ? 1
             : 0;
}

VGA_DLC *vga_init_vga_dlc(VGA_NODE *node, const void *entry) {
  using E = VGA_DLC_ENTRY;
  VGA_DLC *dlc = alloc_record<VGA_DLC>();
  if (dlc == nullptr || !give_handle(dlc)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  const std::size_t var = have >= E::fixed_size ? E::specific_length::get(entry) : 0;
  dlc->vcb = kept_block(entry, have, E::fixed_size, var, &dlc->vcb_size, __FILE__, __LINE__);
  if (dlc->vcb == nullptr) {
    discard(dlc);
    return nullptr;
  }
  dlc->parent = node;
  E::name::get(dlc->vcb, dlc->name);
  ntl_avl_init_node(&dlc->leaf, dlc, dlc->name);
  ntl_avl_init_tree(&dlc->port_tree, vga_compare_asc8);
  dlc->card_index = 0;
  dlc->dlc_word = 0;
  if (dlc->vcb_size >= E::size) {
    const NB_USHORT impl = E::impl_type::get(dlc->vcb);
    const NB_ULONG card = E::card_type::get(dlc->vcb);
    for (NB_ULONG i = 0; v0_card_types[i].platform != 0; ++i) {
      const V0_CARD_TYPE &row = v0_card_types[i];
      if (row.impl_type == impl && row.card_type == card && row.platform == gvga_platform) {
        dlc->card_index = i;
        break;
      }
    }
    dlc->dlc_word = E::dlc_word::get(dlc->vcb);
  }
  return dlc;
}

VGA_DLC *vga_insert_vga_dlc(VGA_DLC *dlc, VGA_NODE *node) {
  dlc->parent = node;
  if (ntl_avl_insert(&node->dlc_tree, &dlc->leaf)) return dlc;
  VGA_DLC *old = static_cast<VGA_DLC *>(existing_in(&node->dlc_tree, dlc->name));
  if (old != nullptr) {
    VGA_DLC_ENTRY::state_bytes::set(dlc->vcb, VGA_DLC_ENTRY::state_bytes::ptr(old->vcb));
    std::free(old->vcb);
    old->vcb = dlc->vcb;
    old->vcb_size = dlc->vcb_size;
    old->card_index = dlc->card_index;
    old->dlc_word = dlc->dlc_word;
  } else {
    std::free(dlc->vcb);
  }
  discard(dlc);
  return old;
}

VGA_PORT *vga_init_vga_port(VGA_DLC *dlc, const void *entry) {
  using E = VGA_PORT_ENTRY;
  VGA_PORT *port = alloc_record<VGA_PORT>();
  if (port == nullptr || !give_handle(port)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  std::size_t var = 0;
  if (have >= E::size) var = std::size_t{E::port_specific_length::get(entry)} + E::link_specific_length::get(entry);
  port->vcb = kept_block(entry, have, E::size, var, &port->vcb_size, __FILE__, __LINE__);
  if (port->vcb == nullptr) {
    discard(port);
    return nullptr;
  }
  port->parent = dlc;
  E::name::get(port->vcb, port->name);
  ntl_avl_init_node(&port->leaf, port, port->name);
  ntl_avl_init_node(&port->node_leaf, port, port->name);
  ntl_avl_init_tree(&port->ls_tree, vga_compare_asc8);
  prepare_line(&port->viewer, port);
  VGA_NODE *node = dlc ? dlc->parent : nullptr;
  port->template_ = node ? static_cast<VGA_DSPU_TEMPLATE *>(
                               ntl_avl_find(&node->dspu_template_tree, E::template_name::ptr(port->vcb)))
                         : nullptr;
  port->cn = nullptr;
  return port;
}

VGA_PORT *vga_insert_vga_port(VGA_PORT *port, VGA_DLC *dlc) {
  VGA_NODE *node = dlc->parent;
  port->parent = dlc;
  if (!ntl_avl_insert(&node->port_tree, &port->node_leaf)) {
    VGA_PORT *old = static_cast<VGA_PORT *>(existing_in(&node->port_tree, port->name));
    if (old != nullptr) {
      VGA_PORT_ENTRY::state_bytes::set(port->vcb, VGA_PORT_ENTRY::state_bytes::ptr(old->vcb));
      std::free(old->vcb);
      old->vcb = port->vcb;
      old->vcb_size = port->vcb_size;
      old->template_ = port->template_;
    } else {
      std::free(port->vcb);
    }
    discard(port);
    return old;
  }
  if (!ntl_avl_insert(&dlc->port_tree, &port->leaf)) V0_ASSERT(FALSE);
  VGA_PORT *prev = prev_of<VGA_PORT>(port->node_leaf);
  make_line(&node->connectivity_viewer_root, &port->viewer, VGA_VIEWER_PORT, port, nullptr,
            prev ? &prev->viewer : nullptr);
  vga_expand_viewer(&node->connectivity_viewer_root, &port->viewer);
  return port;
}

VGA_LS *vga_init_vga_ls(VGA_PORT *port, const void *entry) {
  using E = VGA_LS_ENTRY;
  VGA_LS *ls = alloc_record<VGA_LS>();
  if (ls == nullptr || !give_handle(ls)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  const std::size_t var = have >= E::size ? E::variable_length::get(entry) : 0;
  ls->vcb = kept_block(entry, have, E::size, var, &ls->vcb_size, __FILE__, __LINE__);
  if (ls->vcb == nullptr) {
    discard(ls);
    return nullptr;
  }
  ls->parent = port;
  E::name::get(ls->vcb, ls->name);
  ntl_avl_init_node(&ls->leaf, ls, ls->name);
  ntl_avl_init_node(&ls->node_leaf, ls, ls->name);
  prepare_line(&ls->viewer, ls);
  ls->pu_entry = nullptr;
  ls->check_mark = 0;
  return ls;
}

VGA_LS *vga_insert_vga_ls(VGA_LS *ls, VGA_PORT *port) {
  using E = VGA_LS_ENTRY;
  VGA_NODE *node = vga_port_node(port);
  ls->parent = port;
  if (!ntl_avl_insert(&node->ls_tree, &ls->node_leaf)) {
    VGA_LS *old = static_cast<VGA_LS *>(existing_in(&node->ls_tree, ls->name));
    if (old != nullptr) {
      old->check_mark = 0;
      const NB_UCHAR kept = E::kept_byte::get(ls->vcb);
      E::status_bytes::set(ls->vcb, E::status_bytes::ptr(old->vcb));
      E::kept_byte::set(ls->vcb, kept);
      std::free(old->vcb);
      old->vcb = ls->vcb;
      old->vcb_size = ls->vcb_size;
    } else {
      std::free(ls->vcb);
    }
    discard(ls);
    return old;
  }
  if (!ntl_avl_insert(&port->ls_tree, &ls->leaf)) V0_ASSERT(FALSE);
  VGA_LS *prev = AVL_IN_TREE(ls->leaf) ? prev_of<VGA_LS>(ls->leaf) : nullptr;
  make_line(&node->connectivity_viewer_root, &ls->viewer, vga_ls_has_pu(ls) ? VGA_VIEWER_LS : VGA_VIEWER_LS_FLAT, ls,
            &port->viewer, prev ? &prev->viewer : nullptr);
  return ls;
}

namespace {
void init_pu_head(VGA_PU *pu, NB_UCHAR type, VGA_NODE *node, const unsigned char *vcb) {
  pu->pu_type = type;
  pu->parent = node;
  pu->ls_entry = nullptr;
  pu->pending = 0;
  ntl_avl_init_node(&pu->leaf, pu, const_cast<unsigned char *>(VGA_PU_ENTRY::name::ptr(vcb)));
}

// The link station a PU's definition names, or null (also when it names none).
VGA_LS *named_ls(VGA_NODE *node, const unsigned char *vcb, bool *names_one) {
  *names_one = VGA_PU_ENTRY::ls_name::ptr(vcb)[0] != 0;
  if (!*names_one) return nullptr;
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, VGA_PU_ENTRY::ls_name::ptr(vcb)));
}

// A link station carries one PU: a second PU that names it is refused (the
// first keeps the link station, and neither is left pointing at a record
// the other's deletion frees).
bool ls_free_for(const VGA_LS *ls, const VGA_PU *pu) {
  if (ls->pu_entry == nullptr || ls->pu_entry == pu) return true;
  v0_assert(__FILE__, __LINE__, "ls->pu_entry == NULL");
  return false;
}
}  // namespace

VGA_LOCAL_PU *vga_init_vga_local_pu(VGA_NODE *node, const void *entry) {
  VGA_LOCAL_PU *pu = alloc_record<VGA_LOCAL_PU>();
  if (pu == nullptr || !give_handle(pu)) return nullptr;
  copy_entry(pu->vcb, entry, sizeof pu->vcb);
  init_pu_head(pu, VGA_PU_TYPE_LOCAL, node, pu->vcb);
  prepare_line(&pu->viewer, pu);
  ntl_avl_init_tree(&pu->lu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&pu->lu_number_tree, vga_compare_byte);
  pu->startup_status = 1;
  return pu;
}

VGA_LOCAL_PU *vga_insert_vga_local_pu(VGA_LOCAL_PU *pu, VGA_NODE *node) {
  pu->parent = node;
  if (!ntl_avl_insert(&node->local_pu_tree, &pu->leaf)) {
    VGA_LOCAL_PU *old = static_cast<VGA_LOCAL_PU *>(existing_in(&node->local_pu_tree, pu->leaf.key));
    if (old != nullptr) {
      VGA_PU_ENTRY::state::set(pu->vcb, VGA_PU_ENTRY::state::get(old->vcb));
      std::memcpy(old->vcb, pu->vcb, sizeof old->vcb);
    }
    discard(pu);
    return old;
  }
  bool names_ls = false;
  VGA_LS *ls = named_ls(node, pu->vcb, &names_ls);
  if (names_ls) {
    if (ls == nullptr || !ls_free_for(ls, pu)) {
      if (ls == nullptr) V0_ASSERT(FALSE);
      ntl_avl_delete(&node->local_pu_tree, &pu->leaf);
      discard(pu);
      return nullptr;
    }
    pu->ls_entry = ls;
    ls->pu_entry = pu;
    return pu;  // the link station's line stands for the PU
  }
  if (VGA_PU_ENTRY::attachment::get(pu->vcb) == VGA_NAP_DLUR_ATTACHED) {
    if (node->dlur_fake_port == nullptr) {
      VGA_PORT *fake = vga_init_vga_dlur_fake_port(node);
      if (fake == nullptr) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return pu;
      }
      vga_insert_vga_dlur_fake_port(fake, node);
    }
    VGA_LOCAL_PU *prev = pu;
    do {
      prev = prev_of<VGA_LOCAL_PU>(prev->leaf);
    } while (prev != nullptr && !line_listed(&prev->viewer));
    make_line(&node->connectivity_viewer_root, &pu->viewer, VGA_VIEWER_LOCAL_PU, pu, &node->dlur_fake_port->viewer,
              prev ? &prev->viewer : nullptr);
  }
  return pu;
}

VGA_DOWN_PU *vga_init_vga_down_pu(VGA_NODE *node, const void *entry) {
  VGA_DOWN_PU *pu = alloc_record<VGA_DOWN_PU>();
  if (pu == nullptr || !give_handle(pu)) return nullptr;
  copy_entry(pu->vcb, entry, sizeof pu->vcb);
  init_pu_head(pu, VGA_PU_TYPE_DOWN, node, pu->vcb);
  ntl_avl_init_tree(&pu->lu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&pu->lu_number_tree, vga_compare_byte);
  pu->startup_status = 1;
  pu->mark_count = 0;
  return pu;
}

VGA_DOWN_PU *vga_insert_vga_down_pu(VGA_DOWN_PU *pu, VGA_NODE *node) {
  pu->parent = node;
  if (!ntl_avl_insert(&node->down_pu_tree, &pu->leaf)) {
    VGA_DOWN_PU *old = static_cast<VGA_DOWN_PU *>(existing_in(&node->down_pu_tree, pu->leaf.key));
    if (old != nullptr) {
      VGA_PU_ENTRY::state::set(pu->vcb, VGA_PU_ENTRY::state::get(old->vcb));
      std::memcpy(old->vcb, pu->vcb, sizeof old->vcb);
    }
    discard(pu);
    return old;
  }
  bool names_ls = false;
  VGA_LS *ls = named_ls(node, pu->vcb, &names_ls);
  if (names_ls) {
    if (ls == nullptr || !ls_free_for(ls, pu)) {
      ntl_avl_delete(&node->down_pu_tree, &pu->leaf);
      discard(pu);
      return nullptr;
    }
    pu->ls_entry = ls;
    ls->pu_entry = pu;
  }
  return pu;
}

VGA_CN *vga_init_vga_cn(VGA_NODE *node, const void *entry) {
  VGA_CN *cn = alloc_record<VGA_CN>();
  if (cn == nullptr || !give_handle(cn)) return nullptr;
  copy_entry(cn->vcb, entry, sizeof cn->vcb);
  cn->parent = node;
  ntl_avl_init_node(&cn->leaf, cn, VGA_CN_ENTRY::name::ptr(cn->vcb));
  cn->startup_status = 1;
  return cn;
}

VGA_CN *vga_insert_vga_cn(VGA_CN *cn, VGA_NODE *node) {
  cn->parent = node;
  if (ntl_avl_insert(&node->cn_tree, &cn->leaf)) return cn;
  VGA_CN *old = static_cast<VGA_CN *>(existing_in(&node->cn_tree, cn->leaf.key));
  if (old != nullptr) std::memcpy(old->vcb, cn->vcb, sizeof old->vcb);
  discard(cn);
  return old;
}

VGA_DSPU_TEMPLATE *vga_init_vga_dspu_template(VGA_NODE *node, const void *entry, NB_USHORT with_root) {
  VGA_DSPU_TEMPLATE *tmpl = alloc_record<VGA_DSPU_TEMPLATE>();
  if (tmpl == nullptr || !give_handle(tmpl)) return nullptr;
  if (with_root) {
    if (!vga_viewer_init_root(&tmpl->viewer_root)) {
      discard(tmpl);
      return nullptr;
    }
    tmpl->with_root = 1;
  }
  copy_entry(tmpl->vcb, entry, sizeof tmpl->vcb);
  tmpl->parent = node;
  VGA_DSPU_TEMPLATE_ENTRY::name::get(tmpl->vcb, tmpl->name);
  ntl_avl_init_node(&tmpl->leaf, tmpl, tmpl->name);
  ntl_avl_init_tree(&tmpl->dslu_tree, vga_compare_byte);
  return tmpl;
}

VGA_DSPU_TEMPLATE *vga_insert_vga_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_NODE *node) {
  tmpl->parent = node;
  if (!ntl_avl_insert(&node->dspu_template_tree, &tmpl->leaf)) {
    VGA_DSPU_TEMPLATE *old = static_cast<VGA_DSPU_TEMPLATE *>(existing_in(&node->dspu_template_tree, tmpl->name));
    if (old != nullptr) std::memcpy(old->vcb, tmpl->vcb, sizeof old->vcb);
    // The new record brings no ranges of its own when it is filed.
    vga_delete_vga_dspu_template(tmpl, nullptr, tmpl->with_root);
    discard(tmpl);
    return old;
  }
  for (VGA_PORT *port = first_of<VGA_PORT>(node->port_tree); port; port = next_of<VGA_PORT>(port->node_leaf)) {
    if (std::memcmp(VGA_PORT_ENTRY::template_name::ptr(port->vcb), tmpl->name, sizeof tmpl->name) == 0) {
      port->template_ = tmpl;
    }
  }
  return tmpl;
}

VGA_DSLU_TEMPLATE *vga_init_vga_dslu_template(VGA_DSPU_TEMPLATE *tmpl, const void *range) {
  VGA_DSLU_TEMPLATE *r = alloc_record<VGA_DSLU_TEMPLATE>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, range, sizeof r->vcb);
  r->parent = tmpl;
  r->first_lu = VGA_DSLU_RANGE::first_lu::get(r->vcb);
  ntl_avl_init_node(&r->leaf, r, &r->first_lu);
  prepare_line(&r->viewer, r);
  return r;
}

VGA_DSLU_TEMPLATE *vga_insert_vga_dslu_template(VGA_DSLU_TEMPLATE *range, VGA_DSPU_TEMPLATE *tmpl,
                                                NB_USHORT with_item) {
  range->parent = tmpl;
  VGA_VIEWER_ROOT *root = tmpl->with_root ? &tmpl->viewer_root : nullptr;
  if (!ntl_avl_insert(&tmpl->dslu_tree, &range->leaf)) {
    VGA_DSLU_TEMPLATE *old = static_cast<VGA_DSLU_TEMPLATE *>(existing_in(&tmpl->dslu_tree, &range->first_lu));
    if (old != nullptr) {
      std::memcpy(old->vcb, range->vcb, sizeof old->vcb);
      if (with_item) refresh_line(root, &old->viewer);
    }
    discard(range);
    return old;
  }
  if (with_item) {
    VGA_DSLU_TEMPLATE *prev = prev_of<VGA_DSLU_TEMPLATE>(range->leaf);
    make_line(root, &range->viewer, VGA_VIEWER_DSLU_TEMPLATE, range, nullptr, prev ? &prev->viewer : nullptr);
  }
  return range;
}

VGA_PRIMARY_LINE *vga_init_vga_primary_line(VGA_NODE *node, const void *entry) {
  VGA_PRIMARY_LINE *line = alloc_record<VGA_PRIMARY_LINE>();
  if (line == nullptr || !give_handle(line)) return nullptr;
  copy_entry(line->vcb, entry, sizeof line->vcb);
  line->parent = node;
  VGA_PRIMARY_LINE_ENTRY::name::get(line->vcb, line->name);
  ntl_avl_init_node(&line->leaf, line, line->name);
  ntl_avl_init_tree(&line->lu0_tree, vga_compare_asc8);
  prepare_line(&line->viewer, line);
  return line;
}

VGA_PRIMARY_LINE *vga_insert_vga_primary_line(VGA_PRIMARY_LINE *line, VGA_NODE *node) {
  line->parent = node;
  if (!ntl_avl_insert(&node->primary_line_tree, &line->leaf)) {
    VGA_PRIMARY_LINE *old = static_cast<VGA_PRIMARY_LINE *>(existing_in(&node->primary_line_tree, line->name));
    if (old != nullptr) {
      std::memcpy(old->vcb, line->vcb, sizeof old->vcb);
      refresh_line(&node->connectivity_viewer_root, &old->viewer);
    }
    discard(line);
    return old;
  }
  if (node->primary_line_fake_port == nullptr) {
    VGA_PORT *fake = vga_init_vga_primary_line_fake_port(node);
    if (fake == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return line;
    }
    vga_insert_vga_primary_line_fake_port(fake, node);
  }
  VGA_PRIMARY_LINE *prev = prev_of<VGA_PRIMARY_LINE>(line->leaf);
  make_line(&node->connectivity_viewer_root, &line->viewer, VGA_VIEWER_PRI_LINE, line,
            &node->primary_line_fake_port->viewer, prev ? &prev->viewer : nullptr);
  return line;
}

namespace {
// A placeholder port: a port and its DLC, zero but for the names and parents,
// without handles and in no tree.
VGA_PORT *init_fake_port(VGA_NODE *node, NB_USHORT message) {
  VGA_DLC *dlc = alloc_record<VGA_DLC>();
  VGA_PORT *port = alloc_record<VGA_PORT>();
  if (dlc == nullptr || port == nullptr) {
    std::free(dlc);
    std::free(port);
    return nullptr;
  }
  dlc->parent = node;
  ntl_avl_init_node(&dlc->leaf, dlc, dlc->name);
  ntl_avl_init_tree(&dlc->port_tree, vga_compare_asc8);
  port->parent = dlc;
  unsigned char name[8];
  put_message(name, sizeof name, message);
  for (unsigned char &c : name) {
    if (c == 0) c = ' ';
  }
  std::memcpy(port->name, name, sizeof port->name);
  ntl_avl_init_node(&port->leaf, port, port->name);
  ntl_avl_init_node(&port->node_leaf, port, port->name);
  ntl_avl_init_tree(&port->ls_tree, vga_compare_asc8);
  prepare_line(&port->viewer, port);
  return port;
}

void show_fake_port(VGA_PORT *port, VGA_NODE *node, VGA_VIEWER_ITEM *after) {
  make_line(&node->connectivity_viewer_root, &port->viewer, VGA_VIEWER_PORT, port, nullptr, after);
  vga_expand_viewer(&node->connectivity_viewer_root, &port->viewer);
}

VGA_VIEWER_ITEM *last_port_line(VGA_NODE *node) {
  VGA_PORT *last = last_of<VGA_PORT>(node->port_tree);
  return last ? &last->viewer : nullptr;
}
}  // namespace

VGA_PORT *vga_init_vga_dlur_fake_port(VGA_NODE *node) { return init_fake_port(node, VMSG(232)); }
VGA_PORT *vga_init_vga_primary_line_fake_port(VGA_NODE *node) { return init_fake_port(node, VMSG(233)); }

void vga_insert_vga_dlur_fake_port(VGA_PORT *port, VGA_NODE *node) {
  node->dlur_fake_port = port;
  show_fake_port(port, node, last_port_line(node));
}

void vga_insert_vga_primary_line_fake_port(VGA_PORT *port, VGA_NODE *node) {
  node->primary_line_fake_port = port;
  show_fake_port(port, node, node->dlur_fake_port ? &node->dlur_fake_port->viewer : last_port_line(node));
}

namespace {
VGA_VIEWER_ROOT *lu62_root(VGA_LU62 *lu) {
  VGA_NODE *node = lu->parent;
  return lu->parent_pu != nullptr ? &node->connectivity_viewer_root : &node->lu_viewer_root;
}
}  // namespace

VGA_LS_ROUTING *vga_init_vga_ls_routing(VGA_LU62 *lu, const void *entry) {
  using E = VGA_LS_ROUTING_ENTRY;
  VGA_LS_ROUTING *r = alloc_record<VGA_LS_ROUTING>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, entry, sizeof r->vcb);
  r->parent = lu;
  E::partner_name::get(r->vcb, r->partner_name);
  r->dir_type = E::wildcard::get(r->vcb) == 1 ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU;
  ntl_avl_init_node(&r->leaf, r, r->partner_name);
  prepare_line(&r->viewer, r);
  return r;
}

VGA_LS_ROUTING *vga_insert_vga_ls_routing(VGA_LS_ROUTING *entry, VGA_LU62 *lu) {
  entry->parent = lu;
  VGA_VIEWER_ROOT *root = lu62_root(lu);
  const bool first = AVL_FIRST(lu->ls_routing_tree) == nullptr;
  if (!ntl_avl_insert(&lu->ls_routing_tree, &entry->leaf)) {
    VGA_LS_ROUTING *old = static_cast<VGA_LS_ROUTING *>(existing_in(&lu->ls_routing_tree, entry->partner_name));
    if (old != nullptr) {
      std::memcpy(old->vcb, entry->vcb, sizeof old->vcb);
      refresh_line(root, &old->viewer);
    }
    discard(entry);
    return old;
  }
  if (first) {
    VGA_MODE *last = vga_last_lu62_mode(lu);
    make_line(root, &lu->ls_routing_title, VGA_VIEWER_LSR_TITLE, lu, &lu->viewer, last ? &last->viewer : nullptr);
  }
  VGA_LS_ROUTING *prev = prev_of<VGA_LS_ROUTING>(entry->leaf);
  make_line(root, &entry->viewer, VGA_VIEWER_LSR, entry, &lu->ls_routing_title, prev ? &prev->viewer : nullptr);
  return entry;
}

VGA_RTP_CONN *vga_init_vga_rtp_conn(VGA_NODE *node, const void *entry) {
  VGA_RTP_CONN *conn = alloc_record<VGA_RTP_CONN>();
  if (conn == nullptr || !give_handle(conn)) return nullptr;
  copy_entry(conn->vcb, entry, sizeof conn->vcb);
  conn->parent = node;
  ntl_avl_init_node(&conn->leaf, conn, VGA_RTP_CONN_ENTRY::name::ptr(conn->vcb));
  ntl_avl_init_node(&conn->order_leaf, conn, conn);
  prepare_line(&conn->viewer, conn);
  return conn;
}

VGA_RTP_CONN *vga_insert_vga_rtp_conn(VGA_RTP_CONN *conn, VGA_NODE *node) {
  conn->parent = node;
  if (!ntl_avl_insert(&node->rtp_conn_tree, &conn->leaf)) {
    VGA_RTP_CONN *old = static_cast<VGA_RTP_CONN *>(existing_in(&node->rtp_conn_tree, conn->leaf.key));
    if (old == nullptr) {
      discard(conn);
      return nullptr;
    }
    if (vga_compare_rtp_conn(old, conn) == 0) {
      std::memcpy(old->vcb, conn->vcb, sizeof old->vcb);
      old->check_mark = 0;
      refresh_line(&node->hpr_viewer_root, &old->viewer);
      discard(conn);
      return old;
    }
    vga_delete_vga_rtp_conn(old, 1);
    if (!ntl_avl_insert(&node->rtp_conn_tree, &conn->leaf)) {
      V0_ASSERT(FALSE);
      discard(conn);
      return nullptr;
    }
  }
  if (!ntl_avl_insert(&node->rtp_conn_order_tree, &conn->order_leaf)) V0_ASSERT(FALSE);
  VGA_RTP_CONN *prev = AVL_IN_TREE(conn->order_leaf) ? prev_of<VGA_RTP_CONN>(conn->order_leaf) : nullptr;
  make_line(&node->hpr_viewer_root, &conn->viewer, VGA_VIEWER_RTP_CONN, conn, nullptr,
            prev ? &prev->viewer : &node->rtp_conn_title);
  return conn;
}

// ================================================================ LUs and pools
VGA_NODE *vga_lu03_node(const VGA_LU03 *lu) { return lu->parent ? lu->parent->parent : nullptr; }

namespace {
// The previous LU of a PU's LU tree whose line is listed (of either kind).
VGA_VIEWER_ITEM *prev_pu_lu_line(NTL_AVL_NODE *pu_leaf) {
  for (void *p = ntl_avl_prev(pu_leaf); p; p = ntl_avl_prev(pu_leaf_of(p))) {
    VGA_VIEWER_ITEM *item = viewer_of_deplu(p);
    if (line_listed(item)) return item;
  }
  return nullptr;
}

bool application_lu(const VGA_LU03 *lu) { return VGA_LU03_ENTRY::appl_conn_active::get(lu->vcb) == 1; }

// The CP name of a node: the 8 bytes after the EBCDIC period of its fully
// qualified CP name (the whole name when it has no period), blank padded.
void cp_name_of(const VGA_NODE *node, unsigned char *name) {
  const unsigned char *fq = VGA_NODE_DATA::fq_cp_name::ptr(node->node_data);
  std::size_t start = 0;
  for (std::size_t i = 0; i < VGA_NODE_DATA::fq_cp_name::width; ++i) {
    if (fq[i] == NTL_EBCDIC_PERIOD) {
      start = i + 1;
      break;
    }
  }
  std::memset(name, NTL_EBCDIC_BLANK, 8);
  for (std::size_t i = 0; i < 8 && start + i < VGA_NODE_DATA::fq_cp_name::width; ++i) name[i] = fq[start + i];
}
}  // namespace

VGA_LU03 *vga_init_vga_lu03(VGA_LOCAL_PU *pu, const void *entry) {
  using E = VGA_LU03_ENTRY;
  VGA_LU03 *lu = alloc_record<VGA_LU03>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  lu->lu_type = VGA_DEPLU_TYPE_LU03;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = pu;
  lu->lu_key.lu_name = E::name::ptr(lu->vcb);
  lu->lu_key.node_name = (pu && pu->parent) ? pu->parent->name : nullptr;
  ntl_avl_init_node(&lu->leaf, lu, &lu->lu_key);
  ntl_avl_init_node(&lu->pu_leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_number_leaf, lu, lu->vcb + E::lu_number::off);
  ntl_avl_init_node(&lu->pool_leaf, lu, E::name::ptr(lu->vcb));
  prepare_line(&lu->viewer, lu);
  prepare_line(&lu->pool_viewer, lu);
  lu->extra_data = nullptr;
  lu->user = nullptr;
  return lu;
}

namespace {
// A number key taken over from a new entry: the record leaves the number
// tree while its key changes and is filed again under the new one.
template <class T>
void refile_number(NTL_AVL_TREE *tree, NTL_AVL_NODE *leaf, T apply) {
  const bool filed = AVL_IN_TREE(*leaf);
  if (filed) ntl_avl_delete(tree, leaf);
  apply();
  if (filed && !ntl_avl_insert(tree, leaf)) V0_ASSERT(FALSE);
}

// An existing LU 0 to 3 takes the status part of a new entry.  The part
// holds the LU number and the pool name, which key the record in the PU's
// number tree and in its pool: the record is filed again under them.
void take_lu03_status(VGA_LU03 *old, VGA_LU03 *lu, VGA_NODE *node) {
  using E = VGA_LU03_ENTRY;
  const bool pool_changed =
      std::memcmp(E::pool_name::ptr(old->vcb), E::pool_name::ptr(lu->vcb), E::pool_name::width) != 0;
  if (pool_changed && AVL_IN_TREE(old->pool_leaf)) vga_remove_pool_lu(old, node, 0);
  refile_number(&old->parent->lu_number_tree, &old->pu_number_leaf,
                [&] { E::status_part::set(old->vcb, E::status_part::ptr(lu->vcb)); });
  if (pool_changed && !AVL_IN_TREE(old->pool_leaf) && !vga_build_pool_ds(old)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}
}  // namespace

VGA_LU03 *vga_insert_vga_lu03(VGA_LU03 *lu, VGA_LOCAL_PU *pu) {
  using E = VGA_LU03_ENTRY;
  VGA_NODE *node = pu->parent;
  lu->parent = pu;
  lu->lu_key.node_name = node->name;
  if (!ntl_avl_insert(&pu->lu_tree, &lu->pu_leaf)) {
    VGA_LU03 *old = static_cast<VGA_LU03 *>(existing_in(&pu->lu_tree, E::name::ptr(lu->vcb)));
    if (old != nullptr) take_lu03_status(old, lu, node);
    discard(lu);
    return old;
  }
  if (!ntl_avl_insert(&pu->lu_number_tree, &lu->pu_number_leaf)) {
    vga_missing_owner_es(3, NAP_DEFINE_LU_0_TO_3, E::name::ptr(lu->vcb));
    ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    discard(lu);
    return nullptr;
  }
  if (!ntl_avl_insert(&gvga_system->lu_tree, &lu->leaf)) {
    vga_missing_owner_es(4, NAP_DEFINE_LU_0_TO_3, E::name::ptr(lu->vcb));
    ntl_avl_delete(&pu->lu_number_tree, &lu->pu_number_leaf);
    ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    discard(lu);
    return nullptr;
  }
  if (!vga_build_pool_ds(lu)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  make_line(&node->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_LU03, lu, pu_lu_parent_line(pu),
            prev_pu_lu_line(&lu->pu_leaf));
  if (application_lu(lu)) vga_update_user_sessions(lu, 1);
  return lu;
}

unsigned char *vga_init_extra_data(const void *block) {
  const std::size_t length = VGA_LU03_EXTRA_DATA::length::get(block);
  // Room for every field the store reads, whatever length the block gives.
  const std::size_t n = length > VGA_LU03_EXTRA_DATA::size ? length : VGA_LU03_EXTRA_DATA::size;
  unsigned char *copy = static_cast<unsigned char *>(std::calloc(1, n));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, block, length);
  return copy;
}

namespace {
VGA_LU03 *find_lu03(const unsigned char *lu_name, VGA_NODE *node) {
  VGA_LU_KEY key{lu_name, node ? node->name : nullptr};
  return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
}
}  // namespace

unsigned char *vga_insert_lu03_extra_data(unsigned char *block, VGA_NODE *node) {
  VGA_LU03 *lu = find_lu03(VGA_LU03_EXTRA_DATA::lu_name::ptr(block), node);
  if (lu != nullptr && lu->extra_data != block) {
    std::free(lu->extra_data);
    lu->extra_data = block;
  }
  return block;
}

void vga_delete_lu03_extra_data(const unsigned char *lu_name, VGA_NODE *node) {
  VGA_LU03 *lu = find_lu03(lu_name, node);
  if (lu == nullptr || lu->extra_data == nullptr) return;
  std::free(lu->extra_data);
  lu->extra_data = nullptr;
}

VGA_LU62 *vga_init_vga_lu62(VGA_NODE *node, const void *entry) {
  using E = VGA_LU62_ENTRY;
  VGA_LU62 *lu = alloc_record<VGA_LU62>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  lu->lu_type = VGA_DEPLU_TYPE_LU62;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = node;
  lu->parent_pu = nullptr;
  ntl_avl_init_node(&lu->leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->pu_number_leaf, lu, lu->vcb + E::nau_address::off);
  ntl_avl_init_node(&lu->alias_leaf, lu, E::alias::ptr(lu->vcb));
  lu->startup_status = 7;
  prepare_line(&lu->viewer, lu);
  prepare_line(&lu->ls_routing_title, lu);
  ntl_avl_init_tree(&lu->ls_routing_tree, vga_compare_rem_plu);
  ntl_avl_init_tree(&lu->plu_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&lu->tp_tree, vga_compare_tp_names);
  lu->timeout = nullptr;
  return lu;
}

NB_USHORT vga_is_cp_lu(const VGA_LU62 *lu, const VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  if (std::memcmp(E::alias::ptr(lu->vcb), VGA_NODE_DATA::cp_alias::ptr(node->node_data), E::alias::width) != 0) {
    return 0;
  }
  unsigned char cp_name[8];
  cp_name_of(node, cp_name);
  return std::memcmp(E::name::ptr(lu->vcb), cp_name, sizeof cp_name) == 0 ? 1 : 0;
}

VGA_LU62 *vga_insert_vga_lu62(VGA_LU62 *lu, VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  lu->parent = node;
  const bool cp = vga_is_cp_lu(lu, node) != 0;
  if (empty_text(E::description::ptr(lu->vcb), E::description::width)) {
    if (cp) {
      put_message(E::description::ptr(lu->vcb), E::description::width, VMSG(231));
    } else if (E::default_lu::get(lu->vcb) == 1) {
      put_message(E::description::ptr(lu->vcb), E::description::width, VMSG(234));
    }
  }
  if (!ntl_avl_insert(&node->lu62_tree, &lu->leaf)) {
    VGA_LU62 *old = static_cast<VGA_LU62 *>(existing_in(&node->lu62_tree, E::name::ptr(lu->vcb)));
    if (old != nullptr) {
      if (AVL_IN_TREE(old->alias_leaf)) ntl_avl_delete(&node->lu62_alias_tree, &old->alias_leaf);
      // The NAU address keys a dependent LU in its PU's number tree.
      if (old->parent_pu != nullptr) {
        refile_number(&old->parent_pu->lu_number_tree, &old->pu_number_leaf,
                      [&] { std::memcpy(old->vcb, lu->vcb, sizeof old->vcb); });
      } else {
        std::memcpy(old->vcb, lu->vcb, sizeof old->vcb);
      }
      if (!ntl_avl_insert(&node->lu62_alias_tree, &old->alias_leaf)) V0_ASSERT(FALSE);
      vga_update_lu62_viewer(old);
    }
    discard(lu);
    return old;
  }
  if (!ntl_avl_insert(&node->lu62_alias_tree, &lu->alias_leaf)) V0_ASSERT(FALSE);
  if (E::nau_address::get(lu->vcb) != 0) {
    VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, E::pu_name::ptr(lu->vcb)));
    bool filed = false;
    if (pu == nullptr) {
      vga_missing_owner_es(0, NAP_DEFINE_LOCAL_LU, E::pu_name::ptr(lu->vcb));
    } else if (!ntl_avl_insert(&pu->lu_tree, &lu->pu_leaf)) {
      vga_missing_owner_es(1, NAP_DEFINE_LOCAL_LU, E::name::ptr(lu->vcb));
    } else if (!ntl_avl_insert(&pu->lu_number_tree, &lu->pu_number_leaf)) {
      vga_missing_owner_es(2, NAP_DEFINE_LOCAL_LU, E::name::ptr(lu->vcb));
      ntl_avl_delete(&pu->lu_tree, &lu->pu_leaf);
    } else {
      filed = true;
    }
    if (!filed) {
      ntl_avl_delete(&node->lu62_tree, &lu->leaf);
      if (AVL_IN_TREE(lu->alias_leaf)) ntl_avl_delete(&node->lu62_alias_tree, &lu->alias_leaf);
      discard(lu);
      return nullptr;
    }
    lu->parent_pu = pu;
    make_line(&node->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_LU03, lu, pu_lu_parent_line(pu),
              prev_pu_lu_line(&lu->pu_leaf));
  } else {
    VGA_LU62 *prev = lu;
    do {
      prev = prev_of<VGA_LU62>(prev->leaf);
    } while (prev != nullptr && (prev->parent_pu != nullptr || !line_listed(&prev->viewer)));
    make_line(&node->lu_viewer_root, &lu->viewer, VGA_VIEWER_LU62, lu, nullptr, prev ? &prev->viewer : nullptr);
  }
  if (cp) {
    VGA_ASSERT_TEXT(node->cp_lu == nullptr, "node->cp_lu == NULL");
    node->cp_lu = lu;
  }
  return lu;
}

VGA_LU62 *vga_create_fake_cp_lu(VGA_NODE *node) {
  using E = VGA_LU62_ENTRY;
  unsigned char entry[E::size] = {};
  unsigned char name[8];
  cp_name_of(node, name);
  E::name::set(entry, name);
  E::alias::set(entry, VGA_NODE_DATA::cp_alias::ptr(node->node_data));
  put_message(E::description::ptr(entry), E::description::width, VMSG(231));
  E::value220::set(entry, 0xFFFF);
  VGA_LU62 *lu = vga_init_vga_lu62(node, entry);
  if (lu == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    node->cp_lu = nullptr;
    return nullptr;
  }
  lu = vga_insert_vga_lu62(lu, node);
  if (lu != nullptr) node->cp_lu = lu;
  return node->cp_lu;
}

VGA_SYS_POOL *vga_init_vga_sys_pool(const unsigned char *name) {
  VGA_SYS_POOL *pool = alloc_record<VGA_SYS_POOL>();
  if (pool == nullptr || !give_handle(pool)) return nullptr;
  pool->lu_type = VGA_DEPLU_TYPE_POOL;
  std::memcpy(pool->name, name, sizeof pool->name);
  ntl_avl_init_node(&pool->leaf, pool, pool->name);
  ntl_avl_init_node(&pool->lu_leaf, pool, pool->name);
  ntl_avl_init_tree(&pool->node_pool_tree, vga_compare_node_name);
  prepare_line(&pool->viewer, pool);
  pool->total_count = 0;
  pool->appl_count = 0;
  return pool;
}

namespace {
bool null_pool_name(const unsigned char *name) { return std::memcmp(name, gvga_null_name, 8) == 0; }
}  // namespace

VGA_SYS_POOL *vga_insert_vga_sys_pool(VGA_SYS_POOL *pool) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->pool_tree, &pool->leaf)) {
    VGA_SYS_POOL *old = static_cast<VGA_SYS_POOL *>(existing_in(&system->pool_tree, pool->name));
    discard(pool);
    return old;
  }
  if (!null_pool_name(pool->name)) {
    VGA_SYS_POOL *prev = prev_of<VGA_SYS_POOL>(pool->leaf);
    make_line(&system->pool_viewer_root, &pool->viewer, VGA_VIEWER_POOL, pool, nullptr,
              (prev && !null_pool_name(prev->name)) ? &prev->viewer : nullptr);
  }
  return pool;
}

VGA_POOL *vga_init_vga_pool(VGA_SYS_POOL *sys_pool, VGA_NODE *node) {
  VGA_POOL *pool = alloc_record<VGA_POOL>();
  if (pool == nullptr || !give_handle(pool)) return nullptr;
  pool->parent = sys_pool;
  pool->node = node;
  std::memcpy(pool->name, node->name, sizeof pool->name);
  ntl_avl_init_node(&pool->leaf, pool, pool->name);
  ntl_avl_init_tree(&pool->lu_tree, vga_compare_ebc8);
  return pool;
}

VGA_POOL *vga_insert_vga_pool(VGA_POOL *pool, VGA_SYS_POOL *sys_pool) {
  pool->parent = sys_pool;
  if (ntl_avl_insert(&sys_pool->node_pool_tree, &pool->leaf)) return pool;
  VGA_POOL *old = static_cast<VGA_POOL *>(existing_in(&sys_pool->node_pool_tree, pool->name));
  discard(pool);
  return old;
}

void vga_insert_pool_lu(VGA_LU03 *lu, VGA_POOL *pool) {
  if (!ntl_avl_insert(&pool->lu_tree, &lu->pool_leaf)) return;
  VGA_SYS_POOL *sys = pool->parent;
  sys->total_count += 1;
  if (application_lu(lu)) sys->appl_count += 1;
  VGA_ASSERT_TEXT(sys->appl_count <= sys->total_count, "pool->parent->appl_count <= pool->parent->total_count");
  VGA_LU03_ENTRY::pool_name::set(lu->vcb, sys->name);
  VGA_VIEWER_ITEM *after = nullptr;
  if (VGA_LU03 *prev = prev_of<VGA_LU03>(lu->pool_leaf)) {
    after = &prev->pool_viewer;
  } else {
    for (VGA_POOL *p = prev_of<VGA_POOL>(pool->leaf); p; p = prev_of<VGA_POOL>(p->leaf)) {
      if (VGA_LU03 *last = last_of<VGA_LU03>(p->lu_tree)) {
        after = &last->pool_viewer;
        break;
      }
    }
  }
  make_line(&gvga_system->pool_viewer_root, &lu->pool_viewer, VGA_VIEWER_POOL_LU, lu, &sys->viewer, after);
  refresh_line(&gvga_system->pool_viewer_root, &sys->viewer);
}

NB_USHORT vga_remove_pool_lu(VGA_LU03 *lu, VGA_NODE *node, NB_USHORT to_null_pool) {
  VGA_SYSTEM *system = gvga_system;
  VGA_SYS_POOL *sys =
      static_cast<VGA_SYS_POOL *>(ntl_avl_find(&system->pool_tree, VGA_LU03_ENTRY::pool_name::ptr(lu->vcb)));
  if (sys == nullptr) return 0;
  VGA_POOL *pool = static_cast<VGA_POOL *>(ntl_avl_find(&sys->node_pool_tree, node->name));
  if (pool == nullptr) return 0;
  VGA_REDUCE_COUNT(sys->total_count, 1, "pool->total_count > 0");
  if (application_lu(lu)) VGA_REDUCE_COUNT(sys->appl_count, 1, "pool->appl_count > 0");
  remove_line(&system->pool_viewer_root, &lu->pool_viewer, 1);
  if (AVL_IN_TREE(lu->pool_leaf)) ntl_avl_delete(&pool->lu_tree, &lu->pool_leaf);
  refresh_line(&system->pool_viewer_root, &sys->viewer);
  if (to_null_pool) {
    VGA_SYS_POOL *null_sys = nullptr;
    VGA_POOL *null_pool = nullptr;
    if (!vga_find_pool_insert_pos(gvga_null_name, node, &null_sys, &null_pool)) {
      vga_missing_owner_es(51, NAP_DELETE_LU_POOL, gvga_null_name);
      VGA_LU03_ENTRY::pool_name::set(lu->vcb, gvga_null_name);
      return 1;
    }
    if (ntl_avl_insert(&null_pool->lu_tree, &lu->pool_leaf)) {
      if (application_lu(lu)) null_sys->appl_count += 1;
      null_sys->total_count += 1;
    }
    VGA_LU03_ENTRY::pool_name::set(lu->vcb, gvga_null_name);
  }
  return 1;
}

void vga_update_pool_lu(VGA_LU03 *lu, NB_USHORT add) {
  VGA_SYS_POOL *pool =
      static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, VGA_LU03_ENTRY::pool_name::ptr(lu->vcb)));
  if (pool == nullptr) {
    V0_ASSERT(pool != NULL);
    return;
  }
  if (add) {
    pool->appl_count += 1;
  } else if (pool->appl_count > 0) {
    pool->appl_count -= 1;
  } else {
    pool->appl_count = -1;  // reported below, then held at 0
  }
  if (!((pool->appl_count >= 0) && (pool->appl_count <= pool->total_count))) {
    v0_assert(__FILE__, __LINE__, "(pool->appl_count >= 0) && (pool->appl_count <= pool->total_count)");
    if (pool->appl_count < 0) pool->appl_count = 0;
  }
  refresh_line(&gvga_system->pool_viewer_root, &lu->pool_viewer);
  refresh_line(&gvga_system->pool_viewer_root, &pool->viewer);
}

NB_USHORT vga_find_pool_insert_pos(const unsigned char *name, VGA_NODE *node, VGA_SYS_POOL **sys_pool,
                                   VGA_POOL **pool) {
  VGA_SYS_POOL *sys = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, name));
  if (sys == nullptr) {
    sys = vga_init_vga_sys_pool(name);
    if (sys == nullptr) return 0;
    sys = vga_insert_vga_sys_pool(sys);
    if (sys == nullptr) return 0;
  }
  VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&sys->node_pool_tree, node->name));
  if (part == nullptr) {
    part = vga_init_vga_pool(sys, node);
    if (part == nullptr) return 0;
    part = vga_insert_vga_pool(part, sys);
    if (part == nullptr) return 0;
  }
  *sys_pool = sys;
  *pool = part;
  return 1;
}

NB_USHORT vga_build_pool_ds(VGA_LU03 *lu) {
  VGA_SYS_POOL *sys = nullptr;
  VGA_POOL *pool = nullptr;
  if (!vga_find_pool_insert_pos(VGA_LU03_ENTRY::pool_name::ptr(lu->vcb), vga_lu03_node(lu), &sys, &pool)) return 0;
  vga_insert_pool_lu(lu, pool);
  return 1;
}

VGA_DOWN_LU *vga_init_vga_down_lu(VGA_DOWN_PU *pu, const void *entry) {
  using E = VGA_DOWN_LU_ENTRY;
  VGA_DOWN_LU *lu = alloc_record<VGA_DOWN_LU>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = pu;
  ntl_avl_init_node(&lu->leaf, lu, E::name::ptr(lu->vcb));
  ntl_avl_init_node(&lu->number_leaf, lu, lu->vcb + E::lu_number::off);
  prepare_line(&lu->viewer, lu);
  return lu;
}

VGA_DOWN_LU *vga_insert_vga_down_lu(VGA_DOWN_LU *lu, VGA_DOWN_PU *pu) {
  using E = VGA_DOWN_LU_ENTRY;
  lu->parent = pu;
  if (!ntl_avl_insert(&pu->lu_tree, &lu->leaf)) {
    VGA_DOWN_LU *old = static_cast<VGA_DOWN_LU *>(existing_in(&pu->lu_tree, E::name::ptr(lu->vcb)));
    // The part taken holds the LU number, the key of the number tree.
    if (old != nullptr) {
      refile_number(&pu->lu_number_tree, &old->number_leaf,
                    [&] { E::status_part::set(old->vcb, E::status_part::ptr(lu->vcb)); });
    }
    discard(lu);
    return old;
  }
  if (!ntl_avl_insert(&pu->lu_number_tree, &lu->number_leaf)) {
    vga_missing_owner_es(5, NAP_DEFINE_DOWNSTREAM_LU, E::name::ptr(lu->vcb));
    ntl_avl_delete(&pu->lu_tree, &lu->leaf);
    discard(lu);
    return nullptr;
  }
  // A downstream PU without a link station has no line to hold its LUs:
  // the LU stays in the store without a line.
  if (pu->ls_entry != nullptr) {
    VGA_DOWN_LU *prev = prev_of<VGA_DOWN_LU>(lu->leaf);
    make_line(&pu->parent->connectivity_viewer_root, &lu->viewer, VGA_VIEWER_DOWN_LU, lu, &pu->ls_entry->viewer,
              prev ? &prev->viewer : nullptr);
  }
  return lu;
}

VGA_PRIMARY_LU0 *vga_init_vga_primary_lu0(VGA_PRIMARY_LINE *line, const void *entry) {
  VGA_PRIMARY_LU0 *lu = alloc_record<VGA_PRIMARY_LU0>();
  if (lu == nullptr || !give_handle(lu)) return nullptr;
  copy_entry(lu->vcb, entry, sizeof lu->vcb);
  lu->parent = line;
  VGA_PRIMARY_LU0_ENTRY::name::get(lu->vcb, lu->name);
  ntl_avl_init_node(&lu->leaf, lu, lu->name);
  prepare_line(&lu->viewer, lu);
  return lu;
}

VGA_PRIMARY_LU0 *vga_insert_vga_primary_lu0(VGA_PRIMARY_LU0 *lu, VGA_PRIMARY_LINE *line) {
  lu->parent = line;
  VGA_VIEWER_ROOT *root = &line->parent->connectivity_viewer_root;
  if (!ntl_avl_insert(&line->lu0_tree, &lu->leaf)) {
    VGA_PRIMARY_LU0 *old = static_cast<VGA_PRIMARY_LU0 *>(existing_in(&line->lu0_tree, lu->name));
    if (old != nullptr) {
      std::memcpy(old->vcb, lu->vcb, sizeof old->vcb);
      refresh_line(root, &old->viewer);
    }
    discard(lu);
    return old;
  }
  VGA_PRIMARY_LU0 *prev = prev_of<VGA_PRIMARY_LU0>(lu->leaf);
  make_line(root, &lu->viewer, VGA_VIEWER_PRI_LU0, lu, &line->viewer, prev ? &prev->viewer : nullptr);
  return lu;
}

// ================================================================ partners, directory, modes
static_assert(offsetof(VGA_REM_PLU, dir_type) - offsetof(VGA_REM_PLU, name) == 18,
              "the partner key: the name, then the directory type at 18");
static_assert(offsetof(VGA_LS_ROUTING, dir_type) - offsetof(VGA_LS_ROUTING, partner_name) == 18,
              "the LS routing key: the partner name, then the directory type at 18");

VGA_REM_SYS *vga_init_vga_rem_sys(VGA_NODE *node, const unsigned char *name, NB_USHORT real,
                                  const unsigned char *dir_data) {
  VGA_REM_SYS *sys = alloc_record<VGA_REM_SYS>();
  if (sys == nullptr || !give_handle(sys)) return nullptr;
  sys->parent = node;
  std::memcpy(sys->name, name, sizeof sys->name);
  if (dir_data) std::memcpy(sys->dir_data, dir_data, sizeof sys->dir_data);
  sys->real = real;
  ntl_avl_init_node(&sys->leaf, sys, sys->name);
  ntl_avl_init_tree(&sys->remote_plu_tree, vga_compare_rem_plu);
  prepare_line(&sys->viewer, sys);
  return sys;
}

VGA_REM_SYS *vga_insert_vga_rem_sys(VGA_REM_SYS *sys, VGA_NODE *node) {
  sys->parent = node;
  if (ntl_avl_insert(&node->rem_sys_tree, &sys->leaf)) {
    VGA_REM_SYS *prev = prev_of<VGA_REM_SYS>(sys->leaf);
    make_line(&node->remote_viewer_root, &sys->viewer, VGA_VIEWER_REM_SYS, sys, nullptr,
              prev ? &prev->viewer : nullptr);
    return sys;
  }
  VGA_REM_SYS *old = static_cast<VGA_REM_SYS *>(existing_in(&node->rem_sys_tree, sys->name));
  if (old != nullptr && sys->real) {
    old->check_mark = 0;
    if (!old->real) {
      old->real = 1;
      std::memcpy(old->dir_data, sys->dir_data, sizeof old->dir_data);
      refresh_line(&node->remote_viewer_root, &old->viewer);
    }
  }
  discard(sys);
  return old;
}

VGA_REM_SYS *vga_fake_vga_rem_sys(VGA_NODE *node) {
  if (node->network_fake_rem_sys != nullptr) return node->network_fake_rem_sys;
  const unsigned char zero[17] = {};
  VGA_REM_SYS *sys = vga_init_vga_rem_sys(node, zero, 0, nullptr);
  if (sys == nullptr) return nullptr;
  node->network_fake_rem_sys = sys;
  VGA_REM_SYS *last = last_of<VGA_REM_SYS>(node->rem_sys_tree);
  make_line(&node->remote_viewer_root, &sys->viewer, VGA_VIEWER_REM_SYS, sys, nullptr,
            last ? &last->viewer : nullptr);
  vga_expand_viewer(&node->remote_viewer_root, &sys->viewer);
  return sys;
}

void vga_overwrite_vga_rem_sys(VGA_REM_SYS *sys) {
  VGA_NODE *node = sys->parent;
  if (node->gui_data.node_window != nullptr) {
    vga_display_info_dialog(node->gui_data.node_window, VMSG(282), "remndcpsessnote", nullptr, 0, "es cs", 17,
                            sys->name, VGA_NODE_NAME_LENGTH, node->name);
  } else if (gvga_main_dialog != nullptr) {
    vga_display_info_dialog(gvga_main_dialog, VMSG(283), "remndcpsessnote", nullptr, 0, "es cs", 17, sys->name,
                            VGA_NODE_NAME_LENGTH, node->name);
  }
  sys->check_mark = 0;
  vga_delete_vga_rem_sys(sys, 1, 0, 1);
}

VGA_REM_PLU *vga_init_vga_rem_plu(const unsigned char *name, NB_USHORT dir_type, NB_USHORT location,
                                  NB_USHORT plu_defn, const unsigned char *defn, const unsigned char *dir_data) {
  VGA_REM_PLU *plu = alloc_record<VGA_REM_PLU>();
  if (plu == nullptr || !give_handle(plu)) return nullptr;
  std::memcpy(plu->name, name, sizeof plu->name);
  plu->dir_type = dir_type;
  plu->location = location;
  plu->plu_defn = plu_defn;
  if (defn) std::memcpy(plu->defn, defn, sizeof plu->defn);
  if (dir_data) {
    std::memcpy(plu->dir_data, dir_data, sizeof plu->dir_data);
    if (!plu_defn) VGA_PLU_DEFN::dir_data::set(plu->defn, plu->dir_data);
  }
  ntl_avl_init_node(&plu->leaf, plu, plu->name);
  ntl_avl_init_tree(&plu->sess_tree, vga_compare_rem_sess);
  prepare_line(&plu->viewer, plu);
  return plu;
}

namespace {
VGA_REM_PLU *partner_in(VGA_REM_SYS *sys, const VGA_REM_PLU *like) {
  return sys ? static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, like->name)) : nullptr;
}

void take_definition(VGA_REM_PLU *to, const VGA_REM_PLU *from) {
  to->plu_defn = 1;
  std::memcpy(to->defn, from->defn, sizeof to->defn);
}

void partner_line(VGA_REM_PLU *plu, VGA_NODE *node) {
  VGA_REM_SYS *sys = plu->parent;
  VGA_REM_PLU *prev = prev_of<VGA_REM_PLU>(plu->leaf);
  const NB_UCHAR type = (sys == node->network_fake_rem_sys || plu->dir_type == VGA_DIR_TYPE_WILDCARD)
                            ? VGA_VIEWER_PLU_FLAT
                            : VGA_VIEWER_PLU;
  make_line(&node->remote_viewer_root, &plu->viewer, type, plu, &sys->viewer, prev ? &prev->viewer : nullptr);
}
}  // namespace

VGA_REM_PLU *vga_insert_vga_rem_plu(VGA_REM_PLU *plu, VGA_REM_SYS *sys, VGA_NODE *node) {
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  if (sys != nullptr) {
    VGA_ASSERT_TEXT(!plu->plu_defn, "!(rem_plu->plu_defn)");
    plu->parent = sys;
    VGA_REM_PLU *kept = plu;
    const bool fresh = ntl_avl_insert(&sys->remote_plu_tree, &plu->leaf) != 0;
    if (!fresh) {
      kept = static_cast<VGA_REM_PLU *>(existing_in(&sys->remote_plu_tree, plu->name));
      if (kept != nullptr && plu->location && !kept->location) {
        kept->location = 1;
        kept->dir_type = plu->dir_type;
        std::memcpy(kept->dir_data, plu->dir_data, sizeof kept->dir_data);
        if (!kept->plu_defn) VGA_PLU_DEFN::dir_data::set(kept->defn, kept->dir_data);
      }
      discard(plu);
      if (kept == nullptr) return nullptr;
    }
    // A partner the directory now knows takes over the definition that
    // waited under the placeholder system.
    VGA_REM_SYS *fake = node->network_fake_rem_sys;
    if (kept->location && fake != nullptr && fake != sys) {
      if (VGA_REM_PLU *waiting = partner_in(fake, kept)) {
        if (waiting->plu_defn) take_definition(kept, waiting);
        vga_delete_vga_rem_plu(waiting, 1, 0, 1, 1);
      }
    }
    if (!fresh) {
      refresh_line(root, &kept->viewer);
      return kept;
    }
    partner_line(kept, node);
    return kept;
  }

  VGA_ASSERT_TEXT(plu->plu_defn, "rem_plu->plu_defn");
  for (VGA_REM_SYS *s = first_of<VGA_REM_SYS>(node->rem_sys_tree); s; s = next_of<VGA_REM_SYS>(s->leaf)) {
    VGA_REM_PLU *known = partner_in(s, plu);
    if (known != nullptr && known->location) {
      take_definition(known, plu);
      refresh_line(root, &known->viewer);
      discard(plu);
      return known;
    }
  }
  VGA_REM_SYS *fake = vga_fake_vga_rem_sys(node);
  if (fake == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return plu;
  }
  plu->parent = fake;
  if (!ntl_avl_insert(&fake->remote_plu_tree, &plu->leaf)) {
    VGA_REM_PLU *old = static_cast<VGA_REM_PLU *>(existing_in(&fake->remote_plu_tree, plu->name));
    if (old != nullptr) {
      take_definition(old, plu);
      refresh_line(root, &old->viewer);
    }
    discard(plu);
    return old;
  }
  partner_line(plu, node);
  return plu;
}

VGA_REM_SESS *vga_add_vga_rem_sess(VGA_REM_PLU *plu, const void *data) {
  VGA_REM_SESS *sess = alloc_record<VGA_REM_SESS>();
  if (sess == nullptr) return nullptr;
  sess->parent = plu;
  VGA_REM_SESS_DATA::local_lu::get(data, sess->local_lu);
  VGA_REM_SESS_DATA::mode::get(data, sess->mode);
  sess->count = 0;
  sess->check_mark = 0;
  ntl_avl_init_node(&sess->leaf, sess, sess);
  prepare_line(&sess->viewer, sess);
  if (!ntl_avl_insert(&plu->sess_tree, &sess->leaf)) {
    VGA_REM_SESS *old = static_cast<VGA_REM_SESS *>(ntl_avl_find(&plu->sess_tree, sess));
    std::free(sess);
    VGA_ASSERT_TEXT(old != nullptr, "cb != NULL");
    if (old) old->check_mark = 0;
    return old;
  }
  VGA_REM_SESS *prev = prev_of<VGA_REM_SESS>(sess->leaf);
  VGA_NODE *node = plu->parent ? plu->parent->parent : nullptr;
  make_line(node ? &node->remote_viewer_root : nullptr, &sess->viewer, VGA_VIEWER_REM_SESS, sess, &plu->viewer,
            prev ? &prev->viewer : nullptr);
  return sess;
}

namespace {
bool node_entry(const unsigned char *vcb) {
  const NB_USHORT type = VGA_DIR_ENTRY::type::get(vcb);
  return type == VGA_DIR_TYPE_END_NODE || type == VGA_DIR_TYPE_NETWORK_NODE;
}
}  // namespace

VGA_DIR *vga_init_vga_dir(VGA_NODE *node, VGA_DIR *nn_parent, VGA_DIR *owner, const void *entry) {
  VGA_DIR *dir = alloc_record<VGA_DIR>();
  if (dir == nullptr || !give_handle(dir)) return nullptr;
  copy_entry(dir->vcb, entry, sizeof dir->vcb);
  ntl_avl_init_node(&dir->dir_leaf, dir, dir->vcb);
  // Node entries are filed by name, LU entries by name and type.
  ntl_avl_init_node(&dir->leaf, dir, node_entry(dir->vcb) ? dir->vcb + VGA_DIR_ENTRY::name::off : dir->vcb);
  dir->owner = owner;
  dir->node = node;
  dir->nn_parent = nn_parent;
  ntl_avl_init_tree(&dir->end_node_tree, vga_compare_ebc17);
  ntl_avl_init_tree(&dir->lu_tree, vga_compare_directory_entries);
  return dir;
}

VGA_DIR *vga_insert_vga_dir(VGA_NODE *node, VGA_DIR *dir, NTL_AVL_TREE *location_tree) {
  using E = VGA_DIR_ENTRY;
  if (ntl_avl_insert(&node->dir_tree, &dir->dir_leaf)) {
    if (ntl_avl_insert(location_tree, &dir->leaf)) {
      dir->location_tree = location_tree;
    } else {
      V0_ASSERT(FALSE);
    }
    return dir;
  }
  VGA_DIR *old = static_cast<VGA_DIR *>(existing_in(&node->dir_tree, dir->vcb));
  if (old == nullptr) {
    discard(dir);
    return nullptr;
  }
  const bool new_first = E::location::get(dir->vcb) == VGA_DIR_LOCATION_PRECEDENCE;
  const bool old_first = E::location::get(old->vcb) == VGA_DIR_LOCATION_PRECEDENCE;
  if (new_first && !old_first) {
    vga_delete_vga_dir(old);
    if (!ntl_avl_insert(&node->dir_tree, &dir->dir_leaf)) V0_ASSERT(FALSE);
    if (ntl_avl_insert(location_tree, &dir->leaf)) {
      dir->location_tree = location_tree;
    } else {
      V0_ASSERT(FALSE);
    }
    return dir;
  }
  std::memcpy(old->vcb, dir->vcb, sizeof old->vcb);
  if (old_first) E::location::set(old->vcb, VGA_DIR_LOCATION_PRECEDENCE);
  discard(dir);
  return old;
}

VGA_PLU *vga_init_vga_plu(VGA_LU62 *lu, const unsigned char *name, const unsigned char *owning_cp_name) {
  VGA_PLU *plu = alloc_record<VGA_PLU>();
  if (plu == nullptr || !give_handle(plu)) return nullptr;
  plu->parent = lu;
  std::memcpy(plu->name, name, sizeof plu->name);
  if (owning_cp_name) std::memcpy(plu->owning_cp_name, owning_cp_name, sizeof plu->owning_cp_name);
  ntl_avl_init_node(&plu->leaf, plu, plu->name);
  ntl_avl_init_tree(&plu->mode_tree, vga_compare_ebc8);
  return plu;
}

VGA_PLU *vga_insert_vga_plu(VGA_PLU *plu, VGA_LU62 *lu) {
  plu->parent = lu;
  if (ntl_avl_insert(&lu->plu_tree, &plu->leaf)) return plu;
  VGA_PLU *old = static_cast<VGA_PLU *>(existing_in(&lu->plu_tree, plu->name));
  if (old != nullptr) {
    std::memcpy(old->owning_cp_name, plu->owning_cp_name, sizeof old->owning_cp_name);
    old->check_mark = 0;
  }
  discard(plu);
  return old;
}

VGA_MODE *vga_init_vga_mode(VGA_PLU *plu, const unsigned char *name) {
  VGA_MODE *mode = alloc_record<VGA_MODE>();
  if (mode == nullptr || !give_handle(mode)) return nullptr;
  mode->parent = plu;
  std::memcpy(mode->name, name, sizeof mode->name);
  ntl_avl_init_node(&mode->leaf, mode, mode->name);
  prepare_line(&mode->viewer, mode);
  return mode;
}

VGA_MODE *vga_insert_vga_mode(VGA_MODE *mode, VGA_PLU *plu) {
  mode->parent = plu;
  if (!ntl_avl_insert(&plu->mode_tree, &mode->leaf)) {
    VGA_MODE *old = static_cast<VGA_MODE *>(existing_in(&plu->mode_tree, mode->name));
    if (old != nullptr) old->check_mark = 0;
    discard(mode);
    return old;
  }
  VGA_LU62 *lu = plu->parent;
  if (VGA_LU62_ENTRY::nau_address::get(lu->vcb) == 0) {
    VGA_VIEWER_ITEM *after = nullptr;
    if (VGA_MODE *prev = prev_of<VGA_MODE>(mode->leaf)) {
      after = &prev->viewer;
    } else {
      for (VGA_PLU *p = prev_of<VGA_PLU>(plu->leaf); p; p = prev_of<VGA_PLU>(p->leaf)) {
        if (VGA_MODE *last = last_of<VGA_MODE>(p->mode_tree)) {
          after = &last->viewer;
          break;
        }
      }
    }
    make_line(&lu->parent->lu_viewer_root, &mode->viewer, VGA_VIEWER_LU62_MODE, mode, &lu->viewer, after);
  }
  vga_update_lu62_viewer(lu);
  return mode;
}

VGA_MODE_DEF *vga_init_vga_mode_def(VGA_NODE *node, const void *record) {
  VGA_MODE_DEF *md = alloc_record<VGA_MODE_DEF>();
  if (md == nullptr || !give_handle(md)) return nullptr;
  copy_entry(md->vcb, record, sizeof md->vcb);
  md->parent = node;
  ntl_avl_init_node(&md->leaf, md, VGA_MODE_RECORD::name::ptr(md->vcb));
  prepare_line(&md->viewer, md);
  md->sna_defined = 0;
  md->timeout = nullptr;
  return md;
}

namespace {
bool sna_mode_name(const unsigned char *name) {
  for (const auto &row : gv0_sna_modes) {
    if (std::memcmp(VGA_MODE_RECORD::name::ptr(row), name, VGA_MODE_RECORD::name::width) == 0) return true;
  }
  return false;
}

void put_description(VGA_MODE_DEF *md, NB_USHORT message) {
  put_message(VGA_MODE_RECORD::description::ptr(md->vcb), VGA_DESCRIPTION_LEN, message);
}
}  // namespace

VGA_MODE_DEF *vga_insert_vga_mode_def(VGA_MODE_DEF *mode_def, VGA_NODE *node) {
  using M = VGA_MODE_RECORD;
  mode_def->parent = node;
  if (!ntl_avl_insert(&node->mode_def_tree, &mode_def->leaf)) {
    VGA_MODE_DEF *old = static_cast<VGA_MODE_DEF *>(existing_in(&node->mode_def_tree, mode_def->leaf.key));
    if (old != nullptr) std::memcpy(old->vcb, mode_def->vcb, sizeof old->vcb);
    discard(mode_def);
    return old;
  }
  if (sna_mode_name(M::name::ptr(mode_def->vcb))) {
    mode_def->sna_defined = 1;
    if (empty_text(M::description::ptr(mode_def->vcb), M::description::width)) put_description(mode_def, VMSG(235));
  }
  VGA_MODE_DEF *prev = prev_of<VGA_MODE_DEF>(mode_def->leaf);
  make_line(&node->mode_viewer_root, &mode_def->viewer, VGA_VIEWER_MODE, mode_def, nullptr,
            prev ? &prev->viewer : nullptr);
  return mode_def;
}

void vga_init_sna_modes(VGA_NODE *node) {
  for (const auto &row : gv0_sna_modes) {
    if (ntl_avl_find(&node->mode_def_tree, VGA_MODE_RECORD::name::ptr(row)) != nullptr) continue;
    VGA_MODE_DEF *md = vga_init_vga_mode_def(node, row);
    if (md == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    put_description(md, VMSG(235));
    md = vga_insert_vga_mode_def(md, node);
    if (md != nullptr) md->sna_defined = 1;
  }
}

VGA_LU62_TIMEOUT *vga_init_vga_lu62_timeout(VGA_NODE *node, const void *entry) {
  using E = VGA_LU62_TIMEOUT_ENTRY;
  VGA_LU62_TIMEOUT *t = alloc_record<VGA_LU62_TIMEOUT>();
  if (t == nullptr || !give_handle(t)) return nullptr;
  copy_entry(t->vcb, entry, sizeof t->vcb);
  t->node = node;
  t->resource = nullptr;
  t->timeout_key.name = E::resource_name::ptr(t->vcb);
  t->timeout_key.type = t->vcb + E::resource_type::off;
  ntl_avl_init_node(&t->leaf, t, &t->timeout_key);
  return t;
}

VGA_LU62_TIMEOUT *vga_insert_vga_lu62_timeout(VGA_LU62_TIMEOUT *timeout, VGA_NODE *node) {
  using E = VGA_LU62_TIMEOUT_ENTRY;
  timeout->node = node;
  if (!ntl_avl_insert(&node->timeout_tree, &timeout->leaf)) {
    VGA_LU62_TIMEOUT *old = static_cast<VGA_LU62_TIMEOUT *>(existing_in(&node->timeout_tree, &timeout->timeout_key));
    if (old != nullptr) std::memcpy(old->vcb, timeout->vcb, sizeof old->vcb);
    discard(timeout);
    if (old == nullptr) return nullptr;
    timeout = old;
  }
  const bool short_name = ebcdic_blank_tail(E::resource_name_rest::ptr(timeout->vcb), E::resource_name_rest::width);
  switch (E::resource_type::get(timeout->vcb)) {
    case VGA_GLOBAL_TIMEOUT:
      timeout->resource = node;
      node->timeout = timeout;
      break;
    case NAP_LOCAL_LU_TIMEOUT:
      if (short_name) {
        VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, E::resource_name::ptr(timeout->vcb)));
        timeout->resource = lu;
        if (lu) lu->timeout = timeout;
      }
      break;
    case NAP_MODE_TIMEOUT:
      if (short_name) {
        VGA_MODE_DEF *md =
            static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, E::resource_name::ptr(timeout->vcb)));
        timeout->resource = md;
        if (md) md->timeout = timeout;
      }
      break;
    case VGA_PARTNER_LU_TIMEOUT:
      break;
    default:
      v0_assert(__FILE__, __LINE__,
                "(timeout->vcb.resource_type == NAP_LOCAL_LU_TIMEOUT) || "
                "(timeout->vcb.resource_type == NAP_MODE_TIMEOUT)");
      break;
  }
  return timeout;
}

VGA_COS *vga_init_vga_cos(VGA_NODE *node, const void *entry) {
  VGA_COS *cos = alloc_record<VGA_COS>();
  if (cos == nullptr || !give_handle(cos)) return nullptr;
  copy_entry(cos->vcb, entry, sizeof cos->vcb);
  cos->parent = node;
  cos->startup_status = 3;
  ntl_avl_init_node(&cos->leaf, cos, VGA_COS_ENTRY::name::ptr(cos->vcb));
  ntl_avl_init_tree(&cos->node_row_tree, vga_compare_ushort);
  ntl_avl_init_tree(&cos->tg_row_tree, vga_compare_ushort);
  return cos;
}

VGA_COS *vga_insert_vga_cos(VGA_COS *cos, VGA_NODE *node) {
  cos->parent = node;
  if (ntl_avl_insert(&node->cos_tree, &cos->leaf)) return cos;
  VGA_COS *old = static_cast<VGA_COS *>(existing_in(&node->cos_tree, cos->leaf.key));
  if (old != nullptr) std::memcpy(old->vcb, cos->vcb, sizeof old->vcb);
  discard(cos);
  return old;
}

void vga_init_sna_cos(VGA_NODE *node) {
  for (const auto &name : gvga_sna_cos) {
    unsigned char entry[VGA_COS_ENTRY::size] = {};
    VGA_COS_ENTRY::name::set(entry, name);
    VGA_COS_ENTRY::byte58::set(entry, 1);
    VGA_COS *cos = vga_init_vga_cos(node, entry);
    if (cos == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    vga_insert_vga_cos(cos, node);
  }
}

namespace {
template <class Row, class Layout>
Row *init_cos_row(VGA_COS *cos, const void *entry) {
  Row *row = alloc_record<Row>();
  if (row == nullptr || !give_handle(row)) return nullptr;
  copy_entry(row->vcb, entry, sizeof row->vcb);
  row->parent = cos;
  ntl_avl_init_node(&row->leaf, row, row->vcb + Layout::row::off);
  return row;
}

template <class Row>
Row *insert_cos_row(Row *row, VGA_COS *cos, NTL_AVL_TREE *tree) {
  row->parent = cos;
  if (ntl_avl_insert(tree, &row->leaf)) return row;
  Row *old = static_cast<Row *>(existing_in(tree, row->leaf.key));
  if (old != nullptr) std::memcpy(old->vcb, row->vcb, sizeof old->vcb);
  discard(row);
  return old;
}
}  // namespace

VGA_COS_NODE_ROW *vga_init_vga_cos_node_row(VGA_COS *cos, const void *entry) {
  return init_cos_row<VGA_COS_NODE_ROW, VGA_COS_NODE_ROW_ENTRY>(cos, entry);
}
VGA_COS_TG_ROW *vga_init_vga_cos_tg_row(VGA_COS *cos, const void *entry) {
  return init_cos_row<VGA_COS_TG_ROW, VGA_COS_TG_ROW_ENTRY>(cos, entry);
}
VGA_COS_NODE_ROW *vga_insert_vga_cos_node_row(VGA_COS_NODE_ROW *row, VGA_COS *cos) {
  return insert_cos_row(row, cos, &cos->node_row_tree);
}
VGA_COS_TG_ROW *vga_insert_vga_cos_tg_row(VGA_COS_TG_ROW *row, VGA_COS *cos) {
  return insert_cos_row(row, cos, &cos->tg_row_tree);
}

// ================================================================ services, security, users
namespace {
// The TP name's display form: its hexadecimal flag and formatted width.
void tp_name_form(const unsigned char *tp_name, NB_USHORT *hex, NB_USHORT *width) {
  *hex = vga_hex_tp_name(tp_name);
  char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
  vga_format_tp_name(text, sizeof text, tp_name, *hex, 1);
  *width = static_cast<NB_USHORT>(std::strlen(text));
}

// A TP record wider than the node's widest widens both TP panes at once.
void widen_tp_panes(VGA_NODE *node, NB_USHORT width) {
  if (width <= node->tp_name_width) return;
  node->tp_name_width = width;
  if (node->tp_def_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_def_viewer_root);
  if (node->tp_load_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_load_viewer_root);
}

// The general rule of a duplicate: the existing record takes the whole new
// entry and its line is refreshed; the new record goes.
template <class T>
T *take_over(NTL_AVL_TREE *tree, T *record, VGA_VIEWER_ROOT *root) {
  T *old = static_cast<T *>(existing_in(tree, record->leaf.key));
  if (old != nullptr) {
    std::memcpy(old->vcb, record->vcb, sizeof old->vcb);
    refresh_line(root, &old->viewer);
  }
  discard(record);
  return old;
}

template <class T>
VGA_VIEWER_ITEM *prev_line(T *record, VGA_VIEWER_ITEM *title) {
  T *prev = prev_of<T>(record->leaf);
  return prev ? &prev->viewer : title;
}
}  // namespace

VGA_TP_DEF *vga_init_vga_tp_def(VGA_NODE *node, const void *entry) {
  VGA_TP_DEF *tp = alloc_record<VGA_TP_DEF>();
  if (tp == nullptr || !give_handle(tp)) return nullptr;
  copy_entry(tp->vcb, entry, sizeof tp->vcb);
  tp->parent = node;
  ntl_avl_init_node(&tp->leaf, tp, VGA_TP_DEF_ENTRY::tp_name::ptr(tp->vcb));
  prepare_line(&tp->viewer, tp);
  tp_name_form(VGA_TP_DEF_ENTRY::tp_name::ptr(tp->vcb), &tp->hex_name, &tp->name_width);
  return tp;
}

VGA_TP_DEF *vga_insert_vga_tp_def(VGA_TP_DEF *tp, VGA_NODE *node) {
  tp->parent = node;
  if (!ntl_avl_insert(&node->tp_def_tree, &tp->leaf)) return take_over(&node->tp_def_tree, tp, &node->tp_def_viewer_root);
  widen_tp_panes(node, tp->name_width);
  make_line(&node->tp_def_viewer_root, &tp->viewer, VGA_VIEWER_TP, tp, nullptr, prev_line(tp, nullptr));
  return tp;
}

VGA_TP_LOAD_INFO *vga_init_vga_tp_load_info(VGA_NODE *node, const void *entry) {
  using E = VGA_TP_LOAD_INFO_ENTRY;
  const std::size_t have = E::overlay_size::get(entry);
  // An entry shorter than its fixed part and the LTV data it announces is
  // refused: copying it would read past the entry.
  if (have < E::fixed_size || have < E::fixed_size + E::ltv_length::get(entry)) {
    v0_assert(__FILE__, __LINE__, "vcb->overlay_size >= sizeof(TP_LOAD_INFO) + vcb->def_data.ltv_length");
    return nullptr;
  }
  VGA_TP_LOAD_INFO *tp = alloc_record<VGA_TP_LOAD_INFO>();
  if (tp == nullptr || !give_handle(tp)) return nullptr;
  tp->vcb = static_cast<unsigned char *>(std::malloc(have));
  if (tp->vcb == nullptr) {
    discard(tp);
    return nullptr;
  }
  std::memcpy(tp->vcb, entry, have);
  tp->vcb_size = static_cast<NB_ULONG>(have);
  tp->parent = node;
  ntl_avl_init_node(&tp->leaf, tp, tp->vcb);
  prepare_line(&tp->viewer, tp);
  tp_name_form(E::tp_name::ptr(tp->vcb), &tp->hex_name, &tp->name_width);
  return tp;
}

VGA_TP_LOAD_INFO *vga_insert_vga_tp_load_info(VGA_TP_LOAD_INFO *tp, VGA_NODE *node) {
  tp->parent = node;
  if (!ntl_avl_insert(&node->tp_load_tree, &tp->leaf)) {
    VGA_TP_LOAD_INFO *old = static_cast<VGA_TP_LOAD_INFO *>(existing_in(&node->tp_load_tree, tp->vcb));
    if (old != nullptr) {
      // The tree reads its key from the block: it moves to the new block
      // (whose key is the same) before the old one is freed.
      unsigned char *gone = old->vcb;
      old->leaf.key = tp->vcb;
      old->vcb = tp->vcb;
      old->vcb_size = tp->vcb_size;
      std::free(gone);
      refresh_line(&node->tp_load_viewer_root, &old->viewer);
    } else {
      std::free(tp->vcb);
    }
    discard(tp);
    return old;
  }
  widen_tp_panes(node, tp->name_width);
  make_line(&node->tp_load_viewer_root, &tp->viewer, VGA_VIEWER_TP_LOAD, tp, nullptr, prev_line(tp, nullptr));
  return tp;
}

VGA_CPIC *vga_init_vga_cpic(const void *entry) {
  VGA_CPIC *cpic = alloc_record<VGA_CPIC>();
  if (cpic == nullptr || !give_handle(cpic)) return nullptr;
  copy_entry(cpic->vcb, entry, sizeof cpic->vcb);
  ntl_avl_init_node(&cpic->leaf, cpic, VGA_CPIC_ENTRY::name::ptr(cpic->vcb));
  prepare_line(&cpic->viewer, cpic);
  return cpic;
}

VGA_CPIC *vga_insert_vga_cpic(VGA_CPIC *cpic) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->cpic_tree, &cpic->leaf)) return take_over(&system->cpic_tree, cpic, nullptr);
  make_line(&system->cpic_viewer_root, &cpic->viewer, VGA_VIEWER_CPIC, cpic, nullptr, prev_line(cpic, nullptr));
  return cpic;
}

VGA_RJE_WKSTN *vga_init_vga_rje_wkstn(const void *entry) {
  VGA_RJE_WKSTN *rje = alloc_record<VGA_RJE_WKSTN>();
  if (rje == nullptr || !give_handle(rje)) return nullptr;
  copy_entry(rje->vcb, entry, sizeof rje->vcb);
  ntl_avl_init_node(&rje->leaf, rje, VGA_RJE_WKSTN_ENTRY::name::ptr(rje->vcb));
  prepare_line(&rje->viewer, rje);
  rje->update_marks = 0;
  return rje;
}

VGA_RJE_WKSTN *vga_insert_vga_rje_wkstn(VGA_RJE_WKSTN *rje) {
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->rje_tree, &rje->leaf)) {
    return take_over(&system->rje_tree, rje, &system->rje_viewer_root);
  }
  make_line(&system->rje_viewer_root, &rje->viewer, VGA_VIEWER_RJE, rje, nullptr, prev_line(rje, nullptr));
  return rje;
}

NB_USHORT vga_rje_lu_count(const VGA_RJE_WKSTN *rje) {
  const NB_USHORT n = VGA_RJE_WKSTN_ENTRY::lu_count::get(rje->vcb);
  return n > VGA_RJE_MAX_LUS ? VGA_RJE_MAX_LUS : n;
}

VGA_USER *vga_init_vga_user(const void *entry) {
  VGA_USER *user = alloc_record<VGA_USER>();
  if (user == nullptr || !give_handle(user)) return nullptr;
  copy_entry(user->vcb, entry, sizeof user->vcb);
  ntl_avl_init_node(&user->leaf, user, VGA_USER_ENTRY::name::ptr(user->vcb));
  ntl_avl_init_tree(&user->session_tree, vga_compare_asc8);
  prepare_line(&user->viewer, user);
  return user;
}

VGA_USER *vga_insert_vga_user(VGA_USER *user) {
  using E = VGA_USER_ENTRY;
  VGA_SYSTEM *system = gvga_system;
  if (!ntl_avl_insert(&system->user_tree, &user->leaf)) {
    VGA_USER *old = static_cast<VGA_USER *>(existing_in(&system->user_tree, user->leaf.key));
    VGA_ASSERT_TEXT(AVL_FIRST(user->session_tree) == nullptr, "AVL_FIRST(user->session_tree) == NULL");
    if (old != nullptr) {
      E::session_count::set(user->vcb, E::session_count::get(user->vcb) + E::session_count::get(old->vcb));
      E::definition::set(old->vcb, E::definition::ptr(user->vcb));
      refresh_line(&system->user_viewer_root, &old->viewer);
    }
    discard(user);
    return old;
  }
  make_line(&system->user_viewer_root, &user->viewer, VGA_VIEWER_USER, user, nullptr, prev_line(user, nullptr));
  return user;
}

VGA_USER_SESSION *vga_init_vga_user_session(VGA_USER *user, const void *entry) {
  VGA_USER_SESSION *s = alloc_record<VGA_USER_SESSION>();
  if (s == nullptr || !give_handle(s)) return nullptr;
  copy_entry(s->vcb, entry, sizeof s->vcb);
  s->parent = user;
  ntl_avl_init_node(&s->leaf, s, VGA_USER_SESSION_ENTRY::name::ptr(s->vcb));
  prepare_line(&s->viewer, s);
  return s;
}

VGA_USER_SESSION *vga_insert_vga_user_session(VGA_USER_SESSION *session, VGA_USER *user) {
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  session->parent = user;
  if (!ntl_avl_insert(&user->session_tree, &session->leaf)) return take_over(&user->session_tree, session, root);
  make_line(root, &session->viewer, VGA_VIEWER_USER_SESS, session, &user->viewer, prev_line(session, nullptr));
  return session;
}

VGA_ACCESS_LIST *vga_init_vga_access_list(VGA_NODE *node, const void *entry) {
  VGA_ACCESS_LIST *list = alloc_record<VGA_ACCESS_LIST>();
  if (list == nullptr || !give_handle(list)) return nullptr;
  copy_entry(list->vcb, entry, sizeof list->vcb);
  list->parent = node;
  VGA_ACCESS_LIST_ENTRY::name::get(list->vcb, list->name);
  ntl_avl_init_node(&list->leaf, list, list->name);
  ntl_avl_init_tree(&list->user_tree, vga_compare_asc10);
  prepare_line(&list->viewer, list);
  return list;
}

VGA_ACCESS_LIST *vga_insert_vga_access_list(VGA_ACCESS_LIST *list, VGA_NODE *node) {
  using E = VGA_ACCESS_LIST_ENTRY;
  list->parent = node;
  if (!ntl_avl_insert(&node->access_list_tree, &list->leaf)) {
    VGA_ACCESS_LIST *old = static_cast<VGA_ACCESS_LIST *>(existing_in(&node->access_list_tree, list->name));
    VGA_ASSERT_TEXT(AVL_FIRST(list->user_tree) == nullptr, "AVL_FIRST(access_list->user_tree) == NULL");
    if (old != nullptr) {
      E::definition::set(old->vcb, E::definition::ptr(list->vcb));
      refresh_line(&node->access_list_viewer_root, &old->viewer);
    }
    discard(list);
    return old;
  }
  make_line(&node->access_list_viewer_root, &list->viewer, VGA_VIEWER_ACCESS_LIST, list, nullptr,
            prev_line(list, nullptr));
  return list;
}

VGA_SECURITY_USER *vga_init_vga_security_user(VGA_ACCESS_LIST *list, const void *entry) {
  VGA_SECURITY_USER *user = alloc_record<VGA_SECURITY_USER>();
  if (user == nullptr || !give_handle(user)) return nullptr;
  copy_entry(user->vcb, entry, sizeof user->vcb);
  user->parent = list;
  ntl_avl_init_node(&user->leaf, user, VGA_SECURITY_USER_ENTRY::name::ptr(user->vcb));
  return user;
}

VGA_SECURITY_USER *vga_insert_vga_security_user(VGA_SECURITY_USER *user, VGA_ACCESS_LIST *list) {
  user->parent = list;
  if (ntl_avl_insert(&list->user_tree, &user->leaf)) return user;
  VGA_SECURITY_USER *old = static_cast<VGA_SECURITY_USER *>(existing_in(&list->user_tree, user->leaf.key));
  discard(user);
  return old;
}

namespace {
NB_USHORT profile_count(const unsigned char *vcb) {
  const NB_USHORT n = VGA_CLSEC_ENTRY::profile_count::get(vcb);
  return n > VGA_CLSEC_MAX_PROFILES ? VGA_CLSEC_MAX_PROFILES : n;
}

// A record that held a password goes: its bytes are wiped first.
template <class T>
void discard_secret(T *record) {
  wipe(record->vcb, sizeof record->vcb);
  discard(record);
}
}  // namespace

VGA_CLSEC_DEF *vga_init_vga_clsec_def(VGA_NODE *node, const void *entry) {
  VGA_CLSEC_DEF *clsec = alloc_record<VGA_CLSEC_DEF>();
  if (clsec == nullptr || !give_handle(clsec)) return nullptr;
  copy_entry(clsec->vcb, entry, sizeof clsec->vcb);
  clsec->parent = node;
  ntl_avl_init_node(&clsec->leaf, clsec, VGA_CLSEC_ENTRY::user_id::ptr(clsec->vcb));
  prepare_line(&clsec->viewer, clsec);
  return clsec;
}

NB_USHORT vga_clsec_profile_count(const VGA_CLSEC_DEF *clsec) { return profile_count(clsec->vcb); }

VGA_CLSEC_DEF *vga_insert_vga_clsec_def(VGA_CLSEC_DEF *clsec, VGA_NODE *node, NB_USHORT define_type) {
  using E = VGA_CLSEC_ENTRY;
  clsec->parent = node;
  if (ntl_avl_insert(&node->clsec_tree, &clsec->leaf)) {
    make_line(&node->clsec_viewer_root, &clsec->viewer, VGA_VIEWER_CLSEC, clsec, nullptr, prev_line(clsec, nullptr));
    return clsec;
  }
  VGA_CLSEC_DEF *old = static_cast<VGA_CLSEC_DEF *>(existing_in(&node->clsec_tree, clsec->leaf.key));
  if (old != nullptr) {
    if (define_type == 2) {
      const NB_USHORT have = profile_count(old->vcb);
      NB_USHORT adding = profile_count(clsec->vcb);
      if (have + adding > VGA_CLSEC_MAX_PROFILES) {
        vga_missing_owner_ca(6, 88, E::user_id::width, E::user_id::ptr(old->vcb));
        adding = static_cast<NB_USHORT>(VGA_CLSEC_MAX_PROFILES - have);
      }
      std::memcpy(E::profiles::ptr(old->vcb) + have * VGA_CLSEC_PROFILE_LEN, E::profiles::ptr(clsec->vcb),
                  std::size_t{adding} * VGA_CLSEC_PROFILE_LEN);
      E::profile_count::set(old->vcb, static_cast<NB_USHORT>(have + adding));
      E::password::set(old->vcb, E::password::ptr(clsec->vcb));
      E::value72::set(old->vcb, E::value72::get(clsec->vcb));
    } else {
      std::memcpy(old->vcb, clsec->vcb, sizeof old->vcb);
    }
    refresh_line(&node->clsec_viewer_root, &old->viewer);
  }
  discard_secret(clsec);
  return old;
}

VGA_SLSEC_DEF *vga_init_vga_slsec_def(VGA_LU62 *lu, const void *entry) {
  VGA_SLSEC_DEF *slsec = alloc_record<VGA_SLSEC_DEF>();
  if (slsec == nullptr || !give_handle(slsec)) return nullptr;
  copy_entry(slsec->vcb, entry, sizeof slsec->vcb);
  slsec->parent = lu;
  ntl_avl_init_node(&slsec->leaf, slsec, slsec);
  prepare_line(&slsec->viewer, slsec);
  return slsec;
}

VGA_SLSEC_DEF *vga_insert_vga_slsec_def(VGA_SLSEC_DEF *slsec, VGA_NODE *node) {
  VGA_ASSERT_TEXT(slsec != nullptr, "slsec_def != NULL");
  VGA_ASSERT_TEXT(node != nullptr, "node != NULL");
  if (slsec == nullptr || node == nullptr) return nullptr;
  if (ntl_avl_insert(&node->slsec_tree, &slsec->leaf)) {
    make_line(&node->slsec_viewer_root, &slsec->viewer, VGA_VIEWER_SLSEC, slsec, nullptr,
              prev_line(slsec, &node->slsec_title));
    return slsec;
  }
  VGA_SLSEC_DEF *old = static_cast<VGA_SLSEC_DEF *>(existing_in(&node->slsec_tree, slsec));
  if (old != nullptr) {
    old->parent = slsec->parent;
    std::memcpy(old->vcb, slsec->vcb, sizeof old->vcb);
    refresh_line(&node->slsec_viewer_root, &old->viewer);
  }
  discard_secret(slsec);
  return old;
}

VGA_TN_CLIENT *vga_init_vga_tn_client(VGA_NODE *node, const void *entry) {
  VGA_TN_CLIENT *client = alloc_record<VGA_TN_CLIENT>();
  if (client == nullptr) return nullptr;
  copy_entry(client->vcb, entry, sizeof client->vcb);
  VGA_TN_CLIENT_ENTRY::session_count::set(client->vcb, 0);
  client->parent = node;
  ntl_avl_init_node(&client->leaf, client, client->vcb);
  ntl_avl_init_tree(&client->sess_tree, vga_compare_ushort);
  return client;
}

VGA_TN_CLIENT *vga_insert_vga_tn_client(VGA_TN_CLIENT *client, VGA_NODE *node) {
  using E = VGA_TN_CLIENT_ENTRY;
  client->parent = node;
  if (ntl_avl_insert(&node->tn_client_tree, &client->leaf)) return client;
  VGA_TN_CLIENT *old = static_cast<VGA_TN_CLIENT *>(existing_in(&node->tn_client_tree, client->vcb));
  if (old != nullptr) {
    const NB_ULONG count = E::session_count::get(old->vcb);
    std::memcpy(old->vcb, client->vcb, sizeof old->vcb);
    E::session_count::set(old->vcb, count);
  }
  std::free(client);
  return old;
}

VGA_TN_SESS *vga_init_vga_tn_sess(VGA_TN_CLIENT *client, const void *entry) {
  VGA_TN_SESS *sess = alloc_record<VGA_TN_SESS>();
  if (sess == nullptr || !give_handle(sess)) return nullptr;
  copy_entry(sess->vcb, entry, sizeof sess->vcb);
  sess->parent = client;
  ntl_avl_init_node(&sess->leaf, sess, sess->vcb + VGA_TN_SESS_ENTRY::number::off);
  prepare_line(&sess->viewer, sess);
  return sess;
}

VGA_TN_SESS *vga_insert_vga_tn_sess(VGA_TN_SESS *sess, VGA_TN_CLIENT *client) {
  VGA_NODE *node = client->parent;
  sess->parent = client;
  if (!ntl_avl_insert(&client->sess_tree, &sess->leaf)) {
    return take_over(&client->sess_tree, sess, &node->tn_sess_viewer_root);
  }
  VGA_TN_CLIENT_ENTRY::session_count::set(client->vcb, VGA_TN_CLIENT_ENTRY::session_count::get(client->vcb) + 1);
  VGA_TN_SESS *prev = vga_get_prev_tn_sess(sess, node);
  make_line(&node->tn_sess_viewer_root, &sess->viewer, VGA_VIEWER_TN_SESS, sess, nullptr,
            prev ? &prev->viewer : &node->tn_sess_title);
  return sess;
}

VGA_TN_ASSOC *vga_init_vga_tn_assoc(VGA_NODE *node, const void *entry) {
  VGA_TN_ASSOC *assoc = alloc_record<VGA_TN_ASSOC>();
  if (assoc == nullptr || !give_handle(assoc)) return nullptr;
  copy_entry(assoc->vcb, entry, sizeof assoc->vcb);
  assoc->parent = node;
  ntl_avl_init_node(&assoc->leaf, assoc, VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb));
  prepare_line(&assoc->viewer, assoc);
  return assoc;
}

VGA_TN_ASSOC *vga_insert_vga_tn_assoc(VGA_TN_ASSOC *assoc, VGA_NODE *node) {
  assoc->parent = node;
  if (!ntl_avl_insert(&node->tn_assoc_tree, &assoc->leaf)) {
    return take_over(&node->tn_assoc_tree, assoc, &node->tn_assoc_viewer_root);
  }
  make_line(&node->tn_assoc_viewer_root, &assoc->viewer, VGA_VIEWER_TN_ASSOC, assoc, nullptr,
            prev_line(assoc, &node->tn_assoc_title));
  return assoc;
}

VGA_TN_REDIRECT *vga_init_vga_tn_redirect(VGA_NODE *node, const void *entry) {
  VGA_TN_REDIRECT *r = alloc_record<VGA_TN_REDIRECT>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, entry, sizeof r->vcb);
  r->parent = node;
  ntl_avl_init_node(&r->leaf, r, VGA_TN_REDIRECT_ENTRY::key::ptr(r->vcb));
  prepare_line(&r->viewer, r);
  return r;
}

VGA_TN_REDIRECT *vga_insert_vga_tn_redirect(VGA_TN_REDIRECT *redirect, VGA_NODE *node) {
  redirect->parent = node;
  if (!ntl_avl_insert(&node->tn_redirect_tree, &redirect->leaf)) {
    return take_over(&node->tn_redirect_tree, redirect, &node->tn_redirect_viewer_root);
  }
  make_line(&node->tn_redirect_viewer_root, &redirect->viewer, VGA_VIEWER_TN_REDIRECT, redirect, nullptr,
            prev_line(redirect, &node->tn_redirect_title));
  return redirect;
}

VGA_MISTRA_APPCIP_SESS *vga_init_vga_mistra_appcip_sess(VGA_NODE *node, const void *entry) {
  VGA_MISTRA_APPCIP_SESS *sess = alloc_record<VGA_MISTRA_APPCIP_SESS>();
  if (sess == nullptr) return nullptr;
  copy_entry(sess->vcb, entry, sizeof sess->vcb);
  sess->parent = node;
  ntl_avl_init_node(&sess->leaf, sess, sess->vcb + VGA_MISTRA_APPCIP_ENTRY::number::off);
  ntl_avl_init_node(&sess->order_leaf, sess, sess);
  prepare_line(&sess->viewer, sess);
  return sess;
}

VGA_MISTRA_APPCIP_SESS *vga_insert_vga_mistra_appcip_sess(VGA_MISTRA_APPCIP_SESS *sess, VGA_NODE *node) {
  sess->parent = node;
  if (!ntl_avl_insert(&node->mistra_sess_tree, &sess->leaf)) {
    VGA_MISTRA_APPCIP_SESS *old =
        static_cast<VGA_MISTRA_APPCIP_SESS *>(existing_in(&node->mistra_sess_tree, sess->leaf.key));
    if (old == nullptr) {
      std::free(sess);
      return nullptr;
    }
    if (vga_compare_mistra_appcip_sess(old, sess) == 0) {
      std::memcpy(old->vcb, sess->vcb, sizeof old->vcb);
      old->check_mark = 0;
      refresh_line(&node->mistra_viewer_root, &old->viewer);
      std::free(sess);
      return old;
    }
    vga_delete_vga_mistra_appcip_sess(old, 1);
    if (!ntl_avl_insert(&node->mistra_sess_tree, &sess->leaf)) {
      V0_ASSERT(FALSE);
      std::free(sess);
      return nullptr;
    }
  }
  if (!ntl_avl_insert(&node->mistra_sess_order_tree, &sess->order_leaf)) V0_ASSERT(FALSE);
  VGA_MISTRA_APPCIP_SESS *prev =
      AVL_IN_TREE(sess->order_leaf) ? prev_of<VGA_MISTRA_APPCIP_SESS>(sess->order_leaf) : nullptr;
  make_line(&node->mistra_viewer_root, &sess->viewer, VGA_VIEWER_APPCIP, sess, nullptr,
            prev ? &prev->viewer : &node->mistra_sess_title);
  return sess;
}

VGA_SNA_NET_NODE *vga_init_sna_net_node(const char *name) {
  VGA_SNA_NET_NODE *entry = alloc_record<VGA_SNA_NET_NODE>();
  if (entry == nullptr) return nullptr;
  std::memcpy(entry->name, name, sizeof entry->name);
  ntl_avl_init_node(&entry->leaf, entry, entry->name);
  return entry;
}

VGA_SNA_NET_NODE *vga_insert_sna_net_node(VGA_SNA_NET_NODE *entry) {
  if (ntl_avl_insert(&gvga_system->sna_net_tree, &entry->leaf)) return entry;
  VGA_SNA_NET_NODE *old = static_cast<VGA_SNA_NET_NODE *>(existing_in(&gvga_system->sna_net_tree, entry->name));
  std::free(entry);
  return old;
}

void vga_add_vga_user_status(VGA_USER *user, const unsigned char *data, const unsigned char *lu_name) {
  VGA_DIALOG_DESC *desc = user->gui_data.status_dialog;
  VGA_ASSERT_TEXT(desc != nullptr, "desc != NULL");
  VGA_USTAD_LIST *list = desc ? vga_ustad_list(desc) : nullptr;
  if (list == nullptr) return;
  VGA_USER_STATUS *status = alloc_record<VGA_USER_STATUS>();
  if (status == nullptr) return;
  status->user = user;
  std::memcpy(status->key.data, data, sizeof status->key.data);
  std::memcpy(status->key.lu_name, lu_name, sizeof status->key.lu_name);
  ntl_avl_init_node(&status->leaf, status, &status->key);
  prepare_line(&status->viewer, status);
  if (!ntl_avl_insert(&list->status_tree, &status->leaf)) {
    std::free(status);
    return;
  }
  const bool first = AVL_FIRST(list->status_tree) == status && AVL_LAST(list->status_tree) == status;
  VGA_USER_STATUS *prev = prev_of<VGA_USER_STATUS>(status->leaf);
  make_line(&list->viewer_root, &status->viewer, VGA_VIEWER_USER_STATUS, status, nullptr,
            prev ? &prev->viewer : &list->title);
  if (first) refresh_line(&list->viewer_root, &list->title);
}

namespace {
VGA_USER_STATUS *find_status_line(VGA_USTAD_LIST *list, VGA_LU03 *lu) {
  VGA_USER_STATUS_KEY key;
  VGA_LU03_ENTRY::status_data::get(lu->vcb, key.data);
  VGA_LU03_ENTRY::name::get(lu->vcb, key.lu_name);
  return static_cast<VGA_USER_STATUS *>(ntl_avl_find(&list->status_tree, &key));
}
}  // namespace

void vga_update_user_sessions(VGA_LU03 *lu, NB_USHORT add) {
  using E = VGA_LU03_ENTRY;
  if (E::user_type::get(lu->vcb) != VGA_LU03_USER_BOOKKEEPING) return;
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  if (!add) {
    VGA_USER *user = lu->user;
    if (user == nullptr) return;
    VGA_REDUCE_COUNT(user->session_count, 1, "user->session_count > 0");
    if (VGA_DIALOG_DESC *desc = user->gui_data.status_dialog) {
      if (VGA_USTAD_LIST *list = vga_ustad_list(desc)) {
        VGA_USER_STATUS *item = find_status_line(list, lu);
        VGA_ASSERT_TEXT(item != nullptr, "item != NULL");
        if (item) vga_delete_vga_user_status(item, 1);
      }
    }
    lu->user = nullptr;
    refresh_line(root, &user->viewer);
    return;
  }
  if (E::rje_byte::get(lu->vcb) == VGA_LU03_RJE_LU) return;
  VGA_USER *user = vga_get_emulator_user(E::user_name::ptr(lu->vcb));
  if (user == nullptr) return;
  if (lu->user != nullptr) {
    // Counting the LU twice would leave its first user's count too high.
    VGA_ASSERT_TEXT(lu->user == nullptr, "lu03->user == NULL");
    return;
  }
  lu->user = user;
  user->session_count += 1;
  if (user->gui_data.status_dialog != nullptr) {
    vga_add_vga_user_status(user, E::status_data::ptr(lu->vcb), E::name::ptr(lu->vcb));
  }
  refresh_line(root, &user->viewer);
}

void vga_add_mistra_appcip_defaults(VGA_NODE *node, const unsigned char *data) {
  if (node->mistra_defaults != nullptr) {
    std::memcpy(node->mistra_defaults, data, VGA_MISTRA_DEFAULTS_LEN);
    return;
  }
  unsigned char *block = static_cast<unsigned char *>(std::malloc(VGA_MISTRA_DEFAULTS_LEN));
  if (block == nullptr) return;
  std::memcpy(block, data, VGA_MISTRA_DEFAULTS_LEN);
  node->mistra_defaults = block;
  refresh_line(&node->mistra_viewer_root, &node->mistra_sess_title);
}

void vga_delete_mistra_appcip_defaults(VGA_NODE *node) {
  if (node->mistra_defaults == nullptr) return;
  std::free(node->mistra_defaults);
  node->mistra_defaults = nullptr;
  refresh_line(&node->mistra_viewer_root, &node->mistra_sess_title);
}
