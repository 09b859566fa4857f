// Reading and writing the simulated domain's text files.
#include "platform/nof/simfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>
#include <unistd.h>

namespace nofsim {

// Turns a text file of objects and fields into memory, lets callers look up and edit it, and
// writes it back through a temporary file and a rename. The parser keeps comments and blank lines
// beside the objects and fields they precede, and the formatter puts them out again in that order.
// Only a parse that reaches the end sets loaded, and the writer refuses a file without it. Edits
// move a shared generation count, by which an index built over the objects can tell that it is out
// of date.
bool sim_test_fail_before_rename = false;

namespace {
// Starts at 1, so an index that remembers 0 as "never built" does not match it.
std::uint64_t generation = 1;
}

std::uint64_t sim_file_generation() { return generation; }
void sim_file_changed() { ++generation; }

namespace {
// The carriage return counts as blank, so a file with CRLF line ends parses too. Blanks inside the
// text stay.
std::string trim(const std::string &s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool valid_word(const std::string &w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::string where(const std::string &path, int line) { return path + ":" + std::to_string(line) + ": "; }
}  // namespace

// The pointer leads into lines: adding or removing a field can make it invalid.
const std::string *SimObject::field(const std::string &name) const {
  for (const SimLine &l : lines) {
    if (!l.comment && l.name == name) return &l.value;
  }
  return nullptr;
}

// The fallback stands in only for a field that is absent. One present but empty gives "", unlike
// in get_int and get_bool.
std::string SimObject::get(const std::string &name, const std::string &fallback) const {
  const std::string *v = field(name);
  return v ? *v : fallback;
}

long SimObject::get_int(const std::string &name, long fallback) const {
  const std::string *v = field(name);
  if (!v || v->empty()) return fallback;
  char *end = nullptr;
  // Base 0 takes the prefix into account: "0x1F" gives 31 and "010" gives 8. Text left after the
  // number, as in "12k", gives the fallback.
  long n = std::strtol(v->c_str(), &end, 0);
  return (end && *end == '\0') ? n : fallback;
}

bool SimObject::get_bool(const std::string &name, bool fallback) const {
  const std::string *v = field(name);
  if (!v || v->empty()) return fallback;
  // Any other word that is not empty means false, even when the fallback is true; the comparison
  // is case-sensitive, so "Yes" is false.
  return *v == "yes" || *v == "true" || *v == "1" || *v == "on";
}

void SimObject::set(const std::string &name, const std::string &value) {
  sim_file_changed();
  for (SimLine &l : lines) {
    if (!l.comment && l.name == name) {
      l.value = value;
      return;
    }
  }
  // A new field goes to the end, while an existing one is changed in place and keeps its position
  // among the comments.
  lines.push_back(SimLine{false, name, value});
}

void SimObject::remove_field(const std::string &name) {
  sim_file_changed();
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (!it->comment && it->name == name) {
      // Comment lines above the field stay in the object. Erasing one match is enough for parsed
      // objects, since the parser refuses a field given twice.
      lines.erase(it);
      return;
    }
  }
}

SimObject *SimFile::find(const std::string &kind, const std::string &key) {
  for (SimObject &o : objects) {
    if (o.kind == kind && o.key == key) return &o;
  }
  return nullptr;
}

const SimObject *SimFile::find(const std::string &kind, const std::string &key) const {
  for (const SimObject &o : objects) {
    if (o.kind == kind && o.key == key) return &o;
  }
  return nullptr;
}

// The pointers are in file order and hold only until an object is added or removed.
std::vector<SimObject *> SimFile::all(const std::string &kind) {
  std::vector<SimObject *> out;
  for (SimObject &o : objects) {
    if (o.kind == kind) out.push_back(&o);
  }
  return out;
}

SimObject &SimFile::add(const std::string &kind, const std::string &key) {
  sim_file_changed();
  SimObject o;
  o.kind = kind;
  o.key = key;
  // Duplicates are not looked for, so callers find first. Growing the vector may move the objects,
  // which makes pointers obtained earlier invalid.
  objects.push_back(o);
  return objects.back();
}

bool SimFile::remove(const std::string &kind, const std::string &key) {
  sim_file_changed();
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->kind == kind && it->key == key) {
      // The object's preamble goes with it, and later objects move down one place, so pointers to
      // them no longer fit.
      objects.erase(it);
      return true;
    }
  }
  return false;
}

