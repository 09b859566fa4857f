// Configuration indications: copies of node and domain configuration verbs
// done elsewhere, handed to the processor of each verb; and what the
// processors share.
#include <cstdlib>

#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofbk.h"
#include "vga/verbs/vganofcfi.h"

namespace vgacf {

// Takes the file and line of the calling processor, so that the assertion points there and not at
// this helper. It returns nothing: a caller that must stop on a wrong opcode has to test for it
// itself.
void contract_opcode(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file,
                     NB_ULONG line) {
  if (opcode_of(work) != opcode) v0_assert(file, line, opcode_text);
}

// Both codes pass because one processor serves the completion of the program's own verb and the
// copy of a verb done elsewhere.
void contract_rc(const VGA_WORK *work, const char *file, NB_ULONG line) {
  const NB_USHORT rc = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc;
  if (rc != NAP_OK && rc != NAP_INDICATION)
    v0_assert(file, line, "(vcb->primary_rc == NAP_OK)||(vcb->primary_rc == NAP_INDICATION)");
}

// The usual entry check of a processor. The two tests are independent, the opcode first, and each
// has its own assertion text.
void contract(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file, NB_ULONG line) {
  contract_opcode(work, opcode, opcode_text, file, line);
  contract_rc(work, file, line);
}

// Stricter than contract(): NAP_OK fails here too, so it suits only processors that are never the
// completion of the program's own verb.
void contract_copy_only(const VGA_WORK *work, NB_USHORT opcode, const char *opcode_text, const char *file,
                        NB_ULONG line) {
  contract_opcode(work, opcode, opcode_text, file, line);
  if (static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc != NAP_INDICATION)
    v0_assert(file, line, "vcb->primary_rc == NAP_INDICATION");
}

// Tells whether a record missing from the store is really missing or may just not have been read
// yet. A zero entry in startup_flags means that the list is loaded. A negative flag stands for "no
// list to wait for": -1 gives true without looking at the node, while flag 3 gives false as long
// as startup_flags[3] is not zero. A null node also counts as loaded. The flag is used as an index
// without an upper check, so the caller must pass one that lies inside the array.
bool node_list_loaded(const VGA_NODE *node, int flag) {
  if (flag < 0) return true;
  return node == nullptr || node->startup_flags[flag] == 0;
}

// The same test for lists of the domain, whose flags are kept in gvga_system. Without a system
// record the answer is true, as for a null node above.
bool system_list_loaded(int flag) {
  if (flag < 0 || gvga_system == nullptr) return true;
  return gvga_system->startup_flags[flag] == 0;
}

// Writes the missing-owner exception, but only once the list is loaded: before that, a copy may
// well name an owner that the loaders have not reached yet, and a record would be a false alarm.
// It also stays silent while exceptions are suppressed. The site number tells the calling places
// apart in the log.
void missing_ca(const VGA_NODE *node, int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length,
                const void *name) {
  if (!node_list_loaded(node, flag) || nba_exceptions_suppressed()) return;
  nba_pd_print_exception(VGA_PD_MISSING_OWNER, site, "x ca", opcode, length, name);
}

// Differs from missing_ca only in the format text handed to the exception printer. Keep the
// conditions of the two alike.
void missing_es(const VGA_NODE *node, int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length,
                const void *name) {
  if (!node_list_loaded(node, flag) || nba_exceptions_suppressed()) return;
  nba_pd_print_exception(VGA_PD_MISSING_OWNER, site, "x es", opcode, length, name);
}

// For owners that belong to the domain and not to a node, so the load test reads the system's
// flags.
void missing_sys_ca(int flag, NB_ULONG site, NB_USHORT opcode, NB_USHORT length, const void *name) {
  if (!system_list_loaded(flag) || nba_exceptions_suppressed()) return;
  nba_pd_print_exception(VGA_PD_MISSING_OWNER, site, "x ca", opcode, length, name);
}

// Turns a correlator into a node, or null. A valid handle alone is not enough, since it may belong
// to another kind of object; the result must also be found in the node tree.
VGA_NODE *node_of_handle(NBA_HANDLE handle) {
  void *object = nba_validate_handle(handle);
  if (object == nullptr || gvga_system == nullptr) return nullptr;
  // Only addresses are compared, so the object behind the handle is not read as a node before it
  // is known to be one. The cost grows with the number of nodes.
  for (VGA_NODE *n = vgads::first_of<VGA_NODE>(gvga_system->node_tree); n; n = vgads::next_of<VGA_NODE>(n->leaf))
    if (n == object) return n;
  return nullptr;
}

// A request for 0 bytes asks for 1, because calloc may return null for size zero; null from here
// therefore means that memory ran out. The block comes from calloc and must be released with free.
unsigned char *zeroed(std::size_t n) { return static_cast<unsigned char *>(std::calloc(1, n ? n : 1)); }

}  // namespace vgacf

