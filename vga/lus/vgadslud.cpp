// The downstream LU dialog (vgadslud.h), on the definition dialog kit.
#include "vga/lus/vgadslud.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalupu.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgapopup.h"

namespace {
// The catalog texts of the title.
enum : NB_USHORT {
  kTitleNew = VMSG(236),
  kTitleChange = VMSG(266),
};
using D = VGA_DSLU_DEFINITION;
using S = VGA_DEF_DOWN_LU_LAYOUT;
using R = VGA_DEF_DOWN_LU_RANGE_LAYOUT;
using E = VGA_DOWNSTREAM_LU_ENTRY;
// check_fields copies and compares the definition as one run of D::size bytes, so the verb's data
// and D must have the same offset and width.
static_assert(S::def_data::off == D::block_offset && S::def_data::width == D::size, "the copy is the define's data");
// The offsets in D are also read from an LU's entry, from byte 192 on. These two asserts pin two
// fields of that layout at compile time.
static_assert(E::nau_address::off == 192 + D::nau_address::off, "the entry keeps the definition from 192");
static_assert(E::host_lu_name::off == 192 + D::host_lu_name::off, "the host LU in the entry");

// Held as local text: check_host compares it before the host name is converted to EBCDIC.
const unsigned char kPrimaryRui[8] = {'#', 'P', 'R', 'I', 'R', 'U', 'I', '#'};

// One open dialog. The kit works on def, and dslud() gets from there to the whole. An Apply leaves
// the dialog open, so these fields must hold good for several chains in turn.
struct VGA_DSLUD_DESC {
  VGA_DEF_DESC def;
  // Fills the fields when the dialog opens and is refreshed after an applied change. The test for
  // "nothing changed" reads the LU's entry instead, not this copy.
  unsigned char definition[D::size];  // the private copy
  // Set by issue() before the checks run, which use it to choose the form and the field to focus.
  // recheck_form reads it, so that a yes reruns the form that asked.
  NB_USHORT range_form;               // the last OK or Apply used the range form
  // Written by check_fields only when the field checks have passed. A change sends its define
  // after the delete is answered, and builds it from here, so later typing does not alter it.
  VGA_DSLUD_VALUES want;              // what it checked: what the chain sends
  Widget apply_button, lu_name, pu_name, single_lu, lu_number, lu_number_row_column, range_lus, first_number,
      first_number_row_column, last_number, last_number_row_column, hostlu_name, timeout_button, logon_button,
      description;
};

// Ties each widget member to its name in the dialog; vga_get_widgets_dslu_conf binds them all
// before any other function touches them.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_DSLUD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_DSLUD_DESC, lu_name, "Name"),
    VGA_BIND(VGA_DSLUD_DESC, pu_name, "PUName"),
    VGA_BIND(VGA_DSLUD_DESC, single_lu, "SingleButton"),
    VGA_BIND(VGA_DSLUD_DESC, lu_number, "Number"),
    VGA_BIND(VGA_DSLUD_DESC, lu_number_row_column, "NumberRowColumn"),
    VGA_BIND(VGA_DSLUD_DESC, range_lus, "RangeButton"),
    VGA_BIND(VGA_DSLUD_DESC, first_number, "First"),
    VGA_BIND(VGA_DSLUD_DESC, first_number_row_column, "FirstRowColumn"),
    VGA_BIND(VGA_DSLUD_DESC, last_number, "Last"),
    VGA_BIND(VGA_DSLUD_DESC, last_number_row_column, "LastRowColumn"),
    VGA_BIND(VGA_DSLUD_DESC, hostlu_name, "HostLUName"),
    VGA_BIND(VGA_DSLUD_DESC, timeout_button, "TimeoutButton"),
    VGA_BIND(VGA_DSLUD_DESC, logon_button, "LogonButton"),
    VGA_BIND(VGA_DSLUD_DESC, description, "Desc"),
};

VGA_DSLUD_DESC *dslud(VGA_DEF_DESC *def) { return vga_def_cast<VGA_DSLUD_DESC>(def, VGA_UID_DSLUD); }
// Null for a new or copied LU. It also becomes null when the old LU's delete is answered, which is
// how step() knows that the define comes next.
VGA_DOWN_LU *shown_lu(VGA_DSLUD_DESC *desc) { return static_cast<VGA_DOWN_LU *>(desc->def.common.parent_item); }
// Looked up by correlator each time instead of being kept as a pointer, so callers must test for
// null.
VGA_NODE *node_of(VGA_DSLUD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// The deletes of old LUs queued with the LU's handle as correlator: which
// chain each belongs to, so that its answer reaches the chain even after
// the dialog or the LU has gone.
std::map<NB_ULONG, NB_ULONG> &deletes() {
  // Key: the deleted LU's correlator. Value: the chain's correlator. step() adds an entry and
  // vga_dslud_delete_cb removes it.
  static std::map<NB_ULONG, NB_ULONG> pending;
  return pending;
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
// A null widget leaves the focus alone; the checks pass null where no single field is to be
// pointed at.
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
bool toggle(Widget w) { return XmToggleButtonGetState(w) != False; }
// Writes out[n] itself, so the buffer needs n + 1 bytes: 9 for an eight character name.
void field_text(Widget w, char *out, std::size_t n) {
  vga_kit_get_text(w, out, n, '\0');
  out[n] = '\0';
}
void error(VGA_DSLUD_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}
void error_es(VGA_DSLUD_DESC *desc, NB_USHORT message, const char *help_key, Widget field, const unsigned char *name) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "es", 8, name);
  focus(field);
}

