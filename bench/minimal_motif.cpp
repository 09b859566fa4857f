// The start-up baseline: a minimal Motif program that opens one UID
// hierarchy, fetches one dialog from it (the domain window's layout, the
// program's first window) and shows it.
//
//   minimal_motif UID_FILE [LAYOUT_NAME]
#include <Mrm/MrmPublic.h>
#include <Xm/Xm.h>

#include <cstdio>

namespace {
// Layout callbacks are not registered here: Mrm's warnings about them are
// not the baseline's work to print.
void quiet(String) {}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: minimal_motif UID_FILE [LAYOUT_NAME]\n", stderr);
    return 2;
  }
  const char *file = argv[1];
  char *layout = const_cast<char *>(argc > 2 ? argv[2] : "sysw");
  MrmInitialize();
  XtAppContext app;
  int xargc = 1;
  Widget top = XtAppInitialize(&app, "MinimalMotif", nullptr, 0, &xargc, argv, nullptr, nullptr, 0);
  XtAppSetWarningHandler(app, quiet);
  MrmHierarchy hierarchy;
  if (MrmOpenHierarchyPerDisplay(XtDisplay(top), 1, &file, nullptr, &hierarchy) != MrmSUCCESS) {
    std::fprintf(stderr, "minimal_motif: cannot open %s\n", file);
    return 1;
  }
  Widget dialog = nullptr;
  MrmType cls;
  if (MrmFetchWidget(hierarchy, layout, top, &dialog, &cls) != MrmSUCCESS || dialog == nullptr) {
    std::fprintf(stderr, "minimal_motif: no layout %s\n", layout);
    return 1;
  }
  XtManageChild(dialog);
  XtRealizeWidget(top);
  XtAppMainLoop(app);
  return 0;
}
