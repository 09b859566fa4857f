// The control channel of the simulated node software: the test interface as
// text commands, on a Unix socket named by XOMBRELAY_SIM_CONTROL, so that a
// test in another process can drive the running program's node software.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/base/nba.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simstatus.h"

namespace nofsim {

namespace {
// A number as a command gives it: decimal, or hexadecimal after 0x; no sign,
// no blank, at most max (what the field it goes into holds).
bool number(const std::string &word, unsigned long *out, unsigned long max = 0xFFFFFFFFul) {
  // The first character must be a digit because strtoul alone would also take leading blanks and a
  // sign: "-1" would come back as a huge value instead of being refused.
  if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  char *end = nullptr;
  // strtoul reports overflow only through errno, so an old value has to be cleared first.
  errno = 0;
  unsigned long v = std::strtoul(word.c_str(), &end, 0);
  // All of the word must be used up, so "12x" is refused. *out is written only on success, so a
  // caller's default survives a bad word.
  if (errno != 0 || end == nullptr || *end != '\0' || v > max) return false;
  *out = v;
  return true;
}
constexpr unsigned long kMaxCount = 0x7FFFFFFFul;  // what an int holds
constexpr unsigned long kMaxOpcode = 0xFFFFul;

// Turns hexadecimal text into bytes. Separators are dropped before the digits are paired, so
// "0a:1B, 2c" gives 0A 1B 2C, but "1 2" gives the single byte 12. An odd number of digits or a
// character that is not a digit clears *ok, and the caller must then ignore the bytes returned so
// far.
std::vector<unsigned char> hex_block(const std::string &text, bool *ok) {
  std::vector<unsigned char> out;
  *ok = true;
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ':') continue;
    digits.push_back(c);
  }
  if (digits.size() % 2 != 0) {
    *ok = false;
    return out;
  }
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    unsigned long v;
    // The prefix makes number read both characters as hexadecimal. A pair such as "g1" stops the
    // conversion early and is refused.
    if (!number("0x" + digits.substr(i, 2), &v)) {
      *ok = false;
      return out;
    }
    out.push_back(static_cast<unsigned char>(v));
  }
  return out;
}

// A client's unanswered input, and whether it is dropping the rest of a
// line that was too long.
struct Client {
  std::string pending;
  bool dropping = false;
};
// The input state of the connected clients by descriptor. An entry comes into being when on_client
// first reads bytes from a client, not when the connection is accepted.
std::map<int, Client> &clients() {
  static std::map<int, Client> all;
  return all;
}
constexpr std::size_t kMaxLine = 65536;

// Takes the descriptor out of the input loop before it is closed, then forgets its text. The
// system reuses descriptor numbers, so an entry left behind would give its half line to the next
// client with the same number.
void drop_client(int fd) {
  vpm_unregister_input(fd);
  ::close(fd);
  clients().erase(fd);
}

