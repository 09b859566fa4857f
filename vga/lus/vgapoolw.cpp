// The LU pools window (vgapoolw.h).
//
// Deleting pools walks the selected pools in the order of their list, one
// question at a time; a pool goes node part by node part, one
// NAP_DELETE_LU_POOL after the other.  Removing LUs sends the selected LUs of
// a pool part by part, at most ten a verb.  Every completion takes what it
// goes on with (the pool, the next part, the next selected pool) by handle
// before the store changes, and a removal stops when no selected LU is left.
#include "vga/lus/vgapoolw.h"

#include <Xm/DrawnB.h>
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
#include "vga/frame/vgaview.h"
#include "vga/lus/vgapoold.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgapctxd.h"
#include "vga/windows/vgawinmn.h"

namespace {
constexpr NB_USHORT kTitle996 = VMSG(996);
using L = VGA_LU03_ENTRY;
using DV = VGA_DEL_LU_POOL_LAYOUT;

// One walk runs at a time. The confirm answers and verb completions compare walk with their own
// kind and stop if it differs, so one that arrives after the walk has ended starts nothing.
enum : NB_USHORT { kWalkNone = 0, kWalkPools = 1, kWalkLus = 2 };

// The window's widgets and the state of the delete walk. A walk spans questions and verb answers,
// between which the store can change, so its place is kept as handles, with 0 for none, and looked
// up again at each step.
struct VGA_POOLW_DESC {
  VGA_DIALOG_DESC common;
  Widget pools, h_scroll, v_scroll, button_add, button_add_icon, button_delete, button_delete_icon, message_bar,
      window_menu, pane_title, menu_item_add, menu_item_delete;
  // The delete walk that runs.
  NB_USHORT walk;
  // Set when the user answers OK to all; the pools that follow are then deleted without a
  // question. end_walk() clears it.
  NB_USHORT yes_to_all;
  // 1 when more than one line was selected at the start. It is passed to the question for a pool
  // and lets the walk go on past the first pool.
  NB_USHORT several;
  NBA_HANDLE pool_corr;       // the pool being deleted or emptied
  NBA_HANDLE part_corr;       // the part the next verb goes to (LUs: the part just sent)
  NBA_HANDLE next_part_corr;  // the part after it
  NBA_HANDLE next_pool_corr;  // the next selected pool
};

// Ties each widget field to its widget name; vga_get_widgets_pool_window returns 0 if the binding
// fails.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_POOLW_DESC, pools, "DrawArea"),
    VGA_BIND(VGA_POOLW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_POOLW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_POOLW_DESC, button_add, "AddButtonFrame"),
    VGA_BIND(VGA_POOLW_DESC, button_add_icon, "AddButtonIcon"),
    VGA_BIND(VGA_POOLW_DESC, button_delete, "DeleteButtonFrame"),
    VGA_BIND(VGA_POOLW_DESC, button_delete_icon, "DeleteButtonIcon"),
    VGA_BIND(VGA_POOLW_DESC, message_bar, "MessageBar"),
    VGA_BIND(VGA_POOLW_DESC, window_menu, "MenuWindowsPane"),
    VGA_BIND(VGA_POOLW_DESC, pane_title, "TitleFrame"),
    VGA_BIND(VGA_POOLW_DESC, menu_item_add, "MenuAddButton"),
    VGA_BIND(VGA_POOLW_DESC, menu_item_delete, "MenuDeleteButton"),
};

VGA_POOLW_DESC *poolw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_POOLW_DESC>(dialog, VGA_UID_POOLW) : nullptr;
}
// Gives null when there is no system record or the window is not open, which is how the button
// callbacks find out that there is nothing to do.
VGA_POOLW_DESC *open_window() { return gvga_system ? poolw(gvga_system->gui_data.pool_window) : nullptr; }
VGA_VIEWER_ROOT *pool_root() { return &gvga_system->pool_viewer_root; }

