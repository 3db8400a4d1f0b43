// Fixture of the player-flow tests: the program's own screen wiring (persistent hub objects and
// every registered screen) on a headless engine, the shipped board catalogue, services in memory
// (or a SQLite store in a temp folder), started on the main menu and played only through real
// touches (raycast), the back key and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScreenRegistry.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/AssetTextResources.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/ControlEndPanelAnimation.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "screens/menus/BoardToastControl.h"
#include "screens/menus/SelectBoardSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "support/HeadlessGameBoot.h"

namespace flows_test {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;
using Guess = std::vector<const PegoraGuessColorType*>;

// A phone-shaped headless window, half of the 1080x1920 layout.
inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;
// The app runs at 24 frames per second from the main menu on.
inline constexpr double kFrame = 1.0 / 24.0;

// The secret code of a board, read from the shipped catalogue file itself (not through the game's
// reader), so the tests know what to play.
inline Guess catalogueCode(const PegoraDifficultyType& diff, int boardId) {
    std::ifstream in(std::string(PEGORA_SOURCE_ASSET_DIR) + "/" + std::string(diff.diffCode) + "BOARDDATA.txt");
    std::string line;
    const std::string prefix = std::to_string(boardId) + ";";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string code = line.substr(line.rfind(';') + 1);
        Guess out;
        for (char ch : code)
            if (ch != '\r') out.push_back(C::fromColorCharCode(ch));
        return out;
    }
    return {};
}

// "mm:ss", the clock's form, written out here so the tests do not reuse the game's formatter.
inline std::string clockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// Stored entries as comparable (key, value) pairs.
using Entries = std::vector<std::pair<std::string, platform::PreferenceStore::Value>>;