// Sends a reply whole; a client that does not read its replies (its socket
// full) is dropped rather than waited for: the program must not stop.
bool reply_to(int fd, const std::string &reply) {
  std::size_t done = 0;
  while (done < reply.size()) {
    // MSG_DONTWAIT turns a full socket into an error instead of a wait, and MSG_NOSIGNAL turns a
    // closed peer into one instead of SIGPIPE. A partial send moves done forward and the loop
    // sends the rest.
    ssize_t w = ::send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Reads one chunk, appends it to the client's pending text and carries out each complete line in
// order, with one reply line for each. A command may arrive in several pieces or several commands
// in one piece; what follows the last newline waits for the next call.
void on_client(int fd, void *) {
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // Zero is the client's end of file. A last line without its newline is dropped with the client
  // and not carried out.
  if (n <= 0) {
    drop_client(fd);
    return;
  }
  // This reference points into the map entry that drop_client erases, so each path that drops the
  // client must return at once without touching c again.
  Client &c = clients()[fd];
  c.pending.append(buf, static_cast<std::size_t>(n));
  std::size_t nl;
  while ((nl = c.pending.find('\n')) != std::string::npos) {
    std::string line = c.pending.substr(0, nl);
    // The line leaves the pending text before it is carried out, so the loop always moves on to
    // the next one.
    c.pending.erase(0, nl + 1);
    if (c.dropping) {
      // The end of a line that was too long: none of it is carried out.
      c.dropping = false;
      if (!reply_to(fd, "error line too long\n")) return drop_client(fd);
      continue;
    }
    if (!reply_to(fd, control(line) + "\n")) return drop_client(fd);
  }
  // Only an unfinished line can be left here. Past the limit its text is thrown away, and the flag
  // makes the loop above discard the remainder up to the newline, so a long line gets one error
  // reply however many chunks it takes.
  if (c.pending.size() > kMaxLine) {
    c.pending.clear();
    c.dropping = true;
  }
}

void on_listen(int fd, void *) {
  int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return;
  // A client the input loop does not take would never be read, so it is closed straight away.
  if (!vpm_register_input(client, on_client, nullptr)) ::close(client);
}
}  // namespace

// Opens the listening socket once. It does nothing when the variable is unset or empty or when the
// channel is already open. control_fd is set only after bind and listen have both succeeded, so a
// failed start leaves it as it was and a later call tries again.
void start_control_channel() {
  Engine &e = engine();
  const char *path = std::getenv("XOMBRELAY_SIM_CONTROL");
  if (path == nullptr || *path == '\0' || e.control_fd >= 0) return;
  sockaddr_un addr{};
  // The path and its terminating zero must both fit in sun_path, hence >= and not >.
  if (std::strlen(path) >= sizeof addr.sun_path) {
    std::fprintf(stderr, "xombrelay: the control socket path is too long: %s\n", path);
    return;
  }
  struct stat st;
  // A socket file left by an earlier run would make bind fail, so it is removed first. lstat does
  // not follow links, and the type is checked, so an ordinary file or a link at that path stays
  // and bind reports the error.
  if (::lstat(path, &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path, sizeof addr.sun_path - 1);
  mode_t old = ::umask(077);  // only this user may drive the node software
  // bind creates the socket file, so the mask has to be in force during this call; the old mask
  // comes back right after it, as it applies to the whole process.
  int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 4) != 0) {
    std::fprintf(stderr, "xombrelay: the control socket %s cannot be used: %s\n", path, std::strerror(errno));
    ::close(fd);
    return;
  }
  e.control_fd = fd;
  // A client that goes away while a reply is on its way must not end the
  // program (the replies are sent without the signal too).
  std::signal(SIGPIPE, SIG_IGN);
  vpm_register_input(fd, on_listen, nullptr);
}

