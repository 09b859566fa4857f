// The local PU pieces of the LU dialogs (vgapusel.h).
#include "vga/lus/vgapusel.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>

#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vappn/ntlavl.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgapopup.h"

VGA_LOCAL_PU *vga_lu_find_local_pu(VGA_NODE *node, const char *text) {
  if (node == nullptr || text == nullptr || text[0] == '\0') return nullptr;
  char name[8];
  // The copy fills all 8 bytes and leaves no terminator, so name serves only as a fixed-length
  // key, never as a string. The link station tree is searched with it as it stands, in local text.
  vga_kit_copy_text(name, sizeof name, text, ' ');
  if (auto *ls = static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, name))) {
    VGA_PU *pu = ls->pu_entry;
    // A station without a PU, or with one that is not local, does not end the search: the same
    // text is then tried as a PU name.
    if (pu != nullptr && pu->pu_type == VGA_PU_TYPE_LOCAL) return static_cast<VGA_LOCAL_PU *>(pu);
  }
  // The PU tree is searched by EBCDIC name. Conversion works on a second copy and needs the blank
  // padding already in place.
  unsigned char ebcdic[8];
  std::memcpy(ebcdic, name, 8);
  nba_local_to_ebcdic(ebcdic, 8);
  auto *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, ebcdic));
  return pu != nullptr && pu->pu_type == VGA_PU_TYPE_LOCAL ? pu : nullptr;
}

void vga_lu_pu_shown_name(const VGA_LOCAL_PU *pu, char *out9) {
  out9[0] = '\0';
  if (pu == nullptr) return;
  // A station's name is already local text; the PU name in the verb block is EBCDIC, so only that
  // branch converts.
  if (pu->ls_entry != nullptr) {
    std::memcpy(out9, pu->ls_entry->name, 8);
  } else {
    std::memcpy(out9, VGA_PU_ENTRY::pu_name::ptr(pu->vcb), 8);
    nba_ebcdic_to_local(out9, 8);
  }
  out9[8] = '\0';
  // A name padded with NULs is made blank padded first, so that both paddings strip alike: "PU1"
  // and five NULs becomes "PU1" and five blanks, then "PU1".
  for (int i = 0; i < 8; ++i)
    if (out9[i] == '\0') out9[i] = ' ';
  vga_strip_spaces(out9);
}

namespace {
// What the open pick list fills: the dialog by its handle, so a dialog that
// closed meanwhile is never touched.
struct PickState {
  NB_ULONG dialog_handle;
  NB_USHORT dialog_id;
  Widget field;
  VGA_PU_CHOSEN_PROC chosen;
};

void pu_chosen(Widget list_box, XtPointer client_data, XtPointer call_data) {
  auto *state = static_cast<PickState *>(client_data);
  if (state == nullptr) return;
  // The field widget belongs to the dialog, so it is not touched until the handle, display flag
  // and id have all been checked.
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(state->dialog_handle);
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (dialog == nullptr || !dialog->displayed || dialog->dialog_id != state->dialog_id || cbs == nullptr ||
      cbs->value == nullptr)
    return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) || text == nullptr) return;
  char name[9];
  vga_kit_copy_text(name, 8, text, '\0');
  name[8] = '\0';
  // XmStringGetLtoR allocated the text, so it is freed once copied.
  XtFree(text);
  vga_strip_spaces(name);
  XmTextFieldSetString(state->field, name);
  if (state->chosen) state->chosen(dialog);
  (void)list_box;
}

void free_state(Widget, XtPointer client_data, XtPointer) { std::free(client_data); }
}  // namespace

void vga_pu_select(VGA_DIALOG_DESC *dialog, VGA_NODE *node, Widget button, Widget field, const char *help_key,
                   VGA_PU_CHOSEN_PROC chosen) {
  if (dialog == nullptr || node == nullptr) return;
  auto *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree));
  if (pu == nullptr) {
    vga_display_error_dialog(dialog, VMSG(530), help_key, nullptr, 0, "");
    return;
  }
  auto *state = static_cast<PickState *>(std::calloc(1, sizeof(PickState)));
  if (state == nullptr) return;
  state->dialog_handle = dialog->handle;
  state->dialog_id = dialog->dialog_id;
  state->field = field;
  state->chosen = chosen;
  Widget list = vga_get_popup_list(button, pu_chosen, state, 0);
  // Until the destroy callback is attached, the state belongs to this function and is freed here;
  // from then on the board owns it.
  if (list == nullptr) {
    std::free(state);
    return;
  }
  Widget board = XtParent(XtParent(list));
  XtAddCallback(board, XmNdestroyCallback, free_state, state);
  for (; pu != nullptr; pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    char name[9];
    vga_lu_pu_shown_name(pu, name);
    XmString item = XmStringCreateLocalized(name);
    // Position 0 appends, which keeps the tree's order. The list keeps its own copy of the item,
    // so the string is freed on each pass.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  // List positions count from 1, and the early return for an empty tree ensures there is an entry.
  // False selects it without running the list's selection callback.
  XmListSelectPos(list, 1, False);
  XtManageChild(board);
}
