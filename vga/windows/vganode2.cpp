// The node window's lines: their texts, icons, presses, double clicks, drag
// steps and underlines, and the select procedures the definition dialogs call.
#include <Xm/Xm.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/frame/vgautil.h"
#include "vga/windows/vgawin.h"

namespace {
// Names in the records are held in EBCDIC, so blanks and periods in them are compared with these
// codes and not with the local characters ' ' and '.'.
constexpr unsigned char kEbcdicBlank = 0x40;
constexpr unsigned char kEbcdicPeriod = 0x4B;
// The longest line text plus its terminating zero. The text procedures below take this as the size
// of the caller's buffer without being told it, so a buffer passed to them must hold at least this
// many bytes.
constexpr std::size_t kTextSize = VGA_VIEWER_MAX_TEXT_LENGTH + 1;

// A description field: at most 32 characters, ended by its first zero byte.
struct Desc {
  // 32 characters and the terminating zero, which is why the constructor never takes a width above
  // 32.
  char text[33];
  // A null pointer gives an empty text, so callers need not test for a record without a
  // description. A width below 32 cuts the field shorter: the LU 6.2 lines pass 31.
  explicit Desc(const unsigned char *p, std::size_t width = 32) {
    if (width > 32) width = 32;
    std::size_t n = 0;
    // The width is tested before the byte is read, so a field that fills its whole width without a
    // zero byte is not read beyond its end.
    while (p && n < width && p[n] != 0) {
      text[n] = static_cast<char>(p[n]);
      ++n;
    }
    text[n] = '\0';
  }
};

// The length is measured on the finished buffer, so it also covers a line printed in two parts, as
// the LU 0 to 3 lines are.
int finish(char *text) { return static_cast<int>(std::strlen(text)); }

// The 8 characters after the network ID's period of a 17-byte name (the
// whole name's first 8 when it holds no period).
const unsigned char *name_after_netid(const unsigned char *fq) {
  // A network ID has at most 8 characters, so the period is at index 8 at the latest and at least
  // 8 of the 17 bytes follow it. For a name such as NETA.LU1 the period is at index 4 and the
  // result starts at index 5.
  for (int i = 0; i < 9; ++i) {
    if (fq[i] == kEbcdicPeriod) return fq + i + 1;
  }
  return fq;
}

// The records' nodes.
VGA_NODE *port_node(const VGA_PORT *port) { return port && port->parent ? port->parent->parent : nullptr; }
// A link station without a port is covered too: port_node takes the null parent and gives null.
VGA_NODE *ls_node(const VGA_LS *ls) { return ls ? port_node(ls->parent) : nullptr; }
VGA_NODE *lu62_node(const VGA_LU62 *lu) { return lu ? lu->parent : nullptr; }
// Dependent LUs come in two record kinds behind one pointer. Both must keep lu_type where
// VGA_DEPLU has it, since it is read before the kind is known and decides which cast is valid.
VGA_NODE *deplu_node(void *data) {
  if (data == nullptr) return nullptr;
  if (static_cast<VGA_DEPLU *>(data)->lu_type == VGA_DEPLU_TYPE_LU62) return lu62_node(static_cast<VGA_LU62 *>(data));
  return vga_lu03_node(static_cast<VGA_LU03 *>(data));
}
VGA_NODE *down_lu_node(const VGA_DOWN_LU *lu) { return lu && lu->parent ? lu->parent->parent : nullptr; }
// The chain has three steps: mode to partner LU, partner LU to local LU, local LU to node. A break
// in any of them gives null.
VGA_NODE *mode_node(const VGA_MODE *mode) {
  return mode && mode->parent && mode->parent->parent ? mode->parent->parent->parent : nullptr;
}
VGA_NODE *rem_plu_node(const VGA_REM_PLU *plu) { return plu && plu->parent ? plu->parent->parent : nullptr; }

// A null port or one without a node is never a placeholder. As the port is not null once a node
// was found, a node whose placeholder pointers are null cannot match by accident.
bool is_fake_port(const VGA_PORT *port) {
  VGA_NODE *node = port_node(port);
  return node && (port == node->dlur_fake_port || port == node->primary_line_fake_port);
}
bool is_fake_rem_sys(const VGA_REM_SYS *sys) { return sys && sys->parent && sys->parent->network_fake_rem_sys == sys; }
// The item type tells what data points to, so it must be tested before the cast. Only ports and
// remote systems have placeholders; lines of other types give false.
bool is_placeholder_line(const VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return false;
  if (item->type == VGA_VIEWER_PORT) return is_fake_port(static_cast<const VGA_PORT *>(item->data));
  if (item->type == VGA_VIEWER_REM_SYS) return is_fake_rem_sys(static_cast<const VGA_REM_SYS *>(item->data));
  return false;
}
// The expanded flag alone is not enough: a line that is marked expanded but has no children is
// worded like a collapsed one, and so keeps its session count.
bool expanded_with_children(const VGA_VIEWER_ITEM &item) { return item.expanded && item.child_count > 0; }

// ---------------------------------------------------------------- selecting
VGA_VIEWER_ROOT *pane_root(VGA_NODE *node, int pane) {
  switch (pane) {
    case VGA_NODEW_PANE_LINKS: return &node->connectivity_viewer_root;
    case VGA_NODEW_PANE_LUS: return &node->lu_viewer_root;
    // Any value other than the first two panes ends here, so a new pane needs its own case or its
    // lines would be selected in the remote pane.
    default: return &node->remote_viewer_root;
  }
}

// The modifiers of the press that armed a line: Control extends, Shift
// selects a range.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A callback without an event, or with one that is neither a button nor a key event, leaves both
  // results 0, which is a plain selection of one line.
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // XEvent is a union and the state field belongs to the member of the event's type, so the type
  // has to be checked before the state is read.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// Makes the line's pane the selected pane and selects the line in it.  With
// guard_placeholders, a placeholder line never joins a selection of others.
void select_line(VGA_NODE *node, int pane, VGA_VIEWER_ITEM *item, NB_USHORT extend, NB_USHORT range,
                 bool guard_placeholders) {
  VGA_NODEW_DESC *desc = vga_nodew_of(node);
  // Without a node window for this node, or without a line, nothing changes: neither the selected
  // pane nor the selection.
  if (desc == nullptr || item == nullptr) return;
  VGA_VIEWER_ROOT *root = pane_root(node, pane);
  vga_nodew_pane_selection(desc, vga_nodew_pane_form(desc, pane));
  // The guard works in both directions: when the new line is a placeholder and when the selected
  // one is. With the DLUR port selected, Control and a press on another port clears the selection
  // and drops the modifier, so the pressed port ends up selected alone. The count is tested first
  // so that a selected line is asked for only when there is one.
  if (guard_placeholders &&
      (is_placeholder_line(item) || (root->select_count > 0 && is_placeholder_line(vga_viewer_get_selected_viewer(root))))) {
    vga_viewer_clear_selection(root);
    extend = 0;
    range = 0;
  }
  vga_viewer_select(item, root, extend, range, 0, 0);
}

// The common body of the press callbacks: it turns the event's modifiers into the extend and range
// flags that the select procedures get from their callers, so both ways end in select_line.
void arm_line(VGA_NODE *node, int pane, VGA_VIEWER_ITEM *item, void *call_data, bool guard_placeholders) {
  NB_USHORT extend, range;
  press_modifiers(call_data, &extend, &range);
  select_line(node, pane, item, extend, range, guard_placeholders);
}

// A double click: the click count of the drawn button's callback.
bool double_click(void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // Every count other than 1 passes, so a third quick click counts as a double click as well. A
  // call without callback data never does.
  return cb != nullptr && cb->click_count != 1;
}

// Opening a line's definition dialog: the dispatchers of the window's commands.
void open_line_dialog(NB_UCHAR type, void *record) { vga_nodew_open_line_dialog(type, record); }

// A drag step with the viewer's default rule.
void default_drag(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root, NB_USHORT phase, NB_USHORT direction) {
  vga_viewer_drag_cb(item, root, phase, direction);
}

// The text of message 873 (any partner).
const char *any_partner() { return vga_msg(VMSG(873)); }
}  // namespace

