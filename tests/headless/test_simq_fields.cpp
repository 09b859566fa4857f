// The simulated node software's answers to the queries of each family,
// checked byte by byte at the offsets the program's loaders and records read.
// The domain is the test's own: every expected value below comes from the
// files written here.
#include "tests/headless/simq_test.h"

using namespace simq_test;

namespace {
// Becomes domain.cfg. Some records stand out of name order, such as session S2 before S1 and side
// information SIDE1 before ASIDE, so an answer in name order can be told from one in file order.
// Values here are read back far below: the session_limit of 3 for ann is expected at offset 108 of
// her entry, and the logger on tnn is what makes ten refuse the central logging query. A value
// changed here needs the checks that expect it changed too.
const char *kDomain =
    "domain\n    master = tnn\n"
    "node tnn\nnode ten\nnode tun\n"
    "logger\n    node = tnn\n    central_logging = yes\n    audit = yes\n    exception = no\n"
    "    audit_verbose = yes\n    exception_verbose = no\n"
    "cpic SIDE1\n    description = Side one\n    partner_lu = NETA.PLU1\n    tp_name_type = service\n"
    "    tp_name = 06F1\n    mode = #INTER\n    security = program\n    user_id = USR1\n    password = PW1\n"
    "    local_lu = LOC1\n"
    "cpic ASIDE\n    tp_name = TPA\n"
    "rje RJ01\n    description = Remote job entry\n    user = batch\n    lus = RJLU1, RJLU2\n"
    "user ann\n    description = Ann\n    session_limit = 3\n    change_style = advanced\n    group = no\n"
    "user zed\n    group = yes\n"
    "session ann S2\n    type = 5250\n    local_lu = LALIAS\n    partner_fq = NETA.STK\n    mode = QPCSUPP\n"
    "    printer = yes\n"
    "session ann S1\n    type = 3270\n    description = Display\n    lu = LU0301\n    model = 4\n";

// Becomes sna_net.cfg. It names ten and tnn as servers but not tun, and the configuration server
// row of the entry table looks for tnn in the list made from it.
const char *kNet = "network TESTNET\nserver ten\nserver tnn\n";

// Becomes nodes/tnn.cfg, the running node. Several records stand in reverse: DSPU range 20 before
// 2, class-of-service row 2 before 1, user U2 before U1, TN3270 port 992 before 23. The tests
// expect the lower one first. Records also lean on each other by name: PUH has no record of its
// own and exists as the local_pu of HOSTL, and DLU01 hangs on DPU, the downstream_pu of DSL, whose
// inactive state decides the session bytes expected for DLU01. Renaming one end changes several
// answers.
const char *kActive =
    "node tnn\n    configured = yes\n    state = active\n    node_type = network\n"
    "    description = Test network node\n    cp_name = NETA.TNN\n    cp_alias = TNNALIAS\n"
    "    node_id = 05D.0C0A1\n    dlur = yes\n    pu_concentration = yes\n    hpr = yes\n    tn_server = yes\n"
    "    tn3270_ssl = yes\n    back_level_trace = yes\n    up_time = 1234\n"
    "defaults\n    default_mode = #BATCH\n    implicit_sessions = no\n    session_security = yes\n    timeout = 45\n"
    "trace\n    trace_flags = 0x11\n    truncation_length = 256\n    trace_flags2 = 0x22\n    cs_trace_level = 3\n"
    "    cs_trace_value = 7\n    back_cs_trace = 0xFFFFFFFF\n    tn_server_trace = 15\n    slp_trace = 2\n"
    "dlc_trace dlc TRD\ndlc_trace all\n"
    "dlc TRD\n    type = token_ring\n    adapter = 3\n    state = active\n    initially_active = yes\n"
    "dlc ETD\n    type = ethernet\n    adapter = 1\n    lan_type = 7\n    state = starting\n"
    "port TRP\n    dlc = TRD\n    description = Ring port\n    number = 2\n    initially_active = yes\n"
    "    state = active\n    port_type = switched\n    max_btu = 4105\n    mac = 400000000A01\n    sap = 08\n"
    "    template = TMPL\n    xid_good = 5\n    xid_bad = 3\n"
    "ls HOSTL\n    port = TRP\n    description = To the host\n    adjacent_cp_type = host_xid3\n"
    "    adjacent_cp_name = NETH.HPU\n    remote_mac = 400000000B02\n    remote_sap = 04\n"
    "    initially_active = yes\n    local_pu = PUH\n    state = active\n    sessions = 9\n    tg_number = 4\n"
    "    bytes_received = 1000\n    bytes_sent = 2000\n    adjacent_node_id = 017.00003\n"
    "ls DSL\n    port = TRP\n    adjacent_cp_type = dspu_xid\n    dspu_services = pu_concentration\n"
    "    downstream_pu = DPU\n    on_demand = yes\n    state = inactive\n"
    "ls DLL\n    port = TRP\n    adjacent_cp_type = dspu_noxid\n    dspu_services = dlur\n    downstream_pu = DLPU\n"
    "    dlus = NETH.SSCP1\n    state = active\n"
    "ls @I01\n    port = TRP\n    adjacent_cp_type = end\n    adjacent_cp_name = NETA.EN1\n    dynamic = yes\n"
    "    state = active\n"
    "internal_pu IPU\n    description = Internal\n    dlus = NETH.SSCP1\n    backup_dlus = NETH.SSCP2\n"
    "    pu_id = 05D.10002\n    state = active\n"
    "cn NETA.CN1\ncn_port NETA.CN1 TRP\ncn_port NETA.CN1 ZZP\n"
    "cn NETA.CN2\ncn_port NETA.CN2 TRP\n"
    "dspu_template TMPL\n    description = Template\n    max_instance = 3\n"
    "dspu_range TMPL 20\n    last = 22\n    host_lu = POOLB\n"
    "dspu_range TMPL 2\n    last = 9\n    host_lu = POOLA\n    timeout = yes\n"
    "lu62 LUI\n    description = Independent\n    alias = LUIALIAS\n    default_lu = yes\n"
    "    security_list = SECL1\n"
    "lu62 LUD\n    alias = LUDALIAS\n    number = 12\n    pu = PUH\n    state = active\n"
    "lu03 LU0302\n    pu = PUH\n    description = Display two\n    number = 2\n    pool = POOLA\n    model = 3\n"
    "    state = active\n    user = ann\n"
    "lu03 LU0303\n    pu = PUH\n    number = 3\n    model = printer\n    state = sscp\n"
    "lu03 LUIP01\n    pu = IPU\n    number = 5\n    model = 2\n"
    "lu03 LUTN01\n    pu = PUH\n    number = 7\n    state = active\n    user_kind = tn3270\n"
    "    client = 10.2.3.4\n    client_port = 992\n    ssl = yes\n    cipher = 53\n"
    "lu03 LUAP01\n    pu = PUH\n    number = 8\n    state = active\n    user_kind = application\n    user = APPX\n"
    "lu_pool POOLA\n    description = Pool A\n"
    "extra_data LU0302\n    name = EXTRA1\n    text = MAP=A\n    value = 9\n    flags = 2\n"
    "downstream_lu DLU02\n    pu = DPU\n    number = 2\n    host_lu = POOLA\n    state = active\n"
    "downstream_lu DLU01\n    pu = DPU\n    number = 1\n    description = First\n    logon = yes\n"
    "downstream_lu DLLU9\n    pu = DLPU\n    number = 9\n    state = sscp\n    origin = dlur\n"
    "session_timeout local_lu LUI\n    seconds = 300\n"
    "session_timeout global\n    seconds = 600\n"
    "session_timeout mode #BATCH\n    seconds = 120\n"
    "mode MYMODE\n    description = Mine\n    max_ru = 2048\n    pacing = 5\n    default_ru = no\n"
    "    max_sessions = 16\n    plu_session_limit = 4\n    min_conwinners = 2\n    cos = MYCOS\n"
    "    compression = yes\n    compress_level = 2\n    decompress_level = 1\n"
    "partner LUI NETB.PB\n    alias = PBALIAS\n    owning_cp = NETB.CPB\n"
    "partner LUI NETA.PA\n"
    "partner LUD NETH.TXNSYS\n"
    "mode_in_use LUI NETB.PB #INTER\n    active_sessions = 3\n    session_limit = 8\n    min_conwinners = 4\n"
    "    min_conlosers = 2\n    auto_act = 1\n    act_conwinners = 2\n    act_conlosers = 1\n"
    "mode_in_use LUI NETA.PA #BATCH\n    active_sessions = 1\n"
    "mode_in_use LUD NETH.TXNSYS #INTER\n    active_sessions = 1\n"
    "partner_def NETB.PB\n    alias = PBALIAS\n    description = Partner B\n    uninterpreted_name = PBU\n"
    "partner_def NETA.PZ\n"
    "directory lu NETB.PB\n    parent = NETB.CPB\n    parent_type = end_node\n"
    "directory end_node NETB.CPB\n    parent = NETB.NNB\n    parent_type = network_node\n"
    "directory network_node NETB.NNB\n    description = Peer\n"
    "directory lu NETB.NNLU\n    parent = NETB.NNB\n    parent_type = network_node\n    location = cached\n"
    "ls_routing LUI NETB.PB\n    ls = HOSTL\n"
    "ls_routing LUI NETB\n    ls = DSL\n    wildcard = yes\n"
    "cos MYCOS\n    description = My class\n"
    "cos_node_row MYCOS 2\n    weight = 20\n"
    "cos_node_row MYCOS 1\n    weight = 10\n    resistance_max = 128\n"
    "cos_tg_row MYCOS 1\n    weight = 30\n    min = 0102\n    max = FFEE\n"
    "tp TPZ\n    description = TP Z\n    security_list = SECL1\n    conv_type = basic\n    sync_level = syncpt\n"
    "    security_required = yes\n    pip = yes\n"
    "user_id UID1\n    description = User one\n    password = C1D14CF7FB3C55494634\n    profiles = PROF1, PROF2\n"
    "lu_lu_password LUI NETB.PB\n    description = Key\n    password = 0102030405060708\n"
    "security_list SECL1\n    description = List\nsecurity_user SECL1 U2\nsecurity_user SECL1 U1\n"
    "tn_access default\n"
    "tn_access client.example.com\n"
    "tn_session client.example.com 992\n    description = SSL\n    lu = LU0303\n    printer_lu = LU0302\n"
    "    specific_lu = yes\n    ssl = client_auth\n    security = 5\n    model = 3\n"
    "tn_session client.example.com 23\n    lu = POOLA\n    hidden = yes\n"
    "tn_session default 23\n    lu = POOLA\n"
    "tn_assoc LU0302\n    printer_lu = LU0303\n    description = Pair\n"
    "tn_redirect 10.0.0.9 992\n    host_address = host.example.com\n    host_port = 992\n    client_ssl = on\n"
    "tn_redirect default 23\n    host_address = 10.1.1.1\n    not_redirector = yes\n"
    "tn_defaults\n    force_responses = yes\n    keepalive = nop\n    keepalive_interval = 900\n"
    "tn_express_logon\n    enabled = yes\n    dcas_address = dcas.example.com\n    dcas_port = 8991\n"
    "tn_ssl_ldap\n    crl_checking = yes\n    ldap_address = ldap.example.com\n    ldap_port = 636\n"
    "    ldap_user = cn=me\n    ldap_password = secret\n"
    "tn_slp\n    advertise = yes\n    frequency = 30\n    load_threshold = 70\n    load_factor = -5\n"
    "    scopes = ALPHA, BETA\n"
    "mistra_defaults\n    routing = tcpip\n    domain_suffix = sna.example.com\n    port = 400\n"
    "    description = Mistra\n"
    "mistra_session 7\n    local_lu = NETA.LUI\n    partner_lu = NETB.PB\n"
    "mistra_session 3\n    local_lu = NETA.LUI\n    partner_lu = NETB.PC\n"
    "primary_line LINE01\n    description = Line\n    device = mpq1\n    max_ifield = 521\n    remote_address = C1\n"
    "    local_address = 02\n    interface = eia422a\n    line_flags = 0x48\n    rate = 9600\n"
    "primary_lu0 PLU01\n    line = LINE01\n    description = P\n    default_lu = DEFLU\n    address = 7\n"
    "    init_self = yes\n    fm_profile = 4\n"
    "rtp RTPB\n    first_hop = HOSTL\n    destination = NETB.NNB\n    type = 1\n    cos = #INTER\n"
    "    sessions = 4\n    arb_mode = 2\n    bytes_sent = 77\n    bytes_received = 88\n"
    "rtp RTPA\n    first_hop = @I01\n    destination = NETA.EN1\n";

// Becomes nodes/ten.cfg. The node is stopped, yet its DLC, port, links, internal PU and LU are
// written as active, so a query that merely copied the file would fail the checks for state 0. The
// dynamic link station @I02 and the cached directory entry NETA.LEARNT must be missing from the
// lists. What the file leaves out counts as well: with no tn_express_logon and no mistra_defaults
// records, those queries have refusals of their own to give.
const char *kStopped =
    "node ten\n    configured = yes\n    state = stopped\n    node_type = end\n    cp_name = NETA.TEN\n"
    "    dlur = no\n    pu_concentration = no\n    tn_server = no\n"
    "lu62 LUE\n    alias = LUE\n"
    "mode EMODE\n"
    "cos ECOS\n"
    "directory lu NETA.DEFLU\n    parent = NETA.TNN\n    parent_type = network_node\n"
    "directory lu NETA.LEARNT\n    parent = NETA.TNN\n    parent_type = network_node\n    location = cached\n"
    "dlc D1\n    type = sdlc\n    state = active\n"
    "port P1\n    dlc = D1\n    state = active\n"
    "ls L1\n    port = P1\n    state = active\n    local_pu = PU1\n    adjacent_cp_type = host_xid0\n"
    "ls @I02\n    port = P1\n    dynamic = yes\n    state = active\n"
    "internal_pu IPE\n    dlus = NETH.SSCP1\n    state = active\n"
    "lu03 ELU\n    pu = PU1\n    number = 2\n    state = active\n    user = ann\n"
    "partner LUE NETA.X\n"
    "rtp R1\n    first_hop = L1\n    destination = NETA.TNN\n";

// Becomes nodes/tun.cfg. With configured = no, the node query, the express logon query and a list
// are refused with 0x0200 and 0x555A, while the node limits query still succeeds.
const char *kUnconfigured = "node tun\n    configured = no\n";

// Becomes tpload/tnn.cfg. Both records are for TPZ and differ in the LU alias, so the entry has to
// be found by its alias at offset 66, not by the TP name at offset 2. Path and environment come
// back as items of a two-byte length, a type byte and the text: /bin/tpz takes 2 + 1 + 8 = 11
// bytes, A=1 takes 6 and BB=22 takes 8, which gives the expected total of 25.
const char *kTpLoad =
    "tp_load TPZ LUIALIAS\n    description = With alias\n    user_id = u1\n    group_id = g1\n    timeout = 30\n"
    "    load_type = queued\n    compatible = no\n    path = /bin/tpz\n    environment = A=1, BB=22\n"
    "tp_load TPZ\n    user_id = u2\n";

// The common ground of the tests below. gtest builds a new object for each test, so a test gets
// its own domain folder, a fresh load of it and new handles, and may rely on nothing an earlier
// test did.
class SimFields : public ::testing::Test {
 protected:
  // The order matters: the files must be on disk before reset loads them, and connections are made
  // to nodes of the domain that reset has loaded. A failed ASSERT here leaves SetUp at once; gtest
  // then skips the test body but still runs TearDown.
  void SetUp() override {
    // The folder is named after the running test, which keeps the tests from sharing one. The
    // paths tie a file to its node: connect("tnn") below reaches what nodes/tnn.cfg describes, and
    // open_file(6, "tnn") what tpload/tnn.cfg holds.
    dir = make_domain(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                      {{"domain.cfg", kDomain},
                       {"sna_net.cfg", kNet},
                       {"nodes/tnn.cfg", kActive},
                       {"nodes/ten.cfg", kStopped},
                       {"nodes/tun.cfg", kUnconfigured},
                       {"tpload/tnn.cfg", kTpLoad}});
    ASSERT_FALSE(dir.empty());
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
    nofsim::set_synchronous(true);
    tnn = connect("tnn");
    ten = connect("ten");
    tun = connect("tun");
  }
  void TearDown() override {
    // The setting belongs to nofsim and not to the fixture, so it would outlast this test object.
    // It is put back here so that a later test in the same process does not inherit it.
    nofsim::set_synchronous(false);
    remove_tree(dir);
  }
  std::string dir;
  // Target handles of the running, the stopped and the unconfigured node, filled in by SetUp and
  // passed with each query to say which node answers. 0 is also the target the tests pass for
  // queries that address no node, such as the node list and the central logger.
  NB_ULONG tnn = 0, ten = 0, tun = 0;
};

// One named entry of a list: the entry whose bytes at key_off equal key.
const unsigned char *find_entry(const Answer &a, std::size_t key_off, const Bytes &key, std::size_t fixed = 0) {
  // A fixed size of 0 steps through the list by the length each entry carries; another value is
  // the step itself. The comparison covers key.size() bytes, so key_off plus that size has to stay
  // inside an entry. The first match wins, and some checks use this: both class-of-service node
  // rows carry the key MYCOS, so finding row 1 with weight 10 proves that it comes before row 2.
  for (const unsigned char *e : a.entries(fixed)) {
    if (std::memcmp(e + key_off, key.data(), key.size()) == 0) return e;
  }
  // Null means that no entry had the key. Callers must test for it before they read any field.
  return nullptr;
}

// One row of the table below: the request to send, the entry to pick from the answer and the bytes
// expected in it. It is plain data; the loop at the end of the test does the work, so a new query
// family needs a new row and no new code.
struct EntryCase {
  const char *name;
  NB_USHORT opcode;
  // The size of the request block, which goes with the opcode: in these tables a given opcode is
  // sent with the same size wherever it appears, for example 48 bytes for 0x2107 and 56 for
  // 0x210B.
  std::size_t block_size;
  int target;        // 0 the active node, 1 the stopped one, 2 the domain file, 3 the SNA network file, 4 none,
                     // 5 the active node's TP load-information file
  NB_UCHAR options;
  // Writes the selector into the request block before it is sent, such as the PU whose LUs are
  // wanted. Rows that ask for a whole list leave it empty.
  std::function<void(unsigned char *)> keys;
  std::size_t key_off;  // where the entry names itself
  // Mostly the resource's name, in the encoding the entry uses. Where there is no name, another
  // field that singles out the entry serves: the TN3270 SSL row takes the entry length 1670 at
  // offset 0, and the second redirector row takes the default-record flag 1 at offset 4.
  Bytes key;
  // Offsets count from the start of the entry. A text such as "description (verb 28)" also gives
  // the field's place in the matching verb, and within one definition the two differ by a
  // constant. In the CPI-C row 12 goes with 28 and 60 with 76, always 16 more; in the port row 44
  // goes with 20 and 76 with 52, always 24 less. That makes a mistyped offset easy to spot.
  std::vector<Check> checks;
  std::size_t fixed;  // fixed entry size, 0: each entry carries its length
};
}  // namespace

