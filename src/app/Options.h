// Command-line options of the pegora program (the game; catalogue commands are parsed elsewhere).
#pragma once

#include <optional>
#include <string>

// What the user asked for on the command line.
struct AppOptions {
    std::string dataDir;      // "" means the platform's default data folder
    std::string language;     // "" means the device language
    int width = 540;          // window (or headless image) size in pixels
    int height = 960;
    std::string serverUrl;    // "" means the built-in match server URL
    std::string assetDir;     // "" means $PEGORA_ASSETS, else the packaged assets found from the program
    std::string legacyDatabaseDir;  // other folder searched for the older edition's database ("" none)
    bool headless = false;    // no window: software rendering, virtual clock
    bool automation = false;  // headless, driven by JSON commands on stdin
    bool generator = false;   // open the board generator screen first
    bool testScreen = false;  // open the engine test screen instead of the game
    bool startupProbe = false;  // quit once the first frame is drawn, printing how long it took
    std::string screenshotPath;  // with the probe: the first drawn frame is saved here as PNG
    bool help = false;
    bool version = false;     // print the version and exit
};

// Parses argv[1..]. Returns the options, or none with error set (unknown option, missing or bad
// value). "--automation" implies "--headless".
std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error);

// The usage text printed by --help and after a usage error.
std::string usageText();
