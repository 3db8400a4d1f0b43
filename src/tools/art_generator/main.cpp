// pegora-art: draws the game's sprites and synthesises its sound effects into an asset folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ContactSheet.h"
#include "Sounds.h"
#include "VectorArt.h"
#include "Sprites.h"
#include "Wav.h"

namespace {

// Runs in one of two modes and returns 0 on success, 1 when output fails and 2 for bad arguments.
// The icon mode renders one vector drawing at nine pixel sizes and also saves it as SVG. The asset
// mode creates the sprite and sound folders, writes the sprites, then the sounds, and last an
// optional contact sheet made from the same sprites. Either mode stops at the first failure and
// leaves files already written in place.
int usage() {
    std::fprintf(stderr,
                 "usage: pegora-art <asset-dir> [--contact-sheet <png>]\n"
                 "  writes <asset-dir>/sprites/*.png and <asset-dir>/sounds/*.wav\n"
                 "       pegora-art --icons <dir> <name>\n"
                 "  writes the desktop icons <dir>/hicolor/<N>x<N>/apps/<name>.png (16 to 512 px)\n"
                 "  and <dir>/hicolor/scalable/apps/<name>.svg, from the drawing of the app icon\n");
    return 2;
}

// The hicolor sizes desktops look for, and the scalable drawing beside them.
int writeIcons(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const art::VectorDrawing drawing = art::appIconDrawing();
    std::string error;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path path = fs::path(dir) / "hicolor" / folder / "apps" / (name + ".png");
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        // The folder error is tested first, so nothing is rendered when the folder could not be
        // made. In that case error is still empty and the message shows just the path.
        if (ec || !art::writePng(art::rasterize(drawing, size), path.string(), error)) {
            std::fprintf(stderr, "pegora-art: cannot write %s %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    const fs::path svg = fs::path(dir) / "hicolor" / "scalable" / "apps" / (name + ".svg");
    std::error_code ec;
    fs::create_directories(svg.parent_path(), ec);
    std::ofstream out(svg, std::ios::binary | std::ios::trunc);
    out << art::toSvg(drawing);
    // Closing before the test flushes the buffer, so a write that fails late, as on a full disk,
    // still sets the stream's fail state.
    out.close();
    if (ec || !out) {
        std::fprintf(stderr, "pegora-art: cannot write %s\n", svg.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Recognised only as the first argument; anywhere else it reaches the loop below and ends in
    // usage.
    if (argc >= 2 && std::strcmp(argv[1], "--icons") == 0) {
        if (argc != 4 || argv[2][0] == '\0' || argv[3][0] == '\0') return usage();
        return writeIcons(argv[2], argv[3]);
    }
    std::string assetDir;
    std::string sheetPath;
    for (int i = 1; i < argc; ++i) {
        // Without a path after it, the option falls through to usage because it starts with a
        // dash. If it is repeated, the last path wins; a second asset folder is refused.
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            sheetPath = argv[++i];
        } else if (argv[i][0] != '-' && assetDir.empty()) {
            assetDir = argv[i];
        } else {
            return usage();
        }
    }
    if (assetDir.empty()) return usage();

    namespace fs = std::filesystem;
    const fs::path spriteDir = fs::path(assetDir) / "sprites";
    const fs::path soundDir = fs::path(assetDir) / "sounds";
    std::error_code ec;
    fs::create_directories(spriteDir, ec);
    // Skipped after a failure, since a second call would overwrite ec and hide the first error.
    if (!ec) fs::create_directories(soundDir, ec);
    if (ec) {
        std::fprintf(stderr, "pegora-art: cannot create folders under %s: %s\n", assetDir.c_str(), ec.message().c_str());
        return 1;
    }

    std::string error;
    // Kept in a variable because the contact sheet and the final count need the sprites again.
    const std::vector<art::Sprite> sprites = art::makeSprites();
    for (const art::Sprite& s : sprites) {
        if (!art::writePng(s.image, (spriteDir / (s.name + ".png")).string(), error)) {
            std::fprintf(stderr, "pegora-art: %s\n", error.c_str());
            return 1;
        }
    }
    for (const art::SoundClip& clip : art::makeSounds()) {
        if (!art::writeWav(clip.samples, (soundDir / (clip.name + ".wav")).string(), error)) {
            std::fprintf(stderr, "pegora-art: %s\n", error.c_str());
            return 1;
        }
    }
    // The sheet's own folder is not created here, so it must exist already unless it is one made
    // above.
    if (!sheetPath.empty() && !art::writePng(art::makeContactSheet(sprites), sheetPath, error)) {
        std::fprintf(stderr, "pegora-art: %s\n", error.c_str());
        return 1;
    }
    // The sound count is a literal that has to match the list in makeSounds.
    std::printf("pegora-art: wrote %zu sprites and 8 sounds to %s\n", sprites.size(), assetDir.c_str());
    return 0;
}