// Carries out one command line and returns its reply without a newline. The line is split at
// blanks into a verb and its words, so no argument can be empty or hold a blank. Replies begin
// with "ok" or "error", and numbers are checked against the width of the type they are cast to
// before the call is made.
std::string control(const std::string &command) {
  std::istringstream in(command);
  std::string verb;
  in >> verb;
  std::vector<std::string> args;
  std::string w;
  while (in >> w) args.push_back(w);
  unsigned long a = 0, b = 0, c = 0;
  // A line of blanks leaves the verb empty, which must be tested before its first character is
  // looked at. Blank and comment lines are still answered, so a script gets one reply for each
  // line.
  if (verb.empty() || verb[0] == '#') return "ok";
  if (verb == "ping") return "ok pong";
  if (verb == "hold") {
    if (args.size() != 1) return "error usage: hold <opcode>|all";
    if (args[0] == "all") {
      // Opcode 0 stands for all of them here, which is why a typed 0 is refused below.
      hold(0);
    } else if (number(args[0], &a) && a > 0 && a <= 0xFFFF) {
      hold(static_cast<NB_USHORT>(a));
    } else {
      return "error bad opcode";
    }
    return "ok";
  }
  if (verb == "release") {
    // Without a count, -1 is passed on. No typed count can give that value, as number refuses a
    // sign.
    long count = -1;
    if (!args.empty()) {
      if (!number(args[0], &a, kMaxCount)) return "error usage: release [count]";
      count = static_cast<long>(a);
    }
    return "ok " + std::to_string(release(static_cast<int>(count)));
  }
  if (verb == "stop-holding") {
    stop_holding();
    return "ok";
  }
  if (verb == "rc") {
    if (args.size() < 3 || !number(args[0], &a, kMaxOpcode) || !number(args[1], &b, 0xFFFF) || !number(args[2], &c)) {
      return "error usage: rc <opcode> <primary> <secondary> [target] [occurrence]";
    }
    unsigned long occurrence = 0;
    if (args.size() > 4 && !number(args[4], &occurrence, kMaxCount)) return "error bad occurrence";
    // "*" as the target becomes the empty name, which lets an occurrence be given without naming a
    // target.
    script_rc(static_cast<NB_USHORT>(a), static_cast<NB_USHORT>(b), static_cast<NB_ULONG>(c),
              args.size() > 3 && args[3] != "*" ? args[3] : "", static_cast<int>(occurrence));
    return "ok";
  }
  if (verb == "clear-scripts") {
    clear_scripts();
    return "ok";
  }
  if (verb == "split") {
    if (args.size() != 2 || !number(args[0], &a, kMaxOpcode) || !number(args[1], &b, kMaxCount))
      return "error usage: split <opcode> <n>";
    split_pages(static_cast<NB_USHORT>(a), static_cast<int>(b));
    return "ok";
  }
  if (verb == "lose") {
    if (args.empty()) return "error usage: lose <name> [file role]";
    unsigned long role = 0;
    if (args.size() > 1 && !number(args[1], &role, kMaxCount)) return "error bad role";
    lose_target(args[0] == "-" ? "" : args[0], static_cast<int>(role));
    return "ok";
  }
  if (verb == "gone") {
    // With no word the verb means "on".
    if (args.size() > 1 || (args.size() == 1 && args[0] != "on" && args[0] != "off")) return "error usage: gone [on|off]";
    node_software_gone(args.empty() || args[0] == "on");
    return "ok";
  }
  if (verb == "indicate") {
    if (args.size() < 3 || !number(args[1], &a, kMaxCount)) return "error usage: indicate <name|-> <file role> <hex bytes>";
    std::string hex;
    // The words are joined before they are decoded, so the bytes may be written with or without
    // blanks between them.
    for (std::size_t i = 2; i < args.size(); ++i) hex += args[i];
    bool ok;
    std::vector<unsigned char> block = hex_block(hex, &ok);
    if (!ok || block.size() < 12) return "error bad block";
    return "ok " + std::to_string(indicate(args[0] == "-" ? "" : args[0], static_cast<int>(a), block));
  }
  if (verb == "admin") {
    if (args.size() < 3 || !number(args[1], &a, kMaxCount)) return "error usage: admin <name|-> <file role> <hex bytes>";
    std::string hex;
    for (std::size_t i = 2; i < args.size(); ++i) hex += args[i];
    bool ok;
    std::vector<unsigned char> block = hex_block(hex, &ok);
    if (!ok || block.size() < 12) return "error bad block";
    // These stay zero when apply_as_other turns the block away before applying it, for example
    // when its opcode is not a definition verb; the reply is then "error refused 0x0000
    // 0x00000000".
    NB_USHORT primary = 0;
    NB_ULONG secondary = 0;
    bool done = apply_as_other(args[0] == "-" ? "" : args[0], static_cast<int>(a), block, &primary, &secondary);
    char buf[48];
    std::snprintf(buf, sizeof buf, " 0x%04x 0x%08lx", static_cast<unsigned>(primary), static_cast<unsigned long>(secondary));
    return (done ? "ok" : "error refused") + std::string(buf);
  }
  if (verb == "node") {
    if (args.size() != 2 || (args[1] != "start" && args[1] != "stop")) return "error usage: node <name> start|stop";
    return node_action(args[0], args[1] == "start") ? "ok" : "error the node is not configured or already so";
  }
  if (verb == "received") {
    std::string out = "ok " + std::to_string(received().size());
    char buf[16];
    for (const Received &r : received()) {
      std::snprintf(buf, sizeof buf, " 0x%04x", r.opcode);
      out += buf;
    }
    return out;
  }
  if (verb == "clear-received") {
    clear_received();
    return "ok";
  }
  if (verb == "targets") {
    std::string out = "ok";
    // An unnamed target is listed as "-", the same word the other commands take for it, so that
    // each target stays one word of the reply.
    for (const auto &t : engine().targets) out += " " + (t.second.name.empty() ? "-" : t.second.name);
    return out;
  }
  // Status indications, domain indications and another administrator's
  // management verbs (simstatus.h).
  if (verb == "status") {
    if (args.size() < 3) return "error usage: status <node> <kind> <name words>";
    std::string name = args[2];
    // The name may be several words; they are put together again with a single blank between them.
    for (std::size_t i = 3; i < args.size(); ++i) name += " " + args[i];
    return "ok " + std::to_string(status_changed(args[0], args[1], name));
  }
  if (verb == "data-lost") {
    if (args.size() != 2) return "error usage: data-lost <node> <kind>";
    return "ok " + std::to_string(data_lost(args[0], args[1]));
  }
  if (verb == "state") {
    if (args.size() != 4) return "error usage: state <node> <kind> <name> <state>";
    bool bad_state = false;
    if (set_state(args[0], args[1], args[2], args[3], &bad_state)) return "ok";
    return bad_state ? "error a state it cannot take" : "error no such resource";
  }
  if (verb == "sessions") {
    if (args.size() < 5 || !number(args[4], &a, kMaxCount)) return "error usage: sessions <node> <lu> <partner> <mode> <count> [cp]";
    return sessions_changed(args[0], args[1], args[2], args[3], static_cast<int>(a), args.size() > 5 ? args[5] : "")
               ? "ok"
               : "error nothing changed";
  }
  if (verb == "dynamic-ls") {
    if (args.size() < 3) return "error usage: dynamic-ls <node> <name> <port> [downstream pu]";
    return dynamic_ls_appears(args[0], args[1], args[2], args.size() > 3 ? args[3] : "") ? "ok" : "error not added";
  }
  if (verb == "manage") {
    if (args.size() < 3 || !number(args[1], &a, kMaxOpcode)) return "error usage: manage <node> <opcode> <name> [bits]";
    if (args.size() > 3 && !number(args[3], &b, kMaxCount)) return "error bad bits";
    return other_admin_manage(args[0], static_cast<NB_USHORT>(a), args[2], static_cast<int>(args.size() > 3 ? b : 0))
               ? "ok"
               : "error nothing done";
  }
  if (verb == "nof-status") {
    if (args.empty() || !number(args[0], &a)) return "error usage: nof-status <status> [lost target]";
    if (args.size() > 1 && !number(args[1], &b)) return "error bad target";
    return "ok " + std::to_string(nof_status(static_cast<NB_ULONG>(a), static_cast<NB_ULONG>(args.size() > 1 ? b : 0)));
  }
  if (verb == "server") {
    if (args.size() != 3 || (args[1] != "start" && args[1] != "stop") || !number(args[2], &a)) {
      return "error usage: server <node> start|stop <flags>";
    }
    return "ok " + std::to_string(server_indication(args[0], args[1] == "start", static_cast<NB_ULONG>(a)));
  }
  if (verb == "sna-net-changed") return "ok " + std::to_string(sna_net_changed());
  // RTP connections that come and go.
  if (verb == "rtp") {
    // The node and the name are followed by pairs, so the number of words must be even: "rtp N1 R1
    // state up" has four, and a field without its value makes it odd.
    if (args.size() < 2 || args.size() % 2 != 0) return "error usage: rtp <node> <name> [field value]...";
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) fields.emplace_back(args[i], args[i + 1]);
    return rtp_connection(args[0], args[1], fields) ? "ok" : "error bad connection";
  }
  if (verb == "rtp-end") {
    if (args.size() != 2) return "error usage: rtp-end <node> <name>";
    return rtp_connection_ends(args[0], args[1]) ? "ok" : "error no such connection";
  }
  return "error unknown command '" + verb + "'";
}

}  // namespace nofsim
