// The LU pool dialog (vgapoold.h).
//
// Both lists keep their entries as data beside the lines they show (the LU
// name and the node's name), in the same order, so nothing is read back from
// a line's text.  A define looks up each group's node and each LU again in
// the store: a node that has left the domain is skipped and written to the
// problem log, an LU that has gone is skipped.
#include "vga/lus/vgapoold.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgapoolw.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgaleadd.h"

namespace {
constexpr NB_USHORT kTitle964 = VMSG(964);
constexpr NB_USHORT kTitle969 = VMSG(969);
using L = VGA_LU03_ENTRY;
// This is both the size of the LU array in define() and the point at which a group is split into
// another verb, so the array cannot overrun.
constexpr std::size_t kMaxPerVerb = VGA_DEF_LU_POOL_LAYOUT::max_lus;
constexpr NB_ULONG kLeadPool = 4;

// A list of entries, in the order of its lines.
struct EntryList {
  // The array is grown by reserve() and released by free_list(). Entry i belongs to line i + 1 of
  // the Motif list, whose positions start at 1, so a change to one has to be made to the other as
  // well.
  VGA_POOLD_ENTRY *entries;
  std::size_t count;
  std::size_t capacity;
};

// The state of one pool dialog. The row installed at the end of the file registers this size, and
// poold() gets back from the common part to the whole. A define runs across several callbacks, so
// what finished() needs to know about it is kept here rather than in locals.
struct VGA_POOLD_DESC {
  VGA_DIALOG_DESC common;
  // 1 for Apply, which leaves the dialog open after success, and 0 for OK, which closes it.
  NB_USHORT apply;
  // 1 when the user types the pool's name, 0 when the name comes from the pool found through
  // pool_corr.
  NB_USHORT new_pool;
  Widget pool_name, pool_name_label, assigned_lus, available_lus, add_button, remove_button, apply_button, ok_button;
  // Verbs sent by the current define and not answered yet. While it is above 0, press() ignores OK
  // and Apply, and an unforced close is put off.
  NB_ULONG verbs_outstanding;
  // Set to 1 when a define starts and cleared by a failed verb or a group whose node is missing.
  // An LU that has gone does not clear it.
  NB_ULONG all_succeeded;
  NB_ULONG stale;           // answers still to come for an earlier opening
  NB_USHORT cancel_waiting; // Cancel was pressed while verbs were outstanding
  NBA_HANDLE pool_corr;     // the pool the dialog adds LUs to (0: a new pool)
  unsigned char name[8];    // the pool name of the define that runs
  EntryList assigned, available;
};

// Ties each widget field to the name of its widget. vga_get_widgets_pool_dialog gives up when the
// binding fails, so a name changed here has to change in the widget description too.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_POOLD_DESC, pool_name, "Name"),
    VGA_BIND(VGA_POOLD_DESC, pool_name_label, "NameLabel"),
    VGA_BIND(VGA_POOLD_DESC, assigned_lus, "AssignedList"),
    VGA_BIND(VGA_POOLD_DESC, available_lus, "AvailableList"),
    VGA_BIND(VGA_POOLD_DESC, add_button, "AddButton"),
    VGA_BIND(VGA_POOLD_DESC, remove_button, "RemoveButton"),
    VGA_BIND(VGA_POOLD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_POOLD_DESC, ok_button, "OKButton"),
};

// Gives null for a null dialog, so callers can pass the result of a lookup straight in and test
// once.
VGA_POOLD_DESC *poold(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_POOLD_DESC>(dialog, VGA_UID_POOLD) : nullptr;
}

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// ---------------------------------------------------------------- the lists
bool reserve(EntryList *list, std::size_t n) {
  if (n <= list->capacity) return true;
  std::size_t capacity = list->capacity ? list->capacity * 2 : 64;
  while (capacity < n) capacity *= 2;
  void *p = std::realloc(list->entries, capacity * sizeof(VGA_POOLD_ENTRY));
  if (p == nullptr) return false;
  list->entries = static_cast<VGA_POOLD_ENTRY *>(p);
  list->capacity = capacity;
  return true;
}

void line_text(const VGA_POOLD_ENTRY &e, char *out, std::size_t size) {
  vga_print_msg(out, size, vga_msg(VMSG(968)), "ea cs", 8, reinterpret_cast<const char *>(e.lu_name),
                static_cast<int>(sizeof e.node_name), e.node_name);
}

