// Processors of the connectivity verbs: DLCs, ports, link stations with the
// PU each implies, internal PUs, connection networks, DSPU templates with
// their LU ranges, LS routing, directory entries, adjacent nodes and classes
// of service.
#include <cstdlib>
#include <cstring>

#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofcfi.h"
#include "vga/verbs/vgaindi.h"

using namespace vgacf;
using vgads::first_of;
using vgads::next_of;
using vgads::round4;

namespace {

// The key of a remote partner LU: its name and directory type.
void plu_key(unsigned char key[VGA_REM_PLU_KEY::size], const unsigned char *name17, NB_USHORT type) {
  // Clearing first gives the bytes outside the two fields a fixed value, so that keys built from
  // equal names and types are equal byte for byte.
  std::memset(key, 0, VGA_REM_PLU_KEY::size);
  VGA_REM_PLU_KEY::name::set(key, name17);
  VGA_REM_PLU_KEY::dir_type::set(key, type);
}

// Only the value 1 makes a wildcard; 0, 2 or any other value gives the plain LU type. Define and
// delete both go through here for adjacent LUs, so the keys agree.
NB_USHORT lu_dir_type(NB_UCHAR wildcard) { return wildcard == 1 ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU; }

// The node's own fully qualified CP name.
const unsigned char *own_cp_name(const VGA_NODE *node) { return VGA_NODE_DATA::fq_cp_name::ptr(node->node_data); }

}  // namespace

