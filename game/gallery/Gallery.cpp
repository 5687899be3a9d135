/*
 * Runs the saved-pictures screen on top of GalleryStore. start() hides the two overlays and calls
 * load(), which turns the store's entries into thumbnail copies kept in `shown`; showPage() then
 * places and activates the copies of one page. The click handlers work on that same state: paging
 * changes `page` through showPage(), a thumbnail click finds its entry in `shown` and reads the
 * whole picture, and a confirmed deletion clears the store and runs load() again.
 */
#include "game/gallery/Gallery.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RegionFill.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/ScrollView.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {

void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

// The size of a picture of `w` x `h` pixels fitted into `box`, its shape kept.
engine::Vec2 fitted(int w, int h, engine::Vec2 box) {
    if (w <= 0 || h <= 0) return box;
    // The smaller of the two ratios wins, so neither side leaves the box: 1024 x 768 in a 208 x
    // 152 box gives s = min(0.203, 0.198) and about 202.7 x 152. A picture smaller than the box is
    // enlarged.
    const float s = std::min(box.x / static_cast<float>(w), box.y / static_cast<float>(h));
    return {static_cast<float>(w) * s, static_cast<float>(h) * s};
}

ui::Picture* pictureNamed(engine::SceneObject* object, std::string_view name) {
    engine::SceneObject* child = object ? object->findDescendant(name) : nullptr;
    return child ? child->getComponent<ui::Picture>() : nullptr;
}

// The drawing region a picture of w x h screen pixels was taken from, in UI units: 768 high,
// or 1024 wide on a screen narrower than 4:3.
engine::Vec2 regionOf(int w, int h) {
    if (w <= 0 || h <= 0) return {ui::kDesignWidth, ui::kDesignHeight};
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // A 1920 x 1080 picture has aspect 1.78 and takes the last line, about 1365 x 768; a 960 x
    // 1280 one has 0.75 and becomes 1024 x about 1365.
    if (aspect < ui::kDesignWidth / ui::kDesignHeight) return {ui::kDesignWidth, ui::kDesignWidth / aspect};
    return {ui::kDesignHeight * aspect, ui::kDesignHeight};
}

// Shows `picture` in a thumbnail or the big view, fitted to `box`: on the object "Picture"
// below it, over the eating screen's wall ("Wall", the part of its background that screen
// showed) that the bitten places let through, both cut to the picture by the scroll region
// above them.
void showIn(ui::Pictures& pictures, engine::SceneObject* view, const engine::TexturePtr& picture, engine::Vec2 box) {
    ui::Picture* p = pictureNamed(view, "Picture");
    if (!p || !picture) return;
    p->texture = picture;
    p->size = fitted(picture->width(), picture->height(), box);
    if (ui::Picture* wall = pictureNamed(view, "Wall")) {
        wall->size = p->size;
        if (const auto art = pictures.nativeSize(wall->pictureName))
            wall->area = ui::coveringArea(*art, regionOf(picture->width(), picture->height()));
    }
    if (auto* clip = ui::findInParents<ui::ScrollView>(p->object())) clip->clipSize = p->size;
}

}  // namespace

void Gallery::describe(engine::Operations<Gallery>& ops) {
    BasePanel::describe(ops);
    ops.add("ThumbnailClicked", &Gallery::ThumbnailClicked);
    ops.add("BigPictureClicked", &Gallery::BigPictureClicked);
    ops.add("NextPageClicked", &Gallery::NextPageClicked);
    ops.add("PreviousPageClicked", &Gallery::PreviousPageClicked);
    ops.add("BackBtnClicked", &Gallery::BackBtnClicked);
    ops.add("DeleteAllClicked", &Gallery::DeleteAllClicked);
    ops.add("ConfirmDeleteClicked", &Gallery::ConfirmDeleteClicked);
    ops.add("CancelDeleteClicked", &Gallery::CancelDeleteClicked);
}

// A new store is built for each call, as it holds little but the folder and the log. An empty
// dataDir stays an empty path here; appending to it would give a relative "gallery" in the working
// directory.
GalleryStore Gallery::store() const {
    const std::filesystem::path& data = engine().settings().dataDir;
    return GalleryStore(data.empty() ? std::filesystem::path() : galleryFolderIn(data), &engine().log());
}

void Gallery::start() {
    publisher::logScreen("Screen_Gallery");
    publisher::hideCrossPromo();
    setShown(bigView, false);
    setShown(confirmDelete, false);
    load();
}

