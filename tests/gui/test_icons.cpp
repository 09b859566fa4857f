// The icon sets and the busy cursor, read back from the built UID files the way
// the program reads them: MrmOpenHierarchyPerDisplay through UIDPATH, every
// icon and its selected form with MrmFetchIconLiteral, the cursor bitmaps with
// MrmFetchBitmapLiteral.  Also writes a contact sheet of both sets into the
// build folder (icons-contact-sheet.png) for a person to look at.
#include <gtest/gtest.h>

#include <nl_types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <Mrm/MrmPublic.h>
#include <X11/Intrinsic.h>
#include <X11/Xutil.h>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"

namespace {

// The colours the icons are fetched with: neither of them is one of the
// fixed colours an icon may use.
constexpr const char *kForeground = "#102050";
constexpr const char *kBackground = "#d6d2c4";

// A drawable's pixels copied into client memory, so tests can compare pictures without going back
// to the server. The default 0 by 0 value is also what a failed read gives, so check the size
// before calling at().
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned long> pixels;  // row by row
  // Row-major lookup without a bounds check: in a picture 16 wide, at(3, 2) reads element 2 * 16 +
  // 3 = 35.
  unsigned long at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Raw pixel values are compared, so both pictures must use the same display and colormap. Two
  // failed reads compare equal.
  bool operator==(const Picture &o) const {
    return width == o.width && height == o.height && pixels == o.pixels;
  }
};

// Errors counted by the handler below; SetUp zeroes the count and TearDown requires it to be still
// zero.
int x_errors = 0;
// Xlib's default handler ends the process on a protocol error. Counting it instead lets the test
// run on and fail in TearDown.
int record_x_error(Display *, XErrorEvent *) {
  ++x_errors;
  return 0;
}

// Holds one display connection per suite in static members. IconSets derives from it and shares
// the same statics, so tear-down must leave them ready for the next suite to open again.
class Icons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MrmInitialize();
    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    int argc = 0;
    // The null display string makes Xt use DISPLAY, the variable SetUp prints when the connection
    // fails.
    display_ = XtOpenDisplay(app_, nullptr, "test_icons", "XOmbrelay", nullptr, 0, &argc, nullptr);
    // Leaves display_ null, which SetUp turns into a failure of the test before its body can use
    // the connection.
    if (!display_) return;
    XSetErrorHandler(record_x_error);
    screen_ = DefaultScreenOfDisplay(display_);
    foreground_ = alloc(kForeground);
    background_ = alloc(kBackground);
  }
  static void TearDownTestSuite() {
    if (display_) XtCloseDisplay(display_);
    if (app_) XtDestroyApplicationContext(app_);
    // The statics outlive the suite, so a stale pointer here would get past the null checks in a
    // later suite.
    display_ = nullptr;
    app_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X display (DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "") << ")";
    x_errors = 0;
  }
  void TearDown() override {
    // Requests are buffered and their errors arrive later. The round trip brings in the errors of
    // this test before the count is read, so they are not charged to the next one.
    if (display_) XSync(display_, False);
    EXPECT_EQ(x_errors, 0) << "X protocol errors";
  }

  // Returns the pixel of the colour the screen really provides, which may be rounded from the
  // requested one; icon pixels are later compared with this value. A failed allocation gives 0.
  static Pixel alloc(const char *colour_name) {
    XColor exact, screen_colour;
    if (!XAllocNamedColor(display_, DefaultColormapOfScreen(screen_), colour_name, &screen_colour, &exact)) return 0;
    return screen_colour.pixel;
  }

  // Returns null if the file is not found or cannot be opened. Otherwise the caller must release
  // the hierarchy with MrmCloseHierarchy.
  static MrmHierarchy open(const std::string &file) {
    MrmHierarchy h = nullptr;
    String names[] = {file.c_str()};
    if (MrmOpenHierarchyPerDisplay(display_, 1, names, nullptr, &h) != MrmSUCCESS) return nullptr;
    return h;
  }

  // Reads a whole drawable back from the server. Width and height are set after both requests have
  // succeeded, so a failure returns an empty picture whose size still agrees with its pixels.
  static Picture picture(Drawable d) {
    Picture p;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(display_, d, &root, &x, &y, &w, &h, &border, &depth)) return p;
    // ZPixmap with AllPlanes gives complete pixel values: icon pixels can be compared with
    // foreground_ and background_, and one-plane bitmaps read as 0 or 1.
    XImage *img = XGetImage(display_, d, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!img) return p;
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    for (unsigned yy = 0; yy < h; ++yy) {
      for (unsigned xx = 0; xx < w; ++xx) p.pixels.push_back(XGetPixel(img, static_cast<int>(xx), static_cast<int>(yy)));
    }
    XDestroyImage(img);
    return p;
  }

  // The depth stays 0 if the geometry request fails, which matches no real depth and so fails the
  // caller's comparison.
  static unsigned depth_of(Drawable d) {
    Window root;
    int x, y;
    unsigned w, h, border, depth = 0;
    XGetGeometry(display_, d, &root, &x, &y, &w, &h, &border, &depth);
    return depth;
  }

  static XtAppContext app_;
  static Display *display_;
  static Screen *screen_;
  static Pixel foreground_;
  static Pixel background_;
};
XtAppContext Icons::app_ = nullptr;
Display *Icons::display_ = nullptr;
Screen *Icons::screen_ = nullptr;
Pixel Icons::foreground_ = 0;
Pixel Icons::background_ = 0;

