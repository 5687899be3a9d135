/*
 * Turns script text into a list of commands, one line at a time. split() cuts a line into words,
 * then a Parser checks them against the form its verb asks for and appends one command to the
 * result all lines share. The first bad line ends the parse, so the result then holds the commands
 * before it and one error. Names, numbers and screen states are checked here, before anything is
 * played; whether an object exists in the scene is not.
 */
#include "app/Script.h"

#include <cmath>
#include <limits>

#include "app/screens/ScreenTable.h"
#include "engine/core/LogText.h"
#include "engine/core/ParseNumber.h"

namespace app {

namespace {

// Both fields view the script's text instead of owning it, so a Line must not outlive that text.
// The commands copy what they keep into strings.
struct Line {
    std::vector<std::string_view> words;
    std::string_view rest;  // everything after the first word, trimmed, comment removed
};

// '\r' counts as a space because lines are cut at '\n' only: a line ending in "\r\n" would
// otherwise keep the '\r' in its last word.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A word of the script as a message shows it: escaped and cut, so an error line stays one
// short printable line whatever the file holds.
std::string shown(std::string_view word) { return "'" + engine::escapeForLog(word, 60) + "'"; }

// Blanks inside `rest` survive while `words` loses them: "expect-log a  b # note" gives the words
// "expect-log", "a", "b" and the rest "a  b".
Line split(std::string_view text) {
    // A comment starts with a '#' at the start of a word, so "expect-log #3" needs no escape
    // but "item#3" stays whole.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || isSpace(text[i - 1]))) {
            text = text.substr(0, i);
            break;
        }
    Line line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        if (i > start) line.words.push_back(text.substr(start, i - start));
    }
    if (!line.words.empty()) {
        auto first = line.words[0];
        // The pointer difference is the first word's offset in the line, which is not 0 when the
        // line is indented: for "  wait 2" it is 2, plus 4 for the word, so the rest starts at
        // offset 6 and is trimmed to "2".
        std::string_view rest = text.substr(static_cast<std::size_t>(first.data() - text.data()) + first.size());
        while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && isSpace(rest.back())) rest.remove_suffix(1);
        line.rest = rest;
    }
    return line;
}

// The range is tested before the cast, since converting a value too large for float is undefined.
// On failure `out` keeps its old value.
bool parseNumber(std::string_view word, float& out) {
    const auto number = engine::parseNumber(word);
    if (!number || std::abs(*number) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(*number);
    return true;
}

// Refuses paths with an empty part: "A" and "A/B" pass, "/A", "A/" and "A//B" do not.
// ScriptRunner::findObject() splits at each slash and relies on every part being a name.
bool isObjectName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || engine::hasControlCharacters(name)) return false;
    return name.find("//") == std::string_view::npos;
}

// No slash and no leading dot, so the name stays a plain file name: "cake.v2" passes, "../cake"
// and ".cake" do not.
bool isShotName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 100) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Made anew for each line, writing into the one shared result. Its checks return false once they
// have recorded an error.
struct Parser {
    ParsedScript& out;
    int line;

    // Returns false so that a check can record its error and leave in one statement.
    bool fail(std::string message) {
        out.error = ScriptError{line, std::move(message)};
        return false;
    }
    // Both limits are allowed: 0 and 3600 pass, -1 and 3601 do not.
    bool seconds(std::string_view word, float& s, const char* what) {
        if (!parseNumber(word, s)) return fail(std::string(what) + " wants a number of seconds, not " + shown(word));
        if (s < 0 || s > kMaxScriptSeconds)
            return fail(std::string(what) + " wants 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds)) +
                        " seconds");
        return true;
    }
    bool objectName(std::string_view word) {
        if (!isObjectName(word)) return fail(shown(word) + " is not an object name or path A/B");
        return true;
    }

