// Message boxes without an X display: a stand-in main dialog that is
// "displayed" while a gesture is in progress, so every box asked for over it
// waits in its queue, where a test reads its kind, help key and text.
#ifndef BOXCAPTURE_H
#define BOXCAPTURE_H

#include <Xm/Xm.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"

struct ShownBox {
  NB_ULONG type;
  std::string help_key;
  std::string text;
};

// The queued request as the dialog manager files it (vga/vgadgutl.cpp).
struct CapturedRequest {
  NBA_Q_LINK link;
  NB_ULONG type;
  VGA_DIALOG_DESC *desc;
  XmString text;
  const char *help_key;
  void *proc;
  NB_ULONG value;
  NB_USHORT ok_to_all;
  NB_USHORT no;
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
  // The boxes asked for since the last call, oldest first.
  std::vector<ShownBox> take() {
    std::vector<ShownBox> out;
    while (void *p = nba_get_q_head(&desc_.modal_dlg.waiting)) {
      CapturedRequest *r = static_cast<CapturedRequest *>(p);
      char *text = static_cast<char *>(
          XmStringUnparse(r->text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
      out.push_back(ShownBox{r->type, r->help_key ? r->help_key : "", text ? text : ""});
      XtFree(text);
      XmStringFree(r->text);
      std::free(r);
    }
    return out;
  }
  VGA_DIALOG_DESC *desc() { return &desc_; }

 private:
  VGA_DIALOG_DESC desc_{};
  VGA_DIALOG_DESC *saved_main_;
};

// The text of a catalog message as a box shows it, without its line breaks
// (the box's text is read back without them).
inline std::string box_text(NB_USHORT message, const char *kinds, ...) {
  char text[1024];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  va_end(args);
  vga_wrap_text(text, 72);
  std::string out;
  for (const char *p = text; *p; ++p) {
    if (*p != '\n') out += *p;
  }
  return out;
}

#endif
