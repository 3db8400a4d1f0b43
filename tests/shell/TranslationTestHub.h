// A real hub on in-memory platform services, with setters for the state the texts depend on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraTranslationManager.h"

// Owns the memory services it installs and restores the previous ones when destroyed. The hub is
// made and woken as the app does, so the language comes from the device on creation.
class TranslationTestHub {
public:
    TranslationTestHub() : saved_(platform::services()) {
        auto& s = platform::services();
        s.device = &device_;
        s.log = &log_;
        s.prefs = &prefs_;
        makeHub();
    }
    ~TranslationTestHub() {
        hub_.reset();
        platform::services() = saved_;
    }
    TranslationTestHub(const TranslationTestHub&) = delete;
    TranslationTestHub& operator=(const TranslationTestHub&) = delete;

    // Remakes the hub on a device with that system language.
    void setDeviceLanguage(std::string_view systemLanguage) {
        device_.language = std::string(systemLanguage);
        makeHub();
    }
    void setLanguage(const PegoraLanguageType* lang) { hub_->selectedLang = lang; }
    void setDifficulty(const PegoraDifficultyType& diff) { hub_->SetSelectedDiff(diff); }
    // A current match on a board whose secret code has targetCount pins.
    void setMatchWithCodeLength(int targetCount) {
        auto board = std::make_shared<const PegoraStaticBoardRawData>(
            7, &PegoraDifficultyType::EASY, targetCount, 0, std::string(static_cast<std::size_t>(targetCount), 'A'));
        hub_->SetCurrentMatch(std::make_unique<PegoraCurrentMatch>(*hub_, board));
    }
    void clearMatch() { hub_->SetCurrentMatch(nullptr); }

    PegoraGameManager& hub() { return *hub_; }
    const PegoraTranslationManager& translations() { return *hub_->translationManager; }

private:
    void makeHub() {
        hub_.reset();
        hub_ = std::make_unique<PegoraGameManager>();
        hub_->Awake();
    }

    platform::Services saved_;
    platform::MemoryDevice device_;
    platform::MemoryLog log_;
    platform::MemoryPreferenceStore prefs_;
    std::unique_ptr<PegoraGameManager> hub_;
};
