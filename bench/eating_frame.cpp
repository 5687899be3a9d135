// The eating screen and the whole game, each against its peer measured in the same run:
//   BM_EatingFrame/W/H      one frame of the eating screen with a bite in it (the canvas
//                           stamps, uploads and is drawn with SDL's software renderer into
//                           memory); counter x_blit = frame time over the peer's
//   BM_FullScreenBlit/W/H   the peer: one full-screen texture copy with the same renderer
//   BM_WholeGame/W/H        `cupcake --headless --script demo/full-game.txt` spawned as a real
//                           process, with a screenshot written every 5 s of game time (the
//                           demo's script with shots put between its waits), twice on one data
//                           folder: first fresh, then again as a returning player's. Counters:
//                           x_realtime (game seconds per wall second of the first run),
//                           x_first (the second run's wall time over the first's), peak_rss_MiB
//                           (the higher peak of the two) and first_s, second_s
//   BM_EmptySdlMemory       the peer of the memory: bench_empty_sdl's peak resident size;
//                           BM_WholeGame's x_empty_sdl is its peak over this one
// Peak memory is the ru_maxrss that wait4 gives for the measured program. It is read by
// /usr/bin/time (Debian package "time"), which forks the program from its own small process:
// a program spawned straight from this large one would carry this process's high-water mark
// across its exec, and both figures would read as this benchmark's own size.
// The targets are in bench/targets.tsv.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/FullScreenCopy.h"
#include "bench/HeadlessGame.h"

extern char** environ;

namespace {

// A finger that lifts and presses again in every frame, each time somewhere else on the
// cupcakes: one bite a frame.
class BiteEveryFrame : public engine::FrameHooks {
public:
    explicit BiteEveryFrame(engine::Engine& e) : engine_(e) {}
    void beforeUpdate() override {
        engine::Input& in = engine_.input();
        const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
        const float t = static_cast<float>(n_++ % 97) / 97.0f;
        in.releaseMouse(0);
        in.setMousePosition({w * (0.05f + 0.55f * t), h * (0.2f + 0.3f * static_cast<float>((n_ * 7) % 13) / 13.0f)});
        in.pressMouse(0);
    }

private:
    engine::Engine& engine_;
    long n_ = 0;
};

double fullScreenBlitSeconds(int w, int h, int iterations) {
    bench::FullScreenCopy copy(w, h);
    if (!copy.ready()) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) copy.frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / iterations;
}

