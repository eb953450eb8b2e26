// tamblo-icon-png: writes the program's compiled icon as PNG files for the
// desktop's icon theme, so the menu shows the same pictures as the window.
//
//   tamblo-icon-png SIZE OUT.png [SIZE OUT.png...]
//
// Each SIZE must match one image of the icon exactly (16 to 256); the
// pictures are not scaled.
#include <cstdio>
#include <cstdlib>

#include "PngWriter.h"
#include "ResourceTable.h"
#include "Resources.h"
#include "resource.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: tamblo-icon-png SIZE OUT.png [SIZE OUT.png...]\n");
    return 2;
  }
  const platform::IconResource* icon = platform::FindIconResource(IDI_MAIN);
  if (!icon) {
    std::fprintf(stderr, "tamblo-icon-png: the program has no icon %d\n", IDI_MAIN);
    return 1;
  }
  for (int arg = 1; arg + 1 < argc; arg += 2) {
    const int size = std::atoi(argv[arg]);
    const platform::IconImage* match = nullptr;
    for (size_t i = 0; i < icon->imageCount; ++i) {
      if (icon->images[i].width == size && icon->images[i].height == size) match = &icon->images[i];
    }
    if (!match) {
      std::fprintf(stderr, "tamblo-icon-png: the icon has no %dx%d image\n", size, size);
      return 1;
    }
    if (!WritePng(argv[arg + 1], match->rgba, match->width, match->height)) {
      std::fprintf(stderr, "tamblo-icon-png: cannot write %s\n", argv[arg + 1]);
      return 1;
    }
  }
  return 0;
}
