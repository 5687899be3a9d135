#pragma once
// The ring round an ad's close control while it counts down to being active: a full ring when
// the ad opens, shrinking clockwise to nothing when the close works. Drawn into a texture of
// its own, redrawn only when it has visibly changed.
#include "engine/core/Component.h"
#include "engine/media/Texture.h"

namespace services::sdk {

class AdCountdownRing : public engine::Behaviour<AdCountdownRing> {
public:
    // Needs a ui::Picture on its object; shows its texture there.
    void awake() override;
    // 1: the whole wait is ahead; 0: the close is active (nothing drawn). Clamped to 0..1.
    void setRemaining(float fraction);
    float remaining() const { return remaining_; }

    static constexpr int kPixels = 128;  // the texture's side

private:
    void draw();
    engine::TexturePtr texture_;
    float remaining_ = 1;
    float drawn_ = -1;  // the fraction in the texture
};

}  // namespace services::sdk
