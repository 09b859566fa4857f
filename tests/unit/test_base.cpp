// The base run-time library: handles, EBCDIC, queues, the problem log,
// assertions, bounded copies, the verb table and the scheduler hooks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "nof/vganap.h"

// Checks the base library service by service through its own functions, with a few nba_test_ hooks
// to set or reset state that is otherwise out of reach. Problem records, exceptions and assertions
// gather in one in-memory list that take_records empties, so a test that provokes them takes them
// before it ends. Environment variables, the trace byte and the scheduler's inputs belong to the
// whole process, so the tests that change them put them back or clear them for whatever runs next.
// Outside calls, such as event loop hooks, are replaced by small fakes that note what they were
// given.
TEST(Handles, DestroyedHandlesNeverValidateAgainAlsoAfterReuse) {
  int objects[3];
  NBA_HANDLE first = nba_create_handle(&objects[0]);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(nba_validate_handle(first), &objects[0]);
  nba_destroy_handle(first);
  EXPECT_EQ(nba_validate_handle(first), nullptr);
  // The slot is given out again: the old handle stays dead.
  std::set<NBA_HANDLE> dead{first};
  for (int round = 0; round < 3000; ++round) {
    NBA_HANDLE h = nba_create_handle(&objects[round % 3]);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(dead.count(h), 0u) << "a destroyed handle was given out again";
    EXPECT_EQ(nba_validate_handle(h), &objects[round % 3]);
    nba_destroy_handle(h);
    dead.insert(h);
  }
  for (NBA_HANDLE h : dead) EXPECT_EQ(nba_validate_handle(h), nullptr);
  EXPECT_EQ(nba_create_handle(nullptr), 0u);
  EXPECT_EQ(nba_validate_handle(0), nullptr);
  nba_destroy_handle(first);  // destroying twice does nothing
}

