// The query loaders of the connectivity kinds; the contract is
// in vga/vganofbdc.h and vga/vganofld.h.
#include "vga/verbs/vganofbdc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "nof/vgawire.h"

#include "nof/vgavcbqc.h"

#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"

namespace {

// The places of the implied PU entries and of the DLUR data are the store's.
static_assert(::VGA_PU_ENTRY::size == VGA_PU_VCB_LEN, "a PU entry is the 140 bytes the store keeps");
static_assert(::VGA_DLUR_PU_ENTRY::kept_part::width == VGA_DLUR_DATA_LEN, "the DLUR data is 150 bytes");
static_assert(::VGA_DSPU_RANGE_ENTRY::range::width == VGA_DSLU_RANGE::size, "a kept LU range is 20 bytes");

// An entry seen through at least N bytes: the entry itself when it is that
// long, else a copy of its bytes padded with zeros, so that no field is read
// beyond the entry's own length.
template <std::size_t N>
class EntryView {
 public:
  EntryView(const unsigned char *entry, NB_USHORT length) {
    if (length >= N) {
      p_ = entry;
    } else {
      std::memset(copy_, 0, N);
      std::memcpy(copy_, entry, length);
      p_ = copy_;
    }
  }
  EntryView(const EntryView &) = delete;
  EntryView &operator=(const EntryView &) = delete;
  const unsigned char *get() const { return p_; }

 private:
  unsigned char copy_[N];
  const unsigned char *p_;
};

// The record is not deduced, so that a null pointer needs no cast.
template <class R>
void set_last(R **last, typename std::common_type<R *>::type record) {
  if (last != nullptr) *last = record;
}

// A constructor ran out of memory: exit code 1 with the loader's position; the
// loader stops at once and returns 1.
#define LOAD_OUT_OF_MEMORY(last) \
  do {                           \
    VGA_LOAD_NO_MEMORY();        \
    set_last((last), nullptr);   \
    return 1;                    \
  } while (0)

// The loaders whose entries need no owner lookup: build with the constructor
// from the owner and the entry (seen through N bytes), link with the
// insertion, keep what it returns.  begin is the result of VGA_LOAD_BEGIN.
template <std::size_t N, class R, class O>
NB_USHORT load_simple(int begin, O *owner, const void *vcb, R **last, R *(*init)(O *, const void *),
                      R *(*insert)(R *, O *)) {
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<N> view(entry, length);
    R *record = init(owner, view.get());
    if (record == nullptr) LOAD_OUT_OF_MEMORY(last);
    set_last(last, insert(record, owner));
  }
  return 1;
}

// The LU ranges of a DSPU template entry of the given length: the 16-bit
// count at offset 74, the ranges from offset 76, each beginning with its
// 16-bit length (its own two bytes included) and kept from its offset 4.  The
// count is bounded by the entry: a range that does not lie within the entry,
// or that is too short to hold its first LU number, ends the ranges.  0 when
// a range could not be built (exit code 1 is set).
NB_USHORT load_ranges(VGA_DSPU_TEMPLATE *tmpl, const unsigned char *entry, std::size_t length) {
  using T = ::VGA_DSPU_TEMPLATE_ENTRY;
  using R = ::VGA_DSPU_RANGE_ENTRY;
  if (length < T::size) return 1;  // no count: no ranges
  std::size_t offset = T::size;
  for (NB_USHORT left = T::num_ranges::get(entry); left > 0; --left) {
    if (length - offset < R::range_length::end) break;
    const std::size_t range_length = R::range_length::get(entry + offset);
    if (range_length <= R::range::off || range_length > length - offset) break;
    unsigned char kept[VGA_DSLU_RANGE::size] = {};
    const std::size_t have = range_length - R::range::off;
    std::memcpy(kept, entry + offset + R::range::off, have < sizeof kept ? have : sizeof kept);
    VGA_DSLU_TEMPLATE *range = vga_init_vga_dslu_template(tmpl, kept);
    if (range == nullptr) {
      VGA_LOAD_NO_MEMORY();
      return 0;
    }
    vga_insert_vga_dslu_template(range, tmpl, 0);
    offset += range_length;
  }
  return 1;
}

// The DLC whose type decides a traced resource's counter.
void count_trace(VGA_NODE *node, const VGA_DLC *dlc) {
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size < ::VGA_DLC_DETAIL_ENTRY::dlc_type::end) return;
  const int index = vga_tracing_index(::VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb));
  if (index < 0) {
    V0_ASSERT(FALSE);
    return;
  }
  node->tracing[index]++;
}

const VGA_DLC *dlc_of_port(const VGA_PORT *port) { return port ? port->parent : nullptr; }
}  // namespace

