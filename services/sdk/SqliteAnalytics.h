#pragma once
// The analytics layer that keeps events in the game's SQLite database (EventQueue.h: the
// analytics_events table of the data folder's cupcake.db) until the collector has them
// (EventUpload.h).
//
// The database is opened only by start() (and by withdraw(), to delete): before that, and when
// start() fails, nothing is written anywhere. An event whose name the collector would refuse
// (not 1 to 64 of A-Z a-z 0-9 _ . -, or more than 16 parameters, or such a parameter name) is
// not kept, and a parameter value is cut to 256 bytes; both are logged. A failed write is
// logged (once per kind of failure) and the event is lost; the game plays on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FrameHooks.h"
#include "services/sdk/Analytics.h"
#include "services/sdk/EventQueue.h"
#include "services/sdk/EventUpload.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace services::sdk {

class SqliteAnalytics : public Analytics, public engine::FrameHooks {
public:
    // `database` empty: an in-memory database (for runs without a data folder). Without an
    // `engine` nothing is uploaded.
    SqliteAnalytics(std::filesystem::path database, engine::Log& log, engine::Engine* engine = nullptr);
    ~SqliteAnalytics() override;
    SqliteAnalytics(const SqliteAnalytics&) = delete;
    SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;

    // Refuses an empty key (logged: "Analytics not started: no API key is set").
    bool start(const std::string& apiKey, const AnalyticsOptions& options) override;
    bool isStarted() const override { return started_; }
    void logEvent(const std::string& name, const EventParameters& parameters) override;
    void withdraw() override;
    void sendNow() override;
    bool uploadPending() const override;
    void advanceUpload() override;
    void afterUpdate() override { advanceUpload(); }

    static constexpr const char* kTable = "analytics_events";
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr std::size_t kMaxParameters = 16;
    static constexpr std::size_t kMaxValueBytes = 256;

    const EventQueue& queue() const { return queue_; }
    const EventUploader* uploader() const { return uploader_ ? &*uploader_ : nullptr; }

private:
    double playTime() const;
    void stopUploading();
    void reportDropped();

    std::filesystem::path database_;
    engine::Log& log_;
    engine::Engine* engine_;
    AnalyticsOptions options_;
    EventQueue queue_;
    std::optional<EventUploader> uploader_;
    bool started_ = false;
    bool hooked_ = false;
    bool writeFailureLogged_ = false;
    std::size_t droppedReported_ = 0;
};

// {"name":"value",...} with JSON string escapes; {} for no parameters.
std::string parametersToJson(const EventParameters& parameters);
// One JSON string: the text quoted, with JSON escapes.
std::string jsonString(std::string_view text);
// [A-Za-z0-9_.-]{1,64}: a name the collector takes for an event or a parameter.
bool isAnalyticsName(std::string_view name);

}  // namespace services::sdk
