// The decoration screen: three baked cupcakes standing on a plate on the counter, pink arrows
// bobbing over them, and on the right the item panel with its five tabs and a paged grid of
// items per tab. Next hides the controls, and the decorated scene becomes the picture on the
// eating canvas; Home and Rate us come up, and a tapping hand shows where to bite.
#include "app/screens/DecorationScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "engine/core/Engine.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UiSystem.h"
#include "game/decoration/Decoration.h"
#include "game/decoration/MyScrollViewVerticle.h"
#include "game/eating/CanvasSurface.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/FlavoredPicture.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using parts::button;
using parts::picture;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

namespace depth {
constexpr int plate = 10, cupcake = 20, cover = 21, icing = 22;  // toppings 23, add-ons 24 (ItemOnCupcake)
constexpr int arrow = 30, panel = 32, slot = 33, item = 34, tab = 35, pager = 35, controls = 60;
constexpr int canvas = 50, confetti = 70, pointers = 80, finalButtons = 90, celebration = 85, bakeAgain = 92;
constexpr int marks = 94, flash = 96;
}  // namespace depth

// The cupcakes: three in a row, standing on the plate.
constexpr Vec3 kCupcakesAt{-175, -118, 0};
constexpr float kCupcakeScale = 0.9f;
constexpr float kCupcakeSpacing = 226;  // in the row's own units
constexpr Vec3 kPlateAt{-175, -232, 0};
constexpr Vec2 kPlateSize{702, 180};

// The item panel on the right, its tabs on top, a window of three rows of two items.
constexpr Vec3 kPanelAt{338, -62, 0};
constexpr Vec2 kPanelSize{320, 496};
constexpr Vec2 kTabSize{66, 62};
constexpr float kTabsY = 248 + 27;  // on the panel's top edge
constexpr float kCellWidth = 122, kCellHeight = 114;
constexpr int kRowsPerPage = 3;
constexpr Vec2 kSlotSize{106, 106};
constexpr float kItemFit = 86;       // item pictures fit this square in a slot
constexpr Vec3 kScrollAt{0, 42, 0};  // in the panel
constexpr float kPagersY = -202;

struct Category {
    const char* grid;     // grid object name, also the tab's name without "Tab"
    const char* folder;   // picture folder
    const char* handler;  // Decoration operation of its item buttons
    const char* tab;      // tab picture
    int items;
};

constexpr Category kCategories[] = {
    {"Icings", "Icings/", "IcingsItemClicked", "decoration/tab_icings", 15},
    {"Covers", "Covers/", "CoversItemClicked", "decoration/tab_covers", 8},
    {"Adons", "Adons/", "AdonsItemClicked", "decoration/tab_adons", 11},
    {"Plates", "Plates/", "PlatesItemClicked", "decoration/tab_plates", 11},
    {"Toppings", "Toppings/", "ToppingsItemClicked", "decoration/tab_toppings", 9},
};

// An item picture's size inside a slot: its own aspect ratio, fitting kItemFit.
Vec2 fitted(engine::Engine& engine, const std::string& art) {
    const Vec2 native = engine.get<ui::Pictures>().nativeSize(art).value_or(Vec2{kItemFit, kItemFit});
    const float s = kItemFit / std::max(native.x, native.y);
    return {native.x * s, native.y * s};
}

