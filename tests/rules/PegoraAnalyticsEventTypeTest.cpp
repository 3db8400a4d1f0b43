// Tests of the analytics event names sent to the analytics services.
#include <gtest/gtest.h>

#include "rules/PegoraAnalyticsEventType.h"

namespace {

using E = PegoraAnalyticsEventType;

TEST(PegoraAnalyticsEventType, NamesAreTheIdentifiersSpelling) {
    EXPECT_EQ(PegoraAnalyticsEventName(E::SCREEN_MAIN_MENU), "SCREEN_MAIN_MENU");
    EXPECT_EQ(PegoraAnalyticsEventName(E::CANCEL_JOING_MATCH), "CANCEL_JOING_MATCH");
    EXPECT_EQ(PegoraAnalyticsEventName(E::REMATCH_MULTIPLAYER_GAME), "REMATCH_MULTIPLAYER_GAME");
    // The two never-sent identifiers sit between the end-of-match ones.
    EXPECT_EQ(int(E::RESTART_UNFINISHED_MATCH), int(E::EXIT_UNFINISHED_MATCH) + 1);
    EXPECT_EQ(int(E::RESTART_MATCH), int(E::SHOW_MATCH_END_PANEL) + 1);
    for (int v = int(E::SCREEN_MAIN_MENU); v <= int(E::REMATCH_MULTIPLAYER_GAME); ++v) {
        EXPECT_FALSE(PegoraAnalyticsEventName(E(v)).empty()) << v;
    }
    EXPECT_EQ(PegoraAnalyticsEventName(E(999)), "");
}

}  // namespace
