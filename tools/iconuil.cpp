// Turns the icon and cursor images of uil/icons/ into UIL modules.
//
//   iconuil icons  --names <names.txt> --set <file.icons> --module <name>
//                  [--suffix <text>] [--suffix-message <catalog.msg> <number>]
//                  --out <file.uil>
//   iconuil cursor --set <file.icons> --module <name> --out <file.uil>
//
// An image file is plain text, one statement a line; ';' starts a comment
// that runs to the end of the line (it is never a palette character), blank
// lines are ignored:
//
//   size <width> <height>        the size of the images that follow
//   colour <c> <normal> <selected> [greyed <g>]
//                                palette entry of the character c; normal and
//                                selected are "background", "foreground" or
//                                "#rrggbb" (in a cursor file: "transparent",
//                                "cursor-foreground" or "cursor-background"
//                                for both); g is the character that c becomes
//                                in a greyed copy (default c itself)
//   icon <name>                  an image: the next <height> lines are its
//                                rows, <width> palette characters each
//   icon <name> greyed <base>    an image made from <base> by replacing every
//                                character with its greyed character
//   icon <name> hotspot <x> <y>  (cursor files) an image with its hot spot
//
// "icons" mode writes, for every name of the names file (one a line, in the
// program's order), the literal "<name><suffix>_icon" (normal colours) and
// "<name><suffix>_iconi" (selected colours: the palette's second column).
// Every icon of a set has the one size.  --suffix-message makes sure that the
// suffix is the text of that message of set 2 of the catalog source, which is
// where the program reads it from.
//
// "cursor" mode writes, for every image, the 1-bit literals "<name>_icon"
// (bits set where the cursor shows its foreground) and "<name>m_icon" (the
// mask: every pixel that is not transparent), in the colour table that
// MrmFetchBitmapLiteral accepts.
//
// Any fault in the input is reported as "file:line: text" on standard error;
// then nothing is written and the exit status is 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// In an icon file only background, foreground and rgb can occur, in a cursor file only the other
// three: parse_colour decides by mode. The code that writes each kind of module relies on that
// split.
enum class Role { background, foreground, rgb, transparent, cursor_foreground, cursor_background };

// The rgb value is 0xrrggbb. For every other role it stays 0 and carries no meaning, so compare
// colours with same_colour rather than field by field.
struct Colour {
  Role role = Role::background;
  unsigned rgb = 0;  // for Role::rgb
};

// One column per display state: normal and selected feed the two colour tables, greyed is used
// only by make_greyed. The line is kept so that later checks can point back at the statement.
struct PaletteEntry {
  char ch = 0;
  Colour normal;
  Colour selected;
  char greyed = 0;
  int line = 0;
};

// Width and height are those of the "size" in force at the icon statement, so a later "size"
// doesn't alter earlier images. The hot spot stays at -1 unless a cursor file sets it.
struct Image {
  std::string name;
  int width = 0;
  int height = 0;
  int line = 0;                   // of the "icon" statement
  std::vector<std::string> rows;  // complete once parsed
  // Empty for a drawn image. A non-empty value means that the parser left rows empty and
  // make_greyed has to fill them.
  std::string greyed_of;          // base image of a greyed copy
  int hot_x = -1;
  int hot_y = -1;
};

struct ImageFile {
  std::string path;
  std::vector<PaletteEntry> palette;
  std::vector<Image> images;
};

// Shared by every check in the program. The run functions test it between stages and before
// writing, which is what keeps a faulty input from producing a module.
int errors = 0;

void error(const std::string &file, int line, const std::string &what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  ++errors;
}

