// The two descriptions of the query entries that the LU, partner, mode,
// directory and class-of-service loaders read: the store's fields
// (vga/vgadsent.h) and the verb layer's full entry layouts (vga/vgavcbql.h,
// vga/vgavcbqc.h).  Where both name a field they must lie at the same offset;
// these checks fail the build when one of them moves.
#include "vga/vganap.h"
#include "vga/vgadsent.h"

namespace vq {
#include "vga/vgavcbqc.h"
#include "vga/vgavcbql.h"
}  // namespace vq

#define SAME_PLACE(STORE, WIRE) \
  static_assert(STORE::off == WIRE::off && STORE::width == WIRE::width, #STORE " and " #WIRE " disagree")
#define SAME_OFFSET(STORE, WIRE) static_assert(STORE::off == WIRE::off, #STORE " and " #WIRE " begin apart")
#define SAME_SIZE(STORE, WIRE) static_assert(STORE::size == WIRE::size, #STORE " and " #WIRE " differ in size")

// Local LU 6.2.
SAME_SIZE(VGA_LU62_ENTRY, vq::VGA_LOCAL_LU_ENTRY);
SAME_PLACE(VGA_LU62_ENTRY::name, vq::VGA_LOCAL_LU_ENTRY::lu_name);
SAME_OFFSET(VGA_LU62_ENTRY::description, vq::VGA_LOCAL_LU_ENTRY::description);  // 31 characters of 32
SAME_PLACE(VGA_LU62_ENTRY::default_lu, vq::VGA_LOCAL_LU_ENTRY::default_lu);
SAME_PLACE(VGA_LU62_ENTRY::access_list, vq::VGA_LOCAL_LU_ENTRY::security_list);
SAME_PLACE(VGA_LU62_ENTRY::alias, vq::VGA_LOCAL_LU_ENTRY::lu_alias);
SAME_PLACE(VGA_LU62_ENTRY::nau_address, vq::VGA_LOCAL_LU_ENTRY::nau_address);
SAME_PLACE(VGA_LU62_ENTRY::pu_name, vq::VGA_LOCAL_LU_ENTRY::pu_name);
SAME_OFFSET(VGA_LU62_ENTRY::value220, vq::VGA_LOCAL_LU_ENTRY::timeout);

// LU 0 to 3.
SAME_SIZE(VGA_LU03_ENTRY, vq::VGA_LU03_ENTRY);
SAME_PLACE(VGA_LU03_ENTRY::name, vq::VGA_LU03_ENTRY::lu_name);
SAME_PLACE(VGA_LU03_ENTRY::appl_conn_active, vq::VGA_LU03_ENTRY::appl_conn_active);
SAME_PLACE(VGA_LU03_ENTRY::status_data, vq::VGA_LU03_ENTRY::status_data);
SAME_PLACE(VGA_LU03_ENTRY::user_name, vq::VGA_LU03_ENTRY::user_name);
SAME_PLACE(VGA_LU03_ENTRY::rje_byte, vq::VGA_LU03_ENTRY::appl_kind);
SAME_PLACE(VGA_LU03_ENTRY::user_name2, vq::VGA_LU03_ENTRY::second_user_name);
SAME_PLACE(VGA_LU03_ENTRY::user_type, vq::VGA_LU03_ENTRY::user_kind);
SAME_OFFSET(VGA_LU03_ENTRY::status_part, vq::VGA_LU03_ENTRY::def_data);
static_assert(VGA_LU03_ENTRY::status_part::end == vq::VGA_LU03_ENTRY::size, "the status part runs to the entry's end");
SAME_PLACE(VGA_LU03_ENTRY::lu_number, vq::VGA_LU03_ENTRY::nau_address);
SAME_PLACE(VGA_LU03_ENTRY::pool_name, vq::VGA_LU03_ENTRY::pool_name);
SAME_PLACE(VGA_LU03_ENTRY::model, vq::VGA_LU03_ENTRY::lu_model);
static_assert(VGA_USER_NAME2_DISTANCE ==
                  vq::VGA_LU03_ENTRY::second_user_name::off - vq::VGA_LU03_ENTRY::user_name::off,
              "the second user name's distance");

// LU 0 to 3 extra data.
SAME_PLACE(VGA_LU03_EXTRA_DATA::length, vq::VGA_EXTRA_DATA_ENTRY::overlay_size);
SAME_PLACE(VGA_LU03_EXTRA_DATA::lu_name, vq::VGA_EXTRA_DATA_ENTRY::lu_name);
SAME_PLACE(VGA_LU03_EXTRA_DATA::xd_name, vq::VGA_EXTRA_DATA_ENTRY::extra_name);

// Downstream LU.
SAME_SIZE(VGA_DOWN_LU_ENTRY, vq::VGA_DOWNSTREAM_LU_ENTRY);
SAME_PLACE(VGA_DOWN_LU_ENTRY::name, vq::VGA_DOWNSTREAM_LU_ENTRY::lu_name);
SAME_OFFSET(VGA_DOWN_LU_ENTRY::status_part, vq::VGA_DOWNSTREAM_LU_ENTRY::def_data);
SAME_PLACE(VGA_DOWN_LU_ENTRY::lu_number, vq::VGA_DOWNSTREAM_LU_ENTRY::nau_address);
SAME_PLACE(VGA_DOWN_LU_ENTRY::pu_name, vq::VGA_DOWNSTREAM_LU_ENTRY::dspu_name);
SAME_PLACE(VGA_DOWN_LU_ENTRY::host_lu, vq::VGA_DOWNSTREAM_LU_ENTRY::host_lu_name);

// LU 6.2 session timeouts.
SAME_SIZE(VGA_LU62_TIMEOUT_ENTRY, vq::VGA_LU62_TIMEOUT_ENTRY);
SAME_PLACE(VGA_LU62_TIMEOUT_ENTRY::resource_type, vq::VGA_LU62_TIMEOUT_ENTRY::resource_type);
SAME_PLACE(VGA_LU62_TIMEOUT_ENTRY::resource_name, vq::VGA_LU62_TIMEOUT_ENTRY::resource_name);
SAME_PLACE(VGA_LU62_TIMEOUT_ENTRY::timeout, vq::VGA_LU62_TIMEOUT_ENTRY::timeout);
// The two headers' constants, compared as numbers.
#define SAME_VALUE(STORE, WIRE) static_assert(+(STORE) == +(WIRE), #STORE " and " #WIRE " differ")
SAME_VALUE(VGA_GLOBAL_TIMEOUT, vq::VGA_GLOBAL_TIMEOUT);
SAME_VALUE(NAP_LOCAL_LU_TIMEOUT, vq::NAP_LOCAL_LU_TIMEOUT);
SAME_VALUE(VGA_PARTNER_LU_TIMEOUT, vq::VGA_PARTNER_LU_TIMEOUT);
SAME_VALUE(NAP_MODE_TIMEOUT, vq::NAP_MODE_TIMEOUT);

// Mode definitions (and the built-in mode table, which has the same layout).
SAME_SIZE(VGA_MODE_RECORD, vq::VGA_MODE_DEF_ENTRY);
SAME_PLACE(VGA_MODE_RECORD::length, vq::VGA_MODE_DEF_ENTRY::overlay_size);
SAME_PLACE(VGA_MODE_RECORD::name, vq::VGA_MODE_DEF_ENTRY::mode_name);
SAME_PLACE(VGA_MODE_RECORD::description, vq::VGA_MODE_DEF_ENTRY::description);
SAME_PLACE(VGA_MODE_RECORD::max_ru_upper, vq::VGA_MODE_DEF_ENTRY::max_ru_size_upp);
SAME_PLACE(VGA_MODE_RECORD::receive_pacing, vq::VGA_MODE_DEF_ENTRY::receive_pacing_win);
SAME_PLACE(VGA_MODE_RECORD::default_ru_size, vq::VGA_MODE_DEF_ENTRY::default_ru_size);
SAME_PLACE(VGA_MODE_RECORD::max_neg_sess_lim, vq::VGA_MODE_DEF_ENTRY::max_neg_sess_lim);
SAME_PLACE(VGA_MODE_RECORD::plu_mode_sess_lim, vq::VGA_MODE_DEF_ENTRY::plu_mode_session_limit);
SAME_PLACE(VGA_MODE_RECORD::min_conwin_src, vq::VGA_MODE_DEF_ENTRY::min_conwinners_source);
SAME_PLACE(VGA_MODE_RECORD::cos_name, vq::VGA_MODE_DEF_ENTRY::cos_name);
SAME_PLACE(VGA_MODE_RECORD::compression, vq::VGA_MODE_DEF_ENTRY::compression);
SAME_PLACE(VGA_MODE_RECORD::compression_level, vq::VGA_MODE_DEF_ENTRY::max_compress_lvl);
SAME_PLACE(VGA_MODE_RECORD::decompression_level, vq::VGA_MODE_DEF_ENTRY::max_decompress_lvl);

// Partner LU definitions: the 94 bytes a remote partner keeps.
static_assert(VGA_PLU_DEFN::size == vq::VGA_PARTNER_LU_DEF_ENTRY::definition::width, "the kept definition");

// Directory.
SAME_SIZE(VGA_DIR_ENTRY, vq::VGA_DIRECTORY_ENTRY);
SAME_PLACE(VGA_DIR_ENTRY::name, vq::VGA_DIRECTORY_ENTRY::resource_name);
SAME_PLACE(VGA_DIR_ENTRY::type, vq::VGA_DIRECTORY_ENTRY::resource_type);
SAME_PLACE(VGA_DIR_ENTRY::dir_data, vq::VGA_DIRECTORY_ENTRY::dir_data);
SAME_PLACE(VGA_DIR_ENTRY::parent_name, vq::VGA_DIRECTORY_ENTRY::parent_name);
SAME_PLACE(VGA_DIR_ENTRY::parent_type, vq::VGA_DIRECTORY_ENTRY::parent_type);
SAME_PLACE(VGA_DIR_ENTRY::location, vq::VGA_DIRECTORY_ENTRY::location);
SAME_VALUE(VGA_DIR_TYPE_LU, vq::VGA_DIR_TYPE_LU);
SAME_VALUE(VGA_DIR_TYPE_END_NODE, vq::VGA_DIR_TYPE_END_NODE);
SAME_VALUE(VGA_DIR_TYPE_NETWORK_NODE, vq::VGA_DIR_TYPE_NETWORK_NODE);
SAME_VALUE(VGA_DIR_TYPE_WILDCARD, vq::VGA_DIR_TYPE_WILDCARD);
SAME_VALUE(VGA_DIR_LOCATION_PRECEDENCE, vq::VGA_DIR_DEFINED);  // a defined entry takes precedence

// Classes of service and their rows.
SAME_SIZE(VGA_COS_ENTRY, vq::VGA_COS_ENTRY);
SAME_PLACE(VGA_COS_ENTRY::name, vq::VGA_COS_ENTRY::cos_name);
SAME_PLACE(VGA_COS_ENTRY::byte58, vq::VGA_COS_ENTRY::predefined);
SAME_SIZE(VGA_COS_NODE_ROW_ENTRY, vq::VGA_COS_NODE_ROW_ENTRY);
SAME_PLACE(VGA_COS_NODE_ROW_ENTRY::row, vq::VGA_COS_NODE_ROW_ENTRY::row_index);
SAME_SIZE(VGA_COS_TG_ROW_ENTRY, vq::VGA_COS_TG_ROW_ENTRY);
SAME_PLACE(VGA_COS_TG_ROW_ENTRY::row, vq::VGA_COS_TG_ROW_ENTRY::row_index);
SAME_PLACE(vq::VGA_COS_NODE_ROW_ENTRY::cos_name, vq::VGA_COS_TG_ROW_ENTRY::cos_name);

// LS routing.
SAME_SIZE(VGA_LS_ROUTING_ENTRY, vq::VGA_LS_ROUTING_ENTRY);
SAME_PLACE(VGA_LS_ROUTING_ENTRY::lu_name, vq::VGA_LS_ROUTING_ENTRY::lu_name);
SAME_PLACE(VGA_LS_ROUTING_ENTRY::partner_name, vq::VGA_LS_ROUTING_ENTRY::partner_name);
SAME_PLACE(VGA_LS_ROUTING_ENTRY::wildcard, vq::VGA_LS_ROUTING_ENTRY::wildcard);

// The mode entries' summary and detail forms begin alike (the loader reads
// the summary fields of both).
SAME_PLACE(vq::VGA_MODE_SUMMARY_ENTRY::mode_name, vq::VGA_MODE_DETAIL_ENTRY::mode_name);
SAME_PLACE(vq::VGA_MODE_SUMMARY_ENTRY::active_sessions, vq::VGA_MODE_DETAIL_ENTRY::active_sessions);
SAME_PLACE(vq::VGA_MODE_SUMMARY_ENTRY::partner_name, vq::VGA_MODE_DETAIL_ENTRY::partner_name);
