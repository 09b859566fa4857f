// The mode dialog (vgamoded.h), on the definition dialog kit.
//
// OK and Apply check the fields once and keep what they checked (want_*);
// the chain then takes its verbs from those values and from the store: the
// delete of the old name (a rename), the define of the mode, and the timeout
// step, which deletes the stored timeout when the name changed or the toggle
// was cleared and defines the typed one unless the mode has it already.
#include "vga/lus/vgamoded.h"

#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgamodew.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgapopup.h"

namespace {
constexpr NB_USHORT kTitle617 = VMSG(617);
constexpr NB_USHORT kTitle649 = VMSG(649);
using D = VGA_MODED_DEF;
using M = VGA_MODE_RECORD;
using T = VGA_LU62_TIMEOUT_ENTRY;
using V = VGA_DEF_MODE_LAYOUT;
using TV = VGA_DEF_LU62_TIMEOUT_LAYOUT;
// Code here copies D::size bytes to and from a record at M::description::off, so the definition
// must sit inside the record with its own layout unchanged. The build stops here if either layout
// moves without the other.
static_assert(M::description::off == 10 + D::description::off, "the record keeps the definition from 10");

constexpr NB_USHORT kAskModeChange = 0x0001;  // the still-ask flag of question "modechange"
constexpr NB_UCHAR kModeTimeout = 4;           // a timeout's resource type: a mode

// Three sets of values live side by side: the private copy the fields were filled from, what the
// dialog knows to be on the node (stored_name, timeout_def), and the want_* values a running chain
// sends. Keeping them apart lets the user go on typing during a chain without changing what is
// sent.
struct VGA_MODED_DESC {
  VGA_DEF_DESC def;
  unsigned char mode_def[D::size];  // the private copy
  // The define's answer moves this to the new name. While it differs from the name in timeout_def,
  // the timeout step knows that the timeout still belongs to the old name.
  unsigned char stored_name[8];     // the mode the definition belongs to (zero for a new one)
  unsigned char timeout_def[T::size];
  NB_USHORT has_timeout;            // timeout_def holds a timeout defined on the node
  // What the last OK or Apply checked: what the chain sends.
  unsigned char want_name[8];
  // Starts from the private copy, so values the dialog does not show or read go back to the node
  // as they were.
  unsigned char want_def[D::size];
  NB_USHORT want_timeout_on;
  NB_USHORT want_timeout;
  // Set by vga_issue_def_mode and cleared by the define's answer. It stays 0 when only the timeout
  // differs, and the chain then goes straight to the timeout step.
  NB_USHORT define_pending;         // NAP_DEFINE_MODE is still to be sent
  Widget apply_button, reset_button, mode_name, cos_button, cos_name, cos_name_row_column, cos_label;
  Widget init_limit, max_limit, conn_winner_limit, conn_loser_limit, crypt, specify_btu, btu_size_up, btu_size_low;
  Widget btu_up_form, btu_low_form, pac_window_init, pac_window_max, description, auto_act, timeout_button, timeout;
  Widget timeout_form, compression_button;
  Widget max_in_comp_none, max_in_comp_rle, max_in_comp_lznine, max_in_comp_lzten, max_in_comp_label,
      max_in_comp_menu;
  Widget max_out_comp_none, max_out_comp_rle, max_out_comp_lznine, max_out_comp_lzten, max_out_comp_label,
      max_out_comp_menu;
};

// Ties each widget member to a widget name. vga_get_widgets_mode_dialog gives up with 0 if the
// binding fails, so a member added to the descriptor needs its row here before any code uses it.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_MODED_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_MODED_DESC, reset_button, "ResetButton"),
    VGA_BIND(VGA_MODED_DESC, mode_name, "Name"),
    VGA_BIND(VGA_MODED_DESC, cos_button, "COSButton"),
    VGA_BIND(VGA_MODED_DESC, cos_name, "COSName"),
    VGA_BIND(VGA_MODED_DESC, cos_name_row_column, "COSRowColumn"),
    VGA_BIND(VGA_MODED_DESC, cos_label, "COSLabel"),
    VGA_BIND(VGA_MODED_DESC, init_limit, "SesLimInit"),
    VGA_BIND(VGA_MODED_DESC, max_limit, "SesLimMax"),
    VGA_BIND(VGA_MODED_DESC, conn_winner_limit, "ConnWinnerLimit"),
    VGA_BIND(VGA_MODED_DESC, conn_loser_limit, "ConnLoserLimit"),
    VGA_BIND(VGA_MODED_DESC, crypt, "CryptButton"),
    VGA_BIND(VGA_MODED_DESC, specify_btu, "DefaultRUButton"),
    VGA_BIND(VGA_MODED_DESC, btu_size_up, "RUUp"),
    VGA_BIND(VGA_MODED_DESC, btu_size_low, "RULow"),
    VGA_BIND(VGA_MODED_DESC, btu_up_form, "RUUpForm"),
    VGA_BIND(VGA_MODED_DESC, btu_low_form, "RULowForm"),
    VGA_BIND(VGA_MODED_DESC, pac_window_init, "RcvPacWindowInit"),
    VGA_BIND(VGA_MODED_DESC, pac_window_max, "RcvPacWindowMax"),
    VGA_BIND(VGA_MODED_DESC, description, "Desc"),
    VGA_BIND(VGA_MODED_DESC, auto_act, "AutoAct"),
    VGA_BIND(VGA_MODED_DESC, timeout_button, "TimeoutButton"),
    VGA_BIND(VGA_MODED_DESC, timeout, "Timeout"),
    VGA_BIND(VGA_MODED_DESC, timeout_form, "TimeoutForm"),
    VGA_BIND(VGA_MODED_DESC, compression_button, "CompressionButton"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_none, "MaxInCompNone"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_rle, "MaxInCompRLE"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_lznine, "MaxInCompLZnine"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_lzten, "MaxInCompLZten"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_label, "MaxInCompLabel"),
    VGA_BIND(VGA_MODED_DESC, max_in_comp_menu, "MaxInCompMenu"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_none, "MaxOutCompNone"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_rle, "MaxOutCompRLE"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_lznine, "MaxOutCompLZnine"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_lzten, "MaxOutCompLZten"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_label, "MaxOutCompLabel"),
    VGA_BIND(VGA_MODED_DESC, max_out_comp_menu, "MaxOutCompMenu"),
};

