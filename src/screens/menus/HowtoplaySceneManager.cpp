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

void HowtoplaySceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) platform::log().error("HowtoplaySceneManager: no hub; the persistent objects must be built first");
    currentPage = 0;
    TranslateHowToPlay();
    UpdateHowtoplayPanel();
}

void HowtoplaySceneManager::update() { handleBackKey(); }

void HowtoplaySceneManager::TranslateHowToPlay() {
    if (pegoraGame == nullptr || pegoraGame->translationManager == nullptr) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    for (const PageText& t : pageTexts)
        if (t.label) t.label->setText(std::string((texts.*t.text)()));
}

void HowtoplaySceneManager::UpdateHowtoplayPanel() {
    const bool last = currentPage >= pageCount() - 1;
    if (PrevPageBtn) PrevPageBtn->setInteractable(currentPage != 0);
    if (NextPageBtn) NextPageBtn->setInteractable(currentPage == 0 || !last);
    const PegoraTextureManager* textures = pegoraGame != nullptr ? pegoraGame->textureManager : nullptr;
    for (std::size_t i = 0; i < howtoplayPages.size(); ++i) {
        const bool current = static_cast<int>(i) == currentPage;
        if (engine::View* page = howtoplayPages[i]) page->setActive(current);
        engine::Image* indicator = pinPages[i];
        if (indicator == nullptr || textures == nullptr) continue;
        indicator->setSprite(current ? textures->GetHowtoplayPgPin(static_cast<int>(i))
                                     : textures->howtoplayEmptyPinSprite);
    }
}

void HowtoplaySceneManager::ChangeHowToPlayPage(int step) {
    if (step == -1 && currentPage == 0) return;
    if (step == 1 && currentPage >= pageCount() - 1) return;
    if (step != -1 && step != 1) return;
    currentPage += step;
    UpdateHowtoplayPanel();
}

void HowtoplaySceneManager::OnCloseBtnClick() {
    if (pegoraGame == nullptr) return;
    if (pegoraGame->soundManager != nullptr) pegoraGame->soundManager->playSound(pegoraGame->soundManager->soundBtnPress);
    pegoraGame->CloseHowToPlay();
}

void HowtoplaySceneManager::handleBackKey() {
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (pegoraGame != nullptr && !pegoraGame->TryHandleEscapePress()) return;
    HandledEscapePress = true;
    invoke(&HowtoplaySceneManager::resetEscapePress, BACK_KEY_BLOCK_SEC);
    PegoraMessageManager* messages = pegoraGame != nullptr ? pegoraGame->messageManager : nullptr;
    if (messages != nullptr && messages->HasVisibleDialog()) {
        messages->CloseDialog();
        return;
    }
    OnCloseBtnClick();
}
