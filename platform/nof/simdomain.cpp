// Loading the simulated domain and keeping the user's copy of the sample.
#include "platform/nof/simdomain.h"
#include "platform/nof/simq.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef XOMB_SAMPLE_DIR
// Used when the build defines no directory of its own; a non-empty XOMBRELAY_SAMPLE takes its
// place at run time.
#define XOMB_SAMPLE_DIR "/opt/norvane/sna/share/xombrelay/sim"
#endif

namespace nofsim {

namespace {
bool is_dir(const std::string &p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string &p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes each missing folder from the top down: "/a/b" makes "/a/", then "/a/b/". One that exists
// already is accepted through EEXIST, and on failure errno is left for the caller's message.
bool make_dirs(const std::string &path) {
  std::string cur;
  std::stringstream parts(path);
  std::string part;
  // Splitting at '/' drops the leading slash; without it an absolute path would be made below the
  // working directory.
  if (!path.empty() && path[0] == '/') cur = "/";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    cur += part + "/";
    if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool read_all(const std::string &path, std::string *out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Mixes each byte in by xor and a multiplication that wraps at 64 bits, and gives 16 hex digits.
// The sums are kept in the manifest of each copy, so with another calculation every unchanged copy
// would look edited and would no longer be replaced by a newer sample.
std::string checksum(const std::string &text) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", h);
  return buf;
}

// The domain's files, relative to its directory.
std::vector<std::string> domain_files(const std::string &dir) {
  std::vector<std::string> out;
  for (const char *f : {"VERSION", "domain.cfg", "sna_net.cfg"}) {
    if (is_file(dir + "/" + f)) out.push_back(f);
  }
  for (const char *sub : {"nodes", "tpload"}) {
    DIR *d = ::opendir((dir + "/" + sub).c_str());
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent *e = ::readdir(d)) {
      std::string n = e->d_name;
      // The length test leaves out a file named just ".cfg"; "a.cfg" is the shortest form taken.
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".cfg") == 0) names.push_back(n);
    }
    ::closedir(d);
    // readdir gives names in no fixed order; sorting makes the list, and the manifest written from
    // it, the same each time.
    std::sort(names.begin(), names.end());
    for (const std::string &n : names) out.push_back(std::string(sub) + "/" + n);
  }
  return out;
}

// A missing VERSION, or one that does not start with a number, counts as version 0.
long sample_version(const std::string &dir) {
  std::string text;
  if (!read_all(dir + "/VERSION", &text)) return 0;
  return std::strtol(text.c_str(), nullptr, 10);
}
}  // namespace

