// The TP definition dialog (vgatpd.h), on the definition dialog kit.
#include "vga/services/vgatpd.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdint>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgatpw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgapopup.h"

namespace {
using V = VGA_DEF_TP_LAYOUT;
using E = VGA_TP_DEF_ENTRY;
// The two asserts let the characteristics be copied whole between the stored entry, the dialog and
// the verb. If either layout moved, the C_ offsets below would point at the wrong bytes.
static_assert(V::def_data::off == VGA_TPD_CHARS_OFFSET && V::def_data::width == VGA_TPD_CHARS_LEN,
              "the characteristics are the verb's bytes 76 to 267");
static_assert(E::def_data::width == VGA_TPD_CHARS_LEN, "the stored entry keeps the same bytes");

// Offsets within the characteristics (verb offset - 76).
enum : std::size_t {
  // Each value is the verb offset less 76: the conversation type at verb byte 124 is 124 - 76 = 48
  // here.
  C_DESCRIPTION = 0,    // 76, 32 bytes
  C_ACCESS_LIST = 32,   // 108, 14 bytes
  C_CONV_TYPE = 48,     // 124
  C_SECURITY = 49,      // 125
  C_SYNC_LEVEL = 50,    // 126
  // Bytes 127, 128 and 130 and the words at 140 have no field in the dialog. They reach the define
  // through the private copy that check_fields starts from.
  C_BYTE127 = 51,       // 127
  C_BYTE128 = 52,       // 128
  C_PIP = 53,           // 129
  C_BYTE130 = 54,       // 130
  C_WORDS140 = 64,      // 140 to 147
};

enum : NB_USHORT { ASK_SERVICE_NAME = 1 };

// tpd() gets here from the kit's VGA_DEF_DESC and tpd_of() from a widget. Callers test the result
// for null before using it, except right after a successful open.
struct VGA_TPD_DESC {
  VGA_DEF_DESC def;
  // Loaded from the TP or from vga_tpd_new_chars, and refreshed by defined() after an Apply, so
  // that the next check starts from what was last defined.
  unsigned char tp_chars[VGA_TPD_CHARS_LEN];  // the private copy
  // step() works from this and not from the widgets, because it can run again when a delete is
  // answered, by which time the fields may have been edited.
  VGA_TPD_VALUES want;                        // what the last OK or Apply checked
  Widget appl_tp, appl_tp_name, service_tp, service_tp_name;
  Widget security_rqd, use_access_list, access_list_button, access_list;
  Widget conv_type_menu, conv_type_basic, conv_type_mapped, conv_type_either;
  Widget sync_level_menu, sync_level_none, sync_level_confirm, sync_level_either, sync_level_syncpt, sync_level_neg;
  Widget pip_allowed, description, apply_button;
};

// vga_get_widgets_tp_dialog binds from this table, so a new widget member needs a row here as
// well.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TPD_DESC, appl_tp, "ApplTP"),
    VGA_BIND(VGA_TPD_DESC, appl_tp_name, "ApplTPName"),
    VGA_BIND(VGA_TPD_DESC, service_tp, "ServiceTP"),
    VGA_BIND(VGA_TPD_DESC, service_tp_name, "ServiceTPName"),
    VGA_BIND(VGA_TPD_DESC, security_rqd, "SecurityRqd"),
    VGA_BIND(VGA_TPD_DESC, use_access_list, "UseAccessList"),
    VGA_BIND(VGA_TPD_DESC, access_list_button, "AccessListButton"),
    VGA_BIND(VGA_TPD_DESC, access_list, "AccessList"),
    VGA_BIND(VGA_TPD_DESC, conv_type_menu, "ConvTypeMenu"),
    VGA_BIND(VGA_TPD_DESC, conv_type_basic, "ConvTypeBasic"),
    VGA_BIND(VGA_TPD_DESC, conv_type_mapped, "ConvTypeMapped"),
    VGA_BIND(VGA_TPD_DESC, conv_type_either, "ConvTypeEither"),
    VGA_BIND(VGA_TPD_DESC, sync_level_menu, "SyncLevelMenu"),
    VGA_BIND(VGA_TPD_DESC, sync_level_none, "SyncLevelNone"),
    VGA_BIND(VGA_TPD_DESC, sync_level_confirm, "SyncLevelConfirm"),
    VGA_BIND(VGA_TPD_DESC, sync_level_either, "SyncLevelEither"),
    VGA_BIND(VGA_TPD_DESC, sync_level_syncpt, "SyncLevelSyncPt"),
    VGA_BIND(VGA_TPD_DESC, sync_level_neg, "SyncLevelNeg"),
    VGA_BIND(VGA_TPD_DESC, pip_allowed, "PIPAllowed"),
    VGA_BIND(VGA_TPD_DESC, description, "Desc"),
    VGA_BIND(VGA_TPD_DESC, apply_button, "ApplyButton"),
};

