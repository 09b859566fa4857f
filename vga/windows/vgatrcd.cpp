// The tracing dialog (vgatrcd.h), on the definition dialog kit.
//
// OK and Apply check the truncation length once, read every toggle once and
// send, as one chain of the kit: the removal of every line trace, the set
// verbs whose setting differs from the node's, and (once the removal is
// answered) one add DLC trace verb for each DLC of every kind whose toggle
// was set.  Every answer is applied to the node; the dialog becomes usable
// again only when the last answer has come, closes after OK only when every
// verb succeeded, and stays open with its box after a failure.
#include "vga/windows/vgatrcd.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

static_assert(VGA_TRCD_LINE_KINDS == VGA_NUM_DLC_KINDS, "one line-trace toggle per tracing counter");

namespace {
using TT = VGA_SET_TRACE_TYPE_LAYOUT;
using CS = VGA_SET_CS_TRACE_LAYOUT;
using BCS = VGA_SET_BACK_CS_TRACE_LAYOUT;
using LT = VGA_SET_LEVEL_TRACE_LAYOUT;
using DT = VGA_DLC_TRACE_LAYOUT;

// Bits of the node's trace flags that the trace-area toggles set.
constexpr NB_ULONG kAppcBit = 0x04;
constexpr NB_ULONG kLuaBits = 0x08 | 0x10;
constexpr NB_ULONG kNofBit = 0x20;
constexpr NB_ULONG kMsBit = 0x40;
constexpr NB_ULONG kSdlcLevel2Bit = 0x200;
constexpr NB_ULONG kInternalBits = 0xFFD81;
constexpr NB_ULONG kInternalKeep = 0xFFF0027E;  // the AND that clears the internal bits
static_assert((kInternalBits & kInternalKeep) == 0 && ((kInternalBits | kInternalKeep) == 0xFFFFFFFF),
              "the internal areas and the bits kept share nothing and leave nothing out");
// The second word (only in releases that offer these areas).
constexpr NB_ULONG kGsnaBit = 0x01, kDeviceBit = 0x02, kMistraAppcBit = 0x04;

// The client/server trace state the node holds when it is on: level 7 with
// the value 0x0300 after it.
constexpr NB_USHORT kCsLevelOn = 7;
constexpr NB_USHORT kCsValue = 0x0300;
constexpr NB_ULONG kCsStateOn = 0x03000007;
constexpr NB_ULONG kBackCsOn = 0xFFFFFFFF;
constexpr NB_USHORT kTnsLevelOn = 15;
constexpr NB_USHORT kSlpLevelOn = 7;
// Bytes 5 and 7 of the node limits: the node offers the TN server and the
// back-level client/server trace.
constexpr int kLimitTnServer = 5;
constexpr int kLimitBackCs = 7;
// The platform on which the SDLC level-2 toggle is not shown.
constexpr NB_USHORT kPlatformNoSdlcLevel2 = 14;

struct VGA_TRCD_DESC {
  VGA_DEF_DESC def;
  VGA_TRCD_VALUES want;    // what the last OK or Apply read
  NB_USHORT failed;        // a verb of the running chain failed (its box was shown)
  NB_USHORT refusal_held;  // a read-only refusal came while others were outstanding
  NB_USHORT held_opcode;
  Widget apply_button;
  Widget line[VGA_TRCD_LINE_KINDS];
  Widget appc, ms, lua, nof, internal, sdlc_level_2;
  Widget tn_server, tn3270_slp, gsna, device, mistra_appc;
  Widget all_on, all_off, client_server, back_client_server;
  Widget trunc_length, trunc_button, trunc_length_rc;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TRCD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_TOKEN_RING], "TokenRingButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_ETHERNET], "EthernetButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_SDLC], "SDLCButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_FDDI], "FDDIButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_FRAME_RELAY], "FrameRelayButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_X25], "X25Button"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_CHNL], "ChannelButton"),
    VGA_BIND(VGA_TRCD_DESC, line[VGA_TRACING_IP], "IPButton"),
    VGA_BIND(VGA_TRCD_DESC, appc, "APPCButton"),
    VGA_BIND(VGA_TRCD_DESC, ms, "MSButton"),
    VGA_BIND(VGA_TRCD_DESC, lua, "LUAButton"),
    VGA_BIND(VGA_TRCD_DESC, nof, "NOFButton"),
    VGA_BIND(VGA_TRCD_DESC, internal, "NodeButton"),
    VGA_BIND(VGA_TRCD_DESC, sdlc_level_2, "SDLCLevel2Button"),
    VGA_BIND(VGA_TRCD_DESC, tn_server, "TNServerButton"),
    VGA_BIND(VGA_TRCD_DESC, tn3270_slp, "TN3270SLPButton"),
    VGA_BIND(VGA_TRCD_DESC, gsna, "GSNAButton"),
    VGA_BIND(VGA_TRCD_DESC, device, "DeviceButton"),
    VGA_BIND(VGA_TRCD_DESC, mistra_appc, "MistraAPPCButton"),
    VGA_BIND(VGA_TRCD_DESC, all_on, "AllOnButton"),
    VGA_BIND(VGA_TRCD_DESC, all_off, "AllOffButton"),
    VGA_BIND(VGA_TRCD_DESC, client_server, "CSButton"),
    VGA_BIND(VGA_TRCD_DESC, back_client_server, "BackCSButton"),
    VGA_BIND(VGA_TRCD_DESC, trunc_length, "TruncLength"),
    VGA_BIND(VGA_TRCD_DESC, trunc_button, "TruncButton"),
    VGA_BIND(VGA_TRCD_DESC, trunc_length_rc, "TruncLengthRC"),
};