// The name becomes part of a file path, so it may hold no slash and may not start with a dot,
// which also rules out "..".
bool sim_valid_node_name(const std::string &name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> SimDomain::node_names() const {
  std::vector<std::string> out;
  for (const SimObject &o : domain.objects) {
    if (o.kind == "node") out.push_back(o.key);
  }
  return out;
}

// Looks up with find, since indexing the map would add an empty file for an unknown name.
SimFile *SimDomain::node_file(const std::string &name) {
  auto it = nodes.find(name);
  return it == nodes.end() ? nullptr : &it->second;
}

// This is the node object inside the node's own file, not the one in domain.cfg that lists the
// node. It is null when the name is unknown or the file has no such object.
SimObject *SimDomain::node_object(const std::string &name) {
  SimFile *f = node_file(name);
  return f ? f->find("node", name) : nullptr;
}

namespace {
// A node's file: read and checked; one that does not load is kept out (not
// loaded, so never written) with what is wrong in problems.  A node without
// a file has none yet: it is made on the first change.
void read_node_file(const std::string &path, const char *family, SimFile *f, std::vector<std::string> *problems) {
  if (!is_file(path)) {
    f->path = path;
    f->loaded = true;
    return;
  }
  std::string error;
  if (sim_read_file(path, f, &error) && sim_check_file(*f, family, &error)) return;
  problems->push_back(error);
  *f = SimFile();
  // The reset above dropped whatever was read before the error, and the path with it, so the path
  // is set again.
  f->path = path;
  f->loaded = false;
}
}  // namespace

// A bad directory, domain.cfg, sna_net.cfg or node name fails the whole load. A bad file of a
// single node only adds to problems, so the other nodes stay usable.
bool sim_load_domain(const std::string &dir, SimDomain *domain, std::string *error) {
  *domain = SimDomain();
  domain->dir = dir;
  if (!is_dir(dir)) {
    if (error) *error = dir + ": no such domain directory";
    return false;
  }
  if (!sim_read_file(dir + "/domain.cfg", &domain->domain, error)) return false;
  std::string net_path = dir + "/sna_net.cfg";
  if (is_file(net_path)) {
    if (!sim_read_file(net_path, &domain->net, error)) return false;
  } else {
    domain->net.path = net_path;
    domain->net.loaded = true;  // an empty list, written when servers are added
  }
  for (const SimObject &o : domain->domain.objects) {
    if (o.kind != "node") continue;
    if (!sim_valid_node_name(o.key)) {
      if (error) *error = dir + "/domain.cfg:" + std::to_string(o.line) + ": bad node name '" + o.key + "'";
      return false;
    }
    // Indexing creates the node's map entry even when its file does not load; node_file then
    // returns a file whose loaded is false, not null.
    read_node_file(dir + "/nodes/" + o.key + ".cfg", "node", &domain->nodes[o.key], &domain->problems);
    read_node_file(dir + "/tpload/" + o.key + ".cfg", "tpload", &domain->tpload[o.key], &domain->problems);
  }
  domain->loaded = true;
  return true;
}

namespace {
// Writes a new file readable by its owner only.
bool write_private(const std::string &path, const std::string &text) {
  // O_EXCL makes this fail if anything is already at the path, so an existing file is never
  // overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write may be interrupted or take only part of the text; the loop goes on from the bytes
    // done so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0 && ::close(fd) == 0;
}

// Removes a folder this code made, with its files and folders.
void remove_made_tree(const std::string &path) {
  DIR *d = ::opendir(path.c_str());
  if (d != nullptr) {
    // All names are collected before anything is removed, so the folder does not change while it
    // is being read.
    std::vector<std::string> names;
    while (dirent *e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    for (const std::string &n : names) {
      std::string p = path + "/" + n;
      struct stat st;
      // lstat does not follow links: a link to a folder is itself unlinked and the folder it
      // points to is left alone.
      if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        remove_made_tree(p);
      } else {
        ::unlink(p.c_str());
      }
    }
  }
  ::rmdir(path.c_str());
}
}  // namespace

std::vector<std::string> sim_domain_files(const std::string &dir) { return domain_files(dir); }

bool sim_copy_sample(const std::string &sample, const std::string &target, std::string *error) {
  // The copy is made in a folder of its own next to the target and renamed
  // into place whole: a copy that failed half-way is never taken for the
  // domain.  Its folders are the owner's only, and so are its files.
  std::size_t slash = target.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : target.substr(0, slash);
  if (!make_dirs(parent)) {
    if (error) *error = parent + ": cannot be made: " + std::strerror(errno);
    return false;
  }
  std::string tmpl = target + ".xombtmp-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a zero
  // byte.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    if (error) *error = target + ": cannot be made: " + std::strerror(errno);
    return false;
  }
  const std::string made = name.data();
  // The message is built before this is called, so the errno in it is still that of the failed
  // step and not of the clean-up.
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    remove_made_tree(made);
    return false;
  };
  // Both folders are made even if the sample lacks them, as write_private makes no folders.
  if (::mkdir((made + "/nodes").c_str(), 0700) != 0 || ::mkdir((made + "/tpload").c_str(), 0700) != 0)
    return fail(target + ": cannot be made: " + std::strerror(errno));
  std::string manifest = "version " + std::to_string(sample_version(sample)) + "\n";
  for (const std::string &rel : domain_files(sample)) {
    std::string text;
    if (!read_all(sample + "/" + rel, &text) || !write_private(made + "/" + rel, text))
      return fail(target + "/" + rel + ": cannot be copied from the sample");
    // The sum is of the same text that was just written, so an untouched copy matches it later.
    manifest += "file " + rel + " " + checksum(text) + "\n";
  }
  if (!write_private(made + "/.sample-manifest", manifest)) return fail(target + "/.sample-manifest: cannot be written");
  // A copy nobody changed, replaced by a newer sample: set aside, then gone.
  std::string aside;
  if (is_dir(target)) {
    // A folder cannot be renamed over one that has files in it, so the old copy moves away first
    // and is put back if the second rename fails.
    aside = made + ".old";
    if (::rename(target.c_str(), aside.c_str()) != 0) return fail(target + ": cannot be replaced: " + std::strerror(errno));
  }
  if (::rename(made.c_str(), target.c_str()) != 0) {
    const std::string why = target + ": cannot be made: " + std::strerror(errno);
    if (!aside.empty()) ::rename(aside.c_str(), target.c_str());
    return fail(why);
  }
  if (!aside.empty()) remove_made_tree(aside);
  return true;
}

