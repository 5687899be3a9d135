#pragma once
// The gallery screen: the saved cupcakes in frames on the wall, four by two a page.
#include "engine/core/Scene.h"

namespace app {

// Makes the gallery's panel template ("GalleryPanel", with game::Gallery) under `templates`
// and returns it. Objects scripts and tests find by name: the grid "Gallery" and in it the
// thumbnails "0", "1", ... newest first ("Gallery/0"); "PrevPage", "NextPage", "BackBtn",
// "DeleteAllBtn"; the large view "BigPicture"; the confirmation "ConfirmDelete" with
// "ConfirmDeleteBtn" and "CancelDeleteBtn"; "EmptyHint" when nothing was saved yet.
engine::SceneObject& buildGalleryScreen(engine::Scene& scene, engine::SceneObject& templates);

}  // namespace app