// ---------------------------------------------------------------- simple loaders
NB_USHORT vga_process_query_dlc(VGA_NODE *node, const void *vcb, VGA_DLC **last) {
  return load_simple<::VGA_DLC_DETAIL_ENTRY::size>(VGA_LOAD_BEGIN(vcb, NAP_QUERY_DLC, 12, false), node, vcb, last,
                                                    vga_init_vga_dlc, vga_insert_vga_dlc);
}

NB_USHORT vga_process_query_pu(VGA_NODE *node, const void *vcb, VGA_LOCAL_PU **last) {
  return load_simple<::VGA_PU_ENTRY::size>(VGA_LOAD_BEGIN(vcb, NAP_QUERY_PU, 16, true), node, vcb, last,
                                            vga_init_vga_local_pu, vga_insert_vga_local_pu);
}

NB_USHORT vga_process_query_down_pu(VGA_NODE *node, const void *vcb, VGA_DOWN_PU **last) {
  return load_simple<::VGA_PU_ENTRY::size>(VGA_LOAD_BEGIN(vcb, NAP_QUERY_DOWNSTREAM_PU, 17, true), node, vcb,
                                            last, vga_init_vga_down_pu, vga_insert_vga_down_pu);
}

NB_USHORT vga_process_query_cn(VGA_NODE *node, const void *vcb, VGA_CN **last) {
  return load_simple<::VGA_CN_ENTRY::size>(VGA_LOAD_BEGIN(vcb, NAP_QUERY_CN, 24, false), node, vcb, last,
                                            vga_init_vga_cn, vga_insert_vga_cn);
}

NB_USHORT vga_process_query_primary_line(VGA_NODE *node, const void *vcb, VGA_PRIMARY_LINE **last) {
  return load_simple<::VGA_PRIMARY_LINE_ENTRY::size>(VGA_LOAD_BEGIN(vcb, NAP_QUERY_PRIMARY_LINE, 72, false), node,
                                                      vcb, last, vga_init_vga_primary_line,
                                                      vga_insert_vga_primary_line);
}

NB_USHORT vga_process_query_rtp_conn(VGA_NODE *node, const void *vcb, VGA_RTP_CONN **last) {
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_RTP_CONNECTION, 47, true);
  if (begin == VGA_LOAD_ENTRIES && (vga_list_head(vcb)->list_options & NAP_DETAIL) == 0) {
    v0_assert(__FILE__, __LINE__, "vcb->list_options & NAP_DETAIL");
  }
  return load_simple<::VGA_RTP_CONN_ENTRY::size>(begin, node, vcb, last, vga_init_vga_rtp_conn,
                                                  vga_insert_vga_rtp_conn);
}

// ---------------------------------------------------------------- ports and link stations
NB_USHORT vga_process_query_port(VGA_NODE *node, const void *vcb, VGA_PORT **last) {
  using E = ::VGA_PORT_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_PORT, 13, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<E::size> view(entry, length);
    const unsigned char *e = view.get();
    VGA_DLC *dlc = static_cast<VGA_DLC *>(ntl_avl_find(&node->dlc_tree, E::dlc_name::ptr(e)));
    if (dlc == nullptr) {
      vga_missing_owner_ca(18, NAP_QUERY_PORT, E::dlc_name::width, E::dlc_name::ptr(e));
      set_last(last, nullptr);
      continue;
    }
    VGA_PORT *port = vga_init_vga_port(dlc, e);
    if (port == nullptr) LOAD_OUT_OF_MEMORY(last);
    set_last(last, vga_insert_vga_port(port, dlc));
  }
  return 1;
}

bool vga_ls_implies_local_pu(const unsigned char *ls_entry) {
  using E = ::VGA_LS_ENTRY;
  const NB_UCHAR adjacent = E::adjacent_cp_type::get(ls_entry);
  return adjacent == ::NAP_HOST_XID3 || adjacent == ::VGA_HOST_XID0 || E::host_link::get(ls_entry) == 1;
}

NB_USHORT vga_file_ls_local_pu(VGA_NODE *node, const unsigned char *ls_entry) {
  using E = ::VGA_LS_ENTRY;
  using P = ::VGA_PU_ENTRY;
  unsigned char pu_entry[P::size] = {};
  P::pu_name::set(pu_entry, E::local_pu_name::ptr(ls_entry));
  P::ls_name::set(pu_entry, E::ls_name::ptr(ls_entry));
  P::state::set(pu_entry, 0);
  P::host_attachment::set(pu_entry, ::VGA_HOST_ATTACHED);
  P::pu_option::set(pu_entry, E::pu_option::get(ls_entry));
  VGA_LOCAL_PU *pu = vga_init_vga_local_pu(node, pu_entry);
  if (pu == nullptr) return 0;
  vga_insert_vga_local_pu(pu, node);
  return 1;
}

