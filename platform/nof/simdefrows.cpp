// The kinds of definition the simulated node software keeps by its one
// mechanism (simdefkind.h): a row each.  A kind is taught by adding its row
// here (see README.md, "Teaching a kind").
#include "platform/nof/simdefkind.h"

#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"

namespace nofsim {

// The rows of other files.
extern const DefKind kLinkStationRow, kDirectoryRow, kAdjacentNodeRow, kAdjacentLenNodeRow;  // simdefrows_ls.cpp
extern const DefKind kDlcRow, kPortRow, kCnRow, kDspuTemplateRow;                              // simdefrows_conn.cpp
extern const DefKind kUserIdRow, kLuLuPasswordRow, kAccessListRow;                            // simdefrows_sec.cpp

namespace {

// ---------------------------------------------------------------- LS routing
// ls_routing <local LU> <partner, * for none>: ls, wildcard, alias.
using LsrDef = VGA_DEF_LS_ROUTING_LAYOUT;
using LsrDel = VGA_DEL_LS_ROUTING_LAYOUT;
using LsrEntry = VGA_LS_ROUTING_ENTRY;
using LsrQuery = VGA_QUERY_LS_ROUTING_LAYOUT;

constexpr DefField kLsRoutingFields[] = {
    {"local LU", 0, DefCode::sna, LsrDef::lu_name::width, LsrDef::lu_name::off, LsrDel::lu_name::off,
     LsrEntry::lu_name::off, 0, nullptr, nullptr},
    // A wildcard partner may be a network ID alone, or empty (every partner).
    {"partner", 1, DefCode::fq, LsrDef::partner::width, LsrDef::partner::off, LsrDel::partner::off,
     LsrEntry::partner_name::off, 0, "*", nullptr},
    {"wildcard", -1, DefCode::flag, LsrDef::wildcard::width, LsrDef::wildcard::off, LsrDel::wildcard::off,
     LsrEntry::wildcard::off, kDefIdentity, nullptr, nullptr},
    {"alias", -1, DefCode::name, LsrDef::lu_alias::width, LsrDef::lu_alias::off, kDefNone, LsrEntry::lu_alias::off, 0,
     nullptr, nullptr},
    {"ls", -1, DefCode::name, LsrDef::ls_name::width, LsrDef::ls_name::off, kDefNone, LsrEntry::ls_name::off, 0,
     nullptr, nullptr},
};

// An entry without an alias of its own shows its LU's.
void ls_routing_alias(const SimFile &file, const NodeCtx *node, const SimObject &o, unsigned char *entry) {
  if (o.field("alias") != nullptr) return;
  const std::vector<std::string> words = key_words(o.key);
  const std::string lu = words.empty() ? "" : words[0];
  std::string alias = lu;
  if (const SimObject *l = file.find("lu62", lu)) {
    alias = l->get("alias", lu);
  } else if (node != nullptr && lu == cp_lu_name_of(*node)) {
    alias = cp_alias_of(*node);
  }
  put_name(entry + LsrEntry::lu_alias::off, LsrEntry::lu_alias::width, alias);
}

constexpr DefKind kLsRouting = {
    "ls_routing",
    DefScope::node,
    NAP_DEFINE_LS_ROUTING,
    LsrDef::size,
    NAP_DELETE_LS_ROUTING,
    LsrDel::size,
    kLsRoutingFields,
    def_count(kLsRoutingFields),
    {"lu62", 0, true},
    nullptr,
    {},
    {NAP_QUERY_LS_ROUTING,
     LsrQuery::size,
     LsrEntry::size,
     // The entry is the define block from its offset 10 (the LU name at 12 is the entry's 2).
     {{LsrDef::lu_name::off, LsrEntry::lu_name::off, LsrEntry::size - LsrEntry::lu_name::off}, {0, 0, 0}},
     {{LsrQuery::lu_name::off, LsrEntry::lu_name::off, LsrEntry::lu_name::width},
      {LsrQuery::partner_name::off, LsrEntry::partner_name::off, LsrEntry::partner_name::width},
      {LsrQuery::wildcard::off, LsrEntry::wildcard::off, LsrEntry::wildcard::width},
      {0, 0, 0}},
     ls_routing_alias,
     nullptr},
};

const DefKind *const kRows[] = {
    &kLsRouting,
    &kLinkStationRow,
    &kDirectoryRow,
    &kAdjacentNodeRow,
    &kAdjacentLenNodeRow,
    &kDlcRow,
    &kPortRow,
    &kCnRow,
    &kDspuTemplateRow,
    &kUserIdRow,
    &kLuLuPasswordRow,
    &kAccessListRow,
};

}  // namespace

const DefKind *const *definition_rows(std::size_t *count) {
  *count = def_count(kRows);
  return kRows;
}

}  // namespace nofsim
