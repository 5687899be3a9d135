#include "services/sdk/AdCountdownRing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/Picture.h"

namespace services::sdk {

void AdCountdownRing::awake() {
    texture_ = std::make_shared<engine::Texture>(kPixels, kPixels);
    texture_->name = "KivAdCountdownRing";
    if (auto* p = object().getComponent<ui::Picture>()) p->texture = texture_;
    draw();
}

void AdCountdownRing::setRemaining(float fraction) {
    remaining_ = std::clamp(fraction, 0.0f, 1.0f);
    // A 128-pixel ring changes by less than a pixel along its edge under 1/256 of a turn.
    if (std::abs(remaining_ - drawn_) >= 1.0f / 256 || (remaining_ == 0) != (drawn_ == 0)) draw();
}

void AdCountdownRing::draw() {
    drawn_ = remaining_;
    auto& px = texture_->pixels();
    constexpr float kCentre = kPixels / 2.0f, kOuter = kPixels / 2.0f - 1, kInner = kOuter - 12;
    constexpr float kTurn = 6.2831853f;
    for (int y = 0; y < kPixels; ++y) {
        for (int x = 0; x < kPixels; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kCentre, dy = static_cast<float>(y) + 0.5f - kCentre;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Clockwise from twelve o'clock (rows go up), the part still to wait is drawn.
            float turn = std::atan2(dx, dy) / kTurn;
            if (turn < 0) turn += 1;
            const float edge = std::clamp(std::min(r - kInner, kOuter - r) + 0.5f, 0.0f, 1.0f);
            const bool waiting = turn < remaining_;
            std::uint8_t* p = &px[static_cast<std::size_t>(4 * (x + y * kPixels))];
            // The part still to wait in the ads' bright yellow, the part gone a faint dark track.
            p[0] = waiting ? 0xFF : 0x1F;
            p[1] = waiting ? 0xD9 : 0x24;
            p[2] = waiting ? 0x3D : 0x33;
            p[3] = static_cast<std::uint8_t>(edge * (waiting ? 255.0f : 90.0f));
        }
    }
    texture_->markChanged();
}

}  // namespace services::sdk
