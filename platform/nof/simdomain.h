// The simulated domain: its files, and the copy of the sample domain that a
// user's runs work on.
//
//   <dir>/VERSION           the sample's version (a number)
//   <dir>/domain.cfg        the domain configuration file
//   <dir>/sna_net.cfg       the SNA network file: the configuration servers
//   <dir>/nodes/<node>.cfg  each node's configuration and starting state
//   <dir>/tpload/<node>.cfg each node's TP load information
#ifndef SIMDOMAIN_H
#define SIMDOMAIN_H

#include <map>
#include <string>
#include <vector>

#include "platform/nof/simfile.h"

namespace nofsim {

struct SimDomain {
  std::string dir;
  bool loaded = false;
  SimFile domain;  // domain.cfg
  SimFile net;     // sna_net.cfg
  std::map<std::string, SimFile> nodes;   // by node name
  std::map<std::string, SimFile> tpload;  // by node name
  // A node's file (or its TP file) that does not load is kept out, and the
  // other nodes load: "file:line: what" of each one kept out.  Such a file
  // is never written (it is not loaded).
  std::vector<std::string> problems;

  // Node names in the order of the node list (domain.cfg "node" objects).
  std::vector<std::string> node_names() const;
  SimFile *node_file(const std::string &name);
  SimObject *node_object(const std::string &name);  // the "node" object of a node's file
};

// A node name may become a file name: letters, digits, '.', '-' and '_',
// 1 to 64 characters, not starting with '.'.
bool sim_valid_node_name(const std::string &name);

// Loads every file of dir.  false with "file:line: what" when the domain's
// own files do not load; a node's file that does not load (or that the
// loader's schema refuses) is kept out and named in problems, and the other
// nodes load.  Nothing that failed to load is ever written back.
bool sim_load_domain(const std::string &dir, SimDomain *domain, std::string *error);

// The directory a run works on: $XOMBRELAY_DOMAIN when set (used as it is);
// otherwise a copy of the sample ($XOMBRELAY_SAMPLE, else the built-in
// sample directory) in $XDG_DATA_HOME/xombrelay/domain (or
// ~/.local/share/xombrelay/domain), made on first use.  A newer sample
// replaces a copy nobody changed; a changed copy is kept, and *notice says
// that a newer sample exists.  Returns "" with *error when nothing is usable.
std::string sim_prepare_domain_dir(std::string *notice, std::string *error);

// Copies the sample into target and records the sample's version and the
// files' checksums in target/.sample-manifest: made whole in a folder of its
// own (0700, its files 0600) and renamed into place, replacing a copy that
// is there.
bool sim_copy_sample(const std::string &sample, const std::string &target, std::string *error);
// The domain's files (VERSION, domain.cfg, sna_net.cfg, nodes/*.cfg,
// tpload/*.cfg), relative to its folder.
std::vector<std::string> sim_domain_files(const std::string &dir);

}  // namespace nofsim

#endif
