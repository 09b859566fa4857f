// Deleting from the node window: the Delete command walks the selected
// items of one list in order, asks about one at a time in the window's
// question box, refuses what cannot go, warns about items with dependants,
// queues the delete verbs and, as each completes, lets the store apply it
// and goes on with the next selected item.
//
// Between two steps nothing is kept but the question box's last answer and
// the record handles that the boxes and verbs carry; every answer and
// completion revalidates its handle first.
#include <X11/Intrinsic.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofcf.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "vga/windows/vganodedl.h"
#include "vga/windows/vgawin.h"
#include "vga/verbs/vgaqueue.h"

using vgads::first_of;
using vgads::next_of;

namespace {

// ---------------------------------------------------------------- families
// One value of a box: the argument kind and the bytes it formats.
struct BoxArg {
  // "es" and "cs" go with a byte count in len, "s" with a terminated string; the empty default is
  // for a box that shows no value.
  const char *kinds = "";
  // A negative length marks ptr as a terminated string, which walk() then passes to the dialog
  // without a length; otherwise it is the number of bytes at ptr.
  int len = 0;
  const void *ptr = nullptr;
};

// What a box says: its message, help key and value.
struct Box {
  // 0 means that there is nothing to show: a refusal or warning returns Box{} to let the walk go
  // on to its next check.
  NB_USHORT message = 0;
  const char *help = nullptr;
  BoxArg arg;
};

// The operations that differ between kinds of record, so that walk(), answer(), acknowledged() and
// completed() are written once for the whole window. refusal and warning may be null and are
// tested before the call; next, item, corr, node, question, issue and answer are called or passed
// on untested and must be set. info may be null only where refusal is null, since the refusal box
// is what uses it.
struct Family {
  // Null at the end of the list. It returns unselected records too; walk() does the filtering.
  void *(*next)(void *rec);                  // the next record of the list
  VGA_VIEWER_ITEM *(*item)(void *rec);       // the record's line
  // This handle travels with the boxes and verbs in place of the pointer, so a record that goes
  // away meanwhile is noticed when nba_validate_handle() returns null.
  NBA_HANDLE (*corr)(void *rec);
  // May be null when a parent link is missing; window_of() accepts that, and the walk then ends.
  VGA_NODE *(*node)(void *rec);              // the node the record belongs to
  Box (*refusal)(VGA_NODE *node, void *rec);  // message 0: none
  // Shown even when the walk no longer asks, and it replaces the question: OK on the warning goes
  // straight to issue.
  Box (*warning)(void *rec);                 // message 0: none
  Box (*question)(VGA_NODE *node, void *rec);
  // 0 means that the verb could not be queued, which walk() and answer() turn into a fatal exit.
  NB_USHORT (*issue)(void *rec);             // queues the first delete verb(s)
  VGA_QUESTION_PROC answer;
  VGA_BOX_PROC info;
};

void walk(const Family &f, VGA_NODE *node, void *rec, NB_USHORT ask);

// Looked up afresh at each step rather than kept, because the window can be gone by the time an
// answer or completion arrives; callers must handle null.
VGA_NODEW_DESC *window_of(VGA_NODE *node) { return node ? vga_nodew_of(node) : nullptr; }

void close_question(VGA_NODE *node) {
  VGA_NODEW_DESC *desc = window_of(node);
  if (desc) vga_close_confirm_dialog(&desc->common);
}

// Whether the pane's selected count is exactly one.
bool single_selected(VGA_NODE *node) {
  // Without a window the count stays 0, so the answer is false.
  VGA_NODEW_DESC *desc = window_of(node);
  NB_LONG count = 0;
  if (desc) vga_nodew_get_selection(desc, nullptr, &count, nullptr);
  return count == 1;
}

// One step of the deletion. It starts at rec itself, moves to the first selected record and then
// does one thing: ends, shows a box or queues the delete. It never waits; answer(), acknowledged()
// or completed() calls it again later. With A, B and C listed and B and C selected, a walk from A
// asks about B; OK queues the delete, and its completion walks from C. ask 0 leaves out only the
// question, not the refusal or the warning.
void walk(const Family &f, VGA_NODE *node, void *rec, NB_USHORT ask) {
  VGA_NODEW_DESC *desc = window_of(node);
  // 1. and 2.
  while (rec != nullptr && !f.item(rec)->selected) rec = f.next(rec);
  // Either no selected record is left or the window has gone; close_question() looks the window up
  // again and does nothing in the second case.
  if (rec == nullptr || desc == nullptr) {
    close_question(node);
    return;
  }
  // The boxes below hand this back as the value argument of the answer or info procedure.
  const NB_ULONG value = f.corr(rec);
  // 3.
  Box b = f.refusal ? f.refusal(node, rec) : Box{};
  // The refusal comes before the warning and the question, so the user is never asked to confirm a
  // delete that cannot be done. The question box closes first, and the walk rests until the
  // information box is acknowledged.
  if (b.message != 0) {
    vga_close_confirm_dialog(&desc->common);
    vga_display_info_dialog(&desc->common, b.message, b.help, f.info, value, b.arg.kinds, b.arg.len, b.arg.ptr);
    return;
  }
  // 4.
  b = f.warning ? f.warning(rec) : Box{};
  // The two flags that the question sets for a multiple selection stay 0 here, whatever the count.
  if (b.message != 0) {
    vga_display_confirm_dialog(&desc->common, b.message, b.help, f.answer, value, 0, 0, b.arg.kinds, b.arg.len,
                               b.arg.ptr);
    return;
  }
  // 5.
  if (ask) {
    // The question is built only when it will be shown; its text may depend on the selection, as
    // it does for local LU 6.2s.
    b = f.question(node, rec);
    // Passed for both flags of the confirm dialog: one selected item gives 0 and 0, three give 1
    // and 1.
    const NB_USHORT several = single_selected(node) ? 0 : 1;
    // For example, the LS routing question passes -1 with a message text when the entry has no
    // partner name.
    if (b.arg.len < 0) {  // a text value
      vga_display_confirm_dialog(&desc->common, b.message, b.help, f.answer, value, several, several, b.arg.kinds,
                                 static_cast<const char *>(b.arg.ptr));
    } else {
      vga_display_confirm_dialog(&desc->common, b.message, b.help, f.answer, value, several, several, b.arg.kinds,
                                 b.arg.len, b.arg.ptr);
    }
    return;
  }
  // 6.
  if (!f.issue(rec)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// Serves both the question and the warning box. OK and OK to all do the same here, issuing the
// delete; they differ only later, when go_on() reads the box's last answer to decide whether to
// ask about the next item.
void answer(const Family &f, NB_ULONG value, NB_USHORT reply, VGA_DIALOG_DESC *desc) {
  void *rec = nba_validate_handle(value);
  // A vanished record, Cancel or a reply that is none of the known ones ends the walk; items
  // deleted before this stay deleted.
  if (rec == nullptr || reply == VGA_ANSWER_CANCEL || (reply != VGA_ANSWER_OK && reply != VGA_ANSWER_OK_TO_ALL &&
                                                       reply != VGA_ANSWER_NO)) {
    if (desc) vga_close_confirm_dialog(desc);
    return;
  }
  // No skips this item alone. The walk must start at the next record, since starting at rec would
  // find it still selected and ask again.
  if (reply == VGA_ANSWER_NO) {
    walk(f, f.node(rec), f.next(rec), 1);
    return;
  }
  if (!f.issue(rec)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// Runs when the user dismisses a refusal box: the refused record is skipped and the walk goes on
// behind it. Asking is turned on again here, even if OK to all was answered earlier.
void acknowledged(const Family &f, NB_ULONG value) {
  void *rec = nba_validate_handle(value);
  if (rec == nullptr) return;
  walk(f, f.node(rec), f.next(rec), 1);
}

// A failed verb: box 167 with the verb's error text; the walk ends.
void failed(VGA_NODE *node, const VERB_CONTROL_BLOCK *h) {
  VGA_NODEW_DESC *desc = window_of(node);
  if (desc == nullptr) return;
  // The question box goes before the error box comes up, as no further item will be asked about.
  vga_close_confirm_dialog(&desc->common);
  const char *help = nullptr;
  // The text is allocated for this function, which frees it below; a null text is shown as an
  // empty string.
  char *text = vga_get_verb_error_message(h->opcode, h->primary_rc, h->secondary_rc, &help);
  vga_display_error_dialog(&desc->common, VMSG(167), help, nullptr, 0, "s", text ? text : "");
  std::free(text);
}

// After a successful delete: the walk ends when the only selected item went,
// else goes on from the noted next record, asking unless the last answer was
// yes to all.
void go_on(const Family &f, VGA_NODE *node, void *next, bool single) {
  // next was read before the store changed its lists, and the deleted record must not be used from
  // here on.
  VGA_NODEW_DESC *desc = window_of(node);
  if (desc == nullptr) return;
  // Saves a search through the rest of the list when nothing else was selected.
  if (single) {
    vga_close_confirm_dialog(&desc->common);
    return;
  }
  // The box's last answer is the only memory of OK to all. With ask 0 the next selected record is
  // deleted without a question, though a refusal or warning still stops the walk.
  const NB_USHORT ask = desc->common.modal_dlg.last_answer == VGA_ANSWER_OK_TO_ALL ? 0 : 1;
  walk(f, node, next, ask);
}

// A verb block begins with this common header, so the opcode and return codes can be read before
// the kind of verb is known.
const VERB_CONTROL_BLOCK *head(VGA_WORK *work) { return static_cast<const VERB_CONTROL_BLOCK *>(work->vcb); }

// The common completion: the record by the correlator, the next record and
// the count noted, a failure reported, else the store applies the delete.
template <class Apply>
void completed(const Family &f, VGA_WORK *work, Apply apply) {
  // The issuing code must have put the family's own record handle in the verb, since it is read
  // here as a record of that family. If the record has gone, the completion is dropped.
  void *rec = nba_validate_handle(work->corr);
  if (rec == nullptr) return;
  VGA_NODE *node = f.node(rec);
  // Must be read before apply(), which may free rec and unlink it from the list.
  void *next = f.next(rec);
  // Counted while the deleted item is still selected. With two selected this gives false and the
  // walk goes on; counted after the first had gone, it would give true and leave the second
  // undeleted.
  const bool single = single_selected(node);
  // On failure the store is left as it was and the walk stops, even if more items are selected.
  if (head(work)->primary_rc != NAP_OK) {
    failed(node, head(work));
    return;
  }
  // apply receives only the node; the caller's lambda brings the work block. rec may be invalid
  // afterwards.
  apply(node);
  go_on(f, node, next, single);
}

// Keeps the pointer without copying the bytes, so the value must outlive the display call; walk()
// shows the box as soon as it is built.
Box box(NB_USHORT message, const char *help, const char *kinds, int len, const void *ptr) {
  Box b;
  b.message = message;
  b.help = help;
  b.arg.kinds = kinds;
  b.arg.len = len;
  b.arg.ptr = ptr;
  return b;
}

// For records that embed their list line as a member named viewer.
template <class T>
VGA_VIEWER_ITEM *viewer(void *rec) {
  return &static_cast<T *>(rec)->viewer;
}
template <class T>
NBA_HANDLE corr(void *rec) {
  return static_cast<T *>(rec)->corr;
}
// For records chained through a member named leaf; ports are chained through node_leaf and so
// bring their own function.
template <class T>
void *next_leaf(void *rec) {
  return next_of<T>(static_cast<T *>(rec)->leaf);
}

}  // namespace

// ================================================================ ports
void vga_delete_port_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
// Declared ahead because the family table below takes the addresses of these procedures, while
// their definitions in turn use the table.
void vga_delete_port_info_cb(NB_ULONG value);
void vga_delete_port_cb(VGA_WORK *work);

namespace {
// Deletes the port's connection network first, when it has one, and then the port. Both verbs
// carry the port's handle and the same callback, which tells them apart by opcode. The return
// value speaks for the port's verb; failing to queue the first one exits here.
NB_USHORT issue_port(void *rec) {
  auto *port = static_cast<VGA_PORT *>(rec);
  if (port->cn != nullptr && !vga_issue_del_cn(port, port->corr, vga_delete_port_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
  return vga_issue_del_port(port, port->corr, vga_delete_port_cb);
}
// A port is refused while active and warned about while it has link stations. Its names are 8
// characters.
const Family kPort = {
    [](void *r) -> void * { return next_of<VGA_PORT>(static_cast<VGA_PORT *>(r)->node_leaf); },
    viewer<VGA_PORT>,
    corr<VGA_PORT>,
    [](void *r) { return vga_port_node(static_cast<VGA_PORT *>(r)); },
    [](VGA_NODE *, void *r) {
      // Any nonzero value in this byte of the port's block refuses the delete with the active-port
      // message.
      auto *p = static_cast<VGA_PORT *>(r);
      return p->vcb[12] != 0 ? box(VMSG(780), "portactivecantdelete", "cs", 8, p->name) : Box{};
    },
    [](void *r) {
      // One link station is enough for the warning, which then takes the place of question 686.
      auto *p = static_cast<VGA_PORT *>(r);
      return AVL_FIRST(p->ls_tree) ? box(VMSG(781), "deleteporthasls", "cs", 8, p->name) : Box{};
    },
    [](VGA_NODE *, void *r) { return box(VMSG(686), "confirmdeleteport", "cs", 8, static_cast<VGA_PORT *>(r)->name); },
    issue_port,
    vga_delete_port_confirm_cb,
    vga_delete_port_info_cb,
};
}  // namespace

// port is where the search starts, not necessarily what is deleted: the walk takes the first
// selected port from there on. The other vga_nodew_delete_ functions for a list work the same way.
void vga_nodew_delete_port(VGA_NODE *node, VGA_PORT *port, NB_USHORT ask) { walk(kPort, node, port, ask); }
void vga_delete_port_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kPort, value, reply, desc);
}
void vga_delete_port_info_cb(NB_ULONG value) { acknowledged(kPort, value); }
// A port with a connection network brings two completions here, one for each verb queued by
// issue_port().
void vga_delete_port_cb(VGA_WORK *work) {
  const NB_USHORT opcode = head(work)->opcode;
  // This completion must not advance the walk: the port's own completion does, and doing it in
  // both would take two steps for one port.
  if (opcode == NAP_DELETE_CN) {
    // Only applied; a failure is left to the port's own delete.
    auto *port = static_cast<VGA_PORT *>(nba_validate_handle(work->corr));
    if (port != nullptr && head(work)->primary_rc == NAP_OK) vga_process_del_cn(work, vga_port_node(port));
    return;
  }
  // A block with any other opcode is dropped before its correlator is used.
  if (opcode != NAP_DELETE_PORT) {
    V0_ASSERT(opcode == NAP_DELETE_PORT);
    return;
  }
  completed(kPort, work, [&](VGA_NODE *node) { vga_process_del_port(work, node); });
}

// ================================================================ link stations
void vga_delete_ls_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_ls_info_cb(NB_ULONG value);
void vga_delete_ls_cb(VGA_WORK *work);

namespace {
// The LU tree belongs to the derived PU types, so the type has to be tested before the cast. A
// link station without a PU has no LUs.
bool pu_has_lus(const VGA_PU *pu) {
  if (pu == nullptr) return false;
  if (pu->pu_type == VGA_PU_TYPE_LOCAL) return AVL_FIRST(static_cast<const VGA_LOCAL_PU *>(pu)->lu_tree) != nullptr;
  // Any type other than local is taken to be a downstream PU.
  return AVL_FIRST(static_cast<const VGA_DOWN_PU *>(pu)->lu_tree) != nullptr;
}
const Family kLs = {
    next_leaf<VGA_LS>,
    viewer<VGA_LS>,
    corr<VGA_LS>,
    [](void *r) { return vga_ls_node(static_cast<VGA_LS *>(r)); },
    [](VGA_NODE *, void *r) {
      auto *ls = static_cast<VGA_LS *>(r);
      // Tested before the state, so a dynamic link station gets this message even when it is
      // active. It is named by its 17-byte adjacent CP name, not by its own 8-character name.
      if (VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1)
        return box(VMSG(698), "cantdeleteimpls", "es", 17, VGA_LS_ENTRY::adjacent_cp_name::ptr(ls->vcb));
      // Any state other than 0 counts as active, not just one fully active state.
      if (VGA_LS_ENTRY::state::get(ls->vcb) != 0) return box(VMSG(696), "lsactivecantdelete", "cs", 8, ls->name);
      return Box{};
    },
    [](void *r) {
      // Deleting the link station affects the PU that runs over it, so LUs on that PU bring up the
      // warning.
      auto *ls = static_cast<VGA_LS *>(r);
      return pu_has_lus(ls->pu_entry) ? box(VMSG(697), "deletelshaslus", "cs", 8, ls->name) : Box{};
    },
    [](VGA_NODE *, void *r) { return box(VMSG(683), "confirmdeletels", "cs", 8, static_cast<VGA_LS *>(r)->name); },
    [](void *r) {
      auto *ls = static_cast<VGA_LS *>(r);
      return vga_issue_del_ls(ls, ls->corr, vga_delete_ls_cb);
    },
    vga_delete_ls_confirm_cb,
    vga_delete_ls_info_cb,
};
}  // namespace

void vga_nodew_delete_ls(VGA_NODE *node, VGA_LS *ls, NB_USHORT ask) { walk(kLs, node, ls, ask); }
void vga_delete_ls_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kLs, value, reply, desc);
}
void vga_delete_ls_info_cb(NB_ULONG value) { acknowledged(kLs, value); }
void vga_delete_ls_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_LS) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_LS);
    return;
  }
  // Uses the link station family, unlike the same verb issued for a local PU, which completes in
  // vga_delete_local_pu_cb().
  completed(kLs, work, [&](VGA_NODE *node) { vga_process_del_ls(work, node); });
}

