// Marks of the definitions that name an LU being renamed, their updates in
// batches, and the completion of each update verb.
#include "vga/store/vgadsmrk.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "nof/vganap.h"

namespace {

// ---------------------------------------------------------------- lookups
// The LU 0 to 3 of that name on that node, when it is being renamed.  The
// dependants that live on a node (downstream LUs, TN3270 associations and
// access records) can only name an LU of their own node.
bool lu_renamed_on_node(const unsigned char *name, const VGA_NODE *node) {
  if (gvga_system == nullptr || node == nullptr) return false;
  // Both parts of the key are filled, so the search looks for the LU of this one node; an LU of
  // the same name on another node does not count, even when it is being renamed.
  VGA_LU_KEY key{name, node->name};
  const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
  return lu != nullptr && lu->name_change != 0;
}

// Whether any LU 0 to 3 of that name, on any node, is being renamed.  The
// domain-wide definitions (emulator users, RJE workstations) do not say which
// node they mean, and the domain LU tree holds one record per node for a
// name; every one of them is examined, not just the first found.
bool any_lu_renamed(const unsigned char *name) {
  if (gvga_system == nullptr) return false;
  // The key carries no node name, so the search may land on any of the records that share the LU
  // name. With records for nodes A, B and C it can return B; the walk back then starts the scan at
  // A, so a rename pending only on A or only on C is still seen.
  VGA_LU_KEY key{name, nullptr};
  VGA_LU03 *lu = static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
  if (lu == nullptr) return false;
  // Back to the first record of that name.
  for (VGA_LU03 *prev = static_cast<VGA_LU03 *>(ntl_avl_prev(&lu->leaf));
       prev != nullptr && vga_compare_ebc8(prev->lu_key.lu_name, name) == 0;
       prev = static_cast<VGA_LU03 *>(ntl_avl_prev(&prev->leaf))) {
    lu = prev;
  }
  for (; lu != nullptr && vga_compare_ebc8(lu->lu_key.lu_name, name) == 0;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    if (lu->name_change) return true;
  }
  return false;
}

// The new name of the changed record (8 bytes EBCDIC).
const unsigned char *changed_name(const void *changed) {
  // The three record kinds are told apart by reading lu_type through VGA_DEPLU, so each must hold
  // that field at the same place. The result points into the record itself, which therefore has to
  // stay in place while an update function still uses the name.
  switch (static_cast<const VGA_DEPLU *>(changed)->lu_type) {
    case VGA_DEPLU_TYPE_POOL:
      return static_cast<const VGA_SYS_POOL *>(changed)->name;
    case VGA_DEPLU_TYPE_LU62:
      return VGA_LU62_ENTRY::name::ptr(static_cast<const VGA_LU62 *>(changed)->vcb);
    default:
      return VGA_LU03_ENTRY::name::ptr(static_cast<const VGA_LU03 *>(changed)->vcb);
  }
}

bool is_pool(const void *changed) { return static_cast<const VGA_DEPLU *>(changed)->lu_type == VGA_DEPLU_TYPE_POOL; }

// The model byte of an LU 0 to 3 (255 for anything else).
NB_UCHAR lu_model(const void *changed) {
  // Pools and LU 6.2 records give 255 as well, which the update functions turn into their default
  // type byte of 2.
  if (static_cast<const VGA_DEPLU *>(changed)->lu_type != VGA_DEPLU_TYPE_LU03) return 255;
  return VGA_LU03_ENTRY::model::get(static_cast<const VGA_LU03 *>(changed)->vcb);
}

template <class T>
T *first_of(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
template <class T>
T *next_of(NTL_AVL_NODE *leaf) {
  return static_cast<T *>(ntl_avl_next(leaf));
}

// The step to the next record reads var->leaf after the body has run, so a body must not free the
// current record or take it out of the tree. The leaf argument is there for the reader; the
// expansion uses the member of that name.
#define FOR_EACH(T, var, tree, leaf) for (T *var = first_of<T>(tree); var != nullptr; var = next_of<T>(&var->leaf))

bool session_of_type(const VGA_USER_SESSION *s, NB_USHORT type) {
  return VGA_USER_SESSION_ENTRY::session_type::get(s->vcb) == type;
}

// The failure of a verb that could not be built or queued.
NB_LONG update_failed(NB_LONG queued) {
  // The result is the number of verbs queued before the failure, without the one that failed, so
  // those earlier verbs can still be matched with their completions.
  VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return queued;
}

}  // namespace

// ================================================================ marks
NB_USHORT vga_mark_dslus(VGA_NODE *node) {
  if (node == nullptr) return 0;
  NB_USHORT any = 0;
  FOR_EACH(VGA_DOWN_PU, pu, node->down_pu_tree, leaf) {
    // Each mark and count is worked out afresh, so a second call replaces the result of the first.
    // mark_count holds the number of marked LUs under this PU, and the update and unmark functions
    // skip a PU where it is 0; it has to stay in step with the marks.
    pu->mark_count = 0;
    FOR_EACH(VGA_DOWN_LU, lu, pu->lu_tree, leaf) {
      lu->update_mark = lu_renamed_on_node(VGA_DOWN_LU_ENTRY::host_lu::ptr(lu->vcb), node) ? 1 : 0;
      if (lu->update_mark) {
        pu->mark_count += 1;
        any = 1;
      }
    }
  }
  return any;
}

NB_USHORT vga_mark_rje_wkstns() {
  if (gvga_system == nullptr) return 0;
  NB_USHORT any = 0;
  FOR_EACH(VGA_RJE_WKSTN, rje, gvga_system->rje_tree, leaf) {
    const NB_USHORT count = vga_rje_lu_count(rje);
    for (NB_USHORT i = 0; i < count; ++i) {
      if (any_lu_renamed(VGA_RJE_WKSTN_ENTRY::lu_names::ptr(rje->vcb) + 8 * i)) {
        // Bit i stands for the i-th 8-byte name of the workstation: renamed names at positions 0
        // and 2 give 1 | 4 = 5. Bits are only added here, so marks from an earlier call stay until
        // an update or unmark clears them. The marks are held in an NB_UCHAR, so positions 0 to 7
        // are what it can record.
        rje->update_marks = static_cast<NB_UCHAR>(rje->update_marks | (1u << i));
        any = 1;
      }
    }
  }
  return any;
}

NB_USHORT vga_mark_tn_assocs(VGA_NODE *node, NB_USHORT *display, NB_USHORT *printer) {
  *display = 0;
  *printer = 0;
  // Both results are cleared before this test, so the caller can read them even when there is no
  // node. An association can carry both marks at once, and the update function treats the
  // combinations differently.
  if (node == nullptr) return 0;
  FOR_EACH(VGA_TN_ASSOC, assoc, node->tn_assoc_tree, leaf) {
    if (lu_renamed_on_node(VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb), node)) {
      assoc->display_mark = 1;
      *display = 1;
    }
    if (lu_renamed_on_node(VGA_TN_ASSOC_ENTRY::printer_lu::ptr(assoc->vcb), node)) {
      assoc->printer_mark = 1;
      *printer = 1;
    }
  }
  return (*display || *printer) ? 1 : 0;
}

