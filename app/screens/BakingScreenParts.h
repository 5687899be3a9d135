#pragma once
// Pieces the screens are assembled from: pictures at a place and depth, the Next
// arrow, the celebration confetti and tween definitions. Positions are UI units (1024 x 768 on
// 4:3, origin at the centre, y up); everything important stays inside that design area, and
// the controls keep to the edges of the drawing region (keepToEdge).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Picture.h"

namespace app::parts {

// Drawing depths shared by the baking screens.
namespace depth {
inline constexpr int background = 0;
}  // namespace depth

// A child object showing `picture` at `size` (UI units), placed at `position` with `depthValue`.
engine::SceneObject& picture(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                             const std::string& picture, engine::Vec2 size, engine::Vec3 position, int depthValue);

// A picture (as picture() makes it) that is a button bound to `target`'s `handler` (which
// gets the button's object when it takes one).
engine::SceneObject& button(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                            const std::string& picture, engine::Vec2 size, engine::Vec3 position, int depthValue,
                            engine::Component& target, const char* handler);

// The screen's background: its art covers the whole drawing region, centred (ui::RegionFill).
engine::SceneObject& background(engine::Scene& scene, engine::SceneObject& parent, const std::string& picture);

// Keeps `object`, a child of a screen's panel placed in the 1024 x 768 design area, as far from
// the drawing region's point `anchor` (-1..1 on each axis, (1, -1) the bottom-right corner) as
// it lies from the design area's: a corner control stays in the visible corner on every shape
// of screen, and where it was designed on 4:3.
engine::SceneObject& keepToEdge(engine::SceneObject& object, engine::Vec2 anchor);

// Where the baking screens put their Next arrow: bottom right, above the ad banner strip.
inline constexpr engine::Vec3 kNextButtonPlace{400, -230, 0};

// The big green "NextBtn" arrow, pulsing gently, bound to `panel`'s "NextBtnClicked"; hidden.
// It keeps to `anchor` of the drawing region (the bottom-right corner unless told).
engine::SceneObject& nextButton(engine::Scene& scene, engine::SceneObject& parent, engine::Component& panel,
                                engine::Vec3 position, engine::Vec2 anchor = {1, -1});

// A confetti burst at `position`, hidden until the step is done (showing it plays it).
engine::SceneObject& celebration(engine::Scene& scene, engine::SceneObject& parent, engine::Vec3 position);

// The panel object of a screen, under `templates`.
engine::SceneObject& panelObject(engine::Scene& scene, engine::SceneObject& templates, const std::string& name);

// A screen's start: its panel object `name` under `templates`, carrying a new `Panel`
// component (returned; its object() is the screen's object) and the background `picture`.
template <class Panel>
Panel& screen(engine::Scene& scene, engine::SceneObject& templates, const std::string& name,
              const std::string& picture) {
    auto& o = panelObject(scene, templates, name);
    auto& panel = o.addComponent<Panel>();
    background(scene, o, picture);
    return panel;
}

}  // namespace app::parts