// ================================================================ local PUs
void vga_delete_local_pu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_local_pu_info_cb(NB_ULONG value);
void vga_delete_local_pu_cb(VGA_WORK *work);

namespace {
// A local PU is either tied to a link station or internal, and that decides both what makes it
// active and which verb deletes it.
const Family kLocalPu = {
    [](void *r) -> void * { return next_of<VGA_LOCAL_PU>(static_cast<VGA_LOCAL_PU *>(r)->leaf); },
    viewer<VGA_LOCAL_PU>,
    corr<VGA_LOCAL_PU>,
    [](void *r) { return static_cast<VGA_LOCAL_PU *>(r)->parent; },
    [](VGA_NODE *, void *r) {
      auto *pu = static_cast<VGA_LOCAL_PU *>(r);
      // The link station counts as well, because deleting such a PU means deleting its link
      // station: a PU in state 0 whose link station has state 1 is refused.
      const bool active = VGA_PU_ENTRY::state::get(pu->vcb) == 1 ||
                          (pu->ls_entry != nullptr && VGA_LS_ENTRY::state::get(pu->ls_entry->vcb) != 0);
      return active ? box(VMSG(782), "puactivecantdelete", "es", 8, VGA_PU_ENTRY::pu_name::ptr(pu->vcb)) : Box{};
    },
    [](void *r) {
      // As with link stations, a single LU in the tree is enough to warn.
      auto *pu = static_cast<VGA_LOCAL_PU *>(r);
      return AVL_FIRST(pu->lu_tree) ? box(VMSG(783), "deletepuhaslus", "es", 8, VGA_PU_ENTRY::pu_name::ptr(pu->vcb))
                                    : Box{};
    },
    [](VGA_NODE *, void *r) {
      return box(VMSG(689), "confirmdeletepu", "es", 8, VGA_PU_ENTRY::pu_name::ptr(static_cast<VGA_LOCAL_PU *>(r)->vcb));
    },
    [](void *r) {
      auto *pu = static_cast<VGA_LOCAL_PU *>(r);
      // The verb names the link station but carries the PU's handle, so that the completion finds
      // the PU and goes on through the PU list.
      if (pu->ls_entry != nullptr) return vga_issue_del_ls(pu->ls_entry, pu->corr, vga_delete_local_pu_cb);
      return vga_issue_del_internal_pu(pu, vga_delete_local_pu_cb);
    },
    vga_delete_local_pu_confirm_cb,
    vga_delete_local_pu_info_cb,
};
}  // namespace

