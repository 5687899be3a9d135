// Scripts played headless against a tiny scene: buttons reached by name, waits in frames,
// drags, the back key, and the failures that end a script with status 3.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

class Clicks : public Behaviour<Clicks> {
public:
    static void describe(Operations<Clicks>& ops) { ops.add("Clicked", &Clicks::Clicked); }
    std::vector<std::string> clicked;
    void Clicked(SceneObject& button) {
        clicked.push_back(button.parent() ? button.parent()->name + "/" + button.name : button.name);
        engine().log().info(button.name + " Clicked");
    }
};

// Quits on the back key, as the first screen does.
class BackQuits : public Behaviour<BackQuits> {
public:
    void update() override {
        if (engine().input().keyDown(Key::Back)) engine().quit();
    }
};

SceneObject& addButton(Scene& scene, const std::string& name, SceneObject* parent, Vec2 at, Clicks& clicks) {
    auto& o = scene.createObject(name, parent);
    o.transform.localPosition = {at.x, at.y, 0};
    o.addComponent<ui::Widget>().size = {120, 80};
    o.addComponent<ui::Button>().bind(clicks, "Clicked");
    return o;
}

// Two "PlayBtn": one under "Menu", one under "Other"; a hidden "HiddenBtn"; "OffscreenBtn" past
// the right edge; a draggable "Flour" and a drop target "Bowl".
struct TinyGame {
    Clicks* clicks = nullptr;
    SceneObject* flour = nullptr;
    void build(Scene& scene) {
        auto& root = scene.createObject("Root");
        clicks = &root.addComponent<Clicks>();
        root.addComponent<BackQuits>();
        auto& other = scene.createObject("Other", &root);
        addButton(scene, "PlayBtn", &other, {-300, 200}, *clicks);
        auto& menu = scene.createObject("Menu", &root);
        auto& panel = scene.createObject("Panel", &menu);
        addButton(scene, "PlayBtn", &panel, {0, 0}, *clicks);
        addButton(scene, "HiddenBtn", &menu, {200, 0}, *clicks).setActive(false);
        addButton(scene, "OffscreenBtn", &root, {700, 0}, *clicks);
        flour = &scene.createObject("Flour", &root);
        flour->transform.localPosition = {-200, -200, 0};
        flour->addComponent<ui::Widget>().size = {100, 100};
        flour->addComponent<ui::DragObject>();
        auto& bowl = scene.createObject("Bowl", &root);
        bowl.transform.localPosition = {250, -150, 0};
        bowl.addComponent<ui::Widget>().size = {200, 150};
    }
};

struct Outcome {
    int status = -1;
    std::string failure;
    long frames = 0;
};

class ScriptRun : public ::testing::Test {
protected:
    ScriptRun() {
        auto p = std::make_unique<HeadlessPlatform>(1024, 768);
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.loadScene([this](Scene& s) { game.build(s); });
    }
    Outcome play(const std::string& text, std::optional<std::string> screen = "MainMenu") {
        auto parsed = app::parseScript(text);
        EXPECT_FALSE(parsed.error) << parsed.error->message;
        app::ScriptRunner runner(parsed.commands,
                                 app::ScriptHost{engine, platform->scriptedInput(), [screen] { return screen; }, shots,
                                                 gateAnswer, writtenShots});
        for (int guard = 0; guard < 100000; ++guard) {
            runner.beforeFrame();
            if (runner.finished()) break;
            engine.tick(1.0 / 60);
        }
        return {runner.exitStatus(), runner.failure(), engine.time().frameCount};
    }

    Engine engine;
    HeadlessPlatform* platform = nullptr;
    TinyGame game;
    std::function<bool(const std::string&, std::string&)> shots;
    std::function<SceneObject*(bool right)> gateAnswer;
    std::function<std::vector<std::string>(bool waitForAll)> writtenShots;
};

}  // namespace

TEST_F(ScriptRun, TapsByNameAndPathReachTheButtons) {
    auto run =
        play("tap PlayBtn\ntap Menu/PlayBtn\ntap Root/Menu/PlayBtn\ntap Panel/PlayBtn\nexpect-log PlayBtn Clicked\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_EQ(game.clicks->clicked,
              (std::vector<std::string>{"Other/PlayBtn", "Panel/PlayBtn", "Panel/PlayBtn", "Panel/PlayBtn"}));
}