VGA_TRCD_DESC *trcd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TRCD_DESC>(def, VGA_UID_TRCD); }
VGA_TRCD_DESC *trcd_of(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_TRCD_DESC>(dialog, VGA_UID_TRCD); }
VGA_NODE *node_of(VGA_TRCD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

bool state(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }
void set_state(Widget w, bool on, bool notify = false) {
  if (w) XmToggleButtonSetState(w, on ? True : False, notify ? True : False);
}
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
bool sensitive(Widget w) { return w != nullptr && XtIsSensitive(w); }

// ---------------------------------------------------------------- kinds of DLC
// The implementation types of this platform's card table, in the order the
// line traces are rebuilt, with the toggle each belongs to.
struct ImplKind {
  const NB_USHORT *impl;
  int kind;
};
const ImplKind kImplKinds[] = {
    {&gvga_impl_tr, VGA_TRACING_TOKEN_RING}, {&gvga_impl_ether, VGA_TRACING_ETHERNET},
    {&gvga_impl_sdlc, VGA_TRACING_SDLC},     {&gvga_impl_fddi, VGA_TRACING_FDDI},
    {&gvga_impl_fr, VGA_TRACING_FRAME_RELAY}, {&gvga_impl_qllc, VGA_TRACING_X25},
    {&gvga_impl_chnl, VGA_TRACING_CHNL},     {&gvga_impl_mpc, VGA_TRACING_CHNL},
    {&gvga_impl_mpc_plus, VGA_TRACING_CHNL}, {&gvga_impl_ip, VGA_TRACING_IP},
};

// The implementation type of a DLC: its card-type row's (the DLC's own when
// no row of this platform matched it).
NB_USHORT dlc_impl(const VGA_DLC *dlc) {
  const V0_CARD_TYPE &row = v0_card_types[dlc->card_index];
  if (row.platform == gvga_platform && row.platform != 0) return row.impl_type;
  return dlc->vcb != nullptr && dlc->vcb_size >= VGA_DLC_ENTRY::size ? VGA_DLC_ENTRY::impl_type::get(dlc->vcb) : 0;
}

// The toggle of an implementation type, or -1 for one the card table does not offer.
int kind_of_impl(NB_USHORT impl) {
  if (impl == 0) return -1;
  for (const ImplKind &k : kImplKinds) {
    if (*k.impl == impl) return k.kind;
  }
  return -1;
}

// ---------------------------------------------------------------- reading
VGA_TRCD_VALUES read_toggles(VGA_TRCD_DESC *desc, NB_ULONG truncation) {
  VGA_TRCD_VALUES v{};
  for (int k = 0; k < VGA_TRCD_LINE_KINDS; ++k) v.line[k] = sensitive(desc->line[k]) && state(desc->line[k]) ? 1 : 0;
  v.appc = state(desc->appc);
  v.ms = state(desc->ms);
  v.lua = state(desc->lua);
  v.nof = state(desc->nof);
  v.internal = state(desc->internal);
  v.sdlc_level_2 = state(desc->sdlc_level_2);
  v.gsna = state(desc->gsna);
  v.device = state(desc->device);
  v.mistra_appc = state(desc->mistra_appc);
  v.client_server = state(desc->client_server);
  v.back_client_server = state(desc->back_client_server);
  v.tn_server = state(desc->tn_server);
  v.tn3270_slp = state(desc->tn3270_slp);
  v.truncation = truncation;
  return v;
}

// ---------------------------------------------------------------- sending
// Queues a built block as a verb of the chain.  A verb that cannot be
// queued ends the chain: 0 (exit code 1 follows).
NB_USHORT queue(VGA_TRCD_DESC *desc, VGA_NODE *node, unsigned char *block) {
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_define_trc_cb));
}

