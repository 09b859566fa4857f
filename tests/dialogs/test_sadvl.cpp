// The SDLC link station advanced dialog in the running program over the
// sample domain, opened from the SDLC link station dialog: it opens only over
// an SDLC port, asks question 324 when the link station's BTU size is above
// the port's (the port found again by its handle, so one deleted meanwhile is
// not compared), and on other platforms edits the SDLC timers and retry
// limits; DEFINE_LS checked at the offsets of the verb's table.
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nof/vganap.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgasadvl.h"
#include "vga/ports/vgasdlcl.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {

typedef std::vector<unsigned char> Bytes;
constexpr NB_USHORT kDefineLs = 0x2040, kDeletePort = 0x2045;

// A leased secondary port, a leased primary one, and one that another
// administrator deletes; all on the sample's SDLC DLC, without link stations.
const char *const kExtra = R"(
port SDLSEC
    dlc = SDLC0
    number = 9
    port_type = non_switched
    link_role = secondary
    activation_limit = 1
port SDLPRI
    dlc = SDLC0
    number = 10
    port_type = non_switched
    link_role = primary
    activation_limit = 8
port SDLGONE
    dlc = SDLC0
    number = 11
    port_type = non_switched
    link_role = primary
    activation_limit = 1
)";

// Blank-pads to n bytes and cuts a longer text, which gives both the store's eight-byte port key
// and the names inside the verbs.
Bytes ascii(const std::string &text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Reads low byte first: bytes 00 08 give 2048. Past the end it gives 0xDEAD0000, which is above
// 65535 and so can match no 16-bit value; a short block fails the comparison instead of being read
// beyond its end.
unsigned get16(const Bytes &b, std::size_t at) { return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0xDEAD0000u; }
// The top byte is widened before the shift, since 0x80 or more shifted by 24 would not fit a
// signed int. The values compared here are at most 65535, so the marker for a short block cannot
// match one.
unsigned long get32(const Bytes &b, std::size_t at) {
  return at + 4 <= b.size() ? b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned long>(b[at + 3]) << 24)
                            : 0xDEAD0000ul;
}

// Changes the global platform for a scope and puts it back in the destructor, so an assertion that
// leaves the test early cannot pass the change on to later tests. restore() may be called sooner;
// the destructor then writes the same value again.
struct PlatformAs {
  NB_USHORT was;
  explicit PlatformAs(NB_USHORT p) : was(gvga_platform) { gvga_platform = p; }
  void restore() { gvga_platform = was; }
  ~PlatformAs() { restore(); }
};

