// Writes a large domain for the simulated node software, in the same
// readable files as the sample domain (sim/): domain.cfg, sna_net.cfg,
// nodes/<name>.cfg and tpload/<name>.cfg.
//
//   gendomain DIR [--nodes N] [--pus P] [--lus L] [--lu62 K] [--partners M]
//                 [--tps T] [--users U]
//
// Each node is an active network node with one Ethernet DLC and port, one
// link station with a local PU per PU (P of them), L LU 0 to 3 records on
// each PU in two pools, K local LU 6.2s with M partners each (every partner
// with one mode in use), T TPs, T TP load-information entries, and security
// entries: a user ID and a security access list per node and an LU-LU
// password for each local LU 6.2 with its first partner.  U emulator users
// with two sessions each belong to the domain.  The defaults give about
// 100,000 records: 20 nodes, 20 PUs each, 250 LUs per PU.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct Shape {
  int nodes = 20;
  int pus = 20;
  int lus = 250;
  int lu62 = 10;
  int partners = 5;
  int tps = 10;
  int users = 50;
};

bool make_dir(const std::string &path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

std::string num(int value, int width) {
  char t[16];
  std::snprintf(t, sizeof t, "%0*d", width, value);
  return t;
}

std::string node_name(int n) { return "node" + num(n, 3); }

bool write_file(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "gendomain: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

std::string domain_file(const Shape &s) {
  std::string t = "# A generated domain.\ndomain\n    master = " + node_name(1) + "\n\n";
  for (int n = 1; n <= s.nodes; ++n) t += "node " + node_name(n) + "\n";
  t += "\nlogger\n    node = " + node_name(1) + "\n    central_logging = yes\n    audit = no\n"
       "    exception = yes\n\n";
  for (int u = 1; u <= s.users; ++u) {
    const std::string user = "user" + num(u, 4);
    t += "user " + user + "\n    description = Generated user " + num(u, 4) + "\n    session_limit = 2\n\n";
    for (int k = 1; k <= 2; ++k) {
      t += "session " + user + " S" + num(u, 4) + "_" + num(k, 1) + "\n    type = 3270\n    lu = POOLA\n"
           "    model = 2\n\n";
    }
  }
  return t;
}

std::string net_file(const Shape &s) {
  std::string t = "network GENNET\n";
  for (int n = 1; n <= s.nodes && n <= 3; ++n) t += "server " + node_name(n) + "\n";
  return t;
}

std::string node_file(const Shape &s, int n) {
  const std::string id = num(n, 3);
  std::string t;
  t.reserve(static_cast<std::size_t>(s.pus) * static_cast<std::size_t>(s.lus) * 110 + 65536);
  t += "node " + node_name(n) + "\n    configured = yes\n    state = active\n    node_type = network\n"
       "    description = Generated node " + id + "\n    cp_name = GENNET.CP" + id + "\n    cp_alias = CP" + id +
       "\n    node_id = 05D." + num(n, 5) + "\n    dlur = no\n    pu_concentration = no\n    hpr = yes\n"
       "    tn_server = no\n\n";
  t += "defaults\n    default_mode = #INTER\n    timeout = 20\n\n";
  t += "dlc ETHER0\n    type = ethernet\n    adapter = 0\n    state = active\n\n";
  t += "port ETHP0\n    dlc = ETHER0\n    description = Generated port\n    number = 0\n"
       "    initially_active = yes\n    state = active\n    mac = 02608C" + num(n, 6) + "\n\n";
  for (int p = 1; p <= s.pus; ++p) {
    const std::string pid = num(p, 3);
    t += "ls LS" + pid + "\n    port = ETHP0\n    description = Host link " + pid +
         "\n    adjacent_cp_type = host_xid3\n    adjacent_cp_name = HOSTNET.HOST" + pid + "\n    remote_mac = 4000" +
         num(n, 3) + num(p, 5) + "\n    remote_sap = 04\n    local_pu = PU" + pid +
         "\n    pu_state = active\n    state = active\n\n";
  }
  for (int p = 1; p <= s.pus; ++p) {
    const std::string pid = num(p, 3);
    for (int l = 1; l <= s.lus; ++l) {
      t += "lu03 L" + pid + num(l, 3) + "\n    pu = PU" + pid + "\n    number = " + std::to_string(l) +
           "\n    pool = " + (l % 2 ? "POOLA" : "POOLB") + "\n    model = 2\n    state = active\n\n";
    }
  }
  t += "lu_pool POOLA\nlu_pool POOLB\n\n";
  for (int k = 1; k <= s.lu62; ++k) {
    const std::string lu = "LU" + id + num(k, 3);
    t += "lu62 " + lu + "\n    description = Generated LU 6.2\n    alias = A" + num(k, 3) + id + "\n\n";
  }
  t += "mode #INTER\n    max_ru = 1024\n    pacing = 7\n    max_sessions = 8\n    cos = #INTER\n\n";
  for (int k = 1; k <= s.lu62; ++k) {
    const std::string lu = "LU" + id + num(k, 3);
    for (int m = 1; m <= s.partners; ++m) {
      const std::string partner = "GENNET.P" + num(k, 3) + num(m, 3);
      t += "partner " + lu + " " + partner + "\nmode_in_use " + lu + " " + partner +
           " #INTER\n    active_sessions = 1\n    session_limit = 8\n\n";
    }
  }
  for (int k = 1; k <= s.lu62 && s.partners > 0; ++k) {
    t += "lu_lu_password LU" + id + num(k, 3) + " GENNET.P" + num(k, 3) + "001\n    description = Generated password\n"
         "    password = 0123456789ABCDEF\n\n";
  }
  for (int k = 1; k <= s.tps; ++k) {
    t += "tp TP" + num(k, 4) + "\n    description = Generated TP\n    conv_type = mapped\n\n";
  }
  t += "user_id USER" + id + "\n    description = Generated user ID\n    password = D7C1E2E2F0F140404040\n\n";
  t += "security_list LIST" + id + "\n    description = Generated list\nsecurity_user LIST" + id + " USER" + id + "\n\n";
  return t;
}

std::string tpload_file(const Shape &s) {
  std::string t = "# Generated TP load information.\n";
  for (int k = 1; k <= s.tps; ++k) {
    t += "tp_load TP" + num(k, 4) + "\n    description = Generated TP\n    user_id = gen\n    path = /usr/local/bin/tp" +
         num(k, 4) + "\n";
  }
  return t;
}

bool take(int &field, const char *text) {
  char *end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 100000) return false;
  field = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: gendomain DIR [--nodes N] [--pus P] [--lus L] [--lu62 K] [--partners M] [--tps T] "
                 "[--users U]\n");
    return 2;
  }
  Shape s;
  const std::string dir = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    int *field = opt == "--nodes"      ? &s.nodes
                 : opt == "--pus"      ? &s.pus
                 : opt == "--lus"      ? &s.lus
                 : opt == "--lu62"     ? &s.lu62
                 : opt == "--partners" ? &s.partners
                 : opt == "--tps"      ? &s.tps
                 : opt == "--users"    ? &s.users
                                       : nullptr;
    if (field == nullptr || !take(*field, argv[i + 1])) {
      std::fprintf(stderr, "gendomain: bad option %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  if (s.lus > 254 || s.pus > 999 || s.nodes < 1 || s.nodes > 999 || s.lu62 > 999 || s.partners > 999) {
    std::fprintf(stderr, "gendomain: at most 254 LUs per PU (one byte of LU number), 999 of the others\n");
    return 2;
  }
  if (!make_dir(dir) || !make_dir(dir + "/nodes") || !make_dir(dir + "/tpload")) {
    std::fprintf(stderr, "gendomain: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  bool ok = write_file(dir + "/VERSION", "3\n") && write_file(dir + "/domain.cfg", domain_file(s)) &&
            write_file(dir + "/sna_net.cfg", net_file(s));
  for (int n = 1; ok && n <= s.nodes; ++n) {
    ok = write_file(dir + "/nodes/" + node_name(n) + ".cfg", node_file(s, n)) &&
         write_file(dir + "/tpload/" + node_name(n) + ".cfg", tpload_file(s));
  }
  if (!ok) return 1;
  std::printf("%s: %d nodes, %d LU 0 to 3 records, %d LU 6.2 partners\n", dir.c_str(), s.nodes,
              s.nodes * s.pus * s.lus, s.nodes * s.lu62 * s.partners);
  return 0;
}
