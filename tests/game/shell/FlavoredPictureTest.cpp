// The flavour chosen in a game reaches the batter and cake pictures shown after it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "game/shell/FlavoredPicture.h"
#include "game/shell/GameManager.h"

namespace {

using namespace engine;

// Takes one picture and one particle emitter through five flavours. The expected name is the
// picture's own plus a dash and the flavour in lower case, as in "cupcake_2-blueberry", or the
// plain name when there is no such copy.
TEST(FlavoredPicture, TheChosenFlavoursCopyOrThePicturesOwnLook) {
    EngineSettings settings;
    // The project's real assets are needed, because whether a flavoured copy exists decides the
    // name.
    settings.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets";
    Engine engine(settings);
    SceneObject* cake = nullptr;
    SceneObject* drops = nullptr;
    engine.loadScene([&](Scene& s) {
        s.createObject("GameManager").addComponent<game::GameManager>();
        cake = &s.createObject("Cake");
        cake->addComponent<ui::Picture>("decoration/cupcake_2");
        cake->addComponent<game::FlavoredPicture>();
        drops = &s.createObject("Drops");
        ui::ParticleDef def;
        def.pictures = {"particles/batter_drop"};
        drops->addComponent<ui::ParticleEmitter>(def);
        drops->addComponent<game::FlavoredPicture>();
    });
    engine.runFrames(1);
    const struct {
        const char* flavour;
        const char* cake;
        const char* drop;
    } cases[] = {
        {"", "decoration/cupcake_2", "particles/batter_drop"},  // none chosen yet
        {"Blueberry", "decoration/cupcake_2-blueberry", "particles/batter_drop-blueberry"},
        {"Vanilla", "decoration/cupcake_2", "particles/batter_drop"},  // the pictures' own look
        {"Chocolate", "decoration/cupcake_2-chocolate", "particles/batter_drop-chocolate"},
        {"Bubblegum", "decoration/cupcake_2", "particles/batter_drop"},  // no copy of that flavour
    };
    // The same two objects serve all the cases, so each choice must begin from the original name.
    // Otherwise Chocolate after Blueberry would end in "-blueberry-chocolate", and Vanilla could
    // not bring the plain picture back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flavour);
        game::GameManager::Instance()->chosenFlavor = c.flavour;
        for (SceneObject* o : {cake, drops}) {
            // The flavour is taken up when the object is enabled, hence the switch off and on
            // after each change.
            o->setActive(false);
            o->setActive(true);  // the screen shown again
        }
        EXPECT_EQ(cake->getComponent<ui::Picture>()->pictureName, c.cake);
        EXPECT_EQ(drops->getComponent<ui::ParticleEmitter>()->def.pictures[0], c.drop);
    }
}

}  // namespace
