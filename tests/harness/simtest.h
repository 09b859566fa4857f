// Helpers for tests over the simulated node software.
#ifndef SIMTEST_H
#define SIMTEST_H

#include <functional>
#include <string>

// A fresh copy of a domain directory (default: the sample in sim/) under the
// build tree (in a folder of the running test binary), removed by remove_tree.
// The scratch folder of that name for the running test binary.
std::string scratch_path(const std::string &name);
std::string copy_domain(const std::string &name, const std::string &from = "");
void remove_tree(const std::string &dir);
// Writes a file (creating its directories).
void write_text(const std::string &path, const std::string &text);
std::string read_text(const std::string &path);

// Dispatches the simulated node software's input until cond() holds or
// max_ms pass; returns cond().
bool pump_until(const std::function<bool()> &cond, int max_ms = 10000);
// Dispatches whatever is ready, for up to max_ms, until nothing arrives for 20 ms.
void pump_idle(int max_ms = 1000);

#endif