// One tab's grid: a clipped window in the panel, the grid of item buttons paged by its
// pager, and the two pager arrows under it.
SceneObject& itemGrid(engine::Scene& scene, SceneObject& itemsPanel, game::Decoration& panel, const Category& c) {
    auto& root = scene.createObject(c.grid, &itemsPanel);
    auto& scroll = scene.createObject("Scroll", &root);
    scroll.transform.localPosition = kScrollAt;
    auto& region = scroll.addComponent<ui::ScrollView>();
    region.clipSize = {2 * kCellWidth + 14, kRowsPerPage * kCellHeight + 6};
    auto& gridObject = scene.createObject("Grid", &scroll);
    gridObject.transform.localPosition = {-kCellWidth / 2, (kRowsPerPage - 1) * kCellHeight / 2, 0};
    auto& grid = gridObject.addComponent<ui::Grid>();
    grid.arrangement = ui::Grid::Arrangement::Horizontal;
    grid.cellWidth = kCellWidth;
    grid.cellHeight = kCellHeight;
    grid.maxPerLine = 2;
    // Two items a row: the pager counts rows, one cell height each.
    auto& pager = gridObject.addComponent<game::MyScrollViewVerticle>();
    pager.elementsPerPage = kRowsPerPage;
    pager.noOfChild = (c.items + 1) / 2;

    for (int key = 1; key <= c.items; ++key) {
        const std::string name = std::to_string(key);
        auto& slot =
            button(scene, gridObject, name, "decoration/item_slot", kSlotSize, {}, depth::slot, panel, c.handler);
        const std::string art = std::string(c.folder) + name;
        picture(scene, slot, "Item", art, fitted(scene.engine(), art), {}, depth::item);
    }
    button(scene, root, "PrevPage", "ui/pager_prev", {62, 76}, {-70, kPagersY, 0}, depth::pager, pager, "PreviousPage");
    button(scene, root, "NextPage", "ui/pager_next", {62, 76}, {70, kPagersY, 0}, depth::pager, pager, "NextPage");
    return root;
}

SceneObject& cupcakeRow(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& row = scene.createObject("cupcakes", &panelObject);
    row.transform.localPosition = kCupcakesAt;
    row.transform.localScale = {kCupcakeScale, kCupcakeScale, 1};
    for (int i = 0; i < 3; ++i) {
        auto& cupcake = picture(scene, row, std::to_string(i), "decoration/cupcake_" + std::to_string(i + 1),
                                {220, 260}, {(static_cast<float>(i) - 1) * kCupcakeSpacing, 0, 0}, depth::cupcake);
        cupcake.addComponent<game::FlavoredPicture>();  // the cake in the chosen flavour's colour
        auto& hit = cupcake.addComponent<ui::BoxCollider>(Vec2{200, 250});
        hit.isTrigger = false;
        cupcake.addComponent<ui::Button>().bind(panel, "CupcakeItemClicked");
        auto& cover = picture(scene, cupcake, "Cover", "Covers/1", {220, 260}, {}, depth::cover);
        cover.setActive(false);
        auto& icing = picture(scene, cupcake, "Icing", "Icings/1", {220, 260}, {}, depth::icing);
        icing.setActive(false);
        panel.covers.emplace_back(&cover);
        panel.icings.emplace_back(&icing);
    }
    // The template of the add-on and topping copies: hidden; each copy settles on the selected
    // cupcake.
    auto& adon = picture(scene, panelObject, "AdonTxt", "Adons/1", {80, 80}, {}, depth::cupcake + 4);
    adon.addComponent<game::ItemOnCupcake>();
    adon.setActive(false);
    panel.adonTxt = &adon;
    panel.cupcakes = &row;
    return row;
}

SceneObject& cupcakeArrows(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& group = scene.createObject("Arrows", &panelObject);
    for (int i = 0; i < 3; ++i) {
        const Vec3 at = kCupcakesAt + Vec3{(static_cast<float>(i) - 1) * kCupcakeSpacing * kCupcakeScale, 178, 0};
        auto& arrow =
            picture(scene, group, "Arrow" + std::to_string(i), "decoration/pointer", {72, 85}, at, depth::arrow);
        arrow.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.5f,
                                                       .delay = 0.15f * static_cast<float>(i),
                                                       .ease = Ease::InOutSine,
                                                       .style = TweenStyle::PingPong},
                                              at, at + Vec3{0, -18, 0});
        panel.arrows.emplace_back(&arrow);
    }
    return group;
}

SceneObject& itemsPanel(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& items = scene.createObject("ItemsPanel", &panelObject);
    items.transform.localPosition = kPanelAt;
    parts::keepToEdge(items, {1, 0});
    picture(scene, items, "Board", "decoration/grid_panel", kPanelSize, {}, depth::panel);
    std::vector<SceneObject*> grids;
    for (const Category& c : kCategories) grids.push_back(&itemGrid(scene, items, panel, c));
    for (std::size_t i = 1; i < grids.size(); ++i) grids[i]->setActive(false);
    return items;
}

