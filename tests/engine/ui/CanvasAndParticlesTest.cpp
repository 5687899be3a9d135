// The canvas quad's texture coordinates under a screen point, and the particle emitter.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/ParticleEmitter.h"

namespace {

using engine::Vec2;

// Fixes the numbers that two UI components must give, on an engine and screen set up by the shared
// fixture. A canvas quad takes a screen point and the current UI mapping and returns a texture
// coordinate, or nothing for a point outside it; its place comes from a pixel rectangle in one
// test and from its object's transform in the other. The emitter tests step the engine through
// game time and read the list of live particles between steps, so the order of time scale changes
// and runs decides what each check sees.
class CanvasQuadTest : public uitest::UiTest {};

struct UvCase {
    int w, h;
    Vec2 pixel;
    // Empty when the pixel lies outside the quad.
    std::optional<Vec2> uv;
};

// Each coordinate is the pixel's share of the rectangle: {256, 576} on 1024 x 768 gives 256/1024 =
// 0.25 and 576/768 = 0.75. The far edges count as inside, so {1024, 768} gives {1, 1}, while one
// pixel beyond gives nothing.
TEST_F(CanvasQuadTest, FullScreenQuadGivesExactTextureCoordinates) {
    auto& o = engine_.scene().createObject("canvas");
    auto& quad = o.addComponent<ui::CanvasQuad>();
    const UvCase cases[] = {
        {1024, 768, {0, 0}, Vec2{0, 0}},
        {1024, 768, {512, 384}, Vec2{0.5f, 0.5f}},
        {1024, 768, {1024, 768}, Vec2{1, 1}},
        {1024, 768, {256, 576}, Vec2{0.25f, 0.75f}},
        {1920, 1080, {480, 270}, Vec2{0.25f, 0.25f}},
        {1920, 1080, {1921, 10}, std::nullopt},
        {768, 1024, {384, 1024}, Vec2{0.5f, 1}},
        {768, 1024, {10, -1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        screen(c.w, c.h);
        quad.screenRect = ui::PixelRect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
        const auto uv = quad.textureCoordAt(c.pixel, uiSystem().mapping());
        ASSERT_EQ(uv.has_value(), c.uv.has_value());
        if (!uv) continue;
        EXPECT_FLOAT_EQ(uv->x, c.uv->x);
        EXPECT_FLOAT_EQ(uv->y, c.uv->y);
    }

    // The eating canvas's quad: its far edges moved in by an adjustment of -32 pixels in x.
    screen(1920, 1080);
    // The rectangle is now 1888 wide, so its middle is 944, not 960, and 1900 falls outside it.
    quad.screenRect = ui::PixelRect{0, 0, 1920 - 32, 1080};
    auto uv = quad.textureCoordAt({944, 540}, uiSystem().mapping());
    ASSERT_TRUE(uv);
    EXPECT_FLOAT_EQ(uv->x, 0.5f);
    EXPECT_FALSE(quad.textureCoordAt({1900, 540}, uiSystem().mapping())) << "in the strip the quad leaves out";
}

// Without a screen rectangle the quad takes its size from the transform: 1 x 1 scaled to 1024 x
// 768 UI units about its centre. The point {256, -192} is then 0.5 + 256/1024 = 0.75 across and
// 0.5 - 192/768 = 0.25 in y, whatever the window's size or shape.
TEST_F(CanvasQuadTest, WidgetQuadFollowsItsTransformAtAnyWindowSize) {
    auto& o = engine_.scene().createObject("mpaint");
    auto& quad = o.addComponent<ui::CanvasQuad>();
    quad.size = {1, 1};
    o.transform.localScale = {1024, 768, 1};
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2048, 1536}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        screen(w, h);
        const auto& m = uiSystem().mapping();
        auto uv = quad.textureCoordAt(m.uiToScreen({256, -192}), m);
        ASSERT_TRUE(uv);
        EXPECT_NEAR(uv->x, 0.75f, 1e-5);
        EXPECT_NEAR(uv->y, 0.25f, 1e-5);
        const auto corners = quad.screenCorners(m);
        EXPECT_NEAR(corners[0].x, m.uiToScreen({-512, -384}).x, 1e-3);
    }
    o.transform.localRotation = 90;
    screen(1024, 768);
    // Undoing the quarter turn takes {-100, 0} to {0, 100} in the quad's own axes, so x stays in
    // the middle and y moves by 100 of the 768 units.
    auto uv = quad.textureCoordAt(uiSystem().uiToScreen({-100, 0}), uiSystem().mapping());
    ASSERT_TRUE(uv);
    EXPECT_NEAR(uv->x, 0.5f, 1e-5);
    EXPECT_NEAR(uv->y, 0.5f + 100.0f / 768, 1e-5) << "turned: screen left is texture up";
}

class ParticleTest : public uitest::UiTest {};

TEST_F(ParticleTest, SameSeedSameEffect) {
    auto run = [&](std::uint32_t seed) {
        auto& o = engine_.scene().createObject("fx");
        ui::ParticleDef def = ui::ParticleDef::confetti();
        def.seed = seed;
        // Keeps the emitter alive through the run, as its particles are read afterwards.
        def.destroyWhenDone = false;
        auto& e = o.addComponent<ui::ParticleEmitter>(def);
        EXPECT_EQ(e.particles().size(), 80u) << "the burst on start";
        engine_.runSeconds(0.5);
        // A copy, since the emitter that owns the list is destroyed next.
        auto out = e.particles();
        engine_.scene().destroy(o);
        engine_.runFrames(1);
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
    }
    EXPECT_NE(a[0].position, c[0].position);
}

// Follows one stream through 2.1 seconds of game time: half a second of emission, a pause, the end
// of emission at one second, then the last particles dying and the object going with them.
TEST_F(ParticleTest, StreamFallsFadesEndsAndCleansUp) {
    auto& bowl = engine_.scene().createObject("bowl");
    ui::ParticleDef def = ui::ParticleDef::batterStream();
    def.emitDuration = 1.0f;
    def.destroyWhenDone = true;
    // Equal lifetimes make particles die in the order they were born.
    def.lifetimeSpread = 0;
    auto& e = bowl.addComponent<ui::ParticleEmitter>(def);
    // Turns false once the object is destroyed, so it can be tested when the plain references no
    // longer can.
    engine::Ref<engine::SceneObject> ref(bowl);
    engine_.runSeconds(0.5);
    ASSERT_FALSE(e.particles().empty());
    EXPECT_NEAR(static_cast<float>(e.particles().size()), 0.5f * def.rate, 3) << "emits at its rate";
    // A particle may start up to the emit radius above the origin, which is the highest any may
    // be.
    for (const auto& p : e.particles()) EXPECT_LT(p.position.y, def.emitRadius + 0.01f) << "falls";
    const auto& oldest = e.particles().front();
    EXPECT_LT(oldest.position.y, -50);
    EXPECT_LT(oldest.velocity.y, -def.speed) << "gravity pulls it";
    EXPECT_LE(oldest.fade(def), 1.0f);
    engine_.setTimeScale(0);
    engine_.runSeconds(5);
    EXPECT_TRUE(ref) << "stopped with game time";
    engine_.setTimeScale(1);
    // Game time reaches 1.1 seconds here, as the paused five count for nothing; that is past the
    // emit duration of 1.
    engine_.runSeconds(0.6);
    EXPECT_FALSE(e.isEmitting());
    engine_.runSeconds(1.0);
    EXPECT_FALSE(ref) << "destroyed once the last particle is gone";

    // Fade times are in seconds, not shares of the lifetime: at age 0.25 the fade in is 0.25/0.5 =
    // half done, and at 1.75 of 2 the remaining 0.25 is half of the fade out.
    ui::Particle p;
    p.lifetime = 2;
    def.fadeIn = 0.5f;
    def.fadeOut = 0.5f;
    p.age = 0.25f;
    EXPECT_FLOAT_EQ(p.fade(def), 0.5f);
    p.age = 1.0f;
    EXPECT_FLOAT_EQ(p.fade(def), 1.0f);
    p.age = 1.75f;
    EXPECT_FLOAT_EQ(p.fade(def), 0.5f);
}

// No frame runs in this test, so the burst of 12 has to come from activating the copy itself. The
// template's own list must be empty at the end, although its emitter was added while it was still
// active.
TEST_F(ParticleTest, ShowingACopyOfATemplatePlaysIt) {
    auto& tmpl = engine_.scene().createObject("confettiParticles");
    tmpl.addComponent<ui::ParticleEmitter>(ui::ParticleDef::sparkles());
    tmpl.setActive(false);
    auto& copy = engine_.scene().instantiate(tmpl);
    EXPECT_TRUE(copy.getComponent<ui::ParticleEmitter>()->particles().empty());
    copy.setActive(true);
    EXPECT_EQ(copy.getComponent<ui::ParticleEmitter>()->particles().size(), 12u);
    EXPECT_TRUE(tmpl.getComponent<ui::ParticleEmitter>()->particles().empty());
}

}  // namespace
