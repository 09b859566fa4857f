// Status indications over the simulated node software: a fixture that builds
// the sample domain (its node "central" runs) and small helpers to find the
// records the indications change.
#ifndef TEST_INDICATIONS_H
#define TEST_INDICATIONS_H

#include <string>
#include <vector>

#include "tests/harness/simtest.h"
#include "tests/headless/test_nodebuild.h"

class IndicationTest : public NodeBuildTest {
 protected:
  // Builds the domain; the node "central" is running and built.
  void build_sample();
  // Lets the indications and the queries they start run out.
  static void settle() { pump_idle(600); }
  VGA_NODE *central = nullptr;
};

// The resources of a node by their names as the sample writes them.
VGA_DLC *dlc_named(VGA_NODE *node, const char *name);
VGA_PORT *port_named(VGA_NODE *node, const char *name);
VGA_LS *ls_named(VGA_NODE *node, const char *name);
VGA_LOCAL_PU *local_pu_named(VGA_NODE *node, const char *name);
VGA_DOWN_PU *down_pu_named(VGA_NODE *node, const char *name);
VGA_LU03 *lu03_named(VGA_NODE *node, const char *pu, const char *name);
VGA_LU62 *lu62_named(VGA_NODE *node, const char *name);
VGA_DOWN_LU *down_lu_named(VGA_NODE *node, const char *pu, const char *name);
VGA_PLU *plu_named(VGA_LU62 *lu, const char *fq);
VGA_MODE *mode_named(VGA_PLU *plu, const char *name);
VGA_USER *user_named(const char *name);

// An 8-byte EBCDIC name, blank padded; a 17-byte fully qualified one.
std::vector<unsigned char> ebcdic8(const char *text);
std::vector<unsigned char> fq17(const char *text);
// A local 8-character name, blank padded.
std::vector<unsigned char> local8(const char *text);
// A zero block of n bytes with its opcode.
std::vector<unsigned char> block_of(unsigned short opcode, std::size_t n);
void put(std::vector<unsigned char> &b, std::size_t off, const std::vector<unsigned char> &bytes);

// Changes a field of an object in the simulated domain without telling
// anybody (as a node that lost its indications would).
void silently_set(const std::string &node, const std::string &kind, const std::string &key, const std::string &field,
                  const std::string &value);
void silently_remove(const std::string &node, const std::string &kind, const std::string &key);
void silently_add(const std::string &node, const std::string &kind, const std::string &key,
                  const std::vector<std::pair<std::string, std::string>> &fields);

#endif
