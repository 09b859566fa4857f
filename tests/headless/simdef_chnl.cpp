// Channel (MPC) ports and link stations in the simulated node software: the
// rows of the port and link station kinds hold them with their channel data
// (a port's 76 bytes of port data and 88 of implicit link station data, a
// link station's 88 bytes from offset 508 and all 16 bytes of its TG
// characteristics), list them at the entries' offsets, keep them across a
// restart and copy them to the other program (the mechanism's tests run
// these rows).  Blocks built by hand at the offsets of NAP_DEFINE_PORT (884
// bytes: 12 name, 20 description, 52 initially active, 68 DLC, 76 port
// type, 84 port number, 88 and 134 the BTU sizes, 697 to 712 the implicit
// links' TG characteristics, 714 and 716 the two lengths, 720 the port data,
// 796 the implicit link station data) and NAP_DEFINE_LS (596 bytes: 12 name,
// 20 description, 68 port, 76 adjacent CP and 93 its type, 448 to 463 the TG
// characteristics, 466 the BTU size, 504 the length of the channel data and
// 508 the data, its +36 at 544).
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

Bytes tg_chars(unsigned first) {
  Bytes b;
  for (unsigned i = 0; i < 16; ++i) b.push_back(static_cast<unsigned char>(first + i));
  return b;
}

Bytes define_mpc_port(const char *name, const char *dlc, const char *description, unsigned number,
                      unsigned btu = 4096) {
  Bytes b = block(884, 0x2041);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  at(b, 52, u8(1));
  at(b, 68, loc(dlc, 8));
  at(b, 76, raw({2, 128}));
  at(b, 84, u32(number));
  at(b, 88, u16(btu));
  at(b, 90, u16(1));
  at(b, 134, u16(btu));
  at(b, 697, tg_chars(0xA0));
  at(b, 714, u16(76));
  at(b, 716, u16(88));
  at(b, 720, u16(18));
  at(b, 795, u8(0x5A));  // the port data's last byte
  at(b, 796, u16(18));
  at(b, 832, u16(1));
  at(b, 883, u8(0xA5));  // the implicit link station data's last byte
  return b;
}

Bytes define_mpc_ls(const char *name, const char *port, const char *description, const char *cp = "APPN.HOST1",
                    unsigned cp_type = 2) {
  Bytes b = block(596, 0x2040);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  at(b, 54, u16(1));
  at(b, 56, u16(65535));
  at(b, 68, loc(port, 8));
  at(b, 76, ebc(cp, 17));
  at(b, 93, u8(cp_type));
  at(b, 429, u8(1));
  at(b, 430, u16(30));
  at(b, 448, tg_chars(0xB0));
  at(b, 466, u16(4096));
  at(b, 468, u8(255));
  at(b, 504, u16(88));
  at(b, 508, u16(18));
  at(b, 544, u16(cp_type == 7 || cp_type == 8 || cp_type == 9 ? 0 : 1));
  at(b, 595, u8(0xC3));  // the channel data's last byte
  return b;
}

Bytes del_named(NB_USHORT opcode, const char *name) { return with(block(20, opcode), 12, loc(name, 8)); }

constexpr const char *kMpcDlcs =
    "dlc MPC0\n    type = mpc\n    adapter = 0\ndlc MPC1\n    type = mpc\n    adapter = 1\n";
// Ports written by hand: their kind gives them 76 bytes of port data and 88
// of implicit link station data, as long as their link stations' data.
constexpr const char *kMpcPorts = "dlc MPC0\n    type = mpc\n    adapter = 0\n"
                                  "port MPCP0\n    dlc = MPC0\n    number = 0\nport MPCP1\n    dlc = MPC0\n    number = 1\n";

