// The X.25 port, link station and advanced dialogs in the running program
// over the sample domain: what each OK sends, checked byte by byte at the
// offsets of the verbs' tables (never through the program's layouts), the
// circuit choice of a link station and its refusals, and the stored call
// user data an advanced OK keeps.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/dialogs/port_blocks.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqllcl.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/store/vgads.h"

namespace {

using namespace port_blocks;

constexpr NB_USHORT kDefinePort = 0x2041, kDefineDlc = 0x2039, kDefineLs = 0x2040;

NB_ULONG x25_card_row() { return card_row_of(15, "X.25"); }

class X25Dialogs : public PortDialogs {
 protected:
  static void SetUpTestSuite() { start({}, copy_domain("qllcp-src-" + std::to_string(::getpid()), "")); }
  void SetUp() override {
    RunningProgram::SetUp();
    nofsim::clear_received();
  }
  void TearDown() override {
    app_settle();
    for (NB_USHORT id : {VGA_UID_QADVL, VGA_UID_QADVP, VGA_UID_QLLCL, VGA_UID_QLLCP}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    RunningProgram::TearDown();
  }

  static void set(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static std::vector<NB_USHORT> defines() {
    std::vector<NB_USHORT> out;
    for (NB_USHORT op : nofsim::received_opcodes())
      if (op == kDefinePort || op == kDefineDlc || op == kDefineLs) out.push_back(op);
    return out;
  }

  // A new X.25 port by the dialog's OK; its name.
  std::string add_port() {
    if (!vga_display_qllc_port_dialog(central(), nullptr, 0, x25_card_row())) return "";
    app_settle();
    const std::string name = app_text(field(VGA_UID_QLLCP, "qllcp", "Name"));
    press(field(VGA_UID_QLLCP, "qllcp", "OKButton"));
    return name;
  }
  bool open_ls(VGA_PORT *p) {
    if (!vga_display_qllc_ls_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return dialog(VGA_UID_QLLCL) != nullptr;
  }
  static Widget ls(const char *role) { return field(VGA_UID_QLLCL, "qllcl", role); }
};

// The fields of a new X.25 port's DEFINE_PORT.
std::vector<Field> x25_port_defaults(const std::string &name, const unsigned char *dlc_name) {
  return {
      {0, u16(0x2041), "opcode"},
      {12, ascii(name.c_str(), 8), "port name"},
      {52, raw({1}), "initially active"},
      {68, Bytes(dlc_name, dlc_name + 8), "the DLC's name"},
      {76, raw({2, 0x80}), "76 and 77"},
      {84, raw({0, 0, 0, 0}), "port number"},
      {88, u16(265), "maximum BTU size"},
      {90, u16(64), "activation limit"},
      {124, u16(30), "124"},
      {126, u16(9), "126"},
      {128, u16(5), "128"},
      {130, raw({1, 7}), "130, 131"},
      {132, u16(7), "132"},
      {134, u16(265), "maximum BTU size of implicit link stations"},
      {138, u16(0), "no port address"},
      {692, raw({1, 0, 0, 1}), "692 (a network node), 693, implicit HPR 0, its error recovery 1"},
      {697, raw({0x46}), "effective capacity"},
      {706, raw({0x20, 0x91}), "security and propagation delay"},
      {709, raw({0x80, 0x80, 0x80}), "user-defined characteristics"},
      {714, u16(192), "port-specific length"},
      {716, u16(508), "link-specific length"},
      {720, u16(15), "port-specific: implementation type"},
      {769, raw({1}), "port-specific +49: no call user data match"},
      {900, raw({1}), "port-specific +180"},
      {912, u16(15), "link-specific: implementation type"},
      {952, raw({1}), "link-specific +40: a switched circuit"},
      {1088, u16(5), "+176: retry count"},
      {1090, u16(3), "+178: retry timer"},
      {1092, u16(30), "+180"},
      {1094, u16(1), "+182: PVC channel"},
      {1096, u16(1), "+184"},
      {1098, raw({0x41}), "+186"},
      {1102, u16(1), "+190: call user data length"},
      {1104, raw({0xCB}), "+192: call user data"},
  };
}

TEST_F(X25Dialogs, ANewPortOnANewAdapterSendsTheDlcFirstAndThe1420ByteDefaults) {
  ASSERT_TRUE(vga_display_qllc_port_dialog(central(), nullptr, 0, x25_card_row()));
  app_settle();
  VGA_DIALOG_DESC *d = dialog(VGA_UID_QLLCP);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(central()->gui_data.qllc_port_dialog, d);
  Widget port_number = field(VGA_UID_QLLCP, "qllcp", "PortNumberRowColumn");
  ASSERT_NE(port_number, nullptr);
  EXPECT_FALSE(XtIsManaged(port_number)) << "the X.25 card has no port number row";
  EXPECT_FALSE(XtIsManaged(field(VGA_UID_QLLCP, "qllcp", "DeviceRow"))) << "no device row on this platform";
  EXPECT_FALSE(XtIsManaged(field(VGA_UID_QLLCP, "qllcp", "HPRLinkLvlError")));
  app_screenshot("qllcp-new");
  const std::string name = app_text(field(VGA_UID_QLLCP, "qllcp", "Name"));
  ASSERT_FALSE(name.empty());
  press(field(VGA_UID_QLLCP, "qllcp", "OKButton"));
  ASSERT_EQ(defines(), (std::vector<NB_USHORT>{kDefineDlc, kDefinePort})) << "the new adapter's DLC first";
  EXPECT_EQ(blocks(kDefineDlc)[0].size(), 120u) << "84 bytes and 36 of X.25 DLC data";
  const Bytes b = blocks(kDefinePort)[0];
  ASSERT_EQ(b.size(), 1420u);
  VGA_PORT *made = port(name.c_str());
  ASSERT_NE(made, nullptr) << "the store holds the port";
  ASSERT_NE(made->parent, nullptr);
  expect_block(b, x25_port_defaults(name, reinterpret_cast<const unsigned char *>(made->parent->name)),
               "DEFINE_PORT");
  EXPECT_EQ(dialog(VGA_UID_QLLCP), nullptr) << "OK closed it";
  EXPECT_EQ(central()->gui_data.qllc_port_dialog, nullptr);
}

TEST_F(X25Dialogs, LinkStationsSendTheDteAddressAsTypedOrThePvcChannelWithoutSwitchedSettings) {
  const std::string name = add_port();
  VGA_PORT *p = port(name.c_str());
  ASSERT_NE(p, nullptr);
  // A switched circuit: the remote DTE address at 98, unconverted.
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(p));
  EXPECT_TRUE(XmToggleButtonGetState(ls("SVCButton"))) << "a new link station inherits the port's SVC";
  app_screenshot("qllcl-new");
  int max_length = 0;
  XtVaGetValues(ls("SVCAddress"), XmNmaxLength, &max_length, nullptr);
  EXPECT_EQ(max_length, 15) << "a 16th digit cannot be typed";
  set(ls("SVCAddress"), "");
  for (const char *key : {"1", "2", "a", "3", " ", "4"}) app_type(ls("SVCAddress"), key);
  EXPECT_EQ(app_text(ls("SVCAddress")), "1234") << "only decimal digits";
  set(ls("SVCAddress"), "123456789012345");
  set(ls("Name"), "X25SVC1");
  press(ls("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u) << box_of(dialog(VGA_UID_QLLCL));
  const Bytes s = blocks(kDefineLs)[0];
  ASSERT_EQ(s.size(), 1016u);
  EXPECT_EQ(get16(s, 0), 0x2040u);
  EXPECT_EQ(bytes(s, 12, 8), ascii("X25SVC1", 8));
  EXPECT_EQ(get16(s, 96), 15u);
  EXPECT_EQ(bytes(s, 98, 15), ascii("123456789012345", 15));
  EXPECT_EQ(s[113], 0);
  EXPECT_EQ(get16(s, 504), 508u);
  EXPECT_EQ(get16(s, 508), 15u) << "the port's link-specific data";
  EXPECT_EQ(s[548], 1) << "link-specific +40: SVC";
  EXPECT_EQ(get16(s, 690), 1u) << "link-specific +182: 1 for an SVC";
  EXPECT_EQ(get16(s, 698), 1u) << "call user data length";
  EXPECT_EQ(s[700], 0xCB);
  // A permanent circuit: channel 4096, no packet sizes or call user data.
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(p));
  XmToggleButtonSetState(ls("PVCButton"), True, True);
  app_settle();
  EXPECT_FALSE(XmToggleButtonGetState(ls("SVCButton")));
  set(ls("Name"), "X25PVC1");
  struct Refusal {
    const char *channel;
    NB_USHORT message;
  };
  for (const Refusal &r : {Refusal{"", 1048}, Refusal{"0", 1043}, Refusal{"4097", 1043}}) {
    set(ls("PVCChannel"), r.channel);
    press(ls("OKButton"));
    VGA_DIALOG_DESC *d = dialog(VGA_UID_QLLCL);
    ASSERT_NE(d, nullptr) << r.channel;
    EXPECT_EQ(box_of(d).text, box_text(r.message, "")) << "channel '" << r.channel << "'";
    EXPECT_EQ(box_of(d).help, "qllcl");
    ASSERT_TRUE(answer_box(d));
    EXPECT_TRUE(XtIsSensitive(ls("OKButton"))) << "a refusal leaves the dialog sensitive";
  }
  EXPECT_TRUE(blocks(kDefineLs).empty());
  set(ls("PVCChannel"), "4096");
  press(ls("OKButton"));
  ASSERT_EQ(blocks(kDefineLs).size(), 1u);
  const Bytes v = blocks(kDefineLs)[0];
  ASSERT_EQ(v.size(), 1016u);
  EXPECT_EQ(get16(v, 96), 0u) << "no address for a PVC";
  EXPECT_EQ(v[548], 2) << "link-specific +40: PVC";
  EXPECT_EQ(get16(v, 690), 4096u) << "link-specific +182: the channel";
  EXPECT_EQ(v[550], 0);
  EXPECT_EQ(v[551], 0);
  EXPECT_EQ(get16(v, 698), 0u);
  EXPECT_EQ(bytes(v, 700, 128), Bytes(128, 0));
  EXPECT_EQ(get16(v, 508), 15u) << "the rest of the port's link-specific data stays";
  EXPECT_EQ(get16(v, 684), 5u) << "link-specific +176: retry count";
}

TEST_F(X25Dialogs, AnSvcWithoutADteAddressIsRefusedWith1045) {
  const std::string name = add_port();
  VGA_PORT *p = port(name.c_str());
  ASSERT_NE(p, nullptr);
  nofsim::clear_received();
  ASSERT_TRUE(open_ls(p));
  set(ls("SVCAddress"), "");
  set(ls("Name"), "X25NONE");
  press(ls("OKButton"));
  VGA_DIALOG_DESC *d = dialog(VGA_UID_QLLCL);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(box_of(d).text, box_text(1045, ""));
  EXPECT_EQ(box_of(d).help, "qllcp");
  ASSERT_TRUE(answer_box(d));
  EXPECT_TRUE(blocks(kDefineLs).empty());
}

TEST_F(X25Dialogs, TheStoredCallUserDataAndSupportLevelSurviveAnAdvancedOk) {
  const std::string name = add_port();
  VGA_PORT *p = port(name.c_str());
  ASSERT_NE(p, nullptr);
  NB_USHORT found = 0;
  const NB_ULONG card = vga_ptdlg_card_of_dlc(p->parent, &found);
  ASSERT_TRUE(vga_display_qllc_port_dialog(central(), p, 0, card));
  app_settle();
  VGA_DIALOG_DESC *pd = dialog(VGA_UID_QLLCP);
  ASSERT_NE(pd, nullptr);
  // Call user data matching as another program might have stored it.
  unsigned char *specific = vga_qllcp_port_data(vga_def_desc(pd));
  ASSERT_NE(specific, nullptr);
  specific[49] = 3;
  specific[50] = 2;
  specific[52] = 0xC0;
  specific[53] = 0x01;
  *vga_qllcp_support_level(vga_def_desc(pd)) = 1984;
  press(field(VGA_UID_QLLCP, "qllcp", "AdvancedButton"));
  ASSERT_NE(dialog(VGA_UID_QADVP), nullptr);
  EXPECT_FALSE(XtIsManaged(field(VGA_UID_QADVP, "qadvp", "CUDFrame"))) << "hidden on this platform";
  EXPECT_FALSE(XtIsManaged(field(VGA_UID_QADVP, "qadvp", "Support")));
  app_screenshot("qadvp");
  set(field(VGA_UID_QADVP, "qadvp", "BTU"), "4106");
  press(field(VGA_UID_QADVP, "qadvp", "OKButton"));
  ASSERT_NE(dialog(VGA_UID_QADVP), nullptr);
  EXPECT_EQ(box_of(dialog(VGA_UID_QADVP)).text, box_text(337, "l l", 265L, 4105L));
  ASSERT_TRUE(answer_box(dialog(VGA_UID_QADVP)));
  set(field(VGA_UID_QADVP, "qadvp", "BTU"), "4105");
  press(field(VGA_UID_QADVP, "qadvp", "OKButton"));
  EXPECT_EQ(dialog(VGA_UID_QADVP), nullptr);
  EXPECT_EQ(*vga_qllcp_support_level(vga_def_desc(pd)), 1984);
  nofsim::clear_received();
  press(field(VGA_UID_QLLCP, "qllcp", "OKButton"));
  ASSERT_EQ(blocks(kDefinePort).size(), 1u);
  const Bytes b = blocks(kDefinePort)[0];
  EXPECT_EQ(get16(b, 88), 4105u);
  EXPECT_EQ(get16(b, 134), 4105u);
  EXPECT_EQ(b[769], 3) << "port-specific +49: match the start, kept";
  EXPECT_EQ(get16(b, 770), 2u) << "+50: two bytes to match, kept";
  EXPECT_EQ(bytes(b, 772, 2), raw({0xC0, 0x01})) << "+52: the call user data, kept";
}

}  // namespace