void Gallery::load() {
    // load() also runs after a deletion, so the copies of the earlier run are destroyed before
    // `shown` forgets them; otherwise they would stay under the grid with no entry left to find
    // them by.
    for (Shown& s : shown)
        if (engine::SceneObject* o = s.thumbnail.get()) engine().scene().destroy(*o);
    shown.clear();
    engine::SceneObject* parent = grid.get();
    engine::SceneObject* original = thumbnailTemplate.get();
    if (!parent || !original) {
        engine().log().warning("Gallery: no grid or thumbnail template; nothing to show");
    } else if (!engine().settings().dataDir.empty()) {
        const GalleryStore gallery = store();
        for (GalleryEntry& entry : gallery.newest()) {
            engine::TexturePtr thumbnail = gallery.loadThumbnail(entry);
            if (!thumbnail) continue;  // logged by the store
            engine::SceneObject& copy = engine().scene().instantiate(*original, parent, false);
            // The place in `shown`, not in the store's list, gives the name, so a skipped picture
            // leaves no gap in the numbers.
            copy.name = std::to_string(shown.size());
            showIn(engine().get<ui::Pictures>(), &copy, thumbnail, pictureFit);
            // The copy begins hidden; showPage(0) below switches on those of the first page.
            copy.setActive(false);
            shown.push_back({std::move(entry), &copy});
        }
    }
    setShown(emptyHint, shown.empty());
    setShown(deleteBtn, !shown.empty());
    showPage(0);
}

int Gallery::pageCount() const {
    // Rounds up: 17 thumbnails at 8 a page give (17 + 7) / 8 = 3 pages. An empty gallery still
    // counts as one page, which keeps the clamp range in showPage() valid, and the lower bound of
    // 1 on `per` prevents a division by zero.
    const int per = std::max(1, perPage());
    return std::max(1, (static_cast<int>(shown.size()) + per - 1) / per);
}

void Gallery::showPage(int number) {
    page = std::clamp(number, 0, pageCount() - 1);
    const int per = std::max(1, perPage());
    const int cols = std::max(1, columns);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        engine::SceneObject* o = shown[i].thumbnail.get();
        if (!o) continue;
        const int k = static_cast<int>(i);
        const bool onPage = k / per == page;
        if (onPage) {
            const int cell = k % per, col = cell % cols, row = cell / cols;
            // Cells are centred on the grid's origin, with row 0 at the top. With 4 x 2 cells of
            // 252 x 210, index 13 is on page 1 as cell 5, so column 1, row 1, placed at ((1 - 1.5)
            // * 252, (0.5 - 1) * 210) = (-126, -105).
            o->transform.localPosition = {(static_cast<float>(col) - static_cast<float>(cols - 1) / 2) * cellSize.x,
                                          (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cellSize.y, 0};
        }
        o->setActive(onPage);
    }
    setShown(previousPageBtn, page > 0);
    setShown(nextPageBtn, page + 1 < pageCount());
}

void Gallery::NextPageClicked() {
    playClick();
    if (page + 1 >= pageCount()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayPageTurnSound();
    showPage(page + 1);
}

void Gallery::PreviousPageClicked() {
    playClick();
    if (page <= 0) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayPageTurnSound();
    showPage(page - 1);
}

void Gallery::ThumbnailClicked(engine::SceneObject& thumbnail) {
    playClick();
    // The clicked object is matched by identity, and the match leads to the entry that holds the
    // file paths.
    const auto it =
        std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.thumbnail.get() == &thumbnail; });
    engine::SceneObject* big = bigView.get();
    if (it == shown.end() || !big) return;
    engine::TexturePtr picture = store().loadPicture(it->entry);
    if (!picture) return;  // gone or broken since the screen started: logged by the store
    showIn(engine().get<ui::Pictures>(), big, picture, bigFit);
    big->setActive(true);
}

void Gallery::BigPictureClicked() {
    playClick();
    setShown(bigView, false);
}

void Gallery::BackBtnClicked() {
    playClick();
    if (GameNavigationController* nav = GameNavigationController::Instance()) nav->PopMenuToState(GameState::MainMenu);
}

void Gallery::DeleteAllClicked() {
    playClick();
    setShown(confirmDelete, true);
}

void Gallery::CancelDeleteClicked() {
    playClick();
    setShown(confirmDelete, false);
}

void Gallery::ConfirmDeleteClicked() {
    playClick();
    setShown(confirmDelete, false);
    if (engine().settings().dataDir.empty()) return;
    std::string why;
    if (store().clear(&why)) engine().log().info("Gallery: every picture is deleted");
    else engine().log().warning("Gallery: " + why);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayDeleteSound();
    // The folder is listed again instead of just emptying `shown`, so a picture that could not be
    // removed can still appear, and the view returns to the first page.
    load();
}

}  // namespace game
