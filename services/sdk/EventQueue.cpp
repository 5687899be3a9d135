/*
 * Keeps events in SQLite and hands the oldest out as JSON batches. The path is append(), then
 * nextBatch(), which records the batch id and its last event id before returning, then confirm(),
 * which deletes the events and that record together; until then the recorded batch is offered
 * again. waiting_ mirrors the number of stored rows, so code that inserts or deletes events must
 * adjust it too. open() has to succeed before the rest can work.
 */
#include "services/sdk/EventQueue.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>

namespace services::sdk {

namespace {

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// If the SQL cannot be prepared, SQLite leaves the pointer null, so the result is empty and
// callers must test it before binding or stepping.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Statement(s);
}

std::string columnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, the order SQLite asks for, as the first call may
    // convert the value. A NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// One event of a batch. Names are checked when they are logged and params is JSON written by
// this library, so both go in as they are.
std::string eventJson(double time, const std::string& name, const std::string& params) {
    // Seconds with three decimals: time 12.5, name A and params {} give
    // {"time":12.500,"name":"A","params":{}}.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", time);
    return std::string("{\"time\":") + stamp + ",\"name\":\"" + name + "\",\"params\":" + params + "}";
}

}  // namespace

std::string newBatchId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        auto word = device();
        // Takes the lowest four bits first, so 0x1234abcd becomes "dcba4321"; four words of eight
        // digits make the 32.
        for (int j = 0; j < 8; ++j, word >>= 4) id += kHex[word & 15];
    }
    return id;
}

EventQueue::~EventQueue() { close(); }

void EventQueue::close() {
    // The statement goes before the connection, because sqlite3_close refuses while a statement is
    // still open. The pointers are then nulled, so closing twice is harmless.
    if (insert_) sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
    insert_ = nullptr;
    db_ = nullptr;
}

bool EventQueue::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    return fail();
}

bool EventQueue::fail() {
    // SQLite's message describes the latest call on the connection, so fail() must run before any
    // other call, such as a rollback or close. It returns false so callers can write `return
    // fail()`.
    error_ = db_ ? sqlite3_errmsg(db_) : "no database";
    return false;
}

bool EventQueue::open(const std::filesystem::path& database) {
    // An open queue stays on its present database, whatever path is passed now.
    if (db_) return true;
    const std::string path = database.empty() ? std::string(":memory:") : database.string();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails: it carries the message,
        // and close() must still release it.
        fail();
        close();
        return false;
    }
    // The preference store holds the same file open; wait for it rather than fail.
    sqlite3_busy_timeout(db_, 2000);
    // Events are written on the main thread: in WAL mode NORMAL syncs at checkpoints, not on
    // every event, so a burst of events does not stall a frame. A power cut may lose the last
    // events but never corrupts the file.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    const bool made =
        exec(
            "CREATE TABLE IF NOT EXISTS analytics_events(id INTEGER PRIMARY KEY, time REAL NOT NULL, "
            "name TEXT NOT NULL, params TEXT NOT NULL)") &&
        exec("CREATE TABLE IF NOT EXISTS analytics_upload(batch TEXT NOT NULL, last_id INTEGER NOT NULL)");
    if (made) {
        // Rows left by earlier runs count towards the cap too.
        Statement count = prepare(db_, "SELECT COUNT(*) FROM analytics_events");
        if (count && sqlite3_step(count.get()) == SQLITE_ROW)
            waiting_ = static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0));
    }
    if (!made || sqlite3_prepare_v2(db_, "INSERT INTO analytics_events(time, name, params) VALUES(?1, ?2, ?3)", -1,
                                    &insert_, nullptr) != SQLITE_OK) {
        fail();
        close();
        return false;
    }
    dropped_ = 0;
    return true;
}