VGA_SYS_POOL *first_pool() { return static_cast<VGA_SYS_POOL *>(AVL_FIRST(gvga_system->pool_tree)); }
VGA_SYS_POOL *next_pool(VGA_SYS_POOL *p) { return static_cast<VGA_SYS_POOL *>(ntl_avl_next(&p->leaf)); }
// The pool with the null name holds the LUs that are in no pool. It is not a real pool, so
// selected_from() passes over it and it cannot be picked for deletion.
bool null_pool(const VGA_SYS_POOL *p) { return std::memcmp(p->name, gvga_null_name, 8) == 0; }
VGA_POOL *first_part(VGA_SYS_POOL *p) { return static_cast<VGA_POOL *>(AVL_FIRST(p->node_pool_tree)); }
VGA_POOL *next_part(VGA_POOL *part) { return static_cast<VGA_POOL *>(ntl_avl_next(&part->leaf)); }
VGA_LU03 *first_lu(VGA_POOL *part) { return static_cast<VGA_LU03 *>(AVL_FIRST(part->lu_tree)); }
// An LU is linked into two trees: pool_leaf orders it within its pool part and leaf within the
// system's lu_tree. Stepping with the wrong link would leave the part.
VGA_LU03 *next_lu(VGA_LU03 *lu) { return static_cast<VGA_LU03 *>(ntl_avl_next(&lu->pool_leaf)); }
// Turns a missing record into handle 0, so the end of a walk can be stored without a test at each
// call.
NBA_HANDLE corr_of(VGA_POOL *part) { return part ? part->corr : 0; }
NBA_HANDLE corr_of(VGA_SYS_POOL *pool) { return pool ? pool->corr : 0; }

// The next selected pool from this one on (this one included).
VGA_SYS_POOL *selected_from(VGA_SYS_POOL *p) {
  while (p != nullptr && (null_pool(p) || !p->viewer.selected)) p = next_pool(p);
  return p;
}

// The node whose NOF target this is, or null.
VGA_NODE *node_of_target(NB_ULONG target) {
  if (gvga_system == nullptr || target == 0) return nullptr;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->nof_target == target) return n;
  }
  return nullptr;
}

// Reads Control as extend and Shift as range from the event behind the press. Both stay 0 when
// there is no event or it is not a button or key event, since other events have no such state
// field to read.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// Returns the window to idle. It is also called when the window opens and closes, so no walk
// carries over. The several flag is left alone, because vga_poolw_delete sets it at the start of a
// walk.
void end_walk(VGA_POOLW_DESC *desc) {
  desc->walk = kWalkNone;
  desc->yes_to_all = 0;
  desc->pool_corr = desc->part_corr = desc->next_part_corr = desc->next_pool_corr = 0;
}

// Takes down a question that may still be up, then shows the verb's error. The message text is
// allocated for the caller and freed here.
void failure_box(VGA_POOLW_DESC *desc, const VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  vga_close_confirm_dialog(&desc->common);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
  if (text) {
    vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "poolw", nullptr, 0, "s", text);
    std::free(text);
  }
}

// ---------------------------------------------------------------- deleting pools
void ask_pool(VGA_POOLW_DESC *desc, VGA_SYS_POOL *pool);

