/*
 * Keeps integer settings in one SQLite table through three statements that are prepared once in
 * the constructor and reused by each call. When the file cannot be opened or the table cannot be
 * made, the constructor switches to an in-memory database, so the same statements serve both cases
 * and only persistent_ tells them apart. Lookups all go through read(), where an absent key and a
 * failed read both come back as an empty optional.
 */
#include "engine/core/PreferenceStore.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

PreferenceStore::PreferenceStore(const std::filesystem::path& database, Log& log) : log_(log) {
    std::string target = database.empty() ? std::string(":memory:") : database.string();
    if (!database.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(database.parent_path(), ec);
    }
    if (sqlite3_open(target.c_str(), &db_) != SQLITE_OK) {
        fail("open");
        // SQLite usually hands back a handle even when opening fails. fail() reads the error text
        // from it, so the close has to come after.
        sqlite3_close(db_);
        db_ = nullptr;
        sqlite3_open(":memory:", &db_);
    } else {
        persistent_ = !database.empty();
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with full sync: a committed write survives a crash, and a torn one is rolled back.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // SQLite opens files lazily, so a file that is not a database can pass sqlite3_open and fail
    // only at a statement. This result decides whether the store falls back to memory.
    if (!exec("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) {
        persistent_ = false;
        sqlite3_close(db_);
        sqlite3_open(":memory:", &db_);
        exec("CREATE TABLE preferences (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }
    sqlite3_prepare_v2(db_, "SELECT value FROM preferences WHERE key = ?1", -1, &select_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM preferences WHERE key = ?1", -1, &delete_, nullptr);
}

PreferenceStore::~PreferenceStore() {
    // Statements go before the connection, because sqlite3_close refuses to close while any are
    // unfinalized. Finalizing a null statement does nothing.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

bool PreferenceStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log_.error(std::string("Preference store: ") + (message ? message : "error") + " in: " + sql);
    sqlite3_free(message);
    return false;
}

void PreferenceStore::fail(const char* what) {
    log_.error(std::string("Preference store: cannot ") + what + " the database (" +
               (db_ ? sqlite3_errmsg(db_) : "no database") + "); settings are kept for this run only.");
}

std::optional<int> PreferenceStore::read(std::string_view key) {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    // The length is passed because a string_view need not end in a zero byte.
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<int> value;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) value = sqlite3_column_int(select_, 0);
    else if (rc != SQLITE_DONE) fail("read");
    // Resetting ends the read transaction, which a row left pending would keep open.
    sqlite3_reset(select_);
    return value;
}

bool PreferenceStore::has(std::string_view key) { return read(key).has_value(); }

int PreferenceStore::get(std::string_view key, int fallback) { return read(key).value_or(fallback); }

void PreferenceStore::set(std::string_view key, int value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE) fail("write");
    sqlite3_reset(upsert_);
}

void PreferenceStore::remove(std::string_view key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting an absent key also ends in SQLITE_DONE, so it is not reported.
    if (sqlite3_step(delete_) != SQLITE_DONE) fail("write");
    sqlite3_reset(delete_);
}

}  // namespace engine
