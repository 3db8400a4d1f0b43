// Scene names of the screens, read from the screen table.
#include "shell/PegoraScreenType.h"

std::string_view PegoraScreenName(PegoraScreenType screenType) {
    for (const PegoraScreenInfo& s : PEGORA_SCREENS)
        if (s.type == screenType) return s.sceneName;
    return "";
}

// The table lists every screen once, in enumeration order.
static_assert([] {
    for (std::size_t i = 0; i < PEGORA_SCREENS.size(); ++i)
        if (static_cast<std::size_t>(PEGORA_SCREENS[i].type) != i) return false;
    return true;
}());
