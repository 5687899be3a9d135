#pragma once
// For the services tests that talk to a server on loopback: the real kiv-server started on a
// free port (and stopped), a services object as the game builds it (addKivUtilities, fake ad
// adapters) on an engine with a data folder of its own, and frames run in real time while a
// request is out.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "KivServicesFixture.h"
#include "services/KivServicesScene.h"

extern char** environ;

namespace kivtest {

namespace fs = std::filesystem;

inline const fs::path kServerData = fs::path(CUPCAKE_SOURCE_DIR) / "server" / "data";

// kiv-server --data DIR --port 0 [--variant NAME], read until it says where it listens.
class KivServerProcess {
public:
    explicit KivServerProcess(const std::string& variant = {}, fs::path data = kServerData) {
        const std::string binary = std::string(CUPCAKE_BINARY_DIR) + "/server/kiv-server";
        if (!fs::exists(binary)) {
            ADD_FAILURE() << binary << " is not built (cmake --build ... --target kiv-server)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string dataText = data.string();
        std::vector<const char*> argv = {binary.c_str(), "--data", dataText.c_str(), "--port", "0"};
        if (!variant.empty()) {
            argv.push_back("--variant");
            argv.push_back(variant.c_str());
        }
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = -1;
            ADD_FAILURE() << "kiv-server did not start";
            return;
        }
        out_ = fds[0];
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        const std::string prefix = "kiv-server: listening on ";
        if (line.rfind(prefix, 0) != 0) {
            ADD_FAILURE() << "kiv-server said: " << line;
            return;
        }
        baseUrl_ = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()) + "GSrvrsControl/";
    }
    ~KivServerProcess() {
        stop();
        if (out_ >= 0) ::close(out_);
    }
    KivServerProcess(const KivServerProcess&) = delete;
    KivServerProcess& operator=(const KivServerProcess&) = delete;

    // The services base URL of a game that uses this server ("http://127.0.0.1:PORT/GSrvrsControl/").
    const std::string& baseUrl() const { return baseUrl_; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string baseUrl_;
};

// A fresh folder under the system's temporary folder, removed at the end.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& tag) {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("kiv-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The services object as the game builds it, on a headless engine whose data folder is
// `dataDir`, with consent stored so start-up runs after 1 s.
struct GameServices {
    ServicesEngine s;
    services::KivUtilities* kiv = nullptr;

    GameServices(const fs::path& dataDir, const std::string& baseUrl,
                 std::function<void(services::KivSettings&)> adjust = {})
        : s(engine::EngineSettings{.dataDir = dataDir, .assetsDir = fs::path(CUPCAKE_SOURCE_DIR) / "assets"}) {
        s.engine.prefs().set("USERCONSENT", 1);
        services::KivSettings settings;
        settings.baseUrl = baseUrl;
        settings.domain = "KivKids";
        if (adjust) adjust(settings);
        services::KivServicesParts parts;
        parts.addAdNetworks = [](engine::SceneObject& o, const services::KivSettings&) {
            o.addComponent<KivIronSourceImplementation>();
            o.addComponent<KivVendelAdsImplementation>();
        };
        // The builder runs again on a reload; the first services object stays the one kept.
        s.engine.loadScene([this, settings, parts](engine::Scene& scene) {
            auto& added = services::addKivUtilities(scene, settings, parts);
            if (!kiv) kiv = &added;
        });
    }

    engine::Engine& engine() { return s.engine; }
    double now() { return s.engine.time().time; }
    // Frames until `done` holds, a millisecond of real time apart (the network runs in real
    // time, the frames in game time); false after `timeout` of real time.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            s.engine.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Game time up to `seconds` since start, in real-time-paced frames.
    void runUntilGameTime(double seconds) {
        runUntil([&] { return now() >= seconds - engine::kTimeEpsilon; });
    }
    bool logged(const std::string& text) { return s.engine.log().contains(text); }
    // The diagnostics line "KivINFO" of `text` exactly.
    bool kivLogged(const std::string& text) {
        for (const auto& line : s.engine.log().lines())
            if (line.text.find("KivINFO - \"" + text + "\"") != std::string::npos) return true;
        return false;
    }
    int kivLoggedCount(const std::string& text) {
        int n = 0;
        for (const auto& line : s.engine.log().lines())
            if (line.text.find("KivINFO - \"" + text + "\"") != std::string::npos) ++n;
        return n;
    }
};

}  // namespace kivtest
