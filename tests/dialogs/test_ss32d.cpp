// The 3270 session dialog in the running program over the sample domain: a
// printer session on a pool is refused, the name question of the run is
// asked once, a reused LU is questioned, the model rules, and a run of
// several sessions on a pool with generated names (checked byte by byte at
// the define's offsets).
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/services/vgass32d.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF041;
// Offset of the first session entry in the define. Entries are 112 bytes long and follow one
// another, so a block with one session has 132 + 112 = 244 bytes.
constexpr std::size_t kEntry = 132;

// Makes a fixed-width field without a terminating null: short text is filled up with the pad
// character and text longer than n is cut. With n = 8, MYSESS gets two spaces.
std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Copies the n bytes that start at offset at. The caller must make sure that at + n lies within
// the block, which is why the tests assert the size first.
std::vector<unsigned char> bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
  return std::vector<unsigned char>(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// Copies the four bytes in the machine's own byte order, which also works at an offset that is not
// aligned.
NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
  NB_ULONG v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
// The search key is the whole 32-byte field with its padding, not a C string. The result is null
// for an unknown user.
VGA_USER *user(const char *name) {
  std::vector<unsigned char> key = padded(name, 32);
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key.data()));
}
// The session tree belongs to one user, so u must not be null, and the same session name may be
// looked up under different users.
VGA_USER_SESSION *session(VGA_USER *u, const char *name) {
  std::vector<unsigned char> key = padded(name, 8);
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&u->session_tree, key.data()));
}

// Runs the dialog over the user window. The name question depends on a global flag that outlives a
// test, so each test sets gvga_ss32d_ask_names before it opens a dialog.
class Session3270Dialog : public RunningProgram {
 protected:
  static void SetUpTestSuite() {
    start();
    gvga_supported[VGA_SUPPORT_APPLY] = 1;
  }
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_TRUE(vga_display_user_window());
    app_settle();
    nofsim::clear_received();
  }
  void TearDown() override {
    app_settle();
    for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SS32D)) {
      dismiss_boxes(d);
      vga_close_children(d, 1, 1);
    }
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_SS32D);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*ss32d") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // Emptied first because a new session already has a default name, such as SESS0001, and typing
    // alone would not be sure to replace it.
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static void choose(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    // The last argument makes Motif call the value-changed callbacks, so the dialog reacts as it
    // would to a click. Without it only the button's look would change.
    XmToggleButtonSetState(w, True, True);
    app_settle();
  }
  static std::vector<std::vector<unsigned char>> defines() {
    std::vector<std::vector<unsigned char>> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kDefine) out.push_back(r.block);
    }
    return out;
  }
  // Answers the question shown with yes after checking its text.
  static void yes_to(NB_USHORT message, const std::string &text) {
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open) << message;
    EXPECT_EQ(b.type, VGA_BOX_QUESTION);
    EXPECT_EQ(b.text, text);
    ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  }
};

TEST_F(Session3270Dialog, APrinterSessionOnAPoolIsRefusedWith1175) {
  gvga_ss32d_ask_names = 0;
  ASSERT_TRUE(vga_display_3270_session_dialog(nullptr, 0, user("alice")));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "SESS0001");
  choose("PrinterButton");
  set("LUName", "PRINTERS");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_ERROR);
  EXPECT_EQ(b.text, box_text(1175, "es", 8, ebcdic("PRINTERS", 8).data()));
  EXPECT_EQ(b.help, "ss32d");
  ASSERT_TRUE(answer_box(dialog()));
  // Checked after the box is answered, so neither the refusal nor closing its box may send a
  // define.
  EXPECT_TRUE(defines().empty());
}

