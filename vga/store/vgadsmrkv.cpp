// The define and delete verbs that the dependant updates send: their
// layouts, their building and queueing, the problem-log records of a failed
// one and the store's side of a successful one.
//
// The verbs are NAP_DEFINE_DOWNSTREAM_LU, NAP_DELETE_DOWNSTREAM_LU,
// NAP_DEFINE_RJE_WKSTN, NAP_DEFINE_TN3270_ASSOCIATION,
// NAP_DELETE_TN3270_ASSOCIATION, NAP_DEFINE_TN3270_ACCESS and
// NAP_DEFINE_EMULATOR_USER, in the verbs' own layouts (vgavcbd*.h); a
// successful one goes to the verb's processor.
// Nothing else in the updates knows a verb offset.
#include "vga/store/vgadsmrk.h"

#include <cstring>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcf.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "vga/verbs/vgaqueue.h"

namespace {

// ---------------------------------------------------------------- layouts
// The verbs' own layouts (vgavcbd*.h), tied here to the kept entries the
// updates copy from.
using UPD_DELETE_DOWNSTREAM_LU = VGA_DEL_NAME8_LAYOUT;
using UPD_DEFINE_DOWNSTREAM_LU = VGA_DEF_DOWN_LU_LAYOUT;
// The define builder copies status_part straight into def_data, so a width that drifted apart
// would carry the wrong bytes; the build stops instead.
static_assert(UPD_DEFINE_DOWNSTREAM_LU::def_data::width == VGA_DOWN_LU_ENTRY::status_part::width,
              "the definition is the stored entry's offsets 192 to 264");
// The builder copies the whole stored definition and then overwrites the host LU inside it. That
// only works while the host LU sits at the same distance from the start of both areas.
static_assert(UPD_DEFINE_DOWNSTREAM_LU::host_lu::off - UPD_DEFINE_DOWNSTREAM_LU::def_data::off ==
                  VGA_DOWN_LU_ENTRY::host_lu::off - VGA_DOWN_LU_ENTRY::status_part::off,
              "the host LU of the definition is the stored host LU");

using UPD_DEFINE_RJE_WKSTN = VGA_DEF_RJE_WKSTN_LAYOUT;
// Same condition as for the host LU: the new names are written over the copied ones, so both sets
// must lie equally far into their definition area.
static_assert(UPD_DEFINE_RJE_WKSTN::lu_names::off - UPD_DEFINE_RJE_WKSTN::def_data::off ==
                  VGA_RJE_WKSTN_ENTRY::lu_names::off - VGA_RJE_WKSTN_ENTRY::def_data::off,
              "the LU names of the definition are the stored LU names");

using UPD_DELETE_TN3270_ASSOCIATION = VGA_DEL_TN_ASSOC_LAYOUT;
using UPD_DEFINE_TN3270_ASSOCIATION = VGA_DEF_TN_ASSOC_LAYOUT;
// No assertion ties this offset to the stored entry, so a change to the front of that entry has to
// be carried over here by hand.
constexpr std::size_t kAssocEntryDefOffset = 4;  // the stored association's offsets 4 to 75

using UPD_DEFINE_TN3270_ACCESS = VGA_DEF_TN_ACCESS_LAYOUT;
// Sessions are copied as one run of count times session_len bytes, so a difference of even one
// byte per session would shift every session after the first.
static_assert(UPD_DEFINE_TN3270_ACCESS::session_len == VGA_TN_SESS_ENTRY::size, "sessions as the store keeps them");
static_assert(UPD_DEFINE_TN3270_ACCESS::def_data::width == VGA_TN_CLIENT_ENTRY::settings::width,
              "the client's settings as the store keeps them");
// The default-record flag and address: the stored client's offsets 4 to 261.
constexpr std::size_t kClientWidth = UPD_DEFINE_TN3270_ACCESS::address::end - UPD_DEFINE_TN3270_ACCESS::address_type::off;

using UPD_DEFINE_EMULATOR_USER = VGA_DEF_USER_LAYOUT;
// As with the access record, the user's sessions go over in a single memcpy and must have the same
// stride on both sides.
static_assert(UPD_DEFINE_EMULATOR_USER::session_len == VGA_USER_SESSION_ENTRY::size, "sessions as the store keeps them");
static_assert(UPD_DEFINE_EMULATOR_USER::def_data::width == VGA_USER_ENTRY::definition::width,
              "the user's definition as the store keeps it");

// ---------------------------------------------------------------- queueing
NB_USHORT queue(NB_ULONG target, void *vcb, NB_USHORT opcode, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  // The builders leave the opcode to this step, so each block gets it just before it is queued.
  vga_vcb(vcb)->opcode = opcode;
  if (!vga_queue_verb(target, vcb, correlator, completion)) {
    // A refused block has no completion to come that could release it, so it is freed here. After
    // this call a builder must not touch the block, whichever way it went.
    vga_free_vcb(vcb);
    return 0;
  }
  return 1;
}

// Returns null when no memory is left; each builder tests for that before its first write and
// returns 0, with nothing to free.
unsigned char *new_block(std::size_t size) { return static_cast<unsigned char *>(vga_alloc_vcb(size)); }

// ---------------------------------------------------------------- failure texts
constexpr std::size_t kText = 100;

// Writes one record for a dependant whose redefinition failed. The subcode tells the kind: 0 an
// emulator session, 1 a TN3270 access session, 2 an RJE workstation, 3 a downstream LU. The
// arguments must follow the order and types of the format string, hence the casts to int for the
// two x items.
void write_0008(NB_ULONG subcode, const char *first, const char *second, const VERB_CONTROL_BLOCK *vcb) {
  nba_pd_print_exception(VGA_PD_0008, subcode, "s s x x lx", first, second, static_cast<int>(vcb->opcode),
                         static_cast<int>(vcb->primary_rc), vcb->secondary_rc);
}

// A bounded, terminated copy of a text field.
void text_of(char *out, std::size_t out_size, const unsigned char *field, std::size_t width) {
  // Stops at the first null byte, at the field's width or when one byte of room is left, whichever
  // comes first. A field that fills its whole width needs no terminator of its own, but out_size
  // must be at least 1 for the final null.
  std::size_t n = 0;
  while (n < width && n + 1 < out_size && field[n] != '\0') {
    out[n] = static_cast<char>(field[n]);
    ++n;
  }
  out[n] = '\0';
}

}  // namespace

