// The problem log, the trace control block and the assertion routine.
//
// Each record is one line appended to the log file:
//   2026-12-19T02:33:48 pid 4711 EXCEPTION 0x40020002/5 0x2107 | 0x0200 | 0x00005542
//   2026-12-19T02:33:48 pid 4711 ASSERT vappn/ntlavl.cpp:120 !AVL_IN_TREE(*node)
// Records are also kept in memory (the newest ones) for the test hooks.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "nba.h"
#include "nbatest.h"

namespace {
unsigned char trace_control_block[NBA_PTRC_SIZE];
std::vector<NbaRecord> &kept() {
  static std::vector<NbaRecord> records;
  return records;
}
constexpr std::size_t kMaxKept = 10000;

std::string &log_path_storage() {
  static std::string path;
  return path;
}

void make_parent_dirs(const std::string &path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') {
      std::string dir = path.substr(0, i);
      ::mkdir(dir.c_str(), 0700);
    }
  }
}

// Opens the log for appending.  A file this program creates is made 0600;
// what is there already keeps its mode (it may be a device such as
// /dev/null, or a file the administrator set up), and a symbolic link is not
// followed.  -1 when there is nowhere to write.
int open_log(const char *path) {
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path, flags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == ENOENT) {
    make_parent_dirs(path);
    fd = ::open(path, flags | O_CREAT | O_EXCL, 0600);
  }
  if (fd >= 0) {
    ::fchmod(fd, 0600);  // ours: whatever the mask
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path, flags);
}

void append_line(const std::string &line) {
  const char *path = nba_pd_log_path();
  if (*path == '\0') return;  // the log is best effort; the record stays in memory
  int fd = open_log(path);
  if (fd < 0) return;
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// A folder of this user's own under /tmp for the log when there is no home:
// made 0700, and taken only when it is a real folder of this user's with no
// rights for others ("" when not).
std::string private_tmp_folder() {
  char name[64];
  nb_sprintf(name, sizeof name, "/tmp/xombrelay-%u", static_cast<unsigned>(::getuid()));
  ::mkdir(name, 0700);
  struct stat st;
  if (::lstat(name, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0077) != 0)
    return "";
  return name;
}

std::string stamp() {
  char buf[64];
  std::time_t now = std::time(nullptr);
  struct tm tmv;
  ::localtime_r(&now, &tmv);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tmv);
  char out[96];
  nb_sprintf(out, sizeof out, "%s pid %ld", buf, static_cast<long>(::getpid()));
  return out;
}

void keep(NbaRecord record) {
  auto &k = kept();
  if (k.size() >= kMaxKept) k.erase(k.begin());
  k.push_back(std::move(record));
}