VGA_MODED_DESC *moded(VGA_DEF_DESC *def) { return vga_def_cast<VGA_MODED_DESC>(def, VGA_UID_MODED); }
// The callback sets this to null once the old name is deleted and fills it again when the define
// is answered, so during a rename there is a time without a record. Users of the result test it
// for null.
VGA_MODE_DEF *shown_mode(VGA_MODED_DESC *desc) { return static_cast<VGA_MODE_DEF *>(desc->def.common.parent_item); }
// The node is looked up from its correlator at each use and not kept as a pointer, because answers
// and button presses come later than the opening. Callers take null as nothing to do.
VGA_NODE *node_of(VGA_MODED_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void set_number(Widget w, unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%lu", value);
  set_text(w, text);
}
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_MODED_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "moded", nullptr, 0, "");
  focus(field);
}
void shown(Widget w, bool on) {
  // The widget stays managed and is only unmapped, so its place in the layout is kept and the
  // dialog does not change shape when a toggle shows or hides it.
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}

// An EBCDIC name of 8 bytes as local text without trailing blanks.
void name_text(const unsigned char *ebcdic8, char *out9) {
  // The text needs 9 bytes. Zero bytes are turned into blanks before the strip, so a name padded
  // with zeros ends up as short as one padded with blanks, and an all-zero name becomes empty
  // text.
  std::memcpy(out9, ebcdic8, 8);
  nba_ebcdic_to_local(out9, 8);
  out9[8] = '\0';
  for (int i = 0; i < 8; ++i) {
    if (out9[i] == '\0') out9[i] = ' ';
  }
  vga_strip_spaces(out9);
}
// A field's first 8 characters as an EBCDIC name padded with blanks.
void field_name(Widget w, unsigned char *out8) {
  // Pads before converting, so the blanks become EBCDIC blanks too: "ABC" gives C1 C2 C3 and five
  // times 40. An empty field gives eight blanks, which is a valid key and can match a mode with a
  // blank name.
  char text[9];
  vga_kit_get_text(w, text, 8, '\0');
  text[8] = '\0';
  vga_kit_copy_text(reinterpret_cast<char *>(out8), 8, text, ' ');
  nba_local_to_ebcdic(out8, 8);
}

// Converts the literal in the same way as field_name and compares all 8 bytes, so the stored name
// has to be padded with EBCDIC blanks to match.
bool name_is(const unsigned char *ebcdic8, const char *text) {
  unsigned char want[8];
  vga_kit_copy_text(reinterpret_cast<char *>(want), 8, text, ' ');
  nba_local_to_ebcdic(want, 8);
  return std::memcmp(ebcdic8, want, 8) == 0;
}

// The class of service row is offered on network nodes and branch network
// nodes; an end node would offer it only when it maps modes to classes of
// service, which the store does not keep yet, so an end node is taken as one
// that does not.
bool cos_offered(const VGA_NODE *node) {
  const NB_UCHAR type = VGA_NODE_DATA::node_type::get(node->node_data);
  return type == 2 || type == 10;
}

// The menu entry of a compression level and back.
Widget level_entry(VGA_MODED_DESC *desc, bool in, NB_UCHAR level) {
  switch (level) {
    case VGA_COMP_RLE: return in ? desc->max_in_comp_rle : desc->max_out_comp_rle;
    case VGA_COMP_LZ9: return in ? desc->max_in_comp_lznine : desc->max_out_comp_lznine;
    case VGA_COMP_LZ10: return in ? desc->max_in_comp_lzten : desc->max_out_comp_lzten;
    // A level without an entry of its own is shown as none, so the caller always gets one of the
    // four entries of the menu.
    default: return in ? desc->max_in_comp_none : desc->max_out_comp_none;
  }
}
NB_UCHAR menu_level(VGA_MODED_DESC *desc, bool in) {
  // XmNmenuHistory holds the entry last chosen, or the one setup_fields put there. It is compared
  // with the three real levels, and whatever else it holds, null included, counts as no
  // compression.
  Widget current = nullptr;
  XtVaGetValues(in ? desc->max_in_comp_menu : desc->max_out_comp_menu, XmNmenuHistory, &current, nullptr);
  for (NB_UCHAR level : {VGA_COMP_RLE, VGA_COMP_LZ9, VGA_COMP_LZ10}) {
    if (current == level_entry(desc, in, level)) return level;
  }
  return VGA_COMP_NONE;
}

void show_compression(VGA_MODED_DESC *desc, bool on) {
  for (Widget w : {desc->max_in_comp_label, desc->max_in_comp_menu, desc->max_out_comp_label, desc->max_out_comp_menu})
    shown(w, on);
}