// Deletes the pool's next part (or, with none left, goes on with the next
// selected pool).
void delete_next_part(VGA_POOLW_DESC *desc, VGA_SYS_POOL *pool, VGA_POOL *part) {
  if (pool == nullptr || part == nullptr) {
    // The handle was stored earlier, so the search starts again from that pool: if it has been
    // deselected meanwhile, the next selected one is taken. With a single selection the walk ends
    // here.
    VGA_SYS_POOL *next = desc->several ? selected_from(vga_kit_record<VGA_SYS_POOL>(desc->next_pool_corr)) : nullptr;
    if (next == nullptr) {
      vga_close_confirm_dialog(&desc->common);
      end_walk(desc);
      return;
    }
    if (desc->yes_to_all) {
      desc->pool_corr = next->corr;
      // The pool after this one is stored before the first verb goes out, because this pool may be
      // gone by the time the walk needs to move on.
      desc->next_pool_corr = corr_of(selected_from(next_pool(next)));
      // A pool without parts comes straight back with a null part and goes on to the pool stored
      // above. With selected pools P, Q and R and no parts in Q, the walk passes from P through Q
      // to R.
      delete_next_part(desc, next, first_part(next));
    } else {
      ask_pool(desc, next);
    }
    return;
  }
  desc->pool_corr = pool->corr;
  desc->part_corr = part->corr;
  // The following part is found now, because a successful delete may remove the current part and
  // its link to the next.
  desc->next_part_corr = corr_of(next_part(part));
  if (!vga_issue_del_lu_pool(pool, part, nullptr, 0, desc->common.handle, vga_delete_pool_cb)) {
    end_walk(desc);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

// Handles the answer to one pool question. OK deletes this pool, OK to all also sets yes_to_all,
// and No leaves the pool and asks about the next selected one. Other answers, or a pool that has
// gone, end the walk.
void pool_answer_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  vga_close_confirm_dialog(window);
  VGA_POOLW_DESC *desc = poolw(window);
  // The question may be answered after the window has closed or the walk has ended, and then
  // nothing may be deleted.
  if (desc == nullptr || desc->walk != kWalkPools) return;
  VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(value);
  if (pool == nullptr || (answer != VGA_ANSWER_OK && answer != VGA_ANSWER_OK_TO_ALL && answer != VGA_ANSWER_NO)) {
    end_walk(desc);
    return;
  }
  desc->next_pool_corr = corr_of(selected_from(next_pool(pool)));
  if (answer == VGA_ANSWER_NO) {
    VGA_SYS_POOL *next = selected_from(next_pool(pool));
    if (next == nullptr) {
      end_walk(desc);
      return;
    }
    ask_pool(desc, next);
    return;
  }
  if (answer == VGA_ANSWER_OK_TO_ALL) desc->yes_to_all = 1;
  delete_next_part(desc, pool, first_part(pool));
}

// The pool's handle travels with the question and comes back as the value in pool_answer_cb, so no
// record pointer is held while the user decides.
void ask_pool(VGA_POOLW_DESC *desc, VGA_SYS_POOL *pool) {
  vga_display_confirm_dialog(&desc->common, VMSG(974), "confirmdeletepool", pool_answer_cb, pool->corr,
                             desc->several, desc->several, "es", 8, reinterpret_cast<const char *>(pool->name));
}

// ---------------------------------------------------------------- removing LUs
// Sends the next selected LUs of the pool, from the part given on: at most
// ten of one part.  False when none is left.
bool delete_next_lus(VGA_POOLW_DESC *desc, VGA_SYS_POOL *pool, VGA_POOL *from) {
  for (VGA_POOL *part = from; part; part = next_part(part)) {
    unsigned char names[DV::max_lus * DV::lu_len];
    NB_USHORT count = 0;
    for (VGA_LU03 *lu = first_lu(part); lu && count < DV::max_lus; lu = next_lu(lu)) {
      // An LU without a line in the window has no viewer item and so cannot be selected.
      if (lu->pool_viewer == nullptr || !lu->pool_viewer->selected) continue;
      std::memcpy(names + count * DV::lu_len, L::lu_name::ptr(lu->vcb), DV::lu_len);
      ++count;
    }
    if (count == 0) continue;
    desc->pool_corr = pool->corr;
    // The part just sent is remembered, not only the one after it, because it may hold more
    // selected LUs than one verb can take.
    desc->part_corr = part->corr;
    desc->next_part_corr = corr_of(next_part(part));
    if (!vga_issue_del_lu_pool(pool, part, names, count, desc->common.handle, vga_poolw_delete_lu_cb)) {
      end_walk(desc);
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    }
    // Also true after a failure to queue: the walk has already been ended above, so the caller has
    // nothing left to do.
    return true;
  }
  return false;
}

void lu_answer_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  vga_close_confirm_dialog(window);
  VGA_POOLW_DESC *desc = poolw(window);
  if (desc == nullptr || desc->walk != kWalkLus) return;
  VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(value);
  // Ends the walk if the pool has gone, the answer is not OK or no LU is selected any more.
  // Otherwise the first verb has been sent and vga_poolw_delete_lu_cb carries on.
  if (pool == nullptr || answer != VGA_ANSWER_OK || !delete_next_lus(desc, pool, first_part(pool))) end_walk(desc);
}

// The pool of the selection's anchor (an LU line's parent).
VGA_SYS_POOL *anchor_pool(VGA_VIEWER_ROOT *root) {
  VGA_VIEWER_ITEM *anchor = root->select_anchor;
  if (anchor == nullptr || anchor->parent == nullptr) return nullptr;
  return static_cast<VGA_SYS_POOL *>(anchor->parent->data);
}