void vga_nodew_delete_local_pu(VGA_NODE *node, VGA_LOCAL_PU *pu, NB_USHORT ask) { walk(kLocalPu, node, pu, ask); }
void vga_delete_local_pu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kLocalPu, value, reply, desc);
}
void vga_delete_local_pu_info_cb(NB_ULONG value) { acknowledged(kLocalPu, value); }
// Either verb finishes the same kind of item, so both continue with the PU family; only the store
// call that applies the result differs.
void vga_delete_local_pu_cb(VGA_WORK *work) {
  const NB_USHORT opcode = head(work)->opcode;
  if (opcode == NAP_DELETE_LS) {
    completed(kLocalPu, work, [&](VGA_NODE *node) { vga_process_del_ls(work, node); });
  } else if (opcode == NAP_DELETE_INTERNAL_PU) {
    completed(kLocalPu, work, [&](VGA_NODE *node) { vga_process_del_internal_pu(work, node); });
  } else {
    V0_ASSERT(opcode == NAP_DELETE_LS || opcode == NAP_DELETE_INTERNAL_PU);
  }
}

// ================================================================ dependent LUs
void vga_delete_deplu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_deplu_cb(VGA_WORK *work);

namespace {
// A PU's tree mixes record types, so its entries are handled as void pointers; lu_type is read
// first, through the common VGA_DEPLU view, before casting to the real type.
bool is_deplu(void *rec) {
  const NB_UCHAR t = static_cast<VGA_DEPLU *>(rec)->lu_type;
  return t == VGA_DEPLU_TYPE_LU03 || t == VGA_DEPLU_TYPE_LU62;
}
// The next LU 0 to 3 or dependent LU 6.2 of the PU's list.
void *next_deplu(void *rec) {
  // Follows the PU's chain. An LU 6.2 is also in the node's list, through its own leaf member, and
  // following that one would leave this PU.
  for (void *r = ntl_avl_next(vgads::pu_leaf_of(rec)); r; r = ntl_avl_next(vgads::pu_leaf_of(r))) {
    if (is_deplu(r)) return r;
  }
  return nullptr;
}
const unsigned char *deplu_name(void *rec) {
  // The name sits in a different verb entry for each type; either way the question shows 8 bytes
  // of it.
  if (static_cast<VGA_DEPLU *>(rec)->lu_type == VGA_DEPLU_TYPE_LU03)
    return VGA_LU03_ENTRY::lu_name::ptr(static_cast<VGA_LU03 *>(rec)->vcb);
  return VGA_LU62_ENTRY::name::ptr(static_cast<VGA_LU62 *>(rec)->vcb);
}
const Family kDeplu = {
    next_deplu,
    vgads::viewer_of_deplu,
    [](void *r) {
      // The two record types hold their handle separately, so the type picks the cast.
      return static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03 ? static_cast<VGA_LU03 *>(r)->corr
                                                                         : static_cast<VGA_LU62 *>(r)->corr;
    },
    [](void *r) {
      // An LU 6.2 has the node itself as its parent; an LU 0 to 3 reaches it through a helper.
      return static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03 ? vga_lu03_node(static_cast<VGA_LU03 *>(r))
                                                                         : static_cast<VGA_LU62 *>(r)->parent;
    },
    nullptr,
    nullptr,
    [](VGA_NODE *, void *r) { return box(VMSG(681), "confirmdeletedeplu", "es", 8, deplu_name(r)); },
    [](void *r) {
      // Both types share one callback, which separates them again by opcode.
      if (static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03) {
        auto *lu = static_cast<VGA_LU03 *>(r);
        return vga_issue_del_lu03(lu, lu->corr, vga_delete_deplu_cb);
      }
      auto *lu = static_cast<VGA_LU62 *>(r);
      return vga_issue_del_lu62(lu, lu->corr, vga_delete_deplu_cb);
    },
    vga_delete_deplu_confirm_cb,
    nullptr,
};
}  // namespace

