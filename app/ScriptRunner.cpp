/*
 * Plays the commands as a state machine driven once before each frame. beforeFrame() starts a
 * command only when no input is queued, no wait is pending and no drag is under way. execute()
 * either finishes at once, so that the next command can run in the same frame, or leaves input, a
 * wait or a drag for later frames. Setting `status_` ends the run, and beforeFrame() then returns
 * at once. Meanwhile a log sink marks the expected texts as they appear, and shots still being
 * written wait in a queue of command indices.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/LogText.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {
// Sums of 1/60 s frame steps drift by far less than this.
constexpr double kTimeSlack = 1e-6;

bool matches(const engine::SceneObject& o, std::string_view name) { return o.name == name && o.activeInHierarchy(); }

// A script's name as a message shows it (escaped and cut).
std::string shown(const std::string& name) { return engine::escapeForLog(name, 60); }
}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost host)
    : commands_(std::move(commands)), host_(std::move(host)) {
    // Filled before the sink exists, so the sink only ever updates entries. Two commands expecting
    // the same text share one entry.
    for (const ScriptCommand& c : commands_)
        if (c.kind == ScriptCommand::Kind::ExpectLog) logTexts_.emplace(c.text, false);
    sink_ = host_.engine.log().addSink([this](const engine::LogLine& line) {
        if (writing_) return;
        for (auto& [text, seen] : logTexts_) seen = seen || line.text.find(text) != std::string::npos;
    });
}

// The sink captured `this`, so it has to go before the runner does. The engine must therefore
// outlive the runner.
ScriptRunner::~ScriptRunner() { host_.engine.log().removeSink(sink_); }

void ScriptRunner::note(const std::string& text) {
    writing_ = true;
    host_.engine.log().info(text);
    writing_ = false;
}

// Sets the status that finished() tests, so no further command starts. The caller still has to
// return by itself.
void ScriptRunner::fail(const ScriptCommand& command, const std::string& why) {
    failure_ = "script line " + std::to_string(command.line) + ": " + why;
    writing_ = true;
    host_.engine.log().error(failure_);
    writing_ = false;
    status_ = kFailedStatus;
}

// Results come in the order the shots were taken, so each belongs to the front of the queue. With
// shots from commands 2 and 5 and the results "" and "disk full", 2 is dropped quietly and 5 fails
// the script. After the first failure later results still empty the queue but do not replace the
// message.
bool ScriptRunner::checkWrittenShots(bool waitForAll) {
    if (!host_.writtenShots || shotsBeingWritten_.empty()) return true;
    for (const std::string& error : host_.writtenShots(waitForAll)) {
        if (shotsBeingWritten_.empty()) break;
        const ScriptCommand& shot = commands_[shotsBeingWritten_.front()];
        shotsBeingWritten_.pop_front();
        if (!error.empty() && !finished()) fail(shot, "shot " + shot.name + " not written: " + error);
    }
    return !finished();
}

// When the shots were all written `status_` stays unset, and exitStatus() gives 0 by its default.
void ScriptRunner::end() {
    if (!finished()) checkWrittenShots(true);
}

void ScriptRunner::beforeFrame() {
    if (finished()) return;
    if (!checkWrittenShots(false)) return;
    // Comes after the check for failed shots, so a shot already known to have failed wins over the
    // quit. Commands not yet started are dropped without an error.
    if (host_.engine.quitRequested()) {
        if (!checkWrittenShots(true)) return;
        note("Script ends: the game quit.");
        status_ = 0;
        return;
    }
    // Taps are placed through the screen mapping, which the platform sets on the first frame.
    if (host_.engine.time().frameCount == 0) return;
    // Loops so that shots and expectations, which need no frames, run one after another in a
    // single call. The input test comes first: an expectation after a tap is judged only once that
    // tap has been played.
    while (!finished()) {
        if (!host_.input.empty()) return;  // the last command's input is still being played
        if (waitUntil_) {
            // A wait of 0.5 begun at 2.0 is due at 2.5. If the frame steps add up to 2.4999999,
            // the slack still ends it on this frame, not one later.
            if (now() + kTimeSlack < *waitUntil_) return;
            waitUntil_.reset();
        }
        // Returns even when this step released the pointer, so the next command starts on a later
        // call at the earliest.
        if (drag_) {
            stepDrag();
            return;
        }
        if (next_ >= commands_.size()) {
            if (!checkWrittenShots(true)) return;
            note("Script done.");
            status_ = 0;
            return;
        }
        const ScriptCommand& command = commands_[next_];
        // Moves on before the command runs, so each command starts once and position() counts
        // those started.
        ++next_;
        if (!execute(command)) return;
    }
}

// False also stands for a failed command; beforeFrame() returns in both cases. True lets the next
// command run in the same call.
bool ScriptRunner::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        // Even "wait 0" returns false, so it ends on the next call.
        case Kind::Wait: waitUntil_ = now() + c.seconds; return false;
        case Kind::TapAt: host_.input.tap(uiToScreen(c.point)); return false;
        case Kind::TapObject: {
            auto* object = findObject(c.name, true);
            if (!object) {
                fail(c, "tap " + shown(c.name) + ": no active object '" + shown(c.name) + "' that takes touches");
                return false;
            }
            if (!onScreen(*object)) {
                fail(c, "tap " + shown(c.name) + ": its centre is off the screen");
                return false;
            }
            note("Script line " + std::to_string(c.line) + ": tap " + shown(c.name));
            // The tap carries only a position, not the object, which is why the centre had to be
            // on the screen.
            host_.input.tap(screenCentre(*object));
            return false;
        }
        case Kind::DragTo:
        case Kind::DragOnto: {
            auto* object = findObject(c.name, true);
            if (!object) {
                fail(c, "drag " + shown(c.name) + ": no active object '" + shown(c.name) + "' that takes touches");
                return false;
            }
            if (!onScreen(*object)) {
                fail(c, "drag " + shown(c.name) + ": its centre is off the screen");
                return false;
            }
            // Only DragTo has a point. For DragOnto this is the default (0, 0), replaced below by
            // the target's centre.
            engine::Vec2 to = uiToScreen(c.point);
            if (c.kind == Kind::DragOnto) {
                const std::string what = "drag " + shown(c.name) + " onto " + shown(c.target);
                auto* target = findObject(c.target, false);
                if (!target) {
                    fail(c, what + ": no active object '" + shown(c.target) + "'");
                    return false;
                }
                if (!onScreen(*target)) {
                    fail(c, what + ": its centre is off the screen");
                    return false;
                }
                // Read once as the drag begins: a target that moves during the drag is not
                // followed.
                to = screenCentre(*target);
            }
            note("Script line " + std::to_string(c.line) + ": drag " + shown(c.name));
            // The first step is made right away, so the press goes out before this frame.
            drag_ = Drag{screenCentre(*object), to, now(), c.seconds};
            stepDrag();
            return false;
        }
        case Kind::KeyBack: host_.input.pressKey(engine::Key::Back); return false;
        case Kind::Gate: {
            const char* verb = c.right ? "gate pass" : "gate fail";
            // A host without this callback is treated as having no open gate.
            auto* answer = host_.gateAnswer ? host_.gateAnswer(c.right) : nullptr;
            if (!answer) {
                fail(c, std::string(verb) + ": no parental gate is open");
                return false;
            }
            note("Script line " + std::to_string(c.line) + ": " + verb);
            host_.input.tap(screenCentre(*answer));
            return false;
        }
        case Kind::Shot: {
            // A screenshot check never passes without its screenshot.
            std::string error;
            if (!host_.takeShot || !host_.takeShot(c.name, error)) {
                fail(c, "shot " + c.name + " not written: " + (error.empty() ? "no screenshots" : error));
                return false;
            }
            // The index comes from the command's address, so `c` must be an element of `commands_`
            // itself, never a copy. Without `writtenShots` a successful takeShot() is final and
            // nothing is queued.
            if (host_.writtenShots) shotsBeingWritten_.push_back(static_cast<std::size_t>(&c - commands_.data()));
            return true;
        }
        case Kind::ExpectScreen: {
            auto screen = host_.currentScreen ? host_.currentScreen() : std::nullopt;
            if (!screen) {
                fail(c, "expect-screen " + shown(c.text) + ": no screen is shown");
                return false;
            }
            if (*screen != c.text) {
                fail(c, "expect-screen " + shown(c.text) + ": the screen is " + *screen);
                return false;
            }
            return true;
        }
        case Kind::ExpectLog: {
            // at() finds the text because the constructor entered every ExpectLog text of the
            // script.
            if (!logTexts_.at(c.text)) {
                fail(c, "expect-log: no log line containing '" + shown(c.text) + "' since the script began");
                return false;
            }
            return true;
        }
    }
    return true;
}

// Needs `drag_` to be set. One call makes one step: the press first, then a move on each later
// call.
void ScriptRunner::stepDrag() {
    Drag& d = *drag_;
    if (!d.pressed) {
        // The press frame; the moves start on the frames after it.
        host_.input.pointerDown(d.from);
        d.pressed = true;
        d.start = now();
        return;
    }
    // The share of the drag's time that has passed since the press: in a 2 s drag from x = 100 to
    // 300, 0.5 s gives t = 0.25 and x = 150. A drag of 0 seconds takes t = 1, which also avoids
    // dividing by zero, and arrives with its first move.
    const double t = d.seconds > 0 ? std::clamp((now() + kTimeSlack - d.start) / d.seconds, 0.0, 1.0) : 1.0;
    host_.input.pointerMove(
        engine::lerp(engine::Vec3{d.from.x, d.from.y, 0}, engine::Vec3{d.to.x, d.to.y, 0}, static_cast<float>(t)).xy());
    // The clamp makes t exactly 1 at the end, so the release follows a move to the end point
    // itself.
    if (t >= 1.0) {
        host_.input.pointerUp();
        drag_.reset();
    }
}

engine::SceneObject* ScriptRunner::findObject(const std::string& path, bool mustTakeTouches) const {
    auto& ui = host_.engine.get<ui::UiSystem>();
    auto fits = [&](const engine::SceneObject& o) { return !mustTakeTouches || ui.takesTouches(o); };
    // Splits at the last slash: "Kitchen/Tray/Cake" looks for the leaf "Cake" under the parents
    // "Kitchen/Tray".
    const auto slash = path.rfind('/');
    const std::string_view leaf =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    const std::string_view parents =
        slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(0, slash);

    // Is `o` under active objects named by `parents` ("A" or "A/B": B anywhere under A, and so on)?
    auto under = [&](const engine::SceneObject& o) {
        if (parents.empty()) return true;
        std::vector<std::string_view> names;
        for (std::size_t start = 0;;) {
            auto end = parents.find('/', start);
            names.push_back(parents.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        // Walk up from the object, matching the names from the innermost out.
        const engine::SceneObject* at = o.parent();
        // Ancestors that do not match are stepped over. For parents "A/B" and an object in A > X >
        // B > Y, Y is passed, B matches, X is passed, A matches. Taking the nearest match each
        // time is enough, as it leaves the most ancestors for the names still to come.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            while (at && !matches(*at, *it)) at = at->parent();
            if (!at) return false;
            at = at->parent();
        }
        return true;
    };

    engine::SceneObject* found = nullptr;
    host_.engine.scene().forEachObject([&](engine::SceneObject& o) {
        if (matches(o, leaf) && under(o) && fits(o)) found = &o;
        return found == nullptr;
    });
    return found;
}

// Goes through two spaces: the object's centre in UI units, then its place on the screen in
// pixels, which the input queue takes.
engine::Vec2 ScriptRunner::screenCentre(const engine::SceneObject& object) const {
    auto& ui = host_.engine.get<ui::UiSystem>();
    return ui.uiToScreen(ui.screenCentreOf(object));
}

bool ScriptRunner::onScreen(const engine::SceneObject& object) const {
    const auto mapping = host_.engine.get<ui::UiSystem>().mapping();
    const engine::Vec2 at = screenCentre(object);
    // The far edges are outside: on a screen 1024 pixels wide, x may be 0 but not 1024.
    return at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(mapping.pixelWidth) &&
           at.y < static_cast<float>(mapping.pixelHeight);
}

engine::Vec2 ScriptRunner::uiToScreen(engine::Vec2 point) const {
    return host_.engine.get<ui::UiSystem>().uiToScreen(point);
}

}  // namespace app
