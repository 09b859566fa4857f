// The start-up baseline: a minimal Motif program that opens one UID
// hierarchy, fetches one dialog from it (the domain window's layout, the
// program's first window) and shows it.
//
//   minimal_motif LAYOUT_NAME UID_FILE...
//
// The hierarchy is the UID files given (the program's opens its dialog
// layouts with their icons).
#include <Mrm/MrmPublic.h>
#include <Xm/Xm.h>

#include <cstdio>

namespace {
// Layout callbacks are not registered here: Mrm's warnings about them are
// not the baseline's work to print.
void quiet(String) {}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fputs("usage: minimal_motif LAYOUT_NAME UID_FILE...\n", stderr);
    return 2;
  }
  char *layout = argv[1];
  const char **files = const_cast<const char **>(argv + 2);
  // In the locale, as the program runs (its messages and text fields use it).
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  MrmInitialize();
  XtAppContext app;
  int xargc = 1;
  Widget top = XtAppInitialize(&app, "MinimalMotif", nullptr, 0, &xargc, argv, nullptr, nullptr, 0);
  XtAppSetWarningHandler(app, quiet);
  MrmHierarchy hierarchy;
  if (MrmOpenHierarchyPerDisplay(XtDisplay(top), static_cast<MrmCount>(argc - 2), files, nullptr, &hierarchy) !=
      MrmSUCCESS) {
    std::fprintf(stderr, "minimal_motif: cannot open %s\n", files[0]);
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
  // A call into the Motif library itself, so that the linker keeps it (and
  // its shells) ahead of the toolkit's.
  XmUpdateDisplay(top);
  XtAppMainLoop(app);
  return 0;
}
