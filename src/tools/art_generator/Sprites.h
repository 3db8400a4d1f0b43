// The list of every sprite the game uses, drawn on demand.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// One finished sprite and the size (in pixels) it is typically shown at on a
// phone screen, used only to lay out the contact sheet.
struct Sprite {
    std::string name;
    Canvas image;
    int shownWidth;
    int shownHeight;
};

// Every sprite: pins by colour code, hint pins, holes, marks, page indicators,
// end-of-match and board-tile pictures, generic UI pieces and the app icon.
std::vector<Sprite> makeSprites();

// Pins, hint pins, holes and page indicators.
void addPinSprites(std::vector<Sprite>& out);
// Trophy, star, hand, solution cover and the yes/no marks.
void addBadgeSprites(std::vector<Sprite>& out);
// Empty picture, panel, button, circle and the app icon.
void addUiSprites(std::vector<Sprite>& out);

}  // namespace art