void vga_session_count_string(NB_ULONG count, char *buffer) {
  // Three messages for none, one and several, so that each can be worded properly: 0 takes 871, 1
  // takes 872 and 5 takes 870. The count is passed to all three. The buffer must hold
  // VGA_SESSION_COUNT_LEN + 1 bytes.
  const NB_USHORT message = count == 0 ? VMSG(871) : count == 1 ? VMSG(872) : VMSG(870);
  vga_print_msg(buffer, VGA_SESSION_COUNT_LEN + 1, vga_msg(message), "l", count);
}

// ================================================================ texts
int vga_create_port_viewer_text(void *data, char *text) {
  VGA_PORT *port = static_cast<VGA_PORT *>(data);
  VGA_NODE *node = port_node(port);
  text[0] = '\0';
  // The two placeholder ports are dealt with before the record is looked at: their texts come from
  // messages alone and need neither a name nor a state.
  if (node && port == node->dlur_fake_port) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(232)), "");
    return finish(text);
  }
  if (node && port == node->primary_line_fake_port) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(233)), "");
    return finish(text);
  }
  // A port without a record gives an empty line of length 0; the state and the description below
  // can be read only from a record.
  if (port->vcb == nullptr) return 0;
  NB_USHORT message;
  switch (VGA_PORT_ENTRY::state::get(port->vcb)) {
    case 1: message = VMSG(810); break;
    case 0: message = VMSG(811); break;
    case 2: message = VMSG(812); break;
    case 8: message = VMSG(813); break;
    // The assertion's condition is false for every value that arrives here, 3 for example, since
    // 0, 1, 2 and 8 have their own cases.
    default:
      // An unknown port state: reported, and shown as inactive.
      V0_ASSERT(VGA_PORT_ENTRY::state::get(port->vcb) <= 2);
      message = VMSG(811);
      break;
  }
  Desc desc(VGA_PORT_ENTRY::description::ptr(port->vcb));
  // The argument string describes the values that follow: "ca", "ea", "cs" and "es" each take a
  // length and a pointer, while "s", "i" and "l" take one value. String and values must be changed
  // together, here and in the calls below.
  vga_print_msg(text, kTextSize, vga_msg(message), "ca s", 8, port->name, desc.text);
  return finish(text);
}

namespace {
bool qllc_pvc(const VGA_LS *ls) {
  // The circuit field is read only when the record is long enough to hold it. A record of exactly
  // qllc_circuit::off bytes ends just before the field, hence the comparison with > and not >=.
  return VGA_LS_ENTRY::dlc_type::get(ls->vcb) == VGA_DLC_QLLC && ls->vcb_size > VGA_LS_ENTRY::qllc_circuit::off &&
         VGA_LS_ENTRY::qllc_circuit::get(ls->vcb) == 2;
}
}  // namespace

int vga_create_ls_viewer_text(void *data, char *text) {
  VGA_LS *ls = static_cast<VGA_LS *>(data);
  text[0] = '\0';
  if (ls->vcb == nullptr) return 0;
  // A dynamic link station is shown by the 17-byte name of the adjacent control point instead of
  // its own name, with neither state nor description, so it leaves before the state is worked out.
  if (VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(388)), "ea", 17, VGA_LS_ENTRY::adjacent_cp_name::ptr(ls->vcb));
    return finish(text);
  }
  VGA_NODE *node = ls_node(ls);
  // A station without a port, or whose port has no record, is treated as if its port were in state
  // 0. That rules out the branch for running stations and both branches that need a port state
  // other than 0.
  const NB_UCHAR port_state = ls->parent && ls->parent->vcb ? VGA_PORT_ENTRY::state::get(ls->parent->vcb) : 0;
  const NB_UCHAR ls_state = VGA_LS_ENTRY::state::get(ls->vcb);
  const NB_UCHAR activation = VGA_LS_ENTRY::activation::get(ls->vcb);
  NB_USHORT message;
  // A stopped node outranks everything else: its stations all get message 816, whatever state
  // their records still hold.
  if (node && node->node_state == VGA_NODE_STATE_STOPPED) {
    message = VMSG(816);
  } else if (port_state != 0 && ls_state != 0) {
    // Port state 8 outranks the station's own state: with port 8 and station 1 the line takes
    // message 821, not 814.
    if (port_state == 8) {
      message = VMSG(821);
    } else {
      switch (ls_state) {
        case 1: message = VMSG(814); break;
        case 2: message = VMSG(820); break;
        case 8: message = VMSG(821); break;
        case 16: message = VMSG(819); break;
        // As for ports, the assertion cannot hold here, because state 1 was handled above.
        default:
          // An unknown link station state: reported, and shown as inactive.
          V0_ASSERT(ls_state == 1);
          message = VMSG(815);
          break;
      }
    }
  } else if (activation == 0) {
    // From here on the port or the station is in state 0, and the activation setting picks the
    // message. With no activation bit set, a QLLC station with circuit value 2 differs from the
    // others.
    message = qllc_pvc(ls) ? VMSG(816) : VMSG(815);
  } else if ((activation & 0x01) && port_state != 0) {
    // Bit 0x01 is tested before 0x02, so a setting of 3 takes message 817. Both bits count only
    // while the port is not in state 0: a setting of 1 under a port in state 0 falls through to
    // 816.
    message = VMSG(817);
  } else if ((activation & 0x02) && port_state != 0 && !qllc_pvc(ls)) {
    message = VMSG(818);
  } else {
    message = VMSG(816);
  }
  Desc desc(VGA_LS_ENTRY::description::ptr(ls->vcb));
  vga_print_msg(text, kTextSize, vga_msg(message), "ca s", 8, ls->name, desc.text);
  return finish(text);
}