// Inserts the entry at its sorted place, line and data together.
bool insert_entry(EntryList *list, Widget w, const VGA_POOLD_ENTRY &e) {
  // Room is made before anything changes, so a failure leaves both the array and the lines as they
  // were.
  if (!reserve(list, list->count + 1)) return false;
  const std::size_t at = vga_poold_find_insert_pos(list->entries, list->count, e);
  // Opens a gap at the insert position. With 5 entries and position 2, entries 2 to 4 move to 3 to
  // 5; at the end of the list nothing moves.
  std::memmove(list->entries + at + 1, list->entries + at, (list->count - at) * sizeof e);
  list->entries[at] = e;
  ++list->count;
  char text[512];
  line_text(e, text, sizeof text);
  XmString s = XmStringCreateLocalized(text);
  // The array index counts from 0 and Motif positions from 1, so index 0 becomes position 1.
  // Passing the index itself would be wrong for the first line, because Motif takes position 0 as
  // the end of the list.
  XmListAddItemUnselected(w, s, static_cast<int>(at + 1));
  XmStringFree(s);
  return true;
}

// Keeps the allocated array for the next filling; free_list() is what gives the memory back.
void empty_list(EntryList *list, Widget w) {
  list->count = 0;
  if (w) XmListDeleteAllItems(w);
}

void free_list(EntryList *list) {
  // The list is reset to null and zero capacity after the free, so a dialog that is opened again
  // starts with a fresh allocation in reserve().
  std::free(list->entries);
  *list = EntryList{nullptr, 0, 0};
}

// Moves the selected entries of one list to the other.
void move_selected(EntryList *from, Widget from_w, EntryList *to, Widget to_w) {
  int *positions = nullptr;
  int count = 0;
  // Motif returns false when nothing is selected. When it succeeds the position array belongs to
  // the caller, hence the XtFree at the end.
  if (!XmListGetSelectedPos(from_w, &positions, &count) || positions == nullptr) return;
  // From the last so that the positions stay valid while lines go.
  for (int i = count - 1; i >= 0; --i) {
    // Position 3 is entry 2. The check that follows skips a position with no entry behind it.
    const std::size_t at = static_cast<std::size_t>(positions[i] - 1);
    if (at >= from->count) continue;
    const VGA_POOLD_ENTRY e = from->entries[at];
    // The entry goes into the target before it leaves the source. If memory runs out here, it
    // stays in its old list, and the entries not yet handled stay there too.
    if (!insert_entry(to, to_w, e)) break;
    std::memmove(from->entries + at, from->entries + at + 1, (from->count - at - 1) * sizeof e);
    --from->count;
    XmListDeletePos(from_w, positions[i]);
  }
  XtFree(reinterpret_cast<char *>(positions));
}

// Every poolable LU in no pool, node by node.
void setup_available_list(VGA_POOLD_DESC *desc) {
  empty_list(&desc->available, desc->available_lus);
  VGA_SYS_POOL *none = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, gvga_null_name));
  if (none == nullptr) return;
  for (VGA_POOL *part = static_cast<VGA_POOL *>(AVL_FIRST(none->node_pool_tree)); part;
       part = static_cast<VGA_POOL *>(ntl_avl_next(&part->leaf))) {
    for (VGA_LU03 *lu = static_cast<VGA_LU03 *>(AVL_FIRST(part->lu_tree)); lu;
         lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->pool_leaf))) {
      if (!vga_poolable_lu(lu)) continue;
      VGA_POOLD_ENTRY e;
      std::memcpy(e.lu_name, L::lu_name::ptr(lu->vcb), 8);
      std::memcpy(e.node_name, part->name, sizeof e.node_name);
      // Out of memory: the lines added so far stay, and the rest are not offered.
      if (!insert_entry(&desc->available, desc->available_lus, e)) return;
    }
  }
}

