// The fatal ends of the program: the box that each exit code shows over the
// main window, the exit status once it is acknowledged, and the status when
// no window can show a box; and node-window mode without a node.
//
// An exit ends the program for good, so each case runs it in a child process
// of its own: the child starts the program, provokes the end, acknowledges
// the box from a timer (the program waits for it in a loop of its own) and
// writes what it saw to a report file; the test reads the report and the
// child's exit status.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/callocfail.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
// ---------------------------------------------------------------- the report
// One value per line as "key=value", line feeds written as "\n".
std::map<std::string, std::string> *g_report = nullptr;
void put(const std::string &key, const std::string &value) { (*g_report)[key] = value; }
void put(const std::string &key, long value) { put(key, std::to_string(value)); }

void write_report(const std::string &path) {
  std::ofstream out(path);
  for (const auto &kv : *g_report) {
    std::string v;
    for (char c : kv.second) v += c == '\n' ? std::string("\\n") : std::string(1, c);
    out << kv.first << "=" << v << "\n";
  }
}

std::map<std::string, std::string> read_report(const std::string &path) {
  std::map<std::string, std::string> r;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string v;
    for (std::size_t i = eq + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        v += '\n';
        ++i;
      } else {
        v += line[i];
      }
    }
    r[line.substr(0, eq)] = v;
  }
  return r;
}

// ---------------------------------------------------------------- in the child
// The text the box of the exit should show, from the exit globals.
std::string (*g_expected)() = nullptr;

// Acknowledges the box over the main window once it shows, noting it first.
void acknowledge(XtPointer, XtIntervalId *) {
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  const Box b = main ? box_of(main) : Box{};
  if (!b.open) {
    XtAppAddTimeOut(gvga_app_context, 50, acknowledge, nullptr);
    return;
  }
  put("box.type", b.type == VGA_BOX_ERROR ? "error" : b.type == VGA_BOX_INFO ? "information" : "question");
  put("box.help", b.help);
  put("box.text", b.text);
  if (g_expected) put("box.expected", g_expected());
  app_press(XmMessageBoxGetChild(main->modal_dlg.dialog, XmDIALOG_OK_BUTTON));
}

struct Steps {
  std::string domain;                       // "" the sample
  bool client_server = true;                // the installation at start
  std::function<void()> before_start;       // scripts, failures to come
  std::function<void()> after_start;        // before the build runs
  std::function<void()> after_build;        // the end to provoke
  std::string (*expected)() = nullptr;      // the text of the box
};

int child(const Steps &s, const std::string &report_path) {
  std::map<std::string, std::string> report;
  g_report = &report;
  g_expected = s.expected;
  ::setenv("XOMBRELAY_CLIENT_SERVER", s.client_server ? "1" : "0", 1);
  if (s.before_start) s.before_start();
  const int started = app_start({}, s.domain);
  put("started", started);
  if (started) {
    if (s.after_start) s.after_start();
    app_run_until([] { return gvga_build_ended != 0; }, 15000);
    put("built", gvga_build_ended ? 1 : 0);
    if (s.after_build && gvga_exit_code == 0) s.after_build();
    app_run_until([] { return gvga_exit_code != 0; }, 5000);
    put("realised", gvga_main_dialog && XtIsRealized(gvga_main_dialog->shell) ? 1 : 0);
  }
  put("code", gvga_exit_code);
  put("subcode", static_cast<long>(gvga_exit_subcode));
  put("file", gvga_exit_file ? gvga_exit_file : "");
  if (gvga_app_context) XtAppAddTimeOut(gvga_app_context, 50, acknowledge, nullptr);
  const int status = app_finish();
  put("status", status);
  std::string records;
  for (const NbaRecord &r : take_records()) {
    char t[48];
    if (r.kind == NbaRecordKind::assertion) {
      records += "assert " + r.args + ";";
    } else {
      std::snprintf(t, sizeof t, "%s %x/%u ", r.kind == NbaRecordKind::problem ? "problem" : "exception",
                    static_cast<unsigned>(r.code), static_cast<unsigned>(r.subcode));
      records += t + r.args + ";";
    }
  }
  put("records", records);
  write_report(report_path);
  return status;
}

