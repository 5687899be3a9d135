#pragma once
// The gallery screen: the cupcakes saved with the eating screen's camera, newest first, as
// thumbnails in a paged grid; a tap shows one large until it is tapped again. Reached from the
// main menu; back (the button or the back key) returns there. Deleting the whole gallery asks
// a confirmation first.
//
// At start the newest GalleryStore::kMaxKept entries are listed from the file names and their
// thumbnails read (a thumbnail that does not decode is skipped, with its log line); each one
// becomes a copy of `thumbnailTemplate` under `grid`, named by its place: "0" the newest, "1"
// the one before, ... Only the current page's copies are shown. A picture shows over the
// eating screen's wall, which its bitten places let through as they did on that screen.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/gallery/GalleryStore.h"
#include "game/shell/BasePanel.h"

namespace game {

class Gallery : public engine::Behaviour<Gallery, BasePanel> {
public:
    static void describe(engine::Operations<Gallery>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> grid;                          // parent of the thumbnail copies
    engine::Ref<engine::SceneObject> thumbnailTemplate;             // hidden; a button with a "Picture" child
    engine::Ref<engine::SceneObject> emptyHint;                     // shown when there is nothing to show
    engine::Ref<engine::SceneObject> previousPageBtn, nextPageBtn;  // shown when there is a page that way
    engine::Ref<engine::SceneObject> bigView;                       // the picture large; its child "Picture" shows it
    engine::Ref<engine::SceneObject> deleteBtn;                     // asks to delete the whole gallery
    engine::Ref<engine::SceneObject> confirmDelete;                 // the confirmation pop-up
    int columns = 4, rows = 2;
    engine::Vec2 cellSize{252, 210};    // UI units from one thumbnail to the next
    engine::Vec2 pictureFit{208, 152};  // a thumbnail picture fits this box in its frame
    engine::Vec2 bigFit{760, 556};      // the large picture fits this box

    // ---- run-time state ----
    struct Shown {
        GalleryEntry entry;
        engine::Ref<engine::SceneObject> thumbnail;
    };
    std::vector<Shown> shown;  // newest first
    int page = 0;

    Gallery() { state = GameState::Gallery; }

    void start() override;

    int perPage() const { return columns * rows; }
    int pageCount() const;

    void ThumbnailClicked(engine::SceneObject& thumbnail);  // shows it large
    void BigPictureClicked();                               // back to the grid
    void NextPageClicked();
    void PreviousPageClicked();
    void BackBtnClicked();
    void DeleteAllClicked();      // asks first
    void ConfirmDeleteClicked();  // deletes every picture of the gallery
    void CancelDeleteClicked();

private:
    GalleryStore store() const;
    void load();
    void showPage(int number);
};

}  // namespace game