// ================================================================ DLC
void vga_process_def_dlc(VGA_WORK *work, VGA_NODE *node, VGA_DLC **result) {
  using V = VGA_DEF_DLC_LAYOUT;
  using E = VGA_DLC_DETAIL_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DLC);
  // The result is cleared before anything can fail, so the caller finds null after an early return
  // and not an old pointer.
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  const std::size_t var = V::dlc_data_length::get(b);
  // The entry is the fixed part followed by the variable DLC data, with room rounded by round4.
  // Only var bytes are copied; the padding keeps the zeros from the allocation.
  const std::size_t size = E::size + round4(var);
  unsigned char *entry = zeroed(size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, static_cast<NB_USHORT>(size));
  E::dlc_name::set(entry, V::dlc_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  std::memcpy(entry + E::size, b + V::var_offset, var);
  E::state::set(entry, 0);
  VGA_DLC *dlc = vga_init_vga_dlc(node, entry);
  // The entry is freed right after init, before the result is even tested, so the DLC may not keep
  // a pointer into it.
  std::free(entry);
  if (dlc == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // The insert may give back a different record from the one passed in, as the port processor
  // below shows. From here on only the returned pointer may be used.
  dlc = vga_insert_vga_dlc(dlc, node);
  if (result) *result = dlc;
}

void vga_process_del_dlc(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_DLC);
  const unsigned char *b = block_of(work);
  VGA_DLC *dlc = find<VGA_DLC>(node->dlc_tree, V::name::ptr(b));
  if (dlc == nullptr) {
    // The delete names a DLC the store does not hold: the miss is recorded with its site number,
    // the opcode and the 8-byte name, and nothing else changes.
    missing_ca(node, NF_DLC, 37, NAP_DELETE_DLC, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_dlc(dlc, 1);
}

// ================================================================ port
void vga_process_def_port(VGA_WORK *work, VGA_NODE *node, VGA_PORT **result, const void *vcb) {
  using V = VGA_DEF_PORT_LAYOUT;
  using E = VGA_PORT_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_PORT);
  if (result) *result = nullptr;
  // A caller may supply the definition itself; it then replaces the work's block as the source of
  // every field read below. The contract macro above still works on the work item.
  const unsigned char *b = vcb ? static_cast<const unsigned char *>(vcb) : block_of(work);
  // The port hangs under its DLC, so the DLC must be in the store first; otherwise the port is not
  // created.
  VGA_DLC *dlc = find<VGA_DLC>(node->dlc_tree, V::dlc_name::ptr(b));
  if (dlc == nullptr) {
    missing_ca(node, NF_DLC, 52, NAP_DEFINE_PORT, 8, V::dlc_name::ptr(b));
    return;
  }
  // The two variable parts lie one after the other from var_offset, so one copy of their summed
  // length takes both.
  const std::size_t var = std::size_t{V::var_length1::get(b)} + V::var_length2::get(b);
  const std::size_t size = E::size + round4(var);
  unsigned char *entry = zeroed(size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, static_cast<NB_USHORT>(size));
  E::port_name::set(entry, V::port_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  std::memcpy(entry + E::size, b + V::var_offset, var);
  E::state::set(entry, 0);
  // The type is inherited from the DLC, but only if its stored record is long enough to hold the
  // field. A shorter record gives 0 instead of a read past its end.
  const NB_UCHAR dlc_type =
      dlc->vcb_size >= VGA_DLC_DETAIL_ENTRY::dlc_type::end ? VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb) : 0;
  E::dlc_type::set(entry, dlc_type);
  VGA_PORT *port = vga_init_vga_port(dlc, entry);
  std::free(entry);
  if (port == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // This pointer is kept only to be compared after the insert, to tell a new port from one that
  // was already there. It must not be dereferenced then.
  VGA_PORT *made = port;
  port = vga_insert_vga_port(port, dlc);
  // A port defined again keeps its line: it shows the new definition now.
  if (port != nullptr && port != made) vga_ind_redraw_port(port, 0);
  if (result) *result = port;
}

void vga_process_del_port(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_PORT);
  const unsigned char *b = block_of(work);
  VGA_PORT *port = find<VGA_PORT>(node->port_tree, V::name::ptr(b));
  if (port == nullptr) {
    missing_ca(node, NF_PORT, 53, NAP_DELETE_PORT, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_port(port, 1);
}

// ================================================================ link station
void vga_process_def_ls(VGA_WORK *work, VGA_NODE *node, VGA_LS **result) {
  using V = VGA_DEF_LS_LAYOUT;
  using E = VGA_LS_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LS);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // Same order as for ports: the port must exist before a link station can be filed under it.
  VGA_PORT *port = find<VGA_PORT>(node->port_tree, V::port_name::ptr(b));
  if (port == nullptr) {
    missing_ca(node, NF_PORT, 43, NAP_DEFINE_LS, 8, V::port_name::ptr(b));
    return;
  }
  const std::size_t var = V::var_length::get(b);
  const std::size_t size = E::size + round4(var);
  unsigned char *entry = zeroed(size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, static_cast<NB_USHORT>(size));
  E::ls_name::set(entry, V::ls_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  std::memcpy(entry + E::size, b + V::var_offset, var);
  E::active_sessions::set(entry, 0);
  E::state::set(entry, 0);
  // Type and DLC name come from the port's record, each guarded by its own length test. Too short
  // a record leaves type 0 and the name as zeros from the allocation.
  E::dlc_type::set(entry, port->vcb_size >= VGA_PORT_ENTRY::dlc_type::end ? VGA_PORT_ENTRY::dlc_type::get(port->vcb)
                                                                          : 0);
  if (port->vcb_size >= VGA_PORT_ENTRY::dlc_name::end) E::dlc_name::set(entry, VGA_PORT_ENTRY::dlc_name::ptr(port->vcb));
  E::compression::set(entry, V::byte_474::get(b));
  // Two independent bits: byte_372 equal to 1 sets 0x01, byte_384 equal to 0 sets 0x02. So 1 and 0
  // give 0x03, 1 and 5 give 0x01, 0 and 5 give 0. Note that the second test is for zero.
  NB_UCHAR activation = 0;
  if (V::byte_372::get(b) == 1) activation |= 0x01;
  if (V::byte_384::get(b) == 0) activation |= 0x02;
  E::activation::set(entry, activation);

  VGA_LS *ls = vga_init_vga_ls(port, entry);
  // Unlike the DLC and port processors, this one keeps the entry after init, because the PU steps
  // below still read it. Each way out from here has to free it.
  if (ls == nullptr) {
    std::free(entry);
    VGA_CF_NO_MEMORY();
    return;
  }
  ls = vga_insert_vga_ls(ls, port);
  if (result) *result = ls;
  if (ls == nullptr) {
    std::free(entry);
    return;
  }

  // The PU the definition implies, as the link-station loader files it.
  if (vga_ls_implies_local_pu(entry)) {
    // The local PU test comes first, so a definition that passes it never reaches the test for
    // downstream services. A failure here is reported as lack of memory, but the link station
    // stays filed.
    if (!vga_file_ls_local_pu(node, entry)) VGA_CF_NO_MEMORY();
  } else if (E::dspu_services::get(entry) != 0) {
    // Any nonzero service value files a downstream PU.
    if (!vga_file_ls_down_pu(node, entry)) VGA_CF_NO_MEMORY();
  } else if (ls->pu_entry != nullptr) {
    // The link no longer carries a PU: the one it carried goes.
    if (ls->pu_entry->pu_type == VGA_PU_TYPE_DOWN)
      vga_delete_vga_down_pu(static_cast<VGA_DOWN_PU *>(ls->pu_entry), 1);
    else
      vga_delete_vga_local_pu(static_cast<VGA_LOCAL_PU *>(ls->pu_entry), 1);
  }
  std::free(entry);
}

void vga_process_del_ls(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LS);
  VGA_LS *ls = find<VGA_LS>(node->ls_tree, V::name::ptr(block_of(work)));
  // A missing link station is passed over without a record, unlike a missing DLC or port.
  if (ls != nullptr) vga_delete_vga_ls(ls, 1);
}

// ================================================================ internal PU
void vga_process_def_pu(VGA_WORK *work, VGA_NODE *node, VGA_LOCAL_PU **result) {
  using V = VGA_DEF_INTERNAL_PU_LAYOUT;
  using P = VGA_PU_ENTRY;
  using D = VGA_DLUR_PU_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_INTERNAL_PU);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // The entry has a fixed size, so it lives on the stack and needs no free on the ways out.
  unsigned char entry[P::size] = {};
  P::overlay_size::set(entry, P::size);
  P::pu_name::set(entry, V::pu_name::ptr(b));
  P::state::set(entry, 0);
  P::host_attachment::set(entry, NAP_DLUR_ATTACHED);
  P::compression::set(entry, V::byte_110::get(b));
  P::pu_option::set(entry, V::byte_112::get(b));
  VGA_LOCAL_PU *pu = vga_init_vga_local_pu(node, entry);
  if (pu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  pu = vga_insert_vga_local_pu(pu, node);
  if (pu == nullptr) return;
  // The DLUR data is written into the record the insert returned, not the one passed in. A PU
  // defined again therefore gets the new values too, and the clearing removes what the old
  // definition left.
  unsigned char *d = pu->dlur_data;
  std::memset(d, 0, VGA_DLUR_DATA_LEN);
  D::pu_name::set(d, V::pu_name::ptr(b));
  // In the copies from part_68 to part_102 the number in the field name is 10 above the offset
  // written: 68 goes to 58, 84 to 74, 85 to 75, 101 to 91, 102 to 92. Keep the order without gaps
  // when changing a width.
  std::memcpy(d + 10, V::dlus_part::ptr(b), V::dlus_part::width);
  std::memcpy(d + 58, V::part_68::ptr(b), V::part_68::width);
  d[74] = V::byte_84::get(b);
  std::memcpy(d + 75, V::part_85::ptr(b), V::part_85::width);
  d[91] = V::byte_101::get(b);
  std::memcpy(d + 92, V::part_102::ptr(b), V::part_102::width);
  // A defined PU starts as local, with reset status and substate 0, whatever state it had before.
  D::pu_location::set(d, VGA_DLUR_PU_LOCAL);
  D::dlur_pu_status::set(d, VGA_DLUR_STATUS_RESET);
  D::dlur_pu_substate::set(d, 0);
  std::memcpy(d + D::def_106::off, V::pair_106::ptr(b), 2);
  std::memcpy(d + D::dlus_retry_limit::off, V::pair_108::ptr(b), 2);
  // Set last, so a caller that gets a PU gets one with its DLUR data filled in.
  if (result) *result = pu;
}

namespace {
// Body of the two processors below, which differ only in whether a PU that is not in the store
// gets recorded as missing.
void del_internal_pu(VGA_WORK *work, VGA_NODE *node, bool record_missing) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_INTERNAL_PU);
  const unsigned char *b = block_of(work);
  VGA_LOCAL_PU *pu = find<VGA_LOCAL_PU>(node->local_pu_tree, V::name::ptr(b));
  if (pu == nullptr) {
    if (record_missing) missing_es(node, NF_PU, 42, NAP_DELETE_INTERNAL_PU, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_local_pu(pu, 1);
}
}  // namespace

void vga_process_del_pu(VGA_WORK *work, VGA_NODE *node) { del_internal_pu(work, node, true); }
void vga_process_del_internal_pu(VGA_WORK *work, VGA_NODE *node) { del_internal_pu(work, node, false); }

// ================================================================ connection network
void vga_process_def_cn(VGA_WORK *work, VGA_NODE *node, VGA_CN **result) {
  using V = VGA_DEF_CN_LAYOUT;
  using E = VGA_CN_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_CN);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::cn_name::set(entry, V::cn_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_CN *cn = vga_init_vga_cn(node, entry);
  if (cn == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  cn = vga_insert_vga_cn(cn, node);
  if (cn == nullptr) return;
  // The count comes from the verb, so it is limited to max_ports before it drives reads from the
  // port list.
  const std::size_t count = capped(V::num_ports::get(b), V::max_ports);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *name = b + V::port_offset + i * V::port_len;
    VGA_PORT *port = find<VGA_PORT>(node->port_tree, name);
    if (port == nullptr) {
      // An unknown port is recorded and skipped; the network stays and the remaining ports are
      // still linked.
      missing_ca(node, NF_PORT, 33, NAP_DEFINE_CN, 8, name);
      continue;
    }
    // The link is kept in the port, not in the network. Ports that the verb does not list keep the
    // link they have, so defining a network again adds ports but drops none.
    port->cn = cn;
  }
  if (result) *result = cn;
}

void vga_process_del_cn(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_CN_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_CN);
  const unsigned char *b = block_of(work);
  VGA_CN *cn = find<VGA_CN>(node->cn_tree, V::cn_name::ptr(b));
  if (cn == nullptr) return;
  const std::size_t count = capped(V::num_ports::get(b), V::max_ports);
  // No ports listed means the network itself is to go, which is what vga_issue_del_cn sends for
  // the last port. With a list, only the links of those ports are cleared and the network stays.
  if (V::num_ports::get(b) == 0) {
    vga_delete_vga_cn(cn);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *name = b + V::port_offset + i * V::port_len;
    VGA_PORT *port = find<VGA_PORT>(node->port_tree, name);
    if (port == nullptr) {
      v0_assert(__FILE__, __LINE__, "port != NULL");
      missing_ca(node, NF_PORT, 34, NAP_DELETE_CN, 8, name);
      continue;
    }
    if (port->cn != cn) {
      // A port of another network keeps its link.
      v0_assert(__FILE__, __LINE__, "port->cn == cn");
      missing_ca(node, NF_PORT, 34, NAP_DELETE_CN, 8, name);
      continue;
    }
    // Reached only for a port that is linked to this very network, so a list with a wrong name
    // cannot cut a port off from another one.
    port->cn = nullptr;
  }
}

// ================================================================ DSPU template
void vga_process_def_dspu_template(VGA_WORK *work, VGA_NODE *node, VGA_DSPU_TEMPLATE **result) {
  using V = VGA_DEF_DSPU_TEMPLATE_LAYOUT;
  using E = VGA_DSPU_TEMPLATE_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DSPU_TEMPLATE);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::template_name::set(entry, V::template_name::ptr(b));
  // As with the PU data, the number in the field name is 10 above the target offset: part_20 goes
  // to 10, part_52 to 42.
  std::memcpy(entry + 10, V::part_20::ptr(b), V::part_20::width);
  std::memcpy(entry + 42, V::part_52::ptr(b), V::part_52::width);
  E::max_instance::set(entry, V::max_instance::get(b));
  VGA_DSPU_TEMPLATE *tmpl = vga_init_vga_dspu_template(node, entry, 0);
  if (tmpl == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  tmpl = vga_insert_vga_dspu_template(tmpl, node);
  if (tmpl == nullptr) return;
  // With modify_existing 0 the new ranges replace the old, so the old ones must go before the loop
  // below adds any. With another value they stay and the new ones join them. The loop takes the
  // first range each time, so each delete has to remove it from the tree.
  if (V::modify_existing::get(b) == 0) {
    while (VGA_DSLU_TEMPLATE *range = first_of<VGA_DSLU_TEMPLATE>(tmpl->dslu_tree))
      vga_delete_vga_dslu_template(range, 0);
  }
  const std::size_t count = capped(V::num_ranges::get(b), V::max_ranges);
  for (std::size_t i = 0; i < count; ++i) {
    VGA_DSLU_TEMPLATE *range = vga_init_vga_dslu_template(tmpl, b + V::range_offset + i * V::range_len);
    if (range == nullptr) {
      VGA_CF_NO_MEMORY();
      // Out of memory ends the loop but not the processor: the template keeps the ranges added so
      // far and is still given to the caller.
      break;
    }
    vga_insert_vga_dslu_template(range, tmpl, 0);
  }
  if (result) *result = tmpl;
}

void vga_process_del_dspu_template(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_DSPU_TEMPLATE_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_DSPU_TEMPLATE);
  const unsigned char *b = block_of(work);
  VGA_DSPU_TEMPLATE *tmpl = find<VGA_DSPU_TEMPLATE>(node->dspu_template_tree, V::template_name::ptr(b));
  if (tmpl == nullptr) {
    missing_ca(node, NF_DSPU_TEMPLATE, 71, NAP_DELETE_DSPU_TEMPLATE, 8, V::template_name::ptr(b));
    return;
  }
  vga_delete_vga_dspu_template(tmpl, node, 0);
}

