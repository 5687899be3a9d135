#pragma once
// The collector's events database (kiv-server --events FILE), an SQLite file that several
// kiv-server instances may share:
//
//   batches(id TEXT PRIMARY KEY,   -- the game's batch id: a batch sent again is dropped
//           bundle TEXT, platform TEXT, version TEXT,
//           received REAL)          -- seconds since 1970 UTC, when it was stored
//   events(id INTEGER PRIMARY KEY, batch TEXT REFERENCES batches(id),
//          time REAL,               -- the event's time on the device, seconds since 1970 UTC
//          name TEXT, params TEXT)  -- params: a JSON object of strings
//
// A batch is stored in one fully synced transaction, so "stored" means on the disk. Every value
// goes in through a bound parameter.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "server/EventBatch.h"

struct sqlite3;

namespace server {

enum class StoreOutcome {
    Stored,
    Duplicate,  // a batch of this id was stored before; nothing changed
    Failed,     // nothing stored (see the error)
};

// One line of the report: how many events of a name the devices recorded on a day (UTC).
struct EventCount {
    std::string day;  // YYYY-MM-DD
    std::string name;
    long long count = 0;

    friend bool operator==(const EventCount&, const EventCount&) = default;
};

class EventStore {
public:
    EventStore() = default;
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Opens (creating it and its tables when `create`) the database. False with error().
    bool open(const std::filesystem::path& file, bool create = true);
    // From any thread, one at a time.
    StoreOutcome store(const EventBatch& batch, double receivedAt);
    // Counts per day and event name, by day then name.
    std::vector<EventCount> report();
    const std::string& error() const { return error_; }

private:
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::string error_;
};

}  // namespace server
