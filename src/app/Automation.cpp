// Automation commands: parsing, frame stepping on the virtual clock, introspection answers.
#include "app/Automation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Introspection.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/PreferenceStore.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"

namespace {

using Json = nlohmann::ordered_json;

// 1048576 bytes; a line of exactly this length is still accepted.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr double kMaxAdvance = 24 * 3600;  // one call may not run for more than a day of game time
// Seconds of game time a tap stays down between its first frame and its release.
constexpr double kTapHold = 0.05;
constexpr int kDragSteps = 8;

// A failed command: its message becomes {"ok":false,"error":message}.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Indent -1 keeps the answer on one line, which the line-by-line protocol needs. Invalid UTF-8 is
// replaced instead of throwing; handle calls this outside its try block, so a throw here would
// escape it.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The reference points into `cmd` and is valid only as long as that object. Handle has already
// made sure that `cmd` is an object.
const Json& field(const Json& cmd, const char* name) {
    auto it = cmd.find(name);
    if (it == cmd.end()) throw CommandError(std::string("missing field \"") + name + "\"");
    return *it;
}

std::string stringField(const Json& cmd, const char* name) {
    const Json& v = field(cmd, name);
    if (!v.is_string()) throw CommandError(std::string("field \"") + name + "\" must be a string");
    return v.get<std::string>();
}

// Accepts integers and fractions alike. NaN has to be refused here because the callers' range
// checks would let it through: both "seconds < 0" and "seconds > 3600" are false for it.
double numberField(const Json& cmd, const char* name) {
    const Json& v = field(cmd, name);
    if (!v.is_number()) throw CommandError(std::string("field \"") + name + "\" must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw CommandError(std::string("field \"") + name + "\" must be finite");
    return d;
}

// Names match exactly, in lower case; "Began" is an unknown phase.
platform::TouchPhase phaseOf(const std::string& p) {
    static const std::map<std::string, platform::TouchPhase> phases = {
        {"began", platform::TouchPhase::Began},       {"moved", platform::TouchPhase::Moved},
        {"stationary", platform::TouchPhase::Stationary}, {"ended", platform::TouchPhase::Ended},
        {"canceled", platform::TouchPhase::Canceled}};
    auto it = phases.find(p);
    if (it == phases.end()) throw CommandError("unknown touch phase \"" + p + "\"");
    return it->second;
}

platform::Key keyOf(const std::string& k) {
    static const std::map<std::string, platform::Key> keys = {
        {"back", platform::Key::Back}, {"enter", platform::Key::Enter}, {"backspace", platform::Key::Backspace},
        {"delete", platform::Key::Delete}, {"left", platform::Key::Left}, {"right", platform::Key::Right},
        {"home", platform::Key::Home}, {"end", platform::Key::End}, {"tab", platform::Key::Tab},
        {"up", platform::Key::Up}, {"down", platform::Key::Down}, {"space", platform::Key::Space},
        {"pageup", platform::Key::PageUp}, {"pagedown", platform::Key::PageDown}, {"shift", platform::Key::Shift},
        {"ctrl", platform::Key::Ctrl}, {"s", platform::Key::S}, {"y", platform::Key::Y}, {"z", platform::Key::Z},
        {"0", platform::Key::Digit0}, {"1", platform::Key::Digit1}, {"2", platform::Key::Digit2},
        {"3", platform::Key::Digit3}, {"4", platform::Key::Digit4}, {"5", platform::Key::Digit5},
        {"6", platform::Key::Digit6}, {"7", platform::Key::Digit7}, {"8", platform::Key::Digit8},
        {"9", platform::Key::Digit9}};
    auto it = keys.find(k);
    if (it == keys.end()) throw CommandError("unknown key \"" + k + "\"");
    return it->second;
}

engine::View& activeView(const std::string& name) {
    engine::View* v = engine::findActiveView(name);
    if (!v) throw CommandError("no active view named \"" + name + "\"");
    return *v;
}

