// Starting and stopping DLCs, ports and link stations.
//
// A link station runs only on an active port, a port only on an active DLC
// and all of them only on an active node.  Starting a port or a link station
// therefore runs a chain: init node when the node is not active, then start
// DLC, start port and start link station, each step issued by the answer to
// the one before, with the same correlator (the handle of the port or link
// station that began it) and the same completion.  Stopping a port stops its
// DLC too when no other port of the DLC is still active.
#include "vga/verbs/vganofms.h"

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "nof/vgavcbms.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/store/vgawinp.h"

using namespace vgads;

namespace {
// These layouts read and write fields in place in the stored vcb of a DLC, port or link station.
// The state a command tests is therefore the same one the answers set, and no second copy needs to
// be kept in step.
typedef VGA_DLC_DETAIL_ENTRY DLC_E;
typedef VGA_PORT_ENTRY PORT_E;
typedef VGA_LS_ENTRY LS_E;

const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }
// NAP_INDICATION marks a copy of a verb issued elsewhere. It counts as success, so a copy updates
// the stored states like an answer of this program but never reaches an error dialog.
bool succeeded(const VERB_CONTROL_BLOCK *h) { return h->primary_rc == NAP_OK || h->primary_rc == NAP_INDICATION; }
bool is_code(const VERB_CONTROL_BLOCK *h, NB_USHORT primary, NB_ULONG secondary) {
  return h->primary_rc == primary && h->secondary_rc == secondary;
}

VGA_NODE *node_of_dlc(const VGA_DLC *dlc) { return dlc->parent; }
VGA_NODE *node_of_port(const VGA_PORT *port) { return port->parent->parent; }
VGA_NODE *node_of_ls(const VGA_LS *ls) { return node_of_port(ls->parent); }


NB_UCHAR dlc_state(const VGA_DLC *d) { return DLC_E::state::get(d->vcb); }
NB_UCHAR port_state(const VGA_PORT *p) { return PORT_E::state::get(p->vcb); }
NB_UCHAR ls_state(const VGA_LS *l) { return LS_E::state::get(l->vcb); }
void set_dlc_state(VGA_DLC *d, NB_UCHAR s) { DLC_E::state::set(d->vcb, s); }

// A stopping resource is in neither state, so a start command given while it is still stopping
// goes ahead and issues a verb.
bool active_or_starting(NB_UCHAR state) { return state == VGA_RES_ACTIVE || state == VGA_RES_STARTING; }

// Lines are redrawn through the node window, which also recomputes its
// buttons when the line is the selected one.
void redraw_ls(VGA_LS *ls) {
  // A link station without a line in the viewer is skipped. Its state in the vcb is already set by
  // then and does not depend on the redraw.
  if (line_listed(&ls->viewer)) VGA_WINDOW_CALL(update_ls_viewer, ls);
}
// Redraws the port and every link station below it. It is for changes that may touch both levels;
// set_port_state redraws the port's line alone.
void redraw_port(VGA_PORT *port) {
  if (line_listed(&port->viewer)) VGA_WINDOW_CALL(update_port_viewer, port, 0);
  for (VGA_LS *ls = first_of<VGA_LS>(port->ls_tree); ls; ls = next_of<VGA_LS>(ls->leaf)) redraw_ls(ls);
}
void set_port_state(VGA_PORT *p, NB_UCHAR s) {
  PORT_E::state::set(p->vcb, s);
  if (line_listed(&p->viewer)) VGA_WINDOW_CALL(update_port_viewer, p, 0);
}
void set_ls_state(VGA_LS *l, NB_UCHAR s) {
  LS_E::state::set(l->vcb, s);
  redraw_ls(l);
}

// The activation bits a link station's definition allows.
NB_UCHAR computed_activation(const VGA_LS *ls) {
  // The two fields have opposite senses: on_demand grants its bit when 1, no_remote_activation
  // grants its bit when 0. With on_demand 1 and no_remote_activation 0 both bits result; with 0
  // and 1 the result is 0.
  return static_cast<NB_UCHAR>((LS_E::on_demand::get(ls->vcb) == 1 ? VGA_LS_ACT_ON_DEMAND : 0) |
                               (LS_E::no_remote_activation::get(ls->vcb) == 0 ? VGA_LS_ACT_REMOTE : 0));
}
// The enable bits of an enable-only start.
NB_UCHAR enable_bits(const VGA_LS *ls) {
  return LS_E::on_demand::get(ls->vcb) == 1 ? VGA_LS_DISABLE_ALL : VGA_LS_ACT_REMOTE;
}

// Not every link station has a PU, so callers need not test pu_entry themselves.
void set_pu_pending(VGA_LS *ls, NB_USHORT pending) {
  if (ls->pu_entry) ls->pu_entry->pending = pending;
}