NB_USHORT vga_mark_tn_clients(VGA_NODE *node, NB_USHORT *lu_flag, NB_USHORT *lu2_flag) {
  // The two flags are only ever raised here, never cleared, so the caller has to set them to 0
  // first; this also lets results of several calls be gathered in the same pair.
  if (node == nullptr) return 0;
  NB_USHORT any = 0;
  FOR_EACH(VGA_TN_CLIENT, client, node->tn_client_tree, leaf) {
    client->mark_count = 0;
    FOR_EACH(VGA_TN_SESS, sess, client->sess_tree, leaf) {
      sess->lu_mark = lu_renamed_on_node(VGA_TN_SESS_ENTRY::lu_name::ptr(sess->vcb), node) ? 1 : 0;
      sess->lu2_mark = lu_renamed_on_node(VGA_TN_SESS_ENTRY::lu2_name::ptr(sess->vcb), node) ? 1 : 0;
      if (sess->lu_mark) *lu_flag = 1;
      if (sess->lu2_mark) *lu2_flag = 1;
      if (sess->lu_mark || sess->lu2_mark) {
        // The count is of sessions, not of names: a session whose two LU names are both renamed
        // adds 1, because the update sends it as one entry.
        client->mark_count += 1;
        any = 1;
      }
    }
  }
  return any;
}

