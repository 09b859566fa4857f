// The emulator user dialog in the running program over the sample domain:
// a change of a user with 300 sessions is the delete of the whole user and
// two defines of 256 and 44 sessions (checked byte by byte at the verbs'
// offsets), a define that fails is sent again from its first session, the
// session limit's checks, and the proposal of "<DEFAULT>".
#include <gtest/gtest.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/services/vgauserd.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"

namespace {

constexpr NB_USHORT kDefine = 0xF041;
constexpr NB_USHORT kDelete = 0xF042;

std::vector<unsigned char> padded(const char *text, std::size_t n, unsigned char pad = ' ') {
  std::vector<unsigned char> out(n, pad);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
void put(std::vector<unsigned char> &b, std::size_t at, const std::vector<unsigned char> &bytes) {
  std::memcpy(&b[at], bytes.data(), bytes.size());
}
NB_ULONG u32(const std::vector<unsigned char> &b, std::size_t at) {
  NB_ULONG v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
std::string text_at(const std::vector<unsigned char> &b, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(&b[at]), n);
}

// A 3270 session entry of 112 bytes, by the session entry's table.
std::vector<unsigned char> session_3270(const char *name) {
  std::vector<unsigned char> s(112, 0);
  put(s, 2, padded(name, 8));
  s[10] = 1;  // 3270
  put(s, 12, padded("generated", 32, 0));
  put(s, 60, ebcdic("HDSP0002", 8));
  s[68] = 2;
  s[69] = 1;
  return s;
}

// Another administrator defines user "many" with sessions S001 to S<count>,
// in defines of at most 256 sessions each.
bool define_many(int count) {
  int first = 1;
  while (first <= count) {
    const int n = count - first + 1 > 256 ? 256 : count - first + 1;
    std::vector<unsigned char> b(132 + 112 * n, 0);
    b[0] = 0x41;
    b[1] = 0xF0;
    put(b, 12, padded("many", 32));
    put(b, 44, padded("Many sessions", 32, 0));
    const NB_LONG limit = -1;
    std::memcpy(&b[108], &limit, 4);
    b[115] = 1;
    const NB_ULONG c = static_cast<NB_ULONG>(n);
    std::memcpy(&b[104], &c, 4);
    for (int i = 0; i < n; ++i) {
      char name[9];
      std::snprintf(name, sizeof name, "S%03d", first + i);
      put(b, 132 + 112 * i, session_3270(name));
    }
    NB_USHORT primary = 0xFFFF;
    if (!nofsim::apply_as_other("", 1, b, &primary) || primary != 0) return false;
    first += n;
  }
  return true;
}

VGA_USER *user(const char *name) {
  std::vector<unsigned char> key = padded(name, 32);
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key.data()));
}
int sessions_of(const VGA_USER *u) {
  int n = 0;
  for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); s;
       s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
    ++n;
  }
  return n;
}

