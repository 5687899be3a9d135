/*
 * Builds the grown-ups' gate as one tree of objects: a root, a card under it, and on the card a
 * veil, a question, four answers and a close button. The gate component is given references to the
 * parts it works with, and the buttons call back into it by handler name. The root stays inactive
 * until those references and the seed are set. The veil's texture is made apart from the tree, so
 * other cards can use it too.
 */
#include "app/screens/ParentalGateBuilder.h"

#include <memory>
#include <string>

#include "app/screens/BakingScreenParts.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kDepth = game::ParentalGate::kDepth;

ui::Label& label(engine::Scene& scene, SceneObject& parent, const std::string& name, Vec3 position, Vec2 size,
                 float fontSize, int depth);

}  // namespace

// One dim colour stretched over any screen (a tiny texture: rasterising art at the size of the
// screen would cost more than the card).
engine::TexturePtr grownUpsBackdrop() {
    // Filled on the first call only; later calls hand out the same shared texture, so its pixels
    // must not be changed for one card alone.
    static const engine::TexturePtr dim = [] {
        auto t = std::make_shared<engine::Texture>(2, 2);
        // Each pass writes one pixel of four bytes, and the last, 170 of 255, leaves the veil
        // about two thirds opaque.
        for (std::size_t i = 0; i < t->pixels().size(); i += 4) {
            t->pixels()[i] = 0x2A;
            t->pixels()[i + 1] = 0x1F;
            t->pixels()[i + 2] = 0x4A;
            t->pixels()[i + 3] = 170;
        }
        t->name = "gate/backdrop";
        return t;
    }();
    return dim;
}

namespace {

ui::Label& label(engine::Scene& scene, SceneObject& parent, const std::string& name, Vec3 position, Vec2 size,
                 float fontSize, int depth) {
    auto& o = scene.createObject(name, &parent);
    o.transform.localPosition = position;
    auto& l = o.addComponent<ui::Label>("", fontSize);
    l.size = size;
    l.depth = depth;
    return l;
}

}  // namespace

game::ParentalGate& buildParentalGate(engine::Scene& scene, std::uint32_t seed) {
    auto& root = scene.createObject("ParentalGate");
    root.setActive(false);  // wakes with its card in place
    auto& gate = root.addComponent<game::ParentalGate>();
    gate.seed = seed;

    auto& card = scene.createObject("GateCard", &root);
    gate.card = card;

    auto& backdrop = parts::picture(scene, card, "GateBackdrop", "", {6000, 3000}, {}, kDepth);
    backdrop.getComponent<ui::Picture>()->texture = grownUpsBackdrop();
    backdrop.addComponent<ui::Button>();  // no binding: it only keeps the touches from the game

    auto& panel = parts::picture(scene, card, "GatePanel", "gate/card", {700, 520}, {}, kDepth + 1);
    auto& title = label(scene, panel, "GateTitle", {0, 198, 0}, {480, 60}, 40, kDepth + 2);
    title.setText("For grown-ups");
    title.bold = true;
    title.color = {1, 1, 1, 1};
    auto& question = label(scene, panel, "GateQuestion", {0, 35, 0}, {560, 140}, 104, kDepth + 2);
    question.bold = true;
    question.color = {0.36f, 0.2f, 0.62f, 1};
    gate.question = question;

    for (int i = 0; i < 4; ++i) {
        // The centres fall at -240, -80, 80 and 240; with buttons 150 wide that leaves gaps of 10
        // and keeps the row within the panel's 350 on either side.
        const Vec3 spot{-240.0f + 160.0f * static_cast<float>(i), -150, 0};
        auto& answer = parts::picture(scene, panel, "GateAnswer" + std::to_string(i + 1), "gate/answer", {150, 120},
                                      spot, kDepth + 3);
        auto& button = answer.addComponent<ui::Button>();
        button.normalPicture = "gate/answer";
        button.pressedPicture = "gate/answer_pressed";
        // The click carries the index from 0, the same one that fills answerButtons and
        // answerLabels below, while the object names count from 1.
        button.bind(gate, "AnswerClicked", engine::Arg{i});
        auto& number = label(scene, answer, "Number", {0, 4, 0}, {140, 100}, 60, kDepth + 4);
        number.bold = true;
        number.color = {1, 1, 1, 1};
        gate.answerButtons[static_cast<std::size_t>(i)] = answer;
        gate.answerLabels[static_cast<std::size_t>(i)] = number;
    }

    auto& close =
        parts::picture(scene, panel, "GateCloseBtn", "services/close_button", {84, 84}, {318, 228, 0}, kDepth + 5);
    close.addComponent<ui::Button>().bind(gate, "CloseClicked");

    scene.surviveLoads(root);
    root.setActive(true);
    return gate;
}

}  // namespace app
