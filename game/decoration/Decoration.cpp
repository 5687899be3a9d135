/*
 * Runs the decorating panel from choosing a cupcake to saving a picture of what is left of it. A
 * press on a cupcake sets `index`; item presses then change that cupcake's icing or cover, or add
 * a copy to `ingredients`, which ItemOnCupcake places by reading `index`. Next hides the controls
 * and captures the screen into `tex` and `edible`, and after a delay StartEating hands both to the
 * eating canvas. CupcakesEaten shows the ending, and the camera button saves the canvas. The
 * capture has to finish before StartEating, which otherwise has no picture to hand over.
 */
#include "game/decoration/Decoration.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AddChild.h"
#include "engine/ui/Coverage.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiSystem.h"
#include "game/gallery/GalleryStore.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {

void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

// The little sparkle of an item landing on a cupcake (or the plate going under them).
void playPutOn() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayDecorationSound();
}

void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

ui::Picture* pictureOf(const engine::Ref<engine::SceneObject>& object) {
    auto* o = object.get();
    return o ? o->getComponent<ui::Picture>() : nullptr;
}

// The whole name as a decimal number, or nothing ("1a", "", "+1" are not numbers).
std::optional<int> decimal(const std::string& name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    // Comparing `ptr` with `end` turns down trailing text such as "1a". A minus sign is accepted,
    // so "-1" gives -1 and the caller has to test the range.
    if (ec != std::errc() || ptr != end || name.empty()) return std::nullopt;
    return value;
}

