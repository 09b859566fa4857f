// The query loaders of a node's services, security definitions, TN3270
// server, Mistra APPC-over-IP sessions and node settings.
#include "vga/verbs/vganofbds.h"

#include <cstring>
#include <string.h>  // explicit_bzero

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgawinp.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofld.h"

#include "nof/vgavcbqs.h"

namespace {

// Sites of the verb-failure record, one per loader.
enum : NB_ULONG {
  SITE_TP_DEF = 22,
  SITE_TN_ACCESS = 23,
  SITE_CS_TRACE = 35,
  SITE_DEFAULTS = 36,
  SITE_USERID_PASSWORD = 37,
  SITE_LU_LU_PASSWORD = 38,
  SITE_NODE_LIMITS = 39,
  SITE_BACK_CS_TRACE = 42,
  SITE_TN_ASSOC = 45,
  SITE_TN_DEFAULTS = 46,
  SITE_TN_TRACE = 49,
  SITE_TRACE_TYPE = 50,
  SITE_MISTRA_SESS = 55,
  SITE_ACCESS_LIST = 56,
  SITE_TP_LOAD_INFO = 57,
  SITE_TN_SLP = 58,
  SITE_TN_EXL = 59,
  SITE_TN_REDIRECT = 66,
};
// The missing-owner record of a TN3270 client that a page continues.
constexpr NB_ULONG SITE_TN_CLIENT_MISSING = 22;

const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }

// An entry read as at least Size bytes: one that is shorter is copied into
// a zero-filled block of that size (wiped afterwards: entries may carry
// passwords), so that neither a constructor nor this file reads past it.
template <std::size_t Size>
class Padded {
 public:
  Padded(const unsigned char *entry, std::size_t length) : data_(entry) {
    if (length < Size) {
      std::memset(copy_, 0, Size);
      std::memcpy(copy_, entry, length);
      data_ = copy_;
    }
  }
  ~Padded() {
    if (data_ == copy_) explicit_bzero(copy_, Size);
  }
  Padded(const Padded &) = delete;
  Padded &operator=(const Padded &) = delete;
  const unsigned char *get() const { return data_; }

 private:
  const unsigned char *data_;
  unsigned char copy_[Size];
};

template <class T>
void hand_back(T **place, T *record) {
  if (place != nullptr) *place = record;
}

// The common first step of a list or block loader: 1 to read the answer, 0
// with the result in *result otherwise (1 for an allowed empty answer, 0 for
// a failure whose record is written).
bool begin_ok(int begin, NB_USHORT *result) {
  if (begin == VGA_LOAD_ENTRIES) return true;
  *result = begin == VGA_LOAD_NOTHING ? 1 : 0;
  return false;
}

// A one-level list: each entry built by make (the constructor, null when
// memory ran out) and filed by file (the insertion).  skip says whether an
// entry is passed over.
template <std::size_t Size, class R, class Make, class File, class Skip>
NB_USHORT load_list(const void *vcb, R **last, Make make, File file, Skip skip) {
  R *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *raw = vga_entry_walk_next(&walk, &length)) {
    Padded<Size> entry(raw, length);
    if (skip(entry.get())) continue;
    R *record = make(entry.get());
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = file(record);
  }
  hand_back(last, loaded);
  return 1;
}

template <std::size_t Size, class R, class Make, class File>
NB_USHORT load_list(const void *vcb, R **last, Make make, File file) {
  return load_list<Size>(vcb, last, make, file, [](const unsigned char *) { return false; });
}

// The next child entry of a two-level list: children advance by their own
// lengths like any entry but are not counted in num_entries.
const unsigned char *next_child(VGA_ENTRY_WALK *walk, NB_USHORT *length) {
  if (walk->malformed) return nullptr;
  const NB_USHORT left = walk->left;
  walk->left = 1;
  const unsigned char *entry = vga_entry_walk_next(walk, length);
  walk->left = walk->malformed ? 0 : left;
  return entry;
}

// The next TN3270 client entry: it advances by its own length, the 16-bit
// at its offset 2 (its overlay size spans the sessions that follow it).
const unsigned char *next_client(VGA_ENTRY_WALK *walk, NB_USHORT *length) {
  using C = ::VGA_TN_CLIENT_ENTRY;
  if (walk->left == 0 || walk->next == nullptr) return nullptr;
  const std::size_t room = static_cast<std::size_t>(walk->end - walk->next);
  const NB_USHORT size = room >= C::client_entry_length::end ? C::client_entry_length::get(walk->next) : 0;
  if (size < C::client_entry_length::end || size > room) {
    walk->malformed = true;
    walk->left = 0;
    return nullptr;
  }
  const unsigned char *entry = walk->next;
  walk->next += size;
  walk->left--;
  *length = size;
  return entry;
}