// Skips leading entries of other types first, because walk() reads the selection of its starting
// record at once and the family's accessors understand only the two LU types.
void vga_nodew_delete_deplu(VGA_NODE *node, void *lu, NB_USHORT ask) {
  while (lu != nullptr && !is_deplu(lu)) lu = next_deplu(lu);
  walk(kDeplu, node, lu, ask);
}
void vga_delete_deplu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kDeplu, value, reply, desc);
}
// NAP_DELETE_LOCAL_LU also deletes LU 6.2s from the node's own list; having a separate callback
// here keeps the walk in the PU's list.
void vga_delete_deplu_cb(VGA_WORK *work) {
  const NB_USHORT opcode = head(work)->opcode;
  if (opcode == NAP_DELETE_LU_0_TO_3) {
    completed(kDeplu, work, [&](VGA_NODE *node) { vga_process_del_lu03(work, node); });
  } else if (opcode == NAP_DELETE_LOCAL_LU) {
    completed(kDeplu, work, [&](VGA_NODE *node) { vga_process_del_lu62(work, node); });
  } else {
    V0_ASSERT(opcode == NAP_DELETE_LU_0_TO_3 || opcode == NAP_DELETE_LOCAL_LU);
  }
}

// ================================================================ downstream LUs
void vga_delete_down_lu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_down_lu_cb(VGA_WORK *work);

