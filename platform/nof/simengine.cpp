// The NOF library entry and the simulated node software's engine.
#include "platform/nof/simengine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/nba.h"
#include "platform/nof/simhpr.h"
#include "platform/nof/simq.h"
#include "nof/vganap.h"
#include "nof/vgavcbin.h"

namespace nofsim {

namespace {
// Created once by engine_while_loading(). The register_ functions write through this pointer, so
// it has to be set before the first of them runs.
Engine *the_engine = nullptr;
// Set when a load is started, or when reset() takes over, not when one succeeds: a failed load is
// not tried again by later verbs. Whether the domain is usable is told by domain.loaded.
bool domain_ready = false;
// The first verb the program sends starts loading the domain's files in a
// thread of their own, so that the program's first window is drawn while
// they are read.  Nothing of the engine that the load fills (the domain, its
// lock, its notes) is touched until the load has ended: every way into the
// engine but the queueing of a verb waits for it (engine(), and execute()
// before it serves a verb).  Never destroyed: a program that ends during the
// load is not held up by it.
std::thread *loader = nullptr;
// Tests hold the load back to queue verbs while it has not ended.
std::mutex load_mutex;
std::condition_variable load_released;
bool load_held = false;

void on_pipe(int fd, void *);

// What the domain's files are now: their names, sizes, times and inodes.
std::string files_signature(const std::string &dir) {
  std::string sig;
  for (const std::string &rel : sim_domain_files(dir)) {
    struct stat st;
    // A file that vanished since it was listed adds nothing, which also changes the signature.
    if (::stat((dir + "/" + rel).c_str(), &st) != 0) continue;
    char one[160];
    // One file gives a piece such as "domain.cfg 1700000000.500 2048 77|". The inode is in it
    // because a save renames a new file into place, which can show even when size and time are the
    // same.
    std::snprintf(one, sizeof one, "%lld.%ld %lld %llu|", static_cast<long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_ino));
    sig += rel + " " + one;
  }
  return sig;
}

void release_lock(Engine &e) {
  if (e.lock_fd >= 0) ::close(e.lock_fd);  // closing it releases the lock
  e.lock_fd = -1;
  e.held_elsewhere = false;
  e.files_seen.clear();
}

// Takes the domain's lock; when another program holds it, this one only
// reads.  The program that holds it removes what a write it never finished
// left behind.
void take_lock(Engine &e, const std::string &dir) {
  // An flock belongs to the open file, not to the process: without this, a second load of the same
  // folder would be refused by this program's own earlier lock.
  release_lock(e);
  // O_CLOEXEC keeps a program started from this one from inheriting the lock and holding it on.
  // O_NOFOLLOW makes the open fail when .lock is a symbolic link.
  int fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;  // a folder this program cannot write: saves fail and say so
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    e.held_elsewhere = errno == EWOULDBLOCK;
    if (e.held_elsewhere) {
      // Taken before the files are read, so that a change saved while they load differs from it
      // and is picked up by sim_follow_other_program().
      e.files_seen = files_signature(dir);
      std::fprintf(stderr, "xombrelay: the simulated domain %s is in use by another program: it is only read\n",
                   dir.c_str());
    }
    return;
  }
  e.lock_fd = fd;
  // Reached only with the lock held, so a temporary found here is not a write that another holder
  // still has in progress.
  for (const char *sub : {"", "/nodes", "/tpload"}) sim_remove_stale_temporaries(dir + sub);
}

// An empty dir_given means the user's own directory, found or made by sim_prepare_domain_dir().
// This may run in the loader's thread, so it works on the engine it is given: a call of engine()
// from here would make that thread join itself.
void load_configured_domain(Engine &e, const std::string &dir_given) {
  std::string dir = dir_given;
  std::string notice;
  std::string error;
  // Done before the directory is known, so that the early return below does not leave the lock of
  // a previous domain held.
  release_lock(e);
  if (dir.empty()) dir = sim_prepare_domain_dir(&notice, &error);
  if (!notice.empty()) std::fprintf(stderr, "xombrelay: %s\n", notice.c_str());
  if (dir.empty()) {
    e.domain_error = error;
    std::fprintf(stderr, "xombrelay: the simulated domain is not available: %s\n", error.c_str());
    return;
  }
  take_lock(e, dir);
  if (!sim_load_domain(dir, &e.domain, &error) || !sim_check_domain(e.domain, &error)) {
    e.domain_error = error;
    // sim_check_domain() can refuse what was read, and parts of it then stay in e.domain.
    // Engine::save() writes nothing while loaded is false, so those parts never replace the user's
    // files.
    e.domain.loaded = false;
    std::fprintf(stderr, "xombrelay: the simulated domain could not be loaded: %s\n", error.c_str());
    return;
  }
  for (const std::string &p : e.domain.problems) {
    std::fprintf(stderr, "xombrelay: a node's file of the simulated domain does not load and is left as it is: %s\n",
                 p.c_str());
    e.note("kept out: " + p);
  }
}

