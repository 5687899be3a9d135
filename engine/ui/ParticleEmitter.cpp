/*
 * Simulates particles in world units from a seeded generator. Enabling restarts the effect and
 * emits the burst; each update then moves the living particles, removes the expired ones and emits
 * new ones at the set rate. The emitter's transform is read only at emission.
 */
#include "engine/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace ui {

using engine::Color;
using engine::Vec2;

ParticleDef ParticleDef::confetti() {
    ParticleDef d;
    d.colours = {{1.0f, 0.49f, 0.71f, 1}, {1.0f, 0.85f, 0.24f, 1}, {0.42f, 0.8f, 0.47f, 1},
                 {0.3f, 0.59f, 1.0f, 1},  {0.65f, 0.42f, 1.0f, 1}, {1.0f, 0.62f, 0.26f, 1}};
    d.burst = 80;
    // The burst is the whole effect; the short emitDuration then ends emission so that the object
    // can be destroyed.
    d.rate = 0;
    d.emitDuration = 0.1f;
    d.lifetime = 2.2f;
    d.lifetimeSpread = 0.6f;
    d.speed = 650;
    d.speedSpread = 250;
    d.direction = 90;
    d.directionSpread = 55;
    d.gravity = {0, -700};
    d.spin = 0;
    d.spinSpread = 540;
    d.particleSize = 18;
    d.sizeSpread = 5;
    d.aspect = {1.0f, 0.55f};
    d.fadeOut = 0.6f;
    d.drag = 0.9f;
    d.destroyWhenDone = true;
    return d;
}

ParticleDef ParticleDef::sparkles() {
    ParticleDef d;
    d.colours = {{1, 1, 1, 1}, {1.0f, 0.93f, 0.55f, 1}, {1.0f, 0.8f, 0.9f, 1}};
    d.burst = 12;
    d.rate = 25;
    d.emitDuration = 1.5f;
    d.lifetime = 0.9f;
    d.lifetimeSpread = 0.3f;
    d.speed = 60;
    d.speedSpread = 40;
    // A spread of 180 either way covers the full circle, so direction has no visible effect.
    d.directionSpread = 180;
    d.gravity = {0, 0};
    d.spinSpread = 200;
    d.particleSize = 16;
    d.sizeSpread = 8;
    d.emitRadius = 120;
    d.fadeIn = 0.2f;
    d.fadeOut = 0.5f;
    d.destroyWhenDone = false;
    return d;
}

ParticleDef ParticleDef::batterStream(Color batter) {
    ParticleDef d;
    d.colours = {batter, {batter.r * 0.95f, batter.g * 0.92f, batter.b * 0.9f, 1}};
    d.burst = 0;
    // A steady stream: 90 a second with lives near 0.7 seconds keeps about 63 particles alive.
    d.rate = 90;
    d.emitDuration = 5.0f;
    d.lifetime = 0.7f;
    d.lifetimeSpread = 0.1f;
    d.speed = 40;
    d.speedSpread = 15;
    d.direction = -90;
    d.directionSpread = 6;
    d.gravity = {0, -900};
    d.spinSpread = 0;
    d.particleSize = 22;
    d.sizeSpread = 5;
    d.emitRadius = 8;
    d.fadeOut = 0.15f;
    return d;
}

// Takes the smaller of the two ramps, so a life shorter than both fades still starts and ends
// faint. With fadeIn 0.2, age 0.1 gives 0.5 at most.
float Particle::fade(const ParticleDef& def) const {
    float a = 1;
    if (def.fadeIn > 0 && age < def.fadeIn) a = std::min(a, age / def.fadeIn);
    const float left = lifetime - age;
    if (def.fadeOut > 0 && left < def.fadeOut) a = std::min(a, std::max(0.0f, left / def.fadeOut));
    return a;
}

float ParticleEmitter::random01() {
    // xorshift32: the same sequence on every platform and standard library.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::restart() {
    particles_.clear();
    // Xorshift never leaves state 0, so seed 0 is replaced by 1.
    rng_ = def.seed ? def.seed : 1u;
    emitTime_ = 0;
    emitCarry_ = 0;
    emitting_ = true;
    emit(def.burst);
}

void ParticleEmitter::emit(int count) {
    if (count <= 0) return;
    const auto& o = object();
    const Vec2 origin = o.worldPosition().xy();
    const float baseAngle = o.worldRotation();
    const engine::Vec3 scale = o.worldScale();
    const float sizeScale = std::max(std::abs(scale.x), std::abs(scale.y));
    // The order of the random draws is part of the result: adding or moving one changes the effect
    // for a given seed.
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The square root spreads starts evenly over the disc's area; without it they would crowd
        // the centre. A draw of 0.25 lands at half the radius.
        const float a = random01() * 6.2831853f, r = std::sqrt(random01()) * def.emitRadius * sizeScale;
        p.position = origin + Vec2{std::cos(a) * r, std::sin(a) * r};
        const float dir = (spread(def.direction, def.directionSpread) + baseAngle) * engine::kDegToRad;
        const float speed = spread(def.speed, def.speedSpread) * sizeScale;
        p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
        p.rotation = random01() * 360;
        p.spin = spread(def.spin, def.spinSpread);
        // The floor keeps a large spread from giving a zero or negative life.
        p.lifetime = std::max(0.05f, spread(def.lifetime, def.lifetimeSpread));
        p.size = std::max(1.0f, spread(def.particleSize, def.sizeSpread)) * sizeScale;
        // The modulo guards the index in case the float product rounds up to the size.
        p.colour = def.colours.empty()
                       ? Color{}
                       : def.colours[static_cast<std::size_t>(random01() * def.colours.size()) % def.colours.size()];
        p.picture =
            def.pictures.empty()
                ? -1
                : static_cast<int>(static_cast<std::size_t>(random01() * def.pictures.size()) % def.pictures.size());
        particles_.push_back(p);
    }
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity + def.gravity * dt;
        // Drag 0.9 over 0.1 seconds keeps 0.91 of the velocity. The floor at 0 stops a long step
        // from reversing it.
        if (def.drag > 0) p.velocity = p.velocity * std::max(0.0f, 1.0f - def.drag * dt);
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Removal comes before emission, so new particles first age and move in the next call.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) {
        const float before = emitTime_;
        emitTime_ += dt;
        // Emission is cut at emitDuration, so a long frame that passes the end doesn't emit extra
        // particles.
        const float until = def.loop ? emitTime_ : std::min(emitTime_, def.emitDuration);
        if (until > before) {
            emitCarry_ += def.rate * (until - before);
            // The fraction carries over: rate 25 with steps of 0.016 owes 0.4 each time, so the
            // third step emits one and keeps 0.2.
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            emit(n);
        }
        if (!def.loop && emitTime_ >= def.emitDuration) emitting_ = false;
    }
}

void ParticleEmitter::update() {
    simulate(engine().time().deltaTime);
    // Both tests are needed: between particles a slow emitter can be empty while still emitting.
    if (def.destroyWhenDone && !emitting_ && particles_.empty()) engine().scene().destroy(object());
}

}  // namespace ui