// ================================================================ LS routing
void vga_process_def_ls_routing(VGA_WORK *work, VGA_NODE *node, VGA_LS_ROUTING **result) {
  using V = VGA_DEF_LS_ROUTING_LAYOUT;
  using E = VGA_LS_ROUTING_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LS_ROUTING);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // Routing entries are kept per local LU, so the LU must be known before the entry can be filed.
  VGA_LU62 *lu = find<VGA_LU62>(node->lu62_tree, V::lu_name::ptr(b));
  if (lu == nullptr) {
    missing_ca(node, NF_LU62_LISTS, 68, NAP_DEFINE_LS_ROUTING, 8, V::lu_name::ptr(b));
    return;
  }
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::lu_name::set(entry, V::lu_name::ptr(b));
  E::lu_alias::set(entry, V::lu_alias::ptr(b));
  E::partner_name::set(entry, V::partner::ptr(b));
  E::wildcard::set(entry, V::wildcard::get(b));
  E::ls_name::set(entry, V::ls_name::ptr(b));
  VGA_LS_ROUTING *r = vga_init_vga_ls_routing(lu, entry);
  if (r == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  r = vga_insert_vga_ls_routing(r, lu);
  if (result) *result = r;
}

void vga_process_del_ls_routing(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_LS_ROUTING_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LS_ROUTING);
  const unsigned char *b = block_of(work);
  VGA_LU62 *lu = find<VGA_LU62>(node->lu62_tree, V::lu_name::ptr(b));
  if (lu == nullptr) {
    missing_ca(node, NF_LU62_LISTS, 69, NAP_DELETE_LS_ROUTING, 8, V::lu_name::ptr(b));
    return;
  }
  unsigned char key[VGA_REM_PLU_KEY::size];
  // The key is rebuilt from partner name and wildcard flag: flag 1 searches for the wildcard type,
  // any other for the LU type. An entry of the same name but the other type is not found.
  plu_key(key, V::partner::ptr(b), lu_dir_type(V::wildcard::get(b)));
  VGA_LS_ROUTING *r = find<VGA_LS_ROUTING>(lu->ls_routing_tree, key);
  if (r == nullptr) {
    missing_es(node, NF_LS_ROUTING, 70, NAP_DELETE_LS_ROUTING, 17, V::partner::ptr(b));
    return;
  }
  vga_delete_vga_ls_routing(r, 1);
}

