/*
 * Checks analytics events, stores them in a queue backed by a database file and, given an engine
 * and a collector URL, lets an uploader send them. start opens the queue, and logEvent ignores
 * events until then. advanceUpload drives the uploader on the engine's unscaled time, while
 * withdraw ends everything and deletes what still waits. The uploader works on queue_, so it is
 * let go before the queue is cleared or closed.
 */
#include "services/sdk/SqliteAnalytics.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"

namespace services::sdk {

namespace {

// At most `max` bytes of `text`, never ending inside a UTF-8 sequence.
std::string cutUtf8(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte left out. While it is a continuation byte the cut lies inside a
    // character, so it moves back to the lead byte: with max 256 and a three-byte character at 255
    // to 257, end becomes 255 and the whole character goes.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Makes a refused name fit for the log: control and non-ASCII bytes become '?', so it cannot break
// the line, and anything past 64 bytes becomes "...".
std::string printableName(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return name.size() > 64 ? out + "..." : out;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    // The bytes must be unsigned: as negative chars, UTF-8 bytes from 0x80 up would pass the test
    // below 0x20 and be escaped instead of copied.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string parametersToJson(const EventParameters& parameters) {
    std::string json = "{";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) json += ",";
        json += jsonString(parameters[i].first) + ":" + jsonString(parameters[i].second);
    }
    return json + "}";
}

// The accepted set has no spaces, quotes or control characters, so names that pass go into log
// lines as they are.
bool isAnalyticsName(std::string_view name) {
    if (name.empty() || name.size() > SqliteAnalytics::kMaxNameLength) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

SqliteAnalytics::SqliteAnalytics(std::filesystem::path database, engine::Log& log, engine::Engine* engine)
    : database_(std::move(database)), log_(log), engine_(engine) {}

SqliteAnalytics::~SqliteAnalytics() { stopUploading(); }

double SqliteAnalytics::playTime() const { return engine_ ? engine_->time().unscaledTime : 0; }

void SqliteAnalytics::stopUploading() {
    // Cancels before the uploader is destroyed, and removes the hooks so that the engine does not
    // call an object that has gone. Calling it again does nothing.
    if (uploader_) uploader_->cancel();
    uploader_.reset();
    if (hooked_ && engine_) engine_->removeHooks(*this);
    hooked_ = false;
}

bool SqliteAnalytics::start(const std::string& apiKey, const AnalyticsOptions& options) {
    // A start while already running succeeds but keeps the options of the first one.
    if (isStarted()) return true;
    if (apiKey.empty()) {
        log_.warning("Analytics not started: no API key is set");
        return false;
    }
    options_ = options;
    if (!queue_.open(database_)) {
        log_.error("Analytics: cannot open the database: " + queue_.error());
        return false;
    }
    started_ = true;
    // Without an engine or a collector URL events are still stored, but nothing sends them.
    if (engine_ && !options_.collector.url.empty()) {
        uploader_.emplace(queue_, log_, options_.collector, playTime());
        engine_->addHooks(*this);
        hooked_ = true;
    }
    if (options_.sdkLogging) log_.info("Analytics started");
    return true;
}

void SqliteAnalytics::logEvent(const std::string& name, const EventParameters& parameters) {
    if (!isStarted()) return;
    bool namesFit = isAnalyticsName(name) && parameters.size() <= kMaxParameters;
    // One bad parameter name refuses the whole event, whereas an overlong value is only shortened
    // below.
    for (const auto& [key, value] : parameters) namesFit = namesFit && isAnalyticsName(key);
    if (!namesFit) {
        log_.warning("Analytics: event " + printableName(name) +
                     " not kept: its name or a parameter's is not 1 to 64 of A-Z a-z 0-9 _ . -, or it has over 16");
        return;
    }
    EventParameters kept = parameters;
    for (auto& [key, value] : kept) {
        if (value.size() <= kMaxValueBytes) continue;
        value = cutUtf8(value, kMaxValueBytes);
        log_.warning("Analytics: event " + name + " parameter " + key + " cut to 256 bytes");
    }
    // Wall-clock seconds since the epoch, unlike the play time the uploader runs on, because
    // stored events can outlast this run.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string params = parametersToJson(kept);
    if (!queue_.append(now, name, params)) {
        // Logged once, not again for each event that fails after it.
        if (!writeFailureLogged_) log_.error("Analytics: event not stored: " + queue_.error());
        writeFailureLogged_ = true;
        return;
    }
    reportDropped();
    if (options_.sdkLogging && options_.logLevel == AnalyticsLogLevel::Verbose)
        log_.info("Analytics event " + name + " " + params);
}

// Counted in the log at the first event pushed out and at every thousandth after it.
void SqliteAnalytics::reportDropped() {
    const std::size_t dropped = queue_.dropped();
    if (dropped == droppedReported_) return;
    // Comparing thousands also catches a jump past the mark: from 998 to 1003 the quotient goes
    // from 0 to 1 and the line is written.
    if (droppedReported_ == 0 || dropped / 1000 != droppedReported_ / 1000)
        log_.warning("Analytics: " + std::to_string(dropped) + " oldest waiting events dropped (at most " +
                     std::to_string(EventQueue::kMaxWaiting) + " wait)");
    droppedReported_ = dropped;
}

void SqliteAnalytics::withdraw() {
    stopUploading();
    started_ = false;
    // Events of earlier runs wait in the file too, even when this run never started the layer.
    std::error_code ec;
    // Looks for the file first, so that a run without one does not open a database merely to clear
    // it.
    const bool fileThere = database_.empty() || std::filesystem::exists(database_, ec);
    if (fileThere && (queue_.isOpen() || queue_.open(database_)) && !queue_.clear())
        log_.error("Analytics: the waiting events could not be deleted: " + queue_.error());
    queue_.close();
    log_.info("Analytics stopped: consent withdrawn, waiting events deleted");
}

void SqliteAnalytics::sendNow() {
    // Only asks for an early send; the work happens in the following advanceUpload.
    if (uploader_) uploader_->sendSoon(playTime());
}

bool SqliteAnalytics::uploadPending() const { return uploader_ && uploader_->pending(playTime()); }

void SqliteAnalytics::advanceUpload() {
    if (uploader_ && engine_) uploader_->update(playTime(), engine_->get<engine::WebRequests>());
}

}  // namespace services::sdk
