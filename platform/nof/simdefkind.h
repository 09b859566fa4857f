// How the simulated node software keeps a definition, one way for every kind.
//
// A kind is taught by one row (DefKind, simdefrows.cpp): its define and
// delete verbs, the fields that name an object and where the blocks carry
// them, the parent that must hold it, the kinds whose names it may not take,
// the readable fields the files keep, its child objects (the variable part
// of a block: ranges, ports, users, sessions, LTV entries), the query that
// lists it and how an entry is formed, and which fields are secrets.
//
// With the row, the mechanism (simdefkind.cpp) checks a define or delete as
// a node does, keeps the object in its file (its readable fields, and the
// block's bytes in its "definition" field), lists it in its query and
// removes it with its children; simdef.cpp saves the file and sends the copy
// to the other administrators' sinks.  The files are checked against the
// rows when they are loaded.
//
// An object in a file:
//
//   kind key words            the key words, in the order of the row's fields
//       field = value         the readable fields the row names
//       definition = 2046...  the define block in hexadecimal (secrets zeroed)
//   child_kind key words      a child: its parent's key words, then its own
//       field = value
//       definition = ...      the child's bytes
//
// A query entry is formed from the kept definition (the row's spans), then
// every readable field is put at its place, so that what the fields say
// wins over the kept bytes and an object written by hand (without a
// definition) is listed too.
#ifndef SIMDEFKIND_H
#define SIMDEFKIND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/nof/simengine.h"
#include "platform/nof/simq.h"