// ---------------------------------------------------------------- in the test
struct Ended {
  int status = -1;  // the child's exit status, -1 when it did not exit
  std::map<std::string, std::string> report;
  const std::string &operator[](const std::string &key) { return report[key]; }
};

Ended run_in_child(const std::string &name, const Steps &s) {
  const std::string path = build_path("tests/fatal-" + name + ".report");
  ::unlink(path.c_str());
  Ended e;
  pid_t pid = ::fork();
  if (pid < 0) return e;
  if (pid == 0) ::_exit(child(s, path));
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) e.status = WEXITSTATUS(status);
  e.report = read_report(path);
  return e;
}

// The sample domain without any node.
std::string domain_without_nodes() {
  std::string dir = copy_domain("fatal-no-nodes");
  std::ifstream in(dir + "/domain.cfg");
  std::stringstream kept;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("node ", 0) == 0 || line.rfind("    node = ", 0) == 0) continue;
    kept << line << "\n";
  }
  in.close();
  std::ofstream(dir + "/domain.cfg") << kept.str();
  return dir;
}

std::string fatal_606() {
  return box_text(VMSG(606), "s i", gvga_exit_file, static_cast<int>(gvga_exit_line));
}
std::string verb_227() {
  return box_text(VMSG(227), "x s i", static_cast<int>(gvga_exit_subcode), gvga_exit_file,
                  static_cast<int>(gvga_exit_line));
}
std::string open_610() { return box_text(VMSG(610), ""); }
std::string no_node_1486() { return box_text(VMSG(1486), ""); }
}  // namespace

// No memory once the main window is up: box 606 names the source position,
// the problem log has the record, and OK ends the run with status 0.
TEST(FatalExit, NoMemoryShowsBox606ThenEndsWithStatus0) {
  Steps s;
  s.after_build = [] {
    calloc_fail_size(sizeof(VGA_ABOUT_DESC));
    vga_display_about_box(gvga_main_dialog);
    calloc_fail_none();
  };
  s.expected = fatal_606;
  Ended e = run_in_child("memory", s);
  ASSERT_EQ(e["started"], "1");
  EXPECT_EQ(e["code"], "1");
  EXPECT_EQ(e["box.type"], "error");
  EXPECT_EQ(e["box.help"], "fatalerror");
  EXPECT_FALSE(e["box.text"].empty());
  EXPECT_EQ(e["box.text"], e["box.expected"]);
  EXPECT_NE(e["box.text"].find("vgadgutl"), std::string::npos) << e["box.text"];
  EXPECT_NE(e["records"].find("problem 40020001/0 " + e["file"] + " | "), std::string::npos) << e["records"];
  EXPECT_EQ(e.status, 0);
}

// No memory for the first window: nothing can show a box, so the code itself
// is the exit status.
TEST(FatalExit, NoMemoryBeforeTheWindowEndsWithStatus1) {
  Steps s;
  s.before_start = [] { calloc_fail_size(sizeof(VGA_SYSW_DESC)); };
  Ended e = run_in_child("memory-early", s);
  EXPECT_EQ(e["started"], "0");
  EXPECT_EQ(e["code"], "1");
  EXPECT_EQ(e.report.count("box.text"), 0u) << "a box was shown: " << e["box.text"];
  EXPECT_NE(e["records"].find("problem 40020001/0 "), std::string::npos) << e["records"];
  EXPECT_EQ(e.status, 1);
}

