#pragma once
// Assets: the game's own read-only files (pictures, sounds, fonts, texts), named by their path
// under the assets root ("sounds/eating.wav", "fonts/DejaVuSans.ttf"). Every asset is read
// through readAsset, on SDL's file interface (SDL_RWops), so the same code reads a folder on the
// desktop, the assets of an Android package and the preloaded files of a browser build. No
// other code opens an asset file.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kWholeAsset = std::numeric_limits<std::size_t>::max();

// True when `path` names a file under the assets root: not empty, relative, without "..",
// backslashes or colons, so that no name can reach outside the root.
bool isAssetPath(std::string_view path);

// Where the asset `path` lies under `root` (an empty root: the platform's own assets, relative
// to the current folder on the desktop), or nullopt when it is not an asset path. For
// messages and for telling whether a file changed; reading goes through readAsset.
std::optional<std::filesystem::path> assetFile(const std::filesystem::path& root, std::string_view path);

// The bytes of the asset `path` under `root`, at most the first `maxBytes` of them; nullopt,
// with `error` saying why, when it is not an asset path or cannot be opened or read.
std::optional<std::string> readAsset(const std::filesystem::path& root, std::string_view path,
                                     std::size_t maxBytes = kWholeAsset, std::string* error = nullptr);

}  // namespace engine
