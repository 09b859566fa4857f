// The node context-add dialog (vganctxd.h).
#include "vga/windows/vganctxd.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstring>

#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kLuOnLinkStation = VMSG(661),
  kLuUseOfLinkStation = VMSG(663),
  kLuOnPu = VMSG(662),
  kLuUseOfPu = VMSG(664),
  kDownstreamLuOnLinkStation = VMSG(656),
  kPrimaryLu0OnLine = VMSG(666),
  kLinkStationOnPort = VMSG(659),
  kLinkStation = VMSG(657),
  kLuNeedsPu = VMSG(660),
  kPrimaryLu0NeedsLine = VMSG(665),
  kLinkStationOnPortList = VMSG(658),
  kTitle = VMSG(667),
};

// One per node while it is open. It keeps correlators of the records instead of pointers, because
// a record can go away before OK is pressed; OK looks each one up again and refuses with a box
// when it is gone.
struct VGA_NCTXD_DESC {
  VGA_DIALOG_DESC common;  // parent item: the node
  NB_ULONG card_type;      // the chosen row of v0_card_types
  NB_USHORT single;        // 1 when opened for one kind only
  NB_ULONG port, local_pu, down_pu, primary_line;  // handles of the records the choice uses, 0 for none
  NB_ULONG node_corr;
  Widget port_rc, port_button, ls_rc, ls_button, dlur_pu_button, deplu_button, prim_lu0_button, prim_line_button,
      lu_rc, lu_use_menu, lu_use_label, card_type_menu, card_type_pane, port_list_pane, port_list_menu,
      lu_use_3270_display, lu_use_3270_printer, lu_use_rje, lu_use_lua, lu_use_appc;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_NCTXD_DESC, port_rc, "PortrowColumn"),
    VGA_BIND(VGA_NCTXD_DESC, port_button, "PortButton"),
    VGA_BIND(VGA_NCTXD_DESC, ls_rc, "LSrowColumn"),
    VGA_BIND(VGA_NCTXD_DESC, ls_button, "LSButton"),
    VGA_BIND(VGA_NCTXD_DESC, dlur_pu_button, "DlurPUButton"),
    VGA_BIND(VGA_NCTXD_DESC, deplu_button, "LUButton"),
    VGA_BIND(VGA_NCTXD_DESC, prim_lu0_button, "PrimLUButton"),
    VGA_BIND(VGA_NCTXD_DESC, prim_line_button, "PrimLineButton"),
    VGA_BIND(VGA_NCTXD_DESC, lu_rc, "LURowColumn"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_menu, "LUList"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_label, "LULabel"),
    VGA_BIND(VGA_NCTXD_DESC, card_type_menu, "CardList"),
    VGA_BIND(VGA_NCTXD_DESC, card_type_pane, "CardListPane"),
    VGA_BIND(VGA_NCTXD_DESC, port_list_pane, "PortListPane"),
    VGA_BIND(VGA_NCTXD_DESC, port_list_menu, "PortList"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_3270_display, "LUList3270Display"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_3270_printer, "LUList3270Printer"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_rje, "LUListRJE"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_lua, "LUListLUA"),
    VGA_BIND(VGA_NCTXD_DESC, lu_use_appc, "LUListAPPC"),
};

VGA_NCTXD_DESC *nctxd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_NCTXD_DESC>(dialog, VGA_UID_NCTXD); }

// The toggles of which exactly one is set.
struct Toggles {
  Widget w[6];
};
// The order has no meaning, but the count must stay 6: the callers pass that number with the array
// to the kit. A new toggle needs a place here, a larger array and a new count in choose(),
// vga_nctxd_button() and vga_nctxd_ok().
Toggles toggles(const VGA_NCTXD_DESC *desc) {
  return {{desc->port_button, desc->ls_button, desc->dlur_pu_button, desc->deplu_button, desc->prim_lu0_button,
           desc->prim_line_button}};
}
void choose(VGA_NCTXD_DESC *desc, Widget toggle) {
  // Notify is False, so the toggle's own value-changed callbacks do not run; the other five are
  // settled by the kit call below.
  XmToggleButtonSetState(toggle, True, False);
  Toggles t = toggles(desc);
  vga_kit_one_of(toggle, t.w, 6);
}