// A program that only reads the domain reloads it when the program that
// holds it has saved a change, so that it answers what was saved.
}  // namespace

// Does nothing in the program that holds the lock. The signature is taken before the load, so a
// save that lands during the load causes another one next time. The new domain is built aside and
// moved in only when both checks pass; until then the old one goes on answering. Pointers into the
// domain's files do not survive the move, so handlers have to look them up anew for each verb.
void sim_follow_other_program(Engine &e) {
  if (!e.held_elsewhere || e.domain.dir.empty()) return;
  std::string now = files_signature(e.domain.dir);
  if (now == e.files_seen) return;
  SimDomain fresh;
  std::string error;
  if (sim_load_domain(e.domain.dir, &fresh, &error) && sim_check_domain(fresh, &error)) {
    e.domain = std::move(fresh);
    e.files_seen = now;
  }
  // A file caught half-way cannot be: writes are renames.  A file that does
  // not load is kept out until the next change.
}

namespace {

void ensure_pipe(Engine &e) {
  // Both ends are non-blocking: on_pipe() reads until nothing is left and would otherwise hang
  // there, and a write to a full pipe would stop the program in kick().
  if (e.pipe_read < 0) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    e.pipe_read = fds[0];
    e.pipe_write = fds[1];
  }
  // Kept apart from making the pipe, since reset() takes the registration away but leaves the pipe
  // open. The next kick registers it again.
  if (!e.input_registered) e.input_registered = vpm_register_input(e.pipe_read, on_pipe, nullptr);
}

const VerbInfo *verb_info(Engine &e, NB_USHORT opcode) {
  auto it = e.verbs.find(opcode);
  return it == e.verbs.end() ? nullptr : &it->second;
}

// Tells how many bytes of a caller's block may be copied for the record. A sizer can only enlarge
// the registered size: with size 100, a sizer's 160 gives 160 and its 60 gives 100. For a verb
// nobody registered, only the list head or the common fields are counted on.
std::size_t block_size(Engine &e, const void *vcb, NB_USHORT opcode) {
  const VerbInfo *v = verb_info(e, opcode);
  if (v && v->sizer) return std::max(v->size, v->sizer(vcb));
  if (v) return v->size;
  const VNV_VERB_ENTRY *entry = vnv_verb_search(opcode, 0, 0);
  if (entry && (entry->bytes[10] & VNV_FLAG_BUFFER)) return VGA_LIST_HEAD_SIZE;
  return VGA_VCB_OWN_FIELDS;
}

bool is_list_query(NB_USHORT opcode) {
  const VNV_VERB_ENTRY *entry = vnv_verb_search(opcode, 0, 0);
  return entry && (entry->bytes[10] & VNV_FLAG_BUFFER);
}

bool held_by_rule(Engine &e, NB_USHORT opcode) {
  if (e.hold_all) return true;
  return std::find(e.hold_opcodes.begin(), e.hold_opcodes.end(), opcode) != e.hold_opcodes.end();
}

std::string name_of(Engine &e, NB_ULONG handle) {
  Target *t = e.target(handle);
  return t ? t->name : "";
}

void wait_for_domain();

