// The query issuers and the paging of long lists.
#include <cstring>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"

namespace {

// One key field of a further page: copied into the block at block_off from
// the previous entry at entry_off.
struct KeyCopy {
  NB_USHORT block_off;
  NB_USHORT entry_off;
  // Zero marks an unused slot: the table rows leave out trailing slots, these are then
  // zero-initialised, and every loop over keys or selectors skips or drops them.
  NB_USHORT width;
};

// What a list query looks like.  selectors: fields of the block that stay the
// same on every page (they name the owner, or hold a fixed value).
struct ListQuery {
  // Identifies the row, so each opcode appears once; find_list would never reach a second row with
  // the same value.
  NB_USHORT opcode;
  NB_USHORT block_size;
  NB_UCHAR detail;  // 0x01 when the list is always read in detail
  // Order matters: vga_list_moves_on compares the fields in this order and stops at the first that
  // differs, so the major key comes first.
  KeyCopy keys[3];
  KeyCopy selectors[2];  // entry_off unused
};

constexpr KeyCopy K(NB_USHORT b, NB_USHORT e, NB_USHORT w) { return KeyCopy{b, e, w}; }
// A selector is copied from one request block to the next at the same offset, so it has no place
// in an entry and entry_off stays 0.
constexpr KeyCopy S(NB_USHORT b, NB_USHORT w) { return KeyCopy{b, 0, w}; }

// The one-level lists.  Two-level lists keep only their parent's key here;
// their issuers add the child's.
const ListQuery kLists[] = {
    {NAP_QUERY_MISTRA_APPCIP, 192, 0, {K(40, 4, 4)}, {}},
    {NAP_QUERY_LU_POOL, 56, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_SECURITY_ACCESS_LIST, 80, 0, {K(38, 2, 14)}, {}},
    {NAP_QUERY_USERID_PASSWORD, 48, 0, {K(38, 2, 10)}, {}},
    {NAP_QUERY_DLC_TRACE, 56, 0, {K(38, 2, 16)}, {S(37, 1)}},
    {NAP_QUERY_COS_TG_ROW, 48, 0, {K(38, 2, 8), K(46, 10, 2)}, {}},
    {NAP_QUERY_COS_NODE_ROW, 48, 0, {K(38, 2, 8), K(46, 10, 2)}, {}},
    {NAP_QUERY_PRIMARY_LU0, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_PRIMARY_LINE, 56, 0, {K(38, 2, 14)}, {}},
    {NAP_QUERY_LOCAL_LU, 64, NAP_DETAIL, {K(38, 2, 8)}, {}},
    {NAP_QUERY_CN, 56, 0, {K(38, 2, 17)}, {}},
    {NAP_QUERY_TN3270_SSL_LDAP, 40, 0, {}, {}},
    {NAP_QUERY_TN_REDIRECT_DEF, 384, 0, {K(40, 4, 342)}, {}},
    {NAP_QUERY_TN3270_ASSOCIATION, 48, 0, {K(38, 4, 8)}, {}},
    {NAP_QUERY_TN3270_ACCESS_DEF, 320, NAP_DETAIL, {K(38, 4, 2), K(40, 6, 256)}, {}},
    {NAP_QUERY_TP_DEFINITION, 104, NAP_DETAIL, {K(38, 2, 64)}, {}},
    {NAP_QUERY_COS, 48, 0, {K(38, 2, 8)}, {}},
    // The alias alone does not tell partners without one apart: their names go too.
    {NAP_QUERY_PARTNER_LU_DEFINITION, 64, NAP_DETAIL, {K(38, 2, 8), K(46, 10, 17)}, {}},
    {NAP_QUERY_LS_ROUTING, 80, 0, {K(38, 2, 8), K(54, 18, 17), K(71, 35, 1)}, {}},
    {NAP_QUERY_MODE_DEFINITION, 48, NAP_DETAIL, {K(38, 2, 8)}, {}},
    {NAP_QUERY_EXTRA_DATA, 128, 0, {K(106, 68, 14)}, {S(38, 2), S(40, 2)}},
    {NAP_QUERY_LU62_TIMEOUT, 56, 0, {K(38, 2, 1), K(39, 3, 17)}, {}},
    {NAP_QUERY_DIRECTORY_ENTRY, 104, NAP_DETAIL, {K(38, 2, 17), K(56, 20, 2)}, {}},
    {NAP_QUERY_DOWNSTREAM_PU, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_PU, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_DLUR_PU, 64, NAP_DETAIL, {K(38, 2, 8)}, {}},
    {NAP_QUERY_DSPU_TEMPLATE, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_DLC, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_TP_LOAD_INFO, 112, 0, {K(40, 2, 72)}, {}},
    {NAP_QUERY_LU_LU_PASSWORD, 80, 0, {K(62, 10, 17)}, {S(38, 8)}},
    {NAP_QUERY_PARTNER_LU, 80, 0, {K(62, 10, 17)}, {S(38, 8)}},
    {NAP_QUERY_MODE, 88, 0, {K(62, 62, 17), K(79, 2, 8)}, {S(38, 8), S(46, 8)}},
    {NAP_QUERY_DOWNSTREAM_LU, 56, NAP_DETAIL, {K(46, 2, 8)}, {S(38, 8), S(54, 1)}},
    {NAP_QUERY_LU_0_TO_3, 56, 0, {K(46, 2, 8)}, {S(38, 8), S(54, 1)}},
    {NAP_QUERY_CN_PORT, 64, 0, {K(55, 19, 8)}, {S(38, 17)}},
    {NAP_QUERY_LS, 56, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_PORT, 56, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_RTP_CONNECTION, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_RJE_WKSTN_DEF, 48, NAP_DETAIL, {K(40, 2, 4)}, {}},
    {NAP_QUERY_CPIC_SIDE_INFO, 48, 0, {K(38, 2, 8)}, {}},
    {NAP_QUERY_EMULATOR_USER_DEF, 96, NAP_DETAIL, {K(38, 4, 32)}, {S(78, 1)}},
    {NAP_QUERY_SNA_NET, 240, 0x02, {K(102, 4, 128)}, {}},
    {NAP_QUERY_NODE_ALL, 168, 0, {K(38, 2, 128)}, {}},
};

// Returns null for an opcode that is not a list in the table. The paging functions use this
// directly because their opcode comes from an answered block, which may belong to another verb.
const ListQuery *find_list(NB_USHORT opcode) {
  for (const ListQuery &q : kLists)
    if (q.opcode == opcode) return &q;
  return nullptr;
}

// For the issuers, which pass opcodes fixed in the code; a miss means a row is absent from kLists
// and trips the assertion.
const ListQuery &list(NB_USHORT opcode) {
  const ListQuery *q = find_list(opcode);
  if (q == nullptr) {
    V0_ASSERT(q != NULL);
    return kLists[0];
  }
  return *q;
}

// The entry must reach at least entry_off + width bytes for each field. For NAP_QUERY_COS_TG_ROW,
// 8 bytes go from entry offset 2 to block offset 38, then 2 bytes from 10 to 46, so the request
// names both the class and the row.
void copy_keys(const ListQuery &q, unsigned char *block, const unsigned char *entry) {
  for (const KeyCopy &k : q.keys)
    if (k.width) std::memcpy(block + k.block_off, entry + k.entry_off, k.width);
}

// Allocates a list block with its buffer and fills the list head.  null when
// memory ran out (nothing left allocated).
unsigned char *new_list(const ListQuery &q, NB_UCHAR options, NB_USHORT num_entries, NB_ULONG buffer_size) {
  unsigned char *block = static_cast<unsigned char *>(vga_alloc_vcb(q.block_size));
  if (block == nullptr) return nullptr;
  NAP_LIST_HEAD *head = vga_list_head(block);
  head->head.opcode = q.opcode;
  head->buf_ptr = vga_get_querybuf(buffer_size);
  if (head->buf_ptr == nullptr) {
    // The block was allocated first, so it has to be given back when there is no memory for its
    // buffer; otherwise it would leak, as the caller only sees null.
    vga_free_vcb(block);
    return nullptr;
  }
  // A size of 0 asks for the default buffer, and the head must then state the real size,
  // gvga_querybuf_size, instead of 0.
  head->buf_size = buffer_size ? buffer_size : gvga_querybuf_size;
  head->num_entries = num_entries;
  head->list_options = options;
  return block;
}

// Takes over the block in every case. Null gives 0, so callers can pass the result of page or
// new_list straight in; a block that cannot be queued is freed here. After a return of 0 the
// caller has nothing to release.
NB_USHORT queue_list(unsigned char *block, NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  if (block == nullptr) return 0;
  if (!vga_queue_verb(target, block, correlator, completion)) {
    // The buffer goes first because it is reached through the block's buf_ptr, which is lost once
    // the block is freed.
    vga_free_querybuf(block);
    vga_free_vcb(block);
    return 0;
  }
  return 1;
}

// A list from the start (prev null) or after prev.
unsigned char *page(const ListQuery &q, const void *prev, NB_UCHAR extra_bits) {
  // The position bit follows from prev, the table adds the detail its list is always read with,
  // and the caller's bits come on top. For NAP_QUERY_LOCAL_LU without prev this gives
  // VGA_LIST_FIRST with NAP_DETAIL.
  NB_UCHAR options = static_cast<NB_UCHAR>((prev ? VGA_LIST_AFTER_KEY : VGA_LIST_FIRST) | q.detail | extra_bits);
  unsigned char *block = new_list(q, options, 0, 0);
  // Only the keys are filled. Selectors, such as the owner's name, are left to the issuer, which
  // must set them on a first page too.
  if (block && prev) copy_keys(q, block, static_cast<const unsigned char *>(prev));
  return block;
}

// Serves the lists that need no selector: target and correlator come from the node, and the
// previous entry supplies the whole key. Lists with an owner below the node or with a fixed field
// build their block themselves.
NB_USHORT node_list(NB_USHORT opcode, VGA_NODE *node, const void *prev, NB_UCHAR extra_bits,
                    VGA_COMPLETION_PROC completion) {
  return queue_list(page(list(opcode), prev, extra_bits), node->nof_target, node->corr, completion);
}

// A query answered in its own block.
NB_USHORT single(NB_USHORT opcode, std::size_t size, NB_ULONG target, NB_ULONG correlator,
                 VGA_COMPLETION_PROC completion) {
  // There is no query buffer here, so the size given must cover the whole answer and not just the
  // request fields.
  return vga_send_verb(vga_new_verb(opcode, size), target, correlator, completion);
}

}  // namespace