TEST_F(SimFields, EntriesOfEveryFamilyAtTheirOffsets) {
  // Lists kept outside a node's own file are asked of an open file, so these handles stand beside
  // tnn and ten as possible targets. The row's target number is turned into one of them in the
  // loop below.
  NB_ULONG domain_file = open_file(1);
  NB_ULONG net_file = open_file(5);
  NB_ULONG tp_file = open_file(6, "tnn");
  // Builds a keys function that copies v to offset off. Despite its name it copies as many bytes
  // as v holds: 8 for a PU or LU name, 17 for the network name NETA.CN1.
  auto sel8 = [](std::size_t off, const Bytes &v) {
    // Both values are captured by copy. The name passed in is a temporary that is gone once the
    // table is built, while this function runs later, in the loop.
    return [off, v](unsigned char *b) { std::memcpy(b + off, v.data(), v.size()); };
  };
  // Not each expected name is written in the files. The LU TNN, the mode #INTERC, the class
  // #BATCHSC and the directory entry NETA.TNN come from the running node itself, so they would
  // vanish if tnn were stopped. Other values are converted on the way: node ID 017.00003 becomes
  // the eight hex digits 01 70 00 03, and the TP name 06F1 of a service TP is still expected as
  // text.
  const std::vector<EntryCase> cases = {
      // ------------------------------------------------ domain-wide
      {"node list", 0xF009, 168, 4, 0x10, {}, 2, zloc("tun", 128), {{2, zloc("tun", 128), "node name"}}, 0},
      {"configuration server", 0xF074, 240, 3, 0x12, {}, 4, zloc("tnn", 128),
       {{4, zloc("tnn", 128), "server name"}}, 136},
      {"CPI-C side information", 0x2121, 48, 2, 0x10, {}, 2, loc("SIDE1", 8),
       {{12, zloc("Side one", 32), "description (verb 28)"},
        {60, loc("NETA.PLU1", 17), "partner LU (verb 76)"},
        {80, u32(1), "service TP (verb 96)"},
        {84, loc("06F1", 64), "TP name (verb 100)"},
        {148, loc("#INTER", 8), "mode (verb 164)"},
        {156, u32(2), "program security (verb 172)"},
        {160, loc("USR1", 10), "user id (verb 176)"},
        {170, loc("PW1", 10), "password (verb 186)"},
        {180, loc("LOC1", 8), "local LU alias (verb 196)"}},
       0},
      {"RJE workstation", 0xF063, 48, 2, 0x11, {}, 2, loc("RJ01", 4),
       {{14, zloc("Remote job entry", 32), "description (verb 16)"},
        {62, loc("batch", 32), "user (verb 64)"},
        {254, u16(2), "number of LUs"},
        {274, ebc("RJLU1", 8), "first LU"},
        {282, ebc("RJLU2", 8), "second LU"}},
       0},
      // ------------------------------------------------ connectivity
      {"DLC, detail", 0x2107, 48, 0, 0x11, {}, 2, loc("TRD", 8),
       {{0, u16(172), "length: 100 and 72 bytes of token-ring data"},
        {12, u8(1), "state active"},
        {68, u8(1), "initially active"},
        {84, u8(2), "DLC type token ring"},
        {98, u16(72), "DLC-specific length"},
        {100, u16(5), "implementation type"},
        {104, u32(66), "card type"},
        {108, u32(3), "adapter number"}},
       0},
      {"DLC, summary", 0x2107, 48, 0, 0x12, {}, 2, loc("ETD", 8), {{58, u8(2), "state starting"}}, 0},
      {"port", 0x2113, 56, 0, 0x11, {}, 2, loc("TRP", 8),
       {{12, u8(1), "state active"},
        {13, u8(2), "the DLC's type"},
        {16, u16(2), "good XIDs sent"},
        {20, u16(3), "good XIDs received"},
        {44, zloc("Ring port", 32), "description (verb 20)"},
        {76, u8(1), "initially active (verb 52)"},
        {92, loc("TRD", 8), "DLC name"},
        {100, u8(2), "switched (verb 76)"},
        {108, u32(2), "port number (verb 84)"},
        {112, u16(4105), "maximum BTU (verb 88)"},
        {136, loc("TMPL", 8), "DSPU template"},
        {147, u8(1), "template named (verb 123)"},
        {158, u16(4105), "implicit maximum BTU (verb 134)"},
        {164, raw({0x40, 0, 0, 0, 0x0A, 0x01}), "local MAC"},
        {170, u8(0x08), "local SAP"},
        {738, u16(152), "port-specific length"},
        {740, u16(64), "link-specific length"}},
       0},
      {"link station to a host, detail", 0x210B, 56, 0, 0x11, {}, 2, loc("HOSTL", 8),
       {{12, u16(9), "active sessions"},
        {14, u8(2), "DLC type"},
        {15, u8(1), "state active"},
        {17, ebc("NETH.HPU", 17), "adjacent CP learnt"},
        {35, loc("TRD", 8), "DLC name"},
        {43, u8(0), "not dynamic"},
        {45, u8(4), "TG number"},
        {52, u32(1000), "bytes received"},
        {68, u32(2000), "bytes sent"},
        {141, u8(0x02), "activation: the partner may activate"},
        {144, raw({0x01, 0x70, 0x00, 0x03}), "adjacent node ID"},
        {512, zloc("To the host", 32), "description (verb 20)"},
        {544, u8(1), "initially active (verb 52)"},
        {560, loc("TRP", 8), "port name (verb 68)"},
        {568, ebc("NETH.HPU", 17), "adjacent name (verb 76)"},
        {585, u8(6), "adjacent CP type host XID3"},
        {588, u16(7), "address length"},
        {590, raw({0x40, 0, 0, 0, 0x0B, 0x02}), "remote MAC"},
        {596, u8(4), "remote SAP"},
        {868, ebc("PUH", 8), "local PU name"},
        {877, u8(0), "no DSPU services"},
        {996, u32(64), "link-specific length"}},
       0},
      {"link station to a downstream PU, detail", 0x210B, 56, 0, 0x11, {}, 2, loc("DSL", 8),
       {{15, u8(0), "inactive"},
        {141, u8(0x03), "activation: on demand and by the partner"},
        {585, u8(8), "downstream PU with XID"},
        {864, u8(1), "activated on demand"},
        {876, u8(0), "the partner may activate"},
        {877, u8(1), "PU concentration"},
        {878, ebc("DPU", 8), "downstream PU name"}},
       0},
      {"dynamic link station, detail", 0x210B, 56, 0, 0x11, {}, 2, loc("@I01", 8),
       {{43, u8(1), "dynamic"}, {585, u8(3), "end node"}}, 0},
      {"link station, summary", 0x210B, 56, 0, 0x12, {}, 2, loc("HOSTL", 8), {{59, u8(1), "state active"}}, 0},
      {"local PU on a host link", 0x211E, 48, 0, 0x10, {}, 2, ebc("PUH", 8),
       {{0, u16(140), "length"}, {58, loc("HOSTL", 8), "link station"}, {66, u8(1), "active"},
        {67, u8(3), "host attached"}},
       0},
      {"internal PU", 0x211E, 48, 0, 0x10, {}, 2, ebc("IPU", 8),
       {{58, zeros(8), "no link station"}, {66, u8(1), "active"}, {67, u8(4), "DLUR attached"}}, 0},
      {"downstream PU", 0x2120, 48, 0, 0x10, {}, 2, ebc("DLPU", 8),
       {{58, loc("DLL", 8), "link station"}, {66, u8(1), "active"}, {67, u8(2), "DLUR services"}}, 0},
      {"DLUR PU", 0x2127, 64, 0, 0x11, {}, 2, ebc("IPU", 8),
       {{10, zloc("Internal", 32), "description (verb 20)"},
        {58, ebc("NETH.SSCP1", 17), "DLUS (verb 68)"},
        {75, ebc("NETH.SSCP2", 17), "backup DLUS (verb 85)"},
        {92, raw({0x05, 0xD1, 0x00, 0x02}), "PU ID (verb 102)"},
        {96, u8(2), "a PU of this node"},
        {97, ebc("NETH.SSCP1", 17), "DLUS in session"},
        {115, u8(1), "DLUS session active"}},
       0},
      {"downstream PU in the DLUR list", 0x2127, 64, 0, 0x11, {}, 2, ebc("DLPU", 8),
       {{96, u8(1), "a downstream PU"}}, 0},
      {"connection network", 0x2117, 56, 0, 0x10, {}, 2, ebc("NETA.CN1", 17),
       {{0, u16(122), "length"}, {90, u8(2), "ports named (verb 77)"},
        {107, raw({0x85, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x4C, 0, 0x80, 0x80, 0x80}), "TG characteristics (verb 94)"}},
       0},
      {"connection network port", 0x2101, 64, 0, 0x10, sel8(38, ebc("NETA.CN1", 17)), 19, loc("ZZP", 8),
       {{2, ebc("NETA.CN1", 17), "network"}}, 0},
      {"DSPU template", 0x20FE, 48, 0, 0x10, {}, 2, loc("TMPL", 8),
       {{0, u16(76 + 2 * 24), "length: fixed part and two ranges"},
        {10, zloc("Template", 32), "description"},
        {70, u16(3), "maximum instances (verb 80)"},
        {74, u16(2), "ranges"},
        {76, u16(24), "first range's length"},
        {80, raw({2, 9, 1, 0}), "first range: NAUs 2 to 9, time-out"},
        {92, ebc("POOLA", 8), "first range's host LU"},
        {104, raw({20, 22, 0, 0}), "second range"}},
       0},
      {"LS routing, wildcard", 0x20FC, 80, 0, 0x10, {}, 18, ebc("NETB", 17),
       {{2, ebc("LUI", 8), "local LU"}, {10, loc("LUIALIAS", 8), "its alias"}, {35, u8(1), "wildcard"},
        {84, loc("DSL", 8), "link station (verb 94)"}},
       0},
      {"primary line", 0xF0C2, 56, 0, 0x10, {}, 2, loc("LINE01", 14),
       {{16, zloc("Line", 32), "description (verb 26)"},
        {64, loc("mpq1", 5), "device (verb 74)"},
        {72, u16(521), "maximum I-field (verb 82)"},
        {74, raw({0xC1, 0x02, 0x10, 0x48}), "addresses, interface, line flags (verb 84)"},
        {78, u16(9600), "rate (verb 88)"}},
       0},
      {"primary LU 0", 0xF0C6, 48, 0, 0x10, {}, 2, loc("PLU01", 8),
       {{0, u16(202), "length"}, {58, loc("DEFLU", 8), "default LU (verb 68)"},
        {66, loc("LINE01", 14), "line (verb 76)"}, {80, raw({7, 1, 4}), "address, init-self, FM profile"}},
       0},
      {"RTP connection, detail", 0x2129, 48, 0, 0x11, {}, 2, loc("RTPB", 8),
       {{0, u16(228), "length"}, {10, loc("HOSTL", 8), "first hop"}, {18, ebc("NETB.NNB", 17), "partner"},
        {44, u16(4), "sessions"}},
       0},
      {"RTP connection, summary", 0x2129, 48, 0, 0x12, {}, 2, loc("RTPA", 8),
       {{10, loc("@I01", 8), "first hop"}, {18, ebc("NETA.EN1", 17), "partner"}}, 0},
      {"DLC trace", 0x8002, 56, 0, 0x10, [](unsigned char *b) { b[37] = 6; }, 2, raw({3}),
       {{3, loc("TRD", 8), "traced DLC"}}, 0},
      // ------------------------------------------------ LUs, partners, modes, directory, COS
      {"independent local LU", 0x2109, 64, 0, 0x11, {}, 2, ebc("LUI", 8),
       {{0, u16(372), "length"},
        {12, zloc("Independent", 32), "description"},
        {44, u8(1), "default LU"},
        {45, loc("SECL1", 14), "security access list"},
        {60, loc("LUIALIAS", 8), "alias"},
        {68, u8(0), "independent"},
        {220, u32(0xFFFFFFFF), "no time-out (verb 228)"}},
       0},
      {"dependent local LU", 0x2109, 64, 0, 0x11, {}, 2, ebc("LUD", 8),
       {{68, u8(12), "NAU address"}, {74, ebc("PUH", 8), "its PU"}, {308, u8(1), "active"}}, 0},
      {"the control point's LU of a running node", 0x2109, 64, 0, 0x11, {}, 2, ebc("TNN", 8),
       {{60, loc("TNNALIAS", 8), "the CP alias"}}, 0},
      {"LU 0 to 3 in use", 0x211C, 56, 0, 0x11, sel8(38, ebc("PUH", 8)), 2, ebc("LU0302", 8),
       {{0, u16(632), "length"},
        {12, raw({1, 1, 1, 3}), "SSCP, application connection, PLU, host attachment"},
        {20, u8(3), "user kind, emulator user (status)"},
        {136, loc("ann", 32), "user name"},
        {168, zloc("tnn", 128), "its node"},
        {496, u8(3), "user kind, emulator user"},
        {516, zloc("Display two", 32), "description (verb 20)"},
        {564, u8(2), "LU number"},
        {565, ebc("POOLA", 8), "pool"},
        {573, ebc("PUH", 8), "PU"},
        {582, u8(3), "model 3"}},
       0},
      {"LU 0 to 3 held by a TN3270 client", 0x211C, 56, 0, 0x11, sel8(38, ebc("PUH", 8)), 2, ebc("LUTN01", 8),
       {{13, u8(1), "application connection"},
        {136, zloc("10.2.3.4", 40), "client address"},
        {176, u16(992), "client port"},
        {180, u8(1), "an IP address"},
        {440, u8(1), "SSL"},
        {450, u8(53), "cipher suite"},
        {496, u8(4), "user kind TN3270"}},
       0},
      {"LU 0 to 3 held by an application", 0x211C, 56, 0, 0x11, sel8(38, ebc("PUH", 8)), 2, ebc("LUAP01", 8),
       {{136, ebc("APPX", 8), "its name"}, {496, u8(1), "user kind application"}}, 0},
      {"LU 0 to 3 printer", 0x211C, 56, 0, 0x11, sel8(38, ebc("PUH", 8)), 2, ebc("LU0303", 8),
       {{12, raw({1, 0, 0}), "SSCP session only"}, {565, zeros(8), "no pool"}, {582, u8(128), "printer"}}, 0},
      {"extra data", 0xF067, 128, 0, 0x10, [](unsigned char *b) { put16(b, 38, 0x5000); put16(b, 40, 1); }, 68,
       loc("EXTRA1", 14),
       {{0, u16(136), "length"}, {2, ebc("LU0302", 8), "its LU"}, {130, u32(9), "value"}, {134, u16(2), "flags"}},
       0},
      {"downstream LU", 0x211F, 56, 0, 0x11, sel8(38, ebc("DPU", 8)), 2, ebc("DLU01", 8),
       {{0, u16(268), "length"},
        {12, raw({0, 0, 1}), "no PU session yet (its PU is inactive), defined"},
        {192, zloc("First", 32), "description (verb 20)"},
        {240, u8(1), "LU number"},
        {241, ebc("DPU", 8), "its PU"},
        {249, zeros(8), "no host LU"},
        {258, u8(1), "logon flag (verb 86)"}},
       0},
      {"downstream LU made by DLUR", 0x211F, 56, 0, 0x11, sel8(38, ebc("DLPU", 8)), 2, ebc("DLLU9", 8),
       {{12, raw({1, 0, 2}), "SSCP session, made by DLUR"}, {240, u8(9), "LU number"}}, 0},
      {"LU pool", 0x211D, 56, 0, 0x12, {}, 2, ebc("POOLA", 8), {}, 0},
      {"session time-out of a local LU", 0x20FA, 56, 0, 0x10, {}, 2, raw({2}),
       {{3, ebc("LUI", 17), "resource name"}, {20, u16(300), "seconds"}}, 0},
      {"mode definition", 0x210D, 48, 0, 0x11, {}, 2, ebc("MYMODE", 8),
       {{0, u16(114), "length"},
        {10, zloc("Mine", 32), "description (verb 22)"},
        {58, u16(2048), "maximum RU size"},
        {60, raw({5, 0}), "pacing, RU sizes given"},
        {62, u16(16), "maximum sessions"},
        {64, u16(4), "PLU mode session limit"},
        {66, u16(2), "minimum contention winners"},
        {68, ebc("MYCOS", 8), "class of service"},
        {77, u8(1), "compression"},
        {86, raw({2, 1}), "compression levels"}},
       0},
      {"SNA-defined mode of a running node", 0x210D, 48, 0, 0x11, {}, 2, ebc("#INTERC", 8),
       {{58, u16(1024), "maximum RU size"}, {60, raw({7, 1}), "pacing, default RU"}, {68, ebc("#INTER", 8), "COS"},
        {77, u8(1), "compression"}, {86, raw({2, 2}), "levels"}},
       0},
      {"mode in use, detail", 0x210C, 88, 0, 0x11, sel8(38, ebc("LUI", 8)), 2, ebc("#INTER", 8),
       {{58, u16(8), "session limit"}, {60, u16(3), "active sessions"}, {62, ebc("NETB.PB", 17), "partner"},
        {82, u16(4), "minimum contention winners"}, {84, u16(2), "minimum contention losers"},
        {88, u16(1), "auto-activation"}, {90, u16(2), "active winners"}, {92, u16(1), "active losers"}},
       0},
      {"partner LU in use", 0x2111, 80, 0, 0x12, sel8(38, ebc("LUI", 8)), 10, ebc("NETB.PB", 17),
       {{2, loc("PBALIAS", 8), "alias"}, {78, ebc("NETB.CPB", 17), "owning CP"}, {95, u8(1), "owning CP given"}}, 0},
      {"partner LU without owning CP", 0x2111, 80, 0, 0x12, sel8(38, ebc("LUI", 8)), 10, ebc("NETA.PA", 17),
       {{95, u8(0), "no owning CP"}}, 0},
      {"partner LU definition", 0x2112, 64, 0, 0x11, {}, 10, ebc("NETB.PB", 17),
       {{2, loc("PBALIAS", 8), "alias (the list key)"},
        {28, ebc("NETB.PB", 17), "definition: name (verb 12)"},
        {45, loc("PBALIAS", 8), "definition: alias (verb 29)"},
        {53, zloc("Partner B", 32), "definition: description (verb 37)"},
        {101, ebc("PBU", 8), "definition: uninterpreted name (verb 85)"},
        {113, u8(1), "definition: parallel sessions (verb 97)"}},
       0},
      {"directory LU", 0x2105, 104, 0, 0x11, {}, 2, ebc("NETB.PB", 17),
       {{20, u16(243), "an LU"}, {70, ebc("NETB.CPB", 17), "owning CP"}, {88, u16(244), "an end node"},
        {90, u8(3), "defined"}},
       0},
      {"directory network node", 0x2105, 104, 0, 0x11, {}, 2, ebc("NETB.NNB", 17),
       {{20, u16(246), "a network node"}, {22, zloc("Peer", 32), "directory data (verb 32)"},
        {70, zeros(17), "no owner"}},
       0},
      {"directory: the node itself", 0x2105, 104, 0, 0x11, {}, 2, ebc("NETA.TNN", 17),
       {{20, u16(246), "a network node"}, {90, u8(1), "local"}}, 0},
      {"class of service", 0x2102, 48, 0, 0x10, {}, 2, ebc("MYCOS", 8),
       {{0, u16(96), "length"}, {58, u8(0), "not SNA-defined"}}, 0},
      {"SNA-defined class of service", 0x2102, 48, 0, 0x10, {}, 2, ebc("#BATCHSC", 8),
       {{58, u8(1), "SNA-defined"}}, 0},
      {"class-of-service node row", 0x2103, 48, 0, 0x10, {}, 2, ebc("MYCOS", 8),
       {{0, u16(22), "length"}, {10, u16(1), "the first row first"}, {12, u16(10), "weight"}}, 0},
      {"class-of-service TG row", 0x2104, 48, 0, 0x10, {}, 2, ebc("MYCOS", 8),
       {{0, u16(44), "length"}, {10, u16(1), "row"}}, 0},
      // ------------------------------------------------ services, security, TN3270
      {"TP definition", 0x2116, 104, 0, 0x11, {}, 2, ebc("TPZ", 64),
       {{0, u16(258), "length"}, {66, zloc("TP Z", 32), "description (verb 76)"},
        {98, loc("SECL1", 14), "security access list (verb 108)"},
        {114, raw({0, 1, 3}), "basic, security required, sync point (verb 124)"}, {119, u8(1), "PIP (verb 129)"}},
       0},
      {"TP load information", 0xF0D7, 112, 5, 0x10, {}, 66, loc("LUIALIAS", 8),
       {{2, ebc("TPZ", 64), "TP name"},
        {76, zloc("With alias", 32), "description (verb 84)"},
        {124, zloc("u1", 64), "user ID (verb 132)"},
        {188, zloc("g1", 64), "group ID (verb 196)"},
        {252, u32(30), "time-out (verb 260)"},
        {256, raw({2, 1}), "queued, not compatible (verb 264)"},
        {258, u16(11 + 6 + 8), "LTV length: path, A=1, BB=22"},
        {260, raw({0, 11, 1, '/', 'b', 'i', 'n', '/', 't', 'p', 'z'}), "path LTV"},
        {271, raw({0, 6, 6, 'A', '=', '1'}), "first environment LTV"}},
       0},
      {"user ID", 0x212B, 48, 0, 0x10, {}, 2, ebc("UID1", 10),
       {{0, u16(174), "length"},
        {12, zloc("User one", 32), "description (verb 32)"},
        {60, u16(2), "profiles (verb 80)"},
        {64, raw({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0x40, 0x40}), "password (verb 84)"},
        {74, ebc("PROF1", 10), "first profile (verb 94)"},
        {84, ebc("PROF2", 10), "second profile"}},
       0},
      {"LU-LU password", 0x212A, 80, 0, 0x10, sel8(38, ebc("LUI", 8)), 10, ebc("NETB.PB", 17),
       {{0, u16(86), "length"}, {2, ebc("LUI", 8), "local LU"}, {27, zloc("Key", 32), "description (verb 46)"},
        {75, raw({1, 2, 3, 4, 5, 6, 7, 8}), "password (verb 102)"}},
       0},
      {"TN3270 association", 0xF097, 48, 0, 0x10, {}, 4, ebc("LU0302", 8),
       {{0, u16(76), "length"}, {12, zloc("Pair", 32), "description (verb 20)"},
        {60, ebc("LU0303", 8), "printer LU (verb 68)"}},
       0},
      {"TN redirector", 0xF09E, 384, 0, 0x10, {}, 7, zloc("10.0.0.9", 20),
       {{0, u16(864), "length"}, {4, u16(0), "not the default record"}, {6, u8(0), "an IP address"},
        {264, u16(992), "client port (verb 272)"}, {266, u8(0), "a redirector definition (verb 274)"},
        {394, u8(1), "client SSL (verb 402)"}, {398, zloc("host.example.com", 20), "host (verb 406)"},
        {654, u16(992), "host port (verb 662)"}},
       0},
      {"TN redirector record that is not one", 0xF09E, 384, 0, 0x10, {}, 4, u16(1),
       {{266, u8(1), "marked: the program skips it"}}, 0},
      {"TN3270 SSL and LDAP settings", 0xF09B, 40, 0, 0x10, {}, 0, u16(1670),
       {{2, u8(1), "CRL checking"}, {4, zloc("ldap.example.com", 20), "LDAP server"}, {260, u16(636), "port"},
        {262, zloc("cn=me", 8), "user"}, {1286, zloc("secret", 8), "password"}},
       0},
      {"Mistra APPC-over-IP session", 0xFC10, 192, 0, 0x10, {}, 4, u32(3),
       {{0, u16(124), "length"}, {9, ebc("NETA.LUI", 17), "local LU"}, {26, ebc("NETB.PC", 17), "partner"}}, 0},
  };
  // The checks on the answer itself are ASSERTs, so the first row that gets no usable answer ends
  // the whole test and the rows after it are not run. The trace puts the row's name into each
  // failure message.
  for (const EntryCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Stays 0 for target 4, the node list, which is asked of no node and no file.
    NB_ULONG target = 0;
    switch (c.target) {
      case 0: target = tnn; break;
      case 1: target = ten; break;
      case 2: target = domain_file; break;
      case 3: target = net_file; break;
      case 5: target = tp_file; break;
      default: break;
    }
    // One request is sent per row with 8192 bytes of room, and nothing fetches a further part. The
    // wanted entry must therefore be in this first answer, which is worth remembering when records
    // are added to the domain above.
    Answer a = ask(target, c.opcode, c.block_size, c.options, c.keys, 8192);
    ASSERT_EQ(a.rc(), 0) << std::hex << a.sec();
    ASSERT_GT(a.num(), 0);
    const unsigned char *e = find_entry(a, c.key_off, c.key, c.fixed);
    // The fields are read through this pointer next, so a missing entry must stop the test here.
    ASSERT_NE(e, nullptr) << "no entry with that key";
    // The length bounds the field checks. An entry of varying size holds it in its first two
    // bytes, such as 172 for the token-ring DLC, made of 100 common bytes and 72 of its own kind.
    // For a list with fixed entries it comes from the row, as 136 for the configuration servers.
    std::size_t len = c.fixed ? c.fixed : get16(e, 0);
    expect_fields(e, len, c.checks, c.name);
  }
}

