/*
 * Turns form fields into URL-encoded text, checks file names, and gives request handles read
 * access to the state they share with the code running the transfer. The accessors cope with a
 * handle that has no state, and the body stays hidden until the result is Completed.
 */
#include "engine/net/WebRequest.h"

namespace engine {

namespace {
// Accessors that return references need an object that outlives the call when a handle has no
// state.
const std::string kEmptyText;
const std::filesystem::path kEmptyPath;

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Works byte by byte, high half first: a space (0x20) becomes %20, not '+', and a two-byte UTF-8
// letter such as C3 A9 becomes %C3%A9.
void appendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}
}  // namespace

const char* toString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::Pending: return "Pending";
        case WebRequestResult::Completed: return "Completed";
        case WebRequestResult::Failed: return "Failed";
        case WebRequestResult::TimedOut: return "TimedOut";
        case WebRequestResult::TooLarge: return "TooLarge";
        case WebRequestResult::FileError: return "FileError";
        case WebRequestResult::Cancelled: return "Cancelled";
    }
    return "?";
}

std::string encodeForm(const std::vector<FormField>& fields) {
    std::string out;
    for (const FormField& field : fields) {
        // Emptiness marks the first field reliably, since each field adds at least its '='. Fields
        // a="x y" and b="" give a=x%20y&b=.
        if (!out.empty()) out += '&';
        appendEncoded(out, field.name);
        out += '=';
        appendEncoded(out, field.value);
    }
    return out;
}

// The order matters: the first check refuses an empty name, on which front() would be undefined.
bool isPlainDownloadName(std::string_view name) { return isPlainFileName(name) && name.front() != '.'; }

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

const std::string& WebRequest::errorText() const { return state_ ? state_->error : kEmptyText; }

// While Pending, the state may already hold part of the body, hence the check. The view points
// into the shared state, so it must not outlive the last handle.
std::string_view WebRequest::text() const {
    if (!state_ || state_->result != WebRequestResult::Completed) return {};
    return state_->body;
}

std::span<const std::uint8_t> WebRequest::bytes() const {
    std::string_view t = text();
    return {reinterpret_cast<const std::uint8_t*>(t.data()), t.size()};
}

const std::filesystem::path& WebRequest::savedFile() const { return state_ ? state_->savedFile : kEmptyPath; }

const std::string& WebRequest::url() const { return state_ ? state_->def.url : kEmptyText; }

}  // namespace engine