// Add depends on a selection in the available list and Remove on one in the assigned list. The
// selection is read from the widgets, so this has to run after lines have moved or a selection has
// been cleared.
void buttons_for(VGA_POOLD_DESC *desc) {
  int n = 0;
  XtVaGetValues(desc->available_lus, XmNselectedItemCount, &n, nullptr);
  vga_set_sensitive(desc->add_button, n > 0 ? 1 : 0);
  XtVaGetValues(desc->assigned_lus, XmNselectedItemCount, &n, nullptr);
  vga_set_sensitive(desc->remove_button, n > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- the define
// The end of a define (every verb answered).
void finished(VGA_POOLD_DESC *desc) {
  vga_dialog_sensitive(&desc->common, desc->apply_button, 1);
  if (!desc->all_succeeded) {
    desc->cancel_waiting = 0;
    return;  // stays open, unchanged
  }
  // The pool is looked up by name because a new one has no handle in the dialog yet. It is found
  // here because the completions passed their verbs to the store before the count reached 0.
  VGA_SYS_POOL *pool = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, desc->name));
  VGA_DIALOG_DESC *window = gvga_system->gui_data.pool_window;
  // Taken before the dialog may be closed, so that the last step needs nothing from desc.
  const bool was_new = desc->new_pool != 0;
  if (pool != nullptr && window != nullptr) {
    // Brings the pool into view in the pools window and selects it. The window's buttons depend on
    // the selection count, so they are set again afterwards.
    vga_viewer_set_view(&pool->viewer, &gvga_system->pool_viewer_root);
    vga_viewer_select(&pool->viewer, &gvga_system->pool_viewer_root, 0, 0, 0, 0);
    vga_poolw_set_button_states(window);
  }
  // A Cancel pressed while the verbs ran makes a successful Apply end like OK.
  if (!desc->apply || desc->cancel_waiting) {
    desc->cancel_waiting = 0;
    vga_close_children(&desc->common, 1, 0);
  } else if (desc->new_pool) {
    // After Apply on a new pool the dialog is made ready for the next one. The LUs just used were
    // already taken out of the available list when they were added, so that list needs no refresh.
    empty_list(&desc->assigned, desc->assigned_lus);
    XmTextFieldSetString(desc->pool_name, const_cast<char *>(""));
    focus(desc->pool_name);
  } else if (pool != nullptr) {
    // Ties the dialog to the pool record found now. If the pool was not found, the old handle
    // stays and the next define checks it again.
    desc->common.parent_item = pool;
    desc->pool_corr = pool->corr;
    pool->gui_data.dialog = &desc->common;
  }
  if (was_new && window != nullptr) vga_display_lead_dialog(window, kLeadPool);
}

// Sends the assigned LUs to their nodes without waiting between verbs. The list is sorted by node
// name first, so one pass finds each node's entries side by side. With a limit of ten, 23 LUs of
// one node go out as 10, 10 and 3. It returns 0 as soon as a verb cannot be queued, and press()
// then ends the program.
NB_USHORT define(VGA_POOLD_DESC *desc) {
  desc->verbs_outstanding = 0;
  desc->all_succeeded = 1;
  std::size_t i = 0;
  while (i < desc->assigned.count) {
    // One group: the entries of one node, in list order.
    const char *node_name = desc->assigned.entries[i].node_name;
    std::size_t end = i;
    // Moves end to the first entry of another node. The comparison covers the whole name field,
    // the same bytes that vga_poold_compare sorts by, so a node cannot be split into two groups.
    while (end < desc->assigned.count &&
           std::memcmp(desc->assigned.entries[end].node_name, node_name, sizeof desc->assigned.entries[end].node_name) ==
               0)
      ++end;
    VGA_NODE *node = static_cast<VGA_NODE *>(ntl_avl_find(&gvga_system->node_tree, node_name));
    if (node == nullptr) {
      // The node has left the domain: its LUs are not sent.
      vga_missing_owner_ca(0, NAP_DEFINE_LU_POOL, static_cast<NB_USHORT>(sizeof desc->assigned.entries[i].node_name),
                           node_name);
      // This keeps the dialog open at the end even when the verbs for the other nodes succeed.
      desc->all_succeeded = 0;
      i = end;
      continue;
    }
    VGA_LU03 *lus[kMaxPerVerb];
    std::size_t count = 0;
    for (; i < end; ++i) {
      // An LU is identified by its name together with its node, since the same LU name can occur
      // on more than one node.
      VGA_LU_KEY key{desc->assigned.entries[i].lu_name, node->name};
      VGA_LU03 *lu = static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
      if (lu == nullptr) continue;  // gone meanwhile
      lus[count++] = lu;
      // Sends a full verb, or the remainder at the group's last entry. This is not reached when
      // the last entry is an LU that has gone, so the check after the loop sends what was
      // collected before it.
      if (count == kMaxPerVerb || i + 1 == end) {
        if (!vga_issue_def_lu_pool(node, desc->name, lus, static_cast<NB_USHORT>(count), desc->common.handle,
                                   vga_define_pool_cb))
          return 0;
        ++desc->verbs_outstanding;
        count = 0;
      }
    }
    if (count > 0) {
      if (!vga_issue_def_lu_pool(node, desc->name, lus, static_cast<NB_USHORT>(count), desc->common.handle,
                                 vga_define_pool_cb))
        return 0;
      ++desc->verbs_outstanding;
    }
  }
  // The apply button is passed along with the dialog to be disabled; finished() enables them again
  // the same way once the answers are in.
  if (desc->verbs_outstanding > 0) {
    vga_dialog_sensitive(&desc->common, desc->apply_button, 0);
    return 1;
  }
  // Nothing was sent.
  if (!desc->all_succeeded) return 1;
  if (!desc->apply) {
    vga_close_children(&desc->common, 1, 0);
  } else if (desc->new_pool) {
    empty_list(&desc->assigned, desc->assigned_lus);
  }
  return 1;
}

