// The LU type 0 to 3 dialog (vgalu32d.h), on the definition dialog kit: the
// single and the range define, the extra-data step after every define and
// the marks and updates of the definitions that name a renamed LU.
#include "vga/lus/vgalu32d.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlavl.h"
#include "vga/frame/vgacb.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalu32a.h"
#include "vga/lus/vgapusel.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgaleadd.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
// The private copy of the definition: NAP_DEFINE_LU_0_TO_3 from offset 20.
struct D {
  // The named fields end at 92, but the copy is longer. The bytes after them have no name here and
  // are still copied, compared and sent with the rest.
  static constexpr std::size_t size = VGA_LU32D_DEF_LEN;
  using description = VBytes<0, 32>;
  using nau_address = VU8<48>;
  using pool_name = VBytes<49, 8>;
  using pu_name = VBytes<57, 8>;
  using model_class = VU8<65>;
  using lu_model = VU8<66>;
  using sscp_id = VBytes<67, 6>;
  using timeout = VU16<74>;
  using cleared = VBytes<76, 16>;  // the first 16 bytes after the timeout: zero for a new LU
};
using E = VGA_LU03_ENTRY;
using V = VGA_DEF_LU03_LAYOUT;
using R = VGA_DEF_LU03_RANGE_LAYOUT;
using X = VGA_DEF_EXTRA_DATA_LAYOUT;
// Opening a dialog, comparing a change with the old LU and refreshing after a define all add this
// offset to the LU's vcb to reach the same bytes.
constexpr std::size_t kDefInEntry = E::def_data::off;  // the definition's place in the kept entry
// The definition moves between the entry and the private copy in one memcpy, so each field must
// sit at the same distance from the start in both layouts. A field that moved in one of them would
// be read as its neighbour.
static_assert(D::nau_address::off + kDefInEntry == E::nau_address::off &&
                  D::pool_name::off + kDefInEntry == E::pool_name::off &&
                  D::pu_name::off + kDefInEntry == E::pu_name::off &&
                  D::model_class::off + kDefInEntry == E::model_class::off &&
                  D::lu_model::off + kDefInEntry == E::lu_model::off &&
                  D::sscp_id::off + kDefInEntry == E::sscp_id::off &&
                  D::timeout::off + kDefInEntry == E::timeout::off,
              "the private copy is the kept entry's definition");
static_assert(V::def_data::off == 20 && V::size == 20 + D::size, "the define carries the copy from 20 to 135");
static_assert(D::pu_name::off + 20 == V::pu_name::off, "the PU name at 77");
// The extra-data block: in NAP_DEFINE_EXTRA_DATA from offset 78, in the kept
// record (the query's entry) from offset 66.
constexpr std::size_t kXdInVerb = 78;
// The block starts equally far into the data part of the define and of the kept record, so its
// place in the record is the record's data offset plus that distance.
constexpr std::size_t kXdInRecord = VGA_EXTRA_DATA_ENTRY::data::off + (kXdInVerb - X::data::off);
static_assert(kXdInVerb + VGA_LU32D_XD_LEN == X::size, "the block ends the define");
static_assert(kXdInRecord + VGA_LU32D_XD_LEN == VGA_EXTRA_DATA_ENTRY::size, "the block ends the kept record");
// lu_use lies inside lu_use_data (16 to 60), so a comparison of lu_use_data covers it too.
// link_name starts at 61, after the bytes that vga_lu32d_extra_is_default looks at; it is filled
// in by extra_step just before sending.
struct XD {
  using length = VU16<0>;
  using xd_name = VBytes<2, 14>;
  using lu_use_data = VBytes<16, 45>;
  using lu_use = VU8<33>;
  using link_name = VBytes<61, 8>;
};
static_assert(kXdInRecord + XD::xd_name::off == VGA_LU03_EXTRA_DATA::xd_name::off, "the kept extra-data name");

// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kTitleNew = VMSG(507),
  kTitleChange = VMSG(544),
  kLabelDecimal = VMSG(511),
  kLabelHex = VMSG(512),
  kLabelLs = VMSG(515),
  kLabelLsPu = VMSG(516),
};

// A changed LU goes through Delete (when needed), Define and FollowUps; a range goes through Range
// and FollowUps; a change of the extra data alone goes from ExtraOnly to FollowUps. step sends the
// verb of the current phase, and the completion procedures move the phase on. FollowUps means that
// extra data and updates are out and only their answers are awaited, after which finish sets None.
enum : NB_USHORT { kPhaseNone = 0, kPhaseDelete, kPhaseDefine, kPhaseRange, kPhaseExtraOnly, kPhaseFollowUps };

// What the last OK or Apply checked: what the chain sends.
struct VGA_LU32D_WANT {
  NB_USHORT range;                   // the range form
  // Single and range defines share this buffer, and step sends V::size bytes of it for both. The
  // issue procedures start from a zeroed VGA_LU32D_WANT, so bytes that no builder sets go out as
  // zero.
  alignas(8) unsigned char block[V::size];  // the single define or the range define
  unsigned char lu_name[8];          // single: the LU's name (EBCDIC)
  // A handle and not a pointer, because the LU can disappear while the chain waits for an answer.
  // step looks it up again each time.
  NB_ULONG old_lu;                   // the LU being changed (its handle), or 0
  NB_USHORT needs_delete;            // the old LU is deleted first
  unsigned char xd[VGA_LU32D_XD_LEN];
  // Room for 14 characters and the NUL, because it is compared with the 14-character extra-data
  // name and not only with 8-character LU names.
  char name_text[15];                // the name field's text (the base for a range)
  NB_UCHAR model;
  VGA_LU32D_RANGE values;            // range: what its names are made of
  unsigned char pu_name[8];          // the PU (EBCDIC)
};

// def must stay the first member: vga_lu32d_definition and vga_get_widgets_lu03_conf cast a
// VGA_DIALOG_DESC pointer straight to this type. definition and extra_data are the working copies,
// and want is the checked snapshot that a running chain sends, so typing during the chain does not
// alter what goes out.
struct VGA_LU32D_DESC {
  VGA_DEF_DESC def;
  unsigned char definition[VGA_LU32D_DEF_LEN];
  unsigned char extra_data[VGA_LU32D_XD_LEN];
  NB_USHORT is_new;
  // The whole name as typed, kept while the range form shows only its first 5 or 6 characters, so
  // that going back to the single form can restore it.
  char saved_name[9];
  // Each flag tells that the store holds marks of that kind set for this dialog. They are separate
  // because a refusal can come when only some kinds have been marked.
  NB_USHORT sessions_marked, tn_clients_marked, tn_assocs_marked, rje_marked, dslus_marked;
  NB_ULONG lu_corr;          // the handle of the LU shown (modifying), else 0
  NB_USHORT phase;           // the chain's next step
  NB_USHORT update_failed;   // a dependant update failed in this chain
  VGA_LU32D_WANT want;
  Widget apply_button, lu_name, pu_name, single_lu, lu_number, lu_number_row_column, range_lus, first_number,
      first_number_row_column, last_number, last_number_row_column, model, model_2, model_3, model_4, model_5,
      model_printer, model_rje, model_scs_printer, model_unknown, pool_button, pool_rc, pool_name, ls_button,
      ext_frame, num_from, hex_ext, dec_ext, ext_label, description, advanced_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LU32D_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_LU32D_DESC, lu_name, "Name"),
    VGA_BIND(VGA_LU32D_DESC, pu_name, "PUName"),
    VGA_BIND(VGA_LU32D_DESC, single_lu, "SingleButton"),
    VGA_BIND(VGA_LU32D_DESC, lu_number, "Number"),
    VGA_BIND(VGA_LU32D_DESC, lu_number_row_column, "NumberRowColumn"),
    VGA_BIND(VGA_LU32D_DESC, range_lus, "RangeButton"),
    VGA_BIND(VGA_LU32D_DESC, first_number, "First"),
    VGA_BIND(VGA_LU32D_DESC, first_number_row_column, "FirstRowColumn"),
    VGA_BIND(VGA_LU32D_DESC, last_number, "Last"),
    VGA_BIND(VGA_LU32D_DESC, last_number_row_column, "LastRowColumn"),
    VGA_BIND(VGA_LU32D_DESC, model, "ModelMenu"),
    VGA_BIND(VGA_LU32D_DESC, model_2, "Model2"),
    VGA_BIND(VGA_LU32D_DESC, model_3, "Model3"),
    VGA_BIND(VGA_LU32D_DESC, model_4, "Model4"),
    VGA_BIND(VGA_LU32D_DESC, model_5, "Model5"),
    VGA_BIND(VGA_LU32D_DESC, model_printer, "ModelPrinter"),
    VGA_BIND(VGA_LU32D_DESC, model_rje, "ModelRJE"),
    VGA_BIND(VGA_LU32D_DESC, model_scs_printer, "ModelSCSPrinter"),
    VGA_BIND(VGA_LU32D_DESC, model_unknown, "ModelUnknown"),
    VGA_BIND(VGA_LU32D_DESC, pool_button, "PoolButton"),
    VGA_BIND(VGA_LU32D_DESC, pool_rc, "PoolRowColumn"),
    VGA_BIND(VGA_LU32D_DESC, pool_name, "PoolName"),
    VGA_BIND(VGA_LU32D_DESC, ls_button, "PUButton"),
    VGA_BIND(VGA_LU32D_DESC, ext_frame, "ExtFrame"),
    VGA_BIND(VGA_LU32D_DESC, num_from, "NumberFrom"),
    VGA_BIND(VGA_LU32D_DESC, hex_ext, "ExtTypeHex"),
    VGA_BIND(VGA_LU32D_DESC, dec_ext, "ExtTypeDec"),
    VGA_BIND(VGA_LU32D_DESC, ext_label, "NumberFromTypeLabel"),
    VGA_BIND(VGA_LU32D_DESC, description, "Desc"),
    VGA_BIND(VGA_LU32D_DESC, advanced_button, "AdvancedButton"),
};

