/*
 * Checks the script parser on text alone, with no engine or scene. A good script gives a list of
 * commands, each with its kind, arguments and source line; a bad one gives an error with the line
 * and a message. The tests cover the accepted forms, input without commands, the refusals, and
 * what becomes of hostile or huge text inside a message.
 */
#include <gtest/gtest.h>

#include "app/Script.h"

using app::parseScript;
using Kind = app::ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommandWithItsLineNumber) {
    auto s = parseScript(
        "# the main menu\n"
        "wait 1.5\n"
        "\n"
        "tap -100 50.5   # near the title\n"
        "tap PlayBtn\n"
        "tap MainMenu/PlayBtn\n"
        "drag Flour 10 -20 0.5\n"
        "drag Flour Bowl 2\n"
        "key back\n"
        "shot main_menu-1\n"
        "expect-screen Mixing\n"
        "expect-log   Menu Button Clicked  # trailing comment\n"
        "expect-log item#3\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    ASSERT_EQ(s.commands.size(), 11u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_FLOAT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[1].kind, Kind::TapAt);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[1].point, (engine::Vec2{-100, 50.5f}));
    EXPECT_EQ(c[2].kind, Kind::TapObject);
    EXPECT_EQ(c[2].name, "PlayBtn");
    EXPECT_EQ(c[3].name, "MainMenu/PlayBtn");
    // The word count picks the form of a drag: a name and three numbers give a point and a
    // duration, while a name, a second name and one number give a target.
    EXPECT_EQ(c[4].kind, Kind::DragTo);
    EXPECT_EQ(c[4].name, "Flour");
    EXPECT_EQ(c[4].point, (engine::Vec2{10, -20}));
    EXPECT_FLOAT_EQ(c[4].seconds, 0.5f);
    EXPECT_EQ(c[5].kind, Kind::DragOnto);
    EXPECT_EQ(c[5].target, "Bowl");
    EXPECT_FLOAT_EQ(c[5].seconds, 2);
    EXPECT_EQ(c[6].kind, Kind::KeyBack);
    EXPECT_EQ(c[7].kind, Kind::Shot);
    EXPECT_EQ(c[7].name, "main_menu-1");
    EXPECT_EQ(c[8].kind, Kind::ExpectScreen);
    EXPECT_EQ(c[8].text, "Mixing");
    EXPECT_EQ(c[9].kind, Kind::ExpectLog);
    // The spaces before the text and before the trailing comment are dropped, but those between
    // its words stay.
    EXPECT_EQ(c[9].text, "Menu Button Clicked");
    EXPECT_EQ(c[10].text, "item#3");  // '#' inside a word is text
    EXPECT_EQ(c[10].line, 13);
}

TEST(ScriptParse, GateAnswersRightlyOrWrongly) {
    auto s = parseScript("gate pass\ngate fail # as a child might\n");
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, Kind::Gate);
    EXPECT_TRUE(s.commands[0].right);
    EXPECT_EQ(s.commands[1].kind, Kind::Gate);
    EXPECT_FALSE(s.commands[1].right);
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // The last text is a lone Windows line ending: the carriage return must count as blank, not as
    // an unknown command.
    for (const char* text : {"", "\n\n", "# nothing\n   # at all", "\r\n"}) {
        auto s = parseScript(text);
        EXPECT_FALSE(s.error) << text;
        EXPECT_TRUE(s.commands.empty()) << text;
    }
}

TEST(ScriptParse, BadLinesStopWithTheirLineNumber) {
    // Several cases sit on a boundary. "nan" can pass for a number in C parsing and must be
    // refused by name; "tap 1 y" has two words, so it is judged as coordinates; "drag Flour 1"
    // fits neither form of drag; and the last expect-log has nothing left once its comment is
    // removed.
    struct Case {
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command 'jump'"},
        {"wait\n", 1, "wait wants one number"},
        {"wait soon\n", 1, "wait wants a number of seconds"},
        {"wait -1\n", 1, "wait wants 0 to 3600 seconds"},
        {"wait 1e9\n", 1, "wait wants 0 to 3600 seconds"},
        {"wait nan\n", 1, "wait wants a number"},
        {"tap\n", 1, "tap wants X Y or an object NAME"},
        {"tap 1 2 3\n", 1, "tap wants X Y or an object NAME"},
        {"tap 1 y\n", 1, "tap X Y wants two numbers"},
        {"tap A//B\n", 1, "is not an object name"},
        {"tap /B\n", 1, "is not an object name"},
        {"tap Play\x1b[2JBtn\n", 1, "is not an object name"},
        {"# ok\n\ndrag Flour 1\n", 3, "drag wants NAME X Y SECONDS or NAME TARGET SECONDS"},
        {"drag Flour 1 x 2\n", 1, "wants two numbers for X and Y"},
        {"drag Flour Bowl later\n", 1, "drag wants a number of seconds"},
        {"key home\n", 1, "key knows only: key back"},
        {"gate\n", 1, "gate wants pass or fail"},
        {"gate open\n", 1, "gate wants pass or fail"},
        {"gate pass now\n", 1, "gate wants pass or fail"},
        {"shot\n", 1, "shot wants one file name"},
        {"shot ../../etc/x\n", 1, "shot wants one file name"},
        {"shot .hidden\n", 1, "shot wants one file name"},
        {"expect-screen Kitchen\n", 1, "'Kitchen' is not a screen"},
        {"expect-screen\n", 1, "expect-screen wants one screen name"},
        {"expect-log   # only a comment\n", 1, "expect-log wants the text"},
    };
    for (const auto& c : cases) {
        auto s = parseScript(c.text);
        // This must hold before the error is dereferenced below; a script that parses by mistake
        // ends the whole test, so the later cases do not run.
        ASSERT_TRUE(s.error) << c.text;
        EXPECT_EQ(s.error->line, c.line) << c.text;
        EXPECT_NE(s.error->message.find(c.says), std::string::npos) << c.text << " -> " << s.error->message;
    }
}

TEST(ScriptParse, AByteOrderMarkIsSkippedAndOutsideTextInMessagesIsEscapedAndCut) {
    // The first three bytes are the UTF-8 byte order mark. A hex escape in C++ takes in every hex
    // digit that follows, so the word after it must not begin with 0-9 or a-f; the w of wait ends
    // it.
    auto s = parseScript("\xef\xbb\xbfwait 1\ntap PlayBtn\n");
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, Kind::Wait);

    // A BOM anywhere else is text like any other.
    s = parseScript("wait 1\n\xef\xbb\xbfwait 1\n");
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->line, 2);

    // Ten mebibytes of x: a message that quoted the name whole would be far past the 200-byte
    // bound checked below.
    const std::string longName(10 << 20, 'x');
    for (const std::string& text :
         std::vector<std::string>{"jump\x1b[2J\x07\n", "tap A//" + longName + "\n", "\x1b]0;title\x07wait 1\n",
                                  "wait 1\x01\n", "expect-screen " + longName + "\n"}) {
        auto bad = parseScript(text);
        ASSERT_TRUE(bad.error);
        const std::string& m = bad.error->message;
        EXPECT_LT(m.size(), 200u) << m.substr(0, 200);
        // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and
        // fail the comparison with 0x20. Control characters and DEL are what must not appear.
        for (unsigned char c : m) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << m;
    }
    // The single escape byte comes out as the four visible characters \x1b; the doubled backslash
    // here is C++ spelling for one.
    EXPECT_NE(parseScript("jump\x1b[2J\n").error->message.find("unknown command 'jump\\x1b[2J'"), std::string::npos);
}