namespace {
// No refusal or warning exists for these, so the walk goes from selection straight to the
// question, and info stays null.
const Family kDownLu = {
    next_leaf<VGA_DOWN_LU>,
    viewer<VGA_DOWN_LU>,
    corr<VGA_DOWN_LU>,
    [](void *r) {
      // The LU belongs to a PU and the PU to the node; a missing PU gives a null node, which ends
      // the walk.
      auto *lu = static_cast<VGA_DOWN_LU *>(r);
      return lu->parent ? lu->parent->parent : nullptr;
    },
    nullptr,
    nullptr,
    [](VGA_NODE *, void *r) {
      return box(VMSG(682), "confirmdeletedownlu", "es", 8,
                 VGA_DOWNSTREAM_LU_ENTRY::lu_name::ptr(static_cast<VGA_DOWN_LU *>(r)->vcb));
    },
    [](void *r) { return vga_issue_del_down_lu(static_cast<VGA_DOWN_LU *>(r), vga_delete_down_lu_cb); },
    vga_delete_down_lu_confirm_cb,
    nullptr,
};
}  // namespace

void vga_nodew_delete_down_lu(VGA_NODE *node, VGA_DOWN_LU *lu, NB_USHORT ask) { walk(kDownLu, node, lu, ask); }
void vga_delete_down_lu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kDownLu, value, reply, desc);
}
void vga_delete_down_lu_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_DOWNSTREAM_LU) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_DOWNSTREAM_LU);
    return;
  }
  completed(kDownLu, work, [&](VGA_NODE *node) { vga_process_del_down_lu(work, node); });
}

// ================================================================ primary lines and their LU 0s
void vga_delete_primary_line_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_primary_line_cb(VGA_WORK *work);
void vga_delete_primary_lu0_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_primary_lu0_cb(VGA_WORK *work);

namespace {
// A line is never refused; LU 0s below it only bring up the warning. Line names are 14 characters,
// where most names here are 8.
const Family kPrimaryLine = {
    next_leaf<VGA_PRIMARY_LINE>,
    viewer<VGA_PRIMARY_LINE>,
    corr<VGA_PRIMARY_LINE>,
    [](void *r) { return static_cast<VGA_PRIMARY_LINE *>(r)->parent; },
    nullptr,
    [](void *r) {
      // OK on this box issues the line's delete directly; the LU 0s get no separate questions.
      auto *line = static_cast<VGA_PRIMARY_LINE *>(r);
      return AVL_FIRST(line->lu0_tree) ? box(VMSG(695), "deletelinehaslus", "cs", 14, line->name) : Box{};
    },
    [](VGA_NODE *, void *r) {
      return box(VMSG(687), "confirmdeleteprimline", "cs", 14, static_cast<VGA_PRIMARY_LINE *>(r)->name);
    },
    [](void *r) {
      auto *line = static_cast<VGA_PRIMARY_LINE *>(r);
      return vga_issue_del_primary_line(line, line->corr, vga_delete_primary_line_cb);
    },
    vga_delete_primary_line_confirm_cb,
    nullptr,
};
const Family kPrimaryLu0 = {
    next_leaf<VGA_PRIMARY_LU0>,
    viewer<VGA_PRIMARY_LU0>,
    corr<VGA_PRIMARY_LU0>,
    [](void *r) {
      // The node is two levels up, behind the line.
      auto *lu = static_cast<VGA_PRIMARY_LU0 *>(r);
      return lu->parent ? lu->parent->parent : nullptr;
    },
    nullptr,
    nullptr,
    [](VGA_NODE *, void *r) {
      return box(VMSG(688), "confirmdeleteprimlu", "cs", 8, static_cast<VGA_PRIMARY_LU0 *>(r)->name);
    },
    [](void *r) {
      auto *lu = static_cast<VGA_PRIMARY_LU0 *>(r);
      return vga_issue_del_primary_lu0(lu, lu->corr, vga_delete_primary_lu0_cb);
    },
    vga_delete_primary_lu0_confirm_cb,
    nullptr,
};
}  // namespace

void vga_nodew_delete_primary_line(VGA_NODE *node, VGA_PRIMARY_LINE *line, NB_USHORT ask) {
  walk(kPrimaryLine, node, line, ask);
}
void vga_delete_primary_line_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kPrimaryLine, value, reply, desc);
}
void vga_delete_primary_line_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_PRIMARY_LINE) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_PRIMARY_LINE);
    return;
  }
  // The store is given the line's completion once; nothing here issues verbs for the LU 0s below
  // it.
  completed(kPrimaryLine, work, [&](VGA_NODE *node) { vga_process_del_primary_line(work, node); });
}
void vga_nodew_delete_primary_lu0(VGA_NODE *node, VGA_PRIMARY_LU0 *lu, NB_USHORT ask) {
  walk(kPrimaryLu0, node, lu, ask);
}
void vga_delete_primary_lu0_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kPrimaryLu0, value, reply, desc);
}
void vga_delete_primary_lu0_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_PRIMARY_LU0) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_PRIMARY_LU0);
    return;
  }
  completed(kPrimaryLu0, work, [&](VGA_NODE *node) { vga_process_del_primary_lu0(work, node); });
}

