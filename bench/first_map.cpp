// Times a program from its start to its first window on the screen.
//
//   first_map PROGRAM [ARGUMENTS...]
//
// Watches the root window of $DISPLAY for the first top-level window that is
// mapped (neither override-redirect nor of 100 pixels or fewer), starts the
// program, and prints the wall time from just before the
// start to that map, and the program's CPU time (user and system, from
// /proc, in clock ticks turned into milliseconds) at that moment.  The
// program is then ended (SIGKILL to its process id).  Exit status 1 when the
// program ended or 30 seconds passed before a window was mapped.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {
double cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) {
      stime = std::atol(f.c_str());
      break;
    }
  }
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: first_map PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fputs("first_map: no display\n", stderr);
    return 1;
  }
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    std::perror("first_map: exec");
    _exit(127);
  }
  if (pid < 0) {
    std::perror("first_map: fork");
    return 1;
  }
  int rc = 1;
  const int fd = ConnectionNumber(d);
  while (true) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.event == root) {
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        XWindowAttributes attributes{};
        XGetWindowAttributes(d, e.xmap.window, &attributes);
        // Helper windows (override-redirect ones, and the toolkit's tiny
        // ones) are not the program's first window.
        if (attributes.override_redirect || attributes.width * attributes.height <= 100) continue;
        std::printf("wall_ms %.2f\ncpu_ms %.1f\nwindow %dx%d\n", wall, cpu_ms(pid), attributes.width,
                    attributes.height);
        rc = 0;
        goto done;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "first_map: %s ended before a window was mapped\n", argv[1]);
      XCloseDisplay(d);
      return 1;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
      std::fputs("first_map: no window within 30 s\n", stderr);
      goto done;
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 5);
  }
done:
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(d);
  return rc;
}
