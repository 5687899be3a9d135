#pragma once
// A raw HTTP/1.1 server on loopback for the tests that talk to outside servers: each path answers with exactly
// the bytes its script writes (truncated, oversized, chunked past a cap, slow, hanging, HTML,
// redirecting), one thread per connection, all of them ended by the destructor.
//
// Held answers tell a frame that never waits on the network without a clock: once the test
// calls holdAnswers(), a script's hold() waits until the test's release(), and the test releases
// only after its frames have come back. A frame that waited for the answer would wait for ever;
// so that it fails rather than hangs, a hold nobody releases gives up after kHoldGivesUp and
// says so (gaveUpHolding()).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct Request {
    std::string method;
    std::string path;
    std::string head;  // request line and headers
    std::string body;
};

inline constexpr auto kHoldGivesUp = std::chrono::seconds(30);

struct Holds {
    bool armed = false;   // hold() waits only once the test asked for it
    int arrived = 0;      // holds reached so far
    int released = 0;     // holds the test let go of
    bool gaveUp = false;  // a hold waited kHoldGivesUp for its release
};

class Connection {
public:
    Connection(int fd, const std::atomic<bool>& stopping, std::mutex& m, std::condition_variable& cv, Holds& holds)
        : fd_(fd), stopping_(stopping), m_(m), cv_(cv), holds_(holds) {}
    // False once the peer has gone (or the server stops).
    bool send(const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Waits up to `d`, or less when the server stops; false when it stopped.
    bool pause(std::chrono::milliseconds d) {
        std::unique_lock lock(m_);
        return !cv_.wait_for(lock, d, [&] { return stopping_.load(); });
    }
    // With answers held, waits for the test's release (holds are released in the order they
    // were reached); at once otherwise. False when the server stopped.
    bool hold() {
        std::unique_lock lock(m_);
        if (!holds_.armed) return !stopping_;
        const int ticket = holds_.arrived++;
        cv_.notify_all();
        if (!cv_.wait_for(lock, kHoldGivesUp, [&] { return holds_.released > ticket || stopping_.load(); }))
            holds_.gaveUp = true;
        return !stopping_;
    }

private:
    int fd_;
    const std::atomic<bool>& stopping_;
    std::mutex& m_;
    std::condition_variable& cv_;
    Holds& holds_;
};

using Script = std::function<void(const Request&, Connection&)>;

class HostileServer {
public:
    HostileServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        // NOLINTNEXTLINE(bugprone-unused-return-value): a failed bind shows as the port getsockname reads
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~HostileServer() {
        stopping_ = true;
        cv_.notify_all();
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard lock(clientsMutex_);
            for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : workers_) t.join();
        ::close(listen_);
    }

    void on(const std::string& path, Script script) {
        std::lock_guard lock(scriptsMutex_);
        scripts_[path] = std::move(script);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Every request seen so far.
    std::vector<Request> requests() const {
        std::lock_guard lock(scriptsMutex_);
        return seen_;
    }

    // From now on every script's hold() waits for release().
    void holdAnswers() {
        std::lock_guard lock(waitMutex_);
        holds_.armed = true;
    }
    // Whether a script waits in hold() now.
    bool holding() const {
        std::lock_guard lock(waitMutex_);
        return holds_.arrived > holds_.released;
    }
    // Lets the longest-waiting hold go on.
    void release() {
        std::lock_guard lock(waitMutex_);
        ++holds_.released;
        cv_.notify_all();
    }
    // A hold waited kHoldGivesUp without a release: the test's frame never came back.
    bool gaveUpHolding() const {
        std::lock_guard lock(waitMutex_);
        return holds_.gaveUp;
    }

    // A port on loopback where nothing listens.
    static int closedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // NOLINTNEXTLINE(bugprone-unused-return-value): a failed bind shows as the port getsockname reads
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    static std::string answer(int status, const std::string& reason, const std::string& body,
                              const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
               "\r\n" + body;
    }
    static std::string chunk(const std::string& data) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) break;
            std::lock_guard lock(clientsMutex_);
            clients_.push_back(fd);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    bool readRequest(int fd, Request& req) {
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
        }
        req.head = data.substr(0, headEnd);
        std::size_t sp1 = req.head.find(' '), sp2 = req.head.find(' ', sp1 + 1);
        req.method = req.head.substr(0, sp1);
        req.path = req.head.substr(sp1 + 1, sp2 - sp1 - 1);
        std::size_t length = 0;
        if (auto p = req.head.find("Content-Length: "); p != std::string::npos)
            length = std::stoul(req.head.substr(p + 16));
        req.body = data.substr(headEnd + 4);
        while (req.body.size() < length) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            req.body.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    void serve(int fd) {
        Request req;
        if (readRequest(fd, req)) {
            Script script;
            {
                std::lock_guard lock(scriptsMutex_);
                seen_.push_back(req);
                if (auto it = scripts_.find(req.path); it != scripts_.end()) script = it->second;
            }
            Connection c(fd, stopping_, waitMutex_, cv_, holds_);
            if (script) script(req, c);
            else c.send(answer(404, "Not Found", ""));
        }
        ::shutdown(fd, SHUT_RDWR);
        std::lock_guard lock(clientsMutex_);
        std::erase(clients_, fd);
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex clientsMutex_;
    std::vector<int> clients_;
    std::vector<std::thread> workers_;
    mutable std::mutex scriptsMutex_;
    std::map<std::string, Script> scripts_;
    std::vector<Request> seen_;
    mutable std::mutex waitMutex_;
    std::condition_variable cv_;
    Holds holds_;
};

}  // namespace nettest