// ================================================================ directory
void vga_process_def_dir(VGA_WORK *work, VGA_NODE *node, void **result) {
  using V = VGA_DEF_DIRECTORY_LAYOUT;
  using E = VGA_DIRECTORY_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DIRECTORY_ENTRY);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::resource_name::set(entry, V::resource_name::ptr(b));
  E::resource_type::set(entry, V::resource_type::get(b));
  E::dir_data::set(entry, V::dir_data::ptr(b));
  E::parent_name::set(entry, V::parent_name::ptr(b));
  E::parent_type::set(entry, V::parent_type::get(b));
  E::location::set(entry, VGA_DIR_DEFINED);

  const NB_USHORT type = V::resource_type::get(b);
  const unsigned char *name = V::resource_name::ptr(b);
  const unsigned char *own = own_cp_name(node);
  // Two things are filed nowhere among the remote systems: network nodes, and an entry that bears
  // this node's own CP name. Both still go on to the directory part below.
  if (type != VGA_DIR_TYPE_NETWORK_NODE && std::memcmp(name, own, 17) != 0) {
    if (type == VGA_DIR_TYPE_END_NODE) {
      // An end node becomes a remote system of its own; its parent name is not looked at here.
      VGA_REM_SYS *sys = vga_init_vga_rem_sys(node, name, 1, V::dir_data::ptr(b));
      if (sys == nullptr) {
        VGA_CF_NO_MEMORY();
        return;
      }
      sys = vga_insert_vga_rem_sys(sys, node);
      if (result) *result = sys;
    } else if (std::memcmp(V::parent_name::ptr(b), own, 17) != 0) {
      // Other resources become partner LUs under the remote system named as their parent. Those
      // whose parent is this node are left out by the test above, and an unknown parent creates
      // nothing and records nothing at this point.
      VGA_REM_SYS *sys = find<VGA_REM_SYS>(node->rem_sys_tree, V::parent_name::ptr(b));
      if (sys != nullptr) {
        VGA_REM_PLU *plu = vga_init_vga_rem_plu(name, type, 1, 0, nullptr, V::dir_data::ptr(b));
        if (plu == nullptr) {
          VGA_CF_NO_MEMORY();
          return;
        }
        plu = vga_insert_vga_rem_plu(plu, sys, node);
        if (result) *result = plu;
      }
    }
  }

  // The directory tree is updated only when gvga_supported[3] is set and the node is active. A
  // return for lack of memory above skips this part.
  if (gvga_supported[3] && node->node_state == VGA_NODE_STATE_ACTIVE) {
    VGA_DIR *nn_parent = nullptr;
    VGA_DIR *owner = nullptr;
    NTL_AVL_TREE *tree = nullptr;
    if (vga_find_directory_insert_pos(node, entry, &nn_parent, &owner, &tree)) {
      // The class depends on the owner, which the search for the position has just found, so it
      // can be set only now and must be set before init reads the entry.
      E::location_class::set(entry, static_cast<NB_UCHAR>(vga_find_directory_location(node, entry, owner)));
      VGA_DIR *dir = vga_init_vga_dir(node, nn_parent, owner, entry);
      if (dir == nullptr) {
        VGA_CF_NO_MEMORY();
        return;
      }
      vga_insert_vga_dir(node, dir, tree);
    } else {
      missing_es(node, NF_DIRECTORY, 36, NAP_DEFINE_DIRECTORY_ENTRY, 17, V::parent_name::ptr(b));
    }
  }
}