// ================================================================ local LU 6.2s
void vga_delete_lu62_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_lu62_info_cb(NB_ULONG value);
void vga_delete_lu62_cb(VGA_WORK *work);

namespace {
// Points into the record's block, so it is valid only while the record is; the boxes pass the
// length of 8.
const unsigned char *lu62_name(void *r) { return VGA_LU62_ENTRY::name::ptr(static_cast<VGA_LU62 *>(r)->vcb); }
// The node's control-point LU, known by its name alone: the 8 bytes after
// the EBCDIC period of the node's fully qualified CP name (8 zero bytes when
// that name has no period).  Its alias does not matter.
bool control_point_lu(const VGA_LU62 *lu, const VGA_NODE *node) {
  using N = VGA_NODE_DATA::fq_cp_name;
  const unsigned char *fq = N::ptr(node->node_data);
  // Starts as zeros, so positions past the end of the name field stay 0.
  unsigned char cp[8] = {};
  // Looks for the first period only. For NETA.NODE1 it is at index 4, and the copy takes the 8
  // bytes from index 5 on: NODE1 and the three bytes after it.
  for (std::size_t i = 0; i < N::width; ++i) {
    if (fq[i] != NTL_EBCDIC_PERIOD) continue;
    // The second condition keeps the copy inside the name field when the period is close to its
    // end.
    for (std::size_t j = 0; j < sizeof cp && i + 1 + j < N::width; ++j) cp[j] = fq[i + 1 + j];
    break;
  }
  // Compares the raw 8 bytes, padding included, so both names must be padded alike to match.
  return std::memcmp(VGA_LU62_ENTRY::name::ptr(lu->vcb), cp, sizeof cp) == 0;
}
// The node's control-point LU is refused; any other LU is asked about, with a sharper question
// when it is the only one selected and has active sessions.
const Family kLu62 = {
    next_leaf<VGA_LU62>,
    viewer<VGA_LU62>,
    corr<VGA_LU62>,
    [](void *r) { return static_cast<VGA_LU62 *>(r)->parent; },
    [](VGA_NODE *node, void *r) {
      // node is dereferenced in the test; that holds because walk() returns before the refusal
      // when there is no node or no window.
      if (!control_point_lu(static_cast<VGA_LU62 *>(r), node)) return Box{};
      return box(VMSG(676), "cantdeletecplu", "es", 8, lu62_name(r));
    },
    nullptr,
    [](VGA_NODE *node, void *r) {
      // One selected LU with 2 active sessions gets message 680; the same LU among three selected
      // gets the general 685.
      if (single_selected(node) && static_cast<VGA_LU62 *>(r)->act_sess_count > 0)
        return box(VMSG(680), "lu62d", "es", 8, lu62_name(r));
      return box(VMSG(685), "confirmdeletelu62", "es", 8, lu62_name(r));
    },
    [](void *r) {
      auto *lu = static_cast<VGA_LU62 *>(r);
      return vga_issue_del_lu62(lu, lu->corr, vga_delete_lu62_cb);
    },
    vga_delete_lu62_confirm_cb,
    vga_delete_lu62_info_cb,
};
}  // namespace

void vga_nodew_delete_lu62(VGA_NODE *node, VGA_LU62 *lu, NB_USHORT ask) { walk(kLu62, node, lu, ask); }
void vga_delete_lu62_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kLu62, value, reply, desc);
}
void vga_delete_lu62_info_cb(NB_ULONG value) { acknowledged(kLu62, value); }
void vga_delete_lu62_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_LOCAL_LU) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_LOCAL_LU);
    return;
  }
  // Continues in the node's LU 6.2 list, whichever PU the LU may belong to.
  completed(kLu62, work, [&](VGA_NODE *node) { vga_process_del_lu62(work, node); });
}

// ================================================================ LS routing entries
void vga_delete_ls_routing_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_ls_routing_cb(VGA_WORK *work);

namespace {
const Family kLsRouting = {
    next_leaf<VGA_LS_ROUTING>,
    viewer<VGA_LS_ROUTING>,
    corr<VGA_LS_ROUTING>,
    [](void *r) {
      // An entry belongs to a local LU 6.2, whose parent is the node.
      auto *e = static_cast<VGA_LS_ROUTING *>(r);
      return e->parent ? e->parent->parent : nullptr;
    },
    nullptr,
    nullptr,
    [](VGA_NODE *, void *r) {
      auto *e = static_cast<VGA_LS_ROUTING *>(r);
      // 0x40 is the EBCDIC space, so the partner name is blank; the text of message 873 stands in
      // for it. The length -1 makes walk() pass it as a terminated string.
      if (e->partner_name[0] == 0x40) return box(VMSG(684), "confirmdeletelsrouting", "s", -1, vga_msg(VMSG(873)));
      return box(VMSG(684), "confirmdeletelsrouting", "es", 17, e->partner_name);
    },
    [](void *r) {
      auto *e = static_cast<VGA_LS_ROUTING *>(r);
      return vga_issue_del_ls_routing(e, e->corr, vga_delete_ls_routing_cb);
    },
    vga_delete_ls_routing_confirm_cb,
    nullptr,
};
}  // namespace

void vga_nodew_delete_ls_routing(VGA_NODE *node, VGA_LS_ROUTING *entry, NB_USHORT ask) {
  walk(kLsRouting, node, entry, ask);
}
void vga_delete_ls_routing_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kLsRouting, value, reply, desc);
}
void vga_delete_ls_routing_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_LS_ROUTING) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_LS_ROUTING);
    return;
  }
  completed(kLsRouting, work, [&](VGA_NODE *node) { vga_process_del_ls_routing(work, node); });
}

// ================================================================ remote systems
void vga_delete_rem_sys_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_rem_sys_info_cb(NB_ULONG value);
void vga_delete_rem_sys_cb(VGA_WORK *work);
void vga_delete_rem_sys_proc_cb(VGA_WORK *work);
NB_USHORT vga_delete_rem_sys_proc(VGA_REM_SYS *sys);

