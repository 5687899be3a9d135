#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/GameScene.h"
#include "app/ScriptRunner.h"
#include "app/screens/ScreenTable.h"
#include "engine/core/Engine.h"
#include "engine/core/LogText.h"
#include "engine/media/AudioMixer.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/ShotWriter.h"
#include "engine/render/DrawingModules.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/GameState.h"
#include "game/shell/ParentalGate.h"
#include "services/sdk/Analytics.h"

namespace app {

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) does not jump the game ahead
constexpr std::chrono::milliseconds kUploadAtTheEnd{3000};

// The script file's text, read in pieces up to its bound: a device or a pipe has no size to
// check first. Nullopt, with `error` saying why, for a folder, an unreadable file or a larger one.
std::optional<std::string> readScriptFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder, not a script file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    char piece[64 * 1024];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            error = "is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> currentScreenName() {
    auto* nav = game::GameNavigationController::Instance();
    if (!nav || nav->stack().empty()) return std::nullopt;
    const ScreenRow* screen = findScreen(nav->NavigationStackPeek());
    return screen ? std::string(screen->name) : game::toString(nav->NavigationStackPeek());
}

engine::SceneObject* openGateAnswer(bool right) {
    auto* gate = game::ParentalGate::Instance();
    return gate ? gate->answerButton(right) : nullptr;
}

// The script of `o`, read and checked; nullopt with the exit status when it cannot be played.
// (No script file: an empty script.)
std::optional<ParsedScript> readScript(const AppOptions& o, int& status) {
    ParsedScript script;
    if (o.scriptFile.empty()) return script;
    std::string why;
    auto text = readScriptFile(o.scriptFile, why);
    if (!text) {
        std::fprintf(stderr, "cupcake: the script %s %s\n", engine::escapeForLog(o.scriptFile.string()).c_str(),
                     why.c_str());
        status = kExitCannotStart;
        return std::nullopt;
    }
    script = parseScript(*text);
    if (script.error) {
        std::fprintf(stderr, "cupcake: %s line %d: %s\n", engine::escapeForLog(o.scriptFile.string()).c_str(),
                     script.error->line, script.error->message.c_str());
        status = kExitBadInput;
        return std::nullopt;
    }
    return script;
}

// Opens the log file `o` names (truncated) into `logFile`; false (said on stderr) when it cannot
// be written. No log file named: true, and `logFile` stays closed.
bool openLogFile(const AppOptions& o, std::ofstream& logFile) {
    if (o.logFile.empty()) return true;
    std::error_code ec;
    if (o.logFile.has_parent_path()) std::filesystem::create_directories(o.logFile.parent_path(), ec);
    logFile.open(o.logFile, std::ios::out | std::ios::trunc);
    if (!logFile) {
        std::fprintf(stderr, "cupcake: the log file %s cannot be written\n", o.logFile.string().c_str());
        return false;
    }
    return true;
}

// The assets folder the game plays from; nullopt (said on stderr, with where it looked) when
// there is none.
std::optional<std::filesystem::path> findAssetsDir(const AppOptions& o) {
    const auto assetsDir = o.assetsDir.empty() ? defaultAssetsDir() : o.assetsDir;
    if (std::error_code ec; std::filesystem::is_directory(assetsDir, ec)) return assetsDir;
    std::string looked;
    if (!o.assetsDir.empty()) looked = o.assetsDir.string();
    else
        for (const auto& folder : assetsSearchFolders()) looked += (looked.empty() ? "" : ", ") + folder.string();
    const std::string where = looked.empty() ? "the program's own folder is unknown" : "looked in " + looked;
    std::fprintf(stderr, "cupcake: the game's assets folder is missing (%s); name it with --assets DIR\n",
                 where.c_str());
    return std::nullopt;
}

// Every line of `engine`'s log also goes to `logFile`, flushed at once.
void logToFile(engine::Engine& engine, std::ofstream& logFile) {
    engine.log().addSink([&logFile](const engine::LogLine& line) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f", line.time);
        logFile << stamp << ' ' << engine::toString(line.level) << ' ' << line.text << '\n';
        logFile.flush();  // a crash or a kill loses nothing already logged
    });
}

