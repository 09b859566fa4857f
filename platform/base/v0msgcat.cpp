// Access to the node software's message catalog.
#include <cstdlib>
#include <cstring>
#include <string>

#include "nba.h"

namespace {
// Picks the catalog file's path, opens it and looks messages up in it. A failed open stores -1 in
// the caller's handle, and lookup and close both test for it. catgets hands back its default
// argument when a message is absent, so comparing addresses with missing_marker tells that case
// from real text.
char missing_marker[] = "\x01missing";
std::string &path_storage() {
  static std::string path;
  return path;
}
}  // namespace

const char *v0_message_catalog_path() {
  // The string is static, so the returned pointer outlives the call; the next call may change it.
  std::string &path = path_storage();
  const char *env = std::getenv("XOMBRELAY_CATALOG");
  if (env && *env) {
    path = env;
    return path.c_str();
  }
  const char *lang = std::getenv("LANG");
  // A LANG with a slash would add directories to the path, so it counts as unset.
  if (lang == nullptr || *lang == '\0' || std::strchr(lang, '/') != nullptr) lang = "C";
  path = V0_DEFAULT_CATALOG;
  std::size_t at = path.find("%L");
  if (at != std::string::npos) path.replace(at, 2, lang);
  return path.c_str();
}

int v0_initialise_message_catalog(nl_catd *catalog) {
  nl_catd cat = ::catopen(v0_message_catalog_path(), 0);
  if (cat == reinterpret_cast<nl_catd>(-1)) {
    *catalog = cat;
    return -1;
  }
  *catalog = cat;
  return 0;
}

char *v0_get_message(int set, int number, char **text, nl_catd catalog) {
  if (text) *text = nullptr;
  if (catalog == reinterpret_cast<nl_catd>(-1)) return nullptr;
  char *found = ::catgets(catalog, set, number, missing_marker);
  if (found == nullptr || found == missing_marker) return nullptr;
  if (text) *text = found;
  return found;
}

void v0_close_message_catalog(nl_catd *catalog) {
  if (*catalog != reinterpret_cast<nl_catd>(-1)) ::catclose(*catalog);
  *catalog = reinterpret_cast<nl_catd>(-1);
}