// Returns the directory to load, or an empty string with error set. A newer sample that cannot be
// installed over an unchanged copy is no error: the target is returned all the same.
std::string sim_prepare_domain_dir(std::string *notice, std::string *error) {
  if (notice) notice->clear();
  const char *set = std::getenv("XOMBRELAY_DOMAIN");
  // A directory the user names is returned as it is: it is neither checked nor filled from the
  // sample here.
  if (set && *set) return set;
  const char *sample_env = std::getenv("XOMBRELAY_SAMPLE");
  std::string sample = (sample_env && *sample_env) ? sample_env : XOMB_SAMPLE_DIR;
  std::string base;
  const char *data = std::getenv("XDG_DATA_HOME");
  const char *home = std::getenv("HOME");
  // Only absolute paths count; a relative or empty XDG_DATA_HOME falls through to HOME.
  if (data && *data == '/') {
    base = std::string(data) + "/xombrelay";
  } else if (home && *home == '/') {
    base = std::string(home) + "/.local/share/xombrelay";
  } else {
    if (error) *error = "no usable HOME or XDG_DATA_HOME for the simulated domain";
    return "";
  }
  std::string target = base + "/domain";
  if (!is_dir(target)) {
    if (!is_dir(sample)) {
      if (error) *error = sample + ": the sample domain is missing";
      return "";
    }
    if (!sim_copy_sample(sample, target, error)) return "";
    return target;
  }
  // An existing copy: replace it by a newer sample unless it was changed.
  std::string manifest;
  long copied_version = 0;
  bool changed = false;
  if (read_all(target + "/.sample-manifest", &manifest)) {
    std::istringstream lines(manifest);
    std::string word, rel, sum;
    while (lines >> word) {
      if (word == "version") {
        lines >> copied_version;
      } else if (word == "file") {
        lines >> rel >> sum;
        std::string text;
        // A listed file that is gone counts as a change, just like one that was edited.
        if (!read_all(target + "/" + rel, &text) || checksum(text) != sum) changed = true;
      }
    }
    std::vector<std::string> now = domain_files(target);
    std::size_t listed = 0;
    // The version line comes first, so each file line has a newline before it to match. With 5
    // files listed, a node file added by hand makes 6 now, and the copy counts as changed although
    // all 5 sums still match.
    for (std::size_t at = manifest.find("\nfile "); at != std::string::npos; at = manifest.find("\nfile ", at + 1)) {
      ++listed;
    }
    if (now.size() != listed) changed = true;  // files added or removed
  } else {
    changed = true;  // not a copy this tool made
  }
  long newest = sample_version(sample);
  if (newest > copied_version) {
    if (!changed) {
      std::string ignored;
      if (sim_copy_sample(sample, target, &ignored)) return target;
    } else if (notice) {
      *notice = "A newer sample domain (version " + std::to_string(newest) + ") is in " + sample +
                "; the domain in " + target + " has changes of its own and is kept.";
    }
  }
  return target;
}

}  // namespace nofsim