namespace {
// Deleting a remote system takes several verbs, so issue starts a chain: one partner LU at a time,
// then the directory entry, whose completion rejoins the common walk.
const Family kRemSys = {
    next_leaf<VGA_REM_SYS>,
    viewer<VGA_REM_SYS>,
    corr<VGA_REM_SYS>,
    [](void *r) { return static_cast<VGA_REM_SYS *>(r)->parent; },
    [](VGA_NODE *, void *r) {
      // A system that is not marked real is refused with the dynamic-system message.
      auto *sys = static_cast<VGA_REM_SYS *>(r);
      return !sys->real ? box(VMSG(679), "cantdeldynamicsys", "es", 17, sys->name) : Box{};
    },
    nullptr,
    [](VGA_NODE *, void *r) {
      return box(VMSG(691), "confirmdeleteremnode", "es", 17, static_cast<VGA_REM_SYS *>(r)->name);
    },
    [](void *r) { return vga_delete_rem_sys_proc(static_cast<VGA_REM_SYS *>(r)); },
    vga_delete_rem_sys_confirm_cb,
    vga_delete_rem_sys_info_cb,
};
}  // namespace

// The next step of deleting a remote system: its next defined partner LU,
// else its directory entry.
NB_USHORT vga_delete_rem_sys_proc(VGA_REM_SYS *sys) {
  // Keeps no position between verbs: it searches from the start each time and relies on the store
  // having taken the last deleted definition away. With two defined partners the chain is partner,
  // partner, directory entry, three verbs in all.
  for (VGA_REM_PLU *plu = first_of<VGA_REM_PLU>(sys->remote_plu_tree); plu; plu = next_of<VGA_REM_PLU>(plu->leaf)) {
    // The verb carries the system's handle, not the partner's, because the completion has to find
    // the system to go on.
    if (plu->plu_defn) return vga_issue_del_plu(plu, sys->corr, vga_delete_rem_sys_proc_cb);
  }
  // The last step has a different callback, which ends the chain and moves the walk to the next
  // selected system.
  return vga_issue_del_dir(sys->parent, sys->name, 244, sys->corr, vga_delete_rem_sys_cb);
}

void vga_nodew_delete_rem_sys(VGA_NODE *node, VGA_REM_SYS *sys, NB_USHORT ask) { walk(kRemSys, node, sys, ask); }
void vga_delete_rem_sys_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kRemSys, value, reply, desc);
}
void vga_delete_rem_sys_info_cb(NB_ULONG value) { acknowledged(kRemSys, value); }
// A middle step of the chain. It does not use completed(), which would move on to the next system
// while this one still has verbs to come.
void vga_delete_rem_sys_proc_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_PARTNER_LU) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_PARTNER_LU);
    return;
  }
  auto *sys = static_cast<VGA_REM_SYS *>(nba_validate_handle(work->corr));
  if (sys == nullptr) return;
  VGA_NODE *node = sys->parent;
  // Partners deleted earlier in the chain stay deleted; the system and its directory entry remain,
  // and the walk ends.
  if (head(work)->primary_rc != NAP_OK) {
    failed(node, head(work));
    return;
  }
  // The system stays while its partners go: it is deleted by its own entry.
  const NB_USHORT was_deleting = sys->deleting;
  // Must be set before the store applies the delete: sys is used again below, so it may not
  // disappear along with its last partner.
  sys->deleting = 1;
  vga_process_del_plu(work, node);
  // Restores the earlier value rather than clearing it, so a mark that was already set survives.
  sys->deleting = was_deleting;
  if (!vga_delete_rem_sys_proc(sys)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}
void vga_delete_rem_sys_cb(VGA_WORK *work) {
  if (head(work)->opcode != NAP_DELETE_DIRECTORY_ENTRY) {
    V0_ASSERT(head(work)->opcode == NAP_DELETE_DIRECTORY_ENTRY);
    return;
  }
  completed(kRemSys, work, [&](VGA_NODE *node) { vga_process_del_dir(work, node); });
}

// ================================================================ partner LUs
void vga_delete_rem_plu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
void vga_delete_rem_plu_info_cb(NB_ULONG value);
void vga_delete_rem_plu_cb(VGA_WORK *work);

namespace {
// Shared by the family, its issue step and the completion; null when the partner has lost its
// system.
VGA_NODE *plu_node(void *r) {
  auto *plu = static_cast<VGA_REM_PLU *>(r);
  return plu->parent ? plu->parent->parent : nullptr;
}
// A partner LU can have a partner definition (plu_defn), a directory entry (location) or both.
// Having neither refuses it; having one takes one verb; having both takes two, the definition
// first.
const Family kRemPlu = {
    next_leaf<VGA_REM_PLU>,
    viewer<VGA_REM_PLU>,
    corr<VGA_REM_PLU>,
    plu_node,
    [](VGA_NODE *, void *r) {
      // With neither a definition nor a directory entry there is nothing for a verb to delete.
      auto *plu = static_cast<VGA_REM_PLU *>(r);
      return !plu->location && !plu->plu_defn ? box(VMSG(678), "cantdeldynamicplu", "es", 17, plu->name) : Box{};
    },
    nullptr,
    [](VGA_NODE *, void *r) { return box(VMSG(690), "confirmdeleteplu", "es", 17, static_cast<VGA_REM_PLU *>(r)->name); },
    [](void *r) {
      auto *plu = static_cast<VGA_REM_PLU *>(r);
      // When both exist, only the definition goes here; vga_delete_rem_plu_cb() sends the
      // directory verb afterwards.
      if (plu->plu_defn) return vga_issue_del_plu(plu, plu->corr, vga_delete_rem_plu_cb);
      return vga_issue_del_dir(plu_node(plu), plu->name, plu->dir_type, plu->corr, vga_delete_rem_plu_cb);
    },
    vga_delete_rem_plu_confirm_cb,
    vga_delete_rem_plu_info_cb,
};
}  // namespace