int vga_create_local_pu_viewer_text(void *data, char *text) {
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(data);
  NB_USHORT message;
  const unsigned char *description;
  // A DLUR-attached PU takes its description and status from dlur_data, any other PU from its own
  // record. The name comes from the PU record in both cases, so that record must be there for
  // either kind.
  if (VGA_PU_ENTRY::host_attachment::get(pu->vcb) == NAP_DLUR_ATTACHED) {
    description = VGA_DLUR_PU_ENTRY::description::ptr(pu->dlur_data);
    // Here pending is tested before the status and hides it: a pending PU with status 1 shows 838,
    // not 835. In the other branch the order is reversed, and pending matters only while the state
    // is not 1.
    if (pu->pending) {
      message = VMSG(838);
    } else {
      switch (VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data)) {
        case 1: message = VMSG(835); break;
        case 2: case 3: message = VMSG(838); break;
        case 4: case 5: message = VMSG(839); break;
        case 6: message = VMSG(837); break;
        // Status values without a case of their own are shown like this without being reported,
        // unlike unknown port and link station states.
        default: message = VMSG(836); break;
      }
    }
  } else {
    description = VGA_PU_ENTRY::description::ptr(pu->vcb);
    if (VGA_PU_ENTRY::state::get(pu->vcb) == 1) {
      message = VMSG(835);
    } else {
      message = pu->pending ? VMSG(837) : VMSG(836);
    }
  }
  Desc desc(description);
  vga_print_msg(text, kTextSize, vga_msg(message), "ea s", 8, VGA_PU_ENTRY::pu_name::ptr(pu->vcb), desc.text);
  return finish(text);
}

namespace {
// The second part of an LU 0 to 3 line: who uses the LU.
void lu03_user_text(const VGA_LU03 *lu, char *out, std::size_t size) {
  const unsigned char *v = lu->vcb;
  Desc desc(VGA_LU03_ENTRY::description::ptr(v));
  // Without an active application connection the fields about the user are not looked at, and only
  // the description is shown.
  if (VGA_LU03_ENTRY::appl_conn_active::get(v) != 1) {
    vga_print_msg(out, size, vga_msg(VMSG(854)), "s", desc.text);
    return;
  }
  switch (VGA_LU03_ENTRY::user_kind::get(v)) {
    case VGA_LU03_USER_OTHER:
      vga_print_msg(out, size, vga_msg(VMSG(853)), "s", desc.text);
      return;
    case VGA_LU03_USER_APPLICATION: {
      const unsigned char *name = VGA_LU03_ENTRY::appl_user_name::ptr(v);
      // The name is in EBCDIC, so its first character is converted before it is compared with '['.
      // Only this copy is converted; the record keeps its bytes, and the full name is printed from
      // there.
      char first = static_cast<char>(name[0]);
      nba_ebcdic_to_local(&first, 1);
      // A name starting with '[' is not shown: the line then reads as if nobody used the LU, with
      // the description alone.
      if (first == '[') {
        vga_print_msg(out, size, vga_msg(VMSG(854)), "s", desc.text);
      } else {
        vga_print_msg(out, size, vga_msg(VMSG(855)), "es s", 8, name, desc.text);
      }
      return;
    }
    case VGA_LU03_USER_EMULATOR: {
      const NB_USHORT message = VGA_LU03_ENTRY::appl_kind::get(v) == VGA_LU03_APPL_RJE ? VMSG(856) : VMSG(869);
      vga_print_msg(out, size, vga_msg(message), "cs s", 32, VGA_LU03_ENTRY::user_name::ptr(v), desc.text);
      return;
    }
    case VGA_LU03_USER_TN3270: {
      const bool by_address = VGA_LU03_ENTRY::client_address_type::get(v) == 1;
      // Length and pointer depend on the same test and must stay in step: the address field is
      // read with up to 40 characters, the host name with up to 256.
      const int address_len = by_address ? 40 : 256;
      const unsigned char *address =
          by_address ? VGA_LU03_ENTRY::client_address::ptr(v) : VGA_LU03_ENTRY::client_host_name::ptr(v);
      const int port = VGA_LU03_ENTRY::client_port::get(v);
      // A client of this kind is shown with its own LU name in front of address and port. It
      // returns before the cipher is looked at, so such a line says nothing about encryption.
      if (VGA_LU03_ENTRY::client_lu_kind::get(v) == 2) {
        vga_print_msg(out, size, vga_msg(VMSG(857)), "es cs i s", 8, VGA_LU03_ENTRY::client_lu_name::ptr(v),
                      address_len, address, port, desc.text);
        return;
      }
      NB_USHORT cipher;
      // Suites are grouped into seven texts, several suites sharing one: 47 and 156 both give 866,
      // while 53 gives 868. A new suite has to be added to its group here, or it is reported as
      // unknown. The icon choice does not use these groups but compares the suite number with 3.
      switch (VGA_LU03_ENTRY::cipher_suite::get(v)) {
        case 0: cipher = VMSG(862); break;
        case 1: case 2: cipher = VMSG(863); break;
        case 3: case 6: cipher = VMSG(864); break;
        case 9: cipher = VMSG(865); break;
        case 4: case 5: case 47: case 60: case 156: cipher = VMSG(866); break;
        case 10: cipher = VMSG(867); break;
        case 53: case 61: case 157: cipher = VMSG(868); break;
        default:
          // An unknown cipher suite: reported; its strength is not claimed.
          V0_ASSERT(VGA_LU03_ENTRY::cipher_suite::get(v) == 0);
          cipher = VMSG(863);
          break;
      }
      // The cipher text is filled in for both messages, so 860 and 861 must both have a place for
      // it in the same position.
      const NB_USHORT message = VGA_LU03_ENTRY::client_ssl::get(v) == 1 ? VMSG(860) : VMSG(861);
      vga_print_msg(out, size, vga_msg(message), "cs i s s", address_len, address, port, vga_msg(cipher), desc.text);
      return;
    }
    default:
      // An unknown kind of user is shown like an LU without a user.
      vga_print_msg(out, size, vga_msg(VMSG(854)), "s", desc.text);
      return;
  }
}
}  // namespace

