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

extern char **environ;

namespace {

struct Out {
  char *buffer;
  int size;
  int length;
};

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
    if (!first_word && column + 1 + word > width) {
      put(out, "\n", 1);
      put_repeated(out, ' ', hang);
      column = hang;
    } else if (!first_word) {
      put(out, " ", 1);
      ++column;
    }
    put(out, line + start, i - start);
    column += word;
    first_word = false;
    while (i < n && line[i] == ' ') ++i;
  }
  put(out, "\n", 1);
}

bool executable_file(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

const int kPrintTimeoutMs = 15000;

}  // namespace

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
  put_repeated(&out, '=', display_width(title, title_length));
  put(&out, "\n\n", 2);
  const char *p = text;
  while (*p) {
    const char *end = std::strchr(p, '\n');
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

bool xomhelp_find_lp(char *path, int path_size) {
  const char *search = std::getenv("PATH");
  if (!search) search = "/usr/bin:/bin";
  const char *p = search;
  while (true) {
    const char *end = std::strchr(p, ':');
    int n = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    char candidate[1024];
    int written = n == 0 ? std::snprintf(candidate, sizeof candidate, "./lp")
                         : std::snprintf(candidate, sizeof candidate, "%.*s/lp", n, p);
    if (written > 0 && written < static_cast<int>(sizeof candidate) && executable_file(candidate)) {
      if (written >= path_size) return false;
      std::snprintf(path, static_cast<std::size_t>(path_size), "%s", candidate);
      return true;
    }
    if (!end) return false;
    p = end + 1;
  }
}

XomHelpPrintResult xomhelp_print_topic(const char *title, const char *text, char *message, int message_size) {
  auto say = [&](const char *format, const char *detail) {
    if (message && message_size > 0) std::snprintf(message, static_cast<std::size_t>(message_size), format, detail);
  };
  char lp[1024];
  if (!xomhelp_find_lp(lp, sizeof lp)) {
    say("%sPrinting is not available on this system: there is no lp command.", "");
    return XOMHELP_PRINT_NO_PRINTER;
  }
  int size = XOMHELP_MAX_TEXT * 2 + 2 * XOMHELP_TITLE_SIZE + 16;
  char *document = static_cast<char *>(std::malloc(static_cast<std::size_t>(size)));
  if (!document) {
    say("%sPrinting failed: out of memory.", "");
    return XOMHELP_PRINT_FAILED;
  }
  int length = xomhelp_format_for_print(title, text, 72, document, size);

  // SIGCHLD stays blocked until lp has been waited for, so that no handler
  // of the program reaps it first; SIGPIPE, so that an lp that ends early
  // does not end the program.
  sigset_t block, old_mask, pending_before;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigaddset(&block, SIGPIPE);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  sigpending(&pending_before);

  int in_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  XomHelpPrintResult result = XOMHELP_PRINT_FAILED;
  char errors[512];
  int errors_length = 0;
  errors[0] = '\0';
  pid_t pid = -1;
  int spawn_error = 0;
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    spawn_error = errno;
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t child_mask;
    sigemptyset(&child_mask);
    posix_spawnattr_setsigmask(&attributes, &child_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char arg0[] = "lp";
    char *argv[] = {arg0, nullptr};
    spawn_error = posix_spawn(&pid, lp, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  if (err_pipe[1] >= 0) close(err_pipe[1]);

  bool timed_out = false;
  if (spawn_error == 0) {
    fcntl(in_pipe[1], F_SETFL, fcntl(in_pipe[1], F_GETFL) | O_NONBLOCK);
    int written = 0;
    bool err_open = true;
    long long deadline = now_ms() + kPrintTimeoutMs;
    while ((in_pipe[1] >= 0 || err_open) && !timed_out) {
      struct pollfd fds[2];
      int nfds = 0;
      int in_index = -1, err_index = -1;
      if (in_pipe[1] >= 0) {
        fds[nfds] = {in_pipe[1], POLLOUT, 0};
        in_index = nfds++;
      }
      if (err_open) {
        fds[nfds] = {err_pipe[0], POLLIN, 0};
        err_index = nfds++;
      }
      long long left = deadline - now_ms();
      if (left <= 0) {
        timed_out = true;
        break;
      }
      int ready = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(left));
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      if (in_index >= 0 && fds[in_index].revents) {
        ssize_t n = length > written ? write(in_pipe[1], document + written, static_cast<std::size_t>(length - written)) : 0;
        if (n > 0) written += static_cast<int>(n);
        if (written >= length || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          close(in_pipe[1]);
          in_pipe[1] = -1;
        }
      }
      if (err_index >= 0 && fds[err_index].revents) {
        char chunk[256];
        ssize_t n = read(err_pipe[0], chunk, sizeof chunk);
        if (n > 0) {
          int room = static_cast<int>(sizeof errors) - 1 - errors_length;
          int take = static_cast<int>(n) < room ? static_cast<int>(n) : room;
          if (take > 0) {
            std::memcpy(errors + errors_length, chunk, static_cast<std::size_t>(take));
            errors_length += take;
            errors[errors_length] = '\0';
          }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          err_open = false;
        }
      }
    }
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    if (timed_out) kill(pid, SIGKILL);
    int status = 0;
    pid_t waited;
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    char *newline = std::strchr(errors, '\n');
    if (newline) *newline = '\0';
    if (timed_out) {
      say("%sPrinting failed: lp did not finish in time.", "");
    } else if (waited < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      result = XOMHELP_PRINT_SENT;
      say("%sThe topic was sent to the printer.", "");
    } else if (WIFEXITED(status)) {
      char detail[600];
      std::snprintf(detail, sizeof detail, "lp ended with status %d%s%s", WEXITSTATUS(status),
                    errors[0] ? ": " : "", errors);
      say("Printing failed: %s.", detail);
    } else {
      say("%sPrinting failed: lp was stopped by a signal.", "");
    }
  } else {
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    say("Printing failed: lp could not be started: %s.", std::strerror(spawn_error));
  }
  if (err_pipe[0] >= 0) close(err_pipe[0]);
  std::free(document);

  // A SIGPIPE raised here is ours: take it before the old mask comes back.
  sigset_t pending_now;
  sigpending(&pending_now);
  if (sigismember(&pending_now, SIGPIPE) && !sigismember(&pending_before, SIGPIPE)) {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    struct timespec zero = {0, 0};
    sigtimedwait(&pipe_only, nullptr, &zero);
  }
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return result;
}