// The fields shown for the private copy (and the timeout kept).
void setup_fields(VGA_MODED_DESC *desc, VGA_NODE *node) {
  // Needs mode_def, has_timeout and timeout_def set beforehand, and shows them without changing
  // them. The mode name is not touched: the opening procedure sets it, and Reset leaves what was
  // typed.
  const unsigned char *d = desc->mode_def;
  char text[40];
  const bool cos_row = cos_offered(node);
  shown(desc->cos_name_row_column, cos_row);
  shown(desc->cos_label, cos_row);
  if (cos_row) {
    name_text(D::cos_name::ptr(d), text);
    set_text(desc->cos_name, text);
  } else {
    // The hidden field is emptied, but the class in the private copy stays. check_fields skips the
    // field on such a node, so the stored class goes back unchanged.
    set_text(desc->cos_name, "");
  }
  set_number(desc->init_limit, D::plu_mode_session_limit::get(d));
  set_number(desc->max_limit, D::max_neg_sess_lim::get(d));
  set_number(desc->conn_winner_limit, D::min_conwinners::get(d));
  set_number(desc->conn_loser_limit, D::min_conlosers::get(d));
  set_number(desc->auto_act, D::auto_act::get(d));
  set_number(desc->btu_size_up, D::max_ru_upp::get(d));
  set_number(desc->btu_size_low, D::max_ru_low::get(d));
  set_number(desc->pac_window_init, D::receive_pacing_win::get(d));
  // Zero means that no maximum was given and is shown as an empty field. check_fields turns an
  // empty field back into 0, so an unedited mode compares equal to the stored one.
  if (D::max_receive_pacing_win::get(d) == 0) {
    set_text(desc->pac_window_max, "");
  } else {
    set_number(desc->pac_window_max, D::max_receive_pacing_win::get(d));
  }
  // The toggle has the opposite sense of the stored flag: it is on when default_ru_size is 0, that
  // is, when the two sizes are to be typed.
  const bool sizes = D::default_ru_size::get(d) == 0;
  // The last argument False sets the state without running the toggle's callback, so the size
  // forms have to be shown or hidden by hand in the next two calls. The other toggles here work
  // the same way.
  XmToggleButtonSetState(desc->specify_btu, sizes ? True : False, False);
  shown(desc->btu_up_form, sizes);
  shown(desc->btu_low_form, sizes);
  VGA_MODE_DEF *mode = shown_mode(desc);
  // Reset is offered only for an existing mode that is marked sna_defined, since vga_moded_reset
  // takes its values from the table of those modes.
  shown(desc->reset_button, mode != nullptr && !desc->def.new_flag && mode->sna_defined);
  if (desc->has_timeout) {
    set_number(desc->timeout, T::timeout::get(desc->timeout_def));
  } else {
    set_text(desc->timeout, "");
  }
  XmToggleButtonSetState(desc->timeout_button, desc->has_timeout ? True : False, False);
  shown(desc->timeout_form, desc->has_timeout != 0);
  XmToggleButtonSetState(desc->crypt, D::cryptography::get(d) ? True : False, False);
  // With compression off both menus are set to none whatever levels are stored, so turning the
  // toggle on later starts from none.
  const bool compression = D::compression::get(d) == 1;
  XmToggleButtonSetState(desc->compression_button, compression ? True : False, False);
  XtVaSetValues(desc->max_in_comp_menu, XmNmenuHistory,
                level_entry(desc, true, compression ? D::max_in_compression::get(d) : 0), nullptr);
  XtVaSetValues(desc->max_out_comp_menu, XmNmenuHistory,
                level_entry(desc, false, compression ? D::max_out_compression::get(d) : 0), nullptr);
  show_compression(desc, compression);
  // One byte longer than the field, so the terminator at VGA_DESCRIPTION_LEN makes a proper string
  // even if the stored bytes have none.
  char description[D::description::width + 1];
  std::memcpy(description, D::description::ptr(d), D::description::width);
  description[VGA_DESCRIPTION_LEN] = '\0';
  set_text(desc->description, description);
}

// A number field within bounds (vga_check_field with the dialog's help key).
bool number(VGA_MODED_DESC *desc, Widget w, NB_ULONG min, NB_ULONG max, NB_USHORT empty, NB_USHORT range,
            NB_ULONG *value) {
  // Nonzero from vga_check_field means that the value was accepted. The first message is for an
  // empty field and the second for a value out of bounds.
  return vga_check_field(&desc->def.common, w, min, max, empty, "moded", range, "moded", value) != 0;
}
// The text of a number field: false when it is empty.
bool number_text(Widget w, NB_ULONG *value) {
  // An empty field leaves *value as it was, so callers set it beforehand: an empty maximum window
  // stays 0. Text that does not begin with a number is read as 0 by strtoul, and the caller's
  // bounds decide about it.
  char text[16];
  vga_kit_get_text(w, text, sizeof text - 1, '\0');
  text[sizeof text - 1] = '\0';
  if (text[0] == '\0') return false;
  *value = std::strtoul(text, nullptr, 10);
  return true;
}
void range_error(VGA_MODED_DESC *desc, NB_USHORT message, NB_ULONG low, NB_ULONG high, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "moded", nullptr, 0, "l l", static_cast<long>(low),
                           static_cast<long>(high));
  focus(field);
}

VGA_MODE_DEF *mode_named(VGA_NODE *node, const unsigned char *name8) {
  // The key is the 8-byte EBCDIC name padded with blanks, as field_name makes it; a name padded
  // otherwise would not be found.
  return static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, name8));
}

