/*
 * Turns an asset name into bytes in steps that build on each other: the name is checked, then
 * joined to the root, then the file is read through SDL in chunks up to a byte limit.
 */
#include "engine/core/Assets.h"

#include <SDL_rwops.h>

#include <algorithm>

namespace engine {

bool isAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    // Whole path parts are compared, so "a/../b.png" is refused while "a..b.png" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

std::optional<std::filesystem::path> assetFile(const std::filesystem::path& root, std::string_view path) {
    if (!isAssetPath(path)) return std::nullopt;
    return root.empty() ? std::filesystem::path(path) : root / path;
}

std::optional<std::string> readAsset(const std::filesystem::path& root, std::string_view path, std::size_t maxBytes,
                                     std::string* error) {
    const auto file = assetFile(root, path);
    if (!file) {
        if (error) *error = "'" + std::string(path) + "' is not an asset path";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromFile(file->string().c_str(), "rb");
    if (!rw) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    std::string bytes;
    // The size is a hint only: some sources (a compressed package entry) cannot tell it.
    if (const Sint64 size = SDL_RWsize(rw); size > 0)
        bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(size), maxBytes));
    char chunk[16384];
    while (bytes.size() < maxBytes) {
        // Asks for no more than the room left: with maxBytes 20000, a full first read of 16384
        // leaves at most 3616 for the next, so the result cannot exceed the limit.
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const std::size_t got = SDL_RWread(rw, chunk, 1, want);
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    SDL_RWclose(rw);
    return bytes;
}

}  // namespace engine