// ================================================================ builders
NB_USHORT vga_queue_update_delete_dslu(const VGA_DOWN_LU *lu, VGA_NODE *node, NB_ULONG correlator,
                                       VGA_COMPLETION_PROC completion) {
  typedef UPD_DELETE_DOWNSTREAM_LU L;
  unsigned char *b = new_block(L::size);
  if (b == nullptr) return 0;
  L::name::set(b, VGA_DOWN_LU_ENTRY::name::ptr(lu->vcb));
  return queue(node->nof_target, b, NAP_DELETE_DOWNSTREAM_LU, correlator, completion);
}

NB_USHORT vga_queue_update_define_dslu(const VGA_DOWN_LU *lu, const unsigned char *host_lu, VGA_NODE *node,
                                       NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  typedef UPD_DEFINE_DOWNSTREAM_LU L;
  unsigned char *b = new_block(L::size);
  if (b == nullptr) return 0;
  L::lu_name::set(b, VGA_DOWN_LU_ENTRY::name::ptr(lu->vcb));
  // Must come before the host LU is set: this copy still contains the old host LU, and the other
  // order would put the old name back over the new one.
  L::def_data::set(b, VGA_DOWN_LU_ENTRY::status_part::ptr(lu->vcb));
  L::host_lu::set(b, host_lu);
  return queue(node->nof_target, b, NAP_DEFINE_DOWNSTREAM_LU, correlator, completion);
}

