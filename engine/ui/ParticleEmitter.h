#pragma once
// A particle emitter: a widget that emits small pictures (or plain coloured quads when it has
// no pictures) from its object, each with a velocity, gravity, spin, fade and lifetime. The
// particles live in world UI units, so moving or tilting the emitter does not drag the ones
// already out. Random choices come from `seed`: every run with the same seed is the same.
//
// It starts emitting when it is enabled on an active object (showing a copy of a template
// plays the effect) and emits for `emitDuration` seconds (loop: for ever). With
// destroyWhenDone its object is destroyed once it has stopped emitting and the last particle
// is gone. Runs on game time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Widget.h"

namespace ui {

struct ParticleDef {
    std::vector<std::string> pictures;             // resource paths chosen at random; empty: quads
    std::vector<engine::Color> colours{{}};        // tints chosen at random
    int burst = 0;                                 // particles emitted at once when it starts
    float rate = 30;                               // particles per second while emitting
    float emitDuration = 1.0f;                     // seconds of emission
    bool loop = false;                             // emit for ever
    float lifetime = 2.0f, lifetimeSpread = 0.5f;  // seconds (+- spread)
    float speed = 300, speedSpread = 100;          // UI units per second
    float direction = 90, directionSpread = 30;    // degrees (90: up), relative to the emitter's rotation
    engine::Vec2 gravity{0, -600};                 // UI units per second squared
    float spin = 0, spinSpread = 180;              // degrees per second
    float particleSize = 20, sizeSpread = 6;       // UI units
    engine::Vec2 aspect{1, 1};                     // width and height factors of a particle
    float emitRadius = 0;                          // particles start within this radius
    float fadeIn = 0.0f, fadeOut = 0.5f;           // seconds at the start and end of a life
    float drag = 0;                                // velocity lost per second (fraction)
    std::uint32_t seed = 1;
    bool destroyWhenDone = false;

    // Ready-made effects.
    static ParticleDef confetti();
    static ParticleDef sparkles();
    static ParticleDef batterStream(engine::Color batter = {0.96f, 0.82f, 0.55f, 1});
};

struct Particle {
    engine::Vec2 position{}, velocity{};  // world UI units
    float rotation = 0, spin = 0;         // degrees, degrees per second
    float age = 0, lifetime = 1;
    float size = 10;
    engine::Color colour{};
    int picture = -1;  // index into def.pictures, -1: a quad
    // Alpha from the fades, 0..1.
    float fade(const ParticleDef& def) const;
};

class ParticleEmitter : public engine::Behaviour<ParticleEmitter, Widget> {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(ParticleDef def) : def(std::move(def)) {}

    ParticleDef def;

    // Starts over: clears the particles, reseeds, emits the burst.
    void restart();
    void stop() { emitting_ = false; }
    bool isEmitting() const { return emitting_; }
    // Advances the effect by `dt` seconds (update does this with the game time).
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override { restart(); }
    // Hidden, the effect ends: the next show starts it afresh.
    void onDisable() override {
        particles_.clear();
        emitting_ = false;
    }
    void update() override;

private:
    void emit(int count);
    float random01();
    float spread(float centre, float range) { return centre + (random01() * 2 - 1) * range; }
    std::vector<Particle> particles_;
    std::uint32_t rng_ = 1;
    float emitTime_ = 0;   // seconds emitted so far
    float emitCarry_ = 0;  // fraction of a particle owed
    bool emitting_ = false;
};

}  // namespace ui
