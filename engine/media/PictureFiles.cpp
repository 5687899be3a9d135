#include "engine/media/PictureFiles.h"

#include <SDL.h>

#include "engine/core/LoadableModule.h"

namespace engine {

namespace {

template <class Fn>
Fn entry(const char* symbol, std::string& error) {
    std::string why;
    Fn fn = LoadableModule::function<Fn>(kPicturesModule, symbol, &why);
    if (!fn) error = "picture files are not available (" + why + ")";
    return fn;
}

}  // namespace

SDL_Surface* loadPictureFile(SDL_RWops* rw, std::string& error) {
    auto load = entry<LoadPictureFn>(kLoadPictureSymbol, error);
    if (!load) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return load(rw, &error);
}

bool savePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    auto save = entry<SavePngFn>(kSavePngSymbol, error);
    return save && save(surface, file.c_str(), &error);
}

}  // namespace engine