// Serves one request: fills its return codes and answer fields.
void execute(Engine &e, Request &r) {
  wait_for_domain();
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(r.vcb);
  if (e.gone) {
    set_rc(vcb, VGA_RC_UNSUCCESSFUL, VGA_SEC_NODE_SOFTWARE_GONE);
    return;
  }
  if (r.target != 0) {
    Target *t = e.target(r.target);
    // Looked up when the verb is served, not when it was queued, so a verb whose target was closed
    // or lost in between ends here too.
    if (t == nullptr || t->lost) {
      set_rc(vcb, VGA_RC_UNSUCCESSFUL, VGA_SEC_TARGET_LOST);
      if (is_list_query(r.opcode)) {
        // The codes alone are not enough for a list: the counts are cleared so that a caller
        // walking the entries finds none.
        vga_list_head(vcb)->num_entries = 0;
        vga_list_head(vcb)->total_num_entries = 0;
      }
      return;
    }
  }
  std::string tname = name_of(e, r.target);
  for (ScriptRule &rule : e.rules) {
    if (rule.opcode != r.opcode) continue;
    if (!rule.target_name.empty() && rule.target_name != tname) continue;
    // Counted for every match, whether or not the rule fires. With occurrence 2 the first matching
    // verb goes on to the later rules and the handler, the second gets the scripted codes and the
    // third goes on again; 0 fires each time.
    rule.seen++;
    if (rule.occurrence == 0 || rule.seen == rule.occurrence) {
      set_rc(vcb, rule.primary, rule.secondary);
      if (is_list_query(r.opcode)) {
        vga_list_head(vcb)->num_entries = 0;
        vga_list_head(vcb)->total_num_entries = 0;
      }
      return;
    }
  }
  // Has to come before the handler, so that a program that only reads answers from the files as
  // last saved.
  sim_follow_other_program(e);
  const VerbInfo *v = verb_info(e, r.opcode);
  if (v && v->handler) {
    // An empty key means that this verb is neither replayed nor recorded. With a key, a successful
    // replay fills the answer and the handler does not run.
    const std::string key = replay_key(e, r, v->size);
    if (!key.empty() && replay_answer(key, r, v->size)) return;
    // Preset to success, so a handler needs to set codes only when something is wrong.
    vcb->primary_rc = NAP_OK;
    vcb->secondary_rc = 0;
    v->handler(e, r);
    if (!key.empty()) record_answer(key, r, v->size);
    return;
  }
  char text[160];
  if (is_list_query(r.opcode)) {
    std::snprintf(text, sizeof text, "list query 0x%04x is not served yet: answered with an empty list", r.opcode);
    e.note(text);
    set_rc(vcb, NAP_OK, 0);
    vga_list_head(vcb)->num_entries = 0;
    vga_list_head(vcb)->total_num_entries = 0;
  } else {
    std::snprintf(text, sizeof text, "verb 0x%04x is not served: answered 0x0100/0x%08x", r.opcode,
                  SIM_SEC_NOT_SERVED);
    e.note(text);
    set_rc(vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_NOT_SERVED);
  }
}

void deliver(Engine &e, Event &ev) {
  if (ev.is_answer) {
    // The queue's length before the verb is served marks where its own indications begin. With 3
    // events waiting and a handler that queues A (before_answer) and B, the loop starts at index 3
    // and takes A out; A is called, then the answer, and B waits its turn in the queue.
    const std::size_t queued = e.pending.size();
    execute(e, ev.request);
    std::vector<Event> first;
    for (auto it = e.pending.begin() + static_cast<std::ptrdiff_t>(queued); it != e.pending.end();) {
      if (it->before_answer) {
        first.push_back(std::move(*it));
        it = e.pending.erase(it);
      } else {
        ++it;
      }
    }
    // The callbacks run only after the loop over the queue has ended, because a callback may send
    // verbs and so change e.pending.
    for (Event &f : first) f.request.callback(f.request.target, f.block.data(), f.request.correlator, 0);
    ev.request.callback(ev.request.target, ev.request.vcb, ev.request.correlator, 0);
  }
}