// ---------------------------------------------------------------- paging
bool vga_list_has_more(const void *vcb) {
  // Compares the two counts of this one answer and keeps no sum over pages: 20 entries of a total
  // of 50 mean more to come, 20 of 20 end the list.
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  return head->num_entries < head->total_num_entries;
}

// Returns a pointer into the answer's own buffer, so it is good only while that buffer lives. It
// is null when the walk finds no entry.
const unsigned char *vga_last_list_entry(const void *vcb) {
  // Entries of NAP_QUERY_SNA_NET are stepped through by a fixed size; the other lists use the
  // general walk, which reports each entry's length.
  VGA_ENTRY_WALK walk = vga_list_head(vcb)->head.opcode == NAP_QUERY_SNA_NET
                            ? vga_entry_walk_begin_fixed(vcb, VGA_SNA_NET_ENTRY_SIZE)
                            : vga_entry_walk_begin(vcb);
  const unsigned char *last = nullptr;
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) last = entry;
  return last;
}

namespace {
// Whether a list's order is that of its key's bytes, so that a page can be
// seen to go back: the lists with a single name for a key.  A key of several
// fields, or one that holds a number in the machine's byte order, sorts by
// rules of the node's own: there only a page that would come back unchanged
// is caught.
bool keys_sort_as_bytes(const ListQuery &q) {
  std::size_t fields = 0;
  for (const KeyCopy &k : q.keys)
    if (k.width) ++fields;
  // NAP_QUERY_LS has one 8-byte field and qualifies; NAP_QUERY_COS_TG_ROW has two and does not.
  // The two opcodes named here have a single slot each, of 4 and 342 bytes, but are excluded all
  // the same.
  return fields == 1 && q.opcode != NAP_QUERY_MISTRA_APPCIP && q.opcode != NAP_QUERY_TN_REDIRECT_DEF;
}
}  // namespace

