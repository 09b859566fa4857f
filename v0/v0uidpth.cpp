// The UID search path, put into the environment before the first UID file
// is opened.
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "v0/v0.h"

namespace {
char v0_uidpath_buffer[V0_MAX_UIDPATH];
}

const char *v0_uidpath() { return v0_uidpath_buffer; }

void v0_set_uidpath(const char *install_dir, const char *class_name, const char *program_name,
                    void *display) {
  if (std::getenv("UIDPATH") != nullptr) return;
  const char *lang = std::getenv("LANG");
  if ((lang == nullptr || *lang == '\0') && display != nullptr) {
    lang = XGetDefault(static_cast<Display *>(display), program_name, "xnlLang");
  }
  char candidate[V0_MAX_UIDPATH * 4];
  int n;
  if (lang != nullptr && *lang != '\0') {
    n = nb_sprintf(candidate, sizeof candidate, "UIDPATH=%s/%s/uid/%s/%%U:%s/uid/%s/%%U",
                   install_dir, lang, class_name, install_dir, class_name);
  } else {
    n = nb_sprintf(candidate, sizeof candidate, "UIDPATH=%s/uid/%s/%%U", install_dir, class_name);
  }
  // A path that does not fit is refused: UIDPATH stays unset.
  if (static_cast<std::size_t>(n) >= V0_MAX_UIDPATH || std::strlen(candidate) >= V0_MAX_UIDPATH) {
    const char *v0_uidpath = candidate;
    V0_ASSERT(NB_STRLEN(v0_uidpath) < V0_MAX_UIDPATH);
    return;
  }
  std::memcpy(v0_uidpath_buffer, candidate, std::strlen(candidate) + 1);
  ::putenv(v0_uidpath_buffer);
}
