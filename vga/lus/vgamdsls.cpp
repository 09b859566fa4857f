// The session limits dialog (vgamdsls.h).
//
// One refresh cycle runs per open dialog: an answer starts the single timer
// of the dialog, the timer asks again.  Closing removes the timer, and the
// answers to queries of an earlier opening of the same descriptor are
// dropped, so a dialog opened again within 5 seconds runs one cycle of its
// own.  A mode deleted meanwhile ends the cycle.
#include "vga/lus/vgamdsls.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofqy.h"
#include "vga/windows/vganodecm.h"

namespace {
constexpr NB_USHORT kTitle615 = VMSG(615);
using Q = VGA_QUERY_MODE_LAYOUT;
using E = VGA_MODE_DETAIL_ENTRY;

struct VGA_MDSLS_DESC {
  VGA_DIALOG_DESC common;
  Widget lu, plu, mode, limit, active, min_conwin, act_conwin, min_conlose, act_conlose, auto_act;
  VGA_KIT_TIMER timer;
  NB_USHORT outstanding;  // queries of this opening not yet answered
  NB_USHORT stale;        // answers still to come for an earlier opening
  NB_USHORT shown;        // the first answer has come: the dialog is displayed
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_MDSLS_DESC, lu, "LU"),
    VGA_BIND(VGA_MDSLS_DESC, plu, "PLU"),
    VGA_BIND(VGA_MDSLS_DESC, mode, "Mode"),
    VGA_BIND(VGA_MDSLS_DESC, limit, "Limit"),
    VGA_BIND(VGA_MDSLS_DESC, active, "Act"),
    VGA_BIND(VGA_MDSLS_DESC, min_conwin, "MinConwinner"),
    VGA_BIND(VGA_MDSLS_DESC, act_conwin, "ActConwinner"),
    VGA_BIND(VGA_MDSLS_DESC, min_conlose, "MinConloser"),
    VGA_BIND(VGA_MDSLS_DESC, act_conlose, "ActConloser"),
    VGA_BIND(VGA_MDSLS_DESC, auto_act, "AutoAct"),
};

// The secondary codes with primary 0x0100 that close the dialog silently:
// the mode, its partner or its LU is no longer there.
constexpr NB_ULONG kGoneCodes[] = {0x1C100000, 0x29100000, 0x15020000};

VGA_MDSLS_DESC *mdsls(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_MDSLS_DESC>(dialog, VGA_UID_MDSLS) : nullptr;
}
VGA_MODE *mode_of(VGA_MDSLS_DESC *desc) { return static_cast<VGA_MODE *>(desc->common.parent_item); }

void set_label(Widget w, const char *text) {
  XmString s = XmStringCreateLocalized(const_cast<char *>(text));
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}
void set_number(Widget w, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  set_label(w, text);
}
// EBCDIC bytes of the answered block as local text without trailing blanks.
void set_name(Widget w, const unsigned char *ebcdic, std::size_t n) {
  char text[32];
  if (n >= sizeof text) n = sizeof text - 1;
  std::memcpy(text, ebcdic, n);
  nba_ebcdic_to_local(text, static_cast<NB_USHORT>(n));
  text[n] = '\0';
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
  vga_strip_spaces(text);
  set_label(w, text);
}

// Queues the query of the dialog's mode; 0 when it could not be queued.
NB_USHORT query(VGA_MDSLS_DESC *desc) {
  VGA_MODE *mode = mode_of(desc);
  if (mode == nullptr || mode->parent == nullptr || mode->parent->parent == nullptr) return 1;
  VGA_PLU *plu = mode->parent;
  if (!vga_issue_query_mode(plu->parent, plu->name, mode->name, NAP_DETAIL, 1, desc->common.handle,
                            vga_display_sess_limit_cb))
    return 0;
  ++desc->outstanding;
  return 1;
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_sess_limit_dialog(static_cast<VGA_MODE *>(request.record), 0);
}
}  // namespace