// One icon set as the program loads it: the file "icons<suffix>.uid" and the
// literals "<name><suffix>_icon" and "<name><suffix>_iconi".
struct IconSet {
  std::string suffix;
  // Both vectors are indexed like gvga_pixmap_names. A literal that could not be fetched leaves a
  // 0 in its place, but a file that does not open leaves both vectors empty, so check failures
  // before indexing.
  std::vector<Pixmap> normal;
  std::vector<Pixmap> selected;
  std::vector<std::string> failures;
};

// The big set's suffix is the text of catalog message 603, as the program
// reads it.
std::string big_suffix() {
  const char *path = getenv("XOMBRELAY_CATALOG");
  if (!path) return "";
  nl_catd cat = catopen(path, 0);
  // catopen reports failure with -1 cast to nl_catd, not with a null value.
  if (cat == reinterpret_cast<nl_catd>(-1)) return "";
  // Copied into a string before the close, because the pointer from catgets may refer to memory
  // that catclose releases.
  std::string text = catgets(cat, 2, 603, "");
  catclose(cat);
  return text;
}

// Loads both icon sets once for the suite, and its tests read the same pixmaps, so a test must
// neither draw on them nor free them. Static set-up functions are not virtual: this one hides the
// base version and has to call it by name.
class IconSets : public Icons {
 protected:
  static void SetUpTestSuite() {
    Icons::SetUpTestSuite();
    if (!display_) return;
    small_ = load("");
    big_ = load(big_suffix());
  }
  static void TearDownTestSuite() {
    // Pixmaps are freed before the base class closes the connection they belong to. Without a
    // display the vectors are empty, so no Xlib call is made with a null connection.
    for (IconSet *s : {&small_, &big_}) {
      for (Pixmap p : s->normal) {
        if (p) XFreePixmap(display_, p);
      }
      for (Pixmap p : s->selected) {
        if (p) XFreePixmap(display_, p);
      }
      s->normal.clear();
      s->selected.clear();
    }
    Icons::TearDownTestSuite();
  }

