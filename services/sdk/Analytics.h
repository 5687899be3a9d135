#pragma once
// The analytics layer: named events with string parameters, recorded only once the layer has
// been started with an API key. Until then (no consent, no key) events are dropped, so nothing
// about a player who declined is kept.
//
// The layer in use belongs to the current engine: installAnalytics() puts one in place (a
// test's FakeAnalytics), otherwise analytics() makes the SQLite store of the data folder
// (SqliteAnalytics) on first use.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace services::sdk {

enum class AnalyticsLogLevel { Error, Warning, Info, Verbose };

struct AnalyticsOptions {
    bool crashReporting = false;  // report crashes along with the events
    bool sdkLogging = false;      // the layer writes its own lines to the engine log
    AnalyticsLogLevel logLevel = AnalyticsLogLevel::Warning;
};

// Parameter name to value, in the order given.
using EventParameters = std::vector<std::pair<std::string, std::string>>;

class Analytics {
public:
    virtual ~Analytics() = default;
    // Starts recording with `apiKey` (an opaque key: kept in memory only, never logged or
    // stored). Returns whether the layer now records; a second start changes nothing.
    virtual bool start(const std::string& apiKey, const AnalyticsOptions& options) = 0;
    virtual bool isStarted() const = 0;
    // Records the event when started; drops it otherwise.
    virtual void logEvent(const std::string& name, const EventParameters& parameters) = 0;
};

// The layer of the current engine (see file comment).
Analytics& analytics();
// Replaces the current engine's layer; returns the installed one.
Analytics& installAnalytics(std::unique_ptr<Analytics> layer);

}  // namespace services::sdk