namespace nofsim {

// An offset a block or entry does not have.
constexpr std::uint16_t kDefNone = 0xFFFF;

// How a field is carried in a block and written in a file.
enum class DefCode : std::uint8_t {
  name,  // local text, one word, blank padded
  text,  // local text, NUL-terminated and zero padded (at most width - 1 characters; blanks allowed)
  sna,   // an SNA name: EBCDIC, blank padded
  fq,    // a fully qualified SNA name "NETID.NAME": EBCDIC, blank padded
  num,   // an unsigned number of width 1, 2 or 4 bytes (host order); decimal in the file
  flag,  // one byte, 1 or 0; yes or no in the file
  hex,   // bytes as they are; hexadecimal in the file
  word,     // one of the field's words (DefField::words); a block carries the number it stands for
  node_id,  // a node ID "05D.0C001": a 12-bit block and a 20-bit number, big-endian (width 4)
  ipv4,     // a dotted IPv4 address (width 4)
  names, // SNA names of item_width bytes each (EBCDIC, blank padded) filling the width; a list
         // "A, B" in the file; a block's names end at the first empty one
};

// Field flags.
enum : unsigned {
  kDefIdentity = 1u,  // names the object with the key words (a field that is no key word)
  kDefSecret = 2u,    // a password or key: files holding it have mode 0600, it never reaches a
                      // note or message, and the kept definition holds zeros in its place
};

// One field of a kind (or of its children): a key word when word >= 0, else
// a readable field called name.
struct DefField {
  const char *name;        // the field's name in the file (a key word's name, for messages)
  int word;                // the key word it is (0 the first), -1: a readable field
  DefCode code;
  std::uint16_t width;     // bytes in the blocks and entries
  std::uint16_t def_off;   // in the define block (kDefNone: not carried)
  std::uint16_t del_off;   // in the delete block (kDefNone: not carried)
  std::uint16_t entry_off; // in the query entry (kDefNone: not shown)
  unsigned flags;          // kDefIdentity, kDefSecret
  const char *empty_word;  // the key word kept for an empty value ("*"); null: an empty key word is refused
  const char *fallback;    // the value of a field the file leaves out (null: empty, 0 or no)
  // A word field: the words it takes, blank separated, and the number each
  // stands for in the blocks, in the same order (a number of no word is
  // empty when it is 0, else a value the files cannot hold).
  const char *words = nullptr;
  const long *values = nullptr;
  std::uint16_t item_width = 0;  // names: the bytes of each name
};

// Bytes of the kept definition an entry shows as they are.
struct DefSpan {
  std::uint16_t def_off;
  std::uint16_t entry_off;
  std::uint16_t len;  // 0: none
};

// A part of the key a list is ordered and paged by: the bytes at entry_off
// of each entry, compared with the bytes at request_off of the query block.
struct DefKeySpan {
  std::uint16_t request_off;
  std::uint16_t entry_off;
  std::uint16_t len;  // 0: the end of the key
};

// Where a block counts something: a number of width 1, 2 or 4 at off.
struct DefCount {
  std::uint16_t off;
  std::uint8_t width;  // 0: the block has no such count
};

// The parent an object belongs to: an object of kind in the same file named
// by one of the row's fields (a key word: the object cannot move; a readable
// field: a define that would move it to another parent is refused).
struct DefParent {
  const char *kind;  // null: no parent
  int field;         // the index of the row's field that names it
  bool or_cp_lu;     // the node's own control point LU stands for a parent too
};

// The variable part of a define block, each kept as a child object.
struct DefChildren {
  const char *kind;         // the child objects' kind; null: the kind has none
  DefCount count;           // in the define block: how many children follow
  bool count_is_bytes;      // the count is of bytes (all children), not of children
  std::uint16_t first_off;  // the first child in the define block
  std::uint16_t size;       // each child's bytes (with own_length: at least these)
  DefCount own_length;      // in each child: its whole length (an LTV entry); width 0: fixed size
  bool big_endian_length;   // that length is big-endian
  std::uint16_t max;        // at most this many are taken from one verb
  const DefField *fields;   // offsets within the child (def_off) and within its entry (entry_off)
  std::size_t field_count;  // key words of a child come after its parent's
  bool define_replaces;     // a define replaces every child; else it adds and changes those it carries
  // The delete: a count of named children (width 0, or a count of 0: the
  // object goes with every child), each named at del_off of its fields.
  DefCount delete_count;
  std::uint16_t delete_first_off;
  std::uint16_t delete_size;
  // The query: the children follow their parent's entry inside it (its
  // overlay size counts them), ordered by their naming fields, each formed
  // from its bytes at entry_from (entry_size of them; 0: the child as it
  // is), then its fields; the parent's entry counts them at entry_count.
  DefCount entry_count;
  std::uint16_t entry_from;
  std::uint16_t entry_size;
  // The children lie inside the define's fixed part, which holds room for
  // max of them (a LEN node's LU names); else they follow it.
  bool within_fixed = false;
};

// Whose file keeps a kind: the node's, the domain configuration file, the
// node's TP load-information file.
enum class DefScope : std::uint8_t { node, domain, tp_load };

// How a query lists the kind.
struct DefQuery {
  NB_USHORT opcode;           // 0: no query lists it
  std::uint16_t size;         // the query block
  std::uint16_t entry_size;   // the entry's fixed part; its overlay size is at 0
  DefSpan spans[2];           // bytes of the kept definition the entry shows as they are
  DefKeySpan key[4];          // the order and paging key
  // Completes an entry after its fields were put (defaults that depend on
  // other objects); null: nothing more.
  void (*finish)(const SimFile &file, const NodeCtx *node, const SimObject &o, unsigned char *entry);
  // Serves a list of another shape (two levels, one entry) with the
  // procedures below; null: the generic list.
  Handler serve;
};

// A kind of definition, taught by one row.
struct DefKind {
  const char *kind;  // the objects' kind in the file
  DefScope scope;    // whose file keeps it
  NB_USHORT define_opcode;     // its define verb
  std::uint16_t define_size;   // the layout's fixed part
  NB_USHORT delete_opcode;     // its delete verb; 0: the kind cannot be deleted
  std::uint16_t delete_size;   // the delete layout's fixed part
  const DefField *fields;      // what the blocks carry, in any order
  std::size_t field_count;     // the number of fields
  DefParent parent;            // the object it belongs to
  const char *const *clash_kinds;  // null-terminated: kinds whose names this kind may not take
  DefChildren children;        // its variable part
  DefQuery query;              // the list that shows it
  // Bytes after the fixed part that a define carries and that are kept with
  // it (a link station's link-specific data): their count, rounded up to a
  // multiple of 4.  Width 0: none.  A kind with children has none.
  DefCount trailing{};
  // A refusal the node makes beyond the row's own rules (an address or a
  // number another object holds), before anything changes: the secondary
  // return code with the primary in *primary (0x0100 when left), or 0.
  NB_ULONG (*refuse)(const SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *block,
                     std::size_t size, NB_USHORT *primary) = nullptr;
  // After an accepted define or delete: what else the file says about it
  // (fields kept only for some values of others, objects that go with it
  // without being its children).
  void (*after)(SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *block,
                std::size_t size) = nullptr;
  // A second count of trailing bytes, added to the first before the
  // rounding (a port's port-specific and link-specific data).  Width 0: none.
  DefCount trailing_also{};
  // Forms of its verbs the generic way does not carry out (a define that adds
  // to the names a field holds, a delete that removes some of them): the
  // procedure carries such a verb out and returns true, with *refusal the
  // secondary return code of a refusal (0: accepted) and *changed whether the
  // file changed; false leaves the verb to the generic way.  Null: every verb
  // goes the generic way.
  bool (*special)(const DefKind &k, SimFile &file, const unsigned char *block, std::size_t size, bool define,
                  NB_ULONG *refusal, bool *changed) = nullptr;
};

// The number of elements of a row's field array.
template <class T, std::size_t N>
constexpr std::size_t def_count(const T (&)[N]) {
  return N;
}

// Teaches the node software a kind: its define and delete verbs (and its
// query) are served by this mechanism from now on, and its objects are
// checked when the files are loaded.  The row must outlive the node software.
// The rows of simdefrows.cpp are taught when the node software starts.
void teach_definition_kind(const DefKind *row);
// The rows of simdefrows.cpp.
const DefKind *const *definition_rows(std::size_t *count);
// Every row taught so far.
const std::vector<const DefKind *> &taught_definition_kinds();
// What is wrong with a row ("" when it is sound): a field outside its block
// or entry, a name a verb does not carry, a secret that names the object, a
// gap in the key words, children without their count.  A row with a problem
// is not taught (a note says why).
std::string definition_row_problem(const DefKind &k);
// The handler of every define, delete and set verb (simdef.cpp).
void handle_definition_verb(Engine &e, Request &r);
// The length of a define or delete block of a taught kind with children.
std::size_t definition_sizer(const void *vcb);

// The row of a define or delete opcode, of a query opcode, or of an object
// kind (or child kind: *child true) of a file family ("node", "domain",
// "tpload"); null when none is taught.
const DefKind *definition_kind_of_verb(NB_USHORT opcode);
const DefKind *definition_kind_of_query(NB_USHORT opcode);
const DefKind *definition_kind_named(const char *family, const std::string &kind, bool *child);
// The family of the files that keep a scope's objects.
const char *definition_family(DefScope scope);
// The number of key words of the row's objects (or of its children).
std::size_t definition_key_words(const DefKind &k, bool child);

// The whole length of a define or delete block of the row: its fixed part
// and its children (at most available bytes are looked at).
std::size_t definition_block_size(const DefKind &k, NB_USHORT opcode, const unsigned char *block,
                                  std::size_t available);

// Carries out a define or delete of the row on file (the node's file, with
// node its context; null for the other files).  Returns 0 when accepted (and
// *changed says whether the file changed), else the secondary return code of
// the refusal (primary 0x0100): a name the files cannot hold, a missing
// parent, a move to another parent or a name another kind holds, a delete
// of something not defined.  A refused verb changes nothing.
NB_ULONG define_object(const DefKind &k, SimFile &file, const NodeCtx *node, const unsigned char *block,
                       std::size_t size, bool *changed);
NB_ULONG delete_object(const DefKind &k, SimFile &file, const unsigned char *block, std::size_t size,
                       bool *changed);
// Removes the objects of every taught kind of the scope whose parent is the
// object of that kind and key (the parent was deleted), with their children
// and dependants; true when any went.
bool drop_dependants(SimFile &file, DefScope scope, const std::string &parent_kind, const std::string &parent_key);

// The query entries of the row's objects in file, ordered by the row's key;
// each entry's key is the bytes of the key spans.
std::vector<SimEntry> definition_entries(const DefKind &k, const SimFile &file, const NodeCtx *node);
// The index of the first entry the request's list options name (by the
// row's key spans).
std::size_t definition_list_start(const DefKind &k, const void *vcb, const std::vector<SimEntry> &entries);
// The generic query server of a row: its objects as a list paged by its key.
void serve_definition_query(Engine &e, Request &r);

// Checks what spans the objects of the taught kinds of a file: no two with
// one name, no child without its parent.  "" when sound, else "file:line:
// what" (never a value).
std::string check_taught_file(const SimFile &file, const char *family);

}  // namespace nofsim

#endif
