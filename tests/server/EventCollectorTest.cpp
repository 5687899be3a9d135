/*
 * Feeds batches of game events to the server's collector and reads the SQLite database back to see
 * what was kept. The tests call collectEvents directly with a content type and a body, except for
 * the last, which posts over HTTP to two running servers. The fixture opens a new database for
 * each test, and storedEvents looks into the same file from outside the store. One rule runs
 * through the tests: a batch is stored whole and once, or not at all.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "server/EventBatch.h"
#include "server/EventCollector.h"
#include "server/EventStore.h"
#include "server/PublisherServer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceData = fs::path(CUPCAKE_SOURCE_DIR) / "server" / "data";

// Pastes id, events and bundle in as they are, with no escaping or checking, so a test can also
// build a malformed batch. An empty events string gives an empty array.
std::string batchJson(const std::string& id, const std::string& events,
                      const std::string& bundle = "com.kiv.cupcakemaker") {
    return R"({"batch":")" + id + R"(","bundle":")" + bundle +
           R"(","platform":"Android","version":"1.0.0","events":[)" + events + "]}";
}
const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kTwoEvents = R"({"time":1766650000.5,"name":"Screen_MainMenu","params":{}},)"
                               R"({"time":1766650001,"name":"CrossPromo","params":{"Banner":"Shown"}})";

struct Collected {
    std::string name, params;
    double time;
    std::string batch;
};

// Reads over a second, read-only connection, so rows show up here once the store has committed
// them. If the database cannot be opened or the query prepared, the result is empty too.
std::vector<Collected> storedEvents(const fs::path& db) {
    std::vector<Collected> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT name, params, time, batch FROM events ORDER BY id", -1, &s, nullptr);
    // A failed prepare leaves the statement null, which ends the loop at once, and
    // sqlite3_finalize accepts null. The text pointers last only until the next step, so they are
    // copied into strings here.
    while (s && sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_double(s, 2),
                        reinterpret_cast<const char*>(sqlite3_column_text(s, 3))});
    sqlite3_finalize(s);
    sqlite3_close(h);
    return rows;
}

class EventCollectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // folders.
        root = fs::temp_directory_path() / ("kiv-collector-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        db = root / "events.db";
        ASSERT_TRUE(store.open(db)) << store.error();
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root, db;
    server::EventStore store;
};

TEST_F(EventCollectorTest, StoresABatchOnceAndAnswersOnlyWhenStored) {
    auto first = server::collectEvents(&store, "application/json", batchJson(kId, kTwoEvents));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, R"({"stored":2})");
    // The same batch again (the game was stopped before it saw the answer): dropped.
    auto again = server::collectEvents(&store, "application/json; charset=utf-8", batchJson(kId, kTwoEvents));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, R"({"stored":0,"duplicate":true})");

    const auto rows = storedEvents(db);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Screen_MainMenu");
    EXPECT_EQ(rows[0].params, "{}");
    EXPECT_DOUBLE_EQ(rows[0].time, 1766650000.5);
    EXPECT_EQ(rows[1].name, "CrossPromo");
    EXPECT_EQ(rows[1].params, R"({"Banner":"Shown"})");
    EXPECT_EQ(rows[1].batch, kId);

    EXPECT_EQ(server::collectEvents(nullptr, "application/json", batchJson(kId, kTwoEvents)).status, 503);
}

// Whatever is refused stores nothing, not even the events of the batch that were fine.
TEST_F(EventCollectorTest, RefusesBadBatchesAndStoresNothingOfThem) {
    // A well-formed event for the cases whose fault lies elsewhere in the batch, so that the
    // refusal cannot come from the event.
    const std::string good = R"({"time":1766650000,"name":"Screen_Oven","params":{}})";
    const std::string longName(65, 'a');
    std::string hundredAndOne;
    for (int i = 0; i < 101; ++i) hundredAndOne += (i ? "," : "") + good;
    // The brackets balance, so this is well-formed JSON; it has to be refused for its nesting or
    // for not being an object, without the parser running out of stack.
    std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Label, content type, body and expected status. The form carries a batch that would be fine
    // as JSON, so 415 comes from the type alone. The last body is blank, which would be broken
    // JSON; 413 therefore shows that the size is checked before parsing.
    const std::vector<std::tuple<std::string, std::string, std::string, int>> cases = {
        {"broken JSON", "application/json", R"({"batch":)", 400},
        {"not an object", "application/json", "[1,2]", 400},
        {"deeply nested", "application/json", deep, 400},
        {"not UTF-8", "application/json", batchJson(kId, R"({"time":1766650000,"name":"A","params":{"k":"\xff"}})"),
         400},
        {"unknown field", "application/json",
         R"({"batch":")" + kId +
             R"(","bundle":"com.kiv.cupcakemaker","platform":"Android","version":"1","installId":"x","events":[)" +
             good + "]}",
         400},
        {"missing field", "application/json",
         R"({"batch":")" + kId + R"(","bundle":"com.kiv.cupcakemaker","events":[)" + good + "]}", 400},
        {"unknown event field", "application/json",
         batchJson(kId, good + R"(,{"time":1766650000,"name":"A","params":{},"advertisingId":"x"})"), 400},
        {"bundle not a package id", "application/json", batchJson(kId, good, "../etc"), 400},
        {"batch id not hex", "application/json", batchJson("0123456789ABCDEF0123456789ABCDEF", good), 400},
        {"name too long", "application/json",
         batchJson(kId, R"({"time":1766650000,"name":")" + longName + R"(","params":{}})"), 400},
        {"name with a space", "application/json", batchJson(kId, R"({"time":1766650000,"name":"a b","params":{}})"),
         400},
        {"parameter name too long", "application/json",
         batchJson(kId, R"({"time":1766650000,"name":"A","params":{")" + longName + R"(":"v"}})"), 400},
        {"value too long", "application/json",
         batchJson(kId, R"({"time":1766650000,"name":"A","params":{"k":")" + std::string(257, 'v') + R"("}})"), 400},
        {"value not a string", "application/json", batchJson(kId, R"({"time":1766650000,"name":"A","params":{"k":1}})"),
         400},
        {"time out of range", "application/json", batchJson(kId, R"({"time":1e300,"name":"A","params":{}})"), 400},
        {"time not a number", "application/json", batchJson(kId, R"({"time":"now","name":"A","params":{}})"), 400},
        {"no events", "application/json", batchJson(kId, ""), 400},
        {"101 events", "application/json", batchJson(kId, hundredAndOne), 400},
        {"a form", "application/x-www-form-urlencoded", batchJson(kId, good), 415},
        {"over the cap", "application/json", std::string(server::kMaxEventBatchBytes + 1, ' '), 413},
    };
    for (const auto& [what, type, body, status] : cases) {
        SCOPED_TRACE(what);
        auto answer = server::collectEvents(&store, type, body);
        EXPECT_EQ(answer.status, status) << answer.note;
        EXPECT_FALSE(answer.note.empty());
    }
    EXPECT_TRUE(storedEvents(db).empty());
    // The largest event the bounds allow is taken.
    const std::string value(256, 'v');
    std::string params;
    for (int i = 0; i < 16; ++i)
        params += (i ? ",\"" : "\"") + std::string(63, 'p') + std::to_string(i % 10) + "\":\"" + value + "\"";
    // A name of 64 characters and values of 256 are one short of the 65 and 257 refused above,
    // which pins these limits from both sides.
    auto largest = server::collectEvents(
        &store, "application/json",
        batchJson(kId, R"({"time":1766650000,"name":")" + std::string(64, 'n') + R"(","params":{)" + params + "}}"));
    EXPECT_EQ(largest.status, 200) << largest.note;
}

TEST_F(EventCollectorTest, ReportCountsEventsPerDayAndName) {
    // 2025-12-24 23:59:59 and 2025-12-25 00:00:00 UTC fall on two days.
    const std::string events = R"({"time":1766620799,"name":"Screen_Oven","params":{}},)"
                               R"({"time":1766620800,"name":"Screen_Oven","params":{}},)"
                               R"({"time":1766620801,"name":"Screen_Oven","params":{}},)"
                               R"({"time":1766620802,"name":"CrossPromo","params":{"Banner":"Shown"}})";
    // 1766620800 is 20447 days of 86400 seconds, so it is the first second of a day and the event
    // before it belongs to the previous one.
    ASSERT_EQ(server::collectEvents(&store, "application/json", batchJson(kId, events)).status, 200);
    // Days come in order, then names within a day: CrossPromo stands before Screen_Oven although
    // it was sent last.
    const std::vector<server::EventCount> expected = {
        {"2025-12-24", "Screen_Oven", 1}, {"2025-12-25", "CrossPromo", 1}, {"2025-12-25", "Screen_Oven", 2}};
    EXPECT_EQ(store.report(), expected);
}

// Two instances share the events database: the same batch given to both at once is stored once.
TEST_F(EventCollectorTest, TwoServersOnOneDatabaseStoreARepeatOnce) {
    std::vector<std::unique_ptr<server::PublisherServer>> servers;
    for (int i = 0; i < 2; ++i) {
        servers.push_back(std::make_unique<server::PublisherServer>(
            server::ServerSettings{.dataDir = kSourceData, .eventsDatabase = db, .log = [](const std::string&) {}}));
        ASSERT_TRUE(servers.back()->start()) << servers.back()->error();
    }
    // Five rounds on two servers make ten posts of one batch, each on a thread of its own. The
    // port is read before the thread starts, so the task holds a plain number and not the server.
    std::vector<std::future<int>> answers;
    for (int round = 0; round < 5; ++round)
        for (auto& srv : servers)
            answers.push_back(std::async(std::launch::async, [port = srv->port()] {
                httplib::Client client("127.0.0.1", port);
                auto res = client.Post("/GSrvrsControl/ADN/Events", batchJson(kId, kTwoEvents), "application/json");
                // No answer counts as status 0, so a lost connection fails the check for 200 below
                // instead of reading an empty result.
                return res ? res->status : 0;
            }));
    // get() waits for its post, so all ten are done before the rows are counted: two events, not
    // twenty.
    for (auto& a : answers) EXPECT_EQ(a.get(), 200);
    EXPECT_EQ(storedEvents(db).size(), 2u);

    // Over the cap is refused before the body is read.
    httplib::Client client("127.0.0.1", servers[0]->port());
    auto big = client.Post("/ADN/Events", std::string(server::kMaxEventBatchBytes + 1, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

}  // namespace
