// The program as a process: its command line, its start-up failures and its
// signals.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"

namespace {
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with a shell prefix of environment settings and arguments.
Outcome run(const std::string &env, const std::string &args) {
  std::string out = build_path("tests/cli.out"), err = build_path("tests/cli.err");
  std::string cmd = env + " '" + std::string(XOMB_PROGRAM) + "' " + args + " >'" + out + "' 2>'" + err + "'";
  Outcome r;
  int s = std::system(cmd.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.out = read_text(out);
  r.err = read_text(err);
  return r;
}

// Whether a signal's bit is set in a line of a process's status ("SigCgt:"
// the signals it catches, "SigIgn:" those it ignores).
bool signal_bit(pid_t pid, const std::string &line, int signal) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string l;
  while (std::getline(in, l)) {
    if (l.rfind(line, 0) != 0) continue;
    const unsigned long long mask = std::strtoull(l.c_str() + line.size(), nullptr, 16);
    return (mask >> (signal - 1)) & 1;
  }
  return false;
}

// Polls cond every 10 ms for at most max_ms; returns cond().
bool poll_until(const std::function<bool()> &cond, int max_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string domain() {
  static std::string dir = copy_domain("cli");
  return "XOMBRELAY_DOMAIN='" + dir + "'";
}
}  // namespace

TEST(CommandLine, HelpAnywherePrintsTheUsageWithoutADisplay) {
  for (const char *args : {"-h", "-size big -h", "-bogus -h"}) {
    Outcome r = run("DISPLAY= " + domain(), args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    EXPECT_NE(r.out.find("Usage: xombrelay"), std::string::npos) << args;
    EXPECT_EQ(r.out.find("unknown option"), std::string::npos) << args;
  }
}

TEST(CommandLine, ALeftOverArgumentPrintsItsNameAndTheUsage) {
  Outcome r = run(domain(), "-bogus");
  EXPECT_EQ(r.status, 33) << r.err;
  EXPECT_NE(r.out.find("-bogus"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Usage: xombrelay"), std::string::npos);
  // -help prints only the usage.
  r = run(domain(), "-help");
  EXPECT_EQ(r.status, 33);
  EXPECT_EQ(r.out.find("-help"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Usage: xombrelay"), std::string::npos);
}

TEST(StartUp, MissingFilesEndWithCode165AndSayWhatIsMissing) {
  Outcome r = run(domain() + " UIDPATH=/nonexistent/%U", "");
  EXPECT_EQ(r.status, 165);
  EXPECT_NE(r.err.find("xombdlg.uid"), std::string::npos) << r.err;
  r = run(domain() + " XOMBRELAY_CATALOG=/nonexistent/sna.cat", "");
  EXPECT_EQ(r.status, 165);
  EXPECT_NE(r.err.find("/nonexistent/sna.cat"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Unable to start the Ombrelay tool"), std::string::npos) << r.err;
  r = run(domain() + " XOMBRELAY_CATALOG='" + build_path("tests/data/lacking.cat") + "'", "");
  EXPECT_EQ(r.status, 165);
  EXPECT_NE(r.err.find("lacks a message"), std::string::npos) << r.err;
}

// A display that cannot be opened: the failure line sends the user to the
// problem log, and the log holds a record that names the display.
TEST(StartUp, ADisplayThatCannotBeOpenedIsRecordedInTheProblemLog) {
  std::string log = build_path("tests/cli-display-problems.log");
  std::remove(log.c_str());
  Outcome r = run(domain() + " XOMBRELAY_PROBLEM_LOG='" + log + "' DISPLAY=:4242", "");
  EXPECT_EQ(r.status, 165);
  EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("check the error log"), std::string::npos) << r.err;
  std::string written = read_text(log);
  EXPECT_NE(written.find("PROBLEM 0x40020003/0"), std::string::npos) << "[" << written << "]";
  EXPECT_NE(written.find(":4242"), std::string::npos) << "[" << written << "]";
}

// What the README says: the simulated node software explains on standard
// error what it could not load, and the program goes on (with an empty domain
// when the domain's own files do not load, without the node whose file does
// not).
TEST(StartUp, ADomainThatDoesNotLoadIsExplainedOnStandardError) {
  std::string broken = copy_domain("cli-broken");
  std::string node_file = broken + "/nodes/branch.cfg";
  write_text(node_file, read_text(node_file) + "no_such_kind X\n");
  const int bad_line = [&] {
    int lines = 0;
    for (char c : read_text(node_file)) lines += c == '\n';
    return lines;
  }();
  struct Case {
    std::string domain;
    std::vector<std::string> said;
  } cases[] = {
      {build_path("tests/no-such-domain-folder"),
       {"xombrelay: the simulated domain could not be loaded: ", "no-such-domain-folder: no such domain directory"}},
      // A node's file that does not load: that node is left out, the others load.
      {broken,
       {"xombrelay: a node's file of the simulated domain does not load and is left as it is: ",
        "branch.cfg:" + std::to_string(bad_line) + ":"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.domain);
    std::string err = build_path("tests/cli-domain.err");
    std::remove(err.c_str());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("XOMBRELAY_DOMAIN", c.domain.c_str(), 1);
      std::FILE *f = std::freopen(err.c_str(), "w", stderr);
      if (f == nullptr) ::_exit(98);
      ::execl(XOMB_PROGRAM, "xombrelay", static_cast<char *>(nullptr));
      ::_exit(99);
    }
    std::string text;
    for (int i = 0; i < 100; ++i) {
      text = read_text(err);
      if (text.find(c.said[0]) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the program ended: " << text;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    for (const std::string &s : c.said) EXPECT_NE(text.find(s), std::string::npos) << s << " in [" << text << "]";
  }
}

TEST(Signals, TermDoesNotEndTheProgram) {
  std::string dir = copy_domain("cli-term");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XOMBRELAY_DOMAIN", dir.c_str(), 1);
    ::execl(XOMB_PROGRAM, "xombrelay", static_cast<char *>(nullptr));
    ::_exit(99);
  }
  // Once the program catches TERM, the first one makes it ignore TERM.
  int status = 0;
  EXPECT_TRUE(poll_until([&] { return signal_bit(child, "SigCgt:", SIGTERM); }, 10000)) << "TERM is not caught";
  ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the program ended early";
  ::kill(child, SIGTERM);
  EXPECT_TRUE(poll_until([&] { return signal_bit(child, "SigIgn:", SIGTERM); }, 10000)) << "TERM is not ignored after";
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "SIGTERM ended the program";
  ::kill(child, SIGTERM);  // a second one is ignored too (dropped when it is sent)
  EXPECT_TRUE(signal_bit(child, "SigIgn:", SIGTERM));
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0);
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
}