void vga_process_del_dir(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_DIRECTORY_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_DIRECTORY_ENTRY);
  const unsigned char *b = block_of(work);
  const unsigned char *name = V::resource_name::ptr(b);
  const NB_USHORT type = V::resource_type::get(b);
  // The mirror of the define: node types are looked up as remote systems, other types as partner
  // LUs.
  if (type == VGA_DIR_TYPE_END_NODE || type == VGA_DIR_TYPE_NETWORK_NODE) {
    VGA_REM_SYS *sys = find<VGA_REM_SYS>(node->rem_sys_tree, name);
    if (sys != nullptr) vga_delete_vga_rem_sys(sys, 1, 0, 1);
  } else {
    unsigned char key[VGA_REM_PLU_KEY::size];
    plu_key(key, name, type);
    // The verb does not name the parent, so the systems are searched in turn. A partner whose
    // location is 0 is passed over and the search goes on; the first one with a location is
    // deleted and ends it.
    for (VGA_REM_SYS *sys = first_of<VGA_REM_SYS>(node->rem_sys_tree); sys; sys = next_of<VGA_REM_SYS>(sys->leaf)) {
      VGA_REM_PLU *plu = find<VGA_REM_PLU>(sys->remote_plu_tree, key);
      if (plu != nullptr && plu->location) {
        vga_delete_vga_rem_plu(plu, 0, 1, 0, 1);
        break;
      }
    }
  }
  // Unlike the define, this does not ask whether the node is active. An entry that is not found is
  // passed over without a record.
  if (gvga_supported[3]) {
    VGA_DIR *dir = nullptr;
    NTL_AVL_TREE *tree = nullptr;
    if (vga_find_directory_entry(node, name, type, &dir, &tree) != nullptr && dir != nullptr) vga_delete_vga_dir(dir);
  }
}

