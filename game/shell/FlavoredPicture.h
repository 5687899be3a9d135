#pragma once
// On a picture of batter or cake, or an emitter of batter drops: shows the flavoured copy of
// its picture for the flavour chosen in this game (the game manager's chosenFlavor), such as
// "pouring/cup_1_filled-blueberry" for "pouring/cup_1_filled", and its own picture when no
// flavour was chosen, for vanilla (the pictures' own look) and when the copy is missing.
// Looked at each time the object is shown, so a screen made afresh follows the latest choice.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class FlavoredPicture : public engine::Behaviour<FlavoredPicture> {
public:
    void onEnable() override;

    // The resource path of `picture` for `flavour` (a flavour button's name, "Blueberry"): the
    // picture itself for an empty flavour or vanilla.
    static std::string pictureFor(const std::string& picture, const std::string& flavour);

private:
    bool read_ = false;
    std::string ownPicture_;                 // the picture's own, read at the first enable
    std::vector<std::string> ownParticles_;  // the emitter's own pictures
};

}  // namespace game
