/*
 * Renames the pictures of a Picture and a ParticleEmitter on the same object to their flavoured
 * copies at each enable. The names found at the first enable are kept, and every later choice
 * starts from them, so suffixes never pile up.
 */
#include "game/shell/FlavoredPicture.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "game/shell/GameManager.h"

namespace game {

std::string FlavoredPicture::pictureFor(const std::string& picture, const std::string& flavour) {
    std::string suffix;
    // "Blueberry" turns "cup" into "cup-blueberry"; the cast to unsigned char keeps tolower
    // defined for negative chars.
    for (char c : flavour) suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix.empty() || suffix == "vanilla" || picture.empty()) return picture;
    return picture + "-" + suffix;
}

void FlavoredPicture::onEnable() {
    auto* picture = object().getComponent<ui::Picture>();
    auto* emitter = object().getComponent<ui::ParticleEmitter>();
    if (!read_) {
        read_ = true;
        if (picture) ownPicture_ = picture->pictureName;
        if (emitter) ownParticles_ = emitter->def.pictures;
    }
    const GameManager* manager = GameManager::Instance();
    const std::string flavour = manager ? manager->chosenFlavor : std::string();
    auto& pictures = engine().get<ui::Pictures>();
    auto choose = [&](const std::string& own) {
        const std::string flavoured = pictureFor(own, flavour);
        return flavoured != own && pictures.exists(flavoured) ? flavoured : own;
    };
    if (picture) picture->pictureName = choose(ownPicture_);
    // Both bounds are checked because the emitter's list may have changed length since its names
    // were read.
    if (emitter)
        for (std::size_t i = 0; i < ownParticles_.size() && i < emitter->def.pictures.size(); ++i)
            emitter->def.pictures[i] = choose(ownParticles_[i]);
}

}  // namespace game
