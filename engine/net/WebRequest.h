#pragma once
// One web request as its caller sees it: a handle that reads as done once the answer is in (or
// the request failed), so a step routine can `co_await request;`. The transfer itself belongs to
// WebRequests (WebRequests.h), which advances it once a frame on the main thread.
//
//   WebRequest answer = requests.post(url, {{"bundle", gameBundle}}, kConfigurationLimits);
//   co_await answer;
//   if (answer.text().empty()) ...
//
// Handles are cheap to copy; copies observe the same request. A request whose every handle is
// gone is cancelled by the next WebRequests::update().
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bounds of one request. A bound of 0 means "none" for the time-outs and the low-speed abort,
// never for the size cap.
struct WebRequestLimits {
    std::size_t maxBytes = 256 * 1024;  // body bytes; one more aborts the transfer as TooLarge
    long connectTimeoutMs = 5000;       // to set up the connection
    long totalTimeoutMs = 20000;        // for the whole transfer, connection included
    long lowSpeedBytesPerSecond = 256;  // abort when slower than this ...
    long lowSpeedSeconds = 10;          // ... for this many seconds in a row
};

// The remote ad configuration: a small XML text; its total time-out lets an answer arrive after
// the 6 s fallback (a late answer still sets the rate and the cross-promotion).
inline constexpr WebRequestLimits kConfigurationLimits{.maxBytes = 256 * 1024,
                                                       .connectTimeoutMs = 5000,
                                                       .totalTimeoutMs = 20000,
                                                       .lowSpeedBytesPerSecond = 64,
                                                       .lowSpeedSeconds = 10};
// A promotion picture.
inline constexpr WebRequestLimits kPictureLimits{.maxBytes = 8 * 1024 * 1024,
                                                 .connectTimeoutMs = 10000,
                                                 .totalTimeoutMs = 60000,
                                                 .lowSpeedBytesPerSecond = 512,
                                                 .lowSpeedSeconds = 15};
// A promotion video, streamed to a file.
inline constexpr WebRequestLimits kVideoLimits{.maxBytes = 64 * 1024 * 1024,
                                               .connectTimeoutMs = 10000,
                                               .totalTimeoutMs = 600000,
                                               .lowSpeedBytesPerSecond = 1024,
                                               .lowSpeedSeconds = 20};

enum class WebRequestMethod { Get, Post };

// One form field of a POST; sent URL-encoded, fields in list order.
struct FormField {
    std::string name;
    std::string value;
};

// Everything a request is made of. Only http and https URLs are fetched.
struct WebRequestDef {
    std::string url;
    WebRequestMethod method = WebRequestMethod::Get;
    std::vector<FormField> form;  // the POST body (ignored for GET)
    // With a content type: the POST sends `body` as that type in place of the form. The type
    // must be one header value (no line breaks) or the request fails at once.
    std::string body;
    std::string contentType;
    WebRequestLimits limits{};
    // Non-empty: the body streams to a temporary file in `saveFolder` and becomes
    // saveFolder/saveName only when the answer was 200 and complete; otherwise no file is left.
    // `saveName` must be a plain file name (see isPlainFileName) or the request fails at once.
    std::filesystem::path saveFolder;
    std::string saveName;
    // Redirects are not followed by default: a 3xx answer completes with its own status and body.
    // When followed, at most 3, and only to http or https.
    bool followRedirects = false;
};

enum class WebRequestResult {
    Pending,    // still running
    Completed,  // the whole answer arrived (any HTTP status; see succeeded())
    Failed,     // refused, unreachable, truncated, broken answer, bad URL, bad file name
    TimedOut,   // connect time-out, total time-out or low-speed abort
    TooLarge,   // the size cap was reached; nothing of the body is kept
    FileError,  // the download could not be written or renamed; no file is left
    Cancelled,  // cancel(), every handle dropped, or the WebRequests object destroyed
};

const char* toString(WebRequestResult result);

// "application/x-www-form-urlencoded" text of `fields`, in order: name=value joined by '&',
// everything but unreserved characters percent-encoded.
std::string encodeForm(const std::vector<FormField>& fields);

// What WebRequests and its handles share. Not for callers.
struct WebRequestState {
    WebRequestDef def;
    WebRequestResult result = WebRequestResult::Pending;
    long status = 0;
    std::string error;
    std::string body;
    std::size_t received = 0;
    std::filesystem::path savedFile;
    bool cancelRequested = false;
};

class WebRequest {
public:
    // An empty handle: done, Cancelled, nothing received.
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}

    // True once the request has ended, whatever the result. What step routines wait for.
    bool isDone() const { return result() != WebRequestResult::Pending; }
    WebRequestResult result() const { return state_ ? state_->result : WebRequestResult::Cancelled; }
    // Completed with HTTP status 200 (and, for a download, the file stored).
    bool succeeded() const { return result() == WebRequestResult::Completed && status() == 200; }
    bool timedOut() const { return result() == WebRequestResult::TimedOut; }
    bool capped() const { return result() == WebRequestResult::TooLarge; }

    // The HTTP status of the last answer received, 0 when none arrived.
    long status() const { return state_ ? state_->status : 0; }
    // Why the request did not complete; empty when it did.
    const std::string& errorText() const;
    // The body, only when the result is Completed; empty otherwise (a partial, oversized or
    // broken answer is never handed on). Empty for downloads to a file.
    std::string_view text() const;
    std::span<const std::uint8_t> bytes() const;
    // Body bytes received so far (also of a download, and of an answer that was then dropped).
    std::size_t receivedBytes() const { return state_ ? state_->received : 0; }
    // The stored file of a download that succeeded; empty otherwise.
    const std::filesystem::path& savedFile() const;
    const std::string& url() const;

    // Ends the request at the next WebRequests::update(); any temporary file is removed.
    void cancel() {
        if (state_) state_->cancelRequested = true;
    }

private:
    std::shared_ptr<WebRequestState> state_;
};

// A plain file name from outside: 1 to 128 of [A-Za-z0-9._-], not "." or "..". Such a name
// never leaves the folder it is joined to.
bool isPlainFileName(std::string_view name);
// A name a download may be stored under: a plain file name that does not start with '.' (the
// names a download's temporary files and bookkeeping take).
bool isPlainDownloadName(std::string_view name);

}  // namespace engine