// Two values matter here: PUs of type 1 are offered in the PU list, and LUs under a PU of type 2
// cannot be changed.
NB_UCHAR service_type(const VGA_DOWN_PU *pu) { return ::VGA_PU_ENTRY::dspu_services::get(pu->vcb); }
bool implicit_ls(const VGA_LS *ls) { return ls != nullptr && ::VGA_LS_ENTRY::dynamic::get(ls->vcb) != 0; }

// out must hold at least 8 bytes; a NAU of up to 255 takes 4 with its end.
void number_text(unsigned n, char *out) { std::snprintf(out, 8, "%u", n); }

// The default NAU for the PU the PU field names.
void fill_default_number(VGA_DSLUD_DESC *desc) {
  char text[9];
  field_text(desc->pu_name, text, 8);
  VGA_DOWN_PU *pu = vga_lu_find_down_pu(node_of(desc), text);
  if (pu == nullptr) return;
  bool used[256];
  vga_lu_down_pu_naus(pu, used);
  NB_UCHAR last = 0;
  const NB_UCHAR first = vga_lu_default_dslu_nau(used, &last);
  // 0 means there is no default to offer. The user is then told the lowest unused number: with 1
  // to 3 taken and 4 free, the search stops at 4.
  if (first == 0) {
    int lowest = 1;
    while (lowest < 255 && !used[lowest]) ++lowest;
    vga_display_info_dialog(&desc->def.common, VMSG(265), "nonausleft", nullptr, 0, "i", lowest);
    // All three fields are emptied, whichever form is shown, so no number from an earlier PU stays
    // behind.
    for (Widget w : {desc->lu_number, desc->first_number, desc->last_number}) set_text(w, "");
    return;
  }
  char number[8];
  // The range form takes both ends of the default; the single form takes the first number and
  // ignores last.
  if (toggle(desc->range_lus)) {
    number_text(first, number);
    set_text(desc->first_number, number);
    number_text(last, number);
    set_text(desc->last_number, number);
  } else {
    number_text(first, number);
    set_text(desc->lu_number, number);
  }
}

bool empty(Widget w) {
  char text[4];
  field_text(w, text, 3);
  return text[0] == '\0';
}

// The single or the range form.
void form_mapper(VGA_DSLUD_DESC *desc, bool range) {
  // The last argument False keeps Motif from calling the value changed callbacks, so setting the
  // toggles does not come back in here.
  XmToggleButtonSetState(desc->single_lu, range ? False : True, False);
  XmToggleButtonSetState(desc->range_lus, range ? True : False, False);
  manage(desc->lu_number_row_column, !range);
  manage(desc->first_number_row_column, range);
  manage(desc->last_number_row_column, range);
  if (range) {
    // A range name is a base of at most five characters plus three digits. XmNmaxLength limits
    // only what is typed, so the text already there is cut by hand: "LUNAME01" becomes "LUNAM".
    char base[6];
    field_text(desc->lu_name, base, 5);
    XtVaSetValues(desc->lu_name, XmNmaxLength, 5, nullptr);
    set_text(desc->lu_name, base);
    // A default is filled in only when both ends are empty, so numbers the user typed survive a
    // change of form.
    if (empty(desc->first_number) && empty(desc->last_number)) fill_default_number(desc);
  } else {
    XtVaSetValues(desc->lu_name, XmNmaxLength, 8, nullptr);
    if (empty(desc->lu_number)) fill_default_number(desc);
  }
}

// ---------------------------------------------------------------- questions
NB_USHORT recheck_form(VGA_DEF_DESC *def, NB_USHORT flags);
// The function given to vga_kit_ask to run after a yes. It only passes on to recheck_form, whose
// body must follow issue() further down.
NB_USHORT recheck(VGA_DEF_DESC *def, NB_USHORT flags) { return recheck_form(def, flags); }

