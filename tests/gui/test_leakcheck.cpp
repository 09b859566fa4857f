// The test programs' leak check: a leak passes only when the toolkit made it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/harness/leakcheck.h"
#include "tests/harness/xombtest.h"

namespace {

// Put before the blocks in both the single and the combined reports, so the sorter gets text that
// opens as a leak report does.
const char kHead[] = "==1==ERROR: LeakSanitizer: detected memory leaks\n\n";

// One leak block and the verdict expected for it. The cases turn on frame order: in the first,
// _XmInitTargetsTable stands nearer the allocation than vga_frame_start, so the toolkit made the
// leak; in the second, vga_text_changed stands nearer than _XmTextFieldReplaceText, so the leak is
// ours.
struct SortCase {
  const char *what;
  const char *block;
  // True also for a block whose nearest unknown frame has no name, even when a listed toolkit
  // function follows it: doubt counts against us.
  bool ours;
};

// Blocks as LeakSanitizer writes them, with the frames of this machine's libraries.
const SortCase kCases[] = {
    {"made by the toolkit under a named function",
     "Direct leak of 64 byte(s) in 1 object(s) allocated from:\n"
     "    #0 0x7f00 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
     "    #1 0x7f01 in XtMalloc (/lib/x86_64-linux-gnu/libXt.so.6+0x1f0a5)\n"
     "    #2 0x7f02 in _XmInitTargetsTable (/lib/x86_64-linux-gnu/libXm.so.4+0x98e10)\n"
     "    #3 0x7f03  (/lib/x86_64-linux-gnu/libXm.so.4+0x8a000)\n"
     "    #4 0x5500 in vga_frame_start(int, char**) /work/main/vga/frame/vgamain.cpp:120\n",
     false},
    {"ours, inside a toolkit callback under a named function",
     "Direct leak of 48 byte(s) in 1 object(s) allocated from:\n"
     "    #0 0x7f00 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
     "    #1 0x5501 in vga_text_changed(_WidgetRec*, void*, void*) /work/main/vga/frame/vgautilw.cpp:300\n"
     "    #2 0x7f04 in XtCallCallbackList (/lib/x86_64-linux-gnu/libXt.so.6+0x15d7e)\n"
     "    #3 0x7f05 in _XmTextFieldReplaceText (/lib/x86_64-linux-gnu/libXm.so.4+0x15a9f0)\n",
     true},
    {"ours, through the toolkit's allocator and a standard container",
     "Indirect leak of 16 byte(s) in 2 object(s) allocated from:\n"
     "    #0 0x7f00 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95\n"
     "    #1 0x5502 in std::vector<int, std::allocator<int> >::_M_realloc_insert(int const&) "
     "/usr/include/c++/12/bits/vector.tcc:440\n"
     "    #2 0x5503 in vga_store_add /work/main/vga/store/vgastore.cpp:88\n"
     "    #3 0x7f06 in XtPopup (/lib/x86_64-linux-gnu/libXt.so.6+0x30000)\n"
     "    #4 0x7f07 in XtAddGrab (/lib/x86_64-linux-gnu/libXt.so.6+0x2000)\n",
     true},
    {"ours, a string the toolkit copied for us",
     "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n"
     "    #0 0x7f00 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
     "    #1 0x7f01 in XtMalloc (/lib/x86_64-linux-gnu/libXt.so.6+0x1f0a5)\n"
     "    #2 0x7f08 in XtNewString (/lib/x86_64-linux-gnu/libXt.so.6+0x1f200)\n"
     "    #3 0x5504 in vga_copy_label /work/main/vga/frame/vgautil.cpp:40\n",
     true},
    {"a frame nobody can name",
     "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n"
     "    #0 0x7f00 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
     "    #1 0x5505  (<unknown module>)\n"
     "    #2 0x7f02 in _XmInitTargetsTable (/lib/x86_64-linux-gnu/libXm.so.4+0x98e10)\n",
     true},
};

TEST(LeakCheck, SortsEachBlockByItsAllocatingFrames) {
  const std::vector<std::string> toolkit = leak_toolkit_functions(source_path("tests/lsan.supp"));
  // Both names must be in the list, or the cases prove nothing. Without _XmTextFieldReplaceText,
  // the second case would count as ours whatever the frame order, so the test stops here.
  ASSERT_NE(std::find(toolkit.begin(), toolkit.end(), "_XmInitTargetsTable"), toolkit.end());
  ASSERT_NE(std::find(toolkit.begin(), toolkit.end(), "_XmTextFieldReplaceText"), toolkit.end());
  std::string all = kHead;
  int ours = 0;
  for (const SortCase &c : kCases) {
    SCOPED_TRACE(c.what);
    // The block already ends in a newline, so the added one makes the blank line that parts it
    // from the summary.
    const LeakTally one = leak_sort_report(std::string(kHead) + c.block + "\nSUMMARY: AddressSanitizer: 8 byte(s)\n", toolkit);
    EXPECT_EQ(one.ours, c.ours ? 1 : 0);
    EXPECT_EQ(one.toolkit, c.ours ? 0 : 1);
    // A leak of ours must stay in the report word for word, so that whoever reads the failure has
    // the whole stack.
    if (c.ours) {
      EXPECT_NE(one.report.find(c.block), std::string::npos);
    }
    all += std::string(c.block) + "\n";
    // Ends at 4, as one of the five cases belongs to the toolkit.
    ours += c.ours ? 1 : 0;
  }
  // Blocks one after another, as in a real report.
  const LeakTally every = leak_sort_report(all + "SUMMARY: AddressSanitizer: 144 byte(s) leaked\n", toolkit);
  EXPECT_EQ(every.ours, ours);
  EXPECT_EQ(every.toolkit, 1);
  // The last case also holds this _XmInitTargetsTable frame, but as its final line. Only the
  // toolkit's block goes on to a frame #3, so the longer search text shows that this block was
  // dropped.
  EXPECT_EQ(every.report.find("_XmInitTargetsTable (/lib/x86_64-linux-gnu/libXm.so.4+0x98e10)\n    #3"),
            std::string::npos);
}

struct ProbeRun {
  // Stays -1 when the pipe can't be opened or the command doesn't exit normally, so it matches
  // neither 0 nor 23.
  int status = -1;
  std::string err;
};

// Runs the probe with LeakSanitizer's suppressions (by name, in any frame) or without.
ProbeRun run_probe(const char *mode, bool lsan_suppressions = false,
                   const std::string &toolkit_functions = source_path("tests/lsan.supp")) {
  ProbeRun run;
  const std::string options = lsan_suppressions ? "suppressions=" + source_path("tests/lsan.supp") + ":print_suppressions=0"
                                                : std::string("print_suppressions=0");
  // popen reads standard output only, so 2>&1 is needed to catch what goes to standard error,
  // where the sanitizer writes by default.
  const std::string command = "LSAN_OPTIONS='" + options + "' " + std::string(XOMB_LEAKPROBE) + " " + mode + " " + toolkit_functions + " 2>&1";
  std::FILE *p = ::popen(command.c_str(), "r");
  if (p == nullptr) return run;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.err.append(buf, n);
  // Closing comes after reading to the end, so the probe isn't cut off while writing. pclose waits
  // for the command and returns a wait status, which must be decoded to get the exit code.
  const int w = ::pclose(p);
  run.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return run;
}

TEST(LeakCheck, FindsOurLeakInsideAToolkitCallbackAndPassesTheToolkitsOwn) {
  if (!leak_check_available()) GTEST_SKIP() << "built without LeakSanitizer";
  const ProbeRun ours = run_probe("ours");
  EXPECT_EQ(ours.status, 23) << ours.err;
  EXPECT_NE(ours.err.find("probe_leaking_callback"), std::string::npos) << ours.err;
  // The listed function is in this stack too, so its mere presence must not excuse the leak.
  EXPECT_NE(ours.err.find("_XmTextFieldReplaceText"), std::string::npos) << ours.err;
  // LeakSanitizer's own suppressions would hide that leak.
  EXPECT_EQ(run_probe("ours", true).status, 0);
  const ProbeRun toolkit = run_probe("toolkit");
  EXPECT_EQ(toolkit.status, 0) << toolkit.err;
  // An exit of 0 alone would not show that the output is also free of leaks reported as ours.
  EXPECT_EQ(toolkit.err.find("of ours"), std::string::npos) << toolkit.err;
  // The toolkit did leak there: with no toolkit functions named, the leak counts.
  const ProbeRun unnamed = run_probe("toolkit", false, "/dev/null");
  // Reading /dev/null gives an empty list. The mode is the same as in the run above, so the change
  // from 0 to 23 comes from the list alone.
  EXPECT_EQ(unnamed.status, 23) << unnamed.err;
  EXPECT_NE(unnamed.err.find("_XmTextFieldReplaceText"), std::string::npos) << unnamed.err;
}

}  // namespace
