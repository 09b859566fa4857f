// The DSPU template LU range dialog (vgadslup.h).
#include "vga/ports/vgadslup.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/ports/vgaptadv.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/windows/vgapopup.h"

namespace {
// Lets the user add, change or copy one range of LU numbers in the DSPU template copy that the
// port advanced dialog holds. Opening loads a 20-byte definition into range_entry and the widgets;
// a new range or a copy is offered a free gap. OK and Apply run vga_dslup_validate_fields, which
// checks the numbers, then overlap, then the host name, and files a changed definition through
// vga_dslup_put_range. range_entry is the shared baseline: it supplies the carried bytes and
// decides whether anything changed. A range record is replaced, not edited in place, so pointers
// to it must be renewed after Apply.
constexpr std::size_t kRangeLen = VGA_DSLU_RANGE::size;
static_assert(kRangeLen == 20, "an LU range definition is 20 bytes");
// The 20-byte range: first and last NAU, the timeout and logon flags, eight
// bytes carried, the host LU or pool name in EBCDIC.
constexpr std::size_t kFirst = 0, kLast = 1, kTimeout = 2, kLogon = 3, kCarried = 4, kHost = 12;

// One open range dialog. When it changes a range, that record is its parent item; for a new range
// or a copy the parent item is null. This difference decides which range the overlap test skips
// and which record is replaced.
struct VGA_DSLUP_DESC {
  VGA_DEF_DESC def;  // common.parent_item: the range changed, or none; common.parent: the advanced dialog
  unsigned char range_entry[kRangeLen];
  NB_USHORT stay_open;
  // Also 1 for a copy, since a copy is filed as an additional range.
  NB_USHORT is_new;
  Widget apply_button, first_number, last_number, hostlu_name, timeout_button, logon_button, host_lu_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_DSLUP_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_DSLUP_DESC, first_number, "First"),
    VGA_BIND(VGA_DSLUP_DESC, last_number, "Last"),
    VGA_BIND(VGA_DSLUP_DESC, hostlu_name, "HostLUName"),
    VGA_BIND(VGA_DSLUP_DESC, timeout_button, "TimeoutButton"),
    VGA_BIND(VGA_DSLUP_DESC, logon_button, "LogonButton"),
    VGA_BIND(VGA_DSLUP_DESC, host_lu_button, "HostLUButton"),
};

VGA_DSLUP_DESC *dslup(VGA_DEF_DESC *def) { return vga_def_cast<VGA_DSLUP_DESC>(def, VGA_UID_DSLUP); }

template <class T>
T *first(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
template <class T>
T *next(NTL_AVL_NODE &leaf) {
  return static_cast<T *>(ntl_avl_next(&leaf));
}

void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void set_number(Widget w, NB_ULONG n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(n));
  set_text(w, text);
}

VGA_PTADV_DESC *adv_of(VGA_DSLUP_DESC *desc) { return vga_ptadv_of(desc->def.common.parent); }
VGA_DSLU_TEMPLATE *range_shown(VGA_DSLUP_DESC *desc) {
  return static_cast<VGA_DSLU_TEMPLATE *>(desc->def.common.parent_item);
}

std::size_t node_name_length(const VGA_NODE *node) {
  std::size_t n = 0;
  while (n < sizeof node->name && node->name[n] != '\0') ++n;
  return n;
}

// The default range into the two fields (information 265 when none is free).
void fill_default_range(VGA_DSLUP_DESC *desc) {
  VGA_PTADV_DESC *adv = adv_of(desc);
  if (adv == nullptr) return;
  NB_ULONG first_lu = 0, last_lu = 0;
  if (vga_dslup_default_range(&adv->dspu_template, &first_lu, &last_lu)) {
    set_number(desc->first_number, first_lu);
    set_number(desc->last_number, last_lu);
    return;
  }
  // On failure first_lu holds the first range's first LU, which the message shows; both fields are
  // then emptied so that no unusable number stays in them.
  vga_display_info_dialog(&desc->def.common, VMSG(265), "dslup", nullptr, 0, "i", static_cast<int>(first_lu));
  set_text(desc->first_number, "");
  set_text(desc->last_number, "");
}

void error(VGA_DSLUP_DESC *desc, NB_USHORT message, Widget field, const char *kinds = "", int a = 0, int b = 0) {
  vga_display_error_dialog(&desc->def.common, message, "dslup", nullptr, 0, kinds, a, b);
  focus(field);
}

