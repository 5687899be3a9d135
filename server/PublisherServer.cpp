/*
 * Serves configurations, promo files and event uploads over HTTP. start() builds everything in a
 * local Impl: it opens the events database if one is set, registers the handlers, binds the port,
 * runs the accept loop on its own thread, and only then moves the Impl into impl_. Each handler
 * gets an Answer from PublisherData or collectEvents(), and the `send` lambda turns it into the
 * response; the Answer's note travels in the X-Kiv-Note header, from which the logger takes it.
 * stop() ends the loop and joins the thread before freeing the Impl.
 */
#include "server/PublisherServer.h"

#include "server/EventCollector.h"
#include "server/WorkerPool.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

namespace server {

namespace {

constexpr std::uintmax_t kMaxConfigurationBytes = 256 * 1024;

// Each open connection holds a worker (see WorkerPool.h): enough of them for many slow or idle
// clients, below the usual limit of 1024 open files. A connection that says nothing for the
// read time-out, or waits longer than the keep-alive time-out for its next request, is closed,
// so a stalled client lets its worker go in seconds.
constexpr std::size_t kMaxWorkers = 512;
constexpr time_t kReadTimeoutSeconds = 3;
constexpr time_t kKeepAliveSeconds = 2;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr int kListenBacklog = 1024;

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string contentTypeOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".webm") return "video/webm";
    return "application/octet-stream";
}

// True when `path` (which exists) lies inside `folder` once links are resolved.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto real = std::filesystem::canonical(path, ec);
    if (ec) return false;
    const auto root = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components, not text: with root /data, /data/a.png is inside, while
    // /data2/a.png differs at the second component and is out. The last test refuses the folder
    // itself, since nothing of `path` is left after the root.
    auto r = root.begin();
    auto p = real.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == real.end() || *p != *r) return false;
    return p != real.end();
}

Answer refuse(int status, std::string note) {
    Answer a;
    a.status = status;
    a.note = std::move(note);
    return a;
}

}  // namespace

bool isPackageId(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    bool sawDot = false;
    // Starts true so that a leading dot is refused like a doubled one; the test at the end refuses
    // a trailing dot. "com.kiv.cupcakemaker" passes; "com" has no dot and "com..kiv" has an empty
    // part, so both fail.
    bool partEmpty = true;
    for (char c : text) {
        if (c == '.') {
            if (partEmpty) return false;
            sawDot = true;
            partEmpty = true;
        } else if (isNameChar(c)) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return sawDot && !partEmpty;
}

bool isPlainName(std::string_view text) {
    // Slashes are not among the allowed characters, so with . and .. refused here the name is a
    // single entry of its folder.
    if (text.empty() || text.size() > 128 || text == "." || text == "..") return false;
    for (char c : text)
        if (!isNameChar(c) && c != '.' && c != '-') return false;
    return true;
}

// ---- request handling ---------------------------------------------------------------------

PublisherData::PublisherData(std::filesystem::path dataDir, std::string variant)
    : dataDir_(std::move(dataDir)), variant_(std::move(variant)) {}

Answer PublisherData::configuration(std::string_view bundle, std::string_view, std::string_view) const {
    if (!isPackageId(bundle)) return refuse(400, "bundle is not a package id");
    const std::filesystem::path folder = dataDir_ / "configurations";
    std::filesystem::path file = folder / (std::string(bundle) + ".xml");
    std::error_code ec;
    // A variant file takes the place of the plain one just where it exists. With variant "b",
    // com.kiv.cupcakemaker.b.xml is tried, and a bundle without such a file still gets
    // com.kiv.cupcakemaker.xml.
    if (!variant_.empty()) {
        auto variantFile = folder / (std::string(bundle) + "." + variant_ + ".xml");
        if (std::filesystem::is_regular_file(variantFile, ec)) file = variantFile;
    }
    // A link that leads out of the data folder is answered like a missing file. isInside() follows
    // links and needs an existing path, so the file test comes first.
    if (!std::filesystem::is_regular_file(file, ec) || !isInside(file, dataDir_))
        return refuse(404, "no configuration for this bundle");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxConfigurationBytes) return refuse(500, "configuration unreadable or too large");
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) return refuse(500, "configuration unreadable");
    Answer a;
    a.status = 200;
    a.contentType = "text/xml; charset=utf-8";
    a.body = std::move(text);
    return a;
}