VGA_LU32D_DESC *lu32d(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LU32D_DESC>(def, VGA_UID_LU32D); }
VGA_LU32D_DESC *of_widget(Widget w) { return vga_widget_dialog<VGA_LU32D_DESC>(w, VGA_UID_LU32D); }

// Looked up by handle at each use, since the node can go while the dialog is open; the result can
// then be null.
VGA_NODE *node_of(VGA_LU32D_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// The LU the dialog changes, while it still exists and is the one shown.
VGA_LU03 *shown_lu(VGA_LU32D_DESC *desc) {
  // Null for a new LU or a copy, which have no LU to change.
  if (desc->def.common.parent_item == nullptr) return nullptr;
  // The stored pointer is only compared and not followed; what is read is the record the handle
  // gives. A parent_item left over from a deleted LU therefore yields null here instead of being
  // dereferenced.
  VGA_LU03 *lu = vga_kit_record<VGA_LU03>(desc->lu_corr);
  return lu == desc->def.common.parent_item && lu->lu_type == VGA_DEPLU_TYPE_LU03 ? lu : nullptr;
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
// Returns at most size characters, and never more than the 63 that fit in buf beside the NUL.
std::string text_of(Widget w, std::size_t size) {
  char buf[64];
  if (size >= sizeof buf) size = sizeof buf - 1;
  vga_kit_get_text(w, buf, size, '\0');
  buf[size] = '\0';
  return buf;
}
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// With notify false the toggle's own callback does not run, so one radio handler can clear its
// partner without entering the partner's handler.
void set_toggle(Widget w, bool on, bool notify) { XmToggleButtonSetState(w, on ? True : False, notify ? True : False); }
bool toggle(Widget w) { return XmToggleButtonGetState(w) == True; }
// Only the mapping changes: a hidden row stays managed, and its fields keep their text.
void show(Widget w, bool on) { XtSetMappedWhenManaged(w, on ? True : False); }

// An EBCDIC name of 8 bytes as local text without trailing blanks.
void local_name(const unsigned char *ebcdic, char *out9) {
  std::memcpy(out9, ebcdic, 8);
  nba_ebcdic_to_local(out9, 8);
  out9[8] = '\0';
  // NULs become blanks before the strip, so zero-padded and blank-padded names both end at their
  // last real character.
  for (int i = 0; i < 8; ++i)
    if (out9[i] == '\0') out9[i] = ' ';
  vga_strip_spaces(out9);
}
// Local text (at most 8 characters) as an EBCDIC name blank padded to 8.
void ebcdic_name(const char *text, unsigned char *out8) {
  // The blanks are added before the conversion, so the padding is converted to EBCDIC as well. An
  // empty text gives eight EBCDIC blanks, which opening uses for a definition without a PU.
  vga_kit_copy_text(reinterpret_cast<char *>(out8), 8, text, ' ');
  nba_local_to_ebcdic(out8, 8);
}

// The unknown model passes both this test and printer_model, and the RJE model passes neither. The
// dependant checks in vga_issue_def_lu03 rely on that.
bool display_model(NB_UCHAR m) { return (m >= 2 && m <= 5) || m == VGA_LU_MODEL_UNKNOWN; }
bool printer_model(NB_UCHAR m) {
  return m == VGA_LU_MODEL_PRINTER || m == VGA_LU_MODEL_SCS_PRINTER || m == VGA_LU_MODEL_UNKNOWN;
}

// ---------------------------------------------------------------- marks
bool any_mark(const VGA_LU32D_DESC *desc) {
  return desc->sessions_marked || desc->tn_clients_marked || desc->tn_assocs_marked || desc->rje_marked ||
         desc->dslus_marked;
}
// Undoes every mark this dialog set (a refusal, a cancel, a failure), so
// that no later update of another dialog rewrites those definitions.
void unmark_all(VGA_LU32D_DESC *desc, VGA_NODE *node) {
  // Sessions and RJE workstations are unmarked without a node. The other three kinds need one;
  // when the node has gone only their flags are dropped. The LU's name_change is lowered too,
  // since a refusal can come while vga_issue_def_lu03 still has it raised.
  if (desc->sessions_marked) vga_unmark_sessions(VGA_MARK_3270);
  if (node != nullptr) {
    if (desc->tn_clients_marked) vga_unmark_tn_clients(node);
    if (desc->tn_assocs_marked) vga_unmark_tn_assocs(node);
    if (desc->dslus_marked) vga_unmark_dslus(node);
  }
  if (desc->rje_marked) vga_unmark_rje_wkstns();
  desc->sessions_marked = desc->tn_clients_marked = desc->tn_assocs_marked = desc->rje_marked =
      desc->dslus_marked = 0;
  if (VGA_LU03 *lu = shown_lu(desc)) lu->name_change = 0;
}
void cancel_marks(VGA_DEF_DESC *def) {
  if (VGA_LU32D_DESC *desc = lu32d(def)) unmark_all(desc, node_of(desc));
}

// A refusal: its box, the focus back to the field, every mark undone.
void refuse(VGA_LU32D_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  // The marks go first, so none are left standing while the box is open. Calling it before
  // anything was marked does no harm, which lets each check use it.
  unmark_all(desc, node_of(desc));
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}
void refuse_es(VGA_LU32D_DESC *desc, NB_USHORT message, const char *help_key, Widget field,
               const unsigned char *ebcdic) {
  unmark_all(desc, node_of(desc));
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "es", 8, ebcdic);
  focus(field);
}

// ---------------------------------------------------------------- shown fields
void select_model(VGA_LU32D_DESC *desc, NB_UCHAR m) {
  Widget b = nullptr;
  switch (m) {
    case 2: b = desc->model_2; break;
    case 3: b = desc->model_3; break;
    case 4: b = desc->model_4; break;
    case 5: b = desc->model_5; break;
    case VGA_LU_MODEL_PRINTER: b = desc->model_printer; break;
    case VGA_LU_MODEL_SCS_PRINTER: b = desc->model_scs_printer; break;
    case VGA_LU_MODEL_RJE: b = desc->model_rje; break;
    case VGA_LU_MODEL_UNKNOWN: b = desc->model_unknown; break;
    default: V0_ASSERT(m == 2); return;
  }
  // Setting the menu history shows the button without activating it, so vga_lu32d_select_model_cb
  // does not run and the definition stays as it is.
  XtVaSetValues(desc->model, XmNmenuHistory, b, nullptr);
}

void set_verify(Widget w, XtCallbackProc on, XtCallbackProc off) {
  // Both procedures are removed before one is added, so repeated switches leave exactly one copy
  // of the wanted check on the field. Removing a callback that is not registered has no effect.
  XtRemoveCallback(w, XmNmodifyVerifyCallback, off, nullptr);
  XtRemoveCallback(w, XmNmodifyVerifyCallback, on, nullptr);
  XtAddCallback(w, XmNmodifyVerifyCallback, on, nullptr);
}

void set_max(Widget w, int n) { XtVaSetValues(w, XmNmaxLength, n, nullptr); }

// The name field's text cut to n characters (whole characters).
void cut_name(VGA_LU32D_DESC *desc, std::size_t n) {
  // With n = 5, LUTERM01 becomes LUTER. The cut is needed because XmNmaxLength limits typing only
  // and leaves text that is already in the field alone.
  std::string t = text_of(desc->lu_name, 8);
  char cut[9];
  vga_kit_copy_text(cut, n, t.c_str(), '\0');
  cut[n] = '\0';
  set_text(desc->lu_name, cut);
}

// The default NAU into the number fields (nothing without a qualifying PU).
void fill_default_number(VGA_LU32D_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  std::string pu_text = text_of(desc->pu_name, 8);
  VGA_LOCAL_PU *pu = vga_lu_find_local_pu(node, pu_text.c_str());
  // A PU name that is empty or matches no local PU leaves the number fields as they are, without a
  // message.
  if (pu == nullptr) return;
  VGA_LU32D_NAU n = vga_lu32d_default_nau(pu);
  if (!n.found) {
    // With no free NAU all three fields are emptied, so that an old number does not look like a
    // proposal.
    set_text(desc->lu_number, "");
    set_text(desc->first_number, "");
    set_text(desc->last_number, "");
    vga_display_info_dialog(&desc->def.common, VMSG(265), "nonausleft", nullptr, 0, "i", 1);
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(n.number));
  // Only the fields of the form on show are filled. With NAUs 2, 3, 4 and 10 in use, the single
  // form gets 5 and the range form gets 5 to 9.
  if (toggle(desc->single_lu)) {
    set_text(desc->lu_number, text);
  } else {
    set_text(desc->first_number, text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(n.last));
    set_text(desc->last_number, text);
  }
}

void pool_toggled(VGA_LU32D_DESC *desc) { show(desc->pool_rc, toggle(desc->pool_button)); }

// Opening passes fill as false, because it sets or proposes the number itself later on.
void set_single(VGA_LU32D_DESC *desc, bool fill = true) {
  set_toggle(desc->range_lus, false, false);
  show(desc->lu_number_row_column, true);
  show(desc->first_number_row_column, false);
  show(desc->last_number_row_column, false);
  set_max(desc->lu_name, 8);
  std::string now = text_of(desc->lu_name, 8);
  // The saved name comes back when the shown text is still its beginning: with LUTERM01 saved,
  // LUTER (or an empty field) turns back into LUTERM01, while LUX was typed by the user and stays.
  if (desc->saved_name[0] != '\0' && std::strncmp(desc->saved_name, now.c_str(), now.size()) == 0)
    set_text(desc->lu_name, desc->saved_name);
  // Only an empty field is filled, so a number the user typed survives switching between the
  // forms.
  if (fill && text_of(desc->lu_number, 3).empty()) fill_default_number(desc);
  show(desc->ext_frame, false);
}

void set_range(VGA_LU32D_DESC *desc) {
  set_toggle(desc->single_lu, false, false);
  show(desc->lu_number_row_column, false);
  show(desc->first_number_row_column, true);
  show(desc->last_number_row_column, true);
  // The whole name has to be saved before cut_name shortens the field, or set_single would have
  // nothing to restore.
  std::string whole = text_of(desc->lu_name, 8);
  vga_kit_copy_text(desc->saved_name, 8, whole.c_str(), '\0');
  desc->saved_name[8] = '\0';
  // Base and digits together must fit the 8 characters of an LU name: 6 and two hexadecimal
  // digits, or 5 and three decimal ones.
  const int n = toggle(desc->hex_ext) ? 6 : 5;
  cut_name(desc, static_cast<std::size_t>(n));
  set_max(desc->lu_name, n);
  if (text_of(desc->first_number, 3).empty() && text_of(desc->last_number, 3).empty()) fill_default_number(desc);
  show(desc->ext_frame, true);
}

void set_hex(VGA_LU32D_DESC *desc) {
  set_toggle(desc->dec_ext, false, false);
  if (toggle(desc->range_lus)) {
    set_max(desc->lu_name, 6);
    std::string now = text_of(desc->lu_name, 8);
    // The sixth character is given back only if the field still holds the first five of the saved
    // name: with LUTERM01 saved, LUTER becomes LUTERM. A base that was edited meanwhile is left
    // alone.
    if (std::strncmp(desc->saved_name, now.c_str(), 5) == 0 && now.size() <= 5) {
      char six[7];
      vga_kit_copy_text(six, 6, desc->saved_name, '\0');
      six[6] = '\0';
      set_text(desc->lu_name, six);
    }
  }
  vga_kit_label(desc->ext_label, kLabelHex, "");
  // The field is emptied before the character check is exchanged and refilled afterwards, so the
  // converted text meets the check that fits it.
  std::string before = text_of(desc->num_from, 3);
  set_text(desc->num_from, "");
  set_max(desc->num_from, 2);
  set_verify(desc->num_from, vga_check_hex_cb, vga_check_num_cb);
  if (!before.empty()) {
    unsigned long v = std::strtoul(before.c_str(), nullptr, 10);
    if (v <= 256) {
      char text[8];
      // Decimal 31 becomes 1f and 5 becomes 05. The leading zero matters for the way back, as
      // set_dec converts only text of two digits.
      std::snprintf(text, sizeof text, "%02lx", v);
      set_text(desc->num_from, text);
    }
  }
}

void set_dec(VGA_LU32D_DESC *desc) {
  set_toggle(desc->hex_ext, false, false);
  if (toggle(desc->range_lus)) {
    std::string now = text_of(desc->lu_name, 6);
    // The base is saved before it is cut to five characters, so that set_hex can bring the sixth
    // one back: LUTERM is saved, LUTER is shown, and a later switch to hexadecimal shows LUTERM
    // again.
    if (now != desc->saved_name) {
      vga_kit_copy_text(desc->saved_name, 8, now.c_str(), '\0');
      desc->saved_name[8] = '\0';
    }
    cut_name(desc, 5);
    set_max(desc->lu_name, 5);
  }
  vga_kit_label(desc->ext_label, kLabelDecimal, "");
  std::string before = text_of(desc->num_from, 3);
  set_text(desc->num_from, "");
  set_max(desc->num_from, 3);
  set_verify(desc->num_from, vga_check_num_cb, vga_check_hex_cb);
  // Two hexadecimal digits are turned into decimal, 1f into 31. Text of another length is not
  // converted, and the field stays empty.
  if (before.size() == 2) {
    unsigned long v = std::strtoul(before.c_str(), nullptr, 16);
    char text[8];
    std::snprintf(text, sizeof text, "%lu", v);
    set_text(desc->num_from, text);
  }
}

// A radio toggle: a click that would clear the set one sets it again.
bool radio_kept(Widget w) {
  // The state is read after the click: set means a real change that the caller must act on.
  // Cleared means the user pressed the button already chosen, so it is set again and the caller
  // does nothing.
  if (toggle(w)) return false;
  set_toggle(w, true, false);
  return true;
}

// ---------------------------------------------------------------- the clash of a pool name
const char *clash_node_name(NB_USHORT kind, void *record) {
  // The type of record follows from kind, so both must come from the same vga_check_lu_name_clash
  // call. Where a dependent LU is reported, its lu_type decides between the two LU structures
  // before the node is read.
  VGA_NODE *node = nullptr;
  switch (kind) {
    case VGA_CLASH_LOCAL_PU_LU:
    case VGA_CLASH_EXTRA_DATA:
      if (static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU03) {
        node = vga_lu03_node(static_cast<VGA_LU03 *>(record));
      } else {
        node = static_cast<VGA_LU62 *>(record)->parent;
      }
      break;
    case VGA_CLASH_DOWN_LU: {
      VGA_DOWN_LU *lu = static_cast<VGA_DOWN_LU *>(record);
      node = lu->parent ? lu->parent->parent : nullptr;
      break;
    }
    case VGA_CLASH_LU62: node = static_cast<VGA_LU62 *>(record)->parent; break;
    default: break;
  }
  return node ? node->name : "";
}

// The pool fields into out (8 bytes); false after a refusal.
bool check_pool(VGA_LU32D_DESC *desc, unsigned char *out) {
  // No pool is written as eight zero bytes, whatever the hidden pool field still holds.
  if (!toggle(desc->pool_button)) {
    std::memset(out, 0, 8);
    return true;
  }
  std::string text = text_of(desc->pool_name, 8);
  if (text.empty()) {
    refuse(desc, VMSG(533), "lu32d", desc->pool_name);
    return false;
  }
  ebcdic_name(text.c_str(), out);
  void *found = nullptr;
  // A name that is unused or already a pool's is accepted; one that an LU or an LU's extra data
  // holds is refused with the name of its node.
  const NB_USHORT kind = vga_check_lu_name_clash(out, nullptr, &found);
  NB_USHORT message = 0;
  switch (kind) {
    case VGA_CLASH_NONE:
    case VGA_CLASH_POOL: return true;
    case VGA_CLASH_LOCAL_PU_LU: message = VMSG(538); break;
    case VGA_CLASH_DOWN_LU: message = VMSG(536); break;
    case VGA_CLASH_LU62: message = VMSG(537); break;
    case VGA_CLASH_EXTRA_DATA: message = VMSG(539); break;
    default:
      // The LU name checks handle this kind by asking the user. It is not expected for a pool, so
      // it is asserted, and the OK ends without a box.
      V0_ASSERT(kind != VGA_CLASH_DOMAIN_LU);
      unmark_all(desc, node_of(desc));
      focus(desc->pool_name);
      return false;
  }
  unmark_all(desc, node_of(desc));
  const char *node_name = clash_node_name(kind, found);
  vga_display_error_dialog(&desc->def.common, message, "lunameclash", nullptr, 0, "cs",
                           static_cast<int>(std::strlen(node_name)), node_name);
  focus(desc->pool_name);
  return false;
}

// The PU field's local PU; null after a refusal.
VGA_LOCAL_PU *check_pu(VGA_LU32D_DESC *desc, VGA_NODE *node) {
  // The typed name only serves to find the record. Callers take the PU's EBCDIC name from its vcb,
  // so the define carries the name exactly as the store has it.
  std::string text = text_of(desc->pu_name, 8);
  if (text.empty()) {
    refuse(desc, VMSG(534), "lu32d", desc->pu_name);
    return nullptr;
  }
  VGA_LOCAL_PU *pu = vga_lu_find_local_pu(node, text.c_str());
  if (pu == nullptr) refuse(desc, VMSG(514), "lu32d", desc->pu_name);
  return pu;
}

// The extra-data name as text (at most 14 characters, no trailing blanks).
std::string xd_name_text(const unsigned char *xd) {
  char name[15];
  // The name is already local text in the block, so unlike an LU name it is not converted.
  std::memcpy(name, XD::xd_name::ptr(xd), 14);
  name[14] = '\0';
  for (char &c : name)
    if (c == '\0') c = ' ';
  // The loop above also runs over the last element and turns the terminator into a blank, so it
  // has to be put back before the strip.
  name[14] = '\0';
  vga_strip_spaces(name);
  return name;
}

void description_into(VGA_LU32D_DESC *desc, unsigned char *def) {
  char text[32] = {};
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  // The field is cleared first so that no rest of a longer old text stays behind the NUL. The
  // whole definition is compared byte by byte to find out whether anything changed, and such a
  // rest would travel in the define as well.
  D::description::fill(def, 0);
  std::memcpy(D::description::ptr(def), text, std::strlen(text));
}

// The next-step kind of a model, or none (-1).
long lead_kind(NB_UCHAR model) {
  // A negative result makes finish open no next-step dialog. The models without a case of their
  // own, 2 to 5 among them, count as displays.
  switch (model) {
    case VGA_LU_MODEL_PRINTER:
    case VGA_LU_MODEL_SCS_PRINTER: return VGA_LEAD_3270_PRINTER;
    case VGA_LU_MODEL_RJE: return gvga_sarnet ? -1 : static_cast<long>(VGA_LEAD_RJE);
    case VGA_LU_MODEL_UNKNOWN: return VGA_LEAD_ANY_3270;
    default: return VGA_LEAD_3270_DISPLAY;
  }
}

NB_USHORT step(VGA_LU32D_DESC *desc);
}  // namespace

