// The leak check of the test programs.  LeakSanitizer's own suppressions
// match a name in any frame of a leak's stack, so a leak of ours made inside
// a toolkit callback (under _XmTextFieldReplaceText, say) would be hidden.
// The test programs run the check themselves instead, at the end of main, and
// let a leak pass only when the toolkit made it: the frames from the
// allocator up to one of the toolkit functions named in tests/lsan.supp are
// all in system libraries, with no frame of ours among them.
#ifndef XOMBTEST_LEAKCHECK_H
#define XOMBTEST_LEAKCHECK_H

#include <string>
#include <vector>

struct LeakTally {
  int ours = 0;       // leaks of ours (each printed)
  int toolkit = 0;    // leaks the toolkit made (passed silently)
  std::string report; // the blocks of our leaks, as LeakSanitizer wrote them
};

// The toolkit functions of a suppressions file: its "leak:<name>" lines.
std::vector<std::string> leak_toolkit_functions(const std::string &path);

// Sorts the leaks of a LeakSanitizer report.
LeakTally leak_sort_report(const std::string &report, const std::vector<std::string> &toolkit_functions);

// Whether this program was built with LeakSanitizer.
bool leak_check_available();

// Runs LeakSanitizer's check now, sorts its report by the toolkit functions of
// the file and prints the leaks of ours to standard error.  Returns the
// number of leaks of ours (0 when the program has no LeakSanitizer).
int leak_check_now(const std::string &suppressions_path);

#endif
