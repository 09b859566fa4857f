// Loaders of what belongs to the domain rather than to one node: the node
// list, the configuration servers, CPI-C side information, RJE workstations,
// emulator users with their sessions, and the central logging settings.
#include <cstring>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofld.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbqd.h"

namespace {
// Shared loop of the loaders whose records are filed without an owner: init builds a record from
// each entry and insert files it. *last takes whatever insert returned, not the record init built.
// last must not be null here. A return of 1 also covers memory running out, so the caller has to
// look at the exit state as well.
template <class R>
NB_USHORT load_simple(void *vcb, NB_USHORT opcode, const char *assertion, NB_ULONG site, R **last,
                      R *(*init)(const void *), R *(*insert)(R *)) {
  // The assertion text is passed in because the name of the opcode constant is lost once it has
  // become a parameter.
  switch (vga_load_begin(vcb, opcode, assertion, site, false, __FILE__, __LINE__)) {
    case VGA_LOAD_STOP:
      return 0;
    // *last is still untouched at this point; it is cleared only when the entries are about to be
    // walked.
    case VGA_LOAD_NOTHING:
      return 1;
    default:
      break;
  }
  *last = nullptr;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    R *record = init(entry);
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
    *last = insert(record);
  }
  return 1;
}

const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }
}  // namespace

NB_USHORT vga_process_query_node_all(void *vcb, VGA_NODE **last) {
  return load_simple<VGA_NODE>(vcb, NAP_QUERY_NODE_ALL, "vcb->opcode == NAP_QUERY_NODE_ALL", 3, last,
                               vga_init_vga_node, vga_insert_vga_node);
}

NB_USHORT vga_process_query_cpic(void *vcb, VGA_CPIC **last) {
  return load_simple<VGA_CPIC>(vcb, NAP_QUERY_CPIC_SIDE_INFO, "vcb->opcode == NAP_QUERY_CPIC_SIDE_INFO", 9, last,
                               vga_init_vga_cpic, vga_insert_vga_cpic);
}

NB_USHORT vga_process_query_rje_wkstn(void *vcb, VGA_RJE_WKSTN **last) {
  return load_simple<VGA_RJE_WKSTN>(vcb, NAP_QUERY_RJE_WKSTN_DEF, "vcb->opcode == NAP_QUERY_RJE_WKSTN_DEF", 10, last,
                                    vga_init_vga_rje_wkstn, vga_insert_vga_rje_wkstn);
}

NB_USHORT vga_process_query_sna_net(void *vcb, VGA_SNA_NET_NODE **last) {
  if (VGA_LOAD_BEGIN(vcb, NAP_QUERY_SNA_NET, 4, false) == VGA_LOAD_STOP) return 0;
  *last = nullptr;
  // These entries are stepped over by a fixed size given here, not by a length of their own.
  VGA_ENTRY_WALK walk = vga_entry_walk_begin_fixed(vcb, VGA_SNA_NET_ENTRY_SIZE);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    VGA_SNA_NET_NODE *server =
        vga_init_sna_net_node(reinterpret_cast<const char *>(VGA_SNA_NET_ENTRY::server_name::ptr(entry)));
    if (server == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
    *last = vga_insert_sna_net_node(server);
  }
  // The network name is taken even when the answer held no entries; after memory ran out the old
  // name stays.
  VGA_QUERY_SNA_NET_LAYOUT::sna_net_name::get(vcb, gvga_system->sna_net_name);
  return 1;
}