class FlowsTest : public test_support::HeadlessGameTest<> {
protected:
    void SetUp() override {
        beforeServices();
        installServices(store, &catalogue, &audio);
        PegoraStaticBoardRawData::ClearBoardDataCache();
        beforeEngine();
        const platform::sdl::SdlRenderer::Config config = test_support::headlessRendererConfig();
        window = std::make_unique<platform::headless::HeadlessWindow>(kWidth, kHeight, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([] { return engine::Time::timeAsDouble(); });
        const std::string first = setUpScreens(eng->scenes(), AppOptions{});
        ASSERT_EQ(first, "MenuScene");
        eng->scenes().loadScene(first);
        frame();
        frame();
        ASSERT_EQ(activeScene(), "MenuScene");
        ASSERT_NE(PegoraGameManager::pegoraGame, nullptr);
    }

    // Hooks for tests that choose the store (beforeServices) or set stored values and the device
    // language before the hub is made (beforeEngine).
    virtual void beforeServices() {}
    virtual void beforeEngine() {}

    // ---- Touches (injected as the window's events, not simulated) ----
    void touch(platform::TouchPhase phase, engine::Vec2 at) {
        window->inject(platform::TouchEvent{0, phase, at.x, at.y});
    }
    // Down in one frame, up in the next, and one more frame for the screen to act.
    void tapAt(engine::Vec2 at) {
        touch(platform::TouchPhase::Began, at);
        frame();
        touch(platform::TouchPhase::Ended, at);
        frame();
        frame();
    }
    void tap(const engine::View& v) { tapAt(centre(v)); }
    // Taps the active view of that name (a button, a tile "Toast<n>", ...).
    void tapNamed(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << "no active view " << name << " on " << activeScene();
        tap(*v);
    }
    // Presses on a view, holds still until the drag has begun, moves to the point in steps, lifts
    // and lets every moving pin land.
    void drag(const engine::View& from, engine::Vec2 to) {
        const engine::Vec2 start = centre(from);
        touch(platform::TouchPhase::Began, start);
        frame();
        runFor(MatchInputHandler::DRAG_CHECK_DELAY + 0.15);
        for (int i = 1; i <= 4; ++i) {
            touch(platform::TouchPhase::Moved, start + (to - start) * (static_cast<float>(i) / 4.0f));
            frame();
        }
        frame();
        touch(platform::TouchPhase::Ended, to);
        frame();
        // A drop and a displaced pin's flight: six state steps, each up to a frame late at 24 fps.
        runFor(0.8);
    }

    // ---- Looking at the screens ----
    std::string activeScene() const { return eng->scenes().activeSceneName(); }
    PegoraGameManager& hub() { return *PegoraGameManager::pegoraGame; }
    PegoraMessageManager& messages() { return *hub().messageManager; }
    PegoraSaveGameManager& records() { return *hub().saveGameManager; }
    PegoraPrefsManager& prefs() { return *hub().prefsManager; }
    PegoraCurrentMatch& match() { return *hub().currentMatch; }
    // The text of an active label, or "<hidden>".
    static std::string labelText(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        if (!v) return "<hidden>";
        auto* label = v->getComponent<engine::Label>();
        return label ? label->text() : "<no label>";
    }
    static std::string textOf(const engine::Label* l) {
        return l && l->view().activeInHierarchy() ? l->text() : "<hidden>";
    }
    std::string toastText() { return messages().toastText ? messages().toastText->text() : ""; }
    std::string dialogTitle() { return messages().HasVisibleDialog() ? messages().dialogTitle->text() : "<none>"; }

    MatchSceneManager& matchScreen() {
        engine::View* root = engine::findActiveView("MatchCanvas");
        EXPECT_NE(root, nullptr) << "the match screen is not open";
        return *root->getComponent<MatchSceneManager>();
    }
    SelectBoardSceneManager& grid() {
        for (const auto& root : eng->scenes().sceneRoots())
            if (auto* s = root->getComponentInChildren<SelectBoardSceneManager>()) return *s;
        ADD_FAILURE() << "the board grid is not open";
        std::abort();
    }
    std::vector<int> shownBoards() {
        std::vector<int> ids;
        for (engine::View* tile : grid().Toasts)
            if (tile) ids.push_back(tile->getComponent<BoardToastControl>()->BoardId);
        return ids;
    }
    BoardToastControl& tile(int boardId) {
        engine::View* v = engine::findActiveView("Toast" + std::to_string(boardId));
        EXPECT_NE(v, nullptr) << "tile " << boardId << " is not on show";
        if (!v) std::abort();
        return *v->getComponent<BoardToastControl>();
    }
    MatchRoundControl& row(std::size_t i) { return *matchScreen().BoardViews().RoundList[i]->getComponent<MatchRoundControl>(); }
    MatchRoundControl& openRow() { return row(matchScreen().BoardViews().RoundList.size() - 1); }
    engine::View& hole(int i) { return *openRow().GuessPinList[static_cast<std::size_t>(i)]; }
    engine::View* availablePin(const PegoraGuessColorType& color) {
        for (engine::View* v : matchScreen().BoardViews().AvailablePinList)
            if (v && v->getComponent<AvailablePinControl>()->GetPinColor() == color) return v;
        return nullptr;
    }
    // What the open row's holes show: the colour of a shown pin, EMPTY for a hole drawn empty.
    Guess shownOpenRow() {
        Guess out;
        for (engine::View* v : openRow().GuessPinList) {
            auto* h = v->getComponent<RoundPinControl>();
            out.push_back(h->IsEmptyHole() ? &C::EMPTY : &h->GetPinColor());
        }
        return out;
    }
    Guess openModel() { return match().getCurrentRound()->guessColor; }
    int shownHints(std::size_t rowIndex) {
        int n = 0;
        for (engine::View* v : row(rowIndex).HintPinList) n += v->getComponent<RoundHintPinControl>()->Pin->activeSelf();
        return n;
    }
    std::vector<std::string> solutionSprites() {
        std::vector<std::string> out;
        for (engine::View* v : matchScreen().BoardViews().SolutionPinList) out.push_back(v->getComponent<engine::Image>()->sprite());
        return out;
    }
    static std::vector<std::string> spritesOf(const Guess& code) {
        std::vector<std::string> out;
        for (const C* c : code) out.push_back(*c == C::EMPTY ? "PinHole" : std::string(c->colorCode));
        return out;
    }

    // ---- Playing ----
    // Menu → difficulty → tile: the match screen of that board.
    void openFromMenu(const char* diffButton, int boardId) {
        ASSERT_EQ(activeScene(), "MenuScene");
        tapNamed(diffButton);
        ASSERT_EQ(activeScene(), "SelectBoardScene");
        openTile(boardId);
    }
    void openTile(int boardId) {
        tapNamed("Toast" + std::to_string(boardId));
        ASSERT_EQ(activeScene(), "MatchScene");
        ASSERT_EQ(match().GetBoardId(), boardId);
    }
    // Taps the available pins of the guess in order (each lands before the next tap, so a repeated
    // colour's source has been refilled); EMPTY entries are skipped.
    void tapGuess(const Guess& guess) {
        for (const C* c : guess) {
            if (*c == C::EMPTY) continue;
            engine::View* pin = availablePin(*c);
            ASSERT_NE(pin, nullptr) << "colour not in play: " << c->colorCode;
            tap(*pin);
            runFor(0.3);
        }
        runFor(0.2);
    }
    // Plays a guess by taps, presses finish and waits until the new row has slid in.
    void playRound(const Guess& guess) {
        tapGuess(guess);
        tapNamed("FinishBtn");
        runFor(1.05);
    }
    // Wrong guesses made of the code's own colours, in another order.
    static Guess rotated(Guess g, int by) {
        std::rotate(g.begin(), g.begin() + by, g.end());
        return g;
    }

    // Every stored entry whose key does not mention the board (e.g. "EASY3" in any record of it).
    Entries entriesWithout(const PegoraDifficultyType& diff, int boardId) {
        const std::string mark = std::string(diff.diffCode) + std::to_string(boardId);
        Entries out;
        for (auto& e : store->entries()) {
            const auto at = e.key.find(mark);
            // "EASY3" must not match "EASY30": the next character is the end or '_'.
            const bool ofBoard = at != std::string::npos &&
                                 (at + mark.size() == e.key.size() || e.key[at + mark.size()] == '_');
            if (!ofBoard) out.emplace_back(std::move(e.key), std::move(e.value));
        }
        return out;
    }

    platform::MemoryPreferenceStore memoryStore;
    platform::PreferenceStore* store = &memoryStore;
    platform::AssetTextResources catalogue{PEGORA_SOURCE_ASSET_DIR};
    platform::headless::RecordingAudio audio;
};

}  // namespace flows_test