SceneObject& tabs(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel, SceneObject& items) {
    auto& row = scene.createObject("Tabs", &panelObject);
    row.transform.localPosition = {kPanelAt.x, kPanelAt.y + kTabsY, 0};
    parts::keepToEdge(row, {1, 0});
    for (std::size_t i = 0; i < std::size(kCategories); ++i) {
        const Category& c = kCategories[i];
        const std::string art = c.tab;
        auto& tab = picture(scene, row, std::string(c.grid) + "Tab", i == 0 ? art + "_on" : art, kTabSize,
                            {(static_cast<float>(i) - 2) * (kPanelSize.x / 5), 0, 0}, depth::tab);
        auto& grids = tab.addComponent<game::DecorationTab>();
        grids.normalPicture = art;
        grids.selectedPicture = art + "_on";
        for (const Category& other : kCategories) {
            SceneObject* grid = items.find(other.grid);
            if (&other == &c) grids.activeGrid = grid;
            else grids.otherGrids.emplace_back(grid);
        }
        tab.addComponent<ui::Button>().bind(panel, "ButtonsClicked").bind(grids, "Highlight");
    }
    return row;
}

SceneObject& confetti(engine::Scene& scene, SceneObject& panelObject, SceneObject& controls) {
    auto& o = scene.createObject("Confetti", &panelObject);
    ui::ParticleDef def = ui::ParticleDef::confetti();
    for (int i = 1; i <= 8; ++i) def.pictures.push_back("particles/confetti_" + std::to_string(i));
    def.colours = {{}};
    def.particleSize = 26;
    def.emitRadius = 120;
    def.destroyWhenDone = true;  // a spent copy goes away by itself
    o.addComponent<ui::ParticleEmitter>(def).depth = depth::confetti;
    o.addComponent<game::HiddenWithControls>().controls = &controls;
    o.setActive(false);
    return o;
}

// The eating canvas over the whole screen. While decorating it shows a transparent picture and
// paints nothing; the capture enables it and the hand-over gives it the decorated scene.
SceneObject& eatingCanvas(engine::Scene& scene, SceneObject& panelObject, SceneObject& pointers) {
    auto& canvas = scene.createObject("EatingCanvas", &panelObject);
    canvas.addComponent<game::CanvasCamera>();
    auto& surface = canvas.addComponent<game::CanvasSurface>();
    surface.material.name = "CanvasPaint";
    surface.material.textures["_MainTex"] = std::make_shared<engine::Texture>(1, 1);
    canvas.addComponent<ui::CanvasQuad>().depth = depth::canvas;
    auto& paint = canvas.addComponent<game::EatingPaint>();
    paint.paintLayerMask = 1u << surface.layer;
    paint.drawMode = game::DrawMode1::CustomBrush;
    paint.useCustomBrushAlpha = false;  // with additive colours off: each press bites out the brush
    paint.useAdditiveColors = false;
    paint.canvasSizeAdjust = {0, 0};  // the picture is the whole screen: the canvas covers all of it
    paint.customBrushes = {makeBiteBrush(scene.engine())};
    paint.popup = &pointers;
    paint.setEnabled(false);
    return canvas;
}

