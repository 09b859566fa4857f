/*
 * Turns UIL text into a UilModule in three passes. tokens_with_includes cuts the module into
 * tokens and splices those of included files into their place, Reader walks the flat list and
 * fills the module, and expand_arguments then resolves the argument lists. Problems collect in
 * module.errors: one met while loading files ends the work before any parsing, and one met in a
 * definition ends it before the next definition. uil_keysym_value depends on the spacing that
 * read_expression puts between joined tokens.
 */
#include "tests/harness/uilsource.h"

#include <cctype>
#include <fstream>
#include <list>
#include <sstream>

namespace {

// The text of a string keeps its quotes and backslashes, and a punct is exactly one character. The
// file name is borrowed, not owned.
struct Token {
  enum Kind { ident, number, string, punct, end } kind;
  std::string text;
  int line;
  const std::string *file;  // the name of the file it comes from, kept by the reader
};

// A string that crosses a line end is noted in errors and scanning goes on. The result closes with
// an end token even for empty source.
std::vector<Token> tokenize(const std::string &src, const std::string *file, std::vector<std::string> &errors) {
  std::vector<Token> out;
  int line = 1;
  std::size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '!') {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      // Newlines inside the comment still count, which keeps the line numbers of later tokens
      // right. Without a closing mark i passes the end of the source and the outer loop stops.
      i += 2;
      while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) {
        if (src[i] == '\n') ++line;
        ++i;
      }
      i += 2;
    } else if (c == '\'' || c == '"') {
      std::size_t start = i++;
      while (i < src.size() && src[i] != c) {
        // Steps over the escaped character, so that an escaped quote does not close the string:
        // 'It\'s' is one token of seven characters.
        if (src[i] == '\\' && i + 1 < src.size()) ++i;
        if (src[i] == '\n') {
          errors.push_back(*file + ":" + std::to_string(line) + ": string runs past the end of the line");
          ++line;
        }
        ++i;
      }
      ++i;
      out.push_back({Token::string, src.substr(start, i - start), line, file});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
      std::size_t start = i;
      while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_' || src[i] == '$')) ++i;
      out.push_back({Token::ident, src.substr(start, i - start), line, file});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < src.size() &&
                                                               std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
      // A minus sign belongs to the number only directly before a digit. So -5 is one token, - 5
      // is two, and 10-5 is read as 10 followed by -5.
      std::size_t start = i++;
      while (i < src.size() && (std::isdigit(static_cast<unsigned char>(src[i])) || src[i] == '.')) ++i;
      out.push_back({Token::number, src.substr(start, i - start), line, file});
    } else {
      out.push_back({Token::punct, std::string(1, c), line, file});
      ++i;
    }
  }
  out.push_back({Token::end, "", line, file});
  return out;
}

bool read_text(const std::string &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The tokens of a file with the files it includes in their place.  Names are
// kept in names (a list, so that the tokens' pointers stay valid).
void tokens_with_includes(const std::string &folder, const std::string &name, int depth, std::list<std::string> &names,
                          std::vector<Token> &out, UilModule &module) {
  // Stored before the file is opened, so that the front of the list is the name of the module
  // itself and errors can point at it.
  names.push_back(name);
  const std::string *file = &names.back();
  std::string text;
  if (!read_text(folder + "/" + name, text)) {
    module.errors.push_back("cannot read " + folder + "/" + name);
    return;
  }
  std::vector<Token> tokens = tokenize(text, file, module.errors);
  // Left in, the end token of an included file would stop the Reader there. read_uil_module adds a
  // single one behind the whole list.
  tokens.pop_back();  // its end
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token &t = tokens[i];
    bool include = t.kind == Token::ident && t.text == "include" && i + 3 < tokens.size() &&
                   tokens[i + 1].kind == Token::ident && tokens[i + 1].text == "file" &&
                   tokens[i + 2].kind == Token::string && tokens[i + 3].text == ";";
    if (!include) {
      out.push_back(t);
      continue;
    }
    std::string included = tokens[i + 2].text.substr(1, tokens[i + 2].text.size() - 2);
    // The module has depth 0, so files down to depth 8 are read and an include inside one of those
    // is refused. This is also what ends a file that includes itself.
    if (depth >= 8) {
      module.errors.push_back(*file + ":" + std::to_string(t.line) + ": includes nested too deep");
      return;
    }
    module.included.push_back(included);
    tokens_with_includes(folder, included, depth + 1, names, out, module);
    // Passes over file, the name and the semicolon; the loop's own step passes over include.
    i += 3;
  }
}

