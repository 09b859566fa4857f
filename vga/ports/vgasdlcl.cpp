// The SDLC link station dialog (vgasdlcl.h), on the link station framework.
#include "vga/ports/vgasdlcl.h"

#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "v0/v0.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgasadvl.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

// Runs the dialog that defines, changes or copies an SDLC link station. Opening fills a descriptor
// from the stored definition or from the parent port, and vga_sdlcl_port_changed then shows the
// rows that suit the port, again whenever the Port field comes to name another one. OK and Apply
// go through vga_issue_def_sdlc_ls to the link station framework, which reaches this family's
// functions through the kFamily table; build turns the fields into the define block and refuses
// bad input. The descriptor's copy of the SDLC data is shared state: the duplex callback, the port
// rules and holders of vga_sdlcl_specific_data change it in place before build reads it.
void vga_sdlcl_ok(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcl_apply(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcl_adv(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcl_duplex_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_check_x21_seq_cb(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using DD = VGA_LS_DEF_DATA;
using B = VGA_DEF_LS_LAYOUT;
using E = VGA_LS_ENTRY;
using P = VGA_PORT_ENTRY;

// In the SDLC data: the multipoint value, the line flags, the dial string
// and its hexadecimal flag.
constexpr std::size_t kMultipoint = 68, kLineFlags = 112, kDialLength = 124, kDial = 126, kDialHex = 467;
constexpr NB_UCHAR kRts = 0x80, kNrzi = 0x40, kFull = 0x10;
// Byte offsets in the whole define block that build fills; the SDLC data starts at 508, whereas
// the offsets above count from the start of that data.
constexpr std::size_t kAddressLength = 96, kAddress = 98, kSpecificData = 508;
constexpr NB_USHORT kPlatformNoDial = 14;

// The kit's part must stay first and the framework's directly after it, which the assertion below
// enforces; new fields belong after these two.
struct VGA_SDLCL_DESC {
  VGA_DEF_DESC def;
  VGA_LS_DESC ls_desc;
  // Working copy of the SDLC data. Values with no widget here, such as the multipoint value and
  // the RTS bit, live only in it until build copies it out.
  unsigned char specific_data[VGA_SDLCL_SPECIFIC_DATA_LEN];
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
  // Set by vga_sdlcl_port_changed and passed to the advanced dialog as its show_rts argument, so
  // it must be current before that dialog opens.
  NB_USHORT line_fields_shown;
  Widget poll_address, address_from_port, line_message, poll_label, line_form, encoding_menu, encoding_nrz,
      encoding_nrzi, duplex_menu, duplex_half, duplex_full, speed_menu, dial_label, dial_string, dial_message,
      x21_sequence_label, x21_sequence, duplex_label, address_column, address_heading;
  // 0 while an existing link station is in a state that makes the dialog read-only; new and copied
  // ones get 1.
  NB_USHORT editable;
};
static_assert(offsetof(VGA_SDLCL_DESC, ls_desc) == sizeof(VGA_DEF_DESC), "the framework's part follows the kit's");

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SDLCL_DESC, poll_address, "Poll"),
    VGA_BIND(VGA_SDLCL_DESC, address_from_port, "AddressFromPort"),
    VGA_BIND(VGA_SDLCL_DESC, line_message, "LineFromPort"),
    VGA_BIND(VGA_SDLCL_DESC, poll_label, "PollLabel"),
    VGA_BIND(VGA_SDLCL_DESC, line_form, "LineForm2"),
    VGA_BIND(VGA_SDLCL_DESC, encoding_menu, "NRZMenu"),
    VGA_BIND(VGA_SDLCL_DESC, encoding_nrz, "NRZ"),
    VGA_BIND(VGA_SDLCL_DESC, encoding_nrzi, "NRZI"),
    VGA_BIND(VGA_SDLCL_DESC, duplex_menu, "DuplexMenu"),
    VGA_BIND(VGA_SDLCL_DESC, duplex_half, "HalfDuplex"),
    VGA_BIND(VGA_SDLCL_DESC, duplex_full, "FullDuplex"),
    VGA_BIND(VGA_SDLCL_DESC, speed_menu, "LineSpeedMenu"),
    VGA_BIND(VGA_SDLCL_DESC, dial_label, "DialLabel"),
    VGA_BIND(VGA_SDLCL_DESC, dial_string, "DialString"),
    VGA_BIND(VGA_SDLCL_DESC, dial_message, "DialMessage"),
    VGA_BIND(VGA_SDLCL_DESC, x21_sequence_label, "X21SequenceLabel"),
    VGA_BIND(VGA_SDLCL_DESC, x21_sequence, "X21SequenceString"),
    VGA_BIND(VGA_SDLCL_DESC, duplex_label, "DuplexLabel"),
    VGA_BIND(VGA_SDLCL_DESC, address_column, "AddressColumn"),
    VGA_BIND(VGA_SDLCL_DESC, address_heading, "AddressHeading"),
};

VGA_SDLCL_DESC *sdlcl(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SDLCL_DESC>(def, VGA_UID_SDLCL); }
// Tests for null and for the dialog id before casting, so the exported functions below may be
// given another dialog's descriptor and then answer null or 0, or do nothing.
VGA_SDLCL_DESC *sdlcl_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_SDLCL ? sdlcl(def) : nullptr;
}
VGA_NODE *node_of(VGA_SDLCL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}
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
// An option menu keeps its current choice in XmNmenuHistory, so comparing this result with a
// button tells which one is selected.
Widget history(Widget menu) {
  Widget h = nullptr;
  if (menu) XtVaGetValues(menu, XmNmenuHistory, &h, nullptr);
  return h;
}
void choose(Widget menu, Widget button) {
  if (menu && button) XtVaSetValues(menu, XmNmenuHistory, button, nullptr);
}
bool has_dial() { return gvga_platform != kPlatformNoDial; }
// The poll address row (label and field) is shown: the port is not switched incoming.
bool poll_shown(const VGA_SDLCL_DESC *desc) { return desc->poll_address && XtIsManaged(XtParent(desc->poll_address)); }

// The focus moves after the box is requested, so the user comes back to the refused field; callers
// still have to return their own failure value.
void error(VGA_SDLCL_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

// ---------------------------------------------------------------- the family's part of the define
NB_ULONG build(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG capacity, NB_USHORT) {
  VGA_SDLCL_DESC *desc = sdlcl(def);
  if (desc == nullptr) return 0;
  const NB_ULONG size = kSpecificData + VGA_SDLCL_SPECIFIC_DATA_LEN;
  // Checked before the first write, so a block that is too small stays untouched. The result 0
  // stands for this as well as for a refused field, while success returns the full size.
  if (size > capacity) return 0;
  unsigned char work[VGA_SDLCL_SPECIFIC_DATA_LEN];
  // The fields are laid over a local copy, so a refusal halfway leaves the descriptor's data as it
  // was, and bytes without a field here are carried over unchanged.
  std::memcpy(work, desc->specific_data, sizeof work);
  // 3. The address: two hexadecimal digits, not 00, while its row is shown;
  // 0 on a switched incoming port (the port's own address serves).
  VU16<kAddressLength>::set(b, 1);
  NB_UCHAR address = 0;
  if (poll_shown(desc)) {
    char text[3];
    const std::size_t n = vga_kit_get_text(desc->poll_address, text, 2, '\0');
    text[n < 2 ? n : 2] = '\0';
    // One test covers every bad entry: "C1" gives 193, while "7" (one digit), "00" and text that
    // is not hexadecimal all come out as 0 and are refused.
    const unsigned long v = n == 2 && vga_kit_hex_digits(text) ? std::strtoul(text, nullptr, 16) : 0;
    if (v == 0) {
      error(desc, VMSG(1146), "invalidsdlcaddress", desc->poll_address);
      return 0;
    }
    address = static_cast<NB_UCHAR>(v);
    // 8. FF only on a switched primary port with a total limit of 1 (the
    // port the Port field names; the common checks refuse any other name).
    VGA_PORT *port = vga_ls_port(&desc->ls_desc);
    if (address == 0xFF && port != nullptr && !vga_sdlcl_ff_allowed(vga_sdlc_port_facts(port))) {
      error(desc, VMSG(1146), "invalidsdlcaddress", desc->poll_address);
      return 0;
    }
  }
  b[kAddress] = address;
  // 4. Encoding and duplex.
  work[kLineFlags] = static_cast<unsigned char>(history(desc->encoding_menu) == desc->encoding_nrzi
                                                    ? (work[kLineFlags] | kNrzi)
                                                    : (work[kLineFlags] & ~kNrzi));
  // Only the bit concerned changes. Flags of 0x80 with NRZI and full duplex chosen become 0xD0, so
  // the RTS bit set elsewhere survives.
  work[kLineFlags] = static_cast<unsigned char>(history(desc->duplex_menu) == desc->duplex_full
                                                    ? (work[kLineFlags] | kFull)
                                                    : (work[kLineFlags] & ~kFull));
  // 5. The dial string (always empty where the platform does not show it).
  VU16<kDialLength>::set(work, 0);
  // Length, flag and bytes are cleared before the field is read, so emptying the field really
  // removes a dial string that the stored data held.
  work[kDialHex] = 0;
  std::memset(work + kDial, 0, 80);
  if (has_dial() && desc->dial_string != nullptr && XtIsManaged(desc->dial_string)) {
    char text[401];
    const std::size_t n = vga_kit_get_text(desc->dial_string, text, 400, '\0');
    text[n < 400 ? n : 400] = '\0';
    if (n != 0) {
      // The prefix test is case-sensitive: "0x" marks the string as hexadecimal and "0X" does not.
      work[kDialHex] = std::strncmp(text, "0x", 2) == 0 ? 1 : 0;
      // Goes in as the room available, 80 bytes, and comes back as the converted length that is
      // stored below.
      NB_USHORT length = 80;
      const NB_USHORT bad = v0_dialstring_text_to_binary(work + kDial, &length, text, static_cast<NB_USHORT>(n));
      if (bad != 0) {
        error(desc, VMSG(449), "sdlcl", desc->dial_string);
        // Error positions count from 1 and Motif's from 0, so an error at 3 puts the cursor at 2,
        // before the third character. 401 lies beyond the 400 characters read, so the cursor is
        // then left alone.
        if (bad != 401) XmTextFieldSetInsertionPosition(desc->dial_string, static_cast<XmTextPosition>(bad - 1));
        return 0;
      }
      VU16<kDialLength>::set(work, length);
    }
  }
  // 6. The SDLC data.
  B::var_length::set(b, VGA_SDLCL_SPECIFIC_DATA_LEN);
  // Reached only when every field has passed. The address bytes went into the block earlier, so
  // after a result of 0 its contents must not be used.
  std::memcpy(b + kSpecificData, work, sizeof work);
  return size;
}

// This family has nothing to add at this step, but the table below needs an entry for it.
void finish(VGA_DEF_DESC *, unsigned char *, NB_ULONG) {}

Widget address_field(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl(def);
  return desc ? desc->poll_address : nullptr;
}

// Has to run again after rows are shown or hidden, as vga_sdlcl_port_changed does at its end; the
// framework can also call it through kFamily.
void relayout(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl(def);
  if (desc == nullptr) return;
  const VGA_LS_DESC &ls = desc->ls_desc;
  const Widget column[] = {desc->address_column, ls.traffic_frame, ls.indep_frame, ls.dep_frame, ls.description};
  vga_stack_column(desc->address_heading, column, sizeof column / sizeof column[0]);
}

// Filled by position, so the order must match VGA_LS_FAMILY. vga_get_widgets_sdlc_ls hands it to
// the framework when the dialog is built.
const VGA_LS_FAMILY kFamily = {build, finish, address_field, vga_issue_def_sdlc_ls, vga_define_sdlc_ls_cb, relayout};

// The Port field names a port of the node (after the framework's callback).
void port_field_cb(Widget, XtPointer client_data, XtPointer) {
  VGA_SDLCL_DESC *desc = static_cast<VGA_SDLCL_DESC *>(client_data);
  // Changes made while the framework fills the fields are ignored; the opening code calls
  // vga_sdlcl_port_changed itself once they are all set.
  if (desc == nullptr || desc->ls_desc.filling) return;
  // A half-typed name that matches no port changes nothing, so the rows keep following the last
  // port recognised.
  if (VGA_PORT *port = vga_ls_port(&desc->ls_desc)) vga_sdlcl_port_changed(&desc->def, port);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SDLCL, 0, vga_issue_def_sdlc_ls); }
// Differs from OK only in the third argument: 1 for Apply, 0 for OK.
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SDLCL, 1, vga_issue_def_sdlc_ls); }
}  // namespace

