#include "engine/media/PictureFiles.h"

#include <SDL.h>

#include <cstring>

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

SDL_Surface* loadPictureFile(SDL_RWops* rw, PictureFileType type, std::string& error) {
    auto load = entry<LoadPictureFn>(kLoadPictureSymbol, error);
    if (!load) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return load(rw, static_cast<int>(type), &error);
}

bool savePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    auto save = entry<SavePngFn>(kSavePngSymbol, error);
    return save && save(surface, file.c_str(), &error);
}

bool savePngRows(const FrameRows& rows, const std::filesystem::path& file, std::string& error) {
    if (rows.width <= 0 || rows.height <= 0 ||
        rows.size() != static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height) * 4 ||
        !rows.data()) {
        error = "no pixels to write";
        return false;
    }
    auto save = entry<SavePngRowsFn>(kSavePngRowsSymbol, error);
    return save &&
           save(rows.data(), rows.width, rows.height, rows.order == FrameRows::Order::Bgra, file.c_str(), &error);
}

bool savePngPixels(const std::uint8_t* rgba, int width, int height, const std::filesystem::path& file,
                   std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "no pixels to write";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // A PNG keeps its top row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    auto* dst = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(y),
                    rgba + row * static_cast<std::size_t>(height - 1 - y), row);
    const bool ok = savePng(surface, file, error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
