// Printing a topic: formatted for paper, handed to "lp" on its standard input.
// lp runs with fixed arguments; nothing read from a help volume reaches its
// command line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/help/xomhelp_store.h"

// Turns a help topic into plain text and pipes it to lp, and fetches manual pages by running man
// and collecting what it prints. Both paths look the program up on PATH and pass it to run_child,
// which feeds standard input and captures one output stream under a deadline for that exchange.
// Printed text is built through a bounded buffer that cuts what does not fit. Printing captures
// standard error, to quote it in its message; a manual page captures standard output and then
// removes the overstrikes in place.
extern char **environ;

namespace {

// The buffer belongs to the caller. length leaves out the terminator and stays at or below size -
// 1, so buffer[length] can always take the NUL.
struct Out {
  char *buffer;
  int size;
  int length;
};

// Stores what fits and drops the rest, so callers need no length checks. With size 10 and length
// 7, room is 2: of "abcd" only "ab" is kept and the NUL lands at index 9.
void put(Out *out, const char *bytes, int n) {
  int room = out->size - 1 - out->length;
  if (n > room) n = room;
  if (n > 0) {
    std::memcpy(out->buffer + out->length, bytes, static_cast<std::size_t>(n));
    out->length += n;
  }
  out->buffer[out->length] = '\0';
}

void put_repeated(Out *out, char c, int n) {
  for (int i = 0; i < n; ++i) put(out, &c, 1);
}

// Characters, not bytes, of a UTF-8 span.
int display_width(const char *s, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i) {
    // Continuation bytes have the bit pattern 10xxxxxx, so every other byte starts a character:
    // the two bytes of "é" count as 1.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++w;
  }
  return w;
}