TEST_F(Session3270Dialog, TheNameQuestionComesOncePerRunAndAReusedLuIsQuestioned) {
  gvga_ss32d_ask_names = 1;
  ASSERT_TRUE(vga_display_3270_session_dialog(nullptr, 0, user("alice")));
  app_settle();
  set("Name", "MYSESS");
  set("Description", "Warehouse too");
  set("LUName", "HDSP0003");  // bob's B3270 uses it
  press("OKButton");
  yes_to(1182, box_text(1182, "cs", 8, padded("MYSESS", 8).data()));
  // The format takes one EBCDIC string and two character strings, each given as a length and a
  // pointer: the LU in 8 bytes, the user in 32 and the session in 8.
  yes_to(1184, box_text(1184, "es cs cs", 8, ebcdic("HDSP0003", 8).data(), 32, padded("bob", 32).data(), 8,
                        padded("B3270", 8).data()));
  std::vector<std::vector<unsigned char>> d = defines();
  ASSERT_EQ(d.size(), 1u);
  const std::vector<unsigned char> &b = d[0];
  ASSERT_EQ(b.size(), 244u);
  EXPECT_EQ(bytes(b, 12, 32), padded("alice", 32));
  // The number of session entries that follow in this block, not the number of sessions the user
  // has.
  EXPECT_EQ(u32(b, 104), 1u);
  EXPECT_EQ(bytes(b, kEntry + 2, 8), padded("MYSESS", 8));
  EXPECT_EQ(b[kEntry + 10], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[kEntry + 12])), "Warehouse too");
  // The LU name is sent in EBCDIC, while the session name in the same entry keeps the program's
  // own character set.
  EXPECT_EQ(bytes(b, kEntry + 60, 8), ebcdic("HDSP0003", 8));
  EXPECT_EQ(b[kEntry + 68], 2);  // the LU's model
  EXPECT_EQ(b[kEntry + 69], 1);
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_NE(session(user("alice"), "MYSESS"), nullptr);
  // Another unusual name in the same run is not questioned; an RJE LU is,
  // and the session then gets model 2.
  nofsim::clear_received();
  // The flag is not set again here, so the first answer has to cover this dialog too. The next box
  // is therefore the one about the LU and not the name question.
  ASSERT_TRUE(vga_display_3270_session_dialog(nullptr, 0, user("alice")));
  app_settle();
  set("Name", "OTHER");
  set("LUName", "HRJE0001");
  press("OKButton");
  yes_to(1183, box_text(1183, "es", 8, ebcdic("HRJE0001", 8).data()));
  d = defines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(bytes(d[0], kEntry + 2, 8), padded("OTHER", 8));
  EXPECT_EQ(d[0][kEntry + 68], 2);
}

TEST_F(Session3270Dialog, SeveralSessionsOnAPoolTakeTheNextFreeNumbers) {
  gvga_ss32d_ask_names = 0;
  // bob gets ABC00001 first.
  ASSERT_TRUE(vga_display_3270_session_dialog(nullptr, 0, user("bob")));
  app_settle();
  set("Name", "ABC00001");
  set("LUName", "DISPLAYS");
  press("OKButton");
  // This session takes number 1, which the run below must then step over.
  ASSERT_NE(session(user("bob"), "ABC00001"), nullptr);
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_3270_session_dialog(nullptr, 0, user("bob")));
  app_settle();
  choose("MultiSession");
  // Choosing several sessions swaps two rows of the dialog: the type row goes and the row for the
  // number of sessions appears.
  EXPECT_FALSE(XtIsManaged(field("TypeRow")));
  EXPECT_TRUE(XtIsManaged(field("NumberRow")));
  set("Name", "ABC");
  set("Number", "3");
  set("LUName", "DISPLAYS");
  press("OKButton");
  std::vector<std::vector<unsigned char>> d = defines();
  ASSERT_EQ(d.size(), 1u);
  // All three sessions travel in one define: 132 + 3 * 112 = 468 bytes.
  ASSERT_EQ(d[0].size(), 132u + 3 * 112);
  EXPECT_EQ(u32(d[0], 104), 3u);
  // The typed name ABC is a prefix, filled up to 8 characters with a five-digit number. 00001 is
  // in use, so the three names start at 00002.
  const char *names[] = {"ABC00002", "ABC00003", "ABC00004"};
  for (int i = 0; i < 3; ++i) {
    // The entries start at 132, 244 and 356.
    const std::size_t e = kEntry + 112 * static_cast<std::size_t>(i);
    EXPECT_EQ(bytes(d[0], e + 2, 8), padded(names[i], 8));
    EXPECT_EQ(d[0][e + 10], 1);
    EXPECT_EQ(bytes(d[0], e + 60, 8), ebcdic("DISPLAYS", 8));
    EXPECT_EQ(d[0][e + 68], 2);
  }
  app_screenshot("ss32d-several");
}

}  // namespace
