// Recording and replaying query answers, for benchmarks that must not count
// the simulated node software's own work: while recording, every query the
// engine serves keeps a copy of its answer (block and buffer) under its
// request; while replaying, a query that was recorded is answered from the
// copy instead of being served again.  Only queries are recorded: the
// connection, file, sink and processing-mode verbs run as always, so their
// targets stay the engine's own.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/nof/nofsim.h"
#include "platform/nof/simengine.h"
#include "nof/vganap.h"

namespace nofsim {
namespace {
ReplayMode mode = ReplayMode::off;
std::unordered_map<std::string, RecordedAnswer> store;
std::size_t replayed = 0;

// The kind of a verb, from the opcode table.
int kind_of(NB_USHORT opcode) {
  switch (opcode) {
#define VGA_OPCODE_KIND(name, value, kind) \
  case value:                              \
    return kind;
    VGA_NAMED_OPCODES(VGA_OPCODE_KIND)
    VGA_UNNAMED_OPCODES(VGA_OPCODE_KIND)
#undef VGA_OPCODE_KIND
    default:
      return -1;
  }
}
bool is_list(NB_USHORT opcode) { return kind_of(opcode) == VGA_VERB_QUERY_LIST; }
bool is_query(NB_USHORT opcode) { return is_list(opcode) || kind_of(opcode) == VGA_VERB_QUERY_SINGLE; }
}  // namespace

void set_replay_mode(ReplayMode m) {
  if (m == ReplayMode::record) store.clear();
  mode = m;
  replayed = 0;
}
std::size_t recorded_count() { return store.size(); }
std::size_t replayed_count() { return replayed; }

std::vector<const RecordedAnswer *> recorded_answers() {
  std::vector<const RecordedAnswer *> out;
  out.reserve(store.size());
  for (const auto &kv : store) out.push_back(&kv.second);
  std::sort(out.begin(), out.end(), [](const RecordedAnswer *a, const RecordedAnswer *b) { return a->seq < b->seq; });
  return out;
}

bool swap_recorded(std::size_t seq, std::vector<unsigned char> &block, std::vector<unsigned char> &buffer) {
  for (auto &kv : store) {
    if (kv.second.seq != seq) continue;
    kv.second.block.swap(block);
    kv.second.buffer.swap(buffer);
    return true;
  }
  return false;
}

std::string replay_key(Engine &e, const Request &r, std::size_t size) {
  if (mode == ReplayMode::off) return std::string();
  if (!is_query(r.opcode)) return std::string();
  // The request as it arrived: its target's kind and name and its bytes,
  // without the buffer's address.
  const Target *t = e.target(r.target);
  std::string key = t ? std::to_string(static_cast<int>(t->kind)) + "/" + t->name + "/" : std::string("-/");
  std::string bytes(static_cast<const char *>(r.vcb), size);
  if (is_list(r.opcode) && size >= 24) std::fill(bytes.begin() + 16, bytes.begin() + 24, '\0');
  return key + bytes;
}

bool replay_answer(const std::string &key, Request &r, std::size_t size) {
  if (mode != ReplayMode::replay) return false;
  auto it = store.find(key);
  if (it == store.end()) return false;
  const RecordedAnswer &a = it->second;
  unsigned char *block = static_cast<unsigned char *>(r.vcb);
  if (is_list(r.opcode)) {
    NAP_LIST_HEAD *head = vga_list_head(block);
    unsigned char *buffer = head->buf_ptr;
    const NB_ULONG room = head->buf_size;
    std::memcpy(block, a.block.data(), std::min(size, a.block.size()));
    head->buf_ptr = buffer;
    head->buf_size = room;
    if (buffer && !a.buffer.empty()) std::memcpy(buffer, a.buffer.data(), std::min<std::size_t>(room, a.buffer.size()));
  } else {
    std::memcpy(block, a.block.data(), std::min(size, a.block.size()));
  }
  ++replayed;
  return true;
}

void record_answer(const std::string &key, const Request &r, std::size_t size) {
  if (mode != ReplayMode::record) return;
  RecordedAnswer a;
  a.opcode = r.opcode;
  a.seq = store.size();
  // The key starts with "kind/name/" or, without a target, "-/".
  const std::size_t kind_end = key.find('/');
  a.target = key.compare(0, 2, "-/") == 0 ? std::string("-") : key.substr(0, key.find('/', kind_end + 1));
  const unsigned char *block = static_cast<const unsigned char *>(r.vcb);
  a.block.assign(block, block + size);
  if (is_list(r.opcode)) {
    const NAP_LIST_HEAD *head = vga_list_head(block);
    if (head->buf_ptr) a.buffer.assign(head->buf_ptr, head->buf_ptr + head->buf_size);
  }
  store[key] = std::move(a);
}

}  // namespace nofsim