// A decimal number typed into a field: 1 with it, 0 when the field is empty
// or holds anything but digits (*empty says which).
NB_USHORT read_number(Widget w, NB_ULONG *value, bool *empty) {
  char text[16];
  const std::size_t n = vga_kit_get_text(w, text, sizeof text - 1, '\0');
  text[n] = '\0';
  *empty = n == 0;
  if (n == 0) return 0;
  NB_ULONG v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v = v * 10 + static_cast<NB_ULONG>(text[i] - '0');
    // Stopping above 100000 keeps the sum from overflowing however many digits follow: the largest
    // value ever computed is 100000 * 10 + 9. The callers apply the limit of 255 themselves, so
    // 300 is returned here as a valid number.
    if (v > 100000) return 0;
  }
  *value = v;
  return 1;
}

// The pool of that name has LUs on a node other than this one.
bool pool_elsewhere(VGA_SYS_POOL *pool, const VGA_NODE *node) {
  // A node whose part of the pool has no LUs does not count, so a pool present on several nodes
  // but filled only on this one raises no question.
  for (VGA_POOL *p = first<VGA_POOL>(pool->node_pool_tree); p; p = next<VGA_POOL>(p->leaf))
    if (std::strncmp(p->name, node->name, VGA_NODE_NAME_LENGTH) != 0 && AVL_FIRST(p->lu_tree) != nullptr) return true;
  return false;
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_DSLUP, 0, vga_dslup_validate_fields); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_DSLUP, 1, vga_dslup_validate_fields); }

void host_lu_select_cb(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_DSLUP_DESC *desc = dslup(vga_def_desc(static_cast<VGA_DIALOG_DESC *>(client_data)));
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  // The choice's first 8 characters without trailing blanks.
  char name[9];
  const std::size_t n = vga_kit_copy_text(name, 8, text, '\0');
  name[n < 8 ? n : 8] = '\0';
  vga_strip_spaces(name);
  XtFree(text);
  set_text(desc->hostlu_name, name);
}
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_dslup_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_dslup_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }
void vga_dslup_host_lu_select(Widget w, XtPointer, XtPointer) {
  VGA_DSLUP_DESC *desc = vga_widget_dialog<VGA_DSLUP_DESC>(w, VGA_UID_DSLUP);
  VGA_PTADV_DESC *adv = desc ? adv_of(desc) : nullptr;
  VGA_NODE *node = adv ? vga_ptadv_node(adv) : nullptr;
  if (node == nullptr) return;
  vga_popup_host_lu_list(node, 0, &desc->def.common, w, host_lu_select_cb);
}

namespace {
const VGA_CALLBACK_ROW gvga_dslup_callbacks[] = {VGA_CB(vga_dslup_host_lu_select), VGA_CB(vga_dslup_ok),
                                                 VGA_CB(vga_dslup_apply)};
}  // namespace

// ---------------------------------------------------------------- pure rules
NB_USHORT vga_dslup_default_range(const VGA_DSPU_TEMPLATE *tmpl, NB_ULONG *first_lu, NB_ULONG *last_lu) {
  NTL_AVL_TREE &tree = const_cast<VGA_DSPU_TEMPLATE *>(tmpl)->dslu_tree;
  VGA_DSLU_TEMPLATE *r = tree.compare ? first<VGA_DSLU_TEMPLATE>(tree) : nullptr;
  if (r == nullptr) {
    *first_lu = 2;
    *last_lu = 255;
    return 1;
  }
  // Room below the first range is offered before any gap further up: a first range starting at 10
  // gives 2 to 9. A range starting at 1 or 2 leaves nothing to offer there, as 1 itself is not
  // proposed.
  if (r->vcb[kFirst] >= 3) {
    *first_lu = 2;
    *last_lu = static_cast<NB_ULONG>(r->vcb[kFirst] - 1);
    return 1;
  }
  const NB_ULONG start = r->vcb[kFirst];
  NB_ULONG proposal = static_cast<NB_ULONG>(r->vcb[kLast]) + 1;
  r = next<VGA_DSLU_TEMPLATE>(r->leaf);
  while (r != nullptr && r->vcb[kFirst] <= proposal) {
    // The proposal may only rise: a range lying inside an earlier one, such as 5-8 after 2-20,
    // must not pull it back from 21 to 9.
    if (static_cast<NB_ULONG>(r->vcb[kLast]) + 1 > proposal) proposal = static_cast<NB_ULONG>(r->vcb[kLast]) + 1;
    r = next<VGA_DSLU_TEMPLATE>(r->leaf);
  }
  if (proposal > 255) {
    *first_lu = start;
    *last_lu = 0;
    return 0;
  }
  *first_lu = proposal;
  *last_lu = r != nullptr ? static_cast<NB_ULONG>(r->vcb[kFirst] - 1) : 255;
  return 1;
}