void on_pipe(int fd, void *) {
  // Waits here for the domain's load when the first verb was queued during it.
  Engine &e = engine();
  char drain[256];
  // Emptied before the queue is served, so that a kick made by a callback below leaves its byte
  // for the next wakeup.
  while (::read(fd, drain, sizeof drain) > 0) {
  }
  int limit = vpm_get_io_limit();
  for (int i = 0; i < limit && !e.pending.empty(); ++i) {
    // Taken out of the queue before its callback runs, since the callback may add to the queue or
    // clear it.
    Event ev = std::move(e.pending.front());
    e.pending.pop_front();
    if (ev.is_answer) {
      deliver(e, ev);
    } else {
      // An indication: every copy carries its sink's correlator in the request.
      ev.request.callback(ev.request.target, ev.block.data(), ev.request.correlator, 0);
    }
  }
  // One wakeup serves at most limit events and then returns to the program's loop. With a limit of
  // 5 and 12 events waiting, they go out as 5, 5 and 2.
  if (!e.pending.empty()) e.kick();
}
}  // namespace

// True for either of two reasons: another program holds the lock, or domain.cfg itself says that
// another administrator has the domain.
bool sim_read_only(Engine &e) {
  if (e.held_elsewhere) return true;
  const SimObject *d = e.domain.domain.find("domain", "");
  return d != nullptr && d->get_bool("held_by_another_administrator");
}

namespace {
// Gives the engine without waiting for a load, so its callers may use the queues and targets but
// not the domain, its lock or its notes.
Engine &engine_while_loading() {
  if (the_engine == nullptr) {
    the_engine = new Engine;
    register_connection_verbs();
    register_domain_queries();
    register_connectivity_queries();
    register_lu_queries();
    register_service_queries();
    register_node_verbs();
    register_definition_verbs();
    register_backup_verbs();
    register_management_verbs();
    register_update_verbs();
    register_hpr_verbs();
    const char *sync = std::getenv("XOMBRELAY_SIM_SYNC");
    the_engine->synchronous = sync && std::strcmp(sync, "1") == 0;
  }
  return *the_engine;
}

// The engine, with its domain loading in the background unless it is loaded.
Engine &start_loading() {
  Engine &e = engine_while_loading();
  if (!domain_ready) {
    domain_ready = true;
    loader = new std::thread([&e] {
      {
        // The lock covers only the wait and is dropped before the load, so hold_domain_load() is
        // never blocked by a load that is running.
        std::unique_lock<std::mutex> lock(load_mutex);
        load_released.wait(lock, [] { return !load_held; });
      }
      load_configured_domain(e, "");
    });
  }
  return e;
}

// Joins the loader once; later calls find no loader and return at once. The pointer is cleared
// before the control channel starts, so that a call of engine() from there cannot join the thread
// a second time.
void wait_for_domain() {
  if (loader == nullptr) return;
  loader->join();
  delete loader;
  loader = nullptr;
  start_control_channel();
}
}  // namespace

// Ends a load that is running but does not start one: before any load the engine comes with an
// empty domain.
Engine &engine() {
  wait_for_domain();
  return engine_while_loading();
}

// The engine with its domain, loaded from the configured directory on first use.
Engine &loaded_engine() {
  Engine &e = engine();
  // False here means that no verb has started the loader, so the load runs in the caller's own
  // thread.
  if (!domain_ready) {
    domain_ready = true;
    load_configured_domain(e, "");
    start_control_channel();
  }
  return e;
}

// Registering an opcode again replaces its earlier entry.
void register_verb(NB_USHORT opcode, std::size_t size, Handler handler) {
  the_engine->verbs[opcode] = VerbInfo{opcode, size, handler, nullptr};
}

void register_sized_verb(NB_USHORT opcode, std::size_t size, Handler handler, BlockSizer sizer) {
  the_engine->verbs[opcode] = VerbInfo{opcode, size, handler, sizer};
}

Target *Engine::target(NB_ULONG handle) {
  auto it = targets.find(handle);
  return it == targets.end() ? nullptr : &it->second;
}

// There is one domain configuration and one SNA network file, so for these two kinds the name is
// not compared; a node or TP load target has to match by name.
Target *Engine::find_target(TargetKind kind, const std::string &name) {
  for (auto &t : targets) {
    if (t.second.kind == kind && (kind == TargetKind::domain_config || kind == TargetKind::sna_net ||
                                  t.second.name == name)) {
      return &t.second;
    }
  }
  return nullptr;
}

