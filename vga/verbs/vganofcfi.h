// Shared by the processors of configuration verbs (vganofcf*.cpp): the
// processor contract's checks, the missing-record records and the start-up
// flags of the lists they name.
#ifndef VGANOFCFI_H
#define VGANOFCFI_H

#include <cstring>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "vga/verbs/vganofcf.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"

namespace vgacf {

// The node start-up flags of the lists the processors name.
enum : int {
  NF_LU03 = 0,
  NF_PU = 1,
  NF_DOWN_LU = 2,
  NF_DOWN_PU = 3,
  NF_LU62_LISTS = 6,
  NF_LOCAL_LU = 7,
  NF_DLC = 8,
  NF_PORT = 9,
  NF_COS = 12,
  NF_DIRECTORY = 13,
  NF_PLU_DEF = 15,
  NF_TP_DEF = 16,
  NF_TN_ACCESS = 20,
  NF_USERID = 22,
  NF_LS_ROUTING = 29,
  NF_DSPU_TEMPLATE = 36,
  NF_PRIMARY_LINE = 37,
  NF_PRIMARY_LU0 = 38,
  NF_SECURITY_LIST = 39,
  NF_TP_LOAD_INFO = 40,
  NF_TN_REDIRECT = 42,
  NF_ALWAYS = -1,  // written whatever the flags
};
// The domain start-up flags.
enum : int { SF_USER = 2, SF_CPIC = 3, SF_RJE = 4 };

// Asserts the opcode and a primary return code of NAP_OK or NAP_INDICATION
// (or NAP_INDICATION alone for verbs the program never issues).  Processing
// goes on whatever the result.
void contract(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file, NB_ULONG line);
void contract_copy_only(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file,
                        NB_ULONG line);
void contract_opcode(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file,
                     NB_ULONG line);
void contract_rc(const VGA_WORK *work, const char *file, NB_ULONG line);
#define VGA_CF_CONTRACT(work, op) vgacf::contract((work), (op), "vcb->opcode == " #op, __FILE__, __LINE__)
#define VGA_CF_CONTRACT_COPY(work, op) \
  vgacf::contract_copy_only((work), (op), "vcb->opcode == " #op, __FILE__, __LINE__)
#define VGA_CF_OPCODE(work, op) vgacf::contract_opcode((work), (op), "vcb->opcode == " #op, __FILE__, __LINE__)
#define VGA_CF_RC(work) vgacf::contract_rc((work), __FILE__, __LINE__)

// Whether the node's list with that start-up flag has been loaded (always
// true for NF_ALWAYS); a missing record is recorded only then.
bool node_list_loaded(const VGA_NODE *node, int flag);
bool system_list_loaded(int flag);

// Exception 0x40020004 with the site and "x ca" (a local name), "x es" (an
// EBCDIC name) of the given length, when the list is loaded.
void missing_ca(const VGA_NODE *node, int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length,
                const void *name);
void missing_es(const VGA_NODE *node, int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length,
                const void *name);
void missing_sys_ca(int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length, const void *name);

// Memory ran out: exit code 1 at this source position.
#define VGA_CF_NO_MEMORY() VGA_SET_EXIT(VGA_EXIT_FATAL, 0)

inline const unsigned char *block_of(const VGA_WORK *work) { return static_cast<const unsigned char *>(work->vcb); }
inline NB_USHORT opcode_of(const VGA_WORK *work) { return static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->opcode; }

// A count read from a block, never beyond the verb's maximum.
template <class T>
inline std::size_t capped(T count, std::size_t max) {
  return static_cast<std::size_t>(count) > max ? max : static_cast<std::size_t>(count);
}

// The node of the domain a handle names, or null (a handle of another kind
// of record names none).
VGA_NODE *node_of_handle(NBA_HANDLE handle);

// Zero-filled entry buffers (heap: some are large); null without memory.
unsigned char *zeroed(std::size_t n);

// A tree lookup by key.
template <class T>
T *find(NTL_AVL_TREE &tree, const void *key) {
  return static_cast<T *>(ntl_avl_find(&tree, key));
}

}  // namespace vgacf

#endif