// Returns the first overlapping range in tree order. Bounds are inclusive: against 10-20, 15-30 is
// caught by its first number, 5-12 by its last and 5-30 by the third test, while 21-30 passes.
VGA_DSLU_TEMPLATE *vga_dslup_overlap(const VGA_DSPU_TEMPLATE *tmpl, NB_ULONG first_lu, NB_ULONG last_lu,
                                     const VGA_DSLU_TEMPLATE *skip) {
  NTL_AVL_TREE &tree = const_cast<VGA_DSPU_TEMPLATE *>(tmpl)->dslu_tree;
  if (tree.compare == nullptr) return nullptr;
  for (VGA_DSLU_TEMPLATE *r = first<VGA_DSLU_TEMPLATE>(tree); r; r = next<VGA_DSLU_TEMPLATE>(r->leaf)) {
    if (r == skip) continue;
    const NB_ULONG lo = r->vcb[kFirst], hi = r->vcb[kLast];
    if ((first_lu >= lo && first_lu <= hi) || (last_lu >= lo && last_lu <= hi) || (first_lu <= lo && hi <= last_lu))
      return r;
  }
  return nullptr;
}

VGA_DSLU_TEMPLATE *vga_dslup_put_range(VGA_DSPU_TEMPLATE *tmpl, VGA_DSLU_TEMPLATE *old, const unsigned char *entry,
                                       NB_USHORT with_item) {
  VGA_DSLU_TEMPLATE *fresh = vga_init_vga_dslu_template(tmpl, entry);
  if (fresh == nullptr) return nullptr;
  // The old record leaves before the new one is filed, because both can have the same first LU,
  // for instance when only the host name changed.
  if (old != nullptr) vga_delete_vga_dslu_template(old, with_item);
  return vga_insert_vga_dslu_template(fresh, tmpl, with_item);
}

