#include "engine/media/PictureFiles.h"

#include <SDL.h>

#include "engine/core/LoadableModule.h"

namespace engine {

namespace {

template <class Fn>
Fn entry(const char* symbol, std::string& error) {
    std::string why;
    LoadableModule* module = LoadableModule::load(kPicturesModule, &why);
    Fn fn = module ? module->symbol<Fn>(symbol) : nullptr;
    if (!fn) error = "picture files are not available (" + (module ? std::string(symbol) + " missing" : why) + ")";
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
