// The port advanced framework and its DSPU template list (vgaptadv.h).
#include "vga/ports/vgaptadv.h"

#include <Xm/DrawnB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/ports/vgadslup.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptcb.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgadsent.h"

namespace {
template <class T>
T *first(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
template <class T>
T *next(NTL_AVL_NODE &leaf) {
  return static_cast<T *>(ntl_avl_next(&leaf));
}

// The advanced dialog that shows a range's list.
VGA_PTADV_DESC *desc_of_range(VGA_DSLU_TEMPLATE *range) {
  if (range == nullptr || range->parent == nullptr || !range->parent->with_root) return nullptr;
  return vga_ptadv_of(range->parent->viewer_root.window);
}

// A range still in this dialog's copy, by its handle.
VGA_DSLU_TEMPLATE *range_of(VGA_PTADV_DESC *desc, NB_ULONG handle) {
  VGA_DSLU_TEMPLATE *range = vga_kit_record<VGA_DSLU_TEMPLATE>(handle);
  return range != nullptr && range->parent == &desc->dspu_template ? range : nullptr;
}

VGA_DSLU_TEMPLATE *first_selected(VGA_DSLU_TEMPLATE *from) {
  for (VGA_DSLU_TEMPLATE *r = from; r; r = next<VGA_DSLU_TEMPLATE>(r->leaf))
    if (r->viewer.selected) return r;
  return nullptr;
}
VGA_DSLU_TEMPLATE *selected_after(VGA_DSLU_TEMPLATE *range) {
  return first_selected(next<VGA_DSLU_TEMPLATE>(range->leaf));
}
NB_ULONG selected_count(VGA_PTADV_DESC *desc) {
  NB_ULONG n = 0;
  for (VGA_DSLU_TEMPLATE *r = first<VGA_DSLU_TEMPLATE>(desc->dspu_template.dslu_tree); r;
       r = next<VGA_DSLU_TEMPLATE>(r->leaf))
    if (r->viewer.selected) ++n;
  return n;
}

// ---------------------------------------------------------------- the delete walk
void ask_delete(VGA_PTADV_DESC *desc, VGA_DSLU_TEMPLATE *range);

void delete_confirm_cb(VGA_DIALOG_DESC *dialog, NB_ULONG value, NB_USHORT answer) {
  VGA_PTADV_DESC *desc = vga_ptadv_of(dialog);
  if (desc == nullptr) return;
  VGA_DSLU_TEMPLATE *range = range_of(desc, value);
  if (range == nullptr || answer == VGA_ANSWER_CANCEL) {
    vga_close_modal_dialog(dialog);
    return;
  }
  VGA_DSLU_TEMPLATE *after = selected_after(range);
  if (answer == VGA_ANSWER_NO) {
    if (after != nullptr) {
      ask_delete(desc, after);
    } else {
      vga_close_modal_dialog(dialog);
    }
    return;
  }
  // Yes or yes to all.
  desc->templates_changed = 1;
  const bool all = answer == VGA_ANSWER_OK_TO_ALL;
  vga_delete_vga_dslu_template(range, 1);
  if (all) {
    while (after != nullptr) {
      VGA_DSLU_TEMPLATE *following = selected_after(after);
      vga_delete_vga_dslu_template(after, 1);
      after = following;
    }
  }
  vga_dslu_template_set_button_states(dialog);
  if (!all && after != nullptr) {
    ask_delete(desc, after);
  } else {
    vga_close_modal_dialog(dialog);
  }
}

void ask_delete(VGA_PTADV_DESC *desc, VGA_DSLU_TEMPLATE *range) {
  const NB_USHORT several = selected_count(desc) > 1 ? 1 : 0;
  vga_display_confirm_dialog(&desc->def.common, VMSG(998), "confirmdeletedslutemplate", delete_confirm_cb,
                             range->corr, several, several, "i i", static_cast<int>(VGA_DSLU_RANGE::first_lu::get(range->vcb)),
                             static_cast<int>(range->vcb[1]));
}

void start_delete_walk(VGA_PTADV_DESC *desc) {
  VGA_DSLU_TEMPLATE *range = first_selected(first<VGA_DSLU_TEMPLATE>(desc->dspu_template.dslu_tree));
  if (range == nullptr) {
    vga_close_modal_dialog(&desc->def.common);
    return;
  }
  ask_delete(desc, range);
}

// ---------------------------------------------------------------- the commands and the share question
enum Command : NB_ULONG { ADD = 0, MODIFY = 1, COPY = 2, REMOVE = 3 };

// The command itself, once any share question was answered yes.
void run_command(VGA_PTADV_DESC *desc, Command command, VGA_DSLU_TEMPLATE *range) {
  switch (command) {
    case ADD:
      if (!vga_display_dslup_dialog(nullptr, &desc->def.common, 0)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      break;
    case MODIFY:
    case COPY:
      if (range != nullptr && !vga_display_dslup_dialog(range, &desc->def.common, command == COPY ? 1 : 0))
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      break;
    case REMOVE: start_delete_walk(desc); break;
  }
}

// The share question's answers: the range (when one is concerned) by its
// handle; the command by procedure.
template <Command C>
void share_confirm_cb(VGA_DIALOG_DESC *dialog, NB_ULONG value, NB_USHORT answer) {
  vga_close_modal_dialog(dialog);
  VGA_PTADV_DESC *desc = vga_ptadv_of(dialog);
  if (desc == nullptr || answer != VGA_ANSWER_OK) return;
  VGA_DSLU_TEMPLATE *range = C == MODIFY || C == COPY ? range_of(desc, value) : nullptr;
  if ((C == MODIFY || C == COPY) && range == nullptr) return;
  run_command(desc, C, range);
}

void command(VGA_PTADV_DESC *desc, Command c, VGA_DSLU_TEMPLATE *range) {
  if (!vga_ptadv_template_shared(desc)) {
    run_command(desc, c, range);
    return;
  }
  VGA_QUESTION_PROC proc = c == ADD      ? share_confirm_cb<ADD>
                           : c == MODIFY ? share_confirm_cb<MODIFY>
                           : c == COPY   ? share_confirm_cb<COPY>
                                         : share_confirm_cb<REMOVE>;
  vga_display_confirm_dialog(&desc->def.common, VMSG(1001), "dsputemplateshared", proc, range ? range->corr : 0, 0, 0,
                             "");
}

// The one selected range, or null.
VGA_DSLU_TEMPLATE *the_selected(VGA_PTADV_DESC *desc) {
  if (selected_count(desc) != 1) return nullptr;
  return first_selected(first<VGA_DSLU_TEMPLATE>(desc->dspu_template.dslu_tree));
}

void paint_window_form(VGA_PTADV_DESC *desc, Pixel background, Pixel foreground) {
  if (desc->ptadv_common.window_form == nullptr) return;
  XtVaSetValues(desc->ptadv_common.window_form, XmNbackground, background, XmNforeground, foreground, nullptr);
}
}  // namespace

// ================================================================ descriptors
bool vga_ptadv_has_list(NB_USHORT dialog_id) {
  return dialog_id == VGA_UID_LADVP || dialog_id == VGA_UID_SADVP || dialog_id == VGA_UID_QADVP ||
         dialog_id == VGA_UID_IADVP;
}

VGA_PTADV_DESC *vga_ptadv_of(VGA_DIALOG_DESC *dialog) {
  if (dialog == nullptr || !vga_ptadv_has_list(dialog->dialog_id)) return nullptr;
  return reinterpret_cast<VGA_PTADV_DESC *>(dialog);
}

VGA_PTDLG_DESC *vga_ptadv_port_dialog(VGA_PTADV_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc ? desc->def.common.parent : nullptr;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent) return nullptr;
  return reinterpret_cast<VGA_PTDLG_DESC *>(parent);
}

VGA_NODE *vga_ptadv_node(VGA_PTADV_DESC *desc) {
  VGA_PTDLG_DESC *pt = vga_ptadv_port_dialog(desc);
  return pt ? vga_ptdlg_node(pt) : nullptr;
}

NB_USHORT vga_ptadv_build_desc(VGA_PTADV_DESC *desc, const char *uid_name) {
  VGA_DIALOG_DESC *dialog = &desc->def.common;
  Widget main = dialog->main_widget;
  for (const char *role : {"AddButton", "DeleteButton", "ModifyButton", "CopyButton", "DrawArea", "ButtonsForm",
                           "WindowForm", "DSPULabel"})
    vga_put_widget_context_prefix(main, dialog, role, uid_name);
  VGA_PTADV_COMMON &c = desc->ptadv_common;
  struct Row {
    Widget *field;
    const char *role;
    const char *assertion;
  } rows[] = {
      {&c.dslu_templates, "DrawArea", "port_hdr->ptadv_common.dslu_templates != NULL"},
      {&c.h_scroll, "HScrollBar", "port_hdr->ptadv_common.h_scroll != NULL"},
      {&c.v_scroll, "VScrollBar", "port_hdr->ptadv_common.v_scroll != NULL"},
      {&c.button_delete, "DeleteButton", "port_hdr->ptadv_common.button_delete != NULL"},
      {&c.button_modify, "ModifyButton", "port_hdr->ptadv_common.button_modify != NULL"},
      {&c.button_copy, "CopyButton", "port_hdr->ptadv_common.button_copy != NULL"},
      {&c.window_form, "WindowForm", "port_hdr->ptadv_common.window_form != NULL"},
      {&c.window_frame, "WindowFrame", "port_hdr->ptadv_common.window_frame != NULL"},
      {&c.dspu_frame, "DSPUFrame", "port_hdr->ptadv_common.dspu_frame != NULL"},
  };
  NB_USHORT ok = 1;
  for (const Row &r : rows) {
    *r.field = vga_name_widget(main, r.role, uid_name);
    if (*r.field == nullptr) {
      v0_assert(__FILE__, __LINE__, r.assertion);
      ok = 0;
    }
  }
  if (c.window_frame != nullptr) vga_set_colours(c.window_frame, gvga_background, gvga_foreground);
  desc->dslup_dialog = nullptr;
  desc->walk_yes_to_all = 0;
  desc->templates_changed = 0;
  std::memset(&desc->dspu_template, 0, sizeof desc->dspu_template);
  return ok;
}

void vga_ptadv_fill_list(VGA_PTADV_DESC *desc) {
  VGA_PTDLG_DESC *pt = vga_ptadv_port_dialog(desc);
  VGA_NODE *node = vga_ptadv_node(desc);
  VGA_PTADV_COMMON &c = desc->ptadv_common;
  const bool offered = node != nullptr && vga_ptdlg_node_has_templates(node);
  if (c.window_frame != nullptr)
    XtVaGetValues(c.window_frame, XmNbackground, &c.background, XmNforeground, &c.foreground, nullptr);
  if (offered && pt != nullptr) {
    vga_ptdlg_build_dspu_template(&desc->dspu_template, &pt->dspu_template, 0, 1);
    // The port dialog's copy may hold no name yet (a new port): keep it.
    std::memcpy(desc->dspu_template.name, pt->dspu_template.name, sizeof desc->dspu_template.name);
    desc->dspu_template.parent = node;
    VGA_VIEWER_ROOT *root = &desc->dspu_template.viewer_root;
    root->window = &desc->def.common;
    if (desc->dspu_template.with_root && c.dslu_templates != nullptr)
      vga_viewer_display_root(root, c.dslu_templates, c.h_scroll, c.v_scroll);
    if (c.dspu_frame) XtManageChild(c.dspu_frame);
  } else {
    vga_ptdlg_build_dspu_template(&desc->dspu_template, nullptr, 0, 0);
    if (c.dspu_frame) XtUnmanageChild(c.dspu_frame);
  }
  desc->templates_changed = 0;
  vga_dslu_template_set_button_states(&desc->def.common);
}

void vga_ptadv_replace_dslu_tree(VGA_PTDLG_DESC *port_dialog, VGA_PTADV_DESC *desc) {
  if (port_dialog == nullptr || desc == nullptr || !desc->templates_changed) return;
  // The port dialog's copy is rebuilt from the advanced one: its own name
  // (the advanced copy took it when it opened), no list.
  char name[8];
  std::memcpy(name, port_dialog->dspu_template.name, sizeof name);
  vga_ptdlg_build_dspu_template(&port_dialog->dspu_template, &desc->dspu_template, 0, 0);
  std::memcpy(port_dialog->dspu_template.name, name, sizeof name);
  port_dialog->templates_changed = 1;
}

void vga_ptadv_close(VGA_PTADV_DESC *desc) {
  // (Its range dialogs, children of this dialog, are closed before it.)
  if (desc->dspu_template.dslu_tree.compare != nullptr)
    vga_delete_vga_dspu_template(&desc->dspu_template, nullptr, 1);
  desc->dslup_dialog = nullptr;
}

NB_USHORT vga_ptadv_template_shared(VGA_PTADV_DESC *desc) {
  VGA_PTDLG_DESC *pt = vga_ptadv_port_dialog(desc);
  VGA_PORT *port = pt && !pt->def.new_flag ? vga_ptdlg_port(pt) : nullptr;
  VGA_NODE *node = vga_ptadv_node(desc);
  if (port == nullptr || port->template_ == nullptr || node == nullptr) return 0;
  for (VGA_PORT *p = first<VGA_PORT>(node->port_tree); p; p = next<VGA_PORT>(p->node_leaf))
    if (p != port && p->template_ == port->template_) return 1;
  return 0;
}

// ================================================================ the list
void vga_dslu_template_set_button_states(VGA_DIALOG_DESC *dialog) {
  VGA_PTADV_DESC *desc = vga_ptadv_of(dialog);
  if (desc == nullptr) return;
  const NB_ULONG n = desc->dspu_template.dslu_tree.compare ? selected_count(desc) : 0;
  VGA_PTADV_COMMON &c = desc->ptadv_common;
  vga_set_sensitive(c.button_delete, n >= 1 ? 1 : 0);
  vga_set_sensitive(c.button_modify, n == 1 ? 1 : 0);
  vga_set_sensitive(c.button_copy, n == 1 ? 1 : 0);
}

int vga_create_dslu_template_viewer_text(void *data, char *text) {
  const VGA_DSLU_TEMPLATE *range = static_cast<const VGA_DSLU_TEMPLATE *>(data);
  const int first_lu = range->vcb[0], last_lu = range->vcb[1];
  const unsigned char *host = range->vcb + 12;
  if (first_lu == last_lu) {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1000)), "ea i", 8, host, first_lu);
  } else {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(999)), "ea i i", 8, host, first_lu, last_lu);
  }
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_choose_dslu_template_viewer_icon(void *) { return 12; }

