// Every screen on every shape of window, from a tablet held upright to a 21:9 phone: each
// control lies inside the window, and the screen's own art fills what lies outside the
// 1024 x 768 design area (no row or column there is one flat colour, as a bar or an empty band
// would be).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/decoration/Decoration.h"
#include "game/shell/GameNavigationController.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    int width, height;  // pixels
};

// 540 pixels on the short side keeps the drawing quick; the layout depends on the shape only.
constexpr Shape kShapes[] = {{"3x4", 540, 720},  {"9x16", 540, 960},    {"4x3", 720, 540},  {"16x10", 864, 540},
                             {"16x9", 960, 540}, {"19_5x9", 1170, 540}, {"21x9", 1260, 540}};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failure would print the bytes of the struct.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name << " (" << s.width << "x" << s.height << ")"; }

// Starts inside out, so the first point added sets all four sides. A box with no points, one
// point, or no width or height left after clipping counts as empty.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The object's touch shape, in UI units, cut to the scroll region it lies in.
Bounds touchBounds(const SceneObject& o) {
    Bounds b;
    // Widget corners are used when no active, touchable collider was found; with several colliders
    // the box covers them all.
    bool collider = false;
    for (ui::Collider* c : o.getComponents<ui::Collider>()) {
        if (!c->touchable || !c->isActiveAndEnabled()) continue;
        collider = true;
        const ui::WorldShape s = c->worldShape();
        if (s.kind == ui::WorldShape::Kind::Circle) {
            b.add(s.centre - Vec2{s.radius, s.radius});
            b.add(s.centre + Vec2{s.radius, s.radius});
            continue;
        }
        // Turns the four corners about the centre and keeps the upright box round them. With half
        // size (2, 1) and 90 degrees, corner (2, 1) lands on (-1, 2), so the box is 2 wide and 4
        // high.
        const float r = s.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        for (Vec2 k : {Vec2{-1, -1}, Vec2{-1, 1}, Vec2{1, 1}, Vec2{1, -1}}) {
            const Vec2 d{k.x * s.halfSize.x, k.y * s.halfSize.y};
            b.add(s.centre + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs});
        }
    }
    if (!collider)
        if (const auto* w = o.getComponent<ui::Widget>())
            for (Vec2 p : w->worldCorners()) b.add(p);
    // Cutting can turn the box inside out, which empty() then reports: a control from 50 to 80 in
    // a region from 0 to 40 gets x0 = 50 and x1 = 40.
    if (auto clip = ui::clipFor(o)) {
        b.x0 = std::max(b.x0, clip->min.x), b.y0 = std::max(b.y0, clip->min.y);
        b.x1 = std::min(b.x1, clip->max.x), b.y1 = std::min(b.y1, clip->max.y);
    }
    return b;
}

// Goes depth first, a parent before its children, and leaves out the object it starts from.
template <class F>
void forEachBelow(SceneObject& o, F&& f) {
    for (const auto& child : o.children()) {
        f(*child);
        forEachBelow(*child, f);
    }
}

