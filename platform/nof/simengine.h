// The simulated node software's engine: targets, sinks, answers delivered
// through an input source, scripted return codes and the record of every
// block received.  Verb handlers of each family register themselves in the
// verb table with the block size of their layout.
#ifndef SIMENGINE_H
#define SIMENGINE_H

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simdomain.h"

namespace nofsim {

enum class TargetKind { node, domain_config, sna_net, tp_load };

struct Target {
  NB_ULONG handle;
  TargetKind kind;
  std::string name;  // the node's name (also for a TP load-information file)
  bool lost;
};

struct Sink {
  NB_ULONG target;
  NB_USHORT opcode;
  NB_ULONG correlator;
  NOF_CALLBACK callback;
};

struct Request {
  NB_ULONG target;
  void *vcb;
  NOF_CALLBACK callback;
  NB_ULONG correlator;
  NB_USHORT opcode;
};

struct Event {
  bool is_answer;
  Request request;                    // an answer
  std::vector<unsigned char> block;   // an indication
  bool before_answer = false;         // an indication a verb's handler sends ahead of its answer
};

struct Engine;
typedef void (*Handler)(Engine &engine, Request &request);

// The size of a block whose length depends on its contents (a count of
// entries that follow a fixed part).
typedef std::size_t (*BlockSizer)(const void *vcb);

struct VerbInfo {
  NB_USHORT opcode;
  std::size_t size;  // the layout's block size
  Handler handler;   // null: known size, not served
  BlockSizer sizer;  // null: always size
};

struct ScriptRule {
  NB_USHORT opcode;
  NB_USHORT primary;
  NB_ULONG secondary;
  std::string target_name;
  int occurrence;
  int seen;
};

struct Engine {
  SimDomain domain;
  std::string domain_error;
  std::map<NB_ULONG, Target> targets;
  NB_ULONG next_handle = 0x00A10001;
  std::vector<Sink> sinks;
  std::deque<Event> pending;
  std::deque<Request> held;
  bool hold_all = false;
  std::vector<NB_USHORT> hold_opcodes;
  std::vector<ScriptRule> rules;
  std::map<NB_USHORT, int> page_limits;
  std::vector<Received> received;
  std::vector<std::string> notes;
  std::map<NB_USHORT, VerbInfo> verbs;
  std::map<std::string, bool> running;  // node name: running, once init or stop node changed it
  bool synchronous = false;
  bool gone = false;
  // While set, the indications queued reach their sinks before the answer
  // of the verb being carried out (when it is answered through the input
  // source; a synchronous answer is complete before any indication).
  bool before_answer = false;
  int pipe_read = -1;
  int pipe_write = -1;
  bool input_registered = false;
  int control_fd = -1;
  // The lock on the domain's folder this program holds (-1: none), and
  // whether another program holds it: then this one only reads the domain,
  // as a domain held by another administrator, and reloads the files when
  // the other program has saved them.
  int lock_fd = -1;
  bool held_elsewhere = false;
  std::string files_seen;  // what the files were when last loaded (held elsewhere)

