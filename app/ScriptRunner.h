#pragma once
// Plays a parsed script (Script.h) against a running game, one step before every frame, in
// the window and headless alike.
//
// Time: `wait S` lets S seconds of the frames' own time pass (unscaled, so a game that stops
// its clock, as the consent pop-up does, cannot hold a script forever); headless that is
// exactly round(S * 60) frames of 1/60 s. A tap takes two frames (press, release); a drag
// presses, moves once a frame over its seconds, and releases. The first command starts once a
// frame has been drawn, and each later one when the input of the one before has been played.
//
// `gate pass` and `gate fail` tap the open parental gate's right or a wrong answer, as a parent
// or a guessing child would; with no gate open they fail like a missing object.
//
// Ending: after the last command the status is 0; a failed expectation, an object not found
// active or with its centre off the screen, or a shot that cannot be written ends it at once
// with status 3 and failure() says which line and why (the script's names escaped and cut). A
// shot written after its command ran fails the script as soon as that is known, and at the
// latest as the script ends: the last command waits for every shot taken. When the game quits
// first (the back key on the first screen), the script ends with status 0 once its shots are
// written.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/core/Engine.h"
#include "engine/platform/ScriptedInput.h"

namespace app {

struct ScriptHost {
    engine::Engine& engine;
    engine::ScriptedInput& input;  // the platform's queue of scripted actions
    // The name of the screen on top (a GameState name); nullopt when no screen is shown.
    std::function<std::optional<std::string>()> currentScreen;
    // Takes NAME.png of the frame drawn last; false (and `error` set) when it cannot. The file
    // may be written later, and writtenShots then says how that went.
    std::function<bool(const std::string& name, std::string& error)> takeShot;
    // The open parental gate's right (or a wrong) answer button; nullptr when no gate is open.
    std::function<engine::SceneObject*(bool right)> gateAnswer;
    // The shots taken whose writing ended since the last call, in the order they were taken:
    // for each, why it was not written (empty when it was). With `waitForAll`, once every shot
    // taken has ended. Unset when takeShot writes a shot before it returns.
    std::function<std::vector<std::string>(bool waitForAll)> writtenShots;
};

class ScriptRunner {
public:
    static constexpr int kFailedStatus = 3;

    ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost host);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Call before every frame: runs the commands that are due and queues this frame's input.
    void beforeFrame();

    bool finished() const { return status_.has_value(); }
    int exitStatus() const { return status_.value_or(0); }
    const std::string& failure() const { return failure_; }
    // The command playing now (its index), for progress reports.
    std::size_t position() const { return next_; }
    // The game stops before the script ends: waits for the shots being written, and a shot that
    // was not written fails the script.
    void end();

private:
    struct Drag {
        engine::Vec2 from, to;  // screen pixels
        double start = 0, seconds = 0;
        bool pressed = false;
    };
    // Runs one command; false when it needs frames before the next may start.
    bool execute(const ScriptCommand& command);
    void fail(const ScriptCommand& command, const std::string& why);
    // Fails the script for the first shot taken that was not written (once every shot has
    // ended, with `waitForAll`); false when one was not.
    bool checkWrittenShots(bool waitForAll);
    void note(const std::string& text);
    void stepDrag();
    double now() const { return host_.engine.time().unscaledTime; }
    // The first active object by name or path A/B that takes touches (or, for a drop target,
    // any active one).
    engine::SceneObject* findObject(const std::string& path, bool mustTakeTouches) const;
    engine::Vec2 screenCentre(const engine::SceneObject& object) const;
    // Whether the object's centre lies on the screen, where a player could touch it.
    bool onScreen(const engine::SceneObject& object) const;
    engine::Vec2 uiToScreen(engine::Vec2 point) const;

    std::vector<ScriptCommand> commands_;
    ScriptHost host_;
    std::size_t next_ = 0;
    std::optional<double> waitUntil_;
    std::optional<Drag> drag_;
    std::optional<int> status_;
    std::deque<std::size_t> shotsBeingWritten_;  // their commands' indices, in the order taken
    std::string failure_;
    // Each expect-log text of the script and whether a line holding it was written since the
    // script began (only these, so a long script keeps no copy of the log).
    std::map<std::string, bool, std::less<>> logTexts_;
    int sink_ = 0;
    bool writing_ = false;  // the runner's own notes do not count for expect-log
};

}  // namespace app
