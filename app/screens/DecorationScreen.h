#pragma once
// Builder of the decoration and eating screen. Objects scripts and tests find by name:
// tabs "IcingsTab", "CoversTab", "AdonsTab", "PlatesTab", "ToppingsTab"; grids "Icings",
// "Covers", "Adons", "Plates", "Toppings" holding item buttons named by catalogue key ("7");
// the cupcakes "0", "1", "2" under the panel's child "cupcakes"; "DeleteBtn", "NextBtn",
// "HomeBtn", "RateUsBtn", "CameraBtn" (in "FinalBtns"), "BakeAgainBtn" (shown when the
// cupcakes are eaten), "Celebration", "SavedMark", "NotSavedMark"; in each grid the pager
// arrows "PrevPage" and "NextPage"; the canvas "EatingCanvas".
#include "engine/core/Scene.h"
#include "engine/media/Texture.h"

namespace app {

engine::SceneObject& buildDecorationScreen(engine::Scene& scene, engine::SceneObject& templates);

// A bite is 96 UI units across. Its brush is drawn at 4 pixels per unit, finer than any screen
// shows, and the canvas reads it scaled to the picture it bites into.
inline constexpr float kBiteUnits = 96;
inline constexpr float kBiteBrushPixelsPerUnit = 4;

// The bite brush (kBiteUnits across at kBiteBrushPixelsPerUnit), row 0 at the bottom; a blank
// 1 x 1 picture when the art is missing.
engine::TexturePtr makeBiteBrush(engine::Engine& engine);

}  // namespace app