std::vector<std::string> split_words(const std::string &text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Carriage returns count as blanks, so files with CRLF line ends parse like others. A line of
// blanks only gives an empty string.
std::string trim(const std::string &text) {
  std::size_t b = text.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = text.find_last_not_of(" \t\r");
  return text.substr(b, e - b + 1);
}

bool parse_int(const std::string &text, int low, int high, int &out) {
  // At most six digits keeps v at 999999 or less, so the sum can't overflow an int. The limit
  // counts leading zeros too: "0000012" is refused although its value is 12.
  if (text.empty() || text.size() > 6) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // The range is tested before out is assigned, so a failed call leaves the caller's old value in
  // place.
  if (v < low || v > high) return false;
  out = v;
  return true;
}

// Stricter than uil_identifier: no capitals and no underscore, because the name becomes the first
// part of generated names such as "<name>_icon".
bool valid_name(const std::string &name) {
  if (name.empty() || name.size() >= 30) return false;
  if (name[0] < 'a' || name[0] > 'z') return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Letters, digits and underscores, not starting with a digit.
bool uil_identifier(const std::string &name) {
  if (name.empty() || name.size() > 31 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Sets out only on success. The mode picks the vocabulary, so "background" is refused in a cursor
// file and "transparent" in an icon file.
bool parse_colour(const std::string &text, bool cursor, Colour &out) {
  if (cursor) {
    if (text == "transparent") out.role = Role::transparent;
    else if (text == "cursor-foreground") out.role = Role::cursor_foreground;
    else if (text == "cursor-background") out.role = Role::cursor_background;
    else return false;
    return true;
  }
  if (text == "background") {
    out.role = Role::background;
    return true;
  }
  if (text == "foreground") {
    out.role = Role::foreground;
    return true;
  }
  if (text.size() != 7 || text[0] != '#') return false;
  unsigned v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    // Each digit shifts the value by four bits, first digit highest: "#ff8000" ends as 0xff8000,
    // with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    v = v * 16 + d;
  }
  out.role = Role::rgb;
  out.rgb = v;
  return true;
}

bool is_statement(const std::string &line) {
  std::vector<std::string> w = split_words(line);
  // A lone word is never taken for a statement. An image four pixels wide may have the row "icon"
  // if those letters are in its palette, whereas a statement has a second word and a row can't
  // contain a blank.
  if (w.size() < 2) return false;
  return w[0] == "icon" || w[0] == "size" || w[0] == "colour";
}

// Returns a pointer into the palette vector, which is valid only until the palette grows. Null
// means that the character is unknown. Characters are unique in the palette, so the first match is
// the only one.
const PaletteEntry *find_entry(const ImageFile &f, char c) {
  for (const PaletteEntry &p : f.palette) {
    if (p.ch == c) return &p;
  }
  return nullptr;
}

// Reads an image file; reports every fault it finds.
bool read_image_file(const std::string &path, bool cursor, ImageFile &out) {
  out.path = path;
  std::ifstream in(path);
  if (!in) {
    error(path, 0, "cannot be read");
    return false;
  }
  // The count is global and may already include faults of the names file, so success is judged by
  // the difference from this start value.
  int before = errors;
  int width = 0, height = 0;
  // Points into out.images, so no image may be appended while it is set. That holds because an
  // icon statement is handled only once current is null again. While it is set, lines are taken as
  // rows.
  Image *current = nullptr;  // the image whose rows are being read
  std::map<std::string, int> seen;
  std::string raw;
  int lineno = 0;
  while (std::getline(in, raw)) {
    ++lineno;
    // Without a ';' find gives npos and substr keeps the whole line. The comment goes before
    // trimming, so blanks between a row and its comment don't count as pixels.
    std::string line = trim(raw.substr(0, raw.find(';')));
    if (line.empty()) continue;
    // Limits the flood when one mistake, such as a wrong size, makes every following row faulty.
    if (errors - before >= 20) {
      error(path, lineno, "too many faults, giving up");
      break;
    }
    if (current) {
      // A statement in the middle of an image means that rows are missing. The fault is reported
      // at the icon statement, then this same line falls through to the statement code below, so
      // parsing recovers at once.
      if (is_statement(line)) {
        error(path, current->line, "icon '" + current->name + "' has " + std::to_string(current->rows.size()) +
                                       " rows, the size says " + std::to_string(height));
        current->rows.clear();
        current = nullptr;
      } else {
        int row = static_cast<int>(current->rows.size()) + 1;
        if (static_cast<int>(line.size()) != width) {
          error(path, lineno, "row " + std::to_string(row) + " of icon '" + current->name + "' is " +
                                  std::to_string(line.size()) + " pixels wide, the size says " +
                                  std::to_string(width));
        }
        // Rows are checked against the palette as they are read, which is why the palette has to
        // be complete before the first icon.
        for (std::size_t i = 0; i < line.size(); ++i) {
          if (!find_entry(out, line[i])) {
            // Gives the column in the file, counted from 1 and including the indentation that trim
            // removed. For the raw line "  ab?c" the first pixel is at index 2 and '?' at i = 2,
            // so the column is 5.
            std::size_t col = raw.find_first_not_of(" \t") + i + 1;
            error(path, lineno, "column " + std::to_string(col) + ": '" + std::string(1, line[i]) +
                                    "' is not a palette character");
            break;
          }
        }
        // A faulty row is stored all the same, so that the row count stays in step with the file
        // and the next statement is met where it should be.
        current->rows.push_back(line);
        if (static_cast<int>(current->rows.size()) == height) current = nullptr;
        continue;
      }
    }
    std::vector<std::string> w = split_words(line);
    if (w[0] == "size") {
      if (w.size() != 3 || !parse_int(w[1], 1, 64, width) || !parse_int(w[2], 1, 64, height)) {
        error(path, lineno, "expected 'size <width> <height>' with sizes of 1 to 64");
        // The width may already have been accepted when the height is refused. Clearing both makes
        // width == 0 a sufficient test for "no valid size" at the next icon.
        width = height = 0;
        continue;
      }
    } else if (w[0] == "colour") {
      // The character may itself be a '#' or any other printable one.
      if (w.size() < 4 || w[1].size() != 1) {
        error(path, lineno, "expected 'colour <character> <normal> <selected> [greyed <character>]'");
        continue;
      }
      PaletteEntry e;
      e.ch = w[1][0];
      // Without a greyed clause the character stands for itself, so it stays unchanged in greyed
      // copies.
      e.greyed = e.ch;
      e.line = lineno;
      // Palette characters are written between single quotes in the UIL text, so the quote and
      // backslash are excluded. The range '!' to '~' leaves printable ASCII without the blank,
      // which would break the splitting of statements and the trimming of rows.
      if (e.ch == ';' || e.ch == '\'' || e.ch == '\\' || e.ch == '"' || e.ch < '!' || e.ch > '~') {
        error(path, lineno, "'" + w[1] + "' cannot be a palette character");
        continue;
      }
      if (!parse_colour(w[2], cursor, e.normal) || !parse_colour(w[3], cursor, e.selected)) {
        error(path, lineno,
              cursor ? "colours of a cursor are transparent, cursor-foreground or cursor-background"
                     : "a colour is background, foreground or #rrggbb");
        continue;
      }
      if (w.size() == 6 && w[4] == "greyed" && w[5].size() == 1) {
        e.greyed = w[5][0];
      } else if (w.size() != 4) {
        error(path, lineno, "expected 'colour <character> <normal> <selected> [greyed <character>]'");
        continue;
      }
      // Uniqueness makes the character a key: find_entry would never reach a second entry with the
      // same one.
      if (const PaletteEntry *old = find_entry(out, e.ch)) {
        error(path, lineno, "'" + w[1] + "' is already in the palette (line " + std::to_string(old->line) + ")");
        continue;
      }
      if (!out.images.empty()) {
        error(path, lineno, "the palette must come before the first icon");
        continue;
      }
      out.palette.push_back(e);
    } else if (w[0] == "icon") {
      Image img;
      img.line = lineno;
      img.width = width;
      img.height = height;
      if (w.size() < 2 || !valid_name(w[1])) {
        error(path, lineno, "expected 'icon <name>' with a name of lower-case letters and digits, under 30 characters");
        continue;
      }
      img.name = w[1];
      // A greyed copy has no rows of its own in the file, so the next line must be read as a
      // statement again.
      bool rows_follow = true;
      if (w.size() == 4 && w[2] == "greyed" && !cursor) {
        img.greyed_of = w[3];
        rows_follow = false;
      } else if (w.size() == 5 && w[2] == "hotspot" && cursor) {
        if (!parse_int(w[3], 0, 63, img.hot_x) || !parse_int(w[4], 0, 63, img.hot_y)) {
          error(path, lineno, "the hot spot needs two numbers");
        }
      } else if (w.size() != 2 || cursor) {
        error(path, lineno,
              cursor ? "expected 'icon <name> hotspot <x> <y>'" : "expected 'icon <name>' or 'icon <name> greyed <base>'");
        continue;
      }
      if (width == 0) {
        error(path, lineno, "no 'size' before the first icon");
        continue;
      }
      // Coordinates count from 0, so a 16 pixel wide image allows x from 0 to 15. The default of
      // -1 passes here, which lets icons without a hot spot through.
      if (img.hot_x >= width || img.hot_y >= height) {
        error(path, lineno, "the hot spot lies outside the image");
      }
      auto it = seen.find(img.name);
      if (it != seen.end()) {
        // A duplicate is reported but still appended below, so that its rows are consumed as rows
        // and don't turn into unknown statements.
        error(path, lineno, "icon '" + img.name + "' is already defined at line " + std::to_string(it->second));
      } else {
        seen[img.name] = lineno;
      }
      out.images.push_back(img);
      if (rows_follow) current = &out.images.back();
    } else {
      error(path, lineno, "unknown statement '" + w[0] + "'");
    }
  }
  // The file ended inside an image. The loop sets current to null as soon as the last row is
  // stored, so a complete final image doesn't get here.
  if (current) {
    error(path, current->line, "icon '" + current->name + "' has " + std::to_string(current->rows.size()) +
                                   " rows, the size says " + std::to_string(height));
  }
  return errors == before;
}

// Fills in the rows of the greyed copies.
void make_greyed(ImageFile &f) {
  for (Image &img : f.images) {
    if (img.greyed_of.empty()) continue;
    const Image *base = nullptr;
    for (const Image &b : f.images) {
      if (b.name == img.greyed_of) base = &b;
    }
    // A copy of a copy is refused, and with it a copy of itself. Otherwise the result would depend
    // on whether the base had been filled in yet.
    if (!base || !base->greyed_of.empty()) {
      error(f.path, img.line, "icon '" + img.name + "': '" + img.greyed_of + "' is not an icon drawn in this file");
      continue;
    }
    img.rows = base->rows;
    for (std::string &row : img.rows) {
      for (char &c : row) {
        const PaletteEntry *p = find_entry(f, c);
        // One replacement per pixel, not a chain: if a becomes b and b becomes c, an a in the base
        // ends as b.
        if (p) c = p->greyed;
      }
    }
  }
  // Checked after the whole palette is known, since an entry may name a greyed character that is
  // defined further down. It applies even when the file has no greyed copy.
  for (const PaletteEntry &p : f.palette) {
    if (!find_entry(f, p.greyed)) {
      error(f.path, p.line, std::string("the greyed character '") + p.greyed + "' is not a palette character");
    }
  }
}

// The rgb field counts only when both roles are rgb; for named colours it is ignored.
bool same_colour(const Colour &a, const Colour &b) {
  return a.role == b.role && (a.role != Role::rgb || a.rgb == b.rgb);
}

// Checks what makes a set usable: one size, both widget colours in the
// palette, every picture different and visibly changed when selected.
void check_set(const ImageFile &f) {
  int bg = 0, fg = 0;
  for (const PaletteEntry &p : f.palette) {
    if (same_colour(p.normal, Colour{Role::background, 0})) ++bg;
    if (same_colour(p.normal, Colour{Role::foreground, 0})) ++fg;
  }
  // Only the normal column is counted; the selected column may use the two widget colours as often
  // as it likes.
  if (bg != 1 || fg != 1) {
    error(f.path, 1, "the palette needs exactly one character of the background and one of the foreground colour");
  }
  for (std::size_t i = 0; i < f.images.size(); ++i) {
    const Image &a = f.images[i];
    // A greyed copy records the size at its own statement but takes the rows of its base, so this
    // also finds a copy declared under a different size.
    if (a.width != f.images[0].width || a.height != f.images[0].height) {
      error(f.path, a.line, "icon '" + a.name + "' is " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                                ", the set's first icon " + std::to_string(f.images[0].width) + "x" +
                                std::to_string(f.images[0].height));
    }
    // Rows are empty when make_greyed found no base, which it has already reported.
    if (a.rows.empty()) continue;
    for (std::size_t j = 0; j < i; ++j) {
      // Compares palette characters, not colours. A greyed copy is caught here if none of its
      // characters change, as it then equals its base. Looking only at j < i reports each pair
      // once, at the later icon.
      if (f.images[j].rows == a.rows) {
        error(f.path, a.line, "icon '" + a.name + "' is the same picture as '" + f.images[j].name + "' (line " +
                                  std::to_string(f.images[j].line) + ")");
      }
    }
    bool changes = false;
    for (const std::string &row : a.rows) {
      for (char c : row) {
        const PaletteEntry *p = find_entry(f, c);
        // One pixel whose character has different colours in the two columns is enough. The null
        // test is needed because a greyed character may be absent from the palette, which
        // make_greyed reports without stopping.
        if (p && !same_colour(p->normal, p->selected)) changes = true;
      }
    }
    if (!changes) error(f.path, a.line, "icon '" + a.name + "' looks the same when selected");
  }
}

// Reads the names file: one name a line, in the program's order.
bool read_names(const std::string &path, std::vector<std::string> &names, std::vector<int> &lines) {
  std::ifstream in(path);
  if (!in) {
    error(path, 0, "cannot be read");
    return false;
  }
  std::string raw;
  int lineno = 0;
  std::set<std::string> seen;
  while (std::getline(in, raw)) {
    ++lineno;
    std::string line = trim(raw.substr(0, raw.find(';')));
    if (line.empty()) continue;
    if (!valid_name(line)) {
      error(path, lineno, "'" + line + "' is not an icon name");
      continue;
    }
    if (!seen.insert(line).second) {
      error(path, lineno, "'" + line + "' is named twice");
      continue;
    }
    names.push_back(line);
    lines.push_back(lineno);
  }
  if (names.empty()) error(path, lineno, "names no icon");
  return true;
}

// The text of message <number> of set 2 of a catalog source (gencat syntax
// with '"' quotes), or false when it has none.
bool catalog_message(const std::string &path, int number, std::string &text) {
  std::ifstream in(path);
  if (!in) {
    error(path, 0, "cannot be read");
    return false;
  }
  std::string raw;
  int set = 0;
  int lineno = 0;
  while (std::getline(in, raw)) {
    ++lineno;
    if (raw.rfind("$set", 0) == 0) {
      // atoi skips the blank after "$set", so "$set 2" gives 2. A line without a number gives 0,
      // which matches no wanted set.
      set = std::atoi(raw.c_str() + 4);
      continue;
    }
    // Passes over other sets, blank lines and whatever doesn't start with a message number, such
    // as comments and directives.
    if (set != 2 || raw.empty() || raw[0] < '0' || raw[0] > '9') continue;
    std::size_t i = 0;
    int n = 0;
    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9') n = n * 10 + (raw[i++] - '0');
    if (n != number) continue;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    if (i >= raw.size() || raw[i] != '"') {
      error(path, lineno, "message " + std::to_string(number) + " is not a quoted text");
      return false;
    }
    text.clear();
    for (++i; i < raw.size() && raw[i] != '"'; ++i) {
      // The backslash is dropped and the next character taken as it is, so an escaped quote
      // becomes part of the text instead of ending it.
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      text += raw[i];
    }
    return true;
  }
  error(path, lineno, "has no message " + std::to_string(number) + " in set 2");
  return false;
}

std::string hex_colour(unsigned rgb) {
  // Exactly '#', six digits and the final NUL. The mask below keeps the number to six digits; 255
  // gives "#0000ff".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xffffffu);
  return buf;
}

// On a one-plane display Mrm draws a fixed colour as the foreground or the
// background; dark colours go with the foreground of the normal form.
bool dark(unsigned rgb) {
  unsigned r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  // Weighted brightness times 1000, from 0 to 255000, in whole numbers. Grey #808080 gives 128 *
  // 1000 = 128000 and is dark; #969696 gives 150000 and is not.
  return 299 * r + 587 * g + 114 * b < 150000u;
}

// Builds the entries of one UIL colour table in palette order. Both tables list the same
// characters, which is what lets one set of rows serve for the normal and the selected icon.
std::string colour_table(const ImageFile &f, bool selected) {
  std::string out;
  for (const PaletteEntry &p : f.palette) {
    const Colour &c = selected ? p.selected : p.normal;
    if (!out.empty()) out += ",\n      ";
    std::string ch = std::string("'") + p.ch + "'";
    switch (c.role) {
      case Role::background: out += "background color = " + ch; break;
      case Role::foreground: out += "foreground color = " + ch; break;
      default: {
        // The choice rests on the normal colour where that is fixed, and is inverted for the
        // selected table. Normal black is dark, so it gets "foreground" in the normal table and
        // "background" in the selected one, whatever its selected colour is. If the normal colour
        // is a widget colour, the selected rgb decides.
        bool fg = dark(p.normal.role == Role::rgb ? p.normal.rgb : c.rgb) != selected;
        out += "color('" + hex_colour(c.rgb) + "', " + (fg ? "foreground" : "background") + ") = " + ch;
      }
    }
  }
  return out;
}

// Ends the icon literal that the caller opened: the last row gets the closing parenthesis and
// semicolon. It needs at least one row, which the minimum height of 1 ensures.
void write_rows(std::ostream &out, const std::vector<std::string> &rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << "    '" << rows[i] << "'" << (i + 1 < rows.size() ? ",\n" : ");\n");
  }
}

bool write_file(const std::string &path, const std::string &text) {
  // The text goes to a neighbouring file first and is renamed only when complete, so a failed
  // write doesn't leave a half-written module under the final name. Messages name the final path,
  // the one the user gave.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      error(path, 0, "cannot be written");
      return false;
    }
    out << text;
    // Flushing here brings out write errors, such as a full disk, while they can still be
    // reported. The enclosing block then closes the stream before the rename.
    if (!out.flush()) {
      error(path, 0, "cannot be written");
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error(path, 0, "cannot be written");
    return false;
  }
  return true;
}

// Keeps directories out of the generated text, so the module doesn't change with the place the
// tool is run from: "uil/icons/a.icons" becomes "a.icons".
std::string base_name(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int run_icons(const std::string &names_path, const std::string &set_path, const std::string &module,
              const std::string &suffix, const std::string &out_path) {
  std::vector<std::string> names;
  std::vector<int> name_lines;
  read_names(names_path, names, name_lines);
  ImageFile f;
  // The later checks need complete rows and a valid palette, so they run only after a faultless
  // parse. Faults in the names file don't prevent them, and both files are reported in one run.
  if (read_image_file(set_path, false, f)) {
    make_greyed(f);
    check_set(f);
  }
  if (errors) return 1;
  std::map<std::string, const Image *> by_name;
  // Holds pointers into f.images, so that vector must not change from here on.
  for (const Image &img : f.images) by_name[img.name] = &img;
  // Names and images have to match in both directions: this loop finds names without an image, the
  // next one images without a name. As the names list isn't empty, passing both also proves that
  // images[0] exists.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!by_name.count(names[i])) {
      error(set_path, 1, "icon '" + names[i] + "' (" + base_name(names_path) + " line " +
                             std::to_string(name_lines[i]) + ") is missing");
    }
  }
  std::set<std::string> wanted(names.begin(), names.end());
  for (const Image &img : f.images) {
    if (!wanted.count(img.name)) {
      error(set_path, img.line, "icon '" + img.name + "' is not named in " + base_name(names_path));
    }
  }
  if (errors) return 1;

  std::ostringstream out;
  out << "! Generated by iconuil from " << base_name(set_path) << "; edit that file, not this one.\n"
      << "! " << names.size() << " icons of " << f.images[0].width << "x" << f.images[0].height
      << " pixels; \"<name>" << suffix << "_icon\" in the normal colours,\n"
      << "! \"<name>" << suffix << "_iconi\" as a selected line shows it.\n"
      << "module " << module << "\n"
      << "  version = 'v1.0'\n"
      << "  names = case_sensitive\n"
      << "value\n"
      << "  normal_colours : color_table(\n      " << colour_table(f, false) << ");\n"
      << "  selected_colours : color_table(\n      " << colour_table(f, true) << ");\n";
  // The output follows the order of the names file, not that of the image file. Both literals of a
  // name use identical rows and differ only in their colour table.
  for (const std::string &name : names) {
    const Image &img = *by_name[name];
    out << "\n  " << name << suffix << "_icon : exported icon(color_table = normal_colours,\n";
    write_rows(out, img.rows);
    out << "  " << name << suffix << "_iconi : exported icon(color_table = selected_colours,\n";
    write_rows(out, img.rows);
  }
  out << "\nend module;\n";
  return write_file(out_path, out.str()) ? 0 : 1;
}