// ================================================================ plain procedures
NB_UCHAR vga_lu32d_model_class(NB_UCHAR model) {
  // Models 2 to 5 share class 2, so model 4 gives 2; the RJE model gives 0, and the printers and
  // the unknown model give 1. Wherever the model is set in a definition this must be stored with
  // it, or the pair disagrees.
  if (model >= 2 && model <= 5) return 2;
  if (model == VGA_LU_MODEL_RJE) return 0;
  return 1;
}

// Proposes the lowest free NAU from 2 up and the end of the free run that starts there. With 2, 3,
// 4 and 10 in use, number is 5 and last is 9. NAU 1 is proposed only when 2 to 255 are all taken,
// and then last is 1 as well.
VGA_LU32D_NAU vga_lu32d_default_nau(VGA_LOCAL_PU *pu) {
  VGA_LU32D_NAU out{};
  if (pu == nullptr) return out;
  bool used[256] = {};
  // The counter is wider than the key on purpose: an 8-bit counter would wrap from 255 to 0 and
  // the loop would not end.
  for (unsigned n = 1; n <= 255; ++n) {
    const NB_UCHAR key = static_cast<NB_UCHAR>(n);
    used[n] = ntl_avl_find(&pu->lu_number_tree, &key) != nullptr;
  }
  unsigned proposal = 0;
  for (unsigned n = 2; n <= 255 && proposal == 0; ++n)
    if (!used[n]) proposal = n;
  if (proposal == 0 && !used[1]) proposal = 1;
  // found stays 0 when no NAU is free, and number and last then mean nothing.
  if (proposal == 0) return out;
  unsigned last = 255;
  for (unsigned n = proposal + 1; n <= 255; ++n) {
    if (used[n]) {
      last = n - 1;
      break;
    }
  }
  out.found = 1;
  out.number = static_cast<NB_UCHAR>(proposal);
  out.last = static_cast<NB_UCHAR>(last);
  return out;
}

