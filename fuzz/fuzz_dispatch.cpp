// The indication and configuration-copy dispatchers, over the store built
// from the sample domain: an input is delivered to one of the sinks the
// build registered (an indication with that sink's opcode), or, as a copy
// of a configuration verb another program issued (primary NAP_INDICATION),
// to the configuration sinks of one node.
//
// An input is: one byte choosing the kind (even: an indication, odd: a
// configuration copy), a 16-bit number choosing the sink or the copied
// verb's opcode (modulo their number), then the block's bytes after its
// 12-byte head.  Blocks are 4096 bytes, zero-filled after the input.
//
// The seeds are one zero-filled block per sink and per copied verb, so that
// every handler of vga_indication_handler, vga_process_node_config_ind and
// vga_process_system_config_ind is reached from the start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz/fuzz_replay.h"
#include "platform/base/nba.h"
#include "platform/nof/nofsim.h"
#include "nof/vganap.h"

namespace {
struct Sink {
  std::string name;  // node or file name, "" for none
  int role;          // 0 node (or none), 1, 5, 6 the files
  NB_USHORT opcode;
};
std::vector<Sink> sinks;
std::vector<std::string> nodes;
// The configuration verbs whose copies a node's sinks receive.
std::vector<NB_USHORT> config_opcodes;
constexpr std::size_t kBlock = 4096;

void collect_sinks() {
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode != VGA_OPC_REGISTER_INDICATION_SINK || r.block.size() < 20) continue;
    const NB_USHORT opcode = static_cast<NB_USHORT>(r.block[18] | (r.block[19] << 8));
    int role = 0;
    for (int candidate : {0, 1, 5, 6}) {
      if (r.target != 0 && nofsim::target_of(r.target_name, candidate) == r.target) role = candidate;
    }
    if (opcode == NAP_CONFIG_INDICATION) {
      if (std::find(nodes.begin(), nodes.end(), r.target_name) == nodes.end()) nodes.push_back(r.target_name);
      continue;
    }
    sinks.push_back({r.target == 0 ? std::string() : r.target_name, role, opcode});
  }
}

void write_seeds(const char *dir) {
  ::mkdir(dir, 0755);
  auto write = [&](const std::string &name, const std::vector<unsigned char> &seed) {
    FILE *f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
    if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
      xfuzz::fatal("cannot write a seed");
    }
  };
  for (std::size_t i = 0; i < sinks.size(); ++i) {
    write("indication-" + std::to_string(i),
          {0, static_cast<unsigned char>(i & 0xFF), static_cast<unsigned char>(i >> 8)});
  }
  for (std::size_t i = 0; i < config_opcodes.size(); ++i) {
    write("copy-" + std::to_string(i), {1, static_cast<unsigned char>(i & 0xFF), static_cast<unsigned char>(i >> 8)});
  }
  std::printf("fuzz dispatch: %zu seeds\n", sinks.size() + config_opcodes.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  xfuzz::setup("dispatch");
#define XOMB_CONFIG_OPCODE(name, value, kind) \
  if (kind == VGA_VERB_DEFINE || kind == VGA_VERB_DELETE) config_opcodes.push_back(value);
  VGA_NAMED_OPCODES(XOMB_CONFIG_OPCODE)
#undef XOMB_CONFIG_OPCODE
  config_opcodes.push_back(NAP_INIT_NODE);
  config_opcodes.push_back(NAP_STOP_NODE);
  xfuzz::build(true, collect_sinks);
  if (sinks.empty() || nodes.empty()) xfuzz::fatal("the build registered no sinks");
  if (const char *dir = std::getenv("XOMB_FUZZ_WRITE_SEEDS"); dir && *dir) {
    write_seeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) return 0;
  const bool copy = (data[0] & 1) != 0;
  const std::size_t pick = data[1] | (data[2] << 8);
  std::vector<unsigned char> block(kBlock, 0);
  std::memcpy(block.data() + 12, data + 3, std::min(size - 3, kBlock - 12));
  const NB_ULONG handles = nba_handle_count();
  xfuzz::build(true, [&] {
    if (copy) {
      const NB_USHORT opcode = config_opcodes[pick % config_opcodes.size()];
      std::memcpy(block.data(), &opcode, 2);
      const NB_USHORT primary = NAP_INDICATION;
      std::memcpy(block.data() + 4, &primary, 2);
      nofsim::config_copy(nodes[(pick / config_opcodes.size()) % nodes.size()], block);
    } else {
      const Sink &s = sinks[pick % sinks.size()];
      std::memcpy(block.data(), &s.opcode, 2);
      nofsim::indicate(s.name, s.role, block);
    }
    // What the delivery sets going, for at most 2 seconds.
    for (int i = 0; i < 200 && vpm_pump(10) != 0; ++i) {
    }
  });
  if (nba_handle_count() != handles) xfuzz::fatal("records outlived the store");
  return 0;
}