VGA_TPD_DESC *tpd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TPD_DESC>(def, VGA_UID_TPD); }
VGA_TPD_DESC *tpd_of(Widget w) { return vga_widget_dialog<VGA_TPD_DESC>(w, VGA_UID_TPD); }
// Null for a new TP or a copy, and also once the old definition of a rename has been deleted; that
// change is what moves step() on from the delete to the define.
VGA_TP_DEF *shown_tp(VGA_TPD_DESC *desc) { return static_cast<VGA_TP_DEF *>(desc->def.common.parent_item); }
// The node is looked up by its correlator at each use instead of being kept as a pointer, so
// callers have to handle null.
VGA_NODE *node_of(VGA_TPD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// The Motif prototype takes a non-const char pointer but copies the text, so the cast does no harm
// to literals.
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_TPD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "tpd", nullptr, 0, "");
  focus(field);
}
// The widget stays managed and is only unmapped, so it keeps its place in the layout and the
// neighbouring fields do not move.
void show(Widget w, bool on) {
  if (w == nullptr) return;
  XtSetMappedWhenManaged(w, on ? True : False);
}
bool state(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }

// The toggles are set with notify False, so their callbacks do not run again from here. Text typed
// in the hidden name field is kept, but check_fields reads only the field of the chosen kind.
void show_name_kind(VGA_TPD_DESC *desc, bool service) {
  XmToggleButtonSetState(desc->appl_tp, service ? False : True, False);
  XmToggleButtonSetState(desc->service_tp, service ? True : False, False);
  show(desc->appl_tp_name, !service);
  show(desc->service_tp_name, service);
}
// The list fields need both toggles on. Hiding UseAccessList does not reset it, so its earlier
// state comes back when security is switched on again.
void show_security(VGA_TPD_DESC *desc) {
  const bool rqd = state(desc->security_rqd);
  show(desc->use_access_list, rqd);
  const bool list = rqd && state(desc->use_access_list);
  show(desc->access_list, list);
  show(desc->access_list_button, list);
}

// The node's access list of that name, found without regard to case, or none.
VGA_ACCESS_LIST *access_list_named(VGA_NODE *node, const char name[14]) {
  // A walk of the whole tree, with the first match winning. All 14 bytes are compared, so the
  // caller's name must be padded as the stored names are.
  for (auto *l = static_cast<VGA_ACCESS_LIST *>(AVL_FIRST(node->access_list_tree)); l;
       l = static_cast<VGA_ACCESS_LIST *>(ntl_avl_next(&l->leaf))) {
    bool same = true;
    for (int i = 0; i < 14 && same; ++i) {
      // The casts matter: toupper is undefined for a negative char, which a byte above 127 could
      // be.
      same = std::toupper(static_cast<unsigned char>(l->name[i])) == std::toupper(static_cast<unsigned char>(name[i]));
    }
    if (same) return l;
  }
  return nullptr;
}

// The name is in the verb's form, as check_fields builds it: blank-padded EBCDIC, or the bytes
// parsed from the hex digits.
VGA_TP_DEF *tp_named(VGA_NODE *node, const unsigned char *name) {
  return static_cast<VGA_TP_DEF *>(ntl_avl_find(&node->tp_def_tree, name));
}

// Goes by the checked values and not by the toggles, which may have been changed since the check.
Widget name_field(VGA_TPD_DESC *desc) { return desc->want.service ? desc->service_tp_name : desc->appl_tp_name; }