// The platform the engine plays on: the scripted input every platform has, and the desktop
// one when there is a window (nullptr headless).
struct OpenedPlatform {
    engine::ScriptedInput* scripted = nullptr;
    engine::DesktopPlatform* desktop = nullptr;
};

// Gives `engine` its platform (headless, or a window with its sound output); nullopt (said on
// stderr) when no window opens.
std::optional<OpenedPlatform> openPlatform(engine::Engine& engine, const AppOptions& o) {
    OpenedPlatform opened;
    if (o.headless) {
        auto platform = std::make_unique<engine::HeadlessPlatform>(o.width, o.height);
        if (!platform->enableRendering())
            engine.log().warning("Headless drawing is off (" + platform->renderError() + "): shots will be missing.");
        opened.scripted = &platform->scriptedInput();
        engine.setPlatform(std::move(platform));
        return opened;
    }
    std::string error;
    auto platform = engine::DesktopPlatform::create({.width = o.width, .height = o.height, .fullscreen = o.fullscreen},
                                                    engine.log(), &error);
    if (!platform) {
        std::fprintf(stderr, "cupcake: %s (try --headless)\n", error.c_str());
        return std::nullopt;
    }
    opened.desktop = platform.get();
    opened.scripted = &platform->scriptedInput();
    engine.setPlatform(std::move(platform));
    // After SDL's video is up: the device opens on a thread of its own while the scene
    // starts, and sounds asked for before it is open start on it when it is.
    engine.get<engine::AudioMixer>().setOutput(engine::openAudioOutput(engine));
    return opened;
}

// The runner of `commands`, its shots saved in `o`'s screenshots folder (made here) by a writer
// of their own, so the frames go on while a shot is encoded.
std::unique_ptr<ScriptRunner> makeScriptRunner(engine::Engine& engine, engine::ScriptedInput& scripted,
                                               const AppOptions& o, std::vector<ScriptCommand> commands) {
    const auto shots = o.screenshotsDir;
    if (!shots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
        if (ec) engine.log().error("The screenshots folder " + shots.string() + " cannot be made: " + ec.message());
    }
    auto writer = std::make_shared<engine::ShotWriter>();
    auto takeShot = [&engine, shots, writer](const std::string& name, std::string& error) {
        if (shots.empty()) {
            error = "no --screenshots folder was given";
            return false;
        }
        engine::FrameRows frame = writer->nextBuffer();
        // A frame lent, not copied: the game draws on until its next drawn frame, which
        // waits only if the shot is not encoded by then.
        if (!engine.platform().lendFrameRows(frame)) {
            error = "the platform draws no frames";
            return false;
        }
        writer->write(std::move(frame), shots / (name + ".png"));
        return true;
    };
    auto writtenShots = [&engine, writer](bool waitForAll) {
        if (waitForAll) writer->finish();
        std::vector<std::string> errors;
        for (engine::ShotWriter::Outcome& shot : writer->finished()) {
            if (shot.written()) engine.log().info("Screenshot " + shot.file.string());
            errors.push_back(std::move(shot.error));
        }
        return errors;
    };
    ScriptHost host{engine, scripted, currentScreenName, std::move(takeShot), openGateAnswer, std::move(writtenShots)};
    return std::make_unique<ScriptRunner>(std::move(commands), std::move(host));
}

