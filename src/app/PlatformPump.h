// The view that hands platform completions (HTTP replies, audio release) to the game each frame.
#pragma once

// Makes the persistent "PlatformServices" view with its pumps (see PlatformPump.cpp).
void installPlatformPump();
