// Entry point of the pegora program: board catalogue commands, or the game.
#include <cstdio>
#include <string>

#include "app/AppMain.h"
#include "app/CatalogueCommand.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    if (isCatalogueCommand(argc, argv)) return runCatalogueCommand(argc, argv);
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "pegora: %s\n\n%s", error.c_str(), usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    return runApp(*options);
}
