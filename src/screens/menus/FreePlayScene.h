// Layout builder of the free-play settings screen.
#pragma once

// Builds "FreePlayScene": header with the title and a back button, five stepper rows (code length,
// colours, repeated colours, empty holes, round limit), a strip of the colours in play, the game
// in progress with its CONTINUE button, and NEW GAME; run by FreePlaySceneManager.
void BuildFreePlayScene();
