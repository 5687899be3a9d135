/*
 * Flips the visible flag on each call and moves the log view to match; the flag changes even when
 * scrollview is unset, so the two calls always alternate.
 */
#include "services/KivLogScrollViewScript.h"

namespace services {

void KivLogScrollViewScript::Button_ShowHideLogClicked() {
    if (visible) {
        if (scrollview) scrollview->transform.localPosition = {1000, 0, 0};
        visible = false;
    } else {
        if (scrollview) scrollview->transform.localPosition = {0, 0, 0};
        visible = true;
    }
}

void KivLogScrollViewScript::describe(engine::Operations<KivLogScrollViewScript>& ops) {
    ops.add("Button_ShowHideLogClicked", &KivLogScrollViewScript::Button_ShowHideLogClicked);
}

}  // namespace services