// The fields shown for the private copy (the name is set by the caller).
void show_chars(VGA_TPD_DESC *desc) {
  const unsigned char *c = desc->tp_chars;
  // Any value other than 1 is shown as no security, and the access list bytes are then ignored.
  if (c[C_SECURITY] == 1) {
    XmToggleButtonSetState(desc->security_rqd, True, False);
    char list[15];
    std::memcpy(list, c + C_ACCESS_LIST, 14);
    list[14] = '\0';
    // Padding may be NULs or blanks, so NULs become blanks before the strip. The loop also
    // overwrites the terminator, which is why it is set again below.
    for (char &ch : list) ch = ch == '\0' ? ' ' : ch;
    list[14] = '\0';
    vga_strip_spaces(list);
    set_text(desc->access_list, list);
    // An empty name after the strip means security without a list, so the toggle is left off.
    XmToggleButtonSetState(desc->use_access_list, list[0] ? True : False, False);
  } else {
    XmToggleButtonSetState(desc->security_rqd, False, False);
    XmToggleButtonSetState(desc->use_access_list, False, False);
    set_text(desc->access_list, "");
  }
  // Has to follow the toggle settings above: they were made without notify, so no callback has
  // updated the visible fields.
  show_security(desc);
  // Indexed by the stored byte, so the order must agree with the numbers check_fields assigns: 0
  // basic, 1 mapped, 2 either.
  const Widget conv[] = {desc->conv_type_basic, desc->conv_type_mapped, desc->conv_type_either};
  if (c[C_CONV_TYPE] <= 2) {
    XtVaSetValues(desc->conv_type_menu, XmNmenuHistory, conv[c[C_CONV_TYPE]], nullptr);
  } else {
    V0_ASSERT(c[C_CONV_TYPE] <= 2);
  }
  const Widget sync[] = {desc->sync_level_none, desc->sync_level_confirm, desc->sync_level_either,
                         desc->sync_level_syncpt, desc->sync_level_neg};
  // The test guards the five-entry array. A larger byte leaves the menu on its present choice and
  // trips the assert.
  if (c[C_SYNC_LEVEL] <= 4) {
    XtVaSetValues(desc->sync_level_menu, XmNmenuHistory, sync[c[C_SYNC_LEVEL]], nullptr);
  } else {
    V0_ASSERT(c[C_SYNC_LEVEL] <= 4);
  }
  XmToggleButtonSetState(desc->pip_allowed, c[C_PIP] == 1 ? True : False, False);
  char text[32];
  std::memcpy(text, c + C_DESCRIPTION, 31);
  text[31] = '\0';
  set_text(desc->description, text);
}

// For an option menu, XmNmenuHistory is the button last chosen, so the result is compared with the
// button widgets themselves.
Widget menu_choice(Widget option_menu) {
  Widget chosen = nullptr;
  XtVaGetValues(option_menu, XmNmenuHistory, &chosen, nullptr);
  return chosen;
}