// Protects a paging loop from running for ever. It compares the last entry's key with the key the
// page was asked to start after, which it reads from the answered block, so those request fields
// must still hold what was sent.
bool vga_list_moves_on(const void *vcb) {
  const unsigned char *answered = static_cast<const unsigned char *>(vcb);
  const NAP_LIST_HEAD *head = vga_list_head(answered);
  const ListQuery *q = find_list(head->head.opcode);
  const unsigned char *last = vga_last_list_entry(answered);
  // True here means that nothing can be judged: an unknown list, no entries, or a page not asked
  // for by key. An empty answer is therefore not caught, and vga_issue_query_next_page must not be
  // called for it.
  if (q == nullptr || last == nullptr || (head->list_options & VGA_LIST_AFTER_KEY) == 0) return true;
  // The first key field that differs decides.
  int order = 0;
  for (const KeyCopy &k : q->keys) {
    if (k.width == 0) continue;
    // Positive when the last entry sorts after the requested key. With a single-name key, a
    // request ending in byte 05 answered by a last entry ending in 09 moves on; one ending in 02
    // went back, and 05 again stands still.
    order = std::memcmp(last + k.entry_off, answered + k.block_off, k.width);
    if (order != 0) break;
  }
  // For these lists a difference in either direction is enough; only an identical key stops the
  // paging.
  if (!keys_sort_as_bytes(*q)) return order != 0;
  // A page whose last key sorts before the key it was asked to start after
  // went back: the next page would bring the list round again.
  return order > 0;
}