// ---------------------------------------------------------------- emulator users
namespace {
// The session entries of one user, from p up to end: count of them at most.
// Sessions of a user that is no longer in the store are passed over.  Returns
// where the walk stopped, or null after memory ran out (exit code set).
// *last_entry: the last session entry walked.
const unsigned char *load_sessions(VGA_USER *user, const unsigned char *p, const unsigned char *end,
                                   NB_ULONG count, VGA_USER_SESSION **last_session,
                                   const unsigned char **last_entry) {
  for (NB_ULONG i = 0; i < count; ++i) {
    // The two bytes of the size field must lie inside the buffer before they are read.
    if (end - p < 2) break;
    const NB_USHORT size = VGA_ENTRY_OVERLAY_SIZE::get(p);
    // A size below the fixed part is refused as well as one running past end, so p always moves
    // forward and a zero size cannot hold the loop in place. With 40 bytes left, a size of 50 ends
    // the walk.
    if (size < VGA_USER_SESSION_ENTRY::size || size > end - p) break;
    // Without a user the entry is still stepped over, so that p reaches the next user entry and
    // *last_entry still advances.
    if (user != nullptr) {
      VGA_USER_SESSION *session = vga_init_vga_user_session(user, p);
      if (session == nullptr) {
        VGA_LOAD_NO_MEMORY();
        return nullptr;
      }
      *last_session = vga_insert_vga_user_session(session, user);
    }
    *last_entry = p;
    p += size;
  }
  return p;
}
}  // namespace

// Loads one page of users. The buffer holds first the sessions left over from the user of the page
// before, then user entries, each followed directly by its own sessions. A length that does not
// fit ends the loading, and what was filed so far stands. page_end may be null; its keys point
// into the answer and its buffer, so they hold only as long as those do, and they are not set
// after memory ran out.
NB_USHORT vga_process_query_user_def(NB_ULONG continued_user, void *vcb, VGA_USER **last_user,
                                     VGA_USER_SESSION **last_session, VGA_PAGE_END *page_end) {
  typedef VGA_QUERY_USER_DEF_LAYOUT Q;
  typedef VGA_USER_ENTRY U;
  if (VGA_LOAD_BEGIN(vcb, NAP_QUERY_EMULATOR_USER_DEF, 8, false) == VGA_LOAD_STOP) return 0;
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  *last_user = nullptr;
  *last_session = nullptr;
  // Until a user entry comes, the page goes on from the user the request named.
  const unsigned char *user_key = Q::user_name::ptr(vcb);
  const unsigned char *session_entry = nullptr;
  auto finish = [&]() -> NB_USHORT {
    if (page_end) {
      page_end->parent_key = user_key;
      // A null child key tells that no session entry was walked for the user in parent_key.
      page_end->child_key = session_entry ? VGA_USER_SESSION_ENTRY::session_name::ptr(session_entry) : nullptr;
    }
    return 1;
  };
  if (head->buf_ptr == nullptr) return finish();
  const unsigned char *p = head->buf_ptr;
  const unsigned char *end = p + head->buf_size;
  NB_ULONG users = head->num_entries;
  const NB_ULONG continued = Q::continued_sessions::get(vcb);
  if (continued != 0) {
    // The test keeps the unsigned count from wrapping. With num_entries 3 and a continued user,
    // two user entries follow.
    if (users > 0) --users;  // the continued user is counted among the entries
    // The user may have gone since the earlier page, so its handle is validated before use; a null
    // result still lets its sessions be passed over.
    VGA_USER *user = continued_user ? static_cast<VGA_USER *>(nba_validate_handle(continued_user)) : nullptr;
    p = load_sessions(user, p, end, continued, last_session, &session_entry);
    if (p == nullptr) return 1;
    *last_user = user;
  }
  const bool last_continues = Q::last_user_continues::get(vcb) == 1;
  for (NB_ULONG i = 0; i < users; ++i) {
    if (end - p < static_cast<std::ptrdiff_t>(U::size)) break;
    const NB_USHORT own = U::user_entry_length::get(p);
    if (own < U::size || own > end - p) break;
    VGA_USER *record = vga_init_vga_user(p);
    if (record == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return 1;
    }
    VGA_USER *user = vga_insert_vga_user(record);
    // When the last user runs on into the next page, the answer's own count replaces the one in
    // the entry. If the entry says 50 and last_user_sessions is 20, the walk takes 20.
    const NB_ULONG sessions =
        (i + 1 == users && last_continues) ? Q::last_user_sessions::get(vcb) : U::num_sessions::get(p);
    *last_user = user;
    *last_session = nullptr;
    user_key = U::user_name::ptr(p);
    // Cleared so that a user without sessions is not paired with a session of the user before.
    session_entry = nullptr;
    // own covers the user entry alone; its sessions begin right behind it.
    p = load_sessions(user, p + own, end, sessions, last_session, &session_entry);
    if (p == nullptr) return 1;
  }
  return finish();
}