void vga_dslu_template_arm_cb(void *data, void *call_data) {
  VGA_DSLU_TEMPLATE *range = static_cast<VGA_DSLU_TEMPLATE *>(data);
  if (range == nullptr || range->parent == nullptr || !range->parent->with_root) return;
  NB_USHORT extend = 0, span = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb != nullptr && cb->event != nullptr &&
      (cb->event->type == ButtonPress || cb->event->type == ButtonRelease)) {
    extend = (cb->event->xbutton.state & ControlMask) ? 1 : 0;
    span = (cb->event->xbutton.state & ShiftMask) ? 1 : 0;
  }
  vga_viewer_select(&range->viewer, &range->parent->viewer_root, extend, span, 0, 0);
}

void vga_dslu_template_act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb != nullptr && cb->click_count == 1) return;
  VGA_DSLU_TEMPLATE *range = static_cast<VGA_DSLU_TEMPLATE *>(data);
  VGA_PTADV_DESC *desc = desc_of_range(range);
  if (desc != nullptr) command(desc, MODIFY, range);
}

// ================================================================ callbacks
void vga_dslu_template_add(Widget w, XtPointer, XtPointer) {
  if (VGA_PTADV_DESC *desc = vga_ptadv_of(vga_widget_desc(w))) command(desc, ADD, nullptr);
}
void vga_dslu_template_modify(Widget w, XtPointer, XtPointer) {
  VGA_PTADV_DESC *desc = vga_ptadv_of(vga_widget_desc(w));
  if (desc == nullptr) return;
  if (VGA_DSLU_TEMPLATE *range = the_selected(desc)) command(desc, MODIFY, range);
}
void vga_dslu_template_copy(Widget w, XtPointer, XtPointer) {
  VGA_PTADV_DESC *desc = vga_ptadv_of(vga_widget_desc(w));
  if (desc == nullptr) return;
  if (VGA_DSLU_TEMPLATE *range = the_selected(desc)) command(desc, COPY, range);
}
void vga_dslu_template_delete(Widget w, XtPointer, XtPointer) {
  if (VGA_PTADV_DESC *desc = vga_ptadv_of(vga_widget_desc(w))) command(desc, REMOVE, nullptr);
}
void vga_dslu_template_disarm(Widget w, XtPointer, XtPointer) {
  vga_dslu_template_set_button_states(vga_widget_desc(w));
}