TEST(Handles, LiveHandlesAreDistinctAndCounted) {
  // The count covers the whole process, so the test measures the change from here instead of
  // expecting an absolute number.
  NB_ULONG before = nba_handle_count();
  std::vector<int> objects(100);
  std::vector<NBA_HANDLE> handles;
  for (int &o : objects) handles.push_back(nba_create_handle(&o));
  // A set drops duplicates, so equal sizes mean that no two live handles share a value.
  EXPECT_EQ(std::set<NBA_HANDLE>(handles.begin(), handles.end()).size(), handles.size());
  EXPECT_EQ(nba_handle_count(), before + 100);
  for (std::size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(nba_validate_handle(handles[i]), &objects[i]);
  for (NBA_HANDLE h : handles) nba_destroy_handle(h);
  EXPECT_EQ(nba_handle_count(), before);
}

TEST(Ebcdic, Cp037ConversionInPlace) {
  unsigned char text[] = "AZaz09 .@#$";
  // Length 11 covers the text but not its terminator, which stays zero and lets the converted-back
  // text be compared as a C string.
  nba_local_to_ebcdic(text, 11);
  EXPECT_EQ(std::vector<unsigned char>(text, text + 11),
            hex_bytes("c1 e9 81 a9 f0 f9 40 4b 7c 7b 5b"));
  nba_ebcdic_to_local(text, 11);
  EXPECT_STREQ(reinterpret_cast<char *>(text), "AZaz09 .@#$");
  // Every byte survives the round trip both ways.
  unsigned char all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  nba_local_to_ebcdic(all, 256);
  std::set<unsigned char> seen(all, all + 256);
  // 256 different results mean that no two bytes share a target. With a one-to-one mapping, the
  // single round trip below proves the other direction too.
  EXPECT_EQ(seen.size(), 256u);
  nba_ebcdic_to_local(all, 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(all[i], i);
}

// Type 8 wants a capital or one of @#$ first, and refuses lower case, dots and blanks. Type 4 also
// takes lower case, dots and a leading digit; type 1 takes 1A but not a. An unknown type such as
// 99 refuses even a plain name.
TEST(Ebcdic, CharacterSetChecks) {
  struct Case {
    NB_USHORT type;
    const char *text;
    bool valid;
  } cases[] = {
      {8, "A", true},      {8, "ABC123", true}, {8, "@#$", true},  {8, "$1", true},
      {8, "1ABC", false},  {8, "abc", false},   {8, "A.B", false}, {8, "A B", false},
      {8, "", false},      {4, "abc", true},    {4, "a.b", true},  {4, "1aB$", true},
      {4, "a b", false},   {4, "a-b", false},   {1, "1A", true},   {1, "a", false},
      {99, "ABC", false},
  };
  for (const Case &c : cases) {
    // The width is the exact text length, so no padding blanks reach the check; a blank would fail
    // it, as "A B" shows.
    std::vector<unsigned char> e = ebcdic(c.text, std::strlen(c.text));
    EXPECT_EQ(nba_check_ebcdic(c.type, e.data(), static_cast<NB_USHORT>(e.size())), c.valid)
        << "type " << c.type << " '" << c.text << "'";
  }
}

TEST(Queues, FirstInFirstOut) {
  // The queue functions receive the address of the element itself, so the link has to be its first
  // member.
  struct Elem {
    NBA_Q_LINK link;
    int value;
  } elems[3] = {{{nullptr}, 1}, {{nullptr}, 2}, {{nullptr}, 3}};
  NBA_Q_HEADER q{nullptr, nullptr};
  EXPECT_EQ(nba_get_q_head(&q), nullptr);
  for (Elem &e : elems) nba_add_to_q_tail(&q, &e);
  EXPECT_EQ(static_cast<Elem *>(nba_get_q_head(&q))->value, 1);
  // An element that has been taken may be queued again while others wait. It goes behind 2 and 3,
  // so its old link must not count any more.
  nba_add_to_q_tail(&q, &elems[0]);
  EXPECT_EQ(static_cast<Elem *>(nba_get_q_head(&q))->value, 2);
  EXPECT_EQ(static_cast<Elem *>(nba_get_q_head(&q))->value, 3);
  EXPECT_EQ(static_cast<Elem *>(nba_get_q_head(&q))->value, 1);
  EXPECT_EQ(nba_get_q_head(&q), nullptr);
}

TEST(ProblemLog, RecordsCarryCodesAndFormattedValuesInMemoryAndInTheFile) {
  std::vector<unsigned char> lu = ebcdic("LU1", 8);
  // Each word of the format consumes its own arguments: ca and es take a length and then a
  // pointer, the others one value. So 5 and "USERX" belong to ca, and 8 and the EBCDIC bytes to
  // es, which prints LU1 without its padding. A mismatch between format and arguments would shift
  // all later values.
  nba_pd_print_exception(0x40020004, 6, "x ca es i lx s", 88, 5, "USERX", 8, lu.data(), 65535u,
                         0xABCDu, "text");
  nba_pd_print_problem(0x40020005, 4, "s", "/path/sna.cat");
  std::vector<NbaRecord> r = take_records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, NbaRecordKind::exception);
  EXPECT_EQ(r[0].code, 0x40020004u);
  EXPECT_EQ(r[0].subcode, 6u);
  EXPECT_EQ(r[0].args, "0x0058 | USERX | LU1 | 65535 | 0x0000abcd | text");
  EXPECT_EQ(r[1].kind, NbaRecordKind::problem);
  EXPECT_EQ(r[1].args, "/path/sna.cat");
  std::ifstream log(nba_pd_log_path());
  std::stringstream all;
  all << log.rdbuf();
  // The file may already hold earlier records, so the test searches it instead of comparing the
  // whole text.
  EXPECT_NE(all.str().find("EXCEPTION 0x40020004/6 0x0058 | USERX | LU1"), std::string::npos);
  EXPECT_NE(all.str().find("PROBLEM 0x40020005/4 /path/sna.cat"), std::string::npos);
}

// The log's path comes from a setting: only a file the program makes gets
// its mode changed (never a device, a pipe or a file set up by hand), a
// symbolic link is not followed, and without a home the log goes into a
// folder of this user's own.
TEST(ProblemLog, TheLogChangesTheModeOnlyOfAFileItMadeAndFollowsNoLink) {
  // Keeps the path in use before the setting is changed below, so that the end of the test can
  // point the log back at it.
  const std::string saved = nba_pd_log_path();
  const std::string dir = build_path("tests/problem-log-modes");
  // Files left by an interrupted run would count as already existing and spoil the test of a newly
  // made log, so the folder starts empty.
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  // lstat looks at a link itself and not at its target. A missing file gives 0, which matches none
  // of the modes expected below.
  auto mode = [](const std::string &p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
  };
  auto log_to = [](const std::string &p) {
    ::setenv("XOMBRELAY_PROBLEM_LOG", p.c_str(), 1);
    // The log remembers its path once found, so a changed setting has no effect until that memory
    // is dropped.
    nba_test_forget_log_path();
    nba_pd_print_problem(0x40020005, 1, "s", "a record");
  };
  // A file it makes: 0600.
  log_to(dir + "/made.log");
  EXPECT_EQ(mode(dir + "/made.log"), 0600u);
  // A file set up by hand keeps its mode, and gets the record.
  { std::ofstream(dir + "/shared.log") << ""; }
  ::chmod((dir + "/shared.log").c_str(), 0640);
  log_to(dir + "/shared.log");
  EXPECT_EQ(mode(dir + "/shared.log"), 0640u);
  std::ifstream shared(dir + "/shared.log");
  std::stringstream text;
  text << shared.rdbuf();
  EXPECT_NE(text.str().find("PROBLEM 0x40020005/1 a record"), std::string::npos);
  // A pipe nobody reads (as a device would be): not changed, and no wait.
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  // Opening a pipe for writing normally blocks until a reader appears, so a log that used a plain
  // open would hang the test here.
  log_to(dir + "/pipe");
  EXPECT_EQ(mode(dir + "/pipe"), 0644u);
  // A link is not followed: its target is neither written nor changed.
  { std::ofstream(dir + "/target") << "untouched"; }
  ::chmod((dir + "/target").c_str(), 0644);
  ASSERT_EQ(::symlink((dir + "/target").c_str(), (dir + "/link.log").c_str()), 0);
  log_to(dir + "/link.log");
  EXPECT_EQ(mode(dir + "/target"), 0644u);
  std::ifstream target(dir + "/target");
  std::stringstream kept;
  kept << target.rdbuf();
  EXPECT_EQ(kept.str(), "untouched");
  // No setting and no home: a folder of this user's own, 0700.
  const char *home = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after the environment
  // is changed.
  const std::string home_saved = home ? home : "";
  const char *state = std::getenv("XDG_STATE_HOME");
  const std::string state_saved = state ? state : "";
  ::unsetenv("XOMBRELAY_PROBLEM_LOG");
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("HOME");
  nba_test_forget_log_path();
  const std::string fallback = nba_pd_log_path();
  const std::string folder = "/tmp/xombrelay-" + std::to_string(::getuid());
  EXPECT_EQ(fallback, folder + "/problems.log");
  // The mask leaves out the set-id and sticky bits and compares only the permissions.
  EXPECT_EQ(mode(folder) & 0777, 0700u);
  // An empty saved value stands for a variable that was not set, so it is left unset.
  if (!home_saved.empty()) ::setenv("HOME", home_saved.c_str(), 1);
  if (!state_saved.empty()) ::setenv("XDG_STATE_HOME", state_saved.c_str(), 1);
  ::setenv("XOMBRELAY_PROBLEM_LOG", saved.c_str(), 1);
  nba_test_forget_log_path();
  // Discards the records made by log_to, which would otherwise turn up in the next test that takes
  // them.
  take_records();
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST(ProblemLog, TraceControlBlockBitSuppressesExceptions) {
  EXPECT_FALSE(nba_exceptions_suppressed());
  nba_test_set_ptrc_byte16(0x01);
  EXPECT_TRUE(nba_exceptions_suppressed());
  // 0xFE sets every bit except the lowest, which shows that this one bit alone decides.
  nba_test_set_ptrc_byte16(0xFE);
  EXPECT_FALSE(nba_exceptions_suppressed());
  // While the bit is set exceptions are suppressed, so the byte is cleared for later tests.
  nba_test_set_ptrc_byte16(0);
}

TEST(Assertions, AreRecordedWithFileLineAndExpression) {
  v0_assert("vga/vgatest", 42, "queue_entry->issued");
  // The macro records the text of its expression, and execution goes on after the failure; the
  // checks below depend on both.
  V0_ASSERT(1 + 1 == 3);
  std::vector<NbaRecord> r = take_records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, NbaRecordKind::assertion);
  EXPECT_EQ(r[0].file, "vga/vgatest");
  EXPECT_EQ(r[0].line, 42u);
  EXPECT_EQ(r[0].args, "queue_entry->issued");
  EXPECT_EQ(r[1].args, "1 + 1 == 3");
}

TEST(BoundedCopy, NeverSplitsAMultibyteCharacterAndZeroFills) {
  char out[8];
  // The filler makes untouched bytes visible: an X that survives was not written, a zero was.
  std::memset(out, 'X', sizeof out);
  v0_mb_strncpy(out, "abcdef", 3);
  EXPECT_EQ(std::string(out, 3), "abc");
  EXPECT_EQ(out[3], 'X');  // n bytes or more: not terminated, nothing beyond n written
  std::memset(out, 'X', sizeof out);
  // The second character takes the two bytes C3 A9, but after "a" only one of the two bytes
  // allowed is left. Copying C3 alone would leave half a character, so the position is zeroed
  // instead.
  v0_mb_strncpy(out, "a\xc3\xa9", 2);  // "a" then a two-byte character that does not fit
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], '\0');
  std::memset(out, 'X', sizeof out);
  v0_mb_strncpy(out, "ab", 5);
  EXPECT_EQ(std::string(out, 5), std::string("ab\0\0\0", 5));
  char buf[4];
  // The result is the number of characters stored, 3 beside the terminator in 4 bytes; the
  // standard snprintf would return the full length, 11.
  EXPECT_EQ(nb_sprintf(buf, sizeof buf, "%s", "overflowing"), 3);
  EXPECT_STREQ(buf, "ove");
}