// ================================================================ adjacent nodes
void vga_adj_lu_name(const unsigned char *cp_name17, const unsigned char *entry_name, bool short_name,
                     unsigned char *out17) {
  // Long names may already be qualified. A period (0x4B in EBCDIC) before the first zero byte
  // shows that, and the 17 bytes are taken as they are. The entry must then have 17 readable
  // bytes; short names skip the scan, as only 8 bytes are read from them.
  if (!short_name) {
    for (std::size_t i = 0; i < 17 && entry_name[i] != 0; ++i) {
      if (entry_name[i] == 0x4B) {
        std::memcpy(out17, entry_name, 17);
        return;
      }
    }
  }
  // Filled with EBCDIC spaces, so that whatever the prefix and the 8-byte name leave free is
  // padding.
  std::memset(out17, 0x40, 17);
  // The network ID and its period; a CP name without a period gives its
  // first byte alone, as the node does.
  std::size_t netid = 0;
  while (netid < 17 && cp_name17[netid] != 0x4B) ++netid;
  // CP name NETA.CP1 has its period at index 4, so prefix is 5. LU1 then gives NETA.LU1: 5 bytes
  // of prefix, 8 of padded name and 4 spaces from the fill. Without a period netid reaches 17 and
  // prefix is 1.
  std::size_t prefix = netid < 17 ? netid + 1 : 1;
  // 9 and 8 make exactly the 17 bytes of the output. A period at index 10 would give 11 and write
  // past the end.
  if (prefix > 9) prefix = 9;  // the 8-character name must fit
  std::memcpy(out17, cp_name17, prefix);
  std::memcpy(out17 + prefix, entry_name, 8);
}