// ---------------------------------------------------------------- texts
int finish_text(char *text) {
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// A count formatted with its message, padded with blanks to the message's
// width plus 5.
std::size_t padded_count(char *out, std::size_t size, NB_USHORT message, long value) {
  std::size_t width = std::strlen(vga_msg(message)) + 5;
  if (width >= size) width = size - 1;
  vga_print_msg(out, size, vga_msg(message), "i", value);
  std::size_t n = std::strlen(out);
  while (n < width) out[n++] = ' ';
  out[n] = '\0';
  return n;
}

// Picks the message for a cipher_suite value. Several values share one text, for example 4 and 47,
// and a value not listed gets the default message, so there is a text for every input.
NB_USHORT client_type_text(NB_UCHAR type) {
  switch (type) {
    case 0: return VMSG(862);
    case 1: case 2: return VMSG(863);
    case 3: case 6: return VMSG(864);
    case 9: return VMSG(865);
    case 4: case 5: case 47: case 60: case 156: return VMSG(866);
    case 10: return VMSG(867);
    default: return VMSG(868);
  }
}

// Describes who is using the LU. Without an active application connection it gives one fixed
// message; otherwise user_kind decides which fields of the block are read.
void lu_user_text(const VGA_LU03 *lu, char *out, std::size_t size) {
  const unsigned char *v = lu->vcb;
  // Leaves an empty string for a user_kind that has no case below, so the caller can always print
  // the result.
  out[0] = '\0';
  if (L::appl_conn_active::get(v) != 1) {
    vga_print_msg(out, size, vga_msg(VMSG(987)), "");
    return;
  }
  switch (L::user_kind::get(v)) {
    case 1:
      vga_print_msg(out, size, vga_msg(VMSG(988)), "es", 8,
                    reinterpret_cast<const char *>(L::appl_user_name::ptr(v)));
      return;
    case 2: vga_print_msg(out, size, vga_msg(VMSG(986)), ""); return;
    case 3:
      vga_print_msg(out, size, vga_msg(VMSG(983)), "cs", 32, reinterpret_cast<const char *>(L::user_name::ptr(v)));
      return;
    case 4: {
      // The client is shown by its address or by its host name, and the length limit follows the
      // field chosen: 40 bytes for the address and 256 for the name.
      const bool by_address = L::client_address_type::get(v) == 1;
      const int length = by_address ? 40 : 256;
      const char *address =
          reinterpret_cast<const char *>(by_address ? L::client_address::ptr(v) : L::client_host_name::ptr(v));
      const int port = L::client_port::get(v);
      // A client_lu_kind of 2 adds the client's own LU name to the text. The other kinds show
      // whether SSL is in use, with the cipher text only when gvga_corvel or gvga_sarnet is set.
      if (L::client_lu_kind::get(v) == 2) {
        vga_print_msg(out, size, vga_msg(VMSG(990)), "es cs i", 8,
                      reinterpret_cast<const char *>(L::client_lu_name::ptr(v)), length, address, port);
      } else if (gvga_corvel || gvga_sarnet) {
        const NB_USHORT message = L::client_ssl::get(v) == 1 ? VMSG(993) : VMSG(994);
        vga_print_msg(out, size, vga_msg(message), "cs i s", length, address, port,
                      vga_msg(client_type_text(L::cipher_suite::get(v))));
      } else {
        const NB_USHORT message = L::client_ssl::get(v) == 1 ? VMSG(991) : VMSG(992);
        vga_print_msg(out, size, vga_msg(message), "cs i", length, address, port);
      }
      return;
    }
    default: return;
  }
}

// Draws the underlined heading above the LU lines. It applies only to an expanded pool with lines,
// the same state in which vga_create_pool_viewer_text leaves out the counts.
void pool_decor_cb(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_SYS_POOL *pool = static_cast<VGA_SYS_POOL *>(data);
  if (pool == nullptr || !pool->viewer.expanded || pool->viewer.child_count == 0) return;
  vga_viewer_add_underline(pool_root(), &pool->viewer, x, y, vga_msg(VMSG(973)));
}

int pool_icon(void *) { return VGA_ICON_POOL; }

void pool_arm_cb(void *data, void *call_data) {
  VGA_SYS_POOL *pool = static_cast<VGA_SYS_POOL *>(data);
  if (pool == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&pool->viewer, pool_root(), extend, range, 0, 0);
}
void lu_arm_cb(void *data, void *call_data) {
  VGA_LU03 *lu = static_cast<VGA_LU03 *>(data);
  if (lu == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(lu->pool_viewer, pool_root(), extend, range, 0, 0);
}
void pool_act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A single click has already selected the pool through pool_arm_cb. A further click, as in a
  // double click, opens the dialog that adds LUs to it.
  if (cb == nullptr || cb->click_count == 1) return;
  vga_display_lu_pool_dialog(static_cast<VGA_SYS_POOL *>(data));
}
void no_drag(void *, NB_USHORT, NB_USHORT) {}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &) { return vga_display_pool_window(); }
}  // namespace

// ---------------------------------------------------------------- item types
NB_USHORT vga_poolable_lu(const VGA_LU03 *lu) {
  const NB_UCHAR model = L::lu_model::get(lu->vcb);
  return (model >= 2 && model <= 5) || model == 128 || model == 129 || model == 255 ? 1 : 0;
}