// Whether the answer of a list query holds entries at all: with num_entries
// 0 the buffer is empty and nothing is read from it, not even a continuation.
bool has_entries(const void *vcb) {
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  return head->buf_ptr != nullptr && head->num_entries != 0;
}

}  // namespace

// ================================================================ simple lists
NB_USHORT vga_process_query_tp_def(VGA_NODE *node, const void *vcb, VGA_TP_DEF **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TP_DEFINITION, SITE_TP_DEF, false), &result)) return result;
  return load_list<VGA_TP_DEF_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_tp_def(node, e); },
      [&](VGA_TP_DEF *r) { return vga_insert_vga_tp_def(r, node); });
}

NB_USHORT vga_process_query_tp_load_info(VGA_NODE *node, const void *vcb, VGA_TP_LOAD_INFO **last) {
  using E = VGA_TP_LOAD_INFO_ENTRY;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TP_LOAD_INFO, SITE_TP_LOAD_INFO, false), &result)) return result;
  // The entries carry LTV data after their fixed part, so they are copied
  // whole at their own length and never padded: one too short for what it
  // announces is not loaded.
  VGA_TP_LOAD_INFO *loaded = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    if (length < E::fixed_size || length < E::fixed_size + E::ltv_length::get(entry)) {
      v0_assert(__FILE__, __LINE__, "vcb->overlay_size >= sizeof(TP_LOAD_INFO) + vcb->def_data.ltv_length");
      loaded = nullptr;
      continue;
    }
    VGA_TP_LOAD_INFO *record = vga_init_vga_tp_load_info(node, entry);
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    loaded = vga_insert_vga_tp_load_info(record, node);
  }
  hand_back(last, loaded);
  return 1;
}

NB_USHORT vga_process_query_tn_assoc(VGA_NODE *node, const void *vcb, VGA_TN_ASSOC **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_ASSOCIATION, SITE_TN_ASSOC, false), &result)) return result;
  return load_list<VGA_TN_ASSOC_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_tn_assoc(node, e); },
      [&](VGA_TN_ASSOC *r) { return vga_insert_vga_tn_assoc(r, node); });
}

NB_USHORT vga_process_query_mistra_appcip_sess(VGA_NODE *node, const void *vcb, VGA_MISTRA_APPCIP_SESS **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_MISTRA_APPCIP, SITE_MISTRA_SESS, true), &result)) return result;
  return load_list<VGA_MISTRA_APPCIP_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_mistra_appcip_sess(node, e); },
      [&](VGA_MISTRA_APPCIP_SESS *r) { return vga_insert_vga_mistra_appcip_sess(r, node); });
}

NB_USHORT vga_process_query_userid_password(VGA_NODE *node, const void *vcb, VGA_CLSEC_DEF **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_USERID_PASSWORD, SITE_USERID_PASSWORD, false), &result)) {
    return result;
  }
  return load_list<VGA_CLSEC_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_clsec_def(node, e); },
      [&](VGA_CLSEC_DEF *r) { return vga_insert_vga_clsec_def(r, node, 1); });
}

NB_USHORT vga_process_query_tn_redirect_def(VGA_NODE *node, const void *vcb, VGA_TN_REDIRECT **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN_REDIRECT_DEF, SITE_TN_REDIRECT, false), &result)) return result;
  return load_list<VGA_TN_REDIRECT_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_tn_redirect(node, e); },
      [&](VGA_TN_REDIRECT *r) { return vga_insert_vga_tn_redirect(r, node); },
      [](const unsigned char *e) { return ::VGA_TN_REDIRECT_ENTRY::not_redirector::get(e) != 0; });
}

// ================================================================ LU-LU passwords
NB_USHORT vga_process_query_lu_lu_password(VGA_LU62 *lu, const void *vcb, VGA_SLSEC_DEF **last) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_LU_LU_PASSWORD, SITE_LU_LU_PASSWORD, false), &result)) {
    return result;
  }
  return load_list<VGA_SLSEC_ENTRY::size>(
      vcb, last, [&](const unsigned char *e) { return vga_init_vga_slsec_def(lu, e); },
      [&](VGA_SLSEC_DEF *r) { return vga_insert_vga_slsec_def(r, lu->parent); });
}