int vga_create_deplu_viewer_text(void *data, char *text) {
  text[0] = '\0';
  if (static_cast<VGA_DEPLU *>(data)->lu_type == VGA_DEPLU_TYPE_LU62) {
    VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
    Desc desc(VGA_LU62_ENTRY::description::ptr(lu->vcb), 31);
    if (lu->act_sess_count != 0) {
      // A dependent LU 6.2 has one session: name its partner and mode.
      VGA_PLU *plu = static_cast<VGA_PLU *>(AVL_FIRST(lu->plu_tree));
      // A missing partner or mode is reported by the assertion and then printed as blanks, so the
      // line still appears. The 17 blanks serve both fields: 17 characters for the partner name
      // and the first 8 of them for the mode.
      VGA_MODE *mode = plu ? static_cast<VGA_MODE *>(AVL_FIRST(plu->mode_tree)) : nullptr;
      V0_ASSERT(mode != nullptr && mode->act_sess_count == 1);
      static const unsigned char blanks[17] = {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
                                               0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
      vga_print_msg(text, kTextSize, vga_msg(VMSG(825)), "ea es es s", 8, VGA_LU62_ENTRY::name::ptr(lu->vcb), 17,
                    plu ? plu->name : blanks, 8, mode ? mode->name : blanks, desc.text);
    } else {
      const NB_USHORT message = lu->vcb[308] ? VMSG(826) : VMSG(824);
      vga_print_msg(text, kTextSize, vga_msg(message), "ea s", 8, VGA_LU62_ENTRY::name::ptr(lu->vcb), desc.text);
    }
    return finish(text);
  }
  VGA_LU03 *lu = static_cast<VGA_LU03 *>(data);
  NB_USHORT message;
  // The order matters: an LU whose SSCP session is down takes 824 even if the PLU flag is still
  // set; only with the first flag set does the second choose between 826 and 823.
  if (VGA_LU03_ENTRY::sscp_active::get(lu->vcb) == 0) {
    message = VMSG(824);
  } else if (VGA_LU03_ENTRY::plu_active::get(lu->vcb) == 0) {
    message = VMSG(826);
  } else {
    message = VMSG(823);
  }
  vga_print_msg(text, kTextSize, vga_msg(message), "ea", 8, VGA_LU03_ENTRY::lu_name::ptr(lu->vcb));
  // The user's part is appended by printing over the terminating zero of the first part, with the
  // size reduced by what is already used. After 20 characters, kTextSize - 20 bytes are left.
  // Passing the full size here would allow a write past the buffer.
  const std::size_t used = std::strlen(text);
  lu03_user_text(lu, text + used, kTextSize - used);
  return finish(text);
}

int vga_create_down_lu_viewer_text(void *data, char *text) {
  VGA_DOWN_LU *lu = static_cast<VGA_DOWN_LU *>(data);
  NB_USHORT message;
  // The same ladder as for LUs 0 to 3, on two bytes of the record: byte 12 zero gives 824, byte 12
  // set and byte 13 zero gives 826, both set gives 823.
  if (lu->vcb[12] == 0) {
    message = VMSG(824);
  } else if (lu->vcb[13] == 0) {
    message = VMSG(826);
  } else {
    message = VMSG(823);
  }
  Desc desc(lu->vcb + 192);
  vga_print_msg(text, kTextSize, vga_msg(message), "ea s", 8, VGA_DOWN_LU_ENTRY::name::ptr(lu->vcb), desc.text);
  return finish(text);
}

int vga_create_lu62_viewer_text(void *data, char *text) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  Desc desc(VGA_LU62_ENTRY::description::ptr(lu->vcb), 31);
  // Starts as an empty string because the expanded case prints it without filling it in.
  char count[VGA_SESSION_COUNT_LEN + 1] = {0};
  NB_USHORT message = VMSG(828);
  // An expanded LU with modes shows no session count, since the mode lines below it carry their
  // own. The underline procedure tests the same condition to add its heading; the two must stay
  // alike, or the heading would appear on a line worded for the collapsed state.
  if (expanded_with_children(lu->viewer) && vga_last_lu62_mode(lu) != nullptr) {
    message = VMSG(829);
  } else {
    vga_session_count_string(lu->act_sess_count, count);
  }
  vga_print_msg(text, kTextSize, vga_msg(message), "ea ca s", 8, VGA_LU62_ENTRY::name::ptr(lu->vcb),
                VGA_SESSION_COUNT_LEN, count, desc.text);
  return finish(text);
}

int vga_create_mode_viewer_text(void *data, char *text) {
  VGA_MODE *mode = static_cast<VGA_MODE *>(data);
  char count[VGA_SESSION_COUNT_LEN + 1];
  vga_session_count_string(mode->act_sess_count, count);
  // Stands in for the partner name when the mode has no parent. It is 17 bytes long because the
  // print call is told to take that many.
  static const unsigned char none[17] = {0};
  vga_print_msg(text, kTextSize, vga_msg(VMSG(834)), "ea ea cs", 17, mode->parent ? mode->parent->name : none, 8,
                mode->name, VGA_SESSION_COUNT_LEN, count);
  return finish(text);
}

int vga_create_ls_r_title_viewer_text(void *data, char *text) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  // The title line has no record of its own: its data is the LU, and its viewer item is a member
  // of the LU record beside the LU's own item.
  vga_print_msg(text, kTextSize, vga_msg(expanded_with_children(lu->ls_routing_title) ? VMSG(832) : VMSG(831)), "");
  return finish(text);
}

int vga_create_ls_r_viewer_text(void *data, char *text) {
  VGA_LS_ROUTING *entry = static_cast<VGA_LS_ROUTING *>(data);
  static const unsigned char none[8] = {0};
  const unsigned char *lu_name = entry->parent ? VGA_LU62_ENTRY::name::ptr(entry->parent->vcb) : none;
  const unsigned char *ls_name = VGA_LS_ROUTING_ENTRY::ls_name::ptr(entry->vcb);
  // A partner name that begins with a blank means any partner. The message text is an ordinary C
  // string, so the argument string changes from "ea" with a length to a plain "s".
  if (entry->partner_name[0] == kEbcdicBlank) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(840)), "ea s ca", 8, lu_name, any_partner(), 8, ls_name);
  } else {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(840)), "ea ea ca", 8, lu_name, 17, entry->partner_name, 8, ls_name);
  }
  return finish(text);
}