void manage(Widget w, bool on) {
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
void sensitive(Widget w, bool on) { XtSetSensitive(w, on ? True : False); }
// A toggle shown with its indicator, or (the only choice) as a plain label.
void indicator(Widget toggle, bool on) {
  XtVaSetValues(toggle, XmNindicatorOn, on ? True : False, XmNfillOnSelect, on ? True : False, nullptr);
}

bool is_channel_kind(NB_UCHAR kind) {
  return kind == VGA_DLC_CHNL || kind == VGA_DLC_MPC || kind == VGA_DLC_MPC_PLUS;
}
// A port without an entry yields 0xFF in place of a link type, so that callers can compare or
// switch on the result without testing the entry first.
NB_UCHAR port_kind(const VGA_PORT *port) {
  return port->vcb ? VGA_PORT_ENTRY::dlc_type::get(port->vcb) : 0xFF;
}
// These two ports stand for the DLUR PUs and the primary lines in the node's tree. No link station
// can be added to them, so they are left out of the port list and do not enable the link station
// toggle.
bool is_placeholder(const VGA_NODE *node, const VGA_PORT *port) {
  return port == node->dlur_fake_port || port == node->primary_line_fake_port;
}

// The entry of the LU-use menu an existing LU stands for.
Widget lu_use_of(VGA_NCTXD_DESC *desc, const void *lu) {
  // This test comes first because the record may be read as a VGA_LU03 only when it is not an LU
  // 6.2. The models map back to the entries from which OK would make them: 3 gives the 3270
  // display, 129 the printer, 32 RJE, and a value such as 255 falls through to LUA.
  if (static_cast<const VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62) return desc->lu_use_appc;
  const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(static_cast<const VGA_LU03 *>(lu)->vcb);
  if (model == 32) return desc->lu_use_rje;
  if (model == 128 || model == 129) return desc->lu_use_3270_printer;
  if (model >= 2 && model <= 5) return desc->lu_use_3270_display;
  return desc->lu_use_lua;
}

// What the selection of the connectivity pane makes the context.
struct Context {
  Widget chosen = nullptr;
  VGA_PORT *port = nullptr;
  VGA_LOCAL_PU *local_pu = nullptr;
  VGA_DOWN_PU *down_pu = nullptr;
  VGA_PRIMARY_LINE *line = nullptr;
  bool lu_menu = true;  // the LU-use menu and label are shown for the LU context
};

// The LU context of a local PU, labelled by its link station or its name.
void local_pu_context(VGA_NCTXD_DESC *desc, Context *c, VGA_LOCAL_PU *pu) {
  c->local_pu = pu;
  if (pu->ls_entry != nullptr) {
    c->port = pu->ls_entry->parent;
    vga_kit_label(desc->deplu_button, kLuOnLinkStation, "cs", 8, pu->ls_entry->name);
    vga_kit_label(desc->lu_use_label, kLuUseOfLinkStation, "cs", 8, pu->ls_entry->name);
  } else {
    vga_kit_label(desc->deplu_button, kLuOnPu, "es", 8, VGA_PU_ENTRY::name::ptr(pu->vcb));
    vga_kit_label(desc->lu_use_label, kLuUseOfPu, "es", 8, VGA_PU_ENTRY::name::ptr(pu->vcb));
  }
}

void down_pu_context(VGA_NCTXD_DESC *desc, Context *c, VGA_DOWN_PU *pu) {
  c->down_pu = pu;
  // A downstream LU has no choice of use. Hiding the menu also carries information: OK looks at
  // whether the menu is managed to decide between the downstream PU and the local PU.
  c->lu_menu = false;
  if (pu->ls_entry != nullptr) {
    c->port = pu->ls_entry->parent;
    vga_kit_label(desc->deplu_button, kDownstreamLuOnLinkStation, "cs", 8, pu->ls_entry->name);
  } else {
    vga_kit_label(desc->deplu_button, kDownstreamLuOnLinkStation, "cs", 0, "");
  }
}

// Turns the one selected record into a default toggle and the parents a new record would need. It
// changes labels and the LU-use menu as it goes, so it has to run after fill_full() has reset
// them. With no selection, or a type not listed here, the port remains the default and all parents
// stay null.
Context context_of_selection(VGA_NCTXD_DESC *desc, VGA_NODE *node) {
  Context c;
  c.chosen = desc->port_button;
  VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = root->select_count > 0 ? vga_viewer_get_selection(root, &type) : nullptr;
  if (record == nullptr) return c;
  switch (type) {
    case VGA_VIEWER_PORT: {
      VGA_PORT *port = static_cast<VGA_PORT *>(record);
      if (port == node->dlur_fake_port) {
        c.chosen = desc->dlur_pu_button;
      } else if (port == node->primary_line_fake_port) {
        c.chosen = desc->prim_line_button;
      } else {
        c.chosen = desc->ls_button;
        c.port = port;
      }
      break;
    }
    case VGA_VIEWER_LS:
    case VGA_VIEWER_LS_FLAT: {
      VGA_LS *ls = static_cast<VGA_LS *>(record);
      c.port = ls->parent;
      const NB_UCHAR services = VGA_LS_ENTRY::dspu_services::get(ls->vcb);
      // A dynamic link station, one without a PU and one serving DLUR are not offered as the
      // parent of an LU, so another link station on the same port is suggested. The null test here
      // also protects the read of pu_type in the next branch.
      if (VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1 || ls->pu_entry == nullptr || services == NAP_DLUR) {
        c.chosen = desc->ls_button;
      } else if (services == VGA_DSPU_PU_CONCENTRATION || ls->pu_entry->pu_type == VGA_PU_TYPE_DOWN) {
        c.chosen = desc->deplu_button;
        down_pu_context(desc, &c, static_cast<VGA_DOWN_PU *>(ls->pu_entry));
      } else {
        c.chosen = desc->deplu_button;
        local_pu_context(desc, &c, static_cast<VGA_LOCAL_PU *>(ls->pu_entry));
      }
      break;
    }
    case VGA_VIEWER_LOCAL_PU:
      c.chosen = desc->deplu_button;
      local_pu_context(desc, &c, static_cast<VGA_LOCAL_PU *>(record));
      break;
    case VGA_VIEWER_LU03: {
      c.chosen = desc->deplu_button;
      const VGA_DEPLU *lu = static_cast<VGA_DEPLU *>(record);
      // The two LU records keep their parent in different members, so lu_type has to be checked
      // before either cast.
      VGA_LOCAL_PU *pu = lu->lu_type == VGA_DEPLU_TYPE_LU62 ? static_cast<const VGA_LU62 *>(record)->parent_pu
                                                            : static_cast<const VGA_LU03 *>(record)->parent;
      // An LU without a parent PU still names the LU toggle here, but fill_full() then makes that
      // toggle insensitive and falls back to the port.
      if (pu != nullptr) local_pu_context(desc, &c, pu);
      // Preselects the use of the selected LU, replacing the 3270 display entry that fill_full()
      // set before the call. Selecting a printer LU therefore offers another printer.
      XtVaSetValues(desc->lu_use_menu, XmNmenuHistory, lu_use_of(desc, record), nullptr);
      break;
    }
    case VGA_VIEWER_DOWN_LU: {
      VGA_DOWN_PU *pu = static_cast<VGA_DOWN_LU *>(record)->parent;
      VGA_LS *ls = pu ? pu->ls_entry : nullptr;
      // A downstream LU reached over a dynamic link station of PU concentration suggests a link
      // station on that port, in line with the VGA_VIEWER_LS case, which treats dynamic stations
      // the same way.
      if (pu != nullptr && VGA_PU_ENTRY::dspu_services::get(pu->vcb) == VGA_DSPU_PU_CONCENTRATION && ls != nullptr &&
          VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1) {
        c.chosen = desc->ls_button;
        c.port = ls->parent;
      } else if (pu != nullptr) {
        c.chosen = desc->deplu_button;
        down_pu_context(desc, &c, pu);
      }
      break;
    }
    case VGA_VIEWER_PRI_LINE:
    case VGA_VIEWER_PRI_LU0: {
      VGA_PRIMARY_LINE *line = type == VGA_VIEWER_PRI_LINE ? static_cast<VGA_PRIMARY_LINE *>(record)
                                                           : static_cast<VGA_PRIMARY_LU0 *>(record)->parent;
      c.chosen = desc->prim_lu0_button;
      c.line = line;
      // The port is the placeholder on purpose: fill_full() recognises it and keeps the link
      // station toggle insensitive while the line itself is the context.
      c.port = node->primary_line_fake_port;
      if (line != nullptr) {
        char name[15];
        // The stored name is 14 bytes with no terminator to rely on, so it is copied into 15 bytes
        // and ended before it is stripped and printed as a string.
        std::memcpy(name, line->name, 14);
        name[14] = '\0';
        vga_strip_spaces(name);
        vga_kit_label(desc->prim_lu0_button, kPrimaryLu0OnLine, "s", name);
      }
      break;
    }
    default:
      break;
  }
  return c;
}

bool node_has_ls_or_local_pu(const VGA_NODE *node) {
  return node->ls_tree.first != nullptr || node->local_pu_tree.first != nullptr;
}

// The full choice: every toggle by what the node offers, the default and
// the context by the selection.
void fill_full(VGA_NCTXD_DESC *desc, VGA_NODE *node) {
  indicator(desc->port_button, true);
  indicator(desc->ls_button, true);
  manage(desc->port_rc, true);
  manage(desc->ls_rc, true);
  manage(desc->lu_rc, true);
  manage(desc->port_list_menu, false);
  const unsigned char *definition = node->node_data + VGA_NODE_DATA_DEF_OFFSET;
  // DLUR PUs need all three: a nonzero limit in limits[3], DLUR support in the node's definition,
  // and a node type other than LEN. Otherwise the toggle is not shown at all.
  const bool dlur = node->limits[3] != 0 && VGA_NODE_DEF::dlur_support::get(definition) != 0 &&
                    VGA_NODE_DEF::node_type::get(definition) != VGA_NODE_TYPE_LEN;
  manage(desc->dlur_pu_button, dlur);
  manage(desc->prim_lu0_button, gvga_corvel != 0);
  manage(desc->prim_line_button, gvga_corvel != 0);
  manage(desc->lu_use_menu, true);
  manage(desc->lu_use_label, true);
  sensitive(desc->lu_use_menu, true);
  sensitive(desc->deplu_button, true);
  sensitive(desc->prim_lu0_button, true);
  XtVaSetValues(desc->lu_use_menu, XmNmenuHistory, desc->lu_use_3270_display, nullptr);

  Context c = context_of_selection(desc, node);
  // The link station needs a port.
  if (c.port != nullptr && !is_placeholder(node, c.port)) {
    sensitive(desc->ls_button, true);
    vga_kit_label(desc->ls_button, kLinkStationOnPort, "cs", 8, c.port->name);
  } else {
    sensitive(desc->ls_button, false);
    vga_kit_label(desc->ls_button, kLinkStation, "");
  }
  // The LU needs a PU.
  if (c.local_pu == nullptr && c.down_pu == nullptr) {
    vga_kit_label(desc->deplu_button, kLuNeedsPu, "");
    sensitive(desc->lu_use_menu, false);
    manage(desc->lu_use_label, false);
    sensitive(desc->deplu_button, false);
  } else if (!c.lu_menu) {
    // The toggle stays usable here, as there is a downstream PU; only the use menu and its label
    // go. This differs from the case above, where the menu remains visible but insensitive.
    manage(desc->lu_use_menu, false);
    manage(desc->lu_use_label, false);
  }
  // The primary LU 0 needs a line.
  if (c.line == nullptr) {
    vga_kit_label(desc->prim_lu0_button, kPrimaryLu0NeedsLine, "");
    sensitive(desc->prim_lu0_button, false);
  }
  // Shown and usable are separate conditions: a node may support DLUR and still have this toggle
  // insensitive, until it has at least one link station or local PU.
  sensitive(desc->dlur_pu_button, node_has_ls_or_local_pu(node));
  // A default the node does not offer (or cannot use now) gives way to the port.
  Widget chosen = c.chosen;
  // For example, with the DLUR port selected on a node that has neither a link station nor a local
  // PU, the DLUR toggle is insensitive, so the port button is chosen in its place.
  if (!XtIsManaged(chosen) || !XtIsSensitive(chosen)) chosen = desc->port_button;
  choose(desc, chosen);
  // The card types, the context port's preselected unless it is a channel port.
  NB_ULONG row = static_cast<NB_ULONG>(-1);
  if (c.port != nullptr && !is_placeholder(node, c.port) && c.port->parent != nullptr &&
      !is_channel_kind(port_kind(c.port))) {
    row = c.port->parent->card_index;
  }
  vga_nctxd_get_card_types(&desc->common, row);
  // From here on the descriptor holds only handles. The context port may be one of the
  // placeholders, but then the link station toggle is insensitive and OK does not get to use the
  // handle.
  desc->port = c.port ? c.port->corr : 0;
  desc->local_pu = c.local_pu ? c.local_pu->corr : 0;
  desc->down_pu = c.down_pu ? c.down_pu->corr : 0;
  desc->primary_line = c.line ? c.line->corr : 0;
}

// One kind only: the port with its card types, or the link station with
// the node's ports.
void fill_single(VGA_NCTXD_DESC *desc, VGA_NODE *node, NB_USHORT kind) {
  for (Widget w : {desc->dlur_pu_button, desc->lu_rc, desc->prim_line_button, desc->prim_lu0_button}) {
    manage(w, false);
  }
  if (kind == VGA_NCTXD_KIND_PORT) {
    manage(desc->ls_rc, false);
    manage(desc->port_rc, true);
    indicator(desc->port_button, false);
    choose(desc, desc->port_button);
    vga_nctxd_get_card_types(&desc->common, static_cast<NB_ULONG>(-1));
  } else {
    if (kind != VGA_NCTXD_KIND_LS) v0_assert(__FILE__, __LINE__, "selection == VGA_VIEWER_LS");
    manage(desc->port_rc, false);
    manage(desc->ls_rc, true);
    manage(desc->port_list_menu, true);
    sensitive(desc->ls_button, true);
    indicator(desc->ls_button, false);
    vga_kit_label(desc->ls_button, kLinkStationOnPortList, "");
    choose(desc, desc->ls_button);
    vga_nctxd_get_port_list(node, &desc->common);
  }
  // No selection is used in this mode. For a link station OK takes the port from the list's
  // current entry, so the zero in desc->port is not consulted.
  desc->port = desc->local_pu = desc->down_pu = desc->primary_line = 0;
}

void destroy_entries(Widget pane) {
  WidgetList children = nullptr;
  Cardinal n = 0;
  XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &n, nullptr);
  // Copied first: destroying changes the list.
  Widget copy[64];
  Cardinal count = n < 64 ? n : 64;
  for (Cardinal i = 0; i < count; ++i) copy[i] = children[i];
  for (Cardinal i = 0; i < count; ++i) XtDestroyWidget(copy[i]);
}