// A QLLC link station on a permanent virtual circuit.
bool qllc_pvc(const VGA_LS *ls) {
  // The size is tested before the circuit field is read, because a stored block may end before
  // that field. A block that is too short counts as not being a permanent circuit.
  return DLC_E::dlc_type::get(ls->parent->parent->vcb) == 1 && ls->vcb_size >= LS_E::qllc_circuit::end &&
         LS_E::qllc_circuit::get(ls->vcb) == 2;
}

// A zeroed block of a management verb with its opcode, or null.
unsigned char *new_block(std::size_t size, NB_USHORT opcode) { return vga_new_verb(opcode, size); }
// The issuers fill in a block only when there is one, pass a null block on unchanged, and judge by
// this return value alone. The verb goes to the target of the node that owns the resource.
NB_USHORT queue(VGA_NODE *node, unsigned char *vcb, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return vga_send_verb(vcb, node->nof_target, correlator, completion);
}

// A chain advances only through answers. If a step cannot be queued no answer will come and the
// resources would stay starting or stopping, so the program is set to end with a fatal exit code.
void fatal_if_not(NB_USHORT queued, const char *file, NB_ULONG line) {
  if (!queued) vga_set_exit(VGA_EXIT_FATAL, 0, file, line);
}
// A macro, so that __FILE__ and __LINE__ name the place of the failed call and not this helper.
#define VGA_MUST_QUEUE(call) fatal_if_not((call), __FILE__, __LINE__)

// ---------------------------------------------------------------- finding the resource of an answer
// The answer to a verb of this program carries the handle of the resource
// that began the chain; a copy of a verb made elsewhere carries the node's
// handle and names the resource in the block.
template <class T>
T *by_name(NTL_AVL_TREE &tree, const unsigned char *name) {
  return static_cast<T *>(ntl_avl_find(&tree, name));
}

// The name begins one byte later in the three stop verbs, which also carry a stop type: offset 13
// for NAP_STOP_PORT, 12 for NAP_START_PORT. A further stop verb has to be added to the test, or
// its name would be read one byte too early.
const unsigned char *name_in_copy(const void *vcb) {
  NB_USHORT opcode = head_of(vcb)->opcode;
  bool stop = opcode == NAP_STOP_DLC || opcode == NAP_STOP_PORT || opcode == NAP_STOP_LS;
  return static_cast<const unsigned char *>(vcb) + (stop ? 13 : 12);
}

// Valid only for a copy, whose correlator is a node handle. In an answer of this program the same
// field holds the handle of a port or link station, so is_copy must be asked first.
VGA_NODE *node_of_copy(VGA_WORK *work) { return static_cast<VGA_NODE *>(nba_validate_handle(work->corr)); }
bool is_copy(VGA_WORK *work) { return head_of(work->vcb)->primary_rc == NAP_INDICATION; }

}  // namespace

// The answer to a step of a chain whose port, link station or PU is gone
// meanwhile: the node and the DLC still take what the node did, so that
// neither is left starting or stopping for good.
void vga_mgmt_answer_without_resource(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  if (h->primary_rc == NAP_INDICATION || gvga_system == nullptr) return;
  // The handle in the correlator no longer leads to a resource, so the node is found by comparing
  // the target the verb was sent to.
  VGA_NODE *node = first_of<VGA_NODE>(gvga_system->node_tree);
  while (node && node->nof_target != work->target) node = next_of<VGA_NODE>(node->leaf);
  if (node == nullptr) return;
  VGA_DLC *dlc = nullptr;
  switch (h->opcode) {
    case NAP_INIT_NODE:
      // The result is ignored on purpose here and below: the state is recorded but no next step is
      // issued, so the chain ends with this answer.
      vga_process_init_node(node, work->vcb);
      break;
    case VGA_OPC_START_DLC:
      dlc = by_name<VGA_DLC>(node->dlc_tree, VGA_START_DLC_LAYOUT::dlc_name::ptr(work->vcb));
      if (dlc) vga_process_start_dlc(dlc, work->vcb);
      break;
    case NAP_STOP_DLC:
      dlc = by_name<VGA_DLC>(node->dlc_tree, VGA_STOP_DLC_LAYOUT::dlc_name::ptr(work->vcb));
      if (dlc) vga_process_stop_dlc(dlc, work->vcb);
      break;
    default:
      break;
  }
}

namespace {
VGA_PORT *port_of_answer(VGA_WORK *work) {
  // The kind of answer decides how the correlator is read. Both ways can give null, when the node
  // or port has gone or the node has no port of that name, and the completions have to test for
  // it.
  if (is_copy(work)) {
    VGA_NODE *node = node_of_copy(work);
    return node ? by_name<VGA_PORT>(node->port_tree, name_in_copy(work->vcb)) : nullptr;
  }
  return static_cast<VGA_PORT *>(nba_validate_handle(work->corr));
}

VGA_LS *ls_of_answer(VGA_WORK *work) {
  if (is_copy(work)) {
    VGA_NODE *node = node_of_copy(work);
    return node ? by_name<VGA_LS>(node->ls_tree, name_in_copy(work->vcb)) : nullptr;
  }
  return static_cast<VGA_LS *>(nba_validate_handle(work->corr));
}
}  // namespace

