#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/LogText.h"

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    // A line is one line whatever its caller forgot to escape: no text can start a line of its
    // own in a log file or move a terminal's cursor.
    LogLine line{level, hasControlCharacters(text) ? escapeForLog(text, text.size() * 4) : std::string(text),
                 clock_ ? clock_() : 0.0};
    if ((level == LogLevel::Info && echoInfo_) || (level != LogLevel::Info && echoWarnings_)) {
        std::fprintf(stderr, "[%s] %s\n", toString(level), line.text.c_str());
    }
    // A sink may write to the log itself; iterate over a copy so that is safe.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(line);
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
    lines_.push_back(std::move(line));
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

bool Log::contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return static_cast<int>(l.level) >= static_cast<int>(level) && l.text.find(text) != std::string::npos;
    });
}

std::size_t Log::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

}  // namespace engine
