// The start-up baseline: the least a Motif program does to put a window on
// the screen.  One top-level shell holding one drawing area of the size
// given, realised; no UID file, no resources of its own, no other widget.
//
//   minimal_motif WIDTH HEIGHT
//
// It runs in the locale (XtSetLanguageProc), as the program does, and then
// waits in the main loop until it is ended.
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 3 || std::atoi(argv[1]) <= 0 || std::atoi(argv[2]) <= 0) {
    std::fputs("usage: minimal_motif WIDTH HEIGHT\n", stderr);
    return 2;
  }
  const Dimension width = static_cast<Dimension>(std::atoi(argv[1]));
  const Dimension height = static_cast<Dimension>(std::atoi(argv[2]));
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtAppContext app;
  int xargc = 1;
  Widget top = XtAppInitialize(&app, "MinimalMotif", nullptr, 0, &xargc, argv, nullptr, nullptr, 0);
  Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, top, XmNwidth, width, XmNheight, height,
                                        nullptr);
  (void)area;
  XtRealizeWidget(top);
  XtAppMainLoop(app);
  return 0;
}
