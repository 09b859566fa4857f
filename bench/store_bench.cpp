// The data store's build of one domain, headless, against a baseline.
//
//   store_bench DOMAIN_DIR [--repeat R] [--only store|baseline]
//
// The domain is built once with the simulated node software recording every
// query answer (timed: the end-to-end build, e2e_cpu_s, with a digest of the
// answers); then each measured build replays those answers, so that the
// node software's own work is not counted.  A build is the whole chain the
// program runs (domain, every node, every list paged at the query buffer
// size, 4096 bytes by default), driven by the same input pump as the tests.
//
// The baseline walks the same recorded answer buffers entry by entry and
// inserts a key per entry (the answer's target and the entry's name field,
// bytes 2 to 9) with a copy of the entry's bytes into a std::multiset, and
// one key per single answer.
//
// Memory: every allocation made while the measured build runs is tracked
// (malloc, calloc, realloc, free and the aligned forms are interposed here);
// the most allocated at any moment of the build (store_heap_peak_bytes) and
// what is still allocated when the build has ended and the node software's
// log of received blocks is cleared is what the store allocated.  It is
// reported as chunk bytes (the allocator's usable size plus its 8-byte
// header), next to the bytes asked for and the bytes of the answer entries
// the store was given.  Each build's store is released before the next one
// starts (the end-to-end build's too), so every measured build starts from
// the same heap; XOMB_HEAP_SIZES=1 lists the chunks left after the memory
// build by size on standard error.
//
// Output: one "name value" line per figure, for bench/run-store-bench.sh.
// Times are process CPU time, the best of the repetitions; the memory is
// taken in one more build, which is not timed.  --only runs one
// side with the callgrind collection switched on around it alone (run under
// valgrind --tool=callgrind --collect-atstart=no).
#include <X11/Intrinsic.h>
#include <malloc.h>
#include <sys/mman.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <clocale>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vgaqueue.h"

// ---------------------------------------------------------------- allocation tracking
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);
void *__libc_memalign(std::size_t, std::size_t);
}

namespace {
// Live allocations made while tracking: an open-addressing table outside the
// heap (pointer -> requested size), with tombstones.
struct Slot {
  std::uintptr_t ptr;  // 0 empty, 1 removed
  std::size_t size;
};
constexpr std::size_t kSlots = std::size_t(1) << 22;
Slot *slots = nullptr;
bool tracking = false;
long long live_requested = 0;
long long live_chunks = 0;
long long live_count = 0;
long long peak_chunks = 0;  // the most live_chunks reached while tracking

std::size_t slot_of(std::uintptr_t p) { return (p >> 4) * 0x9E3779B97F4A7C15ull >> (64 - 22); }

void track_add(void *p, std::size_t size) {
  if (!tracking || p == nullptr) return;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(p);
  for (std::size_t i = slot_of(key), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
    if (slots[i].ptr <= 1) {
      slots[i] = {key, size};
      live_requested += static_cast<long long>(size);
      live_chunks += static_cast<long long>(malloc_usable_size(p) + 8);
      if (live_chunks > peak_chunks) peak_chunks = live_chunks;
      ++live_count;
      return;
    }
  }
  std::fputs("store_bench: allocation table full\n", stderr);
  std::abort();
}

void track_remove(void *p) {
  if (!tracking || p == nullptr) return;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(p);
  for (std::size_t i = slot_of(key), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
    if (slots[i].ptr == 0) return;  // made before tracking started
    if (slots[i].ptr == key) {
      live_requested -= static_cast<long long>(slots[i].size);
      live_chunks -= static_cast<long long>(malloc_usable_size(p) + 8);
      --live_count;
      slots[i].ptr = 1;
      return;
    }
  }
}

// With XOMB_HEAP_SIZES set: the live chunks by size, most bytes first
// (what the store's heap is made of), on standard error.
void print_chunk_sizes(const char *when) {
  if (std::getenv("XOMB_HEAP_SIZES") == nullptr || slots == nullptr) return;
  std::map<std::size_t, std::pair<long long, long long>> sizes;  // chunk size -> count, asked bytes
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (slots[i].ptr <= 1) continue;
    auto &s = sizes[malloc_usable_size(reinterpret_cast<void *>(slots[i].ptr)) + 8];
    s.first += 1;
    s.second += static_cast<long long>(slots[i].size);
  }
  std::vector<std::pair<long long, std::size_t>> order;
  for (const auto &s : sizes) order.emplace_back(static_cast<long long>(s.first) * s.second.first, s.first);
  std::sort(order.rbegin(), order.rend());
  std::fprintf(stderr, "heap %s: chunk size, count, chunk bytes, asked bytes\n", when);
  for (std::size_t i = 0; i < order.size() && i < 25; ++i) {
    const auto &s = sizes[order[i].second];
    std::fprintf(stderr, "  %6zu %8lld %10lld %10lld\n", order[i].second, s.first, order[i].first, s.second);
  }
}