// ---------------------------------------------------------------- issuers
NB_USHORT vga_issue_start_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  unsigned char *vcb = new_block(VGA_START_DLC_LAYOUT::size, VGA_OPC_START_DLC);
  if (vcb) VGA_START_DLC_LAYOUT::dlc_name::set(vcb, dlc->name);
  if (!queue(node_of_dlc(dlc), vcb, correlator, completion)) return 0;
  // The state changes only once the verb is queued. After a return of 0 the DLC still has its
  // earlier state, and no answer is needed to correct it.
  set_dlc_state(dlc, VGA_RES_STARTING);
  return 1;
}

NB_USHORT vga_issue_stop_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  unsigned char *vcb = new_block(VGA_STOP_DLC_LAYOUT::size, NAP_STOP_DLC);
  if (vcb) {
    VGA_STOP_DLC_LAYOUT::stop_type::set(vcb, 1);
    VGA_STOP_DLC_LAYOUT::dlc_name::set(vcb, dlc->name);
  }
  if (!queue(node_of_dlc(dlc), vcb, correlator, completion)) return 0;
  set_dlc_state(dlc, VGA_RES_STOPPING);
  return 1;
}

NB_USHORT vga_issue_start_port(VGA_PORT *port, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  unsigned char *vcb = new_block(VGA_START_PORT_LAYOUT::size, NAP_START_PORT);
  if (vcb) VGA_START_PORT_LAYOUT::port_name::set(vcb, port->name);
  if (!queue(node_of_port(port), vcb, correlator, completion)) return 0;
  // Goes through set_port_state, so the line shows the new state at once. Callers that issue this
  // step need not set the port to starting themselves.
  set_port_state(port, VGA_RES_STARTING);
  return 1;
}

NB_USHORT vga_issue_stop_port(VGA_PORT *port, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  unsigned char *vcb = new_block(VGA_STOP_PORT_LAYOUT::size, NAP_STOP_PORT);
  if (vcb) {
    VGA_STOP_PORT_LAYOUT::stop_type::set(vcb, 1);
    VGA_STOP_PORT_LAYOUT::port_name::set(vcb, port->name);
  }
  if (!queue(node_of_port(port), vcb, correlator, completion)) return 0;
  set_port_state(port, VGA_RES_STOPPING);
  // Pending starts below this port are no longer wanted. With the flag cleared,
  // vga_process_start_ls leaves out message 915 when such a start then fails because its port is
  // inactive.
  for (VGA_LS *ls = first_of<VGA_LS>(port->ls_tree); ls; ls = next_of<VGA_LS>(ls->leaf)) ls->start_requested = 0;
  return 1;
}

NB_USHORT vga_issue_start_ls(VGA_LS *ls, VGA_COMPLETION_PROC completion, NB_ULONG correlator,
                             NB_USHORT enable_only) {
  unsigned char *vcb = new_block(VGA_START_LS_LAYOUT::size, NAP_START_LS);
  if (vcb) {
    VGA_START_LS_LAYOUT::ls_name::set(vcb, ls->name);
    // Zero asks for a full start, anything else only enables activation. vga_process_start_ls
    // reads this field back from the answer to tell the two apart.
    VGA_START_LS_LAYOUT::enable::set(vcb, enable_only ? enable_bits(ls) : 0);
  }
  if (!queue(node_of_ls(ls), vcb, correlator, completion)) return 0;
  // Enabling does not bring the link up, so the state and the PU's pending mark stay as they are.
  // Only a full start shows the link station as starting.
  if (!enable_only) {
    set_pu_pending(ls, 1);
    set_ls_state(ls, VGA_RES_STARTING);
  }
  ls->start_requested = 1;
  return 1;
}

NB_USHORT vga_issue_stop_ls(VGA_LS *ls, VGA_COMPLETION_PROC completion, NB_ULONG correlator, NB_USHORT disable) {
  unsigned char *vcb = new_block(VGA_STOP_LS_LAYOUT::size, NAP_STOP_LS);
  if (vcb) {
    VGA_STOP_LS_LAYOUT::stop_type::set(vcb, 1);
    VGA_STOP_LS_LAYOUT::ls_name::set(vcb, ls->name);
    VGA_STOP_LS_LAYOUT::disable::set(vcb, disable ? VGA_LS_DISABLE_ALL : 0);
  }
  if (!queue(node_of_ls(ls), vcb, correlator, completion)) return 0;
  // Disabling is also done on an inactive link station. That one must keep its state, since
  // showing it as stopping would suggest a link that was never up.
  if (ls_state(ls) != VGA_RES_INACTIVE) set_ls_state(ls, VGA_RES_STOPPING);
  ls->start_requested = 0;
  return 1;
}

