#pragma once
// The message pop-up: a title and a message, closed by its OK control.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

namespace services {

class KivMessagePanel : public engine::Behaviour<KivMessagePanel> {
public:
    engine::Ref<ui::Label> text_title;
    engine::Ref<ui::Label> text_message;

    void ShowMessage(const std::string& p_title, const std::string& p_message);
    // Bound to the OK control: hides the pop-up through KivUtilities::Instance().
    void Button_OkayClicked();

    static void describe(engine::Operations<KivMessagePanel>& ops);
};

}  // namespace services
