// The simulated domain's files under faults: two programs on one domain (the
// second only reads, follows what the first saved, and never writes), kills
// during saves, a save that fails (its change is not kept and its verb is
// refused), the modes a save keeps and the first-run copy of the sample.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simdomain.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simfile.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// NAP_DEFINE_LS_ROUTING (0x2046, 104 bytes): local LU at 12 (EBCDIC, 8),
// partner at 28 (EBCDIC, 17), link station at 94 (ASCII, 8); its delete
// (0x2047, 52 bytes) names the LU and partner at the same places.
Bytes ebcdic(const char *text, std::size_t n) {
  Bytes b(n, ' ');
  std::memcpy(b.data(), text, std::min(n, std::strlen(text)));
  nba_local_to_ebcdic(reinterpret_cast<char *>(b.data()), static_cast<NB_USHORT>(n));
  return b;
}
Bytes routing(NB_USHORT opcode, std::size_t size, const char *partner, const char *ls) {
  Bytes b(size, 0);
  std::memcpy(b.data(), &opcode, 2);
  Bytes lu = ebcdic("LUA", 8), p = ebcdic(partner, 17);
  std::copy(lu.begin(), lu.end(), b.begin() + 12);
  std::copy(p.begin(), p.end(), b.begin() + 28);
  if (ls != nullptr) {
    std::memset(b.data() + 94, ' ', 8);
    std::memcpy(b.data() + 94, ls, std::strlen(ls));
  }
  return b;
}
Bytes define_routing(const char *partner) { return routing(0x2046, 104, partner, "HOSTLS"); }

struct Rc {
  bool done;
  NB_USHORT primary;
  NB_ULONG secondary;
};
Rc other(const Bytes &block) {
  Rc rc{false, 0, 0};
  rc.done = nofsim::apply_as_other("central", 0, block, &rc.primary, &rc.secondary);
  return rc;
}