// ---------------------------------------------------------------- central logging
NB_USHORT vga_process_query_central_logger(VGA_WORK *work) {
  void *vcb = work->vcb;
  if (VGA_LOAD_BEGIN(vcb, NAP_QUERY_CENTRAL_LOGGER, 5, false) == VGA_LOAD_STOP) return 0;
  VGA_SYSTEM *system = gvga_system;
  VGA_QUERY_CENTRAL_LOGGER_LAYOUT::logger_node_name::get(vcb, system->central_logger_name);
  // The lookup uses the name just copied, so the copy has to come first. When no such node is in
  // the store, logger_target keeps its value.
  if (VGA_NODE *node = static_cast<VGA_NODE *>(ntl_avl_find(&system->node_tree, system->central_logger_name))) {
    system->logger_target = node->nof_target;
  }
  return 1;
}

namespace {
// The central logger has moved: forget its target and ask where it is now.
// Returns 0 in every case (the answer itself carries nothing).
NB_USHORT logger_moved() {
  gvga_system->logger_target = 0;
  // Only a query that could not be issued is fatal. Otherwise the 0 returned comes without an exit
  // state set here, while the new query is under way.
  if (!vga_issue_query_central_logger(vga_rebuild_logging, gvga_system->corr)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return 0;
}

bool logger_moved_answer(const void *vcb) {
  return head_of(vcb)->primary_rc == VGA_RC_STATE_CHECK && head_of(vcb)->secondary_rc == VGA_SEC_LOGGER_AGAIN;
}
}  // namespace

NB_USHORT vga_process_query_global_log_type(VGA_WORK *work) {
  typedef VGA_QUERY_GLOBAL_LOG_TYPE_LAYOUT L;
  void *vcb = work->vcb;
  // Checked here because the return codes are read before VGA_LOAD_BEGIN is reached.
  if (head_of(vcb)->opcode != NAP_QUERY_GLOBAL_LOG_TYPE) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_GLOBAL_LOG_TYPE");
  }
  // This must come before VGA_LOAD_BEGIN, which would otherwise handle the state check as an
  // ordinary failed answer.
  if (logger_moved_answer(vcb)) return logger_moved();
  // Only an answer that succeeded carries log types.
  if (VGA_LOAD_BEGIN(vcb, NAP_QUERY_GLOBAL_LOG_TYPE, 7, false) == VGA_LOAD_STOP) return 0;
  NB_USHORT *types = gvga_system->global_log_types;
  // The succinct fields are stored inverted: with audit 1 and audit_succinct 1, types[0] becomes 1
  // and types[1] becomes 0.
  types[0] = L::audit::get(vcb) == 1;
  types[1] = L::audit_succinct::get(vcb) == 0;
  types[2] = L::exception::get(vcb) == 1;
  types[3] = L::exception_succinct::get(vcb) == 0;
  return 1;
}

NB_USHORT vga_process_query_central_logging(VGA_WORK *work) {
  void *vcb = work->vcb;
  if (head_of(vcb)->opcode != NAP_QUERY_CENTRAL_LOGGING) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_CENTRAL_LOGGING");
  }
  if (logger_moved_answer(vcb)) return logger_moved();
  if (VGA_LOAD_BEGIN(vcb, NAP_QUERY_CENTRAL_LOGGING, 6, false) == VGA_LOAD_STOP) return 0;
  // Any value other than 1 counts as off.
  gvga_system->central_logging = VGA_QUERY_CENTRAL_LOGGING_LAYOUT::central_logging::get(vcb) == 1 ? 1 : 0;
  return 1;
}
