// One generator step, chosen at build time: the build runs each step only when
// its own program changed.
#include <cstdio>
#include <exception>
#include <string>

#include "Generators.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR [OUT]\n", argv[0]);
        return 2;
    }
    try {
        const assetgen::fs::path dir = argv[1];
#if defined(DORANIK_GEN_CONTACT_SHEET)
        if (argc < 3) return 2;
        assetgen::writeContactSheet(dir, argv[2]);
#else
        assetgen::DORANIK_GEN_STEP(dir);
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