// The suite runs the program over its own copy of the sample domain with three extra SDLC ports.
// The tests open the link station dialog on one of these, press Advanced, and edit there. The
// advanced dialog's OK keeps the values for the link station dialog, whose own OK sends them, so
// ls_ok is where the result of both can be seen.
class SdlcLsAdvanced : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    // The process number in the directory name keeps runs going on at the same time apart. The
    // extra ports are appended to the copy, which leaves the sample as it was.
    const std::string dir = copy_domain("sadvl-src-" + std::to_string(::getpid()), "");
    {
      // The inner block closes the stream, so the ports are written out to the file before start()
      // reads the domain.
      std::ofstream out(dir + "/nodes/central.cfg", std::ios::app);
      out << kExtra;
    }
    start({}, dir);
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_NE(open_node_window("central"), nullptr);
    nofsim::clear_received();
    nofsim::clear_scripts();
  }
  void TearDown() override {
    app_settle();
    // The advanced dialog is a child of the link station dialog, so it is closed first.
    for (NB_USHORT id : {static_cast<NB_USHORT>(VGA_UID_SADVL), static_cast<NB_USHORT>(VGA_UID_SDLCL)})
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    RunningProgram::TearDown();
  }
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_PORT *port(const char *name) {
    Bytes key = ascii(name, 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static VGA_DIALOG_DESC *adv() { return dialog(VGA_UID_SADVL); }
  static VGA_DIALOG_DESC *ld() { return dialog(VGA_UID_SDLCL); }
  static Widget a(const char *role) {
    return adv() ? XtNameToWidget(adv()->main_widget, (std::string("*sadvl") + role).c_str()) : nullptr;
  }
  static Widget l(const char *role) {
    return ld() ? XtNameToWidget(ld()->main_widget, (std::string("*sdlcl") + role).c_str()) : nullptr;
  }
  static bool shown(Widget w) { return w != nullptr && XtIsManaged(w); }
  static void type_into(Widget w, const char *text) {
    ASSERT_NE(w, nullptr);
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
    app_settle();
  }
  static void press(Widget w) {
    ASSERT_NE(w, nullptr);
    app_press(w);
    app_settle();
  }
  // A port missing from the store gives false before anything is opened, so the caller's assertion
  // stops the test there.
  bool open_new(VGA_PORT *p) {
    if (p == nullptr || !vga_display_sdlc_ls_dialog(central(), nullptr, 0, p)) return false;
    app_settle();
    return ld() != nullptr;
  }
  // The link station dialog's OK and the one DEFINE_LS it sent (empty: none).
  static Bytes ls_ok() {
    // Clearing first makes the count cover this press alone. Any number other than one is reported
    // as a failure and gives an empty block, which the callers' check for 980 bytes then stops on.
    nofsim::clear_received();
    press(l("OKButton"));
    std::vector<Bytes> sent;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == kDefineLs) sent.push_back(r.block);
    if (sent.size() != 1) {
      // A dialog still open was probably refused, so its box text is added to the failure; a
      // closed one has no box to read.
      ADD_FAILURE() << "DEFINE_LS sent: " << sent.size() << "; box: " << (ld() ? box_of(ld()).text : "");
      return Bytes();
    }
    return sent[0];
  }
};

TEST_F(SdlcLsAdvanced, ItOpensOnlyWhileThePortFieldNamesAnSdlcPort) {
  ASSERT_TRUE(open_new(port("SDLPRI")));
  // The dialog was opened on SDLPRI, yet these values are refused: the port is taken from the
  // field at the moment of the press, not remembered from the opening.
  for (const char *not_sdlc : {"", "ETHP0", "NOPORT"}) {
    SCOPED_TRACE(not_sdlc);
    type_into(l("Port"), not_sdlc);
    press(l("AdvancedButton"));
    EXPECT_EQ(adv(), nullptr) << "nothing opens";
    Box b = box_of(ld());
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.text, box_text(1125, ""));
    EXPECT_EQ(b.help, "sdlcl");
    // The box has to be answered before the next value can be typed.
    ASSERT_TRUE(answer_box(ld()));
  }
  type_into(l("Port"), "SDLPRI");
  press(l("AdvancedButton"));
  ASSERT_NE(adv(), nullptr);
  EXPECT_EQ(adv()->parent, ld());
  EXPECT_EQ(app_title(adv()->shell), box_text(1114, ""));
  EXPECT_EQ(XmGetFocusWidget(adv()->main_widget), a("BTU"));
  // On this platform only the shared fields.
  for (const char *role : {"ContactTimerRowColumn", "ContactTimer", "ContactCount", "NveTimerRowColumn",
                           "RespTimerRowColumn", "RespCount", "ConstantRTS", "HPRLinkLvlErrButton"})
    EXPECT_FALSE(shown(a(role))) << role;
  EXPECT_TRUE(shown(a("BTU")));
  app_screenshot("sadvl-new");
  // A second press raises the open one.
  VGA_DIALOG_DESC *first = adv();
  vga_display_sdlc_ls_adv(vga_def_desc(ld()), 0);
  app_settle();
  // Comparing the whole list shows both that one dialog is displayed and that it is the first one.
  EXPECT_EQ(displayed_dialogs(VGA_UID_SADVL), std::vector<VGA_DIALOG_DESC *>{first});
}

