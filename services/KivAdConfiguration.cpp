/*
 * Turns the text of a remote ad configuration into a KivAdConfiguration, taking its nodes in a
 * fixed order and stopping at the first required one that is missing or unreadable.
 * readAdConfiguration catches exceptions around read, which parses the document and fetches node
 * texts through Reader. A stop hands back what was read so far with an end code and a detail text;
 * startAdNetwork is set only when the reading completes. Some values that parse but may not be
 * used are clamped or blanked and noted in rejected, without ending the reading.
 */
#include "services/KivAdConfiguration.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "engine/core/LogText.h"
#include "engine/net/WebRequest.h"

namespace services {

namespace {

// All text inside `node`, in document order, as an element's text content reads. Walked without
// recursion: the answer comes from outside and may nest deeply.
std::string textContent(pugi::xml_node node) {
    std::string text;
    pugi::xml_node n = node.first_child();
    // Goes into the first child, else on to the next sibling, else up until an ancestor has one.
    // Climbing back to node ends the walk, so its own siblings are never entered. An element
    // holding x, then a child holding y, then z gives "xyz"; one without children gives an empty
    // text.
    while (n && n != node) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != node && !n.next_sibling()) n = n.parent();
        if (n != node) n = n.next_sibling();
    }
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::optional<std::int32_t> parseInteger(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus, so one plus is removed here. Without the check after
    // it, "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up and fit 32 bits: " 7 " gives 7, while "7x", "2147483648" and
    // a lone "+" give none.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps only a reference, so the document must outlive the reader. An element that is present but
// empty reads as an empty text, not as none, and the callers treat the two differently.
class Reader {
public:
    explicit Reader(const pugi::xml_document& doc) : doc_(doc) {}
    // The text of the first element at the path "/AdNetwork/NAME", or none when there is none.
    std::optional<std::string> read(const char* name) const {
        const std::string path = std::string("/AdNetwork/") + name;
        pugi::xpath_node found = doc_.select_node(path.c_str());
        if (!found.node()) return std::nullopt;
        return textContent(found.node());
    }

private:
    const pugi::xml_document& doc_;
};

// Only a missing node brings the default order. A node that is present counts even if it names no
// known network; unknown tokens stay in items but add nothing to networks.
KivPriorityPattern priorityPattern(const std::optional<std::string>& node) {
    KivPriorityPattern p;
    if (!node) {
        p.networks = defaultPriorityTemplate();
        return p;
    }
    p.fromNode = true;
    p.text = *node;
    p.items = splitItems(*node);
    for (const std::string& item : p.items)
        if (auto id = adNetworkFromToken(item)) p.networks.push_back(*id);
    return p;
}

// Outside text quoted for one log line: control characters escaped, long texts cut.
std::string quoteForLog(std::string_view text) { return "'" + engine::escapeForLog(text, 80) + "'"; }

KivAdConfiguration stop(KivAdConfiguration c, KivAdConfigurationEnd end, std::string detail) {
    c.end = end;
    c.endDetail = std::move(detail);
    return c;
}

}  // namespace

const char* toString(KivAdConfigurationEnd end) {
    switch (end) {
        case KivAdConfigurationEnd::EmptyText: return "EmptyText";
        case KivAdConfigurationEnd::MalformedXml: return "MalformedXml";
        case KivAdConfigurationEnd::NoInterstitialRate: return "NoInterstitialRate";
        case KivAdConfigurationEnd::NoShowCrossPromo: return "NoShowCrossPromo";
        case KivAdConfigurationEnd::NoCrossPromoAdType: return "NoCrossPromoAdType";
        case KivAdConfigurationEnd::NoCrossPromoGame: return "NoCrossPromoGame";
        case KivAdConfigurationEnd::NoIsConsistent: return "NoIsConsistent";
        case KivAdConfigurationEnd::NoCrossPromoFiles: return "NoCrossPromoFiles";
        case KivAdConfigurationEnd::Complete: return "Complete";
    }
    return "?";
}

std::optional<KivAdNetworkId> adNetworkFromToken(std::string_view item) {
    if (const KivAdNetworkRow* row = findAdNetwork(item)) return row->id;
    return std::nullopt;
}

// Items are neither trimmed nor dropped: "a,,b" gives "a", "" and "b", and an empty text gives one
// empty item, so the result is never an empty list.
std::vector<std::string> splitItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t begin = 0;
    for (;;) {
        std::size_t comma = text.find(',', begin);
        if (comma == std::string_view::npos) {
            items.emplace_back(text.substr(begin));
            return items;
        }
        items.emplace_back(text.substr(begin, comma - begin));
        begin = comma + 1;
    }
}

