// The program started in this process in domain mode: the first window, the
// registry's layouts, the icons, the busy cursor and the exit question.
#include <gtest/gtest.h>

#include <Mrm/MrmPublic.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgadlg.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"
#include "vga/frame/vgamain.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
class Program : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    // A per-user file in a home of its own.
    std::string home = build_path("tests/home-program");
    write_text(home + "/.xombrc", "XOmbrelay.queryBufferSize: 0x800\nXOmbrelay.supportApply: Yes\n");
    ::setenv("HOME", home.c_str(), 1);
    started = app_start();
  }
  static int started;
};
int Program::started = 0;
}  // namespace

TEST_F(Program, StartsWithTheDomainWindow) {
  ASSERT_EQ(started, 1);
  ASSERT_EQ(gvga_exit_code, 0);
  ASSERT_NE(gvga_main_dialog, nullptr);
  EXPECT_EQ(gvga_main_dialog->dialog_id, VGA_UID_SYSW);
  EXPECT_TRUE(XtIsRealized(gvga_main_dialog->shell));
  // The sample domain is read; once its build has ended the window is live,
  // titled and not busy.
  ASSERT_TRUE(app_run_until([] { return gvga_build_ended != 0; }, 10000));
  EXPECT_EQ(gvga_first_dialog, nullptr);
  EXPECT_EQ(gvga_system->gui_data.system_window, gvga_main_dialog);
  EXPECT_TRUE(XtIsSensitive(gvga_main_dialog->main_widget));
  EXPECT_EQ(app_title(gvga_main_dialog->shell).rfind(std::string(vga_msg(VMSG(882))).substr(0, 10), 0), 0u)
      << app_title(gvga_main_dialog->shell);
  Widget bar = app_find("*syswMessageBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(app_text(bar), "");
  EXPECT_NE(AVL_FIRST(gvga_system->node_tree), nullptr);
  // The domain has a configuration file and nobody else holds it: no box.
  app_settle();
  EXPECT_FALSE(box_of(gvga_main_dialog).open) << box_of(gvga_main_dialog);
  EXPECT_FALSE(app_screenshot("domain-window-start").empty());
  take_records();
}

TEST_F(Program, ThePerUserFileIsReadAndKeptApart) {
  ASSERT_EQ(started, 1);
  EXPECT_EQ(gvga_querybuf_size, 2048u);
  EXPECT_EQ(gvga_supported[VGA_SUPPORT_APPLY], 1);
  EXPECT_EQ(std::string(gvga_local_db_file), build_path("tests/home-program") + "/.xombrc");
  ASSERT_NE(gvga_local_database, nullptr);
  // The kept copy still holds what the merge consumed.
  char *type = nullptr;
  XrmValue value;
  ASSERT_TRUE(XrmGetResource(gvga_local_database, "XOmbrelay.supportApply", "XOmbrelay.supportApply", &type,
                             &value));
  EXPECT_STREQ(static_cast<char *>(value.addr), "Yes");
}

TEST_F(Program, IconsOfBothFormsAreLoadedAndDistinct) {
  ASSERT_EQ(started, 1);
  // The icons the first window does not show are fetched by the main loop
  // once that window is on the screen.
  ASSERT_TRUE(app_run_until([] { return vga_icons_pending() == 0; }, 10000));
  std::set<Pixmap> seen;
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    ASSERT_NE(gvga_pixmaps[i], 0u) << gvga_pixmap_names[i];
    ASSERT_NE(gvga_inverted_pixmaps[i], 0u) << gvga_pixmap_names[i];
    seen.insert(gvga_pixmaps[i]);
    seen.insert(gvga_inverted_pixmaps[i]);
  }
  EXPECT_EQ(seen.size(), 2u * VGA_NUM_PIXMAPS);
  EXPECT_GT(gvga_viewer_item_height, 0);
  EXPECT_GT(gvga_viewer_char_width, 0);
  EXPECT_EQ(gvga_viewer_indent_width, 8 * gvga_viewer_char_width);
  EXPECT_NE(gvga_normal_gc, nullptr);
  EXPECT_NE(gvga_outline_gc, nullptr);
}

