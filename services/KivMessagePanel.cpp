/*
 * Fills the pop-up's labels and passes its OK click on; an absent label or KivUtilities instance
 * is skipped.
 */
#include "services/KivMessagePanel.h"

#include "services/KivUtilities.h"

namespace services {

void KivMessagePanel::ShowMessage(const std::string& p_title, const std::string& p_message) {
    if (text_title) text_title->setText(p_title);
    if (text_message) text_message->setText(p_message);
}

void KivMessagePanel::Button_OkayClicked() {
    if (auto* kiv = KivUtilities::Instance()) kiv->HideMessagePopUp();
}

// The scene binds the OK control by this string, so both must match.
void KivMessagePanel::describe(engine::Operations<KivMessagePanel>& ops) {
    ops.add("Button_OkayClicked", &KivMessagePanel::Button_OkayClicked);
}

}  // namespace services
