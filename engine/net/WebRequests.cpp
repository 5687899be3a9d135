/*
 * Runs web requests from definition to result. start() checks the definition, opens a temporary
 * file for a download and queues a Transfer; update() then drives the queue. Bytes come from the
 * transport through onData() into the shared body or the file, and the transport's verdict goes
 * through finish(), which picks the result, to end(), which releases the resources and publishes
 * that result to the handles. Until the module has loaded, transfers wait in the list without a
 * handle. Ended ones stay there until update() sweeps them, so loops can end entries without
 * upsetting their iteration.
 */
#include "engine/net/WebRequests.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/LoadableModule.h"
#include "engine/core/LogText.h"
#include "engine/net/HttpTransport.h"

namespace engine {

// The private side of a request, beside the state its handles see. The transport keeps its address
// as the sink's user pointer, so it lives on the heap and must not move while the transfer runs.
struct WebRequests::Transfer {
    std::shared_ptr<WebRequestState> state;
    HttpTransferSettings settings;   // kept until the transfer starts
    void* handle = nullptr;          // the transport's, while it runs (none yet: it waits for the module)
    std::FILE* file = nullptr;       // the temporary file of a download
    std::filesystem::path tempPath;  // removed unless renamed into place
    // This flag and writeFailed record why onData() refused a piece; the transport reports such an
    // abort only as Failed, so finish() reads them to find the real cause.
    bool overCap = false;
    bool writeFailed = false;
    bool ended = false;
};

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// For "clip.mp4" this gives ".clip.mp4.part-", to which start() adds a unique ending.
std::string tempPrefix(const std::string& name) { return "." + name + ".part-"; }

// A download killed half-way (the process ended) leaves its temporary file; the next download
// of the same name clears such leftovers so the data folder does not fill up with them.
void removeLeftovers(const std::filesystem::path& folder, const std::string& name,
                     const std::vector<std::filesystem::path>& inUse) {
    std::error_code ec;
    const std::string prefix = tempPrefix(name);
    // With an error code, a folder that cannot be read yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        // Another running download of the same name has the same prefix; removing its file would
        // make its final rename fail.
        if (std::find(inUse.begin(), inUse.end(), entry.path()) != inUse.end()) continue;
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
}

}  // namespace

// The HTTP module loads on a thread of its own: requests made before it is in wait for it,
// and no frame waits for the loading.
WebRequests::WebRequests() { LoadableModule::preload({kHttpModule}); }

// Has three outcomes: true when the transport exists, false with unavailable_ empty while the
// module loads, and false with unavailable_ set once it has failed. Callers must tell the last two
// apart.
bool WebRequests::transportReady() {
    if (transport_) return true;
    // A failure is final for this object: neither the module nor its factory is tried again.
    if (!unavailable_.empty()) return false;
    bool failed = false;
    std::string why;
    LoadableModule* module = LoadableModule::poll(kHttpModule, failed, &why);
    if (!module && !failed) return false;  // still loading
    auto make = module ? module->symbol<MakeHttpTransportFn>(kMakeHttpTransportSymbol, &why) : nullptr;
    if (make) transport_.reset(make(&why));
    // The fixed words keep this text non-empty even if `why` is empty, which matters because a
    // non-empty text is what marks the failure.
    if (!transport_) unavailable_ = "web requests are not available (" + why + ")";
    return transport_ != nullptr;
}

std::size_t WebRequests::onData(const char* data, std::size_t n, void* user) {
    // Counted here rather than left to the declared length: a chunked answer declares none.
    auto& t = *static_cast<WebRequests::Transfer*>(user);
    WebRequestState& s = *t.state;
    // Written as a subtraction so that a huge n cannot overflow a sum; received never exceeds
    // maxBytes, so it cannot wrap either. With a cap of 100 and 90 received, 10 more bytes pass
    // and 11 abort.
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
    // Counted only after the piece was stored, so a refused piece is not part of received.
    s.received += n;
    return n;
}

void WebRequests::begin(Transfer& t) {
    std::string why;
    t.handle = transport_->start(t.settings, &WebRequests::onData, &t, why);
    // Drops the copies of the URL and POST body early. A transport must therefore have taken what
    // it needs from the settings before its start() returns.
    t.settings = {};
    if (!t.handle) end(t, WebRequestResult::Failed, why);
}