Widget new_entry(Widget pane, const char *name, const char *text) {
  Arg args[1];
  XmString s = vga_make_string(text);
  XtSetArg(args[0], XmNlabelString, s);
  Widget w = XmCreatePushButton(pane, const_cast<char *>(name), args, 1);
  // The push button keeps its own copy of the label, so the string made here is freed by this
  // function.
  XmStringFree(s);
  XtManageChild(w);
  return w;
}

// The record a kept handle names, while it still exists.
template <class T>
T *kept(NB_ULONG handle) {
  return vga_kit_record<T>(handle);
}

void refuse(VGA_NODE *node, NB_USHORT message, const char *help_key) {
  vga_display_error_dialog(vga_node_box_parent(node), message, help_key, nullptr, 0, "");
}

// Hands the request to whichever procedure is registered for the window. The meaning of arg
// depends on the request: a card table row for a port, a model number for an LU; extra is the
// parent record of the new one.
void open(NB_USHORT what, VGA_NODE *node, NB_ULONG arg = 0, void *extra = nullptr) {
  vga_open_request(VGA_NODEW_OPEN_REQUEST{what, node, nullptr, 0, arg, 0, extra});
}

// A new port of the card row's family.
void open_port(VGA_NODE *node, NB_ULONG row) {
  const NB_UCHAR protocol = v0_card_types[row].protocol;
  switch (protocol) {
    case VGA_DLC_SDLC: open(VGA_NODEW_OPEN_SDLC_PORT, node, row); break;
    case VGA_DLC_QLLC: open(VGA_NODEW_OPEN_QLLC_PORT, node, row); break;
    case VGA_DLC_TR:
    case VGA_DLC_FDDI:
    case VGA_DLC_ETHER:
    case VGA_DLC_FR: open(VGA_NODEW_OPEN_LLC2_PORT, node, row); break;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: open(VGA_NODEW_OPEN_CHNL_PORT, node, row); break;
    case VGA_DLC_IP: open(VGA_NODEW_OPEN_IP_PORT, node, row); break;
    default: V0_ASSERT(protocol == VGA_DLC_SDLC); break;
  }
}