namespace {
// The list queries: those whose block carries an answer buffer.
const NB_USHORT kListQueries[] = {
    0xFC10, 0x211D, 0xF0D4, 0x212B, 0x8002, 0x2104, 0x2103, 0xF0C6, 0xF0C2, 0x2109, 0x2117,
    0xF09B, 0xF09E, 0xF097, 0xF092, 0x2116, 0x2102, 0x2112, 0x20FC, 0x210D, 0xF067, 0x20FA,
    0x2105, 0x2120, 0x211E, 0x2127, 0x20FE, 0x2107, 0xF0D7, 0x212A, 0x2111, 0x210C, 0x211F,
    0x211C, 0x2101, 0x210B, 0x2113, 0x2129, 0xF063, 0x2121, 0xF043, 0xF074, 0xF009};
}  // namespace

TEST(VerbTable, KnowsEveryOpcodeAndMarksExactlyTheListQueries) {
  std::set<NB_USHORT> lists(std::begin(kListQueries), std::end(kListQueries));
  // A code entered twice in the list would shrink the set, so this guards the test data before it
  // is used to judge the table.
  ASSERT_EQ(lists.size(), 43u);
  EXPECT_EQ(vnv_table_size(), gvga_opcode_count);
  for (std::size_t i = 0; i < gvga_opcode_count; ++i) {
    NB_USHORT op = gvga_opcode_table[i].opcode;
    const VNV_VERB_ENTRY *e = vnv_verb_search(op, 0, 0);
    ASSERT_NE(e, nullptr) << std::hex << op;
    EXPECT_EQ(vnv_entry_opcode(e), op);
    bool buffer = (e->bytes[10] & VNV_FLAG_BUFFER) != 0;
    // Compared as an equality, this fails both for a list query without the flag and for any other
    // verb that carries it.
    EXPECT_EQ(buffer, lists.count(op) == 1) << gvga_opcode_table[i].name;
  }
  const VNV_VERB_ENTRY *e2060 = vnv_verb_search(0x2060, 0, 0);
  ASSERT_NE(e2060, nullptr);
  EXPECT_EQ(e2060->bytes[10] & VNV_FLAG_BUFFER, 0);
  EXPECT_EQ(vnv_verb_search(0x1234, 0, 0), nullptr);
  EXPECT_EQ(vnv_verb_search(0x2107, 1, 0), nullptr);  // another format level
}