NB_USHORT vga_display_sess_limit_dialog(VGA_MODE *mode, NB_USHORT refresh) {
  if (mode == nullptr) return 1;
  if (refresh) {
    VGA_MDSLS_DESC *desc = mdsls(mode->gui_data.dialog);
    if (desc == nullptr) return 1;
    const NB_USHORT queued = query(desc);
    if (!queued) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return queued;
  }
  if (VGA_MDSLS_DESC *open = mdsls(mode->gui_data.dialog)) {
    // Shown: raised; still waiting for its first answer: nothing.
    if (open->shown && XtIsRealized(open->common.shell)) vga_raise_dialog(&open->common);
    return 1;
  }
  VGA_NODE *node = mode->parent && mode->parent->parent ? mode->parent->parent->parent : nullptr;
  VGA_DIALOG_DESC *parent = node && node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_MDSLS, parent, mode, &dialog)) return 0;
  VGA_MDSLS_DESC *desc = mdsls(dialog);
  // Answers to an earlier opening's queries may still come: they are dropped.
  desc->stale = static_cast<NB_USHORT>(desc->stale + desc->outstanding);
  desc->outstanding = 0;
  desc->shown = 0;
  desc->timer.id = 0;
  mode->gui_data.dialog = dialog;
  vga_kit_title(dialog, kTitle615, "");
  const NB_USHORT queued = query(desc);
  if (!queued) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return queued;
}

NB_USHORT vga_get_widgets_sess_limit(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SESS_LIMIT_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_mdsls_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_MDSLS_DESC *desc = mdsls(dialog);
  if (desc == nullptr) return 1;
  vga_kit_timer_stop(&desc->timer);
  desc->stale = static_cast<NB_USHORT>(desc->stale + desc->outstanding);
  desc->outstanding = 0;
  desc->shown = 0;
  if (VGA_MODE *mode = mode_of(desc)) {
    if (mode->gui_data.dialog == dialog) mode->gui_data.dialog = nullptr;
  }
  return 1;
}

void vga_display_sess_limit_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode != NAP_QUERY_MODE) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_MODE");
    return;
  }
  VGA_MDSLS_DESC *desc = vga_handle_dialog<VGA_MDSLS_DESC>(work->corr, VGA_UID_MDSLS);
  if (desc == nullptr) return;
  if (desc->stale > 0) {
    --desc->stale;  // an answer of an earlier opening
    return;
  }
  if (desc->outstanding > 0) --desc->outstanding;
  if (!desc->common.displayed) return;
  if (head->primary_rc != NAP_OK) {
    if (head->primary_rc == VGA_RC_PARAMETER_CHECK) {
      for (NB_ULONG code : kGoneCodes) {
        if (head->secondary_rc != code) continue;
        vga_display_hourglass(0);
        vga_close_children(&desc->common, 1, 1);
        return;
      }
    }
    if (!desc->shown) {
      desc->shown = 1;
      vga_display_dialog(&desc->common);
    }
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "mdsld", nullptr, 0, "s", text);
      std::free(text);
    }
    return;  // no further refresh
  }
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  const unsigned char *e = vga_last_list_entry(work->vcb);
  set_name(desc->lu, Q::lu_name::ptr(b), Q::lu_name::width);
  set_name(desc->plu, Q::partner_name::ptr(b), Q::partner_name::width);
  set_name(desc->mode, Q::mode_name::ptr(b), Q::mode_name::width);
  if (e != nullptr) {
    set_number(desc->limit, E::session_limit::get(e));
    set_number(desc->active, E::active_sessions::get(e));
    set_number(desc->min_conwin, E::min_conwinners::get(e));
    set_number(desc->min_conlose, E::min_conlosers::get(e));
    set_number(desc->auto_act, E::auto_act::get(e));
    set_number(desc->act_conwin, E::act_conwinners::get(e));
    set_number(desc->act_conlose, E::act_conlosers::get(e));
  }
  if (!desc->shown) {
    desc->shown = 1;
    vga_display_dialog(&desc->common);
  }
  vga_kit_timer_start(&desc->timer, VGA_MDSLS_REFRESH_MS, vga_mdsls_refresh, desc->common.handle);
}

void vga_mdsls_refresh(XtPointer client_data, XtIntervalId *) {
  VGA_MDSLS_DESC *desc =
      vga_handle_dialog<VGA_MDSLS_DESC>(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)), VGA_UID_MDSLS);
  if (desc == nullptr) return;
  vga_kit_timer_fired(&desc->timer);
  if (!desc->common.displayed) return;
  // The mode deleted meanwhile: nothing left to ask about, the cycle ends.
  if (mode_of(desc) == nullptr) return;
  if (!query(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_install_sess_limit_dialog() {
  vga_install_dialog_row({VGA_UID_MDSLS, vga_get_widgets_sess_limit, vga_mdsls_close_proc, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, 0, sizeof(VGA_MDSLS_DESC), nullptr});
  vga_set_open_proc(VGA_NODEW_OPEN_SESSION_LIMITS, open_request);
}
