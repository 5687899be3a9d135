#pragma once
// The show/hide button of the on-screen diagnostics log: each toggle slides `scrollview` out of
// sight to (1000, 0, 0) or back to (0, 0, 0). It also toggles each time the component is
// enabled, so the log starts out of sight.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace services {

class KivLogScrollViewScript : public engine::Behaviour<KivLogScrollViewScript> {
public:
    engine::Ref<engine::SceneObject> scrollview;  // scene setting: the log view
    bool visible = true;                          // whether the next toggle hides the view

    void onEnable() override { Button_ShowHideLogClicked(); }
    // Bound to the log's show/hide button.
    void Button_ShowHideLogClicked();

    static void describe(engine::Operations<KivLogScrollViewScript>& ops);
};

}  // namespace services
