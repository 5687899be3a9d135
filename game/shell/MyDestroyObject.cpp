/*
 * Destroys its own scene object once destroyTime has passed after start.
 */
#include "game/shell/MyDestroyObject.h"

#include "engine/core/Engine.h"

namespace game {

void MyDestroyObject::describe(engine::Operations<MyDestroyObject>& ops) {
    ops.add("DestroyMyObject", &MyDestroyObject::DestroyMyObject);
}

// The name must match the one registered in describe.
void MyDestroyObject::start() { invoke("DestroyMyObject", destroyTime); }

void MyDestroyObject::DestroyMyObject() { object().scene().destroy(object()); }

}  // namespace game