int vga_create_pool_viewer_text(void *data, char *text) {
  const VGA_SYS_POOL *pool = static_cast<const VGA_SYS_POOL *>(data);
  const char *name = reinterpret_cast<const char *>(pool->name);
  // An expanded pool shows its name alone, because its LU lines appear below. A collapsed or empty
  // one also shows the two counts.
  if (pool->viewer.expanded && pool->viewer.child_count > 0) {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(972)), "ea", 8, name);
    return finish_text(text);
  }
  char total[128], in_use[128];
  // The first count is printed with its padded length, so the second one starts in the same column
  // on lines that have the same name width.
  const std::size_t n = padded_count(total, sizeof total, VMSG(995), pool->total_count);
  padded_count(in_use, sizeof in_use, VMSG(982), pool->appl_count);
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(971)), "ea ca cs", 8, name, static_cast<int>(n), total,
                static_cast<int>(std::strlen(in_use)), in_use);
  return finish_text(text);
}

// Builds the line from the LU name, the node, the status and the user. The node is reached through
// two parent links, and a missing one gives an empty node name.
int vga_create_pool_lu_viewer_text(void *data, char *text) {
  const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(data);
  const unsigned char *v = lu->vcb;
  // This is the status without an active SSCP session. With one, the status depends on whether an
  // application is connected.
  NB_USHORT status = VMSG(985);
  if (L::sscp_active::get(v) == 1) status = L::appl_conn_active::get(v) == 1 ? VMSG(984) : VMSG(989);
  char user[512];
  lu_user_text(lu, user, sizeof user);
  const char *node = lu->parent && lu->parent->parent ? lu->parent->parent->name : "";
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(970)), "ea ca s s", 8,
                reinterpret_cast<const char *>(L::lu_name::ptr(v)), 64, node, vga_msg(status), user);
  return finish_text(text);
}

// Chooses by model first: 128 and 129 get the printer icon, 2 to 5 a display icon and the rest the
// general one. The secure display icon needs a connected client of user_kind 4 and a cipher_suite
// of 3 or more. With gvga_corvel set, a connected model 3 with suite 47 gets it, while suite 2
// gets the plain display.
int vga_choose_pool_lu_viewer_icon(void *data) {
  const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(data);
  const unsigned char *v = lu->vcb;
  const NB_UCHAR model = L::lu_model::get(v);
  if (model == 128 || model == 129) return VGA_ICON_LUPRINT;
  if (model >= 2 && model <= 5) {
    if ((gvga_corvel || gvga_sarnet) && L::appl_conn_active::get(v) == 1 && L::user_kind::get(v) == 4 &&
        L::cipher_suite::get(v) >= 3)
      return VGA_ICON_LUDISPSEC;
    return VGA_ICON_LUDISP;
  }
  return VGA_ICON_LU03;
}

// ---------------------------------------------------------------- buttons and hints
void vga_poolw_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_POOLW_DESC *desc = poolw(window);
  if (desc == nullptr) return;
  // The window must already be stored in pool_window, which is why vga_display_pool_window stores
  // it before calling this.
  V0_ASSERT(window == gvga_system->gui_data.pool_window);
  const NB_USHORT any = pool_root()->select_count >= 1 ? 1 : 0;
  for (Widget w : {desc->button_add, desc->button_add_icon, desc->menu_item_add}) vga_set_sensitive(w, 1);
  for (Widget w : {desc->button_delete, desc->button_delete_icon, desc->menu_item_delete}) vga_set_sensitive(w, any);
}

// Sets the sensitivity again after a press, for the toolbar buttons as well as for the viewer's
// lines, which use this as their disarm procedure.
void vga_poolw_disarm(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = vga_widget_desc(w);
  if (poolw(dialog)) vga_poolw_set_button_states(dialog);
}

// Shows a hint for the toolbar button under the pointer. The delete hint depends on whether pools
// or LUs are selected and on whether there is one or several. If no case fits, the empty text
// clears the message bar.
void vga_poolw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_POOLW_DESC *desc = open_window();
  if (desc == nullptr) return;
  gvga_current_button = w;
  char text[512] = "";
  VGA_VIEWER_ROOT *root = pool_root();
  if (w == desc->button_add_icon) {
    vga_print_msg(text, sizeof text, vga_msg(VMSG(976)), "");
  } else if (w == desc->button_delete_icon && root->select_count > 0) {
    NB_UCHAR type = 0;
    void *record = vga_viewer_get_selection(root, &type);
    if (type == VGA_VIEWER_POOL_LU) {
      VGA_SYS_POOL *pool = anchor_pool(root);
      const char *pool_name = pool ? reinterpret_cast<const char *>(pool->name) : "";
      // A single LU is named together with its pool; for several, the pool's name is enough, and
      // it comes from the selection's anchor.
      if (root->select_count == 1 && record != nullptr) {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(977)), "es es", 8,
                      reinterpret_cast<const char *>(L::lu_name::ptr(static_cast<VGA_LU03 *>(record)->vcb)), 8,
                      pool_name);
      } else {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(978)), "es", 8, pool_name);
      }
    } else if (type == VGA_VIEWER_POOL) {
      if (root->select_count == 1 && record != nullptr) {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(979)), "es", 8,
                      reinterpret_cast<const char *>(static_cast<VGA_SYS_POOL *>(record)->name));
      } else {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(980)), "");
      }
    }
  }
  XmTextFieldSetString(desc->message_bar, text);
}

