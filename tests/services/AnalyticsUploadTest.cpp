// The upload of consented analytics events to the publisher's collector: when batches go, what
// they hold, what stays on the device when the collector fails, the cap of waiting events, and
// that nothing goes without consent.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/WebRequests.h"
#include "services/sdk/EventQueue.h"
#include "services/sdk/EventUpload.h"
#include "services/sdk/SqliteAnalytics.h"

namespace {

namespace fs = std::filesystem;
using services::sdk::EventQueue;
using services::sdk::SqliteAnalytics;
using services::sdk::UploadSchedule;

TEST(UploadSchedule, SendsEveryIntervalBacksOffByDoublingAndPausesSendAtOnce) {
    UploadSchedule s(100);
    EXPECT_FALSE(s.due(129.9));
    EXPECT_TRUE(s.due(130));
    // Failures: 30 s, then twice as long each time, up to 30 minutes.
    const std::vector<double> backoffs = {30, 60, 120, 240, 480, 960, 1800, 1800};
    double now = 130;
    for (double expected : backoffs) {
        SCOPED_TRACE(expected);
        s.failed(now);
        EXPECT_EQ(s.backoff(), expected);
        EXPECT_FALSE(s.due(now + expected - 0.1));
        // A pause does not cut a back-off short.
        s.soon(now);
        EXPECT_FALSE(s.due(now));
        now += expected;
        EXPECT_TRUE(s.due(now));
    }
    s.succeeded(now, /*moreWaiting=*/true);
    EXPECT_EQ(s.backoff(), 0);
    EXPECT_TRUE(s.due(now));
    s.succeeded(now, false);
    EXPECT_FALSE(s.due(now + 29));
    s.soon(now + 1);
    EXPECT_TRUE(s.due(now + 1));
}

// A collector on loopback that does what the test says and keeps what it was sent.
class ScriptedCollector {
public:
    enum class Answer { Store, Fail503, CloseMidAnswer, Hang };
    std::atomic<Answer> answer = Answer::Store;

    ScriptedCollector() {
        http_.Post("/ADN/Events", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                bodies_.push_back(req.body);
                contentTypes_.push_back(req.get_header_value("Content-Type"));
            }
            switch (answer.load()) {
                case Answer::Store: res.set_content(R"({"stored":1})", "application/json"); break;
                case Answer::Fail503: res.status = 503; break;
                case Answer::CloseMidAnswer:
                    res.set_content_provider(100, "application/json",
                                             [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                                 sink.write("{\"sto", 5);
                                                 return false;
                                             });
                    break;
                case Answer::Hang:
                    while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    break;
            }
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedCollector() {
        stopping_ = true;
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ADN/Events"; }
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> contentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::vector<std::string> bodies_, contentTypes_;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::size_t rowsIn(const fs::path& db, const char* table) {
    sqlite3* h = nullptr;
    std::size_t n = 0;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, (std::string("SELECT COUNT(*) FROM ") + table).c_str(), -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return n;
}

// The real layer on a headless engine with a data folder of its own, uploading to `collector`.
struct Uploading : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cupcake-upload-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScriptedCollector collector;
    std::unique_ptr<engine::Engine> engine;
    SqliteAnalytics* layer = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        startRun();
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }
    fs::path db() const { return dir / "cupcake.db"; }

    services::sdk::EventCollector target() const {
        services::sdk::EventCollector c{
            .url = collector.url(), .bundle = "com.kiv.cupcakemaker", .platform = "Android", .version = "1.2.3"};
        c.limits.totalTimeoutMs = 500;
        return c;
    }
    // A new run of the game on the same data folder (the last one ends without any goodbye).
    void startRun(bool start = true) {
        engine.reset();
        engine = std::make_unique<engine::Engine>(engine::EngineSettings{.dataDir = dir});
        layer = static_cast<SqliteAnalytics*>(
            &services::sdk::installAnalytics(std::make_unique<SqliteAnalytics>(db(), engine->log(), engine.get())));
        if (start) {
            ASSERT_TRUE(layer->start("key", {.collector = target()}));
        }
    }
    void logEvents(int n, const std::string& name = "Screen_Oven") {
        for (int i = 0; i < n; ++i) layer->logEvent(name, {{"n", std::to_string(i)}});
    }
    // Play until `seconds` of play time have passed; a request on its way stops the frames
    // until its answer is in (the network runs in real time, the frames in play time).
    void play(double seconds) {
        const double until = engine->time().unscaledTime + seconds;
        while (engine->time().unscaledTime < until - 1e-9) {
            engine->runFrames(1);
            settle();
        }
    }
    // Lets the request on its way reach the collector (which keeps its body before it answers).
    void deliver(std::size_t bodies) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (collector.bodies().size() < bodies && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine->get<engine::WebRequests>().update();
        }
        ASSERT_EQ(collector.bodies().size(), bodies);
    }
    void playUntil(double playTime) { play(playTime - engine->time().unscaledTime); }
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (layer->uploader() && layer->uploader()->sending() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine->get<engine::WebRequests>().update();
            layer->advanceUpload();
        }
    }
};

}  // namespace