NB_USHORT vga_mark_sessions(NB_USHORT type, VGA_NODE *node, const unsigned char *partner_alias) {
  if (gvga_system == nullptr || (type != VGA_MARK_3270 && type != VGA_MARK_5250)) return 0;
  NB_USHORT any = 0;
  FOR_EACH(VGA_USER, user, gvga_system->user_tree, leaf) {
    // Each user has a separate count for each session type, while the sessions of both types share
    // the field update_mark. Choosing the count by reference lets one loop serve both types.
    NB_LONG &count = type == VGA_MARK_3270 ? user->marked_3270 : user->marked_5250;
    count = 0;
    FOR_EACH(VGA_USER_SESSION, s, user->session_tree, leaf) {
      // Sessions of the other type keep their marks, so marking 5250 sessions does not disturb
      // 3270 marks made before.
      if (!session_of_type(s, type)) continue;
      bool mark = false;
      // For 3270 sessions only the LU name matters, and node and partner_alias are ignored. For
      // 5250 sessions a given partner alias takes precedence; without one the session's local
      // alias is looked up on the node, and with neither nothing is marked.
      if (type == VGA_MARK_3270) {
        mark = any_lu_renamed(VGA_USER_SESSION_ENTRY::lu_name::ptr(s->vcb));
      } else if (partner_alias != nullptr) {
        mark = std::memcmp(VGA_USER_SESSION_ENTRY::partner_lu_alias::ptr(s->vcb), partner_alias, 8) == 0;
      } else if (node != nullptr) {
        const VGA_LU62 *lu = static_cast<const VGA_LU62 *>(
            ntl_avl_find(&node->lu62_alias_tree, VGA_USER_SESSION_ENTRY::local_lu_alias::ptr(s->vcb)));
        mark = lu != nullptr && lu->name_change != 0;
      }
      s->update_mark = mark ? 1 : 0;
      if (mark) {
        count += 1;
        any = 1;
      }
    }
  }
  return any;
}

// ================================================================ unmarks
void vga_unmark_dslus(VGA_NODE *node) {
  if (node == nullptr) return;
  FOR_EACH(VGA_DOWN_PU, pu, node->down_pu_tree, leaf) {
    // Relies on the count kept by the mark and update functions: 0 means no LU under this PU
    // carries a mark, so its LU tree need not be walked.
    if (pu->mark_count == 0) continue;
    FOR_EACH(VGA_DOWN_LU, lu, pu->lu_tree, leaf) lu->update_mark = 0;
    pu->mark_count = 0;
  }
}

void vga_unmark_rje_wkstns() {
  if (gvga_system == nullptr) return;
  FOR_EACH(VGA_RJE_WKSTN, rje, gvga_system->rje_tree, leaf) rje->update_marks = 0;
}

void vga_unmark_tn_assocs(VGA_NODE *node) {
  if (node == nullptr) return;
  // Associations have no count to consult, so every one on the node is visited.
  FOR_EACH(VGA_TN_ASSOC, assoc, node->tn_assoc_tree, leaf) {
    assoc->display_mark = 0;
    assoc->printer_mark = 0;
  }
}

void vga_unmark_tn_clients(VGA_NODE *node) {
  if (node == nullptr) return;
  FOR_EACH(VGA_TN_CLIENT, client, node->tn_client_tree, leaf) {
    if (client->mark_count <= 0) continue;
    FOR_EACH(VGA_TN_SESS, sess, client->sess_tree, leaf) {
      sess->lu_mark = 0;
      sess->lu2_mark = 0;
    }
    client->mark_count = 0;
  }
}

void vga_unmark_sessions(NB_USHORT type) {
  if (gvga_system == nullptr || (type != VGA_MARK_3270 && type != VGA_MARK_5250)) return;
  FOR_EACH(VGA_USER, user, gvga_system->user_tree, leaf) {
    NB_LONG &count = type == VGA_MARK_3270 ? user->marked_3270 : user->marked_5250;
    if (count <= 0) continue;
    FOR_EACH(VGA_USER_SESSION, s, user->session_tree, leaf) {
      // The type test keeps the marks of the other session type, whose own count is not touched
      // here either.
      if (session_of_type(s, type)) s->update_mark = 0;
    }
    count = 0;
  }
}

// ================================================================ updates
void vga_init_update_batch(VGA_UPDATE_BATCH *batch) {
  // Must be done before the first completion of a batch. success starts at 1 and a single failed
  // verb turns it to 0 for the whole batch.
  batch->outstanding = 0;
  batch->success = 1;
}

