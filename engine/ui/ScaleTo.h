#pragma once
// The scripted "scale to": scales an object to a scale over a time, then calls a named
// operation on it. The request is an argument table:
//   "scale"      Vec3, or a float for a uniform scale (required)
//   "time"       seconds, float (default 1)
//   "delay"      seconds, float (default 0)
//   "easetype"   an Ease, or its name as a string (see easeFromName); default OutQuad
//   "oncomplete" operation name, string: sent to the object (sendMessage) when it arrives
//
//   ui::TweenArgs ht{{"scale", bigScale}, {"time", 0.5f}, {"oncomplete", std::string("ToBigDone")},
//                    {"easetype", ui::Ease::Linear}};
//   ui::ScaleTo::start(object(), ht);
//
// It runs on game time on the ScaleTo component of the object (added on first use). A new
// request on the same object replaces the running one, from the scale the object has now.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ease.h"

namespace ui {

using TweenValue = std::variant<float, engine::Vec3, std::string, Ease>;
using TweenArgs = std::map<std::string, TweenValue>;

class ScaleTo : public engine::Behaviour<ScaleTo> {
public:
    // Starts scaling `object` as `args` asks. A table without "scale" is logged and ignored.
    static ScaleTo& start(engine::SceneObject& object, const TweenArgs& args);

    void update() override;

    engine::Vec3 from{}, to = engine::Vec3::one();
    float time = 1.0f, delay = 0.0f;
    Ease ease = Ease::OutQuad;
    std::string onComplete;

private:
    // Advances by `dt` of game time; true when it arrived in this step.
    bool step(float dt);
    float elapsed_ = 0.0f;
    bool running_ = false;
};

}  // namespace ui