// ---------------------------------------------------------------- results
NB_USHORT vga_process_start_dlc(VGA_DLC *dlc, void *vcb) {
  const VERB_CONTROL_BLOCK *h = head_of(vcb);
  if (succeeded(h)) {
    set_dlc_state(dlc, VGA_RES_ACTIVE);
    return 1;
  }
  // This answer leaves the stored state untouched and shows nothing. It has to be tested before
  // the line below, which sets the DLC inactive.
  if (is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_DLC_NO_CHANGE)) return 0;
  set_dlc_state(dlc, VGA_RES_INACTIVE);
  VGA_DIALOG_DESC *parent = vga_node_box_parent(node_of_dlc(dlc));
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_DLC_ADAPTER_MISSING)) {
    vga_display_error_dialog(parent, VMSG(912), "startdlcfail", nullptr, 0, "cs", 8, dlc->name);
  } else if (h->primary_rc != VGA_RC_UNSUCCESSFUL) {
    vga_display_error_dialog(parent, VMSG(911), "startdlcfail", nullptr, 0, "cs x lx", 8, dlc->name,
                             static_cast<int>(h->primary_rc), h->secondary_rc);
  }
  return 0;
}

NB_USHORT vga_process_stop_dlc(VGA_DLC *dlc, void *vcb) {
  const VERB_CONTROL_BLOCK *h = head_of(vcb);
  // VGA_RC_2100 is taken as having reached the goal, so the DLC becomes inactive just as after a
  // successful stop.
  if (succeeded(h) || h->primary_rc == VGA_RC_2100) {
    set_dlc_state(dlc, VGA_RES_INACTIVE);
    return 1;
  }
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_STOP_DLC_NO_CHANGE) ||
      is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_DLC_NO_CHANGE) || h->primary_rc == VGA_RC_UNSUCCESSFUL) {
    return 0;
  }
  vga_display_error_dialog(vga_node_box_parent(node_of_dlc(dlc)), VMSG(930), "stopdlcfail", nullptr, 0, "cs x lx", 8,
                           dlc->name, static_cast<int>(h->primary_rc), h->secondary_rc);
  return 0;
}

NB_USHORT vga_process_start_port(VGA_PORT *port, void *vcb) {
  const VERB_CONTROL_BLOCK *h = head_of(vcb);
  NB_USHORT result = 0;
  // A port that is already active is as good as one just started: the result is 1, and a link
  // station waiting on this port goes on to its own start.
  if (succeeded(h) || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PORT_ALREADY_ACTIVE)) {
    // The state is written directly, without a redraw, because redraw_port at the end redraws the
    // port and its link stations in one go.
    PORT_E::state::set(port->vcb, VGA_RES_ACTIVE);
    result = 1;
  } else if (is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_PORT_NO_CHANGE)) {
    return 0;
  } else {
    VGA_DIALOG_DESC *parent = vga_node_box_parent(node_of_port(port));
    VGA_DLC *dlc = port->parent;
    if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PORT_STOPPING)) {
      // The result is still 0, but the port is kept as stopping and not inactive.
      // vga_check_stop_dlc, which the completions call after a failure, then finds a port in use
      // and leaves the DLC running.
      PORT_E::state::set(port->vcb, VGA_RES_STOPPING);
      vga_display_error_dialog(parent, VMSG(924), "startportfail", nullptr, 0, "cs", 8, port->name);
    } else {
      PORT_E::state::set(port->vcb, VGA_RES_INACTIVE);
      if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PORT_ADAPTER_BUSY)) {
        vga_display_error_dialog(parent, VMSG(923), "startportfail", nullptr, 0, "cs cs i", 8, port->name, 8,
                                 dlc->name, static_cast<int>(dlc->dlc_word));
      } else if (h->primary_rc == VGA_RC_2100) {
        vga_display_error_dialog(parent, VMSG(922), "startportfail", nullptr, 0, "cs", 8, port->name);
      } else if (h->primary_rc != VGA_RC_UNSUCCESSFUL) {
        vga_display_error_dialog(parent, VMSG(921), "startportfail", nullptr, 0, "cs x lx", 8, port->name,
                                 static_cast<int>(h->primary_rc), h->secondary_rc);
      }
    }
  }
  redraw_port(port);
  return result;
}

namespace {
struct LsFailure {
  NB_USHORT primary;
  NB_ULONG secondary;  // with primary 0x2100, 0x2300: as given
  NB_USHORT message;
  // When true the message takes the port's name as a second insert, so the flag must agree with
  // the inserts of the message text.
  bool with_port;
};
// The answers to a start link station that have a message of their own.
constexpr LsFailure kLsFailures[] = {
    {VGA_RC_STATE_CHECK, VGA_SEC_LS_DUPLICATE_DEST, 914, true},
    {VGA_RC_STATE_CHECK, VGA_SEC_LS_DEF_MISMATCH, 920, false},
    {VGA_RC_STATE_CHECK, VGA_SEC_LS_STOPPING, 916, false},
    {VGA_RC_STATE_CHECK, VGA_SEC_LS_PORT_LIMIT, 919, true},
    {VGA_RC_2100, VGA_SEC_LS_PORT_INACTIVE, 915, false},
    {VGA_RC_LS_LINK_ERROR, VGA_SEC_LS_NO_RESPONSE, 918, false},
    {VGA_RC_LS_LINK_ERROR, VGA_SEC_LS_LINK_FAILED, 917, false},
};
}  // namespace

