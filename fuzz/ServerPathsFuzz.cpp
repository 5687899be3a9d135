// Feeds any bytes to kiv-server as the path of a request (GET, or HEAD when the first byte is
// odd), through its real HTTP server on loopback. The data folder holds two promotion files, a
// folder, and links that lead outside it and to a folder; a 200 answer must carry one of the
// two regular files inside the data folder, and nothing else ever.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/LogText.h"
#include "fuzz/FuzzChecks.h"
#include "server/PublisherServer.h"

namespace {

namespace fs = std::filesystem;
using fuzz::require;

const std::string kPicture = "picture inside the data folder";
const std::string kVideo = "video inside the data folder";
const std::string kSecret = "a file outside the data folder";

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct Fixture {
    fs::path root;
    std::unique_ptr<server::PublisherServer> server;

    Fixture() {
        root = fs::temp_directory_path() / ("cupcake-server-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path data = root / "data";
        fs::create_directories(data / "PromoImages" / "folder.png");
        fs::create_directories(data / "PromoVideos");
        fs::create_directories(data / "configurations");
        write(data / "PromoImages" / "banner.png", kPicture);
        write(data / "PromoVideos" / "promo.mp4", kVideo);
        write(root / "secret.png", kSecret);
        fs::create_symlink(root / "secret.png", data / "PromoImages" / "outside.png");
        fs::create_symlink(root, data / "PromoVideos" / "up");
        fs::create_directory_symlink(data / "PromoImages", data / "PromoVideos" / "images.mp4");
        server = std::make_unique<server::PublisherServer>(server::ServerSettings{
            .dataDir = data, .bindAddress = "127.0.0.1", .port = 0, .variant = {}, .log = [](const std::string&) {}});
        require(server->start());
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

[[noreturn]] void failed(const char* what, int error) {
    std::fprintf(stderr, "server_paths: %s: %s\n", what, std::strerror(error));
    std::abort();
}

// A connection to the server on loopback. libFuzzer's own timer signal can cut a call short,
// and thousands of requests a second can leave the machine without a free local port for a
// moment: both are tried again, while a server that refuses is a finding.
int connectTo(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0;; ++attempt) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) failed("socket", errno);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
        const int error = errno;
        ::close(s);
        if ((error != EINTR && error != EADDRNOTAVAIL) || attempt == 200) failed("connect", error);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Sends `request` and reads the whole answer (the request asks the server to close).
std::string exchange(int port, const std::string& request) {
    const int s = connectTo(port);
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(s, SHUT_WR);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed("recv", errno);
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(s);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    std::string path(reinterpret_cast<const char*>(data), size);
    const bool head = !path.empty() && (static_cast<unsigned char>(path[0]) & 1);
    if (!path.empty()) path.erase(0, 1);
    // One request line: the path ends where the line would.
    if (auto end = path.find_first_of("\r\n"); end != std::string::npos) path.resize(end);

    const std::string answer =
        exchange(fixture.server->port(),
                 std::string(head ? "HEAD " : "GET ") + path + " HTTP/1.1\r\nHost: fuzz\r\nConnection: close\r\n\r\n");
    require(answer.find(kSecret) == std::string::npos);
    if (answer.rfind("HTTP/1.1 200", 0) != 0) return 0;
    const auto bodyStart = answer.find("\r\n\r\n");
    require(bodyStart != std::string::npos);
    const std::string body = answer.substr(bodyStart + 4);
    if (head ? !body.empty() : body != kPicture && body != kVideo) {
        std::fprintf(stderr, "server_paths: a 200 answer of %zu bytes: %s\n", answer.size(),
                     engine::escapeForLog(answer, 600).c_str());
        std::abort();
    }
    return 0;
}
