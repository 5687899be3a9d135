// The rating prompt of KivUtilities: the store page opens on every RATERATE-th rate-controlled
// request (unless the player has rated already) and on every uncontrolled one.
#include "engine/core/Engine.h"
#include "services/Kiv.h"
#include "services/KivGame.h"
#include "services/KivStoreLinks.h"
#include "services/KivUtilities.h"

namespace services {

void KivUtilities::RateGame(bool p_rateControlled) {
    if (p_rateControlled) {
        ++RATECOUNTER;
        if (RATECOUNTER != RATERATE) return;
        RATECOUNTER = 0;
        if (KivGame::Instance().rateClicked()) return;
    }
    ShowRateGameDialogue();
}

void KivUtilities::ShowRateGameDialogue() {
    auto url = storePageUrl(androidTarget, gameBundle);
    if (!url) {
        Kiv::Log("Store page not opened: gameBundle is not a package id");
        return;
    }
    engine().openURL(*url);
}

}  // namespace services