TEST_F(SdlcLsAdvanced, ABtuAboveThePortsAsksQuestion324YesStoresNoLeavesItOpen) {
  VGA_PORT *p = port("SDLPRI");
  ASSERT_NE(p, nullptr);
  // The two sizes differ so that the test shows which one counts. 2048 is above 1033 but below
  // 4105, so the question can come up just if the smaller size is the limit.
  VGA_PORT_ENTRY::max_btu::set(p->vcb, 1033);  // as the node would hold them
  VGA_PORT_ENTRY::implicit_max_btu::set(p->vcb, 4105);
  ASSERT_TRUE(open_new(p));
  press(l("AdvancedButton"));
  ASSERT_NE(adv(), nullptr);
  type_into(a("BTU"), "2048");
  press(a("OKButton"));
  Box q = box_of(adv());
  ASSERT_TRUE(q.open);
  EXPECT_EQ(q.type, static_cast<NB_ULONG>(VGA_BOX_QUESTION));
  // The port name appears with all eight characters, its two trailing blanks included.
  EXPECT_EQ(q.text, box_text(324, "cs", 8, "SDLPRI  "));
  EXPECT_EQ(q.help, "sadvl");
  EXPECT_FALSE(q.ok_to_all);
  EXPECT_FALSE(q.no);
  ASSERT_TRUE(answer_box(adv(), VGA_ANSWER_CANCEL));
  ASSERT_NE(adv(), nullptr) << "not answered yes: the dialog stays open";
  // After Cancel the typed size is still in the field, so a second OK meets the same check and
  // asks again.
  press(a("OKButton"));
  ASSERT_TRUE(box_of(adv()).open) << "asked again";
  ASSERT_TRUE(answer_box(adv(), VGA_ANSWER_OK));
  EXPECT_EQ(adv(), nullptr) << "yes stored and closed";
  EXPECT_TRUE(nofsim::received().empty()) << "the dialog sends nothing";
  const Bytes b = ls_ok();
  ASSERT_EQ(b.size(), 980u);
  // 2048 is 0x0800, so offset 466 holds 00 and offset 467 holds 08.
  EXPECT_EQ(get16(b, 466), 2048u) << "the link station's maximum BTU size";
  EXPECT_EQ(Bytes(b.begin() + 68, b.begin() + 76), ascii("SDLPRI", 8));

  // At or below the smaller size: no question.
  ASSERT_TRUE(open_new(p));
  press(l("AdvancedButton"));
  // Exactly the smaller limit: 1033 is not above 1033, so the dialog closes without asking.
  type_into(a("BTU"), "1033");
  press(a("OKButton"));
  EXPECT_FALSE(box_of(ld()).open);
  EXPECT_EQ(adv(), nullptr);
}

TEST_F(SdlcLsAdvanced, APortDeletedMeanwhileIsNotComparedWith) {
  VGA_PORT *p = port("SDLGONE");
  ASSERT_NE(p, nullptr);
  // Both sizes are far below the 2048 typed later, so the question would come up if the port were
  // still compared. Its absence is therefore due to the delete.
  VGA_PORT_ENTRY::max_btu::set(p->vcb, 265);
  VGA_PORT_ENTRY::implicit_max_btu::set(p->vcb, 265);
  ASSERT_TRUE(open_new(p));
  // Advanced has to be opened while the port still exists, because it refuses a field that names
  // no SDLC port.
  press(l("AdvancedButton"));
  ASSERT_NE(adv(), nullptr);
  type_into(a("BTU"), "2048");
  // Another administrator deletes the port while the dialog is open.
  Bytes del(20, 0);
  // The delete is a 12-byte header and the eight-byte port name, 20 bytes in all, with the opcode
  // low byte first: 0x45, 0x20.
  del[0] = kDeletePort & 0xFF;
  del[1] = kDeletePort >> 8;
  const Bytes name = ascii("SDLGONE", 8);
  std::copy(name.begin(), name.end(), del.begin() + 12);
  // Starts at a value other than 0, so the 0 expected below must have been written by the call.
  NB_USHORT primary = 0xFFFF;
  ASSERT_TRUE(nofsim::apply_as_other("central", 0, del, &primary));
  EXPECT_EQ(primary, 0);
  app_settle();
  // The entry has left the tree, so p must not be used after this.
  ASSERT_EQ(port("SDLGONE"), nullptr) << "the store took the other program's delete";
  press(a("OKButton"));
  // The advanced dialog is expected to be closed by now, so the box is looked for on the link
  // station dialog unless it stayed open.
  EXPECT_FALSE(box_of(adv() ? adv() : ld()).open) << "no question about a port that is gone";
  EXPECT_EQ(adv(), nullptr) << "stored and closed";
}