int run_cursor(const std::string &set_path, const std::string &module, const std::string &out_path) {
  ImageFile f;
  read_image_file(set_path, true, f);
  // Past this point every row has the full width, every image its full height and every character
  // a palette entry. The direct indexing and the unchecked find_entry results below depend on it.
  if (errors) return 1;
  if (f.images.empty()) error(set_path, 1, "holds no cursor image");
  for (const Image &img : f.images) {
    if (img.hot_x < 0) {
      error(set_path, img.line, "cursor '" + img.name + "' has no hot spot");
      continue;
    }
    // Rows are stored top to bottom, so y selects the string and x the character in it.
    const PaletteEntry *p = find_entry(f, img.rows[img.hot_y][img.hot_x]);
    if (p && p->normal.role == Role::transparent) {
      error(set_path, img.line, "the hot spot of cursor '" + img.name + "' lies on a transparent pixel");
    }
    bool fg = false, bg = false;
    for (const std::string &row : img.rows) {
      for (char c : row) {
        const PaletteEntry *e = find_entry(f, c);
        fg = fg || e->normal.role == Role::cursor_foreground;
        bg = bg || e->normal.role == Role::cursor_background;
      }
    }
    if (!fg || !bg) error(set_path, img.line, "cursor '" + img.name + "' needs pixels of both cursor colours");
  }
  if (errors) return 1;

  std::ostringstream out;
  out << "! Generated by iconuil from " << base_name(set_path) << "; edit that file, not this one.\n"
      << "! 1-bit bitmaps for MrmFetchBitmapLiteral: \"<name>_icon\" has its bits set where the\n"
      << "! cursor shows its foreground, \"<name>m_icon\" is its mask.\n"
      << "module " << module << "\n"
      << "  version = 'v1.0'\n"
      << "  names = case_sensitive\n"
      << "value\n"
      << "  bitmap_colours : color_table(background color = '.', foreground color = '#');\n";
  for (const Image &img : f.images) {
    // Copies of the rows give both bitmaps the right dimensions; each pixel is then overwritten.
    std::vector<std::string> source = img.rows, mask = img.rows;
    for (std::size_t y = 0; y < img.rows.size(); ++y) {
      for (std::size_t x = 0; x < img.rows[y].size(); ++x) {
        Role r = find_entry(f, img.rows[y][x])->normal.role;
        // The pair of bits encodes three states: foreground is '#' in source and mask, background
        // is '.' in the source and '#' in the mask, transparent is '.' in both. Only the normal
        // column of the palette is used.
        source[y][x] = r == Role::cursor_foreground ? '#' : '.';
        mask[y][x] = r == Role::transparent ? '.' : '#';
      }
    }
    out << "\n  ! " << img.width << "x" << img.height << ", hot spot (" << img.hot_x << ", " << img.hot_y << ")\n";
    out << "  " << img.name << "_icon : exported icon(color_table = bitmap_colours,\n";
    write_rows(out, source);
    out << "  " << img.name << "m_icon : exported icon(color_table = bitmap_colours,\n";
    write_rows(out, mask);
  }
  out << "\nend module;\n";
  return write_file(out_path, out.str()) ? 0 : 1;
}