TEST_F(ScriptRun, TapAtUiCoordinatesHitsWhatIsThere) {
    auto run = play("tap -300 200\ntap 0 0\ntap 400 300\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_EQ(game.clicks->clicked, (std::vector<std::string>{"Other/PlayBtn", "Panel/PlayBtn"}));
}

TEST_F(ScriptRun, WaitIsSixtyFramesASecondHeadless) {
    engine.runFrames(1);  // the script starts after a drawn frame; count from here
    auto run = play("wait 2\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.frames, 1 + 120);
    EXPECT_NEAR(engine.time().unscaledTime, 121.0 / 60, 1e-9);
}

TEST_F(ScriptRun, WaitsDoNotStopWithTheGameClock) {
    engine.setTimeScale(0);  // as the consent pop-up does
    auto run = play("wait 1\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(run.frames, 70);
}

TEST_F(ScriptRun, DragMovesTheObjectOntoItsTarget) {
    auto run = play("drag Flour Bowl 0.5\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_NEAR(game.flour->worldPosition().x, 250, 1);
    EXPECT_NEAR(game.flour->worldPosition().y, -150, 1);
    run = play("drag Flour -100 50 0.25\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_NEAR(game.flour->worldPosition().x, -100, 1);
    EXPECT_NEAR(game.flour->worldPosition().y, 50, 1);
}

TEST_F(ScriptRun, ObjectsNotFoundActiveEndWithStatusThreeAndSayWhich) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"tap HiddenBtn\n", "script line 1: tap HiddenBtn: no active object 'HiddenBtn' that takes touches"},
        {"wait 0.1\ntap NoSuchBtn\n", "script line 2: tap NoSuchBtn: no active object 'NoSuchBtn'"},
        {"tap Other/Panel/PlayBtn\n", "no active object 'Other/Panel/PlayBtn'"},
        {"tap Bowl\n", "no active object 'Bowl' that takes touches"},  // shown, but no button
        {"drag HiddenBtn Bowl 1\n", "drag HiddenBtn: no active object 'HiddenBtn'"},
        {"drag Flour HiddenBtn 1\n", "drag Flour onto HiddenBtn: no active object 'HiddenBtn'"},
    };
    for (const auto& c : cases) {
        auto run = play(c.script);
        EXPECT_EQ(run.status, 3) << c.script;
        EXPECT_NE(run.failure.find(c.says), std::string::npos) << run.failure;
        EXPECT_TRUE(engine.log().contains(c.says, LogLevel::Error)) << c.says;
    }
    EXPECT_TRUE(game.clicks->clicked.empty());
}

TEST_F(ScriptRun, ExpectationsPassOrEndWithStatusThree) {
    auto run = play("expect-screen MainMenu\ntap PlayBtn\nexpect-log PlayBtn Clicked\n");
    EXPECT_EQ(run.status, 0) << run.failure;

    run = play("expect-screen Mixing\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.failure, "script line 1: expect-screen Mixing: the screen is MainMenu");

    run = play("wait 0\nexpect-screen MainMenu\n", std::nullopt);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.failure, "script line 2: expect-screen MainMenu: no screen is shown");

    // Only lines written since this script began count, and not the script's own notes.
    run = play("tap Menu/PlayBtn\nexpect-log HiddenBtn Clicked\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.failure.find("script line 2: expect-log: no log line containing 'HiddenBtn Clicked'"),
              std::string::npos);
    run = play("expect-log PlayBtn Clicked\n");
    EXPECT_EQ(run.status, 3);
    run = play("expect-log tap\n");
    EXPECT_EQ(run.status, 3);
}

TEST_F(ScriptRun, TheGameQuittingEndsTheScriptWithStatusZero) {
    auto run = play("key back\nwait 1\nexpect-screen Oven\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_LT(run.frames, 10);
}

TEST_F(ScriptRun, GatePassAndFailTapTheOpenGatesAnswersAndFailWithoutOne) {
    bool open = true;
    gateAnswer = [&](bool right) -> SceneObject* {
        if (!open) return nullptr;
        return right ? game.clicks->object().find("Menu/Panel/PlayBtn") : game.clicks->object().find("Other/PlayBtn");
    };
    auto run = play("gate pass\ngate fail\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_EQ(game.clicks->clicked, (std::vector<std::string>{"Panel/PlayBtn", "Other/PlayBtn"}));

    open = false;
    run = play("wait 0.1\ngate fail\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.failure, "script line 2: gate fail: no parental gate is open");
}

// A screenshot check never passes without its screenshot.
TEST_F(ScriptRun, ShotsGoToTheHostAndAShotNotWrittenEndsWithStatusThree) {
    std::vector<std::string> names;
    bool full = false;
    shots = [&](const std::string& name, std::string& error) {
        names.push_back(name);
        if (full) error = "disk full";
        return !full;
    };
    auto run = play("shot first\ntap PlayBtn\nshot second\n");
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));

    full = true;
    run = play("shot third\ntap PlayBtn\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.failure, "script line 1: shot third not written: disk full");
    EXPECT_TRUE(game.clicks->clicked.size() == 1u);  // only the first script's tap

    shots = nullptr;
    run = play("shot fourth\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.failure, "script line 1: shot fourth not written: no screenshots");
}

// A shot written after its command ran: its failure still ends the script with status 3 and
// names the shot's line, as soon as the writer reports it and at the latest as the script ends.
TEST_F(ScriptRun, AShotThatFailsLaterStillEndsTheScriptWithStatusThree) {
    std::vector<std::string> taken;
    bool reportsAtOnce = false, waitedForAll = false;
    shots = [&](const std::string& name, std::string&) {
        taken.push_back(name);
        return true;
    };
    writtenShots = [&](bool waitForAll) {
        waitedForAll = waitedForAll || waitForAll;
        std::vector<std::string> errors;
        if (!waitForAll && !reportsAtOnce) return errors;
        for (const auto& name : taken) errors.push_back(name.starts_with("bad") ? "disk full" : "");
        taken.clear();
        return errors;
    };
    // A game that stops before its script ends waits for the shots as well.
    auto parsed = app::parseScript("shot bad-early\nwait 5\n");
    {
        app::ScriptRunner runner(parsed.commands, app::ScriptHost{engine, platform->scriptedInput(),
                                                                  [] { return std::optional<std::string>("Menu"); },
                                                                  shots, gateAnswer, writtenShots});
        for (int frame = 0; frame < 10; ++frame) {
            runner.beforeFrame();
            engine.tick(1.0 / 60);
        }
        ASSERT_FALSE(runner.finished());
        runner.end();
        EXPECT_EQ(runner.exitStatus(), 3);
        EXPECT_EQ(runner.failure(), "script line 1: shot bad-early not written: disk full");
    }
    EXPECT_TRUE(taken.empty());

    struct Case {
        const char* script;
        bool reportsAtOnce;
        int status;
        const char* failure;
        std::size_t clicks;  // taps that reached the buttons in the case
    };
    const Case cases[] = {
        {"shot good\nshot good2\ntap PlayBtn\n", false, 0, "", 1},
        // Known only at the end: the tap after it was played.
        {"shot good\nshot bad\ntap PlayBtn\n", false, 3, "script line 2: shot bad not written: disk full", 1},
        // Known a frame later: the script ends before its next tap.
        {"shot bad\nwait 0.5\ntap PlayBtn\n", true, 3, "script line 1: shot bad not written: disk full", 0},
        // The game quits first: its shots are waited for all the same.
        {"shot bad\nkey back\nwait 1\n", false, 3, "script line 1: shot bad not written: disk full", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        reportsAtOnce = c.reportsAtOnce;
        waitedForAll = false;
        const std::size_t clicksBefore = game.clicks->clicked.size();
        const auto run = play(c.script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.failure, c.failure);
        EXPECT_EQ(game.clicks->clicked.size() - clicksBefore, c.clicks);
        EXPECT_TRUE(taken.empty());  // every shot's outcome was asked for
        EXPECT_EQ(waitedForAll, !c.reportsAtOnce);
    }
}

// A script never taps or drags what a child could not see: an object whose centre is off the
// screen ends it with status 3.
TEST_F(ScriptRun, AnObjectOffTheScreenIsNeitherTappedNorDragged) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"tap OffscreenBtn\n", "script line 1: tap OffscreenBtn: its centre is off the screen"},
        {"drag Flour OffscreenBtn 0.5\n", "script line 1: drag Flour onto OffscreenBtn: its centre is off the screen"},
    };
    for (const auto& c : cases) {
        auto run = play(c.script);
        EXPECT_EQ(run.status, 3) << c.script;
        EXPECT_EQ(run.failure, c.says);
    }
    EXPECT_TRUE(game.clicks->clicked.empty());
    EXPECT_NEAR(game.flour->worldPosition().x, -200, 1);
}

// Names from the script reach the log escaped and cut.
TEST_F(ScriptRun, ANameInAFailureIsEscapedAndCut) {
    const std::string name = "No\\Btn" + std::string(5000, 'x');
    auto run = play("tap " + name + "\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_LT(run.failure.size(), 300u);
    EXPECT_NE(run.failure.find("tap No\\x5cBtnxxx"), std::string::npos) << run.failure;
}

// ---- the whole run, as `cupcake --headless --script FILE` does it ----

namespace {

// A folder of one test's own, gone when the test ends: runs of the suite beside each other
// must not share it.
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("cupcake-app-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

int runGame(const std::filesystem::path& dir, const std::string& script, app::AppOptions options = {}) {
    { std::ofstream(dir / "script.txt") << script; }
    options.headless = true;
    options.scriptFile = dir / "script.txt";
    options.dataDir = dir / "data";
    if (options.screenshotsDir.empty()) options.screenshotsDir = dir / "shots";
    options.logFile = dir / "game.log";
    auto game = std::make_shared<TinyGame>();
    app::GameApp app(options);
    app.setSceneBuilder([game, options](Scene& s) {
        // The builder sees the command line it was started with.
        EXPECT_EQ(s.engine().get<app::LaunchOptions>().options.scriptFile, options.scriptFile);
        game->build(s);
    });
    return app.run();
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(GameRun, HeadlessScriptWritesShotsOfTheScreenSizeAndALogWithGameTimes) {
    const Scratch scratch("shots");
    const auto& dir = scratch.path();
    app::AppOptions options;
    options.width = 800;
    options.height = 600;
    EXPECT_EQ(runGame(dir, "wait 1\ntap PlayBtn\nshot menu\nexpect-log PlayBtn Clicked\n", options), 0);
    SDL_Surface* shot = IMG_Load((dir / "shots" / "menu.png").string().c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    SDL_FreeSurface(shot);

    const auto log = readAll(dir / "game.log");
    EXPECT_NE(log.find("0.017 info First frame drawn, "), std::string::npos) << log;  // after one 1/60 s step
    // The click comes after the wait, stamped with its game time.
    const auto at = log.find(" info PlayBtn Clicked\n");
    ASSERT_NE(at, std::string::npos) << log;
    const auto lineStart = log.rfind('\n', at) + 1;
    const double clickedAt = std::stod(log.substr(lineStart, at - lineStart));
    EXPECT_GT(clickedAt, 1.0);
    EXPECT_LT(clickedAt, 1.1);
    EXPECT_TRUE(std::filesystem::exists(dir / "data"));
}

TEST(GameRun, ExitStatusTellsABadLineFromAFailedExpectation) {
    const Scratch scratch("status");
    const auto& dir = scratch.path();
    EXPECT_EQ(runGame(dir, "wait 1\ntapp PlayBtn\n"), 2);
    EXPECT_EQ(runGame(dir, "tap MissingBtn\n"), 3);
    EXPECT_EQ(runGame(dir, "expect-screen MainMenu\n"), 3);      // the tiny scene shows no screen
    EXPECT_EQ(runGame(dir, "key back\nexpect-log never\n"), 0);  // quit first: the script ends well
    EXPECT_EQ(runGame(dir, ""), 0);
}

// Shots are written beside the frames; the game ends once they are on disk, and one that could
// not be written fails the run.
TEST(GameRun, ShotsAreOnDiskWhenTheGameEndsAndAFailedOneFailsTheRun) {
    const Scratch scratch("shots-at-the-end");
    const auto& dir = scratch.path();
    EXPECT_EQ(runGame(dir, "shot before-quit\nkey back\nwait 1\n"), 0);
    SDL_Surface* shot = IMG_Load((dir / "shots" / "before-quit.png").string().c_str());
    EXPECT_TRUE(shot) << IMG_GetError();
    SDL_FreeSurface(shot);
    EXPECT_NE(readAll(dir / "game.log").find("info Screenshot "), std::string::npos);

    app::AppOptions unwritable;
    unwritable.screenshotsDir = dir / "a-file";
    std::ofstream(unwritable.screenshotsDir) << "not a folder";
    EXPECT_EQ(runGame(dir, "wait 0.1\nshot menu\n", unwritable), 3);
    const auto log = readAll(dir / "game.log");
    EXPECT_NE(log.find("error script line 2: shot menu not written: cannot write "), std::string::npos) << log;
}

TEST(GameRun, HeadlessWithoutAnEndIsACommandLineError) {
    app::AppOptions options;
    options.headless = true;
    EXPECT_EQ(app::GameApp(options).run(), 2);
    options.scriptFile = "/no/such/script.txt";
    EXPECT_EQ(app::GameApp(options).run(), 1);
}

// A script file is read with a bound, a folder is refused, and either ends the game with status
// 1 and a clear line before anything opens.
TEST(GameRun, AScriptFileThatIsAFolderOrTooLargeIsRefused) {
    const Scratch scratch("script-files");
    const auto& dir = scratch.path();
    const auto big = dir / "big.txt";
    {
        std::ofstream out(big);
        const std::string comment(1023, '#');
        for (int i = 0; i < 5 * 1024; ++i) out << comment << '\n';  // 5 MiB of comments
    }
    for (const std::filesystem::path& file : {dir, big, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        app::AppOptions options;
        options.headless = true;
        options.scriptFile = file;
        options.dataDir = dir / "data";
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::GameApp(options).run(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file == dir ? "is a folder" : "larger than 4 MiB"), std::string::npos) << said;
    }
}
