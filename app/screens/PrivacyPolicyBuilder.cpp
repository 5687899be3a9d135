/*
 * Puts the privacy policy on a scrolling card. The builder makes the objects and hands the view
 * its card, veil, text holder and link button, along with a function that lays out the text. The
 * policy's words come in as that function's argument; it wraps them into lines, stacks one label
 * per line and returns how many there are.
 */
#include "app/screens/PrivacyPolicyBuilder.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/GrownUpsCards.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace app {

namespace {

using engine::SceneObject;

constexpr int kDepth = game::PrivacyPolicyView::kDepth;
constexpr std::size_t kCharsPerLine = 52;  // of the policy at its font size, in its window

// Breaks the policy's paragraphs into lines of at most kCharsPerLine characters, at spaces.
std::vector<std::string> wrapLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string paragraph;
    while (std::getline(in, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            // The extra 1 is the joining space: 46 characters and a word of 5 make 52 and stay
            // together, while a word of 6 starts a new line. A word over the limit is not split
            // and takes a line to itself.
            if (!line.empty() && line.size() + 1 + word.size() > kCharsPerLine) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);  // an empty paragraph is an empty line
    }
    return lines;
}

}  // namespace

game::PrivacyPolicyView& buildPrivacyPolicy(engine::Scene& scene) {
    auto& root = scene.createObject("PrivacyPolicy");
    root.setActive(false);  // wakes with its card in place
    auto& view = root.addComponent<game::PrivacyPolicyView>();

    auto& holder = scene.createObject("PrivacyCard", &root);
    view.card = holder;
    const grownups::Card card = grownups::card(scene, holder, "Privacy", "Privacy policy", kDepth);
    view.veil = card.veil;
    SceneObject& policy = card.panel;

    auto& lines = scene.createObject("PrivacyText", &policy);
    lines.transform.localPosition = {-30, 30, 0};
    auto& window = lines.addComponent<ui::ScrollView>();
    window.clipSize = {620, view.windowHeight};
    view.lines = lines;
    // Height and step are copied when the card is built, so later changes to the view's fields do
    // not reach this function.
    view.layOutText = [window = view.windowHeight, step = view.lineHeight](SceneObject& into, const std::string& text) {
        const auto wrapped = wrapLines(text);
        // Zero is the window's middle, so the first line sits half a step under the top edge: a
        // window of 400 with a step of 30 would give 185, then 155.
        const float top = window / 2 - step / 2;
        for (std::size_t i = 0; i < wrapped.size(); ++i) {
            const float y = top - step * static_cast<float>(i);
            auto& l = grownups::label(into.scene(), into, "Line" + std::to_string(i + 1), wrapped[i], {0, y, 0},
                                      {600, step}, 21, kDepth + 3);
            l.align = ui::TextAlign::Left;
            l.color = {0.25f, 0.22f, 0.3f, 1};
            l.bold = i == 0;
        }
        return static_cast<int>(wrapped.size());
    };
    grownups::wordButton(scene, policy, "PrivacyUpBtn", "\xE2\x96\xB2", {320, 110, 0}, {80, 80}, view, "UpClicked",
                         kDepth + 4);
    grownups::wordButton(scene, policy, "PrivacyDownBtn", "\xE2\x96\xBC", {320, -50, 0}, {80, 80}, view, "DownClicked",
                         kDepth + 4);
    auto& link = grownups::wordButton(scene, policy, "PrivacyLinkBtn", "The publisher's policy page", {0, -230, 0},
                                      {460, 70}, view, "LinkClicked", kDepth + 4);
    link.fontSize = 26;
    // wordButton returns the label, so the button object is looked up by name, which must match
    // the one given above.
    view.linkBtn = policy.find("PrivacyLinkBtn");
    auto& close =
        parts::picture(scene, policy, "PrivacyCloseBtn", "services/close_button", {84, 84}, {348, 268, 0}, kDepth + 5);
    close.addComponent<ui::Button>().bind(view, "CloseClicked");

    scene.surviveLoads(root);
    root.setActive(true);
    return view;
}

}  // namespace app