int vga_create_primary_line_viewer_text(void *data, char *text) {
  VGA_PRIMARY_LINE *line = static_cast<VGA_PRIMARY_LINE *>(data);
  char name[15];
  // The 14-byte name need not end in a zero byte, so it is copied and terminated before it is
  // handled as a string. The blanks are removed from the copy, not from the record.
  std::memcpy(name, line->name, 14);
  name[14] = '\0';
  vga_strip_spaces(name);
  Desc desc(VGA_PRIMARY_LINE_ENTRY::description::ptr(line->vcb));
  vga_print_msg(text, kTextSize, vga_msg(VMSG(822)), "s s", name, desc.text);
  return finish(text);
}

int vga_create_primary_lu0_viewer_text(void *data, char *text) {
  VGA_PRIMARY_LU0 *lu = static_cast<VGA_PRIMARY_LU0 *>(data);
  char name[9];
  std::memcpy(name, lu->name, 8);
  name[8] = '\0';
  vga_strip_spaces(name);
  Desc desc(VGA_PRIMARY_LU0_ENTRY::description::ptr(lu->vcb));
  vga_print_msg(text, kTextSize, vga_msg(VMSG(827)), "s s", name, desc.text);
  return finish(text);
}

int vga_create_rem_sys_viewer_text(void *data, char *text) {
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(data);
  Desc desc(sys->dir_data);
  char count[VGA_SESSION_COUNT_LEN + 1] = {0};
  NB_USHORT message;
  // The placeholder system is tested first, so it keeps its one message whether it is expanded or
  // not. Only a collapsed ordinary system shows a count; in the other cases the count stays empty.
  if (is_fake_rem_sys(sys)) {
    message = VMSG(845);
  } else if (expanded_with_children(sys->viewer)) {
    message = sys->real ? VMSG(841) : VMSG(842);
  } else {
    message = sys->real ? VMSG(844) : VMSG(843);
    vga_session_count_string(sys->sess_count, count);
  }
  vga_print_msg(text, kTextSize, vga_msg(message), "ea ca s", 17, sys->name, VGA_SESSION_COUNT_LEN, count,
                desc.text);
  return finish(text);
}

int vga_create_rem_plu_viewer_text(void *data, char *text) {
  VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(data);
  Desc desc(VGA_PLU_DEFN::dir_data::ptr(plu->defn));
  char empty[VGA_SESSION_COUNT_LEN + 1] = {0};
  // The order of these tests decides the wording: an expanded line comes before a wildcard, a
  // wildcard before the placeholder system. Only the last branch counts sessions. The name is cut
  // to the part after the network ID when expanded and in that last branch; wildcards and partners
  // under the placeholder system show all 17 characters.
  if (expanded_with_children(plu->viewer)) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(846)), "ea ca s", 8, name_after_netid(plu->name),
                  VGA_SESSION_COUNT_LEN, empty, desc.text);
  } else if (plu->dir_type == VGA_DIR_TYPE_WILDCARD && plu->name[0] == kEbcdicBlank) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(850)), "s ca s", any_partner(), VGA_SESSION_COUNT_LEN, empty,
                  desc.text);
  } else if (plu->dir_type == VGA_DIR_TYPE_WILDCARD) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(850)), "ea ca s", 17, plu->name, VGA_SESSION_COUNT_LEN, empty,
                  desc.text);
  } else if (is_fake_rem_sys(plu->parent)) {
    vga_print_msg(text, kTextSize, vga_msg(VMSG(851)), "ea ca s", 17, plu->name, VGA_SESSION_COUNT_LEN, empty,
                  desc.text);
  } else {
    char count[VGA_SESSION_COUNT_LEN + 1];
    vga_session_count_string(plu->sess_count, count);
    vga_print_msg(text, kTextSize, vga_msg(plu->location ? VMSG(849) : VMSG(848)), "ea ca s", 8,
                  name_after_netid(plu->name), VGA_SESSION_COUNT_LEN, count, desc.text);
  }
  return finish(text);
}

int vga_create_rem_sess_viewer_text(void *data, char *text) {
  VGA_REM_SESS *sess = static_cast<VGA_REM_SESS *>(data);
  char count[VGA_SESSION_COUNT_LEN + 1];
  vga_session_count_string(sess->count, count);
  vga_print_msg(text, kTextSize, vga_msg(VMSG(852)), "ea ea cs", 8, sess->local_lu, 8, sess->mode,
                VGA_SESSION_COUNT_LEN, count);
  return finish(text);
}

// ================================================================ icons
int vga_choose_lu62_viewer_icon(void *) { return VGA_ICON_LU62; }
int vga_choose_mode_viewer_icon(void *) { return VGA_ICON_BLANK; }
int vga_choose_rem_sess_viewer_icon(void *) { return VGA_ICON_BLANK; }
int vga_choose_local_pu_viewer_icon(void *) { return VGA_ICON_PU; }
int vga_choose_down_lu_viewer_icon(void *) { return VGA_ICON_DLU; }
int vga_choose_ls_r_title_viewer_icon(void *) { return VGA_ICON_LSRT; }
int vga_choose_ls_r_viewer_icon(void *) { return VGA_ICON_LSR; }
int vga_choose_primary_line_viewer_icon(void *) { return VGA_ICON_LSDOWN; }
int vga_choose_primary_lu0_viewer_icon(void *) { return VGA_ICON_LU03; }

int vga_choose_port_viewer_icon(void *data) {
  VGA_PORT *port = static_cast<VGA_PORT *>(data);
  VGA_NODE *node = port_node(port);
  // Both placeholder ports are settled before the DLC is looked at, so their icons do not depend
  // on a DLC record.
  if (node && port == node->dlur_fake_port) return VGA_ICON_DLURPORT;
  if (node && port == node->primary_line_fake_port) return VGA_ICON_PORTSDLC;
  const VGA_DLC *dlc = port->parent;
  if (dlc == nullptr || dlc->vcb == nullptr) return VGA_ICON_PORT;
  switch (VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb)) {
    case VGA_DLC_SDLC: return VGA_ICON_PORTSDLC;
    case VGA_DLC_QLLC: return VGA_ICON_PORTX25;
    case VGA_DLC_TR: return VGA_ICON_PORTTR;
    case VGA_DLC_FDDI: return VGA_ICON_PORTFDDI;
    case VGA_DLC_ETHER: return VGA_ICON_PORTETHER;
    case VGA_DLC_FR: return VGA_ICON_PORTFR;
    // Channel ports share one DLC type, and the card tells them apart: card type 36 gives one
    // icon, every other type the other. The card index must be a valid row of v0_card_types.
    case VGA_DLC_CHNL: return v0_card_types[dlc->card_index].card_type == 36 ? VGA_ICON_PORTBLKMUX : VGA_ICON_PORTESCON;
    case VGA_DLC_IP: return VGA_ICON_PORTIP;
    case VGA_DLC_MPC: return VGA_ICON_PORTMPC;
    case VGA_DLC_MPC_PLUS: return VGA_ICON_PORTMPCPLUS;
    default: return VGA_ICON_PORT;
  }
}

