// Compiled-in tuning constants of the game.
#pragma once

// Static tuning constants; there are no configuration files.
struct PegoraConfigConstants {
    // Finished matches needed before the rating prompt is offered.
    static constexpr int RATING_NUMBER_OF_MATCHES_NEEDED = 4;
    // Hours to wait after "remind me later" on the rating prompt.
    static constexpr int RATING_TIME_HOURS_ON_REMIND_LATER = 99;
    // Duration of a pin put or remove animation, seconds.
    static constexpr float ANIM_PUT_REMOVE_PIN_SEC = 0.06f;
    // Duration of a pin move animation: twice a put or remove.
    static constexpr float ANIM_MOVE_PIN_SEC = ANIM_PUT_REMOVE_PIN_SEC * 2.0f;
    // Scale growth of a moving pin.
    static constexpr float ANIME_MOVE_ADD_SCALE = 0.2f;
    // Start-of-match animation, seconds.
    static constexpr float NEW_GAME_ANIME_DURATION_SEC = 1.0f;
    // Uncovering of the secret code at the end of a match, seconds.
    static constexpr float REMOVE_COVER_ANIME_DURATION_SEC = 1.0f;
    // Trophy animation at the end of a match, seconds.
    static constexpr float SHOW_TROPHY_ANIME_DURATION_SEC = 1.0f;
    // Minimum seconds between turn updates of a two-player match.
    static constexpr float MULTIPLAYER_MATCH_UPDATE_TURN_TIME = 1.0f;
};