NB_USHORT issue_remove_all(VGA_TRCD_DESC *desc, VGA_NODE *node) {
  unsigned char *block = vga_new_verb(VGA_OPC_REMOVE_DLC_TRACE, DT::size);
  if (block) vga_trcd_build_remove_dlc_trace_all(block);
  return queue(desc, node, block);
}
NB_USHORT issue_add(VGA_TRCD_DESC *desc, VGA_NODE *node, const VGA_DLC *dlc) {
  unsigned char *block = vga_new_verb(VGA_OPC_ADD_DLC_TRACE, DT::size);
  if (block) vga_trcd_build_add_dlc_trace(block, dlc->name);
  return queue(desc, node, block);
}
NB_USHORT issue_cs(VGA_TRCD_DESC *desc, VGA_NODE *node, NB_USHORT on) {
  unsigned char *block = vga_new_verb(VGA_OPC_SET_CS_TRACE, CS::size);
  if (block) vga_trcd_build_cs_trace(block, on);
  return queue(desc, node, block);
}
NB_USHORT issue_back_cs(VGA_TRCD_DESC *desc, VGA_NODE *node, NB_USHORT on) {
  unsigned char *block = vga_new_verb(VGA_OPC_SET_BACK_CS_TRACE, BCS::size);
  if (block) vga_trcd_build_back_cs_trace(block, on);
  return queue(desc, node, block);
}
NB_USHORT issue_tns(VGA_TRCD_DESC *desc, VGA_NODE *node, NB_USHORT on) {
  unsigned char *block = vga_new_verb(VGA_OPC_SET_TN_SERVER_TRACE, LT::size);
  if (block) vga_trcd_build_tns_trace(block, on);
  return queue(desc, node, block);
}
NB_USHORT issue_slp(VGA_TRCD_DESC *desc, VGA_NODE *node, NB_USHORT on) {
  unsigned char *block = vga_new_verb(VGA_OPC_SET_TN3270_SLP_TRACE, LT::size);
  if (block) vga_trcd_build_tn3270_slp_trace(block, on);
  return queue(desc, node, block);
}
NB_USHORT issue_trace_type(VGA_TRCD_DESC *desc, VGA_NODE *node, NB_ULONG flags, NB_ULONG flags2) {
  unsigned char *block = vga_new_verb(VGA_OPC_SET_TRACE_TYPE, TT::size);
  if (block) vga_trcd_build_trace_type(block, flags, desc->want.truncation, flags2);
  return queue(desc, node, block);
}

// The line traces again, after the removal of every one: an add DLC trace
// verb for every DLC of each kind whose toggle was set.  0 when one could
// not be queued.
NB_USHORT rebuild_line_traces(VGA_TRCD_DESC *desc, VGA_NODE *node) {
  for (const ImplKind &k : kImplKinds) {
    if (*k.impl == 0 || !desc->want.line[k.kind]) continue;
    for (VGA_DLC *dlc = static_cast<VGA_DLC *>(AVL_FIRST(node->dlc_tree)); dlc;
         dlc = static_cast<VGA_DLC *>(ntl_avl_next(&dlc->leaf))) {
      if (dlc_impl(dlc) != *k.impl) continue;
      if (!issue_add(desc, node, dlc)) return 0;
    }
  }
  return 1;
}