NB_USHORT vga_file_ls_down_pu(VGA_NODE *node, const unsigned char *ls_entry) {
  using E = ::VGA_LS_ENTRY;
  using P = ::VGA_PU_ENTRY;
  unsigned char pu_entry[P::size] = {};
  P::pu_name::set(pu_entry, E::downstream_pu_name::ptr(ls_entry));
  P::ls_name::set(pu_entry, E::ls_name::ptr(ls_entry));
  P::state::set(pu_entry, 0);
  P::dspu_services::set(pu_entry, E::dspu_services::get(ls_entry));
  VGA_DOWN_PU *pu = vga_init_vga_down_pu(node, pu_entry);
  if (pu == nullptr) return 0;
  vga_insert_vga_down_pu(pu, node);
  return 1;
}

NB_USHORT vga_process_query_ls(VGA_NODE *node, const void *vcb, VGA_LS **last) {
  using E = ::VGA_LS_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_LS, 14, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<E::size> view(entry, length);
    const unsigned char *e = view.get();
    VGA_PORT *port = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, E::port_name::ptr(e)));
    if (port == nullptr) {
      vga_missing_owner_ca(19, NAP_QUERY_LS, E::port_name::width, E::port_name::ptr(e));
      set_last(last, nullptr);
      continue;
    }
    VGA_LS *ls = vga_init_vga_ls(port, e);
    if (ls == nullptr) LOAD_OUT_OF_MEMORY(last);
    ls = vga_insert_vga_ls(ls, port);
    set_last(last, ls);
    if (ls == nullptr) continue;

    // The local PU on a link to a host, and the downstream PU the link serves.
    if (vga_ls_implies_local_pu(e) && !vga_file_ls_local_pu(node, e)) LOAD_OUT_OF_MEMORY(last);
    if (E::dspu_services::get(e) != 0 && !vga_file_ls_down_pu(node, e)) LOAD_OUT_OF_MEMORY(last);
  }
  return 1;
}

// ---------------------------------------------------------------- DLUR PUs
// A local PU that is missing is a missing owner like any other: recorded
// (exception 0x40020004, site 90, the PU's EBCDIC name) and skipped, and the
// loader goes on.  Stopping there with 0 would stall the build without an
// exit code.  The last record is the PU of the last entry (null when that
// entry was not used), so that the next page starts after the last entry.
NB_USHORT vga_process_query_dlur_pu(VGA_NODE *node, const void *vcb, VGA_LOCAL_PU **last) {
  using D = ::VGA_DLUR_PU_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_DLUR_PU, 15, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<D::kept_part::width> view(entry, length);
    const unsigned char *e = view.get();
    set_last(last, nullptr);
    if (D::pu_location::get(e) != ::VGA_DLUR_PU_LOCAL) continue;
    VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, D::pu_name::ptr(e)));
    if (pu == nullptr) {
      vga_missing_owner_es(90, NAP_QUERY_DLUR_PU, D::pu_name::ptr(e));
      continue;
    }
    D::kept_part::get(e, pu->dlur_data);
    set_last(last, pu);
  }
  return 1;
}

// ---------------------------------------------------------------- connection network ports
NB_USHORT vga_process_query_cn_port(VGA_CN *cn, const void *vcb, VGA_PORT **last) {
  using C = ::VGA_CN_PORT_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_CN_PORT, 32, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_NODE *node = cn->parent;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<C::port_name::end> view(entry, length);
    const unsigned char *e = view.get();
    VGA_PORT *port = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, C::port_name::ptr(e)));
    if (port == nullptr) {
      vga_missing_owner_ca(27, NAP_QUERY_CN_PORT, C::port_name::width, C::port_name::ptr(e));
      set_last(last, nullptr);
      continue;
    }
    port->cn = cn;
    set_last(last, port);
  }
  return 1;
}

// ---------------------------------------------------------------- DSPU templates
NB_USHORT vga_process_query_dspu_template(VGA_NODE *node, const void *vcb, VGA_DSPU_TEMPLATE **last) {
  using T = ::VGA_DSPU_TEMPLATE_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_DSPU_TEMPLATE, 65, true);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<T::size> view(entry, length);
    VGA_DSPU_TEMPLATE *tmpl = vga_init_vga_dspu_template(node, view.get(), 0);
    if (tmpl == nullptr) LOAD_OUT_OF_MEMORY(last);
    tmpl = vga_insert_vga_dspu_template(tmpl, node);
    set_last(last, tmpl);
    // A range that cannot be built ends this template's ranges (exit code 1
    // is set); the walk goes on with the next template.
    if (tmpl != nullptr) load_ranges(tmpl, entry, length);
  }
  return 1;
}

