#pragma once
// The analytics layer that keeps events in the game's SQLite database (the data folder's
// cupcake.db, shared with the preference store), in a table of its own:
//
//   CREATE TABLE analytics_events(
//       id     INTEGER PRIMARY KEY,  -- order of arrival
//       time   REAL NOT NULL,        -- wall-clock seconds since 1970-01-01 UTC
//       name   TEXT NOT NULL,        -- the event name ("Screen_Oven", "KivAdNetwork", ...)
//       params TEXT NOT NULL         -- the parameters as a JSON object: {"Banner":"Shown"}, {}
//   );
//
// The database is opened only by start(): before that, and when start() fails, nothing is
// written anywhere. Every value goes in through a bound parameter. A failed write is logged
// (once per kind of failure) and the event is lost; the game plays on.
#include <filesystem>
#include <string>

#include "services/sdk/Analytics.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class Log;
}

namespace services::sdk {

class SqliteAnalytics : public Analytics {
public:
    // `database` empty: an in-memory database (for runs without a data folder).
    SqliteAnalytics(std::filesystem::path database, engine::Log& log);
    ~SqliteAnalytics() override;
    SqliteAnalytics(const SqliteAnalytics&) = delete;
    SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;

    // Refuses an empty key (logged: "Analytics not started: no API key is set").
    bool start(const std::string& apiKey, const AnalyticsOptions& options) override;
    bool isStarted() const override { return insert_ != nullptr; }
    void logEvent(const std::string& name, const EventParameters& parameters) override;

    static constexpr const char* kTable = "analytics_events";

private:
    void close();
    void fail(const char* what);

    std::filesystem::path database_;
    engine::Log& log_;
    AnalyticsOptions options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool writeFailureLogged_ = false;
};

// {"name":"value",...} with JSON string escapes; {} for no parameters.
std::string parametersToJson(const EventParameters& parameters);

}  // namespace services::sdk
