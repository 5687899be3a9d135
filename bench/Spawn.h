#pragma once
// Runs a program as a real process for the benchmarks, reading its standard output (its
// standard error goes to /dev/null).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A started process and the read end of a pipe from its standard output.
struct Spawned {
    pid_t pid = -1;   // -1: it did not start
    int output = -1;  // the caller closes it; -1 when no pipe could be made
};

// Spawns `args` (args[0] is the program's path). With `ownGroup` the process leads a process
// group of its own, so that signalling -pid also reaches what it starts.
inline Spawned spawnReadingOutput(const std::vector<std::string>& args, bool ownGroup = false) {
    Spawned spawned;
    int out[2];
    if (pipe(out) != 0) return spawned;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ownGroup) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&spawned.pid, argv[0], &actions, &attr, argv.data(), environ) != 0) spawned.pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    spawned.output = out[0];
    return spawned;
}

struct SpawnResult {
    bool started = false;
    std::string output;           // all it wrote
    double secondsToMarker = -1;  // from the spawn until a line with the marker came; -1: none did
};

// Spawns `args` (args[0] is the program's path), reads its output to the end and waits for it.
inline SpawnResult spawnAndRead(const std::vector<std::string>& args, const std::string& marker = {}) {
    SpawnResult result;
    const auto start = std::chrono::steady_clock::now();
    const Spawned spawned = spawnReadingOutput(args);
    result.started = spawned.pid > 0;
    if (result.started) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(spawned.output, buffer, sizeof buffer)) > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
            if (result.secondsToMarker < 0 && !marker.empty() && result.output.find(marker) != std::string::npos)
                result.secondsToMarker =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        int status = 0;
        waitpid(spawned.pid, &status, 0);
    }
    if (spawned.output >= 0) close(spawned.output);
    return result;
}

}  // namespace bench
