#pragma once
// Runs a program as a real process for the start-up benchmarks, reading its standard output
// (its standard error goes to /dev/null).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct SpawnResult {
    bool started = false;
    std::string output;           // all it wrote
    double secondsToMarker = -1;  // from the spawn until a line with the marker came; -1: none did
};

// Spawns `args` (args[0] is the program's path), reads its output to the end and waits for it.
inline SpawnResult spawnAndRead(const std::vector<std::string>& args, const std::string& marker = {}) {
    SpawnResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    result.started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (result.started) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
            if (result.secondsToMarker < 0 && !marker.empty() && result.output.find(marker) != std::string::npos)
                result.secondsToMarker =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return result;
}

}  // namespace bench