// Formats the values of a kinds text; unknown kinds end the list.
std::string format_values(const char *kinds, va_list args) {
  std::string out;
  const char *p = kinds ? kinds : "";
  int count = 0;
  while (*p && count < 16) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char word[8];
    std::size_t n = 0;
    while (*p && *p != ' ' && *p != '\t') {
      if (n < sizeof word - 1) word[n++] = *p;
      ++p;
    }
    word[n] = '\0';
    char text[600];
    text[0] = '\0';
    if (std::strcmp(word, "s") == 0) {
      const char *s = va_arg(args, const char *);
      nb_sprintf(text, sizeof text, "%.512s", s ? s : "(null)");
    } else if (std::strcmp(word, "i") == 0) {
      nb_sprintf(text, sizeof text, "%u", static_cast<unsigned>(va_arg(args, int)) & 0xFFFFu);
    } else if (std::strcmp(word, "x") == 0) {
      nb_sprintf(text, sizeof text, "0x%4.4x", static_cast<unsigned>(va_arg(args, int)) & 0xFFFFu);
    } else if (std::strcmp(word, "l") == 0) {
      nb_sprintf(text, sizeof text, "%u", static_cast<unsigned>(va_arg(args, NB_ULONG)));
    } else if (std::strcmp(word, "lx") == 0) {
      nb_sprintf(text, sizeof text, "0x%8.8x", static_cast<unsigned>(va_arg(args, NB_ULONG)));
    } else if (std::strcmp(word, "c") == 0) {
      nb_sprintf(text, sizeof text, "%c", static_cast<char>(va_arg(args, int)));
    } else if (std::strcmp(word, "b") == 0) {
      nb_sprintf(text, sizeof text, "%2.2x", static_cast<unsigned>(va_arg(args, int)) & 0xFFu);
    } else if (std::strcmp(word, "ca") == 0 || std::strcmp(word, "cs") == 0 ||
               std::strcmp(word, "ea") == 0 || std::strcmp(word, "es") == 0) {
      std::size_t length = static_cast<NB_USHORT>(va_arg(args, int));
      const char *array = va_arg(args, const char *);
      if (length > 512) length = 512;
      char copy[513];
      if (array) {
        std::memcpy(copy, array, length);
      } else {
        std::memset(copy, 0, length);
      }
      if (word[0] == 'e') nba_ebcdic_to_local(copy, static_cast<NB_USHORT>(length));
      std::size_t len = 0;
      while (len < length && copy[len] != '\0') ++len;
      if (word[1] == 's') {
        while (len > 0 && copy[len - 1] == ' ') --len;
      }
      for (std::size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(copy[i]);
        if (c < 0x20 || c == 0x7F) copy[i] = '?';  // keep the record on one line
      }
      copy[len] = '\0';
      nb_sprintf(text, sizeof text, "%s", copy);
    } else {
      break;
    }
    if (count > 0) out += " | ";
    out += text;
    ++count;
  }
  return out;
}

void record(NbaRecordKind kind, NB_ULONG code, NB_ULONG subcode, const char *kinds, va_list args) {
  NbaRecord r{kind, code, subcode, format_values(kinds, args), "", 0};
  char head[64];
  nb_sprintf(head, sizeof head, " %s 0x%8.8x/%u ", kind == NbaRecordKind::problem ? "PROBLEM" : "EXCEPTION",
             static_cast<unsigned>(code), static_cast<unsigned>(subcode));
  append_line(stamp() + head + r.args);
  keep(std::move(r));
}
}  // namespace

unsigned char *ptrc = trace_control_block;

const char *nba_pd_log_path() {
  std::string &path = log_path_storage();
  if (path.empty()) {
    const char *env = std::getenv("XOMBRELAY_PROBLEM_LOG");
    if (env && *env) {
      path = env;
    } else {
      const char *state = std::getenv("XDG_STATE_HOME");
      const char *home = std::getenv("HOME");
      if (state && *state == '/') {
        path = std::string(state) + "/xombrelay/problems.log";
      } else if (home && *home == '/') {
        path = std::string(home) + "/.local/state/xombrelay/problems.log";
      } else {
        const std::string folder = private_tmp_folder();
        path = folder.empty() ? "" : folder + "/problems.log";
      }
    }
  }
  return path.c_str();
}

void nba_pd_print_problem(NB_ULONG code, NB_ULONG subcode, const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  record(NbaRecordKind::problem, code, subcode, kinds, args);
  va_end(args);
}

void nba_pd_print_exception(NB_ULONG code, NB_ULONG subcode, const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  record(NbaRecordKind::exception, code, subcode, kinds, args);
  va_end(args);
}

void v0_assert(const char *file, NB_ULONG line, const char *expression) {
  char text[768];
  nb_sprintf(text, sizeof text, " ASSERT %.300s:%u %.400s", file ? file : "?",
             static_cast<unsigned>(line), expression ? expression : "");
  append_line(stamp() + text);
  keep(NbaRecord{NbaRecordKind::assertion, 0, 0, expression ? expression : "", file ? file : "", line});
}

std::vector<NbaRecord> nba_test_take_records() {
  std::vector<NbaRecord> out;
  out.swap(kept());
  return out;
}

const std::vector<NbaRecord> &nba_test_peek_records() { return kept(); }

void nba_test_set_ptrc_byte16(unsigned char value) { trace_control_block[16] = value; }

void nba_test_forget_log_path() { log_path_storage().clear(); }
