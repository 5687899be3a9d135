#pragma once
// The main menu, the first screen: Play starts a new cupcake at the mixing screen, More games
// opens the store's search for the publisher's games, Rate us the game's own store page, the
// gallery button the saved cupcakes. Each
// time it starts it reports its screen view and hides the cross-promotion.
#include "engine/core/Component.h"
#include "game/shell/BasePanel.h"

namespace game {

class MainMenu : public engine::Behaviour<MainMenu, BasePanel> {
public:
    static constexpr const char* kMoreGamesURL = "market://search?q=pub:Fennick+Games+Studios";
    static constexpr const char* kRateUsURL = "market://details?id=com.fennickworks.bakorilo";

    static void describe(engine::Operations<MainMenu>& ops);

    MainMenu() { state = GameState::MainMenu; }

    void PlayBtnClicked();
    void MorefunBtnClicked();
    void RateusBtnClicked();
    void GalleryBtnClicked();

    void start() override;
};

}  // namespace game
