// The game's entry point: the command line, then the game's run (app/GameApp.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/platform/SdlMemory.h"

int main(int argc, char** argv) {
    engine::returnLargeBlocksWhenFreed();
    engine::mapLargeSdlBlocks();  // before SDL makes anything
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::parseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "cupcake: %s\n%s", parsed.error.c_str(), app::usage().c_str());
        return app::kExitBadInput;
    }
    if (parsed.options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    int status = app::GameApp(std::move(parsed.options)).run();
    SDL_Quit();
    // Not a return: in the browser the frame loop's waits suspended main(), whose return value
    // then reaches no one, while exit() ends the page's program with its status.
    std::exit(status);
}