// Icons fetched after the start (by the main loop, or on first use) are the
// images of the icon file in the window's colours, and the pixmaps the
// windows show.
TEST_F(Program, IconsFetchedLaterAreTheIconFileImagesTheWindowsShow) {
  ASSERT_EQ(started, 1);
  ASSERT_TRUE(app_run_until([] { return vga_icons_pending() == 0; }, 10000));
  char file[64];
  std::snprintf(file, sizeof file, "icons%s.uid", gvga_icon_suffix);
  String files[] = {file};
  MrmHierarchy icons = nullptr;
  ASSERT_EQ(MrmOpenHierarchyPerDisplay(gvga_display, 1, files, nullptr, &icons), MrmSUCCESS) << file;
  auto image_of = [](Pixmap p) {
    Window root;
    int x, y;
    unsigned int w = 0, h = 0, border, depth;
    std::vector<unsigned long> pixels;
    if (!XGetGeometry(gvga_display, p, &root, &x, &y, &w, &h, &border, &depth)) return pixels;
    XImage *image = XGetImage(gvga_display, p, 0, 0, w, h, AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (unsigned int yy = 0; yy < h; ++yy)
      for (unsigned int xx = 0; xx < w; ++xx) pixels.push_back(XGetPixel(image, static_cast<int>(xx), static_cast<int>(yy)));
    XDestroyImage(image);
    pixels.push_back(w);
    return pixels;
  };
  // Not "plus" and "minus" (0 and 1): their bevel takes the window's shadow colours.
  for (int i = 2; i < VGA_NUM_PIXMAPS; ++i) {
    for (int inverted = 0; inverted < 2; ++inverted) {
      char literal[80];
      std::snprintf(literal, sizeof literal, "%s%s%s", gvga_pixmap_names[i], gvga_icon_suffix,
                    inverted ? "_iconi" : "_icon");
      Pixmap own = 0;
      ASSERT_EQ(MrmFetchIconLiteral(icons, literal, ScreenOfDisplay(gvga_display, gvga_screen), gvga_display,
                                    gvga_foreground, gvga_background, &own),
                MrmSUCCESS)
          << literal;
      const std::vector<unsigned long> want = image_of(own);
      XFreePixmap(gvga_display, own);
      EXPECT_FALSE(want.empty()) << literal;
      EXPECT_EQ(image_of(vga_icon_pixmap(i, static_cast<NB_USHORT>(inverted))), want) << literal;
    }
  }
  MrmCloseHierarchy(icons);
  // The toolbar of the domain window shows the icons of its table.
  struct {
    const char *widget;
    int normal, insensitive;
  } toolbar[] = {{"*syswStartButtonIcon", VGA_ICON_START, VGA_ICON_STARTINS},
                 {"*syswStopButtonIcon", VGA_ICON_STOP, VGA_ICON_STOPINS},
                 {"*syswZoomButtonIcon", VGA_ICON_ZOOM, VGA_ICON_ZOOMINS}};
  for (auto &t : toolbar) {
    Widget w = app_find(t.widget);
    ASSERT_NE(w, nullptr) << t.widget;
    Pixmap normal = 0, insensitive = 0;
    XtVaGetValues(w, XmNlabelPixmap, &normal, XmNlabelInsensitivePixmap, &insensitive, nullptr);
    EXPECT_EQ(normal, gvga_pixmaps[t.normal]) << t.widget;
    EXPECT_EQ(insensitive, gvga_pixmaps[t.insensitive]) << t.widget;
  }
}

TEST_F(Program, EveryRowFetchesItsLayoutOrSaysItIsNotBuilt) {
  ASSERT_EQ(started, 1);
  for (NB_USHORT id = 0; id <= VGA_UID_MAX; ++id) {
    // The row's own names, as the dialog manager registers them when it first
    // makes that row's dialog.
    const VGA_UID_DESC &row = gvga_uid_desc[id];
    for (NB_USHORT i = 0; i < row.num_callbacks; ++i) {
      MrmRegisterArg arg{const_cast<char *>(row.callbacks[i].name), row.callbacks[i].proc};
      MrmRegisterNames(&arg, 1);
    }
    Widget w = nullptr;
    MrmType cls;
    Widget parent = XtCreatePopupShell("probe", topLevelShellWidgetClass, gvga_top_level, nullptr, 0);
    EXPECT_EQ(MrmFetchWidget(gvga_uil_hierarchy, const_cast<char *>(gvga_uid_desc[id].uid_name), parent, &w, &cls),
              MrmSUCCESS)
        << gvga_uid_desc[id].uid_name;
    XtDestroyWidget(parent);
  }
  // Rows whose dialogs are not built open nothing and say so.
  for (NB_USHORT id = 0; id <= VGA_UID_MAX; ++id) {
    if (gvga_uid_desc[id].get_widgets != vga_placeholder_get_widgets) continue;
    VGA_DIALOG_DESC *d = nullptr;
    EXPECT_EQ(vga_get_dialog(id, gvga_main_dialog, nullptr, &d), 0);
    EXPECT_EQ(d, nullptr);
    std::vector<NbaRecord> r = take_records();
    ASSERT_EQ(r.size(), 2u) << gvga_uid_desc[id].uid_name;
    EXPECT_EQ(r[0].code, 0x40020007u);
    EXPECT_EQ(r[0].subcode, 8u);
    EXPECT_EQ(r[0].args, std::string(gvga_uid_desc[id].uid_name) + " | not available in this release");
    EXPECT_EQ(r[1].subcode, 0u);
  }
}

TEST_F(Program, AboutBoxOpensOnceAndIsRaisedTheSecondTime) {
  ASSERT_EQ(started, 1);
  ASSERT_EQ(vga_display_about_box(gvga_main_dialog), 1);
  VGA_DIALOG_DESC *box = gvga_system->gui_data.about_box;
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(vga_display_about_box(gvga_main_dialog), 1);
  EXPECT_EQ(gvga_system->gui_data.about_box, box);
  Widget version = app_find("*aboutVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_NE(app_label(version).find("(64 bit)"), std::string::npos) << app_label(version);
  app_settle();
  EXPECT_FALSE(app_screenshot("about-box").empty());
  app_press(app_find("*aboutOKButton"));
  EXPECT_EQ(gvga_system->gui_data.about_box, nullptr);
  EXPECT_FALSE(box->displayed);
}

// The dialog manager takes a hidden dialog again only when it was under the
// same parent, or under none; under another parent it makes a new one.
TEST_F(Program, AHiddenDialogIsTakenAgainOnlyUnderItsOwnParentOrNone) {
  ASSERT_EQ(started, 1);
  ASSERT_TRUE(app_run_until([] { return gvga_build_ended != 0; }, 10000));
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  ASSERT_EQ(vga_display_node_window(central, 1), 1);
  VGA_DIALOG_DESC *window = central->gui_data.node_window;
  ASSERT_NE(window, nullptr);
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  // Each step asks for the about box under a parent and hides it again; a
  // hidden box keeps the parent it was last shown under.
  struct Step {
    const char *what;
    VGA_DIALOG_DESC *parent;
    int same_as;  // the step whose descriptor comes back (-1: a new one)
  } steps[] = {
      {"under none: new", nullptr, -1},
      {"under the node window: the one that had none", window, 0},
      {"under the domain window: not the node window's", main, -1},
      {"under the node window: its own", window, 0},
      {"under the domain window: its own", main, 2},
  };
  std::vector<VGA_DIALOG_DESC *> got;
  for (const Step &k : steps) {
    SCOPED_TRACE(k.what);
    VGA_DIALOG_DESC *d = nullptr;
    ASSERT_EQ(vga_get_dialog(VGA_UID_ABOUT, k.parent, nullptr, &d), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent, k.parent);
    EXPECT_TRUE(d->displayed);
    if (k.same_as < 0) {
      for (VGA_DIALOG_DESC *earlier : got) EXPECT_NE(d, earlier) << "a hidden dialog of another parent was taken";
    } else {
      EXPECT_EQ(d, got[static_cast<std::size_t>(k.same_as)]);
    }
    got.push_back(d);
    vga_close_children(d, 1, 1);
    app_settle();
    ASSERT_FALSE(d->displayed);
  }
  vga_close_children(window, 1, 1);
  app_settle();
}

TEST_F(Program, RegistryCheckReportsARowWithTheWrongId) {
  NB_USHORT saved = gvga_uid_desc[5].dialog_id;
  NB_LQE instances = gvga_uid_desc[5].instances;
  gvga_uid_desc[5].dialog_id = 6;
  std::vector<NB_LQE> heads;
  for (auto &row : gvga_uid_desc) heads.push_back(row.instances);
  vga_check_registry();
  // The check also empties the instance lists: put them back.
  for (int i = 0; i <= VGA_UID_MAX; ++i) gvga_uid_desc[i].instances = heads[static_cast<std::size_t>(i)];
  gvga_uid_desc[5].dialog_id = saved;
  gvga_uid_desc[5].instances = instances;
  EXPECT_EQ(assertion_texts(take_records()),
            std::vector<std::string>{"gvga_uid_desc[ii].dialog_id == ii"});
}

TEST_F(Program, ConfirmedExitEndsWithStatusZeroAndCancelKeepsRunning) {
  ASSERT_EQ(started, 1);
  // The window manager's close asks first.
  XmAnyCallbackStruct cbs{};
  cbs.reason = XmCR_PROTOCOLS;
  vga_close_cb(gvga_main_dialog->shell, gvga_main_dialog, &cbs);
  app_settle();
  const Box question = box_of(gvga_main_dialog);
  ASSERT_TRUE(question.open);
  EXPECT_EQ(question.type, VGA_BOX_QUESTION);
  EXPECT_EQ(question.help, "confirmexit");
  ASSERT_TRUE(answer_box(gvga_main_dialog, VGA_ANSWER_CANCEL));
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_FALSE(box_of(gvga_main_dialog).open);
  vga_check_exit_ok();
  app_settle();
  // The connected nodes are disconnected one at a time, each after the
  // answer to the one before.
  ASSERT_TRUE(app_run_until([] { return gvga_build_ended != 0; }, 10000));
  const std::size_t nodes = 3;
  nofsim::clear_received();
  nofsim::hold(NAP_DISCONNECT_NODE);
  ASSERT_TRUE(answer_box(gvga_main_dialog, VGA_ANSWER_OK));
  std::vector<std::string> order;
  for (std::size_t i = 0; i < nodes; ++i) {
    ASSERT_TRUE(app_run_until([] { return nofsim::held_count() == 1; })) << i;
    app_settle();
    EXPECT_EQ(nofsim::held_count(), 1u) << "a disconnect went before the answer to the one before";
    order.push_back(nofsim::received().back().target_name);
    EXPECT_EQ(nofsim::received().back().opcode, NAP_DISCONNECT_NODE);
    EXPECT_EQ(gvga_exit_code, 0);
    nofsim::release(1);
  }
  nofsim::stop_holding();
  EXPECT_EQ(order, (std::vector<std::string>{"branch", "central", "spare"}));
  // The domain's files were closed before.
  int closes = 0;
  for (const nofsim::Received &r : nofsim::received()) closes += r.opcode == NAP_CLOSE_FILE;
  EXPECT_GE(closes, 2);
  ASSERT_TRUE(app_run_until([] { return gvga_exit_code != 0; }));
  EXPECT_EQ(gvga_exit_code, -1);
  EXPECT_EQ(app_finish(), 0);
}
