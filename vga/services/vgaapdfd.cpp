// The APPC-over-IP defaults dialog (vgaapdfd.h), on the definition dialog kit.
#include "vga/services/vgaapdfd.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vmistra/vmiutil.h"

namespace {
using V = VGA_DEF_MISTRA_DEFAULTS_LAYOUT;
// Whole-block copies run between the node's stored defaults, the dialog's copy and the verb's data
// part, all with this one length. If the lengths drifted apart, the copy at opening could read
// past the node's block.
static_assert(V::size == 356 && V::data::off == 12 && V::data::width == VGA_APDFD_DATA_LEN, "the define block");
static_assert(VGA_MISTRA_DEFAULTS_LEN == VGA_APDFD_DATA_LEN, "the node keeps the whole block");

// The block's fields; the four-byte settings at 240, 244, 252, 256 and 260
// are the node's, which the dialog only carries.
using Routing = VU8<0>;
using Suffix = VBytes<1, 238>;
using Setting240 = VU32<240>;
using Setting244 = VU32<244>;
using Port = VU16<248>;
using Setting252 = VU32<252>;
using Setting256 = VU32<256>;
using Setting260 = VU32<260>;
using Description = VBytes<264, 32>;

// These numbers are the values stored in the routing byte itself, so they cannot be renumbered
// freely.
enum : NB_UCHAR { kSna = 0, kTcpIp = 1, kSnaThenTcpIp = 2, kTcpIpThenSna = 3 };

// A text into a NUL-terminated field of width bytes (at most width - 1 of
// them text), the rest zero.
void put_cstr(unsigned char *field, std::size_t width, const char *text) {
  // Clearing comes first so that no tail of a longer earlier text survives, and so text must not
  // point into field. With a width of 32, at most 31 characters are copied and the last byte stays
  // zero.
  std::memset(field, 0, width);
  std::memcpy(field, text, strnlen(text, width - 1));
}
// A NUL-terminated field of the block as a text.
void get_cstr(char *out, const unsigned char *field, std::size_t width) {
  // Copies width - 1 bytes whether or not a NUL comes earlier, so out must hold at least width
  // bytes. The terminator set below ends a text that fills the field.
  std::memcpy(out, field, width - 1);
  out[width - 1] = '\0';
}

// The dialog's state between opening, press and answer. The opening fills data from the node or
// from a new block, a press that passes the checks fills want, and the verb is built from both.
// Only a successful answer replaces data, so a refused or failed define leaves it as it was.
struct VGA_APDFD_DESC {
  VGA_DEF_DESC def;
  unsigned char data[VGA_APDFD_DATA_LEN];  // the private copy of the node's block
  NB_USHORT routing_locked;                // the node was not stopped at the opening
  VGA_APDFD_VALUES want;                   // what the last OK or Apply checked
  Widget routing_menu, routing_menu_pulldown, routing_sna, routing_tcpip, routing_sna_tcpip, routing_tcpip_sna,
      domain_name, port_number, description, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_APDFD_DESC, routing_menu, "RoutingMenu"),
    VGA_BIND(VGA_APDFD_DESC, routing_menu_pulldown, "RoutingMenuPane"),
    VGA_BIND(VGA_APDFD_DESC, routing_sna, "RoutingSNA"),
    VGA_BIND(VGA_APDFD_DESC, routing_tcpip, "RoutingTCPIP"),
    VGA_BIND(VGA_APDFD_DESC, routing_sna_tcpip, "RoutingSNATCPIP"),
    VGA_BIND(VGA_APDFD_DESC, routing_tcpip_sna, "RoutingTCPIPSNA"),
    VGA_BIND(VGA_APDFD_DESC, domain_name, "DomainName"),
    VGA_BIND(VGA_APDFD_DESC, port_number, "PortNumber"),
    VGA_BIND(VGA_APDFD_DESC, description, "Desc"),
    VGA_BIND(VGA_APDFD_DESC, apply_button, "ApplyButton"),
};

VGA_APDFD_DESC *apdfd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_APDFD_DESC>(def, VGA_UID_APDFD); }
// The node is looked up through its correlator at each use instead of being kept as a pointer. The
// result can be null, and callers test it.
VGA_NODE *node_of(VGA_APDFD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// The routing menu's entry of a routing value; another value shows the
// entry of a new block.
Widget routing_button(VGA_APDFD_DESC *desc, NB_UCHAR routing) {
  // A stored value outside 0 to 3, say 7, lands in the default case. The menu then shows the SNA,
  // then TCP/IP entry, and the next define sends 2 in place of the 7.
  switch (routing) {
    case kSna: return desc->routing_sna;
    case kTcpIp: return desc->routing_tcpip;
    case kTcpIpThenSna: return desc->routing_tcpip_sna;
    default: return desc->routing_sna_tcpip;
  }
}
NB_UCHAR routing_of(VGA_APDFD_DESC *desc) {
  // Stays null if the menu reports no current entry, and the result is then kSnaThenTcpIp, the
  // same fallback as in routing_button.
  Widget w = nullptr;
  XtVaGetValues(desc->routing_menu, XmNmenuHistory, &w, nullptr);
  if (w == desc->routing_sna) return kSna;
  if (w == desc->routing_tcpip) return kTcpIp;
  if (w == desc->routing_tcpip_sna) return kTcpIpThenSna;
  return kSnaThenTcpIp;
}

// A refusal: the error box (help "apdfd", no arguments) and the focus to the
// field, when one is named.
void refuse(VGA_APDFD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "apdfd", nullptr, 0, "");
  if (field) XmProcessTraversal(field, XmTRAVERSE_CURRENT);
}