// A new link station under a port, of the port's family.
void open_ls(VGA_NODE *node, VGA_PORT *port) {
  const NB_UCHAR kind = port_kind(port);
  switch (kind) {
    case VGA_DLC_SDLC: open(VGA_NODEW_OPEN_SDLC_LS, node, 0, port); break;
    case VGA_DLC_QLLC: open(VGA_NODEW_OPEN_QLLC_LS, node, 0, port); break;
    case VGA_DLC_TR:
    case VGA_DLC_FDDI:
    case VGA_DLC_ETHER:
    // Only the LLC2 dialog serves several card types, so only it is passed the card index of the
    // port's parent; 0 is sent when the port has no parent.
    case VGA_DLC_FR: open(VGA_NODEW_OPEN_LLC2_LS, node, port->parent ? port->parent->card_index : 0, port); break;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: open(VGA_NODEW_OPEN_CHNL_LS, node, 0, port); break;
    case VGA_DLC_IP: open(VGA_NODEW_OPEN_IP_LS, node, 0, port); break;
    default: V0_ASSERT(kind == VGA_DLC_SDLC); break;
  }
}

void card_type_select_cb(Widget w, XtPointer client_data, XtPointer) {
  VGA_NCTXD_DESC *desc = vga_widget_dialog<VGA_NCTXD_DESC>(w, VGA_UID_NCTXD);
  if (desc == nullptr) return;
  // The table row was stored in the client data pointer when the entry was made and is read back
  // as a number. Picking a card type also implies a port, so the port toggle is set as well.
  desc->card_type = static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data));
  choose(desc, desc->port_button);
}
}  // namespace

