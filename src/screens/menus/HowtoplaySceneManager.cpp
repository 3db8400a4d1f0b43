// The how-to-play screen's controller.
#include "screens/menus/HowtoplaySceneManager.h"

#include <string>

#include "engine/Input.h"
#include "platform/Services.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraWakeCheck.h"

// Runs the rule pages. Waking checks the hub and the layout once and keeps references to the hub's
// parts in parts_; the page and close handlers return early while that is empty. A page change
// moves currentPage and then redraws all pages, indicators and buttons from it. The back key is
// polled on each update and either closes a visible dialog or takes the same path as the close
// button.
bool HowtoplaySceneManager::checkWiring() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) {
        platform::log().error("HowtoplaySceneManager: no hub; the persistent objects must be built first");
        return false;
    }
    PegoraWakeCheck check("HowtoplaySceneManager");
    check.need(pegoraGame->translationManager != nullptr, "the hub's translationManager");
    check.need(pegoraGame->textureManager != nullptr, "the hub's textureManager");
    check.need(pegoraGame->soundManager != nullptr, "the hub's soundManager");
    check.need(pegoraGame->messageManager != nullptr, "the hub's messageManager");
    check.need(PrevPageBtn && NextPageBtn, "a page button");
    // The redraw uses one index for both lists, so unequal lengths would read past the end of
    // pinPages.
    check.need(pinPages.size() == howtoplayPages.size(), "a page indicator");
    if (!check.complete()) return false;
    // Filled only once the check is complete, because building it dereferences the hub's pointers.
    parts_.emplace(HubParts{*pegoraGame, *pegoraGame->translationManager, *pegoraGame->textureManager,
                            *pegoraGame->soundManager, *pegoraGame->messageManager});
    return true;
}

void HowtoplaySceneManager::awake() {
    if (!checkWiring()) {
        PegoraWakeCheck("HowtoplaySceneManager").reportSwitchedOff("how-to-play");
        setEnabled(false);
        return;
    }
    currentPage = 0;
    TranslateHowToPlay();
    UpdateHowtoplayPanel();
}

void HowtoplaySceneManager::update() { handleBackKey(); }

void HowtoplaySceneManager::TranslateHowToPlay() {
    if (!parts_) return;
    const PegoraTranslationManager& texts = parts_->texts;
    // Each entry holds a pointer to a getter of the translation manager, called here on the hub's
    // instance.
    for (const PageText& t : pageTexts)
        if (t.label) t.label->setText(std::string((texts.*t.text)()));
}

void HowtoplaySceneManager::UpdateHowtoplayPanel() {
    if (!parts_) return;
    const bool last = currentPage >= pageCount() - 1;
    PrevPageBtn->setInteractable(currentPage != 0);
    NextPageBtn->setInteractable(currentPage == 0 || !last);
    const PegoraTextureManager& textures = parts_->textures;
    for (std::size_t i = 0; i < howtoplayPages.size(); ++i) {
        const bool current = static_cast<int>(i) == currentPage;
        if (engine::View* page = howtoplayPages[i]) page->setActive(current);
        if (engine::Image* indicator = pinPages[i])
            indicator->setSprite(current ? textures.GetHowtoplayPgPin(static_cast<int>(i)) : textures.howtoplayEmptyPinSprite);
    }
}

void HowtoplaySceneManager::ChangeHowToPlayPage(int step) {
    if (!parts_) return;
    if (step == -1 && currentPage == 0) return;
    if (step == 1 && currentPage >= pageCount() - 1) return;
    // Larger jumps are dropped, since the two tests above guard the ends for single steps only.
    if (step != -1 && step != 1) return;
    currentPage += step;
    UpdateHowtoplayPanel();
}

void HowtoplaySceneManager::OnCloseBtnClick() {
    if (!parts_) return;
    parts_->sounds.playSound(parts_->sounds.soundBtnPress);
    parts_->hub.CloseHowToPlay();
}

void HowtoplaySceneManager::handleBackKey() {
    // backKey stays true while the key is held, so the flag is what keeps one long press from
    // acting on every frame.
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (!parts_->hub.TryHandleEscapePress()) return;
    // Set only after the hub has accepted the press; a refused one leaves the flag clear and is
    // tried again on the next frame while the key is held.
    HandledEscapePress = true;
    invoke(&HowtoplaySceneManager::resetEscapePress, BACK_KEY_BLOCK_SEC);
    if (parts_->messages.HasVisibleDialog()) {
        parts_->messages.CloseDialog();
        return;
    }
    OnCloseBtnClick();
}