  // Fetches both forms of each named icon and carries on after a failed fetch, so a single run
  // lists every missing literal.
  static IconSet load(const std::string &suffix) {
    IconSet set;
    set.suffix = suffix;
    std::string file = "icons" + suffix + ".uid";
    MrmHierarchy h = open(file);
    if (!h) {
      set.failures.push_back(file + " does not open");
      return set;
    }
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      for (int form = 0; form < 2; ++form) {
        std::string literal = std::string(gvga_pixmap_names[i]) + suffix + (form ? "_iconi" : "_icon");
        Pixmap p = 0;
        if (MrmFetchIconLiteral(h, literal.c_str(), screen_, display_, foreground_, background_, &p) != MrmSUCCESS) {
          set.failures.push_back(literal);
          // The slot is still filled, with 0, so index i keeps meaning the same icon in both
          // vectors and tear-down skips it.
          p = 0;
        }
        (form ? set.selected : set.normal).push_back(p);
      }
    }
    // The pixmaps stay in use after the hierarchy is closed; they belong to the set until
    // TearDownTestSuite frees them.
    MrmCloseHierarchy(h);
    return set;
  }

  // Returns void because the ASSERT macros leave the function with a plain return. They end this
  // check, not the calling test, so code added after a call would still run.
  static void check_set(const IconSet &set, const char *what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(set.failures.empty()) << "not fetched: " << ::testing::PrintToString(set.failures);
    ASSERT_EQ(set.normal.size(), static_cast<std::size_t>(VGA_NUM_PIXMAPS));
    // Pictures are read up front, once per pixmap, since the comparison of pairs below would
    // otherwise fetch the same pixels many times.
    std::vector<Picture> normal, selected;
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      normal.push_back(picture(set.normal[i]));
      selected.push_back(picture(set.selected[i]));
      // XCopyArea needs source and destination of equal depth, so icons must have the screen's
      // default depth to be copied into ordinary windows.
      EXPECT_EQ(depth_of(set.normal[i]), static_cast<unsigned>(DefaultDepthOfScreen(screen_))) << gvga_pixmap_names[i];
    }
    const int w = normal[0].width, h = normal[0].height;
    // If the reads failed, the sizes would all be 0 and agree with each other; this stops such a
    // run from passing the size checks.
    ASSERT_GT(w, 0);
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      const char *name = gvga_pixmap_names[i];
      EXPECT_EQ(normal[i].width, w) << name;
      EXPECT_EQ(normal[i].height, h) << name;
      EXPECT_EQ(selected[i].width, w) << name << " (selected)";
      EXPECT_EQ(selected[i].height, h) << name << " (selected)";
      // Looks at earlier icons only, so a pair is compared once: icon 3 is checked against 0, 1
      // and 2.
      for (int j = 0; j < i; ++j) {
        EXPECT_FALSE(normal[i] == normal[j]) << name << " and " << gvga_pixmap_names[j] << " are the same picture";
      }
      EXPECT_FALSE(normal[i] == selected[i]) << name << ": the selected form is the same picture";
      // A selected line swaps the two widget colours.
      if (normal[i].pixels.size() != selected[i].pixels.size()) continue;
      // Counts positions where a widget colour did not turn into the other one. Background
      // becoming foreground is right; background staying background adds 1. Pixels of other
      // colours may stay or change freely.
      int unswapped = 0;
      for (std::size_t k = 0; k < normal[i].pixels.size(); ++k) {
        unsigned long n = normal[i].pixels[k], s = selected[i].pixels[k];
        if ((n == background_ && s != foreground_) || (n == foreground_ && s != background_)) ++unswapped;
      }
      EXPECT_EQ(unswapped, 0) << name << ": pixels of the widget colours not swapped in the selected form";
    }
  }

  static IconSet small_;
  static IconSet big_;
};
IconSet IconSets::small_;
IconSet IconSets::big_;

// Exact, case-sensitive match; -1 means the name is not in the table, which callers use to test
// whether a variant exists.
int index_of(const char *name) {
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    if (std::strcmp(gvga_pixmap_names[i], name) == 0) return i;
  }
  return -1;
}

TEST_F(IconSets, BigSetSuffixComesFromTheCatalog) {
  std::string suffix = big_suffix();
  EXPECT_FALSE(suffix.empty()) << "catalog message 603 is empty or missing";
  EXPECT_TRUE(big_.failures.empty()) << ::testing::PrintToString(big_.failures);
}

TEST_F(IconSets, SmallSetIsComplete) { check_set(small_, "small set"); }

TEST_F(IconSets, BigSetIsComplete) { check_set(big_, "big set"); }

TEST_F(IconSets, BigIconsAreBiggerThanSmallOnes) {
  // A set whose file did not open has empty vectors, and indexing them below would run out of
  // range.
  ASSERT_TRUE(small_.failures.empty() && big_.failures.empty());
  Picture s = picture(small_.normal[VGA_ICON_CONVSEC]), b = picture(big_.normal[VGA_ICON_CONVSEC]);
  EXPECT_GE(s.width, 12);
  EXPECT_GE(s.height, 12);
  EXPECT_GT(b.width, s.width);
  EXPECT_GT(b.height, s.height);
}