// ---------------------------------------------------------------- pure rules
VGA_SDLC_PORT_FACTS vga_sdlc_port_facts(const VGA_PORT *port) {
  VGA_SDLC_PORT_FACTS f{};
  // A missing or short record gives all zeros, which reads as a nonswitched port that is not
  // primary and leads to the default address C1.
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::size) return f;
  f.switched = P::port_type::get(port->vcb) == 2 ? 1 : 0;
  // Incoming and outgoing are independent: a switched port with both limits above 0 has both flags
  // set, and callers then let incoming win.
  f.switched_in = f.switched && P::inbound_limit::get(port->vcb) != 0 ? 1 : 0;
  f.switched_out = f.switched && P::outbound_limit::get(port->vcb) != 0 ? 1 : 0;
  f.primary = P::link_role::get(port->vcb) == 1 ? 1 : 0;
  f.total_limit = P::total_limit::get(port->vcb);
  f.poll_address = P::local_address::ptr(port->vcb)[0];
  return f;
}

NB_UCHAR vga_sdlcl_default_address(const VGA_SDLC_PORT_FACTS &f) {
  // Tested first because incoming overrides the FF case: a switched primary port with a total
  // limit of 1 gets 0 if its inbound limit is not 0, and FF if it is.
  if (f.switched_in) return 0;
  if (f.switched && f.primary && f.total_limit == 1) return 0xFF;
  return 0xC1;
}

