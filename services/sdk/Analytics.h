#pragma once
// The analytics layer: named events with string parameters, recorded only once the layer has
// been started with an API key, and uploaded to the publisher's collector when one is given.
// Until then (no consent, no key) events are dropped, so nothing about a player who declined is
// kept; withdrawing consent stops the layer and deletes every event that waits.
//
// The layer in use belongs to the current engine: installAnalytics() puts one in place (a
// test's FakeAnalytics), otherwise analytics() makes the SQLite store of the data folder
// (SqliteAnalytics) on first use.
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/sdk/EventUpload.h"

namespace engine {
class Engine;
}

namespace services::sdk {

enum class AnalyticsLogLevel { Error, Warning, Info, Verbose };

struct AnalyticsOptions {
    bool crashReporting = false;  // report crashes along with the events
    bool sdkLogging = false;      // the layer writes its own lines to the engine log
    AnalyticsLogLevel logLevel = AnalyticsLogLevel::Warning;
    EventCollector collector;  // where the events go (EventUpload.h); no URL: they stay here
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
    // Consent withdrawn: stops recording and uploading, and deletes every waiting event, also
    // those of earlier runs. start() may begin again later.
    virtual void withdraw() = 0;
    // The game pauses or ends: the waiting events go now (unless a failed upload is being
    // waited out).
    virtual void sendNow() {}
    // An upload is on its way or due now; advanceUpload() moves it along outside the frames
    // (at the end of a run).
    virtual bool uploadPending() const { return false; }
    virtual void advanceUpload() {}
};

// The layer of the current engine (see file comment).
Analytics& analytics();
// Replaces the current engine's layer; returns the installed one.
Analytics& installAnalytics(std::unique_ptr<Analytics> layer);

// The end of a run: sends what waits and waits for the answers, at most `timeout` of real time.
void finishAnalyticsUpload(engine::Engine& engine, std::chrono::milliseconds timeout);

}  // namespace services::sdk