// The shared path of OK and Apply. A press while verbs are outstanding is dropped, because
// define() would reset the counters the running verbs depend on. A 0 from the start means a verb
// could not be queued, which is fatal.
void press(Widget w, NB_USHORT apply) {
  VGA_POOLD_DESC *desc = poold(vga_widget_desc(w));
  if (desc == nullptr || desc->verbs_outstanding > 0) return;
  desc->apply = apply;
  if (!vga_poold_start_define(&desc->common)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_lu_pool_dialog(static_cast<VGA_SYS_POOL *>(request.record));
}
}  // namespace

// ---------------------------------------------------------------- order
int vga_poold_compare(const VGA_POOLD_ENTRY &a, const VGA_POOLD_ENTRY &b) {
  // Compares the full 128 bytes, including those after the end of the name. Entries for one node
  // are copied from the same part name, so these bytes agree too.
  const int c = std::memcmp(a.node_name, b.node_name, sizeof a.node_name);
  if (c != 0) return c;
  return static_cast<int>(vga_compare_ebc8(a.lu_name, b.lu_name));
}

// A binary search: entries before low are equal to or smaller than the new one, and those from
// high on are larger. Inserting C into A, C, C, E tests index 2, which moves low to 3, then index
// 3, which moves high to 3, so C goes in at 3, after its equals. The list must already be sorted.
std::size_t vga_poold_find_insert_pos(const VGA_POOLD_ENTRY *list, std::size_t count, const VGA_POOLD_ENTRY &entry) {
  std::size_t low = 0, high = count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (vga_poold_compare(list[mid], entry) <= 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// ---------------------------------------------------------------- callbacks
void vga_poold_ok(Widget w, XtPointer, XtPointer) { press(w, 0); }
void vga_poold_apply(Widget w, XtPointer, XtPointer) { press(w, 1); }

void vga_poold_add(Widget w, XtPointer, XtPointer) {
  VGA_POOLD_DESC *desc = poold(vga_widget_desc(w));
  if (desc == nullptr) return;
  move_selected(&desc->available, desc->available_lus, &desc->assigned, desc->assigned_lus);
  buttons_for(desc);
}

void vga_poold_remove(Widget w, XtPointer, XtPointer) {
  VGA_POOLD_DESC *desc = poold(vga_widget_desc(w));
  if (desc == nullptr) return;
  move_selected(&desc->assigned, desc->assigned_lus, &desc->available, desc->available_lus);
  buttons_for(desc);
}

void vga_poold_select_available(Widget w, XtPointer, XtPointer) {
  VGA_POOLD_DESC *desc = poold(vga_widget_desc(w));
  if (desc == nullptr) return;
  // Clearing the other list leaves a selection in one list at most, so Add and Remove are not both
  // enabled.
  XmListDeselectAllItems(desc->assigned_lus);
  buttons_for(desc);
}

void vga_poold_select_assigned(Widget w, XtPointer, XtPointer) {
  VGA_POOLD_DESC *desc = poold(vga_widget_desc(w));
  if (desc == nullptr) return;
  XmListDeselectAllItems(desc->available_lus);
  buttons_for(desc);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_lu_pool_dialog(VGA_SYS_POOL *pool) {
  if (gvga_system == nullptr) return 0;
  // Each pool has its own slot and the new-pool dialog has one in the system record, so dialogs
  // for different pools can be open together while a second request for the same one just raises
  // it.
  VGA_DIALOG_DESC **slot = pool ? &pool->gui_data.dialog : &gvga_system->gui_data.pool_dialog;
  if (*slot != nullptr) {
    vga_raise_dialog(*slot);
    return 1;
  }
  VGA_DIALOG_DESC *parent = gvga_system->gui_data.pool_window ? gvga_system->gui_data.pool_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_POOLD, parent, pool, &dialog)) return 0;
  VGA_POOLD_DESC *desc = poold(dialog);
  *slot = dialog;
  // Verbs still running from an earlier opening become stale, so that their answers are not
  // counted against the next define.
  desc->stale += desc->verbs_outstanding;
  desc->verbs_outstanding = 0;
  desc->all_succeeded = 1;
  desc->cancel_waiting = 0;
  desc->new_pool = pool ? 0 : 1;
  desc->pool_corr = pool ? pool->corr : 0;
  std::memset(desc->name, 0, sizeof desc->name);
  if (pool != nullptr) {
    vga_kit_title(dialog, kTitle969, "es", 8, reinterpret_cast<const char *>(pool->name));
    // The name is fixed when LUs are added to an existing pool, so the field and its label are
    // taken away. The other branch puts them back, in case the dialog was last shown for an
    // existing pool.
    XtUnmanageChild(desc->pool_name);
    XtUnmanageChild(desc->pool_name_label);
  } else {
    vga_kit_title(dialog, kTitle964, "");
    XtManageChild(desc->pool_name);
    XtManageChild(desc->pool_name_label);
    XmTextFieldSetString(desc->pool_name, const_cast<char *>(""));
  }
  empty_list(&desc->assigned, desc->assigned_lus);
  setup_available_list(desc);
  vga_set_sensitive(desc->add_button, 0);
  vga_set_sensitive(desc->remove_button, 0);
  vga_dialog_sensitive(dialog, desc->apply_button, 1);
  vga_display_dialog(dialog);
  focus(pool ? desc->ok_button : desc->pool_name);
  return 1;
}

NB_USHORT vga_get_widgets_pool_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_POOL_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "poold");
  return 1;
}