// One argument entry of an arguments body: an included list or a definition.
struct ArgEntry {
  bool include;
  std::string name;
  std::string value;
};

// A parser with one position that moves forward only. The token list must end with an end token,
// because peek and next stay on the last entry instead of running past it; the list is not changed
// after construction, so the references they return remain valid. The methods for whole
// definitions consume the closing semicolon, while the ones for bodies stop behind the brace and
// leave the semicolon to their caller.
class Reader {
 public:
  Reader(std::vector<Token> tokens, UilModule &module) : t_(std::move(tokens)), m_(module) {}

  void run() {
    if (!accept_ident("module")) return fail("the file does not start with module");
    next();  // module name
    std::string section;
    while (!at_end()) {
      const Token &tok = peek();
      if (tok.kind == Token::ident && tok.text == "end") {
        next();
        accept_ident("module");
        accept(";");
        break;
      }
      // A section word only switches the section, so sections can repeat in any order, but a
      // definition cannot bear one of these four names.
      if (tok.kind == Token::ident && (tok.text == "procedure" || tok.text == "value" || tok.text == "list" ||
                                       tok.text == "object")) {
        section = tok.text;
        next();
        continue;
      }
      if (section.empty()) {
        // Module settings: name = value, no semicolon.
        std::string name = next().text;
        if (!accept("=")) return fail("module setting " + name + " without a value");
        m_.module_settings.insert(name + " = " + next().text);
        continue;
      }
      if (section == "procedure") {
        read_procedure();
      } else if (section == "value") {
        read_value();
      } else if (section == "list") {
        read_list();
      } else {
        read_object();
      }
      // After a failure the position is somewhere inside the definition, and reading on would
      // misinterpret the rest.
      if (!m_.errors.empty()) return;
    }
    // Done last because an object may include an argument list that is declared further down or in
    // a later file.
    expand_arguments();
  }

 private:
  const Token &peek(std::size_t ahead = 0) const {
    return t_[std::min(pos_ + ahead, t_.size() - 1)];
  }
  const Token &next() {
    const Token &tok = peek();
    if (pos_ < t_.size() - 1) ++pos_;
    return tok;
  }
  bool at_end() const { return peek().kind == Token::end; }
  bool accept(const char *punct) {
    if (peek().kind == Token::punct && peek().text == punct) {
      next();
      return true;
    }
    return false;
  }
  bool accept_ident(const char *word) {
    if (peek().kind == Token::ident && peek().text == word) {
      next();
      return true;
    }
    return false;
  }
  void fail(const std::string &what) {
    // The token named is the one at the current position. Where a check follows next(), that is
    // the token behind the offending one.
    m_.errors.push_back(*peek().file + ":" + std::to_string(peek().line) + ": " + what + " (at '" + peek().text +
                        "')");
  }

  // Tokens up to the ';' that ends a definition (outside parentheses), joined.
  std::string read_expression(std::vector<std::string> *strings = nullptr) {
    // The semicolon is left for the caller, and one inside brackets belongs to the value. Tokens
    // are joined by one blank whatever the source spacing was: keysym('x') becomes keysym ( 'x' ).
    std::string out;
    int depth = 0;
    while (!at_end()) {
      const Token &tok = peek();
      if (tok.kind == Token::punct && tok.text == ";" && depth == 0) break;
      if (tok.kind == Token::punct && (tok.text == "(" || tok.text == "{")) ++depth;
      if (tok.kind == Token::punct && (tok.text == ")" || tok.text == "}")) --depth;
      if (tok.kind == Token::string && strings) strings->push_back(tok.text);
      if (!out.empty()) out += ' ';
      out += tok.text;
      next();
    }
    return out;
  }

  void read_procedure() {
    if (peek().kind != Token::ident) return fail("procedure name expected");
    if (m_.procedure_file.count(peek().text)) return fail("procedure " + peek().text + " declared twice");
    // The file must be taken before next() moves on, since the following token may come from
    // another file.
    m_.procedure_file[peek().text] = *peek().file;
    m_.procedures.push_back(next().text);
    if (accept("(")) {
      while (!at_end() && !accept(")")) next();
    }
    if (!accept(";")) fail("';' expected after a procedure");
  }