void vga_nctxd_button(Widget w, XtPointer, XtPointer) {
  VGA_NCTXD_DESC *desc = vga_widget_dialog<VGA_NCTXD_DESC>(w, VGA_UID_NCTXD);
  if (desc == nullptr) return;
  Toggles t = toggles(desc);
  vga_kit_one_of(w, t.w, 6);
}

void vga_nctxd_lu_use_select(Widget w, XtPointer, XtPointer) {
  VGA_NCTXD_DESC *desc = vga_widget_dialog<VGA_NCTXD_DESC>(w, VGA_UID_NCTXD);
  // Picking a use implies an LU, but only where an LU is possible; without a PU the toggle is
  // insensitive and the current choice stands.
  if (desc != nullptr && XtIsSensitive(desc->deplu_button)) choose(desc, desc->deplu_button);
}

// The card-type entries' activation.
void vga_nctxd_card_type_select(Widget w, XtPointer client_data, XtPointer call_data) {
  card_type_select_cb(w, client_data, call_data);
}

void vga_nctxd_ok(Widget w, XtPointer, XtPointer) {
  VGA_NCTXD_DESC *desc = vga_widget_dialog<VGA_NCTXD_DESC>(w, VGA_UID_NCTXD);
  // A press on a dialog that is not displayed is ignored, which keeps a second OK from opening
  // another window.
  if (desc == nullptr || !desc->common.displayed) return;
  VGA_NODE *node = kept<VGA_NODE>(desc->node_corr);
  V0_ASSERT(node != NULL);
  // Everything the choice needs is read before the dialog closes.
  Toggles t = toggles(desc);
  Widget chosen = vga_kit_chosen(t.w, 6);
  NB_ULONG port_handle = desc->port;
  // In single mode the port comes from the list entry currently shown, whose user data is the
  // port's handle.
  if (desc->single && chosen == desc->ls_button) {
    Widget entry = nullptr;
    XtVaGetValues(desc->port_list_menu, XmNmenuHistory, &entry, nullptr);
    XtPointer data = nullptr;
    if (entry != nullptr) XtVaGetValues(entry, XmNuserData, &data, nullptr);
    port_handle = static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(data));
  }
  const NB_ULONG row = desc->card_type;
  const NB_ULONG local_pu = desc->local_pu, down_pu = desc->down_pu, line = desc->primary_line;
  // Read while the widgets still exist; it tells an LU of a local PU from a downstream LU further
  // down.
  const bool lu_menu = XtIsManaged(desc->lu_use_menu);
  Widget use = nullptr;
  XtVaGetValues(desc->lu_use_menu, XmNmenuHistory, &use, nullptr);
  // Copies of the widget pointers, since the descriptor must not be touched after the close below.
  // They serve only for comparison with chosen and use from then on, not for calls on the widgets.
  const Widget port_button = desc->port_button, ls_button = desc->ls_button, dlur = desc->dlur_pu_button,
               prim_line = desc->prim_line_button, prim_lu0 = desc->prim_lu0_button, lu = desc->deplu_button;
  const Widget display = desc->lu_use_3270_display, printer = desc->lu_use_3270_printer, rje = desc->lu_use_rje,
               lua = desc->lu_use_lua;
  // The dialog closes before the next one opens, so a refusal box is placed on the node's window
  // and not on this dialog.
  vga_close_children(&desc->common, 1, 0);
  if (node == nullptr) return;

  if (chosen == port_button) {
    open_port(node, row);
  } else if (chosen == ls_button) {
    // The port may have been deleted while the dialog was open; the lookup gives null then, and
    // message 669 is shown instead of opening a link station without a port.
    VGA_PORT *port = kept<VGA_PORT>(port_handle);
    if (port == nullptr) {
      refuse(node, VMSG(669), "taskconn");
    } else {
      open_ls(node, port);
    }
  } else if (chosen == dlur) {
    open(VGA_NODEW_OPEN_PU, node);
  } else if (chosen == prim_line) {
    open(VGA_NODEW_OPEN_LULID, node);
  } else if (chosen == prim_lu0) {
    VGA_PRIMARY_LINE *l = kept<VGA_PRIMARY_LINE>(line);
    if (l == nullptr) {
      refuse(node, VMSG(674), "taskconn");
    } else {
      open(VGA_NODEW_OPEN_LULUD, node, 0, l);
    }
  } else {
    if (chosen != lu) v0_assert(__FILE__, __LINE__, "XmToggleButtonGetState(desc->deplu_button)");
    if (lu_menu) {
      VGA_LOCAL_PU *pu = kept<VGA_LOCAL_PU>(local_pu);
      if (pu == nullptr) {
        refuse(node, VMSG(675), "taskconn");
      } else if (use == display) {
        open(VGA_NODEW_OPEN_LU03, node, 2, pu);
      } else if (use == printer) {
        open(VGA_NODEW_OPEN_LU03, node, 128, pu);
      } else if (use == rje) {
        open(VGA_NODEW_OPEN_LU03, node, 32, pu);
      } else if (use == lua) {
        open(VGA_NODEW_OPEN_LU03, node, 255, pu);
      } else {
        open(VGA_NODEW_OPEN_LU62, node, 1, pu);
      }
    } else {
      VGA_DOWN_PU *pu = kept<VGA_DOWN_PU>(down_pu);
      if (pu == nullptr) {
        refuse(node, VMSG(675), "taskconn");
      } else {
        open(VGA_NODEW_OPEN_DOWN_LU, node, 0, pu);
      }
    }
  }
}

