// A small Motif program for the leak check's tests.  "ours" leaks a block in
// a modify-verify callback of a text field (under the toolkit's own text
// replacement); "toolkit" refuses an insertion in that callback instead,
// and the toolkit leaks the refused text.  Both end with the test programs'
// own leak check and exit with 23 when a leak of ours is found.
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "tests/harness/leakcheck.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options() { return "leak_check_at_exit=0"; }
#endif

namespace {
void *volatile g_sink;

// The leak of ours: a block made and dropped inside a toolkit callback.
__attribute__((noinline)) void probe_leaking_callback(Widget, XtPointer, XtPointer) {
  char *block = static_cast<char *>(std::malloc(48));
  std::memset(block, 'x', 48);
  g_sink = block;
  g_sink = nullptr;
}
// A filter that refuses digits, as the program's fields do.
void probe_refusing_filter(Widget, XtPointer, XtPointer call) {
  XmTextVerifyCallbackStruct *c = static_cast<XmTextVerifyCallbackStruct *>(call);
  if (c->text && c->text->length > 0 && c->text->ptr[0] >= '0' && c->text->ptr[0] <= '9') c->doit = False;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  const bool ours = std::strcmp(argv[1], "ours") == 0;
  XtAppContext app;
  int xargc = 1;
  Widget top = XtOpenApplication(&app, "LeakProbe", nullptr, 0, &xargc, argv, nullptr,
                                 applicationShellWidgetClass, nullptr, 0);
  if (top == nullptr) return 3;
  Widget text = XmCreateTextField(top, const_cast<char *>("text"), nullptr, 0);
  XtManageChild(text);
  XtAddCallback(text, XmNmodifyVerifyCallback, ours ? probe_leaking_callback : probe_refusing_filter, nullptr);
  XtRealizeWidget(top);
  XmTextFieldReplace(text, 0, 0, const_cast<char *>("abc"));
  // The toolkit keeps the text of an insertion its callback refused.
  XmTextFieldInsert(text, 0, const_cast<char *>("1"));
  while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  const int found = leak_check_now(argv[2]);
  return found > 0 ? 23 : 0;
}
