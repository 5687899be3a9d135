#pragma once
// A timed self-destruction: `destroyTime` seconds of game time after its start, the object is
// destroyed (at the end of that frame). With 0 it goes at the end of its first frame.
#include "engine/core/Component.h"

namespace game {

class MyDestroyObject : public engine::Behaviour<MyDestroyObject> {
public:
    static void describe(engine::Operations<MyDestroyObject>& ops);

    float destroyTime = 0.0f;  // scene setting: seconds

    void start() override;
    // Called by name when the time is up.
    void DestroyMyObject();
};

}  // namespace game