class UserDialog : public RunningProgram {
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
    nofsim::clear_scripts();
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    app_settle();
    for (NB_USHORT id : {VGA_UID_USERD, VGA_UID_LEADD}) {
      for (VGA_DIALOG_DESC *d : displayed_dialogs(id)) {
        dismiss_boxes(d);
        vga_close_children(d, 1, 1);
      }
    }
    nofsim::clear_scripts();
    RunningProgram::TearDown();
  }
  static VGA_DIALOG_DESC *dialog() {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(VGA_UID_USERD);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(const char *role) {
    VGA_DIALOG_DESC *d = dialog();
    return d ? XtNameToWidget(d->main_widget, (std::string("*userd") + role).c_str()) : nullptr;
  }
  static void set(const char *role, const char *text) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    XmTextFieldSetString(w, const_cast<char *>(""));
    app_type(w, text);
  }
  static void press(const char *role) {
    Widget w = field(role);
    ASSERT_NE(w, nullptr) << role;
    app_press(w);
    app_settle();
  }
  static std::vector<nofsim::Received> user_verbs() {
    std::vector<nofsim::Received> out;
    for (const nofsim::Received &r : nofsim::received()) {
      if (r.opcode == kDefine || r.opcode == kDelete) out.push_back(r);
    }
    return out;
  }
  // The define's fixed part as the check gave it, and its sessions from
  // S<first> on.
  static void expect_define(const std::vector<unsigned char> &b, NB_ULONG count, int first,
                            const char *description) {
    ASSERT_EQ(b.size(), 132u + 112u * count);
    EXPECT_EQ(b[0], 0x41);
    EXPECT_EQ(b[1], 0xF0);
    EXPECT_EQ(text_at(b, 12, 32), std::string(reinterpret_cast<const char *>(padded("many", 32).data()), 32));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[44])), description);
    EXPECT_EQ(b[75], 0);
    EXPECT_EQ(u32(b, 104), count);
    EXPECT_EQ(static_cast<NB_LONG>(u32(b, 108)), -1);
    EXPECT_EQ(b[115], 1);  // change style normal
    EXPECT_EQ(b[116], 0);  // a user
    for (NB_ULONG i = 0; i < count; ++i) {
      char name[9];
      std::snprintf(name, sizeof name, "S%03d", first + static_cast<int>(i));
      const std::vector<unsigned char> want = session_3270(name);
      const std::vector<unsigned char> got(b.begin() + 132 + 112 * i, b.begin() + 132 + 112 * (i + 1));
      EXPECT_EQ(got, want) << "session " << name;
    }
  }
};

TEST_F(UserDialog, ChangingAUserOf300SessionsDeletesItAndDefinesItIn256And44) {
  ASSERT_TRUE(define_many(300));
  ASSERT_TRUE(app_run_until([] { return user("many") != nullptr && sessions_of(user("many")) == 300; }));
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_user_dialog(user("many"), 0, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(app_text(field("Name")), "many");
  EXPECT_EQ(app_text(field("Description")), "Many sessions");
  EXPECT_TRUE(XmToggleButtonGetState(field("NoLimitButton")));
  set("Description", "Changed");
  // The delete is held: meanwhile the dialog stays sensitive, as the change
  // deletes the user first.
  nofsim::hold(kDelete);
  press("OKButton");
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  nofsim::stop_holding();
  nofsim::release();
  app_settle();
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 3u);
  // The whole-user delete: count 0 at 44, mask 0 at 48, no names.
  ASSERT_EQ(v[0].opcode, kDelete);
  ASSERT_EQ(v[0].block.size(), 132u);
  EXPECT_EQ(text_at(v[0].block, 12, 32), text_at(padded("many", 32), 0, 32));
  EXPECT_EQ(u32(v[0].block, 44), 0u);
  EXPECT_EQ(v[0].block[48], 0);
  EXPECT_EQ(v[0].block[49], 0);
  ASSERT_EQ(v[1].opcode, kDefine);
  expect_define(v[1].block, 256, 1, "Changed");
  ASSERT_EQ(v[2].opcode, kDefine);
  expect_define(v[2].block, 44, 257, "Changed");
  EXPECT_EQ(dialog(), nullptr);  // OK closed it
  ASSERT_NE(user("many"), nullptr);
  EXPECT_EQ(sessions_of(user("many")), 300);
  // The domain file keeps all 300 with the new description.
  const std::string file = read_text(nofsim::domain_dir() + "/domain.cfg");
  EXPECT_NE(file.find("session many S300"), std::string::npos);
  EXPECT_NE(file.find("description = Changed"), std::string::npos);
}

