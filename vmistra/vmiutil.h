// Helpers of the Mistra transport: IPv4 addresses and masks, mapping an IP
// address to an LU name through a template, checking the Mistra definition
// verbs, and converting between blank-padded EBCDIC fields and local strings.
#ifndef VMIUTIL_H
#define VMIUTIL_H

#include "platform/base/nbtypes.h"
#include "nof/vgawire.h"

#define NAP_IPV4_ADDRESS 0
#define VMI_IP_ADDRESS_SIZE 24
#define VMI_LU_NAME_SIZE 19  // length-prefixed LU name
#define VMI_DEF_DATA_SIZE 296

// The 24-byte IP address record: family, then the octets in network order.
struct VMI_IP_ADDRESS {
  static constexpr std::size_t size = VMI_IP_ADDRESS_SIZE;
  using family = VU8<0>;
  using octets = VBytes<1, 4>;
};
VGA_LAYOUT_CHECK(VMI_IP_ADDRESS, family);
VGA_LAYOUT_CHECK(VMI_IP_ADDRESS, octets);

// The Mistra APPC-over-IP defaults verb, as far as its check reads it.
struct VMI_PLENNETS_DEFAULTS {
  static constexpr std::size_t size = 112;
  using local_ip_address = VBytes<12, VMI_IP_ADDRESS_SIZE>;
  using local_subnet_mask = VBytes<36, VMI_IP_ADDRESS_SIZE>;
  using lu_template = VBytes<60, 8>;
  using lu_map_mask = VBytes<68, VMI_IP_ADDRESS_SIZE>;
  using name = VBytes<92, 8>;
  using value_100 = VU32<100>;
  using value_104 = VU32<104>;
  using value_108 = VU32<108>;
};
VGA_LAYOUT_CHECK(VMI_PLENNETS_DEFAULTS, value_108);
VGA_LAYOUT_CHECK(VMI_PLENNETS_DEFAULTS, name);

// The Mistra IP address map verb, as far as its check reads it.
struct VMI_IP_ADDRESS_MAP {
  static constexpr std::size_t size = 92;
  using ip_address = VBytes<28, VMI_IP_ADDRESS_SIZE>;
  using lu_map_mask = VBytes<52, VMI_IP_ADDRESS_SIZE>;
  using lu_template = VBytes<76, 8>;
  using lu_name = VBytes<84, 8>;
};
VGA_LAYOUT_CHECK(VMI_IP_ADDRESS_MAP, lu_name);

// Secondary return codes of the definition checks (primary 0x0100).
enum : NB_ULONG {
  VMI_RC_LOCAL_ADDRESS = 0x17FF0000,
  VMI_RC_LU_MAP_MASK = 0x18FF0000,
  VMI_RC_TEMPLATE = 0x19FF0000,
  VMI_RC_LU_NAME = 0x1AFF0000,
  VMI_RC_VALUE_100 = 0x1CFF0000,
  VMI_RC_VALUE_104 = 0x1DFF0000,
  VMI_RC_VALUE_108 = 0x1EFF0000,
  VMI_RC_SUBNET_MASK = 0x1FFF0000,
  VMI_RC_NAME = 0x15020000,
};

extern const char vmi_wildcard_alphabet[40];

NB_USHORT vmi_check_domain_name(const char *text);
NB_USHORT vmi_check_mask(NB_ULONG mask);
NB_USHORT vmi_check_mask_address(const unsigned char *mask_octets, const unsigned char *address_octets);
void vmi_make_default_mask(const void *ip_address, unsigned char *mask_octets);
NB_USHORT vmi_compute_mask_num(const void *mask);
void vmi_make_ip_address(NB_ULONG value, void *address);
NB_ULONG vmi_make_ip_ulong(const void *address);
char *vmi_ip_to_string(const void *ip_address, char *text);  // text: at least 16 bytes
int ip_2_lu(const char *lu_template, char *name, const unsigned char *address, const unsigned char *mask);
NB_USHORT vmi_validate_lu_map_template(const unsigned char *ebcdic_template, NB_ULONG mask);
NB_USHORT vmi_validate_mistra_plennets_defaults(void *vcb);
NB_USHORT vmi_validate_mistra_ip_address_map(void *vcb);
NB_USHORT vmi_create_lu_name(const unsigned char *name, const unsigned char *network_id, unsigned char *result);
NB_USHORT vmi_create_lu_name_fq(const unsigned char *fq_name, unsigned char *result);
void vmi_create_def_data(const unsigned char *ebcdic_name, unsigned char *block);
void vmi_ebcdic_to_ascii(char *text, const unsigned char *field, NB_USHORT length);
void vmi_ascii_to_ebcdic(const char *text, unsigned char *field, NB_USHORT length);

#endif
