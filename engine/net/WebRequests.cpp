#include "engine/net/WebRequests.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {

struct WebRequests::Transfer {
    std::shared_ptr<WebRequestState> state;
    CURL* easy = nullptr;
    std::string postBody;            // must outlive the transfer: libcurl reads it in place
    std::FILE* file = nullptr;       // the temporary file of a download
    std::filesystem::path tempPath;  // removed unless renamed into place
    bool overCap = false;
    bool writeFailed = false;
    bool ended = false;
    char curlError[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A name from outside, fit for one log line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 140)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text.size() > 140 ? out + "..." : out;
}

std::string tempPrefix(const std::string& name) { return "." + name + ".part-"; }

// A download killed half-way (the process ended) leaves its temporary file; the next download
// of the same name clears such leftovers so the data folder does not fill up with them.
void removeLeftovers(const std::filesystem::path& folder, const std::string& name,
                     const std::vector<std::filesystem::path>& inUse) {
    std::error_code ec;
    const std::string prefix = tempPrefix(name);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        if (std::find(inUse.begin(), inUse.end(), entry.path()) != inUse.end()) continue;
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
}

}  // namespace

WebRequests::WebRequests() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

WebRequests::~WebRequests() {
    for (auto& t : transfers_)
        if (!t->ended) end(*t, WebRequestResult::Cancelled, "the web requests were shut down");
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
}

WebRequest WebRequests::get(std::string url, WebRequestLimits limits) {
    return start(WebRequestDef{.url = std::move(url), .limits = limits});
}

WebRequest WebRequests::post(std::string url, std::vector<FormField> form, WebRequestLimits limits) {
    return start(WebRequestDef{
        .url = std::move(url), .method = WebRequestMethod::Post, .form = std::move(form), .limits = limits});
}

WebRequest WebRequests::download(std::string url, std::filesystem::path folder, std::string name,
                                 WebRequestLimits limits) {
    return start(WebRequestDef{
        .url = std::move(url), .limits = limits, .saveFolder = std::move(folder), .saveName = std::move(name)});
}

WebRequest WebRequests::start(WebRequestDef def) {
    auto state = std::make_shared<WebRequestState>();
    state->def = std::move(def);
    WebRequest handle(state);
    const WebRequestDef& d = state->def;

    auto fail = [&](WebRequestResult result, std::string why) {
        state->result = result;
        state->error = std::move(why);
        return handle;
    };
    if (!multi_) return fail(WebRequestResult::Failed, "web requests are not available");
    if (!startsWithNoCase(d.url, "http://") && !startsWithNoCase(d.url, "https://"))
        return fail(WebRequestResult::Failed, "not an http or https URL: " + d.url);
    if (d.limits.maxBytes == 0) return fail(WebRequestResult::Failed, "size cap of 0 bytes");

    auto t = std::make_unique<Transfer>();
    t->state = state;

    const bool toFile = !d.saveFolder.empty() || !d.saveName.empty();
    if (toFile) {
        if (!isPlainFileName(d.saveName))
            return fail(WebRequestResult::Failed, "not a plain file name: '" + printable(d.saveName) + "'");
        std::error_code ec;
        if (!std::filesystem::is_directory(d.saveFolder, ec))
            return fail(WebRequestResult::FileError, "no such folder: " + d.saveFolder.string());
        std::vector<std::filesystem::path> inUse;
        for (const auto& other : transfers_)
            if (!other->tempPath.empty()) inUse.push_back(other->tempPath);
        removeLeftovers(d.saveFolder, d.saveName, inUse);

        std::string pattern = (d.saveFolder / (tempPrefix(d.saveName) + "XXXXXX")).string();
        int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(WebRequestResult::FileError, "cannot create a file in " + d.saveFolder.string() + ": " +
                                                         std::generic_category().message(errno));
        t->tempPath = pattern;
        t->file = fdopen(fd, "wb");
        if (!t->file) {
            ::close(fd);
            std::filesystem::remove(t->tempPath, ec);
            return fail(WebRequestResult::FileError, "cannot open " + pattern);
        }
    }

    // Counted here rather than left to CURLOPT_MAXFILESIZE: that one only sees a declared
    // length, and a chunked answer declares none.
    static constexpr curl_write_callback onData = [](char* data, std::size_t size, std::size_t count,
                                                     void* user) -> std::size_t {
        auto& t = *static_cast<WebRequests::Transfer*>(user);
        WebRequestState& s = *t.state;
        const std::size_t n = size * count;
        if (n > s.def.limits.maxBytes - s.received) {
            t.overCap = true;
            return 0;
        }
        if (t.file) {
            if (std::fwrite(data, 1, n, t.file) != n) {
                t.writeFailed = true;
                return 0;
            }
        } else {
            s.body.append(data, n);
        }
        s.received += n;
        return n;
    };

    CURL* easy = curl_easy_init();
    if (!easy) {
        end(*t, WebRequestResult::Failed, "cannot make a transfer");
        return handle;
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, d.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy from the environment is honoured, but never for this machine's own servers.
    std::string noProxy = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* more = std::getenv(name); more && *more) noProxy += std::string(",") + more;
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, d.limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, d.limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, d.limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, d.limits.lowSpeedSeconds);
    // Refuses at once an answer that declares a larger length; onData holds the cap for the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(d.limits.maxBytes));
    if (d.followRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (d.method == WebRequestMethod::Post) {
        t->postBody = encodeForm(d.form);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    }
    if (curl_multi_add_handle(asMulti(multi_), easy) != CURLM_OK) {
        end(*t, WebRequestResult::Failed, "cannot queue the transfer");
        return handle;
    }
    transfers_.push_back(std::move(t));
    return handle;
}

