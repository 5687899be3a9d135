/*
 * Scales an object through one request held on its component, which update advances by the frame's
 * game time. Starting a request overwrites every field of the last one, so requests do not queue.
 * After arrival the component stays enabled but idle until the next start.
 */
#include "engine/ui/ScaleTo.h"

#include "engine/core/Engine.h"

namespace ui {

namespace {
const TweenValue* find(const TweenArgs& args, const char* key) {
    auto it = args.find(key);
    return it == args.end() ? nullptr : &it->second;
}
// A key that is absent or holds another type gives the fallback.
float asFloat(const TweenValue* v, float fallback) {
    if (v)
        if (auto* f = std::get_if<float>(v)) return *f;
    return fallback;
}
}  // namespace

ScaleTo& ScaleTo::start(engine::SceneObject& object, const TweenArgs& args) {
    ScaleTo* s = object.getComponent<ScaleTo>();
    if (!s) s = &object.addComponent<ScaleTo>();
    const TweenValue* scale = find(args, "scale");
    // The std::get below relies on this check, since past it the value is a float or a Vec3. When
    // it fails, a request already running goes on unchanged.
    if (!scale || !(std::holds_alternative<float>(*scale) || std::holds_alternative<engine::Vec3>(*scale))) {
        object.scene().engine().log().warning("ScaleTo on '" + object.name + "': the request has no \"scale\"");
        return *s;
    }
    if (auto* f = std::get_if<float>(scale)) s->to = {*f, *f, *f};
    else s->to = std::get<engine::Vec3>(*scale);
    s->from = object.transform.localScale;
    s->time = asFloat(find(args, "time"), 1.0f);
    s->delay = asFloat(find(args, "delay"), 0.0f);
    s->ease = Ease::OutQuad;
    if (const TweenValue* e = find(args, "easetype")) {
        if (auto* kind = std::get_if<Ease>(e)) {
            s->ease = *kind;
        } else if (auto* name = std::get_if<std::string>(e)) {
            // An unknown name leaves the OutQuad set above.
            if (auto parsed = easeFromName(*name)) s->ease = *parsed;
            else object.scene().engine().log().warning("ScaleTo: unknown easetype \"" + *name + "\"");
        }
    }
    s->onComplete.clear();
    if (const TweenValue* c = find(args, "oncomplete"))
        if (auto* name = std::get_if<std::string>(c)) s->onComplete = *name;
    s->elapsed_ = 0;
    s->running_ = true;
    s->setEnabled(true);
    return *s;
}

bool ScaleTo::step(float dt) {
    if (!running_) return false;
    elapsed_ += dt;
    // elapsed_ includes the delay: with delay 0.5 and time 2, an elapsed 1.5 gives t = 0.5. A time
    // of zero or less is never divided by and arrives in the first step that reaches the delay.
    const float t = time > 0 ? (elapsed_ - delay) / time : (elapsed_ >= delay ? 1.0f : 0.0f);
    if (elapsed_ < delay) return false;
    if (t >= 1.0f) {
        object().transform.localScale = to;
        // Cleared before update sends the message, so a request started by the handler stays
        // running.
        running_ = false;
        return true;
    }
    object().transform.localScale = engine::lerp(from, to, ui::ease(ease, t));
    return false;
}

void ScaleTo::update() {
    if (step(engine().time().deltaTime) && !onComplete.empty()) {
        // The handler usually starts the next request on this same component.
        const std::string name = onComplete;
        object().sendMessage(name);
    }
}

}  // namespace ui