// Hands the copy of a node's verb to the processor for its opcode. The work is only passed on: it
// is not freed here, and no result goes back to the caller.
void vga_process_node_config_ind(VGA_WORK *work) {
  if (work == nullptr || work->vcb == nullptr || gvga_system == nullptr) return;
  // The node is looked up again from the correlator for each copy, since it can be deleted while
  // the copy is on its way.
  VGA_NODE *node = vgacf::node_of_handle(work->corr);
  if (node == nullptr) return;  // the node went: the copy is ignored
  switch (vgacf::opcode_of(work)) {
    case NAP_DEFINE_DEFAULTS: vga_process_def_defaults(work, node); break;
    // The null last argument, here and in the cases below, is the place for the resulting record:
    // a copy has no dialog waiting for it, so the record is not wanted. Processors without that
    // argument hand none back.
    case NAP_DEFINE_LOCAL_LU: vga_process_def_lu62(work, node, nullptr); break;
    case NAP_DEFINE_TP: vga_process_def_tp(work, node, nullptr); break;
    case NAP_DELETE_TP: vga_process_del_tp(work, node); break;
    case NAP_DEFINE_PARTNER_LU: vga_process_def_plu(work, node, nullptr); break;
    case NAP_DEFINE_MODE: vga_process_def_mode(work, node, nullptr); break;
    case NAP_DELETE_PARTNER_LU: vga_process_del_plu(work, node); break;
    case NAP_DELETE_MODE: vga_process_del_mode(work, node); break;
    case NAP_DELETE_LOCAL_LU: vga_process_del_lu62(work, node); break;
    case NAP_DEFINE_USERID_PASSWORD: vga_process_def_userid_password(work, node, nullptr); break;
    case NAP_DELETE_USERID_PASSWORD: vga_process_del_userid_password(work, node); break;
    case NAP_DEFINE_LU_LU_PASSWORD: vga_process_def_lu_lu_password(work, node, nullptr); break;
    case NAP_DELETE_LU_LU_PASSWORD: vga_process_del_lu_lu_password(work, node); break;
    case NAP_DEFINE_LU62_TIMEOUT: vga_process_def_lu62_timeout(work, node, nullptr); break;
    case NAP_DELETE_LU62_TIMEOUT: vga_process_del_lu62_timeout(work, node); break;
    case NAP_DEFINE_CN: vga_process_def_cn(work, node, nullptr); break;
    case NAP_DEFINE_DLC: vga_process_def_dlc(work, node, nullptr); break;
    case NAP_DEFINE_LS: vga_process_def_ls(work, node, nullptr); break;
    case NAP_DEFINE_PORT: vga_process_def_port(work, node, nullptr); break;
    case NAP_DELETE_CN: vga_process_del_cn(work, node); break;
    case NAP_DELETE_DLC: vga_process_del_dlc(work, node); break;
    case NAP_DELETE_LS: vga_process_del_ls(work, node); break;
    case NAP_DELETE_PORT: vga_process_del_port(work, node); break;
    case NAP_DEFINE_LS_ROUTING: vga_process_def_ls_routing(work, node, nullptr); break;
    case NAP_DELETE_LS_ROUTING: vga_process_del_ls_routing(work, node); break;
    case NAP_DEFINE_DIRECTORY_ENTRY: vga_process_def_dir(work, node, nullptr); break;
    case NAP_DELETE_DIRECTORY_ENTRY: vga_process_del_dir(work, node); break;
    case NAP_DEFINE_COS: vga_process_def_cos(work, node); break;
    case NAP_DELETE_COS: vga_process_del_cos(work, node); break;
    case NAP_DEFINE_ADJACENT_LEN_NODE: vga_process_def_adj_len_node(work, node); break;
    case NAP_DELETE_ADJACENT_LEN_NODE: vga_process_del_adj_len_node(work, node); break;
    case NAP_DEFINE_ADJACENT_NODE: vga_process_def_adj_node(work, node); break;
    case NAP_DELETE_ADJACENT_NODE: vga_process_del_adj_node(work, node); break;
    case NAP_DEFINE_LU_0_TO_3: vga_process_def_lu03(work, node, nullptr); break;
    case NAP_DEFINE_LU_0_TO_3_RANGE: vga_process_def_lu03_range(work, node, nullptr); break;
    case NAP_DELETE_LU_0_TO_3: vga_process_del_lu03(work, node); break;
    case NAP_DELETE_LU_0_TO_3_RANGE: vga_process_del_lu03_range(work, node); break;
    case NAP_DEFINE_LU_POOL: vga_process_def_lu_pool(work, node, nullptr); break;
    case NAP_DELETE_LU_POOL: vga_process_del_lu_pool(work, node); break;
    case NAP_DEFINE_DOWNSTREAM_LU: vga_process_def_down_lu(work, node, nullptr); break;
    case NAP_DEFINE_DOWNSTREAM_LU_RANGE: vga_process_def_down_lu_range(work, node, nullptr); break;
    case NAP_DELETE_DOWNSTREAM_LU: vga_process_del_down_lu(work, node); break;
    case NAP_DELETE_DOWNSTREAM_LU_RANGE: vga_process_del_down_lu_range(work, node); break;
    case NAP_DEFINE_DSPU_TEMPLATE: vga_process_def_dspu_template(work, node, nullptr); break;
    case NAP_DELETE_DSPU_TEMPLATE: vga_process_del_dspu_template(work, node); break;
    // This verb goes to vga_process_del_pu; vga_process_del_internal_pu, declared next to it, is
    // not called from this switch.
    case NAP_DEFINE_INTERNAL_PU: vga_process_def_pu(work, node, nullptr); break;
    case NAP_DELETE_INTERNAL_PU: vga_process_del_pu(work, node); break;
    case VGA_OPC_ADD_DLC_TRACE: vga_process_add_dlc_trace(work, node); break;
    case VGA_OPC_REMOVE_DLC_TRACE: vga_process_remove_dlc_trace(work, node); break;
    case VGA_OPC_SET_TRACE_TYPE: vga_process_set_trace_type(work, node); break;
    case NAP_DEFINE_EXTRA_DATA: vga_process_def_extra_data(work, node, nullptr); break;
    case NAP_DELETE_EXTRA_DATA: vga_process_del_extra_data(work, node); break;
    case VGA_OPC_SET_CS_TRACE: vga_process_set_cs_trace(work, node); break;
    case NAP_DEFINE_TN3270_EXPRESS_LOGON: vga_process_def_tn_exl(work, node); break;
    case NAP_DEFINE_TN3270_ACCESS: vga_process_def_tn_access(work, node, nullptr); break;
    // Here the place is for the session that the TN server window would select next, which is not
    // asked for when applying a copy.
    case NAP_DELETE_TN3270_ACCESS: vga_process_del_tn_access(work, node, nullptr); break;
    case VGA_OPC_SET_TN_SERVER_TRACE: vga_process_set_tns_trace(work, node); break;
    case NAP_DEFINE_TN3270_ASSOCIATION: vga_process_def_tn_assoc(work, node, nullptr); break;
    case NAP_DELETE_TN3270_ASSOCIATION: vga_process_del_tn_assoc(work, node); break;
    case NAP_DEFINE_TN3270_DEFAULTS: vga_process_def_tn_defaults(work, node); break;
    case NAP_DEFINE_TN3270_SSL_LDAP: vga_process_def_tn_ssl_ldap(work, node); break;
    case NAP_DEFINE_TN_REDIRECT: vga_process_def_tn_redirect(work, node, nullptr); break;
    case NAP_DELETE_TN_REDIRECT: vga_process_del_tn_redirect(work, node); break;
    case VGA_OPC_SET_BACK_CS_TRACE: vga_process_set_back_cs_trace(work, node); break;
    case NAP_DEFINE_PRIMARY_LINE: vga_process_def_primary_line(work, node, nullptr); break;
    case NAP_DELETE_PRIMARY_LINE: vga_process_del_primary_line(work, node); break;
    case NAP_DEFINE_PRIMARY_LU0: vga_process_def_primary_lu0(work, node, nullptr); break;
    case NAP_DELETE_PRIMARY_LU0: vga_process_del_primary_lu0(work, node); break;
    case NAP_DEFINE_SECURITY_ACCESS_LIST: vga_process_def_security_access_list(work, node, nullptr); break;
    case NAP_DELETE_SECURITY_ACCESS_LIST: vga_process_del_security_access_list(work, node); break;
    case NAP_DEFINE_TP_LOAD_INFO: vga_process_def_tp_load_info(work, node, nullptr); break;
    case NAP_DELETE_TP_LOAD_INFO: vga_process_del_tp_load_info(work, node); break;
    case NAP_DEFINE_TN3270_SLP: vga_process_def_tn_slp(work, node); break;
    case VGA_OPC_SET_TN3270_SLP_TRACE: vga_process_set_tn3270_slp_trace(work, node); break;
    case NAP_DEFINE_MISTRA_APPCIP_DEFAULTS: vga_process_def_mistra_appcip_defaults(work, node); break;
    case NAP_DELETE_MISTRA_APPCIP_DEFAULTS: vga_process_del_mistra_appcip_defaults(work, node); break;
    // An opcode without a case is asserted and changes nothing in the store. A new node verb
    // therefore needs a case here as well as its processor.
    default: v0_assert(__FILE__, __LINE__, "FALSE"); break;
  }
}

