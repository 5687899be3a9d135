// kiv-server: the publisher's services server on a data folder.
//   kiv-server --data DIR [--port N] [--bind ADDR] [--variant NAME] [--events FILE]
//   kiv-server --report --events FILE
// Loopback by default; port 0 (the default) picks a free port. The first line on standard
// output is "kiv-server: listening on URL"; SIGINT or SIGTERM stop it. --report prints the
// collected events per day and name ("DAY NAME COUNT", tab-separated) and ends.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "server/EventStore.h"
#include "server/PublisherServer.h"

namespace {
int usage(const char* why) {
    if (why) std::cerr << "kiv-server: " << why << "\n";
    std::cerr << "usage: kiv-server --data DIR [--port N] [--bind ADDR] [--variant NAME] [--events FILE]\n"
                 "       kiv-server --report --events FILE\n"
                 "  --data DIR      folder with configurations/, PromoImages/, PromoVideos/\n"
                 "  --port N        port to listen on; 0 picks a free one (default 0)\n"
                 "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
                 "  --variant NAME  answer configurations/BUNDLE.NAME.xml where it exists\n"
                 "  --events FILE   store uploaded analytics events in this SQLite file\n"
                 "  --report        print the events of --events FILE per day and name, and end\n";
    return 2;
}

int report(const std::filesystem::path& file) {
    server::EventStore store;
    if (!std::filesystem::is_regular_file(file) || !store.open(file, /*create=*/false)) {
        std::cerr << "kiv-server: no events database at " << file.string() << (store.error().empty() ? "" : ": ")
                  << store.error() << "\n";
        return 1;
    }
    for (const auto& row : store.report()) std::cout << row.day << '\t' << row.name << '\t' << row.count << '\n';
    if (!store.error().empty()) {
        std::cerr << "kiv-server: " << store.error() << "\n";
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    server::ServerSettings settings;
    bool printReport = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(nullptr), 0;
        if (arg == "--report") {
            printReport = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--data") {
            settings.dataDir = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) return usage("bad port");
            settings.port = static_cast<int>(port);
        } else if (arg == "--bind") {
            settings.bindAddress = value;
        } else if (arg == "--variant") {
            if (!server::isPlainName(value)) return usage("bad variant name");
            settings.variant = value;
        } else if (arg == "--events") {
            settings.eventsDatabase = value;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (printReport) {
        if (settings.eventsDatabase.empty()) return usage("--report needs --events FILE");
        return report(settings.eventsDatabase);
    }
    if (settings.dataDir.empty()) return usage("--data is required");

    // Blocked before the server's threads start, so that they inherit the mask and only
    // sigwait below takes these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::PublisherServer srv(settings);
    if (!srv.start()) {
        std::cerr << "kiv-server: " << srv.error() << "\n";
        return 1;
    }
    std::cout << "kiv-server: listening on " << srv.baseUrl() << " (data " << settings.dataDir.string()
              << (settings.eventsDatabase.empty() ? "" : ", events " + settings.eventsDatabase.string()) << ")"
              << std::endl;
    if (settings.bindAddress.rfind("127.", 0) != 0 && settings.bindAddress != "::1" &&
        settings.bindAddress != "localhost")
        std::cout << "kiv-server: warning: " << settings.bindAddress << " may be reachable from other machines"
                  << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "kiv-server: stopping (" << strsignal(received) << ")" << std::endl;
    srv.stop();
    return 0;
}