void BM_FullScreenBlit(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const double s = fullScreenBlitSeconds(w, h, 20);
        if (s < 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_EatingFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto drawn = bench::drawnGame(state, w, h);
    if (!drawn) return;
    engine::Engine& engine = *drawn;
    game::Decoration* deco = bench::openDecoration(state, engine, 1);
    if (!deco) return;
    deco->NextBtnClicked();
    engine.runSeconds(4);  // eating, pointers up
    engine.install(std::make_unique<BiteEveryFrame>(engine));
    engine.runFrames(3);
    const long uploadsBefore = deco->mpaint->surface()->uploadCount();
    for (auto _ : state) engine.tick(1.0 / 60.0);
    const long bites = deco->mpaint->surface()->uploadCount() - uploadsBefore;
    state.counters["bites_per_frame"] = static_cast<double>(bites) / static_cast<double>(state.iterations());
    const double blit = fullScreenBlitSeconds(w, h, 200);
    state.counters["blit_ms"] = blit * 1e3;
    state.counters["x_blit"] = benchmark::Counter(static_cast<double>(state.iterations()) * blit,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Run {
    double wallSeconds = -1;
    double peakRssMiB = 0;
    int status = -1;
};

constexpr const char* kTime = "/usr/bin/time";

// Runs `program` under /usr/bin/time with its output to /dev/null, and reads the peak resident
// size that time's wait4 reported.
Run spawnAndWait(std::vector<std::string> program) {
    const auto rssFile = std::filesystem::temp_directory_path() / ("cupcake-bench-rss-" + std::to_string(getpid()));
    std::vector<std::string> args{kTime, "-f", "%M", "-o", rssFile.string()};
    args.insert(args.end(), program.begin(), program.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(rssFile);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            run.peakRssMiB = std::stod(line) / 1024.0;  // kilobytes
    std::filesystem::remove(rssFile);
    return run;
}

// The game time of the last line of a log written with --log ("188.800 info ...").
double lastLogSeconds(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::string line;
    double last = 0;
    while (std::getline(in, line)) {
        try {
            last = std::stod(line);
        } catch (...) {
        }
    }
    return last;
}

double emptySdlPeakMiB() {
    const Run r = spawnAndWait({(bench::binaryDir() / "bench_empty_sdl").string()});
    return r.status == 0 ? r.peakRssMiB : -1;
}

void BM_EmptySdlMemory(benchmark::State& state) {
    if (!std::filesystem::exists(kTime)) {
        state.SkipWithError("install /usr/bin/time (Debian package time)");
        return;
    }
    for (auto _ : state) {
        const Run r = spawnAndWait({(bench::binaryDir() / "bench_empty_sdl").string()});
        if (r.status != 0) {
            state.SkipWithError("build bench_empty_sdl first");
            return;
        }
        state.SetIterationTime(r.wallSeconds);
        state.counters["peak_rss_MiB"] = r.peakRssMiB;
    }
}

// The demo's script with "shot every-N" put in wherever the time its waits and drags add up to
// passes a multiple of `every` seconds (a wait is cut in two at that moment). For a returning
// player the consent is given already: the tap on it and the grown-up's answer to its gate are
// left out.
std::string withShotsEvery(const std::filesystem::path& script, double every, bool returning) {
    std::ifstream in(script);
    std::ostringstream out;
    std::string line;
    double t = 0, nextShot = every;
    int shots = 0;
    bool consentLeftOut = false;
    auto shoot = [&] {
        out << "shot every-" << ++shots << '\n';
        nextShot += every;
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (returning && line == "tap ConsentAccept") {
            consentLeftOut = true;
            continue;
        }
        if (consentLeftOut && line == "gate pass") {
            consentLeftOut = false;
            continue;
        }
        if (verb == "wait") {
            double s = 0;
            words >> s;
            while (t + s >= nextShot) {
                if (nextShot - t > 0) out << "wait " << nextShot - t << '\n';
                s -= nextShot - t;
                t = nextShot;
                shoot();
            }
            if (s > 0) out << "wait " << s << '\n';
            t += s;
            continue;
        }
        out << line << '\n';
        if (verb == "drag") {  // its last word is its length in seconds
            const auto last = line.find_last_of(' ');
            t += std::atof(line.c_str() + last + 1);
            while (t >= nextShot) shoot();
        }
    }
    return out.str();
}

void BM_WholeGame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto game = bench::binaryDir().parent_path() / "cupcake";
    if (!std::filesystem::exists(game) || !std::filesystem::exists(kTime)) {
        state.SkipWithError(("build " + game.string() + " and install /usr/bin/time first").c_str());
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("cupcake-bench-whole-game-" + std::to_string(getpid()));
    double gameSeconds = 0, first = 0, second = 0, peak = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (int run = 0; run < 2; ++run) {
            const auto script = dir / ("game-with-shots-" + std::to_string(run) + ".txt");
            std::ofstream(script) << withShotsEvery(std::filesystem::path(CUPCAKE_SOURCE_DIR) / "demo/full-game.txt",
                                                    5.0, run == 1);
            std::filesystem::remove_all(dir / "shots");
            // No ads: the demo's taps do not wait for one to be closed.
            const Run r = spawnAndWait(
                {game.string(), "--headless", "--ad-fill", "0", "--size", std::to_string(w) + "x" + std::to_string(h),
                 "--script", script.string(), "--screenshots", (dir / "shots").string(), "--data-dir",
                 (dir / "data").string(), "--log", (dir / ("game-" + std::to_string(run) + ".log")).string()});
            if (r.status != 0) {
                state.SkipWithError("the demo did not play to its end (see the log in the temporary folder)");
                return;
            }
            (run == 0 ? first : second) = r.wallSeconds;
            peak = std::max(peak, r.peakRssMiB);
            if (run == 0) gameSeconds = lastLogSeconds(dir / "game-0.log");
        }
        state.SetIterationTime(first);
    }
    std::filesystem::remove_all(dir);
    state.counters["game_s"] = gameSeconds;
    state.counters["first_s"] = first;
    state.counters["second_s"] = second;
    state.counters["x_realtime"] = first > 0 ? gameSeconds / first : 0;
    state.counters["x_first"] = first > 0 ? second / first : 0;
    state.counters["peak_rss_MiB"] = peak;
    const double empty = emptySdlPeakMiB();
    if (empty > 0) state.counters["x_empty_sdl"] = peak / empty;
}

}  // namespace

BENCHMARK(BM_EatingFrame)->Args({1920, 1080})->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenBlit)->Args({1920, 1080})->Args({1024, 768})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeGame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_EmptySdlMemory)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
