#pragma once
// The preference store: key to integer, kept in the SQLite database of the data folder.
//
// A value is durable once set() returns, and a crash at any moment leaves the old value or the
// new one (each write is one transaction, fully synced). When the database cannot be opened the
// store logs an error and keeps values in memory for this run, so the game plays on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class PreferenceStore {
public:
    // `database` empty: in memory only.
    PreferenceStore(const std::filesystem::path& database, Log& log);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool has(std::string_view key);
    // The stored value, or `fallback` when the key is absent.
    int get(std::string_view key, int fallback = 0);
    void set(std::string_view key, int value);
    void remove(std::string_view key);

    bool persistent() const { return persistent_; }

    // The file name of the database inside the data folder.
    static constexpr const char* kDatabaseName = "cupcake.db";

private:
    std::optional<int> read(std::string_view key);
    bool exec(const char* sql);
    void fail(const char* what);

    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool persistent_ = false;
};

}  // namespace engine