void vga_poolw_leave_button(Widget, XEvent *, String *, Cardinal *) {
  gvga_current_button = nullptr;
  if (VGA_POOLW_DESC *desc = open_window()) XmTextFieldSetString(desc->message_bar, const_cast<char *>(""));
}

// ---------------------------------------------------------------- commands
void vga_poolw_add(Widget, XtPointer, XtPointer) {
  VGA_POOLW_DESC *desc = open_window();
  if (desc == nullptr) return;
  bool any = false;
  for (auto *lu = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); lu;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    // Tested before the pool name is read, so LUs of another type or model do not count towards
    // either message.
    if (lu->lu_type != VGA_DEPLU_TYPE_LU03 || !vga_poolable_lu(lu)) continue;
    any = true;
    if (std::memcmp(L::pool_name::ptr(lu->vcb), gvga_null_name, 8) == 0) {
      vga_display_pool_context_add_dialog();
      return;
    }
  }
  if (any) {
    vga_display_info_dialog(&desc->common, VMSG(937), "nofreelusforpool", nullptr, 0, "");
  } else {
    vga_display_info_dialog(&desc->common, VMSG(938), "task3270", nullptr, 0, "");
  }
}

// Starts one of the two walks, depending on what is selected. A request during a running walk is
// ignored, because a second one would overwrite the handles of the first.
void vga_poolw_delete(Widget, XtPointer, XtPointer) {
  VGA_POOLW_DESC *desc = open_window();
  if (desc == nullptr || desc->walk != kWalkNone) return;
  VGA_VIEWER_ROOT *root = pool_root();
  if (root->select_count < 1) return;
  NB_UCHAR type = 0;
  vga_viewer_get_selection(root, &type);
  desc->yes_to_all = 0;
  desc->several = root->select_count > 1 ? 1 : 0;
  if (type == VGA_VIEWER_POOL) {
    VGA_SYS_POOL *pool = selected_from(first_pool());
    if (pool == nullptr) return;
    // Set before the question goes up, because the answer callback does nothing unless walk
    // already has this value.
    desc->walk = kWalkPools;
    ask_pool(desc, pool);
  } else if (type == VGA_VIEWER_POOL_LU) {
    VGA_SYS_POOL *pool = anchor_pool(root);
    if (pool == nullptr) return;
    // Removing LUs takes one question for the whole selection, so both of the question's
    // multiple-choice flags are 0, unlike in ask_pool().
    desc->walk = kWalkLus;
    vga_display_confirm_dialog(&desc->common, VMSG(975), "confirmdeletepoollu", lu_answer_cb, pool->corr, 0, 0, "es",
                               8, reinterpret_cast<const char *>(pool->name));
  }
}

// Continues the pool walk after each part. A failure shows the error and ends the whole walk,
// leaving the remaining parts and pools alone. On success the store is updated first, even if the
// window has closed, and then the next part or pool is started.
void vga_delete_pool_cb(VGA_WORK *work) {
  VGA_POOLW_DESC *desc = poolw(vga_handle_dialog(work->corr));
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_NODE *node = node_of_target(work->target);
  if (head->primary_rc != NAP_OK) {
    if (desc != nullptr) {
      failure_box(desc, work);
      end_walk(desc);
    }
    return;
  }
  // What the walk goes on with, taken by handle before the store changes.
  const NBA_HANDLE pool_corr = desc ? desc->pool_corr : 0;
  const NBA_HANDLE next_part_corr = desc ? desc->next_part_corr : 0;
  if (node != nullptr) vga_process_del_lu_pool(work, node);
  if (desc == nullptr || desc->walk != kWalkPools || !desc->common.displayed) return;
  // The records are looked up again because the store update may have removed the part, the pool
  // or both.
  VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(pool_corr);
  VGA_POOL *part = pool ? vga_kit_record<VGA_POOL>(next_part_corr) : nullptr;
  // A null part alone does not prove that the pool is empty, so the tree is checked before the
  // pool is removed.
  if (pool != nullptr && part == nullptr && AVL_FIRST(pool->node_pool_tree) == nullptr) {
    // The pool has gone from every node: it leaves the list too.
    vga_delete_vga_sys_pool(pool, 1);
    // The record has just been deleted. Passing null makes delete_next_part go on with the next
    // selected pool without touching it.
    pool = nullptr;
  }
  delete_next_part(desc, pool, part);
  // The selection shrinks as pools disappear, so Delete may have to be disabled.
  vga_poolw_set_button_states(&desc->common);
}

