// The web requests against the real publisher server (kiv-server on a free loopback port), as
// the configuration request and the promotion downloads use them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/WebRequests.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the environment of the test.
extern char** environ;

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequests;

namespace {

const fs::path kData = fs::path(CUPCAKE_SOURCE_DIR) / "server" / "data";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each update() drives all requests of the object, so waiting for one also moves the others along.
// After 10 s it simply returns; a request that is still not done then shows up in the checks of
// the caller.
void pollUntilDone(WebRequests& requests, const WebRequest& r) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
        requests.update();
        std::this_thread::sleep_for(1ms);
    }
}

// Gives each test a server process of its own and an empty download folder. SetUp learns the
// server's address from the first line it prints, and the tests build their URLs on that address.
class RealServer : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the write end of the pipe becomes standard output, and the read end, which
        // only the parent uses, is closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string binary = std::string(CUPCAKE_BINARY_DIR) + "/server/kiv-server";
        const std::string data = kData.string();
        // Port 0 lets the system pick a free port, so the real one is known only from what the
        // server prints. The null pointer ends the argument list.
        const char* argv[] = {binary.c_str(), "--data", data.c_str(), "--port", "0", nullptr};
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
        // Waits for the first line, which also means waiting until the server listens. The parent
        // has closed its own write end by now, so a server that exits early ends the loop with
        // end-of-file instead of leaving it blocked.
        std::string line;
        char c;
        while (::read(out, &c, 1) == 1 && c != '\n') line += c;
        const std::string prefix = "kiv-server: listening on ";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // Takes the text between the prefix and the next space, or the rest of the line if there
        // is no space. The tests append "ADN/..." directly, so the address has to end in a slash.
        baseUrl = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        folder = fs::temp_directory_path() / ("roundtrip-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // googletest calls this even when an ASSERT in SetUp failed, which is why `pid` and `out`
    // start at -1 and are tested before use.
    void TearDown() override {
        stopServer();
        if (out >= 0) ::close(out);
        fs::remove_all(folder);
    }
    void stopServer() {
        // kill() with 0 or -1 would signal a whole group of processes rather than one. The check
        // also makes the second call, from TearDown, do nothing after a test has stopped the
        // server.
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        // Waiting reaps the child and makes sure that it has ended, and its port with it, before a
        // test goes on to expect a refusal.
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }

    pid_t pid = -1;
    int out = -1;
    std::string baseUrl;
    fs::path folder;
};

TEST_F(RealServer, TheConfigurationRequestGetsThisGamesConfiguration) {
    WebRequests requests;
    WebRequest answer = requests.post(baseUrl + "ADN/Seladn.php",
                                      {{"bundle", "com.kiv.cupcakemaker"}, {"platform", "Android"}, {"domain", "kiv"}},
                                      engine::kConfigurationLimits);
    WebRequest unknown = requests.post(baseUrl + "ADN/Seladn.php", {{"bundle", "com.kiv.unknown"}});
    pollUntilDone(requests, answer);
    pollUntilDone(requests, unknown);
    EXPECT_TRUE(answer.succeeded()) << answer.errorText();
    EXPECT_EQ(answer.text(), readFile(kData / "configurations" / "com.kiv.cupcakemaker.xml"));
    // No configuration: an empty text, which the game treats as no answer.
    EXPECT_EQ(unknown.result(), WebRequestResult::Completed);
    EXPECT_EQ(unknown.status(), 404);
    EXPECT_EQ(unknown.text(), "");
}

TEST_F(RealServer, ThePromotionPictureAndVideoArriveAndTheVideoIsStoredUnderItsName) {
    WebRequests requests;
    WebRequest picture = requests.get(baseUrl + "ADN/PromoImages/bubblebath-banner.png", engine::kPictureLimits);
    WebRequest video = requests.download(baseUrl + "ADN/PromoVideos/bubblebath-promo.mp4", folder,
                                         "bubblebath-promo.mp4", engine::kVideoLimits);
    WebRequest missing = requests.download(baseUrl + "ADN/PromoVideos/nothere.mp4", folder, "nothere.mp4");
    // Not polled below, because a name that is not plain fails without a request being made.
    WebRequest escaping = requests.download(baseUrl + "ADN/PromoVideos/..%2Fsecret", folder, "../secret");
    pollUntilDone(requests, picture);
    pollUntilDone(requests, video);
    pollUntilDone(requests, missing);
    EXPECT_TRUE(picture.succeeded());
    const std::string png = readFile(kData / "PromoImages" / "bubblebath-banner.png");
    // The sizes must match first: std::equal takes only the start of the second range and would
    // read past a shorter one.
    ASSERT_EQ(picture.bytes().size(), png.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), reinterpret_cast<const char*>(picture.bytes().data())));
    EXPECT_TRUE(video.succeeded()) << video.errorText();
    EXPECT_EQ(readFile(folder / "bubblebath-promo.mp4"), readFile(kData / "PromoVideos" / "bubblebath-promo.mp4"));
    EXPECT_EQ(missing.status(), 404);
    EXPECT_FALSE(fs::exists(folder / "nothere.mp4"));
    EXPECT_EQ(escaping.result(), WebRequestResult::Failed);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    // The exact list also shows that no temporary file stayed behind from any of the downloads.
    EXPECT_EQ(left, std::vector<std::string>{"bubblebath-promo.mp4"});
}

TEST_F(RealServer, AStoppedServerRefusesAndTheRequestFails) {
    stopServer();
    WebRequests requests;
    WebRequest answer = requests.post(baseUrl + "ADN/Seladn.php", {{"bundle", "com.kiv.cupcakemaker"}});
    pollUntilDone(requests, answer);
    EXPECT_EQ(answer.result(), WebRequestResult::Failed);
    EXPECT_FALSE(answer.errorText().empty());
    EXPECT_EQ(answer.text(), "");
}

}  // namespace