Answer PublisherData::promoFile(std::string_view folder, std::string_view name) const {
    if (folder != "PromoImages" && folder != "PromoVideos") return refuse(404, "no such folder");
    if (!isPlainName(name)) return refuse(400, "not a plain file name");
    const std::filesystem::path file = dataDir_ / folder / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !isInside(file, dataDir_)) return refuse(404, "no such file");
    Answer a;
    // Only the size and the path go into the Answer; the contents are read while the response is
    // sent, so a large video is not held in memory as a whole.
    a.fileSize = std::filesystem::file_size(file, ec);
    if (ec) return refuse(500, "file unreadable");
    a.status = 200;
    a.contentType = contentTypeOf(file);
    a.file = file;
    return a;
}

// ---- the HTTP server ------------------------------------------------------------------------

struct PublisherServer::Impl {
    httplib::Server http;
    std::shared_ptr<EventStore> events;  // null without an events database
    std::thread thread;
    std::mutex logMutex;
};

PublisherServer::PublisherServer(ServerSettings settings) : settings_(std::move(settings)) {}

PublisherServer::~PublisherServer() { stop(); }

std::string PublisherServer::baseUrl() const {
    // An IPv6 address holds colons and needs brackets in a URL, or its end could not be told from
    // the port. port_ is the port bound by start(), which differs from the setting when that is 0.
    const std::string host = settings_.bindAddress.find(':') != std::string::npos ? "[" + settings_.bindAddress + "]"
                                                                                  : settings_.bindAddress;
    return "http://" + host + ":" + std::to_string(port_) + "/";
}