// Reads and checks the fields into desc->want (the checks in their order);
// a refusal shows its box and gives false.  A question asked gives false
// with *asked set.
bool check_fields(VGA_TPD_DESC *desc, VGA_NODE *node, NB_USHORT ask_flags, bool *asked) {
  *asked = false;
  VGA_TPD_VALUES v{};
  // Starting from the private copy keeps the bytes that have no field. The work is done in v, so a
  // plain refusal leaves desc->want untouched.
  std::memcpy(v.chars, desc->tp_chars, sizeof v.chars);
  v.service = state(desc->service_tp) ? 1 : 0;
  // The name.
  if (!v.service) {
    char text[65];
    vga_kit_get_text(desc->appl_tp_name, text, 64, '\0');
    text[64] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(1355), desc->appl_tp_name);
      return false;
    }
    // Padded first and converted second, so that the padding turns into EBCDIC blanks too; blanks
    // added after the conversion would be local ones.
    vga_kit_copy_text(reinterpret_cast<char *>(v.tp_name), 64, text, ' ');
    nba_local_to_ebcdic(v.tp_name, 64);
  } else {
    // A service name is typed as hex, two digits to a byte, so 128 digits fill the 64-byte name.
    char text[129];
    vga_kit_get_text(desc->service_tp_name, text, 128, '\0');
    text[128] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(1355), desc->service_tp_name);
      return false;
    }
    if (!vga_kit_hex_digits(text) || !vga_parse_hex_tp_name(text, v.tp_name)) {
      error(desc, VMSG(1351), desc->service_tp_name);
      return false;
    }
  }
  const Widget name_w = v.service ? desc->service_tp_name : desc->appl_tp_name;
  // Another TP of this name.
  VGA_TP_DEF *other = tp_named(node, v.tp_name);
  // Finding the TP being modified is no clash, so its name can stay. For a new TP or a copy
  // shown_tp is null, and any TP found refuses the name.
  if (other != nullptr && other != shown_tp(desc)) {
    error(desc, VMSG(1353), name_w);
    return false;
  }
  // Security and the access list (stored under the found list's own name).
  std::memset(v.chars + C_ACCESS_LIST, 0, 14);
  // The list bytes were just cleared, so both no security and security without a list leave them
  // zero, which step() takes as no list to look up.
  if (state(desc->security_rqd)) {
    v.chars[C_SECURITY] = 1;
    if (state(desc->use_access_list)) {
      char text[15];
      vga_kit_get_text(desc->access_list, text, 14, '\0');
      text[14] = '\0';
      if (text[0] == '\0') {
        error(desc, VMSG(1354), desc->access_list);
        return false;
      }
      char padded[14];
      // Padded to the full 14 bytes because access_list_named compares every one of them.
      vga_kit_copy_text(padded, 14, text, ' ');
      VGA_ACCESS_LIST *list = access_list_named(node, padded);
      if (list == nullptr) {
        error(desc, VMSG(1350), desc->access_list);
        return false;
      }
      // A list stored as OPS and typed as ops goes into the verb as OPS.
      std::memcpy(v.chars + C_ACCESS_LIST, list->name, 14);
    }
  } else {
    v.chars[C_SECURITY] = 0;
  }
  // The menus and PIP.
  const Widget conv = menu_choice(desc->conv_type_menu);
  // The numbers are the positions in show_chars' array. Any button other than basic or mapped
  // counts as 2.
  v.chars[C_CONV_TYPE] = conv == desc->conv_type_basic ? 0 : conv == desc->conv_type_mapped ? 1 : 2;
  const Widget sync = menu_choice(desc->sync_level_menu);
  v.chars[C_SYNC_LEVEL] = sync == desc->sync_level_none      ? 0
                          : sync == desc->sync_level_confirm ? 1
                          : sync == desc->sync_level_either  ? 2
                          : sync == desc->sync_level_syncpt  ? 3
                                                             : 4;
  v.chars[C_PIP] = state(desc->pip_allowed) ? 1 : 0;
  // The description: 31 characters and a NUL.
  char text[32];
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  // Clearing all 32 bytes first leaves no tail of a longer old text, which would otherwise be sent
  // and would make the comparison in vga_issue_def_tp see a change.
  std::memset(v.chars + C_DESCRIPTION, 0, 32);
  std::memcpy(v.chars + C_DESCRIPTION, text, std::strlen(text));
  // The name's form.
  NB_USHORT service_error = 0;
  // Comes last because it may put a question: by then every check that simply refuses has passed.
  if (!vga_valid_tp_name(v.tp_name, v.service, &service_error)) {
    // Without service_error the name is refused outright; with it the user may still choose to go
    // on.
    if (!service_error) {
      error(desc, VMSG(1351), name_w);
      return false;
    }
    desc->want = v;
    // vga_issue_def_tp is handed over as the procedure to go on with. No chain has started yet, so
    // a further call with the new flags reads and checks every field again.
    if (!vga_kit_ask(&desc->def, ask_flags, ASK_SERVICE_NAME, vga_issue_def_tp, nullptr, VMSG(1352), "tpd", 0, "")) {
      focus(name_w);
      *asked = true;
      return false;
    }
  }
  desc->want = v;
  return true;
}