// A view at x 100 with width 40 gives x 120. The result is a copy, so a gesture keeps its target
// even if the view moves during it.
engine::Vec2 centreOf(const engine::View& v) {
    const auto r = v.rect().screenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The JSON-lines file as an array; lines that are not JSON are skipped (a torn last line).
Json readJsonLines(const std::string& path) {
    // A file that cannot be opened gives an empty array, the same answer as a file without
    // entries.
    Json out = Json::array();
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // Parsing with exceptions off returns a discarded value for a bad line, which the next
        // line tests.
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

// Whether an active, visible view shows exactly this text.
bool someViewShows(const std::string& text) {
    // The comparison is for the whole text, not a part of it, and a view faded to an alpha of 0.01
    // or less counts as not shown.
    std::vector<engine::ViewInfo> views;
    engine::collectActiveViews(views);
    for (const auto& v : views)
        if (v.text && *v.text == text && v.alpha > 0.01f) return true;
    return false;
}

}  // namespace

// The list is built with ordered objects but returned as plain nlohmann::json, whose objects sort
// their keys, so the keys reach the reader in alphabetical order and not in the order set here.
nlohmann::json describeActiveViews() {
    std::vector<engine::ViewInfo> views;
    engine::collectActiveViews(views);
    Json list = Json::array();
    for (const auto& v : views) {
        Json j;
        j["path"] = v.path;
        j["name"] = v.name;
        j["rect"] = {v.screenRect.x, v.screenRect.y, v.screenRect.w, v.screenRect.h};
        // Missing text, sprite or description becomes null, so each view has the same set of keys.
        j["text"] = v.text ? Json(*v.text) : Json(nullptr);
        j["sprite"] = v.sprite ? Json(*v.sprite) : Json(nullptr);
        j["description"] = v.description ? Json(*v.description) : Json(nullptr);
        j["alpha"] = v.alpha;
        j["button"] = v.isButton;
        j["interactable"] = v.interactable;
        list.push_back(std::move(j));
    }
    return list;
}

Automation::Automation(AutomationContext context) : c_(std::move(context)) {
    // Every frame needs these two. The preferences and the audio recorder may be null; their
    // commands then answer with an empty object or list.
    if (!c_.engine || !c_.window) throw std::invalid_argument("automation needs an engine and a headless window");
}

// True after the "quit" command or once the game itself asks to quit; the loops that run frames
// test it so that they end early.
bool Automation::finished() const { return quit_ || c_.engine->quitRequested(); }

void Automation::frame() {
    const int fps = std::max(1, c_.engine->targetFrameRate());
    // The clock moves before the frame runs, so the frame sees its own time step: 1/60 s at 60
    // frames a second. Nothing sleeps here, so game time can pass much faster than real time. The
    // floor of 1 above avoids a division by zero.
    c_.window->virtualClock().advance(1.0 / fps);
    c_.engine->runFrame();
}

void Automation::waitFor(const nlohmann::ordered_json& cmd, nlohmann::ordered_json& answer) {
    const double seconds = numberField(cmd, "seconds");
    if (seconds < 0 || seconds > 3600) throw CommandError("seconds must be between 0 and 3600");
    const bool byScreen = cmd.contains("screen");
    // Equal flags mean that both fields or neither were given, so this one test refuses both
    // cases.
    if (byScreen == cmd.contains("text")) throw CommandError("wait needs either \"screen\" or \"text\"");
    const std::string wanted = stringField(cmd, byScreen ? "screen" : "text");
    auto& engine = *c_.engine;
    const auto reached = [&] {
        return byScreen ? engine.scenes().activeSceneName() == wanted : someViewShows(wanted);
    };
    // Frames at the target rate, each advancing the game's clock by the wall-clock time since the
    // previous one, so the game's timers and the replies of a real server move together as in the
    // window, also when frames come late (a loaded machine).
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto deadline = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    auto next = start;
    auto last = start;
    long long frames = 0;
    // Tested before the first frame: a condition that already holds answers at once with 0 frames.
    bool ok = reached();
    while (!ok && !finished() && clock::now() < deadline) {
        const int fps = std::max(1, engine.targetFrameRate());
        // Counted on from the previous due time and not from now, so a sleep that ends slightly
        // late does not slow the average rate.
        next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        // A frame 300 ms late restarts the schedule from now. One 100 ms late keeps it, and the
        // next sleeps return at once until the schedule is met again.
        if (now - next > std::chrono::milliseconds(250)) next = now;  // behind: no burst to catch up
        // At most half a second per frame: the game treats longer frames as a stall.
        const double dt = std::min(0.5, std::chrono::duration<double>(now - last).count());
        // Moved to now even when the step was capped: after a stall of 2 s the game's clock gains
        // 0.5 s and the other 1.5 s are dropped.
        last = now;
        c_.window->virtualClock().advance(dt);
        engine.runFrame();
        ++frames;
        ok = reached();
    }
    answer["frames"] = frames;
    answer["screen"] = engine.scenes().activeSceneName();
    // Replaces the whole answer, including the "ok": true that handle put there before the call.
    if (!ok)
        answer = Json{{"ok", false},
                      {"error", "timed out after " + std::to_string(seconds) + " s waiting for " +
                                    (byScreen ? "screen " : "text ") + wanted},
                      {"screen", engine.scenes().activeSceneName()}};
}

int Automation::run(std::istream& in, std::ostream& out) {
    // The first screen is built at the end of the first frame, so this frame lets the first
    // command find its views.
    frame();
    std::string line;
    // finished() is tested before getline, so after "quit" the loop ends instead of blocking on
    // another line.
    while (!finished() && std::getline(in, line)) {
        std::string answer = handle(line);
        if (answer.empty()) continue;
        // Flushed each time because the other side usually waits for this answer before it sends
        // the next command.
        out << answer << '\n' << std::flush;
    }
    return 0;
}

// The commands, one handler each, found by name in kCommands (Automation::handle).
struct AutomationCommands {
    static void advance(Automation& a, const Json& cmd, Json& answer) {
        auto& engine = *a.c_.engine;
        const double seconds = numberField(cmd, "seconds");
        if (seconds < 0 || seconds > kMaxAdvance) throw CommandError("seconds must be between 0 and 86400");
        const double start = engine.gameTime();
        const int fps = std::max(1, engine.targetFrameRate());
        // Bounded loop: game time may advance by less than a frame (clamping), never forever.
        const long long maxFrames = static_cast<long long>(std::ceil(seconds * fps)) * 4 + 4;
        // For 1 s at 60 frames a second the limit above is 60 * 4 + 4 = 244 frames, about four
        // times what is needed when each frame advances game time in full.
        long long frames = 0;
        // The tolerance of 1e-9 absorbs rounding: sixty steps of 1/60 s may add up to slightly
        // less than 1 and would otherwise cost one more frame. With 0 seconds no frame runs.
        while (engine.gameTime() - start < seconds - 1e-9 && frames < maxFrames && !a.finished()) {
            a.frame();
            ++frames;
        }
        answer["frames"] = frames;
        // Game time since the start, not the time advanced, so a caller can compare two answers
        // and see whether the frame limit cut the step short.
        answer["time"] = engine.gameTime();
    }

    static void wait(Automation& a, const Json& cmd, Json& answer) {
        a.waitFor(cmd, answer);
    }

    // The window's loop in real time for the given seconds: after a frame that left nothing to do
    // it sleeps until the next due moment or a finished transfer, else until the next frame.
    // Answers the frames run: what a screen at rest costs.
    static void rest(Automation& a, const Json& cmd, Json& answer) {
        const double seconds = numberField(cmd, "seconds");
        if (seconds < 0 || seconds > 3600) throw CommandError("seconds must be between 0 and 3600");
        auto& engine = *a.c_.engine;
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        const auto deadline = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        auto last = start;
        long long frames = 0;
        while (!a.finished()) {
            const auto frameStart = clock::now();
            // The real time since the previous frame began, without the half-second cap of
            // waitFor, so a long planned wait reaches the game's clock whole.
            const double dt = std::chrono::duration<double>(frameStart - last).count();
            last = frameStart;
            a.c_.window->virtualClock().advance(dt);
            a.c_.window->waitForWake(0);  // what woke the loop so far is this frame's to handle
            engine.runFrame();
            ++frames;
            const double period = 1.0 / std::max(1, engine.targetFrameRate());
            // Measured after the frame, so at least one frame runs even for 0 seconds, unless the
            // run has already finished.
            const double left = std::chrono::duration<double>(deadline - clock::now()).count();
            if (left <= 0) break;
            if (engine.frameWasQuiet()) {
                // A negative value means nothing is due, so the wait takes all the time left. With
                // 5 s left at 60 frames a second, due 2 waits 2 s, due 8 waits 5 s, and due 0.001
                // waits one frame period, about 0.017 s.
                const double due = engine.idleTimeout();
                // The loop counts a planned wait in full (and no more): so does this one.
                const double wait = due < 0 ? left : std::min(left, std::max(due, period));
                // Announced before waiting, because the step of the next frame will contain this
                // wait.
                engine.allowPlannedWait(wait + period);
                a.c_.window->waitForWake(wait);
                // Leaves without another frame when the wait used up the time, so the count holds
                // only frames the screen needed.
                if (clock::now() >= deadline) break;
            } else {
                std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<clock::duration>(
                                                               std::chrono::duration<double>(period)));
            }
        }
        answer["frames"] = frames;
        answer["screen"] = engine.scenes().activeSceneName();
    }

    static void screen(Automation& a, const Json&, Json& answer) {
        auto& engine = *a.c_.engine;
        answer["screen"] = engine.scenes().activeSceneName();
    }

    static void tree(Automation&, const Json&, Json& answer) { answer["views"] = describeActiveViews(); }

    static void touch(Automation& a, const Json& cmd, Json&) {
        auto& window = *a.c_.window;
            // All three fields are read before the event is injected, so a bad field leaves the
            // game untouched. It sends a single phase and runs one frame; a gesture is made of
            // several such commands.
            const auto phase = phaseOf(stringField(cmd, "phase"));
            const auto x = static_cast<float>(numberField(cmd, "x"));
            const auto y = static_cast<float>(numberField(cmd, "y"));
            window.inject(platform::TouchEvent{0, phase, x, y});
            a.frame();
    }

    static void tap(Automation& a, const Json& cmd, Json& answer) {
        auto& engine = *a.c_.engine;
        auto& window = *a.c_.window;
            // An unknown view fails here, before any touch goes down.
            const auto p = centreOf(activeView(stringField(cmd, "name")));
            window.inject(platform::TouchEvent{0, platform::TouchPhase::Began, p.x, p.y});
            a.frame();
            // At 60 frames a second, 0.05 s is three more frames after the one that saw the press,
            // then one for the release. Holding for game time keeps the tap equally long at any
            // frame rate.
            const double until = engine.gameTime() + kTapHold;
            while (engine.gameTime() < until - 1e-9 && !a.finished()) a.frame();
            window.inject(platform::TouchEvent{0, platform::TouchPhase::Ended, p.x, p.y});
            a.frame();
            // Tells where the tap landed, in the coordinates the "touch" command takes.
            answer["x"] = p.x;
            answer["y"] = p.y;
    }

    static void drag(Automation& a, const Json& cmd, Json&) {
        auto& window = *a.c_.window;
            // Both views are looked up before the press, so a wrong "to" cannot leave a touch held
            // down.
            const auto from = centreOf(activeView(stringField(cmd, "from")));
            const auto to = centreOf(activeView(stringField(cmd, "to")));
            window.inject(platform::TouchEvent{0, platform::TouchPhase::Began, from.x, from.y});
            a.frame();
            for (int i = 1; i <= kDragSteps; ++i) {
                // Runs from 1/8 to 1, so the last move already lies on the target: from x 100 to x
                // 180 the moves go to 110, 120 and so on up to 180. Each gets its own frame, so
                // the game sees a path and not a jump.
                const float t = static_cast<float>(i) / kDragSteps;
                window.inject(platform::TouchEvent{0, platform::TouchPhase::Moved, from.x + (to.x - from.x) * t,
                                                   from.y + (to.y - from.y) * t});
                a.frame();
            }
            window.inject(platform::TouchEvent{0, platform::TouchPhase::Ended, to.x, to.y});
            a.frame();
    }

    static void key(Automation& a, const Json& cmd, Json&) {
        auto& window = *a.c_.window;
            const auto key = keyOf(stringField(cmd, "key"));
            const Json& down = field(cmd, "down");
            // Checked by hand because get<bool> on another type throws a library error, which
            // would be answered as an internal error. One command sends one change, so a full
            // press takes two: down true, then down false.
            if (!down.is_boolean()) throw CommandError("field \"down\" must be true or false");
            window.inject(platform::KeyEvent{key, down.get<bool>(), false});
            a.frame();
    }

    static void type(Automation& a, const Json& cmd, Json& answer) {
        auto& window = *a.c_.window;
            auto& view = activeView(stringField(cmd, "name"));
            const std::string text = stringField(cmd, "text");
            auto* input = view.getComponent<engine::InputField>();
            if (!input) throw CommandError("view \"" + view.name() + "\" is not an input field");
            // The field is activated and given a frame first, so that it is ready for input when
            // the text event arrives.
            input->activate();
            a.frame();
            window.inject(platform::TextEvent{text});
            a.frame();
            // Read back from the field after the frame, so the answer shows what it holds and not
            // an echo of the command.
            answer["text"] = input->text();
    }

    static void prefs(Automation& a, const Json&, Json& answer) {
            Json prefs = Json::object();
            if (a.c_.prefs) {
                // The entries come sorted and unique, so each is appended to the object's list
                // directly: operator[] on an ordered object searches it first, which made the
                // answer quadratic in the number of keys.
                auto& members = prefs.get_ref<Json::object_t&>();
                // A value is either a 32-bit integer or a string, and keeps that type in the
                // answer.
                const auto entries = a.c_.prefs->entries();
                // An ordered object stores its members in a vector, so room for all of them can be
                // reserved at once.
                members.reserve(entries.size());
                for (const auto& e : entries)
                    members.emplace_back(e.key, std::holds_alternative<std::int32_t>(e.value)
                                                    ? Json(std::get<std::int32_t>(e.value))
                                                    : Json(std::get<std::string>(e.value)));
            }
            answer["prefs"] = std::move(prefs);
    }

    static void events(Automation& a, const Json&, Json& answer) {
            // Both files are read from the start on each call, so the answer holds all entries so
            // far and not just those since the last call.
            answer["engine"] = readJsonLines(a.c_.engineAnalyticsPath);
            answer["events"] = readJsonLines(a.c_.eventAnalyticsPath);
    }

    static void sounds(Automation& a, const Json&, Json& answer) {
            Json list = Json::array();
            if (a.c_.audio)
                for (const auto& p : a.c_.audio->plays()) list.push_back({{"clip", p.clip}, {"time", p.time}});
            answer["sounds"] = std::move(list);
    }

    static void screenshot(Automation& a, const Json& cmd, Json& answer) {
        auto& window = *a.c_.window;
            const std::string path = stringField(cmd, "path");
            if (path.empty()) throw CommandError("field \"path\" must not be empty");
            // No frame runs here: the picture shows the state the earlier commands left.
            if (!window.renderer().saveScreenshot(path)) throw CommandError("cannot write the screenshot " + path);
            answer["path"] = path;
    }

    static void quit(Automation& a, const Json&, Json&) {
            // Only sets the flag. Handle still returns its answer and run writes it before the
            // loop tests finished().
            a.quit_ = true;
    }
};