class WindowShapes : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        const Shape s = GetParam();
        EngineSettings settings;
        settings.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets";
        engine = std::make_unique<Engine>(settings);
        engine->log().setEcho(false, false);
        auto p = std::make_unique<HeadlessPlatform>(s.width, s.height);
        // Ownership moves to the engine below; the raw pointer stays for captureScreen and is good
        // as long as the engine keeps the platform.
        platform = p.get();
        ASSERT_TRUE(platform->enableRendering()) << platform->renderError();
        engine->setPlatform(std::move(p));
        engine->loadScene([](Scene& scene) { app::buildGameScene(scene); });
        engine->runSeconds(1);
    }

    // Rows and columns wholly outside the design area that are one flat colour.
    std::vector<std::string> flatBands() {
        const auto frame = platform->captureScreen();
        EXPECT_TRUE(frame);
        // ASSERT macros need a void function, so a missing frame returns a line of its own, which
        // also fails the caller's comparison with an empty list.
        if (!frame) return {"no frame"};
        const ui::ScreenMapping m = engine->get<ui::UiSystem>().mapping();
        const Vec2 lo = m.uiToScreen({-ui::kDesignWidth / 2, -ui::kDesignHeight / 2});
        const Vec2 hi = m.uiToScreen({ui::kDesignWidth / 2, ui::kDesignHeight / 2});
        const auto pixel = [&](int x, int y) {
            const std::uint8_t* p = frame->rgba.data() + 4 * (static_cast<std::size_t>(y) * frame->width + x);
            return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
        };
        std::vector<std::string> flat;
        for (int y = 0; y < frame->height; ++y) {
            // Skips rows that touch the design area, even in part. With lo.y = 157.5 and hi.y =
            // 562.5, rows 157 to 562 are skipped, and rows 0 to 156 and 563 onwards must each hold
            // more than one colour.
            if (y + 1 > std::floor(lo.y) && y < std::ceil(hi.y)) continue;
            bool same = true;
            for (int x = 1; x < frame->width && same; ++x) same = pixel(x, y) == pixel(0, y);
            if (same) flat.push_back("row " + std::to_string(y));
        }
        for (int x = 0; x < frame->width; ++x) {
            if (x + 1 > std::floor(lo.x) && x < std::ceil(hi.x)) continue;
            bool same = true;
            for (int y = 1; y < frame->height && same; ++y) same = pixel(x, y) == pixel(x, 0);
            if (same) flat.push_back("column " + std::to_string(x));
        }
        return flat;
    }

    // The controls of the screen shown, its hidden ones (Next, Off, Delete, the final buttons,
    // the other tabs' items) shown as well, that reach outside the window.
    std::vector<std::string> controlsOutside(SceneObject& panel) {
        // Gathers each switched-off object from a hidden button up to the panel, since a button
        // shows only when its parents are on too. They are switched on after the walk, so the walk
        // sees the screen as it was. Nothing here switches them off again, so the flat bands have
        // to be looked at before this call.
        std::vector<SceneObject*> hidden;
        forEachBelow(panel, [&](SceneObject& o) {
            if (o.getComponent<ui::Button>() && !o.activeInHierarchy())
                for (SceneObject* up = &o; up && up != &panel; up = up->parent())
                    if (!up->activeSelf()) hidden.push_back(up);
        });
        for (SceneObject* o : hidden) o->setActive(true);
        engine->runFrames(1);
        const auto& ui = engine->get<ui::UiSystem>();
        // UI coordinates have their origin in the middle of the window; half a unit is left for
        // rounding.
        const float halfW = ui.width() / 2 + 0.5f, halfH = ui.height() / 2 + 0.5f;
        std::vector<std::string> outside;
        int controls = 0;
        forEachBelow(panel, [&](SceneObject& o) {
            if (!ui.takesTouches(o)) return;
            const Bounds b = touchBounds(o);
            if (b.empty()) return;  // scrolled out of its region
            ++controls;
            if (b.x0 < -halfW || b.x1 > halfW || b.y0 < -halfH || b.y1 > halfH) outside.push_back(o.name);
        });
        // Without this, a panel whose controls were all missed would pass with an empty list.
        EXPECT_GT(controls, 0) << panel.name << " has no controls";
        return outside;
    }

    game::BasePanel* push(game::GameState state) {
        auto* nav = game::GameNavigationController::Instance();
        nav->PushPanel(state);
        engine->runSeconds(1.5);
        return nav->shownPanel(state);
    }

    std::unique_ptr<Engine> engine;
    HeadlessPlatform* platform = nullptr;
};

TEST_P(WindowShapes, EveryScreensControlsAreInTheWindowAndItsArtReachesTheEdges) {
    using game::GameState;
    auto* nav = game::GameNavigationController::Instance();
    ASSERT_TRUE(nav);
    struct Visit {
        const char* name;
        GameState state;
    };
    // The menu is already shown after loading, so it is not pushed. Decoration and Eating share a
    // state: the second is the decoration panel after Next.
    for (Visit v :
         {Visit{"MainMenu", GameState::MainMenu}, Visit{"Mixing", GameState::Mixing},
          Visit{"Flavors", GameState::Flavors}, Visit{"Pouring", GameState::Pouring}, Visit{"Oven", GameState::Oven},
          Visit{"Decoration", GameState::Decoration}, Visit{"Eating", GameState::Decoration}}) {
        SCOPED_TRACE(v.name);
        game::BasePanel* panel = v.state == GameState::MainMenu ? nav->shownPanel(v.state) : push(v.state);
        ASSERT_TRUE(panel);
        if (std::string(v.name) == "Eating") {
            auto* decoration = dynamic_cast<game::Decoration*>(panel);
            ASSERT_TRUE(decoration);
            decoration->NextBtnClicked();
            engine->runSeconds(1);
        }
        EXPECT_EQ(flatBands(), std::vector<std::string>{});
        EXPECT_EQ(controlsOutside(panel->object()), std::vector<std::string>{});
    }
}

// gtest allows only letters, digits and underscores in these names, hence 19_5x9 for 19.5:9.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