// One line of the text, wrapped at width; continuation lines are indented
// like the line's own text (after its blanks and any "- " or "* ").
void put_wrapped(Out *out, const char *line, int n, int width) {
  int indent = 0;
  while (indent < n && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
  int hang = indent;
  // The hang + 1 < n test keeps the look-ahead inside the span, which may end in the middle of a
  // longer string.
  if (hang + 1 < n && (line[hang] == '-' || line[hang] == '*') && line[hang + 1] == ' ') hang += 2;
  int column = 0;
  int i = 0;
  put(out, line, indent);
  column = indent;
  i = indent;
  bool first_word = true;
  while (i < n) {
    int start = i;
    while (i < n && line[i] != ' ') ++i;
    int word = display_width(line + start, i - start);
    // The 1 is the blank before the word. At width 20, "  - printing topics now" reaches column 3,
    // 12, then 19; "now" would need 23, so it goes to a new line after 4 blanks.
    if (!first_word && column + 1 + word > width) {
      put(out, "\n", 1);
      put_repeated(out, ' ', hang);
      column = hang;
    } else if (!first_word) {
      put(out, " ", 1);
      ++column;
    }
    // A word wider than the line is written whole, not split. The blanks after it are skipped, so
    // a run of them prints as one and trailing ones vanish.
    put(out, line + start, i - start);
    column += word;
    first_word = false;
    while (i < n && line[i] == ' ') ++i;
  }
  put(out, "\n", 1);
}

bool executable_file(const char *path) {
  struct stat st;
  // Directories can pass the X_OK test as well, hence the check for a regular file.
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

long long now_ms() {
  struct timespec ts;
  // The monotonic clock keeps a deadline right when the system time is changed.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Applies to every run_child call, so to man as well as lp.
const int kPrintTimeoutMs = 15000;

}  // namespace

// Returns the number of bytes written without the NUL, at most out_size - 1, or 0 when there is no
// usable buffer. A null title or text counts as empty.
int xomhelp_format_for_print(const char *title, const char *text, int width, char *out_buffer, int out_size) {
  if (!out_buffer || out_size <= 0) return 0;
  Out out = {out_buffer, out_size, 0};
  out_buffer[0] = '\0';
  if (width < 20) width = 20;
  if (!title) title = "";
  if (!text) text = "";
  int title_length = static_cast<int>(std::strlen(title));
  put(&out, title, title_length);
  put(&out, "\n", 1);
  // The underline is measured in characters: a title "Café" of 5 bytes gets 4 signs.
  put_repeated(&out, '=', display_width(title, title_length));
  put(&out, "\n\n", 2);
  const char *p = text;
  while (*p) {
    const char *end = std::strchr(p, '\n');
    // n leaves out the newline, which is stepped over separately below. "a\n\nb" thus gives the
    // spans "a", "" and "b", and the empty one prints as a blank line.
    int n = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    if (n == 0) {
      put(&out, "\n", 1);
    } else {
      put_wrapped(&out, p, n, width);
    }
    p += n;
    if (*p == '\n') ++p;
  }
  return out.length;
}

namespace {

// The first executable called name in a directory of PATH.
bool find_on_path(const char *name, char *path, int path_size) {
  const char *search = std::getenv("PATH");
  if (!search) search = "/usr/bin:/bin";
  const char *p = search;
  while (true) {
    const char *end = std::strchr(p, ':');
    int n = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    char candidate[1024];
    // An empty PATH entry means the current directory, so "/usr/bin::/bin" tries "./name" second.
    int written = n == 0 ? std::snprintf(candidate, sizeof candidate, "./%s", name)
                         : std::snprintf(candidate, sizeof candidate, "%.*s/%s", n, p, name);
    // A candidate that was cut by snprintf would name another file, so it is passed over.
    if (written > 0 && written < static_cast<int>(sizeof candidate) && executable_file(candidate)) {
      // A match too long for the caller's buffer ends the search; later directories are not tried.
      if (written >= path_size) return false;
      std::snprintf(path, static_cast<std::size_t>(path_size), "%s", candidate);
      return true;
    }
    if (!end) return false;
    p = end + 1;
  }
}

// What running a child gave.
struct ChildRun {
  int spawn_error;  // errno of a failed start, else 0
  bool timed_out;   // killed after the time limit
  bool waited;      // false when its status was taken by someone else
  int status;       // from waitpid when waited
  // Counts the bytes stored, which can be fewer than the child wrote.
  int captured_length;
};

// Runs path with argv (and extra environment entries before the program's
// own), input on its standard input, and captures its standard output
// (capture_fd 1) or standard error (capture_fd 2) into captured, cut to
// captured_size - 1 bytes; the other goes to /dev/null.  SIGCHLD stays
// blocked until the child has been waited for, so that no handler of the
// program reaps it first; SIGPIPE, so that a child that ends before reading
// all its input does not end the program.
ChildRun run_child(const char *path, char *const argv[], const char *const *extra_env, const char *input,
                   int input_length, int capture_fd, char *captured, int captured_size) {
  ChildRun run = {0, false, false, 0, 0};
  // Done before anything can fail, so the caller can read captured as a string even when the start
  // fails.
  if (captured && captured_size > 0) captured[0] = '\0';
  sigset_t block, old_mask, pending_before;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigaddset(&block, SIGPIPE);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  // Remembers whether a SIGPIPE was already waiting, so that the cleanup at the end does not
  // swallow one that is not from here.
  sigpending(&pending_before);

  // The environment: the extra entries, then the program's own.
  int own = 0;
  while (environ[own]) ++own;
  int extra = 0;
  while (extra_env && extra_env[extra]) ++extra;
  // Only the array is allocated; its strings stay with their owners. The extra zeroed slot is the
  // null that ends the list.
  auto **envp = static_cast<char **>(std::calloc(static_cast<std::size_t>(own + extra + 1), sizeof(char *)));

  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  pid_t pid = -1;
  if (!envp) {
    run.spawn_error = ENOMEM;
  } else if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    run.spawn_error = errno;
  } else {
    for (int i = 0; i < extra; ++i) envp[i] = const_cast<char *>(extra_env[i]);
    for (int i = 0; i < own; ++i) envp[extra + i] = environ[i];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is set first, then the unwanted stream goes to /dev/null and the wanted one
    // to the pipe.
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_addopen(&actions, capture_fd == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], capture_fd == 1 ? 1 : 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t child_mask;
    // The child would otherwise inherit the blocked SIGCHLD and SIGPIPE. The mask takes effect
    // only with the flag set below.
    sigemptyset(&child_mask);
    posix_spawnattr_setsigmask(&attributes, &child_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // posix_spawn returns the error number itself instead of setting errno.
    run.spawn_error = posix_spawn(&pid, path, &actions, &attributes, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  std::free(envp);
  // The parent must drop its copies of the child's ends: while it held out_pipe[1], the read below
  // would never see end of file.
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  if (out_pipe[1] >= 0) close(out_pipe[1]);

  if (run.spawn_error == 0) {
    // A blocking write to a full pipe could wait on a child that is itself waiting for its output
    // to be read.
    fcntl(in_pipe[1], F_SETFL, fcntl(in_pipe[1], F_GETFL) | O_NONBLOCK);
    int written = 0;
    bool out_open = true;
    long long deadline = now_ms() + kPrintTimeoutMs;
    while (in_pipe[1] >= 0 || out_open) {
      struct pollfd fds[2];
      int nfds = 0;
      int in_index = -1, out_index = -1;
      if (in_pipe[1] >= 0) {
        fds[nfds] = {in_pipe[1], POLLOUT, 0};
        in_index = nfds++;
      }
      if (out_open) {
        fds[nfds] = {out_pipe[0], POLLIN, 0};
        out_index = nfds++;
      }
      // Worked out again on each turn, so interruptions and small transfers do not stretch the
      // limit.
      long long left = deadline - now_ms();
      if (left <= 0) {
        run.timed_out = true;
        break;
      }
      int ready = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(left));
      if (ready < 0 && errno != EINTR) break;
      // After a timeout or a signal the loop goes round again, and the check of left decides
      // whether time is up.
      if (ready <= 0) continue;
      if (in_index >= 0 && fds[in_index].revents) {
        // With nothing left to send n is 0, and the pipe is closed just below. The child needs
        // that close to see the end of its input; an empty input reaches it on the first ready
        // turn.
        ssize_t n = input_length > written
                        ? write(in_pipe[1], input + written, static_cast<std::size_t>(input_length - written))
                        : 0;
        if (n > 0) written += static_cast<int>(n);
        // A child that stops reading gives EPIPE here. That ends the input but is no failure by
        // itself; the exit status decides.
        if (written >= input_length || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          close(in_pipe[1]);
          in_pipe[1] = -1;
        }
      }
      if (out_index >= 0 && fds[out_index].revents) {
        char chunk[4096];
        ssize_t n = read(out_pipe[0], chunk, sizeof chunk);
        if (n > 0) {
          // Reading goes on when the buffer is full and the surplus is dropped, so the child does
          // not block on a full pipe. A buffer of 512 keeps 511 bytes.
          int room = captured ? captured_size - 1 - run.captured_length : 0;
          int take = static_cast<int>(n) < room ? static_cast<int>(n) : room;
          if (take > 0) {
            std::memcpy(captured + run.captured_length, chunk, static_cast<std::size_t>(take));
            run.captured_length += take;
            captured[run.captured_length] = '\0';
          }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          out_open = false;
        }
      }
    }
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    // Killing comes before waitpid, which would otherwise wait for a child that is still running.
    if (run.timed_out) kill(pid, SIGKILL);
    pid_t waited;
    do {
      waited = waitpid(pid, &run.status, 0);
    } while (waited < 0 && errno == EINTR);
    run.waited = waited == pid;
  } else if (in_pipe[1] >= 0) {
    close(in_pipe[1]);
  }
  if (out_pipe[0] >= 0) close(out_pipe[0]);

  // A SIGPIPE raised here is ours: take it before the old mask comes back.
  sigset_t pending_now;
  sigpending(&pending_now);
  if (sigismember(&pending_now, SIGPIPE) && !sigismember(&pending_before, SIGPIPE)) {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    struct timespec zero = {0, 0};
    // The zero timeout makes this a plain removal of the pending signal, without waiting.
    sigtimedwait(&pipe_only, nullptr, &zero);
  }
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return run;
}

bool manual_page_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == '+';
}

// "lp(1)" into "lp" and "1"; "lp" into "lp" and "".  False for anything else.
bool split_manual_page(const char *page, char *name, int name_size, char *section, int section_size) {
  int n = 0;
  while (page[n] && manual_page_char(page[n])) ++n;
  // A leading "-" could be read as an option. "/" is not a page character, so the name cannot be a
  // path.
  if (n == 0 || page[0] == '-' || page[0] == '.' || n >= name_size) return false;
  std::memcpy(name, page, static_cast<std::size_t>(n));
  name[n] = '\0';
  section[0] = '\0';
  if (page[n] == '\0') return true;
  if (page[n] != '(') return false;
  const char *s = page + n + 1;
  int m = 0;
  while (s[m] && ((s[m] >= '0' && s[m] <= '9') || (s[m] >= 'a' && s[m] <= 'z'))) ++m;
  // The ")" must end the string, so "lp(1)x" is refused. Sections such as "3p" pass; capitals do
  // not.
  if (m == 0 || m >= section_size || s[m] != ')' || s[m + 1] != '\0') return false;
  std::memcpy(section, s, static_cast<std::size_t>(m));
  section[m] = '\0';
  return true;
}

}  // namespace

bool xomhelp_find_lp(char *path, int path_size) { return find_on_path("lp", path, path_size); }

XomHelpPrintResult xomhelp_print_topic(const char *title, const char *text, char *message, int message_size) {
  // Every format takes exactly one string, so fixed messages start with "%s" and are given "".
  auto say = [&](const char *format, const char *detail) {
    if (message && message_size > 0) std::snprintf(message, static_cast<std::size_t>(message_size), format, detail);
  };
  char lp[1024];
  if (!xomhelp_find_lp(lp, sizeof lp)) {
    say("%sPrinting is not available on this system: there is no lp command.", "");
    return XOMHELP_PRINT_NO_PRINTER;
  }
  // Two title sizes cover the title and its underline; the doubled text leaves room for the
  // indents of wrapped lines. Anything beyond is cut by put.
  int size = XOMHELP_MAX_TEXT * 2 + 2 * XOMHELP_TITLE_SIZE + 16;
  char *document = static_cast<char *>(std::malloc(static_cast<std::size_t>(size)));
  if (!document) {
    say("%sPrinting failed: out of memory.", "");
    return XOMHELP_PRINT_FAILED;
  }
  int length = xomhelp_format_for_print(title, text, 72, document, size);
  char arg0[] = "lp";
  char *argv[] = {arg0, nullptr};
  char errors[512];
  // Without a file argument lp prints its standard input. Its standard error is captured for the
  // message.
  ChildRun run = run_child(lp, argv, nullptr, document, length, 2, errors, sizeof errors);
  std::free(document);
  // Only the first line of lp's complaint goes into the one-line message.
  char *newline = std::strchr(errors, '\n');
  if (newline) *newline = '\0';
  if (run.spawn_error) {
    say("Printing failed: lp could not be started: %s.", std::strerror(run.spawn_error));
    return XOMHELP_PRINT_FAILED;
  }
  if (run.timed_out) {
    say("%sPrinting failed: lp did not finish in time.", "");
    return XOMHELP_PRINT_FAILED;
  }
  // lp did start, so an exit status that could not be collected counts as sent, not as a failure.
  if (!run.waited || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)) {
    say("%sThe topic was sent to the printer.", "");
    return XOMHELP_PRINT_SENT;
  }
  if (WIFEXITED(run.status)) {
    char detail[600];
    std::snprintf(detail, sizeof detail, "lp ended with status %d%s%s", WEXITSTATUS(run.status),
                  errors[0] ? ": " : "", errors);
    say("Printing failed: %s.", detail);
  } else {
    say("%sPrinting failed: lp was stopped by a signal.", "");
  }
  return XOMHELP_PRINT_FAILED;
}

// Returns the length of the page's text in out, or -1 with out emptied when the page name is
// refused, man is not found or its run fails.
int xomhelp_manual_page(const char *page, int columns, char *out, int out_size) {
  if (!out || out_size <= 0) return -1;
  out[0] = '\0';
  char name[XOMHELP_NAME_SIZE];
  char section[16];
  if (!page || !split_manual_page(page, name, sizeof name, section, sizeof section)) return -1;
  char man[1024];
  if (!find_on_path("man", man, sizeof man)) return -1;
  if (columns < 20) columns = 20;
  if (columns > 200) columns = 200;
  char width[32];
  std::snprintf(width, sizeof width, "MANWIDTH=%d", columns);
  const char *env[] = {width, "MANPAGER=cat", "PAGER=cat", nullptr};
  char arg0[] = "man";
  char dashes[] = "--";
  // Without a section the name moves up and a null ends the list early: "man -- 1 lp" or "man --
  // lp".
  char *argv[] = {arg0, dashes, section[0] ? section : name, section[0] ? name : nullptr, nullptr};
  ChildRun run = run_child(man, argv, env, "", 0, 1, out, out_size);
  if (run.spawn_error || run.timed_out || run.captured_length == 0 ||
      (run.waited && !(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0))) {
    out[0] = '\0';
    return -1;
  }
  // Overstrikes ("c\bc" for bold, "_\bc" for underline) become the plain character.
  int j = 0;
  for (int i = 0; i < run.captured_length; ++i) {
    // A backspace steps back so that the next byte overwrites: "_\bx" stores "_", returns to 0 and
    // stores "x". j never passes i, so the work is done in place.
    if (out[i] == '\b') {
      if (j > 0) --j;
      continue;
    }
    out[j++] = out[i];
  }
  out[j] = '\0';
  return j;
}