// Reads and checks the fields into want_*; a refusal shows its box, gives the
// focus to the field and returns false.
bool check_fields(VGA_MODED_DESC *desc, VGA_NODE *node) {
  // All changes go to a local copy that starts from the private one. A refusal halfway therefore
  // leaves mode_def and the want_* values untouched.
  unsigned char d[D::size];
  std::memcpy(d, desc->mode_def, D::size);
  VGA_MODE_DEF *mode = desc->def.new_flag ? nullptr : shown_mode(desc);
  // 1. The name.
  unsigned char name[8];
  field_name(desc->mode_name, name);
  // A mode may keep its own name, hence the comparison with the dialog's record. For a new mode or
  // a copy that record is null, so every name already in the store is refused.
  VGA_MODE_DEF *same = mode_named(node, name);
  if (same != nullptr && same != mode) {
    char text[9];
    vga_kit_get_text(desc->mode_name, text, 8, '\0');
    text[8] = '\0';
    // An empty field can collide as well, with a stored mode whose name is blank. The text tells
    // the two cases apart: one message for the missing name, the other for the duplicate.
    error(desc, text[0] == '\0' ? VMSG(643) : VMSG(618), desc->mode_name);
    return false;
  }
  // 2. The class of service.
  if (cos_offered(node)) {
    char text[9];
    vga_kit_get_text(desc->cos_name, text, 8, '\0');
    text[8] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(640), desc->cos_name);
      return false;
    }
    unsigned char cos[8];
    field_name(desc->cos_name, cos);
    // The class has to be one the store knows for this node. The tree is searched with the padded
    // EBCDIC name, so the typed text is converted first.
    if (ntl_avl_find(&node->cos_tree, cos) == nullptr) {
      error(desc, VMSG(622), desc->cos_name);
      return false;
    }
    D::cos_name::set(d, cos);
  }
  // 3 to 6. The session limits.
  NB_ULONG max_limit = 0, init = 0, winners = 0, losers = 0, auto_act = 0;
  // The order matters, because each accepted value is the upper bound of a later one. With a
  // maximum of 10 and an initial limit of 8, the winners may be 0 to 8; with 5 winners the losers
  // may be 0 to 3. The subtraction cannot go below zero, since winners is already held to init.
  if (!number(desc, desc->max_limit, 0, 32767, VMSG(642), VMSG(624), &max_limit)) return false;
  if (!number(desc, desc->init_limit, 0, max_limit, VMSG(641), VMSG(623), &init)) return false;
  if (!number(desc, desc->conn_winner_limit, 0, init, VMSG(639), VMSG(621), &winners)) return false;
  if (!number(desc, desc->conn_loser_limit, 0, init - winners, VMSG(638), VMSG(620), &losers)) return false;
  // 7. Cryptography (the hidden toggle) and compression.
  D::cryptography::set(d, XmToggleButtonGetState(desc->crypt) ? 1 : 0);
  // The levels are read from the menus only while compression is on. Otherwise both are stored as
  // 0, so a choice left in a hidden menu is not sent.
  const bool compression = XmToggleButtonGetState(desc->compression_button) != False;
  D::compression::set(d, compression ? 1 : 0);
  D::max_in_compression::set(d, compression ? menu_level(desc, true) : 0);
  D::max_out_compression::set(d, compression ? menu_level(desc, false) : 0);
  // 8. Auto-activation.
  if (!number(desc, desc->auto_act, 0, winners, VMSG(637), VMSG(619), &auto_act)) return false;
  // 9. RU sizes.
  if (XmToggleButtonGetState(desc->specify_btu)) {
    NB_ULONG up = 0, low = 0;
    if (!number(desc, desc->btu_size_up, 256, 61440, VMSG(646), VMSG(627), &up)) return false;
    // The lower size is read without vga_check_field because its valid values are not one range: 0
    // is allowed, and so is 256 up to the upper size. With an upper size of 1024, 0 and 512 pass
    // while 100 and 2048 are refused.
    if (!number_text(desc->btu_size_low, &low)) {
      error(desc, VMSG(645), desc->btu_size_low);
      return false;
    }
    if (low != 0 && (low < 256 || low > up)) {
      range_error(desc, VMSG(626), 256, 61440, desc->btu_size_low);
      return false;
    }
    D::default_ru_size::set(d, 0);
    D::max_ru_upp::set(d, static_cast<NB_USHORT>(up));
    D::max_ru_low::set(d, static_cast<NB_USHORT>(low));
  } else {
    // Only the flag changes here. The two sizes in the copy keep their earlier values, so text
    // typed into the hidden fields makes no difference to the comparison with the stored mode.
    D::default_ru_size::set(d, 1);
  }
  // 10, 11. Pacing windows.
  NB_ULONG pac_max = 0, pac_init = 0;
  // An empty maximum leaves pac_max at 0 and passes, while a typed 0 is refused, so only the empty
  // field stands for no maximum.
  if (number_text(desc->pac_window_max, &pac_max) && (pac_max < 1 || pac_max > 32767)) {
    range_error(desc, VMSG(625), 1, 32767, desc->pac_window_max);
    return false;
  }
  // The initial window never goes above 63, which also keeps it within the one byte it is stored
  // in. A maximum of 20 lowers the bound to 20 and brings the message for that case; with no
  // maximum, or one of 64 or more, the bound stays 63.
  if (pac_max >= 1 && pac_max <= 63) {
    if (!number(desc, desc->pac_window_init, 1, pac_max, VMSG(644), VMSG(648), &pac_init)) return false;
  } else {
    if (!number(desc, desc->pac_window_init, 1, 63, VMSG(644), VMSG(616), &pac_init)) return false;
  }
  // 12. The timeout.
  NB_ULONG timeout = 0;
  const bool timeout_on = XmToggleButtonGetState(desc->timeout_button) != False;
  // The number is checked only while the toggle is on, so a bad value in the hidden field cannot
  // block OK. When it is off timeout stays 0, and the timeout step does not use it.
  if (timeout_on && !number(desc, desc->timeout, 0, 65535, VMSG(647), VMSG(628), &timeout)) return false;
  // 13. The description.
  char description[D::description::width];
  // Cleared first, so no chance bytes follow the text: definitions are compared with memcmp over
  // their whole size, and leftovers would look like a change.
  std::memset(description, 0, sizeof description);
  vga_kit_get_text(desc->description, description, VGA_DESCRIPTION_LEN, '\0');
  description[VGA_DESCRIPTION_LEN] = '\0';
  D::description::set(d, reinterpret_cast<const unsigned char *>(description));
  D::max_neg_sess_lim::set(d, static_cast<NB_USHORT>(max_limit));
  D::plu_mode_session_limit::set(d, static_cast<NB_USHORT>(init));
  D::min_conwinners::set(d, static_cast<NB_USHORT>(winners));
  D::min_conlosers::set(d, static_cast<NB_USHORT>(losers));
  D::auto_act::set(d, static_cast<NB_USHORT>(auto_act));
  D::max_receive_pacing_win::set(d, static_cast<NB_USHORT>(pac_max));
  D::receive_pacing_win::set(d, static_cast<NB_UCHAR>(pac_init));
  // Reached only when every check has passed, so the want_* values always come from one complete
  // set of fields.
  std::memcpy(desc->want_name, name, 8);
  std::memcpy(desc->want_def, d, D::size);
  desc->want_timeout_on = timeout_on ? 1 : 0;
  desc->want_timeout = static_cast<NB_USHORT>(timeout);
  return true;
}

// ---------------------------------------------------------------- the timeout step
enum Next { kQueued, kNothing, kFailed };

VGA_LU62_TIMEOUT *stored_timeout(VGA_NODE *node, const unsigned char *timeout_def) {
  // A timeout is found by its resource name and type together. Both pointers point into
  // timeout_def, which must stay in place during the search.
  VGA_TIMEOUT_KEY key{T::resource_name::ptr(timeout_def), timeout_def + T::resource_type::off};
  return static_cast<VGA_LU62_TIMEOUT *>(ntl_avl_find(&node->timeout_tree, &key));
}

