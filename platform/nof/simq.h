// The query handlers of the simulated node software: what they share.
//
// Each family file (simq_domain.cpp, simq_conn.cpp, simq_lu.cpp,
// simq_svc.cpp, simq_node.cpp) builds the entries of its queries from the
// domain's text files, orders them by their key and pages them with the list
// engine.  Text from a file reaches a block only through the bounded
// helpers here.
#ifndef SIMQ_H
#define SIMQ_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/nof/simengine.h"

namespace nofsim {

// ---------------------------------------------------------------- the node a query is about
struct NodeCtx {
  std::string name;
  SimFile *file = nullptr;       // nodes/<name>.cfg
  SimObject *node = nullptr;     // its "node" object, null when the file has none
  bool configured = false;
  bool running = false;
};

// Finds the node the request's target names.  Answers the request and
// returns false when the target is not a node (0x0100/SIM_SEC_WRONG_TARGET),
// when there is no domain, or, unless allow_unconfigured, when the node is
// not configured (0x0200/0x555A, and empty counts for a list query).
bool node_of(Engine &e, Request &r, NodeCtx *ctx, bool allow_unconfigured = false);

// The load a node's TN3270 server reports (nofsim::tn_slp_load), 0 until set.
NB_USHORT tn_slp_load_of(const std::string &node);

// The node's running state: in memory once init or stop node changed it,
// else its file's "state" (active: running).
bool node_running(Engine &e, const std::string &node);
void set_node_running(Engine &e, const std::string &node, bool running);
bool node_configured(Engine &e, const std::string &node);

// Sends a sink that registered for a node's configuration changes a copy of
// the define of each of the node's primary lines and primary LU 0s (which
// are not queried).
void announce_primary_lines(Engine &e, const Sink &sink);

// ---------------------------------------------------------------- putting text and numbers
// Blank-padded local text (a name), cut to the width.
void put_name(unsigned char *p, std::size_t width, const std::string &text);
// Blank-padded EBCDIC (an SNA name), cut to the width.
void put_ebcdic(unsigned char *p, std::size_t width, const std::string &text);
// A fully qualified name "NET.NAME" in EBCDIC, blank padded to the width.
void put_fq(unsigned char *p, std::size_t width, const std::string &text);
// NUL-terminated local text: at most width-1 characters, zero-filled.
void put_cstr(unsigned char *p, std::size_t width, const std::string &text);
// Hexadecimal digits (blanks, ':', '.' and '-' ignored) into at most width
// bytes; false when the text is not hexadecimal.
bool put_hex(unsigned char *p, std::size_t width, const std::string &text);
// One hexadecimal byte ("04"); fallback when the text is not one.
std::uint8_t hex_byte(const std::string &text, std::uint8_t fallback);
// A node ID "05D.0C001": 12-bit block and 20-bit number, big-endian.
void put_node_id(unsigned char *p, const std::string &text);
// A dotted IPv4 address.
bool put_ipv4(unsigned char *p, const std::string &text);

template <typename F>
inline void set_name(void *b, const std::string &s) { put_name(F::ptr(b), F::width, s); }
template <typename F>
inline void set_ebcdic(void *b, const std::string &s) { put_ebcdic(F::ptr(b), F::width, s); }
template <typename F>
inline void set_fq(void *b, const std::string &s) { put_fq(F::ptr(b), F::width, s); }
template <typename F>
inline void set_cstr(void *b, const std::string &s) { put_cstr(F::ptr(b), F::width, s); }
template <typename F>
inline void set_hex(void *b, const std::string &s) { put_hex(F::ptr(b), F::width, s); }

// Splits "a, b, c" (commas and blanks).
std::vector<std::string> split_list(const std::string &text);
// Splits an object key into its words.
std::vector<std::string> key_words(const std::string &key);
// The value of a field as a number (C prefixes), fallback when absent.
long field_num(const SimObject &o, const std::string &name, long fallback = 0);
bool field_yes(const SimObject &o, const std::string &name, bool fallback = false);
// A word of a field looked up in a table of (word, value); fallback when absent.
struct WordValue {
  const char *word;
  long value;
};
long field_word(const SimObject &o, const std::string &name, const WordValue *table, std::size_t count,
                long fallback);
template <std::size_t N>
inline long field_word(const SimObject &o, const std::string &name, const WordValue (&table)[N], long fallback) {
  return field_word(o, name, table, N, fallback);
}

// Resource states (the "state" field of a DLC, port or link station).
extern const WordValue kResourceStates[4];
// The state a resource shows: its file state while the node runs, else inactive.
std::uint8_t resource_state(const SimObject &o, bool running);

// Live states (simstart.cpp): what start and stop verbs made of a node's
// DLCs, ports, link stations and internal PUs while it runs; otherwise the
// state its file gives (resource_state above, the PU's "state").  A node
// that stops, and a reset, forget them ("" forgets every node's); a node
// that starts has them all inactive.
std::uint8_t resource_state(const NodeCtx &n, const SimObject &o, bool running);
// An internal PU's state (VGA_RES_INACTIVE, _STARTING, _ACTIVE, _STOPPING)
// and whether it is active.
std::uint8_t internal_pu_state(const NodeCtx &n, const SimObject &o);
bool internal_pu_active(const NodeCtx &n, const SimObject &o);
void forget_live_states(const std::string &node);
// Makes every DLC, port, link station and internal PU of a node that has
// just started inactive.
void start_live_states_inactive(Engine &e, const std::string &node);
// Lets the file's state of one resource show again (a state set in the file
// directly, as the node itself or another administrator changes it).
void forget_live_state(const std::string &node, const std::string &kind, const std::string &name);
// Whether a dynamic link station is there: only while the node runs, and not
// after the node started again until it appears once more (true when it was
// gone and now returns).
bool dynamic_ls_present(const NodeCtx &n, const SimObject &ls);
bool dynamic_ls_returns(const std::string &node, const std::string &name);

// ---------------------------------------------------------------- building lists
// A zero-filled entry of the given size with its overlay_size set.
std::vector<unsigned char> new_entry(std::size_t size);
// The key of an entry: a copy of its bytes [off, off+len).
std::vector<unsigned char> key_of(const std::vector<unsigned char> &bytes, std::size_t off, std::size_t len);
// Orders entries by their keys, bytewise.
void sort_entries(std::vector<SimEntry> *entries);

// The index of the first entry the request's list options name: 0x10 the
// first, 0x08 the first after the key, 0x04 the first at or after it.  With
// exact (an unordered list such as the directory), 0x08 and 0x04 look for the
// entry equal to the key and start after it or at it (at the end when none).
std::size_t list_start(const void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset,
                       std::size_t key_len, SimKeyCompare compare, bool exact = false);
// Places entries from start as serve_list does.  run_len not 0: a page never
// ends between two entries whose first run_len key bytes are equal (unless
// the page holds nothing else).
void serve_from(void *vcb, const std::vector<SimEntry> &entries, std::size_t start, std::size_t run_len = 0);

// A two-level list (emulator users, security access lists, TN3270 clients):
// parents, each followed by its children; see the layouts for the rules.
struct SimParent {
  std::vector<unsigned char> key;    // ordered bytewise
  std::vector<unsigned char> bytes;  // the parent entry
  std::vector<SimEntry> children;    // ordered bytewise by their keys
};
struct TwoLevelShape {
  std::size_t parent_key_offset, parent_key_len;  // in the block
  std::size_t child_key_offset, child_key_len;    // in the block; all zero: not given
  std::size_t continued_offset;                   // 32-bit: children that continue the named parent
  std::size_t last_count_offset;                  // 32-bit: children of the last parent in this page
  std::size_t last_continues_offset;              // 8-bit: 1 the last parent goes on
  bool overlay_spans_children;                    // the parent's overlay_size counts its children
  // Turn the block's key bytes into the form of the entry keys (null: as they are).
  std::vector<unsigned char> (*parent_key_of_request)(const unsigned char *block);
  std::vector<unsigned char> (*child_key_of_request)(const unsigned char *block);
};
void serve_two_level(void *vcb, const std::vector<SimParent> &parents, const TwoLevelShape &shape);

// An object a define verb made keeps the verb in its "definition" field
// (simdef.cpp): when that verb is of the opcode given, the len bytes of it
// from verb_off go to the entry at entry_off.  Nothing happens for an object
// without one, one of another verb, or one too short.
// The key word of a 64-byte TP name: its text, or for a name that is not
// printable text (a service TP) X'..' with its bytes up to the last
// non-blank in hexadecimal.  tp_name_from_key is the way back.
std::string tp_key_word(const unsigned char *tp_name);
void tp_name_from_key(unsigned char *tp_name, const std::string &word);
// The bytes of an object's kept definition when it is a block of that
// opcode (empty otherwise).
std::vector<unsigned char> stored_definition_block(const SimObject &o, NB_USHORT opcode);
void overlay_definition(const SimObject &o, NB_USHORT opcode, unsigned char *entry, std::size_t entry_off,
                        std::size_t verb_off, std::size_t len);

// Answers a list query with no entries and the given codes.
void answer_empty(void *vcb, NB_USHORT primary, NB_ULONG secondary);

// The node's objects of a kind, in file order.
std::vector<const SimObject *> objects_of(const SimFile *f, const std::string &kind);
// The same list, from the file's index by kind (good until the file changes).
const std::vector<const SimObject *> &objects_of_kind(const SimFile *f, const std::string &kind);
// Whether an index of f built at generation, over the object list at data
// with size objects, still holds.
bool index_current(const SimFile *f, std::uint64_t generation, const SimObject *data, std::size_t size);

// Places a page as serve_from does, from an ordered list of total entries of
// which only those placed are made: make fills *bytes with entry index.
typedef void (*SimEntryMaker)(std::size_t index, std::vector<unsigned char> *bytes, void *context);
void serve_made(void *vcb, std::size_t total, std::size_t start, SimEntryMaker make, void *context);

// A query's list of a file kept in list order, in groups (the LUs of one PU,
// the partners of one local LU, or one group ""), built again once the file
// changed, so that a page costs the page and a binary search, not the node's
// whole file.  objects[i] is the object entries[i] is made from; an entry
// keeps its bytes when they depend on the file alone (else only its key, and
// the page makes the bytes).
struct SimKeptList {
  std::vector<SimEntry> entries;
  std::vector<const SimObject *> objects;
};
typedef std::map<std::string, SimKeptList> SimKeptGroups;
// Fills the groups from the file: each group's entries in file order, each
// with its key (the bytes the list is ordered by, as serve_list takes them).
typedef void (*SimKeptBuilder)(const SimFile &f, SimKeptGroups *groups);
// The group of the list build makes of f, its entries ordered by key (file
// order among equal keys, as sort_entries orders them); an empty list when f
// is null or the group has no entry.  Good until the file changes.
const SimKeptList &kept_list(const SimFile *f, SimKeptBuilder build, const std::string &group);
// list_start (not exact) over total entries ordered by key, by binary search:
// key_at gives the key of entry i.
typedef const std::vector<unsigned char> &(*SimKeyAt)(std::size_t index, const void *context);
std::size_t ordered_start(const void *vcb, std::size_t key_offset, std::size_t key_len, SimKeyCompare compare,
                          std::size_t total, SimKeyAt key_at, const void *context);
// The same over entries in list order.
std::size_t ordered_start(const void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset,
                          std::size_t key_len, SimKeyCompare compare = nullptr);

// The PUs of a node (simq_conn.cpp): a local PU on a host link or an internal
// PU, and a downstream PU; false when the node has none of that name.
bool local_pu_info(const NodeCtx &n, const std::string &pu, std::uint8_t *state, std::uint8_t *host_attachment);
bool downstream_pu_info(const NodeCtx &n, const std::string &pu, std::uint8_t *state, std::uint8_t *dspu_services);
// The node's own CP name ("NET.NAME"), its name part and its alias.
std::string cp_name_of(const NodeCtx &n);
std::string cp_lu_name_of(const NodeCtx &n);
std::string cp_alias_of(const NodeCtx &n);

// The lists that taught kinds serve with these (simdefrows_ls.cpp): link
// stations (simq_conn.cpp) and the directory with the adjacent nodes
// (simq_lu.cpp).
void serve_link_stations(Engine &e, Request &r);
void serve_directory(Engine &e, Request &r);

// ---------------------------------------------------------------- DLC kinds (simq_conn.cpp)
// A kind of DLC as the node software knows it: its "type" word, its DLC
// type and card row, the lengths of its specific data and of its ports'
// port- and link-specific data, the default effective capacity of its
// links and the most ports one adapter takes (0: no limit).
struct DlcKind {
  const char *word;
  NB_UCHAR dlc_type;
  NB_USHORT implementation_type;
  NB_ULONG card_type;
  NB_USHORT data_length;     // DLC-specific data
  NB_UCHAR variant;
  NB_USHORT port_data_length;
  NB_USHORT link_data_length;
  NB_UCHAR tg_capacity;      // default effective capacity of the port's links
  NB_USHORT max_ports;
};
// The kind a dlc object's "type" names (an unknown or missing one: Ethernet).
const DlcKind &dlc_kind(const SimObject *dlc);
// The kind of a DLC type byte, or null.
const DlcKind *dlc_kind_of_type(NB_UCHAR dlc_type);
// An object of the node's file, or null.
const SimObject *find_obj(const NodeCtx &n, const std::string &kind, const std::string &key);
// The default TG characteristics (15 bytes) of the links of a kind's ports.
void default_tg_chars(unsigned char *p, const DlcKind &k);
// The ports of a connection network (its cn_port objects, in file order)
// and its TG characteristics (its own, else its first port's default).
std::vector<std::string> cn_ports_of(const NodeCtx &n, const SimObject &cn);
void cn_tg_chars(unsigned char *p, const NodeCtx &n, const SimObject &cn);

// ---------------------------------------------------------------- X.25 links (simdefrows_x25.cpp)
// An X.25 port's implementation type and the lengths of its port-specific
// and link-specific data.
constexpr NB_USHORT kX25Implementation = 15;
constexpr NB_USHORT kX25PortDataLength = 192, kX25LinkDataLength = 508;
// The DLC type of an X.25 (QLLC) DLC.
constexpr NB_UCHAR kX25DlcType = 1;
// The port-specific and link-specific data of a new X.25 port.
void x25_port_defaults(unsigned char *port_data, unsigned char *link_data);
// The detail entry (size bytes) of an X.25 port written by hand: its kind's
// maximum BTU size and activation limit unless its fields say them, and the
// defaults of its specific data after the fixed part.
void x25_hand_written_port(unsigned char *entry, std::size_t size, const SimObject &port);
// An X.25 port's link-specific data (508 bytes): its kept definition's, else the defaults.
void x25_port_link_data(const SimObject *port, unsigned char *link_data);
// The detail entry (size bytes) of an X.25 link station as its fields say:
// the circuit, the remote DTE address or the channel, its port's
// link-specific data after the fixed part.
void x25_hand_written_ls(unsigned char *entry, std::size_t size, const SimObject &ls, const SimObject *port);
// The address of an X.25 link station written by hand (its remote DTE
// address on a switched circuit; empty otherwise).
std::vector<unsigned char> x25_ls_address(const SimObject &ls);
// After an accepted NAP_DEFINE_LS: an X.25 link station's readable fields
// (circuit, remote_dte, channel) in place of a LAN address.
void x25_ls_after(SimFile &file, const unsigned char *block, std::size_t size);

// ---------------------------------------------------------------- the families
void register_domain_queries();
void register_connectivity_queries();
void register_lu_queries();
void register_service_queries();
void register_node_verbs();
void register_management_verbs();

// Checks the values of the known kinds and fields of the domain's files;
// false with "file:line: what" on the first bad one.
bool sim_check_domain(const SimDomain &domain, std::string *error);
// Whether the loader takes a file of a family ("domain", "net", "node",
// "tpload"); *error names the file and line of what it refuses.
bool sim_check_file(const SimFile &file, const char *family, std::string *error);
// Whether a file of a family ("domain", "net", "node", "tpload") holds a
// password or key (a field its kind marks as secret): such a file is written
// with mode 0600.
bool sim_file_holds_secret(const SimFile &file, const char *family);

}  // namespace nofsim

#endif