// ================================================================ security access lists
namespace {
// Loads up to count user entries under list (null: the list is gone, the
// entries are passed over).  false when memory ran out.
bool load_security_users(VGA_ENTRY_WALK *walk, VGA_ACCESS_LIST *list, NB_ULONG count, VGA_SECURITY_USER **last) {
  NB_USHORT length = 0;
  for (NB_ULONG i = 0; i < count; ++i) {
    const unsigned char *raw = next_child(walk, &length);
    if (raw == nullptr) break;
    if (list == nullptr) continue;
    Padded<VGA_SECURITY_USER_ENTRY::size> entry(raw, length);
    VGA_SECURITY_USER *user = vga_init_vga_security_user(list, entry.get());
    if (user == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return false;
    }
    *last = vga_insert_vga_security_user(user, list);
  }
  return true;
}
}  // namespace

NB_USHORT vga_process_query_security_access_list(VGA_NODE *node, const void *vcb, VGA_ACCESS_LIST **last_list,
                                                 VGA_SECURITY_USER **last_user) {
  using Q = ::VGA_QUERY_SECURITY_LIST_LAYOUT;
  using L = ::VGA_SECURITY_LIST_ENTRY;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_SECURITY_ACCESS_LIST, SITE_ACCESS_LIST, false), &result)) {
    return result;
  }
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  bool memory = true;
  if (has_entries(vcb) && Q::continued_users::get(vcb) != 0) {
    // The buffer begins with users of the list named by the key; num_entries
    // counts that list.
    walk.left--;
    char name[VGA_ACCESS_LIST_ENTRY::name::width];
    Q::list_name::get(vcb, name);
    VGA_ACCESS_LIST *continued = static_cast<VGA_ACCESS_LIST *>(ntl_avl_find(&node->access_list_tree, name));
    if (continued == nullptr) v0_assert(__FILE__, __LINE__, "last_acc != NULL");
    list = continued;
    memory = load_security_users(&walk, continued, Q::continued_users::get(vcb), &user);
  }
  NB_USHORT length = 0;
  while (memory) {
    const unsigned char *raw = vga_entry_walk_next(&walk, &length);
    if (raw == nullptr) break;
    Padded<VGA_ACCESS_LIST_ENTRY::size> entry(raw, length);
    const bool last_in_page = walk.left == 0;
    const NB_ULONG users = last_in_page && Q::last_list_continues::get(vcb) == 1 ? Q::last_list_users::get(vcb)
                                                                                 : L::num_users::get(entry.get());
    VGA_ACCESS_LIST *record = vga_init_vga_access_list(node, entry.get());
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    list = vga_insert_vga_access_list(record, node);
    user = nullptr;
    memory = load_security_users(&walk, list, users, &user);
  }
  hand_back(last_list, list);
  hand_back(last_user, user);
  return 1;
}

// ================================================================ TN3270 access definitions
namespace {
// Loads up to count session entries under client (null: the client is gone,
// the entries are passed over); sessions marked as not listed are passed
// over too.  false when memory ran out.
bool load_tn_sessions(VGA_ENTRY_WALK *walk, VGA_TN_CLIENT *client, NB_ULONG count, VGA_TN_SESS **last) {
  NB_USHORT length = 0;
  for (NB_ULONG i = 0; i < count; ++i) {
    const unsigned char *raw = next_child(walk, &length);
    if (raw == nullptr) break;
    if (client == nullptr) continue;
    Padded<VGA_TN_SESS_ENTRY::size> entry(raw, length);
    if (::VGA_TN_SESSION_ENTRY::not_listed::get(entry.get()) != 0) continue;
    VGA_TN_SESS *session = vga_init_vga_tn_sess(client, entry.get());
    if (session == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return false;
    }
    *last = vga_insert_vga_tn_sess(session, client);
  }
  return true;
}
}  // namespace

