/*
 * Keeps uploaded batches in SQLite and counts their events. open() must succeed before anything
 * can be stored; after that store() writes a batch row and its event rows in one transaction, with
 * the batch id as the key that tells a repeat from a new upload. store() and report() hold mutex_
 * for their whole run because they share one connection and error_, and sqlite3_changes() and
 * sqlite3_errmsg() speak of that connection's latest work. open() takes no lock, so it has to
 * finish before other threads use the object.
 */
#include "server/EventStore.h"

#include <sqlite3.h>

#include <memory>

namespace server {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Returns an empty Statement when the SQL cannot be compiled; callers test for that before
// binding.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Statement(s);
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

EventStore::~EventStore() {
    if (db_) sqlite3_close(db_);
}

bool EventStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error_ = sqlite3_errmsg(db_);
    return false;
}

bool EventStore::open(const std::filesystem::path& file, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        error_ = "cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    // Other instances write the same file: wait for them rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    // The chain stops at the first failure, so error_ keeps its message. With WAL, FULL syncs the
    // log at each commit.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") &&
           exec(
               "CREATE TABLE IF NOT EXISTS batches(id TEXT PRIMARY KEY, bundle TEXT NOT NULL, "
               "platform TEXT NOT NULL, version TEXT NOT NULL, received REAL NOT NULL)") &&
           exec(
               "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, batch TEXT NOT NULL REFERENCES batches(id), "
               "time REAL NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL)");
}

StoreOutcome EventStore::store(const EventBatch& batch, double receivedAt) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        error_ = "no events database";
        return StoreOutcome::Failed;
    }
    // IMMEDIATE takes the write lock first, so two instances given the same batch at once
    // cannot both find it new.
    if (!exec("BEGIN IMMEDIATE")) return StoreOutcome::Failed;
    auto fail = [this] {
        // Read before the rollback, whose own result would replace the message.
        error_ = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return StoreOutcome::Failed;
    };
    Statement addBatch = prepare(db_,
                                 "INSERT OR IGNORE INTO batches(id, bundle, platform, version, received) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!addBatch) return fail();
    bindText(addBatch.get(), 1, batch.batch);
    bindText(addBatch.get(), 2, batch.bundle);
    bindText(addBatch.get(), 3, batch.platform);
    bindText(addBatch.get(), 4, batch.version);
    sqlite3_bind_double(addBatch.get(), 5, receivedAt);
    if (sqlite3_step(addBatch.get()) != SQLITE_DONE) return fail();
    // OR IGNORE turns a repeated id into a successful step that changes no row, so a count of 0
    // means the batch is already stored and its events must not be added again.
    if (sqlite3_changes(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return StoreOutcome::Duplicate;
    }
    Statement addEvent = prepare(db_, "INSERT INTO events(batch, time, name, params) VALUES(?1, ?2, ?3, ?4)");
    if (!addEvent) return fail();
    for (const CollectedEvent& e : batch.events) {
        // A statement that has been stepped must be reset before it takes new bindings; on the
        // first pass this does nothing.
        sqlite3_reset(addEvent.get());
        bindText(addEvent.get(), 1, batch.batch);
        sqlite3_bind_double(addEvent.get(), 2, e.time);
        bindText(addEvent.get(), 3, e.name);
        bindText(addEvent.get(), 4, e.params);
        if (sqlite3_step(addEvent.get()) != SQLITE_DONE) return fail();
    }
    if (!exec("COMMIT")) return fail();
    return StoreOutcome::Stored;
}

std::vector<EventCount> EventStore::report() {
    std::lock_guard lock(mutex_);
    std::vector<EventCount> rows;
    if (!db_) return rows;
    Statement s = prepare(db_,
                          "SELECT date(time, 'unixepoch') AS day, name, COUNT(*) FROM events "
                          "GROUP BY day, name ORDER BY day, name");
    if (!s) {
        error_ = sqlite3_errmsg(db_);
        return rows;
    }
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        EventCount row;
        // Copied into strings at once, as SQLite's column text is only valid until the next step.
        row.day = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        row.count = sqlite3_column_int64(s.get(), 2);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace server