// Shows `object` and plays its tweens (and its children's) from the beginning.
void replay(const engine::Ref<engine::SceneObject>& object) {
    engine::SceneObject* o = object.get();
    if (!o) return;
    o->setActive(true);
    for (ui::Tween* tween : o->getComponentsInChildren<ui::Tween>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

const ItemTable* table(ItemTable GameManager::*list) {
    GameManager* manager = GameManager::Instance();
    return manager ? &(manager->*list) : nullptr;
}

}  // namespace

// The strings are how methods are reached by name: invoke() below passes "StartEating" and
// "ShowPointers", so an entry renamed here must be renamed there too. The cast picks the
// one-argument ButtonsClicked out of its two overloads.
void Decoration::describe(engine::Operations<Decoration>& ops) {
    BasePanel::describe(ops);
    ops.add("ButtonsClicked", static_cast<void (Decoration::*)(engine::SceneObject&)>(&Decoration::ButtonsClicked));
    ops.add("CupcakeItemClicked", &Decoration::CupcakeItemClicked);
    ops.add("IcingsItemClicked", &Decoration::IcingsItemClicked);
    ops.add("CoversItemClicked", &Decoration::CoversItemClicked);
    ops.add("AdonsItemClicked", &Decoration::AdonsItemClicked);
    ops.add("PlatesItemClicked", &Decoration::PlatesItemClicked);
    ops.add("ToppingsItemClicked", &Decoration::ToppingsItemClicked);
    ops.add("DeleteBtnClicked", &Decoration::DeleteBtnClicked);
    ops.add("NextBtnClicked", &Decoration::NextBtnClicked);
    ops.add("HomeBtnClicked", &Decoration::HomeBtnClicked);
    ops.add("RateUsBtnClicked", &Decoration::RateUsBtnClicked);
    ops.add("ShowParticles", &Decoration::ShowParticles);
    ops.add("StartEating", &Decoration::StartEating);
    ops.add("ShowAd", &Decoration::ShowAd);
    ops.add("ShowPointers", &Decoration::ShowPointers);
    ops.add("CupcakesEaten", &Decoration::CupcakesEaten);
    ops.add("BakeAgainBtnClicked", &Decoration::BakeAgainBtnClicked);
    ops.add("CameraBtnClicked", &Decoration::CameraBtnClicked);
}

void Decoration::start() {
    publisher::logScreen("Screen_Decoration");
    publisher::hideCrossPromo();
    ingredients.clear();
}

// ---- tabs and selection ----

void Decoration::ButtonsClicked(engine::SceneObject& activeGrid, engine::SceneObject& grid1, engine::SceneObject& grid2,
                                engine::SceneObject& grid3, engine::SceneObject& grid4) {
    activeGrid.setActive(true);
    for (engine::SceneObject* g : {&grid1, &grid2, &grid3, &grid4}) g->setActive(false);
    const bool cupcakeTab = activeGrid.name == "Icings" || activeGrid.name == "Covers";
    for (int i = 0; i < 3; ++i) setArrowShown(i, cupcakeTab);
}

void Decoration::ButtonsClicked(engine::SceneObject& tab) {
    auto* grids = tab.getComponent<DecorationTab>();
    if (!grids || !grids->activeGrid || grids->otherGrids.size() != 4) {
        engine().log().warning("Decoration: tab '" + tab.name + "' does not name its grid and the four others");
        return;
    }
    // The references are checked before the first grid changes, so a tab with a lost grid leaves
    // the panel as it was rather than half switched.
    for (auto& g : grids->otherGrids)
        if (!g) {
            engine().log().warning("Decoration: a grid of tab '" + tab.name + "' is gone");
            return;
        }
    ButtonsClicked(*grids->activeGrid, *grids->otherGrids[0], *grids->otherGrids[1], *grids->otherGrids[2],
                   *grids->otherGrids[3]);
}

// The item's name is the cupcake's number, counted from 0. It must fit arrows, icings and covers
// alike: with three of each, "2" is taken and "3" is refused. A name that is no number is ignored
// without a warning.
void Decoration::CupcakeItemClicked(engine::SceneObject& item) {
    const std::optional<int> number = decimal(item.name);
    if (!number) return;
    // A number beyond the cupcakes the scene has would select a cupcake that is not there.
    if (*number < 0 || static_cast<std::size_t>(*number) >= arrows.size() ||
        static_cast<std::size_t>(*number) >= icings.size() || static_cast<std::size_t>(*number) >= covers.size()) {
        engine().log().warning("Decoration: no cupcake number " + item.name + "; the selection stays");
        return;
    }
    index = *number;
    setArrowShown(index, false);
}

void Decoration::setArrowShown(int number, bool shown) {
    if (number >= 0 && static_cast<std::size_t>(number) < arrows.size())
        setShown(arrows[static_cast<std::size_t>(number)], shown);
}

// ---- items ----

bool Decoration::lookUp(const ItemTable* items, const engine::SceneObject& item) const {
    // The click sounds before the lookup, so a press on an item that the list does not know is
    // still heard, though nothing else happens.
    playClick();
    return items && items->contains(item.name);
}

void Decoration::IcingsItemClicked(engine::SceneObject& item) {
    if (!lookUp(table(&GameManager::icingsList), item)) return;
    ShowParticles();
    playPutOn();
    setCupcakePart(icings, "Icings/" + item.name);
}

void Decoration::CoversItemClicked(engine::SceneObject& item) {
    if (!lookUp(table(&GameManager::coversList), item)) return;
    ShowParticles();
    playPutOn();
    setCupcakePart(covers, "Covers/" + item.name);
}

void Decoration::AdonsItemClicked(engine::SceneObject& item) {
    if (!lookUp(table(&GameManager::adonsList), item)) return;
    ShowParticles();
    playPutOn();
    addPicture("Adons/" + item.name);
}

void Decoration::ToppingsItemClicked(engine::SceneObject& item) {
    if (!lookUp(table(&GameManager::toppingsList), item)) return;
    ShowParticles();
    playPutOn();
    addPicture("Toppings/" + item.name);
}

void Decoration::PlatesItemClicked(engine::SceneObject& item) {
    if (!lookUp(table(&GameManager::platesList), item)) return;
    playPutOn();
    if (ui::Picture* plate = pictureOf(plateTxt)) plate->setPicture("Plates/" + item.name);
}

// Takes `icings` or `covers` and changes the entry at `index`, replacing its picture rather than
// stacking a new object. This is why Delete, which works on `ingredients`, does not undo an icing
// or a cover.
void Decoration::setCupcakePart(std::vector<engine::Ref<engine::SceneObject>>& parts, const std::string& picture) {
    if (index < 0 || static_cast<std::size_t>(index) >= parts.size()) return;
    const engine::Ref<engine::SceneObject>& part = parts[static_cast<std::size_t>(index)];
    if (ui::Picture* p = pictureOf(part)) p->setPicture(picture);
    setShown(part, true);
    setArrowShown(index, false);
}

void Decoration::addPicture(const std::string& picture) {
    ui::Picture* templatePicture = pictureOf(adonTxt);
    engine::SceneObject* parent = cupcakes.get();
    if (!templatePicture || !parent) {
        engine().log().warning("Decoration: no item template or no cupcakes to add '" + picture + "' to");
        return;
    }
    // The template itself is changed and resized before it is copied, so the copy starts with this
    // picture at its native size. ItemOnCupcake compares that height with `largeItemHeight`, so
    // the order matters.
    templatePicture->setPicture(picture);
    templatePicture->makeNativeSize();
    engine::SceneObject& copy = ui::addChild(*parent, *adonTxt);
    copy.setActive(true);
    ingredients.emplace_back(&copy);
    setShown(deleteBtn, true);
}

// Undoes additions newest first, which ItemOnCupcake's choice of spots relies on. The entry is
// popped even when its object is already gone, so a dead reference cannot block the ones before
// it.
void Decoration::DeleteBtnClicked() {
    playClick();
    if (ingredients.empty()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayDeleteSound();
    if (engine::SceneObject* last = ingredients.back().get()) engine().scene().destroy(*last);
    ingredients.pop_back();
}

void Decoration::ShowParticles() {
    engine::SceneObject* confetti = confettiParticles.get();
    if (!confetti) return;
    ui::addChild(object(), *confetti).setActive(true);
}

// ---- capture and eating ----

void Decoration::NextBtnClicked() {
    playClick();
    // The controls are hidden before the capture starts, as whatever still shows at the end of the
    // frame ends up in the picture. StartEating runs on a timer of its own and does not wait for
    // the routine, so `kStartEatingDelay` must outlast the capture.
    for (auto& o : itemsToHide) setShown(o, false);
    startRoutine(CaptureScreenshot());
    invoke("StartEating", kStartEatingDelay);
}

// Gives the canvas a height of 768 and keeps the region's shape: 960 x 640 has a ratio of about
// 0.667, which makes the scale 1152 x 768. Both arguments must be above zero.
engine::Vec3 Decoration::canvasScaleFor(float width, float height) { return {768.0f / (height / width), 768.0f, 1.0f}; }

engine::Routine Decoration::CaptureScreenshot() {
    co_await engine::endOfFrame();
    const ui::ScreenMapping region = engine().get<ui::UiSystem>().mapping();
    const float width = region.uiWidth();
    const float height = region.uiHeight();
    // The region is read whole at the screen's own resolution: a rectangle of width x height
    // pixels (its size in UI units) would cut the picture on any screen not 768 pixels high.
    if (std::optional<engine::ScreenPixels> screen = engine().platform().captureScreen();
        screen && screen->width > 0 && screen->height > 0 &&
        screen->rgba.size() == static_cast<std::size_t>(screen->width) * static_cast<std::size_t>(screen->height) * 4) {
        tex = std::make_shared<engine::Texture>();
        tex->adoptPixels(std::move(screen->rgba), screen->width, screen->height);
    } else {
        engine().log().warning("Decoration: the screen could not be read; the cupcake to eat is blank");
        tex = std::make_shared<engine::Texture>(region.pixelWidth, region.pixelHeight);
    }
    // Captured pixels for one UI unit, which StartEating needs to size the brush: a capture 1536
    // pixels high over a region of 768 units gives 2.
    capturedPixelsPerUnit = static_cast<float>(tex->height()) / height;
    tex->name = "DecoratedCupcakes";
    // The cupcakes' own shape, read while they are still shown: the share of it eaten ends
    // the meal, whatever the plate and the wall behind them.
    edible.clear();
    // The mask is made only when the capture has exactly the region's pixel size, since otherwise
    // it would not line up with the picture. In that case `edible` stays empty.
    if (engine::SceneObject* row = cupcakes.get();
        row && region.pixelWidth == tex->width() && region.pixelHeight == tex->height())
        edible = ui::coveredPixels(engine(), *row, region);
    if (EatingPaint* paint = mpaint.get()) {
        paint->object().transform.localScale = canvasScaleFor(width, height);
        paint->setEnabled(true);
    }
}

// Swaps the live cupcakes for their picture on the canvas. Without `tex` the picture is null and
// the canvas is left alone, but the final buttons, the ad and the pointers still follow, so the
// player is not stuck.
void Decoration::StartEating() {
    GameManager* manager = GameManager::Instance();
    // The game manager's copy shares the capture's pixels for as long as neither changes.
    engine::TexturePtr picture = tex ? std::make_shared<engine::Texture>(*tex) : nullptr;
    if (manager) {
        manager->cupcakes.reset();  // the last cupcake's picture goes before the new one is kept
        manager->cupcakes = picture;
    }
    EatingPaint* paint = mpaint.get();
    if (paint && picture) {
        if (CanvasSurface* surface = paint->surface()) surface->material.setTexture(paint->targetTexture, picture);
        paint->edibleArea = std::move(edible);  // a byte per screen pixel: handed over, not copied
        paint->eatenReceiver = &object();
        // The brush is read at the picture's resolution: a bite is as big against the cupcake
        // on a phone as on a 4K screen.
        if (biteBrushPixelsPerUnit > 0) paint->brushScale = capturedPixelsPerUnit / biteBrushPixelsPerUnit;
        // The picture and the brush scale have to be in place by now, as the brush is read at that
        // scale. With 2 captured pixels per unit and a `biteBrushPixelsPerUnit` of 0.5 it is 4; a
        // divisor of zero or less leaves the scale as it was.
        paint->InitializeEverything();
        paint->ReadCurrentCustomBrush();
    } else if (!paint) {
        engine().log().warning("Decoration: no eating canvas; the cupcake cannot be eaten");
    }
    setShown(finalBtns, true);
    if (engine::SceneObject* shown = object().find("cupcakes")) shown->setActive(false);
    publisher::showCrossPromo();
    ShowAd();
    invoke("ShowPointers", kPointersDelay);
}

void Decoration::ShowAd() { publisher::showInterstitialAd(true); }

void Decoration::ShowPointers() { setShown(pointers, true); }

void Decoration::HomeBtnClicked() {
    playClick();
    if (GameNavigationController* nav = GameNavigationController::Instance()) nav->PopMenuToState(GameState::MainMenu);
    else engine().log().error("Decoration: no navigation controller; Home goes nowhere");
}

void Decoration::RateUsBtnClicked() {
    playClick();
    engine().openURL(kRateUsURL);
}

// ---- the end of the meal and the keepsake ----

void Decoration::CupcakesEaten() {
    // A repeated report of the end passes without a second sound or restarted tweens.
    if (eaten) return;
    eaten = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCelebrationSound();
    setShown(celebration, true);
    replay(bakeAgainBtn);
}

void Decoration::BakeAgainBtnClicked() {
    playClick();
    GameNavigationController* nav = GameNavigationController::Instance();
    if (!nav) {
        engine().log().error("Decoration: no navigation controller; bake again goes nowhere");
        return;
    }
    // Reached only with a navigation controller, so a press that leads nowhere leaves the loop
    // playing. Popping to the main menu before pushing Mixing keeps finished panels from piling up
    // under the new round.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopInGameLoop();
    nav->PopMenuToState(GameState::MainMenu);
    nav->PushPanel(GameState::Mixing);
}

void Decoration::CameraBtnClicked() {
    playClick();
    EatingPaint* paint = mpaint.get();
    const std::filesystem::path& data = engine().settings().dataDir;
    std::string why = "no data folder";
    bool saved = false;
    if (paint && !data.empty()) {
        GalleryStore gallery(galleryFolderIn(data), &engine().log());
        // Saved from the canvas's own pixels where they are the picture: a screen-sized copy
        // less at the moment the game holds the most.
        if (const std::uint8_t* canvas = paint->outputPixels()) {
            saved = gallery.save(GalleryPicture{canvas, paint->texWidth, paint->texHeight}, &why);
        } else {
            engine::TexturePtr now = paint->GetCanvasAsTexture();
            saved = now && gallery.save(*now, &why);
        }
    } else if (!paint) {
        why = "no canvas";
    }
    SoundManager* sound = SoundManager::Instance();
    if (saved) {
        engine().log().info("Decoration: the picture is saved in the gallery");
        if (sound) sound->PlayCameraSound();
        // The opposite mark is hidden first, as an earlier press may have left it showing: a
        // failed save followed by a good one shows only `savedMark`.
        setShown(notSavedMark, false);
        replay(savedMark);
    } else {
        engine().log().warning("Decoration: the picture was not saved (" + why + "); the game goes on");
        if (sound) sound->PlayCameraFailedSound();
        setShown(savedMark, false);
        replay(notSavedMark);
    }
}

// ---- tabs ----

void DecorationTab::describe(engine::Operations<DecorationTab>& ops) {
    ops.add("Highlight", &DecorationTab::Highlight);
}

void DecorationTab::setSelected(bool selected) {
    const std::string& name = selected ? selectedPicture : normalPicture;
    if (name.empty()) return;
    if (auto* p = object().getComponent<ui::Picture>()) p->setPicture(name);
}

// Goes through the siblings and this tab alike and compares pointers, so no record of the previous
// choice is needed. Without a parent nothing changes.
void DecorationTab::Highlight() {
    if (engine::SceneObject* parent = object().parent())
        for (const auto& sibling : parent->children())
            if (auto* tab = sibling->getComponent<DecorationTab>()) tab->setSelected(tab == this);
}

// Works in one direction: the object follows its controls into hiding, and nothing here shows it
// again when they return. An empty `controls` reference has no effect.
void HiddenWithControls::lateUpdate() {
    if (const engine::SceneObject* c = controls.get(); c && !c->activeInHierarchy()) object().setActive(false);
}

// ---- copies on the cupcakes ----

void ItemOnCupcake::onEnable() {
    // Placing happens once, so hiding and showing the item later does not move it to whichever
    // cupcake is selected by then. The flag is set before the checks, so an item enabled without a
    // panel or cupcake is not placed on a later enable either.
    if (settled_) return;
    settled_ = true;
    engine::SceneObject& self = object();
    engine::SceneObject* parent = self.parent();
    auto* panel = parent ? ui::findInParents<Decoration>(*parent) : nullptr;
    if (!panel || !parent) return;
    engine::SceneObject* cupcake = parent->find(std::to_string(panel->index));
    if (!cupcake) return;
    auto* picture = self.getComponent<ui::Picture>();
    const bool topping = picture && picture->size.y >= largeItemHeight;
    // Add-ons sit on the icing's top; a second and third one on the same cupcake go to its sides.
    int sharing = 0;
    if (!topping)
        for (const auto& other : panel->ingredients)
            if (auto* o = other.get(); o && o != &self)
                if (auto* item = o->getComponent<ItemOnCupcake>();
                    item && item->cupcakeNumber == panel->index && !item->isTopping)
                    ++sharing;
    // `sharing` counts the add-ons already on this cupcake and so picks the spot: the third finds
    // 2 and goes to (48, 50), the sixth finds 5, and 5 % 5 puts it on the first spot again. As
    // Delete removes the newest first, the count leads back to the spot just freed. Toppings skip
    // the table and take the cupcake's own position.
    static constexpr engine::Vec3 kAdonSpots[] = {{0, 78, 0}, {-48, 50, 0}, {48, 50, 0}, {-24, 20, 0}, {24, 20, 0}};
    const engine::Vec3 spot = topping ? engine::Vec3{} : kAdonSpots[sharing % 5];
    self.transform.localPosition = cupcake->transform.localPosition + spot;
    // Later items read these two fields when they count the add-ons on their cupcake, so an item
    // that returned early above must not be counted.
    cupcakeNumber = panel->index;
    isTopping = topping;
    if (picture)
        if (auto* base = cupcake->getComponent<ui::Widget>())
            picture->depth = base->depth + (topping ? toppingDepthOffset : adonDepthOffset);
}

}  // namespace game
