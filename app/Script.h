#pragma once
// A script of player actions, one command a line ('#' at the start of a word begins a
// comment; blank lines are skipped):
//   wait S                  let S seconds pass
//   tap X Y                 press and release at UI coordinates (origin at the centre, y up)
//   tap NAME                press and release on the first active object NAME that takes touches
//   drag NAME X Y S         press on NAME, move to (X, Y) over S seconds, release
//   drag NAME TARGET S      press on NAME, move onto the centre of the active object TARGET, release
//   key back                press the back key
//   gate pass | gate fail   answer the open parental gate rightly (as a grown-up) or wrongly
//   shot NAME               write NAME.png of the current frame into the screenshots folder
//   expect-screen STATE     the current screen must be STATE (a GameState name)
//   expect-log TEXT         a log line containing TEXT must have been written since the start
// A NAME may be a path "A/B": an object named B anywhere under an active object named A.
// Parsing only reads the text; ScriptRunner.h plays the commands.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace app {

struct ScriptCommand {
    enum class Kind { Wait, TapAt, TapObject, DragTo, DragOnto, KeyBack, Gate, Shot, ExpectScreen, ExpectLog };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line in the script
    float seconds = 0;     // Wait, DragTo, DragOnto
    engine::Vec2 point{};  // TapAt, DragTo: UI units
    std::string name;      // TapObject, DragTo, DragOnto: the object (or path); Shot: file name
    std::string target;    // DragOnto: the object to drop on
    bool right = false;    // Gate: the right answer (pass) or a wrong one (fail)
    std::string text;      // ExpectScreen: the state's name; ExpectLog: the text to find
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; commands are then incomplete
};

// Longest wait or drag a line may ask for, in seconds.
inline constexpr float kMaxScriptSeconds = 3600;
// Largest script file the game reads.
inline constexpr std::size_t kMaxScriptBytes = 4 << 20;

// A byte-order mark at the start is skipped. Error messages quote the script's words escaped
// and cut (one short printable line).
ParsedScript parseScript(std::string_view text);

}  // namespace app