namespace {
const VGA_CALLBACK_ROW gvga_nctxd_callbacks[] = {VGA_CB(vga_nctxd_button), VGA_CB(vga_nctxd_ok),
                                                 VGA_CB(vga_nctxd_lu_use_select)};

// Unpacks the general request: arg says whether only one kind is offered, arg2 which kind.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_node_context_add_dialog(request.node, static_cast<NB_USHORT>(request.arg),
                                             static_cast<NB_USHORT>(request.arg2));
}
}  // namespace

// Rebuilds the card type menu and sets desc->card_type to match the entry shown. This keeps OK
// correct when the user never touches the menu, because the row is otherwise set only by an
// entry's callback.
void vga_nctxd_get_card_types(VGA_DIALOG_DESC *dialog, NB_ULONG preselect_row) {
  VGA_NCTXD_DESC *desc = nctxd(dialog);
  if (desc == nullptr) return;
  if (gvga_catalog == reinterpret_cast<nl_catd>(-1)) {
    v0_assert(__FILE__, __LINE__, "gvga_catalog != (CAT_ID)-1");
    return;
  }
  destroy_entries(desc->card_type_pane);
  Widget first = nullptr, preselected = nullptr;
  NB_ULONG first_row = 0;
  for (NB_ULONG ii = 0; v0_card_types[ii].platform != 0; ++ii) {
    const V0_CARD_TYPE &card = v0_card_types[ii];
    // Rows of other platforms are skipped but still counted in ii. If rows 0 to 2 belong to
    // another platform, the first entry shown carries row 3, so a menu position must not be used
    // as a row.
    if (card.platform != gvga_platform) continue;
    const char *label = nullptr;
    // Rows of this card type differ only in protocol, and the catalog text is looked up by card
    // type, so these get their labels from three separate messages.
    if (card.card_type == 35) {
      switch (card.protocol) {
        case VGA_DLC_MPC: label = vga_msg(VMSG(671)); break;
        case VGA_DLC_MPC_PLUS: label = vga_msg(VMSG(672)); break;
        default:
          V0_ASSERT(card.protocol == VGA_DLC_CHNL);
          label = vga_msg(VMSG(673));
          break;
      }
    } else {
      label = catgets(gvga_catalog, VGA_CARD_SET, static_cast<int>(card.card_type),
                      "Message %d not found in set %d in message catalog.\nContact product support");
    }
    Widget w = new_entry(desc->card_type_pane, "nctxdCardType", label);
    XtVaSetValues(w, XmNuserData, desc, nullptr);
    XtAddCallback(w, XmNactivateCallback, vga_nctxd_card_type_select,
                  reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(ii)));
    if (first == nullptr) {
      first = w;
      first_row = ii;
    }
    if (ii == preselect_row) preselected = w;
  }
  // Reached when no row was asked for, or when the one asked for is not a row of this platform;
  // the first entry and its row are then used together.
  if (preselected == nullptr) {
    preselected = first;
    preselect_row = first_row;
  }
  desc->card_type = preselect_row;
  if (preselected != nullptr) XtVaSetValues(desc->card_type_menu, XmNmenuHistory, preselected, nullptr);
}