NB_USHORT vga_process_query_dslu_template(VGA_DSPU_TEMPLATE *tmpl, const void *entry) {
  const unsigned char *e = static_cast<const unsigned char *>(entry);
  return load_ranges(tmpl, e, VGA_ENTRY_OVERLAY_SIZE::get(e));
}

// ---------------------------------------------------------------- primary LU 0
// A line that is not in the store is a missing owner like any other: recorded
// (exception 0x40020004, site 91, the 14-character line name) and skipped, so
// that no LU is linked without its line.  The line name is the 14 characters
// at entry offset 66 (the primary lines are keyed by 14 characters).
NB_USHORT vga_process_query_primary_lu0(VGA_NODE *node, const void *vcb, VGA_PRIMARY_LU0 **last) {
  using L = ::VGA_PRIMARY_LU0_ENTRY;
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_PRIMARY_LU0, 73, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  set_last(last, nullptr);
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<L::size> view(entry, length);
    const unsigned char *e = view.get();
    VGA_PRIMARY_LINE *line =
        static_cast<VGA_PRIMARY_LINE *>(ntl_avl_find(&node->primary_line_tree, L::line_name::ptr(e)));
    if (line == nullptr) {
      vga_missing_owner_ca(91, NAP_QUERY_PRIMARY_LU0, L::line_name::width, L::line_name::ptr(e));
      set_last(last, nullptr);
      continue;
    }
    VGA_PRIMARY_LU0 *lu = vga_init_vga_primary_lu0(line, e);
    if (lu == nullptr) LOAD_OUT_OF_MEMORY(last);
    set_last(last, vga_insert_vga_primary_lu0(lu, line));
  }
  return 1;
}

// ---------------------------------------------------------------- DLC traces
int vga_tracing_index(NB_UCHAR dlc_type) {
  switch (dlc_type) {
    case VGA_DLC_SDLC: return VGA_TRACING_SDLC;
    case VGA_DLC_QLLC: return VGA_TRACING_X25;
    case VGA_DLC_TR: return VGA_TRACING_TOKEN_RING;
    case VGA_DLC_FDDI: return VGA_TRACING_FDDI;
    case VGA_DLC_ETHER: return VGA_TRACING_ETHERNET;
    case VGA_DLC_FR: return VGA_TRACING_FRAME_RELAY;
    case VGA_DLC_CHNL:
    case VGA_DLC_MPC:
    case VGA_DLC_MPC_PLUS: return VGA_TRACING_CHNL;
    case VGA_DLC_IP: return VGA_TRACING_IP;
    default: return -1;
  }
}

NB_USHORT vga_process_query_dlc_trace(VGA_NODE *node, const void *vcb, unsigned char *key) {
  using T = ::VGA_DLC_TRACE_ENTRY;
  static_assert(T::trace_key::width == VGA_DLC_TRACE_KEY_LEN, "the key of the next page is 16 bytes");
  static_assert(T::resource_name::width == sizeof(VGA_DLC::name), "traced resources have 8-character names");
  const int begin = VGA_LOAD_BEGIN(vcb, NAP_QUERY_DLC_TRACE, 34, false);
  if (begin == VGA_LOAD_STOP) return 0;
  if (begin == VGA_LOAD_NOTHING) return 1;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
    EntryView<T::trace_key::end> view(entry, length);
    const unsigned char *e = view.get();
    const unsigned char *name = T::resource_name::ptr(e);
    switch (T::resource_type::get(e)) {
      case ::VGA_TRACE_ALL:
        node->dlc_trace_all = 1;
        break;
      case ::VGA_TRACE_LS: {
        const VGA_LS *ls = static_cast<const VGA_LS *>(ntl_avl_find(&node->ls_tree, name));
        if (ls != nullptr) count_trace(node, dlc_of_port(ls->parent));
        break;
      }
      case ::VGA_TRACE_PORT:
      case ::VGA_TRACE_PORT_4:
      case ::VGA_TRACE_PORT_5:
        count_trace(node, dlc_of_port(static_cast<const VGA_PORT *>(ntl_avl_find(&node->port_tree, name))));
        break;
      case ::VGA_TRACE_DLC:
        count_trace(node, static_cast<const VGA_DLC *>(ntl_avl_find(&node->dlc_tree, name)));
        break;
      default:
        V0_ASSERT(FALSE);
        break;
    }
    if (key != nullptr) T::trace_key::get(e, key);
  }
  return 1;
}
