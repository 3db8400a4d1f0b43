// The automation protocol in process: a headless engine showing the test screen, driven by lines.
#include "app/Automation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TestScene.h"
#include "engine/Engine.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "support/SmallDisk.h"

namespace {

using Json = nlohmann::json;

// Plays the part of a client of the automation protocol: the tests pass JSON command lines to an
// Automation object and check its answers, at times also the log, the clock or files on disk.
// SetUp points the global log, prefs and audio services at the fixture's own objects, then builds
// window, engine, scene and finally the Automation that refers to them. The helper send turns one
// command into a parsed answer, and viewNamed uses it to look up a view on the current screen.
// TearDown undoes all this, since the services are shared by the whole process.
class AutomationProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        saved = platform::services();
        // These pointers lead to members of the fixture, so they must not stay in the global
        // services once the fixture is destroyed.
        platform::services().log = &log;
        platform::services().prefs = &prefs;
        platform::services().audio = &audio;
        platform::sdl::SdlRenderer::Config config;
        config.assetDir = PEGORA_SOURCE_ASSET_DIR;
        config.fontDir = PEGORA_FONT_DIR;
        window = std::make_unique<platform::headless::HeadlessWindow>(540, 960, config);
        eng = std::make_unique<engine::Engine>(*window);
        // The callback reads eng each time it is called, so it is set only after the engine exists
        // and must not run once TearDown has reset it.
        audio.setTimeSource([this] { return eng->gameTime(); });
        registerTestScene(eng->scenes());
        eng->scenes().loadScene(kTestSceneName);
        // The process id keeps test processes running side by side out of each other's directory.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory.
        dir = std::filesystem::temp_directory_path() / ("pegora_automation_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AutomationContext c;
        c.engine = eng.get();
        c.window = window.get();
        c.audio = &audio;
        c.prefs = &prefs;
        c.engineAnalyticsPath = (dir / "engine.jsonl").string();
        c.eventAnalyticsPath = (dir / "events.jsonl").string();
        automation = std::make_unique<Automation>(c);
        automation->frame();
    }
    void TearDown() override {
        // Reverse of the building order: the automation was given pointers to the engine and
        // window, and the engine was built on the window.
        automation.reset();
        eng.reset();
        window.reset();
        // Restored after the objects above are gone, so whatever they do while being destroyed
        // still meets the fixture's services.
        platform::services() = saved;
        std::filesystem::remove_all(dir);
    }
    // The line feed check holds the protocol to one line per answer, which a client reading line
    // by line depends on. An answer that is not JSON makes parse throw, which fails the test.
    Json send(const std::string& line) {
        const std::string answer = automation->handle(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        return Json::parse(answer);
    }
    // Asks for a new tree on each call, so the result is a snapshot that later commands do not
    // change. The first view with the name wins; without one the result is a JSON null.
    Json viewNamed(const std::string& name) {
        const Json tree = send(R"({"cmd":"tree"})");
        for (const auto& v : tree["views"])
            if (v["name"] == name) return v;
        return nullptr;
    }

    platform::Services saved;
    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    platform::headless::RecordingAudio audio;
    // Held by pointer because they can be built only after the services are set, and so that
    // TearDown can choose the order in which they go.
    std::unique_ptr<platform::headless::HeadlessWindow> window;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<Automation> automation;
    std::filesystem::path dir;
};

TEST_F(AutomationProtocol, BadCommandsAnswerAnErrorAndTheRunGoesOn) {
    // Each pair is a command line and a fragment its error must contain. The fragment names the
    // field or value at fault, so an error that blames something else fails too: for advance,
    // "seconds" is expected whether the field is absent, a string, negative or 1e300.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "malformed"},
        {R"({"cmd":"screen")", "malformed"},
        {"[1,2]", "object"},
        {R"({"seconds":1})", "cmd"},
        {R"({"cmd":5})", "cmd"},
        {R"({"cmd":"fly"})", "unknown command"},
        {R"({"cmd":"advance"})", "seconds"},
        {R"({"cmd":"advance","seconds":"1"})", "seconds"},
        {R"({"cmd":"advance","seconds":-1})", "seconds"},
        {R"({"cmd":"advance","seconds":1e300})", "seconds"},
        {R"({"cmd":"tap","name":"NoSuchView"})", "NoSuchView"},
        {R"({"cmd":"drag","from":"TapBtn","to":"Nowhere"})", "Nowhere"},
        {R"({"cmd":"touch","phase":"pinch","x":1,"y":2})", "pinch"},
        {R"({"cmd":"touch","phase":"began","x":1})", "y"},
        {R"({"cmd":"key","key":"f13","down":true})", "f13"},
        {R"({"cmd":"key","key":"back","down":1})", "down"},
        {R"({"cmd":"type","name":"TapBtn","text":"x"})", "input field"},
        {R"({"cmd":"screenshot","path":""})", "path"},
        {R"({"cmd":"wait","seconds":1})", "screen"},
        {R"({"cmd":"wait","screen":"A","text":"B","seconds":1})", "either"},
        {R"({"cmd":"wait","screen":"A"})", "seconds"},
        {R"({"cmd":"wait","text":"B","seconds":-2})", "seconds"},
    };
    for (const auto& [line, fragment] : cases) {
        SCOPED_TRACE(line);
        Json a = send(line);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a["error"].get<std::string>().find(fragment), std::string::npos) << a.dump();
    }
    // Goes to handle directly because a blank line is answered with an empty string, which send
    // could not parse.
    EXPECT_EQ(automation->handle("   "), "");
    EXPECT_EQ(send(R"({"cmd":"screen"})")["screen"], kTestSceneName);
    EXPECT_FALSE(automation->finished());
}

