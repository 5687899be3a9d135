/*
 * Checks how readAdConfiguration turns the server's XML answer into a KivAdConfiguration. Most
 * tests take the complete answer in kFullAnswer, leave out or replace single nodes through
 * answer(), and compare the fields, the end reason and the list of rejected values. Reading goes
 * in a fixed order and stops at the first required node that is missing or unusable, so the
 * optional fields show how far it came. Values that can be repaired are clamped, defaulted or
 * blanked instead, and the reading goes on. The last tests cover broken documents, XML details,
 * deep nesting, the server's own files and the splitting of lists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <set>

#include "services/KivAdConfiguration.h"

using namespace services;
using End = KivAdConfigurationEnd;
using Id = KivAdNetworkId;

namespace services {
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stand in the
// namespace of the enums. With them a failed comparison prints the name instead of a number.
void PrintTo(KivAdConfigurationEnd e, std::ostream* os) { *os << toString(e); }
void PrintTo(CrossPromoAdType t, std::ostream* os) { *os << toString(t); }
}  // namespace services

namespace {

// The nodes of a full answer, in the order the server writes them.
const std::vector<std::pair<std::string, std::string>> kFullAnswer = {
    {"submissionMode", "0"},
    {"AdmobTestDevices", "DEVICE-A,DEVICE-B"},
    {"bannerPriorityPattern", "KivVendelAds,KivIronSource"},
    {"interstitialRateGameOver", "3"},
    {"interstitialPriorityPattern", "KivVendelAds,KivIronSource"},
    {"forcedVideoAdTemplate", "none"},
    {"videoPriorityPattern", "KivIronSource,KivIronSource"},
    {"showCrossPromo", "1"},
    {"crossPromoAdType", "BannerTopRight"},
    {"crossPromoGameName", "Bubble Bath"},
    {"crossPromoGameBundle", "com.kiv.bubblebath"},
    {"crossPromoGameIOSID", "id1234567"},
    {"isConsistent", "0"},
    {"crossPromoBannerImageName", "bubblebath-banner.png"},
    {"promoVideoName", "bubblebath-promo.mp4"},
};

// The answer with some nodes left out and some texts replaced.
std::string answer(const std::set<std::string>& without = {}, const std::map<std::string, std::string>& replaced = {}) {
    // Texts go in without escaping, so a replacement may carry markup of its own, as the deep
    // nesting test does, but a bare ampersand would break the document. A name in both arguments
    // is left out, and a name that is not in kFullAnswer has no effect.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AdNetwork>\n";
    for (const auto& [name, text] : kFullAnswer) {
        if (without.count(name)) continue;
        auto it = replaced.find(name);
        xml += "  <" + name + ">" + (it == replaced.end() ? text : it->second) + "</" + name + ">\n";
    }
    return xml + "</AdNetwork>\n";
}

// The baseline for the tests below: since the untouched answer completes with nothing rejected, a
// different result there comes from the node that was changed.
TEST(AdConfigurationParser, AFullAnswerGivesEverySetting) {
    KivAdConfiguration c = readAdConfiguration(answer());
    EXPECT_EQ(c.end, End::Complete);
    EXPECT_EQ(c.endDetail, "");
    EXPECT_EQ(c.submissionMode, "0");
    EXPECT_EQ(c.ADMOBTESTIDS, (std::vector<std::string>{"DEVICE-A", "DEVICE-B"}));
    EXPECT_EQ(c.bannerPriorityPattern, (std::vector<std::string>{"KivVendelAds", "KivIronSource"}));
    EXPECT_EQ(c.INTERSTITIALRATE, 3);
    // Asserted, not just expected, because the next lines dereference the optional.
    ASSERT_TRUE(c.interstitialPriority);
    EXPECT_TRUE(c.interstitialPriority->fromNode);
    EXPECT_EQ(c.interstitialPriority->text, "KivVendelAds,KivIronSource");
    EXPECT_EQ(c.interstitialPriority->networks, (std::vector<Id>{Id::VendelAds, Id::IronSource}));
    EXPECT_EQ(c.forcedVideoAdTemplate, "none");
    ASSERT_TRUE(c.videoPriority);
    // A network named twice stays twice in the list; repeats are not merged.
    EXPECT_EQ(c.videoPriority->networks, (std::vector<Id>{Id::IronSource, Id::IronSource}));
    EXPECT_EQ(c.showCrossPromo, true);
    EXPECT_EQ(c.local_isConsistent, false);
    EXPECT_EQ(c.fetchedGameCrossPromoAdType, CrossPromoAdType::BannerTopRight);
    ASSERT_TRUE(c.crossPromoGame);
    EXPECT_EQ(c.crossPromoGame->Name, "Bubble Bath");
    EXPECT_EQ(c.crossPromoGame->Bundle, "com.kiv.bubblebath");
    EXPECT_EQ(c.crossPromoGame->appID, "id1234567");
    EXPECT_EQ(c.crossPromoGame->ImageURL, "bubblebath-banner.png");
    EXPECT_EQ(c.crossPromoGame->videoName, "bubblebath-promo.mp4");
    EXPECT_TRUE(c.startAdNetwork);
    EXPECT_TRUE(c.rejected.empty());
}

// Each node left out: how far the reading gets, and what it has read by then.
TEST(AdConfigurationParser, AMissingNodeEndsTheReadingWhereTheRoutineEnds) {
    // One missing node and the state expected after it. The three flags mark stages of the
    // reading, and each later stage implies the earlier ones: a game is read only after the
    // consistency flag, and that only after the rate.
    struct Case {
        std::string missing;
        End end;
        bool hasRate;         // steps before the cross-promotion were read
        bool hasConsistency;  // local_isConsistent and the BannerBottom placement were set
        bool hasGame;
    };
    // The rows follow the order of the answer, which is not quite the order of reading. Without
    // isConsistent neither the flag nor the placement is set, although crossPromoAdType is
    // present; without a file name both are set and only the game is missing.
    const std::vector<Case> cases = {
        {"submissionMode", End::Complete, true, true, true},
        {"AdmobTestDevices", End::Complete, true, true, true},
        {"bannerPriorityPattern", End::Complete, true, true, true},
        {"interstitialRateGameOver", End::NoInterstitialRate, false, false, false},
        {"interstitialPriorityPattern", End::Complete, true, true, true},
        {"forcedVideoAdTemplate", End::Complete, true, true, true},
        {"videoPriorityPattern", End::Complete, true, true, true},
        {"showCrossPromo", End::NoShowCrossPromo, true, false, false},
        {"crossPromoAdType", End::NoCrossPromoAdType, true, false, false},
        {"crossPromoGameName", End::NoCrossPromoGame, true, false, false},
        {"crossPromoGameBundle", End::NoCrossPromoGame, true, false, false},
        {"crossPromoGameIOSID", End::NoCrossPromoGame, true, false, false},
        {"isConsistent", End::NoIsConsistent, true, false, false},
        {"crossPromoBannerImageName", End::NoCrossPromoFiles, true, true, false},
        {"promoVideoName", End::NoCrossPromoFiles, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.missing);
        KivAdConfiguration c = readAdConfiguration(answer({k.missing}));
        EXPECT_EQ(c.end, k.end);
        // The networks may start only after a complete reading, even when the fields read so far
        // are usable.
        EXPECT_EQ(c.startAdNetwork, k.end == End::Complete);
        // An end detail is there exactly when the reading stopped early, and then it names the
        // node, which the next check relies on.
        EXPECT_EQ(c.end == End::Complete, c.endDetail.empty());
        if (k.end != End::Complete) {
            EXPECT_NE(c.endDetail.find(k.missing), std::string::npos) << c.endDetail;
        }
        // The steps before the rate are always read.
        EXPECT_EQ(c.ADMOBTESTIDS.has_value(), k.missing != "AdmobTestDevices");
        EXPECT_EQ(c.bannerPriorityPattern.has_value(), k.missing != "bannerPriorityPattern");
        EXPECT_EQ(c.INTERSTITIALRATE.has_value(), k.hasRate);
        // The rate decides here, not the pattern's own node: when only the pattern is missing, the
        // field still holds the default template.
        EXPECT_EQ(c.interstitialPriority.has_value(), k.hasRate);
        EXPECT_EQ(c.videoPriority.has_value(), k.hasRate);
        EXPECT_EQ(c.local_isConsistent.has_value(), k.hasConsistency);
        EXPECT_EQ(c.fetchedGameCrossPromoAdType.has_value(), k.hasConsistency);
        EXPECT_EQ(c.crossPromoGame.has_value(), k.hasGame);
    }
    // Ended at the file names: the placement was already reset to BannerBottom.
    EXPECT_EQ(readAdConfiguration(answer({"promoVideoName"})).fetchedGameCrossPromoAdType,
              CrossPromoAdType::BannerBottom);
    // A missing priority pattern gives the default template.
    KivAdConfiguration noLists = readAdConfiguration(answer({"interstitialPriorityPattern", "videoPriorityPattern"}));
    // The list has no text behind it, so there are no items, while the networks come from the
    // default template. The fromNode flag tells the two origins apart.
    for (const auto& p : {*noLists.interstitialPriority, *noLists.videoPriority}) {
        EXPECT_FALSE(p.fromNode);
        EXPECT_EQ(p.networks, defaultPriorityTemplate());
        EXPECT_TRUE(p.items.empty());
    }
}

// Two views of the same text are compared: items holds every piece as written, networks only the
// pieces that are known tokens, in the same order. For "KivIronSource,,KivVendelAds," that is four
// items, two of them empty, but two networks.
TEST(AdConfigurationParser, PriorityListsAreSplitOnTheCommaAloneAndKeepOnlyExactTokens) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
        std::vector<Id> networks;
    };
    const std::vector<Case> cases = {
        {"KivVendelAds,KivIronSource", {"KivVendelAds", "KivIronSource"}, {Id::VendelAds, Id::IronSource}},
        {"KivVendelAds, KivIronSource", {"KivVendelAds", " KivIronSource"}, {Id::VendelAds}},
        {"kivironsource,KIVVENDELADS", {"kivironsource", "KIVVENDELADS"}, {}},
        {"KivIronSource,,KivVendelAds,", {"KivIronSource", "", "KivVendelAds", ""}, {Id::IronSource, Id::VendelAds}},
        {"", {""}, {}},
        {"KivVendelAds", {"KivVendelAds"}, {Id::VendelAds}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        KivAdConfiguration c = readAdConfiguration(
            answer({}, {{"interstitialPriorityPattern", k.text}, {"bannerPriorityPattern", k.text}}));
        ASSERT_TRUE(c.interstitialPriority);
        EXPECT_TRUE(c.interstitialPriority->fromNode);
        EXPECT_EQ(c.interstitialPriority->items, k.items);
        EXPECT_EQ(c.interstitialPriority->networks, k.networks);
        // The banner pattern is kept as raw items without any filtering, so unknown names and
        // blanks are still in it.
        EXPECT_EQ(c.bannerPriorityPattern, k.items);
    }
    EXPECT_EQ(adNetworkFromToken("KivIronSource"), Id::IronSource);
    // One trailing space is enough to miss the token, which is why " KivIronSource" after a comma
    // and a space is dropped from the networks above.
    EXPECT_EQ(adNetworkFromToken("KivIronSource "), std::nullopt);
}

// White space around the digits and one leading sign are accepted; the whole of the rest must be
// digits and fit an int. So 2147483647 is read and 2147483648, one more, ends the reading.
TEST(AdConfigurationParser, NumbersAreDecimalIntegersAndAnythingElseEndsTheReading) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"3", 3},
        {" 3\n", 3},
        {"+7", 7},
        {"-1", -1},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"3.0", std::nullopt},
        {"3a", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"three", std::nullopt},
        {"3 3", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        KivAdConfiguration rate = readAdConfiguration(answer({}, {{"interstitialRateGameOver", text}}));
        // A number that parses may still be clamped: "-1" gives a rate of 0, and "2147483647"
        // gives kMaxInterstitialRate. Only text that is no number leaves the field empty.
        EXPECT_EQ(rate.INTERSTITIALRATE,
                  value ? std::optional<int>(std::clamp(*value, 0, services::kMaxInterstitialRate)) : std::nullopt);
        EXPECT_EQ(rate.end, value ? End::Complete : End::NoInterstitialRate);
        // The priority lists come after the rate, so a bad rate leaves them unset too, without
        // even the default template.
        EXPECT_EQ(rate.interstitialPriority.has_value(), value.has_value());

        // The same texts go through isConsistent, which is parsed by the same rules but not
        // clamped. Only the value 1 means true; 3, 7, -1 and 0 are valid numbers that mean false,
        // and the reading goes on.
        KivAdConfiguration consistent = readAdConfiguration(answer({}, {{"isConsistent", text}}));
        EXPECT_EQ(consistent.end, value ? End::Complete : End::NoIsConsistent);
        EXPECT_EQ(consistent.startAdNetwork, value.has_value());
        EXPECT_EQ(consistent.local_isConsistent, value ? std::optional<bool>(*value == 1) : std::nullopt);
    }
}

// A rate sets a gap of ten times as many seconds: one that would overflow that product, or a
// negative one, is clamped into 0 .. kMaxInterstitialRate with a line saying so.
TEST(AdConfigurationParser, RatesOutsideTheSaneRangeAreClampedWithALine) {
    const std::string max = std::to_string(services::kMaxInterstitialRate);
    // The value 214748365 is the smallest whose tenfold, 2147483650, no longer fits a 32-bit int.
    // The limit itself passes unchanged, and the number just above it is already clamped.
    const std::vector<std::pair<std::string, int>> cases = {
        {"5", 5},
        {"0", 0},
        {max, services::kMaxInterstitialRate},
        {"-5", 0},
        {std::to_string(services::kMaxInterstitialRate + 1), services::kMaxInterstitialRate},
        {"214748365", services::kMaxInterstitialRate},
        {"2147483647", services::kMaxInterstitialRate},
        {"-2147483648", 0},
    };
    for (const auto& [text, rate] : cases) {
        SCOPED_TRACE(text);
        KivAdConfiguration c = readAdConfiguration(answer({}, {{"interstitialRateGameOver", text}}));
        // Clamping is a repair, not a failure, so the reading still completes.
        EXPECT_EQ(c.end, End::Complete);
        EXPECT_EQ(c.INTERSTITIALRATE, rate);
        const std::string line =
            "interstitialRateGameOver " + text + " is outside 0 to " + max + ", " + std::to_string(rate) + " used";
        // The texts here are written just as std::to_string would write them, so a difference
        // means that the value was changed. A row such as "+5" would break this shortcut.
        const bool clamped = std::to_string(rate) != text;
        // Exactly one such line when clamped and none otherwise, so a repeated note fails as well.
        EXPECT_EQ(std::count(c.rejected.begin(), c.rejected.end(), line), clamped ? 1 : 0);
    }
}

// Unlike the numbers, showCrossPromo is compared as text: " 1" and "1 " count as off, though
// isConsistent would accept both as 1.
TEST(AdConfigurationParser, CrossPromotionIsOnOnlyForExactlyOneAndPlacementsMatchExactly) {
    for (std::string off : {"0", "true", "1 ", " 1", "yes", ""}) {
        SCOPED_TRACE(off);
        // With the promotion off its nodes are not needed.
        KivAdConfiguration c = readAdConfiguration(
            answer({"crossPromoAdType", "crossPromoGameName", "isConsistent"}, {{"showCrossPromo", off}}));
        EXPECT_EQ(c.end, End::Complete);
        EXPECT_EQ(c.showCrossPromo, false);
        EXPECT_FALSE(c.crossPromoGame);
        EXPECT_FALSE(c.local_isConsistent);
        // These stay unset rather than taking defaults, so a reader can tell a promotion that is
        // off from one that was read.
        EXPECT_FALSE(c.fetchedGameCrossPromoAdType);
        EXPECT_TRUE(c.startAdNetwork);
    }
    // The comparison respects case and spaces, and a name that matches nothing falls back to
    // BannerBottom without ending the reading. A number such as "9" is not taken as an index into
    // the enum.
    const std::vector<std::pair<std::string, CrossPromoAdType>> placements = {
        {"BannerTopLeft", CrossPromoAdType::BannerTopLeft},
        {"BannerTop", CrossPromoAdType::BannerTop},
        {"BannerTopRight", CrossPromoAdType::BannerTopRight},
        {"BannerLeft", CrossPromoAdType::BannerLeft},
        {"BannerCenter", CrossPromoAdType::BannerCenter},
        {"BannerRight", CrossPromoAdType::BannerRight},
        {"BannerBottomLeft", CrossPromoAdType::BannerBottomLeft},
        {"BannerBottom", CrossPromoAdType::BannerBottom},
        {"BannerBottomRight", CrossPromoAdType::BannerBottomRight},
        {"Video", CrossPromoAdType::Video},
        {"bannertopright", CrossPromoAdType::BannerBottom},
        {"video", CrossPromoAdType::BannerBottom},
        {" Video", CrossPromoAdType::BannerBottom},
        {"", CrossPromoAdType::BannerBottom},
        {"9", CrossPromoAdType::BannerBottom},
    };
    for (const auto& [name, type] : placements) {
        SCOPED_TRACE(name);
        KivAdConfiguration c = readAdConfiguration(answer({}, {{"crossPromoAdType", name}}));
        EXPECT_EQ(c.fetchedGameCrossPromoAdType, type);
        // Checks that toString gives the name back. The rows that fell back are left out, since
        // their text is not the name of the placement they got.
        if (type != CrossPromoAdType::BannerBottom || name == "BannerBottom") {
            EXPECT_STREQ(toString(type), name.c_str());
        }
    }
    EXPECT_EQ(readAdConfiguration(answer({}, {{"isConsistent", "1"}})).local_isConsistent, true);
    // A 2 is a valid number but not 1, so the flag is set to false instead of being left empty.
    EXPECT_EQ(readAdConfiguration(answer({}, {{"isConsistent", "2"}})).local_isConsistent, false);
}

// The promoted game's store id and file names come from outside: unusable ones are blanked and
// noted, and the rest of the configuration still applies.
TEST(AdConfigurationParser, UnusableBundlesAndFileNamesAreBlankedAndNoted) {
    // One replaced text and whether it survives; used is false where the value must come out
    // blank.
    struct Case {
        std::string node;
        std::string text;
        bool used;
    };
    // A bundle needs at least two parts joined by dots, with no empty part and no characters such
    // as spaces, ampersands or slashes. A file name must be a plain name: path separators, a
    // query, a percent escape, the names "." and "..", and a name of 129 characters are turned
    // down.
    const std::vector<Case> cases = {
        {"crossPromoGameBundle", "com.kiv.bubblebath", true},
        {"crossPromoGameBundle", "com.Kiv_2.bubble_bath3", true},
        {"crossPromoGameBundle", "bubblebath", false},
        {"crossPromoGameBundle", "com.kiv.bubble bath", false},
        {"crossPromoGameBundle", "com..kiv", false},
        {"crossPromoGameBundle", ".com.kiv", false},
        {"crossPromoGameBundle", "com.kiv.", false},
        {"crossPromoGameBundle", "com.kiv.bubblebath&referrer=x", false},
        {"crossPromoGameBundle", "market://details?id=com.x", false},
        {"crossPromoGameBundle", "com.kiv.bath\n", false},
        {"crossPromoBannerImageName", "banner_2-b.PNG", true},
        {"crossPromoBannerImageName", "../../secret.png", false},
        {"crossPromoBannerImageName", "..", false},
        {"crossPromoBannerImageName", "a/b.png", false},
        {"crossPromoBannerImageName", "b.png?x=1", false},
        {"crossPromoBannerImageName", std::string(129, 'p'), false},
        {"promoVideoName", "promo.mp4", true},
        {"promoVideoName", "../promo.mp4", false},
        {"promoVideoName", ".", false},
        {"promoVideoName", "/etc/passwd", false},
        {"promoVideoName", "promo%2F.mp4", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.node + " = " + k.text);
        KivAdConfiguration c = readAdConfiguration(answer({}, {{k.node, k.text}}));
        EXPECT_EQ(c.end, End::Complete);
        EXPECT_TRUE(c.startAdNetwork);
        ASSERT_TRUE(c.crossPromoGame);
        // All three branches are members of the same game, so the reference binds to the field
        // itself and makes no copy.
        const std::string& field = k.node == "crossPromoGameBundle"        ? c.crossPromoGame->Bundle
                                   : k.node == "crossPromoBannerImageName" ? c.crossPromoGame->ImageURL
                                                                           : c.crossPromoGame->videoName;
        // A refused value becomes an empty string; the game stays present with its other fields.
        EXPECT_EQ(field, k.used ? k.text : "");
        // The size is asserted because rejected[0] is read next. It also shows that one bad value
        // makes one note and the other nodes make none.
        ASSERT_EQ(c.rejected.size(), k.used ? 0u : 1u);
        if (!k.used) {
            EXPECT_NE(c.rejected[0].find(k.node), std::string::npos);
            // The row whose bundle ends in a line break is the one that puts this to the test: the
            // note must not carry the break over.
            EXPECT_EQ(c.rejected[0].find('\n'), std::string::npos);  // one log line
        }
    }
    // An empty name is no file to fetch, not a rejected one.
    KivAdConfiguration noVideo = readAdConfiguration(answer({}, {{"promoVideoName", ""}}));
    EXPECT_EQ(noVideo.crossPromoGame->videoName, "");
    EXPECT_TRUE(noVideo.rejected.empty());
}

// Text that is not well-formed is told apart from a well-formed document of another kind. The 502
// page leaves its hr element open and is malformed; the 404 page parses but has no rate, and so
// ends at the first required node. A root named adnetwork in lower case ends the same way, because
// its children are not looked at.
TEST(AdConfigurationParser, BrokenAnswersApplyNothing) {
    // The last text is given with its length, 11 + 1 + 12 = 24 characters, because without it the
    // string would stop at the zero character and hold only the opening tag.
    const std::vector<std::pair<std::string, End>> cases = {
        {"", End::EmptyText},
        {"   \n", End::MalformedXml},
        {"<AdNetwork><interstitialRateGameOver>3</interstitialRateGameOver>", End::MalformedXml},
        {answer().substr(0, answer().size() / 2), End::MalformedXml},
        {"<AdNetwork/><AdNetwork/>", End::MalformedXml},
        {"Internal Server Error", End::MalformedXml},
        {"<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head><body><hr><center>nginx</center>"
         "</body></html>",
         End::MalformedXml},
        {"<html><body><h1>404 Not Found</h1></body></html>", End::NoInterstitialRate},
        {"<adnetwork><interstitialRateGameOver>3</interstitialRateGameOver><showCrossPromo>0</showCrossPromo>"
         "</adnetwork>",
         End::NoInterstitialRate},
        {std::string("<AdNetwork>\0</AdNetwork>", 24), End::MalformedXml},
    };
    for (const auto& [text, end] : cases) {
        SCOPED_TRACE(text);
        KivAdConfiguration c = readAdConfiguration(text);
        EXPECT_EQ(c.end, end);
        EXPECT_FALSE(c.endDetail.empty());
        // One condition covers the optionals and the start flag, so a single field applied from a
        // broken answer fails the test.
        EXPECT_FALSE(c.ADMOBTESTIDS || c.bannerPriorityPattern || c.INTERSTITIALRATE || c.interstitialPriority ||
                     c.showCrossPromo || c.crossPromoGame || c.startAdNetwork);
    }
}

// Only children of the root count, so the nested 9 is passed over, and of the two direct rates the
// first, 4, wins over 5. The optional nodes are left out, which does not stop the reading.
TEST(AdConfigurationParser, TheFirstDirectChildCountsAndItsWholeTextIsRead) {
    const std::string xml =
        "<AdNetwork>"
        "<nested><interstitialRateGameOver>9</interstitialRateGameOver></nested>"
        "<interstitialRateGameOver>4</interstitialRateGameOver>"
        "<interstitialRateGameOver>5</interstitialRateGameOver>"
        "<showCrossPromo><![CDATA[1]]></showCrossPromo>"
        "<crossPromoAdType>Banner<!-- note -->Top</crossPromoAdType>"
        "<crossPromoGameName>Bubble &amp; <b>Bath</b></crossPromoGameName>"
        "<crossPromoGameBundle>com.kiv.bubblebath</crossPromoGameBundle>"
        "<crossPromoGameIOSID/>"
        "<isConsistent>1</isConsistent>"
        "<crossPromoBannerImageName>b.png</crossPromoBannerImageName>"
        "<promoVideoName></promoVideoName>"
        "</AdNetwork>";
    KivAdConfiguration c = readAdConfiguration(xml);
    EXPECT_EQ(c.end, End::Complete) << c.endDetail;
    EXPECT_EQ(c.INTERSTITIALRATE, 4);
    EXPECT_EQ(c.showCrossPromo, true);
    // The comment node splits the text in two; the pieces are joined to "BannerTop" before the
    // name is looked up.
    EXPECT_EQ(c.fetchedGameCrossPromoAdType, CrossPromoAdType::BannerTop);
    // The entity is decoded and the text of the inner element is included, while its tags are
    // dropped.
    EXPECT_EQ(c.crossPromoGame->Name, "Bubble & Bath");
    // An element that is present but empty gives an empty text and is not treated as missing.
    EXPECT_EQ(c.crossPromoGame->appID, "");
    EXPECT_EQ(c.local_isConsistent, true);
}

// An answer under the 256 KiB cap can nest some 40 000 elements deep; reading it must not
// recurse once per level.
TEST(AdConfigurationParser, DeepNestingIsReadWithoutRecursion) {
    const int depth = 40000;
    std::string nested;
    // The digit sits in the innermost element, so the rate can only come out as 5 if the text is
    // gathered through every level. One call per level could exhaust the stack.
    for (int i = 0; i < depth; ++i) nested += "<a>";
    nested += "5";
    for (int i = 0; i < depth; ++i) nested += "</a>";
    KivAdConfiguration c = readAdConfiguration(answer({}, {{"interstitialRateGameOver", nested}}));
    EXPECT_EQ(c.INTERSTITIALRATE, 5);
    EXPECT_EQ(c.end, End::Complete);
}

// Runs the configurations kept with the server through the same reader, so that an edit there
// which the game could not use fails here. CUPCAKE_SOURCE_DIR must be defined by the build.
TEST(AdConfigurationParser, TheServersConfigurationsReadCompletely) {
    for (const char* file : {"com.kiv.cupcakemaker.xml", "com.kiv.cupcakemaker.video.xml"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(CUPCAKE_SOURCE_DIR) + "/server/data/configurations/" + file);
        // Without this stop a missing file would be read as an empty text and reported as a parser
        // failure.
        ASSERT_TRUE(in) << "missing";
        std::string text{std::istreambuf_iterator<char>(in), {}};
        KivAdConfiguration c = readAdConfiguration(text);
        EXPECT_EQ(c.end, End::Complete) << c.endDetail;
        EXPECT_TRUE(c.rejected.empty());
        ASSERT_TRUE(c.crossPromoGame);
        EXPECT_EQ(c.crossPromoGame->Bundle, "com.kiv.bubblebath");
        // The parser accepts an empty file name without a note, so a complete reading does not
        // prove that there is something to show. The video placement needs the video's name, every
        // other one the image's.
        if (c.fetchedGameCrossPromoAdType == CrossPromoAdType::Video) EXPECT_FALSE(c.crossPromoGame->videoName.empty());
        else EXPECT_FALSE(c.crossPromoGame->ImageURL.empty());
    }
}

// There is always one item more than there are commas, so even an empty text gives one empty item
// and the result is never an empty list. Spaces stay part of the item.
TEST(AdConfigurationParser, SplitItemsKeepsEmptyItems) {
    EXPECT_EQ(splitItems(""), std::vector<std::string>{""});
    EXPECT_EQ(splitItems(","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(splitItems(" a ,b"), (std::vector<std::string>{" a ", "b"}));
}

}  // namespace