namespace {

using Handler = void (*)(Automation&, const Json&, Json&);
// A new command needs a handler above and an entry here; the search in handle compares names
// exactly, in this order.
constexpr std::pair<std::string_view, Handler> kCommands[] = {
    {"advance", &AutomationCommands::advance},
    {"wait", &AutomationCommands::wait},
    {"rest", &AutomationCommands::rest},
    {"screen", &AutomationCommands::screen},
    {"tree", &AutomationCommands::tree},
    {"touch", &AutomationCommands::touch},
    {"tap", &AutomationCommands::tap},
    {"drag", &AutomationCommands::drag},
    {"key", &AutomationCommands::key},
    {"type", &AutomationCommands::type},
    {"prefs", &AutomationCommands::prefs},
    {"events", &AutomationCommands::events},
    {"sounds", &AutomationCommands::sounds},
    {"screenshot", &AutomationCommands::screenshot},
    {"quit", &AutomationCommands::quit},
};

}  // namespace

std::string Automation::handle(std::string_view line) {
    // Blank lines, also one holding just the "\r" of a Windows line end, give an empty string,
    // which run does not write. Every other line gets exactly one answer.
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return "";
    Json answer;
    try {
        // Tested before parsing, to bound the work one line can cause, and inside the try so that
        // the sender still gets an answer.
        if (line.size() > kMaxLine) throw CommandError("command line longer than 1 MiB");
        Json cmd = Json::parse(line, nullptr, false);
        if (cmd.is_discarded()) throw CommandError("malformed JSON");
        if (!cmd.is_object()) throw CommandError("a command must be a JSON object");
        const std::string name = stringField(cmd, "cmd");
        // Set before the handler runs: handlers only add their own fields and report failure by
        // throwing.
        answer["ok"] = true;

        const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const auto& c) { return c.first == name; });
        if (it == std::end(kCommands)) throw CommandError("unknown command \"" + name + "\"");
        it->second(*this, cmd, answer);
    } catch (const CommandError& e) {
        // This catch must stay ahead of the next one: CommandError is a std::exception too and
        // would otherwise be reported as an internal error. The assignment discards any fields the
        // handler had already filled in.
        answer = Json{{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        // A failure inside the game while running frames: reported, the run goes on.
        answer = Json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    }
    return dump(answer);
}
