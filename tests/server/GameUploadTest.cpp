// Whole headless games against the publisher's server, as a publisher runs it: kiv-server alone,
// and nginx in front of two kiv-server instances (scripts/serve-nginx). The collector's events
// database must then hold exactly the events the game logged, in order; through nginx the
// configuration, the banner and the video must arrive too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this variable for the program to declare. Passing it to posix_spawn gives the
// servers and the game the environment of the test run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Both roots are macros set by the build, so the tests find the scripts, the data and the built
// programs whatever folder they are started from.
const fs::path kSource = CUPCAKE_SOURCE_DIR;
const fs::path kBuild = CUPCAKE_BINARY_DIR;
const fs::path kMenuMinute = kSource / "tests" / "server" / "wait-at-the-menu.txt";
const fs::path kMixForTheBanner = kSource / "tests" / "server" / "mix-for-the-banner.txt";

// Binary mode keeps pictures and videos byte for byte. A file that cannot be opened reads as an
// empty string, with no error of its own.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A server process that tells its address on its first line and runs until stopped.
class Server {
public:
    // Starts args[0] with its standard output on a pipe and blocks until the first line has come,
    // so the server is known to listen before a test uses url(). args[0] must be a path, because
    // posix_spawn does not search PATH. A constructor cannot use ASSERT, so a server that fails to
    // start is recorded as a failure and leaves url_ empty.
    explicit Server(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child has no use for the read end. With it closed there, this process holds the one
        // reader of the pipe.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        // posix_spawn wants an array of char* that ends with a null pointer. The pointers lead
        // into `args`, which outlives the call.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The destructor relies on pid_ staying at -1 when nothing was started: kill() with -1
        // would signal every process the user may signal.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // The parent's copy of the write end has to go before the first read. While it is open, a
        // child that exits without printing a newline would never bring end of file, and the loop
        // below would hang.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        const std::string marker = "listening on ";
        if (auto at = line.find(marker); at != std::string::npos) {
            url_ = line.substr(at + marker.size());
            url_ = url_.substr(0, url_.find(' '));
        }
        EXPECT_FALSE(url_.empty()) << args[0] << " said: " << line;
    }
    // Asks the server to stop and waits until it has exited, so what follows a Server's scope can
    // read the files it wrote. The pipe is closed last: a server that still prints while it stops
    // would otherwise write to a pipe without a reader.
    ~Server() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // A copy would signal the same process and close the same descriptor a second time.
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& url() const { return url_; }  // "http://127.0.0.1:PORT/"
    int port() const { return std::atoi(url_.c_str() + url_.rfind(':') + 1); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string url_;
};

// Plays `script` headless on a fresh data folder against the server at `baseUrl`; the game's
// exit status.
int playGame(const fs::path& dataDir, const std::string& baseUrl, const fs::path& script, const fs::path& log) {
    const std::vector<std::string> args = {(kBuild / "cupcake").string(),
                                           "--headless",
                                           "--ad-fill",
                                           "0",
                                           "--data-dir",
                                           dataDir.string(),
                                           "--settings",
                                           (kSource / "config" / "development.settings").string(),
                                           "--services-url",
                                           baseUrl + "GSrvrsControl/",
                                           "--script",
                                           script.string(),
                                           "--screenshots",
                                           (dataDir.parent_path() / "shots").string(),
                                           "--log",
                                           log.string()};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tests read the file given with --log, so the console output can be dropped. The mode is
    // 0 because nothing is created here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A game ended by a signal has no exit status and counts as -1, like one that did not start,
    // so a comparison with 0 catches both.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "NAME PARAMS" of every event the game kept, from its log ("Analytics event NAME PARAMS").
std::vector<std::string> loggedEvents(const fs::path& log) {
    std::vector<std::string> events;
    std::istringstream lines(readFile(log));
    // What follows the marker has the same "NAME PARAMS" form that collectedEvents builds, so the
    // two lists can be compared directly. A missing log gives an empty list, which is why the
    // tests also check how many events there are.
    const std::string marker = " info Analytics event ";
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find(marker); at != std::string::npos) events.push_back(line.substr(at + marker.size()));
    return events;
}

// "NAME PARAMS" of every event the collector stored, in the order it stored them.
std::vector<std::string> collectedEvents(const fs::path& db) {
    std::vector<std::string> events;
    sqlite3* h = nullptr;
    // Read-only mode keeps SQLite from creating a missing database. If opening or preparing fails,
    // the list stays empty.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // Ordering by id is what lets the comparison with the log check the order of the events as
        // well as their content. The column texts last until the next step, so they are copied
        // into a string at once.
        if (sqlite3_prepare_v2(h, "SELECT name, params FROM events ORDER BY id", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                events.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + " " +
                                 reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // `if`. Closing or finalizing a null pointer does nothing.
    sqlite3_close(h);
    return events;
}

// Counts the events still in the game's own database, that is, those it has not yet removed after
// an upload. The count is also 0 when the database cannot be opened or the query fails.
std::size_t waitingOnTheDevice(const fs::path& dataDir) {
    sqlite3* h = nullptr;
    std::size_t n = 0;
    if (sqlite3_open_v2((dataDir / "cupcake.db").c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM analytics_events", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return n;
}

bool logged(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The game read the server's configuration and its ad networks started. A headless game runs
// its frames as fast as it can, so the 6 s of game time of the networks' fallback may pass
// before the first answer through nginx comes: which of the two starts them is a race.
bool configuredAndStarted(const std::string& log) {
    return logged(log, "Xml Text = <?xml") && (logged(log, "ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH") ||
                                               logged(log, "ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
}

struct GameUpload : ::testing::Test {
    // The process id and the test's name keep parallel runs and the tests of one run in separate
    // folders. The name is available here because gtest builds the fixture when its test is
    // already the current one.
    fs::path dir = fs::temp_directory_path() / ("kiv-game-upload-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(GameUpload, AWholeGameAgainstKivServerLeavesExactlyItsEventsInTheCollector) {
    const fs::path db = dir / "events.db";
    // Declared outside the block because the comparison comes after the server has stopped. The
    // end of the block runs ~Server, which waits for kiv-server to exit, and the collector's
    // database is read after that.
    std::vector<std::string> game;
    {
        // Port 0 lets the system pick a free port. The server's first line tells which one, and
        // server.url() passes it on to the game.
        Server server({(kBuild / "server" / "kiv-server").string(), "--data", (kSource / "server" / "data").string(),
                       "--port", "0", "--events", db.string()});
        ASSERT_EQ(playGame(dir / "data", server.url(), kSource / "demo" / "full-game.txt", dir / "game.log"), 0);
        game = loggedEvents(dir / "game.log");
    }
    ASSERT_GT(game.size(), 100u);  // more than one batch
    EXPECT_EQ(collectedEvents(db), game);
    EXPECT_EQ(waitingOnTheDevice(dir / "data"), 0u);
}

TEST_F(GameUpload, ThroughNginxTheConfigurationBannerVideoAndEventsArrive) {
    ASSERT_TRUE(fs::exists("/usr/sbin/nginx")) << "nginx is not installed (scripts/setup installs it)";
    // The arguments both runs share. Each run copies them and adds a --dir of its own, so the
    // access log and the events database of one do not mix with the other's.
    const std::vector<std::string> serve = {(kSource / "scripts" / "serve-nginx").string(), "--kiv-server",
                                            (kBuild / "server" / "kiv-server").string()};
    // The banner: the configuration that promotes the other game with a picture.
    {
        auto args = serve;
        args.insert(args.end(), {"--dir", (dir / "banner-run").string()});
        Server nginx(args);
        ASSERT_EQ(playGame(dir / "banner", nginx.url(), kMixForTheBanner, dir / "banner.log"), 0);
        const std::string access = readFile(dir / "banner-run" / "access.log");
        EXPECT_TRUE(logged(access, "\"POST /GSrvrsControl/ADN/Seladn.php HTTP/1.1\" 200")) << access;
        EXPECT_TRUE(logged(access, "\"GET /GSrvrsControl/ADN/PromoImages/bubblebath-banner.png HTTP/1.1\" 200"))
            << access;
        EXPECT_TRUE(logged(access, "\"POST /GSrvrsControl/ADN/Events HTTP/1.1\" 200")) << access;
        const std::string game = readFile(dir / "banner.log");
        EXPECT_TRUE(configuredAndStarted(game));
        EXPECT_TRUE(logged(game, "setting banner canvas on"));
        // An empty list on both sides would compare as equal, so the log must first be shown to
        // hold events.
        const auto events = loggedEvents(dir / "banner.log");
        EXPECT_FALSE(events.empty());
        EXPECT_EQ(collectedEvents(dir / "banner-run" / "events.db"), events);

        // What nginx itself answers: caching headers and ranges, and nothing outside the folders.
        httplib::Client client("127.0.0.1", nginx.port());
        auto picture = client.Get("/ADN/PromoImages/bubblebath-banner.png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->get_header_value("Cache-Control"), "max-age=3600");
        EXPECT_FALSE(picture->get_header_value("ETag").empty());
        // Both ends of an HTTP range are included: bytes 100 to 199 are 100 bytes, the same as
        // substr(100, 100) of the file.
        auto piece = client.Get("/GSrvrsControl/ADN/PromoVideos/bubblebath-promo.mp4", {{"Range", "bytes=100-199"}});
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->status, 206);
        EXPECT_EQ(piece->body,
                  readFile(kSource / "server" / "data" / "PromoVideos" / "bubblebath-promo.mp4").substr(100, 100));
        // The first path hides its slashes as %2F and would lead from the pictures to the
        // configurations once decoded. The others ask for a configuration directly, for a folder's
        // listing and for the root.
        for (const char* path : {"/ADN/PromoImages/..%2Fconfigurations%2Fcom.kiv.cupcakemaker.xml",
                                 "/ADN/configurations/com.kiv.cupcakemaker.xml", "/ADN/PromoImages/", "/"}) {
            auto res = client.Get(path);
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->status, 404) << path;
        }
        // 300 * 1024 is 307200 bytes. The expected 413 is about the size of the body, so its
        // content need not be an upload.
        auto tooLarge = client.Post("/ADN/Events", std::string(300 * 1024, ' '), "application/json");
        ASSERT_TRUE(tooLarge);
        EXPECT_EQ(tooLarge->status, 413);
    }
    // The video: the configuration that promotes it with a video, stored on the device.
    {
        auto args = serve;
        args.insert(args.end(), {"--dir", (dir / "video-run").string(), "--variant", "video"});
        Server nginx(args);
        ASSERT_EQ(playGame(dir / "video", nginx.url(), kMenuMinute, dir / "video.log"), 0);
        const std::string access = readFile(dir / "video-run" / "access.log");
        EXPECT_TRUE(logged(access, "\"GET /GSrvrsControl/ADN/PromoVideos/bubblebath-promo.mp4 HTTP/1.1\" 200"))
            << access;
        const std::string video = readFile(kSource / "server" / "data" / "PromoVideos" / "bubblebath-promo.mp4");
        // The search covers the whole data folder, so the test does not depend on where the game
        // keeps its videos. Comparing the bytes also catches a download that was cut short.
        bool stored = false;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "video"))
            if (entry.path().filename() == "bubblebath-promo.mp4") stored = readFile(entry.path()) == video;
        EXPECT_TRUE(stored);
        EXPECT_TRUE(configuredAndStarted(readFile(dir / "video.log")));
        EXPECT_EQ(collectedEvents(dir / "video-run" / "events.db"), loggedEvents(dir / "video.log"));
    }
}

}  // namespace