std::string central(const std::string &dir) { return read_text(dir + "/nodes/central.cfg"); }
unsigned mode_of(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
// The temporary files left in a folder.
std::vector<std::string> temporaries(const std::string &folder) {
  std::vector<std::string> out;
  if (DIR *d = ::opendir(folder.c_str())) {
    while (dirent *e = ::readdir(d))
      if (std::strstr(e->d_name, nofsim::kSimTemporaryMark) != nullptr) out.push_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

// This process lets the domain it had open go (as a program that ends): the
// node software is started over a folder that holds no domain.
void let_domain_go() {
  std::string error;
  EXPECT_FALSE(nofsim::reset(scratch_path("no-domain-here"), &error));
}

// Runs body in a child process (a second program); its exit status, 0 when
// every check there held.  The child reports what failed on stderr.
int in_child(const std::function<int()> &body) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A pipe a process waits on until the other writes a byte.
struct Gate {
  int fd[2];
  Gate() { EXPECT_EQ(::pipe(fd), 0); }
  ~Gate() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void open() { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
  bool wait() {
    char c;
    return ::read(fd[0], &c, 1) == 1;
  }
};

TEST(SimTwoPrograms, TheSecondOnlyReadsFollowsWhatTheFirstSavedAndNeverWrites) {
  const std::string dir = copy_domain("two-programs");
  ASSERT_TRUE(nofsim::reset(dir));
  Gate child_ready, change_saved, child_checked;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int failed = 0;
    if (!nofsim::reset(dir)) ::_exit(10);
    const std::string before = central(dir);
    // A change of its own is refused as a domain held by another administrator is.
    Rc rc = other(define_routing("APPN.MINE"));
    if (rc.done || rc.primary != 0x0100 || rc.secondary != 0x5514) failed |= 1;
    child_ready.open();
    change_saved.wait();
    // The first program's change is answered after it was saved: a change
    // of the same definition finds it defined.
    rc = other(define_routing("APPN.MINE"));
    const nofsim::SimFile *f = nofsim::engine().domain.node_file("central");
    const std::string seen = f ? nofsim::sim_format_file(*f) : "";
    if (seen.find("APPN.FIRST") == std::string::npos) failed |= 2;
    if (central(dir).find("APPN.MINE") != std::string::npos) failed |= 4;
    if (before.find("APPN.MINE") != std::string::npos) failed |= 8;
    child_checked.open();
    ::_exit(failed);
  }
  ASSERT_TRUE(child_ready.wait());
  Rc rc = other(define_routing("APPN.FIRST"));
  EXPECT_TRUE(rc.done) << std::hex << rc.primary << " " << rc.secondary;
  change_saved.open();
  ASSERT_TRUE(child_checked.wait());
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: its own change was not refused; 2: it did not follow the saved change; "
                                       "4, 8: it wrote the domain";
  EXPECT_NE(central(dir).find("APPN.FIRST"), std::string::npos);
  EXPECT_EQ(central(dir).find("APPN.MINE"), std::string::npos);
  // Once the first program is gone, the next one takes the domain.
  let_domain_go();
  EXPECT_EQ(in_child([&] {
              if (!nofsim::reset(dir)) return 10;
              return other(define_routing("APPN.NEXT")).done ? 0 : 1;
            }),
            0);
  EXPECT_NE(central(dir).find("APPN.NEXT"), std::string::npos);
  remove_tree(dir);
}

// Kills during the saves of two programs sharing the domain: the node's file
// is whole after every round (one program writes, through a file of its own).
TEST(SimTwoPrograms, KillsDuringSavesLeaveEveryFileWholeAndTheNextProgramCleansUp) {
  const std::string dir = copy_domain("kills");
  // A big node file, so that kills land inside writes.
  {
    std::string text = central(dir);
    for (int i = 0; i < 3000; ++i) text += "# padding line " + std::to_string(i) + " of a big file\n";
    write_text(dir + "/nodes/central.cfg", text);
  }
  ASSERT_TRUE(nofsim::reset(dir));
  const std::string start = central(dir);
  let_domain_go();
  for (int round = 0; round < 20; ++round) {
    // Two programs on the domain at once, both changing it, killed mid-way.
    pid_t writers[2];
    for (pid_t &pid : writers) {
      std::fflush(nullptr);
      pid = ::fork();
      if (pid == 0) {
        if (!nofsim::reset(dir)) ::_exit(10);
        for (unsigned i = 0;; ++i) {
          const std::string partner = "APPN.P" + std::to_string(i % 50);
          other(i % 2 ? routing(0x2047, 48, partner.c_str(), nullptr) : define_routing(partner.c_str()));
        }
      }
    }
    ::usleep(static_cast<useconds_t>(20000 + 7919 * round % 30000));
    for (pid_t pid : writers) {
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    nofsim::SimFile f;
    std::string error;
    EXPECT_TRUE(nofsim::sim_read_file(dir + "/nodes/central.cfg", &f, &error)) << "round " << round << ": " << error;
    EXPECT_NE(central(dir).find("node central\n"), std::string::npos) << "round " << round;
  }
  // The next program to take the domain removes what an unfinished write left.
  EXPECT_EQ(in_child([&] { return nofsim::reset(dir) ? 0 : 1; }), 0);
  ASSERT_TRUE(nofsim::reset(dir));
  EXPECT_TRUE(temporaries(dir + "/nodes").empty());
  EXPECT_NE(start.size(), 0u);
  remove_tree(dir);
}

TEST(SimSaves, AFailedSaveRefusesItsVerbAndKeepsNothingOfIt) {
  const std::string dir = copy_domain("failed-save");
  ASSERT_TRUE(nofsim::reset(dir));
  const std::string before = central(dir);
  nofsim::sim_test_fail_before_rename = true;
  Rc rc = other(define_routing("APPN.LOST"));
  nofsim::sim_test_fail_before_rename = false;
  EXPECT_FALSE(rc.done);
  EXPECT_EQ(rc.primary, 0x03F0) << "refused as unsuccessful";
  EXPECT_EQ(rc.secondary, 0x7FF70000u) << "not saved";
  EXPECT_EQ(central(dir), before);
  EXPECT_TRUE(temporaries(dir + "/nodes").empty());
  // The next, unrelated change is saved without it.
  rc = other(define_routing("APPN.KEPT"));
  EXPECT_TRUE(rc.done);
  EXPECT_NE(central(dir).find("APPN.KEPT"), std::string::npos);
  EXPECT_EQ(central(dir).find("APPN.LOST"), std::string::npos) << "the refused change came back";
  const nofsim::SimFile *f = nofsim::engine().domain.node_file("central");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(nofsim::sim_format_file(*f).find("APPN.LOST"), std::string::npos) << "kept in memory";
  remove_tree(dir);
}

TEST(SimSaves, AFileKeepsItsModeAndOneWithASecretIsNeverReadableByOthers) {
  const std::string dir = copy_domain("modes");
  const std::string path = dir + "/domain.cfg";
  nofsim::SimFile f;
  std::string error;
  ASSERT_TRUE(nofsim::sim_read_file(path, &f, &error)) << error;
  struct Case {
    unsigned before, asked, after;
  } cases[] = {
      {0640, 0644, 0640},  // a mode of its own is kept
      {0600, 0644, 0600},
      {0644, 0600, 0600},  // a password in it: others lose their rights
      {0664, 0600, 0600},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    ASSERT_TRUE(nofsim::sim_write_file(f, &error, c.asked)) << error;
    EXPECT_EQ(mode_of(path), c.after) << std::oct << c.before << " " << c.asked;
  }
  remove_tree(dir);
}

TEST(SimDomain, TheFirstRunCopyIsPrivateAndAFailedCopyLeavesNothing) {
  const std::string root = scratch_path("private-copy");
  remove_tree(root);
  const std::string sample = copy_domain("private-copy/sample");
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  ::setenv("XOMBRELAY_SAMPLE", sample.c_str(), 1);
  ::unsetenv("XOMBRELAY_DOMAIN");
  // A sample file that cannot be read: nothing is made.
  const std::string broken = sample + "/nodes/broken.cfg";
  ASSERT_EQ(::symlink("/nonexistent/nowhere", broken.c_str()), 0);
  std::string notice, error;
  EXPECT_EQ(nofsim::sim_prepare_domain_dir(&notice, &error), "");
  EXPECT_FALSE(error.empty());
  struct stat st;
  EXPECT_NE(::stat((root + "/data/xombrelay/domain").c_str(), &st), 0) << "a half copy was kept";
  EXPECT_TRUE(temporaries(root + "/data/xombrelay").empty());
  ::unlink(broken.c_str());
  // A whole copy: folders 0700, files 0600.
  const std::string dir = nofsim::sim_prepare_domain_dir(&notice, &error);
  ASSERT_EQ(dir, root + "/data/xombrelay/domain") << error;
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir + "/nodes"), 0700u);
  EXPECT_EQ(mode_of(dir + "/domain.cfg"), 0600u);
  EXPECT_EQ(mode_of(dir + "/nodes/central.cfg"), 0600u);
  EXPECT_EQ(read_text(dir + "/nodes/central.cfg"), read_text(sample + "/nodes/central.cfg"));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XOMBRELAY_SAMPLE");
  remove_tree(root);
}

}  // namespace

// ---------------------------------------------------------------- the control channel
namespace {

// A client of the control channel in this process (non-blocking).
int control_client(const std::string &path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
// What came back on a client until n lines did (or 5 seconds passed).
std::string replies(int fd, std::size_t lines) {
  std::string got;
  pump_until(
      [&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n')) >= lines;
      },
      5000);
  return got;
}

class ControlChannel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = build_path("tests/simfiles-control.sock");
    ::unlink(path_.c_str());
    ::setenv("XOMBRELAY_SIM_CONTROL", path_.c_str(), 1);
    nofsim::start_control_channel();
    ::unsetenv("XOMBRELAY_SIM_CONTROL");
  }
  void SetUp() override {
    dir_ = copy_domain("control");
    ASSERT_TRUE(nofsim::reset(dir_));
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    remove_tree(dir_);
  }
  static std::string path_;
  std::string dir_;
};
std::string ControlChannel::path_;

}  // namespace