void vga_nodew_delete_rem_plu(VGA_NODE *node, VGA_REM_PLU *plu, NB_USHORT ask) { walk(kRemPlu, node, plu, ask); }
void vga_delete_rem_plu_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT reply) {
  answer(kRemPlu, value, reply, desc);
}
void vga_delete_rem_plu_info_cb(NB_ULONG value) { acknowledged(kRemPlu, value); }
void vga_delete_rem_plu_cb(VGA_WORK *work) {
  const NB_USHORT opcode = head(work)->opcode;
  // The directory entry is the last or only step, so this completion goes on with the walk.
  if (opcode == NAP_DELETE_DIRECTORY_ENTRY) {
    completed(kRemPlu, work, [&](VGA_NODE *node) { vga_process_del_dir(work, node); });
    return;
  }
  if (opcode != NAP_DELETE_PARTNER_LU) {
    V0_ASSERT(opcode == NAP_DELETE_PARTNER_LU || opcode == NAP_DELETE_DIRECTORY_ENTRY);
    return;
  }
  auto *plu = static_cast<VGA_REM_PLU *>(nba_validate_handle(work->corr));
  if (plu == nullptr) return;
  // Without a directory entry the definition was all there was, and the delete ends here.
  if (!plu->location) {
    completed(kRemPlu, work, [&](VGA_NODE *node) { vga_process_del_plu(work, node); });
    return;
  }
  // Its directory entry goes next; that completion goes on with the walk.
  VGA_NODE *node = plu_node(plu);
  // Tested before the store or the directory entry is touched, so a failed first verb leaves both
  // in place.
  if (head(work)->primary_rc != NAP_OK) {
    failed(node, head(work));
    return;
  }
  // Everything the second verb needs is copied first, because applying the first delete may change
  // or free the partner record; plu must not be used after that call.
  unsigned char name[17];
  std::memcpy(name, plu->name, sizeof name);
  const NB_USHORT dir_type = plu->dir_type;
  const NBA_HANDLE handle = plu->corr;
  vga_process_del_plu(work, node);
  // Built from the copies alone. The handle is checked again when this verb completes.
  if (!vga_issue_del_dir(node, name, dir_type, handle, vga_delete_rem_plu_cb)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// ================================================================ the command
void vga_nodew_delete(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = w ? vga_widget_desc(w) : nullptr;
  // Must come before the cast: only a node window's descriptor may be viewed as VGA_NODEW_DESC.
  if (dialog == nullptr || dialog->dialog_id != VGA_UID_NODEW) return;
  auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(dialog);
  auto *node = static_cast<VGA_NODE *>(dialog->parent_item);
  if (node == nullptr) return;
  // 1.
  V0_ASSERT(node->node_state != VGA_NODE_STATE_UNCONFIGURED);
  // 2.
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  void *parent = nullptr;
  // The record returned only tells which kind and which list the selection is in. The walks below
  // start at the head of that list, so selected items are taken in list order.
  void *record = vga_nodew_get_selection(desc, &type, &count, &parent);
  if (record == nullptr) return;
  // 3.
  switch (type) {
    case VGA_VIEWER_PORT:
      vga_nodew_delete_port(node, first_of<VGA_PORT>(node->port_tree), 1);
      break;
    case VGA_VIEWER_LS:
    // Both forms of the line lead to the same record type. The walk covers only the port that owns
    // the record; without a port nothing is deleted.
    case VGA_VIEWER_LS_FLAT: {
      auto *port = static_cast<VGA_LS *>(record)->parent;
      if (port) vga_nodew_delete_ls(node, first_of<VGA_LS>(port->ls_tree), 1);
      break;
    }
    case VGA_VIEWER_LOCAL_PU:
      vga_nodew_delete_local_pu(node, first_of<VGA_LOCAL_PU>(node->local_pu_tree), 1);
      break;
    case VGA_VIEWER_LU62:
      vga_nodew_delete_lu62(node, first_of<VGA_LU62>(node->lu62_tree), 1);
      break;
    case VGA_VIEWER_REM_SYS:
      vga_nodew_delete_rem_sys(node, first_of<VGA_REM_SYS>(node->rem_sys_tree), 1);
      break;
    case VGA_VIEWER_PLU:
    // As with link stations, the list is that of one owner, here the remote system.
    case VGA_VIEWER_PLU_FLAT: {
      VGA_REM_SYS *sys = static_cast<VGA_REM_PLU *>(record)->parent;
      if (sys) vga_nodew_delete_rem_plu(node, first_of<VGA_REM_PLU>(sys->remote_plu_tree), 1);
      break;
    }
    case VGA_VIEWER_LU03: {
      // This line type also covers dependent LU 6.2s. Their parent is the node, so the PU has to
      // come from parent_pu.
      VGA_LOCAL_PU *pu = static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU03
                             ? static_cast<VGA_LU03 *>(record)->parent
                             : static_cast<VGA_LU62 *>(record)->parent_pu;
      if (pu) vga_nodew_delete_deplu(node, AVL_FIRST(pu->lu_tree), 1);
      break;
    }
    case VGA_VIEWER_DOWN_LU: {
      VGA_DOWN_PU *pu = static_cast<VGA_DOWN_LU *>(record)->parent;
      if (pu) vga_nodew_delete_down_lu(node, first_of<VGA_DOWN_LU>(pu->lu_tree), 1);
      break;
    }
    case VGA_VIEWER_PRI_LINE:
      vga_nodew_delete_primary_line(node, first_of<VGA_PRIMARY_LINE>(node->primary_line_tree), 1);
      break;
    case VGA_VIEWER_PRI_LU0: {
      VGA_PRIMARY_LINE *line = static_cast<VGA_PRIMARY_LU0 *>(record)->parent;
      if (line) vga_nodew_delete_primary_lu0(node, first_of<VGA_PRIMARY_LU0>(line->lu0_tree), 1);
      break;
    }
    case VGA_VIEWER_LSR: {
      // Only the routing entries of this one LU are walked.
      VGA_LU62 *lu = static_cast<VGA_LS_ROUTING *>(record)->parent;
      if (lu) vga_nodew_delete_ls_routing(node, first_of<VGA_LS_ROUTING>(lu->ls_routing_tree), 1);
      break;
    }
    // These kinds have no delete and are ignored without a message, while an unknown kind falls to
    // the assertion below.
    case VGA_VIEWER_LU62_MODE:
    case VGA_VIEWER_REM_SESS:
    case VGA_VIEWER_NODE:
    case VGA_VIEWER_LSR_TITLE:
    case VGA_VIEWER_SELECT_NONE:
      break;
    default:
      V0_ASSERT(type == VGA_VIEWER_SELECT_NONE);
      break;
  }
}
