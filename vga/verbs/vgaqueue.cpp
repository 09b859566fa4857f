// The verb queue and the dispatch of completions: every verb goes through
// gvga_nof_queue; answers find their entry, and blocks that no entry holds
// (indications and copies of other administrators' verbs) go to
// vga_route_indication.
#include <Xm/Xm.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/base/nba.h"
#include "platform/nof/nof.h"
#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vgaqueue.h"

// ================================================================ verb queue
//
// Every verb goes through gvga_nof_queue: it is sent at once unless a verb of
// the same target whose requester was purged is still outstanding (the purge
// fence); a disconnect never waits.  Verbs the library completes at once wait
// on gvga_immediate_nof_queue until the main loop completes them.


NB_LQE gvga_nof_queue = {&gvga_nof_queue, &gvga_nof_queue};
NB_LQE gvga_immediate_nof_queue = {&gvga_immediate_nof_queue, &gvga_immediate_nof_queue};
NB_USHORT gvga_shutting_down = 0;

namespace {
VGA_QUEUE_ENTRY *entry_of(NB_LQE *link) { return NB_LIST_ENTRY(link, VGA_QUEUE_ENTRY, link); }

NB_USHORT vcb_opcode(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb)->opcode; }

void wake_main_loop() {
  if (gvga_app_context) XtAppAddTimeOut(gvga_app_context, 0, vga_null_timeout_proc, nullptr);
}

// Hands an entry to the NOF library.  Returns true when it completed at once.
bool send_entry(VGA_QUEUE_ENTRY *entry) {
  entry->issued = 1;
  NB_USHORT rc = nof_async_version(2, entry->target, entry->vcb, vga_nof_verb_callback, entry->correlator);
  return rc == NOF_COMPLETED_SYNC;
}

VGA_QUEUE_ENTRY *find_entry(NB_LQE *queue, const void *vcb) {
  for (NB_LQE *l = nb_list_first(queue); l; l = nb_list_next(queue, l)) {
    if (entry_of(l)->vcb == vcb) return entry_of(l);
  }
  return nullptr;
}

bool purged_outstanding(NB_ULONG target) {
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
    VGA_QUEUE_ENTRY *e = entry_of(l);
    if (e->target == target && e->proc == nullptr) return true;
  }
  return false;
}

// Sends every held verb of a target in queue order.  A send that completes
// at once runs its completion at once, which may purge or queue entries, so
// the scan starts again from the head after each send.
void release_held(NB_ULONG target) {
  for (;;) {
    VGA_QUEUE_ENTRY *held = nullptr;
    for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
      VGA_QUEUE_ENTRY *e = entry_of(l);
      if (e->target == target && e->issued == 0) {
        held = e;
        break;
      }
    }
    if (held == nullptr) return;
    if (send_entry(held)) vga_nof_verb_callback(held->target, held->vcb, held->correlator, 0);
    if (purged_outstanding(target)) return;  // a completion purged again: wait for that answer
  }
}

}  // namespace

void vga_null_timeout_proc(XtPointer, XtIntervalId *) {}

void vga_init_verb_queues() {
  nb_list_init(&gvga_nof_queue);
  nb_list_init(&gvga_immediate_nof_queue);
}

NB_USHORT vga_queue_verb(NB_ULONG target, void *vcb, NB_ULONG correlator, VGA_COMPLETION_PROC proc) {
  VGA_QUEUE_ENTRY *entry = static_cast<VGA_QUEUE_ENTRY *>(std::calloc(1, sizeof(VGA_QUEUE_ENTRY)));
  if (entry == nullptr) return 0;
  entry->target = target;
  entry->vcb = vcb;
  entry->correlator = correlator;
  entry->proc = proc;
  nb_list_add_tail(&gvga_nof_queue, &entry->link);
  if (vcb_opcode(vcb) != NAP_DISCONNECT_NODE && purged_outstanding(target)) {
    return 1;  // held behind a purged verb of its target
  }
  if (send_entry(entry)) {
    nb_list_remove(&entry->link);
    nb_list_add_tail(&gvga_immediate_nof_queue, &entry->link);
    wake_main_loop();
  }
  return 1;
}

void vga_purge_verb_queue(NB_ULONG target, NB_USHORT opcode, void *vcb, NB_ULONG correlator,
                          VGA_COMPLETION_PROC proc) {
  NB_LQE *l = nb_list_first(&gvga_nof_queue);
  while (l) {
    NB_LQE *next = nb_list_next(&gvga_nof_queue, l);
    VGA_QUEUE_ENTRY *e = entry_of(l);
    bool match = (target == 0 || e->target == target) && (opcode == 0 || vcb_opcode(e->vcb) == opcode) &&
                 (vcb == nullptr || e->vcb == vcb) && (correlator == 0 || e->correlator == correlator) &&
                 (proc == nullptr || e->proc == proc);
    if (match) {
      if (e->issued) {
        e->proc = nullptr;  // its answer is dropped; later verbs of its target wait for it
      } else {
        nb_list_remove(&e->link);
        vga_free_vcb(e->vcb);
        std::free(e);
      }
    }
    l = next;
  }
}