bool PublisherServer::start() {
    if (impl_) return true;
    std::error_code ec;
    if (!std::filesystem::is_directory(settings_.dataDir, ec)) {
        error_ = "not a folder: " + settings_.dataDir.string();
        return false;
    }
    // Local until the end of start(): an early return below drops it and leaves impl_ null, so
    // start() can be tried again.
    auto impl = std::make_unique<Impl>();
    httplib::Server& http = impl->http;
    if (!settings_.eventsDatabase.empty()) {
        impl->events = std::make_shared<EventStore>();
        if (!impl->events->open(settings_.eventsDatabase)) {
            error_ = "events database: " + impl->events->error();
            return false;
        }
    }
    auto data = std::make_shared<PublisherData>(settings_.dataDir, settings_.variant);

    // The library's default shares the port with any other server that asks (SO_REUSEPORT), so
    // a forgotten server would go on answering half of the requests; take it alone.
    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    // Runs while the port is bound further down. The socket is kept in shared storage because the
    // listen() call after the bind needs it.
    http.set_socket_options([listening](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = sock;
    });
    http.set_payload_max_length(kMaxEventBatchBytes);
    http.new_task_queue = [] { return new WorkerPool(kMaxWorkers); };
    http.set_read_timeout(kReadTimeoutSeconds, 0);
    http.set_write_timeout(10, 0);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // An answer goes out in two writes (head, then body): without this each would wait for the
    // client's delayed acknowledgement, some 40 ms a request.
    http.set_tcp_nodelay(true);
    // An answer never carries an exception's text.
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) { res.status = 500; });

    auto send = [](const Answer& a, httplib::Response& res) {
        res.status = a.status;
        if (!a.note.empty()) res.set_header("X-Kiv-Note", a.note);
        if (!a.file.empty()) {
            // The provider is called after this lambda has returned, so it shares ownership of the
            // open stream. std::function also needs a copyable capture, which ifstream itself is
            // not.
            auto in = std::make_shared<std::ifstream>(a.file, std::ios::binary);
            res.set_content_provider(static_cast<std::size_t>(a.fileSize), a.contentType,
                                     [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // The library asks again until the whole size is sent, so
                                         // a call may give less than `length`: 150000 bytes go out
                                         // as 65536, 65536 and 18928. If the file has shrunk and
                                         // nothing is left to read at `offset`, false ends the
                                         // transfer.
                                         char buffer[64 * 1024];
                                         in->seekg(static_cast<std::streamoff>(offset));
                                         in->read(buffer,
                                                  static_cast<std::streamsize>(std::min(length, sizeof buffer)));
                                         const auto got = in->gcount();
                                         if (got <= 0) return false;
                                         return sink.write(buffer, static_cast<std::size_t>(got));
                                     });
        } else if (!a.body.empty()) {
            res.set_content(a.body, a.contentType);
        }
    };

    // The optional first folder is a non-capturing group, so in the promo pattern matches[1] is
    // the folder and matches[2] the name.
    const std::string prefix = R"(^(?:/GSrvrsControl)?/ADN/)";
    http.Post(prefix + R"(Seladn\.php$)", [data, send](const httplib::Request& req, httplib::Response& res) {
        send(data->configuration(req.get_param_value("bundle"), req.get_param_value("platform"),
                                 req.get_param_value("domain")),
             res);
    });
    http.Get(prefix + R"((PromoImages|PromoVideos)/([^/]*)$)",
             [data, send](const httplib::Request& req, httplib::Response& res) {
                 send(data->promoFile(req.matches[1].str(), req.matches[2].str()), res);
             });
    http.Post(prefix + R"(Events$)",
              [events = impl->events, send](const httplib::Request& req, httplib::Response& res) {
                  send(collectEvents(events.get(), req.get_header_value("Content-Type"), req.body), res);
              });

    auto sink = settings_.log;
    // A plain pointer is enough: Impl owns the server that holds the logger, and moving the
    // unique_ptr into impl_ later does not move the Impl.
    Impl* raw = impl.get();
    http.set_logger([sink, raw](const httplib::Request& req, const httplib::Response& res) {
        // A streamed file leaves res.body empty, so its size comes from content_length_.
        std::string line = escapeForLog(req.remote_addr, 64) + " " + escapeForLog(req.method, 16) + " " +
                           escapeForLog(req.path) + " " + std::to_string(res.status) + " " +
                           std::to_string(res.body.empty() ? res.content_length_ : res.body.size());
        if (req.method == "POST" && req.path.ends_with("Seladn.php"))
            for (const char* field : {"bundle", "platform", "domain"})
                line += std::string(" ") + field + "=" + escapeForLog(req.get_param_value(field), 128);
        if (auto note = res.get_header_value("X-Kiv-Note"); !note.empty()) line += " (" + note + ")";
        // Requests end on different worker threads; the lock keeps their lines whole and calls the
        // sink one at a time.
        std::lock_guard lock(raw->logMutex);
        if (sink) {
            sink(line);
        } else {
            std::cout << "kiv-server: " << line << std::endl;
        }
    });

    if (settings_.port == 0) {
        port_ = http.bind_to_any_port(settings_.bindAddress);
        if (port_ <= 0) {
            error_ = "cannot bind " + settings_.bindAddress;
            return false;
        }
    } else {
        if (!http.bind_to_port(settings_.bindAddress, settings_.port)) {
            error_ = "cannot bind " + settings_.bindAddress + ":" + std::to_string(settings_.port);
            return false;
        }
        port_ = settings_.port;
    }
    // The library listens with a queue of 5 connections: a burst of clients would find it full
    // and wait for the kernel's retries (a second and more). Listening again only lengthens it.
    if (*listening != INVALID_SOCKET) ::listen(*listening, kListenBacklog);
    impl->thread = std::thread([raw] { raw->http.listen_after_bind(); });
    // stop() only reaches a server that is running, so wait until it is.
    for (int i = 0; i < 2000 && !raw->http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_ = std::move(impl);
    return true;
}

void PublisherServer::stop() {
    if (!impl_) return;
    // Stopping makes listen_after_bind() return, which lets the join finish. The thread uses the
    // Impl through a plain pointer, so the Impl may go only after the join.
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

}  // namespace server
