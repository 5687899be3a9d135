/*
 * Parses the command line by a table of rows, each pairing an option's name and help with a
 * function that checks the value and writes it into AppOptions. parseOptions() splits name from
 * value, finds the row and runs its function, stopping at the first error. usage() prints the same
 * table, so a new row is both parsed and documented. The assets folder is searched for first, and
 * --assets then replaces what was found.
 */
#include "app/Options.h"

#include "app/AdOptions.h"

#include <algorithm>
#include <charconv>

#include "engine/core/ProgramFolder.h"

namespace app {

namespace {

// The number must fill the whole text: "12x", "+5", " 5" and an empty text are refused, as is a
// value too large for int. On false, `out` may still have been written, as "12x" leaves 12 there.
bool parseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSize(AppOptions& o, std::string_view value, std::string& error) {
    const auto x = value.find('x');
    int w = 0, h = 0;
    // For "1024x768" the x is at 4, giving 1024 and 768. A second x lands in the height part,
    // which parseInt then refuses. The locals keep `o` unchanged until both numbers have passed.
    if (x == std::string_view::npos || !parseInt(value.substr(0, x), w) || !parseInt(value.substr(x + 1), h) ||
        w < 64 || h < 64 || w > 16384 || h > 16384) {
        error =
            "--size wants WIDTHxHEIGHT in pixels, 64 to 16384 each (like 1024x768), not '" + std::string(value) + "'";
        return false;
    }
    o.width = w;
    o.height = h;
    return true;
}

auto flag(bool AppOptions::*field) {
    return [field](AppOptions& o, std::string_view, std::string&) {
        o.*field = true;
        return true;
    };
}

auto path(std::filesystem::path AppOptions::*field) {
    return [field](AppOptions& o, std::string_view value, std::string&) {
        // No error text is set here, so parseOptions() words it from the row: "--log wants FILE,
        // not ''".
        if (value.empty()) return false;
        o.*field = std::filesystem::path(value);
        return true;
    };
}

}  // namespace

const std::vector<OptionRow>& optionTable() {
    // Built once, on the first call; later calls return the same vector, so references to its rows
    // stay good.
    static const std::vector<OptionRow> table = [] {
        std::vector<OptionRow> rows{
            {"--headless", "", "no window: draw in memory, steps of 1/60 s, no audio device",
             flag(&AppOptions::headless)},
            {"--size", "WxH", "window size in pixels (default 1024x768)", parseSize},
            {"--fullscreen", "", "fill the screen", flag(&AppOptions::fullscreen)},
            {"--data-dir", "DIR", "folder of the preferences and downloads", path(&AppOptions::dataDir)},
            {"--assets", "DIR", "folder of the art and sounds", path(&AppOptions::assetsDir)},
            {"--script", "FILE", "play the player actions in FILE, then end", path(&AppOptions::scriptFile)},
            {"--screenshots", "DIR", "where the script's shots are written", path(&AppOptions::screenshotsDir)},
            {"--log", "FILE", "write every log line with its game time to FILE", path(&AppOptions::logFile)},
            {"--keep-open", "", "keep the window playing after the script", flag(&AppOptions::keepOpen)},
            {"--frames", "N", "end after N frames",
             [](AppOptions& o, std::string_view value, std::string& error) {
                 // Zero is refused because the frame loop reads 0 as no limit.
                 if (!parseInt(value, o.frames) || o.frames <= 0) {
                     error = "--frames wants a positive number, not '" + std::string(value) + "'";
                     return false;
                 }
                 return true;
             }},
            {"--settings", "FILE", "publisher settings file (default: services.settings in the data folder)",
             path(&AppOptions::settingsFile)},
            {"--set", "KEY=VALUE", "override one publisher setting (repeatable)",
             [](AppOptions& o, std::string_view value, std::string& error) {
                 // Only the equals sign is checked here; the key is not. Lines are kept in
                 // command-line order.
                 if (value.find('=') == std::string_view::npos) {
                     error = "--set wants KEY=VALUE, not '" + std::string(value) + "'";
                     return false;
                 }
                 o.serviceSettings.emplace_back(value);
                 return true;
             }},
            {"--services-url", "URL", "the publisher-services server (the baseUrl setting)",
             [](AppOptions& o, std::string_view value, std::string&) {
                 // Joins the --set lines as one more of them, so its place among them is kept.
                 o.serviceSettings.push_back("baseUrl=" + std::string(value));
                 return true;
             }},
            {"--no-services", "", "play without consent, ads, analytics and cross-promotion",
             [](AppOptions& o, std::string_view, std::string&) {
                 o.withServices = false;
                 return true;
             }},
            {"--gate-seed", "N", "seed of the parental gate's questions (default: from the clock)",
             [](AppOptions& o, std::string_view value, std::string& error) {
                 // An unsigned type makes from_chars refuse a minus sign. Zero is a usable seed:
                 // the scene asks whether gateSeed holds a value, not whether it is nonzero.
                 std::uint32_t seed = 0;
                 auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
                 if (ec != std::errc() || end != value.data() + value.size()) {
                     error = "--gate-seed wants a whole number from 0 to 4294967295, not '" + std::string(value) + "'";
                     return false;
                 }
                 o.gateSeed = seed;
                 return true;
             }},
            {"--help", "", "show this text", flag(&AppOptions::help)},
        };
        for (auto& row : adOptionRows()) rows.push_back(std::move(row));
        return rows;
    }();
    return table;
}

// Also used to tell the player where the game looked, so the order here is the order of the
// search. Empty when the program's folder is unknown.
std::vector<std::filesystem::path> assetsSearchFolders() {
    const auto program = engine::programFolder();
    if (program.empty()) return {};
    return {(program / CUPCAKE_INSTALLED_ASSETS).lexically_normal(), program / "assets"};
}

std::filesystem::path defaultAssetsDir() {
    std::error_code ec;
    // The first folder that exists wins. With the error code, a folder that cannot be examined
    // counts as absent instead of throwing.
    for (const auto& folder : assetsSearchFolders())
        if (std::filesystem::is_directory(folder, ec)) return folder;
    return {};
}

// `args` must not include the program's name, which would be reported as an unexpected argument.
// On failure the result carries the error beside the options applied up to then.
ParsedOptions parseOptions(std::span<const std::string> args, const std::vector<OptionRow>& table) {
    ParsedOptions result;
    result.options.assetsDir = defaultAssetsDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so "--set=a=b" gives the name "--set" and the
        // value "a=b". The flag records that a value was given, which "--log=" needs because its
        // value is empty.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto row = std::find_if(table.begin(), table.end(), [&](const OptionRow& s) { return s.name == arg; });
        if (row == table.end()) {
            result.error = arg.starts_with("-") ? "unknown option " + std::string(arg)
                                                : "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
        const bool takesValue = !row->valueName.empty();
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = std::string(arg) + " needs a value (" + std::string(row->valueName) + ")";
                return result;
            }
            // Moving `i` on keeps the loop from reading the value as an option. The value is taken
            // as it stands, even when it starts with dashes.
            value = args[++i];
        } else if (!takesValue && inlineValue) {
            result.error = std::string(arg) + " takes no value";
            return result;
        }
        // A row without a function has its value kept unchecked under the name less its dashes; an
        // option that takes no value is stored as "1".
        if (!row->apply) {
            result.options.settings[std::string(arg.substr(2))] = takesValue ? std::string(value) : "1";
            continue;
        }
        std::string error;
        if (!row->apply(result.options, value, error)) {
            // A row's own message wins; otherwise one is made from the name and the value's
            // placeholder.
            result.error = error.empty() ? std::string(arg) + " wants " + std::string(row->valueName) + ", not '" +
                                               std::string(value) + "'"
                                         : error;
            return result;
        }
    }
    return result;
}

std::string usage() {
    std::string text = "usage: cupcake [options]\n";
    for (const auto& row : optionTable()) {
        std::string left = "  " + std::string(row.name);
        if (!row.valueName.empty()) left += " " + std::string(row.valueName);
        // Pads short entries so the help texts line up. Longer ones, such as --ad-child-directed
        // with its 32 characters, are left alone, since resize would cut them to 24.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + std::string(row.help) + "\n";
    }
    return text;
}

}  // namespace app