void vga_nof_verb_callback(NB_ULONG target, void *vcb, NB_ULONG correlator, NB_ULONG) {
  if (gvga_top_level) XmUpdateDisplay(gvga_top_level);
  VGA_WORK work{target, vcb, correlator};
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  if (head->primary_rc == NAP_INDICATION && head->secondary_rc == VGA_SEC_FATAL_INDICATION) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // A block the program queued is the answer to that verb, whatever its
  // return codes: primary NAP_INDICATION on one of its own blocks still
  // completes it, or its entry would never leave the queue.  Everything
  // else is an indication or the copy of a verb issued elsewhere (the SNA
  // network file indication whatever its return codes).
  VGA_QUEUE_ENTRY *entry = find_entry(&gvga_nof_queue, vcb);
  if (entry == nullptr) entry = find_entry(&gvga_immediate_nof_queue, vcb);
  if (entry == nullptr) {
    if (vga_is_indication_opcode(head->opcode) || head->opcode == VGA_OPC_SNA_NET_INDICATION ||
        head->primary_rc == NAP_INDICATION) {
      vga_route_indication(&work);
      return;
    }
    V0_ASSERT(FALSE);
    return;
  }
  V0_ASSERT(entry->issued);
  nb_list_remove(&entry->link);
  bool gone = head->primary_rc == VGA_RC_UNSUCCESSFUL && head->secondary_rc == VGA_SEC_NODE_SOFTWARE_GONE;
  if (entry->proc) {
    if (!gone) {
      entry->proc(&work);
    } else if (gvga_shutting_down && gvga_exit_code == 0) {
      // The node software went away during the orderly shut-down: nothing is
      // left to close or disconnect, so the run ends.
      VGA_SET_EXIT(VGA_EXIT_ORDERLY, 0);
    }
  } else if (!purged_outstanding(entry->target)) {
    release_held(entry->target);
  }
  vga_free_vcb(entry->vcb);
  std::free(entry);
}

void vga_complete_immediate_verbs() {
  while (gvga_exit_code == 0 && !nb_list_empty(&gvga_immediate_nof_queue)) {
    VGA_QUEUE_ENTRY *e = entry_of(nb_list_first(&gvga_immediate_nof_queue));
    vga_nof_verb_callback(e->target, e->vcb, e->correlator, 0);
  }
}

void vga_free_verb_queues() {
  for (NB_LQE *queue : {&gvga_nof_queue, &gvga_immediate_nof_queue}) {
    while (NB_LQE *l = nb_list_first(queue)) {
      VGA_QUEUE_ENTRY *e = entry_of(l);
      nb_list_remove(l);
      vga_free_vcb(e->vcb);
      std::free(e);
    }
  }
}

unsigned char *vga_get_querybuf(NB_ULONG size) {
  return static_cast<unsigned char *>(std::malloc(size ? size : gvga_querybuf_size));
}

void vga_free_querybuf(void *vcb) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  const VNV_VERB_ENTRY *verbtab = vnv_verb_search(head->opcode, head->format, 0);
  if (verbtab == nullptr) {
    V0_ASSERT(verbtab != NULL);
    return;
  }
  if ((verbtab->bytes[10] & VNV_FLAG_BUFFER) && head->opcode != VGA_OPC_2060) {
    NAP_LIST_HEAD *list = static_cast<NAP_LIST_HEAD *>(vcb);
    if ((head->opcode == NAP_QUERY_USERID_PASSWORD || head->opcode == NAP_QUERY_LU_LU_PASSWORD ||
         head->opcode == NAP_QUERY_TN3270_SSL_LDAP) &&
        list->buf_ptr) {
      // Their entries carry the stored passwords (the LDAP password of the
      // SSL and LDAP settings too): nothing of them stays in the freed
      // buffer.
      volatile unsigned char *p = list->buf_ptr;
      for (NB_ULONG i = 0; i < list->buf_size; ++i) p[i] = 0;
    }
    std::free(list->buf_ptr);
    list->buf_ptr = nullptr;
  }
}

void *vga_alloc_vcb(std::size_t size) { return std::calloc(1, size); }

unsigned char *vga_new_verb(NB_USHORT opcode, std::size_t size) {
  unsigned char *block = static_cast<unsigned char *>(vga_alloc_vcb(size));
  if (block != nullptr) static_cast<VERB_CONTROL_BLOCK *>(static_cast<void *>(block))->opcode = opcode;
  return block;
}

NB_USHORT vga_send_verb(void *vcb, NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC proc) {
  if (vcb == nullptr) return 0;
  if (vga_queue_verb(target, vcb, correlator, proc)) return 1;
  vga_free_vcb(vcb);
  return 0;
}

namespace {
// The verbs that carry a password: its bytes are wiped before the block is
// freed (after the completion, by a refused queueing, or at exit).
void wipe_secrets(void *vcb) {
  unsigned char *b = static_cast<unsigned char *>(vcb);
  std::size_t off = 0, len = 0;
  switch (static_cast<const VERB_CONTROL_BLOCK *>(vcb)->opcode) {
    case NAP_DEFINE_USERID_PASSWORD:
      off = VGA_DEF_USERID_PASSWORD_LAYOUT::password::off;
      len = VGA_DEF_USERID_PASSWORD_LAYOUT::password::width;
      break;
    case NAP_DEFINE_LU_LU_PASSWORD:
      off = VGA_DEF_LU_LU_PASSWORD_LAYOUT::part_102::off;
      len = VGA_DEF_LU_LU_PASSWORD_LAYOUT::part_102::width;
      break;
    case NAP_DEFINE_TN3270_SSL_LDAP:
      // The settings at 12 carry the LDAP password at their offset 1286.
      off = VGA_DEF_TN_SSL_LDAP_LAYOUT::data::off + VGA_TN_SSL_LDAP_ENTRY::ldap_password::off;
      len = VGA_TN_SSL_LDAP_ENTRY::ldap_password::width;
      break;
    default: return;
  }
  volatile unsigned char *p = b + off;
  for (std::size_t i = 0; i < len; ++i) p[i] = 0;
}
}  // namespace

void vga_free_vcb(void *vcb) {
  if (vcb == nullptr) return;
  vga_free_querybuf(vcb);
  wipe_secrets(vcb);
  std::free(vcb);
}
