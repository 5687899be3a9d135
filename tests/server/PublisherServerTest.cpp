/*
 * Checks the publisher's server at two levels. The fixture builds a data folder of its own, runs a
 * PublisherServer inside the test process and sends it requests over loopback, while a callback
 * collects the server's log lines under a mutex. The later tests start the built kiv-server as a
 * process, read its address and log lines from a pipe and judge it by its exit status. The last
 * test looks at the committed data files and runs the script that makes the promotion video. Tests
 * with the fixture must call startServer before they use the client or the log.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "server/PublisherServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The committed data, used here as a source to read from. The fixture copies what it needs, so a
// test can add files without changing the source tree.
const fs::path kSourceData = fs::path(CUPCAKE_SOURCE_DIR) / "server" / "data";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary: it is flushed and closed at the end of its statement, so the server
// can read the whole file as soon as this returns.
void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. The cast keeps
// the low eight bits of each number, which covers zero bytes and line ends too.
std::string randomBytes(std::size_t n) {
    std::string s(n, '\0');
    std::mt19937 rng(11);
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// A data folder with this game's configurations, a picture, a video, and a secret beside it
// that no request may reach.
class PublisherServerTest : public ::testing::Test {
protected:
    // One secret lies beside the data folder, the other inside it among the configurations, where
    // no picture or video request may lead. Together they cover names that climb out of the data
    // folder and names that just cross into another part of it.
    void SetUp() override {
        root = fs::temp_directory_path() / ("kiv-server-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        data = root / "data";
        fs::create_directories(data / "configurations");
        for (const char* f : {"com.kiv.cupcakemaker.xml", "com.kiv.cupcakemaker.video.xml"})
            fs::copy_file(kSourceData / "configurations" / f, data / "configurations" / f);
        writeFile(data / "PromoImages" / "bubblebath-banner.png",
                  readFile(kSourceData / "PromoImages" / "bubblebath-banner.png"));
        video = randomBytes(300 * 1024);
        writeFile(data / "PromoVideos" / "promo.mp4", video);
        fs::create_directories(data / "PromoImages" / "sub");
        writeFile(root / "secret.txt", "SECRET");
        writeFile(data / "configurations" / "secret.txt", "SECRET");
        // Both links have names that would pass as a picture and as a bundle's configuration. What
        // must keep them from being answered is where they lead, not how they are spelled.
        fs::create_symlink(root / "secret.txt", data / "PromoImages" / "link.png");
        fs::create_symlink(root / "secret.txt", data / "configurations" / "com.kiv.linked.xml");
    }
    // The server has to stop before the fixture goes away: its log callback uses logMutex and
    // logLines, which are declared after srv and so are destroyed before it. srv is null in a test
    // that never started it.
    void TearDown() override {
        if (srv) srv->stop();
        fs::remove_all(root);
    }

    // An empty variant asks for the plain configurations. No port is given, so the client takes
    // the one the server reports after its start.
    void startServer(std::string variant = {}) {
        srv = std::make_unique<server::PublisherServer>(server::ServerSettings{
            .dataDir = data, .variant = std::move(variant), .log = [this](const std::string& line) {
                // The callback runs on the server's threads while the test thread reads the same
                // list in log().
                std::lock_guard lock(logMutex);
                logLines.push_back(line);
            }});
        ASSERT_TRUE(srv->start()) << srv->error();
        client = std::make_unique<httplib::Client>("127.0.0.1", srv->port());
        // A server that does not answer fails the test after five seconds rather than blocking it.
        client->set_read_timeout(5, 0);
    }

    httplib::Result configuration(const httplib::Params& form, const std::string& path = "/ADN/Seladn.php") {
        return client->Post(path, form);
    }

    // The server logs a request after its answer is sent, so wait a little for `count` lines.
    std::vector<std::string> log(std::size_t count = 0) {
        // Looks up to 2000 times with a pause of 1 ms, so it gives up after two seconds or a
        // little more. With the default count of 0 the first look returns at once. After the
        // time-out it returns the lines there are, and the caller's check of the number fails.
        for (int i = 0; i < 2000; ++i) {
            {
                // The inner block releases the lock before the pause. Holding it while sleeping
                // would keep the server from adding the very lines this waits for.
                std::lock_guard lock(logMutex);
                if (logLines.size() >= count) return logLines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard lock(logMutex);
        return logLines;
    }

    fs::path root, data;
    std::string video;
    std::unique_ptr<server::PublisherServer> srv;
    std::unique_ptr<httplib::Client> client;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

const httplib::Params kGameForm = {{"bundle", "com.kiv.cupcakemaker"}, {"platform", "Android"}, {"domain", "kiv"}};

// The same file must come back with and without the /GSrvrsControl prefix, byte for byte as it
// lies in the data folder.
TEST_F(PublisherServerTest, AnswersTheConfigurationOfTheRequestedBundle) {
    startServer();
    for (const char* path : {"/ADN/Seladn.php", "/GSrvrsControl/ADN/Seladn.php"}) {
        SCOPED_TRACE(path);
        auto res = configuration(kGameForm, path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, readFile(data / "configurations" / "com.kiv.cupcakemaker.xml"));
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    }
    // The configuration is only answered to a POST.
    auto get = client->Get("/ADN/Seladn.php?bundle=com.kiv.cupcakemaker");
    ASSERT_TRUE(get);
    // The exact refusal is left open: the test just requires that a GET does not succeed.
    EXPECT_NE(get->status, 200);
}

TEST_F(PublisherServerTest, AVariantIsAnsweredWhereItExists) {
    // This bundle gets a plain configuration and no .video.xml, so a server started with the
    // "video" variant has to fall back to the plain one for it, while the game's own bundle gets
    // the variant.
    writeFile(data / "configurations" / "com.kiv.other.xml", "<AdNetwork/>");
    startServer("video");
    auto game = configuration(kGameForm);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->body, readFile(data / "configurations" / "com.kiv.cupcakemaker.video.xml"));
    auto other = configuration({{"bundle", "com.kiv.other"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->body, "<AdNetwork/>");
}

// A bundle with no configuration, or one that is not a package id, gets an empty answer: the
// game then starts its networks from the defaults.
TEST_F(PublisherServerTest, ABundleWithoutAConfigurationGetsAnEmptyAnswer) {
    startServer();
    // The status tells the two cases apart: 404 for a well-formed package id that has no usable
    // file, 400 for a text that is no package id, such as "secret", which has no dot. The client
    // encodes form values, so the "%00" in the last case reaches the server as three ordinary
    // characters.
    const std::vector<std::pair<std::string, int>> cases = {
        {"com.kiv.nothere", 404},
        {"com.kiv.linked", 404},  // a link to outside the data folder
        {"", 400},
        {"cupcakemaker", 400},
        {"../configurations/com.kiv.cupcakemaker", 400},
        {"com.kiv.cupcakemaker/../../secret", 400},
        {"com.kiv.cupcakemaker\n", 400},
        {"secret", 400},
        {"com.kiv.cupcakemaker.xml%00", 400},
    };
    for (const auto& [bundle, status] : cases) {
        SCOPED_TRACE(bundle);
        auto res = configuration({{"bundle", bundle}, {"platform", "Android"}, {"domain", "kiv"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status);
        EXPECT_EQ(res->body, "");
    }
    // A form without the bundle field must be treated like one with an empty bundle.
    auto noBundle = configuration({{"platform", "Android"}});
    ASSERT_TRUE(noBundle);
    EXPECT_EQ(noBundle->status, 400);
}

TEST_F(PublisherServerTest, ServesPromotionPicturesAndVideos) {
    startServer();
    auto picture = client->Get("/ADN/PromoImages/bubblebath-banner.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body, readFile(kSourceData / "PromoImages" / "bubblebath-banner.png"));

    auto movie = client->Get("/GSrvrsControl/ADN/PromoVideos/promo.mp4");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->status, 200);
    EXPECT_EQ(movie->get_header_value("Content-Type"), "video/mp4");
    // The sizes are compared first because they give a readable message. The bytes are compared
    // inside EXPECT_TRUE, since EXPECT_EQ would print 300 KiB of binary data when they differ.
    EXPECT_EQ(movie->body.size(), video.size());
    EXPECT_TRUE(movie->body == video);

    // The file exists, but among the videos. A name is looked up in the folder the request asks
    // for and in no other.
    auto wrongFolder = client->Get("/ADN/PromoImages/promo.mp4");
    ASSERT_TRUE(wrongFolder);
    EXPECT_EQ(wrongFolder->status, 404);
}

// Names from a request never reach a file outside the picture and video folders.
TEST_F(PublisherServerTest, OnlyPlainNamesOfFilesInsideTheDataFolderAreServed) {
    startServer();
    // Several names become dangerous once decoded: "%2e%2e%2f%2e%2e%2fsecret.txt" is
    // "../../secret.txt", which leads from PromoImages to the secret beside the data folder.
    // Others try a link, a folder, control characters, backslashes, an absolute path and a name
    // one character too long.
    const std::vector<std::string> paths = {
        "/ADN/PromoImages/../configurations/secret.txt",
        "/ADN/PromoImages/..%2Fconfigurations%2Fsecret.txt",
        "/ADN/PromoImages/%2e%2e%2f%2e%2e%2fsecret.txt",
        "/ADN/PromoImages/..",
        "/ADN/PromoImages/.",
        "/ADN/PromoImages/",
        "/ADN/PromoImages/link.png",
        "/ADN/PromoImages/sub",
        "/ADN/PromoImages/a%00b.png",
        "/ADN/PromoImages/%0Asecret",
        "/ADN/PromoImages/" + std::string(129, 'a'),
        "/ADN/PromoVideos/..%5C..%5Csecret.txt",
        "/ADN/configurations/secret.txt",
        "/ADN/PromoImages//etc/passwd",
        "/ADN/PromoVideos/%2Fetc%2Fpasswd",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto res = client->Get(path);
        ASSERT_TRUE(res);
        // Either refusal will do, as the names fail for different reasons. The bodies are searched
        // as well: "SECRET" is the content of the planted files, and "root:" is how an entry of
        // /etc/passwd begins.
        EXPECT_TRUE(res->status == 400 || res->status == 404) << res->status;
        EXPECT_EQ(res->body.find("SECRET"), std::string::npos);
        EXPECT_EQ(res->body.find("root:"), std::string::npos);
    }
    // The limit itself: 128 characters are still a plain name, 129 are not.
    EXPECT_TRUE(server::isPlainName(std::string(128, 'a')));
    EXPECT_FALSE(server::isPlainName(std::string(129, 'a')));
}

TEST_F(PublisherServerTest, EachRequestIsLoggedOnOneLine) {
    startServer();
    // The answers do not matter here, just the lines they leave. The second and third requests
    // carry line breaks that would start a forged line if they were logged as they came.
    configuration(kGameForm);
    client->Get("/ADN/PromoImages/%0Aforged%20line");
    configuration({{"bundle", "com.kiv.nothere\r\nkiv-server: forged"}});
    const auto lines = log(3);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
    // Lines come from the server's threads, so in any order.
    auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // A log line gives the method, path, status and size of the answer, so the expected size is
    // taken from the file rather than written down.
    const auto size = fs::file_size(data / "configurations" / "com.kiv.cupcakemaker.xml");
    EXPECT_TRUE(logged("POST /ADN/Seladn.php 200 " + std::to_string(size) +
                       " bundle=com.kiv.cupcakemaker platform=Android domain=kiv"));
    // The encoded line break has been decoded and then written as the four characters \x0a, while
    // %20 has become a plain space.
    EXPECT_TRUE(logged("GET /ADN/PromoImages/\\x0aforged line 400"));
    EXPECT_TRUE(logged("POST /ADN/Seladn.php 400 0 bundle=com.kiv.nothere\\x0d\\x0akiv-server: forged"));
}

TEST_F(PublisherServerTest, StartFailsClearlyWithoutAFolderOrAPort) {
    // No folder of this name was created, and the error has to name it so that whoever starts the
    // server can see what to correct.
    server::PublisherServer noFolder({.dataDir = root / "absent"});
    EXPECT_FALSE(noFolder.start());
    EXPECT_NE(noFolder.error().find("absent"), std::string::npos);

    startServer();
    // The port is already held by the running server, so the second one cannot bind it. Its error
    // must name the port, and the first server must keep its own address.
    server::PublisherServer samePort({.dataDir = data, .port = srv->port()});
    EXPECT_FALSE(samePort.start());
    EXPECT_NE(samePort.error().find(std::to_string(srv->port())), std::string::npos);
    EXPECT_EQ(srv->baseUrl(), "http://127.0.0.1:" + std::to_string(srv->port()) + "/");
}

// ---- the executable and the data it ships with ----------------------------------------------

struct Spawned {
    // Nothing here cleans up by itself: the test that calls spawn has to collect the process with
    // waitExit and close `out`.
    pid_t pid = -1;
    int out = -1;
};

// Starts a program with its standard output on a pipe and returns at once, without waiting for
// output. The checks are EXPECT because gtest allows ASSERT just in functions that return void.
Spawned spawn(const std::vector<std::string>& args) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Spawned s;
    EXPECT_EQ(posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    // With the parent's write end closed, readLine comes to an end when the child exits, even if
    // it printed nothing.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    s.out = pipeFds[0];
    return s;
}

// Reading one byte at a time leaves the rest in the pipe, so the next call begins exactly at the
// following line. The tests rely on this to read the address first and a request's log line after
// it.
std::string readLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Gives -1 for a process that a signal ended. A 0 after SIGTERM therefore proves that the server
// caught the signal and finished by itself.
int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kServerBinary = std::string(CUPCAKE_BINARY_DIR) + "/server/kiv-server";

TEST(KivServer, StartsOnAFreeLoopbackPortServesAndStopsOnSigterm) {
    Spawned s = spawn({kServerBinary, "--data", kSourceData.string(), "--port", "0"});
    const std::string first = readLine(s.out);
    const std::string prefix = "kiv-server: listening on http://127.0.0.1:";
    // rfind with position 0 looks for the prefix at the start and nowhere else. stoi then reads
    // the digits after it and stops at the first other character.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const int port = std::stoi(first.substr(prefix.size()));
    EXPECT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/ADN/Seladn.php", kGameForm);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("<crossPromoGameBundle>com.kiv.bubblebath</crossPromoGameBundle>"), std::string::npos);
    // The server's second line. The read waits until the request has been logged, so no pause is
    // needed here.
    EXPECT_NE(readLine(s.out).find("POST /ADN/Seladn.php 200"), std::string::npos);

    ::kill(s.pid, SIGTERM);
    EXPECT_EQ(waitExit(s.pid), 0);
    ::close(s.out);
}

TEST(KivServer, StoresUploadedEventsAndReportsThemPerDayAndName) {
    const fs::path dir = fs::temp_directory_path() / ("kiv-server-events-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "events.db").string();
    Spawned s = spawn({kServerBinary, "--data", kSourceData.string(), "--port", "0", "--events", db});
    const std::string first = readLine(s.out);
    const std::string prefix = "kiv-server: listening on http://127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    httplib::Client client("127.0.0.1", std::stoi(first.substr(prefix.size())));
    // The two times are one second apart, beginning at midnight UTC, so both events fall on the
    // same day and the report must count them together as 2.
    auto res = client.Post("/GSrvrsControl/ADN/Events",
                           R"({"batch":"00000000000000000000000000000001","bundle":"com.kiv.cupcakemaker",)"
                           R"("platform":"Android","version":"1.0.0","events":[)"
                           R"({"time":1766620800,"name":"Screen_Oven","params":{}},)"
                           R"({"time":1766620801,"name":"Screen_Oven","params":{}}]})",
                           "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(readLine(s.out).find("POST /GSrvrsControl/ADN/Events 200 12 (2 events of batch"), std::string::npos);
    ::kill(s.pid, SIGTERM);
    // The server has to be gone before the report opens the same database, so that everything it
    // stored is there to count.
    EXPECT_EQ(waitExit(s.pid), 0);
    ::close(s.out);

    Spawned r = spawn({kServerBinary, "--report", "--events", db});
    EXPECT_EQ(readLine(r.out), "2025-12-25\tScreen_Oven\t2");
    EXPECT_EQ(waitExit(r.pid), 0);
    ::close(r.out);
    // A report on a missing database must fail with 1 and must not create the file, as opening it
    // for writing could do.
    Spawned missing = spawn({kServerBinary, "--report", "--events", (dir / "absent.db").string()});
    EXPECT_EQ(waitExit(missing.pid), 1);
    ::close(missing.out);
    EXPECT_FALSE(fs::exists(dir / "absent.db"));
    fs::remove_all(dir);
}

// Wrong usage exits with 2, apart from the 1 of a report that cannot be made. The cases include a
// port above 65535, a variant that is a path, an option without its value and a report without its
// database. waitExit depends on the refusal: a server that accepted its arguments would keep
// running.
TEST(KivServer, RefusesBadArguments) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {kServerBinary},
             {kServerBinary, "--data", kSourceData.string(), "--port", "http"},
             {kServerBinary, "--data", kSourceData.string(), "--port", "70000"},
             {kServerBinary, "--data", kSourceData.string(), "--variant", "../x"},
             {kServerBinary, "--data"},
             {kServerBinary, "--verbose", "1"},
             {kServerBinary, "--report"},
         }) {
        Spawned s = spawn(args);
        EXPECT_EQ(waitExit(s.pid), 2) << args.back();
        ::close(s.out);
    }
}

// The configurations of this game name files that the data folder has; the video comes from
// the committed script.
TEST(KivServerData, TheConfigurationsNameFilesThatExistAndTheVideoScriptMakesAVideo) {
    for (const char* config : {"com.kiv.cupcakemaker.xml", "com.kiv.cupcakemaker.video.xml"}) {
        const std::string xml = readFile(kSourceData / "configurations" / config);
        EXPECT_NE(xml.find("<crossPromoBannerImageName>bubblebath-banner.png</crossPromoBannerImageName>"),
                  std::string::npos);
        EXPECT_NE(xml.find("<promoVideoName>bubblebath-promo.mp4</promoVideoName>"), std::string::npos);
    }
    // The eight bytes are the signature that opens a PNG file. In an MP4 file the first four bytes
    // are the size of the first box and the next four its type, hence the look at offset 4 for
    // "ftyp".
    EXPECT_EQ(readFile(kSourceData / "PromoImages" / "bubblebath-banner.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(readFile(kSourceData / "PromoVideos" / "bubblebath-promo.mp4").substr(4, 4), "ftyp");

    const fs::path out = fs::temp_directory_path() / ("kiv-promo-video-" + std::to_string(::getpid()));
    // The folder is removed and not made again, so the script has to create it. Any video found
    // there later was made by this run.
    fs::remove_all(out);
    Spawned s = spawn({(kSourceData / "make-promo-video").string(), out.string()});
    EXPECT_NE(readLine(s.out).find("make-promo-video: wrote"), std::string::npos);
    EXPECT_EQ(waitExit(s.pid), 0);
    ::close(s.out);
    const std::string made = readFile(out / "bubblebath-promo.mp4");
    // Wide bounds, since an encoder need not give the same size everywhere: they rule out a file
    // that is nearly empty or far too big.
    EXPECT_GT(made.size(), 10'000u);
    EXPECT_LT(made.size(), 500'000u);
    EXPECT_EQ(made.substr(4, 4), "ftyp");
    fs::remove_all(out);
}

}  // namespace