// Here the parents and their children share one buffer but have different sizes, so the test walks
// it by adding up offsets instead of searching for a key. That also pins down the order of the
// children and that each group directly follows its parent.
TEST_F(SimFields, TwoLevelListsCarryTheirChildrenAfterEachParent) {
  NB_ULONG domain_file = open_file(1);
  {
    SCOPED_TRACE("emulator users");
    Answer a = ask(domain_file, 0xF043, 96, 0x11, [](unsigned char *b) { b[78] = 0xFF; });
    ASSERT_EQ(a.rc(), 0);
    // The count takes in the users ann and zed but not the two sessions that come along with ann.
    ASSERT_EQ(a.num(), 2);
    EXPECT_EQ(a.total(), 2);
    EXPECT_EQ(get32(a.block.data(), 80), 0u);
    EXPECT_EQ(a.block[88], 0);
    const unsigned char *u = a.buf.data();
    // An entry has two lengths. The one at offset 0 leads to the next user and includes the
    // sessions, 132 + 2 * 112 = 356 for ann; the one at offset 2 leads to her first session and
    // stays 132. A reader that mixed them up would skip the sessions or take one for a user.
    expect_fields(u, 132,
                  {{0, u16(132 + 2 * 112), "length with its sessions"},
                   {2, u16(132), "the user entry's own length"},
                   {4, loc("ann", 32), "user name"},
                   {36, u32(2), "sessions"},
                   {44, zloc("Ann", 32), "description (verb 44)"},
                   {104, u32(2), "sessions defined (verb 104)"},
                   {108, u32(3), "session limit (verb 108)"},
                   {115, raw({2, 0}), "change style advanced, a user (verb 115)"}},
                  "user");
    // S1 comes first although the file gives S2 first, so the sessions are in name order.
    const unsigned char *s1 = u + 132;
    expect_fields(s1, 112,
                  {{0, u16(112), "length"}, {2, loc("S1", 8), "the first session by name"}, {10, u8(1), "3270"},
                   {12, zloc("Display", 32), "description"}, {60, ebc("LU0301", 8), "LU"}, {68, u8(4), "model 4"}},
                  "3270 session");
    const unsigned char *s2 = s1 + 112;
    // A 5250 session has the same 112 bytes but lays them out differently. Offset 60 holds a local
    // LU alias in the local character set here, where the 3270 session above holds an LU name in
    // EBCDIC, so the type at offset 10 has to be read before the rest.
    expect_fields(s2, 112,
                  {{2, loc("S2", 8), "name"}, {10, u8(2), "5250"}, {60, loc("LALIAS", 8), "local LU alias"},
                   {68, zeros(8), "no partner alias"}, {76, ebc("NETA.STK", 17), "partner"},
                   {93, ebc("QPCSUPP", 8), "mode"}, {101, u8(1), "printer"}},
                  "5250 session");
    // Ann's entry starts at 0 and her sessions at 132 and 244, so zed is expected at 356.
    const unsigned char *zed = s2 + 112;
    // Without sessions the length at offset 0 equals the entry's own 132 bytes, and nothing
    // follows it.
    expect_fields(zed, 132, {{0, u16(132), "no sessions"}, {4, loc("zed", 32), "name"}, {116, u8(1), "a group"}},
                  "group");
  }
  {
    SCOPED_TRACE("security access lists");
    Answer a = ask(tnn, 0xF0D4, 80, 0x10);
    ASSERT_EQ(a.rc(), 0);
    // One list, although two users follow it in the buffer: children are not counted here either.
    ASSERT_EQ(a.num(), 1);
    const unsigned char *l = a.buf.data();
    // Unlike the emulator users, this entry gives just its own 92 bytes at offset 0 and leaves its
    // users out. The way to the next list therefore goes through the number of users, 92 + 2 * 12
    // = 116 bytes in this case. That number stands twice, at 20 and again at 72 in the definition
    // part.
    expect_fields(l, 92,
                  {{0, u16(92), "own length"}, {2, loc("SECL1", 14), "name"}, {20, u32(2), "users"},
                   {24, zloc("List", 32), "description (verb 28)"}, {72, u32(2), "users (verb 76)"}},
                  "list");
    // U1 is expected at 92 and U2 at 104, the reverse of their order in the file.
    expect_fields(l + 92, 12, {{0, u16(12), "length"}, {2, loc("U1", 10), "first user by name"}}, "user 1");
    expect_fields(l + 104, 12, {{2, loc("U2", 10), "second user"}}, "user 2");
  }
  {
    SCOPED_TRACE("TN3270 access definitions");
    Answer a = ask(tnn, 0xF092, 320, 0x11);
    ASSERT_EQ(a.rc(), 0);
    ASSERT_EQ(a.num(), 2);
    const unsigned char *d = a.buf.data();
    // The default record comes first, although client.example.com would sort before it by name. As
    // with the emulator users, offset 0 covers the children, 392 + 212 = 604, and offset 2 the
    // record alone.
    expect_fields(d, 392,
                  {{0, u16(392 + 212), "length with its session"}, {2, u16(392), "own length"},
                   {4, u16(1), "the default record first"}, {324, u32(1), "sessions"}},
                  "default client");
    expect_fields(d + 392, 212, {{50, u16(23), "port"}, {52, ebc("POOLA", 8), "pool"}}, "default session");
    // The default client has one session, so the next client starts at 392 + 212 = 604.
    const unsigned char *c = d + 392 + 212;
    expect_fields(c, 392,
                  {{4, u16(0), "not the default"}, {6, zloc("client.example.com", 32), "address"},
                   {320, u16(1), "a host name"}, {324, u32(2), "sessions"}},
                  "client");
    // A hidden session is still sent and still counted among the two sessions of its client; the
    // flag at offset 144 is what tells the reader to pass over it. The port decides the order, so
    // 23 comes before 992 although the file has them the other way round.
    expect_fields(c + 392, 212,
                  {{50, u16(23), "the lower port first"}, {144, u8(1), "hidden: the program skips it"}},
                  "hidden session");
    // The second session of the client, one record of 212 bytes further on. Its ssl = client_auth
    // and security = 5 are expected as the two neighbouring bytes 2 and 5.
    expect_fields(c + 392 + 212, 212,
                  {{2, zloc("SSL", 32), "description"}, {34, raw({1, 1}), "TN3270, specific LU"},
                   {36, ebc("LU0302", 8), "printer LU"}, {50, u16(992), "port"}, {52, ebc("LU0303", 8), "LU"},
                   {60, u8(3), "model"}, {62, raw({2, 5}), "SSL with client authentication, level 5"},
                   {144, u8(0), "listed"}},
                  "SSL session");
  }
}