NB_LONG vga_update_dslus(const void *changed, VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  NB_LONG queued = 0;
  if (node == nullptr || changed == nullptr) return 0;
  const unsigned char *name = changed_name(changed);
  FOR_EACH(VGA_DOWN_PU, pu, node->down_pu_tree, leaf) {
    if (pu->mark_count == 0) continue;
    FOR_EACH(VGA_DOWN_LU, lu, pu->lu_tree, leaf) {
      if (!lu->update_mark) continue;
      // The old definition is deleted before the new one is queued, so each marked LU costs two
      // verbs: three marked LUs return 6. If the define cannot be queued, the delete is already
      // counted and the LU keeps its mark.
      if (!vga_queue_update_delete_dslu(lu, node, correlator, completion)) return update_failed(queued);
      ++queued;
      if (!vga_queue_update_define_dslu(lu, name, node, correlator, completion)) return update_failed(queued);
      ++queued;
      lu->update_mark = 0;
      if (pu->mark_count > 0) pu->mark_count -= 1;
    }
  }
  return queued;
}

NB_LONG vga_update_rje_wkstns(const void *changed, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  NB_LONG queued = 0;
  if (gvga_system == nullptr || changed == nullptr) return 0;
  const unsigned char *name = changed_name(changed);
  FOR_EACH(VGA_RJE_WKSTN, rje, gvga_system->rje_tree, leaf) {
    if (rje->update_marks == 0) continue;
    unsigned char names[VGA_RJE_WKSTN_ENTRY::lu_names::width];
    // The names are changed in a local copy, so the stored entry keeps the old ones while the verb
    // is under way; vga_process_update applies the result only when the verb succeeds.
    VGA_RJE_WKSTN_ENTRY::lu_names::get(rje->vcb, names);
    const NB_USHORT count = vga_rje_lu_count(rje);
    for (NB_USHORT i = 0; i < count; ++i) {
      // Only marked positions are overwritten. With marks 5 and names A, B, C, the new name N
      // gives N, B, N, and one verb carries the whole list.
      if (rje->update_marks & (1u << i)) std::memcpy(names + 8 * i, name, 8);
    }
    if (!vga_queue_update_define_rje(rje, names, correlator, completion)) return update_failed(queued);
    ++queued;
    rje->update_marks = 0;
  }
  return queued;
}

NB_LONG vga_update_tn_assocs(const void *changed, VGA_NODE *node, NB_ULONG correlator,
                             VGA_COMPLETION_PROC completion) {
  NB_LONG queued = 0;
  if (node == nullptr || changed == nullptr) return 0;
  const unsigned char *name = changed_name(changed);
  FOR_EACH(VGA_TN_ASSOC, assoc, node->tn_assoc_tree, leaf) {
    // A new display LU name needs a delete of the old association and a define under the new name,
    // two verbs in that order. The printer name goes along in the same define when it is marked
    // too, so both marks together still cost two verbs.
    if (assoc->display_mark) {
      if (!vga_queue_update_delete_tn_assoc(assoc, node, correlator, completion)) return update_failed(queued);
      ++queued;
      if (!vga_queue_update_define_tn_assoc(assoc, name, assoc->printer_mark ? name : nullptr, node, correlator,
                                            completion)) {
        return update_failed(queued);
      }
      ++queued;
    } else if (assoc->printer_mark) {
      // With only the printer LU renamed the display name stays as it is, so a define alone is
      // enough and one verb is counted.
      if (!vga_queue_update_define_tn_assoc(assoc, VGA_TN_ASSOC_ENTRY::display_lu::ptr(assoc->vcb), name, node,
                                            correlator, completion)) {
        return update_failed(queued);
      }
      ++queued;
    } else {
      continue;
    }
    assoc->display_mark = 0;
    assoc->printer_mark = 0;
  }
  return queued;
}

