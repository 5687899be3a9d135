/*
 * Builds ready-made scene objects under a parent the caller gives: pictures, buttons, a
 * background, a pulsing next button and a confetti emitter. picture() is the base of the other
 * visible pieces, which add their components to what it returns. Each function hands back the
 * object so the caller can go on changing it. The next button and the confetti start inactive, so
 * they stay hidden until other code activates them.
 */
#include "app/screens/BakingScreenParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/RegionFill.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/TweenScale.h"

namespace app::parts {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

SceneObject& picture(engine::Scene& scene, SceneObject& parent, const std::string& name, const std::string& pictureName,
                     Vec2 size, Vec3 position, int depthValue) {
    auto& o = scene.createObject(name, &parent);
    o.transform.localPosition = position;
    auto& p = o.addComponent<ui::Picture>(pictureName);
    p.size = size;
    p.depth = depthValue;
    return o;
}

SceneObject& button(engine::Scene& scene, SceneObject& parent, const std::string& name, const std::string& pictureName,
                    Vec2 size, Vec3 position, int depthValue, engine::Component& target, const char* handler) {
    auto& o = picture(scene, parent, name, pictureName, size, position, depthValue);
    o.addComponent<ui::Button>().bind(target, handler);
    return o;
}

SceneObject& background(engine::Scene& scene, SceneObject& parent, const std::string& pictureName) {
    auto& o =
        picture(scene, parent, "Background", pictureName, {ui::kDesignWidth, ui::kDesignHeight}, {}, depth::background);
    o.addComponent<ui::RegionFill>();
    return o;
}

// Call it once the object has its position, which is read here. The distance from the design edge
// becomes the anchor's offset: with anchor x = 1, an object 100 units left of the right edge gets
// -100. The local position is used as it is, so a shift of the parent is not counted.
SceneObject& keepToEdge(SceneObject& object, Vec2 anchor) {
    const Vec3 at = object.transform.localPosition;
    const Vec2 designEdge{anchor.x * ui::kDesignWidth / 2, anchor.y * ui::kDesignHeight / 2};
    object.addComponent<ui::ScreenAnchor>(anchor, Vec2{at.x - designEdge.x, at.y - designEdge.y});
    return object;
}

SceneObject& nextButton(engine::Scene& scene, SceneObject& parent, engine::Component& panel, Vec3 position,
                        Vec2 anchor) {
    auto& o = picture(scene, parent, "NextBtn", "ui/next_big", {192, 132}, position, 60);
    keepToEdge(o, anchor);
    // Larger than the 192 by 132 picture by 18 units each way, so touches just beside it count
    // too.
    auto& hit = o.addComponent<ui::BoxCollider>(Vec2{210, 150});
    hit.isTrigger = false;
    // The handler is named by text, so renaming it in the panel means changing it here as well.
    o.addComponent<ui::Button>().bind(panel, "NextBtnClicked");
    // Swings between full size and 1.1 times that, so at its peak the picture is 192 * 1.1 = 211.2
    // units wide.
    o.addComponent<ui::TweenScale>(
        ui::TweenDef{.duration = 0.6f, .ease = ui::Ease::InOutSine, .style = ui::TweenStyle::PingPong}, Vec3::one(),
        Vec3{1.1f, 1.1f, 1});
    o.setActive(false);
    return o;
}

SceneObject& celebration(engine::Scene& scene, SceneObject& parent, Vec3 position) {
    auto& o = scene.createObject("Particles", &parent);
    o.transform.localPosition = position;
    ui::ParticleDef def = ui::ParticleDef::confetti();
    // Adds "particles/confetti_1" to "particles/confetti_8" after any pictures the preset already
    // lists.
    for (int i = 1; i <= 8; ++i) def.pictures.push_back("particles/confetti_" + std::to_string(i));
    def.colours = {{}};  // the pictures carry their own colours
    def.particleSize = 26;
    def.aspect = {1, 1};
    auto& emitter = o.addComponent<ui::ParticleEmitter>(def);
    emitter.depth = 70;
    o.setActive(false);
    return o;
}

SceneObject& panelObject(engine::Scene& scene, SceneObject& templates, const std::string& name) {
    return scene.createObject(name, &templates);
}

}  // namespace app::parts