// Returns 1 when the link station is started, enabled or was started already. Each path clears
// start_requested, and the failure path does so only at its end because the choice of message
// still reads it.
NB_USHORT vga_process_start_ls(VGA_LS *ls, void *vcb) {
  const VERB_CONTROL_BLOCK *h = head_of(vcb);
  if (succeeded(h)) {
    NB_UCHAR enable = VGA_START_LS_LAYOUT::enable::get(vcb);
    NB_UCHAR bits = LS_E::activation::get(ls->vcb);
    if (enable == 0) {
      LS_E::state::set(ls->vcb, VGA_RES_ACTIVE);
      // Bits are added to those already set, never removed. A link station with only the remote
      // bit whose definition has on_demand 1 ends up with both bits.
      LS_E::activation::set(ls->vcb, static_cast<NB_UCHAR>(bits | computed_activation(ls)));
    } else {
      LS_E::activation::set(ls->vcb, static_cast<NB_UCHAR>(bits | enable));
      // Enabling leaves the state alone except after a refused start, where the refusal no longer
      // applies and the link station becomes plainly inactive.
      if (ls_state(ls) == VGA_LS_START_REFUSED) LS_E::state::set(ls->vcb, VGA_RES_INACTIVE);
    }
    redraw_ls(ls);
    ls->start_requested = 0;
    return 1;
  }
  // Nothing is redrawn or changed in the stored state here; only the request is closed.
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_LS_ALREADY_STARTED)) {
    ls->start_requested = 0;
    return 1;
  }
  if (is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_LS_START_NO_CHANGE)) {
    ls->start_requested = 0;
    return 0;
  }
  // The refused field of the answer separates a start that was turned down from one that simply
  // failed, and the viewer keeps that difference as a state of its own.
  LS_E::state::set(ls->vcb, VGA_START_LS_LAYOUT::refused::get(vcb) == 1 ? VGA_LS_START_REFUSED : VGA_RES_INACTIVE);
  set_pu_pending(ls, 0);
  redraw_ls(ls);
  if (h->primary_rc != VGA_RC_UNSUCCESSFUL) {
    VGA_DIALOG_DESC *parent = vga_node_box_parent(node_of_ls(ls));
    const LsFailure *known = nullptr;
    // Both codes must match a row. The loop does not stop at a match, so if two rows had the same
    // pair the later one would give the message.
    for (const LsFailure &f : kLsFailures) {
      if (is_code(h, f.primary, f.secondary)) known = &f;
    }
    if (known == nullptr) {
      vga_display_error_dialog(parent, VMSG(913), "startlsfail", nullptr, 0, "cs x lx", 8, ls->name,
                               static_cast<int>(h->primary_rc), h->secondary_rc);
    } else if (known->with_port) {
      vga_display_error_dialog(parent, known->message, "startlsfail", nullptr, 0, "cs cs", 8, ls->name, 8,
                               ls->parent->name);
    } else if (known->message != 915 || ls->start_requested) {
      // The port of a link station that another administrator started may
      // stop on the way; only a start asked for here is reported.
      vga_display_error_dialog(parent, known->message, "startlsfail", nullptr, 0, "cs", 8, ls->name);
    }
  }
  ls->start_requested = 0;
  return 0;
}

void vga_check_stop_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  if (DLC_E::initially_active::get(dlc->vcb) != 0) return;  // kept running without ports
  NB_UCHAR state = dlc_state(dlc);
  if (state == VGA_RES_INACTIVE || state == VGA_RES_STOPPING) return;
  for (VGA_PORT *port = first_of<VGA_PORT>(dlc->port_tree); port; port = next_of<VGA_PORT>(port->leaf)) {
    // Any state but inactive keeps the DLC, so a port that is starting or stopping counts as well.
    // Of two ports, one inactive and one starting, the second prevents the stop.
    if (port_state(port) != VGA_RES_INACTIVE) return;
  }
  VGA_MUST_QUEUE(vga_issue_stop_dlc(dlc, completion, correlator));
}

