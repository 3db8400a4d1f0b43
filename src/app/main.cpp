// Entry point of the pegora program: board catalogue commands, or the game.
#include <cstdio>
#include <string>

#include "app/AppMain.h"
#include "app/CatalogueCommand.h"
#include "app/CommandLine.h"
#include "app/Options.h"

// The exit code is 2 for bad options, 0 after help or version text, and otherwise whatever the
// chosen command or the game returns.
int main(int argc, char** argv) {
    // Tested first, so catalogue arguments never reach the option parser.
    if (isCatalogueCommand(argc, argv)) return runCatalogueCommand(argc, argv);
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fputs(usageErrorText("pegora", error).c_str(), stderr);
        return 2;
    }
    // Help wins when version is requested as well.
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(versionText("pegora").c_str(), stdout);
        return 0;
    }
    return runApp(*options);
}
