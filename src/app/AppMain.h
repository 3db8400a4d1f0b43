// Runs the game: services, backend (SDL window or headless image), engine, first screen, loop.
#pragma once

#include "app/Options.h"

// Runs the game with the options until the user quits (or automation says "quit"). Returns the
// process exit code: 0 on a normal end, 1 when the run could not start.
int runApp(const AppOptions& options);