TEST_F(AutomationProtocol, AdvanceRunsFramesOfGameTime) {
    Json a = send(R"({"cmd":"advance","seconds":0.5})");
    ASSERT_EQ(a["ok"], true);
    // The time has to reach half a second, less a hair for rounding, and may pass it by under 0.1,
    // which leaves room for a last frame that runs over.
    EXPECT_GE(a["time"].get<double>(), 0.5 - 1e-6);
    EXPECT_LT(a["time"].get<double>(), 0.5 + 0.1);
    EXPECT_GE(a["frames"].get<int>(), 1);
    // Zero is a valid duration, unlike the negative one among the bad commands, and runs no frame.
    EXPECT_EQ(send(R"({"cmd":"advance","seconds":0})")["frames"], 0);
}

// Frames paced by the wall clock until the screen or a text shows; a timeout answers ok:false.
TEST_F(AutomationProtocol, WaitRunsRealTimeFramesUntilTheScreenOrTextOrTheTimeout) {
    Json now = send(R"({"cmd":"wait","screen":"EngineTestScene","seconds":5})");
    EXPECT_EQ(now["ok"], true);
    EXPECT_EQ(now["frames"], 0);  // already there
    EXPECT_EQ(send(R"({"cmd":"wait","text":"Tap me","seconds":5})")["ok"], true);

    // Taken after the waits that succeed, so only the frames of the one that times out are
    // measured.
    const double gameBefore = eng->gameTime();
    const auto start = std::chrono::steady_clock::now();
    // No tap is sent in this test, so the text does not appear and the wait has to run to its
    // limit.
    Json late = send(R"({"cmd":"wait","text":"Taps: 1","seconds":0.5})");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(late["ok"], false);
    EXPECT_NE(late["error"].get<std::string>().find("Taps: 1"), std::string::npos);
    EXPECT_EQ(late["screen"], kTestSceneName);
    // Real time paced the frames: about half a second of both clocks went by.
    EXPECT_GE(wall, 0.45);
    // Game time must land between 0.35 and 0.65. The wall time is bounded only from below, as a
    // busy machine may take longer.
    EXPECT_NEAR(eng->gameTime() - gameBefore, 0.5, 0.15);
}

