// The joining screen's controller: the waiting animation, the checks every 1.347 s and cancel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;

// Runs "JoiningMatchScene" while the player waits for an opponent. It leaves by itself only for a
// cancel while the server cannot be reached; otherwise the server client changes the screen when
// the match starts, the join is gone or a cancel is answered.
class JoingMatchSceneManager final : public engine::Component {
public:
    // One step of the waiting animation, seconds of game time.
    static constexpr float ANIME_TIME_CHANGE_SEC = 1.0f;
    // Seconds of real time between two checks with the server.
    static constexpr float CHECK_MATCH_JOINED_SEC = 1.347f;
    static constexpr float BACK_KEY_REPEAT_SEC = 0.5f;

    PegoraGameManager* pegoraGame = nullptr;

    // ---- Layout references ----
    // The pins of the waiting animation, in order.
    std::vector<engine::Ref<engine::View>> AnimPinList;
    engine::Ref<engine::Label> ScreenLabel;
    engine::Ref<engine::Label> CancelLabel;
    // Shown while the server cannot be reached (the checks go on); hidden otherwise.
    engine::Ref<engine::View> ConnectionNotice;
    engine::Ref<engine::Label> ConnectionNoticeLbl;

    // ---- State ----
    float LastAnimeTimeUpdate = 0.0f;
    // The last pin shown; -1 when the row is dark.
    std::int32_t AnimePinIndex = -1;
    // Real time of the last check; -999 so the first goes out at once.
    float lastCheckMatchJoinedTime = -999.0f;
    bool HandledEscapePress = false;

    // Cancel button (and back key): asks the server to cancel; the screen stays until it answers,
    // unless the connection is lost: then the lobby opens at once.
    void OnBackBtnClick();

    void TranslateScreenText();
    void UpdateScreenAnimation();
    void HideAllPins();
    void UpdateCheckMatchJoined();
    // Shows the connection notice while the server client counts the connection as lost.
    void UpdateConnectionNotice();
    void HandleBackBtnPressIfNeeded();
    void SetEscapeAsHandled();
    void ResetEscapeFlag();

protected:
    void awake() override;
    void update() override;
};
