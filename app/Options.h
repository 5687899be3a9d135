#pragma once
// The game's command line:
//   cupcake [--headless] [--size WxH] [--fullscreen] [--data-dir DIR] [--assets DIR]
//           [--script FILE] [--screenshots DIR] [--log FILE] [--keep-open] [--frames N]
//
// The options are one table (optionTable()). To add one, add a row: with an `apply` it sets a
// field of AppOptions; without one its value (or "1" for a flag) is kept in
// AppOptions::settings under its name without the dashes ("--services-url" -> "services-url"),
// for the services and other parts to read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;  // no window: SDL's software renderer into memory, fixed 1/60 s frames
    int width = 1024;       // window (or headless screen) size
    int height = 768;
    bool fullscreen = false;
    std::filesystem::path dataDir;         // empty: SDL_GetPrefPath("kiv", "cupcake")
    std::filesystem::path assetsDir;       // art and sounds; see defaultAssetsDir(); empty: none found
    std::filesystem::path scriptFile;      // player actions to play (ScriptRunner.h)
    std::filesystem::path screenshotsDir;  // where the script's `shot` writes
    std::filesystem::path logFile;         // every log line with its game time
    bool keepOpen = false;                 // the window plays on after the script
    int frames = 0;                        // > 0: end after this many frames
    bool help = false;
    std::map<std::string, std::string> settings;  // table rows without a field of their own
    std::filesystem::path settingsFile;           // publisher settings; empty: DATA/services.settings
    std::vector<std::string> serviceSettings;     // "key=value" overrides of the publisher settings, in order
    bool withServices = true;                     // false: the game without the services library
    std::optional<std::uint32_t> gateSeed;        // of the parental gate's questions; none: from the clock
};

// The command line the game was started with, as an engine-wide record: the scene's builders
// read it with `engine.get<app::LaunchOptions>().options` (the services' rows in `settings`,
// say). GameApp fills it before the scene is built.
struct LaunchOptions {
    AppOptions options;
};

struct OptionRow {
    std::string_view name;       // "--size"
    std::string_view valueName;  // "WxH"; empty for a flag
    std::string_view help;
    // Sets the option's field; false (and `error` set) for a bad value. Empty: the value goes
    // into AppOptions::settings.
    std::function<bool(AppOptions&, std::string_view value, std::string& error)> apply;
};

const std::vector<OptionRow>& optionTable();

// The folders the art and sounds are looked for in unless --assets says otherwise, in order:
// the installed layout's (../share/cupcake from the program's folder, a relative path the build
// sets) and the build tree's (assets/ beside the program, which the build links there).
std::vector<std::filesystem::path> assetsSearchFolders();
// The first of them that exists; empty when none does.
std::filesystem::path defaultAssetsDir();

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Unknown options, missing or bad values and
// stray words are errors; a later option overrides an earlier one. "--name=value" works too.
ParsedOptions parseOptions(std::span<const std::string> args, const std::vector<OptionRow>& table = optionTable());

// The usage text listing every option of the table.
std::string usage();

}  // namespace app