NB_USHORT vga_queue_update_define_rje(const VGA_RJE_WKSTN *rje, const unsigned char *lu_names, NB_ULONG correlator,
                                      VGA_COMPLETION_PROC completion) {
  typedef UPD_DEFINE_RJE_WKSTN L;
  unsigned char *b = new_block(L::size);
  if (b == nullptr) return 0;
  L::wkstn_name::set(b, VGA_RJE_WKSTN_ENTRY::name::ptr(rje->vcb));
  L::def_data::set(b, VGA_RJE_WKSTN_ENTRY::def_data::ptr(rje->vcb));
  // Replaces all five names at once, so the caller has to pass the unchanged ones too; this too
  // must follow the copy of the definition.
  L::lu_names::set(b, lu_names);
  return queue(gvga_system->config_file_target, b, NAP_DEFINE_RJE_WKSTN, correlator, completion);
}

NB_USHORT vga_queue_update_delete_tn_assoc(const VGA_TN_ASSOC *assoc, VGA_NODE *node, NB_ULONG correlator,
                                           VGA_COMPLETION_PROC completion) {
  typedef UPD_DELETE_TN3270_ASSOCIATION L;
  unsigned char *b = new_block(L::size);
  if (b == nullptr) return 0;
  // The display LU is the only key given, and it is taken from the stored record, so the verb
  // names the association as the store knows it at this moment.
  L::display_lu::set(b, VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb));
  return queue(node->nof_target, b, NAP_DELETE_TN3270_ASSOCIATION, correlator, completion);
}

NB_USHORT vga_queue_update_define_tn_assoc(const VGA_TN_ASSOC *assoc, const unsigned char *display,
                                           const unsigned char *printer, VGA_NODE *node, NB_ULONG correlator,
                                           VGA_COMPLETION_PROC completion) {
  typedef UPD_DEFINE_TN3270_ASSOCIATION L;
  unsigned char *b = new_block(L::size);
  if (b == nullptr) return 0;
  // Brings over the stored definition with both old LU names; the lines below then replace them.
  L::def_data::set(b, assoc->vcb + kAssocEntryDefOffset);
  L::display_lu::set(b, display);
  // With a null printer the stored printer LU from the copy above stays in the verb, so null means
  // unchanged and not removed.
  if (printer != nullptr) L::printer_lu::set(b, printer);
  return queue(node->nof_target, b, NAP_DEFINE_TN3270_ASSOCIATION, correlator, completion);
}

NB_USHORT vga_queue_update_define_tn_access(const VGA_TN_CLIENT *client, const unsigned char *sessions,
                                            NB_ULONG count, VGA_NODE *node, NB_ULONG correlator,
                                            VGA_COMPLETION_PROC completion) {
  typedef UPD_DEFINE_TN3270_ACCESS L;
  // The sessions follow the fixed part in the same block: 3 sessions of 212 bytes add 636 bytes to
  // the fixed size. With a count of 0 only the fixed part is allocated and the copy below moves
  // nothing.
  unsigned char *b = new_block(L::size + L::session_len * count);
  if (b == nullptr) return 0;
  // One copy spans the default-record flag and the address, which lie next to each other in both
  // layouts: stored offsets 4 to 261, 258 bytes in all.
  std::memcpy(b + L::address_type::off, client->vcb + VGA_TN_CLIENT_ENTRY::default_record::off, kClientWidth);
  L::def_data::set(b, VGA_TN_CLIENT_ENTRY::settings::ptr(client->vcb));
  // The failure report reads this count back to walk the sessions, so it must equal the number of
  // sessions copied below.
  L::num_sessions::set(b, count);
  std::memcpy(b + L::session_offset, sessions, L::session_len * count);
  return queue(node->nof_target, b, NAP_DEFINE_TN3270_ACCESS, correlator, completion);
}

