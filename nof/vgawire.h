// Fixed-offset fields of verb control blocks and list entries.
//
// Every verb block is a wire format shared with the NOF library: multi-byte
// fields in host byte order at fixed byte offsets.  A layout is declared once
// as a struct of field aliases, e.g.
//
//   struct START_DLC_LAYOUT {
//     static constexpr std::size_t size = 20;
//     using dlc_name = VBytes<12, 8>;
//   };
//   VGA_LAYOUT_CHECK(START_DLC_LAYOUT, dlc_name);
//
// and read and written only through those aliases, so an offset exists in one
// place.  Access goes through memcpy, so no alignment is assumed.
#ifndef VGAWIRE_H
#define VGAWIRE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T, std::size_t Off>
struct VField {
  static_assert(std::is_trivially_copyable<T>::value, "wire fields are plain values");
  typedef T type;
  static constexpr std::size_t off = Off;
  static constexpr std::size_t width = sizeof(T);
  static constexpr std::size_t end = Off + sizeof(T);
  static T get(const void *block) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(block) + Off, sizeof(T));
    return value;
  }
  static void set(void *block, T value) {
    std::memcpy(static_cast<unsigned char *>(block) + Off, &value, sizeof(T));
  }
};

template <std::size_t Off>
using VU8 = VField<std::uint8_t, Off>;
template <std::size_t Off>
using VU16 = VField<std::uint16_t, Off>;
template <std::size_t Off>
using VU32 = VField<std::uint32_t, Off>;
template <std::size_t Off>
using VI32 = VField<std::int32_t, Off>;
template <std::size_t Off>
using VPtr = VField<void *, Off>;

// A run of bytes (names, keys, addresses).
template <std::size_t Off, std::size_t Len>
struct VBytes {
  static constexpr std::size_t off = Off;
  static constexpr std::size_t width = Len;
  static constexpr std::size_t end = Off + Len;
  static unsigned char *ptr(void *block) { return static_cast<unsigned char *>(block) + Off; }
  static const unsigned char *ptr(const void *block) {
    return static_cast<const unsigned char *>(block) + Off;
  }
  static void get(const void *block, void *out) { std::memcpy(out, ptr(block), Len); }
  static void set(void *block, const void *in) { std::memcpy(ptr(block), in, Len); }
  static void fill(void *block, unsigned char value) { std::memset(ptr(block), value, Len); }
};

// A big-endian 16-bit field (the lengths of TP load-information entries).
template <std::size_t Off>
struct VBE16 {
  static constexpr std::size_t off = Off;
  static constexpr std::size_t width = 2;
  static constexpr std::size_t end = Off + 2;
  static std::uint16_t get(const void *block) {
    const unsigned char *p = static_cast<const unsigned char *>(block) + Off;
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
  }
  static void set(void *block, std::uint16_t value) {
    unsigned char *p = static_cast<unsigned char *>(block) + Off;
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value & 0xFF);
  }
};

// Compile-time check that a field lies inside its layout.
#define VGA_LAYOUT_CHECK(LAYOUT, FIELD) \
  static_assert(LAYOUT::FIELD::end <= LAYOUT::size, #LAYOUT "::" #FIELD " lies outside the block")

#endif