NB_USHORT vga_process_query_tn_access_def(VGA_NODE *node, const void *vcb, VGA_TN_CLIENT **last_client,
                                          VGA_TN_SESS **last_session) {
  using Q = ::VGA_QUERY_TN_ACCESS_LAYOUT;
  using C = ::VGA_TN_CLIENT_ENTRY;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_ACCESS_DEF, SITE_TN_ACCESS, false), &result)) return result;
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  bool memory = true;
  if (has_entries(vcb) && Q::continued_sessions::get(vcb) != 0) {
    // The buffer begins with sessions of the client named by the key;
    // num_entries counts that client.
    walk.left--;
    unsigned char key[VGA_TN_CLIENT_ENTRY::size] = {};
    VGA_TN_CLIENT_ENTRY::default_record::set(key, Q::default_record::get(vcb));
    VGA_TN_CLIENT_ENTRY::address::set(key, Q::client_address::ptr(vcb));
    VGA_TN_CLIENT *continued = static_cast<VGA_TN_CLIENT *>(ntl_avl_find(&node->tn_client_tree, key));
    if (continued == nullptr) {
      vga_missing_owner_ca(SITE_TN_CLIENT_MISSING, head_of(vcb)->opcode, Q::client_address::width,
                           Q::client_address::ptr(vcb));
    }
    client = continued;
    memory = load_tn_sessions(&walk, continued, Q::continued_sessions::get(vcb), &session);
  }
  NB_USHORT length = 0;
  while (memory) {
    const unsigned char *raw = next_client(&walk, &length);
    if (raw == nullptr) break;
    Padded<VGA_TN_CLIENT_ENTRY::size> entry(raw, length);
    const bool last_in_page = walk.left == 0;
    const NB_ULONG sessions = last_in_page && Q::last_client_continues::get(vcb) == 1
                                  ? Q::last_client_sessions::get(vcb)
                                  : C::num_sessions::get(entry.get());
    VGA_TN_CLIENT *record = vga_init_vga_tn_client(node, entry.get());
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      break;
    }
    client = vga_insert_vga_tn_client(record, node);
    session = nullptr;
    memory = load_tn_sessions(&walk, client, sessions, &session);
  }
  hand_back(last_client, client);
  hand_back(last_session, session);
  return 1;
}

// ================================================================ single-block answers
NB_USHORT vga_process_query_defaults(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_DEFAULTS_LAYOUT;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_DEFAULTS, SITE_DEFAULTS, false), &result)) return result;
  static_assert(B::defaults::width == VGA_NODE_DEFAULTS_LEN, "the node keeps the whole defaults");
  B::defaults::get(vcb, node->defaults);
  if (VGA_NODE_DEFAULTS::mode_name::ptr(node->defaults)[0] == 0) VGA_NODE_DEFAULTS::mode_name::fill(node->defaults, 0x40);
  return 1;
}

NB_USHORT vga_process_query_node_limits(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_NODE_LIMITS_LAYOUT;
  const VERB_CONTROL_BLOCK *head = head_of(vcb);
  if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == VGA_SEC_FILE_UNAVAILABLE) {
    // The node's configuration file cannot be read: the administrator is
    // told which node, and the build ends without a problem-log record.
    if (head->opcode != NAP_QUERY_NODE_LIMITS) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_NODE_LIMITS");
    VGA_DIALOG_DESC *window = node->gui_data.node_window;
    VGA_WINDOW_CALL(node_window_message, node, 0);
    VGA_DIALOG_DESC *over = window != nullptr ? window : gvga_main_dialog;
    if (over != nullptr) {
      vga_display_error_dialog(over, VMSG(889), "fileunavailable", nullptr, 0, "cs", VGA_NODE_NAME_LENGTH,
                               node->name);
    }
    VGA_SET_EXIT(VGA_EXIT_VERB_FAILED, head->opcode);
    return 0;
  }
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_NODE_LIMITS, SITE_NODE_LIMITS, false), &result)) return result;
  static_assert(B::limits::width == VGA_NODE_LIMITS_LEN, "the node keeps the whole limits");
  B::limits::get(vcb, node->limits);
  return 1;
}

NB_USHORT vga_process_query_tn_exl(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_TN_EXL_LAYOUT;
  static_assert(B::size == VGA_TN_EXPRESS_LOGON_LEN, "the node keeps the whole express logon block");
  const VERB_CONTROL_BLOCK *head = head_of(vcb);
  const bool not_in_use =
      (head->primary_rc == VGA_RC_STATE_CHECK &&
       (head->secondary_rc == VGA_SEC_UNCONFIGURED || head->secondary_rc == VGA_SEC_EXL_DISABLED)) ||
      head->primary_rc == VGA_RC_CANCELLED_0610;
  if (not_in_use) {
    // Express logon is taken as disabled: no DCAS server, the default port,
    // and the enable byte cleared so that settings kept from an earlier
    // answer do not still read as enabled.
    if (head->opcode != NAP_QUERY_TN3270_EXPRESS_LOGON) {
      v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_TN3270_EXPRESS_LOGON");
    }
    B::dcas_address::ptr(node->tn_express_logon)[0] = 0;
    B::dcas_port::set(node->tn_express_logon, VGA_TN_EXL_DEFAULT_PORT);
    B::enabled::set(node->tn_express_logon, 0);
    return 1;
  }
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_EXPRESS_LOGON, SITE_TN_EXL, false), &result)) return result;
  std::memcpy(node->tn_express_logon, vcb, B::size);
  return 1;
}