SceneObject& eatPointers(engine::Scene& scene, SceneObject& panelObject) {
    auto& group = scene.createObject("Pointers", &panelObject);
    group.addComponent<ui::TweenScale>(TweenDef{.duration = 0.35f, .ease = Ease::OutBack}, Vec3{0, 0, 1}, Vec3::one());
    // The fingertip (49, 20 of the 120 x 180 hand) rests on the middle cupcake's icing.
    const Vec3 tip = kCupcakesAt + Vec3{0, 50, 0};
    const Vec3 at = tip + Vec3{60 - 49, -(90 - 20), 0};
    auto& hand = picture(scene, group, "Pointer", "decoration/eat_pointer", {120, 180}, at, depth::pointers);
    hand.addComponent<ui::TweenPosition>(
        TweenDef{.duration = 0.45f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, at, at + Vec3{0, -22, 0});
    group.setActive(false);
    return group;
}

// The camera sits beside Rate us, kept to the top-right corner; its marks on its lower right.
constexpr Vec3 kCameraAt{290, 300, 0};
constexpr Vec3 kCameraMarkAt = kCameraAt + Vec3{40, -40, 0};

SceneObject& finalButtons(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& group = scene.createObject("FinalBtns", &panelObject);
    parts::keepToEdge(button(scene, group, "HomeBtn", "ui/button_home", {120, 120}, {-430, 300, 0}, depth::finalButtons,
                             panel, "HomeBtnClicked"),
                      {-1, 1});
    parts::keepToEdge(button(scene, group, "RateUsBtn", "ui/button_rate_us", {120, 120}, {430, 300, 0},
                             depth::finalButtons, panel, "RateUsBtnClicked"),
                      {1, 1});
    auto& camera = button(scene, group, "CameraBtn", "ui/button_camera", {120, 120}, kCameraAt, depth::finalButtons,
                          panel, "CameraBtnClicked");
    parts::keepToEdge(camera, {1, 1});
    camera.addComponent<ui::TweenScale>(TweenDef{.duration = 0.3f, .ease = Ease::OutBack, .enabled = false},
                                        Vec3{0.8f, 0.8f, 1}, Vec3::one());
    group.setActive(false);
    return group;
}

// What the camera shows after a press: a white flash and a green tick on the camera, or a red
// cross on it when nothing could be saved. Both fade by themselves.
void cameraMarks(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& saved = scene.createObject("SavedMark", &panelObject);
    auto& flash = picture(scene, saved, "Flash", "ui/flash", {3000, 3000}, {}, depth::flash);
    flash.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.45f, .ease = Ease::OutQuad}, 0.75f, 0.0f);
    auto& tick = picture(scene, saved, "Tick", "ui/badge_saved", {56, 56}, kCameraMarkAt, depth::marks);
    parts::keepToEdge(tick, {1, 1});
    tick.addComponent<ui::TweenScale>(TweenDef{.duration = 0.35f, .ease = Ease::OutBack}, Vec3{0.2f, 0.2f, 1},
                                      Vec3::one());
    tick.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.5f, .delay = 1.6f}, 1.0f, 0.0f);
    saved.setActive(false);
    panel.savedMark = &saved;

    auto& notSaved = scene.createObject("NotSavedMark", &panelObject);
    auto& cross = picture(scene, notSaved, "Cross", "ui/badge_not_saved", {56, 56}, kCameraMarkAt, depth::marks);
    parts::keepToEdge(cross, {1, 1});
    cross.addComponent<ui::TweenScale>(TweenDef{.duration = 0.35f, .ease = Ease::OutBack}, Vec3{0.2f, 0.2f, 1},
                                       Vec3::one());
    cross.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.5f, .delay = 2.5f}, 1.0f, 0.0f);
    notSaved.setActive(false);
    panel.notSavedMark = &notSaved;
}