// The host LU check of both forms: 0 refused, 2 asked, 1 passed with the
// host LU and its flags in v.
int check_host(VGA_DSLUD_DESC *desc, VGA_NODE *node, NB_USHORT flags, VGA_DSLUD_VALUES *v) {
  const bool range = desc->range_form != 0;
  char text[9];
  field_text(desc->hostlu_name, text, 8);
  if (text[0] == '\0') {
    error(desc, VMSG(261), "dslud", range ? nullptr : desc->hostlu_name);
    return 0;
  }
  unsigned char host[8];
  vga_kit_copy_text(reinterpret_cast<char *>(host), 8, text, ' ');
  // This name skips the lookups below, since it stands for no LU or pool of the store. Both flags
  // are sent as 0 whatever the toggles show.
  if (std::memcmp(host, kPrimaryRui, 8) == 0) {
    nba_local_to_ebcdic(host, 8);
    std::memcpy(v->host_lu, host, 8);
    v->timeout_flag = 0;
    v->logon_flag = 0;
    return 1;
  }
  nba_local_to_ebcdic(host, 8);
  std::memcpy(v->host_lu, host, 8);
  v->timeout_flag = toggle(desc->timeout_button) ? 1 : 0;
  v->logon_flag = toggle(desc->logon_button) ? 1 : 0;
  if (gvga_system == nullptr) return 0;
  // An LU 0 to 3 of this node first, so that an LU of the same name on
  // another node does not hide it.
  VGA_LU_KEY here{host, node->name};
  if (ntl_avl_find(&gvga_system->lu_tree, &here) != nullptr) {
    // A single LU may use a host LU of this node at once. A range would put several downstream LUs
    // on that one host LU, so the user is asked first.
    if (range && !vga_kit_ask(&desc->def, flags, VGA_DSLUD_ASK_HOST, recheck, nullptr, VMSG(239), "dslud", 0, "es", 8,
                              host)) {
      return 2;
    }
    return 1;
  }
  // A key without a node matches the name on any node. This node's own LU was ruled out above, so
  // a hit belongs to another node and is refused.
  VGA_LU_KEY any{host, nullptr};
  if (ntl_avl_find(&gvga_system->lu_tree, &any) != nullptr) {
    error(desc, VMSG(264), "dslud", desc->hostlu_name);
    return 0;
  }
  // Not an LU, so the name must be a pool. From here on the pool must exist, and its part on this
  // node must hold at least one LU.
  auto *pool = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, host));
  if (pool == nullptr) {
    error(desc, VMSG(255), "dslud", desc->hostlu_name);
    return 0;
  }
  auto *mine = static_cast<VGA_POOL *>(ntl_avl_find(&pool->node_pool_tree, node->name));
  if (mine == nullptr || AVL_FIRST(mine->lu_tree) == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(262), "dslud", nullptr, 0, "es cs", 8, host,
                             static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
    if (!range) focus(desc->hostlu_name);
    return 0;
  }
  // The pool may also have LUs on other nodes. With LUs on this node only it passes silently; with
  // LUs on a second node as well the user is asked. Parts with no LUs do not count.
  bool others = false;
  for (auto *part = static_cast<VGA_POOL *>(AVL_FIRST(pool->node_pool_tree)); part;
       part = static_cast<VGA_POOL *>(ntl_avl_next(&part->leaf))) {
    if (part != mine && AVL_FIRST(part->lu_tree) != nullptr) others = true;
  }
  if (others && !vga_kit_ask(&desc->def, flags, VGA_DSLUD_ASK_POOL, recheck, nullptr, VMSG(240), "dslud", 0, "cs",
                             static_cast<int>(VGA_NODE_NAME_LENGTH), node->name)) {
    return 2;
  }
  return 1;
}

// The PU field: a downstream PU of the node; 0 refused.
VGA_DOWN_PU *check_pu(VGA_DSLUD_DESC *desc, VGA_NODE *node) {
  char text[9];
  field_text(desc->pu_name, text, 8);
  if (text[0] == '\0') {
    error(desc, VMSG(260), "dslud", desc->range_form ? nullptr : desc->pu_name);
    return nullptr;
  }
  VGA_DOWN_PU *pu = vga_lu_find_down_pu(node, text);
  if (pu == nullptr) error(desc, VMSG(253), "dslud", desc->pu_name);
  return pu;
}

