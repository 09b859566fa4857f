// The test interface of the simulated node software.
//
// The simulated node software answers every verb the program issues from a
// domain held in readable text files (see README.md).  Tests in the same
// process drive it through these calls; tests of the running program use the
// control socket named by XOMBRELAY_SIM_CONTROL (same commands, as text).
#ifndef NOFSIM_H
#define NOFSIM_H

#include <string>
#include <utility>
#include <vector>

#include "platform/base/nbtypes.h"

namespace nofsim {

// One block the simulated node software received.
struct Received {
  NB_USHORT opcode;
  NB_ULONG target;
  std::string target_name;  // the node or file the target names ("" for none)
  NB_ULONG correlator;
  std::vector<unsigned char> block;  // the block as it arrived (the layout's size)
};

// Starts afresh: forgets targets, sinks, scripts, held answers and records,
// and loads the domain from dir (empty: the configured directory).  Returns
// false with a message naming the file and line when the domain's own files
// did not load; the simulated node software then answers as if there were
// no domain configuration file.  A node's file that does not load is kept
// out (its node answers as unconfigured, and the file is never written)
// while the others load: true, with *error naming each such file and line.
bool reset(const std::string &dir = "", std::string *error = nullptr);
// The domain directory in use ("" when none could be prepared).
const std::string &domain_dir();
// The first verb sent before any reset starts loading the configured domain
// in the background; verbs are queued meanwhile and served once it has
// loaded.  hold_domain_load(true) before that verb keeps the load from
// starting until hold_domain_load(false); domain_loading() is true from that
// verb until the load has been waited for.  (Every other call here waits.)
void hold_domain_load(bool on);
bool domain_loading();

// Answer synchronously (NOF_COMPLETED_SYNC) instead of through the input source.
void set_synchronous(bool on);

const std::vector<Received> &received();
void clear_received();
// The opcodes received, in order (a compact view for tests).
std::vector<NB_USHORT> received_opcodes();

// Answers the occurrence-th verb of opcode (1 the first; 0 every one) on the
// target that names `target_name` (empty: any target) with these return codes
// instead of serving it.
void script_rc(NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary, const std::string &target_name = "",
               int occurrence = 0);
void clear_scripts();

// Holds the answers of opcode (0: of every verb) until released.
void hold(NB_USHORT opcode);
// Releases up to count held answers (negative: all) in their order; they are
// delivered like any other answer.  Returns the number released.
int release(int count = -1);
std::size_t held_count();
void stop_holding();

// Limits the entries of every page of list query opcode (0: no limit).
void split_pages(NB_USHORT opcode, int entries_per_page);

// Delivers an indication block to every sink registered for its opcode on
// the target of target_name ("" with file_role 0 for the node of that name;
// file roles 1, 5, 6 for the files).
int indicate(const std::string &target_name, int file_role, const std::vector<unsigned char> &block);

// The target of a node or file is lost: every verb on it is answered
// 0x03F0/0x5542 from now on, and so are the answers still outstanding.
void lose_target(const std::string &target_name, int file_role = 0);
// The node software goes away: every answer is 0x03F0/0x5543.
void node_software_gone(bool gone);

// Another administrator starts (start true) or stops a node: its running
// state changes in memory and every NAP_CONFIG_INDICATION sink of the node
// receives a copy of init node (0xF008) or stop node (0x2059) with primary
// NAP_INDICATION.  false when the node is not configured or already so.
bool node_action(const std::string &node, bool start);
// Another administrator's tool sends a define, delete or set verb (the
// block, from its opcode on) to the node of target_name (file_role 0), the
// domain configuration file (1) or a node's TP load-information file (6):
// it is checked and applied as the program's own would be, saved to the
// domain's files, and every NAP_CONFIG_INDICATION sink of the target gets
// the copy.  True when it was applied; the return codes in *primary and
// *secondary either way.
bool apply_as_other(const std::string &target_name, int file_role, const std::vector<unsigned char> &block,
                    NB_USHORT *primary = nullptr, NB_ULONG *secondary = nullptr);
// Delivers a copy of a configuration verb (the block as another program
// issued it, primary NAP_INDICATION) to every NAP_CONFIG_INDICATION sink of
// the node, as the node software does after another program's change.
// Returns the number of sinks reached.
int config_copy(const std::string &node, const std::vector<unsigned char> &block);
// Whether a configured node runs now.
bool node_is_running(const std::string &node);

// RTP connections come and go on a node (in memory, as the states the node
// changes itself): rtp_connection adds the connection of that name (at most
// 8 characters) or changes it, with fields of its file form (first_hop,
// destination, type, cos, sessions, arb_mode, bytes_sent, bytes_received,
// and switch: how a path switch of it is answered, one of ok, done_state,
// done_param, no_route, in_progress, not_active); false for an unknown node,
// field or value, with nothing changed.  rtp_connection_ends removes it;
// false when there is none.  A query shows them while the node runs.
bool rtp_connection(const std::string &node, const std::string &name,
                    const std::vector<std::pair<std::string, std::string>> &fields);
bool rtp_connection_ends(const std::string &node, const std::string &name);

// The load the TN3270 server of a node reports to SLP (NAP_QUERY_TN3270_SLP
// at 406) while the node runs; 0 until set.  False for an unknown node.
bool tn_slp_load(const std::string &node, NB_USHORT load);

// Mistra APPC-over-IP sessions come and go on a node (in memory, as the node
// reports them): mistra_session adds the session of that number or changes
// it, with fields of its file form (local_lu, partner_lu, state 0..14,
// local_address, local_port, remote_address, remote_port); false for an
// unknown node or field, with nothing changed.  mistra_session_ends removes
// it; false when there is none.  A query shows them while the node runs and
// has APPC-over-IP defaults.
bool mistra_session(const std::string &node, NB_ULONG number,
                    const std::vector<std::pair<std::string, std::string>> &fields);
bool mistra_session_ends(const std::string &node, NB_ULONG number);

// The handle of the open target of a node (file_role 0) or a file, 0 when none.
NB_ULONG target_of(const std::string &name, int file_role = 0);
// Number of registered sinks.
std::size_t sink_count();
// Answers not yet delivered (held ones not counted).
std::size_t pending_count();

// Notes the simulated node software wrote (verbs it does not serve yet, ...).
const std::vector<std::string> &notes();

// Runs one command of the control channel ("hold 0x2107", "release",
// "rc 0x2033 0x0200 0x11100000 nodea 1", "lose nodea", ...).  Returns the
// reply line ("ok ..." or "error ...").
std::string control(const std::string &command);

// Recording and replaying the answers of queries (for benchmarks): record
// keeps a copy of every query answer served, under its request; replay
// answers a request that was recorded from its copy, without serving it.
// Other verbs run as always.  The recording outlives reset().
enum class ReplayMode { off, record, replay };
struct RecordedAnswer {
  NB_USHORT opcode;
  std::size_t seq;                    // order of recording
  std::string target;                 // the target's kind and name ("1/nodea"), "-" for none
  std::vector<unsigned char> block;   // the answered block (its buffer address is meaningless)
  std::vector<unsigned char> buffer;  // the answer buffer of a list query, whole
};
void set_replay_mode(ReplayMode mode);  // record starts a new recording
std::size_t recorded_count();
std::size_t replayed_count();  // since the mode was last set
std::vector<const RecordedAnswer *> recorded_answers();  // in recording order
// Replaces the block and buffer of the recorded answer of that order (for
// replaying answers the node software never gives); the previous ones are
// returned in them.  false when no answer has that order.
bool swap_recorded(std::size_t seq, std::vector<unsigned char> &block, std::vector<unsigned char> &buffer);

}  // namespace nofsim

#endif