    // Needs at least one word, which parseScript() ensures by skipping blank lines. The command is
    // built aside and appended only at the end, so a refused line adds nothing.
    bool command(const Line& l) {
        const auto& w = l.words;
        const std::string_view verb = w[0];
        const std::size_t args = w.size() - 1;
        ScriptCommand c;
        c.line = line;
        if (verb == "wait") {
            if (args != 1) return fail("wait wants one number: wait SECONDS");
            c.kind = ScriptCommand::Kind::Wait;
            if (!seconds(w[1], c.seconds, "wait")) return false;
        } else if (verb == "tap") {
            // The number of arguments picks the form, not their look: "tap 10 20" is a point,
            // while "tap 10" is an object named "10".
            if (args == 2) {
                c.kind = ScriptCommand::Kind::TapAt;
                if (!parseNumber(w[1], c.point.x) || !parseNumber(w[2], c.point.y))
                    return fail("tap X Y wants two numbers (UI units from the centre)");
            } else if (args == 1) {
                c.kind = ScriptCommand::Kind::TapObject;
                if (!objectName(w[1])) return false;
                c.name = w[1];
            } else {
                return fail("tap wants X Y or an object NAME");
            }
        } else if (verb == "drag") {
            if (args == 4) {
                c.kind = ScriptCommand::Kind::DragTo;
                if (!parseNumber(w[2], c.point.x) || !parseNumber(w[3], c.point.y))
                    return fail("drag NAME X Y S wants two numbers for X and Y");
                if (!seconds(w[4], c.seconds, "drag")) return false;
            } else if (args == 3) {
                c.kind = ScriptCommand::Kind::DragOnto;
                if (!objectName(w[2])) return false;
                c.target = w[2];
                if (!seconds(w[3], c.seconds, "drag")) return false;
            } else {
                return fail("drag wants NAME X Y SECONDS or NAME TARGET SECONDS");
            }
            // Common to both forms, so it comes after them: a line with a bad target and a bad
            // object name reports the target.
            if (!objectName(w[1])) return false;
            c.name = w[1];
        } else if (verb == "key") {
            if (args != 1 || w[1] != "back") return fail("key knows only: key back");
            c.kind = ScriptCommand::Kind::KeyBack;
        } else if (verb == "gate") {
            if (args != 1 || (w[1] != "pass" && w[1] != "fail")) return fail("gate wants pass or fail");
            c.kind = ScriptCommand::Kind::Gate;
            c.right = w[1] == "pass";
        } else if (verb == "shot") {
            if (args != 1 || !isShotName(w[1]))
                return fail("shot wants one file name of letters, digits, '-', '_' and '.'");
            c.kind = ScriptCommand::Kind::Shot;
            c.name = w[1];
        } else if (verb == "expect-screen") {
            if (args != 1) return fail("expect-screen wants one screen name");
            if (!findScreen(w[1])) return fail(shown(w[1]) + " is not a screen (" + screenNames() + ")");
            c.kind = ScriptCommand::Kind::ExpectScreen;
            c.text = w[1];
        } else if (verb == "expect-log") {
            // Uses `rest`, not the words, so that the text to find keeps its inner spacing.
            if (l.rest.empty()) return fail("expect-log wants the text to look for");
            c.kind = ScriptCommand::Kind::ExpectLog;
            c.text = l.rest;
        } else {
            return fail("unknown command " + shown(verb));
        }
        out.commands.push_back(std::move(c));
        return true;
    }
};

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    int lineNumber = 0;
    // With `<=` a text ending in '\n' gets one more, empty line, which is skipped. A last line
    // without '\n' sets `pos` to size + 1, which ends the loop.
    for (std::size_t pos = 0; pos <= text.size();) {
        ++lineNumber;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const Line line = split(text.substr(pos, end - pos));
        pos = end + 1;
        // The line was counted already, so blank and comment lines keep the numbers in messages
        // right.
        if (line.words.empty()) continue;
        if (!Parser{out, lineNumber}.command(line)) break;
    }
    return out;
}

}  // namespace app
