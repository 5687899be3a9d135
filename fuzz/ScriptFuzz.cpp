// Feeds any bytes to the player-action script parser as a script file. Beyond the sanitizers'
// findings, a result that breaks the parser's promises stops the run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.h"
#include "fuzz/FuzzChecks.h"

using fuzz::printable;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Kind = app::ScriptCommand::Kind;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::ParsedScript script = app::parseScript(text);

    int lastLine = 0;
    for (const app::ScriptCommand& c : script.commands) {
        require(c.line > lastLine);
        lastLine = c.line;
        require(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= app::kMaxScriptSeconds);
        require(std::isfinite(c.point.x) && std::isfinite(c.point.y));
        require(printable(c.name) && printable(c.target));
        if (c.kind == Kind::TapObject || c.kind == Kind::DragTo || c.kind == Kind::DragOnto)
            require(!c.name.empty() && c.name.front() != '/' && c.name.back() != '/');
        if (c.kind == Kind::Shot)
            require(!c.name.empty() && c.name.front() != '.' && c.name.find('/') == std::string_view::npos);
    }
    if (script.error) {
        require(script.error->line > lastLine);
        // The message quotes outside text escaped and cut, so it stays one short line.
        require(printable(script.error->message) && script.error->message.size() <= 400);
    }
    return 0;
}