// The viewer recolours the bevel of the expand and contract boxes to the
// window's shadows: in the middle column the colour just below the top edge
// is the light one and the colour just above the bottom edge the dark one,
// and every pixel of those colours is repainted.  So the two must differ from
// each other and from the widget colours, in both forms.
TEST_F(IconSets, ExpandBoxesHaveARecolourableBevel) {
  for (const IconSet *set : {&small_, &big_}) {
    ASSERT_TRUE(set->failures.empty());
    for (int icon : {VGA_ICON_PLUS, VGA_ICON_MINUS}) {
      for (Pixmap p : {set->normal[icon], set->selected[icon]}) {
        SCOPED_TRACE(std::string(gvga_pixmap_names[icon]) + set->suffix);
        Picture pic = picture(p);
        int mid = pic.width / 2;
        unsigned long light = pic.at(mid, 1), dark = pic.at(mid, pic.height - 2);
        EXPECT_NE(light, dark);
        for (unsigned long c : {light, dark}) {
          EXPECT_NE(c, foreground_);
          EXPECT_NE(c, background_);
        }
        // In an odd width such as 13 both formulas give column 6, but in a width of 12 they give 6
        // and 5. Both columns must show the light colour, so either way of halving finds it.
        EXPECT_EQ(pic.at((pic.width - 1) / 2, 1), light) << "the middle column depends on rounding";
      }
    }
    // Plus and minus differ only inside the box.
    Picture plus = picture(set->normal[VGA_ICON_PLUS]), minus = picture(set->normal[VGA_ICON_MINUS]);
    EXPECT_EQ(plus.at(plus.width / 2, 1), minus.at(minus.width / 2, 1));
  }
}

// A port's line has its picture right after the expand box: the picture (its
// label included) keeps clear of the columns next to the box, in the normal
// and in the selected form, as every port picture does.
TEST_F(IconSets, PortPicturesKeepClearOfTheExpandBox) {
  for (const IconSet *set : {&small_, &big_}) {
    ASSERT_TRUE(set->failures.empty());
    // The set is recognised by its address: the big one must leave two columns free, the small one
    // a single column.
    const int clear = set == &big_ ? 2 : 1;
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      if (std::strncmp(gvga_pixmap_names[i], "port", 4) != 0) continue;
      SCOPED_TRACE(std::string(gvga_pixmap_names[i]) + set->suffix);
      const Picture normal = picture(set->normal[i]), selected = picture(set->selected[i]);
      int drawn = 0;
      for (int x = 0; x < clear; ++x) {
        for (int y = 0; y < normal.height; ++y) {
          // An empty position is background in the normal form and foreground in the selected one,
          // because selection swaps the two. A position drawn in both forms counts once.
          if (normal.at(x, y) != background_ || selected.at(x, y) != foreground_) ++drawn;
        }
      }
      EXPECT_EQ(drawn, 0) << "pixels drawn in the " << clear << " columns next to the expand box";
    }
  }
}

// An insensitive toolbar picture ("...ins") is its base greyed: it draws only
// where the base draws, and not in the foreground colour.
TEST_F(IconSets, InsensitiveFormsAreGreyedBases) {
  for (const IconSet *set : {&small_, &big_}) {
    ASSERT_TRUE(set->failures.empty());
    int pairs = 0;
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      std::string name = gvga_pixmap_names[i];
      // For "start" this looks up "startins". Names without such a partner give -1 and are
      // skipped.
      int ins = index_of((name + "ins").c_str());
      if (ins < 0) continue;
      ++pairs;
      SCOPED_TRACE(name + set->suffix);
      Picture base = picture(set->normal[i]), grey = picture(set->normal[ins]);
      ASSERT_EQ(base.pixels.size(), grey.pixels.size());
      // foreground counts pixels left in the full colour, outside those drawn where the base is
      // empty. drawn must be above zero because a blank picture would pass the other two checks.
      int foreground = 0, outside = 0, drawn = 0;
      for (std::size_t k = 0; k < grey.pixels.size(); ++k) {
        if (grey.pixels[k] == foreground_) ++foreground;
        if (grey.pixels[k] != background_) {
          ++drawn;
          if (base.pixels[k] == background_) ++outside;
        }
      }
      EXPECT_EQ(foreground, 0);
      EXPECT_EQ(outside, 0);
      EXPECT_GT(drawn, 0);
    }
    // Pairs are found by name, so a renamed icon would drop out of the loop unnoticed without this
    // count. Adding or removing a pair means changing the number.
    EXPECT_EQ(pairs, 7);  // start, stop, zoom, add, del, copy, status
  }
}