// Base LUTER with decimal 7 gives LUTER007, and base LUTERM with hexadecimal 26 gives LUTERM1A.
// Trailing blanks of the base are stripped, so LU gives LU007. The checks before a range define
// and the extra-data verbs after it both make their names here, so they agree with each other.
void vga_lu32d_range_name(const char *base, NB_USHORT hex, NB_ULONG number, char *out, std::size_t size) {
  if (out == nullptr || size == 0) return;
  char stem[7];
  const std::size_t limit = hex ? 6 : 5;
  vga_kit_copy_text(stem, limit, base ? base : "", '\0');
  stem[limit] = '\0';
  vga_strip_spaces(stem);
  // Masking to one byte keeps the number within its two or three digits, so the name does not
  // outgrow 8 characters.
  std::snprintf(out, size, hex ? "%s%2.2lX" : "%s%3.3lu", stem, static_cast<unsigned long>(number & 0xFF));
}

void vga_lu32d_extra_default(unsigned char *xd) {
  std::memset(xd, 0, VGA_LU32D_XD_LEN);
  XD::length::set(xd, VGA_LU32D_XD_LEN);
}

NB_USHORT vga_lu32d_extra_is_default(const unsigned char *xd, const char *lu_name) {
  unsigned char def[VGA_LU32D_XD_LEN];
  vga_lu32d_extra_default(def);
  // Compares the length, the name and the LU-use data but not the link name, which says nothing
  // about whether the user supplied extra data.
  if (std::memcmp(xd, def, XD::link_name::off) == 0) return 1;
  char name14[14];
  // A block that merely repeats the LU's own name, blank padded to 14, with zero LU-use data
  // counts as default too. extra_step then sends no define for it and deletes a record the LU
  // still has.
  vga_kit_copy_text(name14, 14, lu_name ? lu_name : "", ' ');
  return std::memcmp(XD::xd_name::ptr(xd), name14, 14) == 0 &&
                 std::memcmp(XD::lu_use_data::ptr(xd), XD::lu_use_data::ptr(def), XD::lu_use_data::width) == 0
             ? 1
             : 0;
}

void vga_lu32d_build_define(unsigned char *block, const unsigned char *lu_name, const unsigned char *definition) {
  VU16<0>::set(block, NAP_DEFINE_LU_0_TO_3);
  V::lu_name::set(block, lu_name);
  std::memcpy(block + V::def_data::off, definition, D::size);
}

// Names, NAUs, pool and description come from r, because the dialog's definition does not follow
// those fields while they are edited. Model, SSCP ID and timeout are edited straight into the
// definition and are taken from there.
void vga_lu32d_build_range(unsigned char *block, const VGA_LU32D_RANGE &r, const unsigned char *definition) {
  VU16<0>::set(block, NAP_DEFINE_LU_0_TO_3_RANGE);
  unsigned char base[6];
  // A decimal base has 5 characters, so its sixth byte becomes a blank, converted to EBCDIC with
  // the rest.
  vga_kit_copy_text(reinterpret_cast<char *>(base), 6, r.base, ' ');
  nba_local_to_ebcdic(base, 6);
  R::base_name::set(block, base);
  R::part_18::fill(block, 0);
  std::memcpy(R::part_18::ptr(block), r.description, std::strlen(r.description) < 31 ? std::strlen(r.description) : 31);
  R::min_nau::set(block, r.first);
  R::max_nau::set(block, r.last);
  R::part_68::set(block, r.pool_name);
  R::pu_name::set(block, r.pu_name);
  // The two bytes of part_84 are the model class and the model, in the order of the private copy.
  R::part_84::ptr(block)[0] = D::model_class::get(definition);
  R::part_84::ptr(block)[1] = D::lu_model::get(definition);
  // One copy fills two neighbouring parts of the layout; the assertion below guards that they
  // adjoin and together are as wide as the SSCP ID.
  std::memcpy(R::part_86::ptr(block), D::sscp_id::ptr(definition), D::sscp_id::width);
  static_assert(R::part_86::width + R::part_90::width == D::sscp_id::width && R::part_90::off == R::part_86::end,
                "the SSCP ID at 86 to 91");
  std::memcpy(R::part_92::ptr(block), definition + D::timeout::off, R::part_92::width);
  NB_UCHAR attributes = r.hex ? VGA_RANGE_HEX : 0;
  // The start number counts only with its flag. Without it the field is zero, and the checks and
  // the extra-data step number the names from the first NAU.
  if (r.start_given) attributes = static_cast<NB_UCHAR>(attributes | VGA_RANGE_BASE_NUMBER);
  R::flags::set(block, attributes);
  R::base_number::set(block, r.start_given ? r.start : 0);
}

void vga_lu32d_build_extra(unsigned char *block, const unsigned char *lu_name, const unsigned char *xd) {
  VU16<0>::set(block, NAP_DEFINE_EXTRA_DATA);
  X::resource_type::set(block, VGA_EXTRA_DATA_LU03);
  std::memcpy(X::name::ptr(block), lu_name, 8);
  std::memcpy(block + kXdInVerb, xd, VGA_LU32D_XD_LEN);
}

// Gives the live definition and not a copy: the advanced dialog writes its fields through it. The
// dialog id is checked before the cast, so another kind of dialog yields null.
unsigned char *vga_lu32d_definition(VGA_DIALOG_DESC *dialog) {
  if (dialog == nullptr || dialog->dialog_id != VGA_UID_LU32D) return nullptr;
  return reinterpret_cast<VGA_LU32D_DESC *>(dialog)->definition;
}

// ================================================================ callbacks
void vga_lu32d_single(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || radio_kept(w)) return;
  set_single(desc);
}
void vga_lu32d_range(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || radio_kept(w)) return;
  set_range(desc);
}
void vga_lu32d_hex(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || radio_kept(w)) return;
  set_hex(desc);
}
void vga_lu32d_dec(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || radio_kept(w)) return;
  set_dec(desc);
}
void vga_lu32d_pool_toggle(Widget w, XtPointer, XtPointer) {
  if (VGA_LU32D_DESC *desc = of_widget(w)) pool_toggled(desc);
}

void vga_lu32d_select_model_cb(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr) return;
  NB_UCHAR m = 0;
  if (w == desc->model_2) m = 2;
  else if (w == desc->model_3) m = 3;
  else if (w == desc->model_4) m = 4;
  else if (w == desc->model_5) m = 5;
  else if (w == desc->model_printer) m = VGA_LU_MODEL_PRINTER;
  else if (w == desc->model_scs_printer) m = VGA_LU_MODEL_SCS_PRINTER;
  else if (w == desc->model_rje) m = VGA_LU_MODEL_RJE;
  else if (w == desc->model_unknown) m = VGA_LU_MODEL_UNKNOWN;
  else return;
  // Model and class are stored together at once, so each later compare or define finds a matching
  // pair.
  D::lu_model::set(desc->definition, m);
  D::model_class::set(desc->definition, vga_lu32d_model_class(m));
  // An RJE LU is kept out of pools: the toggle is cleared and locked. The pool name's text stays
  // in its hidden field and decides about the toggle when another model is chosen.
  if (m == VGA_LU_MODEL_RJE) {
    set_toggle(desc->pool_button, false, false);
    pool_toggled(desc);
    vga_set_sensitive(desc->pool_button, 0);
  } else if (!XtIsSensitive(desc->pool_button)) {
    // Reached only when leaving the RJE model, so going from model 2 to 3 does not disturb the
    // user's choice. The toggle comes back set for a new LU or when a pool name is still in the
    // field.
    vga_set_sensitive(desc->pool_button, 1);
    set_toggle(desc->pool_button, desc->def.new_flag || !text_of(desc->pool_name, 8).empty(), false);
    pool_toggled(desc);
  }
}

namespace {
void pu_chosen(VGA_DIALOG_DESC *dialog) {
  VGA_LU32D_DESC *desc = vga_dialog_cast<VGA_LU32D_DESC>(dialog, VGA_UID_LU32D);
  if (desc == nullptr) return;
  // For a new LU the number follows the PU just chosen, as a NAU is free or taken per PU. An
  // existing LU keeps its number unless the field is empty.
  if (desc->def.new_flag || text_of(desc->lu_number, 3).empty()) fill_default_number(desc);
}
}  // namespace

void vga_lu32d_pu_select(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || !desc->def.common.displayed) return;
  vga_pu_select(&desc->def.common, node_of(desc), w, desc->pu_name, "lu32d", pu_chosen);
}

void vga_lu32d_advanced(Widget w, XtPointer, XtPointer) {
  VGA_LU32D_DESC *desc = of_widget(w);
  if (desc == nullptr || !desc->def.common.displayed) return;
  if (!vga_display_lu32_adv(&desc->def.common)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 6, "s", "lu32a");
}

namespace {
// The form is chosen by the toggle at the moment of the call. The flags say which questions may
// still be asked and are passed on as they are.
NB_USHORT issue_either(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_LU32D_DESC *desc = lu32d(def);
  if (desc == nullptr) return 1;
  return toggle(desc->single_lu) ? vga_issue_def_lu03(def, flags) : vga_issue_def_lu03_range(def, flags);
}
}  // namespace

void vga_lu32d_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LU32D, 0, issue_either); }
void vga_lu32d_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LU32D, 1, issue_either); }