// What the timeout step still has to send, from the store and the kept values.
Next timeout_step(VGA_MODED_DESC *desc, VGA_NODE *node, NB_ULONG corr) {
  // The stored timeout has to go in two cases: it stands under another name than the mode has now,
  // or the toggle was cleared. After a rename from A to B, stored_name is B while timeout_def
  // still says A, so A's timeout is deleted and a later call defines B's.
  if (desc->has_timeout &&
      (std::memcmp(desc->stored_name, T::resource_name::ptr(desc->timeout_def), 8) != 0 || !desc->want_timeout_on)) {
    if (VGA_LU62_TIMEOUT *old = stored_timeout(node, desc->timeout_def)) {
      // A corr of 0 sends nothing and only tells whether something would be sent.
      // vga_issue_def_mode uses this to find out whether anything changed at all.
      if (corr == 0) return kQueued;  // asked only whether a verb is needed
      return vga_kit_queued(&desc->def, vga_issue_del_lu62_timeout(old, corr, vga_define_mode_cb)) ? kQueued
                                                                                                  : kFailed;
    }
    // Another administrator deleted it meanwhile: there is nothing to delete.
    desc->has_timeout = 0;
    std::memset(desc->timeout_def, 0, sizeof desc->timeout_def);
  }
  if (!desc->want_timeout_on) return kNothing;
  // Looks at the record in the store and not at timeout_def, so a mode that already has the wanted
  // value gets no second define. stored_name is the new name by now, because the define of the
  // mode was answered first.
  VGA_MODE_DEF *mode = mode_named(node, desc->stored_name);
  if (mode != nullptr && mode->timeout != nullptr && T::timeout::get(mode->timeout->vcb) == desc->want_timeout)
    return kNothing;
  if (corr == 0) return kQueued;
  unsigned char *block = vga_new_verb(NAP_DEFINE_LU62_TIMEOUT, TV::size);
  // A block that could not be had is reported through vga_kit_queued with 0, the same way as a
  // verb that could not be queued, so both failures take one path.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0) ? kQueued : kFailed;
  vga_moded_build_timeout(block, desc->stored_name, desc->want_timeout);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_mode_cb)) ? kQueued
                                                                                                      : kFailed;
}

// The next verb of the chain: the delete of the old name, the define, then
// the timeout step.
Next next_verb(VGA_MODED_DESC *desc) {
  // Keeps no step counter: each call works out the next verb from the descriptor and the store,
  // and each answer changes these so that the same step is not chosen again. A rename with a
  // timeout runs delete mode, define mode, delete timeout, define timeout, with one call before
  // each.
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return kNothing;
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // Once the delete is answered the callback sets the record to null, so old is null here on the
  // next call and the delete is not sent twice.
  VGA_MODE_DEF *old = desc->def.new_flag ? nullptr : shown_mode(desc);
  if (old != nullptr && std::memcmp(M::name::ptr(old->vcb), desc->want_name, 8) != 0) {
    return vga_kit_queued(&desc->def, vga_issue_del_mode(old, corr, vga_define_mode_cb)) ? kQueued : kFailed;
  }
  if (desc->define_pending) {
    unsigned char *block = vga_new_verb(NAP_DEFINE_MODE, V::size);
    // As in the timeout step, a missing block is passed on as a failed queueing.
    if (block == nullptr) return vga_kit_queued(&desc->def, 0) ? kQueued : kFailed;
    vga_moded_build_define(block, desc->want_name, desc->want_def);
    return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_mode_cb)) ? kQueued
                                                                                                       : kFailed;
  }
  return timeout_step(desc, node, corr);
}

// The chain has sent everything: after Apply on a new mode the name is
// emptied for the next one.
void finished(VGA_MODED_DESC *desc) {
  // The dialog stays open for another new mode. The name and timeout of the one just defined are
  // forgotten, since otherwise the next chain would find them different from the new name and
  // delete that mode's timeout.
  if (desc->def.apply_flag && desc->def.new_flag) {
    set_text(desc->mode_name, "");
    focus(desc->mode_name);
    desc->has_timeout = 0;
    std::memset(desc->timeout_def, 0, sizeof desc->timeout_def);
    std::memset(desc->stored_name, 0, sizeof desc->stored_name);
  }
}

void cos_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The client data is the dialog's handle and not its address, because the dialog may have been
  // closed while the list was up. The lookup then gives null and the choice is dropped.
  VGA_MODED_DESC *desc = vga_handle_dialog<VGA_MODED_DESC>(
      static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)), VGA_UID_MODED);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || !desc->def.common.displayed || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  // The text is allocated for the caller, so it is freed with XtFree as soon as the first 8
  // characters have been copied.
  if (!XmStringGetLtoR(cb->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) || text == nullptr) return;
  char name[9];
  vga_kit_copy_text(name, 8, text, '\0');
  name[8] = '\0';
  XtFree(text);
  vga_strip_spaces(name);
  set_text(desc->cos_name, name);
}

}  // namespace

// ---------------------------------------------------------------- blocks
void vga_moded_new_definition(unsigned char *d) {
  // Everything not set below stays zero: no losers, no auto-activation, no compression and no
  // maximum window. The default size flag is on, so the 1024 appears only after the user asks to
  // give sizes.
  std::memset(d, 0, D::size);
  D::max_ru_upp::set(d, 1024);
  D::receive_pacing_win::set(d, 4);
  D::default_ru_size::set(d, 1);
  D::max_neg_sess_lim::set(d, 32767);
  D::plu_mode_session_limit::set(d, 2);
  D::min_conwinners::set(d, 1);
  D::cos_name::set(d, gvga_sna_cos[0]);
}

// The caller's block must be V::size bytes and name8 a padded EBCDIC name, since both values are
// copied as they are, without conversion.
void vga_moded_build_define(unsigned char *block, const unsigned char *name8, const unsigned char *def104) {
  vga_vcb(block)->opcode = NAP_DEFINE_MODE;
  V::mode_name::set(block, name8);
  V::def_data::set(block, def104);
}

