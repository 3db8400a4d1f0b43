// Layout builder of the statistics screen.
#pragma once

// Builds "StatisticsScene": header with the title and a back button, one card per level (boards
// finished, at or under par, total and average rounds, best and average time, par streak and best
// par streak), the online record, and the free-play card (FreePlayStatisticsControl), run by
// StatisticsSceneManager.
void BuildStatisticsScene();