// ---------------------------------------------------------------- starting a port
void vga_nodew_init_start_port(VGA_PORT *port) {
  if (active_or_starting(port_state(port))) return;
  VGA_DLC *dlc = port->parent;
  VGA_NODE *node = node_of_port(port);
  if (node->node_state != VGA_NODE_STATE_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_init_node(node, vga_nodew_start_port_cb, port->corr));
    set_port_state(port, VGA_RES_STARTING);
  } else if (dlc_state(dlc) != VGA_RES_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_start_dlc(dlc, vga_nodew_start_port_cb, port->corr));
    set_port_state(port, VGA_RES_STARTING);
  } else {
    VGA_MUST_QUEUE(vga_issue_start_port(port, vga_nodew_start_port_cb, port->corr));
  }
}

void vga_nodew_start_port_cb(VGA_WORK *work) {
  VGA_PORT *port = port_of_answer(work);
  if (port == nullptr) {
    vga_mgmt_answer_without_resource(work);
    return;
  }
  VGA_DLC *dlc = port->parent;
  switch (head_of(work->vcb)->opcode) {
    case NAP_INIT_NODE:
      if (!vga_process_init_node(node_of_port(port), work->vcb)) {
        set_port_state(port, VGA_RES_INACTIVE);
      } else {
        // The next step uses work->corr, not a new handle, so that its answer finds this same port
        // again.
        VGA_MUST_QUEUE(vga_issue_start_dlc(dlc, vga_nodew_start_port_cb, work->corr));
      }
      break;
    case VGA_OPC_START_DLC:
      if (vga_process_start_dlc(dlc, work->vcb)) {
        VGA_MUST_QUEUE(vga_issue_start_port(port, vga_nodew_start_port_cb, work->corr));
      } else {
        set_port_state(port, VGA_RES_INACTIVE);
      }
      break;
    case NAP_START_PORT:
      // A DLC started for this port has no use if the port fails, so it is stopped when no other
      // port holds it. The stop uses this same completion, which is why a stop DLC answer can
      // arrive below.
      if (!vga_process_start_port(port, work->vcb)) vga_check_stop_dlc(dlc, vga_nodew_start_port_cb, work->corr);
      break;
    case NAP_STOP_DLC:
      vga_process_stop_dlc(dlc, work->vcb);
      break;
    default:
      V0_ASSERT(FALSE);
      break;
  }
}

// ---------------------------------------------------------------- starting a link station
namespace {
// The port, and unless only enabling the link station, are starting.
void show_chain_starting(VGA_LS *ls) {
  set_port_state(ls->parent, VGA_RES_STARTING);
  // With an enable-only start just the port is coming up. The link station keeps its state, as it
  // will not be started at the end of the chain.
  if (!ls->enable_only) set_ls_state(ls, VGA_RES_STARTING);
}
void end_chain(VGA_LS *ls) {
  set_port_state(ls->parent, VGA_RES_INACTIVE);
  set_ls_state(ls, VGA_RES_INACTIVE);
}
}  // namespace

void vga_nodew_init_start_ls(VGA_LS *ls, NB_USHORT enable_only) {
  if (active_or_starting(ls_state(ls))) return;
  // The completion receives only a correlator, so the choice is kept in the link station until the
  // port is up. It is stored after the test above, so a repeated command cannot change the choice
  // of a full start under way.
  ls->enable_only = enable_only;
  VGA_PORT *port = ls->parent;
  VGA_DLC *dlc = port->parent;
  VGA_NODE *node = node_of_ls(ls);
  if (node->node_state != VGA_NODE_STATE_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_init_node(node, vga_nodew_start_ls_cb, ls->corr));
    show_chain_starting(ls);
  } else if (dlc_state(dlc) != VGA_RES_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_start_dlc(dlc, vga_nodew_start_ls_cb, ls->corr));
    show_chain_starting(ls);
  } else if (port_state(port) != VGA_RES_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_start_port(port, vga_nodew_start_ls_cb, ls->corr));
    show_chain_starting(ls);
  } else {
    // Nothing is shown as starting here, since the issuer sets the state itself and leaves it
    // alone for an enable-only start.
    VGA_MUST_QUEUE(vga_issue_start_ls(ls, vga_nodew_start_ls_cb, ls->corr, enable_only));
  }
}

