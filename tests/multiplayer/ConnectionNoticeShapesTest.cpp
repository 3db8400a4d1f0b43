// The connection notice of the match and joining screens at a phone's and two wide window shapes in
// the three languages: inside the window, clear of the header, the tray and the buttons, its text
// whole inside its plate at a readable size. With PEGORA_SCREENSHOT_DIR set, each case also saves
// a screenshot of both screens there, and of the lobby telling that the server lost the join.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MultiplayerFixture.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "screens/match/MatchScene.h"

namespace {

using mp_test::TwoPlayerScreenTest;
using mp_test::reportReply;
using mp_test::runningReport;

// Output pixels: the size of the game's small captions on a phone is about 19; nothing the player
// must read at once may be smaller than the wide shapes' clock.
constexpr float kMinNoticePixels = 17.0f;

struct Shape {
    int w, h;
    const char* lang;
};

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" + info.param.lang;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class ConnectionNoticeShapes : public TwoPlayerScreenTest, public ::testing::WithParamInterface<Shape> {
protected:
    void beforeEngine() override {
        TwoPlayerScreenTest::beforeEngine();
        windowWidth = GetParam().w;
        windowHeight = GetParam().h;
        device.language = GetParam().lang;
    }
    // Every request fails for `seconds`.
    void serverRefusesFor(double seconds) {
        const double end = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < end) {
            frame();
            while (http.inFlightCount() > 0) http.fail("Connection refused");
        }
    }
    // Checks the shown notice against the views it must keep clear of.
    void checkNotice(const std::vector<const char*>& clearOf) {
        engine::View* plate = engine::findActiveView("ConnectionNotice");
        ASSERT_NE(plate, nullptr) << "no notice";
        const engine::Rect r = plate->rect().screenRect();
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, static_cast<float>(windowWidth));
        EXPECT_LE(r.y + r.h, static_cast<float>(windowHeight));
        for (const char* name : clearOf) {
            engine::View* v = engine::findActiveView(name);
            ASSERT_NE(v, nullptr) << name;
            EXPECT_FALSE(overlaps(r, v->rect().screenRect())) << "the notice covers " << name;
        }
        auto* label = engine::findActiveView("ConnectionNoticeLbl")->getComponent<engine::Label>();
        const engine::Rect box = label->view().rect().screenRect();
        const float pixelsPerUnit = label->view().rect().screenScale().x;
        EXPECT_GE(label->resolvedFontSize() * pixelsPerUnit, kMinNoticePixels);
        const engine::Vec2 text = label->preferredSize();
        EXPECT_LE(text.x * pixelsPerUnit, box.w + 0.5f) << "the text runs out of the plate";
        EXPECT_LE(text.y * pixelsPerUnit, box.h + 0.5f) << "the text runs out of the plate";
    }
    void shot(const std::string& screen) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        if (dir == nullptr) return;
        const std::string path = std::string(dir) + "/connection_lost_" + screen + "_" +
                                 std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + "_" +
                                 GetParam().lang + ".png";
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(path)) << path;
    }
};

TEST_P(ConnectionNoticeShapes, TheNoticeIsReadableInsideTheWindowAndClearOfHeaderAndButtons) {
    // A match two turns in, the player's turn, with the server gone.
    comm().DoCheckHasOngoingMatch();
    answerAll(reportReply(runningReport(3, 1, {"AABB", "CDCD"})));
    ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    serverRefusesFor(4.0);
    checkNotice({"TopMenu", "MatchHeader", "BottomPanel", "FinishBtn", "BackBtn", "clockLabel"});
    shot("match");

    open("JoiningMatchScene");
    serverRefusesFor(3.5);
    checkNotice({"ScreenLabel", "PinRow", "BackBtn"});
    shot("joining");

    // The server is back without the join: the lobby and its toast.
    for (int i = 0; i < 48 && http.inFlightCount() == 0; ++i) frame();
    answerAll(reportReply(mp_test::Report{}));
    ASSERT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_NE(toastText(), "");
    shot("lobby");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConnectionNoticeShapes,
                         ::testing::Values(Shape{540, 960, "en"}, Shape{540, 960, "es"}, Shape{540, 960, "pt"},
                                           Shape{1280, 720, "en"}, Shape{1280, 720, "es"}, Shape{1280, 720, "pt"},
                                           Shape{1920, 600, "en"}, Shape{1920, 600, "es"}, Shape{1920, 600, "pt"}),
                         shapeName);

}  // namespace