// The set verbs whose setting differs from the node's, after the removal of
// the line traces.  0 when one could not be queued.
NB_USHORT send_settings(VGA_TRCD_DESC *desc, VGA_NODE *node) {
  const VGA_TRCD_VALUES &v = desc->want;
  const VGA_NODE_TRACE &t = node->trace;
  if (!issue_remove_all(desc, node)) return 0;
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    const NB_ULONG cs_state = static_cast<NB_ULONG>(t.cs_trace_level) | (static_cast<NB_ULONG>(t.cs_trace_value) << 16);
    if (v.client_server && cs_state != kCsStateOn) {
      if (!issue_cs(desc, node, 1)) return 0;
    } else if (!v.client_server && (cs_state & 0xFFFF) != 0) {
      if (!issue_cs(desc, node, 0)) return 0;
    }
  }
  if (node->limits[kLimitBackCs] == 1) {
    if (v.back_client_server && t.back_cs_trace != kBackCsOn) {
      if (!issue_back_cs(desc, node, 1)) return 0;
    } else if (!v.back_client_server && t.back_cs_trace != 0) {
      if (!issue_back_cs(desc, node, 0)) return 0;
    }
  }
  if (node->node_state == VGA_NODE_STATE_ACTIVE && node->limits[kLimitTnServer] == 1) {
    if (v.tn_server && t.tn_server_trace != kTnsLevelOn) {
      if (!issue_tns(desc, node, 1)) return 0;
    } else if (!v.tn_server && t.tn_server_trace != 0) {
      if (!issue_tns(desc, node, 0)) return 0;
    }
  }
  if (gvga_corvel) {
    if (v.tn3270_slp && t.tn3270_slp_trace != kSlpLevelOn) {
      if (!issue_slp(desc, node, 1)) return 0;
    } else if (!v.tn3270_slp && t.tn3270_slp_trace != 0) {
      if (!issue_slp(desc, node, 0)) return 0;
    }
  }
  const NB_ULONG flags = vga_trcd_trace_flags(t.trace_flags, v);
  const NB_ULONG flags2 = vga_trcd_trace_flags2(v);
  if (flags != t.trace_flags || flags2 != t.trace_flags2 || v.truncation != t.truncation_length) {
    if (!issue_trace_type(desc, node, flags, flags2)) return 0;
  }
  return 1;
}

// The box of a failed verb: the verb's own error text in message 167.
void failure_box(VGA_TRCD_DESC *desc, NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary) {
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(opcode, primary, secondary, &help_key);
  if (text) {
    vga_display_error_dialog(&desc->def.common, VMSG(167), help_key, nullptr, 0, "s", text);
    std::free(text);
  }
  desc->failed = 1;
  desc->def.cancel_waiting = 0;  // the box is seen; the user decides again
}

// The last answer of a chain has come: usable again, closed after an OK
// whose every verb succeeded.
void finish(const VGA_KIT_ANSWER &a) {
  if (a.chain->outstanding != 0) return;
  VGA_TRCD_DESC *desc = a.desc ? trcd(a.desc) : nullptr;
  if (desc != nullptr && desc->refusal_held && !desc->failed) {
    failure_box(desc, desc->held_opcode, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
  }
  if (desc != nullptr && desc->failed) {
    vga_kit_end(a.chain);
    return;
  }
  vga_kit_step_done(a);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TRCD, 0, vga_issue_trc_verbs); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TRCD, 1, vga_issue_trc_verbs); }

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  VGA_DIALOG_DESC *parent = request.node ? request.node->gui_data.node_window : nullptr;
  return vga_display_trc_dialog(request.node, parent);
}
}  // namespace

// ---------------------------------------------------------------- flags and blocks
NB_ULONG vga_trcd_trace_flags(NB_ULONG node_flags, const VGA_TRCD_VALUES &v) {
  NB_ULONG flags = v.internal ? (node_flags | kInternalBits) : (node_flags & kInternalKeep);
  auto put = [&flags](NB_UCHAR on, NB_ULONG mask) { flags = on ? (flags | mask) : (flags & ~mask); };
  put(v.appc, kAppcBit);
  put(v.lua, kLuaBits);
  put(v.nof, kNofBit);
  put(v.ms, kMsBit);
  put(v.sdlc_level_2, kSdlcLevel2Bit);
  return flags;
}

NB_ULONG vga_trcd_trace_flags2(const VGA_TRCD_VALUES &v) {
  if (!gvga_corvel) return 0;
  return (v.gsna ? kGsnaBit : 0) | (v.device ? kDeviceBit : 0) | (v.mistra_appc ? kMistraAppcBit : 0);
}

void vga_trcd_build_trace_type(unsigned char *block, NB_ULONG flags, NB_ULONG truncation, NB_ULONG flags2) {
  vga_vcb(block)->opcode = VGA_OPC_SET_TRACE_TYPE;
  TT::trace_flags::set(block, flags);
  TT::truncation_length::set(block, truncation);
  TT::init_flags::set(block, 1);
  TT::trace_flags2::set(block, flags2);
}