NB_USHORT vga_queue_update_define_user(const VGA_USER *user, const unsigned char *sessions, NB_ULONG count,
                                       NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  typedef UPD_DEFINE_EMULATOR_USER L;
  // Sized like the access verb, with 112 bytes for each session: 2 sessions add 224 bytes.
  unsigned char *b = new_block(L::size + L::session_len * count);
  if (b == nullptr) return 0;
  // The name and definition come from the stored user, but the sessions come from the caller,
  // because only that copy carries the new names.
  L::user_name::set(b, VGA_USER_ENTRY::name::ptr(user->vcb));
  L::def_data::set(b, VGA_USER_ENTRY::definition::ptr(user->vcb));
  L::num_sessions::set(b, count);
  std::memcpy(b + L::session_offset, sessions, L::session_len * count);
  // Users belong to the domain configuration file and not to a node, so this builder, like the RJE
  // one, takes no node and uses the system's own target.
  return queue(gvga_system->config_file_target, b, NAP_DEFINE_EMULATOR_USER, correlator, completion);
}

// ================================================================ results
NB_USHORT vga_report_failed_update(const void *block) {
  const unsigned char *b = static_cast<const unsigned char *>(block);
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(block);
  // Suppression affects only the writing of the records. The return value still says whether the
  // opcode was recognised, so a caller can rely on it either way.
  const bool log = !nba_exceptions_suppressed();
  char first[kText];
  char second[kText];
  std::memset(first, 0, sizeof first);
  std::memset(second, 0, sizeof second);
  switch (vcb->opcode) {
    case NAP_DEFINE_DOWNSTREAM_LU: {
      typedef UPD_DEFINE_DOWNSTREAM_LU L;
      // The LU names in the verb are EBCDIC and go through "es" with their width of 8, while the
      // names and aliases further down use "cs".
      vga_print_msg(first, kText, vga_msg(VMSG(274)), "es", 8, L::lu_name::ptr(b));
      vga_print_msg(second, kText, vga_msg(VMSG(279)), "es", 8, L::host_lu::ptr(b));
      if (log) write_0008(3, first, second, vcb);
      return 1;
    }
    // A failed delete is recognised but leaves no record in the problem log.
    case NAP_DELETE_DOWNSTREAM_LU:
    case NAP_DELETE_TN3270_ASSOCIATION:
      return 1;
    case NAP_DEFINE_EMULATOR_USER: {
      typedef UPD_DEFINE_EMULATOR_USER L;
      typedef VGA_USER_SESSION_ENTRY S;
      // The count and the sessions are read from the failed verb itself, so the records show the
      // new names that were refused. A user without sessions gives no record but still returns 1.
      const NB_ULONG count = L::num_sessions::get(b);
      for (NB_ULONG i = 0; i < count; ++i) {
        const unsigned char *s = b + L::session_offset + L::session_len * i;
        // The buffers are shared by all rounds of the loop; clearing them keeps text of the
        // previous session out of this one's record.
        std::memset(first, 0, sizeof first);
        std::memset(second, 0, sizeof second);
        // A 3270 session depends on an LU or pool name, whereas the other kind is identified by
        // its pair of local and partner aliases, so the second text differs.
        if (S::session_type::get(s) == VGA_EMULATOR_3270) {
          vga_print_msg(first, kText, vga_msg(VMSG(272)), "cs cs", 8, S::name::ptr(s), 16, L::user_name::ptr(b));
          vga_print_msg(second, kText, vga_msg(VMSG(279)), "es", 8, S::lu_name::ptr(s));
        } else {
          vga_print_msg(first, kText, vga_msg(VMSG(273)), "cs cs", 8, S::name::ptr(s), 16, L::user_name::ptr(b));
          vga_print_msg(second, kText, vga_msg(VMSG(278)), "cs cs", 8, S::local_lu_alias::ptr(s), 8,
                        S::partner_lu_alias::ptr(s));
        }
        if (log) write_0008(0, first, second, vcb);
      }
      return 1;
    }
    case NAP_DEFINE_TN3270_ACCESS: {
      typedef UPD_DEFINE_TN3270_ACCESS L;
      // One byte more than the field, so that an address filling the whole width is still copied
      // completely and terminated.
      char address[L::address::width + 1];
      text_of(address, sizeof address, L::address::ptr(b), L::address::width);
      const NB_ULONG count = L::num_sessions::get(b);
      for (NB_ULONG i = 0; i < count; ++i) {
        const unsigned char *s = b + L::session_offset + L::session_len * i;
        std::memset(first, 0, sizeof first);
        std::memset(second, 0, sizeof second);
        vga_print_msg(first, kText, vga_msg(VMSG(285)), "s i", address,
                      static_cast<int>(VGA_TN_SESS_ENTRY::number::get(s)));
        vga_print_msg(second, kText, vga_msg(VMSG(279)), "es", 8, VGA_TN_SESS_ENTRY::lu_name::ptr(s));
        if (log) write_0008(1, first, second, vcb);
      }
      return 1;
    }
    case NAP_DEFINE_RJE_WKSTN: {
      typedef UPD_DEFINE_RJE_WKSTN L;
      // Five names of 8 bytes lie back to back; the last starts at offset 32 and ends at 40.
      const unsigned char *n = L::lu_names::ptr(b);
      vga_print_msg(first, kText, vga_msg(VMSG(284)), "cs", 4, L::wkstn_name::ptr(b));
      vga_print_msg(second, kText, vga_msg(VMSG(277)), "es es es es es", 8, n, 8, n + 8, 8, n + 16, 8, n + 24, 8,
                    n + 32);
      if (log) write_0008(2, first, second, vcb);
      return 1;
    }
    case NAP_DEFINE_TN3270_ASSOCIATION: {
      typedef UPD_DEFINE_TN3270_ASSOCIATION L;
      vga_print_msg(first, kText, vga_msg(VMSG(286)), "es es", 8, L::display_lu::ptr(b), 8, L::printer_lu::ptr(b));
      // Display and printer LU share one text here, so this record has its own message with a
      // single string instead of going through write_0008.
      if (log) {
        nba_pd_print_exception(VGA_PD_000C, 0, "s x x lx", first, static_cast<int>(vcb->opcode),
                               static_cast<int>(vcb->primary_rc), vcb->secondary_rc);
      }
      return 1;
    }
    default:
      return 0;
  }
}

