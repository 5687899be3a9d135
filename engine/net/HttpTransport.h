#pragma once
// The boundary between the web requests and the HTTP module (libcupcake_http.so,
// engine/net/http), which holds libcurl and its TLS and name libraries so that a start that
// makes no request never loads them. The web requests keep every rule (limits, size cap,
// files); the module only moves bytes. Plain types only cross it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ModuleEntry.h"

namespace engine {

struct HttpTransferSettings {
    std::string url;
    bool post = false;
    std::string postBody;     // sent with `post`
    std::string contentType;  // of postBody; empty: application/x-www-form-urlencoded
    std::string noProxy;      // hosts no proxy is used for (libcurl's NOPROXY list)
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    long lowSpeedBytesPerSecond = 0;  // slower than this for lowSpeedSeconds aborts
    long lowSpeedSeconds = 0;
    std::uint64_t maxBytes = 0;    // an answer that declares a larger length is refused at once
    bool followRedirects = false;  // up to 3, http and https only
};

// Takes the next piece of an answer; returns how much it took (less than `size` aborts the
// transfer).
using HttpSink = std::size_t (*)(const char* data, std::size_t size, void* user);

enum class HttpOutcome {
    Completed,  // an answer came (any status)
    TooLarge,   // the answer declared a length over maxBytes
    TimedOut,
    Failed,  // anything else, the sink's abort included
};

struct HttpFinished {
    void* transfer = nullptr;
    HttpOutcome outcome = HttpOutcome::Failed;
    long status = 0;    // the HTTP status, 0 when none came
    std::string error;  // why, for anything but Completed
};

// Only http and https, never a signal, a transfer at a time per handle; all on the caller's
// thread, none of it waits.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts a transfer that feeds `sink`; null with `error` set when it cannot start.
    virtual void* start(const HttpTransferSettings& settings, HttpSink sink, void* user, std::string& error) = 0;
    // Moves every transfer along as far as the sockets allow and adds the ones that ended.
    virtual void perform(std::vector<HttpFinished>& finished) = 0;
    // Stops the transfer if it still runs and frees it; its handle is then gone.
    virtual void end(void* transfer) = 0;
};

// The module's factory; null with `error` set when it cannot start. The caller owns the result.
using MakeHttpTransportFn = HttpTransport* (*)(std::string* error);
inline constexpr const char* kHttpModule = "cupcake_http";
inline constexpr const char* kMakeHttpTransportSymbol = "cupcake_make_http_transport";

}  // namespace engine

CUPCAKE_MODULE_ENTRY engine::HttpTransport* cupcake_make_http_transport(std::string* error);