void vga_ptadv_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_PTADV_DESC *desc = vga_ptadv_of(vga_widget_desc(w));
  if (desc == nullptr) return;
  const char *val = static_cast<const char *>(client_data);
  char v = val ? *val : '1';
  if (v != '1' && v != '0') {
    v0_assert(__FILE__, __LINE__, "val == '1'");
    v = '1';
  }
  VGA_PTADV_COMMON &c = desc->ptadv_common;
  if (v == '1') {
    paint_window_form(desc, c.foreground, c.background);
    if (c.dslu_templates) XmProcessTraversal(c.dslu_templates, XmTRAVERSE_CURRENT);
  } else {
    paint_window_form(desc, c.background, c.foreground);
  }
}

void vga_install_ptadv() {
  // icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_DSLU_TEMPLATE] = VGA_VIEWER_DESC{
      vga_create_dslu_template_viewer_text, vga_choose_dslu_template_viewer_icon, 1, vga_dslu_template_arm_cb,
      vga_dslu_template_disarm, vga_dslu_template_act_cb, nullptr, nullptr, vga_dslu_template_set_button_states,
      0, 0, 1};
  vga_install_dslup_dialog();
}

// ---------------------------------------------------------------- the port advanced dialogs' fields
void vga_ptadv_set_number(Widget w, NB_ULONG n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(n));
  if (w) XmTextFieldSetString(w, text);
}