// Gives the offset and width of the request fields that tell one page of a list from another:
// keys, then selectors, then the options byte. Both arrays need room for max elements. Returns the
// number filled in, 0 for an opcode not in the table.
std::size_t vga_list_request_fields(NB_USHORT opcode, NB_USHORT *offsets, NB_USHORT *widths, std::size_t max) {
  const ListQuery *q = find_list(opcode);
  if (q == nullptr) return 0;
  std::size_t n = 0;
  auto add = [&](NB_USHORT off, NB_USHORT width) {
    // Fields beyond max are dropped without notice. A row can yield at most 3 keys, 2 selectors
    // and the options, so room for 6 always suffices; NAP_QUERY_LU_0_TO_3 gives 4, at offsets 46,
    // 38, 54 and the options.
    if (width && n < max) {
      offsets[n] = off;
      widths[n] = width;
      ++n;
    }
  };
  for (const KeyCopy &k : q->keys) add(k.block_off, k.width);
  for (const KeyCopy &k : q->selectors) add(k.block_off, k.width);
  // The options are needed because a first page has no key: they distinguish it from a page after
  // a key even where the key bytes agree.
  add(static_cast<NB_USHORT>(offsetof(NAP_LIST_HEAD, list_options)), 1);
  return n;
}

// Builds the following request from the answered block alone, without the owner record: selectors
// from the old block, keys from its last entry, target and correlator from the work item. The
// answered block and its buffer must still be allocated and are not freed here.
NB_USHORT vga_issue_query_next_page(const VGA_WORK *work, VGA_COMPLETION_PROC completion) {
  const unsigned char *answered = static_cast<const unsigned char *>(work->vcb);
  const NAP_LIST_HEAD *old_head = vga_list_head(answered);
  const ListQuery *q = find_list(old_head->head.opcode);
  const unsigned char *last = vga_last_list_entry(answered);
  if (q == nullptr || last == nullptr) {
    V0_ASSERT((q != NULL) && (last != NULL));
    return 0;
  }
  // The old position bits are replaced by VGA_LIST_AFTER_KEY, and only the low two bits carry
  // over, so a list read in detail stays in detail. Any other option bit of the first request is
  // dropped.
  NB_UCHAR options = static_cast<NB_UCHAR>(VGA_LIST_AFTER_KEY | (old_head->list_options & 0x03));
  // The buffer keeps the size of the last one, but the entry count is 0, so a limit set on the
  // earlier request is not repeated.
  unsigned char *block = new_list(*q, options, 0, old_head->buf_size);
  if (block == nullptr) return 0;
  // For NAP_QUERY_MODE this repeats the 8-byte fields at 38 and 46, without which the new request
  // would no longer name the local LU; the partner and mode names then come from the last entry.
  for (const KeyCopy &s : q->selectors)
    if (s.width) std::memcpy(block + s.block_off, answered + s.block_off, s.width);
  copy_keys(*q, block, last);
  return queue_list(block, work->target, work->corr, completion);
}

