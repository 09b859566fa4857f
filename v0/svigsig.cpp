// Ignoring a signal.
#include <csignal>

#include "v0/v0.h"

// Sets the signal's disposition to SIG_IGN; returns 0, or -1 when sigaction fails.
int vsvig_signal_ignore(int signal_number) {
  struct sigaction action;
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return ::sigaction(signal_number, &action, nullptr);
}
