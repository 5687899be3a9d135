#pragma once
// Pieces of the cards a grown-up reads (the parents' corner, the privacy policy): the gate's
// style, a purple band over a white body on a dim veil, with purple word buttons.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"

namespace app::grownups {

inline constexpr engine::Color kInk{0.36f, 0.2f, 0.62f, 1};

// A label under `parent` at `position`.
ui::Label& label(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const std::string& text,
                 engine::Vec3 position, engine::Vec2 size, float fontSize, int depth);

// A purple button with a white word on it, bound to `handler` of `target`; returns the word's
// label (its parent is the button).
ui::Label& wordButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                      const std::string& word, engine::Vec3 position, engine::Vec2 size, engine::Component& target,
                      const char* handler, int depth);

struct Card {
    engine::SceneObject& panel;  // the card's body ("<name>Panel"), its title in the band
    ui::Picture& veil;           // "<name>Backdrop": size it to the drawing region every frame
};

// Under `parent`: an object `name` holding the dim veil (it takes every touch that misses the
// card) at `depth` and the 760 x 620 card titled `title` over it.
Card card(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const char* title, int depth);

}  // namespace app::grownups
