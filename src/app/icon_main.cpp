// taxi-icon: writes the game's icon as a PNG, for the build's install step.
//   taxi-icon FILE [SIDE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppIcon.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: taxi-icon FILE [SIDE]\n");
        return 2;
    }
    const int side = argc == 3 ? std::atoi(argv[2]) : 256;
    if (side < 16 || side > 1024) {
        std::fprintf(stderr, "taxi-icon: SIDE is 16 to 1024\n");
        return 2;
    }
    if (!taxi::appIcon(side).writePng(argv[1])) {
        std::fprintf(stderr, "taxi-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