NB_LONG vga_update_tn_clients(const void *changed, VGA_NODE *node, NB_ULONG correlator,
                              VGA_COMPLETION_PROC completion) {
  constexpr std::size_t kSess = VGA_TN_SESS_ENTRY::size;
  NB_LONG queued = 0;
  if (node == nullptr || changed == nullptr) return 0;
  const unsigned char *name = changed_name(changed);
  const NB_UCHAR model = lu_model(changed);
  // A pool or an LU without a model gives 2; an LU 0 to 3 passes on its own model byte, so model 4
  // gives 4.
  const NB_UCHAR type_byte = (is_pool(changed) || model >= 255) ? 2 : model;
  unsigned char *staged = nullptr;
  FOR_EACH(VGA_TN_CLIENT, client, node->tn_client_tree, leaf) {
    if (client->mark_count <= 0) continue;
    // The buffer is allocated at the first client with marks and reused for later clients and
    // batches. Without any marked client it stays null, which free accepts.
    if (staged == nullptr) {
      staged = static_cast<unsigned char *>(std::malloc(kSess * VGA_UPDATE_MAX_SESSIONS));
      if (staged == nullptr) return update_failed(queued);
    }
    // The position in the tree is kept outside the while loop, so each batch goes on where the
    // last one stopped. If the limit were 10, a client with 23 marked sessions would be sent as
    // 10, 10 and 3.
    VGA_TN_SESS *sess = first_of<VGA_TN_SESS>(client->sess_tree);
    VGA_TN_SESS *placed[VGA_UPDATE_MAX_SESSIONS];
    while (client->mark_count > 0) {
      NB_ULONG n = 0;
      for (; sess != nullptr && n < VGA_UPDATE_MAX_SESSIONS; sess = next_of<VGA_TN_SESS>(&sess->leaf)) {
        if (!sess->lu_mark && !sess->lu2_mark) continue;
        unsigned char *out = staged + kSess * n;
        // The whole entry is copied first, so fields other than the renamed ones go out with their
        // present values.
        std::memcpy(out, sess->vcb, kSess);
        if (sess->lu_mark) {
          // The model byte describes the session's display LU: only a
          // renamed display LU changes it.
          VGA_TN_SESSION_ENTRY::lu_model::set(out, type_byte);
          std::memcpy(out + VGA_TN_SESS_ENTRY::lu_name::off, name, 8);
        }
        if (sess->lu2_mark) std::memcpy(out + VGA_TN_SESS_ENTRY::lu2_name::off, name, 8);
        placed[n++] = sess;
      }
      if (n == 0) {
        client->mark_count = 0;  // the count named sessions that are gone
        break;
      }
      // The buffer is filled again for the next batch and freed at the end, so the callee must
      // have finished with it when it returns.
      if (!vga_queue_update_define_tn_access(client, staged, n, node, correlator, completion)) {
        std::free(staged);
        return update_failed(queued);
      }
      ++queued;
      // Only the sessions sent lose their marks.
      for (NB_ULONG i = 0; i < n; ++i) {
        placed[i]->lu_mark = 0;
        placed[i]->lu2_mark = 0;
      }
      client->mark_count -= static_cast<NB_LONG>(n);
      if (client->mark_count < 0) client->mark_count = 0;
    }
  }
  std::free(staged);
  return queued;
}

NB_LONG vga_update_sessions(const void *changed, const VGA_LU62 *lu62, const VGA_REM_PLU *rem_plu,
                            NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  typedef VGA_USER_SESSION_ENTRY S;
  NB_LONG queued = 0;
  if (gvga_system == nullptr) return 0;
  // The caller chooses the session type by its arguments: a changed LU or pool means 3270
  // sessions, a null one means 5250 sessions, renamed by local LU or by partner LU.
  const NB_USHORT type = changed != nullptr ? VGA_MARK_3270 : VGA_MARK_5250;
  const unsigned char *name = changed != nullptr ? changed_name(changed) : nullptr;
  NB_UCHAR type_byte = 2;
  if (changed != nullptr && !is_pool(changed)) {
    const NB_UCHAR model = lu_model(changed);
    // The default of 2 stays for a pool and for the model values 0x20 and 255; another model, such
    // as 3, is passed on unchanged.
    if (model != 0x20 && model != 255) type_byte = model;
  }
  // When lu62 is given it decides the new alias and rem_plu is not read; otherwise rem_plu is
  // required. The test comes before anything is allocated or queued.
  if (type == VGA_MARK_5250 && lu62 == nullptr) {
    V0_ASSERT(rem_plu != NULL);
    if (rem_plu == nullptr) return 0;
  }
  unsigned char *staged = nullptr;
  FOR_EACH(VGA_USER, user, gvga_system->user_tree, leaf) {
    NB_LONG &count = type == VGA_MARK_3270 ? user->marked_3270 : user->marked_5250;
    if (count <= 0) continue;
    if (staged == nullptr) {
      staged = static_cast<unsigned char *>(std::malloc(S::size * VGA_UPDATE_MAX_SESSIONS));
      if (staged == nullptr) return update_failed(queued);
    }
    VGA_USER_SESSION *s = first_of<VGA_USER_SESSION>(user->session_tree);
    VGA_USER_SESSION *placed[VGA_UPDATE_MAX_SESSIONS];
    while (count > 0) {
      NB_ULONG n = 0;
      for (; s != nullptr && n < VGA_UPDATE_MAX_SESSIONS; s = next_of<VGA_USER_SESSION>(&s->leaf)) {
        if (!s->update_mark || !session_of_type(s, type)) continue;
        unsigned char *out = staged + S::size * n;
        std::memcpy(out, s->vcb, S::size);
        if (type == VGA_MARK_3270) {
          S::lu_model::set(out, type_byte);
          S::lu_name::set(out, name);
        } else if (lu62 != nullptr) {
          S::local_lu_alias::set(out, VGA_LU62_ENTRY::alias::ptr(lu62->vcb));
        } else {
          // The partner's alias as its definition holds it.
          constexpr std::size_t kAlias = VGA_PARTNER_LU_DEF_ENTRY::def_plu_alias::off -
                                         VGA_PARTNER_LU_DEF_ENTRY::definition::off;
          static_assert(kAlias + 8 <= VGA_PLU_DEFN::size, "the alias lies in the stored definition");
          // defn starts at the definition part and not at the start of the full entry, so the
          // offset is taken relative to that part: a definition at 40 with its alias at 60 would
          // give 20.
          S::partner_lu_alias::set(out, rem_plu->defn + kAlias);
        }
        placed[n++] = s;
      }
      // The walk has reached the end of the tree with the count still above 0. Without leaving
      // here the loop would never finish, since no further session can lower the count.
      if (n == 0) {
        count = 0;  // the count named sessions that are gone
        break;
      }
      if (!vga_queue_update_define_user(user, staged, n, correlator, completion)) {
        std::free(staged);
        return update_failed(queued);
      }
      ++queued;
      // Only the sessions sent lose their marks.
      for (NB_ULONG i = 0; i < n; ++i) placed[i]->update_mark = 0;
      count -= static_cast<NB_LONG>(n);
      if (count < 0) count = 0;
    }
  }
  std::free(staged);
  return queued;
}