void WebRequests::update() {
    if (!multi_) return;
    for (auto& t : transfers_) {
        // Only this list holds the state: every caller has let go of the request.
        if (t->state->cancelRequested || t->state.use_count() == 1) end(*t, WebRequestResult::Cancelled, "cancelled");
    }
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto& t : transfers_) {
            if (t->easy == msg->easy_handle && !t->ended) {
                finish(*t, msg->data.result);
                break;
            }
        }
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->ended; });
}

void WebRequests::finish(Transfer& t, int curlCode) {
    WebRequestState& s = *t.state;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    s.status = status;
    const auto code = static_cast<CURLcode>(curlCode);
    std::string detail = t.curlError[0] ? std::string(t.curlError) : std::string(curl_easy_strerror(code));

    if (code == CURLE_OK) {
        if (!t.file) return end(t, WebRequestResult::Completed, "");
        if (status != 200) return end(t, WebRequestResult::Completed, "");
        if (s.received == 0) return end(t, WebRequestResult::Failed, "empty answer; nothing stored");
        // Flushed and closed before the rename, so the name never stands for a partial file:
        // a process ended at any moment leaves the old file or the whole new one. No sync to the
        // disk: under load one took over a second here, and this runs inside a frame.
        std::FILE* f = std::exchange(t.file, nullptr);
        bool written = std::fflush(f) == 0;
        written = (std::fclose(f) == 0) && written;
        if (!written) return end(t, WebRequestResult::FileError, "cannot write " + t.tempPath.string());
        const std::filesystem::path finalPath = s.def.saveFolder / s.def.saveName;
        std::error_code ec;
        std::filesystem::rename(t.tempPath, finalPath, ec);
        if (ec) return end(t, WebRequestResult::FileError, "cannot store " + finalPath.string() + ": " + ec.message());
        t.tempPath.clear();
        s.savedFile = finalPath;
        return end(t, WebRequestResult::Completed, "");
    }
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return end(t, WebRequestResult::TooLarge,
                   "answer larger than " + std::to_string(s.def.limits.maxBytes) + " bytes");
    if (t.writeFailed) return end(t, WebRequestResult::FileError, "cannot write " + t.tempPath.string());
    if (code == CURLE_OPERATION_TIMEDOUT) return end(t, WebRequestResult::TimedOut, "timed out: " + detail);
    end(t, WebRequestResult::Failed, detail);
}

void WebRequests::end(Transfer& t, WebRequestResult result, std::string error) {
    if (t.easy) {
        if (multi_) curl_multi_remove_handle(asMulti(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
    }
    if (!t.tempPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(t.tempPath, ec);
        t.tempPath.clear();
    }
    WebRequestState& s = *t.state;
    if (result != WebRequestResult::Completed || !s.savedFile.empty()) {
        s.body.clear();
        s.body.shrink_to_fit();
    }
    s.result = result;
    s.error = std::move(error);
    t.ended = true;
}

}  // namespace engine