// Checks name, PU, number and host LU in that order and stops at the first refusal. The host check
// comes last because it may ask a question, which makes sense only when the rest is accepted. The
// result is that of check_host.
int check_single(VGA_DSLUD_DESC *desc, VGA_NODE *node, NB_USHORT flags, VGA_DSLUD_VALUES *v) {
  VGA_DOWN_LU *old = shown_lu(desc);
  char text[9];
  field_text(desc->lu_name, text, 8);
  if (text[0] == '\0') {
    error(desc, VMSG(257), "dslud", desc->lu_name);
    return 0;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(v->name), 8, text, ' ');
  nba_local_to_ebcdic(v->name, 8);
  // An unchanged name is not looked up, because it would clash with the very LU being changed.
  // Both sides of the comparison are EBCDIC, so the conversion must come first.
  const bool name_changed = old == nullptr || std::memcmp(v->name, E::lu_name::ptr(old->vcb), 8) != 0;
  if (name_changed) {
    void *found = nullptr;
    const NB_USHORT clash = vga_check_lu_name_clash(v->name, node, &found);
    // A domain LU of the same name is let through here without a word, while the range form asks
    // about it. A hit on the LU being changed is no clash either.
    if (clash != VGA_CLASH_NONE && clash != VGA_CLASH_DOMAIN_LU && found != old) {
      NB_USHORT message = 0;
      const char *key = "lunameclash";
      switch (clash) {
        case VGA_CLASH_LOCAL_PU_LU: message = VMSG(249); break;
        case VGA_CLASH_POOL: message = VMSG(237); break;
        case VGA_CLASH_LU62: message = VMSG(251); break;
        case VGA_CLASH_EXTRA_DATA: message = VMSG(250); break;
        default: message = VMSG(243), key = "dslud"; break;
      }
      error(desc, message, key, desc->lu_name);
      return 0;
    }
  }
  VGA_DOWN_PU *pu = check_pu(desc, node);
  if (pu == nullptr) return 0;
  std::memcpy(v->pu_name, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
  NB_ULONG nau = 0;
  // The limits 1 and 255 also keep nau inside used[256] and let it fit the one byte it is stored
  // in below.
  if (!vga_check_field(&desc->def.common, desc->lu_number, 1, 255, VMSG(258), "dslud", VMSG(254), "lu32d", &nau)) {
    return 0;
  }
  bool used[256];
  vga_lu_down_pu_naus(pu, used);
  // The LU's own number shows as used in its PU. An LU with NAU 5 may keep 5 under the same PU,
  // but moving it to another PU where 5 is taken is refused.
  const bool own = old != nullptr && old->parent == pu && E::nau_address::get(old->vcb) == nau;
  if (used[nau] && !own) {
    error(desc, VMSG(252), "dslud", desc->lu_number);
    return 0;
  }
  v->first = v->last = static_cast<NB_UCHAR>(nau);
  return check_host(desc, node, flags, v);
}

// The range form of check_single, for new LUs only: no old LU is excepted from the tests. Every
// number and every name the range would create is tested before anything is sent.
int check_range(VGA_DSLUD_DESC *desc, VGA_NODE *node, NB_USHORT flags, VGA_DSLUD_VALUES *v) {
  char base[6];
  field_text(desc->lu_name, base, 5);
  if (base[0] == '\0') {
    error(desc, VMSG(257), "dslud", nullptr);
    return 0;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(v->name), 5, base, ' ');
  // Only the five bytes of the base are set and converted; the other three bytes of name stay zero
  // from check_fields.
  nba_local_to_ebcdic(v->name, 5);
  VGA_DOWN_PU *pu = check_pu(desc, node);
  if (pu == nullptr) return 0;
  std::memcpy(v->pu_name, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
  NB_ULONG first = 0;
  if (!vga_check_field(&desc->def.common, desc->first_number, 1, 255, VMSG(258), "dslud", VMSG(254), "lu32d",
                       &first)) {
    return 0;
  }
  char last_text[11];
  field_text(desc->last_number, last_text, 10);
  if (last_text[0] == '\0') {
    error(desc, VMSG(258), "dslud", desc->last_number);
    return 0;
  }
  char *end = nullptr;
  const unsigned long last = std::strtoul(last_text, &end, 10);
  // The end pointer refuses text such as "12a", and the comparisons refuse 300 or a last number
  // below the first. Last may equal first, which makes a range of one LU. The limit of 255 also
  // keeps the loops below inside used[256].
  if (end == nullptr || *end != '\0' || last > 255 || last < first) {
    vga_display_error_dialog(&desc->def.common, VMSG(270), "lu32d", nullptr, 0, "l", static_cast<NB_ULONG>(255));
    focus(desc->last_number);
    return 0;
  }
  bool used[256];
  vga_lu_down_pu_naus(pu, used);
  // One number in use refuses the whole range: with 7 taken, 5 to 9 is refused even though the
  // other four are free.
  for (unsigned n = first; n <= last; ++n) {
    if (used[n]) {
      error(desc, VMSG(252), "dslud", nullptr);
      return 0;
    }
  }
  for (unsigned n = first; n <= last; ++n) {
    char name_text[9];
    // Builds the name that goes with the number, to look it up: base "LUA" and numbers 5 to 7 test
    // "LUA005", "LUA006" and "LUA007", each blank padded to eight.
    vga_dslud_range_name(base, n, name_text);
    unsigned char name[8];
    vga_kit_copy_text(reinterpret_cast<char *>(name), 8, name_text, ' ');
    nba_local_to_ebcdic(name, 8);
    NB_USHORT message = 0;
    switch (vga_check_lu_name_clash(name, node, nullptr)) {
      case VGA_CLASH_LOCAL_PU_LU: message = VMSG(245); break;
      case VGA_CLASH_POOL: message = VMSG(238); break;
      case VGA_CLASH_DOWN_LU: message = VMSG(244); break;
      case VGA_CLASH_LU62: message = VMSG(248); break;
      case VGA_CLASH_EXTRA_DATA: message = VMSG(246); break;
      case VGA_CLASH_DOMAIN_LU:
        // A domain LU is a question, not a refusal. All names of the range share the one question
        // flag, so it is not a separate question for each name.
        if (!vga_kit_ask(&desc->def, flags, VGA_DSLUD_ASK_CLASH, recheck, nullptr, VMSG(241), "lunameclash", 0, "")) {
          focus(desc->lu_name);
          return 2;
        }
        break;
      default: break;
    }
    if (message != 0) {
      error_es(desc, message, "lunameclash", desc->lu_name, name);
      return 0;
    }
  }
  v->first = static_cast<NB_UCHAR>(first);
  v->last = static_cast<NB_UCHAR>(last);
  return check_host(desc, node, flags, v);
}

// Reads and checks the fields into desc->want: 0 refused, 2 asked, 3
// nothing changed, 1 to send.
int check_fields(VGA_DSLUD_DESC *desc, VGA_NODE *node, NB_USHORT flags) {
  VGA_DOWN_LU *old = shown_lu(desc);
  // Tested before any field is read: an LU under such a PU is not changed from here, whatever the
  // fields say.
  if (old != nullptr && service_type(old->parent) == 2) {
    vga_display_error_dialog(&desc->def.common, VMSG(256), "cantmodifydynamiclu", nullptr, 0, "");
    return 0;
  }
  // Results gather in a zeroed local, and desc->want is set only after the form's checks pass. A
  // refused press thus leaves the earlier values whole.
  VGA_DSLUD_VALUES v{};
  v.range = desc->range_form;
  const int r = v.range ? check_range(desc, node, flags, &v) : check_single(desc, node, flags, &v);
  if (r != 1) return r;
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(v.description), 31, '\0');
  v.description[31] = 0;
  desc->want = v;
  if (old == nullptr) return 1;
  // A change: compare the definition it would send with the LU's.
  unsigned char block[S::size] = {};
  // Only the single form gets here, because the range button is insensitive in a change; the block
  // is therefore sized for the single layout.
  vga_dslud_build(block, v);
  unsigned char stored[D::size];
  std::memcpy(stored, E::def_data::ptr(old->vcb), D::size);
  // A byte for byte comparison. Bytes that vga_dslud_build does not set are zero in block, so a
  // stored definition with something else there also counts as changed.
  if (std::memcmp(S::lu_name::ptr(block), E::lu_name::ptr(old->vcb), 8) == 0 &&
      std::memcmp(S::def_data::ptr(block), stored, D::size) == 0) {
    return 3;
  }
  const bool active = E::sscp_active::get(old->vcb) == 1 || E::plu_active::get(old->vcb) == 1;
  // A change deletes the LU and defines it again, so the user must agree when the LU is active.
  // This comes after the test for no change, which needs no question.
  if (active && !vga_kit_ask(&desc->def, flags, VGA_DSLUD_ASK_ACTIVE, recheck, nullptr, VMSG(242), "dsluactivemodify",
                             0, "es", 8, E::lu_name::ptr(old->vcb))) {
    return 2;
  }
  return 1;
}

// ---------------------------------------------------------------- the chain
void vga_dslud_delete_cb(VGA_WORK *work);

// Sends the next verb of the chain. A change takes two calls: the first queues the delete of the
// old LU, and the second, made by vga_define_down_lu_cb on its answer, finds no old LU and queues
// the define. A new LU goes straight to the define. Returns 0 when a verb could not be queued.
NB_USHORT step(VGA_DSLUD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (VGA_DOWN_LU *old = shown_lu(desc)) {
    // The delete carries the old LU's handle; its answer finds the chain here.
    if (!vga_kit_queued(&desc->def, vga_issue_del_down_lu(old, vga_dslud_delete_cb))) return 0;
    // Recorded only once the delete is queued, so a refused delete leaves no entry behind.
    deletes()[old->corr] = corr;
    return 1;
  }
  // Must follow the same flag as the opcode and vga_dslud_build, which write the layout that this
  // size allows for.
  const std::size_t size = desc->want.range ? R::size : S::size;
  unsigned char *block = vga_new_verb(desc->want.range ? NAP_DEFINE_DOWNSTREAM_LU_RANGE : NAP_DEFINE_DOWNSTREAM_LU,
                                      size);
  // No memory: the 0 goes through vga_kit_queued like a send that the queue refused, so both
  // failures end the same way.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_dslud_build(block, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_down_lu_cb));
}

// Puts the chain's correlator in place of the LU's, then goes on as for a define. It works on a
// copy of the work item, leaving the caller's unchanged, and drops the map entry first since the
// delete is answered once. An answer without an entry is ignored.
void vga_dslud_delete_cb(VGA_WORK *work) {
  auto it = deletes().find(work->corr);
  if (it == deletes().end()) return;
  VGA_WORK own = *work;
  own.corr = it->second;
  deletes().erase(it);
  vga_define_down_lu_cb(&own);
}

// Brings the dialog and the node window up to date after a successful define. Only an Apply needs
// the dialog part, since the dialog then stays open for more.
void defined(VGA_DSLUD_DESC *desc, VGA_NODE *node, VGA_DOWN_LU *lu, VGA_DOWN_PU *pu) {
  if (desc->def.apply_flag) {
    if (!desc->def.new_flag && lu != nullptr) {
      // The delete's answer cleared parent_item. Pointing it at the new record lets the next Apply
      // delete the right LU and lets the close procedure clear the right slot.
      desc->def.common.parent_item = lu;
      lu->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->definition, E::def_data::ptr(lu->vcb), D::size);
    } else if (desc->def.new_flag) {
      // Ready for the next new LU: name and numbers are emptied and a fresh default number is
      // sought, while PU, host LU, flags and description are kept.
      for (Widget w : {desc->lu_name, desc->lu_number, desc->first_number, desc->last_number}) set_text(w, "");
      focus(desc->lu_name);
      fill_default_number(desc);
    }
  }
  if (node != nullptr && node->gui_data.node_window != nullptr) {
    // A single define yields the LU to select. A range yields only its PU, so the link station
    // above that PU is selected instead.
    if (lu != nullptr) {
      vga_nodew_down_lu_select(lu, 0, 0);
    } else if (pu != nullptr && pu->ls_entry != nullptr) {
      vga_nodew_ls_select(pu->ls_entry, 0, 0);
    }
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

void pu_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *desc = static_cast<VGA_DSLUD_DESC *>(client_data);
  if (desc == nullptr || !desc->def.common.displayed) return;
  char text[9];
  vga_lu_popup_choice(call_data, text, sizeof text);
  set_text(desc->pu_name, text);
  // A default is looked up for the new PU only if the form shown has no number yet; typed numbers
  // are kept.
  if (toggle(desc->range_lus) ? empty(desc->first_number) && empty(desc->last_number) : empty(desc->lu_number)) {
    fill_default_number(desc);
  }
}

void host_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *desc = static_cast<VGA_DSLUD_DESC *>(client_data);
  if (desc == nullptr || !desc->def.common.displayed) return;
  char text[64];
  vga_lu_popup_choice(call_data, text, sizeof text);
  // A row of the list may be longer than a name; only its first eight characters are taken, then
  // stripped of blanks.
  text[8] = '\0';
  vga_strip_spaces(text);
  set_text(desc->hostlu_name, text);
}