// Transfers end here, while transport_ still exists, because end() needs it to stop them and their
// sinks point at Transfer objects about to be freed.
WebRequests::~WebRequests() {
    for (auto& t : transfers_)
        if (!t->ended) end(*t, WebRequestResult::Cancelled, "the web requests were shut down");
    transfers_.clear();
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
    // `def` has been moved from, so everything below reads the definition through the state.
    const WebRequestDef& d = state->def;

    // Ends the request before it is queued, without going through end(). It releases nothing, so a
    // caller that has already created a file must clean up first.
    auto fail = [&](WebRequestResult result, std::string why) {
        state->result = result;
        state->error = std::move(why);
        return handle;
    };
    // Only a final failure stops the request here; while the module is still loading, it goes on
    // and is queued.
    if (!transportReady() && !unavailable_.empty()) return fail(WebRequestResult::Failed, unavailable_);
    if (!startsWithNoCase(d.url, "http://") && !startsWithNoCase(d.url, "https://"))
        return fail(WebRequestResult::Failed, "not an http or https URL: " + d.url);
    if (d.limits.maxBytes == 0) return fail(WebRequestResult::Failed, "size cap of 0 bytes");
    // A line break in the type would end its header line and let the rest pass as further headers.
    for (char c : d.contentType)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return fail(WebRequestResult::Failed, "a content type with control characters");

    auto t = std::make_unique<Transfer>();
    t->state = state;

    // Either field makes it a download, so setting just one is caught below: a missing name is not
    // plain, a missing folder is no directory.
    const bool toFile = !d.saveFolder.empty() || !d.saveName.empty();
    if (toFile) {
        if (!isPlainFileName(d.saveName))
            return fail(WebRequestResult::Failed, "not a plain file name: '" + escapeForLog(d.saveName, 140) + "'");
        std::error_code ec;
        if (!std::filesystem::is_directory(d.saveFolder, ec))
            return fail(WebRequestResult::FileError, "no such folder: " + d.saveFolder.string());
        std::vector<std::filesystem::path> inUse;
        for (const auto& other : transfers_)
            if (!other->tempPath.empty()) inUse.push_back(other->tempPath);
        removeLeftovers(d.saveFolder, d.saveName, inUse);

        // The temporary file sits in the target folder so that the final rename stays within one
        // file system. mkostemp() replaces the X's in place, after which `pattern` holds the real
        // path.
        std::string pattern = (d.saveFolder / (tempPrefix(d.saveName) + "XXXXXX")).string();
        int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(WebRequestResult::FileError, "cannot create a file in " + d.saveFolder.string() + ": " +
                                                         std::generic_category().message(errno));
        t->tempPath = pattern;
        t->file = fdopen(fd, "wb");
        // Until fdopen() succeeds nothing else owns the descriptor, so it is closed and its file
        // removed by hand; afterwards fclose() in end() or finish() covers it.
        if (!t->file) {
            ::close(fd);
            std::filesystem::remove(t->tempPath, ec);
            return fail(WebRequestResult::FileError, "cannot open " + pattern);
        }
    }

    HttpTransferSettings& settings = t->settings;
    settings.url = d.url;
    // A proxy from the environment is honoured, but never for this machine's own servers.
    settings.noProxy = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* more = std::getenv(name); more && *more) settings.noProxy += std::string(",") + more;
    settings.connectTimeoutMs = d.limits.connectTimeoutMs;
    settings.totalTimeoutMs = d.limits.totalTimeoutMs;
    settings.lowSpeedBytesPerSecond = d.limits.lowSpeedBytesPerSecond;
    settings.lowSpeedSeconds = d.limits.lowSpeedSeconds;
    // Refuses at once an answer that declares a larger length; onData holds the cap for the rest.
    settings.maxBytes = d.limits.maxBytes;
    settings.followRedirects = d.followRedirects;
    if (d.method == WebRequestMethod::Post) {
        settings.post = true;
        // The content type alone decides: without one, `body` is ignored and the form is sent, and
        // the empty type makes the transport use the form's default.
        settings.postBody = d.contentType.empty() ? encodeForm(d.form) : d.body;
        settings.contentType = d.contentType;
    }
    // With the transport at hand the transfer starts now, and one that cannot start is never
    // queued. Otherwise update() begins it once the module is in.
    if (transport_) {
        begin(*t);
        if (t->ended) return handle;
    }
    transfers_.push_back(std::move(t));
    return handle;
}