// Lists the ports that can take a new link station, in the order of the node's port tree, and
// preselects the first one.
void vga_nctxd_get_port_list(VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  VGA_NCTXD_DESC *desc = nctxd(dialog);
  if (desc == nullptr || node == nullptr) return;
  destroy_entries(desc->port_list_pane);
  VGA_PORT *port = static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree));
  V0_ASSERT(port != NULL);
  Widget first = nullptr;
  for (; port != nullptr; port = static_cast<VGA_PORT *>(ntl_avl_next(&port->node_leaf))) {
    if (is_placeholder(node, port)) continue;
    // A port of type VGA_DLC_CHNL that already has a link station is not offered again. The two
    // MPC kinds are not affected by this test.
    if (port_kind(port) == VGA_DLC_CHNL && port->ls_tree.first != nullptr) continue;
    char name[9];
    std::memcpy(name, port->name, 8);
    name[8] = '\0';
    vga_strip_spaces(name);
    Widget w = new_entry(desc->port_list_pane, "nctxdPortList", name);
    // The entry carries the port's handle and not its address, so a port deleted while the dialog
    // is open is noticed when OK looks it up.
    XtVaSetValues(w, XmNuserData, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(port->corr)), nullptr);
    if (first == nullptr) first = w;
  }
  if (first != nullptr) XtVaSetValues(desc->port_list_menu, XmNmenuHistory, first, nullptr);
}

