#pragma once
// What tells a child an ad from the game: the "Ad" mark (a dark badge with the word, the same
// on every ad) and the ad's frame (a dark border with a dashed white line, which no art of
// the game has). Every in-game ad carries both: the full-screen cards, the banner strip and
// the promotion banner and video.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace services::sdk {

inline constexpr engine::Vec2 kAdMarkSize{92, 52};  // UI units at scale 1

// "AdMark" under `parent`, centred at `position` (its parent's units), drawn at `depth`.
engine::SceneObject& addAdMark(engine::Scene& scene, engine::SceneObject& parent, engine::Vec3 position, int depth);

// "AdFrame" under `parent`: the picture `art` (services/ad_frame_card, _banner, _video) of
// `size` at the parent's origin, drawn at `depth` (under the ad's own art).
engine::SceneObject& addAdFrame(engine::Scene& scene, engine::SceneObject& parent, const std::string& art,
                                engine::Vec2 size, int depth);

}  // namespace services::sdk
