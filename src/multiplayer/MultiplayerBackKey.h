// The back key of the lobby and the joining screen: held, at most once per half second.
#pragma once

#include "engine/Input.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"

// While the key is held and the screen has not acted in the last 0.5 s (HandledEscapePress) nor
// any screen of the app (the hub's guard): marks it handled (SetEscapeAsHandled schedules the
// reset), then closes a visible dialog, or else runs the screen's OnBackBtnClick.
template <class Screen>
void HandleMultiplayerBackKey(Screen& screen) {
    if (!engine::Input::backKey() || screen.HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (!screen.pegoraGame->TryHandleEscapePress()) return;
    screen.SetEscapeAsHandled();
    PegoraMessageManager* messages = screen.pegoraGame->messageManager;
    if (messages && messages->HasVisibleDialog()) {
        messages->CloseDialog();
        return;
    }
    screen.OnBackBtnClick();
}