TEST_F(UserDialog, AFailedDefineIsSentAgainFromItsFirstSessionWithoutAnotherDelete) {
  if (user("many") == nullptr) {
    ASSERT_TRUE(define_many(300));
  }
  ASSERT_TRUE(app_run_until([] { return user("many") != nullptr && sessions_of(user("many")) == 300; }));
  nofsim::clear_received();
  ASSERT_TRUE(vga_display_user_dialog(user("many"), 0, 0));
  app_settle();
  set("Description", "Again");
  nofsim::script_rc(kDefine, 0x0100, 0x12340000, "", 2);  // the second define fails
  press("OKButton");
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(box_of(dialog()).open);
  ASSERT_TRUE(answer_box(dialog()));
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  ASSERT_NE(user("many"), nullptr);
  EXPECT_EQ(sessions_of(user("many")), 256);
  nofsim::clear_scripts();
  nofsim::clear_received();
  press("OKButton");
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(v[0].opcode, kDefine);
  expect_define(v[0].block, 44, 257, "Again");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(sessions_of(user("many")), 300);
}

TEST_F(UserDialog, TheSessionLimitIsANumberFrom0To2147483647) {
  ASSERT_TRUE(vga_display_user_dialog(nullptr, 0, 0));
  app_settle();
  ASSERT_NE(dialog(), nullptr);
  // "<DEFAULT>" exists in the sample: the name is left empty.
  EXPECT_EQ(app_text(field("Name")), "");
  EXPECT_EQ(app_text(field("Limit")), "10");
  set("Name", "carol");
  struct Case {
    const char *limit;
    NB_USHORT message;
  } cases[] = {{"", 1405}, {"4294967295", 1570}, {"2147483648", 1570}};
  for (const Case &c : cases) {
    set("Limit", c.limit);
    press("OKButton");
    Box b = box_of(dialog());
    ASSERT_TRUE(b.open) << c.limit;
    EXPECT_EQ(b.help, "userd");
    if (c.message == 1570) {
      EXPECT_EQ(b.text, box_text(1570, "l l", 0UL, 2147483647UL)) << c.limit;
    } else {
      EXPECT_EQ(b.text, box_text(c.message, "")) << c.limit;
    }
    ASSERT_TRUE(answer_box(dialog()));
  }
  EXPECT_TRUE(user_verbs().empty());
  set("Limit", "2147483647");
  press("OKButton");
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].block.size(), 132u);
  EXPECT_EQ(u32(v[0].block, 108), 2147483647u);
  EXPECT_EQ(u32(v[0].block, 104), 0u);
  ASSERT_NE(user("carol"), nullptr);
  app_screenshot("userd-new");
}

TEST_F(UserDialog, RestrictedStyleWithoutAStyleFileAndA5250SessionIsQuestioned) {
  // bob: change style restricted, no style file, and the 5250 session BPRT.
  VGA_USER *bob = user("bob");
  ASSERT_NE(bob, nullptr);
  ASSERT_TRUE(vga_display_user_dialog(bob, 0, 0));
  app_settle();
  set("Description", "Asked first");
  press("OKButton");
  Box b = box_of(dialog());
  ASSERT_TRUE(b.open);
  EXPECT_EQ(b.type, VGA_BOX_QUESTION);
  EXPECT_EQ(b.text, box_text(1406, ""));
  EXPECT_EQ(b.help, "userd");
  EXPECT_FALSE(b.ok_to_all);
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_CANCEL));
  EXPECT_TRUE(user_verbs().empty());
  EXPECT_TRUE(XtIsSensitive(field("OKButton")));
  // Yes sends the change: the delete of bob, then his define with both sessions.
  press("OKButton");
  ASSERT_TRUE(answer_box(dialog(), VGA_ANSWER_OK));
  std::vector<nofsim::Received> v = user_verbs();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].opcode, kDelete);
  ASSERT_EQ(v[1].opcode, kDefine);
  EXPECT_EQ(v[1].block.size(), 132u + 112 * 2);
  EXPECT_EQ(u32(v[1].block, 104), 2u);
  EXPECT_EQ(v[1].block[115], 0);  // restricted
  EXPECT_EQ(text_at(v[1].block, 132 + 2, 8), "B3270   ");
  EXPECT_EQ(text_at(v[1].block, 244 + 2, 8), "BPRT    ");
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_NE(user("bob"), nullptr);
  EXPECT_EQ(sessions_of(user("bob")), 2);
}

}  // namespace