  void read_value() {
    if (peek().kind != Token::ident) return fail("value name expected");
    if (m_.value_file.count(peek().text)) return fail("value " + peek().text + " declared twice");
    m_.value_file[peek().text] = *peek().file;
    std::string name = next().text;
    if (!accept(":")) return fail("':' expected after value " + name);
    // Looked at before read_expression, which consumes the type word together with the value.
    bool table = peek().kind == Token::ident && peek().text == "translation_table";
    std::vector<std::string> strings;
    std::string text = read_expression(&strings);
    values_[name] = text;
    if (table) {
      // Taking the reference creates the entry, so a table without actions is listed too, with an
      // empty vector.
      std::vector<std::string> &actions = m_.translation_actions[name];
      for (const std::string &s : strings) {
        // "<EnterWindow>: Enter() vga_x()": the names before '(' after the ':'.
        std::size_t colon = s.find(':');
        // A directive such as #override has no colon and binds nothing.
        if (colon == std::string::npos) continue;
        std::size_t i = colon + 1;
        while (i < s.size()) {
          // A name counts only when '(' follows at once, and the scan then jumps to the ')' so
          // that parameters are not taken for actions: ": a(x) b()" gives a and b, not x.
          if (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_') {
            std::size_t start = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '-')) ++i;
            if (i < s.size() && s[i] == '(') actions.push_back(s.substr(start, i - start));
            while (i < s.size() && s[i] != ')') ++i;
          }
          ++i;
        }
      }
    }
    if (!accept(";")) fail("';' expected after value " + name);
  }

  std::vector<ArgEntry> read_arguments_body() {
    std::vector<ArgEntry> out;
    if (!accept("{")) {
      fail("'{' expected");
      return out;
    }
    while (!at_end() && !accept("}")) {
      if (accept_ident("arguments")) {
        // Only the list's name is kept here; apply looks it up later.
        out.push_back({true, next().text, ""});
      } else {
        std::string name = next().text;
        if (!accept("=")) {
          fail("'=' expected after argument " + name);
          return out;
        }
        out.push_back({false, name, read_expression()});
      }
      if (!accept(";")) {
        fail("';' expected after an argument");
        return out;
      }
    }
    return out;
  }

  void read_callbacks_body(UilObject &object) {
    if (!accept("{")) return fail("'{' expected after callbacks");
    while (!at_end() && !accept("}")) {
      std::string reason = next().text;
      if (!accept("=")) return fail("'=' expected after " + reason);
      bool several = accept_ident("procedures");
      if (!several && !accept_ident("procedure")) return fail("procedure expected after " + reason);
      if (several && !accept("{")) return fail("'{' expected after procedures");
      // The body runs once for a single procedure, and up to the closing brace for several.
      // "XmNactivateCallback = procedures { a('1'); b(); };" gives two entries with the same
      // reason, the first with the argument '1' in its quotes and the second with none.
      do {
        if (several && accept("}")) break;
        UilCallback cb{reason, next().text, ""};
        if (accept("(")) {
          std::string arg;
          while (!at_end() && !accept(")")) {
            if (!arg.empty()) arg += ' ';
            arg += next().text;
          }
          cb.argument = arg;
        }
        object.callbacks.push_back(cb);
        if (several && !accept(";")) return fail("';' expected in procedures");
      } while (several);
      if (!accept(";")) return fail("';' expected after a callback");
    }
  }

  void read_controls_body(UilObject &object) {
    if (!accept("{")) return fail("'{' expected after controls");
    while (!at_end() && !accept("}")) {
      // Both words are optional and neither is recorded; the second is tried only when the first
      // is absent.
      accept_ident("managed") || accept_ident("unmanaged");
      next();  // class
      std::string child = next().text;
      if (peek().kind == Token::punct && peek().text == "{") return fail("in-line object " + child);
      object.children.push_back(child);
      if (!accept(";")) return fail("';' expected after child " + child);
    }
  }

  void read_list() {
    if (m_.list_file.count(peek().text)) return fail("list " + peek().text + " declared twice");
    m_.list_file[peek().text] = *peek().file;
    std::string name = next().text;
    if (!accept(":")) return fail("':' expected after list " + name);
    std::string kind = next().text;
    if (kind != "arguments") return fail("only argument lists are read, not " + kind);
    lists_[name] = read_arguments_body();
    if (!accept(";")) fail("';' expected after list " + name);
  }

  void read_object() {
    UilObject object;
    // Line and file are noted while the name is still the current token, so they point at the
    // declaration.
    object.line = peek().line;
    object.file = *peek().file;
    object.name = next().text;
    if (!accept(":")) return fail("':' expected after object " + object.name);
    if (accept_ident("private")) {
      object.is_private = true;
    } else if (accept_ident("imported")) {
      return fail("imported object " + object.name);
    } else {
      accept_ident("exported");
    }
    object.widget_class = next().text;
    if (!accept("{")) return fail("'{' expected after object " + object.name);
    while (!at_end() && !accept("}")) {
      if (accept_ident("arguments")) {
        // Kept unexpanded under the object's name. A second arguments block in the same object
        // replaces the first.
        raw_args_[object.name] = read_arguments_body();
      } else if (accept_ident("callbacks")) {
        read_callbacks_body(object);
      } else if (accept_ident("controls")) {
        read_controls_body(object);
      } else {
        return fail("arguments, callbacks or controls expected in " + object.name);
      }
      if (!m_.errors.empty()) return;
      if (!accept(";")) return fail("';' expected in object " + object.name);
    }
    if (!accept(";")) return fail("';' expected after object " + object.name);
    if (m_.objects.count(object.name)) return fail("object " + object.name + " declared twice");
    m_.object_order.push_back(object.name);
    m_.objects[object.name] = object;
  }

  void apply(const std::vector<ArgEntry> &entries, std::map<std::string, std::string> &out, int depth) {
    // The object's own body is depth 0, so lists can nest ten deep. A list that reaches itself
    // again is stopped here.
    if (depth > 10) {
      m_.errors.push_back("argument lists include each other");
      return;
    }
    for (const ArgEntry &e : entries) {
      if (e.include) {
        auto it = lists_.find(e.name);
        if (it == lists_.end()) {
          m_.errors.push_back("unknown argument list " + e.name);
          continue;
        }
        apply(it->second, out, depth + 1);
      } else {
        // Entries are applied in source order, so position decides. If the list common sets XmNx
        // to 1, then "arguments common; XmNx = 5;" gives 5, and the reverse order gives 1.
        out[e.name] = e.value;
      }
    }
  }

  void expand_arguments() {
    // Each name here has its object in the module, because a definition that failed ends run
    // before this step.
    for (auto &[name, entries] : raw_args_) apply(entries, m_.objects[name].arguments, 0);
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  UilModule &m_;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::vector<ArgEntry>> lists_;
  std::map<std::string, std::vector<ArgEntry>> raw_args_;
};

}  // namespace

