// The names by which the store reads the query entries of LUs, partners,
// modes, the directory and classes of service, against the full entry
// layouts (vga/vgavcbql.h, vga/vgavcbqc.h).  Where both name a field they
// must lie at the same offset; these checks fail the build when one moves.
#include "nof/vganap.h"
#include "vga/store/vgadsent.h"

#include "nof/vgavcbqc.h"
#include "nof/vgavcbql.h"

#define SAME_PLACE(STORE, WIRE) \
  static_assert(STORE::off == WIRE::off && STORE::width == WIRE::width, #STORE " and " #WIRE " disagree")
#define SAME_OFFSET(STORE, WIRE) static_assert(STORE::off == WIRE::off, #STORE " and " #WIRE " begin apart")
#define SAME_SIZE(STORE, WIRE) static_assert(STORE::size == WIRE::size, #STORE " and " #WIRE " differ in size")

// Local LU 6.2.
SAME_SIZE(VGA_LU62_ENTRY, ::VGA_LOCAL_LU_ENTRY);
SAME_PLACE(VGA_LU62_ENTRY::name, ::VGA_LOCAL_LU_ENTRY::lu_name);
SAME_OFFSET(VGA_LU62_ENTRY::description, ::VGA_LOCAL_LU_ENTRY::description);  // 31 characters of 32
SAME_PLACE(VGA_LU62_ENTRY::default_lu, ::VGA_LOCAL_LU_ENTRY::default_lu);
SAME_PLACE(VGA_LU62_ENTRY::access_list, ::VGA_LOCAL_LU_ENTRY::security_list);
SAME_PLACE(VGA_LU62_ENTRY::alias, ::VGA_LOCAL_LU_ENTRY::lu_alias);
SAME_PLACE(VGA_LU62_ENTRY::nau_address, ::VGA_LOCAL_LU_ENTRY::nau_address);
SAME_PLACE(VGA_LU62_ENTRY::pu_name, ::VGA_LOCAL_LU_ENTRY::pu_name);
SAME_OFFSET(VGA_LU62_ENTRY::value220, ::VGA_LOCAL_LU_ENTRY::timeout);

// LU 0 to 3.
SAME_PLACE(VGA_LU03_ENTRY::name, ::VGA_LU03_ENTRY::lu_name);
SAME_PLACE(VGA_LU03_ENTRY::rje_byte, ::VGA_LU03_ENTRY::appl_kind);
SAME_PLACE(VGA_LU03_ENTRY::user_name2, ::VGA_LU03_ENTRY::second_user_name);
SAME_PLACE(VGA_LU03_ENTRY::user_type, ::VGA_LU03_ENTRY::user_kind);
SAME_OFFSET(VGA_LU03_ENTRY::status_part, ::VGA_LU03_ENTRY::def_data);
static_assert(VGA_LU03_ENTRY::status_part::end == ::VGA_LU03_ENTRY::size, "the status part runs to the entry's end");
SAME_PLACE(VGA_LU03_ENTRY::lu_number, ::VGA_LU03_ENTRY::nau_address);
SAME_PLACE(VGA_LU03_ENTRY::model, ::VGA_LU03_ENTRY::lu_model);
static_assert(VGA_USER_NAME2_DISTANCE ==
                  ::VGA_LU03_ENTRY::second_user_name::off - ::VGA_LU03_ENTRY::user_name::off,
              "the second user name's distance");

// LU 0 to 3 extra data.
SAME_PLACE(VGA_LU03_EXTRA_DATA::length, ::VGA_EXTRA_DATA_ENTRY::overlay_size);
SAME_PLACE(VGA_LU03_EXTRA_DATA::lu_name, ::VGA_EXTRA_DATA_ENTRY::lu_name);
SAME_PLACE(VGA_LU03_EXTRA_DATA::xd_name, ::VGA_EXTRA_DATA_ENTRY::extra_name);

// Downstream LU.
SAME_SIZE(VGA_DOWN_LU_ENTRY, ::VGA_DOWNSTREAM_LU_ENTRY);
SAME_PLACE(VGA_DOWN_LU_ENTRY::name, ::VGA_DOWNSTREAM_LU_ENTRY::lu_name);
SAME_OFFSET(VGA_DOWN_LU_ENTRY::status_part, ::VGA_DOWNSTREAM_LU_ENTRY::def_data);
SAME_PLACE(VGA_DOWN_LU_ENTRY::lu_number, ::VGA_DOWNSTREAM_LU_ENTRY::nau_address);
SAME_PLACE(VGA_DOWN_LU_ENTRY::pu_name, ::VGA_DOWNSTREAM_LU_ENTRY::dspu_name);
SAME_PLACE(VGA_DOWN_LU_ENTRY::host_lu, ::VGA_DOWNSTREAM_LU_ENTRY::host_lu_name);

// LU 6.2 session timeouts.
// The two headers' constants, compared as numbers.
#define SAME_VALUE(STORE, WIRE) static_assert(+(STORE) == +(WIRE), #STORE " and " #WIRE " differ")

// Mode definitions (and the built-in mode table, which has the same layout).
SAME_SIZE(VGA_MODE_RECORD, ::VGA_MODE_DEF_ENTRY);
SAME_PLACE(VGA_MODE_RECORD::length, ::VGA_MODE_DEF_ENTRY::overlay_size);
SAME_PLACE(VGA_MODE_RECORD::name, ::VGA_MODE_DEF_ENTRY::mode_name);
SAME_PLACE(VGA_MODE_RECORD::description, ::VGA_MODE_DEF_ENTRY::description);
SAME_PLACE(VGA_MODE_RECORD::max_ru_upper, ::VGA_MODE_DEF_ENTRY::max_ru_size_upp);
SAME_PLACE(VGA_MODE_RECORD::receive_pacing, ::VGA_MODE_DEF_ENTRY::receive_pacing_win);
SAME_PLACE(VGA_MODE_RECORD::default_ru_size, ::VGA_MODE_DEF_ENTRY::default_ru_size);
SAME_PLACE(VGA_MODE_RECORD::max_neg_sess_lim, ::VGA_MODE_DEF_ENTRY::max_neg_sess_lim);
SAME_PLACE(VGA_MODE_RECORD::plu_mode_sess_lim, ::VGA_MODE_DEF_ENTRY::plu_mode_session_limit);
SAME_PLACE(VGA_MODE_RECORD::min_conwin_src, ::VGA_MODE_DEF_ENTRY::min_conwinners_source);
SAME_PLACE(VGA_MODE_RECORD::cos_name, ::VGA_MODE_DEF_ENTRY::cos_name);
SAME_PLACE(VGA_MODE_RECORD::compression, ::VGA_MODE_DEF_ENTRY::compression);
SAME_PLACE(VGA_MODE_RECORD::compression_level, ::VGA_MODE_DEF_ENTRY::max_compress_lvl);
SAME_PLACE(VGA_MODE_RECORD::decompression_level, ::VGA_MODE_DEF_ENTRY::max_decompress_lvl);

// Partner LU definitions: the 94 bytes a remote partner keeps.
static_assert(VGA_PLU_DEFN::size == ::VGA_PARTNER_LU_DEF_ENTRY::definition::width, "the kept definition");

// Directory.
SAME_SIZE(VGA_DIR_ENTRY, ::VGA_DIRECTORY_ENTRY);
SAME_PLACE(VGA_DIR_ENTRY::name, ::VGA_DIRECTORY_ENTRY::resource_name);
SAME_PLACE(VGA_DIR_ENTRY::type, ::VGA_DIRECTORY_ENTRY::resource_type);
SAME_PLACE(VGA_DIR_ENTRY::dir_data, ::VGA_DIRECTORY_ENTRY::dir_data);
SAME_PLACE(VGA_DIR_ENTRY::parent_name, ::VGA_DIRECTORY_ENTRY::parent_name);
SAME_PLACE(VGA_DIR_ENTRY::parent_type, ::VGA_DIRECTORY_ENTRY::parent_type);
SAME_PLACE(VGA_DIR_ENTRY::location, ::VGA_DIRECTORY_ENTRY::location);
SAME_VALUE(VGA_DIR_LOCATION_PRECEDENCE, ::VGA_DIR_DEFINED);  // a defined entry takes precedence

// Classes of service and their rows.
SAME_PLACE(VGA_COS_ENTRY::name, ::VGA_COS_ENTRY::cos_name);
SAME_PLACE(VGA_COS_ENTRY::byte58, ::VGA_COS_ENTRY::predefined);
SAME_PLACE(VGA_COS_NODE_ROW_ENTRY::row, ::VGA_COS_NODE_ROW_ENTRY::row_index);
SAME_PLACE(VGA_COS_TG_ROW_ENTRY::row, ::VGA_COS_TG_ROW_ENTRY::row_index);
SAME_PLACE(::VGA_COS_NODE_ROW_ENTRY::cos_name, ::VGA_COS_TG_ROW_ENTRY::cos_name);

// LS routing.

// The mode entries' summary and detail forms begin alike (the loader reads
// the summary fields of both).
SAME_PLACE(::VGA_MODE_SUMMARY_ENTRY::mode_name, ::VGA_MODE_DETAIL_ENTRY::mode_name);
SAME_PLACE(::VGA_MODE_SUMMARY_ENTRY::active_sessions, ::VGA_MODE_DETAIL_ENTRY::active_sessions);
SAME_PLACE(::VGA_MODE_SUMMARY_ENTRY::partner_name, ::VGA_MODE_DETAIL_ENTRY::partner_name);
