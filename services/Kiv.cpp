#include "services/Kiv.h"

#include "engine/core/Engine.h"
#include "engine/core/LogText.h"
#include "engine/ui/Label.h"

namespace services {

namespace {
struct KivLogState {
    std::int32_t logCounter = 1;
};

ui::Label* logViewText(engine::Scene& scene) {
    engine::SceneObject* view = scene.find(Kiv::kLogViewName);
    if (!view || view->childCount() == 0) return nullptr;
    engine::SceneObject& content = view->child(0);
    if (content.childCount() == 0) return nullptr;
    return content.child(0).getComponent<ui::Label>();
}
}  // namespace

std::int32_t& Kiv::logCounter() { return engine::Engine::current().get<KivLogState>().logCounter; }

void Kiv::Log(const std::string& p_line) {
    auto* engine = engine::Engine::currentOrNull();
    if (!engine) return;
    // The on-screen log parts its entries with line breaks, so an entry holds none.
    const std::string p_text =
        engine::hasControlCharacters(p_line) ? engine::escapeForLog(p_line, p_line.size() * 4) : p_line;
    if (ui::Label* text = logViewText(engine->scene())) {
        text->text += "\n";
        text->text += kSeparator;
        text->text += "\n" + std::to_string(logCounter()) + " - " + p_text;
        ++logCounter();
    }
    engine->log().info("<color=yellow>KivINFO - \"" + p_text + "\"</color>");
}

void Kiv::LogError(const std::string& /*p_text*/) {
    // The error channel is silent by design: neither the on-screen log nor the engine log
    // receives the text.
}

}  // namespace services
