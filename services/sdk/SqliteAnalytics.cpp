#include "services/sdk/SqliteAnalytics.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"

namespace services::sdk {

std::string parametersToJson(const EventParameters& parameters) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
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
    };
    std::string json = "{";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) json += ",";
        json += quoted(parameters[i].first) + ":" + quoted(parameters[i].second);
    }
    return json + "}";
}

SqliteAnalytics::SqliteAnalytics(std::filesystem::path database, engine::Log& log)
    : database_(std::move(database)), log_(log) {}

SqliteAnalytics::~SqliteAnalytics() { close(); }

void SqliteAnalytics::close() {
    if (insert_) sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
    insert_ = nullptr;
    db_ = nullptr;
}

void SqliteAnalytics::fail(const char* what) {
    log_.error(std::string("Analytics: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    close();
}

bool SqliteAnalytics::start(const std::string& apiKey, const AnalyticsOptions& options) {
    if (isStarted()) return true;
    if (apiKey.empty()) {
        log_.warning("Analytics not started: no API key is set");
        return false;
    }
    options_ = options;
    const std::string path = database_.empty() ? std::string(":memory:") : database_.string();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fail("cannot open the database");
        return false;
    }
    // The preference store holds the same file open; wait for it rather than fail.
    sqlite3_busy_timeout(db_, 2000);
    // Events are written on the main thread: in WAL mode NORMAL syncs at checkpoints, not on
    // every event, so a burst of events does not stall a frame. A power cut may lose the last
    // events but never corrupts the file.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    const char* create =
        "CREATE TABLE IF NOT EXISTS analytics_events("
        "id INTEGER PRIMARY KEY, time REAL NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL)";
    if (sqlite3_exec(db_, create, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot create the events table");
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO analytics_events(time, name, params) VALUES(?1, ?2, ?3)", -1,
                           &insert_, nullptr) != SQLITE_OK) {
        fail("cannot prepare the insert");
        return false;
    }
    if (options_.sdkLogging) log_.info("Analytics started");
    return true;
}

void SqliteAnalytics::logEvent(const std::string& name, const EventParameters& parameters) {
    if (!isStarted()) return;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string params = parametersToJson(parameters);
    sqlite3_reset(insert_);
    sqlite3_bind_double(insert_, 1, now);
    sqlite3_bind_text(insert_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, params.data(), static_cast<int>(params.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) {
        if (!writeFailureLogged_) log_.error(std::string("Analytics: event not stored: ") + sqlite3_errmsg(db_));
        writeFailureLogged_ = true;
        return;
    }
    if (options_.sdkLogging && options_.logLevel == AnalyticsLogLevel::Verbose)
        log_.info("Analytics event " + name + " " + params);
}

}  // namespace services::sdk
