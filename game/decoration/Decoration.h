#pragma once
// The decoration screen: three baked cupcakes and five tabs of item buttons (icings, covers,
// add-ons, plates, toppings). Icings and covers go on the selected cupcake and replace what it
// had; add-ons and toppings are stacked as copies of one template picture that Delete takes
// off again, last first; the plate is one picture for the whole scene. Next hides the
// controls, captures the drawn frame at its end and hands the picture to the eating canvas,
// on which every tap takes a bite.
//
// Phases, one way: decorating (until Next) -> capturing (the frame of Next) -> eating (from
// 0.1 s after Next: the canvas shows the picture, the final buttons are up, 3 s later the
// pointers) -> eaten (most of the cupcakes gone: a celebration and the big bake-again
// button; eating goes on). The screen is left through Home or the final buttons. The camera
// among the final buttons saves the canvas as it is into the gallery, at any time of eating.
//
// Item buttons are named by catalogue key ("7"), cupcake objects by number ("0" .. "2"); a
// name that is neither applies or selects nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/Texture.h"
#include "game/decoration/catalogue/ItemTable.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/BasePanel.h"

namespace game {

class Decoration : public engine::Behaviour<Decoration, BasePanel> {
public:
    static void describe(engine::Operations<Decoration>& ops);

    static constexpr float kStartEatingDelay = 0.1f;
    static constexpr float kPointersDelay = 3.0f;
    static constexpr const char* kRateUsURL = "market://details?id=com.fennickworks.bakorilo";

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> cupcakes;                  // parent of the add-on and topping copies
    engine::Ref<engine::SceneObject> plateTxt;                  // the plate picture
    engine::Ref<engine::SceneObject> adonTxt;                   // template of the add-on and topping copies
    std::vector<engine::Ref<engine::SceneObject>> covers;       // per cupcake number
    std::vector<engine::Ref<engine::SceneObject>> icings;       // per cupcake number
    engine::Ref<engine::SceneObject> finalBtns;                 // shown when eating starts
    engine::Ref<engine::SceneObject> deleteBtn;                 // shown with the first add-on or topping
    std::vector<engine::Ref<engine::SceneObject>> itemsToHide;  // kept out of the captured picture
    engine::Ref<EatingPaint> mpaint;                            // the eating canvas; disabled until the capture
    engine::Ref<engine::SceneObject> confettiParticles;         // confetti template
    std::vector<engine::Ref<engine::SceneObject>> arrows;       // pointer arrow per cupcake number
    engine::Ref<engine::SceneObject> pointers;                  // shown 3 s after eating starts
    engine::Ref<engine::SceneObject> bakeAgainBtn;              // shown when the cupcakes are eaten
    engine::Ref<engine::SceneObject> celebration;               // stars and confetti, shown (played) then too
    engine::Ref<engine::SceneObject> savedMark;                 // shown a moment after a picture was saved
    engine::Ref<engine::SceneObject> notSavedMark;              // shown a moment when nothing could be saved
    float biteBrushPixelsPerUnit = 1;                           // the resolution mpaint's brushes are drawn for

    // ---- run-time state ----
    int index = 0;                                              // the selected cupcake
    std::vector<engine::Ref<engine::SceneObject>> ingredients;  // add-on and topping copies, oldest first
    engine::TexturePtr tex;                                     // the captured picture
    std::vector<std::uint8_t> edible;                           // per pixel of `tex`: 1 where the cupcakes are
    bool eaten = false;                                         // the celebration came
    float capturedPixelsPerUnit = 1;                            // its pixels per UI unit

    Decoration() { state = GameState::Decoration; }

    void start() override;

    // Shows `activeGrid` and hides the other four; the cupcake arrows show only with the
    // icings and covers grids. Bound through a DecorationTab ("ButtonsClicked" with the tab).
    void ButtonsClicked(engine::SceneObject& activeGrid, engine::SceneObject& grid1, engine::SceneObject& grid2,
                        engine::SceneObject& grid3, engine::SceneObject& grid4);
    void ButtonsClicked(engine::SceneObject& tab);
    void CupcakeItemClicked(engine::SceneObject& item);
    void IcingsItemClicked(engine::SceneObject& item);
    void CoversItemClicked(engine::SceneObject& item);
    void AdonsItemClicked(engine::SceneObject& item);
    void PlatesItemClicked(engine::SceneObject& item);
    void ToppingsItemClicked(engine::SceneObject& item);
    void DeleteBtnClicked();
    void NextBtnClicked();
    void HomeBtnClicked();
    void RateUsBtnClicked();
    // Told by the canvas when most of the cupcakes are gone: the celebration sound, stars and
    // confetti, and the bake-again button. Once per screen.
    void CupcakesEaten();
    // A new game from the mixing screen (over the main menu, as Play starts one).
    void BakeAgainBtnClicked();
    // Saves the canvas as it is now into the gallery of the data folder; the camera sound and
    // the saved mark, or the not-saved mark when it cannot (the game plays on either way).
    void CameraBtnClicked();

    // Internal steps, public for the delayed calls and tests.
    void ShowParticles();
    engine::Routine CaptureScreenshot();
    void StartEating();
    void ShowAd();
    void ShowPointers();

    // The canvas scale for a drawing region of width x height UI units: 768 high, the
    // region's aspect ratio kept.
    static engine::Vec3 canvasScaleFor(float width, float height);

private:
    // The catalogue entry of the clicked button's name in `table` exists; plays the click first.
    bool lookUp(const ItemTable* table, const engine::SceneObject& item) const;
    void setCupcakePart(std::vector<engine::Ref<engine::SceneObject>>& parts, const std::string& picture);
    void addPicture(const std::string& picture);
    void setArrowShown(int number, bool shown);
};

// On each tab button: the grid it opens and the four it closes, for Decoration's
// ButtonsClicked; and the tab's own pictures, the selected one while its grid is open.
class DecorationTab : public engine::Behaviour<DecorationTab> {
public:
    static void describe(engine::Operations<DecorationTab>& ops);

    engine::Ref<engine::SceneObject> activeGrid;
    std::vector<engine::Ref<engine::SceneObject>> otherGrids;  // four
    std::string normalPicture, selectedPicture;                // resource paths

    // Shows the selected picture on this tab and the normal one on its sibling tabs.
    void Highlight();
    void setSelected(bool selected);
};

// On the template of the add-on and topping copies: a fresh copy settles on the selected
// cupcake (toppings on its icing, add-ons on its top, spread out a little when several sit on
// one cupcake), drawn over the cupcake's icing.
class ItemOnCupcake : public engine::Behaviour<ItemOnCupcake> {
public:
    int toppingDepthOffset = 3;   // over the cupcake's own depth: above its icing
    int adonDepthOffset = 4;      // above the toppings
    float largeItemHeight = 200;  // pictures at least this high are toppings (cupcake geometry)

    int cupcakeNumber = -1;  // where it settled
    bool isTopping = false;

    void onEnable() override;

private:
    bool settled_ = false;
};

// On the confetti template: a copy still flying when the controls go (Next) goes with them,
// in the same frame, so the captured picture holds no frozen confetti.
class HiddenWithControls : public engine::Behaviour<HiddenWithControls> {
public:
    engine::Ref<engine::SceneObject> controls;  // a control hidden by Next

    void lateUpdate() override;
};

}  // namespace game
