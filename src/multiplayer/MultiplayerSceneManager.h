// The multiplayer lobby's controller: the online record, the private-code block, play and back.
#pragma once

#include <cstdint>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Toggle.h"
#include "engine/View.h"

class PegoraGameManager;

// Whether the private-code block is open.
enum PegoraMultiplayerPrivateBlockState : std::int32_t { CLOSED = 0, EXPANDED = 1 };

// Runs "MultiplayerScene". On creation: sound switch, texts, no current match, the rating check
// after 3 seconds, SCREEN_MULTIPLAYER. Every frame: back key, a join refusal's toast, the private
// block's animation (real time). All server work goes through the hub's PegoraCommManager.
class MultiplayerSceneManager final : public engine::Component {
public:
    // Duration of opening or closing the private block, seconds of real time.
    static constexpr float PRIVATE_BLOCK_ANIM_TIME = 0.3f;
    // Delay before the rating check runs, seconds.
    static constexpr float RATE_CHECK_DELAY_SEC = 3.0f;
    // The back key acts again after this many seconds while held.
    static constexpr float BACK_KEY_REPEAT_SEC = 0.5f;
    // Lower anchor of the private block's frame: 0.2 + h x 0.27 (0.47 closed, 0.2 open).
    static constexpr float PRIVATE_BLOCK_ANCHOR_OPEN = 0.2f;
    static constexpr float PRIVATE_BLOCK_ANCHOR_RANGE = 0.27f;

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;

    // ---- Layout references ----
    engine::Ref<engine::InputField> PrivateCodeField;
    engine::Ref<engine::Toggle> PrivateCheck;
    engine::Ref<engine::Button> SoundBtnOn;
    engine::Ref<engine::Button> SoundBtnOff;
    engine::Ref<engine::Label> TitleScreenLbl;
    engine::Ref<engine::Label> GameCountLbl;
    engine::Ref<engine::Label> WinCountLbl;
    engine::Ref<engine::Label> DescriptionText;
    engine::Ref<engine::Label> PrivateCheckBoxLbl;
    engine::Ref<engine::Label> PrivateFieldLbl;
    engine::Ref<engine::Label> PrivateDescriptionText;
    engine::Ref<engine::Label> PlayBtnLbl;
    // The play button itself: toasts stand clear of it, so the player can press it again at once.
    engine::Ref<engine::View> PlayBtn;
    // The art behind the closed private block: toasts stand clear of it too, so none cuts it.
    engine::Ref<engine::View> VersusArt;
    // The inner part of the private block (with a CanvasGroup for its opacity).
    engine::Ref<engine::View> linkPrivateHiddenBlock;
    // The frame around the private block (the view whose rectangle it is); its lower anchor moves.
    engine::Ref<engine::View> linkPrivateOuterBlockRT;

    // ---- State ----
    bool HandledEscapePress = false;
    // Real time of the last change of the check box; -999 so the screen opens at rest.
    float lastChangedPrivateBlockStateTime = -999.0f;
    PegoraMultiplayerPrivateBlockState currentPrivateBlockState = CLOSED;
    // The block is opening or closing (raised by OnPrivateCheckChange, lowered by
    // UpdateAnimatePrivateBlock once the animation time has passed).
    bool animatingPrivateBlock_ = false;
    // The play button shows the join in flight (its label and look follow the server client).
    bool showingJoinInFlight_ = false;
    void ShowJoinInFlightIfNeeded();

    // ---- Bound to the layout ----
    // Joins a public match, or a private one with the typed code (at least 1000).
    void OnPlayBtnClick();
    // The check box changed: open or close the private block.
    void OnPrivateCheckChange();
    void OnPrivateCheckChanged(bool isOn) { (void)isOn, OnPrivateCheckChange(); }
    // The visible sound-on button: switches sound off (no sound).
    void OnEnabledSoundBtnPress();
    // The visible sound-off button: switches sound on, then the button sound.
    void OnDisabledSoundBtnPress();
    // Button sound, then the main menu.
    void OnBackBtnClick();

    // ---- Steps ----
    void LoadSoundBtnState();
    void UpdateScreenTextInfo();
    void changeSoundBtnState(bool isOn);
    // Shows the toast of a refused join, or of a join the server forgot, once, clearing the flags.
    void ShowJoingErrorIfNeede();
    void UpdateAnimatePrivateBlock();
    // f from 0 to 1 over the animation: the frame's lower anchor and the inner block's opacity.
    void SetCurrentPrivateAnimationFactor(float animFactor);
    void HandleBackBtnPressIfNeeded();
    void SetEscapeAsHandled();
    void ResetEscapeFlag();
    void ShowRateIfNeeded();

protected:
    void awake() override;
    void update() override;

private:
    void playButtonSound() const;
};