namespace {
const VGA_CALLBACK_ROW gvga_lu32d_callbacks[] = {
    VGA_CB(vga_lu32d_single),   VGA_CB(vga_lu32d_range),       VGA_CB(vga_lu32d_pu_select),
    VGA_CB(vga_lu32d_select_model_cb), VGA_CB(vga_lu32d_ok),   VGA_CB(vga_lu32d_apply),
    VGA_CB(vga_lu32d_pool_toggle), VGA_CB(vga_lu32d_hex),      VGA_CB(vga_lu32d_dec),
    VGA_CB(vga_lu32d_advanced),
};

// The request carries untyped pointers: for this dialog record must be a VGA_LU03 or null and
// extra a VGA_LOCAL_PU or null. arg is the model of a new LU and arg2 the secondary_lu0 choice.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_lu03_dialog(request.node, static_cast<VGA_LU03 *>(request.record), request.copy,
                                 static_cast<NB_UCHAR>(request.arg), static_cast<VGA_LOCAL_PU *>(request.extra),
                                 static_cast<NB_USHORT>(request.arg2));
}
}  // namespace

// ================================================================ opening
NB_USHORT vga_display_lu03_dialog(VGA_NODE *node, VGA_LU03 *lu, NB_USHORT copy, NB_UCHAR lu_type, VGA_LOCAL_PU *pu,
                                  NB_USHORT secondary_lu0) {
  if (node == nullptr) return 0;
  // A copy takes its values from lu but is otherwise a new LU: it has no name yet, no old LU to
  // delete, and the range form stays available.
  const bool modify = lu != nullptr && !copy;
  // There is one change dialog per LU and one dialog per node for new LUs and copies, each found
  // again through its slot.
  VGA_DIALOG_DESC **slot = modify ? &lu->gui_data.dialog : &node->gui_data.lu03_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LU32D, parent, modify ? lu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open: its fields, and perhaps a running chain, are left as they are.
  if (found) return 1;
  VGA_LU32D_DESC *desc = lu32d(def);
  def->apply_button = desc->apply_button;
  // Every opening starts without marks or a pending chain step.
  desc->sessions_marked = desc->tn_clients_marked = desc->tn_assocs_marked = desc->rje_marked =
      desc->dslus_marked = 0;
  desc->phase = kPhaseNone;
  desc->update_failed = 0;
  desc->lu_corr = modify ? lu->corr : 0;
  vga_lu32d_extra_default(desc->extra_data);
  if (lu != nullptr) {
    std::memcpy(desc->definition, lu->vcb + kDefInEntry, D::size);
    if (lu->extra_data != nullptr) std::memcpy(desc->extra_data, lu->extra_data + kXdInRecord, VGA_LU32D_XD_LEN);
  } else {
    // Without an LU the definition starts as zeros, so the NAU, pool, SSCP ID and timeout are all
    // unset, and only the model, its class and the PU are filled in.
    std::memset(desc->definition, 0, sizeof desc->definition);
    D::lu_model::set(desc->definition, lu_type);
    D::model_class::set(desc->definition, vga_lu32d_model_class(lu_type));
    D::pool_name::fill(desc->definition, 0);
    D::cleared::fill(desc->definition, 0);
    // A value other than zero in the LU-use data makes the block count as not default, so
    // extra_step will send it after the define.
    if (secondary_lu0) XD::lu_use::set(desc->extra_data, 2);
    if (pu != nullptr) {
      D::pu_name::set(desc->definition, VGA_PU_ENTRY::pu_name::ptr(pu->vcb));
    } else {
      unsigned char blanks[8];
      ebcdic_name("", blanks);
      D::pu_name::set(desc->definition, blanks);
    }
  }
  desc->is_new = modify ? 0 : 1;
  char name[9];
  if (modify) {
    local_name(E::lu_name::ptr(lu->vcb), name);
    vga_kit_title(&def->common, kTitleChange, "es cs", 8, E::lu_name::ptr(lu->vcb),
                  static_cast<int>(std::strlen(node->name)), node->name);
  } else {
    vga_kit_title(&def->common, kTitleNew, "cs", static_cast<int>(std::strlen(node->name)), node->name);
    name[0] = '\0';
  }
  // Emptied before set_single runs, which would otherwise put a name saved in an earlier use of
  // the dialog into the field.
  desc->saved_name[0] = '\0';
  set_max(desc->lu_name, 8);
  set_text(desc->lu_name, name);
  // The PU: the one given, else the one the definition names.
  VGA_LOCAL_PU *shown_pu = pu;
  if (shown_pu == nullptr)
    shown_pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, D::pu_name::ptr(desc->definition)));
  char pu_text[9] = "";
  if (shown_pu != nullptr) vga_lu_pu_shown_name(shown_pu, pu_text);
  set_text(desc->pu_name, pu_text);
  set_toggle(desc->single_lu, true, false);
  set_toggle(desc->range_lus, false, false);
  set_single(desc, false);  // the number is filled below
  if (modify) {
    // An existing LU is changed one at a time, so the range form is locked. A new LU or a copy
    // starts with an empty number, proposed at the end.
    vga_set_sensitive(desc->range_lus, 0);
    char number[8];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(D::nau_address::get(desc->definition)));
    set_text(desc->lu_number, number);
  } else {
    vga_set_sensitive(desc->range_lus, 1);
    set_text(desc->lu_number, "");
  }
  set_text(desc->first_number, "");
  set_text(desc->last_number, "");
  select_model(desc, D::lu_model::get(desc->definition));
  const NB_UCHAR model = D::lu_model::get(desc->definition);
  static const unsigned char no_pool[8] = {0};
  if (model == VGA_LU_MODEL_RJE) {
    set_toggle(desc->pool_button, false, false);
    vga_set_sensitive(desc->pool_button, 0);
  } else {
    vga_set_sensitive(desc->pool_button, 1);
    // Both an all-zero pool name and gvga_null_name mean no pool. Without an LU to start from the
    // toggle is off.
    set_toggle(desc->pool_button,
               lu != nullptr && std::memcmp(D::pool_name::ptr(desc->definition), no_pool, 8) != 0 &&
                   std::memcmp(D::pool_name::ptr(desc->definition), gvga_null_name, 8) != 0,
               false);
  }
  pool_toggled(desc);
  set_toggle(desc->dec_ext, true, false);
  set_toggle(desc->hex_ext, false, false);
  set_dec(desc);
  // set_dec may have converted text left in the field, so it is emptied only after that call.
  set_text(desc->num_from, "");
  char pool[9] = "";
  if (std::memcmp(D::pool_name::ptr(desc->definition), no_pool, 8) != 0) local_name(D::pool_name::ptr(desc->definition), pool);
  set_text(desc->pool_name, pool);
  char text[33];
  std::memcpy(text, D::description::ptr(desc->definition), 32);
  // The field keeps at most 31 characters, so a kept description that fills all 32 bytes is still
  // terminated.
  text[31] = '\0';
  text[32] = '\0';
  set_text(desc->description, text);
  const bool dlur = VGA_NODE_DATA::dlur_support::get(node->node_data) != 0 &&
                    VGA_NODE_DATA::node_type::get(node->node_data) != 1;
  vga_kit_label(desc->ls_button, dlur ? kLabelLsPu : kLabelLs, "");
  vga_kit_show(def, vga_lu32d_ok, desc->lu_name);
  // Left until the dialog is shown, because it can put up the box saying that no NAUs are left.
  // Without a known PU there is nothing to propose.
  if (!modify && shown_pu != nullptr) fill_default_number(desc);
  return 1;
}

NB_USHORT vga_get_widgets_lu03_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LU03_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  VGA_LU32D_DESC *desc = reinterpret_cast<VGA_LU32D_DESC *>(dialog);
  // The field starts with the decimal check; set_verify exchanges it later when the number base
  // changes.
  XtAddCallback(desc->num_from, XmNmodifyVerifyCallback, vga_check_num_cb, nullptr);
  vga_check_apply_widget(dialog->main_widget, "lu32d");
  desc->sessions_marked = desc->tn_clients_marked = desc->tn_assocs_marked = desc->rje_marked =
      desc->dslus_marked = 0;
  return 1;
}

NB_USHORT vga_lu32d_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LU32D_DESC *desc = vga_dialog_cast<VGA_LU32D_DESC>(dialog, VGA_UID_LU32D);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // A forced close while a chain ran: marks that no update will clear are undone.
  if (any_mark(desc)) unmark_all(desc, node_of(desc));
  // The same choice as at opening: a change dialog is held in its LU's slot, one for a new LU in
  // the node's.
  if (VGA_LU03 *lu = shown_lu(desc)) {
    vga_kit_clear_slot(&lu->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.lu03_dialog, dialog);
  }
  return 1;
}

