#pragma once
// The events that wait on the device for their upload, in the game's SQLite database (the data
// folder's cupcake.db, shared with the preference store):
//
//   analytics_events(id INTEGER PRIMARY KEY,  -- order of arrival
//                    time REAL NOT NULL,       -- wall-clock seconds since 1970-01-01 UTC
//                    name TEXT NOT NULL,       -- "Screen_Oven", "KivAdNetwork", ...
//                    params TEXT NOT NULL)     -- a JSON object of strings: {"Banner":"Shown"}, {}
//   analytics_upload(batch TEXT NOT NULL,      -- the id of the batch on its way, if any
//                    last_id INTEGER NOT NULL) -- it holds the events up to this id
//
// A batch is the oldest waiting events; its id is stored before it is sent, so a batch cut off
// by the end of the process goes again with the same id and the collector stores it once. It
// leaves the table only when confirmed. At most kMaxWaiting events wait: a new one pushes out
// the oldest. Every value goes in through a bound parameter.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace services::sdk {

struct EventBatchText {
    std::string id;      // 32 lowercase hex digits, random
    std::string events;  // the events as a JSON list: [{"time":...,"name":"...","params":{...}},...]
    std::size_t count = 0;
};

class EventQueue {
public:
    static constexpr std::size_t kMaxWaiting = 10000;

    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Opens the database (":memory:" when `database` is empty) and makes the tables. False with
    // error().
    bool open(const std::filesystem::path& database);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Appends an event (params: a JSON object's text). False with error() when not written.
    bool append(double time, const std::string& name, const std::string& params);
    // Events pushed out by the cap since open().
    std::size_t dropped() const { return dropped_; }
    std::size_t waiting() const { return waiting_; }

    // The batch on its way, or the oldest events (at most `maxEvents`, and at most `maxBytes` of
    // text unless a single event is larger) as a new batch. Nothing when no event waits (error()
    // empty) or the database failed (error() says why).
    std::optional<EventBatchText> nextBatch(std::size_t maxEvents, std::size_t maxBytes);
    // The collector stored batch `id`: its events go.
    bool confirm(const std::string& id);
    // Deletes every waiting event and the batch on its way.
    bool clear();

    const std::string& error() const { return error_; }

private:
    bool exec(const char* sql);
    bool fail();
    std::optional<EventBatchText> pendingBatch(std::size_t maxEvents);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::size_t waiting_ = 0;
    std::size_t dropped_ = 0;
    std::string error_;
};

// A fresh random batch id.
std::string newBatchId();

}  // namespace services::sdk