TEST_F(SdlcLsAdvanced, OtherPlatformsEditTheSdlcTimersAndRetryLimitsUnlessThePortIsSecondary) {
  // Set before the dialogs are opened, as the platform decides which fields the advanced dialog
  // shows.
  PlatformAs other(1);
  ASSERT_TRUE(open_new(port("SDLSEC")));
  press(l("AdvancedButton"));
  ASSERT_NE(adv(), nullptr);
  EXPECT_FALSE(shown(a("ContactTimer"))) << "a secondary port's station is polled, it does not poll";
  EXPECT_FALSE(shown(a("RespCount")));
  press(a("CancelButton"));
  // Closes the secondary port's dialog, so that ld() and adv() can mean just the ones opened next.
  vga_close_children(ld(), 1, 1);
  app_settle();

  ASSERT_TRUE(open_new(port("SDLPRI")));
  press(l("AdvancedButton"));
  ASSERT_NE(adv(), nullptr);
  // One row holds a field's two message numbers, a valid value and its place in the verb. The
  // timers take four bytes and the counts two: ContactTimer is read at 508 + 40 = 548 as 32 bits,
  // RespCount at 508 + 84 = 592 as 16 bits.
  struct Case {
    const char *role;
    NB_USHORT empty, range;
    const char *value;
    std::size_t at;  // in the SDLC data (DEFINE_LS offset 508 + at)
    bool wide;
  } fields[] = {
      {"ContactTimer", 1121, 1116, "4000", 40, true}, {"ContactCount", 1120, 1115, "12", 44, false},
      {"NveTimer", 1122, 1117, "200", 64, true},      {"RespTimer", 1124, 1119, "65535", 80, true},
      {"RespCount", 1123, 1118, "15", 84, false},
  };
  // All five fields get valid values before any bad one is tried, so that OK can stop just at the
  // field under test.
  for (const Case &f : fields) {
    ASSERT_TRUE(shown(a(f.role))) << f.role;
    type_into(a(f.role), f.value);
  }
  app_screenshot("sadvl-other-platform");
  for (const Case &f : fields) {
    SCOPED_TRACE(f.role);
    // The range is 1 to 65535, so 0 and 65536 lie one step outside its two ends, and an empty
    // field has a message of its own. The valid 65535 of RespTimer covers the upper end itself.
    for (const char *bad : {"0", "", "65536"}) {
      type_into(a(f.role), bad);
      press(a("OKButton"));
      Box b = box_of(adv());
      ASSERT_TRUE(b.open) << bad;
      EXPECT_EQ(b.text, *bad ? box_text(f.range, "l l", 1L, 65535L) : box_text(f.empty, ""));
      EXPECT_EQ(b.help, "sadvl");
      ASSERT_TRUE(answer_box(adv()));
      ASSERT_NE(adv(), nullptr);
      // The refusal must also move the focus to the field at fault, which tells it apart from the
      // four others.
      EXPECT_EQ(XmGetFocusWidget(adv()->main_widget), a(f.role));
    }
    // Makes the field valid again, or the next field's check would be stopped by this one.
    type_into(a(f.role), f.value);
  }
  press(a("OKButton"));
  ASSERT_EQ(adv(), nullptr);
  // The platform is put back before the link station's OK. The timers and counts must be in the
  // verb all the same, since the advanced dialog stored them when it closed.
  other.restore();
  type_into(l("Poll"), "C5");  // C1 is the first test's station's
  const Bytes b = ls_ok();
  ASSERT_EQ(b.size(), 980u);
  for (const Case &f : fields) {
    const unsigned long want = std::stoul(f.value);
    if (f.wide) {
      EXPECT_EQ(get32(b, 508 + f.at), want) << f.role;
    } else {
      EXPECT_EQ(get16(b, 508 + f.at), want) << f.role;
    }
  }
}

}  // namespace
