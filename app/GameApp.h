#pragma once
// The game's run: the engine, the platform (a window, or headless), the audio output, the
// scene, the script and the frame loop. main() only parses the command line and calls run().
//
// Exit status: 0 when the game or its script ended normally; 1 when the game could not start
// (no window, an unreadable script); 2 for a bad command line or a bad script line; 3 when the
// script's expectation failed or its object was not found.
#include <chrono>
#include <functional>

#include "app/Options.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app {

inline constexpr int kExitCannotStart = 1;
inline constexpr int kExitBadInput = 2;

class GameApp {
public:
    explicit GameApp(AppOptions options) : options_(std::move(options)), started_(std::chrono::steady_clock::now()) {}

    // Builds the scene with `builder` instead of the game's own (tests use small scenes).
    void setSceneBuilder(std::function<void(engine::Scene&)> builder) { builder_ = std::move(builder); }

    // Plays until the script ends, the frame count is reached or the game quits.
    int run();

private:
    AppOptions options_;
    std::chrono::steady_clock::time_point started_;  // the "First frame drawn" line counts from here
    std::function<void(engine::Scene&)> builder_;
};

// The data folder: `chosen` when given, else SDL's preference path for the publisher and the
// game; created when missing. Empty (logged) when there is none to be had.
std::filesystem::path resolveDataDir(const std::filesystem::path& chosen, std::string& warning);

}  // namespace app