// The next verb of the chain: the old definition's delete while the dialog
// still shows a TP of another name, else the define (checked again against
// the store: the name may have been taken or the list gone meanwhile).
NB_USHORT step(VGA_TPD_DESC *desc) {
  // Returning 1 means the matter is dealt with, even when refused. vga_define_tp_cb treats a zero
  // from here as fatal.
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_TP_DEF *old = shown_tp(desc);
  // Only a rename needs the delete. Changing PAYA to PAYB deletes PAYA, the answer clears the
  // shown TP, and the second call finds old null and defines PAYB. With the name unchanged, the
  // define is sent at once.
  if (old != nullptr && std::memcmp(E::tp_name::ptr(old->vcb), desc->want.tp_name, 64) != 0) {
    return vga_kit_queued(&desc->def, vga_issue_del_tp_def(old, corr, vga_define_tp_cb));
  }
  VGA_TP_DEF *other = tp_named(node, desc->want.tp_name);
  // When the name is unchanged the lookup finds old itself, which is allowed.
  if (other != nullptr && other != old) {
    error(desc, VMSG(1353), name_field(desc));
    vga_kit_refused(&desc->def);
    return 1;
  }
  if (desc->want.chars[C_SECURITY] == 1 && desc->want.chars[C_ACCESS_LIST] != 0) {
    char name[14];
    std::memcpy(name, desc->want.chars + C_ACCESS_LIST, 14);
    if (access_list_named(node, name) == nullptr) {
      error(desc, VMSG(1350), desc->access_list);
      vga_kit_refused(&desc->def);
      return 1;
    }
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_TP, V::size);
  // No block is reported to the kit in the same way as a send that failed.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_tpd_build_define(block, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_tp_cb));
}

void defined(VGA_TPD_DESC *desc, VGA_NODE *node, VGA_TP_DEF *tp) {
  // Only Apply goes on using the dialog, so only then are its fields and private copy brought up
  // to date.
  if (desc->def.apply_flag) {
    if (!desc->def.new_flag && tp != nullptr) {
      // After a rename the store holds another record, so the dialog and the TP are linked afresh;
      // vga_tpd_close_proc finds the slot to clear through this link.
      desc->def.common.parent_item = tp;
      tp->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->tp_chars, E::def_data::ptr(tp->vcb), VGA_TPD_CHARS_LEN);
    } else if (desc->def.new_flag) {
      // A new-TP dialog stays ready for the next one: the characteristics just defined are kept as
      // the start and only the names are emptied.
      std::memcpy(desc->tp_chars, desc->want.chars, VGA_TPD_CHARS_LEN);
      set_text(desc->appl_tp_name, "");
      set_text(desc->service_tp_name, "");
      focus(state(desc->service_tp) ? desc->service_tp : desc->appl_tp);
    }
  }
  if (tp != nullptr) vga_tpw_tp_def_select(tp, 0, 0);
  if (node != nullptr && node->gui_data.tp_window != nullptr) vga_tpw_set_button_states(node->gui_data.tp_window);
}

void list_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The client data is the dialog's handle and not its address, because the dialog may have closed
  // while the popup list was up; the lookup then gives null.
  VGA_TPD_DESC *desc = vga_handle_dialog<VGA_TPD_DESC>(static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)), VGA_UID_TPD);
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || !desc->def.common.displayed || cbs == nullptr || cbs->value == nullptr) return;
  char *text = nullptr;
  // XmStringGetLtoR allocates the text, so it is freed here once the field has its own copy.
  if (XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text) {
    vga_strip_spaces(text);
    set_text(desc->access_list, text);
    XtFree(text);
  }
}

}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_tpd_appl_tp(Widget w, XtPointer, XtPointer) {
  VGA_TPD_DESC *desc = tpd_of(w);
  // Both toggles are set explicitly, so exactly one is on whatever the press itself did to them.
  if (desc) show_name_kind(desc, false);
}
void vga_tpd_service_tp(Widget w, XtPointer, XtPointer) {
  VGA_TPD_DESC *desc = tpd_of(w);
  if (desc) show_name_kind(desc, true);
}
void vga_tpd_security_rqd(Widget w, XtPointer, XtPointer) {
  if (VGA_TPD_DESC *desc = tpd_of(w)) show_security(desc);
}
void vga_tpd_use_access_list(Widget w, XtPointer, XtPointer) {
  if (VGA_TPD_DESC *desc = tpd_of(w)) show_security(desc);
}
void vga_tpd_access_select(Widget w, XtPointer, XtPointer) {
  VGA_TPD_DESC *desc = tpd_of(w);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  // With no access lists on the node a message is shown instead of an empty popup.
  if (AVL_FIRST(node->access_list_tree) == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(1357), "tpd", nullptr, 0, "");
    return;
  }
  Widget list = vga_get_popup_list(
      w, list_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
  if (list == nullptr) return;
  for (auto *l = static_cast<VGA_ACCESS_LIST *>(AVL_FIRST(node->access_list_tree)); l;
       l = static_cast<VGA_ACCESS_LIST *>(ntl_avl_next(&l->leaf))) {
    char name[15];
    // The stored name fills its 14 bytes without a NUL, so one is added for
    // XmStringCreateLocalized.
    std::memcpy(name, l->name, 14);
    name[14] = '\0';
    XmString item = XmStringCreateLocalized(name);
    // Position 0 appends, which keeps the tree's order. The list copies the item, so it can be
    // freed straight away.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  XmListSelectPos(list, 1, False);
  // The list sits in a scrolled window inside the selection box, so its grandparent is the widget
  // to manage.
  XtManageChild(XtParent(XtParent(list)));
}
void vga_tpd_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TPD, 0, vga_issue_def_tp); }
void vga_tpd_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TPD, 1, vga_issue_def_tp); }