// The counterpart for verbs of the whole domain. The correlator is not used, so these copies are
// handled whether or not it names a node.
void vga_process_system_config_ind(VGA_WORK *work) {
  if (work == nullptr || work->vcb == nullptr) return;
  const NB_USHORT opcode = vgacf::opcode_of(work);
  if (gvga_system == nullptr) return;
  switch (opcode) {
    // The backup processors receive no node: they find it by the server name in the block, and
    // work without one.
    case NAP_ADD_BACKUP: vga_process_add_backup(work); break;
    case NAP_DELETE_BACKUP: vga_process_delete_backup(work); break;
    case NAP_DEFINE_CPIC_SIDE_INFO: vga_process_def_cpic(work, nullptr); break;
    case NAP_DELETE_CPIC_SIDE_INFO: vga_process_del_cpic(work); break;
    // Defining a node belongs here because the node switch drops any copy whose correlator names
    // no node in the tree, which would lose the definition of a new one.
    case NAP_DEFINE_NODE: vga_process_def_node(work, nullptr); break;
    case VGA_OPC_SET_CENTRAL_LOGGING: vga_process_set_central_logging(work); break;
    case VGA_OPC_SET_GLOBAL_LOG_TYPE: vga_process_set_global_log_type(work); break;
    case NAP_DEFINE_EMULATOR_USER: vga_process_def_user(work, nullptr); break;
    case NAP_DELETE_EMULATOR_USER: vga_process_del_user(work, nullptr); break;
    case NAP_DEFINE_RJE_WKSTN: vga_process_def_rje_wkstn(work, nullptr); break;
    case NAP_DELETE_RJE_WKSTN: vga_process_del_rje_wkstn(work); break;
    // The two switches share no opcode, so a node verb such as NAP_DEFINE_TP sent here ends in
    // this assertion, just as NAP_ADD_BACKUP does in the node switch.
    default: v0_assert(__FILE__, __LINE__, "FALSE"); break;
  }
}
