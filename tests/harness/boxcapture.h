// Message boxes without an X display: a stand-in main dialog that is
// "displayed" while a gesture is in progress, so every box asked for over it
// waits in its queue, where a test reads its kind, help key and text.
#ifndef BOXCAPTURE_H
#define BOXCAPTURE_H

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/boxtext.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"

struct ShownBox {
  NB_ULONG type;
  std::string help_key;
  std::string text;  // as the box shows it: a line feed where a line breaks
};

class BoxCapture {
 public:
  BoxCapture() {
    desc_.displayed = 1;
    saved_main_ = gvga_main_dialog;
    gvga_main_dialog = &desc_;
    ++gvga_modal_firewall_count;
  }
  ~BoxCapture() {
    take();
    --gvga_modal_firewall_count;
    gvga_main_dialog = saved_main_;
  }
  // The boxes asked for since the last call, oldest first (read through the
  // dialog manager, then let go).
  std::vector<ShownBox> take() {
    std::vector<ShownBox> out;
    VGA_BOX_CONTENT c;
    for (NB_USHORT position = 1; vga_read_modal_dialog(&desc_, position, &c); ++position) {
      out.push_back(ShownBox{c.type, c.help_key ? c.help_key : "", c.text});
    }
    vga_free_modal_dialog(&desc_);
    return out;
  }
  VGA_DIALOG_DESC *desc() { return &desc_; }

 private:
  VGA_DIALOG_DESC desc_{};
  VGA_DIALOG_DESC *saved_main_;
};

#endif