bool EventQueue::append(double time, const std::string& name, const std::string& params) {
    if (!db_) return fail();
    sqlite3_reset(insert_);
    sqlite3_bind_double(insert_, 1, time);
    sqlite3_bind_text(insert_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, params.data(), static_cast<int>(params.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) return fail();
    if (++waiting_ <= kMaxWaiting) return true;
    // Deletes the whole surplus, oldest ids first: with 10001 waiting the limit is 1.
    Statement drop = prepare(db_,
                             "DELETE FROM analytics_events WHERE id IN "
                             "(SELECT id FROM analytics_events ORDER BY id LIMIT ?1)");
    if (!drop) return fail();
    sqlite3_bind_int64(drop.get(), 1, static_cast<sqlite3_int64>(waiting_ - kMaxWaiting));
    if (sqlite3_step(drop.get()) != SQLITE_DONE) return fail();
    const auto gone = static_cast<std::size_t>(sqlite3_changes(db_));
    waiting_ -= gone;
    dropped_ += gone;
    return true;
}

std::optional<EventBatchText> EventQueue::pendingBatch(std::size_t maxEvents) {
    Statement pending = prepare(db_, "SELECT batch, last_id FROM analytics_upload LIMIT 1");
    if (!pending || sqlite3_step(pending.get()) != SQLITE_ROW) return std::nullopt;
    EventBatchText batch;
    batch.id = columnText(pending.get(), 0);
    const sqlite3_int64 lastId = sqlite3_column_int64(pending.get(), 1);
    Statement events =
        prepare(db_, "SELECT time, name, params FROM analytics_events WHERE id <= ?1 ORDER BY id LIMIT ?2");
    if (!events) return std::nullopt;
    sqlite3_bind_int64(events.get(), 1, lastId);
    sqlite3_bind_int64(events.get(), 2, static_cast<sqlite3_int64>(maxEvents));
    batch.events = "[";
    while (sqlite3_step(events.get()) == SQLITE_ROW) {
        if (batch.count++) batch.events += ",";
        batch.events +=
            eventJson(sqlite3_column_double(events.get(), 0), columnText(events.get(), 1), columnText(events.get(), 2));
    }
    batch.events += "]";
    // Every event of it was pushed out by the cap meanwhile: there is nothing left to send.
    if (batch.count == 0) {
        // Without its record the batch no longer blocks the queue, and nextBatch() goes on to
        // build a new one from the events that remain.
        exec("DELETE FROM analytics_upload");
        return std::nullopt;
    }
    return batch;
}

std::optional<EventBatchText> EventQueue::nextBatch(std::size_t maxEvents, std::size_t maxBytes) {
    // A message left from an earlier failure would make an empty queue look like a new failure to
    // the caller.
    error_.clear();
    if (!db_) return std::nullopt;
    if (auto pending = pendingBatch(maxEvents)) return pending;
    Statement events = prepare(db_, "SELECT id, time, name, params FROM analytics_events ORDER BY id LIMIT ?1");
    if (!events) return std::nullopt;
    sqlite3_bind_int64(events.get(), 1, static_cast<sqlite3_int64>(maxEvents));
    EventBatchText batch;
    sqlite3_int64 lastId = 0;
    batch.events = "[";
    while (sqlite3_step(events.get()) == SQLITE_ROW) {
        const std::string event =
            eventJson(sqlite3_column_double(events.get(), 1), columnText(events.get(), 2), columnText(events.get(), 3));
        // The two ones are the comma and the closing bracket: with 61 bytes so far, an event of 40
        // makes 103 and is left out at a limit of 100. The first event skips the test, so an
        // oversized one cannot block the queue for good.
        if (batch.count > 0 && batch.events.size() + 1 + event.size() + 1 > maxBytes) break;
        if (batch.count++) batch.events += ",";
        batch.events += event;
        lastId = sqlite3_column_int64(events.get(), 0);
    }
    batch.events += "]";
    if (batch.count == 0) return std::nullopt;
    batch.id = newBatchId();
    // The id is handed out only once it is stored; otherwise a restart could send the same events
    // under another id.
    Statement remember = prepare(db_, "INSERT INTO analytics_upload(batch, last_id) VALUES(?1, ?2)");
    if (!remember) return std::nullopt;
    sqlite3_bind_text(remember.get(), 1, batch.id.data(), static_cast<int>(batch.id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(remember.get(), 2, lastId);
    if (sqlite3_step(remember.get()) != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return batch;
}

bool EventQueue::confirm(const std::string& id) {
    if (!db_) return fail();
    Statement pending = prepare(db_, "SELECT last_id FROM analytics_upload WHERE batch = ?1");
    if (!pending) return fail();
    sqlite3_bind_text(pending.get(), 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(pending.get()) != SQLITE_ROW) return true;  // cleared meanwhile
    const sqlite3_int64 lastId = sqlite3_column_int64(pending.get(), 0);
    // Events and batch record go in one transaction. If only the record went, the same events
    // would be sent again under a new id and the collector could not tell they were repeats.
    if (!exec("BEGIN")) return false;
    Statement remove = prepare(db_, "DELETE FROM analytics_events WHERE id <= ?1");
    if (remove) sqlite3_bind_int64(remove.get(), 1, lastId);
    const bool removed = remove && sqlite3_step(remove.get()) == SQLITE_DONE;
    // Read before the next DELETE, which would replace the count.
    const auto gone = static_cast<std::size_t>(sqlite3_changes(db_));
    if (!removed || !exec("DELETE FROM analytics_upload") || !exec("COMMIT")) {
        fail();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    waiting_ -= std::min(waiting_, gone);
    return true;
}

bool EventQueue::clear() {
    if (!db_) return fail();
    if (!exec("BEGIN") || !exec("DELETE FROM analytics_events") || !exec("DELETE FROM analytics_upload") ||
        !exec("COMMIT")) {
        // Bypasses exec(), so error_ keeps the message of the step that failed.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    waiting_ = 0;
    return true;
}

}  // namespace services::sdk