// Continues the removal after each verb. It depends on the store update taking the removed LUs out
// of their part: those that are left are what the next call finds selected.
void vga_poolw_delete_lu_cb(VGA_WORK *work) {
  VGA_POOLW_DESC *desc = poolw(vga_handle_dialog(work->corr));
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_NODE *node = node_of_target(work->target);
  if (head->primary_rc != NAP_OK) {
    if (desc != nullptr) {
      failure_box(desc, work);
      end_walk(desc);
    }
    return;
  }
  NBA_HANDLE pool_corr = desc ? desc->pool_corr : 0;
  NBA_HANDLE part_corr = desc ? desc->part_corr : 0;
  NBA_HANDLE next_part_corr = desc ? desc->next_part_corr : 0;
  if (node != nullptr) vga_process_del_lu_pool(work, node);
  if (desc == nullptr || desc->walk != kWalkLus || !desc->common.displayed) return;
  VGA_SYS_POOL *pool = vga_kit_record<VGA_SYS_POOL>(pool_corr);
  VGA_POOL *from = pool ? vga_kit_record<VGA_POOL>(part_corr) : nullptr;
  // The part just sent is tried first, as it may still hold selected LUs. If it vanished with its
  // last LU, the walk goes on from the part after it.
  if (from == nullptr && pool != nullptr) from = vga_kit_record<VGA_POOL>(next_part_corr);
  if (pool == nullptr || from == nullptr || !delete_next_lus(desc, pool, from)) end_walk(desc);
  vga_poolw_set_button_states(&desc->common);
}

// ---------------------------------------------------------------- the window
NB_USHORT vga_display_pool_window() {
  if (gvga_system == nullptr) return 0;
  if (VGA_DIALOG_DESC *open = gvga_system->gui_data.pool_window) {
    vga_raise_dialog(open);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_POOLW, gvga_main_dialog, nullptr, &dialog)) return 0;
  VGA_POOLW_DESC *desc = poolw(dialog);
  end_walk(desc);
  gvga_system->gui_data.pool_window = dialog;
  VGA_VIEWER_ROOT *root = pool_root();
  root->window = dialog;
  vga_poolw_set_button_states(dialog);
  // The viewer root outlives the window and may still be attached to an earlier drawing area. It
  // is detached first, so that it is displayed again in this window's widget.
  if (root->displayed && root->draw_widget != desc->pools) vga_viewer_undisplay(root);
  vga_make_pool_lu_lines();  // the LU lines, the first time the window shows
  if (!root->displayed) vga_viewer_display_root(root, desc->pools, desc->h_scroll, desc->v_scroll);
  vga_viewer_key_move(root, VGA_VIEWER_MOVE_UP, 0, 0);
  vga_kit_title(dialog, kTitle996, "");
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(""));
  // The Windows menu is emptied and filled again from the node tree, so that nodes that came or
  // went are right and none is listed twice.
  vga_remove_all_node_window_widgets(desc->window_menu);
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    vga_add_node_window_widget(n, desc->window_menu);
  }
  vga_display_dialog(dialog);
  vga_set_toolbar_width(dialog, desc->button_delete, 0);
  Widget menu_bar = XtNameToWidget(dialog->main_widget, "*poolwMenuBar");
  vga_set_window_height(dialog, menu_bar, desc->message_bar, 0);
  return 1;
}

