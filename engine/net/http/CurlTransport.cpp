// The HTTP module (libcupcake_http.so): libcurl's multi interface behind engine::HttpTransport.
// Loaded with the first web requests of a run.
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "engine/core/LoadableModule.h"
#include "engine/net/HttpTransport.h"

namespace engine {

namespace {

// Allocated once per request and never moved: libcurl holds its address as the private pointer and
// the write target, and callers hold it as their transfer handle.
struct CurlTransfer {
    CURL* easy = nullptr;
    HttpSink sink = nullptr;
    void* user = nullptr;
    std::string postBody;           // must outlive the transfer: libcurl reads it in place
    curl_slist* headers = nullptr;  // likewise
    char error[CURL_ERROR_SIZE] = {};
};

// Returning a count other than size * count normally makes libcurl abort the transfer, so a sink
// can stop a download; perform() then reports Failed.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<CurlTransfer*>(user);
    return t.sink(data, size * count, t.user);
}

// start() queues a transfer, perform() moves the queued ones along and reports those that
// finished, end() frees one. There is no lock, and a multi handle may not be used from two threads
// at once, so callers must keep these calls apart.
class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(CURLM* multi) : multi_(multi) {}
    // Frees only the multi handle; each transfer must have gone through end() before.
    ~CurlTransport() override { curl_multi_cleanup(multi_); }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void* start(const HttpTransferSettings& s, HttpSink sink, void* user, std::string& error) override {
        auto t = std::make_unique<CurlTransfer>();
        t->sink = sink;
        t->user = user;
        CURL* easy = curl_easy_init();
        if (!easy) {
            error = "cannot make a transfer";
            return nullptr;
        }
        t->easy = easy;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        // libcurl copies string options such as this one, so `s` need not outlive the call;
        // CURLOPT_POSTFIELDS below is the exception.
        curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
        // Keeps libcurl from using signals for timeouts, which do not mix with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, s.noProxy.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
        // Staying under this rate for lowSpeedSeconds ends the transfer as
        // CURLE_OPERATION_TIMEDOUT, the same outcome as the two timeouts above.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, s.lowSpeedSeconds);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBytes));
        if (s.followRedirects) {
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            // A fourth redirect ends the transfer as Failed.
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        }
        if (s.post) {
            t->postBody = s.postBody;
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.c_str());
            // The explicit size lets the body hold zero bytes, where libcurl would otherwise stop
            // at the first.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
            if (!s.contentType.empty()) {
                t->headers = curl_slist_append(t->headers, ("Content-Type: " + s.contentType).c_str());
                // libcurl would wait for a "100 Continue" before a body over 1 KiB: a second per
                // request with a server that sends none.
                t->headers = curl_slist_append(t->headers, "Expect:");
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
            }
        }
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            // The handle goes first, as it still points at the header list and at the error buffer
            // in `t`.
            curl_easy_cleanup(easy);
            curl_slist_free_all(t->headers);
            error = "cannot queue the transfer";
            return nullptr;
        }
        return t.release();
    }

    // Does not wait for the network: it does what can be done now, then drains the completion
    // messages. Finished transfers stay allocated until end().
    void perform(std::vector<HttpFinished>& finished) override {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlTransfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            HttpFinished done;
            done.transfer = t;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &done.status);
            const CURLcode code = msg->data.result;
            // An HTTP error status is still Completed: a 404 gives CURLE_OK with status 404.
            done.outcome = code == CURLE_OK                   ? HttpOutcome::Completed
                           : code == CURLE_FILESIZE_EXCEEDED  ? HttpOutcome::TooLarge
                           : code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut
                                                              : HttpOutcome::Failed;
            if (code != CURLE_OK)
                done.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(code));
            finished.push_back(std::move(done));
        }
    }

    void end(void* transfer) override {
        auto* t = static_cast<CurlTransfer*>(transfer);
        if (!t) return;
        // Also stops a transfer still under way. libcurl wants the handle out of the multi before
        // its cleanup, and `t` goes last because the handle points into it.
        curl_multi_remove_handle(multi_, t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
        delete t;
    }

private:
    CURLM* multi_;
};

}  // namespace

}  // namespace engine

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY engine::HttpTransport* cupcake_make_http_transport(std::string* error) {
    // The result is kept, so after a failed start later calls give the same error without trying
    // again.
    static std::once_flag once;
    static CURLcode started = CURLE_OK;
    std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (started != CURLE_OK) {
        if (error) *error = std::string("libcurl could not start: ") + curl_easy_strerror(started);
        return nullptr;
    }
    CURLM* multi = curl_multi_init();
    if (!multi) {
        if (error) *error = "libcurl could not make a transfer list";
        return nullptr;
    }
    return new engine::CurlTransport(multi);
}