// ================================================================ the single define
NB_USHORT vga_issue_def_lu03(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_LU32D_DESC *desc = lu32d(def);
  if (desc == nullptr) return 1;
  // With a chain already running the call sends the next verb from the checked values and does not
  // read the fields again.
  if (def->chain != nullptr) return step(desc);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  VGA_LU03 *old = shown_lu(desc);
  // The checks work on w and d only. The snapshot in desc is replaced after the last check, so a
  // refusal leaves the dialog's definition as it was.
  VGA_LU32D_WANT w{};
  unsigned char d[D::size];
  std::memcpy(d, desc->definition, D::size);
  // 2. The name.
  std::string name = text_of(desc->lu_name, 8);
  if (name.empty()) {
    refuse(desc, VMSG(531), "lu32d", desc->lu_name);
    return 1;
  }
  vga_kit_copy_text(w.name_text, 14, name.c_str(), '\0');
  ebcdic_name(name.c_str(), w.lu_name);
  const bool same_name = old != nullptr && std::memcmp(E::lu_name::ptr(old->vcb), w.lu_name, 8) == 0;
  // 3. Clashes of the name.
  if (!same_name) {
    void *found = nullptr;
    const NB_USHORT kind = vga_check_lu_name_clash(w.lu_name, node, &found);
    // A clash with the LU being changed is no clash.
    if (found != old || old == nullptr) {
      NB_USHORT message = 0;
      switch (kind) {
        case VGA_CLASH_LOCAL_PU_LU: message = VMSG(249); break;
        case VGA_CLASH_POOL: message = VMSG(237); break;
        case VGA_CLASH_DOWN_LU: message = VMSG(510); break;
        case VGA_CLASH_LU62: message = VMSG(251); break;
        case VGA_CLASH_EXTRA_DATA: message = VMSG(250); break;
        case VGA_CLASH_DOMAIN_LU:
          // A name used elsewhere in the domain is allowed after a question. A zero result ends
          // this pass; the question carries this same procedure, which goes through the checks
          // again with the remaining flags.
          if (!vga_kit_ask(def, flags, VGA_LU32D_ASK_CLASH, vga_issue_def_lu03, nullptr, VMSG(508), "lunameclash",
                           0, ""))
            return 1;
          break;
        default: break;
      }
      if (message != 0) {
        refuse(desc, message, "lunameclash", desc->lu_name);
        return 1;
      }
    }
    if (!vga_check_lu_xd_name_clash(xd_name_text(desc->extra_data).c_str(), old, node, &def->common)) {
      unmark_all(desc, node);
      return 1;
    }
  }
  // 5. The PU.
  VGA_LOCAL_PU *pu = check_pu(desc, node);
  if (pu == nullptr) return 1;
  D::pu_name::set(d, VGA_PU_ENTRY::pu_name::ptr(pu->vcb));
  // 6. The number.
  NB_ULONG number = 0;
  if (!vga_check_field(&def->common, desc->lu_number, 1, 255, VMSG(532), "lu32d", VMSG(254), "lu32d", &number)) {
    unmark_all(desc, node);
    return 1;
  }
  const NB_UCHAR nau = static_cast<NB_UCHAR>(number);
  // The number tree belongs to the PU now chosen. Finding the old LU itself is fine, so an LU that
  // stays on its PU may keep its number.
  void *holder = ntl_avl_find(&pu->lu_number_tree, &nau);
  if (holder != nullptr && holder != old) {
    refuse(desc, VMSG(252), "lu32d", desc->lu_number);
    return 1;
  }
  D::nau_address::set(d, nau);
  // 7. The pool.
  unsigned char pool[8];
  if (!check_pool(desc, pool)) return 1;
  // check_pool cannot notice this, because the LU's new name is not in the store yet.
  if (toggle(desc->pool_button) && std::memcmp(pool, w.lu_name, 8) == 0) {
    refuse(desc, VMSG(528), "lunameclash", desc->pool_name);
    return 1;
  }
  D::pool_name::set(d, pool);
  // 8. The description.
  description_into(desc, d);
  w.model = D::lu_model::get(d);
  std::memcpy(w.xd, desc->extra_data, VGA_LU32D_XD_LEN);
  std::memcpy(w.pu_name, VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
  vga_lu32d_build_define(w.block, w.lu_name, d);
  w.old_lu = old ? old->corr : 0;
  NB_USHORT phase = kPhaseDefine;
  if (old != nullptr) {
    const unsigned char *was = old->vcb + kDefInEntry;
    if (same_name && std::memcmp(was, d, D::size) == 0) {
      // 10. Nothing of the definition changed: only the extra data may.
      phase = kPhaseExtraOnly;
    } else {
      // A new name, NAU, pool or PU needs the old LU deleted first. Other changes, such as the
      // description, model or timeout, are sent as a define over the existing LU.
      w.needs_delete = !same_name || D::nau_address::get(was) != nau ||
                       std::memcmp(D::pool_name::ptr(was), pool, 8) != 0 ||
                       std::memcmp(D::pu_name::ptr(was), D::pu_name::ptr(d), 8) != 0;
      // a. An LU in session.
      if (w.needs_delete && (E::sscp_active::get(old->vcb) == 1 || E::appl_conn_active::get(old->vcb) == 1 ||
                             E::plu_active::get(old->vcb) == 1)) {
        const NB_USHORT message = E::sscp_active::get(old->vcb) == 1 ? VMSG(517) : VMSG(518);
        if (!vga_kit_ask(def, flags, VGA_LU32D_ASK_ACTIVE, vga_issue_def_lu03, nullptr, message,
                         "confirmmodifylu03", 0, "es", 8, E::lu_name::ptr(old->vcb)))
          return 1;
      }
      // b. The definitions that name the LU.
      const bool model_changed = D::lu_model::get(was) != w.model;
      if ((flags & VGA_LU32D_ASK_DEPENDANTS) && (!same_name || model_changed)) {
        // Comes before the first mark is set, so leaving here has nothing to undo.
        if (gvga_system->config_file_target == 0 &&
            !vga_kit_ask(def, flags, VGA_LU32D_ASK_NO_MASTER, vga_issue_def_lu03, nullptr, VMSG(526),
                         "renamelunomaster", 0, ""))
          return 1;
        // Raised around the mark calls, none of which is passed the LU. It is lowered again below,
        // or by unmark_all when one of the refusals in between leaves early.
        old->name_change = 1;
        desc->sessions_marked = vga_mark_sessions(VGA_MARK_3270, nullptr, nullptr);
        NB_USHORT display = 0, printer = 0;
        desc->tn_clients_marked = vga_mark_tn_clients(node, &display, &printer);
        // Renaming or retyping must not leave a client with the wrong kind of LU: when the marked
        // clients use it as a display, a change to a printer model is refused, and the other way
        // round. The unknown model satisfies both.
        if (display && !display_model(w.model)) {
          refuse(desc, VMSG(522), "tnupdatebadlu", desc->model);
          return 1;
        }
        if (printer && !printer_model(w.model)) {
          refuse(desc, VMSG(523), "tnupdatebadlu", desc->model);
          return 1;
        }
        // Reset so that the answers for the associations are not mixed with those for the clients.
        display = printer = 0;
        desc->tn_assocs_marked = vga_mark_tn_assocs(node, &display, &printer);
        if (display && !display_model(w.model)) {
          refuse(desc, VMSG(524), "tnassocdisplaylu", desc->model);
          return 1;
        }
        if (printer && !printer_model(w.model)) {
          refuse(desc, VMSG(525), "tnassocprinterlu", desc->model);
          return 1;
        }
        desc->rje_marked = vga_mark_rje_wkstns();
        if (desc->rje_marked && w.model != VGA_LU_MODEL_RJE && w.model != VGA_LU_MODEL_UNKNOWN) {
          refuse(desc, VMSG(521), "rjeupdatebadlu", desc->model);
          return 1;
        }
        // Downstream LUs refer to the LU by name only, so they matter for a rename and not for a
        // new model.
        if (!same_name) {
          desc->dslus_marked = vga_mark_dslus(node);
        } else {
          // Only the model changed: the names the others hold stay right.
          if (desc->tn_clients_marked) vga_unmark_tn_clients(node);
          if (desc->tn_assocs_marked) vga_unmark_tn_assocs(node);
          if (desc->rje_marked) vga_unmark_rje_wkstns();
          vga_unmark_dslus(node);
          desc->tn_clients_marked = desc->tn_assocs_marked = desc->rje_marked = desc->dslus_marked = 0;
        }
        old->name_change = 0;
        if (any_mark(desc)) {
          std::string list;
          if (desc->sessions_marked) list += vga_msg(VMSG(506));
          if (desc->tn_clients_marked) list += vga_msg(VMSG(543));
          if (desc->tn_assocs_marked) list += vga_msg(VMSG(542));
          if (desc->rje_marked) list += vga_msg(VMSG(541));
          if (desc->dslus_marked) list += vga_msg(VMSG(509));
          // The marks stay set while the question is open. When the user agrees, the repeated pass
          // finds this flag cleared, skips the marking and lets updates use them. The other
          // answer's procedure undoes them and still goes on with the define. A cancel undoes them
          // through the procedure registered below.
          if (!vga_kit_ask(def, flags, VGA_LU32D_ASK_DEPENDANTS, vga_issue_def_lu03,
                           [](VGA_DEF_DESC *d2, NB_USHORT f) -> NB_USHORT {
                             cancel_marks(d2);
                             return vga_issue_def_lu03(d2, f);
                           },
                           VMSG(540), "renameluupdate", 1, "s", list.c_str())) {
            vga_kit_ask_cancel(def, cancel_marks);
            return 1;
          }
        }
      }
      phase = w.needs_delete ? kPhaseDelete : kPhaseDefine;
    }
  }
  // From here on the chain works from this snapshot and not from the widgets.
  desc->want = w;
  if (vga_kit_start(def, 0) == 0) {
    unmark_all(desc, node);
    return 0;
  }
  desc->update_failed = 0;
  desc->phase = phase;
  return step(desc);
}

// ================================================================ the range define
NB_USHORT vga_issue_def_lu03_range(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_LU32D_DESC *desc = lu32d(def);
  if (desc == nullptr) return 1;
  if (def->chain != nullptr) return step(desc);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  VGA_LU32D_WANT w{};
  w.range = 1;
  VGA_LU32D_RANGE &r = w.values;
  // 2, 3. The extension and the base name.
  r.hex = toggle(desc->dec_ext) ? 0 : 1;
  // The base is shortened to leave room for the digits: 5 characters with three decimal digits, 6
  // with two hexadecimal ones.
  const std::size_t base_len = r.hex ? 6 : 5;
  vga_kit_get_text(desc->lu_name, r.base, base_len, '\0');
  r.base[base_len] = '\0';
  if (r.base[0] == '\0') {
    refuse(desc, VMSG(531), "lu32d", desc->lu_name);
    return 1;
  }
  vga_kit_copy_text(w.name_text, 14, r.base, '\0');
  // 4. The PU.
  VGA_LOCAL_PU *pu = check_pu(desc, node);
  if (pu == nullptr) return 1;
  std::memcpy(r.pu_name, VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
  std::memcpy(w.pu_name, r.pu_name, 8);
  // 5. The pool.
  if (!check_pool(desc, r.pool_name)) return 1;
  // 6. First and last.
  NB_ULONG first = 0, last = 0;
  if (!vga_check_field(&def->common, desc->first_number, 1, 255, VMSG(532), "lu32d", VMSG(254), "lu32d", &first) ||
      !vga_check_field(&def->common, desc->last_number, 1, 255, VMSG(532), "lu32d", VMSG(254), "lu32d", &last))
    return 1;
  if (first > last) {
    refuse(desc, VMSG(527), "lu32d", desc->last_number);
    return 1;
  }
  // 7. NAUs in use.
  for (NB_ULONG n = first; n <= last; ++n) {
    // One NAU in use refuses the whole range; nothing has been sent at this point.
    const NB_UCHAR key = static_cast<NB_UCHAR>(n);
    if (ntl_avl_find(&pu->lu_number_tree, &key) != nullptr) {
      vga_display_error_dialog(&def->common, VMSG(252), "lu32d", nullptr, 0, "");
      return 1;
    }
  }
  r.first = static_cast<NB_UCHAR>(first);
  r.last = static_cast<NB_UCHAR>(last);
  // 8. The extension start.
  std::string from = text_of(desc->num_from, r.hex ? 2 : 3);
  // Without a start number the names count along with the NAUs. NAUs 10 to 12 with start 1 get
  // names ending in 001 to 003.
  NB_ULONG start = first;
  if (!from.empty()) {
    bool digits = true;
    for (char c : from) digits = digits && (r.hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                                  : std::isdigit(static_cast<unsigned char>(c)) != 0);
    // strtoul stops at the first bad character without complaint, so each character is tested
    // separately above.
    start = std::strtoul(from.c_str(), nullptr, r.hex ? 16 : 10);
    // The last name's number must still fit in a byte: NAUs 10 to 20 span 10 further numbers, so
    // the start may be 245 at most.
    if (!digits || start > 255 - (last - first)) {
      refuse(desc, VMSG(513), "lu32d", desc->num_from);
      return 1;
    }
    r.start_given = 1;
    r.start = static_cast<NB_UCHAR>(start);
  }
  // 9. The names.
  for (NB_ULONG n = start; n <= start + (last - first); ++n) {
    char text[16];
    // Each name is made just as the extra-data step will make it, so the checks cover the names
    // that are used later.
    vga_lu32d_range_name(r.base, r.hex, n, text, sizeof text);
    unsigned char name[8];
    ebcdic_name(text, name);
    if (toggle(desc->pool_button) && std::memcmp(name, r.pool_name, 8) == 0) {
      refuse_es(desc, VMSG(529), "lunameclash", desc->lu_name, name);
      return 1;
    }
    NB_USHORT message = 0;
    switch (vga_check_lu_name_clash(name, node, nullptr)) {
      case VGA_CLASH_LOCAL_PU_LU: message = VMSG(245); break;
      case VGA_CLASH_POOL: message = VMSG(238); break;
      case VGA_CLASH_DOWN_LU: message = VMSG(244); break;
      case VGA_CLASH_LU62: message = VMSG(248); break;
      case VGA_CLASH_EXTRA_DATA: message = VMSG(246); break;
      case VGA_CLASH_DOMAIN_LU:
        if (!vga_kit_ask(def, flags, VGA_LU32D_ASK_CLASH, vga_issue_def_lu03_range, nullptr, VMSG(241),
                         "lunameclash", 0, ""))
          return 1;
        break;
      default: break;
    }
    if (message != 0) {
      refuse_es(desc, message, "lunameclash", desc->lu_name, name);
      return 1;
    }
  }
  // 10. The extra-data names.
  if (!vga_check_lu_range_xd_clash(xd_name_text(desc->extra_data).c_str(), static_cast<NB_LONG>(start),
                                   static_cast<NB_LONG>(start + (last - first)), node, &def->common,
                                   r.hex ? 0 : 1))
    return 1;
  // 11. The block.
  char d_text[32] = {};
  vga_kit_get_text(desc->description, d_text, 31, '\0');
  d_text[31] = '\0';
  std::memcpy(r.description, d_text, sizeof r.description);
  w.model = D::lu_model::get(desc->definition);
  std::memcpy(w.xd, desc->extra_data, VGA_LU32D_XD_LEN);
  vga_lu32d_build_range(w.block, r, desc->definition);
  desc->want = w;
  if (vga_kit_start(def, 0) == 0) return 0;
  desc->update_failed = 0;
  desc->phase = kPhaseRange;
  return step(desc);
}

// ================================================================ the extra-data step
namespace {
// Queues the extra-data verbs of the LU (or of the range when lu is null)
// and returns how many were queued; a queue failure sets the exit code.
NB_ULONG extra_step(VGA_LU32D_DESC *desc, VGA_NODE *node, VGA_LU03 *lu, VGA_LOCAL_PU *pu) {
  const VGA_LU32D_WANT &w = desc->want;
  unsigned char xd[VGA_LU32D_XD_LEN];
  std::memcpy(xd, w.xd, sizeof xd);
  // A range is compared by its base name, since want.name_text holds the base and not one LU's
  // name.
  const bool is_default = vga_lu32d_extra_is_default(xd, w.name_text) != 0;
  if (!is_default) {
    // The link name is worked out anew at each sending, from the PU's link station when it has one
    // and otherwise from the PU's own name, padded with zeros. A move to another PU therefore
    // carries its new link name.
    XD::link_name::fill(xd, 0);
    if (pu != nullptr && pu->ls_entry != nullptr) {
      std::memcpy(XD::link_name::ptr(xd), pu->ls_entry->name, 8);
    } else if (pu != nullptr) {
      char name[9];
      local_name(VGA_PU_ENTRY::pu_name::ptr(pu->vcb), name);
      std::memcpy(XD::link_name::ptr(xd), name, std::strlen(name));
    }
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // Counting the verb with vga_kit_queued is what makes the chain wait for its answer. A block
  // that could not be made or sent sets the exit code and counts as none.
  auto queue = [&](unsigned char *block) -> NB_ULONG {
    if (block == nullptr || !vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr,
                                                                       vga_define_lu03_cb))) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return 0;
    }
    return 1;
  };
  if (lu != nullptr) {
    // Default extra data needs no record: one that exists is deleted, and without one nothing is
    // sent.
    if (is_default) {
      if (lu->extra_data == nullptr) return 0;
      if (!vga_kit_queued(&desc->def, vga_issue_del_extra_data(VGA_EXTRA_DATA_LU03, E::lu_name::ptr(lu->vcb), corr,
                                                               node->nof_target, vga_define_lu03_cb))) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return 0;
      }
      return 1;
    }
    // Equal to what the store holds, link name included: sending it again would change nothing.
    if (lu->extra_data != nullptr && std::memcmp(lu->extra_data + kXdInRecord, xd, sizeof xd) == 0) return 0;
    unsigned char *block = vga_new_verb(NAP_DEFINE_EXTRA_DATA, X::size);
    if (block) vga_lu32d_build_extra(block, E::lu_name::ptr(lu->vcb), xd);
    return queue(block);
  }
  if (is_default) return 0;
  const VGA_LU32D_RANGE &r = w.values;
  const NB_ULONG start = r.start_given ? r.start : r.first;
  // The extra-data names: the first 11 (decimal) or 12 (hexadecimal)
  // characters of the block's name, or the LU base when it has none.
  std::string xbase = xd_name_text(xd);
  // The extra-data name has 14 characters, so 11 remain beside three decimal digits and 12 beside
  // two hexadecimal ones.
  const std::size_t xlimit = r.hex ? 12 : 11;
  if (xbase.size() > xlimit) xbase.resize(xlimit);
  while (!xbase.empty() && xbase.back() == ' ') xbase.pop_back();
  if (xbase.empty()) xbase = r.base;
  NB_ULONG count = 0;
  // One verb per LU. With base LUTER, extra-data name HOST and start 7, the first carries HOST007
  // for LUTER007 and the second HOST008 for LUTER008.
  for (NB_ULONG n = start; n <= start + (r.last - r.first); ++n) {
    unsigned char one[VGA_LU32D_XD_LEN];
    std::memcpy(one, xd, sizeof one);
    char xname[24];
    std::snprintf(xname, sizeof xname, r.hex ? "%s%2.2lX" : "%s%3.3lu", xbase.c_str(),
                  static_cast<unsigned long>(n & 0xFF));
    vga_kit_copy_text(reinterpret_cast<char *>(XD::xd_name::ptr(one)), 14, xname, ' ');
    char lname[16];
    vga_lu32d_range_name(r.base, r.hex, n, lname, sizeof lname);
    unsigned char lu_name[8];
    ebcdic_name(lname, lu_name);
    unsigned char *block = vga_new_verb(NAP_DEFINE_EXTRA_DATA, X::size);
    if (block) vga_lu32d_build_extra(block, lu_name, one);
    // The first failure stops the loop; the verbs already queued still count and will be answered.
    if (!queue(block)) break;
    ++count;
  }
  return count;
}