// Returning 0 refuses the close. An unforced close waits for the outstanding verbs through
// cancel_waiting; a forced one goes ahead and moves them to stale, so vga_define_pool_cb swallows
// their answers later.
NB_USHORT vga_poold_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_POOLD_DESC *desc = poold(dialog);
  if (desc == nullptr) return 1;
  if (desc->verbs_outstanding > 0 && !forced) {
    desc->cancel_waiting = 1;  // closes when the last answer has come
    return 0;
  }
  desc->stale += desc->verbs_outstanding;
  desc->verbs_outstanding = 0;
  // The pool is found by handle, since its record may have gone while the dialog was open.
  if (VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(desc->pool_corr)) {
    vga_kit_clear_slot(&pool->gui_data.dialog, dialog);
  }
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.pool_dialog, dialog);
  free_list(&desc->assigned);
  free_list(&desc->available);
  return 1;
}

// Settles the pool name, checks that at least one LU is assigned, then hands over to define(). A
// problem the user can correct returns 1, because it has been handled; 0 comes from define()
// alone.
NB_USHORT vga_poold_start_define(VGA_DIALOG_DESC *dialog) {
  VGA_POOLD_DESC *desc = poold(dialog);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  if (desc->new_pool) {
    char text[9];
    vga_kit_get_text(desc->pool_name, text, 8, '\0');
    text[8] = '\0';
    if (text[0] == '\0') {
      vga_display_error_dialog(dialog, VMSG(967), "poold", nullptr, 0, "");
      focus(desc->pool_name);
      return 1;
    }
    unsigned char name[8];
    // The typed name is padded with blanks to 8 bytes and then converted, because pool names are
    // compared and sent as 8 EBCDIC bytes. A typed "AB" becomes two letters and six blanks before
    // the conversion.
    vga_kit_copy_text(reinterpret_cast<char *>(name), 8, text, ' ');
    nba_local_to_ebcdic(name, 8);
    NB_USHORT message = 0;
    const char *help_key = "lunameclash";
    // A new pool's name must not clash with the other kinds of LU name. A case that leaves message
    // at 0 lets the define go on, as VGA_CLASH_EXTRA_DATA does when gvga_corvel is not set.
    switch (vga_check_lu_name_clash(name, nullptr, nullptr)) {
      case VGA_CLASH_NONE: break;
      case VGA_CLASH_LOCAL_PU_LU: message = VMSG(249); break;
      case VGA_CLASH_POOL: message = VMSG(965); help_key = "poold"; break;
      case VGA_CLASH_DOWN_LU: message = VMSG(510); break;
      case VGA_CLASH_LU62: message = VMSG(251); break;
      case VGA_CLASH_EXTRA_DATA: message = gvga_corvel ? VMSG(250) : 0; break;
      default: focus(desc->pool_name); return 1;  // another kind: stopped without a box
    }
    if (message != 0) {
      vga_display_error_dialog(dialog, message, help_key, nullptr, 0, "");
      focus(desc->pool_name);
      return 1;
    }
    std::memcpy(desc->name, name, 8);
  } else {
    // The pool may have been deleted since the dialog opened, so it is looked up again before its
    // name is used.
    VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(desc->pool_corr);
    if (pool == nullptr) {
      vga_display_error_dialog(dialog, VMSG(940), "poolw", nullptr, 0, "");
      return 1;
    }
    std::memcpy(desc->name, pool->name, 8);
  }
  if (desc->assigned.count == 0) {
    vga_display_error_dialog(dialog, VMSG(966), "poold", nullptr, 0, "");
    focus(desc->available_lus);
    return 1;
  }
  return define(desc);
}

