// A two-player match waiting on the opponent: polls whose reports change nothing must redraw
// nothing, and handling one reply on the main thread (reading the header and the report, applying
// it, the screen's update) must stay under 1% of the 24 fps frame budget (0.42 ms). The server is
// a scripted HTTP client that answers every poll half a second after it went out, so replies never
// land in the frame of a clock tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "multiplayer/PegoraCommManager.h"
#include "multiplayer/PegoraMultiplayerMatch.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"
#include "platform/AssetTextResources.h"
#include "platform/http/FakeHttpClient.h"
#include "rules/PegoraIntraMatchManager.h"
#include "screens/match/MatchScene.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"

namespace {

using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

class HttpPump final : public engine::Component {
public:
    void update() override {
        if (auto* http = platform::services().http) http->poll();
    }
};

// Turn 6 of a match, the opponent on turn with two pins placed; five finished turns.
Report waitingReport() {
    Report r;
    r.matchInfoType = 1;
    r.turnTimeLeft = 600;
    r.currentTurnNumber = 6;
    r.secretCode = "ABCDE";
    r.previousTurns = {"AAAAA", "BBBBB", "ABABA", "CDCDC", "EDCBA"};
    r.availablePinsShift = 0;
    r.localPlayerNumber = 1;
    r.currentTurnPlayerNumber = 2;
    r.currentTurnDraft = "AB";
    return r;
}

std::string replyBody(const Report& r) {
    PegoraServerRawResponseHeader h;
    h.status = "OK";
    h.contentsJSON = r.SerializeDataToJson();
    return h.SerializeDataToJson();
}

struct PollRig {
    bench::MemoryServices<platform::AssetTextResources> services{bench::assetFolder()};
    platform::FakeHttpClient http;
    bench::NullWindow window;
    std::unique_ptr<engine::Engine> eng;
    PegoraCommManager* comm = nullptr;
    engine::Label* clock = nullptr;
    std::string body = replyBody(waitingReport());

    PollRig() {
        platform::services().http = &http;
        eng = std::make_unique<engine::Engine>(window);
        auto& pump = engine::View::create("HttpPump");
        pump.addComponent<HttpPump>();
        engine::dontDestroyOnLoad(pump);
        PegoraCommManager::InstallForHub("");
        PegoraTwoPlayerMatchMode::InstallTwoPlayerMatchMode();
        BuildPegoraPersistentObjects();
        RegisterMatchScene(eng->scenes());
        frame();
        PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
        comm = PegoraCommManager::Of(&hub);
        hub.SetSelectedDiff(PegoraDifficultyType::MEDIUM);
        hub.SetCurrentMatch(PegoraMultiplayerMatch::createMultiplayerMatch(hub, PegoraDifficultyType::MEDIUM,
                                                                           waitingReport(), hub.GetGameTimeNow()));
        hub.intraMatchManager->UpdateHintsForAllRounds();
        hub.SetCurrentScreen(MATCH_SCREEN);
        // Settle: the new-game animation, the first reports and their redraw of the draft.
        for (int i = 0; i < 24 * 4; ++i) step();
        if (engine::View* v = engine::findActiveView("clockLabel")) clock = v->getComponent<engine::Label>();
    }
    ~PollRig() {
        eng.reset();
        PegoraGameManager::commManagerFactory = nullptr;
    }
    void frame() {
        window.step();
        eng->runFrame();
    }
    // One frame; requests older than half a second are answered with the unchanged report first.
    // Returns whether a reply was handed over in this frame.
    bool step() {
        bool replied = false;
        const double now = eng->gameTime();
        while (http.inFlightCount() > 0 && now - sentAt(http.inFlightIndex(0)) >= 0.5) {
            // The server's clock runs on: only the time left changes from one report to the next.
            Report r = waitingReport();
            r.turnTimeLeft = 600 - static_cast<int>(now);
            http.reply(200, replyBody(r));
            replied = true;
        }
        noteSent();
        frame();
        return replied;
    }
    // Game time at which each request went out.
    std::vector<double> sent;
    void noteSent() {
        while (sent.size() < http.requests().size()) sent.push_back(eng->gameTime());
    }
    double sentAt(std::size_t index) {
        noteSent();
        return sent[index];
    }
};

// Frames of a waiting match for a minute of game time: how many frames that handled a reply (and
// were no clock tick) drew anything. The target is 0.
void BM_UnchangedReportRedrawsNothing(benchmark::State& state) {
    for (auto _ : state) {
        PollRig rig;
        if (rig.clock == nullptr) {
            state.SkipWithError("the match screen did not open");
            return;
        }
        long replyFrames = 0, replyFramesDrawn = 0, ticks = 0, framesDrawn = 0;
        for (int i = 0; i < 24 * 60; ++i) {
            const std::string clockBefore = rig.clock->text();
            const auto drawsBefore = rig.eng->drawCount();
            // The reply is taken from the queue on the frame after the pump queued it.
            const bool replied = rig.step() || !rig.comm->pendingHandleResponse.empty();
            const bool drew = rig.eng->drawCount() != drawsBefore;
            const bool tick = rig.clock->text() != clockBefore;
            ticks += tick ? 1 : 0;
            framesDrawn += drew ? 1 : 0;
            if (replied && !tick) {
                ++replyFrames;
                replyFramesDrawn += drew ? 1 : 0;
            }
        }
        state.counters["reply_frames"] = static_cast<double>(replyFrames);
        state.counters["reply_frames_drawn"] = static_cast<double>(replyFramesDrawn);
        state.counters["clock_ticks"] = static_cast<double>(ticks);
        state.counters["frames_drawn"] = static_cast<double>(framesDrawn);
        if (replyFrames == 0) state.SkipWithError("no reply was handled");
        if (replyFramesDrawn > 0) state.SkipWithError("an unchanged report redrew the screen");
    }
}

// Main-thread time of one handled reply: the header and report read, the report applied to the
// match and the screen's per-frame update that follows. Budget: 1% of 1/24 s = 0.42 ms.
void BM_HandleOneMatchReport(benchmark::State& state) {
    PollRig rig;
    if (rig.clock == nullptr) {
        state.SkipWithError("the match screen did not open");
        return;
    }
    rig.http.reset();
    rig.sent.clear();
    for (auto _ : state) {
        rig.comm->pendingHandleResponse.emplace_back("", rig.body,
                                                     &PegoraCommManager::HandleResponseRequestOngoingMatchUpdate);
        rig.comm->Update();
    }
    state.counters["budget_ms"] = 1000.0 / 24.0 / 100.0;
}

// The same with the frame that shows it (the screen's update of the open row and everything else a
// frame does), for comparison with an idle frame.
void BM_FrameHandlingOneMatchReport(benchmark::State& state) {
    PollRig rig;
    if (rig.clock == nullptr) {
        state.SkipWithError("the match screen did not open");
        return;
    }
    for (auto _ : state) {
        rig.comm->pendingHandleResponse.emplace_back("", rig.body,
                                                     &PegoraCommManager::HandleResponseRequestOngoingMatchUpdate);
        rig.http.reset();
        rig.frame();
    }
    state.counters["budget_ms"] = 1000.0 / 24.0 / 100.0;
}

void BM_IdleFrameOfAWaitingMatch(benchmark::State& state) {
    PollRig rig;
    if (rig.clock == nullptr) {
        state.SkipWithError("the match screen did not open");
        return;
    }
    for (auto _ : state) {
        rig.http.reset();
        rig.frame();
    }
}

BENCHMARK(BM_UnchangedReportRedrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleOneMatchReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHandlingOneMatchReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrameOfAWaitingMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
