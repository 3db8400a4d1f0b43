// The codes-left helper of the match screen: how many codes still agree with the finished rounds'
// hints, and a warning over an open guess that cannot be the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraCodesLeftCounter;
class PegoraCurrentMatch;

// Lives on the match screen's canvas. Off unless the player switched the helper on in the settings
// (read when the screen opens): then nothing is shown, no thread is started and no frame does more
// than one flag test. On: when the number of finished rounds changes, the count is asked of a worker
// thread (exact within 50 ms, else "~N"); each frame polls for it without waiting. Whenever the open
// round's pins change, the guess is checked against every finished round and the warning shown while
// it contradicts them. It never blocks finishing the round.
class CodesLeftHelperControl final : public engine::Component {
public:
    CodesLeftHelperControl();
    ~CodesLeftHelperControl() override;
    CodesLeftHelperControl(const CodesLeftHelperControl&) = delete;
    CodesLeftHelperControl& operator=(const CodesLeftHelperControl&) = delete;

    // ---- Layout references ----
    engine::Ref<engine::View> CountBadge;
    // The count's number, drawn near the clock's size, and the words under it.
    engine::Ref<engine::Label> CountLbl;
    engine::Ref<engine::Label> CountWordsLbl;
    engine::Ref<engine::View> WarningBadge;
    engine::Ref<engine::Label> WarningLbl;

    // Whether the helper is on for this screen (the stored setting when it opened).
    bool IsOn() const { return on_; }
    // The number of the count request in flight or last answered, 0 before the first.
    std::uint64_t LastRequest() const { return requested_; }
    // Whether the count shown answers the latest request (false while the worker counts).
    bool CountIsCurrent() const { return requested_ != 0 && shown_ == requested_; }

protected:
    void awake() override;
    void update() override;

private:
    void refreshCount(const PegoraCurrentMatch& match);
    void refreshWarning(const PegoraCurrentMatch& match);

    bool on_ = false;
    std::unique_ptr<PegoraCodesLeftCounter> counter_;
    const PegoraCurrentMatch* match_ = nullptr;  // the match the state below belongs to
    std::size_t countedRounds_ = SIZE_MAX;        // finished rounds of the last request
    std::uint64_t requested_ = 0;
    std::uint64_t shown_ = 0;                     // request whose answer the label shows
    std::string checkedGuess_;                    // the open round's guess last checked
    std::size_t checkedRounds_ = SIZE_MAX;
};