int vga_choose_ls_viewer_icon(void *data) {
  VGA_LS *ls = static_cast<VGA_LS *>(data);
  if (ls->vcb == nullptr) return VGA_ICON_LSPEER;
  // A dynamic station gets its icon whatever it is connected to, so this test comes before the one
  // for hosts.
  if (VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1) return VGA_ICON_LSIMPL;
  const NB_UCHAR adjacent = VGA_LS_ENTRY::adjacent_type::get(ls->vcb);
  // Any one of the three conditions makes it a host link, and they are tested before the
  // downstream PU: a station with local_pu 1 and a downstream PU as well gets the host icon.
  if (adjacent == NAP_HOST_XID3 || adjacent == VGA_HOST_XID0 || VGA_LS_ENTRY::local_pu::get(ls->vcb) == 1) {
    return VGA_ICON_LSHOST;
  }
  if (VGA_LS_ENTRY::down_pu::get(ls->vcb) != 0) return VGA_ICON_LSDOWN;
  return VGA_ICON_LSPEER;
}

int vga_choose_deplu_viewer_icon(void *data) {
  const VGA_DEPLU *head = static_cast<VGA_DEPLU *>(data);
  if (head->lu_type == VGA_DEPLU_TYPE_LU62) return VGA_ICON_LU62;
  // Leaves before the cast below, so a record of another kind is never read as an LU 0 to 3.
  if (head->lu_type != VGA_DEPLU_TYPE_LU03) {
    // Another record kind never gets this item type.
    V0_ASSERT(head->lu_type == VGA_DEPLU_TYPE_LU03);
    return VGA_ICON_LU03;
  }
  const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(data);
  const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(lu->vcb);
  if (model == 32) return VGA_ICON_LURJE;
  // Models 2 to 5 are displays. The secured icon needs gvga_sarnet and all the tests that follow:
  // with cipher suite 2 the plain display icon stays, with 47 it changes.
  if (model >= 2 && model <= 5) {
    // A display in session with a TN3270 client over a cipher that encrypts.
    if (gvga_sarnet && VGA_LU03_ENTRY::appl_conn_active::get(lu->vcb) == 1 &&
        VGA_LU03_ENTRY::user_kind::get(lu->vcb) == VGA_LU03_USER_TN3270 &&
        VGA_LU03_ENTRY::cipher_suite::get(lu->vcb) >= 3) {
      return VGA_ICON_LUDISPSEC;
    }
    return VGA_ICON_LUDISP;
  }
  if (model == 128 || model == 129) return VGA_ICON_LUPRINT;
  return VGA_ICON_LU03;
}

int vga_choose_rem_sys_viewer_icon(void *data) {
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(data);
  if (is_fake_rem_sys(sys)) return VGA_ICON_REMSYSF;
  return sys->real ? VGA_ICON_REMSYSD : VGA_ICON_REMSYS;
}

int vga_choose_rem_plu_viewer_icon(void *data) {
  VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(data);
  // Partners under the placeholder system get their own icon before location is considered.
  if (is_fake_rem_sys(plu->parent)) return VGA_ICON_REMPLUA;
  return plu->location ? VGA_ICON_REMPLUD : VGA_ICON_REMPLU;
}

// ================================================================ presses
void vga_nodew_port_arm_cb(void *data, void *call_data) {
  VGA_PORT *port = static_cast<VGA_PORT *>(data);
  // Guarded because the pressed port may be a placeholder or meet one in the selection. The remote
  // system callback does the same; the other press callbacks pass false.
  arm_line(port_node(port), VGA_NODEW_PANE_LINKS, &port->viewer, call_data, true);
}
void vga_nodew_ls_arm_cb(void *data, void *call_data) {
  VGA_LS *ls = static_cast<VGA_LS *>(data);
  arm_line(ls_node(ls), VGA_NODEW_PANE_LINKS, &ls->viewer, call_data, false);
}
void vga_nodew_local_pu_arm_cb(void *data, void *call_data) {
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(data);
  arm_line(pu->parent, VGA_NODEW_PANE_LINKS, &pu->viewer, call_data, false);
}
void vga_nodew_deplu_arm_cb(void *data, void *call_data) {
  // The viewer item is a member of each record kind, so its address can be taken only after
  // lu_type has told which kind it is.
  VGA_VIEWER_ITEM *item = static_cast<VGA_DEPLU *>(data)->lu_type == VGA_DEPLU_TYPE_LU62
                              ? &static_cast<VGA_LU62 *>(data)->viewer
                              : &static_cast<VGA_LU03 *>(data)->viewer;
  arm_line(deplu_node(data), VGA_NODEW_PANE_LINKS, item, call_data, false);
}
void vga_nodew_down_lu_arm_cb(void *data, void *call_data) {
  VGA_DOWN_LU *lu = static_cast<VGA_DOWN_LU *>(data);
  arm_line(down_lu_node(lu), VGA_NODEW_PANE_LINKS, &lu->viewer, call_data, false);
}
void vga_nodew_primary_line_arm_cb(void *data, void *call_data) {
  VGA_PRIMARY_LINE *line = static_cast<VGA_PRIMARY_LINE *>(data);
  arm_line(line->parent, VGA_NODEW_PANE_LINKS, &line->viewer, call_data, false);
}
void vga_nodew_primary_lu0_arm_cb(void *data, void *call_data) {
  VGA_PRIMARY_LU0 *lu = static_cast<VGA_PRIMARY_LU0 *>(data);
  arm_line(lu->parent ? lu->parent->parent : nullptr, VGA_NODEW_PANE_LINKS, &lu->viewer, call_data, false);
}
void vga_nodew_lu62_arm_cb(void *data, void *call_data) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  arm_line(lu62_node(lu), VGA_NODEW_PANE_LUS, &lu->viewer, call_data, false);
}
void vga_nodew_mode_arm_cb(void *data, void *call_data) {
  VGA_MODE *mode = static_cast<VGA_MODE *>(data);
  arm_line(mode_node(mode), VGA_NODEW_PANE_LUS, &mode->viewer, call_data, false);
}
void vga_nodew_ls_r_title_arm_cb(void *data, void *call_data) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  // Selects the title's own item. Passing the LU's viewer member instead would select the LU line
  // above it.
  arm_line(lu62_node(lu), VGA_NODEW_PANE_LUS, &lu->ls_routing_title, call_data, false);
}
void vga_nodew_ls_r_arm_cb(void *data, void *call_data) {
  VGA_LS_ROUTING *entry = static_cast<VGA_LS_ROUTING *>(data);
  arm_line(lu62_node(entry->parent), VGA_NODEW_PANE_LUS, &entry->viewer, call_data, false);
}
void vga_nodew_rem_sys_arm_cb(void *data, void *call_data) {
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(data);
  arm_line(sys->parent, VGA_NODEW_PANE_REMOTE, &sys->viewer, call_data, true);
}
void vga_nodew_rem_plu_arm_cb(void *data, void *call_data) {
  VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(data);
  arm_line(rem_plu_node(plu), VGA_NODEW_PANE_REMOTE, &plu->viewer, call_data, false);
}
void vga_nodew_rem_sess_arm_cb(void *data, void *call_data) {
  VGA_REM_SESS *sess = static_cast<VGA_REM_SESS *>(data);
  arm_line(rem_plu_node(sess->parent), VGA_NODEW_PANE_REMOTE, &sess->viewer, call_data, false);
}

