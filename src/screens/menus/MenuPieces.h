// Small drawn pieces the menu screens share: pins sitting in holes, rows of hint pins, soft dots,
// a page header with its back button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/View.h"

namespace menu_pieces {

// On a pin or hint image of a menu piece: keeps its sprite in the player's chosen form, so the
// colour-blind symbols come and go the moment the setting changes (one flag test a frame).
class PinSpriteFollower final : public engine::Component {
public:
    // The sprite's plain name ("RED", "WHITE"); the image shows its form for the setting.
    std::string plainSprite;

protected:
    void update() override;

private:
    int shownColourBlind_ = -1;  // the setting the image shows: 0 off, 1 on, -1 not yet set
};

// A hole (PinHole sprite) with a pin sprite in it, `size` units square, centred at `center` of the
// parent's rectangle (anchors at the parent's bottom-left; y up). An empty pin name draws the hole
// alone. Returns the hole's view; the pin is its child "Pin". Neither takes touches.
engine::View& makePinInHole(engine::View& parent, std::string name, std::string_view pinSprite, engine::Vec2 center,
                            float size);

// Hint pins in a 2x2 block (reading order), `cell` units per pin, block centred at `center`; an
// "EMPTY" entry shows the empty position's socket (HintSlot).
engine::View& makeHintBlock(engine::View& parent, std::string name, const std::vector<std::string>& hintSprites,
                            engine::Vec2 center, float cell);

// A large soft disc (UI_CIRCLE sprite) of a colour, for background depth. Takes no touches.
engine::Image& makeSoftDisc(engine::View& parent, std::string name, engine::Color color, engine::Vec2 center,
                            float diameter);

// A page's header band across the top of `root`: its title (kept clear of the back button) and a
// back button (◀) at its left. The caller wires the title label and the button's click.
struct PageHeader {
    engine::Label* title;
    engine::Button& back;
};
PageHeader makePageHeader(engine::View& root);

}  // namespace menu_pieces