void add_rows(std::vector<KindCase> &rows) {
  rows.push_back({"channel port", kMpcDlcs, 0x2113, 56, {{38, 2, 8}},
                  define_mpc_port("CHA", "MPC0", "First", 0),
                  define_mpc_port("CHA", "MPC0", "Changed", 0, 1000),
                  define_mpc_port("CHB", "MPC1", "Second", 0),
                  {{0, u16(908), "length: 744, 76 bytes of port data and 88 of implicit link station data"},
                   {2, loc("CHA", 8), "name (verb 12)"},
                   {13, u8(129), "its DLC's type: MPC"},
                   {44, zloc("First", 32), "description (verb 20)"},
                   {92, loc("MPC0", 8), "DLC (verb 68)"},
                   {100, raw({2, 128}), "verb 76 and 77"},
                   {112, u16(4096), "maximum BTU (verb 88)"},
                   {158, u16(4096), "implicit maximum BTU (verb 134)"},
                   {721, tg_chars(0xA0), "all 16 bytes of the implicit TG characteristics (verb 697 to 712)"},
                   {738, u16(76), "port data length (verb 714)"},
                   {740, u16(88), "implicit link station data length (verb 716)"},
                   {744, u16(18), "port data: implementation type (verb 720)"},
                   {819, u8(0x5A), "the port data's last byte (verb 795)"},
                   {820, u16(18), "implicit link station data (verb 796)"},
                   {856, u16(1), "its +36 (verb 832)"},
                   {907, u8(0xA5), "its last byte (verb 883)"}},
                  {{44, zloc("Changed", 32), "description"}, {112, u16(1000), "BTU"}, {158, u16(1000), "implicit BTU"}},
                  {{2, loc("CHB", 8), "name"}, {92, loc("MPC1", 8), "DLC"}, {44, zloc("Second", 32), "description"}},
                  "port CHA\n", "port CHB\n",
                  {"    dlc = MPC0\n", "    description = First\n", "    number = 0\n"},
                  del_named(0x2045, "CHA"),
                  del_named(0x2045, "CHB"),
                  define_mpc_port("CHC", "NODLC", "x", 0),
                  {},
                  define_mpc_port("CHA", "MPC1", "x", 0),
                  del_named(0x2045, "NOPORT"),
                  "",
                  {},
                  {},
                  {},
                  del_named(0x2043, "MPC0"),
                  {},
                  {}});
  KindCase ls = {"channel link station", kMpcPorts, 0x210B, 56, {{38, 2, 8}},
                 define_mpc_ls("CLS1", "MPCP0", "First"),
                 define_mpc_ls("CLS1", "MPCP0", "Changed", "APPN.HOST2"),
                 define_mpc_ls("CLS2", "MPCP0", "Second", "APPN.HOST3", 3),
                 {{0, u16(1088), "length: the fixed part and 88 bytes of channel data"},
                  {2, loc("CLS1", 8), "name (verb 12)"},
                  {14, u8(129), "the port's DLC type: MPC"},
                  {512, zloc("First", 32), "description (verb 20)"},
                  {546, u16(1), "verb 54"},
                  {560, loc("MPCP0", 8), "port (verb 68)"},
                  {568, ebc("APPN.HOST1", 17), "adjacent CP (verb 76)"},
                  {585, u8(2), "its type (verb 93)"},
                  {588, u16(0), "no address (verb 96)"},
                  {940, tg_chars(0xB0), "all 16 TG characteristics (verb 448 to 463)"},
                  {958, u16(4096), "maximum BTU (verb 466)"},
                  {996, u32(88), "channel data length"},
                  {1000, u16(18), "channel data from verb 508: implementation type"},
                  {1036, u16(1), "its +36 (verb 544)"},
                  {1087, u8(0xC3), "its last byte (verb 595)"}},
                 {{512, zloc("Changed", 32), "description"}, {568, ebc("APPN.HOST2", 17), "adjacent CP"}},
                 {{2, loc("CLS2", 8), "name"}, {585, u8(3), "an end node"}, {1036, u16(1), "+36"}},
                 "ls CLS1\n", "ls CLS2\n",
                 {"    port = MPCP0\n", "    description = First\n", "    adjacent_cp_type = network\n",
                  "    adjacent_cp_name = APPN.HOST1\n"},
                 del_named(0x2044, "CLS1"),
                 del_named(0x2044, "CLS2"),
                 define_mpc_ls("CLS3", "NOPORT", "x"),
                 {},
                 define_mpc_ls("CLS1", "MPCP1", "x"),
                 del_named(0x2044, "CLS9"),
                 "",
                 {},
                 {},
                 {},
                 del_named(0x2045, "MPCP0"),
                 {},
                 {}};
  ls.list_options = 0x01;
  rows.push_back(ls);
}

const KindRows registered(add_rows);

}  // namespace
