#pragma once
// A server process for the benchmarks that talk to one (kiv-server, or scripts/serve-nginx in
// front of it), started by its constructor and stopped by its destructor.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/Spawn.h"

namespace bench {

// A server process, started for one case and stopped after it; its first output line names the
// address it listens on ("...listening on http://127.0.0.1:PORT/...").
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args) {
        // A group of its own, so that stopping it also stops what it started.
        const Spawned spawned = spawnReadingOutput(args, /*ownGroup=*/true);
        pid_ = spawned.pid;
        out_ = spawned.output;
        if (pid_ < 0) return;
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        const std::string marker = "listening on http://127.0.0.1:";
        if (auto at = line.find(marker); at != std::string::npos) port_ = std::atoi(line.c_str() + at + marker.size());
        // The server logs every request: read it away, or a full pipe stops the server.
        drain_ = std::thread([fd = out_] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (drain_.joinable()) drain_.join();
        if (out_ >= 0) ::close(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }  // 0 when it did not start

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::thread drain_;
};

}  // namespace bench