namespace {
// The hooks are plain function pointers and cannot capture anything, so what they see is kept at
// file level for the test to read.
std::vector<int> added_fds;
std::vector<unsigned long> removed_ids;
VPM_INPUT_PROC bound_proc = nullptr;
int reads = 0;
// The identifier is derived from the descriptor but differs from it, for example 1005 for
// descriptor 5, so a later removal by descriptor instead of identifier would be noticed.
unsigned long fake_add(void *, int fd, void *condition, VPM_INPUT_PROC proc, void *) {
  EXPECT_EQ(condition, reinterpret_cast<void *>(1));
  added_fds.push_back(fd);
  bound_proc = proc;
  return 1000 + static_cast<unsigned long>(fd);
}
void fake_remove(unsigned long id) { removed_ids.push_back(id); }
// Takes one byte per call and counts only a successful read, so the counter equals the number of
// bytes consumed.
void on_read(int fd, void *client) {
  char c;
  if (::read(fd, &c, 1) == 1) ++*static_cast<int *>(client);
}
}  // namespace

TEST(Scheduler, InputsAreBoundIntoTheEventLoopOrPumped) {
  nba_test_reset_scheduler();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_TRUE(vpm_register_input(fds[0], on_read, &reads));
  // A descriptor can be registered only once; the second attempt is refused and the first
  // registration stays in force.
  EXPECT_FALSE(vpm_register_input(fds[0], on_read, &reads));
  EXPECT_EQ(vpm_pump(0), 0);
  // Two bytes serve two dispatches: the pump takes the first, and the second is left for the event
  // loop callback. With only one, that later read would block on the empty pipe.
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  EXPECT_EQ(vpm_pump(100), 1);
  EXPECT_EQ(reads, 1);
  // Bound into an event loop: the hook receives the descriptor, and its
  // callback dispatches to the handler.
  vpm_asm_use_xt_sched(nullptr, fake_add, fake_remove);
  // An input registered before the hooks were installed is passed on at once, without being
  // registered again.
  ASSERT_EQ(added_fds, std::vector<int>{fds[0]});
  int source = fds[0];
  unsigned long id = 0;
  // The callback gets the descriptor and the identifier by address. The identifier here is 0 and
  // the client null, yet the handler still runs, so it is found through the descriptor.
  bound_proc(nullptr, &source, &id);
  EXPECT_EQ(reads, 2);
  vpm_set_io_limit(10);
  EXPECT_EQ(vpm_get_io_limit(), 10);
  vpm_unregister_input(fds[0]);
  // Removal has to pass back the identifier that fake_add returned.
  EXPECT_EQ(removed_ids, std::vector<unsigned long>{1000ul + static_cast<unsigned long>(fds[0])});
  nba_test_reset_scheduler();
  ::close(fds[0]);
  ::close(fds[1]);
}

// Only an explicit no turns the setting off: 0, no and N do, while an unset or empty variable
// counts as on. The cases run in one process with differing answers, so the variable must be read
// anew on each call.
TEST(Installation, ClientServerFromTheEnvironment) {
  struct Case {
    const char *value;
    bool domain;
  } cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"yes", true}, {"0", false}, {"no", false}, {"N", false}};
  for (const Case &c : cases) {
    if (c.value) {
      ::setenv("XOMBRELAY_CLIENT_SERVER", c.value, 1);
    } else {
      ::unsetenv("XOMBRELAY_CLIENT_SERVER");
    }
    EXPECT_EQ(vsm_is_client_server(), c.domain) << (c.value ? c.value : "(unset)");
  }
  ::unsetenv("XOMBRELAY_CLIENT_SERVER");
}