void vga_trcd_build_cs_trace(unsigned char *block, NB_USHORT on) {
  vga_vcb(block)->opcode = VGA_OPC_SET_CS_TRACE;
  CS::trace_level::set(block, on ? kCsLevelOn : 0);
  CS::trace_value::set(block, kCsValue);
}

void vga_trcd_build_back_cs_trace(unsigned char *block, NB_USHORT on) {
  vga_vcb(block)->opcode = VGA_OPC_SET_BACK_CS_TRACE;
  BCS::state::set(block, on ? kBackCsOn : 0);
  BCS::byte_16::set(block, 1);
  BCS::byte_17::set(block, 1);
}

void vga_trcd_build_tns_trace(unsigned char *block, NB_USHORT on) {
  vga_vcb(block)->opcode = VGA_OPC_SET_TN_SERVER_TRACE;
  LT::trace_level::set(block, on ? kTnsLevelOn : 0);
}

void vga_trcd_build_tn3270_slp_trace(unsigned char *block, NB_USHORT on) {
  vga_vcb(block)->opcode = VGA_OPC_SET_TN3270_SLP_TRACE;
  LT::trace_level::set(block, on ? kSlpLevelOn : 0);
}

void vga_trcd_build_add_dlc_trace(unsigned char *block, const char *dlc_name8) {
  vga_vcb(block)->opcode = VGA_OPC_ADD_DLC_TRACE;
  DT::resource_type::set(block, VGA_DLC_TRACE_DLC);
  DT::resource_name::set(block, dlc_name8);
  DT::byte_26::set(block, 0xFF);
}

void vga_trcd_build_remove_dlc_trace_all(unsigned char *block) {
  vga_vcb(block)->opcode = VGA_OPC_REMOVE_DLC_TRACE;
  DT::resource_type::set(block, VGA_DLC_TRACE_EVERY);
  DT::byte_26::set(block, 0xFF);
}

// ---------------------------------------------------------------- callbacks
void vga_trcd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_trcd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_trcd_all_on(Widget w, XtPointer, XtPointer) {
  VGA_TRCD_DESC *desc = vga_widget_dialog<VGA_TRCD_DESC>(w, VGA_UID_TRCD);
  if (desc == nullptr) return;
  for (Widget t : {desc->appc, desc->ms, desc->lua, desc->nof, desc->internal, desc->client_server,
                   desc->back_client_server}) {
    set_state(t, true);
  }
  // Only what can be traced: the toggles of kinds the node has.
  for (Widget t : desc->line) {
    if (sensitive(t)) set_state(t, true);
  }
  for (Widget t : {desc->tn_server, desc->sdlc_level_2}) {
    if (sensitive(t)) set_state(t, true);
  }
  if (gvga_corvel) {
    for (Widget t : {desc->gsna, desc->device, desc->mistra_appc, desc->tn3270_slp}) set_state(t, true);
  }
}

void vga_trcd_all_off(Widget w, XtPointer, XtPointer) {
  VGA_TRCD_DESC *desc = vga_widget_dialog<VGA_TRCD_DESC>(w, VGA_UID_TRCD);
  if (desc == nullptr) return;
  for (Widget t : desc->line) set_state(t, false);
  for (Widget t : {desc->appc, desc->ms, desc->lua, desc->nof, desc->internal, desc->sdlc_level_2, desc->tn_server,
                   desc->tn3270_slp, desc->gsna, desc->device, desc->mistra_appc, desc->client_server,
                   desc->back_client_server}) {
    set_state(t, false);
  }
}

void vga_trcd_toggle_trunc(Widget w, XtPointer, XtPointer) {
  VGA_TRCD_DESC *desc = vga_widget_dialog<VGA_TRCD_DESC>(w, VGA_UID_TRCD);
  if (desc == nullptr || desc->trunc_length_rc == nullptr) return;
  XtSetMappedWhenManaged(desc->trunc_length_rc, state(desc->trunc_button) ? True : False);
}

namespace {
const VGA_CALLBACK_ROW gvga_trcd_callbacks[] = {VGA_CB(vga_trcd_all_on), VGA_CB(vga_trcd_all_off), VGA_CB(vga_trcd_ok),
                                                VGA_CB(vga_trcd_apply), VGA_CB(vga_trcd_toggle_trunc)};
}  // namespace