// The end of the meal: stars and confetti rain over the plate, and the big bake-again button
// pops up on the right, where the item panel was, and pulses.
void endOfMeal(engine::Scene& scene, SceneObject& panelObject, game::Decoration& panel) {
    auto& party = scene.createObject("Celebration", &panelObject);
    party.transform.localPosition = kCupcakesAt + Vec3{0, 120, 0};
    const struct {
        const char* name;
        std::vector<std::string> pictures;
        float size;
        std::uint32_t seed;
    } bursts[] = {{"Stars", {"particles/star", "particles/sparkle"}, 44, 7},
                  {"Confetti",
                   {"particles/confetti_1", "particles/confetti_2", "particles/confetti_3", "particles/confetti_4",
                    "particles/confetti_5", "particles/confetti_6", "particles/confetti_7", "particles/confetti_8"},
                   28,
                   11}};
    for (const auto& b : bursts) {
        ui::ParticleDef def = ui::ParticleDef::confetti();
        def.pictures = b.pictures;
        def.colours = {{}};
        def.particleSize = b.size;
        def.burst = 40;
        def.rate = 40;
        def.emitDuration = 1.5f;
        def.speed = 520;
        def.directionSpread = 55;
        def.emitRadius = 160;
        def.seed = b.seed;
        scene.createObject(b.name, &party).addComponent<ui::ParticleEmitter>(def).depth = depth::celebration;
    }
    party.setActive(false);
    panel.celebration = &party;

    auto& again = button(scene, panelObject, "BakeAgainBtn", "ui/button_bake_again", {230, 230}, {322, -40, 0},
                         depth::bakeAgain, panel, "BakeAgainBtnClicked");
    parts::keepToEdge(again, {1, 0});
    again.addComponent<ui::TweenScale>(TweenDef{.duration = 0.5f, .ease = Ease::OutBack}, Vec3{0, 0, 1}, Vec3::one());
    again.addComponent<ui::TweenScale>(
        TweenDef{.duration = 0.6f, .delay = 0.5f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, Vec3::one(),
        Vec3{1.08f, 1.08f, 1});
    again.setActive(false);
    panel.bakeAgainBtn = &again;
}

}  // namespace

engine::TexturePtr makeBiteBrush(engine::Engine& engine) {
    const int side = static_cast<int>(std::lround(kBiteUnits * kBiteBrushPixelsPerUnit));
    auto brush = std::make_shared<engine::Texture>(1, 1);
    brush->name = "decoration/bite_brush";
    const std::optional<ui::RasterImage> art =
        engine.get<ui::Pictures>().rasterise("decoration/bite_brush", side, side);
    if (!art || art->width <= 0 || art->height <= 0) return brush;
    brush->resize(art->width, art->height);
    // The raster's row 0 is its top; a texture's row 0 is its bottom.
    const std::size_t row = static_cast<std::size_t>(art->width) * 4;
    for (int y = 0; y < art->height; ++y)
        std::copy_n(
            art->rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(art->height - 1 - y)), row,
            brush->pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    brush->markChanged();
    return brush;
}

SceneObject& buildDecorationScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel = parts::screen<game::Decoration>(scene, templates, "DecorationPanel",
                                                  screenBackground(game::GameState::Decoration));
    auto& panelObject = panel.object();

    auto& plate = picture(scene, panelObject, "PlateTxt", "Plates/1", kPlateSize, kPlateAt, depth::plate);
    panel.plateTxt = &plate;
    cupcakeRow(scene, panelObject, panel);
    auto& arrows = cupcakeArrows(scene, panelObject, panel);
    auto& items = itemsPanel(scene, panelObject, panel);
    auto& tabRow = tabs(scene, panelObject, panel, items);

    auto& del = button(scene, panelObject, "DeleteBtn", "ui/button_delete", {110, 110}, {-440, 300, 0}, depth::controls,
                       panel, "DeleteBtnClicked");
    parts::keepToEdge(del, {-1, 1});
    del.setActive(false);
    panel.deleteBtn = &del;
    auto& next = parts::nextButton(scene, panelObject, panel, {40, 300, 0}, {0, 1});
    next.setActive(true);
    auto& menu = buildButtonMenu(scene, panelObject);

    panel.confettiParticles = &confetti(scene, panelObject, next);
    auto& pointers = eatPointers(scene, panelObject);
    panel.pointers = &pointers;
    panel.mpaint = eatingCanvas(scene, panelObject, pointers).getComponent<game::EatingPaint>();
    panel.biteBrushPixelsPerUnit = kBiteBrushPixelsPerUnit;
    panel.finalBtns = &finalButtons(scene, panelObject, panel);
    cameraMarks(scene, panelObject, panel);
    endOfMeal(scene, panelObject, panel);
    panel.itemsToHide = {&tabRow, &items, &del, &next, &arrows, &menu};
    return panelObject;
}

}  // namespace app