void vga_moded_build_timeout(unsigned char *block, const unsigned char *name8, NB_USHORT seconds) {
  vga_vcb(block)->opcode = NAP_DEFINE_LU62_TIMEOUT;
  TV::resource_type::set(block, kModeTimeout);
  unsigned char name[17];
  // The resource name is 17 bytes and the mode name only 8, so the other nine are filled with
  // 0x40, the EBCDIC blank.
  std::memset(name, 0x40, sizeof name);
  std::memcpy(name, name8, 8);
  TV::resource_name::set(block, name);
  std::memcpy(block + TV::timeout::off, &seconds, 2);
}

// Leaves out the class of service, the description and the compression values. The caller compares
// the class itself, while a change of the other two goes out without the question about an active
// node.
NB_USHORT vga_moded_same_sessions(const unsigned char *a, const unsigned char *b) {
  return D::max_ru_upp::get(a) == D::max_ru_upp::get(b) && D::max_ru_low::get(a) == D::max_ru_low::get(b) &&
                 D::receive_pacing_win::get(a) == D::receive_pacing_win::get(b) &&
                 D::default_ru_size::get(a) == D::default_ru_size::get(b) &&
                 D::max_neg_sess_lim::get(a) == D::max_neg_sess_lim::get(b) &&
                 D::plu_mode_session_limit::get(a) == D::plu_mode_session_limit::get(b) &&
                 D::min_conwinners::get(a) == D::min_conwinners::get(b) &&
                 D::auto_act::get(a) == D::auto_act::get(b) && D::min_conlosers::get(a) == D::min_conlosers::get(b) &&
                 D::max_receive_pacing_win::get(a) == D::max_receive_pacing_win::get(b) &&
                 D::cryptography::get(a) == D::cryptography::get(b)
             ? 1
             : 0;
}

NB_USHORT vga_moded_snasvcmg_limits_ok(NB_ULONG initial, NB_ULONG winners) {
  // Just three pairs pass: 2 sessions with 1 winner, 1 with 0, and 0 with 0. Two sessions without
  // a winner, or one session with one, are refused.
  return (initial == 2 && winners == 1) || (initial == 1 && winners == 0) || (initial == 0 && winners == 0) ? 1 : 0;
}

// ---------------------------------------------------------------- callbacks
void vga_moded_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_MODED, 0, vga_issue_def_mode); }
void vga_moded_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_MODED, 1, vga_issue_def_mode); }

void vga_moded_ru_size(Widget w, XtPointer, XtPointer) {
  VGA_MODED_DESC *desc = vga_widget_dialog<VGA_MODED_DESC>(w, VGA_UID_MODED);
  if (desc == nullptr) return;
  // Only the forms are shown or hidden; the typed sizes stay in their fields, so they are still
  // there when the toggle is turned on again.
  const bool on = XmToggleButtonGetState(desc->specify_btu) != False;
  shown(desc->btu_up_form, on);
  shown(desc->btu_low_form, on);
}

void vga_moded_timeout(Widget w, XtPointer, XtPointer) {
  VGA_MODED_DESC *desc = vga_widget_dialog<VGA_MODED_DESC>(w, VGA_UID_MODED);
  if (desc == nullptr) return;
  shown(desc->timeout_form, XmToggleButtonGetState(desc->timeout_button) != False);
}

void vga_moded_compression(Widget w, XtPointer, XtPointer) {
  VGA_MODED_DESC *desc = vga_widget_dialog<VGA_MODED_DESC>(w, VGA_UID_MODED);
  if (desc == nullptr) return;
  show_compression(desc, XmToggleButtonGetState(desc->compression_button) != False);
}

void vga_moded_reset(Widget w, XtPointer, XtPointer) {
  VGA_MODED_DESC *desc = vga_widget_dialog<VGA_MODED_DESC>(w, VGA_UID_MODED);
  // Refused while a chain runs, because the timeout step still reads has_timeout and timeout_def,
  // which Reset would change under it.
  if (desc == nullptr || desc->def.chain != nullptr) return;
  VGA_MODE_DEF *mode = shown_mode(desc);
  VGA_NODE *node = node_of(desc);
  if (mode == nullptr || node == nullptr || !mode->sna_defined) return;
  // The values come from the built-in row with the same name as the stored mode, not the name
  // typed in the field. Without such a row nothing changes. Reset fills only the private copy and
  // the fields; nothing is sent until OK or Apply.
  for (const auto &row : gv0_sna_modes) {
    if (std::memcmp(M::name::ptr(row), M::name::ptr(mode->vcb), 8) != 0) continue;
    std::memcpy(desc->mode_def, row + M::description::off, D::size);
    desc->has_timeout = 0;
    std::memset(desc->timeout_def, 0, sizeof desc->timeout_def);
    setup_fields(desc, node);
    return;
  }
}

