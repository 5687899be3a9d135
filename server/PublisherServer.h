#pragma once
// The publisher's services server for development and tests: the remote ad configuration by
// game bundle and the cross-promotion pictures and videos, read from a data folder.
//
//   POST [/GSrvrsControl]/ADN/Seladn.php    form "bundle", "platform", "domain"
//        -> DATA/configurations/BUNDLE.VARIANT.xml (when a variant is set and that file exists)
//           or DATA/configurations/BUNDLE.xml, as text/xml;
//           404 with an empty body when there is none, 400 when the bundle is not a package id.
//   GET  [/GSrvrsControl]/ADN/PromoImages/NAME  -> DATA/PromoImages/NAME
//   GET  [/GSrvrsControl]/ADN/PromoVideos/NAME  -> DATA/PromoVideos/NAME
//        NAME must be a plain name ([A-Za-z0-9._-]{1,128}, not "." or "..") naming a regular
//        file that lies inside the data folder; anything else is 400 or 404 with an empty body.
//   POST [/GSrvrsControl]/ADN/Events            a JSON batch of analytics events (EventBatch.h)
//        -> stored in the events database (--events FILE); answers in EventCollector.h.
//
// Every request is logged on one line (outside text escaped): address, method, path, status,
// bytes, and the form fields of a configuration request.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/LogText.h"

namespace server {

// What the server answers to one request, apart from the transport.
struct Answer {
    int status = 404;
    std::string contentType;     // empty with an empty body
    std::string body;            // a configuration's text
    std::filesystem::path file;  // a promotion file to stream (body stays empty)
    std::uintmax_t fileSize = 0;
    std::string note;  // why it was refused, for the log line
};

// The request handling, without sockets.
class PublisherData {
public:
    explicit PublisherData(std::filesystem::path dataDir, std::string variant = {});

    Answer configuration(std::string_view bundle, std::string_view platform, std::string_view domain) const;
    // `folder` is "PromoImages" or "PromoVideos".
    Answer promoFile(std::string_view folder, std::string_view name) const;

    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    std::string variant_;
};

struct ServerSettings {
    std::filesystem::path dataDir;
    std::string bindAddress = "127.0.0.1";
    int port = 0;         // 0: any free port (see PublisherServer::port)
    std::string variant;  // configuration variant, e.g. "video"; empty: none
    // The collector's SQLite file (created when missing; other instances may share it). Empty:
    // event uploads are answered 503.
    std::filesystem::path eventsDatabase;
    // Receives each log line (without a newline), from the server's threads one at a time.
    // Empty: lines go to standard output.
    std::function<void(const std::string&)> log;
};

class PublisherServer {
public:
    explicit PublisherServer(ServerSettings settings);
    ~PublisherServer();  // stops
    PublisherServer(const PublisherServer&) = delete;
    PublisherServer& operator=(const PublisherServer&) = delete;

    // Binds and serves on threads of its own. False, with error(), when the data folder is not a
    // folder, the events database cannot be opened or the address cannot be bound; requests may arrive as soon as it
    // returns true.
    bool start();
    void stop();
    int port() const { return port_; }
    // "http://ADDRESS:PORT/": the services base URL of a game that uses this server.
    std::string baseUrl() const;
    const std::string& error() const { return error_; }

private:
    struct Impl;
    ServerSettings settings_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::string error_;
};

// Outside text made safe for one log line (engine/core/LogText.h).
using engine::escapeForLog;

// A store package id: [A-Za-z0-9_]+ ( "." [A-Za-z0-9_]+ )+, at most 255 characters.
bool isPackageId(std::string_view text);
// 1 to 128 of [A-Za-z0-9._-], not "." or "..".
bool isPlainName(std::string_view text);

}  // namespace server