// OK and Apply run the same define procedure and differ only in the flag passed to the kit, 0 or
// 1.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_APDFD, 0, vga_issue_def_mistra_appcip_defaults); }
void apply_cb(Widget w, XtPointer, XtPointer) {
  VGA_KIT_PRESS(w, VGA_UID_APDFD, 1, vga_issue_def_mistra_appcip_defaults);
}
}  // namespace

// Named entry points outside the unnamed namespace, used by the callback table; the OK one is also
// handed to vga_kit_show.
void vga_apdfd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_apdfd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_apdfd_callbacks[] = {VGA_CB(vga_apdfd_ok), VGA_CB(vga_apdfd_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_apdfd_new_block(unsigned char *data) {
  std::memset(data, 0, VGA_APDFD_DATA_LEN);
  Routing::set(data, kSnaThenTcpIp);
  put_cstr(Suffix::ptr(data), Suffix::width, VGA_APDFD_DEFAULT_SUFFIX);
  // No widget edits this setting or the other four-byte ones below. What is set here goes to the
  // node unchanged with the first define.
  Setting240::set(data, 300);
  Setting244::set(data, 30);
  Port::set(data, VGA_APDFD_DEFAULT_PORT);
  Setting252::set(data, 30);
  Setting256::set(data, 3);
  Setting260::set(data, 60);
}

void vga_apdfd_build_define(unsigned char *block, const unsigned char *data, const VGA_APDFD_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_MISTRA_APPCIP_DEFAULTS;
  unsigned char *b = V::data::ptr(block);
  // The whole block is copied first and the four edited fields are written over it, which carries
  // the uneditable settings along. The reverse order would lose the user's input.
  std::memcpy(b, data, VGA_APDFD_DATA_LEN);
  Routing::set(b, values.routing);
  put_cstr(Suffix::ptr(b), Suffix::width, values.domain_name);
  Port::set(b, values.port);
  put_cstr(Description::ptr(b), Description::width, values.description);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_mistra_appcip_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // The parent is the innermost window open for this node: its mistra window, else its node
  // window, else the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.mistra_window ? node->gui_data.mistra_window
                            : node->gui_data.node_window  ? node->gui_data.node_window
                                                          : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def =
      vga_kit_open(VGA_UID_APDFD, parent, node, 0, &node->gui_data.mistra_defaults_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog already open for this node is not filled again, so text typed into it but not yet
  // applied is kept.
  if (found) return 1;
  VGA_APDFD_DESC *desc = apdfd(def);
  def->apply_button = desc->apply_button;
  if (node->mistra_defaults != nullptr) {
    std::memcpy(desc->data, node->mistra_defaults, sizeof desc->data);
    def->new_flag = 0;
  } else {
    vga_apdfd_new_block(desc->data);
    def->new_flag = 1;
  }
  const NB_USHORT title = def->new_flag ? VMSG(95) : VMSG(103);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  vga_enable_option_menu(desc->routing_menu, desc->routing_menu_pulldown, 1);
  // Has to come before the menu is locked below, because locking keeps only the entry that is
  // current at that moment.
  XtVaSetValues(desc->routing_menu, XmNmenuHistory, routing_button(desc, Routing::get(desc->data)), nullptr);
  // Sized for the domain name, the widest of the three texts that share it; the port needs at most
  // five digits and the description 32 bytes.
  char text[Suffix::width];
  get_cstr(text, Suffix::ptr(desc->data), Suffix::width);
  XmTextFieldSetString(desc->domain_name, text);
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Port::get(desc->data)));
  XmTextFieldSetString(desc->port_number, text);
  get_cstr(text, Description::ptr(desc->data), Description::width);
  XmTextFieldSetString(desc->description, text);
  // The routing of a node that is not stopped cannot change: the menu keeps
  // only its current entry.  Decided at each opening.
  desc->routing_locked = node->node_state != VGA_NODE_STATE_STOPPED ? 1 : 0;
  // With the routing locked, the domain name is passed instead of the menu, which is about to be
  // disabled.
  vga_kit_show(def, vga_apdfd_ok, desc->routing_locked ? desc->domain_name : desc->routing_menu);
  if (desc->routing_locked) {
    vga_enable_option_menu(desc->routing_menu, desc->routing_menu_pulldown, 0);
    vga_display_info_dialog(&def->common, VMSG(102), "apdfd", nullptr, 0, "");
  }
  return 1;
}

NB_USHORT vga_get_widgets_mistra_appcip_dialog(VGA_DIALOG_DESC *dialog) {
  // Both id names must stand for the same number, since the row is installed under VGA_UID_APDFD.
  V0_ASSERT(dialog->dialog_id == VGA_UID_MISTRA_APPCIP_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "apdfd");
  return 1;
}

NB_USHORT vga_apdfd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_APDFD_DESC *desc = vga_dialog_cast<VGA_APDFD_DESC>(dialog, VGA_UID_APDFD);
  if (desc == nullptr) return 1;
  // The slot is cleared only once the kit agrees to the close. Clearing it earlier would let a
  // second dialog open for the node beside one that stayed up.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.mistra_defaults_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_def_mistra_appcip_defaults(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_APDFD_DESC *desc = apdfd(def);
  // A press while an earlier define sequence is still running is ignored and counts as handled.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // A node that is not stopped takes no new defaults, and a routing that the
  // menu offered while the node was stopped no longer goes.
  if (node->node_state != VGA_NODE_STATE_STOPPED) {
    // A running node passes only if it already has defaults and the dialog was opened with the
    // routing locked. If the node was stopped at the opening and has started since, the press is
    // refused even when the routing was left alone.
    if (node->mistra_defaults == nullptr) {
      refuse(desc, VMSG(100), nullptr);
      return 1;
    }
    if (!desc->routing_locked) {
      refuse(desc, VMSG(101), nullptr);
      return 1;
    }
  }
  // Values gather in a local, so a refusal at any check below leaves want untouched.
  VGA_APDFD_VALUES v{};
  v.routing = routing_of(desc);
  vga_kit_get_text(desc->domain_name, v.domain_name, sizeof v.domain_name - 1, '\0');
  // Tested before the validity checks so that an empty name gets its own message.
  if (v.domain_name[0] == '\0') {
    refuse(desc, VMSG(98), desc->domain_name);
    return 1;
  }
  if (!vga_valid_ip_name(v.domain_name) || !vmi_check_domain_name(v.domain_name)) {
    refuse(desc, VMSG(96), desc->domain_name);
    return 1;
  }
  NB_ULONG port = 0;
  // The helper gets the messages and the field and reports a bad entry itself, hence the bare
  // return.
  if (!vga_check_field(&def->common, desc->port_number, 1, 65535, VMSG(99), "apdfd", VMSG(97), "apdfd", &port)) {
    return 1;
  }
  // Ports under the lowest one are refused, with the default port as the single exception.
  if (port < VGA_APDFD_LOWEST_PORT && port != VGA_APDFD_DEFAULT_PORT) {
    // Called directly because refuse cannot pass arguments to the message.
    vga_display_error_dialog(&def->common, VMSG(97), "apdfd", nullptr, 0, "l l", NB_ULONG(1), NB_ULONG(65535));
    XmProcessTraversal(desc->port_number, XmTRAVERSE_CURRENT);
    return 1;
  }
  v.port = static_cast<NB_USHORT>(port);
  vga_kit_get_text(desc->description, v.description, sizeof v.description - 1, '\0');
  desc->want = v;
  if (vga_kit_start(def, 0) == 0) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_MISTRA_APPCIP_DEFAULTS, V::size);
  // The sequence has already been started, so a failed allocation is also reported to the kit, as
  // a verb that was not queued.
  if (block == nullptr) return vga_kit_queued(def, 0);
  vga_apdfd_build_define(block, desc->data, desc->want);
  // The verb carries the dialog's correlator and not its address, because the dialog may be closed
  // before the answer arrives.
  return vga_kit_queued(def,
                        vga_send_verb(block, node->nof_target, vga_kit_corr(def), vga_define_appcip_defaults_cb));
}

void vga_define_appcip_defaults_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  // The node's record is updated even when the dialog has gone; each of the two is tested
  // separately.
  if (a.node) vga_process_def_mistra_appcip_defaults(work, a.node);
  // The sent block becomes the dialog's block: after Apply the dialog shows
  // the node's defaults.
  if (VGA_APDFD_DESC *desc = a.desc ? apdfd(a.desc) : nullptr) {
    V::data::get(static_cast<const unsigned char *>(work->vcb), desc->data);
    // The node now has defaults, so a further Apply is a change and no longer a first definition.
    desc->def.new_flag = 0;
  }
  // Comes last so that the node and the dialog already hold the new values when the kit moves on.
  vga_kit_step_done(a);
}

void vga_install_mistra_appcip_dialog() {
  // Must run before the first opening, which finds the dialog by this id.
  vga_install_dialog_row(vga_dialog_row<VGA_APDFD_DESC>(VGA_UID_APDFD, vga_get_widgets_mistra_appcip_dialog,
                                                        vga_apdfd_close_proc, gvga_apdfd_callbacks));
}