TEST_F(ControlChannel, CommandsAreParsedStrictlyAndNeverWriteAFileTheLoaderRefuses) {
  struct Case {
    const char *command, *reply;
  } cases[] = {
      {"gone maybe", "error usage: gone [on|off]"},
      {"release -1", "error usage: release [count]"},
      {"release 4294967297", "error usage: release [count]"},
      {"hold 0x10000", "error bad opcode"},
      {"hold -0xF001", "error bad opcode"},
      {"rc 0x1F005 0x0200 0x5544", "error usage: rc <opcode> <primary> <secondary> [target] [occurrence]"},
      {"rc 0xF005 0x10200 0x5544", "error usage: rc <opcode> <primary> <secondary> [target] [occurrence]"},
      {"split 0x2107 -3", "error usage: split <opcode> <n>"},
      {"split 0x2107 +3", "error usage: split <opcode> <n>"},
      {"state central ls HOSTLS bogus", "error a state it cannot take"},
      {"state central ls NOSUCH active", "error no such resource"},
      {"state central ls HOSTLS inactive", "ok"},
  };
  const std::string before = central(dir_);
  for (const Case &c : cases) EXPECT_EQ(nofsim::control(c.command), c.reply) << c.command;
  EXPECT_EQ(nofsim::held_count(), 0u);
  // A change saved after them writes a file the next start takes.
  EXPECT_TRUE(other(define_routing("APPN.AFTER")).done);
  std::string error;
  EXPECT_TRUE(nofsim::reset(dir_, &error)) << error;
  EXPECT_EQ(central(dir_).find("bogus"), std::string::npos);
  EXPECT_NE(before.size(), 0u);
}

TEST_F(ControlChannel, AClientThatNeverReadsIsDroppedAndTheRestOfATooLongLineIsNotCarriedOut) {
  // A client that sends and never reads: the node software goes on.
  int mute = control_client(path_);
  ASSERT_GE(mute, 0);
  std::string burst;
  for (int i = 0; i < 200; ++i) burst += "ping\n";
  for (int i = 0; i < 2000; ++i) {
    if (::send(mute, burst.data(), burst.size(), MSG_NOSIGNAL) < 0) break;
    pump_idle(1);
  }
  pump_idle(200);
  // Gone while its replies are on their way: no SIGPIPE ends this process.
  ::close(mute);
  pump_idle(100);

  int fd = control_client(path_);
  ASSERT_GE(fd, 0);
  std::string line(70000, 'x');
  line += " hold 0xF001\nping\n";
  ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
  EXPECT_EQ(replies(fd, 2), "error line too long\nok pong\n");
  EXPECT_EQ(nofsim::control("ping"), "ok pong");
  ::close(fd);
}