namespace {

// First step of both adjacent-node defines. Null means the system could not be made or filed, and
// the caller then has nothing to hang LUs under.
VGA_REM_SYS *define_adjacent(VGA_NODE *node, const unsigned char *cp_name, const unsigned char *dir_data) {
  VGA_REM_SYS *sys = vga_init_vga_rem_sys(node, cp_name, 1, dir_data);
  if (sys == nullptr) {
    VGA_CF_NO_MEMORY();
    return nullptr;
  }
  return vga_insert_vga_rem_sys(sys, node);
}

// False means only that memory ran out; what the insert returns is not looked at. The callers stop
// at the first false and leave the LUs already filed in place.
bool define_adjacent_lu(VGA_NODE *node, VGA_REM_SYS *sys, const unsigned char *name17, NB_UCHAR wildcard,
                        const unsigned char *dir_data) {
  VGA_REM_PLU *plu = vga_init_vga_rem_plu(name17, lu_dir_type(wildcard), 1, 0, nullptr, dir_data);
  if (plu == nullptr) {
    VGA_CF_NO_MEMORY();
    return false;
  }
  vga_insert_vga_rem_plu(plu, sys, node);
  return true;
}

// Builds the key just as the define did, so name and wildcard flag must both match. A miss is
// recorded under the caller's site and opcode, and the caller goes on with its next LU.
void delete_adjacent_lu(VGA_NODE *node, VGA_REM_SYS *sys, const unsigned char *name17, NB_UCHAR wildcard,
                        NB_ULONG site, NB_USHORT opcode) {
  unsigned char key[VGA_REM_PLU_KEY::size];
  plu_key(key, name17, lu_dir_type(wildcard));
  VGA_REM_PLU *plu = find<VGA_REM_PLU>(sys->remote_plu_tree, key);
  if (plu == nullptr) {
    missing_es(node, NF_PLU_DEF, site, opcode, 17, name17);
    return;
  }
  vga_delete_vga_rem_plu(plu, 0, 1, 0, 1);
}

}  // namespace

void vga_process_def_adj_node(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEF_ADJ_NODE_LAYOUT;
  using L = VGA_ADJ_LU_ENTRY;
  VGA_CF_CONTRACT_COPY(work, NAP_DEFINE_ADJACENT_NODE);
  const unsigned char *b = block_of(work);
  VGA_REM_SYS *sys = define_adjacent(node, V::cp_name::ptr(b), V::dir_data::ptr(b));
  if (sys == nullptr) return;
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *e = b + V::lu_offset + i * L::size;
    unsigned char name[17];
    // Entry names may be full or short here, so each is first brought to the 17-byte form that the
    // partner keys use.
    vga_adj_lu_name(V::cp_name::ptr(b), L::name::ptr(e), false, name);
    if (!define_adjacent_lu(node, sys, name, L::wildcard::get(e), V::dir_data::ptr(b))) return;
  }
}