// The frame loop: plays until the script ends (its status), the frame count is reached or the
// game quits (0). With a window, a frame's step is the time it took, within bounds.
int playUntilTheEnd(engine::Engine& engine, const AppOptions& o, engine::DesktopPlatform* desktop,
                    std::unique_ptr<ScriptRunner>& runner, std::chrono::steady_clock::time_point started) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    for (;;) {
        if (runner) {
            runner->beforeFrame();
            if (runner->finished()) {
                if (runner->exitStatus() != 0) return runner->exitStatus();  // the failure is logged
                if (!(o.keepOpen && desktop) || engine.quitRequested()) return 0;
                runner.reset();  // the window plays on
            }
        }
        if (engine.quitRequested()) return 0;
        if (o.frames > 0 && frames >= o.frames) return 0;

        double dt = kFrameStep;
        if (desktop) {
            const auto now = Clock::now();
            dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
            last = now;
            if (frames == 0) dt = kFrameStep;
        }
        engine.tick(dt);
        if (++frames == 1) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
            engine.log().info("First frame drawn, " + std::to_string(ms) + " ms after the game began.");
        }

        if (desktop)
            engine::waitForNextFrame(desktop->window(), std::chrono::duration<double>(Clock::now() - last).count());
    }
}

// The frame loop, and then the script's shots still being written: the game ends once they are
// on disk, and one that could not be written fails the run.
int playFrames(engine::Engine& engine, const AppOptions& o, engine::DesktopPlatform* desktop,
               std::unique_ptr<ScriptRunner> runner, std::chrono::steady_clock::time_point started) {
    const int status = playUntilTheEnd(engine, o, desktop, runner, started);
    if (!runner) return status;
    runner->end();
    return status != 0 ? status : runner->exitStatus();
}

}  // namespace

std::filesystem::path resolveDataDir(const std::filesystem::path& chosen, std::string& warning) {
    std::filesystem::path dir = chosen;
    if (dir.empty()) {
        char* pref = SDL_GetPrefPath("kiv", "cupcake");
        if (!pref) {
            warning = std::string("No data folder (") + SDL_GetError() + "): preferences are kept in memory only.";
            return {};
        }
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        warning = "The data folder " + dir.string() + " cannot be made (" + ec.message() +
                  "): preferences are kept in memory only.";
        return {};
    }
    return dir;
}

int GameApp::run() {
    const AppOptions& o = options_;
    if (o.headless && o.scriptFile.empty() && o.frames <= 0) {
        std::fprintf(stderr, "cupcake: --headless needs --script FILE or --frames N (it would never end)\n");
        return kExitBadInput;
    }

    // The script is read and checked before anything opens, so a typo costs no start-up.
    int status = 0;
    auto script = readScript(o, status);
    if (!script) return status;

    std::ofstream logFile;
    if (!openLogFile(o, logFile)) return kExitCannotStart;

    // Without its art and sounds the game is no use to anyone: that stops it here.
    const auto assetsDir = findAssetsDir(o);
    if (!assetsDir) return kExitCannotStart;

    std::string dataWarning;
    const auto dataDir = resolveDataDir(o.dataDir, dataWarning);
    ui::preloadDrawingModules(dataDir);
    engine::Engine engine(engine::EngineSettings{.dataDir = dataDir, .assetsDir = *assetsDir, .fixedStep = kFrameStep});
    if (logFile.is_open()) logToFile(engine, logFile);
    if (!dataWarning.empty()) engine.log().warning(dataWarning);

    if (o.headless && o.keepOpen)
        engine.log().warning("--keep-open needs a window: the headless game ends with its script.");

    // ---- platform ----
    const auto platform = openPlatform(engine, o);
    if (!platform) return kExitCannotStart;

    engine.get<LaunchOptions>().options = o;

    // ---- scene (after the audio output: the builder loads the clips on it) ----
    engine.loadScene(builder_ ? builder_ : [](engine::Scene& scene) { buildGameScene(scene); });

    // However the run ends, the analytics events that wait go first: the player is leaving, so
    // they get a few seconds at most, and what does not make it goes at the next start.
    struct UploadAtTheEnd {
        engine::Engine& engine;
        ~UploadAtTheEnd() { services::sdk::finishAnalyticsUpload(engine, kUploadAtTheEnd); }
    } uploadAtTheEnd{engine};

    // ---- script ----
    std::unique_ptr<ScriptRunner> runner;
    if (!o.scriptFile.empty()) runner = makeScriptRunner(engine, *platform->scripted, o, std::move(script->commands));

    // ---- frames ----
    return playFrames(engine, o, platform->desktop, std::move(runner), started_);
}

}  // namespace app
