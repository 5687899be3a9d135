/*
 * Forwards picture loading and saving to functions looked up by name in the pictures module. Each
 * call finds its entry point first and reports a missing module as an ordinary error, so callers
 * need no separate check.
 */
#include "engine/media/PictureFiles.h"

#include <SDL.h>

#include "engine/core/LoadableModule.h"

namespace engine {

namespace {

// `error` is written only when the lookup fails.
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
        // The module closes `rw` once called; without it that duty falls here.
        SDL_RWclose(rw);
        return nullptr;
    }
    return load(rw, static_cast<int>(type), &error);
}

int readRgbaPng(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& rgba, int& width, int& height,
                std::string& error) {
    auto read = entry<ReadRgbaPngFn>(kReadRgbaPngSymbol, error);
    return read ? read(bytes, size, &rgba, &width, &height, &error) : -1;
}

bool savePngRows(const FrameRows& rows, const std::filesystem::path& file, std::string& error) {
    // Signs are tested before the casts, where a negative size would turn huge. A 2 x 3 frame
    // needs exactly 24 bytes.
    if (rows.width <= 0 || rows.height <= 0 ||
        rows.size() != static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height) * 4 ||
        !rows.data()) {
        error = "no pixels to write";
        return false;
    }
    auto save = entry<SavePngRowsFn>(kSavePngRowsSymbol, error);
    return save && save(rows.data(), rows.width, rows.height, rows.order == FrameRows::Order::Bgra, false, file.c_str(),
                        &error);
}

bool savePngPixels(const std::uint8_t* rgba, int width, int height, const std::filesystem::path& file,
                   std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "no pixels to write";
        return false;
    }
    auto save = entry<SavePngRowsFn>(kSavePngRowsSymbol, error);
    // The flags say RGBA order, bottom row first.
    return save && save(rgba, width, height, false, true, file.c_str(), &error);
}

}  // namespace engine