NB_USHORT vga_display_node_context_add_dialog(VGA_NODE *node, NB_USHORT single, NB_USHORT kind) {
  if (node == nullptr) return 0;
  // One dialog per node: an open one is only raised, and its kind and context stay as they were
  // when it was filled, even if the selection has changed since.
  if (node->gui_data.context_add_dialog != nullptr) {
    vga_raise_dialog(node->gui_data.context_add_dialog);
    return 1;
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_NCTXD, parent, node, &dialog)) return 0;
  VGA_NCTXD_DESC *desc = nctxd(dialog);
  if (desc == nullptr) return 0;
  // The slot and node_corr belong together: the close procedure finds the node by the handle and
  // empties the slot, without which the next request would raise a dialog that is gone.
  node->gui_data.context_add_dialog = dialog;
  desc->node_corr = node->corr;
  desc->single = single ? 1 : 0;
  char name[VGA_NODE_NAME_LENGTH + 1];
  std::memcpy(name, node->name, VGA_NODE_NAME_LENGTH);
  name[VGA_NODE_NAME_LENGTH] = '\0';
  vga_strip_spaces(name);
  vga_kit_title(dialog, kTitle, "s", name);
  if (single) {
    fill_single(desc, node, kind);
  } else {
    fill_full(desc, node);
  }
  // Shown last, once the labels, menus and managed children are settled.
  vga_display_dialog(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_node_context_add(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_NCTXD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The layout's placeholder entries: the entries are made at each opening.
  for (const char *name : {"*nctxdCardListDummy", "*nctxdPortListDummy"}) {
    if (Widget dummy = XtNameToWidget(dialog->main_widget, name)) XtDestroyWidget(dummy);
  }
  return 1;
}

NB_USHORT vga_nctxd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_NCTXD_DESC *desc = nctxd(dialog);
  VGA_NODE *node = desc ? kept<VGA_NODE>(desc->node_corr) : nullptr;
  // The slot is cleared only if it still names this dialog. A node that has been deleted meanwhile
  // has no slot to clear, and the close is allowed in either case.
  if (node != nullptr && node->gui_data.context_add_dialog == dialog) node->gui_data.context_add_dialog = nullptr;
  return 1;
}

// Must run before the first open request for this window: it adds both the dialog's row, which
// vga_get_dialog() needs, and the procedure that answers VGA_NODEW_OPEN_NODE_CONTEXT_ADD.
void vga_install_node_context_add_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_NCTXD_DESC>(VGA_UID_NCTXD, vga_get_widgets_node_context_add,
                                                        vga_nctxd_close_proc, gvga_nctxd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_NODE_CONTEXT_ADD, open_request);
}
