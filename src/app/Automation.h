// Line-based JSON automation of a headless run: commands on stdin, one JSON answer per line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}
namespace platform {
class PreferenceStore;
namespace headless {
class HeadlessWindow;
class RecordingAudio;
}  // namespace headless
}  // namespace platform

// Every view active in the hierarchy as the "tree" command answers it: path, name, rect (pixels
// from the top-left: x, y, w, h), text, sprite, alpha, button, interactable. Also read by the
// browser edition's page tests.
nlohmann::json describeActiveViews();

// What the automation drives and reads. Nothing is owned.
struct AutomationContext {
    engine::Engine* engine = nullptr;
    platform::headless::HeadlessWindow* window = nullptr;
    platform::headless::RecordingAudio* audio = nullptr;  // null: "sounds" answers an empty list
    platform::PreferenceStore* prefs = nullptr;
    std::string engineAnalyticsPath;  // JSON-lines files written by the analytics services
    std::string eventAnalyticsPath;
};

// Commands (one JSON object per line, answered by one line):
//   {"cmd":"advance","seconds":S}       frames at the target rate until S seconds of game time passed
//   {"cmd":"wait","screen":N,"seconds":S}  frames paced in real time until screen N is active, or
//   {"cmd":"wait","text":T,"seconds":S}    until a visible active view shows exactly T; answers
//                                       {"ok":false,...} when S seconds of real time pass first
//   {"cmd":"rest","seconds":S}          the window's loop for S seconds of real time (asleep while
//                                       nothing is due); answers {"frames":N}: what rest costs
//   {"cmd":"screen"}                    {"ok":true,"screen":name}
//   {"cmd":"tree"}                      every view active in the hierarchy (path, name, rect, text,
//                                       sprite, description: a view's words such as a round's hint)
//   {"cmd":"touch","phase":P,"x":X,"y":Y}   P = began|moved|stationary|ended|canceled, finger 0
//   {"cmd":"tap","name":N}              touch at the centre of the first active view N, up 0.05 s later
//   {"cmd":"drag","from":N1,"to":N2}    press on N1, move in steps, release on N2
//   {"cmd":"key","key":K,"down":B}      K = back|enter|backspace|delete|left|right|home|end|tab|
//                                       up|down|space|pageup|pagedown|shift|ctrl|s|y|z|0-9 (shift held
//                                       turns tab backwards; ctrl held makes z undo, y and shift+z redo)
//   {"cmd":"type","name":N,"text":T}    focuses the input field N and types T
//   {"cmd":"prefs"} {"cmd":"events"} {"cmd":"sounds"} {"cmd":"screenshot","path":P} {"cmd":"quit"}
// Failures answer {"ok":false,"error":"..."}; the run goes on.
class Automation {
public:
    explicit Automation(AutomationContext context);

    // Handles one command line and returns the answer (one line of JSON, no line break). Empty or
    // blank lines return "" (no answer).
    std::string handle(std::string_view line);
    // Whether "quit" was handled (or the engine was asked to quit).
    bool finished() const;
    // Runs one frame first (so the first screen is built), then reads commands until "quit" or
    // the end of the input. Returns the exit code (0).
    int run(std::istream& in, std::ostream& out);

    // One frame of 1/targetFrameRate seconds of virtual time.
    void frame();

private:
    // The command handlers (Automation.cpp), one per command name.
    friend struct AutomationCommands;
    // The "wait" command.
    void waitFor(const nlohmann::ordered_json& cmd, nlohmann::ordered_json& answer);

    AutomationContext c_;
    bool quit_ = false;
};
