#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Engine.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

void HeadlessPlatform::pressKey(Key key) {
    queue({{Action::KeyDown, key}});
    queue({{Action::KeyUp, key}});
}

void HeadlessPlatform::tap(Vec2 position) {
    queue({{Action::MouseMove, Key::Back, position}, {Action::MouseDown, Key::Back, position}});
    queue({{Action::MouseUp, Key::Back, position}});
}

void HeadlessPlatform::pointerDown(Vec2 position) {
    queue({{Action::MouseMove, Key::Back, position}, {Action::MouseDown, Key::Back, position}});
}
void HeadlessPlatform::pointerMove(Vec2 position) { queue({{Action::MouseMove, Key::Back, position}}); }
void HeadlessPlatform::pointerUp() { queue({{Action::MouseUp}}); }

void HeadlessPlatform::beginFrame(Engine& engine) {
    Input& input = engine.input();
    input.setScreenSize(width_, height_);
    if (frames_.empty()) return;
    auto frame = std::move(frames_.front());
    frames_.pop_front();
    for (auto& a : frame) {
        switch (a.kind) {
            case Action::KeyDown: input.pressKey(a.key); break;
            case Action::KeyUp: input.releaseKey(a.key); break;
            case Action::MouseDown: input.pressMouse(0); break;
            case Action::MouseMove: input.setMousePosition(a.position); break;
            case Action::MouseUp: input.releaseMouse(0); break;
        }
    }
}

void HeadlessPlatform::endFrame(Engine& engine) {
    if (renderer_) renderer_(engine);
}

void HeadlessPlatform::openURL(const std::string& url) { openedURLs_.push_back(url); }

}  // namespace engine
