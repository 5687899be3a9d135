/*
 * Makes the building blocks of a grown-ups' card: plain labels, word buttons and the card itself
 * with its veil. The word button and the card title are both built on the label helper, and each
 * piece stacks its own layers upward from the depth the caller gives.
 */
#include "app/screens/GrownUpsCards.h"

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ParentalGateBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenMapping.h"

namespace app::grownups {

ui::Label& label(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const std::string& text,
                 engine::Vec3 position, engine::Vec2 size, float fontSize, int depth) {
    auto& o = scene.createObject(name, &parent);
    o.transform.localPosition = position;
    auto& l = o.addComponent<ui::Label>(text, fontSize);
    l.size = size;
    l.depth = depth;
    return l;
}

ui::Label& wordButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                      const std::string& word, engine::Vec3 position, engine::Vec2 size, engine::Component& target,
                      const char* handler, int depth) {
    // Both the picture and the button's normal state name the same art, so the two must be changed
    // together.
    auto& o = parts::picture(scene, parent, name, "gate/answer", size, position, depth);
    auto& button = o.addComponent<ui::Button>();
    button.normalPicture = "gate/answer";
    button.pressedPicture = "gate/answer_pressed";
    button.bind(target, handler);
    // The word sits one depth above its button and is inset: a 200 x 80 button leaves it 184 x 70.
    auto& words = label(scene, o, "Word", word, {0, 3, 0}, {size.x - 16, size.y - 10}, 30, depth + 1);
    words.bold = true;
    words.color = {1, 1, 1, 1};
    return words;
}

Card card(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const char* title, int depth) {
    auto& holder = scene.createObject(name, &parent);
    auto& backdrop =
        parts::picture(scene, holder, name + "Backdrop", "", {ui::kDesignWidth, ui::kDesignHeight}, {}, depth);
    auto& veil = *backdrop.getComponent<ui::Picture>();
    // The picture was made with an empty art name, so the veil gets its texture here.
    veil.texture = grownUpsBackdrop();
    backdrop.addComponent<ui::Button>();  // no binding: it only keeps the touches from what lies under it
    auto& panel = parts::picture(scene, holder, name + "Panel", "gate/corner_card", {760, 620}, {}, depth + 1);
    // With depth 100 the veil is at 100, the panel at 101 and the title at 102; content on the
    // panel needs a depth above 101.
    auto& t = label(scene, panel, name + "Title", title, {0, 252, 0}, {560, 60}, 40, depth + 2);
    t.bold = true;
    t.color = {1, 1, 1, 1};
    return {panel, veil};
}

}  // namespace app::grownups