// A query of the build answered with return codes it does not expect: box
// 227 names the verb and the source position; OK ends with status 0.
TEST(FatalExit, AnUnexpectedVerbResultShowsBox227ThenEndsWithStatus0) {
  Steps s;
  s.before_start = [] { nofsim::script_rc(NAP_QUERY_CPIC_SIDE_INFO, VGA_RC_STATE_CHECK, 0x00009999, "", 1); };
  s.expected = verb_227;
  Ended e = run_in_child("verb", s);
  ASSERT_EQ(e["started"], "1");
  EXPECT_EQ(e["code"], "164");
  EXPECT_EQ(e["subcode"], std::to_string(NAP_QUERY_CPIC_SIDE_INFO));
  EXPECT_EQ(e["box.type"], "error");
  EXPECT_EQ(e["box.help"], "fatalerror");
  EXPECT_FALSE(e["box.text"].empty());
  EXPECT_EQ(e["box.text"], e["box.expected"]);
  char opcode[16];
  std::snprintf(opcode, sizeof opcode, "0x%4.4x", static_cast<unsigned>(NAP_QUERY_CPIC_SIDE_INFO));
  EXPECT_NE(e["box.text"].find(opcode), std::string::npos) << e["box.text"];
  EXPECT_EQ(e.status, 0);
}

// The domain configuration file cannot be opened for a reason the program
// does not expect: box 610, without arguments; OK ends with status 0.
TEST(FatalExit, AFailedFileOpenShowsBox610ThenEndsWithStatus0) {
  Steps s;
  s.before_start = [] { nofsim::script_rc(NAP_OPEN_FILE, VGA_RC_STATE_CHECK, 0x00009999, "", 1); };
  s.expected = open_610;
  Ended e = run_in_child("open", s);
  ASSERT_EQ(e["started"], "1");
  EXPECT_EQ(e["code"], "164");
  EXPECT_EQ(e["subcode"], std::to_string(NAP_OPEN_FILE));
  EXPECT_EQ(e["box.type"], "error");
  EXPECT_EQ(e["box.help"], "fatalerror");
  EXPECT_FALSE(e["box.text"].empty());
  EXPECT_EQ(e["box.text"], e["box.expected"]);
  EXPECT_EQ(e.status, 0);
}

// Node-window mode that finds no node once the installation has become a
// client/server one: box 1486, then status 0.
TEST(FatalExit, NoNodeInAClientServerInstallationShowsBox1486ThenEndsWithStatus0) {
  Steps s;
  s.domain = domain_without_nodes();
  s.client_server = false;
  s.after_start = [] { ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1); };
  s.expected = no_node_1486;
  Ended e = run_in_child("no-node", s);
  ASSERT_EQ(e["started"], "1");
  EXPECT_EQ(e["built"], "1");
  EXPECT_EQ(e["code"], "166");
  EXPECT_EQ(e["box.type"], "error");
  EXPECT_EQ(e["box.help"], "fatalerror");
  EXPECT_FALSE(e["box.text"].empty());
  EXPECT_EQ(e["box.text"], e["box.expected"]);
  EXPECT_EQ(e.status, 0);
}

// Node-window mode always has its own node: an empty node list is a broken
// invariant, reported, and the program keeps its placeholder window.
TEST(FatalExit, NoNodeInNodeWindowModeIsReportedAndTheProgramGoesOn) {
  Steps s;
  s.domain = domain_without_nodes();
  s.client_server = false;
  s.after_build = [] {
    put("running", gvga_exit_code == 0 && gvga_main_dialog && gvga_main_dialog->displayed ? 1 : 0);
    vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);  // as a confirmed exit
  };
  Ended e = run_in_child("no-node-window", s);
  ASSERT_EQ(e["started"], "1");
  EXPECT_EQ(e["built"], "1");
  EXPECT_EQ(e["running"], "1");
  EXPECT_EQ(e["records"], "assert FALSE;");
  EXPECT_EQ(e.report.count("box.text"), 0u);
  EXPECT_EQ(e.status, 0);
}