// Handles grow by 0x10, from 0x1000 to 0x1010 for example, and reset() does not set them back, so
// a handle from before a reset does not name a new target. Handle 0 stands for no target.
NB_ULONG Engine::open_target(TargetKind kind, const std::string &name) {
  NB_ULONG h = next_handle;
  next_handle += 0x10;
  targets[h] = Target{h, kind, name, false};
  return h;
}

// The sinks go with the target. Verbs still queued for it stay, and execute() answers them as sent
// to a lost target.
void Engine::close_target(NB_ULONG handle) {
  targets.erase(handle);
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [&](const Sink &s) { return s.target == handle; }),
              sinks.end());
}

void Engine::note(const std::string &text) {
  notes.push_back(text);
  // Bounded at 1000 notes: the 1001st pushes out the oldest.
  if (notes.size() > 1000) notes.erase(notes.begin());
}

// The byte carries no data; it only makes the pipe readable, so that on_pipe() runs from the
// program's loop and not inside the caller.
void Engine::kick() {
  ensure_pipe(*this);
  if (pipe_write >= 0) {
    char b = 1;
    ssize_t n = ::write(pipe_write, &b, 1);
    (void)n;  // a full pipe is already readable
  }
}

// Queues one copy for each sink registered for this target and opcode, and returns how many. The
// opcode is the block's first two bytes, so a shorter block reaches nobody.
int Engine::indicate(NB_ULONG target_handle, const std::vector<unsigned char> &given) {
  if (given.size() < 2) return 0;
  NB_USHORT opcode;
  std::memcpy(&opcode, given.data(), 2);
  // An indication always has its layout's whole size, so that no receiver
  // reads past a short block a test or the control channel gave.
  std::vector<unsigned char> block = given;
  if (block.size() < vga_indication_size(opcode)) block.resize(vga_indication_size(opcode), 0);
  int count = 0;
  for (const Sink &s : sinks) {
    if (s.target != target_handle || s.opcode != opcode) continue;
    Event ev;
    ev.is_answer = false;
    ev.request = Request{s.target, nullptr, s.callback, s.correlator, opcode};
    ev.block = block;
    // Takes the engine's setting at this moment; deliver() reads it to put the indication ahead of
    // the answer of the verb being served.
    ev.before_answer = before_answer;
    pending.push_back(std::move(ev));
    ++count;
  }
  if (count) kick();
  return count;
}

// Sinks registered for NAP_CONFIG_INDICATION get the block whatever its own opcode is. exclude is
// compared by callback, so every sink that shares that callback is left out.
int Engine::copy_to_config_sinks(const std::string &node, const std::vector<unsigned char> &block,
                                 NOF_CALLBACK exclude) {
  int count = 0;
  for (const Sink &s : sinks) {
    if (s.opcode != NAP_CONFIG_INDICATION || (exclude != nullptr && s.callback == exclude)) continue;
    Target *t = target(s.target);
    if (t == nullptr || t->lost || t->kind != TargetKind::node || t->name != node) continue;
    Event ev;
    ev.is_answer = false;
    NB_USHORT opcode = 0;
    if (block.size() >= 2) std::memcpy(&opcode, block.data(), 2);
    ev.request = Request{s.target, nullptr, s.callback, s.correlator, opcode};
    ev.block = block;
    pending.push_back(std::move(ev));
    ++count;
  }
  if (count) kick();
  return count;
}

// The file is recognised by its address, so the caller has to pass the domain's own object: a copy
// of domain.cfg would be checked as a node's file.
bool Engine::save(const SimFile &file) {
  if (!domain.loaded) return false;
  // The family of the file, for what its kinds hold.
  const char *family = "node";
  if (&file == &domain.domain) {
    family = "domain";
  } else if (&file == &domain.net) {
    family = "net";
  } else {
    for (const auto &t : domain.tpload)
      if (&t.second == &file) family = "tpload";
  }
  std::string error;
  // A file the loader would refuse is never written: the domain's next
  // start would lose it whole.
  if (!sim_check_file(file, family, &error)) {
    note("not saved: " + error);
    std::fprintf(stderr, "xombrelay: a change was not saved, since the file would not load again: %s\n",
                 error.c_str());
    return false;
  }
  // A file that holds a secret is written readable by its owner only.
  if (!sim_write_file(file, &error, sim_file_holds_secret(file, family) ? 0600 : 0644)) {
    note("not saved: " + error);
    std::fprintf(stderr, "xombrelay: the simulated domain could not be saved: %s\n", error.c_str());
    return false;
  }
  return true;
}