// The dependant updates after a rename or retype; returns how many verbs
// were queued.
NB_ULONG updates(VGA_LU32D_DESC *desc, VGA_NODE *node, VGA_LU03 *lu) {
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  NB_LONG n = 0;
  if (desc->sessions_marked) n += vga_update_sessions(lu, nullptr, nullptr, corr, vga_lu32d_update_cb);
  if (desc->tn_clients_marked) n += vga_update_tn_clients(lu, node, corr, vga_lu32d_update_cb);
  if (desc->tn_assocs_marked) n += vga_update_tn_assocs(lu, node, corr, vga_lu32d_update_cb);
  if (desc->rje_marked) n += vga_update_rje_wkstns(lu, corr, vga_lu32d_update_cb);
  if (desc->dslus_marked) n += vga_update_dslus(lu, node, corr, vga_lu32d_update_cb);
  // The marks are now in the hands of the update calls, so the flags are cleared to keep a later
  // close from undoing them.
  desc->sessions_marked = desc->tn_clients_marked = desc->tn_assocs_marked = desc->rje_marked =
      desc->dslus_marked = 0;
  // The update calls send their verbs themselves, so each one is entered in the chain here.
  // Without this the chain would seem finished while updates were still unanswered.
  for (NB_LONG i = 0; i < n; ++i) vga_kit_queued(&desc->def, 1);
  return n > 0 ? static_cast<NB_ULONG>(n) : 0;
}

