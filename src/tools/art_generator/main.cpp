// pegora-art: draws the game's sprites and synthesises its sound effects into an asset folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ContactSheet.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Wav.h"

namespace {

// Turns the command line into an asset folder: it checks the arguments, creates the two
// subfolders, then writes the sprites, the sounds and, if asked for, the contact sheet. The sprite
// list stays alive to the end because the sheet is made from the same pictures. The first failure
// ends the run with exit code 1 and leaves files already written in place; wrong arguments give 2.
int usage() {
    std::fprintf(stderr,
                 "usage: pegora-art <asset-dir> [--contact-sheet <png>]\n"
                 "  writes <asset-dir>/sprites/*.png and <asset-dir>/sounds/*.wav\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assetDir;
    std::string sheetPath;
    for (int i = 1; i < argc; ++i) {
        // A trailing --contact-sheet without a path fails this test, is refused as a folder
        // because of its dash, and so ends in the usage text.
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
    // Skipped after a failure so that ec still holds the first error. The return value is no use
    // here, as it is also false for a folder that already exists.
    if (!ec) fs::create_directories(soundDir, ec);
    if (ec) {
        std::fprintf(stderr, "pegora-art: cannot create folders under %s: %s\n", assetDir.c_str(), ec.message().c_str());
        return 1;
    }

    std::string error;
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
    if (!sheetPath.empty() && !art::writePng(art::makeContactSheet(sprites), sheetPath, error)) {
        std::fprintf(stderr, "pegora-art: %s\n", error.c_str());
        return 1;
    }
    std::printf("pegora-art: wrote %zu sprites and 8 sounds to %s\n", sprites.size(), assetDir.c_str());
    return 0;
}
