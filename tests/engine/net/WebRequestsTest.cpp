/*
 * Runs web requests against a scripted local server and checks how each one ends. A test starts
 * requests on a WebRequests object, drives them by calling update(), and reads result, status,
 * text or stored file from the WebRequest handle. The fixture registers one script per path and
 * makes an empty folder for downloads. After holdAnswers() the scripts wait at hold() until
 * release(), so a test can show that update() returned while the answer was still outstanding. The
 * last tests await a request inside an engine routine and read a handle that has no request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <concepts>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/WebRequests.h"
#include "tests/support/HostileServer.h"

using namespace std::chrono_literals;
using engine::WebRequest;
using engine::WebRequestDef;
using engine::WebRequestLimits;
using engine::WebRequestResult;
using engine::WebRequests;
using nettest::Connection;
using nettest::HostileServer;
using nettest::Request;

namespace fs = std::filesystem;

// Step routines wait on anything with `bool isDone() const`.
template <class T>
concept Awaitable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};
// Checked at compile time: the build stops if isDone() is removed or can no longer be called on a
// const handle.
static_assert(Awaitable<WebRequest>);

namespace engine {
// googletest finds this through the namespace of the argument, so it has to stand in `engine`.
// Failed comparisons then print the name of a result instead of its raw bytes.
void PrintTo(WebRequestResult r, std::ostream* os) { *os << toString(r); }
}  // namespace engine

namespace {

// 65536 bytes. It is both the limit of the requests and the measure for the bodies of /exactly-cap
// and /oversized, so the boundary cases follow when it changes.
constexpr std::size_t kCap = 64 * 1024;
// The low-speed fields stay at zero except in the /slow case, which sets both. The total of 5 s
// also bounds how long a test may keep a hanging request open before it ends by itself.
constexpr WebRequestLimits kTestLimits{.maxBytes = kCap,
                                       .connectTimeoutMs = 2000,
                                       .totalTimeoutMs = 5000,
                                       .lowSpeedBytesPerSecond = 0,
                                       .lowSpeedSeconds = 0};

// Updates once a millisecond, as frames would, until `request` is done.
void pollUntilDone(WebRequests& requests, const WebRequest& request, std::chrono::milliseconds limit = 10s) {
    // Running out of time is not reported here. The function returns and leaves the request
    // unfinished for the caller's checks to find.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
        requests.update();
        std::this_thread::sleep_for(1ms);
    }
}

// Updates until the request's script holds its answer back (HostileServer::holdAnswers).
void updateUntilTheServerHolds(WebRequests& requests, const HostileServer& server) {
    // Gives up after 10000 rounds of at least 1 ms, so 10 s or more. The ASSERT below leaves only
    // this helper; a caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    for (int i = 0; i < 10000 && !server.holding(); ++i) {
        requests.update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(server.holding()) << "the request never reached the server";
}
// A hundred updates while the answer is held, then the answer goes on. It comes only after these
// updates have returned, so an update that waited on the network for it would never return:
// the server's hold gives up and says so.
void updateWhileTheAnswerIsHeld(WebRequests& requests, HostileServer& server) {
    updateUntilTheServerHolds(requests, server);
    for (int i = 0; i < 100; ++i) requests.update();
    server.release();
    EXPECT_FALSE(server.gaveUpHolding()) << "an update waited on the network";
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorting lets tests compare whole lists and
    // rely on positions: a name that begins with a dot comes before one that begins with a letter.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The seed is fixed, so each call with the same size gives the same bytes. The download test can
// thus build the expected video again instead of keeping a copy from SetUp.
std::string bytesOf(std::size_t n) {
    std::string s(n, '\0');
    std::mt19937 rng(7);
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Sets up the scripts and the download folder afresh for each test. Some handlers capture `this`
// to ask the server for its address, so they rely on the fixture outliving the requests they
// serve.
class WebRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders. A folder left by an earlier run is removed before use.
        folder = fs::temp_directory_path() / ("webrequests-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string video = bytesOf(200 * 1024);
        // Each script but /ok holds (see HostileServer) where a client would wait on it: before
        // its answer, or after the part it sends before it stalls.
        auto held = [](std::string raw) {
            // The handler owns the answer text, since `raw` is moved into it and would otherwise
            // end with the call to `held`. When hold() returns false nothing is sent.
            return [raw = std::move(raw)](const Request&, Connection& c) {
                if (c.hold()) c.send(raw);
            };
        };
        // Does not hold, so it can be answered while another script is still waiting. The
        // hanging-request test depends on that.
        server.on("/ok", [](const Request&, Connection& c) { c.send(HostileServer::answer(200, "OK", "hello")); });
        server.on("/video", held(HostileServer::answer(200, "OK", video, "Content-Type: video/mp4\r\n")));
        server.on("/echo", [](const Request& r, Connection& c) {
            c.send(HostileServer::answer(200, "OK", r.method + " " + r.body));
        });
        // Announces 10000 bytes but delivers 1000, so the client can tell from the length that the
        // body is incomplete.
        server.on("/truncated", [](const Request&, Connection& c) {
            if (c.send("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + std::string(1000, 'x'))) c.hold();
        });
        // A chunked body ends with a chunk of size zero. That chunk is left out here, which is the
        // only sign that the text was cut off.
        server.on("/truncated-chunked", [](const Request&, Connection& c) {
            if (c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + HostileServer::chunk("<AdNetwork>")))
                c.hold();
        });
        // One byte over the cap, 65537, next to exactly the cap, 65536: the first must be refused
        // and the second must complete.
        server.on("/oversized", held(HostileServer::answer(200, "OK", std::string(kCap + 1, 'x'))));
        server.on("/exactly-cap", held(HostileServer::answer(200, "OK", std::string(kCap, 'x'))));
        // Announces no length and goes on well past the cap, as a runaway script would.
        server.on("/chunked-over-cap", [](const Request&, Connection& c) {
            if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") || !c.hold()) return;
            // Offers up to 1024 * 16 KiB = 16 MiB. Four chunks just fill the 64 KiB cap and the
            // fifth crosses it; a failed send() ends the loop once the client has gone.
            for (int i = 0; i < 1024; ++i)
                if (!c.send(HostileServer::chunk(std::string(16 * 1024, 'y')))) return;
            c.send("0\r\n\r\n");
        });
        // The split falls inside the tag, so the expected "<AdNetwork/>" appears only if the
        // chunks are joined without their size lines.
        server.on("/chunked", held("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                   HostileServer::chunk("<Ad") + HostileServer::chunk("Network/>") + "0\r\n\r\n"));
        // The pause of 30 s is far longer than the total time limits used here, so the request
        // must end through its limit or a cancel.
        server.on("/hang", [](const Request&, Connection& c) {
            if (c.hold()) c.pause(30s);
        });
        server.on("/hang-after-headers", [](const Request&, Connection& c) {
            if (c.send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nab") && c.hold()) c.pause(30s);
        });
        server.on("/slow", [](const Request&, Connection& c) {
            if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n") || !c.hold()) return;
            // One byte every 200 ms is 5 bytes a second. The connection is never idle for long,
            // yet the 5000 bytes would take about 1000 s.
            for (int i = 0; i < 5000; ++i)
                if (!c.send("z") || !c.pause(200ms)) return;
        });
        server.on("/html", held(HostileServer::answer(500, "Internal Server Error",
                                                      "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                                      "Content-Type: text/html\r\n")));
        server.on("/missing", held(HostileServer::answer(404, "Not Found", "<html>not here</html>")));
        server.on("/empty", held(HostileServer::answer(200, "OK", "")));
        server.on("/redirect", [this](const Request&, Connection& c) {
            if (c.hold())
                c.send(HostileServer::answer(302, "Found", "moved", "Location: " + server.url("/ok") + "\r\n"));
        });
        // Points to a local file, so a client that followed it would hand file contents to the
        // game as an answer.
        server.on("/redirect-file", [](const Request&, Connection& c) {
            c.send(HostileServer::answer(302, "Found", "moved", "Location: file:///etc/passwd\r\n"));
        });
        server.on("/redirect-loop", [this](const Request&, Connection& c) {
            c.send(HostileServer::answer(302, "Found", "", "Location: " + server.url("/redirect-loop") + "\r\n"));
        });
    }
    void TearDown() override { fs::remove_all(folder); }

    HostileServer server;
    fs::path folder;
};

TEST_F(WebRequestsTest, GetAndPostDeliverTheAnswer) {
    WebRequests requests;
    WebRequest get = requests.get(server.url("/ok"), kTestLimits);
    WebRequest post = requests.post(
        server.url("/echo"), {{"bundle", "com.kiv.cupcakemaker"}, {"platform", "Android"}, {"domain", "a b&c=d/é"}},
        kTestLimits);
    // No update() has run yet, so nothing can have finished: starting a request only queues or
    // begins it.
    EXPECT_FALSE(get.isDone());
    pollUntilDone(requests, get);
    pollUntilDone(requests, post);

    EXPECT_TRUE(get.succeeded());
    EXPECT_EQ(get.status(), 200);
    EXPECT_EQ(get.text(), "hello");
    EXPECT_EQ(get.bytes().size(), 5u);
    EXPECT_TRUE(get.errorText().empty());

    ASSERT_TRUE(post.succeeded()) << post.errorText();
    // Only the values are escaped, not the separators between fields. Space becomes %20, & %26, =
    // %3D and / %2F, while é is sent as its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(post.text(), "POST bundle=com.kiv.cupcakemaker&platform=Android&domain=a%20b%26c%3Dd%2F%C3%A9");
    const auto seen = server.requests();
    auto echo = std::find_if(seen.begin(), seen.end(), [](const Request& r) { return r.path == "/echo"; });
    ASSERT_NE(echo, seen.end());
    EXPECT_NE(echo->head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(requests.pending(), 0u);

    // A body of its own type goes as it is, without waiting for a "100 Continue"; a type that
    // would break the header is refused before anything is sent.
    const std::string json = "{\"events\":[" + std::string(2000, ' ') + "]}";
    WebRequest typed = requests.start({.url = server.url("/echo"),
                                       .method = engine::WebRequestMethod::Post,
                                       .body = json,
                                       .contentType = "application/json",
                                       .limits = kTestLimits});
    pollUntilDone(requests, typed);
    ASSERT_TRUE(typed.succeeded()) << typed.errorText();
    EXPECT_EQ(typed.text(), "POST " + json);
    const auto seenTyped = server.requests();
    // The last request seen is the typed one, as it has just finished and nothing was started
    // after it.
    EXPECT_NE(seenTyped.back().head.find("Content-Type: application/json"), std::string::npos);
    EXPECT_EQ(seenTyped.back().head.find("Expect:"), std::string::npos);
    WebRequest forged = requests.start({.url = server.url("/echo"),
                                        .method = engine::WebRequestMethod::Post,
                                        .body = json,
                                        .contentType = "text/plain\r\nX-Forged: 1",
                                        .limits = kTestLimits});
    // Done without a single update(), so the refusal happens inside start().
    EXPECT_TRUE(forged.isDone());
    EXPECT_EQ(forged.result(), engine::WebRequestResult::Failed);
}

// Every hostile answer ends in the expected result, keeps nothing of a broken body, and no
// update() call waits for the network while it is under way (each answer is held back until
// a hundred updates have returned).
TEST_F(WebRequestsTest, HostileAnswersEndCleanlyWithoutBlockingTheFrame) {
    // `status` is what had arrived when the request ended, whatever the result: a truncated body
    // still has 200, and 0 means that no status line came.
    struct Case {
        std::string path;
        WebRequestLimits limits;
        WebRequestResult result;
        long status;
        std::string text;
    };
    WebRequestLimits hangLimits = kTestLimits;
    hangLimits.totalTimeoutMs = 1000;  // long enough for the request to reach the server on a busy machine
    WebRequestLimits slowLimits = kTestLimits;
    // /slow sends about 5 bytes a second, far under 1000, so it falls foul of the low-speed limit
    // well before the 5 s total is used up.
    slowLimits.lowSpeedBytesPerSecond = 1000;
    slowLimits.lowSpeedSeconds = 1;
    // Nobody listens on this port, so the connection itself is refused. It is a full URL and does
    // not begin with "/", which is how the loop tells it from a path on the server.
    const std::string refused = "http://127.0.0.1:" + std::to_string(HostileServer::closedPort()) + "/ok";
    const std::vector<Case> cases = {
        {"/truncated", kTestLimits, WebRequestResult::Failed, 200, ""},
        {"/truncated-chunked", kTestLimits, WebRequestResult::Failed, 200, ""},
        {"/oversized", kTestLimits, WebRequestResult::TooLarge, 200, ""},
        {"/chunked-over-cap", kTestLimits, WebRequestResult::TooLarge, 200, ""},
        {"/exactly-cap", kTestLimits, WebRequestResult::Completed, 200, std::string(kCap, 'x')},
        {"/chunked", kTestLimits, WebRequestResult::Completed, 200, "<AdNetwork/>"},
        {"/html", kTestLimits, WebRequestResult::Completed, 500,
         "<html><body><h1>500 Internal Server Error</h1></body></html>"},
        {"/empty", kTestLimits, WebRequestResult::Completed, 200, ""},
        {"/redirect", kTestLimits, WebRequestResult::Completed, 302, "moved"},
        {"/hang", hangLimits, WebRequestResult::TimedOut, 0, ""},
        {"/hang-after-headers", hangLimits, WebRequestResult::TimedOut, 200, ""},
        {"/slow", slowLimits, WebRequestResult::TimedOut, 200, ""},
        {refused, kTestLimits, WebRequestResult::Failed, 0, ""},
        {"file:///etc/passwd", kTestLimits, WebRequestResult::Failed, 0, ""},
    };
    server.holdAnswers();
    WebRequests requests;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const bool fromTheServer = c.path.starts_with("/");
        WebRequest r = requests.get(fromTheServer ? server.url(c.path) : c.path, c.limits);
        if (fromTheServer) updateWhileTheAnswerIsHeld(requests, server);
        pollUntilDone(requests, r);
        // Stops here if the request is still running, as the result and text below have meaning
        // only once it has ended.
        ASSERT_TRUE(r.isDone());
        EXPECT_EQ(r.result(), c.result) << engine::toString(r.result()) << ": " << r.errorText();
        EXPECT_EQ(r.status(), c.status);
        EXPECT_EQ(r.text(), c.text);
        // Holds for the oversized answers too: what goes over the cap is not counted as received.
        EXPECT_LE(r.receivedBytes(), kCap);
        // Error text is empty exactly when the result is Completed. The 500 and 302 answers count
        // as completed, so they carry no error text either.
        EXPECT_EQ(r.result() == WebRequestResult::Completed, r.errorText().empty()) << r.errorText();
        EXPECT_EQ(r.timedOut(), c.result == WebRequestResult::TimedOut);
        EXPECT_EQ(r.capped(), c.result == WebRequestResult::TooLarge);
    }
    EXPECT_EQ(requests.pending(), 0u);
}

TEST_F(WebRequestsTest, RedirectsAreFollowedOnlyWhenAskedAndOnlyToHttp) {
    WebRequests requests;
    // Differs from the get() calls in the other tests by followRedirects; there the same /redirect
    // ends as a completed 302 with the text "moved".
    auto def = [&](const std::string& path) {
        return WebRequestDef{.url = server.url(path), .limits = kTestLimits, .followRedirects = true};
    };
    WebRequest followed = requests.start(def("/redirect"));
    WebRequest toFile = requests.start(def("/redirect-file"));
    WebRequest loop = requests.start(def("/redirect-loop"));
    pollUntilDone(requests, followed);
    pollUntilDone(requests, toFile);
    pollUntilDone(requests, loop);
    EXPECT_TRUE(followed.succeeded());
    // The text of /ok, not the "moved" that came with the redirect.
    EXPECT_EQ(followed.text(), "hello");
    EXPECT_EQ(toFile.result(), WebRequestResult::Failed);
    EXPECT_EQ(toFile.text(), "");
    EXPECT_EQ(loop.result(), WebRequestResult::Failed);
}

// A request that hangs does not hold up the others, and no frame waits for it: /hang is held
// until the end, /ok is not.
TEST_F(WebRequestsTest, AHangingRequestBlocksNeitherTheFrameNorOtherRequests) {
    server.holdAnswers();
    WebRequests requests;
    WebRequest hang = requests.get(server.url("/hang"), kTestLimits);
    // Makes sure that /hang has reached the server before /ok is started. Otherwise /ok might
    // finish first and prove nothing about a hanging neighbour.
    ASSERT_NO_FATAL_FAILURE(updateUntilTheServerHolds(requests, server));
    WebRequest ok = requests.get(server.url("/ok"), kTestLimits);
    pollUntilDone(requests, ok);
    EXPECT_TRUE(ok.succeeded());
    for (int i = 0; i < 100; ++i) requests.update();
    // Everything up to here must fit into the 5 s total of kTestLimits, or /hang would be done
    // through its own timeout.
    EXPECT_FALSE(hang.isDone());
    hang.cancel();
    // An update follows cancel() before pending() is read, so that the system can drop the
    // cancelled request.
    requests.update();
    EXPECT_EQ(hang.result(), WebRequestResult::Cancelled);
    EXPECT_EQ(requests.pending(), 0u);
    server.release();
    EXPECT_FALSE(server.gaveUpHolding()) << "an update waited on the network";
}

TEST_F(WebRequestsTest, ARequestNobodyWaitsForIsCancelled) {
    WebRequests requests;
    WebRequest kept = requests.download(server.url("/hang"), folder, "promo.mp4", kTestLimits);
    { WebRequest dropped = requests.get(server.url("/hang"), kTestLimits); }
    // The handle `dropped` went out of scope above, and this update lets go of its request. Of the
    // two started, only `kept` remains.
    requests.update();
    EXPECT_EQ(requests.pending(), 1u);
    EXPECT_EQ(filesIn(folder).size(), 1u);  // the temporary file of `kept`
    // Assigning an empty handle gives up the last one to the download, which the next update
    // cancels along with its temporary file.
    kept = WebRequest();
    requests.update();
    EXPECT_EQ(requests.pending(), 0u);
    EXPECT_TRUE(filesIn(folder).empty());
}

// A file is stored only for a completed 200 with a body. /missing, /html and /redirect complete
// but store nothing, and /empty fails here although a plain get() of it completes.
TEST_F(WebRequestsTest, ADownloadIsStoredOnlyWhenCompleteAnd200) {
    struct Case {
        std::string path;
        WebRequestResult result;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"/video", WebRequestResult::Completed, true},
        {"/truncated", WebRequestResult::Failed, false},
        {"/truncated-chunked", WebRequestResult::Failed, false},
        {"/oversized", WebRequestResult::TooLarge, false},
        {"/chunked-over-cap", WebRequestResult::TooLarge, false},
        {"/missing", WebRequestResult::Completed, false},
        {"/html", WebRequestResult::Completed, false},
        {"/redirect", WebRequestResult::Completed, false},
        {"/empty", WebRequestResult::Failed, false},
        {"/hang-after-headers", WebRequestResult::TimedOut, false},
    };
    server.holdAnswers();
    WebRequests requests;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WebRequestLimits limits = kTestLimits;
        // The video has 200 * 1024 = 204800 bytes, more than kCap, so it needs a limit of its own.
        // The other cases keep the small cap, which /oversized must exceed.
        limits.maxBytes = c.path == "/video" ? 8 * 1024 * 1024 : kCap;
        limits.totalTimeoutMs = 1000;
        WebRequest r = requests.download(server.url(c.path), folder, "promo.mp4", limits);
        updateWhileTheAnswerIsHeld(requests, server);
        pollUntilDone(requests, r);
        EXPECT_EQ(r.result(), c.result) << engine::toString(r.result()) << ": " << r.errorText();
        EXPECT_EQ(r.succeeded(), c.stored);
        // The body of a download goes to the file, so text() stays empty even after success.
        EXPECT_TRUE(r.text().empty());
        if (c.stored) {
            EXPECT_EQ(r.savedFile(), folder / "promo.mp4");
            EXPECT_EQ(readFile(folder / "promo.mp4"), bytesOf(200 * 1024));
            EXPECT_EQ(filesIn(folder), std::vector<std::string>{"promo.mp4"});
            // Later cases expect an empty folder, so the stored video has to go before the next
            // round.
            fs::remove(folder / "promo.mp4");
        } else {
            EXPECT_TRUE(r.savedFile().empty());
            EXPECT_TRUE(filesIn(folder).empty()) << "left: " << (filesIn(folder).empty() ? "" : filesIn(folder)[0]);
        }
    }
}

TEST_F(WebRequestsTest, AFailedDownloadLeavesAStoredFileAsItWasAndASuccessReplacesIt) {
    // The unnamed stream is closed at the end of the statement, so "old" is on disk before the
    // download starts.
    std::ofstream(folder / "promo.mp4") << "old";
    WebRequests requests;
    WebRequest broken = requests.download(server.url("/truncated"), folder, "promo.mp4", kTestLimits);
    pollUntilDone(requests, broken);
    EXPECT_EQ(broken.result(), WebRequestResult::Failed);
    EXPECT_EQ(readFile(folder / "promo.mp4"), "old");

    WebRequestLimits limits = kTestLimits;
    // 1 << 20 is 1048576 bytes, enough for the video of 204800, which kTestLimits would cut off.
    limits.maxBytes = 1 << 20;
    WebRequest good = requests.download(server.url("/video"), folder, "promo.mp4", limits);
    pollUntilDone(requests, good);
    EXPECT_TRUE(good.succeeded()) << good.errorText();
    EXPECT_EQ(readFile(folder / "promo.mp4").size(), 200u * 1024);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"promo.mp4"});
}

// The name comes from the server: anything but a plain name fails before a request is made.
TEST_F(WebRequestsTest, ADownloadNameThatIsNotPlainRequestsNothing) {
    // One level below the test folder, so that "../promo.mp4" would land in `folder`, where the
    // listing at the end would reveal it.
    const fs::path inner = folder / "data";
    fs::create_directories(inner);
    WebRequests requests;
    for (const std::string& name :
         std::vector<std::string>{"../promo.mp4", "..", ".", "", "a/b.mp4", "/etc/passwd", "promo.mp4\n", "pr omo.mp4",
                                  "%2e%2e", std::string(129, 'a')}) {
        // Names the case in a failure message. The name of 129 characters is one over the longest
        // accepted, 128, which is checked at the end.
        SCOPED_TRACE(name);
        WebRequest r = requests.download(server.url("/video"), inner, name, kTestLimits);
        EXPECT_TRUE(r.isDone());
        EXPECT_EQ(r.result(), WebRequestResult::Failed);
        EXPECT_FALSE(r.errorText().empty());
        // One of the names contains a line break, which must not be carried into the error text,
        // where it would split a log line.
        EXPECT_EQ(r.errorText().find('\n'), std::string::npos);
    }
    // The name is plain here but the folder does not exist, which gives FileError rather than
    // Failed.
    WebRequest noFolder = requests.download(server.url("/video"), folder / "absent", "promo.mp4", kTestLimits);
    EXPECT_EQ(noFolder.result(), WebRequestResult::FileError);
    // Gives a request that had been queued by mistake the chance to go out before the server is
    // asked what it received.
    requests.update();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"data"});
    EXPECT_TRUE(filesIn(inner).empty());
    EXPECT_TRUE(engine::isPlainFileName(std::string(128, 'a')));
    EXPECT_TRUE(engine::isPlainFileName("Bubble_Bath-2.promo.mp4"));
}

TEST_F(WebRequestsTest, LeftoversOfAnEarlierRunAreClearedAndShutdownRemovesTemporaryFiles) {
    // Has the form of a temporary file for promo.mp4, so a new download of that name must clear
    // it. other.png has nothing to do with the download and must stay.
    std::ofstream(folder / ".promo.mp4.part-abc123") << "half a video";
    std::ofstream(folder / "other.png") << "kept";
    auto requests = std::make_unique<WebRequests>();
    WebRequest r = requests->download(server.url("/hang"), folder, "promo.mp4", kTestLimits);
    requests->update();
    auto files = filesIn(folder);
    // The two files are the new temporary one and other.png. The dot sorts before the letter, so
    // files[0] is the temporary one.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].starts_with(".promo.mp4.part-"));
    EXPECT_NE(files[0], ".promo.mp4.part-abc123");
    // Destroys the system while `r` still refers to its download. The handle must stay readable
    // afterwards and report Cancelled, and the temporary file must be gone.
    requests.reset();
    EXPECT_EQ(r.result(), WebRequestResult::Cancelled);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"other.png"});
}

// A component that fetches `url` in a step routine and counts its updates until the answer is
// there. `url` must be set before Fetch() is started, as the routine reads it when it makes the
// request.
class Fetcher : public engine::Behaviour<Fetcher> {
public:
    std::string url;
    std::string answer;
    int framesWaited = 0;
    engine::Routine Fetch() {
        // Kept in a local variable because a request without a handle is cancelled; it lives in
        // the routine across the co_await. The text is copied into `answer` since the handle ends
        // with the routine.
        WebRequest request = engine().get<WebRequests>().get(url, kTestLimits);
        co_await request;
        answer = std::string(request.text());
    }
    void update() override {
        // Counts each update while `answer` is empty, whether or not Fetch() has started.
        if (answer.empty()) ++framesWaited;
    }
};

TEST_F(WebRequestsTest, AStepRoutineWaitsForItsRequestAsAnEngineSystem) {
    engine::Engine engine;
    auto& fetcher = engine.scene().createObject("fetcher").addComponent<Fetcher>();
    fetcher.url = server.url("/ok");
    engine.runFrames(1);
    auto routine = fetcher.startRoutine(fetcher.Fetch());
    // Nothing calls WebRequests::update() here: running engine frames is what moves the request
    // along. The loop ends after at most 5000 frames, and the pause gives the server time to
    // answer.
    for (int i = 0; i < 5000 && !routine.isDone(); ++i) {
        engine.runFrames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(routine.isDone());
    EXPECT_EQ(fetcher.answer, "hello");
    EXPECT_GT(fetcher.framesWaited, 0);
    EXPECT_EQ(engine.get<WebRequests>().pending(), 0u);
}

// A default-made handle has no request behind it. Reading as done matters for routines, since one
// that awaited a handle that is never done would wait forever.
TEST(WebRequestHandle, AnEmptyHandleReadsAsDoneAndCancelled) {
    WebRequest none;
    EXPECT_TRUE(none.isDone());
    EXPECT_EQ(none.result(), WebRequestResult::Cancelled);
    EXPECT_FALSE(none.succeeded());
    EXPECT_TRUE(none.text().empty());
    EXPECT_EQ(none.status(), 0);
    // Must do nothing when there is no request; the test passes by getting through the call.
    none.cancel();
}

}  // namespace
