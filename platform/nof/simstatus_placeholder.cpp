// PLACEHOLDER, to be replaced when the status indications are merged: the
// status indication of a changed resource is not sent yet, so this does
// nothing.
#include "platform/nof/simstatus.h"

namespace nofsim {
void status_changed(const std::string &, const std::string &, const std::string &) {}
}  // namespace nofsim