void start_tracking() {
  if (slots == nullptr) {
    void *m = mmap(nullptr, kSlots * sizeof(Slot), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
      std::perror("store_bench: mmap");
      std::exit(1);
    }
    slots = static_cast<Slot *>(m);
  } else {
    std::memset(slots, 0, kSlots * sizeof(Slot));
  }
  live_requested = live_chunks = live_count = peak_chunks = 0;
  tracking = true;
}
}  // namespace

extern "C" {
void *malloc(std::size_t n) {
  void *p = __libc_malloc(n);
  track_add(p, n);
  return p;
}
void *calloc(std::size_t n, std::size_t m) {
  void *p = __libc_calloc(n, m);
  track_add(p, n * m);
  return p;
}
void *realloc(void *old, std::size_t n) {
  track_remove(old);
  void *p = __libc_realloc(old, n);
  if (p == nullptr && old != nullptr && n != 0) {
    track_add(old, malloc_usable_size(old));  // the old block stays; its asked size is unknown now
    return p;
  }
  track_add(p, n);
  return p;
}
void free(void *p) {
  track_remove(p);
  __libc_free(p);
}
void *memalign(std::size_t a, std::size_t n) {
  void *p = __libc_memalign(a, n);
  track_add(p, n);
  return p;
}
void *aligned_alloc(std::size_t a, std::size_t n) { return memalign(a, n); }
int posix_memalign(void **out, std::size_t a, std::size_t n) {
  void *p = memalign(a, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}

// ---------------------------------------------------------------- the builds
namespace {
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "store_bench: %s (exit code %ld)\n", what, static_cast<long>(gvga_exit_code));
  std::exit(1);
}

void fresh_store(const std::string &dir) {
  std::string error;
  if (!nofsim::reset(dir, &error)) {
    std::fprintf(stderr, "store_bench: %s\n", error.c_str());
    std::exit(1);
  }
  vga_init_verb_queues();
  vga_set_exit(0, 0, "", 0);
  gvga_shutting_down = 0;
  gvga_build_ended = 0;
  gvga_system = vga_init_vga_system();
  if (gvga_system == nullptr) fail("no root record");
}

// Runs the build that was started until it ends.
void run_build() {
  vga_start_build_system();
  while (gvga_build_ended == 0 && gvga_exit_code == 0) vpm_pump(10);
  if (gvga_exit_code != 0) fail("the build stopped");
  // What is still on its way after the end (releases, ...).
  while (vpm_pump(0) != 0) {
  }
}

// Every build's store is released before the next build starts, so each
// build starts from the same heap (the recording build's store is not
// lying underneath the replayed ones).  The release is not part of any
// figure; its CPU time is reported on its own (store_release_cpu_s).
double release_cpu = 0;
void drop_store() {
  const double t0 = cpu_seconds();
  vga_destroy_data_structures();
  vga_free_verb_queues();
  gvga_system = nullptr;
  release_cpu = cpu_seconds() - t0;
}

struct StoreFigures {
  double cpu = 0;
  NB_ULONG records = 0;
  long long heap_chunks = 0, heap_requested = 0, allocations = 0, heap_peak = 0;
};

StoreFigures build_replayed(const std::string &dir, bool measure_memory, bool collect) {
  StoreFigures f;
  fresh_store(dir);
  nofsim::set_replay_mode(nofsim::ReplayMode::replay);
  nofsim::clear_received();
  const NB_ULONG handles = nba_handle_count();
  if (measure_memory) start_tracking();
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  const double t0 = cpu_seconds();
  run_build();
  f.cpu = cpu_seconds() - t0;
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  if (measure_memory) {
    nofsim::clear_received();
    tracking = false;
    print_chunk_sizes("after the build");
    f.heap_chunks = live_chunks;
    f.heap_peak = peak_chunks;
    f.heap_requested = live_requested;
    f.allocations = live_count;
  }
  f.records = nba_handle_count() - handles;
  if (nofsim::replayed_count() != nofsim::recorded_count()) {
    std::fprintf(stderr, "store_bench: %zu of %zu recorded answers replayed\n", nofsim::replayed_count(),
                 nofsim::recorded_count());
    std::exit(1);
  }
  drop_store();
  return f;
}

// ---------------------------------------------------------------- the baseline
struct BaselineFigures {
  double cpu = 0;
  std::size_t keys = 0, entries = 0;
  long long entry_bytes = 0;
};

// What the baseline keeps of an entry: its key (the answer's target and the
// entry's name field) and a copy of the entry's bytes, ordered by the key;
// equal keys (the same LU name under two PUs of a node) are all kept.
struct BaselineRecord {
  std::string key;
  std::string bytes;
};
struct BaselineOrder {
  bool operator()(const BaselineRecord &a, const BaselineRecord &b) const { return a.key < b.key; }
};
typedef std::multiset<BaselineRecord, BaselineOrder> BaselineSet;

// Inserts the entries of every recorded answer into keys.
void insert_keys(const std::vector<const nofsim::RecordedAnswer *> &answers, BaselineSet &keys,
                 BaselineFigures &f) {
  std::vector<unsigned char> block;
  for (const nofsim::RecordedAnswer *a : answers) {
    if (a->buffer.empty()) {
      keys.insert(BaselineRecord{a->target + "/" + std::to_string(a->opcode), std::string()});
      continue;
    }
    block = a->block;
    NAP_LIST_HEAD *head = vga_list_head(block.data());
    head->buf_ptr = const_cast<unsigned char *>(a->buffer.data());
    head->buf_size = static_cast<NB_ULONG>(a->buffer.size());
    VGA_ENTRY_WALK walk = vga_entry_walk_begin(block.data());
    NB_USHORT length = 0;
    for (const unsigned char *e = vga_entry_walk_next(&walk, &length); e; e = vga_entry_walk_next(&walk, &length)) {
      std::string key = a->target;
      key.append(reinterpret_cast<const char *>(e) + 2, length >= 10 ? 8 : (length > 2 ? length - 2 : 0));
      keys.insert(BaselineRecord{std::move(key), std::string(reinterpret_cast<const char *>(e), length)});
      ++f.entries;
      f.entry_bytes += length;
    }
  }
}

BaselineFigures baseline(bool collect) {
  const std::vector<const nofsim::RecordedAnswer *> answers = nofsim::recorded_answers();
  BaselineFigures f;
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  const double t0 = cpu_seconds();
  {
    BaselineSet keys;
    insert_keys(answers, keys, f);
    f.keys = keys.size();
  }
  f.cpu = cpu_seconds() - t0;
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  return f;
}

// The baseline's own heap when its set is filled, measured like the store's.
long long baseline_memory() {
  const std::vector<const nofsim::RecordedAnswer *> answers = nofsim::recorded_answers();
  BaselineFigures f;
  start_tracking();
  auto *keys = new BaselineSet;
  insert_keys(answers, *keys, f);
  tracking = false;
  const long long bytes = live_chunks;
  delete keys;
  return bytes;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: store_bench DOMAIN_DIR [--repeat R] [--only store|baseline]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  int repeat = 3;
  std::string only;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--repeat") {
      repeat = std::max(1, std::atoi(argv[i + 1]));
    } else if (opt == "--only") {
      only = argv[i + 1];
    } else {
      std::fprintf(stderr, "store_bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (!only.empty() && only != "store" && only != "baseline") {
    std::fputs("store_bench: --only store or --only baseline\n", stderr);
    return 2;
  }

  std::setlocale(LC_ALL, "C.UTF-8");
  nba_hm_initialise();
  XtToolkitInitialize();
  gvga_app_context = XtCreateApplicationContext();
  if (v0_initialise_message_catalog(&gvga_catalog) != 0 || vga_load_messages() != 1) fail("no message catalog");
  gvga_read_only = 0;
  gvga_corvel = 0;
  gvga_sarnet = 1;
  gvga_supported[VGA_SUPPORT_CPIC] = 1;
  gvga_supported[VGA_SUPPORT_RJE] = 0;
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  gvga_supported[VGA_SUPPORT_APPLY] = 0;

  // The recording: one build served by the node software.
  fresh_store(dir);
  nofsim::set_replay_mode(nofsim::ReplayMode::record);
  const double e2e_start = cpu_seconds();
  run_build();
  const double e2e_cpu = cpu_seconds() - e2e_start;
  // A digest of what the node software answered (targets, verbs, return
  // codes, counts and every answer buffer), to see that a change to the node
  // software leaves its answers as they were.
  std::uint64_t answers_digest = 1469598103934665603ull;
  auto digest = [&answers_digest](const void *p, std::size_t n) {
    const unsigned char *c = static_cast<const unsigned char *>(p);
    for (std::size_t i = 0; i < n; ++i) answers_digest = (answers_digest ^ c[i]) * 1099511628211ull;
  };
  for (const nofsim::RecordedAnswer *a : nofsim::recorded_answers()) {
    digest(&a->opcode, sizeof a->opcode);
    digest(a->target.data(), a->target.size());
    if (a->block.size() >= sizeof(NAP_LIST_HEAD) && !a->buffer.empty()) {
      std::vector<unsigned char> block = a->block;
      NAP_LIST_HEAD *h = vga_list_head(block.data());
      digest(&h->head.primary_rc, sizeof h->head.primary_rc);
      digest(&h->head.secondary_rc, sizeof h->head.secondary_rc);
      digest(&h->num_entries, sizeof h->num_entries);
      digest(&h->total_num_entries, sizeof h->total_num_entries);
      // The entries placed, not the rest of the buffer.
      h->buf_ptr = const_cast<unsigned char *>(a->buffer.data());
      h->buf_size = static_cast<NB_ULONG>(a->buffer.size());
      VGA_ENTRY_WALK walk = vga_entry_walk_begin(block.data());
      NB_USHORT length = 0;
      for (const unsigned char *e = vga_entry_walk_next(&walk, &length); e; e = vga_entry_walk_next(&walk, &length))
        digest(e, length);
    }
  }
  NB_ULONG lu03 = 0;
  for (void *lu = AVL_FIRST(gvga_system->lu_tree); lu; lu = ntl_avl_next(&static_cast<VGA_LU03 *>(lu)->leaf)) ++lu03;
  drop_store();
  nofsim::clear_received();

  if (!only.empty()) {
    if (only == "store") {
      const StoreFigures s = build_replayed(dir, false, true);
      std::printf("records %lu\n", static_cast<unsigned long>(s.records));
    } else {
      const BaselineFigures b = baseline(true);
      std::printf("baseline_keys %zu\n", b.keys);
    }
    return 0;
  }

  // The memory in a build of its own, not timed: tracking files every
  // allocation in a table, which costs time of its own (at 10,000 records it
  // made the build take about three times as long); the timed builds track
  // nothing, as the baseline's timed runs do.
  StoreFigures best = build_replayed(dir, true, false);
  for (int r = 0; r < repeat; ++r) {
    const StoreFigures s = build_replayed(dir, false, false);
    best.cpu = r == 0 ? s.cpu : std::min(best.cpu, s.cpu);
  }
  // What the build leaves to the windows: the LU lines of the pool window
  // and of every node window, made when each is first displayed; here all
  // at once after one more replayed build (not part of the build's figure).
  double lines_cpu = 0;
  {
    fresh_store(dir);
    nofsim::set_replay_mode(nofsim::ReplayMode::replay);
    run_build();
    const double t0 = cpu_seconds();
    vga_make_pool_lu_lines();
    for (auto *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
         node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
      vga_make_node_lu_lines(node);
    }
    lines_cpu = cpu_seconds() - t0;
    drop_store();
    nofsim::clear_received();
  }
  BaselineFigures base;
  for (int r = 0; r < repeat; ++r) {
    const BaselineFigures b = baseline(false);
    if (r == 0 || b.cpu < base.cpu) base = b;
  }
  const long long set_bytes = baseline_memory();

  std::printf("recorded_answers %zu\n", nofsim::recorded_count());
  std::printf("records %lu\n", static_cast<unsigned long>(best.records));
  std::printf("lu03_records %lu\n", static_cast<unsigned long>(lu03));
  std::printf("store_cpu_s %.6f\n", best.cpu);
  // The first build, served by the node software (and recorded): end to end.
  std::printf("e2e_cpu_s %.6f\n", e2e_cpu);
  std::printf("answers_digest %016llx\n", static_cast<unsigned long long>(answers_digest));
  std::printf("store_heap_bytes %lld\n", best.heap_chunks);
  std::printf("store_heap_peak_bytes %lld\n", best.heap_peak);
  std::printf("store_requested_bytes %lld\n", best.heap_requested);
  std::printf("store_allocations %lld\n", best.allocations);
  // The base library's handle table is sized by the recording build, so the
  // measured builds reuse its slots and the heap figures leave it out: the
  // slots of the records' handles, 16 bytes each, given here on their own.
  std::printf("handle_slot_bytes %lu\n", static_cast<unsigned long>(best.records) * 16ul);
  std::printf("store_release_cpu_s %.6f\n", release_cpu);
  std::printf("window_lu_lines_cpu_s %.6f\n", lines_cpu);
  std::printf("baseline_cpu_s %.6f\n", base.cpu);
  std::printf("baseline_keys %zu\n", base.keys);
  std::printf("baseline_entries %zu\n", base.entries);
  std::printf("entry_bytes %lld\n", base.entry_bytes);
  std::printf("baseline_heap_bytes %lld\n", set_bytes);
  return 0;
}
