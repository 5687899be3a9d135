// The SQLite analytics layer: nothing before start, events with their parameters after, in the
// data folder's database next to the preferences.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "services/sdk/Analytics.h"
#include "services/sdk/SqliteAnalytics.h"

using services::sdk::SqliteAnalytics;

namespace {

// Checks what reaches the `analytics_events` table by reading it back through a separate read-only
// SQLite connection. Each test builds an engine on an emptied data folder, drives an analytics
// layer through start and `logEvent`, and compares the rows in `id` order. Order matters: an event
// logged before a successful start is dropped, so the same call is made on both sides of `start`.
// The layer and the preferences share one database file, so the tests also check that neither
// disturbs the other.
struct Row {
    std::string name, params;
};

// A missing file, a missing table and an empty table all give an empty vector. Opening read-only
// means that looking never creates the file.
std::vector<Row> rows(const std::filesystem::path& db) {
    std::vector<Row> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT name, params, time FROM analytics_events ORDER BY id", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(st, 1))});
            // 1.6e9 seconds after the Unix epoch is in September 2020, so a clock counting from
            // process start would fail here.
            EXPECT_GT(sqlite3_column_double(st, 2), 1.6e9);  // wall-clock seconds
        }
    }
    // The statement has to go before the connection, because `sqlite3_close` refuses while a
    // statement is still open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

struct AnalyticsStore : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cupcake-analytics-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::remove_all(dir), std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path db() const { return dir / "cupcake.db"; }
};

TEST_F(AnalyticsStore, NothingIsStoredBeforeStartOrWithoutAKey) {
    engine::Engine engine({.dataDir = dir});
    engine.prefs().set("USERCONSENT", 0);
    auto& layer = services::sdk::analytics();
    layer.logEvent("Screen_MainMenu", {});
    EXPECT_FALSE(layer.start("", {}));
    layer.logEvent("Screen_Oven", {});
    EXPECT_FALSE(layer.isStarted());
    EXPECT_TRUE(rows(db()).empty());
    EXPECT_TRUE(engine.log().contains("Analytics not started: no API key is set", engine::LogLevel::Warning));
}

TEST_F(AnalyticsStore, StartedEventsAreAppendedWithTheirParametersAsGiven) {
    // The quote and bracket would end an SQL literal if the text were pasted into a statement; the
    // double quote, backslash and newline need JSON escaping.
    const std::string hostile = "x'); DROP TABLE analytics_events; --\"\\\n";
    {
        engine::Engine engine({.dataDir = dir});
        engine.prefs().set("USERCONSENT", 1);  // the preference store has the file open too
        auto& layer = services::sdk::analytics();
        layer.logEvent("before", {});
        ASSERT_TRUE(
            layer.start("secret-key-123", {.sdkLogging = true, .logLevel = services::sdk::AnalyticsLogLevel::Verbose}));
        layer.logEvent("Screen_Oven", {});
        layer.logEvent("CrossPromo", {{"BannerClicked", ""}});
        layer.logEvent("Hostile", {{"value", hostile}});
        // A name the collector would refuse is not kept (values go in as given).
        layer.logEvent(hostile, {});
        for (const auto& line : engine.log().lines()) EXPECT_EQ(line.text.find("secret-key-123"), std::string::npos);
        EXPECT_EQ(engine.prefs().get("USERCONSENT"), 1);
    }
    const auto stored = rows(db());
    // Five events were logged: the one before the start and the one with the refused name are
    // missing.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].name, "Screen_Oven");
    EXPECT_EQ(stored[0].params, "{}");
    EXPECT_EQ(stored[1].name, "CrossPromo");
    EXPECT_EQ(stored[1].params, R"({"BannerClicked":""})");
    EXPECT_EQ(stored[2].name, "Hostile");
    EXPECT_EQ(stored[2].params, services::sdk::parametersToJson({{"value", hostile}}));
    EXPECT_EQ(services::sdk::parametersToJson({{"a\"b", "c\\d\x01"}}), R"({"a\"b":"c\\d\u0001"})");
    // A new run appends to the same table.
    engine::Engine engine({.dataDir = dir});
    auto& layer = services::sdk::analytics();
    ASSERT_TRUE(layer.start("k", {}));
    layer.logEvent("Screen_MainMenu", {});
    // Three rows from the first run plus this one.
    EXPECT_EQ(rows(db()).size(), 4u);
}

TEST_F(AnalyticsStore, AnUnwritableDatabaseIsLoggedAndTheGameGoesOn) {
    // SQLite cannot open a directory as a database, which makes the start fail without changing
    // permissions.
    std::filesystem::create_directories(db());  // a folder where the file should be
    engine::Engine engine({.dataDir = dir});
    SqliteAnalytics layer(db(), engine.log());
    EXPECT_FALSE(layer.start("k", {}));
    layer.logEvent("Screen_Oven", {});
    EXPECT_TRUE(engine.log().contains("Analytics:", engine::LogLevel::Error));
}

}  // namespace