// Cancellations come first, so a dropped request that was still waiting is never sent, then
// waiting transfers start, then all move along. Entries are only marked as ended until the sweep.
void WebRequests::update() {
    for (auto& t : transfers_) {
        // Only this list holds the state: every caller has let go of the request.
        if (t->state->cancelRequested || t->state.use_count() == 1) end(*t, WebRequestResult::Cancelled, "cancelled");
    }
    const bool ready = transportReady();
    for (auto& t : transfers_) {
        // A handle means the transfer is already running; beginning it again would start a second
        // one.
        if (t->ended || t->handle) continue;
        if (ready) begin(*t);
        else if (!unavailable_.empty()) end(*t, WebRequestResult::Failed, unavailable_);
    }
    if (!ready) {
        std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->ended; });
        return;
    }
    std::vector<HttpFinished> finished;
    transport_->perform(finished);
    for (const HttpFinished& done : finished) {
        for (auto& t : transfers_) {
            // Ended transfers have given up their handle, so a report can only match one that is
            // still running.
            if (t->handle == done.transfer && !t->ended) {
                finish(*t, done);
                break;
            }
        }
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->ended; });
}

// Turns the transport's outcome into the request's result. Each path leads to end(), which closes
// and removes whatever file is still recorded in the transfer.
void WebRequests::finish(Transfer& t, const HttpFinished& done) {
    WebRequestState& s = *t.state;
    const long status = done.status;
    s.status = status;

    if (done.outcome == HttpOutcome::Completed) {
        if (!t.file) return end(t, WebRequestResult::Completed, "");
        // An error page is not stored, yet the request counts as Completed with its status; end()
        // removes the temporary file, and savedFile stays empty.
        if (status != 200) return end(t, WebRequestResult::Completed, "");
        if (s.received == 0) return end(t, WebRequestResult::Failed, "empty answer; nothing stored");
        // Flushed and closed before the rename, so the name never stands for a partial file:
        // a process ended at any moment leaves the old file or the whole new one. No sync to the
        // disk: under load one took over a second here, and this runs inside a frame.
        std::FILE* f = std::exchange(t.file, nullptr);
        bool written = std::fflush(f) == 0;
        // fclose() stands first so that it runs even after a failed flush; it can also report a
        // late write error itself.
        written = (std::fclose(f) == 0) && written;
        if (!written) return end(t, WebRequestResult::FileError, "cannot write " + t.tempPath.string());
        const std::filesystem::path finalPath = s.def.saveFolder / s.def.saveName;
        std::error_code ec;
        std::filesystem::rename(t.tempPath, finalPath, ec);
        if (ec) return end(t, WebRequestResult::FileError, "cannot store " + finalPath.string() + ": " + ec.message());
        // The file now belongs to its final name; an empty tempPath tells end() there is nothing
        // left to remove.
        t.tempPath.clear();
        s.savedFile = finalPath;
        return end(t, WebRequestResult::Completed, "");
    }
    // The sink's own reasons are checked before the general outcomes, since its abort arrives as
    // Failed and would otherwise hide that the cap was reached or the disk write failed.
    if (t.overCap || done.outcome == HttpOutcome::TooLarge)
        return end(t, WebRequestResult::TooLarge,
                   "answer larger than " + std::to_string(s.def.limits.maxBytes) + " bytes");
    if (t.writeFailed) return end(t, WebRequestResult::FileError, "cannot write " + t.tempPath.string());
    if (done.outcome == HttpOutcome::TimedOut) return end(t, WebRequestResult::TimedOut, "timed out: " + done.error);
    end(t, WebRequestResult::Failed, done.error);
}

// The common way out for queued transfers, also used by begin() when a start fails. The transport
// is stopped before the file is closed, because until then the sink may still write to it.
void WebRequests::end(Transfer& t, WebRequestResult result, std::string error) {
    if (t.handle) {
        transport_->end(t.handle);
        t.handle = nullptr;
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
    // Frees the memory of a partial or refused body at once, since handles may keep the state
    // alive long after the request.
    if (result != WebRequestResult::Completed || !s.savedFile.empty()) {
        s.body.clear();
        s.body.shrink_to_fit();
    }
    s.result = result;
    s.error = std::move(error);
    t.ended = true;
}

}  // namespace engine
