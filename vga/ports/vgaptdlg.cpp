// The port dialog framework (vgaptdlg.h), and the port dialogs' common
// callbacks and registry rows.
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaladvl.h"
#include "vga/ports/vgaladvp.h"
#include "vga/ports/vgaptadv.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgasdlcl.h"
#include "vga/ports/vgasdlcp.h"
#include "vga/ports/vgaqadvl.h"
#include "vga/ports/vgaqadvp.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/ports/vgasadvl.h"
#include "vga/ports/vgasadvp.h"
#include "vga/ports/vgachnlp.h"
#include "vga/ports/vgacadvp.h"
#include "vga/ports/vgachnll.h"
#include "vga/ports/vgacadvl.h"
#include "vga/ports/vgaiadvl.h"
#include "vga/ports/vgaiadvp.h"
#include "vga/ports/vgaipl.h"
#include "vga/ports/vgaipp.h"
#include "vga/ports/vgalsrd.h"
#include "vga/ports/vgainpud.h"
#include "vga/ports/vgalulid.h"
#include "vga/ports/vgaptcb.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vganofms.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodei.h"

namespace {
using D = VGA_DLC_DETAIL_ENTRY;
using P = VGA_PORT_ENTRY;
using V = VGA_DEF_PORT_LAYOUT;

// The framework copies the define data as one block of VGA_PORT_DEF_DATA_LEN bytes, so its offset
// and width must agree with the verb's layout or the copies would shift every field.
static_assert(V::def_data::off == VGA_PORT_DEF_OFFSET && V::def_data::width == VGA_PORT_DEF_DATA_LEN,
              "the define data is the block from offset 20");
// vga_ptdlg_finish copies this block from a port's entry back into the dialog's def_data; the
// distance of 24 bytes (20 in the verb, 44 in the entry) is what makes the two blocks the same
// bytes.
static_assert(P::def_data::off == V::def_data::off + 24, "a port's entry holds the define data at 44");

// Offsets of NAP_DEFINE_PORT the framework writes.
constexpr std::size_t kPortName = 12, kDescription = 20, kInitActive = 52, kDlcName = 68, kPortNumber = 84,
                      kMaxBtu = 88, kTemplateName = 112, kTemplateNamed = 123, kImplicitMaxBtu = 134,
                      kHprSupport = 694, kHprLle = 695;
// The least BTU size implicit HPR takes.
constexpr NB_USHORT kHprBtu = 768;

// Null stands for the built-in table v0_card_types. A card index is a position in whichever table
// is in use, so the table must not change while a dialog holds an index.
const V0_CARD_TYPE *g_card_rows = nullptr;  // tests only

const V0_CARD_TYPE *card_rows() { return g_card_rows ? g_card_rows : v0_card_types; }

void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// Goes through set_text, so a missing field is passed over.
void set_number(Widget w, unsigned long n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%lu", n);
  set_text(w, text);
}

// AVL_FIRST gives an untyped record, so T must be the type the tree really holds; an empty tree
// gives null and ends the loops at once.
template <class T>
T *first(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
// The leaf passed must belong to the tree being walked. A port hangs in two trees: its DLC's by
// leaf and its node's by node_leaf; the wrong one would continue the walk in the other tree.
template <class T>
T *next(NTL_AVL_NODE &leaf) {
  return static_cast<T *>(ntl_avl_next(&leaf));
}

// Blank-padded 8 characters of a text (at most 8 bytes of it).
void pad8(char out[8], const char *text) {
  // The result has no terminator: it is a key for the name trees and verbs, not a C string. "AB0"
  // becomes those three characters and five blanks.
  std::memset(out, ' ', 8);
  std::size_t n = std::strlen(text);
  std::memcpy(out, text, n < 8 ? n : 8);
}

// Blanks and zero bytes both count as empty, since a name may be padded with blanks or cleared
// with memset.
bool blank_or_empty(const char *name, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (name[i] != ' ' && name[i] != '\0') return false;
  return true;
}

// The port being changed is passed as except, so that it does not count against its own DLC; null
// counts all the ports.
NB_USHORT port_count(const VGA_DLC *dlc, const VGA_PORT *except) {
  NB_USHORT n = 0;
  for (VGA_PORT *p = first<VGA_PORT>(const_cast<VGA_DLC *>(dlc)->port_tree); p; p = next<VGA_PORT>(p->leaf))
    if (p != except) ++n;
  return n;
}

// A null port, that is a new one, has none, so callers need no test of their own.
bool has_link_stations(const VGA_PORT *port) { return port != nullptr && port->ls_tree.first != nullptr; }

const V0_CARD_TYPE *card_of(const VGA_PTDLG_DESC *desc) { return vga_ptdlg_card(desc->pt_hdr.card_index); }

// 0 when the stored data is too short to hold the field. vga_ptdlg_compatible then takes its
// default case, so its callers test vga_ptdlg_dlc_of_card as well.
NB_USHORT dlc_impl(const VGA_DLC *dlc) {
  return dlc->vcb_size >= D::implementation_type::end ? D::implementation_type::get(dlc->vcb) : 0;
}

VGA_DIALOG_DESC *box(VGA_PTDLG_DESC *desc) { return &desc->def.common; }
}  // namespace

// ================================================================ card rows
const V0_CARD_TYPE *vga_ptdlg_card(NB_ULONG card_index) {
  // The table ends with a row whose platform is 0. Walking up to it, instead of indexing directly,
  // makes an index past the end give null.
  const V0_CARD_TYPE *rows = card_rows();
  for (NB_ULONG i = 0; rows[i].platform != 0; ++i)
    if (i == card_index) return &rows[i];
  return nullptr;
}

// Null puts the built-in table back.
void vga_ptdlg_use_card_rows(const V0_CARD_TYPE *rows) { g_card_rows = rows; }

// Both the implementation and the card type must match. A null argument or a DLC whose data ends
// before the card type gives 0, so the callers can pass what they have found without testing it.
NB_USHORT vga_ptdlg_dlc_of_card(const VGA_DLC *dlc, const V0_CARD_TYPE *card) {
  if (dlc == nullptr || card == nullptr || dlc->vcb_size < D::card_type::end) return 0;
  return D::implementation_type::get(dlc->vcb) == card->impl_type && D::card_type::get(dlc->vcb) == card->card_type
             ? 1
             : 0;
}

// The return value 0 is also the index of the first row, so found is what tells a match from none.
// Rows of other platforms are skipped even when their types match.
NB_ULONG vga_ptdlg_card_of_dlc(const VGA_DLC *dlc, NB_USHORT *found) {
  const V0_CARD_TYPE *rows = card_rows();
  for (NB_ULONG i = 0; rows[i].platform != 0; ++i) {
    if (rows[i].platform == gvga_platform && vga_ptdlg_dlc_of_card(dlc, &rows[i])) {
      if (found) *found = 1;
      return i;
    }
  }
  if (found) *found = 0;
  return 0;
}

// 0 means the kind has no prefix and so no default name. The three channel kinds share one prefix,
// so their default port names count up together.
NB_USHORT vga_ptdlg_port_prefix_message(NB_UCHAR kind) {
  switch (kind) {
    case VGA_DLC_SDLC: return VMSG(1022);
    case VGA_DLC_QLLC: return VMSG(1020);
    case VGA_DLC_TR: return VMSG(1025);
    case VGA_DLC_FDDI: return VMSG(1011);
    case VGA_DLC_ETHER: return VMSG(1009);
    case VGA_DLC_FR: return VMSG(1013);
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: return VMSG(1003);
    case VGA_DLC_IP: return VMSG(1026);
    default: return 0;
  }
}

// The prefix of a DLC's name, not of a port's. The message numbers do not follow one pattern: SDLC
// has 1022 for the port and 1023 for the DLC, token ring 1025 and 1024, so neither can be worked
// out from the other.
NB_USHORT vga_ptdlg_dlc_prefix_message(NB_UCHAR kind) {
  switch (kind) {
    case VGA_DLC_SDLC: return VMSG(1023);
    case VGA_DLC_QLLC: return VMSG(1021);
    case VGA_DLC_TR: return VMSG(1024);
    case VGA_DLC_FDDI: return VMSG(1010);
    case VGA_DLC_ETHER: return VMSG(1008);
    case VGA_DLC_FR: return VMSG(1012);
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: return VMSG(1004);
    case VGA_DLC_IP: return VMSG(1027);
    default: return 0;
  }
}

// ================================================================ records
VGA_DLC *vga_ptdlg_dlc(const VGA_PTDLG_DESC *desc) { return vga_kit_record<VGA_DLC>(desc->pt_hdr.dlc_corr); }
// The dialog keeps the DLC's correlator and looks the record up at each use, because verbs
// answered in between may delete or replace the DLC. 0 stands for no DLC.
void vga_ptdlg_set_dlc(VGA_PTDLG_DESC *desc, VGA_DLC *dlc) { desc->pt_hdr.dlc_corr = dlc ? dlc->corr : 0; }
// Unlike the DLC this is a plain pointer, null for a new port. vga_ptdlg_common_answer clears it
// when the port is deleted, and vga_ptdlg_finish sets it to the port defined in its place.
VGA_PORT *vga_ptdlg_port(const VGA_PTDLG_DESC *desc) { return static_cast<VGA_PORT *>(desc->def.common.parent_item); }
VGA_NODE *vga_ptdlg_node(const VGA_PTDLG_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// The 0 given for data that is too short is also a valid adapter number, so callers pair this with
// vga_ptdlg_dlc_of_card.
NB_ULONG vga_ptdlg_dlc_adapter(const VGA_DLC *dlc) {
  return dlc->vcb_size >= D::adapter_number::end ? D::adapter_number::get(dlc->vcb) : 0;
}
NB_ULONG vga_ptdlg_port_number(const VGA_PORT *port) {
  return port->vcb_size >= P::port_number::end ? P::port_number::get(port->vcb) : 0;
}
NB_UCHAR vga_ptdlg_port_state(const VGA_PORT *port) {
  return port->vcb_size >= P::state::end ? P::state::get(port->vcb) : 0;
}

// Two conditions must hold together: the node's limits allow it and the node's own data has it
// switched on.
NB_USHORT vga_ptdlg_node_has_templates(const VGA_NODE *node) {
  // The node's limits say at their byte 4 whether PU concentration is allowed.
  return node->limits[4] == 1 && VGA_NODE_DATA::pu_conc_support::get(node->node_data) == 1 ? 1 : 0;
}

// Compares what the card row does not fix: the LAN type for implementations 6 and 11, and all five
// UDP ports, in order, for IP. The other implementations have nothing more to compare and fit. It
// does not look at the card itself, so it is used together with vga_ptdlg_dlc_of_card.
NB_USHORT vga_ptdlg_compatible(const VGA_PTDLG_DESC *desc, const VGA_DLC *dlc) {
  switch (dlc_impl(dlc)) {
    case 6: return dlc->vcb_size >= D::lan_type::end && D::lan_type::get(dlc->vcb) == desc->pt_hdr.lan_type ? 1 : 0;
    case 11:
      return dlc->vcb_size >= D::specific_byte_38::end && D::specific_byte_38::get(dlc->vcb) == desc->pt_hdr.lan_type
                 ? 1
                 : 0;
    case 20:
      if (dlc->vcb_size < D::ip_udp_ports::end) return 0;
      for (int i = 0; i < 5; ++i) {
        if (VU16<0>::get(D::ip_udp_ports::ptr(dlc->vcb) + 2 * i) != desc->pt_hdr.udp_ports[i]) return 0;
      }
      return 1;
    default: return 1;
  }
}

// The lowest number no port of the DLC has. After each hit the walk starts again with the next
// number, because a port already passed may have that one. Ports 0, 1 and 3 give 2. max_ports 0
// means no limit; with max_ports 2 and ports 0 and 1 the count reaches 2 and found becomes 0. The
// 0 returned then is no port number, so found must be tested.
NB_ULONG vga_ptdlg_free_port_number(const VGA_DLC *dlc, NB_USHORT max_ports, NB_USHORT *found) {
  NB_ULONG n = 0;
  for (bool again = true; again;) {
    again = false;
    if (max_ports != 0 && n >= max_ports) {
      *found = 0;
      return 0;
    }
    for (VGA_PORT *p = first<VGA_PORT>(const_cast<VGA_DLC *>(dlc)->port_tree); p; p = next<VGA_PORT>(p->leaf)) {
      if (vga_ptdlg_port_number(p) == n) {
        ++n;
        again = true;
        break;
      }
    }
  }
  *found = 1;
  return n;
}

// ================================================================ widgets
NB_USHORT vga_ptdlg_build_desc(VGA_PORT_DESC *pt, VGA_PTDLG_DESC *desc, const char *uid_name) {
  Widget main = desc->def.common.main_widget;
  // The context put on a widget must be the type its callback casts it to: the fields get the port
  // part pt, the Apply and Advanced buttons the whole descriptor.
  vga_put_widget_context_prefix(main, pt, "Name", uid_name);
  vga_put_widget_context_prefix(main, pt, "AdapterNumber", uid_name);
  vga_put_widget_context_prefix(main, pt, "PortNumber", uid_name);
  // vga_ptdlg_toggle_hpr_support reads this context back from the toggle's user data as a
  // VGA_PORT_DESC, so it has to be pt and not desc.
  vga_put_widget_context_prefix(main, pt, "HPRSupport", uid_name);
  vga_put_widget_context_prefix(main, desc, "ApplyButton", uid_name);
  vga_put_widget_context_prefix(main, desc, "AdvancedButton", uid_name);
  struct Row {
    Widget *field;
    const char *role;
    const char *what;
  } rows[] = {
      {&pt->port_name, "Name", "pt_hdr->port_name != NULL"},
      {&pt->adapter_number, "AdapterNumber", "pt_hdr->adapter_number != NULL"},
      {&pt->adapter_number_label, "AdapterLabel", "pt_hdr->adapter_number_label != NULL"},
      {&pt->adapter_row_col, "AdapterRowColumn", "pt_hdr->adapter_row_col != NULL"},
      {&pt->port_number_label, "PortNumberLabel", "pt_hdr->port_number_label != NULL"},
      {&pt->port_number, "PortNumber", "pt_hdr->port_number != NULL"},
      {&pt->port_row_col, "PortNumberRowColumn", "pt_hdr->port_row_col != NULL"},
      {&pt->description, "Desc", "pt_hdr->description != NULL"},
      {&pt->init_active, "Active", "pt_hdr->init_active != NULL"},
      {&pt->implicit_hpr_support, "HPRSupport", "pt_hdr->implicit_hpr_support != NULL"},
      {&pt->implicit_hpr_link_lvl_error, "HPRLinkLvlError", "pt_hdr->implicit_hpr_link_lvl_error != NULL"},
      {&pt->apply_button, "ApplyButton", "pt_hdr->apply_button != NULL"},
      {&pt->advanced_button, "AdvancedButton", "pt_hdr->advanced_button != NULL"},
  };
  // Each field is stored before it is tested, and the first missing widget ends the loop with 0.
  // The fields after it are then not bound, so the descriptor must not be used after a 0.
  for (const Row &r : rows) {
    *r.field = vga_name_widget(main, r.role, uid_name);
    if (*r.field == nullptr) {
      v0_assert(__FILE__, __LINE__, r.what);
      return 0;
    }
  }
  vga_check_apply_widget(main, uid_name);
  return 1;
}

// Named by the dialog layouts and registered in port_callbacks. It does its work from the widget
// alone and does not look at its other arguments.
void vga_ptdlg_toggle_hpr_support(Widget w, XtPointer, XtPointer) {
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  VGA_PORT_DESC *pt = static_cast<VGA_PORT_DESC *>(data);
  if (pt == nullptr) return;
  // The name and number fields carry the same descriptor as context, so the widget is checked
  // before its state is read as a toggle's.
  if (w != pt->implicit_hpr_support) {
    v0_assert(__FILE__, __LINE__, "this_widget == desc->implicit_hpr_support");
    return;
  }
  // The link-level error toggle stays managed (its value is read) and shows
  // only while HPR support is set.
  XtSetMappedWhenManaged(pt->implicit_hpr_link_lvl_error, XmToggleButtonGetState(w) ? True : False);
}

// ================================================================ names and numbers
NB_USHORT vga_ptdlg_default_port_name(const VGA_NODE *node, NB_UCHAR kind, char out[8]) {
  // Tries the prefix with 0 to 999 and takes the first name that no port of the whole node has,
  // not just of one DLC. With prefix "X" and ports X0 and X1 the result is "X2" padded with blanks
  // to 8. out is written only on success.
  const NB_USHORT message = vga_ptdlg_port_prefix_message(kind);
  if (message == 0) {
    V0_ASSERT(message != 0);
    return 0;
  }
  // The prefix is message text, so its length is not fixed here. A name over 8 characters is
  // skipped rather than cut, since a cut name would lose digits of the counter.
  const char *prefix = vga_msg(message);
  for (int n = 0; n < 1000; ++n) {
    char text[32];
    nb_sprintf(text, sizeof text, "%s%d", prefix, n);
    if (std::strlen(text) > 8) continue;  // a prefix too long for its counter
    char name[8];
    pad8(name, text);
    if (ntl_avl_find(const_cast<NTL_AVL_TREE *>(&node->port_tree), name) == nullptr) {
      std::memcpy(out, name, 8);
      return 1;
    }
  }
  return 0;
}

// Offers a free name in the name field, or an empty field when there is none. The text is stripped
// of its padding and selected as a whole, so that typing replaces it.
void vga_ptdlg_get_default_name(VGA_PTDLG_DESC *desc) {
  VGA_NODE *node = vga_ptdlg_node(desc);
  const V0_CARD_TYPE *card = card_of(desc);
  Widget field = desc->pt_hdr.port_name;
  char name[8];
  char text[9] = "";
  // The name comes back as 8 bytes without a terminator, hence the copy into 9 bytes before it is
  // handled as text.
  if (node && card && vga_ptdlg_default_port_name(node, card->protocol, name)) {
    std::memcpy(text, name, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
  }
  set_text(field, text);
  XmTextFieldSetSelection(field, 0, static_cast<XmTextPosition>(std::strlen(text)), CurrentTime);
  focus(field);
}

// Makes a free DLC name from the kind's prefix and the adapter number, adding letters while the
// plain name is taken. It returns 0 and leaves out alone when there is no prefix, the base is too
// long or every candidate is in use.
NB_USHORT vga_ptdlg_get_default_adapter_name(const VGA_NODE *node, char out[8], NB_UCHAR kind, NB_ULONG adapter) {
  const NB_USHORT message = vga_ptdlg_dlc_prefix_message(kind);
  if (message == 0) {
    V0_ASSERT(message != 0);
    return 0;
  }
  char prefix[6];
  // The prefix is cut to 5 characters, for IP to 3, to leave room for the adapter number within a
  // name of 8.
  nb_sprintf(prefix, kind == VGA_DLC_IP ? 4 : sizeof prefix, "%s", vga_msg(message));
  char base[16];
  nb_sprintf(base, sizeof base, "%s%lu", prefix, static_cast<unsigned long>(adapter));
  std::size_t length = std::strlen(base);
  // At most 7 characters, so that at least one letter fits. A prefix of 5 with adapter 12 makes 7
  // and passes; with adapter 100 it makes 8 and is refused.
  if (length == 0 || length > 7) {
    V0_ASSERT(length != 0 && length <= 7);
    return 0;
  }
  // Looks the padded name up among the node's DLCs and copies it to out only when it is free.
  auto free_name = [&](const char *text) {
    char name[8];
    pad8(name, text);
    if (ntl_avl_find(const_cast<NTL_AVL_TREE *>(&node->dlc_tree), name) != nullptr) return false;
    std::memcpy(out, name, 8);
    return true;
  };
  if (free_name(base)) return 1;
  // The base with one letter, then with "A" and a letter, and so on while
  // the base is shorter than 7 characters.
  for (;;) {
    // With base "AB0" the names tried are AB0A to AB0Z, then AB0AA to AB0AZ, and so on. A base of
    // 7 characters gets its one round of 8-character names and ends the search. From a base of 3
    // that makes 5 rounds, 130 names besides the plain one. The base grows to 7 at most, well
    // within its 16 bytes.
    char name[16];
    for (char c = 'A'; c <= 'Z'; ++c) {
      nb_sprintf(name, sizeof name, "%s%c", base, c);
      if (free_name(name)) return 1;
    }
    if (std::strlen(base) >= 7) return 0;
    std::strcat(base, "A");
  }
}

// Proposes an adapter and port number that go together, and records the DLC they belong to. It
// tries the DLC of the typed adapter first, then the first DLC of the card with a free port
// number, and last an adapter without a DLC. What it writes is a proposal:
// vga_ptdlg_check_existing_dlc and vga_ptdlg_fill_vcb check the fields again.
void vga_ptdlg_get_numbers(VGA_NODE *node, VGA_PTDLG_DESC *desc) {
  const V0_CARD_TYPE *card = card_of(desc);
  if (node == nullptr || card == nullptr) return;
  V0_ASSERT(card->platform == gvga_platform);
  VGA_PORT_DESC &pt = desc->pt_hdr;
  // The adapter typed: its first three characters.
  char typed_text[4];
  vga_kit_get_text(pt.adapter_number, typed_text, 3, '\0');
  typed_text[3] = '\0';
  NB_ULONG typed = 0;
  const bool has_typed = vga_read_decimal(typed_text, &typed) == 1;
  // Three digits can exceed the adapter range of 0 to 255, so the number is brought back into it:
  // 300 becomes 44.
  if (has_typed) typed %= 256;
  NB_USHORT free = 0;
  NB_ULONG number = 0;
  if (has_typed) {
    for (VGA_DLC *d = first<VGA_DLC>(node->dlc_tree); d; d = next<VGA_DLC>(d->leaf)) {
      if (vga_ptdlg_dlc_adapter(d) != typed || !vga_ptdlg_dlc_of_card(d, card) || !vga_ptdlg_compatible(desc, d))
        continue;
      number = vga_ptdlg_free_port_number(d, card->max_ports, &free);
      // A full DLC is passed over, not reported; the search goes on with the others.
      if (!free) continue;
      vga_ptdlg_set_dlc(desc, d);
      set_number(pt.adapter_number, typed);
      set_number(pt.port_number, number);
      return;
    }
  }
  // Any DLC from before is dropped first, so that when nothing is found below the dialog is left
  // without one and a new DLC gets defined.
  vga_ptdlg_set_dlc(desc, nullptr);
  for (VGA_DLC *d = first<VGA_DLC>(node->dlc_tree); d; d = next<VGA_DLC>(d->leaf)) {
    if (!vga_ptdlg_dlc_of_card(d, card) || !vga_ptdlg_compatible(desc, d)) continue;
    number = vga_ptdlg_free_port_number(d, card->max_ports, &free);
    if (!free) continue;
    vga_ptdlg_set_dlc(desc, d);
    set_number(pt.adapter_number, vga_ptdlg_dlc_adapter(d));
    set_number(pt.port_number, number);
    return;
  }
  // No DLC takes it: the first adapter from the typed one that no DLC of
  // the card row has.
  NB_ULONG adapter = has_typed ? typed : 0;
  // Goes upwards without wrapping round and stops at 255 at the latest. With 3 typed and DLCs of
  // this card on 3 and 4 the proposal is 5. Adapters of other card rows do not count as taken.
  for (int tries = 0; tries < 256 && adapter < 255; ++tries) {
    bool taken = false;
    for (VGA_DLC *d = first<VGA_DLC>(node->dlc_tree); d && !taken; d = next<VGA_DLC>(d->leaf))
      taken = vga_ptdlg_dlc_of_card(d, card) && vga_ptdlg_dlc_adapter(d) == adapter;
    if (!taken) break;
    ++adapter;
  }
  set_number(pt.adapter_number, adapter);
  // The DLC is yet to be defined and has no ports, so the first number is free.
  set_number(pt.port_number, 0);
}

// ================================================================ the adapter and its DLC
NB_USHORT vga_ptdlg_check_existing_dlc(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step) {
  // Settles which DLC the port will use. 1 means go on: with a DLC set in the dialog, or with
  // none, in which case vga_ptdlg_before_define makes one, after removing the DLC in
  // step->replace_dlc if that is set. 0 means stop, after a message unless the node or card row is
  // missing.
  VGA_PORT_DESC &pt = desc->pt_hdr;
  VGA_NODE *node = vga_ptdlg_node(desc);
  const V0_CARD_TYPE *card = card_of(desc);
  if (node == nullptr || card == nullptr) return 0;
  // The field is read only when the step comes from a button press. Other passes use the value
  // kept in desc->want, so typing while verbs are under way does not change what is being defined.
  if (step->press) {
    NB_ULONG adapter = 0;
    if (!vga_check_field(box(desc), pt.adapter_number, 0, 255, VMSG(1015), "nocardnum", VMSG(1002), "badcardnum",
                         &adapter))
      return 0;
    desc->want.adapter = adapter;
  }
  const NB_ULONG adapter = desc->want.adapter;
  VGA_DLC *dlc = vga_ptdlg_dlc(desc);
  // The DLC already chosen is kept while its adapter, card and details all still fit; a change of
  // any of them leads to a new search.
  if (dlc && vga_ptdlg_dlc_adapter(dlc) == adapter && vga_ptdlg_dlc_of_card(dlc, card) &&
      vga_ptdlg_compatible(desc, dlc))
    return 1;
  vga_ptdlg_set_dlc(desc, nullptr);
  VGA_PORT *port = vga_ptdlg_port(desc);
  // Looks at the node's DLCs with this adapter and card. A compatible one is taken at once; one
  // that differs in LAN type or UDP ports has to be replaced, refused or passed by.
  for (VGA_DLC *d = first<VGA_DLC>(node->dlc_tree); d; d = next<VGA_DLC>(d->leaf)) {
    if (vga_ptdlg_dlc_adapter(d) != adapter || !vga_ptdlg_dlc_of_card(d, card)) continue;
    if (vga_ptdlg_compatible(desc, d)) {
      vga_ptdlg_set_dlc(desc, d);
      return 1;
    }
    const NB_USHORT impl = dlc_impl(d);
    NB_USHORT message = 0;
    const char *help_key = nullptr;
    if (impl == 6 || impl == 11) {
      message = has_link_stations(port) ? VMSG(353) : VMSG(415);
      // For IP this branch is entered only when the port has link stations, so it ends in the
      // message below and not in a replacement.
      help_key = has_link_stations(port) ? "cantchangeporthasls" : "adaplan";
    } else if (impl == 20 && has_link_stations(port)) {
      message = VMSG(1062), help_key = "cantchangeporthasls";
    } else {
      continue;  // an IP DLC with other UDP ports: another is defined
    }
    // It is replaced when no other port needs it.
    const NB_USHORT others = port_count(d, port);
    const bool carries_port = port != nullptr && port->parent == d;
    if (others == 0 && !has_link_stations(port)) {
      step->replace_dlc = d->corr;
      if (carries_port) step->delete_port = 1;
      continue;
    }
    vga_display_error_dialog(box(desc), message, help_key, nullptr, 0, "i", static_cast<int>(adapter));
    focus(pt.adapter_number);
    return 0;
  }
  return 1;
}

// ================================================================ DEFINE_DLC
std::size_t vga_ptdlg_set_def_data(unsigned char *head, unsigned char *data, const VGA_PTDLG_DESC *desc,
                                   NB_ULONG adapter) {
  // Fills the two parts of a DEFINE_DLC: head, the fixed part, and data, the implementation's own
  // part, whose length is returned (0 without a card row). Only some bytes are written, so both
  // must come in zeroed, and data needs room for the longest case, 88 bytes.
  const V0_CARD_TYPE *card = vga_ptdlg_card(desc->pt_hdr.card_index);
  if (card == nullptr) return 0;
  std::size_t length = 36;
  NB_UCHAR variant = 0;
  VU16<0>::set(data, card->impl_type);
  VU32<4>::set(data, card->card_type);
  VU32<8>::set(data, adapter);
  switch (card->impl_type) {
    case 1:  // SDLC
      length = 88;
      VU16<36>::set(data, 4);
      data[38] = 1;
      VU16<40>::set(data, 44);
      VU16<44>::set(data, 44);
      VU16<46>::set(data, card->max_ports);
      break;
    case 5:  // token ring
      length = 72;
      VU16<36>::set(data, 5);
      break;
    case 6:  // Ethernet
      length = 72;
      variant = 4;
      // Here the LAN type takes two bytes, for implementation 11 one byte at 38.
      // vga_ptdlg_compatible makes the same distinction when it compares a stored DLC with the
      // dialog.
      VU16<36>::set(data, desc->pt_hdr.lan_type);
      break;
    case 11:  // Ethernet (the other implementation): its LAN type is a byte
      length = 72;
      variant = 4;
      data[38] = static_cast<unsigned char>(desc->pt_hdr.lan_type);
      break;
    case 15:  // X.25
      length = 36;
      break;
    case 18:  // MPC
      length = 72;
      variant = 2;
      data[38] = 0;
      break;
    case 20:  // IP
      length = 52;
      variant = 4;
      // Five two-byte ports at 36, 38, 40, 42 and 44, so the single bytes that follow start at 46.
      for (int i = 0; i < 5; ++i) VU16<0>::set(data + 36 + 2 * i, desc->pt_hdr.udp_ports[i]);
      data[46] = 6;
      data[47] = 6;
      data[48] = 4;
      data[49] = 2;
      data[50] = 1;
      break;
    default:  // a card of another platform: its adapter alone
      break;
  }
  head[52] = 0;
  head[68] = card->protocol;
  head[69] = 1;
  head[70] = variant;
  // The length in the head must equal the number of data bytes the caller appends, so both come
  // from the same variable.
  VU16<82>::set(head, static_cast<NB_USHORT>(length));
  return length;
}

// ================================================================ DEFINE_PORT's common fields
NB_USHORT vga_ptdlg_get_template_name(const VGA_NODE *node, char out[8]) {
  // Works as vga_ptdlg_default_port_name does, but among the node's DSPU templates. On failure it
  // clears out to zeros, so the caller must test the result before using the name.
  const char *prefix = vga_msg(VMSG(1005));
  for (int n = 0; n < 1000; ++n) {
    char text[32];
    nb_sprintf(text, sizeof text, "%s%d", prefix, n);
    if (std::strlen(text) > 8) continue;
    char name[8];
    pad8(name, text);
    if (ntl_avl_find(const_cast<NTL_AVL_TREE *>(&node->dspu_template_tree), name) == nullptr) {
      std::memcpy(out, name, 8);
      return 1;
    }
  }
  std::memset(out, 0, 8);
  return 0;
}

NB_USHORT vga_ptdlg_fill_vcb(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step) {
  // Writes the fields common to all port kinds into step->block. The family's own fields, the BTU
  // sizes above all, must be there already, because the last check reads them from the block. What
  // the widgets hold is taken into desc->want on a press and used from there on other passes. 0
  // stops the sequence; the block is not freed here.
  VGA_PORT_DESC &pt = desc->pt_hdr;
  VGA_PTDLG_VALUES &want = desc->want;
  VGA_NODE *node = vga_ptdlg_node(desc);
  const V0_CARD_TYPE *card = card_of(desc);
  if (node == nullptr || card == nullptr) return 0;
  unsigned char *b = step->block;
  VGA_DLC *dlc = vga_ptdlg_dlc(desc);
  VGA_PORT *port = vga_ptdlg_port(desc);
  // 1. The DLC.
  if (dlc) {
    V0_ASSERT(vga_ptdlg_dlc_of_card(dlc, card));
    // Without a DLC the name stays unset. That block is not sent: vga_ptdlg_before_define asks for
    // DEFINE_PORT only once the dialog has a DLC.
    std::memcpy(b + kDlcName, dlc->name, 8);
  }
  // 2. The port number.
  const NB_USHORT most = card->max_ports;
  // The port being changed is not counted, so a port on a full DLC can still be edited: with room
  // for one port, held by this one, the count is 0.
  if (dlc && most != 0 && port_count(dlc, port) >= most) {
    vga_display_error_dialog(box(desc), VMSG(1017), "nofreeportnum", nullptr, 0, "i i",
                             static_cast<int>(vga_ptdlg_dlc_adapter(dlc)), static_cast<int>(most));
    return 0;
  }
  NB_ULONG number = 0;
  // max_ports decides where the number comes from: above 1 the user types it, at 1 it is 0, and at
  // 0 there is no limit and the number is chosen below.
  if (most > 1) {
    if (step->press) {
      char text[6];
      vga_kit_get_text(pt.port_number, text, 5, '\0');
      text[5] = '\0';
      if (vga_read_decimal(text, &want.port_number) == 0) {
        vga_display_error_dialog(box(desc), VMSG(1016), "badportnum", nullptr, 0, "i i", 0, most - 1);
        focus(pt.port_number);
        return 0;
      }
    }
    number = want.port_number;
  }
  if (most != 0) {
    // Valid numbers run from 0 to most - 1, so with 16 ports 15 is the highest.
    if (number >= most) {
      vga_display_error_dialog(box(desc), VMSG(1014), "badportnum", nullptr, 0, "i i", 0, most - 1);
      focus(pt.port_number);
      return 0;
    }
    // A number may be used once per DLC; the port itself is left out, so that an unchanged number
    // passes. A DLC yet to be defined has nothing to clash with.
    for (VGA_PORT *p = dlc ? first<VGA_PORT>(dlc->port_tree) : nullptr; p; p = next<VGA_PORT>(p->leaf)) {
      if (p != port && vga_ptdlg_port_number(p) == number) {
        vga_display_error_dialog(box(desc), VMSG(1007), "badportnum", nullptr, 0, "cs", 8, p->name);
        focus(pt.port_number);
        return 0;
      }
    }
  } else if (dlc) {
    if (step->press) {
      // Noted at the press because a later pass may find no port any more: once the old port is
      // deleted, vga_ptdlg_common_answer clears the dialog's pointer to it.
      want.keep_number = port != nullptr ? 1 : 0;
      want.port_number = port != nullptr ? vga_ptdlg_port_number(port) : 0;
    }
    if (want.keep_number) {
      // A changed port keeps its number, also when it is defined anew under
      // another name.
      number = want.port_number;
    } else {
      NB_USHORT found = 0;
      // With limit 0 the search ends at a free number, so found needs no test.
      number = vga_ptdlg_free_port_number(dlc, 0, &found);
    }
  }
  VU32<kPortNumber>::set(b, number);
  // 3. The name.
  if (step->press) {
    char text[9];
    vga_kit_get_text(pt.port_name, text, 8, '\0');
    text[8] = '\0';
    if (text[0] == '\0') {
      vga_display_error_dialog(box(desc), VMSG(1018), "noportdefname", nullptr, 0, "");
      focus(pt.port_name);
      return 0;
    }
    // Padded with blanks to 8, the form in which the node's tree is searched just below and in
    // which the verb carries it.
    vga_kit_copy_text(want.name, 8, text, ' ');
  }
  // Port names are unique across the node, not just within a DLC. Finding the dialog's own port
  // means the name was not changed.
  VGA_PORT *named = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, want.name));
  if (named != nullptr && named != port) {
    vga_display_error_dialog(box(desc), VMSG(1006), "dupportname", nullptr, 0, "");
    focus(pt.port_name);
    return 0;
  }
  // The name is the port's key, so a rename is done by deleting the port and defining it under the
  // new name. After the deletion port is null and this no longer asks for one.
  if (port != nullptr && std::memcmp(port->name, want.name, 8) != 0) step->delete_port = 1;
  std::memcpy(b + kPortName, want.name, 8);
  // 4. The DSPU template.
  VGA_DSPU_TEMPLATE &copy = desc->dspu_template;
  // A template without ranges counts as no template: the name is cleared and the byte that says
  // one is named is 0.
  if (copy.dslu_tree.first == nullptr) {
    std::memset(b + kTemplateName, 0, 8);
    b[kTemplateNamed] = 0;
  } else {
    if (blank_or_empty(copy.name, 8)) {
      char name[8];
      // The port's own name is tried first as the template's name. If a template already has it,
      // vga_ptdlg_get_template_name overwrites name with a free one; the message comes only when
      // that fails too.
      std::memcpy(name, want.name, 8);
      if (ntl_avl_find(&node->dspu_template_tree, name) != nullptr && !vga_ptdlg_get_template_name(node, name)) {
        // No template name is free: nothing is sent under an empty one.
        vga_display_error_dialog(box(desc), VMSG(1466), "notemplatename", nullptr, 0, "");
        return 0;
      }
      // The name is kept in the copy and in its stored data, so later passes and the template's
      // own verb use the same name that the port refers to.
      std::memcpy(copy.name, name, 8);
      VGA_DSPU_TEMPLATE_ENTRY::template_name::set(copy.vcb, name);
    }
    std::memcpy(b + kTemplateName, copy.name, 8);
    b[kTemplateNamed] = 1;
  }
  // 5. The description and the activation.
  if (step->press) {
    std::memset(want.description, 0, sizeof want.description);
    // One byte less than the 32 between the description and the activation byte, so the last stays
    // zero.
    vga_kit_get_text(pt.description, want.description, 31, '\0');
    want.init_active = XmToggleButtonGetState(pt.init_active) ? 1 : 0;
  }
  std::memcpy(b + kDescription, want.description, sizeof want.description);
  b[kInitActive] = want.init_active;
  // 6. Implicit HPR: each toggle only while it is managed.
  if (step->press) {
    want.hpr_read = XtIsManaged(pt.implicit_hpr_support) ? 1 : 0;
    want.hpr_support = XmToggleButtonGetState(pt.implicit_hpr_support) ? 1 : 0;
    want.hpr_lle_read = XtIsManaged(pt.implicit_hpr_link_lvl_error) ? 1 : 0;
    want.hpr_lle = XmToggleButtonGetState(pt.implicit_hpr_link_lvl_error) ? 1 : 0;
  }
  // A toggle that is not managed does not apply to this kind of port, and the byte the block
  // already holds is left. The link-level error toggle is merely unmapped while HPR support is
  // off, so it still counts as managed and its value is sent.
  if (want.hpr_read) b[kHprSupport] = want.hpr_support;
  if (want.hpr_lle_read) b[kHprLle] = want.hpr_lle;
  // 7. Implicit HPR needs BTUs of 768 at least.
  if (b[kHprSupport] == 1 && (VU16<kMaxBtu>::get(b) < kHprBtu || VU16<kImplicitMaxBtu>::get(b) < kHprBtu)) {
    // Either size below 768 is enough to refuse, so 767 in one field fails whatever the other
    // holds. The test uses the byte in the block and so also covers a value the toggle did not
    // supply.
    vga_display_error_dialog(box(desc), VMSG(1019), "porthprbtusize", nullptr, 0, "i", static_cast<int>(kHprBtu));
    focus(pt.implicit_hpr_support);
    return 0;
  }
  return 1;
}

// ================================================================ DSPU templates
void vga_ptdlg_build_dspu_template(VGA_DSPU_TEMPLATE *copy, const VGA_DSPU_TEMPLATE *stored,
                                   NB_USHORT leave_name_empty, NB_USHORT with_list) {
  // Empties the copy: its ranges (and list) go.
  if (copy->dslu_tree.compare != nullptr) vga_delete_vga_dspu_template(copy, nullptr, copy->with_root);
  // A null compare marks a copy that was not yet initialised and has nothing to free. From here on
  // it is set, so the next rebuild frees what this one puts in.
  ntl_avl_init_tree(&copy->dslu_tree, vga_compare_byte);
  copy->with_root = 0;
  // with_root records whether the viewer list was really set up; the next rebuild passes it on
  // when it deletes the copy.
  if (with_list && vga_viewer_init_root(&copy->viewer_root)) copy->with_root = 1;
  std::memset(copy->name, 0, sizeof copy->name);
  std::memset(copy->vcb, 0, sizeof copy->vcb);
  // Even an empty copy carries its own length. With a stored template the whole block is
  // overwritten below.
  VGA_DSPU_TEMPLATE_ENTRY::overlay_size::set(copy->vcb, VGA_DSPU_TEMPLATE_ENTRY::size);
  copy->parent = stored ? stored->parent : nullptr;
  if (stored == nullptr) return;
  std::memcpy(copy->vcb, stored->vcb, sizeof copy->vcb);
  // The name is left out in both places, the stored data and copy->name, so that
  // vga_ptdlg_fill_vcb sees a blank name and picks a new one.
  if (leave_name_empty) {
    std::memset(VGA_DSPU_TEMPLATE_ENTRY::template_name::ptr(copy->vcb), 0, 8);
  } else {
    std::memcpy(copy->name, stored->name, sizeof copy->name);
  }
  for (VGA_DSLU_TEMPLATE *r = first<VGA_DSLU_TEMPLATE>(const_cast<VGA_DSPU_TEMPLATE *>(stored)->dslu_tree); r;
       r = next<VGA_DSLU_TEMPLATE>(r->leaf)) {
    // Each range becomes a new record of the copy, so editing or deleting it leaves the stored
    // template alone.
    VGA_DSLU_TEMPLATE *range = vga_init_vga_dslu_template(copy, r->vcb);
    // Without memory the copy would be incomplete, and defining it would lose ranges; hence the
    // fatal exit.
    if (range == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    vga_insert_vga_dslu_template(range, copy, with_list);
  }
}

// Builds DEFINE_DSPU_TEMPLATE from the dialog's copy: a fixed part followed by one block of
// range_len bytes for each range. Three ranges make T::size + 3 * range_len bytes. Null when no
// memory is left; otherwise the verb is the caller's to send.
unsigned char *vga_ptdlg_build_template_verb(const VGA_DSPU_TEMPLATE *copy, std::size_t *size) {
  using T = VGA_DEF_DSPU_TEMPLATE_LAYOUT;
  using E = VGA_DSPU_TEMPLATE_ENTRY;
  std::size_t n = 0;
  for (VGA_DSLU_TEMPLATE *r = first<VGA_DSLU_TEMPLATE>(const_cast<VGA_DSPU_TEMPLATE *>(copy)->dslu_tree); r;
       r = next<VGA_DSLU_TEMPLATE>(r->leaf))
    ++n;
  // The capped count is used for the size, for num_ranges and for the loop that copies, so the
  // loop cannot write past the end of the verb.
  if (n > T::max_ranges) n = T::max_ranges;
  *size = T::size + T::range_len * n;
  unsigned char *b = vga_new_verb(NAP_DEFINE_DSPU_TEMPLATE, *size);
  if (b == nullptr) return nullptr;
  b[2] = 0;
  T::template_name::set(b, copy->name);
  // What the copy holds of the template's own definition travels back: its
  // description, the bytes after it and its number of instances.
  std::memcpy(T::part_20::ptr(b), E::description::ptr(copy->vcb), T::part_20::width);
  std::memcpy(T::part_52::ptr(b), E::def_42::ptr(copy->vcb), T::part_52::width);
  T::modify_existing::set(b, 0);
  T::max_instance::set(b, E::max_instance::get(copy->vcb));
  T::num_ranges::set(b, static_cast<NB_USHORT>(n));
  std::size_t i = 0;
  for (VGA_DSLU_TEMPLATE *r = first<VGA_DSLU_TEMPLATE>(const_cast<VGA_DSPU_TEMPLATE *>(copy)->dslu_tree);
       r && i < n; r = next<VGA_DSLU_TEMPLATE>(r->leaf), ++i)
    std::memcpy(b + T::range_offset + i * T::range_len, r->vcb, T::range_len);
  return b;
}

NB_USHORT vga_issue_def_dspu_template(VGA_NODE *node, VGA_PTDLG_DESC *desc, VGA_COMPLETION_PROC proc) {
  // The dialog's correlator goes with the verb, so that the answer can be matched to the dialog. 0
  // when the verb could not be built or sent.
  std::size_t size = 0;
  unsigned char *b = vga_ptdlg_build_template_verb(&desc->dspu_template, &size);
  if (b == nullptr) return 0;
  return vga_send_verb(b, node->nof_target, vga_kit_corr(&desc->def), proc);
}

NB_USHORT vga_del_unused_dspu_template(VGA_PORT *port, VGA_PTDLG_DESC *desc, VGA_COMPLETION_PROC proc,
                                       NB_USHORT *failed) {
  *failed = 0;
  // Deletes the port's template if no other port of the node uses it. The result has three
  // meanings: 1, a verb is on its way and the caller must wait; 0 with failed clear, nothing to
  // do; 0 with failed set, the verb could not be sent.
  VGA_DSPU_TEMPLATE *tmpl = port ? port->template_ : nullptr;
  VGA_NODE *node = port ? vga_port_node(port) : nullptr;
  if (tmpl == nullptr || node == nullptr) return 0;
  // Templates belong to the node, so all its ports are walked through node_leaf, not just those of
  // one DLC.
  for (VGA_PORT *p = first<VGA_PORT>(node->port_tree); p; p = next<VGA_PORT>(p->node_leaf)) {
    // Another port still names it: it stays, and so does this port's link
    // until its define has succeeded.
    if (p != port && p->template_ == tmpl) return 0;
  }
  using T = VGA_DEL_DSPU_TEMPLATE_LAYOUT;
  unsigned char *b = vga_new_verb(NAP_DELETE_DSPU_TEMPLATE, T::size);
  if (b != nullptr) T::template_name::set(b, tmpl->name);
  if (b == nullptr || !vga_kit_queued(&desc->def, vga_send_verb(b, node->nof_target, vga_kit_corr(&desc->def), proc))) {
    *failed = 1;
    return 0;
  }
  return 1;
}

// ================================================================ the sequence
VGA_PTDLG_NEXT vga_ptdlg_before_define(VGA_PTDLG_DESC *desc, VGA_PTDLG_STEP *step, VGA_COMPLETION_PROC proc) {
  // Does the next piece of work that must come before DEFINE_PORT, one verb for each call, and is
  // called again after each answer with the state read afresh. Changing the LAN type of the only
  // port on an active DLC takes, if all succeeds, DELETE_PORT, STOP_DLC, DELETE_DLC and
  // DEFINE_DLC, and then DEFINE_PORT is asked for. The order matters: a port goes before the DLC
  // it sits on, and a DLC is stopped before it is deleted.
  VGA_NODE *node = vga_ptdlg_node(desc);
  VGA_PORT *port = vga_ptdlg_port(desc);
  VGA_DLC *dlc = vga_ptdlg_dlc(desc);
  const V0_CARD_TYPE *card = card_of(desc);
  // Each way out except DEFINE_PORT frees the port's block, so a later pass has to fill a new one.
  // The pointer is cleared so that nobody frees it twice.
  auto stop = [&](VGA_PTDLG_NEXT next) {
    std::free(step->block);
    step->block = nullptr;
    return next;
  };
  if (node == nullptr || card == nullptr) return stop(VGA_PTDLG_REFUSED);
  // A port that must go first but has link stations.
  if (step->delete_port && has_link_stations(port)) {
    // Picks the wording: 408 when the port stays on its DLC, as after a rename, 407 when it would
    // move to another or a new one.
    const bool keeps_dlc = dlc != nullptr && port->parent == dlc;
    vga_display_error_dialog(box(desc), keeps_dlc ? VMSG(408) : VMSG(407), "cantchangeporthasls", nullptr, 0, "");
    return stop(VGA_PTDLG_REFUSED);
  }
  // The template the changed port no longer uses.
  if (port != nullptr && port->template_ != nullptr && desc->dspu_template.dslu_tree.first == nullptr) {
    // This has to come before the port is deleted, because the template is found through the
    // port's own link to it.
    NB_USHORT failed = 0;
    if (vga_del_unused_dspu_template(port, desc, proc, &failed)) return stop(VGA_PTDLG_WAIT);
    if (failed) return stop(VGA_PTDLG_FAILED);
  }
  // The port goes first (its template is defined again after it).
  if (step->delete_port && port != nullptr) {
    if (!vga_kit_queued(&desc->def, vga_issue_del_port(port, vga_kit_corr(&desc->def), proc)))
      return stop(VGA_PTDLG_FAILED);
    // Set so that the template is defined after the port even if the user did not touch its
    // ranges.
    desc->templates_changed = 1;
    return stop(VGA_PTDLG_WAIT);
  }
  // The DLC it replaces: stopped while active, then deleted.
  if (VGA_DLC *old = vga_kit_record<VGA_DLC>(step->replace_dlc)) {
    V0_ASSERT(dlc == NULL);
    // An active DLC gets a stop first and its deletion comes in a later pass; one in state 0 is
    // deleted straight away.
    const bool active = old->vcb_size > D::state::off && D::state::get(old->vcb) != 0;
    const NB_USHORT queued = active ? vga_issue_stop_dlc(old, proc, vga_kit_corr(&desc->def))
                                    : vga_issue_del_dlc(old, vga_kit_corr(&desc->def), proc);
    if (!vga_kit_queued(&desc->def, queued)) return stop(VGA_PTDLG_FAILED);
    return stop(VGA_PTDLG_WAIT);
  }
  // Nothing is left to prepare. The block is kept, since the caller now sends it.
  if (dlc != nullptr) return VGA_PTDLG_DEFINE_PORT;
  // A new DLC.
  char name[8];
  if (!vga_ptdlg_get_default_adapter_name(node, name, card->protocol, desc->want.adapter)) {
    vga_display_error_dialog(box(desc), VMSG(1465), "nodlcname", nullptr, 0, "i",
                             static_cast<int>(desc->want.adapter));
    return stop(VGA_PTDLG_REFUSED);
  }
  using L = VGA_DEF_DLC_LAYOUT;
  // Zeroed because vga_ptdlg_set_def_data writes only the fields that matter; 88 is its longest
  // data part.
  unsigned char head[L::size] = {};
  unsigned char data[88] = {};
  const std::size_t length = vga_ptdlg_set_def_data(head, data, desc, desc->want.adapter);
  unsigned char *b = vga_new_verb(NAP_DEFINE_DLC, L::size + length);
  if (b == nullptr) return stop(VGA_PTDLG_FAILED);
  // The first two bytes hold the opcode that vga_new_verb has set, so the copy starts after them.
  // The DLC's name is set afterwards, or the copy would overwrite it.
  std::memcpy(b + 2, head + 2, L::size - 2);
  L::dlc_name::set(b, name);
  std::memcpy(b + L::var_offset, data, length);
  if (!vga_kit_queued(&desc->def, vga_send_verb(b, node->nof_target, vga_kit_corr(&desc->def), proc)))
    return stop(VGA_PTDLG_FAILED);
  return stop(VGA_PTDLG_WAIT);
}

NB_USHORT vga_ptdlg_common_answer(VGA_PTDLG_DESC *desc, VGA_NODE *node, VGA_WORK *work) {
  // Takes the answers to the preparing verbs into the stored records and the dialog, and returns
  // 1; with any other opcode it returns 0 and leaves the answer to the caller. desc may be null
  // when the dialog has gone: the records are updated all the same.
  const NB_USHORT opcode = static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->opcode;
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  switch (opcode) {
    case NAP_STOP_DLC: {
      char name[8];
      // The name is padded to the 8-byte key of the DLC tree, whatever the width of the verb's
      // field.
      std::memset(name, ' ', sizeof name);
      std::memcpy(name, VGA_STOP_DLC_LAYOUT::dlc_name::ptr(b),
                  VGA_STOP_DLC_LAYOUT::dlc_name::width < 8 ? VGA_STOP_DLC_LAYOUT::dlc_name::width : 8);
      if (node != nullptr) {
        if (VGA_DLC *dlc = static_cast<VGA_DLC *>(ntl_avl_find(&node->dlc_tree, name)))
          vga_process_stop_dlc(dlc, work->vcb);
      }
      return 1;
    }
    case NAP_DEFINE_DLC: {
      // Stays null when no DLC came out of the answer; the dialog then has none, and DEFINE_PORT
      // is not reached.
      VGA_DLC *dlc = nullptr;
      if (node != nullptr) vga_process_def_dlc(work, node, &dlc);
      if (desc != nullptr) vga_ptdlg_set_dlc(desc, dlc);
      return 1;
    }
    case NAP_DELETE_DLC:
      if (node != nullptr) vga_process_del_dlc(work, node);
      // The dialog lets go of the deleted DLC, so the next pass looks for or defines another.
      if (desc != nullptr) vga_ptdlg_set_dlc(desc, nullptr);
      return 1;
    case NAP_DELETE_PORT:
      if (node != nullptr) vga_process_del_port(work, node);
      if (desc != nullptr) desc->def.common.parent_item = nullptr;  // defined again as a new port
      return 1;
    case NAP_DELETE_DSPU_TEMPLATE:
      if (node != nullptr) vga_process_del_dspu_template(work, node);
      return 1;
    default: return 0;
  }
}

void vga_ptdlg_failed(const VGA_KIT_ANSWER &a, VGA_WORK *work) {
  // A state check with one of these two secondary codes gets its own message. Other failures, and
  // those whose dialog is gone, take the kit's common path.
  const VERB_CONTROL_BLOCK *h = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const bool active = h->primary_rc == VGA_RC_STATE_CHECK &&
                      (h->secondary_rc == 0x6A100000u || h->secondary_rc == 0x0E100000u);
  if (a.desc == nullptr || !active) {
    vga_kit_chain_failed(a, work);
    return;
  }
  vga_display_error_dialog(&a.desc->common, VMSG(406), "smconn", nullptr, 0, "");
  // The dialog stays open after the message: a waiting cancel is dropped and the chain ended, so
  // that the user can try again.
  a.desc->cancel_waiting = 0;
  vga_kit_end(a.chain);
}

void vga_ptdlg_finish(VGA_PTDLG_DESC *desc, VGA_NODE *node, VGA_PORT *port) {
  // After DEFINE_PORT has succeeded there are three cases: OK closes the dialog, Apply in a
  // new-port dialog prepares the next port, and Apply on an existing port reloads the dialog from
  // the record.
  if (desc->def.apply_flag == 0) {
    set_text(desc->pt_hdr.adapter_number, "");  // the dialog closes
  } else if (desc->def.new_flag) {
    // The next new port.
    vga_ptdlg_get_default_name(desc);
    // The port just defined is already in the tree, so the numbers move on: after port 0 on an
    // adapter that takes several, 1 is offered on the same adapter.
    vga_ptdlg_get_numbers(node, desc);
  } else if (port != nullptr) {
    // The dialog now shows the port as defined.
    desc->def.common.parent_item = port;
    // A rename or a move replaces the port's record, so the links in both directions are set again
    // here.
    port->gui_data.dialog = &desc->def.common;
    // Takes the data as stored with the port, so that the next Apply starts from what is really
    // defined.
    std::memcpy(desc->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
  }
  // The selection, the scrolling and the buttons concern the node window and are skipped while it
  // is not open.
  if (port != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_nodew_port_select(port, 0, 0);
    vga_viewer_set_view(&port->viewer, &node->connectivity_viewer_root);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// ================================================================ install
namespace {
// Ties the callback names used in the dialog layouts to their functions. A callback declared in
// vgaptcb.h needs its row here to be found by name.
const VGA_CALLBACK_ROW port_callbacks[] = {
    VGA_CB(vga_ptdlg_toggle_hpr_support), VGA_CB(vga_ls_adv_toggle_hpr_support), VGA_CB(vga_ls_act_menu),
    VGA_CB(vga_ls_toggle), VGA_CB(vga_ls_port_select), VGA_CB(vga_ls_node_select), VGA_CB(vga_ls_appn_menu),
    VGA_CB(vga_ls_type_menu), VGA_CB(vga_ls_cp_name_change), VGA_CB(vga_ls_adv_cp_cp_sess),
    VGA_CB(vga_ls_adv_xid_toggle), VGA_CB(vga_ls_adv_verify_cp_toggle), VGA_CB(vga_ls_port_changed),
    VGA_CB(vga_dslu_template_add), VGA_CB(vga_dslu_template_delete), VGA_CB(vga_dslu_template_modify),
    VGA_CB(vga_dslu_template_copy), VGA_CB(vga_dslu_template_disarm), VGA_CB(vga_ptadv_focus),
};
}  // namespace

// Called once at start-up, before any of these dialogs is opened. A new port or link station
// dialog needs its install call added here.
void vga_install_ports() {
  vga_install_ls_routing_dialog();
  vga_install_ls_dialogs();
  vga_install_llc2_port_dialog();
  vga_install_sdlc_port_dialog();
  vga_install_sdlc_ls_dialog();
  vga_install_ptadv();
  vga_install_ladvp_dialog();
  vga_install_ladvl_dialog();
  vga_install_pu_dialog();
  vga_install_lulid_dialog();
  vga_install_lulia_dialog();
  vga_install_qllc_port_dialog();
  vga_install_qadvp_dialog();
  vga_install_qadvl_dialog();
  vga_install_sadvp_dialog();
  vga_install_sadvl_dialog();
  vga_install_chnl_port_dialog();
  vga_install_cadvp_dialog();
  vga_install_chnl_ls_dialog();
  vga_install_cadvl_dialog();
  vga_install_ip_port_dialog();
  vga_install_iadvp_dialog();
  vga_install_ip_ls_dialog();
  vga_install_iadvl_dialog();
  // The count is taken from the array itself, so a new row needs no other change.
  vga_add_common_callbacks(port_callbacks, static_cast<NB_USHORT>(sizeof port_callbacks / sizeof port_callbacks[0]));
}
