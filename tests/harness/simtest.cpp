/*
 * Makes scratch copies of a domain with shell commands, reads and writes small files, and runs the
 * event dispatch for tests through vpm_pump. The scratch paths tie the first group together:
 * copy_domain empties and refills the folder that scratch_path names, and remove_tree deletes a
 * path only when it lies below tests/domains. The two pumping helpers differ in what ends them, a
 * condition or a quiet spell.
 */
#include "tests/harness/simtest.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"

std::string scratch_path(const std::string &name) {
  // Each test binary has a folder of its own: ctest -j runs binaries side by
  // side, and two of them may well name a scratch domain alike.
  return build_path("tests/domains/" + std::string(program_invocation_short_name) + "/" + name);
}

std::string copy_domain(const std::string &name, const std::string &from) {
  std::string src = from.empty() ? source_path("sim") : from;
  std::string dir = scratch_path(name);
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -R '" + src + "/.' '" + dir + "/'";
  // The empty string is the only sign of a failed copy, so callers test for it.
  if (std::system(cmd.c_str()) != 0) return "";
  return dir;
}

void remove_tree(const std::string &dir) {
  if (dir.find("/tests/domains/") == std::string::npos) return;  // only what copy_domain made
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
}

void write_text(const std::string &path, const std::string &text) {
  std::string dir = path.substr(0, path.rfind('/'));
  std::string cmd = "mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) return;
  std::ofstream out(path);
  out << text;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool pump_until(const std::function<bool()> &cond, int max_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  // The condition is tried before the first pump and once more after the deadline, so input
  // dispatched by the last pump still counts.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return cond();
    vpm_pump(10);
  }
  return true;
}

void pump_idle(int max_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (vpm_pump(20) == 0) return;
  }
}