// ================================================================ completion
void vga_failed_update_cb(NB_ULONG dialog_handle) {
  // The dialog is passed as a handle because it may have been closed while the error box was up; a
  // handle that no longer validates, or 0 when there was no dialog, closes nothing.
  VGA_DIALOG_DESC *dialog = static_cast<VGA_DIALOG_DESC *>(nba_validate_handle(dialog_handle));
  if (dialog != nullptr) vga_close_children(dialog, 1, 0);
}

void vga_process_update(VGA_WORK *work, VGA_DIALOG_DESC *dialog, NB_USHORT stay_open, VGA_NODE *node,
                        VGA_UPDATE_BATCH *batch) {
  const VERB_CONTROL_BLOCK *vcb = vga_vcb(work->vcb);
  // Runs once for each completed verb. A success is applied to the store at once, even if another
  // verb of the batch has failed, so a failed batch can leave some definitions updated.
  if (vcb->primary_rc == NAP_OK) {
    if (!vga_apply_update(work, node)) V0_ASSERT(FALSE);
  } else {
    batch->success = 0;
    if (!vga_report_failed_update(work->vcb)) V0_ASSERT(FALSE);
  }

  // outstanding has to match the number of verbs queued. With 3 outstanding and the second one
  // failing, the first two calls return below, and the third finds success at 0 and reports the
  // failure once for all.
  batch->outstanding -= 1;
  V0_ASSERT(batch->outstanding >= 0);
  if (batch->outstanding > 0) return;
  batch->outstanding = 0;

  if (!batch->success) {
    // With stay_open set no callback is given and the dialog remains. Otherwise the dialog is
    // closed by the callback of the error box, not here.
    gvga_store_error_box(gvga_main_dialog, VMSG(276), "updatefail", stay_open ? nullptr : vga_failed_update_cb,
                         dialog != nullptr ? dialog->handle : 0, nullptr);
    // Verbs that were never queued leave their marks behind, and a batch may span several kinds,
    // so all kinds are cleared. The calls that take a node do nothing when it is null.
    vga_unmark_sessions(VGA_MARK_3270);
    vga_unmark_sessions(VGA_MARK_5250);
    vga_unmark_tn_clients(node);
    vga_unmark_tn_assocs(node);
    vga_unmark_rje_wkstns();
    vga_unmark_dslus(node);
  } else if (!stay_open && dialog != nullptr) {
    vga_close_children(dialog, 1, 0);
  }
  // With outstanding already 0, this returns the batch to its initial state, so it can be used
  // again without a new call of vga_init_update_batch.
  batch->success = 1;
}