// The busy cursor as the program builds it.
TEST_F(Icons, BusyCursorBitmapsMakeACursor) {
  // Runs on the plain Icons fixture, since it needs the display but neither icon set.
  MrmHierarchy h = open("cursor.uid");
  ASSERT_NE(h, nullptr) << "cursor.uid does not open";
  struct Size {
    const char *source;
    const char *mask;
    unsigned size;
    // Used for both x and y; 15 and 7 lie just before the middle of 32 and 16 pixels.
    int hot;
  };
  for (const Size &s : {Size{"hourg32_icon", "hourg32m_icon", 32, 15}, Size{"hourg16_icon", "hourg16m_icon", 16, 7}}) {
    SCOPED_TRACE(s.source);
    Pixmap source = 0, mask = 0;
    Dimension sw = 0, sh = 0, mw = 0, mh = 0;
    ASSERT_EQ(MrmFetchBitmapLiteral(h, s.source, screen_, display_, &source, &sw, &sh), MrmSUCCESS);
    ASSERT_EQ(MrmFetchBitmapLiteral(h, s.mask, screen_, display_, &mask, &mw, &mh), MrmSUCCESS);
    EXPECT_EQ(sw, s.size);
    EXPECT_EQ(sh, s.size);
    EXPECT_EQ(mw, s.size);
    EXPECT_EQ(mh, s.size);
    // XCreatePixmapCursor accepts only one-plane bitmaps, and the mask must have the size of the
    // source.
    EXPECT_EQ(depth_of(source), 1u);
    EXPECT_EQ(depth_of(mask), 1u);
    Picture src = picture(source), msk = picture(mask);
    ASSERT_EQ(src.pixels.size(), static_cast<std::size_t>(s.size * s.size));
    ASSERT_EQ(msk.pixels.size(), src.pixels.size());
    // shown counts mask bits, white counts source bits, and hidden_white counts source bits the
    // mask cuts off. With hidden_white at 0, shown - white is the number of black pixels: 100
    // shown and 40 white leave 60.
    int shown = 0, white = 0, hidden_white = 0;
    for (std::size_t k = 0; k < src.pixels.size(); ++k) {
      shown += msk.pixels[k] != 0;
      white += src.pixels[k] != 0;
      hidden_white += src.pixels[k] != 0 && msk.pixels[k] == 0;
    }
    EXPECT_EQ(hidden_white, 0) << "foreground bits outside the mask";
    EXPECT_GT(white, 0) << "no pixel in the cursor's foreground";
    EXPECT_GT(shown - white, 0) << "no pixel in the cursor's background";
    EXPECT_LT(shown, static_cast<int>(s.size * s.size)) << "the mask hides nothing";
    EXPECT_NE(msk.at(s.hot, s.hot), 0u) << "the hot spot is not on the cursor";

    XColor fg, bg;
    fg.pixel = WhitePixelOfScreen(screen_);
    bg.pixel = BlackPixelOfScreen(screen_);
    // The cursor call takes its colours from the red, green and blue fields, not from the pixel,
    // so they have to be looked up first.
    XQueryColor(display_, DefaultColormapOfScreen(screen_), &fg);
    XQueryColor(display_, DefaultColormapOfScreen(screen_), &bg);
    Cursor c = XCreatePixmapCursor(display_, source, mask, &fg, &bg, static_cast<unsigned>(s.hot),
                                   static_cast<unsigned>(s.hot));
    EXPECT_NE(c, 0u);
    Window w = XCreateSimpleWindow(display_, RootWindowOfScreen(screen_), 0, 0, 40, 40, 0, 0, 0);
    XDefineCursor(display_, w, c);
    // Xlib hands out the cursor id without waiting for the server. The sync brings back a refusal
    // of the cursor or the window, which TearDown then reports.
    XSync(display_, False);
    XDestroyWindow(display_, w);
    XFreeCursor(display_, c);
    XFreePixmap(display_, source);
    XFreePixmap(display_, mask);
  }
  MrmCloseHierarchy(h);
}

