/*
 * Builds the two child objects that set an ad apart, a badge picture with a text label under it
 * and a plain frame picture, and returns each new object so the caller can adjust it further.
 */
#include "services/sdk/AdMarks.h"

#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"

namespace services::sdk {

engine::SceneObject& addAdMark(engine::Scene& scene, engine::SceneObject& parent, engine::Vec3 position, int depth) {
    auto& mark = scene.createObject("AdMark", &parent);
    mark.transform.localPosition = position;
    auto& badge = mark.addComponent<ui::Picture>("services/ad_mark");
    badge.size = kAdMarkSize;
    badge.depth = depth;
    // The word is a label, not part of the art: it reads the same at any size.
    auto& word = scene.createObject("Text", &mark).addComponent<ui::Label>("Ad", 34);
    word.size = kAdMarkSize;
    word.bold = true;
    word.color = {1, 1, 1, 1};
    // The mark takes up two depths: at depth 10 the badge has 10 and the word 11.
    word.depth = depth + 1;
    return mark;
}

engine::SceneObject& addAdFrame(engine::Scene& scene, engine::SceneObject& parent, const std::string& art,
                                engine::Vec2 size, int depth) {
    auto& frame = scene.createObject("AdFrame", &parent);
    auto& p = frame.addComponent<ui::Picture>(art);
    p.size = size;
    p.depth = depth;
    return frame;
}

}  // namespace services::sdk
