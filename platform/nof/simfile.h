// The readable text files of the simulated domain.
//
//   # a comment
//   kind key words
//       field = value
//       other = value
//
// An object starts at column 0 with its kind and key; its fields are
// indented "name = value" lines.  Comments and blank lines are kept with the
// object that follows them, so a file written back reads like the original.
#ifndef SIMFILE_H
#define SIMFILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace nofsim {

struct SimLine {
  bool comment;       // a comment or blank line kept as it was
  std::string name;   // field name
  std::string value;  // field value, or the whole comment line
};

struct SimObject {
  std::string kind;
  std::string key;
  std::vector<std::string> preamble;  // comment and blank lines before the header
  std::vector<SimLine> lines;
  int line = 0;  // where the header stands in its file

  const std::string *field(const std::string &name) const;
  std::string get(const std::string &name, const std::string &fallback = "") const;
  long get_int(const std::string &name, long fallback = 0) const;
  bool get_bool(const std::string &name, bool fallback = false) const;
  void set(const std::string &name, const std::string &value);
  void remove_field(const std::string &name);
};

struct SimFile {
  std::string path;
  std::vector<SimObject> objects;
  std::vector<std::string> trailer;  // comments after the last object
  bool loaded = false;

  SimObject *find(const std::string &kind, const std::string &key);
  const SimObject *find(const std::string &kind, const std::string &key) const;
  std::vector<SimObject *> all(const std::string &kind);
  SimObject &add(const std::string &kind, const std::string &key);
  bool remove(const std::string &kind, const std::string &key);
};

// A count moved on by every change made to an object or a file (a field set
// or removed, an object added or removed, a file parsed).  Indexes of a file
// remember the count they were built at and are built again once it moved;
// code that changes an object's key or lines directly calls
// sim_file_changed.
std::uint64_t sim_file_generation();
void sim_file_changed();

// Reads a file; false with "path:line: what" in *error on a malformed line.
bool sim_read_file(const std::string &path, SimFile *file, std::string *error);
// Parses text as if read from path.
bool sim_parse_text(const std::string &path, const std::string &text, SimFile *file, std::string *error);
std::string sim_format_file(const SimFile &file);
// Writes the file atomically: a temporary file of this write's own in the
// same folder (never shared with another program's write), synced, then a
// rename and a sync of the folder.  The old file stays as it was when
// anything fails.  A file that was not loaded cleanly is never written.  A
// file that exists keeps its mode; a new one has the mode given.  A mode
// given without rights for others (0600: a file that holds a password)
// also takes those rights from an existing file.
bool sim_write_file(const SimFile &file, std::string *error, unsigned mode = 0644);
// What the names of the temporary files carry (".<name>" + mark + six
// characters), and the prefix of those of a path.
constexpr const char *kSimTemporaryMark = ".xombtmp-";
std::string sim_temporary_prefix(const std::string &path);
// Removes the temporary files a write that never finished left in a folder.
void sim_remove_stale_temporaries(const std::string &folder);
// Tests: the next writes fail after the new file is written, before the rename.
extern bool sim_test_fail_before_rename;

}  // namespace nofsim

#endif