namespace {
const VGA_CALLBACK_ROW gvga_tpd_callbacks[] = {
    VGA_CB(vga_tpd_appl_tp),         VGA_CB(vga_tpd_service_tp),    VGA_CB(vga_tpd_security_rqd),
    VGA_CB(vga_tpd_use_access_list), VGA_CB(vga_tpd_access_select), VGA_CB(vga_tpd_ok),
    VGA_CB(vga_tpd_apply),
};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_tpd_new_chars(unsigned char chars[VGA_TPD_CHARS_LEN]) {
  std::memset(chars, 0, VGA_TPD_CHARS_LEN);
  // A new TP starts with either conversation type, the last of the five sync levels, PIP allowed
  // and no security.
  chars[C_CONV_TYPE] = 2;
  chars[C_SECURITY] = 0;
  chars[C_SYNC_LEVEL] = 4;
  chars[C_BYTE127] = 1;
  chars[C_BYTE128] = 1;
  chars[C_PIP] = 1;
  chars[C_BYTE130] = 0;
  std::memset(chars + C_WORDS140, 0, 8);
}

void vga_tpd_build_define(unsigned char *block, const VGA_TPD_VALUES &values) {
  // Only the opcode, name and characteristics are written; the rest of the block stays as the
  // caller supplied it.
  vga_vcb(block)->opcode = NAP_DEFINE_TP;
  V::tp_name::set(block, values.tp_name);
  V::def_data::set(block, values.chars);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tp_dialog(VGA_NODE *node, VGA_TP_DEF *tp, NB_USHORT copy) {
  if (node == nullptr) return 0;
  // A copy is handled as a new TP that merely borrows the characteristics of tp.
  const bool modify = tp != nullptr && !copy;
  // Each TP has a slot for its own modify dialog, while new and copy share one slot on the node.
  VGA_DIALOG_DESC **slot = modify ? &tp->gui_data.dialog : &node->gui_data.tp_def_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.tp_window ? node->gui_data.tp_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TPD, parent, modify ? tp : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog that was already open is left as it stands, so values the user has typed are not
  // reloaded.
  if (found) return 1;
  VGA_TPD_DESC *desc = tpd(def);
  def->apply_button = desc->apply_button;
  // Holds for modify and copy alike. A copy's name is left empty further down, since the source's
  // name would be refused as already taken.
  if (tp != nullptr) {
    std::memcpy(desc->tp_chars, E::def_data::ptr(tp->vcb), VGA_TPD_CHARS_LEN);
  } else {
    vga_tpd_new_chars(desc->tp_chars);
  }
  if (modify) {
    char name[VGA_VIEWER_TEXT_BUFFER_SIZE];
    vga_format_tp_name(name, sizeof name, E::tp_name::ptr(tp->vcb), tp->hex_name, 1);
    const NB_USHORT title = VMSG(1359);
    vga_kit_title(&def->common, title, "s cs", name, VGA_NODE_NAME_LENGTH, node->name);
    vga_format_tp_name(name, sizeof name, E::tp_name::ptr(tp->vcb), tp->hex_name, 0);
    // hex_name decides which field gets the name; the other is emptied so that no text from
    // elsewhere shows if the kind is switched.
    show_name_kind(desc, tp->hex_name != 0);
    set_text(tp->hex_name ? desc->service_tp_name : desc->appl_tp_name, name);
    set_text(tp->hex_name ? desc->appl_tp_name : desc->service_tp_name, "");
  } else {
    const NB_USHORT title = VMSG(1358);
    vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
    show_name_kind(desc, false);
    set_text(desc->appl_tp_name, "");
    set_text(desc->service_tp_name, "");
  }
  show_chars(desc);
  vga_kit_show(def, vga_tpd_ok, nullptr);
  focus(state(desc->service_tp) ? desc->service_tp : desc->appl_tp);
  return 1;
}

NB_USHORT vga_get_widgets_tp_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TPD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tpd");
  return 1;
}

NB_USHORT vga_tpd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TPD_DESC *desc = vga_dialog_cast<VGA_TPD_DESC>(dialog, VGA_UID_TPD);
  if (desc == nullptr) return 1;
  // Returning 0 keeps the dialog open.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Mirrors the choice of slot in vga_display_tp_dialog: the TP's own slot while one is shown,
  // otherwise the node's. If the node has gone there is no slot left to clear.
  if (VGA_TP_DEF *tp = shown_tp(desc)) {
    vga_kit_clear_slot(&tp->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.tp_def_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_tp(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_TPD_DESC *desc = tpd(def);
  if (desc == nullptr) return 1;
  // No chain means a fresh press, or one continued after a question, so the fields are checked.
  // Once a chain is running the checked values stand and only the next verb is sent.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    bool asked = false;
    if (!check_fields(desc, node, ask_flags, &asked)) return 1;
    if (VGA_TP_DEF *old = shown_tp(desc)) {
      // Same name and same 192 bytes of characteristics: nothing is sent to the node. This relies
      // on check_fields carrying over the bytes without a field.
      if (std::memcmp(E::tp_name::ptr(old->vcb), desc->want.tp_name, 64) == 0 &&
          std::memcmp(E::def_data::ptr(old->vcb), desc->want.chars, VGA_TPD_CHARS_LEN) == 0) {
        vga_kit_unchanged(def);
        return 1;
      }
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_tp_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  // Null when the dialog has closed since the verb was sent; the store is still updated from the
  // answer.
  VGA_TPD_DESC *desc = a.desc ? tpd(a.desc) : nullptr;
  if (!a.ok) {
    // The node's own TPs cannot be redefined: the dialog's own box.
    if (desc != nullptr && head->opcode == NAP_DEFINE_TP && head->primary_rc == 0x0100 &&
        head->secondary_rc == 0x22600810 && !a.chain->deleted_old) {
      vga_display_error_dialog(&desc->def.common, VMSG(1356), "tpd", nullptr, 0, "");
      vga_kit_refused(&desc->def);
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  if (head->opcode == NAP_DELETE_TP) {
    // The store drops the old TP before step() runs again, so the lookups there see the state
    // after the delete.
    if (a.node) vga_process_del_tp(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->def.common.parent_item = nullptr;  // the old definition has gone
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(head->opcode == NAP_DEFINE_TP);
  VGA_TP_DEF *tp = nullptr;
  // Comes before defined(), which needs the stored record to link the dialog to it and select its
  // row.
  if (a.node) vga_process_def_tp(work, a.node, &tp);
  if (desc != nullptr) defined(desc, a.node, tp);
  vga_kit_step_done(a);
}

void vga_install_tp_dialog() {
  // Ties the dialog's id to its widget and close procedures and its callback table, so it has to
  // run before vga_display_tp_dialog opens the dialog by that id.
  vga_install_dialog_row(
      vga_dialog_row<VGA_TPD_DESC>(VGA_UID_TPD, vga_get_widgets_tp_dialog, vga_tpd_close_proc, gvga_tpd_callbacks));
}