// ================================================================ select procedures
void vga_nodew_port_select(VGA_PORT *port, NB_USHORT extend, NB_USHORT range) {
  VGA_NODE *node = port_node(port);
  if (node == nullptr || vga_nodew_of(node) == nullptr) return;
  VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
  // Around each placeholder port on its own: neither joins a selection.
  VGA_VIEWER_ITEM *selected = root->select_count > 0 ? vga_viewer_get_selected_viewer(root) : nullptr;
  // The selected line was fetched before either test, so both compare with the selection as it was
  // on entry, even if the first has already cleared it. The null test on the placeholder protects
  // the access to its viewer item.
  if (port == node->dlur_fake_port || (node->dlur_fake_port && selected == &node->dlur_fake_port->viewer)) {
    vga_viewer_clear_selection(root);
    extend = range = 0;
  }
  if (port == node->primary_line_fake_port ||
      (node->primary_line_fake_port && selected == &node->primary_line_fake_port->viewer)) {
    vga_viewer_clear_selection(root);
    extend = range = 0;
  }
  // The placeholders are already dealt with above, so the guard of select_line is left off.
  select_line(node, VGA_NODEW_PANE_LINKS, &port->viewer, extend, range, false);
}
void vga_nodew_ls_select(VGA_LS *ls, NB_USHORT extend, NB_USHORT range) {
  select_line(ls_node(ls), VGA_NODEW_PANE_LINKS, &ls->viewer, extend, range, false);
}
void vga_nodew_local_pu_select(VGA_LOCAL_PU *pu, NB_USHORT extend, NB_USHORT range) {
  select_line(pu->parent, VGA_NODEW_PANE_LINKS, &pu->viewer, extend, range, false);
}
void vga_nodew_deplu_select(void *lu, NB_USHORT extend, NB_USHORT range) {
  VGA_VIEWER_ITEM *item = static_cast<VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62
                              ? &static_cast<VGA_LU62 *>(lu)->viewer
                              : &static_cast<VGA_LU03 *>(lu)->viewer;
  select_line(deplu_node(lu), VGA_NODEW_PANE_LINKS, item, extend, range, false);
}
void vga_nodew_down_lu_select(VGA_DOWN_LU *lu, NB_USHORT extend, NB_USHORT range) {
  select_line(down_lu_node(lu), VGA_NODEW_PANE_LINKS, &lu->viewer, extend, range, false);
}
void vga_nodew_primary_line_select(VGA_PRIMARY_LINE *line, NB_USHORT extend, NB_USHORT range) {
  select_line(line->parent, VGA_NODEW_PANE_LINKS, &line->viewer, extend, range, false);
}
void vga_nodew_primary_lu0_select(VGA_PRIMARY_LU0 *lu, NB_USHORT extend, NB_USHORT range) {
  select_line(lu->parent ? lu->parent->parent : nullptr, VGA_NODEW_PANE_LINKS, &lu->viewer, extend, range, false);
}
void vga_nodew_lu62_select(VGA_LU62 *lu, NB_USHORT extend, NB_USHORT range) {
  select_line(lu62_node(lu), VGA_NODEW_PANE_LUS, &lu->viewer, extend, range, false);
}
void vga_nodew_ls_r_select(VGA_LS_ROUTING *entry, NB_USHORT extend, NB_USHORT range) {
  select_line(lu62_node(entry->parent), VGA_NODEW_PANE_LUS, &entry->viewer, extend, range, false);
}
void vga_nodew_ls_r_title_select(VGA_LU62 *lu, NB_USHORT extend, NB_USHORT range) {
  select_line(lu62_node(lu), VGA_NODEW_PANE_LUS, &lu->ls_routing_title, extend, range, false);
}
void vga_nodew_rem_sys_select(VGA_REM_SYS *sys, NB_USHORT extend, NB_USHORT range) {
  // The only select procedure that relies on the guard of select_line; the port procedure makes
  // its own tests.
  select_line(sys->parent, VGA_NODEW_PANE_REMOTE, &sys->viewer, extend, range, true);
}
void vga_nodew_rem_plu_select(VGA_REM_PLU *plu, NB_USHORT extend, NB_USHORT range) {
  select_line(rem_plu_node(plu), VGA_NODEW_PANE_REMOTE, &plu->viewer, extend, range, false);
}

// ================================================================ double clicks
void vga_nodew_lu62_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_LU62, data);
}
// Mode lines do not react to a double click.
void vga_nodew_mode_act_cb(void *, void *) {}
void vga_nodew_port_act_cb(void *data, void *call_data) {
  // A placeholder port has no definition to show, so a double click on it does nothing. Remote
  // systems are handled likewise.
  if (double_click(call_data) && !is_fake_port(static_cast<VGA_PORT *>(data))) vga_display_port_dialog(static_cast<VGA_PORT *>(data), 0);
}
void vga_nodew_ls_act_cb(void *data, void *call_data) {
  VGA_LS *ls = static_cast<VGA_LS *>(data);
  // Dynamic stations, and stations without a record, open no dialog on a double click.
  if (double_click(call_data) && ls->vcb && VGA_LS_ENTRY::dynamic::get(ls->vcb) != 1) {
    vga_nodew_display_ls_dialog(static_cast<VGA_LS *>(data), 0);
  }
}
void vga_nodew_local_pu_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_LOCAL_PU, data);
}
void vga_nodew_deplu_act_cb(void *data, void *call_data) {
  // VGA_VIEWER_LU03 stands for both kinds of dependent LU here, as it does in vga_nodew_node_of;
  // the record's lu_type tells them apart.
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_LU03, data);
}
void vga_nodew_down_lu_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_DOWN_LU, data);
}
void vga_nodew_rem_sys_act_cb(void *data, void *call_data) {
  if (double_click(call_data) && !is_fake_rem_sys(static_cast<VGA_REM_SYS *>(data))) {
    open_line_dialog(VGA_VIEWER_REM_SYS, data);
  }
}
void vga_nodew_rem_plu_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_PLU, data);
}
void vga_nodew_rem_sess_act_cb(void *data, void *call_data) {
  // Nothing to open: the session's mode is found under its local LU and
  // partner and the search stops there.
  if (!double_click(call_data)) return;
  VGA_REM_SESS *sess = static_cast<VGA_REM_SESS *>(data);
  VGA_NODE *node = rem_plu_node(sess->parent);
  if (node == nullptr) return;
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, sess->local_lu));
  VGA_PLU *plu = lu ? static_cast<VGA_PLU *>(ntl_avl_find(&lu->plu_tree, sess->parent->name)) : nullptr;
  if (plu) (void)ntl_avl_find(&plu->mode_tree, sess->mode);
}
void vga_nodew_ls_r_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_LSR, data);
}
void vga_nodew_primary_line_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_PRI_LINE, data);
}
void vga_nodew_primary_lu0_act_cb(void *data, void *call_data) {
  if (double_click(call_data)) open_line_dialog(VGA_VIEWER_PRI_LU0, data);
}

