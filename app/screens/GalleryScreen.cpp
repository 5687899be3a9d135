// The gallery screen: the pink wall of the decoration screen with the saved cupcakes in pink
// frames, a page of four by two; the yellow pager arrows under them, back at the top left and
// the rubbish bin at the top right. A tapped cupcake comes up large in a golden frame.
#include "app/screens/GalleryScreen.h"

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ScreenBackgrounds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TweenScale.h"
#include "game/gallery/Gallery.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using parts::button;
using parts::picture;
using ui::Ease;
using ui::TweenDef;

namespace depth {
constexpr int frame = 20, wall = 21, thumbnail = 22, controls = 60, bigBackdrop = 70, bigFrame = 71, bigWall = 72,
              bigPicture = 73;
constexpr int confirmBackdrop = 80, confirmPanel = 81, confirmButtons = 82;
}  // namespace depth

constexpr Vec3 kGridAt{0, 40, 0};
constexpr float kPagersY = -290;

// Where a saved picture shows: the eating screen's wall under it, both cut to the picture's
// size (the gallery sets the sizes from each picture).
void pictureSpot(engine::Scene& scene, SceneObject& frame, Vec3 at, int wallDepth, int pictureDepth) {
    auto& clip = scene.createObject("Clip", &frame);
    clip.transform.localPosition = at;
    clip.addComponent<ui::ScrollView>().clipSize = {};
    picture(scene, clip, "Wall", "decoration/background", {}, {}, wallDepth);
    picture(scene, clip, "Picture", "", {}, {}, pictureDepth);
}

// A dim see-through cover over the whole screen that takes every tap for `handler`.
void backdrop(engine::Scene& scene, SceneObject& parent, int depthValue, game::Gallery& panel, const char* handler) {
    auto* p = button(scene, parent, "Backdrop", "ui/flash", {3000, 3000}, {}, depthValue, panel, handler)
                  .getComponent<ui::Picture>();
    p->tint = {0.25f, 0.1f, 0.3f, 1};
    p->alpha = 0.55f;
}

// A pop that says "here I am" when something is shown.
void popIn(SceneObject& o) {
    o.addComponent<ui::TweenScale>(TweenDef{.duration = 0.3f, .ease = Ease::OutBack}, Vec3{0.6f, 0.6f, 1}, Vec3::one());
}

SceneObject& thumbnailTemplate(engine::Scene& scene, SceneObject& panelObject, game::Gallery& panel) {
    auto& t = button(scene, panelObject, "Thumbnail", "gallery/frame", {240, 190}, {}, depth::frame, panel,
                     "ThumbnailClicked");
    pictureSpot(scene, t, {0, 4, 0}, depth::wall, depth::thumbnail);
    popIn(t);
    t.setActive(false);
    return t;
}

// The picture large: a see-through backdrop over everything that closes it when tapped, and
// the golden frame.
SceneObject& bigView(engine::Scene& scene, SceneObject& panelObject, game::Gallery& panel) {
    auto& view = scene.createObject("BigPicture", &panelObject);
    backdrop(scene, view, depth::bigBackdrop, panel, "BigPictureClicked");
    auto& frame = button(scene, view, "Frame", "gallery/big_frame", {820, 630}, {0, 10, 0}, depth::bigFrame, panel,
                         "BigPictureClicked");
    popIn(frame);
    pictureSpot(scene, frame, {0, 4, 0}, depth::bigWall, depth::bigPicture);
    view.setActive(false);
    return view;
}

// "Delete every picture?": the bin large, a green tick that deletes and a grey cross that does not.
SceneObject& confirmDelete(engine::Scene& scene, SceneObject& panelObject, game::Gallery& panel) {
    auto& pop = scene.createObject("ConfirmDelete", &panelObject);
    backdrop(scene, pop, depth::confirmBackdrop, panel, "CancelDeleteClicked");
    auto& card = picture(scene, pop, "Card", "gallery/frame", {560, 440}, {0, 0, 0}, depth::confirmPanel);
    popIn(card);
    picture(scene, card, "Bin", "ui/button_delete", {170, 170}, {0, 60, 0}, depth::confirmButtons);
    button(scene, card, "CancelDeleteBtn", "services/consent_decline", {200, 100}, {-120, -120, 0},
           depth::confirmButtons, panel, "CancelDeleteClicked");
    button(scene, card, "ConfirmDeleteBtn", "services/consent_accept", {200, 100}, {120, -120, 0},
           depth::confirmButtons, panel, "ConfirmDeleteClicked");
    pop.setActive(false);
    return pop;
}

}  // namespace

SceneObject& buildGalleryScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel =
        parts::screen<game::Gallery>(scene, templates, "GalleryPanel", screenBackground(game::GameState::Gallery));
    auto& panelObject = panel.object();

    auto& grid = scene.createObject("Gallery", &panelObject);
    grid.transform.localPosition = kGridAt;
    panel.grid = &grid;
    panel.thumbnailTemplate = &thumbnailTemplate(scene, panelObject, panel);

    auto& empty = picture(scene, panelObject, "EmptyHint", "gallery/empty", {360, 260}, kGridAt, depth::frame);
    popIn(empty);
    panel.emptyHint = &empty;

    panel.previousPageBtn = &button(scene, panelObject, "PrevPage", "ui/pager_prev", {90, 110}, {-110, kPagersY, 0},
                                    depth::controls, panel, "PreviousPageClicked");
    panel.nextPageBtn = &button(scene, panelObject, "NextPage", "ui/pager_next", {90, 110}, {110, kPagersY, 0},
                                depth::controls, panel, "NextPageClicked");
    parts::keepToEdge(*panel.previousPageBtn, {0, -1});
    parts::keepToEdge(*panel.nextPageBtn, {0, -1});
    parts::keepToEdge(button(scene, panelObject, "BackBtn", "ui/button_back", {120, 120}, {-430, 300, 0},
                             depth::controls, panel, "BackBtnClicked"),
                      {-1, 1});
    auto& del = button(scene, panelObject, "DeleteAllBtn", "ui/button_delete", {120, 120}, {430, 300, 0},
                       depth::controls, panel, "DeleteAllClicked");
    parts::keepToEdge(del, {1, 1});
    panel.deleteBtn = &del;

    panel.bigView = &bigView(scene, panelObject, panel);
    panel.confirmDelete = &confirmDelete(scene, panelObject, panel);
    return panelObject;
}

}  // namespace app
