// Fixture of the multiplayer tests: the engine-backed shell with the hub's server client posting
// to a scripted HTTP client, the lobby and joining screens registered and stand-ins for the others
// (the server's replies are written by support/ServerReports.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"
#include "multiplayer/MultiplayerScenes.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "multiplayer/PegoraCommManager.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"
#include "platform/http/FakeHttpClient.h"
#include "screens/match/MatchScene.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraTheme.h"
#include "support/ServerReports.h"

namespace mp_test {

// Polls the HTTP client every frame, as the program's pump does.
class HttpPumpForTest final : public engine::Component {
public:
    void update() override {
        if (auto* http = platform::services().http) http->poll();
    }
};

class MultiplayerTest : public engine_test::EngineShellTest {
protected:
    void beforeEngine() override {
        platform::services().http = &http;
        PegoraCommManager::InstallForHub("");
    }
    void SetUp() override {
        EngineShellTest::SetUp();
        auto& pump = engine::View::create("HttpPump");
        pump.addComponent<HttpPumpForTest>();
        engine::dontDestroyOnLoad(pump);
        RegisterMultiplayerScenes(eng->scenes());
        for (const char* name : {"MenuScene", "SelectBoardScene", "MatchScene"})
            eng->scenes().registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
    }
    void TearDown() override {
        EngineShellTest::TearDown();
        PegoraGameManager::commManagerFactory = nullptr;
    }

    PegoraCommManager& comm() { return *PegoraCommManager::Of(&hub()); }
    void open(const char* scene) {
        eng->scenes().loadScene(scene);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), scene);
    }
    // The command name of request i.
    std::string commandOf(std::size_t i) const {
        return PegoraServerMobileCommandWrapper::BuildFromRawBytes(http.requests().at(i).body).cmdName;
    }
    // The parameter JSON of request i.
    std::string paramsOf(std::size_t i) const {
        return PegoraServerMobileCommandWrapper::BuildFromRawBytes(http.requests().at(i).body).jsonContents;
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < http.requests().size(); ++i) out.push_back(commandOf(i));
        return out;
    }
    int countEvents(std::string_view name) const {
        int n = 0;
        for (const auto& e : engineAnalytics.events) n += e.name == name ? 1 : 0;
        return n;
    }
    // Answers every request in flight with the same body, then runs frames until all are handled.
    void answerAll(const std::string& body) {
        while (http.inFlightCount() > 0) http.reply(200, body);
        settle();
    }
    // Frames until every delivered reply was handled (one per frame).
    void settle() {
        for (int i = 0; i < 20; ++i) frame();
    }
    // The toast's text while it shows, "" otherwise.
    std::string toastText() {
        PegoraMessageManager& m = messages();
        if (!m.Toast || !m.Toast->activeInHierarchy() || !m.toastText) return "";
        return m.toastText->text();
    }

    platform::FakeHttpClient http;
};

// The same with the real match screen in place of the stand-in, played in its two-player mode.
class TwoPlayerScreenTest : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        RegisterMatchScene(eng->scenes());
        PegoraTwoPlayerMatchMode::InstallTwoPlayerMatchMode();
    }
    void TearDown() override {
        SetTwoPlayerMatchModeMaker({});
        MultiplayerTest::TearDown();
    }
};

}  // namespace mp_test