// kept is the file as it was before the change. When the save fails it is moved back, so that
// memory agrees with the disk again, and the verb gets the failure codes; on success the codes are
// left alone.
bool Engine::commit(SimFile &file, SimFile &kept, void *vcb) {
  if (save(file)) return true;
  file = std::move(kept);
  set_rc(vcb, VGA_RC_UNSUCCESSFUL, SIM_SEC_NOT_SAVED);
  return false;
}

void set_rc(void *vcb, NB_USHORT primary, NB_ULONG secondary) {
  VERB_CONTROL_BLOCK *v = static_cast<VERB_CONTROL_BLOCK *>(vcb);
  v->primary_rc = primary;
  v->secondary_rc = secondary;
}

// Adds no terminator. "ABC" in a field of 8 with a blank pad gives "ABC" and five blanks; a text
// of 10 characters is cut to its first 8.
void put_text(unsigned char *field, std::size_t width, const std::string &text, unsigned char pad) {
  std::memset(field, pad, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Ends at the first zero byte or at the width, then drops trailing blanks, so a field of blanks
// gives an empty string.
std::string get_text(const unsigned char *field, std::size_t width) {
  std::size_t n = 0;
  while (n < width && field[n] != '\0') ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char *>(field), n);
}

// Returns the index of the page's first entry; entries.size() means that nothing is left. Without
// exact the entries have to be in key order. With keys A, C, E and the given key C, "after" gives
// 2 and "from" gives 1; the missing key B gives 1 for both, but 3 with exact.
std::size_t list_start(const void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset,
                       std::size_t key_len, SimKeyCompare compare, bool exact) {
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  const unsigned char *key = static_cast<const unsigned char *>(vcb) + key_offset;
  if (head->list_options & VGA_LIST_FIRST) return 0;
  if (!(head->list_options & (VGA_LIST_AFTER_KEY | VGA_LIST_FROM_KEY))) return 0;
  // When both key options are set, "after" wins.
  bool after = (head->list_options & VGA_LIST_AFTER_KEY) != 0;
  auto cmp = [&](const SimEntry &en) {
    return compare ? compare(key, en.key.data(), key_len)
                   : std::memcmp(key, en.key.data(), std::min(key_len, en.key.size()));
  };
  if (exact) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (cmp(entries[i]) == 0) return after ? i + 1 : i;
    }
    return entries.size();
  }
  std::size_t start = 0;
  while (start < entries.size()) {
    int c = cmp(entries[start]);
    if (after ? c < 0 : c <= 0) break;
    ++start;
  }
  return start;
}

void serve_from(void *vcb, const std::vector<SimEntry> &entries, std::size_t start, std::size_t run_len) {
  Engine &e = engine();
  NAP_LIST_HEAD *head = vga_list_head(vcb);
  if (start > entries.size()) start = entries.size();
  std::size_t from_start = entries.size() - start;
  // Counts the entries from the start of this page on, not the whole list, and stops at 65535
  // because the field has 16 bits.
  head->total_num_entries = static_cast<NB_USHORT>(std::min<std::size_t>(from_start, 0xFFFF));
  // A request for 0 entries asks for all of them; a limit from split_pages() can only lower the
  // number.
  std::size_t wanted = head->num_entries ? head->num_entries : entries.size();
  auto limit = e.page_limits.find(head->head.opcode);
  if (limit != e.page_limits.end() && limit->second > 0) wanted = std::min<std::size_t>(wanted, limit->second);
  std::size_t used = 0;
  std::size_t count = 0;
  for (std::size_t i = start; i < entries.size() && count < wanted; ++i) {
    const std::vector<unsigned char> &b = entries[i].bytes;
    // Entries are copied whole, and the first one that does not fit ends the page even if a later,
    // smaller one would fit.
    if (head->buf_ptr == nullptr || used + b.size() > head->buf_size) break;
    std::memcpy(head->buf_ptr + used, b.data(), b.size());
    used += b.size();
    ++count;
  }
  auto same = [&](std::size_t a, std::size_t b) {
    const SimEntry &x = entries[a], &y = entries[b];
    return x.key.size() >= run_len && y.key.size() >= run_len && std::memcmp(x.key.data(), y.key.data(), run_len) == 0;
  };
  if (run_len > 0 && count > 0 && start + count < entries.size() && same(start + count - 1, start + count)) {
    // Do not end the page inside a run of equal keys: the next page could not
    // name its place in the run.  End it before the run, or, when the page
    // holds nothing else, go on to the run's end as far as the buffer allows.
    std::size_t keep = count;
    while (keep > 0 && same(start + keep - 1, start + keep)) --keep;
    if (keep > 0) {
      count = keep;
    } else {
      while (start + count < entries.size() && same(start + count - 1, start + count) &&
             used + entries[start + count].bytes.size() <= head->buf_size) {
        const std::vector<unsigned char> &b = entries[start + count].bytes;
        std::memcpy(head->buf_ptr + used, b.data(), b.size());
        used += b.size();
        ++count;
      }
    }
  }
  head->num_entries = static_cast<NB_USHORT>(count);
  // Entries remain but not even the first fitted, or there is no buffer. An empty list, or a start
  // past the end, is a success with 0 entries.
  if (count == 0 && from_start > 0 && wanted > 0) {
    set_rc(vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_BUFFER_TOO_SMALL);
    head->total_num_entries = 0;
    return;
  }
  set_rc(vcb, NAP_OK, 0);
}