// Runs once the window's widgets exist: binds them, sets the icons and the message window, then
// hides the menu items for functions that are not supported.
NB_USHORT vga_get_widgets_pool_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_POOL_WINDOW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  VGA_POOLW_DESC *desc = poolw(dialog);
  for (const char *name : {"*poolwMenuClose", "*poolwMenuUsersWinButton", "*poolwMenuRJEWinButton",
                           "*poolwMenuCPICWinButton", "*poolwMenuHelpAbout"}) {
    vga_put_widget_context(dialog, name);
  }
  vga_set_toolbar_icon(desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS);
  vga_set_toolbar_icon(desc->button_delete_icon, VGA_ICON_DEL, VGA_ICON_DELINS);
  vga_put_widget_pixmap(dialog, "*poolwTitlePoolIcon", VGA_ICON_POOL);
  vga_put_widget_pixmap(dialog, "*poolwTitleLUIcon", VGA_ICON_POOLLU03);
  XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  auto hide = [&](const char *name) {
    // A name that is not found is passed over, so a menu without that item does no harm.
    if (Widget w = XtNameToWidget(dialog->main_widget, name)) XtUnmanageChild(w);
  };
  if (!gvga_supported[VGA_SUPPORT_DOMAIN]) hide("*poolwMenuDomainWinButton");
  if (!gvga_supported[VGA_SUPPORT_CPIC]) hide("*poolwMenuCPICWinButton");
  if (!gvga_supported[VGA_SUPPORT_RJE]) hide("*poolwMenuRJEWinButton");
  // The web help items appear only with gvga_corvel or gvga_sarnet set, and in that case the users
  // window item is hidden instead.
  if (!gvga_corvel && !gvga_sarnet) {
    for (const char *name : {"*poolwMenuHelpSepWeb", "*poolwMenuHelpWeb1", "*poolwMenuHelpWeb2"}) hide(name);
  } else {
    hide("*poolwMenuUsersWinButton");
  }
  return 1;
}

// Ends the walk and detaches the viewer, then clears the stored window. Each pointer is checked
// against this window first, so that a newer one is not cut off. A verb still running can answer
// later: its completion updates the store and then stops, because the walk is over.
NB_USHORT vga_poolw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_POOLW_DESC *desc = poolw(dialog);
  if (desc == nullptr) return 1;
  end_walk(desc);
  vga_remove_all_node_window_widgets(desc->window_menu);
  if (gvga_system != nullptr) {
    VGA_VIEWER_ROOT *root = pool_root();
    if (root->displayed && root->draw_widget == desc->pools) vga_viewer_undisplay(root);
    if (root->window == dialog) root->window = nullptr;
    if (gvga_system->gui_data.pool_window == dialog) gvga_system->gui_data.pool_window = nullptr;
  }
  return 1;
}

// ---------------------------------------------------------------- install
namespace {
const VGA_CALLBACK_ROW gvga_poolw_callbacks[] = {VGA_CB(vga_poolw_add), VGA_CB(vga_poolw_delete),
                                                 VGA_CB(vga_poolw_disarm)};
const XtActionsRec gvga_poolw_actions[] = {
    {const_cast<char *>("vga_poolw_enter_button"), vga_poolw_enter_button},
    {const_cast<char *>("vga_poolw_leave_button"), vga_poolw_leave_button},
};
}  // namespace

// Run at start-up, before the window can be requested. Besides the window's row it fills in how
// the viewer draws and handles pool lines and LU lines, which have to be there before such a line
// is displayed.
void vga_install_pool_window() {
  vga_install_dialog_row({VGA_UID_POOLW, vga_get_widgets_pool_window, vga_poolw_close_proc, vga_poolw_delete, nullptr,
                          vga_poolw_add, gvga_poolw_callbacks,
                          static_cast<NB_USHORT>(sizeof gvga_poolw_callbacks / sizeof gvga_poolw_callbacks[0]),
                          gvga_poolw_actions,
                          static_cast<NB_USHORT>(sizeof gvga_poolw_actions / sizeof gvga_poolw_actions[0]),
                          sizeof(VGA_POOLW_DESC), nullptr});
  // text, icon, show icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_POOL] =
      VGA_VIEWER_DESC{vga_create_pool_viewer_text, pool_icon, 1, pool_arm_cb, vga_poolw_disarm, pool_act_cb, no_drag,
                      pool_decor_cb, vga_poolw_set_button_states, 1, 0, 0};
  // LU lines have no act procedure, so a double click on one does nothing beyond selecting it.
  // They sit at level 1 and do not expand, while pool lines sit at level 0 and do.
  gvga_viewer_desc[VGA_VIEWER_POOL_LU] =
      VGA_VIEWER_DESC{vga_create_pool_lu_viewer_text, vga_choose_pool_lu_viewer_icon, 1, lu_arm_cb, vga_poolw_disarm,
                      nullptr, no_drag, nullptr, vga_poolw_set_button_states, 0, 1, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_POOL_WINDOW, open_request);
}
