#pragma once
// The web requests of one engine, on libcurl's multi interface (in the HTTP module:
// HttpTransport.h). Nothing here waits: start() only queues a transfer, and update(), called
// once a frame on the main thread, moves every transfer along as far as the sockets allow
// without waiting and completes the handles whose answers are in. Name resolution runs in
// libcurl's own resolver, which does not block the caller either. The module loads on a thread
// of its own when the first WebRequests is made; requests started before it is in wait for it.
// Without it every request fails and says why.
//
// Every request has a connect time-out, a total time-out, a low-speed abort and a size cap. The
// cap is counted here as bytes arrive, so it also holds for chunked answers that announce no
// length. A download streams to a temporary file beside its final name (".NAME.part-XXXXXX")
// and is flushed, closed and renamed only when the answer was 200 and complete; in every other
// case the temporary file is removed and nothing is stored.
//
// As an engine system (`engine.get<WebRequests>()`) it updates itself in the frame's
// beforeUpdate hook, so a step routine waiting on a request resumes in the frame its answer is in.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/net/WebRequest.h"

namespace engine {
class HttpTransport;
struct HttpFinished;
}  // namespace engine

namespace engine {

class WebRequests : public FrameHooks {
public:
    WebRequests();
    // Cancels whatever is still running (its handles read Cancelled) and removes its files.
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Queues the request. A request that cannot start (a URL that is not http or https, a save
    // name that is not plain, a save folder that cannot take a file) is done at once with Failed
    // or FileError and its reason in errorText().
    WebRequest start(WebRequestDef def);

    WebRequest get(std::string url, WebRequestLimits limits = kConfigurationLimits);
    WebRequest post(std::string url, std::vector<FormField> form, WebRequestLimits limits = kConfigurationLimits);
    // GET `url` into folder/name (see WebRequestDef::saveFolder).
    WebRequest download(std::string url, std::filesystem::path folder, std::string name,
                        WebRequestLimits limits = kVideoLimits);

    // Once a frame, main thread: advances every transfer without waiting on the network and ends
    // the finished, cancelled and abandoned ones.
    void update();
    void beforeUpdate() override { update(); }

    // Requests started and not yet ended.
    std::size_t pending() const { return transfers_.size(); }

private:
    struct Transfer;
    // Whether the transport is there, making it once the module has loaded (without waiting).
    bool transportReady();
    void begin(Transfer& transfer);  // hands a waiting transfer to the transport
    static std::size_t onData(const char* data, std::size_t size, void* transfer);
    void finish(Transfer& transfer, const HttpFinished& done);
    void end(Transfer& transfer, WebRequestResult result, std::string error);

    std::unique_ptr<HttpTransport> transport_;  // null when the HTTP module is not available
    std::string unavailable_;                   // why, then
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
