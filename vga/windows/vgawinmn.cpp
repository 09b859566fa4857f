// The node entries of a Windows menu.
#include "vga/windows/vgawinmn.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {
// Keeps the per-node buttons of the Windows menus in step with the node tree. When a node joins or
// leaves, the code visits the open menus, skipping the one in that node's own window, and adds or
// removes one button in each. A button carries its node pointer as user data, while its number
// exists solely in the label text and is parsed back from there when renumbering. Numbers
// therefore have to stay contiguous from 1, because a new entry takes the current count plus one.
const char kEntryName[] = "NodeItem";

// Xt leaves a dying widget in its parent's child list until the second phase of destruction, so
// without the being_destroyed test a removed entry could still be counted.
bool is_node_entry(Widget w) { return w && !w->core.being_destroyed && std::strcmp(XtName(w), kEntryName) == 0; }

// Copies the matching children into a vector because XmNchildren hands back the menu's own array,
// which shifts as children are destroyed. Callers can therefore destroy entries while looping. A
// null menu gives an empty list.
std::vector<Widget> node_entries(Widget menu) {
  std::vector<Widget> entries;
  if (menu == nullptr) return entries;
  WidgetList children = nullptr;
  Cardinal n = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &n, nullptr);
  for (Cardinal i = 0; i < n; ++i) {
    if (is_node_entry(children[i])) entries.push_back(children[i]);
  }
  return entries;
}

VGA_NODE *entry_node(Widget entry) {
  XtPointer data = nullptr;
  XtVaGetValues(entry, XmNuserData, &data, nullptr);
  return static_cast<VGA_NODE *>(data);
}

// The message text has to begin with the number, since vga_get_node_number_from_widget reads it
// back with atoi. Motif copies the label, so the local string is freed here.
void label_entry(Widget entry, int number, const VGA_NODE *node) {
  char text[256];
  vga_print_msg(text, sizeof text, vga_msg(VMSG(214)), "i cs", number, VGA_NODE_NAME_LENGTH, node->name);
  XmString label = XmStringCreateLocalized(text);
  // Just one digit can serve as mnemonic: entry 10 gets NoSymbol, and gains '9' if it is later
  // renumbered to 9.
  KeySym mnemonic = number >= 0 && number <= 9 ? static_cast<KeySym>('0' + number) : NoSymbol;
  XtVaSetValues(entry, XmNlabelString, label, XmNmnemonic, mnemonic, nullptr);
  XmStringFree(label);
}
}  // namespace

void vga_raise_node_window(Widget w, XtPointer, XtPointer) {
  VGA_NODE *node = entry_node(w);
  if (node) vga_display_node_window(node, 1);
}

void vga_add_node_window_widget(VGA_NODE *node, Widget menu) {
  if (node == nullptr || menu == nullptr) return;
  int number = static_cast<int>(node_entries(menu).size()) + 1;
  Pixel background = 0, foreground = 0;
  XtVaGetValues(menu, XmNbackground, &background, XmNforeground, &foreground, nullptr);
  Arg args[1];
  XtSetArg(args[0], XmNuserData, static_cast<XtPointer>(node));
  Widget entry = XmCreatePushButton(menu, const_cast<char *>(kEntryName), args, 1);
  vga_set_colours(entry, background, foreground);
  label_entry(entry, number, node);
  XtAddCallback(entry, XmNactivateCallback, vga_raise_node_window, nullptr);
  // Managed last, so the menu lays the button out with its final label and colours.
  XtManageChild(entry);
}

// With entries 1 to 4, removing number 2 leaves 1 alone and turns 3 into 2 and 4 into 3. A node
// without an entry changes nothing.
void vga_remove_node_window_widget(VGA_NODE *node, Widget menu) {
  std::vector<Widget> entries = node_entries(menu);
  Widget gone = nullptr;
  for (Widget entry : entries) {
    if (entry_node(entry) == node) {
      gone = entry;
      break;
    }
  }
  if (gone == nullptr) return;
  // The number must be read before the destroy call; afterwards the pointer is used for comparison
  // alone.
  int removed = vga_get_node_number_from_widget(gone);
  XtDestroyWidget(gone);  // outside a callback the widget is freed at once
  for (Widget entry : entries) {
    if (entry == gone) continue;
    int number = vga_get_node_number_from_widget(entry);
    if (number > removed) vga_node_widget_mnemonic(entry, number - 1);
  }
}

void vga_remove_all_node_window_widgets(Widget menu) {
  for (Widget entry : node_entries(menu)) XtDestroyWidget(entry);
}

void vga_node_widget_mnemonic(Widget entry, int number) {
  if (VGA_NODE *node = entry_node(entry)) label_entry(entry, number, node);
}

// Both the label fetched from Motif and the unparsed text belong to this function and are freed
// here. An entry without a label yields 0.
int vga_get_node_number_from_widget(Widget entry) {
  XmString label = nullptr;
  XtVaGetValues(entry, XmNlabelString, &label, nullptr);
  char *text = nullptr;
  if (label) text = static_cast<char *>(XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                       XmOUTPUT_ALL));
  int number = text ? std::atoi(text) : 0;
  XtFree(text);
  XmStringFree(label);
  return number;
}

Widget (*gvga_user_window_node_menu)(VGA_DIALOG_DESC *user_window) = nullptr;

namespace {
// Every open Windows menu but the node's own window's.
template <class Visit>
void each_windows_menu(VGA_NODE *node, Visit visit) {
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr) return;
  if (gvga_supported[VGA_SUPPORT_DOMAIN] && system->gui_data.system_window != nullptr) {
    visit(reinterpret_cast<VGA_SYSW_DESC *>(system->gui_data.system_window)->window_menu);
  }
  if (system->gui_data.user_window != nullptr && gvga_user_window_node_menu != nullptr) {
    if (Widget menu = gvga_user_window_node_menu(system->gui_data.user_window)) visit(menu);
  }
  for (VGA_NODE *other = static_cast<VGA_NODE *>(AVL_FIRST(system->node_tree)); other;
       other = static_cast<VGA_NODE *>(ntl_avl_next(&other->leaf))) {
    // The node's own window is passed over, as are nodes whose window is not open.
    if (other == node || other->gui_data.node_window == nullptr) continue;
    visit(reinterpret_cast<VGA_NODEW_DESC *>(other->gui_data.node_window)->window_menu);
  }
}
}  // namespace

void vga_windows_menus_node_joined(VGA_NODE *node) {
  each_windows_menu(node, [node](Widget menu) { vga_add_node_window_widget(node, menu); });
}

void vga_windows_menus_node_leaving(VGA_NODE *node) {
  each_windows_menu(node, [node](Widget menu) { vga_remove_node_window_widget(node, menu); });
}
