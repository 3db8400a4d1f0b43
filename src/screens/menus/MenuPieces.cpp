// Small drawn pieces the menu screens share.
#include "screens/menus/MenuPieces.h"

#include "shell/PegoraGameManager.h"
#include "shell/PegoraTextureManager.h"

namespace menu_pieces {

namespace {

// A pin or hint sprite in the player's chosen form (colour-blind symbols when on).
std::string pinSprite(std::string_view name) {
    // Without a hub or its textures the plain name is used as the sprite, so a piece can still be
    // built.
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub == nullptr || hub->textureManager == nullptr) return std::string(name);
    return hub->textureManager->GetPinSpriteByName(std::string(name));
}

engine::Image& spriteAt(engine::View& parent, std::string name, std::string_view sprite, engine::Vec2 anchor,
                        engine::Vec2 center, float size) {
    engine::View& v = engine::View::create(std::move(name), &parent);
    // The pivot is the middle of the piece, so center gives the offset of its midpoint from the
    // anchor.
    v.rect().place(anchor, {0.5f, 0.5f}, center, {size, size});
    auto& img = v.addComponent<engine::Image>();
    img.setSprite(std::string(sprite));
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    return img;
}

}  // namespace

engine::View& makePinInHole(engine::View& parent, std::string name, std::string_view pinSprite, engine::Vec2 center,
                            float size) {
    engine::Image& hole = spriteAt(parent, std::move(name), "PinHole", {0, 0}, center, size);
    // The parameter hides the helper of the same name, hence the qualified call. The pin is
    // anchored to the middle of the hole and has the same size.
    if (!pinSprite.empty()) spriteAt(hole.view(), "Pin", menu_pieces::pinSprite(pinSprite), {0.5f, 0.5f}, {0, 0}, size);
    return hole.view();
}

engine::View& makeHintBlock(engine::View& parent, std::string name, const std::vector<std::string>& hintSprites,
                            engine::Vec2 center, float cell) {
    engine::View& block = engine::View::create(std::move(name), &parent);
    block.rect().place({0, 0}, {0.5f, 0.5f}, center, {cell * 2, cell * 2});
    // Hints past the fourth are ignored; with fewer, the remaining cells stay bare and the block
    // keeps its size.
    for (std::size_t i = 0; i < hintSprites.size() && i < 4; ++i) {
        // With cell 10, index 1 lands at (5, 5), upper right, and index 2 at (-5, -5), lower left.
        const float x = (static_cast<float>(i % 2) - 0.5f) * cell;
        const float y = (0.5f - static_cast<float>(i / 2)) * cell;
        // At 0.86 of the cell, neighbouring pins keep a gap of 0.14 cell.
        spriteAt(block, "Hint" + std::to_string(i), pinSprite(hintSprites[i]), {0.5f, 0.5f}, {x, y}, cell * 0.86f);
    }
    return block;
}

engine::Image& makeSoftDisc(engine::View& parent, std::string name, engine::Color color, engine::Vec2 center,
                            float diameter) {
    engine::View& v = engine::View::create(std::move(name), &parent);
    v.rect().place({0, 0}, {0.5f, 0.5f}, center, {diameter, diameter});
    auto& img = v.addComponent<engine::Image>();
    // Equal sides make the ellipse a circle; no sprite is set here.
    img.setPlateShape(engine::PlateShape::Ellipse);
    img.setColor(color);
    img.setRaycastTarget(false);
    return img;
}

}  // namespace menu_pieces