  Target *target(NB_ULONG handle);
  Target *find_target(TargetKind kind, const std::string &name);
  NB_ULONG open_target(TargetKind kind, const std::string &name);
  void close_target(NB_ULONG handle);
  void note(const std::string &text);
  // Queues an indication for every sink of its opcode on the target.
  int indicate(NB_ULONG target_handle, const std::vector<unsigned char> &block);
  // Queues a copy of a verb carried out on a node (its block with primary
  // NAP_INDICATION) for every sink of NAP_CONFIG_INDICATION on a target of
  // that node, but for the sinks of the program that issued it (those with
  // its callback; none when exclude is null).
  int copy_to_config_sinks(const std::string &node, const std::vector<unsigned char> &block, NOF_CALLBACK exclude);
  // Saves a changed file of the domain; notes a failure.
  bool save(const SimFile &file);
  // Saves a changed file; when the save fails, the change is undone (the
  // file is again what kept holds, as it was before the verb) and the verb
  // refused (VGA_RC_UNSUCCESSFUL, SIM_SEC_NOT_SAVED).  False then.
  bool commit(SimFile &file, SimFile &kept, void *vcb);
  void kick();
};

Engine &engine();
// The domain may not be changed: it is held by another administrator, or
// another program has it open.
bool sim_read_only(Engine &e);
// A program that only reads the domain (another program holds it) loads it
// again when that program has saved a change, so that what it answers is
// what was saved.
void sim_follow_other_program(Engine &e);
Engine &loaded_engine();
void register_verb(NB_USHORT opcode, std::size_t size, Handler handler);
// A verb whose blocks are as long as sizer says (at least size).
void register_sized_verb(NB_USHORT opcode, std::size_t size, Handler handler, BlockSizer sizer);

// Handlers of each family (the query families are in simq.h).
void register_connection_verbs();
// The define, delete and set verbs (simdef.cpp).
void register_definition_verbs();
// The add and delete backup verbs of the SNA network file (simbackup.cpp).
void register_backup_verbs();
// The define and delete verbs with which the program redefines the
// definitions that name a renamed LU (simupdate.cpp).
void register_update_verbs();

// Replaying recorded query answers (simreplay.cpp): the key of a request
// ("" when nothing is recorded or replayed, or the verb is not a query),
// answering from the recording, and recording a served answer.
std::string replay_key(Engine &e, const Request &r, std::size_t size);
bool replay_answer(const std::string &key, Request &r, std::size_t size);
void record_answer(const std::string &key, const Request &r, std::size_t size);

// Sets the return codes of a block.
void set_rc(void *vcb, NB_USHORT primary, NB_ULONG secondary);

// The list engine.  entries are in list order, each with the key the list is
// ordered by; compare orders a request key against an entry key (memcmp
// when null).  Fills num_entries, total_num_entries and the buffer from the
// position the list options name.
struct SimEntry {
  std::vector<unsigned char> key;
  std::vector<unsigned char> bytes;
};
typedef int (*SimKeyCompare)(const unsigned char *request_key, const unsigned char *entry_key, std::size_t len);
void serve_list(void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset, std::size_t key_len,
                SimKeyCompare compare = nullptr);
// A return code for a buffer too small for a single entry.
#define SIM_SEC_BUFFER_TOO_SMALL 0x0A000000u
// A verb the simulated node software does not serve.
#define SIM_SEC_NOT_SERVED 0x7FFF0000u
// A verb sent to a target of the wrong kind (a node query to a file, ...).
#define SIM_SEC_WRONG_TARGET 0x7FFE0000u
// A single-block query about settings the node does not have (0x0200).
#define SIM_SEC_NOTHING_DEFINED 0x7FFD0000u
// A stop node verb for a node that does not run (0x0200).
#define SIM_SEC_NODE_NOT_ACTIVE 0x7FFC0000u
// Refusals of define, delete and set verbs (0x0100; a file that could not be
// saved: 0x03F0).
#define SIM_SEC_NO_SUCH_RESOURCE 0x7FFB0000u  // a delete of something not defined
#define SIM_SEC_NAME_CLASH 0x7FFA0000u        // the name is another resource's, or under another parent
#define SIM_SEC_NO_PARENT 0x7FF90000u         // the DLC, port, PU, line or LU it belongs to is not defined
#define SIM_SEC_BAD_NAME 0x7FF80000u          // a name the files cannot hold (empty, or with blanks)
#define SIM_SEC_NOT_SAVED 0x7FF70000u         // the domain's file could not be written
#define SIM_SEC_ADAPTER_IN_USE 0x7FF60000u    // another DLC of the node has the adapter of that card
#define SIM_SEC_NO_FREE_PORT 0x7FF50000u      // the DLC's adapter takes no more ports
// Add and delete backup: a name that is no node of the domain (0x0100), a
// node that already is a server (0x0200), a name that is no server (0x0100),
// the last server of the domain (0x0200).
#define SIM_SEC_NOT_A_NODE 0x7FFB0000u
#define SIM_SEC_ALREADY_SERVER 0x7FFA0000u
#define SIM_SEC_NOT_A_SERVER 0x7FF90000u
#define SIM_SEC_LAST_SERVER 0x7FF80000u

// Helpers to build blocks and entries.
void put_text(unsigned char *field, std::size_t width, const std::string &text, unsigned char pad);
std::string get_text(const unsigned char *field, std::size_t width);  // up to the first NUL, trailing blanks cut

// The control channel ($XOMBRELAY_SIM_CONTROL).
void start_control_channel();

}  // namespace nofsim

#endif
