#pragma once
// The on-screen diagnostics log's window: the log's whole text lives in the label of
// "KivLogScrollView"'s first child's first child (kept hidden, it only grows); this component
// shows `visibleLines` of it in `window`, following the newest line until the player scrolls
// back, and scrolls by `scrollStep` lines with ScrollUp / ScrollDown.
#include "engine/core/Component.h"
#include "engine/ui/Label.h"

namespace services {

class KivLogView : public engine::Behaviour<KivLogView> {
public:
    engine::Ref<ui::Label> text;    // the whole log
    engine::Ref<ui::Label> window;  // what is shown
    int visibleLines = 18;
    int scrollStep = 6;

    void ScrollUp();    // towards older lines
    void ScrollDown();  // towards newer lines; at the end it follows new lines again
    void lateUpdate() override;

    // Lines of the window: `firstLine` .. `firstLine + visibleLines`, with firstLine clamped.
    int firstLine() const { return firstLine_; }
    static void describe(engine::Operations<KivLogView>& ops);

private:
    int lineCount() const;
    void refresh();
    int firstLine_ = 0;
    bool following_ = true;
};

}  // namespace services