// --- contact sheet --------------------------------------------------------

std::uint32_t crc32(const unsigned char *data, std::size_t n, std::uint32_t crc = 0) {
  static std::uint32_t table[256];
  // The table is filled on the first call. Entry 0 is 0 even when filled, so entry 1 serves as the
  // sign that it is ready.
  if (!table[1]) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  // The inversion here undoes the one at the end, so passing an earlier result as crc continues
  // the sum over the next piece of data.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Appends the most significant byte first, as PNG and the zlib checksum need: 0x00000102 becomes
// 0, 0, 1, 2.
void put32(std::vector<unsigned char> &out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone while the checksum covers type and data, so these two are
// joined in body first. type must have at least four characters.
void chunk(std::vector<unsigned char> &png, const char *type, const std::vector<unsigned char> &data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(png, crc32(body.data(), body.size()));
}

// An RGB PNG with uncompressed (stored) deflate blocks: no library needed.
bool write_png(const std::string &path, int w, int h, const std::vector<unsigned char> &rgb) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < h; ++y) {
    // Each row starts with a filter byte, 0 for no filter, so a row of width w takes 1 + 3 * w
    // bytes. rgb must hold w * h * 3 bytes.
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * w * 3, rgb.begin() + static_cast<long>(y + 1) * w * 3);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  std::size_t pos = 0;
  do {
    // A stored block has a 16-bit length, so longer data is split: 70000 bytes become blocks of
    // 65535 and 4465, and the last one carries the final flag.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    // The length goes low byte first, followed by its complement: 4465 is 0x1171, written 0x71
    // 0x11 0x8e 0xee.
    z.push_back(static_cast<unsigned char>(n));
    z.push_back(static_cast<unsigned char>(n >> 8));
    z.push_back(static_cast<unsigned char>(~n));
    z.push_back(static_cast<unsigned char>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // The Adler-32 sum that ends a zlib stream, taken over the raw rows and not the block headers.
  // The bytes 1 and 2 give a = 4 and b = 6, so 0x00060004 is written.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(w));
  put32(ihdr, static_cast<std::uint32_t>(h));
  // Eight bits per channel, colour type 2 for RGB, then the standard compression and filter
  // methods and no interlacing.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first in the condition so the file is closed even after a short write. Its result
  // matters too, because buffered data may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// Both sets, each icon normal and selected, named; the cursors below.  Drawn
// into an X pixmap, read back and written at twice the size.
TEST_F(IconSets, WritesAContactSheet) {
  ASSERT_TRUE(small_.failures.empty() && big_.failures.empty());
  Picture s0 = picture(small_.normal[0]), b0 = picture(big_.normal[0]);
  // Rounds up so that a partly filled column still fits: 50 icons would need (50 + 3) / 4 = 13
  // rows.
  const int columns = 4, rows = (VGA_NUM_PIXMAPS + columns - 1) / columns;
  // Margin, small pair, gap, big pair, gap and label. Icons 16 and 24 wide would give 4 + 32 + 6 +
  // 48 + 8 + 90 = 188. Keep this in step with the way x advances in the loop below.
  const int cell_w = 4 + s0.width * 2 + 6 + b0.width * 2 + 8 + 90, cell_h = b0.height + 6;
  const int sheet_w = columns * cell_w, sheet_h = rows * cell_h + 50;
  Window root = RootWindowOfScreen(screen_);
  Pixmap sheet = XCreatePixmap(display_, root, static_cast<unsigned>(sheet_w), static_cast<unsigned>(sheet_h),
                               static_cast<unsigned>(DefaultDepthOfScreen(screen_)));
  GC gc = XCreateGC(display_, sheet, 0, nullptr);
  XFontStruct *font = XLoadQueryFont(display_, "fixed");
  if (font) XSetFont(display_, gc, font->fid);
  // A new pixmap has undefined contents, so the sheet is painted before anything is drawn on it.
  XSetForeground(display_, gc, background_);
  XFillRectangle(display_, sheet, gc, 0, 0, static_cast<unsigned>(sheet_w), static_cast<unsigned>(sheet_h));
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    // Fills the sheet column by column: with 13 rows, icon 14 lands in column 1, row 1.
    int x = (i / rows) * cell_w + 4, y = (i % rows) * cell_h + 3;
    // Centres the small icon on the height of the big one; heights of 16 and 24 shift it down by
    // 4.
    int sy = y + (b0.height - s0.height) / 2;
    XCopyArea(display_, small_.normal[i], sheet, gc, 0, 0, static_cast<unsigned>(s0.width),
              static_cast<unsigned>(s0.height), x, sy);
    XCopyArea(display_, small_.selected[i], sheet, gc, 0, 0, static_cast<unsigned>(s0.width),
              static_cast<unsigned>(s0.height), x + s0.width, sy);
    x += 2 * s0.width + 6;
    XCopyArea(display_, big_.normal[i], sheet, gc, 0, 0, static_cast<unsigned>(b0.width),
              static_cast<unsigned>(b0.height), x, y);
    XCopyArea(display_, big_.selected[i], sheet, gc, 0, 0, static_cast<unsigned>(b0.width),
              static_cast<unsigned>(b0.height), x + b0.width, y);
    x += 2 * b0.width + 6;
    std::string label = std::to_string(i) + " " + gvga_pixmap_names[i];
    XSetForeground(display_, gc, foreground_);
    XDrawString(display_, sheet, gc, x, y + b0.height / 2 + 4, label.c_str(), static_cast<int>(label.size()));
  }
  // The cursors: white where the cursor shows white, black where black.
  MrmHierarchy h = open("cursor.uid");
  ASSERT_NE(h, nullptr);
  int cx = 4;
  for (const char *name : {"hourg32", "hourg16"}) {
    Pixmap source = 0, mask = 0;
    Dimension w = 0, hh = 0;
    ASSERT_EQ(MrmFetchBitmapLiteral(h, (std::string(name) + "_icon").c_str(), screen_, display_, &source, &w, &hh),
              MrmSUCCESS);
    ASSERT_EQ(MrmFetchBitmapLiteral(h, (std::string(name) + "m_icon").c_str(), screen_, display_, &mask, &w, &hh),
              MrmSUCCESS);
    Picture src = picture(source), msk = picture(mask);
    for (int y = 0; y < src.height; ++y) {
      for (int x = 0; x < src.width; ++x) {
        // Positions outside the mask are left alone, so the sheet's background shows through as
        // the screen would behind a cursor.
        if (!msk.at(x, y)) continue;
        XSetForeground(display_, gc, src.at(x, y) ? WhitePixelOfScreen(screen_) : BlackPixelOfScreen(screen_));
        XDrawPoint(display_, sheet, gc, cx + x, rows * cell_h + 8 + y);
      }
    }
    cx += src.width + 12;
    XFreePixmap(display_, source);
    XFreePixmap(display_, mask);
  }
  MrmCloseHierarchy(h);

  Picture all = picture(sheet);
  XFreePixmap(display_, sheet);
  XFreeGC(display_, gc);
  if (font) XFreeFont(display_, font);
  // A failed read has width 0, and at() would then index an empty vector in the loop below.
  ASSERT_EQ(all.width, sheet_w);

  Visual *v = DefaultVisualOfScreen(screen_);
  // Moves a colour mask down to bit 0, then stretches the field to 0..255. For mask 0xf800 the
  // shift is 11 and the mask becomes 31, so a field of 31 gives 255 and 16 gives 131. A zero mask
  // gives 0 without looping or dividing by zero.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  const int scale = 2;
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(sheet_w * scale * sheet_h * scale * 3));
  for (int y = 0; y < sheet_h * scale; ++y) {
    for (int x = 0; x < sheet_w * scale; ++x) {
      // Integer division repeats a sheet pixel in a 2 by 2 block: output position (5, 3) reads
      // sheet position (2, 1).
      unsigned long p = all.at(x / scale, y / scale);
      rgb.push_back(channel(p, v->red_mask));
      rgb.push_back(channel(p, v->green_mask));
      rgb.push_back(channel(p, v->blue_mask));
    }
  }
  std::string path = build_path("icons-contact-sheet.png");
  EXPECT_TRUE(write_png(path, sheet_w * scale, sheet_h * scale, rgb)) << path;
}

}  // namespace