// Returns 2 for a wrong command line, to be told apart from the 1 that faulty input gives.
int usage() {
  std::cerr << "usage: iconuil icons --names <names.txt> --set <file.icons> --module <name>\n"
               "                     [--suffix <text>] [--suffix-message <catalog.msg> <number>] --out <file.uil>\n"
               "       iconuil cursor --set <file.icons> --module <name> --out <file.uil>\n";
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  std::string mode = argv[1];
  std::string names, set, module, suffix, out, catalog;
  int message = 0;
  bool have_suffix = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value after an option and moves i past it, so the loop doesn't see the value as an
    // option. It returns false if the command line ends first.
    auto next = [&](std::string &into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok;
    if (a == "--names") ok = next(names);
    else if (a == "--set") ok = next(set);
    else if (a == "--module") ok = next(module);
    else if (a == "--out") ok = next(out);
    else if (a == "--suffix") ok = have_suffix = next(suffix);
    else if (a == "--suffix-message") {
      std::string number;
      // The order matters, as each call to next consumes one argument. The lower limit of 1 lets
      // message == 0 stand for "option not given" further down.
      ok = next(catalog) && next(number) && parse_int(number, 1, 99999, message);
    } else ok = false;
    if (!ok) return usage();
  }
  if (set.empty() || out.empty() || !uil_identifier(module)) return usage();
  if (mode == "cursor") {
    // Options that only make sense for icons are refused here rather than silently ignored.
    if (!names.empty() || have_suffix || message) return usage();
    return run_cursor(set, module, out);
  }
  if (mode != "icons" || names.empty()) return usage();
  if (message) {
    std::string text;
    if (!catalog_message(catalog, message, text)) return 1;
    // Without --suffix the suffix is empty, so the catalog message must then be empty as well.
    if (text != suffix) {
      std::cerr << catalog << ": message " << message << " is \"" << text << "\", the icon suffix is \"" << suffix
                << "\"\n";
      return 1;
    }
  }
  // The suffix follows a name, so it may start with a digit. The leading "x" stands in for that
  // name: "16" is tested as "x16" and passes, while "-big" fails.
  if (!suffix.empty() && !uil_identifier("x" + suffix)) {
    std::cerr << "iconuil: the suffix \"" << suffix << "\" cannot be part of a UIL name\n";
    return 1;
  }
  return run_icons(names, set, module, suffix, out);
}
