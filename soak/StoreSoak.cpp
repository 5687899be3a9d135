// The store half of scripts/soak: a writer to be killed at random moments, and the check that
// follows each kill.
//
//   soak_store write DIR       forever: one step n after another prints "s n", sets the
//                              preferences soakA .. soakD to n (one write each) and logs the
//                              analytics event "Soak" {"n": e}; after each write returns it
//                              prints "p KEY n" or "e e" (straight to the file descriptor, so a
//                              kill loses no line).
//   soak_store check DIR OUT   after a kill: the database passes SQLite's integrity check, every
//                              preference is the value last confirmed in OUT (or found by the
//                              check before) or the step being written, and the events are
//                              e0+1..N in order with N the confirmed count or one more, and e0 0
//                              unless the queue is full (it pushes out its oldest events).
//                              Prints "torn T lost L" (a value neither old nor new, a confirmed
//                              write missing) and exits 1 unless both are 0.
//
// What a check found is kept in DIR/soak.state, the baseline of the next check.
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PreferenceStore.h"
#include "services/sdk/EventQueue.h"
#include "services/sdk/SqliteAnalytics.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 4> kKeys = {"soakA", "soakB", "soakC", "soakD"};
constexpr const char* kEvent = "Soak";

void say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(1, text.data(), text.size()) < 0) std::exit(3);
}

// The stored values: each key's preference and the events' n in id order; false when the
// database cannot be read.
struct Stored {
    std::map<std::string, long> preferences;
    std::vector<long> events;
    std::string integrity;
};

bool readStored(const fs::path& database, Stored& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
        return true;
    };
    each("PRAGMA integrity_check",
         [&](sqlite3_stmt* s) { out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0)); });
    each("SELECT key, value FROM preferences", [&](sqlite3_stmt* s) {
        out.preferences[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
    });
    const bool events = each("SELECT name, params FROM analytics_events ORDER BY id", [&](sqlite3_stmt* s) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string params = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        long n = -1;
        if (name == kEvent && params.rfind("{\"n\":\"", 0) == 0) n = std::atol(params.c_str() + 6);
        if (params != "{\"n\":\"" + std::to_string(n) + "\"}") n = -1;  // torn or foreign
        out.events.push_back(n);
    });
    if (!events) out.events.clear();  // no event written yet
    sqlite3_close(db);
    return true;
}

int write(const fs::path& dir) {
    engine::Log log;
    log.setEcho(true, false);
    const fs::path database = dir / engine::PreferenceStore::kDatabaseName;
    engine::PreferenceStore preferences(database, log);
    services::sdk::SqliteAnalytics analytics(database, log);
    if (!preferences.persistent() || !analytics.start("soak", {})) return 2;
    Stored stored;
    readStored(database, stored);
    long n = 0;
    for (const char* key : kKeys) n = std::max<long>(n, preferences.get(key));
    long event = stored.events.empty() ? 0 : stored.events.back();
    for (;;) {
        ++n;
        say("s " + std::to_string(n));
        for (const char* key : kKeys) {
            preferences.set(key, static_cast<int>(n));
            say(std::string("p ") + key + " " + std::to_string(n));
        }
        ++event;
        analytics.logEvent(kEvent, {{"n", std::to_string(event)}});
        say("e " + std::to_string(event));
    }
}

int check(const fs::path& dir, const fs::path& out) {
    // The baseline: what the check before found.
    std::map<std::string, long> confirmed;
    long events = 0, step = 0;
    const fs::path stateFile = dir / "soak.state";
    {
        std::ifstream state(stateFile);
        std::string key;
        long value = 0;
        while (state >> key >> value) (key == "events" ? events : confirmed[key]) = value;
    }
    // What the killed writer confirmed after that (a line cut by the kill is not confirmed).
    {
        std::ifstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            if (lines.eof()) break;
            std::istringstream words(line);
            std::string kind, key;
            long value = 0;
            if (kind = {}, words >> kind; kind == "p" && (words >> key >> value)) confirmed[key] = value;
            else if (kind == "e") words >> events;
            else if (kind == "s") words >> step;
        }
    }

    Stored stored;
    if (!readStored(dir / engine::PreferenceStore::kDatabaseName, stored)) {
        std::printf("torn 1 lost 0 (the database cannot be opened)\n");
        return 1;
    }
    int torn = stored.integrity == "ok" ? 0 : 1;
    int lost = 0;
    for (const char* key : kKeys) {
        const long old = confirmed.count(key) ? confirmed[key] : 0;
        const long now = stored.preferences.count(key) ? stored.preferences[key] : 0;
        if (now == old || now == step) continue;
        (now < old ? lost : torn) += 1;
        std::printf("%s: %ld, confirmed %ld\n", key, now, old);
    }
    const long count = static_cast<long>(stored.events.size());
    const long last = count ? stored.events.back() : 0;
    const long first = count < static_cast<long>(services::sdk::EventQueue::kMaxWaiting) ? 1 : last - count + 1;
    if (last < events) {
        ++lost;
        std::printf("events end at %ld, confirmed %ld\n", last, events);
    }
    if (last > events + 1) ++torn;
    for (long i = 0; i < count; ++i)
        if (stored.events[static_cast<std::size_t>(i)] != first + i) {
            ++torn;
            std::printf("event %ld reads %ld\n", first + i, stored.events[static_cast<std::size_t>(i)]);
            break;
        }
    std::printf("torn %d lost %d\n", torn, lost);

    std::ofstream state(stateFile, std::ios::trunc);
    for (const char* key : kKeys) state << key << ' ' << stored.preferences[key] << '\n';
    state << "events " << last << '\n';
    return torn == 0 && lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return write(argv[2]);
    if (mode == "check" && argc == 4) return check(argv[2], argv[3]);
    std::fprintf(stderr, "usage: soak_store write DIR | soak_store check DIR WRITER_OUTPUT\n");
    return 2;
}
