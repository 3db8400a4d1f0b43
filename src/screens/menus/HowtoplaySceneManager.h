// The how-to-play screen's controller: the rule pages, page buttons and indicators, closing.
#pragma once

#include "engine/Button.h"
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;
class PegoraMessageManager;
class PegoraSoundManager;
class PegoraTextureManager;
class PegoraTranslationManager;

// Runs "HowToPlay". It always opens on page 0. The page buttons are enabled or disabled, never
// hidden; closing returns to the menu, or to the board the player came from (the hub's
// OrigenBoardId). The back key acts while held, at most once per 0.5 seconds, and only closes the
// dialog when one is visible.
class HowtoplaySceneManager final : public engine::Component {
public:
    // Seconds the back key is ignored after it was handled.
    static constexpr float BACK_KEY_BLOCK_SEC = 0.5f;

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    // 0-based page on show.
    int currentPage = 0;
    // ---- Layout references ----
    // The pages, in order.
    engine::RefList<engine::View> howtoplayPages;
    // One page indicator per page, same order.
    engine::RefList<engine::Image> pinPages;
    engine::Ref<engine::Button> PrevPageBtn;
    engine::Ref<engine::Button> NextPageBtn;
    engine::Ref<engine::Label> Pg1TitleTxt;
    engine::Ref<engine::Label> Pg1BodyTxt;
    engine::Ref<engine::Label> Pg1WhiteTxt;
    engine::Ref<engine::Label> Pg1BlackTxt;
    engine::Ref<engine::Label> Pg2TitleTxt;
    engine::Ref<engine::Label> Pg2BodyTxt;
    engine::Ref<engine::Label> Pg3TitleTxt;
    engine::Ref<engine::Label> Pg3Body1Txt;
    engine::Ref<engine::Label> Pg3Body2Txt;
    // Every text label of the pages and the translation getter that fills it; the page builders
    // add theirs (the named labels above are among them).
    using TextGetter = std::string_view (PegoraTranslationManager::*)() const;
    struct PageText {
        engine::Ref<engine::Label> label;
        TextGetter text;
    };
    std::vector<PageText> pageTexts;
    // The back key was handled less than BACK_KEY_BLOCK_SEC ago.
    bool HandledEscapePress = false;

    // ---- Button handlers ----
    void OnNextPageBtnClick() { ChangeHowToPlayPage(1); }
    void OnPrevPageBtnClick() { ChangeHowToPlayPage(-1); }
    // Button sound, then the menu or the origin board's match.
    void OnCloseBtnClick();

    // The page texts in the hub's language.
    void TranslateHowToPlay();
    // Shows the current page, its indicator and the page buttons' state.
    void UpdateHowtoplayPanel();
    // Moves one page back (-1) or on (+1) unless already on the first or last page.
    void ChangeHowToPlayPage(int step);
    // Number of pages in the layout.
    int pageCount() const { return static_cast<int>(howtoplayPages.size()); }

protected:
    void awake() override;
    void update() override;

private:
    // The hub's parts this screen uses, found once on waking; none when one was missing (the
    // screen is then switched off and its buttons do nothing).
    struct HubParts {
        PegoraGameManager& hub;
        const PegoraTranslationManager& texts;
        const PegoraTextureManager& textures;
        PegoraSoundManager& sounds;
        PegoraMessageManager& messages;
    };
    // The check made once on waking: the hub's parts, the page buttons and one indicator per page.
    bool checkWiring();
    void handleBackKey();
    void resetEscapePress() { HandledEscapePress = false; }

    std::optional<HubParts> parts_;
};