Widget vga_ptadv_menu_choice(Widget option_menu) {
  Widget choice = nullptr;
  if (option_menu) XtVaGetValues(option_menu, XmNmenuHistory, &choice, nullptr);
  return choice;
}

void vga_ptadv_show_choice(Widget option_menu, Widget button) {
  if (option_menu && button) XtVaSetValues(option_menu, XmNmenuHistory, button, nullptr);
}

bool vga_ptadv_branch_node(VGA_PTDLG_DESC *port_dialog) {
  VGA_NODE *node = port_dialog ? vga_ptdlg_node(port_dialog) : nullptr;
  return node != nullptr && VGA_NODE_DATA::node_type::get(node->node_data) == 10;
}

void vga_ptadv_show_implicit_link(VGA_PTDLG_DESC *port_dialog, Widget label, Widget menu, Widget up, Widget down,
                                  NB_UCHAR type, NB_USHORT manage_buttons) {
  const bool branch = vga_ptadv_branch_node(port_dialog);
  vga_portk_manage(label, branch);
  vga_portk_manage(menu, branch);
  if (label) vga_portk_manage(XtParent(label), branch);  // its row takes no room
  if (!branch) return;
  if (manage_buttons) {
    vga_portk_manage(up, true);
    vga_portk_manage(down, true);
  }
  if (type == 0) {
    vga_ptadv_show_choice(menu, down);
  } else if (type == 1) {
    vga_ptadv_show_choice(menu, up);
  } else {
    V0_ASSERT(FALSE);
  }
}

void vga_ptadv_read_implicit_link(VGA_PTDLG_DESC *port_dialog, Widget menu, Widget up, Widget down,
                                  unsigned char *type, NB_USHORT zero_elsewhere) {
  if (vga_ptadv_branch_node(port_dialog)) {
    Widget choice = vga_ptadv_menu_choice(menu);
    if (choice == down) {
      *type = 0;
    } else if (choice == up) {
      *type = 1;
    } else {
      V0_ASSERT(FALSE);
    }
  } else if (zero_elsewhere) {
    *type = 0;
  }
}

bool vga_ptadv_field(VGA_DIALOG_DESC *dialog, Widget w, NB_ULONG lo, NB_ULONG hi, NB_USHORT empty,
                     NB_USHORT range, const char *key, NB_ULONG *value) {
  return vga_check_field(dialog, w, lo, hi, empty, key, range, key, value) != 0;
}
