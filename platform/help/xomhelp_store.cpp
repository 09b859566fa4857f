// The topic store: the parser of volume files and the cache of volumes.
#include "platform/help/xomhelp_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/help/xomhelp.h"

#ifndef XOMHELP_BUILTIN_DIR
// Parses line-based help files into volumes of topics and caches each volume under its path.
// xomhelp_volume checks the name, searches the cache, then reads a folder of files or a single
// file through parse_file, which hands trimmed lines to parse_line. A state machine gathers one
// topic at a time in the Parser, and end_topic either moves it into the volume or reports and
// drops it, so a faulty topic does not cost the others. Running out of memory gives up the whole
// volume instead. What xomhelp_volume returns belongs to the cache until xomhelp_forget_volumes.
#define XOMHELP_BUILTIN_DIR XOMHELP_INSTALLED_DIR
#endif

namespace {

// ---------------------------------------------------------------- diagnostics
XomHelpDiagnosticProc g_diag_proc = nullptr;
// Handed back unchanged to the callback with each message.
void *g_diag_data = nullptr;

// The attribute lets the compiler check the arguments against the format, as it does for printf.
void diagnose(const char *format, ...) __attribute__((format(printf, 1, 2)));
void diagnose(const char *format, ...) {
  // Longer messages are cut by vsnprintf. The callback gets this stack buffer, so it must copy a
  // line it wants to keep.
  char line[XOMHELP_MAX_LINE + 256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (g_diag_proc) {
    g_diag_proc(line, g_diag_data);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// ---------------------------------------------------------------- helpers
// Copies src into dst of dst_size bytes; false (and dst emptied) when it does
// not fit.
bool copy_bounded(char *dst, int dst_size, const char *src, int src_length) {
  // A length equal to dst_size is refused too, because the NUL needs a byte: a buffer of 8 holds
  // at most 7 characters.
  if (src_length < 0 || src_length >= dst_size) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, src, static_cast<std::size_t>(src_length));
  dst[src_length] = '\0';
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char *skip_blanks(const char *p) {
  while (is_blank(*p)) ++p;
  return p;
}

// The next blank-separated word of *p: its start and length; *p moves past it.
int next_word(const char **p, const char **start) {
  const char *s = skip_blanks(*p);
  const char *e = s;
  while (*e && !is_blank(*e)) ++e;
  *start = s;
  *p = e;
  // The length is 0 at the end of the line, which callers use to notice a missing word. The word
  // is not terminated, so it must be used with its length.
  return static_cast<int>(e - s);
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

bool valid_volume_name(const char *name, int length) {
  // With no leading dot and no "/" among the allowed characters, neither ".." nor a path can pass,
  // so a volume name stays an entry of the help directory.
  if (length <= 0 || length >= XOMHELP_NAME_SIZE || name[0] == '.') return false;
  for (int i = 0; i < length; ++i) {
    if (!name_char(name[i])) return false;
  }
  return true;
}

bool valid_location_span(const char *text, int length) {
  if (length <= 0 || length >= XOMHELP_NAME_SIZE) return false;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    // Locations also take "(", ")" and "+", which lets a manual page such as "lp(1)" be one.
    // Unlike a volume name, a location may start with a dot.
    if (!name_char(c) && c != '(' && c != ')' && c != '+') return false;
  }
  return true;
}

// True when the line is the keyword alone or the keyword and a blank.
bool keyword_is(const char *line, const char *keyword) {
  std::size_t n = std::strlen(keyword);
  // The test of the next character keeps "topics" from being taken for "topic".
  return std::strncmp(line, keyword, n) == 0 && (line[n] == '\0' || is_blank(line[n]));
}

void trim_right(char *line) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (is_blank(line[n - 1]) || line[n - 1] == '\r' || line[n - 1] == '\n')) line[--n] = '\0';
}

// ---------------------------------------------------------------- parser
enum class State { outside, head, text, after_text };

// Lives for one file. Only the volume and topics_capacity carry over from one file of a folder to
// the next.
struct Parser {
  const char *file_name;
  int line_number;
  State state;
  XomHelpVolume *volume;
  int topics_capacity;
  bool out_of_memory;
  // The topic being read.
  XomHelpTopic topic;
  // Allocated sizes of topic.text and topic.links; the used sizes are in the topic itself.
  int text_capacity;
  int links_capacity;
  bool bad;        // a fault was found; the topic is skipped at its end
  int bad_line;
  char bad_reason[160];
  bool paragraph_open;  // the text's last line may be continued by the next
};

// Frees what the topic owns, not the topic, which sits inside a Parser or a volume's array.
// Clearing the pointers makes a second call harmless.
void free_topic(XomHelpTopic *t) {
  std::free(t->text);
  std::free(t->links);
  t->text = nullptr;
  t->links = nullptr;
}

void mark_bad(Parser *p, const char *reason) {
  if (p->bad) return;  // the first fault names the topic's problem
  p->bad = true;
  p->bad_line = p->line_number;
  std::snprintf(p->bad_reason, sizeof p->bad_reason, "%s", reason);
}

// Clears the topic without freeing, so the previous one must have gone through end_topic first. A
// fault in the topic line still enters the head state, so that the lines up to "end" are consumed
// as part of the bad topic.
void begin_topic(Parser *p, const char *rest) {
  std::memset(&p->topic, 0, sizeof p->topic);
  p->text_capacity = 0;
  p->links_capacity = 0;
  p->bad = false;
  p->bad_line = 0;
  p->bad_reason[0] = '\0';
  p->paragraph_open = false;
  p->topic.line = p->line_number;
  p->state = State::head;
  const char *word;
  int length = next_word(&rest, &word);
  if (length == 0) {
    mark_bad(p, "the topic has no location");
    return;
  }
  if (!valid_location_span(word, length)) {
    mark_bad(p, "the location is too long or holds characters other than letters, digits and _-.()+");
    // Keeps a badly spelled location for the diagnostic. One that is too long is given length 0
    // and shows as "".
    copy_bounded(p->topic.location, XOMHELP_NAME_SIZE, word, length < XOMHELP_NAME_SIZE ? length : 0);
    return;
  }
  copy_bounded(p->topic.location, XOMHELP_NAME_SIZE, word, length);
  if (*skip_blanks(rest) != '\0') mark_bad(p, "text after the location");
}

// Appends bytes to the topic's text, growing it; false when the text would
// exceed its limit or memory runs out.
bool append_text(Parser *p, const char *bytes, int length) {
  XomHelpTopic *t = &p->topic;
  if (t->text_length + length > XOMHELP_MAX_TEXT) {
    mark_bad(p, "the text is longer than the limit");
    return false;
  }
  // The extra byte is for the NUL, which is kept in place after each append.
  int needed = t->text_length + length + 1;
  if (needed > p->text_capacity) {
    // Doubles from 512 until it fits: for 1300 bytes the capacity goes 512, 1024, 2048.
    int capacity = p->text_capacity ? p->text_capacity : 512;
    while (capacity < needed) capacity *= 2;
    char *grown = static_cast<char *>(std::realloc(t->text, static_cast<std::size_t>(capacity)));
    // realloc leaves the old block alone on failure, so t->text still owns it and end_topic frees
    // it.
    if (!grown) {
      p->out_of_memory = true;
      mark_bad(p, "out of memory");
      return false;
    }
    t->text = grown;
    p->text_capacity = capacity;
  }
  std::memcpy(t->text + t->text_length, bytes, static_cast<std::size_t>(length));
  t->text_length += length;
  t->text[t->text_length] = '\0';
  return true;
}

// One line of a topic's text (already cut of its line end and trailing blanks).
void text_line(Parser *p, const char *line) {
  if (p->bad) return;
  // Lets text hold lines that would be keywords: "\end" does not match "end" in parse_line and
  // arrives here as text. One backslash is removed.
  if (line[0] == '\\') ++line;  // an escaped line: taken as it stands
  int length = static_cast<int>(std::strlen(line));
  if (length == 0) {
    p->paragraph_open = false;  // the next line starts a new paragraph
    return;
  }
  // Lines that begin with a blank, "- " or "* " keep their own line; others are joined to the one
  // before with a space. "a", "b", "- c" become "a b\n- c".
  bool starts_line = is_blank(line[0]) || ((line[0] == '-' || line[0] == '*') && line[1] == ' ');
  if (p->topic.text_length > 0) {
    if (!p->paragraph_open) {
      // The blank line is written only when more text follows, so the text does not begin or end
      // with one and several in a row count as one.
      if (!append_text(p, "\n\n", 2)) return;
    } else if (starts_line) {
      if (!append_text(p, "\n", 1)) return;
    } else {
      if (!append_text(p, " ", 1)) return;
    }
  }
  if (!starts_line) line = skip_blanks(line);
  append_text(p, line, static_cast<int>(std::strlen(line)));
  p->paragraph_open = true;
}

// Reads "kind volume location label", where the label is the rest of the line and may hold blanks.
// The link is built in a local and appended only once all its parts have passed.
void link_line(Parser *p, const char *rest) {
  if (p->bad) return;
  const char *word;
  int length = next_word(&rest, &word);
  char kind_text[8];
  if (length == 0 || !copy_bounded(kind_text, sizeof kind_text, word, length)) {
    mark_bad(p, "a link needs a kind, a volume and a location");
    return;
  }
  int kind = 0;
  if (std::strcmp(kind_text, "1") == 0) {
    kind = XOMHELP_LINK_TOPIC;
  } else if (std::strcmp(kind_text, "4") == 0) {
    kind = XOMHELP_LINK_MAN_PAGE;
  } else {
    mark_bad(p, "a link's kind must be 1 (a topic) or 4 (a manual page)");
    return;
  }
  XomHelpTopicLink link;
  std::memset(&link, 0, sizeof link);
  link.kind = kind;
  length = next_word(&rest, &word);
  // A lone "-" stands for no volume and is stored as an empty name. It has to be tested first,
  // since "-" would also pass as a volume name.
  if (length == 1 && word[0] == '-') {
    link.volume[0] = '\0';
  } else if (valid_volume_name(word, length)) {
    copy_bounded(link.volume, XOMHELP_NAME_SIZE, word, length);
  } else {
    mark_bad(p, length == 0 ? "a link needs a kind, a volume and a location" : "a link's volume is not a volume name");
    return;
  }
  length = next_word(&rest, &word);
  if (!valid_location_span(word, length)) {
    mark_bad(p, length == 0 ? "a link needs a kind, a volume and a location" : "a link's location is not a location");
    return;
  }
  copy_bounded(link.location, XOMHELP_NAME_SIZE, word, length);
  const char *label = skip_blanks(rest);
  // Without a label the location is shown instead.
  if (*label == '\0') label = link.location;
  if (!copy_bounded(link.label, XOMHELP_TITLE_SIZE, label, static_cast<int>(std::strlen(label)))) {
    mark_bad(p, "a link's label is too long");
    return;
  }
  XomHelpTopic *t = &p->topic;
  if (t->num_links >= XOMHELP_MAX_LINKS) {
    mark_bad(p, "too many links");
    return;
  }
  // Room grows 4, 8, 16 and so on. links is replaced only after realloc succeeds, so a failure
  // loses nothing.
  if (t->num_links >= p->links_capacity) {
    int capacity = p->links_capacity ? p->links_capacity * 2 : 4;
    auto *grown = static_cast<XomHelpTopicLink *>(
        std::realloc(t->links, static_cast<std::size_t>(capacity) * sizeof(XomHelpTopicLink)));
    if (!grown) {
      p->out_of_memory = true;
      mark_bad(p, "out of memory");
      return;
    }
    t->links = grown;
    p->links_capacity = capacity;
  }
  t->links[t->num_links++] = link;
}

// Ends the topic being read: stores it, or skips it with a diagnostic.
void end_topic(Parser *p) {
  // Checks that need the whole topic come here. A topic skipped earlier is not in the volume, so
  // it does not stop a later one of the same location; among accepted ones the first wins.
  XomHelpTopic *t = &p->topic;
  XomHelpVolume *v = p->volume;
  if (!p->bad) {
    const char *reason = nullptr;
    if (t->title[0] == '\0') {
      reason = "the topic has no title";
    } else if (t->text_length == 0) {
      reason = "the topic has no text";
    } else if (xomhelp_volume_topic(v, t->location)) {
      reason = "a topic of this location comes earlier in the volume";
    } else if (v->num_topics >= XOMHELP_MAX_TOPICS) {
      reason = "the volume holds too many topics";
    }
    if (reason) {
      mark_bad(p, reason);
      // mark_bad noted the current line, but these faults concern the whole topic, so its first
      // line is more use to the reader.
      p->bad_line = t->line;  // named by its topic line
    }
  }
  // The array grows 32, 64, 128 and so on, and may move. The topic being read is in the Parser, so
  // t stays valid.
  if (!p->bad && v->num_topics >= p->topics_capacity) {
    int capacity = p->topics_capacity ? p->topics_capacity * 2 : 32;
    auto *grown = static_cast<XomHelpTopic *>(
        std::realloc(v->topics, static_cast<std::size_t>(capacity) * sizeof(XomHelpTopic)));
    if (!grown) {
      p->out_of_memory = true;
      mark_bad(p, "out of memory");
    } else {
      v->topics = grown;
      p->topics_capacity = capacity;
    }
  }
  if (p->bad) {
    diagnose("%s:%d: topic \"%s\" skipped: %s", p->file_name, p->bad_line, t->location, p->bad_reason);
    free_topic(t);
    v->num_skipped++;
  } else {
    // The struct copy hands text and links over to the volume. The memset below then drops the
    // Parser's pointers, so they must not be freed here.
    v->topics[v->num_topics++] = *t;
  }
  std::memset(t, 0, sizeof *t);
  p->state = State::outside;
}

// Serves both before and after the text, so title and link lines are accepted in either place, in
// any order.
void head_line(Parser *p, const char *line) {
  if (keyword_is(line, "title")) {
    if (p->bad) return;
    if (p->topic.title[0] != '\0') {
      mark_bad(p, "a second title");
      return;
    }
    const char *title = skip_blanks(line + 5);
    if (*title == '\0') {
      mark_bad(p, "an empty title");
    } else if (!copy_bounded(p->topic.title, XOMHELP_TITLE_SIZE, title, static_cast<int>(std::strlen(title)))) {
      mark_bad(p, "the title is too long");
    }
  } else if (keyword_is(line, "link")) {
    // The offset is the length of the keyword, as with line + 5 for "title" and "topic".
    link_line(p, line + 4);
  } else if (std::strcmp(line, "text") == 0) {
    if (p->state == State::after_text) {
      mark_bad(p, "a second text");
    }
    // The state changes even for a bad topic, so that its text lines are not reported as unknown
    // keywords.
    p->state = State::text;
  } else {
    mark_bad(p, "expected title, link, text or end");
  }
}

// Blank lines and "#" comments are skipped everywhere except in text, where a blank line separates
// paragraphs and "#" is ordinary text.
void parse_line(Parser *p, char *line) {
  switch (p->state) {
    case State::outside:
      if (line[0] == '\0' || line[0] == '#') return;
      if (keyword_is(line, "topic")) {
        begin_topic(p, line + 5);
      } else {
        diagnose("%s:%d: line ignored: expected a topic line", p->file_name, p->line_number);
      }
      return;
    case State::text:
      if (std::strcmp(line, "end") == 0) {
        end_topic(p);
      } else if (keyword_is(line, "link")) {
        // A link line closes the text. From here on, plain lines are faults rather than more text.
        p->state = State::after_text;
        link_line(p, line + 4);
      } else if (keyword_is(line, "topic")) {
        // A forgotten "end" costs only the topic that lacks it: that one is skipped and the new
        // topic line starts afresh. The order matters, since begin_topic clears what end_topic
        // must report and free.
        mark_bad(p, "the topic has no end line");
        end_topic(p);
        begin_topic(p, line + 5);
      } else {
        text_line(p, line);
      }
      return;
    case State::head:
    case State::after_text:
      if (line[0] == '\0' || line[0] == '#') return;
      if (std::strcmp(line, "end") == 0) {
        end_topic(p);
      } else if (keyword_is(line, "topic")) {
        mark_bad(p, "the topic has no end line");
        end_topic(p);
        begin_topic(p, line + 5);
      } else {
        head_line(p, line);
      }
      return;
  }
}

// ---------------------------------------------------------------- cache
struct CachedVolume {
  // The key is the full path without ".hlp", so the same volume name under another help directory
  // gets its own entry.
  char path[600];
  XomHelpVolume *volume;
  CachedVolume *next;
};
// A list with the newest entry first; it owns its entries and their volumes.
CachedVolume *g_cache = nullptr;

char g_directory[512];

// calloc leaves the topic array null and the counts at 0, which realloc and the loops over topics
// rely on.
XomHelpVolume *new_volume(const char *volume_name) {
  auto *volume = static_cast<XomHelpVolume *>(std::calloc(1, sizeof(XomHelpVolume)));
  if (!volume) return nullptr;
  std::snprintf(volume->name, sizeof volume->name, "%s", volume_name ? volume_name : "");
  volume->found = true;
  return volume;
}

// Adds the topics of one file to a volume; *topics_capacity is the room of
// the volume's topic array, kept across the files of a volume.  False only
// when memory runs out.
bool parse_file(XomHelpVolume *volume, int *topics_capacity, const char *file_name, std::FILE *in) {
  Parser p;
  std::memset(&p, 0, sizeof p);
  p.file_name = file_name;
  p.state = State::outside;
  p.volume = volume;
  p.topics_capacity = *topics_capacity;
  // Room for a line of XOMHELP_MAX_LINE bytes, its newline and the NUL.
  char buffer[XOMHELP_MAX_LINE + 2];
  while (std::fgets(buffer, sizeof buffer, in)) {
    ++p.line_number;
    std::size_t n = std::strlen(buffer);
    bool complete = n > 0 && buffer[n - 1] == '\n';
    // A full buffer without a newline means the line goes on. A short one without a newline is the
    // last line of the file and is parsed as usual.
    if (!complete && n == sizeof buffer - 1) {
      // Longer than a line may be: the rest is dropped and the topic fails.
      int c;
      while ((c = std::fgetc(in)) != EOF && c != '\n') {
      }
      if (p.state == State::outside) {
        diagnose("%s:%d: line ignored: longer than %d bytes", p.file_name, p.line_number, XOMHELP_MAX_LINE);
      } else {
        // The state is left as it was, so the rest of the topic is still read up to its "end" and
        // then skipped.
        mark_bad(&p, "a line is longer than the limit");
      }
      continue;
    }
    trim_right(buffer);
    parse_line(&p, buffer);
    if (p.out_of_memory) break;
  }
  // Also reached after running out of memory in the middle of a topic, where end_topic frees what
  // was gathered. The first fault stays the reported one.
  if (p.state != State::outside) {
    ++p.line_number;
    mark_bad(&p, "the file ends inside the topic");
    end_topic(&p);
  }
  *topics_capacity = p.topics_capacity;
  return !p.out_of_memory;
}

// A file of a volume folder: "<name>.hlp", not hidden.
bool volume_file_name(const char *name) {
  std::size_t n = std::strlen(name);
  // n > 4 asks for at least one character before the ending.
  return name[0] != '.' && n > 4 && std::strcmp(name + n - 4, ".hlp") == 0;
}

// qsort passes pointers to the elements, which are themselves char pointers, hence the double
// indirection.
int compare_names(const void *a, const void *b) {
  return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// Reads every file of a volume folder into the volume, in name order.  False
// only when memory runs out.
bool read_volume_folder(XomHelpVolume *volume, const char *folder) {
  DIR *dir = opendir(folder);
  if (!dir) {
    diagnose("%s: help volume not read: %s", folder, std::strerror(errno));
    // A folder that cannot be opened gives an empty volume, not a failure, since false is kept for
    // lack of memory.
    return true;
  }
  char **names = nullptr;
  int count = 0;
  int room = 0;
  bool ok = true;
  while (struct dirent *entry = readdir(dir)) {
    if (!volume_file_name(entry->d_name)) continue;
    if (count == room) {
      int grown_room = room ? room * 2 : 64;
      auto *grown = static_cast<char **>(std::realloc(names, static_cast<std::size_t>(grown_room) * sizeof(char *)));
      if (!grown) {
        ok = false;
        break;
      }
      names = grown;
      room = grown_room;
    }
    names[count] = strdup(entry->d_name);
    if (!names[count]) {
      ok = false;
      break;
    }
    ++count;
  }
  closedir(dir);
  // readdir has no fixed order. Sorting settles the order of topics and which of two topics with
  // the same location is kept.
  if (ok && count > 1) std::qsort(names, static_cast<std::size_t>(count), sizeof(char *), compare_names);
  // Passed from file to file, because all of them append to the same topic array; starting again
  // at 0 would make the next file shrink it.
  int capacity = 0;
  for (int i = 0; ok && i < count; ++i) {
    char path[600];
    int n = std::snprintf(path, sizeof path, "%s/%s", folder, names[i]);
    if (n < 0 || n >= static_cast<int>(sizeof path)) {
      diagnose("%s/%s: help file not read: the path is too long", folder, names[i]);
      continue;
    }
    struct stat st;
    // stat follows links, so a link to a regular file is read; directories named like help files
    // are passed over silently.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::FILE *in = std::fopen(path, "r");
    if (!in) {
      diagnose("%s: help file not read: %s", path, std::strerror(errno));
      continue;
    }
    // Running out of memory stops the loop, but this file is still closed and the names are freed
    // below.
    ok = parse_file(volume, &capacity, path, in);
    std::fclose(in);
  }
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
  return ok;
}

}  // namespace

// A null proc sends the messages to standard error again. data must stay valid for as long as proc
// is set.
void xomhelp_set_diagnostic_proc(XomHelpDiagnosticProc proc, void *data) {
  g_diag_proc = proc;
  g_diag_data = data;
}

// The volume goes to the caller, who frees it with xomhelp_free_volume; it does not enter the
// cache. The stream stays open. Null means out of memory; faulty topics only raise num_skipped.
XomHelpVolume *xomhelp_parse_volume(const char *volume_name, const char *file_name, std::FILE *in) {
  XomHelpVolume *volume = new_volume(volume_name);
  if (!volume) return nullptr;
  int capacity = 0;
  if (!parse_file(volume, &capacity, file_name ? file_name : volume->name, in)) {
    xomhelp_free_volume(volume);
    return nullptr;
  }
  return volume;
}

// Not for volumes from xomhelp_volume: the cache would free them a second time.
void xomhelp_free_volume(XomHelpVolume *volume) {
  if (!volume) return;
  for (int i = 0; i < volume->num_topics; ++i) free_topic(&volume->topics[i]);
  std::free(volume->topics);
  std::free(volume);
}

// A linear search with exact, case-sensitive comparison. The pointer goes into the volume's array
// and ends with the volume.
const XomHelpTopic *xomhelp_volume_topic(const XomHelpVolume *volume, const char *location) {
  if (!volume || !location) return nullptr;
  for (int i = 0; i < volume->num_topics; ++i) {
    if (std::strcmp(volume->topics[i].location, location) == 0) return &volume->topics[i];
  }
  return nullptr;
}

bool xomhelp_valid_location(const char *text) {
  // strnlen stops at XOMHELP_NAME_SIZE, a length that valid_location_span refuses, so a very long
  // string is not scanned to its end.
  return text && valid_location_span(text, static_cast<int>(strnlen(text, XOMHELP_NAME_SIZE)));
}

// The environment is read again on each call, with an empty value counting as unset. The result is
// a shared buffer that the next call overwrites.
const char *xomhelp_directory() {
  const char *env = std::getenv("XOMBRELAY_HELP_DIR");
  if (env && *env) {
    std::snprintf(g_directory, sizeof g_directory, "%s", env);
    return g_directory;
  }
  struct stat st;
  if (stat(XOMHELP_BUILTIN_DIR, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::snprintf(g_directory, sizeof g_directory, "%s", XOMHELP_BUILTIN_DIR);
  } else {
    std::snprintf(g_directory, sizeof g_directory, "%s", XOMHELP_INSTALLED_DIR);
  }
  return g_directory;
}

const XomHelpVolume *xomhelp_volume(const char *volume_name) {
  if (!volume_name) return nullptr;
  int length = static_cast<int>(strnlen(volume_name, XOMHELP_NAME_SIZE));
  if (!valid_volume_name(volume_name, length)) return nullptr;
  // The volume's folder, or else its file with ".hlp" appended.
  char path[600];
  int n = std::snprintf(path, sizeof path, "%s/%s", xomhelp_directory(), volume_name);
  // The 4 keeps room for ".hlp", so the strcat further down cannot overrun path.
  if (n < 0 || n + 4 >= static_cast<int>(sizeof path)) return nullptr;
  // A hit does not look at the disk, so changed files are seen only after xomhelp_forget_volumes.
  for (CachedVolume *c = g_cache; c; c = c->next) {
    if (std::strcmp(c->path, path) == 0) return c->volume;
  }
  auto *entry = static_cast<CachedVolume *>(std::calloc(1, sizeof(CachedVolume)));
  if (!entry) return nullptr;
  std::snprintf(entry->path, sizeof entry->path, "%s", path);
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    entry->volume = new_volume(volume_name);
    if (entry->volume && !read_volume_folder(entry->volume, path)) {
      xomhelp_free_volume(entry->volume);
      entry->volume = nullptr;
    }
  } else {
    // The entry already holds its copy of the path, so the key stays without the ending.
    std::strcat(path, ".hlp");
    std::FILE *in = std::fopen(path, "r");
    if (in) {
      entry->volume = xomhelp_parse_volume(volume_name, path, in);
      std::fclose(in);
    } else {
      diagnose("%s: help volume not read: %s", path, std::strerror(errno));
      // A volume that cannot be opened is cached as well, with found left false, so the diagnostic
      // is given once and not at each lookup.
      entry->volume = static_cast<XomHelpVolume *>(std::calloc(1, sizeof(XomHelpVolume)));
      if (entry->volume) std::snprintf(entry->volume->name, sizeof entry->volume->name, "%s", volume_name);
    }
  }
  // Lack of memory is not cached; the next call tries again.
  if (!entry->volume) {
    std::free(entry);
    return nullptr;
  }
  entry->next = g_cache;
  g_cache = entry;
  return entry->volume;
}

// Ends every volume and topic pointer obtained through xomhelp_volume, so callers must have let go
// of them.
void xomhelp_forget_volumes() {
  while (g_cache) {
    CachedVolume *next = g_cache->next;
    xomhelp_free_volume(g_cache->volume);
    std::free(g_cache);
    g_cache = next;
  }
}

// Copies the strings out, so the result outlives the cache. Title and text are each optional and
// cut to their buffers; on false both are left untouched.
bool xomhelp_find_topic(const char *volume, const char *location, char *title, int title_size, char *text,
                        int text_size) {
  const XomHelpTopic *topic = xomhelp_volume_topic(xomhelp_volume(volume), location);
  if (!topic) return false;
  if (title && title_size > 0) std::snprintf(title, static_cast<std::size_t>(title_size), "%s", topic->title);
  if (text && text_size > 0) std::snprintf(text, static_cast<std::size_t>(text_size), "%s", topic->text);
  return true;
}