// These queries return their data in the request block itself and not in a list, so the offsets
// count from the start of the block and there is no entry to look for.
TEST_F(SimFields, SingleBlockAnswersAtTheirOffsets) {
  NB_ULONG domain_file = open_file(1);
  (void)domain_file;
  struct Case {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    // The handle itself and not a number for it: the table is built inside the test, after SetUp
    // has connected. The central logger row passes 0, as that question goes to no particular node.
    NB_ULONG target;
    std::vector<Check> checks;
  };
  // Some values change shape on their way from the file. The node ID 05D.0C0A1 becomes the bytes
  // 05 D0 C0 A1, and load_factor = -5 becomes 0xFFFB, since 65536 - 5 = 65531. The definition of a
  // node starts at 12 and is 312 bytes long, so what is known of the running node starts at 324.
  // Rows for ten check the other side: features set to no, or not mentioned in its file, read as
  // 0.
  const std::vector<Case> cases = {
      {"query node, running network node", 0x212C, 448, tnn,
       {{12, u16(312), "definition length"},
        {14, zloc("Test network node", 32), "description"},
        {49, u8(1), "NMVT"},
        {62, u8(2), "network node"},
        {63, ebc("NETA.TNN", 17), "CP name"},
        {80, loc("TNNALIAS", 8), "CP alias"},
        {90, raw({0x05, 0xD0, 0xC0, 0xA1}), "node ID"},
        {135, raw({1, 1, 0, 3}), "DLUR, PU concentration, -, HPR"},
        {324, u32(1), "running"},
        {328, u32(1234), "up time"}}},
      {"query node, stopped end node", 0x212C, 448, ten,
       {{62, u8(3), "end node"}, {135, raw({0, 0}), "no DLUR, no PU concentration"}, {324, u32(0), "not running"}}},
      {"node limits", 0xF00B, 288, tnn,
       {{172, raw({1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1}), "roles, DLUR, PU conc., TN, HPR, back-level, SSL, branch"}}},
      {"node limits of a node without the TN server", 0xF00B, 288, ten,
       {{175, raw({0, 0, 0}), "no DLUR, PU concentration or TN server"}, {179, u8(0), "no back-level trace"}}},
      {"node defaults", 0x2132, 316, tnn,
       {{60, ebc("#BATCH", 8), "default mode"}, {68, raw({1, 0}), "implicit sessions off, security on"},
        {70, u16(45), "time-out"}}},
      {"trace type", 0xF02D, 28, tnn, {{12, u32(0x11), "flags"}, {16, u32(256), "truncation"}, {24, u32(0x22), "flags 2"}}},
      {"configuration-server trace", 0xF071, 156, tnn, {{144, u16(3), "level"}, {146, u16(7), "value"}}},
      {"back-level trace", 0xF0A1, 24, tnn, {{12, u32(0xFFFFFFFF), "state"}}},
      {"TN server trace", 0xF094, 20, tnn, {{12, u16(15), "level"}}},
      {"TN server trace of a stopped node", 0xF094, 20, ten, {{12, u16(0), "level"}}},
      {"TN3270 SLP trace", 0xF0E3, 20, tnn, {{12, u16(2), "level"}}},
      {"TN3270 defaults", 0xF099, 52, tnn,
       {{12, raw({1, 0, 1, 0}), "force responses, NOP keepalive"}, {16, u32(900), "keepalive interval"}}},
      {"TN3270 express logon", 0xF08F, 304, tnn,
       {{12, zloc("dcas.example.com", 20), "DCAS server"}, {268, u16(8991), "port"}, {270, u8(1), "enabled"}}},
      {"TN3270 SLP", 0xF0E1, 440, tnn,
       {{12, u8(1), "advertise"}, {14, u16(30), "frequency"}, {16, u16(70), "threshold"},
        {18, u16(0xFFFB), "load factor -5"}, {20, u8(2), "scopes"}, {21, zloc("ALPHA", 32), "first scope"},
        {53, zloc("BETA", 32), "second scope"}}},
      {"Mistra defaults", 0xFC02, 388, tnn,
       {{44, u8(1), "TCP/IP"}, {45, zloc("sna.example.com", 20), "domain suffix"}, {292, u16(400), "port"},
        {308, zloc("Mistra", 32), "description"}}},
      {"central logger", 0xF029, 144, 0, {{16, zloc("tnn", 128), "the node that runs it"}}},
      {"central logging", 0xF022, 16, tnn, {{12, u8(1), "on"}}},
      {"global log type", 0xF02B, 20, tnn, {{12, raw({1, 0, 0, 1}), "audit on, exception off, audit verbose"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = ask_single(c.target, c.opcode, c.size);
    // Values left in the block by a refused query would mean nothing, so the return code has to be
    // 0 before a field is compared. On failure the secondary code is printed in hex.
    ASSERT_EQ(a.rc(), 0) << std::hex << a.sec();
    expect_fields(a.block.data(), a.block.size(), c.checks, c.name);
  }
}

TEST_F(SimFields, WhatStoppedAndUnconfiguredNodesAnswer) {
  struct Case {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    // Points to a handle held by the fixture; the value is read when the row is run.
    NB_ULONG *target;
    // Also picks the kind of request: 0 stands for a single-block query, another value for a list
    // sent with these options.
    NB_UCHAR options;
    NB_USHORT primary;
    NB_ULONG secondary;
  };
  // The refusals differ by cause. An unconfigured node answers 0x0200 with 0x555A, whichever of
  // the two kinds of request is sent. On the stopped node, lists of what exists in a running node,
  // such as partner LUs in use and RTP connections, give 0x1B00 with no secondary code.
  // Definitions that its file lacks give 0x0200 with a code of their own, 0x72000000 for express
  // logon and 0x7FFD0000 for the Mistra defaults.
  const std::vector<Case> cases = {
      {"query node, unconfigured", 0x212C, 448, &tun, 0, 0x0200, 0x555A},
      {"node limits, unconfigured", 0xF00B, 288, &tun, 0, 0, 0},
      {"express logon, unconfigured", 0xF08F, 304, &tun, 0, 0x0200, 0x555A},
      {"a list, unconfigured", 0x2107, 48, &tun, 0x11, 0x0200, 0x555A},
      {"express logon never set up", 0xF08F, 304, &ten, 0, 0x0200, 0x72000000},
      {"partner LUs, stopped", 0x2111, 80, &ten, 0x12, 0x1B00, 0},
      {"modes, stopped", 0x210C, 88, &ten, 0x12, 0x1B00, 0},
      {"RTP connections, stopped", 0x2129, 48, &ten, 0x11, 0x1B00, 0},
      {"Mistra sessions without defaults", 0xFC10, 192, &ten, 0x10, 0x1B00, 0},
      {"Mistra defaults not defined", 0xFC02, 388, &ten, 0, 0x0200, 0x7FFD0000},
      {"central logging on another node", 0xF022, 16, &ten, 0, 0x0200, 0x552C},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = c.options ? ask(*c.target, c.opcode, c.size, c.options) : ask_single(*c.target, c.opcode, c.size);
    EXPECT_EQ(a.rc(), c.primary);
    EXPECT_EQ(a.sec(), c.secondary);
    // A refused list must also report no entries and a total of 0, so that a caller looking at the
    // counts alone finds nothing to read.
    if (c.options) {
      EXPECT_EQ(a.num(), 0);
      EXPECT_EQ(a.total(), 0);
    }
  }
  // A stopped node lists its definitions, inactive, without what only a
  // running node has: no control-point LU, no SNA-defined modes or classes,
  // no dynamic link stations, directory entries it learnt or its own.
  struct Listed {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    NB_UCHAR options;
    // Where the entry holds its state, for the kinds of resource that have one; the offset differs
    // by kind, such as 12 for a DLC, 15 for a link station and 66 for a PU.
    std::size_t state_off;  // 0: none
    // The complete answer in its order, not just a few names to look for. An additional entry,
    // such as a dynamic link station, fails the row as surely as a missing one.
    std::vector<Bytes> names;
    std::size_t name_off;
  };
  // PU1 is expected although ten.cfg has no record for it, because the link station L1 names it as
  // its local PU; the internal PU IPE is listed beside it. The file marks D1, P1, L1 and IPE as
  // active, so the zero state expected of them comes from the node being stopped.
  const std::vector<Listed> lists = {
      {"DLCs", 0x2107, 48, 0x11, 12, {loc("D1", 8)}, 2},
      {"ports", 0x2113, 56, 0x11, 12, {loc("P1", 8)}, 2},
      {"link stations", 0x210B, 56, 0x11, 15, {loc("L1", 8)}, 2},
      {"PUs", 0x211E, 48, 0x10, 66, {ebc("IPE", 8), ebc("PU1", 8)}, 2},
      {"local LUs", 0x2109, 64, 0x11, 0, {ebc("LUE", 8)}, 2},
      {"mode definitions", 0x210D, 48, 0x11, 0, {ebc("EMODE", 8)}, 2},
      {"classes of service", 0x2102, 48, 0x10, 0, {ebc("ECOS", 8)}, 2},
      {"directory", 0x2105, 104, 0x11, 0, {ebc("NETA.DEFLU", 17)}, 2},
  };
  for (const Listed &l : lists) {
    SCOPED_TRACE(l.name);
    Answer a = ask(ten, l.opcode, l.size, l.options);
    ASSERT_EQ(a.rc(), 0);
    std::vector<const unsigned char *> es = a.entries();
    // Must hold before the loop, which uses one index for both the entries and the expected names.
    ASSERT_EQ(es.size(), l.names.size());
    for (std::size_t i = 0; i < es.size(); ++i) {
      EXPECT_EQ(Bytes(es[i] + l.name_off, es[i] + l.name_off + l.names[i].size()), l.names[i]);
      if (l.state_off) {
        EXPECT_EQ(es[i][l.state_off], 0) << "inactive while the node is stopped";
      }
    }
  }
  // The DLUR data of a stopped node's internal PU is reset.
  Answer d = ask(ten, 0x2127, 64, 0x11);
  // The entry is read straight from the start of the buffer, so there must be exactly one.
  ASSERT_EQ(d.num(), 1);
  // The file gives IPE the DLUS NETH.SSCP1 and calls it active. What is checked here is the live
  // part of the entry, from offset 97 on, which for the running node's IPU holds the DLUS in
  // session and the state 1.
  expect_fields(d.buf.data(), 152, {{97, zeros(17), "no DLUS"}, {115, raw({7, 0}), "reset"}}, "DLUR PU");
  // Its LU 0 to 3 hold no application connection.
  Answer l = ask(ten, 0x211C, 56, 0x11, [](unsigned char *b) {
    // The LUs are asked for by the PU they hang on, whose name goes to offset 38 in EBCDIC. The
    // list is kept to ELU this way, the one LU defined on PU1.
    Bytes pu = ebc("PU1", 8);
    std::memcpy(b + 38, pu.data(), 8);
  });
  ASSERT_EQ(l.num(), 1);
  // The file has ELU active and used by ann. On a stopped node neither may show: the three session
  // bytes that start with 1, 1, 1 for LU0302 on tnn are 0 here, and the user name is blanked with
  // zeros.
  expect_fields(l.buf.data(), 632, {{12, raw({0, 0, 0}), "no sessions"}, {136, zeros(32), "no user"}}, "LU");
}

TEST_F(SimFields, ListsOrderAndSelectors) {
  // Keys in the bytes of the key field: EBCDIC names as EBCDIC.
  Answer lus = ask(tnn, 0x2109, 64, 0x11);
  ASSERT_EQ(lus.rc(), 0);
  std::vector<Bytes> names;
  for (const unsigned char *e : lus.entries()) names.push_back(Bytes(e + 2, e + 10));
  // LUD comes before LUI, the reverse of the file. TNN is the control point's own LU, which has no
  // lu62 record and is added because the node is running.
  EXPECT_EQ(names, (std::vector<Bytes>{ebc("LUD", 8), ebc("LUI", 8), ebc("TNN", 8)}));
  // Selectors name the owner; another owner's records do not come.
  struct Sel {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    NB_UCHAR options;
    // The selector is 8 or 17 bytes long depending on what it names, and its offset tells apart
    // two ways to name the same owner: the partner list takes an LU name at 38 or an LU alias at
    // 46.
    std::size_t sel_off;
    Bytes sel;
    std::size_t name_off;
    // The names in one row must be equally long, because the length of the first is used to cut
    // out the names of all the entries. An empty list means that the query succeeds and returns
    // nothing.
    std::vector<Bytes> want;
  };
  // Names sort by their EBCDIC bytes, where letters come before digits: A is C1, T is E3 and 0 is
  // F0. So LUAP01 and LUTN01 come ahead of LU0302, the opposite of ASCII order. An owner that does
  // not exist, such as NOPU, gives an empty list and not an error. The row for modes compares the
  // partner at offset 62, since that is what the list is sorted by first.
  const std::vector<Sel> cases = {
      {"LU 0 to 3 of the host PU", 0x211C, 56, 0x11, 38, ebc("PUH", 8), 2,
       {ebc("LUAP01", 8), ebc("LUTN01", 8), ebc("LU0302", 8), ebc("LU0303", 8)}},
      {"LU 0 to 3 of the internal PU", 0x211C, 56, 0x11, 38, ebc("IPU", 8), 2, {ebc("LUIP01", 8)}},
      {"LU 0 to 3 of an unknown PU", 0x211C, 56, 0x11, 38, ebc("NOPU", 8), 2, {}},
      {"downstream LUs", 0x211F, 56, 0x11, 38, ebc("DPU", 8), 2, {ebc("DLU01", 8), ebc("DLU02", 8)}},
      {"ports of a network", 0x2101, 64, 0x10, 38, ebc("NETA.CN2", 17), 19, {loc("TRP", 8)}},
      {"partners of LUI", 0x2111, 80, 0x12, 38, ebc("LUI", 8), 10, {ebc("NETA.PA", 17), ebc("NETB.PB", 17)}},
      {"partners of LUD", 0x2111, 80, 0x12, 38, ebc("LUD", 8), 10, {ebc("NETH.TXNSYS", 17)}},
      {"partners by alias", 0x2111, 80, 0x12, 46, loc("LUDALIAS", 8), 10, {ebc("NETH.TXNSYS", 17)}},
      {"modes of LUI, by partner then mode", 0x210C, 88, 0x12, 38, ebc("LUI", 8), 62,
       {ebc("NETA.PA", 17), ebc("NETB.PB", 17)}},
      {"LU-LU passwords of LUD", 0x212A, 80, 0x10, 38, ebc("LUD", 8), 10, {}},
  };
  for (const Sel &c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = ask(tnn, c.opcode, c.size, c.options,
                   [&](unsigned char *b) { std::memcpy(b + c.sel_off, c.sel.data(), c.sel.size()); });
    ASSERT_EQ(a.rc(), 0);
    // Handled apart because the code below takes the name length from want[0], which does not
    // exist for an empty list.
    if (c.want.empty()) {
      EXPECT_EQ(a.num(), 0);
      continue;
    }
    std::vector<Bytes> got;
    for (const unsigned char *e : a.entries()) got.push_back(Bytes(e + c.name_off, e + c.name_off + c.want[0].size()));
    EXPECT_EQ(got, c.want);
  }
  // The directory comes in its own order: each network node (by name), its
  // LUs, then its end nodes each followed by their LUs.
  Answer dir = ask(tnn, 0x2105, 104, 0x11);
  ASSERT_EQ(dir.rc(), 0);
  std::vector<Bytes> order;
  for (const unsigned char *e : dir.entries()) order.push_back(Bytes(e + 2, e + 19));
  // NETA.TNN and NETA.LUI have no directory record in the file: the running node contributes
  // itself and its independent LU, while the dependent LUD is absent. Under NETB.NNB its own LU
  // NNLU comes first, even though it is a cached entry, and then the end node CPB with its LU PB.
  // The file has these four in another order, so the tree is built from the parent fields.
  std::vector<Bytes> want = {ebc("NETA.TNN", 17), ebc("NETA.LUI", 17), ebc("NETB.NNB", 17), ebc("NETB.NNLU", 17),
                             ebc("NETB.CPB", 17), ebc("NETB.PB", 17)};
  EXPECT_EQ(order, want);
  // The extra data of another kind of resource is empty.
  Answer other = ask(tnn, 0xF067, 128, 0x10, [](unsigned char *b) { put16(b, 38, 0x5006); });
  // The domain does hold extra data, EXTRA1, which the entry table finds with kind 0x5000. Asking
  // with 0x5006 must succeed with nothing in it, not fail and not fall back to the other kind.
  EXPECT_EQ(other.rc(), 0);
  EXPECT_EQ(other.num(), 0);
  EXPECT_EQ(get16(other.block.data(), 38), 0x5006) << "the kind stays in the answer";
}

TEST_F(SimFields, CountedAndNamedForms) {
  struct Case {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    NB_UCHAR options;
    // The room given for the answer. The LU row allows 632 bytes, the exact length of one such
    // entry, so the answer must fit without a byte to spare.
    std::size_t buf;
    // Pairs of an offset in the request block and the bytes to put there. Together they must name
    // one entry in full: an LU of a PU takes two parts, and a mode in use takes three, the local
    // LU at 38, the partner at 62 and the mode at 79, right after the 17 bytes of the partner.
    std::vector<std::pair<std::size_t, Bytes>> keys;
    std::size_t name_off;
    Bytes want;
  };
  // The entry asked for is not simply the head of the list. LU0303 is the last of the four LUs on
  // PUH, and the mode of NETB.PB follows that of NETA.PA, so an answer that ignored the keys and
  // sent the first entry would be noticed.
  const std::vector<Case> cases = {
      {"one mode in a 120-byte buffer", 0x210C, 88, 0x05, 120,
       {{38, ebc("LUI", 8)}, {62, ebc("NETB.PB", 17)}, {79, ebc("#INTER", 8)}}, 2, ebc("#INTER", 8)},
      {"one LU 0 to 3 in a 632-byte buffer", 0x211C, 56, 0x05, 632, {{38, ebc("PUH", 8)}, {46, ebc("LU0303", 8)}}, 2,
       ebc("LU0303", 8)},
      {"one named link station", 0x210B, 56, 0x05, 4096, {{38, loc("DSL", 8)}}, 2, loc("DSL", 8)},
      {"one named port", 0x2113, 56, 0x05, 4096, {{38, loc("TRP", 8)}}, 2, loc("TRP", 8)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = ask(
        tnn, c.opcode, c.size, c.options,
        [&](unsigned char *b) {
          for (const auto &k : c.keys) std::memcpy(b + k.first, k.second.data(), k.second.size());
        },
        c.buf, 1);
    ASSERT_EQ(a.rc(), 0) << std::hex << a.sec();
    // The 1 passed at the end of the request and this count go together: a longer list exists for
    // the LU, but one entry is to come back, and it starts at the beginning of the buffer.
    ASSERT_EQ(a.num(), 1);
    EXPECT_EQ(Bytes(a.buf.data() + c.name_off, a.buf.data() + c.name_off + c.want.size()), c.want);
    for (const auto &k : c.keys) {
      EXPECT_EQ(Bytes(a.block.data() + k.first, a.block.data() + k.first + k.second.size()), k.second)
          << "the request's keys stay as they were sent";
    }
  }
}