// ---------------------------------------------------------------- validation
NB_USHORT vga_dslup_validate_fields(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_DSLUP_DESC *desc = dslup(def);
  if (desc == nullptr) return 1;
  VGA_PTADV_DESC *adv = adv_of(desc);
  VGA_NODE *node = adv ? vga_ptadv_node(adv) : nullptr;
  if (adv == nullptr || node == nullptr || gvga_system == nullptr) return 1;
  desc->stay_open = def->apply_flag;
  VGA_DSPU_TEMPLATE *tmpl = &adv->dspu_template;
  VGA_DSLU_TEMPLATE *range = range_shown(desc);
  // 1. First.
  NB_ULONG first_lu = 0, last_lu = 0;
  bool empty = false;
  if (!read_number(desc->first_number, &first_lu, &empty) || first_lu < 1 || first_lu > 255) {
    if (empty) {
      error(desc, VMSG(258), desc->first_number);
    } else {
      error(desc, VMSG(267), desc->first_number, "i i", 1, 255);
    }
    return 1;
  }
  // 2. Last.
  if (!read_number(desc->last_number, &last_lu, &empty) || last_lu > 255 || last_lu < first_lu) {
    if (empty) {
      error(desc, VMSG(258), desc->last_number);
    } else {
      error(desc, VMSG(270), desc->last_number, "i", 255);
    }
    return 1;
  }
  // 3. Another range it overlaps (the range changed does not count).
  if (VGA_DSLU_TEMPLATE *other = vga_dslup_overlap(tmpl, first_lu, last_lu, range)) {
    vga_display_error_dialog(&def->common, VMSG(269), "dslupoverlap", nullptr, 0, "es", 8, other->vcb + kHost);
    focus(desc->first_number);
    return 1;
  }
  // 4. The host LU or pool.
  char typed[9];
  const std::size_t n = vga_kit_get_text(desc->hostlu_name, typed, 8, '\0');
  typed[n] = '\0';
  if (n == 0) {
    vga_display_error_dialog(&def->common, VMSG(261), "dslup", nullptr, 0, "");
    return 1;
  }
  unsigned char host[8];
  vga_kit_copy_text(reinterpret_cast<char *>(host), 8, typed, ' ');
  // Compared before the conversion, as the literal is in the local character set. This name skips
  // the lookups and questions below and forces both flags to 0.
  const bool prirui = std::memcmp(host, "#PRIRUI#", 8) == 0;
  nba_local_to_ebcdic(host, 8);
  if (!prirui) {
    // The LU is looked up on this node first. The second key has no node name, so a hit there
    // after a miss means the LU is known only on another node, which is refused; a pool is tried
    // only when no LU has the name at all.
    VGA_LU_KEY mine{host, node->name};
    VGA_LU_KEY any{host, nullptr};
    void *lu = ntl_avl_find(&gvga_system->lu_tree, &mine);
    VGA_SYS_POOL *pool = nullptr;
    if (lu == nullptr) {
      if (ntl_avl_find(&gvga_system->lu_tree, &any) != nullptr) {
        vga_display_error_dialog(&def->common, VMSG(264), "dslup", nullptr, 0, "");
        focus(desc->hostlu_name);
        return 1;
      }
      pool = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, host));
      if (pool == nullptr) {
        vga_display_error_dialog(&def->common, VMSG(255), "dslup", nullptr, 0, "");
        focus(desc->hostlu_name);
        return 1;
      }
    }
    if (pool != nullptr) {
      VGA_POOL *here = static_cast<VGA_POOL *>(ntl_avl_find(&pool->node_pool_tree, node->name));
      if (here == nullptr || AVL_FIRST(here->lu_tree) == nullptr) {
        vga_display_error_dialog(&def->common, VMSG(262), "dslup", nullptr, 0, "es cs", 8, pool->name,
                                 static_cast<int>(node_name_length(node)), node->name);
        focus(desc->hostlu_name);
        return 1;
      }
      // A pool that also has LUs elsewhere needs a confirmation. For a single LU the question
      // comes when the range spans more than one number: 2-2 passes silently, 2-5 asks.
      if (pool_elsewhere(pool, node) &&
          !vga_kit_ask(def, ask_flags, VGA_DSLUP_ASK_POOL, vga_dslup_validate_fields, nullptr, VMSG(240), "dslup", 0,
                       "cs", static_cast<int>(node_name_length(node)), node->name))
        return 1;
    } else if (first_lu != last_lu &&
               !vga_kit_ask(def, ask_flags, VGA_DSLUP_ASK_RANGE, vga_dslup_validate_fields, nullptr, VMSG(239),
                            "dslup", 0, "es", 8, host)) {
      return 1;
    }
  }
  // 5. The new definition.
  unsigned char entry[kRangeLen];
  // Starts from the baseline so that the bytes this dialog has no fields for keep their values;
  // for a range made from scratch they are zero.
  std::memcpy(entry, desc->range_entry, kRangeLen);
  entry[kFirst] = static_cast<unsigned char>(first_lu);
  entry[kLast] = static_cast<unsigned char>(last_lu);
  entry[kTimeout] = prirui ? 0 : (XmToggleButtonGetState(desc->timeout_button) ? 1 : 0);
  entry[kLogon] = prirui ? 0 : (XmToggleButtonGetState(desc->logon_button) ? 1 : 0);
  std::memcpy(entry + kHost, host, 8);
  static_assert(kCarried + 8 == kHost, "bytes 4 to 11 are carried");
  // 6. Into the template copy: the new record first, so that a refusal of
  // memory leaves the range changed where it was.
  if (std::memcmp(entry, desc->range_entry, kRangeLen) != 0) {
    VGA_DSLU_TEMPLATE *kept = vga_dslup_put_range(tmpl, range, entry, 1);
    // range_entry is left as it was, so pressing the button again still sees a difference and
    // tries once more.
    if (kept == nullptr) return 0;
    adv->templates_changed = 1;
    if (kept != nullptr && tmpl->with_root) {
      VGA_VIEWER_ROOT *root = &tmpl->viewer_root;
      vga_viewer_clear_selection(root);
      vga_viewer_select(&kept->viewer, root, 0, 0, 0, 0);
      vga_viewer_scroll_into_view(root, &kept->viewer);
    }
    vga_dslu_template_set_button_states(&adv->def.common);
    std::memcpy(desc->range_entry, entry, kRangeLen);
    if (desc->stay_open) {
      // The record that was changed has been deleted, so the dialog is tied to its successor: the
      // next Apply replaces that one, and opening it finds this dialog through its slot.
      if (!desc->is_new && kept != nullptr) {
        def->common.parent_item = kept;
        kept->gui_data.dslup_dialog = &def->common;
      } else if (desc->is_new) {
        // The next range starts from nothing, so bytes carried from a copied range go into the
        // first one only.
        std::memset(desc->range_entry, 0, kRangeLen);
        set_text(desc->hostlu_name, "");
        set_text(desc->first_number, "");
        set_text(desc->last_number, "");
        focus(desc->hostlu_name);
        // Called after the range was filed, so the new proposal already avoids it.
        fill_default_range(desc);
      }
    }
  }
  // 7. OK closes, also when nothing changed; Apply stays.
  vga_kit_unchanged(def);
  return 1;
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_dslup_dialog(VGA_DSLU_TEMPLATE *range, VGA_DIALOG_DESC *parent, NB_USHORT copy) {
  VGA_PTADV_DESC *adv = vga_ptadv_of(parent);
  if (adv == nullptr) return 0;
  const bool modify = range != nullptr && !copy;
  // A range being changed keeps its dialog in its own slot, so several ranges can be open at once;
  // new ranges and copies share the one slot of the advanced dialog.
  VGA_DIALOG_DESC **slot = modify ? &range->gui_data.dslup_dialog : &adv->dslup_dialog;
  NB_USHORT found = 0;
  // A copy passes no parent item, so its source is neither replaced nor skipped by the overlap
  // test.
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_DSLUP, parent, modify ? range : nullptr, copy, slot,
                                   adv->def.node_corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_DSLUP_DESC *desc = dslup(def);
  def->apply_button = desc->apply_button;
  desc->is_new = modify ? 0 : 1;
  desc->stay_open = 0;
  if (range != nullptr) {
    std::memcpy(desc->range_entry, range->vcb, kRangeLen);
  } else {
    std::memset(desc->range_entry, 0, kRangeLen);
  }
  const NB_USHORT title = desc->is_new ? VMSG(268) : VMSG(271);
  vga_kit_title(&def->common, title, "");
  char name[9];
  std::memcpy(name, desc->range_entry + kHost, 8);
  name[8] = '\0';
  if (range != nullptr) {
    nba_ebcdic_to_local(name, 8);
    vga_strip_spaces(name);
  } else {
    name[0] = '\0';
  }
  set_text(desc->hostlu_name, name);
  XmToggleButtonSetState(desc->timeout_button, desc->range_entry[kTimeout] ? True : False, False);
  XmToggleButtonSetState(desc->logon_button, desc->range_entry[kLogon] ? True : False, False);
  // A copy keeps the host name and flags but not the numbers, which would overlap its source.
  if (modify) {
    set_number(desc->first_number, desc->range_entry[kFirst]);
    set_number(desc->last_number, desc->range_entry[kLast]);
  } else {
    set_text(desc->first_number, "");
    set_text(desc->last_number, "");
  }
  vga_kit_show(def, vga_dslup_ok, desc->hostlu_name);
  // Comes after the dialog is shown, as it may put an information box over it.
  if (!modify) fill_default_range(desc);
  return 1;
}

NB_USHORT vga_get_widgets_dslup_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_DSLUP);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "dslup");
  return 1;
}

NB_USHORT vga_dslup_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_DSLUP_DESC *desc = vga_dialog_cast<VGA_DSLUP_DESC>(dialog, VGA_UID_DSLUP);
  if (desc == nullptr) return 1;
  if (VGA_DSLU_TEMPLATE *range = range_shown(desc)) vga_kit_clear_slot(&range->gui_data.dslup_dialog, dialog);
  if (VGA_PTADV_DESC *adv = adv_of(desc)) vga_kit_clear_slot(&adv->dslup_dialog, dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Xt removes a callback only when procedure and client data both match, so the null here has
    // to be what the callback was added with.
    XtRemoveCallback(ok, XmNactivateCallback, vga_dslup_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

void vga_install_dslup_dialog() {
  vga_install_dialog_row(
      vga_dialog_row<VGA_DSLUP_DESC>(VGA_UID_DSLUP, vga_get_widgets_dslup_conf, vga_dslup_close_proc,
                                     gvga_dslup_callbacks));
}