void serve_list(void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset, std::size_t key_len,
                SimKeyCompare compare) {
  serve_from(vcb, entries, list_start(vcb, entries, key_offset, key_len, compare));
}

// ---------------------------------------------------------------- test interface

bool reset(const std::string &dir, std::string *error) {
  // engine() first joins a load that is running, so it cannot fill the domain while it is cleared
  // here. The handle counter and the synchronous setting outlive a reset.
  Engine &e = engine();
  domain_ready = true;
  if (e.pipe_read >= 0) {
    vpm_unregister_input(e.pipe_read);
    e.input_registered = false;
    char drain[256];
    // Leftover wakeups are read away, so that they do not call on_pipe() for events that no longer
    // exist.
    while (::read(e.pipe_read, drain, sizeof drain) > 0) {
    }
  }
  e.targets.clear();
  e.sinks.clear();
  e.pending.clear();
  e.held.clear();
  e.hold_all = false;
  e.hold_opcodes.clear();
  e.rules.clear();
  e.page_limits.clear();
  e.received.clear();
  e.notes.clear();
  e.running.clear();
  forget_live_states("");
  forget_traffic();
  e.gone = false;
  e.domain = SimDomain();
  e.domain_error.clear();
  load_configured_domain(e, dir);
  // The text can be filled although the result is true: the problems of nodes kept out are added,
  // one to a line, while the rest of the domain is loaded.
  if (error) {
    *error = e.domain_error;
    for (const std::string &p : e.domain.problems) *error += (error->empty() ? "" : "\n") + p;
  }
  return e.domain.loaded;
}

const std::string &domain_dir() { return engine().domain.dir; }

// Has to be set before the first verb starts the loader. While the load is held, every function
// here that goes through engine() blocks until it is let go, so release it before asking for
// anything else.
void hold_domain_load(bool on) {
  {
    std::lock_guard<std::mutex> lock(load_mutex);
    load_held = on;
  }
  load_released.notify_all();
}
// True until somebody has waited for the loader, even if its thread has already finished.
bool domain_loading() { return loader != nullptr; }
void set_synchronous(bool on) { engine().synchronous = on; }
const std::vector<Received> &received() { return engine().received; }
void clear_received() { engine().received.clear(); }

std::vector<NB_USHORT> received_opcodes() {
  std::vector<NB_USHORT> out;
  for (const Received &r : engine().received) out.push_back(r.opcode);
  return out;
}

void script_rc(NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary, const std::string &target_name,
               int occurrence) {
  engine().rules.push_back(ScriptRule{opcode, primary, secondary, target_name, occurrence, 0});
}
void clear_scripts() { engine().rules.clear(); }

// Opcode 0 holds every verb.
void hold(NB_USHORT opcode) {
  Engine &e = engine();
  if (opcode == 0) {
    e.hold_all = true;
  } else {
    e.hold_opcodes.push_back(opcode);
  }
}

