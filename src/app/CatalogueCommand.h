// The board catalogue commands of the pegora program: generate, show, count, verify.
#pragma once

#include <iosfwd>

// Runs `pegora <subcommand> ...` with argv[0] the program and argv[1] the subcommand
// ("generate", "show", "count", "verify", "help" or "--help"). Installs the real platform
// services it needs for the duration of the call. Returns 0 on success, 1 when the command
// failed (generation cancelled, board missing, catalogue faults), 2 on a usage error.
int runCatalogueCommand(int argc, char** argv);

// The same, writing normal output (and the generator's log lines) to `out` and messages and
// error log lines to `err`. Restores the previously installed services before it returns.
int runCatalogueCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// Whether argv[1] names one of the catalogue subcommands (or is "help", the tool's help form), so a
// main() can dispatch to runCatalogueCommand and otherwise start the game.
bool isCatalogueCommand(int argc, char** argv);