bool sim_parse_text(const std::string &path, const std::string &text, SimFile *file, std::string *error) {
  // Counted here as well as at the end, because the error returns below leave the objects already
  // cleared or partly filled.
  sim_file_changed();
  file->path = path;
  file->objects.clear();
  file->trailer.clear();
  file->loaded = false;
  std::istringstream in(text);
  std::string raw;
  int lineno = 0;
  std::vector<std::string> pending;  // comments waiting for the next object
  SimObject *current = nullptr;
  while (std::getline(in, raw)) {
    ++lineno;
    std::string t = trim(raw);
    if (t.empty() || t[0] == '#') {
      // A comment loses its indentation here; the formatter gives it four blanks inside an object
      // and none in a preamble or the trailer.
      pending.push_back(t.empty() ? "" : raw.substr(raw.find('#')));
      continue;
    }
    bool indented = raw[0] == ' ' || raw[0] == '\t';
    if (!indented) {
      std::size_t sp = t.find_first_of(" \t");
      std::string kind = t.substr(0, sp);
      // The key is the whole rest of the line: "port  A B" gives kind "port" and key "A B".
      std::string key = sp == std::string::npos ? "" : trim(t.substr(sp));
      if (!valid_word(kind)) {
        if (error) *error = where(path, lineno) + "expected an object kind (a lower-case word at the start of the line)";
        return false;
      }
      SimObject o;
      o.kind = kind;
      o.key = key;
      o.line = lineno;
      o.preamble.swap(pending);
      file->objects.push_back(o);
      // Taken anew after each push_back, which may have moved the objects.
      current = &file->objects.back();
      continue;
    }
    if (current == nullptr) {
      if (error) *error = where(path, lineno) + "a field before the first object";
      return false;
    }
    // The first '=' divides the line, so "a = b=c" gives the value "b=c". A '#' within a value is
    // part of it.
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
      if (error) *error = where(path, lineno) + "expected 'name = value'";
      return false;
    }
    std::string name = trim(t.substr(0, eq));
    if (!valid_word(name)) {
      if (error) *error = where(path, lineno) + "bad field name (lower-case letters, digits and underscores before the '=')";
      return false;
    }
    if (current->field(name) != nullptr) {
      if (error) *error = where(path, lineno) + "a field given twice in one object";
      return false;
    }
    // Comments join this object only once another field follows; those after its last field go to
    // the next object's preamble or the trailer.
    for (const std::string &c : pending) current->lines.push_back(SimLine{true, "", c});
    pending.clear();
    current->lines.push_back(SimLine{false, name, trim(t.substr(eq + 1))});
  }
  file->trailer.swap(pending);
  file->loaded = true;
  sim_file_changed();
  return true;
}

bool sim_read_file(const std::string &path, SimFile *file, std::string *error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read: " + std::strerror(errno);
    // The objects of an earlier read stay, but with loaded false they cannot be written over the
    // file.
    file->path = path;
    file->loaded = false;
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  return sim_parse_text(path, all.str(), file, error);
}

std::string sim_format_file(const SimFile &file) {
  std::string out;
  for (const SimObject &o : file.objects) {
    for (const std::string &p : o.preamble) out += p + "\n";
    out += o.kind;
    if (!o.key.empty()) out += " " + o.key;
    out += "\n";
    for (const SimLine &l : o.lines) {
      if (l.comment) {
        out += l.value.empty() ? "\n" : "    " + l.value + "\n";
      } else {
        out += "    " + l.name + " = " + l.value + "\n";
      }
    }
  }
  for (const std::string &t : file.trailer) out += t + "\n";
  return out;
}

namespace {
// The folder of a path ("." for a bare name) and the name in it.
std::string folder_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  // "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string name_in_folder(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string sim_temporary_prefix(const std::string &path) {
  std::string folder = folder_of(path);
  // "conf/net" gives "conf/.net.xombtmp-". For the root the folder is left out, as the slash is
  // added anyway.
  return (folder == "/" ? "" : folder) + "/." + name_in_folder(path) + kSimTemporaryMark;
}

bool sim_write_file(const SimFile &file, std::string *error, unsigned mode) {
  if (!file.loaded) {
    if (error) *error = file.path + ": not written: it was not loaded cleanly";
    return false;
  }
  // A file that exists keeps its mode; one that holds a password is never
  // readable by others, whatever mode it had.
  struct stat st;
  unsigned want = mode & 0777;
  if (::stat(file.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) want = st.st_mode & 0777;
  // With mode 0600, an existing 0644 becomes 0600; with the default 0644, an existing 0640 stays
  // 0640.
  if ((mode & 0077) == 0) want &= 0700;
  std::string text = sim_format_file(file);
  // A temporary file of this write's own, in the same folder: a write by
  // another program never shares it.
  std::string tmp_template = sim_temporary_prefix(file.path) + "XXXXXX";
  // mkstemp writes the chosen name over the six X's, so it needs a writable array ending in NUL.
  std::vector<char> tmp_name(tmp_template.begin(), tmp_template.end());
  tmp_name.push_back('\0');
  int fd = ::mkstemp(tmp_name.data());
  const std::string tmp = tmp_name.data();
  if (fd < 0) {
    if (error) *error = file.path + ": " + std::strerror(errno);
    return false;
  }
  // The reason arrives as a finished string, so close and unlink cannot change the errno it was
  // made from.
  auto fail = [&](const std::string &why) {
    if (error) *error = file.path + ": " + why;
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  // Set before any text is written, and not subject to the umask.
  if (::fchmod(fd, static_cast<mode_t>(want)) != 0) return fail(std::strerror(errno));
  std::size_t done = 0;
  // A write may take only part of the text, so the loop goes on from what is done; an interrupted
  // one is tried again.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  // The contents must be on disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (::fsync(fd) != 0) return fail(std::strerror(errno));
  if (sim_test_fail_before_rename) return fail("failed (test)");
  // Does not go through fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    if (error) *error = file.path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.path.c_str()) != 0) {
    if (error) *error = file.path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is on disk only once the folder is.
  int dir_fd = ::open(folder_of(file.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new file is in place, so the result stays true whether or not the folder could be
  // opened and synced.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

void sim_remove_stale_temporaries(const std::string &folder) {
  DIR *d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent *e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 1 && n[0] == '.' && n.find(kSimTemporaryMark) != std::string::npos) stale.push_back(n);
  }
  ::closedir(d);
  // Removed only after the listing is closed, so the folder does not change while it is read. A
  // write still under way has a name of the same form, so none may be running in this folder.
  for (const std::string &n : stale) ::unlink((folder + "/" + n).c_str());
}

}  // namespace nofsim