void vga_nodew_start_ls_cb(VGA_WORK *work) {
  VGA_LS *ls = ls_of_answer(work);
  if (ls == nullptr) {
    vga_mgmt_answer_without_resource(work);
    return;
  }
  VGA_PORT *port = ls->parent;
  VGA_DLC *dlc = port->parent;
  switch (head_of(work->vcb)->opcode) {
    case NAP_INIT_NODE:
      if (!vga_process_init_node(node_of_ls(ls), work->vcb)) {
        end_chain(ls);
      } else {
        VGA_MUST_QUEUE(vga_issue_start_dlc(dlc, vga_nodew_start_ls_cb, work->corr));
        // Set again after each step, because the answers arrive one at a time and other events may
        // have changed the states in between.
        show_chain_starting(ls);
      }
      break;
    case VGA_OPC_START_DLC:
      if (vga_process_start_dlc(dlc, work->vcb)) {
        VGA_MUST_QUEUE(vga_issue_start_port(port, vga_nodew_start_ls_cb, work->corr));
        show_chain_starting(ls);
      } else {
        end_chain(ls);
      }
      break;
    case NAP_START_PORT:
      if (!vga_process_start_port(port, work->vcb)) {
        // Only the link station is reset. vga_process_start_port has already given the port its
        // state, which may be stopping, and end_chain would overwrite that with inactive.
        set_ls_state(ls, VGA_RES_INACTIVE);
        vga_check_stop_dlc(dlc, vga_nodew_start_ls_cb, work->corr);
      } else {
        VGA_MUST_QUEUE(vga_issue_start_ls(ls, vga_nodew_start_ls_cb, work->corr, ls->enable_only));
      }
      break;
    case NAP_START_LS:
      // The chain ends here whatever the result. After a failed link station start the port and
      // DLC stay active, unlike after a failed port start.
      vga_process_start_ls(ls, work->vcb);
      break;
    case NAP_STOP_DLC:
      vga_process_stop_dlc(dlc, work->vcb);
      break;
    default:
      V0_ASSERT(FALSE);
      break;
  }
}

NB_USHORT vga_nodew_start_ls(VGA_LS *ls) {
  if (active_or_starting(ls_state(ls))) return VGA_LS_COMMAND_DONE;
  VGA_NODE *node = node_of_ls(ls);
  NB_UCHAR dlc_type = DLC_E::dlc_type::get(ls->parent->parent->vcb);
  NB_UCHAR bits = LS_E::activation::get(ls->vcb);
  // These DLC types need a destination address to call out. For example, with type 2, address
  // length 0 and no activation bits the link station is only enabled; with the remote bit already
  // set there is nothing left to enable, so a message says so.
  if ((dlc_type == 2 || dlc_type == 6 || dlc_type == 7) && LS_E::address_length::get(ls->vcb) == 0) {
    // Without a destination address only the remote station can bring the link up.
    if (bits & VGA_LS_ACT_REMOTE) {
      vga_display_info_dialog(vga_node_box_parent(node), VMSG(900), "cantstartlsemptymac", nullptr, 0, "cs", 8, ls->name);
    } else {
      vga_nodew_init_start_ls(ls, 1);
    }
    return VGA_LS_COMMAND_DONE;
  }
  // A full start is made without asking when some activation is already enabled, on a permanent
  // circuit, or when an initially active link station sits on a node still to be started. With no
  // bits, no such circuit and an active node, the administrator is asked.
  if (bits != 0 || qllc_pvc(ls) ||
      (LS_E::initially_active::get(ls->vcb) == 1 && node->node_state != VGA_NODE_STATE_ACTIVE)) {
    vga_nodew_init_start_ls(ls, 0);
    return VGA_LS_COMMAND_DONE;
  }
  // Start now or only enable: the start link station dialog asks.
  return VGA_LS_COMMAND_ASK;
}

// ---------------------------------------------------------------- stopping a port
void vga_nodew_stop_port(VGA_PORT *port) {
  NB_UCHAR state = port_state(port);
  if (state == VGA_RES_INACTIVE || state == VGA_RES_STOPPING) return;
  // The box carries the port's handle, not its address, because the port can disappear while the
  // question is open.
  vga_display_confirm_dialog(vga_node_box_parent(node_of_port(port)), VMSG(906), "confirmstopport", vga_stop_port_confirm_cb,
                             port->corr, 0, 0, "cs", 8, port->name);
}

void vga_stop_port_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG port_handle, NB_USHORT answer) {
  if (answer == VGA_ANSWER_OK) {
    // A handle that no longer leads to a port makes the confirmation a quiet no-op. The box is
    // closed in every case.
    VGA_PORT *port = static_cast<VGA_PORT *>(nba_validate_handle(port_handle));
    if (port) VGA_MUST_QUEUE(vga_issue_stop_port(port, vga_nodew_stop_port_cb, port->corr));
  }
  vga_close_confirm_dialog(box);
}

void vga_nodew_stop_port_cb(VGA_WORK *work) {
  VGA_PORT *port = port_of_answer(work);
  if (port == nullptr) return;
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  // This answer belongs to the stop that vga_check_stop_dlc issued further down with the same
  // completion; the port itself was dealt with in the earlier answer.
  if (h->opcode == NAP_STOP_DLC) {
    vga_process_stop_dlc(port->parent, work->vcb);
    return;
  }
  if (h->opcode != NAP_STOP_PORT) {
    V0_ASSERT(FALSE);
    return;
  }
  if (succeeded(h) || h->primary_rc == VGA_RC_2100) {
    PORT_E::state::set(port->vcb, VGA_RES_INACTIVE);
    for (VGA_LS *ls = first_of<VGA_LS>(port->ls_tree); ls; ls = next_of<VGA_LS>(ls->leaf)) {
      // The link stations cannot outlast their port, so they become inactive without answers of
      // their own. They are set before redraw_port, which then draws all of them in their new
      // state.
      LS_E::state::set(ls->vcb, VGA_RES_INACTIVE);
    }
    redraw_port(port);
    // A port stopped elsewhere leaves its DLC to whoever stopped it.
    if (!is_copy(work)) vga_check_stop_dlc(port->parent, vga_nodew_stop_port_cb, work->corr);
    return;
  }
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PORT_STOPPING) || is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_PORT_NO_CHANGE) ||
      h->primary_rc == VGA_RC_UNSUCCESSFUL) {
    return;
  }
  vga_display_error_dialog(vga_node_box_parent(node_of_port(port)), VMSG(933), "stopportfail", nullptr, 0, "cs x lx", 8,
                           port->name, static_cast<int>(h->primary_rc), h->secondary_rc);
}

