#pragma once
// The engine log: information, warning and error lines, kept in memory for tests and handed to
// any number of sinks (stderr, a file, the on-screen diagnostics view).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    double time;  // game time in seconds when the line was written
};

// Every line is kept and handed on as one printable line: control characters in a text are
// escaped (LogText.h). Outside text should still be escaped and cut by its caller.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text);
    void warning(std::string_view text);
    void error(std::string_view text);
    void write(LogLevel level, std::string_view text);

    // Sinks are called in the order they were added; the id removes one again.
    int addSink(Sink sink);
    void removeSink(int id);

    // The lines written last: at most kMaxKeptLines; at that bound the older half is dropped,
    // so a game that runs for hours keeps a log of bounded size (sinks get every line).
    static constexpr std::size_t kMaxKeptLines = 10000;
    const std::vector<LogLine>& lines() const { return lines_; }
    // True when a line of at least `level` contains `text`.
    bool contains(std::string_view text, LogLevel level = LogLevel::Info) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

    // Whether lines go to stderr as well (warnings and errors by default; info when verbose).
    void setEcho(bool warnings, bool info) {
        echoWarnings_ = warnings;
        echoInfo_ = info;
    }
    // The clock used to stamp lines; the engine points it at game time.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

private:
    std::vector<LogLine> lines_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    bool echoWarnings_ = true;
    bool echoInfo_ = false;
    std::function<double()> clock_;
};

}  // namespace engine