// A negative count releases all, oldest first. They join the end of the queue without being
// checked against the hold rules again, and are answered from the program's loop.
int release(int count) {
  Engine &e = engine();
  int n = 0;
  while (!e.held.empty() && (count < 0 || n < count)) {
    Event ev;
    ev.is_answer = true;
    ev.request = e.held.front();
    e.held.pop_front();
    e.pending.push_back(std::move(ev));
    ++n;
  }
  if (n) e.kick();
  return n;
}

std::size_t held_count() { return engine().held.size(); }

// Only verbs sent from now on pass; those already held wait for release().
void stop_holding() {
  Engine &e = engine();
  e.hold_all = false;
  e.hold_opcodes.clear();
}

// A value of 0 or less sets no limit.
void split_pages(NB_USHORT opcode, int entries_per_page) { engine().page_limits[opcode] = entries_per_page; }

int indicate(const std::string &target_name, int file_role, const std::vector<unsigned char> &block) {
  NB_ULONG h = target_of(target_name, file_role);
  return engine().indicate(h, block);
}

int config_copy(const std::string &node, const std::vector<unsigned char> &block) {
  return engine().copy_to_config_sinks(node, block, nullptr);
}

namespace {
TargetKind kind_of_role(int file_role) {
  switch (file_role) {
    case 1:
      return TargetKind::domain_config;
    case 5:
      return TargetKind::sna_net;
    case 6:
      return TargetKind::tp_load;
    default:
      return TargetKind::node;
  }
}
}  // namespace

// The target stays in the table, marked: its handle is still known, but verbs sent to it are
// answered as lost.
void lose_target(const std::string &target_name, int file_role) {
  Target *t = engine().find_target(kind_of_role(file_role), target_name);
  if (t) t->lost = true;
}

void node_software_gone(bool gone) { engine().gone = gone; }

NB_ULONG target_of(const std::string &name, int file_role) {
  Target *t = engine().find_target(kind_of_role(file_role), name);
  return t ? t->handle : 0;
}

std::size_t sink_count() { return engine().sinks.size(); }
std::size_t pending_count() { return engine().pending.size(); }
const std::vector<std::string> &notes() { return engine().notes; }

}  // namespace nofsim

using namespace nofsim;

// Returns 0 when the answer will come through the callback, and NOF_COMPLETED_SYNC when it is
// already in the block and no callback follows. Only the pointer to the block is queued, so the
// block has to stay valid until the callback.
NB_USHORT nof_async_version(NB_USHORT version, NB_ULONG target, void *vcb, NOF_CALLBACK callback,
                            NB_ULONG correlator) {
  // Queueing a verb needs the engine's queues, not its domain: the domain is
  // waited for when the verb is served.
  Engine &e = start_loading();
  VERB_CONTROL_BLOCK *v = static_cast<VERB_CONTROL_BLOCK *>(vcb);
  Received rec;
  rec.opcode = v->opcode;
  rec.target = target;
  rec.target_name = name_of(e, target);
  rec.correlator = correlator;
  std::size_t size = block_size(e, vcb, v->opcode);
  const unsigned char *bytes = static_cast<const unsigned char *>(vcb);
  // Copied now, because serving the verb writes its answer over the request.
  rec.block.assign(bytes, bytes + size);
  e.received.push_back(std::move(rec));

  Request r{target, vcb, callback, correlator, v->opcode};
  if (version != 2) {
    // The load adds to the engine's notes from its own thread, so it has to end before this one
    // adds a note.
    wait_for_domain();
    set_rc(vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_NOT_SERVED);
    e.note("a verb with library version " + std::to_string(version) + " was refused");
    return NOF_COMPLETED_SYNC;
  }
  // Checked before the synchronous setting, so a held verb is answered through its callback even
  // in synchronous mode.
  if (held_by_rule(e, v->opcode)) {
    e.held.push_back(r);
    return 0;
  }
  if (e.synchronous) {
    execute(e, r);
    return NOF_COMPLETED_SYNC;
  }
  Event ev;
  ev.is_answer = true;
  ev.request = r;
  e.pending.push_back(std::move(ev));
  e.kick();
  return 0;
}