// ---------------------------------------------------------------- lists of a node
NB_USHORT vga_issue_query_mistra_appcip_sess(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  // As in the other node_list issuers, prev is a whole list entry, not a bare key, and null asks
  // for the first page. The key is picked out by the table, here 4 bytes at entry offset 4.
  return node_list(NAP_QUERY_MISTRA_APPCIP, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_lu_pool(VGA_NODE *node, const void *prev, NB_UCHAR extra_bits,
                                  VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_LU_POOL, node, prev, extra_bits, completion);
}

namespace {
// The first page of a two-level list, or the page after a parent (and after
// one of its children when given).
unsigned char *two_level_page(NB_USHORT opcode, const void *parent_key, NB_USHORT parent_off, NB_USHORT parent_len,
                              const void *child_key, NB_USHORT child_off, NB_USHORT child_len) {
  const ListQuery &q = list(opcode);
  // The parent key alone decides the position; a child key without a parent is ignored below,
  // since it would have no list to belong to.
  NB_UCHAR options = static_cast<NB_UCHAR>((parent_key ? VGA_LIST_AFTER_KEY : VGA_LIST_FIRST) | q.detail);
  unsigned char *block = new_list(q, options, 0, 0);
  if (block && parent_key) {
    std::memcpy(block + parent_off, parent_key, parent_len);
    if (child_key) std::memcpy(block + child_off, child_key, child_len);
  }
  return block;
}
}  // namespace

NB_USHORT vga_issue_query_security_access_list(VGA_NODE *node, const void *list14, const void *user10,
                                               VGA_COMPLETION_PROC completion) {
  // Both arguments are bare keys. The 14-byte list name fills offsets 38 to 51, so the 10-byte
  // user name follows at 52.
  return queue_list(two_level_page(NAP_QUERY_SECURITY_ACCESS_LIST, list14, 38, 14, user10, 52, 10),
                    node->nof_target, node->corr, completion);
}

NB_USHORT vga_issue_query_userid_password(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_USERID_PASSWORD, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_dlc_trace(VGA_NODE *node, const void *key16, VGA_COMPLETION_PROC completion) {
  // Built by hand because the key comes as 16 bare bytes instead of an entry, and because byte 37
  // must be set on the first page as well.
  unsigned char *block = new_list(list(NAP_QUERY_DLC_TRACE), key16 ? VGA_LIST_AFTER_KEY : VGA_LIST_FIRST, 0, 0);
  if (block) {
    // Listed as a selector in kLists, so vga_issue_query_next_page carries it on to further pages.
    block[37] = 6;
    if (key16) std::memcpy(block + 38, key16, 16);
  }
  return queue_list(block, node->nof_target, node->corr, completion);
}

NB_USHORT vga_issue_query_cos_tg_row(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_COS_TG_ROW, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_cos_node_row(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_COS_NODE_ROW, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_primary_lu0(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_PRIMARY_LU0, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_primary_line(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_PRIMARY_LINE, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_lu62(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_LOCAL_LU, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_cn(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_CN, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_tn_ssl_ldap(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // The list has no key fields, so it is always asked for from the start.
  return node_list(NAP_QUERY_TN3270_SSL_LDAP, node, nullptr, 0, completion);
}

NB_USHORT vga_issue_query_tn_redirect_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_TN_REDIRECT_DEF, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_tn_assoc(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_TN3270_ASSOCIATION, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_tn_access_def(VGA_NODE *node, const void *client258, const void *port2,
                                        VGA_COMPLETION_PROC completion) {
  // The 258 bytes span both key slots of the table, 2 bytes at 38 and 256 at 40. They end at 38 +
  // 258 = 296, where the 2-byte port begins.
  return queue_list(two_level_page(NAP_QUERY_TN3270_ACCESS_DEF, client258, 38, 258, port2, 296, 2),
                    node->nof_target, node->corr, completion);
}

NB_USHORT vga_issue_query_tp_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_TP_DEFINITION, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_cos(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_COS, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_plu_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_PARTNER_LU_DEFINITION, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_ls_routing(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  // With three key fields this list is not taken to sort as bytes, so vga_list_moves_on accepts
  // any change of key here, not only a rising one.
  return node_list(NAP_QUERY_LS_ROUTING, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_mode_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_MODE_DEFINITION, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_extra_data(VGA_NODE *node, NB_USHORT kind, const void *prev,
                                     VGA_COMPLETION_PROC completion) {
  unsigned char *block = page(list(NAP_QUERY_EXTRA_DATA), prev, 0);
  if (block) {
    // Both values are selectors and are set whether or not prev was given; a next page built from
    // the answer copies them from the old block.
    VU16<38>::set(block, kind);
    VU16<40>::set(block, 1);
  }
  return queue_list(block, node->nof_target, node->corr, completion);
}

NB_USHORT vga_issue_query_lu62_timeout(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_LU62_TIMEOUT, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_dir(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_DIRECTORY_ENTRY, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_down_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_DOWNSTREAM_PU, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_PU, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_dlur_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_DLUR_PU, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_dspu_template(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_DSPU_TEMPLATE, node, prev, 0, completion);
}

NB_USHORT vga_issue_query_dlc(VGA_NODE *node, const void *prev, NB_UCHAR extra_bits,
                              VGA_COMPLETION_PROC completion) {
  return node_list(NAP_QUERY_DLC, node, prev, extra_bits, completion);
}

NB_USHORT vga_issue_query_tp_load_info(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion) {
  // Goes to the node's tp_load_target instead of its nof_target, which is why node_list cannot be
  // used.
  return queue_list(page(list(NAP_QUERY_TP_LOAD_INFO), prev, 0), node->tp_load_target, node->corr, completion);
}

// ---------------------------------------------------------------- lists of other owners
namespace {
// Shared by the lists owned by a local LU. The LU name goes to offset 38 on first and later pages
// alike; the key taken from prev starts at 62, so the two never overlap.
unsigned char *lu62_page(NB_USHORT opcode, VGA_LU62 *lu, const void *prev, NB_UCHAR extra_bits) {
  unsigned char *block = page(list(opcode), prev, extra_bits);
  if (block) VGA_LU62_ENTRY::name::get(lu->vcb, block + 38);
  return block;
}
}  // namespace

NB_USHORT vga_issue_query_lu_lu_password(VGA_LU62 *lu, const void *prev, VGA_COMPLETION_PROC completion) {
  // The verb goes to the node that owns the LU, but the correlator is the LU's own, so the
  // completion gets back to the LU and not just the node.
  return queue_list(lu62_page(NAP_QUERY_LU_LU_PASSWORD, lu, prev, 0), lu->parent->nof_target, lu->corr,
                    completion);
}

NB_USHORT vga_issue_query_plu(VGA_LU62 *lu, const void *prev, NB_UCHAR extra_bits,
                              VGA_COMPLETION_PROC completion) {
  return queue_list(lu62_page(NAP_QUERY_PARTNER_LU, lu, prev, extra_bits), lu->parent->nof_target, lu->corr,
                    completion);
}

// Two ways of asking: count 0 pages through the list after the given names, any other count reads
// that many entries starting at them. The names are bare keys of 17 and 8 bytes, and the
// correlator is the caller's choice.
NB_USHORT vga_issue_query_mode(VGA_LU62 *lu, const void *partner17, const void *mode8, NB_UCHAR extra_bits,
                               NB_USHORT count, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  const ListQuery &q = list(NAP_QUERY_MODE);
  unsigned char *block;
  if (count == 0) {
    NB_UCHAR options = static_cast<NB_UCHAR>((partner17 ? VGA_LIST_AFTER_KEY : VGA_LIST_FIRST) | extra_bits);
    block = new_list(q, options, 0, 0);
  } else {
    // A single entry gets a small buffer of 120 bytes; for larger counts 0 selects the default
    // size.
    block = new_list(q, static_cast<NB_UCHAR>(VGA_LIST_FROM_KEY | extra_bits), count, count == 1 ? 120 : 0);
  }
  if (block) {
    VGA_LU62_ENTRY::name::get(lu->vcb, block + 38);
    // The 17 bytes of the partner name end at offset 78, directly before the mode name at 79.
    // Either may be left out.
    if (partner17) std::memcpy(block + 62, partner17, 17);
    if (mode8) std::memcpy(block + 79, mode8, 8);
  }
  return queue_list(block, lu->parent->nof_target, correlator, completion);
}

NB_USHORT vga_issue_query_down_lu(VGA_DOWN_PU *pu, const void *prev, NB_UCHAR extra_bits,
                                  VGA_COMPLETION_PROC completion) {
  unsigned char *block = page(list(NAP_QUERY_DOWNSTREAM_LU), prev, extra_bits);
  // The PU name is the selector at 38 and takes 8 bytes, so the LU name that page copied from prev
  // sits right behind it at 46.
  if (block) VGA_PU_ENTRY::name::get(pu->vcb, block + 38);
  return queue_list(block, pu->parent->nof_target, pu->corr, completion);
}

NB_USHORT vga_issue_query_lu03(VGA_LOCAL_PU *pu, const VGA_LU03 *prev_lu, NB_UCHAR extra_bits, NB_USHORT count,
                               VGA_COMPLETION_PROC completion) {
  // The stored entry is read below with the LU 0 to 3 layout, so an LU of another type would
  // supply a wrong name.
  if (prev_lu && prev_lu->lu_type != VGA_DEPLU_TYPE_LU03) V0_ASSERT(prev_lu->lu_type == VGA_DEPLU_TYPE_LU03);
  // The LU's stored entry can stand in for a list entry, so paging after a known LU works just
  // like paging after the last entry of an answer.
  if (count == 0) return vga_issue_query_lu03_after(pu, prev_lu ? prev_lu->vcb : nullptr, extra_bits, completion);
  unsigned char *block =
      new_list(list(NAP_QUERY_LU_0_TO_3), static_cast<NB_UCHAR>(VGA_LIST_FROM_KEY | extra_bits), count, 632);
  if (block) {
    VGA_PU_ENTRY::name::get(pu->vcb, block + 38);
    if (prev_lu) VGA_LU03_ENTRY::name::get(prev_lu->vcb, block + 46);
  }
  // The correlator names the LU when one was given and the PU otherwise, so the completion has to
  // match the way the query was issued.
  return queue_list(block, pu->parent->nof_target, prev_lu ? prev_lu->corr : pu->corr, completion);
}

NB_USHORT vga_issue_query_lu03_after(VGA_LOCAL_PU *pu, const void *prev, NB_UCHAR extra_bits,
                                     VGA_COMPLETION_PROC completion) {
  unsigned char *block = page(list(NAP_QUERY_LU_0_TO_3), prev, extra_bits);
  if (block) VGA_PU_ENTRY::name::get(pu->vcb, block + 38);
  return queue_list(block, pu->parent->nof_target, pu->corr, completion);
}

NB_USHORT vga_issue_query_cn_port(VGA_CN *cn, const void *prev, VGA_COMPLETION_PROC completion) {
  unsigned char *block = page(list(NAP_QUERY_CN_PORT), prev, 0);
  // The 17-byte name occupies 38 to 54; the port key follows at 55.
  if (block) VGA_CN_ENTRY::name::get(cn->vcb, block + 38);
  return queue_list(block, cn->parent->nof_target, cn->corr, completion);
}

namespace {
// A name given in named8 takes precedence over prev and asks for one entry from that name on;
// otherwise the list is paged as usual. The correlator is passed in because a refresh of one entry
// may have to report to something other than the node.
NB_USHORT ls_or_port(NB_USHORT opcode, VGA_NODE *node, const void *prev, const void *named8, NB_UCHAR extra_bits,
                     NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  const ListQuery &q = list(opcode);
  unsigned char *block;
  if (named8) {
    block = new_list(q, static_cast<NB_UCHAR>(VGA_LIST_FROM_KEY | extra_bits), 1, 0);
    if (block) std::memcpy(block + 38, named8, 8);
  } else {
    block = page(q, prev, extra_bits);
  }
  return queue_list(block, node->nof_target, correlator, completion);
}
}  // namespace

NB_USHORT vga_issue_query_ls(VGA_NODE *node, const void *prev, const void *named8, NB_UCHAR extra_bits,
                             NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return ls_or_port(NAP_QUERY_LS, node, prev, named8, extra_bits, correlator, completion);
}

NB_USHORT vga_issue_query_port(VGA_NODE *node, const void *prev, const void *named8, NB_UCHAR extra_bits,
                               NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return ls_or_port(NAP_QUERY_PORT, node, prev, named8, extra_bits, correlator, completion);
}

NB_USHORT vga_issue_query_rtp_conn(VGA_NODE *node, NB_USHORT count, NB_UCHAR list_options, const void *key8,
                                   NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  // Options and count are taken exactly as given, so the caller must choose options that suit
  // key8: a key is copied in but does not itself change the position.
  unsigned char *block = new_list(list(NAP_QUERY_RTP_CONNECTION), list_options, count, 0);
  if (block && key8) std::memcpy(block + 38, key8, 8);
  return queue_list(block, node->nof_target, correlator, completion);
}

// ---------------------------------------------------------------- single answers
NB_USHORT vga_issue_query_mistra_appcip_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_MISTRA_APPCIP_DEFAULTS, 388, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_node_limits(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_NODE_LIMITS, 288, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_DEFAULTS, 316, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_tn3270_slp_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TN3270_SLP_TRACE, 20, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_tns_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TN_SERVER_TRACE, 20, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_back_cs_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_BCK_CS_TRACE, 24, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_cs_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_CS_TRACE, 156, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_trace_type(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TRACE_TYPE, 28, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_tn3270_exl(VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TN3270_EXPRESS_LOGON, 304, node->nof_target, correlator, completion);
}
NB_USHORT vga_issue_query_tn3270_slp(VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TN3270_SLP, 440, node->nof_target, correlator, completion);
}
NB_USHORT vga_issue_query_tn_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_TN3270_DEFAULTS, 52, node->nof_target, node->corr, completion);
}
NB_USHORT vga_issue_query_global_log_type(VGA_COMPLETION_PROC completion) {
  // Logging belongs to the whole domain, so target and correlator come from gvga_system and no
  // node is involved.
  return single(NAP_QUERY_GLOBAL_LOG_TYPE, 20, gvga_system->logger_target, gvga_system->corr, completion);
}
NB_USHORT vga_issue_query_central_logging(VGA_COMPLETION_PROC completion) {
  return single(NAP_QUERY_CENTRAL_LOGGING, 16, gvga_system->logger_target, gvga_system->corr, completion);
}
NB_USHORT vga_issue_query_central_logger(VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  // Sent to target 0, as no node or server is chosen for it.
  return single(NAP_QUERY_CENTRAL_LOGGER, 144, 0, correlator, completion);
}

// ---------------------------------------------------------------- lists of the domain
NB_USHORT vga_issue_query_rje_wkstn(const void *prev, VGA_COMPLETION_PROC completion) {
  // The domain's definitions are read from the configuration file's target, with the system's
  // correlator, not from a running node.
  return queue_list(page(list(NAP_QUERY_RJE_WKSTN_DEF), prev, 0), gvga_system->config_file_target,
                    gvga_system->corr, completion);
}

NB_USHORT vga_issue_query_cpic(const void *prev, VGA_COMPLETION_PROC completion) {
  return queue_list(page(list(NAP_QUERY_CPIC_SIDE_INFO), prev, 0), gvga_system->config_file_target,
                    gvga_system->corr, completion);
}

NB_USHORT vga_issue_query_user_def(const void *user32, const void *session8, NB_ULONG correlator,
                                   VGA_COMPLETION_PROC completion) {
  // The 32-byte user name fills 38 to 69 and the 8-byte session name 70 to 77, so the selector
  // byte set next lies directly behind them at 78.
  unsigned char *block = two_level_page(NAP_QUERY_EMULATOR_USER_DEF, user32, 38, 32, session8, 70, 8);
  if (block) block[78] = 0xFF;
  return queue_list(block, gvga_system->config_file_target, correlator, completion);
}

NB_USHORT vga_issue_query_sna_net(NB_ULONG target, NB_ULONG correlator, const void *prev,
                                  VGA_COMPLETION_PROC completion) {
  // The table row adds option bit 0x02 to each request, and that bit is among the two kept by
  // vga_issue_query_next_page.
  return queue_list(page(list(NAP_QUERY_SNA_NET), prev, 0), target, correlator, completion);
}

NB_USHORT vga_issue_query_node_all(NB_ULONG correlator, const void *prev, VGA_COMPLETION_PROC completion) {
  return queue_list(page(list(NAP_QUERY_NODE_ALL), prev, 0), 0, correlator, completion);
}
