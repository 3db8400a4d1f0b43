// Small drawn pieces the menu screens share.
#include "screens/menus/MenuPieces.h"

#include "shell/PegoraGameManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTextureManager.h"

namespace menu_pieces {

namespace {

// A pin or hint sprite in the player's chosen form (colour-blind symbols when on).
std::string pinSprite(std::string_view name) {
    // Without a hub or its texture manager the plain name itself serves as the sprite, so a piece
    // can still be built.
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub == nullptr || hub->textureManager == nullptr) return std::string(name);
    return hub->textureManager->GetPinSpriteByName(std::string(name));
}

// Whether colour-blind pins are on (-1 without a texture manager).
int colourBlindNow() {
    // The follower takes -1 as a reason to ask again next frame, which keeps a missing texture
    // manager apart from the setting being off.
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub == nullptr || hub->textureManager == nullptr) return -1;
    return hub->textureManager->ColorBlindPins ? 1 : 0;
}

// A pin image whose sprite follows the colour-blind setting.
void followSetting(engine::Image& img, std::string_view plain) {
    auto& follower = img.view().addComponent<PinSpriteFollower>();
    follower.plainSprite = std::string(plain);
}

// The centre is measured from the anchor to the middle of the square, because the pivot is {0.5,
// 0.5}.
engine::Image& spriteAt(engine::View& parent, std::string name, std::string_view sprite, engine::Vec2 anchor,
                        engine::Vec2 center, float size) {
    engine::View& v = engine::View::create(std::move(name), &parent);
    v.rect().place(anchor, {0.5f, 0.5f}, center, {size, size});
    auto& img = v.addComponent<engine::Image>();
    img.setSprite(std::string(sprite));
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    return img;
}

}  // namespace

void PinSpriteFollower::update() {
    const int now = colourBlindNow();
    // With no setting to read nothing is recorded, so the test repeats next frame. The first
    // readable setting differs from the initial -1 and sets the sprite once more even if it was
    // already right; after that only a change does.
    if (now < 0 || now == shownColourBlind_) return;
    shownColourBlind_ = now;
    if (auto* img = view().getComponent<engine::Image>()) img->setSprite(pinSprite(plainSprite));
}

engine::View& makePinInHole(engine::View& parent, std::string name, std::string_view pinSprite, engine::Vec2 center,
                            float size) {
    engine::Image& hole = spriteAt(parent, std::move(name), "PinHole", {0, 0}, center, size);
    // The parameter hides the function of the same name, hence the qualified call. The follower
    // gets the plain name, since it converts it again at each change.
    if (!pinSprite.empty())
        followSetting(spriteAt(hole.view(), "Pin", menu_pieces::pinSprite(pinSprite), {0.5f, 0.5f}, {0, 0}, size),
                      pinSprite);
    return hole.view();
}

engine::View& makeHintBlock(engine::View& parent, std::string name, const std::vector<std::string>& hintSprites,
                            engine::Vec2 center, float cell) {
    engine::View& block = engine::View::create(std::move(name), &parent);
    block.rect().place({0, 0}, {0.5f, 0.5f}, center, {cell * 2, cell * 2});
    for (std::size_t i = 0; i < hintSprites.size() && i < 4; ++i) {
        // Column is i % 2 and row is i / 2 in whole numbers, each half a cell from the block's
        // middle. With a cell of 58, entry 0 sits at (-29, 29) and entry 3 at (29, -29). Entries
        // past the fourth are not drawn.
        const float x = (static_cast<float>(i % 2) - 0.5f) * cell;
        const float y = (0.5f - static_cast<float>(i / 2)) * cell;
        // An empty position is its socket, as on a round row: plainly not a BLACK pin.
        const std::string plain = hintSprites[i] == "EMPTY" ? std::string("HintSlot") : hintSprites[i];
        followSetting(
            spriteAt(block, "Hint" + std::to_string(i), pinSprite(plain), {0.5f, 0.5f}, {x, y}, cell * 0.86f), plain);
    }
    return block;
}

engine::Image& makeSoftDisc(engine::View& parent, std::string name, engine::Color color, engine::Vec2 center,
                            float diameter) {
    engine::View& v = engine::View::create(std::move(name), &parent);
    v.rect().place({0, 0}, {0.5f, 0.5f}, center, {diameter, diameter});
    auto& img = v.addComponent<engine::Image>();
    img.setPlateShape(engine::PlateShape::Ellipse);
    img.setColor(color);
    img.setRaycastTarget(false);
    return img;
}

PageHeader makePageHeader(engine::View& root) {
    namespace theme = PegoraTheme;
    engine::View& header = theme::makeHeader("Header", &root, "");
    engine::Label* title = nullptr;
    if (engine::View* view = header.findChild("Title")) {
        // The 230 units at the left clear the back button, which ends at 48 + 170 = 218; the same
        // inset at the right keeps the title centred. Without a "Title" child the returned title
        // is null.
        view->rect().stretch(230, 8, 230, 0);
        title = view->getComponent<engine::Label>();
    }
    const engine::Vec2 backSize{170, 130};
    engine::Button& back = theme::makeButton("BackBtn", &header, "\xE2\x97\x80", theme::SecondaryStyle, backSize, 64);  // ◀
    back.view().rect().place({0, 0.5f}, {0, 0.5f}, {48, 4}, backSize);
    return {title, back};
}

}  // namespace menu_pieces