// ---------------------------------------------------------------- stopping a link station
NB_USHORT vga_nodew_stop_ls(VGA_LS *ls) {
  VGA_DIALOG_DESC *parent = vga_node_box_parent(node_of_ls(ls));
  NB_UCHAR state = ls_state(ls);
  if (LS_E::dynamic::get(ls->vcb) == 1) {
    vga_display_confirm_dialog(parent, VMSG(904), "confirmstopdynamicls", vga_disable_ls_confirm_cb, ls->corr, 0, 0,
                               "");
  } else if (state != VGA_RES_INACTIVE && state != VGA_RES_STOPPING) {
    // A permanent circuit is never offered a plain stop, only a stop that also disables, so a
    // confirmation replaces the dialog.
    if (qllc_pvc(ls)) {
      vga_display_confirm_dialog(parent, VMSG(903), "confirmdisablels", vga_disable_ls_confirm_cb, ls->corr, 0, 0,
                                 "cs", 8, ls->name);
    } else {
      // Stop, or stop and disable: the stop link station dialog asks.
      return VGA_LS_COMMAND_ASK;
    }
  } else if (state == VGA_RES_INACTIVE && LS_E::activation::get(ls->vcb) != 0 && !qllc_pvc(ls)) {
    vga_display_confirm_dialog(parent, VMSG(903), "confirmdisablels", vga_disable_ls_confirm_cb, ls->corr, 0, 0,
                               "cs", 8, ls->name);
  }
  return VGA_LS_COMMAND_DONE;
}

void vga_disable_ls_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG ls_handle, NB_USHORT answer) {
  if (answer == VGA_ANSWER_OK) {
    VGA_LS *ls = static_cast<VGA_LS *>(nba_validate_handle(ls_handle));
    // Both questions that lead here, for dynamic and for other link stations, end in a stop with
    // disable set.
    if (ls) VGA_MUST_QUEUE(vga_issue_stop_ls(ls, vga_nodew_stop_ls_cb, ls->corr, 1));
  }
  vga_close_confirm_dialog(box);
}

void vga_nodew_stop_ls_cb(VGA_WORK *work) {
  VGA_LS *ls = ls_of_answer(work);
  if (ls == nullptr) return;
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  if (succeeded(h)) {
    LS_E::state::set(ls->vcb, VGA_RES_INACTIVE);
    NB_UCHAR disable = VGA_STOP_LS_LAYOUT::disable::get(work->vcb);
    // A stop that disables takes away just the bits named in the verb: with both bits set and only
    // the remote one named, on demand remains. A plain stop replaces the bits with what the
    // definition allows, so on_demand 1 and no_remote_activation 1 give on demand alone.
    NB_UCHAR bits = disable ? static_cast<NB_UCHAR>(LS_E::activation::get(ls->vcb) & ~disable) : computed_activation(ls);
    LS_E::activation::set(ls->vcb, bits);
    if (ls->pu_entry) {
      ls->pu_entry->pending = 0;
      // The vcb belongs to the derived PU types and not to the common entry, so pu_type must
      // choose the cast before the state can be cleared.
      VGA_PU_ENTRY::state::set(ls->pu_entry->pu_type == VGA_PU_TYPE_LOCAL
                                   ? static_cast<VGA_LOCAL_PU *>(ls->pu_entry)->vcb
                                   : static_cast<VGA_DOWN_PU *>(ls->pu_entry)->vcb,
                               0);
    }
    redraw_ls(ls);
    return;
  }
  // These answers end the command without a dialog and without touching the stored state or the
  // activation bits.
  if (h->primary_rc == VGA_RC_2100 || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_LS_STOPPING) ||
      is_code(h, VGA_RC_PARAMETER_CHECK, VGA_SEC_LS_STOP_NO_CHANGE) || h->primary_rc == VGA_RC_UNSUCCESSFUL) {
    return;
  }
  vga_display_error_dialog(vga_node_box_parent(node_of_ls(ls)), VMSG(931), "stoplsfail", nullptr, 0, "cs x lx", 8, ls->name,
                           static_cast<int>(h->primary_rc), h->secondary_rc);
}
