// The configuration servers of the SNA network file: the add and delete
// backup verbs.  An accepted change is written back to sna_net.cfg and a copy
// of the verb goes to the other programs' sinks on the SNA network file.
#include <algorithm>
#include <cstring>

#include "platform/nof/simengine.h"
#include "nof/vganap.h"
#include "nof/vgavcbds.h"

namespace nofsim {
namespace {
// Edits the "server" entries of the loaded SNA network file in one sequence for both verbs: check
// the target, check the name, keep a copy of the file, change it, commit, and only then queue
// copies for the sinks. A failed check sets return codes in the request's block and returns before
// anything changes. Both verbs use the same block layout.
typedef VGA_BACKUP_LAYOUT L;

// Sets the return codes itself when it answers false, so a caller only has to return. A lost
// target and an unloaded file get the same codes as a target of another kind.
bool on_net_file(Engine &e, Request &r) {
  Target *t = e.target(r.target);
  if (t != nullptr && t->kind == TargetKind::sna_net && !t->lost && e.domain.loaded && e.domain.net.loaded) {
    return true;
  }
  set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
  return false;
}

bool is_server(Engine &e, const std::string &name) { return e.domain.net.find("server", name) != nullptr; }

int server_count(Engine &e) { return static_cast<int>(e.domain.net.all("server").size()); }

// Works on a copy of the block, because the primary code becomes NAP_INDICATION there while the
// issuer's block must keep its own answer.
void copy_to_net_sinks(Engine &e, Request &r) {
  std::vector<unsigned char> copy(static_cast<unsigned char *>(r.vcb), static_cast<unsigned char *>(r.vcb) + L::size);
  set_rc(copy.data(), NAP_INDICATION, 0);
  bool queued = false;
  for (const Sink &s : e.sinks) {
    // The issuer is recognised by its callback alone, so every sink that shares the callback of
    // the request is passed over, whatever its correlator.
    if (s.opcode != VGA_OPC_SNA_NET_INDICATION || s.callback == r.callback) continue;
    Target *t = e.target(s.target);
    if (t == nullptr || t->lost || t->kind != TargetKind::sna_net) continue;
    Event ev;
    ev.is_answer = false;
    ev.request = Request{s.target, nullptr, s.callback, s.correlator, vga_vcb(copy.data())->opcode};
    ev.block = copy;
    e.pending.push_back(std::move(ev));
    queued = true;
  }
  if (queued) e.kick();
}

void add_backup(Engine &e, Request &r) {
  if (!on_net_file(e, r)) return;
  std::string name = get_text(L::server_name::ptr(r.vcb), L::server_name::width);
  std::vector<std::string> nodes = e.domain.node_names();
  if (name.empty() || std::find(nodes.begin(), nodes.end(), name) == nodes.end()) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_NOT_A_NODE);
    return;
  }
  if (is_server(e, name)) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_ALREADY_SERVER);
    return;
  }
  SimFile kept = e.domain.net;
  e.domain.net.add("server", name);
  if (!e.commit(e.domain.net, kept, r.vcb)) return;
  copy_to_net_sinks(e, r);
}

void delete_backup(Engine &e, Request &r) {
  if (!on_net_file(e, r)) return;
  std::string name = get_text(L::server_name::ptr(r.vcb), L::server_name::width);
  if (!is_server(e, name)) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_NOT_A_SERVER);
    return;
  }
  // The name is known to be a server here, so a count of 1 means it is the only one; refusing
  // keeps the list from becoming empty.
  if (server_count(e) <= 1) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_LAST_SERVER);
    return;
  }
  SimFile kept = e.domain.net;
  e.domain.net.remove("server", name);
  if (!e.commit(e.domain.net, kept, r.vcb)) return;
  copy_to_net_sinks(e, r);
}
}  // namespace

void register_backup_verbs() {
  register_verb(NAP_ADD_BACKUP, L::size, add_backup);
  register_verb(NAP_DELETE_BACKUP, L::size, delete_backup);
}

}  // namespace nofsim