UilModule read_uil_module(const std::string &path) {
  UilModule module;
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Has to outlive both the token list and the reader, whose tokens point into it. The module
  // receives copies of the names.
  std::list<std::string> names;
  std::vector<Token> tokens;
  tokens_with_includes(folder, name, 0, names, tokens, module);
  if (!module.errors.empty()) return module;
  // Takes the last token's line, so that an error at the end of the input reports a useful place.
  // The file given is the module's own, even if the last token came from an include.
  tokens.push_back({Token::end, "", tokens.empty() ? 0 : tokens.back().line, &names.front()});
  Reader reader(std::move(tokens), module);
  reader.run();
  return module;
}

std::string uil_string_value(const std::string &value) {
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return "";
  std::string out;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\'') return "";  // more than one string
    // Drops the backslash and keeps the character behind it: 'It\'s' gives It's. The bound keeps
    // the closing quote from being taken as the escaped character.
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

char uil_keysym_value(const std::string &value) {
  // keysym ( 'x' )
  const std::string head = "keysym ( '";
  // The head is 10 characters long, so keysym ( 'x' ) has 14: the character sits at index 10 and
  // the closing three start at index 11. Any other spacing or length gives 0.
  if (value.size() == head.size() + 4 && value.compare(0, head.size(), head) == 0 &&
      value.compare(head.size() + 1, 3, "' )") == 0) {
    return value[head.size()];
  }
  return 0;
}