// partEmpty is true at the start and after each dot, which refuses a leading, doubled or trailing
// dot. "com.game_1" passes; "game" fails for want of a dot, "com..game" at its second dot and
// "com.game." at the end.
bool isPackageId(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    bool sawDot = false;
    bool partEmpty = true;
    for (char c : text) {
        if (c == '.') {
            if (partEmpty) return false;
            sawDot = true;
            partEmpty = true;
            continue;
        }
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
        partEmpty = false;
    }
    return sawDot && !partEmpty;
}

namespace {

KivAdConfiguration read(std::string_view xmlText) {
    KivAdConfiguration c;
    if (xmlText.empty()) return stop(std::move(c), KivAdConfigurationEnd::EmptyText, "empty answer");

    pugi::xml_document doc;
    // Decoded as UTF-8 whatever the XML declaration says. The default flags expand entities, keep
    // CDATA and drop whitespace-only text, so an element holding just blanks reads as empty.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return stop(std::move(c), KivAdConfigurationEnd::MalformedXml,
                    std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                        std::to_string(parsed.offset));
    // pugixml accepts several root elements without an error, while well-formed XML has exactly
    // one, so they are counted here.
    int topLevel = 0;
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_element) ++topLevel;
    if (topLevel != 1)
        return stop(std::move(c), KivAdConfigurationEnd::MalformedXml,
                    "not well-formed XML: " + std::to_string(topLevel) + " top-level elements");

    const Reader xml(doc);
    // These three are optional: an absent node leaves its field as it is and the reading goes on.
    c.submissionMode = xml.read("submissionMode");
    if (auto ids = xml.read("AdmobTestDevices")) c.ADMOBTESTIDS = splitItems(*ids);
    if (auto banner = xml.read("bannerPriorityPattern")) c.bannerPriorityPattern = splitItems(*banner);

    auto rate = xml.read("interstitialRateGameOver");
    if (!rate) return stop(std::move(c), KivAdConfigurationEnd::NoInterstitialRate, "interstitialRateGameOver missing");
    c.INTERSTITIALRATE = parseInteger(*rate);
    if (!c.INTERSTITIALRATE)
        return stop(std::move(c), KivAdConfigurationEnd::NoInterstitialRate,
                    "interstitialRateGameOver is not an integer: " + quoteForLog(*rate));
    // A rate out of range does not end the reading: -3 becomes 0, and the note quotes r, which
    // still holds the received number.
    if (const std::int32_t r = *c.INTERSTITIALRATE; r < 0 || r > kMaxInterstitialRate) {
        c.INTERSTITIALRATE = std::clamp(r, 0, kMaxInterstitialRate);
        c.rejected.push_back("interstitialRateGameOver " + std::to_string(r) + " is outside 0 to " +
                             std::to_string(kMaxInterstitialRate) + ", " + std::to_string(*c.INTERSTITIALRATE) +
                             " used");
    }

    c.interstitialPriority = priorityPattern(xml.read("interstitialPriorityPattern"));
    c.forcedVideoAdTemplate = xml.read("forcedVideoAdTemplate");
    c.videoPriority = priorityPattern(xml.read("videoPriorityPattern"));

    auto show = xml.read("showCrossPromo");
    if (!show) return stop(std::move(c), KivAdConfigurationEnd::NoShowCrossPromo, "showCrossPromo missing");
    // Compared as exact text, so "01" or " 1" counts as off. When off, the promotion nodes are not
    // looked at and may be missing.
    c.showCrossPromo = *show == "1";
    if (*c.showCrossPromo) {
        auto adType = xml.read("crossPromoAdType");
        if (!adType) return stop(std::move(c), KivAdConfigurationEnd::NoCrossPromoAdType, "crossPromoAdType missing");
        // Filled apart from c and moved in only after its nodes were found and checked, so an
        // early stop never leaves a half-filled game in c.
        KivCrossPromoGameConfig game;
        for (auto [node, field] :
             {std::pair{"crossPromoGameName", &game.Name}, std::pair{"crossPromoGameBundle", &game.Bundle},
              std::pair{"crossPromoGameIOSID", &game.appID}}) {
            auto text = xml.read(node);
            if (!text)
                return stop(std::move(c), KivAdConfigurationEnd::NoCrossPromoGame, std::string(node) + " missing");
            *field = std::move(*text);
        }
        auto consistent = xml.read("isConsistent");
        if (!consistent) return stop(std::move(c), KivAdConfigurationEnd::NoIsConsistent, "isConsistent missing");
        auto consistentValue = parseInteger(*consistent);
        if (!consistentValue)
            return stop(std::move(c), KivAdConfigurationEnd::NoIsConsistent,
                        "isConsistent is not an integer: " + quoteForLog(*consistent));
        // Parsed as a number, unlike showCrossPromo, so " 1 " and "+1" count as true; any other
        // integer gives false.
        c.local_isConsistent = *consistentValue == 1;
        // Set before the file names are read, so it stays even when one of them is missing.
        c.fetchedGameCrossPromoAdType = CrossPromoAdType::BannerBottom;
        for (auto [node, field] :
             {std::pair{"crossPromoBannerImageName", &game.ImageURL}, std::pair{"promoVideoName", &game.videoName}}) {
            auto text = xml.read(node);
            if (!text)
                return stop(std::move(c), KivAdConfigurationEnd::NoCrossPromoFiles, std::string(node) + " missing");
            *field = std::move(*text);
        }
        c.fetchedGameCrossPromoAdType = crossPromoAdTypeFromName(*adType);

        // An empty text is no promotion file (or link) and needs no note; any other text that
        // may not be used is blanked, so nothing is requested, stored or opened with it.
        auto check = [&](std::string& field, bool usable, const char* node, const char* rule) {
            if (usable || field.empty()) return;
            // The note must be built before the field is cleared, because it quotes the refused
            // text.
            c.rejected.push_back(std::string(node) + " is not " + rule + ", not used: " + quoteForLog(field));
            field.clear();
        };
        check(game.Bundle, isPackageId(game.Bundle), "crossPromoGameBundle", "a package id");
        check(game.ImageURL, engine::isPlainFileName(game.ImageURL), "crossPromoBannerImageName", "a plain file name");
        check(game.videoName, engine::isPlainFileName(game.videoName), "promoVideoName", "a plain file name");
        c.crossPromoGame = std::move(game);
    }
    c.startAdNetwork = true;
    c.end = KivAdConfigurationEnd::Complete;
    return c;
}

}  // namespace

KivAdConfiguration readAdConfiguration(std::string_view xmlText) {
    // The document reader throws only when memory runs out; that too ends as a broken answer.
    try {
        return read(xmlText);
    } catch (const std::exception& e) {
        // Starts from a new record, so unlike a stop inside read, nothing gathered before the
        // exception is kept.
        KivAdConfiguration c;
        c.end = KivAdConfigurationEnd::MalformedXml;
        c.endDetail = std::string("cannot read the answer: ") + e.what();
        return c;
    }
}

}  // namespace services