TEST_F(AutomationProtocol, TreeTapTypeAndSoundsReflectTheScreen) {
    Json button = viewNamed("TapBtn");
    ASSERT_FALSE(button.is_null());
    EXPECT_EQ(button["button"], true);
    EXPECT_EQ(button["interactable"], true);
    ASSERT_EQ(button["rect"].size(), 4u);
    EXPECT_GT(button["rect"][2].get<double>(), 0);
    EXPECT_EQ(viewNamed("Title")["text"], "Pegora");
    // Passes for a sprite that is null and for one that is absent, since indexing a non-const Json
    // adds a missing key as null.
    EXPECT_TRUE(viewNamed("Title")["sprite"].is_null());

    ASSERT_EQ(send(R"({"cmd":"tap","name":"TapBtn"})")["ok"], true);
    EXPECT_EQ(viewNamed("TapLabel")["text"], "Taps: 1");
    // Asked for before the drag below, so the single sound belongs to the single tap.
    Json sounds = send(R"({"cmd":"sounds"})")["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "btnpress");

    // A press on the button that is dragged off it is no tap.
    ASSERT_EQ(send(R"({"cmd":"drag","from":"TapBtn","to":"Title"})")["ok"], true);
    EXPECT_EQ(viewNamed("TapLabel")["text"], "Taps: 1");

    // The last letter lies outside ASCII and takes two bytes in UTF-8; it has to come through the
    // JSON and the input field unchanged.
    Json typed = send(R"({"cmd":"type","name":"NameField","text":"Ana ç"})");
    ASSERT_EQ(typed["ok"], true) << typed.dump();
    EXPECT_EQ(typed["text"], "Ana ç");
}

TEST_F(AutomationProtocol, PrefsEventsScreenshotAndQuit) {
    prefs.setInt("SOUNDEFFECTS", 1);
    prefs.setString("DEVICEID", "abc");
    Json p = send(R"({"cmd":"prefs"})")["prefs"];
    EXPECT_EQ(p["SOUNDEFFECTS"], 1);
    EXPECT_EQ(p["DEVICEID"], "abc");

    // Writes to the path given to the automation in SetUp: one whole event, then a line cut short,
    // which must be skipped without losing the first. The stream is a temporary, so the file is
    // flushed and closed before the command is sent.
    std::ofstream(dir / "events.jsonl") << R"({"event":"MainMenu"})" << "\n{torn\n";
    Json e = send(R"({"cmd":"events"})");
    ASSERT_EQ(e["events"].size(), 1u);
    EXPECT_EQ(e["events"][0]["event"], "MainMenu");
    EXPECT_TRUE(e["engine"].empty());  // file not written yet

    const auto shot = (dir / "shot.png").string();
    EXPECT_EQ(send(R"({"cmd":"screenshot","path":")" + shot + R"("})")["ok"], true);
    // Shows that something was written, not what the picture holds.
    EXPECT_TRUE(std::filesystem::file_size(shot) > 100);
    EXPECT_EQ(send(R"({"cmd":"screenshot","path":"/nonexistent/dir/x.png"})")["ok"], false);

    EXPECT_EQ(send(R"({"cmd":"quit"})")["ok"], true);
    EXPECT_TRUE(automation->finished());
}

TEST_F(AutomationProtocol, AScreenshotNotWrittenWhollyFailsAndLeavesNoCutFile) {
    // On Linux this device can be opened but refuses writes for lack of space, so the failure
    // comes while writing and not while opening.
    EXPECT_EQ(send(R"({"cmd":"screenshot","path":"/dev/full"})")["ok"], false);
    EXPECT_TRUE(log.containsError("Screenshot failed: cannot write /dev/full"));
    test_support::SmallDisk disk(256 * 1024);
    // Where the small disk cannot be mounted the rest is skipped; the checks above have run by
    // then.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string shot = disk.file("shot.png");
    ASSERT_EQ(send(R"({"cmd":"screenshot","path":")" + shot + R"("})")["ok"], true);
    const auto size = std::filesystem::file_size(shot);
    // From here on there is no room for another picture, so replacing the old file and writing a
    // new one both have to fail.
    disk.fill();
    // An older screenshot under the name survives, and no empty or cut file is left beside it.
    EXPECT_EQ(send(R"({"cmd":"screenshot","path":")" + shot + R"("})")["ok"], false);
    EXPECT_EQ(std::filesystem::file_size(shot), size);
    const std::string fresh = disk.file("fresh.png");
    EXPECT_EQ(send(R"({"cmd":"screenshot","path":")" + fresh + R"("})")["ok"], false);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The listing finds leftovers under other names, such as a temporary file, which checks on the
    // two known paths would miss. It is sorted because directory_iterator promises no order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(disk.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".filler", "shot.png"}));
}

TEST_F(AutomationProtocol, PrefsListsEveryKeyOnceInOrderForALargeStore) {
    // Sorted order of the store is the answer's order; 40,000 keys answer like 4.
    for (int i = 0; i < 40000; ++i) {
        char key[16];
        // The zero padding makes text order match number order; without it K10 would sort before
        // K2.
        std::snprintf(key, sizeof key, "K%06d", i);
        // Even keys hold strings and odd ones ints, so the check below also notices a changed
        // type: K000004 must come back as "4", not 4.
        if (i % 2) prefs.setInt(key, i); else prefs.setString(key, std::to_string(i));
    }
    const Json p = send(R"({"cmd":"prefs"})")["prefs"];
    ASSERT_EQ(p.size(), 40000u);
    int i = 0;
    // The counter ties the i-th key to the i-th one written, so a missing or renamed key stops the
    // test at the first mismatch.
    for (const auto& [key, value] : p.items()) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "K%06d", i);
        ASSERT_EQ(key, expected);
        if (i % 2) EXPECT_EQ(value, i); else EXPECT_EQ(value, std::to_string(i));
        ++i;
    }
}

TEST_F(AutomationProtocol, RunAnswersOneLinePerCommandAndStopsAtQuit) {
    // Five lines go in: a command, a blank line, broken JSON, quit and one more command. Answers
    // are due for the first, third and fourth.
    std::istringstream in("{\"cmd\":\"screen\"}\n\n{oops\n{\"cmd\":\"quit\"}\n{\"cmd\":\"screen\"}\n");
    std::ostringstream out;
    // The result is 0 despite the broken line, because a bad command is answered with an error and
    // does not end the run.
    EXPECT_EQ(automation->run(in, out), 0);
    std::istringstream lines(out.str());
    std::vector<Json> answers;
    for (std::string l; std::getline(lines, l);) answers.push_back(Json::parse(l));
    ASSERT_EQ(answers.size(), 3u);  // the blank line gets no answer; nothing after quit
    EXPECT_EQ(answers[0]["screen"], kTestSceneName);
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_EQ(answers[2]["ok"], true);
}

}  // namespace