// Works in a fixed order: update the store, find the dialog, discard stale answers, count, report
// and finish. Each failed verb gets its own message, but finished() waits for the last answer, so
// one failure does not cut the others short.
void vga_define_pool_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_NODE *node = nullptr;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->nof_target == work->target) node = n;
  }
  // Every successful verb reaches the store, whatever became of the dialog.
  if (head->primary_rc == NAP_OK && node != nullptr) vga_process_def_lu_pool(work, node, nullptr);
  // The verb carries the dialog's handle rather than a pointer, so an answer that arrives after
  // the dialog has gone finds null here.
  VGA_POOLD_DESC *desc = poold(vga_handle_dialog(work->corr));
  if (desc == nullptr) return;
  // Answers owed to an earlier opening are used up first. With 2 stale and 3 outstanding, the
  // first two answers reduce stale and the next three reduce the current count.
  if (desc->stale > 0) {
    --desc->stale;
    return;
  }
  if (desc->verbs_outstanding > 0) --desc->verbs_outstanding;
  // The count is reduced before this test, so it stays right even when the dialog is not on the
  // screen.
  if (!desc->common.displayed) return;
  if (head->primary_rc != NAP_OK || node == nullptr) {
    desc->all_succeeded = 0;
    if (head->primary_rc != NAP_OK) {
      const char *help_key = nullptr;
      char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
      if (text) {
        vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "poold", nullptr, 0, "s", text);
        std::free(text);
      }
    }
  }
  if (desc->verbs_outstanding == 0) finished(desc);
}

// Has to run before the dialog is first requested: it registers the procedures, the callbacks and
// the descriptor's size, and the open request through which other windows reach this dialog.
void vga_install_pool_dialog() {
  static const VGA_CALLBACK_ROW gvga_poold_callbacks[] = {
      VGA_CB(vga_poold_remove), VGA_CB(vga_poold_add), VGA_CB(vga_poold_select_assigned),
      VGA_CB(vga_poold_select_available), VGA_CB(vga_poold_ok), VGA_CB(vga_poold_apply)};
  vga_install_dialog_row({VGA_UID_POOLD, vga_get_widgets_pool_dialog, vga_poold_close_proc, nullptr, nullptr, nullptr,
                          gvga_poold_callbacks,
                          static_cast<NB_USHORT>(sizeof gvga_poold_callbacks / sizeof gvga_poold_callbacks[0]),
                          nullptr, 0, sizeof(VGA_POOLD_DESC), nullptr});
  vga_set_open_proc(VGA_NODEW_OPEN_LU_POOL_DIALOG, open_request);
}