// Handles the same seven opcodes as vga_report_failed_update; a new update verb has to be added to
// both, or one of its outcomes will return 0.
NB_USHORT vga_apply_update(VGA_WORK *work, VGA_NODE *node) {
  // The same processors that apply another administrator's copy of the
  // verb, so the store ends the same whoever redefined it.
  switch (vga_vcb(work->vcb)->opcode) {
    case NAP_DEFINE_DOWNSTREAM_LU: vga_process_def_down_lu(work, node, nullptr); return 1;
    case NAP_DELETE_DOWNSTREAM_LU: vga_process_del_down_lu(work, node); return 1;
    // The user and RJE processors take no node, in line with their verbs going to the domain
    // configuration file.
    case NAP_DEFINE_EMULATOR_USER: vga_process_def_user(work, nullptr); return 1;
    case NAP_DEFINE_TN3270_ACCESS: vga_process_def_tn_access(work, node, nullptr); return 1;
    case NAP_DEFINE_RJE_WKSTN: vga_process_def_rje_wkstn(work, nullptr); return 1;
    case NAP_DEFINE_TN3270_ASSOCIATION: vga_process_def_tn_assoc(work, node, nullptr); return 1;
    case NAP_DELETE_TN3270_ASSOCIATION: vga_process_del_tn_assoc(work, node); return 1;
    default: return 0;
  }
}