namespace {

TEST_F(Uploading, BatchesOfAtMostAHundredGoAfterThirtySecondsOfPlayAndLeaveOnlyWhenStored) {
    logEvents(250);
    play(29.9);
    EXPECT_TRUE(collector.bodies().empty());
    play(0.2);
    const auto bodies = collector.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(count(bodies[0], "\"name\":\"Screen_Oven\""), 100u);
    EXPECT_EQ(count(bodies[1], "\"name\":\"Screen_Oven\""), 100u);
    EXPECT_EQ(count(bodies[2], "\"name\":\"Screen_Oven\""), 50u);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
    EXPECT_EQ(collector.contentTypes()[0], "application/json");
    // The oldest first, and only what the game and its events are: no identifier of the device.
    EXPECT_NE(bodies[0].find(R"({"n":"0"})"), std::string::npos);
    EXPECT_NE(bodies[2].find(R"({"n":"249"})"), std::string::npos);
    EXPECT_EQ(bodies[0].rfind(R"({"batch":")", 0), 0u);
    EXPECT_NE(bodies[0].find(
                  R"(","bundle":"com.kiv.cupcakemaker","platform":"Android","version":"1.2.3","events":[{"time":)"),
              std::string::npos);
    for (const char* identifier : {"install", "advertising", "device", "user", "child", "key"})
        EXPECT_EQ(bodies[0].find(identifier), std::string::npos) << identifier;
    EXPECT_NE(bodies[0].substr(10, 32), bodies[1].substr(10, 32));  // a batch id each

    // Nothing waits: the next interval sends nothing.
    play(31);
    EXPECT_EQ(collector.bodies().size(), 3u);
}

TEST_F(Uploading, AFailingCollectorLeavesTheBatchWaitingAndIsTriedAgainAfterABackOff) {
    using Answer = ScriptedCollector::Answer;
    logEvents(3);
    double tryAt = 30, backoff = 30;
    std::size_t tries = 0;
    for (auto failure : {Answer::Fail503, Answer::CloseMidAnswer, Answer::Hang}) {
        SCOPED_TRACE(static_cast<int>(failure));
        collector.answer = failure;
        playUntil(tryAt - 0.1);
        EXPECT_EQ(collector.bodies().size(), tries);  // waiting out the back-off
        playUntil(tryAt + 0.1);
        ASSERT_EQ(collector.bodies().size(), ++tries);
        EXPECT_EQ(rowsIn(db(), "analytics_events"), 3u);
        // The same batch each time: the collector may have stored it before the answer failed.
        EXPECT_EQ(collector.bodies().back(), collector.bodies().front());
        tryAt += backoff;
        backoff *= 2;
    }
    EXPECT_TRUE(engine->log().contains("Analytics: upload of 3 events failed (HTTP 503); next try in 30 s"));
    EXPECT_TRUE(engine->log().contains("next try in 120 s"));
    collector.answer = Answer::Store;
    playUntil(tryAt + 0.1);
    EXPECT_EQ(collector.bodies().size(), tries + 1);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
    EXPECT_EQ(rowsIn(db(), "analytics_upload"), 0u);
}

TEST_F(Uploading, APauseSendsAtOnceAndABatchCutOffByTheEndGoesAgainWithItsId) {
    logEvents(2);
    layer->sendNow();
    play(1.0 / 60);
    ASSERT_EQ(collector.bodies().size(), 1u);

    // The game is killed while its batch is on its way: the next run sends the same batch, so
    // the collector can drop the repeat by its id.
    collector.answer = ScriptedCollector::Answer::Hang;
    logEvents(3, "Screen_Flavors");
    layer->sendNow();
    engine->runFrames(1);
    ASSERT_TRUE(layer->uploader()->sending());
    deliver(2);
    startRun();
    collector.answer = ScriptedCollector::Answer::Store;
    play(30.1);
    const auto bodies = collector.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[2], bodies[1]);
    EXPECT_EQ(count(bodies[2], "Screen_Flavors"), 3u);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
}

TEST_F(Uploading, AtMostTenThousandEventsWaitAndTheOldestGoFirst) {
    collector.answer = ScriptedCollector::Answer::Fail503;
    logEvents(static_cast<int>(EventQueue::kMaxWaiting) + 5);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), EventQueue::kMaxWaiting);
    EXPECT_TRUE(engine->log().contains("Analytics: 1 oldest waiting events dropped (at most 10000 wait)"));
    play(30.1);
    ASSERT_EQ(collector.bodies().size(), 1u);
    EXPECT_EQ(collector.bodies()[0].find(R"({"n":"4"})"), std::string::npos);
    EXPECT_NE(collector.bodies()[0].find(R"({"n":"5"})"), std::string::npos);
}

// Withdrawn consent: nothing more is kept or sent, and what waited (of this run and of earlier
// ones) is gone, the batch on its way included.
TEST_F(Uploading, WithdrawingConsentDeletesWhatWaitsAndSendsNothingMore) {
    collector.answer = ScriptedCollector::Answer::Hang;
    logEvents(4);
    layer->sendNow();
    engine->runFrames(1);
    deliver(1);
    startRun();
    logEvents(2);
    layer->withdraw();
    EXPECT_FALSE(layer->isStarted());
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
    EXPECT_EQ(rowsIn(db(), "analytics_upload"), 0u);
    logEvents(2);
    layer->sendNow();
    play(61);
    EXPECT_EQ(collector.bodies().size(), 1u);  // only the one before the withdrawal
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);