// ---------------------------------------------------------------- the dialog
void vga_set_tracing_button_states(VGA_NODE *node) {
  if (node == nullptr) {
    v0_assert(__FILE__, __LINE__, "node != NULL");
    return;
  }
  VGA_TRCD_DESC *desc = trcd_of(node->gui_data.trace_dialog);
  if (desc == nullptr) return;
  // 1. The kinds of DLC the node has, of those with a port.
  bool present[VGA_TRCD_LINE_KINDS] = {};
  for (VGA_DLC *dlc = static_cast<VGA_DLC *>(AVL_FIRST(node->dlc_tree)); dlc;
       dlc = static_cast<VGA_DLC *>(ntl_avl_next(&dlc->leaf))) {
    if (dlc->port_tree.first == nullptr) continue;
    const int kind = kind_of_impl(dlc_impl(dlc));
    if (kind < 0) {
      V0_ASSERT(kind >= 0);
      continue;
    }
    present[kind] = true;
  }
  // 2. The line traces.
  for (int k = 0; k < VGA_TRCD_LINE_KINDS; ++k) {
    XtSetSensitive(desc->line[k], present[k] ? True : False);
    set_state(desc->line[k], present[k] && (node->tracing[k] != 0 || node->dlc_trace_all != 0));
  }
  XtSetSensitive(desc->sdlc_level_2, present[VGA_TRACING_SDLC] ? True : False);
  // 3. The trace areas.
  const NB_ULONG flags = node->trace.trace_flags;
  set_state(desc->appc, (flags & kAppcBit) != 0);
  set_state(desc->ms, (flags & kMsBit) != 0);
  set_state(desc->lua, (flags & kLuaBits) != 0);
  set_state(desc->nof, (flags & kNofBit) != 0);
  set_state(desc->internal, (flags & kInternalBits) != 0);
  set_state(desc->sdlc_level_2, (flags & kSdlcLevel2Bit) != 0);
  // 4. Client/server tracing.
  set_state(desc->client_server, node->trace.cs_trace_level != 0);
  manage(desc->back_client_server, node->limits[kLimitBackCs] == 1);
  set_state(desc->back_client_server, node->trace.back_cs_trace != 0);
  // 5. The areas of the second word.
  manage(XtParent(XtParent(desc->gsna)), gvga_corvel != 0);
  const NB_ULONG flags2 = node->trace.trace_flags2;
  set_state(desc->gsna, (flags2 & kGsnaBit) != 0);
  set_state(desc->device, (flags2 & kDeviceBit) != 0);
  set_state(desc->mistra_appc, (flags2 & kMistraAppcBit) != 0);
  // 6. SDLC level 2 and the TN server.
  if (gvga_platform == kPlatformNoSdlcLevel2) manage(desc->sdlc_level_2, false);
  manage(desc->tn_server, node->limits[kLimitTnServer] == 1);
  set_state(desc->tn_server, node->trace.tn_server_trace != 0);
  XtSetSensitive(desc->tn_server, node->node_state == VGA_NODE_STATE_ACTIVE ? True : False);
  // 7. TN3270 SLP.
  manage(desc->tn3270_slp, gvga_corvel != 0);
  set_state(desc->tn3270_slp, node->trace.tn3270_slp_trace != 0);
}

void vga_trcd_tn_server_state(VGA_NODE *node, NB_USHORT sensitive_now, NB_USHORT switch_off) {
  VGA_TRCD_DESC *desc = node ? trcd_of(node->gui_data.trace_dialog) : nullptr;
  if (desc == nullptr || desc->tn_server == nullptr) return;
  if (switch_off) set_state(desc->tn_server, false);
  XtSetSensitive(desc->tn_server, sensitive_now ? True : False);
}