void vga_process_def_adj_len_node(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEF_ADJ_LEN_NODE_LAYOUT;
  VGA_CF_CONTRACT_COPY(work, NAP_DEFINE_ADJACENT_LEN_NODE);
  const unsigned char *b = block_of(work);
  VGA_REM_SYS *sys = define_adjacent(node, V::cp_name::ptr(b), V::dir_data::ptr(b));
  if (sys == nullptr) return;
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char name[17];
    // The names in this verb are short and packed lu_len apart, hence the true: a scan for a
    // period could run on into the next name. One wildcard flag serves all LUs of the verb, where
    // the adjacent-node verb has one per entry.
    vga_adj_lu_name(V::cp_name::ptr(b), b + V::lu_offset + i * V::lu_len, true, name);
    if (!define_adjacent_lu(node, sys, name, V::wildcard::get(b), V::dir_data::ptr(b))) return;
  }
}

void vga_process_del_adj_node(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_ADJ_NODE_LAYOUT;
  using L = VGA_ADJ_LU_ENTRY;
  VGA_CF_CONTRACT_COPY(work, NAP_DELETE_ADJACENT_NODE);
  const unsigned char *b = block_of(work);
  VGA_REM_SYS *sys = find<VGA_REM_SYS>(node->rem_sys_tree, V::cp_name::ptr(b));
  if (sys == nullptr) {
    missing_es(node, NF_DIRECTORY, 62, NAP_DELETE_ADJACENT_NODE, 17, V::cp_name::ptr(b));
    return;
  }
  // An empty LU list deletes the whole remote system; a list deletes only those LUs and keeps the
  // system, even if no LU is left.
  if (V::num_lus::get(b) == 0) {
    vga_delete_vga_rem_sys(sys, 1, 0, 1);
    return;
  }
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *e = b + V::lu_offset + i * L::size;
    unsigned char name[17];
    // The name must be completed with the same CP name and mode as in the define, or the key would
    // not match the stored partner.
    vga_adj_lu_name(V::cp_name::ptr(b), L::name::ptr(e), false, name);
    delete_adjacent_lu(node, sys, name, L::wildcard::get(e), 63, NAP_DELETE_ADJACENT_NODE);
  }
}

void vga_process_del_adj_len_node(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_ADJ_LEN_NODE_LAYOUT;
  VGA_CF_CONTRACT_COPY(work, NAP_DELETE_ADJACENT_LEN_NODE);
  const unsigned char *b = block_of(work);
  VGA_REM_SYS *sys = find<VGA_REM_SYS>(node->rem_sys_tree, V::cp_name::ptr(b));
  if (sys == nullptr) {
    missing_es(node, NF_DIRECTORY, 56, NAP_DELETE_ADJACENT_LEN_NODE, 17, V::cp_name::ptr(b));
    return;
  }
  // The same convention as for the adjacent node: no LUs listed means the system itself.
  if (V::num_lus::get(b) == 0) {
    vga_delete_vga_rem_sys(sys, 1, 0, 1);
    return;
  }
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char name[17];
    vga_adj_lu_name(V::cp_name::ptr(b), b + V::lu_offset + i * V::lu_len, true, name);
    delete_adjacent_lu(node, sys, name, V::wildcard::get(b), 57, NAP_DELETE_ADJACENT_LEN_NODE);
  }
}

// ================================================================ class of service
void vga_process_def_cos(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEF_COS_LAYOUT;
  using E = VGA_COS_ENTRY;
  VGA_CF_CONTRACT_COPY(work, NAP_DEFINE_COS);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  // Only the name of the class is kept in the store; the other fields of the verb are not read.
  E::cos_name::set(entry, V::cos_name::ptr(block_of(work)));
  VGA_COS *cos = vga_init_vga_cos(node, entry);
  if (cos == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  vga_insert_vga_cos(cos, node);
}

void vga_process_del_cos(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT_COPY(work, NAP_DELETE_COS);
  const unsigned char *b = block_of(work);
  VGA_COS *cos = find<VGA_COS>(node->cos_tree, V::name::ptr(b));
  if (cos == nullptr) {
    // Deleting an unknown class leaves a record of the miss and changes nothing else.
    missing_es(node, NF_COS, 35, NAP_DELETE_COS, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_cos(cos);
}