// ================================================================ drag steps
void vga_nodew_mode_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction) {
  VGA_MODE *mode = static_cast<VGA_MODE *>(data);
  VGA_NODE *node = mode_node(mode);
  if (node == nullptr) return;
  VGA_VIEWER_ROOT *root = &node->lu_viewer_root;
  // Once LUs are selected, dragging over their mode lines changes nothing, so a drag through
  // expanded LUs does not bring modes into the selection.
  if (root->select_count > 0 && root->select_type == VGA_VIEWER_LU62) return;
  default_drag(&mode->viewer, root, phase, direction);
}
void vga_nodew_port_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction) {
  VGA_PORT *port = static_cast<VGA_PORT *>(data);
  VGA_NODE *node = port_node(port);
  // A placeholder port is never taken in by a drag, and the test on the selection below stops a
  // drag that would extend from one. Together they keep the rule that select_line enforces for
  // presses.
  if (node == nullptr || is_fake_port(port)) return;
  VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
  if (root->select_count > 0 && is_placeholder_line(vga_viewer_get_selected_viewer(root))) return;
  default_drag(&port->viewer, root, phase, direction);
}
void vga_nodew_rem_sys_drag_cb(void *data, NB_USHORT phase, NB_USHORT direction) {
  VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(data);
  VGA_NODE *node = sys->parent;
  if (node == nullptr || is_fake_rem_sys(sys)) return;
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  if (root->select_count > 0 && is_placeholder_line(vga_viewer_get_selected_viewer(root))) return;
  default_drag(&sys->viewer, root, phase, direction);
}
void vga_nodew_no_drag_cb(void *, NB_USHORT, NB_USHORT) {}

// ================================================================ underlines
void vga_nodew_lu62_decor_cb(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  // The same condition as in the LU's text, plus the node, which is needed to reach the pane's
  // viewer root.
  if (!expanded_with_children(lu->viewer) || vga_last_lu62_mode(lu) == nullptr || lu->parent == nullptr) return;
  vga_viewer_add_underline(&lu->parent->lu_viewer_root, &lu->viewer, x, y, vga_msg(VMSG(830)));
}
void vga_nodew_ls_r_title_decor_cb(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(data);
  // Matches the choice between messages 832 and 831 in the title's text, so the heading appears
  // only on the expanded wording.
  if (!expanded_with_children(lu->ls_routing_title) || lu->parent == nullptr) return;
  vga_viewer_add_underline(&lu->parent->lu_viewer_root, &lu->ls_routing_title, x, y, vga_msg(VMSG(833)));
}
void vga_nodew_rem_plu_decor_cb(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(data);
  VGA_NODE *node = rem_plu_node(plu);
  // Like the text of an expanded partner: the heading goes with message 846 and disappears when
  // the line is collapsed.
  if (!expanded_with_children(plu->viewer) || node == nullptr) return;
  vga_viewer_add_underline(&node->remote_viewer_root, &plu->viewer, x, y, vga_msg(VMSG(847)));
}

// ================================================================ the records' nodes
VGA_NODE *vga_nodew_node_of(NB_UCHAR type, void *data) {
  // The type alone decides how data is cast, so the two must belong together. The result is null
  // for null data, for a type without a case and for most records whose parent chain is broken.
  if (data == nullptr) return nullptr;
  switch (type) {
    case VGA_VIEWER_PORT: return port_node(static_cast<VGA_PORT *>(data));
    case VGA_VIEWER_LS:
    // The flat variant of a line shows the same record as the nested one, so both types share a
    // cast; partner LUs do the same below.
    case VGA_VIEWER_LS_FLAT: return ls_node(static_cast<VGA_LS *>(data));
    case VGA_VIEWER_LOCAL_PU: return static_cast<VGA_LOCAL_PU *>(data)->parent;
    case VGA_VIEWER_LU03: return deplu_node(data);
    case VGA_VIEWER_DOWN_LU: return down_lu_node(static_cast<VGA_DOWN_LU *>(data));
    case VGA_VIEWER_LU62:
    // A routing title's data is the LU it belongs to, so it is resolved like the LU itself.
    case VGA_VIEWER_LSR_TITLE: return lu62_node(static_cast<VGA_LU62 *>(data));
    case VGA_VIEWER_LU62_MODE: return mode_node(static_cast<VGA_MODE *>(data));
    case VGA_VIEWER_LSR: return lu62_node(static_cast<VGA_LS_ROUTING *>(data)->parent);
    case VGA_VIEWER_REM_SYS: return static_cast<VGA_REM_SYS *>(data)->parent;
    case VGA_VIEWER_PLU:
    case VGA_VIEWER_PLU_FLAT: return rem_plu_node(static_cast<VGA_REM_PLU *>(data));
    case VGA_VIEWER_REM_SESS: return rem_plu_node(static_cast<VGA_REM_SESS *>(data)->parent);
    case VGA_VIEWER_PRI_LINE: return static_cast<VGA_PRIMARY_LINE *>(data)->parent;
    case VGA_VIEWER_PRI_LU0: {
      VGA_PRIMARY_LU0 *lu = static_cast<VGA_PRIMARY_LU0 *>(data);
      return lu->parent ? lu->parent->parent : nullptr;
    }
    case VGA_VIEWER_NODE: return static_cast<VGA_NODE *>(data);
    default: return nullptr;
  }
}