NB_USHORT vga_display_trc_dialog(VGA_NODE *node, VGA_DIALOG_DESC *parent) {
  if (node == nullptr) return 0;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TRCD, parent ? parent : gvga_main_dialog, node, 0,
                                   &node->gui_data.trace_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_TRCD_DESC *desc = trcd(def);
  def->apply_button = desc->apply_button;
  desc->failed = 0;
  desc->refusal_held = 0;
  // The line traces the card table offers.
  manage(desc->line[VGA_TRACING_TOKEN_RING], gvga_impl_tr != 0);
  manage(desc->line[VGA_TRACING_ETHERNET], gvga_impl_ether != 0);
  manage(desc->line[VGA_TRACING_SDLC], gvga_impl_sdlc != 0);
  manage(desc->sdlc_level_2, gvga_impl_sdlc != 0);
  manage(desc->line[VGA_TRACING_FDDI], gvga_impl_fddi != 0);
  manage(desc->line[VGA_TRACING_FRAME_RELAY], gvga_impl_fr != 0);
  manage(desc->line[VGA_TRACING_X25], gvga_impl_qllc != 0);
  manage(desc->line[VGA_TRACING_CHNL],
         gvga_impl_chnl != 0 || gvga_impl_mpc != 0 || gvga_impl_mpc_plus != 0 || gvga_impl_ip != 0);
  manage(desc->line[VGA_TRACING_IP], gvga_impl_ip != 0);
  vga_set_tracing_button_states(node);
  const NB_USHORT title = VMSG(1391);
  vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  char text[16] = "";
  if (node->trace.truncation_length != 0) nb_sprintf(text, sizeof text, "%lu", static_cast<unsigned long>(node->trace.truncation_length));
  XmTextFieldSetString(desc->trunc_length, text);
  set_state(desc->trunc_button, node->trace.truncation_length != 0, true);
  vga_trcd_toggle_trunc(desc->trunc_button, nullptr, nullptr);
  vga_kit_show(def, vga_trcd_ok, nullptr);
  return 1;
}

NB_USHORT vga_get_widgets_trc(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TRACE_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "trcd");
  return 1;
}

NB_USHORT vga_trcd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TRCD_DESC *desc = trcd_of(dialog);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.trace_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_trc_verbs(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TRCD_DESC *desc = trcd(def);
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // 1. The truncation length, checked once.
  NB_ULONG truncation = 0;
  if (state(desc->trunc_button)) {
    if (!vga_check_field(&def->common, desc->trunc_length, 256, 4294967295UL, VMSG(1390), "trcd", VMSG(1389), "trcd",
                         &truncation)) {
      return 1;
    }
  }
  // 2. The toggles, read once: what this OK or Apply sends.
  desc->want = read_toggles(desc, truncation);
  desc->failed = 0;
  desc->refusal_held = 0;
  if (vga_kit_start(def, 0) == 0) return 0;
  return send_settings(desc, node);
}

void vga_define_trc_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  VGA_TRCD_DESC *desc = a.desc ? trcd(a.desc) : nullptr;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const NB_USHORT opcode = head->opcode;
  if (!a.ok) {
    if (desc != nullptr) {
      if (head->primary_rc == VGA_RC_PARAMETER_CHECK && head->secondary_rc == VGA_SEC_READ_ONLY_REFUSED &&
          gvga_read_only && a.chain->outstanding > 0) {
        // While the domain is read-only every verb is refused: one box, for the last.
        desc->refusal_held = 1;
        desc->held_opcode = opcode;
      } else {
        failure_box(desc, opcode, head->primary_rc, head->secondary_rc);
      }
    }
    finish(a);
    return;
  }
  VGA_NODE *node = a.node;
  if (node != nullptr) {
    switch (opcode) {
      case VGA_OPC_ADD_DLC_TRACE: vga_process_add_dlc_trace(work, node); break;
      case VGA_OPC_REMOVE_DLC_TRACE:
        vga_process_remove_dlc_trace(work, node);
        // The line traces chosen, from what OK or Apply read.
        if (desc != nullptr && !rebuild_line_traces(desc, node)) {
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
          return;
        }
        break;
      case VGA_OPC_SET_TRACE_TYPE: vga_process_set_trace_type(work, node); break;
      case VGA_OPC_SET_CS_TRACE: vga_process_set_cs_trace(work, node); break;
      case VGA_OPC_SET_TN_SERVER_TRACE: vga_process_set_tns_trace(work, node); break;
      case VGA_OPC_SET_BACK_CS_TRACE: vga_process_set_back_cs_trace(work, node); break;
      case VGA_OPC_SET_TN3270_SLP_TRACE: vga_process_set_tn3270_slp_trace(work, node); break;
      default: V0_ASSERT(opcode == VGA_OPC_SET_TRACE_TYPE); break;
    }
  }
  finish(a);
}

void vga_install_trc_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TRCD_DESC>(VGA_UID_TRCD, vga_get_widgets_trc, vga_trcd_close_proc,
                                                       gvga_trcd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_TRACING, open_request);
}