// The form is read from the toggle at the moment of the press, for OK and Apply alike, and decides
// which of the two issue functions the kit runs.
void press(Widget w, NB_USHORT apply) {
  VGA_DSLUD_DESC *desc = vga_widget_dialog<VGA_DSLUD_DESC>(w, VGA_UID_DSLUD);
  const bool range = desc != nullptr && toggle(desc->range_lus);
  vga_kit_press(w, VGA_UID_DSLUD, apply, range ? vga_issue_def_down_lu_range : vga_issue_def_down_lu, __FILE__,
                __LINE__);
}
}  // namespace

void vga_dslud_ok(Widget w, XtPointer, XtPointer) { press(w, 0); }
void vga_dslud_apply(Widget w, XtPointer, XtPointer) { press(w, 1); }
void vga_dslud_single(Widget w, XtPointer, XtPointer) {
  if (VGA_DSLUD_DESC *desc = vga_widget_dialog<VGA_DSLUD_DESC>(w, VGA_UID_DSLUD)) form_mapper(desc, false);
}
void vga_dslud_range(Widget w, XtPointer, XtPointer) {
  if (VGA_DSLUD_DESC *desc = vga_widget_dialog<VGA_DSLUD_DESC>(w, VGA_UID_DSLUD)) form_mapper(desc, true);
}
void vga_dslud_pu_select(Widget w, XtPointer, XtPointer) {
  VGA_DSLUD_DESC *desc = vga_widget_dialog<VGA_DSLUD_DESC>(w, VGA_UID_DSLUD);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  Widget list = nullptr;
  for (auto *pu = static_cast<VGA_DOWN_PU *>(AVL_FIRST(node->down_pu_tree)); pu;
       pu = static_cast<VGA_DOWN_PU *>(ntl_avl_next(&pu->leaf))) {
    if (service_type(pu) != 1) continue;
    // The list is made at the first PU that qualifies, so a node without one gets the error below
    // and not an empty popup.
    if (list == nullptr) list = vga_get_popup_list(w, pu_chosen, desc, 0);
    if (list == nullptr) return;
    unsigned char name[8];
    // The conversion works in place, so it is done on a copy; the entry must keep its EBCDIC name.
    std::memcpy(name, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
    nba_ebcdic_to_local(name, 8);
    char text[9];
    std::memcpy(text, name, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
    XmString item = XmStringCreateLocalized(text);
    // Position 0 appends, which keeps the tree's order. Motif copies the item, so the string is
    // freed right away.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  if (list == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(259), "dslud", nullptr, 0, "");
    return;
  }
  XmListSelectPos(list, 1, False);
  // Managing the list's grandparent brings up the whole popup, not just the list inside it; it is
  // done last, when the list is filled.
  XtManageChild(XtParent(XtParent(list)));
}
void vga_dslud_host_lu_select(Widget w, XtPointer, XtPointer) {
  VGA_DSLUD_DESC *desc = vga_widget_dialog<VGA_DSLUD_DESC>(w, VGA_UID_DSLUD);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  vga_popup_host_lu_list(node, VGA_HOST_LU_ANY, &desc->def.common, w, host_chosen);
}

namespace {
const VGA_CALLBACK_ROW gvga_dslud_callbacks[] = {VGA_CB(vga_dslud_single),    VGA_CB(vga_dslud_range),
                                                 VGA_CB(vga_dslud_pu_select), VGA_CB(vga_dslud_host_lu_select),
                                                 VGA_CB(vga_dslud_ok),        VGA_CB(vga_dslud_apply)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_down_lu_dialog(request.node, static_cast<VGA_DOWN_LU *>(request.record), request.copy,
                                    static_cast<VGA_DOWN_PU *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_dslud_range_name(const char *base, unsigned nau, char *out) {
  char b[6];
  vga_kit_copy_text(b, 5, base, '\0');
  b[5] = '\0';
  vga_strip_spaces(b);
  // Base "LUA  " and NAU 7 give "LUA007". Five characters at most plus three digits fill eight, so
  // out needs 9 bytes; the remainder keeps the number to three digits.
  std::snprintf(out, 9, "%s%3.3u", b, nau % 1000);
}

// Fills in the single or the range verb as v.range says. The block must be zeroed and large enough
// for that layout, and the names in v are already EBCDIC. Only the range layout carries a last
// number; the single one takes v.first.
void vga_dslud_build(unsigned char *block, const VGA_DSLUD_VALUES &v) {
  if (v.range) {
    vga_vcb(block)->opcode = NAP_DEFINE_DOWNSTREAM_LU_RANGE;
    R::base_name::set(block, v.name);
    std::memcpy(R::part_18::ptr(block), v.description, 32);
    R::min_number::set(block, v.first);
    R::max_number::set(block, v.last);
    R::pu_name::set(block, v.pu_name);
    R::part_76::set(block, v.host_lu);
    R::part_84::ptr(block)[0] = v.timeout_flag;
    R::part_84::ptr(block)[1] = v.logon_flag;
    return;
  }
  vga_vcb(block)->opcode = NAP_DEFINE_DOWNSTREAM_LU;
  S::lu_name::set(block, v.name);
  unsigned char *d = S::def_data::ptr(block);
  D::description::set(d, v.description);
  D::nau_address::set(d, v.first);
  D::dspu_name::set(d, v.pu_name);
  D::host_lu_name::set(d, v.host_lu);
  D::timeout_flag::set(d, v.timeout_flag);
  D::logon_flag::set(d, v.logon_flag);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_down_lu_dialog(VGA_NODE *node, VGA_DOWN_LU *lu, NB_USHORT copy, VGA_DOWN_PU *pu) {
  if (node == nullptr) return 0;
  // A copy takes its values from lu but is otherwise a new LU: nothing is deleted and the name
  // starts empty.
  const bool modify = lu != nullptr && !copy;
  // Each LU has its own slot for a change, while new and copied LUs share one slot of the node. So
  // several changes can be open at once, but only one dialog for a new LU per node.
  VGA_DIALOG_DESC **slot = modify ? &lu->gui_data.dialog : &node->gui_data.down_lu_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_DSLUD, parent, modify ? lu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open: its fields are left alone, so that what the user has typed is not
  // lost.
  if (found) return 1;
  VGA_DSLUD_DESC *desc = dslud(def);
  def->apply_button = desc->apply_button;
  desc->range_form = 0;
  if (lu != nullptr) {
    std::memcpy(desc->definition, E::def_data::ptr(lu->vcb), D::size);
  } else {
    std::memset(desc->definition, 0, D::size);
    if (pu != nullptr) {
      D::dspu_name::set(desc->definition, ::VGA_PU_ENTRY::pu_name::ptr(pu->vcb));
    } else {
      // EBCDIC blanks turn into an empty field below, the same as a name of zeros does.
      D::dspu_name::fill(desc->definition, NTL_EBCDIC_BLANK);
    }
  }
  if (modify) {
    vga_kit_title(&def->common, kTitleChange, "es cs", 8, E::lu_name::ptr(lu->vcb),
                  static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  } else {
    vga_kit_title(&def->common, kTitleNew, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  }
  char text[40];
  auto ebcdic_text = [&](const unsigned char *p) {
    unsigned char name[8];
    std::memcpy(name, p, 8);
    // A name never set is all zeros, not blanks. It is shown as empty without being converted.
    bool zero = true;
    for (unsigned char c : name) zero = zero && c == 0;
    if (zero) {
      text[0] = '\0';
      return;
    }
    nba_ebcdic_to_local(name, 8);
    std::memcpy(text, name, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
  };
  if (modify) {
    ebcdic_text(E::lu_name::ptr(lu->vcb));
    set_text(desc->lu_name, text);
  } else {
    set_text(desc->lu_name, "");
  }
  ebcdic_text(D::dspu_name::ptr(desc->definition));
  set_text(desc->pu_name, text);
  set_text(desc->first_number, "");
  set_text(desc->last_number, "");
  // A change concerns one existing LU, so the range form is offered only for new and copied ones.
  vga_set_sensitive(desc->range_lus, modify ? 0 : 1);
  if (modify) {
    number_text(D::nau_address::get(desc->definition), text);
    set_text(desc->lu_number, text);
  } else {
    set_text(desc->lu_number, "");
  }
  // Must follow the setting of the PU and number fields: it seeks a default number when lu_number
  // is empty, which a change has just filled.
  form_mapper(desc, false);
  ebcdic_text(D::host_lu_name::ptr(desc->definition));
  set_text(desc->hostlu_name, text);
  XmToggleButtonSetState(desc->timeout_button, D::timeout_flag::get(desc->definition) ? True : False, False);
  XmToggleButtonSetState(desc->logon_button, D::logon_flag::get(desc->definition) ? True : False, False);
  std::size_t n = 0;
  const unsigned char *stored = D::description::ptr(desc->definition);
  while (n < 31 && stored[n] != 0) ++n;
  std::memcpy(text, stored, n);
  text[n] = '\0';
  set_text(desc->description, text);
  VGA_DOWN_PU *owner = lu != nullptr ? lu->parent : nullptr;
  // The definition can be looked at but not changed. check_fields refuses the same case again.
  if (modify && owner != nullptr && service_type(owner) == 2) {
    vga_kit_read_only(def, vga_dslud_ok, VMSG(256), "cantmodifydynamiclu");
    return 1;
  }
  if (modify && owner != nullptr && implicit_ls(owner->ls_entry)) {
    vga_kit_read_only(def, vga_dslud_ok, VMSG(263), "dslud");
    return 1;
  }
  vga_kit_show(def, vga_dslud_ok, desc->lu_name);
  if (!modify && pu != nullptr) fill_default_number(desc);
  return 1;
}

NB_USHORT vga_get_widgets_dslu_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_DSLU_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // These buttons have no member in the description; the context lets their callbacks find the
  // dialog from the widget.
  for (const char *name : {"*dsludPUButton", "*dsludSingleButton", "*dsludRangeButton", "*dsludHostLUButton"}) {
    vga_put_widget_context(dialog, name);
  }
  vga_check_apply_widget(dialog->main_widget, "dslud");
  return 1;
}

NB_USHORT vga_dslud_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_DSLUD_DESC *desc = vga_dialog_cast<VGA_DSLUD_DESC>(dialog, VGA_UID_DSLUD);
  if (desc == nullptr) return 1;
  // The kit may refuse the close; 0 then leaves the dialog and its slot as they are.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Clears the slot that matches the one chosen at opening: the LU's for a change, the node's
  // otherwise. If the node has gone too, there is no slot left to clear.
  if (VGA_DOWN_LU *lu = shown_lu(desc)) {
    vga_kit_clear_slot(&lu->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.down_lu_dialog, dialog);
  }
  return 1;
}

namespace {
NB_USHORT issue(VGA_DEF_DESC *def, NB_USHORT ask_flags, NB_USHORT range) {
  VGA_DSLUD_DESC *desc = dslud(def);
  if (desc == nullptr) return 1;
  // Checks run only when no chain is under way. With one in progress the values in want stand, and
  // the call goes straight on to the next step.
  if (def->chain == nullptr) {
    desc->range_form = range;
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    const int checked = check_fields(desc, node, ask_flags);
    if (checked == 3) {
      vga_kit_unchanged(def);
      return 1;
    }
    // Refused or asked: both count as handled, as the user has a message or a question in front of
    // them. A yes comes back through recheck_form.
    if (checked != 1) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// A question's yes reruns the form that asked it.
NB_USHORT recheck_form(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_DSLUD_DESC *desc = dslud(def);
  // Uses the form stored at the press, not the toggle, which the user may have switched since.
  return issue(def, ask_flags, desc ? desc->range_form : 0);
}
}  // namespace

NB_USHORT vga_issue_def_down_lu(VGA_DEF_DESC *def, NB_USHORT ask_flags) { return issue(def, ask_flags, 0); }
NB_USHORT vga_issue_def_down_lu_range(VGA_DEF_DESC *def, NB_USHORT ask_flags) { return issue(def, ask_flags, 1); }

// Takes the answers to the delete and to both defines; the opcode tells them apart. The store is
// updated even when the dialog has been closed in the meantime, and a failed verb ends in
// vga_kit_chain_failed without a further step.
void vga_define_down_lu_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_DSLUD_DESC *desc = a.desc ? dslud(a.desc) : nullptr;
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_DOWNSTREAM_LU) {
    if (a.node) vga_process_del_down_lu(work, a.node);
    vga_kit_deleted_old(a);
    // Without the dialog the checked values are gone, so the chain ends here and no define follows
    // the delete.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    // The old LU no longer exists. Clearing the pointer makes step() send the define; left set, it
    // would try to delete the LU again.
    desc->def.common.parent_item = nullptr;
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_DOWN_LU *lu = nullptr;
  VGA_DOWN_PU *pu = nullptr;
  // Without the node there is no store to update; lu and pu stay null and defined() copes with
  // that.
  if (a.node) {
    if (opcode == NAP_DEFINE_DOWNSTREAM_LU_RANGE) {
      vga_process_def_down_lu_range(work, a.node, &pu);
    } else {
      vga_process_def_down_lu(work, a.node, &lu);
    }
  }
  if (desc != nullptr) defined(desc, a.node, lu, pu);
  vga_kit_step_done(a);
}

// Must run before the dialog is first opened: it registers the widget, close and button callbacks,
// and the function by which the node window opens the dialog.
void vga_install_down_lu_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_DSLUD_DESC>(VGA_UID_DSLUD, vga_get_widgets_dslu_conf,
                                                        vga_dslud_close_proc, gvga_dslud_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_DOWN_LU, open_request);
}