    // A later run that never started the layer (consent declined) also clears old leftovers.
    layer->start("key", {});
    logEvents(1);
    startRun(/*start=*/false);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 1u);
    layer->withdraw();
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
}

TEST_F(Uploading, NothingIsKeptOrSentBeforeTheLayerIsStarted) {
    startRun(/*start=*/false);
    logEvents(5);
    layer->sendNow();
    play(61);
    EXPECT_TRUE(collector.bodies().empty());
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 0u);
}

// Names the collector would refuse are not kept; long values are cut on a character boundary.
TEST_F(Uploading, EventsAreKeptOnlyInTheShapeTheCollectorTakes) {
    const std::string longValue = std::string(255, 'v') + "\xc3\xa9";  // the last character would straddle 256
    layer->logEvent("Screen_Oven", {{"k", longValue}});
    layer->logEvent("has space", {});
    layer->logEvent(std::string(65, 'n'), {});
    layer->logEvent("CrossPromo", {{"bad key", "x"}});
    services::sdk::EventParameters seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back({"p" + std::to_string(i), "v"});
    layer->logEvent("Many", seventeen);
    EXPECT_EQ(rowsIn(db(), "analytics_events"), 1u);
    EXPECT_TRUE(engine->log().contains("Analytics: event has space not kept"));
    play(30.1);
    ASSERT_EQ(collector.bodies().size(), 1u);
    EXPECT_NE(collector.bodies()[0].find("\"" + std::string(255, 'v') + "\""), std::string::npos);
}

}  // namespace
