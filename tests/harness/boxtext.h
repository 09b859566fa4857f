// The text of a catalog message as a message box shows it.
#ifndef BOXTEXT_H
#define BOXTEXT_H

#include <cstdarg>
#include <string>

#include "platform/base/nba.h"
#include "vga/frame/vgafrm.h"

// The catalog message with its values, formatted and broken into lines as
// the dialog manager does for a box (a line feed where a line breaks).
inline std::string box_text(NB_USHORT message, const char *kinds, ...) {
  char text[1024];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  va_end(args);
  vga_wrap_text(text, 72);
  return text;
}

#endif
