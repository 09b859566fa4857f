// The scheduler hooks: the library's input sources are handed to the caller's
// event loop (the X toolkit's), or dispatched by vpm_pump without one.
#include <cerrno>
#include <poll.h>
#include <vector>

#include "nba.h"
#include "nbatest.h"

namespace {
// Keeps a list of input descriptors with their handlers and gets the handlers called in one of two
// ways. With an event loop installed, bind adds each input to it and on_input finds the handler by
// descriptor; without one, vpm_pump polls the descriptors itself. Both ways share the single
// Scheduler object.
struct Input {
  int fd;
  VPM_READ_PROC proc;
  void *client;
  unsigned long id;  // the event loop's id, 0 while not bound
};

struct Scheduler {
  void *app = nullptr;
  VPM_ADD_INPUT add = nullptr;
  VPM_REMOVE_INPUT remove = nullptr;
  int io_limit = 10;
  std::vector<Input> inputs;
};

Scheduler &sched() {
  static Scheduler s;
  return s;
}

constexpr unsigned long kReadMask = 1;  // XtInputReadMask

void on_input(void *client_data, int *source, unsigned long *) {
  (void)client_data;
  for (const Input &in : sched().inputs) {
    if (in.fd == *source) {
      // The handler may change the vector being walked, so the function returns straight after the
      // call.
      in.proc(in.fd, in.client);
      return;
    }
  }
}

void bind(Input &in) {
  Scheduler &s = sched();
  // Inputs may be registered before the loop is known; the id test keeps one that is already bound
  // from being added twice.
  if (s.add && in.id == 0) {
    in.id = s.add(s.app, in.fd, reinterpret_cast<void *>(kReadMask), on_input, nullptr);
  }
}
}  // namespace

void vpm_asm_use_xt_sched(void *app_context, VPM_ADD_INPUT add_input, VPM_REMOVE_INPUT remove_input) {
  Scheduler &s = sched();
  s.app = app_context;
  s.add = add_input;
  s.remove = remove_input;
  for (Input &in : s.inputs) bind(in);
}

void vpm_set_io_limit(int limit) { sched().io_limit = limit > 0 ? limit : 1; }
int vpm_get_io_limit() { return sched().io_limit; }

bool vpm_register_input(int fd, VPM_READ_PROC proc, void *client_data) {
  Scheduler &s = sched();
  for (const Input &in : s.inputs) {
    // Dispatch goes by descriptor, so a second handler for the same one is refused.
    if (in.fd == fd) return false;
  }
  s.inputs.push_back(Input{fd, proc, client_data, 0});
  // The element must be bound in its place in the vector, because bind stores the id in it.
  bind(s.inputs.back());
  return true;
}

void vpm_unregister_input(int fd) {
  Scheduler &s = sched();
  for (auto it = s.inputs.begin(); it != s.inputs.end(); ++it) {
    if (it->fd == fd) {
      // The loop must let go first: erasing the element loses the id.
      if (it->id != 0 && s.remove) s.remove(it->id);
      s.inputs.erase(it);
      return;
    }
  }
}

int vpm_pump(int timeout_ms) {
  Scheduler &s = sched();
  if (s.inputs.empty()) return 0;
  std::vector<pollfd> fds;
  // Polling uses a snapshot, so handlers can change s.inputs while the results are worked through.
  for (const Input &in : s.inputs) fds.push_back(pollfd{in.fd, POLLIN, 0});
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), timeout_ms);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return 0;
  int called = 0;
  for (const pollfd &p : fds) {
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      // The handler may unregister inputs: look the descriptor up again.
      for (const Input &in : s.inputs) {
        if (in.fd == p.fd) {
          // The copy stays valid if the handler erases its own entry, and the break below leaves
          // the changed vector at once.
          Input copy = in;
          copy.proc(copy.fd, copy.client);
          ++called;
          break;
        }
      }
    }
  }
  return called;
}

void nba_test_reset_scheduler() {
  Scheduler &s = sched();
  for (Input &in : s.inputs) {
    if (in.id != 0 && s.remove) s.remove(in.id);
  }
  s.inputs.clear();
  s.app = nullptr;
  s.add = nullptr;
  s.remove = nullptr;
  s.io_limit = 10;
}
