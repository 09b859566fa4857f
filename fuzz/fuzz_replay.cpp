// The common part of the loader fuzz targets (see fuzz_replay.h).
#include "fuzz/fuzz_replay.h"

#include <X11/Intrinsic.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/base/nbatest.h"
#include "platform/nof/nofsim.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"

namespace xfuzz {
namespace {
std::string domain;
std::vector<std::size_t> slots;         // recording orders of the family's answers
std::vector<NB_USHORT> slot_opcodes;
std::vector<std::size_t> block_sizes;
std::vector<bool> slot_is_list;
std::vector<std::vector<unsigned char>> heads;  // each slot's recorded block
const char *family_name = "";
bool report = false;
NB_USHORT current_opcode = 0;  // the opcode of the answer the input replaces
unsigned long long inputs = 0, inserted = 0, inputs_inserting = 0, built_records = 0;


void settle() {
  // Problem-log records and assertions a malformed answer makes are kept in
  // memory by the base library: they are dropped after each input.
  nba_test_take_records();
  nofsim::clear_received();
  vga_set_exit(0, 0, "", 0);
  gvga_shutting_down = 0;
  gvga_build_ended = 0;
}

}  // namespace

[[noreturn]] void fatal(const char *what) {
  std::fprintf(stderr, "fuzz %s: %s (the input's answer: opcode 0x%04x)\n", family_name, what,
               static_cast<unsigned>(current_opcode));
  std::abort();
}

unsigned long build(bool must_end, const std::function<void()> &with_store) {
  std::string error;
  if (!nofsim::reset(domain, &error)) fatal(error.c_str());
  settle();
  vga_init_verb_queues();
  gvga_system = vga_init_vga_system();
  if (gvga_system == nullptr) fatal("no root record");
  const NB_ULONG before = nba_handle_count();
  vga_start_build_system();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (gvga_build_ended == 0 && gvga_exit_code == 0) {
    if (std::chrono::steady_clock::now() > end) {
      if (must_end) fatal("the build did not end within 5 seconds");
      break;
    }
    vpm_pump(10);
  }
  // Whatever is still on its way (a build that stopped leaves its verbs
  // with the node software): their completions free their blocks.
  const auto drain = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while ((nofsim::pending_count() != 0 || vpm_pump(0) != 0) && std::chrono::steady_clock::now() < drain) {
    vpm_pump(10);
  }
  const unsigned long made = nba_handle_count() - before;
  if (with_store && gvga_exit_code == 0) with_store();
  vga_free_verb_queues();
  vga_destroy_data_structures();
  gvga_system = nullptr;
  settle();
  return made;
}

namespace {
void record(const std::string &dir) {
  domain = dir;
  nofsim::set_replay_mode(nofsim::ReplayMode::record);
  build(true);
  nofsim::set_replay_mode(nofsim::ReplayMode::replay);
}

bool in_family(NB_USHORT opcode, std::initializer_list<NB_USHORT> opcodes) {
  return std::find(opcodes.begin(), opcodes.end(), opcode) != opcodes.end();
}

void put16(std::vector<unsigned char> &out, std::size_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Writes the family's answers of the current recording as seeds; slot gives
// the slot number a seed of an opcode names.
void write_seeds(const std::string &dir, const std::string &prefix, std::initializer_list<NB_USHORT> opcodes) {
  ::mkdir(dir.c_str(), 0755);
  std::size_t n = 0;
  for (const nofsim::RecordedAnswer *a : nofsim::recorded_answers()) {
    if (!in_family(a->opcode, opcodes)) continue;
    // The first slot of the sample's recording with the same opcode.
    const auto found = std::find(slot_opcodes.begin(), slot_opcodes.end(), a->opcode);
    const std::size_t slot = static_cast<std::size_t>(found - slot_opcodes.begin());
    if (slot == slots.size()) continue;
    std::vector<unsigned char> seed;
    put16(seed, slot);
    put16(seed, a->block.size());
    seed.insert(seed.end(), a->block.begin(), a->block.end());
    seed.insert(seed.end(), a->buffer.begin(), a->buffer.end());
    char name[64];
    std::snprintf(name, sizeof name, "/%s-%04x-%05zu", prefix.c_str(), a->opcode, n++);
    FILE *f = std::fopen((dir + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
      fatal("cannot write a seed");
    }
  }
  std::printf("fuzz %s: %zu seeds from the %s domain\n", family_name, n, prefix.c_str());
}

void print_report() {
  std::printf("fuzz %s: %llu inputs, %llu of them inserted records, %llu records inserted by their answers "
              "(%llu records built in all)\n",
              family_name, inputs, inputs_inserting, inserted, built_records);
}

// The slot's answer as an input gives it: the recorded opcode, the block cut
// to the recorded size.
void answer_of(std::size_t slot, const std::uint8_t *data, std::size_t size, std::vector<unsigned char> &block,
               std::vector<unsigned char> &buffer) {
  std::size_t length = size >= 4 ? (data[2] | (data[3] << 8)) : 0;
  const std::uint8_t *p = data + std::min<std::size_t>(size, 4);
  const std::size_t left = size - std::min<std::size_t>(size, 4);
  length = std::min({length, left, block_sizes[slot]});
  block.assign(p, p + length);
  if (block.size() < 4) block.resize(4);
  // The head as the node software returns it: the request's opcode, verb
  // byte and format (the return codes are the input's).
  const std::vector<unsigned char> &recorded = heads[slot];
  std::copy(recorded.begin(), recorded.begin() + std::min<std::size_t>(4, recorded.size()), block.begin());
  // A list's request fields (its owner, the key it starts after, its
  // options) are the request's: the node software answers in the block the
  // program filled in.
  NB_USHORT offsets[8], widths[8];
  const std::size_t n = vga_list_request_fields(slot_opcodes[slot], offsets, widths, 8);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t end = offsets[i] + widths[i];
    if (end > recorded.size()) continue;
    if (block.size() < end) block.resize(end);
    std::copy(recorded.begin() + offsets[i], recorded.begin() + end, block.begin() + offsets[i]);
  }
  buffer.clear();
  if (slot_is_list[slot]) {
    const std::size_t rest = std::min<std::size_t>(left - length, gvga_querybuf_size);
    buffer.assign(p + length, p + length + rest);
  }
}
}  // namespace

void setup(const char *family) {
  family_name = family;
  static bool program_ready = false;
  if (program_ready) {
    const char *dir = std::getenv("XOMB_FUZZ_DOMAIN");
    record(dir && *dir ? dir : XOMB_SAMPLE_DOMAIN);
    return;
  }
  program_ready = true;
  std::setlocale(LC_ALL, "C.UTF-8");
  nba_hm_initialise();
  XtToolkitInitialize();
  gvga_app_context = XtCreateApplicationContext();
  if (v0_initialise_message_catalog(&gvga_catalog) != 0 || vga_load_messages() != 1) {
    fatal("no message catalog (XOMBRELAY_CATALOG)");
  }
  gvga_read_only = 0;
  gvga_corvel = 0;
  gvga_sarnet = 1;
  gvga_supported[VGA_SUPPORT_CPIC] = 1;
  gvga_supported[VGA_SUPPORT_RJE] = 0;
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  gvga_supported[VGA_SUPPORT_APPLY] = 0;
  const char *dir = std::getenv("XOMB_FUZZ_DOMAIN");
  record(dir && *dir ? dir : XOMB_SAMPLE_DOMAIN);
}

void initialise(const char *family, std::initializer_list<NB_USHORT> opcodes) {
  setup(family);
  slots.clear();
  slot_opcodes.clear();
  block_sizes.clear();
  slot_is_list.clear();
  heads.clear();
  const char *seeds = std::getenv("XOMB_FUZZ_WRITE_SEEDS");
  const char *generated = std::getenv("XOMB_FUZZ_GENERATED");
  report = std::getenv("XOMB_FUZZ_REPORT") != nullptr;

  for (const nofsim::RecordedAnswer *a : nofsim::recorded_answers()) {
    if (!in_family(a->opcode, opcodes)) continue;
    slots.push_back(a->seq);
    slot_opcodes.push_back(a->opcode);
    block_sizes.push_back(a->block.size());
    slot_is_list.push_back(!a->buffer.empty());  // only list answers have a buffer
    heads.push_back(a->block);
  }
  if (slots.empty()) fatal("the domain gives no answer of this family");

  if (seeds && *seeds) {
    write_seeds(seeds, "sample", opcodes);
    if (generated && *generated) {
      const std::string sample = domain;
      record(generated);
      write_seeds(seeds, "generated", opcodes);
      record(sample);
    }
    std::exit(0);
  }
  if (report) std::atexit(print_report);
}

int run_one(const std::uint8_t *data, std::size_t size) {
  if (slots.empty()) return 0;
  const std::size_t slot = (size >= 2 ? (data[0] | (data[1] << 8)) : 0) % slots.size();
  std::vector<unsigned char> block, buffer;
  answer_of(slot, data, size, block, buffer);
  current_opcode = slot_opcodes[slot];
  const NB_ULONG handles = nba_handle_count();
  if (!nofsim::swap_recorded(slots[slot], block, buffer)) fatal("a recorded answer went missing");
  const unsigned long made = build(true);
  nofsim::swap_recorded(slots[slot], block, buffer);
  if (nba_handle_count() != handles) fatal("records outlived the store");
  ++inputs;
  built_records += made;
  if (report) {
    // The same build with the slot's answer holding no entries.
    std::vector<unsigned char> empty_block(block), empty_buffer;
    if (slot_is_list[slot] && empty_block.size() >= sizeof(NAP_LIST_HEAD)) {
      vga_list_head(empty_block.data())->num_entries = 0;
      vga_list_head(empty_block.data())->total_num_entries = 0;
    }
    nofsim::swap_recorded(slots[slot], empty_block, empty_buffer);
    const unsigned long without = build(false);
    nofsim::swap_recorded(slots[slot], empty_block, empty_buffer);
    if (made > without) {
      inserted += made - without;
      ++inputs_inserting;
    }
  }
  return 0;
}
}  // namespace xfuzz
