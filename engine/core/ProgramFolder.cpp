#include "engine/core/ProgramFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

namespace engine {

std::filesystem::path programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    // SDL ends the folder with a separator; without it parent_path() and friends read as expected.
    return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace engine
