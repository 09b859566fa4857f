// Status indications of the simulated node software: called after the state
// of one of a node's resources changed.
#ifndef SIMSTATUS_H
#define SIMSTATUS_H

#include <string>

namespace nofsim { void status_changed(const std::string &node, const std::string &kind, const std::string &name); }

#endif