// The end of a chain whose verbs are all answered: the failure box of the
// updates, the dialog emptied after Apply on a new LU, the next step.
void finish(VGA_LU32D_DESC *desc, const VGA_KIT_ANSWER &a) {
  // Failures are only noted as answers arrive and reported once here, however many there were.
  // updates has already cleared the flags, so all kinds are unmarked without looking at them.
  if (desc->update_failed) {
    vga_display_error_dialog(gvga_main_dialog, VMSG(276), "updatefail", nullptr, 0, "");
    vga_unmark_sessions(VGA_MARK_3270);
    vga_unmark_rje_wkstns();
    if (a.node) {
      vga_unmark_tn_clients(a.node);
      vga_unmark_tn_assocs(a.node);
      vga_unmark_dslus(a.node);
    }
    desc->update_failed = 0;
  }
  desc->phase = kPhaseNone;
  if (desc->def.new_flag) {
    // Apply keeps the dialog open for the next LU. Names and numbers are emptied while the PU,
    // pool, model and description stay. The new number is proposed last, when the NAUs just
    // defined already count as taken.
    if (desc->def.apply_flag) {
      for (Widget f : {desc->lu_name, desc->lu_number, desc->first_number, desc->last_number, desc->num_from})
        set_text(f, "");
      desc->saved_name[0] = '\0';
      focus(desc->lu_name);
      fill_default_number(desc);
    }
    const long kind = lead_kind(desc->want.model);
    VGA_NODE *node = a.node;
    if (kind >= 0 && node != nullptr && node->gui_data.node_window != nullptr)
      vga_display_lead_dialog(node->gui_data.node_window, static_cast<NB_ULONG>(kind));
  }
  vga_kit_step_done(a);
}

// The next verb of the chain, from the store and the checked values.
NB_USHORT step(VGA_LU32D_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  // The node went while the chain waited, so there is nowhere to send to. Marks that need a node
  // cannot be undone one by one, and unmark_all drops their flags.
  if (node == nullptr) {
    unmark_all(desc, nullptr);
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  switch (desc->phase) {
    case kPhaseDelete: {
      // Looked up again from the handle, and its type checked, because the LU may have been
      // deleted from elsewhere since the check.
      VGA_LU03 *old = vga_kit_record<VGA_LU03>(desc->want.old_lu);
      if (old != nullptr && old->lu_type == VGA_DEPLU_TYPE_LU03)
        return vga_kit_queued(&desc->def, vga_issue_del_lu03(old, corr, vga_define_lu03_cb));
      desc->phase = kPhaseDefine;  // gone meanwhile: define it anew
      return step(desc);
    }
    case kPhaseDefine:
    case kPhaseRange: {
      unsigned char *block = vga_new_verb(desc->phase == kPhaseRange ? NAP_DEFINE_LU_0_TO_3_RANGE
                                                                     : NAP_DEFINE_LU_0_TO_3,
                                          V::size);
      if (block == nullptr) return vga_kit_queued(&desc->def, 0);
      // The verb gets its own copy, so the snapshot stays whole for the steps that follow.
      std::memcpy(block, desc->want.block, V::size);
      return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_lu03_cb));
    }
    case kPhaseExtraOnly: {
      VGA_LU03 *lu = vga_kit_record<VGA_LU03>(desc->want.old_lu);
      VGA_LOCAL_PU *pu = lu ? lu->parent : nullptr;
      // Set before sending, because the completion looks at the phase to decide whether the last
      // answer leads to finish.
      desc->phase = kPhaseFollowUps;
      // No verb went out, for instance after OK on a dialog without edits, so there is no answer
      // to wait for and the chain ends here as unchanged.
      if (lu == nullptr || extra_step(desc, node, lu, pu) == 0) {
        desc->phase = kPhaseNone;
        vga_kit_unchanged(&desc->def);
      }
      return 1;
    }
    default: vga_kit_refused(&desc->def); return 1;
  }
}

// The define (single or range) is in the store: the extra data, the
// updates and the node window.
void defined(VGA_LU32D_DESC *desc, const VGA_KIT_ANSWER &a, VGA_LU03 *lu, VGA_LOCAL_PU *pu) {
  VGA_NODE *node = a.node;
  a.chain->deleted_old = 0;  // the LU is defined again: a later failure is not the rename's
  // After a delete and a define the LU is a new record. The dialog, the LU's slot and the handle
  // must be pointed at it, or shown_lu would find nothing and the next Apply would treat the LU as
  // new.
  if (lu != nullptr && !desc->def.new_flag) {
    desc->def.common.parent_item = lu;
    lu->gui_data.dialog = &desc->def.common;
    desc->lu_corr = lu->corr;
    // Reloaded from the store, so that a further Apply is compared with what was really defined.
    std::memcpy(desc->definition, lu->vcb + kDefInEntry, D::size);
    desc->want.old_lu = lu->corr;
  }
  desc->phase = kPhaseFollowUps;
  if (node != nullptr) {
    // A range passes no LU but its PU, and extra_step then goes through all its names. A single
    // define whose LU is not in the store skips the step.
    if (desc->want.range || lu != nullptr) extra_step(desc, node, lu, lu ? lu->parent : pu);
    if (lu != nullptr) updates(desc, node, lu);
    if (VGA_DIALOG_DESC *window = node->gui_data.node_window) {
      if (lu != nullptr) {
        vga_nodew_deplu_select(lu, 0, 0);
      } else if (pu != nullptr && pu->ls_entry != nullptr) {
        vga_nodew_ls_select(pu->ls_entry, 0, 0);
      } else if (pu != nullptr) {
        vga_nodew_local_pu_select(pu, 0, 0);
      }
      vga_nodew_set_button_states(window);
    }
  }
  // With verbs outstanding the last answer calls finish; with none queued there would be no such
  // answer, so it is called now.
  if (a.chain->outstanding == 0) finish(desc, a);
}
}  // namespace

// ================================================================ completions
void vga_define_lu03_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const NB_USHORT opcode = head->opcode;
  VGA_LU32D_DESC *desc = a.desc ? lu32d(a.desc) : nullptr;
  if (!a.ok) {
    // Whatever step failed, the dependants must not stay marked for a rename that is not carried
    // through.
    if (desc != nullptr) unmark_all(desc, a.node);
    // At these two codes the LU itself is already defined and only its extra data was refused. The
    // dialog gets a box of its own and the chain ends without the general failure handling, so the
    // user can correct the data and try again.
    if (opcode == NAP_DEFINE_EXTRA_DATA && desc != nullptr &&
        (head->secondary_rc == 0x35FF0000 || head->secondary_rc == 0x34FF0000)) {
      vga_display_error_dialog(&desc->def.common, head->secondary_rc == 0x35FF0000 ? VMSG(520) : VMSG(519), "lu32d",
                               nullptr, 0, "");
      desc->def.cancel_waiting = 0;
      desc->phase = kPhaseNone;
      vga_kit_end(a.chain);
      return;
    }
    if (desc != nullptr) desc->phase = kPhaseNone;
    vga_kit_chain_failed(a, work);
    return;
  }
  switch (opcode) {
    case NAP_DELETE_LU_0_TO_3:
      // The store drops the LU before the next step is sent, and the chain records that the old LU
      // is gone, so that a failing define afterwards can be told from an ordinary one.
      if (a.node) vga_process_del_lu03(work, a.node);
      vga_kit_deleted_old(a);
      if (desc == nullptr) {
        vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
        return;
      }
      desc->phase = kPhaseDefine;
      if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    case NAP_DEFINE_LU_0_TO_3: {
      VGA_LU03 *lu = nullptr;
      // The store is brought up to date even when the dialog has gone; only the follow-up steps
      // need the dialog.
      if (a.node) vga_process_def_lu03(work, a.node, &lu);
      if (desc == nullptr) {
        vga_kit_end(a.chain);
        return;
      }
      defined(desc, a, lu, lu ? lu->parent : nullptr);
      return;
    }
    case NAP_DEFINE_LU_0_TO_3_RANGE: {
      VGA_LOCAL_PU *pu = nullptr;
      if (a.node) vga_process_def_lu03_range(work, a.node, &pu);
      if (desc == nullptr) {
        vga_kit_end(a.chain);
        return;
      }
      defined(desc, a, nullptr, pu);
      return;
    }
    case NAP_DEFINE_EXTRA_DATA:
    case NAP_DELETE_EXTRA_DATA:
      if (a.node) {
        if (opcode == NAP_DEFINE_EXTRA_DATA)
          vga_process_def_extra_data(work, a.node, nullptr);
        else
          vga_process_del_extra_data(work, a.node);
      }
      break;
    default: break;
  }
  if (desc == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  // Answers of a range's extra data come one by one, and only the last of them moves the chain on.
  if (a.chain->outstanding == 0) {
    if (desc->phase == kPhaseFollowUps) {
      finish(desc, a);
    } else {
      vga_kit_step_done(a);
    }
  }
}

// Answers of the dependant updates. A failed one does not stop the others or undo the LU's define:
// it is reported as a verb failure and noted in update_failed, which finish turns into one box.
// The store takes over a change only after a good answer.
void vga_lu32d_update_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_LU32D_DESC *desc = a.desc ? lu32d(a.desc) : nullptr;
  if (a.ok) {
    if (a.node) vga_apply_update(work, a.node);
  } else {
    vga_report_failed_update(work->vcb);
    if (desc != nullptr) desc->update_failed = 1;
  }
  if (desc == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  // The extra-data and update answers can arrive in either order, so both completion procedures
  // test for the last one and call finish.
  if (a.chain->outstanding == 0) finish(desc, a);
}

void vga_install_lu03_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LU32D_DESC>(VGA_UID_LU32D, vga_get_widgets_lu03_conf,
                                                        vga_lu32d_close_proc, gvga_lu32d_callbacks));
  // Node windows open this dialog through the registered procedure, so installing the row alone
  // would leave their requests without a handler here.
  vga_set_open_proc(VGA_NODEW_OPEN_LU03, open_request);
}
