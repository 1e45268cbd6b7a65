// dewlane-assetgen: draws the game's pictures and synthesises its sounds.
//   dewlane-assetgen DATA_DIR OUT_DIR [--list | --zoom PATH K FILE]
// writes every asset of the catalog under OUT_DIR (OUT_DIR/Assets/...),
// touching only files whose bytes changed; --list prints the paths instead;
// --zoom writes one picture enlarged K times to FILE (for looking at it).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/files.h"
#include "tools/assetgen/units.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dewlane-assetgen DATA_DIR OUT_DIR [--list]\n");
        return 2;
    }
    assetgen::Tables tables;
    std::string why;
    if (!tables.load(argv[1], &why)) {
        std::fprintf(stderr, "[assetgen] %s\n", why.c_str());
        return 1;
    }
    const assetgen::Catalog cat = assetgen::build_catalog(tables);
    if (argc > 3 && std::string(argv[3]) == "--list") {
        for (const auto& entry : cat.images())
            std::printf("%s.png\n", entry.first.c_str());
        for (const auto& entry : cat.sounds())
            std::printf("%s.wav\n", entry.first.c_str());
        return 0;
    }
    if (argc > 6 && std::string(argv[3]) == "--zoom") {
        if (!cat.has_image(argv[4])) {
            std::fprintf(stderr, "[assetgen] no picture \"%s\"\n", argv[4]);
            return 1;
        }
        const assetgen::Canvas big = assetgen::enlarge(cat.draw(argv[4]), std::atoi(argv[5]));
        return assetgen::write_if_changed(argv[6], assetgen::encode_png(big)) ==
                       assetgen::WriteResult::Failed
                   ? 1
                   : 0;
    }
    const assetgen::WriteSummary s = assetgen::write_catalog(cat, argv[2]);
    for (const std::string& e : s.errors)
        std::fprintf(stderr, "[assetgen] %s\n", e.c_str());
    std::printf("[assetgen] %d written, %d unchanged, %d failed\n", s.written, s.unchanged,
                s.failed);
    return s.failed ? 1 : 0;
}