void vga_moded_cos_select(Widget w, XtPointer, XtPointer) {
  VGA_MODED_DESC *desc = vga_widget_dialog<VGA_MODED_DESC>(w, VGA_UID_MODED);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  VGA_COS *cos = static_cast<VGA_COS *>(AVL_FIRST(node->cos_tree));
  // An empty tree is reported before the list is made, so the selection of the first entry further
  // down always has an entry to select.
  if (cos == nullptr) {
    error(desc, VMSG(636), desc->cos_name);
    return;
  }
  // The handle travels as the client data, and cos_chosen turns it back into the dialog if that is
  // still open.
  Widget list = vga_get_popup_list(desc->cos_button, cos_chosen,
                                   reinterpret_cast<XtPointer>(static_cast<uintptr_t>(desc->def.common.handle)), 0);
  if (list == nullptr) return;
  for (; cos; cos = static_cast<VGA_COS *>(ntl_avl_next(&cos->leaf))) {
    char name[9];
    name_text(VGA_COS_ENTRY::cos_name::ptr(cos->vcb), name);
    XmString item = XmStringCreateLocalized(name);
    // Position 0 appends, so the list keeps the order of the tree. The list makes its own copy of
    // the string, which is why the item is freed at once.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  // False selects the first entry without calling the selection callback, so the class in the
  // dialog stays as it is until the user chooses.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(XtParent(list)));
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_mode_dialog(VGA_NODE *node, VGA_MODE_DEF *mode, NB_USHORT copy) {
  if (node == nullptr) return 0;
  // A copy counts as new although it has a source. A dialog that changes a mode is kept in that
  // mode's slot, while new modes and copies share one slot of the node, so one such dialog is open
  // per node at a time.
  const bool modify = mode != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &mode->gui_data.dialog : &node->gui_data.mode_dialog;
  // The nearest window that is open becomes the parent: the node's mode window, else its node
  // window, else the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.mode_window
                                ? node->gui_data.mode_window
                                : node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_MODED, parent, modify ? mode : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was open already. Its fields are left alone, so values the user has typed are not
  // overwritten.
  if (found) return 1;
  VGA_MODED_DESC *desc = moded(def);
  def->apply_button = desc->apply_button;
  desc->define_pending = 0;
  desc->has_timeout = 0;
  std::memset(desc->timeout_def, 0, sizeof desc->timeout_def);
  std::memset(desc->stored_name, 0, sizeof desc->stored_name);
  if (mode == nullptr) {
    vga_moded_new_definition(desc->mode_def);
  } else {
    std::memcpy(desc->mode_def, mode->vcb + M::description::off, D::size);
    if (modify) {
      // A copy is a new mode: the source's name and timeout stay the source's
      // (its timeout value is offered, but the copy never deletes it).
      std::memcpy(desc->stored_name, M::name::ptr(mode->vcb), 8);
      if (mode->timeout != nullptr) {
        desc->has_timeout = 1;
        std::memcpy(desc->timeout_def, mode->timeout->vcb, T::size);
      }
    }
  }
  char name[9] = "";
  if (modify) {
    vga_kit_title(&def->common, kTitle649, "es cs", 8, reinterpret_cast<const char *>(M::name::ptr(mode->vcb)),
                  VGA_NODE_NAME_LENGTH, node->name);
    name_text(M::name::ptr(mode->vcb), name);
  } else {
    vga_kit_title(&def->common, kTitle617, "cs", VGA_NODE_NAME_LENGTH, node->name);
  }
  setup_fields(desc, node);
  // Comes after setup_fields, which has just cleared the toggle and the field because has_timeout
  // is 0 for a copy. Placed earlier, the offered value would be wiped.
  if (copy && mode != nullptr && mode->timeout != nullptr) {
    XmToggleButtonSetState(desc->timeout_button, True, False);
    set_number(desc->timeout, T::timeout::get(mode->timeout->vcb));
    shown(desc->timeout_form, true);
  }
  // For a new mode and for a copy the name is still empty here, so the user has to give one; the
  // source's name would be refused as a duplicate.
  set_text(desc->mode_name, name);
  // The CPSVCMG mode can be looked at but not changed: it takes the read-only path and returns
  // before the normal one.
  if (modify && name_is(M::name::ptr(mode->vcb), "CPSVCMG")) {
    vga_kit_read_only(def, vga_moded_ok, VMSG(632), "moded");
    return 1;
  }
  vga_kit_show(def, vga_moded_ok, desc->mode_name);
  return 1;
}

NB_USHORT vga_get_widgets_mode_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_MODE_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The cryptography toggle is out of sight but still in use: setup_fields loads it and
  // check_fields reads it back, so a mode that has cryptography on keeps it.
  for (const char *name : {"*modedCryptButton", "*modedBlank1"}) {
    if (Widget w = XtNameToWidget(dialog->main_widget, name)) XtSetMappedWhenManaged(w, False);
  }
  vga_check_apply_widget(dialog->main_widget, "moded");
  return 1;
}

NB_USHORT vga_moded_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_MODED_DESC *desc = vga_dialog_cast<VGA_MODED_DESC>(dialog, VGA_UID_MODED);
  if (desc == nullptr) return 1;
  // A return of 0 keeps the dialog open. Nothing may be cleared before this test, or an open
  // dialog would lose its slot.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The mode's slot can be reached only while there is a record; between the two answers of a
  // rename there is none. The slots are cleared so that the next opening does not find a dialog
  // that has closed.
  VGA_MODE_DEF *mode = shown_mode(desc);
  if (mode != nullptr && !desc->def.new_flag) {
    vga_kit_clear_slot(&mode->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.mode_dialog, dialog);
  return 1;
}

// Entered by a button press and again through the question it asks, each time with the flags of
// what is still to be asked. It returns 1 also when the fields were refused or nothing was needed,
// and 0 when a verb could not be sent.
NB_USHORT vga_issue_def_mode(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_MODED_DESC *desc = moded(def);
  if (desc == nullptr) return 1;
  // The fields are read only while no chain exists. With one already there the call goes on to the
  // next verb, using the values checked earlier.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    VGA_MODE_DEF *mode = def->new_flag ? nullptr : shown_mode(desc);
    desc->define_pending = 1;
    if (mode != nullptr) {
      const unsigned char *stored = mode->vcb + M::description::off;
      // The SNASVCMG mode must keep the class of the same name and one of the permitted pairs of
      // limits. This is tested on the checked values, before any verb is queued.
      if (name_is(M::name::ptr(mode->vcb), "SNASVCMG")) {
        if (!name_is(D::cos_name::ptr(desc->want_def), "SNASVCMG")) {
          vga_display_error_dialog(&def->common, VMSG(634), "moded", nullptr, 0, "");
          return 1;
        }
        if (!vga_moded_snasvcmg_limits_ok(D::plu_mode_session_limit::get(desc->want_def),
                                          D::min_conwinners::get(desc->want_def))) {
          vga_display_error_dialog(&def->common, VMSG(633), "moded", nullptr, 0, "");
          return 1;
        }
      }
      const bool renamed = std::memcmp(M::name::ptr(mode->vcb), desc->want_name, 8) != 0;
      // A rename deletes the old name first, which is not allowed for a mode marked sna_defined,
      // so it is refused here with the name in the message.
      if (renamed && mode->sna_defined) {
        vga_display_error_dialog(&def->common, VMSG(635), "moded", nullptr, 0, "es", 8,
                                 reinterpret_cast<const char *>(M::name::ptr(mode->vcb)));
        return 1;
      }
      if (!renamed) {
        // Only a mode that keeps its name can do without the define. New and renamed modes keep
        // the 1 set above, because the node does not have them under that name yet.
        desc->define_pending = std::memcmp(stored, desc->want_def, D::size) != 0 ? 1 : 0;
        const bool same_cos = std::memcmp(D::cos_name::ptr(stored), D::cos_name::ptr(desc->want_def), 8) == 0;
        const bool same_sessions = vga_moded_same_sessions(stored, desc->want_def) != 0;
        // The question is asked only if the node is active and the class or the session values
        // differ. A changed description alone goes through without it.
        if (node->node_state == VGA_NODE_STATE_ACTIVE && (!same_cos || !same_sessions)) {
          // The three messages tell what changed: 629 for the session values alone, 631 for the
          // class alone, 630 for both.
          const NB_USHORT message = same_cos ? VMSG(629) : same_sessions ? VMSG(631) : VMSG(630);
          // A zero result ends this pass with nothing sent. This procedure is handed over with the
          // question, so the fields are read and checked again when it comes back.
          if (!vga_kit_ask(def, ask_flags, kAskModeChange, vga_issue_def_mode, nullptr, message, "modechange", 0,
                           ""))
            return 1;
        }
      }
    }
    // With the definition equal to the stored one, the timeout alone decides whether there is
    // work. If it needs no verb either, no chain is started.
    if (!desc->define_pending && timeout_step(desc, node, 0) == kNothing) {
      vga_kit_unchanged(def);
      return 1;
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  switch (next_verb(desc)) {
    case kQueued: return 1;
    case kFailed: return 0;
    case kNothing: vga_kit_refused(def); return 1;
  }
  return 1;
}

void vga_define_mode_cb(VGA_WORK *work) {
  // This is the completion of all four verbs of the chain; the opcode tells which was answered.
  // The answer's dialog may be null when it was closed meanwhile, so each case updates the store
  // first and then tests desc.
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_MODED_DESC *desc = a.desc ? moded(a.desc) : nullptr;
  switch (vga_vcb(work->vcb)->opcode) {
    case NAP_DELETE_MODE:
      if (a.node) vga_process_del_mode(work, a.node);
      vga_kit_deleted_old(a);
      if (desc != nullptr) desc->def.common.parent_item = nullptr;  // the old record has gone
      break;
    case NAP_DEFINE_MODE: {
      VGA_MODE_DEF *mode = nullptr;
      if (a.node) vga_process_def_mode(work, a.node, &mode);
      if (desc == nullptr || mode == nullptr) break;
      // After a rename the define has made a new record, so the dialog is tied to it and the
      // record's slot to the dialog. A dialog for new modes stays in the node's slot.
      if (!desc->def.new_flag) {
        desc->def.common.parent_item = mode;
        mode->gui_data.dialog = &desc->def.common;
      }
      // Takes the definition from the store's record, so the private copy matches what the node
      // now has. Moving stored_name here lets the timeout step see that an old timeout still bears
      // the former name.
      std::memcpy(desc->mode_def, mode->vcb + M::description::off, D::size);
      std::memcpy(desc->stored_name, desc->want_name, 8);
      desc->define_pending = 0;
      // The node needs no test of its own here: mode is filled only when a.node was there, and a
      // null mode has already left the case.
      VGA_NODE *node = a.node;
      if (node->gui_data.mode_window != nullptr) {
        vga_viewer_set_view(&mode->viewer, &node->mode_viewer_root);
        vga_viewer_select(&mode->viewer, &node->mode_viewer_root, 0, 0, 0, 0);
        vga_modew_set_button_states(node->gui_data.mode_window);
      }
      break;
    }
    case NAP_DELETE_LU62_TIMEOUT:
      if (a.node) vga_process_del_lu62_timeout(work, a.node);
      if (desc != nullptr) {
        // With the flag cleared, the call of next_verb below passes over the delete and goes on to
        // define the new timeout, if one is wanted.
        desc->has_timeout = 0;
        std::memset(desc->timeout_def, 0, sizeof desc->timeout_def);
      }
      break;
    case NAP_DEFINE_LU62_TIMEOUT: {
      VGA_LU62_TIMEOUT *timeout = nullptr;
      if (a.node) vga_process_def_lu62_timeout(work, a.node, &timeout);
      if (desc != nullptr && timeout != nullptr) {
        desc->has_timeout = 1;
        std::memcpy(desc->timeout_def, timeout->vcb, T::size);
      }
      // The define of the timeout is the last verb of the chain, so the case ends it here and
      // returns without asking next_verb again.
      if (desc != nullptr) finished(desc);
      vga_kit_step_done(a);
      return;
    }
    default: break;
  }
  if (desc == nullptr) {
    vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
    return;
  }
  switch (next_verb(desc)) {
    case kQueued: return;
    // A verb that cannot be queued in the middle of the chain has no caller to return 0 to, so the
    // exit code is set here directly.
    case kFailed: VGA_SET_EXIT(VGA_EXIT_FATAL, 0); return;
    case kNothing:
      finished(desc);
      vga_kit_step_done(a);
      return;
  }
}

void vga_install_mode_dialog() {
  // Static, so the table outlives this call whatever the installed row keeps of it.
  static const VGA_CALLBACK_ROW gvga_moded_callbacks[] = {
      VGA_CB(vga_moded_cos_select), VGA_CB(vga_moded_ru_size), VGA_CB(vga_moded_timeout),
      VGA_CB(vga_moded_ok),         VGA_CB(vga_moded_apply),   VGA_CB(vga_moded_reset),
      VGA_CB(vga_moded_compression)};
  vga_install_dialog_row(vga_dialog_row<VGA_MODED_DESC>(VGA_UID_MODED, vga_get_widgets_mode_dialog,
                                                        vga_moded_close_proc, gvga_moded_callbacks));
}