// Does not look at switched_in; build asks only while the poll address row is shown, which
// vga_sdlcl_port_changed prevents for switched incoming ports.
NB_USHORT vga_sdlcl_ff_allowed(const VGA_SDLC_PORT_FACTS &f) {
  return f.switched && f.primary && f.total_limit == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- callbacks
void vga_sdlcl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_sdlcl_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_sdlcl_adv(Widget w, XtPointer, XtPointer) {
  VGA_SDLCL_DESC *desc = vga_widget_dialog<VGA_SDLCL_DESC>(w, VGA_UID_SDLCL);
  if (desc == nullptr) return;
  vga_display_sdlc_ls_adv(&desc->def, desc->line_fields_shown);
}

void vga_sdlcl_duplex_cb(Widget w, XtPointer, XtPointer) {
  VGA_SDLCL_DESC *desc = vga_widget_dialog<VGA_SDLCL_DESC>(w, VGA_UID_SDLCL);
  if (desc == nullptr) return;
  // Records the pressed button as the menu's choice, because build takes the duplex bit from the
  // menu and not from the flags changed below.
  choose(desc->duplex_menu, w);
  unsigned char &flags = desc->specific_data[kLineFlags];
  // Full duplex turns constant RTS on and half duplex turns it off, at once in the descriptor's
  // data. A later duplex press therefore overrides an RTS value set before it.
  flags = static_cast<unsigned char>(w == desc->duplex_full ? (flags | kRts) : (flags & ~kRts));
}

void vga_check_x21_seq_cb(Widget, XtPointer, XtPointer call_data) {
  XmTextVerifyCallbackStruct *cbs = static_cast<XmTextVerifyCallbackStruct *>(call_data);
  // Deletions bring no text to check and are let through.
  if (cbs == nullptr || cbs->text == nullptr || cbs->text->ptr == nullptr) return;
  for (int i = 0; i < cbs->text->length; ++i) {
    const unsigned char c = static_cast<unsigned char>(cbs->text->ptr[i]);
    if (!std::isdigit(c) && std::strchr("+*-,/.", c) == nullptr) {
      // Refuses the whole insertion, not just the bad character: pasting "12a" adds nothing.
      cbs->doit = False;
      return;
    }
  }
}

VGA_LS_DESC *vga_sdlcl_ls_desc(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl_of(def);
  return desc ? &desc->ls_desc : nullptr;
}
// Points into the open dialog's own data: writes through it go into the next define, and it must
// not be kept after the dialog closes.
unsigned char *vga_sdlcl_specific_data(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl_of(def);
  return desc ? desc->specific_data : nullptr;
}
NB_USHORT vga_sdlcl_editable(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl_of(def);
  return desc ? desc->editable : 0;
}
// Hands out the address of the field, so that an advanced dialog can be recorded and cleared here;
// vga_issue_def_sdlc_ls asserts that it is null.
VGA_DIALOG_DESC **vga_sdlcl_advanced_slot(VGA_DEF_DESC *def) {
  VGA_SDLCL_DESC *desc = sdlcl_of(def);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_sdlcl_callbacks[] = {VGA_CB(vga_sdlcl_ok), VGA_CB(vga_sdlcl_adv), VGA_CB(vga_sdlcl_apply),
                                                 VGA_CB(vga_sdlcl_duplex_cb), VGA_CB(vga_check_x21_seq_cb)};

// The request carries untyped pointers: record must be a link station or null, and extra the
// parent port, which is needed when record is null.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_sdlc_ls_dialog(request.node, static_cast<VGA_LS *>(request.record), request.copy,
                                    static_cast<VGA_PORT *>(request.extra));
}
}  // namespace

