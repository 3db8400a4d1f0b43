// The hub's rating prompt: the rule, the question dialog, its answers and the store page.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "persistence/PegoraPrefsManager.h"
#include "platform/Services.h"
#include "rules/PegoraConfigConstants.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraHubComponents.h"
#include "shell/PegoraTranslationManager.h"

namespace {

// Postponements beyond this many stop lengthening the wait.
constexpr int kMaxPostponementsForWait = 3;

}  // namespace

// A run with no finished match yet stops here, before any stored rating data is read. Screens may
// call this as often as they like, because the stored rule behind it decides again each time.
void PegoraGameManager::ShowRateGameIfApplicable() {
    if (matchCount > 0) AskForRatingIfApplicable();
}

// The tests run from final to temporary: a settled question ends it at once, then the match count
// and the waiting time must both be reached. Nothing is written here, so asking has no side
// effect.
bool PegoraGameManager::isAskForRatingPending() {
    requireAwake("isAskForRatingPending");
    PegoraPrefsManager& prefs = *prefsManager;
    if (prefs.IsRatingFinished()) return false;
    const std::int64_t postponements = prefs.GetRemindMeLaterCount();
    // Each postponement raises the bar by one more full quota: with 0 postponements one quota of
    // finished matches is enough, with 2 it takes three. This factor has no cap, unlike the one
    // for the wait below.
    const std::int64_t matchesNeeded = (postponements + 1) * PegoraConfigConstants::RATING_NUMBER_OF_MATCHES_NEEDED;
    if (prefs.GetPegoraOfMatchesFinished() < matchesNeeded) return false;
    // The wait grows with the postponements but stops at three times the constant: 0 postponements
    // give no wait, 2 give double, and 5 are clamped to 3.
    const std::int64_t hoursNeeded = std::int64_t(PegoraConfigConstants::RATING_TIME_HOURS_ON_REMIND_LATER) *
                                     std::clamp<std::int64_t>(postponements, 0, kMaxPostponementsForWait);
    return prefs.GetDaysSinceLastRateTheGame() >= hoursNeeded;
}

bool PegoraGameManager::AskForRatingIfApplicable() {
    if (!isAskForRatingPending()) return false;
    if (components == nullptr || translationManager == nullptr) {
        // Nothing can show the question yet: record nothing, so it is asked once it can be.
        platform::log().error("PegoraGameManager: no dialog component; rating question not shown");
        return false;
    }
    // Reached only when the question is about to be put, so a call refused by the rule or by a
    // missing component sends no event.
    SendEvent(PegoraAnalyticsEventType::SHOW_RATE_GAME);
    components->CloseDialog();
    const PegoraTranslationManager& texts = *translationManager;
    // Both callbacks hold a bare pointer to the hub, so the dialog must not outlive it.
    components->ShowTwoButtonDialog(texts.GetRateGameTitle(), texts.GetRateGameText(), texts.GetYesString(),
                                    texts.GetNoString(), [this] { AcceptedRateGame(); },
                                    [this] { NotAcceptedRateGame(); });
    // The wait starts when the question is shown, so a player who leaves it unanswered is still
    // not asked again before the waiting time is over. The postponement count stays as it is until
    // NO is pressed.
    prefsManager->SetAskedRateTheGameNow();
    return true;
}

void PegoraGameManager::AcceptedRateGame() {
    if (components != nullptr) {
        components->PlayButtonSound();
        components->CloseDialog();
    }
    SendEvent(PegoraAnalyticsEventType::ACCEPT_RATE_GAME);
    userAcceptedToRate();
}

void PegoraGameManager::NotAcceptedRateGame() {
    if (components != nullptr) {
        components->PlayButtonSound();
        components->CloseDialog();
    }
    SendEvent(PegoraAnalyticsEventType::REFUSE_RATE_GAME);
    userAskedToRemindLaterRate();
}

// Every std::exception raised in here ends in the log and, where possible, a toast, so the button
// callback that leads here does not have to handle a store failure.
void PegoraGameManager::userAcceptedToRate() {
    try {
        requireAwake("userAcceptedToRate");
        // Stored before the page is opened: if opening fails, the question still counts as settled
        // and the rule will not let it be asked again.
        prefsManager->SetRatingFinished(true);
        openNativeStoreToRate();
    } catch (const std::exception& e) {
        platform::log().error(std::string("PegoraGameManager: store page not opened: ") + e.what());
        if (components != nullptr && translationManager != nullptr)
            components->ShowToast(translationManager->GetToastMessage(TOAST_LAUNCHING_STORE_ERROR));
    }
}

// The new time stamp replaces the one made when the dialog opened, so the wait runs from the
// answer. Going from 0 to 1 postponement doubles the matches needed and makes the first non-zero
// wait apply.
void PegoraGameManager::userAskedToRemindLaterRate() {
    requireAwake("userAskedToRemindLaterRate");
    prefsManager->SetAskedRateTheGameNow();
    prefsManager->IncrementRemindMeLater();
}

std::string PegoraGameManager::StorePageUrl(AppStoreType store, std::string_view packageId) {
    std::string url;
    switch (store) {
        case AppStoreType::STORE_GOOGLE_PLAY: url = "https://play.google.com/store/apps/details?id="; break;
        case AppStoreType::STORE_AMAZON: url = "https://www.amazon.com/gp/mas/dl/android?p="; break;
        case AppStoreType::STORE_SAMSUNG: return {};
    }
    // Package identifiers are letters, digits, '.' and '_'; anything else is percent-encoded so the
    // setting can never change the shape of the URL.
    for (unsigned char c : packageId) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            url += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the closing null: a space (0x20) becomes "%20", and
            // a two-byte UTF-8 character becomes two such groups.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            url += buf;
        }
    }
    return url;
}

void PegoraGameManager::openNativeStoreToRate() {
    // A store without a page counts as success: nothing is opened and nothing is thrown, so the
    // caller shows no error toast.
    if (CURRENT_ANDROID_STORE == AppStoreType::STORE_SAMSUNG) return;
    platform::Device* device = platform::services().device;
    if (device == nullptr) throw std::runtime_error("no device service");
    const std::string url = StorePageUrl(CURRENT_ANDROID_STORE, device->packageIdentifier());
    if (!device->openUrl(url)) throw std::runtime_error("could not open " + url);
}
