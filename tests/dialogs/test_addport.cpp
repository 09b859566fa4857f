// The main road of a new port, as an administrator walks it: Add in the node
// window with nothing selected asks what to add with a port preselected, the
// token-ring card chosen opens the LAN port dialog for a new port, and its OK
// defines the port (one 936-byte DEFINE_PORT on the node's token-ring DLC,
// no DLC defined) and shows it selected; the node software's files, which a
// restart reads, hold it.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class AddPort : public RunningProgram {
 protected:
  static void SetUpTestSuite() { start(); }

  static Widget role(NB_USHORT id, const char *shortname, const char *name) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    if (open.empty()) return nullptr;
    return XtNameToWidget(open.back()->main_widget, (std::string("*") + shortname + name).c_str());
  }
  static std::vector<Widget> entries(Widget menu) {
    Widget pane = nullptr;
    XtVaGetValues(menu, XmNsubMenuId, &pane, nullptr);
    std::vector<Widget> out;
    WidgetList children = nullptr;
    Cardinal n = 0;
    if (pane != nullptr) XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i)
      if (!children[i]->core.being_destroyed) out.push_back(children[i]);
    return out;
  }
  static std::vector<VGA_PORT *> ports(VGA_NODE *node) {
    std::vector<VGA_PORT *> out;
    for (VGA_PORT *p = static_cast<VGA_PORT *>(AVL_FIRST(node->port_tree)); p != nullptr;
         p = static_cast<VGA_PORT *>(ntl_avl_next(&p->node_leaf)))
      out.push_back(p);
    return out;
  }
  static std::string trimmed(const char *p, std::size_t n) {
    std::string s(p, n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  }
};

TEST_F(AddPort, AddAsksWhatToAddAndTheTokenRingPortItOpensIsDefinedAndShownSelected) {
  VGA_NODEW_DESC *window = open_node_window("central");
  ASSERT_NE(window, nullptr);
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  const std::size_t ports_before = ports(node).size();

  // Add with nothing selected in the connectivity pane: the port choice.
  vga_nodew_clear_selection(node);
  vga_nodew_pane_selection(window, vga_nodew_pane_form(window, VGA_NODEW_PANE_LINKS));
  vga_nodew_add_items(window->button_add_icon, nullptr, nullptr);
  app_settle();
  ASSERT_EQ(displayed_dialogs(VGA_UID_NCTXD).size(), 1u);
  EXPECT_TRUE(XmToggleButtonGetState(role(VGA_UID_NCTXD, "nctxd", "PortButton")));

  // The token-ring card from the card menu, as a user picks it.
  const std::string token_ring = catgets(gvga_catalog, VGA_CARD_SET, 66, "");
  ASSERT_FALSE(token_ring.empty()) << "the card set names the token-ring card";
  Widget chosen = nullptr;
  for (Widget e : entries(role(VGA_UID_NCTXD, "nctxd", "CardList")))
    if (app_label(e) == token_ring) chosen = e;
  ASSERT_NE(chosen, nullptr) << "the card menu offers " << token_ring;
  XtVaSetValues(role(VGA_UID_NCTXD, "nctxd", "CardList"), XmNmenuHistory, chosen, nullptr);
  app_press(chosen);
  app_settle();
  nofsim::clear_received();
  app_press(role(VGA_UID_NCTXD, "nctxd", "OKButton"));
  app_settle();
  EXPECT_TRUE(displayed_dialogs(VGA_UID_NCTXD).empty()) << "OK closes the choice";
  ASSERT_EQ(displayed_dialogs(VGA_UID_LLC2P).size(), 1u) << "the LAN port dialog opens for the new port";

  // The dialog's own default name; OK defines the port on the token-ring DLC.
  Widget name_field = role(VGA_UID_LLC2P, "llc2p", "Name");
  ASSERT_NE(name_field, nullptr);
  const std::string name = app_text(name_field);
  ASSERT_FALSE(name.empty()) << "a new port has a default name";
  app_press(role(VGA_UID_LLC2P, "llc2p", "OKButton"));
  app_settle();
  EXPECT_TRUE(displayed_dialogs(VGA_UID_LLC2P).empty()) << "OK closes the dialog after the define";

  std::vector<Bytes> defines;
  bool dlc_defined = false;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == 0x2041) defines.push_back(r.block);
    if (r.opcode == 0x2039) dlc_defined = true;
  }
  ASSERT_EQ(defines.size(), 1u) << "one DEFINE_PORT";
  const Bytes &b = defines[0];
  ASSERT_EQ(b.size(), 936u);
  EXPECT_EQ(trimmed(reinterpret_cast<const char *>(&b[12]), 8), name) << "the port's name at 12";
  EXPECT_FALSE(dlc_defined) << "the node's token-ring DLC takes the port";
  const std::string dlc = trimmed(reinterpret_cast<const char *>(&b[68]), 8);

  EXPECT_EQ(ports(node).size(), ports_before + 1);
  VGA_PORT *made = nullptr;
  for (VGA_PORT *p : ports(node))
    if (trimmed(p->name, 8) == name) made = p;
  ASSERT_NE(made, nullptr) << "the store holds the new port";
  EXPECT_EQ(trimmed(made->parent->name, 8), dlc);
  EXPECT_TRUE(made->viewer.selected) << "shown selected in the node window";

  // The node software keeps it in its files, which a restart reads.
  const std::string text = read_text(nofsim::domain_dir() + "/nodes/central.cfg");
  EXPECT_NE(text.find("port " + name + "\n"), std::string::npos) << text;
}

}  // namespace