void vga_sdlcl_port_changed(VGA_DEF_DESC *def, VGA_PORT *port) {
  VGA_SDLCL_DESC *desc = sdlcl_of(def);
  if (desc == nullptr || port == nullptr) return;
  const VGA_SDLC_PORT_FACTS f = vga_sdlc_port_facts(port);
  Widget poll_row = desc->poll_address ? XtParent(desc->poll_address) : nullptr;
  if (f.switched_in) {
    // 1. The port's own address serves.
    char hex[4];
    nb_sprintf(hex, sizeof hex, "%2.2X", f.poll_address);
    const NB_USHORT label = f.primary ? VMSG(1150) : VMSG(1149);
    vga_kit_label(desc->address_from_port, label, "ca", 2, hex);
    manage(poll_row, false);
    manage(desc->address_from_port, true);
  } else {
    // 2. A new link station's address follows the port's FF rule.
    if (def->new_flag) {
      // Only the two default addresses are exchanged, so a typed C2 stays. Both tests use the text
      // read here, so a value replaced by the first is not changed back by the second. With C1 in
      // the field, a switched primary port with a total limit of 1 turns it into FF.
      char text[3];
      const std::size_t n = vga_kit_get_text(desc->poll_address, text, 2, '\0');
      text[n < 2 ? n : 2] = '\0';
      if (std::strcmp(text, "FF") == 0 && !(f.switched && f.primary && f.total_limit <= 1))
        set_text(desc->poll_address, "C1");
      if (std::strcmp(text, "C1") == 0 && f.switched && f.primary && f.total_limit == 1)
        set_text(desc->poll_address, "FF");
    }
    // Showing this row also makes build read and check the address; hiding it makes build send 0.
    manage(poll_row, true);
    manage(desc->address_from_port, false);
  }
  // 3. The multipoint value of the SDLC data.
  const NB_USHORT v = VU16<kMultipoint>::get(desc->specific_data);
  // A primary port with a total limit of 2 or more turns 0xFFFF into 250, and moving to a port
  // without that turns 250 back into 0xFFFF. Other values, such as 100, are kept in both
  // directions.
  if (f.primary && f.total_limit >= 2) {
    if (v == 0xFFFF) VU16<kMultipoint>::set(desc->specific_data, 250);
  } else if (v == 250) {
    VU16<kMultipoint>::set(desc->specific_data, 0xFFFF);
  }
  // 4. The line fields.
  desc->line_fields_shown = has_dial() && f.switched_out && !f.switched_in ? 1 : 0;
  // The message and the form are alternatives: one of them is shown where the platform has dial
  // fields, and neither where it has not.
  manage(desc->line_message, has_dial() && !desc->line_fields_shown);
  manage(desc->line_form, desc->line_fields_shown != 0);
  // Without dial fields these rows were hidden at opening and must stay so. With them, a switched
  // port that is only outgoing shows the dial row, a switched incoming one the message, and a
  // nonswitched one neither.
  if (has_dial()) {
    manage(XtParent(desc->dial_label), desc->line_fields_shown != 0);
    manage(desc->dial_message, f.switched_in != 0);
  }
  relayout(def);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_sdlc_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port) {
  // Returns 1 when the dialog is shown or an open one was found, and 0 when there is no node, no
  // port for a new link station, or the dialog could not be opened.
  if (node == nullptr) return 0;
  if (ls != nullptr) {
    // An existing or copied link station brings its own port, so the caller's parent_port is
    // ignored.
    parent_port = ls->parent;
  } else if (parent_port == nullptr) {
    V0_ASSERT(parent_port != NULL);
    return 0;
  }
  const bool modify = ls != nullptr && !copy;
  // Each link station has its own slot for being changed, but new ones and copies share the node's
  // single slot, so only one of those can be open per node.
  VGA_DIALOG_DESC **slot = modify ? &ls->gui_data.dialog : &node->gui_data.sdlc_ls_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SDLCL, parent, modify ? ls : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog found keeps what the user has entered; everything below fills a fresh one only.
  if (found) return 1;
  VGA_SDLCL_DESC *desc = sdlcl(def);
  VGA_LS_DESC *lsd = &desc->ls_desc;
  def->apply_button = lsd->apply_button;
  desc->advanced_dlg = nullptr;
  lsd->dlc_type = VGA_DLC_SDLC;
  lsd->remote_answer = 0;
  std::memset(&lsd->want, 0, sizeof lsd->want);
  // The data stays zero if the stored record turns out too short to hold it.
  std::memset(desc->specific_data, 0, sizeof desc->specific_data);
  NB_UCHAR address = 0;
  if (ls != nullptr) {
    // 4. The stored definition and SDLC data.
    std::memcpy(lsd->def_data, E::def_data::ptr(ls->vcb), VGA_LS_DEF_DATA_LEN);
    if (E::size + VGA_SDLCL_SPECIFIC_DATA_LEN <= ls->vcb_size)
      std::memcpy(desc->specific_data, ls->vcb + E::size, VGA_SDLCL_SPECIFIC_DATA_LEN);
    // A copy of a dynamic link station gets these three fixed activation values in place of the
    // ones the dynamic one carried.
    if (copy && E::dynamic::get(ls->vcb) == 1) {
      DD::initially_active::set(lsd->def_data, 0);
      DD::activation_delay::set(lsd->def_data, 30);
      DD::reactivation::set(lsd->def_data, 0xFFFF);
    }
    address = DD::address::ptr(lsd->def_data)[0];
  } else {
    // 3. A new link station takes its port's link-specific data.
    vga_ls_set_defaults(lsd, node, parent_port);
    // Set after vga_ls_set_defaults so that the SDLC values have the last word.
    DD::hpr_support::set(lsd->def_data, 0);
    DD::hpr_lle::set(lsd->def_data, 1);
    DD::value_430::set(lsd->def_data, 30);
    DD::address_length::set(lsd->def_data, 1);
    DD::address::fill(lsd->def_data, 0);
    if (parent_port->vcb != nullptr && parent_port->vcb_size >= P::size) {
      // The port's record is followed by its port-specific data and then by the link-specific
      // data: with 100 bytes of the former, the latter starts at P::size + 100.
      const std::size_t from = P::size + P::port_data_length::get(parent_port->vcb);
      const std::size_t have = P::link_data_length::get(parent_port->vcb);
      // Cut to the buffer's size; the next line copies only if the whole range lies inside the
      // record.
      const std::size_t n = have < VGA_SDLCL_SPECIFIC_DATA_LEN ? have : VGA_SDLCL_SPECIFIC_DATA_LEN;
      if (from + n <= parent_port->vcb_size) std::memcpy(desc->specific_data, parent_port->vcb + from, n);
      const NB_USHORT btu = P::max_btu::get(parent_port->vcb), implicit = P::implicit_max_btu::get(parent_port->vcb);
      // The smaller of the port's two limits: 521 and 265 give 265.
      DD::max_btu::set(lsd->def_data, btu < implicit ? btu : implicit);
      DD::tg_chars::set(lsd->def_data, P::default_tg_chars::ptr(parent_port->vcb));
    }
    address = vga_sdlcl_default_address(vga_sdlc_port_facts(parent_port));
    DD::address::ptr(lsd->def_data)[0] = address;
  }
  // 5. The title.
  const NB_USHORT title = modify ? VMSG(1151) : VMSG(1144);
  if (modify) {
    vga_kit_title(&def->common, title, "cs cs", 8, ls->name, static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  } else {
    vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  }
  // 6. The framework's fields.
  vga_ls_display_dialog(lsd, ls, node, copy);
  // 7. The poll address.
  char text[8];
  // Address 0 is shown as C1, so the field already holds a usable value if the user moves from a
  // switched incoming port to one that shows the row. Two digits are always written, 0x0A as "0A".
  nb_sprintf(text, sizeof text, "%2.2X", address == 0 ? 0xC1 : address);
  set_text(desc->poll_address, text);
  // 8. Encoding and duplex.
  const NB_UCHAR flags = desc->specific_data[kLineFlags];
  choose(desc->encoding_menu, flags & kNrzi ? desc->encoding_nrzi : desc->encoding_nrz);
  choose(desc->duplex_menu, flags & kFull ? desc->duplex_full : desc->duplex_half);
  // 9. The line fields.
  manage(desc->duplex_menu, false);
  manage(desc->duplex_label, false);
  const NB_USHORT line_label = VMSG(1148);
  vga_kit_label(desc->line_message, line_label, "");
  // 10, 11. The dial, X.21 and line speed rows.
  if (!has_dial()) {
    manage(XtParent(desc->dial_label), false);
    manage(desc->dial_message, false);
    manage(XtParent(desc->x21_sequence_label), false);
    set_text(desc->dial_string, "");
    set_text(desc->x21_sequence, "");
  }
  // Hidden on every platform, unlike the rows above.
  manage(XtParent(desc->speed_menu), false);
  // The rows that follow the port.
  vga_sdlcl_port_changed(def, parent_port);
  // The call above may have exchanged C1 and FF in a dialog flagged as new. An address that came
  // from a stored or copied link station is put back here.
  if (!def->new_flag || ls != nullptr) set_text(desc->poll_address, text);
  // 12, 13.
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  const NB_UCHAR state = modify ? E::state::get(ls->vcb) : 0;
  // Only a link station that is inactive or whose start was refused can be changed; a copy is
  // editable whatever the state of its source.
  if (modify && state != VGA_RES_INACTIVE && state != VGA_LS_START_REFUSED) {
    desc->editable = 0;
    vga_kit_read_only(def, vga_sdlcl_ok, VMSG(382), "smconn");
  } else {
    desc->editable = 1;
    vga_kit_show(def, vga_sdlcl_ok, lsd->ls_name);
  }
  // 14.
  vga_define_tabbing_order(def->common.main_widget, lsd->advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_sdlc_ls(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SDLC_LS_DIALOG);
  VGA_SDLCL_DESC *desc = vga_dialog_cast<VGA_SDLCL_DESC>(dialog, VGA_UID_SDLCL);
  if (desc == nullptr) return 0;
  desc->ls_desc.indep_only = 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_build_desc(&desc->ls_desc, dialog, "sdlcl", &kFamily)) return 0;
  vga_put_widget_context(dialog, "*sdlclHalfDuplex");
  vga_put_widget_context(dialog, "*sdlclFullDuplex");
  // The descriptor travels as client data, so port_field_cb needs no lookup from the widget.
  XtAddCallback(desc->ls_desc.port_name, XmNvalueChangedCallback, port_field_cb, desc);
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_sdlcl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_SDLCL_DESC *desc = vga_dialog_cast<VGA_SDLCL_DESC>(dialog, VGA_UID_SDLCL);
  if (desc == nullptr) return 1;
  // Comes before any clean-up, so a refused close leaves the dialog fully working.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // A new dialog was never entered in a link station's slot, so only one opened for an existing
  // link station clears it.
  if (VGA_LS *ls = static_cast<VGA_LS *>(desc->def.common.parent_item)) {
    if (!desc->def.new_flag) vga_kit_clear_slot(&ls->gui_data.dialog, dialog);
  }
  // The node is found again through its correlator, and the step is skipped if the lookup gives
  // none.
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.sdlc_ls_dialog, dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Opening sets the button up in one of two ways, editable or read-only, so both callbacks are
    // removed; Xt ignores a removal that matches nothing.
    XtRemoveCallback(ok, XmNactivateCallback, vga_sdlcl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  vga_ls_close(&desc->ls_desc);
  return 1;
}

NB_USHORT vga_issue_def_sdlc_ls(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_SDLCL_DESC *desc = sdlcl(def);
  if (desc == nullptr) return 1;
  // The advanced dialog must be closed first, since it edits the same SDLC data that build is
  // about to copy.
  V0_ASSERT(desc->advanced_dlg == NULL);
  return vga_ls_issue(def, &desc->ls_desc, ask_flags);
}

void vga_define_sdlc_ls_cb(VGA_WORK *work) { vga_ls_define_done(work); }

void vga_install_sdlc_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SDLCL_DESC>(VGA_UID_SDLCL, vga_get_widgets_sdlc_ls, vga_sdlcl_close_proc,
                                                        gvga_sdlcl_callbacks));
  // Lets the node window open this dialog through open_request without calling it directly.
  vga_set_open_proc(VGA_NODEW_OPEN_SDLC_LS, open_request);
}
