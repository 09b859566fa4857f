// Shared by the port and link station dialogs' tests: blocks built and read
// by hand at literal offsets (never through the program's layouts), the
// check of a whole block against a list of fields, the card row of an
// implementation type, and the fixture part of the tests that drive the
// dialogs in the running program over the sample domain.
#pragma once

#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/nbtypes.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/ports/vgaptdlg.h"

namespace port_blocks {

typedef std::vector<unsigned char> Bytes;

// n bytes of a block from at; none when the block is shorter.
inline Bytes bytes(const Bytes &b, std::size_t at, std::size_t n) {
  if (at + n > b.size()) return Bytes();
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// A text as n bytes, blank padded.
inline Bytes ascii(const char *text, std::size_t n) {
  Bytes out(n, ' ');
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// A text as n bytes, zero padded.
inline Bytes zascii(const char *text, std::size_t n) {
  Bytes out(n, 0);
  for (std::size_t i = 0; i < n && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}
// Little-endian 16- and 32-bit values, and bytes as listed.
inline Bytes u16(unsigned v) { return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)}; }
inline Bytes u32(unsigned long v) {
  return Bytes{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
               static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 24) & 0xFF)};
}
inline Bytes raw(std::initializer_list<unsigned> v) {
  Bytes b;
  for (unsigned x : v) b.push_back(static_cast<unsigned char>(x));
  return b;
}
// The little-endian 16-bit value at; 0xFFFFFFFF beyond the block.
inline unsigned get16(const Bytes &b, std::size_t at) {
  return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0xFFFFFFFFu;
}

struct Field {
  std::size_t at;
  Bytes want;
  const char *what;
};
// The listed fields hold their values; every byte not listed is zero (but
// the opcode and the return codes).
inline void expect_block(const Bytes &b, const std::vector<Field> &fields, const char *where) {
  std::vector<bool> listed(b.size(), false);
  for (std::size_t i = 0; i < 2 && i < b.size(); ++i) listed[i] = true;   // the opcode
  for (std::size_t i = 4; i < 12 && i < b.size(); ++i) listed[i] = true;  // the return codes
  for (const Field &f : fields) {
    EXPECT_EQ(bytes(b, f.at, f.want.size()), f.want) << where << ": " << f.what << " at " << f.at;
    for (std::size_t i = f.at; i < f.at + f.want.size() && i < b.size(); ++i) listed[i] = true;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!listed[i]) {
      EXPECT_EQ(b[i], 0) << where << ": byte " << i;
    }
  }
}

// The index of the card row of an implementation type on this platform in
// the table the dialogs read; a failure "no <what> card row" when none.
inline NB_ULONG card_row_of(NB_USHORT impl_type, const char *what) {
  for (NB_ULONG i = 0; vga_ptdlg_card(i) != nullptr; ++i)
    if (vga_ptdlg_card(i)->impl_type == impl_type && vga_ptdlg_card(i)->platform == gvga_platform) return i;
  ADD_FAILURE() << "no " << what << " card row";
  return 0;
}

// The running program's part the port dialogs' tests share: the sample's
// central node and its ports by name, the open dialogs of a row and their
// widgets by role, a press that settles, and the blocks the node received.
class PortDialogs : public RunningProgram {
 protected:
  static VGA_NODE *central() { return node_named("central"); }
  static VGA_PORT *port(const std::string &name) {
    Bytes key = ascii(name.c_str(), 8);
    return static_cast<VGA_PORT *>(ntl_avl_find(&central()->port_tree, key.data()));
  }
  static VGA_DIALOG_DESC *dialog(NB_USHORT id) {
    std::vector<VGA_DIALOG_DESC *> open = displayed_dialogs(id);
    return open.empty() ? nullptr : open.back();
  }
  static Widget field(NB_USHORT id, const char *uid, const char *role) {
    VGA_DIALOG_DESC *d = dialog(id);
    if (d == nullptr) return nullptr;
    std::string name = std::string("*") + uid + role;
    return XtNameToWidget(d->main_widget, name.c_str());
  }
  static void press(Widget w) {
    ASSERT_NE(w, nullptr);
    app_press(w);
    app_settle();
  }
  static std::vector<Bytes> blocks(NB_USHORT opcode) {
    std::vector<Bytes> out;
    for (const nofsim::Received &r : nofsim::received())
      if (r.opcode == opcode) out.push_back(r.block);
    return out;
  }
};

}  // namespace port_blocks