NB_USHORT vga_process_query_tn_slp(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_TN_SLP_LAYOUT;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_SLP, SITE_TN_SLP, false), &result)) return result;
  static_assert(B::settings::width == VGA_TN_SLP_LEN, "the node keeps the whole SLP settings");
  B::settings::get(vcb, node->tn_slp);
  return 1;
}

NB_USHORT vga_process_query_tn_ssl_ldap(VGA_NODE *node, const void *vcb) {
  using E = ::VGA_TN_SSL_LDAP_ENTRY;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_SSL_LDAP, SITE_TN_SLP, false), &result)) return result;
  static_assert(E::size == VGA_TN_SSL_LDAP_LEN, "the node keeps the whole SSL and LDAP settings");
  // The settings are the one entry of the buffer; what the entry does not
  // cover is kept as zeros.  Without an entry the settings stay as they are.
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  if (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    const std::size_t taken = length < E::size ? length : E::size;
    std::memcpy(node->tn_ssl_ldap, entry, taken);
    std::memset(node->tn_ssl_ldap + taken, 0, E::size - taken);
  }
  return 1;
}

NB_USHORT vga_process_query_tn_defaults(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_TN_DEFAULTS_LAYOUT;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_DEFAULTS, SITE_TN_DEFAULTS, false), &result)) return result;
  static_assert(B::defaults::width == VGA_TN_DEFAULTS_LEN, "the node keeps the whole TN3270 defaults");
  B::defaults::get(vcb, node->tn_defaults);
  return 1;
}

NB_USHORT vga_process_query_mistra_appcip_defaults(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_MISTRA_DEFAULTS_LAYOUT;
  static_assert(B::defaults::width == VGA_MISTRA_DEFAULTS_LEN, "the node keeps the whole Mistra defaults");
  const VERB_CONTROL_BLOCK *head = head_of(vcb);
  if (head->opcode != NAP_QUERY_MISTRA_APPCIP_DEFAULTS) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_MISTRA_APPCIP_DEFAULTS");
  }
  if (head->primary_rc != NAP_OK) return 0;
  vga_add_mistra_appcip_defaults(node, B::defaults::ptr(vcb));
  return 1;
}

NB_USHORT vga_process_query_tn3270_slp_trace(VGA_NODE *node, const void *vcb) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN3270_SLP_TRACE, SITE_TN_TRACE, false), &result)) return result;
  node->trace.tn3270_slp_trace = ::VGA_QUERY_TN3270_SLP_TRACE_LAYOUT::trace_level::get(vcb);
  return 1;
}

NB_USHORT vga_process_query_tns_trace(VGA_NODE *node, const void *vcb) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TN_SERVER_TRACE, SITE_TN_TRACE, false), &result)) return result;
  node->trace.tn_server_trace = ::VGA_QUERY_TN_SERVER_TRACE_LAYOUT::trace_level::get(vcb);
  return 1;
}

NB_USHORT vga_process_query_back_cs_trace(VGA_NODE *node, const void *vcb) {
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_BCK_CS_TRACE, SITE_BACK_CS_TRACE, false), &result)) return result;
  node->trace.back_cs_trace = ::VGA_QUERY_BACK_CS_TRACE_LAYOUT::trace_state::get(vcb);
  return 1;
}

NB_USHORT vga_process_query_cs_trace(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_CS_TRACE_LAYOUT;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_CS_TRACE, SITE_CS_TRACE, false), &result)) return result;
  node->trace.cs_trace_level = B::trace_level::get(vcb);
  node->trace.cs_trace_value = B::trace_value::get(vcb);
  return 1;
}

NB_USHORT vga_process_query_trace_type(VGA_NODE *node, const void *vcb) {
  using B = ::VGA_QUERY_TRACE_TYPE_LAYOUT;
  NB_USHORT result = 0;
  if (!begin_ok(VGA_LOAD_BEGIN(vcb, NAP_QUERY_TRACE_TYPE, SITE_TRACE_TYPE, false), &result)) return result;
  node->trace.trace_flags = B::trace_flags::get(vcb);
  node->trace.truncation_length = B::truncation_length::get(vcb);
  node->trace.trace_flags2 = B::trace_flags2::get(vcb);
  return 1;
}
